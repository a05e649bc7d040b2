#pragma once
// CSizingBar: a dockable bar holding one panel, resized by dragging its inner edge; its size is remembered
// separately for horizontal docking, vertical docking and floating. The frame keeps one at its left for the
// outline panel, hidden until a host shows it.
//
// The bar's client keeps a 6-pixel sizing edge on the side that faces the frame's inside (none while floating)
// and a 3-pixel border on the other sides. Pressing the left button on the edge starts a drag: a halftone
// rectangle over the frame follows the pointer along the edge's axis, and the release resizes the bar by the
// distance moved. Losing the mouse to another window during the drag ends it without a new size.

#include <QDockWidget>
#include <QPoint>
#include <QRect>
#include <QSize>

class QMainWindow;

namespace structured {

class CSizingBar;

// The bar's body: the panel inside the borders, the sizing edge on the side facing the frame's inside, and the
// coloured band and strip of a docked bar. Its mouse and painting are the bar's.
class CSizingBarBody : public QWidget {
 public:
  explicit CSizingBarBody(CSizingBar* bar);
  // The sizing edge in the body's coordinates; empty while the bar floats.
  QRect EdgeRect() const;
  bool IsTracking() const;
  // The dock side's borders around the panel.
  void UpdateInsets();
  // The docked bar opens at its remembered size for the side it is docked at.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  CSizingBar* bar_;
};

class CSizingBar : public QDockWidget {
 public:
  static constexpr int kMinimumSize = 32;
  static constexpr int kEdge = 6;
  static constexpr int kInset = 3;
  // The colour of the bar's top band and right strip.
  static QColor StripColor();

  CSizingBar(const QString& title, QMainWindow* frame);
  // Hosts the panel; the panel's size becomes the bar's three sizes.
  bool Create(QWidget* content);
  QWidget* Content() const { return content_; }
  // The widget that holds the panel inside its borders and carries the sizing edge.
  CSizingBarBody* Body() const { return body_; }

  // Docked at the top or the bottom.
  bool IsHorizontal() const;
  // The frame's area the bar is docked in; no area while it floats.
  Qt::DockWidgetArea DockSide() const;
  QSize HorizontalSize() const { return horizontalSize_; }
  QSize VerticalSize() const { return verticalSize_; }
  QSize FloatingSize() const { return floatingSize_; }
  // The end of an edge drag: the bar's depth grows by distance (towards the frame's inside), no more than the
  // frame's own size allows and never below the minimum.
  void ResizeByDrag(int distance);

  // The sizing edge in the body's coordinates; empty while floating or not docked.
  QRect EdgeRect() const;
  bool IsTracking() const { return tracking_; }
  // The drag feedback rectangle in the frame's coordinates (empty when no drag is under way).
  QRect TrackingRect() const;
  // The mouse went to another window while the edge was dragged: the drag ends without a new size.
  void OnCaptureLost();

  // The body's mouse and painting.
  bool ClientMousePress(const QPoint& at);
  void ClientMouseMove(const QPoint& at);
  bool ClientMouseRelease(const QPoint& at);
  void ClientDoubleClick(const QPoint& at);
  void PaintClient(class QPainter& painter);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CSizingBarBody;
  void UpdateInsets();
  void MoveTrackingTo(const QPoint& at);
  void EndTracking(bool takeSize);

  QMainWindow* frame_;
  CSizingBarBody* body_;
  QWidget* feedback_;
  QWidget* content_ = nullptr;
  QSize horizontalSize_{200, 200};
  QSize verticalSize_{200, 200};
  QSize floatingSize_{200, 200};
  bool tracking_ = false;
  // Where the drag began (the edge's centre) and the feedback rectangle, both in body coordinates.
  QPoint startPoint_;
  QRect trackingRect_;
};

}  // namespace structured
