/*
 * Drives the editor's small pickers with synthetic mouse moves, clicks and keys, and checks what
 * they show and what they report. A picker reports through a sink, and Recorder keeps the messages
 * in the order they came. A message holds an identifier and two numbers, such as rows and columns,
 * the two bytes of a symbol, or a style and the number of its control. The remaining tests look at
 * rendered pixels, at the timing of the cell tip and at the points that PointAtClockAngle
 * computes.
 */
#include <QCursor>
#include <limits>
#include <QPointer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/ui/SymbolPicker.h"
#include "tests/editor/ui/MouseMoves.h"
#include "editor/ui/TableSizePopup.h"
#include "editor/ui/TipWindows.h"
#include "editor/ui/ToolBars.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

struct Recorder {
  std::vector<UiMessage> messages;
  UiMessageSink Sink() {
    // The lambda keeps a pointer to this recorder, so the recorder must stay in place for as long
    // as a widget may call the sink.
    return [this](const UiMessage& message) { messages.push_back(message); };
  }
};

// The centre of cell (row, column) of a 19 x 19 grid.
QPoint TableCell(int row, int column) { return QPoint(4 + column * 20 + 9, 4 + row * 20 + 9); }

class TableSizePopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.Create({});
    bar.show();
    popup = bar.OpenTableSizePopup(recorder.Sink());
    ASSERT_NE(popup, nullptr);
  }
  // Sends a release without a press before it, since the popup takes the release as the choice.
  // The move comes first so that the popup already knows which cell lies under the mouse.
  void Release(QPoint at) {
    test::MoveMouse(popup, at);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, at);
  }
  CMainBar bar;
  CTableSizePopup* popup = nullptr;
  Recorder recorder;
};

TEST_F(TableSizePopupTest, OpensUnderItsButtonWithSixBySixCells) {
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->Columns(), 6);
  EXPECT_EQ(popup->Rows(), 6);
  // A column takes 20 pixels, a cell of 19 and a gap of 1.
  EXPECT_EQ(popup->width(), 20 * 6 + 7);
  const QRect button = bar.ButtonRectGlobal(CMainBar::kInsertTableId);
  // QRect::bottom() is the last row inside the button, so one more is the first free row below it.
  EXPECT_EQ(popup->pos(), QPoint(button.left(), button.bottom() + 1));
  EXPECT_EQ(popup->SizeText(), QStringLiteral("取消"));
  // The popup already has its window, so a second Create is refused.
  EXPECT_FALSE(popup->Create(0, 0, 6, 6, 19, 19, &bar));
}

TEST_F(TableSizePopupTest, ReleaseOverACellReportsRowsAndColumns) {
  // Cells count from 0 and sizes from 1: row 2 and column 3 stand for 3 rows and 4 columns, with
  // the rows first in both the text and the message.
  test::MoveMouse(popup, TableCell(2, 3));
  EXPECT_EQ(popup->SizeText(), QStringLiteral("3 * 4"));
  Release(TableCell(2, 3));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], (UiMessage{kMsgTableSize, 3, 4}));
  EXPECT_FALSE(popup->isVisible());
}

// The first cell does not mean a table of one row and one column. Like a release outside the grid,
// it closes the popup without a message.
TEST_F(TableSizePopupTest, TopLeftCellAndOutsideInsertNothing) {
  Release(TableCell(0, 0));
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(popup->isVisible());
  // Closing only hides the popup, so the same object can be shown again for the second case.
  popup->show();
  Release(QPoint(popup->width() - 2, 2));
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(TableSizePopupTest, CustomBoxPostsTheInsertTableDialog) {
  const QPoint custom = popup->CustomBox().center();
  test::MoveMouse(popup, custom);
  // HotRow() holds a special value while the mouse is over the box below the cells, so code that
  // reads it as a row number has to check for that value first.
  EXPECT_EQ(popup->HotRow(), CTableSizePopup::kCustomBox);
  EXPECT_EQ(popup->SizeText(), QString());
  Release(custom);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], CommandMessage(33070));
}

TEST_F(TableSizePopupTest, DraggingPastTheEdgeGrowsTheGrid) {
  QTest::mousePress(popup, Qt::LeftButton, {}, TableCell(0, 0));
  // The event is built by hand so that it carries the held left button, which makes the move a
  // drag. Six columns end at 120, so x = 160 gives 6 + (160 - 120) / 19 + 1 = 9 columns in whole
  // numbers, while y = 30 is still inside and adds no row.
  QMouseEvent move(QEvent::MouseMove, QPointF(160, 30), popup->mapToGlobal(QPointF(160, 30)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(popup, &move);
  EXPECT_EQ(popup->Columns(), 9);
  EXPECT_EQ(popup->Rows(), 6);
  EXPECT_EQ(popup->width(), 20 * 9 + 7);
  QMouseEvent down(QEvent::MouseMove, QPointF(30, 130), popup->mapToGlobal(QPointF(30, 130)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(popup, &down);
  EXPECT_EQ(popup->Rows(), 7);  // 6 + (130 - 120) / 19 + 1
  QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(30, 130));
}

TEST(TableSizePopup, HitTestGapsCountToTheNextCell) {
  CTableSizePopup popup;
  popup.Create(0, 0, 6, 6, 19, 19, nullptr);
  // The answer is a QPoint with the column as x and the row as y, the reverse of the order in
  // TableCell.
  EXPECT_EQ(popup.HitTest(QPoint(4, 4)), QPoint(0, 0));
  EXPECT_EQ(popup.HitTest(QPoint(4 + 18, 4)), QPoint(0, 0));
  EXPECT_EQ(popup.HitTest(QPoint(4 + 19, 4)), QPoint(1, 0));  // the gap
  EXPECT_EQ(popup.HitTest(QPoint(2, 2)), QPoint(-1, -1));
}

// ---- symbols ----

TEST(SymbolTables, HoldTheirSymbolCounts) {
  // The second argument picks between the dialog's table and the popup's: the signs tab has 90
  // symbols in the dialog and 82 in the popup.
  EXPECT_EQ(CSymbolGrid::Table(CSymbolGrid::kTabSigns, false).size(), 90);
  EXPECT_EQ(CSymbolGrid::Table(CSymbolGrid::kTabSigns, true).size(), 82);
  EXPECT_EQ(CSymbolGrid::Table(CSymbolGrid::kTabNumerals, true).size(), 78);
  EXPECT_EQ(CSymbolGrid::Table(CSymbolGrid::kTabGreek, false).size(), 66);
  const QStringList popup = CSymbolGrid::Table(CSymbolGrid::kTabSigns, true);
  EXPECT_TRUE(popup.contains(QStringLiteral("‘")));
  EXPECT_FALSE(popup.contains(QStringLiteral("∑")));
}

class SymbolPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar.Create({});
    bar.show();
    popup = bar.OpenSymbolPopup(recorder.Sink());
  }
  // The grid owns no window. It lays out cells and tabs inside whatever rectangle it is given,
  // here the whole popup.
  QPoint Cell(int index) { return popup->Grid().CellRect(index, popup->rect()).center(); }
  QPoint Tab(int which) { return popup->Grid().TabRects(popup->rect())[static_cast<size_t>(which)].center(); }
  void Click(QPoint at) {
    test::MoveMouse(popup, at);
    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
  }
  CMainBar bar;
  CSymbolPopup* popup = nullptr;
  Recorder recorder;
};

TEST_F(SymbolPopupTest, ClickOnASymbolSendsItsTwoBytesAndCloses) {
  ASSERT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->width(), 20 * 7 + 13);
  // The symbol travels as its two code page bytes, the lead byte in the first number and the trail
  // byte in the second.
  Click(Cell(0));  // "、" is A1 A2
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], (UiMessage{kMsgSymbol, 0xA1, 0xA2}));
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(SymbolPopupTest, NumeralsTabLeavesItsLastCellsEmpty) {
  Click(Tab(1));
  EXPECT_TRUE(popup->isVisible());  // a tab keeps the popup open
  EXPECT_EQ(popup->Grid().CurrentTab(), CSymbolGrid::kTabNumerals);
  // The numerals fill cells 0 to 77, so cell 80 has a place in the grid but no symbol. Clicking it
  // closes the popup and sends nothing.
  Click(Cell(80));
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(popup->isVisible());
  popup->show();
  Click(Cell(0));  // "零" is C1 E3
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], (UiMessage{kMsgSymbol, 0xC1, 0xE3}));
}

TEST_F(SymbolPopupTest, OtherTabWithoutACharacterMapSaysSoAndStaysOpen) {
  platform::ScriptedMessageResponder messages;
  int launches = 0;
  // The false result plays a system on which the character map cannot be started. The former
  // launcher is put back straight after the click, before any check can end the test.
  CharacterMapLauncher previous = SetCharacterMapLauncher([&launches] {
    ++launches;
    return false;
  });
  Click(Tab(3));
  SetCharacterMapLauncher(previous);
  EXPECT_EQ(launches, 1);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("你的操作系统没有安装字符映射表,不能插入其它符号!"));
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->Grid().CurrentTab(), CSymbolGrid::kTabOther);
  // The tab changes although it brings no table of its own, so the 82 signs of the first tab
  // remain in the grid.
  EXPECT_EQ(popup->Grid().Symbols().size(), 82);  // the table stays
}

TEST(SymbolDialog, TheSymbolClickedLastIsTheChoice) {
  CSymbolDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("符号"));
  EXPECT_EQ(dialog.Grid().Columns(), 9);
  EXPECT_EQ(dialog.Grid().Symbols().size(), 90);
  const QPoint first = dialog.Grid().CellRect(0, dialog.GridClient()).center();
  // Index 89 is the last of the 90 symbols. The second click replaces the first choice and leaves
  // the dialog open, unlike a click in the popup.
  const QPoint last = dialog.Grid().CellRect(89, dialog.GridClient()).center();
  QTest::mouseClick(&dialog, Qt::LeftButton, {}, first);
  QTest::mouseClick(&dialog, Qt::LeftButton, {}, last);  // "〕" is A1 B3
  EXPECT_EQ(dialog.ChosenSymbol(), std::string("\xA1\xB3"));
  QTest::mouseClick(dialog.Buttons()->buttons().at(0), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// ---- delayed tooltip ----

TEST(TopCellTip, ShowsAfterTheDelayOnlyWhenTheMouseStayed) {
  QWidget view;
  view.resize(300, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  CTopCellTip tip;
  ASSERT_TRUE(tip.Create(&view));
  const QPoint inside = view.mapToGlobal(QPoint(50, 50));
  // The tip compares real cursor positions, so the cursor has to be placed before SetTipText
  // starts the wait.
  QCursor::setPos(inside);
  tip.SetTipText("note");
  EXPECT_TRUE(tip.IsWaiting());
  // Called directly, so the test need not wait for the real delay.
  tip.OnTimer();
  EXPECT_TRUE(tip.IsTipShown());
  EXPECT_EQ(tip.Text(), QStringLiteral("note\r"));
  EXPECT_EQ(tip.pos(), inside + QPoint(20 - 6, 5 - 3));
  // The key goes to the view and not to the tip, which shows that the tip watches the events of
  // the widget it was created for.
  QTest::keyClick(&view, Qt::Key_A);  // any key hides it
  EXPECT_FALSE(tip.IsTipShown());

  // The cursor has not moved since the tip was last shown, so asking again starts no wait. One
  // pixel to the side counts as a new place and does.
  tip.SetTipText("note");  // the same rest: no new delay
  EXPECT_FALSE(tip.IsWaiting());
  QCursor::setPos(inside + QPoint(1, 0));
  tip.SetTipText("note");
  EXPECT_TRUE(tip.IsWaiting());
  QCursor::setPos(inside + QPoint(2, 0));  // a one-pixel jitter cancels it
  tip.OnTimer();
  EXPECT_FALSE(tip.IsTipShown());
}

TEST(TopCellTip, SmallMovesKeepTheTipAndLargerOnesHideIt) {
  QWidget view;
  view.resize(300, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  CTopCellTip tip;
  tip.Create(&view);
  const QPoint inside = view.mapToGlobal(QPoint(60, 60));
  QCursor::setPos(inside);
  tip.SetTipText("cell");
  tip.OnTimer();
  ASSERT_TRUE(tip.IsTipShown());
  // Once shown, the tip allows two pixels from the place where it was asked for, x = 60. At 62 it
  // stays and at 63, three pixels away, it goes. Before it is shown, even one pixel is too much.
  test::MoveMouse(&view, QPoint(62, 60));
  EXPECT_TRUE(tip.IsTipShown());
  test::MoveMouse(&view, QPoint(63, 60));
  EXPECT_FALSE(tip.IsTipShown());
  // The view is 300 wide, so x = 400 lies outside it.
  QCursor::setPos(view.mapToGlobal(QPoint(400, 10)));  // outside the view: nothing asked
  tip.SetTipText("cell");
  EXPECT_FALSE(tip.IsWaiting());
}

}  // namespace
}  // namespace pellon

#include "editor/ui/ArrowPicker.h"
#include "editor/tables/PieChart.h"
#include "editor/ui/ClockAngle.h"
#include "editor/ui/PageControls.h"
#include "editor/ui/StyleComboBoxes.h"

namespace pellon {
namespace {

class ArrowPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    picker.SetSink(recorder.Sink());
    picker.resize(60, 22);
    picker.show();
  }
  // Each click opens a popup, so a test that calls this again has to close the previous one first
  // by a choice or by Escape.
  CArrowPopup* Open() {
    QTest::mouseClick(&picker, Qt::LeftButton);
    return picker.Popup();
  }
  // Declared before the picker and therefore destroyed after it, so the sink stays valid while the
  // picker is taken down.
  Recorder recorder;
  // The second argument is the control number, which comes back as the last number of every
  // message checked here.
  CArrowPicker picker{nullptr, 1310};
};

TEST_F(ArrowPickerTest, OpensWithTheCurrentStyleChosenAndAcceptsAClick) {
  CArrowPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ChosenCell(), 0);
  // The six styles stand in cells of 25 pixels, three to a row.
  EXPECT_EQ(popup->width(), 3 * 25 + 2 * CArrowPopup::Margin());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], (UiMessage{kMsgArrowDropDown, 0, 1310}));
  const QPoint cell4 = popup->CellRect(4).center();
  test::MoveMouse(popup, cell4);
  EXPECT_EQ(recorder.messages.back(), (UiMessage{kMsgArrowChanging, 4, 1310}));
  EXPECT_EQ(picker.GetArrowStyle(), 0);  // the picker keeps its style while changing
  QTest::mouseClick(popup, Qt::LeftButton, {}, cell4);
  EXPECT_EQ(picker.GetArrowStyle(), 4);
  EXPECT_FALSE(picker.IsActive());
  // Counted from the end, because the number of changing messages sent on the way is not fixed.
  // The order matters: the popup reports its closing first and the accepted style after it.
  const size_t n = recorder.messages.size();
  ASSERT_GE(n, 2u);
  EXPECT_EQ(recorder.messages[n - 2], (UiMessage{kMsgArrowCloseUp, 4, 1310}));
  EXPECT_EQ(recorder.messages[n - 1], (UiMessage{kMsgArrowAccept, 4, 1310}));
}

TEST_F(ArrowPickerTest, EscapeRestoresTheOpeningStyle) {
  picker.SetArrowStyle(2);
  CArrowPopup* popup = Open();
  QTest::keyClick(popup, Qt::Key_Right);
  QTest::keyClick(popup, Qt::Key_Right);
  // The arrow keys do not start from the chosen style 2. With no cell under the mouse, the first
  // Right goes to cell 0 and the second to cell 1.
  EXPECT_EQ(popup->CurrentStyle(), 1);
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_EQ(picker.GetArrowStyle(), 2);
  const size_t n = recorder.messages.size();
  EXPECT_EQ(recorder.messages[n - 2], (UiMessage{kMsgArrowCloseUp, 2, 1310}));
  EXPECT_EQ(recorder.messages[n - 1], (UiMessage{kMsgArrowCancel, 2, 1310}));
}

TEST_F(ArrowPickerTest, KeysWrapRoundTheGrid) {
  struct Step {
    int from;
    Qt::Key key;
    int to;
  };
  // Up and Down move by 3, Left and Right by 1. A result above 5 becomes 0 and one below 0 becomes
  // 5, so the column is not kept: Down from 4 gives 7 and lands on 0, and Up from 1 gives -2 and
  // lands on 5.
  const Step steps[] = {{2, Qt::Key_Right, 3}, {5, Qt::Key_Right, 0}, {1, Qt::Key_Up, 5},
                        {0, Qt::Key_Left, 5},  {3, Qt::Key_Left, 2},  {4, Qt::Key_Down, 0}};
  for (const Step& step : steps) {
    CArrowPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    test::MoveMouse(popup, popup->CellRect(step.from).center());
    QTest::keyClick(popup, step.key);
    EXPECT_EQ(popup->HotCell(), step.to) << step.from;
    // Return accepts the cell and closes the popup, so the next round can open a new one.
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(picker.GetArrowStyle(), step.to);
    picker.SetArrowStyle(0);
  }
}

TEST_F(ArrowPickerTest, KeysWithoutAHotCellStartBeforeTheFirstCell) {
  // The missing cell counts as -1 in the same arithmetic: Down gives -1 + 3 = 2, while Up gives -4
  // and lands on 5.
  const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Right, 0}, {Qt::Key_Left, 5}, {Qt::Key_Up, 5}, {Qt::Key_Down, 2}};
  for (const auto& [key, to] : steps) {
    CArrowPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->HotCell(), -1);
    QTest::keyClick(popup, key);
    EXPECT_EQ(popup->HotCell(), to) << key;
    QTest::keyClick(popup, Qt::Key_Escape);
  }
}

TEST(ArrowPickerExchange, LoadsAndSavesTheStyle) {
  CArrowPicker picker(nullptr, 1);
  int style = 3;
  // The flag gives the direction, as in MFC data exchange: false loads the control from the
  // variable and true saves the control into it.
  DDX_ArrowPicker(false, picker, style);
  EXPECT_EQ(picker.GetArrowStyle(), 3);
  picker.SetArrowStyle(5);
  DDX_ArrowPicker(true, picker, style);
  EXPECT_EQ(style, 5);
}

TEST(LineStyleBox, ListsTheStylesAndReportsTheChoice) {
  Recorder recorder;
  CLineStyleComboBox box(nullptr, 1380);
  box.SetSink(recorder.Sink());
  box.FillBasicStyles();
  ASSERT_EQ(box.count(), 9);
  // Adds four entries to the nine already there and does not replace them.
  box.FillDoubleStyles();
  ASSERT_EQ(box.count(), 13);
  EXPECT_EQ(box.itemData(0).toInt(), 5);
  EXPECT_EQ(box.itemData(12).toInt(), 106);
  int style = 101;
  // Entries are found by the style number kept as item data, not by position: 101 stands at index
  // 7, and Down then reaches 102 at index 8.
  DDX_LineStyle(false, box, style);
  EXPECT_EQ(box.currentIndex(), 7);
  box.show();
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_Down);
  // A single message also proves that loading the style beforehand reported nothing, although the
  // sink was already set.
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], (UiMessage{kMsgLineStyle, 102, 1380}));
  DDX_LineStyle(true, box, style);
  EXPECT_EQ(style, 102);
  EXPECT_NE(box.RenderEntry(1, QSize(80, 18), false), box.RenderEntry(2, QSize(80, 18), false));
  EXPECT_NE(box.RenderEntry(1, QSize(80, 18), true), box.RenderEntry(1, QSize(80, 18), false));
}

// Pixels of a colour, red or black, in a grabbed picture.
int CountPixels(const QImage& shot, bool red) {
  int count = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // The limits leave room for blended edges: a pixel of (181, 89, 89) still counts as red.
      const bool isRed = c.red() > 180 && c.green() < 90 && c.blue() < 90;
      const bool isBlack = c.red() < 60 && c.green() < 60 && c.blue() < 60;
      if (red ? isRed : isBlack) ++count;
    }
  return count;
}

TEST(StyleBoxes, ThePagesBoxesShowTheLineAndThePatternWhenClosedAndNeverTheirTexts) {
  QWidget page;
  page.resize(300, 100);
  QComboBox* line = MakeLineStyleCombo(&page, "lineStyle", 101, false);
  QComboBox* hatch = MakeHatchCombo(&page, "pattern", 5);
  // The functions return plain QComboBox pointers, so the cast proves that the page really gets
  // the boxes that draw their own entries.
  auto* lineBox = dynamic_cast<CLineStyleComboBox*>(line);
  auto* hatchBox = dynamic_cast<CHatchStyleComboBox*>(hatch);
  ASSERT_NE(lineBox, nullptr);
  ASSERT_NE(hatchBox, nullptr);
  EXPECT_EQ(LineStyleOf(line), 101);
  EXPECT_EQ(HatchOf(hatch), 5);
  // The lowest byte of this number is red, unlike in a QRgb value. A colour that ordinary text
  // does not use separates the drawn sample from any text in the box.
  lineBox->SetLineColour(0x0000FF);  // red
  hatchBox->SetHatchColour(0x0000FF);
  for (QComboBox* box : {line, hatch}) {
    box->resize(120, 24);
    page.show();
    const QImage shot = box->grab().toImage();
    EXPECT_GT(CountPixels(shot, true), 40) << box->objectName().toStdString();
  }
  // "无" for no line: a text, but never the entry's own text "PS_NULL".
  line->setCurrentIndex(line->findData(5));
  EXPECT_EQ(CountPixels(line->grab().toImage(), true), 0);
}

TEST(HatchBox, EntriesWithEqualTextsLookDifferent) {
  Recorder recorder;
  CHatchStyleComboBox box(nullptr, 1126);
  box.SetSink(recorder.Sink());
  box.FillHatchStyles();
  ASSERT_EQ(box.count(), 7);
  EXPECT_EQ(box.CurrentHatch(), 3);
  std::vector<QImage> pictures;
  for (int i = 0; i < 7; ++i) pictures.push_back(box.RenderEntry(i, QSize(60, 18), false));
  // Entries 1 to 6 share one text, so a user can tell them apart by their picture alone. Each
  // picture is compared with all those before it, which covers every pair once.
  for (int i = 1; i < 7; ++i) {
    EXPECT_EQ(box.itemText(i), QStringLiteral("HS_HORIZONTA"));
    for (int j = 0; j < i; ++j) EXPECT_NE(pictures[static_cast<size_t>(i)], pictures[static_cast<size_t>(j)]) << i << j;
  }
  box.setCurrentIndex(0);
  int hatch = 4;
  DDX_HatchStyle(false, box, hatch);
  EXPECT_EQ(box.CurrentHatch(), 4);
  EXPECT_EQ(box.currentIndex(), 0);  // loading leaves the selection
  box.show();
  box.setFocus();
  // Down starts from the selected entry 0 and not from the loaded hatch 4. It reaches entry 1,
  // whose hatch number is 0, and the message carries that number and not the index.
  QTest::keyClick(&box, Qt::Key_Down);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], (UiMessage{kMsgHatchStyle, 0, 1126}));
}

TEST(NegativeStyleList, RedStylesAreDrawnRed) {
  CNegNumListBox list;
  list.AddSamples();
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.item(2)->text(), QStringLiteral("(-2000.20)"));
  EXPECT_EQ(CNegNumListBox::SampleColour(1), QColor(255, 0, 0));
  EXPECT_EQ(CNegNumListBox::SampleColour(3), QColor(255, 0, 0));
  EXPECT_EQ(CNegNumListBox::SampleColour(0), QColor(Qt::black));
  EXPECT_EQ(CNegNumListBox::SampleColour(2), QColor(Qt::black));
  list.resize(150, 120);
  list.show();
  const QImage shot = list.grab().toImage();
  auto hasRed = [&](int item) {
    const QRect row = list.visualItemRect(list.item(item));
    for (int y = row.top(); y <= row.bottom(); ++y) {
      for (int x = row.left(); x <= row.right(); ++x) {
        // visualItemRect counts from the viewport, while the picture shows the whole list with its
        // frame, so the viewport's offset has to be added.
        const QColor c = shot.pixelColor(x + list.viewport()->x(), y + list.viewport()->y());
        if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasRed(1));
  EXPECT_TRUE(hasRed(3));
  EXPECT_FALSE(hasRed(0));
  EXPECT_FALSE(hasRed(2));
}

TEST(PointAtClockAngle, PlacesAnglesClockwiseFromTwelve) {
  struct Case {
    // The angle is in tenths of a degree, so 900 is a quarter turn. Two thirds of extra go onto
    // the radius: 30 makes it 70 and puts the point at 50 - 70 = -20, while -4 makes it 47.33 and
    // leaves 2.67, cut to 2.
    int angle, extra;
    CPoint expected;
  };
  // Rectangle 0, 0, 300, 100: centre (150, 50), radius 50 (the width does not count). Results are truncated
  // toward zero, so a sine or cosine a hair below zero at 180 and 270 degrees takes one pixel off.
  const Case cases[] = {{0, 0, {150, 0}},    {900, 0, {200, 50}},  {-900, 0, {100, 49}}, {1800, 0, {149, 100}},
                        {4500, 0, {200, 50}}, {0, 30, {150, -20}}, {0, -4, {150, 2}}};
  for (const Case& c : cases) {
    CPoint point;
    PointAtClockAngle(0, 0, 300, 100, c.angle, c.extra, point);
    EXPECT_EQ(point, c.expected) << c.angle << " " << c.extra;
  }
}

// The pie chart places its labels with this one function: every angle of every size gives the same point.
TEST(PointAtClockAngle, IsThePiesLabelPoint) {
  // Mismatches are counted and checked once at the end, since the loops cover more than 190000
  // combinations and a broken formula would flood the output.
  int differing = 0;
  for (int height = 1; height <= 1201; height += 40) {
    for (int extra : {0, 7, -13, 250}) {
      // The range spans three full turns, including negative angles. The step of 7 shares no
      // factor with 3600, so the later turns test other angles than the first.
      for (int angle = -3600; angle <= 7200; angle += 7) {
        const CRect rect(-37, 11, 913, 11 + height);
        CPoint point;
        PointAtClockAngle(rect.left, rect.top, rect.right, rect.bottom, angle, extra, point);
        if (CPieChart::PointOnEllipse(rect, angle, extra) != point) ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
  // Points where the angle's factor decides the truncation.
  const struct {
    CRect rect;
    int angle, extra;
    CPoint expected;
  } edges[] = {{CRect(3418, 1600, 11871, 7068), 2400, 0, {5276, 5700}},
               {CRect(5715, 4726, 24006, 14356), -900, 0, {10045, 9540}},
               {CRect(-6568, -4203, 11351, 15137), -3000, 0, {10765, 632}},
               {CRect(5060, 9453, 19282, 27841), 2400, 180, {4104, 23303}}};
  // In the first case the centre is at y = 4334 and the radius is 2734. At 240 degrees the exact
  // result would be 4334 + 1367 = 5701, but the computed cosine lies a hair off -0.5, and
  // truncation gives 5700. A changed order of multiplication or another value of pi can move such
  // points by a pixel.
  for (const auto& e : edges) {
    CPoint point;
    PointAtClockAngle(e.rect.left, e.rect.top, e.rect.right, e.rect.bottom, e.angle, e.extra, point);
    EXPECT_EQ(point, e.expected) << e.angle;
    EXPECT_EQ(CPieChart::PointOnEllipse(e.rect, e.angle, e.extra), e.expected) << e.angle;
  }
  // Any stored angle is brought into one turn, the extreme ones too.
  for (const int angle : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
    CPoint point;
    PointAtClockAngle(0, 0, 1000, 1000, angle, 0, point);
    CPoint inTurn;
    // The remainder takes the sign of the angle in C++, hence the added turn and the second
    // reduction. The smallest int leaves -848 and becomes 2752, the largest leaves 847.
    const int reduced = static_cast<int>(((static_cast<long long>(angle) % 3600) + 3600) % 3600);
    PointAtClockAngle(0, 0, 1000, 1000, reduced, 0, inTurn);
    EXPECT_EQ(point, inTurn) << angle;
    EXPECT_EQ(CPieChart::PointOnEllipse(CRect(0, 0, 1000, 1000), angle, 0), inTurn) << angle;
  }
}

}  // namespace
}  // namespace pellon

#include "platform/text/Cp936.h"

namespace pellon {
namespace {

// The pickers hand a symbol on as exactly two bytes, so a table entry with a shorter or longer
// code could not be sent. Converting back must also give the same symbol, or another one would end
// up in the text.
TEST(SymbolTables, EverySymbolIsOneDoubleByteCharacter) {
  for (const bool popup : {false, true}) {
    for (const int tab : {CSymbolGrid::kTabSigns, CSymbolGrid::kTabNumerals, CSymbolGrid::kTabGreek}) {
      for (const QString& symbol : CSymbolGrid::Table(tab, popup)) {
        const std::string bytes = platform::QStringToCp936(symbol);
        ASSERT_EQ(bytes.size(), 2u) << symbol.toStdString();
        // Plain char may be signed, and 0xA1 would then compare as a negative number.
        EXPECT_GE(static_cast<unsigned char>(bytes[0]), 0xA1) << symbol.toStdString();
        EXPECT_EQ(platform::Cp936ToQString(bytes), symbol);
      }
    }
  }
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(ArrowPickerLifetime, APickerDestroyedWhileItsPopupIsOpenClosesIt) {
  // A QPointer turns null when its object is destroyed, so it can be checked after the picker has
  // gone, where a plain pointer would dangle.
  QPointer<CArrowPopup> popup;
  {
    CArrowPicker picker(nullptr, 7);
    picker.resize(60, 20);
    picker.show();
    QTest::mouseClick(&picker, Qt::LeftButton);
    popup = picker.Popup();
    ASSERT_FALSE(popup.isNull());
  }
  // No event loop runs here, so a deletion requested with deleteLater would stay pending. This
  // call carries out such deletions at once.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(popup.isNull());
}

}  // namespace
}  // namespace pellon
