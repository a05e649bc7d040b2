/*
 * Builds a dialog in which three tabs of lists feed one shared document editor, and stores what
 * that editor holds back to the database. Clicking a row copies its key fields into hidden line
 * edits, reads the document again by that key and loads it into the editor; saving, renaming and
 * deleting then work from those line edits and the current tab. The visibility of the editor's
 * host widget doubles as the flag that a document is open. Construction order matters: lists, then
 * editor, then menus, because later steps and the signal handlers use what earlier ones created.
 * Menus come from a table whose entries run either an editor command by name or a method of the
 * dialog.
 */
#include "main/workstation/TForm_Mb.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/OwnerScope.h"
#include "main/workstation/TForm_SelectObj.h"
#include "main/workstation/TForm_WHBLLX.h"
#include "main/workstation/TForm_XGMBMC.h"
#include "main/workstation/TForm_Xzmb.h"
#include "main/workstation/TForm_Zck.h"
#include "main/workstation/TemplateList.h"
#include "main/workstation/TemplateStore.h"
#include "main/workstation/TfrmRVInsertSymbol.h"
#include "main/workstation/WorkstationSettings.h"
#include "platform/db/Query.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {

// AdvToolBarButton8Click writes this; FormShow and PageControl1Change read it back, so a search
// carries over from one tab to the other and to the next manager window.
QString TemplateSearchText;

namespace {

// Pairs of database field and column heading, shared by the template list and the reference list.
const std::vector<GridColumn> kListColumns{{"TempletNo", "编号"},  {"TempletName", "模板名称"},
                                           {"TempletType", "模板类型"}, {"Page", "纸张"},
                                           {"CreateDate", "建立时间"}};

// Holds the replaceable file chooser in a function-local static, created on first use. While it is
// empty, callers fall back to the real Qt file dialogs.
TForm_Mb::FileChooser& Chooser() {
  static TForm_Mb::FileChooser chooser;
  return chooser;
}

// Asks for a file to write. An installed chooser receives folder and proposed name separately,
// while the Qt dialog gets them joined into one path. An empty result means cancelled.
QString ChooseFile(QWidget* parent, const QString& folder, const QString& proposed, const QString& filter) {
  if (Chooser()) return Chooser()(folder, proposed, filter);
  return QFileDialog::getSaveFileName(parent, QString(), QDir(folder).filePath(proposed), filter);
}

// One editor command of the main menu: menu, item, automation method and its arguments.
struct EditorCommand {
  const char* menu;
  // "-" stands for a separator, and a "/" inside the item puts it into a submenu: "合并表格/水平合并" is
  // the entry 水平合并 of the submenu 合并表格.
  const char* item;
  // Null for separators and for items the dialog handles itself; each of the latter needs an entry
  // in the map "own" of BuildMenus, or an empty command name would go to the editor.
  const char* method;
  QVariantList arguments;
};

// Automation represents true as -1, not 1, so these constants are passed to the editor instead of
// C++ booleans.
const QVariant kTrue = -1;
const QVariant kFalse = 0;

}  // namespace

// Swaps in a new chooser and hands back the old one, so a caller can restore it afterwards.
// Passing an empty function brings the Qt dialogs back.
TForm_Mb::FileChooser TForm_Mb::SetFileChooser(FileChooser chooser) {
  FileChooser previous = std::move(Chooser());
  Chooser() = std::move(chooser);
  return previous;
}

// Keeps only a reference to the main window, which must therefore outlive the dialog: its
// connection, operator, record editor and Memo3 are used on demand.
TForm_Mb::TForm_Mb(TForm_Zck& window, QWidget* parent) : QDialog(parent), window_(window) {
  setObjectName("Form_Mb");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  MainMenu1 = new QMenuBar(this);
  layout->setMenuBar(MainMenu1);
  AdvToolBar1 = new QToolBar(this);
  AdvToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(AdvToolBar1);
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(Splitter1, 1);
  // The splitter takes its children in creation order, so the lists become pane 0 and the editor
  // area pane 1. The stretch factor set below addresses pane 1 and needs this order.
  BuildLists();
  BuildEditorArea();
  Splitter1->setStretchFactor(1, 2);
  BuildMenus();
  // These line edits are never laid out or shown; they serve as the storage for the current
  // selection. The loop goes over the addresses of the members so that it can assign them.
  for (QLineEdit** field : {&Edit1, &Edit2, &Edit3, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9, &Edit10, &Edit11}) {
    *field = new QLineEdit(this);
    (*field)->hide();
  }
  // Lets other code refresh the record types through the registry without knowing this dialog. The
  // handler captures this, which is why the destructor has to take it out again.
  RegisterFormOpener(kTemplateManagerReloadCommand, [this](const QString&, QWidget*) {
    LoadRecordTypes();
    Memo1->clear();
  });
}

// Replaces the registered handler with an empty one; otherwise the registry would keep a function
// pointing at a destroyed dialog.
TForm_Mb::~TForm_Mb() { RegisterFormOpener(kTemplateManagerReloadCommand, {}); }

// Finds an action by its full path, such as "格式/左对齐" or "其它/合并表格/水平合并". The menu name is part of
// the key because 左对齐 exists under both 格式 and 工具. An unknown path gives null.
QAction* TForm_Mb::MenuItem(const QString& path) const { return menuItems_.value(path); }

// Creates the three tabs in the order of the constants kTemplateTab, kReferenceTab and
// kInitialPageTab; the handlers compare the current index with these, so tabs and constants must
// be changed together.
void TForm_Mb::BuildLists() {
  PageControl1 = new QTabWidget(Splitter1);
  PageControl1->setObjectName("PageControl1");
  // 模板列表
  auto* templates = new QWidget;
  auto* t = new QVBoxLayout(templates);
  auto* scopes = new QHBoxLayout;
  // Radio buttons exclude each other within one parent widget. These three share the page
  // "templates" and the two search field buttons share "references", so the groups stay
  // independent.
  RadioButton1 = new QRadioButton("本科", templates);
  RadioButton2 = new QRadioButton("全院", templates);
  RadioButton3 = new QRadioButton("自己", templates);
  RadioButton2->setChecked(true);
  for (QRadioButton* button : {RadioButton1, RadioButton2, RadioButton3}) {
    scopes->addWidget(button);
    // clicked reacts to the user only, unlike toggled, which would also fire for the button being
    // switched off and load the list twice. Clicking the already checked scope loads it again.
    connect(button, &QRadioButton::clicked, this, [this] { Button1Click(); });
  }
  t->addLayout(scopes);
  auto* search = new QHBoxLayout;
  SearchLabel1 = new QLabel("查找", templates);
  // A label has no click signal, so its double-click is caught in eventFilter.
  SearchLabel1->installEventFilter(this);
  Edit15 = new QLineEdit(templates);
  Edit15->setObjectName("Edit15");
  search->addWidget(SearchLabel1);
  search->addWidget(Edit15, 1);
  t->addLayout(search);
  DBGridEh2 = new QTableView(templates);
  DBGridEh2->setObjectName("DBGridEh2");
  t->addWidget(DBGridEh2, 1);
  auto* info = new QGroupBox("模板信息", templates);
  Memo1 = new QPlainTextEdit(info);
  Memo1->setReadOnly(true);
  (new QVBoxLayout(info))->addWidget(Memo1);
  t->addWidget(info);
  PageControl1->addTab(templates, "模板列表");
  // 参考模板
  auto* references = new QWidget;
  auto* r = new QVBoxLayout(references);
  auto* find = new QHBoxLayout;
  SearchLabel2 = new QLabel("查找", references);
  SearchLabel2->installEventFilter(this);
  Edit4 = new QLineEdit(references);
  Edit4->setObjectName("Edit4");
  RadioButton5 = new QRadioButton("模板名称", references);
  RadioButton6 = new QRadioButton("模板类型", references);
  RadioButton5->setChecked(true);
  find->addWidget(SearchLabel2);
  find->addWidget(Edit4, 1);
  find->addWidget(RadioButton5);
  find->addWidget(RadioButton6);
  r->addLayout(find);
  DBGridEh1 = new QTableView(references);
  DBGridEh1->setObjectName("DBGridEh1");
  r->addWidget(DBGridEh1, 1);
  FooterCount = new QLabel(references);
  FooterCount->setStyleSheet("background: yellow;");
  // Stays hidden until PageControl1Change first opens the reference tab, where the count is
  // loaded.
  FooterCount->hide();
  r->addWidget(FooterCount);
  PageControl1->addTab(references, "参考模板");
  // 初始页面
  DBGrid1 = new QTableView;
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PageControl1->addTab(DBGrid1, "初始页面");

  // The list objects are created once their grids exist and before the signals below are
  // connected, since those handlers dereference them.
  templates_ = std::make_unique<TemplateList>(window_.Connection(), DBGridEh2, kListColumns);
  references_ = std::make_unique<TemplateList>(window_.Connection(), DBGridEh1, kListColumns);
  recordTypes_ = std::make_unique<BatchGrid>(window_.Connection(), DBGrid1);
  // textChanged also fires for changes made in code. FormShow relies on that: putting the
  // remembered search text into Edit15 applies the filter without a further call.
  connect(Edit15, &QLineEdit::textChanged, this, [this] { Edit15Change(); });
  connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
  connect(RadioButton5, &QRadioButton::clicked, this, [this] { Edit4Change(); });
  connect(RadioButton6, &QRadioButton::clicked, this, [this] { Edit4Change(); });
  connect(DBGridEh2, &QTableView::clicked, this, [this] { DBGridEh2CellClick(); });
  connect(DBGridEh1, &QTableView::clicked, this, [this] { DBGridEh1CellClick(); });
  connect(DBGrid1, &QTableView::clicked, this, [this] { DBGrid1CellClick(); });
  // Connected only after the tabs were added. Adding the first tab already changes the current
  // index, and the handler would then reach for MyMemo, which BuildEditorArea has not created yet.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// Stacks the two replace panels above the editor host, then creates the editor on that host and
// its pop-up menu.
void TForm_Mb::BuildEditorArea() {
  auto* area = new QWidget(Splitter1);
  auto* a = new QVBoxLayout(area);
  Panel7 = new QWidget(area);
  auto* p7 = new QHBoxLayout(Panel7);
  Edit12 = new QLineEdit(Panel7);
  ComboBox1 = new QComboBox(Panel7);
  // Editable, so the entries are only suggestions: BitBtn1Click reads the current text, which may
  // be freely typed.
  ComboBox1->setEditable(true);
  ComboBox1->addItems({"{医院名称}", "×××", "×××医师", "{姓名}", "{性别}", "{年龄}", "{职业}", "{民族}", "{籍贯}",
                       "{住院科室}", "{住址}", "{邮编}", "{电话}", "{姓名}，{性别}，{年龄}",
                       "{姓名}，{性别}，{年龄}，{籍贯}人"});
  BitBtn1 = new QPushButton("替换为新内容", Panel7);
  Label3 = new QLabel(Panel7);
  p7->addWidget(new QLabel("原内容", Panel7));
  p7->addWidget(Edit12, 1);
  p7->addWidget(ComboBox1, 1);
  p7->addWidget(BitBtn1);
  p7->addWidget(Label3);
  a->addWidget(Panel7);
  Panel8 = new QWidget(area);
  auto* p8 = new QHBoxLayout(Panel8);
  Edit13 = new QLineEdit(Panel8);
  Edit14 = new QLineEdit(Panel8);
  Button2 = new QPushButton("更改为新医院名称", Panel8);
  Label5 = new QLabel("执行标志", Panel8);
  p8->addWidget(new QLabel("原医院名称", Panel8));
  p8->addWidget(Edit13, 1);
  p8->addWidget(Edit14, 1);
  p8->addWidget(Button2);
  p8->addWidget(Label5);
  a->addWidget(Panel8);
  MyMemo = new QWidget(area);
  MyMemo->setObjectName("MyMemo");
  a->addWidget(MyMemo, 1);
  // The editor needs its host widget first. On destruction the order is reversed by itself:
  // members such as editor_ go before the QDialog base deletes the child widgets.
  editor_ = std::make_unique<DocumentEditor>(MyMemo);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  PopupMenu1 = new QMenu(this);
  auto popup = [this](const char* caption, std::function<void()> action) {
    connect(PopupMenu1->addAction(QString::fromUtf8(caption)), &QAction::triggered, this, std::move(action));
  };
  // Makes a handler that sends one named command. It captures only the pointer, which stays valid
  // because the names passed here are string literals.
  auto call = [this](const char* method) { return [this, method] { editor_->Command(method); }; };
  popup("复制", [this] { PopupCopyClick(); });
  popup("粘贴(按原格式粘贴)", call("OnEditPaste"));
  popup("粘贴(按现格式粘贴)", [this] { PopupPasteAsPlainClick(); });
  PopupMenu1->addSeparator();
  popup("删除", call("OnEditClear"));
  PopupMenu1->addSeparator();
  popup("字体", call("OnFontSetting"));
  popup("段落", call("OnParagraphSetting"));
  PopupMenu1->addSeparator();
  popup("属性", call("OnOpenObjProDlg"));
  PopupMenu1->addSeparator();
  popup("合并表格", call("OnUniteTableCell"));
  popup("分解表格", call("OnSplitTableCell"));
  PopupMenu1->addSeparator();
  popup("单元转换", call("OnMacroRange"));
  popup("对象属性", call("OnOpenObjProDlg"));
  // The editor announces a right click through this event, and the dialog answers with its own
  // menu. popup() returns at once, so the event handler does not wait for the user's choice.
  editor_->OnEvent("EventBeforeShowContextMenu", [this] {
    editor_->SetContextMenuType(0);
    PopupMenu1->popup(QCursor::pos());
  });
}

// Fills the toolbar and then the main menu. Several entries share one handler, for example 本地保存 on
// both, so a change to such a handler affects each place.
void TForm_Mb::BuildMenus() {
  // Takes the action member by reference, creates the button and stores it there, so the public
  // members can be used to reach the buttons afterwards.
  auto tool = [this](QAction*& action, const char* caption, std::function<void()> handler) {
    action = AdvToolBar1->addAction(QString::fromUtf8(caption));
    connect(action, &QAction::triggered, this, std::move(handler));
  };
  tool(AdvToolBarButton1, "  新增  ", [this] { AdvToolBarButton1Click(); });
  tool(AdvToolBarButton2, "  打开  ", [this] { LocalOpenClick(); });
  tool(AdvTB3, "  保存  ", [this] { AdvTB3Click(); });
  tool(AdvToolBarButton4, "  删除  ", [this] { AdvToolBarButton4Click(); });
  tool(AdvToolBarButton5, "  改名  ", [this] { AdvToolBarButton5Click(); });
  tool(AdvToolBarButton6, "  刷新  ", [this] { Button1Click(); });
  tool(AdvToolBarButton7, "  使用  ", [this] { AdvToolBarButton7Click(); });
  tool(AdvToolBarButton8, "  退出  ", [this] { AdvToolBarButton8Click(); });
  tool(AdvToolBarButton9, "存为文本", [this] { AdvToolBarButton9Click(); });
  tool(AdvToolBarButton10, "本地保存", [this] { LocalSaveClick(); });
  tool(AdvToolBarButton3, "增加初始页面", [this] { AdvToolBarButton3Click(); });
  tool(Button1, "产生目录树", [this] { Button1Click(); });

  // The order of this table is the order on screen: a menu is added when its name first occurs,
  // and items and separators follow row by row.
  const std::vector<EditorCommand> commands{
      {"文件", "本地打开", nullptr, {}}, {"文件", "本地保存", nullptr, {}}, {"文件", "-", nullptr, {}},
      {"文件", "网络保存", nullptr, {}}, {"文件", "-", nullptr, {}}, {"文件", "页面设置", "OnPageSetting", {}},
      {"文件", "打印预览", "OnPrintPreview", {}},
      {"编辑", "撤销", "OnEditUndo", {}}, {"编辑", "恢复", "OnEditRedo", {}}, {"编辑", "-", nullptr, {}},
      {"编辑", "剪切", "OnEditCut", {}}, {"编辑", "复制", "OnEditCopy", {}}, {"编辑", "粘贴", "OnEditPaste", {}},
      {"编辑", "删除", "OnEditClear", {}}, {"编辑", "全选", "OnEditSelectAll", {}}, {"编辑", "-", nullptr, {}},
      {"编辑", "查找", "OnEditFind", {}}, {"编辑", "替换", nullptr, {}},
      {"插入", "页眉", "OnInsertPageHead", {}}, {"插入", "页脚", "OnInsertPageFoot", {}},
      {"插入", "页号", "OnInsertPageNum", {}}, {"插入", "-", nullptr, {}},
      {"插入", "日期", "OnInsertDateString", {}}, {"插入", "符号", nullptr, {}}, {"插入", "-", nullptr, {}},
      {"插入", "直线", "OnInsertConLine", {}}, {"插入", "矩形", "OnInsertRectangle", {}},
      {"插入", "图片", "OnInsertImage", {}},
      {"格式", "字体", "OnFontSetting", {}}, {"格式", "段落", "OnParagraphSetting", {}}, {"格式", "-", nullptr, {}},
      {"格式", "上标", "SetSelSentenceType", {1}}, {"格式", "下标", "SetSelSentenceType", {2}},
      {"格式", "-", nullptr, {}}, {"格式", "左对齐", "SetSelParagraphLocateType", {0}},
      {"格式", "中对齐", "SetSelParagraphLocateType", {1}}, {"格式", "右对齐", "SetSelParagraphLocateType", {2}},
      {"表格", "插入表格", "OnInsertTable", {}}, {"表格", "-", nullptr, {}},
      {"表格", "前插一行", "OnInsertTableRowBefor", {}}, {"表格", "后插一行", "OnInsertTableRowAfter", {}},
      {"表格", "删除一行", "OnDelCurTableRow", {}}, {"表格", "-", nullptr, {}},
      {"表格", "前插一列", "OnInsertTableColBefore", {}}, {"表格", "后插一列", "OnInsertTableColAfter", {}},
      {"表格", "删除一列", "OnDelCurTableCol", {}}, {"表格", "-", nullptr, {}},
      {"表格", "分解表格", "OnSplitTableCell", {}}, {"表格", "合并表格", "OnUniteTableCell", {}},
      {"表格", "-", nullptr, {}}, {"表格", "各行等高", "OnSameAllTableRowHeight", {}},
      {"表格", "各列等宽", "OnSameAllTableColWidth", {}}, {"表格", "外观格式", "OnTableOutlook", {}},
      {"工具", "锁定对象", "OnLockSelObj", {}}, {"工具", "绝对锁定", "OnAbsoluteLockSelObj", {}},
      {"工具", "-", nullptr, {}}, {"工具", "移到底层", "OnBelowText", {}},
      {"工具", "跟随文字", "FollowCurObj", {kTrue}}, {"工具", "选中对象", nullptr, {}}, {"工具", "-", nullptr, {}},
      {"工具", "左对齐", "OnLayoutLeft", {}}, {"工具", "右对齐", "OnLayoutRight", {}},
      {"工具", "水平居中", "OnLayoutHorCenter", {}}, {"工具", "-", nullptr, {}},
      {"工具", "单元转换", "OnMacroRange", {}}, {"工具", "-", nullptr, {}},
      {"工具", "表格只读", "SetSelCellLock", {kTrue}}, {"工具", "表格读写", "SetSelCellLock", {kFalse}},
      {"工具", "-", nullptr, {}}, {"工具", "对象属性", "OnOpenObjProDlg", {}}, {"工具", "-", nullptr, {}},
      {"工具", "填表模式", "SetFileProtectType", {2}}, {"工具", "表格模式", "SetFileProtectType", {0}},
      {"其它", "更改右键", nullptr, {}}, {"其它", "数学工式", "OnInputTableFormula", {}},
      {"其它", "合并表格/水平合并", "OnHorMergeTable", {}}, {"其它", "合并表格/垂直合并", "OnVerMergeTable", {}},
      {"其它", "分割表格/水平分割", "OnHorDivideTable", {}}, {"其它", "分割表格/垂直分割", "OnVerDivideTable", {}},
      {"其它", "公章", "OnInsertCircleSeal", {}}, {"其它", "刷新参考模板", nullptr, {}}};
  // Items run by the dialog instead of the editor. The keys must match "menu/item" from the table
  // exactly; an item whose key is misspelled here falls through to the editor command branch.
  const QMap<QString, std::function<void()>> own{
      {"文件/本地打开", [this] { LocalOpenClick(); }},
      {"文件/本地保存", [this] { LocalSaveClick(); }},
      {"文件/网络保存", [this] { AdvTB3Click(); }},
      {"编辑/替换", [this] { ToggleHospitalPanel(); }},
      {"插入/符号", [this] { SymbolClick(); }},
      {"工具/选中对象", [this] { SelectObjectClick(); }},
      {"其它/更改右键", [this] { editor_->SetFontStyleText(WorkstationSettings::Load().fontPreviewText); }},
      {"其它/刷新参考模板", [this] { LoadReferenceList(); }}};
  QMap<QString, QMenu*> menus;
  for (const EditorCommand& command : commands) {
    const QString menuName = QString::fromUtf8(command.menu);
    const QString item = QString::fromUtf8(command.item);
    // operator[] inserts a null pointer for a name not seen before, and the reference lets the
    // next line fill that entry in place, so each menu is created once.
    QMenu*& menu = menus[menuName];
    if (!menu) menu = MainMenu1->addMenu(menuName);
    if (item == "-") {
      menu->addSeparator();
      continue;
    }
    QMenu* target = menu;
    QString caption = item;
    // For "其它" with "合并表格/水平合并", the submenu is kept under "其它/合并表格" and the caption becomes 水平合并.
    // The following item 垂直合并 finds the same key and joins that submenu.
    if (item.contains('/')) {
      QMenu*& sub = menus[menuName + "/" + item.section('/', 0, 0)];
      if (!sub) sub = menu->addMenu(item.section('/', 0, 0));
      target = sub;
      caption = item.section('/', 1);
    }
    QAction* action = target->addAction(caption);
    // Built from the whole item, submenu part included, so the key stays unique and matches what
    // MenuItem is asked for.
    const QString path = menuName + "/" + item;
    menuItems_.insert(path, action);
    if (own.contains(path)) {
      connect(action, &QAction::triggered, this, own.value(path));
    } else {
      // Name and arguments are copied into the handler because the table is a local variable and
      // is gone by the time the user picks an item.
      const QString method = QString::fromUtf8(command.method);
      const QVariantList arguments = command.arguments;
      connect(action, &QAction::triggered, this, [this, method, arguments] { editor_->Command(method, arguments); });
    }
  }
}

// Runs FormShow on the first show only. Qt also sends show events when a window is restored or
// shown again, and repeating the setup then would hide the open document and clear the selection.
void TForm_Mb::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

// A double-click on either search label toggles the content replace panel. Returning true ends the
// event there; everything else goes to the base class.
bool TForm_Mb::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && (watched == SearchLabel1 || watched == SearchLabel2)) {
    ToggleReplacePanel();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Puts the dialog into its starting state: template tab, no open document, hidden panels, empty
// selection. It needs the menus, lists and editor from the constructor.
void TForm_Mb::FormShow() {
  setWindowTitle("模板管理  电子病历书写系统");
  // Triggers the menu item rather than repeating its code, so the start-up and the menu set the
  // editor's font preview text in the same way.
  menuItems_.value("其它/更改右键")->trigger();
  PageControl1->setCurrentIndex(kTemplateTab);
  setWindowState(windowState() | Qt::WindowMaximized);
  ShowEditor(false);
  editor_->ShowHorRuler(false);
  editor_->ShowVerRuler(false);
  editor_->SetShowWorkFormMenu(false);
  Panel7->hide();
  Panel8->hide();
  // Loads the list explicitly: if the template tab is already current, selecting it above emits no
  // signal, and the tab handler does not load this list anyway.
  Button1Click();
  Edit15->setText(TemplateSearchText);
  ClearSelection();
  Edit12->clear();
  Edit13->clear();
  Edit14->clear();
  ComboBox1->setCurrentText("{医院名称}");
}

// An empty Edit1 means nothing is selected; renaming and saving an initial page test for it.
void TForm_Mb::ClearSelection() {
  for (QLineEdit* field : {Edit1, Edit2, Edit3, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11}) field->clear();
}

void TForm_Mb::ShowEditor(bool shown) { MyMemo->setVisible(shown); }

// Asks whether the host would be visible with the dialog shown, so the answer does not depend on
// the dialog itself being on screen. AdvTB3Click uses it to decide whether there is anything to
// save.
bool TForm_Mb::EditorShown() const { return MyMemo->isVisibleTo(const_cast<TForm_Mb*>(this)); }

// Turns the checked radio button into an owner scope and reloads the template list, sorted by
// name. Whole hospital is the fallback when neither of the other two is checked. The toolbar's
// refresh and the scope buttons end here as well.
void TForm_Mb::Button1Click() {
  const OwnerScope scope = RadioButton3->isChecked()   ? OwnerScope::Own
                           : RadioButton1->isChecked() ? OwnerScope::Department
                                                       : OwnerScope::WholeHospital;
  // The scope becomes the value bound to :holder, derived from the current operator's name and
  // office, so the SQL text itself stays the same for each scope.
  const QString holder = ScopeHolder(scope, window_.OperatorName(), window_.OperatorOffice());
  RunHandler([&] { templates_->Load(TemplateStore::ListSql(), {{":holder", holder}}, "TempletName"); }, this);
}

// Loads the reference templates by descending number and then updates the count shown below the
// grid.
void TForm_Mb::LoadReferenceList() {
  RunHandler([this] { references_->Load(TemplateStore::ReferenceListSql(), {}, "TempletNo DESC"); }, this);
  FooterCount->setText("总计：  " + QString::number(references_->RowCount()));
}

void TForm_Mb::LoadRecordTypes() {
  RunHandler(
      [this] {
        recordTypes_->OpenReadOnly("SELECT * FROM KV_MedType ORDER BY MedId",
                                   {{"MedId", "编号"}, {"MedType", "病历类型"}, {"Flag", "显示"}, {"comment", "备注"}});
      },
      this);
}

// Hiding the editor on a tab change marks its document as closed. Without this, a document opened
// on one tab could be saved under the rules and into the table of another.
void TForm_Mb::PageControl1Change() {
  ShowEditor(false);
  const int tab = PageControl1->currentIndex();
  if (tab == kTemplateTab || tab == kReferenceTab) {
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
  }
  if (tab == kInitialPageTab) {
    LoadRecordTypes();
    Memo1->clear();
  }
  if (tab == kReferenceTab) {
    // Loaded on the first visit and kept afterwards; 刷新参考模板 reloads it on request.
    if (!references_->IsLoaded()) LoadReferenceList();
    Edit4->setText(TemplateSearchText);
    // Setting the text signals a change only if it differs from the old one, so the filter is
    // applied explicitly to cover an unchanged text.
    Edit4Change();
    FooterCount->show();
  }
}

// Filters the template list by name as the user types. Text that is not blank is passed on
// untrimmed.
void TForm_Mb::Edit15Change() {
  const QString text = Edit15->text();
  if (text.trimmed().isEmpty()) {
    templates_->SetFilter("TempletName", QString());
    // Clearing calls this method again through textChanged. Typing two spaces runs it once with "
    // " and once, nested, with an empty text; the second pass finds nothing to clear, so the
    // recursion ends.
    if (!text.isEmpty()) Edit15->clear();
    return;
  }
  templates_->SetFilter("TempletName", text);
}

// Like Edit15Change, but the radio buttons choose between name and type. They call it too, so
// switching the field applies the text already typed to the new one.
void TForm_Mb::Edit4Change() {
  const QString text = Edit4->text();
  const QString field = RadioButton5->isChecked() ? "TempletName" : "TempletType";
  if (text.trimmed().isEmpty()) {
    references_->SetFilter(field, QString());
    if (!text.isEmpty()) Edit4->clear();
    return;
  }
  references_->SetFilter(field, text);
}

void TForm_Mb::LoadInto(const QString& mime) {
  ShowEditor(true);
  // If the editor does not accept the document, a new blank one takes its place, so the previous
  // template does not remain on view under the newly selected number.
  if (!editor_->SetMimeFileString(mime + " ")) editor_->OnNewFile();
}

// Common path for a click in either template grid: copy the row into the selection fields, read
// the document from the database, then turn texts of the original patient back into placeholders.
// The flag tells the two grids apart.
void TForm_Mb::OpenTemplateRow(TemplateList& list, bool templateGrid) {
  auto value = [&list](const char* field) { return list.CurrentValue(QString::fromUtf8(field)).trimmed(); };
  Edit1->setText(value("TempletNo"));
  Edit2->setText(value("TempletType"));
  Edit3->setText(value("TempletName"));
  Edit5->setText(value("xm"));
  Edit6->setText(value("zyh"));
  Edit7->setText(value("zyks"));
  Edit8->setText(value("zzys"));
  // The system scope is not a hospital name, so it is stored as empty and the replacement loop
  // skips it.
  Edit9->setText(value("HsName") == kSystemScope ? QString() : value("HsName"));
  Edit10->setText(value("xb"));
  Edit11->setText(value("nl"));
  RunHandler(
      [this] {
        // The document is read afresh by number instead of from the list, which may be out of
        // date. If the row is gone, the editor is hidden, and that also blocks saving.
        const TemplateRow row = TemplateStore(window_.Connection()).Row(Edit1->text());
        if (!row.found) {
          ShowEditor(false);
          return;
        }
        LoadInto(row.note);
        const std::pair<QLineEdit*, const char*> placeholders[] = {
            {Edit5, "{姓名}"}, {Edit6, "{住院号}"}, {Edit7, "{住院科室}"}, {Edit8, "×××"},
            {Edit9, "{医院名称}"}, {Edit10, "{性别}"}, {Edit11, "{年龄}"}};
        // With "内科" in Edit7, each 内科 in the document becomes {住院科室}. Empty fields are skipped
        // because there is no text to search for. Only the document in the editor changes; the
        // stored one stays as it was until AdvTB3Click saves.
        for (const auto& [field, placeholder] : placeholders)
          if (!field->text().isEmpty()) editor_->ReplaceAllText(field->text(), QString::fromUtf8(placeholder), false);
      },
      this);
  if (templateGrid) {
    // For the template grid only, the hospital's short name from the settings is also replaced;
    // without a configured name this step is left out.
    const QString shortName = WorkstationSettings::Load().hospitalShortName;
    if (!shortName.isEmpty()) editor_->ReplaceAllText(shortName, "{@@@@}", false);
    Memo1->setFocus();
  } else {
    Edit4->setFocus();
  }
}

void TForm_Mb::DBGridEh2CellClick() { OpenTemplateRow(*templates_, true); }

void TForm_Mb::DBGridEh1CellClick() { OpenTemplateRow(*references_, false); }

// Opens the initial page of the clicked record type. Number and type go into the same fields as
// for templates, which is where saving and deleting look for them.
void TForm_Mb::DBGrid1CellClick() {
  const int row = recordTypes_->CurrentRow();
  if (row < 0) return;
  Edit1->setText(recordTypes_->Value(row, "MedId").toString());
  Edit2->setText(recordTypes_->Value(row, "MedType").toString());
  Edit3->setText(Edit1->text().trimmed());
  RunHandler(
      [this] {
        platform::Query type(window_.Connection());
        type.SetSql("SELECT comment, InitialPage FROM KV_MedType WHERE MedId = :id");
        type.Bind("id", Edit1->text());
        type.Open();
        Memo1->setPlainText(type.Trimmed("comment"));
        const QString page = type.Trimmed("InitialPage");
        // A missing row, an empty page or the no-content marker leads to a blank document. The
        // editor is shown in that case too, so that a first page can be written and saved.
        if (!type.Eof() && page != kNoContent && !page.isEmpty()) {
          LoadInto(type.Text("InitialPage"));
        } else {
          ShowEditor(true);
          editor_->OnNewFile();
        }
      },
      this);
  Splitter1->setFocus();
}

// Stores the open document according to the current tab: a template for its creator, a reference
// template for the operator "Manager", an initial page for the selected record type. Permission is
// checked before the document is fetched from the editor.
void TForm_Mb::AdvTB3Click() {
  if (!EditorShown()) {
    ShowHint("没有需要保存的文件！", this);
    return;
  }
  const QString operatorName = window_.OperatorName().trimmed();
  // The editor's document, taken only once a save is allowed; a control that cannot hand it out stores nothing.
  const auto document = [this](QString& mime) {
    mime = editor_->GetMimeFileString();
    if (!mime.trimmed().isEmpty()) return true;
    ShowHint("档案保存失败！", this);
    return false;
  };
  RunHandler(
      [&] {
        TemplateStore store(window_.Connection());
        QString mime;
        // A template deleted at another workstation while it was open here is not saved, and said so.
        const int tab = PageControl1->currentIndex();
        if ((tab == kTemplateTab || tab == kReferenceTab) && !store.Row(Edit1->text()).found) {
          ShowHint("此模板在您打开后已在其他工作站被删除，未保存！", this);
          return;
        }
        switch (PageControl1->currentIndex()) {
          case kTemplateTab:
            // The creator is read from the database at the moment of saving, not from the list, so
            // the decision rests on the stored row.
            if (!IsCreator(store.Row(Edit1->text()).creator, operatorName)) {
              ShowHint("您无权更改此模板！", this);
              return;
            }
            if (!document(mime)) return;
            // The row was found above, but it can still vanish before the update. An update that
            // touches no row is how that shows up.
            if (store.SetNote(Edit1->text(), mime) == 0) {
              ShowHint("此模板在您打开后已在其他工作站被删除，未保存！", this);
              return;
            }
            ShowHint("档案保存成功！", this);
            return;
          case kReferenceTab:
            if (operatorName != "Manager") {
              ShowHint("您无权修改此模板！\n信息科操作员有此权限", this);
              return;
            }
            if (!document(mime)) return;
            if (store.SetNote(Edit1->text(), mime) == 0) {
              ShowHint("此模板在您打开后已在其他工作站被删除，未保存！", this);
              return;
            }
            ShowHint("模板保存成功！", this);
            return;
          default:
            if (Edit1->text().isEmpty() || Edit2->text().isEmpty()) {
              ShowHint("档案保存失败！", this);
              return;
            }
            if (!document(mime)) return;
            // Number and type must both still match the stored row. If the type was renamed
            // elsewhere in the meantime, no row is updated and the page is reported as not saved.
            if (store.SetInitialPage(Edit1->text(), Edit2->text(), mime) == 0) {
              ShowHint("此病历类型在您打开后已在其他工作站被删除或修改，初始页面未保存！", this);
              return;
            }
            ShowHint("档案保存成功！", this);
        }
      },
      this);
}

// Deletes the selected template or record type; on the reference tab it does nothing. The tab is
// read once at the start, so the checks, the question and the deletion refer to the same list.
void TForm_Mb::AdvToolBarButton4Click() {
  const int tab = PageControl1->currentIndex();
  if (tab == kReferenceTab) return;
  RunHandler(
      [&] {
        TemplateStore store(window_.Connection());
        if (tab == kTemplateTab && !store.Row(Edit1->text()).found) {
          ShowHint("此模板已在其他工作站被删除！", this);
          return;
        }
        // Existence and ownership are checked before the question, so the user is not asked to
        // confirm a deletion that would then be refused.
        if (tab == kTemplateTab && !IsCreator(store.Row(Edit1->text()).creator, window_.OperatorName())) {
          ShowHint("你无权删除此记录！！！", this);
          return;
        }
        if (platform::ShowMessage("确定要删除吗？", platform::kSystemHintTitle,
                                  platform::MB_OKCANCEL | platform::MB_ICONQUESTION, this) != platform::IDOK)
          return;
        if (tab == kTemplateTab) {
          // The number of deleted rows picks the message, which covers a template removed
          // elsewhere while the question was open. The editor is hidden either way, because its
          // document no longer has a row.
          ShowHint(store.Delete(Edit1->text()) > 0 ? "删除成功！！！" : "此模板已在其他工作站被删除！", this);
          ShowEditor(false);
          Button1Click();
        } else {
          ShowHint(store.DeleteRecordType(Edit1->text(), Edit2->text()) > 0 ? "删除成功！！！"
                                                                               : "此病历类型已在其他工作站被删除或修改！",
                   this);
          ShowEditor(false);
          RunHandler(
              [this] {
                recordTypes_->OpenReadOnly("SELECT * FROM KV_MedType",
                                           {{"MedId", "编号"}, {"MedType", "病历类型"}, {"Flag", "显示"},
                                            {"comment", "备注"}});
              },
              this);
          Memo1->clear();
        }
      },
      this);
}

void TForm_Mb::AdvToolBarButton5Click() {
  // The rename dialog works on this manager's selection, so it is not opened without a selected
  // number.
  if (Edit1->text().isEmpty()) {
    ShowHint("请选择需要修改的模板\n信息不全！", this);
    return;
  }
  auto* form = new TForm_XGMBMC(*this, this);
  ShowModal(*form);
  delete form;  // the dialog frees itself when it closes
}

void TForm_Mb::AdvToolBarButton1Click() {
  if (PageControl1->currentIndex() != kTemplateTab) return;
  TForm_Xzmb form(*this, this);
  ShowModal(form);
}

// Replaces the current work form of the patient's record with the open template. Only the
// patient's main doctor may do this, and a record type has to be selected in the main window.
void TForm_Mb::AdvToolBarButton7Click() {
  if (window_.OperatorName() != window_.MainDoctor()) {
    ShowHint("只有主管此病人的医生才可以直接调用模板,\n您不充许直接应用模板！\n您可以复制模板中的内容粘贴到病历中！",
             this);
    return;
  }
  const QString node = window_.SelectedNodeText();
  // Node texts with a full-width colon, or the text "Edit10", are refused as not being a record
  // type.
  if (node.contains(QStringLiteral("：")) || node == "Edit10") {
    ShowHint("不正确的操作方法\n请选择病人病历类型后再进行模板操作！", this);
    return;
  }
  DocumentEditor& record = window_.Editors().Record();
  editor_->OnCopyWorkForm();
  const QString own = record.GetCurWorkFormName();
  // The record's own form is first given the known name "sheet1" so that it can be told apart from
  // the pasted one. With an own form A and a template B: A becomes sheet1, B is pasted, sheet1 is
  // deleted, and B is renamed sheet1.
  record.RenameWorkForm(own, "sheet1");
  record.OnPasteWorkFormAfter();
  const QString pasted = record.GetCurWorkFormName();
  // After a successful paste the current form carries another name. Still finding "sheet1", or no
  // name, means that nothing was pasted, and the old form must not be deleted.
  if (pasted.isEmpty() || pasted.compare("sheet1", Qt::CaseInsensitive) == 0) {
    // A protected record takes no work form: it stays as it was, its own name included, and the manager stays
    // open; nothing is reported as used.
    record.RenameWorkForm("sheet1", own);
    ShowHint("病历文书处于保护状态，模板未能使用！", this);
    return;
  }
  // The old form is removed only now, with the pasted one confirmed. Its name has to be free
  // before the new form can take it.
  record.DeleteWorkForm("sheet1");
  record.RenameWorkForm(record.GetCurWorkFormName(), "sheet1");
  ShowHint("模板使用成功！！", this);
  // Runs the main window's full text replacement on the record that now holds the template, if
  // that menu item exists.
  if (QAction* fill = window_.MenuItem("其它/全文替换")) fill->trigger();
  done(QDialog::Accepted);
}

// Leaves without applying anything. On the initial page tab, which has no search box, the
// remembered text is kept as it is.
void TForm_Mb::AdvToolBarButton8Click() {
  const int tab = PageControl1->currentIndex();
  if (tab == kTemplateTab) TemplateSearchText = Edit15->text();
  else if (tab == kReferenceTab) TemplateSearchText = Edit4->text();
  done(QDialog::Rejected);
}

void TForm_Mb::AdvToolBarButton3Click() {
  TForm_WHBLLX form(window_.Connection(), this);
  ShowModal(form);
}

QString TForm_Mb::ExportFolder() {
  return QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export"));
}

// A row named 入院记录 of type 内科 gives "中医-入院记录-内科". The extension is left to the callers, which
// append their own.
QString TForm_Mb::ProposedFileName() const {
  return "中医-" + templates_->CurrentValue("TempletName") + "-" + templates_->CurrentValue("TempletType");
}

// Loads a local file into the editor. Cancelling skips the open call and so shows no failure
// message. The selection fields are untouched, so a later 网络保存 with the editor shown writes this
// document to the row still selected.
void TForm_Mb::LocalOpenClick() {
  const QString file = Chooser() ? Chooser()(QString(), QString(), "*.Mxt|*.Mxt|*.txt|*.txt")
                                 : QFileDialog::getOpenFileName(this, QString(), QString(), "*.Mxt;;*.txt");
  if (!file.isEmpty() && !editor_->OpenDocFile(file))
    platform::ShowMessage("打开文件失败！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
}

void TForm_Mb::LocalSaveClick() {
  // The proposal has no extension; ".Mxt" is added to the returned name below.
  const QString file = ChooseFile(this, ExportFolder(), ProposedFileName(), "*.Mxt");
  if (file.isEmpty()) return;
  if (!editor_->OnSaveFile(file + ".Mxt")) {
    platform::ShowMessage("保存失败！", platform::kHintTitle, platform::MB_OK | platform::MB_ICONWARNING, this);
    return;
  }
  ShowHint("保存成功！", this);
}

// Writes the document's plain text in code page 936 with a final line break.
void TForm_Mb::AdvToolBarButton9Click() {
  const QString text = editor_->GetDocText();
  const QString file = ChooseFile(this, ExportFolder(), ProposedFileName(), "*.TXT");
  if (file.isEmpty()) return;
  // QSaveFile writes to a temporary file and replaces the target only on commit. If opening,
  // writing or committing fails, an existing file of that name keeps its old content.
  QSaveFile out(file + ".txt");
  const std::string bytes = platform::QStringToCp936(text + "\r\n");
  // The byte count is compared in full, so a partial write counts as a failure and is never
  // committed.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) ||
      !out.commit()) {
    ShowHint(out.errorString(), this);
    return;
  }
  ShowHint("保存成功！", this);
}

// isVisibleTo gives the panel's own state relative to the dialog. The result label is cleared so
// that an earlier outcome does not appear to belong to the next replacement.
void TForm_Mb::ToggleReplacePanel() {
  Panel7->setVisible(!Panel7->isVisibleTo(this));
  Label3->clear();
}

void TForm_Mb::ToggleHospitalPanel() {
  Panel8->setVisible(!Panel8->isVisibleTo(this));
  Label5->clear();
}

// Both texts must contain something other than blanks, so this panel cannot be used to delete
// text. The search text is used exactly as typed, spaces included, while the replacement is
// trimmed.
void TForm_Mb::BitBtn1Click() {
  if (Edit12->text().trimmed().isEmpty() || ComboBox1->currentText().trimmed().isEmpty()) {
    Label3->setText("未进行替换操作");
    return;
  }
  editor_->ReplaceAllText(Edit12->text(), ComboBox1->currentText().trimmed(), false);
  Label3->setText("替换成功");
}

// Follows the same rules as BitBtn1Click, with its own pair of fields and its own result label.
void TForm_Mb::Button2Click() {
  if (Edit13->text().trimmed().isEmpty() || Edit14->text().trimmed().isEmpty()) {
    Label5->setText("未进执行");
    return;
  }
  editor_->ReplaceAllText(Edit13->text(), Edit14->text().trimmed(), false);
  Label5->setText("执行成功");
}

void TForm_Mb::SymbolClick() {
  const QString symbol = PickSymbol(this);
  // An empty result means no symbol was picked, and the document stays unchanged.
  if (!symbol.isEmpty()) editor_->InsertTextAtCurCaret(symbol);
}

void TForm_Mb::SelectObjectClick() {
  TForm_SelectObj form(*editor_, this);
  ShowModal(form);
}

// Copies the selection and also pastes it into the main window's Memo3, which replaces what it
// held. That copy is the source for PopupPasteAsPlainClick.
void TForm_Mb::PopupCopyClick() {
  editor_->OnEditCopy();
  window_.Memo3->clear();
  window_.Memo3->paste();
}

void TForm_Mb::PopupPasteAsPlainClick() {
  // Putting bare text on the clipboard drops the formatting, so the pasted text takes on that of
  // its surroundings. The text comes from Memo3, not from what the clipboard holds at that moment,
  // and the clipboard's content is overwritten.
  QApplication::clipboard()->setText(window_.Memo3->toPlainText());
  editor_->OnEditPaste();
}

}  // namespace velmora
