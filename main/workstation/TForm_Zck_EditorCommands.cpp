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

namespace velmora {
namespace {

struct Forward {
  const char* path;
  const char* method;
  QVariantList arguments;
};

// Automation Booleans: -1 for true.
constexpr int kTrue = -1;
constexpr int kFalse = 0;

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

std::optional<int> TForm_Zck::FontSizeCode(const QString& entry) {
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

std::optional<int> TForm_Zck::ZoomValue(const QString& entry) {
  static const std::pair<const char*, int> zooms[] = {{"400%", 400}, {"300%", 300}, {"200%", 200}, {"100%", 100},
                                                      {"75%", 75},   {"50%", 50},   {"25%", 25},   {"10%", 10},
                                                      {"页宽", 2},   {"整页", 4},   {"双页", 5}};
  for (const auto& [text, value] : zooms)
    if (entry == QString::fromUtf8(text)) return value;
  return std::nullopt;
}

void TForm_Zck::ConnectEditorCommands() {
  auto hook = [this](const QString& path, std::function<void()> command) {
    QAction* item = MenuItem(path);
    item->setEnabled(true);
    connect(item, &QAction::triggered, this, [command = std::move(command)] { command(); });
  };
  for (const Forward& forward : kForwards) {
    const QString method = QString::fromUtf8(forward.method);
    const QVariantList arguments = forward.arguments;
    hook(QString::fromUtf8(forward.path), [this, method, arguments] { Editors().Record().Command(method, arguments); });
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
  tracking->setCheckable(true);
  hook("其它/修订状态/修订", [this, tracking] { Editors().Record().SetEmendState(tracking->isChecked()); });
  hook("格式/正常", [this] {
    DocumentEditor& memo = Editors().Record();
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
  connect(CBFontName, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    Editors().Record().Command("SetSelFontName", {name});
  });
  connect(CBFontSize, &QComboBox::currentTextChanged, this, [this](const QString& entry) {
    if (const auto code = FontSizeCode(entry)) Editors().Record().Command("SetSelFontNum", {*code});
  });
  connect(cbxzoom, &QComboBox::editTextChanged, this, [this](const QString& entry) {
    if (const auto value = ZoomValue(entry)) Editors().Record().Command("SetDisplayScale", {*value});
  });
}

void TForm_Zck::BuildEditorPopupMenus() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto item = [this](const char* caption, std::function<void()> command) {
    connect(PopupMenu1->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
            [this, command = std::move(command)] { RunHandler(command, this); });
  };
  DocumentEditor& memo = Editors().Record();
  item("调用小模板", [this] { N2Click(); });
  item("存为小模板", [this] { N5Click(); });
  PopupMenu1->addSeparator();
  item("复制", [this, &memo] {
    memo.OnEditCopy();
    CopyClipboardTextToMemo3();
  });
  item("粘贴(按原格式粘贴)", [&memo] { memo.OnEditPaste(); });
  item("粘贴(按现格式粘贴)", [this, &memo] {
    Memo3->selectAll();
    Memo3->copy();
    memo.OnEditPaste();
  });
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
  memo.OnEvent("EventBeforeShowContextMenu", [this] { PopupMenu1->popup(QCursor::pos()); });

  // The reference editor's menu copies from the reference editor.
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName("PopupMenu2");
  connect(PopupMenu2->addAction("复制"), &QAction::triggered, this, [this] {
    Editors().Reference().OnEditCopy();
    CopyClipboardTextToMemo3();
  });
  Editors().Reference().OnEvent("EventBeforeShowContextMenu", [this] {
    Editors().Reference().SetContextMenuType(0);
    PopupMenu2->popup(QCursor::pos());
  });
}

void TForm_Zck::CopyClipboardTextToMemo3() {
  Memo3->clear();
  Memo3->paste();
}

void TForm_Zck::InsertWardVisitLine() {
  const QString now = QLocale::system().toString(QDateTime::currentDateTime(), "yyyy-MM-dd hh:mm:ss").left(16);
  DocumentEditor& memo = Editors().Record();
  memo.InsertTextAtCurCaret(now + QString(7, ' ') + OperatorName() + OperatorTitle() + "查房记录");
  memo.Command("InputReturn");
}

void TForm_Zck::ExportPageImages() {
  const QString folder = QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export"));
  if (!QDir(folder).exists()) return;  // the folder is not created: every page is abandoned
  DocumentEditor& memo = Editors().Record();
  for (int page = 0; page <= 10; ++page) {
    const QString bitmap = folder + "/" + QString::number(page) + ".BMP";
    const QString jpeg = folder + "/" + QString::number(page) + ".JPG";
    const QVariant exported = memo.Command("ExportPageImage", {bitmap, page, 200, kFalse});
    if (!exported.isValid() || exported.toInt() == 0) continue;
    const QImage image(bitmap);
    if (!image.isNull()) image.save(jpeg, "JPG");
    QFile::remove(bitmap);
  }
}

}  // namespace velmora
