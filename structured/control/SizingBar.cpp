/*
 * Implements a dock panel whose inner edge can be dragged to resize it. The body widget receives
 * the paint and mouse events and passes them to the bar, which holds the drag state. A press on
 * the edge grabs the mouse and shows a halftone rectangle, moves shift only that rectangle, and
 * the release turns the distance covered into a new dock size; losing the mouse drops the drag
 * without resizing. The edge and the content's margins both depend on the dock side, so the insets
 * are updated when the side or the floating state changes.
 */
#include "structured/control/SizingBar.h"

#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace structured {

// ---------------------------------------------------------------------------------------------------------
// The body

CSizingBarBody::CSizingBarBody(CSizingBar* bar) : QWidget(bar), bar_(bar) {
  setObjectName(QStringLiteral("SizingBarBody"));
  // Without tracking, moves would arrive only with a button held, and the resize cursor could not
  // appear over the edge.
  setMouseTracking(true);
  setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
}

QRect CSizingBarBody::EdgeRect() const { return bar_->EdgeRect(); }
bool CSizingBarBody::IsTracking() const { return bar_->IsTracking(); }
void CSizingBarBody::UpdateInsets() { bar_->UpdateInsets(); }

// Docked, only the thickness comes from the remembered size, the height at the top or bottom and
// the width at the sides; the other direction keeps the layout's own hint. Floating uses the
// remembered floating size for both.
QSize CSizingBarBody::sizeHint() const {
  const QSize natural = QWidget::sizeHint();
  if (bar_->isFloating()) return bar_->FloatingSize();
  if (bar_->IsHorizontal()) return QSize(natural.width(), bar_->HorizontalSize().height());
  return QSize(bar_->VerticalSize().width(), natural.height());
}

void CSizingBarBody::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  bar_->PaintClient(painter);
}

void CSizingBarBody::mousePressEvent(QMouseEvent* event) {
  // A press the bar does not take, anywhere off the edge, goes on to the default handling.
  if (event->button() == Qt::LeftButton && bar_->ClientMousePress(event->position().toPoint())) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void CSizingBarBody::mouseMoveEvent(QMouseEvent* event) { bar_->ClientMouseMove(event->position().toPoint()); }

void CSizingBarBody::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && bar_->ClientMouseRelease(event->position().toPoint())) {
    event->accept();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void CSizingBarBody::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) bar_->ClientDoubleClick(event->position().toPoint());
}

bool CSizingBarBody::event(QEvent* event) {
  if (event->type() == QEvent::UngrabMouse) bar_->OnCaptureLost();
  return QWidget::event(event);
}

namespace {

// The drag feedback over the frame: a halftone rectangle that lets the mouse through.
class TrackingFeedback : public QWidget {
 public:
  explicit TrackingFeedback(QWidget* parent) : QWidget(parent) {
    // The rectangle lies over the body being dragged, so it must not receive the mouse events of
    // the drag itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The pattern leaves gaps between its dots, through which the frame stays visible.
    painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
  }
};

}  // namespace

QColor CSizingBar::StripColor() { return QColor(158, 190, 245); }

// The feedback widget is a child of the frame when there is one, so it can move beyond the bar's
// own area while dragging; a bar without a frame holds it itself.
CSizingBar::CSizingBar(const QString& title, QMainWindow* frame)
    : QDockWidget(title, frame), frame_(frame), body_(new CSizingBarBody(this)),
      feedback_(new TrackingFeedback(frame != nullptr ? static_cast<QWidget*>(frame) : this)) {
  setObjectName(QStringLiteral("SizingBar"));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
              QDockWidget::DockWidgetClosable);
  setWidget(body_);
  connect(this, &QDockWidget::dockLocationChanged, this, [this] { UpdateInsets(); });
  connect(this, &QDockWidget::topLevelChanged, this, [this] { UpdateInsets(); });
  UpdateInsets();
}

// The content must not be null. It is moved into the body's layout, and its current size becomes
// the starting size for each docking state.
bool CSizingBar::Create(QWidget* content) {
  content_ = content;
  content_->setParent(body_);
  content_->setMinimumSize(kMinimumSize, kMinimumSize);
  body_->layout()->addWidget(content_);
  const QSize size = content_->size().isValid() ? content_->size() : QSize(200, 200);
  horizontalSize_ = verticalSize_ = floatingSize_ = size;
  // The docked thickness adds the edge on one side and the inset on the other, matching the
  // margins UpdateInsets sets, so the content keeps its own height. The width below is treated the
  // same way.
  horizontalSize_.setHeight(kEdge + kInset + size.height());
  verticalSize_.setWidth(kEdge + kInset + size.width());
  UpdateInsets();
  body_->updateGeometry();
  return true;
}

Qt::DockWidgetArea CSizingBar::DockSide() const {
  if (isFloating() || frame_ == nullptr) return Qt::NoDockWidgetArea;
  return frame_->dockWidgetArea(const_cast<CSizingBar*>(this));
}

// A floating bar has no dock side and therefore counts as not horizontal.
bool CSizingBar::IsHorizontal() const {
  const Qt::DockWidgetArea area = DockSide();
  return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

// The wide margin goes on the side facing the middle of the frame, for example the right side of a
// bar docked at the left, and leaves room there for the strip EdgeRect returns. A floating bar has
// no margins.
void CSizingBar::UpdateInsets() {
  QMargins margins(0, 0, 0, 0);
  if (!isFloating() && frame_ != nullptr) {
    switch (DockSide()) {
      case Qt::TopDockWidgetArea: margins = QMargins(kInset, kInset, kInset, kEdge); break;
      case Qt::LeftDockWidgetArea: margins = QMargins(kInset, kInset, kEdge, kInset); break;
      case Qt::RightDockWidgetArea: margins = QMargins(kEdge, kInset, kInset, kInset); break;
      case Qt::BottomDockWidgetArea: margins = QMargins(kInset, kEdge, kInset, kInset); break;
      default: break;
    }
  }
  body_->layout()->setContentsMargins(margins);
  body_->updateGeometry();
  body_->update();
}

// The result is in body coordinates, like the mouse positions it is tested against. It is empty
// when the bar floats or has no frame, and callers take that as having nothing to drag.
QRect CSizingBar::EdgeRect() const {
  if (isFloating() || frame_ == nullptr) return {};
  const int w = body_->width();
  const int h = body_->height();
  switch (DockSide()) {
    case Qt::TopDockWidgetArea: return QRect(0, h - kEdge, w, kEdge);
    case Qt::LeftDockWidgetArea: return QRect(w - kEdge, 0, kEdge, h);
    case Qt::RightDockWidgetArea: return QRect(0, 0, kEdge, h);
    case Qt::BottomDockWidgetArea: return QRect(0, 0, w, kEdge);
    default: return {};
  }
}

// Translates the drag rectangle from body to frame coordinates, where the feedback widget is
// placed; it is empty outside a drag.
QRect CSizingBar::TrackingRect() const {
  if (!tracking_ || frame_ == nullptr) return {};
  return QRect(body_->mapTo(frame_, trackingRect_.topLeft()), trackingRect_.size());
}

void CSizingBar::PaintClient(QPainter& painter) {
  const QRect all = body_->rect();
  painter.fillRect(all, palette().color(QPalette::Button));
  const QRect edge = EdgeRect();
  if (!edge.isEmpty()) {
    // The edge as a raised 3D frame: highlight at the top and left, shadow at the bottom and right.
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // The highlights stop one pixel short, leaving the shared corners to the shadow lines.
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width() - 1, 1), highlight);
    painter.fillRect(QRect(edge.left(), edge.top(), 1, edge.height() - 1), highlight);
    painter.fillRect(QRect(edge.right(), edge.top(), 1, edge.height()), shadow);
    painter.fillRect(QRect(edge.left(), edge.bottom(), edge.width(), 1), shadow);
  }
  if (isFloating()) return;
  const int w = all.width();
  const int h = all.height();
  // At a width of 100 the top strip covers x 3 to 93 and the right strip x 94 to 99, so they meet
  // without overlapping. The limit at 0 covers bodies narrower than 9 pixels.
  painter.fillRect(QRect(3, 0, std::max(0, w - 9), 3), StripColor());
  painter.fillRect(QRect(w - 6, 0, 6, h), StripColor());
}

bool CSizingBar::ClientMousePress(const QPoint& at) {
  if (tracking_) return true;
  const QRect edge = EdgeRect();
  if (edge.isEmpty() || !edge.contains(at)) return false;
  // The grab keeps moves and the release coming once the pointer leaves the body, and the filter
  // on the window watches for events that must end the drag. EndTracking undoes both.
  body_->grabMouse();
  body_->window()->installEventFilter(this);
  repaint();
  // This must be set before the feedback is placed, because TrackingRect returns an empty
  // rectangle otherwise.
  tracking_ = true;
  startPoint_ = edge.center();
  trackingRect_ = edge;
  // Shortens the feedback of an upright edge by 4 pixels. Its vertical centre shifts, but a
  // side-docked drag measures only x, so the distance is unaffected.
  if (!IsHorizontal()) trackingRect_.setBottom(trackingRect_.bottom() - 4);
  feedback_->setGeometry(TrackingRect().adjusted(1, 1, -1, -1));
  feedback_->raise();
  feedback_->show();
  return true;
}

// Centres the rectangle on the pointer along the resize direction only. No limit is applied here;
// ResizeByDrag restricts the final size.
void CSizingBar::MoveTrackingTo(const QPoint& at) {
  const QPoint centre = trackingRect_.center();
  if (IsHorizontal()) {
    if (centre.y() == at.y()) return;
    trackingRect_.translate(0, at.y() - centre.y());
  } else {
    if (centre.x() == at.x()) return;
    trackingRect_.translate(at.x() - centre.x(), 0);
  }
  feedback_->setGeometry(TrackingRect().adjusted(1, 1, -1, -1));
}

void CSizingBar::ClientMouseMove(const QPoint& at) {
  if (tracking_) {
    MoveTrackingTo(at);
    return;
  }
  const QRect edge = EdgeRect();
  if (!edge.isEmpty() && edge.contains(at)) body_->setCursor(IsHorizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  else body_->unsetCursor();
}

bool CSizingBar::ClientMouseRelease(const QPoint& at) {
  if (!tracking_) return false;
  // The release position is applied first, so the size follows the point of release even if no
  // move event reported it.
  MoveTrackingTo(at);
  EndTracking(true);
  return true;
}

void CSizingBar::ClientDoubleClick(const QPoint& at) {
  if (tracking_) return;
  const QRect edge = EdgeRect();
  if (!edge.isEmpty() && edge.contains(at)) return;
  // A double click on the panel's border toggles between docked and floating.
  setFloating(!isFloating());
}

void CSizingBar::OnCaptureLost() {
  if (tracking_) EndTracking(false);
}

// The centre is read before the drag state is reset, as the distance depends on it. The flag is
// cleared before the mouse is released, so an ungrab event that follows finds no drag to end.
void CSizingBar::EndTracking(bool takeSize) {
  const QPoint centre = trackingRect_.center();
  feedback_->hide();
  tracking_ = false;
  trackingRect_ = QRect();
  if (QWidget::mouseGrabber() == body_) body_->releaseMouse();
  body_->window()->removeEventFilter(this);
  if (!takeSize || frame_ == nullptr) return;
  // A positive distance makes the bar larger on each side. Docked at the left, an edge centre
  // moving from x 198 to 248 gives 50; docked at the right, moving from 3 to -47 also gives 50.
  int distance = 0;
  switch (DockSide()) {
    case Qt::TopDockWidgetArea: distance = centre.y() - startPoint_.y(); break;
    case Qt::LeftDockWidgetArea: distance = centre.x() - startPoint_.x(); break;
    case Qt::BottomDockWidgetArea: distance = startPoint_.y() - centre.y(); break;
    case Qt::RightDockWidgetArea: distance = startPoint_.x() - centre.x(); break;
    default: return;
  }
  ResizeByDrag(distance);
}

void CSizingBar::ResizeByDrag(int distance) {
  if (frame_ == nullptr || isFloating()) return;
  const bool horizontal = IsHorizontal();
  const int current = horizontal ? height() : width();
  const int limit = current + (horizontal ? frame_->height() : frame_->width());
  // Growth is capped at the frame's own extent and shrinking stops at kMinimumSize, which wins if
  // the two limits conflict.
  const int size = std::max(std::min(current + distance, limit), kMinimumSize);
  // The remembered sizes are the client's (the bar's title lies outside it).
  const int title = horizontal ? height() - body_->height() : width() - body_->width();
  // A bar 230 high with a body of 210 has 20 outside the body; dragged by 50 it becomes 280, and
  // 260 is remembered for the size hint.
  if (horizontal) horizontalSize_.setHeight(std::max(size - title, kMinimumSize));
  else verticalSize_.setWidth(std::max(size - title, kMinimumSize));
  // resizeDocks takes the size of the whole dock widget, so it gets the value with the title
  // included.
  frame_->resizeDocks({this}, {size}, horizontal ? Qt::Vertical : Qt::Horizontal);
}

void CSizingBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  // Docked sizes are left alone here; they change only through Create and ResizeByDrag, so layout
  // changes of the frame do not overwrite them.
  if (isFloating()) floatingSize_ = size();
}

bool CSizingBar::eventFilter(QObject* watched, QEvent* event) {
  // A modal window opening over the frame takes the mouse away from a drag.
  if (tracking_ && watched == body_->window() &&
      (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate)) {
    OnCaptureLost();
  }
  // The event is passed on even after it ends a drag, so the window still handles it.
  return QDockWidget::eventFilter(watched, event);
}

}  // namespace structured
