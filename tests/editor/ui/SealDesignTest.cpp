/*
 * Drives the seal design dialog without showing it: the tests call its handlers directly and look
 * at the dialog's members or at the seal behind it. FillFromSeal copies the seal into the members,
 * while the handlers write changes straight to the seal. Password dialogs and messages are
 * answered by scripted responders, which have to be installed and given their answers before the
 * handler that opens them runs.
 */
#include <gtest/gtest.h>

#include "editor/drawing/DrawRect.h"
#include "editor/drawing/Seal.h"
#include "editor/drawing/SealDesign.h"
#include "editor/model/Ansi.h"
#include "editor/ui/ProtectDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon {
namespace {

class SealDesign : public ::testing::Test {
 protected:
  SealDesign() {
    seal.Create(nullptr, Ansi("病历专用章"), 1);
    seal.SetDesignPassword("old");
  }
  // The seal is 400 wide and high, which is where the outer radius of 200 comes from.
  CSeal seal{nullptr, CRect(100, 100, 500, 500)};
};

TEST_F(SealDesign, FillsItsMembersFromTheSeal) {
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.FillFromSeal();
  EXPECT_EQ(dialog.m_topText, Ansi("病历专用章"));
  EXPECT_EQ(dialog.m_outerRadius, 200);
  EXPECT_EQ(dialog.m_showStar, 1);
  EXPECT_EQ(dialog.m_designPassword, "old");
  EXPECT_EQ(dialog.m_mark, seal.m_mark);
  // The dialog works with a tenth of the spacing that the seal stores.
  EXPECT_EQ(dialog.m_topSpacing, seal.m_topSpacing / 10);
  EXPECT_EQ(dialog.CurrentEmblemValue(), 1);
}

TEST_F(SealDesign, OuterRadiusResizesTheSealAndItsRing) {
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.FillFromSeal();
  dialog.OnOuterRadius(250);
  // The top left corner stays at 100, 100 and the side becomes 2 * 250 = 500, so the far corner
  // moves to 600, 600.
  EXPECT_EQ(seal.GetRect(), CRect(100, 100, 600, 600));
  ASSERT_NE(seal.Ring(), nullptr);
  EXPECT_EQ(seal.Ring()->GetRect().Width(), 500);
  ASSERT_NE(seal.Emblem(), nullptr);
  // The centre counts from the seal's own corner: half of 500 is 250. In the coordinates of the
  // seal's rectangle it would be 350.
  EXPECT_EQ(seal.Emblem()->GetRect().CenterPoint(), CPoint(250, 250));
}

TEST_F(SealDesign, EmblemChoicesReplaceTheEmblem) {
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.OnEmblem(0);
  EXPECT_EQ(seal.Emblem(), nullptr);
  EXPECT_EQ(dialog.CurrentEmblemValue(), 0);
  dialog.OnEmblem(1);
  EXPECT_NE(dynamic_cast<CDrawRect*>(seal.Emblem()), nullptr);
  dialog.OnEmblemRadius(50);
  EXPECT_EQ(seal.Emblem()->GetRect().Width(), 100);
}

TEST_F(SealDesign, WithoutALocationFolderTheEmblemBoxHoldsThreeEntries) {
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.LoadEmblemList("");
  const auto entries = dialog.EmblemEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1], std::make_pair(Ansi("五角星"), 1));
}

TEST_F(SealDesign, ShowStarTogglesTheEmblem) {
  CSealDesignDlg dialog(nullptr, &seal);
  // The handler flips this member itself, so the first call takes it from 1 to 0 and the second
  // back to 1.
  dialog.m_showStar = 1;
  dialog.OnShowStar();  // cleared: the emblem goes
  EXPECT_EQ(seal.Emblem(), nullptr);
  dialog.OnShowStar();  // set without an emblem: a star
  EXPECT_NE(seal.Emblem(), nullptr);
}

TEST_F(SealDesign, TextsSizesAndBoldGoToTheSeal) {
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.FillFromSeal();
  dialog.OnBotText("ABC");
  EXPECT_EQ(seal.GetBotText(), "ABC");
  // The handler takes the index of a list entry, not a size: code 12 is entry 22, and the seal
  // ends up with 12 again.
  dialog.OnTopSize(CSealDesignDlg::EntryOfSizeCode(12));
  EXPECT_EQ(seal.GetTopFontSize(), 12);
  dialog.OnTopBold();
  ASSERT_FALSE(seal.TopChars().empty());
  // The expected weight follows the member, because the state before the toggle comes from the
  // seal.
  EXPECT_EQ(seal.TopChars().front()->GetWeight(), dialog.m_topBold != 0 ? 700 : 400);
  dialog.OnFoot1Long();
  EXPECT_EQ(dialog.m_foot1Long, 1);
  dialog.OnFoot1Long();
  EXPECT_EQ(dialog.m_foot1Long, 0);
}

TEST(SealDesignSizes, EntriesAndCodes) {
  EXPECT_EQ(CSealDesignDlg::SizeEntries().size(), 33u);
  EXPECT_EQ(CSealDesignDlg::EntryOfSizeCode(1), 20);   // "10" is the first entry beginning with 1
  EXPECT_EQ(CSealDesignDlg::EntryOfSizeCode(12), 22);  // "12"
  EXPECT_EQ(CSealDesignDlg::EntryOfSizeCode(-9), 9);
  EXPECT_EQ(CSealDesignDlg::EntryOfSizeCode(-20), 9);
  EXPECT_EQ(CSealDesignDlg::EntryOfSizeCode(13), -1);
  EXPECT_EQ(CSealDesignDlg::SizeCodeOfEntry(15, 7), 5);
  EXPECT_EQ(CSealDesignDlg::SizeCodeOfEntry(14, 7), -14);
  // An entry outside the list gives back the second argument.
  EXPECT_EQ(CSealDesignDlg::SizeCodeOfEntry(99, 7), 7);
}

TEST_F(SealDesign, ClearingTheDesignPasswordLeavesTheSealWithoutOne) {
  test::ScriptedDialogs dialogs;
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kExtraButton);
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.FillFromSeal();
  dialog.OnDesignPassword();
  EXPECT_EQ(seal.GetDesignPassword(), "");
  EXPECT_EQ(dialog.m_designPassword, "");
}

TEST_F(SealDesign, UsePasswordIsSetOnTheSeal) {
  test::ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  // The password is entered twice, here and in the text prompt answered below. One message in all
  // means that nothing further was reported once the two entries agreed.
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "copy"; });
  messages.QueueText(QStringLiteral("copy"));
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.OnUsePassword();
  EXPECT_EQ(seal.GetAuxText(), "copy");
  EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST_F(SealDesign, PasswordDialogsOpenEmptyAndCancelKeepsTheStoredPasswords) {
  seal.SetAuxText("use");
  test::ScriptedDialogs dialogs;
  std::vector<std::string> shown;
  // One step for each of the two handlers; each notes what the password box held on opening before
  // it cancels.
  for (int k = 0; k < 2; ++k) {
    dialogs.Queue<CPasswordSetDlg>(CFormDialog::kCancel, [&](CPasswordSetDlg& d) { shown.push_back(d.m_password); });
  }
  CSealDesignDlg dialog(nullptr, &seal);
  dialog.FillFromSeal();
  dialog.OnDesignPassword();
  dialog.OnUsePassword();
  EXPECT_EQ(shown, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(seal.GetDesignPassword(), "old");
  EXPECT_EQ(seal.GetAuxText(), "use");
}

TEST_F(SealDesign, OkChecksTheRanges) {
  platform::ScriptedMessageResponder messages;
  CSealDesignDlg dialog(nullptr, &seal);
  EXPECT_TRUE(dialog.Validate());
  dialog.m_topSpacing = 361;
  EXPECT_FALSE(dialog.Validate());
  // Back at the upper limit, which is accepted, so the next refusal must come from the aspect of
  // 29. The last message confirms it by naming 30 and 300.
  dialog.m_topSpacing = 360;
  dialog.m_botAspect = 29;
  EXPECT_FALSE(dialog.Validate());
  EXPECT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请输入一个介于 30 和 300 之间的整数。"));
}

}  // namespace
}  // namespace pellon
