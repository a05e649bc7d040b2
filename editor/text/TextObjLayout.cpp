// The layout of text objects: text is poured run by run, cell by cell, from the rows as they stand into fresh
// rows, breaking rows where the text width (or a segment left free by page objects) is full, at paragraph marks
// and page breaks, with the line-break rules at every row end; body text overflows into the next body text
// object of the work form and pulls rows back from it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "editor/model/Ansi.h"
#include "editor/model/CellText.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/CharWidthCache.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"

namespace pellon {

namespace {

bool g_layoutComplete = true;
// Set while typing: a layout stops at the first row that ends where it ended before.
bool g_stopAtUnchangedRows = false;

// Rows cut around page objects move down in steps of this height; a target row starts this high.
constexpr int kRowStep = CTextObj::kProvisionalRowHeight;
// A bound on the steps of one layout, so that no input can make it loop for ever.
constexpr long long kMaxPourSteps = 50'000'000;

std::uint16_t CellCode(std::string_view text, size_t at) {
  if (at + 1 >= text.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(text[at]) |
                                    (static_cast<unsigned char>(text[at + 1]) << 8));
}

// A cell that starts a western run: a printable single-byte character.
bool IsWesternCell(std::uint16_t code) { return (code & 0xFF) >= 0x20 && (code & 0xFF) <= 0x7F; }

bool IsAlnumCell(std::uint16_t code) {
  return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9');
}

// The cells of a list of characters given in UTF-8 (ASCII characters become cells with a zero second byte).
std::vector<std::uint16_t> CellsOf(std::string_view utf8) {
  std::string cells = Ansi(utf8);
  ToCharCellText(cells, false);
  std::vector<std::uint16_t> codes;
  for (size_t i = 0; i + 1 < cells.size(); i += 2) codes.push_back(CellCode(cells, i));
  return codes;
}

bool IsLineStartForbidden(std::uint16_t code) {
  static const std::vector<std::uint16_t> kCells = CellsOf("!,.:;?%)]}、。’”〕〉》」』〗】！，．：；？）］｝");
  return std::find(kCells.begin(), kCells.end(), code) != kCells.end();
}

bool IsLineEndForbidden(std::uint16_t code) {
  static const std::vector<std::uint16_t> kCells = CellsOf("([{‘“〔〈《「『〖【（［｛");
  return std::find(kCells.begin(), kCells.end(), code) != kCells.end();
}

std::uint16_t LastCell(const CSentence* run) {
  const std::string_view text = run->Text();
  return text.size() >= 2 ? CellCode(text, text.size() - 2) : 0;
}

std::uint16_t FirstCell(const CSentence* run) { return CellCode(run->Text(), 0); }

// Takes a cell text off the end of the last run of r and puts it in front of q: into q's first run when the two
// can be joined, else into a new first run of q with the attributes of r's last run.
void MoveTailDown(CTextRow* r, CTextRow* q, size_t bytes) {
  CSentence* rl = r->GetLastSentence();
  CSentence* qf = q->GetFirstSentence();
  RunText& text = rl->MutableText();
  const std::string tail = text.substr(text.size() - bytes);
  text.erase(text.size() - bytes);
  if (CSentence::IsSameCharAttrib(rl, qf)) {
    qf->MutableText().insert(0, tail);
  } else {
    q->InsertSentenceFirst(new CSentence(q, CRect(), tail, rl->Attrib()));
  }
}

// Moves the last run of r down as a whole to the front of q; the run before it takes over its width.
void MoveRunDown(CTextRow* r, CTextRow* q) {
  CSentence* rl = r->GetLastSentence();
  if (CSentence* before = r->PrevSentence(rl)) before->OffsetRight(rl->GetRect().Width());
  r->RemoveSentence(rl, false);
  q->InsertSentenceFirst(rl);
}

// Moves the last cell of r's last run down.
void MoveLastCellDown(CTextRow* r, CTextRow* q) {
  const CSentence* rl = r->GetLastSentence();
  if (rl->GetRunTextLength() == 2 && r->GetSentenceCount() > 1) {
    MoveRunDown(r, q);
  } else {
    MoveTailDown(r, q, 2);
  }
}

bool RulesApply(const CTextRow* r, const CTextRow* q) {
  const CSentence* rl = r->GetLastSentence();
  const CSentence* qf = q->GetFirstSentence();
  return rl != nullptr && qf != nullptr && rl->GetFollowObj() == nullptr && qf->GetFollowObj() == nullptr &&
         rl->GetRunTextLength() >= 2 && qf->GetRunTextLength() >= 2;
}

bool IsSingleCellRow(const CTextRow* r) {
  return r->GetSentenceCount() == 1 && r->GetFirstSentence()->GetRunTextLength() == 2;
}

// Rule A: a Latin word (letters and digits) that reaches the row's end goes down whole.
bool KeepWordTogether(CTextRow* r, CTextRow* q) {
  if (!RulesApply(r, q)) return false;
  const CSentence* rl = r->GetLastSentence();
  if (!IsAlnumCell(LastCell(rl)) || !IsAlnumCell(FirstCell(q->GetFirstSentence()))) return false;
  const std::string_view text = rl->Text();
  size_t start = text.size();
  while (start >= 2 && IsAlnumCell(CellCode(text, start - 2))) start -= 2;
  const size_t markLength = rl->StartsWithParaMark() ? 2 : 0;
  const bool whole = start <= markLength;
  if (whole && r->GetSentenceCount() == 1) return false;
  if (whole) {
    MoveRunDown(r, q);
  } else {
    MoveTailDown(r, q, text.size() - start);
  }
  return true;
}

// Rule B: no row starts with a closing punctuation mark.
bool KeepPunctuationOffLineStart(CTextRow* r, CTextRow* q) {
  if (!RulesApply(r, q) || IsSingleCellRow(r)) return false;
  if (!IsLineStartForbidden(FirstCell(q->GetFirstSentence()))) return false;
  MoveLastCellDown(r, q);
  return true;
}

// Rule C: no row ends with an opening bracket.
bool KeepBracketOffLineEnd(CTextRow* r, CTextRow* q) {
  if (!RulesApply(r, q) || IsSingleCellRow(r)) return false;
  if (q->GetFirstSentence()->StartsWithParaMark()) return false;
  if (!IsLineEndForbidden(LastCell(r->GetLastSentence()))) return false;
  MoveLastCellDown(r, q);
  return true;
}

}  // namespace

struct CTextObj::Pour {
  CTextRow* target = nullptr;
  CSentence* segment = nullptr;
  long long used = 0;
  long long capacity = 0;
  bool fresh = true;
  bool restart = false;
  int src = 0;
  int start = 0;
  int width = 0;
  bool layoutNext = false;
  long long steps = 0;
  // Stopping early: the rows from index firstUnchanged to originalRows - 1 (as they stood before the layout)
  // are laid out as the last layout left them; sourceOrdinal counts the source rows begun, sourceTaken tells
  // whether a cell of the current source row went into a target row.
  bool mayStop = false;
  int firstUnchanged = 0;
  int originalRows = 0;
  int sourceOrdinal = -1;
  bool sourceTaken = false;
  bool converged = false;
};

CTextObj::TypingLayoutScope::TypingLayoutScope() : m_previous(g_stopAtUnchangedRows) {
  g_stopAtUnchangedRows = true;
}

CTextObj::TypingLayoutScope::~TypingLayoutScope() { g_stopAtUnchangedRows = m_previous; }

bool CTextObj::TypingLayoutScope::IsActive() { return g_stopAtUnchangedRows; }

bool CTextObj::IsLayoutComplete() { return g_layoutComplete; }
void CTextObj::SetLayoutComplete(bool complete) { g_layoutComplete = complete; }

CWorkForm* CTextObj::BodyWorkForm(CEditView* view) const {
  if (const CTablePage* page = GetOwnerPage(); page != nullptr && page->GetWorkForm() != nullptr) {
    return page->GetWorkForm();
  }
  return view != nullptr ? view->GetCurWorkForm() : nullptr;
}

CTextObj* CTextObj::NextBodyObj(CEditView* view) const {
  if (!IsBodyText()) return nullptr;
  const CWorkForm* form = BodyWorkForm(view);
  return form != nullptr ? form->FindTextObjByIndex(m_objIndex + 1) : nullptr;
}

int CTextObj::ComputeIndent(int firstLineIndent, int alignment, const CSentence* run, int width) const {
  if (IsTableCell() || alignment == 1 || alignment == 2) return 0;
  const int c = run != nullptr ? run->GetFontHeight() / 10 : 0;
  // Worked in 64 bits: a damaged record's indent times the character width may pass the int range.
  std::int64_t indent = 0;
  if (firstLineIndent > 0) indent = static_cast<std::int64_t>(c) * firstLineIndent;
  if (firstLineIndent < 0) indent = -static_cast<std::int64_t>(firstLineIndent);
  return static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(indent, width - c), 0));
}

void CTextObj::DeleteEmptyRows() {
  for (int i = GetRowCount() - 1; i >= 0; --i) {
    if (m_rows[static_cast<size_t>(i)]->GetSentenceCount() == 0) RemoveRow(i, true);
  }
}

// ---- arranging ----

void CTextObj::ArrangeRows(CEditView* view, bool fit, int fromRow) { ArrangeRowRange(view, fit, fromRow, -1); }

void CTextObj::ArrangeRowRange(CEditView* view, bool fit, int fromRow, int endRow) {
  int from = fromRow > 0 ? fromRow - 1 : 0;
  const int before = GetRowCount();
  DeleteEmptyRows();
  if (GetRowCount() != before) {
    from = 0;
    endRow = -1;
  }
  const int end = endRow < 0 ? GetRowCount() : std::min(endRow, GetRowCount());
  int previousLeft = 0;
  for (int i = from; i < end; ++i) {
    CTextRow* row = m_rows[static_cast<size_t>(i)];
    row->Arrange(view, fit);
    const CRect r = row->GetRect();
    const int w = r.Width();
    int left = previousLeft;
    switch (row->GetAlignment()) {
      case 0: case 3: case 4: left = m_attrib.LeftInMargin; break;
      case 1: left = (m_rect.Width() - w) / 2; break;
      case 2: left = m_rect.Width() - m_attrib.RightInMargin - w; break;
      default: break;
    }
    row->SetRectRaw(left, r.top, left + w, r.bottom);
    previousLeft = left;
  }
}

// ---- placing a row around page objects ----

bool CTextObj::PlaceRowAroundObjects(CEditView*, int index, CTextRow* row) {
  row->m_cutFlag = 0;
  const CRect old = row->GetRect();
  const int top = index <= 0 ? m_attrib.TopInMargin
                             : (GetRow(index - 1) != nullptr ? GetRow(index - 1)->GetBottom() : m_attrib.TopInMargin);
  row->SetRectRaw(m_attrib.LeftInMargin, top, m_attrib.LeftInMargin + old.Width(), top + old.Height());
  const int limit = m_rect.Height() - m_attrib.TopInMargin;
  if (row->GetBottom() > limit) return false;
  if (GetParent() != nullptr) return true;
  const CTablePage* page = GetOwnerPage();
  if (page == nullptr) return false;
  const int textRight = m_rect.Width() - m_attrib.RightInMargin;
  std::vector<std::pair<int, CRect>> wraps;
  for (const CBasicObj* object : page->Objects()) {
    if (object == this || object->GetWrapType() == 0) continue;
    CRect r = object->GetBoundRect();
    const CRect margins = object->GetWrapMargins();
    r.InflateRect(margins.left, margins.top, margins.right, margins.bottom);
    r.OffsetRect(-m_rect.left, -m_rect.top);
    if (r.right > m_attrib.LeftInMargin && r.left < textRight) wraps.emplace_back(object->GetWrapType(), r);
  }
  for (int rounds = 0; rounds < 100000; ++rounds) {
    // Below every object the row may not stand beside: moved below one, it may come onto another listed before
    // it, whatever the order of the page's list.
    for (bool moved = true; moved;) {
      moved = false;
      for (const auto& [type, r] : wraps) {
        const bool spans = r.left <= m_attrib.LeftInMargin && r.right >= textRight;
        if ((type == 2 || spans) && row->GetBottom() > r.top && r.bottom > row->GetTop()) {
          const int height = row->GetRect().Height();
          row->SetRectRaw(row->GetLeft(), r.bottom, row->GetRight(), r.bottom + height);
          moved = true;
        }
      }
    }
    bool deletedAll = false;
    for (const auto& [type, wrap] : wraps) {
      CRect r = wrap;
      r.OffsetRect(-m_attrib.LeftInMargin, -m_attrib.TopInMargin);
      for (int s = 0; s < row->GetSentenceCount();) {
        CSentence* segment = row->GetSentence(s);
        const CRect band(segment->GetLeft(), row->GetTop(), segment->GetRight(), row->GetBottom());
        CRect overlap;
        if (!overlap.IntersectRect(band, r)) {
          ++s;
          continue;
        }
        const int left = segment->GetLeft();
        const int right = segment->GetRight();
        bool remove = false;
        if (r.left <= left && right <= r.right) {
          remove = true;
        } else if (r.left <= left && r.right < right) {
          if (type == 4) remove = true; else segment->SetLeft(r.right);
        } else if (r.left > left && r.right >= right) {
          if (type == 5) remove = true; else segment->SetRight(r.left);
        } else {
          switch (type) {
            case 1: {
              segment->SetRight(r.left);
              auto* after = new CSentence(row, CRect(r.right, segment->GetTop(), right, segment->GetBottom()));
              row->InsertSentenceAt(s + 1, after);
              ++s;
              break;
            }
            case 4: segment->SetRight(r.left); break;
            case 5: segment->SetLeft(r.right); break;
            case 3:
              if (r.left - left > right - r.right) segment->SetRight(r.left); else segment->SetLeft(r.right);
              break;
            default: break;
          }
        }
        if (remove) {
          row->RemoveSentenceAt(s, true);
          continue;
        }
        row->m_cutFlag = 1;
        ++s;
      }
      if (row->GetSentenceCount() == 0) {
        deletedAll = true;
        break;
      }
    }
    if (!deletedAll) return true;
    row->m_cutFlag = 0;
    row->ShiftRect(0, kRowStep);
    if (IsBodyText() && row->GetBottom() > limit) return false;
    row->AppendSentence(new CSentence(row, CRect(0, 0, GetTextWidth(), kRowStep)));
  }
  return true;
}

// ---- line-break rules ----

bool CTextObj::ApplyLineBreakRules(CEditView* view, int index) {
  CTextRow* r = GetRow(index);
  CTextRow* q = GetRow(index + 1);
  if (r == nullptr || q == nullptr) return false;
  for (int s = 0; s < r->GetSentenceCount();) {
    CSentence* segment = r->GetSentence(s);
    if (!segment->Text().empty() || segment->GetFollowObj() != nullptr) {
      ++s;
      continue;
    }
    if (CSentence* before = r->GetSentence(s - 1); before != nullptr && before->GetRight() == segment->GetLeft()) {
      before->OffsetRight(segment->GetRect().Width());
    }
    r->RemoveSentenceAt(s, true);
  }
  bool moved = false;
  for (int guard = 0; guard < 100000; ++guard) {
    moved = KeepWordTogether(r, q) || moved;
    const bool punctuation = KeepPunctuationOffLineStart(r, q);
    moved = moved || punctuation;
    if (!punctuation) break;
  }
  moved = KeepBracketOffLineEnd(r, q) || moved;
  if (moved) r->Arrange(view, false);
  return moved;
}

// ---- row flow between body text objects ----

int CTextObj::MoveRowsToNextBody(CEditView* view, int index, TextRowArray* far) {
  if (index < 0 || index >= GetRowCount()) return 0;
  CTablePage* page = GetOwnerPage();
  if (page == nullptr || BodyWorkForm(view) == nullptr) return 0;
  TextRowArray rows(m_rows.begin() + index, m_rows.end());
  if (far != nullptr) {
    far->swap(m_heldRows);
  } else {
    rows.insert(rows.end(), m_heldRows.rbegin(), m_heldRows.rend());
  }
  TextRowArray().swap(m_heldRows);
  const int count = static_cast<int>(rows.size());
  // Taken out at once, and the room they took in the list given back: a long paste comes in on one page and is
  // passed on page by page, each body keeping only its own rows (kept, the lists of all pages together held a
  // place for every row after each page: memory growing with the square of the paste's size).
  // Their owner changes when the next body takes them (or when they stay, below), each row touched once.
  if (std::find(rows.begin(), rows.end(), m_caretRow) != rows.end()) m_caretRow = nullptr;
  std::vector<CTextRow*>& kept = m_rows.Vector();
  kept.erase(kept.begin() + index, kept.end());
  if (kept.capacity() > 2 * kept.size() + 64) kept.shrink_to_fit();
  ForgetEndOffset();
  page->PassOverflowRows(view, m_objIndex + 1, rows);
  if (!rows.empty()) {
    // No object took them: they stay here, and the far rows after them.
    if (far != nullptr) {
      rows.insert(rows.end(), far->rbegin(), far->rend());
      far->clear();
    }
    for (CTextRow* row : rows) {
      row->SetParent(this);
      m_rows.push_back(row);
      ForgetEndOffset();
    }
    return 0;
  }
  return count;
}

void CTextObj::HandOnFarRows(TextRowArray& far, int taken, bool held) {
  if (far.empty()) return;
  m_receivedRows += static_cast<int>(far.size());
  std::vector<CTextRow*>& rows = m_rows.Vector();
  taken = std::clamp(taken, 0, static_cast<int>(rows.size()));
  if (held && m_heldRows.empty() && taken == static_cast<int>(rows.size())) {
    m_heldRows.swap(far);
  } else {
    for (CTextRow* row : far) row->SetParent(this);
    rows.insert(rows.begin() + taken, far.rbegin(), far.rend());
  }
  TextRowArray().swap(far);
  ForgetEndOffset();
}

void CTextObj::HoldFarRows(int from) {
  if (from < 0 || GetRowCount() <= from + kNearRows) return;
  std::vector<CTextRow*>& rows = m_rows.Vector();
  // Kept last row first: the rows put back come off the end, and rows held again go on at the end.
  m_heldRows.insert(m_heldRows.end(), rows.rbegin(), rows.rend() - from);
  rows.erase(rows.begin() + from, rows.end());
  ForgetEndOffset();
}

bool CTextObj::PutBackHeldRows(int count) {
  if (m_heldRows.empty()) return false;
  std::vector<CTextRow*>& rows = m_rows.Vector();
  const size_t n = count < 0 ? m_heldRows.size() : std::min(m_heldRows.size(), static_cast<size_t>(count));
  for (size_t k = 0; k < n; ++k) {
    CTextRow* row = m_heldRows.back();
    m_heldRows.pop_back();
    row->SetParent(this);  // rows handed on from the object before may still name it
    rows.push_back(row);
  }
  if (m_heldRows.empty()) TextRowArray().swap(m_heldRows);
  ForgetEndOffset();
  return true;
}

void CTextObj::TakeRowsAtHead(TextRowArray& rows) {
  m_receivedRows += static_cast<int>(rows.size());
  for (CTextRow* row : rows) row->SetParent(this);
  m_rows.Vector().insert(m_rows.Vector().begin(), rows.begin(), rows.end());
  ForgetEndOffset();
  if (!rows.empty()) {
    CTextRow* first = rows.front();
    const int height = first->GetRect().Height();
    first->SetRectRaw(first->GetLeft(), 0, first->GetRight(), height);
  }
  rows.clear();
}

int CTextObj::PullRowsFromNext(CEditView* view, int space) {
  CTextObj* next = NextBodyObj(view);
  if (next == nullptr) return 0;
  const int nextSpace = next->m_rect.Height() - next->m_attrib.TopInMargin;
  if (next->GetRowCount() == 0) next->PullRowsFromNext(view, nextSpace);
  int pulled = 0;
  while (next->GetRowCount() > 0) {
    CTextRow* first = next->m_rows.front();
    const int height = first->GetMaxRunHeight();
    if (height > space) break;
    next->RemoveRow(0, false);
    AppendRow(first);
    next->SetNeedsLayout(true);
    space -= height;
    ++pulled;
    if (next->GetRowCount() == 0) next->PullRowsFromNext(view, nextSpace);
  }
  if (view != nullptr) view->InvalidateObj(next, false);
  return pulled;
}

// ---- the layout ----

bool CTextObj::StartTargetRow(CEditView* view, Pour& p, const CSentence* run, bool paragraphStart) {
  const CTextRow* source = GetRow(p.src);
  auto* row = new CTextRow(this, CRect(m_attrib.LeftInMargin, 0, m_attrib.LeftInMargin + p.width, kRowStep));
  if (source != nullptr) row->SetRowAttrib(source->GetRowAttrib());
  int indent = 0;
  if (paragraphStart && source != nullptr) {
    indent = ComputeIndent(source->GetFirstLineIndent(), source->GetAlignment(), run, p.width);
  }
  row->AppendSentence(new CSentence(row, CRect(indent, 0, p.width, 0)));
  if (!PlaceRowAroundObjects(view, p.src, row) && IsBodyText()) {
    delete row;
    return false;
  }
  InsertRow(p.src, row);
  p.target = row;
  p.segment = row->GetFirstSentence();
  if (p.segment != nullptr && run != nullptr) p.segment->SetAttrib(run->Attrib());
  p.used = 0;
  p.capacity = p.segment != nullptr ? static_cast<long long>(p.segment->GetRect().Width()) * 10 : 0;
  ++p.src;
  p.fresh = true;
  return true;
}

bool CTextObj::RestIsUnchanged(const Pour& p) const {
  if (!p.mayStop || p.sourceTaken) return false;
  const int original = p.start + p.sourceOrdinal;
  if (original < p.firstUnchanged || original >= p.originalRows) return false;
  const CTextRow* source = GetRow(p.src);
  return source != nullptr && source->GetTop() == p.target->GetBottom();
}

bool CTextObj::PageHasWrappingObjects() const {
  const CTablePage* page = GetOwnerPage();
  if (page == nullptr) return true;
  return std::any_of(page->Objects().begin(), page->Objects().end(),
                     [this](const CBasicObj* object) { return object != this && object->GetWrapType() != 0; });
}

bool CTextObj::RowMovesWhole(const CTextRow* row) const {
  if (row->m_cutFlag != 0 || row->GetTop() == m_attrib.TopInMargin) return false;
  for (const CSentence* run : row->Runs()) {
    if (run->GetFollowObj() != nullptr) return false;
    const std::string_view text = run->Text();
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      if (text[i] == CSentence::kPageBreak) return false;
    }
  }
  return true;
}

bool CTextObj::ShiftRestIntoOverflow(CEditView* view, Pour& p) {
  if (!p.mayStop || p.sourceTaken) return false;
  const int original = p.start + p.sourceOrdinal;
  if (original < p.firstUnchanged || original >= p.originalRows) return false;
  const CTextRow* source = GetRow(p.src);
  if (source == nullptr) return false;
  const int dy = p.target->GetBottom() - source->GetTop();
  if (dy <= 0 || PageHasWrappingObjects()) return false;
  // The rows keep their text and height; the first that a new row could not start at, moved down, goes to the
  // next body text object with every row after it. Without such a row the layout runs on as usual.
  const int limit = m_rect.Height() - m_attrib.TopInMargin;
  int overflowAt = -1;
  for (int i = p.src; i < GetRowCount(); ++i) {
    const CTextRow* row = m_rows[static_cast<size_t>(i)];
    if (row->GetTop() + dy + kRowStep > limit) {
      overflowAt = i;
      break;
    }
    if (!RowMovesWhole(row)) return false;
  }
  if (overflowAt < 0) return false;
  for (int i = p.src; i < overflowAt; ++i) {
    CTextRow* row = m_rows[static_cast<size_t>(i)];
    const CRect r = row->GetRect();
    row->SetRectRaw(r.left, r.top + dy, r.right, r.bottom + dy);
  }
  Overflow(view, overflowAt, p.start, p.layoutNext, p.src);
  return true;
}

bool CTextObj::BreakRow(CEditView* view, Pour& p, const CSentence* run, bool paragraphStart, bool rules) {
  p.restart = rules && ApplyLineBreakRules(view, p.src - 1);
  if (!p.restart) p.target->Arrange(view, false);
  if (!p.restart && RestIsUnchanged(p)) {
    p.converged = true;
    return true;
  }
  if (!p.restart && ShiftRestIntoOverflow(view, p)) return false;
  if (StartTargetRow(view, p, run, paragraphStart)) return true;
  Overflow(view, p.src, p.start, p.layoutNext);
  return false;
}

bool CTextObj::ChooseSegment(Pour& p, CSentence* run) {
  CSentence* o = p.segment;
  if (o == nullptr) return false;
  if (o->Text().empty()) return true;
  // A bare paragraph mark takes on the looks of the text after it, but never that text's revisions: a writer's
  // insertion or deletion beside a break must not take the break along.
  if (o->IsBareParaMark() && !run->StartsWithParaMark() && run->GetFollowObj() == nullptr &&
      SenAttrib::SameRevisions(o->Attrib(), run->Attrib())) {
    o->SetAttrib(run->Attrib());
    return true;
  }
  if (CSentence::IsSameCharAttrib(run, o)) return true;
  return CloseSegment(p);
}

bool CTextObj::CloseSegment(Pour& p) {
  CSentence* o = p.segment;
  const int usedWidth = static_cast<int>(p.used / 10);
  if (usedWidth < o->GetRect().Width()) {
    const int oldRight = o->GetRight();
    o->SetRectRaw(o->GetLeft(), o->GetTop(), o->GetLeft() + usedWidth, o->GetBottom());
    auto* rest = new CSentence(p.target, CRect(o->GetRight(), 0, oldRight, p.target->GetRect().Height()));
    p.target->InsertSentenceAt(p.target->FindSentence(o) + 1, rest);
    p.segment = rest;
  } else {
    p.segment = p.target->NextSentence(o);
  }
  p.used = 0;
  return p.segment != nullptr;
}

bool CTextObj::EndsSegmentBeforeCell(Pour& p, const CSentence* run, std::uint16_t code) {
  const CSentence* o = p.segment;
  if (o->Text().empty() || o->IsBareParaMark() || o->GetFollowObj() != nullptr) return false;
  const bool westernCell = IsWesternCell(code);
  if (westernCell == o->IsWesternText() || (code & 0xFF) == CSentence::kParaMark) return false;
  if (static_cast<int>(p.used / 10) >= o->GetRect().Width()) return false;
  CloseSegment(p);
  p.segment->SetAttrib(run->Attrib());
  p.capacity = static_cast<long long>(p.segment->GetRect().Width()) * 10;
  return true;
}

bool CTextObj::PourRun(CEditView* view, Pour& p, CSentence* run) {
  CharWidthCache cache(view, run);
  p.segment->SetAttrib(run->Attrib());
  p.capacity = static_cast<long long>(p.segment->GetRect().Width()) * 10;
  RunText& text = run->TextForLayout();
  while (text.size() >= 2) {
    if (++p.steps > kMaxPourSteps) return true;
    const std::uint16_t code = CellCode(text, 0);
    // A run typed or pasted in one piece may mix Chinese and western characters: each kind goes into a run of
    // its own and is measured with its own font.
    EndsSegmentBeforeCell(p, run, code);
    if (IsWesternCell(code) && !cache.HasWesternWidths()) {
      cache.LoadRunFontOfKind(run, true);
    } else if ((code & 0xFF) >= 0x80 && !cache.HasChineseWidths()) {
      cache.LoadRunFontOfKind(run, false);
    }
    const int w = cache.GetCharWidthByCode(code);
    p.used += w;
    if (p.used > p.capacity) {
      CSentence* o = p.segment;
      CSentence* next = p.target->NextSentence(o);
      if (o->Text().empty()) {
        if (o->GetRect().Width() >= p.width) {
          // A character wider than the whole text width stays on its own row.
          o->TextForLayout().append(text.view().substr(0, 2));
          text.erase(0, 2);
          p.fresh = false;
          p.sourceTaken = true;
          continue;
        }
        p.target->RemoveSentence(o, true);
      }
      if (next != nullptr) {
        p.segment = next;
        next->SetAttrib(run->Attrib());
        p.capacity = static_cast<long long>(next->GetRect().Width()) * 10;
        p.used = 0;  // the cell is measured again in the next segment
        continue;
      }
      if (!BreakRow(view, p, run, false, true)) return false;
      if (p.restart || p.converged) return true;
      cache = CharWidthCache(view, run);  // arranging measured other runs
      p.segment->SetAttrib(run->Attrib());
      continue;
    }
    if (w == 0 && !p.fresh) {
      if (text[0] == CSentence::kPageBreak) {
        Overflow(view, p.src, p.start, p.layoutNext);
        return false;
      }
      if (!BreakRow(view, p, run, true, true)) return false;
      if (p.restart || p.converged) return true;
      cache = CharWidthCache(view, run);
      continue;
    }
    p.segment->TextForLayout().append(text.view().substr(0, 2));
    text.erase(0, 2);
    p.fresh = false;
    p.sourceTaken = true;
  }
  text.clear();
  return true;
}

void CTextObj::AfterSourceRowUsed(CEditView* view, Pour& p, bool wasLast) {
  if (!wasLast || !IsBodyText()) return;
  CTextRow* last = GetLastRow();
  if (last == nullptr) return;
  const int space = m_rect.Height() - last->GetBottom();
  const int pulled = space > 0 ? PullRowsFromNext(view, space) : 0;
  if (pulled > 0) return;
  CTextObj* next = NextBodyObj(view);
  const CTextRow* nextFirst = next != nullptr ? next->GetFirstRow() : nullptr;
  const CSentence* nextRun = nextFirst != nullptr ? nextFirst->GetFirstSentence() : nullptr;
  if (nextRun == nullptr || nextRun->Text().empty() || nextRun->StartsWithParaMark() || last->m_cutFlag != 0) return;
  last->Arrange(view, true);
  CSentence* lastRun = last->GetLastSentence();
  if (lastRun == nullptr) return;
  int h = (nextRun->GetLineHeight() + 5) / 10;
  if (IsPrintableText(lastRun->Text())) h /= 2;
  if (p.width - lastRun->GetRight() >= h) {
    PullRowsFromNext(view, kRowStep);
    lastRun->SetRight(p.width);
  }
}

void CTextObj::Overflow(CEditView* view, int index, int start, bool layoutNext, int arrangeEnd) {
  m_needsLayout = 0;
  if (!IsBodyText()) {
    ArrangeRows(view, true, start + 1);
    index = std::min(index, GetRowCount() - 1);
    for (int i = std::max(index, 0) + 1; i < GetRowCount(); ++i) {
      CTextRow* above = m_rows[static_cast<size_t>(i) - 1];
      CTextRow* row = m_rows[static_cast<size_t>(i)];
      const int height = row->GetRect().Height();
      row->SetRectRaw(row->GetLeft(), above->GetBottom(), row->GetRight(), above->GetBottom() + height);
    }
    SetLayoutComplete(true);
    if (view != nullptr) view->InvalidateObj(this, false);
    return;
  }
  const int limit = m_rect.Height() - m_attrib.TopInMargin;
  if (GetRowCount() > 1 && index > 1 && index - 1 < GetRowCount() &&
      m_rows[static_cast<size_t>(index) - 1]->GetBottom() > limit) {
    --index;
  }
  index = std::max(index, 1);
  TextRowArray far;
  const int taken = MoveRowsToNextBody(view, index, &far);
  CTextObj* next = NextBodyObj(view);
  if (next == nullptr && !far.empty()) {
    for (CTextRow* row : far) row->SetParent(this);  // nowhere to go: they stay here
    m_rows.Vector().insert(m_rows.Vector().end(), far.rbegin(), far.rend());
    far.clear();
    ForgetEndOffset();
  }
  if (next != nullptr) {
    const CTablePage* page = next->GetOwnerPage();
    const bool shown = view != nullptr && page != nullptr && view->IsPageShown(page);
    // While typing, pages outside the window wait: they are laid out before they are shown, counted, printed
    // or stored.
    const bool waits = shown && !layoutNext && g_stopAtUnchangedRows && !view->IsPageInWindow(page);
    const bool now = layoutNext || (shown && !waits);
    next->HandOnFarRows(far, taken, now);
    if (now) {
      next->Relayout(view, 0, false);
    } else {
      next->SetNeedsLayout(true);
      if (waits) {
        if (CWorkForm* form = BodyWorkForm(view)) form->SetBodyLayoutDeferred(true);
      }
    }
  }
  // Rows moved down whole were arranged by the layout that made them.
  ArrangeRowRange(view, true, start + 1, arrangeEnd);
  DeleteEmptyRows();
  MarkRowsLaidOut(start, GetRowCount());
  SetLayoutComplete(true);
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CTextObj::MarkRowsLaidOut(int from, int end) {
  ForgetEndOffset();
  for (int i = std::max(from, 0); i < std::min(end, GetRowCount()); ++i) m_rows[static_cast<size_t>(i)]->MarkLaidOut();
}

bool CTextObj::KeepsRowBefore(int fromRow) const {
  if (!g_stopAtUnchangedRows || m_needsLayout != 0 || !IsBodyText()) return false;
  if (fromRow <= m_receivedRows || fromRow >= GetRowCount()) return false;
  const CTextRow* before = m_rows[static_cast<size_t>(fromRow) - 1];
  const CSentence* first = m_rows[static_cast<size_t>(fromRow)]->GetFirstSentence();
  // The row poured first must fit where it starts, as a row started after the one before would have to.
  return first != nullptr && first->StartsWithParaMark() && !before->IsChangedSinceLayout() &&
         RowMovesWhole(before) && before->GetBottom() + kRowStep <= m_rect.Height() - m_attrib.TopInMargin &&
         !PageHasWrappingObjects();
}

void CTextObj::Relayout(CEditView* view, int fromRow, bool layoutNext) {
  const int start = fromRow > 0 && !KeepsRowBefore(fromRow) ? fromRow - 1 : fromRow;
  SetLayoutComplete(false);
  const bool keepCaret = IsActive() && !IsBodyText();
  const int caretOffset = keepCaret ? PosToOffset(m_caret) : -1;
  const int anchorOffset = keepCaret ? PosToOffset(m_selAnchor) : -1;
  Pour p;
  p.width = GetTextWidth();
  p.start = start;
  p.layoutNext = layoutNext;
  p.mayStop = g_stopAtUnchangedRows && m_needsLayout == 0 && IsBodyText();
  ForgetEndOffset();  // the pour moves text without telling
  p.originalRows = GetRowCount();
  p.firstUnchanged = std::max(fromRow + 1, m_receivedRows);
  for (int i = p.originalRows - 1; i >= p.firstUnchanged; --i) {
    if (m_rows[static_cast<size_t>(i)]->IsChangedSinceLayout()) {
      p.firstUnchanged = i + 1;
      break;
    }
  }
  m_receivedRows = 0;
  if (m_rows.empty()) PutBackHeldRows();
  if (m_rows.empty()) {
    if (!IsBodyText()) {
      m_needsLayout = 1;
      SetLayoutComplete(true);
      return;
    }
    m_needsLayout = 0;
    PullRowsFromNext(view, m_rect.Height() - m_attrib.TopInMargin);
    CWorkForm* form = BodyWorkForm(view);
    if (m_rows.empty()) {
      // Nothing came: the layout ends here. Last, an empty body text on a trailing page goes with its page, this
      // object included.
      SetLayoutComplete(true);
      if (form != nullptr) form->RemoveTrailingEmptyPages(view);
      return;
    }
    if (form != nullptr) form->RemoveTrailingEmptyPages(view);
  }
  if (start >= GetRowCount()) {
    PutBackHeldRows();
    SetLayoutComplete(true);
    return;
  }
  // The first target row takes the place of the row before the edited one.
  const CTextRow* source = m_rows[static_cast<size_t>(start)];
  auto* first = new CTextRow(this, CRect(m_attrib.LeftInMargin, m_attrib.TopInMargin,
                                         m_attrib.LeftInMargin + p.width, m_attrib.TopInMargin + kRowStep));
  first->SetRowAttrib(source->GetRowAttrib());
  InsertRow(start, first);
  const CSentence* sourceFirst = source->GetFirstSentence();
  int indent = 0;
  if ((sourceFirst != nullptr && sourceFirst->StartsWithParaMark()) ||
      (start == 0 && (m_objIndex == 0 || m_objIndex == -1))) {
    indent = ComputeIndent(source->GetFirstLineIndent(), source->GetAlignment(), sourceFirst, p.width);
  }
  first->AppendSentence(new CSentence(first, CRect(indent, 0, p.width, kRowStep)));
  PlaceRowAroundObjects(view, start, first);
  if (first->GetSentenceCount() == 0) {
    RemoveRow(start, true);
    PutBackHeldRows();
    SetLayoutComplete(true);
    return;
  }
  p.target = first;
  p.segment = first->GetFirstSentence();
  p.src = start + 1;
  HoldFarRows(p.src + kNearRows);
  const struct PutBack {
    CTextObj* text;
    ~PutBack() { text->PutBackHeldRows(); }
  } putBack{this};
  while (p.src < GetRowCount() || PutBackHeldRows(kNearRows)) {
    CTextRow* row = m_rows[static_cast<size_t>(p.src)];
    ++p.sourceOrdinal;
    p.sourceTaken = false;
    while (CSentence* run = row->GetFirstSentence()) {
      if (run->Text().empty()) {
        row->RemoveSentenceAt(0, true);
        p.sourceTaken = true;
        continue;
      }
      if (!ChooseSegment(p, run)) {
        p.target->Arrange(view, false);
        if (!StartTargetRow(view, p, run, false)) {
          Overflow(view, p.src, start, layoutNext);
          return;
        }
      }
      p.restart = false;
      if (!PourRun(view, p, run)) return;
      if (p.steps > kMaxPourSteps || p.converged) break;
      if (p.restart) continue;
      if (run->Text().empty()) {
        if (CBasicObj* object = run->ReleaseFollowObj()) p.segment->SetFollowObj(object);
        row->RemoveSentence(run, true);
      }
    }
    if (p.steps > kMaxPourSteps || p.converged) break;
    const bool wasLast = p.src == GetRowCount() - 1 && m_heldRows.empty();
    RemoveRow(p.src, true);
    --p.src;
    AfterSourceRowUsed(view, p, wasLast);
    ++p.src;
  }
  PutBackHeldRows();
  if (p.converged) {
    // The last target row was arranged when it ended; the rows from the current source row on were arranged by
    // the layout that made them (arranging a justified row again would move its runs).
    ArrangeRowRange(view, true, start + 1, p.src);
    MarkRowsLaidOut(start, p.src);
  } else {
    p.target->Arrange(view, false);
    ArrangeRows(view, true, start + 1);
    MarkRowsLaidOut(start, GetRowCount());
  }
  const CTextRow* last = GetLastRow();
  if (IsBodyText() && GetRowCount() > 1 && last != nullptr &&
      last->GetBottom() > m_rect.Height() - m_attrib.TopInMargin) {
    Overflow(view, GetRowCount() - 1, start, layoutNext);
    return;
  }
  if (view != nullptr) view->InvalidateObj(this, false);
  DeleteEmptyRows();
  if (keepCaret) {
    OffsetToPos(caretOffset, m_caret);
    OffsetToPos(anchorOffset, m_selAnchor);
    SetCaretPos(m_caret);
  }
  SetLayoutComplete(true);
  m_needsLayout = 0;
  // Last: an emptied body text on a trailing page goes with its page, this object included.
  if (IsBodyText()) {
    if (CWorkForm* form = BodyWorkForm(view)) form->RemoveTrailingEmptyPages(view);
  }
}

}  // namespace pellon
