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
#include <string_view>
#include <vector>

#include "editor/model/FilledObj.h"
#include "editor/model/ObjectNotes.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/TextPos.h"
#include "editor/text/TextRowList.h"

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
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  void Invalidate(CEditView* view, bool withMarks) override;
  void SetActive(CEditView* view, bool active) override;
  void UpdateSelection(CEditView* view) override;
  void UpdateCaret(CEditView* view) override;
  void Draw(CEditView* view, CDC* dc) override;
  // The window rectangles (pixels) of the rows that differ from what the window last painted of this object,
  // added to `out`; false when it cannot be told (never painted, moved, drawn another way), and then the whole
  // object must be repainted.
  bool AddChangedRowRects(CEditView* view, std::vector<CRect>& out);
  bool HasTextSel() const override;
  void DrawTextSel(CEditView* view, bool all) override;
  void SetTextMargin(CEditView* view, int left, int top, int right, int bottom) override;
  CRect GetTextMargin() const override;
  int GetLock() const override;
  std::string GetObjName() const override { return m_attrib.FieldName; }
  void SetObjName(const std::string& name) override { m_attrib.FieldName = name; }
  CBasicObj* GetRowAtPoint(CEditView* view, CPoint point) override;
  void WriteXml(std::string& out, int indent) override;
  std::string GetHtml(int x, int y, int depth) override;
  // Character and paragraph attributes (see TextObjAttrib.cpp): setters change the selection while the object
  // is edited with one, the typing attributes while it is edited without one, the whole text otherwise;
  // getters answer the attributes at the caret while it is edited, else those at the start of the text.
  int GetWeight() const override;
  void SetWeight(CEditView* view, int weight) override;
  int GetCharMargin() const override;
  void SetCharMargin(CEditView* view, int margin) override;
  void SetAspectX(CEditView* view, int aspect) override;
  int GetAspectX() const override;
  std::string GetFontName() const override;
  void SetFontName(CEditView* view, const std::string& name) override;
  void SetSenMacro(CEditView* view, const std::string& macro) override;
  std::string GetSenMacro() const override;
  bool GetItalic() const override;
  void SetItalic(CEditView* view, bool italic) override;
  COLORREF GetFontColor() const override;
  void SetFontColor(CEditView* view, COLORREF color) override;
  int GetFontHeight() const override;
  int GetUnderLine() const override;
  void SetUnderLine(CEditView* view, int underline) override;
  void SetDeleteLine(CEditView* view, int deleteLine) override;
  int GetDeleteLine() const override;
  void SetSenType(CEditView* view, int type) override;
  int GetSenType() const override;
  int SetAttribByCode(CEditView* view, int code, const AttribValue& value) override;
  int GetVerAlignment() const override;
  void SetVerAlignment(CEditView* view, int alignment) override;
  int GetAlignment() const override;
  void SetAlignment(CEditView* view, int alignment) override;
  int GetLineSpace() const override;
  void SetLineSpace(CEditView* view, int space) override;
  int GetFirstLineIndent() const override;
  void SetFirstLineIndent(CEditView* view, int indent) override;
  void SetTextEffect(CEditView* view, int effect) override;
  int GetTextEffect() const override;
  void SetSenGroundColor(CEditView* view, COLORREF color) override;
  COLORREF GetSenGroundColor() const override;
  void SetFontSize(CEditView* view, int size) override;
  int GetFontSize() const override;
  void ChangeFontSize(CEditView* view, bool larger) override;
  CRect GetClientRect(CEditView* view) override;
  bool OnSetCursor(CEditView* view, int hit, int x, int y) override;
  int CountText(CEditView* view, const std::string& text, int matchCase) override;
  std::string GetText() const override;
  void CopyAllText(CEditView* view) override;
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override;
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  void CutText(CEditView* view) override;
  void PasteText(CEditView* view, int mode) override;
  // The most plain text one paste takes, in code page 936 bytes: about 10,000 pages of record text, the most a
  // record holds when it is opened from its stored form.
  static constexpr std::size_t kMaxPastedTextBytes = std::size_t{32} * 1000 * 1000;
  // Whether the clipboard's plain text is too large for a record (its own fragments are not): then says so and
  // nothing is to be pasted or deleted.
  static bool RefusesClipboardText();
  void CopyText(CEditView* view) override;
  void ExtendSelLeft(CEditView* view) override;
  void ExtendSelRight(CEditView* view) override;
  void ExtendSelUp(CEditView* view) override;
  void ExtendSelDown(CEditView* view) override;
  void ExtendSelToTextStart(CEditView* view) override;
  void ExtendSelToTextEnd(CEditView* view) override;
  void ExtendSelToLineStart(CEditView* view) override;
  void ExtendSelToLineEnd(CEditView* view) override;
  void SelectAllText(CEditView* view) override;
  void MoveCaretToTextStart(CEditView* view) override;
  void MoveCaretToTextEnd(CEditView* view) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  // Named fields (see TextObjFields.cpp).
  void SetText(CEditView* view, const std::string& text) override;
  void ShowFieldMenu(CEditView* view, int choice) override;
  void SetFieldValue(CEditView* view, const std::string& name, const std::string& value) override;
  // The database refresh: a named text object asks the host for its value (EventUpdateDBValue, starting from its
  // text) and takes a changed answer with the look of its first character; an unnamed one passes the refresh to
  // the objects riding in its text.
  void UpdateDBValue(CEditView* view) override;
  void SetObjProperty(const std::string& property, const std::string& objName, const std::string& value) override;
  void ExportFieldValues(CXmlDoc* xml) override;
  CBasicObj* FindObjByName(const std::string& name) override;
  void CollectObjsByName(const std::string& name, CObArray& objects) override;
  void RunMacroAtCaret(CEditView* view) override;
  void SaveFieldToProfile(const std::string& name) override;
  std::string GetFieldValue(const std::string& name) override;
  void LoadFieldFromProfile(CEditView* view) override;
  // Its children and, with `withText`, the objects its text runs carry.
  void CollectOwnedObjects(std::vector<CBasicObj*>& out, bool withText) const override;
  void LoadRecordValue(CEditView* view) override;

  // ---- the text object's own virtual operations ----
  virtual void ArrangeRows(CEditView* view, bool fit, int fromRow);
  // Arranges the rows from the one before fromRow up to endRow (not included; -1 for all).
  void ArrangeRowRange(CEditView* view, bool fit, int fromRow, int endRow);
  virtual void Relayout(CEditView* view, int fromRow, bool layoutNext);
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
  virtual void PlaceCaret(CEditView* view);
  // What an empty object shows in grey in its place on the screen (empty: its rows as they are): the field
  // name while the control shows aliases.
  virtual std::string PlaceholderCaption(const CEditView* view) const;
  virtual void InvertAllText(CEditView* view, CDC* dc);
  virtual void SetTextKeepAttrib(CEditView* view, const std::string& cells);
  virtual void SetAllAttribByCode(CEditView* view, int code, const AttribValue& value);

  // ---- body text chain ----
  int GetObjIndex() const { return m_objIndex; }
  void SetObjIndex(int index) {
    if (index == m_objIndex) return;
    m_objIndex = index;
    ++IndexGeneration();
  }
  // Counts the changes of body text indexes anywhere, and the body text objects deleted (the work forms and the
  // text tool check what they remember against it).
  static unsigned& IndexGeneration();
  bool IsBodyText() const { return m_objIndex >= 0; }
  bool NeedsLayout() const { return m_needsLayout != 0; }
  void SetNeedsLayout(bool needs) {
    m_needsLayout = needs ? 1 : 0;
    if (needs) NoteWaiting();
  }
  // Counts the markings of text objects for a new layout (the model's LayoutMarkings). WaitingOf gives the object
  // a marking stood for and its index then, while the marking is among the last kWaitingKept; null when it is
  // older (the work form lays out only what was marked since it laid out every waiting body text object).
  static unsigned WaitingGeneration() { return LayoutMarkings().Generation(); }
  static constexpr unsigned kWaitingKept = kLayoutMarkingsKept;
  // The object may be gone since: compare it, never use it.
  static const CBasicObj* WaitingOf(unsigned generation, int& index) {
    return LayoutMarkings().Of(generation, &index);
  }
  void SetRowLine(int rowLine, COLORREF color) {
    m_attrib.RowLine = rowLine;
    m_attrib.RowLineColor = color;
  }
  int GetRowLine() const { return m_attrib.RowLine; }
  COLORREF GetRowLineColor() const { return m_attrib.RowLineColor; }

  // ---- rows (owned, first to last) ----
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  // Whether the stored rows of an opened record wait to be read when first asked for.
  bool RowsPassedOver() const { return m_rows.IsPassedOver(); }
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
  // Takes every row out (those held back for a later layout too) and hands them to the caller.
  void TakeAllRows(TextRowArray& rows);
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
  // The position of an offset; `inout` holds the position the result overwrites: an offset at the end of a row
  // stays at the start of the next row when `inout` is on that row and the row goes on from the one above.
  void OffsetToPos(int offset, TextPos& inout) const;
  // The length of the whole text (bytes of the cell form); kept until the text changes.
  int GetEndOffset() const {
    if (m_endOffset < 0) m_endOffset = PosToOffset(GetEndPos());
    return m_endOffset;
  }
  void OnContentTextChanged() override { ForgetEndOffset(); }
  // Counts the changes of text lengths in any text object (the text tool checks its sums against it).
  static unsigned LengthGeneration();
  // The object whose length a change of the count stood for and its index then, while that change is among the
  // last kLengthChangesKept; null when it is older (or no object is known). The object may be gone since:
  // compare it, never use it.
  static constexpr unsigned kLengthChangesKept = 256;
  static const CBasicObj* LengthChangeOf(unsigned generation, int& index);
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
  void InvertTextRange(CEditView* view, const TextPos& from, const TextPos& to, CDC* dc);
  int ClearSelection(CEditView* view, bool repaint);
  int m_dragging = 0;
  int m_selecting = 0;
  int m_wordSelecting = 0;

  // ---- text in and out ----
  // Appends multibyte text at the end (converted to cells without the input rules); no layout.
  void AppendText(CEditView* view, const std::string& text, const RowAttrib* rowAttrib, const SenAttrib* senAttrib);
  // Inserts cell text at a position (clamped into the text); returns the bytes inserted. No layout.
  int InsertCells(CEditView* view, TextPos pos, const std::string& cells, const RowAttrib* rowAttrib,
                  const SenAttrib* senAttrib);
  // Inserts a fragment (the rows are taken over); returns the bytes inserted. No layout.
  int InsertSentences(CEditView* view, TextPos pos, TextRowArray& rows);
  // Fills an object without rows: one run per cell with the typing attributes, then a layout.
  void SetPlainText(CEditView* view, const std::string& cells);
  // Deletes every row, keeping the first run's character attributes and the first row's alignment and line
  // space as the attributes for new text.
  void ClearText(CEditView* view);
  // The cell text of all rows; with stripLeadingMarks a paragraph mark at the start of the text is dropped.
  std::string GetAllCells(bool stripLeadingMarks) const;
  // The plain multibyte text of the whole object (leading paragraph marks dropped).
  std::string GetPlainText() const;
  // Whether GetPlainText() is `plain`, without building it.
  bool PlainTextEquals(std::string_view plain) const;

  // ---- editing (see TextObjEdit.cpp, TextObjCaret.cpp, TextObjClipboard.cpp, TextObjMouse.cpp) ----
  // Multibyte text to cells with the input rules: CR and a lone LF become paragraph marks (LF after CR is
  // dropped), a tab four spaces, other control bytes are dropped.
  static std::string InputToCells(std::string_view text);
  int InsertTextWithAttrib(CEditView* view, TextPos pos, const std::string& text, const RowAttrib& rowAttrib,
                           const SenAttrib& senAttrib);
  int InsertAtPos(CEditView* view, TextPos pos, const std::string& text);
  int InsertTextAtHead(CEditView* view, const std::string& text) { return InsertAtPos(view, TextPos(0, 0, 0), text); }
  int InsertTextAtTail(CEditView* view, const std::string& text) { return InsertAtPos(view, GetEndPos(), text); }
  int InsertTextAtOffset(CEditView* view, int offset, const std::string& text);
  void SetWholeText(CEditView* view, const std::string& text);
  void ReplaceRange(CEditView* view, const std::string& cells, TextPos from, TextPos to, const RowAttrib* rowAttrib,
                    const SenAttrib* senAttrib);
  bool ReplaceSelText(CEditView* view, const std::string& text);
  bool ReplaceText(CEditView* view, const std::string& find, const std::string& replace, bool matchCase);
  // Removes the text between two positions; with `removed` the removed runs and rows are collected there.
  void DeleteRange(CEditView* view, TextPos a, TextPos b, TextRowArray* removed);
  void DeleteOffsetRange(CEditView* view, int a, int b);
  void DeleteSelection(CEditView* view);
  void DeleteBack(CEditView* view);
  void DeleteForward(CEditView* view);
  // Inserts a paragraph break at the caret; returns the bytes inserted. By the Enter key, at the start of a text
  // whose first paragraph has no mark of its own, that paragraph gets its mark too (two marks).
  int InsertParagraphMark(CEditView* view, bool byKey = false);
  // Whether the text begins with its first paragraph's characters (that paragraph has no mark of its own).
  bool StartsWithoutMark() const;
  // Gives the first paragraph a mark of its own at the start of the text, with the attributes found there, so
  // that an empty first paragraph keeps its row; answers the bytes inserted. The caller lays the text out.
  int InsertFirstParagraphMark(CEditView* view);
  std::string GetRangeText(TextPos a, TextPos b) const;
  void CopyRange(CEditView* view, TextPos a, TextPos b, TextRowArray& fragment) const;
  bool FindText(CEditView* view, const std::string& text, bool matchCase, bool scroll);
  TextPos HitTestPos(CEditView* view, unsigned flags, int x, int y);
  bool IsInSelection(CEditView* view, unsigned flags, int x, int y);
  void ShowPopMenuList(CEditView* view);
  // Caret moves.
  void MoveCaretHome(CEditView* view);
  void MoveCaretEnd(CEditView* view);
  void MoveCaretLeft(CEditView* view);
  void MoveCaretRight(CEditView* view);
  void MoveCaretUp(CEditView* view);
  void MoveCaretDown(CEditView* view);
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
  int InsertFollowObj(CEditView* view, CBasicObj* object, int row, int sen, int ch);
  int InsertPageBreak(CEditView* view, int row, int sen, int ch);
  void GrowToLastRow(CEditView* view);

  // ---- attribute ranges (see TextObjAttrib.cpp) ----
  int SetRangeAttrib(CEditView* view, int code, const AttribValue& value, TextPos start, TextPos end);
  int SetRowRangeAttrib(CEditView* view, int code, const AttribValue& value, const TextPos& start, const TextPos& end);
  void SetRangeSenAttrib(CEditView* view, SenAttrib attrib, TextPos start, TextPos end);
  int SetRowRangeSenAttrib(CEditView* view, SenAttrib attrib, const TextPos& start, const TextPos& end);
  void SetAllSenAttrib(CEditView* view, SenAttrib attrib);
  int ChangeRangeFontSize(CEditView* view, TextPos start, TextPos end, bool larger);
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
  void ReadTextObjXml(CEditView* view, CXmlDoc* xml);
  // Reads one Paragraph element (the document entered into it).
  void ReadParagraphXml(CEditView* view, CXmlDoc* xml);
  // The alignment a paragraph read from XML has when its element names none (a table's cells have their table's).
  virtual int XmlParagraphAlignment() const { return RowAttrib{}.Alignment; }
  // Reads one Sentence element (the child position) and appends its run.
  void ReadSentenceXml(CEditView* view, CXmlDoc* xml, const RowAttrib& paragraph, bool paragraphStart);

  // ---- drawing and the caret on screen ----
  // The point of a character in object coordinates; (0, 0) when the row or run does not exist.
  CPoint GetCharPoint(CEditView* view, int row, int sen, int ch);
  // The caret's point in the view's window (pixels) and its height in pixels; (0, 0) outside the text.
  CPoint GetCaretPoint(CEditView* view, const TextPos& pos, int& height);
  void ShowCaretAt(CEditView* view, const TextPos& pos);

  // ---- layout (see TextObjLayout.cpp) ----
  bool PlaceRowAroundObjects(CEditView* view, int index, CTextRow* row);
  bool ApplyLineBreakRules(CEditView* view, int index);
  // With `far`, the held rows do not go with the others: they are moved into `far` for the caller to hand on
  // (HandOnFarRows); the count of rows the next object took is returned.
  int MoveRowsToNextBody(CEditView* view, int index, TextRowArray* far = nullptr);
  // Takes rows given back by the previous body text object's overflow, in front of its own.
  void TakeRowsAtHead(TextRowArray& rows);
  // Takes the previous object's held rows after the `taken` rows it has just taken at its head. With `held` (its
  // layout follows at once) they become held rows of its own as they are, their owner set when they are put
  // back; a long paste is then handed on page by page without touching the rows far below.
  void HandOnFarRows(TextRowArray& far, int taken, bool held);
  // Rows from `from` on go to the held rows when there are many of them (kNearRows more than `from`).
  static constexpr int kNearRows = 256;
  void HoldFarRows(int from);
  // The held rows (the first `count` of them; all when -1) back at the end of the list, owned by this object;
  // false when there were none.
  bool PutBackHeldRows(int count = -1);
  // Pulls rows whose content height fits into the space from the following body text objects; returns how
  // many rows came.
  int PullRowsFromNext(CEditView* view, int space);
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
  // Typing into a text that holds nothing (none yet, or all of it typed over): the text becomes what is typed.
  void InsertIntoEmpty(CEditView* view, const std::string& text);
  // Builds a fragment from cell text with the given attributes (see InsertCells).
  static TextRowArray BuildFragment(const std::string& cells, const RowAttrib& paragraph, const SenAttrib& characters);
  // The attributes that text inserted at a position gets.
  void AttributesAt(const TextPos& pos, RowAttrib& paragraph, SenAttrib& characters) const;
  // After a deletion that took the first paragraph's characters from a text that began without a mark, but not
  // the break after them: the paragraph gets its mark, so it stays an empty first line with the caret on it.
  void KeepEmptyFirstLine(CEditView* view, bool startedWithoutMark);
  void TakeUndo(CEditView* view);
  // The position of the first character of a row (behind a leading paragraph mark or page break).
  TextPos RowStartPos(int row) const;
  TextPos RowEndPos(int row) const;
  void TypingAttribFromCaret();
  bool InsertRunInFlow(CEditView* view, CSentence* run, int row, int sen, int ch);
  // The attribute values the getters answer (see TextObjAttrib.cpp).
  int CharValue(int code) const;
  void SetCharValue(CEditView* view, int code, const AttribValue& value);
  int ParagraphValue(int RowAttrib::*field) const;
  void SetParagraphValue(CEditView* view, int RowAttrib::*field, int value);
  // Applies `set` to the runs of a range (several rows, or one).
  template <class Set>
  int ApplyToRange(CEditView* view, TextPos start, TextPos end, Set set);
  template <class Set>
  int ApplyToRowRange(const TextPos& start, const TextPos& end, Set set);
  struct Pour;  // the state of a running layout
  CTextRow* RowFromBase(CBasicObj* object) const;
  // Starts a new target row at the pour's source index; false when a body text object has no room for it.
  bool StartTargetRow(CEditView* view, Pour& pour, const CSentence* run, bool paragraphStart);
  // Ends the target row (line-break rules when asked) and starts the next; sets pour.restart when the rules
  // moved text back into the source row.
  bool BreakRow(CEditView* view, Pour& pour, const CSentence* run, bool paragraphStart, bool rules);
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
  void NoteLengthChange();
  void NoteWaiting() { LayoutMarkings().Add(this, m_objIndex); }
  void ForgetEndOffset() {
    m_endOffset = -1;
    NoteLengthChange();
  }
  // Pours the cells of a run; false when the layout ended in an overflow.
  bool PourRun(CEditView* view, Pour& pour, CSentence* run);
  void AfterSourceRowUsed(CEditView* view, Pour& pour, bool wasLast);
  // Moves the rows from index on to the next body text object and arranges the rows from start up to
  // arrangeEnd (-1: all).
  void Overflow(CEditView* view, int index, int start, bool layoutNext, int arrangeEnd = -1);
  // While typing: when the current source row, untouched, begins below where the finished target row ends, the
  // rows from it on come out as they are, only lower; they are moved down and those that no longer fit go to
  // the next body text object. False (nothing done) when that cannot be told or no row goes.
  bool ShiftRestIntoOverflow(CEditView* view, Pour& pour);
  bool PageHasWrappingObjects() const;
  // Whether a row comes out the same wherever it stands (no cut around objects, no page break, no embedded
  // object, not at the top margin).
  bool RowMovesWhole(const CTextRow* row) const;
  // While typing, whether the layout from a row may leave the row before it as it is: the row begins a paragraph
  // (nothing flows across a paragraph mark, and the row before is not justified against it), and the row before
  // stands as a layout left it, wherever it stands.
  bool KeepsRowBefore(int fromRow) const;
  void DeleteEmptyRows();
  CWorkForm* BodyWorkForm(CEditView* view) const;
  CTextObj* NextBodyObj(CEditView* view) const;
  bool IsTableCell() const;
  // Loading: keeps the stored rows to be read when first asked for; false (nothing read) when they must be read
  // now.
  bool PassOverRows(platform::Archive& ar);

  TextRowList m_rows;  // owned
  CTextRow* m_caretRow = nullptr;
  TextPos m_selAnchor = TextPos::Unset();
  TextPos m_lastCaret = TextPos::Unset();
  TextPos m_caret;
  int m_objIndex = -1;
  int m_needsLayout = 0;
  int m_receivedRows = 0;        // rows taken at the head from the previous body object since the last layout
  // While a layout pours rows at the head of a long list (a large paste), the rows far below wait here, after
  // every row of the list, so that the rows made and used up near the head do not move them each time; the
  // layout puts them back, or passes them on with the rows that overflow. They are kept last row first, so
  // that rows are put back from the end a few at a time and a long list is handed on as it is.
  TextRowArray m_heldRows;
  mutable int m_endOffset = -1;  // the length of the text, -1 when not known

  // What the window last painted of the object: where it stood and each row's place and content.
  struct PaintedRow {
    CRect rect;  // window pixels
    std::size_t content = 0;
    bool operator<(const PaintedRow& other) const;
    bool operator==(const PaintedRow& other) const;
  };
  struct Painted {
    bool valid = false;
    CRect place;  // the object in window pixels
    std::size_t state = 0;
    std::vector<PaintedRow> rows;
  };
  // The rows as the window would paint them now; false when the rows cannot stand for the painting (drawn as the
  // field's name, ruled rows, revisions or embedded objects).
  bool RowsAsPainted(CEditView* view, Painted& out);
  Painted m_painted;
};

}  // namespace pellon
