// Painting the page sections, joining marked paragraphs and applying formats to a section's selection.

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "structured/model/CellObj.h"
#include "structured/model/DocBody.h"
#include "structured/model/FieldElement.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/TableObj.h"

namespace structured {

namespace {

constexpr platform::COLORREF kBlack = platform::RGB(0, 0, 0);

// Formats the elements of a container's lines from (lineA, elemA) to (lineB, elemB), measures them and lays
// the changed lines out again.
void FormatAcross(const CSectionObj& container, int lineA, int elemA, int lineB, int elemB,
                  const CFormatChange& change, CDC* dc) {
  for (int i = std::max(lineA, 0); i <= lineB; ++i) {
    CLineObj* line = container.GetLineAt(i);
    if (line == nullptr) continue;
    const int first = i == lineA ? std::max(elemA, 0) : 0;
    // A negative elemB means up to the end of the line, and a large one is cut to the last
    // element: with 5 elements, both -1 and 9 give 4. An empty line gives -1, so the inner loop
    // does not run.
    const int last = i == lineB && elemB >= 0 ? std::min(elemB, line->GetElementCount() - 1)
                                              : line->GetElementCount() - 1;
    for (int k = first; k <= last; ++k) {
      CFieldElement* element = line->GetElementAt(k);
      element->ApplyFormat(change);
      if (dc != nullptr) element->Measure(dc);
    }
    // Rows are broken only after the elements have been formatted and measured, and the layout is
    // computed from the new rows.
    line->BreakIntoRows(dc);
    line->RecalcLayout();
  }
}

}  // namespace

// Scales only while printing and with a document attached. On screen, or with a null dc, the value
// comes back unchanged.
int CSectionObj::ScaleX(CDC* dc, int value) const {
  return dc != nullptr && dc->IsPrinting() && document_ != nullptr ? document_->ScaleX(value) : value;
}

int CSectionObj::ScaleY(CDC* dc, int value) const {
  return dc != nullptr && dc->IsPrinting() && document_ != nullptr ? document_->ScaleY(value) : value;
}

int CSectionObj::DrawLines(CDC* dc, int y, int x) {
  for (CLineObj* line : lines_) line->DrawRows(dc, y, x, -1, -1);
  return y;
}

// The width is the pen's thickness. It goes through ScaleY because the line is horizontal, while
// its length goes through ScaleX. A section without a positive width_ gets a line of length 0.
void CSectionObj::DrawSeparator(CDC* dc, int y, int x, int width) {
  const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, ScaleY(dc, width), kBlack));
  dc->MoveTo(x, y);
  dc->LineTo(x + ScaleX(dc, width_ > 0 ? width_ : 0), y);
  // The previous pen goes back into the dc, so that later drawing does not pick up the separator's
  // pen.
  dc->SelectObject(old);
}

int CSectionObj::Draw(CDC* dc, int, int) {
  (void)dc;
  return 0;  // the content section is painted page by page
}

int CFixHeaderSection::Draw(CDC* dc, int y, int x) {
  if (dc == nullptr) return 0;
  y = DrawLines(dc, y, x);
  if (bottomLineShown) DrawSeparator(dc, y, x, 1);
  return 0;
}

int CHeaderSection::Draw(CDC* dc, int y, int x) {
  if (dc == nullptr) return 0;
  // With headerStyle 1 the lines are painted on page 1 only. The test reads pageNumber, which
  // SetPageFields stores, so that call has to come before Draw for each page.
  const bool firstOnly = document_ != nullptr && document_->GetPageSetting().headerStyle == 1;
  if (firstOnly && pageNumber != 1) {
    // y still moves down by the section's height although no line is painted, and the separator is
    // drawn at that place.
    y += ScaleY(dc, GetTotalHeight());
  } else {
    y = DrawLines(dc, y, x);
  }
  if (headerLineShown) DrawSeparator(dc, y, x, lineWidth);
  return 0;
}

int CFooterSection::Draw(CDC* dc, int y, int x) {
  if (dc == nullptr || !footerShown) return 0;
  DrawLines(dc, y, x);
  // The y returned by DrawLines is ignored here, so the separator is drawn at the y the footer was
  // given.
  if (footerLineShown) DrawSeparator(dc, y, x, 1);
  return 0;
}

void CHeaderSection::SetPageFields(CDC* dc, int number, int innerNumber, int pageCount) {
  pageNumber = number;
  for (CLineObj* line : lines_) line->UpdatePageFields(dc, number, innerNumber, pageCount);
}

void CFooterSection::SetPageFields(CDC* dc, int number, int innerNumber, int pageCount) {
  for (CLineObj* line : lines_) line->UpdatePageFields(dc, number, innerNumber, pageCount);
}

// ---------------------------------------------------------------------------------------------------------
// Joining paragraphs

void CSectionObj::JoinParagraphs(CDC* dc) {
  // Collects index ranges, both ends included, before any line is touched. open is the first line
  // of the current range, or -1 outside a marked paragraph. A line with paragraphEnd is not part
  // of the range it closes: a begin mark on 2 and an end mark on 5 give (2, 4).
  std::vector<std::pair<int, int>> ranges;
  int open = -1;
  for (int i = 0; i < lines_.GetCount(); ++i) {
    const CLineObj* line = lines_.GetAt(i);
    if (line->paragraphEnd && open >= 0) {
      if (i - 1 >= open) ranges.emplace_back(open, i - 1);
      open = -1;
    }
    // Comes after the end mark is handled, so a line carrying both marks closes the old range and
    // starts the next one.
    if (line->paragraphBegin) open = i;
    if (open < 0) continue;
    const CFieldElement* first = line->GetElementAt(0);
    const bool title = line->GetTable() == nullptr && first != nullptr && first->KeepsLineHead() &&
                       !line->paragraphBegin;
    // Tables, read-only lines and lines whose head must be kept are never merged; they split the
    // range around them. With a begin mark on 2, a table on 4 and an end mark on 7, the ranges are
    // (2, 3) and (5, 6).
    if (line->GetTable() != nullptr || line->readOnly || title) {
      if (i - 1 >= open) ranges.emplace_back(open, i - 1);
      open = i + 1;
    }
  }
  int removed = 0;
  for (const auto& [from, to] : ranges) {
    const int start = from - removed;
    CLineObj* head = lines_.GetAt(start);
    if (head == nullptr) break;
    int next = start + 1;
    for (int k = from + 1; k <= to; ++k) {
      CLineObj* line = lines_.GetAt(next);
      if (line == nullptr) {
        head->BreakIntoRows(dc);
        head->RecalcLayout();
        return;
      }
      if (line->IsEmpty()) {
        // Empty lines stay where they are, so next steps over them. After a removal next is left
        // alone, because the following line has moved into that slot.
        ++next;
        continue;
      }
      head->MergeLine(line);
      // The undo record is made while the line is still in the list; RemoveLine takes it out
      // afterwards.
      line->RecordUndo(true, false);
      RemoveLine(line);
      ++removed;
    }
    head->BreakIntoRows(dc);
    head->RecalcLayout();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Formats over the selection

void CSectionObj::ApplyFontToSelection(const CFormatChange& change, CDC* dc) {
  if (!HasSelection()) return;
  CCursorPos a, b;
  OrderedSelection(a, b);
  CFieldElement* ea = GetElementAtPos(a);
  CFieldElement* eb = GetElementAtPos(b);
  // When both ends lie in one element, only that element and its line are updated. The line is
  // reached through the element, so this works inside a table cell too.
  if (ea != nullptr && ea == eb) {
    ea->ApplyFormat(change);
    if (dc != nullptr) ea->Measure(dc);
    ea->GetLine()->BreakIntoRows(dc);
    ea->GetLine()->RecalcLayout();
    return;
  }
  for (int i = std::max(a.baseline, 0); i <= b.baseline; ++i) {
    CLineObj* line = lines_.GetAt(i);
    if (line == nullptr) continue;
    CTableObj* table = line->GetTable();
    if (table != nullptr) {
      CCellObj* cell = table->GetCellAt(a.cellindex);
      // Only a selection inside a single cell, with no cells selected as such, is formatted
      // element by element. In every other case the change is handed to the table.
      if (a.baseline == b.baseline && a.cellindex == b.cellindex && cell != nullptr && !table->HasCellSelection()) {
        FormatAcross(*cell, a.line, a.elem, b.line, b.elem, change, dc);
      } else {
        table->ApplyFormat(change, dc);
      }
      continue;
    }
    const int firstElem = i == a.baseline ? a.elem : 0;
    const int lastElem = i == b.baseline ? b.elem : -1;
    FormatAcross(*this, i, firstElem, i, lastElem, change, dc);
  }
}

void CSectionObj::ApplyParagraphFormatToSelection(const CParagraphFormat& format, CDC* dc) {
  CCursorPos a, b;
  OrderedSelection(a, b);
  // Without a selection the format applies to the paragraph at the caret.
  if (a.baseline < 0) a = b = caret_;
  // Works on a copy, so the caller's format keeps its own dc and keepTable.
  CParagraphFormat own = format;
  own.dc = dc;
  own.keepTable = false;
  for (int i = std::max(a.baseline, 0); i <= b.baseline; ++i) {
    CLineObj* line = lines_.GetAt(i);
    if (line == nullptr) continue;
    CTableObj* table = line->GetTable();
    if (table != nullptr && !table->HasCellSelection()) {
      CCellObj* cell = table->GetCellAt(i == a.baseline ? a.cellindex : b.cellindex);
      if (cell == nullptr) continue;
      const int first = i == a.baseline ? std::max(a.line, 0) : 0;
      const int last = i == b.baseline ? b.line : cell->GetLineCount() - 1;
      for (int k = first; k <= last; ++k) {
        if (CLineObj* cellLine = cell->GetLineAt(k)) {
          CParagraphFormat inCell = own;
          inCell.keepTable = true;
          cellLine->SetParagraphFormat(inCell);
        }
      }
      continue;
    }
    line->SetParagraphFormat(own);
  }
}

}  // namespace structured
