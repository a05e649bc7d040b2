// The text tool and the mouse: placing the caret, selecting by dragging and double clicks, and dragging
// selected text to another place of the body text (moved, or copied with Ctrl).

#include <algorithm>

#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoText.h"

namespace pellon {

namespace {

// These bits have the values of MK_LBUTTON and MK_CONTROL in the Win32 mouse messages.
constexpr unsigned kLeftButton = 1;
constexpr unsigned kControl = 8;

// Only the value 0 lets a press on selected text begin a drag; a missing view or document also
// gives 0.
int Protection(CEditView* view) {
  return view != nullptr && view->GetDocument() != nullptr ? view->GetDocument()->GetProtectionType() : 0;
}

}  // namespace

// The order of the tests decides who gets the press: first an object on the page, then selected
// text that may be dragged, and last the body text, which takes the caret.
void CTextTool::OnLButtonDown(CEditView* view, unsigned flags, CPoint point) {
  CTablePage* page = view != nullptr ? view->GetCurPage() : nullptr;
  if (page == nullptr) return;
  if (page->ObjFromPoint(view, point) != nullptr) {
    // The caret is saved before the select tool takes over, and the same press is passed on so
    // that the object reacts to the first click.
    SaveCaretOffset(view);
    CDrawTool* select = CDrawTool::FindTool(kSelectToolId);
    view->SetCurTool(select);
    if (select != nullptr) select->OnLButtonDown(view, flags, point);
    return;
  }
  CTextObj* body = page->BodyObjFromPoint(view, point.x, point.y);
  if (body == nullptr) return;
  // A press inside the selection must not cancel it yet, as it may begin a drag. OnLButtonUp
  // settles it: released elsewhere over text it drops the selection there, released in place it
  // cancels it. In a protected document the press just places the caret.
  if (HasSelection(view) && IsPointInSelection(view, page, flags, point) && Protection(view) == 0) {
    m_dragPending = 1;
    return;
  }
  CancelSelection(view, true);
  if (body->GetRowCount() == 0) {
    // An empty text takes the caret at its head: what is typed next goes there.
    m_caret = BodyPos{body->GetObjIndex(), TextPos(0, 0, 0)};
    UpdateCaret(view);
    return;
  }
  if (!body->IsActive()) body->SetActive(view, true);
  body->OnLButtonDown(view, flags, point.x, point.y);
  m_caret = BodyPos{body->GetObjIndex(), body->GetCaret()};
  UpdateCaret(view);
  SyncTypingAttrib(view);
  // A run that carries an action ran it in the press above, after the host agreed.
}

// Only a press on an object does something here; over plain body text the tool and the selection
// stay as they are.
void CTextTool::OnRButtonDown(CEditView* view, unsigned flags, CPoint point) {
  CTablePage* page = view != nullptr ? view->GetCurPage() : nullptr;
  if (page == nullptr || page->ObjFromPoint(view, point) == nullptr) return;
  CDrawTool* select = CDrawTool::FindTool(kSelectToolId);
  view->SetCurTool(select);
  if (select != nullptr) select->OnRButtonDown(view, flags, point);
}

void CTextTool::OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) {
  CancelSelection(view, true);
  CTablePage* page = view != nullptr ? view->GetCurPage() : nullptr;
  CTextObj* body = page != nullptr ? page->BodyObjFromPoint(view, point.x, point.y) : nullptr;
  if (body == nullptr || body->GetRowCount() == 0) return;
  if (!body->IsActive()) body->SetActive(view, true);
  // The single press comes first, so that the object's caret stands at the point before the double
  // click selects around it.
  body->OnLButtonDown(view, flags, point.x, point.y);
  body->OnLButtonDblClk(view, flags, point.x, point.y);
  m_caret = BodyPos{body->GetObjIndex(), body->GetCaret()};
  m_anchor = BodyPos{body->GetObjIndex(), body->GetSelAnchor()};
  // The object's selection has been taken over into the tool's anchor and caret, so its own is
  // cleared and just one remains.
  body->ClearSelection(view, false);
  // This flag makes OnMouseMove leave the selection alone until the button is released. The next
  // one keeps OnLButtonUp from treating the release as a plain click and cancelling it.
  m_wordSelected = 1;
  m_dragSelectStarted = 1;
  view->HideCaret();
  SyncTypingAttrib(view);
}

void CTextTool::OnMouseMove(CEditView* view, unsigned flags, CPoint point) {
  if (view == nullptr) return;
  if ((flags & kLeftButton) == 0) {
    SetHoverCursor(view, flags, point);
    return;
  }
  CTablePage* page = view->GetCurPage();
  CTextObj* body = page != nullptr ? page->BodyObjFromPoint(view, point.x, point.y) : nullptr;
  if (body == nullptr || body->GetRowCount() == 0) return;
  BodyPos hit;
  if (!HitTestBodyPos(view, page, hit, flags, point)) return;
  const bool selection = HasSelection(view);
  if (selection && m_dragPending != 0) {
    // While text is dragged, a caret shows the place of the drop. Inside the selection it is
    // hidden, since a release there drops nothing.
    if (!IsPointInSelection(view, page, flags, point)) {
      body->ShowCaretAt(view, hit.pos);
    } else {
      view->HideCaret();
    }
    return;
  }
  if (m_wordSelected != 0) return;
  // The first move only sets the anchor at the caret left by the press; later moves carry the
  // caret end along. Pressed at A and moved over B to C, the selection runs from A to C.
  if (m_dragSelectStarted != 0) {
    m_caret = hit;
  } else {
    m_anchor = m_selEnd = m_caret;
  }
  UpdateSelection(view, nullptr);
  m_dragSelectStarted = 1;
  if (!(m_anchor.pos == m_caret.pos)) view->HideCaret();
}

void CTextTool::SetHoverCursor(CEditView* view, unsigned flags, CPoint point) {
  // Over body text outside the selection the run under the pointer may ask for its own cursor or show its
  // revisions in the tooltip; else the I-beam. Everywhere else the arrow.
  ToolState().cursor = kToolCursorArrow;
  CTablePage* page = view->GetCurPage();
  if (page == nullptr) return;
  // The pointer may be over another shown page than the current one: that page's text decides.
  CPoint layout = point;
  // The point is relative to the current page. It is turned into view pixels to find the page
  // under it, and for another page it is made relative to that page and turned back into
  // millimetres.
  view->MMToPixelPt(layout);
  view->PageToViewPt(layout, page);
  CTablePage* under = view->PageFromPoint(layout);
  if (under == nullptr) return;
  if (under != page) {
    page = under;
    point = CPoint(layout.x - under->GetRect().left, layout.y - under->GetRect().top);
    view->PixelToMMPt(point);
  }
  CTextObj* body = page != nullptr ? page->BodyObjFromPoint(view, point.x, point.y) : nullptr;
  if (body == nullptr || body->GetRowCount() == 0) return;
  if (HasSelection(view) && IsPointInSelection(view, page, flags, point)) return;
  // Zero means that nobody has asked for a cursor. The text under the pointer may set one in
  // OnSetCursor, and only if it does not does the I-beam apply.
  ToolState().cursor = 0;
  body->OnSetCursor(view, 1, point.x, point.y);
  if (ToolState().cursor == 0) ToolState().cursor = kToolCursorIBeam;
}

void CTextTool::OnLButtonUp(CEditView* view, unsigned flags, CPoint point) {
  // The window system may join the moves of a quick drag into one, which only sets the anchor: the release point
  // ends the drag as a last move would.
  if (m_dragSelectStarted != 0 && m_dragPending == 0 && m_wordSelected == 0)
    OnMouseMove(view, flags | kLeftButton, point);
  // Cleared only after the test above, which must still see that a word was selected by double
  // click.
  m_wordSelected = 0;
  CTablePage* page = view != nullptr ? view->GetCurPage() : nullptr;
  CTextObj* body = page != nullptr ? page->BodyObjFromPoint(view, point.x, point.y) : nullptr;
  BodyPos drop;
  // The hit test stands last, so drop is filled only when the earlier conditions hold, and it is
  // read only when the whole chain is true.
  const bool dropped = body != nullptr && body->GetRowCount() > 0 && HasSelection(view) && m_dragPending != 0 &&
                       !IsPointInSelection(view, page, flags, point) &&
                       HitTestBodyPos(view, page, drop, flags, point);
  if (dropped) {
    DropText(view, flags, drop);
  } else if (m_dragSelectStarted == 0 || m_caret == m_anchor) {
    // A plain click, a press on the selection without a drop, and a drag that came back to its
    // anchor all end without a selection.
    CancelSelection(view, true);
  }
  m_dragPending = 0;
  m_dragSelectStarted = 0;
  SyncTypingAttrib(view);
}

void CTextTool::DropText(CEditView* view, unsigned flags, const BodyPos& drop) {
  const int pages = PageCount(view);
  // The place of the drop and both ends of the selection are kept as offsets, taken before any
  // change, because moving text makes positions stale.
  const int d = PosToOffset(view, drop);
  BodyPos start;
  BodyPos end;
  GetSelection(start, end, true);
  const int s = PosToOffset(view, start);
  const int e = PosToOffset(view, end);
  const int length = e - s;
  const bool tracking = TracksRevisions(view);
  int newStart = 0;
  int newEnd = 0;
  TextRowArray rows;
  if (flags == kControl) {
    CopySentences(view, start, end, rows);
    // With tracking, deleted runs stay behind and the rest of the copy becomes this user's
    // insertion. The source text keeps its marks.
    if (tracking) {
      DropDeletedRows(view, rows);
      MarkRowsInserted(view, rows);
    }
    CTextObj* target = FindBodyObj(view, drop.obj);
    const int inserted = target != nullptr ? target->InsertSentences(view, drop.pos, rows) : 0;
    if (target != nullptr) target->Relayout(view, 0, false);
    TextRowArray none;
    RecordTextEdit(view, d, d + inserted, -1, none);
    newStart = d;
    newEnd = d + length;
  } else {
    // Must be decided before the removal, while the positions still describe the same text. A drop
    // exactly at the end of the selection counts as after it.
    const bool after = drop.obj > end.obj || (drop.obj == end.obj && !TextPos::IsAfter(end.pos, drop.pos));
    DeleteSelection(view, &rows);
    int putBack = 0;
    if (tracking) {
      // With tracking the text is needed three times: marked goes back to the source as deleted,
      // copy goes into the undo record, and rows is inserted at the target.
      TextRowArray marked = CloneRows(rows);
      TextRowArray copy = CloneRows(rows);
      MarkRowsDeleted(view, marked);
      m_caret = OffsetToPos(view, s);
      if (CTextObj* body = GetCaretTextObj(view)) {
        putBack = body->InsertSentences(view, m_caret.pos, marked);
        body->Relayout(view, 0, false);
      } else {
        DeleteRowArray(marked);
      }
      RecordTextEdit(view, s, s + putBack, s, copy);
      DropDeletedRows(view, rows);
      MarkRowsInserted(view, rows);
    }
    // A drop behind the source moves left by what was removed and right by what was put back. With
    // a selection from 10 to 14 and a drop at 20, the target is 16 without tracking, and 20 when
    // all 4 units are put back. A drop before the source keeps its offset.
    const int at = after ? (tracking ? d + putBack - length : d - length) : d;
    const BodyPos target = OffsetToPos(view, at);
    CTextObj* targetObj = FindBodyObj(view, target.obj);
    const int inserted = targetObj != nullptr ? targetObj->InsertSentences(view, target.pos, rows) : 0;
    DeleteRowArray(rows);
    if (after) {
      // A move toward the end changes the text at both places, so the objects from the source to
      // the target are laid out again.
      for (int i = start.obj; i <= target.obj; ++i) {
        if (CTextObj* body = FindBodyObj(view, i)) {
          body->Relayout(view, 0, false);
          view->InvalidateObj(body, false);
        }
      }
    } else if (targetObj != nullptr) {
      targetObj->Relayout(view, 0, false);
    }
    TextRowArray none;
    if (!tracking) {
      if (after) {
        AddTypingUndo(view->UndoManager(), 2, d - length, d, s);
      } else {
        // The insertion in front pushed the source place back by its length: text from 10 to 14
        // dropped at 4 now stands at 4 to 8, and the place it left is 14.
        AddTypingUndo(view->UndoManager(), 2, d, d + inserted, s + inserted);
      }
    } else {
      RecordTextEdit(view, at, at + inserted, at, none);
    }
    newStart = after ? (tracking ? d : d - length) : d;
    newEnd = after ? (tracking ? d + putBack : d) : d + inserted;
  }
  // The positions are built from offsets only here, after the last layout, so that they fit the
  // final rows.
  m_anchor = OffsetToPos(view, newStart);
  m_caret = OffsetToPos(view, newEnd);
  m_selEnd = m_caret;
  view->HideCaret();
  ReapplyZoom(view, pages);
}

}  // namespace pellon
