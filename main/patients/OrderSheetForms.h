#pragma once
// The order sheets of the interface database (ADOConnection_JK).
//
// TForm_JK_YZD ("打印医嘱单"): the long-term ("长期") or temporary ("临时") sheet of an in-patient number, opened
// from the main window's tool button "打印医嘱单". The number field takes digits only and is padded with "0" to
// the configured length on Enter; it starts with the number of the patient last selected in the patient tree.
//
// TForm_CYYZCX ("出院医嘱查询"): the sheet of one past stay, opened from the combined query's "医嘱打印". Enter in
// the number field, or leaving it, pads the number and lists the stay's admission dates; "确定" prints the sheet
// of the chosen date, answering the report variable yymc with the hospital name.
//
// Both hand the procedure's rows to the report template X_长期医嘱单.rmf / X_临时医嘱单.rmf and show the preview; a
// template that is not installed shows an empty report without a message.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace platform {
class Connection;
}

namespace velmora {

class TForm_Zck;

class TForm_JK_YZD : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_JK_YZD(platform::Connection& interfaceDb, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;            // 住院号
  QRadioButton* RadioButton1 = nullptr;  // 长期
  QRadioButton* RadioButton2 = nullptr;  // 临时
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvToolBarButton1 = nullptr;  // 确定
  QToolButton* AdvToolBarButton2 = nullptr;  // 取消

  void FormShow();  // run by the opener as the form is shown
  // A typed character: true when it is taken (digits, Backspace, Enter); anything else is refused with the
  // message. Enter pads the number.
  bool Edit1KeyPress(QChar key);
  void AdvToolBarButton1Click();  // 确定
  void AdvToolBarButton2Click() { close(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::Connection& interface_;
};

class TForm_CYYZCX : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_CYYZCX(platform::Connection& interfaceDb, QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;            // 住院号
  QComboBox* ComboBox1 = nullptr;        // 入院日期 (pick only)
  QRadioButton* RadioButton1 = nullptr;  // 长期医嘱
  QRadioButton* RadioButton2 = nullptr;  // 临时医嘱
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvToolBarButton1 = nullptr;  // 确定
  QToolButton* AdvToolBarButton2 = nullptr;  // 退出

  void FormShow();   // empties the number and the date list
  void Edit1Exit();  // also run on Enter: pads the number and lists its admission dates
  void AdvToolBarButton1Click();  // 确定
  void AdvToolBarButton2Click() { close(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  platform::Connection& interface_;
};

// Open the forms as the main window and the combined query do: created, shown modally, freed.
void OpenInterfaceOrderSheet(TForm_Zck& window);
void OpenPastStayOrderSheet(QWidget* parent);
// Registers TForm_CYYZCX with the form registry and connects the main window's "打印医嘱单".
void InstallOrderSheetForms();

}  // namespace velmora
