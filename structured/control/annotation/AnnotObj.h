#pragma once
// The annotation objects drawn over a picture in the image annotation editor: rectangles, rounded
// rectangles, ellipses, lines and arrows (CAnnotShape), polygons, three-point angles and texts. Every shape
// carries a text label joined to it by a dotted connector. Coordinates are picture pixels (origin top-left, y
// downwards); rectangles are kept as given (lines run from (left, top) to (right, bottom)).

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <Qt>
#include <string>
#include <vector>

class QPainter;

namespace structured::annot {

class CEditDIBDoc;

// Pen, brush and hatch codes of the outline and fill, as the property sheet and the stored choices use them.
enum PenStyle : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                      PS_INSIDEFRAME = 6 };
enum BrushStyle : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
enum HatchStyle : int { HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
                        HS_DIAGCROSS = 5 };

struct AnnotPen {
  int style = PS_INSIDEFRAME;
  int width = 1;
  QColor color = Qt::black;
};

struct AnnotBrush {
  int style = BS_SOLID;
  QColor color = QColor(192, 192, 192);
  int hatch = 0;
};

// A rectangle as stored: its corners in the order they were given.
struct ARect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ARect&) const = default;
  // The normalised rectangle (right and bottom exclusive).
  QRect Normalized() const;
  QPoint Centre() const { return QPoint((left + right) / 2, (top + bottom) / 2); }
  ARect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
};

// Whether two normalised rectangles share at least one pixel.
bool RectsMeet(const QRect& a, const QRect& b);
// The initial font of annotations: the application's font two pixels taller.
QFont DefaultAnnotFont();

class CAnnotText;

class CAnnotObj {
 public:
  CAnnotObj();
  virtual ~CAnnotObj() = default;
  CAnnotObj(const CAnnotObj&) = delete;
  CAnnotObj& operator=(const CAnnotObj&) = delete;

  // The two colour setters store the colour and repaint the whole view.
  virtual void SetFillColor(const QColor& color);
  virtual void SetLineColor(const QColor& color);
  // The double click of the select tool: EditProperties(0).
  virtual void Open() { EditProperties(0); }
  // Shapes, polygons and angles open the property sheet; a text opens its text pop-up for mode 0.
  virtual void EditProperties(int mode);
  // A copy added to the document (on top, not selected).
  virtual CAnnotObj* Clone(CEditDIBDoc* document) const = 0;
  virtual void MoveHandleTo(int handle, int x, int y);
  virtual Qt::CursorShape GetHandleCursor(int handle) const;
  virtual QPoint GetHandle(int handle) const;
  virtual int GetHandleCount() const { return 8; }
  virtual bool Intersects(const QRect& probe) const;
  // Selected: the handle under the point (1..count) or 0; else 1 inside the rectangle.
  virtual int HitTest(int x, int y, bool selected) const;
  virtual void SetRect(const ARect& rect);
  // Inverts a 7 x 7 square on every handle, for state 1 or 2 and more than one handle.
  virtual void DrawHandles(QPainter& painter, int state) const;
  virtual void Draw(QPainter& painter) = 0;
  virtual void SetShowLabelText(bool on) { showLabelText = on; }
  virtual void SetShowConnector(bool on) { showConnector = on; }
  virtual void Offset(int dx, int dy) { rect = rect.Offset(dx, dy); }
  virtual void SetFont(const QFont& value) { font = value; }

  // Whether this is a shape that can carry a label (shape, polygon, angle).
  virtual bool IsShapeWithLabel() const { return false; }

  ARect rect;
  CEditDIBDoc* document = nullptr;
  CAnnotObj* owner = nullptr;   // for a label: the shape it labels
  CAnnotText* label = nullptr;  // for a shape: its label
  bool showConnector = true;
  bool showLabelText = true;
  bool penOn = true;
  AnnotPen pen;
  bool fillOn = false;
  AnnotBrush brush;
  QFont font;

 protected:
  void CopyCommonTo(CAnnotObj& copy) const;
  void InvalidateAll() const;
  // The pen and brush a painter draws with (none when off).
  void SelectPenAndBrush(QPainter& painter, bool withBrush) const;
};

class CAnnotShape : public CAnnotObj {
 public:
  enum Kind : int { kRectangle = 0, kRoundRect = 1, kEllipse = 2, kLine = 3, kArrow = 4 };
  explicit CAnnotShape(int shapeKind) : kind(shapeKind) {}

  CAnnotObj* Clone(CEditDIBDoc* document) const override;
  void MoveHandleTo(int handle, int x, int y) override;
  Qt::CursorShape GetHandleCursor(int handle) const override;
  QPoint GetHandle(int handle) const override;
  int GetHandleCount() const override;
  bool Intersects(const QRect& probe) const override;
  void SetRect(const ARect& rect) override;
  void Draw(QPainter& painter) override;
  bool IsShapeWithLabel() const override { return true; }

  // The four corners of the 15-pixel band across a line or arrow, recomputed when it is drawn.
  void RecalcHitBand();
  // The two strokes of an arrow's head at its first end point (only for a length above 10).
  bool ArrowHead(QPoint& q1, QPoint& q2) const;
  double Length() const;

  int kind;
  int cornerWidth = 16;
  int cornerHeight = 16;
  QPoint hitBand[4];
};

// Polygons and angles: a list of points whose bounding box is the rectangle.
class CAnnotPointList : public CAnnotObj {
 public:
  // Appends a point unless it repeats the last one; keeps the rectangle the bounding box.
  void AddPoint(const QPoint& point);
  // Drops the last point.
  void RemoveLastPoint();
  // The bounding box of the points; false when it did not change.
  bool RecalcBounds();
  int GetHandleCount() const override { return static_cast<int>(points.size()); }
  QPoint GetHandle(int handle) const override;
  Qt::CursorShape GetHandleCursor(int) const override { return Qt::ArrowCursor; }
  void MoveHandleTo(int handle, int x, int y) override;
  bool Intersects(const QRect& probe) const override;
  void SetRect(const ARect& rect) override;
  bool IsShapeWithLabel() const override { return true; }

  std::vector<QPoint> points;
  size_t capacity = 0;

 protected:
  virtual size_t Growth() const = 0;
  void CopyPointsTo(CAnnotPointList& copy, CEditDIBDoc* document) const;
};

class CAnnotPolygon : public CAnnotPointList {
 public:
  CAnnotObj* Clone(CEditDIBDoc* document) const override;
  void Draw(QPainter& painter) override;

 protected:
  size_t Growth() const override { return 10; }
};

class CAnnotAngle : public CAnnotPointList {
 public:
  CAnnotObj* Clone(CEditDIBDoc* document) const override;
  void Draw(QPainter& painter) override;

 protected:
  size_t Growth() const override { return 1; }
};

class CAnnotText : public CAnnotObj {
 public:
  CAnnotObj* Clone(CEditDIBDoc* document) const override;
  void EditProperties(int mode) override;
  int GetHandleCount() const override { return 1; }
  QPoint GetHandle(int) const override { return QPoint(-1, -1); }
  Qt::CursorShape GetHandleCursor(int) const override { return Qt::ArrowCursor; }
  void MoveHandleTo(int, int, int) override {}
  void SetRect(const ARect& rect) override;
  void Draw(QPainter& painter) override;
  void SetFont(const QFont& value) override;

  // Stores the text; with measure the rectangle keeps its top-left corner and takes the text's size.
  void SetText(const std::string& value, bool measure);
  std::string GetText() const { return text; }
  // Re-measures the text in its font.
  void Measure();

  std::string text;  // UTF-8
};

// The label text of new shapes.
inline const char* const kLabelText = "注释";

}  // namespace structured::annot
