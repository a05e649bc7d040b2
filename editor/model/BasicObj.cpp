/*
 * Gives page objects their shared base: a rectangle in the parent's coordinates, drag handles,
 * selection marks, owned children, flags, and storage as archive or XML, with do-nothing defaults
 * for text, table and fill commands. Children, sub-selection, flags and placement sit in an extras
 * block allocated at the first write, so code that only reads should keep away from the mutable
 * accessors. An interactive change runs in a fixed order: check lock and protection, repaint the
 * old place, change the rectangle, repaint the new place, lay out the surrounding text, mark the
 * document modified.
 */
#include "editor/model/BasicObj.h"

#include <algorithm>
#include <cmath>

#include "editor/model/BodyTextService.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/XmlDoc.h"
#include "editor/model/Ansi.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/FontColor.h"
#include "editor/model/Geometry.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/PropertySheetService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CBasicObj, platform::ArchiveObject, 2000)

namespace {

// The object as a text frame of the text layer (its class found by name); null when it is none.
CTextObj* AsTextFrame(CBasicObj* object) {
  if (!object->IsKindOf(platform::RuntimeClass::FromName("CTextFrame"))) return nullptr;
  return BodyText().AsTextObj(object);
}

}  // namespace

namespace {

// Whether an object is of the class registered under `name` (a class of an upper layer); false when that class
// is not part of the program.
bool IsKindOfNamed(const CBasicObj* object, const char* name) {
  const platform::RuntimeClass* runtimeClass = platform::RuntimeClass::FromName(name);
  return object != nullptr && runtimeClass != nullptr && object->IsKindOf(runtimeClass);
}

// The handle margin that repaints grow by when the handles show: max(5 mm in pixels, 10) pixels.
int HandleMargin(CEditView* view) {
  // Lengths are in tenths of a millimetre, so 50 is the 5 mm; MMToPixel converts the variable in
  // place.
  int margin = 50;
  view->MMToPixel(margin);
  return std::max(margin, 10);
}

// Replaces each "%.1f" of a format by the next value with one decimal (independent of the locale).
std::string FormatOneDecimal(std::string format, std::initializer_list<double> values) {
  auto value = values.begin();
  for (size_t at = format.find("%.1f"); at != std::string::npos && value != values.end();
       at = format.find("%.1f", at)) {
    const std::string number = DoubleToString(*value++, 1);
    format.replace(at, 4, number);
    // Steps behind the inserted number so that the search does not run over it again. With fewer
    // values than marks, the remaining marks stay in the text.
    at += number.size();
  }
  return format;
}

}  // namespace

CBasicObj::CBasicObj() = default;

CBasicObj::CBasicObj(const CRect& rect, CBasicObj* parent) : m_rect(rect), m_parent(parent) {}

// One empty list for the whole run of the program, so a reference to it stays valid for any
// caller.
const std::vector<CBasicObj*>& CBasicObj::NoObjects() {
  static const std::vector<CBasicObj*> none;
  return none;
}

// Allocates the block on first use. Calling this, or one of the list and placement accessors
// below, just to look something up would give the object a block it does not need.
CBasicObj::Extras& CBasicObj::MutableExtras() {
  if (m_extras == nullptr) m_extras = std::make_unique<Extras>();
  return *m_extras;
}

std::vector<CBasicObj*>& CBasicObj::ChildList() { return MutableExtras().children; }

std::vector<CBasicObj*>& CBasicObj::SubSelectionList() { return MutableExtras().subSelection; }

CBasicObj::Placement& CBasicObj::MutablePlacement() { return MutableExtras().placement; }

// Compares first, so that setting a flag to the value it already has does not allocate the extras
// block.
void CBasicObj::SetFlag(int Flags::*flag, int value) {
  if (GetFlags().*flag != value) MutableExtras().flags.*flag = value;
}

CBasicObj::~CBasicObj() {
  if (m_extras == nullptr) return;  // most objects (every run and row): no children, nothing more to free
  // Children belong to their parent and are deleted last to first. The sub-selection points at
  // objects owned elsewhere, so its entries are not deleted here.
  const std::vector<CBasicObj*>& children = m_extras->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) delete *it;
  m_extras.reset();
}

void CBasicObj::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // The reading branch must take the same six 32-bit numbers in the same order: left, top,
    // right, bottom, lock, noPrint. Placement, children and the active flag are not written here.
    ar << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom;
    ar << static_cast<std::int32_t>(GetFlags().lock) << static_cast<std::int32_t>(GetFlags().noPrint);
    return;
  }
  std::int32_t lock = 0;
  std::int32_t noPrint = 0;
  ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom >> lock >> noPrint;
  // Edges are held within reach of the page's sums, as the XML reader holds them: a damaged file's edge near the
  // int range would overflow every measure of the object.
  for (int* edge : {&m_rect.left, &m_rect.top, &m_rect.right, &m_rect.bottom}) {
    *edge = std::clamp(*edge, -kMaxXmlCoordinate, kMaxXmlCoordinate);
  }
  // The flags are set directly rather than through SetLock, so the stored lock state replaces the
  // present one whatever that is.
  SetFlag(&Flags::lock, lock);
  SetFlag(&Flags::noPrint, noPrint);
}

// ---- helpers shared by the interactive operations ----

int CBasicObj::ProtectionType(CEditView* view) {
  // No view or no document counts as unprotected. In this class type 1 refuses moving and
  // removing, type 2 keeps locked children from being removed, and any type but 0 stops resizing
  // and hides the handles.
  if (view == nullptr || view->GetDocument() == nullptr) return 0;
  return view->GetDocument()->GetProtectionType();
}

bool CBasicObj::IsRunState(CEditView* view) {
  return view != nullptr && view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetRunState();
}

void CBasicObj::MarkModified(CEditView* view) {
  if (view != nullptr && view->GetDocument() != nullptr) view->GetDocument()->SetModified(1);
}

bool CBasicObj::IsMoveRefused(CEditView* view) const {
  // Any lock state but 0 refuses a move, while protection refuses it only at type 1; a running
  // form refuses it too.
  return GetLock() != 0 || ProtectionType(view) == 1 || IsRunState(view);
}

void CBasicObj::RepaintSelfOrParent(CEditView* view) {
  if (view == nullptr) return;
  // A rotated object can reach outside its own rectangle, so the repaint is asked for the whole
  // parent when there is one.
  if (CanRotate() && GetParent() != nullptr) {
    view->InvalidateObj(GetParent(), false);
  } else {
    view->InvalidateObj(this, false);
  }
}

void CBasicObj::RelayoutBodyTextAround(CEditView* view) {
  // Applies only to an outermost object that text wraps around. Moving such an object changes
  // where the lines of the page may run, so the whole page is invalidated.
  if (GetParent() != nullptr || GetPlacement().wrapType == 0) return;
  CTablePage* page = GetOwnerPage();
  if (page != nullptr) page->InvalidateAll(view);
}

// ---- geometry ----

void CBasicObj::SetRect(int left, int top, int right, int bottom) {
  // Puts the edges in order whatever order they come in. The single-edge setters below end here,
  // so an edge set past its opposite swaps with it: left 10 and right 50 with SetLeft(80) give 50
  // to 80.
  m_rect = CRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

void CBasicObj::SetLeft(int value) {
  CRect r = GetRect();
  SetRect(value, r.top, r.right, r.bottom);
}
void CBasicObj::SetTop(int value) {
  CRect r = GetRect();
  SetRect(r.left, value, r.right, r.bottom);
}
void CBasicObj::SetRight(int value) {
  CRect r = GetRect();
  SetRect(r.left, r.top, value, r.bottom);
}
void CBasicObj::SetBottom(int value) {
  CRect r = GetRect();
  SetRect(r.left, r.top, r.right, value);
}
void CBasicObj::OffsetLeft(int delta) {
  CRect r = GetRect();
  SetRect(r.left + delta, r.top, r.right, r.bottom);
}
void CBasicObj::OffsetTop(int delta) {
  CRect r = GetRect();
  SetRect(r.left, r.top + delta, r.right, r.bottom);
}
void CBasicObj::OffsetRight(int delta) {
  CRect r = GetRect();
  SetRect(r.left, r.top, r.right + delta, r.bottom);
}
void CBasicObj::OffsetBottom(int delta) {
  CRect r = GetRect();
  SetRect(r.left, r.top, r.right, r.bottom + delta);
}
// Moves by way of SetRect and so also orders the edges, whereas OffsetRect moves the stored
// rectangle as it stands.
void CBasicObj::ShiftRect(int dx, int dy) {
  CRect r = GetRect();
  SetRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}
int CBasicObj::GetLeft() const { return GetRect().left; }
int CBasicObj::GetTop() const { return GetRect().top; }
int CBasicObj::GetRight() const { return GetRect().right; }
int CBasicObj::GetBottom() const { return GetRect().bottom; }
CRect CBasicObj::GetRect() const { return m_rect; }
CRect CBasicObj::GetBoundRect() const { return m_rect; }
// Taken from the bounding rectangle with whole-number division: edges 0 and 5 give 2.
CPoint CBasicObj::GetCenter() const {
  const CRect r = GetBoundRect();
  return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}
// Keeps the edges as given. MoveHandleTo needs this: a handle dragged past the opposite edge
// leaves an inverted rectangle, so its number stays tied to the same edge; OnRectChanged puts the
// edges in order again.
void CBasicObj::SetRectRaw(int left, int top, int right, int bottom) { m_rect = CRect(left, top, right, bottom); }
// Width or height is negative while the rectangle is inverted by a handle drag.
CSize CBasicObj::GetSize() const { return CSize(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top); }

// ---- handles, tracking and hit testing ----

int CBasicObj::GetHandleCount() const { return 11; }

// Handles 1 to 8 run counterclockwise from the top left corner: odd numbers are corners, even
// numbers are edge middles. Number 10 is the rotation handle and exists only for objects that can
// rotate. Numbers 9 and 11 lie within GetHandleCount but do not exist here, so callers that loop
// over the count must check the exists flag.
CPoint CBasicObj::GetHandle(CEditView* /*view*/, int n, bool* exists) const {
  const CRect& r = m_rect;
  const int midX = r.left + (r.right - r.left) / 2;
  const int midY = r.top + (r.bottom - r.top) / 2;
  if (exists != nullptr) *exists = true;
  switch (n) {
    case 1: return CPoint(r.left, r.top);
    case 2: return CPoint(r.left, midY);
    case 3: return CPoint(r.left, r.bottom);
    case 4: return CPoint(midX, r.bottom);
    case 5: return CPoint(r.right, r.bottom);
    case 6: return CPoint(r.right, midY);
    case 7: return CPoint(r.right, r.top);
    case 8: return CPoint(midX, r.top);
    case 10:
      if (CanRotate()) {
        const int g = GetAngle();
        const int m = 360 - (((g - 179) * 360 / 360 + 450) % 360);
        const double a = m * 0.017453292519944444;
        // Three quarters of half the width, in whole numbers: a width of 200 gives 100 * 3 / 4 =
        // 75. Sine for x and negative cosine for y measure the angle clockwise from straight up.
        const int radius = ((r.right - r.left) / 2) * 3 / 4;
        return CPoint((r.left + r.right) / 2 + static_cast<int>(std::sin(a) * radius),
                      (r.top + r.bottom) / 2 - static_cast<int>(std::cos(a) * radius));
      }
      break;
    default:
      break;
  }
  if (exists != nullptr) *exists = false;
  return CPoint(0, 0);
}

// The square around a handle in the coordinates the hit test uses. A handle that does not exist
// gives an empty rectangle, which HitTest skips.
CRect CBasicObj::GetHandleRect(CEditView* view, int n) const {
  bool exists = false;
  CPoint p = GetHandle(view, n, &exists);
  if (!exists) return CRect();
  if (IsKindOfNamed(GetParent(), "CSentence")) {
    // The object rides in the text: add the run, its row and the row's text object.
    const CBasicObj* ancestor = GetParent();
    // Each level's position is relative to the next one, so the three offsets add up; a shorter
    // chain of parents just ends the loop early.
    for (int level = 0; level < 3 && ancestor != nullptr; ++level, ancestor = ancestor->GetParent()) {
      p.Offset(ancestor->GetLeft(), ancestor->GetTop());
    }
  }
  // Three pixels to each side, converted to page units because the mouse position is compared in
  // them; without a view it is three units.
  const int half = view != nullptr ? view->PixelToMM(3) : 3;
  return CRect(p.x - half, p.y - half, p.x + half, p.y + half);
}

namespace {

// Asks the view's window to repaint the squares around an object's handles.
void RepaintHandles(CEditView* view, CBasicObj* object) {
  for (int n = 1; n <= object->GetHandleCount(); ++n) {
    bool exists = false;
    CPoint p = object->GetHandle(view, n, &exists);
    if (!exists) continue;
    LocalToClientPoint(view, object->GetParent(), p);
    // Nine pixels square, one pixel more on each side than the largest handle DrawTracker paints,
    // which covers seven.
    view->InvalidateWindowRect(CRect(p.x - 4, p.y - 4, p.x + 5, p.y + 5), false);
  }
}

}  // namespace

// Marks the handles of a selected object. States 1 and 2 draw alike and other states draw nothing.
// The squares invert what is below them, so drawing them a second time at the same place on the
// same surface removes them.
void CBasicObj::DrawTracker(CEditView* view, CDC* dc, int state, bool small) {
  if (view == nullptr) return;
  // Locked buttons, running forms and protected documents show no handles; code that wants to
  // refresh such an object has to repaint it instead, as UpdateSelection does.
  if ((IsButton() && GetLock() != 0) || IsRunState(view) || ProtectionType(view) != 0) return;
  if (state != 1 && state != 2) return;
  // Without a device context the handles are the paint pass's: their places are repainted (the selected
  // object draws them there), unless a paint pass is running.
  CDC* target = dc != nullptr ? dc : view->PaintContext();
  if (target == nullptr) {
    RepaintHandles(view, this);
    return;
  }
  const bool largeSquares = !small || IsKindOfNamed(this, "CLine");
  for (int n = 1; n <= GetHandleCount(); ++n) {
    bool exists = false;
    CPoint p = GetHandle(view, n, &exists);
    if (!exists) continue;
    // With a device context from the caller a plain conversion to pixels is enough; the view's own
    // paint context needs client coordinates, which also take in the parent's position.
    if (dc != nullptr) {
      view->MMToPixelPt(p);
    } else {
      LocalToClientPoint(view, GetParent(), p);
    }
    // The rotation handle is a filled disc and not an inversion, so a second drawing does not take
    // it away.
    if (n == 10 && CanRotate()) {
      // The drawing mode is set and put back only on the view's own paint context; a caller's
      // device context keeps the mode it came with.
      const int oldRop = dc == nullptr ? target->SetROP2(platform::R2_COPYPEN) : 0;
      const platform::Brush oldBrush = target->SelectObject(platform::Brush::Solid(0x64F078));
      target->Ellipse(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
      target->SelectObject(oldBrush);
      if (dc == nullptr) target->SetROP2(oldRop);
      continue;
    }
    if (largeSquares) {
      target->PatBlt(p.x - 3, p.y - 3, 7, 7, platform::DSTINVERT);
    } else {
      target->PatBlt(p.x - 2, p.y - 2, 5, 5, platform::DSTINVERT);
    }
  }
}

namespace {

// An outline on the view's feedback layer: XOR, dotted black pen, hollow brush.
void DrawFeedbackOutline(CEditView* view, const std::vector<CPoint>& points, const CRect* rect) {
  CDC dc(view->Overlay());
  dc.SetROP2(platform::R2_XORPEN);
  const platform::Pen oldPen = dc.SelectObject(platform::Pen(platform::PS_DOT, 1, 0));
  const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
  // A given rectangle is used and the points are ignored; the points count only when it is null.
  if (rect != nullptr) {
    dc.Rectangle(*rect);
  } else {
    dc.Polyline(points.data(), static_cast<int>(points.size()));
  }
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

// The rectangle that moving handle n to (x, y) gives; handle 10 changes nothing.
CRect RectWithHandleAt(CRect r, int n, int x, int y) {
  // The result may be inverted, since edges are not put in order here. Handle 5 dragged to (80,
  // 60) turns the rectangle 10, 10, 50, 30 into 10, 10, 80, 60. Handle 1 and any number not listed
  // move the top left corner.
  switch (n) {
    case 2: r.left = x; break;
    case 3: r.left = x; r.bottom = y; break;
    case 4: r.bottom = y; break;
    case 5: r.right = x; r.bottom = y; break;
    case 6: r.right = x; break;
    case 7: r.right = x; r.top = y; break;
    case 8: r.top = y; break;
    case 10: break;
    default: r.left = x; r.top = y; break;
  }
  return r;
}

}  // namespace

// Draws the outline at the offset place on a copy; the object itself does not move until MoveBy.
void CBasicObj::DrawMoveFeedback(int dx, int dy, CEditView* view) {
  if (view == nullptr || IsRunState(view)) return;
  CRect r = m_rect;
  r.OffsetRect(dx, dy);
  LocalToClientRect(view, GetParent(), r);
  DrawFeedbackOutline(view, {}, &r);
}

void CBasicObj::DrawResizeFeedback(int n, int x, int y, CEditView* view) {
  if (view == nullptr) return;
  if (n == 10) {
    const CPoint centre((m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2);
    // Whole-number steps of five, given in tenths: an angle of 47 gives 47 / 5 = 9 and then 9 * 50
    // = 450.
    const int angle = (GetLineAngle(centre, CPoint(x, y)) / 5) * 50;
    const auto corners = RotateRectCorners(m_rect, centre.x, centre.y, angle);
    std::vector<CPoint> outline(corners.begin(), corners.end());
    // A polyline does not close itself, so the first corner is repeated as the fifth point.
    outline.push_back(corners[0]);
    for (CPoint& p : outline) LocalToClientPoint(view, GetParent(), p);
    DrawFeedbackOutline(view, outline, nullptr);
    return;
  }
  CRect r = RectWithHandleAt(m_rect, n, x, y);
  LocalToClientRect(view, GetParent(), r);
  DrawFeedbackOutline(view, {}, &r);
}

// The first repaint covers the old place and the second the new one, so both must stay on their
// side of OffsetRect. A refused move returns before anything is repainted or marked modified.
void CBasicObj::MoveBy(CEditView* view, int dx, int dy) {
  if (IsMoveRefused(view)) return;
  RepaintSelfOrParent(view);
  OffsetRect(dx, dy);
  RepaintSelfOrParent(view);
  RelayoutBodyTextAround(view);
  if (CTextObj* frame = AsTextFrame(this)) {
    BodyText().Relayout(*frame, view);  // a frame lays its own text out at its new place
    if (view != nullptr) view->InvalidateObj(this, false);
  }
  MarkModified(view);
}

void CBasicObj::OffsetRect(int dx, int dy) { m_rect.OffsetRect(dx, dy); }

// For a selected object the answer is the number of the handle under the point, the lowest when
// several overlap, and 0 elsewhere, even inside the object. For an unselected object it is 1
// inside the bounding rectangle and 0 outside.
int CBasicObj::HitTest(CEditView* view, int x, int y, bool selected) {
  if (selected) {
    for (int n = 1; n <= GetHandleCount(); ++n) {
      const CRect r = GetHandleRect(view, n);
      if (!r.IsRectEmpty() && r.PtInRect(CPoint(x, y))) return n;
    }
    return 0;
  }
  const CRect r = GetBoundRect();
  // Left and top edges belong to the object, right and bottom do not: with edges 10 and 20, a
  // point at 10 or 19 hits and one at 20 misses.
  return (r.left <= x && x < r.right && r.top <= y && y < r.bottom) ? 1 : 0;
}

bool CBasicObj::IntersectsRect(CEditView* /*view*/, const CRect* rect) {
  if (rect == nullptr) return false;
  CRect bound = GetBoundRect();
  // Both rectangles are put in order first, because an intersection is only meaningful for ordered
  // edges and a selection rectangle may be drawn in any direction.
  bound.NormalizeRect();
  CRect other = *rect;
  other.NormalizeRect();
  CRect both;
  return both.IntersectRect(bound, other);
}

// Commits a handle drag. Unlike MoveBy it is refused by any protection type, and by the lock state
// kLocked alone.
void CBasicObj::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() == kLocked || ProtectionType(view) != 0) return;
  // After turning, control runs on through the resize steps below. RectWithHandleAt leaves the
  // rectangle unchanged for handle 10, so those steps only repaint, lay out the text around the
  // object and mark the document modified.
  if (n == 10) {
    RepaintSelfOrParent(view);
    const CPoint centre((m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2);
    SetAngle(10 * GetLineAngle(centre, CPoint(x, y)));
    RepaintSelfOrParent(view);
  }
  const CRect r = RectWithHandleAt(m_rect, n, x, y);
  RepaintSelfOrParent(view);
  SetRectRaw(r.left, r.top, r.right, r.bottom);
  RepaintSelfOrParent(view);
  RelayoutBodyTextAround(view);
  MarkModified(view);
}

// ---- copying ----

CBasicObj* CBasicObj::Clone() const {
  // The caller owns the result, which has no parent and no children. The smart pointer holds it
  // until CopyFrom is done, so an exception there does not leak it.
  auto copy = std::make_unique<CBasicObj>(m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

// Copies the rectangle, the lock and print flags and the wrapping. Parent, children,
// sub-selection, the active flag and the owner page stay those of the target.
void CBasicObj::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  m_rect = source->m_rect;
  SetFlag(&Flags::lock, source->GetFlags().lock);
  SetFlag(&Flags::noPrint, source->GetFlags().noPrint);
  // When only the target has extras, the copy still goes on, so that the source's default
  // placement replaces the target's own values.
  if (source->m_extras == nullptr && m_extras == nullptr) return;  // both keep the default placement
  const Placement& from = source->GetPlacement();
  Placement& to = MutablePlacement();
  // The fields are copied one by one to leave ownerPage alone; assigning the whole placement would
  // tie the target to the source's page.
  to.wrapType = from.wrapType;
  to.wrapMargins = from.wrapMargins;
  to.aboveText = from.aboveText;
}

void CBasicObj::CopyContentFrom(const CBasicObj*) {}

// Opposite handles stretch along the same line and share a cursor, such as 1 with 5 and 2 with 6.
// Numbers not listed get the cursor of handle 1, as RectWithHandleAt treats them like handle 1.
int CBasicObj::GetHandleCursor(int n) const {
  switch (n) {
    case 1: case 5: return kCursorSizeNWSE;
    case 2: case 6: return kCursorSizeWE;
    case 3: case 7: return kCursorSizeNESW;
    case 4: case 8: return kCursorSizeNS;
    case 10: return kCursorRotate;
    case 11: case kBorderBandHit: return kCursorBorder;
    default: return kCursorSizeNWSE;
  }
}

// ---- painting and repainting ----

bool CBasicObj::IsVisibleInDC(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return false;
  CRect r = GetBoundRect();
  view->MMToPixelRect(r);
  // A horizontal or vertical line can come out with no width or height in pixels. It is widened to
  // one pixel so that it does not count as an empty rectangle.
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
  r.NormalizeRect();
  // Handles reach three pixels beyond the object's edge, so an object just outside the clip area
  // may still have handles to draw.
  r.InflateRect(4, 4);
  return dc->RectVisible(r);
}

// Puts the edges in order, which a drag through SetRectRaw may have left inverted. The arguments
// are not used here.
void CBasicObj::OnRectChanged(CEditView*, int, int, int, int) { m_rect.NormalizeRect(); }

void CBasicObj::OnDragged(CEditView*, int, int) {}

// The rectangle is in this object's own coordinates, the ones its children's rectangles use.
// DeselectChild passes a child's rectangle unchanged for that reason.
void CBasicObj::RepaintRect(CEditView* view, int left, int top, int right, int bottom) {
  if (view == nullptr) return;
  CRect r(left, top, right, bottom);
  r.NormalizeRect();
  LocalToClientRect(view, this, r);
  // An object can be selected in the view or in its parent's sub-selection; either way its handles
  // may show.
  const bool selected = view->IsSelected(this) || (GetParent() != nullptr && GetParent()->IsChildSelected(this));
  // Handles stick out beyond the rectangle, so without the margin their outer parts would stay on
  // screen.
  if (view->m_initialised && selected) {
    const int margin = HandleMargin(view);
    r.InflateRect(margin, margin);
  }
  view->InvalidateWindowRect(r, false);
}

// Repaints the whole object from its bounding rectangle. With withMarks the handle margin is added
// even when the object is not selected.
void CBasicObj::Invalidate(CEditView* view, bool withMarks) {
  if (view == nullptr) return;
  CRect r = GetBoundRect();
  r.NormalizeRect();
  PlacedToClientRect(view, this, r);
  const bool selected = view->IsSelected(this) || (GetParent() != nullptr && GetParent()->IsChildSelected(this));
  if (withMarks || (view->m_initialised && selected)) {
    const int margin = HandleMargin(view);
    r.InflateRect(margin, margin);
  }
  // Set before the window is asked to repaint; RepaintRect asks for its part without setting it.
  view->m_repaintPending = true;
  view->InvalidateWindowRect(r, false);
}

// ---- activation ----

bool CBasicObj::IsActive() const { return GetFlags().active != 0; }
void CBasicObj::SetActive(CEditView*, bool active) { SetFlag(&Flags::active, active ? 1 : 0); }
void CBasicObj::Activate(CEditView* view) { SetActive(view, true); }
void CBasicObj::Deactivate(CEditView* view) { SetActive(view, false); }

// Ends the active state, then refreshes the object's marks. SelectChild calls it for each entry
// while the entry is still listed in the sub-selection.
void CBasicObj::UpdateSelection(CEditView* view) {
  Deactivate(view);
  if (view == nullptr) return;
  // These cases need a full repaint. DrawTracker draws nothing for a locked button, and the disc
  // of a rotatable object cannot be removed by drawing it again. In the remaining case refreshing
  // the handles is enough.
  if ((IsButton() && GetLock() != 0) || IsKindOfNamed(GetParent(), "CSentence") || !view->IsSelected(this) ||
      CanRotate()) {
    view->InvalidateObj(this, false);
  } else {
    DrawTracker(view, nullptr, 1, false);
  }
}

void CBasicObj::UpdateCaret(CEditView*) {}

// The bounding rectangle in window pixels; without a view it comes back unconverted, in the
// parent's coordinates.
CRect CBasicObj::GetClientRect(CEditView* view) {
  CRect r = GetBoundRect();
  if (view != nullptr) LocalToClientRect(view, GetParent(), r);
  return r;
}

// Fills the text's marks with left, top, width and height in that order. A tenth of the stored
// value is shown, so a left edge of 255 reads 25.5.
std::string CBasicObj::GetPosSizeText() const {
  return FormatOneDecimal(LoadEditorString(IDS_POS_SIZE),
                          {m_rect.left * 0.1, m_rect.top * 0.1, (m_rect.right - m_rect.left) * 0.1,
                           (m_rect.bottom - m_rect.top) * 0.1});
}

bool CBasicObj::OnSetCursor(CEditView*, int, int, int) { return false; }
void CBasicObj::SetAuxText(const std::string&) {}
std::string CBasicObj::GetAuxText() const { return {}; }
int CBasicObj::CountText(CEditView*, const std::string&, int) { return 0; }
void CBasicObj::SetAngle(int) {}
int CBasicObj::GetAngle() const { return 0; }
bool CBasicObj::CanRotate() const { return false; }
void CBasicObj::FloatAboveText() { MutablePlacement().aboveText = 1; }
void CBasicObj::FloatBelowText() { MutablePlacement().aboveText = 0; }
bool CBasicObj::IsAboveText() const { return GetPlacement().aboveText != 0; }

void CBasicObj::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  // Handles appear only on the editing screen, so a preview or printout of a selected object stays
  // free of them.
  if (view->m_initialised && view->m_printPreview == 0 && !dc->IsPrinting() && view->IsSelected(this)) {
    DrawTracker(view, dc, 1, false);
  }
}

bool CBasicObj::HasTextSel() const { return false; }
void CBasicObj::DrawTextSel(CEditView*, bool) {}

// The rectangle is relative to this object. Inverting the same area twice restores it, so a
// selection can be removed by calling this again with the same rectangle on the same surface.
void CBasicObj::InvertRect(CEditView* view, int left, int top, int right, int bottom, CDC* dc) {
  if (view == nullptr) return;
  CRect r(left, top, right, bottom);
  // Starts with the object itself and goes outwards, since each position is relative to the next
  // parent.
  for (const CBasicObj* o = this; o != nullptr; o = o->GetParent()) r.OffsetRect(o->GetLeft(), o->GetTop());
  view->MMToPixelRect(r);
  // An object without a parent is passed on with a null page.
  CTablePage* page = GetParent() != nullptr ? GetOwnerPage() : nullptr;
  view->PageToViewRect(r, page);
  view->OffsetRectByOrigin(r);
  r.NormalizeRect();
  CRect visible;
  // Only tests whether any part is in view; the inversion below still uses the full rectangle.
  if (!visible.IntersectRect(r, view->GetClientRectPixels())) return;
  // Without a device context the window's paint pass draws it (it inverts every selection again).
  if (dc == nullptr) dc = view->PaintContext();
  if (dc != nullptr) {
    dc->PatBlt(r.left, r.top, r.Width(), r.Height(), platform::DSTINVERT);
  } else {
    view->InvalidateWindowRect(r, false);
  }
}

void CBasicObj::Reserved63(int) {}
std::string CBasicObj::GetText() const { return {}; }
void CBasicObj::SetParent(CBasicObj* parent) { m_parent = parent; }
CBasicObj* CBasicObj::GetParent() const { return m_parent; }

// ---- tables, cells, charts and buttons: defaults ----

void CBasicObj::InsertRowsAfter(CEditView*, CBasicObj*, bool, int) {}
bool CBasicObj::RefreshData(CEditView*, CBasicObj*) { return false; }
double CBasicObj::GetNumberValue() const { return 0.0; }
void CBasicObj::SetNumberValue(double) {}
void CBasicObj::RecalcFormulas(CEditView*, CBasicObj*) {}
bool CBasicObj::IsButton() const { return false; }
void CBasicObj::SetText(CEditView*, const std::string&) {}
std::string CBasicObj::GetCommand() const { return {}; }
void CBasicObj::Reserved75(int, int) {}
void CBasicObj::Reserved76(int, int) {}
int CBasicObj::Reserved77() { return -1; }

// ---- character and paragraph attributes: defaults ----

int CBasicObj::GetLineHeight() const { return 0; }
int CBasicObj::GetWeight() const { return 400; }
void CBasicObj::SetWeight(CEditView*, int) {}
int CBasicObj::GetCharMargin() const { return 0; }
void CBasicObj::SetCharMargin(CEditView*, int) {}
void CBasicObj::SetAspectX(CEditView*, int) {}
int CBasicObj::GetAspectX() const { return 100; }
// The name is converted once and kept; each call returns a copy of it. It is the default font of
// the character attributes, as the values for weight, width and size code here are their defaults
// too.
std::string CBasicObj::GetFontName() const {
  static const std::string kSong = Ansi("宋体");
  return kSong;
}
void CBasicObj::SetFontName(CEditView*, const std::string&) {}
void CBasicObj::SetSenMacro(CEditView*, const std::string&) {}
std::string CBasicObj::GetSenMacro() const { return {}; }
std::string CBasicObj::GetRowText(int) const { return {}; }
void CBasicObj::CopyAllText(CEditView*) {}
bool CBasicObj::GetItalic() const { return false; }
void CBasicObj::SetItalic(CEditView*, bool) {}
COLORREF CBasicObj::GetFontColor() const { return 0; }
void CBasicObj::SetFontColor(CEditView*, COLORREF) {}
void CBasicObj::Reserved95(int, int) {}
// Worked out from the size code at each call, so height and size cannot disagree.
int CBasicObj::GetFontHeight() const { return FontSizeToHeight(GetFontSize()); }
int CBasicObj::GetUnderLine() const { return -1; }
void CBasicObj::SetUnderLine(CEditView*, int) {}
void CBasicObj::SetDeleteLine(CEditView*, int) {}
int CBasicObj::GetDeleteLine() const { return 0; }
void CBasicObj::SetSenType(CEditView*, int) {}
int CBasicObj::GetSenType() const { return 0; }
int CBasicObj::SetAttribByCode(CEditView*, int, const AttribValue&) { return 0; }
int CBasicObj::GetVerAlignment() const { return -1; }
void CBasicObj::SetVerAlignment(CEditView*, int) {}
int CBasicObj::GetAlignment() const { return -1; }
void CBasicObj::SetAlignment(CEditView*, int) {}
int CBasicObj::GetLineSpace() const { return 0; }
void CBasicObj::SetLineSpace(CEditView*, int) {}
int CBasicObj::GetFirstLineIndent() const { return 0; }
void CBasicObj::SetFirstLineIndent(CEditView*, int) {}
void CBasicObj::SetTextMargin(CEditView*, int, int, int, int) {}
CRect CBasicObj::GetTextMargin() const { return CRect(); }
void CBasicObj::SetTextEffect(CEditView*, int) {}
int CBasicObj::GetTextEffect() const { return 0; }
void CBasicObj::SetSenGroundColor(CEditView*, COLORREF) {}
COLORREF CBasicObj::GetSenGroundColor() const { return 0xFFFFFF; }
void CBasicObj::SetFontSize(CEditView*, int) {}
int CBasicObj::GetFontSize() const { return -9; }

// ---- fill and line: defaults ----

void CBasicObj::SetFillColor(CEditView*, COLORREF) {}
bool CBasicObj::CanFill() const { return false; }
COLORREF CBasicObj::GetFillColor() const { return 0; }
// The picture passes to the object with the call. There is no place to keep it here, so it is
// deleted at once, and the caller must not use it afterwards.
void CBasicObj::SetFillPicture(CEditView*, CBasicObj* picture) { delete picture; }
CBasicObj* CBasicObj::GetFillPicture() const { return nullptr; }
void CBasicObj::SetFillPattern(CEditView*, int) {}
int CBasicObj::GetFillPattern() const { return 99; }
void CBasicObj::SetPatternColor(CEditView*, COLORREF) {}
COLORREF CBasicObj::GetPatternColor() const { return 0xFFFFFF; }
void CBasicObj::SetNoFill(CEditView*, bool) {}
bool CBasicObj::IsNoFill() const { return true; }
void CBasicObj::SetLineStyle(CEditView*, int, int) {}
int CBasicObj::GetLineStyle(int) const { return 5; }
void CBasicObj::SetLineColor(CEditView*, COLORREF, int) {}
COLORREF CBasicObj::GetLineColor(int) const { return 0; }
void CBasicObj::SetLineWidth(CEditView*, int, int) {}
int CBasicObj::GetLineWidth(int) const { return 1; }

// ---- lock and printing ----

void CBasicObj::SetLock(int state) {
  // kClearLock is a command and not a state: it unlocks from any state, kLockedForGood included,
  // and is stored as kUnlocked. Any other value is taken only while the object is not locked for
  // good.
  if (state == kClearLock) {
    SetFlag(&Flags::lock, kUnlocked);
  } else if (GetFlags().lock != kLockedForGood) {
    SetFlag(&Flags::lock, state);
  }
}
int CBasicObj::GetLock() const { return GetFlags().lock; }
void CBasicObj::SetNoPrint(bool noPrint) { SetFlag(&Flags::noPrint, noPrint ? 1 : 0); }
bool CBasicObj::IsNoPrint() const { return GetFlags().noPrint != 0; }

// ---- mouse, keyboard, clipboard and selection commands: defaults ----

void CBasicObj::OnLButtonDown(CEditView*, unsigned, int, int) {}
void CBasicObj::OnRButtonDown(CEditView*, unsigned, int, int) {}
void CBasicObj::OnLButtonUp(CEditView*, unsigned, int, int) {}
void CBasicObj::OnMouseMove(CEditView*, unsigned, int, int) {}
void CBasicObj::OnLButtonDblClk(CEditView*, unsigned, int, int) {}
void CBasicObj::InsertText(CEditView*, const std::string&, int, int) {}
void CBasicObj::OnKeyDown(CEditView*, int, int, int) {}
void CBasicObj::CutText(CEditView*) {}
void CBasicObj::PasteText(CEditView*, int) {}
void CBasicObj::CopyText(CEditView*) {}
void CBasicObj::ExtendSelLeft(CEditView*) {}
void CBasicObj::ExtendSelRight(CEditView*) {}
void CBasicObj::ExtendSelUp(CEditView*) {}
void CBasicObj::ExtendSelDown(CEditView*) {}
void CBasicObj::ExtendSelToTextStart(CEditView*) {}
void CBasicObj::ExtendSelToTextEnd(CEditView*) {}
void CBasicObj::ExtendSelToLineStart(CEditView*) {}
void CBasicObj::ExtendSelToLineEnd(CEditView*) {}
void CBasicObj::MoveToPrevCell(CEditView*) {}
void CBasicObj::MoveToRowStart(CEditView*) {}
void CBasicObj::MoveToRowEnd(CEditView*) {}
void CBasicObj::MoveToColumnEnd(CEditView*) {}
void CBasicObj::MoveToColumnStart(CEditView*) {}
void CBasicObj::SelectAllText(CEditView*) {}
void CBasicObj::MoveCaretToTextStart(CEditView*) {}
void CBasicObj::MoveCaretToTextEnd(CEditView*) {}
void CBasicObj::AppendContextMenu(CEditView*, QMenu*) {}
void CBasicObj::ShowFieldMenu(CEditView*, int) {}

// ---- named fields and data: defaults ----

void CBasicObj::SetFieldValue(CEditView*, const std::string&, const std::string&) {}
void CBasicObj::SetObjProperty(const std::string&, const std::string&, const std::string&) {}
void CBasicObj::FillReportData(CEditView*) {}
void CBasicObj::ExportFieldValues(CXmlDoc*) {}
void CBasicObj::UpdateDBValue(CEditView*) {}
std::string CBasicObj::GetObjName() const { return {}; }
void CBasicObj::SetObjName(const std::string&) {}
void CBasicObj::LoadRecordValue(CEditView*) {}
CBasicObj* CBasicObj::FindObjByName(const std::string&) { return nullptr; }
void CBasicObj::CollectObjsByName(const std::string&, CObArray&) {}
void CBasicObj::RunMacroAtCaret(CEditView*) {}
void CBasicObj::SaveFieldToProfile(const std::string&) {}
std::string CBasicObj::GetFieldValue(const std::string&) { return {}; }
void CBasicObj::LoadFieldFromProfile(CEditView*) {}
void CBasicObj::ChangeFontSize(CEditView*, bool) {}
void CBasicObj::SelectCell(CEditView*, CBasicObj*) {}
bool CBasicObj::IsCell() const { return false; }

// ---- children ----

bool CBasicObj::AddChild(CBasicObj* child, int) {
  // On success the parent owns the child and its destructor deletes it. The second argument is not
  // used here.
  if (child == nullptr) return false;
  // A child that is already listed counts as added and keeps its position; a second entry would
  // make the destructor delete it twice.
  if (IndexOfChild(child) >= 0) return true;
  ChildList().push_back(child);
  child->SetParent(this);
  // Child positions count from the parent's corner. A child that starts beyond the parent's height
  // or width is brought back to 0 in that direction: with a height of 100, a top of 120 becomes 0
  // while a top of 100 stays.
  if (m_rect.bottom - m_rect.top < child->m_rect.top) child->OffsetRect(0, -child->m_rect.top);
  if (m_rect.right - m_rect.left < child->m_rect.left) child->OffsetRect(-child->m_rect.left, 0);
  return true;
}

CBasicObj* CBasicObj::GetRowAtPoint(CEditView*, CPoint) { return nullptr; }

// An index outside the list gives null, so callers may step past the end and test the result.
CBasicObj* CBasicObj::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return Children()[static_cast<size_t>(index)];
}

// Returns the former index, or -1 when the object is no child. Without deleteIt the child leaves
// the parent's ownership and someone else has to delete it.
int CBasicObj::RemoveChild(CEditView* view, CBasicObj* child, bool deleteIt) {
  const int index = IndexOfChild(child);
  if (index < 0) return -1;
  if (view != nullptr) view->InvalidateObj(this, false);
  ChildList().erase(ChildList().begin() + index);
  // The entry also leaves the sub-selection, and before the delete, so no pointer to a deleted
  // child remains there.
  std::erase(SubSelectionList(), child);
  if (deleteIt) delete child;
  return index;
}

// With deleteThem false the lists are emptied but the objects live on, and the caller must already
// hold them.
void CBasicObj::RemoveAllChildren(CEditView*, bool deleteThem) {
  if (deleteThem) {
    // While this loop runs, the list still contains the children already deleted; it is cleared
    // only afterwards.
    for (auto it = Children().rbegin(); it != Children().rend(); ++it) delete *it;
  }
  ClearChildList();
  ClearSubSelectionList();
}

// ---- XML and HTML ----

void CBasicObj::WriteXml(std::string& out, int indent) {
  std::string attributes;
  // The attribute names, spelled as they are, belong to the file format and must match the ones
  // ReadXml asks for.
  auto add = [&attributes](const char* name, int value) {
    attributes += std::string(" ") + name + "=\"" + IntToString(value) + "\"";
  };
  // A cell writes no position, size or wrapping of its own, only the two flags below.
  if (!IsCell()) {
    add("Left", m_rect.left);
    add("Top", m_rect.top);
    add("Width", m_rect.right - m_rect.left);
    add("Height", m_rect.bottom - m_rect.top);
    // Values equal to these defaults are left out: above text 1, wrap type 0, side margins 25, top
    // and bottom margins 0. ReadXml leaves a field alone when its attribute is missing, so these
    // numbers must agree with those of a new object.
    if (GetPlacement().aboveText != 1) add("AboveText", GetPlacement().aboveText);
    if (GetPlacement().wrapType != 0) add("RoundType", GetPlacement().wrapType);
    if (GetPlacement().wrapMargins.left != 25) add("LeftRoungMargin", GetPlacement().wrapMargins.left);
    if (GetPlacement().wrapMargins.top != 0) add("TopRoungMargin", GetPlacement().wrapMargins.top);
    if (GetPlacement().wrapMargins.right != 25) add("RightRoungMargin", GetPlacement().wrapMargins.right);
    if (GetPlacement().wrapMargins.bottom != 0) add("BottomRoungMargin", GetPlacement().wrapMargins.bottom);
  }
  if (GetFlags().lock != 0) add("Lock", GetFlags().lock);
  if (GetFlags().noPrint != 0) add("NoPrinte", GetFlags().noPrint);
  // Reached only by a cell with neither flag set, since other objects write their position in any
  // case; such a cell gets no element.
  if (attributes.empty()) return;
  out += MakeTabs(indent) + "<BasicObj" + attributes + ">\r\n";
  out += MakeTabs(indent) + "</BasicObj>\r\n";
}

std::string CBasicObj::GetHtml(int, int, int) { return {}; }
void CBasicObj::CollectCellVars(CStringArray*) {}
std::string CBasicObj::GetXmlText() const { return {}; }

// Appends the direct children without going into their own children, and keeps what the list
// already holds.
void CBasicObj::CollectOwnedObjects(std::vector<CBasicObj*>& out, bool) const {
  out.insert(out.end(), Children().begin(), Children().end());
}

// ---- sub-selection ----

CBasicObj* CBasicObj::GetFirstSelChild() const { return SubSelection().empty() ? nullptr : SubSelection().front(); }

bool CBasicObj::IsChildSelected(const CBasicObj* child) const {
  return std::find(SubSelection().begin(), SubSelection().end(), child) != SubSelection().end();
}

// With add false and a null child this just clears the sub-selection, which the functions below
// use to start afresh.
void CBasicObj::SelectChild(CEditView* view, CBasicObj* child, bool add) {
  if (!add) {
    // Works on a copy, because refreshing an entry could change the list that is being walked.
    const std::vector<CBasicObj*> listed = SubSelection();
    for (CBasicObj* entry : listed) entry->UpdateSelection(view);
    ClearSubSelectionList();
  }
  if (child != nullptr && !IsChildSelected(child)) {
    // Listed before its handles are drawn. Outside a paint pass DrawTracker only asks for a
    // repaint, and that later pass must find the child selected.
    SubSelectionList().push_back(child);
    child->DrawTracker(view, nullptr, 1, true);
  }
}

void CBasicObj::DeselectChild(CEditView* view, CBasicObj* child) {
  if (!IsChildSelected(child)) return;
  // The child's rectangle is already in this object's coordinates, as RepaintRect expects.
  const CRect r = child->m_rect;
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  std::erase(SubSelectionList(), child);
}

// The rectangle is in this object's coordinates. With add true, children selected before stay
// selected, and those hit again are not listed twice.
void CBasicObj::SelectChildrenInRect(CEditView* view, int left, int top, int right, int bottom, bool add) {
  if (!add) SelectChild(view, nullptr, false);
  const CRect rect(left, top, right, bottom);
  const std::vector<CBasicObj*> children = Children();
  for (CBasicObj* child : children) {
    if (child->IntersectsRect(view, &rect)) SelectChild(view, child, true);
  }
}

// Clones the selected children into the same parent and moves the selection to the copies. The
// document is marked modified only when at least one copy is made.
void CBasicObj::DuplicateSelChildren(CEditView* view) {
  std::vector<CBasicObj*> copies;
  const std::vector<CBasicObj*> listed = SubSelection();
  for (CBasicObj* child : listed) {
    CBasicObj* copy = child->Clone();
    if (copy == nullptr) continue;
    AddChild(copy);
    // Clone carries the lock over; clearing it leaves the copy free to be moved even when its
    // source is locked for good.
    copy->SetLock(kClearLock);
    copy->SetParent(this);
    MarkModified(view);
    copies.push_back(copy);
  }
  // Selection changes only after all copies exist, so that the loop above deals with the original
  // children alone.
  SelectChild(view, nullptr, false);
  for (CBasicObj* copy : copies) SelectChild(view, copy, true);
}

void CBasicObj::RemoveSelChildren(CEditView* view) {
  // Type 1 keeps everything, selection included. Type 2 keeps the locked children and removes the
  // others. With any other type locked children go as well.
  const int protection = ProtectionType(view);
  if (protection == 1) return;
  // RemoveChild takes entries out of the sub-selection, so the loop needs its own copy.
  const std::vector<CBasicObj*> listed = SubSelection();
  for (CBasicObj* child : listed) {
    if (child->GetLock() != 0 && protection == 2) continue;
    // The child is taken out of the list but not deleted.
    RemoveChild(view, child, false);
  }
  // Also drops the locked children that stayed, so nothing is selected afterwards.
  ClearSubSelectionList();
}

// Adds at the end, then moves into place: d added at 1 to a, b, c gives a, b, c, d and then a, d,
// b, c. A child already listed is moved to the index.
bool CBasicObj::AddChildAt(CBasicObj* child, int index) {
  if (!AddChild(child)) return false;
  std::vector<CBasicObj*>& children = ChildList();
  const auto it = std::find(children.begin(), children.end(), child);
  // A negative index or one past the end leaves the child where it is. The size counts the child
  // itself, so after the erase the index is still a valid place to insert.
  if (index < 0 || it == children.end() || index >= static_cast<int>(children.size())) return true;
  children.erase(it);
  children.insert(children.begin() + index, child);
  return true;
}

int CBasicObj::IndexOfChild(const CBasicObj* child) const {
  const auto it = std::find(Children().begin(), Children().end(), child);
  return it == Children().end() ? -1 : static_cast<int>(it - Children().begin());
}

// Looks the index up in the work form the view shows now, so the answer depends on the view;
// GetOwnerPage follows the object's own parents and needs none.
CTablePage* CBasicObj::GetPage(CEditView* view) const {
  if (view == nullptr || view->GetCurWorkForm() == nullptr) return nullptr;
  return view->GetCurWorkForm()->GetPage(m_pageIndex);
}

void CBasicObj::SetPage(CEditView* view, CTablePage* page) {
  if (page == nullptr || view == nullptr || view->GetCurWorkForm() == nullptr) return;
  SetPageIndex(view->GetCurWorkForm()->GetPageIndex(page));
}

// The area that wrapped text keeps clear of: side margins of 25 turn edges 100 and 200 into 75 and
// 225.
CRect CBasicObj::GetOuterRect() const {
  const CRect r = GetBoundRect();
  return CRect(r.left - GetPlacement().wrapMargins.left, r.top - GetPlacement().wrapMargins.top, r.right + GetPlacement().wrapMargins.right,
               r.bottom + GetPlacement().wrapMargins.bottom);
}

// Only the outermost object's page pointer counts, so a nested object finds its page without
// having one set itself.
CTablePage* CBasicObj::GetOwnerPage() const {
  const CBasicObj* outermost = this;
  while (outermost->GetParent() != nullptr) outermost = outermost->GetParent();
  return outermost->GetPlacement().ownerPage;
}

}  // namespace pellon

namespace pellon {

void CBasicObj::ShowPropertySheet(CEditView* view) { PropertySheets().ShowOtherAttributesSheet(view, *this); }

}  // namespace pellon

namespace pellon {

// Reads back what WriteXml wrote. LeaveElement must follow every successful EnterElement, or the
// reader would stay inside this element; a failed entry returns with nothing changed.
void CBasicObj::ReadXml(CEditView*, CXmlDoc* xml) {
  if (xml == nullptr || !xml->EnterElement()) return;
  // A missing or empty attribute leaves the field as it is, which is how values omitted by
  // WriteXml keep their defaults.
  auto read = [xml](const char* name, auto apply) {
    const std::string text = xml->GetAttrib(name);
    if (!text.empty()) apply(StringToInt(text));
  };
  // Both terms of each sum below are limited before they are added, so that extreme numbers in a
  // file do not overflow an edge.
  auto held = [](int v) { return std::clamp(v, -kMaxXmlCoordinate, kMaxXmlCoordinate); };
  // Left and Top move the object and keep its size, so they must come before Width and Height. An
  // object from 0 to 100 with Left 30 and Width 50 goes to 30 to 130 and then to 30 to 80.
  read("Left", [this, held](int v) {
    const int width = held(GetRect().Width());
    m_rect.left = held(v);
    m_rect.right = m_rect.left + width;
  });
  read("Top", [this, held](int v) {
    const int height = held(GetRect().Height());
    m_rect.top = held(v);
    m_rect.bottom = m_rect.top + height;
  });
  // Goes through SetRect, so a negative width still gives ordered edges: left 30 with width -10
  // becomes 20 to 30.
  read("Width", [this, held](int v) { SetRight(GetLeft() + held(v)); });
  read("Height", [this, held](int v) { SetBottom(GetTop() + held(v)); });
  read("AboveText", [this](int v) { MutablePlacement().aboveText = v; });
  read("RoundType", [this](int v) { MutablePlacement().wrapType = static_cast<std::int16_t>(v); });
  read("LeftRoungMargin", [this](int v) { MutablePlacement().wrapMargins.left = v; });
  read("TopRoungMargin", [this](int v) { MutablePlacement().wrapMargins.top = v; });
  read("RightRoungMargin", [this](int v) { MutablePlacement().wrapMargins.right = v; });
  read("BottomRoungMargin", [this](int v) { MutablePlacement().wrapMargins.bottom = v; });
  // Bypasses SetLock, so the state in the file is taken over as it is, even onto an object locked
  // for good.
  read("Lock", [this](int v) { SetFlag(&Flags::lock, v); });
  read("NoPrinte", [this](int v) { SetFlag(&Flags::noPrint, v); });
  xml->LeaveElement();
}

}  // namespace pellon
