#pragma once
// The process-wide table of named field values that formulas read before they look at cells. Shared by every
// control of the process; names compare byte for byte. The control's SetXMLFieldValue refills it.

#include <map>
#include <string>
#include <string_view>

namespace pellon {

class FormulaFieldValues {
 public:
  static FormulaFieldValues& Instance();

  void Clear() { m_values.clear(); }
  void Set(const std::string& name, const std::string& value) { m_values[name] = value; }
  // The value of a name; false when the table does not hold it.
  bool Find(const std::string& name, std::string& value) const;
  size_t Size() const { return m_values.size(); }

  // Empties the table and fills it from a code page 936 XML text: every child element of FieldValue inside
  // UpdateRecord and every child element of each Row inside Table/Rows adds its name and text. False (table
  // left empty) when the text is not well-formed XML.
  bool LoadFromXml(std::string_view xml);

 private:
  std::map<std::string, std::string> m_values;
};

}  // namespace pellon
