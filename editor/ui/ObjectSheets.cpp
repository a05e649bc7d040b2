/*
 * Runs the modal property sheets of drawing objects and text frames. The pages are locals: values
 * are copied from an object into page members, DoModal lets the user edit those members, and
 * setters copy them back only after OK. Until then the objects stay untouched, so a sheet closed
 * any other way just answers false. IsActive, asked after DoModal, picks the page to write back,
 * and a wanted undo step precedes the first setter.
 */
#include "editor/ui/ObjectSheets.h"

#include "editor/drawing/FrameImage.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/text/TextFrame.h"
#include "editor/ui/ObjectPages.h"
#include "editor/model/EditView.h"

namespace pellon {

// Tests the view and its document in turn, so a null view is allowed; ShowMultiSelectionSheet
// relies on that.
int DocumentProtection(CEditView* view) {
  return view != nullptr && view->GetDocument() != nullptr ? view->GetDocument()->GetProtectionType() : 0;
}

void FillPosition(CObjPositionPage& page, const CBasicObj& object) {
  const CRect rect = object.GetRect();
  page.m_left = rect.left;
  page.m_top = rect.top;
  page.m_width = rect.Width();
  page.m_height = rect.Height();
  page.m_objName = object.GetObjName();
}

void FillOutlook(CTblOutLookPage& page, const CBasicObj& object, CEditView* view) {
  page.m_owner = view;
  page.m_noFill = object.IsNoFill() ? 1 : 0;
  page.m_fillColour = object.GetFillColor();
  page.m_pattern = object.GetFillPattern();
  page.m_patternColour = object.GetPatternColor();
  // The page gets a clone because PagePicture deletes what it holds; the object's own picture
  // would be destroyed when the sheet closes.
  if (object.GetFillPicture() != nullptr) page.m_picture.Reset(object.GetFillPicture()->Clone());
  page.m_lineColour = object.GetLineColor(0);
  page.m_lineStyle = object.GetLineStyle(0);
  page.m_lineWidth = object.GetLineWidth(0);
}

namespace {

void ApplyPosition(const CObjPositionPage& page, CBasicObj& object, CEditView* view) {
  // Invalidated with the old rectangle and again with the new one, so that both the place left and
  // the place taken are redrawn. Left 100 and width 50 give a right edge of 150.
  object.Invalidate(view, true);
  object.SetRect(page.m_left, page.m_top, page.m_left + page.m_width, page.m_top + page.m_height);
  object.Invalidate(view, true);
}

void FillOther(COtherAttriPage& page, const CBasicObj& object) {
  page.m_lock = object.GetLock();
  page.m_noPrint = object.IsNoPrint();
}

void ApplyOther(const COtherAttriPage& page, CBasicObj& object, CEditView* view) {
  object.SetLock(page.m_lock);
  object.SetNoPrint(page.m_noPrint);
  object.Invalidate(view, false);
}

// A copy of a picture with its rectangle reset to the object's size.
CBasicObj* PictureFor(const CBasicObj* picture, const CBasicObj& object) {
  if (picture == nullptr) return nullptr;
  // The page keeps its picture and the loop may run over several objects, so each needs its own
  // clone.
  CBasicObj* copy = picture->Clone();
  // An object 300 wide and 200 high gives its picture the rectangle 0, 0, 300, 200, wherever the
  // object stands.
  if (copy != nullptr) copy->SetRectRaw(0, 0, object.GetRect().Width(), object.GetRect().Height());
  return copy;
}

}  // namespace

bool ShowObjPropertySheet(CEditView* view, CBasicObj* first, const CObArray& objects, const std::string& caption) {
  return ShowObjPropertySheet(view, first, objects, caption, caption != Ansi("文字框属性"));
}

bool ShowObjPropertySheet(CEditView* view, CBasicObj* first, const CObArray& objects, const std::string& caption,
                          bool recordUndo) {
  if (first == nullptr) return false;
  CCellProSheet sheet(caption);
  CObjPositionPage position;
  CObjOutLookPage look;
  COtherAttriPage other;
  sheet.AddPage(&position);
  sheet.AddPage(&look);
  sheet.AddPage(&other);

  FillPosition(position, *first);
  // Decided from the first object alone and then used for the whole list: with a CFrameImage or
  // CWMFFrame in front, the fill picture is neither loaded into the page nor written back below.
  const bool isPicture = dynamic_cast<CFrameImage*>(first) != nullptr || dynamic_cast<CWMFFrame*>(first) != nullptr;
  look.m_owner = view;
  look.m_disableArrows = 1;
  look.m_disableFill = isPicture ? 1 : 0;
  look.m_noFill = first->IsNoFill() ? 1 : 0;
  look.m_fillColour = first->GetFillColor();
  look.m_pattern = first->GetFillPattern();
  look.m_patternColour = first->GetPatternColor();
  if (!isPicture && first->GetFillPicture() != nullptr) look.m_picture.Reset(first->GetFillPicture()->Clone());
  look.m_lineColour = first->GetLineColor(0);
  look.m_lineStyle = first->GetLineStyle(0);
  look.m_lineWidth = first->GetLineWidth(0);
  FillOther(other, *first);

  if (sheet.DoModal() != CCellProSheet::kOk) return false;
  if (view != nullptr && recordUndo) view->UndoManager().AddObjPropUndo(objects, 2);
  for (CBasicObj* object : objects) {
    if (object == nullptr) continue;
    if (sheet.IsActive(position)) {
      ApplyPosition(position, *object, view);
    } else if (sheet.IsActive(look)) {
      object->SetNoFill(view, look.m_noFill != 0);
      object->SetFillColor(view, look.m_fillColour);
      object->SetFillPattern(view, look.m_pattern);
      object->SetPatternColor(view, look.m_patternColour);
      if (!isPicture) object->SetFillPicture(view, PictureFor(look.m_picture.Get(), *object));
      // Must follow the SetNoFill above, which it overrides: a held picture turns the fill on even
      // if the page says no fill.
      if (look.m_picture.Get() != nullptr) object->SetNoFill(view, false);
      object->SetLineColor(view, look.m_lineColour, 0);
      object->SetLineStyle(view, look.m_lineStyle, 0);
      object->SetLineWidth(view, look.m_lineWidth, 0);
      object->Invalidate(view, false);
    } else if (sheet.IsActive(other)) {
      ApplyOther(other, *object, view);
    }
  }
  if (sheet.IsActive(position)) first->SetObjName(position.m_objName);
  return true;
}

bool ShowTextFrameSheet(CTextFrame& frame, CEditView* view, bool recordUndo) {
  CCellProSheet sheet(Ansi("文字框属性"));
  CObjPositionPage position;
  CTextObjOutLookPage look;
  COtherAttriPage other;
  sheet.AddPage(&position);
  sheet.AddPage(&look);
  sheet.AddPage(&other);

  FillPosition(position, frame);
  FillOutlook(look, frame, view);
  look.DrawRowLines() = frame.m_attrib.RowLine;
  look.RowLineColour() = frame.m_attrib.RowLineColor;
  FillOther(other, frame);
  // ShowObjPropertySheet leaves this switch at its default. The menu text and input mode filled in
  // here are not covered by ApplyOther, so they are written back separately below.
  other.m_showQuickInput = COtherAttriPage::kShow;
  other.m_menuText = frame.m_attrib.PopMenu;
  other.m_inputMode = frame.m_attrib.MenuFieldNameStyle;
  other.m_menuTypeName = frame.m_attrib.MenuFieldName;

  if (sheet.DoModal() != CCellProSheet::kOk) return false;
  if (view != nullptr && recordUndo) view->UndoManager().AddObjPropUndo(CObArray{&frame}, 2);
  if (sheet.IsActive(position)) {
    ApplyPosition(position, frame, view);
    frame.SetObjName(position.m_objName);
  } else if (sheet.IsActive(look)) {
    frame.SetNoFill(view, look.m_noFill != 0);
    frame.SetFillColor(view, look.m_fillColour);
    frame.SetFillPattern(view, look.m_pattern);
    frame.SetPatternColor(view, look.m_patternColour);
    // Release empties the page's holder, so its destructor does not delete the picture now given
    // to the frame. With a single frame no clone is needed, unlike in ShowObjPropertySheet.
    CBasicObj* picture = look.m_picture.Release();
    if (picture != nullptr) picture->SetRectRaw(0, 0, frame.GetRect().Width(), frame.GetRect().Height());
    frame.SetFillPicture(view, picture);
    frame.SetLineColor(view, look.m_lineColour, 0);
    frame.SetLineStyle(view, look.m_lineStyle, 0);
    frame.SetRowLine(look.DrawRowLines(), look.RowLineColour());
    frame.Invalidate(view, false);
  } else if (sheet.IsActive(other)) {
    ApplyOther(other, frame, view);
    frame.m_attrib.PopMenu = other.m_menuText;
    frame.m_attrib.MenuFieldNameStyle = static_cast<short>(other.m_inputMode);
  }
  return true;
}

bool ShowMultiSelectionSheet(CEditView* view, const CObArray& objects) {
  // The first object supplies the values shown, so a null there refuses the sheet, while nulls
  // further on are skipped.
  if (objects.empty() || objects.front() == nullptr) return false;
  CCellProSheet sheet(Ansi("对象属性"));
  COtherAttriPage other;
  sheet.AddPage(&other);
  FillOther(other, *objects.front());
  // Protection is tested after the sheet has run: in a protected document it still opens and shows
  // the values, but OK changes nothing, makes no undo step and answers false.
  if (sheet.DoModal() != CCellProSheet::kOk || DocumentProtection(view) != 0) return false;
  if (view != nullptr) view->UndoManager().AddObjPropUndo(objects, 2);
  for (CBasicObj* object : objects)
    if (object != nullptr) ApplyOther(other, *object, view);
  return true;
}

}  // namespace pellon
