// The property sheets of the document and of its own objects (PropertySheetService): the other-attributes
// sheet of any object, the button's and the chart axis' sheets, the drawing objects' sheet and the document
// information.

#include "editor/ui/DialogServices.h"

#include "editor/text/Button.h"
#include "editor/text/TextFrame.h"
#include "editor/tables/ChartAxis.h"
#include "editor/model/DocInfo.h"
#include "editor/model/EditView.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/PropertySheetService.h"
#include "editor/ui/ObjectPages.h"
#include "editor/ui/ObjectSheets.h"
#include "editor/ui/PropertySheets.h"
#include "platform/text/Cp936.h"

namespace pellon {

namespace {

// Cancelling or a protected document leaves the object alone.
void RunOtherAttributesSheet(CEditView* view, CBasicObj& object) {
  // A text frame (and the rectangular seal, which is one) keeps the default operation but has its own sheet.
  if (auto* frame = dynamic_cast<CTextFrame*>(&object)) {
    ShowTextFrameSheet(*frame, view);
    return;
  }
  COtherAttriPage page;
  page.m_lock = object.GetLock();
  page.m_noPrint = object.IsNoPrint();
  CCellProSheet sheet(LoadEditorString(IDS_OBJECT_PROPERTIES));
  sheet.AddPage(&page);
  // Protection is tested after the sheet closes, so a protected document still shows its values
  // but OK changes nothing.
  if (sheet.DoModal() != CCellProSheet::kOk || DocumentProtection(view) != 0) return;
  // Recorded before the setters run, while the object still has its old lock and print values.
  if (view != nullptr) view->UndoManager().AddObjPropUndo(view->Selection(), 2);
  object.SetLock(page.m_lock);
  object.SetNoPrint(page.m_noPrint);
}

// Moves the picture held by the page over to the button. With no picture chosen, null is passed on
// and the button's no-fill setting stays as it was.
void ApplyButtonPicture(CObjOutLookPage& outlook, TButton& button, CEditView* view) {
  // Must come before Release, which takes the picture out of the page.
  if (outlook.m_picture.Get() != nullptr) button.SetNoFill(view, false);
  CBasicObj* picture = outlook.m_picture.Release();
  button.SetFillPicture(view, picture);
  // The picture's rectangle starts at its own origin, not at the button's place: a button from 100
  // to 400 across and 50 to 150 down gives 0, 0, 300, 100. The pointer is used after the
  // hand-over, so SetFillPicture has to keep this very object.
  if (picture != nullptr) picture->SetRectRaw(0, 0, button.GetRect().Width(), button.GetRect().Height());
}

void RunButtonSheet(CEditView* view, TButton& button) {
  CCellProSheet sheet(LoadEditorString(IDS_CONTROL_PROPERTIES));
  CObjPositionPage position;
  FillPosition(position, button);
  CObjOutLookPage outlook;  // only the fill picture can be chosen
  outlook.m_disableLine = 1;
  outlook.m_disableFill = 1;
  outlook.m_disableArrows = 1;
  outlook.m_owner = view;
  // The page gets a clone, so replacing the picture there and then cancelling leaves the button's
  // own picture untouched.
  if (button.GetFillPicture() != nullptr) outlook.m_picture.Reset(button.GetFillPicture()->Clone());
  COtherAttriPage other;
  other.m_lock = button.GetLock();
  other.m_noPrint = button.IsNoPrint();
  sheet.AddPage(&position);
  sheet.AddPage(&outlook);
  sheet.AddPage(&other);
  if (sheet.DoModal() != CCellProSheet::kOk) return;
  if (view != nullptr) view->UndoManager().AddObjPropUndo(2, CObArray{&button});
  // The case numbers are the positions in the order of the AddPage calls above; reordering the
  // pages means renumbering the cases. Edits made on a page that is no longer showing are dropped.
  switch (sheet.GetActiveIndex()) {  // only the page showing at OK is applied
    case 0:
      // The page holds a width and height, the button edges: left 100 with width 300 gives a right
      // edge of 400.
      button.SetRectRaw(position.m_left, position.m_top, position.m_left + position.m_width,
                        position.m_top + position.m_height);
      button.SetObjName(position.m_objName);
      break;
    case 1:
      ApplyButtonPicture(outlook, button, view);
      break;
    case 2:
      button.SetLock(other.m_lock);
      button.SetNoPrint(other.m_noPrint);
      break;
    default:
      break;
  }
  if (view != nullptr) view->InvalidateObj(&button, true);
}

void RunChartAxisSheet(CEditView* view, CAxis& axis) {
  CCellProSheet sheet(platform::Utf8ToCp936("图表属性"));
  CChartPage page;
  page.m_xScale = axis.m_categoryLabels;
  page.m_yScale = axis.m_scaleLabels;
  page.m_showLabels = axis.GetShowValueLabels();
  page.m_showGrid = axis.m_gridMode;
  sheet.AddPage(&page);
  if (sheet.DoModal() != CCellProSheet::kOk || !sheet.IsActive(page)) return;
  // Both lists pass through AxisListText on the way back, so the axis stores its result and not
  // the raw text of the page.
  axis.m_categoryLabels = CChartPage::AxisListText(page.m_xScale);
  axis.m_scaleLabels = CChartPage::AxisListText(page.m_yScale);
  axis.SetShowValueLabels(page.m_showLabels);
  axis.m_gridMode = page.m_showGrid;
  if (view != nullptr) view->InvalidateObj(&axis, false);
}

void RunDocInfoSheet(CDocInfo& info) {
  CDocInfoPage page;
  page.FillFrom(info);
  CCellProSheet sheet(LoadEditorString(IDS_DOC_INFO));
  sheet.AddPage(&page);
  // The page works on its own copy, and the document information is written in one go after OK.
  if (sheet.DoModal() == CCellProSheet::kOk) page.CopyTo(info);
}

class UiPropertySheets : public PropertySheetService {
 public:
  void ShowOtherAttributesSheet(CEditView* view, CBasicObj& object) override {
    RunOtherAttributesSheet(view, object);
  }
  void ShowButtonSheet(CEditView* view, TButton& button) override { RunButtonSheet(view, button); }
  void ShowChartAxisSheet(CEditView* view, CAxis& axis) override { RunChartAxisSheet(view, axis); }
  bool ShowObjectsSheet(CEditView* view, CBasicObj* first, const CObArray& objects,
                        const std::string& caption) override {
    return ShowObjPropertySheet(view, first, objects, caption);
  }
  void ShowDocInfoSheet(CDocInfo& info) override { RunDocInfoSheet(info); }
};

}  // namespace

// The object is built on the first call and lives until the program ends, so the pointer installed
// at start stays valid.
PropertySheetService& UiPropertySheetService() {
  static UiPropertySheets sheets;
  return sheets;
}

}  // namespace pellon
