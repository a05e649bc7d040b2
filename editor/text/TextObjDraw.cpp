// Drawing of text objects (rows, row lines, the field placeholder), repainting, the selection highlight and
// the caret's place on screen.

#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <tuple>

#include "editor/model/ControlOptions.h"
#include "editor/model/FontColor.h"
#include "editor/model/Geometry.h"
#include "editor/model/TablePage.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/gdi/DeviceContext.h"

namespace pellon {

namespace {

int Pixels(CEditView* view, int length) {
  if (view != nullptr) view->MMToPixel(length);
  return length;
}

// Folds a value into a hash.
template <class T>
void Mix(std::size_t& hash, const T& value) {
  // The running hash is shifted into the sum, so the same values mixed in another order give
  // another result, and two swapped runs count as a change.
  hash ^= std::hash<T>()(value) + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
}

void MixRect(std::size_t& hash, const CRect& r) {
  Mix(hash, r.left);
  Mix(hash, r.top);
  Mix(hash, r.right);
  Mix(hash, r.bottom);
}

// What of a run's attributes its drawing shows.
void MixAttrib(std::size_t& hash, const SenAttrib& a) {
  // An attribute that changes how a run looks has to be mixed in here: a row that differs in
  // nothing else would hash as before, and AddChangedRowRects would leave its old picture
  // standing. EmendInfo and FollowObj are absent because RowsAsPainted turns down rows that carry
  // them.
  Mix(hash, std::string_view(a.FontName));
  Mix(hash, a.FontColor);
  Mix(hash, a.Weight);
  Mix(hash, a.Italic);
  Mix(hash, a.CharMargin);
  Mix(hash, a.UnderLine);
  Mix(hash, a.DeleteLine);
  Mix(hash, a.AspectX);
  Mix(hash, a.SenType);
  Mix(hash, a.SenGroundColor);
  Mix(hash, a.TextEffect);
  Mix(hash, a.FontNum);
}

}  // namespace

bool CTextObj::PaintedRow::operator<(const PaintedRow& other) const {
  return std::tie(rect.top, rect.left, rect.bottom, rect.right, content) <
         std::tie(other.rect.top, other.rect.left, other.rect.bottom, other.rect.right, other.content);
}

bool CTextObj::PaintedRow::operator==(const PaintedRow& other) const {
  return rect == other.rect && content == other.content;
}

// Takes a snapshot of the rows: window rectangles plus a hash of what each row shows. Draw keeps
// one in m_painted, and AddChangedRowRects compares a fresh one with it. out.valid stays false
// until the end, so an early return leaves a snapshot marked unusable, even with some rows in it.
bool CTextObj::RowsAsPainted(CEditView* view, Painted& out) {
  out.valid = false;
  out.rows.clear();
  if (view == nullptr || m_attrib.RowLine != 0) return false;
  if (!PlaceholderCaption(view).empty()) return false;
  // Where the object stands in the window, as its repaint finds it.
  CRect place = m_rect;
  place.NormalizeRect();
  PlacedToClientRect(view, this, place);
  out.place = place;
  int drawHeight = m_rect.Height();
  if (IsBodyText() && !m_rows.empty()) drawHeight = std::max(drawHeight, m_rows.back()->GetBottom());
  out.state = 0;
  Mix(out.state, drawHeight);
  Mix(out.state, m_rect.Width());
  Mix(out.state, view->GetHisDeleteType());
  Mix(out.state, view->GetZoom());
  out.rows.reserve(static_cast<size_t>(GetRowCount()));
  for (int i = 0; i < GetRowCount(); ++i) {
    CTextRow* row = m_rows[static_cast<size_t>(i)];
    PaintedRow painted;
    painted.rect = row->GetRect();
    view->MMToPixelRect(painted.rect);
    painted.rect.OffsetRect(place.left, place.top);
    std::size_t content = 0;
    // The rectangle also goes in before conversion, so a shift too small to move a pixel edge
    // still counts as a change.
    MixRect(content, row->GetRect());
    Mix(content, row->IsJustifiedRow(view));
    Mix(content, row->IsParagraphStart());
    for (int r = 0; r < row->GetSentenceCount(); ++r) {
      const CSentence* run = row->GetSentence(r);
      const SenAttrib& attrib = run->Attrib();
      // Revisions take their colours from the document and embedded objects draw themselves: not told here.
      if (attrib.FollowObj != nullptr || attrib.EmendInfo != nullptr) return false;
      MixRect(content, run->GetRect());
      Mix(content, run->Text());
      MixAttrib(content, attrib);
    }
    painted.content = content;
    out.rows.push_back(painted);
  }
  // set_symmetric_difference needs both of its inputs sorted by the same order.
  std::sort(out.rows.begin(), out.rows.end());
  out.valid = true;
  return true;
}

// Returns false, with out untouched, when rows cannot be compared one by one: no usable snapshot,
// or the object's place, height, width, delete type or zoom changed. True with nothing added means
// the rows look as they did.
bool CTextObj::AddChangedRowRects(CEditView* view, std::vector<CRect>& out) {
  if (!m_painted.valid) return false;
  Painted now;
  if (!RowsAsPainted(view, now) || now.place != m_painted.place || now.state != m_painted.state) return false;
  std::vector<PaintedRow> changed;
  // A changed row is found twice, as it was and as it is. One that went from top 40 to top 60
  // yields both rectangles: the first to wipe the old picture, the second to draw the new.
  std::set_symmetric_difference(m_painted.rows.begin(), m_painted.rows.end(), now.rows.begin(), now.rows.end(),
                                std::back_inserter(changed));
  // Room for what a row's runs draw beyond it, as the whole object's repaint keeps.
  const int margin = std::max(Pixels(view, 50), 10);
  for (PaintedRow& row : changed) {
    row.rect.InflateRect(margin, margin);
    out.push_back(row.rect);
  }
  return true;
}


std::string CTextObj::PlaceholderCaption(const CEditView* view) const {
  const CControlOptions* control = view != nullptr ? view->GetOcxCtrl() : nullptr;
  return control != nullptr && control->GetShowAlias() ? m_attrib.FieldName : std::string();
}

// Draws in coordinates relative to the object: the viewport origin moves to its top left corner
// and goes back at the end. Background mode, brush, pen and font are put back as well, so a return
// added in between would leave the device context changed for whatever is drawn next.
void CTextObj::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  const bool printing = dc->IsPrinting();
  int firstRow = 0;
  if (printing && IsBodyText()) {
    // Printing may resume in the middle of the body: objects before the starting one are skipped,
    // and the starting one begins at m_printStartRow, with a negative value taken as 0.
    if (m_objIndex < view->m_printStartObjIndex) return;
    if (m_objIndex == view->m_printStartObjIndex) firstRow = std::max(view->m_printStartRow, 0);
  }
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  // The caption stands in for an empty object's text on the screen (its text read only then).
  auto emptyText = [this] {
    const std::string plain = GetPlainText();
    return plain.empty() || plain == "\n";
  };
  const std::string caption = view->m_printPreparing || printing ? std::string() : PlaceholderCaption(view);
  if (!caption.empty() && emptyText()) {
    const int height = Pixels(view, 43);
    const platform::Font font = platform::Font::Create(height, 0, 0, 0, 0, false, false, false, 0, "");
    const platform::Font oldFont = dc->SelectObject(font);
    const COLORREF oldColor = dc->SetTextColor(platform::RGB(192, 192, 192));
    const int top = (pixels.Height() - height) / 2;
    CRect band(0, top, pixels.Width(), top + height);
    dc->DrawText(caption, &band, platform::DT_CENTER | platform::DT_SINGLELINE | platform::DT_VCENTER);
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
  } else {
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, m_attrib.RowLineColor));
    int drawHeight = m_rect.Height();
    if (IsBodyText() && !m_rows.empty()) drawHeight = std::max(drawHeight, m_rows.back()->GetBottom());
    const int left = Pixels(view, m_attrib.LeftInMargin);
    const int right = Pixels(view, m_rect.Width() - m_attrib.RightInMargin);
    int lastBottom = -1;
    // On screen, rows wholly above or below what the device shows (the part of a page scrolled out of the
    // window) are not drawn; a row's own height is kept as room for what its runs draw beyond it.
    platform::Rect shown;
    const bool skipUnseen = !printing && dc->GetClipBox(&shown) != platform::NULLREGION;
    if (skipUnseen) {
      // The clip box may reach beyond the device (a whole page's clip on a window showing part of it).
      platform::Rect device(0, 0, dc->GetDeviceCaps(platform::HORZRES), dc->GetDeviceCaps(platform::VERTRES));
      dc->DPtoLP(&device);
      shown.top = std::max(shown.top, std::min(device.top, device.bottom));
      shown.bottom = std::min(shown.bottom, std::max(device.top, device.bottom));
    }
    for (int i = firstRow; i < GetRowCount(); ++i) {
      CTextRow* row = m_rows[static_cast<size_t>(i)];
      CRect clip(0, 0, m_rect.Width(), drawHeight);
      // The clip is given in the row's own coordinates. For a row at left 10, top 200 in an object
      // 1000 wide and 500 high it becomes -10, -200, 990, 300.
      clip.OffsetRect(-row->GetLeft(), -row->GetTop());
      row->SetClipRect(clip);
      const int top = Pixels(view, row->GetTop());
      const int bottom = Pixels(view, row->GetBottom());
      const int room = bottom - top;
      // A row from 100 to 120 has a room of 20, so it is drawn when the shown band starts no lower
      // than 140 and reaches down to at least 80.
      if (!skipUnseen || (bottom + room >= shown.top && top - room <= shown.bottom)) row->Draw(view, dc);
      if (m_attrib.RowLine != 0 && row->GetBottom() <= m_rect.Height()) {
        const int y = Pixels(view, row->GetBottom()) + 1;
        dc->MoveTo(left, y);
        dc->LineTo(right, y);
        lastBottom = y;
      }
    }
    if (m_attrib.RowLine != 0) {
      const int pitch = Pixels(view, (FontSizeToHeight(m_typingAttrib.FontNum) + 5) / 10 + m_defaultRowAttrib.LineSpace);
      const int bottom = Pixels(view, m_rect.Height());
      int y = lastBottom >= 0 ? lastBottom : Pixels(view, m_attrib.TopInMargin);
      // Goes on ruling the blank part under the rows. With the last line at 40, a pitch of 20 and
      // a bottom of 90, lines fall at 60 and 80. A pitch of 0 would keep y from advancing, hence
      // the test in the loop.
      for (y += pitch; pitch > 0 && y <= bottom; y += pitch) {
        dc->MoveTo(left, y);
        dc->LineTo(right, y);
      }
    }
    dc->SelectObject(oldPen);
  }
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);
  // The snapshot must match what the window shows, so printing and drawing done outside a window
  // paint leave it alone. The result is not needed here, since m_painted.valid carries it.
  if (view->m_paintingWindow && !printing && IsBodyText()) RowsAsPainted(view, m_painted);
}

// While m_rowRepaints is set and a usable snapshot exists, body text just leaves flags behind;
// otherwise the object's whole rectangle, with a margin, is invalidated at once. The unnamed
// argument has no effect.
void CTextObj::Invalidate(CEditView* view, bool) {
  if (view == nullptr) return;
  if (view->m_rowRepaints && IsBodyText() && m_painted.valid) {
    // The window repaints the rows that changed when the key is done.
    view->m_offscreenDrawing = true;
    view->m_repaintPending = true;
    return;
  }
  CRect r = GetBoundRect();
  r.NormalizeRect();
  PlacedToClientRect(view, this, r);
  const int margin = std::max(Pixels(view, 50), 10);
  r.InflateRect(margin, margin);
  view->m_offscreenDrawing = true;
  view->m_repaintPending = true;
  view->InvalidateWindowRect(r, false);
}

// ---- selection highlight ----

CPoint CTextObj::GetCharPoint(CEditView* view, int row, int sen, int ch) {
  CTextRow* textRow = GetRow(row);
  CSentence* run = textRow != nullptr ? textRow->GetSentence(sen) : nullptr;
  if (run == nullptr) return CPoint(0, 0);
  const CPoint offset = run->GetCharPos(view, ch);
  return CPoint(textRow->GetLeft() + run->GetLeft() + offset.x, textRow->GetTop() + offset.y);
}

void CTextObj::InvertTextRange(CEditView* view, const TextPos& from, const TextPos& to, CDC* dc) {
  if (from == to) return;
  // An edit can leave the ends of a selection pointing at text that is gone; the selection is then
  // dropped instead of drawn.
  if (!IsValidPos(from) || !IsValidPos(to)) {
    m_selAnchor = TextPos::Unset();
    m_lastCaret = TextPos::Unset();
    return;
  }
  TextPos a = from;
  TextPos b = to;
  if (TextPos::IsAfter(a, b)) std::swap(a, b);
  const int height = m_rect.Height();
  auto xOf = [this, view](const TextPos& pos) { return GetCharPoint(view, pos.row, pos.sen, pos.ch).x; };
  auto invertRow = [&](int index, int left, int right) {
    CTextRow* row = GetRow(index);
    if (row == nullptr) return;
    row->InvertRect(view, left, std::max(row->GetTop(), 0), right, std::min(row->GetBottom(), height), dc);
  };
  if (a.row == b.row) {
    invertRow(a.row, xOf(a), xOf(b));
    return;
  }
  invertRow(a.row, xOf(a), GetRow(a.row)->GetRight());
  for (int r = a.row + 1; r < b.row; ++r) invertRow(r, GetRow(r)->GetLeft(), GetRow(r)->GetRight());
  invertRow(b.row, GetRow(b.row)->GetLeft(), xOf(b));
}

void CTextObj::InvertAllText(CEditView* view, CDC* dc) { InvertTextRange(view, TextPos(0, 0, 0), GetEndPos(), dc); }

// With all false, just the stretch between the previous caret and the present one is inverted,
// relying on a second inversion to undo the first. With the anchor at 4 and the caret going from
// 20 back to 16, the stretch from 16 to 20 returns to normal and the rest stays highlighted.
void CTextObj::DrawTextSel(CEditView* view, bool all) {
  if (!HasTextSel()) return;
  if (all) {
    InvertTextRange(view, m_selAnchor, m_caret, nullptr);
  } else {
    InvertTextRange(view, m_lastCaret.IsSet() ? m_lastCaret : m_selAnchor, m_caret, nullptr);
  }
  m_lastCaret = m_caret;
}

// ---- caret on screen ----

CPoint CTextObj::GetCaretPoint(CEditView* view, const TextPos& pos, int& height) {
  height = 0;
  if (!IsValidPos(pos)) return CPoint(0, 0);
  CPoint point;
  if (m_rows.empty()) {
    point = CPoint(m_attrib.LeftInMargin, m_attrib.TopInMargin + m_defaultRowAttrib.LineSpace);
    switch (m_defaultRowAttrib.Alignment) {
      case 1: point.x = m_rect.Width() / 2; break;
      case 2: point.x = m_rect.Width() - m_attrib.RightInMargin; break;
      case 0: if (m_objIndex == 0) point.x = 74; break;
      default: break;
    }
    height = (FontSizeToHeight(m_typingAttrib.FontNum) + 5) / 10;
  } else {
    const CTextRow* row = GetRow(pos.row);
    CSentence* run = row != nullptr ? row->GetSentence(pos.sen) : nullptr;
    if (run == nullptr) return CPoint(0, 0);
    const CPoint offset = run->GetCharPos(view, pos.ch);
    point = CPoint(row->GetLeft() + run->GetLeft() + offset.x, row->GetTop() + offset.y);
    height = (run->GetLineHeight() + 5) / 10;
  }
  // Without a view the point and height stay in document units relative to the object; with one,
  // both are converted for the window.
  if (view == nullptr) return point;
  LocalToClientPoint(view, this, point);
  view->MMToPixel(height);
  return point;
}

void CTextObj::ShowCaretAt(CEditView* view, const TextPos& pos) {
  if (view == nullptr) return;
  // The caret a key or a command moved is brought into sight; a drag of the mouse scrolls by its own rule.
  if (!view->IsLeftButtonDown()) view->EnsureVisible(nullptr);
  int height = 0;
  const CPoint point = GetCaretPoint(view, pos, height);
  view->CreateSolidCaret(2, height);
  view->SetCaretPos(point);
  view->ShowCaret();
}

// Body text returns at once. Elsewhere a selection with some extent hides the caret, while one
// collapsed to a point does not. Without such a selection, an inactive object leaves the caret as
// it is.
void CTextObj::PlaceCaret(CEditView* view) {
  if (IsBodyText() || view == nullptr) return;
  if (HasTextSel() && !(m_selAnchor == m_caret)) {
    view->HideCaret();
  } else if (IsActive()) {
    ShowCaretAt(view, m_caret);
  }
}

}  // namespace pellon
