#include "structured/control/SizingBar.h"

#include <QMainWindow>
#include <algorithm>

namespace structured {

namespace {

constexpr int kEdge = 6;
constexpr int kInset = 3;

}  // namespace

CSizingBar::CSizingBar(const QString& title, QMainWindow* frame) : QDockWidget(title, frame), frame_(frame) {
  setObjectName(QStringLiteral("SizingBar"));
  setAllowedAreas(Qt::AllDockWidgetAreas);
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
              QDockWidget::DockWidgetClosable);
}

bool CSizingBar::Create(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  content_->setMinimumSize(kMinimumSize, kMinimumSize);
  setWidget(content_);
  const QSize size = content_->size().isValid() ? content_->size() : QSize(200, 200);
  horizontalSize_ = verticalSize_ = floatingSize_ = size;
  horizontalSize_.setHeight(kEdge + kInset + size.height());
  verticalSize_.setWidth(kEdge + kInset + size.width());
  return true;
}

bool CSizingBar::IsHorizontal() const {
  if (isFloating() || frame_ == nullptr) return false;
  const Qt::DockWidgetArea area = frame_->dockWidgetArea(const_cast<CSizingBar*>(this));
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
