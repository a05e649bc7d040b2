/*
 * Turns lines of UTF-8 text into a map from number to QString and answers lookups from that map.
 * LoadFile checks the size, reads the bytes and hands them to Parse, which unescapes each text and
 * stores it under its id. LoadString and LoadQString read the one table that ModuleStringTable
 * holds, so that table has to be filled first; until then their ids give empty texts. Loading adds
 * to what is there, so several files can fill one table.
 */
#include "platform/win/StringTable.h"

#include <QFile>
#include <charconv>

#include "platform/text/Cp936.h"

namespace platform {
namespace {

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept. The same test keeps the
    // ++i below inside the text.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    // Both characters are consumed at once, so two backslashes followed by n give one backslash
    // and the letter n, not a line break.
    switch (text[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += text[i]; break;  // unknown escapes stay as written
    }
  }
  return out;
}

}  // namespace

bool StringTable::Parse(std::string_view utf8, std::string* error) {
  bool clean = true;
  size_t lineNumber = 0;
  size_t start = 0;
  // A byte order mark would otherwise stand before the first id and make that line fail.
  if (utf8.starts_with("\xEF\xBB\xBF")) start = 3;
  while (start < utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t tab = line.find('\t');
    uint32_t id = 0;
    const char* idEnd = line.data() + (tab == std::string_view::npos ? line.size() : tab);
    const auto [parsedEnd, failure] = std::from_chars(line.data(), idEnd, id);
    // The number has to fill everything before the tab: "12 " stops after the 2 and is refused, as
    // are a sign, a leading blank or an id above 4294967295.
    if (tab == std::string_view::npos || failure != std::errc() || parsedEnd != idEnd) {
      if (clean && error) *error = "line " + std::to_string(lineNumber) + " is not an id, a tab and a text";
      clean = false;
      continue;
    }
    const std::string text = Unescape(line.substr(tab + 1));
    texts_[id] = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  return clean;
}

bool StringTable::LoadFile(const QString& path, std::string* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = "cannot open the string table " + path.toStdString();
    return false;
  }
  if (file.size() > static_cast<qint64>(kMaxTableBytes)) {
    if (error) *error = "the string table " + path.toStdString() + " is too large";
    return false;
  }
  // Asks for one byte more than the limit, so a file that grew after the size check is still
  // noticed.
  const QByteArray bytes = file.read(static_cast<qint64>(kMaxTableBytes) + 1);
  if (bytes.size() > static_cast<qsizetype>(kMaxTableBytes)) {
    if (error) *error = "the string table " + path.toStdString() + " is too large";
    return false;
  }
  return Parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

QString StringTable::Text(uint32_t id) const {
  const auto found = texts_.find(id);
  return found == texts_.end() ? QString() : found->second;
}

std::string StringTable::TextCp936(uint32_t id) const { return QStringToCp936(Text(id)); }

StringTable& ModuleStringTable() {
  static StringTable table;
  return table;
}

std::string LoadString(uint32_t id) { return ModuleStringTable().TextCp936(id); }

QString LoadQString(uint32_t id) { return ModuleStringTable().Text(id); }

}  // namespace platform
