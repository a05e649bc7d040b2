// The frame's command routing: the view's commands, the table commands and the frame's own, with their states,
// and the messages of the pickers.

#include <gtest/gtest.h>

#include "editor/tables/TableFrame.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

class FrameCommands : public ::testing::Test, public test::FrameFixture {};

TEST_F(FrameCommands, WorkFormCommandsFollowTheirRules) {
  platform::ScriptedMessageResponder messages;
  EXPECT_FALSE(frame.GetCommandState(COFrame::kCmdDeleteWorkForm).enabled) << "a single work form stays";
  ASSERT_TRUE(frame.OnCommand(COFrame::kCmdInsertWorkFormAfter));
  EXPECT_EQ(doc().GetWorkFormCount(), 2);
  EXPECT_TRUE(frame.GetCommandState(COFrame::kCmdDeleteWorkForm).enabled);
  messages.QueueAnswer(platform::IDCANCEL);
  frame.OnCommand(COFrame::kCmdDeleteWorkForm);
  EXPECT_EQ(doc().GetWorkFormCount(), 2);
  EXPECT_EQ(messages.Last().text, QStringLiteral("真的要删除工作表?"));
  messages.QueueAnswer(platform::IDOK);
  frame.OnCommand(COFrame::kCmdDeleteWorkForm);
  EXPECT_EQ(doc().GetWorkFormCount(), 1);
  doc().SetProtectionType(1);
  EXPECT_FALSE(frame.GetCommandState(COFrame::kCmdInsertWorkFormAtEnd).enabled);
  frame.OnCommand(COFrame::kCmdInsertWorkFormAtEnd);
  EXPECT_EQ(doc().GetWorkFormCount(), 1);
}

TEST_F(FrameCommands, TheViewTakesItsCommandsFirst) {
  CBasicObj* a = AddObject(CRect(100, 100, 200, 200));
  CBasicObj* b = AddObject(CRect(300, 300, 400, 400));
  view().SelectObj(a, false);
  view().SelectObj(b, true);
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdAlignLeft).enabled);
  frame.OnUiMessage(COFrame::kMsgCommandNumber, CTableView::kCmdAlignLeft, 0);
  EXPECT_EQ(b->GetRect().left, 100);
  EXPECT_FALSE(frame.OnCommand(1)) << "no one knows command 1";
}

TEST_F(FrameCommands, ThePickedTableSizeInsertsATable) {
  frame.OnUiMessage(COFrame::kMsgTableSizePicked, 3, 4);
  auto* table = dynamic_cast<CTableFrame*>(view().GetFirstSelObj());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetRect().Width(), 800);
  EXPECT_EQ(table->GetRect().Height(), 240);
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdInsertRowAfter).enabled);
  view().OnEditUndo();
  EXPECT_EQ(view().GetCurPage()->Objects().size(), 0u);
}

TEST_F(FrameCommands, APickedSymbolIsTyped) {
  const std::string symbol = Ansi("※");
  frame.OnUiMessage(COFrame::kMsgSymbolPicked, static_cast<unsigned char>(symbol[0]),
                    static_cast<unsigned char>(symbol[1]));
  EXPECT_EQ(BodyText().substr(0, 3), "※");
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class FrameRulers : public ::testing::Test, public test::FrameFixture {};

TEST_F(FrameRulers, RulersAreToggledAndTheChoiceIsWritten) {
  ASSERT_NE(frame.HorRuler(), nullptr);
  EXPECT_FALSE(frame.HorRuler()->isHidden());
  EXPECT_TRUE(frame.GetCommandState(COFrame::kCmdHorRuler).checked);
  const int withRuler = port()->geometry().top();
  EXPECT_EQ(withRuler, frame.HorRuler()->geometry().bottom() + 1) << "the view starts below the ruler";
  frame.OnCommand(COFrame::kCmdHorRuler);
  EXPECT_TRUE(frame.HorRuler()->isHidden());
  EXPECT_FALSE(frame.GetCommandState(COFrame::kCmdHorRuler).checked);
  EXPECT_LT(port()->geometry().top(), withRuler);
  EXPECT_EQ(platform::ApplicationProfile().GetProfileInt("BarState", "HorRuler", -1), 0);
  frame.OnCommand(COFrame::kCmdHorRuler);
  EXPECT_EQ(platform::ApplicationProfile().GetProfileInt("BarState", "HorRuler", -1), 1);
}

}  // namespace
}  // namespace pellon
