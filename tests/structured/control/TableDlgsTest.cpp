// The table dialogs: range checks, the cell border preview, the column-width rules, and the table commands
// that open them on the table at the caret and apply (and undo) what they return.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "platform/win/MessageBox.h"
#include "structured/control/InsertTableDlg.h"
#include "structured/control/TableDlgs.h"
#include "structured/model/CellObj.h"
#include "structured/model/TableObj.h"
#include "tests/structured/control/DialogTestSupport.h"

namespace structured::test {
namespace {

// Runs the table dialogs without a person and checks what they refuse, show and hand back. Some
// tests build a dialog directly, set its public fields, load them into the controls and read the
// fields or the window state after accept. The command tests insert a table, queue an answer with
// AnswerNextDialog and then call TableCommand, in that order, because the answer has to be waiting
// when the dialog opens. They then compare the table or cell with what was entered, in some cases
// after undo and redo as well.
struct RangeCase {
  const char* width;
  const char* margin;
  bool accepted;
};

class TablePropRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(TablePropRanges, BorderWidthAndMarginAreCheckedOnOk) {
  // Takes the message boxes the dialog raises, so a refusal can be counted; it has to exist before
  // accept runs.
  platform::ScriptedMessageResponder responder;
  CTablePropDlg dialog;
  dialog.LoadControls();
  Child<QLineEdit>(dialog, "borderWidth")->setText(QString::fromLatin1(GetParam().width));
  Child<QLineEdit>(dialog, "cellMargin")->setText(QString::fromLatin1(GetParam().margin));
  // Shown first because visibility is the evidence: a refused accept leaves the window open, an
  // accepted one hides it.
  dialog.show();
  dialog.accept();
  EXPECT_EQ(dialog.isVisible(), !GetParam().accepted);
  EXPECT_EQ(responder.Messages().size(), GetParam().accepted ? 0u : 1u);
}

// The values sit on both sides of the limits. Widths 0 and 11 are refused while 1 and 10 pass;
// margin 21 is refused while 0 and 20 pass.
INSTANTIATE_TEST_SUITE_P(Values, TablePropRanges,
                         ::testing::Values(RangeCase{"0", "0", false}, RangeCase{"11", "0", false},
                                           RangeCase{"1", "21", false}, RangeCase{"10", "20", true},
                                           RangeCase{"1", "0", true}));

TEST(CellPropDialog, ThePreviewShowsTheBordersThatAreOn) {
  CCellPropDlg dialog;
  dialog.leftBorder = 1;
  dialog.bottomBorder = 1;
  dialog.LoadControls();
  EXPECT_FALSE(dialog.PreviewLineShown(0));
  // The preview lines are numbered 1 for left, 2 for bottom and 3 for right.
  EXPECT_TRUE(dialog.PreviewLineShown(1));
  EXPECT_TRUE(dialog.PreviewLineShown(2));
  EXPECT_FALSE(dialog.PreviewLineShown(3));
  // A click on a box changes the preview at once, without accept.
  Child<QCheckBox>(dialog, "leftBorder")->click();
  EXPECT_FALSE(dialog.PreviewLineShown(1));
  Child<QCheckBox>(dialog, "rightBorder")->click();
  EXPECT_TRUE(dialog.PreviewLineShown(3));
}

TEST(CellPropDialog, AMarginOutsideItsRangeIsShownButNeverHoldsTheDialogOpen) {
  platform::ScriptedMessageResponder responder;
  CCellPropDlg dialog;
  dialog.cellMargin = 25;
  dialog.LoadControls();
  EXPECT_EQ(Child<QLineEdit>(dialog, "cellMargin")->text(), QStringLiteral("25"));
  dialog.show();
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(responder.Messages().empty());
  // The out-of-range margin goes through the dialog unchanged, neither clamped nor reset.
  EXPECT_EQ(dialog.cellMargin, 25);
}

// One edit in the width list: the row opened, the width entered, then the widths and their total
// expected after accept.
struct WidthCase {
  int row;
  int width;
  std::vector<unsigned> expected;
  int total;
};

class ColumnWidths : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ColumnWidths, TheNextColumnAbsorbsAChangeAndTheLastOnlyWidensWithinTheContent) {
  CColumnWidthDlg dialog;
  dialog.widths = {100, 100, 100};
  // The columns add up to 300, so the content leaves 20 for the last one to grow.
  dialog.contentWidth = 320;
  dialog.InitDialog();
  EXPECT_EQ(dialog.total, 300);
  EXPECT_EQ(dialog.List()->item(1, 0)->text(), U("第2列"));
  // The double-click handler takes no row and works on the selected one, so the selection has to
  // come first.
  dialog.List()->selectRow(GetParam().row);
  AnswerNextDialog([&](QDialog& width) {
    Child<QLineEdit>(width, "width")->setText(QString::number(GetParam().width));
  });
  dialog.OnRowDoubleClicked();
  dialog.accept();
  EXPECT_EQ(dialog.widths, GetParam().expected);
  EXPECT_EQ(dialog.total, GetParam().total);
}

// The last column has no neighbour to draw on: 90 would narrow it and is refused, 115 brings the
// total to 315 and fits in 320, 130 would need 330 and is refused. The first column trades with
// the second: 150 leaves it 50, while 250 would leave it -50, so nothing changes.
INSTANTIATE_TEST_SUITE_P(Rows, ColumnWidths,
                         ::testing::Values(WidthCase{2, 90, {100, 100, 100}, 300},
                                           WidthCase{2, 115, {100, 100, 115}, 315},
                                           WidthCase{2, 130, {100, 100, 100}, 300},
                                           WidthCase{0, 150, {150, 50, 100}, 300},
                                           WidthCase{0, 250, {100, 100, 100}, 300}));

class TableCommandDialogs : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    engine->SetDocMode(DOCMODE_EDIT);
    // Three columns and two rows; the counts in the tests below rest on this.
    ASSERT_TRUE(engine->InsertTable(3, 2, -1, "t1"));
    // Inserting leaves the caret inside the new table, which is how the fixture gets hold of it.
    CCellObj* cell = engine->GetCaretCell();
    ASSERT_NE(cell, nullptr);
    table = cell->GetTable();
  }
  // Belongs to the engine's document; the fixture only borrows it.
  CTableObj* table = nullptr;
};

TEST_F(TableCommandDialogs, TablePropertiesAreAppliedAndUndone) {
  std::string shownName;
  AnswerNextDialog([&](QDialog& dialog) {
    shownName = Child<QLineEdit>(dialog, "tableName")->text().toStdString();
    Child<QLineEdit>(dialog, "tableName")->setText(QStringLiteral("vitals"));
    Child<QRadioButton>(dialog, "alignment1")->setChecked(true);
    Child<QLineEdit>(dialog, "borderWidth")->setText(QStringLiteral("3"));
  });
  // The first argument picks the level the dialog works on: 0 the table, 1 the cell, 2 the
  // columns.
  ASSERT_TRUE(engine->TableCommand(0, 7));
  EXPECT_EQ(shownName, "t1");
  EXPECT_EQ(table->GetName(), "vitals");
  EXPECT_EQ(table->borderWidth, 3);
  EXPECT_EQ(table->GetAlignment(), 1);
  engine->Undo();
  EXPECT_EQ(table->borderWidth, 1);  // the table's props come back
}

TEST_F(TableCommandDialogs, UndoAndRedoTakeEveryValueOfThePropertiesDialog) {
  // Gives the table old values that differ from the ones entered below, so undo has something
  // visible to restore in each of these fields.
  table->SetLayerNo("1");
  table->SetCode("A1");
  table->SetCodeSystem("ICD");
  // The whole snapshot is compared as well as the single fields, so a difference in a value
  // without its own check can still show up.
  const std::string before = table->GetSnapshotText();
  AnswerNextDialog([](QDialog& dialog) {
    Child<QLineEdit>(dialog, "tableName")->setText(QStringLiteral("vitals"));
    Child<QLineEdit>(dialog, "layerNumber")->setText(QStringLiteral("3"));
    Child<QLineEdit>(dialog, "code")->setText(QStringLiteral("B2"));
    Child<QComboBox>(dialog, "codeSystem")->setEditText(QStringLiteral("LOINC"));
    Child<QRadioButton>(dialog, "alignment2")->setChecked(true);
    Child<QLineEdit>(dialog, "borderWidth")->setText(QStringLiteral("4"));
    for (const char* box : {"outputByColumn", "fixedStyle", "locatorFlag"}) Child<QCheckBox>(dialog, box)->setChecked(true);
  });
  ASSERT_TRUE(engine->TableCommand(0, 7));
  // Taken before the undo, as the state that redo must reproduce exactly.
  const std::string after = table->GetSnapshotText();
  EXPECT_EQ(table->databaseRecord, 1);
  EXPECT_EQ(table->fixStyle, 1);
  EXPECT_TRUE(table->GetLocatorFlag());
  engine->Undo();
  EXPECT_EQ(table->GetName(), "t1");
  EXPECT_EQ(table->GetLayerNo(), "1");
  EXPECT_EQ(table->GetCode(), "A1");
  EXPECT_EQ(table->GetCodeSystem(), "ICD");
  EXPECT_EQ(table->GetAlignment(), 0);
  EXPECT_EQ(table->borderWidth, 1);
  // Both flags were 1 after the dialog; a sum of 0 checks the pair in one line.
  EXPECT_EQ(table->databaseRecord + table->fixStyle, 0);
  EXPECT_FALSE(table->GetLocatorFlag());
  EXPECT_EQ(table->GetSnapshotText(), before);
  engine->Redo();
  EXPECT_EQ(table->GetName(), "vitals");
  EXPECT_EQ(table->GetLayerNo(), "3");
  EXPECT_EQ(table->GetAlignment(), 2);
  EXPECT_EQ(table->GetSnapshotText(), after);
}

TEST_F(TableCommandDialogs, TheOutputByColumnFlagIsShownAndTakenBack) {
  // Set directly on the table, so the test covers the way into the dialog as well as the cleared
  // box on the way back.
  table->databaseRecord = 1;
  bool shown = false;
  AnswerNextDialog([&](QDialog& dialog) {
    auto* box = Child<QCheckBox>(dialog, "outputByColumn");
    shown = box->isChecked();
    box->setChecked(false);
  });
  ASSERT_TRUE(engine->TableCommand(0, 7));
  EXPECT_TRUE(shown);
  EXPECT_EQ(table->databaseRecord, 0);
}

TEST_F(TableCommandDialogs, ACancelledDialogChangesNothing) {
  AnswerNextDialog([](QDialog& dialog) { Child<QLineEdit>(dialog, "tableName")->setText(QStringLiteral("x")); },
                   Close::kReject);
  // A rejected dialog makes the command return false, and the name typed into it never reaches the
  // table.
  EXPECT_FALSE(engine->TableCommand(0, 7));
  EXPECT_EQ(table->GetName(), "t1");
}

TEST_F(TableCommandDialogs, CellBordersAndStyleComeBackToTheCell) {
  CCellObj* cell = engine->GetCaretCell();
  AnswerNextDialog([](QDialog& dialog) {
    Child<QCheckBox>(dialog, "leftBorder")->setChecked(false);
    Child<QComboBox>(dialog, "cellStyle")->setCurrentIndex(2);
  });
  ASSERT_TRUE(engine->TableCommand(1, 7));
  EXPECT_EQ(cell->drawLeft, 0);
  // Only the left border was cleared, so the top one must still be on.
  EXPECT_NE(cell->drawTop, 0);
  // The style is the cell's diagonal (反斜线: bottom-left to top-right); the grid lines stay off.
  EXPECT_EQ(cell->fillStyle, 2);
  EXPECT_EQ(cell->drawShading, 0);
}

TEST_F(TableCommandDialogs, TheCellDialogHoldsTheCellMargin) {
  CCellObj* cell = engine->GetCaretCell();
  cell->leftPad = 12;
  QString shown;
  AnswerNextDialog([&](QDialog& dialog) { shown = Child<QLineEdit>(dialog, "cellMargin")->text(); });
  ASSERT_TRUE(engine->TableCommand(1, 7));
  EXPECT_EQ(shown, QStringLiteral("12"));
  // The dialog was accepted without touching the margin, so the value must survive the round trip.
  EXPECT_EQ(cell->leftPad, 12);
}

TEST_F(TableCommandDialogs, AWideCellMarginInItsHiddenBoxDoesNotHoldTheDialogOpen) {
  platform::ScriptedMessageResponder responder;
  CCellObj* cell = engine->GetCaretCell();
  cell->leftPad = 30;
  bool closedByOk = false;
  AnswerNextDialog(
      [&](QDialog& dialog) {
        // Changing a border as well proves that the accepted dialog was applied, and not merely
        // closed.
        Child<QCheckBox>(dialog, "topBorder")->setChecked(false);
        dialog.accept();
        closedByOk = !dialog.isVisible();
        // If accept is refused, the dialog is rejected here so that the command returns and the
        // test fails instead of waiting. The helper is told to leave closing to this function.
        if (!closedByOk) dialog.reject();
      },
      Close::kLeave);
  ASSERT_TRUE(engine->TableCommand(1, 7));
  EXPECT_TRUE(closedByOk);
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_EQ(cell->drawTop, 0);
  EXPECT_EQ(cell->leftPad, 30);
}

TEST_F(TableCommandDialogs, SplittingIntoTwoColumnsAddsAColumnAndAFixedTableShowsNoDialog) {
  AnswerNextDialog([](QDialog& dialog) { Child<QRadioButton>(dialog, "choice1")->setChecked(true); });
  ASSERT_TRUE(engine->TableCommand(1, 8));
  EXPECT_EQ(table->GetColumnCount(), 4);
  // With this flag set the command returns false and the column count stays at 4.
  table->fixStyle = 1;
  EXPECT_FALSE(engine->TableCommand(1, 8));  // no dialog is waiting for an answer here
  EXPECT_EQ(table->GetColumnCount(), 4);
}

TEST_F(TableCommandDialogs, ColumnWidthsAreGivenToTheTable) {
  std::vector<unsigned> before;
  table->GetColumnWidths(before);
  ASSERT_EQ(before.size(), 3u);
  const int first = static_cast<int>(before[0]);
  int selectedInThird = 0, selectedElsewhere = 0;
  AnswerNextDialog([&](QDialog& dialog) {
    auto* list = Child<QTableWidget>(dialog, "widths");
    // The signal is emitted by hand, and the selection is counted while the dialog is still open.
    emit list->cellClicked(2, 0);  // the third column shows selected behind the dialog
    for (int i = 0; i < table->GetCellCount(); ++i) {
      const CCellObj* cell = table->GetCellAt(i);
      selectedInThird += cell->IsCellSelected() && cell->leftAttach == 2 ? 1 : 0;
      selectedElsewhere += cell->IsCellSelected() && cell->leftAttach != 2 ? 1 : 0;
    }
    list->selectRow(0);
    // The width window opens from within the outer dialog, so its answer is queued here, just
    // before the double-click that opens it.
    AnswerNextDialog([&](QDialog& width) {
      Child<QLineEdit>(width, "width")->setText(QString::number(first - 10));
    });
    emit list->cellDoubleClicked(0, 1);
  });
  ASSERT_TRUE(engine->TableCommand(2, 7));
  // The table has two rows, so the third column consists of two cells.
  EXPECT_EQ(selectedInThird, 2);
  EXPECT_EQ(selectedElsewhere, 0);
  std::vector<unsigned> after;
  table->GetColumnWidths(after);
  EXPECT_EQ(after[0], before[0] - 10);
  // The second column takes up the 10 that the first gives away, so the table keeps its overall
  // width.
  EXPECT_EQ(after[1], before[1] + 10);
  EXPECT_EQ(after[2], before[2]);
}

// A mouse click on a row of the column-width list moves the caret to the start of that column behind the dialog.
TEST_F(TableCommandDialogs, AClickOnAColumnRowMovesTheCaretToThatColumn) {
  // The caret must start in another column, or finding it in column 2 later would prove nothing.
  ASSERT_EQ(engine->GetCaretCell()->leftAttach, 0);
  int caretColumn = -1;
  int caretPos = -1;
  AnswerNextDialog([&](QDialog& dialog) {
    auto* list = Child<QTableWidget>(dialog, "widths");
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the list itself.
    const QRect row = list->visualItemRect(list->item(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // Read while the dialog is open, because the caret has to move on the click and not on
    // closing.
    const CCellObj* cell = engine->GetCaretCell();
    caretColumn = cell != nullptr ? cell->leftAttach : -1;
    caretPos = engine->GetCaretCharPos();
  }, Close::kReject);
  EXPECT_FALSE(engine->TableCommand(2, 7));
  EXPECT_EQ(caretColumn, 2);
  EXPECT_EQ(caretPos, 0);
}

TEST(InsertTableDialog, ShowsItsButtonsInChineseAndTheUnitAfterTheFixedWidth) {
  CInsertTableDlg dialog;
  dialog.show();
  QCoreApplication::processEvents();
  QStringList captions;
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisible()) captions << button->text();
  }
  // Sorted so that the comparison does not depend on the order in which the buttons were created.
  captions.sort();
  EXPECT_EQ(captions, QStringList({U("取消"), U("确定")}));
  const QLineEdit* width = nullptr;
  for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    // The box is found by its preset text, so a different default width would leave it unfound.
    if (edit->text() == QStringLiteral("1.78")) width = edit;
  }
  ASSERT_NE(width, nullptr);
  const QLabel* unit = nullptr;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("cm") && label->isVisible()) unit = label;
  }
  ASSERT_NE(unit, nullptr) << "no unit after the fixed width";
  // Both boxes are mapped to the dialog's coordinates, since their own positions are relative to
  // whatever parent each has.
  const QRect widthBox(width->mapTo(&dialog, QPoint(0, 0)), width->size());
  const QRect unitBox(unit->mapTo(&dialog, QPoint(0, 0)), unit->size());
  EXPECT_GE(unitBox.left(), widthBox.right());
  // The unit counts as being on the same line when the two centres are less than one box height
  // apart.
  EXPECT_LT(std::abs(unitBox.center().y() - widthBox.center().y()), widthBox.height());
}

}  // namespace
}  // namespace structured::test
