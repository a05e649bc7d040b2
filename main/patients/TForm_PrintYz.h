#pragma once
// The order-sheet form ("打印医嘱"): prints the long-term or the temporary order sheet of the patient last
// selected in the patient tree. "确定" writes the group bracket marks of every line of the number in that table,
// reads the sheet's rows and shows the report in the preview; the form stays open.

#include <QDialog>

class QRadioButton;
class QToolBar;
class QToolButton;

namespace platform {
class Connection;
}

namespace velmora {

class TForm_PrintYz : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_PrintYz(platform::Connection& connection, QWidget* parent = nullptr);

  QRadioButton* RadioButton1 = nullptr;  // 长期医嘱
  QRadioButton* RadioButton2 = nullptr;  // 临时医嘱
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvToolBarButton1 = nullptr;  // 确定
  QToolButton* AdvToolBarButton2 = nullptr;  // 退出

  void AdvToolBarButton1Click();
  void AdvToolBarButton2Click() { close(); }

 private:
  platform::Connection& connection_;
};

}  // namespace velmora
