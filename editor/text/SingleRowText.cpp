/*
 * Merges the rows of a frame into the first one and fits the frame around it. Both Relayout and
 * OnRectChanged lead to ArrangeRows, which gathers the runs, measures them, enlarges the frame if
 * needed and then places the row. The rest passes on to CTextFrame with small restrictions.
 */
#include "editor/text/SingleRowText.h"

#include <new>

#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CSingleRowText, CTextFrame, 2000)

CSingleRowText::CSingleRowText() { m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = 0; }

CSingleRowText::CSingleRowText(CPellonData* document, const CRect& rect, const std::string& text)
    : CTextFrame(document, rect, text) {
  m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = 0;
}

CSingleRowText::~CSingleRowText() = default;

// The schema is fixed in both directions, so the wrap settings and the typing attributes of later
// frame schemas are neither written nor expected.
void CSingleRowText::Serialize(platform::Archive& ar) { SerializeFrame(ar, 2000); }

CBasicObj* CSingleRowText::Clone() const {
  auto* copy = new (std::nothrow) CSingleRowText(nullptr, m_rect);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  return copy;
}

void CSingleRowText::ArrangeRows(CEditView* view, bool fit, int) {
  SetLayoutComplete(true);
  if (m_rows.empty()) return;
  CTextRow* first = m_rows.front();
  while (GetRowCount() > 1) {
    CTextRow* row = m_rows[1];
    // Taking the first run each time and appending it keeps the text in order. The row is removed
    // only once it is empty.
    while (CSentence* run = row->GetFirstSentence()) {
      row->RemoveSentence(run, false);
      first->AppendSentence(run);
    }
    RemoveRowObj(row, true);
  }
  if (fit) {
    first->SetRowLineSpace(0);
    // Nothing pours the runs of a single row: they are measured and set side by side here, whatever the
    // alignment (a justified row would otherwise keep them where they happened to be).
    int x = 0;
    for (CSentence* run : first->Runs()) {
      // Each run starts with no width where the last one ended: widths of 30 and 20 give starts of
      // 0 and 30 and a row 50 wide.
      run->SetRectRaw(x, run->GetTop(), x, run->GetBottom());
      run->Measure(view);
      x = run->GetRight();
    }
    const CRect r = first->GetRect();
    first->SetRectRaw(r.left, r.top, r.left + x, r.bottom);
    first->Arrange(view, fit);
  }
  const int w = first->GetRect().Width();
  const int h = first->GetRect().Height();
  // The frame only grows here; a shorter text leaves its size alone.
  if (m_rect.Width() < w) m_rect.right = m_rect.left + w;
  if (m_rect.Height() < h) m_rect.bottom = m_rect.top + h;
  int left = m_attrib.LeftInMargin;
  // In a frame 100 wide with no margins, a row 40 wide starts at 30 when centred and at 60 when
  // right-aligned.
  if (first->GetAlignment() == 1) left = (m_rect.Width() - w) / 2;
  if (first->GetAlignment() == 2) left = m_rect.Width() - m_attrib.RightInMargin - w;
  const int top = (m_rect.Height() - h) / 2;
  first->SetRectRaw(left, top, left + w, top + h);
  RepaintRect(view, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
}

void CSingleRowText::Relayout(CEditView* view, int, bool) { ArrangeRows(view, true, 0); }

void CSingleRowText::OnRectChanged(CEditView* view, int, int, int, int) {
  // An edge may have been dragged past its opposite, and the width and height used below must not
  // be negative.
  m_rect.NormalizeRect();
  ArrangeRows(view, true, 0);
  if (GetParent() == nullptr && view != nullptr) view->InvalidateObj(this, false);
}

void CSingleRowText::OnKeyDown(CEditView* view, int key, int repeat, int flags) {
  if (!IsActive() || key == 13) return;
  CTextFrame::OnKeyDown(view, key, repeat, flags);
}

}  // namespace pellon
