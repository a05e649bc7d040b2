/*
 * Keeps a list of shapes to be painted over a widget with raster operations. Toggle adds a shape
 * or removes an equal one and requests a repaint of its area; the drawing itself happens when
 * Paint is called with the widget's painter. Without a widget the list still works, but no repaint
 * is requested.
 */
#include "platform/gdi/FeedbackOverlay.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/gdi/DeviceContextImpl.h"

namespace platform {

FeedbackOverlay::FeedbackOverlay(QWidget* widget) : widget_(widget) {}

void FeedbackOverlay::SetWidget(QWidget* widget) { widget_ = widget; }

void FeedbackOverlay::Repaint(const QRectF& area) {
  // Rounds outwards to whole pixels and adds 2 more, so edges of a removed shape are not left
  // behind.
  if (widget_ != nullptr) widget_->update(area.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void FeedbackOverlay::Toggle(const QPainterPath& path, const QPen& pen, const QBrush& brush, int rop2) {
  if (rop2 == R2_NOP || path.isEmpty()) return;
  Item item{path, pen, brush, rop2};
  auto found = std::find(items_.begin(), items_.end(), item);
  if (found != items_.end()) {
    items_.erase(found);
  } else {
    items_.push_back(std::move(item));
  }
  // A pen draws on both sides of the path, so the area grows by its width, at least 1 for hairline
  // pens of width 0.
  const double margin = pen.style() == Qt::NoPen ? 0.0 : std::max(1.0, pen.widthF());
  Repaint(path.boundingRect().adjusted(-margin, -margin, margin, margin));
}

void FeedbackOverlay::ToggleInvertedRect(const QRect& rect) {
  QPainterPath path;
  path.addRect(QRectF(rect));
  Toggle(path, QPen(Qt::NoPen), QBrush(Qt::black), R2_NOT);
}

void FeedbackOverlay::Clear() {
  if (items_.empty()) return;
  items_.clear();
  if (widget_ != nullptr) widget_->update();
}

void FeedbackOverlay::Paint(QPainter& painter) const {
  if (items_.empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const bool rasterOps =
      painter.paintEngine() != nullptr && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
  for (const Item& item : items_) {
    const QPainter::CompositionMode mode = CompositionFor(item.rop2);
    // Paint engines without raster operations draw the shape normally instead.
    painter.setCompositionMode(rasterOps ? mode : QPainter::CompositionMode_SourceOver);
    painter.setPen(item.pen);
    painter.setBrush(item.brush);
    painter.drawPath(item.path);
  }
  painter.restore();
}

}  // namespace platform
