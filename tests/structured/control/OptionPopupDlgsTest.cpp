// The option list dialog and the in-place pop-ups: rows from typed text and back, what OK hands back, the
// group rule of the list, placement above the element, and the checks of the format input.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "structured/control/FormulaDlg.h"
#include "structured/control/OptionsDlg.h"
#include "structured/control/PopupDlgs.h"
#include "structured/model/SelectElements.h"
#include "structured/model/SimpleFields.h"
#include "tests/structured/control/DialogTestSupport.h"

namespace structured::test {
namespace {

// Drives the option list dialog, the list and format input pop-ups and the formula dialog,
// directly and through the elements that open them. A direct test fills the public fields or a
// data struct, calls InitDialog() or LoadControls() to move them into the widgets, acts on the
// widgets, and checks what accept() wrote back. The pop-ups write into the caller's struct, so the
// struct has to outlive them. Tests through an element register an answer first, because the call
// that opens the dialog is also the one that waits for it.
std::string Cp(const char* utf8) { return platform::QStringToCp936(QString::fromUtf8(utf8)); }

// Gives an empty string both for a cell without an item and for a cell with empty text, so a
// comparison with an empty string cannot tell the two apart.
QString Cell(const COptionsDlg& dialog, int row, int column) {
  const QTableWidgetItem* item = dialog.ItemList()->item(row, column);
  return item != nullptr ? item->text() : QString();
}

TEST(OptionsDialog, CompileTurnsTheItemTextIntoMarkedAndKeywordRows) {
  COptionsDlg dialog;
  dialog.InitDialog();
  // The mark "、" separates the items. Text in 『』 is wrapped in the mark codes, and the part
  // between "|-" and "|" in the keyword codes, so three rows come out and the brackets and bars
  // are gone.
  Child<QPlainTextEdit>(dialog, "itemText")->setPlainText(U("头痛、『发热』、咳|-嗽|"));
  dialog.OnCompile();
  ASSERT_EQ(dialog.ItemList()->rowCount(), 3);
  EXPECT_EQ(Cell(dialog, 0, 1), U("头痛"));
  EXPECT_EQ(Cell(dialog, 1, 1), U("\\mark1 发热\\mark0 "));
  EXPECT_EQ(Cell(dialog, 2, 1), U("咳\\keyword1 嗽\\keyword0 "));
  // Column 0 holds the row's number counted from 1, so row 2 shows 3.
  EXPECT_EQ(Cell(dialog, 2, 0), QStringLiteral("3"));
  dialog.OnCompile();  // the list is not cleared first
  EXPECT_EQ(dialog.ItemList()->rowCount(), 6);
}

TEST(OptionsDialog, RebuildJoinsTheOpeningNamesAndEmptiesEverything) {
  COptionsDlg dialog;
  // The three lists run in parallel: entry i of values and marks belongs to name i. A mark of 1
  // appears as "√" in column 3.
  dialog.names = {Cp("有"), "\\mark1 b\\mark0 "};
  dialog.values = {"1", "2"};
  dialog.marks = {1, 0};
  dialog.InitDialog();
  EXPECT_EQ(Cell(dialog, 0, 3), U("√"));
  // The names are joined with "、" and their control codes are kept as they are, not turned back
  // into brackets. The rows are taken out, so a following OK hands back three empty lists.
  dialog.OnRebuildText();
  EXPECT_EQ(Child<QPlainTextEdit>(dialog, "itemText")->toPlainText(), U("有、\\mark1 b\\mark0 "));
  EXPECT_EQ(dialog.ItemList()->rowCount(), 0);
  dialog.accept();
  EXPECT_TRUE(dialog.names.empty());
  EXPECT_TRUE(dialog.values.empty());
  EXPECT_TRUE(dialog.marks.empty());
}

struct ValueCase {
  std::vector<std::string> values;
  std::vector<std::string> handedBack;
};

class OptionsValues : public ::testing::TestWithParam<ValueCase> {};

// The last row decides for the whole list. With {"1", ""} the values come back empty although the
// first row has one, while {"", "2"} keeps both entries, the blank one included, so that the
// values still line up with the names.
TEST_P(OptionsValues, ValuesComeBackOnlyWhenTheLastRowHasOne) {
  COptionsDlg dialog;
  dialog.names = {"a", "b"};
  dialog.values = GetParam().values;
  dialog.InitDialog();
  dialog.accept();
  EXPECT_EQ(dialog.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(dialog.values, GetParam().handedBack);
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionsValues,
                         ::testing::Values(ValueCase{{"1", ""}, {}}, ValueCase{{"", "2"}, {"", "2"}},
                                           ValueCase{{"1", "2"}, {"1", "2"}}, ValueCase{{}, {}}));

// One dialog serves three modes: 0 has four columns, 1 and 2 have a fifth, and only mode 1 enables
// the two prefix boxes.
struct ModeCase {
  int mode;
  int columns;
  bool prefixes;
};

class OptionsModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(OptionsModes, ColumnsAndPrefixBoxesFollowTheMode) {
  COptionsDlg dialog;
  dialog.mode = GetParam().mode;
  // The prefix is given in CP936 and stands in front of the fixed rest of the title, giving
  // "多选元素属性".
  dialog.captionPrefix = Cp("多选");
  dialog.InitDialog();
  EXPECT_EQ(dialog.ItemList()->columnCount(), GetParam().columns);
  EXPECT_EQ(Child<QComboBox>(dialog, "havePrefix")->isEnabled(), GetParam().prefixes);
  EXPECT_EQ(Child<QComboBox>(dialog, "noPrefix")->isEnabled(), GetParam().prefixes);
  EXPECT_EQ(dialog.windowTitle(), U("多选元素属性"));
}

INSTANTIATE_TEST_SUITE_P(Modes, OptionsModes,
                         ::testing::Values(ModeCase{0, 4, false}, ModeCase{1, 5, true}, ModeCase{2, 5, false}));

TEST(OptionsDialog, TheItemDialogEditsARowsNameValueAndGroup) {
  COptionsDlg dialog;
  // Mode 2 has the fifth column, where the group set through the item dialog is read back below.
  dialog.mode = 2;
  dialog.names = {"a"};
  dialog.groups = {1};
  dialog.InitDialog();
  bool groupShown = false;
  // Registered before OnEditItem because the item dialog opens and closes inside that call. The
  // lambda notes whether the group box is shown, so the check can be made once the dialog is gone.
  AnswerNextDialog([&](QDialog& item) {
    groupShown = !Child<QLineEdit>(item, "group")->isHidden();
    // The line break is there to be dropped: the name comes back into the row as "xy".
    Child<QPlainTextEdit>(item, "name")->setPlainText(QStringLiteral("x\ny"));
    Child<QLineEdit>(item, "value")->setText(QStringLiteral("9"));
    Child<QLineEdit>(item, "group")->setText(QStringLiteral("3"));
  });
  dialog.OnEditItem(0);
  EXPECT_TRUE(groupShown);
  EXPECT_EQ(Cell(dialog, 0, 1), QStringLiteral("xy"));
  EXPECT_EQ(Cell(dialog, 0, 2), QStringLiteral("9"));
  EXPECT_EQ(Cell(dialog, 0, 4), QStringLiteral("3"));
  AnswerNextDialog([](QDialog& item) { Child<QPlainTextEdit>(item, "name")->setPlainText(QStringLiteral("z")); });
  dialog.OnAddItem();
  ASSERT_EQ(dialog.ItemList()->rowCount(), 2);
  EXPECT_EQ(Cell(dialog, 1, 0), QStringLiteral("2"));
  dialog.accept();
  EXPECT_EQ(dialog.names, (std::vector<std::string>{"xy", "z"}));
  // The added row was given no group and counts as 0, so the list keeps one entry for each row.
  EXPECT_EQ(dialog.groups, (std::vector<unsigned>{3, 0}));
  EXPECT_TRUE(dialog.values.empty());  // the last row has no value
}

using OptionsThroughElement = EditorFixture;

// Goes the whole way from EditValue() through the dialog and back: the compiled rows become the
// element's items in CP936, and the name box becomes its name.
TEST_F(OptionsThroughElement, ASingleSelectElementTakesTheRowsOnOk) {
  auto* select = dynamic_cast<CChoiceElement*>(InsertText(E_TEXT_SINGLE));
  ASSERT_NE(select, nullptr);
  QString title;
  AnswerNextDialog([&](QDialog& dialog) {
    title = dialog.windowTitle();
    Child<QPlainTextEdit>(dialog, "itemText")->setPlainText(U("左、右"));
    Child<QPushButton>(dialog, "compile")->click();
    Child<QLineEdit>(dialog, "name")->setText(QStringLiteral("side"));
  });
  select->EditValue();
  EXPECT_EQ(title, U("单选元素属性"));
  EXPECT_EQ(select->items, (std::vector<std::string>{Cp("左"), Cp("右")}));
  EXPECT_EQ(select->GetName(), "side");
}

// ---- the list pop-up ----

CListSelectData ListData(bool multiple) {
  CListSelectData data;
  data.items = {"one", "\\mark1 two\\mark0 ", "three"};
  data.chosen = {0, 0, 0};
  data.multiple = multiple;
  // Rows 0 and 1 share group 1 and row 2 is alone in group 2, which is the smallest list that
  // shows both sides of the group rule.
  if (multiple) data.groups = {1, 1, 2};
  data.anchorX = 100;
  data.anchorY = 100;
  // The limits lie far beyond the anchor at 100, so the pop-up fits below and to the right unless
  // a test moves the anchor.
  data.right = 2000;
  data.bottom = 2000;
  return data;
}

// Walks the ticks from {1,0,0}: ticking row 1 keeps row 0, as both are in group 1; ticking row 2
// clears both; ticking row 1 again clears row 2 but does not bring row 0 back. OK therefore stores
// {0,1,0}.
TEST(ListSelectPopup, CheckingARowOfAnotherGroupClearsTheOthers) {
  CListSelectData data = ListData(true);
  data.chosen = {1, 0, 0};
  CListSelectDlg popup(data);
  popup.InitDialog();
  QListWidget* list = popup.List();
  // The mark codes around the item are not part of the row's text.
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("two"));
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);  // same group
  list->item(2)->setCheckState(Qt::Checked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
  popup.accept();
  EXPECT_EQ(data.chosen, (std::vector<unsigned>{0, 1, 0}));
}

// "全选" checks every row, whatever its group (the group rule governs a single row's tick).
TEST(ListSelectPopup, SelectAllChecksEveryGroupsRowsAndCancelKeepsTheFlags) {
  CListSelectData data = ListData(true);
  CListSelectDlg popup(data);
  popup.InitDialog();
  popup.SelectAllBox()->click();
  popup.reject();
  // Cancel leaves the caller's struct as it was, even though the rows were ticked in the window.
  EXPECT_EQ(data.chosen, (std::vector<unsigned>{0, 0, 0}));
  CListSelectDlg second(data);
  second.InitDialog();
  second.SelectAllBox()->click();
  second.accept();
  EXPECT_EQ(data.chosen, (std::vector<unsigned>{1, 1, 1}));
  // A row ticked afterwards still clears the other groups.
  CListSelectDlg third(data);
  third.InitDialog();
  // Row 2 opens ticked from the previous OK. Setting an equal check state reports no change, so it
  // has to be cleared first for the next tick to run the group rule.
  third.List()->item(2)->setCheckState(Qt::Unchecked);
  third.List()->item(2)->setCheckState(Qt::Checked);
  third.accept();
  EXPECT_EQ(data.chosen, (std::vector<unsigned>{0, 0, 1}));
}

TEST(ListSelectPopup, APopupPastTheBottomOpensAboveWithItsButtonsOnTop) {
  CListSelectData data = ListData(false);
  // With the limit at 2000 only 50 pixels remain below the anchor, too few for the list. The
  // pop-up then ends above the element: its lower edge is at 1950 - 20 = 1930.
  data.anchorY = 1950;
  data.elementHeight = 20;
  CListSelectDlg popup(data);
  popup.InitDialog();
  EXPECT_TRUE(popup.IsAbove());
  EXPECT_EQ(popup.pos().y(), 1950 - 20 - popup.height());
  EXPECT_EQ(popup.OkButton()->y(), 3);
  // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence the
  // added 1. The list ends 5 pixels above the pop-up's lower edge.
  EXPECT_EQ(popup.List()->geometry().bottom() + 1, popup.height() - 5);
  // With single choice there is nothing to select all of, so the box is hidden.
  EXPECT_TRUE(popup.SelectAllBox()->isHidden());

  CListSelectData below = ListData(false);
  CListSelectDlg second(below);
  second.InitDialog();
  EXPECT_FALSE(second.IsAbove());
  EXPECT_EQ(second.pos(), QPoint(100, 100));
  EXPECT_GT(second.OkButton()->y(), second.List()->geometry().bottom());
}

TEST(ListSelectPopup, PlacementEndsAtTheWantedPointNearTheRightEdge) {
  // A width of 150 from x 500 would reach 650, past the right limit of 600, so the pop-up ends at
  // the wanted point instead: 500 - 150 = 350. The height reaches only 270 of 1000, so it stays
  // below.
  const PopupPlacement placement = PlacePopup(500, 100, QSize(150, 170), 600, 1000, 20);
  EXPECT_EQ(placement.topLeft, QPoint(350, 100));
  EXPECT_FALSE(placement.above);
}

TEST(ListSelectPopup, DraggingTheBodyMovesThePopup) {
  CListSelectData data = ListData(false);
  CListSelectDlg popup(data);
  popup.InitDialog();
  popup.show();
  const QPoint before = popup.pos();
  QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(2, 2));
  // The move event is built by hand so that it carries the left button as held down. The offset
  // from the press at (2,2) to (22,12) is the (20,10) expected below.
  QMouseEvent move(QEvent::MouseMove, QPointF(22, 12), popup.mapToGlobal(QPointF(22, 12)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&popup, &move);
  QTest::mouseRelease(&popup, Qt::LeftButton, {}, QPoint(22, 12));
  EXPECT_EQ(popup.pos(), before + QPoint(20, 10));
}

using ListThroughElement = EditorFixture;

TEST_F(ListThroughElement, ASingleSelectElementTakesTheClickedRow) {
  auto* select = dynamic_cast<CChoiceElement*>(InsertText(E_TEXT_SINGLE));
  ASSERT_NE(select, nullptr);
  select->items = {"a", "b"};
  select->chosenFlags = {0, 0};
  select->UpdateText(true, false, false, false);
  AnswerNextDialog(
      [](QDialog& popup) {
        QListWidget* list = Child<QListWidget>(popup, "items");
        list->item(1)->setSelected(true);
        // Selecting an item from code does not emit itemClicked, so the signal is emitted as a
        // mouse click would. No OK button is pressed: the row click is the whole answer.
        emit list->itemClicked(list->item(1));
      },
      Close::kLeave);
  select->Activate(0, 10, 10);
  EXPECT_EQ(select->chosenFlags, (std::vector<unsigned>{0, 1}));
}

// Enter inside a select element opens its list below the caret, as a double click does, not at the screen's
// corner.
TEST_F(ListThroughElement, EnterInsideASelectElementOpensItsListBelowTheCaret) {
  window.resize(600, 400);
  window.show();
  auto* select = dynamic_cast<CChoiceElement*>(InsertText(E_TEXT_SINGLE));
  ASSERT_NE(select, nullptr);
  select->items = {"a", "b"};
  select->chosenFlags = {0, 0};
  select->UpdateText(true, false, false, false);
  engine->SetCurrentElement(select, 2);
  int x = 0, y = 0;
  ASSERT_TRUE(engine->GetCaretPoint(x, y));
  // The caret point is in document coordinates, so the scroll positions are subtracted to reach
  // the viewport. Adding the caret's height gives the point just below it, and the pop-up's
  // position is a screen point, hence mapToGlobal.
  const QPoint below = window.viewport()->mapToGlobal(
      QPoint(x - window.horizontalScrollBar()->value(), y - window.verticalScrollBar()->value() + engine->GetCaretHeight()));
  // Starts at a point the pop-up is not expected at, so a list that never opens fails the
  // comparison.
  QPoint opened(-1, -1);
  AnswerNextDialog([&](QDialog& popup) { opened = popup.pos(); }, Close::kReject);
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(opened, below);
  EXPECT_EQ(select->chosenFlags, (std::vector<unsigned>{0, 0}));
}

// After "No" the element must neither open its list nor touch the chosen flags. Both are checked,
// together with the question's wording and its default button.
TEST_F(ListThroughElement, AnEditedSelectTextIsAskedAboutFirstAndNoOpensNothing) {
  auto* select = dynamic_cast<CChoiceElement*>(InsertText(E_TEXT_SINGLE));
  ASSERT_NE(select, nullptr);
  select->items = {"a", "b"};
  select->chosenFlags = {0, 0};
  select->UpdateText(true, false, false, false);
  int at = 1;
  ASSERT_GT(select->InsertText("zz", at, false, true), 0);
  // Makes sure the typed text really parted from the text the chosen items give; without that
  // difference there would be nothing to ask about.
  ASSERT_NE(select->GetDisplayValue(), select->GetText());
  platform::ScriptedMessageResponder responder;
  responder.QueueAnswer(platform::IDNO);
  // A pop-up that opened anyway is closed, so the test cannot wait on it.
  int popups = 0;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* popup = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ++popups;
      popup->reject();
    }
  });
  // A zero timer fires only when an event loop runs. Activate() starts one only if it opens the
  // pop-up, so on the expected path the timer does not fire and popups stays 0.
  guard.start(0);
  select->Activate(0, 10, 10);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, U("内容已经编辑过，和标准内容不同，\n如果继续操作并保存结果，则编辑过的内容将被清除！"));
  EXPECT_EQ(responder.Last().style,
            platform::MB_YESNO | platform::MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2);
  EXPECT_EQ(popups, 0);
  EXPECT_EQ(select->chosenFlags, (std::vector<unsigned>{0, 0}));
}

// ---- the format input pop-up ----

struct InputCase {
  // Goes into formatType. In the cases below, 1 is a number and 0 is plain text.
  int kind;
  const char* minimum;
  const char* maximum;
  int length;
  int decimals;
  const char* typed;
  const char* result;   // when accepted
  const char* message;  // when refused
};

class FormatInput : public ::testing::TestWithParam<InputCase> {};

// An empty message marks a case that must be accepted. Otherwise the window must stay open, show
// exactly one message and leave the caller's value at "old".
TEST_P(FormatInput, OkFormatsOrRefusesTheValue) {
  const InputCase& c = GetParam();
  platform::ScriptedMessageResponder responder;
  CFormatInputData data;
  data.formatType = c.kind;
  data.minimum = c.minimum;
  data.maximum = c.maximum;
  data.maxLength = c.length;
  data.decimals = c.decimals;
  data.value = "old";
  CFormatInputDlg popup(data);
  popup.InitDialog();
  // Set after InitDialog(), which fills the boxes from the data and would otherwise replace the
  // typed text.
  popup.MainEdit()->setText(QString::fromLatin1(c.typed));
  // The refused cases check isVisible(), which says something only if the window was shown before
  // accept().
  popup.show();
  popup.accept();
  if (c.message[0] == '\0') {
    EXPECT_EQ(popup.result(), QDialog::Accepted);
    EXPECT_EQ(data.value, c.result);
  } else {
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(data.value, "old");
    ASSERT_EQ(responder.Messages().size(), 1u);
    EXPECT_EQ(responder.Last().text, QString::fromUtf8(c.message));
  }
}

// The length limit applies to the formatted number, point and added zeros included: "12.3" with
// two decimals becomes "12.30", five characters, and is refused at 4, and "123" with one decimal
// becomes "123.0" and is refused too. An empty limit is left blank in the range message while the
// other limit still holds. Plain text is trimmed.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatInput,
    ::testing::Values(InputCase{1, "1", "10", 5, 0, "11", "", "有效值范围:1 - 10"},
                      InputCase{1, "", "10", 5, 0, "20", "", "有效值范围: - 10"},
                      InputCase{1, "1", "10", 5, 0, "7", "7", ""},
                      InputCase{1, "", "", 5, 2, "12.3", "12.30", ""},
                      InputCase{1, "", "", 4, 2, "12.3", "", "数值超出最大长度:4"},
                      InputCase{1, "", "", 6, 2, "12345.678", "", "数值超出最大长度:6"},
                      InputCase{1, "", "", 8, 2, "12345.6", "12345.60", ""},
                      InputCase{1, "", "", 4, 1, "123", "", "数值超出最大长度:4"},
                      InputCase{0, "", "", 10, 0, "  ab  ", "ab", ""}));

// The same keys give "15" without decimals, as both the letter and the point are dropped, and
// "1.5" with one decimal, as only the letter is.
TEST(FormatInputPopup, NumberBoxesDropLettersAndTakeAPointOnlyWithDecimals) {
  CFormatInputData data;
  data.formatType = 1;
  data.maxLength = 10;
  CFormatInputDlg popup(data);
  popup.InitDialog();
  QTest::keyClicks(popup.MainEdit(), "1a.5");
  EXPECT_EQ(popup.MainEdit()->text(), QStringLiteral("15"));
  data.decimals = 1;
  CFormatInputDlg second(data);
  second.InitDialog();
  QTest::keyClicks(second.MainEdit(), "1a.5");
  EXPECT_EQ(second.MainEdit()->text(), QStringLiteral("1.5"));
}

// Text pasted into a number box (the box's Paste, as its context menu gives it) passes the rule the keys follow:
// pasted letters are not taken (OK would store them as 0), pasted digits are.
TEST(FormatInputPopup, PastedLettersDoNotReachANumberBox) {
  CFormatInputData data;
  data.formatType = 1;
  data.maxLength = 10;
  data.value = "7";
  CFormatInputDlg popup(data);
  popup.InitDialog();
  popup.show();
  CNumberEdit* box = popup.MainEdit();
  // A paste is taken whole or not at all: "12x" does not leave "12" behind, and the selected "7"
  // survives each refused paste.
  for (const char* pasted : {"abc", "12x", "\xe4\xb8\x80"}) {
    SCOPED_TRACE(pasted);
    // With everything selected, an accepted paste replaces the text instead of adding to it, so
    // the results are plain to compare.
    box->selectAll();
    QApplication::clipboard()->setText(QString::fromUtf8(pasted));
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("7"));
  }
  box->selectAll();
  QApplication::clipboard()->setText(QStringLiteral("15"));
  box->paste();
  EXPECT_EQ(box->text(), QStringLiteral("15"));
  popup.accept();
  EXPECT_EQ(data.value, "15");
}

// The stored value is taken apart into the main text "cm", the script text "2" and the kind
// "\script1". OK joins them again around the changed "3". The colour code at the front is shown in
// neither box and is not written back.
TEST(FormatInputPopup, AScriptPartOpensInItsOwnBoxAndIsJoinedBackOnOk) {
  CFormatInputData data;
  data.formatType = 0;
  data.maxLength = 20;
  data.value = "\\textcolor255 cm\\script1 2\\script0 ";
  CFormatInputDlg popup(data);
  popup.InitDialog();
  EXPECT_EQ(popup.MainEdit()->text(), QStringLiteral("cm"));
  EXPECT_EQ(popup.ScriptEdit()->text(), QStringLiteral("2"));
  EXPECT_FALSE(popup.ScriptEdit()->isHidden());
  EXPECT_EQ(popup.ScriptKind(), "\\script1");
  popup.ScriptEdit()->setText(QStringLiteral("3"));
  popup.accept();
  EXPECT_EQ(data.value, "cm\\script1 3\\script0 ");
}

TEST(FormatInputPopup, ADateTimeKindShowsThePickerWithItsFormat) {
  CFormatInputData data;
  // Type 2 is a date without a time. The data holds no value, so the picker stands at today, and
  // OK stores today in the picker's format.
  data.formatType = 2;
  CFormatInputDlg popup(data);
  popup.InitDialog();
  EXPECT_TRUE(popup.MainEdit()->isHidden());
  EXPECT_EQ(popup.Picker()->displayFormat(), QStringLiteral("yyyy-MM-dd"));
  popup.accept();
  EXPECT_EQ(data.value, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
}

// ---- the formula dialog ----

// Enter accepts a popup as its OK button does: in the format input's box, and in the list (single and multiple).
TEST(PopupKeys, EnterAcceptsTheFormatInputAndTheLists) {
  CFormatInputData input;
  input.formatType = 1;
  input.maxLength = 10;
  input.value = "old";
  CFormatInputDlg format(input);
  format.InitDialog();
  format.show();
  format.MainEdit()->setFocus();
  format.MainEdit()->selectAll();
  QTest::keyClicks(format.MainEdit(), "5");
  ASSERT_EQ(format.MainEdit()->text(), QStringLiteral("5"));
  QTest::keyClick(format.MainEdit(), Qt::Key_Return);
  EXPECT_EQ(format.result(), QDialog::Accepted);
  EXPECT_FALSE(format.isVisible());
  EXPECT_EQ(input.value, "5");
  for (const bool multiple : {false, true}) {
    SCOPED_TRACE(multiple);
    CListSelectData data = ListData(multiple);
    data.chosen = {0, 0, 0};
    CListSelectDlg popup(data);
    popup.InitDialog();
    popup.show();
    QListWidget* list = popup.List();
    list->setFocus();
    // The multiple list takes its answer from the tick and the single list from the current row,
    // yet Enter must store {0,0,1} for both.
    if (multiple) list->item(2)->setCheckState(Qt::Checked);
    else list->setCurrentRow(2);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(popup.result(), QDialog::Accepted);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(data.chosen, (std::vector<unsigned>{0, 0, 1}));
  }
}

// The first click after the box gains focus selects the whole text, and the next one drops the
// selection and places the caret. Losing and regaining the focus starts this over, which the third
// click shows.
TEST(FormulaEdit, TheFirstClickSelectsAllAndTheSecondPlacesTheCaret) {
  CFormulaDlg dialog;
  dialog.lower = "28";
  dialog.LoadControls();
  dialog.show();
  auto* lower = dialog.findChild<CFormulaEdit*>(QStringLiteral("lower"));
  ASSERT_NE(lower, nullptr);
  QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_EQ(lower->selectedText(), QStringLiteral("28"));
  QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_TRUE(lower->selectedText().isEmpty());
  // The focus events are sent straight to the box, so no second widget is needed to take the focus
  // away.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(lower, &out);
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(lower, &in);
  QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_EQ(lower->selectedText(), QStringLiteral("28"));
}

using FormulaThroughField = EditorFixture;

// The upper box ends up in GetDays() and the lower one in GetDaySpans(). In the second round the
// upper box is changed to 9 and cancelled, so "5" has to remain.
TEST_F(FormulaThroughField, OkStoresBothValuesAndCancelKeepsThem) {
  auto* menses = dynamic_cast<CMensesField*>(InsertField(10));
  ASSERT_NE(menses, nullptr);
  AnswerNextDialog([](QDialog& dialog) {
    Child<QLineEdit>(dialog, "upper")->setText(QStringLiteral("5"));
    Child<QLineEdit>(dialog, "lower")->setText(QStringLiteral("30"));
  });
  menses->EditValue();
  EXPECT_EQ(menses->GetDays(), "5");
  EXPECT_EQ(menses->GetDaySpans(), "30");
  AnswerNextDialog([](QDialog& dialog) { Child<QLineEdit>(dialog, "upper")->setText(QStringLiteral("9")); },
                   Close::kReject);
  menses->EditValue();
  EXPECT_EQ(menses->GetDays(), "5");
}

}  // namespace
}  // namespace structured::test
