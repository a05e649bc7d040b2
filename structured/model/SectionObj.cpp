/*
 * Keeps an ordered list of lines together with a caret, a selection and an undo buffer, and writes
 * the lines out per output type. The lines stand both in an array and in a chain of previous and
 * next links, and the insert and detach methods change the two together. A selection is stored as
 * two positions and also as marks on the elements it covers, so the old marks must be cleared
 * while the old positions are still known. Positions lead from a base line to a table cell, a line
 * and an element, and a lookup that fails on the way gives null.
 */
#include "structured/model/SectionObj.h"

#include <algorithm>

#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/TableObj.h"
#include "structured/model/UndoBuffer.h"

namespace structured {

CSectionObj::CSectionObj(int nodeType, CDocBody* body) : CElement(nodeType) { document_ = body; }

// The pointer array does not delete its items, so the section has to delete its lines itself.
CSectionObj::~CSectionObj() {
  RemoveAllLines();
  delete undoBuffer_;
}

// Takes over the line only on success: the array insertion comes first because it can fail, and
// until then the line is untouched and still the caller's. An index out of range is clamped to the
// nearest end.
bool CSectionObj::InsertLineAt(int index, CLineObj* line) {
  if (line == nullptr) return false;
  if (index < 0) index = 0;
  if (index > lines_.GetCount()) index = lines_.GetCount();
  if (!lines_.InsertAt(index, line)) return false;
  // The hints of the lines further down are not renewed and are now one too low; IndexOfLine copes
  // with that.
  line->SetIndexHint(index);
  line->SetParent(this);
  line->SetDocument(document_);
  // GetAt gives null outside the array, so the first and last line need no case of their own.
  CLineObj* prev = lines_.GetAt(index - 1);
  CLineObj* next = lines_.GetAt(index + 1);
  line->SetPrev(prev);
  line->SetNext(next);
  if (prev != nullptr) prev->SetNext(line);
  if (next != nullptr) next->SetPrev(line);
  return true;
}

bool CSectionObj::AppendLine(CLineObj* line) { return InsertLineAt(lines_.GetCount(), line); }
bool CSectionObj::InsertLineAtHead(CLineObj* line) { return InsertLineAt(0, line); }

// A hint is only a guess and counts once the array really holds the line there. A line with hint 7
// is found at 8 on the second try after one insertion above it; after two insertions the whole
// array is searched. The result is stored as the new hint, -1 included.
int CSectionObj::IndexOfLine(const CLineObj* line) const {
  if (line == nullptr) return -1;
  const int count = lines_.GetCount();
  const int hint = line->IndexHint();
  for (int index : {hint, hint + 1, hint - 1}) {
    if (index >= 0 && index < count && lines_.GetAt(index) == line) {
      line->SetIndexHint(index);
      return index;
    }
  }
  const int found = lines_.IndexOf(line);
  line->SetIndexHint(found);
  return found;
}

// The caller becomes the owner of the lines. Only links and hints are reset; parent and document
// still point here until the lines are inserted elsewhere.
std::vector<CLineObj*> CSectionObj::ReleaseAllLines() {
  std::vector<CLineObj*> released(lines_.begin(), lines_.end());
  for (CLineObj* line : released) {
    line->SetPrev(nullptr);
    line->SetNext(nullptr);
    line->SetIndexHint(-1);
  }
  while (lines_.GetCount() > 0) lines_.RemoveAt(lines_.GetCount() - 1);
  return released;
}

// When `other` is null or not in this section, the line goes to the end; InsertLineBefore puts it
// at the head instead.
bool CSectionObj::InsertLineAfter(CLineObj* line, CLineObj* other) {
  const int index = other != nullptr ? IndexOfLine(other) : -1;
  return InsertLineAt(index < 0 ? lines_.GetCount() : index + 1, line);
}

bool CSectionObj::InsertLineBefore(CLineObj* line, CLineObj* other) {
  const int index = other != nullptr ? IndexOfLine(other) : -1;
  return InsertLineAt(index < 0 ? 0 : index, line);
}

// The neighbours are joined to each other before the line's own links are cleared. The line is not
// deleted, and its parent and document stay set. A null line or one from another section gives
// false.
bool CSectionObj::DetachLine(CLineObj* line) {
  const int index = IndexOfLine(line);
  if (index < 0) return false;
  CElement* prev = line->GetPrev();
  CElement* next = line->GetNext();
  if (prev != nullptr) prev->SetNext(next);
  if (next != nullptr) next->SetPrev(prev);
  line->SetPrev(nullptr);
  line->SetNext(nullptr);
  lines_.RemoveAt(index);
  return true;
}

// A line that is not in this section is not deleted, so on false the caller still holds a valid
// pointer.
bool CSectionObj::RemoveLine(CLineObj* line) {
  if (!DetachLine(line)) return false;
  delete line;
  return true;
}

void CSectionObj::RemoveAllLines() {
  while (lines_.GetCount() > 0) delete lines_.RemoveAt(lines_.GetCount() - 1);
}

int CSectionObj::GetTotalHeight() const {
  int total = 0;
  // Zero and negative heights add nothing to the total.
  for (CLineObj* line : lines_) total += line->GetHeight() > 0 ? line->GetHeight() : 0;
  return total;
}

void CSectionObj::SetUndoBuffer(CUndoBuffer* buffer) {
  // Setting the buffer already held must do nothing, or it would be deleted and then kept.
  if (buffer == undoBuffer_) return;
  delete undoBuffer_;
  undoBuffer_ = buffer;
}

int CSectionObj::TakeUndoStepStart(bool clear) {
  const int flag = newUndoStep_;
  if (clear) newUndoStep_ = 0;
  return flag;
}

// charpos is left out of the comparison, since the two ends may differ there within one element.
bool CSectionObj::IsSelectionInOneElement() const {
  return HasSelection() && selStart_.baseline == selEnd_.baseline && selStart_.cellindex == selEnd_.cellindex &&
         selStart_.line == selEnd_.line && selStart_.elem == selEnd_.elem;
}

// Works on copies: the stored start may lie after the stored end, as in a selection made
// backwards, and that direction is kept.
void CSectionObj::OrderedSelection(CCursorPos& a, CCursorPos& b) const {
  a = selStart_;
  b = selEnd_;
  if (a.IsAfter(b)) std::swap(a, b);
}

void CSectionObj::SetCaretPos(const CCursorPos& pos, bool keepSelection) {
  caret_ = pos;
  if (keepSelection) return;
  // Must come before the ends are overwritten. Once they are equal there is no selection to walk,
  // and the old marks would stay on the elements.
  ClearSelectionMarks();
  selStart_ = pos;
  selEnd_ = pos;
}

// Sets the positions only. Marks still on the elements are not cleared, and they can't be found
// from the new positions afterwards.
void CSectionObj::SetCaretPosValue(const CCursorPos& pos) {
  caret_ = pos;
  selStart_ = pos;
  selEnd_ = pos;
}

// Clears the marks but leaves selStart_ and selEnd_ alone; the callers set those next.
void CSectionObj::ClearSelectionMarks() {
  if (!HasSelection()) return;
  CCursorPos a, b;
  OrderedSelection(a, b);
  for (int i = std::max(a.baseline, 0); i <= b.baseline; ++i) {
    CLineObj* line = lines_.GetAt(i);
    if (line == nullptr) continue;
    CTableObj* table = line->GetTable();
    // Without selected cells the marks lie on the text inside one cell, so that cell's lines are
    // cleared one by one.
    if (table != nullptr && !table->HasCellSelection()) {
      if (CCellObj* cell = table->GetCellAt(i == a.baseline ? a.cellindex : b.cellindex)) {
        for (int k = 0; k < cell->GetLineCount(); ++k) cell->GetLineAt(k)->ClearSelection();
      }
    }
    line->ClearSelection();
  }
}

void CSectionObj::SelectAcross(const CSectionObj& container, int lineA, int elemA, int charA, int lineB, int elemB,
                               int charB) {
  for (int i = std::max(lineA, 0); i <= lineB; ++i) {
    CLineObj* line = container.GetLineAt(i);
    if (line == nullptr) continue;
    const int count = line->GetElementCount();
    const int first = i == lineA ? std::max(elemA, 0) : 0;
    const int last = i == lineB && elemB >= 0 ? std::min(elemB, count - 1) : count - 1;
    for (int k = first; k <= last; ++k) {
      CFieldElement* element = line->GetElementAt(k);
      const int from = i == lineA && k == elemA ? std::max(charA, 0) : 0;
      const int to = i == lineB && k == elemB ? std::min(charB, element->GetLength()) : element->GetLength();
      element->SetSelRange(from, to);
    }
  }
}

// The stored ends keep the order given, while the marking uses the sorted copies. It handles one
// element, one base line, and several base lines in turn. The caret is not moved.
void CSectionObj::SetSelection(const CCursorPos& start, const CCursorPos& end) {
  if (start.IsEqual(selStart_) && end.IsEqual(selEnd_)) return;
  ClearSelectionMarks();
  selStart_ = start;
  selEnd_ = end;
  if (start.IsEqual(end)) return;
  CCursorPos a, b;
  OrderedSelection(a, b);
  CFieldElement* ea = GetElementAtPos(a);
  CFieldElement* eb = GetElementAtPos(b);
  if (ea != nullptr && ea == eb) {
    ea->SetSelRange(a.charpos, b.charpos);
    return;
  }
  // Both ends are on one base line: plain text, text within a single cell, or a block of cells
  // when the cells differ. Nothing is marked when the cells differ and one index is negative.
  if (a.baseline == b.baseline) {
    CLineObj* line = lines_.GetAt(a.baseline);
    if (line == nullptr) return;
    CTableObj* table = line->GetTable();
    if (table == nullptr) {
      SelectAcross(*this, a.baseline, a.elem, a.charpos, a.baseline, b.elem, b.charpos);
    } else if (a.cellindex == b.cellindex) {
      if (CCellObj* cell = table->GetCellAt(a.cellindex)) {
        SelectAcross(*cell, a.line, a.elem, a.charpos, b.line, b.elem, b.charpos);
      }
    } else if (a.cellindex >= 0 && b.cellindex >= 0) {
      table->SelectBlock(a.cellindex, b.cellindex);
    }
    return;
  }
  // Across several base lines a table is marked by rows or as a whole, even if an end lies in the
  // middle of a cell's text.
  for (int i = std::max(a.baseline, 0); i <= b.baseline; ++i) {
    CLineObj* line = lines_.GetAt(i);
    if (line == nullptr) continue;
    CTableObj* table = line->GetTable();
    if (table == nullptr) {
      if (i == a.baseline) {
        // An end element of -1 carries the marking to the end of this line.
        SelectAcross(*this, i, a.elem, a.charpos, i, -1, 0);
      } else if (i == b.baseline) {
        SelectAcross(*this, i, 0, 0, i, b.elem, b.charpos);
      } else {
        SelectAcross(*this, i, 0, 0, i, -1, 0);
      }
      continue;
    }
    if (i == a.baseline) {
      if (a.cellindex >= 0) table->SelectRows(a.cellindex, false);
    } else if (i == b.baseline) {
      if (b.cellindex >= 0) table->SelectRows(b.cellindex, true);
    } else {
      table->SelectAll();
    }
    // The selection goes on past the table: its line break belongs to it.
    if (i != b.baseline) SelectAcross(*this, i, 0, 0, i, -1, 0);
  }
}

CTableObj* CSectionObj::GetTableAtPos(const CCursorPos& pos) const {
  CLineObj* line = lines_.GetAt(pos.baseline);
  return line != nullptr ? line->GetTable() : nullptr;
}

CCellObj* CSectionObj::GetCellAtPos(const CCursorPos& pos) const {
  if (pos.cellindex < 0) return nullptr;
  CTableObj* table = GetTableAtPos(pos);
  return table != nullptr ? table->GetCellAt(pos.cellindex) : nullptr;
}

CLineObj* CSectionObj::GetLineAtPos(const CCursorPos& pos) const {
  if (pos.cellindex >= 0) {
    CCellObj* cell = GetCellAtPos(pos);
    return cell != nullptr ? cell->GetLineAt(pos.line) : nullptr;
  }
  // On a plain baseline the baseline index names the line; the line index only repeats it.
  return lines_.GetAt(pos.baseline);
}

// Each lookup passes null on, so a position that is out of date gives null here. Callers have to
// test the result.
CFieldElement* CSectionObj::GetElementAtPos(const CCursorPos& pos) const {
  CLineObj* line = GetLineAtPos(pos);
  return line != nullptr ? line->GetElementAt(pos.elem) : nullptr;
}

int CSectionObj::GetLineTop(const CLineObj*) const { return 0; }


void CSectionObj::WriteLines(CDocWriter& writer) {
  for (CLineObj* line : lines_) line->Write(writer);
}

void CSectionObj::WriteOpening(CDocWriter&) {}
void CSectionObj::WriteClosing(CDocWriter&) {}

// The content section only fills in the opening and closing steps. Header, footer and fixed header
// replace this method, since some output types leave them out altogether.
void CSectionObj::Write(CDocWriter& writer) {
  WriteOpening(writer);
  WriteLines(writer);
  WriteClosing(writer);
}

void CSectionObj::WriteSelected(CByteBuffer& buffer, int mode) {
  if (!HasSelection()) return;
  CCursorPos a, b;
  OrderedSelection(a, b);
  for (int i = std::max(a.baseline, 0); i <= b.baseline; ++i) {
    CLineObj* line = lines_.GetAt(i);
    if (line == nullptr) continue;
    CTableObj* table = line->GetTable();
    // Text selected inside one cell: only that cell's lines between the two ends are written. A
    // table with selected cells goes through its line's own WriteSelected below.
    if (table != nullptr && !table->HasCellSelection()) {
      CCellObj* cell = table->GetCellAt(i == a.baseline ? a.cellindex : b.cellindex);
      if (cell == nullptr) continue;
      const int first = i == a.baseline ? std::max(a.line, 0) : 0;
      const int last = i == b.baseline ? b.line : cell->GetLineCount() - 1;
      for (int k = first; k <= last; ++k) {
        if (CLineObj* cellLine = cell->GetLineAt(k)) cellLine->WriteSelected(buffer, mode);
      }
      continue;
    }
    line->WriteSelected(buffer, mode);
  }
}

void CSectionObj::WriteOutlineOpen(CByteBuffer& buffer) {
  for (CLineObj* line : lines_) line->WriteOutlineOpen(buffer);
}

// For each line the marks go first, then the rows are broken again, then the layout is worked out,
// so that each step sees the result of the one before.
void CSectionObj::ClearMarks(CDC* dc) {
  for (CLineObj* line : lines_) {
    line->ClearMarks(dc);
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
}

void CContentSection::WriteOpening(CDocWriter& writer) {
  // Other output types get the lines without a tag around them.
  if (writer.GetType() == OUTPUT_NATIVE || writer.GetType() == OUTPUT_TEMPLET) writer.WriteText("<content>\n");
}

void CContentSection::WriteClosing(CDocWriter& writer) {
  if (writer.GetType() == OUTPUT_NATIVE || writer.GetType() == OUTPUT_TEMPLET) writer.WriteText("</content>\n");
}

void CHeaderSection::ReadAttrs(const StringMap& attrs) {
  // The presence of the attribute alone hides the separator; its value is not read.
  // GetAttributesText writes it only for a hidden separator, so a saved header reads back the
  // same.
  if (MapHas(attrs, "header-line")) headerLineShown = 0;
  // A width of 0 becomes 1 and 250 becomes 100.
  if (MapHas(attrs, "line-width")) lineWidth = std::clamp(ParseInt(MapValue(attrs, "line-width")), 1, 100);
}

std::string CHeaderSection::GetAttributesText() const {
  std::string text;
  if (!headerLineShown) text += " header-line=\"false\"";
  if (lineWidth > 1) text += " line-width=\"" + std::to_string(lineWidth) + "\"";
  return text;
}

// Output types not named here write nothing, so the header is left out of them. In HTML the rule
// comes after the lines, while the footer puts it before them.
void CHeaderSection::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET || type == OUTPUT_HEADER_TEMPLET) {
    writer.WriteText("<header" + GetAttributesText() + ">\n");
    WriteLines(writer);
    writer.WriteText("</header>\n");
  } else if (type == OUTPUT_HTML) {
    WriteLines(writer);
    if (headerLineShown) writer.WriteText("<hr></hr>\r\n");
  }
}

void CFooterSection::ReadAttrs(const StringMap& attrs) {
  if (MapHas(attrs, "footer-line")) footerLineShown = 0;
  if (MapHas(attrs, "footer-show")) footerShown = 0;
}

std::string CFooterSection::GetAttributesText() const {
  std::string text;
  if (!footerLineShown) text += " footer-line=\"false\"";
  // footerShown only travels as an attribute; Write puts out the footer's lines whether it is set
  // or not.
  if (!footerShown) text += " footer-show=\"false\"";
  return text;
}

void CFooterSection::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET || type == OUTPUT_FOOTER_TEMPLET) {
    writer.WriteText("<footer" + GetAttributesText() + ">\n");
    WriteLines(writer);
    writer.WriteText("</footer>\n");
  } else if (type == OUTPUT_HTML) {
    if (footerLineShown) writer.WriteText("<hr></hr>\r\n");
    WriteLines(writer);
  }
}

// Has neither attributes nor a rule in the output, and unlike the header and footer it has no
// template type of its own.
void CFixHeaderSection::Write(CDocWriter& writer) {
  const int type = writer.GetType();
  if (type == OUTPUT_NATIVE || type == OUTPUT_TEMPLET) {
    writer.WriteText("<fixheader>\n");
    WriteLines(writer);
    writer.WriteText("</fixheader>\n");
  } else if (type == OUTPUT_HTML) {
    WriteLines(writer);
  }
}

}  // namespace structured
