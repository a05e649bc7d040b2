/*
 * Keeps the geometry of annotation objects, answers hit tests and paints them. Handle drags enter
 * through MoveHandleTo; for rectangle-based objects this ends in SetRect, which stores the new
 * rectangle and has the document repaint, while point lists change the point and recompute their
 * box. Painting also changes state: the Draw of shapes and polygons re-measures the attached
 * label, and lines and arrows rebuild there the band that Intersects tests, so that band matches
 * the rectangle only after a redraw. The links document, owner and label are plain pointers, and
 * document may be null.
 */
#include "structured/control/annotation/AnnotObj.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <cmath>

#include "structured/control/annotation/AnnotDoc.h"
#include "structured/control/annotation/AnnotLabelDlg.h"
#include "structured/control/annotation/AnnotPropDlg.h"
#include "structured/control/annotation/AnnotView.h"

namespace structured::annot {

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;
constexpr double kHeadAngle = 0.26179938779166667;  // 15 degrees

// PS_SOLID and PS_INSIDEFRAME, the default of AnnotPen, have no case of their own and end up as a
// solid line.
Qt::PenStyle QtPenStyle(int style) {
  switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_DASHDOTDOT: return Qt::DashDotDotLine;
    case PS_NULL: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

Qt::BrushStyle QtHatch(int hatch) {
  switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    case HS_DIAGCROSS: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

// The outline rectangle a GDI call (left, top, right, bottom) covers: right and bottom exclusive.
QRect OutlineRect(const ARect& rect) {
  const QRect n = rect.Normalized();
  // drawRect with a one-pixel pen covers one column and row more than the size it gets. For left
  // 10 and right 20 the width passed on is 9, which paints columns 10 to 19. An empty rectangle
  // stays at 0 instead of going negative.
  return QRect(n.left(), n.top(), std::max(0, n.width() - 1), std::max(0, n.height() - 1));
}

QRegion PolygonRegion(const std::vector<QPoint>& points) {
  QPolygon polygon;
  for (const QPoint& p : points) polygon << p;
  return QRegion(polygon, Qt::OddEvenFill);
}

// Handles run clockwise from (left, top), odd numbers on corners and even ones on edge middles.
// MoveHandleTo and GetHandleCursor rely on the same numbering. The corners are used as stored, so
// in a flipped rectangle handle 1 need not be the upper left one.
QPoint HandleOfRect(const ARect& r, int handle) {
  const int cx = r.left + (r.right - r.left) / 2;
  const int cy = r.top + (r.bottom - r.top) / 2;
  switch (handle) {
    case 1: return {r.left, r.top};
    case 2: return {cx, r.top};
    case 3: return {r.right, r.top};
    case 4: return {r.right, cy};
    case 5: return {r.right, r.bottom};
    case 6: return {cx, r.bottom};
    case 7: return {r.left, r.bottom};
    case 8: return {r.left, cy};
    default: return {};
  }
}

}  // namespace

QRect ARect::Normalized() const {
  // Built from a point and a size, so width() is exactly the distance of the corners: left 10 and
  // right 4 give left 4, width 6. QRect::right() would be one less than the exclusive edge, hence
  // left() + width() in the callers.
  return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
               QSize(std::abs(right - left), std::abs(bottom - top)));
}

// Edges are half-open, so rectangles that merely touch do not meet: with a covering 0 to 10 and b
// starting at 10, the test 10 < 10 fails.
bool RectsMeet(const QRect& a, const QRect& b) {
  return a.left() < b.left() + b.width() && b.left() < a.left() + a.width() && a.top() < b.top() + b.height() &&
         b.top() < a.top() + a.height();
}

QFont DefaultAnnotFont() {
  QFont font = QApplication::font();
  // pixelSize() is -1 for a font set in points; its size is then converted at 96 dpi. 9 points
  // become 12 pixels, and 14 after the two extra ones.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(font.pointSizeF() * 96 / 72));
  font.setPixelSize(std::max(1, pixels) + 2);
  return font;
}

// ---------------------------------------------------------------------------------------------------------
// CAnnotObj

CAnnotObj::CAnnotObj() : font(DefaultAnnotFont()) {}

void CAnnotObj::InvalidateAll() const {
  if (document != nullptr) document->InvalidateAll();
}

void CAnnotObj::SetFillColor(const QColor& color) {
  brush.color = color;
  InvalidateAll();
}

void CAnnotObj::SetLineColor(const QColor& color) {
  pen.color = color;
  InvalidateAll();
}

void CAnnotObj::EditProperties(int) {
  QWidget* parent = document != nullptr && document->View() != nullptr ? document->View() : nullptr;
  RunAnnotPropertySheet(*this, parent);
}

// Leaves out the label and owner links, because each Clone makes its own label copy and ties it to
// the new object; otherwise two shapes would share one label.
void CAnnotObj::CopyCommonTo(CAnnotObj& copy) const {
  copy.rect = rect;
  copy.penOn = penOn;
  copy.pen = pen;
  copy.fillOn = fillOn;
  copy.brush = brush;
  copy.showConnector = showConnector;
  copy.showLabelText = showLabelText;
}

QPoint CAnnotObj::GetHandle(int handle) const { return HandleOfRect(rect, handle); }

Qt::CursorShape CAnnotObj::GetHandleCursor(int handle) const {
  switch (handle) {
    case 1:
    case 5: return Qt::SizeFDiagCursor;
    case 2:
    case 6: return Qt::SizeVerCursor;
    case 3:
    case 7: return Qt::SizeBDiagCursor;
    case 4:
    case 8: return Qt::SizeHorCursor;
    default: return Qt::ArrowCursor;
  }
}

void CAnnotObj::MoveHandleTo(int handle, int x, int y) {
  // The change is made on a copy and handed to the virtual SetRect. Writing to rect directly would
  // make SetRect see no difference and skip the repaint. Dragging a corner past the opposite one
  // is allowed and leaves left greater than right.
  ARect r = rect;
  switch (handle) {
    case 1: r.left = x; r.top = y; break;
    case 2: r.top = y; break;
    case 3: r.right = x; r.top = y; break;
    case 4: r.right = x; break;
    case 5: r.right = x; r.bottom = y; break;
    case 6: r.bottom = y; break;
    case 7: r.left = x; r.bottom = y; break;
    case 8: r.left = x; break;
    default: return;
  }
  SetRect(r);
}

bool CAnnotObj::Intersects(const QRect& probe) const { return RectsMeet(rect.Normalized(), probe); }

int CAnnotObj::HitTest(int x, int y, bool selected) const {
  if (selected) {
    for (int i = 1; i <= GetHandleCount(); ++i) {
      const QPoint h = GetHandle(i);
      // A handle at x = 100 catches 97 to 102. Where handles overlap, the lowest number wins.
      if (h.x() - 3 <= x && x < h.x() + 3 && h.y() - 3 <= y && y < h.y() + 3) return i;
    }
    return 0;
  }
  return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom ? 1 : 0;
}

void CAnnotObj::SetRect(const ARect& fresh) {
  if (fresh == rect) return;
  rect = fresh;
  InvalidateAll();
}

void CAnnotObj::DrawHandles(QPainter& painter, int state) const {
  if ((state != 1 && state != 2) || GetHandleCount() <= 1) return;
  painter.save();
  // XOR with white inverts the pixels, so drawing the same handles a second time restores what was
  // below them.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  for (int i = 1; i <= GetHandleCount(); ++i) {
    const QPoint h = GetHandle(i);
    painter.fillRect(QRect(h.x() - 3, h.y() - 3, 7, 7), Qt::white);
  }
  painter.restore();
}

void CAnnotObj::SelectPenAndBrush(QPainter& painter, bool withBrush) const {
  if (penOn) {
    // Width 0 is Qt's cosmetic pen: it stays one pixel wide however the painter is scaled. The
    // flat cap keeps thick lines from extending past their end points, as Qt's default square cap
    // would.
    QPen qpen(pen.color, pen.width <= 1 ? 0 : pen.width, QtPenStyle(pen.style));
    qpen.setCapStyle(Qt::FlatCap);
    painter.setPen(qpen);
  } else {
    painter.setPen(Qt::NoPen);
  }
  if (withBrush && fillOn) {
    painter.setBrush(QBrush(brush.color, brush.style == BS_HATCHED ? QtHatch(brush.hatch) : Qt::SolidPattern));
  } else {
    painter.setBrush(Qt::NoBrush);
  }
}

// ---------------------------------------------------------------------------------------------------------
// CAnnotShape

double CAnnotShape::Length() const {
  const double dx = rect.right - rect.left, dy = rect.bottom - rect.top;
  return std::sqrt(dx * dx + dy * dy);
}

CAnnotObj* CAnnotShape::Clone(CEditDIBDoc* target) const {
  auto* copy = new CAnnotShape(kind);
  CopyCommonTo(*copy);
  copy->cornerWidth = cornerWidth;
  copy->cornerHeight = cornerHeight;
  for (int i = 0; i < 4; ++i) copy->hitBand[i] = hitBand[i];
  if (label != nullptr) {
    // The label copy is added to the target by its own Clone, before the shape itself is added
    // below. With a null target neither is added, and deleting the shape copy does not delete its
    // label, so the caller has two objects to look after.
    auto* labelCopy = static_cast<CAnnotText*>(label->Clone(target));
    labelCopy->owner = copy;
    copy->label = labelCopy;
  }
  if (target != nullptr) target->Add(copy);
  return copy;
}

int CAnnotShape::GetHandleCount() const {
  if (kind == kLine || kind == kArrow) return 2;
  return kind == kRoundRect ? 9 : 8;
}

QPoint CAnnotShape::GetHandle(int handle) const {
  // The second end of a line is the (right, bottom) corner, which is number 5 in the base class.
  // The cursor and move methods map it the same way.
  if ((kind == kLine || kind == kArrow) && handle == 2) handle = 5;
  if (kind == kRoundRect && handle == 9) {
    const QRect n = rect.Normalized();
    const int right = n.left() + n.width(), bottom = n.top() + n.height();
    // The extra handle sits at the centre of the lower right corner's arc: with right at 100 and
    // cornerWidth 16 its x is 92.
    return QPoint(right - cornerWidth / 2, bottom - cornerHeight / 2);
  }
  return CAnnotObj::GetHandle(handle);
}

Qt::CursorShape CAnnotShape::GetHandleCursor(int handle) const {
  if ((kind == kLine || kind == kArrow) && handle == 2) handle = 5;
  if (kind == kRoundRect && handle == 9) return Qt::SizeAllCursor;
  return CAnnotObj::GetHandleCursor(handle);
}

void CAnnotShape::MoveHandleTo(int handle, int x, int y) {
  if ((kind == kLine || kind == kArrow) && handle == 2) handle = 5;
  if (kind == kRoundRect && handle == 9) {
    const QRect n = rect.Normalized();
    const int l = n.left(), t = n.top(), r = l + n.width(), b = t + n.height();
    // The handle is held between the middle of the shape and one pixel inside its edge. For edges
    // 0 and 100, x = 80 gives a cornerWidth of 40, x = 20 is raised to 50 and gives 100, and x =
    // 150 is lowered to 99 and gives 2.
    const int cx = x > r - 1 ? r - 1 : std::max(x, l + (r - l) / 2);
    const int cy = y > b - 1 ? b - 1 : std::max(y, t + (b - t) / 2);
    cornerWidth = (r - cx) * 2;
    cornerHeight = (b - cy) * 2;
    InvalidateAll();
    return;
  }
  // Resizing leaves the label where it is; only moving the whole shape takes the label along.
  CAnnotText* keep = label;
  // The base method ends in SetRect, which shifts an attached label, so the label is detached for
  // the call and put back afterwards.
  label = nullptr;
  CAnnotObj::MoveHandleTo(handle, x, y);
  label = keep;
}

bool CAnnotShape::Intersects(const QRect& probe) const {
  const QRect n = rect.Normalized();
  switch (kind) {
    case kRoundRect: {
      // The cheap rectangle test comes first, so the path and region are built only for probes
      // near the shape.
      if (!RectsMeet(n, probe)) return false;
      QPainterPath path;
      path.addRoundedRect(QRectF(n), cornerWidth / 2.0, cornerHeight / 2.0);
      return QRegion(path.toFillPolygon().toPolygon(), Qt::OddEvenFill).intersects(probe);
    }
    case kEllipse:
      return RectsMeet(n, probe) && QRegion(n, QRegion::Ellipse).intersects(probe);
    case kLine:
    case kArrow:
      return PolygonRegion({hitBand[0], hitBand[1], hitBand[2], hitBand[3]}).intersects(probe);
    default:
      return RectsMeet(n, probe);
  }
}

void CAnnotShape::SetRect(const ARect& fresh) {
  if (fresh == rect) return;
  if (label != nullptr) {
    const QPoint move = fresh.Centre() - rect.Centre();
    // Written straight into the label's rectangle, as the one repaint below serves both. The label
    // moves by the shift of the centres: from (0,0,10,10) to (20,0,30,10) it goes 20 to the right.
    label->rect = label->rect.Offset(move.x(), move.y());
  }
  rect = fresh;
  InvalidateAll();
}

// Spreads the line by about 15 pixels at right angles to its direction; h and g are the horizontal
// and vertical parts of that width. A horizontal line at y = 50 gets g = 15 and b = -7, so its
// band runs from 43 to 58. When both ends coincide the first branch is taken, so the division by
// length never meets zero.
void CAnnotShape::RecalcHitBand() {
  const int dx = rect.right - rect.left, dy = rect.bottom - rect.top;
  const double length = Length();
  int h = 0, g = 0;
  if (rect.left == rect.right) {
    h = 15;
  } else if (rect.top == rect.bottom) {
    g = 15;
  } else {
    const double theta = std::asin(std::abs(dy) / length);
    h = std::abs(static_cast<int>(15 * std::sin(theta)));
    g = std::abs(static_cast<int>(15 * std::cos(theta)));
  }
  const int a = static_cast<int>(-h * 0.5), b = static_cast<int>(-g * 0.5);
  // Lines that rise to the right, and vertical ones, need the offset (h, g) to stand square to
  // them; lines that fall to the right need (-h, g).
  const bool groupA = (dx > 0 && dy < 0) || (dx < 0 && dy > 0) || rect.left == rect.right;
  if (groupA) {
    hitBand[0] = {rect.left + a, rect.top + b};
    hitBand[1] = {rect.right + a, rect.bottom + b};
    hitBand[2] = {rect.right + a + h, rect.bottom + b + g};
    hitBand[3] = {rect.left + a + h, rect.top + b + g};
  } else {
    hitBand[0] = {rect.left - a, rect.top + b};
    hitBand[1] = {rect.right - a, rect.bottom + b};
    hitBand[2] = {rect.right - a - h, rect.bottom + b + g};
    hitBand[3] = {rect.left - a - h, rect.top + b + g};
  }
}

bool CAnnotShape::ArrowHead(QPoint& q1, QPoint& q2) const {
  const double length = Length();
  if (length <= 10) return false;
  const double dx = rect.right - rect.left, dy = rect.bottom - rect.top;
  // asin covers only directions with dx of zero or more; the mirror step handles the left half,
  // and adding a full turn keeps the angle positive. For a line from (0,0) to (100,0) phi is 0,
  // and the strokes end at (14,-3) and (14,3) after truncation.
  double phi = std::asin(dy / length);
  if (dx < 0) {
    phi = kPi - phi;
  } else if (dy < 0) {
    phi += kTwoPi;
  }
  q1 = QPoint(static_cast<int>(rect.left + 15 * std::cos(phi - kHeadAngle)),
              static_cast<int>(rect.top + 15 * std::sin(phi - kHeadAngle)));
  q2 = QPoint(static_cast<int>(rect.left + 15 * std::cos(phi + kHeadAngle)),
              static_cast<int>(rect.top + 15 * std::sin(phi + kHeadAngle)));
  return true;
}

void CAnnotShape::Draw(QPainter& painter) {
  painter.save();
  painter.setBackgroundMode(Qt::TransparentMode);
  std::string labelText;
  if (label != nullptr) {
    labelText = label->GetText();
    // The default text is stored in the label by SetText below, so a label that was emptied shows
    // it again after the next draw.
    if (labelText.empty()) labelText = kLabelText;
  }
  SelectPenAndBrush(painter, true);
  bool refreshLabel = label != nullptr;
  switch (kind) {
    case kRectangle:
      painter.drawRect(OutlineRect(rect));
      break;
    case kRoundRect:
      painter.drawRoundedRect(OutlineRect(rect), cornerWidth / 2.0, cornerHeight / 2.0);
      break;
    case kEllipse:
      painter.drawEllipse(OutlineRect(rect));
      break;
    default: {
      painter.drawLine(rect.left, rect.top, rect.right, rect.bottom);
      // A line without length has no direction, so its band and label are left as they were.
      if (Length() < 0.01) {
        refreshLabel = false;
        break;
      }
      RecalcHitBand();
      QPoint q1, q2;
      if (kind == kArrow && ArrowHead(q1, q2)) {
        painter.drawLine(QPoint(rect.left, rect.top), q1);
        painter.drawLine(QPoint(rect.left, rect.top), q2);
      }
      break;
    }
  }
  if (refreshLabel) label->SetText(labelText, true);
  painter.restore();
}

// ---------------------------------------------------------------------------------------------------------
// CAnnotPointList, CAnnotPolygon, CAnnotAngle

void CAnnotPointList::AddPoint(const QPoint& point) {
  // capacity is a plain count kept beside the vector and reserves no memory. In a polygon the
  // eleventh point raises it from 10 to 20. The check precedes the duplicate test, so a repeated
  // point can raise it too.
  if (points.size() == capacity) capacity += Growth();
  if (!points.empty() && points.back() == point) return;
  points.push_back(point);
  // RecalcBounds reports to the document itself when the box changes; a point inside the old box
  // still has to be reported here.
  if (!RecalcBounds() && document != nullptr) document->InvalObj(this);
}

void CAnnotPointList::RemoveLastPoint() {
  if (!points.empty()) points.pop_back();
  // With no points left RecalcBounds returns at once, and rect keeps its last value.
  RecalcBounds();
}

bool CAnnotPointList::RecalcBounds() {
  if (points.empty()) return false;
  ARect box{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
  for (const QPoint& p : points) {
    box.left = std::min(box.left, p.x());
    box.top = std::min(box.top, p.y());
    box.right = std::max(box.right, p.x());
    box.bottom = std::max(box.bottom, p.y());
  }
  if (box == rect) return false;
  // Reported once while rect still holds the old box and again with the new one, so that both the
  // area left and the area entered are covered.
  if (document != nullptr) document->InvalObj(this);
  rect = box;
  if (document != nullptr) document->InvalObj(this);
  return true;
}

QPoint CAnnotPointList::GetHandle(int handle) const {
  return handle >= 1 && handle <= static_cast<int>(points.size()) ? points[handle - 1] : QPoint();
}

void CAnnotPointList::MoveHandleTo(int handle, int x, int y) {
  if (handle < 1 || handle > static_cast<int>(points.size())) return;
  if (points[handle - 1] == QPoint(x, y)) return;
  points[handle - 1] = QPoint(x, y);
  RecalcBounds();
  // A point moved within the box leaves the bounds unchanged and RecalcBounds silent, so the
  // repaint is requested here. The label stays in place because SetRect is not involved.
  InvalidateAll();
}

bool CAnnotPointList::Intersects(const QRect& probe) const {
  // The region closes the outline and fills it, so for an angle the triangle between its arms
  // counts as well. Fewer than three points enclose nothing.
  return points.size() >= 3 ? PolygonRegion(points).intersects(probe) : false;
}

// Moves the points by the shift of the top-left corner and never scales them, so fresh should have
// the size of the current rectangle; otherwise rect stops being the bounding box until the next
// RecalcBounds.
void CAnnotPointList::SetRect(const ARect& fresh) {
  if (fresh == rect) return;
  const int dx = fresh.left - rect.left, dy = fresh.top - rect.top;
  for (QPoint& p : points) p += QPoint(dx, dy);
  if (label != nullptr) {
    const QPoint move = fresh.Centre() - rect.Centre();
    label->rect = label->rect.Offset(move.x(), move.y());
  }
  rect = fresh;
  InvalidateAll();
}

// Adds only the label copy to the target; the calling Clone sets capacity and adds the object
// itself.
void CAnnotPointList::CopyPointsTo(CAnnotPointList& copy, CEditDIBDoc* target) const {
  CopyCommonTo(copy);
  copy.points = points;
  if (label != nullptr) {
    auto* labelCopy = static_cast<CAnnotText*>(label->Clone(target));
    labelCopy->owner = &copy;
    copy.label = labelCopy;
  }
}

CAnnotObj* CAnnotPolygon::Clone(CEditDIBDoc* target) const {
  auto* copy = new CAnnotPolygon();
  CopyPointsTo(*copy, target);
  copy->capacity = capacity;
  if (target != nullptr) target->Add(copy);
  return copy;
}

void CAnnotPolygon::Draw(QPainter& painter) {
  painter.save();
  painter.setBackgroundMode(Qt::TransparentMode);
  std::string labelText;
  if (label != nullptr) {
    labelText = label->GetText();
    if (labelText.empty()) labelText = kLabelText;
  }
  SelectPenAndBrush(painter, true);
  if (!points.empty()) {
    QPolygon polygon;
    for (const QPoint& p : points) polygon << p;
    painter.drawPolygon(polygon, Qt::OddEvenFill);
  }
  if (label != nullptr) label->SetText(labelText, true);
  painter.restore();
}

CAnnotObj* CAnnotAngle::Clone(CEditDIBDoc* target) const {
  auto* copy = new CAnnotAngle();
  CopyPointsTo(*copy, target);
  copy->capacity = points.size();
  if (target != nullptr) target->Add(copy);
  return copy;
}

void CAnnotAngle::Draw(QPainter& painter) {
  painter.save();
  SelectPenAndBrush(painter, false);
  // Joins neighbouring points without closing the figure: three points give two strokes, a single
  // one gives none.
  for (size_t i = 1; i < points.size(); ++i) painter.drawLine(points[i - 1], points[i]);
  painter.restore();
}

// ---------------------------------------------------------------------------------------------------------
// CAnnotText

CAnnotObj* CAnnotText::Clone(CEditDIBDoc* target) const {
  // The owner is not copied. A shape's Clone sets it afterwards; a label cloned by itself becomes
  // a free text, drawn without a connector.
  auto* copy = new CAnnotText();
  copy->rect = rect;
  copy->penOn = penOn;
  copy->pen = pen;
  copy->fillOn = fillOn;
  copy->brush = brush;
  copy->text = text;
  copy->font = font;
  if (target != nullptr) target->Add(copy);
  return copy;
}

void CAnnotText::EditProperties(int mode) {
  if (mode != 0) {
    CAnnotObj::EditProperties(mode);
    return;
  }
  const QPoint at = document != nullptr ? document->ClientToScreen(QPoint(rect.left, rect.top)) : QPoint();
  CLabelTextDlg popup(document != nullptr ? document->View() : nullptr);
  popup.x = at.x();
  popup.y = at.y();
  popup.text = text;
  if (popup.DoModal() != QDialog::Accepted) return;
  // Stored without measuring, since Measure follows anyway. A cancelled pop-up has already
  // returned, leaving text and rectangle untouched.
  SetText(popup.text, false);
  Measure();
  InvalidateAll();
}

void CAnnotText::SetRect(const ARect& fresh) {
  if (fresh == rect) return;
  rect = fresh;
  InvalidateAll();
}

void CAnnotText::SetFont(const QFont& value) {
  font = value;
  Measure();
  InvalidateAll();
}

void CAnnotText::SetText(const std::string& value, bool measure) {
  text = value;
  if (measure) Measure();
}

void CAnnotText::Measure() {
  CEditDIBDoc scratch;
  // A text that belongs to no document is measured by a temporary one, so SetText and SetFont work
  // before it is added.
  const QSize size = document != nullptr ? document->MeasureText(text, font) : scratch.MeasureText(text, font);
  rect.right = rect.left + size.width();
  rect.bottom = rect.top + size.height();
}

void CAnnotText::Draw(QPainter& painter) {
  painter.save();
  painter.setBackgroundMode(Qt::TransparentMode);
  // Both show flags are read from the owner, so they must be set on the shape, not on its label. A
  // text without an owner is shown regardless of them.
  if (owner != nullptr && owner->showConnector) {
    painter.setPen(QPen(pen.color, 0, Qt::DotLine));
    painter.drawLine(owner->rect.Centre(), rect.Centre());
  }
  if (owner == nullptr || owner->showLabelText) {
    painter.setFont(font);
    painter.setPen(pen.color);
    const QFontMetrics metrics(font);
    int y = rect.top;
    for (const std::string& line : TextLines(text)) {
      // drawText expects the baseline, hence the added ascent: with top 100, ascent 12 and height
      // 16 the baselines are 112 and 128.
      painter.drawText(QPoint(rect.left, y + metrics.ascent()), QString::fromStdString(line));
      y += metrics.height();
    }
  }
  painter.restore();
}

}  // namespace structured::annot
