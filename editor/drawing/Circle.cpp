/*
 * Keeps circles, arcs, pies, chords and regular polygons as a centre and a radius, from which
 * rectangle, handles, hit areas and outlines are worked out on demand. CRoundFigure holds the
 * shared geometry, dragging and feedback; its feedback goes through the virtual DrawOutline, which
 * the polygon replaces with its own. Moves and handle drags repaint the figure and have the body
 * text laid out around it again. Both concrete classes store their fields in a fixed order guarded
 * by schema tests, draw the fill before the outline, and clone by way of CopyFrom.
 */
#include "editor/drawing/Circle.h"

#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <memory>

#include "editor/drawing/DrawingStrings.h"
#include "editor/model/ShapeWrap.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/DrawTool.h"
#include "editor/model/Geometry.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

// The last argument is the schema that the Serialize methods test when reading. A new stored field
// needs a higher number here and a matching test there, or older archives are misread. CFilledObj
// is named as the base because CRoundFigure declares no serial support of its own.
PLATFORM_IMPLEMENT_SERIAL(CCircle, CFilledObj, 2003)
PLATFORM_IMPLEMENT_SERIAL(COutCirPoly, CFilledObj, 2002)

namespace {
// One degree in radians: multiply to get radians, divide to get degrees.
constexpr double kDegree = 0.017453292519944444;

void SerializeName(platform::Archive& ar, std::string& name) {
  if (ar.IsStoring()) {
    ar << name;
  } else {
    ar >> name;
  }
}
}  // namespace

// ---- CRoundFigure ----

CRoundFigure::CRoundFigure(CPellonData* document, int cx, int cy, int radius, CBasicObj* parent)
    : CFilledObj(document, CRect(), parent), m_cx(cx), m_cy(cy), m_radius(radius) {}

// The radius comes from the width alone and the height just places the centre. SetRect(0, 0, 100,
// 60) gives centre (50, 30) and radius 50, so GetRect then answers (0, -20, 100, 80), while m_rect
// keeps the rectangle as passed.
void CRoundFigure::SetRect(int left, int top, int right, int bottom) {
  CRect r(left, top, right, bottom);
  r.NormalizeRect();
  m_rect = r;
  m_cx = (r.left + r.right) / 2;
  m_cy = (r.top + r.bottom) / 2;
  m_radius = r.Width() / 2;
}

// This and the three setters below shift the figure instead of stretching it: a square from 10 to
// 50 given left 20 runs from 20 to 60. The width is twice the radius, so halving it again in
// SetRect loses nothing.
void CRoundFigure::SetLeft(int value) {
  const CRect r = GetRect();
  SetRect(value, r.top, value + r.Width(), r.bottom);
}
void CRoundFigure::SetTop(int value) {
  const CRect r = GetRect();
  SetRect(r.left, value, r.right, value + r.Height());
}
void CRoundFigure::SetRight(int value) {
  const CRect r = GetRect();
  SetRect(value - r.Width(), r.top, value, r.bottom);
}
void CRoundFigure::SetBottom(int value) {
  const CRect r = GetRect();
  SetRect(r.left, value - r.Height(), r.right, value);
}

CRect CRoundFigure::GetRect() const { return CRect(m_cx - m_radius, m_cy - m_radius, m_cx + m_radius, m_cy + m_radius); }
CRect CRoundFigure::GetBoundRect() const { return GetRect(); }

// Handles 2, 4, 6 and 8 sit at the left, bottom, right and top of the circle, 11 at the centre.
// Other numbers give (0, 0), a point that means nothing unless exists is checked; exists itself
// may be null.
CPoint CRoundFigure::GetHandle(CEditView*, int n, bool* exists) const {
  if (exists != nullptr) *exists = true;
  switch (n) {
    case 2: return CPoint(m_cx - m_radius, m_cy);
    case 4: return CPoint(m_cx, m_cy + m_radius);
    case 6: return CPoint(m_cx + m_radius, m_cy);
    case 8: return CPoint(m_cx, m_cy - m_radius);
    case 11: return CPoint(m_cx, m_cy);
    default:
      if (exists != nullptr) *exists = false;
      return CPoint(0, 0);
  }
}

// The search direction decides which handle wins where several overlap, as on a small figure.
// Upward favours the rim handles over the centre. Downward favours 11 and then 10, which the
// polygon needs: at angle 0 its rotation handle 10 lies exactly on handle 6 and would otherwise be
// out of reach. Returns 0 when no handle is hit.
int CRoundFigure::HitHandle(CEditView* view, int x, int y, bool upward) const {
  const int count = GetHandleCount();
  for (int i = 0; i < count; ++i) {
    const int n = upward ? i + 1 : count - i;
    const CRect r = GetHandleRect(view, n);
    if (!r.IsRectEmpty() && r.PtInRect(CPoint(x, y))) return n;
  }
  return 0;
}

void CRoundFigure::MoveBy(CEditView* view, int dx, int dy) {
  if (GetLock() != 0 || ProtectionType(view) == 1 || IsRunState(view)) return;
  // Repainted before and after the shift, so that both the old place and the new one are
  // refreshed.
  RepaintSelfOrParent(view);
  OffsetRect(dx, dy);
  RepaintSelfOrParent(view);
  RelayoutBodyTextAround(view);
}

// Moving the centre is enough, as the rectangle is derived from it. Nothing is repainted or laid
// out here; that is left to the caller, as in MoveBy.
void CRoundFigure::OffsetRect(int dx, int dy) {
  m_cx += dx;
  m_cy += dy;
}

void CRoundFigure::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() != 0) return;
  RepaintSelfOrParent(view);
  if (n == 11) {
    m_cx = x;
    m_cy = y;
  } else {
    // Which rim handle is dragged makes no difference: the centre stays and the radius becomes the
    // distance to the pointer. With centre (100, 100) and pointer (130, 140) it is 50. The lower
    // limit of 1 keeps the figure from shrinking to nothing when the pointer reaches the centre.
    m_radius = std::max(GetDistance(m_cx, m_cy, x, y), 1);
  }
  RelayoutBodyTextAround(view);
  RepaintSelfOrParent(view);
  MarkModified(view);
}

void CRoundFigure::DrawOutline(CDC& dc, CPoint centre, int radius) const { DrawCircle(&dc, centre.x, centre.y, radius); }

void CRoundFigure::DrawOutlineFeedback(CEditView* view, CPoint centre, int radius) const {
  if (view == nullptr) return;
  // Centre and radius are the function's own copies, so converting them to pixels in place leaves
  // the figure unchanged.
  LocalToClientPoint(view, GetParent(), centre);
  view->MMToPixel(radius);
  CDC dc(view->Overlay());
  // R2_NOT inverts the pixels below, so drawing the same outline a second time removes it. The
  // null brush keeps the inside out of the inversion.
  dc.SetROP2(platform::R2_NOT);
  const platform::Pen oldPen = dc.SelectObject(platform::Pen(platform::PS_SOLID, 1, 0));
  const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
  DrawOutline(dc, centre, radius);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

void CRoundFigure::DrawResizeFeedback(int n, int x, int y, CEditView* view) {
  if (n == 11) {
    DrawOutlineFeedback(view, CPoint(x, y), m_radius);
    return;
  }
  DrawOutlineFeedback(view, CPoint(m_cx, m_cy), GetDistance(m_cx, m_cy, x, y));
}

void CRoundFigure::DrawMoveFeedback(int dx, int dy, CEditView* view) {
  DrawOutlineFeedback(view, CPoint(m_cx + dx, m_cy + dy), m_radius);
}

std::string CRoundFigure::GetPosSizeText() const {
  char text[160];
  // Stored values are tenths of a millimetre, so a radius of 125 is passed as 12.5. The loaded
  // string serves as the format and must take exactly three floating-point values; longer results
  // are cut to 159 characters.
  std::snprintf(text, sizeof text, LoadDrawingString(41580).c_str(), m_cx * 0.1, m_cy * 0.1, m_radius * 0.1);
  return text;
}

void CRoundFigure::WriteXml(std::string& out, int indent) {
  // The bounding square stands in m_rect just while the base writes, and the former value is put
  // back so that saving does not alter the object.
  const CRect kept = m_rect;
  m_rect = GetRect();
  CFilledObj::WriteXml(out, indent);
  m_rect = kept;
}

// The figure has a single outline, so the side argument of this and the next two setters is
// ignored.
void CRoundFigure::SetLineStyle(CEditView* view, int style, int) {
  m_line.style = style;
  AfterChange(view);
}
void CRoundFigure::SetLineColor(CEditView* view, COLORREF color, int) {
  m_line.color = color;
  AfterChange(view);
}
void CRoundFigure::SetLineWidth(CEditView* view, int width, int) {
  m_line.width = width;
  AfterChange(view);
}

void CRoundFigure::CopyRound(const CRoundFigure& source) {
  m_line = source.m_line;
  m_cx = source.m_cx;
  m_cy = source.m_cy;
  m_radius = source.m_radius;
}

// ---- CCircle ----

CCircle::~CCircle() = default;

// Reading must follow the order and widths of writing exactly. The angles are stored as unsigned
// 16-bit values, so a negative angle would not come back as it was.
void CCircle::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_cx) << static_cast<std::int32_t>(m_cy) << static_cast<std::int32_t>(m_radius);
    m_line.Serialize(ar);
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar << static_cast<std::uint16_t>(m_startAngle) << static_cast<std::uint16_t>(m_endAngle)
       << static_cast<std::int16_t>(m_arcKind);
    ar << m_name;
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  std::int32_t cx = 0, cy = 0, r = 0;
  ar >> cx >> cy >> r;
  m_cx = cx;
  m_cy = cy;
  m_radius = r;
  m_line.Serialize(ar);
  // Without a schema the data ends after the line settings. Fields that an archive lacks keep what
  // the object already holds, which for a new circle means angles 0 and 360, a whole circle.
  if (schema == platform::Archive::kNoSchema) return;
  if (schema >= 2001) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002) {
    std::uint16_t start = 0, end = 360;
    std::int16_t kind = 0;
    ar >> start >> end >> kind;
    m_startAngle = start;
    m_endAngle = end;
    m_arcKind = kind;
  }
  if (schema >= 2003) SerializeName(ar, m_name);
}

bool CCircle::IsWhole() const {
  // The start must be exactly 0: angles 0 and 359 count as whole, 1 and 361 do not.
  return m_startAngle == 0 && (std::abs(m_endAngle - 360) <= 2 || m_endAngle <= 2);
}

int CCircle::HitTest(CEditView* view, int x, int y, bool selected) {
  return selected ? HitHandle(view, x, y, true) : 0;
}

bool CCircle::IntersectsRect(CEditView* view, const CRect* rect) {
  if (rect == nullptr) return false;
  // A rectangle of one by one stands for a point. Without a fill it must lie near the rim, within
  // three pixels converted to document units; with a fill it must lie inside the radius. The arc
  // angles play no part in either test.
  if (rect->Width() == 1 && rect->Height() == 1) {
    if (IsNoFill()) {
      const int tolerance = view != nullptr ? view->PixelToMM(3) : 3;
      return IsNearCircle(rect->left, rect->top, m_radius, m_cx, m_cy, tolerance);
    }
    return GetDistance(m_cx, m_cy, rect->left, rect->top) < m_radius;
  }
  CRect area = *rect;
  area.NormalizeRect();
  const CRect square = GetRect();
  // A larger rectangle has to enclose the full square. For centre (100, 100) and radius 50, one
  // from 40 to 160 both ways takes the circle, one starting at 60 does not.
  return area.left <= square.left && area.top <= square.top && area.right >= square.right &&
         area.bottom >= square.bottom;
}

CBasicObj* CCircle::Clone() const {
  // The copy is built without document or parent. The smart pointer frees it should CopyFrom
  // throw; after release() it belongs to the caller.
  auto copy = std::make_unique<CCircle>(nullptr, m_cx, m_cy, m_radius, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void CCircle::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  // A source of another type passes on just the part that CFilledObj copies.
  if (const auto* circle = dynamic_cast<const CCircle*>(source)) {
    CopyRound(*circle);
    m_startAngle = circle->m_startAngle;
    m_endAngle = circle->m_endAngle;
    m_arcKind = circle->m_arcKind;
  }
}

void CCircle::Draw(CEditView* view, CDC* dc) {
  COLORREF outline = 0;
  if (!BeginShapeDraw(this, view, dc, m_line.color, &outline)) return;
  const CRect square = GetRect();
  CRect p = square;
  if (view != nullptr) view->MMToPixelRect(p);
  if (IsWhole()) {
    DrawEllipseFill(view, dc);
    if (m_line.Drawn()) {
      // The ellipse is drawn from (0, 0), so the origin is shifted to the figure's corner and must
      // be shifted back, or later drawing on this context would be displaced.
      dc->OffsetViewportOrg(p.left, p.top);
      DrawStyledEllipse(view, dc, 0, 0, p.Width(), p.Height(), m_line.style, m_line.width, outline);
      dc->OffsetViewportOrg(-p.left, -p.top);
    }
  } else {
    const double r = square.Width() / 2.0;
    // Works in document units and converts last. The sine is subtracted because y grows downwards,
    // which makes angles run counter-clockwise. Fractions are cut off: centre (100, 100), radius
    // 50 and 45 degrees give (135, 64).
    auto onCircle = [&](int angle) {
      CPoint point(static_cast<int>(m_cx + r * std::cos(angle * kDegree)),
                   static_cast<int>(m_cy - r * std::sin(angle * kDegree)));
      if (view != nullptr) view->MMToPixelPt(point);
      return point;
    };
    const CPoint start = onCircle(m_startAngle);
    const CPoint end = onCircle(m_endAngle);
    // When both ends fall on the same point, as with 90 to 90, neither fill nor outline is drawn.
    if (start != end) {
      // With no pen the fill gets no border of its own, as the styled outline follows below. The
      // transparent mode lets the solid colour show between the hatch lines drawn over it.
      const platform::Pen oldPen = dc->SelectObject(platform::Pen::Null());
      const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
      const platform::Brush oldBrush = dc->GetCurrentBrush();
      auto inside = [&] {
        // An open arc is filled like a pie, although its outline further down is just the curve.
        if (m_arcKind == kChord) {
          dc->Chord(p, start, end);
        } else {
          dc->Pie(p, start, end);
        }
      };
      if (!IsNoFill()) {
        dc->SelectObject(platform::Brush::Solid(m_fillColor));
        inside();
      }
      if (m_fillPattern != kNoPattern) {
        dc->SelectObject(platform::Brush::Hatched(m_fillPattern, m_patternColor));
        inside();
      }
      dc->SelectObject(oldBrush);
      dc->SetBkMode(oldMode);
      dc->SelectObject(oldPen);
      const int style = m_line.style, width = m_line.width;
      if (m_arcKind == kArc) {
        DrawStyledArc(view, dc, p.left, p.top, p.right, p.bottom, start.x, start.y, end.x, end.y, style, width, outline);
      } else if (m_arcKind == kPie) {
        DrawStyledPie(view, dc, p.left, p.top, p.right, p.bottom, start.x, start.y, end.x, end.y, style, width, outline);
      } else if (m_arcKind == kChord) {
        DrawStyledChord(view, dc, p.left, p.top, p.right, p.bottom, start.x, start.y, end.x, end.y, style, width,
                        outline);
      }
    }
  }
  CBasicObj::Draw(view, dc);
}

void CCircle::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41527); }

// ---- COutCirPoly ----

COutCirPoly::COutCirPoly(CPellonData* document, int cx, int cy, int radius, int sides, float angle, CBasicObj* parent)
    : CRoundFigure(document, cx, cy, radius, parent), m_sides(sides), m_angle(angle) {}

COutCirPoly::~COutCirPoly() = default;

// Sides and angle come before the centre here, and the name arrives with schema 2002, not 2003 as
// in CCircle, so the two readers cannot be exchanged.
void COutCirPoly::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<std::int16_t>(m_sides) << m_angle << static_cast<std::int32_t>(m_cx)
       << static_cast<std::int32_t>(m_cy) << static_cast<std::int32_t>(m_radius);
    m_line.Serialize(ar);
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar << m_name;
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  std::int16_t sides = 4;
  std::int32_t cx = 0, cy = 0, r = 0;
  ar >> sides >> m_angle >> cx >> cy >> r;
  m_sides = sides;
  m_cx = cx;
  m_cy = cy;
  m_radius = r;
  m_line.Serialize(ar);
  if (schema == platform::Archive::kNoSchema) return;
  if (schema >= 2001) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002) SerializeName(ar, m_name);
}

namespace {

// The angle in degrees, counter-clockwise from the right, at which (x, y) lies seen from the centre.
float AngleTowards(int cx, int cy, int x, int y) {
  // A pointer on the centre has no direction, so the angle is taken as 0.
  if (x == cx && y == cy) return 0.0f;
  // cy - y turns the downward y axis round. A point straight below the centre gives -90, which the
  // next step lifts to 270, keeping results from 0 up to 360.
  double degrees = std::atan2(static_cast<double>(cy - y), static_cast<double>(x - cx)) / kDegree;
  if (degrees < 0) degrees += 360.0;
  return static_cast<float>(degrees);
}

}  // namespace

bool COutCirPoly::Turns(int n) { return n == 10 || GetCurrentShape() == 16; }

void COutCirPoly::MoveHandleTo(int n, int x, int y, CEditView* view) {
  // The base tests the lock too, but by then the angle would already have changed.
  if (GetLock() != 0) return;
  // Set ahead of the base call, whose last repaint then shows the turned polygon. The base also
  // sets the radius, so handle 10 turns and resizes at once: from centre (0, 0) to (30, -40) gives
  // about 53.13 degrees and radius 50. The centre handle turns nothing.
  if (n != 11 && Turns(n)) m_angle = AngleTowards(m_cx, m_cy, x, y);
  CRoundFigure::MoveHandleTo(n, x, y, view);
}

void COutCirPoly::DrawResizeFeedback(int n, int x, int y, CEditView* view) {
  // The outline shows the polygon turned towards the pointer; the polygon itself turns when the handle is let go
  // (MoveHandleTo), so that the resize step recorded then can turn it back.
  const float angle = m_angle;
  // DrawOutline, reached through the base call, reads m_angle, so the turn has to stand in the
  // field for that moment.
  if (n != 11 && Turns(n)) m_angle = AngleTowards(m_cx, m_cy, x, y);
  CRoundFigure::DrawResizeFeedback(n, x, y, view);
  m_angle = angle;
}

void COutCirPoly::DrawOutline(CDC& dc, CPoint centre, int radius) const {
  DrawRegularPolygon(&dc, centre.x, centre.y, radius, m_sides, m_angle);
}

std::vector<CPoint> COutCirPoly::Corners() const { return GetPolygonPoints(m_cx, m_cy, m_radius, m_sides, m_angle); }

CPoint COutCirPoly::GetHandle(CEditView* view, int n, bool* exists) const {
  if (n == 10) {
    if (exists != nullptr) *exists = true;
    // The rotation handle sits at the radius in the direction of m_angle, so it follows the first
    // corner as the polygon turns.
    return CPoint(static_cast<int>(m_cx + m_radius * std::cos(m_angle * kDegree)),
                  static_cast<int>(m_cy - m_radius * std::sin(m_angle * kDegree)));
  }
  return CRoundFigure::GetHandle(view, n, exists);
}

int COutCirPoly::HitTest(CEditView* view, int x, int y, bool selected) {
  return selected ? HitHandle(view, x, y, false) : 0;
}

bool COutCirPoly::IntersectsRect(CEditView*, const CRect* rect) {
  if (rect == nullptr) return false;
  const std::vector<CPoint> corners = Corners();
  if (corners.empty()) return false;
  QPolygonF polygon;
  for (const CPoint& c : corners) polygon << QPointF(c.x, c.y);
  QPainterPath region;
  region.addPolygon(polygon);
  region.closeSubpath();
  region.setFillRule(Qt::OddEvenFill);
  CRect r = *rect;
  r.NormalizeRect();
  // Unlike the circle, touching is enough and the inside counts even without a fill. The minimum
  // of 1 gives an empty rectangle some area: one at (10, 10) is tested as 10 to 11 both ways.
  return region.intersects(QRectF(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1)));
}

CBasicObj* COutCirPoly::Clone() const {
  auto copy = std::make_unique<COutCirPoly>(nullptr, m_cx, m_cy, m_radius, m_sides, m_angle, nullptr);
  copy->CopyFrom(this);
  return copy.release();
}

void COutCirPoly::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  if (const auto* polygon = dynamic_cast<const COutCirPoly*>(source)) {
    CopyRound(*polygon);
    m_sides = polygon->m_sides;
    m_angle = polygon->m_angle;
  }
}

void COutCirPoly::Draw(CEditView* view, CDC* dc) {
  if (!BeginShapeDraw(this, view, dc, m_line.color, nullptr)) return;
  std::vector<CPoint> corners = Corners();
  if (!corners.empty()) {
    // The fill gets its own copy in document units along with the view, while the outline's
    // corners are converted to pixels in place below.
    std::vector<CPoint> fill = corners;
    DrawPolygonFill(view, dc, fill.data(), static_cast<int>(fill.size()));
    if (view != nullptr) {
      for (CPoint& c : corners) view->MMToPixelPt(c);
    }
    for (size_t i = 1; i < corners.size(); ++i) {
      DrawStyledLine(view, dc, corners[i - 1].x, corners[i - 1].y, corners[i].x, corners[i].y, m_line.style,
                     m_line.width, m_line.color);
    }
    // The loop joins neighbouring corners, five lines for a hexagon; this one joins first and last
    // to close the outline.
    DrawStyledLine(view, dc, corners.front().x, corners.front().y, corners.back().x, corners.back().y, m_line.style,
                   m_line.width, m_line.color);
  }
  CBasicObj::Draw(view, dc);
}

void COutCirPoly::AppendContextMenu(CEditView*, QMenu* menu) { AppendObjPropertiesItem(menu, 41539); }

}  // namespace pellon
