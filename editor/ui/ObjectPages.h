#pragma once
// The pages of the object sheets: drawing-object outlook (252 "外观"), table outlook (256 "外观"), text-frame
// outlook (405 "外观"), position and size (231, 350 circles, 351 lines: "位置尺寸"), the table's own switches
// (297 "其它") and the chart axis scales (326 "刻度数据"). Lengths are 0.1 mm; colours COLORREF.

#include <string>

#include "editor/model/Types.h"
#include "editor/ui/PageControls.h"
#include "editor/ui/PropertySheets.h"

namespace pellon {

class CEditView;

class CObjOutLookPage : public CPropertyPage {
 public:
  CObjOutLookPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  COLORREF m_lineColour = 0;
  int m_lineStyle = 5;
  int m_lineWidth = 1;  // shown, not edited: owners write back the width they read
  COLORREF m_fillColour = 0;
  COLORREF m_patternColour = 0;
  int m_pattern = 99;
  PagePicture m_picture;
  int m_noFill = 1;
  int m_startArrow = 0;
  int m_endArrow = 0;
  CEditView* m_owner = nullptr;  // makes the pictures
  // Switches that disable groups of controls.
  int m_disableArrows = 0;
  int m_disableFill = 0;
  int m_disableLine = 0;
  int m_disablePicture = 0;
};

// The outlook of tables; with row lines also that of text frames (CTextObjOutLookPage).
class CTblOutLookPage : public CPropertyPage {
 public:
  CTblOutLookPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  COLORREF m_lineColour = 0;
  int m_lineStyle = 5;
  int m_lineWidth = 1;
  COLORREF m_fillColour = 0;
  COLORREF m_patternColour = 0;
  int m_pattern = 99;
  PagePicture m_picture;
  int m_noFill = 1;
  CEditView* m_owner = nullptr;
  int m_left = 1, m_top = 1, m_right = 1, m_bottom = 1;
  int m_disablePicture = 0;
  int m_disableBorders = 0;
  int m_doubleStyles = 1;

 protected:
  bool m_withRowLines = false;
  COLORREF m_rowLineColour = 0;
  int m_drawRowLines = 0;
};

class CTextObjOutLookPage : public CTblOutLookPage {
 public:
  CTextObjOutLookPage();
  COLORREF& RowLineColour() { return m_rowLineColour; }
  int& DrawRowLines() { return m_drawRowLines; }
};

class CObjPositionPage : public CPropertyPage {
 public:
  CObjPositionPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  int m_sizeEnabled = 1;
  int m_lockAspectEnabled = 0;
  int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
  int m_rotation = 0;  // never shown
  int m_lockAspect = 0;
  std::string m_objName;
};

class CCirclePosPage : public CPropertyPage {
 public:
  CCirclePosPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  short m_arcKind = 0;  // 0 arc, 1 pie, 2 chord
  int m_centreX = 0, m_centreY = 0, m_radius = 0;
  unsigned m_endAngle = 0;
  unsigned m_startAngle = 0;
};

class CLinePosPage : public CPropertyPage {
 public:
  CLinePosPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  int m_startX = 0, m_startY = 0, m_endX = 0, m_endY = 0;
};

class COtherTblAttribPage : public CPropertyPage {
 public:
  COtherTblAttribPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  int m_printMode = 0;  // 0 "打印", 1 "&R.不打印", 2 "&C.套打"
  int m_protect = 0;
  std::string m_tableName;
};

class CChartPage : public CPropertyPage {
 public:
  CChartPage();
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;
  // An axis label list as the axis stores it: a text that does not end with '|' gets one.
  static std::string AxisListText(const std::string& text);

  std::string m_xScale;
  std::string m_yScale;
  int m_showGrid = 1;
  int m_showLabels = 1;
};

}  // namespace pellon
