// The items of a report page read into a page: report lines, report rectangles (simple text frames), report
// pictures, tables, and formula frames (formulas evaluated on the page, for what they ask of the host).

#include "editor/model/ControlOptions.h"
#include "editor/model/XmlDoc.h"
#include "editor/model/NumberText.h"
#include "editor/model/PageFormulaTable.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/XmlObjectKinds.h"
#include "editor/tables/DocumentFormulaSource.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaHost.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/model/EditView.h"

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
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  FormulaHost* host = view != nullptr ? dynamic_cast<FormulaHost*>(view->GetOcxCtrl()) : nullptr;
  DocumentFormulaSource source(document);
  CPageFormulaTable pageTable(this, rect, &source);
  CExpression expression(&source, host, &pageTable);
  std::string text = formula;
  if (text.front() == '=') text.erase(0, 1);
  FormulaValue value;
  expression.Compute(text, value);  // a failed formula has shown its message; nothing stays on the page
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
    const XmlObjectKind* kind = FindXmlObjectKind(XmlForm::kReport, name);  // "ReportLine", "ReportImage"
    if (CBasicObj* object = kind != nullptr ? kind->make(document) : nullptr) {
      append(object);
      kind->read(*object, view, xml);
    } else if (name == "ReportRect") {
      auto* frame = new CTextFrame(document, CRect());
      append(frame);
      frame->ReadReportRectXml(view, xml);
    } else if (name == "FormulaFrame") {
      const FormulaFrameItem item = ReadFormulaFrameItem(xml);
      EvaluateFormulaFrame(view, item.rect, item.formula);
    } else if (name == "TableFrame") {
      auto* table = new CTableFrame(nullptr, CRect(200, 200, 600, 600));
      append(table);
      if (xml->EnterElement()) {
        table->ReadTableXml(view, xml);
        xml->LeaveElement();
      }
    }
  }
  xml->LeaveElement();
}

}  // namespace pellon
