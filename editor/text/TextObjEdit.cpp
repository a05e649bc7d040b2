// Putting text into text objects: fragments built from cell text, fragments inserted at a position, filling an
// empty object, clearing and replacing everything.

#include <algorithm>

#include "editor/model/ControlOptions.h"
#include "editor/model/CellText.h"
#include "editor/model/DateText.h"
#include "editor/model/DocInfo.h"
#include "editor/model/Emend.h"
#include "editor/model/UndoManager.h"
#include "editor/model/FontColor.h"
#include "editor/model/ListText.h"
#include "editor/model/PellonData.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "editor/text/UndoText.h"

namespace pellon {

namespace {

bool IsParaMarkCell(const std::string& cells, size_t at) { return cells[at] == CSentence::kParaMark; }

bool g_overtype = false;

CPellonData* DocumentOf(CEditView* view) { return view != nullptr ? view->GetDocument() : nullptr; }

bool TracksRevisions(CEditView* view) {
  CPellonData* document = DocumentOf(view);
  return document != nullptr && document->GetDocInfo()->m_emendState != 0;
}

// Marks every run of a fragment (or of a text's rows) as inserted by the document's user now.
template <class Rows>
void MarkRowsInserted(CEditView* view, Rows& rows) {
  CPellonData* document = DocumentOf(view);
  if (document == nullptr) return;
  const std::string user = document->GetUserName();
  // One time is taken for the whole fragment, so its runs carry the same insertion time.
  const double now = RevisionTimeNow(view);
  for (CTextRow* row : rows) {
    for (CSentence* run : row->Runs()) run->AddEmend(user, CEmend::kInserted, now);
  }
}

int DefaultIndent(CEditView* view) {
  if (view != nullptr && view->GetOcxCtrl() != nullptr) return view->GetOcxCtrl()->GetDefaultIndent();
  return 2;
}

}  // namespace

// Cells are two bytes each. A paragraph mark opens a new row and is that row's first cell: the
// cells a, b, mark, c give one row holding ab and one holding the mark and c. The rows have no
// parent yet and belong to the caller until InsertSentences takes them.
TextRowArray CTextObj::BuildFragment(const std::string& cells, const RowAttrib& paragraph,
                                    const SenAttrib& characters) {
  SenAttrib runAttrib = characters;
  // An embedded object belongs to one run; copying its pointer into the new runs would give it
  // several holders.
  runAttrib.FollowObj = nullptr;
  TextRowArray fragment;
  CTextRow* row = nullptr;
  CSentence* run = nullptr;
  for (size_t at = 0; at + 1 < cells.size(); at += 2) {
    const std::string cell = cells.substr(at, 2);
    if (row == nullptr || IsParaMarkCell(cells, at)) {
      row = new CTextRow(nullptr, CRect(0, 0, 0, kProvisionalRowHeight));
      row->SetRowAttrib(paragraph);
      fragment.push_back(row);
      run = new CSentence(row, CRect(), cell, runAttrib);
      row->AppendSentence(run);
      continue;
    }
    // A run holding just the mark accepts whatever comes next. Otherwise a cell joins the run
    // while IsPrintableText answers alike for both, and a different answer starts a new run.
    if (run->IsBareParaMark() || IsPrintableText(cell) == IsPrintableText(run->Text())) {
      run->MutableText() += cell;
    } else {
      run = new CSentence(row, CRect(), cell, runAttrib);
      row->AppendSentence(run);
    }
  }
  return fragment;
}

// Starts from the typing defaults and replaces them by what the row and then the run at pos have,
// so empty text or a missing run still yields usable attributes.
void CTextObj::AttributesAt(const TextPos& pos, RowAttrib& paragraph, SenAttrib& characters) const {
  characters = m_typingAttrib;
  paragraph = m_defaultRowAttrib;
  if (const CTextRow* row = GetRow(pos.row)) {
    paragraph = row->GetRowAttrib();
    if (const CSentence* run = row->GetSentence(pos.sen)) characters = run->Attrib();
  }
  characters.FollowObj = nullptr;
}

int CTextObj::InsertCells(CEditView* view, TextPos pos, const std::string& cells, const RowAttrib* rowAttrib,
                          const SenAttrib* senAttrib) {
  if (cells.size() < 2) return 0;
  // A position that is not valid goes to the end when it lies after it, otherwise to the start.
  if (!IsValidPos(pos)) pos = TextPos::IsAfter(pos, GetEndPos()) ? GetEndPos() : TextPos(0, 0, 0);
  RowAttrib paragraph;
  SenAttrib characters;
  AttributesAt(pos, paragraph, characters);
  if (rowAttrib != nullptr) paragraph = *rowAttrib;
  if (senAttrib != nullptr) characters = *senAttrib;
  TextRowArray fragment = BuildFragment(cells, paragraph, characters);
  return InsertSentences(view, pos, fragment);
}

// Takes over the rows: they go into the object and the caller's array is emptied. Before a row's
// first character or after its last they slip in whole; elsewhere the row is split around them.
// Returns the length of the new text and does no Relayout itself.
int CTextObj::InsertSentences(CEditView* view, TextPos pos, TextRowArray& rows) {
  int inserted = 0;
  for (const CTextRow* row : rows) inserted += row->GetTextLength();
  if (!IsValidPos(pos)) pos = TextPos::IsAfter(pos, GetEndPos()) ? GetEndPos() : TextPos(0, 0, 0);
  int at = GetRowCount();
  if (!m_rows.empty()) {
    CTextRow* row = GetRow(pos.row);
    CSentence* run = row != nullptr ? row->GetSentence(pos.sen) : nullptr;
    if (run == nullptr) {
      // A place with no run (a row left without runs): the rows go in before that row, never dropped.
      at = row != nullptr ? pos.row : GetRowCount();
      for (CTextRow* taken : rows) InsertRow(at++, taken);
      rows.clear();
      MarkModified(view);
      return inserted;
    }
    const int ch = std::clamp(pos.ch, 0, run->GetRunTextLength());
    const bool atStart = pos.sen == 0 && ch == 0;
    const bool atEnd = pos.sen == row->GetSentenceCount() - 1 && ch == run->GetRunTextLength();
    if (atStart) {
      at = pos.row;
    } else {
      // With pos in row 1, the tail row goes in at index 2 and the new rows then start at the same
      // index, pushing the tail down behind them.
      at = pos.row + 1;
      if (!atEnd) {
        auto* tailRow = new CTextRow(this, row->GetRect());
        tailRow->SetRowAttrib(row->GetRowAttrib());
        // The run is cut in two: the head stays, the tail goes over (an embedded object with its cell).
        auto* tail = new CSentence(tailRow, CRect(), run->Text().substr(static_cast<size_t>(ch)), run->Attrib());
        if (ch == 0 && run->GetFollowObj() != nullptr) tail->SetFollowObj(run->ReleaseFollowObj());
        run->SetRunText(run->Text().substr(0, static_cast<size_t>(ch)));
        tailRow->AppendSentence(tail);
        while (row->GetSentenceCount() > pos.sen + 1) {
          CSentence* moved = row->GetSentence(pos.sen + 1);
          // The false keeps the run alive, as it moves to the other row; the next run slides into
          // the same index.
          row->RemoveSentenceAt(pos.sen + 1, false);
          tailRow->AppendSentence(moved);
        }
        InsertRow(pos.row + 1, tailRow);
      }
    }
  }
  for (CTextRow* row : rows) InsertRow(at++, row);
  rows.clear();
  MarkModified(view);
  return inserted;
}

void CTextObj::AppendText(CEditView* view, const std::string& text, const RowAttrib* rowAttrib,
                          const SenAttrib* senAttrib) {
  std::string cells = text;
  ToCharCellText(cells, false);
  InsertCells(view, GetEndPos(), cells, rowAttrib, senAttrib);
}

// Builds a first row from the margins and default paragraph settings, adds the cells to it as one
// run per cell, and leaves the rest to Relayout. It removes nothing, so rows still present would
// stay ahead of the new one.
void CTextObj::SetPlainText(CEditView* view, const std::string& cells) {
  m_caret = TextPos(0, 0, 0);
  const int lineHeight = (FontSizeToHeight(m_typingAttrib.FontNum) + 5) / 10;
  auto* row = new CTextRow(this, CRect(m_attrib.LeftInMargin, m_attrib.TopInMargin,
                                       m_attrib.LeftInMargin + GetTextWidth(), m_attrib.TopInMargin + lineHeight));
  RowAttrib paragraph;
  paragraph.LineSpace = m_defaultRowAttrib.LineSpace;
  paragraph.Alignment = m_defaultRowAttrib.Alignment;
  paragraph.VerAlignment = m_defaultRowAttrib.VerAlignment;
  row->SetRowAttrib(paragraph);
  if (!IsTableCell()) row->SetRowFirstLineIndent(DefaultIndent(view));
  AppendRow(row);
  if (IsActive()) m_caretRow = row;
  // Having no text still makes a row with a paragraph mark. The length is given because the
  // literal holds a zero byte.
  const std::string text = cells.size() >= 2 ? cells : std::string("\r\0", 2);
  SenAttrib characters = m_typingAttrib;
  characters.FollowObj = nullptr;
  for (size_t at = 0; at + 1 < text.size(); at += 2) {
    row->AppendSentence(new CSentence(row, CRect(), text.substr(at, 2), characters));
  }
  Relayout(view, 0, false);
  // Outside body text the caret goes behind the new text, found by offset after Relayout has
  // settled the rows.
  if (!IsBodyText()) {
    OffsetToPos(static_cast<int>(text.size()), m_caret);
    SetCaretPos(m_caret);
  }
}

// Empties the object but keeps its look: the first run's attributes and the first row's alignment
// and line space become the defaults for the next text. They are copied out first, because
// firstRun must not be used after RemoveAllRows.
void CTextObj::ClearText(CEditView* view) {
  if (m_rows.empty()) return;
  const CSentence* firstRun = m_rows.front()->GetFirstSentence();
  SenAttrib characters = firstRun != nullptr ? firstRun->Attrib() : SenAttrib();
  characters.FollowObj = nullptr;
  const int alignment = m_rows.front()->GetAlignment();
  const int lineSpace = m_rows.front()->GetLineSpace();
  RemoveAllRows();
  const CRect r = GetRect();
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  m_typingAttrib = characters;
  m_defaultRowAttrib.Alignment = alignment;
  m_defaultRowAttrib.LineSpace = lineSpace;
}

// The whole paragraph format is saved first and handed to InsertCells, because ClearText carries
// over just alignment and line space.
void CTextObj::SetTextKeepAttrib(CEditView* view, const std::string& cells) {
  SenAttrib characters = m_typingAttrib;
  RowAttrib paragraph = m_defaultRowAttrib;
  if (!m_rows.empty()) {
    paragraph = m_rows.front()->GetRowAttrib();
    const CSentence* firstRun = m_rows.front()->GetFirstSentence();
    characters = firstRun != nullptr ? firstRun->Attrib() : SenAttrib();
  }
  characters.FollowObj = nullptr;
  ClearText(view);
  InsertCells(view, TextPos(0, 0, 0), cells, &paragraph, &characters);
}

// ---- multibyte text ----

bool CTextObj::IsOvertype() { return g_overtype; }
void CTextObj::SetOvertype(bool overtype) { g_overtype = overtype; }

// Turns raw text into cells. A two-byte character fills its cell, and a one-byte character is
// followed by a zero byte. A, CR, LF, B gives three cells: A, the mark, B. A tab becomes four
// spaces, and other control bytes below 0x20 are dropped.
std::string CTextObj::InputToCells(std::string_view text) {
  std::string cells;
  cells.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(byte)) {
      cells.push_back(text[i]);
      cells.push_back(i + 1 < text.size() ? text[++i] : '\0');
    } else if (byte >= 0x20) {  // 0x80, the Euro sign, among them: a character of one byte
      cells.push_back(text[i]);
      cells.push_back('\0');
    } else if (byte == '\r' || (byte == '\n' && (i == 0 || text[i - 1] != '\r'))) {
      cells.append("\r\0", 2);
    } else if (byte == '\t') {
      cells.append(" \0 \0 \0 \0", 8);
    }
  }
  return cells;
}

int CTextObj::InsertTextWithAttrib(CEditView* view, TextPos pos, const std::string& text, const RowAttrib& rowAttrib,
                                   const SenAttrib& senAttrib) {
  const std::string cells = InputToCells(text);
  if (cells.size() < 2) return 0;
  if (!IsValidPos(pos)) pos = TextPos::IsAfter(pos, GetEndPos()) ? GetEndPos() : TextPos(0, 0, 0);
  TextRowArray fragment = BuildFragment(cells, rowAttrib, senAttrib);
  // A lone paragraph mark goes in without being marked as inserted, even while revisions are
  // tracked. Other text is marked before InsertSentences, which empties the fragment.
  const bool singleMark = cells.size() == 2 && cells[0] == CSentence::kParaMark;
  if (IsBodyText() && TracksRevisions(view) && !singleMark) MarkRowsInserted(view, fragment);
  return InsertSentences(view, pos, fragment);
}

int CTextObj::InsertAtPos(CEditView* view, TextPos pos, const std::string& text) {
  RowAttrib paragraph;
  SenAttrib characters;
  AttributesAt(pos, paragraph, characters);
  return InsertTextWithAttrib(view, pos, text, paragraph, characters);
}

int CTextObj::InsertTextAtOffset(CEditView* view, int offset, const std::string& text) {
  TextPos pos;
  OffsetToPos(std::clamp(offset, 0, GetEndOffset()), pos);
  return InsertAtPos(view, pos, text);
}

void CTextObj::SetWholeText(CEditView* view, const std::string& text) {
  if (text.empty()) {
    ClearText(view);
    return;
  }
  std::string lines = text;
  // The pairs have to go first: replacing single line feeds ahead of them would turn one CR LF
  // into two marks and add an empty paragraph.
  ReplaceAll(lines, "\r\n", "\r");
  ReplaceAll(lines, "\n\r", "\r");
  ReplaceAll(lines, "\n", "\r");
  ToCharCellText(lines, false);
  SetTextKeepAttrib(view, lines);
  Relayout(view, 0, false);
}

// Attributes are read and the start is turned into an offset before deleting, because the runs and
// rows at from may be gone afterwards. The new text goes in at that offset, with the old
// attributes unless the caller gives others.
void CTextObj::ReplaceRange(CEditView* view, const std::string& cells, TextPos from, TextPos to,
                            const RowAttrib* rowAttrib, const SenAttrib* senAttrib) {
  if (TextPos::IsAfter(from, to)) std::swap(from, to);
  RowAttrib paragraph;
  SenAttrib characters;
  AttributesAt(from, paragraph, characters);
  const int offset = PosToOffset(from);
  DeleteRange(view, from, to, nullptr);
  TextPos at;
  OffsetToPos(offset, at);
  InsertCells(view, at, cells, rowAttrib != nullptr ? rowAttrib : &paragraph,
              senAttrib != nullptr ? senAttrib : &characters);
}

bool CTextObj::ReplaceSelText(CEditView* view, const std::string& text) {
  if (!IsActive() || !HasTextSel()) return false;
  TakeUndo(view);
  std::string cells = text;
  ToCharCellText(cells, false);
  ReplaceRange(view, cells, m_selAnchor, m_lastCaret.IsSet() ? m_lastCaret : m_caret, nullptr, nullptr);
  m_selAnchor = m_caret;
  // Records the extent of the new text. With the caret at 6 and three cells put in, the anchor
  // stands at 6 and m_lastCaret at 12, so a further call replaces that same stretch.
  OffsetToPos(PosToOffset(m_caret) + static_cast<int>(cells.size()), m_lastCaret);
  Relayout(view, 0, false);
  if (view != nullptr) view->InvalidateObj(this, false);
  return true;
}

// ---- deleting ----

namespace {

// Takes the text between two places of a row out; the pieces go into `collect` (when given) as runs.
void CutRowRange(CTextRow* row, int fromSen, int fromCh, int toSen, int toCh, CTextRow* collect) {
  for (int s = fromSen; s <= toSen && s < row->GetSentenceCount(); ++s) {
    CSentence* run = row->GetSentence(s);
    const int length = run->GetRunTextLength();
    // Just the first and last runs can be cut in part. Taking 2 to 6 from a run of 8 bytes leaves
    // its first two and last two bytes.
    const int start = s == fromSen ? std::clamp(fromCh, 0, length) : 0;
    const int end = s == toSen ? std::clamp(toCh, 0, length) : length;
    if (end <= start) continue;
    const std::string_view text = run->Text();
    if (collect != nullptr) {
      auto* piece = new CSentence(collect, run->GetRect(), text.substr(static_cast<size_t>(start),
                                                                       static_cast<size_t>(end - start)),
                                  run->Attrib());
      // The embedded object moves along with the piece. Without a collector it is deleted, since
      // releasing it leaves the run no longer responsible for it.
      if (run->GetFollowObj() != nullptr) piece->SetFollowObj(run->ReleaseFollowObj());
      collect->AppendSentence(piece);
    } else if (run->GetFollowObj() != nullptr) {
      delete run->ReleaseFollowObj();
    }
    std::string rest(text.substr(0, static_cast<size_t>(start)));
    rest += text.substr(static_cast<size_t>(end));
    run->SetRunText(rest);
  }
  for (int s = std::min(toSen, row->GetSentenceCount() - 1); s >= fromSen; --s) {
    if (row->GetSentence(s)->Text().empty()) row->RemoveSentenceAt(s, true);
  }
}

bool HoldsOnlyAMark(const CTextRow* row) {
  if (row->GetSentenceCount() != 1) return false;
  std::string text(row->GetFirstSentence()->Text());
  FromCharCellText(text, false);
  std::erase(text, '\r');
  std::erase(text, '\n');
  return text.empty();
}

}  // namespace

// Deletes between two positions given in either order. With removed null the text is destroyed;
// otherwise the rows and cut pieces are added to it from top to bottom and belong to the caller.
// Rows are not laid out again here, so callers such as DeleteBack follow with Relayout.
void CTextObj::DeleteRange(CEditView* view, TextPos a, TextPos b, TextRowArray* removed) {
  if (!IsValidPos(a) || !IsValidPos(b)) return;
  if (TextPos::IsAfter(a, b)) std::swap(a, b);
  if (a == b) return;
  auto newCollector = [](const CTextRow* source) {
    auto* collect = new CTextRow(nullptr, CRect(0, 0, 0, kProvisionalRowHeight));
    collect->SetRowAttrib(source->GetRowAttrib());
    // Judged from the source row before it is cut, while it still has its full text.
    collect->m_removedFlag = HoldsOnlyAMark(source) ? 1 : 0;
    return collect;
  };
  if (a.row == b.row) {
    CTextRow* row = GetRow(a.row);
    // A row covered from end to end is taken out itself; cutting it would leave a row without
    // runs.
    if (a == TextPos(a.row, 0, 0) && b == RowEndPos(a.row)) {
      RemoveRow(a.row, removed == nullptr);
      if (removed != nullptr) {
        row->m_removedFlag = HoldsOnlyAMark(row) ? 1 : 0;
        removed->push_back(row);
      }
    } else {
      CTextRow* collect = removed != nullptr ? newCollector(row) : nullptr;
      CutRowRange(row, a.sen, a.ch, b.sen, b.ch, collect);
      if (collect != nullptr) removed->push_back(collect);
    }
  } else {
    CTextRow* first = GetRow(a.row);
    CTextRow* last = GetRow(b.row);
    CTextRow* firstPart = removed != nullptr ? newCollector(first) : nullptr;
    CTextRow* lastPart = removed != nullptr ? newCollector(last) : nullptr;
    // Cutting from 0 takes the last row's paragraph mark too, if it starts with one, so what
    // remains no longer opens a paragraph of its own.
    CutRowRange(last, 0, 0, b.sen, b.ch, lastPart);
    TextRowArray middle;
    // From the bottom up, so the indexes of the rows still to go do not shift. Between rows 2 and
    // 5 it takes 4 and then 3; inserting at the front puts them back in order.
    for (int r = b.row - 1; r > a.row; --r) {
      CTextRow* row = GetRow(r);
      if (removed != nullptr) row->m_removedFlag = HoldsOnlyAMark(row) ? 1 : 0;
      RemoveRow(r, removed == nullptr);
      if (removed != nullptr) middle.insert(middle.begin(), row);
    }
    CutRowRange(first, a.sen, a.ch, first->GetSentenceCount() - 1,
                first->GetLastSentence() != nullptr ? first->GetLastSentence()->GetRunTextLength() : 0, firstPart);
    if (removed != nullptr) {
      removed->push_back(firstPart);
      removed->insert(removed->end(), middle.begin(), middle.end());
      removed->push_back(lastPart);
    }
  }
  // The caret moves to the start of the gap. For body text it is left alone here, so moving it is
  // up to the callers.
  if (!IsBodyText() && IsActive()) m_caret = a;
  MarkModified(view);
}

void CTextObj::DeleteOffsetRange(CEditView* view, int a, int b) {
  TextPos from;
  TextPos to;
  OffsetToPos(a, from);
  OffsetToPos(b, to);
  DeleteRange(view, from, to, nullptr);
}

void CTextObj::DeleteSelection(CEditView* view) {
  if (!HasTextSel() || m_selAnchor == m_caret) return;
  TextPos start;
  TextPos end;
  // The range is read before the deletion, and the anchor and last caret are unset after it, as
  // they could point at text that is gone.
  GetSelRange(start, end, true);
  DeleteRange(view, start, end, nullptr);
  if (!IsBodyText()) m_caret = start;
  m_selAnchor = TextPos::Unset();
  m_lastCaret = TextPos::Unset();
}

// Has to run ahead of the change it covers; body text and a null view record nothing here.
void CTextObj::TakeUndo(CEditView* view) {
  if (!IsBodyText() && view != nullptr) AddTextObjUndo(view->UndoManager(), 2, this);
}

void CTextObj::DeleteBack(CEditView* view) {
  CTextRow* caretRow = GetCaretRow();
  if (caretRow == nullptr || caretRow->GetSentence(m_caret.sen) == nullptr) return;
  TakeUndo(view);
  const bool startedWithoutMark = StartsWithoutMark();
  const int row = m_caret.row;
  const CRect r = GetRect();
  if (HasTextSel() && !(m_selAnchor == m_caret)) {
    DeleteSelection(view);
    // A selection may begin above the caret's old row, so layout starts from the higher of the
    // two.
    Relayout(view, std::min(row, m_caret.row), false);
  } else {
    const int offset = PosToOffset(m_caret);
    if (offset < 2) return;
    DeleteOffsetRange(view, offset - 2, offset);
    OffsetToPos(offset - 2, m_caret);
    Relayout(view, row, false);
    // Looked up again, because Relayout can move the same offset to another row or run. From a
    // caret at 6, bytes 4 to 6 are gone and the caret ends at 4.
    OffsetToPos(offset - 2, m_caret);
    SetCaretPos(m_caret);
  }
  KeepEmptyFirstLine(view, startedWithoutMark);
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  PlaceCaret(view);
}

void CTextObj::DeleteForward(CEditView* view) {
  CTextRow* caretRow = GetCaretRow();
  if (caretRow == nullptr || caretRow->GetSentence(m_caret.sen) == nullptr) return;
  TakeUndo(view);
  const bool startedWithoutMark = StartsWithoutMark();
  const int row = m_caret.row;
  const CRect r = GetRect();
  if (HasTextSel() && !(m_selAnchor == m_caret)) {
    DeleteSelection(view);
    Relayout(view, std::min(row, m_caret.row), false);
    ArrangeRows(view, true, 0);
  } else {
    const int offset = PosToOffset(m_caret);
    if (offset >= GetEndOffset()) return;
    DeleteOffsetRange(view, offset, offset + 2);
    OffsetToPos(offset, m_caret);
    Relayout(view, row, false);
    OffsetToPos(offset, m_caret);
    SetCaretPos(m_caret);
  }
  KeepEmptyFirstLine(view, startedWithoutMark);
  RepaintRect(view, r.left, r.top, r.right, r.bottom);
  PlaceCaret(view);
}

// Handles a first paragraph that had no mark and has just lost its text: the next paragraph's mark
// then stands first and would take over the line. In ab, mark, cd, deleting ab leaves mark, cd;
// one more mark in front keeps an empty line above cd, with the caret at offset 2.
void CTextObj::KeepEmptyFirstLine(CEditView* view, bool startedWithoutMark) {
  // Body text is the text tool's (it keeps the line there itself).
  if (IsBodyText() || !startedWithoutMark || PosToOffset(m_caret) != 0 || m_rows.empty() || StartsWithoutMark()) {
    return;
  }
  const int inserted = InsertFirstParagraphMark(view);
  Relayout(view, 0, false);
  OffsetToPos(inserted, m_caret);
  SetCaretPos(m_caret);
}

// ---- typing ----

void CTextObj::InsertText(CEditView* view, const std::string& text, int repeat, int flags) {
  if (!IsActive() || text.empty()) return;
  if (m_rows.empty()) {
    TakeUndo(view);
    InsertIntoEmpty(view, text);
    return;
  }
  CTextRow* caretRow = GetCaretRow();
  if (caretRow == nullptr) return;
  TakeUndo(view);
  if (IsOvertype()) {
    const int offset = PosToOffset(m_caret);
    const int count = std::min(static_cast<int>(text.size()), GetEndOffset() - offset);
    if (count > 0) {
      DeleteOffsetRange(view, offset, offset + count);
      OffsetToPos(offset, m_caret);
      SetCaretPos(m_caret);
    }
  }
  if (HasTextSel() && !(m_selAnchor == m_caret)) {
    DeleteSelection(view);
    SetCaretPos(m_caret);
    // Typed over everything it held (select-all): the text starts again from what is typed.
    if (m_rows.empty() || GetCaretRow() == nullptr) {
      InsertIntoEmpty(view, text);
      return;
    }
  } else {
    m_selAnchor = m_lastCaret = TextPos::Unset();
  }
  // Without tracking, a revision left in the typing attributes is cleared, or new text would go on
  // carrying it.
  if (!TracksRevisions(view)) {
    m_typingAttrib.EmendInfo.reset();
  } else if (IsBodyText()) {
    m_typingAttrib.AddEmend(DocumentOf(view)->GetUserName(), CEmend::kInserted, RevisionTimeNow(view));
  }
  // Fetched again, because deleting the selection may have taken the earlier row away.
  caretRow = GetCaretRow();
  if (caretRow == nullptr) return;
  caretRow->InsertText(view, text, repeat, flags);
  MarkModified(view);  // whether the text joined a run or made one of its own
  Relayout(view, m_caret.row, false);
  if (!IsBodyText()) PlaceCaret(view);
}

void CTextObj::InsertIntoEmpty(CEditView* view, const std::string& text) {
  {
    m_selAnchor = m_lastCaret = TextPos::Unset();
    SetPlainText(view, text);
    // The first text of an empty body is an insertion like any later one.
    if (TracksRevisions(view) && IsBodyText()) MarkRowsInserted(view, m_rows);
    MarkModified(view);
    if (view != nullptr) view->InvalidateObj(this, false);
    PlaceCaret(view);
  }
}

// Returns the length put in, a mark being 2, so callers can move their positions: 4 when the first
// paragraph gets its mark as well, otherwise 2.
int CTextObj::InsertParagraphMark(CEditView* view, bool byKey) {
  TakeUndo(view);
  // The text's first paragraph has no mark of its own, and an empty paragraph without a mark has no row: Enter at
  // the very start of the text also gives that paragraph its mark, so that it stays as an empty line above the
  // caret. (Readers put one mark before each paragraph they read after the first, as it stands.)
  const std::string mark("\r\0", 2);
  if (m_rows.empty()) {
    const bool textStart = byKey && m_objIndex <= 0;
    SetPlainText(view, textStart ? mark + mark : std::string());
    if (view != nullptr) view->InvalidateObj(this, false);
    PlaceCaret(view);
    MarkModified(view);  // the text now holds its first paragraph
    return textStart ? 4 : 2;
  }
  if (HasTextSel() && !(m_selAnchor == m_caret)) {
    DeleteSelection(view);
    Relayout(view, 0, false);
  }
  RowAttrib paragraph;
  SenAttrib characters;
  AttributesAt(m_caret, paragraph, characters);
  // The break stands after text marked deleted (Enter over a tracked selection): it is not part of the deletion.
  characters.DropDeletionMark();
  const int offset = PosToOffset(m_caret);
  const int row = m_caret.row;
  // Tested before the insertion, since a mark put in at offset 0 would itself become the first
  // cell.
  const bool unmarkedStart = byKey && m_objIndex <= 0 && offset == 0 && StartsWithoutMark();
  InsertTextWithAttrib(view, m_caret, "\r", paragraph, characters);
  // The second mark also goes in ahead of the caret: Enter at offset 0 of ab gives mark, mark, ab
  // and puts the caret at 4.
  const int inserted = 2 + (unmarkedStart ? InsertFirstParagraphMark(view) : 0);
  OffsetToPos(offset + inserted, m_caret);
  // The rows above the caret's keep their text; typing lays out from the caret's row.
  Relayout(view, TypingLayoutScope::IsActive() ? std::max(row, 0) : 0, false);
  OffsetToPos(offset + inserted, m_caret);
  SetCaretPos(m_caret);
  PlaceCaret(view);
  MarkModified(view);
  return inserted;
}

bool CTextObj::StartsWithoutMark() const {
  return !m_rows.empty() && m_rows.front()->GetFirstCell() != std::string("\r\0", 2);
}

int CTextObj::InsertFirstParagraphMark(CEditView* view) {
  RowAttrib paragraph;
  SenAttrib characters;
  AttributesAt(TextPos(0, 0, 0), paragraph, characters);
  characters.FollowObj = nullptr;
  characters.DropDeletionMark();
  return InsertTextWithAttrib(view, TextPos(0, 0, 0), "\r", paragraph, characters);
}

// ---- text out ----

std::string CTextObj::GetRangeText(TextPos a, TextPos b) const {
  if (!IsValidPos(a) || !IsValidPos(b)) return {};
  const int from = std::min(PosToOffset(a), PosToOffset(b));
  const int to = std::max(PosToOffset(a), PosToOffset(b));
  std::string cells = GetAllCells(false);
  cells = cells.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  FromCharCellText(cells, false);
  return cells;
}

// Gives the selected part, not the whole text; an inactive object or a selection without extent
// gives an empty string.
std::string CTextObj::GetText() const {
  if (!IsActive() || !HasTextSel() || m_selAnchor == m_caret) return {};
  return GetRangeText(m_selAnchor, m_caret);
}

}  // namespace pellon

