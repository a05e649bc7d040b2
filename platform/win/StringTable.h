#pragma once
// String tables: numbered texts (messages, captions) of a program or component, loaded from a resource of ours.
//
// The resource is UTF-8 text, one string per line: the decimal id, a tab, the text. In the text "\n", "\t",
// "\r" and "\\" stand for a line break, a tab, a carriage return and a backslash. Blank lines and lines starting
// with '#' are ignored. Example:
//
//   # document editor messages
//   41654	低版本墨岚不能打开高版本墨岚做的文件！\n墨岚将自动关闭。
//
// Each component keeps its table in its own file, usually embedded with Qt resources (":/…/strings.txt") and
// loaded into the module's table when the component starts:
//
//   platform::ModuleStringTable().LoadFile(u":/editor/strings.txt"_qs);
//   platform::ShowMessage(platform::LoadQString(41654), appName);        // the main program's QString
//   std::string text = platform::LoadString(41654);                       // code page 936 for the controls

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class StringTable {
 public:
  static constexpr size_t kMaxTableBytes = 8 * 1024 * 1024;

  // Adds the strings of a table text. Lines that are not "id<TAB>text" are skipped; the result is then false and
  // *error names the first such line. A later line with the same id replaces the earlier one.
  bool Parse(std::string_view utf8, std::string* error = nullptr);
  // Reads a table from a file or a Qt resource path (":/…") and adds its strings.
  bool LoadFile(const QString& path, std::string* error = nullptr);

  void Set(uint32_t id, const QString& text) { texts_[id] = text; }
  bool Contains(uint32_t id) const { return texts_.count(id) != 0; }
  // The text of `id`; empty when the table has none.
  QString Text(uint32_t id) const;
  // The same in code page 936 bytes.
  std::string TextCp936(uint32_t id) const;
  size_t Size() const { return texts_.size(); }
  void Clear() { texts_.clear(); }

 private:
  std::unordered_map<uint32_t, QString> texts_;
};

// The string table of this module (program or component library).
StringTable& ModuleStringTable();
// A string of the module's table in code page 936 bytes / as QString; empty when missing.
std::string LoadString(uint32_t id);
QString LoadQString(uint32_t id);

}  // namespace platform
