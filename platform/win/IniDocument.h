#pragma once
// The contents of one profile (INI) file, kept line by line so that a change rewrites only the lines it touches:
// comments, blank lines, unknown lines, the order of sections and keys, and the line endings stay as they were.
//
// Text is code page 936 bytes as they stand on disk. Sections and keys are found without regard to case
// (ASCII letters outside double-byte characters, platform::CompareNoCase); the first matching section and the
// first matching key win, as the Windows profile functions do. A value is read with the blanks around it removed
// and one pair of matching quotes ('…' or "…") taken off. Lines starting with ';' are comments.
//
// Damaged input never fails: NUL bytes end a value, lines are cut at kMaxLineBytes when read (the line itself
// is kept as it was), and text that is no section or key line is kept and ignored.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class IniDocument {
 public:
  static constexpr size_t kMaxLineBytes = 64 * 1024;
  static constexpr size_t kMaxFileBytes = 16 * 1024 * 1024;

  IniDocument() = default;
  explicit IniDocument(std::string_view bytes) { Parse(bytes); }

  void Parse(std::string_view bytes);
  std::string Serialize() const;

  // Reads the file at `path`. A missing file gives an empty document and true. A file that cannot be read or is
  // larger than kMaxFileBytes gives an empty document, false and *error.
  bool Load(const std::string& path, std::string* error = nullptr);
  // Saves through a temporary file and rename (the old file stays on failure).
  bool Save(const std::string& path, std::string* error = nullptr) const;

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  bool HasKey(std::string_view section, std::string_view key) const { return Get(section, key).has_value(); }

  // Replaces the key's value (the key keeps its spelling) or adds "key=value" after the section's last entry,
  // adding the section at the end when it is missing. False (nothing changed) for an empty key.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key's line. False when there was no such key.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Removes the section header and all its lines. False when there was no such section.
  bool DeleteSection(std::string_view section);

  // The section names in file order (first spelling of each, without duplicates).
  std::vector<std::string> Sections() const;
  // The keys of a section with their values, in file order (first occurrence of each key).
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  std::vector<std::string> Keys(std::string_view section) const;

  bool Empty() const { return lines_.empty(); }

 private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    std::string raw;  // the bytes of the line without its line break
    std::string lineBreak;  // the break the line was read with ("\r\n" or "\n"); empty: the file's usual one
    Kind kind = Kind::Other;
    std::string name;   // section name or key
    std::string value;  // an entry's value as read
  };

  static Line Classify(std::string raw);
  std::string NewLine() const { return crlf_ ? "\r\n" : "\n"; }
  // [begin, end) of the first section's lines after its header; begin == npos when missing.
  std::pair<size_t, size_t> SectionRange(std::string_view section) const;
  size_t FindEntry(std::string_view section, std::string_view key) const;

  std::vector<Line> lines_;
  bool crlf_ = false;
  bool finalBreak_ = true;
};

// Reads one value the way the profile functions do: blanks around it removed, one pair of matching quotes off.
std::string TrimProfileValue(std::string_view value);

}  // namespace platform
