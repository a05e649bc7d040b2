// The mouse on a text object: placing the caret, selecting by dragging and by double clicks, dragging selected
// text to another place, the pick list of the drop-down button, and the object's context-menu entries.

#include <QCursor>
#include <QMenu>
#include <algorithm>

#include "editor/model/Ansi.h"
#include "editor/model/DocInfo.h"
#include "editor/model/DrawTool.h"
#include "editor/model/Emend.h"
#include "editor/model/EditView.h"
#include "editor/model/ListText.h"
#include "editor/model/PellonData.h"
#include "editor/text/Button.h"
#include "editor/text/KeyState.h"
#include "editor/text/PopupMenus.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "platform/text/Cp936.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

namespace {

constexpr unsigned kLeftButton = 1;

// The document's protection type; a missing view or document counts as 0, the value that the drag
// code below requires.
int ProtectionOf(CEditView* view) {
  return view != nullptr && view->GetDocument() != nullptr ? view->GetDocument()->GetProtectionType() : 0;
}

}  // namespace

// The button's square in the object's own coordinates, 46 units a side, 11 from the right edge and
// centred in height. An object 500 wide and 100 high gives (443, 27, 489, 73), so a point must
// have the object's left and top subtracted before it is tested here.
CRect CTextObj::GetDropButtonRect() const {
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  return CRect(w - 57, h / 2 - 23, w - 11, h / 2 + 23);
}

// Turns a point in the object's coordinates into row, run and character offset. An object without
// rows gives the start position, while a point at which no row is found gives row -1, which a
// caller must check before it moves the caret there.
TextPos CTextObj::HitTestPos(CEditView* view, unsigned flags, int x, int y) {
  if (m_rows.empty()) return TextPos(0, 0, 0);
  auto* row = static_cast<CTextRow*>(GetRowAtPoint(view, CPoint(x, y)));
  if (row == nullptr) return TextPos(-1, 0, 0);
  // The row packs two numbers into the point: x is the run's index and y the character offset
  // inside that run.
  const CPoint hit = row->HitTest(view, flags, x, y);
  return TextPos(FindRow(row), hit.x, hit.y);
}

// Both ends of the selection count as inside, so a drop exactly at its start or end is treated as
// a drop onto itself.
bool CTextObj::IsInSelection(CEditView* view, unsigned flags, int x, int y) {
  if (!HasTextSel()) return false;
  TextPos start;
  TextPos end;
  GetSelRange(start, end, true);
  const TextPos pos = HitTestPos(view, flags, x, y);
  return !TextPos::IsAfter(start, pos) && !TextPos::IsAfter(pos, end);
}

void CTextObj::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (!IsActive()) return;
  const int px = x - m_rect.left;
  const int py = y - m_rect.top;
  if (!m_rows.empty()) {
    // A press on a non-empty selection of an unprotected document keeps the selection and merely
    // arms a drag. OnLButtonUp later decides between a drop and a plain click, so the caret must
    // not move here.
    if (HasTextSel() && !(m_selAnchor == m_caret) && ProtectionOf(view) == 0 && IsInSelection(view, flags, px, py)) {
      m_dragging = 1;
      return;
    }
    ClearSelection(view, true);
    auto* row = static_cast<CTextRow*>(GetRowAtPoint(view, CPoint(px, py)));
    if (row != nullptr) {
      // The caret's row is set before the row handles the press, because the row then reports its
      // run's index to this object; SetCaretPos takes the completed position afterwards.
      m_caret.row = FindRow(row);
      m_caretRow = row;
      row->OnLButtonDown(view, flags, px, py);
      SetCaretPos(m_caret);
    }
  } else {
    m_caret = TextPos(0, 0, 0);
  }
  PlaceCaret(view);
  if (!m_attrib.PopMenu.empty() && GetDropButtonRect().PtInRect(CPoint(px, py))) ShowPopMenuList(view);
}

void CTextObj::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  if (!IsActive() || (flags & kLeftButton) == 0 || m_rows.empty()) return;
  const int px = x - m_rect.left;
  const int py = y - m_rect.top;
  if (m_dragging != 0) {
    if (view != nullptr && IsInSelection(view, flags, px, py)) view->HideCaret();
    return;
  }
  // After a double click the word stays selected: moves made before the button is released must
  // not start a selection by dragging.
  if (m_wordSelecting != 0) return;
  // The first move fixes the anchor where the press left the caret; later moves shift the caret
  // alone, and the selection grows between the two.
  if (m_selecting == 0) {
    m_selAnchor = m_caret;
    m_selecting = 1;
  }
  const TextPos pos = HitTestPos(view, flags, px, py);
  if (pos.row >= 0) SetCaretPos(pos);
  DrawTextSel(view, false);
  if (view != nullptr && !(m_selAnchor == m_caret)) view->HideCaret();
}

void CTextObj::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  if (m_rows.empty()) return;
  m_wordSelecting = 0;
  const int px = x - m_rect.left;
  const int py = y - m_rect.top;
  const bool inside = CRect(0, 0, m_rect.Width(), m_rect.Height()).PtInRect(CPoint(px, py));
  bool dropped = false;
  if (IsActive() && inside) {
    // Anchor and caret at the same place select nothing, so the anchor is unset before the drop is
    // considered.
    if (HasTextSel() && m_selAnchor == m_caret) m_selAnchor = m_lastCaret = TextPos::Unset();
    if (m_dragging != 0 && HasTextSel() && ProtectionOf(view) == 0 && !IsInSelection(view, flags, px, py)) {
      TakeUndo(view);
      TextPos start;
      TextPos end;
      GetSelRange(start, end, true);
      // Source and target become plain offsets before the text is edited. A row, run and character
      // position goes stale as soon as runs are inserted, removed or laid out again, while an
      // offset can be corrected by simple arithmetic.
      const int s = PosToOffset(start);
      const int e = PosToOffset(end);
      int t = PosToOffset(HitTestPos(view, flags, px, py));
      TextRowArray fragment;
      CopyRange(view, start, end, fragment);
      const int length = e - s;
      TextPos at;
      // With Ctrl held the text is copied: nothing is deleted, so the copy lies from t to t +
      // length and both ends follow without correction.
      if (IsKeyDown(vk::kControl)) {
        OffsetToPos(t, at);
        InsertSentences(view, at, fragment);
        Relayout(view, 0, false);
        OffsetToPos(t, m_caret);
        SetCaretPos(m_caret);
        OffsetToPos(t + length, m_selAnchor);
      } else {
        // A target behind the selection is filled first, which leaves s and e valid; the deletion
        // then pulls the new text forward. With s = 4, e = 10 and t = 20 the text lands at 20, and
        // t becomes 14.
        if (t >= e) {
          OffsetToPos(t, at);
          InsertSentences(view, at, fragment);
          DeleteOffsetRange(view, s, e);
          t -= length;
        } else {
          // A target before the selection is not moved by the deletion, so deleting first keeps t
          // valid, whereas inserting first would shift s and e.
          DeleteOffsetRange(view, s, e);
          OffsetToPos(t, at);
          InsertSentences(view, at, fragment);
        }
        Relayout(view, 0, false);
        OffsetToPos(t, m_selAnchor);
        OffsetToPos(t + length, m_caret);
        SetCaretPos(m_caret);
      }
      DeleteRowArray(fragment);
      if (view != nullptr) {
        view->InvalidateObj(this, false);
        view->HideCaret();
      }
      dropped = true;
    }
  }
  // A press on the selection that ended without a drop or a new selection was a plain click, and
  // it clears the selection that OnLButtonDown had kept.
  if (!dropped && m_selecting == 0 && m_dragging != 0) ClearSelection(view, true);
  m_dragging = 0;
  m_selecting = 0;
  TypingAttribFromCaret();
}

// On an inactive object a double click activates it and acts as a single press. On an active one
// it selects through the caret's row, with m_wordSelecting set until the button is released.
void CTextObj::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (!IsActive()) {
    SetActive(view, true);
    OnLButtonDown(view, flags, x, y);
  } else {
    m_wordSelecting = 1;
    ClearSelection(view, true);
    if (CTextRow* row = GetCaretRow()) row->OnLButtonDblClk(view, flags, x - m_rect.left, y - m_rect.top);
  }
  PlaceCaret(view);
  TypingAttribFromCaret();
}

bool CTextObj::OnSetCursor(CEditView* view, int hit, int x, int y) {
  const CPoint point(x - m_rect.left, y - m_rect.top);
  const bool buttonDown = view != nullptr && view->IsLeftButtonDown();
  for (const CTextRow* row : m_rows) {
    if (point.y < row->GetTop() || point.y >= row->GetBottom()) continue;
    for (CSentence* run : row->Runs()) {
      // Runs are placed relative to their row, so the row's left edge is taken off. Both
      // comparisons are strict: a point exactly on the border of two runs belongs to neither.
      const int rx = point.x - row->GetLeft();
      if (!(run->GetLeft() < rx && rx < run->GetRight())) continue;
      const CEmendInfo* revisions = run->Attrib().EmendInfo.get();
      if (revisions == nullptr && !run->GetSenMacro().empty()) {
        // A run with an action: the hand over it, and a click runs the action; not while revisions are marked.
        CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
        if (document != nullptr && document->GetDocInfo()->m_emendState != 0) return false;
        if (hit == 1) {
          if (!buttonDown) ToolState().cursor = kToolCursorRowMargin;
        } else if (hit == 0) {
          RunButtonAction(view, run->GetSenMacro(), false);
        }
      } else if (revisions != nullptr && revisions->GetCount() > 0 && hit == 1 && !buttonDown && view != nullptr) {
        // Who revised the run and when, in the view's tooltip.
        view->SetTipText(revisions->GetTipText());
      }
      return true;
    }
  }
  return false;
}

// A list with fewer than two items is not shown, nor is one in a document of protection type 1.
void CTextObj::ShowPopMenuList(CEditView* view) {
  if (ProtectionOf(view) == 1 || CountPipeItems(m_attrib.PopMenu) < 2) return;
  const std::vector<PopupMenuItem> items = MenuItemsFromPipeList(m_attrib.PopMenu);
  if (items.empty()) return;
  const QPoint cursor = QCursor::pos();
  const int command = TrackPopupMenuItems(items, CPoint(cursor.x(), cursor.y()));
  // Menu commands start at kFirstMenuItemCommand, so the difference is the item's index from 0; a
  // lower result chooses nothing.
  if (command >= kFirstMenuItemCommand) ShowFieldMenu(view, command - kFirstMenuItemCommand);
}

void CTextObj::AppendContextMenu(CEditView*, QMenu* menu) {
  if (!IsActive() || menu == nullptr) return;
  auto add = [menu](const char* utf8, int command) {
    QAction* action = menu->addAction(QString::fromUtf8(utf8));
    // The action carries just its command number as data; no handler is connected here.
    action->setData(command);
  };
  menu->addSeparator();
  add("字体(&F)...", 57696);
  add("段落(&P)", 2995);
  add("设置自动指令(&M)", 33059);
  menu->addSeparator();
}

}  // namespace pellon
