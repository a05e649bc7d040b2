/*
 * Draws a drop-down grid in which the mouse marks a block of cells, and sends the chosen size or a
 * command to the target. Create fixes the starting grid and the window size; each mouse move turns
 * the point into a hot row and column through HitTest, and painting and the size text depend on
 * these two. Dragging past the edge enlarges the grid first. Releasing the left button hides the
 * window, with or without a pick.
 */
#include "editor/ui/TableSizePopup.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "editor/ui/UiBarStrings.h"
#include "editor/ui/UiPainting.h"

namespace pellon {

CTableSizePopup::CTableSizePopup() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  setMouseTracking(true);
}

bool CTableSizePopup::Create(int x, int y, int columns, int rows, int cellWidth, int cellHeight, QWidget* ownerBar) {
  if (m_created) return false;
  m_columns = columns;
  m_rows = rows;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  m_ownerBar = ownerBar;
  m_textHeight = QFontMetrics(ownerBar != nullptr ? ownerBar->font() : font()).height();
  setGeometry(QRect(QPoint(x, y), GridWindowSize()));
  m_created = true;
  return true;
}

QSize CTableSizePopup::GridWindowSize() const {
  // Each cell takes one pixel more for its gap. Six by six cells of 19 pixels need 6 * 20 + 7 =
  // 127 pixels across, and 6 * 20 + 12 plus the text height down.
  return QSize((m_cellWidth + 1) * m_columns + 7, (m_cellHeight + 1) * m_rows + m_textHeight + 12);
}

QRect CTableSizePopup::GridArea() const {
  // Ends one pixel before the last column's gap, and after the last row's.
  return QRect(4, 4, m_columns * (m_cellWidth + 1) - 1, m_rows * (m_cellHeight + 1));
}

QRect CTableSizePopup::CustomBox() const {
  const int gridEnd = 4 + m_rows * (m_cellHeight + 1);
  return QRect(QPoint(4, gridEnd + 3), QPoint(49, height() - 4));
}

QPoint CTableSizePopup::HitTest(QPoint point) const {
  if (CustomBox().contains(point)) return {kCustomBox, kCustomBox};
  if (!GridArea().contains(point)) return {kNoCell, kNoCell};
  // A point in the gap after a cell counts to the next cell.
  const int column = std::min((point.x() - 3) / (m_cellWidth + 1), m_columns - 1);
  // The rows need the cap: with six rows of 19 pixels the area reaches y = 123, and (123 - 3) / 20
  // = 6 would be one past the last row, 5.
  const int row = std::min((point.y() - 3) / (m_cellHeight + 1), m_rows - 1);
  return {column, row};
}

QString CTableSizePopup::SizeText() const {
  if (m_hotRow >= 0 && m_hotColumn >= 0) return QStringLiteral("%1 * %2").arg(m_hotRow + 1).arg(m_hotColumn + 1);
  if (m_hotRow == kCustomBox) return {};
  return LoadUiString(IDS_CANCEL);
}

void CTableSizePopup::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_buttonDown = true;
}

// Adds columns and rows for a point past the edge and never removes any. With six columns of pitch
// 20, x = 130 gives (130 - 120 + 1) / 20 + 1 = 1 more column.
void CTableSizePopup::Grow(QPoint point) {
  const int pitchX = m_cellWidth + 1;
  const int pitchY = m_cellHeight + 1;
  bool grown = false;
  if (point.x() > m_columns * pitchX - 1) {
    m_columns += (point.x() - m_columns * pitchX + 1) / pitchX + 1;
    grown = true;
  }
  if (point.y() > m_rows * pitchY) {
    m_rows += (point.y() - m_rows * pitchY) / m_cellHeight + 1;
    grown = true;
  }
  if (grown) resize(GridWindowSize());
}

void CTableSizePopup::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && !GridArea().contains(point)) {
    // Must come before the hit test, so that a point beyond the old edge is looked up in the
    // enlarged grid.
    Grow(point);
  }
  const QPoint hit = HitTest(point);
  m_hotColumn = hit.x();
  m_hotRow = hit.y();
  update();
}

void CTableSizePopup::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_buttonDown = false;
  // The top-left cell alone counts as no choice: releasing there closes the window without a
  // message. Otherwise the message carries counts from 1, rows first, so hot row 2 and hot column
  // 3 send 3 and 4.
  if (m_hotRow >= 0 && m_hotColumn >= 0 && !(m_hotRow == 0 && m_hotColumn == 0)) {
    if (m_target) m_target({kMsgTableSize, m_hotRow + 1, m_hotColumn + 1});
  } else if (m_hotRow == kCustomBox) {
    if (m_target) m_target(CommandMessage(kCustomCommand));
  }
  Finish();
}

void CTableSizePopup::Finish() {
  // Just the mark is cleared; an enlarged grid keeps its column and row counts.
  m_hotRow = m_hotColumn = kNoCell;
  hide();
}

void CTableSizePopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Button));
  DrawEdge(painter, rect(), EdgeKind::Raised, colours);
  for (int row = 0; row < m_rows; ++row) {
    for (int column = 0; column < m_columns; ++column) {
      const QRect cell(4 + column * (m_cellWidth + 1), 4 + row * (m_cellHeight + 1), m_cellWidth, m_cellHeight);
      const QRect inner = cell.adjusted(1, 1, -1, -1);
      if (row <= m_hotRow && column <= m_hotColumn) {
        painter.fillRect(inner, QColor(0, 0, 128));
      } else {
        painter.setPen(QColor(128, 128, 128));
        painter.setBrush(Qt::white);
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
      }
    }
  }
  const int gridEnd = 4 + m_rows * (m_cellHeight + 1);
  DrawEtchedLine(painter, QPoint(4, gridEnd), QPoint(width() - 5, gridEnd), false, colours);
  painter.setPen(colours.color(QPalette::ButtonText));
  painter.drawText(QRect(QPoint(50, gridEnd + 2), QPoint(width() - 3, height() - 3)),
                   Qt::AlignCenter | Qt::TextSingleLine, SizeText());
  const QRect custom = CustomBox();
  if (m_hotRow == kCustomBox) Draw3dRect(painter, custom, EdgeKind::Raised, colours);
  painter.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  painter.setPen(colours.color(QPalette::ButtonText));
  painter.drawText(custom, Qt::AlignCenter | Qt::TextSingleLine, LoadUiString(IDS_CUSTOM));
}

}  // namespace pellon
