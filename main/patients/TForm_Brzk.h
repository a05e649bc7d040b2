#pragma once
// The transfer form ("病人转科"): moves an in-patient to another department and main doctor. A confirmed
// transfer rewrites the admission and the record documents, logs the move in KV_PatSwith, stops every long-term
// order line that is still open and has the main window rebuild its patient tree — all in one transaction.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace platform {
class Connection;
}

namespace velmora {

class TForm_Zck;

class TForm_Brzk : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Brzk(TForm_Zck& window, QWidget* parent = nullptr);
  ~TForm_Brzk() override;

  QLineEdit* Edit1 = nullptr;      // 住院号
  QLineEdit* Edit2 = nullptr;      // 姓名
  QLineEdit* Edit3 = nullptr;      // 性别
  QLineEdit* Edit4 = nullptr;      // 年龄
  QLineEdit* Edit5 = nullptr;      // 现住科室
  QLineEdit* Edit6 = nullptr;      // 当前医师
  QComboBox* ComboBox1 = nullptr;  // 转入科室
  QComboBox* ComboBox2 = nullptr;  // 主治医师
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvToolBarButton1 = nullptr;  // 确定
  QToolButton* AdvToolBarButton2 = nullptr;  // 取消
  QToolButton* AdvToolBarButton3 = nullptr;  // 退出

  // Handlers.
  void FormShow();
  void Edit1Exit();
  void Edit1KeyPress(QChar key);
  void ComboBox1Exit();
  void AdvToolBarButton1Click();
  void AdvToolBarButton2Click();
  void AdvToolBarButton3Click() { close(); }

  // The setting that limits transfers to the patient's main doctor.
  static inline const QString kDoctorRuleSetting = QStringLiteral("是否限制转科医师");

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildComponents();
  void Lookup();
  void EmptyFields();
  // The refusal text when the operator may not transfer the patient, else empty.
  QString Refusal();
  // Writes the transfer; the text the operator is told instead when the patient is no longer where the form showed
  // him (transferred, archived or deleted at another workstation since): then nothing is written.
  QString Transfer();
  platform::Connection& Connection() const;

  TForm_Zck& window_;
  QString shownPatId_;  // the in-patient number of the admission the fields show (empty when none)
};

extern TForm_Brzk* Form_Brzk;

}  // namespace velmora
