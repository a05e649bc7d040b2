/*
 * Turns the numbers of a table chart into a drawn plot. Values enter through SetValue; CalcScale
 * then derives the scale, its labels, the plot origin and the rectangle of each value, and Draw
 * paints from those stored results without computing them again. So CalcScale has to follow the
 * adding of values, and the category labels must be set before it because it measures them.
 * RefreshData and OnRectChanged run it themselves, after a bound cell or the size changes. The
 * computed results are archived and copied along with the values.
 */
#include "editor/tables/ChartAxis.h"

#include <QImage>
#include <QMenu>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "editor/drawing/Rectangle.h"
#include "editor/model/ShapeWrap.h"
#include "editor/model/NumberText.h"
#include "editor/model/PellonData.h"
#include "editor/model/PropertySheetService.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/DocumentFormulaSource.h"
#include "editor/tables/TableCell.h"
#include "editor/model/EditView.h"
#include "platform/archive/Archive.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/text/Cp936.h"
#include "platform/text/ByteString.h"
#include "platform/text/MulDiv.h"

namespace pellon {

// New records are written with schema 2001; Serialize also accepts 2000, so raising this number
// needs a matching branch there.
PLATFORM_IMPLEMENT_SERIAL(CAxis, CBasicObj, 2001)

// The series arrays are stored under the name of the plain object array, schema 0.
const platform::RuntimeClass CSeriesArray::kRuntimeClassRecord{"CObArray", &platform::ArchiveObject::kRuntimeClassRecord,
                                                               0, platform::RuntimeClass::Storage::Fixed,
                                                               &CSeriesArray::CreateObject};
// Nothing reads this constant; it exists so that its initialiser registers the class before any
// record is loaded by its stored name.
[[maybe_unused]] static const bool kSeriesArrayRegistered =
    platform::RegisterRuntimeClass(&CSeriesArray::kRuntimeClassRecord);

namespace {

// Blue is the high byte and red the low one: the first entry, 0xFF8000, is blue 255, green 128,
// red 0.
constexpr COLORREF kSeriesColors[kSeriesColorCount] = {
    0xFF8000, 0x8080FF, 0x80FF80, 0xFFFF80, 0x80FFFF, 0xC080FF, 0xFF80FF, 0x0000FF, 0xC08000, 0xC08080, 0xFF00FF, 0x40400C,
    0x4080FF, 0x808000, 0x804000, 0x8000FF, 0x008000, 0xFF0000, 0x800080, 0xFF0080, 0x000000, 0x808080, 0xC0C0C0};

// Converted once, on first use, so constructing an axis costs no conversion and does not depend on
// the order of static initialisation.
const std::string& SongTi() {
  static const std::string face = platform::Utf8ToCp936("宋体");
  return face;
}

constexpr int kTickLength = 20;  // 0.1 mm

}  // namespace

COLORREF SeriesColor(int index) {
  // Series beyond the table start it again, as the pie chart does.
  if (index < 0) index = 0;
  // With 23 entries, index 23 gives the first colour again and index 25 the third.
  return kSeriesColors[index % kSeriesColorCount];
}

// Empty items are kept, so an item's position still matches its category or scale step: "a||b|"
// gives "a", "" and "b". An empty list gives no items.
std::vector<std::string> LabelListItems(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', start)) {
    items.push_back(list.substr(start, bar - start));
    start = bar + 1;
  }
  return items;
}

// ---- the series array ----

CSeriesArray::~CSeriesArray() { DeleteValues(); }

// Leaves the vector empty rather than full of dead pointers, so that both the destructor and a
// reload in Serialize can use it.
void CSeriesArray::DeleteValues() {
  while (!m_values.empty()) {
    delete m_values.back();
    m_values.pop_back();
  }
}

void CSeriesArray::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObjectArray(m_values);
    return;
  }
  DeleteValues();
  ar.ReadOwnedObjectArray(m_values);
  // With null entries gone, the loops over a series can use each value without a test. The values
  // after a removed entry move down one category.
  std::erase(m_values, nullptr);
}

// ---- construction ----

CAxis::CAxis() { InitDefaults(); }

// The document is not used; the rectangle and the parent go to the base class.
CAxis::CAxis(CPellonData* /*document*/, const CRect& rect, CBasicObj* parent) : CBasicObj(rect, parent) {
  InitDefaults();
}

// Sets just the three font faces, which both constructors need; the other fields get their
// defaults in the class definition.
void CAxis::InitDefaults() {
  m_categoryFontFace = SongTi();
  m_scaleFontFace = SongTi();
  m_valueFontFace = SongTi();
}

CAxis::~CAxis() { DeleteContents(); }

// Deleting a series deletes its values through the destructor of CSeriesArray. Besides the
// destructor, loading and copying call this before they refill the axis.
void CAxis::DeleteContents() {
  while (!m_series.empty()) {
    delete m_series.back();
    m_series.pop_back();
  }
  while (!Children().empty()) {
    delete Children().back();
    ChildList().pop_back();
  }
}

// The first series alone decides the count. Other series may be longer or shorter, which is why
// GetValue checks the index against the series asked for.
int CAxis::GetCategoryCount() const {
  return m_series.empty() ? 0 : static_cast<int>(m_series.front()->m_values.size());
}

CDataRectangle* CAxis::GetValue(int series, int index) const {
  if (series < 0 || series >= GetSeriesCount()) return nullptr;
  const auto& values = m_series[series]->m_values;
  return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : nullptr;
}

// ---- storage ----

void CAxis::Serialize(platform::Archive& ar) {
  // The order of the fields is the file format: the loading half below must read them in the same
  // order and with the same widths.
  if (ar.IsStoring()) {
    CBasicObj::Serialize(ar);
    ar.WriteObjectArray(Children());
    ar.WriteObjectArray(m_series);
    ar << m_chartType << m_categoryLabels << m_scaleLabels << m_scaleMax << m_scaleMin << m_scaleStep;
    ar << m_categoryAngle << m_scaleAngle;
    ar << static_cast<std::int32_t>(m_wallColor) << static_cast<std::int32_t>(m_floorColor)
       << static_cast<std::int32_t>(m_framePenColor);
    ar << m_plotX << m_plotY << m_gridMode;
    ar << m_categoryFontHeight << m_scaleFontHeight << m_valueFontHeight;
    ar << m_categoryFontFace << m_scaleFontFace << m_valueFontFace;
    ar << m_reserved[0] << m_reserved[1] << m_reserved[2];
    SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
    return;
  }
  const std::uint32_t schema = ar.GetObjectSchema();
  if (schema != 2000 && schema != 2001) return;  // nothing of another schema is read
  CBasicObj::Serialize(ar);
  // Done after the schema check, so a record of an unknown schema leaves the present contents as
  // they are.
  DeleteContents();
  ar.ReadOwnedObjectArray(ChildList());
  std::erase(ChildList(), nullptr);
  for (CBasicObj* child : Children()) child->SetParent(this);
  ar.ReadOwnedObjectArray(m_series);
  std::erase(m_series, nullptr);
  std::int32_t wall = 0, floor = 0, pen = 0;
  ar >> m_chartType >> m_categoryLabels >> m_scaleLabels >> m_scaleMax >> m_scaleMin >> m_scaleStep;
  ar >> m_categoryAngle >> m_scaleAngle >> wall >> floor >> pen;
  m_wallColor = static_cast<COLORREF>(wall);
  m_floorColor = static_cast<COLORREF>(floor);
  m_framePenColor = static_cast<COLORREF>(pen);
  ar >> m_plotX >> m_plotY >> m_gridMode;
  ar >> m_categoryFontHeight >> m_scaleFontHeight >> m_valueFontHeight;
  ar >> m_categoryFontFace >> m_scaleFontFace >> m_valueFontFace;
  ar >> m_reserved[0] >> m_reserved[1] >> m_reserved[2];
  // A 2000 record ends before the wrap data; reading it there would consume bytes that belong to
  // whatever follows.
  if (schema == 2001) SerializeWrap(ar, MutablePlacement().wrapType, MutablePlacement().wrapMargins);
  // The parent of a value is the axis, not its series. CSeriesArray::Serialize does not know the
  // axis, so the link is made here, once the series are loaded.
  for (CSeriesArray* series : m_series) {
    for (CDataRectangle* value : series->m_values) value->SetParent(this);
  }
}

// ---- copying and moving ----

CBasicObj* CAxis::Clone() const {
  auto* copy = new CAxis(nullptr, m_rect, nullptr);
  copy->CopyFrom(this);
  return copy;
}

// The base part is copied from any source, the chart part just from another axis. The test for
// self must stay ahead of DeleteContents, which would otherwise empty the source before it is
// read.
void CAxis::CopyFrom(const CBasicObj* source) {
  CBasicObj::CopyFrom(source);
  const auto* other = dynamic_cast<const CAxis*>(source);
  if (other == nullptr || other == this) return;
  DeleteContents();
  m_chartType = other->m_chartType;
  m_categoryLabels = other->m_categoryLabels;
  m_scaleLabels = other->m_scaleLabels;
  m_scaleMax = other->m_scaleMax;
  m_scaleMin = other->m_scaleMin;
  m_scaleStep = other->m_scaleStep;
  m_categoryAngle = other->m_categoryAngle;
  m_scaleAngle = other->m_scaleAngle;
  m_wallColor = other->m_wallColor;
  m_floorColor = other->m_floorColor;
  m_framePenColor = other->m_framePenColor;
  m_plotX = other->m_plotX;
  m_plotY = other->m_plotY;
  m_gridMode = other->m_gridMode;
  m_categoryFontHeight = other->m_categoryFontHeight;
  m_scaleFontHeight = other->m_scaleFontHeight;
  m_valueFontHeight = other->m_valueFontHeight;
  m_categoryFontFace = other->m_categoryFontFace;
  m_scaleFontFace = other->m_scaleFontFace;
  m_valueFontFace = other->m_valueFontFace;
  std::copy(std::begin(other->m_reserved), std::end(other->m_reserved), std::begin(m_reserved));
  for (const CSeriesArray* series : other->m_series) {
    // The unique_ptr owns the series while its values are cloned, so an exception on the way frees
    // the series and the clones already in it.
    auto copy = std::make_unique<CSeriesArray>();
    for (const CDataRectangle* value : series->m_values) {
      auto* clone = dynamic_cast<CDataRectangle*>(value->Clone());
      if (clone == nullptr) continue;
      clone->SetParent(this);
      copy->m_values.push_back(clone);
    }
    m_series.push_back(copy.release());
  }
  for (const CBasicObj* child : other->Children()) {
    if (child == nullptr) continue;
    CBasicObj* clone = child->Clone();
    if (clone == nullptr) continue;
    clone->SetParent(this);
    ChildList().push_back(clone);
  }
}

// The drawing reaches beyond m_rect, since the perspective walls stand out to the right and above
// it. So the whole parent is repainted, or the whole window when there is no parent.
void CAxis::RepaintParent(CEditView* view) {
  if (view == nullptr) return;
  if (m_parent != nullptr) {
    view->InvalidateObj(m_parent, false);
    return;
  }
  view->m_repaintPending = true;
  view->InvalidateWindowRect(view->GetClientRectPixels(), true);
}

// Shifting m_rect is enough: the value rectangles are relative to its corner, so the scale need
// not be computed again. A refused move neither repaints nor marks the document modified.
void CAxis::MoveBy(CEditView* view, int dx, int dy) {
  if (IsMoveRefused(view)) return;
  OffsetRect(dx, dy);
  if (m_parent == nullptr && GetWrapType() != 0 && view != nullptr && view->GetCurWorkForm() != nullptr) {
    if (CTablePage* page = view->GetCurWorkForm()->GetPage(GetPageIndex())) page->InvalidateAll(view);
  }
  RepaintParent(view);
  MarkModified(view);
}

// Plot origin, bar widths and value heights all derive from the size of m_rect, so a new size
// makes them stale.
void CAxis::OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) {
  CBasicObj::OnRectChanged(view, oldLeft, oldTop, oldRight, oldBottom);
  CalcScale(view);
}

// ---- values ----

CDataRectangle* CAxis::CreateValue(CEditView* view, int chartType, int seriesIndex, const std::string& source,
                                   double number) {
  // Tested before anything is allocated. The value returned has the axis as parent but is in no
  // series yet; the caller has to take ownership, as SetValue does.
  if (chartType < 0 || chartType > 6) return nullptr;
  auto* value = new CDataRectangle(nullptr, CRect());
  value->SetParent(this);
  // "#" marks a number given directly. For another source the number argument is ignored and
  // replaced by the value of the cell.
  if (source != "#") {
    number = DocumentCellValue(view != nullptr ? view->GetDocument() : nullptr, source);
  }
  value->SetNumberValue(number);
  value->m_cellRef = source;
  value->m_barKind = chartType;
  // Series 0 to 4 take markers 0 to 4 and series 5 to 9 take them again, so series 7 gets marker
  // 2.
  if (chartType == 5 || chartType == 6) value->m_markerKind = seriesIndex < 5 ? seriesIndex : seriesIndex - 5;
  return value;
}

// An index without a series appends exactly one, whatever the index, so series have to be filled
// in ascending order. The new value has an empty rectangle until CalcScale runs.
void CAxis::SetValue(CEditView* view, int seriesIndex, const std::string& source, double number) {
  CDataRectangle* value = CreateValue(view, m_chartType, seriesIndex, source, number);
  if (value == nullptr) return;
  CSeriesArray* series = nullptr;
  if (seriesIndex >= 0 && seriesIndex < GetSeriesCount()) {
    series = m_series[seriesIndex];
  } else {
    series = new CSeriesArray;
    m_series.push_back(series);
  }
  value->SetFillColor(view, SeriesColor(seriesIndex));
  series->m_values.push_back(value);
}

// Also returns false when there are values but none is a number; max and min are then untouched,
// so the caller must have set them.
bool CAxis::GetValueRange(double& max, double& min) const {
  bool first = true;
  for (const CSeriesArray* series : m_series) {
    for (const CDataRectangle* value : series->m_values) {
      const double v = value->GetNumberValue();
      if (std::isnan(v)) continue;  // a value that is no number takes no part in the scale
      if (first) {
        // The first number seeds both ends; starting from 0 would stretch the range of an
        // all-negative or all-large series to zero.
        max = min = v;
        first = false;
      }
      max = std::max(max, v);
      min = std::min(min, v);
    }
  }
  return !first;
}

int CAxis::ScaleIntervals() const {
  // The negated comparisons also catch a step or an end that is not a number.
  if (!(m_scaleStep > 0.0) || !(m_scaleMax > m_scaleMin)) return 1;
  const double steps = (m_scaleMax / 2 - m_scaleMin / 2) / m_scaleStep * 2;  // halves: no overflow at the ends
  // Tested before the cast, because converting an endless, undefined or oversized double to int
  // has no defined result.
  if (!(steps < 10000.0)) return 10000;
  int n = static_cast<int>(steps);
  // The ends are sums of steps and carry their rounding error: a shortfall below a millionth of a step is no
  // further step (a flat series of 5 scales from 4.8 to 6 in 6 steps, not 7).
  if (n * m_scaleStep + m_scaleMin < m_scaleMax - m_scaleStep * 1e-6) ++n;
  // Callers divide the plot height by this result, so it must not be 0.
  return std::clamp(n, 1, 10000);
}

void CAxis::SetShowValueLabels(int flag) {
  for (CSeriesArray* series : m_series) {
    for (CDataRectangle* value : series->m_values) value->SetShowValue(flag);
  }
}

// The first value speaks for all, since SetShowValueLabels gives them the same flag.
int CAxis::GetShowValueLabels() const {
  const CDataRectangle* first = GetValue(0, 0);
  return first != nullptr ? first->GetShowValue() : 0;
}

// ---- the scale ----

void CAxis::CalcScale(CEditView* view) {
  // Without series the earlier scale, labels and plot origin stay as they were.
  if (m_series.empty()) return;
  m_plotX = 0;
  m_plotY = 0;
  double max = 0.0, min = 0.0;
  // The result can be ignored because both ends start at 0, which is what a chart without any
  // number is scaled from.
  GetValueRange(max, min);
  m_scaleMax = max;
  m_scaleMin = min;
  AxisScale(m_scaleMax, m_scaleMin, m_scaleStep);
  // ScaleIntervals reads the three scale fields, so it has to come after AxisScale.
  const int n = ScaleIntervals();

  // Labels are measured with the default font of a device context, in pixels at 100 %.
  QImage scratch(1, 1, QImage::Format_RGB32);
  platform::DeviceContext dc(scratch);
  m_scaleLabels.clear();
  int widest = 0;
  // n intervals have n + 1 ends: a scale from 0 to 6 in steps of 2 has labels for 0, 2, 4 and 6.
  // Multiplying by k avoids the rounding error that repeated adding would build up.
  for (int k = 0; k <= n; ++k) {
    const std::string label = DoubleToString(m_scaleMin + k * m_scaleStep, -1);
    m_scaleLabels += label + "|";
    widest = std::max(widest, dc.GetTextExtent(label).cx);
  }
  int tallest = 0;
  int categoryWidest = 0;
  for (const std::string& label : LabelListItems(m_categoryLabels)) {
    const platform::Size extent = dc.GetTextExtent(label);
    tallest = std::max(tallest, extent.cy);
    categoryWidest = std::max(categoryWidest, extent.cx);
  }
  if (view != nullptr) {
    // The conversions depend on the view's zoom. It is set to 100 for them and put back
    // afterwards, so that the stored plot origin does not change with the zoom on screen.
    const int zoom = view->m_zoom;
    view->m_zoom = 100;
    CPoint origin(widest, tallest);
    view->PixelToMMPt(origin);
    widest = origin.x;
    tallest = origin.y;
    categoryWidest = view->PixelToMM(categoryWidest);
    view->m_zoom = zoom;
  }
  // m_plotX leaves room for the widest scale label and a tick. m_plotY is both the baseline,
  // measured from the top, and the plot height: an axis 1000 high with labels 40 high gets 940.
  m_plotX = widest + kTickLength;
  m_plotY = m_rect.Height() - tallest - kTickLength;

  const int m = GetCategoryCount();
  // The first series may be empty, and the slot width below divides by m.
  if (m <= 0) return;
  const int slot = (m_rect.Width() - m_plotX) / m;
  // The two extra bar widths are the gaps beside a group. A slot of 300 with two series gives bars
  // of 75: a gap to 75, bars to 150 and 225, then a gap to 300.
  const int bar = slot / (GetSeriesCount() + 2);
  // Where a value stands between the scale's ends, from 0 to 1; worked in halves so that the ends of a number's
  // range give no endless difference, and a value that is no number stands at the start.
  const auto fraction = [this](double v) {
    const double f = (v / 2 - m_scaleMin / 2) / (m_scaleMax / 2 - m_scaleMin / 2);
    return f >= 0.0 ? std::min(f, 1.0) : 0.0;
  };
  for (int i = 0; i < GetSeriesCount(); ++i) {
    int x = 0;
    for (CDataRectangle* value : m_series[i]->m_values) {
      value->m_barKind = m_chartType;
      const double v = value->GetNumberValue();
      // On a scale from 0 to 10 a value of 4 has the fraction 0.4; with m_plotY 500 its top is at
      // 300.
      const int top = m_plotY - static_cast<int>(fraction(v) * m_plotY);
      // Once the scale goes below zero, bars start from the zero line: from -5 to 5 with m_plotY
      // 400 that is 200. A value of -2.5 then has its top at 300, below its bottom. On a wholly
      // negative scale the fraction is capped at 1 and bars hang from the upper edge.
      const int bottom = m_scaleMin >= 0 ? m_plotY - 1 : m_plotY - static_cast<int>(fraction(0.0) * m_plotY);
      int left = 0, right = 0;
      // In types 5 and 6 the series share one place in the slot, so their points lie above each
      // other at its centre; in the other types the bars stand side by side.
      if (m_chartType == 5 || m_chartType == 6) {
        left = x + m_plotX + bar;
        right = x + m_plotX - bar + slot;
      } else {
        left = x + m_plotX + (i + 1) * bar;
        right = left + bar;
      }
      value->SetRectRaw(left, top, right, bottom);
      x += slot;
    }
  }
  // Labels wider than a slot are tilted by 20 degrees (tenths of a degree). The width counts as at
  // least 700 because DrawCategoryLabels shrinks its font below that width, while the labels were
  // measured at a fixed size.
  m_categoryAngle = categoryWidest > (std::max(m_rect.Width(), 700) - m_plotX) / m ? -200 : 0;
}

// One cell can feed several values, so the search does not stop at the first match. Both
// references are upper-cased, so case makes no difference. Without a match nothing is computed or
// repainted.
bool CAxis::RefreshData(CEditView* view, CBasicObj* changedCell) {
  auto* cell = dynamic_cast<CTableCell*>(changedCell);
  if (cell == nullptr || view == nullptr) return false;
  const std::string reference = platform::MakeUpper(cell->GetCellRef(view, 2, true));
  bool changed = false;
  for (CSeriesArray* series : m_series) {
    for (CDataRectangle* value : series->m_values) {
      if (value->m_cellRef == "#" || platform::MakeUpper(value->m_cellRef) != reference) continue;
      value->SetNumberValue(DocumentCellValue(view->GetDocument(), value->m_cellRef));
      changed = true;
    }
  }
  if (!changed) return false;
  CalcScale(view);
  RepaintParent(view);
  return true;
}

// ---- drawing ----

platform::LogFont CAxis::MakeLabelFont(int height, const std::string& face, int angle) {
  const size_t start = !face.empty() && face[0] == '@' ? 1 : 0;
  // Decides by the first character after an optional '@' whether the face name is ASCII. The CP936
  // bytes of a Chinese name fall outside this range whether char is signed or not; an empty name
  // counts as not ASCII.
  const bool ascii = face.size() > start && face[start] >= '!' && face[start] <= '~';
  return platform::Font::Create(-height, platform::MulDiv(height, 100, 200), angle, 500, 400, false, false, false,
                                ascii ? 1 : 134, face)
      .GetLogFont();
}

int CAxis::LabelFontHeight(CEditView* view, int storedHeight, int extent, int limit) const {
  // Below the limit the font shrinks with the axis; from the limit on it keeps its stored height.
  // Worked in 64 bits, and never taller than the limit: a damaged record's stored height would otherwise pass the
  // int range or ask for a font no axis can show.
  const std::int64_t stored = static_cast<std::int64_t>(storedHeight) + 5;
  // The added 5 rounds the division by 10. A stored 370 gives 37 from the limit on; at an extent
  // of 350 against a limit of 700 it gives 187 / 10, that is 18. At the limit itself both branches
  // agree, so the size does not jump.
  const std::int64_t scaled = extent <= limit && limit > 0 ? extent * stored / limit / 10 : stored / 10;
  int height = static_cast<int>(std::clamp<std::int64_t>(scaled, INT_MIN, std::max(limit, 0)));
  if (view != nullptr) view->MMToPixel(height);
  return height;
}

void CAxis::DrawFrame(CEditView* view, CDC* dc) {
  // Coordinates here count from the corner of the axis, so Draw must have moved the viewport
  // origin first.
  if (m_series.empty() || view == nullptr || dc == nullptr) return;
  const int m = std::max(1, GetCategoryCount());
  const int n = ScaleIntervals();
  // The same bar width as in CalcScale, so that the depth of the frame fits the bars standing in
  // it.
  const int bar = ((m_rect.Width() - m_plotX) / m) / (GetSeriesCount() + 2);
  const int stepHeight = m_plotY / n;
  CPoint origin(m_plotX, m_plotY);
  view->MMToPixelPt(origin);
  CRect axis = m_rect;
  view->MMToPixelRect(axis);
  auto px = [view](int x, int y) {
    CPoint p(x, y);
    view->MMToPixelPt(p);
    return p;
  };
  const int columnStep = (axis.right - origin.x - axis.left) / m;
  // Types 1, 5 and 6 get a flat wall with grid lines and return early; the others get the
  // perspective frame. Grid mode 1 draws horizontal lines, 2 vertical lines and 3 both.
  if (m_chartType == 1 || m_chartType == 5 || m_chartType == 6) {
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(m_wallColor));
    CRect plot(m_plotX, 0, m_rect.Width(), m_plotY);
    view->MMToPixelRect(plot);
    dc->Rectangle(plot);
    dc->SelectObject(oldBrush);
    if (m_gridMode == 1 || m_gridMode == 3) {
      int step = stepHeight;
      view->MMToPixel(step);
      for (int i = 1; i <= n - 1; ++i) {
        dc->MoveTo(plot.left, i * step);
        dc->LineTo(plot.right, i * step);
      }
    }
    if ((m_gridMode == 2 || m_gridMode == 3) && m > 1) {
      for (int k = 1; k <= m - 1; ++k) {
        dc->MoveTo(origin.x + k * columnStep, 0);
        dc->LineTo(origin.x + k * columnStep, origin.y - 1);
      }
    }
    return;
  }
  // The solid frame: back wall, left wall and floor in perspective.
  const int dx = bar * 80 / 100;
  const int dy = bar * 60 / 100;
  const bool monochrome = (view->m_printPreview != 0 || dc->IsPrinting()) && view->m_monochromePrinting;
  const platform::Pen framePen(platform::PS_SOLID, 1, monochrome ? 0 : m_framePenColor);
  const platform::Pen oldPen = dc->SelectObject(framePen);
  const platform::Brush oldBrush = dc->SelectObject(platform::Brush::Solid(m_wallColor));
  CRect back(m_plotX + dx, -dy, m_rect.Width() + dx, m_plotY - dy);
  view->MMToPixelRect(back);
  // The back wall's left edge moves one pixel right; the left wall's rear corners and the
  // outline's start below move with it, so the pieces still meet.
  back.left += 1;
  dc->Rectangle(back);
  // The left wall and floor are filled without an outline; their front edges are drawn as lines at
  // the end.
  dc->SelectObject(platform::Pen::Null());
  platform::Point wall[4] = {px(m_plotX, 0), px(m_plotX, m_plotY), px(m_plotX + dx, m_plotY - dy), px(m_plotX + dx, -dy)};
  wall[2].x += 1;
  wall[3].x += 1;
  dc->Polygon(wall, 4);
  dc->SelectObject(platform::Brush::Solid(m_floorColor));
  const platform::Point floor[4] = {px(m_plotX, m_plotY), px(m_rect.Width(), m_plotY),
                                    px(m_rect.Width() + dx, m_plotY - dy), px(m_plotX + dx, m_plotY - dy)};
  dc->Polygon(floor, 4);
  dc->SelectObject(oldBrush);
  // From here on the caller's pen is back, so the grid lines and the front edges do not use the
  // frame colour.
  dc->SelectObject(oldPen);
  if ((m_gridMode == 1 || m_gridMode == 3) && n != 1) {
    for (int k = n - 1; k >= 1; --k) {
      // Counted up from the baseline. Each line runs back along the left wall and then across the
      // back wall.
      const int y = m_plotY - k * stepHeight;
      dc->MoveTo(px(m_plotX, y));
      dc->LineTo(px(m_plotX + dx, y - dy));
      dc->LineTo(px(m_rect.Width() + dx, y - dy));
    }
  }
  if ((m_gridMode == 2 || m_gridMode == 3) && m > 1) {
    int barPixels = bar;
    view->MMToPixel(barPixels);
    // Lines stand between categories, so m categories need m - 1. Each runs across the floor to
    // the back and then up the back wall.
    for (int k = 1; k <= m - 1; ++k) {
      const int x = origin.x + k * columnStep;
      dc->MoveTo(x, origin.y - 1);
      dc->LineTo(x + barPixels * 80 / 100, origin.y - barPixels * 60 / 100 - 1);
      dc->LineTo(x + barPixels * 80 / 100, -(barPixels * 60 / 100) - 1);
    }
  }
  platform::Point corner = px(m_plotX + dx, -dy);
  corner.x += 1;
  dc->MoveTo(corner);
  dc->LineTo(origin.x, 0);
  dc->LineTo(origin.x, origin.y);
  dc->LineTo(axis.right - axis.left, origin.y);
}

void CAxis::DrawScaleLabels(CEditView* view, CDC* dc, CPoint origin, int stepPixels) {
  const platform::Font font(
      MakeLabelFont(LabelFontHeight(view, m_scaleFontHeight, m_rect.Height(), 350), m_scaleFontFace, m_scaleAngle));
  const platform::Font oldFont = dc->SelectObject(font);
  int tick = kTickLength;
  view->MMToPixel(tick);
  int k = 0;
  // Draws the stored list, so edited labels appear as they are until CalcScale builds the list
  // anew. Label k is centred k steps above the baseline: with the origin at 300, steps of 50 and
  // text 12 high, label 2 starts at 194.
  for (const std::string& label : LabelListItems(m_scaleLabels)) {
    const platform::Size extent = dc->GetTextExtent(label);
    const int top = origin.y - extent.cy / 2 - k * stepPixels;
    const CRect box(origin.x - extent.cx - tick, top, origin.x - tick, top + extent.cy);
    dc->ExtTextOut(box.left, box.top, platform::ETO_CLIPPED, &box, label);
    ++k;
  }
  dc->SelectObject(oldFont);
}

void CAxis::DrawValues(CEditView* view, CDC* dc) {
  const platform::Font font(
      MakeLabelFont(LabelFontHeight(view, m_valueFontHeight, m_rect.Width(), 700), m_valueFontFace, 0));
  const platform::Font oldFont = dc->SelectObject(font);
  for (CSeriesArray* series : m_series) {
    bool first = true;
    for (CDataRectangle* value : series->m_values) {
      value->Draw(view, dc);
      if (m_chartType != 5) continue;
      const platform::Pen pen(platform::PS_SOLID, 1, value->GetFillColor());
      const platform::Pen oldPen = dc->SelectObject(pen);
      CRect r = value->GetRect();
      view->MMToPixelRect(r);
      // The middle of the top edge, which for this type is the centre of the category at the
      // height of the value. LineTo continues from the current position set by the preceding
      // value, so the value->Draw between them must leave that position alone.
      const CPoint point((r.left + r.right) / 2, r.top);
      if (first) {
        dc->MoveTo(point);
      } else {
        dc->LineTo(point);
      }
      dc->SelectObject(oldPen);
      first = false;
    }
  }
  // A second pass, so that values and lines of later series do not cover the labels of earlier
  // ones.
  for (CSeriesArray* series : m_series) {
    for (CDataRectangle* value : series->m_values) value->DrawValueLabel(view, dc);
  }
  dc->SelectObject(oldFont);
}

void CAxis::DrawCategoryLabels(CEditView* view, CDC* dc, CPoint origin, const CRect& plot) {
  const platform::Font font(MakeLabelFont(LabelFontHeight(view, m_categoryFontHeight, m_rect.Width(), 700),
                                          m_categoryFontFace, m_categoryAngle));
  const platform::Font oldFont = dc->SelectObject(font);
  int tick = kTickLength;
  view->MMToPixel(tick);
  const int m = std::max(1, GetCategoryCount());
  const int slot = (plot.right - plot.left) / m;
  const std::vector<std::string> labels = LabelListItems(m_categoryLabels);
  for (size_t i = 0; i < labels.size(); ++i) {
    const platform::Size extent = dc->GetTextExtent(labels[i]);
    // Centres by the horizontal extent of the tilted text: at 20 degrees a label of 100 pixels
    // takes 93.
    const int w = static_cast<int>(std::cos(std::abs(m_categoryAngle) * M_PI / 1800.0) * extent.cx);
    dc->TextOut(origin.x + static_cast<int>(i) * slot + slot / 2 - w / 2, origin.y + tick, labels[i]);
  }
  for (size_t i = 1; i < labels.size(); ++i) {
    dc->MoveTo(origin.x + static_cast<int>(i) * slot, origin.y - 1);
    dc->LineTo(origin.x + static_cast<int>(i) * slot, origin.y - tick / 2);
  }
  dc->SelectObject(oldFont);
}

void CAxis::Draw(CEditView* view, CDC* dc) {
  if (view == nullptr || dc == nullptr) return;
  if ((view->m_printPreview != 0 || dc->IsPrinting()) && IsNoPrint()) return;
  CRect axis = m_rect;
  view->MMToPixelRect(axis);
  // Makes the axis' corner the origin for the drawing below. It is undone before the base class
  // draws, which works with the caller's origin.
  dc->OffsetViewportOrg(axis.left, axis.top);
  CPoint origin(m_plotX, m_plotY);
  view->MMToPixelPt(origin);
  CRect plot(m_plotX, 0, m_rect.Width(), m_plotY);
  view->MMToPixelRect(plot);
  const int stepPixels = (plot.bottom - plot.top) / ScaleIntervals();
  // The frame is filled first, because it would cover labels or values drawn before it.
  DrawFrame(view, dc);
  // Keeps the text from painting a background box over the walls and bars.
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  DrawScaleLabels(view, dc, origin, stepPixels);
  DrawValues(view, dc);
  DrawCategoryLabels(view, dc, origin, plot);
  dc->SetBkMode(oldMode);
  dc->OffsetViewportOrg(-axis.left, -axis.top);
  CBasicObj::Draw(view, dc);
}

// ---- menu ----

void CAxis::AppendContextMenu(CEditView* /*view*/, QMenu* menu) {
  if (menu == nullptr) return;
  menu->addSeparator();
  // The position in this table is the value stored in m_chartType, so the order must not change.
  // The action data carries the type as an offset from 33080; nothing is connected to the actions
  // here.
  static const char* const kTypes[] = {"三维柱形图", "柱形图", "圆柱图", "棱锥图", "圆锥图", "折线图", "散点图"};
  QMenu* types = menu->addMenu(QString::fromUtf8("图表类型(&T)"));
  for (int type = 0; type < 7; ++type) {
    QAction* action = types->addAction(QString::fromUtf8(kTypes[type]));
    action->setData(33080 + type);
    action->setCheckable(true);
    action->setChecked(type == m_chartType);
  }
  menu->addAction(QString::fromUtf8("图表属性(&O)..."))->setData(33158);
}

// ---- property sheet ----

void CAxis::ShowPropertySheet(CEditView* view) {
  if (view == nullptr || view->GetDocument() == nullptr || view->GetDocument()->GetProtectionType() != 0) return;
  PropertySheets().ShowChartAxisSheet(view, *this);
}

}  // namespace pellon
