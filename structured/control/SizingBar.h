#pragma once
// CSizingBar: a dockable bar holding one panel, resized by dragging its inner edge; its size is remembered
// separately for horizontal docking, vertical docking and floating. The frame keeps one at its left for the
// outline panel, hidden until a host shows it.

#include <QDockWidget>
#include <QRect>
#include <QSize>

class QMainWindow;
class QRubberBand;

namespace structured {

class CSizingBar;

// The bar's body: the panel inset on the sides without the edge, the edge on the side facing the frame's
// inside, and the coloured band and strip of a docked bar. A press on the edge and a drag resize the bar.
class CSizingBarBody : public QWidget {
 public:
  explicit CSizingBarBody(CSizingBar* bar);
  // The sizing edge in the body's coordinates; empty while the bar floats.
  QRect EdgeRect() const;
  void UpdateInsets();
  bool IsTracking() const { return tracking_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The drag's distance towards the frame's inside.
  int Distance(QPoint at) const;
  void EndTracking(QPoint at, bool takeSize);

  CSizingBar* bar_;
  bool tracking_ = false;
  QPoint start_;
  QRubberBand* feedback_ = nullptr;
};

class CSizingBar : public QDockWidget {
 public:
  static constexpr int kMinimumSize = 32;
  static constexpr int kEdge = 6;
  static constexpr int kInset = 3;

  CSizingBar(const QString& title, QMainWindow* frame);
  // Hosts the panel; the panel's size becomes the bar's three sizes.
  bool Create(QWidget* content);
  QWidget* Content() const { return content_; }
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

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QMainWindow* frame_;
  QWidget* content_ = nullptr;
  CSizingBarBody* body_ = nullptr;
  QSize horizontalSize_{200, 200};
  QSize verticalSize_{200, 200};
  QSize floatingSize_{200, 200};
};

}  // namespace structured
