/*
 * Draws a push button showing an arrow end and runs the small popup grid in which the user picks
 * another. A click makes a fresh popup under the button; hovering or the arrow keys move its hot
 * cell, and each newly hot cell is passed on as a changing message. The popup ends once, accepted
 * or cancelled, and hands the resulting style to OnPopupMessage, where the button stores it and
 * forwards it to the sink. The popup has no Qt parent and deletes itself on closing, so each side
 * holds a plain pointer that has to be cleared when the other goes.
 */
#include "editor/ui/ArrowPicker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>

#include "editor/ui/UiPainting.h"

namespace pellon {

// ---- popup ----

int CArrowPopup::Margin() { return 3 * 2; }  // three edge widths

CArrowPopup::CArrowPopup(CArrowPicker* owner, QPoint at, int initialStyle)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner), m_initial(initialStyle),
      m_current(initialStyle) {
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  // The grid plus a margin on both sides: 3 * 25 + 12 = 87 wide and 2 * 25 + 12 = 62 high.
  const int width = kColumns * kCellSize + 2 * Margin();
  const int height = kRows * kCellSize + 2 * Margin();
  QRect screen(0, 0, 1 << 15, 1 << 15);
  if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
  // QRect::right() is the last column inside, hence the + 1. On a 1920 wide screen x is at most
  // 1920 - 87 = 1833; the outer max wins if the screen is narrower than the popup.
  int x = std::max(0, std::min(at.x(), screen.right() + 1 - width));
  int y = at.y();
  // No room below: the popup flips above the owner. With a 20 high owner and at.y() 1070 on a 1080
  // high screen, 1132 is too low, so y becomes 1070 - 82 = 988 and the popup ends where the owner
  // begins.
  if (y + height > screen.bottom() + 1) y -= height + (owner != nullptr ? owner->height() : 0);
  setGeometry(x, y, width, height);
  // A style outside the grid leaves m_chosen at -1, so no cell is marked, while m_initial still
  // keeps it for a cancel.
  if (initialStyle >= 0 && initialStyle < kCells) m_chosen = initialStyle;
}

QRect CArrowPopup::CellRect(int cell) const {
  return QRect(Margin() + (cell % kColumns) * kCellSize, Margin() + (cell / kColumns) * kCellSize, kCellSize,
               kCellSize);
}

int CArrowPopup::CellAt(QPoint point) const {
  // Tested before dividing, because integer division rounds towards zero and would put a point
  // just left of or above the grid into column or row 0.
  if (point.x() < Margin() || point.y() < Margin()) return -1;
  const int row = (point.y() - Margin()) / kCellSize;
  const int column = (point.x() - Margin()) / kCellSize;
  if (row >= kRows || column >= kColumns) return -1;
  return row * kColumns + column;
}

void CArrowPopup::SetHot(int cell) {
  // Moves within one cell stop here, so the owner hears of a cell once per entry and not once per
  // mouse event.
  if (cell == m_hot) return;
  m_hot = cell;
  if (cell >= 0) {
    m_current = cell;
    if (m_owner != nullptr) m_owner->OnPopupMessage(kMsgArrowChanging, m_current);
  }
  update();
}

void CArrowPopup::mouseMoveEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  if (cell < 0) {
    m_hot = -1;  // the highlight goes, the current style stays
    update();
    return;
  }
  SetHot(cell);
}

void CArrowPopup::mouseReleaseEvent(QMouseEvent* event) {
  // A release on the margin also accepts; the style is then the last hot cell, or the opening
  // style if no cell was hot.
  End(rect().contains(event->position().toPoint()));
}

void CArrowPopup::keyPressEvent(QKeyEvent* event) {
  // Without a hot cell the position is row 0, column -1, just before the first cell: Right then
  // gives 0 and Left gives -1, which wraps to 5.
  int row = m_hot >= 0 ? m_hot / kColumns : 0;
  int column = m_hot >= 0 ? m_hot % kColumns : -1;
  int cell = m_hot;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      End(true);
      return;
    case Qt::Key_Escape:
      m_current = m_initial;
      End(false);
      return;
    case Qt::Key_Left:
      // In column 0 this steps back in reading order: from cell 3 it gives 1 * 3 - 1 = 2.
      cell = column > 0 ? row * kColumns + column - 1 : row * kColumns - 1;  // the row above's last column
      if (cell < 0) cell = kCells - 1;
      break;
    case Qt::Key_Up:
      cell = row > 0 ? (row - 1) * kColumns + std::max(column, 0) : kCells - 1;
      break;
    case Qt::Key_Right:
      // Past the last column it goes to the start of the next row: 2 gives 3, and 5 gives 6, which
      // wraps to 0.
      cell = column < kColumns - 1 ? row * kColumns + column + 1 : (row + 1) * kColumns;
      if (cell >= kCells) cell = 0;
      break;
    case Qt::Key_Down:
      cell = row < kRows - 1 ? (row + 1) * kColumns + column : 0;  // without a hot cell: the first row's end
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  SetHot(cell);
}

void CArrowPopup::closeEvent(QCloseEvent* event) {
  if (!m_ended) {  // closed from outside (a click elsewhere, the application deactivated): cancelled
    m_current = m_initial;
    m_ended = true;
    if (m_owner != nullptr) m_owner->OnPopupMessage(kMsgArrowCancel, m_current);
  }
  QWidget::closeEvent(event);
}

void CArrowPopup::End(bool accepted) {
  if (m_ended) return;
  // Set before the message and before close(), so that closeEvent, which close() triggers, does
  // not report a cancel on top of this result.
  m_ended = true;
  if (!accepted) m_current = m_initial;
  if (m_owner != nullptr) m_owner->OnPopupMessage(accepted ? kMsgArrowAccept : kMsgArrowCancel, m_current);
  close();
}

void CArrowPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  for (int cell = 0; cell < kCells; ++cell) {
    const QRect box = CellRect(cell);
    painter.fillRect(box, cell == m_chosen && cell != m_hot ? colours.color(QPalette::Light)
                                                            : colours.color(QPalette::Button));
    if (cell == m_hot) Draw3dRect(painter, box, EdgeKind::Raised, colours);
    // Drawn one pixel further in, so that a cell both hot and chosen shows both frames.
    if (cell == m_chosen) Draw3dRect(painter, box.adjusted(1, 1, -1, -1), EdgeKind::Sunken, colours);
    painter.drawImage(box.topLeft() + QPoint(4, 4), CArrowPicker::StyleImage(cell));
  }
  DrawEdge(painter, rect(), EdgeKind::Raised, colours);
}

// ---- picker ----

CArrowPicker::CArrowPicker(QWidget* parent, int controlId) : QPushButton(parent), m_id(controlId) {
  setObjectName(QStringLiteral("Arrow%1").arg(controlId));
  setMinimumWidth(2 * (2 + 16));  // at least 2 x (edge + arrow width) wide
  setFixedHeight(16 + 2 * 2);     // exactly the arrow height + 2 edges high
  QObject::connect(this, &QPushButton::clicked, this, [this] { OpenPopup(); });
}

CArrowPicker::~CArrowPicker() {
  if (m_popup != nullptr) {
    // Detached first: close() runs closeEvent, which would otherwise call back into a picker that
    // is being destroyed.
    m_popup->DetachOwner();
    m_popup->close();
  }
}

void CArrowPicker::Send(unsigned message, int style) {
  if (m_sink) m_sink({message, style, m_id});
}

void CArrowPicker::OpenPopup() {
  m_active = true;
  m_popup = new CArrowPopup(this, mapToGlobal(QPoint(0, height())), m_style);
  // The popup frees itself, so this signal is what resets the pointer. With the picker as context
  // the connection ends with the picker.
  QObject::connect(m_popup, &QObject::destroyed, this, [this] { m_popup = nullptr; });
  m_popup->show();
  Send(kMsgArrowDropDown, m_style);
  update();
}

void CArrowPicker::OnPopupMessage(unsigned message, int style) {
  switch (message) {
    case kMsgArrowAccept:
    case kMsgArrowCancel:
      m_active = false;
      // Stored before sending, so a sink that asks for GetArrowStyle() already gets the final
      // style. A changing message leaves m_style alone.
      m_style = style;
      Send(kMsgArrowCloseUp, style);
      Send(message, style);
      update();
      break;
    case kMsgArrowChanging:
      Send(kMsgArrowChanging, style);
      break;
    default:
      break;
  }
}

QImage CArrowPicker::StyleImage(int style) {
  QImage image(16, 13, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::black);
  // The shaft lies on the middle one of the 13 rows; the heads are drawn over its left end.
  painter.drawLine(2, 6, 15, 6);
  switch (style) {
    case 1:  // an open arrow head
      painter.drawLine(1, 6, 6, 2);
      painter.drawLine(1, 6, 6, 10);
      break;
    case 2:  // a filled arrow head
      painter.drawPolygon(QPolygon({QPoint(0, 6), QPoint(7, 2), QPoint(7, 10)}));
      break;
    case 3:  // a round end
      painter.drawEllipse(QRect(0, 3, 6, 6));
      break;
    case 4:  // a square end
      painter.drawRect(QRect(0, 3, 5, 5));
      break;
    case 5:  // a diamond
      painter.drawPolygon(QPolygon({QPoint(0, 6), QPoint(4, 2), QPoint(8, 6), QPoint(4, 10)}));
      break;
    default:  // 0: a plain end
      break;
  }
  return image;
}

void CArrowPicker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const QRect client = rect();
  DrawEdge(painter, client, EdgeKind::Sunken, colours);
  const int d = 16;
  // The 16 pixel arrow box ends at right() - 2, which leaves two columns for the sunken edge.
  const QRect arrow(client.right() - d - 1, client.top() + 2, d, client.height() - 4);
  const QRect area(client.left() + 2, client.top() + 2, arrow.left() - client.left() - 2, client.height() - 4);
  painter.fillRect(area, colours.color(QPalette::Button));
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = arrow;
  // m_active keeps the arrow pressed in while the popup is open, when the mouse button is already
  // up.
  option.state |= (isDown() || m_active) ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
  painter.drawImage(area.topLeft() + QPoint(15, 0), StyleImage(m_style));
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = area.adjusted(1, 1, -16, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}

void DDX_ArrowPicker(bool save, CArrowPicker& picker, int& style) {
  if (save) {
    style = picker.GetArrowStyle();
  } else {
    picker.SetArrowStyle(style);
  }
}

}  // namespace pellon
