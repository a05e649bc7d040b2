// The control's methods that open the editor's dialogs: find, replace, page setup and the picture
// annotation editor on the image at the caret.

#include "structured/control/Dovrel30Ctrl.h"
#include "structured/control/EditorWnd.h"
#include "structured/control/FindReplaceDlgs.h"
#include "structured/control/PageSetupDlg.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ImageField.h"
#include "structured/model/SectionObj.h"

namespace structured {

void CDovrel30Ctrl::EditFind() {
  CEditorWnd* editor = Editor();
  if (editor != nullptr) editor->OpenFindDialog();
}

void CDovrel30Ctrl::EditReplace() {
  CEditorWnd* editor = Editor();
  if (editor == nullptr || editor->Engine() == nullptr) return;
  CReplaceTextDlg dialog(editor->Engine(), editor);
  dialog.exec();
}

bool CDovrel30Ctrl::PageSetup() {
  CEditorWnd* editor = Editor();
  if (editor == nullptr || editor->Engine() == nullptr) return true;
  RunPageSetup(*editor->Engine(), editor);
  return true;
}

bool CDovrel30Ctrl::EditImage() {
  CEditEngine* engine = Engine();
  if (engine == nullptr || engine->IsReadOnlyMode()) return true;
  // Only a picture that is itself the selection is edited.
  const CSectionObj* section = engine->GetActiveSection();
  if (section == nullptr || !section->IsSelectionInOneElement()) return true;
  if (auto* image = dynamic_cast<CImageField*>(engine->GetCurrentElement())) image->Activate(0, 0, 0);
  return true;
}

}  // namespace structured
