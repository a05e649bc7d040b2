/*
 * Runs the find and replace dialogs by calling their handlers directly, first over table cells and
 * then over body text. The frame tests call ToggleFrameMode before searching; the body tests type
 * text through the text tool and leave the dialog in the mode it starts in. A
 * ScriptedMessageResponder is created before each dialog, so message boxes are recorded and their
 * text can be compared.
 */
#include <gtest/gtest.h>

#include "editor/view/FindDialogs.h"
#include "platform/win/MessageBox.h"
#include "editor/text/TextTool.h"
#include "tests/editor/tables/TableFixture.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

class FrameSearch : public ::testing::Test {
 protected:
  // Two tables on the first page, each 2 x 2, with their cells numbered.
  void AddTables() {
    // Each text is "t", table, row, column: "t111" exists once, in the last cell of the second
    // table, while "t01" begins two cells of the first, "t010" and "t011".
    for (int t = 0; t < 2; ++t) {
      auto table = fixture.Grid(2, 2);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          table->GetCell(r, c)->SetCellText(&fixture.view, "t" + std::to_string(t) + std::to_string(r) + std::to_string(c));
      // The pointer has to be noted before release() empties the unique_ptr; tables[] does not own
      // the frames.
      tables[t] = table.get();
      fixture.form->GetPage(0)->AddObject(&fixture.view, table.release(), false);
    }
  }
  test::TableFixture fixture;
  CTableFrame* tables[2] = {nullptr, nullptr};
};

TEST_F(FrameSearch, FindsInTheStartTableThenMovesToTheNext) {
  AddTables();
  platform::ScriptedMessageResponder messages;
  CFindDlg dialog(&fixture.view, tables[0]);
  dialog.ToggleFrameMode();
  EXPECT_TRUE(dialog.SearchOrderEnabled());
  // No cell of tables[0] holds this text, so a hit shows that the search went on to the other
  // table and moved both the current object and the current cell.
  dialog.m_findText = "t111";
  EXPECT_TRUE(dialog.OnFindNext());
  EXPECT_EQ(dialog.CurrentObject(), tables[1]);
  EXPECT_EQ(tables[1]->GetCurCell(), tables[1]->GetCell(1, 1));
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(FrameSearch, NothingFoundShowsTheText) {
  AddTables();
  platform::ScriptedMessageResponder messages;
  CFindDlg dialog(&fixture.view, nullptr);
  dialog.ToggleFrameMode();
  dialog.m_findText = "zz";
  EXPECT_FALSE(dialog.OnFindNext());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("找不到字符串\"zz\"!"));
}

TEST_F(FrameSearch, EmptyFindTextDoesNothing) {
  AddTables();
  platform::ScriptedMessageResponder messages;
  CFindDlg dialog(&fixture.view, tables[0]);
  dialog.ToggleFrameMode();
  // m_findText was never set, and the search gives up without even the not-found box.
  EXPECT_FALSE(dialog.OnFindNext());
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(CFindDlg(&fixture.view, nullptr).SearchOrderEnabled());
}

TEST_F(FrameSearch, ReplaceChangesTheFoundCell) {
  AddTables();
  platform::ScriptedMessageResponder messages;
  CReplaceDlg dialog(&fixture.view, tables[0]);
  dialog.ToggleFrameMode();
  dialog.m_findText = "t01";
  dialog.m_replaceText = "X";
  // One call both finds and replaces. The first match is "t010" in cell (1, 0), and only the
  // matched part changes, which leaves "X0".
  dialog.OnReplace();
  EXPECT_EQ(tables[0]->GetCell(1, 0)->GetPlainText(), "X0");
}

TEST_F(FrameSearch, ReplaceAllOnAFormWithoutTablesEndsWithItsMessage) {
  platform::ScriptedMessageResponder messages;
  CReplaceDlg dialog(&fixture.view, nullptr);
  dialog.ToggleFrameMode();
  dialog.m_findText = "a";
  dialog.OnReplaceAll();
  ASSERT_FALSE(messages.Messages().empty());
  EXPECT_EQ(messages.Last().text, QStringLiteral("替换完毕!"));
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class BodySearch : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    tool = TextToolOf(&view);
    ASSERT_NE(tool, nullptr);
    view.SetCurTool(tool);
    // 甲 and 乙 each occur twice. The caret then goes back to 0 so that all the text lies ahead of
    // the search.
    tool->OnChar(&view, test::Cells("甲乙丙甲乙"), 1, 0);
    tool->SetCaretOffset(&view, 0);
  }
  CTextTool* tool = nullptr;
};

TEST_F(BodySearch, FindsInTheBodyTextAndSaysWhenNothingIsLeft) {
  platform::ScriptedMessageResponder messages;
  CFindDlg dialog(&view, nullptr);
  dialog.m_findText = Ansi("乙");
  EXPECT_FALSE(dialog.SearchOrderEnabled());
  EXPECT_TRUE(dialog.OnFindNext());
  EXPECT_TRUE(dialog.OnFindNext());
  EXPECT_TRUE(messages.Messages().empty());
  dialog.m_findText = Ansi("丁");
  EXPECT_FALSE(dialog.OnFindNext());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("找不到字符串\"丁\"!"));
}

TEST_F(BodySearch, ReplaceAllChangesEveryMatch) {
  platform::ScriptedMessageResponder messages;
  CReplaceDlg dialog(&view, nullptr);
  dialog.m_findText = Ansi("甲");
  dialog.m_replaceText = "X";
  dialog.OnReplaceAll();
  // The body is held in code page 936, so it is converted before it is compared with the UTF-8
  // literals.
  EXPECT_EQ(platform::Cp936ToUtf8(tool->GetBodyText(&view)).find("甲"), std::string::npos);
  EXPECT_NE(platform::Cp936ToUtf8(tool->GetBodyText(&view)).find("X乙丙X乙"), std::string::npos);
}

}  // namespace
}  // namespace pellon
