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

class CSizingBar : public QDockWidget {
 public:
  static constexpr int kMinimumSize = 32;
  static constexpr int kEdgeWidth = 6;
  static constexpr int kBorder = 3;
  // The colour of the bar's top band and right strip.
  static QColor StripColor();

  CSizingBar(const QString& title, QMainWindow* frame);
  // Hosts the panel; the panel's size becomes the bar's three sizes.
  bool Create(QWidget* content);
  QWidget* Content() const { return content_; }
  // The widget that holds the panel inside its borders and carries the sizing edge.
  QWidget* Client() const { return client_; }

  // Docked at the top or the bottom.
  bool IsHorizontal() const;
  QSize HorizontalSize() const { return horizontalSize_; }
  QSize VerticalSize() const { return verticalSize_; }
  QSize FloatingSize() const { return floatingSize_; }
  // The end of an edge drag: the bar's depth grows by distance (towards the frame's inside), no more than the
  // frame's own size allows and never below the minimum.
  void ResizeByDrag(int distance);

  // The sizing edge in the client's coordinates; empty while floating or not docked.
  QRect EdgeRect() const;
  bool IsTracking() const { return tracking_; }
  // The drag feedback rectangle in the frame's coordinates (empty when no drag is under way).
  QRect TrackingRect() const;
  // The mouse went to another window while the edge was dragged: the drag ends without a new size.
  void OnCaptureLost();

  // The client's mouse and painting (called by the client widget).
  bool ClientMousePress(const QPoint& at);
  void ClientMouseMove(const QPoint& at);
  bool ClientMouseRelease(const QPoint& at);
  void ClientDoubleClick(const QPoint& at);
  void PaintClient(class QPainter& painter);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The dock side's borders around the panel.
  void UpdateInsets();
  void MoveTrackingTo(const QPoint& at);
  void EndTracking(bool takeSize);

  QMainWindow* frame_;
  QWidget* client_;
  QWidget* feedback_;
  QWidget* content_ = nullptr;
  QSize horizontalSize_{200, 200};
  QSize verticalSize_{200, 200};
  QSize floatingSize_{200, 200};
  bool tracking_ = false;
  // Where the drag began (the edge's centre) and the feedback rectangle, both in client coordinates.
  QPoint startPoint_;
  QRect trackingRect_;
};

}  // namespace structured
