/*
 * Undo for three kinds of text change: the state of a free-standing text object, edits of the body
 * text and moves within it. The first restores a captured snapshot into the same object, while the
 * other two delete and insert at body offsets, which are turned into positions anew after each
 * change because rows shift. Applying a record also files its opposite. The text object record
 * does so before it restores, since it captures the present state; the body records do so at the
 * end, when the new offsets are known.
 */
#include "editor/text/UndoText.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

// The view's text tool made current with the object selection cleared; null without a view or text tool.
CTextTool* PrepareTextTool(CEditView* view) {
  if (view == nullptr) return nullptr;
  auto* tool = dynamic_cast<CTextTool*>(view->GetTextTool());
  if (tool == nullptr) return nullptr;
  view->SelectObj(nullptr, false);
  view->SetCurTool(tool);
  return tool;
}

// Hands the row pointers over and empties the source list, so that a record's destructor doesn't
// delete rows that have gone into the text. The cast is unchecked: the list may hold nothing but
// text rows.
TextRowArray ToRows(CObArray& objects) {
  TextRowArray rows;
  for (CBasicObj* object : objects) rows.push_back(static_cast<CTextRow*>(object));
  objects.clear();
  return rows;
}

// Inserts rows at a body offset and lays the receiving object out again; returns the bytes inserted.
int InsertRowsAt(CEditView* view, CTextTool* tool, int offset, TextRowArray& rows) {
  BodyPos at = tool->OffsetToPos(view, offset);
  CTextObj* body = tool->FindBodyObj(view, at.obj);
  // The rows are used up on this path too, and the 0 returned gives the caller an empty range.
  if (body == nullptr) {
    DeleteRowArray(rows);
    return 0;
  }
  // A row left without runs (a removal across pages leaves one behind) takes nothing: the rows go in at the end
  // of the row above, the same offset.
  const CTextRow* row = body->GetRow(at.pos.row);
  const CTextRow* above = body->GetRow(at.pos.row - 1);
  if (row != nullptr && row->GetSentence(at.pos.sen) == nullptr && above != nullptr && above->GetLastSentence() != nullptr) {
    // If row 3 has no run there and row 2 has four runs, the last 7 long, the position becomes row
    // 2, run 3, character 7.
    at.pos = TextPos(at.pos.row - 1, above->GetSentenceCount() - 1, above->GetLastSentence()->GetRunTextLength());
  }
  const int inserted = body->InsertSentences(view, at.pos, rows);
  DeleteRowArray(rows);  // what the object did not take over
  body->Relayout(view, 0, false);
  view->InvalidateObj(body, false);
  return inserted;
}

// Equal offsets give a visible caret and no selection; otherwise the range is selected and the
// caret, set at its end, is hidden.
void SelectOffsets(CEditView* view, CTextTool* tool, int start, int end) {
  tool->SetCaretOffset(view, end);
  if (start == end) {
    tool->CancelSelection(view, false);
    tool->UpdateCaret(view);
    return;
  }
  tool->OffsetToSelStart(view, start);
  tool->OffsetToSelEnd(view, end);
  tool->SetSelection(tool->OffsetToPos(view, start), tool->OffsetToPos(view, end));
  view->HideCaret();
}

}  // namespace

// ---- the text object record ----

void AddTextObjUndo(CUndoManager& manager, int mode, CBasicObj* object) {
  auto* text = dynamic_cast<CTextObj*>(object);
  if (text == nullptr || text->IsBodyText()) return;
  std::unique_ptr<CTextObjUndo> record;
  // When memory runs out during the capture, nothing is filed and the exception doesn't reach the
  // caller.
  try {
    record = std::make_unique<CTextObjUndo>(&manager);
    record->m_wasActive = text->IsActive() ? 1 : 0;
    // Anchor and caret are read only while the object is being edited; otherwise the arrays keep
    // -1 and Apply doesn't use them.
    if (record->m_wasActive) {
      const TextPos anchor = text->GetSelAnchor();
      const TextPos caret = text->GetCaret();
      record->m_anchor[0] = anchor.row, record->m_anchor[1] = anchor.sen, record->m_anchor[2] = anchor.ch;
      record->m_caretPos[0] = caret.row, record->m_caretPos[1] = caret.sen, record->m_caretPos[2] = caret.ch;
    }
    record->TakePlaceOf(text);
    record->AddObj(text);
    record->m_object = text;
    if (!record->m_state.Capture(text)) return;
  } catch (const std::bad_alloc&) {
    return;
  }
  manager.File(std::move(record), mode);
}

void CTextObjUndo::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  m_state.ListObjects(named);
}

bool CTextObjUndo::PrepareView() {
  if (m_view == nullptr || m_object == nullptr) return true;
  // Selection works on the outermost object, so the parent chain is followed to its top.
  CBasicObj* outer = m_object;
  for (CBasicObj* parent = m_object->GetParent(); parent != nullptr; parent = parent->GetParent()) outer = parent;
  if (m_container != nullptr) {
    CBasicObj* child = m_object;
    // Each level from the text object upwards makes its parent select the cell that holds the
    // child, so that the whole path to a nested object is chosen.
    for (CBasicObj* parent = child->GetParent(); parent != nullptr; child = parent, parent = parent->GetParent()) {
      parent->SelectCell(m_view, child);
    }
  }
  const CObArray& selection = m_view->Selection();
  if (!(selection.size() == 1 && selection.front() == outer)) {
    m_view->SelectObj(outer, false);
    m_view->InvalidateObj(outer, true);
  }
  if (CWorkForm* form = m_view->GetCurWorkForm()) {
    // A nested object is found through the page its outermost holder names now, a free one through
    // the recorded index.
    const int index = m_container != nullptr ? outer->GetPageIndex() : m_pageIndex;
    if (CTablePage* page = form->GetPage(index)) m_view->SetCurPage(page, 0);
  }
  return true;
}

bool CTextObjUndo::Apply(CUndoManager* manager) {
  auto* text = dynamic_cast<CTextObj*>(m_object);
  if (text == nullptr || m_state.Copy() == nullptr) return false;
  // The opposite captures the object as it is now, so it has to be made before the selection is
  // cleared and the old state restored.
  AddTextObjUndo(*manager, OppositeMode(), text);
  if (!PrepareView()) return false;
  if (m_view != nullptr) m_view->InvalidateObj(text, true);
  text->ClearSelection(m_view, false);
  m_state.Restore(m_view);
  if (m_wasActive) {
    if (!text->IsActive()) text->SetActive(m_view, true);
    // Anchor and caret index rows and runs of the restored text, so they are set only after the
    // restore.
    text->SetSelAnchor(TextPos(m_anchor[0], m_anchor[1], m_anchor[2]));
    text->SetCaretRaw(TextPos(m_caretPos[0], m_caretPos[1], m_caretPos[2]));
    if (m_view != nullptr) text->UpdateCaret(m_view);
  } else {
    text->ClearSelection(m_view, false);
    if (text->IsActive()) text->SetActive(m_view, false);
    if (m_view != nullptr) m_view->HideCaret();
  }
  if (m_view != nullptr) m_view->InvalidateObj(text, true);
  return true;
}

// ---- body text edits ----

void AddTextEditUndo(CUndoManager& manager, int mode, int startOffset, int endOffset, int reinsertOffset,
                     CObArray& rows) {
  if (startOffset == endOffset && rows.empty()) return;
  auto record = std::make_unique<CTextEditUndo>(&manager);
  record->m_start = startOffset;
  record->m_end = endOffset;
  record->m_caret = reinsertOffset;
  // The swap moves ownership to the record and leaves the caller an empty list.
  record->m_rows.swap(rows);
  manager.File(std::move(record), mode);
}

CTextEditUndo::~CTextEditUndo() {
  for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) delete *it;
}

bool CTextEditUndo::Apply(CUndoManager* manager) {
  CTextTool* tool = PrepareTextTool(m_view);
  if (tool == nullptr) return false;
  const int pages = PageCountOf(m_view);
  // Kept because m_start may change below; the opposite record puts the deleted rows back here.
  // Example: \"xy\" at 10 to 12 replaced \"abc\", so start is 10, end 12 and the reinsert offset
  // 10. Applying deletes 10 to 12, inserts three bytes, and files 10 to 13 with the rows of \"xy\"
  // and reinsert offset 10.
  const int oldStart = m_start;
  TextRowArray deleted;
  if (m_start != m_end) {
    tool->DeleteOffsetRange(m_view, m_start, m_end, &deleted);
    // The layout repaints the body text; an emptied one on a trailing page may go with its page.
    if (CTextObj* body = tool->FindBodyObj(m_view, tool->OffsetToPos(m_view, m_start).obj)) {
      body->Relayout(m_view, 0, false);
    }
    m_end = m_start;
  }
  if (!m_rows.empty()) {
    // The reinsert offset counts in the text after the deletion above. An unset one (-1) becomes
    // 0.
    m_start = std::max(0, m_caret);
    TextRowArray rows = ToRows(m_rows);
    m_end = m_start + InsertRowsAt(m_view, tool, m_start, rows);
  }
  CObArray handed(deleted.begin(), deleted.end());
  AddTextEditUndo(*manager, OppositeMode(), m_start, m_end, oldStart, handed);
  for (auto it = handed.rbegin(); it != handed.rend(); ++it) delete *it;  // a discarded record leaves them
  SelectOffsets(m_view, tool, m_start, m_end);
  ReapplyZoomIfPagesChanged(m_view, pages);
  tool->SyncTypingAttrib(m_view);
  return true;
}

// ---- body text moves ----

void AddTextMoveUndo(CUndoManager& manager, int mode, int start, int end, int dest) {
  auto record = std::make_unique<CTypingUndo>(&manager);
  record->m_newStart = start;
  record->m_newEnd = end;
  record->m_oldStart = dest;
  manager.File(std::move(record), mode);
}

bool CTypingUndo::Apply(CUndoManager* manager) {
  CTextTool* tool = PrepareTextTool(m_view);
  if (tool == nullptr) return false;
  const int start = m_newStart;
  const int end = m_newEnd;
  const int dest = m_oldStart;
  const int length = end - start;
  // The destination counts in the text with the moved piece still in place. One inside the range
  // or at its edge moves nothing: the range is just selected and recorded again.
  if (dest < start || dest > end) {
    TextRowArray rows;
    tool->DeleteOffsetRange(m_view, start, end, &rows);
    if (CTextObj* body = tool->FindBodyObj(m_view, tool->OffsetToPos(m_view, start).obj)) {
      body->Relayout(m_view, 0, false);
    }
    if (dest < start) {
      InsertRowsAt(m_view, tool, dest, rows);
      // Example: 20 to 25 going to 8 ends up at 8 to 13, with the old end 25 as the way back. The
      // opposite then has its destination beyond its end and takes the other branch.
      m_newStart = dest, m_newEnd = dest + length, m_oldStart = end;
    } else {
      // Removing the piece pulls all later text forward by its length. For 8 to 13 with
      // destination 25, the rows go in at 20 and cover 20 to 25, which undoes the example above.
      InsertRowsAt(m_view, tool, dest - length, rows);
      m_newStart = dest - length, m_newEnd = dest, m_oldStart = start;
    }
  }
  SelectOffsets(m_view, tool, m_newStart, m_newEnd);
  AddTextMoveUndo(*manager, OppositeMode(), m_newStart, m_newEnd, m_oldStart);
  return true;
}

}  // namespace pellon
