/*
 * Draws, measures and stores text turned about the centre of its rectangle, with angles in tenths
 * of a degree. CRotateRow keeps an ordinary straight row, split into small runs, and carries the
 * corner of each run round the centre when it draws. CRotateChar holds a single text with its own
 * font fields and turns the font itself. In both, m_rect stays unturned, and handles, outlines and
 * bounds are worked out from it and the angle when needed. An active row is drawn straight so that
 * it can be edited.
 */
#include "editor/text/RotatedText.h"

#include <QMenu>
#include <cmath>
#include <new>

#include "editor/model/Ansi.h"
#include "editor/model/AttributeList.h"
#include "editor/model/CellText.h"
#include "editor/model/FontColor.h"
#include "editor/model/Geometry.h"
#include "editor/model/PellonData.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/MulDiv.h"

namespace pellon {

PLATFORM_IMPLEMENT_SERIAL(CRotateRow, CSingleRowText, 2000)
PLATFORM_IMPLEMENT_SERIAL(CRotateChar, CBasicObj, 2001)

namespace {

// Brings a negative angle into the range of one turn: -450 becomes 3150. One turn is added at
// most, so an angle below -3600 stays negative.
int Positive(int angle) { return angle < 0 ? angle + 3600 : angle; }

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// The turned outline of a rectangle moved by (dx, dy), on the view's feedback layer.
void DrawTurnedOutline(CEditView* view, const CBasicObj* parent, CRect r, int angle, int dx, int dy) {
  if (view == nullptr) return;
  r.OffsetRect(dx, dy);
  // The centre is taken after the shift, so the outline turns about the place the object is being
  // dragged to.
  const CPoint c = Centre(r);
  const auto corners = RotateRectCorners(r, c.x, c.y, angle);
  std::vector<CPoint> outline(corners.begin(), corners.end());
  // Repeating the first corner closes the outline, since Polyline does not join its last point to
  // its first.
  outline.push_back(corners[0]);
  for (CPoint& p : outline) LocalToClientPoint(view, parent, p);
  CDC dc(view->Overlay());
  // With an XOR pen, drawing the same outline a second time removes it.
  dc.SetROP2(platform::R2_XORPEN);
  const platform::Pen oldPen = dc.SelectObject(platform::Pen(platform::PS_DOT, 1, 0));
  const platform::Brush oldBrush = dc.SelectObject(platform::Brush::Null());
  dc.Polyline(outline.data(), static_cast<int>(outline.size()));
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

// Fixes the stored width at 32 bits, whatever the size of int.
std::int32_t I32(int value) { return static_cast<std::int32_t>(value); }

}  // namespace

// Handles 1, 3, 5 and 7 are the turned corners. Handle 10, the one for turning, exists only while
// the object is inactive and lies half the width from the centre in the direction of the angle.
// For a rectangle from (0, 0) to (200, 100) turned by 900, the centre is (100, 50) and the radius
// 100, so the handle is at (100, -50), straight above. Any other number gives (0, 0) with exists
// set to false.
CPoint TurnedHandle(const CRect& rect, int angle, bool active, int n, bool* exists) {
  if (exists != nullptr) *exists = true;
  const CPoint c = Centre(rect);
  const auto corners = RotateRectCorners(rect, c.x, c.y, angle);
  switch (n) {
    case 1: return corners[0];
    case 3: return corners[1];
    case 5: return corners[2];
    case 7: return corners[3];
    case 10:
      if (!active) {
        // The integer division keeps whole degrees only, so 455 counts as 45. The sine is
        // subtracted below because y grows downward.
        const double phi = (angle / 10) * 0.017453292519944444;
        const double radius = (rect.right - rect.left) / 2;
        return CPoint(c.x + static_cast<int>(std::cos(phi) * radius), c.y - static_cast<int>(std::sin(phi) * radius));
      }
      break;
    default:
      break;
  }
  if (exists != nullptr) *exists = false;
  return CPoint(0, 0);
}

// ---- rotated rows ----

CRotateRow::CRotateRow() = default;

CRotateRow::CRotateRow(CPellonData* document, const CRect& rect) : CSingleRowText(document, rect) {}

CRotateRow::~CRotateRow() = default;

void CRotateRow::Serialize(platform::Archive& ar) {
  CSingleRowText::Serialize(ar);
  if (ar.IsStoring()) {
    ar << I32(m_angle);
  } else {
    std::int32_t angle = 0;
    ar >> angle;
    m_angle = angle;
  }
}

CBasicObj* CRotateRow::Clone() const {
  auto* copy = new (std::nothrow) CRotateRow(nullptr, m_rect);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  return copy;
}

void CRotateRow::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CSingleRowText::CopyFrom(source);
  // A source of another class supplies only what the base copies; the angle here then stays.
  if (const auto* row = dynamic_cast<const CRotateRow*>(source)) m_angle = row->m_angle;
}

// Run rectangles are relative to the row object, so they are first shifted by its corner. Only the
// top-left corner is then turned; width and height stay as they are, which makes the result an
// upright rectangle at the turned position. In a row from (100, 100) to (300, 140) turned by 1800,
// a run starting at the row's corner lands at about (300, 140).
CRect CRotateRow::TurnedRunRect(const CSentence* run) const {
  CRect r = run->GetRect();
  r.OffsetRect(m_rect.left, m_rect.top);
  const CPoint c = Centre(m_rect);
  const CPoint corner = RotatePoint(r.left, r.top, c.x, c.y, Positive(m_angle));
  return CRect(corner, CSize(r.Width(), r.Height()));
}

CRect CRotateRow::GetBoundRect() const {
  const CTextRow* row = GetFirstRow();
  // Without runs there is nothing to join, and the result is an empty rectangle at (0, 10).
  if (row == nullptr || row->GetSentenceCount() == 0) return CRect(0, 10, 0, 10);
  CRect bound;
  bool first = true;
  for (const CSentence* run : row->Runs()) {
    const CRect r = TurnedRunRect(run);
    // The first run starts the union; joining it with the default rectangle instead could pull
    // that rectangle's position into the bounds.
    bound = first ? r : CRect(std::min(bound.left, r.left), std::min(bound.top, r.top), std::max(bound.right, r.right),
                              std::max(bound.bottom, r.bottom));
    first = false;
  }
  return bound;
}

CPoint CRotateRow::GetHandle(CEditView*, int n, bool* exists) const {
  return TurnedHandle(m_rect, m_angle, IsActive(), n, exists);
}

int CRotateRow::HitTest(CEditView* view, int x, int y, bool selected) {
  // Hits on other handles are reported as 0, so the corners mark the outline without offering a
  // resize.
  return CBasicObj::HitTest(view, x, y, selected) == 10 ? 10 : 0;
}

void CRotateRow::DrawMoveFeedback(int dx, int dy, CEditView* view) {
  DrawTurnedOutline(view, GetParent(), m_rect, m_angle, dx, dy);
}

// Breaks the row into runs of one two-byte cell, so that Draw can place each of them on the turned
// line. The centre is taken before ArrangeRows, and the rectangle is rebuilt round it at the new
// size, so the text grows or shrinks about its turning point and does not drift.
void CRotateRow::SplitCharRuns(CEditView* view) {
  if (m_rows.empty()) return;
  const CPoint c = Centre(m_rect);
  ArrangeRows(view, true, 0);
  CTextRow* row = m_rows.front();
  const int w = row->GetRect().Width();
  const int h = row->GetRect().Height();
  m_rect = CRect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
  row->SetRectRaw(0, 0, w, h);
  // The count is fixed before pieces are appended behind the old runs, so the loop does not visit
  // the new ones.
  const int count = row->GetSentenceCount();
  for (int s = 0; s < count; ++s) {
    CSentence* run = row->GetSentence(s);
    const std::string_view text = run->Text();
    for (size_t at = 0; at + 1 < text.size(); at += 2) {
      size_t length = 2;
      // A leading paragraph mark stays with the character after it. A first run of 6 bytes that
      // starts with the mark gives pieces of 4 and 2 bytes; the extra step at the end of the loop
      // skips the second cell of the longer piece.
      if (s == 0 && at == 0 && text[0] == CSentence::kParaMark && text.size() >= 4) length = 4;
      auto* piece = new CSentence(row, CRect(), text.substr(at, length), run->Attrib());
      // The attached object moves to the piece holding its cell, so deleting the old run does not
      // take it along.
      if (run->GetFollowObj() != nullptr && text[at] == CSentence::kObjectCell) piece->SetFollowObj(run->ReleaseFollowObj());
      row->AppendSentence(piece);
      at += length - 2;
    }
  }
  // The old runs are still at the front, so removing index 0 as many times as there were old runs
  // leaves just the pieces. This waits until the end because the loop reads text and attributes
  // from them.
  for (int s = 0; s < count; ++s) row->RemoveSentenceAt(0, true);
  ArrangeRows(view, true, 0);
}

void CRotateRow::UpdateSelection(CEditView* view) {
  CSingleRowText::UpdateSelection(view);
  // Editing may have changed the runs, so they are split again before the row is next drawn
  // turned. The parent is repainted because turned runs can lie outside m_rect.
  SplitCharRuns(view);
  if (view != nullptr) view->InvalidateObj(GetParent() != nullptr ? GetParent() : this, false);
}

void CRotateRow::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  if ((view->m_printPreview != 0 || dc->IsPrinting()) && IsNoPrint()) return;
  // An angle of 4 or less, under half a degree, is treated as straight.
  if (IsActive() || std::abs(m_angle) <= 4) {
    CSingleRowText::Draw(view, dc);
    return;
  }
  CTextRow* row = GetFirstRow();
  if (row == nullptr) return;
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  for (CSentence* run : row->Runs()) {
    const CRect saved = run->GetRect();
    const CRect turned = TurnedRunRect(run);
    // The run draws from its own rectangle, so the turned one is lent to it for the call and the
    // relative one put back; layout and the next TurnedRunRect depend on the latter. The wide clip
    // keeps runs outside the straight row from being cut off.
    run->SetRectRaw(turned.left, turned.top, turned.right, turned.bottom);
    run->DrawClipped(view, dc, CRect(0, 0, 30000, 30000));
    run->SetRectRaw(saved.left, saved.top, saved.right, saved.bottom);
  }
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  if (view->IsSelected(this)) DrawTracker(view, dc, 1, false);
}

void CRotateRow::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (IsActive()) {
    CSingleRowText::OnLButtonDblClk(view, flags, x, y);
    if (view != nullptr) view->InvalidateObj(this, false);
    return;
  }
  // Activation switches from turned to straight drawing, so both areas need a repaint: the
  // straight rectangle and the bounds of the turned runs.
  RepaintRect(view, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  const CRect bound = GetBoundRect();
  RepaintRect(view, bound.left, bound.top, bound.right, bound.bottom);
  const CPoint c = Centre(m_rect);
  // The click was aimed at turned text and may miss the straight rectangle, so the centre is
  // passed on instead.
  CSingleRowText::OnLButtonDblClk(view, flags, c.x, c.y);
}

// ---- rotated characters ----

CRotateChar::CRotateChar() : m_fontName(DefaultFontName()) {
  // Adding 5 before dividing by 10 rounds to the nearest unit: 423 gives 42 and 427 gives 43.
  const int h = (FontSizeToHeight(kDefaultFontNum) + 5) / 10;
  m_rect = CRect(0, 0, h, h);
}

CRotateChar::CRotateChar(CPellonData*, const CRect& rect, CBasicObj* parent, const std::string& text)
    : CBasicObj(rect, parent), m_text(text), m_fontName(DefaultFontName()) {
  const int h = (FontSizeToHeight(kDefaultFontNum) + 5) / 10;
  // Only the corner of the given rectangle is used; the size comes from the default font and makes
  // a square.
  m_rect = CRect(rect.left, rect.top, rect.left + h, rect.top + h);
}

CRotateChar::~CRotateChar() = default;

void CRotateChar::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << I32(m_angle) << m_text << m_fontName << I32(m_fontNum) << m_fontColor << I32(m_weight) << I32(m_italic)
       << I32(m_underLine) << I32(m_deleteLine) << I32(m_aspectX) << I32(m_textEffect);
    ar << GetPlacement().wrapType << I32(GetPlacement().wrapMargins.left) << I32(GetPlacement().wrapMargins.top) << I32(GetPlacement().wrapMargins.right)
       << I32(GetPlacement().wrapMargins.bottom);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  // Schema 2000 ends after the aspect value, so the text effect and the wrapping fields keep their
  // present values when such an object is read. Storing writes them as the 2001 layout expects.
  // Any other schema is refused before this class's own fields are read.
  if (schema != 2000 && schema != 2001) {
    throw platform::ArchiveError(platform::ArchiveError::Cause::BadSchema, "rotated character schema");
  }
  auto readInt = [&ar](int& field) {
    std::int32_t value = 0;
    ar >> value;
    field = value;
  };
  readInt(m_angle);
  ar >> m_text >> m_fontName;
  readInt(m_fontNum);
  ar >> m_fontColor;
  readInt(m_weight);
  readInt(m_italic);
  readInt(m_underLine);
  readInt(m_deleteLine);
  readInt(m_aspectX);
  if (schema >= 2001) {
    readInt(m_textEffect);
    ar >> MutablePlacement().wrapType;
    readInt(MutablePlacement().wrapMargins.left);
    readInt(MutablePlacement().wrapMargins.top);
    readInt(MutablePlacement().wrapMargins.right);
    readInt(MutablePlacement().wrapMargins.bottom);
  }
  // Applied to both schemas, so the font number written by Serialize must remain one that this
  // conversion accepts.
  m_fontNum = LegacyHeightToSizeCode(m_fontNum);
}

CBasicObj* CRotateChar::Clone() const {
  auto* copy = new (std::nothrow) CRotateChar;
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  return copy;
}

void CRotateChar::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  const auto* other = dynamic_cast<const CRotateChar*>(source);
  if (other == nullptr) return;
  m_angle = other->m_angle;
  m_text = other->m_text;
  m_fontName = other->m_fontName;
  m_fontNum = other->m_fontNum;
  m_fontColor = other->m_fontColor;
  m_weight = other->m_weight;
  m_italic = other->m_italic;
  m_underLine = other->m_underLine;
  m_deleteLine = other->m_deleteLine;
  m_aspectX = other->m_aspectX;
}

CRect CRotateChar::GetBoundRect() const {
  const CPoint c = Centre(m_rect);
  const auto corners = RotateRectCorners(m_rect, c.x, c.y, Positive(m_angle));
  // The upright box around the four turned corners, larger than m_rect for slanted text.
  return GetPointsBoundRect(corners.data(), 4);
}

CPoint CRotateChar::GetHandle(CEditView*, int n, bool* exists) const {
  return TurnedHandle(m_rect, m_angle, IsActive(), n, exists);
}

int CRotateChar::HitTest(CEditView* view, int x, int y, bool selected) {
  return CBasicObj::HitTest(view, x, y, selected) == 10 ? 10 : 0;
}

void CRotateChar::DrawMoveFeedback(int dx, int dy, CEditView* view) {
  DrawTurnedOutline(view, GetParent(), m_rect, m_angle, dx, dy);
}

// Dragging handle 10 turns the character towards the pointer; a drag on another handle only refits
// the rectangle to the font, since the size follows from the font and not from the pointer. A
// locked or protected object ignores both.
void CRotateChar::MoveHandleTo(int n, int x, int y, CEditView* view) {
  if (GetLock() != 0 || ProtectionType(view) != 0) return;
  if (n == 10) {
    CBasicObj* repaint = GetParent() != nullptr ? GetParent() : this;
    if (view != nullptr) view->InvalidateObj(repaint, false);
    const int d = GetLineAngle(Centre(m_rect), CPoint(x, y));
    // Snaps to steps of ten degrees: a line angle of 47 gives 4 * 100 = 400, which is 40 degrees
    // in tenths.
    SetAngle((d / 10) * 100);
    if (view != nullptr) view->InvalidateObj(repaint, false);
  } else {
    UpdateSize(view);
  }
  // Keeps the rectangle at least one unit wide and high, so that later geometry has an area to
  // work with.
  if (m_rect.Width() == 0) m_rect.right += 1;
  if (m_rect.Height() == 0) m_rect.bottom += 1;
  MarkModified(view);
}

void CRotateChar::UpdateSelection(CEditView* view) {
  CBasicObj::UpdateSelection(view);
  if (view != nullptr) view->InvalidateObj(GetParent() != nullptr ? GetParent() : this, false);
}

void CRotateChar::UpdateSize(CEditView* view) {
  const int h = (FontSizeToHeight(m_fontNum) + 5) / 10;
  // With a height of 42 and an aspect of 150 the width is 63, and half of that, 31, when
  // IsPrintableText holds. The left and top edges stay fixed, so a change of size also moves the
  // centre the text turns about.
  const int w = m_aspectX != 100 ? platform::MulDiv(h, m_aspectX, 100) : h;
  m_rect.right = m_rect.left + (IsPrintableText(m_text) ? w / 2 : w);
  m_rect.bottom = m_rect.top + h;
  if (view != nullptr) view->InvalidateObj(this, false);
}

bool CRotateChar::CreateRotatedFont(CEditView* view, CDC*, platform::Font& font) const {
  int p = (FontSizeToHeight(m_fontNum) + 5) / 10;
  if (view != nullptr) view->MMToPixel(p);
  platform::LogFont logFont;
  // A negative height asks for the character height without the internal leading. The width is an
  // average character width, hence the 200: 40 pixels at an aspect of 150 give 30. Zero leaves the
  // width to the font mapper.
  logFont.height = -p;
  logFont.width = m_aspectX != 100 ? platform::MulDiv(p, m_aspectX, 200) : 0;
  logFont.escapement = m_angle;
  logFont.weight = m_weight;
  logFont.italic = static_cast<std::uint8_t>(m_italic != 0 ? 1 : 0);
  logFont.underline = static_cast<std::uint8_t>(m_underLine & 0xFF);
  logFont.strikeOut = static_cast<std::uint8_t>(m_deleteLine & 0xFF);
  logFont.charSet = static_cast<std::uint8_t>(IsTextVisibleChar(m_fontName) && !m_fontName.empty() ? 1 : 134);
  logFont.SetFaceName(m_fontName);
  font = platform::Font(logFont);
  return true;
}

void CRotateChar::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  const bool printing = view->m_printPreview != 0 || dc->IsPrinting();
  if (printing && IsNoPrint()) return;
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  const CPoint c = Centre(pixels);
  // The text starts at the turned top-left corner while the font's escapement slants the line, so
  // both must use the same angle.
  const auto corners = RotateRectCorners(pixels, c.x, c.y, Positive(m_angle));
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  platform::Font font;
  if (CreateRotatedFont(view, dc, font)) {
    // The conversion changes its argument, so it works on a copy and m_text keeps its cell form.
    std::string text = m_text;
    FromCharCellText(text, false);
    const COLORREF color = printing && view->m_monochromePrinting ? 0 : GetFontColor();
    const COLORREF oldColor = dc->SetTextColor(color);
    const platform::Font oldFont = dc->SelectObject(font);
    dc->TextOut(corners[0].x, corners[0].y, text);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldColor);
  }
  dc->SelectObject(oldBrush);
  dc->SetBkMode(oldMode);
  if (view->IsSelected(this) && !IsRunState(view)) DrawTracker(view, dc, 1, false);
}

// Shared path of the font setters. The old area is invalidated before the field changes, and
// UpdateSize then invalidates the new one; in the other order, remains of larger text could stay
// on screen. It does not mark the document as modified, which is left to callers such as
// ChangeFontSize.
template <class Apply>
void CRotateChar::Change(CEditView* view, Apply apply) {
  if (view != nullptr) view->InvalidateObj(this, false);
  apply();
  UpdateSize(view);
}

void CRotateChar::SetWeight(CEditView* view, int weight) { Change(view, [&] { m_weight = weight; }); }
void CRotateChar::SetAspectX(CEditView* view, int aspect) { Change(view, [&] { m_aspectX = aspect; }); }
void CRotateChar::SetFontName(CEditView* view, const std::string& name) { Change(view, [&] { m_fontName = name; }); }
void CRotateChar::SetItalic(CEditView* view, bool italic) { Change(view, [&] { m_italic = italic ? 1 : 0; }); }
void CRotateChar::SetUnderLine(CEditView* view, int underline) { Change(view, [&] { m_underLine = underline; }); }
void CRotateChar::SetDeleteLine(CEditView* view, int deleteLine) { Change(view, [&] { m_deleteLine = deleteLine; }); }
void CRotateChar::SetFontSize(CEditView* view, int size) { Change(view, [&] { m_fontNum = size; }); }

// Colour does not affect the size, so the rectangle needs no refit and a repaint is enough.
void CRotateChar::SetFontColor(CEditView* view, COLORREF color) {
  m_fontColor = color;
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CRotateChar::SetTextEffect(CEditView* view, int effect) {
  if (view != nullptr) view->InvalidateObj(this, false);
  m_textEffect = effect;
}

void CRotateChar::ChangeFontSize(CEditView* view, bool larger) {
  CTextRow::StepFontSize(m_fontNum, larger);
  // The field already holds the stepped size; this call is made for its repaint of the old area,
  // still described by m_rect, and for the refit.
  SetFontSize(view, m_fontNum);
  MarkModified(view);
}

void CRotateChar::AppendContextMenu(CEditView*, QMenu* menu) {
  if (menu == nullptr) return;
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("对象属性(&O)..."))->setData(33158);
}

}  // namespace pellon
