#include "structured/control/SizingBar.h"

#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace structured {

namespace {

// The bar's client: the panel inside the borders, the sizing edge and the bar's colours.
class SizingBarClient : public QWidget {
 public:
  SizingBarClient(CSizingBar* bar) : QWidget(bar), bar_(bar) {
    setMouseTracking(true);
    setAutoFillBackground(false);
  }
  // The docked bar opens at its remembered size for the side it is docked at.
  QSize sizeHint() const override {
    const QSize natural = QWidget::sizeHint();
    if (bar_->isFloating()) return bar_->FloatingSize();
    if (bar_->IsHorizontal()) return QSize(natural.width(), bar_->HorizontalSize().height());
    return QSize(bar_->VerticalSize().width(), natural.height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    bar_->PaintClient(painter);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && bar_->ClientMousePress(event->position().toPoint())) {
      event->accept();
      return;
    }
    QWidget::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override { bar_->ClientMouseMove(event->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && bar_->ClientMouseRelease(event->position().toPoint())) {
      event->accept();
      return;
    }
    QWidget::mouseReleaseEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) bar_->ClientDoubleClick(event->position().toPoint());
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::UngrabMouse) bar_->OnCaptureLost();
    return QWidget::event(event);
  }

 private:
  CSizingBar* bar_;
};

// The drag feedback over the frame: a halftone rectangle that lets the mouse through.
class TrackingFeedback : public QWidget {
 public:
  explicit TrackingFeedback(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
  }
};

}  // namespace

QColor CSizingBar::StripColor() { return QColor(158, 190, 245); }

CSizingBar::CSizingBar(const QString& title, QMainWindow* frame)
    : QDockWidget(title, frame), frame_(frame), client_(new SizingBarClient(this)),
      feedback_(new TrackingFeedback(frame != nullptr ? static_cast<QWidget*>(frame) : this)) {
  setObjectName(QStringLiteral("SizingBar"));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
              QDockWidget::DockWidgetClosable);
  auto* layout = new QVBoxLayout(client_);
  layout->setSpacing(0);
  setWidget(client_);
  connect(this, &QDockWidget::dockLocationChanged, this, [this] { UpdateInsets(); });
  connect(this, &QDockWidget::topLevelChanged, this, [this] { UpdateInsets(); });
  UpdateInsets();
}

bool CSizingBar::Create(QWidget* content) {
  content_ = content;
  content_->setParent(client_);
  content_->setMinimumSize(kMinimumSize, kMinimumSize);
  client_->layout()->addWidget(content_);
  const QSize size = content_->size().isValid() ? content_->size() : QSize(200, 200);
  horizontalSize_ = verticalSize_ = floatingSize_ = size;
  horizontalSize_.setHeight(kEdgeWidth + kBorder + size.height());
  verticalSize_.setWidth(kEdgeWidth + kBorder + size.width());
  UpdateInsets();
  client_->updateGeometry();
  return true;
}

bool CSizingBar::IsHorizontal() const {
  if (isFloating() || frame_ == nullptr) return false;
  const Qt::DockWidgetArea area = frame_->dockWidgetArea(const_cast<CSizingBar*>(this));
  return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

void CSizingBar::UpdateInsets() {
  QMargins margins(0, 0, 0, 0);
  if (!isFloating() && frame_ != nullptr) {
    switch (frame_->dockWidgetArea(this)) {
      case Qt::TopDockWidgetArea: margins = QMargins(kBorder, kBorder, kBorder, kEdgeWidth); break;
      case Qt::LeftDockWidgetArea: margins = QMargins(kBorder, kBorder, kEdgeWidth, kBorder); break;
      case Qt::RightDockWidgetArea: margins = QMargins(kEdgeWidth, kBorder, kBorder, kBorder); break;
      case Qt::BottomDockWidgetArea: margins = QMargins(kBorder, kEdgeWidth, kBorder, kBorder); break;
      default: break;
    }
  }
  client_->layout()->setContentsMargins(margins);
  client_->updateGeometry();
  client_->update();
}

QRect CSizingBar::EdgeRect() const {
  if (isFloating() || frame_ == nullptr) return {};
  const int w = client_->width();
  const int h = client_->height();
  switch (frame_->dockWidgetArea(const_cast<CSizingBar*>(this))) {
    case Qt::TopDockWidgetArea: return QRect(0, h - kEdgeWidth, w, kEdgeWidth);
    case Qt::LeftDockWidgetArea: return QRect(w - kEdgeWidth, 0, kEdgeWidth, h);
    case Qt::RightDockWidgetArea: return QRect(0, 0, kEdgeWidth, h);
    case Qt::BottomDockWidgetArea: return QRect(0, 0, w, kEdgeWidth);
    default: return {};
  }
}

QRect CSizingBar::TrackingRect() const {
  if (!tracking_ || frame_ == nullptr) return {};
  return QRect(client_->mapTo(frame_, trackingRect_.topLeft()), trackingRect_.size());
}

void CSizingBar::PaintClient(QPainter& painter) {
  const QRect all = client_->rect();
  painter.fillRect(all, palette().color(QPalette::Button));
  const QRect edge = EdgeRect();
  if (!edge.isEmpty()) {
    // The edge as a raised 3D frame: highlight at the top and left, shadow at the bottom and right.
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    painter.fillRect(QRect(edge.left(), edge.top(), edge.width() - 1, 1), highlight);
    painter.fillRect(QRect(edge.left(), edge.top(), 1, edge.height() - 1), highlight);
    painter.fillRect(QRect(edge.right(), edge.top(), 1, edge.height()), shadow);
    painter.fillRect(QRect(edge.left(), edge.bottom(), edge.width(), 1), shadow);
  }
  if (isFloating()) return;
  const int w = all.width();
  const int h = all.height();
  painter.fillRect(QRect(3, 0, std::max(0, w - 9), 3), StripColor());
  painter.fillRect(QRect(w - 6, 0, 6, h), StripColor());
}

bool CSizingBar::ClientMousePress(const QPoint& at) {
  if (tracking_) return true;
  const QRect edge = EdgeRect();
  if (edge.isEmpty() || !edge.contains(at)) return false;
  client_->grabMouse();
  client_->window()->installEventFilter(this);
  repaint();
  tracking_ = true;
  startPoint_ = edge.center();
  trackingRect_ = edge;
  if (!IsHorizontal()) trackingRect_.setBottom(trackingRect_.bottom() - 4);
  feedback_->setGeometry(TrackingRect().adjusted(1, 1, -1, -1));
  feedback_->raise();
  feedback_->show();
  return true;
}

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
  if (!edge.isEmpty() && edge.contains(at)) client_->setCursor(IsHorizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
  else client_->unsetCursor();
}

bool CSizingBar::ClientMouseRelease(const QPoint& at) {
  if (!tracking_) return false;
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

void CSizingBar::EndTracking(bool takeSize) {
  const QPoint centre = trackingRect_.center();
  feedback_->hide();
  tracking_ = false;
  trackingRect_ = QRect();
  if (QWidget::mouseGrabber() == client_) client_->releaseMouse();
  client_->window()->removeEventFilter(this);
  if (!takeSize || frame_ == nullptr) return;
  int distance = 0;
  switch (frame_->dockWidgetArea(this)) {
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
  const int size = std::max(std::min(current + distance, limit), kMinimumSize);
  // The remembered sizes are the client's (the bar's title lies outside it).
  const int title = horizontal ? height() - client_->height() : width() - client_->width();
  if (horizontal) horizontalSize_.setHeight(std::max(size - title, kMinimumSize));
  else verticalSize_.setWidth(std::max(size - title, kMinimumSize));
  frame_->resizeDocks({this}, {size}, horizontal ? Qt::Vertical : Qt::Horizontal);
}

void CSizingBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  if (isFloating()) floatingSize_ = size();
}

bool CSizingBar::eventFilter(QObject* watched, QEvent* event) {
  // A modal window opening over the frame takes the mouse away from a drag.
  if (tracking_ && watched == client_->window() &&
      (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowDeactivate)) {
    OnCaptureLost();
  }
  return QDockWidget::eventFilter(watched, event);
}

}  // namespace structured
