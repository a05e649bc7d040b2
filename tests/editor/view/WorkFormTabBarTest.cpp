// The work-form tab bar of the frame: labels, clicks on tabs, sliding the tabs and the work-form menu.

#include <gtest/gtest.h>

#include "editor/ui/SmallDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

class WorkFormTabs : public ::testing::Test, public test::FrameFixture {
 protected:
  CWorkFormTabBar& bar() { return *frame.TabBar(); }
  // The middle of tab i in bar coordinates.
  QPoint TabPoint(int index) {
    for (int x = bar().TabArea().left(); x <= bar().TabArea().right(); ++x) {
      if (bar().HitTest(QPoint(x, bar().height() / 2)) == index) return QPoint(x + 3, bar().height() / 2);
    }
    return {-1, -1};
  }
};

TEST_F(WorkFormTabs, APasswordMarksTheTabAndClicksSelectTheirWorkForm) {
  frame.InsertWorkForm(2, nullptr);
  frame.InsertWorkForm(2, nullptr);
  doc().GetWorkForm(1)->m_password = "x";
  EXPECT_EQ(bar().Label(1), "*sheet2");
  EXPECT_EQ(bar().Label(2), "sheet3");
  EXPECT_EQ(bar().GetCurIndex(), 2);
  const QPoint first = TabPoint(0);
  ASSERT_GE(first.x(), 0);
  QTest::mouseClick(&bar(), Qt::LeftButton, Qt::NoModifier, first);
  EXPECT_EQ(form()->GetName(), "sheet1");
  EXPECT_EQ(bar().GetCurIndex(), 0);
  const QPoint third = TabPoint(2);
  ASSERT_GE(third.x(), 0);
  QTest::mouseClick(&bar(), Qt::LeftButton, Qt::NoModifier, third);
  EXPECT_EQ(form()->GetName(), "sheet3");
  EXPECT_EQ(bar().HitTest(QPoint(bar().width() - 2, 5)), -1) << "the grip is no tab";
}

TEST_F(WorkFormTabs, TheTabsSlideLeftButNeverPastEitherEnd) {
  bar().Scroll(false);
  EXPECT_EQ(bar().TabOffset(), 0) << "sliding right from the start does nothing";
  const int total = bar().TabsWidth();
  for (int i = 0; i < 100; ++i) bar().Scroll(true);
  EXPECT_LT(-bar().TabOffset(), total);
  EXPECT_LE(bar().TabOffset(), 0);
}

TEST_F(WorkFormTabs, TheMenuGainsTheSwitchListPastFiveWorkForms) {
  for (int i = 0; i < 4; ++i) frame.InsertWorkForm(2, nullptr);
  QMenu* menu = frame.ShowWorkFormMenu(QPoint(10, 10));
  ASSERT_NE(menu, nullptr);
  auto hasSwitch = [](QMenu* m) {
    for (QAction* action : m->actions()) {
      if (action->menu() != nullptr && action->text() == QStringLiteral("切换工作表(&6)")) return action->menu();
    }
    return static_cast<QMenu*>(nullptr);
  };
  EXPECT_EQ(hasSwitch(menu), nullptr) << "five work forms";
  frame.InsertWorkForm(2, nullptr);
  menu = frame.ShowWorkFormMenu(QPoint(10, 10));
  QMenu* forms = hasSwitch(menu);
  ASSERT_NE(forms, nullptr);
  ASSERT_EQ(forms->actions().size(), 6);
  EXPECT_EQ(forms->actions().front()->text(), QStringLiteral("&1.sheet1"));
  forms->actions()[3]->trigger();
  EXPECT_EQ(doc().GetWorkFormIndex(form()), 3);
}

TEST_F(WorkFormTabs, RenamingAsksForTheName) {
  test::ScriptedDialogs dialogs;
  dialogs.Queue<CRenameDlg>(CFormDialog::kOk, [](CRenameDlg& d) { d.m_name = Ansi(" 病程记录 "); });
  ASSERT_TRUE(frame.OnCommand(COFrame::kCmdRenameWorkForm));
  EXPECT_EQ(platform::Cp936ToUtf8(form()->GetName()), "病程记录");
  EXPECT_EQ(dialogs.Shown(), std::vector<int>{CRenameDlg::kId});
  dialogs.Queue<CRenameDlg>(CFormDialog::kCancel, [](CRenameDlg& d) { d.m_name = "other"; });
  frame.OnCommand(COFrame::kCmdRenameWorkForm);
  EXPECT_EQ(platform::Cp936ToUtf8(form()->GetName()), "病程记录");
}

}  // namespace
}  // namespace pellon
