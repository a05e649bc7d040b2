// Documents recreate table frames, bands, cells and charts by class name, the XML forms make tables by element
// name, the view finds the table-placing tool by its id, and pages ask the tables layer about their tables.
// Whatever links the tables library gets these registrations through this anchor, which the library's link
// options mark as needed.

#include "editor/tables/TableClasses.h"

#include "editor/drawing/ChildTracker.h"
#include "editor/model/DrawTool.h"
#include "editor/model/XmlDoc.h"
#include "editor/model/XmlObjectKinds.h"
#include "editor/tables/ChartAxis.h"
#include "editor/tables/LocateTool.h"
#include "editor/tables/PieChart.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/tables/TableRC.h"
#include "editor/text/PageHeadFoot.h"

namespace pellon {

namespace {

// A table of either XML form, read inside its element.
CBasicObj* MakeXmlTable(CPellonData*) { return new CTableFrame(nullptr, CRect(200, 200, 600, 600)); }

void ReadXmlTable(CBasicObj& object, CEditView* view, CXmlDoc* xml) {
  if (!xml->EnterElement()) return;
  static_cast<CTableFrame&>(object).ReadTableXml(view, xml);
  xml->LeaveElement();
}

// The mouse tool of a page header or footer over its children: the child tracker, with the header's points.
class ChildTrackerTool : public CDrawTool {
 public:
  explicit ChildTrackerTool(CBasicObj* container) : CDrawTool(kNoToolId), m_tracker(container) {}
  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnLButtonDown(view, flags, point.x, point.y);
  }
  void OnLButtonUp(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnLButtonUp(view, flags, point.x, point.y);
  }
  void OnMouseMove(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnMouseMove(view, flags, point.x, point.y);
  }
  void OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) override {
    m_tracker.OnLButtonDblClk(view, flags, point.x, point.y);
  }

 private:
  static constexpr int kNoToolId = -1;  // never looked up by id
  CChildTracker m_tracker;
};

std::unique_ptr<CDrawTool> MakeChildTrackerTool(CBasicObj* container) {
  return std::make_unique<ChildTrackerTool>(container);
}

bool RegisterTableKinds() {
  CPageHeadFoot::SetChildToolMaker(MakeChildTrackerTool);
  RegisterXmlObjectKind(XmlForm::kDocument, "TableFrame", {MakeXmlTable, ReadXmlTable});
  RegisterXmlObjectKind(XmlForm::kReport, "TableFrame", {MakeXmlTable, ReadXmlTable});
  AddStaticToolMaker(RegisterTableTools);
  InstallPageTableService();
  return true;
}

const bool kKindsRegistered = RegisterTableKinds();

}  // namespace

}  // namespace pellon

extern "C" const void* PellonTableClasses() {
  static const platform::RuntimeClass* const classes[] = {
      pellon::CTableFrame::ThisClass(),
      pellon::CTableRC::ThisClass(),
      pellon::CTableCell::ThisClass(),
      pellon::CAxis::ThisClass(),
      pellon::CSeriesArray::ThisClass(),
      pellon::CTableChart::ThisClass(),
      pellon::CPieChart::ThisClass(),
      pellon::CPieCell::ThisClass(),
  };
  return pellon::kKindsRegistered ? classes : nullptr;
}
