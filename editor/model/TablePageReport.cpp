// The items of a report page read into a page: report lines, report rectangles (simple text frames) and tables.

#include "editor/control/XmlDoc.h"
#include "editor/drawing/Line.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/TextFrame.h"
#include "editor/view/TableView.h"

namespace pellon {

void CTablePage::ReadReportObjects(CTableView* view, CXmlDoc* xml) {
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
    if (name == "ReportLine") {
      auto* line = new CLine(document, CRect(), nullptr);
      append(line);
      line->ReadReportLineXml(xml);  // enters and leaves the item itself
    } else if (name == "ReportRect") {
      auto* frame = new CTextFrame(document, CRect());
      append(frame);
      frame->ReadReportRectXml(view, xml);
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
