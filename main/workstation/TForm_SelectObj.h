#pragma once
// "选中对象": selects the object of the typed name in the template manager's editor; stays open for more names.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace velmora {

class DocumentEditor;

class TForm_SelectObj : public QDialog {
  Q_OBJECT

 public:
  TForm_SelectObj(DocumentEditor& editor, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;      // preset "Tab1"
  QPushButton* BitBtn1 = nullptr;  // "选中"
  QPushButton* BitBtn2 = nullptr;  // "退出"

  void BitBtn1Click();

 private:
  DocumentEditor& editor_;
};

}  // namespace velmora
