// Undo and redo: the walk over the active section's buffer, and what applying each action kind does.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

namespace {

// Either pointer may be null, for a line that only lost elements or an element without a line.
// Measuring comes first because breaking into rows depends on the element's new size.
void Relayout(CEditEngine& engine, CFieldElement* element, CLineObj* line) {
  if (element != nullptr) element->Measure(engine.GetMeasureDC());
  if (line != nullptr) {
    line->BreakIntoRows(engine.GetMeasureDC());
    line->RecalcLayout();
  }
}

// Moves `count` elements that follow index `anchor` in `from` (all of them from the start when the anchor is
// -1) to the end of `to`.
void MoveElements(CLineObj* from, int anchor, int count, CLineObj* to) {
  if (from == nullptr || to == nullptr || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    // The index stays the same because each removal moves the next element into that slot. With a,
    // b, c, d, anchor 1 and count 2, c and then d move and a, b remain. A count larger than what
    // is left simply stops early.
    CFieldElement* element = from->GetElementAt(anchor + 1);
    if (element == nullptr) break;
    from->RemoveElement(element, false, false);
    to->AppendElement(element);
  }
}

// Moves `count` lines that follow line `anchor` of the cell `from` to the end of the cell `to`.
void MoveLines(CCellObj* from, int anchor, int count, CCellObj* to) {
  // Within one cell the move would only shuffle its lines to the end, so that case is refused
  // along with null cells.
  if (from == nullptr || to == nullptr || from == to || count <= 0) return;
  for (int i = 0; i < count; ++i) {
    CLineObj* line = from->GetLineAt(anchor + 1);
    if (line == nullptr) break;
    from->DetachLine(line);
    to->AppendLine(line);
  }
}

// True when the element lies inside the node (a line, a cell or a table).
bool IsInside(const CFieldElement* element, const CElement* node) {
  if (element == nullptr || node == nullptr) return false;
  // The climb starts at the element's line, so elements of nested tables also count as inside the
  // outer cell, table or line. It needs the parent links and must therefore run before the node is
  // detached.
  for (const CElement* each = element->GetLine(); each != nullptr; each = each->GetParent()) {
    if (each == node) return true;
  }
  return false;
}

// Lays out, once each, the tables of the section (and of its cells, innermost first) that a walk with deferred
// layouts marked: putting a table's cells back one action at a time would otherwise lay the whole table out for
// every cell.
void LayOutMarkedTables(CSectionObj& section, CDC* dc) {
  for (int i = 0; i < section.GetLineCount(); ++i) {
    CLineObj* line = section.GetLineAt(i);
    CTableObj* table = line != nullptr ? line->GetTable() : nullptr;
    if (table == nullptr) continue;
    for (int c = 0; c < table->GetCellCount(); ++c) {
      // The cells go first, since the size of a table depends on what its cells hold, including
      // tables inside them.
      if (CCellObj* cell = table->GetCellAt(c)) LayOutMarkedTables(*cell, dc);
    }
    if (table->IsLayoutPending()) line->CalcLayout(dc);
  }
}

// Defers the tables' layouts for the length of an undo or redo walk.
class DeferredTableLayouts {
 public:
  // The switch is static and so concerns every table, not just those of one section. Tying it to a
  // scope turns it off again however the walk ends.
  DeferredTableLayouts() { CTableObj::DeferLayouts(true); }
  ~DeferredTableLayouts() { CTableObj::DeferLayouts(false); }
  DeferredTableLayouts(const DeferredTableLayouts&) = delete;
  DeferredTableLayouts& operator=(const DeferredTableLayouts&) = delete;
};

}  // namespace

// Call this before removing a node; otherwise the current element could be left pointing into what
// was removed.
void CEditEngine::ForgetCurrentElementIn(const CElement* node) {
  if (IsInside(currentElement_, node)) SetCurrentElement(nullptr, 0);
}

// `kind` is what has to be done now, already inverted for an undo. The result is the position for
// the caret; an empty one means the target was not found, and the walk then keeps the last
// position it had.
CCursorPos CEditEngine::ApplyObjectAction(int kind, const CUndoObjectAction& object, CSectionObj& section) {
  CDocBody* body = GetCurrentDocument();
  const CCursorPos prev = object.GetPrevPos();
  const CCursorPos cur = object.GetCurPos();
  CDC* dc = GetMeasureDC();
  if (kind == CE_ACTION_InsertObject) {
    switch (object.containerType) {
      case CONTAINER_FIELD: {
        CLineObj* line = section.GetLineAtPos(cur);
        // Only a blank element of the recorded kinds is made here. Text and properties are put
        // back by the span and property kinds in ApplyUndoAction.
        CFieldElement* element = CreateFieldElement(object.fieldKind, object.textKind);
        if (line == nullptr || element == nullptr) {
          delete element;
          return {};
        }
        // A negative element index means the end of the line.
        line->InsertElementAt(cur.elem < 0 ? line->GetElementCount() : cur.elem, element);
        Relayout(*this, element, line);
        return prev;
      }
      case CONTAINER_LINE: {
        CSectionObj* container = &section;
        // Outside a table cell the line index falls back to `baseline` when `line` is negative.
        // For a cell, `line` counts within that cell, and a negative index appends.
        int index = cur.line >= 0 ? cur.line : cur.baseline;
        if (cur.cellindex >= 0) {
          container = section.GetCellAtPos(cur);
          index = cur.line;
        }
        if (container == nullptr) return {};
        auto* line = new CLineObj(body);
        // When the insertion is refused the new line still belongs to this method and has to be
        // deleted; the cell case below follows the same rule.
        if (!container->InsertLineAt(index < 0 ? container->GetLineCount() : index, line)) {
          delete line;
          return {};
        }
        return cur;
      }
      case CONTAINER_TABLE: {
        CLineObj* line = section.GetLineAt(cur.baseline);
        if (line == nullptr) return {};
        line->SetTable(new CTableObj(body));
        return cur;
      }
      case CONTAINER_CELL: {
        CTableObj* table = section.GetTableAtPos(cur);
        if (table == nullptr) return {};
        auto* cell = new CCellObj(body);
        const int index = cur.cellindex >= 0 ? cur.cellindex : table->GetCellCount();
        if (!table->InsertCellAt(index, cell)) {
          delete cell;
          return {};
        }
        return cur;
      }
      default: return {};
    }
  }
  switch (object.containerType) {
    case CONTAINER_FIELD: {
      CLineObj* line = section.GetLineAtPos(cur);
      CFieldElement* element = line != nullptr ? line->GetElementAt(cur.elem) : nullptr;
      if (element == nullptr) return {};
      // Cleared before the removal, so that the engine does not keep a pointer to an element that
      // has gone.
      if (element == GetCurrentElement()) SetCurrentElement(nullptr, 0);
      line->RemoveElement(element, true, false);
      Relayout(*this, nullptr, line);
      return prev;
    }
    case CONTAINER_LINE: {
      CLineObj* line = section.GetLineAtPos(cur);
      if (line == nullptr) return {};
      ForgetCurrentElementIn(line);
      // The container is fetched while the line is still attached, because the line must not be
      // used after RemoveLine.
      CSectionObj* container = line->GetContainer();
      if (container == nullptr) return {};
      container->RemoveLine(line);
      if (container->GetNodeType() == NODE_CELL) static_cast<CCellObj*>(container)->Layout(dc);
      return prev;
    }
    case CONTAINER_CELL: {
      CCellObj* cell = section.GetCellAtPos(cur);
      if (cell == nullptr) return {};
      ForgetCurrentElementIn(cell);
      cell->GetTable()->RemoveCell(cell);
      return prev;
    }
    case CONTAINER_TABLE: {
      // Taking the table back out of its line (the line itself stays).
      CLineObj* line = section.GetLineAt(cur.baseline);
      if (line == nullptr || line->GetTable() == nullptr) return {};
      ForgetCurrentElementIn(line->GetTable());
      line->DeleteTable();
      Relayout(*this, nullptr, line);
      return prev;
    }
    default: return {};
  }
}

// Undo runs the same cases as redo with the inverse kind, so undoing an insertion goes through the
// deletion code. Moves and property changes still need the direction, to choose between source and
// destination or old and new text.
CCursorPos CEditEngine::ApplyUndoAction(const CUndoAction& action, bool undo) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (section == nullptr) return {};
  const CCursorPos prev = action.GetPrevPos();
  const CCursorPos cur = action.GetCurPos();
  const bool undoing = undo;
  const int kind = undo ? action.GetInverseKind() : action.GetKind();
  CDC* dc = GetMeasureDC();

  switch (kind) {
    case CE_ACTION_InsertSpan:
    case CE_ACTION_DeleteSpan: {
      const auto& span = static_cast<const CUndoSpanAction&>(action);
      CFieldElement* element = section->GetElementAtPos(kind == CE_ACTION_InsertSpan ? prev : cur);
      if (element == nullptr) return {};
      // The smaller offset is the start of the span whichever way the caret moved: typing from 5
      // to 8 and backspacing from 8 to 5 both give 5.
      const int at = std::min(prev.symtaxpos, cur.symtaxpos);
      if (auto* text = dynamic_cast<CTextElement*>(element)) {
        if (kind == CE_ACTION_InsertSpan) {
          text->InsertSource(span.GetText(), at, true);
        } else {
          text->DeleteSource(at, span.GetTextLength(), true);
        }
      } else if (kind == CE_ACTION_InsertSpan) {
        // Pictures and plug-in items: their data is replaced by the recorded bytes.
        element->ReplaceData(span.GetText());
      }
      Relayout(*this, element, element->GetLine());
      return prev;
    }
    case CE_ACTION_InsertObject:
    case CE_ACTION_DeleteObject:
      return ApplyObjectAction(kind, static_cast<const CUndoObjectAction&>(action), *section);
    case CE_ACTION_SplitObject:
    case CE_ACTION_MergeObject: {
      // `charpos` of the source and destination positions holds the number of lines or elements
      // moved, not a text offset.
      const auto& move = static_cast<const CUndoMoveAction&>(action);
      if (move.containerType == CONTAINER_LINE) {
        CCellObj* source = section->GetCellAtPos(move.srcPos);
        CCellObj* dest = section->GetCellAtPos(move.destPos);
        if (undoing) {
          // An undo takes back the lines after the recorded destination line. The forward move
          // names the first line to go, hence the minus one to get the line before it.
          MoveLines(dest, move.destPos.line, move.destPos.charpos, source);
        } else {
          MoveLines(source, move.srcPos.line - 1, move.srcPos.charpos, dest);
        }
        if (source != nullptr) source->Layout(dc);
        if (dest != nullptr) dest->Layout(dc);
        return undoing ? prev : cur;
      }
      if (move.containerType != CONTAINER_FIELD) return {};
      CLineObj* source = section->GetLineAtPos(move.srcPos);
      CLineObj* dest = section->GetLineAtPos(move.destPos);
      if (undoing) {
        // The undo test comes before the test on `kind`, which has been inverted by then. Elements
        // return to the end of the source, the place a split took them from.
        MoveElements(dest, move.destPos.elem, move.destPos.charpos, source);
      } else if (kind == CE_ACTION_SplitObject) {
        // For a split, `srcPos.elem` is the last element that stays; for a merge it is the first
        // that moves, so one is subtracted. Splitting a, b, c, d with 1 and a count of 2 moves c
        // and d; merging from 0 uses anchor -1 and starts at the first element.
        MoveElements(source, move.srcPos.elem, move.srcPos.charpos, dest);
      } else {
        MoveElements(source, move.srcPos.elem - 1, move.srcPos.charpos, dest);
      }
      Relayout(*this, nullptr, source);
      Relayout(*this, nullptr, dest);
      return undoing ? prev : cur;
    }
    case CE_ACTION_ChangeProps: {
      const auto& props = static_cast<const CUndoChangeProps&>(action);
      const std::string& text = undoing ? props.GetOldProps() : props.GetNewProps();
      switch (props.containerType) {
        case CONTAINER_FIELD: {
          CFieldElement* element = section->GetElementAtPos(cur);
          if (element == nullptr) return {};
          // Text that already matches is not applied again, but the layout below runs either way.
          if (text != element->GetPropsText()) element->ApplyPropsText(text);
          Relayout(*this, element, element->GetLine());
          return cur;
        }
        case CONTAINER_LINE: {
          CLineObj* line = section->GetLineAtPos(cur);
          if (line == nullptr) return {};
          if (text != line->GetPropsText()) line->ParseTagHead(text);
          Relayout(*this, nullptr, line);
          return cur;
        }
        case CONTAINER_TABLE: {
          CTableObj* table = section->GetTableAtPos(cur);
          if (table == nullptr) return {};
          if (text != table->GetSnapshotText()) table->ApplySnapshotText(text);
          // During a walk the layouts of tables are deferred, so this marks the table and
          // LayOutMarkedTables does the work afterwards.
          table->CalcLayout(dc);
          if (CLineObj* line = table->GetLine()) line->CalcLayout(dc);
          return cur;
        }
        case CONTAINER_CELL: {
          CCellObj* cell = section->GetCellAtPos(cur);
          if (cell == nullptr) return {};
          if (text != cell->GetPropsText()) cell->ParseTagHead(text);
          cell->GetTable()->CalcLayout(dc);
          return cur;
        }
        case CONTAINER_ITEM: {
          // An empty record means the field did not exist, so it is removed. Otherwise the first
          // character is only a prefix that tells an existing empty value from a missing one: a
          // record of one character restores an empty value.
          if (text.empty()) {
            body->RemoveMicroField(props.itemName);
          } else {
            body->SetMicroField(props.itemName, text.substr(1));
          }
          ShowItemAgain(props.itemName);
          return cur;
        }
        default: return {};
      }
    }
    default: return {};
  }
}

void CEditEngine::KeepCaretInSection(CSectionObj& section) {
  if (currentElement_ != nullptr) return;
  CCursorPos caret = section.GetCaretPos();
  const int count = section.GetLineCount();
  if (count == 0) return;
  const int baseline = std::clamp(caret.baseline, 0, count - 1);
  CLineObj* line = section.GetLineAt(baseline);
  if (line != nullptr && line->GetElementCount() > 0) SetCurrentElement(line->GetElementAt(0), 0);
}

void CEditEngine::FinishUndoWalk(CSectionObj& section, const CCursorPos& caret) {
  // The recorded position is tried first; the fallback acts only when no element is current.
  if (!caret.IsSet() || !PlaceCaretAt(caret)) KeepCaretInSection(section);
  // The walk may have removed lines the pages still name: the refresh lays the pages out again before the caret
  // or anything else looks at them.
  Refresh();
}

int CEditEngine::Undo() {
  if (IsReadOnlyMode()) return docMode;
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  CUndoBuffer* buffer = section != nullptr ? section->GetUndoBuffer() : nullptr;
  if (buffer == nullptr) return docMode;
  section->SetUndoStepStart(1);
  section->SetCaretPos(section->GetCaretPos(), false);
  if (!buffer->CanStep(true)) return docMode;
  // Stays set through the walk and the table layouts. A return added before it is reset would
  // leave the engine busy.
  busy = 1;
  CCursorPos caret;
  CUndoAction* action = nullptr;
  {
    // The inner block ends the deferral before LayOutMarkedTables runs, so that the layouts asked
    // for there are carried out.
    const DeferredTableLayouts deferred;
    while (buffer->PeekUndo(action)) {
      const CCursorPos pos = ApplyUndoAction(*action, true);
      if (pos.IsSet()) caret = pos;
      buffer->StepBack();
      // The flag sits on the first action of a step, which a backward walk reaches last, so that
      // action is applied before stopping. It is read after StepBack, which therefore has to leave
      // the action alive.
      if (action->GetStepStart() == 1) break;
    }
  }
  LayOutMarkedTables(*section, GetMeasureDC());
  busy = 0;
  // The selected range was set before the walk changed the text, so its offsets may no longer fit.
  if (currentElement_ != nullptr) currentElement_->ClearSelRange();
  FinishUndoWalk(*section, caret);
  return docMode;
}

int CEditEngine::Redo() {
  if (IsReadOnlyMode()) return docMode;
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  CUndoBuffer* buffer = section != nullptr ? section->GetUndoBuffer() : nullptr;
  if (buffer == nullptr) return docMode;
  section->SetUndoStepStart(1);
  section->SetCaretPos(section->GetCaretPos(), false);
  if (!buffer->CanStep(false)) return docMode;
  busy = 1;
  CCursorPos caret;
  CUndoAction* action = nullptr;
  bool first = true;
  {
    const DeferredTableLayouts deferred;
    while (buffer->PeekRedo(action)) {
      // Walking forward, the next flagged action belongs to the following step and must not be
      // applied, while `first` lets this step's own flag pass. With the flags 1, 0, 0, 1 a redo
      // from the start applies three actions and stops before the fourth.
      if (!first && action->GetStepStart() == 1) break;
      const CCursorPos pos = ApplyUndoAction(*action, false);
      // The last set position wins, so the caret ends where the latest action of the step that
      // found its target left it.
      if (pos.IsSet()) caret = pos;
      buffer->StepForward();
      first = false;
    }
  }
  LayOutMarkedTables(*section, GetMeasureDC());
  busy = 0;
  FinishUndoWalk(*section, caret);
  return docMode;
}

}  // namespace structured
