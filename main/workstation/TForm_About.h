#pragma once
// "关于": the program's picture and version; "关闭" or a click anywhere on the form closes it.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace velmora {

class TForm_About : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_About(QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;
  QLabel* VersionLabel = nullptr;
  QPushButton* Button1 = nullptr;  // "关闭"

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// "设置输入法": lists the input methods of the system (given by the opener, which knows them); "保存" and "退出"
// only close the form: nothing is stored.
class TForm_Szsrf : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Szsrf(const QStringList& inputMethods, QWidget* parent = nullptr);

  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;  // "    保存    "
  QPushButton* Button2 = nullptr;  // "  退出"
};

}  // namespace velmora
