/*
 * Keeps one laid-out line of a text object as an ordered list of runs that it owns, and stores,
 * arranges, draws and edits them. Text is held in two-byte cells, so offsets and lengths count
 * bytes and step by two. Run rectangles are relative to the row, and the row's own rectangle is
 * relative to its text object; mouse and drawing code converts between them on the way down. The
 * current run here and the run index in the owner's caret must agree, which SetCurRun sees to.
 * Changes to the list mark the row changed and are passed up to the owner.
 */
#include "editor/text/TextRow.h"

#include <algorithm>
#include <new>

#include "editor/model/ControlOptions.h"
#include "editor/model/CellText.h"
#include "editor/model/FontColor.h"
#include "editor/model/WorkForm.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveStretch.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CTextRow, CBasicObj, 2000)
PELLON_DEFINE_POOLED_NEW(CTextRow)

namespace {

// The row being drawn and its clip.
struct RowClip {
  const CTextRow* row = nullptr;
  CRect clip;
};

// One slot shared by all rows: setting a clip for one row replaces that of the row before, and
// GetClipRect answers for the row in the slot.
RowClip& ClipOfRowBeingDrawn() {
  static RowClip clip;
  return clip;
}

// A blank is a space followed by a zero byte; an offset without a whole cell left gives false.
bool IsSpaceCellAt(std::string_view text, size_t at) {
  return at + 1 < text.size() && text[at] == ' ' && text[at + 1] == '\0';
}

// Typed text takes the place of the blanks that follow it: two where three or more follow, one where two
// follow; at least one blank always remains.
template <class Text>
void ConsumeBlanks(Text& blanks, int typedLength) {
  // One round is run for every two bytes typed. With four blanks, two typed bytes leave two
  // blanks, and four typed bytes leave one, where the loop condition ends it.
  int m = typedLength;
  while (IsSpaceCellAt(blanks, 0) && IsSpaceCellAt(blanks, 2) && m >= 2) {
    m -= 2;
    blanks.erase(0, blanks.size() > 5 && IsSpaceCellAt(blanks, 4) ? 4 : 2);
  }
}

bool ReplacesBlanks(CEditView* view) {
  return view != nullptr && view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetReplaceAfterBlank();
}

}  // namespace

CTextRow::CTextRow() = default;

CTextRow::CTextRow(CBasicObj* owner, const CRect& rect) : CBasicObj(rect, owner) {}

// The row owns its runs and deletes them. The clip slot is emptied first, since another row
// created later at the same address would otherwise take over this row's clip.
CTextRow::~CTextRow() {
  if (ClipOfRowBeingDrawn().row == this) ClipOfRowBeingDrawn() = RowClip();
  while (!m_runs.empty()) {
    delete m_runs.back();
    m_runs.pop_back();
  }
}

void CTextRow::OnContentTextChanged() {
  m_changed = true;
  if (CBasicObj* owner = GetParent()) owner->OnContentTextChanged();
}

// ---- storage ----

void CTextRow::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    // Rectangle, attributes, runs: the reading half below and ScanStored follow the same order, so
    // a change to one needs the same change in the others.
    ar.WriteNumbers(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    WriteRowAttribList(ar, m_rowAttrib);
    WriteRuns(ar);
    return;
  }
  // Reading replaces the content, so the old runs are deleted before new ones are added.
  RemoveAllSentences();
  ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom;
  m_rowAttrib = RowAttrib();
  ReadRowAttribList(ar, m_rowAttrib);
  ReadRuns(ar);
  m_curRun = GetFirstSentence();
  // This tells the owner but also sets m_changed, which is why the flag is cleared after the call
  // and not before.
  OnContentTextChanged();
  m_changed = false;  // rows are stored laid out
}

// The runs are written as an object array whose elements are written here and nowhere else: they are read back
// as owned and never referred to.
void CTextRow::WriteRuns(platform::Archive& ar) const {
  ar.WriteCount(m_runs.size());
  for (const CSentence* run : m_runs) ar.WriteTemporaryObject(*run);
}

// Reads the object array of the runs into a list of its length; null elements are left out, and the runs read
// before an error stay the row's.
void CTextRow::ReadRuns(platform::Archive& ar) {
  constexpr std::size_t kSmallestReference = 2;
  const std::size_t count = ar.ReadCount(kSmallestReference);
  m_runs.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<CSentence> run = ar.ReadOwnedObject<CSentence>();
    if (run == nullptr) continue;
    // The run gets its parent while the unique_ptr still holds it; with release() the row becomes
    // its owner.
    run->SetParent(this);
    m_runs.push_back(run.release());
  }
}

// Steps over a stored row without building it: four 32-bit numbers (16 bytes), the attribute list,
// then the runs. The first part that fails ends the scan with false.
bool CTextRow::ScanStored(platform::StretchScan& scan) {
  constexpr std::size_t kRectSize = 4 * sizeof(std::int32_t);
  static const platform::RuntimeClass* const kRun[] = {CSentence::ThisClass()};
  return scan.Skip(kRectSize) && ScanAttribList(scan) &&
         scan.OwnedObjectArray(kRun, [&scan](const platform::RuntimeClass*) { return CSentence::ScanStored(scan); });
}

void CTextRow::SetClipRect(const CRect& rect) { ClipOfRowBeingDrawn() = {this, rect}; }

// The reference points into the shared slot or to one constant rectangle, so the next SetClipRect
// can change what it shows; copy it to keep it, as Draw does.
const CRect& CTextRow::GetClipRect() const {
  static const CRect kNone;
  const RowClip& drawn = ClipOfRowBeingDrawn();
  return drawn.row == this ? drawn.clip : kNone;
}

CRect CTextRow::GetBoundRect() const {
  if (m_runs.empty()) return CRect();
  // The union starts from the first run's rectangle, so no default rectangle can widen it.
  CRect bound = m_runs.front()->GetRect();
  for (const CSentence* run : m_runs) {
    const CRect r = run->GetRect();
    bound = CRect(std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
                  std::max(bound.bottom, r.bottom));
  }
  return bound;
}

// The copy has no parent and belongs to the caller; null means that no memory was available.
CBasicObj* CTextRow::Clone() const {
  auto* copy = new (std::nothrow) CTextRow(nullptr, m_rect);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  return copy;
}

void CTextRow::CopyFrom(const CBasicObj* source) {
  const auto* row = dynamic_cast<const CTextRow*>(source);
  // Copying a row onto itself must stop here, as its runs are deleted below before the source's
  // are read.
  if (row == nullptr || row == this) return;
  m_rect = row->m_rect;
  RemoveAllSentences();
  m_rowAttrib = row->m_rowAttrib;
  for (const CSentence* run : row->m_runs) {
    auto* copy = static_cast<CSentence*>(run->Clone());
    // A run that cannot be cloned ends the copying, and the row keeps the runs before it.
    if (copy == nullptr) break;
    AppendSentence(copy);
  }
}

// ---- runs ----

void CTextRow::AppendSentence(CSentence* run) {
  if (run == nullptr) return;
  run->SetParent(this);
  m_runs.push_back(run);
  OnContentTextChanged();
}

// The row takes over the run. An index out of range is moved to the nearest end: -1 inserts at the
// front, and one past the count appends.
void CTextRow::InsertSentenceAt(int index, CSentence* run) {
  if (run == nullptr) return;
  index = std::clamp(index, 0, GetSentenceCount());
  run->SetParent(this);
  m_runs.insert(static_cast<size_t>(index), run);
  OnContentTextChanged();
}

void CTextRow::RemoveSentence(CSentence* run, bool deleteIt) {
  const int index = FindSentence(run);
  if (index >= 0) RemoveSentenceAt(index, deleteIt);
}

// With deleteIt false the run is only taken out of the list, and the caller must then look after
// it.
void CTextRow::RemoveSentenceAt(int index, bool deleteIt) {
  if (index < 0 || index >= GetSentenceCount()) return;
  CSentence* run = m_runs[static_cast<size_t>(index)];
  m_runs.erase(static_cast<size_t>(index));
  // Forgotten before the run is deleted, so that m_curRun never points to freed memory.
  if (m_curRun == run) m_curRun = nullptr;
  if (deleteIt) delete run;
  OnContentTextChanged();
}

void CTextRow::RemoveAllSentences() {
  while (!m_runs.empty()) {
    delete m_runs.back();
    m_runs.pop_back();
  }
  m_curRun = nullptr;
  OnContentTextChanged();
}

// Null for an index outside the list; the neighbour lookups and Arrange count on this at both ends
// of the row.
CSentence* CTextRow::GetSentence(int index) const {
  if (index < 0 || index >= GetSentenceCount()) return nullptr;
  return m_runs[static_cast<size_t>(index)];
}

int CTextRow::FindSentence(const CSentence* run) const {
  const auto it = std::find(m_runs.begin(), m_runs.end(), run);
  return it == m_runs.end() ? -1 : static_cast<int>(it - m_runs.begin());
}

CSentence* CTextRow::NextSentence(const CSentence* run) const {
  const int index = FindSentence(run);
  // A run that is not in the row has index -1, and without this test its "next" would be run 0.
  return index < 0 ? nullptr : GetSentence(index + 1);
}

CSentence* CTextRow::PrevSentence(const CSentence* run) const {
  const int index = FindSentence(run);
  return index < 0 ? nullptr : GetSentence(index - 1);
}

// ---- caret ----

CTextObj* CTextRow::GetOwnerTextObj() const { return dynamic_cast<CTextObj*>(GetParent()); }

void CTextRow::PlaceOwnerCaret(CEditView* view) {
  if (CTextObj* owner = GetOwnerTextObj()) owner->PlaceCaret(view);
}

// Keeps the row's current run and the run index of the owner's caret in step. A null run is
// ignored, and the old one stays current.
void CTextRow::SetCurRun(CSentence* run) {
  if (run == nullptr) return;
  m_curRun = run;
  if (CTextObj* owner = GetOwnerTextObj()) owner->SetCaretRunIndex(FindSentence(run));
}

// Taken from the owner's caret and not from m_curRun; null while the owner is inactive or the
// index lies outside this row.
CSentence* CTextRow::GetCaretRun() const {
  const CTextObj* owner = GetOwnerTextObj();
  if (owner == nullptr || !owner->IsActive()) return nullptr;
  return GetSentence(owner->GetCaret().sen);
}

void CTextRow::MoveCaretLeftInRow(CEditView* view) {
  if (m_curRun == nullptr) return;
  // Away from its start the run handles the left arrow key (37) itself; the row steps in only to
  // cross to the run before.
  if (m_curRun->GetCaretChar() != 0) {
    m_curRun->OnKeyDown(view, 37, 1, 0);
    return;
  }
  CSentence* previous = PrevSentence(m_curRun);
  if (previous == nullptr) return;
  SetCurRun(previous);
  // The end of the previous run is the same place as the start of this one, so the caret goes one
  // cell further left: with a length of 6 it stands at 4.
  previous->SetCaretChar(previous->GetRunTextLength() - 2);
  PlaceOwnerCaret(view);
}

void CTextRow::MoveCaretRightInRow(CEditView* view) {
  if (m_curRun == nullptr) return;
  if (m_curRun->GetCaretChar() < m_curRun->GetRunTextLength()) {
    m_curRun->OnKeyDown(view, 39, 1, 0);
    return;
  }
  CSentence* next = NextSentence(m_curRun);
  if (next == nullptr) return;
  SetCurRun(next);
  // Offset 0 here is where the caret already stood at the end of the other run, so the step goes
  // behind the first cell.
  next->SetCaretChar(2);
  PlaceOwnerCaret(view);
}

void CTextRow::UpdateSelection(CEditView* view) {
  if (m_curRun != nullptr) m_curRun->UpdateSelection(view);
  m_curRun = nullptr;
}

// ---- measures ----

int CTextRow::GetMaxRunHeight() const {
  int height = 0;
  // Rounded to the nearest tenth, 47 giving 5 and 44 giving 4. Arrange rounds in the same way, so
  // no run comes out higher than this maximum.
  for (const CSentence* run : m_runs) height = std::max(height, (run->GetLineHeight() + 5) / 10);
  return height;
}

int CTextRow::GetMaxCharPitch() const {
  int pitch = 0;
  for (const CSentence* run : m_runs) pitch = std::max(pitch, run->GetCharPitch());
  return pitch;
}

int CTextRow::GetTextLength() const {
  int length = 0;
  for (const CSentence* run : m_runs) length += static_cast<int>(run->Text().size());
  return length;
}

std::string CTextRow::GetRowText(int) const {
  std::string text;
  for (const CSentence* run : m_runs) text += run->Text();
  return text;
}

std::string CTextRow::GetRowPlainText() const {
  std::string text = GetRowText(0);
  FromCharCellText(text, false);
  return text;
}

std::string CTextRow::GetFirstCell() const {
  const CSentence* first = GetFirstSentence();
  if (first == nullptr || first->Text().size() < 2) return {};
  return std::string(first->Text().substr(0, 2));
}

// A row without runs counts as the start of a paragraph.
bool CTextRow::IsParagraphStart() const {
  const CSentence* first = GetFirstSentence();
  return first == nullptr || first->StartsWithParaMark();
}

// Returns a run and not a row, and the callers cast it to CSentence. A point that lies within no
// run goes to the first run in the left half of the row and to the last in the right half, so null
// means that the row has no runs.
CBasicObj* CTextRow::GetRowAtPoint(CEditView*, CPoint point) {
  if (m_runs.empty()) return nullptr;
  for (CSentence* run : m_runs) {
    if (run->GetLeft() < point.x && point.x < run->GetRight()) return run;
  }
  return point.x < m_rect.Width() / 2 ? m_runs.front() : m_runs.back();
}

CPoint CTextRow::HitTest(CEditView* view, unsigned, int x, int y) {
  if (m_runs.empty()) return CPoint(x, y);
  const CPoint local(x - m_rect.left, y - m_rect.top);
  auto* run = static_cast<CSentence*>(GetRowAtPoint(view, local));
  return CPoint(FindSentence(run), run->HitTestCharAt(view, local.x, local.y));
}

bool CTextRow::IsAtBodyTopMargin() const {
  const CTextObj* owner = GetOwnerTextObj();
  return owner != nullptr && owner->IsBodyText() && m_rect.top == owner->m_attrib.TopInMargin;
}

// ---- arrangement ----

void CTextRow::Arrange(CEditView* view, bool fit) {
  // Runs without text are removed first. The index stands still after a removal because the next
  // run has moved into its place.
  for (int i = 0; i < GetSentenceCount();) {
    CSentence* run = m_runs[static_cast<size_t>(i)];
    if (!run->Text().empty()) {
      ++i;
      continue;
    }
    // The run before takes over the width of the removed one when the two touch, so no gap opens
    // between its neighbours.
    if (CSentence* previous = GetSentence(i - 1); previous != nullptr && previous->GetRight() == run->GetLeft()) {
      previous->SetRectRaw(previous->GetLeft(), previous->GetTop(), previous->GetRight() + run->GetRect().Width(),
                           previous->GetBottom());
    }
    RemoveSentenceAt(i, true);
  }
  if (m_runs.empty()) return;
  const int a = GetMaxRunHeight();
  // The space above the text, which is left out for a row at the top margin of the body.
  const int b = IsAtBodyTopMargin() ? 0 : m_rowAttrib.LineSpace;
  // Packing sets the runs edge to edge from the first one's left. Cut rows and those of alignment
  // 3 or 4 keep their horizontal places, among them the ones JustifyRow has just set.
  const bool packing = m_cutFlag == 0 && m_rowAttrib.Alignment != 3 && m_rowAttrib.Alignment != 4;
  JustifyRow(view);
  int x = m_runs.front()->GetLeft();
  int d = 0;
  const CSentence* previous = nullptr;
  for (CSentence* run : m_runs) {
    if (packing && fit) run->Measure(view);
    const int g = (run->GetLineHeight() + 5) / 10;
    const bool previousNormal = previous != nullptr && previous->GetSenType() == 0;
    switch (run->GetSenType()) {
      case 1:
        // Raised above a normal run by about a quarter of its own height, the 40 joining the
        // rounding by 10 with the quarter. With a top of 20 and a line height of 200 it starts at
        // 15, and it never goes above 0.
        d = previousNormal ? std::max(previous->GetTop() - (run->GetLineHeight() + 5) / 40, 0) : b;
        break;
      case 2: {
        // Starts two thirds of its height above the previous run's bottom: of a height of 30, 20
        // lie above that line and 10 below.
        const int q = 2 * g / 3;
        d = previousNormal ? previous->GetBottom() - q : a + b - q;
        break;
      }
      default:
        // Top, middle or bottom of the tallest run. With b = 10, a = 40 and g = 20 the run starts
        // at 10, 20 or 30.
        switch (m_rowAttrib.VerAlignment) {
          case 0: d = b; break;
          case 1: d = b + (a - g) / 2; break;
          case 2: d = a + b - g; break;
          default: break;
        }
        break;
    }
    CRect r = run->GetRect();
    r.top = d;
    r.bottom = d + g;
    if (packing) {
      const int width = r.Width();
      r.left = x;
      x += width;
      r.right = x;
    }
    run->SetRectRaw(r.left, r.top, r.right, r.bottom);
    previous = run;
  }
  if (packing) m_rect.right = m_rect.left + x;
  m_rect.bottom = m_rect.top + b + a;
}

// Alignment 4 always stretches the row. Alignment 3 does so only when the row has a stretchable
// run and its paragraph goes on in the next row, so a paragraph's last row keeps its natural
// width.
bool CTextRow::IsJustifiedRow(CEditView* view) const {
  if (m_rowAttrib.Alignment == 4) return true;
  if (m_rowAttrib.Alignment != 3) return false;
  if (std::none_of(m_runs.begin(), m_runs.end(), [](const CSentence* run) { return run->IsStretchable(); })) {
    return false;
  }
  const CTextObj* owner = GetOwnerTextObj();
  if (owner == nullptr) return false;
  const CTextRow* next = owner->NextRow(this);
  // The last row of a body text looks for its continuation in the first row of the object with the
  // next index, so a paragraph that runs on there is still justified.
  if (next == nullptr && owner->FindRow(this) == owner->GetRowCount() - 1 && owner->IsBodyText() &&
      view != nullptr && view->GetCurWorkForm() != nullptr) {
    const CTextObj* nextObj = view->GetCurWorkForm()->FindTextObjByIndex(owner->GetObjIndex() + 1);
    next = nextObj != nullptr ? nextObj->GetFirstRow() : nullptr;
  }
  if (next == nullptr) return false;
  const CSentence* first = next->GetFirstSentence();
  return first != nullptr && !first->Text().empty() && !first->StartsWithParaMark() && !first->IsPageBreak();
}

void CTextRow::JustifyRow(CEditView* view) {
  if (!IsJustifiedRow(view)) return;
  size_t groupStart = 0;
  for (size_t i = 1; i <= m_runs.size(); ++i) {
    // A group is a series of touching runs; a gap between two runs ends it, and the slack of one
    // group is not spread over another.
    const bool groupEnds = i == m_runs.size() || m_runs[i]->GetLeft() != m_runs[i - 1]->GetRight();
    if (!groupEnds) continue;
    const size_t groupEnd = i;  // one past the group's last run
    // A group of a single run is passed over unless it ends the row.
    if (groupEnd - groupStart >= 2 || groupEnd == m_runs.size()) {
      CSentence* last = m_runs[groupEnd - 1];
      const int before = last->GetRight();
      last->Measure(view);
      // The last run's width before measuring includes the free space, so what it loses by being
      // measured is the slack to spread over the group.
      const int slack = std::max(before - last->GetRight(), 0);
      int stretchable = 0;
      for (size_t k = groupStart; k < groupEnd; ++k) {
        if (m_runs[k]->IsStretchable()) stretchable += m_runs[k]->GetRect().Width();
      }
      if (slack > 0 && stretchable > 0) {
        for (size_t k = groupStart; k < groupEnd; ++k) {
          CSentence* run = m_runs[k];
          if (!run->IsStretchable()) continue;
          // Slack is shared out by width: 30 over stretchable runs of 100 and 50 gives them 20 and
          // 10.
          const int grow = platform::MulDiv(slack, run->GetRect().Width(), stretchable);
          run->OffsetRight(grow);
          // Every later run of the group moves by the same amount, stretchable or not, so that the
          // runs go on touching.
          for (size_t after = k + 1; after < groupEnd; ++after) m_runs[after]->ShiftRect(grow, 0);
        }
      }
    }
    groupStart = i;
  }
}

// ---- drawing ----

bool CTextRow::IsVisibleInDC(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return false;
  CRect r = m_rect;
  view->MMToPixelRect(r);
  r.NormalizeRect();
  // A rectangle without width or height covers no pixel and would be reported as invisible, so it
  // is made one pixel wide or high.
  if (r.right == r.left) r.right = r.left + 1;
  if (r.bottom == r.top) r.bottom = r.top + 1;
  return dc->RectVisible(r);
}

void CTextRow::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  // Runs draw in the row's coordinates, so the origin moves to the row. The opposite offset at the
  // end must always be reached, or whatever is drawn next would be displaced.
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kMarkerColor));
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const CTextObj* owner = GetOwnerTextObj();
  const bool printing = dc->IsPrinting() || view->m_printPreview != 0 || view->m_printPreparing;
  if (view->GetHisDeleteType() == 1 && owner != nullptr && owner->IsBodyText() && IsParagraphStart() && !printing) {
    int s = 30;
    view->MMToPixel(s);
    const int c = pixels.Height() / 2;
    // A ring with a filled dot, left of the row's edge. With s = 8 and a row 20 pixels high the
    // ring is (-16, 8, -8, 16); an inset of 2 gives the dot (-14, 10, -10, 14).
    CRect marker(-2 * s, c - s / 4, -s, c + 3 * s / 4);
    dc->Ellipse(marker);
    const int inset = 27 * s / 100;
    marker.DeflateRect(inset, inset);
    const platform::Brush filled = dc->SelectObject(platform::Brush::Solid(kMarkerColor));
    dc->Ellipse(marker);
    dc->SelectObject(filled);
  }
  const CRect rowClip = GetClipRect();
  // Drawn from the last run to the first, so that where two overlap the left one ends on top.
  // Testing before the decrement lets the unsigned index stop after 0.
  for (size_t i = m_runs.size(); i-- > 0;) {
    CSentence* run = m_runs[i];
    CRect clip = rowClip;
    // The row's clip is shifted into the run's own coordinates.
    clip.OffsetRect(-run->GetLeft(), -run->GetTop());
    run->DrawClipped(view, dc, clip);
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);
}

// Inverts just the parts of the range that runs cover, so empty space beside the text stays as it
// is. The range comes in the owner's coordinates, hence the row's left edge added to each run.
void CTextRow::InvertRect(CEditView* view, int left, int top, int right, int bottom, CDC* dc) {
  CBasicObj* owner = GetParent();
  const CRect range(left, top, right, bottom);
  for (const CSentence* run : m_runs) {
    const CRect extent(m_rect.left + run->GetLeft(), top, m_rect.left + run->GetRight(), bottom);
    CRect part;
    if (!part.IntersectRect(extent, range)) continue;
    if (owner != nullptr) {
      // The qualified name calls CBasicObj's version even where the owner overrides it.
      owner->CBasicObj::InvertRect(view, part.left, part.top, part.right, part.bottom, dc);
    } else {
      CBasicObj::InvertRect(view, part.left - m_rect.left, part.top - m_rect.top, part.right - m_rect.left,
                            part.bottom - m_rect.top, dc);
    }
  }
}

// ---- mouse ----

void CTextRow::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  const CPoint local(x - m_rect.left, y - m_rect.top);
  auto* run = static_cast<CSentence*>(GetRowAtPoint(view, local));
  if (run != nullptr) {
    // Made current before the run handles the press, so that the owner's caret already names this
    // run.
    SetCurRun(run);
    run->OnLButtonDown(view, flags, local.x, local.y);
  }
  // Comes last because the clause is sought from the caret that the press has just placed.
  if (view != nullptr && view->GetHisDeleteType() == 2) SelectClauseAtCaret(view);
}

void CTextRow::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  // Relies on the current run left by an earlier press; without one nothing happens.
  if (m_curRun != nullptr) m_curRun->OnLButtonDblClk(view, flags, x - m_rect.left, y - m_rect.top);
}

// Selects from the nearest delimiter before the caret up to the next one after it, within this
// row. The first delimiter is included and the second is not: with delimiters at 4 and 12 in a run
// and the caret at 8, the selection is 4 to 12. If either is not found, the selection stays as it
// was.
void CTextRow::SelectClauseAtCaret(CEditView* view) {
  CTextObj* owner = GetOwnerTextObj();
  if (owner == nullptr) return;
  const TextPos caret = owner->GetCaret();
  const int row = owner->FindRow(this);
  if (caret.sen < 0 || caret.sen >= GetSentenceCount()) return;
  // Delimiters are compared as whole two-byte cells. Those with a zero byte need an explicit
  // length, since a plain literal would end at the zero.
  static const std::string kDelimiters[] = {"\xA1\xA2", "\xA3\xAC", "\xA1\xA3", std::string(",\0", 2),
                                            std::string(".\0", 2)};
  auto isDelimiter = [](std::string_view text, size_t at) {
    if (at + 1 >= text.size()) return false;
    const std::string cell(text.substr(at, 2));
    return std::find(std::begin(kDelimiters), std::end(kDelimiters), cell) != std::end(kDelimiters);
  };
  TextPos end = TextPos::Unset();
  for (int s = caret.sen; s < GetSentenceCount() && !end.IsSet(); ++s) {
    const std::string_view text = m_runs[static_cast<size_t>(s)]->Text();
    for (size_t at = s == caret.sen ? static_cast<size_t>(std::max(caret.ch, 0)) : 0; at + 1 < text.size(); at += 2) {
      if (isDelimiter(text, at)) {
        end = TextPos(row, s, static_cast<int>(at));
        break;
      }
    }
  }
  if (!end.IsSet()) return;
  TextPos start = TextPos::Unset();
  for (int s = caret.sen; s >= 0 && !start.IsSet(); --s) {
    const std::string_view text = m_runs[static_cast<size_t>(s)]->Text();
    const int limit = s == caret.sen ? std::min(caret.ch, static_cast<int>(text.size())) : static_cast<int>(text.size());
    // Starts at the last whole cell before the limit: a limit of 7 gives 4, and a limit below 2
    // gives a negative offset and skips the run.
    for (int at = (limit / 2) * 2 - 2; at >= 0; at -= 2) {
      if (isDelimiter(text, static_cast<size_t>(at))) {
        start = TextPos(row, s, at);
        break;
      }
    }
  }
  if (!start.IsSet()) return;
  owner->SetSelAnchor(start);
  owner->SetCaretPos(end);
  if (owner->HasTextSel()) owner->DrawTextSel(view, true);
}

// ---- typing ----

void CTextRow::InsertText(CEditView* view, const std::string& text, int repeat, int flags) {
  if (m_curRun == nullptr) SetCurRun(GetFirstSentence());
  CSentence* caretRun = GetCaretRun();
  CTextObj* owner = GetOwnerTextObj();
  if (caretRun == nullptr || owner == nullptr) return;
  const SenAttrib& typing = owner->m_typingAttrib;
  const bool textKind = IsPrintableText(text);
  const int c = caretRun->GetCaretChar();
  const int length = caretRun->GetRunTextLength();
  // A bare paragraph mark has no text to set a kind, so it takes the kind of what is typed.
  const bool runKind = caretRun->IsBareParaMark() ? textKind : caretRun->IsWesternText();
  auto matches = [&](const CSentence* run) {
    return run != nullptr && run->Attrib() == typing && run->IsWesternText() == textKind;
  };
  CSentence* target = nullptr;
  if (caretRun->Attrib() == typing && runKind == textKind) {
    target = caretRun;
  } else if (c == length) {
    CSentence* next = NextSentence(caretRun);
    if (!matches(next)) {
      InsertRunAt(view, text, typing, true);
      return;
    }
    SetCurRun(next);
    // The caret moves from the end of one run to the start of the next, the same place in the
    // text, so that the matching run receives the characters.
    next->SetCaretChar(0);
    target = next;
  } else if (c == 0) {
    CSentence* previous = PrevSentence(caretRun);
    if (!matches(previous)) {
      InsertRunAt(view, text, typing, false);
      return;
    }
    SetCurRun(previous);
    previous->SetCaretChar(previous->GetRunTextLength());
    target = previous;
  } else if (c > 0 && c < length) {
    // A locked run is not split, and the typed text is dropped.
    if (caretRun->Attrib().LockSen == 1) return;
    const std::string head(caretRun->Text().substr(0, static_cast<size_t>(c)));
    std::string tail(caretRun->Text().substr(static_cast<size_t>(c)));
    if (ReplacesBlanks(view) && tail.size() > 3 && !(!text.empty() && text[0] == ' ')) {
      ConsumeBlanks(tail, static_cast<int>(text.size()));
    }
    // The old run keeps the tail, a new one before it gets the head, and the typed text goes
    // between them. Typing X in the middle of "abcd" gives "ab", "X", "cd".
    caretRun->SetRunText(tail);
    const SenAttrib headAttrib = caretRun->Attrib();
    // InsertRunAt works from the current run, so the old run must be current for the head to land
    // before it. The head then becomes current, and the text follows it.
    SetCurRun(caretRun);
    InsertRunAt(view, head, headAttrib, false);
    InsertRunAt(view, text, typing, true);
    return;
  } else {
    return;
  }
  // Blanks at the start of the following run also give way when text is typed at the end of a run
  // that is not Western. More than 3 bytes means at least two cells, so one blank can remain.
  CSentence* next = NextSentence(target);
  if (next != nullptr && ReplacesBlanks(view) && !target->IsWesternText() &&
      target->GetCaretChar() == target->GetRunTextLength() && next->GetRunTextLength() > 3 &&
      !(!text.empty() && text[0] == ' ')) {
    ConsumeBlanks(next->MutableText(), static_cast<int>(text.size()));
  }
  target->InsertText(view, text, repeat, flags);
}

// The new run becomes the current one with the caret behind its text; the splitting in InsertText
// relies on this. Without a current run in the row it is appended.
void CTextRow::InsertRunAt(CEditView*, const std::string& text, const SenAttrib& attrib, bool after) {
  auto* run = new CSentence(this, CRect(), text, attrib);
  const int current = FindSentence(m_curRun);
  if (current < 0) {
    AppendSentence(run);
  } else {
    InsertSentenceAt(after ? current + 1 : current, run);
  }
  SetCurRun(run);
  run->SetCaretChar(static_cast<int>(text.size()));
}

void CTextRow::InsertRunAfterCaret(CEditView* view, const std::string& text, const SenAttrib& attrib) {
  InsertRunAt(view, text, attrib, true);
}

void CTextRow::InsertRunBeforeCaret(CEditView* view, const std::string& text, const SenAttrib& attrib) {
  InsertRunAt(view, text, attrib, false);
}

// ---- font size ----

void CTextRow::ChangeFontSizeInRow(CEditView* view, const TextPos& start, const TextPos& end, bool larger) {
  CTextObj* owner = GetOwnerTextObj();
  if (owner == nullptr || start.row != end.row) return;
  // Each run is stepped from its own size, so runs of different sizes are not made equal.
  auto stepped = [larger](const CSentence* run) {
    int code = run->GetFontSize();
    StepFontSize(code, larger);
    return AttribValue{code, {}};
  };
  CSentence* startRun = GetSentence(start.sen);
  CSentence* endRun = GetSentence(end.sen);
  if (startRun == nullptr || endRun == nullptr) return;
  if (start.sen == end.sen) {
    owner->SetRowRangeAttrib(view, kCodeFontNum, stepped(startRun), start, end);
    return;
  }
  // The end first: cutting it inserts before it and leaves the earlier indexes alone.
  owner->SetRowRangeAttrib(view, kCodeFontNum, stepped(endRun), TextPos(end.row, end.sen, 0), end);
  for (int s = start.sen + 1; s < end.sen; ++s) {
    CSentence* run = GetSentence(s);
    owner->SetRowRangeAttrib(view, kCodeFontNum, stepped(run), TextPos(end.row, s, 0),
                             TextPos(end.row, s, run->GetRunTextLength()));
  }
  owner->SetRowRangeAttrib(view, kCodeFontNum, stepped(startRun), start,
                           TextPos(start.row, start.sen, startRun->GetRunTextLength()));
}

// Moves a size code one step and returns the new value, which is also written back. Negative codes
// move by one, positive ones along the table, or by a tenth when they are not in it.
int CTextRow::StepFontSize(int& sizeCode, bool larger) {
  static constexpr int kSizes[] = {5,  6,  7,  8,  9,  10, 11, 12, 14,  16,  18,  21,  24,
                                   27, 31, 36, 48, 72, 96, 128, 168, 272, 405, 524, 624, 748};
  static constexpr int kCount = static_cast<int>(std::size(kSizes));
  int code = sizeCode;
  if (code < -14) code = -9;
  if (code <= 0) {
    // Steps within the negative codes end here: larger turns -3 into -2, and smaller goes down as
    // far as -14.
    if (larger && code <= -1) {
      sizeCode = code + 1;
      return sizeCode;
    }
    if (!larger && code >= -13) {
      sizeCode = code - 1;
      return sizeCode;
    }
    // Just 0 made larger and -14 made smaller get this far. They go on as a size in points: 72
    // points and 2540 hundredths of a millimetre both make an inch.
    code = platform::MulDiv(FontSizeToHeight(code), 72, 2540);
  }
  int result = code;
  if (!larger && code <= 5) {
    result = code;
  } else {
    int found = -1;
    // The entry without a neighbour in the chosen direction is left out, so found + 1 and found -
    // 1 stay inside the table.
    const int from = larger ? 0 : 1;
    const int to = larger ? kCount - 1 : kCount;
    for (int i = from; i < to; ++i) {
      if (kSizes[i] == code) found = i;
    }
    if (found >= 0) {
      result = kSizes[larger ? found + 1 : found - 1];
    } else {
      // A size between the entries moves by a tenth, but by at least 1: 55 becomes 60 or 50, and
      // 13 becomes 14 or 12.
      const int step = std::max(code / 10, 1);
      result = larger ? code + step : code - step;
    }
  }
  // No result exceeds 168, so the larger entries serve only as places to step from: 748 made
  // smaller gives 168.
  sizeCode = std::min(result, 168);
  return sizeCode;
}

}  // namespace pellon
