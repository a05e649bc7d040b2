// A table cell's input: the start and end of editing (a typed text beginning with "=" becomes the formula),
// check box and radio button cells, and the rule that refuses typing into locked cells and into formula cells
// of a form-filling document.

#include <algorithm>

#include "editor/drawing/ChildTracker.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/ControlEvents.h"
#include "editor/model/UndoManager.h"
#include "editor/model/PellonData.h"
#include "editor/tables/Expression.h"
#include "editor/tables/FormulaRecompute.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/EditView.h"
#include "editor/text/RotatedText.h"
#include "editor/text/TextFrame.h"
#include "editor/text/UndoInsertObj.h"
#include "platform/text/ByteString.h"
#include "platform/win/Profile.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace {

constexpr int kProtectReadOnly = 1;
constexpr int kProtectFormFill = 2;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

namespace vk = platform::vk;

bool IsTextKind(int kind) { return kind != 2 && kind != 3 && kind != 4; }

// The step by which the arrow keys move embedded objects (0.1 mm).
int MoveStep() { return platform::ApplicationProfile().GetProfileInt("Settings", "MoveStep", 2); }

CControlOptions* ControlOf(CEditView* view) { return view != nullptr ? view->GetOcxCtrl() : nullptr; }

}  // namespace

void FireCellEvent(CEditView* view, int eventId, const CTableCell* cell) {
  CControlOptions* control = ControlOf(view);
  if (control == nullptr || cell == nullptr) return;
  control->FireCellEvent(eventId, cell->GetObjName(), eventId == ocx::kEventDblClickCell ? std::string() : cell->GetPlainText());
}

namespace {

// The check box and radio button events: the table's name, the cell's variable, its group and ticked state as
// decimal text, its row and column.
void FireChoiceEvent(CEditView* view, int eventId, const CTableCell* cell) {
  CControlOptions* control = ControlOf(view);
  const CTableFrame* table = cell->GetTable();
  if (control == nullptr || table == nullptr) return;
  int row = -1, column = -1;
  table->GetCellRowCol(cell, row, column, false);
  control->FireCheckRadioCellEvent(eventId, table->GetTableName(), cell->GetObjName(),
                                   std::to_string(cell->m_radioGroup), std::to_string(cell->m_checked), row, column);
}

}  // namespace

bool CTableCell::RefusesInput(CEditView* view) const {
  return GetLock() != 0 || (!m_record.Formula.empty() && ProtectionType(view) == kProtectFormFill);
}

void CTableCell::SetActive(CEditView* view, bool active) {
  if (!IsTextKind(m_cellKind)) {
    CBasicObj::SetActive(view, active);
    return;
  }
  if (active) {
    if (IsActive()) return;
    if (!GetObjName().empty()) FireCellEvent(view, ocx::kEventBeforeCellEdit, this);
    if (m_numberFormat != nullptr) m_numberFormat->RestoreValue(view, this);
    CTextObj::SetActive(view, true);
    m_childTracker = std::make_unique<CChildTracker>(this);
    KeepTextAsUnedited();
    m_editsAtEditStart = view != nullptr ? view->UndoManager().EditCount() : 0;
    m_undoCountAtEditStart = view != nullptr ? view->UndoManager().GetUndoCount() : 0;
    m_activatedByUndo = view != nullptr && view->UndoManager().IsApplying();
    return;
  }
  m_childTracker.reset();
  m_editsTextBesideChildren = false;
  if (!IsActive()) {
    CTextObj::SetActive(view, false);
    return;
  }
  const std::string typed = GetPlainText();
  const bool textFormat = m_numberFormat != nullptr && m_numberFormat->m_kind == kFormatText;
  if (view != nullptr && view->UndoManager().IsApplying()) {
    // Left because an undo or redo moved the selection: the records restore this cell and the formulas that
    // read it as they were, so nothing is computed from a state half restored.
    CTextObj::SetActive(view, false);
    if (m_numberFormat != nullptr) m_numberFormat->ApplyFormat(view, this);
    return;
  }
  // The text as it was when editing started, or a cell that an undo or redo made current (its text put back by
  // the record after that) with nothing typed since.
  const bool edited = view != nullptr && view->UndoManager().EditCount() != m_editsAtEditStart;
  if (typed == m_textAtEditStart || (m_activatedByUndo && !edited)) {
    // Passed through (Tab, a click) without a change to what it showed: a formula stays, and so does the value;
    // nothing reads anything new.
    CTextObj::SetActive(view, false);
    if (m_numberFormat != nullptr) m_numberFormat->ApplyFormat(view, this);
    return;
  }
  // The formulas this edit brings up to date are undone with it: one step with what was typed (every key of it;
  // at least the newest record when the list's depth dropped older ones meanwhile).
  const int editRecords = edited ? std::max(1, view->UndoManager().GetUndoCount() - m_undoCountAtEditStart) : 0;
  FormulaRecompute::UndoWithEdit undoWithEdit(view, editRecords);
  if (!typed.empty() && typed.front() == '=' && !textFormat) {
    const std::string trimmed = Trim(typed);
    CExpression check(nullptr, nullptr, GetTable());
    if (check.CheckSyntax(trimmed.substr(1)) == -1) {
      m_record.Formula = trimmed;
      ResetFormulaNesting();
      SetCaretPos(TextPos(0, 0, 0));
      ComputeFormula(view, true);
    } else {
      m_record.Formula.clear();
    }
  } else {
    CTextObj::SetActive(view, false);
    if (m_numberFormat != nullptr) {
      m_numberFormat->SetValueText({});
      m_numberFormat->m_applied = 0;
      m_numberFormat->ApplyFormat(view, this);
    }
    // A typed value replaces the formula before the cells that read it learn of the value.
    m_record.Formula.clear();
    ResetFormulaNesting();
    NotifyValueChanged(view);
  }
  CTextObj::SetActive(view, false);
}

void CTableCell::UpdateSelection(CEditView* view) {
  // The end of editing (a click elsewhere, a move to another cell, the table deselected): the host hears of it
  // once, with the text as typed, before a typed formula or number format takes it over.
  if (IsActive() && !GetObjName().empty()) FireCellEvent(view, ocx::kEventAfterCellEdit, this);
  CTextObj::UpdateSelection(view);
  ClearSubSelectionList();
  m_childTracker.reset();
  m_editsTextBesideChildren = false;
}

// ---- the caret commands ----

CTextFrame* CTableCell::CaretFrame() const {
  if (SubSelection().size() != 1) return nullptr;
  return dynamic_cast<CTextFrame*>(SubSelection().front());
}

void CTableCell::ExtendSelLeft(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelLeft(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelLeft(view);
  }
}

void CTableCell::ExtendSelRight(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelRight(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelRight(view);
  }
}

void CTableCell::ExtendSelUp(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelUp(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelUp(view);
  }
}

void CTableCell::ExtendSelDown(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelDown(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelDown(view);
  }
}

void CTableCell::ExtendSelToTextStart(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelToTextStart(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelToTextStart(view);
  }
}

void CTableCell::ExtendSelToTextEnd(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelToTextEnd(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelToTextEnd(view);
  }
}

void CTableCell::ExtendSelToLineStart(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelToLineStart(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelToLineStart(view);
  }
}

void CTableCell::ExtendSelToLineEnd(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::ExtendSelToLineEnd(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->ExtendSelToLineEnd(view);
  }
}

void CTableCell::SelectAllText(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::SelectAllText(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->SelectAllText(view);
  }
}

void CTableCell::MoveCaretToTextStart(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::MoveCaretToTextStart(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->MoveCaretToTextStart(view);
  }
}

void CTableCell::MoveCaretToTextEnd(CEditView* view) {
  if (EditsOwnText()) {
    CTextObj::MoveCaretToTextEnd(view);
  } else if (CTextFrame* frame = CaretFrame()) {
    frame->MoveCaretToTextEnd(view);
  }
}

bool CTableCell::HasTextSel() const {
  if (const CBasicObj* selected = GetFirstSelChild()) return selected->HasTextSel();
  return CTextObj::HasTextSel();
}

void CTableCell::DrawTextSel(CEditView* view, bool all) {
  if (CBasicObj* selected = GetFirstSelChild()) {
    selected->DrawTextSel(view, all);
    return;
  }
  CTextObj::DrawTextSel(view, all);
}

// ---- embedded objects ----

CPoint CTableCell::InCell(int x, int y) const { return CPoint(x - m_rect.left, y - m_rect.top); }

bool CTableCell::EditsOwnText() const {
  return Children().empty() || (m_editsTextBesideChildren && SubSelection().empty());
}

bool CTableCell::HasOwnText() const {
  const std::string text = GetPlainText();
  return !text.empty() && text != "\n" && text != "\r\n";
}

bool CTableCell::PressMeetsChild(CEditView* view, int x, int y) {
  const CPoint at = InCell(x, y);
  for (CBasicObj* child : SubSelection()) {
    if (child->HitTest(view, at.x, at.y, true) != 0) return true;  // a grip of a selected object
    if (child->IsActive() && child->HitTest(view, at.x, at.y, false) != 0) return true;
  }
  // An object is met where it is drawn: a line along its length, not over its whole box.
  return GetRowAtPoint(view, at) != nullptr;
}

CBasicObj* CTableCell::GetRowAtPoint(CEditView* view, CPoint point) {
  if (Children().empty()) return CTextObj::GetRowAtPoint(view, point);
  const CRect probe(point.x, point.y, point.x + 1, point.y + 1);
  for (CBasicObj* child : Children()) {
    if (child->IntersectsRect(view, &probe)) return child;
  }
  return nullptr;
}

void CTableCell::RemoveSelectedChildren(CEditView* view) {
  if (SubSelection().empty()) return;
  if (view != nullptr) AddInsertObjUndo(view->UndoManager(), 2, SubSelection(), 0);
  RemoveSelChildren(view);
  RepaintCell(view);
  MarkModified(view);
}

bool CTableCell::EmbeddedKey(CEditView* view, int key, int repeat, int flags) {
  if (EditsOwnText()) return false;
  CBasicObj* selected = GetFirstSelChild();
  if (selected == nullptr) return true;  // the key has nothing to act on
  if (selected->IsActive()) {
    selected->OnKeyDown(view, key, repeat, flags);
    return true;
  }
  if (key == vk::kBack || key == vk::kDelete) {
    RemoveSelectedChildren(view);
    return true;
  }
  const int step = MoveStep();
  int dx = 0, dy = 0;
  switch (key) {
    case vk::kLeft: dx = -step; break;
    case vk::kRight: dx = step; break;
    case vk::kUp: dy = -step; break;
    case vk::kDown: dy = step; break;
    default: return true;
  }
  const CObArray moved(SubSelection().begin(), SubSelection().end());
  if (view != nullptr) {
    const CTableFrame* table = GetTable();
    const int page = table != nullptr ? table->GetPageIndex() : 0;
    view->UndoManager().AddMoveObjUndo(2, moved, -dx, -dy, page, page);
  }
  for (CBasicObj* child : moved) child->MoveBy(view, dx, dy);
  RepaintCell(view);
  MarkModified(view);
  return true;
}

bool CTableCell::EmbeddedText(CEditView* view, const std::string& text, int repeat, int flags) {
  if (EditsOwnText()) return false;
  CBasicObj* selected = GetFirstSelChild();
  if (SubSelection().size() == 1 && selected->IsActive() && dynamic_cast<CTextFrame*>(selected) != nullptr) {
    selected->InsertText(view, text, repeat, flags);
    return true;
  }
  if (!IsActive()) return true;
  // Text typed over embedded objects becomes an object of its own: a row of text at the cell's corner.
  auto row = std::make_unique<CRotateRow>(view != nullptr ? view->GetDocument() : nullptr, CRect(0, 0, 0, 0));
  row->SetPlainText(view, text);
  row->Relayout(view, 0, false);
  CBasicObj* added = row.get();
  if (!AddChild(row.release())) return true;
  if (view != nullptr) AddInsertObjUndo(view->UndoManager(), 2, CObArray{added}, 1);
  SelectChild(view, added, false);
  RepaintCell(view);
  MarkModified(view);
  return true;
}

void CTableCell::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (GetLock() != 0) return;
  const bool choice = m_cellKind == kKindCheckBox || m_cellKind == kKindRadio;
  if (!choice || ProtectionType(view) == kProtectReadOnly) {
    if (!Children().empty()) {
      // A press on an embedded object goes to the object tool. One beside them lets the objects go; it puts the
      // caret into the cell's own text when the cell has one (else typing makes a label, as over objects).
      const bool meets = PressMeetsChild(view, x, y);
      m_editsTextBesideChildren = IsActive() && !meets && HasOwnText();
      if (!meets) {
        if (!SubSelection().empty()) {
          SelectChild(view, nullptr, false);
          RepaintCell(view);
        }
        if (!m_editsTextBesideChildren) return;
      }
    }
    if (EditsOwnText()) {
      CTextObj::OnLButtonDown(view, flags, x, y);
    } else if (m_childTracker != nullptr) {
      const CPoint at = InCell(x, y);
      m_childTracker->OnLButtonDown(view, flags, at.x, at.y);
      RepaintCell(view);
    }
    return;
  }
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  const int px = x - m_rect.left;
  const int py = y - m_rect.top;
  if (px >= w / 2 - 18 && px <= w / 2 + 17 && py >= h / 2 - 17 && py <= h / 2 + 18) {
    FireChoiceEvent(view, ocx::kEventBeforeClickCheckRadioCell, this);
    if (m_cellKind == kKindRadio) {
      if (CTableFrame* table = GetTable()) {
        table->UncheckRadioGroup(m_radioGroup);
        if (view != nullptr) view->InvalidateObj(table, false);
      }
    }
    m_checked = m_checked == 1 ? 0 : 1;
    MarkModified(view);
    FireChoiceEvent(view, ocx::kEventAfterClickCheckRadioCell, this);
  }
  RepaintCell(view);
}

void CTableCell::OnLButtonUp(CEditView* view, unsigned flags, int x, int y) {
  if (EditsOwnText()) {
    CTextObj::OnLButtonUp(view, flags, x, y);
  } else if (m_childTracker != nullptr) {
    const CPoint at = InCell(x, y);
    m_childTracker->OnLButtonUp(view, flags, at.x, at.y);
    RepaintCell(view);
  }
}

void CTableCell::OnMouseMove(CEditView* view, unsigned flags, int x, int y) {
  if (EditsOwnText()) {
    CTextObj::OnMouseMove(view, flags, x, y);
  } else if (m_childTracker != nullptr) {
    const CPoint at = InCell(x, y);
    m_childTracker->OnMouseMove(view, flags, at.x, at.y);
  }
}

void CTableCell::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  FireCellEvent(view, ocx::kEventDblClickCell, this);
  if (GetLock() != 0) return;
  if (!Children().empty() && !(m_editsTextBesideChildren && IsActive() && !PressMeetsChild(view, x, y))) {
    m_editsTextBesideChildren = false;
    if (!IsActive()) SetActive(view, true);
    if (m_childTracker != nullptr) {
      const CPoint at = InCell(x, y);
      m_childTracker->OnLButtonDblClk(view, flags, at.x, at.y);
    }
    return;
  }
  if (!m_record.Formula.empty()) {
    const std::string upper = platform::MakeUpper(m_record.Formula);
    static const char* const kDateWords[] = {"YEAR", "MONTH", "DAY", "CURDATE", "CHNYEAR", "CHNMONTH", "CHNDAY"};
    const bool dated = std::any_of(std::begin(kDateWords), std::end(kDateWords),
                                   [&upper](const char* word) { return upper.find(word) != std::string::npos; });
    const int protection = ProtectionType(view);
    if (dated && (protection == kProtectReadOnly || protection == kProtectFormFill)) {
      ResetFormulaNesting();
      ComputeFormula(view, true);
    }
    return;
  }
  CTextObj::OnLButtonDblClk(view, flags, x, y);
}

void CTableCell::InsertText(CEditView* view, const std::string& text, int repeat, int flags) {
  if (RefusesInput(view) || EmbeddedText(view, text, repeat, flags)) return;
  CTextObj::InsertText(view, text, repeat, flags);
}

void CTableCell::OnKeyDown(CEditView* view, int key, int repeat, int flags) {
  if (RefusesInput(view) || EmbeddedKey(view, key, repeat, flags)) return;
  CTextObj::OnKeyDown(view, key, repeat, flags);
}

bool CTableCell::CopySelectedChildren() {
  if (SubSelection().empty()) return false;
  EmptyClipboard();
  AddClipboardData(PellonObjectFormat(), WriteObjectsForClipboard(SubSelection()));
  return true;
}

void CTableCell::CopyText(CEditView* view) {
  CBasicObj* selected = GetFirstSelChild();
  if (selected != nullptr && selected->IsActive()) {
    selected->CopyText(view);
  } else if (!CopySelectedChildren() && EditsOwnText()) {
    CTextObj::CopyText(view);
  }
}

void CTableCell::CutText(CEditView* view) {
  if (RefusesInput(view)) return;
  CBasicObj* selected = GetFirstSelChild();
  if (selected != nullptr && selected->IsActive()) {
    selected->CutText(view);
  } else if (CopySelectedChildren()) {
    RemoveSelectedChildren(view);
  } else if (EditsOwnText()) {
    CTextObj::CutText(view);
  }
}

void CTableCell::PasteText(CEditView* view, int mode) {
  if (RefusesInput(view)) return;
  CBasicObj* selected = GetFirstSelChild();
  if (selected != nullptr && selected->IsActive()) {
    selected->PasteText(view, mode);
    return;
  }
  SelectChild(view, nullptr, false);
  // Objects on the clipboard become objects of the cell; text goes into a cell that holds none.
  std::vector<CBasicObj*> objects;
  if (ReadObjectsFromClipboard(&objects) && !objects.empty()) {
    for (CBasicObj* object : objects) {
      object->SetLock(CBasicObj::kUnlocked);
      if (!AddChild(object)) delete object;
    }
    CObArray added;
    for (CBasicObj* object : objects) {
      if (object->GetParent() == this) added.push_back(object);
    }
    if (view != nullptr && !added.empty()) AddInsertObjUndo(view->UndoManager(), 2, added, 1);
    RepaintCell(view);
    MarkModified(view);
    return;
  }
  if (EditsOwnText()) CTextObj::PasteText(view, mode);
}

// ---- formats of the selected embedded objects ----

bool CTableCell::SetOnSelectedChildren(CEditView* view, const std::function<void(CBasicObj*)>& set) {
  CBasicObj* first = GetFirstSelChild();
  if (first == nullptr) return false;
  if (GetLock() != 0) return true;
  if (first->IsActive()) {
    set(first);
    return true;
  }
  const CObArray selected(SubSelection().begin(), SubSelection().end());
  if (view != nullptr) view->UndoManager().AddObjPropUndo(2, selected);
  for (CBasicObj* child : selected) set(child);
  RepaintCell(view);
  MarkModified(view);
  return true;
}

#define CELL_FORMAT(Type, Getter, Setter)                                                             \
  Type CTableCell::Getter() const {                                                                  \
    const CBasicObj* first = GetFirstSelChild();                                                     \
    return first != nullptr ? first->Getter() : CTextObj::Getter();                                  \
  }                                                                                                  \
  void CTableCell::Setter(CEditView* view, Type value) {                                             \
    if (!SetOnSelectedChildren(view, [&](CBasicObj* child) { child->Setter(view, value); })) {       \
      CTextObj::Setter(view, value);                                                                 \
    }                                                                                                \
  }

CELL_FORMAT(int, GetWeight, SetWeight)
CELL_FORMAT(bool, GetItalic, SetItalic)
CELL_FORMAT(COLORREF, GetFontColor, SetFontColor)
CELL_FORMAT(int, GetUnderLine, SetUnderLine)
CELL_FORMAT(int, GetFontSize, SetFontSize)
CELL_FORMAT(int, GetAlignment, SetAlignment)

#undef CELL_FORMAT

std::string CTableCell::GetFontName() const {
  const CBasicObj* first = GetFirstSelChild();
  return first != nullptr ? first->GetFontName() : CTextObj::GetFontName();
}

void CTableCell::SetFontName(CEditView* view, const std::string& name) {
  if (!SetOnSelectedChildren(view, [&](CBasicObj* child) { child->SetFontName(view, name); })) {
    CTextObj::SetFontName(view, name);
  }
}

// ---- the table's radio groups ----

void CTableFrame::UncheckRadioGroup(int group) {
  for (CTableCell* cell : GetAllCells()) {
    if (cell->m_cellKind == CTableCell::kKindRadio && cell->m_radioGroup == group) cell->m_checked = 0;
  }
}

}  // namespace pellon
