/*
 * Constructs the three editors together, so a control factory must already be installed.
 */
#include "main/workstation/EditorArea.h"

namespace velmora {

EditorArea::EditorArea(QWidget* record, QWidget* reference, QWidget* scratch, QObject* parent)
    : QObject(parent), record_(record), reference_(reference), scratch_(scratch) {}

}  // namespace velmora
