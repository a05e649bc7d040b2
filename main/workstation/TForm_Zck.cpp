/*
 * Builds and runs the main window: menus and tool bars, the patient pane on the left, the document
 * pages on the right and a status bar with a clock. Menu items are kept in menuItems_ under their
 * path, and tool buttons trigger the item they are tied to, so a command has one place where it
 * runs. The constructor builds everything without patient data; the first show event runs
 * FormShow, which takes over the operator and settings from the login form. Leaving goes through
 * NGBCXClick, because exiting_ blocks the other ways of closing.
 */
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/BatchGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "main/workstation/FormSupport.h"
#include "main/workstation/LoginGlobals.h"
#include "main/workstation/PatientCardView.h"
#include "main/workstation/TForm_LongIn.h"
#include "main/workstation/TForm_Xgmm.h"
#include "main/workstation/TForm_ZCYYMC.h"
#include "platform/gdi/FontAliases.h"
#include "platform/db/Query.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {

TForm_Zck* Form_Zck = nullptr;
QString SelectedPatId;
QString SelectedMedType;
QString QuerySource;

namespace {

const QString kNoRecordType = QStringLiteral("没有选择类型");
// Serves both as the button's caption and as its key in toolButtons_, so BuildToolBars and
// CountReturnedRecords must use this same constant.
const QString kReturnedRecordsButton = QStringLiteral("您有被退回的病历，请及时处理！");

// A function-local static exists from its first use, so an installer can be registered even during
// static initialisation elsewhere. QMap iterates by key, which means installers run in the order
// of their names and not of their registration.
QMap<QString, TForm_Zck::CommandInstaller>& CommandInstallers() {
  static QMap<QString, TForm_Zck::CommandInstaller> installers;
  return installers;
}

TForm_Zck::ProgramStarter& Starter() {
  static TForm_Zck::ProgramStarter starter;
  return starter;
}

// A starter set through SetProgramStarter takes the whole call; with none set, the program is
// started detached and keeps running after this one ends.
bool StartProgram(const QString& program, const QStringList& arguments) {
  if (Starter()) return Starter()(program, arguments);
  return QProcess::startDetached(program, arguments);
}

// A menu caption as typed, with "&" doubled so that it shows as it stands.
QString MenuCaption(const QString& text) { return QString(text).replace('&', "&&"); }

// A menu caption without the hot-key markers the menu added ("&&" is a literal "&").
QString WithoutHotKeyMarkers(const QString& caption) {
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // Skips a marker and takes the character after it, so "&File" gives "File" and "R&&D" gives
    // "R&D". A single "&" at the very end has nothing to mark and is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  return plain;
}

// The result of remove is ignored, as a profile that does not exist needs no deleting.
void DeleteWindowsMemoProfile() { QFile::remove(QString::fromStdString(platform::ProfilePath("MyMemo.INI"))); }

// The named Chinese sizes come first, from large to small, followed by plain numbers in rising
// order. CBFontSize takes its list from here in this order.
const char* const kFontSizes[] = {"初号", "小初", "一号", "小一", "二号", "小二", "三号", "小三", "四号", "小四",
                                  "五号", "小五", "六号", "小六", "七号", "小七", "8",    "9",    "10",   "11",
                                  "12",   "14",   "16",   "18",   "20",   "22",   "24",   "26",   "28",   "36",
                                  "48",   "72",   "96",   "128",  "168",  "272",  "405",  "524",  "624"};

}  // namespace

// The order of the build steps matters. BuildWorkArea creates AdvDockPanel2, which BuildToolBars
// fills; BuildMenus fills menuItems_, which BuildToolBars looks up; BuildStatusBar creates the
// panels and the timer that FormCreate uses. Installers run last, so they find the finished
// window. The login form is kept by reference and must outlive this window.
TForm_Zck::TForm_Zck(TForm_LongIn& login, QWidget* parent) : QDialog(parent), login_(login) {
  setObjectName("Form_Zck");
  Form_Zck = this;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  AdvMainMenu1 = new QMenuBar(this);
  AdvMainMenu1->setObjectName("AdvMainMenu1");
  layout->setMenuBar(AdvMainMenu1);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setObjectName("AdvToolBar1");
  AdvToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(AdvToolBar1);
  BuildWorkArea();
  layout->addWidget(AdvSplitter1, 1);
  BuildStatusBar();
  layout->addWidget(StatusBar1);
  BuildMenus();
  BuildToolBars();
  ConnectPatientSelection();
  ConnectTemplateCommands();
  ConnectRecordDocumentCommands();
  ConnectReferenceDocuments();
  FormCreate();
  for (const CommandInstaller& install : CommandInstallers()) install(*this);
  // The main window has no default button: a button runs when it is clicked, or by Enter while it has the focus.
  // (Forms made as its children are windows of their own and keep theirs.)
  for (QPushButton* button : findChildren<QPushButton*>())
    if (button->window() == this) button->setAutoDefault(false);
}

TForm_Zck::~TForm_Zck() {
  // The pointer is cleared only while it still names this window; if a later window has taken it
  // over, destroying the older one must not wipe it.
  if (Form_Zck == this) Form_Zck = nullptr;
}

// The connection belongs to the login form; this window and the dialogs it opens only borrow it.
platform::Connection& TForm_Zck::Connection() const { return login_.ADOConnection1; }

// A second installer under the same name replaces the first, and an empty one removes the entry.
// The constructor is what runs them, so a change here has no effect on a window that is already
// built.
void TForm_Zck::SetCommandInstaller(const QString& name, CommandInstaller installer) {
  if (installer) CommandInstallers().insert(name, std::move(installer));
  else CommandInstallers().remove(name);
}

bool TForm_Zck::StartDetachedProgram(const QString& program, const QStringList& arguments) {
  return StartProgram(program, arguments);
}

// Returns the starter that was in place, so a caller can put it back afterwards. Passing an empty
// one restores the start through QProcess.
TForm_Zck::ProgramStarter TForm_Zck::SetProgramStarter(ProgramStarter starter) {
  ProgramStarter previous = std::move(Starter());
  Starter() = std::move(starter);
  return previous;
}

// ---------------------------------------------------------------------------------------------------------------
// Building the window.

QAction* TForm_Zck::AddItem(QMenu* menu, const QString& path, const QString& caption, std::function<void()> command) {
  // The path is both the object name and the key in menuItems_, so it has to be unique: a second
  // item with the same path would take the first one's place in the map, although both would show
  // in the menu.
  QAction* item = menu->addAction(caption);
  item->setObjectName(path);
  if (command) connect(item, &QAction::triggered, this, [command = std::move(command)] { command(); });
  else item->setEnabled(false);  // its form is not part of the program yet
  menuItems_.insert(path, item);
  return item;
}

QAction* TForm_Zck::AddToolButton(const QString& caption, QAction* menuItem) {
  QAction* button = AdvToolBar1->addAction(caption);
  button->setObjectName(caption);
  if (menuItem) {
    // The enabled state is copied once, when the button is made. Enabling or disabling the menu
    // item later does not reach the button through this connection, so such code has to change
    // both.
    button->setEnabled(menuItem->isEnabled());
    connect(button, &QAction::triggered, menuItem, &QAction::trigger);
  } else {
    button->setEnabled(false);
  }
  toolButtons_.insert(caption, button);
  return button;
}

void TForm_Zck::BuildMenus() {
  auto menu = [this](const QString& title) {
    QMenu* m = AdvMainMenu1->addMenu(title);
    m->setObjectName(title);
    return m;
  };
  // An empty lambda is still a callable command, so AddItem leaves these items enabled and a click
  // runs nothing here. Leaving the command out would grey them out instead.
  const auto noCommand = [] {};
  // Adds a row of items without commands and puts a separator behind each caption that is also
  // listed in separatorsAfter. For 编辑 the list {"恢复", "粘贴"} gives the groups 撤销/恢复, 复制/粘贴 and
  // 剪贴/删除.
  auto editorItems = [this](QMenu* m, const QString& title, std::initializer_list<const char*> captions,
                            std::initializer_list<const char*> separatorsAfter = {}) {
    for (const char* caption : captions) {
      AddItem(m, title + "/" + caption, QString::fromUtf8(caption));
      for (const char* separator : separatorsAfter)
        if (QString::fromUtf8(separator) == QString::fromUtf8(caption)) m->addSeparator();
    }
  };

  QMenu* records = menu("病历");
  for (const char* caption : {"病人登记", "修改信息", "删除登记", "病人转科", "工作进度", "增加类型", "模板管理",
                              "书写助手", "病历归档", "撤销归档"})
    AddItem(records, QString("病历/") + caption, caption);
  QMenu* inHospital = records->addMenu("在院查询");
  AddItem(inHospital, "病历/在院查询/在院基本信息查询", "在院基本信息查询");
  QMenu* discharged = records->addMenu("出院查询");
  AddItem(discharged, "病历/出院查询/出院病历查询", "出院病历查询");
  AddItem(discharged, "病历/出院查询/出院基本信息查询", "出院基本信息查询");
  AddItem(records, "病历/转科查询", "转科查询");
  records->addSeparator();
  AddItem(records, "病历/关闭程序", "关闭程序", [this] { NGBCXClick(); });

  QMenu* file = menu("文件");
  editorItems(file, "文件", {"打印文件", "网络保存", "本地保存", "本地打开", "页面设置", "导出图像"});
  AddItem(file, "文件/文件续打", "文件续打", [this] { NWJXDClick(); });
  editorItems(menu("编辑"), "编辑", {"撤销", "恢复", "复制", "粘贴", "剪贴", "删除"}, {"恢复", "粘贴"});
  QMenu* view = menu("视图");
  editorItems(view, "视图", {"关闭标尺", "打开标尺", "水平标尺", "垂直标尺"}, {"打开标尺"});
  menuItems_["视图/水平标尺"]->setCheckable(true);
  menuItems_["视图/垂直标尺"]->setCheckable(true);
  editorItems(menu("插入"), "插入", {"日期", "符号", "表格", "矩形", "直线", "图片", "摘要"}, {"符号", "图片"});
  editorItems(menu("格式"), "格式",
              {"字体", "段落", "加粗", "倾斜", "正常", "上标", "下标", "左对齐", "居中", "右对齐"},
              {"段落", "正常", "下标"});
  editorItems(menu("表格"), "表格",
              {"插入表格", "前插一行", "后插一行", "删除一行", "前插一列", "后插一列", "删除一列", "分解表格",
               "合并表格"},
              {"插入表格", "删除一行", "删除一列"});

  QMenu* tools = menu("工具");
  editorItems(tools, "工具", {"表格只读", "表格读写"});
  AddItem(tools, "工具/对象属性", "对象属性", noCommand);
  AddItem(tools, "工具/强制删除", "强制删除", noCommand);
  AddItem(tools, "工具/诊疗方案", "诊疗方案");
  AddItem(tools, "工具/疾病编码", "疾病编码");
  AddItem(tools, "工具/打开参数栏", "打开参数栏", [this] { ParameterBarClick(); })->setVisible(false);
  AddItem(tools, "工具/关闭参数栏", "关闭参数栏", [this] { ParameterBarClick(); })->setVisible(false);

  QMenu* system = menu("系统");
  QMenu* maintenance = system->addMenu("系统维护");
  AddItem(maintenance, "系统/系统维护/维护小模板", "维护小模板");
  AddItem(system, "系统/修改密码", "修改密码", [this] { NXGMMClick(); });
  AddItem(system, "系统/动态创建菜单", "动态创建菜单", [this] { NDTCJCDClick(); });
  AddItem(system, "系统/系统设置", "系统设置");

  QMenu* help = menu("帮助");
  AddItem(help, "帮助/帮助", "帮助", noCommand);
  AddItem(help, "帮助/关于", "关于");

  // Has to be finished before BuildToolBars, whose 下划线 button takes its command from "其它/下划线/增加".
  BuildOtherMenu(menu("其它"));  // TForm_Zck_EditorCommands.cpp
}

void TForm_Zck::BuildToolBars() {
  // An unknown path gives a null action. AddToolButton accepts that and makes a disabled button,
  // but the editor buttons further down use the result directly, so each path in their table must
  // exist in menuItems_.
  auto item = [this](const char* path) { return menuItems_.value(QString::fromUtf8(path)); };
  AddToolButton("病人登记", item("病历/病人登记"));
  AddToolButton("修改信息", item("病历/修改信息"));
  AddToolButton("删除登记", item("病历/删除登记"));
  AddToolButton("病人转科", item("病历/病人转科"));
  AddToolButton("增加类型", item("病历/增加类型"));
  AddToolButton("删除类型", nullptr);
  AddToolButton("模板管理", item("病历/模板管理"));
  AddToolButton("存为模板", nullptr);
  AddToolButton("病历归档", item("病历/病历归档"));
  AddToolButton("撤销归档", item("病历/撤销归档"));
  AdvToolBar1->addSeparator();
  AddToolButton("打印", item("文件/打印文件"));
  AddToolButton("保存", item("文件/网络保存"));
  AddToolButton("打开", item("文件/本地打开"));
  AddToolButton("打印医嘱单", nullptr)->setVisible(false);
  AddToolButton("显示卡片", nullptr)->setVisible(false);
  AddToolButton("定位卡片", nullptr)->setVisible(false);
  AdvToolBar1->addSeparator();
  // With no menu item behind it the button comes back disabled, so it is enabled by hand and
  // connected to its own slot; 使用须知 is done the same way.
  QAction* hospital = AddToolButton("医院名称", nullptr);
  hospital->setEnabled(true);
  connect(hospital, &QAction::triggered, this, [this] { HospitalNameClick(); });
  QAction* notes = AddToolButton("使用须知", nullptr);
  notes->setEnabled(true);
  connect(notes, &QAction::triggered, this, [this] { UsageNotesClick(); });
  AddToolButton("关闭程序", item("病历/关闭程序"));
  QAction* returned = AddToolButton(kReturnedRecordsButton, nullptr);
  returned->setEnabled(true);  // no command
  returned->setVisible(false);

  // Editor tool bars: picture buttons that run editor commands, the font, size and zoom boxes, the record type.
  // Each runs the command of the menu item it names (图片, 下划线, 上标 and 下标 those of the items that call the
  // editor's insert-picture, underline-on and script commands).
  const char* const editorButtons[][2] = {{"剪贴", "编辑/剪贴"}, {"复制", "编辑/复制"},   {"粘贴", "编辑/粘贴"},
                                          {"撤销", "编辑/撤销"}, {"恢复", "编辑/恢复"},   {"插入表格", "表格/插入表格"},
                                          {"图片", "插入/图片"}, {"字体", "格式/字体"},   {"加粗", "格式/加粗"},
                                          {"倾斜", "格式/倾斜"}, {"下划线", "其它/下划线/增加"},
                                          {"上标", "格式/上标"}, {"下标", "格式/下标"},   {"左对齐", "格式/左对齐"},
                                          {"居中", "格式/居中"}, {"右对齐", "格式/右对齐"}};
  for (const auto& [caption, path] : editorButtons) {
    QAction* button = AdvDockPanel2->addAction(QString::fromUtf8(caption));
    button->setEnabled(item(path)->isEnabled());
    connect(button, &QAction::triggered, item(path), &QAction::trigger);
  }
  AdvDockPanel2->addAction("")->setEnabled(false);  // the button without a command
  CBFontName = new QComboBox(AdvDockPanel2);
  CBFontName->setObjectName("CBFontName");
  CBFontName->setEditable(true);
  // The names documents store, each with the installed face it is drawn with as its tip.
  for (const platform::DocumentFontFace& face : platform::DocumentFontFaces()) {
    CBFontName->addItem(face.name);
    CBFontName->setItemData(CBFontName->count() - 1, face.name + " → " + face.face, Qt::ToolTipRole);
  }
  // Connected after the list is filled, so that filling it does not run the tip update for the
  // first name added.
  connect(CBFontName, &QComboBox::currentTextChanged, CBFontName,
          [box = CBFontName](const QString& name) { box->setToolTip(platform::FontFaceMappingText(name)); });
  CBFontName->setCurrentText("宋体");
  // Set directly as well, because setCurrentText sends no change signal when the box already shows
  // 宋体.
  CBFontName->setToolTip(platform::FontFaceMappingText(CBFontName->currentText()));
  CBFontSize = new QComboBox(AdvDockPanel2);
  CBFontSize->setObjectName("CBFontSize");
  for (const char* size : kFontSizes) CBFontSize->addItem(QString::fromUtf8(size));
  // A size is typed as well as chosen: the box keeps what is typed, completes nothing and adds nothing to its
  // list, so "15" stays "15" (and sends no size) instead of jumping to the first entry beginning with "1".
  CBFontSize->setEditable(true);
  CBFontSize->setInsertPolicy(QComboBox::NoInsert);
  // The completer belongs to the line edit that setEditable creates, so this call would do nothing
  // if it came before it.
  CBFontSize->setCompleter(nullptr);
  // On an editable box this writes the text and leaves the current index where it was. The chosen
  // size must therefore be read from the text and not from the index.
  CBFontSize->setCurrentText("小四");
  cbxzoom = new QComboBox(AdvDockPanel2);
  cbxzoom->setObjectName("cbxzoom");
  cbxzoom->setEditable(true);
  cbxzoom->setEditText("100%");
  for (QWidget* box : {static_cast<QWidget*>(CBFontName), static_cast<QWidget*>(CBFontSize),
                       static_cast<QWidget*>(cbxzoom), static_cast<QWidget*>(Edit15)}) {
    // Edit15 starts enabled, while the font, size and zoom boxes start disabled. Edit15 has to
    // exist by now, which is why the work area is built first.
    box->setEnabled(box == Edit15);
    AdvDockPanel2->addWidget(box);
  }
}

// Creates the two panes and the hidden helper widgets. Widgets made without a parent, such as
// TreeView1 and Memo1, pass to their tab widget when addTab takes them in.
void TForm_Zck::BuildWorkArea() {
  AdvSplitter1 = new QSplitter(Qt::Horizontal, this);
  AdvSplitter1->setObjectName("AdvSplitter1");

  Panel4 = new QWidget(AdvSplitter1);
  Panel4->setObjectName("Panel4");
  Panel4->setMinimumWidth(199);
  auto* left = new QVBoxLayout(Panel4);
  left->setContentsMargins(2, 2, 2, 2);
  auto* switches = new QHBoxLayout;
  RadioButton1 = new QRadioButton("主治", Panel4);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton("本科", Panel4);
  RadioButton2->setObjectName("RadioButton2");
  ComboBox2 = new QComboBox(Panel4);
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->addItems({"全部", "退回"});
  switches->addWidget(RadioButton1);
  switches->addWidget(RadioButton2);
  switches->addWidget(ComboBox2);
  left->addLayout(switches);
  AdvSplitter2 = new QSplitter(Qt::Vertical, Panel4);
  AdvSplitter2->setObjectName("AdvSplitter2");
  Adv1 = new QTabWidget(AdvSplitter2);
  Adv1->setObjectName("Adv1");
  TreeView1 = new QTreeWidget;
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  Adv1->addTab(TreeView1, "病人列表");
  Adv2 = new QTabWidget(AdvSplitter2);
  Adv2->setObjectName("Adv2");
  Adv2->setMinimumHeight(220);
  Memo1 = new QPlainTextEdit;
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Adv2->addTab(Memo1, "病人信息");
  Adv2->addTab(BuildSearchPage(), "定位");
  // The patient pager keeps its height; the tree takes the rest of the pane, as it grows with the window.
  AdvSplitter2->setStretchFactor(0, 1);
  AdvSplitter2->setStretchFactor(1, 0);
  AdvSplitter2->setSizes({399, 220});
  left->addWidget(AdvSplitter2, 1);

  Panel5 = new QWidget(AdvSplitter1);
  Panel5->setObjectName("Panel5");
  auto* right = new QVBoxLayout(Panel5);
  right->setContentsMargins(0, 0, 0, 0);
  Adv4 = new QTabWidget(Panel5);
  Adv4->setObjectName("Adv4");
  // Makes a page, stores it in the member passed by reference and returns the page's new layout.
  // The member is set when the call returns, so Adv41 can be the parent of the widgets created
  // right after it.
  auto page = [this](QWidget*& widget, const char* name, const char* title) {
    widget = new QWidget;
    widget->setObjectName(name);
    Adv4->addTab(widget, QString::fromUtf8(title));
    return new QVBoxLayout(widget);
  };
  QVBoxLayout* current = page(Adv41, "Adv41", "当前文书");
  AdvDockPanel2 = new QToolBar(Adv41);
  AdvDockPanel2->setObjectName("AdvDockPanel2");
  current->addWidget(AdvDockPanel2);
  Image1 = new QLabel(Adv41);
  Image1->setObjectName("Image1");
  Image1->setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e8f0fa, stop:1 #c8d8ec);");
  // Image1, MyMemo and ListView1 share the page with equal stretch, and a hidden widget takes no
  // room. The visible one therefore fills the page; FormShow hides the other two and leaves
  // Image1.
  current->addWidget(Image1, 1);
  MyMemo = new QWidget(Adv41);
  MyMemo->setObjectName("MyMemo");
  current->addWidget(MyMemo, 1);
  ListView1 = new PatientCardView(Adv41);
  current->addWidget(ListView1, 1);
  QVBoxLayout* reference = page(Adv42, "Adv42", "参考文书");
  MyConsu = new QWidget(Adv42);
  MyConsu->setObjectName("MyConsu");
  reference->addWidget(MyConsu, 1);
  page(Adv43, "Adv43", "病人信息");
  page(Adv44, "Adv44", "体温单");
  page(Adv45, "Adv45", "检验结果");
  BuildLabResultsPage(Adv45);
  right->addWidget(Adv4, 1);
  TempMemo = new QWidget(Panel5);
  TempMemo->setObjectName("TempMemo");
  TempMemo->hide();
  right->addWidget(TempMemo);

  Memo3 = new QPlainTextEdit(this);
  Memo3->setObjectName("Memo3");
  Memo3->hide();
  ADV3 = new QTabWidget(this);
  ADV3->setObjectName("ADV3");
  auto* fields = new QWidget;
  ADV3->addTab(fields, "ADV3");
  ADV3->hide();
  // Needs Adv41, so it comes after the pages are made.
  CreateFields(fields, Adv41);
  Button1 = new QPushButton("Button1", this);
  Button1->setObjectName("Button1");
  Button1->hide();

  // Both panes are already children of the splitter. Adding them once more settles the order as
  // Panel4, then Panel5, on which the stretch factor for index 1 and the sizes 199 and 1000
  // depend.
  AdvSplitter1->addWidget(Panel4);
  AdvSplitter1->addWidget(Panel5);
  AdvSplitter1->setStretchFactor(1, 1);
  AdvSplitter1->setSizes({199, 1000});
}

void TForm_Zck::BuildStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  const int widths[5] = {200, 120, 360, 50, 50};
  for (int i = 0; i < 5; ++i) {
    StatusPanels[i] = new QLabel(StatusBar1);
    StatusPanels[i]->setObjectName(QString("StatusPanel%1").arg(i + 1));
    StatusPanels[i]->setMinimumWidth(widths[i]);
    if (i < 4) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    // The first four panels keep to their minimum or text width; the fifth, which shows the clock,
    // has stretch 1 and takes the rest of the bar.
    StatusBar1->addWidget(StatusPanels[i], i == 4 ? 1 : 0);
  }
  EditI = new QTimer(this);
  EditI->setObjectName("EditI");
  EditI->setInterval(1000);
  connect(EditI, &QTimer::timeout, this, [this] { EditITimer(); });
}

// ---------------------------------------------------------------------------------------------------------------
// Creation and showing.

void TForm_Zck::FormCreate() {
  setWindowTitle("Brisca电子病历系统-个人版");
  // Replaces the whole set of window flags, so the hints wanted are listed in full. Changing the
  // flags hides a window that is already showing, so this belongs in the constructor's run, before
  // the first show.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setWindowState(Qt::WindowMaximized);
  StatusPanels[2]->setText("欢迎使用电子病历系统");
  // Called once by hand because the timer first fires a second after its start, and the clock
  // panel would be blank until then.
  EditITimer();
  EditI->start();
}

void TForm_Zck::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window gets another show event when it is restored. A second FormShow would reset the
  // patient and the fields, and could append the external-program menus again.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TForm_Zck::ApplyWorkAreaLayout() {
  QPalette tip = Memo1->palette();
  tip.setColor(QPalette::Base, QColor(255, 255, 225));
  Memo1->setPalette(tip);
  ADV3->hide();
}

// Brings the window to its starting state after login. The numbered steps build on one another:
// the operator's name and office come before the user query, the status text and the count of
// returned records, and the patient tree comes before the command-line patient, who is looked up
// in it.
void TForm_Zck::FormShow() {
  // 1. The record page's background fills it; the card view is hidden.
  ListView1->hide();
  // 2. Fields this window empties.
  for (QLineEdit* field : {Edit47, Edit48, Edit49, Edit50, Edit82, Edit83, Edit87, Edit88, Edit89}) field->clear();
  // 3.-5. The operator.
  SetOperatorName(login_.UserText().trimmed());
  SetOperatorOffice(login_.DepartmentText().trimmed());
  RunHandler(
      [this] {
        platform::Query user(Connection());
        user.SetSql("SELECT Distinction, Headship FROM KV_User WHERE MedOffice = :office AND UserName = :name");
        user.Bind("office", OperatorOffice());
        user.Bind("name", OperatorName());
        user.Open();
        // Without a matching KV_User row the level and title are left as they were.
        if (!user.Eof()) {
          SetOperatorLevel(user.Trimmed("Distinction"));
          SetOperatorTitle(user.Trimmed("Headship"));
        }
      },
      this);
  SetOperatorCode("01");
  SetOfficeCode("02");
  SetInterfaceOfficeName("03");
  // 6.-8. Start-up settings and the database kind.
  SetInterfaceFlag(velmora::InterfaceFlag.isEmpty() ? QString("no") : velmora::InterfaceFlag);
  SetInterfaceTable(velmora::InterfaceTable);
  SetLisFlag(velmora::LisFlag);
  SetLisTable(velmora::LisTable);
  // The comparison is exact: "YES" or "yes " would leave the 检验结果 page hidden.
  Adv4->setTabVisible(Adv4->indexOf(Adv45), LisFlag() == "yes");
  SetDbType(login_.DbTypeText);
  // 9. The patient tree.
  Button1->click();
  // 10.-11. The work area; the record editor stays hidden until a record is opened.
  SetShownMedType(kNoRecordType);
  ApplyWorkAreaLayout();
  Button1->hide();
  // Found by the object name that BuildMenus gives each top menu. Hiding the menu's own action
  // takes it off the bar, while its items stay in menuItems_ and can still be triggered by tool
  // buttons such as 下划线.
  AdvMainMenu1->findChild<QMenu*>("其它")->menuAction()->setVisible(false);
  Adv4->setCurrentWidget(Adv41);
  Edit53->clear();
  MyMemo->hide();
  AdvDockPanel2->hide();
  // 12. External-program menus.
  SetExternalMenuFlag(velmora::ExternalMenuFlag);
  if (ExternalMenuFlag().trimmed() == "1") NDTCJCDClick();
  // Hidden whether or not the menus were just built. NDTCJCDClick appends without removing earlier
  // menus, so a second run would show each of them twice.
  menuItems_["系统/动态创建菜单"]->setVisible(false);
  // 13. Status panel 1.
  StatusPanels[0]->setText(OperatorOffice() + ":" + "操作员:" + OperatorName());
  // 14. 工作进度 only with the "SQL" database kind.
  menuItems_["病历/工作进度"]->setVisible(DbType() == "SQL");
  // 15. No patient; the returned records of the operator.
  SetPatId(QString());
  CountReturnedRecords();
  // 16. The command-line patient.
  if (AutoLoginMode) SelectCommandLinePatient();
  // 17. Sizes.
  Adv1->resize(221, 399);
  TreeView1->setStyleSheet("QTreeView::item { height: 26px; }");
}

void TForm_Zck::CountReturnedRecords() {
  // Stays 0 when the query does not finish, and the button and the filter box are then hidden as
  // if nothing had been returned.
  int returned = 0;
  RunHandler(
      [&] {
        returned = Connection()
                       .Scalar("SELECT COUNT(*) FROM KV_PatBasInf WHERE PigeonholeTag = :tag AND MainDoctor = :doctor "
                               "AND MedOffice = :office",
                               {{":tag", "1"}, {":doctor", OperatorName()}, {":office", OperatorOffice()}})
                       .toInt();
      },
      this);
  // Uses operator[], which would insert a null action for an unknown key; BuildToolBars must have
  // added the button under this same caption.
  toolButtons_[kReturnedRecordsButton]->setVisible(returned > 0);
  ComboBox2->setVisible(returned > 0);
}

void TForm_Zck::SelectCommandLinePatient() {
  // value(1) gives an empty string when there is no such argument. That case and the number
  // "0000000000" both count as no patient: a message appears and the program ends.
  const QString patId = login_.Arguments().value(1).trimmed();
  if (patId.isEmpty() || patId == "0000000000") {
    platform::ShowMessage("Error", QString(), platform::MB_OK, this);
    EndProgram();
    return;
  }
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* node = TreeView1->topLevelItem(i);
    // A node's text begins with the patient number, followed by a full-width colon. For a node
    // "0000000012：张三" the part before the colon is "0000000012", and that is compared as a whole.
    // If no node matches, the selection is left as it is.
    if (node->text(0).section(QStringLiteral("："), 0, 0) == patId) {
      TreeView1->setCurrentItem(node);
      TreeView1->setFocus();
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Clock, exit, external programs and the small dialogs.

QString TForm_Zck::ClockText(const QDateTime& now) {
  static const char* const kDays[] = {"一", "二", "三", "四", "五", "六", "天"};
  // dayOfWeek runs from 1 for Monday to 7 for Sunday, so Monday takes index 0, "一", and Sunday
  // index 6, "天". The date must be valid, because an invalid one has day 0 and would give index
  // -1.
  return "系统时间:" + QLocale().toString(now, QLocale::ShortFormat) + " " + "星期" +
         QString::fromUtf8(kDays[now.date().dayOfWeek() - 1]);
}

void TForm_Zck::EditITimer() { StatusPanels[4]->setText(ClockText(QDateTime::currentDateTime())); }

void TForm_Zck::PrintEditorDocument() {
  // The record editor prints its document once it is hosted in MyMemo; the request is counted either way.
  ++editorPrintRequests_;
}

// Ends the program after the open record has been dealt with. The question about the record comes
// first, since a refusal has to leave everything untouched, including the memo profile and the
// PrintY mark.
void TForm_Zck::NGBCXClick() {
  if (!MayLeaveRecord()) return;  // 取消, or the save did not write: the program goes on
  DeleteWindowsMemoProfile();
  RunHandler(
      [this] {
        const QString printed = Connection().Scalar("SELECT PrintY FROM KV_Config").toString().trimmed();
        // A NULL reads as an empty string and so counts as not printed. The mark is set before the
        // print request, and later exits that find "1" skip both.
        if (printed != "1") {
          Connection().Execute("UPDATE KV_Config SET PrintY = :printed", {{":printed", "1"}});
          PrintEditorDocument();
        }
      },
      this);
  // Must be set before EndProgram, because closeEvent and reject turn down closing while it is
  // false. The result of the database step is not looked at, so a failed query does not keep the
  // program open.
  exiting_ = true;
  EndProgram();
}

void TForm_Zck::NDTCJCDClick() {
  RunHandler(
      [this] {
        platform::Query headers(Connection());
        // The outer query gives each menu title once, and the inner one fetches the items of that
        // title. DISTINCT keeps repeated rows from producing repeated menus or items.
        headers.SetSql("SELECT DISTINCT Menuheader FROM KV_ExternalMenu");
        headers.Open();
        for (auto& header = headers.Rows(); !header.Eof(); header.Next()) {
          const QString title = header.Text("Menuheader");
          QMenu* menu = AdvMainMenu1->addMenu(MenuCaption(title));
          externalMenus_.append(menu);
          platform::Query items(Connection());
          items.SetSql("SELECT DISTINCT Menuheader, Menuitem FROM KV_ExternalMenu WHERE Menuheader = :header");
          items.Bind("header", title);
          items.Open();
          for (auto& item = items.Rows(); !item.Eof(); item.Next()) {
            // The caption is stored with "&" doubled, and ExternalMenuItemClick undoes that to
            // find the row again. The two conversions must remain exact opposites: "R&D" becomes
            // "R&&D" in the menu and "R&D" again in the query.
            QAction* action = menu->addAction(MenuCaption(item.Text("Menuitem")));
            connect(action, &QAction::triggered, this, [this, action] { ExternalMenuItemClick(action); });
          }
        }
      },
      this);
}

void TForm_Zck::ExternalMenuItemClick(QAction* item) {
  // With no patient chosen the program still starts and receives this text in place of the number,
  // so its arguments keep their positions: patient first, operator second.
  const QString patId = HasPatient() ? PatId() : QString("没有选择住院号");
  const QString operatorName = OperatorName();
  RunHandler(
      [&] {
        platform::Query row(Connection());
        row.SetSql("SELECT ExePath FROM KV_ExternalMenu WHERE Menuitem = :item");
        // The program path is read at the click and not when the menu is built, so a changed
        // ExePath applies without rebuilding the menus.
        row.Bind("item", WithoutHotKeyMarkers(item->text()));
        row.Open();
        if (row.Eof()) return;  // the row is gone: nothing happens
        const QString program = row.Trimmed("ExePath");
        // ExePath goes to StartProgram as the program alone. With the QProcess start, blanks in
        // the path need no quotes, and switches written into that column would be taken as part of
        // the file name.
        if (!program.isEmpty()) StartProgram(program, {patId, operatorName});
      },
      this);
}

void TForm_Zck::NXGMMClick() {
  TForm_Xgmm form(Connection(), OperatorName(), OperatorOffice(), this);
  ShowModal(form);
}

void TForm_Zck::HospitalNameClick() {
  TForm_ZCYYMC form(this);
  ShowModal(form);
}

void TForm_Zck::UsageNotesClick() {
  TForm_Redme form(this);
  ShowModal(form);
}

void TForm_Zck::ParameterBarClick() { ApplyWorkAreaLayout(); }

void TForm_Zck::closeEvent(QCloseEvent* event) {
  // QDialog's own handler calls reject() for a visible dialog, so both functions test exiting_ and
  // both have to let the close through.
  if (exiting_) QDialog::closeEvent(event);
  else event->ignore();  // only 关闭程序 ends the program
}

void TForm_Zck::keyPressEvent(QKeyEvent* event) {
  // An Enter that no field took runs nothing (a dialog would press its default button); the search box runs its
  // search itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Accepting the event also keeps Enter from travelling on to a parent widget.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog calls this for Escape. Until 关闭程序 has set exiting_ the call does nothing, so the key
// cannot close the main window.
void TForm_Zck::reject() {
  if (exiting_) QDialog::reject();
}

}  // namespace velmora
