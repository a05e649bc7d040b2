#pragma once
// CTextRow: one laid-out line of a text object, holding the runs (CSentence) that the line shows side by side,
// and a copy of its paragraph's attributes.
//
// A row's rectangle is relative to its text object; its runs' rectangles are relative to the row (0.1 mm).
//
// Archive form (schema 2000): the rectangle as four 32-bit ints, the paragraph attributes that differ from
// their defaults as an attribute list (object array), the runs as an object array.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/model/AttributeList.h"
#include "editor/model/BasicObj.h"
#include "editor/model/BlockPool.h"
#include "editor/model/TextPos.h"
#include "editor/text/RunList.h"

namespace pellon {

class CSentence;
class CTextObj;
struct SenAttrib;

class CTextRow : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CTextRow)
  // A record holds tens of thousands of them: they come from a pool.
  PELLON_DECLARE_POOLED_NEW();

 public:
  // The colour of the paragraph marker drawn in the left margin.
  static constexpr COLORREF kMarkerColor = 0x454545;

  CTextRow();
  CTextRow(CBasicObj* owner, const CRect& rect);
  ~CTextRow() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  // Passes over a stored row and its runs as Serialize reads them (see ScanAttribList).
  static bool ScanStored(platform::StretchScan& scan);
  CRect GetBoundRect() const override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  bool IsVisibleInDC(CEditView* view, CDC* dc) override;
  void UpdateSelection(CEditView* view) override;
  void Draw(CEditView* view, CDC* dc) override;
  void InvertRect(CEditView* view, int left, int top, int right, int bottom, CDC* dc) override;
  std::string GetRowText(int unused = 0) const override;
  int GetVerAlignment() const override { return m_rowAttrib.VerAlignment; }
  int GetAlignment() const override { return m_rowAttrib.Alignment; }
  int GetLineSpace() const override { return m_rowAttrib.LineSpace; }
  int GetFirstLineIndent() const override { return m_rowAttrib.FirstLineIndent; }
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  CBasicObj* GetRowAtPoint(CEditView* view, CPoint point) override;
  void OnContentTextChanged() override;

  // ---- the row's own virtual operations ----
  virtual void PlaceOwnerCaret(CEditView* view);
  virtual void SetRowLineSpace(int space) { m_rowAttrib.LineSpace = space; }
  virtual void SetRowAlignment(int alignment) { m_rowAttrib.Alignment = alignment; }
  virtual void SetRowVerAlignment(int alignment) { m_rowAttrib.VerAlignment = alignment; }
  virtual void SetRowFirstLineIndent(int indent) { m_rowAttrib.FirstLineIndent = indent; }
  virtual void ReservedRow(int, int, int) {}

  // ---- runs ----
  int GetSentenceCount() const { return static_cast<int>(m_runs.size()); }
  std::span<CSentence* const> Runs() const { return m_runs.Span(); }
  void AppendSentence(CSentence* run);
  void InsertSentenceAt(int index, CSentence* run);
  void InsertSentenceFirst(CSentence* run) { InsertSentenceAt(0, run); }
  void RemoveSentence(CSentence* run, bool deleteIt);
  void RemoveSentenceAt(int index, bool deleteIt);
  void RemoveAllSentences();
  CSentence* GetSentence(int index) const;
  CSentence* GetFirstSentence() const { return GetSentence(0); }
  CSentence* GetLastSentence() const { return GetSentence(GetSentenceCount() - 1); }
  int FindSentence(const CSentence* run) const;
  CSentence* NextSentence(const CSentence* run) const;
  CSentence* PrevSentence(const CSentence* run) const;

  // ---- caret ----
  CTextObj* GetOwnerTextObj() const;
  CSentence* GetCurRun() const { return m_curRun; }
  // Makes the run current and the owning object's caret run index its index; null is ignored.
  void SetCurRun(CSentence* run);
  // The run at the owning text object's caret run index, when the owner is an active text object.
  CSentence* GetCaretRun() const;
  void MoveCaretLeftInRow(CEditView* view);
  void MoveCaretRightInRow(CEditView* view);

  // ---- measures ----
  int GetMaxRunHeight() const;
  int GetMaxCharPitch() const;
  int GetTextLength() const;
  std::string GetRowPlainText() const;
  std::string GetFirstCell() const;
  bool IsParagraphStart() const;
  // (run index, byte index) of a point given in the text object's coordinates; a row without runs returns the
  // point itself.
  CPoint HitTest(CEditView* view, unsigned flags, int x, int y);

  // ---- layout ----
  void Arrange(CEditView* view, bool fit);
  bool IsJustifiedRow(CEditView* view) const;
  void JustifyRow(CEditView* view);

  // ---- typing ----
  void InsertRunAfterCaret(CEditView* view, const std::string& text, const SenAttrib& attrib);
  void InsertRunBeforeCaret(CEditView* view, const std::string& text, const SenAttrib& attrib);

  // ---- font size ----
  // Steps the size of each run of a range within the row (its own size, one step) through the owner's range
  // operation; nothing unless both ends lie in this row.
  void ChangeFontSizeInRow(CEditView* view, const TextPos& start, const TextPos& end, bool larger);
  // The next larger or smaller size code (also stored back).
  static int StepFontSize(int& sizeCode, bool larger);

  // ---- attributes and flags ----
  const RowAttrib& GetRowAttrib() const { return m_rowAttrib; }
  void SetRowAttrib(const RowAttrib& attrib) {
    m_rowAttrib = attrib;
    m_changed = true;
  }
  // Whether the row's text, runs or paragraph attributes changed since a layout made it (or it was read).
  bool IsChangedSinceLayout() const { return m_changed; }
  void MarkLaidOut() { m_changed = false; }
  // Flags of the layout and of editing; a byte each, in the padding after the object's own members.
  std::uint8_t m_cutFlag = 0;
  std::uint8_t m_removedFlag = 0;
  // The clip for the next drawing of the row, relative to it (0.1 mm); only the row being drawn has one.
  void SetClipRect(const CRect& rect);
  const CRect& GetClipRect() const;

 private:
  void WriteRuns(platform::Archive& ar) const;
  void ReadRuns(platform::Archive& ar);
  bool IsAtBodyTopMargin() const;
  void SelectClauseAtCaret(CEditView* view);
  void InsertRunAt(CEditView* view, const std::string& text, const SenAttrib& attrib, bool after);

  // A record holds thousands of rows: no member leaves padding.
  bool m_changed = true;
  RowAttrib m_rowAttrib;
  CSentence* m_curRun = nullptr;
  RunList m_runs;  // owned
};

}  // namespace pellon
