// The control's table, cell and chart methods by their dispatch identifiers, on a control made in this process.

#include <QWidget>
#include <gtest/gtest.h>

#include "editor/control/PellonOCX.h"
#include "editor/tables/ChartAxis.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableChart.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

using platform::Variant;

// Calls the control as a host does, by dispatch number, and then checks the effect on the objects
// inside it. The numbers here go through the fixture's Call to Invoke, while tables are looked up
// by the name that creation returned. Each test gets a fresh control and window, but within a test
// the steps build on each other: cells must be named before they are addressed by name, and a
// later row may exist only because an earlier call inserted it.
enum Dispid : int {
  kSetFieldValue = 32,
  kCreateTableFrame = 34,
  kSetTableRowHeight = 35,
  kSetCellDouble = 267,
  kCreateChart = 270,
  kSetChartType = 282,
  kSetTableCellType = 319,
  kDeleteAllCellVar = 344,
  kSetTableFrameOutLookStyle = 404,
  kSetTableCellFormula = 459,
  kSetCellSubReportEnd = 491,
  kGetHorMergeCellNum = 537,
  kGetCellRadioValueOfGroupID = 552,
  kSetTrueDataMapXml = 562,
  kInsertTableRow = 578,
};

class TableControl : public ::testing::Test {
 protected:
  void SetUp() override {
    control = platform::MakeComObject<CPellonOCX>();
    QWidget* window = nullptr;
    ASSERT_EQ(control->CreateControlWindow(&host, &window), platform::S_OK);
    page = control->Document()->GetWorkForm(0)->GetPage(0);
  }
  void TearDown() override { control->DestroyControlWindow(); }
  // A failed Invoke is recorded but does not stop the test; the caller then goes on with whatever
  // the result holds, an empty Variant if nothing was written.
  Variant Call(int id, std::vector<Variant> args = {}) {
    Variant result;
    EXPECT_EQ(control->Invoke(id, platform::DISPATCH_METHOD, args, &result, nullptr), platform::S_OK);
    return result;
  }
  // Null when the name is unknown or belongs to an object that is not a table, so callers assert
  // before use.
  CTableFrame* Table(const std::string& name) {
    return dynamic_cast<CTableFrame*>(control->FindObjByName(name, nullptr));
  }

  // Declared before the control so that it is destroyed after the control's reference is released.
  QWidget host;
  platform::ComPtr<CPellonOCX> control;
  CTablePage* page = nullptr;
};

TEST_F(TableControl, TablesAreMadeSizedAndFilledByName) {
  // Zero rows make no table, and the reply is an empty name.
  EXPECT_EQ(Call(kCreateTableFrame, {Variant(short(0)), Variant(short(3)), Variant(short(80)), Variant(short(200)),
                                     Variant(100), Variant(200)})
                .Str(),
            "");
  const std::string name = Call(kCreateTableFrame, {Variant(short(2)), Variant(short(3)), Variant(short(80)),
                                                    Variant(short(10)), Variant(100), Variant(200)})
                               .Str();
  CTableFrame* table = Table(name);
  ASSERT_NE(table, nullptr);
  // The width asked for was 10, raised to 30: 100 + 3 x 30 = 190 across, and 200 + 2 x 80 = 360
  // down.
  EXPECT_EQ(table->GetRect(), CRect(100, 200, 190, 360));  // columns at least 3 mm wide
  Call(kSetTableRowHeight, {Variant(name), Variant(short(1)), Variant(120)});
  EXPECT_EQ(table->GetRowHeight(1), 120);
  EXPECT_TRUE(Call(kInsertTableRow, {Variant(name), Variant(short(0)), Variant(false)}).ToBool());
  EXPECT_EQ(table->GetRowCount(), 3);
  // The row set to 120 above was row 1 until now; the inserted one has pushed it down to row 2.
  EXPECT_EQ(table->GetRowHeight(1), 80);  // after row 0, with its height
  // An unknown table is reported by the false result; the Invoke itself still succeeds.
  EXPECT_FALSE(Call(kInsertTableRow, {Variant("nothing"), Variant(short(0)), Variant(true)}).ToBool());

  table->GetCell(0, 0)->SetObjName("Weight");
  // The name is matched without regard to letter case: the cell is called "Weight".
  Call(kSetFieldValue, {Variant("weight"), Variant("七十")});
  EXPECT_EQ(table->GetCell(0, 0)->GetText(), platform::Utf8ToCp936("七十"));
  EXPECT_EQ(control->Document()->IsModified(), 1);
  Call(kSetCellDouble, {Variant("Weight"), Variant(70.50)});
  EXPECT_EQ(table->GetCell(0, 0)->GetText(), "70.5");
  EXPECT_TRUE(Call(kSetTableCellType, {Variant("Weight"), Variant(short(2))}).ToBool());
  EXPECT_EQ(table->GetCell(0, 0)->m_cellKind, 2);
  // Clears the cell's name, so the calls that reach it as "Weight" have to come before this one.
  // What follows uses the table's name with row and column, or the cells themselves.
  Call(kDeleteAllCellVar);
  EXPECT_EQ(table->GetCell(0, 0)->GetObjName(), "");
  EXPECT_TRUE(Call(kSetTableCellFormula, {Variant(name), Variant(short(1)), Variant(short(1)), Variant("=A1")}).ToBool());
  EXPECT_EQ(table->GetCell(1, 1)->GetFormula(), "=A1");
  // The further column bands a cell covers.
  EXPECT_EQ(Call(kGetHorMergeCellNum, {Variant(name), Variant(short(0)), Variant(short(0))}).ToI4(), 0);
  // Merging takes the selected cells, so an earlier selection must not be left in the block.
  table->ClearCellSelection();
  // Row 2 is there only because of the insert above; the table was made with two rows.
  table->AddSelCell(table->GetCell(2, 0));
  table->AddSelCell(table->GetCell(2, 1));
  ASSERT_TRUE(table->MergeSelCells(control->View()));
  EXPECT_EQ(Call(kGetHorMergeCellNum, {Variant(name), Variant(short(2)), Variant(short(0))}).ToI4(), 1);
  EXPECT_TRUE(Call(kSetTableFrameOutLookStyle, {Variant(name), Variant(short(3))}).ToBool());
  EXPECT_EQ(table->m_styleIndex, 3);
}

// A number the host gives is written as the cell's number text: a zero has no sign, whatever the host's double
// held (-0, or a value that rounds to zero at six decimals); and the record keeps what the cell shows.
TEST_F(TableControl, NumbersTheHostGivesAreWrittenWithoutASignedZero) {
  const std::string name = Call(kCreateTableFrame, {Variant(short(1)), Variant(short(1)), Variant(short(80)),
                                                    Variant(short(200)), Variant(100), Variant(200)})
                               .Str();
  CTableFrame* table = Table(name);
  ASSERT_NE(table, nullptr);
  table->GetCell(0, 0)->SetObjName("v");
  const struct {
    // Only a zero loses its sign. At six decimals -0.0000001 would come out as a negative zero and
    // must read "0", while -0.5 and -3 keep theirs.
    double value;
    const char* text;
  } cases[] = {{-0.0, "0"}, {-0.0000001, "0"}, {0.0000001, "0"}, {-0.5, "-0.5"}, {70.50, "70.5"}, {-3, "-3"}};
  for (const auto& c : cases) {
    Call(kSetCellDouble, {Variant("v"), Variant(c.value)});
    EXPECT_EQ(table->GetCell(0, 0)->GetText(), c.text) << c.value;
    // Saved and loaded into a second document, so the text compared below comes from the stored
    // bytes and not from the live cell.
    CPellonData reopened;
    ASSERT_TRUE(reopened.LoadFromBytes(control->Document()->SaveToBytes()));
    // Ends as the last table on the page, which here is the one table made.
    const CTableFrame* kept = nullptr;
    for (CBasicObj* object : reopened.GetWorkForm(0)->GetPage(0)->Objects()) {
      if (auto* found = dynamic_cast<CTableFrame*>(object)) kept = found;
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetCell(0, 0)->GetText(), c.text) << c.value;
  }
}

TEST_F(TableControl, CurrentCellMethodsAndValueMaps) {
  const std::string name = Call(kCreateTableFrame, {Variant(short(1)), Variant(short(2)), Variant(short(80)),
                                                    Variant(short(200)), Variant(0), Variant(0)})
                               .Str();
  CTableFrame* table = Table(name);
  ASSERT_NE(table, nullptr);
  // A new table already has a current cell, the first one, without any click.
  CTableCell* current = table->GetCurCell();
  ASSERT_EQ(current, table->GetCell(0, 0));
  // Takes no cell name: it acts on the current cell.
  Call(kSetCellSubReportEnd, {Variant(true)});
  EXPECT_EQ(current->m_reportEnd, 1);
  // No cell here was given the name "CurCell"; it stands for the current one. The last two
  // arguments pick the elements of a row to show and to look up, so code 1 gives 男.
  Call(kSetTrueDataMapXml, {Variant("CurCell"),
                            Variant("<Table><Rows><Row><Name>男</Name><Code>1</Code></Row></Rows></Table>"),
                            Variant("Name"), Variant("Code")});
  EXPECT_EQ(current->MapTrueData("1"), platform::Utf8ToCp936("男"));
  // The lookup is by group, so the cell is given a group, a value and its checked mark. The host
  // passes the group as the text "12" although the field holds a number.
  table->GetCell(0, 1)->m_checked = 1;
  table->GetCell(0, 1)->m_radioGroup = 12;
  table->GetCell(0, 1)->m_radioValue = platform::Utf8ToCp936("是");
  EXPECT_EQ(Call(kGetCellRadioValueOfGroupID, {Variant("12")}).Str(), "是");
}

TEST_F(TableControl, ChartsFromValueListsAndTheirTypes) {
  // Three values at three to a row fill only the label row, which leaves no series, so the chart
  // is refused.
  const std::vector<Variant> tooFew = {Variant(150.0), Variant(20.0), Variant("c"), Variant("a|b|c|"),
                                       Variant(short(3)), Variant("T"), Variant(short(1)), Variant("")};
  EXPECT_FALSE(Call(kCreateChart, tooFew).ToBool());
  const size_t objects = page->Objects().size();
  // Nine values at three to a row: a, b, c are the categories, then 1, 2, 3 and 4, 5, 6 make two
  // series.
  ASSERT_TRUE(Call(kCreateChart, {Variant(150.0), Variant(20.0), Variant("sales"), Variant("a|b|c|1|2|3|4|5|6|"),
                                  Variant(short(3)), Variant("T"), Variant(short(1)), Variant("")})
                  .ToBool());
  ASSERT_EQ(page->Objects().size(), objects + 1);
  auto* chart = dynamic_cast<CTableChart*>(page->Objects().back());
  ASSERT_NE(chart, nullptr);
  // The position is given in millimetres and kept in tenths: 150.0 becomes 1500 and 20.0 becomes
  // 200. The size of 1000 by 550 is not among the arguments.
  EXPECT_EQ(chart->GetRect(), CRect(1500, 200, 2500, 750));
  auto* axis = dynamic_cast<CAxis*>(chart->Children().front());
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(axis->GetSeriesCount(), 2);
  EXPECT_EQ(axis->GetCategoryCount(), 3);
  EXPECT_EQ(axis->m_categoryLabels, "a|b|c|");
  EXPECT_TRUE(Call(kSetChartType, {Variant("sales"), Variant(short(5))}).ToBool());
  EXPECT_EQ(axis->m_chartType, 5);
  // Made just before the refused call, so the one message counted below belongs to that call.
  platform::ScriptedMessageResponder responder;
  EXPECT_FALSE(Call(kSetChartType, {Variant("sales"), Variant(short(7))}).ToBool());
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString::fromUtf8("不存在类型为7的图表！"));
}

}  // namespace
}  // namespace pellon
