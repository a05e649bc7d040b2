// The view's tool, display and insertion commands and the accelerator keys of its window.

#include <gtest/gtest.h>

#include "editor/model/DrawTool.h"
#include "editor/text/TextObj.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

// Sends command numbers, keys and typed texts to the view and reads the outcome from the command
// states, the page, the undo manager and the message responder. The current drawing tool and the
// overtype flag are reached through a free function and a static call, not through the view. Tests
// therefore set them to a known value or compare with the value found at the start.
class ViewCommands : public ::testing::Test, public test::FrameFixture {};

TEST_F(ViewCommands, ToolCommandsChooseTheirToolUnlessProtected) {
  struct Case {
    int command, tool;
  };
  // Pairs a command number with the tool number it must make current.
  for (const Case& c : {Case{2863, 1}, Case{33075, 11}, Case{33162, 16}, Case{33185, 22}, Case{33183, 23},
                       Case{33068, 10}}) {
    // Back to tool 0 before each command. None of the expected tools is 0, so a command that did
    // nothing would show.
    SetCurrentShape(0);
    EXPECT_TRUE(view().OnCommand(c.command));
    EXPECT_EQ(GetCurrentShape(), c.tool) << c.command;
  }
  SetCurrentShape(0);
  // Under protection the command must leave tool 0 in place and also report itself disabled.
  doc().SetProtectionType(1);
  view().OnCommand(2863);
  EXPECT_EQ(GetCurrentShape(), 0);
  EXPECT_FALSE(view().GetCommandState(2863).enabled);
}

TEST_F(ViewCommands, AnEmbeddedObjectIsRefusedWithItsFailureMessage) {
  platform::ScriptedMessageResponder messages;
  const int objects = static_cast<int>(view().GetCurPage()->Objects().size());
  // Whether an undo is possible is noted beforehand, because a refused insertion must not leave an
  // undo step behind.
  const bool couldUndo = view().UndoManager().CanUndo();
  EXPECT_TRUE(view().GetCommandState(CTableView::kCmdInsertEmbedded).enabled);
  // The command is enabled and counts as handled although it inserts nothing. The failure is told
  // through the message alone.
  EXPECT_TRUE(view().OnCommand(CTableView::kCmdInsertEmbedded));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("生成对象失败。"));
  EXPECT_EQ(static_cast<int>(view().GetCurPage()->Objects().size()), objects);
  EXPECT_EQ(view().UndoManager().CanUndo(), couldUndo);
}

TEST_F(ViewCommands, TheInsertKeySwitchesOvertypeAndBack) {
  // The flag may start either way, so the test compares with the starting value. The second key
  // press also leaves it as it was found.
  const bool before = CTextObj::IsOvertype();
  QTest::keyClick(&frame, Qt::Key_Insert);
  EXPECT_NE(CTextObj::IsOvertype(), before);
  QTest::keyClick(&frame, Qt::Key_Insert);
  EXPECT_EQ(CTextObj::IsOvertype(), before);
}

TEST_F(ViewCommands, TheHeaderIsAddedWithUndoAndRemovedOnlyAfterConfirmation) {
  platform::ScriptedMessageResponder messages;
  EXPECT_FALSE(view().GetCommandState(CTableView::kCmdPageHeader).checked);
  view().OnCommand(CTableView::kCmdPageHeader);
  CBasicObj* header = form()->GetPageHead();
  ASSERT_NE(header, nullptr);
  EXPECT_TRUE(view().GetCommandState(CTableView::kCmdPageHeader).checked);
  EXPECT_TRUE(header->IsActive()) << "the caret is in the new header";
  // The answer must be queued before the command runs, because the command asks its question while
  // it is being carried out.
  messages.QueueAnswer(platform::IDCANCEL);
  view().OnCommand(CTableView::kCmdPageHeader);
  EXPECT_EQ(form()->GetPageHead(), header);
  messages.QueueAnswer(platform::IDOK);
  view().OnCommand(CTableView::kCmdPageHeader);
  EXPECT_EQ(form()->GetPageHead(), nullptr);
  EXPECT_EQ(messages.Last().text, QStringLiteral("真的要删除页眉!"));
  view().OnEditUndo();
  // The very same pointer comes back, so the undo step holds the removed header itself and not a
  // copy. The header must stay alive as long as that step can be undone.
  EXPECT_EQ(form()->GetPageHead(), header) << "the record kept the removed header";
}

TEST_F(ViewCommands, AFooterIsAddedOnAWorkFormWithoutOne) {
  view().OnCommand(CTableView::kCmdPageFooter);
  ASSERT_NE(form()->GetPageFoot(), nullptr);
  // The footer needs no question when it is added, and one undo takes it away again.
  view().OnEditUndo();
  EXPECT_EQ(form()->GetPageFoot(), nullptr);
}

TEST_F(ViewCommands, TypedZoomsAreTakenFromTenUp) {
  struct Case {
    std::string typed;
    bool taken;
    int zoom;
    std::string shown;
  };
  // The percent sign is optional and a fraction is cut off, so "150.8%" gives 150. Values above
  // 400 are held at 400, while 9 and text that is no number are refused.
  for (const Case& c : {Case{"75%", true, 75, "75%"}, Case{"75", true, 75, "75%"}, Case{"9", false, 0, "9"},
                        Case{"abc", false, 0, "abc"}, Case{"150.8%", true, 150, "150%"},
                        Case{"1000%", true, 400, "400%"}, Case{"401", true, 400, "400%"}}) {
    // The text is passed in and out: an accepted zoom rewrites it in the form "75%", a refused one
    // leaves it as typed.
    std::string text = c.typed;
    // Each case starts from 100, the zoom that a refused text must leave in place.
    view().SetZoomMode(1, 100);
    EXPECT_EQ(view().ApplyZoomText(text), c.taken) << c.typed;
    EXPECT_EQ(text, c.shown);
    if (c.taken) EXPECT_EQ(view().GetZoom(), c.zoom);
    else EXPECT_EQ(view().GetZoom(), 100);
  }
}

TEST_F(ViewCommands, TypedFontSizesSkipTheReservedCodes) {
  auto* tool = dynamic_cast<CTextTool*>(view().GetTextTool());
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(view().IsTextToolCur());
  struct Case {
    std::string typed;
    int code;
  };
  // A typed size that falls on a reserved code takes the next one: 185 is stored as 186 and 9600
  // as 9601. 184 lies just outside and stays, and 12.7 is cut to 12.
  for (const Case& c : {Case{"185", 186}, Case{"184", 184}, Case{"12.7", 12}, Case{"9600", 9601}}) {
    ASSERT_TRUE(view().ApplyFontSizeText(c.typed));
    EXPECT_EQ(tool->GetSelFontNum(&view()), c.code) << c.typed;
  }
  EXPECT_FALSE(view().ApplyFontSizeText("0"));
  EXPECT_FALSE(view().ApplyFontSizeText("big"));
  // Less than one point is no size: truncated to 0 it would be the code of the largest named size.
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  // With the whole text selected, a size wrongly accepted would change the stored document, which
  // the comparison of bytes below would catch.
  QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
  const std::string before = doc().SaveToBytes();
  const int size = tool->GetSelFontNum(&view());
  EXPECT_FALSE(view().ApplyFontSizeText("0.5"));
  EXPECT_EQ(tool->GetSelFontNum(&view()), size);
  EXPECT_EQ(doc().SaveToBytes(), before);
}

TEST_F(ViewCommands, OneAndTwoPagesAndRevisionMarking) {
  view().OnCommand(CTableView::kCmdTwoPages);
  // Two pages are zoom mode 5 with two columns, one page is mode 4.
  EXPECT_EQ(view().m_zoomMode, 5);
  EXPECT_EQ(view().Columns(), 2);
  view().OnCommand(CTableView::kCmdOnePage);
  EXPECT_EQ(view().m_zoomMode, 4);
  // The starting state is read rather than assumed, and the check mark of the command must follow
  // the new state.
  const bool marking = view().IsRevisionMarking();
  view().OnCommand(CTableView::kCmdMarkRevisions);
  EXPECT_NE(view().IsRevisionMarking(), marking);
  EXPECT_EQ(view().GetCommandState(CTableView::kCmdMarkRevisions).checked, !marking);
}

TEST_F(ViewCommands, TheObjectSelectModeTogglesAndClearsTheSelectionWhenOff) {
  CBasicObj* box = AddObject(CRect(100, 100, 200, 200));
  view().OnCommand(CTableView::kCmdObjSelectMode);
  EXPECT_TRUE(view().GetCommandState(CTableView::kCmdObjSelectMode).checked);
  view().SelectObj(box, false);
  // Switching the mode off has to drop the selected box and make the text tool current again, so
  // that nothing stays selected once the mode is gone.
  view().OnCommand(CTableView::kCmdObjSelectMode);
  EXPECT_FALSE(view().GetSelObjState());
  EXPECT_TRUE(view().Selection().empty());
  EXPECT_TRUE(view().IsTextToolCur());
}

}  // namespace
}  // namespace pellon
