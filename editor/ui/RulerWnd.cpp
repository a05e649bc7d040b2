/*
 * Draws the editor's rulers and the page tip, and turns mouse actions on a ruler into commands and
 * table selections. The frame supplies the page geometry and a snapshot of the selection; both are
 * kept, and painting and mouse handling work from these copies. Positions are held in tenths of a
 * millimetre from the page start and become client pixels through the zoom, the resolution and
 * DrawingOrigin. The same code serves both orientations, with IsHorizontal choosing the axis.
 */
#include "editor/ui/RulerWnd.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "editor/ui/EditorMenus.h"
#include "editor/ui/MenuBar.h"
#include "editor/ui/UiBarStrings.h"
#include "editor/ui/UiPainting.h"
#include "platform/text/MulDiv.h"

namespace pellon {

namespace {

constexpr int kPageSetupCommand = 2873;
// The index is the display mode (kModeScale, kModeLabels, kModeHeader), so the order must stay in
// step with those constants.
constexpr int kModeCommands[3] = {33282, 33283, 33284};

// Points become pixels at 72 points to the inch: 7 points at 96 dpi give 9 pixels. At least 1
// pixel is kept because Qt refuses a pixel size of 0.
QFont ArialAt(int points, int dpiY) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(std::max(1, platform::MulDiv(points, dpiY, 72)));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

// ---- scale ----

RulerScale ComputeRulerScale(int textHeight, int zoom, int dpi) {
  // `a` is the room a label needs, one and a half text heights; `c` is the length of 10 mm in
  // pixels. At zoom 100 and 96 dpi c is 38, so a text height of 12 gives a = 18, which lies
  // between 38 / 5 and 38: a tick every 5 mm, with every second one labelled 10, 20 and so on.
  const int a = platform::MulDiv(3, textHeight, 2);
  const int c = platform::MulDiv(zoom, dpi, 254);
  if (a < c / 5) return {100, 10, 10, 10, 10};
  if (a < c) return {100, 2, 2, 10, 2};
  if (a < 2 * c) return {100, 1, 2, 10, 1};
  return {200, 1, 2, 20, 1};
}

std::vector<RulerTick> RulerTicks(const RulerScale& scale, int pageLength) {
  std::vector<RulerTick> ticks;
  for (int k = 1;; ++k) {
    // Each position is computed from k instead of being added up, so rounding errors do not
    // accumulate. The test for 0 or less ends the loop for a step of 0, which would never pass the
    // page end.
    const int position = platform::MulDiv(k, scale.step, scale.divisor);
    if (position > pageLength || position <= 0) break;
    const bool labelled = k % scale.labelPeriod == 0;
    ticks.push_back({position, labelled ? platform::MulDiv(k, scale.labelFactor, scale.labelDivisor) : -1});
  }
  return ticks;
}

// ---- ruler ----

CRulerWnd::CRulerWnd(int orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation) {
  setObjectName(IsHorizontal() ? QStringLiteral("HorRuler") : QStringLiteral("VerRuler"));
  const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
  // Lengths along the ruler use the resolution of its own axis, while both fonts are sized by the
  // vertical one so that the two rulers get equal text.
  m_dpi = IsHorizontal() ? (logicalDpiX() > 0 ? logicalDpiX() : 96) : dpiY;
  m_smallFont = ArialAt(7, dpiY);
  m_largeFont = ArialAt(10, dpiY);
  const QFontMetrics metrics(m_smallFont);
  m_textHeight = metrics.height();
  m_thickness = 2 * m_smallFont.pixelSize() + 2;  // the height without its internal leading, twice, + 2
  if (IsHorizontal()) {
    setFixedHeight(m_thickness);
  } else {
    setFixedWidth(m_thickness);
  }
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

// One inch is 254 tenths and the zoom is a percentage, hence 100 x 254 = 25400. At zoom 100 and 96
// dpi, 254 tenths give 96 pixels.
int CRulerWnd::TenthsToPixels(int tenths) const { return platform::MulDiv(tenths, m_zoom * m_dpi, 25400); }
int CRulerWnd::PixelsToTenths(int pixels) const {
  return m_zoom <= 0 ? 0 : platform::MulDiv(pixels, 25400, m_dpi * m_zoom);
}

bool CRulerWnd::SetPageGeometry(int viewStart, int viewEnd, int pageLength, int pageOrigin, int zoom) {
  if (viewStart == m_viewStart && viewEnd == m_viewEnd && pageLength == m_pageLength && pageOrigin == m_pageOrigin &&
      zoom == m_zoom) {
    return false;
  }
  m_viewStart = viewStart;
  m_viewEnd = viewEnd;
  m_pageLength = pageLength;
  m_pageOrigin = pageOrigin;
  m_zoom = zoom;
  update();
  return true;
}

void CRulerWnd::SetDisplayMode(int mode) {
  // The mode is stored even outside table mode, where paintEvent shows the scale regardless, and
  // takes effect once table mode begins.
  m_mode = std::clamp(mode, 0, 2);
  update();
}

const std::vector<RulerBand>& CRulerWnd::Bands() const {
  return IsHorizontal() ? m_snapshot.columns : m_snapshot.rows;
}

// Without a work form the last state stays on show. Otherwise the cell range, the extent and the
// table mode are each compared with what was shown last, which keeps idle-time calls from
// repainting needlessly.
bool CRulerWnd::Refresh(const RulerSnapshot& snapshot) {
  if (!snapshot.hasWorkForm) return false;
  bool repaint = false;
  const int range[4] = {snapshot.firstRow, snapshot.firstColumn, snapshot.lastRow, snapshot.lastColumn};
  if (snapshot.tableMode && !std::equal(std::begin(range), std::end(range), std::begin(m_shownRange))) {
    std::copy(std::begin(range), std::end(range), std::begin(m_shownRange));
    repaint = true;
  }
  // With no selected object the printable area is marked; if that is empty as well, the previous
  // extent is kept.
  const CRect extent = snapshot.extent.IsRectEmpty() ? snapshot.printable : snapshot.extent;
  if (!extent.IsRectEmpty() && extent != m_extent) {
    m_extent = extent;
    repaint = true;
  }
  if (snapshot.tableMode != m_tableMode) {
    m_tableMode = snapshot.tableMode;
    repaint = true;
  }
  // Stored even when nothing is repainted, because the mouse handlers read the bands and
  // tableActive from it.
  m_snapshot = snapshot;
  if (repaint) update();
  return repaint;
}

void CRulerWnd::OnMousePosition(QPoint global) {
  if (!isVisible()) return;
  const QPoint client = mapFromGlobal(global);
  m_positionLine = Along(client);
  update();
}

QRect CRulerWnd::CornerBox() const {
  // Both corners of the rectangle are inclusive. A thickness of 20 gives inner = 12 and a box from
  // 3 to 16, which is 14 pixels square.
  const int inner = (IsHorizontal() ? height() : width()) - 8;
  return QRect(QPoint(3, 3), QPoint(inner + 4, inner + 4));
}

QString CRulerWnd::ColumnName(int index) {
  QString name;
  // Letters count from 1, with no zero digit, hence the n - 1. Index 27 starts with n = 28: 27 %
  // 26 gives B, then n becomes 1 and gives A, so the name is "AB".
  for (int n = index + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
  return name;
}

QStringList CRulerWnd::HeaderLabels() const {
  QStringList labels;
  const auto& bands = Bands();
  // One label is made for each band, which PaintHeader relies on when it indexes the list by band.
  // A column without header text falls back to its letters.
  for (size_t i = 0; i < bands.size(); ++i) {
    if (!IsHorizontal()) {
      labels.append(QString::number(i + 1));
    } else if (m_mode == kModeHeader && bands[i].headerText.has_value()) {
      labels.append(*bands[i].headerText);
    } else {
      labels.append(ColumnName(static_cast<int>(i)));
    }
  }
  return labels;
}

// ---- painting ----

void CRulerWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const int inner = (IsHorizontal() ? height() : width()) - 8;
  painter.setFont(m_smallFont);
  if (IsHorizontal()) {
    const QRect corner = CornerBox();
    if (!m_tableMode) {
      DrawEdge(painter, corner, EdgeKind::Etched, colours);
    } else {
      Draw3dRect(painter, corner, m_cornerDown ? EdgeKind::Sunken : EdgeKind::Raised, colours);
    }
  }
  const int pagePixels = TenthsToPixels(m_pageLength);
  // Skips the page when it starts beyond the view's end or ends before the view's start.
  if (m_viewEnd >= m_viewStart + m_pageOrigin && pagePixels + m_pageOrigin >= 0) {
    painter.save();
    const QRect clip = IsHorizontal() ? QRect(QPoint(m_viewStart, 3), QPoint(m_viewEnd, inner + 5))
                                      : QRect(QPoint(3, m_viewStart), QPoint(inner + 5, m_viewEnd));
    painter.setClipRect(clip);
    // From here on 0 is the page start, so the results of TenthsToPixels can be used directly as
    // coordinates.
    painter.translate(IsHorizontal() ? QPoint(DrawingOrigin(), 4) : QPoint(4, DrawingOrigin()));
    const bool scale = !m_tableMode || m_mode == kModeScale;
    const int from = TenthsToPixels(IsHorizontal() ? m_extent.left : m_extent.top);
    const int to = TenthsToPixels(IsHorizontal() ? m_extent.right : m_extent.bottom);
    auto span = [&](int a, int b) {
      // QRect takes inclusive corners, so b - 1 makes the span cover a up to but not including b.
      return IsHorizontal() ? QRect(QPoint(a, 0), QPoint(b - 1, inner - 1)) : QRect(QPoint(0, a), QPoint(inner - 1, b - 1));
    };
    if (scale) painter.fillRect(span(from, to), colours.color(QPalette::Base));
    // The dark areas outside the extent stop 4 pixels short of it on either side, leaving a strip
    // of the button colour.
    painter.fillRect(span(0, from - 4), colours.color(QPalette::Dark));
    painter.fillRect(span(to + 4, pagePixels), colours.color(QPalette::Dark));
    if (scale) {
      PaintScale(painter, inner);
    } else {
      PaintHeader(painter, inner);
    }
    painter.restore();
  }
  // m_positionLine is in client pixels, so the line is drawn after restore() has removed the page
  // translation and the clip.
  if (m_positionLine >= 0) {
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    if (IsHorizontal()) {
      painter.drawLine(m_positionLine, 0, m_positionLine, height() - 3);
    } else {
      painter.drawLine(0, m_positionLine, width() - 3, m_positionLine);
    }
  }
}

void CRulerWnd::PaintScale(QPainter& painter, int inner) {
  const RulerScale scale = ComputeRulerScale(m_textHeight, m_zoom, m_dpi);
  const int middle = inner / 2;
  painter.setPen(palette().color(QPalette::WindowText));
  for (const RulerTick& tick : RulerTicks(scale, m_pageLength)) {
    const int at = TenthsToPixels(tick.position);
    if (tick.label >= 0) {
      const QString text = QString::number(tick.label);
      // The box is centred on the tick, so the number takes the place of the mark.
      const QRect box = IsHorizontal() ? QRect(at - 20, 0, 40, inner) : QRect(0, at - 10, inner, 20);
      painter.drawText(box, Qt::AlignCenter, text);
    } else if (IsHorizontal()) {
      painter.drawLine(at, middle - 1, at, middle + 1);
    } else {
      painter.drawLine(middle - 1, at, middle + 1, at);
    }
  }
}

void CRulerWnd::PaintHeader(QPainter& painter, int inner) {
  const QPalette& colours = palette();
  const QStringList labels = HeaderLabels();
  const auto& bands = Bands();
  const int first = IsHorizontal() ? m_snapshot.firstColumn : m_snapshot.firstRow;
  const int last = IsHorizontal() ? m_snapshot.lastColumn : m_snapshot.lastRow;
  for (size_t i = 0; i < bands.size(); ++i) {
    const int a = TenthsToPixels(bands[i].start);
    const int b = TenthsToPixels(bands[i].end);
    // The cell reaches beyond the clip, which runs from -1 to inner + 1 here, so its outer long
    // edges are cut off.
    const QRect cell = IsHorizontal() ? QRect(QPoint(a, -5), QPoint(b - 1, inner + 2))
                                      : QRect(QPoint(-5, a), QPoint(inner + 2, b - 1));
    painter.fillRect(cell, colours.color(QPalette::Button));
    const bool selected = static_cast<int>(i) >= first && static_cast<int>(i) <= last;
    QFont font = selected ? QWidget::font() : m_largeFont;
    painter.setFont(font);
    painter.setPen(colours.color(QPalette::ButtonText));
    painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, labels.at(static_cast<int>(i)));
    Draw3dRect(painter, cell, selected ? EdgeKind::Sunken : EdgeKind::Raised, colours);
  }
}

// ---- mouse ----

int CRulerWnd::PageTenthsAt(QPoint point) const { return PixelsToTenths(Along(point) - DrawingOrigin()); }

// The end is exclusive, so a shared border belongs to the later band: with bands 0 to 200 and 200
// to 500, position 200 gives index 1. Positions outside the bands give -1.
int CRulerWnd::BandAt(int tenths) const {
  const auto& bands = Bands();
  for (size_t i = 0; i < bands.size(); ++i) {
    if (tenths >= bands[i].start && tenths < bands[i].end) return static_cast<int>(i);
  }
  return -1;
}

void CRulerWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    QMenu* menu = BuildContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  m_pressPoint = point;
  m_dragging = true;
  // The press point and m_dragging are already set by now; mouseMoveEvent checks tableActive again
  // for itself.
  if (!m_snapshot.tableActive) return;  // only the press is taken
  if (IsHorizontal() && CornerBox().contains(point)) {
    m_cornerDown = true;
    if (m_actions.selectAll) m_actions.selectAll();
    update();
    return;
  }
  const int band = BandAt(PageTenthsAt(point));
  const bool clear = !(event->modifiers() & Qt::ControlModifier);
  if (band >= 0 && m_actions.selectBand) m_actions.selectBand(IsHorizontal(), band, clear);
}

void CRulerWnd::mouseMoveEvent(QMouseEvent* event) {
  // A drag that began in the corner box is ignored, since the press has already asked for the
  // whole table.
  if (!m_dragging || !(event->buttons() & Qt::LeftButton) || !m_snapshot.tableActive || m_cornerDown) return;
  const int from = PageTenthsAt(m_pressPoint);
  const int to = PageTenthsAt(event->position().toPoint());
  // Keeps a slightly shaky click from replacing the band chosen by the press with a range. Past
  // this distance each move sends the whole span from the press point, so the range can also
  // shrink.
  if (std::abs(to - from) < 5) return;  // less than half a millimetre along the ruler
  if (m_actions.selectBetween) m_actions.selectBetween(IsHorizontal(), std::min(from, to), std::max(from, to));
}

void CRulerWnd::mouseReleaseEvent(QMouseEvent*) {
  m_dragging = false;
  if (m_cornerDown) {
    m_cornerDown = false;
    update();
  }
}

void CRulerWnd::mouseDoubleClickEvent(QMouseEvent*) {
  if (m_sink) m_sink(CommandMessage(kPageSetupCommand));
}

QMenu* CRulerWnd::BuildContextMenu() {
  // The three mode commands are answered here from the ruler's own state; other ids go to the
  // query set by the owner. Both function objects live on the heap because the menu uses them
  // after this method has returned.
  auto* preparer = new CmdUiQuery([this](int id) {
    for (int mode = 0; mode < 3; ++mode) {
      if (id == kModeCommands[mode]) return CmdUiState{m_tableMode, m_mode == mode};
    }
    return m_query ? m_query(id) : CmdUiState{};
  });
  auto* sink = new UiMessageSink([this](const UiMessage& message) {
    if (m_sink) m_sink(message);
  });
  QMenu* menu = BuildMenu(RulerMenu().children.front(), this, sink, preparer);
  // Ties the two helpers to the menu's lifetime. mousePressEvent makes the menu delete itself on
  // closing; another caller has to delete it or leave that to its parent.
  QObject::connect(menu, &QObject::destroyed, [preparer, sink] {
    delete preparer;
    delete sink;
  });
  PrepareMenu(*menu, *preparer);
  return menu;
}

// ---- page tip ----

namespace {
// Shared by all tips, and what IsHidden reports. ShowPage also reads it to tell a fresh appearance
// from an update.
bool g_pageTipHidden = true;
}

CPageTipWnd::CPageTipWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setObjectName(QStringLiteral("PageTip"));
}

CPageTipWnd::~CPageTipWnd() {
  if (isVisible()) g_pageTipHidden = true;
}

void CPageTipWnd::Create(QWidget* view) {
  m_view = view;
  setGeometry(300, 200, 20, 20);
}

bool CPageTipWnd::IsHidden() { return g_pageTipHidden; }

void CPageTipWnd::ShowPage(int page) {
  // The mouse height is read only when the tip appears, so the tip does not move up and down while
  // the page number changes.
  if (g_pageTipHidden) m_top = QCursor::pos().y() - 10;
  m_text = LoadUiString(IDS_PAGE_TIP).replace(QStringLiteral("%d"), QString::number(page));
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(m_text);
  const int viewRight = m_view != nullptr ? m_view->mapToGlobal(QPoint(m_view->width(), 0)).x() : 0;
  // The width includes 10 pixels of margin, so the tip ends 30 pixels short of the view's right
  // edge: with the edge at 1000 and a text of 50 it spans 910 to 970.
  setGeometry(viewRight - textWidth - 40, m_top, textWidth + 10, metrics.height() + 6);
  show();
  // Paints at once; update() would wait for the event loop and the number could lag behind the
  // scrolling.
  repaint();
  // Set last, because the height test at the top needs the earlier state.
  g_pageTipHidden = false;
}

void CPageTipWnd::HideTip() {
  hide();
  g_pageTipHidden = true;
}

void CPageTipWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xFF, 0xFF, 0xC8));  // 0xC8FFFF as a COLORREF
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

}  // namespace pellon
