// The work-form tab bar of the frame: labels, clicks on tabs, sliding the tabs and the work-form menu.

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QFileInfo>

#include "editor/control/RecordDatabase.h"
#include "editor/ui/SmallDialogs.h"
#include "platform/win/Folders.h"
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

// The work form's records live in a file named after it: renaming takes the file along, so the record
// commands still find it and step through the same rows.
TEST_F(WorkFormTabs, RenamingTakesTheRecordFileAlong) {
  const QString folder = QString::fromStdString(platform::MakeTempSubfolder("tab-rename"));
  ASSERT_TRUE(frame.SaveFile((folder + QStringLiteral("/ward.plq")).toStdString()));
  const QString before = QString::fromStdString(form()->GetFormDatabasePath(&doc()));
  QDir().mkpath(QFileInfo(before).absolutePath());
  RecordGrid grid;
  grid.header = {QStringLiteral("姓名")};
  grid.rows = {{QStringLiteral("张三")}, {QStringLiteral("李四")}};
  ASSERT_EQ(WriteRecordDatabase(before, grid), QString());
  ASSERT_TRUE(frame.GetCommandState(CTableView::kCmdRecordNext).enabled);
  test::ScriptedDialogs dialogs;
  dialogs.Queue<CRenameDlg>(CFormDialog::kOk, [](CRenameDlg& d) { d.m_name = Ansi("病程记录"); });
  ASSERT_TRUE(frame.OnCommand(COFrame::kCmdRenameWorkForm));
  const QString after = QString::fromStdString(form()->GetFormDatabasePath(&doc()));
  EXPECT_NE(after, before);
  EXPECT_FALSE(QFileInfo::exists(before));
  RecordGrid moved;
  ASSERT_EQ(ReadRecordDatabase(after, &moved), QString());
  EXPECT_EQ(moved.rows, grid.rows);
  EXPECT_TRUE(frame.GetCommandState(CTableView::kCmdRecordNext).enabled);
  QDir(folder).removeRecursively();
}

// A name that another work form carries (letter case and spaces aside) is refused with a message, and so is
// an empty one (silently): every work form keeps a name of its own, which the tabs show.
TEST_F(WorkFormTabs, RenamingToANameAnotherWorkFormCarriesOrToNothingIsRefused) {
  frame.InsertWorkForm(2, nullptr);  // sheet2, current
  platform::ScriptedMessageResponder messages;
  test::ScriptedDialogs dialogs;
  for (const char* name : {" SHEET1 ", "   ", ""}) {
    dialogs.Queue<CRenameDlg>(CFormDialog::kOk, [name](CRenameDlg& d) { d.m_name = name; });
    EXPECT_FALSE(frame.RenameCurWorkForm()) << name;
    EXPECT_EQ(form()->GetName(), "sheet2") << name;
    EXPECT_EQ(bar().Label(0), "sheet1");
    EXPECT_EQ(bar().Label(1), "sheet2");
  }
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("工作表已存在!"));
  // Its own name in other letters is a rename of its own.
  dialogs.Queue<CRenameDlg>(CFormDialog::kOk, [](CRenameDlg& d) { d.m_name = "Sheet2"; });
  EXPECT_TRUE(frame.RenameCurWorkForm());
  EXPECT_EQ(bar().Label(1), "Sheet2");
}

// The grip shares the width with the scroll bar: dragged to either end it stops before the arrows and before
// the frame's right end, and the status pane beside the scroll bar stays in sight.
TEST_F(WorkFormTabs, DraggingTheGripStopsAtBothEndsAndKeepsTheStatusPaneInSight) {
  const int h = bar().height();
  auto drag = [&](int step) {
    const QPoint grip = bar().GripRect().center();
    QTest::mousePress(&bar(), Qt::LeftButton, Qt::NoModifier, grip);
    for (int k = 1; k <= 200; ++k) {
      const QPoint at(grip.x() + step * k, grip.y());
      QMouseEvent move(QEvent::MouseMove, at, bar().mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&bar(), &move);
    }
    QTest::mouseRelease(&bar(), Qt::LeftButton, Qt::NoModifier, bar().GripRect().center());
    QApplication::processEvents();
  };
  drag(-7);
  EXPECT_GE(bar().width(), 2 * h + 5);
  EXPECT_LT(bar().width(), 2 * h + 5 + 7);
  drag(7);
  QLabel* pane = frame.OvertypePane();
  const QRect paneRect(pane->mapTo(&frame, QPoint(0, 0)), pane->size());
  const QRect barRect(bar().mapTo(&frame, QPoint(0, 0)), bar().size());
  EXPECT_TRUE(frame.rect().contains(paneRect));
  EXPECT_FALSE(barRect.intersects(paneRect));
  EXPECT_GT(bar().width(), 350);
}

}  // namespace
}  // namespace pellon
