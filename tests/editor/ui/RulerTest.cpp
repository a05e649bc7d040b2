/*
 * Checks the ruler from its arithmetic up to its mouse handling. The first tests call the free
 * functions that turn a font height, a zoom and a screen resolution into tick marks. The fixture
 * then puts a ruler on a shown window: state goes in as a snapshot through Refresh, and clicks and
 * drags come out as callbacks that the tests record and compare. The last test covers the page
 * tip, which follows the global cursor, so the cursor is placed before each ShowPage.
 */
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/ui/RulerWnd.h"
#include "platform/text/MulDiv.h"

namespace pellon {
namespace {

TEST(RulerScale, TicksFollowTheZoom) {
  // A small font 11 pixels high on a 96-dpi screen.
  const RulerScale atFull = ComputeRulerScale(11, 100, 96);
  // Positions are in 0.1 mm and labels in millimetres, with -1 for a tick without a number. Ticks
  // start one step in and include the end: a step of 50 over 300 gives 50, 100 and so on to 300,
  // which makes six.
  const std::vector<RulerTick> ticks = RulerTicks(atFull, 300);
  ASSERT_EQ(ticks.size(), 6u);  // every 5 mm
  EXPECT_EQ(ticks[0], (RulerTick{50, -1}));
  EXPECT_EQ(ticks[1], (RulerTick{100, 10}));
  EXPECT_EQ(ticks[5], (RulerTick{300, 30}));

  const std::vector<RulerTick> small = RulerTicks(ComputeRulerScale(11, 20, 96), 1200);
  ASSERT_EQ(small.size(), 6u);  // every 2 cm
  EXPECT_EQ(small[0], (RulerTick{200, -1}));
  EXPECT_EQ(small[1], (RulerTick{400, 40}));
  EXPECT_EQ(small[3], (RulerTick{800, 80}));

  const std::vector<RulerTick> large = RulerTicks(ComputeRulerScale(11, 400, 96), 200);
  ASSERT_EQ(large.size(), 20u);  // every millimetre, labels each centimetre
  EXPECT_EQ(large[9], (RulerTick{100, 10}));
  EXPECT_EQ(large[8].label, -1);

  const std::vector<RulerTick> middle = RulerTicks(ComputeRulerScale(11, 40, 96), 400);
  ASSERT_EQ(middle.size(), 4u);  // every centimetre, labels every 2 cm
  EXPECT_EQ(middle[1], (RulerTick{200, 20}));
  EXPECT_EQ(middle[0].label, -1);

  EXPECT_TRUE(RulerTicks(atFull, 0).empty());
}

// The index counts from 0 and the letters have no zero digit: 26 one-letter names and 26 * 26 =
// 676 two-letter names fill 0 to 701, so 702 is the first with three letters.
TEST(Ruler, ColumnNamesRunLikeASpreadsheet) {
  EXPECT_EQ(CRulerWnd::ColumnName(0), QStringLiteral("A"));
  EXPECT_EQ(CRulerWnd::ColumnName(25), QStringLiteral("Z"));
  EXPECT_EQ(CRulerWnd::ColumnName(26), QStringLiteral("AA"));
  EXPECT_EQ(CRulerWnd::ColumnName(27), QStringLiteral("AB"));
  EXPECT_EQ(CRulerWnd::ColumnName(701), QStringLiteral("ZZ"));
  EXPECT_EQ(CRulerWnd::ColumnName(702), QStringLiteral("AAA"));
}

// The columns meet edge to edge from 200 to 800 and the rows from 300 to 600, the same bounds as
// the extent. Just the middle column has a text, and the cell range covers columns 0 to 1.
RulerSnapshot TableSnapshot() {
  RulerSnapshot snapshot;
  snapshot.hasWorkForm = true;
  snapshot.extent = CRect(200, 300, 800, 600);
  snapshot.printable = CRect(250, 250, 1850, 2720);
  snapshot.tableMode = true;
  snapshot.tableActive = true;
  snapshot.columns = {{200, 400, QString()}, {400, 600, QStringLiteral("姓名")}, {600, 800, QString()}};
  snapshot.rows = {{300, 400, std::nullopt}, {400, 600, std::nullopt}};
  snapshot.firstColumn = 0;
  snapshot.lastColumn = 1;
  return snapshot;
}

class RulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(900, 300);
    ruler = new CRulerWnd(CRulerWnd::kHorizontal, &window);
    ruler->setGeometry(0, 0, 900, ruler->Thickness());
    ruler->SetCommandSink([this](const UiMessage& message) { sent.push_back(message); });
    RulerTableActions actions;
    actions.selectAll = [this] { calls.push_back("all"); };
    // Each call becomes one string, such as "col 2 0" for column 2 added without clearing, so a
    // test can compare kind, order and arguments at once.
    actions.selectBand = [this](bool columns, int index, bool clear) {
      calls.push_back(QStringLiteral("%1 %2 %3").arg(columns ? "col" : "row").arg(index).arg(clear).toStdString());
    };
    actions.selectBetween = [this](bool, int from, int to) {
      calls.push_back(QStringLiteral("between %1 %2").arg(from).arg(to).toStdString());
    };
    ruler->SetTableActions(actions);
    ruler->SetPageGeometry(0, 880, 2100, 30, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // The client x of a page position (0.1 mm).
  int XOf(int tenths) { return ruler->DrawingOrigin() + ruler->TenthsToPixels(tenths); }

  QWidget window;
  CRulerWnd* ruler = nullptr;
  std::vector<UiMessage> sent;
  std::vector<std::string> calls;
};

TEST_F(RulerTest, ThicknessComesFromTheSmallFont) {
  // Seven points at 96 dpi are 7 * 96 / 72 = 9.33, so 9 pixels and a thickness of 20.
  const int pixels = platform::MulDiv(7, ruler->logicalDpiY(), 72);
  EXPECT_EQ(ruler->Thickness(), 2 * pixels + 2);
  EXPECT_EQ(ruler->height(), ruler->Thickness());
  EXPECT_EQ(ruler->DisplayMode(), CRulerWnd::kModeLabels);
}

TEST_F(RulerTest, RefreshShowsTheSelectionOrThePrintableArea) {
  RulerSnapshot snapshot;
  snapshot.hasWorkForm = true;
  snapshot.printable = CRect(250, 250, 1850, 2720);
  EXPECT_TRUE(ruler->Refresh(snapshot));
  EXPECT_EQ(ruler->Extent(), snapshot.printable);
  EXPECT_FALSE(ruler->Refresh(snapshot));  // nothing changed
  snapshot.extent = CRect(100, 100, 500, 400);
  EXPECT_TRUE(ruler->Refresh(snapshot));
  EXPECT_EQ(ruler->Extent(), snapshot.extent);
  RulerSnapshot none;  // no work form: nothing
  // The refusal also leaves the ruler's state alone: the extent of the earlier snapshot still
  // stands afterwards.
  EXPECT_FALSE(ruler->Refresh(none));
  EXPECT_EQ(ruler->Extent(), snapshot.extent);
  EXPECT_TRUE(ruler->Refresh(TableSnapshot()));
  EXPECT_TRUE(ruler->TableMode());
  RulerSnapshot moved = TableSnapshot();
  moved.lastColumn = 2;  // another cell range repaints
  EXPECT_TRUE(ruler->Refresh(moved));
}

TEST_F(RulerTest, HeaderShowsLettersOrTheFirstRowsTexts) {
  ruler->Refresh(TableSnapshot());
  EXPECT_EQ(ruler->HeaderLabels(), (QStringList{"A", "B", "C"}));
  ruler->SetDisplayMode(CRulerWnd::kModeHeader);
  EXPECT_EQ(ruler->HeaderLabels(), (QStringList{"", "姓名", ""}));
  // The rows carry nullopt rather than a text, and the vertical ruler numbers them from 1 even in
  // header mode. The mode may be set before the first Refresh.
  CRulerWnd vertical(CRulerWnd::kVertical);
  vertical.SetDisplayMode(CRulerWnd::kModeHeader);
  vertical.Refresh(TableSnapshot());
  EXPECT_EQ(vertical.HeaderLabels(), (QStringList{"1", "2"}));
}

TEST_F(RulerTest, ClickingAColumnSelectsItAndCtrlAddsIt) {
  ruler->Refresh(TableSnapshot());
  // Position 500 lies in the band 400 to 600, index 1, and a plain click asks to clear first.
  // Position 700 lies in 600 to 800, index 2, and Ctrl passes clear as 0.
  QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(XOf(500), 10));
  QTest::mouseClick(ruler, Qt::LeftButton, Qt::ControlModifier, QPoint(XOf(700), 10));
  QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(ruler->CornerBox().center()));
  EXPECT_EQ(calls, (std::vector<std::string>{"col 1 1", "col 2 0", "all"}));
}

TEST_F(RulerTest, DragsShorterThanHalfAMillimetreSelectNothing) {
  ruler->Refresh(TableSnapshot());
  QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(XOf(250), 10));
  // Anything the press itself reported is dropped, so the checks below count just the calls made
  // by the moves.
  calls.clear();
  QMouseEvent small(QEvent::MouseMove, QPointF(XOf(250) + 1, 10), ruler->mapToGlobal(QPointF(XOf(250) + 1, 10)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ruler, &small);
  EXPECT_TRUE(calls.empty());
  QMouseEvent far(QEvent::MouseMove, QPointF(XOf(650), 10), ruler->mapToGlobal(QPointF(XOf(650), 10)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ruler, &far);
  ASSERT_EQ(calls.size(), 1u);
  // Only the beginning is compared, because the two positions went through whole pixels and may
  // differ slightly from 250 and 650.
  EXPECT_EQ(calls[0].rfind("between ", 0), 0u);
  QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(XOf(650), 10));
}

TEST_F(RulerTest, AnInactiveTableTakesNoClicks) {
  RulerSnapshot snapshot = TableSnapshot();
  // Table mode stays on; clearing this flag alone is enough to silence a click that would
  // otherwise record "col 1 1".
  snapshot.tableActive = false;
  ruler->Refresh(snapshot);
  QTest::mouseClick(ruler, Qt::LeftButton, {}, QPoint(XOf(500), 10));
  EXPECT_TRUE(calls.empty());
}

TEST_F(RulerTest, DoubleClickAsksForThePageSetup) {
  QTest::mouseDClick(ruler, Qt::LeftButton, {}, QPoint(100, 10));
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), CommandMessage(2873));
}

TEST_F(RulerTest, PositionLineFollowsTheMouse) {
  EXPECT_EQ(ruler->PositionLine(), -1);
  ruler->OnMousePosition(ruler->mapToGlobal(QPoint(123, 40)));
  EXPECT_EQ(ruler->PositionLine(), 123);
  CRulerWnd hidden(CRulerWnd::kHorizontal);
  hidden.OnMousePosition(QPoint(50, 50));
  EXPECT_EQ(hidden.PositionLine(), -1);
}

TEST_F(RulerTest, ContextMenuEnablesTheModesOnlyInTableMode) {
  // Searches submenus too, since findChildren is recursive, and skips entries that merely open a
  // submenu. Gives nullptr when no item carries the id.
  auto modeItem = [](QMenu* menu, int id) -> QAction* {
    for (QAction* action : menu->findChildren<QAction*>()) {
      if (action->data().toInt() == id && action->menu() == nullptr) return action;
    }
    return nullptr;
  };
  std::unique_ptr<QMenu> plain(ruler->BuildContextMenu());
  ASSERT_NE(modeItem(plain.get(), 33284), nullptr);
  EXPECT_EQ(plain->actions().at(0)->text(), QStringLiteral("页面设置(&U)..."));
  plain.reset();

  ruler->Refresh(TableSnapshot());
  ruler->SetDisplayMode(CRulerWnd::kModeHeader);
  std::unique_ptr<QMenu> table(ruler->BuildContextMenu());
  QMenu* conversion = table->actions().at(3)->menu();
  ASSERT_NE(conversion, nullptr);
  EXPECT_EQ(conversion->title(), QStringLiteral("标尺转换(&C)"));
  // The submenu is never popped up here, so the signal Qt sends before showing a menu is emitted
  // by hand. The enabled and checked states are read only after it.
  emit conversion->aboutToShow();
  EXPECT_TRUE(modeItem(conversion, 33284)->isEnabled());
  EXPECT_TRUE(modeItem(conversion, 33284)->isChecked());
  EXPECT_FALSE(modeItem(conversion, 33282)->isChecked());
  modeItem(conversion, 33282)->trigger();
  EXPECT_EQ(sent.back(), CommandMessage(33282));
}

TEST(RulerModes, ConversionCommandsAreDisabledOutsideTableMode) {
  CRulerWnd ruler(CRulerWnd::kHorizontal);
  std::unique_ptr<QMenu> menu(ruler.BuildContextMenu());
  QMenu* conversion = menu->actions().at(3)->menu();
  ASSERT_NE(conversion, nullptr);
  emit conversion->aboutToShow();
  for (QAction* action : conversion->actions()) EXPECT_FALSE(action->isEnabled());
}

TEST(PageTip, NamesThePageBesideTheViewsRightEdge) {
  QWidget view;
  view.resize(400, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  CPageTipWnd tip;
  tip.Create(&view);
  // The question goes to the class, not to this tip, so the hidden state is shared between tips.
  EXPECT_TRUE(CPageTipWnd::IsHidden());
  QCursor::setPos(view.mapToGlobal(QPoint(390, 100)));
  tip.ShowPage(3);
  EXPECT_EQ(tip.Text(), QStringLiteral("第3页"));
  EXPECT_FALSE(CPageTipWnd::IsHidden());
  const int top = view.mapToGlobal(QPoint(390, 100)).y() - 10;
  EXPECT_EQ(tip.y(), top);
  const int textWidth = QFontMetrics(tip.font()).horizontalAdvance(tip.Text());
  EXPECT_EQ(tip.x(), view.mapToGlobal(QPoint(view.width(), 0)).x() - textWidth - 40);
  // The cursor drops by 100 pixels, yet y must stay: the tip took its height, 10 pixels above the
  // cursor, when it was first shown.
  QCursor::setPos(view.mapToGlobal(QPoint(390, 200)));
  tip.ShowPage(12);  // while dragging the tip keeps its height
  EXPECT_EQ(tip.y(), top);
  EXPECT_EQ(tip.Text(), QStringLiteral("第12页"));
  tip.HideTip();
  EXPECT_TRUE(CPageTipWnd::IsHidden());
  EXPECT_FALSE(tip.isVisible());
}

}  // namespace
}  // namespace pellon
