// The control's methods that type text into the body text of the current work form, through the view's text
// tool, as the keyboard would.

#include <QColorDialog>
#include <QRegularExpression>
#include <algorithm>
#include <string_view>

#include "editor/control/PellonOCX.h"
#include "editor/control/PellonOCXIds.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/control/ControlFrame.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/model/TextPos.h"
#include "editor/text/TextTool.h"
#include "editor/ui/ModalRun.h"
#include "editor/model/UndoManager.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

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
// is an Enter. Superscript and subscript digits and signs are typed as plain characters in that script; a
// character code page 936 cannot hold otherwise becomes '?' without a question (hosts call without a person at the
// window), and once the whole text is in, one message names those characters.
void CPellonOCX::TypeIntoBody(CTextTool* tool, const std::string& utf8, const SenAttrib* attrib) {
  CTableView* view = View();
  // The whole text is one undo step, whatever lines and scripts it is typed in.
  const CUndoStepScope step(view->UndoManager());
  const QString text = QString::fromStdString(utf8);
  QString unheld;
  qsizetype start = 0;
  while (start <= text.size()) {
    const qsizetype found = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")), start);
    const qsizetype end = found < 0 ? text.size() : found;
    for (const platform::Cp936Piece& piece : platform::SplitForCp936(text.mid(start, end - start), &unheld)) {
      std::string line = piece.cp936;
      ToCharCellText(line, false);
      if (attrib != nullptr) tool->TypingAttrib() = *attrib;
      const SenAttrib kept = tool->TypingAttrib();
      if (piece.script != 0) tool->TypingAttrib().SenType = piece.script;
      tool->OnChar(view, line, 1, 0);
      if (piece.script != 0) tool->TypingAttrib() = kept;
    }
    if (found < 0) break;
    tool->InsertParagraphBreak(view);
    start = end + 1;
    if (text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
  }
  Repaint();
  if (!unheld.isEmpty()) platform::ReportUnheldCharacters(unheld);
}

void CPellonOCX::InsertTextAtCurCaret(const std::string& text) {
  if (CTextTool* tool = WritableBodyTextTool(); tool != nullptr && !text.empty()) TypeIntoBody(tool, text);
}

// Types the text at the caret with the control's typing attributes; its paragraphs take the control's
// paragraph attributes. What the user types afterwards keeps the attributes the caret had.
void CPellonOCX::TypeWithCurAttributes(CTextTool* tool, const std::string& text) {
  CTableView* view = View();
  const SenAttrib kept = tool->TypingAttrib();
  const int from = tool->GetCaretOffset(view);
  TypeIntoBody(tool, text, &m_curSenAttrib);
  const int to = tool->GetCaretOffset(view);
  tool->TypingAttrib() = kept;
  if (!m_curRowAttrib.set) {
    Repaint();
    return;
  }
  tool->OffsetToSelStart(view, from);
  tool->OffsetToSelEnd(view, to);
  tool->SetCaretOffset(view, to);
  tool->SetSelParagraphValue(view, &RowAttrib::LineSpace, m_curRowAttrib.LineSpace);
  tool->SetSelParagraphValue(view, &RowAttrib::Alignment, m_curRowAttrib.Alignment);
  tool->SetSelParagraphValue(view, &RowAttrib::VerAlignment, m_curRowAttrib.VerAlignment);
  tool->SetSelParagraphValue(view, &RowAttrib::FirstLineIndent, m_curRowAttrib.FirstLineIndent);
  tool->CancelSelection(view, false);
  tool->SetCaretOffset(view, to);
  Repaint();
}

void CPellonOCX::InsertTextAtHead(const std::string& text) {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr) return;
  tool->CancelSelection(View(), true);
  tool->MoveCaretToHead(View());
  if (text.empty()) return;
  TypeWithCurAttributes(tool, text);
  tool->MoveCaretToHead(View());
}

void CPellonOCX::InsertTextAtTail(const std::string& text) {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr) return;
  tool->CancelSelection(View(), true);
  tool->MoveCaretToEnd(View());
  if (!text.empty()) TypeWithCurAttributes(tool, text);
}

void CPellonOCX::InputReturn() {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr) return;
  tool->OnKeyDown(View(), 0x0D, 1, 0);
  Repaint();
  FireEvent(ocx::kEventKeyDown, short{0x0D}, short{0});
}

// ---- reading and replacing ----

std::string CPellonOCX::GetDocText() {
  CTextTool* tool = BodyTextTool();
  if (tool == nullptr) return {};
  std::string text = tool->GetBodyText(View());
  std::erase(text, '\n');
  // Tables and pictures in the flow stand in the text as anchor characters: no text of the document.
  std::erase(text, CSentence::kObjectCell);
  return platform::Cp936ToUtf8(text);
}

std::string CPellonOCX::GetCurWorkFormText() {
  CTextTool* tool = BodyTextTool();
  if (tool == nullptr) return {};
  std::string text = tool->GetBodyText(View());
  std::erase(text, CSentence::kObjectCell);
  std::replace(text.begin(), text.end(), '\n', '\r');
  return platform::Cp936ToUtf8(text);
}

bool CPellonOCX::IsEmptyPageText() {
  CTextTool* tool = BodyTextTool();
  if (tool == nullptr) return false;
  const std::string text = tool->GetBodyText(View());
  return text.find_first_not_of(std::string_view(" \r\n\x16", 4)) == std::string::npos;
}

void CPellonOCX::ReplacePageText(const std::string& oldText, const std::string& newText, bool matchCase) {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr || oldText.empty()) return;
  tool->CancelSelection(View(), true);
  tool->ReplaceAll(View(), platform::Utf8ToCp936(oldText), platform::Utf8ToCp936(newText), matchCase, false);
  Repaint();
}

void CPellonOCX::ReplaceAllText(const std::string& oldText, const std::string& newText, bool matchCase) {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr || oldText.empty()) return;
  ReplacePageText(oldText, newText, matchCase);
  // Then every text object of the work form: text frames, the cells of the tables, the page header and footer.
  const std::string find = platform::Utf8ToCp936(oldText);
  const std::string replace = platform::Utf8ToCp936(newText);
  CWorkForm* form = WorkForm();
  auto replaceIn = [&](CBasicObj* object) {
    if (auto* text = dynamic_cast<CTextObj*>(object)) text->ReplaceText(View(), find, replace, matchCase);
  };
  replaceIn(form->GetPageHead());
  replaceIn(form->GetPageFoot());
  for (CTablePage* page : form->Pages()) {
    for (CBasicObj* object : page->Objects()) {
      if (auto* table = dynamic_cast<CTableFrame*>(object)) {
        for (CTableCell* cell : table->GetAllCells()) replaceIn(cell);
      } else {
        replaceIn(object);
      }
    }
  }
  Repaint();
}

bool CPellonOCX::InsertPageBreak() {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr || !tool->InsertPageBreak(View())) return false;
  if (COFrame* frame = Frame()) frame->RefreshLayout();
  return true;
}

// ---- attributes of the selection ----

// The selection methods work as the view's format commands: on the text selection while the text tool is
// current, else on every selected object; each change one undo step.
void CPellonOCX::SetSelAttribute(int code, int number, const std::string& text) {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr) return;
  view->SetSelCharAttrib(code, {number, text});
  Repaint();
}

void CPellonOCX::SetSelFontName(const std::string& name) {
  if (!name.empty()) SetSelAttribute(kCodeFontName, 0, platform::Utf8ToCp936(name));
  if (COFrame* frame = Frame()) frame->setFocus();
}

void CPellonOCX::SetSelFontNum(int size) {
  const bool valid = size == 0 || (size >= -14 && size <= -1) || (size >= 5 && size <= 747);
  if (!valid) {
    platform::ShowMessage(QStringLiteral("设置的字号不合法！"), ModuleMessageTitle());
    return;
  }
  SetSelAttribute(kCodeFontNum, size, {});
  if (COFrame* frame = Frame()) frame->setFocus();
}

void CPellonOCX::SetSelBold(bool bold) { SetSelAttribute(kCodeWeight, bold ? 700 : 400, {}); }
void CPellonOCX::SetSelItalic(bool italic) { SetSelAttribute(kCodeItalic, italic ? 1 : 0, {}); }
void CPellonOCX::SetSelUnderLine(bool underline) { SetSelAttribute(kCodeUnderLine, underline ? 1 : 0, {}); }
// The value 1 lets the person choose the colour, starting from the selection's; cancelling changes nothing.
void CPellonOCX::SetSelTextColor(int color) {
  if (color == 1) {
    const int current = GetSelAttribute(kCodeFontColor, 0);
    QColorDialog dialog(QColor(current & 0xFF, (current >> 8) & 0xFF, (current >> 16) & 0xFF), Frame());
    if (RunModal(dialog, [] { return true; }) != platform::IDOK) return;
    const QColor chosen = dialog.currentColor();
    color = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
  }
  SetSelAttribute(kCodeFontColor, color, {});
  if (COFrame* frame = Frame()) frame->setFocus();
}
void CPellonOCX::SetSelSentenceType(short type) { SetSelAttribute(kCodeSenType, type, {}); }

void CPellonOCX::SetSelParagraphLocateType(short type) {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr || type < 0 || type > 5) return;
  view->SetParagraphAlignment(type);
  Repaint();
}

int CPellonOCX::GetSelAttribute(int code, int fallback) {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr) return fallback;
  return view->GetSelCharAttrib(code, {fallback, {}}).number;
}

std::string CPellonOCX::GetSelFontName() {
  CTableView* view = View();
  const std::string fallback = platform::Utf8ToCp936("宋体");
  if (view == nullptr || WorkForm() == nullptr) return platform::Cp936ToUtf8(fallback);
  std::string name = view->GetSelCharAttrib(kCodeFontName, {0, fallback}).text;
  return platform::Cp936ToUtf8(name.empty() ? fallback : name);
}

short CPellonOCX::GetSelParagraphLocateType() {
  CTableView* view = View();
  if (view == nullptr || WorkForm() == nullptr) return 0;
  return static_cast<short>(std::max(view->GetParagraphAlignment(), 0));
}

// ---- editing commands and revisions ----

void CPellonOCX::OnEditSelectAll() {
  if (CTextTool* tool = BodyTextTool()) {
    tool->SelectAll(View());
    Repaint();
  }
}

void CPellonOCX::OnEditCopy() {
  if (CTextTool* tool = BodyTextTool()) tool->Copy(View());
}

void CPellonOCX::OnEditCut() {
  if (CTextTool* tool = WritableBodyTextTool()) {
    tool->Cut(View());
    Repaint();
  }
}

void CPellonOCX::OnEditPaste() {
  if (CTextTool* tool = WritableBodyTextTool()) {
    tool->PasteText(View(), 0);
    Repaint();
  }
}

// The Delete key on the selection.
void CPellonOCX::OnEditClear() {
  if (CTextTool* tool = WritableBodyTextTool(); tool != nullptr && tool->HasSelection(View())) {
    tool->OnKeyDown(View(), 0x2E, 1, 0);
    Repaint();
  }
}

void CPellonOCX::ResolveEmend(bool accept, bool all) {
  CTextTool* tool = WritableBodyTextTool();
  if (tool == nullptr) return;
  if (all) {
    accept ? tool->AcceptAllEmend(View()) : tool->RefuseAllEmend(View());
  } else {
    accept ? tool->AcceptEmend(View()) : tool->RefuseEmend(View());
  }
  Repaint();
}

}  // namespace pellon
