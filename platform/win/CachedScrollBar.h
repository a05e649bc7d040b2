#pragma once
// A scroll bar that keeps what it painted and shows it again while nothing it shows has changed.
//
// A style paints a scroll bar from its style option alone (range, position, page step, size, state, palette).
// Painting one is dear for what it shows: the styles' gradients and edges are filled span by span, and a tall
// bar's fills are handed to Qt's thread pool, so that every repaint of a window waits for woken threads. This bar
// renders itself once into an image for the option it paints with and, at later paints with an equal option,
// copies the image; a tall bar is rendered in bands of rows, whose fills are done at once. The image is used
// only where it is the same pixels as a direct paint:
//   - the option is compared whole (with the style, the device pixel ratio and the palette);
//   - nothing is kept while the pointer is over the bar or a button is held on it (the hovered and pressed
//     parts are not in the option), nor for a style whose bars fade in and out or a style sheet;
//   - the image is used only when every pixel of it is opaque, so that what lies beneath cannot show through
//     (a style that leaves part of the bar transparent is painted directly every time).

#include <QImage>
#include <QScrollBar>
#include <QStyleOptionSlider>

class QPainter;
class QPaintEvent;
class QStyle;

namespace platform {

class CachedScrollBar : public QScrollBar {
 public:
  explicit CachedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  // How many paints rendered the bar afresh (into the image or directly); for tests.
  int RenderCount() const { return m_renders; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The option the bar paints with while neither hovered nor pressed, as QScrollBar::paintEvent makes it.
  QStyleOptionSlider IdleOption() const;
  bool SameAsKept(const QStyleOptionSlider& option, double ratio) const;
  void Paint(QPainter& painter, const QStyleOptionSlider& option) const;
  void Keep(const QStyleOptionSlider& option, double ratio);

  QImage m_image;               // the bar as last rendered for m_option (empty: nothing kept)
  QStyleOptionSlider m_option;  // what it was rendered for
  const QStyle* m_style = nullptr;
  double m_ratio = 0;
  bool m_opaque = false;        // the image may stand for a paint
  bool m_pressed = false;       // a button went down on the bar and has not come up
  int m_renders = 0;
};

}  // namespace platform
