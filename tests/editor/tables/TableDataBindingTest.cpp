/*
 * Checks how values from outside reach the cells of a table: by variable name, from the profile,
 * and from a report answer in XML. The fixture puts a table of six rows and two columns on a form
 * page and connects the view to a control that plays the host. Tests for single values name a cell
 * and then set its value through the table. Report tests mark a cell with a report and field name,
 * prepare the control's answer and call FillReportData, which sends the request and spreads the
 * returned rows down the column.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "editor/model/ControlOptions.h"
#include "editor/drawing/Image.h"
#include "editor/tables/FormulaHost.h"
#include "platform/text/Cp936.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"
#include "tests/support/TestEnvironment.h"

namespace pellon {
namespace {

using test::TableFixture;

// The control as the report fill sees it: the host answers the web-function event with a prepared text, and the
// requests it received are kept.
class ReportHostControl : public CControlOptions, public FormulaHost {
 public:
  std::string FireWebFunction(const std::string& name, const std::string& input, const std::string& output) override {
    // Name and input are joined by one space, so a test can compare the whole request as a single
    // string.
    requests.push_back(name + " " + input);
    (void)output;
    return answer;
  }
  std::string GetReportTableName() const override { return {}; }
  std::string GetCurReportSQLWhere() const override { return condition; }
  void SetCurReportSQLWhere(const std::string& text) override { condition = text; }
  std::string GetHttpLocationDir() const override { return {}; }
  std::string CheckOutFile(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string HttpGetText(const std::string&, const std::string&) override { return {}; }

  std::string answer;
  std::string condition;
  std::vector<std::string> requests;
};

// The page owns the table once it is added; the fixture keeps a plain pointer for access. Cell
// texts start out empty.
class TableDataBinding : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(6, 2);
    table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
    view.SetOcxCtrl(&control);
    // The nesting state belongs to the class, not to a cell, so it would otherwise carry over from
    // one test to the next.
    CTableCell::ResetFormulaNesting();
    CTableCell::SetMaxFormulaNesting(200);
  }
  // The control is a member of this class and is destroyed before the view in the base class, so
  // the view must let go of it first.
  void TearDown() override { view.SetOcxCtrl(nullptr); }
  CTableCell* Cell(int row, int column) { return table->GetCell(row, column); }
  std::string Text(int row, int column) { return Cell(row, column)->GetText(); }
  // The field is fixed as Amount, so a report cell must use that field name to receive anything.
  // Values go in without escaping, and an empty list gives a Rows element with no Row in it.
  static std::string Rows(const std::vector<std::string>& values) {
    std::string xml = "<Table><Rows>";
    for (const std::string& v : values) xml += "<Row><Amount>" + v + "</Amount></Row>";
    return xml + "</Rows></Table>";
  }

  ReportHostControl control;
  CTableFrame* table = nullptr;
};

TEST_F(TableDataBinding, ValuesReachCellsByVariableWithoutRegardToCase) {
  Cell(0, 0)->SetObjName("PATIENT");
  Cell(1, 0)->SetObjName("Age");
  table->SetCellValueByVar(&view, "patient", "Li");
  table->SetCellValueByVar(&view, "AGE", "42");
  EXPECT_EQ(Text(0, 0), "Li");
  EXPECT_EQ(Text(1, 0), "42");
  EXPECT_EQ(Text(2, 0), "");
  // The value is an undo step of its own.
  view.SelectObj(table, false);
  view.UndoManager().Undo();
  EXPECT_EQ(Text(1, 0), "");
}

// The page's field values kept in the profile reach the named cells of its tables, both ways.
TEST_F(TableDataBinding, ProfileFieldValuesReachTheCells) {
  Cell(1, 1)->SetObjName("TableNote");
  Cell(1, 1)->SetWholeText(&view, platform::Utf8ToCp936("体温正常"));
  const std::string stored = doc.SaveToBytes();
  form->GetPage(0)->SaveFieldToProfile("");
  Cell(1, 1)->SetWholeText(&view, "x");
  // Makes sure the change shows in the saved bytes; without it the final comparison could pass
  // even if loading did nothing.
  ASSERT_NE(doc.SaveToBytes(), stored);
  form->GetPage(0)->LoadFieldFromProfile(&view);
  EXPECT_EQ(platform::Cp936ToUtf8(Text(1, 1)), "体温正常");
  EXPECT_EQ(doc.SaveToBytes(), stored);
}

TEST_F(TableDataBinding, ValueMapAndFormulasFollowTheValue) {
  Cell(0, 0)->SetObjName("Sex");
  Cell(0, 0)->m_valueMap["1"] = "M";
  Cell(1, 0)->SetObjName("Dose");
  // A2 is row 1 of column 0, the Dose cell. Setting Dose to 21 must therefore recompute this cell
  // to 42 with no further call.
  Cell(1, 1)->SetFormula("=A2*2");
  Cell(1, 1)->ComputeFormula(&view, false);
  table->SetFieldValue(&view, "Sex", "1");
  table->SetFieldValue(&view, "Dose", "21");
  EXPECT_EQ(Text(0, 0), "M");
  EXPECT_EQ(Text(1, 1), "42");
  table->SetFieldValue(&view, "Dose", "");
  EXPECT_EQ(Text(1, 0), "");
}

TEST_F(TableDataBinding, KeywordsClearVariablesOrValues) {
  Cell(0, 0)->SetObjName("A");
  Cell(0, 1)->SetObjName("B");
  Cell(0, 0)->ReplaceCells(&view, test::CellForm("keep"));
  Cell(1, 0)->ReplaceCells(&view, test::CellForm("no variable"));
  // A keyword stands in the place of the variable name, and the value beside it is not stored.
  // This one empties cells that have a variable and passes over the others; NoCellVar below
  // removes the names and keeps the texts.
  table->SetCellValueByVar(&view, "ClearCellValue", "anything");
  EXPECT_EQ(Text(0, 0), "");
  EXPECT_EQ(Text(1, 0), "no variable");
  Cell(0, 0)->ReplaceCells(&view, test::CellForm("x"));
  table->SetCellValueByVar(&view, "NoCellVar", "y");
  EXPECT_EQ(Cell(0, 0)->GetObjName(), "");
  EXPECT_EQ(Cell(0, 1)->GetObjName(), "");
  EXPECT_EQ(Text(0, 0), "x");
}

TEST_F(TableDataBinding, CheckAndRadioCellsTakeTheirStateFromTheValue) {
  struct Case {
    const char* value;
    int checked;
  };
  const Case cases[] = {{"FALSE", 0}, {"false", 0}, {"0", 0}, {"", 0}, {"yes", 1}, {"1", 1}, {"TRUE", 1}};
  CTableCell* check = Cell(0, 0);
  check->m_cellKind = CTableCell::kKindCheckBox;
  check->SetObjName("Agree");
  for (const Case& c : cases) {
    // Starts from the opposite state, so a value that is ignored fails the check.
    check->m_checked = 1 - c.checked;
    table->SetCellValueByVar(&view, "Agree", c.value);
    EXPECT_EQ(check->m_checked, c.checked) << c.value;
  }
  CTableCell* first = Cell(1, 0);
  CTableCell* second = Cell(1, 1);
  for (CTableCell* radio : {first, second}) {
    radio->m_cellKind = CTableCell::kKindRadio;
    radio->m_radioGroup = 7;
  }
  first->SetObjName("R1");
  second->SetObjName("R2");
  second->m_radioValue = "two";
  first->m_checked = 1;
  // Checking R2 by value must uncheck R1, as both are in group 7. The group then reports the radio
  // value of its checked cell, and group 8, which has no cells, reports an empty text.
  table->SetCellValueByVar(&view, "R2", "1");
  EXPECT_EQ(first->m_checked, 0);
  EXPECT_EQ(second->m_checked, 1);
  EXPECT_EQ(table->GetCellRadioValueOfGroupID("7"), "two");
  EXPECT_EQ(table->GetCellRadioValueOfGroupID("8"), "");
  // Writing the field directly bypasses the group rule, so both cells are checked before R2 is set
  // to "0".
  first->m_checked = 1;
  table->SetCellValueByVar(&view, "R2", "0");
  EXPECT_EQ(first->m_checked, 1);  // unchecking leaves the others of the group
}

TEST_F(TableDataBinding, SelectedCellsGetOneNewGroup) {
  table->AddSelCell(Cell(2, 0));
  table->AddSelCell(Cell(3, 1));
  // The group number is chosen by the table and returned; an unselected cell keeps group 0.
  const int group = table->SetSelCellSameGroup();
  EXPECT_EQ(Cell(2, 0)->m_radioGroup, group);
  EXPECT_EQ(Cell(3, 1)->m_radioGroup, group);
  EXPECT_EQ(Cell(4, 0)->m_radioGroup, 0);
}

TEST_F(TableDataBinding, ImageValueFromALocalFileBecomesTheCellPicture) {
  // The environment variable must be set, since a std::string cannot be built from a null pointer.
  const std::string path = std::string(std::getenv("VELMORA_TEMP_DIR")) + "/photo.bmp";
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(qRgb(255, 0, 0));
  ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
  Cell(0, 0)->SetObjName("Photo");
  Cell(0, 0)->ReplaceCells(&view, test::CellForm("old"));
  // The long form carries the path and display mode as XML. The picture replaces the old text,
  // which must end up empty.
  table->SetCellValueByVar(&view, "Photo", "<Input><Image>" + path + "</Image><DispMode>1</DispMode></Input>");
  auto* image = dynamic_cast<CImage*>(Cell(0, 0)->GetFillPicture());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_drawMode, 1);
  EXPECT_EQ(Cell(0, 0)->m_pictureSource, path);
  EXPECT_EQ(Text(0, 0), "");
  // The short form: "Image:" and the path, which keeps its letter case; the display mode is 3.
  Cell(1, 0)->SetObjName("Scan");
  table->SetCellValueByVar(&view, "scan", "Image:" + path);
  image = dynamic_cast<CImage*>(Cell(1, 0)->GetFillPicture());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->m_drawMode, 3);
  EXPECT_EQ(Cell(1, 0)->m_pictureSource, path);
  // A missing file leaves the cell without a picture.
  table->SetCellValueByVar(&view, "Photo", "Image:/no/such/file.bmp");
  EXPECT_EQ(Cell(0, 0)->GetFillPicture(), nullptr);
}

TEST_F(TableDataBinding, ReportFillFillsTheColumnAndIgnoresSurplusRows) {
  CTableCell* report = Cell(1, 1);
  report->m_reportName = "Fees";
  report->m_fieldName = "Amount";
  // The characters <, & and > must arrive escaped in the request, or its XML would be broken.
  control.condition = "id<5 & x>1";
  control.answer = Rows({"1", "2", "3", "4", "5", "6"});
  Cell(0, 1)->ReplaceCells(&view, test::CellForm("head"));
  // B2:B6 are the five cells filled from row 1 down, so the sum is 1+2+3+4+5 = 15 and the sixth
  // value has no cell. The formula in (0, 0) reads this sum and gives 30, though it comes earlier
  // in the table.
  Cell(5, 0)->SetFormula("=SUM(B2:B6)");
  Cell(0, 0)->SetFormula("=A6*2");  // before the formula it reads
  table->FillReportData(&view);
  ASSERT_EQ(control.requests.size(), 1u);
  EXPECT_EQ(control.requests[0],
            "GetTableDataXmlOfReportResult <Input><ReportName>Fees</ReportName><SQLWhere>id&lt;5 &amp; x&gt;1"
            "</SQLWhere></Input>");
  EXPECT_EQ(Text(0, 1), "head");
  for (int r = 1; r < 6; ++r) EXPECT_EQ(Text(r, 1), std::to_string(r)) << r;
  EXPECT_EQ(Text(5, 0), "15");  // formulas follow the filled cells
  EXPECT_EQ(Text(0, 0), "30");  // and each other, whatever their place in the table
}

TEST_F(TableDataBinding, ReportFillClearsTheRestOfTheRegionUpToItsEnd) {
  CTableCell* report = Cell(0, 0);
  report->m_reportName = "Fees";
  report->m_fieldName = "Amount";
  // The end mark is part of the region: rows 0 to 4 are filled or cleared, and row 5 is left
  // alone.
  Cell(4, 0)->m_reportEnd = 1;
  for (int r = 0; r < 6; ++r) Cell(r, 0)->ReplaceCells(&view, test::CellForm("old"));
  Cell(1, 0)->m_hideZero = 1;
  // Two values for five rows: 7 is shown, 0 is hidden by the flag in row 1, and rows 2 to 4 lose
  // their old text.
  control.answer = Rows({"7", "0"});
  table->FillReportData(&view);
  EXPECT_EQ(Text(0, 0), "7");
  EXPECT_EQ(Text(1, 0), "");  // hide-zero
  EXPECT_EQ(Text(2, 0), "");
  EXPECT_EQ(Text(3, 0), "");
  EXPECT_EQ(Text(4, 0), "");
  EXPECT_EQ(Text(5, 0), "old");  // after the region's end
}

// With no row in the answer the region is cleared from the report cell on, unless the report cell is the last
// of its column.
TEST_F(TableDataBinding, NoRowsLeaveAReportCellAtTheBottomOfItsColumn) {
  for (const int row : {5, 3}) {
    SCOPED_TRACE(row);
    CTableCell* report = Cell(row, 1);
    report->m_reportName = "Fees";
    report->m_fieldName = "Amount";
    // Both passes use the same table, so the texts cleared by one must be put back for the next.
    for (int r = 0; r < 6; ++r) Cell(r, 1)->ReplaceCells(&view, test::CellForm("old"));
    control.answer = Rows({});
    table->FillReportData(&view);
    EXPECT_EQ(Text(row, 1), row == 5 ? "old" : "");
    if (row == 3) {
      EXPECT_EQ(Text(5, 1), "");
    }
    EXPECT_EQ(Text(2, 1), "old");
    // Ends this cell's role as a report cell, so that the next pass has only its own.
    report->m_reportName.clear();
  }
}

TEST_F(TableDataBinding, ReportErrorsAndBadAnswersLeaveTheColumn) {
  Cell(0, 0)->m_reportName = "Fees";
  Cell(0, 0)->m_fieldName = "Amount";
  Cell(0, 0)->ReplaceCells(&view, test::CellForm("old"));
  // Collects the message boxes while it exists, so the error text can be compared instead of
  // waiting for a user.
  platform::ScriptedMessageResponder responder;
  control.answer = "<Error>no report</Error>";
  table->FillReportData(&view);
  EXPECT_EQ(Text(0, 0), "old");
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages()[0].text, QString("no report"));
  // Three ways to be unusable: not XML at all, a different root element, and a Table without Rows.
  // In each case the old text must survive.
  for (const char* bad : {"not xml <", "<Other/>", "<Table><Nothing/></Table>"}) {
    control.answer = bad;
    table->FillReportData(&view);
    EXPECT_EQ(Text(0, 0), "old") << bad;
  }
}

}  // namespace
}  // namespace pellon
