/*
 * Turns cursor ids into Qt cursors and puts the wait cursor over the application. An id maps to a
 * stock Qt shape or to a cursor painted here on a 32 by 32 pixmap, and an unknown id gives the
 * arrow. The wait cursor comes either from a scoped object or from begin and end calls. Both use
 * Qt's single stack of override cursors, so each push needs its own pop; the depth counts the
 * begin and end calls only.
 */
#include "editor/control/ControlCursors.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "editor/model/DrawTool.h"

namespace pellon {

namespace {

constexpr int kCursorTableCell = 183;
constexpr int kCursorRowLine = 198;
constexpr int kCursorColumnLine = 199;
constexpr int kCursorPencil = 200;
constexpr int kCursorEraser = 394;

// A pencil pointing to the lower left, its hot spot at the tip.
QCursor PencilCursor() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  const QPolygonF body({QPointF(4, 27), QPointF(8, 19), QPointF(24, 3), QPointF(28, 7), QPointF(12, 23)});
  painter.setBrush(Qt::white);
  painter.drawPolygon(body);
  painter.setBrush(Qt::black);
  // The first point, (2, 29), is also the hot spot below; move both together.
  painter.drawPolygon(QPolygonF({QPointF(2, 29), QPointF(6, 21), QPointF(10, 25)}));
  return QCursor(pixmap, 2, 29);
}

// An eraser block, its hot spot at the middle of its lower edge.
QCursor EraserCursor() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(6, 14, 20, 12);
  painter.setBrush(Qt::gray);
  painter.drawRect(6, 6, 20, 8);
  // The block spans x 6 to 26 and ends at y 26, so its lower middle is (16, 26).
  return QCursor(pixmap, 16, 26);
}

// An arrow pointing right at a body-text row, its hot spot at the tip.
QCursor RowMarginCursor() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(Qt::black);
  painter.drawPolygon(QPolygonF({QPointF(27, 16), QPointF(17, 7), QPointF(17, 13), QPointF(5, 13), QPointF(5, 19),
                                 QPointF(17, 19), QPointF(17, 25)}));
  return QCursor(pixmap, 27, 16);
}

}  // namespace

QCursor CursorOfTool(int id) {
  switch (id) {
    case kToolCursorCross:
    case kToolCursorPen:
    case kCursorTableCell: return QCursor(Qt::CrossCursor);
    case kToolCursorInside:
    case kToolCursorMove: return QCursor(Qt::SizeAllCursor);
    case kToolCursorCopy: return QCursor(Qt::DragCopyCursor);
    // Qt's SplitV arrows point up and down, the way a row line moves; SplitH is the sideways one
    // for columns.
    case kCursorRowLine: return QCursor(Qt::SplitVCursor);
    case kCursorColumnLine: return QCursor(Qt::SplitHCursor);
    case kCursorPencil: return PencilCursor();
    case kCursorEraser: return EraserCursor();
    case kToolCursorRowMargin: return RowMarginCursor();
    case kToolCursorIBeam: return QCursor(Qt::IBeamCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

ScopedWaitCursor::ScopedWaitCursor() {
  // Without a QApplication the cast gives null and m_shown stays false, so the destructor pops
  // nothing.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_shown = true;
}

ScopedWaitCursor::~ScopedWaitCursor() {
  if (m_shown) QApplication::restoreOverrideCursor();
}

namespace {
int g_waitDepth = 0;
}  // namespace

void BeginModuleWaitCursor() {
  ++g_waitDepth;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
}

void EndModuleWaitCursor() {
  // Keeps an unmatched end from popping an override cursor that something else pushed, such as a
  // ScopedWaitCursor. After two begins, one end leaves depth 1 and the wait cursor still showing.
  if (g_waitDepth == 0) return;
  --g_waitDepth;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) QApplication::restoreOverrideCursor();
}

int ModuleWaitCursorDepth() { return g_waitDepth; }

}  // namespace pellon
