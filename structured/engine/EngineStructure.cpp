// The outline of the section being edited, for the frame's structure panel: one node for the section, one for
// each table and each named element inside it, in document order.

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

// A node name cut before the first blank or ">" (the panel reads names up to them).
std::string NodeName(const std::string& name) {
  const size_t end = name.find_first_of(" >\r\n");
  return name.substr(0, end);
}

void AppendNode(std::string& out, const std::string& name, const std::string& inner) {
  out += "<" + name + ">\n" + inner + "</" + name + ">\n";
}

std::string SectionOutline(const CSectionObj& section) {
  std::string out;
  for (int i = 0; i < section.GetLineCount(); ++i) {
    const CLineObj* line = section.GetLineAt(i);
    if (line == nullptr) continue;
    if (const CTableObj* table = line->GetTable()) {
      std::string cells;
      for (int c = 0; c < table->GetCellCount(); ++c) {
        if (const CCellObj* cell = table->GetCellAt(c)) cells += SectionOutline(*cell);
      }
      const std::string name = NodeName(table->GetName());
      if (name.empty()) out += cells;
      else AppendNode(out, name, cells);
      continue;
    }
    for (int e = 0; e < line->GetElementCount(); ++e) {
      const CFieldElement* element = line->GetElementAt(e);
      const std::string name = element != nullptr ? NodeName(element->GetName()) : std::string();
      if (!name.empty()) AppendNode(out, name, {});
    }
  }
  return out;
}

}  // namespace

std::string CEditEngine::WriteStructure() const {
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr) return {};
  std::string root = NodeName(docName);
  if (root.empty()) root = "\xCE\xC4\xB5\xB5";  // the word for "document"
  std::string out;
  AppendNode(out, root, SectionOutline(*section));
  return out;
}

bool CEditEngine::RefreshStructureTree() {
  if (window_ == nullptr) return false;
  window_->FillOutline(WriteStructure());
  return true;
}

}  // namespace structured
