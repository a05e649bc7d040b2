/*
 * Runs the editor's dialogs without a person and checks what they accept, refuse and hand back.
 * ScriptedDialogs answers at the level of members: each queued entry may change the dialog's
 * fields and names the button that ends that round. ScopedWidgetResponder works one level lower
 * and receives the built QDialog, so real combos, edits and buttons can be read and operated. A
 * refused OK shows the same dialog again, so such tests queue one answer per round and count the
 * recorded messages. Plain helper functions for sizes, dates, styles and indents are checked
 * directly by their return values.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <cstdlib>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/model/Ansi.h"
#include "editor/ui/CellPages.h"
#include "editor/ui/ParagraphDialogs.h"
#include "editor/ui/SmallDialogs.h"
#include "tests/editor/ui/ScriptedSheets.h"
#include "editor/ui/TableDialogs.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"
#include "tests/editor/ui/ScriptedDialogs.h"

namespace pellon {
namespace {

using test::ScriptedDialogs;

TEST(SortDialog, RefusesWhenNoKeyIsChosenAndTakesKeyThreeAlone) {
  test::TableFixture fixture;
  auto table = fixture.Grid(2, 2);
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  // With no key chosen the OK is refused with a message and the dialog comes back, which uses the
  // second answer. There key three is set while the first two stay 0, and that is accepted.
  dialogs.Queue<CSortDlg>(CFormDialog::kOk, [](CSortDlg& d) { d.m_key1 = d.m_key2 = d.m_key3 = 0; });
  dialogs.Queue<CSortDlg>(CFormDialog::kOk, [](CSortDlg& d) { d.m_key3 = 2; });
  CSortDlg dialog(nullptr, *table);
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_key3, 2);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请最少选择一个关键字!"));
  EXPECT_EQ(messages.Last().Icon(), platform::MB_ICONSTOP);
}

TEST(SortDialog, OptionsSwitchTheKeyNamesToColumns) {
  test::TableFixture fixture;
  auto table = fixture.Grid(3, 2);
  ScriptedDialogs dialogs;
  // The extra button leads to the options dialog and then back to the sort dialog, hence the ids
  // 272, 275, 272. The options stay taken although the sort dialog itself is cancelled afterwards.
  dialogs.Queue<CSortDlg>(CFormDialog::kExtraButton);
  dialogs.Queue<CSortOptionDlg>(CFormDialog::kOk, [](CSortOptionDlg& d) {
    d.m_byRows = 0;
    d.m_caseSensitive = 1;
  });
  dialogs.Queue<CSortDlg>(CFormDialog::kCancel);
  CSortDlg dialog(nullptr, *table);
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kCancel);
  EXPECT_EQ(dialogs.Shown(), (std::vector<int>{272, 275, 272}));
  EXPECT_EQ(dialog.m_byRows, 0);
  EXPECT_EQ(dialog.m_caseSensitive, 1);
  // The table has 3 rows and 2 columns. When columns are sorted the keys are rows, so the list
  // holds the "none" entry and three row names instead of two column names.
  EXPECT_EQ(dialog.KeyNames(), (std::vector<std::string>{Ansi("无"), Ansi("按行1"), Ansi("按行2"), Ansi("按行3")}));
}

QStringList ComboRows(const QComboBox* combo) {
  QStringList rows;
  for (int i = 0; i < combo->count(); ++i) rows << combo->itemText(i);
  return rows;
}

// Installs a widget responder for the lifetime of the object.
class ScopedWidgetResponder {
 public:
  // SetFormWidgetResponder returns the responder it replaces. Keeping that one and putting it back
  // at the end of the scope lets responders nest and keeps one test's responder out of the next.
  explicit ScopedWidgetResponder(FormWidgetResponder responder)
      : m_previous(SetFormWidgetResponder(std::move(responder))) {}
  ~ScopedWidgetResponder() { SetFormWidgetResponder(std::move(m_previous)); }

 private:
  FormWidgetResponder m_previous;
};

// Compares the full text including the mnemonic mark, as in "&L.按列排序". Null means that no button
// matches, so callers check before clicking.
QAbstractButton* ButtonNamed(QDialog& shown, const QString& text) {
  for (QAbstractButton* button : shown.findChildren<QAbstractButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

TEST(SortDialog, TakenOptionsRefillTheKeyCombosAndSortingColumnsDisablesTheTitleRow) {
  test::TableFixture fixture;
  auto table = fixture.Grid(3, 2);
  int rounds = 0;
  // One responder serves both dialogs, so it tells them apart by id. The options branch returns
  // early, and rounds therefore counts the showings of the sort dialog alone.
  ScopedWidgetResponder responder([&rounds](CFormDialog& dialog, QDialog& shown) {
    if (dialog.DialogId() == CSortOptionDlg::kId) {
      QAbstractButton* byColumns = ButtonNamed(shown, QStringLiteral("&L.按列排序"));
      if (byColumns == nullptr) return CFormDialog::kCancel;
      QTest::mouseClick(byColumns, Qt::LeftButton);
      return CFormDialog::kOk;
    }
    auto* key1 = shown.findChild<QComboBox*>(QStringLiteral("key1"));
    auto* key2 = shown.findChild<QComboBox*>(QStringLiteral("key2"));
    auto* key3 = shown.findChild<QComboBox*>(QStringLiteral("key3"));
    auto* titleRow = shown.findChild<QWidget*>(QStringLiteral("titleRow"));
    // ASSERT macros need a function returning void, and this lambda returns a button code. So
    // EXPECT records the failure and the plain test below it cancels the dialog instead of using a
    // null pointer.
    EXPECT_TRUE(key1 && key2 && key3 && titleRow);
    if (!(key1 && key2 && key3 && titleRow)) return CFormDialog::kCancel;
    if (++rounds == 1) {
      EXPECT_EQ(ComboRows(key1),
                (QStringList{QStringLiteral("无"), QStringLiteral("(按列A)"), QStringLiteral("(按列B)")}));
      EXPECT_EQ(key1->currentIndex(), 1);
      EXPECT_TRUE(titleRow->isEnabled());
      return CFormDialog::kExtraButton;  // "&O.选项..."
    }
    const QStringList byColumns = {QStringLiteral("无"), QStringLiteral("按行1"), QStringLiteral("按行2"),
                                   QStringLiteral("按行3")};
    for (QComboBox* key : {key1, key2, key3}) EXPECT_EQ(ComboRows(key), byColumns);
    // After the refill the first key stands on row 1 again, while the other two have no selection,
    // which a QComboBox reports as -1.
    EXPECT_EQ(key1->currentIndex(), 1);
    EXPECT_EQ(key2->currentIndex(), -1);
    EXPECT_EQ(key3->currentIndex(), -1);
    // A title row has a meaning only when rows are sorted, so its control is disabled once columns
    // are.
    EXPECT_FALSE(titleRow->isEnabled());
    QTest::keyClick(key1, Qt::Key_Down);  // "按行2"
    return CFormDialog::kOk;
  });
  CSortDlg dialog(nullptr, *table);
  // Set to 2 so that an unselected combo shows its effect: if -1 or 0 were written back, the check
  // at the end would see it. The first key moves from row 1 to row 2 by the Down key.
  dialog.m_key2 = 2;
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(dialog.m_byRows, 0);
  EXPECT_EQ(dialog.m_key1, 2);
  EXPECT_EQ(dialog.m_key2, 2);  // left without a selection: the member stays
}

TEST(BandSizeDialogs, TheBoxStaysEmptyBelowTwoMillimetres) {
  // Heights are in tenths of a millimetre and the box shows millimetres: 20 gives "2" and 80 gives
  // "8". 19 is just below the limit and leaves the box empty.
  for (const auto& [height, text] : std::vector<std::pair<int, QString>>{{19, QString()}, {20, QStringLiteral("2")},
                                                                          {80, QStringLiteral("8")}}) {
    // The starting text is not empty, so a box that is not found cannot pass for an empty one.
    QString shownText = QStringLiteral("unset");
    ScopedWidgetResponder responder([&shownText](CFormDialog&, QDialog& shown) {
      if (auto* box = shown.findChild<QLineEdit*>(QStringLiteral("height"))) shownText = box->text();
      return CFormDialog::kCancel;
    });
    CRowHeightDlg dialog(nullptr, height);
    EXPECT_EQ(dialog.DoModal(), CFormDialog::kCancel);
    EXPECT_EQ(shownText.isEmpty(), text.isEmpty()) << height;
    // Only the beginning is compared, which leaves room for decimals after the number.
    if (!text.isEmpty()) EXPECT_TRUE(shownText.startsWith(text)) << height;
  }
}

TEST(SortDialog, KeyNamesUseTitleCellsOrColumnLetters) {
  test::TableFixture fixture;
  auto table = fixture.Grid(2, 3);
  table->GetCell(0, 0)->SetCellText(&fixture.view, Ansi("姓名"));
  table->GetCell(0, 2)->SetCellText(&fixture.view, "1");
  // With a title row, cells with text give the key names and the empty middle cell falls back to
  // its column letter. Without one the texts are ignored and letters are used throughout.
  EXPECT_EQ(RowSortKeyNames(*table, true),
            (std::vector<std::string>{Ansi("无"), Ansi("姓名"), Ansi("(按列B)"), "1"}));
  EXPECT_EQ(RowSortKeyNames(*table, false),
            (std::vector<std::string>{Ansi("无"), Ansi("(按列A)"), Ansi("(按列B)"), Ansi("(按列C)")}));
}

TEST(BandSizeDialogs, OpenWithTheFirstSizeOnlyWhenAllAreClose) {
  // 82 is 2 away from the first size and still counts as close; 83 is 3 away and gives 0. 0 stands
  // for "no common size", which is also the answer for an empty list.
  EXPECT_EQ(CommonBandSize({80, 81, 82}), 80);
  EXPECT_EQ(CommonBandSize({80, 81, 83}), 0);
  EXPECT_EQ(CommonBandSize({}), 0);
}

TEST(BandSizeDialogs, TooSmallOrTooLargeSizesAreRefusedWithTheirMessages) {
  platform::ScriptedMessageResponder messages;
  // Both limits are inclusive: 12 passes for rows and columns, and 25000 still passes for columns.
  // Each refusal adds one message and accepted values add none, so the three texts below follow
  // the order of the three failing calls.
  EXPECT_FALSE(CheckRowHeight(11));
  EXPECT_TRUE(CheckRowHeight(12));
  EXPECT_FALSE(CheckColWidth(11));
  EXPECT_TRUE(CheckColWidth(12));
  EXPECT_TRUE(CheckColWidth(25000));
  EXPECT_FALSE(CheckColWidth(25001));
  std::vector<QString> texts;
  for (const auto& message : messages.Messages()) texts.push_back(message.text);
  EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("你设置的行高太小！"), QStringLiteral("你设置的列宽太小或太大！"),
                                         QStringLiteral("你设置的列宽太小或太大！")}));
}

TEST(CustomTableDialog, CountsOutsideTheirRangesKeepTheDialogOpen) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  // 101 is one above the limit, so it costs one message and another round; 100 by 100 is then
  // accepted.
  dialogs.Queue<CCustomTableDlg>(CFormDialog::kOk, [](CCustomTableDlg& d) { d.m_columns = 101; });
  dialogs.Queue<CCustomTableDlg>(CFormDialog::kOk, [](CCustomTableDlg& d) {
    d.m_columns = 100;
    d.m_rows = 100;
  });
  CCustomTableDlg dialog;
  EXPECT_EQ(dialog.DoModal(), CFormDialog::kOk);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("请输入一个介于 1 和 100 之间的整数。"));
  // The warning depends on the product: 100 * 100 = 10000 cells warn, 60 * 100 = 6000 do not. The
  // second call adds no message, so the last one is still that of the first call.
  EXPECT_TRUE(WarnAboutManyCells(dialog.m_rows, dialog.m_columns));
  EXPECT_FALSE(WarnAboutManyCells(60, 100));
  EXPECT_EQ(messages.Last().text, QStringLiteral("由于表元数目太多，生成新表格可能需要比较长的时间。"));
}

TEST(CustomTableDialog, TheStyleButtonExpandsAndCollapsesWithoutClosing) {
  ScriptedDialogs dialogs;
  // The extra button flips the expanded state and shows the same dialog again, so two showings are
  // counted. The expectations in the second answer run while that second round is open.
  dialogs.Queue<CCustomTableDlg>(CFormDialog::kExtraButton);
  dialogs.Queue<CCustomTableDlg>(CFormDialog::kOk, [](CCustomTableDlg& d) {
    EXPECT_EQ(d.m_expanded, 1);
    EXPECT_EQ(d.ExpandButtonText(), Ansi("&V.格式套用<<"));
    d.m_style = 3;
  });
  CCustomTableDlg dialog;
  EXPECT_EQ(dialog.ExpandButtonText(), Ansi("&V.格式套用>>"));
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_style, 3);
  EXPECT_EQ(dialogs.Shown().size(), 2u);
}

TEST(CustomTableDialog, CollapsedTheStyleListIsHiddenAndTheButtonOpensIt) {
  int rounds = 0;
  ScopedWidgetResponder responder([&rounds](CFormDialog&, QDialog& shown) {
    auto* styles = shown.findChild<QComboBox*>(QStringLiteral("style"));
    auto* preview = shown.findChild<QLabel*>(QStringLiteral("preview"));
    EXPECT_TRUE(styles && preview);
    if (!(styles && preview)) return CFormDialog::kCancel;
    if (++rounds == 1) {
      // isVisibleTo asks whether the widget would be seen if the dialog were, so the answer does
      // not depend on the dialog being on the screen.
      EXPECT_FALSE(styles->isVisibleTo(&shown));
      EXPECT_FALSE(preview->isVisibleTo(&shown));
      EXPECT_NE(ButtonNamed(shown, QStringLiteral("&V.格式套用>>")), nullptr);
      return CFormDialog::kExtraButton;
    }
    EXPECT_TRUE(styles->isVisibleTo(&shown));
    EXPECT_TRUE(preview->isVisibleTo(&shown));
    EXPECT_NE(ButtonNamed(shown, QStringLiteral("&V.格式套用<<")), nullptr);
    EXPECT_EQ(styles->currentIndex(), -1);  // no style chosen yet
    styles->setFocus();
    // With no row selected, Down picks a style. Afterwards only the fact that one was chosen is
    // checked, since -1 would mean none.
    QTest::keyClick(styles, Qt::Key_Down);
    return CFormDialog::kOk;
  });
  CCustomTableDlg dialog;
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(rounds, 2);
  EXPECT_EQ(dialog.m_expanded, 1);
  EXPECT_GE(dialog.m_style, 0);
}

TEST(TableStyles, PreviewCentresTheStylePictureOnWhite) {
  // The environment variable has to be set before this test runs, because a std::string cannot be
  // built from a null pointer.
  const QString folder = QString::fromStdString(std::string(std::getenv("VELMORA_TEMP_DIR"))) + "/styles";
  ASSERT_TRUE(QDir().mkpath(folder + "/TblStyleBMP"));
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  ASSERT_TRUE(picture.save(folder + QStringLiteral("/TblStyleBMP/简明型 1.bmp"), "BMP"));
  const QString previous = QDir::currentPath();
  // Style pictures are looked up by a path relative to the current folder, so the test moves
  // there. It moves back before the first ASSERT that follows, since an early return would leave
  // later tests in the wrong folder.
  QDir::setCurrent(folder);
  const QImage preview = TableStylePreview(1, QSize(100, 50));
  const QImage missing = TableStylePreview(2, QSize(100, 50));
  QDir::setCurrent(previous);
  ASSERT_FALSE(preview.isNull());
  // The 20 by 10 picture, centred on 100 by 50, covers x from 40 to 59 and y from 20 to 29. (50,
  // 25) is therefore blue and (5, 5) white, which also shows that the picture is not stretched to
  // fill the area.
  EXPECT_EQ(preview.pixelColor(50, 25), QColor(0, 0, 255));
  EXPECT_EQ(preview.pixelColor(5, 5), QColor(255, 255, 255));
  // No picture file was written for style 2, so the result is a null image and not a white one. An
  // index of -1, no style chosen, gives the same.
  EXPECT_TRUE(missing.isNull());
  EXPECT_TRUE(TableStylePreview(-1, QSize(100, 50)).isNull());
}

TEST(TableStyles, ThirtySixNamesWithTheirPictures) {
  ASSERT_EQ(TableStyleNames().size(), 36u);
  EXPECT_EQ(TableStyleNames()[9], Ansi("竖列型 1"));
  EXPECT_EQ(TableStyleNames()[35], Ansi("专业型"));
  EXPECT_EQ(TableStylePicturePath(1), "TblStyleBMP/简明型 1.bmp");
  // Valid indices run from 0 to 35; 36 is one past the end and gives an empty path.
  EXPECT_EQ(TableStylePicturePath(36), "");
}

TEST(DateTimeDialog, ListsTheSixteenTextsOfTheMoment) {
  // Year, month, day, hour, minute, second. Single digits stay unpadded, so 14 and 7 give "14:7",
  // and the weekday is worked out from the date because the parts do not hold it.
  const DateTimeParts moment{2024, 3, 5, 14, 7, 30};  // a Tuesday
  const std::vector<std::string> texts = DateTimeTexts(moment);
  ASSERT_EQ(texts.size(), 16u);
  EXPECT_EQ(texts[0], Ansi("2024年3月5日 14:7"));
  EXPECT_EQ(texts[1], "14:7");
  EXPECT_EQ(texts[2], Ansi("2024年3月5日"));
  EXPECT_EQ(texts[3], "2024-3-5");
  EXPECT_EQ(texts[7], Ansi("2024年3月5日星期二"));
  EXPECT_EQ(texts[8], Ansi("14时7分30秒"));
  EXPECT_EQ(texts[10], Ansi("二○二四年三月"));
  EXPECT_EQ(texts[12], Ansi("二○二四年三月五日星期二"));
  EXPECT_EQ(texts[13], Ansi("贰零贰肆年叁月"));
}

TEST(DateTimeDialog, OkGivesTheChosenRowsText) {
  ScriptedDialogs dialogs;
  // The row is the index into the list of texts, so row 3 gives the same "2024-3-5" as entry 3 in
  // the test above.
  dialogs.Queue<CDateTimeDlg>(CFormDialog::kOk, [](CDateTimeDlg& d) { d.m_row = 3; });
  CDateTimeDlg dialog(nullptr, DateTimeParts{2024, 3, 5, 14, 7, 30});
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.ChosenText(), "2024-3-5");
}

TEST(SmallDialogs, RenameTakesAtMostFiftyCharacters) {
  ScriptedDialogs dialogs;
  // A longer name is cut and not refused: one answer is queued, the dialog closes with OK, and 50
  // of the 60 characters remain.
  dialogs.Queue<CRenameDlg>(CFormDialog::kOk, [](CRenameDlg& d) { d.m_name = std::string(60, 'x'); });
  CRenameDlg dialog(nullptr, "sheet1");
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_name, std::string(50, 'x'));
}

TEST(SmallDialogs, RotatedCharacterKeepsOnlyTheFirstCharacter) {
  // A Chinese character takes more than one byte in a std::string, so keeping the first character
  // is not the same as keeping the first byte. Empty input stays empty.
  CRotateCharDlg chinese(nullptr, Ansi("中文字"));
  EXPECT_EQ(chinese.Character(), Ansi("中"));
  CRotateCharDlg latin(nullptr, "abc");
  EXPECT_EQ(latin.Character(), "a");
  CRotateCharDlg empty(nullptr, "");
  EXPECT_EQ(empty.Character(), "");
}

TEST(SmallDialogs, PolygonSidesOutsideThreeToHundredAreRefused) {
  ScriptedDialogs dialogs;
  platform::ScriptedMessageResponder messages;
  dialogs.Queue<CPolygonDlg>(CFormDialog::kOk, [](CPolygonDlg& d) { d.m_sides = 2; });
  // The upper limit is inclusive, so 100 ends the dialog; the single message comes from the 2 in
  // the first round.
  dialogs.Queue<CPolygonDlg>(CFormDialog::kOk, [](CPolygonDlg& d) { d.m_sides = 100; });
  CPolygonDlg dialog;
  EXPECT_EQ(dialog.m_sides, 5);
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_sides, 100);
  EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST(SmallDialogs, WatermarkDeleteKeepsTheNewFontAndEmptiesTheText) {
  ScriptedDialogs dialogs;
  // Here the extra button ends the dialog with OK at once, unlike the style button of the table
  // dialog, so one answer is enough. Other changes made in that round, such as the font, are kept
  // while the text is emptied.
  dialogs.Queue<CWatermarkDlg>(CFormDialog::kExtraButton, [](CWatermarkDlg& d) { d.m_fontName = Ansi("黑体"); });
  CWatermarkDlg dialog;
  dialog.m_text = Ansi("保密");
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_text, "");
  EXPECT_EQ(dialog.m_fontName, Ansi("黑体"));
  EXPECT_EQ(CWatermarkDlg::SizeOfRow(0), 6000);
  EXPECT_EQ(CWatermarkDlg::SizeOfRow(2), 4000);
}

TEST(SmallDialogs, AutoCommandDropsItsTrailingSemicolon) {
  ScriptedDialogs dialogs;
  dialogs.Queue<CAutoCommandDlg>(CFormDialog::kOk, [](CAutoCommandDlg& d) { d.m_command = "Beep();"; });
  CAutoCommandDlg dialog(nullptr, nullptr, "");
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(dialog.m_command, "Beep()");
  EXPECT_EQ(AutoCommandNames().size(), 19u);
  EXPECT_EQ(AutoCommandDescription("Beep()"), Ansi("Beep()\r\n使计算机发嘟嘟声。"));
  // rfind with start 0 is a test for a prefix. The command is written with empty brackets but its
  // description has a parameter in them, so the lookup has to go by the name before the bracket.
  EXPECT_EQ(AutoCommandDescription("GotoPage()").rfind(Ansi("GotoPage(页号)"), 0), 0u);
  EXPECT_EQ(AutoCommandDescription("Exit()"), Ansi("Exit()\r\n退出系统。"));
  // Save() is found before SaveAs(), Find() in the first text before FindInTbl() in the second.
  EXPECT_EQ(AutoCommandDescription("Save()"), Ansi("Save()\r\n保存文件。"));
  EXPECT_EQ(AutoCommandDescription("Find()"), Ansi("Find()\r\n弹出查找对话框。"));
  EXPECT_EQ(AutoCommandDescription("Nothing()"), "");
}

// The dialog's window as the person meets it: clicking a row of "常用自动指令:" shows its description, a double
// click puts the row into the edit.
class OpenAutoCommandDlg : public CAutoCommandDlg {
 public:
  using CAutoCommandDlg::CAutoCommandDlg;
  using CAutoCommandDlg::BuildWidgets;
  using CAutoCommandDlg::MembersToWidgets;
  using CAutoCommandDlg::WidgetsToMembers;
};

TEST(SmallDialogs, AutoCommandListShowsDescriptionsAndADoubleClickTakesTheRow) {
  OpenAutoCommandDlg dialog(nullptr, nullptr, "Beep()");
  QDialog window;
  auto* layout = new QVBoxLayout(&window);
  // Does by hand what DoModal would do around its event loop: build the widgets, fill them from
  // the members, and at the end read them back. The window is shown before the clicks because the
  // row positions come from the laid-out list.
  dialog.BuildWidgets(window, *layout);
  dialog.MembersToWidgets();
  window.resize(360, 420);
  window.show();
  auto* list = window.findChild<QListWidget*>(QStringLiteral("commonCommands"));
  auto* description = window.findChild<QPlainTextEdit*>(QStringLiteral("description"));
  auto* edit = window.findChild<QLineEdit*>(QStringLiteral("command"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(description, nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(list->count(), 19);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("ActiveSheet()"));
  EXPECT_EQ(list->item(18)->text(), QStringLiteral("WinExec()"));
  const int row = 6;  // GotoPage()
  const QPoint at = list->visualItemRect(list->item(row)).center();
  // The rows are drawn in the list's viewport, and visualItemRect gives positions in it, so the
  // clicks go there and not to the list widget itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  // The description holds "\r\n", but a QPlainTextEdit returns its line breaks as "\n".
  EXPECT_EQ(description->toPlainText(), QStringLiteral("GotoPage(页号)\n跳到指定页。如跳到第六页为GotoPage(6)。"));
  EXPECT_EQ(edit->text(), QStringLiteral("Beep()")) << "a single click leaves the edit";
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(edit->text(), QStringLiteral("GotoPage()"));
  dialog.WidgetsToMembers();
  EXPECT_EQ(dialog.m_command, "GotoPage()");
}

TEST(ParagraphDialogs, IndentInMillimetresTravelsBothWays) {
  // The model keeps a millimetre indent as a negative number of tenths: -50 is shown as 5 with the
  // character flag off, and turns back into -50.
  const IndentEntry entry = IndentToDialog(-50);
  EXPECT_EQ(entry.value, 5);
  EXPECT_EQ(entry.inCharacters, 0);
  EXPECT_EQ(IndentFromDialog(entry), -50);
  // The half millimetre of -55 is dropped, so converting it back would give -50. The positive 3 in
  // the next check returns unchanged and so is not cut to whole millimetres.
  EXPECT_EQ(IndentToDialog(-55).value, 5);  // whole millimetres
  EXPECT_EQ(IndentFromDialog(IndentToDialog(3)), 3);
}

TEST(ParagraphDialogs, SwitchingTheUnitReplacesTheTypedValue) {
  ScopedWidgetResponder responder([](CFormDialog&, QDialog& shown) {
    auto* indent = shown.findChild<QLineEdit*>(QStringLiteral("indent"));
    auto* unit = shown.findChild<QComboBox*>(QStringLiteral("indentUnit"));
    EXPECT_TRUE(indent && unit);
    if (!(indent && unit)) return CFormDialog::kCancel;
    EXPECT_EQ(indent->text(), QStringLiteral("5"));  // -50 in the model: 5 mm
    EXPECT_EQ(unit->currentText(), QStringLiteral("毫米"));
    indent->clear();
    QTest::keyClicks(indent, QStringLiteral("7"));
    // The unit list has characters above millimetres. Changing the unit puts in that unit's
    // default, 2 or 20, and does not convert the typed number.
    QTest::keyClick(unit, Qt::Key_Up);  // "格": what was typed goes
    EXPECT_EQ(indent->text(), QStringLiteral("2"));
    indent->clear();
    QTest::keyClicks(indent, QStringLiteral("9"));
    QTest::keyClick(unit, Qt::Key_Down);  // "毫米"
    EXPECT_EQ(indent->text(), QStringLiteral("20"));
    return CFormDialog::kOk;
  });
  CTextParagraphDlg dialog;
  dialog.m_indent = IndentToDialog(-50);
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  // The 20 put in by the last change of unit is what OK takes: 20 mm are 200 tenths, stored as
  // negative.
  EXPECT_EQ(IndentFromDialog(dialog.m_indent), -200);
}

TEST(ParagraphDialogs, OkWithoutChangeKeepsTheValues) {
  ScriptedDialogs dialogs;
  // No function is passed, so the dialog is confirmed as it opened. This shows that filling the
  // widgets and reading them back does not alter the values.
  dialogs.Queue<CTextParagraphDlg>(CFormDialog::kOk);
  CTextParagraphDlg dialog;
  dialog.m_indent = IndentToDialog(-50);
  dialog.m_alignment = 4;
  ASSERT_EQ(dialog.DoModal(), CFormDialog::kOk);
  EXPECT_EQ(IndentFromDialog(dialog.m_indent), -50);
  EXPECT_EQ(dialog.m_alignment, 4);
  EXPECT_EQ(dialog.DialogId(), 401);
  EXPECT_EQ(CParagraphDlg().DialogId(), 217);
}

TEST(FontSheet, RunsTheFontPageAloneUnderItsCaption) {
  test::ScriptedSheets sheets;
  std::string caption;
  sheets.Queue([&](CCellProSheet& sheet) {
    // The caption is copied out because the sheet belongs to ShowFontSheet; the test compares it
    // after that call has returned.
    caption = sheet.Caption();
    EXPECT_EQ(sheet.Pages().size(), 1u);
    test::Find<QCheckBox>(sheet.PageWidget(0), "deleteLine")->setChecked(true);
    return CCellProSheet::kOk;
  });
  CCellFontPage page;
  EXPECT_EQ(ShowFontSheet(page), CCellProSheet::kOk);
  EXPECT_EQ(caption, Ansi("字体"));
  EXPECT_EQ(page.m_deleteLine, 1);
}

// The field controls exchange their members both ways.
class ExchangeDialog : public CFieldDialog {
 public:
  // Each field is registered with the address of a member, which the later exchange reads and
  // writes, so the object must stay where it is. The members already have their initial values
  // when this body runs.
  ExchangeDialog() : CFieldDialog(1, "x", nullptr) {
    IntField("count", "n", &m_count, 1, 9);
    LengthField("length", "l", &m_length, 0, 100);
    TextField("name", "t", &m_name, 3);
    // Labels and values are matched by position: "a" stands for 1 and "b" for 0. The last argument
    // selects radio buttons when true and a combo box when false.
    ChoiceField("order", "", &m_order, {"a", "b"}, {1, 0}, true);
    ChoiceField("kind", "k", &m_kind, {"x", "y", "z"}, {6000, 5000, 4000}, false);
  }
  // The order matters: the widgets must exist before they are filled, and the callback has to run
  // before they are read back. The layout is declared after its dialog and so is destroyed first,
  // which keeps the dialog from deleting it too.
  void Exchange(const std::function<void(QDialog&)>& type) {
    QDialog dialog;
    QVBoxLayout layout(&dialog);
    BuildWidgets(dialog, layout);
    MembersToWidgets();
    type(dialog);
    WidgetsToMembers();
  }
  int m_count = 3, m_length = 123, m_order = 0, m_kind = 5000;
  std::string m_name = "ab";
};

TEST(FieldDialogs, WidgetsShowAndTakeTheMembers) {
  ExchangeDialog dialog;
  dialog.Exchange([](QDialog& d) {
    // Lengths are kept in tenths, so 123 is shown as "12.3". Typing 4.56 gives 45, cut and not
    // rounded to 46.
    EXPECT_EQ(d.findChild<QLineEdit*>("length")->text(), QStringLiteral("12.3"));
    EXPECT_EQ(d.findChild<QComboBox*>("kind")->currentText(), QStringLiteral("y"));
    // The member is 0, which is the value of the second choice, so the second button is the
    // checked one. Checking the first stores 1.
    EXPECT_TRUE(d.findChild<QWidget*>("order")->findChildren<QRadioButton*>()[1]->isChecked());
    d.findChild<QLineEdit*>("count")->setText("7");
    d.findChild<QLineEdit*>("length")->setText("4.56");
    // Six characters are set although the field allows three; the member ends up with "abc".
    d.findChild<QLineEdit*>("name")->setText("abcdef");
    d.findChild<QWidget*>("order")->findChildren<QRadioButton*>()[0]->setChecked(true);
    d.findChild<QComboBox*>("kind")->setCurrentIndex(2);
  });
  EXPECT_EQ(dialog.m_count, 7);
  EXPECT_EQ(dialog.m_length, 45);
  EXPECT_EQ(dialog.m_name, "abc");
  EXPECT_EQ(dialog.m_order, 1);
  EXPECT_EQ(dialog.m_kind, 4000);
}

}  // namespace
}  // namespace pellon
