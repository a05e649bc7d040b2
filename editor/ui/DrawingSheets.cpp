// The property sheets of the drawing objects (DrawingSheetService): circles, regular polygons, straight and arrow
// lines, polylines, sign lines, framed pictures and seals. Each sheet shows the object's values, and after OK
// records the undo step of its kind and applies only the page that was showing.

#include "editor/ui/DialogServices.h"

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawingSheetService.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Line.h"
#include "editor/drawing/PolyLine.h"
#include "editor/drawing/Seal.h"
#include "editor/model/Ansi.h"
#include "editor/model/EditView.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/PellonData.h"
#include "editor/model/UndoManager.h"
#include <algorithm>
#include "editor/ui/ImageSealPage.h"
#include "editor/ui/ObjectPages.h"
#include "editor/ui/ObjectSheets.h"
#include "editor/ui/PropertySheets.h"

namespace pellon {

namespace {

// End-point types as positions of the arrow lists: 0 to 3 as they are, 6 at 4 and 9 at 5.
int ArrowPosition(int type) {
  // A type outside 0 to 3, 6 and 9 has no entry of its own and shows as position 0; type 7, for
  // example, gives 0. The mapping therefore loses information, and callers compare positions
  // before they write a type back.
  if (type == 6) return 4;
  if (type == 9) return 5;
  return type >= 0 && type <= 3 ? type : 0;
}
// Inverse of ArrowPosition for positions 0 to 5: position 4 gives type 6, which maps to 4 again.
// Other positions, such as -1 for no selection, become 0.
int ArrowType(int position) {
  if (position == 4) return 6;
  if (position == 5) return 9;
  return position >= 0 && position <= 3 ? position : 0;
}

void FillLook(CObjOutLookPage& look, const CBasicObj& object, CEditView* view) {
  look.m_owner = view;
  look.m_noFill = object.IsNoFill() ? 1 : 0;
  look.m_fillColour = object.GetFillColor();
  look.m_pattern = object.GetFillPattern();
  look.m_patternColour = object.GetPatternColor();
  // A clone keeps the page's picture separate from the object's, so cancelling cannot alter the
  // object. ApplyFill later passes on whatever the page holds; without this copy it would pass
  // null for an object that has a picture.
  if (object.GetFillPicture() != nullptr) look.m_picture.Reset(object.GetFillPicture()->Clone());
  look.m_lineColour = object.GetLineColor(0);
  look.m_lineStyle = object.GetLineStyle(0);
  look.m_lineWidth = object.GetLineWidth(0);
}

void FillOther(COtherAttriPage& other, const CBasicObj& object) {
  other.m_lock = object.GetLock();
  other.m_noPrint = object.IsNoPrint();
}

void ApplyLine(const CObjOutLookPage& look, CBasicObj& object, CEditView* view) {
  object.SetLineColor(view, look.m_lineColour, 0);
  object.SetLineStyle(view, look.m_lineStyle, 0);
  object.SetLineWidth(view, look.m_lineWidth, 0);
}

// Fill settings and the chosen picture (sized to the object); a picture clears no-fill.
void ApplyFill(CObjOutLookPage& look, CBasicObj& object, CEditView* view) {
  // Set first because a picture, handled below, has to override it; in the other order the page's
  // no-fill flag would win.
  object.SetNoFill(view, look.m_noFill != 0);
  object.SetFillColor(view, look.m_fillColour);
  object.SetFillPattern(view, look.m_pattern);
  object.SetPatternColor(view, look.m_patternColour);
  CBasicObj* picture = look.m_picture.Release();
  if (picture != nullptr) {
    // Placed at the origin with the object's size: an object 200 wide and 80 high gives 0, 0, 200,
    // 80. This is done before the picture is handed over.
    picture->SetRectRaw(0, 0, object.GetRect().Width(), object.GetRect().Height());
    object.SetNoFill(view, false);
  }
  // Null is passed on too, when the page holds no picture.
  object.SetFillPicture(view, picture);
}

void ApplyOther(const COtherAttriPage& other, CBasicObj& object) {
  object.SetLock(other.m_lock);
  object.SetNoPrint(other.m_noPrint);
}

// Has to run before any setter, while the object still has the values that undo must bring back.
// Without a view there is no undo manager and the step is skipped.
void RecordUndo(CEditView* view, CBasicObj& object) {
  if (view != nullptr) view->UndoManager().AddObjPropUndo(CObArray{&object}, 2);
}

// Callers use this before and after a change, because the object may cover a different area once
// its place, radius or line width is new.
void Repaint(CEditView* view, CBasicObj& object) { object.Invalidate(view, true); }

// Without a view or a document there is nothing to mark, and the change itself still stands.
void MarkModified(CEditView* view) {
  if (view != nullptr && view->GetDocument() != nullptr) view->GetDocument()->SetModified(1);
}

// Outlook and other page of a figure without a position page; `arrows` carries the end types (null: none).
struct FigureLook {
  int disableFill = 0;
  int disableArrows = 0;
  // These point at the figure's own fields, so the sheet reads the types through them and writes
  // the new ones straight into the figure.
  int* startType = nullptr;
  int* endType = nullptr;
};

// Shared by polygons, polylines and sign lines; `kind` says which parts of the appearance page
// apply. Returns false on cancel with the figure unchanged, and true after OK even if no value
// differs.
bool RunFigureSheet(CEditView* view, CBasicObj& figure, const FigureLook& kind) {
  CCellProSheet sheet(LoadEditorString(IDS_OBJECT_PROPERTIES));
  CObjOutLookPage look;
  COtherAttriPage other;
  sheet.AddPage(&look);
  sheet.AddPage(&other);
  FillLook(look, figure, view);
  look.m_disablePicture = 1;
  look.m_disableFill = kind.disableFill;
  look.m_disableArrows = kind.disableArrows;
  if (kind.startType != nullptr) look.m_startArrow = ArrowPosition(*kind.startType);
  if (kind.endType != nullptr) look.m_endArrow = ArrowPosition(*kind.endType);
  FillOther(other, figure);
  if (sheet.DoModal() != CCellProSheet::kOk) return false;
  // The order matters: the undo step takes the old values, the first repaint covers the old look,
  // and only then do the setters run.
  RecordUndo(view, figure);
  Repaint(view, figure);
  if (sheet.IsActive(look)) {
    // With filling disabled the whole fill step is left out, so the figure keeps its stored fill
    // values and picture.
    if (kind.disableFill == 0) ApplyFill(look, figure, view);
    ApplyLine(look, figure, view);
    // An end type the lists cannot show (a marker) stays unless another one was chosen.
    if (kind.disableArrows == 0 && kind.startType != nullptr && look.m_startArrow != ArrowPosition(*kind.startType))
      *kind.startType = ArrowType(look.m_startArrow);
    // Worked example: an end type of 7 shows as position 0. Leaving the entry at 0 compares equal
    // and keeps 7, while choosing position 4 differs and stores type 6.
    if (kind.disableArrows == 0 && kind.endType != nullptr && look.m_endArrow != ArrowPosition(*kind.endType))
      *kind.endType = ArrowType(look.m_endArrow);
  } else if (sheet.IsActive(other)) {
    ApplyOther(other, figure);
  }
  Repaint(view, figure);
  MarkModified(view);
  return true;
}

// Every sheet copies the object's values into its pages, runs modally and returns false on cancel
// without touching the object. After OK it returns true and marks the document modified, whether
// or not a value was changed.
class UiDrawingSheets : public DrawingSheetService {
 public:
  bool ShowCircleSheet(CEditView* view, CCircle& circle) override {
    CCellProSheet sheet(Ansi("圆属性"));
    CCirclePosPage position;
    CObjOutLookPage look;
    COtherAttriPage other;
    sheet.AddPage(&position);
    sheet.AddPage(&look);
    sheet.AddPage(&other);
    position.m_centreX = circle.m_cx;
    position.m_centreY = circle.m_cy;
    position.m_radius = circle.m_radius;
    position.m_arcKind = static_cast<short>(circle.m_arcKind);
    // The page keeps angles unsigned, so negative ones are raised to 0 first; a plain cast would
    // turn -1 into 4294967295. If the position page is then applied, the circle gets that 0 back.
    position.m_startAngle = static_cast<unsigned>(std::max(circle.m_startAngle, 0));
    position.m_endAngle = static_cast<unsigned>(std::max(circle.m_endAngle, 0));
    FillLook(look, circle, view);
    look.m_disableArrows = 1;
    look.m_disablePicture = 1;
    FillOther(other, circle);
    if (sheet.DoModal() != CCellProSheet::kOk) return false;
    RecordUndo(view, circle);
    // Invalidates the circle at its old centre and radius; the call after the changes covers the
    // new ones.
    Repaint(view, circle);
    if (sheet.IsActive(position)) {
      circle.m_cx = position.m_centreX;
      circle.m_cy = position.m_centreY;
      // Keeps the radius at 1 or more: an entry of 0 or -5 is stored as 1.
      circle.m_radius = std::max(position.m_radius, 1);
      circle.m_startAngle = static_cast<int>(position.m_startAngle);
      circle.m_arcKind = position.m_arcKind;
      circle.m_endAngle = static_cast<int>(position.m_endAngle);
    } else if (sheet.IsActive(look)) {
      ApplyFill(look, circle, view);
      ApplyLine(look, circle, view);
    } else if (sheet.IsActive(other)) {
      ApplyOther(other, circle);
    }
    Repaint(view, circle);
    MarkModified(view);
    return true;
  }

  bool ShowPolygonSheet(CEditView* view, COutCirPoly& polygon) override {
    FigureLook kind;
    // A polygon has no ends, so arrows are off and the type pointers stay null; filling stays
    // available.
    kind.disableArrows = 1;
    return RunFigureSheet(view, polygon, kind);
  }

  bool ShowPolyLineSheet(CEditView* view, CPolyLine& polyline) override {
    FigureLook kind;
    // A closed polyline has an inside but no ends, an open one has ends but no inside, so each
    // kind gets only the settings that fit it.
    if (polyline.m_kind == CPolyLine::kClosed) {
      kind.disableArrows = 1;
    } else {
      kind.disableFill = 1;
      kind.startType = &polyline.m_startType;
      kind.endType = &polyline.m_endType;
    }
    return RunFigureSheet(view, polyline, kind);
  }

  bool ShowSignLineSheet(CEditView* view, CSignLine& sign) override {
    return RunFigureSheet(view, sign, FigureLook{});
  }

  bool ShowLineSheet(CEditView* view, CLine& line) override {
    // Null for a plain line. The result decides both whether the arrow lists are enabled and
    // whether end types are written back.
    auto* arrow = dynamic_cast<CArrowLine*>(&line);
    CCellProSheet sheet(Ansi("直线属性"));
    CLinePosPage position;
    CObjOutLookPage look;
    COtherAttriPage other;
    sheet.AddPage(&position);
    sheet.AddPage(&look);
    sheet.AddPage(&other);
    // Start and end are taken as points rather than as a rectangle's edges, so a line running
    // right to left shows its start to the right of its end.
    position.m_startX = line.StartPoint().x;
    position.m_startY = line.StartPoint().y;
    position.m_endX = line.EndPoint().x;
    position.m_endY = line.EndPoint().y;
    FillLook(look, line, view);
    look.m_disableFill = 1;
    look.m_disablePicture = 1;
    look.m_disableArrows = arrow == nullptr ? 1 : 0;
    if (arrow != nullptr) {
      look.m_startArrow = ArrowPosition(arrow->m_startType);
      look.m_endArrow = ArrowPosition(arrow->m_endType);
    }
    FillOther(other, line);
    if (sheet.DoModal() != CCellProSheet::kOk) return false;
    // Comes before the end types as well as the page values, since both are changed below.
    RecordUndo(view, line);
    Repaint(view, line);
    if (sheet.IsActive(position)) {
      // The two points as given: a line keeps the direction it runs in (start and end are not exchanged).
      line.SetRectRaw(position.m_startX, position.m_startY, position.m_endX, position.m_endY);
    } else if (sheet.IsActive(look)) {
      // The colour and the style; the width follows the style.
      line.SetLineColor(view, look.m_lineColour, 0);
      line.SetLineStyle(view, look.m_lineStyle, 0);
    } else if (sheet.IsActive(other)) {
      ApplyOther(other, line);
    }
    // The end types come from the appearance page whichever page was showing. A type the list cannot show
    // (a square or dot of another size) stays while its entry is left as it was.
    if (arrow != nullptr) {
      if (look.m_startArrow != ArrowPosition(arrow->m_startType)) arrow->m_startType = ArrowType(look.m_startArrow);
      if (look.m_endArrow != ArrowPosition(arrow->m_endType)) arrow->m_endType = ArrowType(look.m_endArrow);
    }
    Repaint(view, line);
    MarkModified(view);
    return true;
  }

  bool ShowPictureSheet(CEditView* view, CFrameImage& picture) override {
    CCellProSheet sheet(Ansi("图片属性"));
    CObjPositionPage position;
    CObjOutLookPage look;
    COtherAttriPage other;
    CImageSealPage seal;
    sheet.AddPage(&position);
    sheet.AddPage(&look);
    sheet.AddPage(&other);
    sheet.AddPage(&seal);
    FillPosition(position, picture);
    // Only this sheet switches on the proportion lock of the position page; its value is written
    // back together with the rectangle.
    position.m_lockAspectEnabled = 1;
    position.m_lockAspect = picture.m_keepProportions;
    FillLook(look, picture, view);
    look.m_disableArrows = 1;
    look.m_disableFill = 1;
    look.m_disablePicture = 1;
    FillOther(other, picture);
    // The seal page receives both passwords and the mark, but only the passwords are written back
    // after OK.
    seal.m_designPassword = picture.GetDesignPassword();
    seal.m_usePassword = picture.GetAuxText();
    seal.m_mark = static_cast<unsigned>(picture.m_mark);
    if (sheet.DoModal() != CCellProSheet::kOk) return false;
    Repaint(view, picture);
    if (sheet.IsActive(position)) {
      // Right and bottom are worked out from the page's size: left 50 and width 120 give a right
      // edge of 170.
      picture.SetRect(position.m_left, position.m_top, position.m_left + position.m_width,
                      position.m_top + position.m_height);
      picture.m_keepProportions = position.m_lockAspect;
      picture.SetObjName(position.m_objName);
    } else if (sheet.IsActive(look)) {
      ApplyLine(look, picture, view);
    } else if (sheet.IsActive(other)) {
      ApplyOther(other, picture);
    } else if (sheet.IsActive(seal)) {
      picture.SetDesignPassword(seal.m_designPassword);
      picture.SetAuxText(seal.m_usePassword);
    }
    Repaint(view, picture);
    MarkModified(view);
    return true;
  }

  bool ShowSealSheet(CEditView* view, CSeal& seal) override {
    CCellProSheet sheet(LoadEditorString(IDS_OBJECT_PROPERTIES));
    COtherAttriPage other;
    sheet.AddPage(&other);
    FillOther(other, seal);
    // This sheet has no position page, where the picture sheet edits the object name, so the name
    // is shown here instead.
    other.m_showObjName = COtherAttriPage::kShow;
    other.m_objName = seal.GetObjName();
    if (sheet.DoModal() != CCellProSheet::kOk) return false;
    // With a single page there is no need to ask which one was showing; its values are applied
    // after any OK.
    ApplyOther(other, seal);
    seal.SetObjName(other.m_objName);
    Repaint(view, seal);
    MarkModified(view);
    return true;
  }
};

}  // namespace

// Built on first call, so it is ready even when the installation at program start asks for it
// before other globals exist.
DrawingSheetService& UiDrawingSheetService() {
  static UiDrawingSheets sheets;
  return sheets;
}

}  // namespace pellon
