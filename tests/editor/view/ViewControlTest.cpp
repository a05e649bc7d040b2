// The editing view through the control made in this process: context menus with the host's menu and its event,
// the view's automation methods, and dropping objects onto the window.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "editor/control/PellonOCXIds.h"
#include "editor/model/BasicObj.h"
#include "editor/model/ClipboardHelpers.h"
#include "editor/model/TablePage.h"
#include "editor/view/PrinterList.h"
#include "platform/com/EventSink.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/HostedControlTest.h"

namespace pellon {
namespace {

using platform::Variant;

// Runs the view inside a hosted control and listens to three of its events as a host would,
// through an event sink. SetUp creates the control before connecting the sink, and TearDown takes
// the two apart in the opposite order. What arrives is kept in events and eventArgs, while
// messages records the message boxes. Tests act by mouse, menu action or automation call and then
// read these lists along with the view's own state.
class ViewControl : public test::HostedControlTest {
 protected:
  void SetUp() override {
    HostedControlTest::SetUp();
    // A fatal failure in the base SetUp does not stop this one by itself, and without a control
    // the connection below has nothing to connect to.
    if (HasFatalFailure()) return;
    sink = platform::MakeComObject<platform::EventSink>();
    for (int id : {ocx::kEventMenuSelchanged, ocx::kEventBeforeShowContextMenu, ocx::kEventChangeWorkForm}) {
      // The handler keeps its own copy of id, since the loop variable is gone when the event
      // arrives. One entry goes into each list per event, so the last entries of both belong to
      // the same event.
      sink->SetHandler(id, [this, id](const std::vector<Variant>& args) {
        events.push_back(id);
        std::vector<std::string> texts;
        for (const Variant& arg : args) texts.push_back(arg.Str());
        eventArgs.push_back(texts);
      });
    }
    ASSERT_EQ(connection.Connect(control->Unknown(), ocx::kEventsIid, sink->Unknown()), platform::S_OK);
  }
  void TearDown() override {
    // The handlers write into this fixture, so the connection is cut before the base class takes
    // the control down.
    connection.Disconnect();
    HostedControlTest::TearDown();
  }
  CBasicObj* AddObject(CRect rect) {
    auto* object = new CBasicObj(rect, nullptr);
    view().GetCurPage()->AddObject(&view(), object, false);
    return object;
  }

  platform::ComPtr<platform::EventSink> sink;
  platform::EventConnection connection;
  std::vector<int> events;
  std::vector<std::vector<std::string>> eventArgs;
  platform::ScriptedMessageResponder messages;
};

TEST_F(ViewControl, TheHostMenuReportsTheChosenItemWithItsValue) {
  control->ContextMenuType = 2;
  // Despite its name the property is given the text of the menu itself here. Each item has a
  // caption and, after the comma, the value to be reported with it.
  control->FileNameOfCustomContextMenu =
      "BEGIN_MENU\nMENUITEM \"插入诊断\", diag\nMENUITEM SEPARATOR\nMENUITEM \"签名\", sign\nEND_MENU";
  QTest::mouseClick(frame->viewport(), Qt::RightButton, Qt::NoModifier, PagePoint(CPoint(500, 500)));
  ASSERT_FALSE(events.empty());
  // The announcing event must come before the menu, so it is the first one recorded.
  EXPECT_EQ(events.front(), ocx::kEventBeforeShowContextMenu);
  // The frame keeps the menu after the click has returned, which lets the test search its actions
  // and trigger one without a real menu selection.
  QMenu* menu = frame->ContextMenu();
  ASSERT_NE(menu, nullptr);
  QAction* sign = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("签名")) sign = action;
  }
  ASSERT_NE(sign, nullptr);
  sign->trigger();
  ASSERT_EQ(events.back(), ocx::kEventMenuSelchanged);
  // The host receives the caption first and the value second.
  EXPECT_EQ(eventArgs.back(), (std::vector<std::string>{"签名", "sign"}));
}

// The host's items are numbered from 33900 and the view answers the first hundred: the 101st is shown, choosing
// it reports nothing.
TEST_F(ViewControl, OnlyTheFirstHundredHostItemsReportTheirChoice) {
  control->ContextMenuType = 2;
  std::string text = "BEGIN_MENU\n";
  for (int i = 1; i <= 101; ++i) text += "MENUITEM \"item" + std::to_string(i) + "\", value" + std::to_string(i) + "\n";
  control->FileNameOfCustomContextMenu = text + "END_MENU";
  QTest::mouseClick(frame->viewport(), Qt::RightButton, Qt::NoModifier, PagePoint(CPoint(500, 500)));
  QMenu* menu = frame->ContextMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 101);
  // Positions count from zero: at(99) is "item100" with number 33900 + 99 = 33999, the last one
  // answered. at(100) is "item101" with number 34000.
  QAction* hundredth = menu->actions().at(99);
  QAction* last = menu->actions().at(100);
  EXPECT_EQ(last->text(), QStringLiteral("item101"));
  // Drops the event that announced the menu, so that the list shows just what triggering the items
  // adds.
  events.clear();
  last->trigger();
  EXPECT_TRUE(events.empty());
  hundredth->trigger();
  ASSERT_EQ(events, std::vector<int>{ocx::kEventMenuSelchanged});
  EXPECT_EQ(eventArgs.back(), (std::vector<std::string>{"item100", "value100"}));
}

TEST_F(ViewControl, AnUnknownHostItemIsReportedWithAnEmptyCommand) {
  // The number lies within the range of host items, but no menu text has been loaded, so there is
  // no value to go with it. The event still fires, with the caption it was given.
  frame->OnMenuCommand(33950, QStringLiteral("其它"));
  ASSERT_EQ(events.back(), ocx::kEventMenuSelchanged);
  EXPECT_EQ(eventArgs.back(), (std::vector<std::string>{"其它", ""}));
}

TEST_F(ViewControl, ContextMenuTypeZeroShowsNoMenu) {
  control->ContextMenuType = 0;
  QTest::mouseClick(frame->viewport(), Qt::RightButton, Qt::NoModifier, PagePoint(CPoint(500, 500)));
  // The announcing event fires even when no menu follows, and it is the only event.
  EXPECT_EQ(events, std::vector<int>{ocx::kEventBeforeShowContextMenu});
  EXPECT_EQ(frame->ContextMenu(), nullptr);
}

TEST_F(ViewControl, TheStandardMenuOffersArrangingForSeveralObjects) {
  CBasicObj* a = AddObject(CRect(100, 100, 200, 200));
  CBasicObj* b = AddObject(CRect(300, 300, 400, 400));
  view().SelectObj(a, false);
  view().SelectObj(b, true);
  frame->ShowContextMenu(CPoint(100, 100));
  QMenu* menu = frame->ContextMenu();
  ASSERT_NE(menu, nullptr);
  QAction* group = nullptr;
  for (QAction* action : menu->actions()) {
    // The standard menu's actions carry their command number as data, which finds the item
    // independently of its caption.
    if (action->data().toInt() == CTableView::kCmdGroup) group = action;
  }
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(group->isEnabled());
  group->trigger();
  // Grouping replaces the two shapes by one selected object. The first shape then belongs to the
  // group and no longer directly to the page.
  EXPECT_EQ(view().Selection().size(), 1u);
  EXPECT_FALSE(view().GetCurPage()->ContainsObj(a)) << "grouped";
}

TEST_F(ViewControl, WithNothingSelectedTheStandardMenuOffersFontParagraphAndPages) {
  frame->ShowContextMenu(CPoint(100, 100));
  QMenu* menu = frame->ContextMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<int> ids;
  for (QAction* action : menu->actions()) {
    // An action without data reads as 0, so separators and submenus are left out of the list. The
    // submenu for pages is looked up by its caption further down.
    if (action->data().toInt() != 0) ids.push_back(action->data().toInt());
  }
  EXPECT_EQ(ids, (std::vector<int>{CTableView::kCmdFontDialog, CTableView::kCmdParagraphDialog, 33059}));
  bool pages = false;
  for (QAction* action : menu->actions()) pages = pages || action->text() == QStringLiteral("页操作(&U)");
  EXPECT_TRUE(pages);
}

TEST_F(ViewControl, TheViewsAutomationMethodsReachTheView) {
  Call(208, {Variant(true)});  // SetSelObjState
  EXPECT_TRUE(view().GetSelObjState());
  EXPECT_EQ(Call(442).Str(), "");  // GetSelectedText
  // Switching the object selection off again through automation has to bring the text tool back.
  Call(208, {Variant(false)});
  EXPECT_TRUE(view().IsTextToolCur());
  EXPECT_EQ(Call(572).Str(), ModulePrinterList().JoinedNames());  // GetAllPrinterName
  EXPECT_FALSE(Call(573, {Variant("没有这台打印机")}).ToBool(true));  // SelectPrinter
  // Last() needs at least one message, so the list is checked first.
  ASSERT_FALSE(messages.Messages().empty());
  EXPECT_EQ(messages.Last().text, QStringLiteral("错误:不存在名称为 没有这台打印机 的打印机!"));
  Call(493);  // OnCopyAllPage
  EXPECT_TRUE(platform::IsClipboardFormatAvailable(platform::RegisterClipboardFormat(CTableView::kPageFormat)));
}

TEST_F(ViewControl, SwitchingWorkFormsFiresTheChangeEventEvenForTheCurrentOne) {
  frame->InsertWorkForm(2, nullptr);
  // Forgets what inserting the work form fired, so that the count below covers the two switches
  // alone.
  events.clear();
  frame->SetCurWorkFormByIndex(0);
  // Repeats the same index on purpose: the form is already current and the event must fire a
  // second time.
  frame->SetCurWorkFormByIndex(0);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(eventArgs[1], std::vector<std::string>{"sheet1"});
}

TEST_F(ViewControl, DroppedObjectsAreCentredOnTheDropPoint) {
  // The source is only written out as bytes and does not join a page, so it can live on the stack.
  CBasicObj source(CRect(0, 0, 200, 100), nullptr);
  const std::string bytes = WriteObjectsForClipboard({&source});
  QMimeData data;
  data.setData(platform::ClipboardMimeType(PellonObjectFormat()), QByteArray(bytes.data(), bytes.size()));
  const size_t before = view().GetCurPage()->Objects().size();
  const QPoint at = PagePoint(CPoint(1000, 1000));
  // The drop position is given in window pixels, which is why the page point was converted first.
  EXPECT_TRUE(view().OnDrop(&data, CPoint(at.x(), at.y())));
  ASSERT_EQ(view().GetCurPage()->Objects().size(), before + 1);
  ASSERT_EQ(view().Selection().size(), 1u);
  const CRect placed = view().GetFirstSelObj()->GetRect();
  // A shape of 200 by 100 centred on (1000, 1000) lies near (900, 950, 1100, 1050). The 3 units of
  // tolerance leave room for the way through whole pixels.
  EXPECT_NEAR((placed.left + placed.right) / 2, 1000, 3);
  EXPECT_NEAR((placed.top + placed.bottom) / 2, 1000, 3);
  view().OnEditUndo();
  EXPECT_EQ(view().GetCurPage()->Objects().size(), before);

  QMimeData text;
  text.setText(QStringLiteral("文字"));
  EXPECT_FALSE(view().OnDrop(&text, CPoint(at.x(), at.y()))) << "a text drop inserts nothing";
  EXPECT_EQ(view().GetCurPage()->Objects().size(), before);
  // Protection comes last and the same data is dropped again, so the refusal can be due to nothing
  // but the protection.
  control->Frame()->Document().SetProtectionType(1);
  EXPECT_FALSE(view().OnDrop(&data, CPoint(at.x(), at.y()))) << "a protected document refuses drops";
}

TEST_F(ViewControl, TheWheelScrollsOneLinePerTurn) {
  // A second page gives the view something to scroll over, and the layout must be refreshed before
  // the position is read.
  view().AppendPage();
  frame->RefreshLayout();
  const int before = view().Scroll().vPos;
  // An angle of -120 is one notch of a usual wheel, turned towards the user.
  QWheelEvent down(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(frame->viewport(), &down);
  // One line is a tenth of the viewport's height in whole pixels: a height of 605 would scroll by
  // 60.
  EXPECT_EQ(view().Scroll().vPos, before + frame->viewport()->height() / 10);
}

}  // namespace
}  // namespace pellon
