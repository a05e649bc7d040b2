/*
 * Keeps a chart frame as an object that owns a list of child parts such as a title and a legend,
 * and draws, stores, copies and edits them together. The parts' rectangles are relative to the
 * chart's top left corner, so drawing shifts the viewport origin and mouse handling subtracts that
 * corner. While the chart is active, a press puts a part into the sub-selection; typing, keys, the
 * attribute setters and the property sheet then act on what is chosen there. Leaving the active
 * state empties the sub-selection. Adding, moving and removing parts by keyboard goes through the
 * view's undo manager when there is a view.
 */
#include "editor/tables/TableChart.h"

#include <QMenu>
#include <algorithm>
#include <memory>

#include "editor/model/ShapeWrap.h"
#include "editor/model/CellText.h"
#include "editor/tables/ChartAxis.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/EditView.h"
#include "editor/model/ListText.h"
#include "editor/model/PropertySheetService.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextRow.h"
#include "editor/text/UndoInsertObj.h"
#include "editor/text/UndoText.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "platform/win/Profile.h"
#include "platform/win/VirtualKeys.h"

namespace pellon {

namespace vk = platform::vk;

// The number is the newest schema that Serialize reads: 2001 added the wrap settings and 2002 the
// name. A further stored field needs a higher number here and its own check there.
PLATFORM_IMPLEMENT_SERIAL(CTableChart, CFilledObj, 2002)

namespace {

constexpr int kTextColourCode = 3;
// Counted in two-byte cells; CreateLegend doubles it to get a byte position.
constexpr int kColouredCells = 5;

// The literals in this source are UTF-8, while the text objects take CP936 bytes.
std::string Cp936(const char* utf8) { return platform::Utf8ToCp936(utf8); }

// The text as the text objects take it: two-byte cells.
std::string Cells(std::string text) {
  ToCharCellText(text, false);
  return text;
}

}  // namespace

CTableChart::CTableChart() = default;

// The view is not used, which is why Clone can pass null for it.
CTableChart::CTableChart(CEditView* /*view*/, int left, int top, int right, int bottom, CBasicObj* parent)
    : CFilledObj(nullptr, CRect(left, top, right, bottom), parent) {
  m_fillColor = 0xFFFFFF;
}

CTableChart::~CTableChart() { DeleteParts(); }

// Deletes from the back, so no pointers shift, and reads the list afresh each round until it is
// empty.
void CTableChart::DeleteParts() {
  while (!Children().empty()) {
    delete Children().back();
    ChildList().pop_back();
  }
}

// Takes ownership: the part is deleted with the chart unless it is removed first. A null part is
// ignored.
void CTableChart::AddPart(CBasicObj* part) {
  if (part == nullptr) return;
  part->SetParent(this);
  ChildList().push_back(part);
}

// ---- storage and copying ----

void CTableChart::Serialize(platform::Archive& ar) {
  // The stored order is the format: base fields, reserved value, parts, line, wrap, name. Both
  // branches must keep to it.
  CFilledObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_reserved;
    ar.WriteObjectArray(Children());
    ar << m_lineStyle << static_cast<std::int32_t>(m_lineColor) << m_lineWidth;
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    ar << m_name;
    return;
  }
  // Held in a local before the parts are read, so that the checks further down test the chart's
  // own schema whatever reading the parts does to the archive.
  const std::uint32_t schema = ar.GetObjectSchema();
  ar >> m_reserved;
  // Loading replaces the parts the chart already has; without this they would be mixed with the
  // loaded ones.
  DeleteParts();
  // Gathered outside the chart first, so a failed read leaves the chart with no parts rather than
  // with some of them.
  std::vector<CBasicObj*> parts;
  try {
    ar.ReadOwnedObjectArray(parts);
  } catch (...) {
    for (CBasicObj* part : parts) delete part;  // the parts read before a damaged one
    throw;
  }
  // AddPart also sets the parent, and drops null entries.
  for (CBasicObj* part : parts) AddPart(part);
  std::int32_t color = 0;
  ar >> m_lineStyle >> color >> m_lineWidth;
  m_lineColor = static_cast<COLORREF>(color);
  // Schema 2000 reads neither of the last two items, 2001 reads the wrap only, 2002 reads both;
  // what is not read keeps its present value. The missing-schema value is tested apart so that it
  // cannot pass for a recent one.
  if (schema >= 2001 && schema != platform::Archive::kNoSchema) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  if (schema >= 2002 && schema != platform::Archive::kNoSchema) ar >> m_name;
}

// A deep copy: CopyFrom brings over the chart's own fields, then each part is cloned in order. The
// caller owns the result, which has no parent yet.
CBasicObj* CTableChart::Clone() const {
  auto* copy = new CTableChart(nullptr, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, nullptr);
  copy->CopyFrom(this);
  for (const CBasicObj* part : Children()) {
    CBasicObj* clone = part != nullptr ? part->Clone() : nullptr;
    if (clone == nullptr) break;  // the copy stops at a part that cannot be copied
    copy->AddPart(clone);
  }
  return copy;
}

// The chart's own fields; its parts (plot, title, legend, typed frames) stay.
void CTableChart::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CFilledObj::CopyFrom(source);
  const auto* other = dynamic_cast<const CTableChart*>(source);
  // A source of another type has given its base fields by now and has nothing more to offer.
  if (other == nullptr) return;
  m_reserved = other->m_reserved;
  m_lineStyle = other->m_lineStyle;
  m_lineColor = other->m_lineColor;
  m_lineWidth = other->m_lineWidth;
  m_name = other->m_name;
}

// ---- drawing ----

void CTableChart::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  // Preview counts as output, so a no-print chart disappears there as it does on paper but stays
  // visible while editing.
  const bool output = view->m_printPreview != 0 || dc->IsPrinting();
  if (output && IsNoPrint()) return;
  // Drawn before the origin moves, as the fill works from the chart's own rectangle and not from a
  // corner at 0, 0.
  DrawRectFill(view, dc);
  const COLORREF border = output && view->m_monochromePrinting ? 0 : m_lineColor;
  CRect r = m_rect;
  view->MMToPixelRect(r);
  // From here 0, 0 is the chart's corner. The shift has to be undone below, so nothing in between
  // may return early.
  dc->OffsetViewportOrg(r.left, r.top);
  if (m_lineStyle != kNoLine) {
    DrawStyledRect(view, dc, 0, 0, r.Width(), r.Height(), m_lineStyle, m_lineWidth, border);  // device pixels
  }
  // Back to front: the first part in the list is drawn last and lies on top, which matches PartAt,
  // where the first hit wins.
  for (auto part = Children().rbegin(); part != Children().rend(); ++part) (*part)->Draw(view, dc);
  // Restored before the base class draws, so that it runs with the caller's origin.
  dc->OffsetViewportOrg(-r.left, -r.top);
  CBasicObj::Draw(view, dc);
}

// Passes the change on to the parts; their answers are dropped and the result is true even for a
// chart without parts.
bool CTableChart::RefreshData(CEditView* view, CBasicObj* changedCell) {
  for (CBasicObj* part : Children()) part->RefreshData(view, changedCell);
  return true;
}

// ---- line ----

void CTableChart::SetLineStyle(CEditView* view, int style, int /*side*/) {
  // One style, colour and width serve all four sides, so the side argument is ignored in this
  // group of accessors.
  m_lineStyle = style;
  AfterChange(view);
}
int CTableChart::GetLineStyle(int /*side*/) const { return m_lineStyle; }
void CTableChart::SetLineColor(CEditView* view, COLORREF color, int /*side*/) {
  m_lineColor = color;
  AfterChange(view);
}
COLORREF CTableChart::GetLineColor(int /*side*/) const { return m_lineColor; }
void CTableChart::SetLineWidth(CEditView* view, int width, int /*side*/) {
  m_lineWidth = width;
  AfterChange(view);
}
int CTableChart::GetLineWidth(int /*side*/) const { return m_lineWidth; }

void CTableChart::AppendContextMenu(CEditView* view, QMenu* menu) {
  if (menu == nullptr) return;
  // An active chart offers only the entries of its selected parts; its own property entry appears
  // only while it is inactive.
  if (IsActive()) {
    if (!Children().empty() && view != nullptr) {
      for (CBasicObj* part : Children()) {
        if (view->IsSelected(part)) part->AppendContextMenu(view, menu);
      }
    }
    return;
  }
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("图表框属性(&O)..."))->setData(33158);
}

// ---- title and legend ----

CTextFrame* CTableChart::CreateTitle(CEditView* view, const std::string& text) {
  auto* title = new CTextFrame(nullptr, CRect(225, 20, 625, 120));
  // Set ahead of AddPart so that the text and font calls below already run with the chart as
  // parent.
  title->SetParent(this);
  title->InsertTextAtHead(view, Cells(text));
  title->SetAlignment(view, 1);
  title->SetWeight(view, 700);
  title->SetFontSize(view, 18);
  title->SetFontName(view, Cp936("隶书"));
  title->SetLineSpace(view, 0);
  AddPart(title);
  MarkModified(view);
  return title;
}

// With lastSeries -1, names is a pipe-separated list with one entry per row. Otherwise names is a
// prefix that gets a number: "S" with lastSeries 2 gives the rows S0, S1 and S2, each after the
// square mark.
CTextFrame* CTableChart::CreateLegend(CEditView* view, int lastSeries, const std::string& names) {
  auto* legend = new CTextFrame(nullptr, CRect(780, 150, 960, 350));
  legend->SetParent(this);
  const std::string mark = Cp936("■");
  std::string text;
  if (lastSeries == -1) {
    // The items are counted from 1. Each entry begins with a carriage return, and the very first
    // one is cut off again below.
    const int bars = CountPipeItems(names);
    for (int item = 1; item <= bars; ++item) text += "\r" + mark + GetPipeItem(names, item);
    lastSeries = bars - 2;
  } else {
    for (int i = 0; i <= lastSeries; ++i) text += "\r" + mark + names + std::to_string(i);
  }
  // Each line with the mark before it becomes one row in front of the frame's empty row.
  std::string cells = Cells(text.empty() ? text : text.substr(1) + "\r");
  legend->InsertTextAtHead(view, cells);
  // The row count is a second limit, so a series without a row is passed over.
  for (int i = 0; i <= lastSeries && i < legend->GetRowCount(); ++i) {
    // The first five characters of the row's first run (whole two-byte cells, never past the run).
    const CSentence* run = legend->GetRow(i)->GetFirstSentence();
    // For a run of three cells, 6 bytes, the smaller of 10 and 6 gives 6; a longer run is coloured
    // up to byte 10. A missing or empty run gives 0 and the row is skipped.
    const int end = run != nullptr ? std::min<int>(kColouredCells * 2, static_cast<int>(run->Text().size())) : 0;
    if (end == 0) continue;
    AttribValue colour;
    colour.number = static_cast<std::int32_t>(SeriesColor(i));
    legend->SetRangeAttrib(view, kTextColourCode, colour, TextPos(i, 0, 0), TextPos(i, 0, end));
  }
  legend->SetLineSpace(view, 2);
  // The line space has just changed, so the rows are laid out again before their heights are added
  // up.
  legend->Relayout(view, 0, true);
  int rowsHeight = 0;
  for (int i = 0; i < legend->GetRowCount(); ++i) rowsHeight += legend->GetRow(i)->GetRect().Height();
  // The frame only grows. It starts 200 high, so rows totalling 260 move the bottom to 150 + 260
  // plus the last row's line space, while rows totalling 120 leave it alone.
  if (rowsHeight > legend->GetRect().Height() && legend->GetRowCount() > 0) {
    const CRect r = legend->GetRect();
    legend->SetRectRaw(r.left, r.top, r.right, r.top + rowsHeight + legend->GetLastRow()->GetLineSpace());
  }
  AddPart(legend);
  MarkModified(view);
  return legend;
}

// ---- editing while active ----
//
// While the chart is active its parts are chosen by a press on them (the chart's sub-selection); typing goes to a
// chosen text part that is being edited, or into a new text part when nothing is chosen; arrow keys move the chosen
// parts and Backspace or Delete removes them, each one undo step.

namespace {

// Read from the profile at each use, so a changed setting applies to the next arrow key; 2 is used
// when none is stored.
int MoveStep() { return platform::ApplicationProfile().GetProfileInt("Settings", "MoveStep", 2); }

}  // namespace

void CTableChart::SetActive(CEditView* view, bool active) {
  CFilledObj::SetActive(view, active);
  if (!active) ClearSubSelectionList();
}

void CTableChart::UpdateSelection(CEditView* view) {
  CFilledObj::UpdateSelection(view);
  // The active parts are found through the list, so they must be deactivated before it is cleared.
  for (CBasicObj* part : SubSelection()) {
    if (part->IsActive()) part->SetActive(view, false);
  }
  ClearSubSelectionList();
}

// Takes a point relative to the chart's corner and returns the topmost part under it, or null.
CBasicObj* CTableChart::PartAt(int x, int y) const {
  const CRect point(x, y, x + 1, y + 1);
  for (CBasicObj* part : Children()) {
    CRect r = part->GetRect();
    // Works on a copy, so a rectangle with swapped edges can be tested without changing the part.
    r.NormalizeRect();
    // The left and top edges belong to the part, the right and bottom ones do not: a part from 10
    // to 20 is hit at 10 and 19 but not at 20.
    if (r.left < point.right && point.left < r.right && r.top < point.bottom && point.top < r.bottom) return part;
  }
  return nullptr;
}

void CTableChart::OnLButtonDown(CEditView* view, unsigned flags, int x, int y) {
  if (!IsActive()) return;
  CBasicObj* part = PartAt(x - m_rect.left, y - m_rect.top);
  // A part being edited stops being active when the press lands elsewhere. The pressed part itself
  // stays active, so that it can receive the press below.
  for (CBasicObj* chosen : SubSelection()) {
    if (chosen != part && chosen->IsActive()) chosen->SetActive(view, false);
  }
  ClearSubSelectionList();
  m_dragging = false;
  if (part != nullptr) {
    SubSelectionList().push_back(part);
    if (part->IsActive()) {
      part->OnLButtonDown(view, flags, x - m_rect.left, y - m_rect.top);
    } else if (GetLock() == 0) {
      // Only an unlocked chart notes a drag start, in chart coordinates; in a locked one the part
      // is still chosen.
      m_dragging = true;
      m_dragStart = m_dragLast = CPoint(x - m_rect.left, y - m_rect.top);
    }
  }
  if (view != nullptr) view->InvalidateObj(this, false);
}

void CTableChart::OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) {
  // The first double click only activates the chart. A further one on a text part chooses that
  // part alone and opens it for typing.
  if (!IsActive()) {
    SetActive(view, true);
    return;
  }
  CBasicObj* part = PartAt(x - m_rect.left, y - m_rect.top);
  if (part != nullptr && dynamic_cast<CTextFrame*>(part) != nullptr) {
    SubSelectionList().assign(1, part);
    part->SetActive(view, true);
  }
  (void)flags;
}

void CTableChart::InsertText(CEditView* view, const std::string& text, int repeat, int flags) {
  if (!IsActive()) return;
  // A single chosen part takes the text only if it is a text frame being edited; otherwise the
  // text is dropped, as it is when several parts are chosen.
  if (SubSelection().size() == 1) {
    CBasicObj* part = SubSelection().front();
    if (dynamic_cast<CTextFrame*>(part) != nullptr && part->IsActive()) part->InsertText(view, text, repeat, flags);
    return;
  }
  if (!SubSelection().empty()) return;
  auto* frame = new CTextFrame(nullptr, CRect(0, 0, 300, 80));
  AddPart(frame);
  // Choosing and activating the new frame sends the next typed text through the first branch, into
  // this same frame.
  SubSelectionList().assign(1, frame);
  // The last argument is 1 for a part that was added; DeleteSelection passes 0 for removed ones.
  if (view != nullptr) AddInsertObjUndo(view->UndoManager(), 2, CObArray{frame}, 1);
  frame->SetActive(view, true);
  frame->SetCaretPos(0, 0, 0);
  frame->InsertText(view, text, repeat, flags);
  MarkModified(view);
}

void CTableChart::OnKeyDown(CEditView* view, int key, int repeat, int flags) {
  if (SubSelection().empty()) return;
  // A part being edited gets every key, so arrows and Delete work in its text and do not move or
  // remove the part.
  if (SubSelection().size() == 1 && SubSelection().front()->IsActive()) {
    SubSelection().front()->OnKeyDown(view, key, repeat, flags);
    return;
  }
  if (key == vk::kBack || key == vk::kDelete) {
    DeleteSelection(view);
    return;
  }
  int dx = 0, dy = 0;
  const int step = MoveStep();
  switch (key) {
    case vk::kLeft: dx = -step; break;
    case vk::kRight: dx = step; break;
    case vk::kUp: dy = -step; break;
    case vk::kDown: dy = step; break;
    // Other keys leave before anything is recorded or marked as modified.
    default: return;
  }
  if (view != nullptr) {
    const int page = GetPageIndex();
    // The record holds the opposite offset, the one that leads back: with step 2, Left moves by -2
    // and records 2. The page is given twice because the parts stay on it.
    view->UndoManager().AddMoveObjUndo(2, CObArray(SubSelection().begin(), SubSelection().end()), -dx, -dy, page, page);
  }
  for (CBasicObj* part : SubSelection()) part->OffsetRect(dx, dy);
  if (view != nullptr) view->InvalidateObj(this, false);
  MarkModified(view);
}

void CTableChart::DeleteSelection(CEditView* view) {
  if (GetLock() != 0 || SubSelection().empty()) return;
  if (SubSelection().size() == 1 && SubSelection().front()->IsActive()) {
    // Delete then edits the text of the active part instead of removing the part.
    SubSelection().front()->OnKeyDown(view, vk::kDelete, 1, 0);
    return;
  }
  // Copied first, because clearing the sub-selection would otherwise lose the parts that are to be
  // removed.
  const CObArray parts(SubSelection().begin(), SubSelection().end());
  ClearSubSelectionList();
  // The undo record takes the removed parts over; without a view nothing could bring them back.
  if (view != nullptr) AddInsertObjUndo(view->UndoManager(), 2, parts, 0);
  // The last argument is true only without a view. With one, the undo record needs the parts
  // alive.
  for (CBasicObj* part : parts) RemoveChild(view, part, view == nullptr);
  MarkModified(view);
}

// ---- character attributes of the chosen part ----
//
// A setter acts on the first chosen part (after a text undo record when it is a text object); a getter answers
// for it, or as any object does when nothing is chosen.

template <class Setter>
void CTableChart::SetOnChosenPart(CEditView* view, Setter set) {
  // Only the first chosen part is changed, even when several are chosen. The undo record is made
  // before the setter runs, so it keeps the old state.
  if (SubSelection().empty()) return;
  CBasicObj* part = SubSelection().front();
  if (view != nullptr && dynamic_cast<CTextObj*>(part) != nullptr) AddTextObjUndo(view->UndoManager(), 2, part);
  set(part);
  if (view != nullptr) view->InvalidateObj(this, false);
}

const CBasicObj* CTableChart::ChosenPart() const { return SubSelection().empty() ? nullptr : SubSelection().front(); }

void CTableChart::SetWeight(CEditView* view, int weight) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetWeight(view, weight); });
}
// The base class is named outright because a plain call would come back to this method without
// end. The other getters follow the same pattern.
int CTableChart::GetWeight() const { return ChosenPart() != nullptr ? ChosenPart()->GetWeight() : CBasicObj::GetWeight(); }
void CTableChart::SetItalic(CEditView* view, bool italic) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetItalic(view, italic); });
}
bool CTableChart::GetItalic() const { return ChosenPart() != nullptr ? ChosenPart()->GetItalic() : CBasicObj::GetItalic(); }
void CTableChart::SetFontName(CEditView* view, const std::string& name) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetFontName(view, name); });
}
std::string CTableChart::GetFontName() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetFontName() : CBasicObj::GetFontName();
}
void CTableChart::SetFontSize(CEditView* view, int size) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetFontSize(view, size); });
}
int CTableChart::GetFontSize() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetFontSize() : CBasicObj::GetFontSize();
}
void CTableChart::SetFontColor(CEditView* view, COLORREF color) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetFontColor(view, color); });
}
COLORREF CTableChart::GetFontColor() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetFontColor() : CBasicObj::GetFontColor();
}
void CTableChart::SetUnderLine(CEditView* view, int underline) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetUnderLine(view, underline); });
}
int CTableChart::GetUnderLine() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetUnderLine() : CBasicObj::GetUnderLine();
}
void CTableChart::SetAlignment(CEditView* view, int alignment) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetAlignment(view, alignment); });
}
int CTableChart::GetAlignment() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetAlignment() : CBasicObj::GetAlignment();
}

// The same for the other character and paragraph attributes.
#define CHART_PART_ATTRIBUTE(Type, Get, Set)                                                  \
  void CTableChart::Set(CEditView* view, Type value) {                                        \
    SetOnChosenPart(view, [&](CBasicObj* part) { part->Set(view, value); });                  \
  }                                                                                           \
  Type CTableChart::Get() const { return ChosenPart() != nullptr ? ChosenPart()->Get() : CBasicObj::Get(); }
// Each use defines a setter and getter pair with the behaviour of those above; the type serves as
// both parameter and result.
CHART_PART_ATTRIBUTE(int, GetCharMargin, SetCharMargin)
CHART_PART_ATTRIBUTE(int, GetAspectX, SetAspectX)
CHART_PART_ATTRIBUTE(int, GetDeleteLine, SetDeleteLine)
CHART_PART_ATTRIBUTE(int, GetSenType, SetSenType)
CHART_PART_ATTRIBUTE(int, GetVerAlignment, SetVerAlignment)
CHART_PART_ATTRIBUTE(int, GetFirstLineIndent, SetFirstLineIndent)
CHART_PART_ATTRIBUTE(int, GetTextEffect, SetTextEffect)
CHART_PART_ATTRIBUTE(COLORREF, GetSenGroundColor, SetSenGroundColor)
#undef CHART_PART_ATTRIBUTE

void CTableChart::SetSenMacro(CEditView* view, const std::string& macro) {
  // Written out because the text comes by reference, whereas the macro's setters take their value
  // by copy.
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetSenMacro(view, macro); });
}
std::string CTableChart::GetSenMacro() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetSenMacro() : CBasicObj::GetSenMacro();
}
int CTableChart::GetFontHeight() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetFontHeight() : CBasicObj::GetFontHeight();
}
void CTableChart::SetTextMargin(CEditView* view, int left, int top, int right, int bottom) {
  SetOnChosenPart(view, [&](CBasicObj* part) { part->SetTextMargin(view, left, top, right, bottom); });
}
CRect CTableChart::GetTextMargin() const {
  return ChosenPart() != nullptr ? ChosenPart()->GetTextMargin() : CBasicObj::GetTextMargin();
}

// ---- property sheet ----

void CTableChart::ShowPropertySheet(CEditView* view) {
  // The first chosen part shows its own sheet in place of the chart's.
  if (!SubSelection().empty()) {
    SubSelection().front()->ShowPropertySheet(view);
    return;
  }
  // The chart's sheet needs a view and opens only while the protection type is 0.
  if (view == nullptr || ProtectionType(view) != 0) return;
  PropertySheets().ShowObjectsSheet(view, this, CObArray{this}, Cp936("图表框属性"));
}

}  // namespace pellon
