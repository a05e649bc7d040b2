#pragma once
// The mouse cursors of the editing window, by the cursor ids the tools and objects ask for (the arrow, the
// cross, the move and copy cursors, the table's cell cross, row and column sizing arrows, pencil and eraser).

#include <QCursor>

namespace pellon {

QCursor CursorOfTool(int id);

// The wait cursor over the whole application while the object lives (nothing without a GUI application).
class ScopedWaitCursor {
 public:
  ScopedWaitCursor();
  ~ScopedWaitCursor();
  ScopedWaitCursor(const ScopedWaitCursor&) = delete;
  ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;

 private:
  bool m_shown = false;
};

// The module's wait cursor turned on and off by the host; an end without a beginning does nothing. The depth is
// the number of beginnings not yet ended.
void BeginModuleWaitCursor();
void EndModuleWaitCursor();
int ModuleWaitCursorDepth();

}  // namespace pellon
