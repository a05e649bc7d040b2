// The text tool's keys, typing, deleting with and without revision tracking, and the revision marks of removed
// and copied text.

#include <algorithm>
#include <optional>

#include "editor/model/CellText.h"
#include "editor/model/DateText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoText.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

namespace {

// A run without revision info gives null, so callers test the result before reading its mark, user
// or kind.
const CEmend* Newest(const CSentence* run) {
  const CEmendInfo* info = run->Attrib().EmendInfo.get();
  return info != nullptr ? info->GetLastEmend() : nullptr;
}

// Only the newest mark decides: a run with an older deletion under a later insertion does not
// count as deleted.
bool IsDeleted(const CSentence* run) {
  const CEmend* newest = Newest(run);
  return newest != nullptr && newest->m_mark == CEmend::kDeleted;
}

// The name is both written into new marks and compared with the emender of old ones in
// MarkRowDeleted, so both sides must come from here. Without a view or document it falls back to
// "Admin".
std::string UserOf(CEditView* view) {
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  return document != nullptr ? document->GetUserName() : std::string("Admin");
}

}  // namespace

// The caller owns the clones. A row whose Clone gives null is skipped, so the copy can be shorter
// than the source.
TextRowArray CTextTool::CloneRows(const TextRowArray& rows) {
  TextRowArray copy;
  for (const CTextRow* row : rows) {
    if (auto* clone = static_cast<CTextRow*>(row->Clone())) copy.push_back(clone);
  }
  return copy;
}

namespace {

// Walks the rows from the last to the first and drops every row the step leaves empty.
template <class Step>
void ForEachRowDropEmpty(TextRowArray& rows, Step step) {
  // Going backward keeps the lower indices valid: when row 1 of three is erased, row 2 moves to
  // place 1, but it has been visited already and the next index is 0.
  for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
    if (step(rows[static_cast<size_t>(i)])) {
      delete rows[static_cast<size_t>(i)];
      rows.erase(rows.begin() + i);
    }
  }
}

}  // namespace

// ---- undo and revisions ----

bool CTextTool::TracksRevisions(CEditView* view) {
  // Without a view or document the answer is false, and an edit then takes the plain path that
  // removes text instead of marking it.
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  return document != nullptr && document->GetDocInfo()->m_emendState != 0;
}

// Start and end bound the text the edit has put in, and rows holds what it took out. Typing 2
// units over a 4-unit selection at offset 10 is recorded as 10 to 12 with the 4 removed units in
// rows. The rows are given up here whichever path is taken, so a caller must not use them
// afterwards.
void CTextTool::RecordTextEdit(CEditView* view, int start, int end, int caret, TextRowArray& rows) {
  if (view == nullptr) {
    DeleteRowArray(rows);
    return;
  }
  // An edit that neither inserted nor removed any text (the rows it took held none) is no step.
  int removed = 0;
  // The text is summed instead of testing for an empty array, because rows can be present and
  // still hold no text.
  for (const CTextRow* row : rows) removed += row->GetTextLength();
  if (start == end && removed == 0) {
    DeleteRowArray(rows);
    return;
  }
  // The pointers move to a second array and rows is cleared, so that the caller's array no longer
  // names rows the undo record may keep.
  CObArray owned(rows.begin(), rows.end());
  rows.clear();
  AddTextEditUndo(view->UndoManager(), 2, start, end, caret, owned);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) delete *it;  // a discarded record leaves them here
}

// Decides for each run whether it vanishes or stays with a deletion mark. The result is true when
// no run is left, which tells ForEachRowDropEmpty to free the row.
bool CTextTool::MarkRowDeleted(CEditView* view, CTextRow* row) {
  const std::string user = UserOf(view);
  const double now = RevisionTimeNow(view);
  // Runs are visited from the last to the first because RemoveSentenceAt shifts those behind the
  // removed one.
  for (int s = row->GetSentenceCount() - 1; s >= 0; --s) {
    CSentence* run = row->GetSentence(s);
    // The test for emptiness works on a copy, so the run keeps its own text. Line ends are taken
    // out of the copy, and a run of nothing but those counts as empty.
    std::string plain(run->Text());
    FromCharCellText(plain, false);
    std::erase(plain, '\r');
    std::erase(plain, '\n');
    const CEmend* newest = Newest(run);
    // A row's only run goes for good when it has no visible text and the row carries the removed
    // flag; a mark on it would have no text to show.
    if (row->GetSentenceCount() == 1 && plain.empty() && row->m_removedFlag != 0) {
      row->RemoveSentenceAt(s, true);
    } else if (newest != nullptr && newest->m_mark == CEmend::kInserted && newest->m_emender == user) {
      // Text that this same user inserted under tracking disappears without a trace. An insertion
      // by someone else fails the name test and gets a deletion mark on top of the insertion.
      row->RemoveSentenceAt(s, true);
    } else if (newest == nullptr || newest->m_mark != CEmend::kDeleted) {
      // A run whose newest mark is already a deletion reaches no branch, so it keeps the user and
      // time of the first removal.
      run->AddEmend(user, CEmend::kDeleted, now);
    }
  }
  return row->GetSentenceCount() == 0;
}

// Prepares copied rows for insertion as new text: runs deleted in the source are left out, the
// others become insertions of the current user. True means that the row has no runs left.
bool CTextTool::MarkRowInserted(CEditView* view, CTextRow* row) {
  const std::string user = UserOf(view);
  const double now = RevisionTimeNow(view);
  for (int s = row->GetSentenceCount() - 1; s >= 0; --s) {
    CSentence* run = row->GetSentence(s);
    if (IsDeleted(run)) {
      row->RemoveSentenceAt(s, true);
      continue;
    }
    // The old marks must go before the new one is added. Otherwise the copy would carry the
    // revision history of the place it came from.
    run->MutableAttrib().EmendInfo.reset();
    run->AddEmend(user, CEmend::kInserted, now);
  }
  return row->GetSentenceCount() == 0;
}

// Takes out the deleted runs and leaves the marks of the others as they are, unlike
// StripRevisions, which clears those too.
bool CTextTool::DropDeletedRuns(CEditView*, CTextRow* row) {
  for (int s = row->GetSentenceCount() - 1; s >= 0; --s) {
    if (IsDeleted(row->GetSentence(s))) row->RemoveSentenceAt(s, true);
  }
  return row->GetSentenceCount() == 0;
}

// Leaves the text as it reads with its revisions accepted: deleted runs go, and what stays carries
// no marks, whoever inserted it.
bool CTextTool::StripRevisions(CEditView*, CTextRow* row) {
  for (int s = row->GetSentenceCount() - 1; s >= 0; --s) {
    CSentence* run = row->GetSentence(s);
    if (IsDeleted(run)) {
      row->RemoveSentenceAt(s, true);
    } else {
      run->MutableAttrib().EmendInfo.reset();
    }
  }
  return row->GetSentenceCount() == 0;
}

// The array can shrink, even to nothing, when the rows held just the user's own insertions. A
// caller that needs the full text later, for undo, must clone the rows first.
void CTextTool::MarkRowsDeleted(CEditView* view, TextRowArray& rows) {
  ForEachRowDropEmpty(rows, [&](CTextRow* row) { return MarkRowDeleted(view, row); });
}

void CTextTool::MarkRowsInserted(CEditView* view, TextRowArray& rows) {
  ForEachRowDropEmpty(rows, [&](CTextRow* row) { return MarkRowInserted(view, row); });
}

void CTextTool::DropDeletedRows(CEditView* view, TextRowArray& rows) {
  ForEachRowDropEmpty(rows, [&](CTextRow* row) { return DropDeletedRuns(view, row); });
}

void CTextTool::StripRowsRevisions(CEditView* view, TextRowArray& rows) {
  ForEachRowDropEmpty(rows, [&](CTextRow* row) { return StripRevisions(view, row); });
}

// Turns a finished removal into a tracked one by marking the removed rows and inserting them again
// at the caret. Copy receives the rows as they were, for the undo record, and the result is the
// length that came back. Two characters of older text give 4, while two characters the user had
// inserted under tracking give 0, with copy still holding them.
int CTextTool::PutBackMarked(CEditView* view, TextRowArray& removed, TextRowArray& copy) {
  // The clone has to come before the marking, which can remove runs and whole rows.
  copy = CloneRows(removed);
  MarkRowsDeleted(view, removed);
  CTextObj* body = GetCaretTextObj(view);
  if (body == nullptr) {
    DeleteRowArray(removed);
    return 0;
  }
  const int length = body->InsertSentences(view, m_caret.pos, removed);
  body->Relayout(view, 0, false);
  return length;
}

// ---- removing and copying ----

void CTextTool::DeleteTextRange(CEditView* view, BodyPos a, BodyPos b, TextRowArray* rows) {
  // The two ends may come in either order; equal ends remove nothing and leave the selection
  // alone.
  if (a == b) return;
  if (Before(b, a)) std::swap(a, b);
  // Both ends are checked before anything is removed, so a stale position cannot leave half a
  // deletion. The uses of first and last below, which have no null test, rest on this check.
  if (!IsValidBodyPos(view, a) || !IsValidBodyPos(view, b)) {
    CancelSelection(view, false);
    return;
  }
  CTextObj* first = FindBodyObj(view, a.obj);
  if (view != nullptr && first->GetOwnerPage() != nullptr) view->SetCurPage(first->GetOwnerPage(), 1);
  if (a.obj == b.obj) {
    first->DeleteRange(view, a.pos, b.pos, rows);
    return;
  }
  // A range over several objects is cut in text order: the tail of the first, all rows of those
  // between, then the head of the last. From object 1 to object 3 that is the end of 1, the whole
  // of 2 and the start of 3, and rows collects them in that order.
  first->DeleteRange(view, a.pos, first->GetEndPos(), rows);
  for (int i = a.obj + 1; i < b.obj; ++i) {
    CTextObj* middle = FindBodyObj(view, i);
    if (middle == nullptr) continue;
    // Taking row 0 each time keeps the text order and needs no index that shifts.
    while (middle->GetRowCount() > 0) {
      CTextRow* row = middle->GetRow(0);
      // The flag is true only when no caller collects the rows. With a collector the row must
      // outlive its removal, as its pointer is pushed right after.
      middle->RemoveRow(0, rows == nullptr);
      if (rows != nullptr) rows->push_back(row);
    }
    if (view != nullptr) view->InvalidateObj(middle, false);
  }
  CTextObj* last = FindBodyObj(view, b.obj);
  last->DeleteRange(view, TextPos(0, 0, 0), b.pos, rows);
  // A row the removal left without runs takes no caret and no text: it goes too.
  for (int i = last->GetRowCount() - 1; i >= 0; --i) {
    if (last->GetRow(i)->GetSentenceCount() == 0) last->RemoveRow(i, true);
  }
  if (view != nullptr) view->InvalidateObj(last, false);
}

// Both offsets become positions before any text goes, so the removal cannot shift the second one.
void CTextTool::DeleteOffsetRange(CEditView* view, int a, int b, TextRowArray* rows) {
  DeleteTextRange(view, OffsetToPos(view, a), OffsetToPos(view, b), rows);
}

// Removes the selected text, hands its rows to the caller and leaves the caret where the selection
// began. It writes no undo record: the caller does that, since it knows what is put in the place
// of the text.
void CTextTool::DeleteSelection(CEditView* view, TextRowArray* rows) {
  if (!HasSelection(view)) return;
  // A selection with equal ends has no text; it is just cancelled, and rows stays as it was.
  if (m_anchor == m_caret) {
    CancelSelection(view, false);
    return;
  }
  BodyPos start;
  BodyPos end;
  GetSelection(start, end, true);
  if (IsUnset(start) || IsUnset(end)) return;
  // The start is kept as an offset because the removal can change rows and runs, which a position
  // counts. All the removed text lies behind this offset, so it still names the same place
  // afterwards.
  const int offset = PosToOffset(view, start);
  const int pages = PageCount(view);
  DeleteTextRange(view, start, end, rows);
  if (CTextObj* body = FindBodyObj(view, start.obj)) {
    if (view != nullptr) view->InvalidateObj(body, false);
    // Layout starts again at the row where the cut began, not at the head of the object.
    body->Relayout(view, start.pos.row, false);
  }
  CancelSelection(view, false);
  SetCaretOffset(view, offset);
  ReapplyZoom(view, pages);
}

// Gathers the range without changing the body: the first object gives its text from a, the last
// its text up to b, and those between give all of theirs. With both ends in one object, both
// limits apply to it. An invalid end adds no rows.
void CTextTool::CopySentences(CEditView* view, BodyPos a, BodyPos b, TextRowArray& rows) {
  if (a == b) return;
  if (Before(b, a)) std::swap(a, b);
  if (!IsValidBodyPos(view, a) || !IsValidBodyPos(view, b)) return;
  for (int i = a.obj; i <= b.obj; ++i) {
    const CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) continue;
    const TextPos from = i == a.obj ? a.pos : TextPos(0, 0, 0);
    const TextPos to = i == b.obj ? b.pos : body->GetEndPos();
    body->CopyRange(view, from, to, rows);
  }
}

// ---- keys ----

void CTextTool::OnKeyDown(CEditView* view, int key, int, int) {
  // Moving the caret reads the places of rows, which pages outside the window may still wait for: a move by a
  // character, a row or to a row's end goes at most into the next body text object, the others anywhere.
  switch (key) {
    case vk::kBack: case vk::kReturn: case vk::kDelete: case vk::kTab: break;
    case vk::kShift: case vk::kEnd: case vk::kHome: case vk::kLeft: case vk::kUp: case vk::kRight: case vk::kDown:
      EnsureBodyLaidOutThrough(view, m_caret.obj + 1);
      break;
    default: EnsureBodyLaidOut(view); break;
  }
  switch (key) {
    case vk::kBack: DeleteBackward(view); break;
    case vk::kTab: InsertTab(view); break;
    case vk::kReturn: InsertParagraphBreak(view, true); break;
    // Shift alone moves nothing; it fixes the end from which a selection can grow.
    case vk::kShift: AnchorSelection(view); break;
    case vk::kEnd: CancelSelection(view, true); CaretEnd(view); break;
    case vk::kHome: CancelSelection(view, true); CaretHome(view); break;
    case vk::kLeft: CancelSelection(view, true); CaretLeft(view); break;
    case vk::kUp: CancelSelection(view, true); CaretUp(view); break;
    case vk::kRight: CancelSelection(view, true); CaretRight(view); break;
    case vk::kDown: CancelSelection(view, true); CaretDown(view); break;
    case vk::kDelete: DeleteForward(view); break;
    // A key without a meaning here returns before SyncTypingAttrib, so the attributes chosen for
    // typing stay untouched.
    default: return;
  }
  SyncTypingAttrib(view);
}

// A tab is typed as four spaces of two bytes each. The length 8 is spelled out because a string
// built from the bare literal would end at its first zero byte. Going through OnChar also gives it
// the replacing of a selection and the undo record.
void CTextTool::InsertTab(CEditView* view) { OnChar(view, std::string(" \0 \0 \0 \0", 8), 1, 0); }

// An existing selection keeps its anchor, which matters because a held key sends repeated presses.
void CTextTool::AnchorSelection(CEditView* view) {
  if (HasSelection(view)) return;
  m_anchor = m_caret;
  m_selEnd = m_caret;
}

// ---- caret moves ----

void CTextTool::CaretHome(CEditView* view) {
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) return;
  body->MoveCaretHome(view);
  // The body moves a caret of its own that knows nothing of the object index. The tool takes over
  // the position and keeps the index; the other moves inside one object do the same.
  m_caret.pos = body->GetCaret();
  UpdateCaret(view);
}

void CTextTool::CaretEnd(CEditView* view) {
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) return;
  body->MoveCaretEnd(view);
  m_caret.pos = body->GetCaret();
  UpdateCaret(view);
}

void CTextTool::CaretLeft(CEditView* view) {
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) return;
  const CTextRow* first = body->GetFirstRow();
  // A paragraph mark or page break at the head of the object takes 2 units, so position 2 in the
  // first run is already the start of the visible text.
  const bool markFirst = first != nullptr && first->GetFirstSentence() != nullptr &&
                         (first->GetFirstSentence()->StartsWithParaMark() || first->GetFirstSentence()->IsPageBreak());
  // Both places count as the start, and one key press leaves the object from either. With a
  // leading mark, a caret in object 3 at row 0, run 0, position 2 goes straight to the end of
  // object 2.
  const bool atStart = m_caret.pos == TextPos(0, 0, 0) || (markFirst && m_caret.pos == TextPos(0, 0, 2));
  CTextObj* previous = FindBodyObj(view, m_caret.obj - 1);
  if (atStart && previous != nullptr) {
    m_caret = BodyPos{m_caret.obj - 1, previous->GetEndPos()};
    MoveCaretTo(view, m_caret);
  } else {
    body->MoveCaretLeft(view);
    m_caret.pos = body->GetCaret();
  }
  UpdateCaret(view);
}

void CTextTool::CaretRight(CEditView* view) {
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) return;
  CTextObj* next = FindBodyObj(view, m_caret.obj + 1);
  // The test asks whether the end is still ahead of the caret, so a caret at or past the end moves
  // on. An object without rows is not entered, as it has no row 0 to stand in.
  if (!TextPos::IsAfter(body->GetEndPos(), m_caret.pos) && next != nullptr && next->GetRowCount() > 0) {
    m_caret = BodyPos{m_caret.obj + 1, TextPos(0, 0, 0)};
    MoveCaretTo(view, m_caret);
  } else {
    body->MoveCaretRight(view);
    m_caret.pos = body->GetCaret();
  }
  UpdateCaret(view);
}

void CTextTool::CaretUp(CEditView* view) {
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) return;
  CTextObj* previous = FindBodyObj(view, m_caret.obj - 1);
  if (m_caret.pos.row == 0 && previous != nullptr && previous->GetRowCount() > 0) {
    // The caret's place is measured in the old object first; its x is carried over so that the
    // caret stays in its column.
    const CPoint p = body->GetCharPoint(view, m_caret.pos.row, m_caret.pos.sen, m_caret.pos.ch);
    const int last = previous->GetRowCount() - 1;
    if (!previous->IsActive()) previous->SetActive(view, true);
    previous->SetCaretRowIndex(last);
    CTextRow* row = previous->GetRow(last);
    // A press one unit below the row's top, at the carried x, lets the row find the run and
    // character itself. The result is then read from the object's caret.
    row->OnLButtonDown(view, 0, p.x, row->GetTop() + 1);
    m_caret = BodyPos{m_caret.obj - 1, TextPos(last, previous->GetCaret().sen, previous->GetCaret().ch)};
    if (view != nullptr && previous->GetOwnerPage() != nullptr) view->SetCurPage(previous->GetOwnerPage(), 1);
  } else {
    body->MoveCaretUp(view);
    m_caret.pos = body->GetCaret();
  }
  UpdateCaret(view);
}

void CTextTool::CaretDown(CEditView* view) {
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) return;
  CTextObj* next = FindBodyObj(view, m_caret.obj + 1);
  if (m_caret.pos.row == body->GetRowCount() - 1 && next != nullptr) {
    // The next object may still wait for layout, and both its row count and the place of its first
    // row are read below.
    if (next->NeedsLayout()) next->Relayout(view, 0, false);
    if (next->GetRowCount() > 0) {
      const CPoint p = body->GetCharPoint(view, m_caret.pos.row, m_caret.pos.sen, m_caret.pos.ch);
      if (!next->IsActive()) next->SetActive(view, true);
      next->SetCaretRowIndex(0);
      CTextRow* row = next->GetRow(0);
      row->OnLButtonDown(view, 0, p.x, row->GetTop() + 1);
      // A run or character index below 0 after the press is raised to 0, so the caret starts at
      // the head of the row.
      m_caret = BodyPos{m_caret.obj + 1,
                        TextPos(0, std::max(next->GetCaret().sen, 0), std::max(next->GetCaret().ch, 0))};
      if (view != nullptr && next->GetOwnerPage() != nullptr) view->SetCurPage(next->GetOwnerPage(), 1);
    }
  } else {
    body->MoveCaretDown(view);
    m_caret.pos = body->GetCaret();
  }
  UpdateCaret(view);
}

void CTextTool::GoBodyStart(CEditView* view) {
  CancelSelection(view, true);
  m_caret = BodyPos{0, TextPos(0, 0, 0)};
  const CTextObj* first = FindBodyObj(view, 0);
  if (first == nullptr || first->GetRowCount() == 0) return;
  if (view != nullptr && first->GetOwnerPage() != nullptr) view->SetCurPage(first->GetOwnerPage(), 1);
  const CSentence* run = first->GetFirstRow()->GetFirstSentence();
  // With a leading paragraph mark the caret goes behind its 2 units, so that typing does not land
  // in front of the mark.
  m_caret.pos = TextPos(0, 0, run != nullptr && run->StartsWithParaMark() ? 2 : 0);
  UpdateCaret(view);
}

// Only the caret end moves. The anchor stays, so the selection stretches from it to the start of
// the text.
void CTextTool::ExtendToBodyStart(CEditView* view) {
  const CTextObj* first = FindBodyObj(view, 0);
  if (first == nullptr || first->GetRowCount() == 0) return;
  const CSentence* run = first->GetFirstRow()->GetFirstSentence();
  m_caret = BodyPos{0, TextPos(0, 0, run != nullptr && run->StartsWithParaMark() ? 2 : 0)};
  UpdateSelection(view, nullptr);
  if (view != nullptr) view->HideCaret();
}

void CTextTool::GoBodyEnd(CEditView* view) {
  const CTextObj* first = FindBodyObj(view, 0);
  if (first == nullptr || first->GetRowCount() == 0) return;
  CancelSelection(view, true);
  // Layout comes first, because the end position is counted in rows and the owner page is read
  // from the last object.
  RelayoutBodyText(view, false);
  m_caret = GetBodyEndPos(view);
  if (const CTextObj* body = GetCaretTextObj(view); view != nullptr && body != nullptr && body->GetOwnerPage()) {
    view->SetCurPage(body->GetOwnerPage(), 1);
  }
  UpdateCaret(view);
}

// Unlike GoBodyEnd it cancels nothing: the anchor stays and the selection is extended to the end.
void CTextTool::ExtendToBodyEnd(CEditView* view) {
  m_caret = GetBodyEndPos(view);
  if (const CTextObj* body = GetCaretTextObj(view); view != nullptr && body != nullptr && body->GetOwnerPage()) {
    view->SetCurPage(body->GetOwnerPage(), 1);
  }
  UpdateSelection(view, nullptr);
}

void CTextTool::SelectAll(CEditView* view) {
  const CTextObj* first = FindBodyObj(view, 0);
  if (first == nullptr || first->GetRowCount() == 0) return;
  CancelSelection(view, true);
  RelayoutBodyText(view, false);
  m_caret = m_selEnd = GetBodyEndPos(view);
  // The anchor is position 0 even when a paragraph mark stands there, so the mark belongs to the
  // selection; GoBodyStart would place the caret behind it.
  m_anchor = BodyPos{0, TextPos(0, 0, 0)};
  PaintRange(view, m_anchor, m_selEnd, nullptr);
  if (view != nullptr) view->HideCaret();
}

// ---- typing ----

std::optional<CUndoStepScope> CTextTool::ReplacingStep(CEditView* view) {
  // A scope is made only when typing replaces selected text. The caller holds it until the edit
  // ends, since such an edit can write two undo records, one for the struck text and one for the
  // new.
  const bool replacing = view != nullptr && HasSelection(view) && !(m_anchor == m_caret);
  if (!replacing) return std::nullopt;
  return std::optional<CUndoStepScope>(std::in_place, view->UndoManager());
}

// Removes what the text replaces, inserts the text at the caret and records both. Without tracking
// the removed rows go into the last record together with the typed range. With tracking the
// selected text is put back as deleted and gets a record of its own.
void CTextTool::OnChar(CEditView* view, const std::string& text, int repeat, int flags) {
  const std::optional<CUndoStepScope> step = ReplacingStep(view);
  const int length = static_cast<int>(text.size());
  const int pages = PageCount(view);
  TextRowArray removed;
  if (HasSelection(view)) {
    DeleteSelection(view, &removed);
    if (TracksRevisions(view) && GetCaretTextObj(view) != nullptr && !removed.empty()) {
      const int before = GetCaretOffset(view);
      TextRowArray copy;
      const int putBack = PutBackMarked(view, removed, copy);
      // The caret goes behind the struck text, so the new text follows it. With a selection at
      // offset 10 and 4 units put back, the first record covers 10 to 14 and a typed character
      // covers 14 to 16.
      MoveCaretTo(view, OffsetToPos(view, before + putBack));
      RecordTextEdit(view, before, before + putBack, before, copy);
    }
  } else if (CTextObj::IsOvertype() && !(m_caret == GetBodyEndPos(view))) {
    const int q = PosToOffset(view, m_caret);
    // Overtyping removes as many units as the text has, but stops at the end of the body: 4 units
    // typed at 10 with the end at 12 remove just 10 to 12.
    DeleteOffsetRange(view, q, std::min(PosToOffset(view, GetBodyEndPos(view)), q + length), &removed);
    m_caret = OffsetToPos(view, q);
  }
  CancelSelection(view, false);
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) {
    DeleteRowArray(removed);
    return;
  }
  // The attributes must be in the body before InsertText, which is given none of its own.
  body->m_typingAttrib = m_typingAttrib;
  const int offset = PosToOffset(view, m_caret);
  const CTextObj::TypingLayoutScope typing;
  {
    // The characters overwritten are gone already (and in the undo record): the body inserts only.
    const bool overtype = CTextObj::IsOvertype();
    CTextObj::SetOvertype(false);
    body->InsertText(view, text, repeat, flags);
    CTextObj::SetOvertype(overtype);
  }
  // The caret is found again by offset, since the insertion can break rows and make the old
  // position name another place.
  m_caret = OffsetToPos(view, offset + length);
  UpdateCaret(view);
  RecordTextEdit(view, offset, offset + length, offset, removed);
  ReapplyZoom(view, pages);
}

void CTextTool::InsertParagraphBreak(CEditView* view, bool byKey) {
  const std::optional<CUndoStepScope> step = ReplacingStep(view);
  const int pages = PageCount(view);
  TextRowArray removed;
  if (HasSelection(view)) {
    // With tracking, DeleteForward marks the selection and records it itself, so removed stays
    // empty and the record below covers the paragraph mark alone. Without tracking the one record
    // holds both.
    if (TracksRevisions(view)) {
      DeleteForward(view);
    } else {
      DeleteSelection(view, &removed);
    }
  }
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) {
    DeleteRowArray(removed);
    return;
  }
  const int offset = PosToOffset(view, m_caret);
  const CTextObj::TypingLayoutScope typing;
  // The body reports how much it inserted, and both the caret and the undo range follow that
  // number instead of an assumed length.
  const int inserted = body->InsertParagraphMark(view, byKey);
  SetCaretOffset(view, offset + inserted);
  UpdateCaret(view);
  RecordTextEdit(view, offset, offset + inserted, offset, removed);
  ReapplyZoom(view, pages);
}

// Must be asked before a deletion, because KeepEmptyFirstParagraph compares the state from before
// with the one after.
bool CTextTool::BodyStartsWithoutMark(CEditView* view) const {
  const CTextObj* first = FindBodyObj(view, 0);
  return first != nullptr && first->StartsWithoutMark();
}

// When a deletion at the head of a body that began without a mark brings a marked paragraph to the
// front, a first mark is inserted so that the emptied paragraph remains. Callers add the result to
// the end of their undo range: a result of 2 at offset 0 records 0 to 2, so the inserted mark is
// part of the recorded edit. In other cases the result is 0.
int CTextTool::KeepEmptyFirstParagraph(CEditView* view, bool startedWithoutMark) {
  if (!startedWithoutMark || GetCaretOffset(view) != 0) return 0;
  CTextObj* first = FindBodyObj(view, 0);
  if (first == nullptr || first->GetRowCount() == 0 || first->StartsWithoutMark()) return 0;
  const int inserted = first->InsertFirstParagraphMark(view);
  first->Relayout(view, 0, false);
  if (view != nullptr) view->InvalidateObj(first, false);
  SetCaretOffset(view, inserted);
  return inserted;
}

// Deletes the selection, or else the character after the caret, by the same steps. With tracking
// the text comes back marked and the caret ends up behind it.
void CTextTool::DeleteForward(CEditView* view) {
  TextRowArray removed;
  const bool startedWithoutMark = BodyStartsWithoutMark(view);
  if (HasSelection(view)) {
    DeleteSelection(view, &removed);
    if (TracksRevisions(view) && GetCaretTextObj(view) != nullptr) {
      const int p = GetCaretOffset(view);
      TextRowArray copy;
      const int n = PutBackMarked(view, removed, copy);
      // Standing behind the struck text, the caret lets the next Delete reach the text that
      // follows instead of the same characters.
      MoveCaretTo(view, OffsetToPos(view, p + n));
      RecordTextEdit(view, p, p + n, p, copy);
    } else {
      const int p = GetCaretOffset(view);
      RecordTextEdit(view, p, p + KeepEmptyFirstParagraph(view, startedWithoutMark), p, removed);
    }
    UpdateCaret(view);
    return;
  }
  if (PrepareCaretObj(view) == nullptr || m_caret == GetBodyEndPos(view)) return;
  const CTextObj::TypingLayoutScope typing;
  const int q = PosToOffset(view, m_caret);
  // The character ahead is made a selection of 2 units, so DeleteSelection does the work for both
  // cases. At offset 10 it covers 10 to 12, and the caret is back at 10 after the removal.
  OffsetToSelStart(view, q);
  OffsetToSelEnd(view, q + 2);
  SetCaretOffset(view, q + 2);
  if (!HasSelection(view)) return;
  DeleteSelection(view, &removed);
  if (TracksRevisions(view) && GetCaretTextObj(view) != nullptr) {
    const int p = GetCaretOffset(view);
    TextRowArray copy;
    const int n = PutBackMarked(view, removed, copy);
    CancelSelection(view, true);
    MoveCaretTo(view, OffsetToPos(view, p + n));
    SyncTypingAttrib(view);
    // Also when nothing was put back (the writer's own typing went for good): the step gives it back on undo,
    // and the steps before it still find their text where they left it.
    RecordTextEdit(view, p, p + n, p, copy);
  } else {
    const int p = GetCaretOffset(view);
    RecordTextEdit(view, p, p + KeepEmptyFirstParagraph(view, startedWithoutMark), p, removed);
  }
  UpdateCaret(view);
}

// Mirrors DeleteForward for the text before the caret; the difference with tracking is that the
// caret ends up in front of the struck text.
void CTextTool::DeleteBackward(CEditView* view) {
  TextRowArray removed;
  const bool startedWithoutMark = BodyStartsWithoutMark(view);
  if (HasSelection(view)) {
    DeleteSelection(view, &removed);
    if (TracksRevisions(view) && GetCaretTextObj(view) != nullptr) {
      const int p = GetCaretOffset(view);
      TextRowArray copy;
      const int n = PutBackMarked(view, removed, copy);
      // In front of the struck text the caret is ready for the next Backspace, which takes the
      // character before it.
      MoveCaretTo(view, OffsetToPos(view, p));
      RecordTextEdit(view, p, p + n, p, copy);
    } else {
      const int p = GetCaretOffset(view);
      RecordTextEdit(view, p, p + KeepEmptyFirstParagraph(view, startedWithoutMark), p, removed);
    }
    UpdateCaret(view);
    return;
  }
  if (m_caret == BodyPos{0, TextPos(0, 0, 0)}) return;
  const int s = PosToOffset(view, m_caret);
  // Fewer than 2 units before the caret hold no whole character to remove.
  if (s < 2) return;
  const CTextObj::TypingLayoutScope typing;
  // With the caret at 10 the selection is 8 to 10, and the offset read after the removal is 8.
  OffsetToSelStart(view, s - 2);
  OffsetToSelEnd(view, s);
  SetCaretOffset(view, s);
  if (!HasSelection(view)) return;
  DeleteSelection(view, &removed);
  if (TracksRevisions(view) && GetCaretTextObj(view) != nullptr) {
    const int p = GetCaretOffset(view);
    TextRowArray copy;
    const int n = PutBackMarked(view, removed, copy);
    CancelSelection(view, true);
    MoveCaretTo(view, OffsetToPos(view, p));
    SyncTypingAttrib(view);
    RecordTextEdit(view, p, p + n, p, copy);
  } else {
    const int p = GetCaretOffset(view);
    RecordTextEdit(view, p, p + KeepEmptyFirstParagraph(view, startedWithoutMark), p, removed);
  }
  // The removal ended in the first row of a later object, so the last row of the object before it
  // is laid out and painted again as well.
  if (m_caret.pos.row == 0 && m_caret.obj != 0) {
    if (CTextObj* previous = FindBodyObj(view, m_caret.obj - 1); previous != nullptr && previous->GetRowCount() > 0) {
      previous->Relayout(view, previous->GetRowCount() - 1, false);
      if (view != nullptr) view->InvalidateObj(previous, false);
    }
  }
  UpdateCaret(view);
}

}  // namespace pellon
