/*
 * Takes the operator from program start to the main window. Construction builds the controls,
 * loads the settings and prepares the database, so the department list is already filled when the
 * form first appears. Leaving the department box loads its users, and confirming compares the
 * typed password with the stored one before the main window opens. One event filter carries the
 * keyboard path from field to field, the dragging of the borderless form and the clicks on the
 * picture labels. Database work runs inside RunHandler, and what is learned at login is left in
 * shared globals for the other forms.
 */
#include "main/workstation/TForm_LongIn.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimeZone>
#include <QUrl>
#include <QWindow>
#include <ctime>
#include <memory>

#include "main/workstation/DatabaseSetup.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PasswordHash.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_LongIn* Form_LongIn = nullptr;

namespace {

const QString kInformationOffice = QString::fromUtf8(kAdministratorOffice);

// Draws a vertical gradient over the given size and centres the title in a band 40 pixels high
// that starts 18 pixels from the top.
QPixmap BackgroundPicture(const QSize& size) {
  QPixmap picture(size);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, 0, size.height());
  gradient.setColorAt(0, QColor(34, 94, 168));
  gradient.setColorAt(1, QColor(190, 215, 240));
  painter.fillRect(picture.rect(), gradient);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPointSize(18);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(0, 18, size.width(), 40), Qt::AlignCenter, "电子病历系统");
  return picture;
}

// The ward's clock. A time zone set for the ward becomes the program's own (the times it writes, SQLite's local
// time); the database session takes the ward's zone, the machine's when none is set, so that a server standing
// in another zone moves no time.
void UseWardTimeZone(const WorkstationSettings& settings, platform::Connection& connection) {
  if (!settings.timeZone.isEmpty()) {
    // The zone is checked before the environment is changed, so an invalid name throws and leaves
    // the process on its old zone.
    if (!QTimeZone(settings.timeZone.toUtf8()).isValid())
      throw platform::DbError(QString("无效的时区“%1”").arg(settings.timeZone));
    qputenv("TZ", settings.timeZone.toUtf8());
    // The C library takes over a changed TZ variable for certain only after this call, so it has
    // to follow qputenv.
    tzset();
  }
  connection.SetSessionTimeZone(settings.WardTimeZone());
}

// The result is ignored, because a file that does not exist is the normal case.
void DeleteWindowsMemoProfile() { QFile::remove(QString::fromStdString(platform::ProfilePath("MyMemo.INI"))); }

}  // namespace

// The controls must exist before FormCreate, which fills the department box, and the global
// pointer is set before it so that code called from there can already find the form.
TForm_LongIn::TForm_LongIn(QStringList arguments, QWidget* parent) : QDialog(parent), arguments_(std::move(arguments)) {
  setObjectName("Form_LongIn");
  BuildComponents();
  Form_LongIn = this;
  FormCreate();
}

TForm_LongIn::~TForm_LongIn() {
  // Clears the global only if it still points here, so destroying one login form does not drop the
  // pointer to another.
  if (Form_LongIn == this) Form_LongIn = nullptr;
}

void TForm_LongIn::BuildComponents() {
  setWindowTitle("用户登录");
  setFixedSize(480, 300);
  // Created before the other children because Qt stacks later siblings above earlier ones; made
  // last, the background would cover the fields.
  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->setGeometry(rect());
  Image2->setPixmap(BackgroundPicture(size()));
  Image2->setScaledContents(true);
  Image2->installEventFilter(this);

  auto* panel = new QWidget(this);
  panel->setGeometry(90, 90, 300, 150);
  auto* grid = new QGridLayout(panel);
  auto label = [panel](const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), panel);
    l->setStyleSheet("color: #102040; font-weight: bold;");
    return l;
  };
  ComboBox1 = new QComboBox(panel);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox2 = new QComboBox(panel);
  ComboBox2->setObjectName("ComboBox2");
  // Editable, as the user name can be typed or set from the command line; setEditText has no
  // effect on a box that is not editable.
  ComboBox2->setEditable(true);
  Edit1 = new QLineEdit(panel);
  Edit1->setObjectName("Edit1");
  Edit1->setEchoMode(QLineEdit::Password);
  Edit1->setStyleSheet("lineedit-password-character: 42");
  grid->addWidget(label("科  室："), 0, 0);
  grid->addWidget(ComboBox1, 0, 1, 1, 2);
  grid->addWidget(label("用户名："), 1, 0);
  grid->addWidget(ComboBox2, 1, 1, 1, 2);
  grid->addWidget(label("密  码："), 2, 0);
  grid->addWidget(Edit1, 2, 1, 1, 2);
  RzBitBtn1 = new QPushButton("确定", panel);
  RzBitBtn1->setObjectName("RzBitBtn1");
  RzBitBtn2 = new QPushButton("取消", panel);
  RzBitBtn2->setObjectName("RzBitBtn2");
  // In a dialog, Qt lets Enter press an auto-default button. Both are switched off, so that Enter
  // follows the path laid down in eventFilter.
  RzBitBtn1->setAutoDefault(false);
  RzBitBtn2->setAutoDefault(false);
  grid->addWidget(RzBitBtn1, 3, 1);
  grid->addWidget(RzBitBtn2, 3, 2);

  Button1 = new QPushButton("Button1", this);
  Button1->setObjectName("Button1");
  Button1->hide();

  for (QLabel** image : {&Image3, &Image4}) {
    *image = new QLabel("详情请点击", this);
    (*image)->setToolTip("详情请点击");
    (*image)->setCursor(Qt::PointingHandCursor);
    (*image)->setStyleSheet("color: white; text-decoration: underline;");
    (*image)->installEventFilter(this);
  }
  Image3->setObjectName("Image3");
  Image4->setObjectName("Image4");
  Image3->setGeometry(20, 265, 100, 20);
  Image4->setGeometry(360, 265, 100, 20);
  // Without tracking, move events arrive only while a mouse button is held, and eventFilter waits
  // for a plain move over this label.
  Image3->setMouseTracking(true);

  connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
  connect(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // This also fires when code changes the text, for example while the department list is being
  // filled, and not only on the operator's choice.
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
  ComboBox1->installEventFilter(this);
  ComboBox2->installEventFilter(this);
  Edit1->installEventFilter(this);
}

void TForm_LongIn::FormCreate() {
  // 1. The memo profile of an earlier run goes (the per-user config folder is the only copy here).
  DeleteWindowsMemoProfile();
  // 2. Borderless, centred, normal state.
  AutoLoginMode = false;
  // Done before the form is shown, since changing the flags of a visible window hides it.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  settings_ = WorkstationSettings::Load();
  AutoLoginMode = settings_.autoLoginMode;
  InterfaceFlag = settings_.interfaceFlag;
  InterfaceTable = settings_.interfaceTable;
  LisFlag = settings_.lisFlag;
  LisTable = settings_.lisTable;
  ExternalMenuFlag = settings_.externalMenuFlag;
  InstitutionName = settings_.institutionName;
  for (platform::Connection* connection : {&ADOConnection1, &ADOConnection_JK, &ADOConnection_LIS}) {
    connection->SetLoginPrompt(false);
    connection->SetCommandTimeout(0);
  }
  // Each server has its own password; a password in velmora.ini counts only while the file is private.
  ADOConnection1.SetPasswordVariable(WorkstationSettings::kDbPasswordVariable);
  ADOConnection_JK.SetPasswordVariable(WorkstationSettings::kInterfacePasswordVariable);
  ADOConnection_LIS.SetPasswordVariable(WorkstationSettings::kLaboratoryPasswordVariable);
  for (platform::Connection* connection : {&ADOConnection_JK, &ADOConnection_LIS})
    connection->SetSettingsFile(platform::ProfilePath(WorkstationSettings::kFileName));
  // An empty setting leaves the connection without a connection string; the same holds for the
  // laboratory below.
  if (!settings_.interfaceConnection.isEmpty()) ADOConnection_JK.SetConnectionString(settings_.interfaceConnection);
  if (!settings_.laboratoryConnection.isEmpty())
    ADOConnection_LIS.SetConnectionString(settings_.laboratoryConnection);
  // 3.-7. The database; a failing statement stops the preparation where it failed.
  RunHandler([this] { PrepareDatabase(); }, this);
}

// The order matters: the data source is registered before a connection string names it, the time
// zone is set before the first statement, and the tables are installed before they are read. An
// exception in one step skips the rest, so an invalid time zone leaves the department list empty.
void TForm_LongIn::PrepareDatabase() {
  Button1Click();
  UseWardTimeZone(settings_, ADOConnection1);
  ADOConnection1.SetConnectionString(kClinicalConnectionString);
  DbTypeText = "SQL";
  ComboBox1->setEditable(false);
  QStringList sharedKeys;
  EnsureDatabaseInstalled(ADOConnection1, settings_.initialAdminPassword, &sharedKeys);
  // Rows an earlier version let two workstations write twice: the login goes on, the administrator is told which.
  if (!sharedKeys.isEmpty())
    platform::ShowMessage("以下记录重复，数据库未能升级（下次登录时再检查），请系统管理员处理后重新登录：\r" +
                              sharedKeys.join("\r"),
                          platform::kSystemHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
  ReadPatIdLength();
  FillDepartmentList();
}

// PrepareDatabase calls this directly, and the hidden button is connected to it as well. The
// folder is created with any missing parents before the entry is registered.
void TForm_LongIn::Button1Click() {
  // Registers the data source at every start; the result is not checked (a failure shows when connecting).
  QDir().mkpath(settings_.dbFolder);
  platform::DataSourceRegistry().Register(settings_.DataSourceEntry(kDataSourceName));
}

// The length is read only when the parameter is "是"; a missing row or another value switches the
// limit off and sets the length to 0. With the limit on, a PatIdLen of " 10 " gives 10, while a
// missing row or a text that is no number gives 0.
void TForm_LongIn::ReadPatIdLength() {
  platform::Query query(ADOConnection1);
  query.SetSql("SELECT Parameter FROM KV_System WHERE Type = :type");
  query.Bind("type", "限定住院号长度");
  query.Open();
  if (!query.Eof() && query.Trimmed("Parameter") == "是") {
    platform::Query length(ADOConnection1);
    length.SetSql("SELECT PatIdLen FROM KV_PatIdLen");
    length.Open();
    PatIdLength = length.Eof() ? 0 : length.Trimmed("PatIdLen").toInt();
    PatIdLenLimited = "是";
  } else {
    PatIdLenLimited = "否";
    PatIdLength = 0;
  }
}

void TForm_LongIn::FillDepartmentList() {
  ComboBox1->clear();
  platform::Query query(ADOConnection1);
  query.SetSql("SELECT DISTINCT MedOffice FROM KV_User WHERE MedOffice <> :office");
  query.Bind("office", kInformationOffice);
  query.Open();
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) ComboBox1->addItem(rows.Trimmed("MedOffice"));
  // The query leaves this office out and it is appended here, so it appears exactly once, at the
  // end, even if no user belongs to it.
  ComboBox1->addItem(kInformationOffice);
  // Qt selects the first entry added to an empty box; this takes the selection back, so the
  // operator has to choose a department.
  ComboBox1->setCurrentIndex(-1);
}

// Only the first show runs FormShow, so showing the form again does not overwrite what was typed
// with the command-line values.
void TForm_LongIn::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_LongIn::FormShow() {
  // Automatic login only fills in the names; the password is still typed, which is why the focus
  // goes to its field.
  if (!AutoLoginMode) return;
  // PrepareDatabase made this box non-editable, and in that state setEditText would do nothing.
  ComboBox1->setEditable(true);
  // The department goes first, because its change runs ComboBox1Change, which would wipe a user
  // name set earlier. Index 0 is the program name, 2 the department and 3 the user; an argument
  // that was not given yields an empty text.
  ComboBox1->setEditText(arguments_.value(2));
  ComboBox2->setEditText(arguments_.value(3).trimmed());
  Edit1->setFocus();
}

// Replaces the user list with the users of the department now shown. It runs on leaving the box or
// pressing Enter there, not at each change, so scrolling through departments starts no queries.
void TForm_LongIn::ComboBox1Exit() {
  RunHandler(
      [this] {
        ComboBox2->clear();
        ComboBox2->setEditText(QString());
        platform::Query query(ADOConnection1);
        query.SetSql("SELECT UserName FROM KV_User WHERE MedOffice = :office");
        query.Bind("office", ComboBox1->currentText());
        query.Open();
        for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) ComboBox2->addItem(rows.Trimmed("UserName"));
        // The first user added may have become the current one; both the selection and the text
        // are cleared so that no name is offered as chosen.
        ComboBox2->setCurrentIndex(-1);
        ComboBox2->setEditText(QString());
      },
      this);
}

// A user name belongs to one department's list, so it is dropped as soon as the department
// changes; the list itself follows in ComboBox1Exit.
void TForm_LongIn::ComboBox1Change() { ComboBox2->setEditText(QString()); }

// Both texts are read live from the boxes, so the hidden login form must keep its contents while
// other forms ask for the operator.
QString TForm_LongIn::DepartmentText() const { return ComboBox1->currentText(); }
QString TForm_LongIn::UserText() const { return ComboBox2->currentText(); }

void TForm_LongIn::RzBitBtn1Click() {
  RunHandler(
      [this] {
        // The per-user virtual store of the memo profile has no counterpart here (step kept for its order).
        MedNoteTableName = "KV_MedNote";
        MedNoteOutTableName = "KV_MedNoteOut";
        NursingRecordSheetOn = VitalSignsSheetOn = OxytocinSheetOn = true;
        TemperatureChartOn = FrontPageOn = DoctorOrdersOn = true;

        // The names are trimmed once here, and the same values serve for the query and for the
        // comparison with the row.
        const QString office = DepartmentText().trimmed();
        const QString user = UserText().trimmed();
        platform::Query query(ADOConnection1);
        query.SetSql(
            "SELECT AutoNo, UserName, MedOffice, PassWord FROM KV_User WHERE MedOffice = :office AND UserName = :user");
        query.Bind("office", office);
        query.Bind("user", user);
        query.Open();
        if (query.Eof()) {
          ShowHint("输入不正确,请重新输入！", this);
          return;
        }
        if (office.isEmpty()) {
          ShowHint("请选择科室！", this);
          ComboBox1->setFocus();
          return;
        }
        const QString stored = query.Text("PassWord");
        // Besides the password, the names are compared again in code: this comparison is exact,
        // including case, whatever looser matching the database may apply in the query.
        const bool matches = CheckPassword(Edit1->text(), stored) && query.Trimmed("UserName") == user &&
                             query.Trimmed("MedOffice") == office;
        if (!matches) {
          ShowHint("密码不正确,请重新输入！", this);
          Edit1->clear();
          Edit1->setFocus();
          return;
        }
        // A password not yet stored as a hash is replaced at the first successful login, when the
        // typed text is known to match it. The row is addressed by AutoNo, so no other user is
        // changed.
        if (!IsHashedPassword(stored)) {
          ADOConnection1.Execute("UPDATE KV_User SET PassWord = :password WHERE AutoNo = :key",
                                 {{":password", HashPassword(Edit1->text())}, {":key", query.Value("AutoNo")}});
        }
        OpenMainWindow();
      },
      this);
}

void TForm_LongIn::OpenMainWindow() {
  // The window belongs to this function and Form_Zck only points to it. The pointer is cleared
  // after the modal run and before the window is destroyed at the end of the scope.
  auto mainWindow = std::make_unique<TForm_Zck>(*this);
  Form_Zck = mainWindow.get();
  hide();
  ShowModal(*mainWindow);
  Form_Zck = nullptr;
}

void TForm_LongIn::RzBitBtn2Click() { EndProgram(); }

void TForm_LongIn::OpenInfoPage(const QString& url) {
  // An empty setting means there is no page to open, and the click does nothing.
  if (!url.isEmpty()) QDesktopServices::openUrl(QUrl(url));
}

void TForm_LongIn::Image3Click() { OpenInfoPage(settings_.infoPage1); }
void TForm_LongIn::Image4Click() { OpenInfoPage(settings_.infoPage1); }
void TForm_LongIn::FormClick() { OpenInfoPage(settings_.infoPage2); }

// Receives the presses that no child widget keeps; a left press on the background does not arrive
// here, since eventFilter consumes it.
void TForm_LongIn::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  FormClick();
}

bool TForm_LongIn::LeavesForAnotherField(const QWidget* field) const {
  const QWidget* now = QApplication::focusWidget();  // already the widget taking the focus
  // Moving from the department to the password gives true. No focus at all, focus on a part of the
  // field itself or focus in another window gives false.
  return now && now != field && !field->isAncestorOf(now) && isAncestorOf(now);
}

// Returning true consumes the event; everything else, including the clicks on the two labels, goes
// on to normal handling.
bool TForm_LongIn::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Both the main Enter key and the one on the number pad count. They lead from department to
    // user to password, and from there start the login.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == ComboBox1) {
        ComboBox1Exit();
        ComboBox2->setFocus();
        return true;
      }
      if (watched == ComboBox2) {
        Edit1->setFocus();
        return true;
      }
      if (watched == Edit1) {
        RzBitBtn1Click();
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusOut && watched == ComboBox1) {
    // Leaving the department means the focus went on to another field of the form; its own list opening, or the
    // window losing the input to another window or to a pop-up, is no leaving.
    if (LeavesForAnotherField(ComboBox1)) ComboBox1Exit();
  } else if (event->type() == QEvent::MouseButtonPress) {
    if (watched == Image2 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // The window system does the moving, since the form has no title bar to drag; there is no
      // window handle until the native window exists. Consuming the press keeps a drag from
      // opening the page in FormClick.
      if (QWindow* window = windowHandle()) window->startSystemMove();
      return true;
    }
    if (watched == Image3) Image3Click();
    if (watched == Image4) Image4Click();
  } else if (event->type() == QEvent::MouseMove && watched == Image3 && !image3MovedOnce_) {
    // Set before the page is opened, so the many further move events over the label do not open it
    // again while this form exists.
    image3MovedOnce_ = true;
    OpenInfoPage(settings_.infoPage2);
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace velmora
