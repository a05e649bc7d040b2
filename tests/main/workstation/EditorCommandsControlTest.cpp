// The main window's editor commands, its combo boxes and the record editor's pop-up menu, run on the registered
// document-editor control: each case triggers the command as the operator does and reads the control's document
// back through its methods.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "main/workstation/TfrmRVInsertSymbol.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/RecordControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

constexpr char kBody[] = "病程记录正文";

class EditorCommandsControlTest : public test::RecordControlFixture {
 protected:
  // A record of one paragraph, all of it selected, with revision tracking off so edits change the text at once.
  static void SelectBody(DocumentEditor& memo) {
    memo.SetEmendState(false);
    memo.Command("InsertTextAtTail", {QString(kBody)});
    memo.Command("OnEditSelectAll");
  }
  static int Count(DocumentEditor& memo, const QString& text) { return memo.GetDocText().count(text); }
  static QAction* PopupItem(TForm_Zck& window, const QString& caption) {
    for (QAction* item : window.PopupMenu1->actions())
      if (item->text() == caption) return item;
    return nullptr;
  }
};

struct SelectionCase {
  const char* item;    // menu path
  const char* getter;  // the control's method reading the selection
  int expected;        // 1 for a set Boolean
};

const SelectionCase kSelectionCases[] = {
    {"格式/加粗", "GetSelBold", 1},
    {"格式/倾斜", "GetSelItalic", 1},
    {"其它/下划线/增加", "GetSelUnderLine", 1},
    {"格式/上标", "GetSelSentenceType", 1},
    {"格式/下标", "GetSelSentenceType", 2},
    {"格式/居中", "GetSelParagraphLocateType", 1},
    {"格式/右对齐", "GetSelParagraphLocateType", 2},
};

TEST_P(EditorCommandsControlTest, FormatCommandsChangeTheSelectedText) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    SelectBody(memo);
    for (const SelectionCase& c : kSelectionCases) {
      window.MenuItem(c.item)->trigger();
      EXPECT_EQ(memo.Command(c.getter).toInt(), c.expected) << c.item;
    }
    // 正常 takes bold, italic, underline and the script position back; 左对齐 the alignment.
    window.MenuItem("格式/正常")->trigger();
    window.MenuItem("格式/左对齐")->trigger();
    for (const char* getter : {"GetSelBold", "GetSelItalic", "GetSelUnderLine", "GetSelSentenceType",
                               "GetSelParagraphLocateType"})
      EXPECT_EQ(memo.Command(getter).toInt(), 0) << getter;
    EXPECT_EQ(Count(memo, kBody), 1);
  });
}

TEST_P(EditorCommandsControlTest, TheFontAndZoomBoxesReachTheControl) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    SelectBody(memo);
    window.CBFontName->setEditText("黑体");
    window.CBFontName->setCurrentText("黑体");
    EXPECT_EQ(memo.Command("GetSelFontName").toString(), "黑体");
    window.CBFontSize->setCurrentText("24");
    EXPECT_EQ(memo.Command("GetSelFontNum").toInt(), 24);
    window.CBFontSize->setCurrentText("不是字号");  // matches no entry: nothing is sent
    EXPECT_EQ(memo.Command("GetSelFontNum").toInt(), 24);
    for (const auto& [entry, scale] : {std::pair<const char*, int>{"75%", 75}, {"400%", 400}, {"10%", 10}}) {
      window.cbxzoom->setEditText(entry);
      EXPECT_EQ(memo.Command("GetDisplayScale").toInt(), scale) << entry;
    }
  });
}

TEST_P(EditorCommandsControlTest, EditCommandsCutPasteUndoRedoAndDelete) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    SelectBody(memo);
    window.MenuItem("编辑/剪贴")->trigger();
    EXPECT_EQ(Count(memo, kBody), 0);
    window.MenuItem("编辑/粘贴")->trigger();
    EXPECT_EQ(Count(memo, kBody), 1);
    window.MenuItem("编辑/粘贴")->trigger();
    EXPECT_EQ(Count(memo, kBody), 2);
    window.MenuItem("编辑/撤销")->trigger();
    EXPECT_EQ(Count(memo, kBody), 1);
    window.MenuItem("编辑/恢复")->trigger();
    EXPECT_EQ(Count(memo, kBody), 2);
    memo.Command("OnEditSelectAll");
    window.MenuItem("编辑/复制")->trigger();
    window.MenuItem("编辑/删除")->trigger();
    EXPECT_EQ(Count(memo, kBody), 0);
    window.MenuItem("编辑/粘贴")->trigger();
    EXPECT_EQ(Count(memo, kBody), 2);
  });
}

struct DocumentCase {
  const char* item;           // menu path
  const char* getter;         // the control's method reading the document
  QVariantList arguments;     // of the getter
  const char* expected;       // its result as text
};

const DocumentCase kDocumentCases[] = {
    {"其它/插入/插入新工作表", "GetWorkFormCount", {}, "2"},
    {"其它/插入/设置页脚文字", "GetPageFooter", {}, "病历页脚"},
    {"其它/页眉页脚/设置页眉", "GetPageHeader", {}, "测试系统"},
    {"其它/常用设置/设置当前用户名称-李医生", "GetCurUser", {}, "李医生"},
    {"其它/常用设置/设置修订插入文字颜色", "GetInsertEmendColor", {"张医生"}, "997764356"},
    {"其它/常用设置/设置修订删除文字颜色", "GetDeleteEmendColor", {"李医生"}, "997764356"},
    {"其它/修订状态/修订", "GetEmendState", {}, "true"},
    {"其它/修订状态/非修订", "GetEmendState", {}, "false"},
};

TEST_P(EditorCommandsControlTest, OtherMenuCommandsChangeTheDocument) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.SetEmendState(false);
    for (const DocumentCase& c : kDocumentCases) {
      window.MenuItem(c.item)->trigger();
      EXPECT_EQ(memo.Command(c.getter, c.arguments).toString(), QString(c.expected)) << c.item;
    }
  });
}

struct TableCase {
  const char* item;  // menu path
  int rows;          // the table's size afterwards
  int columns;
};

// From a table of 3 rows and 2 columns with the caret in its first cell, one command after the other.
const TableCase kTableCases[] = {
    {"表格/后插一行", 4, 2}, {"表格/删除一行", 3, 2}, {"表格/前插一列", 3, 3},
    {"表格/后插一列", 3, 4}, {"表格/删除一列", 3, 3},
    {"表格/前插一行", 4, 3},  // a method the control answers only by its identifier
};

TEST_P(EditorCommandsControlTest, TableCommandsChangeTheCurrentTable) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    const QString table = memo.Command("CreateTableFrame", {3, 2, 50, 200, 100, 100}).toString();
    ASSERT_FALSE(table.isEmpty());
    memo.Command("SetTableCaretPos", {table, 0, 0});
    for (const TableCase& c : kTableCases) {
      window.MenuItem(c.item)->trigger();
      EXPECT_EQ(memo.Command("GetTableRowCount", {table}).toInt(), c.rows) << c.item;
      EXPECT_EQ(memo.Command("GetTableColCount", {table}).toInt(), c.columns) << c.item;
    }
    // The cell at the caret is locked against editing and opened again.
    memo.Command("SetTableCaretPos", {table, 1, 1});
    window.MenuItem("工具/表格只读")->trigger();
    EXPECT_TRUE(memo.Command("IsLockedCell", {table, 1, 1}).toBool());
    EXPECT_FALSE(memo.Command("IsLockedCell", {table, 0, 0}).toBool());
    window.MenuItem("工具/表格读写")->trigger();
    EXPECT_FALSE(memo.Command("IsLockedCell", {table, 1, 1}).toBool());
  });
}

TEST_P(EditorCommandsControlTest, TextCommandsInsertAndReplaceInTheBody) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.SetEmendState(false);
    memo.Command("InsertTextAtTail", {QString("住院号{住院号}，{性别}")});
    window.MenuItem("其它/插入字符/页面最前插入字符")->trigger();
    window.MenuItem("其它/插入字符/页面最后插入字符")->trigger();
    window.MenuItem("其它/按标记替换/文本中替换")->trigger();
    const QString text = memo.GetDocText();
    EXPECT_TRUE(text.startsWith("页面最前插入的字符")) << text.toStdString();
    EXPECT_TRUE(text.contains("住院号0000007898，男页面最后插入的字符")) << text.toStdString();
    // The ward-visit line goes in at the caret with the operator's name, and ends its paragraph.
    window.MenuItem("插入/摘要")->trigger();
    EXPECT_TRUE(memo.GetDocText().contains("张三")) << memo.GetDocText().toStdString();
    EXPECT_TRUE(memo.GetDocText().contains("查房记录\r")) << memo.GetDocText().toStdString();
  });
}

TEST_P(EditorCommandsControlTest, PopupMenuCopiesPlainTextAndRefusesAsAdmin) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    SelectBody(memo);
    memo.Command("SetSelBold", {-1});
    QAction* copy = PopupItem(window, "复制");
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    EXPECT_EQ(window.Memo3->toPlainText().trimmed(), kBody);
    // The selection becomes its own plain text, in the formatting at the caret.
    memo.Command("OnEditSelectAll");
    PopupItem(window, "转换为纯文本")->trigger();
    EXPECT_EQ(Count(memo, kBody), 1);
    // 拒绝 rejects as Admin and gives the revision user back to the operator.
    PopupItem(window, "拒绝")->trigger();
    EXPECT_EQ(memo.Command("GetCurUser").toString(), "张三");
  });
}

TEST_P(EditorCommandsControlTest, TheSymbolPickerInsertsItsPreviewAtTheCaret) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.SetEmendState(false);
    QString preview;
    onForm = [&](QDialog& dialog) {
      auto& picker = dynamic_cast<TfrmRVInsertSymbol&>(dialog);
      picker.GridClick(picker.SymbolGrid, 0, 1);
      preview = picker.LabelShow->text();
      picker.Button1->click();
      return picker.result();
    };
    window.MenuItem("插入/符号")->trigger();
    ASSERT_FALSE(preview.trimmed().isEmpty());
    EXPECT_TRUE(memo.GetDocText().contains(preview)) << memo.GetDocText().toStdString();
    // Cancelled: nothing goes in.
    const QString before = memo.GetDocText();
    onForm = [&](QDialog& dialog) {
      dynamic_cast<TfrmRVInsertSymbol&>(dialog).Button2->click();
      return dialog.result();
    };
    window.MenuItem("插入/符号")->trigger();
    onForm = nullptr;
    EXPECT_EQ(memo.GetDocText(), before);
  });
}

TEST_P(EditorCommandsControlTest, PageImagesAreExportedForThePagesTheRecordHas) {
  AddPatientRecord("无内容");
  const QDir folder(QString::fromStdString(platform::JoinPath(platform::ProgramFolder(), "Export")));
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    Ws().Messages().Clear();
    window.MenuItem("文件/导出图像")->trigger();  // no Export folder: nothing is written, nothing is said
    EXPECT_FALSE(folder.exists());
    EXPECT_TRUE(Ws().MessageTexts().isEmpty()) << Ws().MessageTexts().join("|").toStdString();
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const int pages = memo.Command("GetPageCount").toInt();
    ASSERT_GE(pages, 1);
    window.MenuItem("文件/导出图像")->trigger();
    for (int page = 0; page <= 10; ++page) {
      const QString jpeg = folder.filePath(QString::number(page) + ".JPG");
      EXPECT_EQ(QFile::exists(jpeg), page < pages) << page;
      EXPECT_FALSE(QFile::exists(folder.filePath(QString::number(page) + ".BMP"))) << page;
    }
    EXPECT_FALSE(QImage(folder.filePath("0.JPG")).isNull());
    EXPECT_TRUE(Ws().MessageTexts().isEmpty()) << Ws().MessageTexts().join("|").toStdString();
    // 页数 and 返回页脚文字 answer in message boxes.
    window.MenuItem("其它/页数")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), " 共计" + QString::number(pages));
    window.MenuItem("其它/插入/设置页脚文字")->trigger();
    window.MenuItem("其它/返回页脚文字")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "病历页脚");
  });
  QDir(folder).removeRecursively();
}

// A right click in an editor of the main window: press and release of the right button in the control's view.
void RightClick(QWidget* editorArea, QPointF at = QPointF(100, 100)) {
  QWidget* view = editorArea->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(view, nullptr);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, view->mapToGlobal(at), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  }
}

TEST_P(EditorCommandsControlTest, ARightClickOpensTheWindowsOwnPopupMenus) {
  AddPatientRecord("无内容");
  WithRecord([&](TForm_Zck& window, DocumentEditor&) {
    RightClick(window.MyMemo);
    EXPECT_TRUE(window.PopupMenu1->isVisible());
    window.PopupMenu1->close();
    window.Adv4->setCurrentWidget(window.Adv42);
    RightClick(window.MyConsu);
    EXPECT_TRUE(window.PopupMenu2->isVisible());
    window.PopupMenu2->close();
    // The template side panel's scratch editor opens the reference editor's menu too.
    window.TempMemo->show();
    RightClick(window.TempMemo, QPointF(1, 1));
    EXPECT_TRUE(window.PopupMenu2->isVisible());
    window.PopupMenu2->close();
  });
}

INSTANTIATE_TEST_SUITE_P(Engines, EditorCommandsControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
