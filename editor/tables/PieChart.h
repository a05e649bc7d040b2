#pragma once
// The pie chart: the values of table cells as slices of a disc. Each slice (CPieCell) is bound to one cell by its
// reference (work form "@" table "@" cell) and keeps the cell's number; the chart keeps itself square and draws
// the slices clockwise from its start angle (tenths of a degree, 0 straight up) with optional labels.
//
// Archive forms: CPieCell (schema 2000): the object base, colour, label colour, source, value (double).
// CPieChart (schema 2001; 2000 is read): the object base, the start angle twice (the second is kept), the label
// mode, the slices as an object array, from 2001 the wrap type and the four wrap margins.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/BasicObj.h"

namespace pellon {

class CPieCell : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CPieCell)

 public:
  CPieCell();
  CPieCell(CEditView* view, int left, int top, int right, int bottom, CBasicObj* parent);
  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  // Reads the value again when the changed cell is the source; true then.
  bool RefreshData(CEditView* view, CBasicObj* changedCell) override;

  COLORREF m_color = 0xFF00FF;
  COLORREF m_labelColor = 0;
  std::string m_source;
  double m_value = 0.0;
};

class CPieChart : public CBasicObj {
  PLATFORM_DECLARE_SERIAL(CPieChart)

 public:
  enum LabelMode { kNoLabels = 0, kValue = 1, kPercent = 2, kValueAndPercent = 3 };

  CPieChart();
  CPieChart(CEditView* view, int left, int top, int right, int bottom, CBasicObj* parent);
  ~CPieChart() override;

  void Serialize(platform::Archive& ar) override;
  void MoveBy(CEditView* view, int dx, int dy) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  // Makes the rectangle a square of its larger side from the same top-left corner.
  void OnRectChanged(CEditView* view, int oldLeft, int oldTop, int oldRight, int oldBottom) override;
  void Draw(CEditView* view, CDC* dc) override;
  bool RefreshData(CEditView* view, CBasicObj* changedCell) override;
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  // The sheet "图表属性" with the page "饼图": the label mode; nothing on a protected document.
  void ShowPropertySheet(CEditView* view) override;

  // A slice for the reference, coloured by its place (the colour table starts again after 23 slices).
  CPieCell* AddSlice(CEditView* view, const std::string& reference);
  // The point on the rim of the rectangle's disc at the angle (tenths of a degree, clockwise from straight up),
  // moved outwards by two thirds of the label distance.
  static CPoint PointOnEllipse(const CRect& rect, int angle, int distance);
  // The sweep of each slice in tenths of a degree (0 for every slice when the values sum to 0).
  std::vector<int> Sweeps() const;
  // The label of a slice for the label mode.
  std::string LabelText(const CPieCell* slice, int sweep) const;
  // The label character height (0.1 mm): an eighth of the width up to 300, else 37.
  int LabelHeight() const;

  std::vector<CPieCell*> m_slices;  // owned
  std::int32_t m_startAngle = 0;
  std::int32_t m_labelMode = 1;

 private:
  void DeleteSlices();
  void RepaintHolder(CEditView* view);
};

}  // namespace pellon
