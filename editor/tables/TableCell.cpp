/*
 * Handles what a table cell has beyond its text: the archive form, copies, the stretching of
 * embedded diagonal lines, the value text and the border attributes. Copies of the cell's own
 * fields go through CopyCellFields, while embedded objects are cloned apart, so a cell can take
 * another's fields and keep its own objects. A size change reaches ScaleLinesFrom, which stretches
 * the lines from a kept base rather than from where they last stood. Appearance setters change the
 * record first and then repaint if a view is given.
 */
#include "editor/tables/TableCell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <typeinfo>

#include "editor/model/XmlDoc.h"
#include "editor/drawing/ChildTracker.h"
#include "editor/drawing/Line.h"
#include "editor/model/CellText.h"
#include "editor/model/NumberText.h"
#include "editor/tables/FormulaProgram.h"
#include "editor/tables/TableFrame.h"
#include "editor/model/EditView.h"
#include "editor/model/ListText.h"
#include "platform/archive/Archive.h"

namespace pellon {

// The number must match kSchemaExtra, the newest layout that Serialize knows; a new stored field
// needs a new schema in both places.
PLATFORM_IMPLEMENT_SERIAL(CTableCell, CTextObj, 2006)

namespace {

constexpr std::uint32_t kSchemaEnterDown = 2001;
constexpr std::uint32_t kSchemaCellKind = 2002;
constexpr std::uint32_t kSchemaHideZero = 2003;
constexpr std::uint32_t kSchemaReport = 2004;
constexpr std::uint32_t kSchemaRadio = 2005;
constexpr std::uint32_t kSchemaExtra = 2006;

void StoreInt(platform::Archive& ar, std::int32_t value) { ar << value; }
std::int32_t LoadInt(platform::Archive& ar) {
  std::int32_t value = 0;
  ar >> value;
  return value;
}

}  // namespace

CTableCell::CTableCell() { ApplyCellDefaults(); }

// A null view leaves the cell without a document; Clone makes its copies this way.
CTableCell::CTableCell(CEditView* view, int left, int top, int right, int bottom, CBasicObj* parent)
    : CTextObj(view != nullptr ? view->GetDocument() : nullptr, left, top, right, bottom, nullptr) {
  m_parent = parent;
  ApplyCellDefaults();
}

CTableCell::~CTableCell() {
  m_childTracker.reset();
  delete m_numberFormat;
  m_numberFormat = nullptr;
}

void CTableCell::ApplyCellDefaults() {
  m_attrib.LeftInMargin = 5;
  m_attrib.TopInMargin = 5;
  m_attrib.RightInMargin = 5;
  m_defaultRowAttrib.LineSpace = 20;
  m_defaultRowAttrib.Alignment = 1;
  m_defaultRowAttrib.VerAlignment = 2;
  m_defaultRowAttrib.FirstLineIndent = 0;
}

CTableFrame* CTableCell::GetTable() const {
  // A cell's parent is a table frame: its exact class answers without a search through the class tree.
  if (m_parent != nullptr && typeid(*m_parent) == typeid(CTableFrame)) return static_cast<CTableFrame*>(m_parent);
  // Takes in classes derived from the frame; a null or other parent gives null.
  return dynamic_cast<CTableFrame*>(m_parent);
}

int CTableCell::XmlParagraphAlignment() const {
  const CTableFrame* table = GetTable();
  return table != nullptr ? table->m_defaultCellAlignment : 1;
}

// ---- storage ----

std::string CTableCell::BuildExtraAttributes(const std::string& radioValue) {
  std::string extra = "<CellAttrib>";
  if (!radioValue.empty()) {
    // "&", "<" and ">" as entities, so that the value reads back whole; other values are stored as they stand.
    std::string value = radioValue;
    EscapeXml(value);
    extra += "<RadioValue>" + value + "</RadioValue>";
  }
  extra += "</CellAttrib>";
  return extra;
}

// A text that is empty, unreadable or without a RadioValue gives an empty value, so older archives
// need no special case.
std::string CTableCell::RadioValueFromExtra(const std::string& extra) {
  if (extra.empty()) return {};
  CXmlDoc xml;
  if (!xml.SetDocText(extra)) return {};
  xml.ResetPos();
  if (!xml.FindElement("CellAttrib")) return {};
  if (!xml.FindChildElement("RadioValue")) return {};
  return xml.GetChildElementData();
}

void CTableCell::DeleteChildren() {
  for (auto it = Children().rbegin(); it != Children().rend(); ++it) delete *it;
  ClearChildList();
  // The sub-selection can name the objects just deleted, and GetText calls through it, so it is
  // emptied too.
  ClearSubSelectionList();
}

// Reading must follow the order of writing exactly. A cell stored with schema 2002 ends after the
// cell kind: the later fields then keep the values they had, which in a fresh cell are the
// defaults.
void CTableCell::Serialize(platform::Archive& ar) {
  const std::uint32_t schema = ar.IsStoring() ? kSchemaExtra : ar.GetObjectSchema();
  CTextObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteObjectArray(Children());
    CAttribList attributes;
    CellRecordToAttribList(m_record, &attributes);
    SerializeAttribList(ar, attributes);
    ar.WriteObject(m_numberFormat);
    StoreInt(ar, m_enterDown);
    StoreInt(ar, m_cellKind);
    StoreInt(ar, m_hideZero);
    ar << m_reportName << m_fieldName;
    StoreInt(ar, m_reportEnd);
    StoreInt(ar, m_checked);
    StoreInt(ar, m_radioGroup);
    // Rebuilt from m_radioValue at each store; anything else that a loaded text held is not
    // written again.
    m_extraAttributes = BuildExtraAttributes(m_radioValue);
    ar << m_extraAttributes;
    return;
  }
  DeleteChildren();
  ar.ReadOwnedObjectArray(ChildList());
  // Null entries must go before the loop below calls each child.
  std::erase(ChildList(), nullptr);
  for (CBasicObj* child : Children()) child->SetParent(this);
  CAttribList attributes;
  SerializeAttribList(ar, attributes);
  // The list holds just the fields that differ from their defaults, so without this reset the
  // absent ones would keep old values.
  m_record = CellRecord();
  AttribListToCellRecord(&attributes, m_record);
  delete m_numberFormat;
  // Cleared before the read, so that a read that throws leaves no dead pointer for the destructor
  // to delete again.
  m_numberFormat = nullptr;
  m_numberFormat = ar.ReadOwnedObject<CCell_Attrib>().release();
  if (schema >= kSchemaEnterDown) m_enterDown = LoadInt(ar);
  if (schema >= kSchemaCellKind) m_cellKind = LoadInt(ar);
  if (schema >= kSchemaHideZero) m_hideZero = LoadInt(ar);
  if (schema >= kSchemaReport) {
    ar >> m_reportName >> m_fieldName;
    m_reportEnd = LoadInt(ar);
  }
  if (schema >= kSchemaRadio) {
    m_checked = LoadInt(ar);
    m_radioGroup = LoadInt(ar);
  }
  if (schema >= kSchemaExtra) ar >> m_extraAttributes;
  m_radioValue = RadioValueFromExtra(m_extraAttributes);
}

// ---- copies ----

CBasicObj* CTableCell::Clone() const {
  auto* copy = new (std::nothrow) CTableCell(nullptr, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, nullptr);
  if (copy == nullptr) return nullptr;
  copy->CopyFrom(this);
  // CopyFrom leaves embedded objects out, so they are cloned as a second step.
  copy->CloneChildrenOf(*this);
  return copy;
}

// The cell's own fields and text; the objects it holds (diagonals, placed objects) stay.
void CTableCell::CopyFrom(const CBasicObj* source) {
  const auto* cell = dynamic_cast<const CTableCell*>(source);
  if (cell == nullptr || cell == this) return;
  CTextObj::CopyFrom(source);
  CopyCellFields(*cell, true);
}

// Content brought in from outside the document (a read fragment): the cell takes copies of what it holds.
void CTableCell::CopyContentFrom(const CBasicObj* source) {
  const auto* cell = dynamic_cast<const CTableCell*>(source);
  // Copying from itself must stop here: DeleteChildren would destroy the very objects to be
  // cloned.
  if (cell == nullptr || cell == this) return;
  CTextObj::CopyContentFrom(source);
  CopyCellFields(*cell, true);
  DeleteChildren();
  CloneChildrenOf(*cell);
}

void CTableCell::CloneChildrenOf(const CTableCell& source) {
  for (const CBasicObj* child : source.Children()) {
    CBasicObj* copy = child->Clone();
    if (copy == nullptr) continue;
    copy->SetParent(this);
    if (!AddChild(copy)) delete copy;
  }
}

// The base copy brings the text; passing false leaves the kind, check, radio and report fields as
// they are.
void CTableCell::CopyCellFormat(const CTableCell* source) {
  if (source == nullptr || source == this) return;
  CTextObj::CopyFrom(source);
  CopyCellFields(*source, false);
}

void CTableCell::CopyCellFields(const CTableCell& source, bool everything) {
  m_record = source.m_record;
  // Each cell deletes its own format, so the source's is cloned, not shared; a null one removes
  // the present format.
  ReplaceNumberFormat(source.m_numberFormat != nullptr ? source.m_numberFormat->Clone() : nullptr);
  m_rightWidth = source.m_rightWidth;
  m_bottomWidth = source.m_bottomWidth;
  if (!everything) return;
  m_enterDown = source.m_enterDown;
  m_cellKind = source.m_cellKind;
  m_checked = source.m_checked;
  m_radioGroup = source.m_radioGroup;
  m_hideZero = source.m_hideZero;
  m_reportName = source.m_reportName;
  m_fieldName = source.m_fieldName;
  m_reportEnd = source.m_reportEnd;
  m_extraAttributes = source.m_extraAttributes;
  m_radioValue = source.m_radioValue;
}

// m_rect must already hold the new rectangle, since ScaleLinesFrom takes the new size from it.
void CTableCell::OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) {
  if (Children().empty()) {
    CTextObj::OnRectChanged(view, oldLeft, oldTop, oldRight, oldBottom);
    return;
  }
  ScaleLinesFrom(oldRight - oldLeft, oldBottom - oldTop);
  // Text of its own beside the objects is laid out on the new size as well.
  if (GetRowCount() > 0) CTextObj::OnRectChanged(view, oldLeft, oldTop, oldRight, oldBottom);
}

std::vector<CRect> CTableCell::GetLineRects() const {
  std::vector<CRect> rects;
  for (const CBasicObj* child : Children()) {
    if (dynamic_cast<const CLine*>(child) != nullptr) rects.push_back(child->GetRect());
  }
  return rects;
}

// Rectangles go to the lines in child order, and other objects use up none. Too few leave the last
// lines as they are; surplus ones are ignored.
void CTableCell::SetLineRects(const std::vector<CRect>& rects) {
  size_t i = 0;
  for (CBasicObj* child : Children()) {
    if (dynamic_cast<CLine*>(child) == nullptr || i >= rects.size()) continue;
    const CRect& r = rects[i++];
    child->SetRectRaw(r.left, r.top, r.right, r.bottom);
  }
}

namespace {

// The places along an edge of a cell of size `s` where its diagonals end: the corners, the middle, and a sixth and a
// third from a corner or from the middle (as the line tool and the border picker place them).
std::array<int, 11> LineAnchors(int s) {
  // For s = 100 this gives 0, 16, 33, 17, 34, 50, 66, 83, 67, 84, 100. The entries are not sorted;
  // ScaledLineEnd pairs the two sizes by index, so their order must be the same for both.
  return {0, s / 6, s / 3, s / 2 - s / 3, s / 2 - s / 6, s / 2, s / 2 + s / 6, s / 2 + s / 3, s - s / 3, s - s / 6, s};
}

// A coordinate of a line end on a cell resized from `from` to `to`: an end at one of the cell's anchors stays at that
// anchor, so that the size given back (undo) gives the line back exactly; any other end is scaled and rounded.
int ScaledLineEnd(int value, int from, int to) {
  if (from == to || from == 0) return value;
  const std::array<int, 11> was = LineAnchors(from);
  const std::array<int, 11> now = LineAnchors(to);
  // From 100 to 200, an end at 16 is the anchor s / 6 and goes to 33, where scaling would give 32;
  // on the way back 33 gives 16. On small cells anchors coincide (at 12, s / 6 and s / 2 - s / 3
  // are both 2) and the first one found wins.
  for (size_t i = 0; i < was.size(); ++i) {
    if (was[i] == value) return now[i];
  }
  return static_cast<int>(std::lround(value * (static_cast<double>(to) / from)));
}

}  // namespace

void CTableCell::ScaleLinesFrom(int oldWidth, int oldHeight) {
  if (Children().empty() || (oldWidth == m_rect.Width() && oldHeight == m_rect.Height())) return;
  // Embedded lines (diagonals) stretch with the cell; other embedded objects keep their place.
  const std::vector<CRect> lines = GetLineRects();
  if (lines.empty()) return;
  // Lines that do not match the last stretch were set anew or never stretched, so their present
  // place at the old size becomes the base. Otherwise the base stays: after 100 to 200, going back
  // to 100 scales from 100 to 100 and returns the stored values unchanged.
  if (lines != m_lineStretched || m_lineBase.size() != lines.size()) {
    m_lineBase = lines;
    m_lineBaseWidth = oldWidth;
    m_lineBaseHeight = oldHeight;
  }
  // From the kept base, so that steps there and back never add up their rounding; an end at an anchor stays there.
  const int w = m_rect.Width();
  const int h = m_rect.Height();
  std::vector<CRect> stretched;
  for (const CRect& r : m_lineBase) {
    stretched.emplace_back(ScaledLineEnd(r.left, m_lineBaseWidth, w), ScaledLineEnd(r.top, m_lineBaseHeight, h),
                           ScaledLineEnd(r.right, m_lineBaseWidth, w), ScaledLineEnd(r.bottom, m_lineBaseHeight, h));
  }
  SetLineRects(stretched);
  m_lineStretched = std::move(stretched);
}

bool CTableCell::AddChild(CBasicObj* child, int unused) {
  if (child == nullptr) return false;
  return CTextObj::AddChild(child, unused);
}

void CTableCell::ReplaceNumberFormat(CCell_Attrib* format) {
  // Without this test, handing in the present format would delete it and then keep the dead
  // pointer.
  if (format == m_numberFormat) return;
  delete m_numberFormat;
  m_numberFormat = format;
}

// ---- values ----

std::string CTableCell::GetText() const {
  // With exactly one embedded object selected the answer is that object's text; with none or
  // several it is the cell's own.
  if (SubSelection().size() == 1 && SubSelection().front() != nullptr) return SubSelection().front()->GetText();
  return GetPlainText();
}

std::string CTableCell::GetValueText() const {
  if (m_numberFormat != nullptr && m_numberFormat->m_applied != 0) return m_numberFormat->GetValueText();
  return GetPlainText();
}

// Text that is no number gives 0, which a caller cannot tell from a real zero.
double CTableCell::GetNumberValue() const {
  double value = 0.0;
  if (ParseNumber(GetValueText(), value) == NumberKind::kNone) return 0.0;
  return value;
}

void CTableCell::SetCellText(CEditView* view, const std::string& text) {
  // An empty text changes nothing; it does not clear the cell.
  if (text.empty()) return;
  std::string cells = text;
  ToCharCellText(cells, false);
  ClearText(view);
  SetPlainText(view, cells);
}

// ---- appearance ----

void CTableCell::RepaintCell(CEditView* view) {
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CTableCell::SetVerAlignment(CEditView* view, int alignment) {
  if (GetLock() != 0 || alignment == m_record.VerAlignment) return;
  m_record.VerAlignment = alignment;
  // Laid out before the repaint, so that the text is drawn in its new place.
  if (view != nullptr) Relayout(view, 0, false);
  RepaintCell(view);
}

// Any side other than kRightBorder counts as the bottom border, here and in the other border
// methods.
void CTableCell::SetLineStyle(CEditView* view, int style, int side) {
  (side == kRightBorder ? m_record.RightLineStyle : m_record.BottomLineStyle) = style;
  RepaintCell(view);
}

int CTableCell::GetLineStyle(int side) const {
  return side == kRightBorder ? m_record.RightLineStyle : m_record.BottomLineStyle;
}

void CTableCell::SetLineColor(CEditView* view, COLORREF color, int side) {
  (side == kRightBorder ? m_record.RightLineColor : m_record.BottomLineColor) = static_cast<std::int32_t>(color);
  RepaintCell(view);
}

COLORREF CTableCell::GetLineColor(int side) const {
  // The record keeps colours as signed 32-bit values; the cast gives back the COLORREF that was
  // set.
  return static_cast<COLORREF>(side == kRightBorder ? m_record.RightLineColor : m_record.BottomLineColor);
}

// The widths are fields of the cell, not of its record, so CopyCellFields copies them separately.
int CTableCell::GetLineWidth(int side) const { return side == kRightBorder ? m_rightWidth : m_bottomWidth; }

}  // namespace pellon
