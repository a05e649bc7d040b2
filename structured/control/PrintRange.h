#pragma once
// CPrintRangeDlg: asks for the first and last line to print ("行范围打印"); a last line of 0 means the end of
// the document. A last line below the first is refused with a message and the window stays open.

#include <QDialog>

class QLineEdit;

namespace structured {

class CPrintRangeDlg : public QDialog {
 public:
  explicit CPrintRangeDlg(QWidget* parent = nullptr);

  int FirstLine() const { return firstLine_; }
  int LastLine() const { return lastLine_; }
  QLineEdit* FirstEdit() const { return firstEdit_; }
  QLineEdit* LastEdit() const { return lastEdit_; }

  void accept() override;

 private:
  QLineEdit* firstEdit_;
  QLineEdit* lastEdit_;
  int firstLine_ = 0;
  int lastLine_ = 0;
};

}  // namespace structured
