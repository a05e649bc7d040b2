/*
 * Turns a line-based menu description into a QMenu and splits the small list texts used around it.
 * Text is cut into lines, and one pass over them builds the menu with two parallel stacks, the
 * open menus and their captions. A command item carries a number in its action data, and the same
 * number in decimal is the key to its value in the caller's map, which links a chosen action to
 * its value.
 */
#include "editor/model/CustomMenu.h"

#include <QFile>
#include <QMenu>
#include <algorithm>
#include <vector>

#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

std::string Trimmed(std::string_view text) { return std::string(TrimWhite(text)); }

// The search resumes where the text was cut, so an occurrence formed across the cut stays. An
// empty what would loop forever; the callers pass literals.
void RemoveAll(std::string& text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// What stands before the first quote, or the whole line without one, which is how "MENUITEM
// SEPARATOR" is told from a MENUITEM with a caption.
std::string KeywordOf(const std::string& line) {
  const size_t quote = line.find('"');
  return Trimmed(quote == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, quote));
}

// The caption and value of a MENUITEM line; false when it lacks the quote or the quote followed by a comma.
bool SplitMenuItem(const std::string& line, std::string& caption, std::string& value) {
  const size_t open = line.find('"');
  const size_t close = line.find("\",");
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  // For MENUITEM "Copy", "a,1" the quotes are at 9 and 14: the caption is the 4 characters from
  // 10, and the value is what follows the comma, unquoted and trimmed to a,1.
  caption = line.substr(open + 1, close - open - 1);
  value = line.substr(close + 2);
  RemoveAll(value, "\"");
  value = Trimmed(value);
  return true;
}

}  // namespace

void SplitAtSeparator(std::string_view text, std::string_view separator, CStringArray& out) {
  // An empty separator is found at position 0 each time, which would never end the loop below.
  if (separator.empty()) {
    if (!text.empty()) out.emplace_back(text);
    return;
  }
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator)) {
    out.emplace_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  if (!text.empty()) out.emplace_back(text);
}

CStringArray SplitMenuLines(std::string_view text) {
  std::string normal(text);
  for (char& c : normal) {
    if (c == '\n') c = '\r';
  }
  // One CR is erased and the same place searched again, so a run of any length shrinks to one.
  // Blank lines vanish, though a break at the very start still yields an empty first line.
  for (size_t at = normal.find("\r\r"); at != std::string::npos; at = normal.find("\r\r", at)) normal.erase(at, 1);
  CStringArray lines;
  SplitAtSeparator(normal, "\r", lines);
  return lines;
}

std::unique_ptr<QMenu> BuildCustomContextMenu(const CStringArray& lines, MenuCommandMap& commands) {
  std::unique_ptr<QMenu> root;
  std::vector<QMenu*> menus;
  std::vector<std::string> captions;
  int next = kFirstCustomMenuCommand;
  for (const std::string& line : lines) {
    const std::string keyword = KeywordOf(line);
    if (keyword == "BEGIN_MENU") {
      QMenu* menu = root ? new QMenu(root.get()) : nullptr;  // submenus belong to the root, attached or not
      if (!root) {
        root = std::make_unique<QMenu>();
        menu = root.get();
      }
      menus.push_back(menu);
      // A placeholder for the root's missing caption keeps both stacks the same height: POPUP adds
      // a caption, and the BEGIN_MENU after it adds the menu.
      if (captions.empty()) captions.emplace_back();
    } else if (keyword == "END_MENU") {
      // Unequal heights mean a submenu without its POPUP or a POPUP without its menu, and then
      // nothing is closed. The root is never popped, so items after its END_MENU still land in it.
      if (menus.size() > 1 && menus.size() == captions.size()) {
        QMenu* inner = menus.back();
        inner->setTitle(platform::Cp936ToQString(captions.back()));
        menus[menus.size() - 2]->addMenu(inner);
        menus.pop_back();
        captions.pop_back();
      }
    } else if (keyword == "POPUP") {
      std::string caption = line;
      RemoveAll(caption, "POPUP");
      RemoveAll(caption, "\"");
      captions.push_back(Trimmed(caption));
    } else if (keyword == "MENUITEM SEPARATOR") {
      if (!menus.empty()) menus.back()->addSeparator();
    } else if (keyword == "MENUITEM") {
      std::string caption;
      std::string value;
      // A malformed item, or one before the first BEGIN_MENU, is skipped without using up a
      // number.
      if (menus.empty() || !SplitMenuItem(line, caption, value)) continue;
      menus.back()->addAction(platform::Cp936ToQString(caption))->setData(next);
      // Overwrites an entry of an earlier build; the map is not cleared here.
      commands[std::to_string(next)] = value;
      ++next;
    }
  }
  return root;
}

std::unique_ptr<QMenu> BuildCustomContextMenuFromText(std::string_view text, MenuCommandMap& commands) {
  return BuildCustomContextMenu(SplitMenuLines(text), commands);
}

bool ReadCustomMenuFile(const std::string& path, std::string& text) {
  QFile file(QString::fromStdString(path));
  if (path.empty() || !file.open(QIODevice::ReadOnly)) return false;
  if (file.size() > static_cast<qint64>(kMaxCustomMenuFileSize)) return false;
  // Asking for one byte beyond the limit tells a file of exactly the limit from a longer one.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxCustomMenuFileSize) + 1);
  if (bytes.size() > static_cast<qsizetype>(kMaxCustomMenuFileSize)) return false;  // grew while being read
  text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

void ParseMenuItems(std::string_view list, CStringArray& items) {
  std::string text = Trimmed(list);
  if (text.empty()) return;
  // With a bar at both ends each item lies between two bars: "a|sysx|b" becomes "|a|sysx|b|" and
  // gives a and b. A lone "|" empties items.
  if (text.front() != '|') text.insert(text.begin(), '|');
  if (text.back() != '|') text.push_back('|');
  items.clear();
  // The items between consecutive '|', in one walk over the list (a long list is read in proportion to its length).
  for (size_t bar = 0, next = text.find('|', 1); next != std::string::npos; bar = next, next = text.find('|', bar + 1)) {
    std::string_view item = std::string_view(text).substr(bar + 1, next - bar - 1);
    if (item.substr(0, 3) == "sys") continue;
    items.emplace_back(item);
  }
}

}  // namespace pellon
