#pragma once
// CTextObj: the rich-text object: a rectangle on a page holding paragraphs of formatted text laid out in rows
// (CTextRow), each row holding runs (CSentence).
//
// Two roles: a free-standing object (the base of text frames, headers and footers, table cells, buttons and
// shapes with text) lays its text out inside its own rectangle; a body text object (one per page column, with
// an object index >= 0) is a link of the work form's body text chain, and text that does not fit flows on into
// the next body text object, a new page being created when the chain runs out.
//
// Paragraphs are not objects: a row begins a paragraph when it has no runs or its first run starts with the
// paragraph mark cell. Lengths are 0.1 mm relative to the object; character widths 0.01 mm; text indexes count
// bytes of the cell form.
//
// Archive form (schema 2000): the CFilledObj part; the rows as an object array; the attribute list (count and
// attribute objects) holding the record fields that differ from the record defaults, each inserted at the
// head, so the list runs from PopMenu back to LeftInMargin. Rows are stored laid out and read back without a
// layout.

#include <string>
#include <vector>

#include "editor/model/FilledObj.h"
#include "editor/model/SenAttrib.h"
#include "editor/text/TextPos.h"

namespace pellon {

class CSentence;
class CTextRow;

// The rows of a text fragment (copied text on its way to the clipboard, the undo records or another object).
using TextRowArray = std::vector<CTextRow*>;
void DeleteRowArray(TextRowArray& rows);

class CTextObj : public CFilledObj {
  PLATFORM_DECLARE_SERIAL(CTextObj)

 public:
  static constexpr int kNewObjectMargin = 15;
  // The provisional height of a new row (6.3 mm).
  static constexpr int kProvisionalRowHeight = 63;

  CTextObj();
  CTextObj(CPellonData* document, int left, int top, int right, int bottom, CTablePage* page,
           const std::string& text = {});
  ~CTextObj() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void CopyContentFrom(const CBasicObj* source) override;
  void OnRectChanged(CTableView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  void Invalidate(CTableView* view, bool withMarks) override;
  void SetActive(CTableView* view, bool active) override;
  void UpdateSelection(CTableView* view) override;
  void UpdateCaret(CTableView* view) override;
  void Draw(CTableView* view, CDC* dc) override;
  bool HasTextSel() const override;
  void DrawTextSel(CTableView* view, bool all) override;
  void SetTextMargin(CTableView* view, int left, int top, int right, int bottom) override;
  CRect GetTextMargin() const override;
  int GetLock() const override;
  std::string GetObjName() const override { return m_attrib.FieldName; }
  void SetObjName(const std::string& name) override { m_attrib.FieldName = name; }
  CBasicObj* GetRowAtPoint(CTableView* view, CPoint point) override;
  void WriteXml(std::string& out, int indent) override;
  std::string GetHtml(int x, int y, int depth) override;
  // Character and paragraph attributes (see TextObjAttrib.cpp): setters change the selection while the object
  // is edited with one, the typing attributes while it is edited without one, the whole text otherwise;
  // getters answer the attributes at the caret while it is edited, else those at the start of the text.
  int GetWeight() const override;
  void SetWeight(CTableView* view, int weight) override;
  int GetCharMargin() const override;
  void SetCharMargin(CTableView* view, int margin) override;
  void SetAspectX(CTableView* view, int aspect) override;
  int GetAspectX() const override;
  std::string GetFontName() const override;
  void SetFontName(CTableView* view, const std::string& name) override;
  void SetSenMacro(CTableView* view, const std::string& macro) override;
  std::string GetSenMacro() const override;
  bool GetItalic() const override;
  void SetItalic(CTableView* view, bool italic) override;
  COLORREF GetFontColor() const override;
  void SetFontColor(CTableView* view, COLORREF color) override;
  int GetFontHeight() const override;
  int GetUnderLine() const override;
  void SetUnderLine(CTableView* view, int underline) override;
  void SetDeleteLine(CTableView* view, int deleteLine) override;
  int GetDeleteLine() const override;
  void SetSenType(CTableView* view, int type) override;
  int GetSenType() const override;
  int SetAttribByCode(CTableView* view, int code, const AttribValue& value) override;
  int GetVerAlignment() const override;
  void SetVerAlignment(CTableView* view, int alignment) override;
  int GetAlignment() const override;
  void SetAlignment(CTableView* view, int alignment) override;
  int GetLineSpace() const override;
  void SetLineSpace(CTableView* view, int space) override;
  int GetFirstLineIndent() const override;
  void SetFirstLineIndent(CTableView* view, int indent) override;
  void SetTextEffect(CTableView* view, int effect) override;
  int GetTextEffect() const override;
  void SetSenGroundColor(CTableView* view, COLORREF color) override;
  COLORREF GetSenGroundColor() const override;
  void SetFontSize(CTableView* view, int size) override;
  int GetFontSize() const override;
  void ChangeFontSize(CTableView* view, bool larger) override;
  CRect GetClientRect(CTableView* view) override;
  bool OnSetCursor(CTableView* view, int hit, int x, int y) override;
  int CountText(CTableView* view, const std::string& text, int matchCase) override;
  std::string GetText() const override;
  void CopyAllText(CTableView* view) override;
  void OnLButtonDown(CTableView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CTableView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CTableView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CTableView* view, unsigned flags, int x, int y) override;
  void InsertText(CTableView* view, const std::string& text, int repeat, int flags) override;
  void OnKeyDown(CTableView* view, int key, int repeat, int flags) override;
  void CutText(CTableView* view) override;
  void PasteText(CTableView* view, int mode) override;
  void CopyText(CTableView* view) override;
  void ExtendSelLeft(CTableView* view) override;
  void ExtendSelRight(CTableView* view) override;
  void ExtendSelUp(CTableView* view) override;
  void ExtendSelDown(CTableView* view) override;
  void ExtendSelToTextStart(CTableView* view) override;
  void ExtendSelToTextEnd(CTableView* view) override;
  void ExtendSelToLineStart(CTableView* view) override;
  void ExtendSelToLineEnd(CTableView* view) override;
  void SelectAllText(CTableView* view) override;
  void MoveCaretToTextStart(CTableView* view) override;
  void MoveCaretToTextEnd(CTableView* view) override;
  void AppendContextMenu(CTableView* view, QMenu* menu) override;
  // Named fields (see TextObjFields.cpp).
  void SetText(CTableView* view, const std::string& text) override;
  void ShowFieldMenu(CTableView* view, int choice) override;
  void SetFieldValue(CTableView* view, const std::string& name, const std::string& value) override;
  // The database refresh: a named text object asks the host for its value (EventUpdateDBValue, starting from its
  // text) and takes a changed answer with the look of its first character; an unnamed one passes the refresh to
  // the objects riding in its text.
  void UpdateDBValue(CTableView* view) override;
  void SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) override;
  void ExportFieldValues(CXmlDoc* xml) override;
  CBasicObj* FindObjByName(const std::string& name) override;
  void CollectObjsByName(const std::string& name, CObArray& objects) override;
  void RunMacroAtCaret(CTableView* view) override;
  void SaveFieldToProfile(const std::string& name) override;
  std::string GetFieldValue(const std::string& name) override;
  void LoadFieldFromProfile(CTableView* view) override;
  void LoadRecordValue(CTableView* view) override;

  // ---- the text object's own virtual operations ----
  virtual void ArrangeRows(CTableView* view, bool fit, int fromRow);
  // Arranges the rows from the one before fromRow up to endRow (not included; -1 for all).
  void ArrangeRowRange(CTableView* view, bool fit, int fromRow, int endRow);
  virtual void Relayout(CTableView* view, int fromRow, bool layoutNext);
  // While one lives, the layouts that typing starts end at the first row that comes out ending where it ended
  // before (and at the same height): the rows after it stay as they are.
  class TypingLayoutScope {
   public:
    TypingLayoutScope();
    ~TypingLayoutScope();
    TypingLayoutScope(const TypingLayoutScope&) = delete;
    static bool IsActive();
    TypingLayoutScope& operator=(const TypingLayoutScope&) = delete;

   private:
    bool m_previous;
  };
  virtual void PlaceCaret(CTableView* view);
  virtual void InvertAllText(CTableView* view, CDC* dc);
  virtual void SetTextKeepAttrib(CTableView* view, const std::string& cells);
  virtual void SetAllAttribByCode(CTableView* view, int code, const AttribValue& value);

  // ---- body text chain ----
  int GetObjIndex() const { return m_objIndex; }
  void SetObjIndex(int index) {
    m_objIndex = index;
    ++IndexGeneration();
  }
  // Counts the changes of body text indexes anywhere (the work forms check what they remember against it).
  static unsigned& IndexGeneration();
  bool IsBodyText() const { return m_objIndex >= 0; }
  bool NeedsLayout() const { return m_needsLayout != 0; }
  void SetNeedsLayout(bool needs) { m_needsLayout = needs ? 1 : 0; }
  void SetRowLine(int rowLine, COLORREF color) {
    m_attrib.RowLine = rowLine;
    m_attrib.RowLineColor = color;
  }
  int GetRowLine() const { return m_attrib.RowLine; }
  COLORREF GetRowLineColor() const { return m_attrib.RowLineColor; }

  // ---- rows (owned, first to last) ----
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const std::vector<CTextRow*>& Rows() const { return m_rows; }
  // Row i (its parent becomes this object); null outside the rows.
  CTextRow* GetRow(int index) const;
  CTextRow* GetFirstRow() const { return GetRow(0); }
  CTextRow* GetLastRow() const { return GetRow(GetRowCount() - 1); }
  CTextRow* PrevRow(const CTextRow* row) const;
  CTextRow* NextRow(const CTextRow* row) const;
  int FindRow(const CTextRow* row) const;
  void InsertRow(int index, CTextRow* row);
  // Moves the row below the last row (or to the top margin), keeping its height, and appends it.
  void AppendRow(CTextRow* row);
  // Takes a row out, deleting it when asked; nothing for an index out of range.
  void RemoveRow(int index, bool deleteIt = true);
  void RemoveRowObj(CTextRow* row, bool deleteIt);
  void RemoveAllRows();
  // Width minus the left and right inner margins, at least 2.
  int GetTextWidth() const;
  int GetMaxRowWidth() const;
  // The paragraph around a position: start = (first row of the paragraph, 0, 0), end = a position in its last
  // row. False for an unset position.
  bool GetParagraphRows(int row, int sen, int ch, TextPos& start, TextPos& end) const;

  // ---- positions ----
  TextPos GetEndPos() const;
  void NormalizePos(TextPos& pos) const;
  bool IsValidPos(const TextPos& pos) const;
  int PosToOffset(const TextPos& pos) const;
  // The position of an offset; `inout` holds the position the result overwrites (see the row-boundary rule).
  void OffsetToPos(int offset, TextPos& inout) const;
  // The length of the whole text (bytes of the cell form); kept until the text changes.
  int GetEndOffset() const {
    if (m_endOffset < 0) m_endOffset = PosToOffset(GetEndPos());
    return m_endOffset;
  }
  void OnContentTextChanged() override { ForgetEndOffset(); }
  // Counts the changes of text lengths in any text object (the text tool checks its sums against it).
  static unsigned& LengthGeneration();
  CTextRow* GetCaretRow();
  const TextPos& GetCaret() const { return m_caret; }
  const TextPos& GetSelAnchor() const { return m_selAnchor; }
  // Sets the caret (see the editing primitives); false when the object is not active or the place is invalid.
  bool SetCaretPos(int row, int sen, int ch);
  bool SetCaretPos(const TextPos& pos) { return SetCaretPos(pos.row, pos.sen, pos.ch); }
  void SetCaretRowIndex(int row) { m_caret.row = row; }
  void SetCaretRunIndex(int sen) { m_caret.sen = sen; }
  void SetCaretCharIndex(int ch) { m_caret.ch = ch; }
  void SetSelAnchor(const TextPos& pos) { m_selAnchor = pos; }
  void SetLastCaret(const TextPos& pos) { m_lastCaret = pos; }
  // Sets the caret without the checks of SetCaretPos (restoring remembered places).
  void SetCaretRaw(const TextPos& pos) { m_caret = pos; }

  // ---- selection ----
  void GetSelRange(TextPos& start, TextPos& end, bool ordered) const;
  void InvertTextRange(CTableView* view, const TextPos& from, const TextPos& to, CDC* dc);
  int ClearSelection(CTableView* view, bool repaint);
  int m_dragging = 0;
  int m_selecting = 0;
  int m_wordSelecting = 0;

  // ---- text in and out ----
  // Appends multibyte text at the end (converted to cells without the input rules); no layout.
  void AppendText(CTableView* view, const std::string& text, const RowAttrib* rowAttrib, const SenAttrib* senAttrib);
  // Inserts cell text at a position (clamped into the text); returns the bytes inserted. No layout.
  int InsertCells(CTableView* view, TextPos pos, const std::string& cells, const RowAttrib* rowAttrib,
                  const SenAttrib* senAttrib);
  // Inserts a fragment (the rows are taken over); returns the bytes inserted. No layout.
  int InsertSentences(CTableView* view, TextPos pos, TextRowArray& rows);
  // Fills an object without rows: one run per cell with the typing attributes, then a layout.
  void SetPlainText(CTableView* view, const std::string& cells);
  // Deletes every row, keeping the first run's character attributes and the first row's alignment and line
  // space as the attributes for new text.
  void ClearText(CTableView* view);
  // The cell text of all rows; with stripLeadingMarks a paragraph mark at the start of the text is dropped.
  std::string GetAllCells(bool stripLeadingMarks) const;
  // The plain multibyte text of the whole object (leading paragraph marks dropped).
  std::string GetPlainText() const;

  // ---- editing (see TextObjEdit.cpp, TextObjCaret.cpp, TextObjClipboard.cpp, TextObjMouse.cpp) ----
  // Multibyte text to cells with the input rules: CR and a lone LF become paragraph marks (LF after CR is
  // dropped), a tab four spaces, other control bytes are dropped.
  static std::string InputToCells(std::string_view text);
  int InsertTextWithAttrib(CTableView* view, TextPos pos, const std::string& text, const RowAttrib& rowAttrib,
                           const SenAttrib& senAttrib);
  int InsertAtPos(CTableView* view, TextPos pos, const std::string& text);
  int InsertTextAtHead(CTableView* view, const std::string& text) { return InsertAtPos(view, TextPos(0, 0, 0), text); }
  int InsertTextAtTail(CTableView* view, const std::string& text) { return InsertAtPos(view, GetEndPos(), text); }
  int InsertTextAtOffset(CTableView* view, int offset, const std::string& text);
  void SetWholeText(CTableView* view, const std::string& text);
  void ReplaceRange(CTableView* view, const std::string& cells, TextPos from, TextPos to, const RowAttrib* rowAttrib,
                    const SenAttrib* senAttrib);
  bool ReplaceSelText(CTableView* view, const std::string& text);
  bool ReplaceText(CTableView* view, const std::string& find, const std::string& replace, bool matchCase);
  // Removes the text between two positions; with `removed` the removed runs and rows are collected there.
  void DeleteRange(CTableView* view, TextPos a, TextPos b, TextRowArray* removed);
  void DeleteOffsetRange(CTableView* view, int a, int b);
  void DeleteSelection(CTableView* view);
  void DeleteBack(CTableView* view);
  void DeleteForward(CTableView* view);
  void InsertParagraphMark(CTableView* view);
  std::string GetRangeText(TextPos a, TextPos b) const;
  void CopyRange(CTableView* view, TextPos a, TextPos b, TextRowArray& fragment) const;
  bool FindText(CTableView* view, const std::string& text, bool matchCase, bool scroll);
  TextPos HitTestPos(CTableView* view, unsigned flags, int x, int y);
  bool IsInSelection(CTableView* view, unsigned flags, int x, int y);
  void ShowPopMenuList(CTableView* view);
  // Caret moves.
  void MoveCaretHome(CTableView* view);
  void MoveCaretEnd(CTableView* view);
  void MoveCaretLeft(CTableView* view);
  void MoveCaretRight(CTableView* view);
  void MoveCaretUp(CTableView* view);
  void MoveCaretDown(CTableView* view);
  // Where the caret stands (used by table cells to leave a cell with the arrow keys).
  bool IsCaretAtTextStart() const;
  bool IsCaretInFirstRow() const;
  bool IsCaretAtTextEnd() const;
  bool IsCaretInLastRow() const;
  // The drop-down button of an object with a pick list, in object coordinates.
  CRect GetDropButtonRect() const;
  // The process-wide overwrite switch of the editing view.
  static bool IsOvertype();
  static void SetOvertype(bool overtype);

  // ---- fields and the text flow (see TextObjFields.cpp) ----
  // The consecutive runs around a position whose macro equals that of the run at the position.
  bool FindMacroRange(int code, const TextPos& pos, TextPos& start, TextPos& end) const;
  // From the nearest "{" at or before the position to the nearest "}" at or after it.
  bool FindBraceRange(const TextPos& pos, TextPos& start, TextPos& end) const;
  // Puts an object (taken over on success) or a page break into the text flow; 1 on success.
  int InsertFollowObj(CTableView* view, CBasicObj* object, int row, int sen, int ch);
  int InsertPageBreak(CTableView* view, int row, int sen, int ch);
  void GrowToLastRow(CTableView* view);

  // ---- attribute ranges (see TextObjAttrib.cpp) ----
  int SetRangeAttrib(CTableView* view, int code, const AttribValue& value, TextPos start, TextPos end);
  int SetRowRangeAttrib(CTableView* view, int code, const AttribValue& value, const TextPos& start, const TextPos& end);
  void SetRangeSenAttrib(CTableView* view, SenAttrib attrib, TextPos start, TextPos end);
  int SetRowRangeSenAttrib(CTableView* view, SenAttrib attrib, const TextPos& start, const TextPos& end);
  void SetAllSenAttrib(CTableView* view, SenAttrib attrib);
  int ChangeRangeFontSize(CTableView* view, TextPos start, TextPos end, bool larger);
  bool IsPosInText(const TextPos& pos) const;
  int GetTextLength() const;
  int GetCharCount() const;

  // ---- XML (see TextObjXml.cpp) ----
  // The Paragraph elements of the rows, at the indent.
  std::string WriteParagraphsXml(int indent) const;
  // The Paragraph elements of a run of rows that may lie in several text objects (the body text chain): a row
  // whose first run begins with a carriage return, or that has no run, starts a paragraph; so does the first.
  static std::string WriteRowsParagraphsXml(const std::vector<const CTextRow*>& rows, int indent);
  // Reads a TextObj element (the XML document stands on it) into the object, after its text.
  void ReadTextObjXml(CTableView* view, CXmlDoc* xml);
  // Reads one Paragraph element (the document entered into it).
  void ReadParagraphXml(CTableView* view, CXmlDoc* xml);
  // Reads one Sentence element (the child position) and appends its run.
  void ReadSentenceXml(CTableView* view, CXmlDoc* xml, const RowAttrib& paragraph);

  // ---- drawing and the caret on screen ----
  // The point of a character in object coordinates; (0, 0) when the row or run does not exist.
  CPoint GetCharPoint(CTableView* view, int row, int sen, int ch);
  // The caret's point in the view's window (pixels) and its height in pixels; (0, 0) outside the text.
  CPoint GetCaretPoint(CTableView* view, const TextPos& pos, int& height);
  void ShowCaretAt(CTableView* view, const TextPos& pos);

  // ---- layout (see TextObjLayout.cpp) ----
  bool PlaceRowAroundObjects(CTableView* view, int index, CTextRow* row);
  bool ApplyLineBreakRules(CTableView* view, int index);
  void MoveRowsToNextBody(CTableView* view, int index);
  // Takes rows given back by the previous body text object's overflow, in front of its own.
  void TakeRowsAtHead(TextRowArray& rows);
  // Pulls rows whose content height fits into the space from the following body text objects; returns how
  // many rows came.
  int PullRowsFromNext(CTableView* view, int space);
  // The indent of a paragraph's first row (0.1 mm).
  int ComputeIndent(int firstLineIndent, int alignment, const CSentence* run, int width) const;
  // Whether the control-wide layout-complete flag is set (cleared while a layout runs).
  static bool IsLayoutComplete();
  static void SetLayoutComplete(bool complete);

  // ---- records ----
  TextObjAttrib m_attrib;
  RowAttrib m_defaultRowAttrib;
  SenAttrib m_typingAttrib;
  int m_showObjName = 0;
  int m_lockObjName = 0;

 protected:
  // Builds a fragment from cell text with the given attributes (see InsertCells).
  static TextRowArray BuildFragment(const std::string& cells, const RowAttrib& paragraph, const SenAttrib& characters);
  // The attributes that text inserted at a position gets.
  void AttributesAt(const TextPos& pos, RowAttrib& paragraph, SenAttrib& characters) const;
  void TakeUndo(CTableView* view);
  // The position of the first character of a row (behind a leading paragraph mark or page break).
  TextPos RowStartPos(int row) const;
  TextPos RowEndPos(int row) const;
  void TypingAttribFromCaret();
  bool InsertRunInFlow(CTableView* view, CSentence* run, int row, int sen, int ch);
  // The attribute values the getters answer (see TextObjAttrib.cpp).
  int CharValue(int code) const;
  void SetCharValue(CTableView* view, int code, const AttribValue& value);
  int ParagraphValue(int RowAttrib::*field) const;
  void SetParagraphValue(CTableView* view, int RowAttrib::*field, int value);
  // Applies `set` to the runs of a range (several rows, or one).
  template <class Set>
  int ApplyToRange(CTableView* view, TextPos start, TextPos end, Set set);
  template <class Set>
  int ApplyToRowRange(const TextPos& start, const TextPos& end, Set set);
  struct Pour;  // the state of a running layout
  CTextRow* RowFromBase(CBasicObj* object) const;
  // Starts a new target row at the pour's source index; false when a body text object has no room for it.
  bool StartTargetRow(CTableView* view, Pour& pour, const CSentence* run, bool paragraphStart);
  // Ends the target row (line-break rules when asked) and starts the next; sets pour.restart when the rules
  // moved text back into the source row.
  bool BreakRow(CTableView* view, Pour& pour, const CSentence* run, bool paragraphStart, bool rules);
  // Chooses the segment of the target row that the run goes into; false when a new row must be started.
  bool ChooseSegment(Pour& pour, CSentence* run);
  // Ends the current segment where its text ends and makes the rest of it (or the next segment) current; false
  // when the row has no segment left.
  bool CloseSegment(Pour& pour);
  // Starts a new segment when a cell is of the other kind (Chinese or western) than the segment's text.
  bool EndsSegmentBeforeCell(Pour& pour, const CSentence* run, std::uint16_t code);
  // Whether the current source row, untouched, begins where the finished target row ends, so that it and the
  // rows after it would come out as they are.
  bool RestIsUnchanged(const Pour& pour) const;
  void MarkRowsLaidOut(int from, int end);
  void ForgetEndOffset() {
    m_endOffset = -1;
    ++LengthGeneration();
  }
  // Pours the cells of a run; false when the layout ended in an overflow.
  bool PourRun(CTableView* view, Pour& pour, CSentence* run);
  void AfterSourceRowUsed(CTableView* view, Pour& pour, bool wasLast);
  void Overflow(CTableView* view, int index, int start, bool layoutNext);
  void DeleteEmptyRows();
  CWorkForm* BodyWorkForm(CTableView* view) const;
  CTextObj* NextBodyObj(CTableView* view) const;
  bool IsTableCell() const;

  std::vector<CTextRow*> m_rows;  // owned
  CTextRow* m_caretRow = nullptr;
  TextPos m_selAnchor = TextPos::Unset();
  TextPos m_lastCaret = TextPos::Unset();
  TextPos m_caret;
  int m_objIndex = -1;
  int m_needsLayout = 0;
  int m_receivedRows = 0;        // rows taken at the head from the previous body object since the last layout
  mutable int m_endOffset = -1;  // the length of the text, -1 when not known
};

}  // namespace pellon
