#pragma once
// Mouse moves delivered straight to a widget (through the application, so event filters see them), with the
// buttons held given explicitly: a test does not depend on where an earlier test left the cursor or which
// buttons it left pressed.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace pellon::test {

inline void MoveMouse(QWidget* widget, QPoint at, Qt::MouseButtons held = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

}  // namespace pellon::test
