#pragma once
// CTextTool: the tool through which the body text of the current work form is edited. It owns the caret, the
// text selection and the typing attributes, all as body positions: a body text object index plus a TextPos in
// that object. Because a layout moves rows between body text objects, caret and selection are turned into
// offsets over the whole body text (char-cell units) before every re-layout and back afterwards.
//
// The view creates one text tool with itself; it is not among the drawing tools.

#include <optional>
#include <vector>

#include "editor/model/DrawTool.h"
#include "editor/model/SenAttrib.h"
#include "editor/model/UndoManager.h"
#include "editor/text/TextObj.h"

namespace pellon {

class CTextTool : public CDrawTool {
 public:
  // The tool id of the text tool (not a drawing tool's).
  static constexpr int kTextToolId = -1;

  CTextTool();
  ~CTextTool() override;

  // ---- the tool interface ----
  void OnLButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnRButtonDown(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, CPoint point) override;
  void OnLButtonUp(CEditView* view, unsigned flags, CPoint point) override;
  void OnMouseMove(CEditView* view, unsigned flags, CPoint point) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  void OnChar(CEditView* view, const std::string& text, int repeat, int flags) override;

  // ---- selection and caret ----
  bool HasSelection(CEditView* view) const;
  void GetSelection(BodyPos& start, BodyPos& end, bool ordered) const;
  void SetSelection(const BodyPos& anchor, const BodyPos& end);
  void CancelSelection(CEditView* view, bool repaint);
  // With a device context: paints the whole selection on it. Without: extends the highlight to the caret.
  void UpdateSelection(CEditView* view, CDC* dc);
  void PaintRange(CEditView* view, BodyPos a, BodyPos b, CDC* dc);
  void UpdateCaret(CEditView* view);
  void RestoreCaret(CEditView* view) { UpdateCaret(view); }
  void SaveCaretOffset(CEditView* view);
  // Lets go of everything that belonged to the document worked in: the caret goes to the head of the body text,
  // no selection, no drag, no saved offset, the default typing attributes. A document that takes the place of
  // another starts from here.
  void ForgetPositions();
  bool MoveCaretTo(CEditView* view, const BodyPos& pos);
  void SyncTypingAttrib(CEditView* view);
  CTextObj* GetCaretTextObj(CEditView* view) const;
  CTextObj* FindBodyObj(CEditView* view, int index) const;
  // The body position under a page point; false when no body text with rows is there.
  bool HitTestBodyPos(CEditView* view, CTablePage* page, BodyPos& pos, unsigned flags, CPoint point) const;
  bool IsPointInSelection(CEditView* view, CTablePage* page, unsigned flags, CPoint point) const;
  // The cursor (and the revision tooltip) for a move with the button up.
  void SetHoverCursor(CEditView* view, unsigned flags, CPoint point);

  const BodyPos& Caret() const { return m_caret; }
  const BodyPos& Anchor() const { return m_anchor; }
  const BodyPos& SelEnd() const { return m_selEnd; }
  void SetCaret(const BodyPos& pos) { m_caret = pos; }
  SenAttrib& TypingAttrib() { return m_typingAttrib; }

  // ---- body positions and offsets ----
  int PosToOffset(CEditView* view, const BodyPos& pos) const;
  BodyPos OffsetToPos(CEditView* view, int offset) const;
  int GetCaretOffset(CEditView* view) const;
  void SetCaretOffset(CEditView* view, int offset);
  int GetSelStartOffset(CEditView* view) const;
  int GetSelEndOffset(CEditView* view) const;
  void OffsetToSelStart(CEditView* view, int offset) { m_anchor = OffsetToPos(view, offset); }
  void OffsetToSelEnd(CEditView* view, int offset) { m_selEnd = OffsetToPos(view, offset); }
  BodyPos GetBodyEndPos(CEditView* view) const;
  bool IsValidBodyPos(CEditView* view, const BodyPos& pos) const;
  void NormalizeBodyPos(CEditView* view, BodyPos& pos, bool forward) const;
  void RelayoutBodyText(CEditView* view, bool all);
  // Lays out the body text objects that typing left waiting (the caret and the selection stay on their
  // characters); nothing when none waits.
  void EnsureBodyLaidOut(CEditView* view);
  // The same for the objects up to the index `last` and those of the caret and the selection: what the window
  // shows; the objects after them go on waiting.
  void EnsureBodyLaidOutThrough(CEditView* view, int last);

  // ---- editing and moving ----
  // A paragraph break at the caret; by the Enter key, as the text object's Enter puts it (InsertParagraphMark).
  void InsertParagraphBreak(CEditView* view, bool byKey = false);
  void DeleteForward(CEditView* view);
  void DeleteBackward(CEditView* view);
  // Whether the body text begins with its first paragraph's characters (no mark of their own).
  bool BodyStartsWithoutMark(CEditView* view) const;
  // After a deletion from the very start of a body that began without a mark, which took the first paragraph's
  // characters but left the break after them: that paragraph gets its mark and stays an empty line, the caret
  // on it. Answers the bytes put in.
  int KeepEmptyFirstParagraph(CEditView* view, bool startedWithoutMark);
  void InsertTab(CEditView* view);
  void AnchorSelection(CEditView* view);
  void CaretHome(CEditView* view);
  void CaretEnd(CEditView* view);
  void CaretLeft(CEditView* view);
  void CaretRight(CEditView* view);
  void CaretUp(CEditView* view);
  void CaretDown(CEditView* view);
  void GoBodyStart(CEditView* view);
  void GoBodyEnd(CEditView* view);
  void ExtendToBodyStart(CEditView* view);
  void ExtendToBodyEnd(CEditView* view);
  void MoveCaretToHead(CEditView* view) { MoveCaretTo(view, BodyPos{0, TextPos(0, 0, 0)}); }
  void MoveCaretToEnd(CEditView* view) { MoveCaretTo(view, GetBodyEndPos(view)); }
  void SelectAll(CEditView* view);
  // Removes text into `rows` (null: deletes it).
  void DeleteSelection(CEditView* view, TextRowArray* rows);
  void DeleteTextRange(CEditView* view, BodyPos a, BodyPos b, TextRowArray* rows);
  void DeleteOffsetRange(CEditView* view, int a, int b, TextRowArray* rows);
  void CopySentences(CEditView* view, BodyPos a, BodyPos b, TextRowArray& rows);

  // ---- revision marks on removed or copied rows (rows left empty are deleted and removed) ----
  void MarkRowsDeleted(CEditView* view, TextRowArray& rows);
  void MarkRowsInserted(CEditView* view, TextRowArray& rows);
  void DropDeletedRows(CEditView* view, TextRowArray& rows);
  void StripRowsRevisions(CEditView* view, TextRowArray& rows);
  bool MarkRowDeleted(CEditView* view, CTextRow* row);
  bool MarkRowInserted(CEditView* view, CTextRow* row);
  bool DropDeletedRuns(CEditView* view, CTextRow* row);
  bool StripRevisions(CEditView* view, CTextRow* row);

  // ---- commands on the selection (see TextToolCommands.cpp) ----
  // One character attribute of the selected text, or of the typing attributes without a selection.
  void SetSelAttrib(CEditView* view, int code, const AttribValue& value);
  // The attribute of the run at the anchor (moved off a run boundary), or of the typing attributes.
  AttribValue GetSelAttrib(CEditView* view, int code) const;
  void SetSelBold(CEditView* view, int weight) { SetSelAttrib(view, kCodeWeight, {weight, {}}); }
  int GetSelBold(CEditView* view) const { return GetSelAttrib(view, kCodeWeight).number; }
  void SetSelFontName(CEditView* view, const std::string& name) { SetSelAttrib(view, kCodeFontName, {0, name}); }
  std::string GetSelFontName(CEditView* view) const { return GetSelAttrib(view, kCodeFontName).text; }
  void SetSelFontNum(CEditView* view, int size) { SetSelAttrib(view, kCodeFontNum, {size, {}}); }
  int GetSelFontNum(CEditView* view) const { return GetSelAttrib(view, kCodeFontNum).number; }
  void ChangeSelFontSize(CEditView* view, bool larger);
  void ApplyAttribToRange(CEditView* view, int code, const AttribValue& value, BodyPos a, BodyPos b);
  void ApplySenAttribToRange(CEditView* view, const SenAttrib& attrib, BodyPos a, BodyPos b);
  // Paragraph values (a member of RowAttrib) of the paragraphs under the caret or the selection.
  void SetSelParagraphValue(CEditView* view, int RowAttrib::*field, int value);
  int GetSelParagraphValue(CEditView* view, int RowAttrib::*field) const;
  bool GetParagraphRange(CEditView* view, const BodyPos& pos, BodyPos& first, BodyPos& last) const;
  void RestoreParagraphAttribs(CEditView* view, const RowAttrib& attrib, int objA, int rowA, int objB, int rowB);
  // Clipboard and text.
  void Copy(CEditView* view);
  void Cut(CEditView* view);
  void PasteText(CEditView* view, int mode);
  std::string GetTextBetween(CEditView* view, BodyPos a, BodyPos b) const;
  std::string GetSelText(CEditView* view) const;
  std::string GetBodyText(CEditView* view) const;
  int GetCharCount(CEditView* view) const;
  // Find and replace.
  bool FindInBodyObj(CEditView* view, int objIndex, const std::string& text, bool matchCase);
  bool FindNext(CEditView* view, const std::string& text, bool matchCase);
  int CountText(CEditView* view, const std::string& text, bool matchCase);
  bool ReplaceNext(CEditView* view, const std::string& find, const std::string& replace, bool matchCase,
                   bool showDone);
  void ReplaceAll(CEditView* view, const std::string& find, const std::string& replace, bool matchCase,
                  bool showDone);
  void InsertTextAt(CEditView* view, BodyPos pos, const std::string& cells, const SenAttrib& attrib);
  // Inserts a fragment (the rows are taken over) at the caret in place of the selection, lays the body text out,
  // puts the caret after it and records one undo step; returns the bytes inserted (0 without a caret object).
  int InsertFragmentAtCaret(CEditView* view, TextRowArray& rows);
  // Insertions.
  void InsertTextAtHead(CEditView* view, const std::string& text);
  void InsertTextAtTail(CEditView* view, const std::string& text);
  bool InsertPageBreak(CEditView* view);
  // Revisions.
  void FindRevision(CEditView* view);
  void FindNextRevision(CEditView* view);
  void AcceptEmend(CEditView* view);
  void RefuseEmend(CEditView* view);
  void AcceptAllEmend(CEditView* view);
  void RefuseAllEmend(CEditView* view);

  int m_searchForward = 1;

 private:
  // Runs a layout of the current work form's body text keeping the caret and the selection on their
  // characters, then lays the pages out again.
  template <typename LayOut>
  void KeepingCaret(CEditView* view, LayOut layOut);
  // Records a text edit in the view's undo list (the rows are taken over).
  static void RecordTextEdit(CEditView* view, int start, int end, int caret, TextRowArray& rows);
  static bool TracksRevisions(CEditView* view);
  // Puts removed rows back marked as deleted at the caret; returns their length. `copy` receives an unmarked
  // copy of them.
  int PutBackMarked(CEditView* view, TextRowArray& removed, TextRowArray& copy);
  // Typing, Enter or a paste over a selection is one undo step (under revision tracking the marked deletion and
  // the new text are two records); nothing without a selection.
  std::optional<CUndoStepScope> ReplacingStep(CEditView* view);
  void DropText(CEditView* view, unsigned flags, const BodyPos& drop);
  void ReapplyZoom(CEditView* view, int pagesBefore) const;
  int PageCount(CEditView* view) const;
  CTextObj* PrepareCaretObj(CEditView* view);
  // Selects a whole run (the revision the searches found).
  void SelectRun(CEditView* view, int obj, int row, int sen);
  bool IsVisibleRevision(CEditView* view, const CSentence* run) const;
  // Accepts (true) or rejects one run's revision; true when the text changed.
  bool ResolveRun(CEditView* view, int obj, int row, int sen, bool accept);
  void ResolveAll(CEditView* view, bool accept);
  static bool Before(const BodyPos& a, const BodyPos& b);
  static TextRowArray CloneRows(const TextRowArray& rows);

  SenAttrib m_typingAttrib;
  BodyPos m_anchor;
  BodyPos m_selEnd;
  BodyPos m_caret{0, TextPos(0, 0, 0)};
  int m_dragPending = 0;
  int m_dragSelectStarted = 0;
  int m_wordSelected = 0;
  int m_savedCaretOffset = -1;
  // The offset at which each body text object of the current work form starts, then the end offset; kept while
  // no text length and no body text index changed.
  struct BodyStarts {
    const CWorkForm* form = nullptr;
    unsigned lengthGeneration = 0;
    bool allLengths = true;  // every object's length is to be measured
    unsigned formSerial = 0;
    unsigned bodyChanges = 0;             // the form's count of changes of its body text objects by index
    std::vector<const CTextObj*> bodies;  // by index, while that count stays
    std::vector<int> lengths;             // each object's length when the sums were made
    size_t lastFound = 0;                 // the index of the object whose length changed last
    size_t measureFrom = 0;               // the objects from this index on are new since the sums were made
    std::vector<int> starts;
  };
  mutable BodyStarts m_bodyStarts;
  // The kept starts, made again when they may be out of date; null without a work form.
  const std::vector<int>* BodyStartOffsets(CEditView* view) const;
};

// Whether any coordinate of a body position is unset.
bool IsUnset(const BodyPos& pos);

// The text tool of a view (null without one).
CTextTool* TextToolOf(CEditView* view);

}  // namespace pellon
