#pragma once
// The patient form shared by the registration, edit and delete forms of an admission record: the fields of
// KV_PatBasInf in their rows, the tool bar ("  保存  " and "  退出  "), the input-method picker, the dictionary
// and area lists with their cascade, the copying and composing of addresses, the field highlight and the order
// in which Enter moves the focus. Each of the three forms is a class of its own derived from this one.

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

#include "main/patients/AdmissionRecord.h"

class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace platform {
class Connection;
}

namespace velmora {
class TForm_Zck;
}  // namespace velmora

namespace velmora::patients {

// A list that tells its owner before it drops down (the area cascade refills it then).
class DropDownComboBox : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;
  std::function<void()> onDropDown;
  void showPopup() override;
};

class PatientForm : public QDialog {
  Q_OBJECT

 public:
  enum class Kind { Registration, Editing, Deleting };

  ~PatientForm() override;

  Kind FormKind() const { return kind_; }
  TForm_Zck& MainWindow() const { return window_; }
  platform::Connection& Connection() const;

  // Components under their designer names.
  QToolBar* AdvToolBar1 = nullptr;
  QToolButton* AdvToolBarButton1 = nullptr;  // "  保存  " (the delete form: "  删除  ")
  QToolButton* AdvToolBarButton3 = nullptr;  // "  退出  "
  QWidget* Panel2 = nullptr;                 // the panel holding the fields
  QWidget* Panel3 = nullptr;                 // the panel below the fields
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
            *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr,
            *Edit11 = nullptr, *Edit12 = nullptr, *Edit13 = nullptr, *Edit14 = nullptr, *Edit15 = nullptr,
            *Edit16 = nullptr, *Edit17 = nullptr, *Edit18 = nullptr, *Edit19 = nullptr, *Edit20 = nullptr,
            *Edit21 = nullptr, *Edit22 = nullptr, *Edit23 = nullptr, *Edit24 = nullptr, *Edit25 = nullptr;
  DropDownComboBox *CmB1 = nullptr, *CmB2 = nullptr, *CmB3 = nullptr, *CmB4 = nullptr, *CmB5 = nullptr,
                   *CmB6 = nullptr, *CmB7 = nullptr, *CmB8 = nullptr, *Cmb9 = nullptr, *CmB10 = nullptr,
                   *CmB11 = nullptr, *CmB12 = nullptr, *CmB13 = nullptr, *CmB14 = nullptr, *CmB15 = nullptr,
                   *CmB16 = nullptr, *CmB17 = nullptr, *CmB18 = nullptr, *CmB19 = nullptr;
  QComboBox* CmB24 = nullptr;  // "默认输入法：", pick-only
  // Registration: date pickers. Edit and delete forms: masked fields.
  QDateTimeEdit* DateTimePicker1 = nullptr;  // hidden, no role
  QDateEdit* DateTimePicker2 = nullptr;      // 出生日期
  QDateTimeEdit* DateTimePicker3 = nullptr;  // 入院时间
  QLineEdit* MaskEdit1 = nullptr;            // 入院时间, "yyyy-mm-dd hh:mm", read-only
  QLineEdit* MaskEdit2 = nullptr;            // 出生日期, "yyyy-mm-dd"
  QLabel* HintLabel = nullptr;               // the registration's hint on the identity number

  // The field that shows a KV_PatBasInf column (a line edit or a list; the date fields are told apart below).
  QWidget* FieldOf(const QString& column) const { return fields_.value(column); }
  // The text a field shows (a list's edit text; the masked fields with blanks for unfilled positions).
  static QString TextOf(const QWidget* field);
  static void SetTextOf(QWidget* field, const QString& text);

  // The field highlight: the colour a field is drawn in now.
  static QColor FieldColour(const QWidget* field);
  static QColor SkyBlue();
  static QColor WindowColour();

  // Handlers shared by the three forms.
  void FillLists();                     // the dictionaries and provinces
  void AreaDropDown(DropDownComboBox* list);
  void CmB8Change();                    // the birthplace county changed by the operator
  void AddressPartChange();             // CmB7, CmB12, CmB13 changed by the operator
  void CmB24Exit();
  void FieldMouseMove(QWidget* field);
  void Panel2MouseMove();
  // Empties every edit, list text and date field.
  void ClearFields();
  // Shows a loaded admission in the fields (every value as given).
  void ShowRecord(const AdmissionRecord& record);

 protected:
  PatientForm(Kind kind, TForm_Zck& window, QWidget* parent);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // Called when the form is shown (FormShow).
  virtual void FormShow() = 0;
  // Enter in a field: returns true when the form handled it itself.
  virtual bool EnterPressed(QWidget* field);
  // Leaving the number field (Edit1Exit).
  virtual void Edit1Exit() {}
  // The number field's Enter.
  virtual void Edit1Enter() {}

  // The order in which Enter moves the focus: `chain` in order; the last keeps the focus.
  void AddEnterChain(const QList<QWidget*>& chain);
  void MoveFocusOn(QWidget* field);
  // The fields the highlight paints.
  void SetHighlightedFields(QList<QWidget*> fields) { highlighted_ = std::move(fields); }
  // Whether the operator's changes of the address lists compose 详细住址, and with "县" after a county change
  // of the birthplace.
  void SetAddressComposing(bool composing, bool countyEndsBirthplaceCopy) {
    composing_ = composing;
    countyAfterBirthplaceCopy_ = countyEndsBirthplaceCopy;
  }
  // The value of `column` as the fields hold it, trimmed (the birth date as the form stores it).
  virtual QString FieldValue(const QString& column) const;
  // An admission record of every column the fields show.
  AdmissionRecord RecordFromFields() const;
  // The operator's user name and department (working context Edit11 and Edit12), trimmed.
  QString OperatorName() const;
  QString OperatorOffice() const;
  // Number-field key filter: true when the key may pass; otherwise beeps and shows the message.
  bool AcceptPatIdKey(QKeyEvent* event);
  // Has the main window rebuild its patient tree (a click of its hidden Button1).
  void RebuildPatientTree();
  // Closing without any number check on the way out.
  void CloseForm();
  bool Closing() const { return closing_; }

 private:
  void BuildLayout();
  QLineEdit* NewEdit(const char* name);
  DropDownComboBox* NewList(const char* name, QStringList items = {});
  void MakeFlat(QWidget* field, const QColor& colour);
  void ComposeDetailedAddress(bool withCounty);
  void AddRow(QVBoxLayout* rows, const QList<std::pair<QString, QWidget*>>& cells);

  Kind kind_;
  TForm_Zck& window_;
  QMap<QString, QWidget*> fields_;
  QMap<QWidget*, QWidget*> nextField_;
  QList<QWidget*> highlighted_;
  QList<QWidget*> flatFields_;
  bool composing_ = false;
  bool countyAfterBirthplaceCopy_ = false;
  bool inNumberCheck_ = false;
  bool closing_ = false;

  friend class PatientFormNumberGuard;
};

// Runs a number check once at a time (a message box shown by the check takes the focus from the number field,
// which must not start the check again).
class PatientFormNumberGuard {
 public:
  explicit PatientFormNumberGuard(PatientForm& form) : form_(form), entered_(!form.inNumberCheck_) {
    form_.inNumberCheck_ = true;
  }
  ~PatientFormNumberGuard() {
    if (entered_) form_.inNumberCheck_ = false;
  }
  bool Entered() const { return entered_; }

 private:
  PatientForm& form_;
  bool entered_;
};

// Step messages shared by the forms.
inline const QString kAreaMessageTitle = QStringLiteral("提示:输入不正确");
QString IllegalPatIdCharacterMessage();      // "非法字符！" …
QString IncompletePatientMessage();          // "病人信息不全,请重新录入！" …

}  // namespace velmora::patients
