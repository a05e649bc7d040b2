// The items of a report page read into a page: report lines, report rectangles (simple text frames), report
// pictures and tables, made and read through the kinds their layers register (XmlObjectKinds.h), and formula
// frames (formulas evaluated on the page by the tables layer, for what they ask of the host).

#include "editor/model/EditView.h"
#include "editor/model/InstalledService.h"
#include "editor/model/NumberText.h"
#include "editor/model/PageTableService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/XmlDoc.h"
#include "editor/model/XmlObjectKinds.h"

namespace pellon {

namespace {

// A formula frame: its rectangle and formula text, read from the children of the element the document stands on
// as its current child.
struct FormulaFrameItem {
  CRect rect;
  std::string formula;
};

FormulaFrameItem ReadFormulaFrameItem(CXmlDoc* xml) {
  FormulaFrameItem item;
  if (!xml->EnterElement()) return item;
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    if (name == "Left") item.rect.left = StringToInt(data);
    else if (name == "Top") item.rect.top = StringToInt(data);
    else if (name == "Right") item.rect.right = StringToInt(data);
    else if (name == "Bottom") item.rect.bottom = StringToInt(data);
    else if (name == "Formula") item.formula = data;
  }
  xml->LeaveElement();
  return item;
}

}  // namespace

void CTablePage::EvaluateFormulaFrame(CEditView* view, const CRect& rect, const std::string& formula) {
  if (formula.empty()) return;
  InstalledService<PageTableService>::Get().EvaluateFormulaFrame(*this, view, rect, formula);
}

void CTablePage::ReadReportObjects(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr || !xml->EnterElement()) return;
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  auto append = [this](CBasicObj* object) {
    m_objects.push_back(object);
    object->SetPageIndex(m_workForm != nullptr ? m_workForm->GetPageIndex(this) : 0);
    object->SetOwnerPage(this);
    object->SetParent(nullptr);
  };
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    // "ReportLine", "ReportImage", "ReportRect", "TableFrame"
    const XmlObjectKind* kind = FindXmlObjectKind(XmlForm::kReport, name);
    if (CBasicObj* object = kind != nullptr ? kind->make(document) : nullptr) {
      append(object);
      kind->read(*object, view, xml);
    } else if (name == "FormulaFrame") {
      const FormulaFrameItem item = ReadFormulaFrameItem(xml);
      EvaluateFormulaFrame(view, item.rect, item.formula);
    }
  }
  xml->LeaveElement();
}

}  // namespace pellon
