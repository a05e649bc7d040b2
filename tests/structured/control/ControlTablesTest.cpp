// Tables through the control: the insert dialog, the table commands and rows appended by number.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/structured/control/ControlHost.h"

namespace structured::test {
namespace {

using platform::Variant;

// Answers the insert dialog that the next call opens.
void AnswerInsertDialog(int columns, int rows, const QString& name, bool ok, const QString& layer = {}) {
  // The call that opens the dialog does not return until the dialog closes, so the answer has to
  // be queued before it. The zero timer fires once the dialog's own event loop runs. The values
  // are captured by copy because this function has returned by then.
  QTimer::singleShot(0, [=] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QSpinBox*>(QStringLiteral("columns"))->setValue(columns);
    dialog->findChild<QSpinBox*>(QStringLiteral("rows"))->setValue(rows);
    dialog->findChild<QLineEdit*>(QStringLiteral("tableName"))->setText(name);
    dialog->findChild<QLineEdit*>(QStringLiteral("layerNumber"))->setText(layer);
    // Ending the dialog either way lets the blocked insert call go on.
    if (ok) static_cast<QDialog*>(dialog)->accept();
    else static_cast<QDialog*>(dialog)->reject();
  });
}

// With -1 for all three positions the count is for the table at the caret. Type 1 counts cells, 2
// rows and 3 columns; where there is no table the answer is -1 and not 0.
int Count(HostedControl& control, int type) {
  return control.CallInt(dovrel::kGetObjectCount, {Variant(-1), Variant(-1), Variant(-1), Variant(type)});
}

TEST(ControlTables, TheInsertDialogGivesTheTablesSize) {
  HostedControl control;
  AnswerInsertDialog(3, 4, QStringLiteral("体征"), true);
  control.Call(dovrel::kTableInsert);
  EXPECT_EQ(Count(control, 3), 3);  // columns
  EXPECT_EQ(Count(control, 2), 4);  // rows
  // Three columns by four rows give 12 cells.
  EXPECT_EQ(Count(control, 1), 12);  // cells
  EXPECT_TRUE(control.CallBool(dovrel::kTableInsertRowBottom));
  EXPECT_EQ(Count(control, 2), 5);
  EXPECT_TRUE(control.CallBool(dovrel::kTableDeleteCol));
  EXPECT_EQ(Count(control, 3), 2);
  // Command 83 takes the number of rows as text: "2" brings 5 rows to 7. Command 71 below adds a
  // single one, which makes 8.
  EXPECT_TRUE(control.Bool(83, "2", {}, -1));
  EXPECT_EQ(Count(control, 2), 7);
  EXPECT_TRUE(control.Bool(71, {}, {}, -1));
  EXPECT_EQ(Count(control, 2), 8);
  EXPECT_TRUE(control.CallBool(dovrel::kEditCanUnDo));
}

struct LayerCase {
  const char* layer;
  bool deletable;
};

class ControlTableLayers : public ::testing::TestWithParam<LayerCase> {};

// The layer number typed into the insert dialog stays with the new table: above 0 it protects the table.
TEST_P(ControlTableLayers, TheInsertDialogsLayerNumberStaysWithTheTable) {
  HostedControl control;
  AnswerInsertDialog(2, 2, QStringLiteral("t"), true, QString::fromLatin1(GetParam().layer));
  control.Call(dovrel::kTableInsert);
  // The table has to exist first, or the -1 expected after a deletion would prove nothing.
  ASSERT_EQ(Count(control, 1), 4);
  control.Call(dovrel::kTableDelete);
  // A deleted table answers -1; a protected one still has its 2 by 2 cells.
  EXPECT_EQ(Count(control, 1), GetParam().deletable ? -1 : 4);
}

// An empty number and 0 both leave the table deletable; 2 stands for the protected side.
INSTANTIATE_TEST_SUITE_P(Layers, ControlTableLayers,
                         ::testing::Values(LayerCase{"", true}, LayerCase{"0", true}, LayerCase{"2", false}));

TEST(ControlTables, TheCaretTablesOutputByColumnAndFixedStyleFlagsByNumber) {
  HostedControl control;
  EXPECT_TRUE(control.Bool(18, {}, {}, 1));  // no table at the caret: nothing is set
  EXPECT_FALSE(control.Bool(19));
  AnswerInsertDialog(2, 2, QStringLiteral("t"), true);
  control.Call(dovrel::kTableInsert);
  ASSERT_EQ(Count(control, 1), 4);
  // A new table starts with both flags off. Commands 18 and 20 set them, 19 and 21 read them.
  EXPECT_FALSE(control.Bool(19));
  EXPECT_FALSE(control.Bool(21));
  EXPECT_TRUE(control.Bool(18, {}, {}, 1));
  EXPECT_TRUE(control.Bool(19));
  // Setting the first flag must not touch the second.
  EXPECT_FALSE(control.Bool(21));
  EXPECT_TRUE(control.Bool(20, {}, {}, 1));
  EXPECT_TRUE(control.Bool(21));
  // Call gives no answer to check, so the refusal shows in the row count, which stays at 2.
  control.Call(dovrel::kTableInsertRowBottom);
  EXPECT_EQ(Count(control, 2), 2);  // a table of fixed style keeps its rows
  // The fixed style guards the rows but not this flag, which can still be cleared.
  EXPECT_TRUE(control.Bool(18, {}, {}, 0));
  EXPECT_FALSE(control.Bool(19));
}

TEST(ControlTables, LocatorFlagsOfTheElementAndTheTableAreSetAndAllClearedByNumber) {
  HostedControl control;
  AnswerInsertDialog(2, 2, QStringLiteral("t"), true);
  control.Call(dovrel::kTableInsert);
  ASSERT_EQ(Count(control, 1), 4);
  // Command 50 reads a locator flag: 0 asks for the element's and 1 for the table's. Command 51
  // sets them, the table's when "TABLE" is passed.
  EXPECT_FALSE(control.Bool(50, {}, {}, 0));
  EXPECT_TRUE(control.Bool(51, {}, {}, 1));  // the element at the caret
  EXPECT_TRUE(control.Bool(50, {}, {}, 0));
  EXPECT_FALSE(control.Bool(50, {}, {}, 1));
  EXPECT_TRUE(control.Bool(51, {}, "TABLE", 1));
  EXPECT_TRUE(control.Bool(50, {}, {}, 1));
  EXPECT_TRUE(control.Bool(53));  // operated marks only
  // Command 53 leaves the locator flag standing; command 52 below clears the element's and the
  // table's together.
  EXPECT_TRUE(control.Bool(50, {}, {}, 1));
  EXPECT_TRUE(control.Bool(52));
  EXPECT_FALSE(control.Bool(50, {}, {}, 0));
  EXPECT_FALSE(control.Bool(50, {}, {}, 1));
}

TEST(ControlTables, ACancelledDialogInsertsNothing) {
  HostedControl control;
  const int lines = control.CallInt(dovrel::kGetBaseLineCount);
  AnswerInsertDialog(3, 4, QString(), false);
  control.Call(dovrel::kTableInsert);
  EXPECT_EQ(control.CallInt(dovrel::kGetBaseLineCount), lines);
  EXPECT_EQ(Count(control, 1), -1);
  // Without a table at the caret there is nothing to append a row to, so command 71 answers false.
  EXPECT_FALSE(control.Bool(71, {}, {}, -1));
}

}  // namespace
}  // namespace structured::test
