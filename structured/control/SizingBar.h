#pragma once
// CSizingBar: a dockable bar holding one panel, resized by dragging its inner edge; its size is remembered
// separately for horizontal docking, vertical docking and floating. The frame keeps one at its left for the
// outline panel, hidden until a host shows it.

#include <QDockWidget>
#include <QSize>

class QMainWindow;

namespace structured {

class CSizingBar : public QDockWidget {
 public:
  static constexpr int kMinimumSize = 32;

  CSizingBar(const QString& title, QMainWindow* frame);
  // Hosts the panel; the panel's size becomes the bar's three sizes.
  bool Create(QWidget* content);
  QWidget* Content() const { return content_; }

  // Docked at the top or the bottom.
  bool IsHorizontal() const;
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
  QSize horizontalSize_{200, 200};
  QSize verticalSize_{200, 200};
  QSize floatingSize_{200, 200};
};

}  // namespace structured
