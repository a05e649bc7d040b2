// Moving the caret of a text object and extending the selection with it, and the keys a text object handles.

#include <algorithm>

#include "editor/model/WorkForm.h"
#include "editor/text/KeyState.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

namespace {

// A paragraph mark or a page break fills the first two bytes of its run, and the caret is kept
// behind it. A null run, as in an empty row, gives false.
bool StartsWithMarkOrBreak(const CSentence* run) {
  return run != nullptr && (run->StartsWithParaMark() || run->IsPageBreak());
}

}  // namespace

TextPos CTextObj::RowStartPos(int row) const {
  const CTextRow* textRow = GetRow(row);
  if (textRow == nullptr) return TextPos(0, 0, 0);
  // The first place in row 3 is (3, 0, 2) when the row opens with a mark or break and (3, 0, 0)
  // when it does not.
  return TextPos(row, 0, StartsWithMarkOrBreak(textRow->GetFirstSentence()) ? 2 : 0);
}

TextPos CTextObj::RowEndPos(int row) const {
  const CTextRow* textRow = GetRow(row);
  // A missing row or one without runs still gives a position with no negative part, so callers can
  // use it without a test.
  if (textRow == nullptr || textRow->GetSentenceCount() == 0) return TextPos(std::max(row, 0), 0, 0);
  return TextPos(row, textRow->GetSentenceCount() - 1, textRow->GetLastSentence()->GetRunTextLength());
}

void CTextObj::TypingAttribFromCaret() {
  const CTextRow* row = GetRow(m_caret.row);
  const CSentence* run = row != nullptr ? row->GetSentence(m_caret.sen) : nullptr;
  // When there is no run at the caret the earlier typing attributes stay in force. The object
  // pointer is cleared in both cases, because the object belongs to the run it was copied from.
  if (run != nullptr) m_typingAttrib = run->Attrib();
  m_typingAttrib.FollowObj = nullptr;
}

// ---- position tests ----

bool CTextObj::IsCaretAtTextStart() const {
  if (m_rows.empty() || m_caretRow == nullptr) return true;
  const CSentence* first = m_rows.front()->GetFirstSentence();
  if (first == nullptr || m_caretRow->GetSentence(m_caret.sen) == nullptr) return true;
  if (!IsActive()) return false;
  // Both sides of a leading paragraph mark count as the start, since the caret normally rests
  // behind the mark and not at offset 0.
  return m_caret == TextPos(0, 0, 0) || (first->StartsWithParaMark() && m_caret == TextPos(0, 0, 2));
}

bool CTextObj::IsCaretInFirstRow() const { return IsActive() && m_caret.row == 0; }

bool CTextObj::IsCaretAtTextEnd() const {
  if (m_rows.empty()) return true;
  return IsActive() && !TextPos::IsAfter(GetEndPos(), m_caret);
}

bool CTextObj::IsCaretInLastRow() const { return IsActive() && m_caret.row == GetRowCount() - 1; }

// ---- moves ----

void CTextObj::MoveCaretHome(CEditView* view) {
  if (GetCaretRow() == nullptr) return;
  SetCaretPos(RowStartPos(m_caret.row));
  PlaceCaret(view);
}

void CTextObj::MoveCaretEnd(CEditView* view) {
  if (GetCaretRow() == nullptr) return;
  SetCaretPos(RowEndPos(m_caret.row));
  PlaceCaret(view);
}

void CTextObj::MoveCaretLeft(CEditView* view) {
  CTextRow* row = GetCaretRow();
  if (row == nullptr) return;
  CSentence* run = row->GetSentence(m_caret.sen);
  if (run == nullptr) return;
  // Offset 2 behind a mark or break is as far left as the caret goes in a row. Without this case
  // it would step into the mark before it moved to the end of the row above.
  const bool atRowStart = m_caret.sen == 0 && (m_caret.ch == 0 || (m_caret.ch == 2 && StartsWithMarkOrBreak(run)));
  if (!atRowStart) {
    // MoveCaretLeftInRow is given no run, so the row must first be told which run holds the caret.
    row->SetCurRun(run);
    row->MoveCaretLeftInRow(view);
  } else if (m_caret.row > 0) {
    SetCaretPos(RowEndPos(m_caret.row - 1));
  }
  PlaceCaret(view);
}

void CTextObj::MoveCaretRight(CEditView* view) {
  CTextRow* row = GetCaretRow();
  if (row == nullptr) return;
  CSentence* run = row->GetSentence(m_caret.sen);
  if (run == nullptr) return;
  const bool atRowEnd = m_caret.sen == row->GetSentenceCount() - 1 && m_caret.ch >= run->GetRunTextLength();
  if (!atRowEnd) {
    row->SetCurRun(run);
    row->MoveCaretRightInRow(view);
  } else if (m_caret.row < GetRowCount() - 1) {
    SetCaretPos(RowStartPos(m_caret.row + 1));
  }
  PlaceCaret(view);
}

void CTextObj::MoveCaretUp(CEditView* view) {
  if (GetCaretRow() == nullptr) return;
  CPoint p = GetCharPoint(view, m_caret.row, m_caret.sen, m_caret.ch);
  if (CTextRow* above = GetRow(m_caret.row - 1)) {
    p.y -= above->GetRect().Height() / 2;
    // The caret row is switched before the simulated click, because the click is handled by the
    // new row and finds the run and character there from p.x. SetCaretPos then takes over the
    // finished position.
    m_caret.row -= 1;
    m_caretRow = above;
    above->OnLButtonDown(view, 0, p.x, p.y);
    SetCaretPos(m_caret);
  }
  PlaceCaret(view);
}

void CTextObj::MoveCaretDown(CEditView* view) {
  if (GetCaretRow() == nullptr) return;
  CPoint p = GetCharPoint(view, m_caret.row, m_caret.sen, m_caret.ch);
  // In the last row GetRow has to answer null, and the caret then stays where it is.
  if (CTextRow* below = GetRow(m_caret.row + 1)) {
    p.y += below->GetRect().Height() / 2;
    m_caret.row += 1;
    m_caretRow = below;
    below->OnLButtonDown(view, 0, p.x, p.y);
    SetCaretPos(m_caret);
  }
  PlaceCaret(view);
}

void CTextObj::MoveCaretToTextStart(CEditView* view) {
  // The selection is dropped before the caret moves. ExtendSelToTextStart leaves this out, so its
  // anchor survives and the selection grows.
  ClearSelection(view, true);
  SetCaretPos(RowStartPos(0));
  PlaceCaret(view);
}

void CTextObj::MoveCaretToTextEnd(CEditView* view) {
  ClearSelection(view, true);
  SetCaretPos(GetEndPos());
  PlaceCaret(view);
}

void CTextObj::ExtendSelToTextStart(CEditView* view) {
  SetCaretPos(RowStartPos(0));
  PlaceCaret(view);
  DrawTextSel(view, false);
}

void CTextObj::ExtendSelToTextEnd(CEditView* view) {
  SetCaretPos(GetEndPos());
  PlaceCaret(view);
  DrawTextSel(view, false);
}

// The extending moves reuse the plain ones and then redraw the selection, which must come second
// because it depends on the new caret. They do not set m_selAnchor; OnKeyDown does that when Shift
// goes down.
void CTextObj::ExtendSelLeft(CEditView* view) {
  MoveCaretLeft(view);
  DrawTextSel(view, false);
}

void CTextObj::ExtendSelRight(CEditView* view) {
  MoveCaretRight(view);
  DrawTextSel(view, false);
}

void CTextObj::ExtendSelUp(CEditView* view) {
  MoveCaretUp(view);
  DrawTextSel(view, false);
}

void CTextObj::ExtendSelDown(CEditView* view) {
  MoveCaretDown(view);
  DrawTextSel(view, false);
}

void CTextObj::ExtendSelToLineStart(CEditView* view) {
  MoveCaretHome(view);
  DrawTextSel(view, false);
}

void CTextObj::ExtendSelToLineEnd(CEditView* view) {
  MoveCaretEnd(view);
  DrawTextSel(view, false);
}

void CTextObj::SelectAllText(CEditView* view) {
  if (m_rows.empty() || !IsActive()) return;
  // The highlight is drawn by inverting, so the old one is inverted back first. Otherwise
  // InvertAllText would turn that part to its normal look while it is selected.
  if (HasTextSel()) InvertTextRange(view, m_selAnchor, m_caret, nullptr);
  m_selAnchor = TextPos(0, 0, 0);
  SetCaretPos(GetEndPos());
  m_caret = GetEndPos();
  m_lastCaret = m_caret;
  InvertAllText(view, nullptr);
  PlaceCaret(view);
}

// ---- keys ----

void CTextObj::OnKeyDown(CEditView* view, int key, int, int) {
  if (!IsActive()) return;
  switch (key) {
    case vk::kBack: DeleteBack(view); break;
    // Four spaces, each a space byte followed by a zero byte. The length of 8 must be given,
    // because a string built from the literal alone would end at the first zero.
    case vk::kTab: InsertText(view, std::string(" \0 \0 \0 \0", 8), 1, 0); break;
    case vk::kReturn: InsertParagraphMark(view, true); break;
    case vk::kShift:
      // An existing anchor is kept, so pressing Shift again goes on extending the same selection.
      if (!HasTextSel()) m_selAnchor = m_caret;
      break;
    case vk::kEnd: ClearSelection(view, true); MoveCaretEnd(view); break;
    case vk::kHome: ClearSelection(view, true); MoveCaretHome(view); break;
    case vk::kLeft: ClearSelection(view, true); MoveCaretLeft(view); break;
    case vk::kUp: ClearSelection(view, true); MoveCaretUp(view); break;
    case vk::kRight: ClearSelection(view, true); MoveCaretRight(view); break;
    case vk::kDown: ClearSelection(view, true); MoveCaretDown(view); break;
    case vk::kDelete: DeleteForward(view); break;
    // Returning here skips the reload below, so a key that is not handled does not overwrite a
    // format the user has just chosen for typing.
    default: return;
  }
  TypingAttribFromCaret();
}

CRect CTextObj::GetClientRect(CEditView* view) {
  if (!IsActive() || view == nullptr) return CFilledObj::GetClientRect(view);
  const TextPos caret = m_caret.IsSet() ? m_caret : TextPos(0, 0, 0);
  int height = 0;
  const CPoint point = GetCaretPoint(view, caret, height);
  int left = 0;
  int top = 0;
  if (const CWorkForm* form = BodyWorkForm(view)) {
    left = form->m_leftMargin;
    top = form->m_topMargin;
  }
  view->MMToPixel(left);
  view->MMToPixel(top);
  // The rectangle reaches from the caret left and up by the page margins. With the caret at (300,
  // 200), a height of 16 and margins of 40 and 30 pixels it is (260, 170, 300, 216). Without a
  // form the margins are 0 and so is its width.
  return CRect(point.x - left, point.y - top, point.x, point.y + height);
}

}  // namespace pellon
