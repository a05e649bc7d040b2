/*
 * Implements a split button with a drop-down grid of pictures cut from one horizontal strip, and
 * paints the strip of chart-type pictures. The button owns its popup as a member, and the popup
 * points back to the button; Create links the two and has to run before the popup has cells to
 * show. A press on the arrow part toggles the popup, and a release in the popup or on the picture
 * part ends in PickCell, which stores the index, hides the popup and calls the sink. Every hide of
 * the popup also reaches PopupClosed, so state is cleared before hiding to keep that call without
 * effect.
 */
#include "editor/ui/BitmapPicker.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "editor/ui/UiPainting.h"

namespace pellon {

// ---- grid popup ----

CBitmapGridPopup::CBitmapGridPopup() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  // Needed for the highlight to follow the mouse with no button held down.
  setMouseTracking(true);
  m_tipFont = QFont(QStringLiteral("MS Sans Serif"));
  m_tipFont.setPointSize(10);
}

bool CBitmapGridPopup::Create(int x, int y, int columns, int rows, const QImage& strip, int cells,
                              CBitmapPickerButton* owner, const QString& tooltips) {
  if (m_created) return false;
  m_columns = columns;
  m_rows = rows;
  m_cells = cells;
  m_owner = owner;
  m_strip = strip;
  // The strip is one row of equal pictures, so a strip 144 wide with 9 cells gives 16. The test
  // avoids a division by zero.
  m_cellWidth = cells > 0 ? strip.width() / cells : 0;
  m_cellHeight = strip.height();
  m_tips.clear();
  // Splitting an empty string would give a list with one empty entry and so reserve a text line;
  // skipping it keeps the list empty.
  if (!tooltips.isEmpty()) m_tips = tooltips.split(u';');
  m_textHeight = m_tips.isEmpty() ? 0 : QFontMetrics(owner != nullptr ? owner->font() : font()).height();
  // A cell is the picture plus 8 for its frame, and 1 more for the gap. Three columns of 16 pixel
  // pictures need 25 * 3 + 7 = 82: the cells fill 4 to 77, with 4 pixels free on either side.
  const int width = (m_cellWidth + 9) * columns + 7;
  const int height = (m_cellHeight + 9) * rows + m_textHeight + (m_textHeight == 0 ? 9 : 10);
  setGeometry(x, y, width, height);
  m_created = true;
  return true;
}

QRect CBitmapGridPopup::CellRect(int cell) const {
  // max(1, ...) keeps the division valid before Create has set the columns. With 3 columns and 16
  // x 16 pictures, cell 4 is in column 1, row 1, at (29, 29).
  const int column = cell % std::max(1, m_columns);
  const int row = cell / std::max(1, m_columns);
  return QRect(4 + column * (m_cellWidth + 9), 4 + row * (m_cellHeight + 9), m_cellWidth + 8, m_cellHeight + 8);
}

int CBitmapGridPopup::CellAt(QPoint point) const {
  const int pitchX = m_cellWidth + 9;
  const int pitchY = m_cellHeight + 9;
  // Must come before the division, which would round small negative offsets to column or row 0.
  if (point.x() < 4 || point.y() < 4) return -1;
  // A point in the gap after a cell counts to the next cell.
  const int column = (point.x() - 3) / pitchX;
  // Taking off 3 and not 4 moves the gap to the next cell: with a pitch of 25, y 27 gives 24 / 25
  // = 0, but y 28, the gap, gives 1.
  const int row = (point.y() - 3) / pitchY;
  if (column >= m_columns || row >= m_rows) return -1;
  const int cell = row * m_columns + column;
  // The last row may be only partly filled; its free places are no cells.
  return cell < m_cells ? cell : -1;
}

QImage CBitmapGridPopup::CellImage(int cell) const {
  // An index out of range gives a null image, whose size is 0, so the painting code can use the
  // result without a test.
  if (cell < 0 || cell >= m_cells) return {};
  return m_strip.copy(cell * m_cellWidth, 0, m_cellWidth, m_cellHeight);
}

void CBitmapGridPopup::mouseMoveEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  // Leaving the cells keeps the last hot cell, and a release then picks that one, since
  // mouseReleaseEvent does not look at the position.
  if (cell >= 0 && cell != m_hot) {
    m_hot = cell;
    update();
  }
}

void CBitmapGridPopup::mousePressEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) {
    hide();  // a click outside the popup closes it
    return;
  }
  // Makes the hot cell look pressed in the next paint; paintEvent clears the flag again.
  m_clicked = true;
  update();
}

void CBitmapGridPopup::mouseReleaseEvent(QMouseEvent*) {
  // Copied first because the highlight is cleared before the owner is told. PickCell hides the
  // popup itself; without a hot cell it is hidden here.
  const int hot = m_hot;
  m_hot = -1;
  if (hot >= 0 && m_owner != nullptr) {
    m_owner->PickCell(hot);
  } else {
    hide();
  }
}

void CBitmapGridPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (m_owner != nullptr) m_owner->PopupClosed();
}

void CBitmapGridPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  DrawEdge(painter, rect(), EdgeKind::Raised, palette());
  for (int cell = 0; cell < m_cells; ++cell) {
    const QRect box = CellRect(cell);
    const QImage picture = CellImage(cell);
    // The offset of 1 makes up for QRect::center() rounding down: a 24 wide box at 4 has its
    // centre at 15, so a 16 wide picture starts at 8 and leaves 4 pixels on both sides.
    painter.drawImage(box.center() - QPoint(picture.width() / 2, picture.height() / 2) + QPoint(1, 1), picture);
    if (cell == m_hot) {
      Draw3dRect(painter, box, m_clicked ? EdgeKind::Sunken : EdgeKind::Raised, palette());
    }
  }
  m_clicked = false;
  if (m_tips.isEmpty()) return;
  // The text box takes what is left under the rows, with 4 pixels to each border.
  const QRect text(4, 4 + m_rows * (m_cellHeight + 9), width() - 8, height() - 8 - m_rows * (m_cellHeight + 9));
  Draw3dRect(painter, text, EdgeKind::Sunken, palette());
  // There may be fewer texts than cells; a cell without one shows an empty box.
  if (m_hot >= 0 && m_hot < m_tips.size()) {
    painter.setFont(m_tipFont);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(text.adjusted(0, 3, 0, 5), Qt::AlignCenter | Qt::TextSingleLine, m_tips.at(m_hot));
  }
}

// ---- picker button ----

namespace {

// The shape of a picture (its non-transparent pixels) in one colour.
QImage Silhouette(const QImage& picture, const QColor& colour) {
  // A format with alpha lets transparent pixels be told apart. Any alpha above 0 counts, so a
  // half-transparent pixel also takes the full colour.
  QImage shape = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < shape.height(); ++y) {
    for (int x = 0; x < shape.width(); ++x) {
      if (qAlpha(shape.pixel(x, y)) > 0) shape.setPixelColor(x, y, colour);
    }
  }
  return shape;
}

}  // namespace

CBitmapPickerButton::CBitmapPickerButton(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

bool CBitmapPickerButton::Create(const QRect& rect, int columns, int rows, const QImage& strip, int cells, int id,
                                 const QString& tooltips, UiMessageSink sink) {
  m_id = id;
  m_sink = std::move(sink);
  setGeometry(rect);
  setObjectName(QStringLiteral("Picker%1").arg(id));
  // Only a first position: the window may move later, so mousePressEvent places the popup anew.
  const QPoint below = mapToGlobal(QPoint(0, height()));
  return m_popup.Create(below.x(), below.y(), columns, rows, strip, cells, this, tooltips);
}

// The last row and column belong to neither part: at width 40 the picture part covers 0 to 24, the
// arrow part 25 to 38. A press on column 39 closes the popup.
QRect CBitmapPickerButton::PicturePart() const { return QRect(0, 0, width() - kArrowWidth, height() - 1); }
QRect CBitmapPickerButton::ArrowPart() const {
  return QRect(width() - kArrowWidth, 0, kArrowWidth - 1, height() - 1);
}

void CBitmapPickerButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  if (PicturePart().contains(point)) {
    m_pressed = true;
    m_dropped = false;
  } else if (ArrowPart().contains(point)) {
    m_dropped = !m_dropped;
  } else {
    m_pressed = m_dropped = false;
  }
  m_popup.move(mapToGlobal(QPoint(0, height())));
  // Opens the grid with the current picture highlighted, so a release there without a move picks
  // it again.
  m_popup.SetHotCell(m_currentIndex);
  // m_dropped already has its new value here, so the hide below does not make PopupClosed do
  // anything.
  if (m_dropped) {
    m_popup.show();
  } else {
    m_popup.hide();
  }
  update();
}

void CBitmapPickerButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Clicking the picture part reports the current index again, which repeats the last choice
  // without opening the grid.
  if (m_pressed) PickCell(m_currentIndex);
  m_pressed = false;
  update();
}

void CBitmapPickerButton::PickCell(int cell) {
  m_currentIndex = cell;
  m_pressed = false;
  // Cleared before hide(), whose hideEvent calls PopupClosed. The sink comes last, so its handler
  // finds the popup closed and the index stored.
  m_dropped = false;
  m_popup.hide();
  update();
  if (cell >= 0 && m_sink) m_sink({static_cast<unsigned>(m_id), 0, cell});
}

void CBitmapPickerButton::PopupClosed() {
  // Reached with m_dropped still set only when the popup closed without the button asking for it.
  if (!m_dropped) return;
  m_dropped = false;
  update();
}

void CBitmapPickerButton::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QWidget::enterEvent(event);
}

void CBitmapPickerButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QWidget::leaveEvent(event);
}

void CBitmapPickerButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  const QRect picture = PicturePart();
  if (m_pressed) {
    Draw3dRect(painter, picture, EdgeKind::Sunken, palette());
  } else if (m_hover) {
    Draw3dRect(painter, picture, EdgeKind::Raised, palette());
  }
  const QImage image = m_popup.CellImage(m_currentIndex);
  QPoint at = picture.center() - QPoint(image.width() / 2, image.height() / 2);
  if (m_pressed) at += QPoint(1, 1);
  if (isEnabled()) {
    painter.drawImage(at, image);
  } else {
    // The embossed grey look: the picture's shape in the highlight colour one pixel right and down, then in
    // the shadow colour in place.
    painter.drawImage(at + QPoint(1, 1), Silhouette(image, palette().color(QPalette::Light)));
    painter.drawImage(at, Silhouette(image, palette().color(QPalette::Dark)));
  }
  QRect arrow = ArrowPart();
  QPoint centre = arrow.center();
  if (m_dropped) {
    Draw3dRect(painter, arrow.adjusted(0, 0, 1, 1), EdgeKind::Sunken, palette());
    centre += QPoint(1, 1);
  } else if (m_hover) {
    Draw3dRect(painter, arrow, EdgeKind::Raised, palette());
  }
  const int cx = centre.x();
  const int cy = centre.y();
  painter.setPen(isEnabled() ? Qt::black : palette().color(QPalette::Dark));
  // Filled in the pen's colour, so that outline and inside match in both the enabled and the
  // disabled look.
  painter.setBrush(painter.pen().color());
  painter.drawPolygon(QPolygon({QPoint(cx - 1, cy - 4), QPoint(cx - 1, cy - 1), QPoint(cx - 3, cy - 1),
                                QPoint(cx, cy + 2), QPoint(cx + 3, cy - 1), QPoint(cx + 1, cy - 1),
                                QPoint(cx + 1, cy - 4)}));
  painter.drawLine(cx - 3, cy + 4, cx + 4, cy + 4);
}

// ---- chart-type pictures ----

QImage ChartTypeStrip() {
  constexpr int kSide = 16;
  QImage strip(kSide * 9, kSide, QImage::Format_ARGB32);
  // The background has to stay transparent, since the disabled look of the button takes a
  // picture's shape from its alpha.
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  const QColor blue(0, 0, 160), red(192, 0, 0), green(0, 128, 0), grey(96, 96, 96);
  auto bars = [&](int cell, bool depth) {
    const int x = cell * kSide;
    const int heights[3] = {7, 12, 9};
    for (int i = 0; i < 3; ++i) {
      // Bars stand on a common base line at y 14, are 3 wide and start 4 apart; the height is
      // therefore also taken off the top.
      const QRect bar(x + 2 + i * 4, 14 - heights[i], 3, heights[i]);
      // The grey copy goes first, one pixel right and up, so that only its rim shows behind the
      // bar as depth.
      if (depth) painter.fillRect(bar.translated(1, -1), grey);
      painter.fillRect(bar, i == 1 ? red : blue);
    }
  };
  bars(0, true);   // three-dimensional columns
  bars(1, false);  // columns
  for (int i = 0; i < 3; ++i) {  // cylinders
    const int h = 6 + 3 * i;
    painter.setBrush(green);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(2 * kSide + 2 + i * 4, 14 - h, 3, h), 1, 1);
  }
  for (int cell = 3; cell <= 4; ++cell) {  // pyramids and cones
    painter.setBrush(cell == 3 ? blue : red);
    for (int i = 0; i < 3; ++i) {
      const int x = cell * kSide + 2 + i * 4;
      const int h = 6 + 3 * i;
      // The pen is still Qt::NoPen from the cylinders, so these triangles are fill only.
      painter.drawPolygon(QPolygon({QPoint(x, 14), QPoint(x + 4, 14), QPoint(x + 2, 14 - h)}));
    }
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(blue, 1));
  painter.drawPolyline(QPolygon({QPoint(5 * kSide + 1, 12), QPoint(5 * kSide + 6, 5), QPoint(5 * kSide + 10, 9),
                                 QPoint(5 * kSide + 14, 2)}));  // lines
  painter.setBrush(red);
  for (const QPoint p : {QPoint(3, 11), QPoint(6, 6), QPoint(9, 9), QPoint(12, 3)}) {  // scatter
    painter.drawRect(QRect(6 * kSide + p.x(), p.y(), 2, 2));
  }
  painter.setPen(grey);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(7 * kSide + 2, 2, 11, 11));  // custom chart
  painter.drawLine(7 * kSide + 4, 10, 7 * kSide + 11, 5);
  painter.setPen(Qt::black);
  painter.setBrush(blue);
  // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. Blue runs from 90
  // to 340 and red from 340 over 110 degrees to 450, which is 90 again, closing the circle.
  painter.drawPie(QRect(8 * kSide + 1, 1, 13, 13), 90 * 16, 250 * 16);  // pie
  painter.setBrush(red);
  painter.drawPie(QRect(8 * kSide + 1, 1, 13, 13), 340 * 16, 110 * 16);
  return strip;
}

}  // namespace pellon
