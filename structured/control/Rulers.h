#pragma once
// The rulers beside the editing surface and the two corner blocks: the top ruler shows the current page's
// width in centimetres with its left and right margins, the left ruler its height with the top and bottom
// margins. They only display what the view feeds them: the current page's rectangle (view coordinates), its
// margins in pixels and the scroll position.

#include <QRect>
#include <QWidget>
#include <vector>

namespace structured {

// Four edges (a page in view coordinates) or four widths (margins in pixels).
struct RulerBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const RulerBox&) const = default;
};

class CRulerBase : public QWidget {
 public:
  explicit CRulerBase(QWidget* parent);
  // Stores the page and its margins, and the scroll position when it is 0 or more; repaints.
  void SetPage(const RulerBox& page, const RulerBox& margins, int scroll);
  void SetScroll(int position);
  int Scroll() const { return scroll_; }
  const RulerBox& Page() const { return page_; }
  const RulerBox& Margins() const { return margins_; }
  // Pixels per inch the scale is drawn for (96 on the fixed logical screen).
  int pixelsPerInch = 96;

  static const QColor kMarginZone;
  static const QColor kMarginBox;
  static const QColor kIndentMarker;
  static const QColor kBackground;

 protected:
  void FillBackground(class QPainter& painter) const;
  static void DrawMarginBox(QPainter& painter, const QRect& box);

  RulerBox page_;
  RulerBox margins_;
  int scroll_ = 0;
};

class CTopRuler : public CRulerBase {
 public:
  explicit CTopRuler(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class CLeftRuler : public CRulerBase {
 public:
  explicit CLeftRuler(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The square where the two rulers meet.
class CRulerCorner : public QWidget {
 public:
  explicit CRulerCorner(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The square where the two scroll bars meet: button face with a raised edge.
class CScrollCorner : public QWidget {
 public:
  explicit CScrollCorner(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The scale's marks for a page length: offset i*s/4 of each quarter centimetre (s pixels a centimetre).
struct RulerTick {
  int offset;
  int kind;  // 0 whole centimetre (long tick), 1 quarter (short tick), 2 half centimetre (a number)
  int number;
};
std::vector<RulerTick> RulerTicks(int pageLength, int pixelsPerInch);
// The left ruler writes a half-centimetre number only while it fits above the page's bottom; a short tick stands
// in its place otherwise.
bool LeftRulerNumberFits(int pageLength, int offset, int pixelsPerInch);

}  // namespace structured
