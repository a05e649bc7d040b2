#pragma once
// A table cell: one box of a table's grid holding lines of its own, like a small section. It knows its box in
// the grid (left/right/top/bottom attach, right and bottom exclusive), its paddings, which edges carry a border,
// its ruling and diagonal decorations, whether it belongs to the table's cell selection, the height of its
// content and how that content is spread over the table rows it spans (row slices).

#include <string>

#include "platform/gdi/Geometry.h"
#include "structured/model/PtrArrayEx.h"
#include "structured/model/SectionObj.h"

namespace structured {

class CTableObj;
class CLineObj;
class CFieldElement;
struct CFormatChange;
struct CParagraphFormat;

// The part of a cell's lines that one table row shows: from (first line, first display row) to (last line,
// last display row); -1 display rows mean the line's first or last row.
struct CCellRowSlice {
  int row = -1;
  CLineObj* firstLine = nullptr;
  int firstRow = -1;
  CLineObj* lastLine = nullptr;
  int lastRow = -1;
};

class CCellObj : public CSectionObj {
 public:
  static constexpr int kDefaultPad = 8;

  explicit CCellObj(CDocBody* body);
  ~CCellObj() override;

  // --- node operations ---
  int GetLeftInset() const override { return leftPad; }
  // Paints the whole cell; y and x are those of the table's top-left corner.
  int Draw(CDC* dc, int y, int x) override;
  // Content height from the lines, then the table's row heights and layout.
  int RecalcLayout() override;
  void ReadProps(const StringMap& props) override;
  void ReadAttrs(const StringMap& attrs) override;
  std::string GetPropsText() const override;
  void Write(CDocWriter& writer) override;
  void RecordUndo(bool removing, bool withoutChildren) override;
  platform::Point GetContentOrigin() const override;
  int GetLineTop(const CLineObj* line) const override;
  // The text of the lines from the walker's line on (all when it is negative; it is then reset to -1); false
  // as soon as a line refuses.
  bool CollectTextFrom(std::string& out, CCursorPos& walker);

  // --- place in the table ---
  CTableObj* GetTable() const;
  int IndexInTable() const;
  // (baseline = the table's line, cell = this cell, the rest -1).
  CCursorPos GetCellPos() const;
  void SetSpans(int left, int right, int top, int bottom);
  int GetColumnSpan() const { return rightAttach - leftAttach; }
  int GetRowSpan() const { return botAttach - topAttach; }
  // The four attach coordinates as a props map (the input of ReadProps).
  StringMap SpanProps(int left, int right, int top, int bottom) const;
  // Re-reads the given coordinates through ReadProps, so that the width follows the columns.
  void ReadSpans(int left, int right, int top, int bottom);

  // --- content ---
  // Appends a line holding an empty plain text element and a line break; records its insertion when asked.
  CLineObj* AddEmptyLine(bool record);
  void SetSelected(bool on);
  bool IsCellSelected() const { return selected != 0; }
  void ClipToRange(int firstColumn, int endColumn, int firstRow, int endRow);
  CFieldElement* GetFirstElement() const;
  // The element before the last line's line break.
  CFieldElement* GetLastElement() const;
  // A deep copy with the same parent and body; false when `out` is set or no line could be copied.
  bool Clone(CCellObj*& out) const;
  // Moves every line of `source` here (at the head or appended) and records the move.
  void MergeContent(CCellObj* source, bool atHead);
  // Deletes the selected content; leaves at least one line.
  void DeleteSelection(CDC* dc);
  // Gives every element the character format and lays the lines out again.
  void ApplyFormat(const CFormatChange& change, CDC* dc);
  // Applies a paragraph-format change to every line that holds a selected element.
  void ApplyParagraphFormat(const CParagraphFormat& format);
  // Writes the cell as part of a block: mode 1 the head with clipped coordinates, then the lines' selected
  // parts, then the closing tag in mode 1.
  void WriteRange(CByteBuffer& buffer, int firstColumn, int endColumn, int firstRow, int endRow, int mode);

  // --- layout ---
  void Layout(CDC* dc);
  void LayoutLines(CDC* dc);
  void CalcSpanHeight();
  void BuildRowSlices();
  void ClearRowSlices();
  int GetSliceCount() const { return slices_.GetCount(); }
  const CCellRowSlice* GetSlice(int index) const { return slices_.GetAt(index); }
  int GetContentHeight() const { return contentHeight_; }
  int RemainingHeightInRow(int row) const;
  int RowOfPosition(const CLineObj* line, int displayRow) const;
  // The line and display row at a y offset in the part of the cell that lies in `row`.
  CLineObj* LocateInRow(int& row, int yOffset, int& displayRow) const;
  int OffsetInRow(int row, const CLineObj* line, int& displayRow) const;

  // --- painting ---
  // Paints rows first..end-1 of the cell (first = end = -1: the whole cell).
  int DrawRows(CDC* dc, int y, int x, int first, int end);
  void DrawShading(CDC* dc, int top, int left, int bottom, int right);

  // The attribute text of the tag (borders, decorations, pads).
  std::string GetAttributesText() const;
  // `<cell props="...">` with the given coordinates.
  std::string GetOpeningTag(int left, int right, int top, int bottom) const;

  // --- fields ---
  int selected = 0;
  int clippedLeft = 0, clippedTop = 0, clippedRight = 0, clippedBottom = 0;
  int leftAttach = 0, rightAttach = 0, topAttach = 0, botAttach = 0;
  int leftPad = kDefaultPad;
  int rightPad = kDefaultPad;
  int drawLeft = 1, drawTop = 1, drawBot = 1, drawRight = 1;
  int spare = 0;
  int drawShading = 0;
  int fillStyle = 0;

 private:
  int ScaleX(CDC* dc, int value) const;
  int ScaleY(CDC* dc, int value) const;
  bool IsPrinting(CDC* dc) const;
  // Column and row offsets of the cell inside the table (unscaled pixels).
  int ColumnOffset() const;
  int RowOffset(int fromRow) const;
  void DrawFrame(CDC* dc, const platform::Rect& box, bool bottomEdge);
  // Draws the lines of one slice from y; returns y below them.
  int DrawSlice(CDC* dc, const CCellRowSlice& slice, int y, int x);
  void EmitSlice(int row, CLineObj* firstLine, int firstRow, CLineObj* lastLine, int lastRow);

  int contentHeight_ = 0;
  CPtrArrayEx<CCellRowSlice> slices_;
  // Where the table last found the cell in its array: checked before it is trusted (see IndexOfCell).
  mutable int indexHint_ = -1;
  friend class CTableObj;
};

}  // namespace structured
