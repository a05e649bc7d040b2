#pragma once
// Archiving an admission and undoing it, both allowed only to the admission's main doctor.
//
// TForm_Blgd ("病历归档") looks a typed in-patient number up and archives its admission, either in place
// ("确定": PigeonholeTag "9", the admission leaves the patient tree) or through the database's archive procedure
// ("确定SQL"). TForm_Cxgd ("撤销归档") lists the admissions of a number archived in place and takes the mark off
// the chosen one. After either the main window rebuilds its patient tree.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace platform {
class Connection;
}

namespace velmora {

class TForm_Zck;

// What the two forms share: the number field with its hint, the detail panel, the tool bar and the checks.
class ArchiveFormBase : public QDialog {
  Q_OBJECT

 public:
  QLineEdit* Edit1 = nullptr;  // 住院号
  QLabel* Label1 = nullptr;    // "说明：输入住院号并按回车键。"
  QWidget* Panel1 = nullptr;   // the details, hidden until a number is found
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvToolBarButton1 = nullptr;  // 确定
  QToolButton* AdvToolBarButton2 = nullptr;  // 取消
  QToolButton* AdvToolBarButton3 = nullptr;  // 退出

  void AdvToolBarButton3Click() { close(); }

 protected:
  ArchiveFormBase(TForm_Zck& window, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  virtual void FormShow() = 0;
  virtual void Lookup() = 0;
  QToolButton* AddButton(const char* name, const QString& caption, void (ArchiveFormBase::*handler)());
  QLineEdit* AddDetail(const char* name, const char* label);
  // Pads the typed number and looks it up (Enter in the number field and leaving it).
  void Edit1Enter();
  // The shown main doctor is the operator; else the refusal message.
  bool OperatorIsMainDoctor(const QLineEdit* doctor);
  // Ends a completed action: the message, the tree rebuild, closing.
  void Finish(const QString& message);
  platform::Connection& Connection() const;
  TForm_Zck& Window() const { return window_; }

 private:
  TForm_Zck& window_;
  QWidget* details_ = nullptr;
  bool closing_ = false;
};

class TForm_Blgd : public ArchiveFormBase {
  Q_OBJECT

 public:
  explicit TForm_Blgd(TForm_Zck& window, QWidget* parent = nullptr);

  QLineEdit* Edit2 = nullptr;  // 姓名
  QLineEdit* Edit3 = nullptr;  // 入院日期
  QLineEdit* Edit4 = nullptr;  // 住院科室
  QLineEdit* Edit5 = nullptr;  // 主治医师
  QToolButton* AdvTB1 = nullptr;  // 确定SQL

  void FormShow() override;
  void Lookup() override;  // step of every action: the admission of the number, any archive state
  void AdvToolBarButton1Click();  // archive in place
  void AdvTB1Click();             // archive through the procedure
  void AdvToolBarButton2Click();  // 取消

 private:
  // The archived admission's patient stops being the main window's working patient: nothing more is written to
  // the archived stay from there (增加类型, records).
  void ForgetArchivedPatient(const QString& patId);
  void EmptyFields();
};

class TForm_Cxgd : public ArchiveFormBase {
  Q_OBJECT

 public:
  explicit TForm_Cxgd(TForm_Zck& window, QWidget* parent = nullptr);

  QComboBox* ComboBox1 = nullptr;  // 入院日期 of the archived admissions
  QLineEdit* Edit2 = nullptr;      // 姓名
  QLineEdit* Edit4 = nullptr;      // 住院科室
  QLineEdit* Edit5 = nullptr;      // 主治医师

  void FormShow() override;
  void Lookup() override;  // the admissions of the number archived in place
  void AdvToolBarButton1Click();  // undo
  void AdvToolBarButton2Click();  // 取消

 private:
  void EmptyFields();
};

}  // namespace velmora
