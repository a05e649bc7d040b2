/*
 * Holds an INI file as a list of lines, so that it can be edited and written back with its
 * comments, order and untouched lines unchanged. Parse() splits the bytes and Classify() derives
 * each line's kind, name and value from its raw text; lookups use the derived fields, while
 * Serialize() writes only the raw text and line breaks. Any edit must therefore keep the two in
 * step. Lookups go through SectionRange(), so the first section of a name and the first entry of a
 * key win over later duplicates.
 */
#include "platform/win/IniDocument.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unordered_set>

#include "platform/text/ByteString.h"
#include "platform/win/AtomicFile.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// What a line may contribute when read: at most kMaxLineBytes, up to the first NUL.
std::string_view ReadablePart(std::string_view raw) {
  // Only the reading is cut short; the line's raw text stays whole and is saved in full.
  raw = raw.substr(0, IniDocument::kMaxLineBytes);
  const size_t nul = raw.find('\0');
  return nul == std::string_view::npos ? raw : raw.substr(0, nul);
}

// One line of text to write: stops at a line break or NUL so a value can never add lines of its own.
std::string_view OneLine(std::string_view text) {
  // The length 3 is given because the literal would otherwise end at its NUL.
  const size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
  return end == std::string_view::npos ? text : text.substr(0, end);
}

// The index of the first ']' that is a character of its own (a double-byte character's trail byte may be 0x5D).
size_t FindClosingBracket(std::string_view text, size_t from) {
  for (size_t i = from; i < text.size(); i += CharLengthAt(text, i))
    if (text[i] == ']') return i;
  return std::string_view::npos;
}

}  // namespace

std::string TrimProfileValue(std::string_view value) {
  value = TrimBlanks(value);
  // A lone quote is shorter than two characters and stays. One pair is removed and the blanks
  // inside it survive: `" a "` gives a value with both its blanks.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

IniDocument::Line IniDocument::Classify(std::string raw) {
  Line line;
  line.raw = std::move(raw);
  std::string_view text = ReadablePart(line.raw);
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte-order mark on the first line
  text = TrimBlanks(text);
  // Blank lines and comments keep the default kind and are written back from their raw text.
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    const size_t close = FindClosingBracket(text, 1);
    line.kind = Kind::Section;
    // In "[ab]" the bracket is at 3, so two characters are taken; without a closing bracket the
    // rest of the line is the name.
    line.name = std::string(TrimBlanks(text.substr(1, close == std::string_view::npos ? text.npos : close - 1)));
    return line;
  }
  // A plain byte search will do here: trail bytes of code page 936 start at 0x40, above '='.
  const size_t equals = text.find('=');
  line.name = std::string(TrimBlanks(text.substr(0, equals)));
  if (line.name.empty()) return line;
  line.kind = Kind::Entry;
  // A line without '=' is still an entry, its whole text being the key and its value empty.
  if (equals != std::string_view::npos) line.value = TrimProfileValue(text.substr(equals + 1));
  return line;
}

void IniDocument::Parse(std::string_view bytes) {
  lines_.clear();
  const size_t firstBreak = bytes.find('\n');
  crlf_ = firstBreak != std::string_view::npos && firstBreak > 0 && bytes[firstBreak - 1] == '\r';
  // Empty input counts as ending in a break, so that a file built from nothing gets a final one.
  finalBreak_ = bytes.empty() || bytes.back() == '\n';
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(start, end - start);
    // Each line keeps its own break, so that a save changes no byte of the lines it does not touch (a CR
    // standing before the CR LF stays part of the line).
    std::string lineBreak = end < bytes.size() ? "\n" : "";
    // A CR at the very end of the input, with no LF after it, is part of the text and not of a
    // break.
    if (!raw.empty() && raw.back() == '\r' && end < bytes.size()) {
      raw.remove_suffix(1);
      lineBreak = "\r\n";
    }
    lines_.push_back(Classify(std::string(raw)));
    lines_.back().lineBreak = std::move(lineBreak);
    // Input ending in a break adds no empty line after it: "a\n" gives one line, "a\nb" gives two,
    // the second with an empty break.
    start = end + 1;
  }
}

std::string IniDocument::Serialize() const {
  std::string bytes;
  const std::string lineBreak = NewLine();
  for (size_t i = 0; i < lines_.size(); ++i) {
    bytes += lines_[i].raw;
    // A former last line may lack a break. Once a line is added after it, it needs one: "a=1"
    // without a final break, followed by a new "b=2", becomes "a=1", NewLine(), "b=2", again with
    // no final break.
    if (i + 1 < lines_.size() || finalBreak_) bytes += lines_[i].lineBreak.empty() ? lineBreak : lines_[i].lineBreak;
  }
  return bytes;
}

bool IniDocument::Load(const std::string& path, std::string* error) {
  lines_.clear();
  crlf_ = false;
  finalBreak_ = true;
  struct stat info {};
  // A missing file is an empty document, not an error. Other stat failures go on to
  // ReadFileBytes(), which does the reporting.
  if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return true;
  std::string bytes;
  if (!ReadFileBytes(path, &bytes, error, kMaxFileBytes)) return false;
  Parse(bytes);
  return true;
}

bool IniDocument::Save(const std::string& path, std::string* error) const {
  return SaveFileAtomically(path, Serialize(), error);
}

// Gives the half-open range of lines after the header, up to the next header of whatever name;
// `first` is npos when the section is absent, and `second` then means nothing. The end test comes
// before the name test, so a repeated section of the same name closes the range instead of
// restarting it.
std::pair<size_t, size_t> IniDocument::SectionRange(std::string_view section) const {
  size_t begin = std::string::npos;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section) continue;
    if (begin != std::string::npos) return {begin, i};
    if (EqualsNoCase(lines_[i].name, section)) begin = i + 1;
  }
  return {begin, lines_.size()};
}

size_t IniDocument::FindEntry(std::string_view section, std::string_view key) const {
  const auto [begin, end] = SectionRange(section);
  if (begin == std::string::npos) return std::string::npos;
  for (size_t i = begin; i < end; ++i)
    if (lines_[i].kind == Kind::Entry && EqualsNoCase(lines_[i].name, key)) return i;
  return std::string::npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const size_t index = FindEntry(section, key);
  if (index == std::string::npos) return std::nullopt;
  return lines_[index].value;
}

bool IniDocument::HasSection(std::string_view section) const {
  return SectionRange(section).first != std::string::npos;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Cut to one line before trimming, so that blanks left in front of the break are trimmed as
  // well.
  section = TrimBlanks(OneLine(section));
  key = TrimBlanks(OneLine(key));
  value = OneLine(value);
  if (key.empty()) return false;
  const size_t existing = FindEntry(section, key);
  if (existing != std::string::npos) {
    Line& line = lines_[existing];
    // The key keeps the spelling it has in the file. `raw` and `value` change together, as one is
    // saved and the other is read; the line's break is left as it was.
    line.raw = line.name + "=" + std::string(value);
    line.value = TrimProfileValue(value);
    return true;
  }
  Line entry = Classify(std::string(key) + "=" + std::string(value));
  auto [begin, end] = SectionRange(section);
  if (begin == std::string::npos) {
    // A blank line sets the new section apart, unless the document is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !TrimBlanks(lines_.back().raw).empty()) lines_.push_back(Classify(""));
    lines_.push_back(Classify("[" + std::string(section) + "]"));
    lines_.push_back(std::move(entry));
    return true;
  }
  size_t insertAt = begin;  // right after the header, or after the section's last entry
  // Going after the last entry leaves the blank lines and comments before the next header where
  // they are: for "[a]", "x=1", "", "[b]" the new line goes in at index 2.
  for (size_t i = begin; i < end; ++i)
    if (lines_[i].kind == Kind::Entry) insertAt = i + 1;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const auto [begin, end] = SectionRange(section);
  if (begin == std::string::npos) return false;
  const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(begin);
  const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(end);
  // Removes every duplicate of the key in the range; if only the first went, Get() would then find
  // the next one. The partition must be stable to keep the remaining lines in order.
  const auto kept = std::stable_partition(first, last, [&](const Line& line) {
    return !(line.kind == Kind::Entry && EqualsNoCase(line.name, key));
  });
  if (kept == last) return false;
  lines_.erase(kept, last);
  return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
  std::vector<Line> kept;
  kept.reserve(lines_.size());
  bool inDeleted = false;
  bool deleted = false;
  for (Line& line : lines_) {
    if (line.kind == Kind::Section) {
      // Decided anew at each header, so all sections of this name go, together with their
      // comments; otherwise a later one would come into view. Lines before the first header are
      // kept.
      inDeleted = EqualsNoCase(line.name, section);
      deleted = deleted || inDeleted;
    }
    if (!inDeleted) kept.push_back(std::move(line));
  }
  lines_ = std::move(kept);
  return deleted;
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    // Compared in lower case but reported as first spelled, so "[Main]" and "[MAIN]" give just
    // "Main".
    if (seen.insert(MakeLower(line.name)).second) names.push_back(line.name);
  }
  return names;
}

std::vector<std::pair<std::string, std::string>> IniDocument::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const auto [begin, end] = SectionRange(section);
  if (begin == std::string::npos) return entries;
  std::unordered_set<std::string> seen;
  for (size_t i = begin; i < end; ++i) {
    if (lines_[i].kind != Kind::Entry) continue;
    // The first of several equal keys is listed, which is the one Get() returns.
    if (seen.insert(MakeLower(lines_[i].name)).second) entries.emplace_back(lines_[i].name, lines_[i].value);
  }
  return entries;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& entry : Entries(section)) keys.push_back(std::move(entry.first));
  return keys;
}

}  // namespace platform
