// A doctor's first minutes with the record editor, through real key and mouse events to the main window and the
// document-editor control in it: log in, open a record, type, make text bold, add a table, type into its cells,
// save, open the record again and find the text and the cells as they were.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/TForm_Zck.h"
#include "tests/main/workstation/RecordControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

class RecordWalkControlTest : public test::RecordControlFixture {
 protected:
  // The control's editing window inside the record editor area (keys go to it, the mouse to its viewport).
  static QWidget* EditingWindow(TForm_Zck& window) {
    QWidget* viewport = window.MyMemo->findChild<QWidget*>("qt_scrollarea_viewport");
    return viewport != nullptr ? viewport->parentWidget() : nullptr;
  }
  static void TypeChinese(QWidget* target, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
  }
};

TEST_P(RecordWalkControlTest, TypedBoldTextAndTypedCellsComeBackAfterSaving) {
  AddPatientRecord("无内容");
  QString table;
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    QWidget* editor = EditingWindow(window);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    TypeChinese(editor, "主诉：头痛");
    QTest::keyClicks(editor, " BP 120/80 ");
    window.MenuItem("格式/加粗")->trigger();
    QTest::keyClicks(editor, "mmHg");
    QTest::keyClick(editor, Qt::Key_Return);
    // The host places a table of 2 x 3 cells below the text; its first cell holds the caret.
    table = memo.Command("CreateTableFrame", {2, 3, 80, 250, 250, 600}).toString();
    ASSERT_EQ(table, "Tab1");
    QTest::keyClicks(editor, "36.5");
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, "80");
    QTest::keyClick(editor, Qt::Key_Tab);
    TypeChinese(editor, "正常");
    QTest::keyClick(editor, Qt::Key_Tab);  // on to the next row
    QTest::keyClicks(editor, "37");
    EXPECT_EQ(memo.Command("GetTableCellText", {table, 0, 2}).toString(), "正常");
    window.MenuItem("文件/网络保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "档案保存成功！");
  });
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    EXPECT_FALSE(window.RecordDocumentRefused());
    const QString text = memo.GetDocText();
    EXPECT_TRUE(text.contains("主诉：头痛 BP 120/80 mmHg")) << text.toStdString();
    EXPECT_EQ(memo.Command("GetTableCellText", {table, 0, 0}).toString(), "36.5");
    EXPECT_EQ(memo.Command("GetTableCellText", {table, 0, 1}).toString(), "80");
    EXPECT_EQ(memo.Command("GetTableCellText", {table, 0, 2}).toString(), "正常");
    EXPECT_EQ(memo.Command("GetTableCellText", {table, 1, 0}).toString(), "37");
    // "mmHg" is bold, what was typed before it is not.
    QWidget* editor = EditingWindow(window);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Left);
    for (int i = 0; i < 4; ++i) QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(memo.Command("GetSelectedText").toString(), "mmHg");
    EXPECT_EQ(memo.Command("GetSelBold").toInt(), 1);
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(memo.Command("GetSelectedText").toString(), "主诉：头痛 BP 120/80 ");
    EXPECT_EQ(memo.Command("GetSelBold").toInt(), 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordWalkControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
