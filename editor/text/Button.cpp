/*
 * Draws a push button as a shaped region with a shaded edge, stores it, and turns mouse input into
 * either editing or macro runs. One region builder, OutlineRegion, serves painting and hit
 * testing, so the visible shape and the clickable shape agree. GetLock splits the mouse path:
 * while it is 0, events go on to CTextObj; otherwise a press fires the host's click event and the
 * release runs the macro through RunButtonAction. The press and release handlers share m_pressed,
 * which Draw reads to choose a raised or sunken edge, so each change is followed by an
 * invalidation.
 */
#include "editor/text/Button.h"

#include <QMenu>
#include <algorithm>
#include <new>

#include "editor/model/ControlOptions.h"
#include "editor/text/ButtonHost.h"
#include "editor/model/PellonData.h"
#include "editor/model/PropertySheetService.h"
#include "editor/model/EditView.h"
#include "editor/model/UndoManager.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"

namespace pellon {

// The schema number written with new archives; raising it means widening the range check in
// Serialize and adding a branch there for the new fields.
PLATFORM_IMPLEMENT_SERIAL(TButton, CTextObj, 2002)

namespace {

std::int32_t I32(int value) { return static_cast<std::int32_t>(value); }

// Goes through a 32-bit variable so that the number of bytes read matches what I32 wrote, whatever
// the width of int.
int ReadInt(platform::Archive& ar) {
  std::int32_t value = 0;
  ar >> value;
  return value;
}

bool IsPrintingOrPreview(CEditView* view, CDC* dc) {
  return (view != nullptr && view->m_printPreview != 0) || (dc != nullptr && dc->IsPrinting());
}

// The band of a region that the region shifted by (k, k) does not cover.
platform::Region EdgeBand(const platform::Region& region, int k) {
  // For a 10 by 10 square, k = 1 leaves row 0 and column 0 (top and left edge), while k = -1
  // leaves row 9 and column 9 (bottom and right edge).
  platform::Region shifted = region;
  shifted.OffsetRgn(k, k);
  platform::Region band;
  band.CombineRgn(region, shifted, platform::RGN_DIFF);
  return band;
}

}  // namespace

TButton::TButton() { Init(); }

TButton::TButton(CPellonData* document, int left, int top, int right, int bottom, CTablePage* page)
    : CTextObj(document, left, top, right, bottom, page) {
  Init();
}

TButton::~TButton() = default;

// Runs after the CTextObj constructor in both constructors, so these values replace the base's
// defaults.
void TButton::Init() {
  m_defaultRowAttrib.LineSpace = 10;
  m_fillColor = kButtonFace;
  m_noFill = 0;
}

// ---- storage and copying ----

void TButton::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    CTextObj::Serialize(ar);
    ar << m_command;
    // The order and widths from here on are the file format; the reading branch below must mirror
    // them exactly.
    ar << GetPlacement().wrapType << I32(GetPlacement().wrapMargins.left) << I32(GetPlacement().wrapMargins.top) << I32(GetPlacement().wrapMargins.right)
       << I32(GetPlacement().wrapMargins.bottom);
    ar << I32(m_buttonShape) << I32(m_cornerWidth) << I32(m_cornerHeight);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  // Checked before anything is read, so an unknown layout throws while the object is still
  // unchanged.
  if (schema < 2000 || schema > 2002) {
    throw platform::ArchiveError(platform::ArchiveError::Cause::BadSchema, "button schema");
  }
  CTextObj::Serialize(ar);
  ar >> m_command;
  if (schema >= 2001) {
    // Comes after the base part has been read, so it overrides whatever fill flag that part left
    // behind.
    m_noFill = 0;
    ar >> MutablePlacement().wrapType;
    MutablePlacement().wrapMargins.left = ReadInt(ar);
    MutablePlacement().wrapMargins.top = ReadInt(ar);
    MutablePlacement().wrapMargins.right = ReadInt(ar);
    MutablePlacement().wrapMargins.bottom = ReadInt(ar);
  }
  if (schema >= 2002) {
    m_noFill = 0;
    m_buttonShape = ReadInt(ar);
    m_cornerWidth = ReadInt(ar);
    m_cornerHeight = ReadInt(ar);
  }
}

// The copy starts with no document and no page; the caller owns it and has to attach it.
CBasicObj* TButton::Clone() const {
  auto* copy = new TButton(nullptr, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  copy->CopyFrom(this);
  return copy;
}

// A null source or the button itself is ignored. A source that is not a TButton passes on only its
// text-object part, and the macro and outline here stay as they are.
void TButton::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CTextObj::CopyFrom(source);
  const auto* button = dynamic_cast<const TButton*>(source);
  if (button == nullptr) return;
  SetFlag(&Flags::lock, button->GetFlags().lock);
  m_command = button->m_command;
  m_buttonShape = button->m_buttonShape;
  m_cornerWidth = button->m_cornerWidth;
  m_cornerHeight = button->m_cornerHeight;
}

// Replaces the macro, not the caption, and neither marks the document as modified nor repaints.
void TButton::SetText(CEditView*, const std::string& text) { m_command = text; }

// ---- outline and drawing ----

platform::Region TButton::OutlineRegion(CEditView* view, int w, int h) const {
  using platform::Point;
  using platform::Region;
  auto polygon = [](std::initializer_list<Point> points) {
    return Region::Polygon(points.begin(), static_cast<int>(points.size()), platform::ALTERNATE);
  };
  switch (m_buttonShape) {
    case kEllipse: return Region::Ellipse(0, 0, w, h);
    case kDiamond: return polygon({{0, h / 2}, {w / 2, h}, {w, h / 2}, {w / 2, 0}});
    case kTriangleUp: return polygon({{w / 2, 0}, {0, h}, {w, h}});
    case kTriangleLeft: return polygon({{0, h / 2}, {w, h}, {w, 0}});
    case kTriangleDown: return polygon({{0, 0}, {w / 2, h}, {w, 0}});
    case kTriangleRight: return polygon({{0, 0}, {0, h}, {w, h / 2}});
    case kRoundRect: {
      // The corner size is kept in page units and scaled to pixels by the view; without a view the
      // numbers are used unscaled.
      CPoint corner(m_cornerWidth, m_cornerHeight);
      if (view != nullptr) view->MMToPixelPt(corner);
      return Region::RoundRect(0, 0, w, h, corner.x, corner.y);
    }
    default: return Region::Rectangle(0, 0, w, h);
  }
}

// Size and offset go through the same conversion, so without a view both stay in page units and
// still match. For an ellipse at left 100, top 100, the point (100, 100) gives offset (0, 0),
// inside the rectangle but outside the outline.
bool TButton::IsInOutline(CEditView* view, int x, int y) const {
  CRect pixels = m_rect;
  CPoint offset(x - m_rect.left, y - m_rect.top);
  if (view != nullptr) {
    view->MMToPixelRect(pixels);
    view->MMToPixelPt(offset);
  }
  return OutlineRegion(view, pixels.Width(), pixels.Height()).PtInRegion(offset.x, offset.y);
}

// The top-left band is painted before the bottom-right one, so where they meet, as in a
// rectangle's top-right corner, the bottom-right colour wins.
void TButton::DrawEdge3D(CDC* dc, const platform::Region& region, bool pressed, int width) {
  if (dc == nullptr) return;
  auto paint = [&](int k, COLORREF color) { dc->FillRgn(EdgeBand(region, k), platform::Brush::Solid(color)); };
  if (width == 2) {
    // The two-pixel bands must come first: the one-pixel bands then cover their outer half,
    // leaving two differently shaded lines on each side.
    paint(2, pressed ? kButtonDarkShadow : kButtonHighlight);
    paint(-2, pressed ? kButtonLight : kButtonShadow);
    paint(1, pressed ? kButtonShadow : kButtonLight);
    paint(-1, pressed ? kButtonHighlight : kButtonDarkShadow);
    return;
  }
  paint(1, pressed ? kButtonDarkShadow : kButtonHighlight);
  paint(-1, pressed ? kButtonHighlight : kButtonDarkShadow);
}

void TButton::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  const bool printing = IsPrintingOrPreview(view, dc);
  // Only real printing honours the no-print setting; a preview on a screen dc still shows the
  // button.
  if (dc->IsPrinting() && IsNoPrint()) return;
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  const platform::Region outline = OutlineRegion(view, pixels.Width(), pixels.Height());

  // The face, clipped to the outline placed in device pixels.
  platform::Point corner{pixels.left, pixels.top};
  // Clip regions are in device units, unlike the drawing calls, so the corner is converted before
  // the outline is moved there.
  dc->LPtoDP(&corner);
  platform::Region face = outline;
  face.OffsetRgn(corner.x, corner.y);
  platform::Region oldClip;
  const bool hadClip = dc->GetClipRgn(&oldClip) == 1;
  dc->SelectClipRgn(&face);
  DrawRectFill(view, dc);
  // Restores the caller's clip region, or removes clipping if there was none; otherwise the edge
  // and caption would stay cut to the face.
  dc->SelectClipRgn(hadClip ? &oldClip : nullptr);

  // The outline starts at (0, 0), so the origin is moved to the button for the edge and moved back
  // before the base draws the caption.
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  DrawEdge3D(dc, outline, m_pressed != 0, 1);
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);

  CTextObj::Draw(view, dc);
  const bool runState = view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetRunState();
  if (!printing && !runState && view->IsSelected(this)) DrawTracker(view, dc, 1, false);
}

// ---- handles ----

CPoint TButton::GetHandle(CEditView* view, int n, bool* exists) const {
  // The handle sits half a corner ellipse in from the bottom-right: with right = 300 and corner
  // width 50, x is 275.
  if (n != kCornerHandle || m_buttonShape != kRoundRect) return CTextObj::GetHandle(view, n, exists);
  CRect r = m_rect;
  r.NormalizeRect();
  return CPoint(r.right - m_cornerWidth / 2, r.bottom - m_cornerHeight / 2);
}

int TButton::GetHandleCursor(int n) const {
  if (n == kCornerHandle && m_buttonShape == kRoundRect) return kCursorSizeAll;
  return CTextObj::GetHandleCursor(n);
}

// Inverse of GetHandle, limited to the bottom-right quarter of the rectangle. With left 100 and
// right 300, x = 280 gives width 40, x = 350 is held at 299 and gives 2, and x = 150 is held at
// the middle, 200, and gives 200.
void TButton::DragCorner(int x, int y, CEditView* view) {
  CRect r = m_rect;
  r.NormalizeRect();
  const int cx = x > r.right - 1 ? r.right - 1 : std::max(x, r.left + (r.right - r.left) / 2);
  const int cy = y > r.bottom - 1 ? r.bottom - 1 : std::max(y, r.top + (r.bottom - r.top) / 2);
  m_cornerWidth = 2 * (r.right - cx);
  m_cornerHeight = 2 * (r.bottom - cy);
  MarkModified(view);
  if (view != nullptr) view->InvalidateObj(this, true);
}

// Dragging the corner handle changes the real corner size at every step instead of drawing a
// temporary frame.
void TButton::DrawResizeFeedback(int n, int x, int y, CEditView* view) {
  if (n == kCornerHandle && m_buttonShape == kRoundRect) {
    DragCorner(x, y, view);
    return;
  }
  CTextObj::DrawResizeFeedback(n, x, y, view);
}

void TButton::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() != 0) return;
  if (n == kCornerHandle && m_buttonShape == kRoundRect) {
    DragCorner(x, y, view);
    return;
  }
  CTextObj::MoveHandleTo(n, x, y, view);
}

// ---- mouse ----

void TButton::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  const bool inEffect = GetLock() != 0;
  if (inEffect && !IsInOutline(view, x, y)) return;
  m_pressed = 1;
  if (view != nullptr) view->InvalidateObj(this, false);
  if (inEffect) {
    // The click event fires on the press, before the macro, which waits for the release.
    if (ButtonActionHost* host = FindButtonActionHost(view)) host->FireOButtonClick(GetObjName());
    return;
  }
  CTextObj::OnLButtonDown(view, flags, x, y);
}

// In effect, a double click shows the pressed look but fires no second click event; the release
// that follows still runs the macro.
void TButton::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  const bool inEffect = GetLock() != 0;
  if (inEffect && !IsInOutline(view, x, y)) return;
  m_pressed = 1;
  if (view != nullptr) view->InvalidateObj(this, false);
  if (!inEffect) CTextObj::OnLButtonDblClk(view, flags, x, y);
}

void TButton::RunMacro(CEditView* view) {
  // Drops one closing separator from the stored macro itself, so "Beep();" becomes "Beep()" for
  // good. Empty pieces left between separators do nothing in RunButtonAction.
  if (!m_command.empty() && m_command.back() == ';') m_command.pop_back();
  const std::string macro = m_command;  // an action may change the button's macro
  size_t start = 0;
  while (true) {
    // A plain byte search is enough: the second byte of a code page 936 character is 0x40 or
    // higher and cannot be mistaken for ";".
    const size_t end = macro.find(';', start);
    RunButtonAction(view, macro.substr(start, end == std::string::npos ? std::string::npos : end - start), false);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void TButton::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  // Cleared before the macro runs, so a repaint caused by an action already shows the button
  // raised.
  m_pressed = 0;
  // The button is used again after this call, so an action run directly must not destroy it.
  if (GetLock() != 0 && !m_command.empty()) RunMacro(view);
  if (view != nullptr) view->InvalidateObj(this, false);
  if (GetLock() == 0) CTextObj::OnLButtonUp(view, flags, x, y);
}

void TButton::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  if (GetLock() == 0) CTextObj::OnMouseMove(view, flags, x, y);
}

// Deliberately empty in both states: the base handler is not called.
void TButton::OnRButtonDown(CEditView*, unsigned, int, int) {}

// ---- menu and property sheet ----

void TButton::AppendContextMenu(CEditView* view, QMenu* menu) {
  // The base entries come first. Nothing is connected here; each added entry carries its command
  // number as the action's data.
  CTextObj::AppendContextMenu(view, menu);
  if (menu == nullptr) return;
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("设置别名(&N)"))->setData(33349);
  menu->addAction(QString::fromUtf8("设置自动指令(&M)..."))->setData(33059);
  menu->addAction(QString::fromUtf8("控件生效(&V)"))->setData(33060);
  if (!IsActive()) {
    menu->addSeparator();
    menu->addAction(QString::fromUtf8("控件属性(&O)..."))->setData(33158);
  }
}

void TButton::ShowPropertySheet(CEditView* view) {
  if (ProtectionType(view) != 0) return;
  PropertySheets().ShowButtonSheet(view, *this);
}

}  // namespace pellon
