#pragma once
// A paragraph of the structured record: an ordered run of inline elements that always ends with a line-break
// field. Lines live in the sections and in table cells. A line keeps its paragraph properties, writes its
// `p` tag and its part of the export forms, splits and merges with undo records, and addresses its elements
// with cursor positions.

#include <string>

#include "platform/gdi/Geometry.h"
#include "structured/model/CursorPos.h"
#include "structured/model/Element.h"
#include "structured/model/PtrArrayEx.h"

namespace structured {

class CFieldElement;
class CSectionObj;
class CTableObj;

// One paragraph-format change from the toolbar or a dialog: the property mask, one value, the device context to
// measure with and whether a table line keeps the change to itself.
struct CParagraphFormat {
  enum : unsigned {
    kAlignment = 0x01,
    kLineHeight = 0x02,
    kIndent = 0x04,
    kLeftMargin = 0x08,
    kRightMargin = 0x10,
    kParagraphBegin = 0x20,
    kParagraphEnd = 0x40,
    kReadOnly = 0x80,
    kFixedLine = 0x100,
    kFixedHeight = 0x200,
  };
  unsigned mask = 0;
  int value = 0;
  CDC* dc = nullptr;
  bool keepTable = false;
};

// A find or replace request: mode 0 text, 1 elements, 2 tables, 3 tables and elements; the search text (a
// trailing "%" matches names by prefix), the replacement, a layer-number filter (-1 none), find-only and
// locator-only; the device context re-measures replaced elements.
struct CFindRequest {
  int mode = 0;
  std::string text;
  std::string replacement;
  int layer = -1;
  bool findOnly = true;
  bool locatorOnly = false;
  CDC* dc = nullptr;
  // Whether a node with this name, code, layer number and locator flag is what the request looks for; a
  // table passes codeExact, whose whole code compares exactly (an element's ignores case).
  bool Matches(const std::string& name, const std::string& code, int layerNumber, bool locator,
               bool codeExact) const;
};

// One display row of a line.
struct CLineRow {
  CFieldElement* endElement = nullptr;  // last element (wholly or partly) in the row; null for the closing row
  int endPos = 0;                       // character in the end element where the row stops; -1 at its end
  int height = 0;
  int width = 0;
  int freeWidth = 0;
  float lineCount = 1.0f;
  int tableRow = 0;
};

class CLineObj : public CElement {
 public:
  // Margins, indents and fixed heights read from a record are kept within +-kMaxLength pixels.
  static constexpr int kMaxLength = 20000;
  // The attribute that marks a snapshot text (GetSnapshotText).
  static constexpr const char* kSnapshotMark = "line-flags";

  explicit CLineObj(CDocBody* body);
  ~CLineObj() override;

  // --- element list (links and the elements' line follow the array) ---
  bool AppendElement(CFieldElement* element);
  bool InsertElementAtHead(CFieldElement* element);
  bool InsertElementBefore(CFieldElement* element, CFieldElement* other);
  bool InsertElementAfter(CFieldElement* element, CFieldElement* other);
  bool InsertElementAt(int index, CFieldElement* element);
  // False when the element is not in the line; with destroy and recordUndo set, its removal is recorded first.
  bool RemoveElement(CFieldElement* element, bool destroy, bool recordUndo);
  void RemoveElementAt(int index);
  CFieldElement* GetElementAt(int index) const { return elements_.GetAt(index); }
  int IndexOfElement(const CFieldElement* element) const { return elements_.IndexOf(element); }
  int GetElementCount() const { return elements_.GetCount(); }
  CFieldElement* GetLastElement() const { return elements_.GetLast(); }
  bool IsLastContentElement(const CFieldElement* element) const;
  bool EndsWithLineBreak() const;
  bool IsEmpty() const;
  bool IsPageBreakLine() const;
  // A position naming an element: baseline, cell, line, the element's index, character 0, syntax -1.
  CCursorPos GetElementPos(const CFieldElement* element) const;
  // The line's own position: (baseline, cell, line, -1, -1, -1). In a cell, cell is the cell's index in its
  // table and baseline the index of the table's line in its section.
  CCursorPos GetLinePos() const;
  // The section above the line (through a cell's table when the line lies in a cell).
  CSectionObj* GetSection() const;
  // The section or cell that holds the line.
  CSectionObj* GetContainer() const;
  int IndexInParent() const;

  // --- table line ---
  CTableObj* GetTable() const { return table_; }
  bool IsTableLine() const { return table_ != nullptr; }
  // Makes the line hold the table (the line owns it from now on; a table held before is destroyed).
  void SetTable(CTableObj* table);
  // Destroys the table; the line becomes an element line.
  void DeleteTable();

  // --- node operations ---
  int Draw(CDC* dc, int x, int y) override;
  void ReadProps(const StringMap& props) override;
  void ReadAttrs(const StringMap& attrs) override;
  std::string GetPropsText() const override;
  // The props text with the line's flags (paragraph marks, fixed line and height, printable, and the
  // read-only flag when asked) as attributes and a mark that makes the tag-head reader set each of the first
  // four to what the text says, present or absent: what the undo actions of a paragraph change and of a line's
  // removal or insertion keep, so that undo and redo give the flags back as well.
  std::string GetSnapshotText(bool withReadOnly) const;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  void WriteOutlineOpen(CByteBuffer& buffer) override;
  void ClearMarks(CDC* dc) override;
  void RecordUndo(bool deleting, bool shallow) override;
  int GetLength() const override;
  // Appends the text of the line from a position's element on; false when an element ends the walk.
  bool CollectTextFrom(std::string& text, CCursorPos& pos);

  // The props text of the `p` tag ("text-align:left; line-height:10; ...").
  std::string GetParagraphPropsText() const;
  void AppendParagraphPropsText(std::string& text) const;
  // `<p props="...">` with the flags; `selectedOnly` keeps only paragraphbegin, paragraphend and
  // line-printable (the clipboard form).
  std::string GetOpeningTag(bool selectedOnly) const;
  void AppendOpeningTag(std::string& tag, bool selectedOnly) const;

  // --- editing ---
  // Moves everything after character c of element e into newLine (which the caller inserts after this line).
  bool SplitLine(CLineObj* newLine, CFieldElement* element, int charPos);
  // Appends next's content to this line; next stays in its parent.
  bool MergeLine(CLineObj* next);
  bool HasSelection() const;
  void ClearSelection();
  // Deletes what is selected in the line and repairs it (line break, joining the next line); ensureEnd makes
  // sure the line ends with a line break and holds a text element.
  void DeleteSelected(CDC* dc, bool ensureEnd);
  // True when deleting the selection removes the whole line.
  bool CanDeleteWhole() const;
  // The next line of the same container, or null.
  CLineObj* GetNextLine() const;
  // Gives the page fields of the line their numbers; true when there was one.
  bool UpdatePageFields(CDC* dc, int pageNumber, int innerPageNumber, int pageCount);
  // A copy of the line with its properties and the copies of its elements; false when `copy` is already set
  // or no element yields a copy.
  bool Clone(CLineObj*& copy) const;

  // --- service walks of the sections ---
  // Kind 1 clears the locator flags, kind 2 the chosen marks of the text elements.
  void ClearFlags(int kind);
  CFieldElement* FindFirstUnfilledRequired() const;
  void RegisterMicroFields();
  bool UpdateMicroFields(CDC* dc, const std::string& name);
  // Every text element (cells' included) re-derives its text without rebuilding its value, UpdateText(false,
  // first, second, lineLevel), and is measured again: (true, false, false) puts the braces round editable
  // values, (false, true, false) takes them off.
  void RebuildTextElements(CDC* dc, bool first, bool second, bool lineLevel);
  bool SetElementsOption(int mode, StringMap& map, bool selectedOnly);
  void RemoveOptionalElements(CDC* dc);
  bool HasOptionalElements() const;
  // --- searches (the position moves as the search goes) ---
  bool FindText(CCursorPos& pos, const CFindRequest& request);
  bool FindTitlePath(CCursorPos& pos, int& level, std::string& path);
  bool FindElementByTypeName(CCursorPos& pos, const std::string& typeName);
  CFieldElement* FindElementByPath(std::string& path, int& level);
  bool HasElementNamed(const std::string& name) const;

  // --- painting and geometry ---
  // Paints display rows firstRow..lastRow (-1: to the last; a negative first row means 0) with their top at y
  // and the line's left edge at x; y moves below the painted rows.
  int DrawRows(CDC* dc, int& y, int x, int firstRow, int lastRow);
  // The ruled lines of the page's shading type 2 over the painted line.
  void DrawRuledLines(CDC* dc, int top, int left, int bottom, int right);
  // The width the parent offers the line: its width less twice its left inset.
  int GetFullWidth() const;
  // The x of row i's content relative to the line's left edge (margins, indent and alignment).
  int GetRowOriginX(int row) const;
  // (x, row) for 1 <= row < row count, else (0, -1).
  platform::Point GetRowOrigin(int row) const;
  // The vertical offset that centres a row's content in its line units.
  int GetRowTextOffset(int row) const;
  int GetTableOffsetX() const;
  int GetTableRightSpace() const;
  // The element and character where row `row` begins.
  void GetRowStart(int row, int& elementIndex, int& charPos) const;
  // The element and character where row `row` ends (the last row: the element before the line break, at its
  // length).
  void GetRowEnd(int row, int& elementIndex, int& charPos) const;
  // The row holding character c of element e (-1 when none) and, unless rowOnly or without a device context,
  // the caret's x from the line's left edge.
  platform::Point GetCaretPoint(CDC* dc, const CFieldElement* element, int charPos, bool rowOnly) const;
  // The element and character under x (from the container's left edge) in row `row`; x becomes the width of
  // the row's content left of that character. Always true.
  bool HitTestRow(CDC* dc, int row, int& x, CFieldElement*& element, int& charPos) const;
  bool IsXInRow(int row, int x) const;
  // Applies one paragraph-format change (with an undo record, except for the read-only state).
  void SetParagraphFormat(const CParagraphFormat& format);

  // --- layout ---
  // Measures every element, breaks the line into rows and recalculates its height. Without a device context
  // the elements keep their sizes and the rows stay as they are.
  void CalcLayout(CDC* dc);
  // Breaks the elements into display rows for the width the parent offers.
  void BreakIntoRows(CDC* dc);
  // The line's width (the widest row), its line count and its height from its rows.
  int RecalcLayout() override;
  int GetRowCount() const { return rows_.GetCount(); }
  const CLineRow* GetRowAt(int index) const { return rows_.GetAt(index); }
  void ClearRows();
  // Pixel height of one line unit, and whether the document uses a fixed line height.
  int GetLineUnit() const;
  bool IsGridMode() const;
  bool IsInContentFlow() const;
  // The rows' pixel heights summed over first <= i < last (-1 for last: to the end).
  int GetRowsHeight(int first, int last) const;
  // The same over first <= i <= last.
  int GetRowsHeightInclusive(int first, int last) const;
  int GetRowPixelHeight(int index) const;
  // Set while the line waits in its body's queue of lines read but not yet measured.
  bool IsLayoutQueued() const { return layoutQueued_; }
  void SetLayoutQueued(bool queued) { layoutQueued_ = queued; }

  // --- properties ---
  float minFactor;
  int alignment = 0;
  int indent = 0;
  int leftMargin = 0;
  int rightMargin = 0;
  float lineCount = -1.0f;
  int paragraphBegin = 0;
  int paragraphEnd = 0;
  int readOnly = 0;
  int fixedHeight = 0;
  int fixedLine = 0;
  int printable = 1;

  // Where the line last stood in its container: a hint its container checks before it searches.
  int IndexHint() const { return indexHint_; }
  void SetIndexHint(int index) const { indexHint_ = index; }

 private:
  void Link(int index);
  void Unlink(int index);
  float RowLineCount(int height) const;
  void AddRow(CFieldElement* endElement, int endPos, int height, int width, int freeWidth);
  int RowPixelHeight(const CLineRow& row) const;
  int IndentTerm(int row) const;
  void DrawEditingMarks(CDC* dc, int x, int y, int offset, int rowHeight);
  void DrawLineNumber(CDC* dc, int x, int top);
  // Appends a new line break (measured, insertion recorded).
  void AppendNewLineBreak(CDC* dc);
  // Puts a new empty text element at the head (measured, insertion recorded).
  void InsertEmptyTextAtHead(CDC* dc);
  // Removes a line of the same container and destroys it.
  void DestroySibling(CLineObj* line);

  CTableObj* table_ = nullptr;
  CPtrArrayEx<CFieldElement> elements_;
  CPtrArrayEx<CLineRow> rows_;
  bool layoutQueued_ = false;
  mutable int indexHint_ = -1;
};

}  // namespace structured
