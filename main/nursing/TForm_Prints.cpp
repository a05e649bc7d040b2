/*
 * Shows a stored record in its own editor control and prints it. NDYWJClick checks that printing
 * is allowed and calls OpenPrintForm, which builds the form, has FormShow load the document and
 * runs it modally. LoadDocument fetches the record through the main window's connection and
 * selection; ToolButton1Click first writes the print to the database, then updates the main
 * window, then prints. The two spin boxes hold the edges of the band for continued printing, and
 * the mask commands find their pictures in the document by name. The copy is kept read-only except
 * for the moments in which the form itself changes it.
 */
#include "main/nursing/TForm_Prints.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "main/nursing/EditorCommands.h"
#include "main/nursing/NursingSupport.h"
#include "main/workstation/DocumentEditor.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/PatientTreeNodes.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TraceRules.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_Prints* Form_Prints = nullptr;

namespace {

constexpr const char* kRevisionStateCommand = "其它/设置修订状态";  // the main window's S_SZXJZT

// The panel must already have a layout, because the button is added to it here.
QPushButton* AddButton(QWidget* panel, QPushButton*& member, const char* name, const char* caption) {
  member = new QPushButton(QString::fromUtf8(caption), panel);
  member->setObjectName(name);
  panel->layout()->addWidget(member);
  return member;
}

}  // namespace

TForm_Prints::TForm_Prints(TForm_Zck& mainWindow, QWidget* parent) : QDialog(parent), main_(mainWindow) {
  setObjectName("Form_Prints");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  BuildToolBar();
  column->addWidget(ToolBar1);

  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName("Splitter1");
  BuildModePanel();
  MyMemoHost = new QWidget(Splitter1);
  MyMemoHost->setObjectName("MyMemo");
  auto* hostLayout = new QVBoxLayout(MyMemoHost);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  editor_ = std::make_unique<DocumentEditor>(MyMemoHost);
  // Index 1 is the editor host, since Panel1 entered the splitter first; the host takes the extra
  // width when the window grows.
  Splitter1->setStretchFactor(1, 1);
  column->addWidget(Splitter1, 1);
  BuildHiddenPanels();

  // Printing needs the editor control; the form does nothing that would record a print it cannot make.
  for (QToolButton* command : {ToolButton1, ToolButton4, ToolButton10}) command->setEnabled(editor_->Connected());
  FormCreate();
  // Set last, so the shared pointer never names a form whose constructor has not finished its
  // work.
  Form_Prints = this;
}

TForm_Prints::~TForm_Prints() {
  if (Form_Prints == this) Form_Prints = nullptr;
}

void TForm_Prints::BuildToolBar() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A button with shown false stays out of the tool bar but is connected all the same, so its
  // command still runs when code clicks it.
  auto button = [this](QToolButton*& member, const char* name, const char* caption, void (TForm_Prints::*handler)(),
                       bool shown) {
    member = new QToolButton(this);
    member->setObjectName(name);
    member->setText(QString::fromUtf8(caption));
    connect(member, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    if (shown) ToolBar1->addWidget(member);
    else member->hide();
  };
  button(ToolButton1, "ToolButton1", "打印", &TForm_Prints::ToolButton1Click, true);
  button(ToolButton4, "ToolButton4", "打印设置", &TForm_Prints::ToolButton4Click, true);
  button(ToolButton2, "ToolButton2", "退出", &TForm_Prints::ToolButton2Click, true);
  button(ToolButton10, "ToolButton10", "createXML", &TForm_Prints::ToolButton10Click, false);
  button(ToolButton5, "ToolButton5", "读出", &TForm_Prints::ToolButton5Click, false);
  button(ToolButton6, "ToolButton6", "Message", &TForm_Prints::ToolButton6Click, false);
}

void TForm_Prints::BuildModePanel() {
  Panel1 = new QWidget(Splitter1);
  Panel1->setObjectName("Panel1");
  auto* form = new QFormLayout(Panel1);
  RadioButton1 = new QRadioButton("清洁模式", Panel1);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton("原始模式", Panel1);
  RadioButton2->setObjectName("RadioButton2");
  CheckBox1 = new QCheckBox("续打模式", Panel1);
  CheckBox1->setObjectName("CheckBox1");
  // The value is set before the change signals are connected further down, so building the panel
  // does not run the Change handlers against the editor.
  auto spin = [this](QSpinBox*& member, const char* name) {
    member = new QSpinBox(Panel1);
    member->setObjectName(name);
    member->setRange(INT_MIN, INT_MAX);  // no bounds
    member->setSingleStep(20);
    member->setValue(0);
  };
  spin(SpinEdit1, "SpinEdit1");
  spin(SpinEdit2, "SpinEdit2");
  form->addRow(RadioButton1);
  form->addRow(RadioButton2);
  form->addRow(CheckBox1);
  form->addRow("续打上面位置", SpinEdit1);
  form->addRow("续打下面位置", SpinEdit2);
  // Choosing the mode that is already chosen does not load again.
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton1Click();
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton2Click();
  });
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });
  connect(SpinEdit2, &QSpinBox::valueChanged, this, [this] { SpinEdit2Change(); });
}

void TForm_Prints::BuildHiddenPanels() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  new QVBoxLayout(Panel2);
  // Rows here and in names belong together by index: the handler in row i gets the object name and
  // caption of row i. Adding a button means adding a row at the same place in both.
  const std::pair<QPushButton* TForm_Prints::*, void (TForm_Prints::*)()> masks[] = {
      {&TForm_Prints::Button1, &TForm_Prints::Button1Click}, {&TForm_Prints::Button2, &TForm_Prints::Button2Click},
      {&TForm_Prints::Button3, &TForm_Prints::Button3Click}, {&TForm_Prints::Button4, &TForm_Prints::Button4Click},
      {&TForm_Prints::Button5, &TForm_Prints::Button5Click}, {&TForm_Prints::Button6, &TForm_Prints::Button6Click}};
  const char* const names[][2] = {{"Button1", "插入上彩图片"}, {"Button2", "插入下彩图片"}, {"Button3", "删除彩色图片"},
                                  {"Button4", "插入新图片"},   {"Button5", "锁定对象"},     {"Button6", "删除白色图片"}};
  for (size_t i = 0; i < std::size(masks); ++i) {
    QPushButton* button = AddButton(Panel2, this->*masks[i].first, names[i][0], names[i][1]);
    const auto handler = masks[i].second;
    connect(button, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
  }
  Panel2->hide();

  Panel3 = new QWidget(this);
  Panel3->setObjectName("Panel3");
  new QVBoxLayout(Panel3);
  Memo2 = new QPlainTextEdit(Panel3);
  Memo2->setObjectName("Memo2");
  Memo3 = new QPlainTextEdit(Panel3);
  Memo3->setObjectName("Memo3");
  Panel3->layout()->addWidget(Memo2);
  Panel3->layout()->addWidget(Memo3);
  AddButton(Panel3, Button8, "Button8", "解密Memo2到Memo3中");
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  Panel3->hide();
}

// Asks for the explicit hidden state that LoadDocument sets, not for visibility, so the answer is
// already right after a load that ran before the form itself was shown.
bool TForm_Prints::DocumentShown() const { return !MyMemoHost->isHidden(); }

QString TForm_Prints::ExportFolder() {
  return QString::fromStdString(platform::MapWindowsPath("C:\\KVData\\Export"));
}

void TForm_Prints::FormCreate() {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The window opens maximized; three quarters of the available screen is the size it returns to
    // when restored.
    resize(screen->availableGeometry().size() * 3 / 4);
    move(screen->availableGeometry().center() - rect().center());
  }
  setWindowState(Qt::WindowMaximized);
}

// Runs before the form is shown. Checking RadioButton1 loads the document through its toggled
// signal; if it is checked already no signal would come, so the handler is called directly. Either
// way the document is loaded once.
void TForm_Prints::FormShow() {
  // 1. Clean mode: loads the document.
  if (RadioButton1->isChecked()) RadioButton1Click();
  else RadioButton1->setChecked(true);
  // 2. No context menu, no work-form menu, no rulers, read-only.
  editor_->SetContextMenuType(0);
  editor_->SetShowWorkFormMenu(false);
  editor_->ShowVerRuler(false);
  editor_->ShowHorRuler(false);
  editor::SetFileProtectType(*editor_, 1);
  // 3. "打印".
  ToolButton1->show();
}

// Loads the stored document again in full for either mode, so going from clean to original mode
// brings the revisions back: they were accepted only in the copy that is replaced here. A failure
// is not reported by a message; it shows only as a missing editor area.
void TForm_Prints::LoadDocument(bool clean) {
  // Every load, and so every change of mode, turns continued printing off; the user has to choose
  // it again.
  CheckBox1->setChecked(false);
  try {
    const QString document =
        ReadRecordDocument(main_.Connection(), main_.PatId(), main_.InDate(), main_.ShownMedType());
    editor_->SetMimeFileString(document);
    // The control accepts nothing in a read-only document, and a record saved read-only (a time-locked one) opens
    // so: the print copy is opened for the acceptance.
    if (clean) {
      editor::SetFileProtectType(*editor_, 0);
      editor::AcceptAllEmend(*editor_);
    }
    // Done in both modes: it closes the copy after the acceptance, and in original mode covers a
    // record that was saved writable.
    editor::SetFileProtectType(*editor_, 1);
    // Brings the editor area back after an earlier load had failed and hidden it.
    MyMemoHost->show();
  } catch (const std::exception&) {
    MyMemoHost->hide();  // the form stays open without a document
  }
}

void TForm_Prints::RadioButton1Click() { LoadDocument(true); }

void TForm_Prints::RadioButton2Click() { LoadDocument(false); }

// The spin boxes give the edge that faces the band, the page end gives the other. With SpinEdit1
// at 300 and SpinEdit2 at 500, a mask above runs from 0 to 300 and one below from 500 to
// kMaskBottom, which leaves 300 to 500 free for the new text.
void TForm_Prints::InsertMask(const MaskPicture& mask) {
  const long top = mask.above ? 0 : SpinEdit2->value();
  const long bottom = mask.above ? SpinEdit1->value() : kMaskBottom;
  // The control inserts nothing into a read-only document: the print copy is opened for the insertion only.
  editor::SetFileProtectType(*editor_, 0);
  editor::NewImage(*editor_, 0, top, kMaskRight, bottom, MaskPicturePath(mask));
  // Names the object just inserted, so this must follow the insertion directly. The height, top,
  // lock and delete commands find the mask by this name alone.
  editor::SetCurObjName(*editor_, QString::fromLatin1(mask.name));
  editor::SetFileProtectType(*editor_, 1);
}

// Handles one print from masks to paper. The order matters: masks are placed first, the database
// row is written next, and the control prints only when that row was found and the main window has
// been brought up to date.
void TForm_Prints::ToolButton1Click() {
  ToolButton1->setEnabled(false);
  // Runs on every way out, including the early returns inside the handler. It restores the
  // connected state rather than plain true, so a form without an editor control keeps the command
  // disabled.
  const auto enableAgain = qScopeGuard([this] { ToolButton1->setEnabled(editor_->Connected()); });
  // Positions come from the spin boxes at this moment. The coloured pictures must go before
  // printing, or they would appear on the sheet; the white ones take their place at the same
  // edges.
  if (CheckBox1->isChecked()) {
    Button3Click();  // the colour masks go
    Button4Click();  // white masks above and below the band
    Button5Click();  // locked
  }
  RunHandler(
      [&] {
        const std::optional<PrintStateChange> change = PrintStateFor(main_.TraceMode(), main_.TraceNumber());
        if (!change) return;  // another trace mode: nothing recorded, nothing printed
        const QString operatorName = main_.OperatorName().trimmed();
        // The result is the number of rows changed. Zero ends the print here, before the main
        // window's values are touched, so nothing reaches paper without a record of it.
        if (WritePrintState(main_.Connection(), main_.PatId(), main_.InDate(), main_.SelectedNodeText(), *change,
                            operatorName, NowText()) == 0) {
          // No row took the print: the record was deleted (or moved with its admission) at another workstation.
          ShowHint("此病历已在其他工作站被删除，不能打印！", this);
          return;
        }
        // The main window follows only after the row was written, so a failed write leaves its
        // trace number, last printer and revision state as they were. Each value is set only if
        // this change carries it.
        if (change->raisesTraceNumber) main_.SetTraceNumber(QString::number(change->newTraceNumber));
        if (change->setsLastPrinter) main_.SetLastPrnName(operatorName);
        if (!change->revisionState.isEmpty()) main_.SetRevisionState(change->revisionState);
        // Triggered after the new trace values are in place. The lookup may give null, in which
        // case the print goes on without it.
        if (QAction* revision = main_.MenuItem(kRevisionStateCommand)) revision->trigger();
        editor::OnPrint(*editor_);
      },
      this);
}

void TForm_Prints::ToolButton4Click() { editor::OnPrintSetup(*editor_); }

void TForm_Prints::ToolButton2Click() {
  QDir folder(ExportFolder());
  // Empties the export folder by removing it and making it anew. A folder that does not exist is
  // not created, and one that cannot be removed completely is left as it is; the form closes in
  // each case.
  if (folder.exists() && folder.removeRecursively()) QDir().mkpath(ExportFolder());
  close();
}

// Moving the upper edge also resets the lower one to kBandDefaultHeight below it, so a lower
// position set by hand is lost. Set the upper position first, then the lower.
void TForm_Prints::SpinEdit1Change() {
  editor::SetObjectHeight(*editor_, QString::fromLatin1(kUpperColourMask.name), SpinEdit1->value());
  SpinEdit2->setValue(SpinEdit1->value() + kBandDefaultHeight);
  // setValue signals only a real change; this line places the lower mask even when SpinEdit2
  // already had the value.
  editor::SetObjectTop(*editor_, QString::fromLatin1(kLowerColourMask.name), SpinEdit2->value());
}

void TForm_Prints::SpinEdit2Change() {
  editor::SetObjectTop(*editor_, QString::fromLatin1(kLowerColourMask.name), SpinEdit2->value());
}

void TForm_Prints::Button1Click() { InsertMask(kUpperColourMask); }

void TForm_Prints::Button2Click() { InsertMask(kLowerColourMask); }

void TForm_Prints::Button3Click() {
  editor::DelectObject(*editor_, QString::fromLatin1(kUpperColourMask.name));
  editor::DelectObject(*editor_, QString::fromLatin1(kLowerColourMask.name));
}

void TForm_Prints::Button4Click() {
  InsertMask(kUpperWhiteMask);
  InsertMask(kLowerWhiteMask);
}

// Works by name, so the white masks must already be in the document: ToolButton1Click calls
// Button4Click first.
void TForm_Prints::Button5Click() {
  editor::LockObject(*editor_, QString::fromLatin1(kUpperWhiteMask.name), 1);
  editor::LockObject(*editor_, QString::fromLatin1(kLowerWhiteMask.name), 1);
}

void TForm_Prints::Button6Click() {
  editor::DelectObject(*editor_, QString::fromLatin1(kUpperWhiteMask.name));
  editor::DelectObject(*editor_, QString::fromLatin1(kLowerWhiteMask.name));
}

// The form lives on the stack, so Form_Prints names it only until the modal loop ends. FormShow is
// called by hand because the document must be loaded before the form appears.
void OpenPrintForm(TForm_Zck& mainWindow, const QString& caption) {
  TForm_Prints form(mainWindow, &mainWindow);
  form.setWindowTitle(caption.isEmpty() ? QString("打印文件") : caption);
  form.FormShow();
  ShowModal(form);
}

// The checks run from cheap to final, and the first that fails shows its hint and ends the
// command. An exception on the way is left to RunHandler, and the print form is then not opened.
void NDYWJClick(TForm_Zck& window) {
  RunHandler(
      [&] {
        // 1. The upload values, on every call.
        CurrentUploadFields = UploadFieldsFrom(window, ReadUploadSettings(window.Connection()));
        // 2. A record type must be open.
        if (window.ShownMedType() == kNoRecordTypeText) {
          ShowHint("没有选择病历类型,没有文书需要打印", &window);
          return;
        }
        // 3. Others than the main doctor print only when above the main doctor's level or in the modes that let
        // everyone print. A level that is missing (the main doctor is no user of the department) makes no one
        // his superior; those modes still print.
        const QString operatorName = window.OperatorName().trimmed();
        // The main doctor passes without a look at levels or modes. Both names are trimmed, so
        // padding blanks do not make him a stranger to his own record.
        if (operatorName != window.MainDoctor().trimmed()) {
          const bool above = LevelAbove(window.OperatorLevel(), window.MainDoctorLevel());
          const QString mode = window.TraceMode().trimmed();
          // With an operator who is not above the main doctor, mode \"1\" is refused while \"2\",
          // \"4\" and the two full texts pass. An empty mode is refused as well.
          if (!above && mode != "2" && mode != "4" && mode != "全不留痕" && mode != "全部留痕") {
            ShowHint("您无权打印此病历!", &window);
            return;
          }
        }
        // 4. Only a saved record prints: the print form prints the stored document, so an edit since the
        // load or the last save counts as unsaved.
        window.NoteRecordEdits();
        // This must come after NoteRecordEdits, which brings the flag up to date. Only this exact
        // text passes; any other state, an empty one included, is refused.
        if (window.SaveFlag() != "已保存") {
          ShowHint("请保存后再进行打印操作", &window);
          return;
        }
        OpenPrintForm(window, "打印文件");
      },
      &window);
}

}  // namespace velmora
