// Moving and copying the parts of an active table chart: with the mouse (Ctrl makes a copy) and through the
// clipboard in the editor's object format.

#include <vector>

#include "editor/model/ClipboardHelpers.h"
#include "editor/model/PellonData.h"
#include "editor/tables/TableChart.h"
#include "editor/model/EditView.h"
#include "editor/model/UndoManager.h"
#include "editor/text/UndoInsertObj.h"
#include "platform/archive/Archive.h"

namespace pellon {

namespace {

// Lets the mouse and the clipboard move, copy, cut and paste the parts of a chart. The handlers
// ask EditedPart() before acting themselves: a part being edited gets the event or command,
// otherwise the whole chosen list SubSelection() is handled. A drag shifts the parts by small
// steps with m_dragLast as the running position, and the release turns the sum of the steps into
// one undo step or into copies.
constexpr unsigned kMkLButton = 0x0001;
constexpr unsigned kMkControl = 0x0008;

}  // namespace

CBasicObj* CTableChart::EditedPart() const {
  if (SubSelection().size() != 1 || !SubSelection().front()->IsActive()) return nullptr;
  return SubSelection().front();
}

void CTableChart::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  if (!IsActive()) return;
  if (CBasicObj* part = EditedPart()) {
    part->OnMouseMove(view, flags, x - m_rect.left, y - m_rect.top);
    return;
  }
  if (!m_dragging || (flags & kMkLButton) == 0 || SubSelection().empty()) return;
  const CPoint at(x - m_rect.left, y - m_rect.top);
  // The shift counts from the last handled point, not from the press: with m_dragLast.x at 15 and
  // the mouse now at 18 the parts move by 3.
  const int dx = at.x - m_dragLast.x;
  const int dy = at.y - m_dragLast.y;
  if (dx == 0 && dy == 0) return;
  for (CBasicObj* part : SubSelection()) part->OffsetRect(dx, dy);
  m_dragLast = at;
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CTableChart::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  if (!IsActive()) return;
  if (CBasicObj* part = EditedPart()) {
    part->OnLButtonUp(view, flags, x - m_rect.left, y - m_rect.top);
    return;
  }
  if (!m_dragging) return;
  m_dragging = false;
  OnMouseMove(view, flags | kMkLButton, x, y);
  const int dx = m_dragLast.x - m_dragStart.x;
  const int dy = m_dragLast.y - m_dragStart.y;
  // A release without any shift returns here, before an undo step is added or MarkModified is
  // called.
  if ((dx == 0 && dy == 0) || SubSelection().empty()) return;
  const CObArray moved(SubSelection().begin(), SubSelection().end());
  if ((flags & kMkControl) != 0) {
    // A copy: the originals go back, their copies stay where the mouse left them and become the chosen parts.
    CObArray copies;
    for (CBasicObj* part : moved) {
      // The original goes back before it is cloned, so the clone starts at the old place and needs
      // the full shift: after a drag by 40 from 100, the original returns to 100 and the clone
      // goes to 140.
      part->OffsetRect(-dx, -dy);
      CBasicObj* copy = part->Clone();
      if (copy == nullptr) continue;
      copy->OffsetRect(dx, dy);
      AddPart(copy);
      copies.push_back(copy);
    }
    SubSelectionList().assign(copies.begin(), copies.end());
    if (view != nullptr && !copies.empty()) AddInsertObjUndo(view->UndoManager(), 2, copies, 1);
  } else if (view != nullptr) {
    const int page = GetPageIndex();
    // The parts already stand at their new place, so the record takes the opposite shift; the page
    // is the same on both sides, as the parts stay in the chart.
    view->UndoManager().AddMoveObjUndo(2, moved, -dx, -dy, page, page);
  }
  if (view != nullptr) view->InvalidateObj(this, false);
  MarkModified(view);
}

void CTableChart::CopyText(CEditView* view) {
  if (SubSelection().empty()) return;
  if (CBasicObj* part = EditedPart()) {
    part->CopyText(view);
    return;
  }
  if (view != nullptr) view->CopyObjsToClipboard(CObArray(SubSelection().begin(), SubSelection().end()));
}

void CTableChart::CutText(CEditView* view) {
  if (SubSelection().empty()) return;
  if (CBasicObj* part = EditedPart()) {
    part->CutText(view);
    return;
  }
  CopyText(view);
  DeleteSelection(view);
}

void CTableChart::PasteText(CEditView* view, int mode) {
  if (!SubSelection().empty()) {
    // Chosen parts that are not being edited make a paste do nothing.
    if (CBasicObj* part = EditedPart()) part->PasteText(view, mode);
    return;
  }
  std::vector<CBasicObj*> pasted;
  try {
    if (!ReadObjectsFromClipboard(&pasted, view != nullptr ? view->GetDocument() : nullptr)) return;
  } catch (const platform::ArchiveError&) {
    return;  // a damaged object stream pastes nothing
  }
  for (CBasicObj* part : pasted) AddPart(part);
  SubSelectionList().assign(pasted.begin(), pasted.end());
  if (view != nullptr) {
    AddInsertObjUndo(view->UndoManager(), 2, CObArray(pasted.begin(), pasted.end()), 1);
    view->InvalidateObj(this, false);
  }
  MarkModified(view);
}

}  // namespace pellon
