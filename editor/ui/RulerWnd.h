#pragma once
// CRulerWnd: the rulers of the editor frame, docked along the top (horizontal) or the left side (vertical) of
// the editing view. A ruler shows a millimetre scale along the current page with the extent of the selected
// object (or of the page's printable area) as a white band; while a table with selected cells is selected it
// shows the table's columns (or rows) as header cells that select whole columns (rows) when clicked or
// dragged. A double click asks for the page setup (2873); a right click opens the ruler menu (304).
//
// The frame tells the ruler the page's geometry in the view (SetPageGeometry) and, at idle time, what is
// selected (Refresh with a RulerSnapshot that it reads from the view). What the ruler asks of the table goes
// through RulerTableActions; its commands go through the command sink.
//
// CPageTipWnd: the pale-yellow tip that names the page under the vertical scroll thumb ("第%d页").

#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "editor/model/Types.h"
#include "editor/ui/UiMessages.h"

namespace pellon {

// The scale of a ruler at a zoom: a tick every step / divisor tenths of a millimetre, a label every
// labelPeriod ticks, reading labelFactor x tick number / labelDivisor millimetres.
struct RulerScale {
  int step = 100;
  int divisor = 10;
  int labelPeriod = 10;
  int labelFactor = 10;
  int labelDivisor = 10;
};
struct RulerTick {
  int position = 0;  // 0.1 mm from the page start
  int label = -1;    // the millimetres written there; -1 for a plain mark
  bool operator==(const RulerTick&) const = default;
};
// textHeight: the small font's text height in pixels; dpi: resolution along the ruler.
RulerScale ComputeRulerScale(int textHeight, int zoom, int dpi);
std::vector<RulerTick> RulerTicks(const RulerScale& scale, int pageLength);

// One column (horizontal ruler) or row (vertical ruler) of the selected table, in 0.1 mm page coordinates
// along the ruler.
struct RulerBand {
  int start = 0;
  int end = 0;
  std::optional<QString> headerText;  // the text of the column's cell in row 0 (columns only)
};

// What the ruler shows of the view's selection, read by the frame at idle time.
struct RulerSnapshot {
  bool hasWorkForm = false;
  CRect extent;      // the selected object's bounding rectangle in page coordinates; empty: none
  CRect printable;   // the work form's printable rectangle
  bool tableMode = false;    // the selected object is a table with selected cells
  bool tableActive = false;  // that table is active for editing (the header cells take the mouse)
  std::vector<RulerBand> columns;
  std::vector<RulerBand> rows;
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;  // the selected cell range
};

// What a ruler asks of the selected table.
struct RulerTableActions {
  std::function<void()> selectAll;
  // Selects column (row) `index`; clear: the earlier cell selection goes first.
  std::function<void(bool columns, int index, bool clear)> selectBand;
  // Selects the cells between two page coordinates along the ruler (0.1 mm), over the whole table.
  std::function<void(bool columns, int from, int to)> selectBetween;
};

class CRulerWnd : public QWidget {
 public:
  static constexpr int kHorizontal = 1;
  static constexpr int kVertical = 2;
  static constexpr int kModeScale = 0;
  static constexpr int kModeLabels = 1;
  static constexpr int kModeHeader = 2;

  explicit CRulerWnd(int orientation, QWidget* parent = nullptr);
  bool IsHorizontal() const { return m_orientation == kHorizontal; }
  // The thickness across the ruler: 2 x the small font's height without its internal leading, + 2.
  int Thickness() const { return m_thickness; }

  void SetCommandSink(UiMessageSink sink) { m_sink = std::move(sink); }
  void SetCommandStates(CmdUiQuery query) { m_query = std::move(query); }
  void SetTableActions(RulerTableActions actions) { m_actions = std::move(actions); }

  // The page in the view: the view's first and last pixel along the ruler, the page length in 0.1 mm, the
  // page's offset in the view span and the zoom. True (and a repaint) when something changed.
  bool SetPageGeometry(int viewStart, int viewEnd, int pageLength, int pageOrigin, int zoom);
  void SetDisplayMode(int mode);
  int DisplayMode() const { return m_mode; }
  // The idle-time refresh. True when the ruler repainted.
  bool Refresh(const RulerSnapshot& snapshot);
  const CRect& Extent() const { return m_extent; }
  bool TableMode() const { return m_tableMode; }
  // The mouse-position message of the view (a screen point): the position line follows it.
  void OnMousePosition(QPoint global);
  int PositionLine() const { return m_positionLine; }

  // Conversions along the ruler at the zoom.
  int TenthsToPixels(int tenths) const;
  int PixelsToTenths(int pixels) const;
  // The drawing origin along the ruler (view start + page origin), in client pixels.
  int DrawingOrigin() const { return m_viewStart + m_pageOrigin; }
  QRect CornerBox() const;
  // The header labels shown in table mode, in band order.
  QStringList HeaderLabels() const;
  // Column letters: "A" … "Z", "AA", …
  static QString ColumnName(int index);
  const QFont& SmallFont() const { return m_smallFont; }
  // The menu of a right click (for tests: built, not shown).
  QMenu* BuildContextMenu();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int Along(QPoint point) const { return IsHorizontal() ? point.x() : point.y(); }
  int PageTenthsAt(QPoint point) const;
  int BandAt(int tenths) const;
  const std::vector<RulerBand>& Bands() const;
  void PaintScale(QPainter& painter, int inner);
  void PaintHeader(QPainter& painter, int inner);

  int m_orientation;
  QFont m_smallFont;
  QFont m_largeFont;
  int m_textHeight = 0;
  int m_thickness = 0;
  int m_dpi = 96;
  CRect m_extent;
  int m_positionLine = -1;
  QPoint m_pressPoint;
  bool m_dragging = false;
  int m_viewStart = 0;
  int m_viewEnd = 0;
  int m_pageLength = 0;
  int m_pageOrigin = 0;
  int m_zoom = 100;
  int m_mode = kModeLabels;
  bool m_tableMode = false;
  bool m_cornerDown = false;
  RulerSnapshot m_snapshot;
  int m_shownRange[4] = {-1, -1, -1, -1};
  UiMessageSink m_sink;
  CmdUiQuery m_query;
  RulerTableActions m_actions;
};

class CPageTipWnd : public QWidget {
 public:
  CPageTipWnd();
  ~CPageTipWnd() override;  // a tip going while shown leaves the tips hidden
  // Made by the view with its window as the parent.
  void Create(QWidget* view);
  // Names page n beside the view's right edge; the tip keeps its height while it stays shown.
  void ShowPage(int page);
  void HideTip();
  const QString& Text() const { return m_text; }
  static bool IsHidden();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* m_view = nullptr;
  QString m_text;
  int m_top = 0;
};

}  // namespace pellon
