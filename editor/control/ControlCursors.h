#pragma once
// The mouse cursors of the editing window, by the cursor ids the tools and objects ask for (the arrow, the
// cross, the move and copy cursors, the table's cell cross, row and column sizing arrows, pencil and eraser).

#include <QCursor>

namespace pellon {

QCursor CursorOfTool(int id);

}  // namespace pellon
