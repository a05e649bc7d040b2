/*
 * Draws, hit-tests, edits and archives one shape whose look is picked by m_kind, within the
 * inherited m_rect. m_corner has two readings, the full size of the corner ellipse for a rounded
 * rectangle and the inset of the arms for a cross, and handle position, dragging, resizing and
 * drawing must agree on them. Drags of the corner handle change m_corner; the other handles are
 * left to CFilledObj. Draw works out the outline from these fields on each call.
 */
#include "editor/drawing/DrawRect.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/model/ShapeWrap.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/TablePage.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

// The schema number matches the 2002 that Serialize assumes when storing; a new archived field
// needs both raised and a further schema check on loading.
PLATFORM_IMPLEMENT_SERIAL(CDrawRect, CFilledObj, 2002)

CDrawRect::CDrawRect() = default;
CDrawRect::CDrawRect(CPellonData* document, const CRect& rect) : CFilledObj(document, rect, nullptr) {}
CDrawRect::~CDrawRect() = default;

void CDrawRect::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::uint16_t>(m_kind) << static_cast<std::int32_t>(m_corner.x)
       << static_cast<std::int32_t>(m_corner.y);
  } else {
    std::uint16_t kind = 0;
    std::int32_t cx = 0, cy = 0;
    ar >> kind >> cx >> cy;
    m_kind = kind;
    m_corner = CPoint(cx, cy);
  }
  m_line.Serialize(ar);
  // Storing writes the newest form; loading reads just what the object's own schema holds. At
  // schema 2001 the wrap data is read and m_name keeps its value, since reading on would take
  // bytes belonging to whatever follows.
  const std::uint32_t schema = ar.IsStoring() ? 2002 : ar.GetObjectSchema();
  if (schema == platform::Archive::kNoSchema) return;
  if (schema >= 2001) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002) {
    if (ar.IsStoring()) {
      ar << m_name;
    } else {
      ar >> m_name;
    }
  }
}

CBasicObj* CDrawRect::Clone() const {
  // The unique_ptr holds the copy while CopyFrom runs, so an exception there does not leak it; the
  // caller owns the released pointer.
  auto copy = std::make_unique<CDrawRect>(nullptr, m_rect);
  copy->CopyFrom(this);
  return copy.release();
}

void CDrawRect::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  if (const auto* shape = dynamic_cast<const CDrawRect*>(source)) {
    m_kind = shape->m_kind;
    m_corner = shape->m_corner;
    m_line = shape->m_line;
  }
}

// ---- handles ----

CPoint CDrawRect::GetHandle(CEditView* view, int n, bool* exists) const {
  // On a line, handle 8 stands for handle 5, the (right, bottom) end. The other handle methods
  // apply the same mapping and must stay alike.
  if (m_kind == kDiagonal && n == 8) n = 5;
  if (n == kCornerHandle && (m_kind == kRoundRect || m_kind == kCross)) {
    if (exists != nullptr) *exists = true;
    CRect r = m_rect;
    r.NormalizeRect();
    // m_corner is a full ellipse size, so the handle sits half of it in: with right 1000 and
    // corner 50 it is at 975, where a cross gives 950.
    if (m_kind == kRoundRect) return CPoint(r.right - m_corner.x / 2, r.bottom - m_corner.y / 2);
    return CPoint(r.right - m_corner.x, r.bottom - m_corner.y);
  }
  return CFilledObj::GetHandle(view, n, exists);
}

int CDrawRect::GetHandleCursor(int n) const {
  if (m_kind == kDiagonal && n == 8) n = 5;
  if (n == kCornerHandle && (m_kind == kRoundRect || m_kind == kCross)) return kCursorSizeAll;
  return CFilledObj::GetHandleCursor(n);
}

void CDrawRect::DragCornerHandle(int x, int y) {
  CRect r = m_rect;
  r.NormalizeRect();
  // Holds the handle between the centre and one unit inside the edge: for 0 to 100, x stays in 50
  // to 99, so a cross gets 50 to 1 and a rounded rectangle 100 to 2. On an empty rectangle the
  // inner max keeps the upper limit from falling below the lower one, which std::clamp does not
  // allow.
  x = std::clamp(x, r.left + (r.right - r.left) / 2, std::max(r.right - 1, r.left + (r.right - r.left) / 2));
  y = std::clamp(y, r.top + (r.bottom - r.top) / 2, std::max(r.bottom - 1, r.top + (r.bottom - r.top) / 2));
  if (m_kind == kRoundRect) {
    m_corner = CPoint(2 * (r.right - x), 2 * (r.bottom - y));
  } else {
    m_corner = CPoint(r.right - x, r.bottom - y);
  }
}

void CDrawRect::DrawResizeFeedback(int n, int x, int y, CEditView* view) {
  if (m_kind == kDiagonal && n == 8) n = 5;
  if (n == kCornerHandle && (m_kind == kRoundRect || m_kind == kCross)) {
    DragCornerHandle(x, y);
    MarkModified(view);
    if (view != nullptr) view->InvalidateObj(this, false);
    return;
  }
  CFilledObj::DrawResizeFeedback(n, x, y, view);
}

void CDrawRect::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() != 0) return;
  if (m_kind == kDiagonal && n == 8) n = 5;
  if (n == kCornerHandle && (m_kind == kRoundRect || m_kind == kCross)) {
    DragCornerHandle(x, y);
    MarkModified(view);
    if (view != nullptr) view->InvalidateObj(this, false);
  } else {
    CFilledObj::MoveHandleTo(n, x, y, view);
    // Dragging handle 1 or 5 makes a cross or star square by its longer side, with left and top
    // kept: 300 wide and 200 high becomes 300 by 300.
    if ((m_kind == kCross || m_kind == kStar5 || m_kind == kStar4) && (n == 1 || n == 5)) {
      const int w = m_rect.right - m_rect.left;
      const int h = m_rect.bottom - m_rect.top;
      if (h < w) {
        m_rect.bottom = m_rect.top + w;
      } else {
        m_rect.right = m_rect.left + h;
      }
      if (view != nullptr) view->InvalidateObj(this, false);
    }
  }
  // A top-level shape with a wrap type affects what lies around it, so the whole page is
  // invalidated, not just the shape.
  if (GetParent() == nullptr && GetWrapType() != 0 && view != nullptr) {
    if (CTablePage* page = GetPage(view)) page->InvalidateAll(view);
  }
}

void CDrawRect::OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) {
  CFilledObj::OnRectChanged(view, oldLeft, oldTop, oldRight, oldBottom);
  if (m_kind != kCross) return;
  const int oldW = oldRight - oldLeft;
  const int oldH = oldBottom - oldTop;
  const int newW = m_rect.right - m_rect.left;
  const int newH = m_rect.bottom - m_rect.top;
  // A rectangle growing from a point has no old size to scale from, so the corner stays as it is.
  if (oldW == 0 || oldH == 0) return;
  // Scales by whole percentages: width 200 to 400 gives 200, and a corner of 50 becomes 400 - 300
  // = 100. A side that flips over or collapses gives zero or less and leaves the corner alone.
  const int pw = platform::MulDiv(newW, 100, oldW);
  const int ph = platform::MulDiv(newH, 100, oldH);
  if (pw <= 0 || ph <= 0) return;
  m_corner.x = newW - platform::MulDiv(oldW - m_corner.x, pw, 100);
  m_corner.y = newH - platform::MulDiv(oldH - m_corner.y, ph, 100);
}

// ---- hit testing ----

bool CDrawRect::IntersectsRect(CEditView* view, const CRect* rect) {
  if (!CFilledObj::IntersectsRect(view, rect)) return false;
  CRect shape = m_rect;
  shape.NormalizeRect();
  CRect other = *rect;
  other.NormalizeRect();
  QPainterPath region;
  switch (m_kind) {
    case kRoundRect:
      region.addRoundedRect(QRectF(shape.left, shape.top, shape.Width(), shape.Height()), m_corner.x / 2.0,
                            m_corner.y / 2.0);
      break;
    case kEllipse:
      region.addEllipse(QRectF(shape.left, shape.top, shape.Width(), shape.Height()));
      break;
    case kDiagonal: {
      // Uses m_rect and not the normalized copy, because the order of its edges tells which way
      // the line slopes.
      const int x1 = m_rect.left, y1 = m_rect.top, x2 = m_rect.right, y2 = m_rect.bottom;
      QPolygonF band;
      band << QPointF(x1 - 3, y1 - 3) << QPointF(x1 + 3, y1 + 3) << QPointF(x2 + 3, y2 + 3) << QPointF(x2 - 3, y2 - 3)
           << QPointF(x1 - 3, y1 - 3);
      region.addPolygon(band);
      region.setFillRule(Qt::OddEvenFill);
      break;
    }
    default:
      return true;
  }
  // An empty rectangle, as from a click, is widened to one unit each way so that it has an area to
  // test.
  const QRectF probe(other.left, other.top, std::max(other.Width(), 1), std::max(other.Height(), 1));
  return region.intersects(probe);
}

// ---- drawing ----

std::vector<CPoint> CDrawRect::StarPoints(const CRect& rect, int n) {
  CRect r = rect;
  r.InflateRect(1, 1);
  const int cx = (r.left + r.right) / 2;
  const int cy = (r.top + r.bottom) / 2;
  const int rx = (r.right - r.left) / 2;
  const int ry = (r.bottom - r.top) / 2;
  std::vector<CPoint> points(static_cast<size_t>(2 * n + 1));
  for (int c = 0; c < (n + 2) / 2; ++c) {
    // Starts a quarter turn back, at the top. Tips on one side are computed and the others
    // mirrored about cx, so rounding cannot make the star lopsided: with n = 5, c = 0, 1, 2 fills
    // the even slots 0, 2, 4 and 10, 8, 6.
    const double a = c * 6.28318530718 / n - 1.570796326795;
    CPoint p(cx + static_cast<int>(rx * std::cos(a)), cy + static_cast<int>(ry * std::sin(a)));
    points[2 * c] = p;
    points[2 * n - 2 * c] = CPoint(2 * cx - p.x, p.y);
  }
  // Fills the odd slots and needs the tips in place. A notch lies 47% of the way from the centre
  // to the midpoint between two tips: centre 500 and midpoint 600 give 547.
  for (int c = 0; c < (n + 1) / 2; ++c) {
    const CPoint a = points[2 * c];
    const CPoint b = points[2 * c + 2];
    int x = (a.x + b.x) / 2;
    int y = (a.y + b.y) / 2;
    x = cx + platform::MulDiv(47, x - cx, 100);
    y = cy + platform::MulDiv(47, y - cy, 100);
    points[2 * c + 1] = CPoint(x, y);
    points[2 * n - 2 * c - 1] = CPoint(2 * cx - x, y);
  }
  points[2 * n] = points[0];
  return points;
}

std::vector<CPoint> CDrawRect::CrossPoints() const {
  const int w = m_rect.right - m_rect.left;
  const int h = m_rect.bottom - m_rect.top;
  const int cx = m_corner.x;
  const int cy = m_corner.y;
  // Starts at the left end of the top arm and closes there. Width 300 with inset 100 leaves an
  // upright arm from 100 to 200.
  return {CPoint(cx, 0),     CPoint(w - cx, 0),     CPoint(w - cx, cy), CPoint(w, cy),     CPoint(w, h - cy),
          CPoint(w - cx, h - cy), CPoint(w - cx, h), CPoint(cx, h),     CPoint(cx, h - cy), CPoint(0, h - cy),
          CPoint(0, cy),     CPoint(cx, cy),        CPoint(cx, 0)};
}

void CDrawRect::Draw3D(CEditView* view, CDC* dc, const CRect& p, COLORREF outline) {
  // The solid kinds take their pen width from the style alone and ignore m_line.width; after
  // scaling it is kept at 1 or more.
  int penWidth = m_line.style == 100 ? 4 : m_line.style == 101 ? 8 : 2;
  if (view != nullptr) view->MMToPixel(penWidth);
  penWidth = std::max(penWidth, 1);
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, penWidth, outline));
  // Transparent mode lets the solid fill show between the hatch lines of the second pass.
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Brush oldBrush = dc->GetCurrentBrush();
  const int depth = 40;
  auto figure = [&](const platform::Brush* brush) {
    switch (m_kind) {
      case kCylinder: DrawCylinder(dc, p.left, p.top, p.right, p.bottom, brush, depth); break;
      case kCube: DrawCuboid(dc, p.left, p.top, p.right, p.bottom, brush, depth); break;
      case kCone: DrawCone(dc, p.left, p.top, p.right, p.bottom, brush, depth); break;
      default: DrawPyramid(dc, p.left, p.top, p.right, p.bottom, brush, depth); break;
    }
  };
  bool drawn = false;
  if (m_noFill == 0) {
    const platform::Brush solid = platform::Brush::Solid(m_fillColor);
    figure(&solid);
    drawn = true;
  }
  if (m_fillPattern != kNoPattern) {
    const platform::Brush hatch = platform::Brush::Hatched(m_fillPattern, m_patternColor);
    figure(&hatch);
    drawn = true;
  }
  // With neither fill nor pattern the figure is still drawn once, with a null brush, so that its
  // outline appears.
  if (!drawn) figure(nullptr);
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldPen);
}

void CDrawRect::Draw(CEditView* view, CDC* dc) {
  COLORREF outline = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &outline)) return;
  CRect p = m_rect;
  if (view != nullptr) view->MMToPixelRect(p);
  const int style = m_line.style;
  const int width = m_line.width;
  switch (m_kind) {
    case kRect:
      if (m_line.Drawn()) DrawStyledRect(view, dc, p.left, p.top, p.right, p.bottom, style, width, outline);
      break;
    case kRoundRect: {
      CPoint corner = m_corner;
      if (view != nullptr) view->MMToPixelPt(corner);
      DrawRoundRectFill(view, dc, p.left, p.top, p.right, p.bottom, corner.x, corner.y);
      if (m_line.Drawn()) {
        DrawStyledRoundRect(view, dc, p.left, p.top, p.right, p.bottom, corner.x, corner.y, style, width, outline);
      }
      break;
    }
    case kEllipse:
      DrawEllipseFill(view, dc);
      if (m_line.Drawn()) DrawStyledEllipse(view, dc, p.left, p.top, p.right, p.bottom, style, width, outline);
      break;
    case kDiagonal:
      DrawStyledLine(view, dc, p.left, p.top, p.right, p.bottom, style, width, outline);
      break;
    case kCross: {
      // CrossPoints counts from the rectangle's corner, so the origin moves there for fill and
      // outline and must move back before the base class draws.
      dc->OffsetViewportOrg(p.left, p.top);
      std::vector<CPoint> points = CrossPoints();
      DrawPolygonFill(view, dc, points.data(), static_cast<int>(points.size()));
      if (m_line.Drawn()) {
        DrawStyledPolyline(view, dc, points.data(), static_cast<int>(points.size()), style, width, outline);
      }
      dc->OffsetViewportOrg(-p.left, -p.top);
      break;
    }
    case kStar5:
    case kStar4: {
      std::vector<CPoint> points = StarPoints(m_rect, m_kind == kStar5 ? 5 : 4);
      DrawPolygonFill(view, dc, points.data(), static_cast<int>(points.size()));
      DrawStyledPolyline(view, dc, points.data(), static_cast<int>(points.size()), style, width, outline);
      break;
    }
    case kCylinder:
    case kCube:
    case kCone:
    case kPyramid:
      Draw3D(view, dc, p, outline);
      break;
    default:
      break;
  }
  CBasicObj::Draw(view, dc);
}

// ---- line settings and menu ----

void CDrawRect::SetLineStyle(CEditView* view, int style, int) {
  // One ShapeLine serves the whole outline, so the side argument is ignored here and in the
  // accessors below.
  m_line.style = style;
  AfterChange(view);
}
int CDrawRect::GetLineStyle(int) const { return m_line.style; }
void CDrawRect::SetLineColor(CEditView* view, COLORREF color, int) {
  m_line.color = color;
  AfterChange(view);
}
COLORREF CDrawRect::GetLineColor(int) const { return m_line.color; }
void CDrawRect::SetLineWidth(CEditView* view, int width, int) {
  m_line.width = width;
  AfterChange(view);
}
int CDrawRect::GetLineWidth(int) const { return m_line.width; }

void CDrawRect::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41539); }

}  // namespace pellon
