#pragma once
// CTextTool: the tool through which the body text of the current work form is edited. It owns the caret, the
// text selection and the typing attributes, all as body positions: a body text object index plus a TextPos in
// that object. Because a layout moves rows between body text objects, caret and selection are turned into
// offsets over the whole body text (char-cell units) before every re-layout and back afterwards.
//
// The view creates one text tool with itself; it is not among the drawing tools.

#include <vector>

#include "editor/model/DrawTool.h"
#include "editor/model/SenAttrib.h"
#include "editor/text/TextObj.h"

namespace pellon {

class CTextTool : public CDrawTool {
 public:
  // The tool id of the text tool (not a drawing tool's).
  static constexpr int kTextToolId = -1;

  CTextTool();
  ~CTextTool() override;

  // ---- the tool interface ----
  void OnLButtonDown(CTableView* view, unsigned flags, CPoint point) override;
  void OnRButtonDown(CTableView* view, unsigned flags, CPoint point) override;
  void OnLButtonDblClk(CTableView* view, unsigned flags, CPoint point) override;
  void OnLButtonUp(CTableView* view, unsigned flags, CPoint point) override;
  void OnMouseMove(CTableView* view, unsigned flags, CPoint point) override;
  void OnKeyDown(CTableView* view, int key, int repeat, int flags) override;
  void OnChar(CTableView* view, const std::string& text, int repeat, int flags) override;

  // ---- selection and caret ----
  bool HasSelection(CTableView* view) const;
  void GetSelection(BodyPos& start, BodyPos& end, bool ordered) const;
  void SetSelection(const BodyPos& anchor, const BodyPos& end);
  void CancelSelection(CTableView* view, bool repaint);
  // With a device context: paints the whole selection on it. Without: extends the highlight to the caret.
  void UpdateSelection(CTableView* view, CDC* dc);
  void PaintRange(CTableView* view, BodyPos a, BodyPos b, CDC* dc);
  void UpdateCaret(CTableView* view);
  void RestoreCaret(CTableView* view) { UpdateCaret(view); }
  void SaveCaretOffset(CTableView* view);
  bool MoveCaretTo(CTableView* view, const BodyPos& pos);
  void SyncTypingAttrib(CTableView* view);
  CTextObj* GetCaretTextObj(CTableView* view) const;
  CTextObj* FindBodyObj(CTableView* view, int index) const;
  // The body position under a page point; false when no body text with rows is there.
  bool HitTestBodyPos(CTableView* view, CTablePage* page, BodyPos& pos, unsigned flags, CPoint point) const;
  bool IsPointInSelection(CTableView* view, CTablePage* page, unsigned flags, CPoint point) const;

  const BodyPos& Caret() const { return m_caret; }
  const BodyPos& Anchor() const { return m_anchor; }
  const BodyPos& SelEnd() const { return m_selEnd; }
  void SetCaret(const BodyPos& pos) { m_caret = pos; }
  SenAttrib& TypingAttrib() { return m_typingAttrib; }

  // ---- body positions and offsets ----
  int PosToOffset(CTableView* view, const BodyPos& pos) const;
  BodyPos OffsetToPos(CTableView* view, int offset) const;
  int GetCaretOffset(CTableView* view) const;
  void SetCaretOffset(CTableView* view, int offset);
  int GetSelStartOffset(CTableView* view) const;
  int GetSelEndOffset(CTableView* view) const;
  void OffsetToSelStart(CTableView* view, int offset) { m_anchor = OffsetToPos(view, offset); }
  void OffsetToSelEnd(CTableView* view, int offset) { m_selEnd = OffsetToPos(view, offset); }
  BodyPos GetBodyEndPos(CTableView* view) const;
  bool IsValidBodyPos(CTableView* view, const BodyPos& pos) const;
  void NormalizeBodyPos(CTableView* view, BodyPos& pos, bool forward) const;
  void RelayoutBodyText(CTableView* view, bool all);
  // Lays out the body text objects that typing left waiting (the caret and the selection stay on their
  // characters); nothing when none waits.
  void EnsureBodyLaidOut(CTableView* view);

  // ---- editing and moving ----
  void InsertParagraphBreak(CTableView* view);
  void DeleteForward(CTableView* view);
  void DeleteBackward(CTableView* view);
  void InsertTab(CTableView* view);
  void AnchorSelection(CTableView* view);
  void CaretHome(CTableView* view);
  void CaretEnd(CTableView* view);
  void CaretLeft(CTableView* view);
  void CaretRight(CTableView* view);
  void CaretUp(CTableView* view);
  void CaretDown(CTableView* view);
  void GoBodyStart(CTableView* view);
  void GoBodyEnd(CTableView* view);
  void ExtendToBodyStart(CTableView* view);
  void ExtendToBodyEnd(CTableView* view);
  void MoveCaretToHead(CTableView* view) { MoveCaretTo(view, BodyPos{0, TextPos(0, 0, 0)}); }
  void MoveCaretToEnd(CTableView* view) { MoveCaretTo(view, GetBodyEndPos(view)); }
  void SelectAll(CTableView* view);
  // Removes text into `rows` (null: deletes it).
  void DeleteSelection(CTableView* view, TextRowArray* rows);
  void DeleteTextRange(CTableView* view, BodyPos a, BodyPos b, TextRowArray* rows);
  void DeleteOffsetRange(CTableView* view, int a, int b, TextRowArray* rows);
  void CopySentences(CTableView* view, BodyPos a, BodyPos b, TextRowArray& rows);

  // ---- revision marks on removed or copied rows (rows left empty are deleted and removed) ----
  void MarkRowsDeleted(CTableView* view, TextRowArray& rows);
  void MarkRowsInserted(CTableView* view, TextRowArray& rows);
  void DropDeletedRows(CTableView* view, TextRowArray& rows);
  void StripRowsRevisions(CTableView* view, TextRowArray& rows);
  bool MarkRowDeleted(CTableView* view, CTextRow* row);
  bool MarkRowInserted(CTableView* view, CTextRow* row);
  bool DropDeletedRuns(CTableView* view, CTextRow* row);
  bool StripRevisions(CTableView* view, CTextRow* row);

  // ---- commands on the selection (see TextToolCommands.cpp) ----
  // One character attribute of the selected text, or of the typing attributes without a selection.
  void SetSelAttrib(CTableView* view, int code, const AttribValue& value);
  // The attribute of the run at the anchor (moved off a run boundary), or of the typing attributes.
  AttribValue GetSelAttrib(CTableView* view, int code) const;
  void SetSelBold(CTableView* view, int weight) { SetSelAttrib(view, kCodeWeight, {weight, {}}); }
  int GetSelBold(CTableView* view) const { return GetSelAttrib(view, kCodeWeight).number; }
  void SetSelFontName(CTableView* view, const std::string& name) { SetSelAttrib(view, kCodeFontName, {0, name}); }
  std::string GetSelFontName(CTableView* view) const { return GetSelAttrib(view, kCodeFontName).text; }
  void SetSelFontNum(CTableView* view, int size) { SetSelAttrib(view, kCodeFontNum, {size, {}}); }
  int GetSelFontNum(CTableView* view) const { return GetSelAttrib(view, kCodeFontNum).number; }
  void ChangeSelFontSize(CTableView* view, bool larger);
  void ApplyAttribToRange(CTableView* view, int code, const AttribValue& value, BodyPos a, BodyPos b);
  void ApplySenAttribToRange(CTableView* view, const SenAttrib& attrib, BodyPos a, BodyPos b);
  // Paragraph values (a member of RowAttrib) of the paragraphs under the caret or the selection.
  void SetSelParagraphValue(CTableView* view, int RowAttrib::*field, int value);
  int GetSelParagraphValue(CTableView* view, int RowAttrib::*field) const;
  bool GetParagraphRange(CTableView* view, const BodyPos& pos, BodyPos& first, BodyPos& last) const;
  void RestoreParagraphAttribs(CTableView* view, const RowAttrib& attrib, int objA, int rowA, int objB, int rowB);
  // Clipboard and text.
  void Copy(CTableView* view);
  void Cut(CTableView* view);
  void PasteText(CTableView* view, int mode);
  std::string GetTextBetween(CTableView* view, BodyPos a, BodyPos b) const;
  std::string GetSelText(CTableView* view) const;
  std::string GetBodyText(CTableView* view) const;
  int GetCharCount(CTableView* view) const;
  // Find and replace.
  bool FindInBodyObj(CTableView* view, int objIndex, const std::string& text, bool matchCase);
  bool FindNext(CTableView* view, const std::string& text, bool matchCase);
  int CountText(CTableView* view, const std::string& text, bool matchCase);
  bool ReplaceNext(CTableView* view, const std::string& find, const std::string& replace, bool matchCase,
                   bool showDone);
  void ReplaceAll(CTableView* view, const std::string& find, const std::string& replace, bool matchCase,
                  bool showDone);
  void InsertTextAt(CTableView* view, BodyPos pos, const std::string& cells, const SenAttrib& attrib);
  // Insertions.
  void InsertTextAtHead(CTableView* view, const std::string& text);
  void InsertTextAtTail(CTableView* view, const std::string& text);
  bool InsertPageBreak(CTableView* view);
  // Revisions.
  void FindRevision(CTableView* view);
  void FindNextRevision(CTableView* view);
  void AcceptEmend(CTableView* view);
  void RefuseEmend(CTableView* view);
  void AcceptAllEmend(CTableView* view);
  void RefuseAllEmend(CTableView* view);

  int m_searchForward = 1;

 private:
  // Records a text edit in the view's undo list (the rows are taken over).
  static void RecordTextEdit(CTableView* view, int start, int end, int caret, TextRowArray& rows);
  static bool TracksRevisions(CTableView* view);
  // Puts removed rows back marked as deleted at the caret; returns their length. `copy` receives an unmarked
  // copy of them.
  int PutBackMarked(CTableView* view, TextRowArray& removed, TextRowArray& copy);
  void DropText(CTableView* view, unsigned flags, const BodyPos& drop);
  void ReapplyZoom(CTableView* view, int pagesBefore) const;
  int PageCount(CTableView* view) const;
  CTextObj* PrepareCaretObj(CTableView* view);
  // Selects a whole run (the revision the searches found).
  void SelectRun(CTableView* view, int obj, int row, int sen);
  bool IsVisibleRevision(CTableView* view, const CSentence* run) const;
  // Accepts (true) or rejects one run's revision; true when the text changed.
  bool ResolveRun(CTableView* view, int obj, int row, int sen, bool accept);
  void ResolveAll(CTableView* view, bool accept);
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
    unsigned lengths = 0;
    unsigned indexes = 0;
    int pages = -1;
    std::vector<int> starts;
  };
  mutable BodyStarts m_bodyStarts;
  // The kept starts, made again when they may be out of date; null without a work form.
  const std::vector<int>* BodyStartOffsets(CTableView* view) const;
};

// Whether any coordinate of a body position is unset.
bool IsUnset(const BodyPos& pos);

// The text tool of a view (null without one).
CTextTool* TextToolOf(CTableView* view);

}  // namespace pellon
