/*
 * Loads named field values from XML into one shared map and looks them up by exact name. While
 * reading, a stack of open element names shows whether the next element is a field. The pairs are
 * collected in a local map and moved into the shared one after the whole text has parsed.
 */
#include "editor/tables/FormulaFieldValues.h"

#include <QXmlStreamReader>
#include <vector>

#include "platform/text/Cp936.h"

namespace pellon {

FormulaFieldValues& FormulaFieldValues::Instance() {
  static FormulaFieldValues values;
  return values;
}

bool FormulaFieldValues::Find(const std::string& name, std::string& value) const {
  const auto found = m_values.find(name);
  if (found == m_values.end()) return false;
  value = found->second;
  return true;
}

namespace {

// Whether the open elements end with the given path (outermost first).
bool EndsWith(const std::vector<QString>& open, std::initializer_list<const char*> path) {
  if (open.size() < path.size()) return false;
  // Compares from the tail: with four elements open and a path of two, checking starts at index 2.
  size_t index = open.size() - path.size();
  for (const char* name : path) {
    if (open[index++] != QLatin1String(name)) return false;
  }
  return true;
}

}  // namespace

bool FormulaFieldValues::LoadFromXml(std::string_view xml) {
  m_values.clear();
  std::map<std::string, std::string> values;
  QXmlStreamReader reader(platform::Cp936ToQString(xml));
  std::vector<QString> open;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      // The element itself is not on the stack yet, so the path names its ancestors.
      const bool field = EndsWith(open, {"UpdateRecord", "FieldValue"}) || EndsWith(open, {"Table", "Rows", "Row"});
      if (field) {
        // The name must be copied before readElementText moves the reader on.
        const QString name = reader.name().toString();
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        // A repeated name keeps its last value.
        values[platform::QStringToCp936(name)] = platform::QStringToCp936(text);
        continue;  // readElementText consumed the end element
      }
      open.push_back(reader.name().toString());
    } else if (reader.isEndElement() && !open.empty()) {
      open.pop_back();
    }
  }
  if (reader.hasError()) return false;
  m_values = std::move(values);
  return true;
}

}  // namespace pellon
