#include "structured/control/SizingBar.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QVBoxLayout>
#include <algorithm>

namespace structured {

namespace {

const QColor kBandColour(158, 190, 245);

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The body

CSizingBarBody::CSizingBarBody(CSizingBar* bar) : QWidget(bar), bar_(bar) {
  setObjectName(QStringLiteral("SizingBarBody"));
  setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  UpdateInsets();
}

QRect CSizingBarBody::EdgeRect() const {
  const int edge = CSizingBar::kEdge;
  switch (bar_->DockSide()) {
    case Qt::TopDockWidgetArea: return QRect(0, height() - edge, width(), edge);
    case Qt::LeftDockWidgetArea: return QRect(width() - edge, 0, edge, height());
    case Qt::RightDockWidgetArea: return QRect(0, 0, edge, height());
    case Qt::BottomDockWidgetArea: return QRect(0, 0, width(), edge);
    default: return {};
  }
}

void CSizingBarBody::UpdateInsets() {
  const int edge = CSizingBar::kEdge, inset = CSizingBar::kInset;
  QMargins margins(0, 0, 0, 0);
  switch (bar_->DockSide()) {
    case Qt::TopDockWidgetArea: margins = QMargins(inset, inset, inset, edge); break;
    case Qt::LeftDockWidgetArea: margins = QMargins(inset, inset, edge, inset); break;
    case Qt::RightDockWidgetArea: margins = QMargins(edge, inset, inset, inset); break;
    case Qt::BottomDockWidgetArea: margins = QMargins(inset, edge, inset, inset); break;
    default: break;
  }
  if (layout() != nullptr) layout()->setContentsMargins(margins);
  update();
}

void CSizingBarBody::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().button());
  const QRect edge = EdgeRect();
  if (edge.isEmpty()) return;
  // The edge as a raised frame, then the band along the top and the strip down the right side.
  painter.setPen(palette().light().color());
  painter.drawLine(edge.topLeft(), edge.topRight());
  painter.drawLine(edge.topLeft(), edge.bottomLeft());
  painter.setPen(palette().dark().color());
  painter.drawLine(edge.bottomLeft(), edge.bottomRight());
  painter.drawLine(edge.topRight(), edge.bottomRight());
  const int w = width(), h = height();
  painter.fillRect(QRect(CSizingBar::kInset, 0, std::max(w - 9, 0), CSizingBar::kInset), kBandColour);
  painter.fillRect(QRect(w - CSizingBar::kEdge, 0, CSizingBar::kEdge, h), kBandColour);
}

int CSizingBarBody::Distance(QPoint at) const {
  switch (bar_->DockSide()) {
    case Qt::TopDockWidgetArea: return at.y() - start_.y();
    case Qt::LeftDockWidgetArea: return at.x() - start_.x();
    case Qt::RightDockWidgetArea: return start_.x() - at.x();
    case Qt::BottomDockWidgetArea: return start_.y() - at.y();
    default: return 0;
  }
}

void CSizingBarBody::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() != Qt::LeftButton || tracking_ || !EdgeRect().contains(at)) {
    QWidget::mousePressEvent(event);
    return;
  }
  tracking_ = true;
  start_ = EdgeRect().center();
  if (feedback_ == nullptr) feedback_ = new QRubberBand(QRubberBand::Line, this);
  feedback_->setGeometry(EdgeRect());
  feedback_->show();
}

void CSizingBarBody::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) {
    // The pointer shows the resize shape over the edge only.
    if (EdgeRect().contains(event->position().toPoint())) {
      setCursor(bar_->IsHorizontal() ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    } else {
      unsetCursor();
    }
    return;
  }
  const QPoint at = event->position().toPoint();
  QRect moved = EdgeRect();
  if (bar_->IsHorizontal()) {
    moved.moveTop(moved.top() + at.y() - start_.y());
  } else {
    moved.moveLeft(moved.left() + at.x() - start_.x());
  }
  feedback_->setGeometry(moved);
}

void CSizingBarBody::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  EndTracking(event->position().toPoint(), true);
}

void CSizingBarBody::EndTracking(QPoint at, bool takeSize) {
  tracking_ = false;
  if (feedback_ != nullptr) feedback_->hide();
  if (takeSize) bar_->ResizeByDrag(Distance(at));
}

// ---------------------------------------------------------------------------------------------------------
// The bar

CSizingBar::CSizingBar(const QString& title, QMainWindow* frame) : QDockWidget(title, frame), frame_(frame) {
  setObjectName(QStringLiteral("SizingBar"));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
              QDockWidget::DockWidgetClosable);
  connect(this, &QDockWidget::dockLocationChanged, this, [this] {
    if (body_ != nullptr) body_->UpdateInsets();
  });
  connect(this, &QDockWidget::topLevelChanged, this, [this] {
    if (body_ != nullptr) body_->UpdateInsets();
  });
}

bool CSizingBar::Create(QWidget* content) {
  content_ = content;
  body_ = new CSizingBarBody(this);
  content_->setParent(body_);
  content_->setMinimumSize(kMinimumSize, kMinimumSize);
  body_->layout()->addWidget(content_);
  setWidget(body_);
  const QSize size = content_->size().isValid() ? content_->size() : QSize(200, 200);
  horizontalSize_ = verticalSize_ = floatingSize_ = size;
  horizontalSize_.setHeight(kEdge + kInset + size.height());
  verticalSize_.setWidth(kEdge + kInset + size.width());
  return true;
}

Qt::DockWidgetArea CSizingBar::DockSide() const {
  if (isFloating() || frame_ == nullptr) return Qt::NoDockWidgetArea;
  return frame_->dockWidgetArea(const_cast<CSizingBar*>(this));
}

bool CSizingBar::IsHorizontal() const {
  const Qt::DockWidgetArea area = DockSide();
  return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
}

void CSizingBar::ResizeByDrag(int distance) {
  if (frame_ == nullptr || isFloating()) return;
  const bool horizontal = IsHorizontal();
  const int current = horizontal ? height() : width();
  const int limit = current + (horizontal ? frame_->height() : frame_->width());
  const int size = std::max(std::min(current + distance, limit), kMinimumSize);
  if (horizontal) horizontalSize_.setHeight(size);
  else verticalSize_.setWidth(size);
  frame_->resizeDocks({this}, {size}, horizontal ? Qt::Vertical : Qt::Horizontal);
}

void CSizingBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  if (isFloating()) floatingSize_ = size();
}

}  // namespace structured
