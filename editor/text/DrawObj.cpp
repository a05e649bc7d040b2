/*
 * Draws, stores and edits a text object with a shaped outline. Draw picks one of three ways by
 * shape kind: primitives fitted to the rectangle, regions combined from ellipses and rectangles,
 * or runs of stored points; the base class then draws the text on top. Points are kept relative to
 * the rectangle's top-left corner, so moving a shape leaves them alone, while resizing and
 * rotating change them and then refit the rectangle around them. The drag feedback applies the
 * same arithmetic to copies and leaves the object unchanged until MoveHandleTo commits the result.
 */
#include "editor/text/DrawObj.h"

#include <QMenu>
#include <algorithm>
#include <cmath>

#include "editor/model/ControlOptions.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/PellonData.h"
#include "editor/model/PropertySheetService.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CDrawObj, CTextObj, 2001)

namespace {

// Used to check a stored point count against the bytes left in the archive, so it must match what
// Serialize writes for each point.
constexpr std::size_t kStoredPointSize = 8;  // two 32-bit floats

std::int32_t I32(int value) { return static_cast<std::int32_t>(value); }

int ReadInt(platform::Archive& ar) {
  std::int32_t value = 0;
  ar >> value;
  return value;
}

bool IsPrintingOrPreview(CEditView* view, CDC* dc) {
  return (view != nullptr && view->m_printPreview != 0) || (dc != nullptr && dc->IsPrinting());
}

// A run of points of a kind: polygon (filled and closed), polyline (open), curve (closed smooth curve) or line.
enum class Stroke { kPolygon, kPolyline, kCurve, kLine };
// Both indices are inclusive: 0 to 4 means five points. Runs are drawn in list order, which need
// not be index order.
struct OutlineRun {
  Stroke stroke;
  int first;
  int last;
};

// What the point kinds draw; kinds not listed draw one polygon over all their points.
const std::vector<OutlineRun>* RunsOf(int kind) {
  static const std::vector<OutlineRun> k112 = {{Stroke::kPolygon, 0, 4}, {Stroke::kLine, 5, 6}, {Stroke::kLine, 7, 8}};
  static const std::vector<OutlineRun> k114 = {{Stroke::kPolyline, 0, 3}, {Stroke::kCurve, 4, 13}};
  static const std::vector<OutlineRun> k115 = {
      {Stroke::kPolyline, 0, 3}, {Stroke::kPolyline, 4, 8}, {Stroke::kPolyline, 9, 13}, {Stroke::kCurve, 14, 23}};
  static const std::vector<OutlineRun> k122 = {
      {Stroke::kLine, 0, 1}, {Stroke::kLine, 2, 3}, {Stroke::kCurve, 4, 20}, {Stroke::kCurve, 21, 37}};
  static const std::vector<OutlineRun> k125 = {{Stroke::kPolygon, 0, 3}, {Stroke::kPolygon, 4, 7}};
  static const std::vector<OutlineRun> k204 = {
      {Stroke::kPolygon, 0, 4}, {Stroke::kPolygon, 5, 9}, {Stroke::kPolygon, 10, 17}};
  static const std::vector<OutlineRun> k211 = {
      {Stroke::kPolyline, 0, 3}, {Stroke::kPolyline, 10, 16}, {Stroke::kCurve, 4, 9}, {Stroke::kCurve, 17, 25}};
  // When a run is added or changed, PointsNeeded must return at least the highest index plus one
  // for that kind, because drawing indexes the points without another check. Kind 211 ends at
  // index 25 and so needs 26 points.
  switch (kind) {
    case 112: case 113: return &k112;
    case 114: return &k114;
    case 115: return &k115;
    case 122: return &k122;
    case 125: case 126: return &k125;
    case 204: return &k204;
    case 211: return &k211;
    default: return nullptr;
  }
}

bool IsRegionKind(int kind) {
  return kind == CDrawObj::kLyingCylinder || kind == CDrawObj::kStandingCylinder || kind == CDrawObj::kDisplay ||
         kind == CDrawObj::kDelay || kind == CDrawObj::kStoredData;
}

// The solid pen of curves and region shapes, in pixels.
int CurvePenWidth(CEditView* view, int lineStyle) {
  // Without a view there is no scale to convert with, so the widths here are already pixels.
  // Further down they are tenths of a millimetre until MMToPixel converts them.
  if (view == nullptr) return lineStyle == 101 ? 3 : 2;
  if (lineStyle >= 1 && lineStyle <= 4) return 1;
  int width = lineStyle == 100 ? 4 : lineStyle == 101 ? 8 : 2;
  view->MMToPixel(width);
  // At a small scale the converted width can come out as 0, so one pixel is the minimum.
  return std::max(width, 1);
}

}  // namespace

CDrawObj::CDrawObj() { Init(); }

CDrawObj::CDrawObj(CPellonData* document, const CRect& rect, CTablePage* page)
    : CTextObj(document, rect.left, rect.top, rect.right, rect.bottom, page) {
  Init();
}

CDrawObj::~CDrawObj() = default;

void CDrawObj::Init() {
  m_defaultRowAttrib.LineSpace = 0;
  m_defaultRowAttrib.Alignment = 1;
}

// The three kinds of answer matter to HasDrawablePoints: 0 means that the points are ignored, a
// positive number is the minimum for the kind's runs, and -1 lets one polygon use however many
// points there are.
int CDrawObj::PointsNeeded(int kind) {
  switch (kind) {
    case kRoundRect: case kEllipse: case kTextOnly: case kCrossedEllipse:
    case kLyingCylinder: case kStandingCylinder: case kDisplay: case kDelay: case kStoredData:
      return 0;
    case 112: case 113: return 9;
    case 114: return 14;
    case 115: return 24;
    case 122: return 38;
    case 125: case 126: return 8;
    case 204: return 18;
    case 211: return 26;
    default: return -1;
  }
}

bool CDrawObj::HasDrawablePoints() const {
  const int needed = PointsNeeded(m_shapeKind);
  if (needed == 0) return false;
  // Surplus points are accepted and simply not drawn by kinds with a fixed list of runs.
  return needed < 0 ? !m_points.empty() : static_cast<int>(m_points.size()) >= needed;
}

// ---- storage and copying ----

void CDrawObj::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    CTextObj::Serialize(ar);
    // The order and widths of these fields are the file format, so the loading branch below must
    // read them in step. The shape kind is narrowed to 16 bits and has to fit.
    ar << I32(m_lineStyle) << m_lineColor << I32(m_lineWidth) << static_cast<std::int16_t>(m_shapeKind)
       << I32(m_verAlignment) << I32(static_cast<int>(m_points.size()));
    for (const FPoint& p : m_points) ar << p.x << p.y;
    ar << GetPlacement().wrapType << I32(GetPlacement().wrapMargins.left) << I32(GetPlacement().wrapMargins.top) << I32(GetPlacement().wrapMargins.right)
       << I32(GetPlacement().wrapMargins.bottom);
    return;
  }
  // Checked before anything is read, so that a different layout is not taken for this one.
  if (ar.GetObjectSchema() != 2001) {
    throw platform::ArchiveError(platform::ArchiveError::Cause::BadSchema, "shape schema");
  }
  CTextObj::Serialize(ar);
  m_lineStyle = ReadInt(ar);
  ar >> m_lineColor;
  m_lineWidth = ReadInt(ar);
  std::int16_t kind = 0;
  ar >> kind;
  m_shapeKind = kind;
  m_verAlignment = ReadInt(ar);
  const std::int32_t count = ReadInt(ar);
  // Tested before memory is allocated, so a damaged count cannot request a huge array. Dividing
  // the bytes left avoids overflow: with 700 bytes left, 700 / 8 allows 87 points and a count of
  // 100 is refused. The fields read earlier have already been overwritten when this throws.
  if (count < 0 || static_cast<std::size_t>(count) > ar.BytesLeft() / kStoredPointSize) {
    throw platform::ArchiveError(platform::ArchiveError::Cause::BadLength, "shape points");
  }
  m_points.assign(static_cast<std::size_t>(count), FPoint{});
  for (FPoint& p : m_points) ar >> p.x >> p.y;
  ar >> MutablePlacement().wrapType;
  MutablePlacement().wrapMargins.left = ReadInt(ar);
  MutablePlacement().wrapMargins.top = ReadInt(ar);
  MutablePlacement().wrapMargins.right = ReadInt(ar);
  MutablePlacement().wrapMargins.bottom = ReadInt(ar);
}

// The copy starts without a document or page, and the caller owns it.
CBasicObj* CDrawObj::Clone() const {
  auto* copy = new CDrawObj(nullptr, m_rect);
  copy->CopyFrom(this);
  return copy;
}

void CDrawObj::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  // The text-object part is copied from whatever source is given; the shape fields change only
  // when the source is a shape too.
  CTextObj::CopyFrom(source);
  const auto* shape = dynamic_cast<const CDrawObj*>(source);
  if (shape == nullptr) return;
  m_shapeKind = shape->m_shapeKind;
  m_lineStyle = shape->m_lineStyle;
  m_lineColor = shape->m_lineColor;
  m_lineWidth = shape->m_lineWidth;
  m_verAlignment = shape->m_verAlignment;
  m_points = shape->m_points;
}

// ---- settings ----

bool CDrawObj::CanRotate() const {
  switch (m_shapeKind) {
    case kEllipse: case kLyingCylinder: case kStandingCylinder: case kDisplay: case kDelay: case kStoredData:
      return false;
    default:
      return true;
  }
}

void CDrawObj::SetVerAlignment(CEditView* view, int alignment) {
  m_verAlignment = alignment;
  Relayout(view, 0, false);
  // Comes after the relayout so that the repaint shows the rows in their new places.
  if (view != nullptr) view->InvalidateObj(this, false);
}

// These three setters store one value for the whole outline, whatever side is passed, and neither
// repaint nor mark the document as modified.
void CDrawObj::SetLineStyle(CEditView*, int style, int) { m_lineStyle = style; }
void CDrawObj::SetLineColor(CEditView*, COLORREF color, int) { m_lineColor = color; }
void CDrawObj::SetLineWidth(CEditView*, int width, int) { m_lineWidth = width; }

void CDrawObj::ArrangeRows(CEditView* view, bool fit, int fromRow) {
  CTextObj::ArrangeRows(view, fit, fromRow);
  if (m_rows.empty()) return;
  const int h = m_rect.Height();
  // The base class has already placed the rows; their total extent is taken from that layout
  // before they are shifted as a block.
  const int r = m_rows.back()->GetBottom() - m_rows.front()->GetTop();
  int top = 0;
  // In a shape 300 high with 100 of text, centring starts the rows at 98; alignment 2 with a
  // margin of 10 starts them at 190. Other alignments start at 0. Text taller than the shape gets
  // a negative top when centred: a height of 100 with 150 of text gives -27.
  if (m_verAlignment == 1) top = (h - r) / 2 - 2;
  if (m_verAlignment == 2) top = h - m_attrib.TopInMargin - r;
  for (CTextRow* row : m_rows) {
    const int height = row->GetRect().Height();
    // Rows are stacked without gaps by their own heights, and their left and right edges stay as
    // the base class set them.
    row->SetRectRaw(row->GetLeft(), top, row->GetRight(), top + height);
    top += height;
  }
}

// ---- drawing ----

void CDrawObj::DrawPointShape(CEditView* view, CDC* dc, COLORREF color) {
  // Two sets of coordinates are kept because the polygon fill is given unconverted points together
  // with the view, while the lines and curves take pixels. Fractions of the stored points are
  // dropped in both.
  std::vector<CPoint> mm(m_points.size());
  std::vector<CPoint> px(m_points.size());
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    mm[i] = CPoint(static_cast<int>(m_points[i].x), static_cast<int>(m_points[i].y));
    px[i] = mm[i];
    view->MMToPixelPt(px[i]);
  }
  const platform::Pen curvePen(platform::PS_SOLID, CurvePenWidth(view, m_lineStyle), color);
  auto edges = [&](int first, int last, bool close) {
    for (int i = first; i < last; ++i) {
      DrawStyledLine(view, dc, px[i].x, px[i].y, px[i + 1].x, px[i + 1].y, m_lineStyle, m_lineWidth, color);
    }
    if (close) {
      DrawStyledLine(view, dc, px[last].x, px[last].y, px[first].x, px[first].y, m_lineStyle, m_lineWidth, color);
    }
  };
  auto draw = [&](const OutlineRun& run) {
    const int count = run.last - run.first + 1;
    switch (run.stroke) {
      case Stroke::kPolygon: {
        // The fill comes before the edges so that the border lies on top of it.
        std::vector<CPoint> fill(mm.begin() + run.first, mm.begin() + run.last + 1);
        DrawPolygonFill(view, dc, fill.data(), count);
        edges(run.first, run.last, true);
        break;
      }
      case Stroke::kPolyline:
      case Stroke::kLine:
        edges(run.first, run.last, false);
        break;
      case Stroke::kCurve: {
        // The pen is selected just for curves; straight edges hand their style, width and colour
        // to DrawStyledLine.
        const platform::Pen oldPen = dc->SelectObject(curvePen);
        DrawSmoothPolyline(dc, px.data() + run.first, count, 10, false);
        dc->SelectObject(oldPen);
        break;
      }
    }
  };
  if (const std::vector<OutlineRun>* runs = RunsOf(m_shapeKind)) {
    for (const OutlineRun& each : *runs) draw(each);
  } else {
    draw({Stroke::kPolygon, 0, static_cast<int>(m_points.size()) - 1});
  }
}

void CDrawObj::DrawRegionShape(CEditView* view, CDC* dc, COLORREF color, int w, int h) {
  using platform::Region;
  const int factor = m_shapeKind == kDisplay || m_shapeKind == kDelay ? 50 : 40;
  // The end caps scale with the shorter side. For a lying cylinder of 200 by 100 pixels, s is
  // 4000, so a cap ellipse is c = 40 wide and the straight part begins at e = 20, the middle of
  // the ellipse.
  const int s = factor * std::min(w, h);
  const int c = s / 100;
  const int e = s / 200;
  const bool standing = m_shapeKind == kStandingCylinder;
  Region area;
  if (standing) {
    area.CombineRgn(Region::Ellipse(0, 0, w, c), Region::Ellipse(0, h - c, w, h), platform::RGN_OR);
    area.CombineRgn(area, Region::Rectangle(0, e, w, h - e - 1), platform::RGN_OR);
  } else {
    const Region right = Region::Ellipse(w - c, 0, w, h);
    switch (m_shapeKind) {
      case kLyingCylinder:
        area.CombineRgn(Region::Ellipse(0, 0, c, h), right, platform::RGN_OR);
        area.CombineRgn(area, Region::Rectangle(e, 0, w - e - 1, h), platform::RGN_OR);
        break;
      case kDisplay: {
        // The left end is a point at half height, and the right side stops at the middle of the
        // cap ellipse, which rounds it off.
        const platform::Point pentagon[] = {{e, 0}, {0, h / 2}, {e, h}, {w - e - 1, h}, {w - e - 1, 0}};
        area.CombineRgn(right, Region::Polygon(pentagon, 5), platform::RGN_OR);
        break;
      }
      case kDelay:
        area.CombineRgn(right, Region::Rectangle(0, 0, w - e - 1, h), platform::RGN_OR);
        break;
      default:  // stored data: the left end bulges out, the right end is hollow
        area.CombineRgn(Region::Rectangle(e, 0, w - e - 1, h), Region::Ellipse(0, 0, c, h), platform::RGN_OR);
        // The right ellipse is first merged in completely so that the XOR removes all of it. An
        // XOR alone would cut out the overlapping half but add the half that sticks out beyond the
        // rectangle.
        area.CombineRgn(area, right, platform::RGN_OR);
        area.CombineRgn(area, right, platform::RGN_XOR);
        break;
    }
  }
  if (m_noFill == 0) dc->FillRgn(area, platform::Brush::Solid(m_fillColor));
  // The hatch goes over the solid fill, and either can be present without the other.
  if (m_fillPattern != kNoPattern) dc->FillRgn(area, platform::Brush::Hatched(m_fillPattern, m_patternColor));

  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, CurvePenWidth(view, m_lineStyle), color));
  // With a null brush the full ellipses below draw just their outline and leave the region fill
  // visible.
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  auto line = [dc](int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
  };
  // Arcs run counter-clockwise from the start to the end point: (top -> bottom) is the left half.
  auto leftHalf = [dc](int l, int t, int r, int b) { dc->Arc(l, t, r, b, (l + r) / 2, t, (l + r) / 2, b); };
  auto rightHalf = [dc](int l, int t, int r, int b) { dc->Arc(l, t, r, b, (l + r) / 2, b, (l + r) / 2, t); };
  switch (m_shapeKind) {
    case kLyingCylinder:
      // The near end shows as a full ellipse and the far end needs only its outer half. The
      // standing cylinder does the same with its top and bottom.
      dc->Ellipse(w - c, 0, w, h);
      line(e, 0, w - e, 0);
      // The last pixel row inside a height of h is h - 1; a line at h would fall outside the
      // shape.
      line(e, h - 1, w - e, h - 1);
      leftHalf(0, 0, c, h);
      break;
    case kStandingCylinder:
      dc->Ellipse(0, 0, w, c);
      line(0, e, 0, h - e);
      line(w - 1, e, w - 1, h - e);
      dc->Arc(0, h - c, w, h, 0, h - e, w, h - e);  // the lower half
      break;
    case kDisplay:
      rightHalf(w - c, 0, w, h);
      line(0, h / 2, e, 0);
      line(e, 0, w - e, 0);
      line(w - e, h - 1, e, h - 1);
      line(e, h - 1, 0, h / 2);
      break;
    case kDelay:
      rightHalf(w - c, 0, w, h);
      line(0, 0, w - e, 0);
      line(w - e, h - 1, 0, h - 1);
      line(0, h - 1, 0, 0);
      break;
    default:
      // The left half of the right-hand ellipse curves into the body, which matches the hollow cut
      // out of the region above.
      leftHalf(w - c, 0, w, h);
      line(e, 0, w - e, 0);
      line(e, h - 1, w - e, h - 1);
      leftHalf(0, 0, c, h);
      break;
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void CDrawObj::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  const bool printing = IsPrintingOrPreview(view, dc);
  // Leaving here skips the text as well as the outline, since the base class draws the text
  // further down.
  if (printing && IsNoPrint()) return;
  const COLORREF color = printing && view->m_monochromePrinting ? 0 : m_lineColor;
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  const int w = pixels.Width();
  const int h = pixels.Height();
  // This fill is given no coordinates, so it runs before the origin moves to the shape's corner.
  // The calls that follow pass positions relative to that corner.
  if (m_shapeKind == kEllipse || m_shapeKind == kCrossedEllipse) DrawEllipseFill(view, dc);
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  switch (m_shapeKind) {
    case kRoundRect: {
      // The corner size is 5 mm in tenths of a millimetre, converted to pixels, so it does not
      // grow with the shape.
      CPoint corner(50, 50);
      view->MMToPixelPt(corner);
      DrawRoundRectFill(view, dc, 0, 0, w, h, corner.x, corner.y);
      if (m_lineStyle != 5) {
        DrawStyledRoundRect(view, dc, 0, 0, w, h, corner.x, corner.y, m_lineStyle, m_lineWidth, color);
      }
      break;
    }
    case kEllipse:
      if (m_lineStyle != 5) DrawStyledEllipse(view, dc, 0, 0, w, h, m_lineStyle, m_lineWidth, color);
      break;
    case kCrossedEllipse:
      DrawStyledEllipse(view, dc, 0, 0, w, h, m_lineStyle, m_lineWidth, color);
      DrawStyledLine(view, dc, w / 2, 0, w / 2, h, m_lineStyle, m_lineWidth, color);
      DrawStyledLine(view, dc, 0, h / 2, w, h / 2, m_lineStyle, m_lineWidth, color);
      break;
    case kTextOnly:
      break;
    default:
      if (IsRegionKind(m_shapeKind)) {
        DrawRegionShape(view, dc, color, w, h);
      } else if (HasDrawablePoints()) {
        DrawPointShape(view, dc, color);
      }
      break;
  }
  // The origin has to be restored before the base class draws, as it is handed the device without
  // any offset. The selection tracker comes last so that nothing covers it, and it is left out of
  // printed output.
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);
  CTextObj::Draw(view, dc);
  if (view->m_initialised && !printing && view->IsSelected(this)) DrawTracker(view, dc, 1, false);
}

// ---- moving, resizing and rotating ----

std::vector<FPoint> CDrawObj::RotatedPoints(int x, int y) const {
  const CPoint centre((m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2);
  // Integer division snaps the angle to steps of five before it is scaled by ten: 47 gives 9, then
  // 450.
  const int angle = GetLineAngle(centre, CPoint(x, y)) / 5 * 50;
  std::vector<FPoint> points = m_points;
  // Points are relative to the rectangle's corner, so the centre of rotation is half its width and
  // height, not the centre computed above for the angle.
  RotatePointsF(points.data(), static_cast<int>(points.size()), m_rect.Width() / 2.0f, m_rect.Height() / 2.0f,
                angle);
  return points;
}

// Rotation can leave points at negative positions or outside the rectangle. A shape of 100 by 40
// centred on (50, 20) whose points now span 40 by 100 gets the rectangle (30, -30, 70, 70), and
// its points start at zero again.
void CDrawObj::FitRectToPoints() {
  if (m_points.empty()) return;
  const FRect box = GetPointsBoundRectF(m_points.data(), static_cast<int>(m_points.size()));
  for (FPoint& p : m_points) {
    p.x -= box.left;
    p.y -= box.top;
  }
  const int width = std::max(static_cast<int>(box.right - box.left), 1);
  const int height = std::max(static_cast<int>(box.bottom - box.top), 1);
  const CPoint centre((m_rect.left + m_rect.right) / 2, (m_rect.top + m_rect.bottom) / 2);
  // The right edge is the left edge plus the full width, so an odd size keeps its last unit: 41
  // extends 20 to the left and 21 to the right.
  SetRectRaw(centre.x - width / 2, centre.y - height / 2, centre.x - width / 2 + width,
             centre.y - height / 2 + height);
}

void CDrawObj::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (m_points.empty()) {
    CTextObj::MoveHandleTo(n, x, y, view);
    return;
  }
  if (GetLock() != 0 || ProtectionType(view) != 0) return;
  if (n == 10) {
    // Repaints the place the shape occupies before it changes; the call at the end covers the new
    // one.
    RepaintSelfOrParent(view);
    m_points = RotatedPoints(x, y);
  } else {
    // Must be saved before the base class changes the rectangle, as the scale is new size over
    // old. Going from 100 to 150 wide gives 1.5 and moves a point at x = 40 to 60.
    const CRect old = m_rect;
    CTextObj::MoveHandleTo(n, x, y, view);
    const float sx = static_cast<float>(m_rect.Width()) / std::max(old.Width(), 1);
    const float sy = static_cast<float>(m_rect.Height()) / std::max(old.Height(), 1);
    // Scaling by zero would flatten the points for good. They are left alone instead, and
    // FitRectToPoints gives the rectangle their size again.
    if (sx != 0 && sy != 0) {
      for (FPoint& p : m_points) {
        p.x *= sx;
        p.y *= sy;
      }
    }
  }
  FitRectToPoints();
  RepaintSelfOrParent(view);
  MarkModified(view);
}

std::vector<CPoint> CDrawObj::FeedbackOutline(const CRect& rect, const std::vector<FPoint>& points) const {
  std::vector<CPoint> outline;
  outline.reserve(points.size() + 1);
  for (const FPoint& p : points) {
    outline.emplace_back(rect.left + static_cast<int>(p.x), rect.top + static_cast<int>(p.y));
  }
  // Repeating the first point closes the polyline. An empty list stays empty.
  if (!outline.empty()) outline.push_back(outline.front());
  return outline;
}

namespace {

void DrawDottedOutline(CEditView* view, const CBasicObj* parent, std::vector<CPoint> outline) {
  // The outline is taken by value because its points are converted in place from the parent's
  // coordinates to the client area.
  for (CPoint& p : outline) LocalToClientPoint(view, parent, p);
  CDC dc(view->Overlay());
  // XOR drawing undoes itself: the same outline drawn a second time restores the pixels beneath
  // it.
  dc.SetROP2(platform::R2_XORPEN);
  const platform::Pen oldPen = dc.SelectObject(platform::Pen(platform::PS_DOT, 1, 0));
  const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
  dc.Polyline(outline.data(), static_cast<int>(outline.size()));
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

}  // namespace

void CDrawObj::DrawMoveFeedback(int dx, int dy, CEditView* view) {
  if (m_points.empty() || view == nullptr) {
    CTextObj::DrawMoveFeedback(dx, dy, view);
    return;
  }
  CRect moved = m_rect;
  moved.OffsetRect(dx, dy);
  DrawDottedOutline(view, GetParent(), FeedbackOutline(moved, m_points));
}

void CDrawObj::DrawResizeFeedback(int n, int x, int y, CEditView* view) {
  if (m_points.empty() || view == nullptr) {
    CTextObj::DrawResizeFeedback(n, x, y, view);
    return;
  }
  if (n == 10) {
    // Uses the same RotatedPoints as the commit in MoveHandleTo, so the preview snaps to the same
    // angle steps.
    DrawDottedOutline(view, GetParent(), FeedbackOutline(m_rect, RotatedPoints(x, y)));
    return;
  }
  CRect r = m_rect;
  // Handles are numbered from the top-left corner down the left side, along the bottom, up the
  // right side and back along the top.
  switch (n) {
    case 1: r.left = x; r.top = y; break;
    case 2: r.left = x; break;
    case 3: r.left = x; r.bottom = y; break;
    case 4: r.bottom = y; break;
    case 5: r.right = x; r.bottom = y; break;
    case 6: r.right = x; break;
    case 7: r.right = x; r.top = y; break;
    case 8: r.top = y; break;
    default: break;
  }
  // The saved points stay untouched, so each drag step scales from the original and errors do not
  // build up. Dragging an edge past the opposite one gives a negative scale, which mirrors the
  // preview.
  const float sx = static_cast<float>(r.Width()) / std::max(m_rect.Width(), 1);
  const float sy = static_cast<float>(r.Height()) / std::max(m_rect.Height(), 1);
  std::vector<FPoint> scaled = m_points;
  for (FPoint& p : scaled) {
    p.x *= sx;
    p.y *= sy;
  }
  DrawDottedOutline(view, GetParent(), FeedbackOutline(r, scaled));
}

// ---- menu and property sheet ----

void CDrawObj::AppendContextMenu(CEditView* view, QMenu* menu) {
  CTextObj::AppendContextMenu(view, menu);
  if (menu == nullptr) return;
  menu->addSeparator();
  // The entry is identified by the number in its data; no handler is connected here.
  menu->addAction(QString::fromUtf8("对象属性(&O)..."))->setData(33158);
}

void CDrawObj::ShowPropertySheet(CEditView* view) {
  // A protected shape does not open the sheet at all.
  if (ProtectionType(view) != 0) return;
  PropertySheets().ShowObjectsSheet(view, this, CObArray{this}, LoadEditorString(IDS_OBJECT_PROPERTIES));
}

}  // namespace pellon
