// The control's methods that reach the frame's windows: printing, the keyword list, the tool bar and files
// merged in at the caret.

#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/MainFrame.h"
#include "structured/engine/EditEngine.h"

namespace structured {

bool CDovrel30Ctrl::FileInsert(const std::string& file, short /*reserved*/) {
  CEditEngine* engine = EngineForEdit();
  if (engine == nullptr) return false;
  Editor()->EndMouseCapture();
  engine->InsertFile(file);
  return true;
}

bool CDovrel30Ctrl::Print(short printType) {
  CEditorWnd* editor = Editor();
  if (editor == nullptr || editor->Engine() == nullptr) return false;
  switch (printType) {
    case 0: editor->Print(); return true;
    case 1: editor->PrintRange(2, -1, -1, -1, -1); return true;
    case 2: editor->PrintLineRange(); return true;
    case 3: editor->PrintRange(0, -1, -1, -1, -1); return true;
    default: return true;  // any other kind prints nothing
  }
}

bool CDovrel30Ctrl::EditQueryKeyword() {
  CEditEngine* engine = Engine();
  if (engine == nullptr) return false;
  engine->QueryKeyword();
  return true;
}

void CDovrel30Ctrl::ViewToolbar() {
  if (CMainFrame* frame = Frame()) frame->OnCommand(CMainFrame::kCmdViewToolBar);
}

}  // namespace structured
