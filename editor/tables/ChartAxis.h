#pragma once
// CAxis: the plotting part of a table chart. It holds the chart's data series (each an array of value objects,
// CDataRectangle, one per category), the category labels, the value scale and the chart type, computes the
// scale and the place of every value from the values themselves, and draws the plot area (walls, floor, grid
// lines), the scale labels, the values with their labels and the category labels.
//
// Lengths are 0.1 mm unless pixels are said. The axis' rectangle is relative to its chart; the rectangles of its
// values are relative to the axis' top-left corner. Label lists are texts in which every item is followed by '|'.
//
// Archive form (schema 2001; 2000 is read): the object base; the children as an object array; the series as an
// object array of object arrays ("CObArray") of values; chart type; category and scale labels; scale maximum,
// minimum and step (doubles); the two label angles; wall, floor and frame pen colours; the plot origin; the grid
// mode; three font heights and three font faces; three reserved ints; from 2001 the wrap type and margins.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/BasicObj.h"

namespace platform {
struct LogFont;
}

namespace pellon {

class CDataRectangle;

// The series colours shared by the axis, the chart legend and the pie chart (0x00BBGGRR).
inline constexpr int kSeriesColorCount = 23;
COLORREF SeriesColor(int index);

// One series of an axis: its values in category order. Stored as an object of class "CObArray": the count,
// then each value by class.
class CSeriesArray : public platform::ArchiveObject {
 public:
  using ThisClassType = CSeriesArray;
  static const platform::RuntimeClass kRuntimeClassRecord;
  static const platform::RuntimeClass* ThisClass() { return &kRuntimeClassRecord; }
  const platform::RuntimeClass* GetRuntimeClass() const override { return &kRuntimeClassRecord; }
  static platform::ArchiveObject* CreateObject() { return new CSeriesArray; }

  CSeriesArray() = default;
  ~CSeriesArray() override;
  CSeriesArray(const CSeriesArray&) = delete;
  CSeriesArray& operator=(const CSeriesArray&) = delete;
  void Serialize(platform::Archive& ar) override;
  // Deletes the values from the last.
  void DeleteValues();

  std::vector<CDataRectangle*> m_values;  // owned
};

class CAxis : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CAxis)

 public:
  CAxis();
  CAxis(CPellonData* document, const CRect& rect, CBasicObj* parent);
  ~CAxis() override;

  // ---- replaced operations of the object interface ----
  void Serialize(platform::Archive& ar) override;
  void MoveBy(CEditView* view, int dx, int dy) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  void Draw(CEditView* view, CDC* dc) override;
  // Every value whose source is the changed cell takes its new number; then the scale follows.
  bool RefreshData(CEditView* view, CBasicObj* changedCell) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  // The chart page ("刻度数据") in the sheet "图表属性": the two label lists, value labels and grid lines. No undo
  // step, and the scale is not computed again. Nothing on a protected document.
  void ShowPropertySheet(CEditView* view) override;

  // ---- values and scale ----
  // Adds a value at the end of series seriesIndex (a new series is appended when there is no such series).
  void SetValue(CEditView* view, int seriesIndex, const std::string& source, double number);
  // A new value for the chart type (null outside 0 to 6); a source other than "#" names the cell it comes from.
  CDataRectangle* CreateValue(CEditView* view, int chartType, int seriesIndex, const std::string& source,
                              double number);
  void CalcScale(CEditView* view);
  // The largest and smallest number of all values; false (nothing set) without values.
  bool GetValueRange(double& max, double& min) const;
  // The number of scale intervals: (max - min) / step rounded up; at least 1.
  int ScaleIntervals() const;
  void DrawFrame(CEditView* view, CDC* dc);
  // Fills a label font of height h pixels with the face and escapement.
  static platform::LogFont MakeLabelFont(int height, const std::string& face, int angle);
  // The label font height in pixels for a stored height (0.01 mm) on an extent of the axis against its limit.
  int LabelFontHeight(CEditView* view, int storedHeight, int extent, int limit) const;
  void DeleteContents();
  void SetShowValueLabels(int flag);
  int GetShowValueLabels() const;
  int GetSeriesCount() const { return static_cast<int>(m_series.size()); }
  // The number of categories: the values of the first series.
  int GetCategoryCount() const;
  CDataRectangle* GetValue(int series, int index) const;

  // ---- fields (public like the other records of the editor) ----
  std::vector<CSeriesArray*> m_series;  // owned
  std::int32_t m_chartType = 1;
  std::string m_categoryLabels;
  std::string m_scaleLabels;
  double m_scaleMax = 0.0;
  double m_scaleMin = 0.0;
  double m_scaleStep = 1.0;
  std::int32_t m_categoryAngle = 0;
  std::int32_t m_scaleAngle = 0;
  COLORREF m_wallColor = 0xC0C0C0;
  COLORREF m_floorColor = 0x808080;
  COLORREF m_framePenColor = 0x808080;
  std::int32_t m_plotX = 0;
  std::int32_t m_plotY = 0;
  std::int32_t m_gridMode = 1;
  std::int32_t m_categoryFontHeight = 370;
  std::int32_t m_scaleFontHeight = 370;
  std::int32_t m_valueFontHeight = 370;
  std::string m_categoryFontFace;
  std::string m_scaleFontFace;
  std::string m_valueFontFace;
  std::int32_t m_reserved[3] = {0, 0, 0};

 private:
  void InitDefaults();
  void RepaintParent(CEditView* view);
  void DrawScaleLabels(CEditView* view, CDC* dc, CPoint origin, int stepPixels);
  void DrawValues(CEditView* view, CDC* dc);
  void DrawCategoryLabels(CEditView* view, CDC* dc, CPoint origin, const CRect& plot);
};

// The items of a label list ("a|b|c|": every item followed by '|'; text after the last '|' is ignored).
std::vector<std::string> LabelListItems(const std::string& list);

}  // namespace pellon
