/*
 * Undo for objects that travel in the body text as a run or lie on a page. AddFollowObjUndo fills
 * one record with the text offset, the bounding rectangle, the page index and the direction, and
 * files it with the manager. Apply files the opposite record first, prepares the page, and then
 * either cuts the object's run out of the text and places the object on the page, or takes it off
 * the page and inserts it into the text. The same offset, rectangle and page serve both
 * directions, so only the direction flag flips between a record and its opposite.
 */
#include "editor/text/UndoFollowObj.h"

#include <memory>

#include "editor/model/BasicObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"

namespace pellon {

void AddFollowObjUndo(CUndoManager& manager, int mode, CBasicObj* object, int offset, int left, int top,
                      int right, int bottom, int follows, int pageIndex) {
  if (object == nullptr) return;
  auto record = std::make_unique<CUndoFollowObj>(&manager);
  record->m_obj = object;
  record->m_offset = offset;
  record->m_rect = CRect(left, top, right, bottom);
  record->m_follows = follows;
  record->m_container = nullptr;
  record->m_pageIndex = pageIndex;
  manager.File(std::move(record), mode);
}

bool CUndoFollowObj::PrepareView() {
  CWorkForm* form = m_view != nullptr ? m_view->GetCurWorkForm() : nullptr;
  if (form == nullptr) return false;
  m_view->SelectObj(nullptr, false);
  // Pages are appended until the recorded index exists: with 2 pages and index 3, two more are
  // added. A failed append ends the loop, which would otherwise never finish.
  while (form->GetPageCount() <= m_pageIndex) {
    if (m_view->AppendPage() == nullptr) return false;
  }
  m_view->SetCurPage(form->GetPage(m_pageIndex), 0);
  return true;
}

bool CUndoFollowObj::Apply(CUndoManager* manager) {
  AddFollowObjUndo(*manager, OppositeMode(), m_obj, m_offset, m_rect.left, m_rect.top, m_rect.right,
                   m_rect.bottom, m_follows ? 0 : 1, m_pageIndex);
  if (!PrepareView()) return false;
  auto* tool = dynamic_cast<CTextTool*>(m_view->GetTextTool());
  CTablePage* page = m_view->GetCurWorkForm()->GetPage(m_pageIndex);
  if (tool == nullptr || page == nullptr) return false;
  m_view->InvalidateObj(m_obj, true);
  if (m_follows) {
    // Take the object out of the text: its run is the two bytes at the offset.
    TextRowArray removed;
    tool->DeleteOffsetRange(m_view, m_offset, m_offset + 2, &removed);
    // Only a removal that yields exactly one row is looked into, and its first run must hold this
    // very object.
    CSentence* run = removed.size() == 1 ? removed.front()->GetSentence(0) : nullptr;
    if (run == nullptr || run->GetFollowObj() != m_obj) {
      // Not the object's run: the text taken out goes back unchanged, so that a stale record loses no text.
      const BodyPos back = tool->OffsetToPos(m_view, m_offset);
      if (CTextObj* body = tool->FindBodyObj(m_view, back.obj)) {
        body->InsertSentences(m_view, back.pos, removed);
        body->Relayout(m_view, 0, false);
      }
      DeleteRowArray(removed);
      return false;
    }
    // The run must give up the object before the next line deletes the row that holds it.
    run->ReleaseFollowObj();
    DeleteRowArray(removed);
    page->AddObject(m_view, m_obj, false);
    const CRect bound = m_obj->GetBoundRect();
    // The move is a difference: with the recorded left at 120 and the present left at 10, the
    // object shifts by 110. Only the top left corner of the rectangle counts here, not its size.
    m_obj->OffsetRect(m_rect.left - bound.left, m_rect.top - bound.top);
    // The position is looked up afresh, as the deletion and its rows are behind us and the offset
    // may now fall in another row.
    const BodyPos at = tool->OffsetToPos(m_view, m_offset);
    if (CTextObj* body = tool->FindBodyObj(m_view, at.obj)) body->Relayout(m_view, std::max(at.pos.row, 0), false);
    tool->SetCaretOffset(m_view, m_offset);
    tool->CancelSelection(m_view, false);
    m_view->SelectObj(m_obj, false);
    m_view->HideCaret();
  } else {
    // Put the object back into the text at the offset.
    const BodyPos at = tool->OffsetToPos(m_view, m_offset);
    CTextObj* body = tool->FindBodyObj(m_view, at.obj);
    if (body == nullptr) return false;
    page->RemoveObject(m_view, m_obj, false);
    if (body->InsertFollowObj(m_view, m_obj, at.pos.row, at.pos.sen, at.pos.ch) == 0) {
      page->AddObject(m_view, m_obj, false);  // the text refused it: it stays on the page
      return false;
    }
    // Within the text the object's bounding rectangle starts at 0, 0, so the page position is
    // taken out before the layout runs.
    const CRect bound = m_obj->GetBoundRect();
    m_obj->OffsetRect(-bound.left, -bound.top);
    body->Relayout(m_view, 0, false);
    // The caret goes behind the object's two bytes: an object at offset 40 leaves it at 42.
    tool->SetCaretOffset(m_view, m_offset + 2);
    tool->CancelSelection(m_view, false);
    tool->UpdateCaret(m_view);
  }
  m_view->InvalidateObj(m_obj, true);
  return true;
}

void CUndoFollowObj::ListObjects(std::vector<CBasicObj*>& named, std::vector<CBasicObj*>& owned) const {
  CUndoRecord::ListObjects(named, owned);
  if (m_obj != nullptr) named.push_back(m_obj);
}

}  // namespace pellon
