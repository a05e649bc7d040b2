#pragma once
// A page section: a vertical list of lines with its own caret, selection and undo buffer. A document body has
// four: the content section (the record text), the header and the footer (in the margins of every page) and
// the fixed header (above the header). The engine edits one of them at a time, the active section.

#include <string>
#include <vector>

#include "platform/gdi/Geometry.h"
#include "structured/model/CursorPos.h"
#include "structured/model/Element.h"
#include "structured/model/PtrArrayEx.h"

namespace structured {

class CLineObj;
class CFieldElement;
class CUndoBuffer;
class CCellObj;
class CTableObj;
struct CFormatChange;
struct CParagraphFormat;
struct CFindRequest;

class CSectionObj : public CElement {
 public:
  CSectionObj(int nodeType, CDocBody* body);
  ~CSectionObj() override;

  // --- line list (links and parents follow the array) ---
  bool AppendLine(CLineObj* line);
  bool InsertLineAtHead(CLineObj* line);
  bool InsertLineAfter(CLineObj* line, CLineObj* other);
  bool InsertLineBefore(CLineObj* line, CLineObj* other);
  bool InsertLineAt(int index, CLineObj* line);
  bool RemoveLine(CLineObj* line);  // unlinks and deletes
  bool DetachLine(CLineObj* line);  // unlinks, keeps
  void RemoveAllLines();
  CLineObj* GetLineAt(int index) const { return lines_.GetAt(index); }
  // The line's index (-1 when it is not one of this container's lines); found from the line's hint where it
  // still holds, so that walking or filling a long section costs no search per line.
  int IndexOfLine(const CLineObj* line) const;
  // Unlinks every line and hands them over in order (they are not deleted).
  std::vector<CLineObj*> ReleaseAllLines();
  int GetLineCount() const { return lines_.GetCount(); }
  CLineObj* GetFirstLine() const { return lines_.GetAt(0); }
  CLineObj* GetLastLine() const { return lines_.GetLast(); }
  int GetTotalHeight() const;

  // --- undo ---
  CUndoBuffer* GetUndoBuffer() const { return undoBuffer_; }
  void SetUndoBuffer(CUndoBuffer* buffer);  // takes ownership
  // Returns the start-of-step flag and clears it when asked.
  int TakeUndoStepStart(bool clear);
  void SetUndoStepStart(int flag) { newUndoStep_ = flag; }

  // The position of line i's start (a table line: its first cell) in this section or cell.
  CCursorPos LineStartPos(int index) const;
  // The position of line i's last element before its line break (a table line: in its last cell).
  CCursorPos LineEndPos(int index) const;

  // --- caret and selection ---
  bool HasSelection() const { return !selStart_.IsEqual(selEnd_); }
  bool IsSelectionInOneElement() const;
  void GetSelection(CCursorPos& start, CCursorPos& end) const { start = selStart_; end = selEnd_; }
  // keepSelection: only the caret moves; otherwise the selection marks are cleared and caret, start and end
  // all become pos.
  void SetCaretPos(const CCursorPos& pos, bool keepSelection);
  void SetCaretPosValue(const CCursorPos& pos);
  const CCursorPos& GetCaretPos() const { return caret_; }
  void SetSelection(const CCursorPos& start, const CCursorPos& end);
  void ClearSelectionMarks();
  // The element addressed by pos (null when there is none).
  CFieldElement* GetElementAtPos(const CCursorPos& pos) const;
  // The line addressed by pos: line `line` of the section, or of the cell of the table on line `baseline`.
  CLineObj* GetLineAtPos(const CCursorPos& pos) const;
  // The cell a position names (cell `cellindex` of the table on line `baseline`), or null.
  CCellObj* GetCellAtPos(const CCursorPos& pos) const;
  // The table on line `baseline`, or null.
  CTableObj* GetTableAtPos(const CCursorPos& pos) const;

  // Where the content starts (a cell: relative to its table) and the top of a line inside the node.
  virtual platform::Point GetContentOrigin() const { return platform::Point{0, 0}; }
  virtual int GetLineTop(const CLineObj* line) const;

  // --- selection-wide editing ---
  void ApplyFontToSelection(const CFormatChange& change, CDC* dc);
  void ApplyParagraphFormatToSelection(const CParagraphFormat& format, CDC* dc);
  // Merges the lines of each marked paragraph into one line (with undo records).
  void JoinParagraphs(CDC* dc);

  // --- walks over all lines ---
  void RebuildTextElements(CDC* dc, bool first, bool second, bool lineLevel);
  void ClearFlags(int kind);
  CFieldElement* FindFirstUnfilledRequired() const;
  bool UpdateMicroFields(CDC* dc, const std::string& name);
  void RegisterMicroFields();
  bool SetElementsOption(int mode, StringMap& map, bool selectedOnly);
  void RemoveOptionalElements(CDC* dc);
  bool HasOptionalElements() const;
  // --- searches; without a hit the position is left as it was ---
  bool FindTextForward(CCursorPos& pos, const CFindRequest& request);
  bool FindTitlePathBackward(CCursorPos& pos, int& level, std::string& path);
  bool FindElementByTypeNameForward(CCursorPos& pos, const std::string& typeName);
  CFieldElement* FindElementByPath(std::string& path, int& level);
  bool HasElementNamedInRange(const std::string& name, int first, int last) const;
  // True for a table cell (its positions count lines, not base lines).
  bool IsCell() const { return nodeType_ == NODE_CELL; }

  // --- node operations ---
  // Paints the lines from the top down (the kinds add their separator lines).
  int Draw(CDC* dc, int y, int x) override;
  void Write(CDocWriter& writer) override;
  void WriteSelected(CByteBuffer& buffer, int mode) override;
  void WriteOutlineOpen(CByteBuffer& buffer) override;
  void ClearMarks(CDC* dc) override;

 protected:
  // The section's own tag around its lines, per output type.
  virtual void WriteOpening(CDocWriter& writer);
  virtual void WriteClosing(CDocWriter& writer);
  void WriteLines(CDocWriter& writer);
  // Paints every line from y down; returns y below them.
  int DrawLines(CDC* dc, int y, int x);
  // A solid black separator across the section at y (width scaled when printing).
  void DrawSeparator(CDC* dc, int y, int x, int width);
  int ScaleX(CDC* dc, int value) const;
  int ScaleY(CDC* dc, int value) const;
  // The ordered ends of the selection.
  void OrderedSelection(CCursorPos& a, CCursorPos& b) const;
  // Selects the elements of a container's lines from (line a, element ea, char ca) to (line b, element eb,
  // char cb); -1 for eb selects to the end of line b.
  static void SelectAcross(const CSectionObj& container, int lineA, int elemA, int charA, int lineB, int elemB,
                           int charB);

  CPtrArrayEx<CLineObj> lines_;
  CUndoBuffer* undoBuffer_ = nullptr;
  int newUndoStep_ = 1;
  CCursorPos caret_;
  CCursorPos selStart_;
  CCursorPos selEnd_;
};

class CContentSection : public CSectionObj {
 public:
  explicit CContentSection(CDocBody* body) : CSectionObj(NODE_CONTENT, body) {}

 protected:
  void WriteOpening(CDocWriter& writer) override;
  void WriteClosing(CDocWriter& writer) override;
};

class CHeaderSection : public CSectionObj {
 public:
  explicit CHeaderSection(CDocBody* body) : CSectionObj(NODE_HEADER, body) {}
  int Draw(CDC* dc, int y, int x) override;
  // Stores the page number and gives the page fields of the lines their numbers.
  void SetPageFields(CDC* dc, int pageNumber, int innerPageNumber, int pageCount);
  void ReadAttrs(const StringMap& attrs) override;
  void Write(CDocWriter& writer) override;
  std::string GetAttributesText() const;

  int pageNumber = 0;
  int headerLineShown = 1;
  int lineWidth = 1;
};

class CFooterSection : public CSectionObj {
 public:
  explicit CFooterSection(CDocBody* body) : CSectionObj(NODE_FOOTER, body) {}
  int Draw(CDC* dc, int y, int x) override;
  void SetPageFields(CDC* dc, int pageNumber, int innerPageNumber, int pageCount);
  void ReadAttrs(const StringMap& attrs) override;
  void Write(CDocWriter& writer) override;
  std::string GetAttributesText() const;

  int footerLineShown = 1;
  int footerShown = 1;
};

class CFixHeaderSection : public CSectionObj {
 public:
  explicit CFixHeaderSection(CDocBody* body) : CSectionObj(NODE_FIXHEADER, body) {}
  int Draw(CDC* dc, int y, int x) override;
  void SetPageNumber(int number) { pageNumber = number; }
  void Write(CDocWriter& writer) override;

  int pageNumber = 0;
  int bottomLineShown = 0;
};

}  // namespace structured
