/*
 * Keeps, edits, stores, hit-tests and draws figures defined by a list of points: polylines,
 * polygons, smooth curves and pen strokes. The shared base changes the points and refits the
 * rectangle to them; handles, drawing and hit tests then work from the same list. AddPoint and
 * MovePoint refit through RecalcBounds, while OffsetRect shifts rectangle and points together, so
 * the two stay in step. Points are in page units and are converted to pixels on local copies when
 * drawn. The two concrete classes add their own record layout, handle numbering and drawing.
 */
#include "editor/drawing/PolyLine.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/model/ShapeWrap.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/Geometry.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CPolyLine, CFilledObj, 2002)
PLATFORM_IMPLEMENT_SERIAL(CSignLine, CFilledObj, 2006)

namespace {

constexpr int kCursorCross = 32515;

std::vector<CPoint> ReadPoints(platform::Archive& ar, std::size_t count) {
  // A point takes 8 bytes, so 20 bytes left can hold at most 2. Asking for one byte more than
  // remains is a request the archive cannot meet, and it is made before reserve would allocate
  // memory for a corrupt count.
  if (count > ar.BytesLeft() / 8) ar.ReadBytes(ar.BytesLeft() + 1);  // more points than bytes: a damaged archive
  std::vector<CPoint> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::int32_t x = 0, y = 0;
    ar >> x >> y;
    points.emplace_back(x, y);
  }
  return points;
}

// Writes the first `count` points (all of them by default).
void WritePoints(platform::Archive& ar, const std::vector<CPoint>& points, size_t count = SIZE_MAX) {
  // Clamping turns the SIZE_MAX default into "all points" and keeps the loop inside the vector.
  count = std::min(count, points.size());
  for (size_t i = 0; i < count; ++i) ar << static_cast<std::int32_t>(points[i].x) << static_cast<std::int32_t>(points[i].y);
}

}  // namespace

// ---- CPointFigure ----

CPointFigure::CPointFigure(CPellonData* document, const CRect& rect, CBasicObj* parent)
    : CFilledObj(document, rect, parent) {}

// The slot counter is separate from the vector's own capacity, so both have to be reset here.
void CPointFigure::FreePoints() {
  m_points.clear();
  m_points.shrink_to_fit();
  m_capacity = 0;
}

// Only a repeat of the last point is dropped; the same position may occur again later in the list.
// The slot counter grows in steps: the first point takes it from 0 to 10, the eleventh from 10 to
// 20.
void CPointFigure::AddPoint(CPoint point, CEditView* view) {
  if (!m_points.empty() && m_points.back() == point) return;
  if (m_points.size() >= MaxPoints()) return;
  if (static_cast<int>(m_points.size()) >= m_capacity) m_capacity += 10;
  m_points.push_back(point);
  // RecalcBounds repaints when the rectangle changes. A point inside the old bounds changes
  // nothing there, so the repaint is requested here instead.
  if (!RecalcBounds(view) && view != nullptr) Invalidate(view, false);
  MarkModified(view);
}

// Without points the old rectangle is kept and false is returned. Points (10,40) and (30,5) give
// left 10, top 5, right 30, bottom 40.
bool CPointFigure::RecalcBounds(CEditView* view) {
  if (m_points.empty()) return false;
  CRect bounds(m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y);
  for (const CPoint& p : m_points) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  if (bounds == m_rect) return false;
  // Invalidate works from m_rect, so it runs once before the assignment for the old place and once
  // after it for the new one.
  if (view != nullptr) Invalidate(view, false);
  m_rect = bounds;
  if (view != nullptr) Invalidate(view, false);
  return true;
}

// The limit is that of the receiving figure, since MaxPoints is virtual; points beyond it are cut
// off. FreePoints zeroes the slot counter, so the source's value is taken over after it.
void CPointFigure::CopyPoints(const CPointFigure& source) {
  FreePoints();
  const size_t count = std::min(source.m_points.size(), MaxPoints());
  m_points.assign(source.m_points.begin(), source.m_points.begin() + static_cast<std::ptrdiff_t>(count));
  m_capacity = source.m_capacity;
  m_line = source.m_line;
}

// Rectangle and points shift by the same amount, so the bounds still fit and need no
// recalculation.
void CPointFigure::OffsetRect(int dx, int dy) {
  m_rect.OffsetRect(dx, dy);
  for (CPoint& p : m_points) p.Offset(dx, dy);
}

// Locked or protected figures and views in the run state ignore the move. Repainting is requested
// before and after the shift, so that the old place is cleared as well as the new one drawn.
void CPointFigure::MoveBy(CEditView* view, int dx, int dy) {
  if (GetLock() != 0 || ProtectionType(view) == 1 || IsRunState(view)) return;
  Invalidate(view, false);
  OffsetRect(dx, dy);
  RelayoutBodyTextAround(view);
  Invalidate(view, false);
  MarkModified(view);
}

int CPointFigure::GetHandleCursor(int) const { return kCursorCross; }

// Dragging moves the real point at once rather than a preview outline, so each step already
// changes the figure and its bounds.
void CPointFigure::DrawResizeFeedback(int n, int x, int y, CEditView* view) {
  MoveHandleTo(n, x, y, view);
  if (view != nullptr) Invalidate(view, false);
}

void CPointFigure::Invalidate(CEditView* view, bool) {
  if (view == nullptr) return;
  CRect r = GetBoundRect();
  // The margin is added in page units, before the conversion to client coordinates, and leaves
  // room for strokes and arrow heads that reach past the points.
  r.InflateRect(100, 100);
  r.NormalizeRect();
  LocalToClientRect(view, GetParent(), r);
  view->InvalidateWindowRect(r, false);
  view->m_repaintPending = true;
}

void CPointFigure::MovePoint(size_t index, int x, int y, CEditView* view) {
  // A move to the same position returns early, so it neither marks the document modified nor lays
  // out the text again.
  if (index >= m_points.size() || m_points[index] == CPoint(x, y)) return;
  m_points[index] = CPoint(x, y);
  RecalcBounds(view);
  // Moving a point within unchanged bounds triggers no repaint in RecalcBounds, so one is
  // requested here whatever it returned.
  if (view != nullptr) Invalidate(view, false);
  RelayoutBodyTextAround(view);
  MarkModified(view);
}

// Choosing a style also replaces the width with that style's own, so a custom width has to be set
// after the style.
void CPointFigure::SetLineStyle(CEditView* view, int style, int) {
  m_line.style = style;
  m_line.width = GetStyleLineWidth(style);
  if (view != nullptr) Invalidate(view, false);
}
void CPointFigure::SetLineColor(CEditView* view, COLORREF color, int) {
  m_line.color = color;
  if (view != nullptr) Invalidate(view, false);
}
void CPointFigure::SetLineWidth(CEditView* view, int width, int) {
  m_line.width = width;
  if (view != nullptr) Invalidate(view, false);
}

void CPointFigure::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41539); }

// Style 100 gives a solid pen 4 units wide and style 101 one of 8; other styles above 4 become
// solid at the base width. The width is converted to pixels and held to at least 1, so a thin line
// does not vanish when zoomed out.
platform::Pen CPointFigure::CurvePen(CEditView* view, int base, COLORREF color) const {
  int style = m_line.style;
  int width = base;
  if (style == 100) width = 4;
  if (style == 101) width = 8;
  if (style == 100 || style == 101 || style > 4) style = 0;
  if (view != nullptr) view->MMToPixel(width);
  width = std::max(width, 1);
  // GDI shows dash patterns only on pens 1 pixel wide, so styles 1 to 4 give up their width.
  if (style >= 1 && style <= 4) width = 1;
  return platform::Pen(style, width, color);
}

// Only the top left corner of the rectangle is tested, against each segment in turn. The tolerance
// is 3 pixels converted to page units, so it feels the same at any zoom. The distance is truncated
// before comparing: with a limit of 3, a distance of 3.9 still hits.
bool CPointFigure::HitsSegments(CEditView* view, const CRect& rect) const {
  const int limit = view != nullptr ? view->PixelToMM(3) : 3;
  for (size_t i = 1; i < m_points.size(); ++i) {
    const double d = PointToSegmentDistance(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                            static_cast<float>(m_points[i - 1].x), static_cast<float>(m_points[i - 1].y),
                                            static_cast<float>(m_points[i].x), static_cast<float>(m_points[i].y));
    if (static_cast<int>(d) <= limit) return true;
  }
  return false;
}

// The points are joined as a straight-sided polygon, for curves too, and fewer than three enclose
// no area. With the odd-even rule, parts a self-crossing outline covers twice count as outside. A
// rectangle without width or height is widened to 1 so that it has an area to test.
bool CPointFigure::HitsRegion(const CRect& rect) const {
  if (m_points.size() < 3) return false;
  QPolygonF polygon;
  for (const CPoint& p : m_points) polygon << QPointF(p.x, p.y);
  QPainterPath region;
  region.addPolygon(polygon);
  region.closeSubpath();
  region.setFillRule(Qt::OddEvenFill);
  CRect r = rect;
  r.NormalizeRect();
  return region.intersects(QRectF(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1)));
}

// ---- CPolyLine ----

CPolyLine::~CPolyLine() { FreePoints(); }

void CPolyLine::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The record counts points in 16 bits: a line never holds more (AddPoint), and the slots are capped alike.
    const int count = static_cast<int>(std::min(m_points.size(), MaxPoints()));
    // The stored capacity is at least the count and at most 65535: 12 points with 20 slots are
    // written as 12 and 20.
    ar << static_cast<std::uint16_t>(count)
       << static_cast<std::uint16_t>(std::min<int>(std::max(m_capacity, count), kMaxStoredPoints))
       << static_cast<std::int32_t>(m_kind);
    WritePoints(ar, m_points, static_cast<size_t>(count));
    m_line.Serialize(ar);
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar << static_cast<std::int32_t>(m_startType) << static_cast<std::int32_t>(m_endType);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  std::uint16_t count = 0, capacity = 0;
  std::int32_t kind = 0;
  ar >> count >> capacity >> kind;
  m_kind = kind;
  m_points = ReadPoints(ar, count);
  m_capacity = std::max<int>(capacity, count);  // a count beyond the capacity gets the room it needs
  m_line.Serialize(ar);
  // What an older record lacks is left at its present value: a schema 2000 record stops after the
  // line settings, and 2001 adds the wrap data but not the end types.
  if (schema == platform::Archive::kNoSchema) return;
  if (schema >= 2001) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002) {
    std::int32_t start = 0, end = 0;
    ar >> start >> end;
    m_startType = start;
    m_endType = end;
  }
}

CRect CPolyLine::GetBoundRect() const {
  CRect r = m_rect;
  // End decorations reach past the end points, so the bounds grow by 8 units on each side when
  // either end has one.
  if (m_startType != 0 || m_endType != 0) r.InflateRect(8, 8);
  r.NormalizeRect();
  return r;
}

// Handles count from 1, so handle 1 is m_points[0]. A number out of range gives (0,0), which is
// also a valid position; callers tell the two apart through the exists flag, which may be null.
CPoint CPolyLine::GetHandle(CEditView*, int n, bool* exists) const {
  const bool inside = n >= 1 && n <= static_cast<int>(m_points.size());
  if (exists != nullptr) *exists = inside;
  return inside ? m_points[static_cast<size_t>(n - 1)] : CPoint(0, 0);
}

void CPolyLine::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (n < 1 || n > static_cast<int>(m_points.size())) return;
  MovePoint(static_cast<size_t>(n - 1), x, y, view);
}

bool CPolyLine::IntersectsRect(CEditView* view, const CRect* rect) {
  if (rect == nullptr) return false;
  // A 1 by 1 rectangle stands for a single position, and an open line is then hit near its
  // strokes. Other kinds, and larger rectangles, are tested against the enclosed area, so a
  // position inside a polygon hits it.
  if (m_kind == kOpen && rect->Width() == 1 && rect->Height() == 1) return HitsSegments(view, *rect);
  return HitsRegion(*rect);
}

CBasicObj* CPolyLine::Clone() const {
  auto copy = std::make_unique<CPolyLine>(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CPolyLine::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  // Another kind of source gives just the base part, and the points and end types stay as they
  // were.
  if (const auto* poly = dynamic_cast<const CPolyLine*>(source)) {
    CopyPoints(*poly);
    m_kind = poly->m_kind;
    m_startType = poly->m_startType;
    m_endType = poly->m_endType;
  }
}

// Each angle runs from the tip towards the neighbouring point. With y growing downwards, a tip at
// (0,0) and a neighbour at (0,10) give a quarter turn, pointing down. Types above 3 also draw a
// marker numbered from 1, so type 5 draws marker 2.
void CPolyLine::DrawEndDecorations(CEditView* view, CDC* dc, COLORREF color) {
  if (m_points.size() < 2) return;
  auto pixel = [view](CPoint p) {
    if (view != nullptr) view->MMToPixelPt(p);
    return p;
  };
  CPoint first = pixel(m_points[0]);
  CPoint second = pixel(m_points[1]);
  if (first == second) second.x += 10;
  const CPoint last = pixel(m_points.back());
  const CPoint beforeLast = pixel(m_points[m_points.size() - 2]);
  if (m_startType > 0) {
    DrawArrowHead(view, dc, first.x, first.y, std::atan2(second.y - first.y, second.x - first.x), m_startType, true,
                  color, m_line.width);
    if (m_startType > 3) DrawLineEndMarker(view, dc, first.x, first.y, m_startType - 3, color, m_line.width, true);
  }
  if (m_endType > 0) {
    DrawArrowHead(view, dc, last.x, last.y, std::atan2(beforeLast.y - last.y, beforeLast.x - last.x), m_endType, true,
                  color, m_line.width);
    if (m_endType > 3) DrawLineEndMarker(view, dc, last.x, last.y, m_endType - 3, color, m_line.width, true);
  }
}

void CPolyLine::Draw(CEditView* view, CDC* dc) {
  COLORREF outline = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &outline)) return;
  std::vector<CPoint> points = m_points;
  // The fill gets page coordinates together with the view, while the strokes below get pixels
  // converted here, hence the two separate copies of the points.
  if (!points.empty()) DrawPolygonFill(view, dc, points.data(), static_cast<int>(points.size()));
  if (m_kind != kClosed) DrawEndDecorations(view, dc, outline);
  std::vector<CPoint> pixels = m_points;
  if (view != nullptr) {
    for (CPoint& p : pixels) view->MMToPixelPt(p);
  }
  if (m_kind == kOpen || m_kind == kClosed) {
    for (size_t i = 1; i < pixels.size(); ++i) {
      DrawStyledLine(view, dc, pixels[i - 1].x, pixels[i - 1].y, pixels[i].x, pixels[i].y, m_line.style, m_line.width,
                     outline);
    }
    // The loop above joins neighbouring points only; a closed polygon still needs the side between
    // its last and first point.
    if (m_kind == kClosed && pixels.size() > 1) {
      DrawStyledLine(view, dc, pixels.front().x, pixels.front().y, pixels.back().x, pixels.back().y, m_line.style,
                     m_line.width, outline);
    }
  } else if (pixels.size() > 1) {
    const platform::Pen old = dc->SelectObject(CurvePen(view, 2, outline));
    // A transparent background keeps the gaps of dashed pens from being painted over. Mode and pen
    // are put back afterwards because the context is shared with later drawing.
    const int mode = dc->SetBkMode(platform::TRANSPARENT);
    DrawSmoothPolyline(dc, pixels.data(), static_cast<int>(pixels.size()), 10, m_kind == kCurve);
    dc->SetBkMode(mode);
    dc->SelectObject(old);
  }
  CBasicObj::Draw(view, dc);
}

// ---- CSignLine ----

CSignLine::~CSignLine() { FreePoints(); }

// Unlike the polyline's record, this one has a 32-bit count and no stored capacity, so loading
// sets the slot counter to the count. The wrap data is read for every schema, and the smooth flag
// only from 2006 on; otherwise the flag keeps its value.
void CSignLine::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_points.size());
    WritePoints(ar, m_points);
    m_line.Serialize(ar);
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar << static_cast<std::int32_t>(m_smooth);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  std::int32_t count = 0;
  ar >> count;
  if (count < 0) ar.ReadBytes(ar.BytesLeft() + 1);  // a negative count: a damaged archive
  m_points = ReadPoints(ar, static_cast<std::size_t>(count));
  m_capacity = count;
  m_line.Serialize(ar);
  SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2006 && schema != platform::Archive::kNoSchema) {
    std::int32_t smooth = 1;
    ar >> smooth;
    m_smooth = smooth;
  }
}

CRect CSignLine::GetBoundRect() const {
  CRect r = m_rect;
  r.NormalizeRect();
  return r;
}

// The handles are the two ends of the stroke. The exists flag depends on the number alone, so an
// empty stroke reports handles 1 and 2 as existing, at (0,0).
CPoint CSignLine::GetHandle(CEditView*, int n, bool* exists) const {
  const bool inside = (n == 1 || n == 2) && !m_points.empty();
  if (exists != nullptr) *exists = n == 1 || n == 2;
  if (!inside) return CPoint(0, 0);
  return n == 1 ? m_points.front() : m_points.back();
}

void CSignLine::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if ((n != 1 && n != 2) || m_points.empty()) return;
  // With a single point both handles refer to index 0.
  MovePoint(n == 1 ? 0 : m_points.size() - 1, x, y, view);
}

bool CSignLine::IntersectsRect(CEditView* view, const CRect* rect) {
  if (rect == nullptr) return false;
  // A single position must lie near the stroke itself; a larger rectangle is tested against the
  // area formed by joining the stroke's ends.
  if (rect->Width() == 1 && rect->Height() == 1) return HitsSegments(view, *rect);
  return HitsRegion(*rect);
}

CBasicObj* CSignLine::Clone() const {
  auto copy = std::make_unique<CSignLine>(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CSignLine::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  if (const auto* sign = dynamic_cast<const CSignLine*>(source)) {
    CopyPoints(*sign);
    m_smooth = sign->m_smooth;
  }
}

void CSignLine::Draw(CEditView* view, CDC* dc) {
  COLORREF outline = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &outline)) return;
  std::vector<CPoint> pixels = m_points;
  if (view != nullptr) {
    for (CPoint& p : pixels) view->MMToPixelPt(p);
  }
  if (pixels.size() > 1) {
    // The stroke's own width is the base here, where the polyline's curves use a fixed 2.
    const platform::Pen old = dc->SelectObject(CurvePen(view, m_line.width, outline));
    const int mode = dc->SetBkMode(platform::TRANSPARENT);
    // Only the value 1 smooths; any other value read from a record draws straight segments.
    if (m_smooth == 1) {
      DrawSmoothPolyline(dc, pixels.data(), static_cast<int>(pixels.size()), 10, true);
    } else {
      dc->Polyline(pixels.data(), static_cast<int>(pixels.size()));
    }
    dc->SetBkMode(mode);
    dc->SelectObject(old);
  }
  CBasicObj::Draw(view, dc);
}

}  // namespace pellon
