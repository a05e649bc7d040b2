// Lines, figures, fills, regions, paths and images.

#include <QPaintEngine>
#include <cmath>
#include <numbers>

#include "platform/gdi/DeviceContextImpl.h"

namespace platform {
namespace {

// Dash patterns of one-pixel pens, in pixels (on, off, ...).
QList<qreal> DashPattern(int style) {
  // The lengths alternate between dash and gap, so each list has an even count. A style without a
  // case here, solid included, gets an empty list, which MakePen takes as a line without dashes.
  switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// The 8 x 8 hatch pattern: true where the hatch colour goes.
bool HatchPixel(int hatch, int x, int y) {
  // x and y are cells from 0 to 7 counted from the top left. HS_BDIAGONAL, for example, lights (7,
  // 0) and (0, 7) and so climbs to the right.
  switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

// Each hatch cell becomes a block of scale x scale pixels: with scale 2 the tile is 16 x 16, and
// pixel (5, 4) falls in cell (2, 2), which HS_FDIAGONAL lights. The cells between the lines stay
// transparent, so callers that want an opaque background must fill it first.
QImage HatchImage(int hatch, COLORREF color, int scale) {
  QImage pattern(8 * scale, 8 * scale, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and the loop below writes only the inked ones.
  pattern.fill(Qt::transparent);
  const QRgb ink = ToQColor(color).rgb();
  for (int y = 0; y < pattern.height(); ++y) {
    for (int x = 0; x < pattern.width(); ++x) {
      if (HatchPixel(hatch, x / scale, y / scale)) pattern.setPixel(x, y, ink);
    }
  }
  return pattern;
}

// MakePen gives one-pixel pens the width 0, which Qt counts as cosmetic, so just the pens of two
// or more device pixels pass.
bool IsWide(const QPen& pen) { return !pen.isCosmetic() && pen.widthF() > 1.0; }

// The result lies between -180 and 180 degrees; atan2 also copes with dx = 0, where a plain
// division would not.
double Angle(double dx, double dy) { return std::atan2(dy, dx) * 180.0 / std::numbers::pi; }

}  // namespace

// SourceOver doubles as the mark for "no raster operation needed", which ApplyRop tests. R2_BLACK,
// R2_WHITE and R2_NOP would land in the default too, so ApplyRop deals with them before it calls
// this.
QPainter::CompositionMode CompositionFor(int rop2) {
  switch (rop2) {
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// ---- drawing machinery ----

void DeviceContext::Impl::PreparePainter(const QTransform& transform) {
  // Qt reads a clip region in the coordinates of the transform in force when it is set. The base
  // transform therefore has to be in place before the clip, and the caller's transform follows
  // only afterwards; the clip then stays where it was put.
  painter->setTransform(baseTransform);
  bool clipped = false;
  const QRegion clip = EffectiveClip(&clipped);
  if (clipped) {
    painter->setClipRegion(clip);
  } else {
    // The painter lives on between drawing calls, so a clip left by an earlier call has to be
    // switched off explicitly.
    painter->setClipping(false);
  }
  painter->setTransform(transform);
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setRenderHint(QPainter::TextAntialiasing, true);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->setOpacity(1.0);
  painter->setBrushOrigin(QPointF(s.brushOrg.x, s.brushOrg.y));
  // This undoes a raster operation left by the previous drawing. Callers must therefore set their
  // own composition mode after this method, not before it.
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The width is decided in device pixels, so a pen of logical width 1 turns wide once the mapping
// enlarges it to 2 pixels or more. Only pens that end up one pixel wide keep their dash style;
// wider ones are solid with round caps and joins.
QPen DeviceContext::Impl::MakePen(const Pen& pen) const {
  if (pen.IsNull()) return QPen(Qt::NoPen);
  const QColor color = ToQColor(pen.Color());
  const int width = pen.Width() <= 0 ? 1 : DeviceLength(pen.Width());
  if (width <= 1) {
    // Width 0 is Qt's cosmetic pen: one pixel whatever transform is set. IsWide and
    // StrokeDeviceFrame recognise one-pixel pens by it.
    QPen qpen(color, 0);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    // Dashes keep their length on paper: on devices finer than the screen they grow with the resolution.
    const double scale = std::max(1.0, std::round(dpiX / static_cast<double>(kScreenDpi)));
    QList<qreal> dashes = DashPattern(pen.Style());
    // If dpiX is three times kScreenDpi, the 3, 3 of PS_DOT becomes 9, 9.
    for (qreal& dash : dashes) dash *= scale;
    // Setting a pattern also switches the pen's style to CustomDashLine, which StrokeDevice looks
    // for. An empty list must not get here, or solid pens would lose their SolidLine style.
    if (!dashes.isEmpty()) qpen.setDashPattern(dashes);
    return qpen;
  }
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QBrush DeviceContext::Impl::MakeBrush(const Brush& brush) const {
  if (brush.IsNull()) return QBrush(Qt::NoBrush);
  if (brush.Style() == BS_HATCHED) {
    // The factor is a whole number of at least 1, because HatchImage enlarges cells by whole
    // pixels: a dpiY of 2.4 times kScreenDpi gives 2.
    const int scale = std::max(1, static_cast<int>(std::lround(dpiY / static_cast<double>(kScreenDpi))));
    return QBrush(HatchImage(brush.Hatch(), brush.Color(), scale));
  }
  return QBrush(ToQColor(brush.Color()));
}

namespace {

// Applies the raster operation to the painter; false when nothing is to be drawn. Devices without raster
// operations (printers, PDF) draw with the colours as they are.
bool ApplyRop(QPainter* painter, int rop2, QPen* pen, QBrush* brush) {
  // Callers run this after PreparePainter, which has just set SourceOver. The pen and brush are
  // passed by pointer because R2_BLACK and R2_WHITE are carried out by recolouring them instead of
  // by a composition mode.
  if (rop2 == R2_NOP) return false;
  if (rop2 == R2_BLACK || rop2 == R2_WHITE) {
    const QColor color = rop2 == R2_BLACK ? QColor(Qt::black) : QColor(Qt::white);
    if (pen->style() != Qt::NoPen) pen->setColor(color);
    // Replacing the whole brush also drops a hatch texture, so the area becomes solid black or
    // white. The pen above keeps its dashes and changes colour only.
    if (brush->style() != Qt::NoBrush) *brush = QBrush(color);
    return true;
  }
  const QPainter::CompositionMode mode = CompositionFor(rop2);
  if (mode == QPainter::CompositionMode_SourceOver) return true;
  // On an engine without the feature the mode stays SourceOver, and the result is still true so
  // that the figure gets drawn.
  if (painter->paintEngine() != nullptr && painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
    painter->setCompositionMode(mode);
  }
  return true;
}

}  // namespace

namespace {

// A pen that draws exactly the gaps of a styled pen, in another colour: its pattern is the styled pen's with
// dashes and gaps exchanged.
QPen GapPen(const QPen& styled, COLORREF colour) {
  // For the pattern 9, 6, 3, 6 the exchanged one is 6, 3, 6, 9 with a total of 24, and the offset
  // becomes 24 - 9 = 15. The gap pen thus starts inside its last entry, a gap of 9, just where the
  // styled pen draws its first dash, and then draws 6 where the styled pen pauses.
  QPen gaps = styled;
  gaps.setColor(ToQColor(colour));
  const QList<qreal> pattern = styled.dashPattern();
  // A pen without a pattern has no gaps to exchange; it comes back merely recoloured.
  if (pattern.size() < 2) return gaps;
  QList<qreal> exchanged;
  for (qsizetype i = 1; i < pattern.size(); ++i) exchanged.push_back(pattern[i]);
  // The first dash moves to the end as a gap, which keeps the count even and the period unchanged.
  exchanged.push_back(pattern[0]);
  gaps.setDashPattern(exchanged);
  qreal total = 0;
  for (qreal length : pattern) total += length;
  gaps.setDashOffset(styled.dashOffset() + total - pattern[0]);
  return gaps;
}

}  // namespace

// The path is already in device pixels, so just the base transform is applied. An overlay context
// takes the shape through Toggle and never reaches the painter.
void DeviceContext::Impl::FillDevice(const QPainterPath& devicePath, const QBrush& brush, int rop2) {
  if (brush.style() == Qt::NoBrush) return;
  if (overlay != nullptr) {
    overlay->Toggle(devicePath, QPen(Qt::NoPen), brush, rop2);
    return;
  }
  if (painter == nullptr || ended) return;
  PreparePainter(baseTransform);
  QPen pen(Qt::NoPen);
  QBrush fill = brush;
  // R2_NOP ends here with nothing drawn.
  if (!ApplyRop(painter, rop2, &pen, &fill)) return;
  painter->fillPath(devicePath, fill);
}

// The path comes in device pixels on whole coordinates and is shifted here, so callers must not
// add a half-pixel offset of their own.
void DeviceContext::Impl::StrokeDevice(const QPainterPath& devicePath, const Pen& pen, int rop2) {
  QPen qpen = MakePen(pen);
  if (qpen.style() == Qt::NoPen) return;
  // Wide pens are centred on the pixel line a one-pixel pen would light. One-pixel outlines are nudged off
  // the pixel boundaries so that curves light the same outer pixels as straight edges.
  const QPainterPath stroked = devicePath.translated(IsWide(qpen) ? QPointF(0.5, 0.5) : QPointF(0.25, 0.25));
  const bool dashed = qpen.style() == Qt::CustomDashLine;
  // With an opaque background the gaps of a styled pen are drawn in the background colour, with the same mix
  // (so a dotted black XOR outline shows by its inverted gaps).
  const bool opaqueGaps = dashed && s.bkMode == OPAQUE;
  if (overlay != nullptr) {
    // The gaps are toggled separately from the dashes, so no pixel of the outline is mixed once as
    // background and again as ink.
    if (opaqueGaps && rop2 != R2_COPYPEN) overlay->Toggle(stroked, GapPen(qpen, s.bkColor), QBrush(Qt::NoBrush), rop2);
    overlay->Toggle(stroked, qpen, QBrush(Qt::NoBrush), rop2);
    return;
  }
  if (painter == nullptr || ended) return;
  PreparePainter(baseTransform);
  QBrush none(Qt::NoBrush);
  // With a plain copy, a solid line in the background colour can go underneath, since the dashes
  // drawn later simply cover it. Any other mix would combine the dash pixels twice, so the branch
  // below draws the gaps alone with GapPen.
  if (opaqueGaps && rop2 == R2_COPYPEN) {
    QPen gaps(ToQColor(s.bkColor), 0);
    gaps.setCapStyle(Qt::FlatCap);
    painter->strokePath(stroked, gaps);
  } else if (opaqueGaps) {
    QPen gaps = GapPen(qpen, s.bkColor);
    if (ApplyRop(painter, rop2, &gaps, &none)) painter->strokePath(stroked, gaps);
  }
  // This call is needed even after the gaps were drawn: R2_BLACK and R2_WHITE have recoloured only
  // the gap pen so far, and in the copy case no operation has been applied yet.
  if (!ApplyRop(painter, rop2, &qpen, &none)) return;
  painter->strokePath(stroked, qpen);
}

namespace {

// A painter that lights the same pixels for a box of whole pixels filled as a rectangle as for the box filled
// as a path: a raster device reached by a shift of whole pixels, without smoothing.
bool FillsBoxesPlainly(QPainter* painter) {
  // The answer depends on the hints and transform currently set, so callers run PreparePainter
  // first. A scale, a rotation or a shift such as 0.5 pixels sends the box down the path route.
  const QPaintEngine* engine = painter->paintEngine();
  if (engine == nullptr || engine->type() != QPaintEngine::Raster) return false;
  if (painter->testRenderHint(QPainter::Antialiasing)) return false;
  const QTransform& transform = painter->deviceTransform();
  return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
         transform.dy() == std::floor(transform.dy());
}

}  // namespace

// The shortcut takes solid brushes only. Hatched brushes, overlays and painters that fail the test
// go through FillDevice, which prepares the painter again.
void DeviceContext::Impl::FillDeviceBox(const QRect& box, const QBrush& brush, int rop2) {
  if (brush.style() == Qt::NoBrush || box.isEmpty()) return;
  if (overlay == nullptr && painter != nullptr && !ended && brush.style() == Qt::SolidPattern) {
    PreparePainter(baseTransform);
    if (FillsBoxesPlainly(painter)) {
      // ApplyRop wants a pen as well; one with NoPen is left untouched.
      QPen pen(Qt::NoPen);
      QBrush fill = brush;
      if (ApplyRop(painter, rop2, &pen, &fill)) painter->fillRect(box, fill);
      return;
    }
  }
  QPainterPath area;
  area.addRect(QRectF(box));
  FillDevice(area, brush, rop2);
}

// The frame counts the pixels to be lit, right column and bottom row included. The shortcut needs
// a one-pixel solid pen with R2_COPYPEN, and more than two pixels each way so that the sides below
// have a positive height.
void DeviceContext::Impl::StrokeDeviceFrame(const QRect& frame, const Pen& pen, int rop2) {
  const QPen qpen = MakePen(pen);
  if (qpen.style() == Qt::NoPen) return;
  // Copied in one colour, the four sides may meet at the corners; any other mix keeps the outline's path.
  const bool plain = qpen.style() == Qt::SolidLine && qpen.isCosmetic() && rop2 == R2_COPYPEN &&
                     frame.width() > 2 && frame.height() > 2 && overlay == nullptr && painter != nullptr && !ended;
  if (plain) {
    PreparePainter(baseTransform);
    if (FillsBoxesPlainly(painter)) {
      const QBrush ink(qpen.color());
      const int left = frame.left();
      const int top = frame.top();
      const int width = frame.width();
      const int height = frame.height();
      painter->fillRect(QRect(left, top, width, 1), ink);
      painter->fillRect(QRect(left, top + height - 1, width, 1), ink);
      // The side columns leave out the corner pixels that the top and bottom rows have filled. A
      // 10 x 6 frame takes 10 + 10 + 4 + 4 = 28 pixels, its whole outer ring.
      painter->fillRect(QRect(left, top + 1, 1, height - 2), ink);
      painter->fillRect(QRect(left + width - 1, top + 1, 1, height - 2), ink);
      return;
    }
  }
  QPainterPath outline;
  // The path runs through pixels instead of around them, so it is one shorter each way: a frame 10
  // wide gives a path from left to left + 9.
  outline.addRect(QRectF(frame.left(), frame.top(), frame.width() - 1, frame.height() - 1));
  StrokeDevice(outline, pen, rop2);
}

// While a path is open the figure is only collected, and the fill and stroke flags are ignored.
// Pen, brush, fill rule and raster operation are then read when the finished path is drawn.
void DeviceContext::Impl::DrawFigure(const QPainterPath& devicePath, bool fill, bool stroke) {
  if (pathOpen) {
    path.addPath(devicePath);
    return;
  }
  if (fill && !s.brush.IsNull()) {
    // The fill rule belongs to the path object, so it is set on a copy of the caller's path.
    QPainterPath filled = devicePath;
    filled.setFillRule(s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    // The hatch tile is transparent between its lines, so an opaque background needs a pass of its
    // own underneath.
    if (s.brush.Style() == BS_HATCHED && s.bkMode == OPAQUE) {
      FillDevice(filled, QBrush(ToQColor(s.bkColor)), s.rop2);
    }
    FillDevice(filled, MakeBrush(s.brush), s.rop2);
  }
  // The outline comes after the fill, because the two share pixels along the edge and the outline
  // has to end up on top.
  if (stroke) StrokeDevice(devicePath, s.pen, s.rop2);
}

void DeviceContext::Impl::InvertDevice(const QRegion& region) {
  if (region.isEmpty()) return;
  QPainterPath area;
  area.addRegion(region);
  // R2_NOT looks only at the destination; the black brush is there because FillDevice returns
  // early for a brush without a style.
  FillDevice(area, QBrush(Qt::black), R2_NOT);
}

namespace {

// The geometric box of a closed figure in device space: the outline of a one-pixel pen runs through the
// centres of the box's outer pixels; an inside-frame pen keeps its whole width inside the box.
QRectF FigureBox(const QRect& box, const Pen& pen, int devicePenWidth) {
  // For a box from 0 to 10 and a pen 4 wide, left becomes 1.5 and the width 6. StrokeDevice adds
  // 0.5, so the line runs from 2 to 8 and, with 2 pixels on either side, covers exactly 0 to 10.
  if (!pen.IsNull() && pen.Style() == PS_INSIDEFRAME && devicePenWidth > 1) {
    const double half = devicePenWidth / 2.0;
    return QRectF(box.left() + half - 0.5, box.top() + half - 0.5, std::max(0, box.width() - devicePenWidth),
                  std::max(0, box.height() - devicePenWidth));
  }
  // A box of 10 pixels gives a width of 9, from the first pixel to the last. A box one pixel wide
  // gives 0, which is valid here.
  return QRectF(box.left(), box.top(), std::max(0, box.width() - 1), std::max(0, box.height() - 1));
}

// This must follow the same width rule as MakePen; otherwise FigureBox would inset an inside-frame
// pen by a different width from the one drawn.
int PenDeviceWidth(const DeviceContext::Impl& d) {
  const Pen& pen = d.s.pen;
  return pen.Width() <= 0 ? 1 : d.DeviceLength(pen.Width());
}

// The parameter angle (degrees, counter-clockwise on the device) on the ellipse in box of the ray from its
// centre towards a device point.
double EllipseAngle(const QRectF& box, QPointF towards) {
  // Dividing by the radii turns the ellipse into a unit circle, and y changes sign because device
  // rows grow downwards. In a 20 x 10 box at the origin the centre is (10, 5), so the point (20,
  // 0) becomes (1, 1), which is 45 degrees. The tiny minimum avoids a division by zero when
  // FigureBox returns a flat box.
  const QPointF c = box.center();
  const double rx = std::max(box.width() / 2.0, 1e-9);
  const double ry = std::max(box.height() / 2.0, 1e-9);
  return Angle((towards.x() - c.x()) / rx, -(towards.y() - c.y()) / ry);
}

}  // namespace

// ---- lines ----

Point DeviceContext::MoveTo(int x, int y) {
  const Point old = d_->s.currentPosition;
  // The position is kept in logical units and converted on each use, so a later change of mapping
  // also moves the starting point of the next line.
  d_->s.currentPosition = Point(x, y);
  if (d_->pathOpen) d_->path.moveTo(d_->ToDevice(x, y));
  return old;
}

Point DeviceContext::GetCurrentPosition() const { return d_->s.currentPosition; }

bool DeviceContext::LineTo(int x, int y) {
  const Point from = d_->s.currentPosition;
  d_->s.currentPosition = Point(x, y);
  const QPointF a = d_->ToDevice(from.x, from.y);
  const QPointF b = d_->ToDevice(x, y);
  if (d_->pathOpen) {
    // A new subpath starts only if the pen was moved elsewhere; otherwise the segments stay
    // connected and CloseFigure can close them as one outline. The element count is tested too,
    // because an empty path reports (0, 0) as its position, which may equal the starting point.
    if (d_->path.elementCount() == 0 || d_->path.currentPosition() != a) d_->path.moveTo(a);
    d_->path.lineTo(b);
    return true;
  }
  QPainterPath line(a);
  line.lineTo(b);
  d_->StrokeDevice(line, d_->s.pen, d_->s.rop2);
  return true;
}

// The current position is neither used nor changed here; PolylineTo does both around its call to
// this method.
bool DeviceContext::Polyline(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  QPainterPath line(d_->ToDevice(points[0].x, points[0].y));
  for (int i = 1; i < count; ++i) line.lineTo(d_->ToDevice(points[i].x, points[i].y));
  if (d_->pathOpen) {
    d_->path.addPath(line);
    return true;
  }
  d_->StrokeDevice(line, d_->s.pen, d_->s.rop2);
  return true;
}

bool DeviceContext::PolylineTo(const Point* points, int count) {
  if (points == nullptr || count < 1) return false;
  const Point start = d_->s.currentPosition;
  std::vector<Point> all;
  all.reserve(static_cast<size_t>(count) + 1);
  // The current position becomes the first point, so even a single given point makes the two that
  // Polyline requires.
  all.push_back(start);
  all.insert(all.end(), points, points + count);
  d_->s.currentPosition = points[count - 1];
  return Polyline(all.data(), static_cast<int>(all.size()));
}

bool DeviceContext::Polygon(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  // The count is passed as an array with one entry.
  return PolyPolygon(points, &count, 1);
}

bool DeviceContext::PolyPolygon(const Point* points, const int* counts, int polygonCount) {
  if (points == nullptr || counts == nullptr || polygonCount < 1) return false;
  // All polygons go into one path, so the fill rule works across them: with ALTERNATE, a polygon
  // inside another leaves a hole.
  QPainterPath figure;
  const Point* p = points;
  for (int k = 0; k < polygonCount; ++k) {
    // Nothing has been drawn at this point, so one count that is too small rejects the whole call.
    if (counts[k] < 2) return false;
    QPolygonF polygon;
    for (int i = 0; i < counts[k]; ++i) polygon << QPointF(d_->ToDevice(p[i].x, p[i].y));
    figure.addPolygon(polygon);
    figure.closeSubpath();
    p += counts[k];
  }
  d_->DrawFigure(figure, true, true);
  return true;
}

bool DeviceContext::PolyBezier(const Point* points, int count) {
  // One starting point is followed by three points per curve, so 4, 7 or 10 points are accepted
  // and 5 or 6 are refused.
  if (points == nullptr || count < 4 || (count - 1) % 3 != 0) return false;
  QPainterPath curve(d_->ToDevice(points[0].x, points[0].y));
  for (int i = 1; i + 2 < count; i += 3) {
    curve.cubicTo(d_->ToDevice(points[i].x, points[i].y), d_->ToDevice(points[i + 1].x, points[i + 1].y),
                  d_->ToDevice(points[i + 2].x, points[i + 2].y));
  }
  if (d_->pathOpen) {
    d_->path.addPath(curve);
    return true;
  }
  d_->StrokeDevice(curve, d_->s.pen, d_->s.rop2);
  return true;
}

// ---- closed figures ----

bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
  const QRect box = d_->ToDeviceRect(left, top, right, bottom);
  // A figure that covers no device pixel counts as drawn and gives true; the other closed figures
  // do the same.
  if (box.width() < 1 || box.height() < 1) return true;
  const QRectF figureBox = FigureBox(box, d_->s.pen, PenDeviceWidth(*d_));
  const QRect wholePixels = figureBox.toRect();
  // FigureBox yields half pixels for inside-frame pens of an even device width, such as 1.5 for a
  // width of 4. Rounding changes such a box, so the comparison sends it to the path route. An open
  // path also has to go through DrawFigure, which collects it.
  if (d_->pathOpen || QRectF(wholePixels) != figureBox) {
    QPainterPath figure;
    figure.addRect(figureBox);
    d_->DrawFigure(figure, true, true);
    return true;
  }
  // The box lies on whole pixels: its inside is filled and its outline drawn as plain rectangles where the
  // device allows. The fill leaves out the right column and the bottom row, which the outline lights.
  if (!d_->s.brush.IsNull()) {
    if (d_->s.brush.Style() == BS_HATCHED && d_->s.bkMode == OPAQUE) {
      d_->FillDeviceBox(wholePixels, QBrush(ToQColor(d_->s.bkColor)), d_->s.rop2);
    }
    d_->FillDeviceBox(wholePixels, d_->MakeBrush(d_->s.brush), d_->s.rop2);
  }
  // FigureBox made the box one smaller than the pixels it covers, while StrokeDeviceFrame expects
  // the full frame, so the column and row are added back: 9 becomes 10 again.
  d_->StrokeDeviceFrame(wholePixels.adjusted(0, 0, 1, 1), d_->s.pen, d_->s.rop2);
  return true;
}

bool DeviceContext::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
  const QRect box = d_->ToDeviceRect(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return true;
  const QRectF figureBox = FigureBox(box, d_->s.pen, PenDeviceWidth(*d_));
  // The corner arguments are full ellipse diameters, hence the halving: a corner width of 8 at
  // scale 2 gives a radius of 8 pixels. abs handles mirrored mappings, and the limit of half the
  // box keeps opposite corners from overlapping.
  const double rx = std::min(std::abs(cornerWidth * d_->ScaleX()) / 2.0, figureBox.width() / 2.0);
  const double ry = std::min(std::abs(cornerHeight * d_->ScaleY()) / 2.0, figureBox.height() / 2.0);
  QPainterPath figure;
  figure.addRoundedRect(figureBox, rx, ry);
  d_->DrawFigure(figure, true, true);
  return true;
}

bool DeviceContext::Ellipse(int left, int top, int right, int bottom) {
  const QRect box = d_->ToDeviceRect(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return true;
  QPainterPath figure;
  figure.addEllipse(FigureBox(box, d_->s.pen, PenDeviceWidth(*d_)));
  d_->DrawFigure(figure, true, true);
  return true;
}

namespace {

enum class ArcKind { Open, Pie, Chord };

QPainterPath ArcPath(const QRectF& box, QPointF start, QPointF end, ArcKind kind) {
  const double from = EllipseAngle(box, start);
  double sweep = EllipseAngle(box, end) - from;
  // The sweep has to be positive, which is counter-clockwise in Qt. From 90 to 0 degrees the
  // difference is -90 and becomes 270; equal angles give 360, the whole ellipse.
  if (sweep <= 1e-9) sweep += 360.0;
  QPainterPath path;
  if (kind == ArcKind::Pie) {
    path.moveTo(box.center());
    // arcTo first joins the centre to the start of the arc with a straight line, and closing the
    // subpath adds the second radius.
    path.arcTo(box, from, sweep);
    path.closeSubpath();
  } else {
    // Moving to the start of the arc first avoids a stray line from the path's origin.
    path.arcMoveTo(box, from);
    path.arcTo(box, from, sweep);
    if (kind == ArcKind::Chord) path.closeSubpath();
  }
  return path;
}

}  // namespace

bool DeviceContext::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  const QRect box = d_->ToDeviceRect(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return true;
  const QRectF figureBox = FigureBox(box, d_->s.pen, PenDeviceWidth(*d_));
  // Both end points are converted to device pixels before the angles are taken, so the sweep runs
  // counter-clockwise on the device even if the mapping mirrors an axis.
  const QPainterPath arc = ArcPath(figureBox, d_->ToDevice(x1, y1), d_->ToDevice(x2, y2), ArcKind::Open);
  // An arc has no inside to fill, so it bypasses DrawFigure and has to do the collecting for an
  // open path itself.
  if (d_->pathOpen) {
    d_->path.addPath(arc);
    return true;
  }
  d_->StrokeDevice(arc, d_->s.pen, d_->s.rop2);
  return true;
}

bool DeviceContext::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  const QRect box = d_->ToDeviceRect(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return true;
  const QRectF figureBox = FigureBox(box, d_->s.pen, PenDeviceWidth(*d_));
  d_->DrawFigure(ArcPath(figureBox, d_->ToDevice(x1, y1), d_->ToDevice(x2, y2), ArcKind::Pie), true, true);
  return true;
}

bool DeviceContext::Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  const QRect box = d_->ToDeviceRect(left, top, right, bottom);
  if (box.width() < 1 || box.height() < 1) return true;
  const QRectF figureBox = FigureBox(box, d_->s.pen, PenDeviceWidth(*d_));
  d_->DrawFigure(ArcPath(figureBox, d_->ToDevice(x1, y1), d_->ToDevice(x2, y2), ArcKind::Chord), true, true);
  return true;
}

// ---- fills ----

void DeviceContext::FillRect(const Rect& rect, const Brush& brush) {
  const QRect box = d_->ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  if (box.isEmpty() || brush.IsNull()) return;
  if (brush.Style() == BS_HATCHED && d_->s.bkMode == OPAQUE) {
    // The selected raster operation does not apply to this fill; both passes copy.
    d_->FillDeviceBox(box, QBrush(ToQColor(d_->s.bkColor)), R2_COPYPEN);
  }
  d_->FillDeviceBox(box, d_->MakeBrush(brush), R2_COPYPEN);
}

void DeviceContext::FillSolidRect(const Rect& rect, COLORREF color) { FillRect(rect, Brush(color)); }

void DeviceContext::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Negative extents are allowed because ToDeviceRect orders the edges; Draw3dRect relies on this.
  FillRect(Rect(x, y, x + cx, y + cy), Brush(color));
}

void DeviceContext::FrameRect(const Rect& rect, const Brush& brush) {
  const QRect box = d_->ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  if (box.isEmpty() || brush.IsNull()) return;
  // The frame is one logical unit thick, rounded to device pixels but never less than one: a scale
  // of 2.6 gives 3.
  const int wx = std::max(1, static_cast<int>(std::lround(std::abs(d_->ScaleX()))));
  const int wy = std::max(1, static_cast<int>(std::lround(std::abs(d_->ScaleY()))));
  // If the box is too thin to have an inside, the adjusted rectangle is empty and the whole box
  // remains as frame.
  const QRegion frame = QRegion(box).subtracted(QRegion(box.adjusted(wx, wy, -wx, -wy)));
  QPainterPath area;
  area.addRegion(frame);
  d_->FillDevice(area, d_->MakeBrush(brush), R2_COPYPEN);
}

void DeviceContext::InvertRect(const Rect& rect) {
  d_->InvertDevice(QRegion(d_->ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom)));
}

void DeviceContext::Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect.left, rect.top, rect.Width(), rect.Height(), topLeft, bottomRight);
}

void DeviceContext::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // With one pixel per unit and cx = 10, the top edge covers columns 0 to 8 and the right edge
  // column 9. The top right and bottom left corners therefore belong to the bottomRight colour.
  // The extents of -1 place those edges just inside x + cx and y + cy.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void DeviceContext::DrawFocusRect(const Rect& rect) {
  const QRect box = d_->ToDeviceRect(rect.left, rect.top, rect.right, rect.bottom);
  if (box.width() < 1 || box.height() < 1) return;
  // Every other pixel of the frame, inverted.
  QRegion dots;
  // The dots are gathered in a region before anything is drawn, so where edges coincide, as in a
  // box one pixel high, a pixel is inverted once and not twice. Drawing the same rectangle again
  // restores the pixels.
  for (int x = box.left(); x < box.left() + box.width(); x += 2) {
    dots += QRect(x, box.top(), 1, 1);
    dots += QRect(x, box.top() + box.height() - 1, 1, 1);
  }
  // The rows start at top + 2 because the loop above has already set the corner; the bottom row is
  // left to it as well.
  for (int y = box.top() + 2; y < box.top() + box.height() - 1; y += 2) {
    dots += QRect(box.left(), y, 1, 1);
    dots += QRect(box.left() + box.width() - 1, y, 1, 1);
  }
  d_->InvertDevice(dots);
}

bool DeviceContext::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
  const QRect box = d_->ToDeviceRect(x, y, x + width, y + height);
  if (box.isEmpty()) return true;
  QPainterPath area;
  area.addRect(QRectF(box));
  // The rop is a blit code and takes the place of the selected raster operation. Codes that need a
  // source image give false.
  switch (rop) {
    case DSTINVERT: d_->InvertDevice(QRegion(box)); return true;
    case BLACKNESS: d_->FillDevice(area, QBrush(Qt::black), R2_COPYPEN); return true;
    case WHITENESS: d_->FillDevice(area, QBrush(Qt::white), R2_COPYPEN); return true;
    case PATCOPY: d_->FillDevice(area, d_->MakeBrush(d_->s.brush), R2_COPYPEN); return true;
    case PATINVERT: d_->FillDevice(area, d_->MakeBrush(d_->s.brush), R2_XORPEN); return true;
    default: return false;
  }
}

// ---- regions ----

bool DeviceContext::FillRgn(const Region& region, const Brush& brush) {
  if (region.IsEmpty() || brush.IsNull()) return true;
  QPainterPath area;
  // The region is used without any mapping: its coordinates are device pixels, unlike those of
  // FillRect.
  area.addRegion(region.ToQRegion());
  if (brush.Style() == BS_HATCHED && d_->s.bkMode == OPAQUE) {
    d_->FillDevice(area, QBrush(ToQColor(d_->s.bkColor)), R2_COPYPEN);
  }
  d_->FillDevice(area, d_->MakeBrush(brush), R2_COPYPEN);
  return true;
}

bool DeviceContext::PaintRgn(const Region& region) { return FillRgn(region, d_->s.brush); }

bool DeviceContext::FrameRgn(const Region& region, const Brush& brush, int width, int height) {
  if (region.IsEmpty() || brush.IsNull()) return true;
  const QRegion& inside = region.ToQRegion();
  QRegion shrunk = inside;
  // A pixel stays in the shrunk region only if it is also in every shifted copy; what drops out is
  // the frame. A 10 x 10 region with width and height 1 shrinks to 8 x 8 and leaves 36 pixels. The
  // step of at least 1 keeps the loop from running forever when the width is 0.
  for (int dx = -width; dx <= width; dx += std::max(1, width)) {
    for (int dy = -height; dy <= height; dy += std::max(1, height)) {
      shrunk &= inside.translated(dx, dy);
    }
  }
  return FillRgn(Region(inside.subtracted(shrunk)), brush);
}

bool DeviceContext::InvertRgn(const Region& region) {
  d_->InvertDevice(region.ToQRegion());
  return true;
}

COLORREF DeviceContext::SetPixel(int x, int y, COLORREF color) {
  const QPoint p = d_->ToDevice(x, y);
  QPainterPath dot;
  // One device pixel is set, however large a logical unit is.
  dot.addRect(QRectF(p.x(), p.y(), 1, 1));
  d_->FillDevice(dot, QBrush(ToQColor(color)), R2_COPYPEN);
  // This is the requested colour without its top byte, not a value read back from the device.
  return color & 0xFFFFFF;
}

COLORREF DeviceContext::GetPixel(int x, int y) const {
  if (d_->image == nullptr || d_->kind != Impl::Kind::Image) return CLR_INVALID;
  const QPoint p = d_->ToDevice(x, y);
  // A point outside the picture has no pixel to read, so it is checked before the access.
  if (!d_->image->rect().contains(p)) return CLR_INVALID;
  return FromQColor(QColor(d_->image->pixel(p)));
}

// ---- paths ----

bool DeviceContext::BeginPath() {
  // A path still open or waiting to be drawn is discarded.
  d_->path = QPainterPath();
  d_->pathOpen = true;
  d_->pathReady = false;
  return true;
}

bool DeviceContext::EndPath() {
  if (!d_->pathOpen) return false;
  // A path is either open or ready, never both. The drawing methods accept only a ready one, so
  // DrawFigure cannot collect the path into itself.
  d_->pathOpen = false;
  d_->pathReady = true;
  return true;
}

bool DeviceContext::AbortPath() {
  d_->pathOpen = false;
  d_->pathReady = false;
  d_->path = QPainterPath();
  return true;
}

bool DeviceContext::CloseFigure() {
  if (!d_->pathOpen) return false;
  d_->path.closeSubpath();
  return true;
}

bool DeviceContext::StrokePath() {
  if (!d_->pathReady) return false;
  // The path is taken out and the ready flag cleared before drawing, so each path can be used
  // once; a second call gives false.
  const QPainterPath figure = std::exchange(d_->path, QPainterPath());
  d_->pathReady = false;
  d_->StrokeDevice(figure, d_->s.pen, d_->s.rop2);
  return true;
}

bool DeviceContext::FillPath() {
  if (!d_->pathReady) return false;
  const QPainterPath figure = std::exchange(d_->path, QPainterPath());
  d_->pathReady = false;
  d_->DrawFigure(figure, true, false);
  return true;
}

bool DeviceContext::StrokeAndFillPath() {
  if (!d_->pathReady) return false;
  const QPainterPath figure = std::exchange(d_->path, QPainterPath());
  d_->pathReady = false;
  d_->DrawFigure(figure, true, true);
  return true;
}

Region DeviceContext::PathToRegion() {
  if (!d_->pathReady) return Region();
  QPainterPath figure = std::exchange(d_->path, QPainterPath());
  d_->pathReady = false;
  figure.setFillRule(d_->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  QRegion region;
  for (const QPolygonF& polygon : figure.toFillPolygons()) {
    // Combining by exclusive or keeps the points covered by an odd number of the polygons.
    // toPolygon rounds curve points to whole device pixels.
    region = region.xored(QRegion(polygon.toPolygon(), figure.fillRule()));
  }
  return Region(region);
}

bool DeviceContext::SelectClipPath(int mode) {
  if (!d_->pathReady) return false;
  // This uses up the path even if the clip selection then fails.
  const Region region = PathToRegion();
  return SelectClipRgn(&region, mode) != RGN_ERROR;
}

// ---- images ----

namespace {

QPainter::CompositionMode BlitComposition(std::uint32_t rop, bool* invertSource, bool* ok) {
  *invertSource = false;
  *ok = true;
  switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_SourceOver;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    // The source is inverted in memory by the caller, so this operation also works on devices
    // without raster operations.
    case NOTSRCCOPY: *invertSource = true; return QPainter::CompositionMode_SourceOver;
    default: *ok = false; return QPainter::CompositionMode_SourceOver;
  }
}

}  // namespace

// The result is the number of source rows used, counted after clipping to the picture, or 0 if
// nothing was drawn.
int DeviceContext::StretchDIBits(int x, int y, int w, int h, int sx, int sy, int sw, int sh, const QImage& image,
                                 std::uint32_t rop) {
  if (image.isNull() || sw == 0 || sh == 0 || !d_->CanDraw() || d_->overlay != nullptr) return 0;
  bool invert = false;
  bool ok = false;
  const QPainter::CompositionMode mode = BlitComposition(rop, &invert, &ok);
  if (!ok) return 0;
  const QPoint a = d_->ToDevice(x, y);
  const QPoint b = d_->ToDevice(x + w, y + h);
  const QRect target(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
  if (target.isEmpty()) return 0;
  // Only the part of the source inside the picture is drawn, at its share of the target.
  const QRect source(QPoint(std::min(sx, sx + sw), std::min(sy, sy + sh)), QSize(std::abs(sw), std::abs(sh)));
  const QRect inside = source.intersected(image.rect());
  if (inside.isEmpty()) return 0;
  const double fx = static_cast<double>(target.width()) / source.width();
  const double fy = static_cast<double>(target.height()) / source.height();
  // Negative extents on either side mirror the picture.
  const bool flipX = ((b.x() < a.x()) != (sw < 0));
  const bool flipY = ((b.y() < a.y()) != (sh < 0));
  double left = (inside.left() - source.left()) * fx;
  double top = (inside.top() - source.top()) * fy;
  const double width = inside.width() * fx;
  const double height = inside.height() * fy;
  // The missing part of the source changes sides as well. With a source 10 wide, a picture 6 wide
  // and a target of 20, the drawn width is 12 and left moves from 0 to 20 - 0 - 12 = 8.
  if (flipX) left = target.width() - left - width;
  if (flipY) top = target.height() - top - height;
  const QRectF dest(target.left() + left, target.top() + top, width, height);

  // The inversion works on a copy of the visible part, so the caller's image stays unchanged. That
  // copy is later drawn whole, while the original needs its source rectangle.
  QImage picture = invert ? image.copy(inside) : QImage();
  if (invert) picture.invertPixels();
  d_->PreparePainter(d_->baseTransform);
  if (mode != QPainter::CompositionMode_SourceOver && d_->painter->paintEngine() != nullptr &&
      d_->painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
    d_->painter->setCompositionMode(mode);
  }
  // With the origin at the centre of the destination, a scale of -1 mirrors the picture in place.
  // The next PreparePainter replaces this transform.
  d_->painter->translate(dest.center());
  d_->painter->scale(flipX ? -1 : 1, flipY ? -1 : 1);
  const QRectF local(-width / 2, -height / 2, width, height);
  if (invert) {
    d_->painter->drawImage(local, picture);
  } else {
    d_->painter->drawImage(local, image, QRectF(inside));
  }
  return inside.height();
}

bool DeviceContext::BitBlt(int x, int y, int w, int h, const DeviceContext& source, int sx, int sy,
                           std::uint32_t rop) {
  // The same logical size goes to both contexts and each applies its own mapping, so the picture
  // is still stretched if their scales differ.
  return StretchBlt(x, y, w, h, source, sx, sy, w, h, rop);
}

bool DeviceContext::StretchBlt(int x, int y, int w, int h, const DeviceContext& source, int sx, int sy, int sw,
                               int sh, std::uint32_t rop) {
  // These codes use no source pixels, so they are handled before the source is asked for an image
  // and work even if it has none.
  if (rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY || rop == PATINVERT) {
    return PatBlt(x, y, w, h, rop);
  }
  const QImage* image = source.Image();
  if (image == nullptr) return false;
  Point origin(sx, sy);
  // The source rectangle is converted with the source's own mapping, because StretchDIBits expects
  // image pixels there but logical units for the target.
  source.LPtoDP(&origin);
  Size extent(sw, sh);
  source.LPtoDP(&extent);
  // A blit that finds nothing to draw, such as one wholly outside the source image, therefore
  // reports false.
  return StretchDIBits(x, y, w, h, origin.x, origin.y, extent.cx, extent.cy, *image, rop) > 0;
}

}  // namespace platform
