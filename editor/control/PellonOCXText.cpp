// The control's methods that type text into the body text of the current work form, through the view's text
// tool, as the keyboard would.

#include <string_view>

#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextTool.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"

namespace pellon {

CTextTool* CPellonOCX::BodyTextTool() const {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr) return nullptr;
  CTextTool* tool = TextToolOf(view);
  if (tool != nullptr && view->GetCurTool() != tool) view->SetCurTool(tool);
  return tool;
}

// Text methods type only into a document that is not read-only.
CTextTool* CPellonOCX::WritableBodyTextTool() const {
  CPellonData* doc = Document();
  if (doc == nullptr || doc->GetProtectionType() == 1) return nullptr;
  return BodyTextTool();
}

// Each line of the text is typed as its characters (two bytes a character); a line break (CR LF, CR or LF)
// is an Enter.
void CPellonOCX::TypeIntoBody(CTextTool* tool, const std::string& utf8) {
  CTableView* view = View();
  const std::string text = platform::Utf8ToCp936(utf8);
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) {
      ToCharCellText(line, false);
      tool->OnChar(view, line, 1, 0);
    }
    if (end == std::string::npos) break;
    tool->InsertParagraphBreak(view);
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  Repaint();
}

void CPellonOCX::InsertTextAtCurCaret(const std::string& text) {
  if (CTextTool* tool = WritableBodyTextTool(); tool != nullptr && !text.empty()) TypeIntoBody(tool, text);
}

void CPellonOCX::InsertTextAtHead(const std::string& text) {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr) return;
  tool->CancelSelection(View(), true);
  tool->MoveCaretToHead(View());
  if (!text.empty()) TypeIntoBody(tool, text);
}

void CPellonOCX::InsertTextAtTail(const std::string& text) {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr) return;
  tool->CancelSelection(View(), true);
  tool->MoveCaretToEnd(View());
  if (!text.empty()) TypeIntoBody(tool, text);
}

void CPellonOCX::InputReturn() {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr) return;
  tool->OnKeyDown(View(), 0x0D, 1, 0);
  Repaint();
  FireEvent(ocx::kEventKeyDown, short{0x0D}, short{0});
}

}  // namespace pellon
