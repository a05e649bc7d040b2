#pragma once
// Feedback drawn "inverted" over a view (rubber bands, drag outlines, inverted selections) is kept here and
// painted by the widget at the end of its paint event, since nothing can be drawn on a widget outside it.
//
//   platform::DeviceContext dc(overlay);   // wherever the mouse handler is
//   dc.SetROP2(platform::R2_NOT);
//   dc.Rectangle(band);                    // shows the band; drawing the same band again removes it
//
//   void View::paintEvent(QPaintEvent*) {
//     platform::DeviceContext dc(*this);
//     ... draw the pages ...
//     overlay.Paint(*dc.Painter());        // last
//   }
//
// Shapes are kept in widget pixels. Drawing a shape that is already there removes it, as XOR drawing twice
// restores the screen; painting applies each shape with its raster operation (R2_NOT inverts what is under it,
// R2_XORPEN exclusive-ors the pen colour; other operations draw normally).

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRect>
#include <vector>

class QPainter;
class QWidget;

namespace platform {

class FeedbackOverlay {
 public:
  explicit FeedbackOverlay(QWidget* widget = nullptr);

  void SetWidget(QWidget* widget);
  QWidget* Widget() const { return widget_; }

  // Adds the shape, or removes an identical one. The widget is asked to repaint.
  void Toggle(const QPainterPath& path, const QPen& pen, const QBrush& brush, int rop2);
  // An inverted rectangle (its pixels' colours inverted), toggled the same way.
  void ToggleInvertedRect(const QRect& rect);
  void Clear();
  bool IsEmpty() const { return items_.empty(); }
  int Count() const { return static_cast<int>(items_.size()); }

  void Paint(QPainter& painter) const;

 private:
  struct Item {
    QPainterPath path;
    QPen pen;
    QBrush brush;
    int rop2 = 0;
    bool operator==(const Item& other) const {
      return rop2 == other.rop2 && pen == other.pen && brush == other.brush && path == other.path;
    }
  };
  void Repaint(const QRectF& area);

  QWidget* widget_ = nullptr;
  std::vector<Item> items_;
};

}  // namespace platform
