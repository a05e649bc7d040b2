#pragma once
// The login form: the application's main form. It prepares the database access (registers the data source,
// installs a new database, reads the in-patient number length and the department list), lets the operator
// choose department and user and checks the password; after a successful login it hides itself and shows the
// main window modally for the rest of the program run. It owns the three database connections every form uses.

#include <QDialog>
#include <QStringList>

#include "main/workstation/WorkstationSettings.h"
#include "platform/db/Connection.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class TForm_LongIn : public QDialog {
  Q_OBJECT

 public:
  // `arguments` is the program's command line (the program name first); FormCreate runs here.
  explicit TForm_LongIn(QStringList arguments = {}, QWidget* parent = nullptr);
  ~TForm_LongIn() override;

  // Connections: the clinical database, the interface database and the laboratory database.
  platform::Connection ADOConnection1{"ADOConnection1"};
  platform::Connection ADOConnection_JK{"ADOConnection_JK"};
  platform::Connection ADOConnection_LIS{"ADOConnection_LIS"};

  QComboBox* ComboBox1 = nullptr;  // department
  QComboBox* ComboBox2 = nullptr;  // user name
  QLineEdit* Edit1 = nullptr;      // password, shown as "*"
  QPushButton* RzBitBtn1 = nullptr;  // "确定"
  QPushButton* RzBitBtn2 = nullptr;  // "取消"
  QPushButton* Button1 = nullptr;    // hidden: registers the data source
  QLabel* Image2 = nullptr;          // background; dragging it moves the borderless form
  QLabel* Image3 = nullptr;          // "详情请点击"
  QLabel* Image4 = nullptr;          // "详情请点击"

  QString DbTypeText;  // "SQL"
  const WorkstationSettings& Settings() const { return settings_; }
  const QStringList& Arguments() const { return arguments_; }

  // Handlers.
  void FormCreate();
  void FormShow();
  void ComboBox1Exit();
  // Whether the focus, taken from `field`, went on to another field of this form.
  bool LeavesForAnotherField(const QWidget* field) const;
  void ComboBox1Change();
  void RzBitBtn1Click();
  void RzBitBtn2Click();
  void Button1Click();
  void Image3Click();
  void Image4Click();
  void FormClick();

  // The department and user texts other forms read as the operator's.
  QString DepartmentText() const;
  QString UserText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void BuildComponents();
  void PrepareDatabase();
  void ReadPatIdLength();
  void FillDepartmentList();
  void OpenInfoPage(const QString& url);
  void OpenMainWindow();

  QStringList arguments_;
  WorkstationSettings settings_;
  bool shownOnce_ = false;
  bool image3MovedOnce_ = false;
};

// The login form of the program run (the application's main form).
extern TForm_LongIn* Form_LongIn;

// The data source the login registers at every start and ADOConnection1 opens.
inline constexpr const char* kDataSourceName = "KVDataAccessDB";
inline constexpr const char* kClinicalConnectionString =
    "Provider=MSDASQL.1;Persist Security Info=False;Data Source=KVDataAccessDB";

}  // namespace velmora
