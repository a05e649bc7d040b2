/*
 * Covers a cell's tag, its place in the table's grid, its undo records and the editing of the
 * lines it holds. The four attach coordinates, with right and bottom exclusive, come in through
 * ReadProps, which derives the width from the table's columns, so a cell needs its parent before
 * its props are read. Edits walk the lines and their elements, record undo while positions still
 * hold, and then lay the lines out again. CTableObj::IndexOfCell stands here too, as it works on
 * the index hint each cell carries.
 */
#include "structured/model/CellObj.h"

#include <algorithm>
#include <cstdio>

#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TableObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/UndoAction.h"

namespace structured {

namespace {

// Pads and coordinates read from a record are kept within these bounds.
constexpr int kMaxPad = 1000;

// Column and row coordinates share the bounds 0..kMaxRows, so a parsed -3 becomes 0. The fallback
// is returned as it is, without clamping.
int Coordinate(const StringMap& props, const char* key, int fallback) {
  if (!MapHas(props, key)) return fallback;
  return std::clamp(ParseInt(MapValue(props, key)), 0, CTableObj::kMaxRows);
}

}  // namespace

CCellObj::CCellObj(CDocBody* body) : CSectionObj(NODE_CELL, body) {}

CCellObj::~CCellObj() { ClearRowSlices(); }

// ---------------------------------------------------------------------------------------------------------
// Place in the table

CTableObj* CCellObj::GetTable() const {
  // The node type check is what makes the cast valid. Callers must expect null for a cell that has
  // no parent or sits in something other than a table.
  return parent_ != nullptr && parent_->GetNodeType() == NODE_TABLE ? static_cast<CTableObj*>(parent_) : nullptr;
}

int CTableObj::IndexOfCell(const CCellObj* cell) const {
  if (cell == nullptr) return -1;
  // A table of many cells asks for each cell's index over and over (cursor positions, undo records): the
  // place the cell was last found at is tried first, then the place beside a neighbour's, and only a cell
  // that moved is searched for.
  const int count = cells_.GetCount();
  // A hint counts only if the array holds this very cell there, so a stale hint costs time but
  // cannot give a wrong index.
  auto at = [&](int index) { return index >= 0 && index < count && cells_.GetAt(index) == cell; };
  int index = cell->indexHint_;
  if (!at(index)) {
    auto asCell = [](const CElement* node) {
      return node != nullptr && node->GetNodeType() == NODE_CELL ? static_cast<const CCellObj*>(node) : nullptr;
    };
    const CCellObj* prev = asCell(cell->GetPrev());
    const CCellObj* next = asCell(cell->GetNext());
    // If the previous cell was last found at 6, place 7 is tried. The neighbour's own hint may be
    // stale, which the same check catches.
    if (prev != nullptr && at(prev->indexHint_ + 1)) {
      index = prev->indexHint_ + 1;
    } else if (next != nullptr && at(next->indexHint_ - 1)) {
      index = next->indexHint_ - 1;
    } else {
      index = cells_.IndexOf(cell);
    }
  }
  // The hint is mutable, so even this const lookup updates it; a cell that is not found keeps its
  // old hint.
  if (index >= 0) cell->indexHint_ = index;
  return index;
}

int CCellObj::IndexInTable() const {
  const CTableObj* table = GetTable();
  return table != nullptr ? table->IndexOfCell(this) : -1;
}

CCursorPos CCellObj::GetCellPos() const {
  const CTableObj* table = GetTable();
  const CLineObj* line = table != nullptr ? table->GetLine() : nullptr;
  return CCursorPos(line != nullptr ? line->IndexInParent() : -1, IndexInTable(), -1, -1, -1, -1);
}

// Sets the coordinates alone, unclamped, and leaves the width as it was. Use ReadSpans when the
// width has to follow the columns.
void CCellObj::SetSpans(int left, int right, int top, int bottom) {
  leftAttach = left;
  rightAttach = right;
  topAttach = top;
  botAttach = bottom;
}

StringMap CCellObj::SpanProps(int left, int right, int top, int bottom) const {
  return {{"left-attach", std::to_string(left)},
          {"right-attach", std::to_string(right)},
          {"top-attach", std::to_string(top)},
          {"bot-attach", std::to_string(bottom)}};
}

// Going through text and back keeps the clamping and the width calculation in ReadProps alone.
void CCellObj::ReadSpans(int left, int right, int top, int bottom) { ReadProps(SpanProps(left, right, top, bottom)); }

// ---------------------------------------------------------------------------------------------------------
// Tag

void CCellObj::ReadProps(const StringMap& props) {
  // A missing coordinate keeps its present value.
  leftAttach = Coordinate(props, "left-attach", leftAttach);
  rightAttach = Coordinate(props, "right-attach", rightAttach);
  topAttach = Coordinate(props, "top-attach", topAttach);
  botAttach = Coordinate(props, "bot-attach", botAttach);
  // The width is computed here and not taken from a "cell-width" entry. A cell without a table
  // gets width 0.
  const CTableObj* table = GetTable();
  // Columns that the table does not have (a damaged record) add nothing.
  SetWidth(table != nullptr ? table->GetColumnsWidth(leftAttach, rightAttach) : 0);
}

// Presence alone turns a flag on and its value is not looked at, which matches GetAttributesText,
// where a flag that is off is left out. Unlike in ReadProps, a missing attribute resets the field
// instead of keeping it.
void CCellObj::ReadAttrs(const StringMap& attrs) {
  drawBot = MapHas(attrs, "draw-bot") ? 1 : 0;
  drawLeft = MapHas(attrs, "draw-left") ? 1 : 0;
  drawRight = MapHas(attrs, "draw-right") ? 1 : 0;
  drawTop = MapHas(attrs, "draw-top") ? 1 : 0;
  drawShading = MapHas(attrs, "draw-shading") ? 1 : 0;
  // A parsed pad of 5000 is held to 1000, and a missing one becomes kDefaultPad.
  leftPad = MapHas(attrs, "left-pad") ? std::clamp(ParseInt(MapValue(attrs, "left-pad")), 0, kMaxPad) : kDefaultPad;
  rightPad = MapHas(attrs, "right-pad") ? std::clamp(ParseInt(MapValue(attrs, "right-pad")), 0, kMaxPad) : kDefaultPad;
  fillStyle = MapHas(attrs, "fill-style") ? ParseInt(MapValue(attrs, "fill-style")) : 0;
}

std::string CCellObj::GetAttributesText() const {
  std::string text;
  if (drawBot) text += " draw-bot=\"1\"";
  if (drawLeft) text += " draw-left=\"1\"";
  if (drawRight) text += " draw-right=\"1\"";
  if (drawTop) text += " draw-top=\"1\"";
  if (drawShading) text += " draw-shading=\"1\"";
  // The fixed text takes 39 characters and three ints at most 11 each, so 72 and the NUL fit.
  // Allow for this when adding an attribute.
  char pads[96];
  std::snprintf(pads, sizeof pads, " left-pad=\"%d\" right-pad=\"%d\" fill-style=\"%d\"", leftPad, rightPad, fillStyle);
  return text + pads;
}

// The coordinates are parameters so that Write can pass the cell's own and WriteRange the clipped
// ones.
std::string CCellObj::GetOpeningTag(int left, int right, int top, int bottom) const {
  char props[160];
  std::snprintf(props, sizeof props, "left-attach:%d; right-attach:%d; top-attach:%d; bot-attach:%d", left, right,
                top, bottom);
  return std::string("<cell props=\"") + props + "\"" + GetAttributesText() + ">\n";
}

// This is the text that RecordUndo stores: it has no "<cell" in front, ends with the closing
// bracket and adds the present width to the coordinates.
std::string CCellObj::GetPropsText() const {
  char props[200];
  std::snprintf(props, sizeof props, "left-attach:%d; right-attach:%d; top-attach:%d; bot-attach:%d; cell-width:%d",
                leftAttach, rightAttach, topAttach, botAttach, width_);
  return std::string(" props=\"") + props + "\"" + GetAttributesText() + ">";
}

// Output types that are not native get only what the lines write, without the cell tags.
void CCellObj::Write(CDocWriter& writer) {
  const bool native = IsNativeOutput(writer.GetType());
  if (native) writer.WriteText(GetOpeningTag(leftAttach, rightAttach, topAttach, botAttach));
  WriteLines(writer);
  if (native) writer.WriteText("</cell>\n");
}

void CCellObj::WriteRange(CByteBuffer& buffer, int firstColumn, int endColumn, int firstRow, int endRow, int mode) {
  // Must run before the tag is built, since it fills the clipped fields that the tag uses.
  ClipToRange(firstColumn, endColumn, firstRow, endRow);
  if (mode == 1) buffer.AppendString(GetOpeningTag(clippedLeft, clippedRight, clippedTop, clippedBottom));
  for (CLineObj* line : lines_) line->WriteSelected(buffer, mode);
  if (mode == 1) buffer.AppendString("</cell>\n");
}

bool CCellObj::CollectTextFrom(std::string& out, CCursorPos& walker) {
  int first = walker.line;
  // A negative line means the walk has not entered this cell at a given line, so it starts at the
  // first one.
  if (first < 0) {
    first = 0;
    walker.line = -1;
  }
  for (int i = first; i < lines_.GetCount(); ++i) {
    if (!lines_.GetAt(i)->CollectTextFrom(out, walker)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------------
// Undo

void CCellObj::RecordUndo(bool removing, bool withoutChildren) {
  if (document_ == nullptr) return;
  RecordContainerUndo(document_, CONTAINER_CELL, GetCellPos(), GetPropsText(), removing, [&](bool removingLines) {
    if (withoutChildren) return;
    // The two orders mirror each other: removal is recorded from the last line up and insertion
    // from the first line down. If the steps are taken back in reverse, removed lines return from
    // the first on.
    if (removingLines) {
      for (int i = lines_.GetCount() - 1; i >= 0; --i) lines_.GetAt(i)->RecordUndo(true, false);
    } else {
      for (CLineObj* line : lines_) line->RecordUndo(false, false);
    }
  });
}

// ---------------------------------------------------------------------------------------------------------
// Content

CLineObj* CCellObj::AddEmptyLine(bool record) {
  auto* line = new CLineObj(document_);
  // A line that was not accepted belongs to no cell, so it is freed here.
  if (!AppendLine(line)) {
    delete line;
    return nullptr;
  }
  // The order matters: the line break must come last, because GetLastElement takes the element
  // just before it.
  line->AppendElement(new CTextElement());
  line->AppendElement(new CLineBreakField());
  if (record) line->RecordUndo(false, false);
  return line;
}

// Keeps the cell's flag and the elements' own ranges in step, as the deleting and formatting code
// asks lines and elements for their selection.
void CCellObj::SetSelected(bool on) {
  selected = on ? 1 : 0;
  for (CLineObj* line : lines_) {
    for (int k = 0; k < line->GetElementCount(); ++k) {
      CFieldElement* element = line->GetElementAt(k);
      if (on) {
        element->SetSelRange(0, element->GetLength());
      } else {
        element->ClearSelRange();
      }
    }
  }
}

// Makes the coordinates relative to the range. A cell over columns 2 to 5 in a range of 3 to 6
// gets left 3 - 3 = 0 and right 5 - 3 = 2. A cell wholly outside ends up with right not above
// left, so the range should touch the cell.
void CCellObj::ClipToRange(int firstColumn, int endColumn, int firstRow, int endRow) {
  clippedLeft = std::max(leftAttach, firstColumn) - firstColumn;
  clippedTop = std::max(topAttach, firstRow) - firstRow;
  clippedRight = std::min(rightAttach, endColumn) - firstColumn;
  clippedBottom = std::min(botAttach, endRow) - firstRow;
}

CFieldElement* CCellObj::GetFirstElement() const {
  const CLineObj* line = lines_.GetAt(0);
  return line != nullptr ? line->GetElementAt(0) : nullptr;
}

CFieldElement* CCellObj::GetLastElement() const {
  const CLineObj* line = lines_.GetLast();
  // A line of one text and one break has two elements, so index 0, the text, is returned.
  return line != nullptr ? line->GetElementAt(line->GetElementCount() - 2) : nullptr;
}

bool CCellObj::Clone(CCellObj*& out) const {
  // A pointer that is already set is refused, so that the caller's cell is not overwritten and
  // lost.
  if (out != nullptr) return false;
  auto* cell = new CCellObj(document_);
  // The parent must be set before ReadProps below, which asks the table for the column widths.
  cell->SetParent(parent_);
  StringMap attrs;
  if (drawBot) attrs["draw-bot"] = "1";
  if (drawLeft) attrs["draw-left"] = "1";
  if (drawRight) attrs["draw-right"] = "1";
  if (drawTop) attrs["draw-top"] = "1";
  if (drawShading) attrs["draw-shading"] = "1";
  attrs["left-pad"] = std::to_string(leftPad);
  attrs["right-pad"] = std::to_string(rightPad);
  attrs["fill-style"] = std::to_string(fillStyle);
  cell->ReadAttrs(attrs);
  StringMap props = SpanProps(leftAttach, rightAttach, topAttach, botAttach);
  props["cell-width"] = std::to_string(width_);
  cell->ReadProps(props);
  for (const CLineObj* line : lines_) {
    CLineObj* copy = nullptr;
    // The first line that cannot be copied ends the loop; the lines copied before it are kept, and
    // the clone still succeeds if there is at least one.
    if (!line->Clone(copy)) break;
    cell->AppendLine(copy);
  }
  if (cell->GetLineCount() == 0) {
    delete cell;
    out = nullptr;
    return false;
  }
  out = cell;
  return true;
}

void CCellObj::MergeContent(CCellObj* source, bool atHead) {
  if (source == nullptr || source == this) return;
  // Taken before the loop below empties the source, because the undo record needs the number of
  // moved lines.
  const int count = source->GetLineCount();
  // The move is recorded before any line changes cell, while both cells still give their old
  // positions.
  if (CDocBody* body = document_) {
    auto* action = new CUndoMoveAction(CE_ACTION_MergeObject);
    action->containerType = CONTAINER_LINE;
    action->SetStepStart(body->TakeUndoStepStart(true));
    CCursorPos pos = GetCellPos();
    if (const CFieldElement* first = GetFirstElement()) {
      pos = first->GetLine()->GetElementPos(first);
      pos.charpos = first->GetLength();
    }
    action->SetPrevPos(pos);
    action->SetCurPos(pos);
    action->destPos = pos;
    action->destPos.line = lines_.GetCount() - 1;
    action->destPos.charpos = count;
    CCursorPos src = source->GetCellPos();
    if (const CFieldElement* first = source->GetFirstElement()) src = first->GetLine()->GetElementPos(first);
    src.line = 0;
    src.charpos = count;
    action->srcPos = src;
    body->AddUndoAction(action);
  }
  int head = 0;
  while (source->GetLineCount() > 0) {
    CLineObj* line = source->GetFirstLine();
    // Detaching comes first so that a line is never held by two cells; it also shortens the
    // source, which ends the loop.
    source->DetachLine(line);
    if (atHead) {
      // The rising index keeps the source's order: A and B put before X give A, B, X, not B, A, X.
      InsertLineAt(head++, line);
    } else {
      AppendLine(line);
    }
  }
}

void CCellObj::DeleteSelection(CDC* dc) {
  int lastSelected = -1;
  for (int i = lines_.GetCount() - 1; i >= 0; --i) {
    if (lines_.GetAt(i)->HasSelection()) {
      lastSelected = i;
      break;
    }
  }
  CLineObj* firstPartial = nullptr;
  // Going from the last line to the first, a removal does not shift the indexes still to be
  // visited.
  for (int i = lastSelected; i >= 0; --i) {
    CLineObj* line = lines_.GetAt(i);
    if (!line->HasSelection()) continue;
    if (line->CanDeleteWhole()) {
      // Recorded before the removal, while the line still has its place in the cell.
      line->RecordUndo(true, false);
      RemoveLine(line);
      continue;
    }
    line->DeleteSelected(dc, i == lastSelected);
    // The walk goes upwards, so the topmost partly selected line is the one that remains here.
    if (i != lastSelected) firstPartial = line;
  }
  if (firstPartial != nullptr && lines_.IndexOf(firstPartial) >= 0) firstPartial->DeleteSelected(dc, true);
  // A cell must not stay without lines, so an empty one is put in and recorded for undo.
  if (lines_.GetCount() == 0) {
    if (CLineObj* line = AddEmptyLine(true)) line->CalcLayout(dc);
  }
  Layout(dc);
}

void CCellObj::ApplyFormat(const CFormatChange& change, CDC* dc) {
  for (CLineObj* line : lines_) {
    for (int k = 0; k < line->GetElementCount(); ++k) {
      CFieldElement* element = line->GetElementAt(k);
      element->ApplyFormat(change);
      // Without a device context the elements are not measured, but the second loop still breaks
      // the lines into rows.
      if (dc != nullptr) element->Measure(dc);
    }
  }
  for (CLineObj* line : lines_) {
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
}

void CCellObj::ApplyParagraphFormat(const CParagraphFormat& format) {
  for (CLineObj* line : lines_) {
    bool selectedElement = false;
    for (int k = 0; k < line->GetElementCount() && !selectedElement; ++k) {
      selectedElement = line->GetElementAt(k)->HasSelection();
    }
    if (!selectedElement) continue;
    // Works on a copy, so the flag set next does not reach the caller's format.
    CParagraphFormat own = format;
    own.keepTable = true;
    line->SetParagraphFormat(own);
    line->RecalcLayout();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Geometry

platform::Point CCellObj::GetContentOrigin() const {
  const CTableObj* table = GetTable();
  if (table == nullptr) return platform::Point{leftPad, 0};
  // With columns of 100 and 80 and a left-attach of 2, x is 180 plus the left pad, 188 by default.
  // No pad is added at the top.
  return platform::Point{table->GetColumnsWidth(0, leftAttach) + leftPad, table->GetRowsHeight(0, topAttach)};
}

int CCellObj::GetLineTop(const CLineObj* line) const {
  int top = 0;
  for (const CLineObj* each : lines_) {
    if (each == line) break;
    // A negative height counts as 0. For a line that is not in this cell, the loop runs to the end
    // and gives the height of all lines.
    top += each->GetHeight() > 0 ? each->GetHeight() : 0;
  }
  return top;
}

}  // namespace structured
