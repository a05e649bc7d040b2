/*
 * Keeps a pie chart whose slices each take their value from one referenced table cell, and draws,
 * stores, copies and refreshes it. The chart owns its slices and deletes them when it is
 * destroyed, loaded again or overwritten by a copy. A changed cell is offered to each slice, and
 * the chart repaints only if one of them reads it. Drawing works from the values held in the
 * slices, turns them into sweeps in tenths of a degree and walks round the rim from the start
 * angle, so the order of the slices is the order on the pie.
 */
#include "editor/tables/PieChart.h"

#include <QMenu>
#include <cmath>
#include <cstdio>

#include "editor/model/ClockAngle.h"
#include "editor/model/ShapeWrap.h"
#include "editor/tables/ChartAxis.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/DocumentFormulaSource.h"
#include "editor/tables/TableSheetService.h"
#include "editor/tables/TableCell.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"

namespace pellon {

// The chart's schema number is tested again in CPieChart::Serialize, which decides by it whether
// wrap data follows the slices.
PLATFORM_IMPLEMENT_SERIAL(CPieCell, CBasicObj, 2000)
PLATFORM_IMPLEMENT_SERIAL(CPieChart, CBasicObj, 2001)

// ---- the slice ----

CPieCell::CPieCell() = default;

CPieCell::CPieCell(CEditView* /*view*/, int left, int top, int right, int bottom, CBasicObj* parent)
    : CBasicObj(CRect(left, top, right, bottom), parent) {}

void CPieCell::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The order and the 32-bit width of the colours are the stored format; the reading branch
    // below must match them field by field.
    ar << static_cast<std::int32_t>(m_color) << static_cast<std::int32_t>(m_labelColor) << m_source << m_value;
    return;
  }
  std::int32_t color = 0, labelColor = 0;
  ar >> color >> labelColor >> m_source >> m_value;
  m_color = static_cast<COLORREF>(color);
  m_labelColor = static_cast<COLORREF>(labelColor);
}

CBasicObj* CPieCell::Clone() const {
  auto* copy = new CPieCell(nullptr, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, nullptr);
  copy->CopyFrom(this);
  return copy;
}

void CPieCell::CopyFrom(const CBasicObj* source) {
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  const auto* other = dynamic_cast<const CPieCell*>(source);
  if (other == nullptr) return;
  m_color = other->m_color;
  m_labelColor = other->m_labelColor;
  m_source = other->m_source;
  m_value = other->m_value;
}

bool CPieCell::RefreshData(CEditView* view, CBasicObj* changedCell) {
  const auto* cell = dynamic_cast<const CTableCell*>(changedCell);
  if (cell == nullptr || view == nullptr) return false;
  // Only the slice's own reference is put into upper case here, so a match relies on GetCellRef
  // giving upper-case letters.
  if (platform::MakeUpper(m_source) != cell->GetCellRef(view, 2, true)) return false;
  m_value = DocumentCellValue(view->GetDocument(), m_source);
  // True means that the slice reads this cell, even if the value came out the same as before.
  return true;
}

// ---- the chart ----

CPieChart::CPieChart() = default;

CPieChart::CPieChart(CEditView* /*view*/, int left, int top, int right, int bottom, CBasicObj* parent)
    : CBasicObj(CRect(left, top, right, bottom), parent), m_labelMode(kValueAndPercent) {}

CPieChart::~CPieChart() { DeleteSlices(); }

void CPieChart::DeleteSlices() {
  while (!m_slices.empty()) {
    delete m_slices.back();
    m_slices.pop_back();
  }
}

void CPieChart::Serialize(platform::Archive& ar) {
  CBasicObj::Serialize(ar);
  if (ar.IsStoring()) {
    // The start angle takes up two fields of the stored format; writing it once would make the
    // reader take the label mode for an angle.
    ar << m_startAngle << m_startAngle << m_labelMode;
    ar.WriteObjectArray(m_slices);
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  std::int32_t first = 0;
  ar >> first >> m_startAngle >> m_labelMode;  // the second copy of the start angle is the one kept
  // The slices held so far go first, since the list is about to be filled with newly read objects
  // that the chart then owns.
  DeleteSlices();
  ar.ReadOwnedObjectArray(m_slices);
  // Sweeps, Draw and RefreshData use the slice pointers without a test, so no null entry may stay
  // in the list.
  std::erase(m_slices, nullptr);
  for (CPieCell* slice : m_slices) slice->SetParent(this);
  // Data stored with a schema below 2001 ends after the slices, and reading on would take bytes of
  // whatever comes next. Storing writes the wrap fields in every case.
  if (schema >= 2001 && schema != platform::Archive::kNoSchema) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
}

CBasicObj* CPieChart::Clone() const {
  auto* copy = new CPieChart(nullptr, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, nullptr);
  copy->CopyFrom(this);
  return copy;
}

void CPieChart::CopyFrom(const CBasicObj* source) {
  // Copying a chart onto itself has to stop here, because DeleteSlices below would delete the very
  // slices to be cloned.
  if (source == nullptr || source == this) return;
  CBasicObj::CopyFrom(source);
  const auto* other = dynamic_cast<const CPieChart*>(source);
  if (other == nullptr) return;
  m_startAngle = other->m_startAngle;
  m_labelMode = other->m_labelMode;
  DeleteSlices();
  for (const CPieCell* slice : other->m_slices) {
    // Each slice is cloned rather than shared, as both charts delete their slices in the end.
    auto* clone = dynamic_cast<CPieCell*>(slice->Clone());
    if (clone == nullptr) break;
    clone->SetParent(this);
    m_slices.push_back(clone);
  }
}

CPieCell* CPieChart::AddSlice(CEditView* view, const std::string& reference) {
  auto* slice = new CPieCell(view, 0, 0, 0, 0, this);
  // The colour follows from the number of slices before this one is added: the first gets colour
  // 0, and after kSeriesColorCount slices the colours start over.
  slice->m_color = SeriesColor(static_cast<int>(m_slices.size()) % kSeriesColorCount);
  slice->m_labelColor = 0;
  slice->m_source = reference;
  slice->m_value = DocumentCellValue(view != nullptr ? view->GetDocument() : nullptr, reference);
  m_slices.push_back(slice);
  return slice;
}

void CPieChart::RepaintHolder(CEditView* view) {
  if (view == nullptr) return;
  // A chart inside another object has that object repainted in its place.
  view->InvalidateObj(m_parent != nullptr ? m_parent : this, false);
}

bool CPieChart::RefreshData(CEditView* view, CBasicObj* changedCell) {
  bool changed = false;
  // The slice's RefreshData stands before the ||, so it is called for every slice; the other way
  // round, the slices after the first match would keep old values.
  for (CPieCell* slice : m_slices) changed = slice->RefreshData(view, changedCell) || changed;
  if (changed) RepaintHolder(view);
  return changed;
}

void CPieChart::OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) {
  CBasicObj::OnRectChanged(view, oldLeft, oldTop, oldRight, oldBottom);
  // Keeps the chart square by its longer side with the top left corner fixed: 300 by 200 becomes
  // 300 by 300. The base class sees the rectangle before this correction.
  const int side = std::max(m_rect.Width(), m_rect.Height());
  m_rect.right = m_rect.left + side;
  m_rect.bottom = m_rect.top + side;
  RepaintHolder(view);
}

void CPieChart::MoveBy(CEditView* view, int dx, int dy) {
  // A locked chart stays where it is, and so does one with protection type 1; other protection
  // types still allow moving.
  if (GetLock() != 0 || ProtectionType(view) == 1) return;
  OffsetRect(dx, dy);
  if (view != nullptr) {
    if (m_parent != nullptr) {
      view->InvalidateObj(m_parent, false);
    } else {
      // The rectangle has already moved, so repainting the whole client area covers both the old
      // and the new place.
      view->InvalidateWindowRect(view->GetClientRectPixels(), true);
    }
  }
  if (m_parent == nullptr && GetWrapType() != 0 && view != nullptr && view->GetCurWorkForm() != nullptr) {
    if (CTablePage* page = view->GetCurWorkForm()->GetPage(GetPageIndex())) page->InvalidateAll(view);
  }
  MarkModified(view);
}

// ---- geometry and labels ----

CPoint CPieChart::PointOnEllipse(const CRect& rect, int angle, int distance) {
  CPoint point;
  PointAtClockAngle(rect.left, rect.top, rect.right, rect.bottom, angle, distance, point);
  return point;
}

std::vector<int> CPieChart::Sweeps() const {
  double total = 0.0;
  for (const CPieCell* slice : m_slices) total += slice->m_value;
  // Gets one entry per slice, zeros included, because Draw uses the same index for both lists. The
  // values 1, 2 and 4 give 514, 1028 and 2057; cutting off the fractions leaves the sum at 3599
  // instead of 3600.
  std::vector<int> sweeps;
  for (const CPieCell* slice : m_slices) {
    // A pie whose values sum to 0 has no slices to show (the sweep would divide by zero).
    // Values so large that they overflow the total, or of mixed signs that nearly cancel, give no sweep that
    // a pie can show: such a slice is left out rather than turned into an undefined angle.
    const double sweep = total == 0.0 ? 0.0 : slice->m_value * 3600 / total;
    // The range is tested before the cast, since casting a double that does not fit an int is
    // undefined. Values of 100 and -99 have the total 1 and would sweep 360000 and -356400, so
    // both become 0.
    sweeps.push_back(std::isfinite(sweep) && std::abs(sweep) <= 36000.0 ? static_cast<int>(sweep) : 0);
  }
  return sweeps;
}

std::string CPieChart::LabelText(const CPieCell* slice, int sweep) const {
  char percent[32];
  // A full circle of 3600 is 100 percent, so 36 is one percent: a sweep of 1200 gives "33%". A
  // slice whose sweep was set to 0 is labelled 0% whatever its value.
  std::snprintf(percent, sizeof percent, "%.0f%%", sweep / 36.0);
  switch (m_labelMode) {
    case kValue: return DoubleToString(slice->m_value, -1);
    case kPercent: return percent;
    case kValueAndPercent: return DoubleToString(slice->m_value, -1) + "(" + percent + ")";
    default: return {};
  }
}

// One eighth of the width up to 300, then constant: 200 gives 25, and 300 gives 37 after rounding
// down, so there is no jump at the limit.
int CPieChart::LabelHeight() const { return m_rect.Width() <= 300 ? m_rect.Width() * 375 / 3000 : 37; }

void CPieChart::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  if ((view->m_printPreview != 0 || dc->IsPrinting()) && IsNoPrint()) return;
  const int saved = dc->SaveDC();
  // A copy is converted to pixels; m_rect stays in page units, which LabelHeight still needs.
  CRect r = m_rect;
  view->MMToPixelRect(r);
  // The disc is first filled with colour 0, black, and the slices are painted over it.
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(0));
  dc->Ellipse(r);
  int height = LabelHeight();
  view->MMToPixel(height);
  // A negative height asks GDI for the height of the characters rather than that of the whole text
  // cell.
  const platform::Font font = platform::Font::Create(-height, height / 2, 0, 500, 400, false, false, false, 134,
                                                     platform::Utf8ToCp936("宋体"));
  const platform::Font oldFont = dc->SelectObject(font);
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  int angle = m_startAngle % 3600;  // the same place on the rim; the running angle then cannot overflow
  CPoint p = PointOnEllipse(r, angle, 0);
  const std::vector<int> sweeps = Sweeps();
  for (size_t i = 0; i < m_slices.size(); ++i) {
    const CPieCell* slice = m_slices[i];
    const int sweep = sweeps[i];
    angle += sweep;
    const CPoint q = PointOnEllipse(r, angle, 0);
    // Slices are painted without an outline; the rim is drawn once after the loop.
    const platform::Pen oldPen = dc->SelectObject(platform::Pen::Null());
    dc->SelectObject(platform::Brush::Solid(slice->m_color));
    // GDI sweeps from the first point to the second counter-clockwise, so with angles growing
    // clockwise the slice's end q goes before its start p.
    if (q != p) dc->Pie(r, q, p);
    dc->SelectObject(oldPen);
    // Must come before the jump for charts without labels, or the next slice would start at the
    // wrong point.
    p = q;
    if (m_labelMode == kNoLabels) continue;
    const std::string label = LabelText(slice, sweep);
    const platform::Size extent = dc->GetTextExtent(label);
    int distance = extent.cy;
    // The distance is four fifths of the label's longer side, but at least its height: 60 by 16
    // gives 48, while 16 by 16 gives 12 and stays at 16.
    if (4 * std::max(extent.cx, extent.cy) / 5 >= extent.cy) distance = 4 * std::max(extent.cx, extent.cy) / 5;
    // The angle already stands at the end of the slice, so half the sweep is taken back to reach
    // its middle; the text is then centred on that point.
    const CPoint anchor = PointOnEllipse(r, angle - sweep / 2, distance);
    const COLORREF oldColor = dc->SetTextColor(slice->m_labelColor);
    dc->TextOut(anchor.x - extent.cx / 2, anchor.y - extent.cy / 2, label);
    dc->SetTextColor(oldColor);
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
  // With a hollow brush only the outline is drawn, on top of the slices that would otherwise cover
  // it.
  dc->SelectObject(platform::Brush::Null());
  dc->Ellipse(r);
  dc->SelectObject(oldBrush);
  dc->RestoreDC(saved);
  CBasicObj::Draw(view, dc);
}

void CPieChart::AppendContextMenu(CEditView* /*view*/, QMenu* menu) {
  if (menu == nullptr) return;
  menu->addSeparator();
  menu->addAction(QString::fromUtf8("图表属性(&O)..."))->setData(33158);
}

void CPieChart::ShowPropertySheet(CEditView* view) {
  // Any protection at all keeps the sheet closed, which is stricter than the test in MoveBy.
  if (view == nullptr || ProtectionType(view) != 0) return;
  // The sheet edits a copy, so the chart keeps its label mode when the sheet returns false.
  int mode = m_labelMode;
  if (!TableSheets().ShowPieChartSheet(mode)) return;
  m_labelMode = mode;
  RepaintHolder(view);
}

}  // namespace pellon
