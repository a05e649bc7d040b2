#pragma once
// CPiechartDlg: the property page "饼图" (dialog 391) of a pie chart: which labels the slices show, as the four
// radio buttons of the group "是否显示数据值" (1415 none, 1416 values, 1417 percentages, 1418 both).

#include "editor/ui/PropertySheets.h"

namespace pellon {

class CPiechartDlg : public CPropertyPage {
 public:
  static constexpr int kId = 391;
  explicit CPiechartDlg(int mode = 3);
  QWidget* CreateWidget() override;
  bool ApplyWidget(QWidget* widget) override;

  int m_mode;  // 0 none, 1 value, 2 percentage, 3 value and percentage
};

}  // namespace pellon
