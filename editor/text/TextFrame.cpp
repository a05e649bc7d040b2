/*
 * Adds a frame to a text object: outline and fill, its own vertical placement of the rows,
 * resizing, automatic height, and storage in the archive and in XML. Most methods let CTextObj do
 * the text work and then add the frame's share. Changes that can move text go through Relayout,
 * and those that only alter the look just invalidate the object. The shape value steers drawing,
 * vertical alignment and resizing, with 0 being the plain rectangle.
 */
#include "editor/text/TextFrame.h"

#include <QMenu>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "editor/model/Ansi.h"
#include "editor/model/ControlOptions.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/EditView.h"
#include "editor/model/EditorStrings.h"
#include "editor/model/FontColor.h"
#include "editor/model/ListText.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TextEscape.h"
#include "editor/model/UndoManager.h"
#include "editor/model/XmlDoc.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/text/UndoText.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Region.h"
#include "platform/win/Profile.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

PLATFORM_IMPLEMENT_SERIAL(CTextFrame, CTextObj, 2002)

namespace {

constexpr COLORREF kDropMarkColor = 0xD2D2D2;

std::int32_t I32(int value) { return static_cast<std::int32_t>(value); }

int ReadInt(platform::Archive& ar) {
  std::int32_t value = 0;
  ar >> value;
  return value;
}

// Either sign is enough, and a missing view or device context simply does not count as printing.
bool IsPrintingOrPreview(CEditView* view, CDC* dc) {
  return (view != nullptr && view->m_printPreview != 0) || (dc != nullptr && dc->IsPrinting());
}

}  // namespace

CTextFrame::CTextFrame() = default;

CTextFrame::CTextFrame(CPellonData* document, const CRect& rect, const std::string& text)
    : CTextObj(document, rect.left, rect.top, rect.right, rect.bottom, nullptr, text) {}

CTextFrame::~CTextFrame() = default;

// ---- storage ----

void CTextFrame::Serialize(platform::Archive& ar) {
  // Storing uses the newest schema, while loading follows the one recorded with the object. A
  // derived class can call SerializeFrame with a fixed schema instead.
  SerializeFrame(ar, ar.IsStoring() ? 2002 : ar.GetObjectSchema());
}

void CTextFrame::SerializeFrame(platform::Archive& ar, std::uint32_t schema) {
  // A schema outside the known range is refused before a single field is read, so unknown data is
  // not taken for frame fields.
  if (!ar.IsStoring() && (schema < 2000 || schema > 2002)) {
    throw platform::ArchiveError(platform::ArchiveError::Cause::BadSchema, "text frame schema");
  }
  CTextObj::Serialize(ar);
  // The order of the fields is the file format, and the loading half below must mirror it exactly.
  // Schema 2001 adds the wrap settings and 2002 the row and typing attributes, so a new field
  // belongs at the end under a higher schema.
  if (ar.IsStoring()) {
    for (int side : m_sides) ar << I32(side);
    ar << I32(m_lineStyle) << m_lineColor << I32(m_lineWidth) << I32(m_shape) << I32(m_frameVerAlign);
    if (schema >= 2001) {
      ar << GetPlacement().wrapType << I32(GetPlacement().wrapMargins.left) << I32(GetPlacement().wrapMargins.top) << I32(GetPlacement().wrapMargins.right)
         << I32(GetPlacement().wrapMargins.bottom);
    }
    if (schema >= 2002) {
      const SenAttrib& t = StoredTypingAttrib();
      ar << I32(m_defaultRowAttrib.Alignment) << I32(m_defaultRowAttrib.LineSpace);
      ar << t.FontName << t.FontColor << t.Weight << t.Italic << t.CharMargin << t.UnderLine << t.DeleteLine
         << t.AspectX << t.SenGroundColor << t.TextEffect << t.FontNum;
    }
    return;
  }
  for (int& side : m_sides) side = ReadInt(ar);
  m_lineStyle = ReadInt(ar);
  ar >> m_lineColor;
  m_lineWidth = ReadInt(ar);
  m_shape = ReadInt(ar);
  m_frameVerAlign = ReadInt(ar);
  // An older archive has no wrap part, so the placement keeps the values it had before loading;
  // the same goes for the attributes of schema 2002 below.
  if (schema >= 2001) {
    ar >> MutablePlacement().wrapType;
    MutablePlacement().wrapMargins.left = ReadInt(ar);
    MutablePlacement().wrapMargins.top = ReadInt(ar);
    MutablePlacement().wrapMargins.right = ReadInt(ar);
    MutablePlacement().wrapMargins.bottom = ReadInt(ar);
  }
  if (schema >= 2002) {
    SenAttrib& t = m_typingAttrib;
    m_defaultRowAttrib.Alignment = ReadInt(ar);
    m_defaultRowAttrib.LineSpace = ReadInt(ar);
    ar >> t.FontName >> t.FontColor >> t.Weight >> t.Italic >> t.CharMargin >> t.UnderLine >> t.DeleteLine >>
        t.AspectX >> t.SenGroundColor >> t.TextEffect >> t.FontNum;
  }
}

// Picks the typing attributes worth saving. As soon as any run holds text, those of the very first
// run are used, even if that run itself is empty; a frame without text saves its own typing
// attributes. The result refers to a live record, so use it before runs or attributes change.
const SenAttrib& CTextFrame::StoredTypingAttrib() const {
  const CSentence* first = nullptr;
  bool text = false;
  for (const CTextRow* row : m_rows) {
    for (const CSentence* run : row->Runs()) {
      if (run == nullptr) continue;
      if (first == nullptr) first = run;
      if (run->GetRunTextLength() > 0) text = true;
    }
  }
  return text ? first->Attrib() : m_typingAttrib;
}

// The copy starts with no document and only the rectangle; CopyFrom brings the rest. Returns null
// if there is no memory for the object.
CBasicObj* CTextFrame::Clone() const {
  auto* copy = new (std::nothrow) CTextFrame(nullptr, m_rect);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  return copy;
}

void CTextFrame::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CTextObj::CopyFrom(source);
  // The source may be another kind of object. Then only the part known to the base class is copied
  // and this frame keeps its own sides, shape and lines.
  const auto* frame = dynamic_cast<const CTextFrame*>(source);
  if (frame == nullptr) return;
  m_sides = frame->m_sides;
  m_shape = frame->m_shape;
  m_frameVerAlign = frame->m_frameVerAlign;
  m_lineStyle = frame->m_lineStyle;
  m_lineColor = frame->m_lineColor;
  m_lineWidth = frame->m_lineWidth;
}

// ---- shape, alignment and lines ----

void CTextFrame::SetShape(CEditView* view, int shape) {
  // Setting the same shape again must not reach the resets below, which would wipe the line style,
  // spacing and alignment.
  if (shape == m_shape) return;
  m_shape = shape;
  if (shape != 0) m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = 0;
  m_lineStyle = 0;
  // The defaults and the existing rows are set alike, so that rows added later match. Going back
  // to shape 0 centres the rows too and does not bring earlier margins back.
  m_defaultRowAttrib.LineSpace = 0;
  m_defaultRowAttrib.Alignment = 1;
  for (CTextRow* row : m_rows) {
    row->SetRowLineSpace(0);
    row->SetRowAlignment(1);
  }
  Relayout(view, 0, false);
}

// Shape 0 leaves vertical alignment to the base class; other shapes keep it in the frame. The
// setter below must split the same way, or a value would be written in one place and read from the
// other.
int CTextFrame::GetVerAlignment() const {
  return m_shape == 0 ? CTextObj::GetVerAlignment() : m_frameVerAlign;
}

void CTextFrame::SetVerAlignment(CEditView* view, int alignment) {
  if (m_shape == 0) {
    CTextObj::SetVerAlignment(view, alignment);
    return;
  }
  m_frameVerAlign = alignment;
  Relayout(view, 0, false);
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CTextFrame::SetLineStyle(CEditView* view, int style, int) {
  m_lineStyle = style;
  if (view != nullptr) view->InvalidateObj(this, false);
  MarkModified(view);
}

void CTextFrame::SetLineColor(CEditView* view, COLORREF color, int) {
  m_lineColor = color;
  if (view != nullptr) view->InvalidateObj(this, false);
  MarkModified(view);
}

// The order left, top, right, bottom is shared with DrawBorder and with the archive.
void CTextFrame::SetSides(bool left, bool top, bool right, bool bottom) {
  m_sides = {left ? 1 : 0, top ? 1 : 0, right ? 1 : 0, bottom ? 1 : 0};
}

std::string CTextFrame::GetPosSizeText() const {
  if (m_shape != 1) return CTextObj::GetPosSizeText();
  std::string text = Ansi("圆心:(%.1f, %.1f), 半径:%.1f 毫米");
  // The rectangle is in tenths of a millimetre. Edges at 100 and 300 give a centre of 20.0 and a
  // radius of 10.0. The halving is done in whole units, so edges at 100 and 305 give 20.2.
  const double values[3] = {((m_rect.left + m_rect.right) / 2) * 0.1, ((m_rect.top + m_rect.bottom) / 2) * 0.1,
                            (m_rect.Width() / 2) * 0.1};
  size_t at = 0;
  for (double value : values) {
    at = text.find("%.1f", at);
    if (at == std::string::npos) break;
    const std::string number = DoubleToString(value, 1);
    text.replace(at, 4, number);
    // Moves past the number just inserted, so that each value fills the next placeholder: centre
    // x, centre y, radius.
    at += number.size();
  }
  return text;
}

// ---- row placement ----

void CTextFrame::ArrangeRows(CEditView* view, bool fit, int fromRow) {
  // The base class has to place the rows first, because the total height is taken from the
  // positions it gives them.
  CTextObj::ArrangeRows(view, fit, fromRow);
  if (m_rows.empty()) return;
  const int h = m_rect.Height();
  const int r = m_rows.back()->GetBottom() - m_rows.front()->GetTop();
  int top = 0;
  // With a frame height of 200 and rows of 100 in all, the first row starts at 0, at 48 when
  // centred, or at 90 when at the bottom with a top margin of 10. The top margin serves as the gap
  // below the text in that last case.
  if (m_frameVerAlign == 1) top = (h - r) / 2 - 2;
  if (m_frameVerAlign == 2) top = h - m_attrib.TopInMargin - r;
  // Rows are stacked edge to edge, each keeping its height and its horizontal place.
  for (CTextRow* row : m_rows) {
    const int height = row->GetRect().Height();
    row->SetRectRaw(row->GetLeft(), top, row->GetRight(), top + height);
    top += height;
  }
}

// ---- drawing ----

void CTextFrame::DrawDropMark(CEditView* view, CDC* dc) {
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  const int w = pixels.Width();
  const int h = pixels.Height();
  // Drawing below is relative to the corner of the frame. The same offset is taken back at the
  // end, so no early return may come in between.
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, kDropMarkColor));
  const bool runState = view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetRunState();
  if (m_lineStyle == 5 && !runState) dc->Rectangle(0, 0, w, h);
  // The mark is 4.6 mm wide, converted in place to pixels at the current zoom.
  int c = 46;
  view->MMToPixel(c);
  CRect box(0, h / 2 - c / 2, w - c / 4, h / 2 + c / 2);
  // A square whose right edge lies a quarter of its width inside the frame, centred in height.
  // With w 200, h 40 and c 16 it spans 180 to 196 across and 12 to 28 down.
  box.left = box.right - c;
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Null());
  dc->Rectangle(box);
  dc->SelectObject(oldBrush);
  const int dx = box.Width() / 5;
  const int dy = box.Height() / 5;
  // Shrinks the square by a fifth on each side to leave room around the triangle, which points
  // down.
  box.DeflateRect(dx, dy);
  const CPoint triangle[3] = {CPoint(box.left, box.top), CPoint(box.right, box.top),
                              CPoint(box.right - (box.right - box.left) / 2, box.bottom)};
  CPoint device[3] = {triangle[0], triangle[1], triangle[2]};
  dc->LPtoDP(device, 3);
  const platform::Region region = platform::Region::Polygon(device, 3, platform::ALTERNATE);
  dc->FillRgn(region, platform::Brush::Solid(kDropMarkColor));
  dc->SelectObject(oldPen);
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);
}

void CTextFrame::DrawBorder(CEditView* view, CDC* dc, COLORREF color) {
  CRect pixels = m_rect;
  view->MMToPixelRect(pixels);
  const int w = pixels.Width();
  const int h = pixels.Height();
  dc->OffsetViewportOrg(pixels.left, pixels.top);
  // Styles below 103 are drawn one line per side; from 103 on the border painter draws the whole
  // border at once, as it is told which sides are present.
  if (m_lineStyle < 103) {
    if (m_sides[0] != 0) DrawStyledLine(view, dc, 0, 0, 0, h, m_lineStyle, m_lineWidth, color);
    if (m_sides[2] != 0) DrawStyledLine(view, dc, w, 0, w, h, m_lineStyle, m_lineWidth, color);
    if (m_sides[1] != 0) DrawStyledLine(view, dc, 0, 0, w, 0, m_lineStyle, m_lineWidth, color);
    if (m_sides[3] != 0) DrawStyledLine(view, dc, 0, h, w, h, m_lineStyle, m_lineWidth, color);
  } else {
    CBorderPainter painter(dc);
    painter.m_style = m_lineStyle;
    int thin = 2;
    int thick = 4;
    // The widths are 0.2 and 0.4 mm. The lower limits keep both lines visible when zoomed out, and
    // the thick one wider than the thin one.
    painter.m_thinWidth = std::max(view->MMToPixel(thin), 1);
    painter.m_thickWidth = std::max(view->MMToPixel(thick), 2);
    painter.m_color = color;
    painter.DrawBorder(CRect(0, 0, w, h), m_sides[0] != 0, m_sides[1] != 0, m_sides[2] != 0, m_sides[3] != 0, view);
  }
  dc->OffsetViewportOrg(-pixels.left, -pixels.top);
}

// Paints from back to front: drop mark, fill, outline, text and then the selection handles. What
// comes later covers what came before, so the order matters.
void CTextFrame::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  const bool printing = IsPrintingOrPreview(view, dc);
  // A frame that is not to be printed is left out of the print preview as well, so that the
  // preview matches the paper.
  if (printing && IsNoPrint()) return;
  const COLORREF color = printing && view->m_monochromePrinting ? 0 : m_lineColor;
  if (!dc->IsPrinting() && view->m_printPreview == 0 && !m_attrib.PopMenu.empty()) DrawDropMark(view, dc);
  switch (m_shape) {
    case 0:
      DrawRectFill(view, dc);
      DrawBorder(view, dc, color);
      break;
    // Circle and ellipse are drawn alike, since the circle is only an ellipse in a square
    // rectangle. Other values get no fill or outline, but their text is still drawn.
    case 1:
    case 2: {
      DrawEllipseFill(view, dc);
      CRect pixels = m_rect;
      view->MMToPixelRect(pixels);
      dc->OffsetViewportOrg(pixels.left, pixels.top);
      DrawStyledEllipse(view, dc, 0, 0, pixels.Width(), pixels.Height(), m_lineStyle, m_lineWidth, color);
      dc->OffsetViewportOrg(-pixels.left, -pixels.top);
      break;
    }
    default:
      break;
  }
  CTextObj::Draw(view, dc);
  const bool runState = view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->GetRunState();
  // Handles belong to editing, so they appear neither on paper nor while the control is in its run
  // state.
  if (!dc->IsPrinting() && !runState && view->IsSelected(this)) DrawTracker(view, dc, 1, false);
}

// ---- hit testing and resizing ----

int CTextFrame::HitTest(CEditView* view, int x, int y, bool selected) {
  const int hit = CTextObj::HitTest(view, x, y, selected);
  if (hit != 0) return hit;
  CRect outer = GetBoundRect();
  // A band 7 pixels wide around the frame also counts as a hit, so the border can be grabbed from
  // just outside. It is converted to document units to keep its width on screen at any zoom;
  // without a view, 7 units are used.
  const int band = view != nullptr ? view->PixelToMM(7) : 7;
  outer.InflateRect(band, band);
  const CPoint point(x, y);
  return outer.PtInRect(point) && !GetBoundRect().PtInRect(point) ? kBorderBand : 0;
}

void CTextFrame::MoveHandleTo(int n, int x, int y, CEditView* view) {
  const int protection = view != nullptr && view->GetDocument() != nullptr ? view->GetDocument()->GetProtectionType() : 0;
  // A locked frame or a protected document ignores the drag altogether. Without a view or a
  // document, only the lock is checked.
  if (GetLock() == 1 || protection != 0) return;
  CTextObj::MoveHandleTo(n, x, y, view);
  // Dragging one of these two handles keeps a circle in a square by enlarging the shorter side:
  // 120 by 80 becomes 120 by 120. The left and top edges stay put.
  if (m_shape == 1 && (n == 1 || n == 5)) {
    if (m_rect.Width() > m_rect.Height()) {
      m_rect.bottom = m_rect.top + m_rect.Width();
    } else {
      m_rect.right = m_rect.left + m_rect.Height();
    }
  }
  Relayout(view, 0, false);
  if (view != nullptr) view->InvalidateObj(this, false);
}

// ---- mouse, keys and automatic height ----

void CTextFrame::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (GetFlags().lock == kLockedForGood || !GetBoundRect().PtInRect(CPoint(x, y))) return;
  // Activation comes before the base class handles the click, so that the click already lands in
  // an active frame.
  if (!IsActive()) Activate(view);
  CTextObj::OnLButtonDown(view, flags, x, y);
}

void CTextFrame::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  if (GetFlags().lock == kLockedForGood) return;
  CTextObj::OnLButtonDblClk(view, flags, x, y);
}

void CTextFrame::UpdateSelection(CEditView* view) {
  CTextObj::UpdateSelection(view);
  if (view != nullptr) view->InvalidateObj(this, false);
}

// Without a view or a control there is no option to ask, and the height stays fixed.
bool CTextFrame::AutoHeight(CEditView* view) const {
  return view != nullptr && view->GetOcxCtrl() != nullptr && view->GetOcxCtrl()->m_bAutoIncreTextFrameHeight;
}

int CTextFrame::GetRowsHeight() const {
  int height = 0;
  for (const CTextRow* row : m_rows) height += row->GetRect().Height();
  return height;
}

void CTextFrame::FitHeightToRows(CEditView* view) {
  if (m_rows.empty()) return;
  // Sets the height rather than just raising it, so the frame can shrink too. With a top of 100,
  // two rows of 50 and a line space of 10, the bottom becomes 210.
  m_rect.bottom = m_rect.top + GetRowsHeight() + m_rows.back()->GetLineSpace();
  Relayout(view, 0, false);
}

void CTextFrame::InsertText(CEditView* view, const std::string& text, int repeat, int flags) {
  CTextObj::InsertText(view, text, repeat, flags);
  // Typing enlarges the frame only when the rows no longer fit; a frame that is taller than its
  // text keeps its height.
  if (AutoHeight(view) && GetRowsHeight() > m_rect.Height()) FitHeightToRows(view);
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CTextFrame::PasteText(CEditView* view, int mode) {
  CTextObj::PasteText(view, mode);
  if (AutoHeight(view) && GetRowsHeight() > m_rect.Height()) FitHeightToRows(view);
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CTextFrame::OnKeyDown(CEditView* view, int key, int repeat, int flags) {
  const bool autoHeight = AutoHeight(view);
  // With a fixed height, Enter needs room for about three fifths of another row, or else it acts
  // as the Down key. In a frame 100 high whose last row is 40 high and ends at 80, 80 + 24 = 104
  // is too much, so no paragraph is added.
  if (key == vk::kReturn && !autoHeight && !m_rows.empty()) {
    const CTextRow* last = m_rows.back();
    if (m_rect.Height() < last->GetBottom() + 3 * last->GetRect().Height() / 5) {
      CTextObj::OnKeyDown(view, vk::kDown, repeat, flags);
      return;
    }
  }
  CTextObj::OnKeyDown(view, key, repeat, flags);
  // Delete and Backspace count only with automatic height, where removing text may let the frame
  // shrink. Unlike typing, these keys fit the height even if the rows still have room.
  const bool resize = key == vk::kReturn || (autoHeight && (key == vk::kDelete || key == vk::kBack));
  if (resize && autoHeight && !m_rows.empty()) FitHeightToRows(view);
  if (resize && view != nullptr) view->InvalidateObj(this, false);
}

// ---- menus ----

void CTextFrame::AppendContextMenu(CEditView* view, QMenu* menu) {
  CTextObj::AppendContextMenu(view, menu);
  // While the text is being edited, the frame's own entries are offered only for a click on the
  // border.
  if (menu == nullptr || (IsActive() && !m_borderHit)) return;
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("设置别名(&N)"))->setData(33349);
  menu->addAction(QString::fromUtf8("文字框属性(&O)..."))->setData(33063);
}

void CTextFrame::ShowFieldMenu(CEditView* view, int choice) {
  // An active frame inserts through the base class. An inactive one looks up the item itself and
  // changes its text as a whole.
  if (IsActive()) {
    CTextObj::ShowFieldMenu(view, choice);
    return;
  }
  if (m_attrib.MenuFieldName.empty()) return;
  Deactivate(view);
  const std::string list =
      platform::GetPrivateProfileString("MenuData", m_attrib.MenuFieldName, "", "MenuData.ini", 1024);
  if (list.empty()) return;
  // The choice counts from 0 and the items from 1, so choice 0 fetches item 1. An empty item
  // changes nothing.
  const std::string item = GetPipeItem(list, choice + 1);
  if (item.empty()) return;
  // The undo record has to be made before the text changes, since it is meant to hold the earlier
  // state.
  if (view != nullptr) AddTextObjUndo(view->UndoManager(), 2, this);
  // A non-zero style replaces the whole text with the item; otherwise the item is added at the
  // end.
  if (m_attrib.MenuFieldNameStyle != 0) {
    SetWholeText(view, item);
  } else {
    InsertTextAtTail(view, item);
    Relayout(view, 0, false);
  }
}

void CTextFrame::CollectCellVars(CStringArray* names) {
  if (names != nullptr && !GetObjName().empty()) names->push_back(GetObjName());
}

// ---- XML ----

void CTextFrame::WriteXml(std::string& out, int indent) {
  std::string name = GetObjName();
  // The name is escaped in a copy, because a quotation mark in it would end the attribute early.
  // The object keeps the name as it was.
  EscapeXmlAttribute(name);
  out += MakeTabs(indent) + "<TextFrame ObjName=\"" + name + "\">\r\n";
  CTextObj::WriteXml(out, indent + 1);
  out += MakeTabs(indent) + "</TextFrame>\r\n";
}

// Expects the caller to have entered the TextFrame element already, and leaves it to the caller to
// leave it. Children with other names are passed over.
void CTextFrame::ReadTextFrameXml(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr) return;
  const std::string name = xml->GetAttrib("ObjName");
  if (!name.empty()) SetObjName(name);
  xml->ResetChildPos();
  while (xml->FindChildElement()) {
    const std::string child = xml->GetChildElementName();
    if (child == "SimpleText") {
      SetActive(view, true);
      // The caret goes to the end before each piece of text, so several SimpleText children follow
      // one another instead of overwriting.
      SetCaretPos(GetEndPos());
      RowAttrib paragraph;
      paragraph.FirstLineIndent =
          view != nullptr && view->GetOcxCtrl() != nullptr ? view->GetOcxCtrl()->GetDefaultIndent() : 2;
      AppendText(view, xml->GetChildElementData(), &paragraph, &m_typingAttrib);
      Relayout(view, 0, false);
      SetCaretPos(GetEndPos());
    } else if (child == "TextObj") {
      // If the child cannot be entered it is skipped without leaving, which keeps the reader at
      // the right depth.
      if (!xml->EnterElement()) continue;
      ReadTextObjXml(view, xml);
      xml->LeaveElement();
    } else if (child == "ObjName") {
      SetObjName(xml->GetChildElementData());
    }
  }
}

namespace {

// A report's font size in points: at least 5; a text that is no number gives 5 and one beyond the int range the
// largest int, never an undefined conversion.
int ReportFontSize(const std::string& text) {
  const double size = std::strtod(text.c_str(), nullptr);
  if (!(size >= 5.0)) return 5;  // also NaN
  if (size >= static_cast<double>(INT_MAX)) return INT_MAX;
  // Fractions are cut off, so "12.9" gives 12.
  return static_cast<int>(size);
}

}  // namespace

// Enters and leaves its element itself, unlike ReadTextFrameXml. Children are applied in the order
// they come, except alignment and row spacing, which are only collected in the loop.
void CTextFrame::ReadReportRectXml(CEditView* view, CXmlDoc* xml) {
  if (xml == nullptr) return;
  SetActive(view, false);
  if (!xml->EnterElement()) return;
  m_frameVerAlign = 0;
  m_attrib.LeftInMargin = m_attrib.TopInMargin = m_attrib.RightInMargin = 0;
  int alignment = 0;
  int lineSpace = 10;
  auto applyAll = [this, view](int code, const AttribValue& value) { SetAllAttribByCode(view, code, value); };
  while (xml->FindChildElement()) {
    const std::string name = xml->GetChildElementName();
    const std::string data = xml->GetChildElementData();
    const int number = StringToInt(data);
    // Edges are held within reach of the page's sums, as the object element's are.
    const int edge = std::clamp(number, -kMaxXmlCoordinate, kMaxXmlCoordinate);
    if (name == "Left") m_rect.left = edge;
    if (name == "Top") m_rect.top = edge;
    if (name == "Right") m_rect.right = edge;
    if (name == "Bottom") m_rect.bottom = edge;
    if (name == "LineType") m_lineStyle = number;
    if (name == "LineColor") m_lineColor = ColorFromName(data);
    if (name == "LineWidth") m_lineWidth = number;
    if (name == "PrintLocate" && number >= 0 && number <= 8) {
      // One number from 0 to 8 holds both directions: 5 gives 5 / 3 = 1, vertically centred, and 5
      // % 3 = 2, right-aligned. A number outside the range is ignored and the earlier values stay.
      m_frameVerAlign = number / 3;
      alignment = number % 3;
    }
    if (name == "Content") SetWholeText(view, data);
    if (name == "FontName") applyAll(kCodeFontName, {0, data});
    if (name == "Weight") applyAll(kCodeWeight, {number, {}});
    if (name == "Italic") applyAll(kCodeItalic, {number, {}});
    if (name == "FontSize") applyAll(kCodeFontNum, {ReportFontSize(data), {}});
    if (name == "DeleteLine" && !m_rows.empty()) applyAll(kCodeDeleteLine, {number, {}});
    if (name == "UnderLine") applyAll(kCodeUnderLine, {number, {}});
    if (name == "FontColor") applyAll(kCodeFontColor, {static_cast<std::int32_t>(ColorFromName(data)), {}});
    if (name == "RowInterval") lineSpace = number;
  }
  // Applied after the loop, so that rows created by Content get these values wherever PrintLocate
  // and RowInterval stood. The defaults are set as well, for rows added later.
  m_defaultRowAttrib.Alignment = alignment;
  m_defaultRowAttrib.LineSpace = lineSpace;
  for (CTextRow* row : m_rows) {
    row->SetRowAlignment(alignment);
    row->SetRowLineSpace(lineSpace);
  }
  SetTextMargin(view, 0, 0, 0, 0);
  xml->LeaveElement();
}

}  // namespace pellon
