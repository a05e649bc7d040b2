#pragma once
// CFillSeriesDlg (356 "填充序列"): shows the named series that automatic fill continues, and the line that
// describes the date fill. The series are fixed: the dialog only shows them, and "关闭" closes it.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace pellon {

class CFillSeriesDlg : public QDialog {
 public:
  static constexpr int kId = 356;
  // The series texts in code page 936, each written with '|' around its items, in the order fill tries them.
  explicit CFillSeriesDlg(const std::vector<std::string>& series, QWidget* parent = nullptr);
  int DoModal();

  QListWidget* List() const { return m_list; }       // 1336
  QPushButton* CloseButton() const { return m_close; }
  // The line that describes the date fill, listed after the series.
  static const char* DateFillText() { return "|年月日填充(格式为2000年6月1日、2000-6-1、2000/6/1)|"; }

 private:
  QListWidget* m_list = nullptr;
  QPushButton* m_close = nullptr;
};

}  // namespace pellon
