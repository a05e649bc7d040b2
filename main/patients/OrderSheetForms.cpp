/*
 * Two dialogs that print order sheets from the interface database, one for the current stay and
 * one for a past stay chosen by admission date. In both, the confirm button turns the radio choice
 * into an InterfaceSheet, opens the matching rows and passes them to ShowSheet, which loads the
 * template and shows the preview. The openers build a dialog on the stack, call its FormShow and
 * then run it modally, so FormShow has to come before ShowModal. InstallOrderSheetForms makes both
 * reachable from the rest of the program.
 */
#include "main/patients/OrderSheetForms.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "main/patients/InterfaceOrderSheets.h"
#include "main/patients/OrderPrinting.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/GridCells.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/win/MessageBox.h"

namespace velmora {

using namespace patients;

namespace {

constexpr const char* kPastStayOrderSheetForm = "TForm_CYYZCX";

// The tool bar with 确定 and the closing button, as both forms have it.
QToolBar* BuildToolBar(QDialog& form, QToolButton*& confirm, QToolButton*& close, const char* closeCaption) {
  auto* bar = new QToolBar(&form);
  bar->setObjectName("AdvToolBar1");
  confirm = new QToolButton(bar);
  confirm->setObjectName("AdvToolBarButton1");
  confirm->setText("确定");
  close = new QToolButton(bar);
  close->setObjectName("AdvToolBarButton2");
  close->setText(QString::fromUtf8(closeCaption));
  for (QToolButton* button : {confirm, close}) {
    // Without a focus policy a click on these buttons leaves the keyboard focus in the field, so
    // it does not raise the FocusOut event that the past-stay form treats as leaving the number
    // field.
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
  }
  return bar;
}

// The button's parent is the form itself, and Qt makes radio buttons with the same parent
// exclusive, so the two kinds need no button group.
QRadioButton* AddRadio(QDialog& form, QHBoxLayout& row, const char* name, const char* caption) {
  auto* button = new QRadioButton(QString::fromUtf8(caption), &form);
  button->setObjectName(name);
  row.addWidget(button);
  return button;
}

// Centres the form over another window, or on the primary screen when none is given. The size is
// settled first because the position depends on it: a form of 400 by 200 on an area of 1920 by
// 1080 at the origin moves to (959 - 199, 539 - 99) = (760, 440).
void CentreOn(QWidget& form, const QWidget* over) {
  form.adjustSize();
  QRect area;
  if (over) area = over->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  if (area.isValid()) form.move(area.center() - form.rect().center());
}

// Prepares the sheet's rows in the template and shows the preview.
void ShowSheet(platform::Query& rows, InterfaceSheet sheet, bool answersHospitalName, QWidget* parent) {
  platform::Report report;
  report.LoadFromFile(InterfaceSheetTemplate(sheet));
  report.SetDataSet(platform::ReportDataSet::FromRecordSet(rows.Rows()));
  if (answersHospitalName) {
    const QString hospital = HospitalNameForReports();
    // The name is read once and captured by value, so the callback does not depend on this block's
    // local variable. Returning nullopt for other variables tells the report that they are not
    // answered here.
    report.SetValueCallback([hospital](const QString& name) -> std::optional<QVariant> {
      if (name.compare("yymc", Qt::CaseInsensitive) == 0) return QVariant(hospital);
      return std::nullopt;
    });
  }
  report.ShowReport(parent);
}

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// TForm_JK_YZD

TForm_JK_YZD::TForm_JK_YZD(platform::Connection& interfaceDb, QWidget* parent)
    : QDialog(parent), interface_(interfaceDb) {
  setObjectName("Form_JK_YZD");
  setWindowTitle("打印医嘱单");
  MakeFixedDialog(*this);
  auto* layout = new QVBoxLayout(this);
  AdvToolBar1 = BuildToolBar(*this, AdvToolBarButton1, AdvToolBarButton2, "取消");
  layout->addWidget(AdvToolBar1);
  auto* fields = new QFormLayout;
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->installEventFilter(this);
  TypeInputMethodAsKeys(Edit1);
  fields->addRow("住院号", Edit1);
  layout->addLayout(fields);
  auto* kinds = new QHBoxLayout;
  RadioButton1 = AddRadio(*this, *kinds, "RadioButton1", "长期");
  RadioButton2 = AddRadio(*this, *kinds, "RadioButton2", "临时");
  RadioButton1->setChecked(true);
  layout->addLayout(kinds);
  connect(AdvToolBarButton1, &QToolButton::clicked, this, [this] { RunHandler([this] { AdvToolBarButton1Click(); }, this); });
  connect(AdvToolBarButton2, &QToolButton::clicked, this, [this] { AdvToolBarButton2Click(); });
  CentreOn(*this, parent ? parent->window() : nullptr);
}

void TForm_JK_YZD::FormShow() { Edit1->setText(SelectedPatId); }

// Decides on one character for the event filter. Enter rewrites the whole field with the padded
// number instead of adding a character; the filter lets Backspace through by itself, so accepting
// it here matters to direct callers.
bool TForm_JK_YZD::Edit1KeyPress(QChar key) {
  if (key == u'\r') {
    Edit1->setText(PadPatId(Edit1->text()));
    return true;
  }
  if (key == u'\b' || (key >= u'0' && key <= u'9')) return true;
  platform::ShowMessage("住院号只能是数字！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
  return false;
}

// Returning true swallows the key, false lets the field handle it. Typing "5" makes Edit1KeyPress
// return true, so the filter returns false and the digit appears; typing "a" shows the message and
// the filter returns true, so the field stays unchanged.
bool TForm_JK_YZD::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsEnterKey(key->key())) {
      Edit1KeyPress(u'\r');
      return true;
    }
    if (key->key() == Qt::Key_Backspace) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;  // cursor and function keys are no characters
    return !Edit1KeyPress(text.at(0));
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_JK_YZD::AdvToolBarButton1Click() {
  // One value selects both the rows and the template, which keeps the columns and the layout in
  // step.
  const InterfaceSheet sheet = RadioButton1->isChecked() ? InterfaceSheet::LongTerm : InterfaceSheet::Temporary;
  platform::Query rows(interface_);
  OpenCurrentStaySheet(rows, sheet, Edit1->text().trimmed());
  ShowSheet(rows, sheet, false, this);
}

// ---------------------------------------------------------------------------------------------------------------
// TForm_CYYZCX

TForm_CYYZCX::TForm_CYYZCX(platform::Connection& interfaceDb, QWidget* parent)
    : QDialog(parent), interface_(interfaceDb) {
  setObjectName("Form_CYYZCX");
  setWindowTitle("出院医嘱查询");
  // The flags are set while the form is still hidden, since Qt hides a visible window when its
  // flags change.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  AdvToolBar1 = BuildToolBar(*this, AdvToolBarButton1, AdvToolBarButton2, "退出");
  layout->addWidget(AdvToolBar1);
  auto* fields = new QFormLayout;
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->installEventFilter(this);
  TypeInputMethodAsKeys(Edit1);
  fields->addRow("住院号", Edit1);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(false);
  fields->addRow("入院日期", ComboBox1);
  layout->addLayout(fields);
  auto* kinds = new QHBoxLayout;
  RadioButton1 = AddRadio(*this, *kinds, "RadioButton1", "长期医嘱");
  RadioButton2 = AddRadio(*this, *kinds, "RadioButton2", "临时医嘱");
  RadioButton1->setChecked(true);
  layout->addLayout(kinds);
  connect(AdvToolBarButton1, &QToolButton::clicked, this, [this] { RunHandler([this] { AdvToolBarButton1Click(); }, this); });
  connect(AdvToolBarButton2, &QToolButton::clicked, this, [this] { AdvToolBarButton2Click(); });
  // No window is passed, so this form is centred on the primary screen even when it has a parent.
  CentreOn(*this, nullptr);
}

void TForm_CYYZCX::FormShow() {
  Edit1->clear();
  ComboBox1->clear();
}

// The padded number is written back first because the date lookup reads the field. Adding items to
// an empty combo box makes Qt select the first one; index -1 undoes that, so the operator has to
// pick the admission date deliberately.
void TForm_CYYZCX::Edit1Exit() {
  RunHandler(
      [this] {
        Edit1->setText(PadPatId(Edit1->text()));
        const QStringList dates = PastAdmissionDates(interface_, Edit1->text());
        ComboBox1->clear();
        ComboBox1->addItems(dates);
        ComboBox1->setCurrentIndex(-1);
      },
      this);
}

bool TForm_CYYZCX::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1) {
    // Enter is consumed after the lookup, so it goes no further to the field or the dialog.
    if (event->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(event)->key())) {
      Edit1Exit();
      return true;
    }
    // Leaving the field; a pop-up menu or another window taking the focus (a message box among them) is no leaving.
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Tab or a click into another field runs the lookup. Running it for pop-ups and window
      // switches too would rebuild the list and drop a date already chosen. The event still goes
      // on to the field, which needs it to end its own focus state.
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) Edit1Exit();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm_CYYZCX::AdvToolBarButton1Click() {
  const InterfaceSheet sheet = RadioButton1->isChecked() ? InterfaceSheet::LongTerm : InterfaceSheet::Temporary;
  platform::Query rows(interface_);
  // While no date is picked, the combo box's current text is empty and is passed on as such.
  OpenPastStaySheet(rows, sheet, Edit1->text().trimmed(), ComboBox1->currentText().trimmed());
  ShowSheet(rows, sheet, true, this);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening.

void OpenInterfaceOrderSheet(TForm_Zck& window) {
  TForm_JK_YZD form(window.Login().ADOConnection_JK, &window);
  form.setWindowTitle("打印医嘱单");
  form.FormShow();
  ShowModal(form);
}

void OpenPastStayOrderSheet(QWidget* parent) {
  // A parent that is not the main window cannot supply the login's connection, so the global main
  // window stands in for it. With neither, nothing opens and no message appears.
  TForm_Zck* window = qobject_cast<TForm_Zck*>(parent);
  if (!window) window = Form_Zck;
  if (!window) return;
  TForm_CYYZCX form(window->Login().ADOConnection_JK, parent ? parent : window);
  form.FormShow();
  ShowModal(form);
}

void InstallOrderSheetForms() {
  RegisterFormOpener(kPastStayOrderSheetForm, [](const QString&, QWidget* parent) { OpenPastStayOrderSheet(parent); });
  TForm_Zck::SetCommandInstaller("order-sheets", [](TForm_Zck& window) {
    QAction* button = window.ToolButton("打印医嘱单");  // AdvToolBarButton27, hidden in the shipped layout
    if (!button) return;
    button->setEnabled(true);
    // The window is also the connection's context object, so Qt drops the connection when the
    // window is destroyed and the captured reference is not used after that.
    QObject::connect(button, &QAction::triggered, &window, [&window] { OpenInterfaceOrderSheet(window); });
  });
}

}  // namespace velmora
