// The character and paragraph attributes of a text object: getters, setters, attribute ranges (runs cut at the
// range ends) and the font-size step.

#include <algorithm>

#include "editor/model/FontColor.h"
#include "editor/model/PellonData.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

// For these two codes SetInto passes on the text member of AttribValue, and for other codes the
// number member. A new string attribute has to be listed here, or its text is dropped.
bool IsTextCode(int code) { return code == kCodeFontName || code == kCodeSenMacro; }

// The codes whose setters and getters do nothing special without rows (answering the record defaults).
bool IsLateCode(int code) {
  return code == kCodeCharMargin || code == kCodeDeleteLine || code == kCodeSenType || code == kCodeTextEffect ||
         code == kCodeSenGroundColor;
}

// Gives one numeric attribute as an int, with the colours cast down. The text codes and unknown
// codes end in the default and read as 0, which is why GetFontName and GetSenMacro pick their
// record themselves instead of calling CharValue.
int FieldOf(const SenAttrib& a, int code) {
  switch (code) {
    case kCodeFontNum: return a.FontNum;
    case kCodeFontColor: return static_cast<int>(a.FontColor);
    case kCodeWeight: return a.Weight;
    case kCodeItalic: return a.Italic;
    case kCodeCharMargin: return a.CharMargin;
    case kCodeUnderLine: return a.UnderLine;
    case kCodeDeleteLine: return a.DeleteLine;
    case kCodeAspectX: return a.AspectX;
    case kCodeSenType: return a.SenType;
    case kCodeTextEffect: return a.TextEffect;
    case kCodeSenGroundColor: return static_cast<int>(a.SenGroundColor);
    default: return 0;
  }
}

// Writes into a detached record, here the typing attributes. Runs in the text are changed through
// CSentence::SetAttribByCode, which also gets the view.
void SetInto(SenAttrib& a, int code, const AttribValue& value) {
  if (IsTextCode(code)) {
    a.SetByCode(code, value.text);
  } else {
    a.SetByCode(code, value.number);
  }
}

// A range end names a place in the text only with no negative part; the ordering test alone would let a
// position such as (1, -2, 0) pass as lying inside the text.
bool HasNoNegativePart(const TextPos& pos) { return pos.row >= 0 && pos.sen >= 0 && pos.ch >= 0; }

// For " Arial " first is 1 and last is 5, so five characters from index 1 remain. A string of
// nothing but blanks gives an empty result, which SetFontName takes as no name.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// ---- range operations ----

template <class Set>
int CTextObj::ApplyToRowRange(const TextPos& start, const TextPos& end, Set set) {
  // The result is 0 when nothing was applied and 1 otherwise. An empty range must stop here,
  // before a run is cut for it.
  if (m_rows.empty() || start == end) return 0;
  // The row comes from start alone and end.row is not looked at, so the caller must pass two ends
  // of the same row, already in order. ApplyToRange sees to both before it calls.
  CTextRow* row = GetRow(start.row);
  if (row == nullptr || row->GetSentence(start.sen) == nullptr || row->GetSentence(end.sen) == nullptr) return 0;
  const int lastSen = row->GetSentenceCount() - 1;
  // A range over the whole row needs no cut, so the existing runs are changed in place and keep
  // their number and places.
  if (start.sen == 0 && start.ch == 0 && end.sen == lastSen && end.ch == row->GetLastSentence()->GetRunTextLength()) {
    for (CSentence* run : row->Runs()) set(run);
    return 1;
  }
  // A piece is a new run of the same row with a copy of part of the text and the attributes of its
  // source, so set then changes the piece and leaves the rest of the source alone. Its rectangle
  // is empty until the caller lays the text out again.
  auto piece = [row](const CSentence* from, int at, int length) {
    return new CSentence(row, CRect(), from->Text().substr(static_cast<size_t>(at), static_cast<size_t>(length)),
                         from->Attrib());
  };
  // Both ends lie in one run, which is cut into at most three. The existing run object stays in
  // the row with the part that remains, and the pieces are inserted around it.
  if (start.sen == end.sen) {
    CSentence* run = row->GetSentence(start.sen);
    const int n = run->GetRunTextLength();
    // The offsets go into substr below, which throws when its start lies past the end of the
    // string, so they are limited to the run first.
    const int c1 = std::clamp(start.ch, 0, n);
    const int c2 = std::clamp(end.ch, 0, n);
    if (n == 0) return 0;
    if (c1 == 0 && c2 == n) {
      set(run);
    } else if (c1 == 0) {
      CSentence* head = piece(run, 0, c2);
      set(head);
      // The head was copied before this line drops it from the run. It then takes the index of the
      // run, which moves one place right with the unchanged rest.
      run->SetRunText(run->Text().substr(static_cast<size_t>(c2)));
      row->InsertSentenceAt(start.sen, head);
    } else if (c2 == n) {
      CSentence* tail = piece(run, c1, n - c1);
      set(tail);
      run->SetRunText(run->Text().substr(0, static_cast<size_t>(c1)));
      row->InsertSentenceAt(start.sen + 1, tail);
    } else {
      // With "ABCDEFGH" and the range 2 to 6, middle is "CDEF", first is "AB" and the run keeps
      // "GH". Both pieces must be copied before SetRunText shortens the run, since their offsets
      // count from its old text.
      CSentence* middle = piece(run, c1, c2 - c1);
      CSentence* first = piece(run, 0, c1);
      set(middle);
      run->SetRunText(run->Text().substr(static_cast<size_t>(c2)));
      row->InsertSentenceAt(start.sen, middle);
      // Inserted at the same index after middle, first pushes it right, which gives the order
      // first, middle, rest. Swapping the two insertions would swap the text.
      row->InsertSentenceAt(start.sen, first);
    }
    return 1;
  }
  // A copy of the end index, because cutting the start run below adds a run in front of the end
  // run.
  int endSen = end.sen;
  CSentence* startRun = row->GetSentence(start.sen);
  const int startLength = startRun->GetRunTextLength();
  // A range that begins at the start of the run takes it whole, and one that begins at or past its
  // end leaves it as it is. Just the case in between needs a cut.
  if (start.ch == 0) {
    set(startRun);
  } else if (start.ch < startLength) {
    CSentence* tail = piece(startRun, start.ch, startLength - start.ch);
    set(tail);
    startRun->SetRunText(startRun->Text().substr(0, static_cast<size_t>(start.ch)));
    row->InsertSentenceAt(start.sen + 1, tail);
    // With start.sen 1 and end.sen 3, the tail becomes run 2 and the old run 3 is now run 4.
    // Without this step the loop and the end part would each stop one run early.
    ++endSen;
  }
  // After a cut this loop also meets the tail that was already set, so set must give the same
  // result when it is applied twice to a run. An operation that steps a value would count double
  // there.
  for (int s = start.sen + 1; s < endSen; ++s) set(row->GetSentence(s));
  CSentence* endRun = row->GetSentence(endSen);
  const int endLength = endRun->GetRunTextLength();
  // An end at offset 0 touches nothing of the end run, and one at or past its length takes the run
  // whole. Otherwise the head is split off and put before the rest.
  if (end.ch >= endLength) {
    set(endRun);
  } else if (end.ch > 0) {
    CSentence* head = piece(endRun, 0, end.ch);
    set(head);
    endRun->SetRunText(endRun->Text().substr(static_cast<size_t>(end.ch)));
    row->InsertSentenceAt(endSen, head);
  }
  return 1;
}

// Puts the ends in order and splits a range over several rows into the rest of the first row, the
// whole rows between and the beginning of the last. It does not lay out, so callers that change
// how text is measured must call Relayout afterwards, as SetAttribByCode does.
template <class Set>
int CTextObj::ApplyToRange(CEditView* view, TextPos start, TextPos end, Set set) {
  if (m_rows.empty() || start == end) return 0;
  // Positions that no longer fit the text mean a stale selection, so it is dropped and nothing is
  // changed.
  if (!HasNoNegativePart(start) || !HasNoNegativePart(end) || !IsValidPos(start) || !IsValidPos(end)) {
    ClearSelection(view, true);
    return 0;
  }
  if (TextPos::IsAfter(start, end)) std::swap(start, end);
  if (start.row == end.row) return ApplyToRowRange(start, end, set);
  CTextRow* first = GetRow(start.row);
  CTextRow* last = GetRow(end.row);
  if (first == nullptr || last == nullptr || first->GetLastSentence() == nullptr) return 0;
  // When start already stands at the end of its row, this call gets an empty range and does
  // nothing, and the later rows are still handled.
  ApplyToRowRange(start,
                  TextPos(start.row, first->GetSentenceCount() - 1, first->GetLastSentence()->GetRunTextLength()),
                  set);
  for (int r = start.row + 1; r < end.row; ++r) {
    for (CSentence* run : m_rows[static_cast<size_t>(r)]->Runs()) set(run);
  }
  // Cutting runs in the first row adds no rows, so end still names the same place here.
  ApplyToRowRange(TextPos(end.row, 0, 0), end, set);
  return 1;
}

int CTextObj::SetRangeAttrib(CEditView* view, int code, const AttribValue& value, TextPos start, TextPos end) {
  return ApplyToRange(view, start, end, [view, code, &value](CSentence* run) { run->SetAttribByCode(view, code, value); });
}

// Goes straight to ApplyToRowRange, so the ends are neither checked with IsValidPos nor swapped,
// and a bad range does not clear the selection. The caller has to give ordered ends within one
// row.
int CTextObj::SetRowRangeAttrib(CEditView* view, int code, const AttribValue& value, const TextPos& start,
                                const TextPos& end) {
  return ApplyToRowRange(start, end, [view, code, &value](CSentence* run) { run->SetAttribByCode(view, code, value); });
}

// Replaces the whole attribute record of each run in the range, where SetRangeAttrib changes a
// single code and leaves the others as they were.
void CTextObj::SetRangeSenAttrib(CEditView* view, SenAttrib attrib, TextPos start, TextPos end) {
  ApplyToRange(view, start, end, [&attrib](CSentence* run) { run->SetAttrib(attrib); });
}

int CTextObj::SetRowRangeSenAttrib(CEditView*, SenAttrib attrib, const TextPos& start, const TextPos& end) {
  return ApplyToRowRange(start, end, [&attrib](CSentence* run) { run->SetAttrib(attrib); });
}

void CTextObj::SetAllSenAttrib(CEditView*, SenAttrib attrib) {
  if (m_rows.empty()) {
    // The typing record is the pattern for text still to come, so it must not carry the object
    // that belongs to one particular run.
    attrib.FollowObj = nullptr;
    m_typingAttrib = attrib;
    return;
  }
  for (CTextRow* row : m_rows) {
    for (CSentence* run : row->Runs()) run->SetAttrib(attrib);
  }
}

// ---- by code ----

int CTextObj::SetAttribByCode(CEditView* view, int code, const AttribValue& value) {
  if (m_rows.empty()) return 0;
  // Outside editing there is no caret or selection to go by, so the value goes to the whole text.
  if (!IsActive()) {
    SetAllAttribByCode(view, code, value);
    Relayout(view, 0, false);
    if (view != nullptr) view->InvalidateObj(this, false);
    return 1;
  }
  // The typing record takes the value first, with or without a selection, so that text typed next
  // has it. Without a selection that is the whole effect and the result is 0.
  SetInto(m_typingAttrib, code, value);
  if (!HasTextSel() || m_selAnchor == m_caret) return 0;
  TextPos start;
  TextPos end;
  GetSelRange(start, end, true);
  if (!HasNoNegativePart(start) || !HasNoNegativePart(end) || !IsValidPos(start) || !IsValidPos(end)) {
    ClearSelection(view, true);
    return 0;
  }
  // Cutting runs and laying out again change the row, run and character numbers of a place but not
  // its offset in the text. If 2 to 6 of run 0 is selected, that text is run 1 after the cut. The
  // ends are therefore kept as offsets and turned back into positions after Relayout.
  const int from = PosToOffset(start);
  const int to = PosToOffset(end);
  const int result = SetRangeAttrib(view, code, value, start, end);
  Relayout(view, 0, false);
  const CRect r = GetRect();
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  OffsetToPos(from, m_selAnchor);
  OffsetToPos(to, m_caret);
  m_lastCaret = m_caret;
  return result;
}

// The common path of the character setters. With rows present the object is marked modified even
// when just the typing record changed; without rows the value goes into that record unmarked, and
// the late codes are ignored.
void CTextObj::SetCharValue(CEditView* view, int code, const AttribValue& value) {
  if (!m_rows.empty()) {
    SetAttribByCode(view, code, value);
    MarkModified(view);
  } else if (!IsLateCode(code)) {
    SetInto(m_typingAttrib, code, value);
  }
}

// Answers from the typing record while there are no rows or while the caret stands on an existing
// run in a finished layout, so a format chosen but not yet typed shows at once. Otherwise the
// first run of the first row speaks for the whole text.
int CTextObj::CharValue(int code) const {
  if (m_rows.empty()) {
    if (!IsLateCode(code)) return FieldOf(m_typingAttrib, code);
    // Without rows SetCharValue does not store the late codes, so fixed values are given in place
    // of the record: white for the ground colour and 0 for the rest.
    return code == kCodeSenGroundColor ? 0xFFFFFF : 0;
  }
  const CTextRow* caretRow = IsActive() ? GetRow(m_caret.row) : nullptr;
  if (caretRow != nullptr && caretRow->GetSentence(m_caret.sen) != nullptr && IsLayoutComplete()) {
    return FieldOf(m_typingAttrib, code);
  }
  const CSentence* first = m_rows.front()->GetFirstSentence();
  return first != nullptr ? FieldOf(first->Attrib(), code) : FieldOf(SenAttrib(), code);
}

int CTextObj::GetWeight() const { return CharValue(kCodeWeight); }
// The braces fill the number first and the text second. Numeric codes leave the text empty and
// text codes pass 0 as the number, since SetInto reads just one of them.
void CTextObj::SetWeight(CEditView* view, int weight) { SetCharValue(view, kCodeWeight, {weight, {}}); }
int CTextObj::GetCharMargin() const { return CharValue(kCodeCharMargin); }
void CTextObj::SetCharMargin(CEditView* view, int margin) { SetCharValue(view, kCodeCharMargin, {margin, {}}); }
void CTextObj::SetAspectX(CEditView* view, int aspect) { SetCharValue(view, kCodeAspectX, {aspect, {}}); }
int CTextObj::GetAspectX() const { return CharValue(kCodeAspectX); }
bool CTextObj::GetItalic() const { return CharValue(kCodeItalic) != 0; }
void CTextObj::SetItalic(CEditView* view, bool italic) { SetCharValue(view, kCodeItalic, {italic ? 1 : 0, {}}); }
COLORREF CTextObj::GetFontColor() const { return static_cast<COLORREF>(CharValue(kCodeFontColor)); }
void CTextObj::SetFontColor(CEditView* view, COLORREF color) {
  // The colour travels as a signed number and GetFontColor casts it back, which keeps its bits.
  SetCharValue(view, kCodeFontColor, {static_cast<std::int32_t>(color), {}});
}
int CTextObj::GetFontHeight() const { return FontSizeToHeight(CharValue(kCodeFontNum)); }
int CTextObj::GetUnderLine() const { return CharValue(kCodeUnderLine); }
void CTextObj::SetUnderLine(CEditView* view, int underline) { SetCharValue(view, kCodeUnderLine, {underline, {}}); }
void CTextObj::SetDeleteLine(CEditView* view, int deleteLine) { SetCharValue(view, kCodeDeleteLine, {deleteLine, {}}); }
int CTextObj::GetDeleteLine() const { return CharValue(kCodeDeleteLine); }
void CTextObj::SetSenType(CEditView* view, int type) { SetCharValue(view, kCodeSenType, {type, {}}); }
int CTextObj::GetSenType() const { return CharValue(kCodeSenType); }
void CTextObj::SetTextEffect(CEditView* view, int effect) { SetCharValue(view, kCodeTextEffect, {effect, {}}); }
int CTextObj::GetTextEffect() const { return CharValue(kCodeTextEffect); }
void CTextObj::SetSenGroundColor(CEditView* view, COLORREF color) {
  SetCharValue(view, kCodeSenGroundColor, {static_cast<std::int32_t>(color), {}});
}
COLORREF CTextObj::GetSenGroundColor() const { return static_cast<COLORREF>(CharValue(kCodeSenGroundColor)); }
int CTextObj::GetFontSize() const { return CharValue(kCodeFontNum); }

// Repeats the choice of source made in CharValue, because that one can return just an int. A
// change to the conditions there has to be made here and in GetSenMacro too.
std::string CTextObj::GetFontName() const {
  if (m_rows.empty()) return m_typingAttrib.FontName;
  const CTextRow* caretRow = IsActive() ? GetRow(m_caret.row) : nullptr;
  if (caretRow != nullptr && caretRow->GetSentence(m_caret.sen) != nullptr && IsLayoutComplete()) {
    return m_typingAttrib.FontName;
  }
  const CSentence* first = m_rows.front()->GetFirstSentence();
  return first != nullptr ? first->GetFontName() : DefaultFontName();
}

void CTextObj::SetFontName(CEditView* view, const std::string& name) {
  const std::string trimmed = Trimmed(name);
  // A blank name is ignored, so the text keeps its font and is not marked modified.
  if (trimmed.empty()) return;
  SetCharValue(view, kCodeFontName, {0, trimmed});
}

std::string CTextObj::GetSenMacro() const {
  if (m_rows.empty()) return m_typingAttrib.SenMacro;
  const CTextRow* caretRow = IsActive() ? GetRow(m_caret.row) : nullptr;
  if (caretRow != nullptr && caretRow->GetSentence(m_caret.sen) != nullptr && IsLayoutComplete()) {
    return m_typingAttrib.SenMacro;
  }
  const CSentence* first = m_rows.front()->GetFirstSentence();
  return first != nullptr ? first->GetSenMacro() : std::string();
}

// The macro is passed on untrimmed, and an empty one is stored as well, unlike a font name.
void CTextObj::SetSenMacro(CEditView* view, const std::string& macro) { SetCharValue(view, kCodeSenMacro, {0, macro}); }

void CTextObj::SetFontSize(CEditView* view, int size) {
  SetCharValue(view, kCodeFontNum, {size, {}});
  if (m_rows.empty() || (HasTextSel() && !(m_selAnchor == m_caret))) return;
  CTextRow* row = GetCaretRow();
  // Without a selection SetCharValue changed just the typing record. If the caret row holds
  // nothing but a paragraph mark, the mark itself is resized too, so the empty line takes the
  // height of the text about to be typed.
  if (row != nullptr && row->GetSentenceCount() == 1 && row->GetFirstSentence()->IsBareParaMark()) {
    row->GetFirstSentence()->SetFontSize(view, size);
    Relayout(view, m_caret.row, false);
  }
}

// ---- paragraph attributes ----

int CTextObj::ParagraphValue(int RowAttrib::*field) const {
  // The member pointer lets one function serve several paragraph fields. The caret row answers
  // during editing once the layout is complete, and the first row answers otherwise.
  if (m_rows.empty()) return m_defaultRowAttrib.*field;
  const CTextRow* caretRow = IsActive() ? GetRow(m_caret.row) : nullptr;
  if (caretRow != nullptr && IsLayoutComplete()) return caretRow->GetRowAttrib().*field;
  return m_rows.front()->GetRowAttrib().*field;
}

int CTextObj::GetAlignment() const { return ParagraphValue(&RowAttrib::Alignment); }
int CTextObj::GetVerAlignment() const { return ParagraphValue(&RowAttrib::VerAlignment); }
int CTextObj::GetLineSpace() const { return ParagraphValue(&RowAttrib::LineSpace); }

int CTextObj::GetFirstLineIndent() const {
  if (m_rows.empty()) return m_defaultRowAttrib.FirstLineIndent;
  if (!IsActive()) return m_rows.front()->GetFirstLineIndent();
  // With a selection the paragraph of its anchor decides, not that of the caret. The indent is
  // then read from the first row of that paragraph, and 2 is the answer when no paragraph is
  // found.
  const TextPos at = HasTextSel() ? m_selAnchor : m_caret;
  TextPos start;
  TextPos end;
  if (!GetParagraphRows(at.row, at.sen, at.ch, start, end)) return 2;
  const CTextRow* row = GetRow(start.row);
  return row != nullptr ? row->GetFirstLineIndent() : 2;
}

// Without rows the value becomes the default for paragraphs to come. During editing it goes to the
// whole paragraphs touched by the selection or the caret, and otherwise to each row of the text.
void CTextObj::SetParagraphValue(CEditView* view, int RowAttrib::*field, int value) {
  if (m_rows.empty()) {
    m_defaultRowAttrib.*field = value;
    return;
  }
  // The rectangle from before the change is kept, so the final repaint covers the old area even if
  // the text has become smaller.
  const CRect r = GetRect();
  int firstChanged = 0;
  const bool editing = IsActive() && GetCaretRow() != nullptr;
  if (editing) {
    RepaintRect(view, r.left, r.top, r.right, r.bottom);
    TextPos from = m_caret;
    TextPos to = m_caret;
    if (HasTextSel()) GetSelRange(from, to, true);
    TextPos start;
    TextPos end;
    TextPos ignored;
    TextPos last;
    if (!GetParagraphRows(from.row, from.sen, from.ch, start, ignored)) start = TextPos(from.row, 0, 0);
    if (!GetParagraphRows(to.row, to.sen, to.ch, ignored, last)) last = to;
    // The rows up to the next paragraph start belong to the same paragraph and must share its
    // attributes. If row 4 starts a paragraph, rows 5 and 6 continue it and row 7 starts another,
    // a last row of 4 is moved on to 6.
    int lastRow = last.row;
    while (lastRow + 1 < GetRowCount() && !m_rows[static_cast<size_t>(lastRow) + 1]->IsParagraphStart()) ++lastRow;
    firstChanged = start.row;
    for (int i = start.row; i <= lastRow && i < GetRowCount(); ++i) {
      RowAttrib attrib = m_rows[static_cast<size_t>(i)]->GetRowAttrib();
      attrib.*field = value;
      m_rows[static_cast<size_t>(i)]->SetRowAttrib(attrib);
    }
  } else {
    for (CTextRow* row : m_rows) {
      RowAttrib attrib = row->GetRowAttrib();
      attrib.*field = value;
      row->SetRowAttrib(attrib);
    }
  }
  // A new alignment is laid out from the first changed row and a new indent from the top. A field
  // added later falls into the last branch and gets no Relayout unless it is tested for here.
  if (field == &RowAttrib::Alignment) {
    Relayout(view, editing ? firstChanged : 0, false);
  } else if (field == &RowAttrib::FirstLineIndent) {
    Relayout(view, 0, false);
  } else {
    ArrangeRows(view, true, 0);
  }
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  if (editing) PlaceCaret(view);
  MarkModified(view);
}

void CTextObj::SetAlignment(CEditView* view, int alignment) {
  SetParagraphValue(view, &RowAttrib::Alignment, alignment);
}
void CTextObj::SetVerAlignment(CEditView* view, int alignment) {
  SetParagraphValue(view, &RowAttrib::VerAlignment, alignment);
}
void CTextObj::SetLineSpace(CEditView* view, int space) { SetParagraphValue(view, &RowAttrib::LineSpace, space); }
void CTextObj::SetFirstLineIndent(CEditView* view, int indent) {
  SetParagraphValue(view, &RowAttrib::FirstLineIndent, indent);
}

// ---- font size steps ----

void CTextObj::ChangeFontSize(CEditView* view, bool larger) {
  if (m_rows.empty() || !HasTextSel()) {
    // Without a selection just the typing record is stepped and the text stays as it is. A FontNum
    // above 5 is left alone in both directions.
    if (m_typingAttrib.FontNum <= 5) CTextRow::StepFontSize(m_typingAttrib.FontNum, larger);
    return;
  }
  MarkModified(view);
  TextPos start;
  TextPos end;
  GetSelRange(start, end, true);
  ChangeRangeFontSize(view, start, end, larger);
}

// Steps each row separately, because ChangeFontSizeInRow works within one row: the last row up to
// end, the rows between in full, then the first row from start. One Relayout from the first row
// follows for them together.
int CTextObj::ChangeRangeFontSize(CEditView* view, TextPos start, TextPos end, bool larger) {
  if (m_rows.empty()) return 0;
  if (TextPos::IsAfter(start, end)) std::swap(start, end);
  auto rowEnd = [](const CTextRow* row, int index) {
    const CSentence* last = row->GetLastSentence();
    return TextPos(index, row->GetSentenceCount() - 1, last != nullptr ? last->GetRunTextLength() : 0);
  };
  if (start.row == end.row) {
    CTextRow* row = GetRow(start.row);
    if (row == nullptr) return 0;
    row->ChangeFontSizeInRow(view, start, end, larger);
  } else {
    CTextRow* last = GetRow(end.row);
    if (last == nullptr) return 0;
    last->ChangeFontSizeInRow(view, TextPos(end.row, 0, 0), end, larger);
    for (int r = start.row + 1; r < end.row; ++r) {
      CTextRow* row = GetRow(r);
      if (row == nullptr) return 0;
      // For a row without runs rowEnd would give the run index -1, so such a row is passed over.
      if (row->GetLastSentence() == nullptr) continue;
      row->ChangeFontSizeInRow(view, TextPos(r, 0, 0), rowEnd(row, r), larger);
    }
    CTextRow* first = GetRow(start.row);
    if (first == nullptr) return 0;
    first->ChangeFontSizeInRow(view, start, rowEnd(first, start.row), larger);
  }
  // The layout reports its outcome through the layout-complete flag: set when it ran to its end.
  Relayout(view, start.row, false);
  return IsLayoutComplete() ? 1 : 0;
}

// ---- positions and measures ----

bool CTextObj::IsPosInText(const TextPos& pos) const {
  // The end position itself counts as inside the text, since the caret may stand there. This tests
  // order alone and not whether the run and the offset exist.
  if (!pos.IsSet()) return false;
  return !TextPos::IsAfter(pos, GetEndPos());
}

int CTextObj::GetTextLength() const {
  int length = 0;
  for (const CTextRow* row : m_rows) length += row->GetTextLength();
  return length;
}

int CTextObj::GetCharCount() const {
  int count = 0;
  for (const CTextRow* row : m_rows) {
    // A character takes two bytes of run text. A row that starts a paragraph holds a mark of the
    // same size, which is taken off again: a run of 10 bytes in such a row counts as 5 - 1 = 4.
    for (const CSentence* run : row->Runs()) count += run->GetRunTextLength() / 2;
    if (row->IsParagraphStart()) --count;
  }
  return count;
}

}  // namespace pellon
