// The engine's table commands: inserting a table, merging two selected cells, appending copied rows and
// fixing a row's height.

#include <algorithm>

#include "structured/engine/EditEngine.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

constexpr char kNoNestedTables[] = "\xB1\xED\xB8\xF1\xB2\xBB\xC4\xDC\xC7\xB6\xCC\xD7!";  // 表格不能嵌套!
constexpr int kMinColumnWidth = 16;

}  // namespace

// Climbs from the current element to its line and on to the line's parent, and answers null as
// soon as one of them is missing. The node type test is what makes the cast valid, since a line's
// parent need not be a cell.
CCellObj* CEditEngine::GetCaretCell() const {
  const CLineObj* line = currentElement_ != nullptr ? currentElement_->GetLine() : nullptr;
  CElement* parent = line != nullptr ? line->GetParent() : nullptr;
  return parent != nullptr && parent->GetNodeType() == NODE_CELL ? static_cast<CCellObj*>(parent) : nullptr;
}

// Goes by the caret's baseline, an index into the section's lines, so the result is the table set
// on that line, or null on a plain line. The flag getters and setters below all rely on it.
CTableObj* CEditEngine::GetCaretBaselineTable() const {
  const CSectionObj* section = GetActiveSection();
  if (section == nullptr || currentElement_ == nullptr) return nullptr;
  CCursorPos pos;
  GetCaretPos(pos);
  const CLineObj* line = section->GetLineAt(pos.baseline);
  return line != nullptr ? line->GetTable() : nullptr;
}

// Gives 0 both for a cleared flag and for a caret outside a table, so the caller can't tell the
// two apart. GetTableFixStyle answers the same way.
int CEditEngine::GetTableDatabaseRecord() const {
  const CTableObj* table = GetCaretBaselineTable();
  return table != nullptr && table->databaseRecord != 0 ? 1 : 0;
}

void CEditEngine::SetTableDatabaseRecord(bool flag) {
  if (CTableObj* table = GetCaretBaselineTable()) table->databaseRecord = flag ? 1 : 0;
}

int CEditEngine::GetTableFixStyle() const {
  const CTableObj* table = GetCaretBaselineTable();
  return table != nullptr && table->fixStyle != 0 ? 1 : 0;
}

void CEditEngine::SetTableFixStyle(bool flag) {
  if (CTableObj* table = GetCaretBaselineTable()) table->fixStyle = flag ? 1 : 0;
}

// The table is laid out before the line that holds it, so the line works from the table's new
// size. Call it after a change to rows or cells.
void CEditEngine::RelayoutTable(CTableObj* table) {
  if (table == nullptr) return;
  table->CalcLayout(GetMeasureDC());
  if (CLineObj* line = table->GetLine()) line->CalcLayout(GetMeasureDC());
}

// Every refusal up to the nested table check comes before StartUserAction, so a refused call opens
// no undo step.
bool CEditEngine::InsertTable(int columns, int rows, int columnWidth, const std::string& name,
                              const std::string& layerNo) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (IsReadOnlyMode() || fixStyle || section == nullptr) return false;
  // With no current element the section's last line stands in for the caret's. It may be null, and
  // then the new line is simply appended.
  CLineObj* caretLine = currentElement_ != nullptr ? currentElement_->GetLine() : section->GetLastLine();
  if (caretLine != nullptr && (caretLine->readOnly || caretLine->fixedLine)) return false;
  // Must come before the width is worked out, which divides by the number of columns.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  if (GetCaretCell() != nullptr) {
    if (window_ != nullptr) window_->ShowMessage(kNoNestedTables);
    return false;
  }
  // A width below 1 asks for equal shares of the section: 640 over 5 columns gives 128. The
  // minimum applies afterwards, so 60 columns get 16 instead of 10 and the table is wider than the
  // section.
  if (columnWidth < 1) columnWidth = section->GetWidth() / columns;
  columnWidth = std::max(columnWidth, kMinColumnWidth);
  StartUserAction();
  auto* line = new CLineObj(body);
  // Before the caret's line when that line is empty (the empty line then follows the table), else after it.
  const bool before = caretLine != nullptr && caretLine->IsEmpty();
  const bool placed = caretLine == nullptr ? section->AppendLine(line)
                      : before            ? section->InsertLineBefore(line, caretLine)
                                          : section->InsertLineAfter(line, caretLine);
  // The section has not taken the line, so it is still owned here and has to be deleted.
  if (!placed) {
    delete line;
    return false;
  }
  auto* table = new CTableObj(body);
  table->SetName(name);
  // EngineBlocks.cpp reads this text back as a number: a table with a nonzero one can bound a
  // block.
  table->SetLayerNo(layerNo);
  line->SetTable(table);
  table->CreateGrid(rows, columns, columnWidth);
  line->AppendElement(new CLineBreakField());
  // Recorded only once the line holds both its table and its closing line break.
  line->RecordUndo(false, false);
  line->CalcLayout(GetMeasureDC());
  // A table is always followed by a line: the caret can always get below it.
  if (!before) {
    // Needed only when the table went after the caret's line; otherwise the empty caret line
    // already follows it. If this insertion fails, just the spare line is dropped and the table
    // stays.
    auto* empty = new CLineObj(body);
    if (section->InsertLineAfter(empty, line)) {
      empty->AppendElement(new CTextElement());
      empty->AppendElement(new CLineBreakField());
      empty->RecordUndo(false, false);
      empty->CalcLayout(GetMeasureDC());
    } else {
      delete empty;
    }
  }
  // The caret moves into the table first, because the position handed to the section is then read
  // back from the current element.
  SetCurrentElement(table->GetFirstElement(), 0);
  CCursorPos caret;
  GetCaretPos(caret);
  section->SetCaretPos(caret, false);
  if (CDocBody* body = GetCurrentDocument()) body->Paginate();
  UpdateCaretPage(false);
  UpdateScrollSizes();
  UpdateView(1);
  return true;
}

// Merges exactly two selected cells that share both column edges or both row edges. The upper or
// left one survives with the joined span and takes the other's content. All checks come before the
// undo step is opened.
bool CEditEngine::MergeCells() {
  CDocBody* body = GetCurrentDocument();
  if (IsReadOnlyMode() || fixStyle || body == nullptr) return false;
  CCellObj* caretCell = GetCaretCell();
  CTableObj* table = caretCell != nullptr ? caretCell->GetTable() : nullptr;
  if (table == nullptr || table->fixStyle || !table->HasCellSelection()) return false;
  std::vector<CCellObj*> chosen;
  for (int i = 0; i < table->GetCellCount(); ++i) {
    if (table->GetCellAt(i)->IsCellSelected()) chosen.push_back(table->GetCellAt(i));
  }
  if (chosen.size() != 2) return false;
  CCellObj* kept = chosen[0];
  CCellObj* merged = chosen[1];
  int left = kept->leftAttach, right = kept->rightAttach, top = kept->topAttach, bottom = kept->botAttach;
  // Same columns: the upper cell is kept. With rows 1 to 2 in the first cell and 0 to 1 in the
  // second, the two are swapped and the span becomes top 0, bottom 2. Left and right keep their
  // starting values, which are equal in both cells.
  if (kept->leftAttach == merged->leftAttach && kept->rightAttach == merged->rightAttach) {
    if (merged->topAttach < kept->topAttach) std::swap(kept, merged);
    top = kept->topAttach;
    bottom = merged->botAttach;
  } else if (kept->topAttach == merged->topAttach && kept->botAttach == merged->botAttach) {
    if (merged->leftAttach < kept->leftAttach) std::swap(kept, merged);
    left = kept->leftAttach;
    right = merged->rightAttach;
  } else {
    return false;
  }
  StartUserAction();
  const CCursorPos keptPos = kept->GetCellPos();
  // Has to be read before ReadSpans changes the cell, as it is the state an undo returns to.
  const std::string before = kept->GetPropsText();
  // Two actions with the same old and new properties enclose the records of the content move and
  // the removed cell. Whichever way the undo list is walked, a change of the kept cell's
  // properties is met first.
  auto* opening = new CUndoChangeProps();
  auto* closing = new CUndoChangeProps();
  for (CUndoChangeProps* action : {opening, closing}) {
    action->containerType = CONTAINER_CELL;
    action->SetOldProps(before);
    action->SetPrevPos(keptPos);
    action->SetCurPos(keptPos);
  }
  opening->SetStepStart(body->TakeUndoStepStart(true));
  body->AddUndoAction(opening);
  table->ClearSelection();
  kept->ReadSpans(left, right, top, bottom);
  // The caret must leave the merged cell before its content is moved and the cell is removed, or
  // the current element would still be tied to it.
  if (IsInsideCell(currentElement_, merged)) SetCurrentElement(kept->GetFirstElement(), 0);
  kept->MergeContent(merged, false);
  // Recorded while the cell is still part of the table. After RemoveCell the pointer is not used
  // again.
  merged->RecordUndo(true, true);
  table->RemoveCell(merged);
  const std::string after = kept->GetPropsText();
  // The opening action is already in the body's list and is completed here, as the new properties
  // are known only after the spans and the content have changed.
  opening->SetNewProps(after);
  closing->SetNewProps(after);
  closing->SetStepStart(body->TakeUndoStepStart(true));
  body->AddUndoAction(closing);
  RelayoutTable(table);
  if (CSectionObj* section = body->GetActiveSection()) {
    CCursorPos caret;
    GetCaretPos(caret);
    section->SetCaretPos(caret, false);
  }
  // The kept cell's rows changed their heights: the pages follow.
  Refresh();
  return true;
}

bool CEditEngine::IsInsideCell(const CFieldElement* element, const CCellObj* cell) {
  return element != nullptr && element->GetLine() != nullptr && element->GetLine()->GetParent() == cell;
}

// A negative lineIndex means the table at the caret. GetBaseLine is used there because GetLine may
// give a line inside a cell, while the table hangs on the section's line.
int CEditEngine::AppendTableRows(int lineIndex, int count) {
  CDocBody* body = GetCurrentDocument();
  CSectionObj* section = body != nullptr ? body->GetActiveSection() : nullptr;
  if (section == nullptr) return 0;
  CLineObj* line = nullptr;
  if (lineIndex < 0) {
    line = currentElement_ != nullptr ? currentElement_->GetBaseLine() : nullptr;
  } else {
    line = section->GetLineAt(lineIndex);
  }
  CTableObj* table = line != nullptr ? line->GetTable() : nullptr;
  if (table == nullptr || table->GetRowCount() == 0) return 0;
  StartUserAction();
  // The last row is the pattern for the new ones, hence the earlier refusal of a table without
  // rows. The result 1 says that the call ran, not how many rows were added.
  table->AppendRowCopy(table->GetRowCount() - 1, count);
  RelayoutTable(table);
  UpdateView(1);
  return 1;
}

int CEditEngine::SetTableRowMode(int row, int mode, float lines) {
  CLineObj* line = currentElement_ != nullptr ? currentElement_->GetBaseLine() : nullptr;
  CTableObj* table = line != nullptr ? line->GetTable() : nullptr;
  if (table == nullptr) return 0;
  // An invalid row or mode still goes to the table, whose return value is the answer, but without
  // an undo step, a relayout or a repaint.
  if (row < 0 || row >= table->GetRowCount() || mode < 0 || mode > 3) return table->SetRowMode(row, mode, lines);
  // The host's change is an undo step of its own: an undo past it gives the rows of before back, and the
  // steps before it find the table as they left it.
  StartUserAction();
  // The pair has to be opened before the rows change and closed after it, so that it encloses the
  // change.
  CTableObj::PropsPair pair = table->BeginPropsPair();
  const int result = table->SetRowMode(row, mode, lines);
  table->EndPropsPair(pair);
  RelayoutTable(table);
  UpdateView(1);
  return result;
}

}  // namespace structured
