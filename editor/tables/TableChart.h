#pragma once
// CTableChart: a framed, filled box on a page holding the parts of a chart drawn from table data: the plot
// (CAxis) or a pie (CPieChart), a title and a legend text frame, and any text frames typed into it. The parts are
// its owned children, placed relative to its top-left corner; they draw themselves from the last to the first.
//
// Archive form (schema 2002; 2000 and 2001 are read): the filled-object part; a reserved int; the parts as an
// object array; line style, colour and width; from 2001 the wrap type and the four wrap margins; from 2002 the
// name.

#include <cstdint>
#include <string>

#include "editor/model/FilledObj.h"

namespace pellon {

class CTextFrame;

class CTableChart : public CFilledObj {
  PLATFORM_DECLARE_SERIAL(CTableChart)

 public:
  static constexpr int kNoLine = 5;

  CTableChart();
  // A chart with a white fill.
  CTableChart(CEditView* view, int left, int top, int right, int bottom, CBasicObj* parent);
  ~CTableChart() override;

  void Serialize(platform::Archive& ar) override;
  CBasicObj* Clone() const override;
  void CopyFrom(const CBasicObj* source) override;
  void Draw(CEditView* view, CDC* dc) override;
  // Passes the changed cell to every part; always true.
  bool RefreshData(CEditView* view, CBasicObj* changedCell) override;
  void SetLineStyle(CEditView* view, int style, int side) override;
  int GetLineStyle(int side) const override;
  void SetLineColor(CEditView* view, COLORREF color, int side) override;
  COLORREF GetLineColor(int side) const override;
  void SetLineWidth(CEditView* view, int width, int side) override;
  int GetLineWidth(int side) const override;
  std::string GetObjName() const override { return m_name; }
  void SetObjName(const std::string& name) override { m_name = name; }
  void AppendContextMenu(CEditView* view, QMenu* menu) override;
  // The chosen part's sheet, else (unless the document is protected) the object sheet "图表框属性".
  void ShowPropertySheet(CEditView* view) override;
  // Editing while active (see TableChart.cpp): parts chosen by a press, typed text, arrows and deletion.
  void SetActive(CEditView* view, bool active) override;
  void UpdateSelection(CEditView* view) override;
  void OnLButtonDown(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonDblClk(CEditView* view, unsigned flags, int x, int y) override;
  // Dragging chosen parts (TableChartParts.cpp): they follow the mouse; on release they stay moved (one undo
  // step), or with Ctrl held go back and copies of them stay at the new place.
  void OnMouseMove(CEditView* view, unsigned flags, int x, int y) override;
  void OnLButtonUp(CEditView* view, unsigned flags, int x, int y) override;
  // The clipboard: the chosen parts as objects (an edited part copies, cuts and pastes its own text); objects
  // on the clipboard become parts of the chart when nothing is chosen.
  void CopyText(CEditView* view) override;
  void CutText(CEditView* view) override;
  void PasteText(CEditView* view, int mode) override;
  void InsertText(CEditView* view, const std::string& text, int repeat, int flags) override;
  void OnKeyDown(CEditView* view, int key, int repeat, int flags) override;
  // Removes the chosen parts (one undo step); an edited part takes the delete key instead.
  void DeleteSelection(CEditView* view);
  // The first part whose rectangle meets the one-unit rectangle at the chart-relative point.
  CBasicObj* PartAt(int x, int y) const;
  // Character attributes of the first chosen part (see TableChart.cpp).
  void SetWeight(CEditView* view, int weight) override;
  int GetWeight() const override;
  void SetItalic(CEditView* view, bool italic) override;
  bool GetItalic() const override;
  void SetFontName(CEditView* view, const std::string& name) override;
  std::string GetFontName() const override;
  void SetFontSize(CEditView* view, int size) override;
  int GetFontSize() const override;
  void SetFontColor(CEditView* view, COLORREF color) override;
  COLORREF GetFontColor() const override;
  void SetUnderLine(CEditView* view, int underline) override;
  int GetUnderLine() const override;
  void SetAlignment(CEditView* view, int alignment) override;
  int GetAlignment() const override;
  void SetCharMargin(CEditView* view, int margin) override;
  int GetCharMargin() const override;
  void SetAspectX(CEditView* view, int aspect) override;
  int GetAspectX() const override;
  void SetSenMacro(CEditView* view, const std::string& macro) override;
  std::string GetSenMacro() const override;
  int GetFontHeight() const override;
  void SetDeleteLine(CEditView* view, int deleteLine) override;
  int GetDeleteLine() const override;
  void SetSenType(CEditView* view, int type) override;
  int GetSenType() const override;
  void SetVerAlignment(CEditView* view, int alignment) override;
  int GetVerAlignment() const override;
  void SetFirstLineIndent(CEditView* view, int indent) override;
  int GetFirstLineIndent() const override;
  void SetTextMargin(CEditView* view, int left, int top, int right, int bottom) override;
  CRect GetTextMargin() const override;
  void SetTextEffect(CEditView* view, int effect) override;
  int GetTextEffect() const override;
  void SetSenGroundColor(CEditView* view, COLORREF color) override;
  COLORREF GetSenGroundColor() const override;

  // The title frame (225, 20, 625, 120) with the text (code page 936) centred, bold, size 18, in 隶书.
  CTextFrame* CreateTitle(CEditView* view, const std::string& text);
  // The legend frame (780, 150, 960, 350): one line "■" + name + index for the indices 0 to lastSeries, or, with
  // lastSeries -1, one line "■" + item for the items of the '|' list; each line's mark in its series colour.
  CTextFrame* CreateLegend(CEditView* view, int lastSeries, const std::string& names);
  // Takes a part over (its rectangle relative to the chart).
  void AddPart(CBasicObj* part);

  std::int32_t m_reserved = 0;
  std::int32_t m_lineStyle = 0;
  COLORREF m_lineColor = 0;
  std::int32_t m_lineWidth = 1;
  std::string m_name;

 private:
  void DeleteParts();
  // The chosen part when it is the only one and being edited; null otherwise.
  CBasicObj* EditedPart() const;
  bool m_dragging = false;
  CPoint m_dragStart;  // chart-relative point of the press
  CPoint m_dragLast;   // where the parts were last moved to follow the mouse
  template <class Setter>
  void SetOnChosenPart(CEditView* view, Setter set);
  const CBasicObj* ChosenPart() const;
};

}  // namespace pellon
