/*
 * Drives the editor's toolbars, combo boxes, popups and menu bar with simulated mouse and key
 * events and checks which messages and visible states result. A bar is given a sink when it is
 * created or loaded, input goes to its widgets, and the recorded messages are then compared in
 * order. State travels the other way through query functions that answer whether a command id is
 * enabled or checked. Sample tips of the font boxes are driven by calling their timer handler
 * directly, so no test waits for a tick. Widgets are shown before they get input, because sizes,
 * hit positions and popups depend on it.
 */
#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include "editor/ui/BitmapPicker.h"
#include "tests/editor/ui/MouseMoves.h"
#include "editor/ui/FlatComboBox.h"
#include "editor/ui/MenuBar.h"
#include "editor/ui/ToolBars.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

// Collects what the bars send to the view.
struct Recorder {
  std::vector<UiMessage> messages;
  // The returned sink captures the recorder's address, so the recorder has to outlive the bar that
  // holds the sink and must not be moved meanwhile. The tests that pair the two as locals declare
  // the recorder first, which makes it the last to be destroyed.
  UiMessageSink Sink() {
    return [this](const UiMessage& message) { messages.push_back(message); };
  }
};

TEST(MainBar, ButtonsInResourceOrderSendTheirCommands) {
  Recorder recorder;
  CMainBar bar;
  ASSERT_EQ(bar.Create(recorder.Sink()), 1);
  bar.show();
  // The comparison covers position as well as content, zeros included, so moving a button to
  // another group fails just as a missing one does.
  const std::vector<int> expected = {57600, 57601, 57603, 0,    57609, 57607, 0,   57635, 57634, 57637, 0,    57643,
                                     57644, 0,     2884,  2953, 2853,  204,   2954, 0,    135,   0,     33296};
  EXPECT_EQ(bar.ButtonIds(), expected);
  EXPECT_EQ(bar.ActionOf(2954)->toolTip(), QStringLiteral("插入特殊符号"));
  auto* save = qobject_cast<QToolButton*>(bar.ButtonOf(57603));
  // qobject_cast gives null when the widget is not a QToolButton, so the test stops here instead
  // of clicking a null pointer.
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  auto* select = qobject_cast<QToolButton*>(bar.ButtonOf(33296));
  QTest::mouseClick(select, Qt::LeftButton);
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0], CommandMessage(57603));
  // The first message is compared whole; this one only by command id and notification code, which
  // leaves its remaining field open.
  EXPECT_EQ(CommandId(recorder.messages[1]), 33296);
  EXPECT_EQ(CommandNotification(recorder.messages[1]), 0);
}

TEST(MainBar, ZoomBoxListsElevenEntriesAndReportsTheChoice) {
  Recorder recorder;
  CMainBar bar;
  bar.Create(recorder.Sink());
  bar.show();
  CFlatComboBox* zoom = bar.ZoomBox();
  ASSERT_EQ(zoom->count(), 11);
  EXPECT_EQ(zoom->currentText(), QStringLiteral("100%"));
  EXPECT_EQ(zoom->itemText(10), QStringLiteral("双页"));
  EXPECT_EQ(zoom->width(), 65);
  zoom->setFocus();
  // The box starts on "100%", so one step down reaches entry 4. That single key press yields two
  // messages, the selection change first and the end of the selection second.
  QTest::keyClick(zoom, Qt::Key_Down);  // entry 4, "75%", chosen from the keyboard
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0], CommandMessage(135, kCbnSelChange));
  EXPECT_EQ(recorder.messages[1], CommandMessage(135, kCbnSelEndOk));
  const CMainBar::Zoom chosen = CMainBar::ZoomOfEntry(zoom->currentIndex());
  EXPECT_EQ(chosen.kind, CMainBar::ZoomKind::Percent);
  EXPECT_EQ(chosen.percent, 75);
  EXPECT_EQ(CMainBar::ZoomOfEntry(8).kind, CMainBar::ZoomKind::PageWidth);
  EXPECT_EQ(CMainBar::ZoomOfEntry(10).kind, CMainBar::ZoomKind::TwoPages);

  // ShowZoom is the opposite direction: a zoom state picks the entry to display. For WholePage the
  // kind alone decides, so its percent of 0 has no influence and entry 9 is selected.
  bar.ShowZoom({CMainBar::ZoomKind::Percent, 150});
  EXPECT_EQ(zoom->currentText(), QStringLiteral("150%"));
  bar.ShowZoom({CMainBar::ZoomKind::WholePage, 0});
  EXPECT_EQ(zoom->currentIndex(), 9);
  bar.ShowZoom({CMainBar::ZoomKind::Percent, 25});
  EXPECT_EQ(zoom->currentIndex(), 6);
}

TEST(FormatBar, SizeBoxHoldsFortyOneSizesAndTakesATypedOne) {
  Recorder recorder;
  CFormatBar bar;
  ASSERT_EQ(bar.Create(recorder.Sink()), 1);
  bar.show();
  CFontSizeComboBox* size = bar.FontSizeBox();
  ASSERT_EQ(size->count(), 41);
  EXPECT_EQ(size->currentText(), QStringLiteral("五号"));
  // Named sizes have negative codes and point sizes positive ones. The name at row 9 reports -9,
  // while a typed 13 reports 13, so the sign tells a receiver which kind it got.
  EXPECT_EQ(size->SelectedSizeCode(), -9);
  EXPECT_EQ(size->itemText(40), QStringLiteral("748"));
  size->setFocus();
  // Selecting the old text lets the typed digits replace it; otherwise they would be added to the
  // size name. Two digits and Return give one message in total, so the typing itself must not
  // report a change.
  size->lineEdit()->selectAll();
  QTest::keyClicks(size, "13");
  QTest::keyClick(size, Qt::Key_Return);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], CommandMessage(133, kCbnSelChange));
  EXPECT_EQ(size->SelectedSizeCode(), 13);

  bar.ShowFont(QStringLiteral("宋体"), -8);
  EXPECT_EQ(size->currentText(), QStringLiteral("小四号"));
  bar.ShowFont(QStringLiteral("宋体"), 13);
  EXPECT_EQ(size->currentText(), QStringLiteral("13"));
  bar.ShowFont(QStringLiteral("宋体"), 12);
  EXPECT_EQ(size->currentIndex(), 22);
}

TEST(FormatBar, FontNameBoxStartsOnSongAndReportsAChoice) {
  Recorder recorder;
  CFormatBar bar;
  bar.Create(recorder.Sink());
  bar.show();
  CFontNameComboBox* names = bar.FontNameBox();
  EXPECT_EQ(names->currentText(), QStringLiteral("宋体"));
  EXPECT_EQ(names->width(), 142);
  // The filter is checked against the faces this machine really offers, whatever their number,
  // while the FillFaces test uses a fixed list.
  for (int i = 0; i < names->count(); ++i) EXPECT_FALSE(names->itemText(i).contains(QStringLiteral("711")));
  names->setFocus();
  QTest::keyClick(names, Qt::Key_Down);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], CommandMessage(132, kCbnSelChange));
}

TEST(FontNameBox, ListsTheGivenFacesInTheirOrderWithoutThoseNamed711) {
  CFontNameComboBox box;
  // Four pairs go in and two rows come out: the second is dropped for the 711 in its name and the
  // fourth because its name is already listed. The rows keep the order given, so the first pair
  // stays ahead of the third and nothing is sorted.
  box.FillFaces({{QStringLiteral("黑体"), QStringLiteral("WenQuanYi Micro Hei")},
                 {QStringLiteral("Code711"), QStringLiteral("Some Face")},
                 {QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")},
                 {QStringLiteral("黑体"), QStringLiteral("WenQuanYi Micro Hei")}});
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), QStringLiteral("黑体"));
  EXPECT_EQ(box.itemText(1), QStringLiteral("宋体"));
  EXPECT_EQ(box.itemData(1, Qt::ToolTipRole).toString(), QStringLiteral("宋体 → AR PL UMing CN"));
}

TEST(FontNameBox, OffersTheDocumentNamesMappedToInstalledFaces) {
  CFormatBar bar;
  bar.Create({});
  CFontNameComboBox* names = bar.FontNameBox();
  const QStringList expectedStart = {QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"),
                                     QStringLiteral("仿宋"), QStringLiteral("隶书")};
  // The loop below indexes the box by position, so a list that is too short ends the test here.
  ASSERT_GE(names->count(), expectedStart.size());
  for (int i = 0; i < expectedStart.size(); ++i) EXPECT_EQ(names->itemText(i), expectedStart[i]) << i;
  const QStringList installed = QFontDatabase::families();
  for (int i = 0; i < names->count(); ++i) {
    // The box lists names as documents use them, and the tooltip says which installed face stands
    // in for each. A name that is itself an installed family fails this check, and so does a
    // tooltip whose face is not installed.
    EXPECT_FALSE(installed.contains(names->itemText(i))) << names->itemText(i).toStdString();  // not machine names
    const QString tip = names->itemData(i, Qt::ToolTipRole).toString();
    // The section after the arrow is the face: "宋体 → AR PL UMing CN" gives "AR PL UMing CN". A
    // tooltip without an arrow gives an empty string, which is no installed family and fails
    // below.
    const QString face = tip.section(QStringLiteral(" → "), 1);
    EXPECT_TRUE(installed.contains(face)) << tip.toStdString();
  }
  // These two mappings are fixed, so the machine running the test needs both named font families
  // installed.
  EXPECT_EQ(names->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("宋体 → AR PL UMing CN"));
  EXPECT_EQ(names->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("楷体 → AR PL UKai CN"));
  EXPECT_EQ(names->toolTip(), QStringLiteral("宋体 → AR PL UMing CN"));
}

TEST(FontSizeBox, SampleHeightsOfNamedAndPointSizes) {
  EXPECT_EQ(CFontSizeComboBox::SampleHeight(9, QStringLiteral("五号")), 370);
  // Heights are in hundredths of a millimetre: 12 points are 12 * 2540 / 72 = 423.3, cut to 423.
  // Text that is no number, as "abc" in the next check, falls back to 370, the height of the named
  // size at row 9.
  EXPECT_EQ(CFontSizeComboBox::SampleHeight(22, QStringLiteral("12")), 423);
  EXPECT_EQ(CFontSizeComboBox::SampleHeight(30, QStringLiteral("abc")), 370);
  EXPECT_EQ(CFontSizeComboBox::NamedSizeHeight(0), 1267);
  EXPECT_EQ(CFontSizeComboBox::NamedSizeHeight(14), 185);
}

TEST(FontSizeBox, OpenListShowsTheSampleOfTheHighlightedEntry) {
  CFormatBar bar;
  bar.Create({});
  bar.show();
  CFontSizeComboBox* size = bar.FontSizeBox();
  // The sample tip exists only while the list is open. Hiding the list makes SampleTip() null
  // again, so the pointer is fetched anew for each check instead of being kept.
  size->showPopup();
  ASSERT_NE(size->SampleTip(), nullptr);
  EXPECT_TRUE(size->IsSampling());
  EXPECT_EQ(size->SampleTip()->SampleText(), QStringLiteral("中文"));
  size->view()->setCurrentIndex(size->model()->index(22, 0));  // "12"
  // The tip follows the highlighted row when the timer handler runs, not at the moment the row
  // changes, so the handler has to be called before the height is read.
  size->OnSampleTimer();
  const int dpi = size->logicalDpiY();
  // Turns hundredths of a millimetre into pixels; adding 1270, half of 2540, rounds to the
  // nearest. At 96 dpi this is (423 * 96 + 1270) / 2540 = 41878 / 2540, which gives 16.
  EXPECT_EQ(size->SampleTip()->FontHeight(), (423 * dpi + 1270) / 2540);
  const int shown = size->SampleTip()->ShowCount();
  size->OnSampleTimer();  // the same height: nothing redrawn
  EXPECT_EQ(size->SampleTip()->ShowCount(), shown);
  size->hidePopup();
  EXPECT_EQ(size->SampleTip(), nullptr);
  EXPECT_FALSE(size->IsSampling());
}

TEST(FontSampleTip, CharsetFollowsTheFirstLetterAndRepeatsAreIgnored) {
  CFontSampleTip tip;
  tip.Create(nullptr, QStringLiteral("中文ABC"));
  // The sample text is the same in each call, so the charset follows the face name alone: a Latin
  // first letter gives the default charset, a Chinese one the GB2312 charset.
  tip.ShowFontName(10, 10, QStringLiteral("Arial"));
  EXPECT_EQ(tip.Charset(), CFontSampleTip::kDefaultCharset);
  EXPECT_EQ(tip.ShowCount(), 1);
  // ShowCount rises only when the tip is really redrawn. Repeating the same position and face
  // leaves it at 1, and an empty face name further down leaves it at 2.
  tip.ShowFontName(10, 10, QStringLiteral("Arial"));
  EXPECT_EQ(tip.ShowCount(), 1);
  tip.ShowFontName(10, 10, QStringLiteral("宋体"));
  EXPECT_EQ(tip.Charset(), CFontSampleTip::kGb2312Charset);
  EXPECT_EQ(tip.ShowCount(), 2);
  tip.ShowFontName(10, 10, QString());
  EXPECT_EQ(tip.ShowCount(), 2);
}

TEST(FlatToolBar, CommandUpdateShowsCheckedAndDisabledStatesAndClicksDoNotToggle) {
  Recorder recorder;
  CFormatBar bar;
  bar.Create(recorder.Sink());
  bar.show();
  bool boldOn = true;
  // The query holds boldOn by reference, so changing the variable later changes the answer without
  // building a new query. Ids it does not mention keep the default state.
  const CmdUiQuery query = [&boldOn](int id) {
    CmdUiState state;
    if (id == 181) state.checked = boldOn;
    if (id == 2902) state.enabled = false;
    return state;
  };
  // OnUpdateCmdUI asks the query about the bar's commands and returns whether a button changed.
  // The second call with the same answers therefore returns false.
  EXPECT_TRUE(bar.OnUpdateCmdUI(query));
  auto* bold = qobject_cast<QToolButton*>(bar.ButtonOf(181));
  EXPECT_TRUE(bold->isChecked());
  EXPECT_FALSE(bar.ButtonOf(2902)->isEnabled());
  EXPECT_FALSE(bar.OnUpdateCmdUI(query));  // nothing changed
  // A checkable QToolButton would normally flip on a click. Here the click only sends the command,
  // and the button stays checked until a later query answers otherwise.
  QTest::mouseClick(bold, Qt::LeftButton);
  EXPECT_TRUE(bold->isChecked());  // the view decides
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], CommandMessage(181));
  boldOn = false;
  EXPECT_TRUE(bar.OnUpdateCmdUI(query));
  EXPECT_FALSE(bold->isChecked());
}

TEST(ChartTypePicker, PicturePartRepeatsTheLastTypeAndTheGridPicksAnother) {
  Recorder recorder;
  CMainBar bar;
  bar.Create(recorder.Sink());
  bar.show();
  CBitmapPickerButton* picker = bar.ChartPicker();
  EXPECT_EQ(picker->width(), 38);
  CBitmapGridPopup& popup = picker->Popup();
  EXPECT_EQ(popup.width(), 82);
  EXPECT_EQ(popup.CellWidth(), 16);
  ASSERT_EQ(popup.Tooltips().size(), 9);
  EXPECT_EQ(popup.Tooltips()[8], QStringLiteral("饼图"));

  // The picker has two zones. At x = 5 the picture part sends the current type at once; near the
  // right edge, at 38 - 5 = 33, the arrow opens the grid and sends nothing yet.
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, 5));  // picture part: type 0 after start
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], (UiMessage{204, 0, 0}));

  // A press without a release is enough to open the grid, which is why IsDropped() is checked
  // before the button comes up.
  QTest::mousePress(picker, Qt::LeftButton, {}, QPoint(picker->width() - 5, 5));  // the arrow
  EXPECT_TRUE(picker->IsDropped());
  EXPECT_TRUE(popup.isVisible());
  const QPoint cell5 = popup.CellRect(5).center();
  // The pointer is moved first because the hot cell follows mouse movement; the click then picks
  // that cell, closes the grid and sends its index as the last field of the message.
  test::MoveMouse(&popup, cell5);
  EXPECT_EQ(popup.HotCell(), 5);
  QTest::mouseClick(&popup, Qt::LeftButton, {}, cell5);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_FALSE(picker->IsDropped());
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[1], (UiMessage{204, 0, 5}));
  // The choice is remembered: the picture part now sends type 5, where the same click sent 0 at
  // the start.
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(recorder.messages.back(), (UiMessage{204, 0, 5}));
}

TEST(BitmapGridPopup, GapsCountToTheNextCellAndOutsideFindsNone) {
  CBitmapGridPopup popup;
  ASSERT_TRUE(popup.Create(0, 0, 3, 3, ChartTypeStrip(), 9, nullptr, QString()));
  // A popup that has already been created refuses a second Create and keeps the layout of the
  // first, which the checks below rely on.
  EXPECT_FALSE(popup.Create(0, 0, 3, 3, ChartTypeStrip(), 9, nullptr, QString()));
  EXPECT_EQ(popup.height(), 25 * 3 + 9);  // no tooltip line
  EXPECT_EQ(popup.CellAt(QPoint(4, 4)), 0);
  // The cells start after a border of 4 and repeat every 24 pixels across. (27 - 4) / 24 is 0 and
  // (28 - 4) / 24 is 1, so both positions fall on the two sides of one boundary.
  EXPECT_EQ(popup.CellAt(QPoint(4 + 23, 10)), 0);  // last pixel of cell 0 (16 + 8 wide)
  EXPECT_EQ(popup.CellAt(QPoint(4 + 24, 10)), 1);  // the gap after it
  // Down the grid the step is 25: (59 - 4) / 25 gives row 2 and (10 - 4) / 24 gives column 0,
  // hence index 2 * 3 + 0 = 6.
  EXPECT_EQ(popup.CellAt(QPoint(10, 4 + 2 * 25 + 5)), 6);
  EXPECT_EQ(popup.CellAt(QPoint(2, 2)), -1);
  // x is 80, and (80 - 4) / 24 = 3 is one past the last column. The result has to be -1 and not
  // the first cell of the next row.
  EXPECT_EQ(popup.CellAt(QPoint(4 + 3 * 25 + 1, 10)), -1);
}

// ---- menu bar ----

class MenuBarTest : public ::testing::Test {
 protected:
  // The sink and the preparer are set before the menu is loaded. The bar is in no layout, so it
  // needs an explicit geometry, and the window must be exposed before clicks can be aimed at its
  // buttons and popups can open.
  void SetUp() override {
    window.resize(600, 300);
    // The window is the parent and deletes the bar, so the fixture holds a plain pointer and must
    // not delete it.
    bar = new CMenuBar(&window);
    bar->SetCommandSink(recorder.Sink());
    // Answers for any menu id: 57643 is disabled, 2848 is checked, and the rest are enabled and
    // unchecked. The state tests below depend on these two ids.
    bar->SetPopupPreparer([this](int id) {
      CmdUiState state;
      state.enabled = id != 57643;
      state.checked = id == 2848;
      return state;
    });
    ASSERT_TRUE(bar->LoadMenuBar(MainMenu()));
    bar->setGeometry(0, 0, 600, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void ClickButton(int index) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(index)).center());
  }
  // Looks at one level only and skips entries that open a submenu, returning null when nothing
  // fits. An action without data reads as 0, so ask for nonzero ids.
  QAction* ItemOf(QMenu* menu, int id) {
    for (QAction* action : menu->actions()) {
      if (action->data().toInt() == id && action->menu() == nullptr) return action;
    }
    return nullptr;
  }

  QWidget window;
  CMenuBar* bar = nullptr;
  Recorder recorder;
};

TEST_F(MenuBarTest, ShowsTheSevenPopupsOfTheMainMenu) {
  ASSERT_EQ(bar->ItemCount(), 7);
  const QStringList titles = {"文件(&F)", "编辑(&E)", "插入(&I)", "格式(&O)", "工具(&T)", "数据(&D)", "表格(&G)"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bar->actions().at(i)->text(), titles.at(i));
  // A definition without entries is refused, even though a menu is already loaded.
  EXPECT_FALSE(bar->LoadMenuBar(MenuItemDef{}));
}

TEST_F(MenuBarTest, ArrowsMoveTheOpenPopupRoundTheBar) {
  ClickButton(6);
  ASSERT_EQ(bar->CurrentItem(), 6);
  // While a popup is open it receives the keys, so they are sent to the popup and not to the bar.
  // From index 6, the last, Right wraps to 0, and Left from 0 goes back to 6; -1 means that
  // nothing is open.
  QTest::keyClick(bar->PopupOf(6), Qt::Key_Right);
  EXPECT_EQ(bar->CurrentItem(), 0);
  QTest::keyClick(bar->PopupOf(0), Qt::Key_Left);
  EXPECT_EQ(bar->CurrentItem(), 6);
  QTest::keyClick(bar->PopupOf(6), Qt::Key_Escape);
  EXPECT_EQ(bar->CurrentItem(), -1);
}

TEST_F(MenuBarTest, ClickingTheOpenButtonClosesItsPopup) {
  ClickButton(1);
  ASSERT_EQ(bar->CurrentItem(), 1);
  // The second click has to end with nothing open, rather than close the popup and open it again.
  ClickButton(1);
  EXPECT_EQ(bar->CurrentItem(), -1);
}

TEST_F(MenuBarTest, EscapeInASubmenuClosesTheWholePopup) {
  ClickButton(2);
  QMenu* insert = bar->PopupOf(2);
  ASSERT_NE(insert, nullptr);
  QMenu* shapes = nullptr;
  for (QAction* action : insert->actions()) {
    // Submenus are found by their text, because ItemOf passes over actions that have a menu.
    if (action->menu() != nullptr && action->text() == QStringLiteral("图形(&G)")) shapes = action->menu();
  }
  ASSERT_NE(shapes, nullptr);
  shapes->popup(insert->mapToGlobal(QPoint(insert->width(), 0)));
  ASSERT_TRUE(shapes->isVisible());
  // A plain QMenu closes just the submenu on Escape. This menu bar has to take the parent popup
  // down as well, so both are checked.
  QTest::keyClick(shapes, Qt::Key_Escape);
  EXPECT_FALSE(shapes->isVisible());
  EXPECT_FALSE(insert->isVisible());
}

TEST_F(MenuBarTest, ChosenItemSendsItsCommandAndThePreparerSetsStates) {
  ClickButton(0);
  QMenu* file = bar->PopupOf(0);
  QAction* pageSetup = ItemOf(file, 2873);
  ASSERT_NE(pageSetup, nullptr);
  EXPECT_EQ(pageSetup->text(), QStringLiteral("页面设置(&U)..."));
  // The check marks come from the preparer, which has to have run by the time the popup is open.
  EXPECT_TRUE(ItemOf(file, 2848)->isChecked());
  EXPECT_FALSE(ItemOf(file, 2849)->isChecked());
  // trigger() fires the action without a mouse and does not close the popup, so the popup is
  // hidden by hand before the next button is clicked.
  pageSetup->trigger();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0], CommandMessage(2873));
  file->hide();
  ClickButton(1);
  EXPECT_FALSE(ItemOf(bar->PopupOf(1), 57643)->isEnabled());
  EXPECT_TRUE(ItemOf(bar->PopupOf(1), 57644)->isEnabled());
}

TEST_F(MenuBarTest, AltAndMnemonicsDoNotOpenThePopups) {
  window.activateWindow();
  // The first title carries the mnemonic F, so Alt+F would open it in an ordinary QMenuBar. Alt
  // alone followed by Down must not open a popup either, and none of these keys may send a
  // command.
  QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(bar->CurrentItem(), -1);
  QTest::keyClick(&window, Qt::Key_Alt);
  QTest::keyClick(&window, Qt::Key_Down);
  EXPECT_EQ(bar->CurrentItem(), -1);
  EXPECT_TRUE(recorder.messages.empty());
}

TEST(EditorMenus, RulerMenuHoldsTheRulerCommandsInOrder) {
  const MenuItemDef& ruler = RulerMenu();
  // The root is just a container: its one child is the popup, and the commands lie one level
  // further down, the last of them in a nested popup.
  ASSERT_EQ(ruler.children.size(), 1u);
  const MenuItemDef& popup = ruler.children[0];
  ASSERT_EQ(popup.children.size(), 4u);
  EXPECT_EQ(popup.children[0].id, 2873);
  EXPECT_EQ(popup.children[1].id, 2848);
  EXPECT_EQ(popup.children[2].id, 2849);
  ASSERT_TRUE(popup.children[3].IsPopup());
  EXPECT_EQ(popup.children[3].children[2].id, 33284);
  ASSERT_NE(FindMenuItem(MainMenu(), 33070), nullptr);
  // The texts are C strings, so they are compared by content; comparing the pointers would say
  // nothing about the wording.
  EXPECT_STREQ(FindMenuItem(MainMenu(), 33070)->text, "表格(&F)...");
  EXPECT_EQ(FindMenuItem(MainMenu(), 1), nullptr);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(FlatComboBox, LightsUpUnderTheMouseAndShowsTheButtonDown) {
  CFlatComboBox box;
  box.addItems({QStringLiteral("a"), QStringLiteral("b")});
  box.resize(80, 22);
  box.show();
  EXPECT_EQ(box.CurrentLook(), CFlatComboBox::kLookNormal);
  // The events are built by hand and sent directly, so the result does not depend on where the
  // real pointer is.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(&box, &enter);
  EXPECT_TRUE(box.IsHoverLook());
  EXPECT_EQ(box.CurrentLook(), CFlatComboBox::kLookHover);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);
  EXPECT_TRUE(box.IsButtonDown());
  EXPECT_EQ(box.CurrentLook(), CFlatComboBox::kLookButtonDown);
  // A QComboBox opens its list on the press, so the list is closed before the release is sent to
  // the box itself.
  box.hidePopup();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&box, &release);
  EXPECT_FALSE(box.IsButtonDown());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&box, &leave);
  EXPECT_EQ(box.CurrentLook(), CFlatComboBox::kLookNormal);
}

}  // namespace
}  // namespace pellon

#include "editor/ui/EditorBars.h"
#include "editor/ui/SymbolPicker.h"
#include "editor/ui/TableSizePopup.h"

namespace pellon {
namespace {

TEST(EditorBars, RoutesCommandsToTheFrameAndPicksToTheView) {
  Recorder commands;
  Recorder view;
  int asked = 0;
  CEditorBars bars;
  ASSERT_EQ(bars.Create(commands.Sink(), view.Sink(),
                        [&asked](int id) {
                          // The query disables 57644 and checks 181, one id on each bar, which
                          // shows that both bars use the same query. The count proves that it is
                          // asked without the test calling an update itself.
                          ++asked;
                          return CmdUiState{id != 57644, id == 181};
                        }),
            1);
  bars.resize(800, 90);
  bars.show();
  EXPECT_GT(asked, 0);
  EXPECT_FALSE(bars.MainBar()->ButtonOf(57644)->isEnabled());
  EXPECT_TRUE(qobject_cast<QToolButton*>(bars.FormatBar()->ButtonOf(181))->isChecked());

  QTest::mouseClick(qobject_cast<QToolButton*>(bars.MainBar()->ButtonOf(57601)), Qt::LeftButton);
  ASSERT_EQ(commands.messages.size(), 1u);
  EXPECT_EQ(commands.messages[0], CommandMessage(57601));

  QTest::mouseClick(qobject_cast<QToolButton*>(bars.MainBar()->ButtonOf(2953)), Qt::LeftButton);
  EXPECT_EQ(commands.messages.size(), 1u);  // the grid opens here
  CTableSizePopup* grid = bars.MainBar()->TableSizePopup();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isVisible());
  // Cells are 20 pixels apart after a border of 4, so this point lies in column 2, row 1, counted
  // from 0. The message counts from 1 and gives rows first: 2 rows, 3 columns.
  const QPoint cell(4 + 2 * 20 + 9, 4 + 1 * 20 + 9);
  test::MoveMouse(grid, cell);
  // The size is picked on the release, so no press is sent; the move before it marks the cell
  // under the pointer.
  QTest::mouseRelease(grid, Qt::LeftButton, {}, cell);
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], (UiMessage{kMsgTableSize, 2, 3}));

  // Opening the symbol popup has to close the table grid, so the two are not visible together.
  QTest::mouseClick(qobject_cast<QToolButton*>(bars.MainBar()->ButtonOf(2954)), Qt::LeftButton);
  ASSERT_NE(bars.MainBar()->SymbolPopup(), nullptr);
  EXPECT_TRUE(bars.MainBar()->SymbolPopup()->isVisible());
  EXPECT_FALSE(grid->isVisible());

  QTest::mouseClick(bars.MainBar()->ChartPicker(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(view.messages.back(), (UiMessage{kMsgChartType, 0, 0}));
  // Still the single command from the plain button: opening the popups and picking from them
  // reached the view or nobody, but not the frame.
  EXPECT_EQ(commands.messages.size(), 1u);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(EditorMenus, MainMenuItemsCarryTheirCommandsAndTexts) {
  struct Entry {
    int id;
    const char* text;
  };
  const Entry entries[] = {
      {57643, "撤消(&U)"},        {57644, "恢复(&R)"},           {57635, "剪切(&T)"},
      {57642, "全选(&L)"},        {2873, "页面设置(&U)..."},     {33058, "删除当前页(&D)"},
      {33357, "在最后插入工作表(&L)"}, {2946, "重命名(&R)"},     {33189, "设置当前工作表密码(&W)..."},
      {33124, "页号(&N)..."},     {41704, "水印(&M)..."},        {179, "日期和时间(&T)..."},
      {33070, "表格(&F)..."},     {33231, "圆形印章(&C)..."},    {33114, "文字圆(&Q)"},
      {57696, "字体(&F)..."},     {2995, "段落(&P)..."},         {2931, "分解表元(&S)..."},
      {33073, "表格外观格式(&O)..."}, {33145, "灌入数据(&I)..."}, {2897, "绘制表格"},
      {33171, "查看序列(&V)..."}, {33155, "绝对锁定选中对象(&A)"}, {41718, "衬于文字下方(&H)"},
      {33158, "对象属性(&O)..."}, {57609, "打印预览(&V)"},       {33362, "接受或拒绝修订..."},
      {57606, "设置打印机(&R)..."}};
  // The search goes through nested popups, so an entry may move to another submenu without failing
  // here. A missing id stops the loop, while wrong texts are reported one by one with their id.
  for (const Entry& entry : entries) {
    const MenuItemDef* item = FindMenuItem(MainMenu(), entry.id);
    ASSERT_NE(item, nullptr) << entry.id;
    EXPECT_STREQ(item->text, entry.text) << entry.id;
  }
}

TEST(FontNameBox, OpenListShowsTheHighlightedFamilyInTheSample) {
  CFormatBar bar;
  bar.Create({});
  bar.show();
  CFontNameComboBox* names = bar.FontNameBox();
  const int song = names->findText(QStringLiteral("宋体"));
  ASSERT_GE(song, 0);
  names->showPopup();
  ASSERT_NE(names->SampleTip(), nullptr);
  EXPECT_EQ(names->SampleTip()->SampleText(), QStringLiteral("中文ABC"));
  // This moves the highlight in the open list without choosing the row, which is what the sample
  // follows.
  names->view()->setCurrentIndex(names->model()->index(song, 0));
  names->OnSampleTimer();
  // The tip keeps the document's name for the font, not the installed face it is mapped to, and
  // its Chinese first character gives the GB2312 charset.
  EXPECT_EQ(names->SampleTip()->FontName(), QStringLiteral("宋体"));
  EXPECT_EQ(names->SampleTip()->Charset(), CFontSampleTip::kGb2312Charset);
  EXPECT_TRUE(names->SampleTip()->isVisible());
  names->hidePopup();
  EXPECT_EQ(names->SampleTip(), nullptr);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(ChartTypePicker, ADisabledPickerShowsItsPictureGreyed) {
  CMainBar bar;
  bar.Create({});
  bar.show();
  CBitmapPickerButton* picker = bar.ChartPicker();
  const QImage enabled = picker->grab().toImage();
  picker->setEnabled(false);
  const QImage disabled = picker->grab().toImage();
  EXPECT_NE(enabled, disabled);
  // Finds one vivid pixel, on Qt's scale of 0 to 255. Pure red has saturation and value 255 and
  // counts; a grey has saturation 0 and does not, nor does a very dark colour. Two images that
  // merely differ would not prove that the colour is gone, so both are searched.
  auto hasStrongColour = [](const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.saturation() > 150 && c.value() > 100) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(hasStrongColour(enabled));
  EXPECT_FALSE(hasStrongColour(disabled));
}

}  // namespace
}  // namespace pellon
