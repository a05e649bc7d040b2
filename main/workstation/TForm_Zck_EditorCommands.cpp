// The main window's editor commands: menu items, editor tool-bar buttons and boxes that forward a command to the
// record editor MyMemo, with the font-size and zoom boxes, the ward-visit line and the export of page images.
// None of them checks rights: a read-only record ignores what would change it.

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QCursor>
#include <QPlainTextEdit>
#include <QToolBar>
#include <optional>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/EditorArea.h"
#include "main/workstation/FormSupport.h"
#include "main/workstation/TForm_Zck.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace velmora {
namespace {

// One menu command that needs nothing but a single editor call. ConnectEditorCommands looks up the
// item by path, enables it, and on a click hands method and arguments to the record editor's
// Command. Items that need more than one call, or a value read at the click, are hooked there by
// hand instead.
struct Forward {
  // Must equal, character for character, the path the item was registered under;
  // ConnectEditorCommands uses the looked-up pointer without a null check.
  const char* path;
  const char* method;
  QVariantList arguments;
};

// Automation Booleans: -1 for true.
constexpr int kTrue = -1;
// Both constants are int, so the argument lists carry integers; a C++ true would travel in the
// QVariant as a bool.
constexpr int kFalse = 0;

// A method may appear twice (OnInsertTable serves both 插入/表格 and 表格/插入表格), but a path may not:
// each row adds a connection, so one click would then run both commands. The same holds for items
// that BuildOtherMenu already gives a command.
const Forward kForwards[] = {
    {"文件/页面设置", "OnPageSetting", {}},
    {"编辑/撤销", "OnEditUndo", {}},
    {"编辑/恢复", "OnEditRedo", {}},
    {"编辑/复制", "OnEditCopy", {}},
    {"编辑/粘贴", "OnEditPaste", {}},
    {"编辑/剪贴", "OnEditCut", {}},
    {"编辑/删除", "OnEditClear", {}},
    {"插入/日期", "OnInsertDateString", {}},
    {"插入/表格", "OnInsertTable", {}},
    {"插入/矩形", "OnInsertRectangle", {}},
    {"插入/直线", "OnInsertConLine", {}},
    {"插入/图片", "OnInsertImage", {}},
    {"格式/字体", "OnFontSetting", {}},
    {"格式/段落", "OnParagraphSetting", {}},
    {"格式/加粗", "SetSelBold", {kTrue}},
    {"格式/倾斜", "SetSelItalic", {kTrue}},
    {"格式/上标", "SetSelSentenceType", {1}},
    {"格式/下标", "SetSelSentenceType", {2}},
    {"格式/左对齐", "SetSelParagraphLocateType", {0}},
    {"格式/居中", "SetSelParagraphLocateType", {1}},
    {"格式/右对齐", "SetSelParagraphLocateType", {2}},
    {"表格/插入表格", "OnInsertTable", {}},
    {"表格/前插一行", "OnInsertTableRowBefor", {}},
    {"表格/后插一行", "OnInsertTableRowAfter", {}},
    {"表格/删除一行", "OnDelCurTableRow", {}},
    {"表格/前插一列", "OnInsertTableColBefore", {}},
    {"表格/后插一列", "OnInsertTableColAfter", {}},
    {"表格/删除一列", "OnDelCurTableCol", {}},
    {"表格/分解表格", "OnSplitTableCell", {}},
    {"表格/合并表格", "OnUniteTableCell", {}},
    {"工具/表格只读", "SetSelCellLock", {kTrue}},
    {"工具/表格读写", "SetSelCellLock", {kFalse}},
    {"其它/修订状态/非修订", "SetEmendState", {kFalse}},
    {"其它/修订状态/拒绝单个修订", "RefuseEmend", {}},
    {"其它/修订状态/拒绝所有修订", "RefuseAllEmend", {}},
    {"其它/修订状态/接受单个修订", "AcceptEmend", {}},
    {"其它/修订状态/接受所有修订", "AcceptAllEmend", {}},
    {"其它/新建新文档", "OnNewFile", {}},
};

}  // namespace

// Matches whole entries only, in three steps: the two names with positive codes, the named sizes,
// then the listed numbers. "12" gives 12, while "13", "012" and "42" give none, although 42 is the
// code of "初号".
std::optional<int> TForm_Zck::FontSizeCode(const QString& entry) {
  // The position makes the code: index i becomes -(i + 1), so "一号" is -1 and "小四", at index 7, is
  // -8. Reordering or inserting a name shifts the codes after it, and the loop bound 14 must match
  // the length.
  static const char* const named[] = {"一号", "小一", "二号", "小二", "三号", "小三", "四号",
                                      "小四", "五号", "小五", "六号", "小六", "七号", "小七"};
  if (entry == "初号") return 42;
  if (entry == "小初") return 37;
  for (int i = 0; i < 14; ++i)
    if (entry == QString::fromUtf8(named[i])) return -(i + 1);
  static const int numbers[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72, 96, 128, 168, 272, 405, 524, 624};
  for (int number : numbers)
    if (entry == QString::number(number)) return number;
  return std::nullopt;
}

// Percentages and the layout entries share one number space: 2, 4 and 5 select "页宽", "整页" and
// "双页". An entry is therefore looked up, not parsed; "5%" gives none instead of the 5 that means
// "双页".
std::optional<int> TForm_Zck::ZoomValue(const QString& entry) {
  static const std::pair<const char*, int> zooms[] = {{"400%", 400}, {"300%", 300}, {"200%", 200}, {"100%", 100},
                                                      {"75%", 75},   {"50%", 50},   {"25%", 25},   {"10%", 10},
                                                      {"页宽", 2},   {"整页", 4},   {"双页", 5}};
  for (const auto& [text, value] : zooms)
    if (entry == QString::fromUtf8(text)) return value;
  return std::nullopt;
}

// Run it once, after the menus, the editor tool bar, the boxes and the editor area exist: it
// dereferences all of them, and a second run would connect every command twice.
void TForm_Zck::ConnectEditorCommands() {
  // Enables an item that was created without a command and connects it. The window is the
  // connection's context, so the connection ends with the window.
  auto hook = [this](const QString& path, std::function<void()> command) {
    QAction* item = MenuItem(path);
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [command = std::move(command)] { command(); });
  };
  for (const Forward& forward : kForwards) {
    const QString method = QString::fromUtf8(forward.method);
    const QVariantList arguments = forward.arguments;
    hook(QString::fromUtf8(forward.path), [this, method, arguments] {
      // The editor is looked up at the click, not captured when the hook is made.
      Editors().Record().Command(method, arguments);
      // A menu command can change the text without a key press, so the save flag is brought up to
      // date here and not only by the key handler.
      NoteRecordEdits();
    });
  }
  auto rulers = [this](bool show) {
    Editors().Record().ShowHorRuler(show);
    Editors().Record().ShowVerRuler(show);
  };
  hook("视图/关闭标尺", [rulers] { rulers(false); });
  hook("视图/打开标尺", [rulers] { rulers(true); });
  // The check marks invert themselves when clicked; the new state goes to the editor.
  hook("视图/水平标尺", [this] { Editors().Record().ShowHorRuler(MenuItem("视图/水平标尺")->isChecked()); });
  hook("视图/垂直标尺", [this] { Editors().Record().ShowVerRuler(MenuItem("视图/垂直标尺")->isChecked()); });
  QAction* tracking = MenuItem("其它/修订状态/修订");
  // Without this, isChecked() would stay false and each click would switch tracking off. Qt flips
  // the mark before it emits triggered, so the handler reads the new state.
  tracking->setCheckable(true);
  hook("其它/修订状态/修订", [this, tracking] { Editors().Record().SetEmendState(tracking->isChecked()); });
  hook("格式/正常", [this] {
    DocumentEditor& memo = Editors().Record();
    // Sentence type 0 takes back the 1 and 2 that 上标 and 下标 send through the same method.
    memo.Command("SetSelSentenceType", {0});
    memo.Command("SetSelBold", {kFalse});
    memo.Command("SetSelItalic", {kFalse});
    memo.Command("SetSelUnderLine", {kFalse});
    memo.Command("SetSelUnderLine", {kFalse});
    memo.Command("SetSelSentenceType", {0});
  });
  hook("插入/摘要", [this] { InsertWardVisitLine(); });
  hook("文件/导出图像", [this] { ExportPageImages(); });
  BuildEditorPopupMenus();
  // The editor tool bar's buttons click their menu items, which are now in use.
  for (QAction* button : AdvDockPanel2->actions())
    if (!button->text().isEmpty() && button != Adv40) button->setEnabled(true);
  for (QComboBox* box : {CBFontName, CBFontSize, cbxzoom}) box->setEnabled(true);
  // The font name goes to the editor as it stands, without a lookup like those of the size and
  // zoom boxes.
  connect(CBFontName, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    Editors().Record().Command("SetSelFontName", {name});
  });
  // Fires on each change of the text, so a half-typed or unknown entry must send nothing;
  // FontSizeCode returning none takes care of that.
  connect(CBFontSize, &QComboBox::currentTextChanged, this, [this](const QString& entry) {
    if (const auto code = FontSizeCode(entry)) Editors().Record().Command("SetSelFontNum", {*code});
  });
  // While "100%" is typed, "1", "10" and "100" match no entry; only the final "%" triggers the
  // zoom.
  connect(cbxzoom, &QComboBox::editTextChanged, this, [this](const QString& entry) {
    if (const auto value = ZoomValue(entry)) Editors().Record().Command("SetDisplayScale", {*value});
  });
}

// The menu "其它": the trace-mode and fill commands, and further editor commands with fixed sample values.
void TForm_Zck::BuildOtherMenu(QMenu* other) {
  // Given to entries that do nothing when clicked. Entries added with no command at all are
  // different: those under 修订状态 and 新建新文档, for example, get theirs in ConnectEditorCommands.
  const auto nothing = [] {};
  // Builds a command that owns copies of its method name and arguments. The editor is reached only
  // when the command runs, so this menu can be built before the editor exists.
  auto call = [this](const char* method, QVariantList arguments = {}) {
    return [this, method = QString::fromUtf8(method), arguments] { Editors().Record().Command(method, arguments); };
  };
  auto sub = [other](const char* title) { return other->addMenu(QString::fromUtf8(title)); };
  // Derives both names from one path: "常用设置/花括号" is registered as "其它/常用设置/花括号" and captioned
  // "花括号", the part after the last slash. A caption therefore cannot contain a slash itself.
  auto add = [this](QMenu* menu, const QString& path, std::function<void()> command = {}) {
    return AddItem(menu, "其它/" + path, path.section('/', -1), std::move(command));
  };
  add(other, "选中接点");
  QMenu* revision = sub("修订状态");
  for (const char* caption : {"修订", "非修订", "拒绝单个修订", "拒绝所有修订", "接受单个修订", "接受所有修订"})
    add(revision, QString("修订状态/") + caption);
  add(other, "设置修订状态");
  QMenu* common = sub("常用设置");
  add(common, "常用设置/设置当前用户名称-张医生", call("SetCurUser", {"张医生"}));
  add(common, "常用设置/设置当前用户名称-李医生", call("SetCurUser", {"李医生"}));
  add(common, "常用设置/取得当前用户名称", nothing);
  add(common, "常用设置/设置修订删除文字颜色", call("SetDeleteEmendColor", {"李医生", 997764356}));
  add(common, "常用设置/设置修订插入文字颜色", call("SetInsertEmendColor", {"张医生", 997764356}));
  add(common, "常用设置/花括号", [this] {
    Editors().Record().Command("OnMacroRange");
    Button1Click();
  });
  add(common, "常用设置/关右键", [this] { Editors().Record().SetContextMenuType(0); });
  add(common, "常用设置/打开导入数据对话框", call("OnImportOutData"));
  add(common, "常用设置/更改工作表名", [this] {
    DocumentEditor& memo = Editors().Record();
    const QString user = memo.Command("GetCurUser").toString();
    const QString object = memo.Command("GetCurObjName").toString();
    memo.RenameWorkForm(object, user);
    memo.Command("EnableInvalidate");
  });
  add(common, "常用设置/设置提示标题", call("SetAppName", {"Message"}));
  add(common, "常用设置/对话框中显示的样式字符", call("SetFontStyleText", {"病历书写字体样式"}));
  add(other, "新建新文档");
  QMenu* insert = sub("插入");
  add(insert, "插入/插入新工作表", call("OnNewWorkFormAfter"));
  add(insert, "插入/插入页号", call("OnInsertPageNum"));
  add(insert, "插入/设置页脚文字", call("SetPageFooter", {"病历页脚", 2}));
  add(insert, "插入/插入文本框", call("OnInsertTextFrame"));
  add(insert, "插入/插入图片", call("OnInsertImage"));
  add(other, "打开指定文件", nothing);
  QMenu* headers = sub("页眉页脚");
  add(headers, "页眉页脚/插入页眉", call("OnInsertPageHead"));
  add(headers, "页眉页脚/插入页脚", call("OnInsertPageFoot"));
  add(headers, "页眉页脚/设置页眉", call("SetPageHeader", {"测试系统", 1}));
  add(headers, "页眉页脚/设置页脚", nothing);
  // The file path is put together while the menu is built, not at the click; the same goes for the
  // save entry below.
  add(other, "打开DOC文件", call("OpenDocFile", {QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "eee.doc"))}));
  add(other, "保存到指定目录", call("OnSaveFile", {QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "AAA.plq"))}));
  QMenu* marks = sub("按标记替换");
  auto replaceMarks = [this](const char* method) {
    return [this, method = QString::fromUtf8(method)] {
      // One editor command per mark, so a click sends three. The first pair spells out its type
      // because the compiler deduces the list's element type from it.
      for (const auto& [mark, value] : {std::pair<QString, QString>{"{住院号}", "0000007898"},
                                        {"{住址}", "北京市东城区和平里一号"}, {"{性别}", "男"}})
        Editors().Record().Command(method, {mark, value, kFalse});
    };
  };
  add(marks, "按标记替换/文本中替换", replaceMarks("ReplacePageText"));
  add(marks, "按标记替换/文本表格中替换", replaceMarks("ReplaceAllText"));
  add(other, "对象属性", call("OnOpenObjProDlg"));
  add(other, "页数", [this] {
    // An invalid result converts to 0, so the message then shows 0 pages.
    platform::ShowMessage(" 共计" + QString::number(Editors().Record().Command("GetPageCount").toInt()), QString(),
                          platform::MB_OK, this);
  });
  QMenu* characters = sub("插入字符");
  add(characters, "插入字符/页面最前插入字符", call("InsertTextAtHead", {"页面最前插入的字符"}));
  add(characters, "插入字符/页面最后插入字符", call("InsertTextAtTail", {"页面最后插入的字符"}));
  add(characters, "插入字符/当前光标位置插入字符", call("InsertTextAtCurCaret", {"xx在当前光标位置插入字符xx"}));
  add(characters, "插入字符/插入日期", call("OnInsertDateString"));
  add(other, "表格", call("OnTableOutlook"));
  QMenu* seals = sub("印章样式");
  add(seals, "印章样式/圆章", call("OnInsertCircleSeal"));
  add(seals, "印章样式/方章", call("OnInsertRectangle"));
  add(other, "回车", call("InputReturn"));
  QMenu* underline = sub("下划线");
  add(underline, "下划线/增加", call("SetSelUnderLine", {kTrue}));
  add(underline, "下划线/取消", call("SetSelUnderLine", {kFalse}));
  add(other, "显示工具栏", [this] { Editors().Record().SetShowWorkFormMenu(false); });
  QMenu* divide = sub("分隔表格");
  add(divide, "分隔表格/水平分隔", nothing);
  add(divide, "分隔表格/垂直分隔", nothing);
  QMenu* merge = sub("合并表格");
  add(merge, "合并表格/水平合并", nothing);
  add(merge, "合并表格/垂直合并", nothing);
  add(other, "另存为", nothing);
  add(other, "插入表格", call("OnInsertTable"));
  add(other, "全文替换");
  add(other, "设置文字框字符", call("SetTextFrameString", {"sss", "ffff"}));
  add(other, "返回页脚文字", [this] {
    platform::ShowMessage(Editors().Record().Command("GetPageFooter").toString(), QString(), platform::MB_OK, this);
  });
}

// Creates the two pop-up menus and ties each to its editor's context-menu event. Both editors must
// exist by now. Memo3 is the shared plain-text buffer: the copy entries fill it, and pasting in
// the current format reads it.
void TForm_Zck::BuildEditorPopupMenus() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto item = [this](const char* caption, std::function<void()> command) {
    connect(PopupMenu1->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
            [this, command = std::move(command)] { RunHandler(command, this); });
  };
  // The lambdas capture this reference, which binds them to the editor object itself. They stay
  // valid after the method returns, but only while that same object lives.
  DocumentEditor& memo = Editors().Record();
  item("调用小模板", [this] { N2Click(); });
  item("存为小模板", [this] { N5Click(); });
  PopupMenu1->addSeparator();
  // The clipboard keeps what the editor put there, and Memo3 takes the bare text. This pair is
  // what lets the two paste entries below differ.
  item("复制", [this, &memo] {
    memo.OnEditCopy();
    CopyClipboardTextToMemo3();
  });
  item("粘贴(按原格式粘贴)", [&memo] { memo.OnEditPaste(); });
  // Memo3's text replaces the clipboard content before the paste, so the formatting is gone and
  // anything copied elsewhere since is lost. With Memo3 empty nothing is selected, copy() leaves
  // the clipboard alone, and its present content is pasted.
  item("粘贴(按现格式粘贴)", [this, &memo] {
    Memo3->selectAll();
    Memo3->copy();
    memo.OnEditPaste();
  });
  // Sends the selection through Memo3 to strip its formatting, then pastes it back. The order
  // matters: Memo3 must be filled from the fresh copy before it overwrites the clipboard.
  item("转换为纯文本", [this, &memo] {
    memo.OnEditCopy();
    CopyClipboardTextToMemo3();
    Memo3->selectAll();
    Memo3->copy();
    memo.OnEditPaste();
  });
  PopupMenu1->addSeparator();
  item("字体", [&memo] { memo.Command("OnFontSetting"); });
  item("段落", [&memo] { memo.Command("OnParagraphSetting"); });
  item("助手", [this] { NSXZSClick(); });
  PopupMenu1->addSeparator();
  // Turns bold and italic off in the selection and pastes the text over itself. Unlike 接受单个修订 in
  // the menu 其它, it does not send AcceptEmend, and it overwrites the clipboard.
  item("接受", [&memo] {
    memo.Command("SetSelBold", {kFalse});
    memo.Command("SetSelItalic", {kFalse});
    memo.OnEditCopy();
    memo.OnEditPaste();
  });
  // Rejecting a revision as "Admin", then the operator is the revision user again.
  auto refuse = [this, &memo] {
    memo.SetCurUser("Admin");
    memo.Command("RefuseEmend");
    memo.SetCurUser(OperatorName());
  };
  item("拒绝", refuse);
  item("放弃", refuse);
  // popup() returns at once, unlike exec(), so the editor's event handler is not held up while the
  // menu is open.
  memo.OnEvent("EventBeforeShowContextMenu", [this] { PopupMenu1->popup(QCursor::pos()); });

  // The reference editor's menu copies from the reference editor.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  // Filling Memo3 here too lets text from the reference editor be pasted into the record in the
  // record's current format.
  connect(PopupMenu2->addAction("复制"), &QAction::triggered, this, [this] {
    Editors().Reference().OnEditCopy();
    CopyClipboardTextToMemo3();
  });
  Editors().Reference().OnEvent("EventBeforeShowContextMenu", [this] {
    // The same value 关右键 sends to the record editor; it is set again on each event, before the
    // menu opens.
    Editors().Reference().SetContextMenuType(0);
    PopupMenu2->popup(QCursor::pos());
  });
}

// Call it right after an editor's copy. Clearing first keeps earlier text from staying in front of
// the new, and a clipboard without text leaves Memo3 empty. Memo3 must stay editable, since
// paste() does nothing in a read-only box.
void TForm_Zck::CopyClipboardTextToMemo3() {
  Memo3->clear();
  Memo3->paste();
}

void TForm_Zck::InsertWardVisitLine() {
  // The first 16 characters drop the seconds: ten for the date, one space, five for hours and
  // minutes.
  const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").left(16);
  DocumentEditor& memo = Editors().Record();
  memo.InsertTextAtCurCaret(now + QString(7, ' ') + OperatorName() + OperatorTitle() + "查房记录");
  memo.Command("InputReturn");
}

// Each page goes through a temporary bitmap: page 3 becomes 3.BMP, is converted to 3.JPG, and the
// bitmap is deleted. Existing JPEG files of the same number are overwritten, but those of pages
// this document lacks stay from an earlier export.
void TForm_Zck::ExportPageImages() {
  // Pages 0 to 10 into the program's Export folder; a page that cannot be exported (no such page, no folder, a
  // file that cannot be written) is passed over. Nothing is reported, and the folder is not created.
  const QString folder = QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export"));
  if (!QDir(folder).exists()) return;
  DocumentEditor& memo = Editors().Record();
  for (int page = 0; page <= 10; ++page) {
    const QString bitmap = folder + "/" + QString::number(page) + ".BMP";
    const QString jpeg = folder + "/" + QString::number(page) + ".JPG";
    const QVariant exported = memo.Command("ExportPageImage", {bitmap, page, 200, kFalse});
    // An invalid result counts as a failure just like 0, so a missing page skips the conversion
    // and the loop goes on.
    if (exported.isValid() && exported.toInt() != 0) {
      const QImage image(bitmap);
      if (!image.isNull()) static_cast<void>(image.save(jpeg, "JPG"));
    }
    // Runs after a failed export or conversion as well, so no partial bitmap stays behind;
    // removing a file that does not exist merely returns false.
    QFile::remove(bitmap);
  }
}

}  // namespace velmora
