// The text tool's commands on the body text: character and paragraph attributes of the selection, copy, cut
// and paste, the text of the body, find and replace, insertions, and walking, accepting and rejecting revisions.

#include <algorithm>
#include <optional>

#include "editor/model/ControlOptions.h"
#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/Emend.h"
#include "editor/model/PellonData.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/text/TextTool.h"
#include "editor/model/EditView.h"
#include "editor/model/UndoManager.h"
#include "platform/archive/Archive.h"
#include "platform/text/ByteString.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

// The inverse of SetInto: the font name and SenMacro codes come back in the text part of the
// value, all others in the number part. Colours are cast to a signed 32-bit number, and an unknown
// code gives an empty value.
AttribValue FieldValue(const SenAttrib& a, int code) {
  switch (code) {
    case kCodeFontName: return {0, a.FontName};
    case kCodeSenMacro: return {0, a.SenMacro};
    case kCodeFontNum: return {a.FontNum, {}};
    case kCodeFontColor: return {static_cast<std::int32_t>(a.FontColor), {}};
    case kCodeWeight: return {a.Weight, {}};
    case kCodeItalic: return {a.Italic, {}};
    case kCodeCharMargin: return {a.CharMargin, {}};
    case kCodeUnderLine: return {a.UnderLine, {}};
    case kCodeDeleteLine: return {a.DeleteLine, {}};
    case kCodeAspectX: return {a.AspectX, {}};
    case kCodeSenType: return {a.SenType, {}};
    case kCodeTextEffect: return {a.TextEffect, {}};
    case kCodeSenGroundColor: return {static_cast<std::int32_t>(a.SenGroundColor), {}};
    default: return {};
  }
}

// Answers for a position that has no run to read. The ground colour is fixed at 0 here; other
// codes read a freshly built SenAttrib.
AttribValue DefaultValue(int code) {
  const SenAttrib defaults;
  if (code == kCodeSenGroundColor) return {0, {}};
  return FieldValue(defaults, code);
}

// Chooses between the text and the number overload of SetByCode. The two codes tested must stay
// the same two that FieldValue returns as text, or a value read from one run and written to
// another would lose its content.
void SetInto(SenAttrib& a, int code, const AttribValue& value) {
  if (code == kCodeFontName || code == kCodeSenMacro) {
    a.SetByCode(code, value.text);
  } else {
    a.SetByCode(code, value.number);
  }
}

// Brings text in cell form to a comparable shape; the needle and the searched buffer must both go
// through it with the same matchCase. FindInBodyObj uses hit positions in the result as body
// offsets, so the length of the text has to survive the conversion.
std::string Searchable(std::string cells, bool matchCase) {
  // Case is folded on the plain form of the text, hence the conversion out of cells and back.
  if (!matchCase) {
    FromCharCellText(cells, false);
    cells = platform::MakeUpper(cells);
    ToCharCellText(cells, false);
  }
  // Walks the second byte of each two-byte cell and turns 0 into 1. As needle and buffer get the
  // same change, equal text still compares equal.
  for (size_t i = 1; i < cells.size(); i += 2) {
    if (cells[i] == '\0') cells[i] = '\x01';
  }
  return cells;
}

// Accepts a null view or a view without a document and then does nothing, so callers need not
// check first.
void MarkModified(CEditView* view) {
  if (view != nullptr && view->GetDocument() != nullptr) view->GetDocument()->SetModified(1);
}

}  // namespace

// ---- character attributes ----

void CTextTool::ApplyAttribToRange(CEditView* view, int code, const AttribValue& value, BodyPos a, BodyPos b) {
  // Set before the empty-range test, so text typed next takes the attribute even when the range
  // covers nothing.
  SetInto(m_typingAttrib, code, value);
  if (a == b) return;
  if (Before(b, a)) std::swap(a, b);
  if (!IsValidBodyPos(view, a) || !IsValidBodyPos(view, b)) return;
  // Within one object the layout can start at the first changed row. This returns before the
  // multi-object path, which lays out from row 0.
  if (a.obj == b.obj) {
    CTextObj* body = FindBodyObj(view, a.obj);
    body->SetRangeAttrib(view, code, value, a.pos, b.pos);
    body->Relayout(view, a.pos.row, false);
    if (view != nullptr) view->InvalidateObj(body, false);
    return;
  }
  // The first object is changed from a to its end, the last from its start to b, and those between
  // as a whole. Layout is only flagged here, so that all the attributes are in place before any
  // object is laid out.
  for (int i = a.obj; i <= b.obj; ++i) {
    CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) continue;
    if (i == a.obj) {
      body->SetRangeAttrib(view, code, value, a.pos, body->GetEndPos());
    } else if (i == b.obj) {
      body->SetRangeAttrib(view, code, value, TextPos(0, 0, 0), b.pos);
    } else {
      body->SetAllAttribByCode(view, code, value);
    }
    body->SetNeedsLayout(true);
  }
  // Runs past b.obj to the last body object, so any later object whose layout flag is set is laid
  // out as well.
  for (int i = a.obj; CTextObj* body = FindBodyObj(view, i); ++i) {
    if (!body->NeedsLayout()) continue;
    body->Relayout(view, 0, false);
    if (view != nullptr) view->InvalidateObj(body, false);
  }
}

// Writes a whole SenAttrib over the range, leaving m_typingAttrib alone. Layout is flagged but not
// done, and the document is not marked as modified here: both are left to the caller.
void CTextTool::ApplySenAttribToRange(CEditView* view, const SenAttrib& attrib, BodyPos a, BodyPos b) {
  if (a == b) return;
  if (Before(b, a)) std::swap(a, b);
  if (!IsValidBodyPos(view, a) || !IsValidBodyPos(view, b)) return;
  for (int i = a.obj; i <= b.obj; ++i) {
    CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) continue;
    const TextPos from = i == a.obj ? a.pos : TextPos(0, 0, 0);
    const TextPos to = i == b.obj ? b.pos : body->GetEndPos();
    body->SetRangeSenAttrib(view, attrib, from, to);
    body->SetNeedsLayout(true);
  }
}

// With a caret only, the value goes into the typing attributes and existing text stays as it is,
// apart from the lone paragraph mark below. With a selection, the range is changed and then
// selected again.
void CTextTool::SetSelAttrib(CEditView* view, int code, const AttribValue& value) {
  if (!HasSelection(view) || m_anchor == m_caret) {
    CTextObj* body = GetCaretTextObj(view);
    if (body == nullptr) return;
    body->ClearSelection(view, false);
    body->SetCaretPos(m_caret.pos);
    SetInto(m_typingAttrib, code, value);
    // A row that holds nothing but its paragraph mark has no text to show the new size, so the
    // mark itself takes it and the row is laid out at once.
    if (code == kCodeFontNum) {
      CTextRow* row = body->GetRow(m_caret.pos.row);
      if (row != nullptr && row->GetSentenceCount() == 1 && row->GetFirstSentence()->IsBareParaMark()) {
        row->GetFirstSentence()->SetFontSize(view, value.number);
        body->Relayout(view, m_caret.pos.row, false);
      }
    }
    return;
  }
  BodyPos start;
  BodyPos end;
  GetSelection(start, end, true);
  // The ends are kept as offsets because changing attributes and laying out again can regroup runs
  // and rows, which would leave the row and run indexes in start and end pointing elsewhere.
  // Offsets count text, which an attribute change leaves alone.
  const int from = PosToOffset(view, start);
  const int to = PosToOffset(view, end);
  ApplyAttribToRange(view, code, value, start, end);
  m_anchor = OffsetToPos(view, from);
  NormalizeBodyPos(view, m_anchor, true);
  m_selEnd = OffsetToPos(view, to);
  NormalizeBodyPos(view, m_selEnd, false);
  // The caret ends up at the later end of the selection, even when the selection was made
  // backwards.
  m_caret = m_selEnd;
  MarkModified(view);
}

// Reports the value of a single run, the one at the anchor, and does not check whether the rest of
// the selection agrees with it.
AttribValue CTextTool::GetSelAttrib(CEditView* view, int code) const {
  if (!HasSelection(view)) {
    // Without a selection these two codes have fixed answers, 0 and 100, whatever m_typingAttrib
    // holds; the other codes are read from it.
    if (code == kCodeDeleteLine) return {0, {}};
    if (code == kCodeAspectX) return {100, {}};
    return FieldValue(m_typingAttrib, code);
  }
  BodyPos at = m_anchor;
  // For this code the run is looked up at the ordered start of the selection; for the others at
  // m_anchor, which is the later end after a backward selection.
  if (code == kCodeTextEffect) {
    BodyPos end;
    GetSelection(at, end, true);
  }
  NormalizeBodyPos(view, at, true);
  const CTextObj* body = FindBodyObj(view, at.obj);
  const CTextRow* row = body != nullptr ? body->GetRow(at.pos.row) : nullptr;
  const CSentence* run = row != nullptr ? row->GetSentence(at.pos.sen) : nullptr;
  // No run at the position, as in an empty body: the font name comes from DefaultFontName, other
  // codes from DefaultValue.
  if (run == nullptr) return code == kCodeFontName ? AttribValue{0, DefaultFontName()} : DefaultValue(code);
  return FieldValue(run->Attrib(), code);
}

// Moves sizes one step up or down instead of setting one value. Without a selection just the
// typing size is stepped; with one, ChangeRangeFontSize handles the part of every object that lies
// in the range.
void CTextTool::ChangeSelFontSize(CEditView* view, bool larger) {
  if (!HasSelection(view) || m_anchor == m_caret) {
    if (CTextObj* body = GetCaretTextObj(view)) {
      body->ClearSelection(view, false);
      body->SetCaretPos(m_caret.pos);
    }
    CTextRow::StepFontSize(m_typingAttrib.FontNum, larger);
    return;
  }
  BodyPos start;
  BodyPos end;
  GetSelection(start, end, true);
  // Kept as offsets for the same reason as in SetSelAttrib: new sizes can split runs, so the old
  // positions may no longer fit.
  const int from = PosToOffset(view, start);
  const int to = PosToOffset(view, end);
  for (int i = start.obj; i <= end.obj; ++i) {
    CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr || body->GetRowCount() == 0) continue;
    body->ChangeRangeFontSize(view, i == start.obj ? start.pos : TextPos(0, 0, 0),
                              i == end.obj ? end.pos : body->GetEndPos(), larger);
  }
  m_anchor = OffsetToPos(view, from);
  NormalizeBodyPos(view, m_anchor, true);
  m_selEnd = OffsetToPos(view, to);
  NormalizeBodyPos(view, m_selEnd, false);
  m_caret = m_selEnd;
  MarkModified(view);
  RelayoutBodyText(view, false);
}

// ---- paragraph attributes ----

bool CTextTool::GetParagraphRange(CEditView* view, const BodyPos& pos, BodyPos& first, BodyPos& last) const {
  if (pos.obj == -1 && !pos.pos.IsSet()) return false;
  const CTextObj* body = FindBodyObj(view, pos.obj);
  if (body == nullptr) return false;
  // An object without rows has no paragraph to search for; both ends become the start of the body,
  // and the call still succeeds.
  if (body->GetRowCount() == 0) {
    first = last = BodyPos{0, TextPos(0, 0, 0)};
    return true;
  }
  // Stands when the backward search meets no row that starts a paragraph: the paragraph then
  // begins with the body.
  first = BodyPos{0, TextPos(0, 0, 0)};
  bool found = false;
  for (int i = pos.obj; i >= 0 && !found; --i) {
    const CTextObj* object = FindBodyObj(view, i);
    if (object == nullptr) continue;
    // The row is cut to the last existing one, so a position beyond the rows still finds its
    // paragraph. Earlier objects are searched from their last row.
    for (int r = i == pos.obj ? std::min(pos.pos.row, object->GetRowCount() - 1) : object->GetRowCount() - 1; r >= 0;
         --r) {
      if (object->GetRow(r)->IsParagraphStart()) {
        first = BodyPos{i, TextPos(r, 0, 0)};
        found = true;
        break;
      }
    }
  }
  // Moves on only when a later row belongs to the paragraph. Say rows 0 and 3 start paragraphs:
  // from row 1, last becomes the end of row 2; from row 2 it stays pos itself, which need not be
  // the end of that row.
  last = pos;
  for (int i = pos.obj; const CTextObj* object = FindBodyObj(view, i); ++i) {
    bool ended = false;
    for (int r = i == pos.obj ? pos.pos.row + 1 : 0; r < object->GetRowCount(); ++r) {
      const CTextRow* row = object->GetRow(r);
      if (row->IsParagraphStart()) {
        ended = true;
        break;
      }
      last = BodyPos{i, TextPos(r, std::max(row->GetSentenceCount() - 1, 0),
                                row->GetLastSentence() != nullptr ? row->GetLastSentence()->GetRunTextLength() : 0)};
    }
    // Reaching the end of an object does not end the paragraph; a row that starts a new one does.
    if (ended) break;
  }
  return true;
}

void CTextTool::RestoreParagraphAttribs(CEditView* view, const RowAttrib& attrib, int objA, int rowA, int objB,
                                        int rowB) {
  for (int i = objA; i <= objB; ++i) {
    CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) continue;
    const int from = i == objA ? rowA : 0;
    const int to = i == objB ? rowB : body->GetRowCount() - 1;
    // The whole RowAttrib is replaced in every row of the range, so rows that differed before come
    // out alike. The bounds are cut to the rows that exist.
    for (int r = std::max(from, 0); r <= to && r < body->GetRowCount(); ++r) body->GetRow(r)->SetRowAttrib(attrib);
    body->SetNeedsLayout(true);
  }
  MarkModified(view);
}

// The member pointer picks the field, so one routine serves any int field of RowAttrib. It works
// on whole paragraphs: a selection that touches part of a paragraph changes all its rows.
void CTextTool::SetSelParagraphValue(CEditView* view, int RowAttrib::*field, int value) {
  CTextObj* caretObj = GetCaretTextObj(view);
  if (caretObj == nullptr) return;
  // An object without rows has nothing to carry the value, so it is kept in the object's default,
  // from which GetSelParagraphValue reads it back for most fields.
  if (caretObj->GetRowCount() == 0) {
    caretObj->m_defaultRowAttrib.*field = value;
    UpdateCaret(view);
    return;
  }
  // Caret and selection start are held as offsets, since the layout below can move rows from one
  // place to another.
  const int q = PosToOffset(view, m_caret);
  const bool selection = HasSelection(view);
  const int a = selection ? GetSelStartOffset(view) : q;
  BodyPos first;
  BodyPos last;
  BodyPos ignored;
  if (selection) {
    BodyPos start;
    BodyPos end;
    GetSelection(start, end, true);
    if (!IsValidBodyPos(view, start) || !IsValidBodyPos(view, end)) return;
    // Two lookups, each used for one end: the start of the paragraph holding the selection's start
    // and the end of the one holding its end.
    GetParagraphRange(view, start, first, ignored);
    GetParagraphRange(view, end, ignored, last);
  } else if (!GetParagraphRange(view, m_caret, first, last)) {
    return;
  }
  for (int i = first.obj; i <= last.obj; ++i) {
    CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) continue;
    const int from = i == first.obj ? first.pos.row : 0;
    const int to = i == last.obj ? last.pos.row : body->GetRowCount() - 1;
    for (int r = from; r <= to && r < body->GetRowCount(); ++r) {
      // Copy, change one field, write back: the other paragraph attributes of the row stay as they
      // were.
      RowAttrib attrib = body->GetRow(r)->GetRowAttrib();
      attrib.*field = value;
      body->GetRow(r)->SetRowAttrib(attrib);
    }
    body->SetNeedsLayout(true);
  }
  // A second pass, so that every row of the range has its new value before the first object is
  // laid out.
  for (int i = first.obj; i <= last.obj; ++i) {
    if (CTextObj* body = FindBodyObj(view, i)) body->Relayout(view, 0, false);
  }
  SetCaretOffset(view, q);
  // Without a selection a equals q, and putting the caret back is enough.
  if (a != q) {
    OffsetToSelStart(view, a);
    OffsetToSelEnd(view, q);
  }
  UpdateCaret(view);
  MarkModified(view);
}

// Reads from the anchor of a selection or from the caret, and falls back step by step: the row
// there, the default of an empty caret object, then the fixed values.
int CTextTool::GetSelParagraphValue(CEditView* view, int RowAttrib::*field) const {
  const RowAttrib defaults{20, 0, 2, 2};
  const BodyPos at = HasSelection(view) ? m_anchor : m_caret;
  const CTextObj* body = FindBodyObj(view, at.obj);
  if (body == nullptr) return defaults.*field;
  // The first-line indent belongs to the paragraph's first row, which can lie in an earlier
  // object, so it is asked of that row and not of the row at the position.
  if (field == &RowAttrib::FirstLineIndent) {
    BodyPos first;
    BodyPos last;
    if (GetParagraphRange(view, at, first, last)) {
      const CTextObj* object = FindBodyObj(view, first.obj);
      const CTextRow* row = object != nullptr ? object->GetRow(first.pos.row) : nullptr;
      if (row != nullptr) return row->GetFirstLineIndent();
    }
  } else if (const CTextRow* row = body->GetRow(at.pos.row)) {
    return row->GetRowAttrib().*field;
  }
  const CTextObj* caretObj = FindBodyObj(view, m_caret.obj);
  // Line spacing is left out here on purpose of the test: for an empty object it falls through to
  // the fixed default.
  if (field != &RowAttrib::LineSpace && caretObj != nullptr && caretObj->GetRowCount() == 0) {
    return caretObj->m_defaultRowAttrib.*field;
  }
  return defaults.*field;
}

// ---- clipboard and text ----

std::string CTextTool::GetTextBetween(CEditView* view, BodyPos a, BodyPos b) const {
  if (a == b || !IsValidBodyPos(view, a) || !IsValidBodyPos(view, b)) return {};
  if (Before(b, a)) std::swap(a, b);
  std::string text;
  for (int i = a.obj; i <= b.obj; ++i) {
    const CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) continue;
    text += body->GetRangeText(i == a.obj ? a.pos : TextPos(0, 0, 0), i == b.obj ? b.pos : body->GetEndPos());
  }
  return text;
}

std::string CTextTool::GetSelText(CEditView* view) const {
  if (!HasSelection(view)) return {};
  BodyPos start;
  BodyPos end;
  GetSelection(start, end, true);
  return GetTextBetween(view, start, end);
}

std::string CTextTool::GetBodyText(CEditView* view) const {
  return GetTextBetween(view, BodyPos{0, TextPos(0, 0, 0)}, GetBodyEndPos(view));
}

int CTextTool::GetCharCount(CEditView* view) const {
  int count = 0;
  // Body objects are numbered from 0 without gaps as far as this loop is concerned: the first
  // index with no object ends the count.
  for (int i = 0; const CTextObj* body = FindBodyObj(view, i); ++i) count += body->GetCharCount();
  return count;
}

// Puts two forms on the clipboard, the runs with their attributes and the plain text. An empty
// selection returns early, leaving the clipboard as it was.
void CTextTool::Copy(CEditView* view) {
  const CTextObj* first = FindBodyObj(view, 0);
  if (first == nullptr || first->GetRowCount() == 0 || !HasSelection(view) || m_anchor == m_caret) return;
  BodyPos start;
  BodyPos end;
  GetSelection(start, end, true);
  TextRowArray rows;
  CopySentences(view, start, end, rows);
  // Works on the copied rows, so the revisions in the body stay while the fragment on the
  // clipboard carries none.
  StripRowsRevisions(view, rows);
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObjectArray(rows);
  // The plain text is set only once the formatted data has been accepted.
  if (AddClipboardData(PellonFormatTextFormat(), ar.TakeBytes())) SetClipboardText(GetTextBetween(view, start, end));
  // The rows were needed just for writing the archive; they belong to this method and are freed
  // here.
  DeleteRowArray(rows);
}

void CTextTool::Cut(CEditView* view) {
  // Has to come before the deletion, as it reads the selection.
  Copy(view);
  const int pages = PageCount(view);
  TextRowArray removed;
  // Must be asked before the deletion, because KeepEmptyFirstParagraph needs to know how the body
  // began.
  const bool startedWithoutMark = BodyStartsWithoutMark(view);
  DeleteSelection(view, &removed);
  // When revisions are tracked, cut text does not leave the body: it is put back marked, the caret
  // moves behind it, and the record covers the n units put back.
  if (TracksRevisions(view) && GetCaretTextObj(view) != nullptr && !removed.empty()) {
    const int p = GetCaretOffset(view);
    TextRowArray copy;
    const int n = PutBackMarked(view, removed, copy);
    MoveCaretTo(view, OffsetToPos(view, p + n));
    RecordTextEdit(view, p, p + n, p, copy);
  } else {
    const int p = GetCaretOffset(view);
    // The record's range starts at the caret and is as long as whatever KeepEmptyFirstParagraph
    // had to add, so undo takes that away too before the removed rows return.
    RecordTextEdit(view, p, p + KeepEmptyFirstParagraph(view, startedWithoutMark), p, removed);
  }
  // Given the page count from before the edit, so it can tell whether the number of pages has
  // changed.
  ReapplyZoom(view, pages);
  UpdateCaret(view);
}

void CTextTool::PasteText(CEditView* view, int mode) {
  if (CTextObj::RefusesClipboardText()) return;  // before the selection goes
  // Lives to the end of the method, so the removal of the selection and the paste fall in the same
  // step.
  const std::optional<CUndoStepScope> step = ReplacingStep(view);
  const int pages = PageCount(view);
  TextRowArray removed;
  if (HasSelection(view) && !(m_anchor == m_caret)) {
    DeleteSelection(view, &removed);
    if (TracksRevisions(view) && GetCaretTextObj(view) != nullptr && !removed.empty()) {
      const int before = GetCaretOffset(view);
      // A clone is marked and put back into the body, while the unmarked rows go into the undo
      // record. Undo thus restores the text as it was before the deletion mark.
      TextRowArray marked = CloneRows(removed);
      MarkRowsDeleted(view, marked);
      CTextObj* body = GetCaretTextObj(view);
      const int n = body->InsertSentences(view, m_caret.pos, marked);
      body->Relayout(view, 0, false);
      BodyPos after = OffsetToPos(view, before + n);
      NormalizeBodyPos(view, after, false);
      // The caret goes behind the text marked as deleted, so the pasted text follows it.
      MoveCaretTo(view, after);
      SyncTypingAttrib(view);
      RecordTextEdit(view, before, before + n, before, removed);
    }
  }
  CancelSelection(view, false);
  CTextObj* body = PrepareCaretObj(view);
  // Nothing can be pasted without an object to hold it; the removed rows are freed here because no
  // record takes them.
  if (body == nullptr) {
    DeleteRowArray(removed);
    return;
  }
  const int offset = PosToOffset(view, m_caret);
  const int lengthBefore = PosToOffset(view, GetBodyEndPos(view));
  body->PasteText(view, mode);
  // The amount pasted is measured by the growth of the whole body: from 100 to 106 gives 6, and a
  // caret at 20 moves to 26. A shrinking body counts as 0.
  const int inserted = PosToOffset(view, GetBodyEndPos(view)) - lengthBefore;
  m_caret = OffsetToPos(view, offset + std::max(inserted, 0));
  UpdateCaret(view);
  RecordTextEdit(view, offset, offset + std::max(inserted, 0), offset, removed);
  ReapplyZoom(view, pages);
}

// ---- find and replace ----

bool CTextTool::FindInBodyObj(CEditView* view, int objIndex, const std::string& text, bool matchCase) {
  CTextObj* body = FindBodyObj(view, objIndex);
  if (body == nullptr || text.empty()) return false;
  // The body offset at which the buffer begins; it turns a position in the buffer into a body
  // offset.
  int base = 0;
  for (int i = 0; i < objIndex; ++i) {
    if (const CTextObj* before = FindBodyObj(view, i)) base += before->GetEndOffset();
  }
  std::string buffer;
  if (const CTextObj* previous = FindBodyObj(view, objIndex - 1); previous != nullptr && previous->GetRowCount() > 0) {
    buffer = previous->GetLastRow()->GetRowText(0);
    // The buffer now begins one row earlier. With 200 units before this object and a last row of
    // 40, base is 160; a hit at 36 then starts at 196 and can cross the border at 200.
    base -= static_cast<int>(buffer.size());
  }
  // The object is made active before its cells are read.
  if (!body->IsActive()) body->SetActive(view, true);
  buffer += body->GetAllCells(false);
  if (const CTextObj* next = FindBodyObj(view, objIndex + 1); next != nullptr && next->GetRowCount() > 0) {
    buffer += next->GetFirstRow()->GetRowText(0);
  }
  if (buffer.empty()) return false;
  std::string needle = text;
  ToCharCellText(needle, false);
  const std::string haystack = Searchable(buffer, matchCase);
  needle = Searchable(needle, matchCase);
  // From the caret when it lies in the buffer; a caret at or after the buffer's end finds nothing here (searching
  // from the start again would find the same text for ever).
  const int caret = PosToOffset(view, m_caret);
  if (caret >= base + static_cast<int>(haystack.size())) return false;
  // A caret before the buffer searches it from its beginning. After a hit the caret stands at the
  // hit's end, so a repeated search moves forward.
  const size_t from = caret >= base ? static_cast<size_t>(caret - base) : 0;
  size_t hit = std::string::npos;
  for (size_t at = haystack.find(needle, from); at != std::string::npos; at = haystack.find(needle, at + 1)) {
    // A cell is two bytes, so a true match starts at an even index. An odd one pairs the second
    // byte of one character with the first of the next, and the search goes on one byte later.
    if (at % 2 == 0) {
      hit = at;
      break;
    }
  }
  if (hit == std::string::npos) return false;
  CancelSelection(view, true);
  const int start = base + static_cast<int>(hit);
  const int end = start + static_cast<int>(needle.size());
  // The selection is rebuilt from offsets, since a hit may begin or end in a neighbouring object.
  OffsetToSelStart(view, start);
  SetCaretOffset(view, end);
  OffsetToSelEnd(view, end);
  if (view != nullptr) {
    if (body->GetOwnerPage() != nullptr) view->SetCurPage(body->GetOwnerPage(), 1);
    view->InvalidateObj(body, false);
  }
  return true;
}

// Searches from the caret's object to the end, then wraps to the objects before it. A search that
// began in object 0 has none before it and ends without wrapping.
bool CTextTool::FindNext(CEditView* view, const std::string& text, bool matchCase) {
  const int startObj = std::max(m_caret.obj, 0);
  for (int i = startObj; FindBodyObj(view, i) != nullptr; ++i) {
    if (FindInBodyObj(view, i, text, matchCase)) return true;
  }
  if (startObj == 0) return false;
  CancelSelection(view, true);
  // The caret is the search's starting point, so it must go to the front or the earlier objects
  // would all be passed over. It stays there if the second pass finds nothing.
  m_caret = BodyPos{0, TextPos(0, 0, 0)};
  for (int i = 0; i < startObj; ++i) {
    if (FindInBodyObj(view, i, text, matchCase)) return true;
  }
  return false;
}

// Counts by running the search itself, so it moves the caret and leaves the last hit selected.
// Hits do not overlap: the search resumes at the end of each, so "aa" is found once in "aaa".
int CTextTool::CountText(CEditView* view, const std::string& text, bool matchCase) {
  CancelSelection(view, true);
  m_caret = BodyPos{0, TextPos(0, 0, 0)};
  int count = 0;
  for (int i = 0; FindBodyObj(view, i) != nullptr;) {
    // The index moves on after a failed search. A hit that ends in an earlier object, possible
    // through the previous row in the buffer, is not counted and moves on as well, which keeps the
    // index from going back.
    if (FindInBodyObj(view, i, text, matchCase) && m_caret.obj >= i) {
      ++count;
      i = m_caret.obj;
    } else {
      ++i;
    }
  }
  return count;
}

// Expects text already in cell form and gives it the passed attributes. A position behind the
// body's end is moved to the end. The undo record is the caller's task.
void CTextTool::InsertTextAt(CEditView* view, BodyPos pos, const std::string& cells, const SenAttrib& attrib) {
  const BodyPos end = GetBodyEndPos(view);
  if (Before(end, pos)) pos = end;
  if (CTextObj* body = FindBodyObj(view, pos.obj)) body->InsertCells(view, pos.pos, cells, nullptr, &attrib);
}

// Returns the inserted length in offset units, or 0. The caller hands over the rows: they are
// freed here when there is no object to take them.
int CTextTool::InsertFragmentAtCaret(CEditView* view, TextRowArray& rows) {
  const std::optional<CUndoStepScope> step = ReplacingStep(view);
  const int pages = PageCount(view);
  TextRowArray removed;
  if (HasSelection(view) && !(m_anchor == m_caret)) DeleteSelection(view, &removed);
  CancelSelection(view, false);
  CTextObj* body = PrepareCaretObj(view);
  if (body == nullptr) {
    DeleteRowArray(rows);
    DeleteRowArray(removed);
    return 0;
  }
  const int offset = PosToOffset(view, m_caret);
  const int inserted = std::max(body->InsertSentences(view, m_caret.pos, rows), 0);
  // Laid out before the offset is turned into a position, as that position depends on the final
  // rows.
  RelayoutBodyText(view, true);
  m_caret = OffsetToPos(view, offset + inserted);
  NormalizeBodyPos(view, m_caret, false);
  SyncTypingAttrib(view);
  UpdateCaret(view);
  RecordTextEdit(view, offset, offset + inserted, offset, removed);
  ReapplyZoom(view, pages);
  return inserted;
}

// Takes an existing selection as the occurrence to replace without comparing it with the search
// text; without one it searches first. Returns true when another occurrence has been found and
// selected.
bool CTextTool::ReplaceNext(CEditView* view, const std::string& find, const std::string& replace, bool matchCase,
                            bool showDone) {
  if (!HasSelection(view) && !FindNext(view, find, matchCase)) return false;
  std::string cells = replace;
  ToCharCellText(cells, false);
  const int s = PosToOffset(view, m_anchor);
  BodyPos at = m_anchor;
  NormalizeBodyPos(view, at, true);
  // The replacement looks like the start of the found text. The attributes must be read before the
  // deletion, which removes that run; the typing attributes serve when no run is there.
  SenAttrib attrib = m_typingAttrib;
  if (const CTextObj* body = FindBodyObj(view, at.obj)) {
    const CTextRow* row = body->GetRow(at.pos.row);
    if (const CSentence* run = row != nullptr ? row->GetSentence(at.pos.sen) : nullptr) attrib = run->Attrib();
  }
  // The copied attributes must not tie the new text to the object the old run referred to.
  attrib.FollowObj = nullptr;
  // Kept as a copy, because the deletion works on the selection and the insertion still needs the
  // old start.
  const BodyPos anchor = m_anchor;
  TextRowArray removed;
  DeleteTextRange(view, m_anchor, m_selEnd, &removed);
  InsertTextAt(view, anchor, cells, attrib);
  if (CTextObj* body = FindBodyObj(view, anchor.obj)) body->Relayout(view, anchor.pos.row, false);
  // One undo record puts the found text back in place of the replacement.
  RecordTextEdit(view, s, s + static_cast<int>(cells.size()), s, removed);
  // The next search starts behind the replacement. With "a" replaced by "aa" at offset 10, the
  // caret goes to 14, so the new text is not found again.
  SetCaretOffset(view, s + static_cast<int>(cells.size()));
  OffsetToSelEnd(view, s + static_cast<int>(cells.size()));
  if (FindNext(view, find, matchCase)) return true;
  if (showDone) platform::ShowMessageCp936(Ansi("替换完毕!"));
  return false;
}

void CTextTool::ReplaceAll(CEditView* view, const std::string& find, const std::string& replace, bool matchCase,
                           bool showDone) {
  CancelSelection(view, true);
  const int caret = PosToOffset(view, m_caret);
  MoveCaretToHead(view);
  // With nothing to replace nothing changes, the caret included: the record's placeholder fill runs this for
  // every placeholder at each save, and the writer goes on typing where the caret was.
  if (!FindNext(view, find, matchCase)) {
    SetCaretOffset(view, caret);
    return;
  }
  // Every replacement is undone in one step.
  std::optional<CUndoStepScope> step;
  // Opened after the first hit, so a call that finds nothing opens no step. It closes when the
  // method returns.
  if (view != nullptr) step.emplace(view->UndoManager());
  // Each ReplaceNext replaces the occurrence the one before selected. A next occurrence found before the text
  // already replaced means the search wrapped around into replaced text: the loop ends there.
  while (true) {
    // Taken before the replacement, while the occurrence is still selected. If it starts at 120
    // and the next one found starts at 8, the search has wrapped.
    const int replacedFrom = HasSelection(view) ? GetSelStartOffset(view) : PosToOffset(view, m_caret);
    if (!ReplaceNext(view, find, replace, matchCase, showDone)) break;
    if (GetSelStartOffset(view) < replacedFrom) {
      // The occurrence found after the wrap is left unreplaced, so its selection is dropped.
      CancelSelection(view, true);
      if (showDone) platform::ShowMessageCp936(Ansi("替换完毕!"));
      break;
    }
  }
}

// ---- insertions ----

void CTextTool::InsertTextAtHead(CEditView* view, const std::string& text) {
  std::string cells = text;
  ToCharCellText(cells, false);
  if (CTextObj* body = FindBodyObj(view, 0)) body->InsertCells(view, TextPos(0, 0, 0), cells, nullptr, nullptr);
}

void CTextTool::InsertTextAtTail(CEditView* view, const std::string& text) {
  std::string cells = text;
  ToCharCellText(cells, false);
  const BodyPos end = GetBodyEndPos(view);
  if (CTextObj* body = FindBodyObj(view, end.obj)) body->InsertCells(view, end.pos, cells, nullptr, nullptr);
}

bool CTextTool::InsertPageBreak(CEditView* view) {
  CTextObj* body = GetCaretTextObj(view);
  if (body == nullptr || !body->IsActive()) return false;
  const int offset = PosToOffset(view, m_caret);
  body->InsertPageBreak(view, m_caret.pos.row, m_caret.pos.sen, m_caret.pos.ch);
  RelayoutBodyText(view, false);
  // A page break takes one cell, two units, so this is the place right behind it.
  m_caret = OffsetToPos(view, offset + 2);
  // The end of one object and the start of the next are the same spot in the text. The caret is
  // moved over to the next object, behind its first cell.
  if (CTextObj* next = FindBodyObj(view, m_caret.obj + 1); next != nullptr && m_caret.pos == FindBodyObj(view, m_caret.obj)->GetEndPos()) {
    m_caret = BodyPos{m_caret.obj + 1, TextPos(0, 0, 2)};
  }
  UpdateCaret(view);
  return true;
}

// ---- revisions ----

bool CTextTool::IsVisibleRevision(CEditView* view, const CSentence* run) const {
  const CEmendInfo* info = run->Attrib().EmendInfo.get();
  const CEmend* newest = info != nullptr ? info->GetLastEmend() : nullptr;
  if (newest == nullptr) return false;
  CPellonData* document = view != nullptr ? view->GetDocument() : nullptr;
  const std::string user = document != nullptr ? document->GetUserName() : std::string("Admin");
  return user == "Admin" || newest->m_emender == user;
}

// The caller must pass indexes of an existing run; they are used unchecked. The anchor is set at
// the run's start and the caret at its end, which is what the next revision search starts from.
void CTextTool::SelectRun(CEditView* view, int obj, int row, int sen) {
  CTextObj* body = FindBodyObj(view, obj);
  const CSentence* run = body->GetRow(row)->GetSentence(sen);
  CancelSelection(view, true);
  m_anchor = BodyPos{obj, TextPos(row, sen, 0)};
  m_caret = m_selEnd = BodyPos{obj, TextPos(row, sen, run->GetRunTextLength())};
  if (view != nullptr) {
    if (body->GetOwnerPage() != nullptr) view->SetCurPage(body->GetOwnerPage(), 1);
    view->InvalidateObj(body, false);
  }
}

// Without a control the question is asked; with reminders switched off the answer is no, without a
// message.
static bool AskToWrap(CEditView* view, const char* question) {
  const CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  if (control != nullptr && !control->m_showMenderRemind) return false;
  return platform::ShowMessageCp936(Ansi(question), {}, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
         platform::IDYES;
}

// Walks backwards through objects, rows and runs from the caret or selection. Setting
// m_searchForward makes AcceptEmend and RefuseEmend go on in this direction.
void CTextTool::FindRevision(CEditView* view) {
  m_searchForward = 0;
  // The second round is the search from the body's end after the user agreed to wrap; it asks no
  // further question.
  for (int round = 0; round < 2; ++round) {
    BodyPos start = m_caret;
    if (HasSelection(view)) {
      BodyPos first;
      BodyPos last;
      GetSelection(first, last, true);
      // One cell before the selection, so the run selected by the last search is not found again.
      // A selection starting at offset 10 searches from 8; at the start of the body there is
      // nothing before it.
      const int offset = PosToOffset(view, first) - 2;
      if (offset < 0) return;
      start = OffsetToPos(view, offset);
    }
    // The starting run limits the search in the starting row alone; all further rows are searched
    // from their last run.
    bool firstRow = true;
    for (int i = start.obj; i >= 0; --i) {
      const CTextObj* body = FindBodyObj(view, i);
      if (body == nullptr) continue;
      for (int r = i == start.obj ? std::min(start.pos.row, body->GetRowCount() - 1) : body->GetRowCount() - 1; r >= 0;
           --r) {
        const CTextRow* row = body->GetRow(r);
        for (int s = firstRow ? std::min(start.pos.sen, row->GetSentenceCount() - 1) : row->GetSentenceCount() - 1;
             s >= 0; --s) {
          if (IsVisibleRevision(view, row->GetSentence(s))) {
            SelectRun(view, i, r, s);
            return;
          }
        }
        firstRow = false;
      }
    }
    const CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
    const bool remind = control == nullptr || control->m_showMenderRemind;
    if (remind && round == 0 && !AskToWrap(view, "已到文档开始处，是否继续从文档结尾处搜索？")) return;
    CancelSelection(view, true);
    m_caret = GetBodyEndPos(view);
    // With reminders off the caret is left at the body's end, so the next call searches from
    // there.
    if (!remind) return;
  }
}

// The mirror of FindRevision: it walks forwards, starts one cell behind a selection, and wraps
// from the end of the body to its start.
void CTextTool::FindNextRevision(CEditView* view) {
  m_searchForward = 1;
  for (int round = 0; round < 2; ++round) {
    BodyPos start = m_caret;
    if (HasSelection(view)) {
      BodyPos first;
      BodyPos last;
      GetSelection(first, last, true);
      // A selection that reaches the body's end has nothing after it, so neither a search nor a
      // question follows.
      if (last == GetBodyEndPos(view)) return;
      start = OffsetToPos(view, PosToOffset(view, last) + 2);
    }
    bool firstRow = true;
    for (int i = start.obj; const CTextObj* body = FindBodyObj(view, i); ++i) {
      for (int r = i == start.obj ? start.pos.row : 0; r < body->GetRowCount(); ++r) {
        const CTextRow* row = body->GetRow(r);
        for (int s = firstRow ? start.pos.sen : 0; s < row->GetSentenceCount(); ++s) {
          if (IsVisibleRevision(view, row->GetSentence(s))) {
            SelectRun(view, i, r, s);
            return;
          }
        }
        firstRow = false;
      }
    }
    const CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
    const bool remind = control == nullptr || control->m_showMenderRemind;
    if (remind && round == 0 && !AskToWrap(view, "已到文档结尾处，是否继续从文档开始处搜索？")) return;
    CancelSelection(view, true);
    m_caret = BodyPos{0, TextPos(0, 0, 0)};
    if (!remind) return;
  }
}

// Settles a run by its newest revision and reports whether it had one. Layout is flagged but not
// done: AcceptEmend, RefuseEmend and ResolveAll do it afterwards, as row and run indexes may
// change with it.
bool CTextTool::ResolveRun(CEditView* view, int obj, int row, int sen, bool accept) {
  CTextObj* body = FindBodyObj(view, obj);
  CTextRow* textRow = body != nullptr ? body->GetRow(row) : nullptr;
  CSentence* run = textRow != nullptr ? textRow->GetSentence(sen) : nullptr;
  const CEmendInfo* info = run != nullptr ? run->Attrib().EmendInfo.get() : nullptr;
  const CEmend* newest = info != nullptr ? info->GetLastEmend() : nullptr;
  if (newest == nullptr) return false;
  // Worked out while the run is still in its row; after a removal the indexes would name another
  // run.
  const int p = PosToOffset(view, BodyPos{obj, TextPos(row, sen, 0)});
  // An accepted deletion and a refused insertion both mean that the text goes. In the other cases
  // it stays and loses revision marks.
  const bool removeRun = (accept && newest->m_mark == CEmend::kDeleted) || (!accept && newest->m_mark == CEmend::kInserted);
  // Undo records take rows, so a single run is wrapped in a row of its own.
  auto holding = [](CSentence* piece) {
    auto* holder = new CTextRow(nullptr, CRect());
    holder->AppendSentence(piece);
    return TextRowArray{holder};
  };
  if (removeRun) {
    // The run is taken out of the row but must stay alive, as it goes into the undo record next.
    textRow->RemoveSentence(run, false);
    TextRowArray rows = holding(run);
    // The range 0 to 0 is empty: undo has nothing to take out and just puts the run back at p.
    RecordTextEdit(view, 0, 0, p, rows);
  } else if (!accept && newest->m_mark == CEmend::kDeleted && info->GetCount() > 1) {
    run->MutableAttrib().EmendInfo->RemoveEmend(run->MutableAttrib().EmendInfo->GetLastEmend());
  } else {
    // Cloned before the revisions are cleared, so that undo can replace the plain run with one
    // that still carries them.
    TextRowArray rows = holding(static_cast<CSentence*>(run->Clone()));
    run->MutableAttrib().EmendInfo.reset();
    RecordTextEdit(view, p, p + run->GetRunTextLength(), p, rows);
  }
  body->SetNeedsLayout(true);
  // The stored text changed: a save that looks at the flag must not pass over it.
  MarkModified(view);
  return true;
}

// Settles the run at the start of the selection, then selects the next revision in the direction
// last searched. Without a selection it just searches, so a first call shows a revision and the
// second accepts it.
void CTextTool::AcceptEmend(CEditView* view) {
  if (HasSelection(view)) {
    BodyPos start;
    BodyPos end;
    GetSelection(start, end, true);
    const CTextObj* body = FindBodyObj(view, start.obj);
    if (body == nullptr || body->GetRow(start.pos.row) == nullptr) return;
    CancelSelection(view, true);
    if (ResolveRun(view, start.obj, start.pos.row, start.pos.sen, true)) {
      // Layout follows at once, so the search below walks rows that are up to date.
      FindBodyObj(view, start.obj)->Relayout(view, 0, false);
      MoveCaretTo(view, BodyPos{start.obj, TextPos(start.pos.row, start.pos.sen, 0)});
    }
  }
  if (m_searchForward == 1) {
    FindNextRevision(view);
  } else {
    FindRevision(view);
  }
}

// Follows the same course as AcceptEmend, with the opposite decision for the run: an insertion is
// removed, a deletion is taken back.
void CTextTool::RefuseEmend(CEditView* view) {
  if (HasSelection(view)) {
    BodyPos start;
    BodyPos end;
    GetSelection(start, end, true);
    const CTextObj* body = FindBodyObj(view, start.obj);
    if (body == nullptr || body->GetRow(start.pos.row) == nullptr) return;
    CancelSelection(view, true);
    if (ResolveRun(view, start.obj, start.pos.row, start.pos.sen, false)) {
      FindBodyObj(view, start.obj)->Relayout(view, 0, false);
      MoveCaretTo(view, BodyPos{start.obj, TextPos(start.pos.row, start.pos.sen, 0)});
    }
  }
  if (m_searchForward == 1) {
    FindNextRevision(view);
  } else {
    FindRevision(view);
  }
}

// Settles the revisions the current user may see and leaves those of others in place.
void CTextTool::ResolveAll(CEditView* view, bool accept) {
  const int caret = PosToOffset(view, m_caret);
  CancelSelection(view, true);
  m_caret = GetBodyEndPos(view);
  if (view != nullptr) view->UndoManager().SetDepth(50);
  int last = 0;
  while (FindBodyObj(view, last + 1) != nullptr) ++last;
  // Everything is walked from back to front, since ResolveRun may remove a run: taking out run 3
  // leaves 0 to 2 where they were, while a forward walk would skip the run that moves up.
  for (int i = last; i >= 0; --i) {
    CTextObj* body = FindBodyObj(view, i);
    if (body == nullptr) continue;
    for (int r = body->GetRowCount() - 1; r >= 0; --r) {
      for (int s = body->GetRow(r)->GetSentenceCount() - 1; s >= 0; --s) {
        const CSentence* run = body->GetRow(r)->GetSentence(s);
        if (run->Attrib().EmendInfo == nullptr || run->Attrib().EmendInfo->GetLastEmend() == nullptr) continue;
        // Set for any run with a revision, including those the user may not settle.
        body->SetNeedsLayout(true);
        if (IsVisibleRevision(view, run)) ResolveRun(view, i, r, s, accept);
      }
    }
  }
  // Done once after the walk; a layout in between could move runs to other rows and upset the
  // indexes of the loops.
  RelayoutBodyText(view, false);
  const int end = PosToOffset(view, GetBodyEndPos(view));
  // Removed text can make the body shorter than the old caret offset: with the caret at 300 and a
  // new end at 260, it goes to 260.
  m_caret = OffsetToPos(view, std::min(caret, end));
  UpdateCaret(view);
}

void CTextTool::AcceptAllEmend(CEditView* view) { ResolveAll(view, true); }
void CTextTool::RefuseAllEmend(CEditView* view) { ResolveAll(view, false); }

}  // namespace pellon
