/*
 * Holds a text object's rows and keeps three things in step with them: the caret, the selection
 * and a kept total text length. Rows are owned through raw pointers, so a row that leaves the list
 * is either deleted or handed to the caller. Text is addressed both as row, run and character and
 * as one running offset, and the conversions between the two lean on the kept length, which is why
 * code that changes the row list calls ForgetEndOffset. Loading may leave the rows unread in the
 * archive until something asks for them. Length changes and body text indexes are also counted in
 * generations shared by all text objects, so that users of remembered results can tell when to
 * look again.
 */
#include "editor/text/TextObj.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editor/model/Attribute.h"
#include "editor/model/AttributeList.h"
#include "editor/model/CellText.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/RotatedText.h"
#include "editor/text/Sentence.h"
#include "editor/text/SingleRowText.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveStretch.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CTextObj, CFilledObj, 2000)

namespace {

// The attribute list of a record: the fields that differ from the record defaults, each inserted at the head.
CAttribList BuildAttributeList(const TextObjAttrib& a) {
  // A field equal to its default is left out, which is sound because Serialize starts from a fresh
  // TextObjAttrib before it applies what was stored. Strings are tested for being empty instead.
  const TextObjAttrib defaults;
  CAttribList reversed;
  if (a.LeftInMargin != defaults.LeftInMargin) {
    reversed.push_back(std::make_unique<CAttrib_Int>(kCodeLeftInMargin, a.LeftInMargin));
  }
  if (a.TopInMargin != defaults.TopInMargin) {
    reversed.push_back(std::make_unique<CAttrib_Int>(kCodeTopInMargin, a.TopInMargin));
  }
  if (a.RightInMargin != defaults.RightInMargin) {
    reversed.push_back(std::make_unique<CAttrib_Int>(kCodeRightInMargin, a.RightInMargin));
  }
  if (!a.MenuFieldName.empty()) {
    reversed.push_back(std::make_unique<CAttrib_String>(kCodeMenuFieldName, a.MenuFieldName));
  }
  if (a.MenuFieldNameStyle != defaults.MenuFieldNameStyle) {
    reversed.push_back(std::make_unique<CAttrib_Int>(kCodeMenuFieldNameStyle, a.MenuFieldNameStyle));
  }
  if (!a.FieldName.empty()) reversed.push_back(std::make_unique<CAttrib_String>(kCodeFieldName, a.FieldName));
  if (a.RowLine != defaults.RowLine) reversed.push_back(std::make_unique<CAttrib_Int>(kCodeRowLine, a.RowLine));
  if (a.RowLineColor != defaults.RowLineColor) {
    reversed.push_back(std::make_unique<CAttrib_Color>(kCodeRowLineColor, a.RowLineColor));
  }
  if (!a.PopMenu.empty()) reversed.push_back(std::make_unique<CAttrib_String>(kCodePopMenu, a.PopMenu));
  // The collected order is turned round here: a record with a left margin and a field name set is
  // written as field name first, then left margin.
  return {std::make_move_iterator(reversed.rbegin()), std::make_move_iterator(reversed.rend())};
}

// Each code is looked up before the attribute's kind: only the kind its field takes is asked for.
void ApplyAttribute(TextObjAttrib& a, const CAttribute& attribute) {
  // Each cast gives null when the stored attribute is of another kind, and the field then keeps
  // the value it had.
  const auto number = [&attribute] { return dynamic_cast<const CAttrib_Int*>(&attribute); };
  const auto color = [&attribute] { return dynamic_cast<const CAttrib_Color*>(&attribute); };
  const auto text = [&attribute] { return dynamic_cast<const CAttrib_String*>(&attribute); };
  switch (attribute.m_code) {
    case kCodeLeftInMargin: if (const auto* n = number()) a.LeftInMargin = n->m_value; break;
    case kCodeTopInMargin: if (const auto* n = number()) a.TopInMargin = n->m_value; break;
    case kCodeRightInMargin: if (const auto* n = number()) a.RightInMargin = n->m_value; break;
    case kCodeMenuFieldName: if (const auto* t = text()) a.MenuFieldName = t->m_text; break;
    case kCodeMenuFieldNameStyle:
      if (const auto* n = number()) a.MenuFieldNameStyle = static_cast<short>(n->m_value);
      break;
    case kCodeFieldName: if (const auto* t = text()) a.FieldName = t->m_text; break;
    case kCodeRowLine: if (const auto* n = number()) a.RowLine = n->m_value; break;
    case kCodeRowLineColor: if (const auto* c = color()) a.RowLineColor = c->m_value; break;
    case kCodePopMenu: if (const auto* t = text()) a.PopMenu = t->m_text; break;
    // An unknown code is passed over, so a record that carries one still loads with its other
    // fields.
    default: break;
  }
}

}  // namespace

// The text classes that documents name: listed here (with external linkage, so that no build drops the list) so
// that every one of them is linked into the program and registered for reading by name.
extern const platform::RuntimeClass* const kTextClasses[];
const platform::RuntimeClass* const kTextClasses[] = {
    &CSentence::kRuntimeClassRecord,  &CTextRow::kRuntimeClassRecord,      &CTextObj::kRuntimeClassRecord,
    &CTextFrame::kRuntimeClassRecord, &CPageHeadFoot::kRuntimeClassRecord, &CSingleRowText::kRuntimeClassRecord,
    &CRotateRow::kRuntimeClassRecord, &CRotateChar::kRuntimeClassRecord};

// Deletes from the last row to the first, then clears the list so that no dead pointers stay in
// it. While the rows are being deleted the list still holds them, unlike in RemoveAllRows.
void DeleteRowArray(TextRowArray& rows) {
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete *it;
  rows.clear();
}

CTextObj::CTextObj() {
  // The margin given to new objects is set apart from the record defaults: loading resets the
  // whole record, so a margin absent from the archive comes back as the record default and not as
  // this one.
  m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = kNewObjectMargin;
}

// The text argument is not used: the object starts without rows, and the caller has to add them.
CTextObj::CTextObj(CPellonData* document, int left, int top, int right, int bottom, CTablePage* page,
                   const std::string& /*text*/)
    : CFilledObj(document, CRect(left, top, right, bottom), nullptr) {
  m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = kNewObjectMargin;
  SetOwnerPage(page);
}

CTextObj::~CTextObj() {
  // What remembers body text objects by their indexes looks them up again.
  if (IsBodyText()) ++IndexGeneration();
  RemoveAllRows();
}

namespace {

// Built on first use, so it is ready even for an object created during static initialisation. One
// instance serves all text objects.
ObjectNotes<CTextObj::kLengthChangesKept>& LengthChanges() {
  static ObjectNotes<CTextObj::kLengthChangesKept> changes;
  return changes;
}

}  // namespace

unsigned CTextObj::LengthGeneration() { return LengthChanges().Generation(); }

// The object is noted together with the index it has at this moment, and LengthChangeOf hands both
// back for a given generation.
void CTextObj::NoteLengthChange() { LengthChanges().Add(this, m_objIndex); }

const CBasicObj* CTextObj::LengthChangeOf(unsigned generation, int& index) {
  return LengthChanges().Of(generation, &index);
}

unsigned& CTextObj::IndexGeneration() { return BodyIndexGeneration(); }

// ---- storage ----

void CTextObj::Serialize(platform::Archive& ar) {
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteOwnedObjectArray(m_rows.Vector());  // rows are read back as owned and never referred to
    CAttribList attributes = BuildAttributeList(m_attrib);
    SerializeAttribList(ar, attributes);
    return;
  }
  // Loading into an object that already has rows must free them first, since the read below fills
  // the same list.
  RemoveAllRows();
  // When passing over is refused, the rows are read here in the ordinary way, so a refusal must
  // leave the archive standing where it was.
  if (!PassOverRows(ar)) ar.ReadOwnedObjectArray(m_rows.Vector());
  ForgetEndOffset();
  CAttribList attributes;
  ar.ReadOwnedObjectArray(attributes);
  m_attrib = TextObjAttrib();
  for (const auto& attribute : attributes) {
    if (attribute != nullptr) ApplyAttribute(m_attrib, *attribute);
  }
  // Walking the rows would force passed-over ones to be read at once, so the parent links and the
  // mending are done here only for rows that are really loaded.
  if (!m_rows.IsPassedOver()) {
    for (CTextRow* row : m_rows) row->SetParent(this);
    MendEuroRuns(m_rows.Vector());
  }
}

// A body text's rows are read when first asked for, when the archive allows it and they hold nothing but text
// (ScanAttribList).
bool CTextObj::PassOverRows(platform::Archive& ar) {
  constexpr int kNesting = 3;  // rows, their runs and the runs' attributes
  static const platform::RuntimeClass* const kRow[] = {CTextRow::ThisClass()};
  // The exact class is asked for, so a derived object such as CTextFrame has its rows read
  // straight away.
  if (!ar.IsPassingOver() || GetRuntimeClass() != CTextObj::ThisClass()) return false;
  platform::StretchScan scan(ar);
  const auto row = [&scan](const platform::RuntimeClass*) { return CTextRow::ScanStored(scan); };
  if (!scan.NestingAllows(kNesting) || !scan.OwnedObjectArray(kRow, row)) return false;
  m_rows.PassOver(scan.Finish(), this);
  return true;
}

// Returns null when the object itself can't be allocated. The copy starts with no document and no
// page, and the caller owns it. A derived class needs its own Clone, or its copies would be plain
// CTextObj objects.
CBasicObj* CTextObj::Clone() const {
  auto* copy = new (std::nothrow) CTextObj(nullptr, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, nullptr);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  return copy;
}

void CTextObj::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  // The qualified name fixes the call to this class's version, whatever a derived class defines.
  CTextObj::CopyContentFrom(source);
}

// Replaces rows, record and typing attributes with copies from the source. A source that is no
// text object, or is this object, changes nothing; the second test has to come before
// RemoveAllRows, which would otherwise destroy the very rows to be copied.
void CTextObj::CopyContentFrom(const CBasicObj* source) {
  const auto* text = dynamic_cast<const CTextObj*>(source);
  if (text == nullptr || text == this) return;
  RemoveAllRows();
  m_attrib = text->m_attrib;
  // What text typed into the object gets: a copy kept for undo brings them back with the rows.
  m_defaultRowAttrib = text->m_defaultRowAttrib;
  m_typingAttrib = text->m_typingAttrib;
  m_typingAttrib.FollowObj = nullptr;
  for (const CTextRow* row : text->m_rows) {
    auto* copy = static_cast<CTextRow*>(row->Clone());
    // A row that can't be cloned ends the copying, which leaves the object with the rows before
    // it.
    if (copy == nullptr) break;
    copy->SetParent(this);
    m_rows.push_back(copy);
    ForgetEndOffset();
  }
}

// ---- activation and the record ----

void CTextObj::SetActive(CEditView* view, bool active) {
  CFilledObj::SetActive(view, active);
  // Only the pointer is dropped. The position in m_caret stays, and GetCaretRow finds the row from
  // it once the object is active again.
  if (!active) m_caretRow = nullptr;
}

void CTextObj::UpdateSelection(CEditView* view) {
  if (view != nullptr) {
    view->HideCaret();
    view->DestroyCaret();
  }
  // The highlight is taken away while the anchor and caret still describe it, and the caret row is
  // told before its pointer is cleared at the end.
  ClearSelection(view, true);
  if (m_caretRow != nullptr) m_caretRow->UpdateSelection(view);
  CFilledObj::UpdateSelection(view);
  m_caretRow = nullptr;
}

void CTextObj::UpdateCaret(CEditView* view) {
  if (IsActive()) PlaceCaret(view);
}

CRect CTextObj::GetTextMargin() const {
  // The bottom is always 0 because the record has no bottom margin; SetTextMargin likewise ignores
  // its last argument.
  return CRect(m_attrib.LeftInMargin, m_attrib.TopInMargin, m_attrib.RightInMargin, 0);
}

void CTextObj::SetTextMargin(CEditView* view, int left, int top, int right, int) {
  m_attrib.LeftInMargin = left;
  m_attrib.TopInMargin = top;
  m_attrib.RightInMargin = right;
  // Layout comes before the repaint and the caret, as both depend on where the rows end up.
  Relayout(view, 0, false);
  const CRect r = GetRect();
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  PlaceCaret(view);
}

int CTextObj::GetLock() const { return (CFilledObj::GetLock() != 0 || m_lockObjName != 0) ? 1 : 0; }

void CTextObj::OnRectChanged(CEditView* view, int, int, int, int) {
  // A rectangle dragged past its opposite edge has its sides swapped, so it is put right before
  // the layout takes a width from it.
  m_rect.NormalizeRect();
  if (view != nullptr) view->HideCaret();
  Relayout(view, 0, false);
  if (view != nullptr) view->ShowCaret();
  if (IsActive()) PlaceCaret(view);
  // Only an object without a parent asks for its own repaint.
  if (GetParent() == nullptr && view != nullptr) view->InvalidateObj(this, false);
}

// ---- rows ----

CTextRow* CTextObj::GetRow(int index) const {
  // Gives null outside the list, which PrevRow and NextRow rely on at the first and last row. The
  // parent link is renewed on each access.
  if (index < 0 || index >= GetRowCount()) return nullptr;
  CTextRow* row = m_rows[static_cast<size_t>(index)];
  row->SetParent(const_cast<CTextObj*>(this));
  return row;
}

int CTextObj::FindRow(const CTextRow* row) const {
  const auto it = std::find(m_rows.begin(), m_rows.end(), row);
  return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

CTextRow* CTextObj::PrevRow(const CTextRow* row) const {
  const int index = FindRow(row);
  return index < 0 ? nullptr : GetRow(index - 1);
}

CTextRow* CTextObj::NextRow(const CTextRow* row) const {
  const int index = FindRow(row);
  // The test for a row not found matters here: -1 + 1 would otherwise name row 0.
  return index < 0 ? nullptr : GetRow(index + 1);
}

// Takes ownership of the row. An index out of range is moved to the nearer end, and the row keeps
// its rectangle, so placing it is left to a later layout.
void CTextObj::InsertRow(int index, CTextRow* row) {
  if (row == nullptr) return;
  index = std::clamp(index, 0, GetRowCount());
  row->SetParent(this);
  m_rows.insert(m_rows.begin() + index, row);
  ForgetEndOffset();
}

void CTextObj::AppendRow(CTextRow* row) {
  if (row == nullptr) return;
  // The new row is set directly below the last one and keeps its height: after a row ending at 50,
  // a row 40 high runs from 50 to 90. The first row starts at the top margin.
  const int top = m_rows.empty() ? m_attrib.TopInMargin : m_rows.back()->GetBottom();
  const CRect r = row->GetRect();
  row->SetRectRaw(r.left, top, r.right, top + r.Height());
  row->SetParent(this);
  m_rows.push_back(row);
  ForgetEndOffset();
}

void CTextObj::RemoveRow(int index, bool deleteIt) {
  if (index < 0 || index >= GetRowCount()) return;
  CTextRow* row = m_rows[static_cast<size_t>(index)];
  // The row leaves the list before it is deleted, so its teardown can't find it there. With
  // deleteIt false, ownership passes to the caller.
  m_rows.erase(m_rows.begin() + index);
  ForgetEndOffset();
  if (m_caretRow == row) m_caretRow = nullptr;
  if (deleteIt) {
    delete row;
  } else {
    row->SetParent(nullptr);  // a row handed out must not reach this object once it is gone
  }
}

// A row that isn't in this object gives index -1, which RemoveRow ignores, so it is not deleted
// either.
void CTextObj::RemoveRowObj(CTextRow* row, bool deleteIt) { RemoveRow(FindRow(row), deleteIt); }

void CTextObj::RemoveAllRows() {
  m_rows.DropPassedOver();
  if (m_rows.empty()) return;
  // The list is emptied first and the rows deleted from the last, as removing them one by one did, with one
  // change of length noted for them all: a row's teardown that asks its owner finds no rows.
  std::vector<CTextRow*> rows;
  rows.swap(m_rows.Vector());
  ForgetEndOffset();
  m_caretRow = nullptr;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete *it;
}

// Hands all rows to the caller, who then owns them. Pointers already in the array are cleared
// without being deleted, so it must not be the sole owner of anything.
void CTextObj::TakeAllRows(TextRowArray& rows) {
  PutBackHeldRows();
  rows.clear();
  rows.swap(m_rows.Vector());  // (read first when they were passed over)
  ForgetEndOffset();
  m_caretRow = nullptr;
  m_receivedRows = 0;
}

int CTextObj::GetTextWidth() const {
  // Never below 2, so layout has a positive width even when the margins exceed the box: width 100
  // with margins of 60 and 60 gives 2, not -20.
  return std::max(m_rect.Width() - m_attrib.LeftInMargin - m_attrib.RightInMargin, 2);
}

int CTextObj::GetMaxRowWidth() const {
  int width = 0;
  for (const CTextRow* row : m_rows) width = std::max(width, row->GetBoundRect().Width());
  return width;
}

bool CTextObj::GetParagraphRows(int row, int sen, int ch, TextPos& start, TextPos& end) const {
  if (row < 0 || sen < 0 || ch < 0 || row >= GetRowCount()) return false;
  // Walks up to the row that starts the paragraph, or to row 0, then down to the row before the
  // next start. With a paragraph in rows 3 to 5, asking from row 4 gives (3,0,0) and (5,0,0);
  // asking from row 5, run 1, character 4 gives the end (5,1,4).
  int first = row;
  while (first > 0 && !m_rows[static_cast<size_t>(first)]->IsParagraphStart()) --first;
  int last = row;
  while (last + 1 < GetRowCount() && !m_rows[static_cast<size_t>(last) + 1]->IsParagraphStart()) ++last;
  start = TextPos(first, 0, 0);
  end = last == row ? TextPos(row, sen, ch) : TextPos(last, 0, 0);
  return true;
}

CBasicObj* CTextObj::GetRowAtPoint(CEditView*, CPoint point) {
  if (m_rows.empty()) return nullptr;
  for (CTextRow* row : m_rows) {
    // Only the height counts, and a row's bottom edge belongs to the next row. A point that no row
    // covers, even one above the first, gets the last row.
    if (row->GetTop() <= point.y && point.y < row->GetBottom()) return row;
  }
  return m_rows.back();
}

CTextRow* CTextObj::RowFromBase(CBasicObj* object) const { return dynamic_cast<CTextRow*>(object); }

// ---- positions ----

TextPos CTextObj::GetEndPos() const {
  if (m_rows.empty()) return TextPos(0, 0, 0);
  const int last = GetRowCount() - 1;
  const CTextRow* row = m_rows.back();
  if (row->GetSentenceCount() == 0) return TextPos(last, 0, 0);
  return TextPos(last, row->GetSentenceCount() - 1, row->GetLastSentence()->GetRunTextLength());
}

// Turns a position just past the end into the end itself. With three rows, (3,0,0) becomes the end
// of the text; in a row of two runs, (r,2,0) becomes the end of run 1. Other positions stay as
// they are.
void CTextObj::NormalizePos(TextPos& pos) const {
  if (pos == TextPos(0, 0, 0)) return;
  if (pos.row == GetRowCount() && pos.sen == 0 && pos.ch == 0) {
    pos = GetEndPos();
    return;
  }
  const CTextRow* row = GetRow(pos.row);
  if (row != nullptr && row->GetSentenceCount() > 0 && pos.sen == row->GetSentenceCount() && pos.ch == 0) {
    pos = TextPos(pos.row, pos.sen - 1, row->GetLastSentence()->GetRunTextLength());
  }
}

bool CTextObj::IsValidPos(const TextPos& pos) const {
  if (!pos.IsSet()) return false;
  // Tests only that the position lies between the start and the end of the text, not that its run
  // and character exist within the row.
  return !TextPos::IsAfter(TextPos(0, 0, 0), pos) && !TextPos::IsAfter(pos, GetEndPos());
}

int CTextObj::PosToOffset(const TextPos& pos) const {
  if (!pos.IsSet()) return -1;
  if (pos == TextPos(0, 0, 0)) return 0;
  int offset = 0;
  const int rows = std::min(pos.row, GetRowCount());
  // With row lengths 10, 20 and 30 and a kept length of 60, position (2,0,5) starts at 60, takes
  // off row 2 to reach 30, and gives 35. This holds only while the kept length equals the sum of
  // the rows. A negative value means it isn't known, and the count runs from the top.
  if (m_endOffset >= 0 && rows > GetRowCount() / 2) {
    // Nearer the end: counted back from the kept length.
    offset = m_endOffset;
    for (int r = rows; r < GetRowCount(); ++r) offset -= m_rows[static_cast<size_t>(r)]->GetTextLength();
  } else {
    for (int r = 0; r < rows; ++r) offset += m_rows[static_cast<size_t>(r)]->GetTextLength();
  }
  if (const CTextRow* row = pos.row < GetRowCount() ? m_rows[static_cast<size_t>(pos.row)] : nullptr) {
    const int runs = std::min(pos.sen, row->GetSentenceCount());
    for (int s = 0; s < runs; ++s) offset += row->GetSentence(s)->GetRunTextLength();
  }
  return offset + pos.ch;
}

void CTextObj::OffsetToPos(int offset, TextPos& inout) const {
  // The incoming row is an input too: it settles which side of a wrapped line the caret belongs to
  // when one offset fits both.
  const int previousRow = inout.row;
  if (offset < 0) {
    inout = TextPos::Unset();
    return;
  }
  if (offset == 0) {
    inout = TextPos(0, 0, 0);
    return;
  }
  const int length = GetEndOffset();
  if (offset >= length) {
    inout = GetEndPos();
    return;
  }
  // The first row that reaches the offset, looked for from the nearer end.
  int rest = offset;
  int r = 0;
  if (offset > length / 2) {
    r = GetRowCount() - 1;
    int rowEnd = length;
    // An offset on a boundary goes to the end of the earlier row, as in the forward search. With
    // lengths 10, 30 and 20, offset 40 steps back from row 2 because 60 - 20 >= 40, and gives row
    // 1 with a rest of 30.
    while (r > 0 && rowEnd - m_rows[static_cast<size_t>(r)]->GetTextLength() >= offset) {
      rowEnd -= m_rows[static_cast<size_t>(r)]->GetTextLength();
      --r;
    }
    rest = offset - (rowEnd - m_rows[static_cast<size_t>(r)]->GetTextLength());
  } else {
    while (r < GetRowCount() - 1 && rest > m_rows[static_cast<size_t>(r)]->GetTextLength()) {
      rest -= m_rows[static_cast<size_t>(r)]->GetTextLength();
      ++r;
    }
  }
  const CTextRow* row = m_rows[static_cast<size_t>(r)];
  int s = 0;
  // Between runs too, a boundary offset stays at the end of the earlier run.
  while (s < row->GetSentenceCount() - 1 && rest > row->GetSentence(s)->GetRunTextLength()) {
    rest -= row->GetSentence(s)->GetRunTextLength();
    ++s;
  }
  TextPos result(r, s, rest);
  const CSentence* run = row->GetSentence(s);
  const bool atRowEnd = run != nullptr && s == row->GetSentenceCount() - 1 && rest == run->GetRunTextLength();
  // A row that goes on from the one above (a wrapped line) starts at the same offset as that row ends, and a caret
  // at its start stays there. A row that begins with a paragraph mark or page break does not: its first character
  // stands behind the mark, and the place before the mark is the end of the row above.
  if (atRowEnd && r < GetRowCount() - 1 && previousRow == r + 1 && RowStartPos(r + 1).ch == 0) {
    result = TextPos(r + 1, 0, 0);
  }
  inout = result;
}

CTextRow* CTextObj::GetCaretRow() {
  if (!IsActive()) return nullptr;
  m_caretRow = GetRow(m_caret.row);
  return m_caretRow;
}

// Moves the caret and takes over the formatting found there, for text typed next. An inactive
// object or a part equal to -1 is refused with nothing changed; a later failure leaves m_caretRow
// null. An object without rows accepts any other position as (0,0,0).
bool CTextObj::SetCaretPos(int row, int sen, int ch) {
  if (!IsActive() || row == -1 || sen == -1 || ch == -1) return false;
  if (m_rows.empty()) {
    m_caret = TextPos(0, 0, 0);
    m_caretRow = nullptr;
    return true;
  }
  TextPos pos(row, sen, ch);
  NormalizePos(pos);
  CTextRow* caretRow = GetRow(pos.row);
  if (caretRow == nullptr) {
    m_caretRow = nullptr;
    return false;
  }
  m_caretRow = caretRow;
  m_caret.row = pos.row;
  m_defaultRowAttrib = caretRow->GetRowAttrib();
  CSentence* run = caretRow->GetSentence(pos.sen);
  if (run == nullptr) {
    m_caretRow = nullptr;
    return false;
  }
  m_typingAttrib = run->Attrib();
  caretRow->SetCurRun(run);
  // A caret may stand right behind the run's last character, so equality is allowed.
  if (pos.ch <= run->GetRunTextLength()) {
    m_caret.ch = pos.ch;
    return true;
  }
  m_caretRow = nullptr;
  return false;
}

// ---- selection state ----

bool CTextObj::HasTextSel() const { return m_selAnchor.IsSet(); }

// Unordered, the start is the anchor and the end is the caret, which keeps the direction of the
// selection. No selection also gives (0,0,0) twice, so HasTextSel must be asked to tell it from a
// real position.
void CTextObj::GetSelRange(TextPos& start, TextPos& end, bool ordered) const {
  if (m_rows.empty() || !HasTextSel()) {
    start = end = TextPos(0, 0, 0);
    return;
  }
  start = m_selAnchor;
  end = m_caret;
  if (ordered && TextPos::IsAfter(start, end)) std::swap(start, end);
}

int CTextObj::ClearSelection(CEditView* view, bool repaint) {
  // Inverting the range a second time removes the highlight, so this must run before the anchor is
  // unset. An anchor equal to the caret covers nothing and needs no repaint.
  if (repaint && HasTextSel() && !(m_selAnchor == m_caret)) InvertTextRange(view, m_selAnchor, m_caret, nullptr);
  m_selAnchor = TextPos::Unset();
  m_lastCaret = TextPos::Unset();
  return -1;
}

// ---- text out ----

std::string CTextObj::GetAllCells(bool stripLeadingMarks) const {
  // A paragraph mark takes two bytes in cell text, so leading marks are stripped in pairs: two
  // marks before a two-byte text leave 2 of 6 bytes.
  std::string cells;
  for (const CTextRow* row : m_rows) cells += row->GetRowText(0);
  if (stripLeadingMarks) {
    while (cells.size() >= 2 && cells[0] == CSentence::kParaMark) cells.erase(0, 2);
  }
  return cells;
}

std::string CTextObj::GetPlainText() const {
  std::string text = GetAllCells(true);
  FromCharCellText(text, false);
  return text;
}

// Compares without building the converted string that GetPlainText returns. Leading marks are
// skipped by moving the start, which never passes the end because it moves only while two bytes
// remain. The buffer is separate for each thread.
bool CTextObj::PlainTextEquals(std::string_view plain) const {
  thread_local std::string cells;  // kept from call to call: no allocation once it is large enough
  cells.clear();
  for (const CTextRow* row : m_rows) {
    for (const CSentence* run : row->Runs()) cells += run->Text();
  }
  size_t start = 0;
  while (cells.size() - start >= 2 && cells[start] == CSentence::kParaMark) start += 2;
  return CellTextEquals(std::string_view(cells).substr(start), plain);
}

void CTextObj::SetAllAttribByCode(CEditView* view, int code, const AttribValue& value) {
  // With no runs to change, the value goes to the typing attributes, so the first text typed gets
  // it. The font name and kCodeSenMacro take the text part of the value, other codes the number.
  if (m_rows.empty()) {
    if (code == kCodeFontName || code == kCodeSenMacro) {
      m_typingAttrib.SetByCode(code, value.text);
    } else {
      m_typingAttrib.SetByCode(code, value.number);
    }
    return;
  }
  for (CTextRow* row : m_rows) {
    for (CSentence* run : row->Runs()) run->SetAttribByCode(view, code, value);
  }
}

bool CTextObj::IsTableCell() const { return IsCell(); }

}  // namespace pellon
