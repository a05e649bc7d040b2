/*
 * Checks what a table cell holds and shows when text is typed into it, a formula is computed, a
 * number format or value map is applied, or the cell is cleared. The fixture puts a grid on a
 * page, and the tests reach its cells by zero-based row and column while formulas name them as in
 * A1. Text set with a view makes the formulas reading that cell compute again; a direct
 * ComputeFormula call returns 1 or 0. Those computations are counted in one counter shared by the
 * cells, with a limit that stops circular references. Message boxes are caught by a scripted
 * responder, which has to exist before the computation that raises one.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <filesystem>

#include "editor/model/CellNumberFormat.h"
#include "editor/model/XmlDoc.h"
#include "platform/win/Folders.h"
#include "tests/editor/model/ContentSecuritySettings.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

// A table of two rows and three columns placed on the first page of a fresh document.
class TableValues : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    // AddObject is handed the released pointer, so the raw pointer is taken first and the fixture
    // keeps it without deleting it.
    auto grid = Grid(2, 3);
    table = grid.get();
    table->SetObjName("Scores");
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
    // The counter and its limit are static and outlive a test. Without these two calls the limit
    // of 20 set by the circular reference test, and the computations counted so far, would carry
    // over into the next test.
    CTableCell::ResetFormulaNesting();
    CTableCell::SetMaxFormulaNesting(200);
  }
  CTableCell* Cell(int row, int column) { return table->GetCell(row, column); }
  // Passing the view matters: it is what makes formulas that refer to this cell compute again.
  void Type(int row, int column, const std::string& text) {
    Cell(row, column)->SetTextKeepAttrib(&view, test::CellForm(text));
  }

  CTableFrame* table = nullptr;
};

TEST_F(TableValues, FormulaIsComputedAndFollowsTheCellsItRefersTo) {
  Type(0, 0, "2");
  Type(0, 1, "3");
  CTableCell* sum = Cell(0, 2);
  sum->SetFormula("=A1+B1");
  EXPECT_EQ(sum->ComputeFormula(&view, true), 1);
  EXPECT_EQ(sum->GetText(), "5");
  EXPECT_TRUE(sum->RefersTo(&view, Cell(0, 0)));
  EXPECT_FALSE(sum->RefersTo(&view, Cell(1, 0)));
  // The names found in the formula are kept in one string, with a bar after each name, the last
  // included.
  EXPECT_EQ(sum->m_refNames, "A1|B1|");

  // No ComputeFormula call follows: typing into A1 is enough to bring the sum to 10 + 3 = 13.
  Type(0, 0, "10");
  EXPECT_EQ(sum->GetText(), "13");
}

// A reference may carry the table's name, or the sheet's and the table's, before the cell, joined
// by "@". With 4 in Prices, the two formulas give 4 * 2 = 8 and 4 + 1 = 5.
TEST_F(TableValues, FormulasReadOtherTablesOfTheDocumentByName) {
  auto grid = Grid(1, 1);
  CTableFrame* prices = grid.get();
  prices->SetObjName("Prices");
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
  prices->GetCell(0, 0)->SetTextKeepAttrib(&view, test::CellForm("4"));
  struct Case {
    const char* formula;
    const char* shown;
  } cases[] = {{"=[Prices@A1]*2", "8"}, {"=[sheet1@Prices@A1]+1", "5"}};
  for (const Case& c : cases) {
    Cell(1, 0)->SetFormula(c.formula);
    EXPECT_EQ(Cell(1, 0)->ComputeFormula(&view, false), 1) << c.formula;
    EXPECT_EQ(Cell(1, 0)->GetText(), c.shown) << c.formula;
  }
}

TEST_F(TableValues, RangeReferencesListEveryCellOfTheRange) {
  Type(0, 0, "1");
  Type(1, 0, "4");
  Type(1, 1, "5");
  // The total sits in C2, outside A1:B2, so the range does not include the formula's own cell.
  CTableCell* total = Cell(1, 2);
  total->SetFormula("=sum(a1:b2)");
  EXPECT_EQ(total->ComputeFormula(&view, false), 1);
  // B1 was left empty and adds nothing, so the sum is 1 + 4 + 5 = 10.
  EXPECT_EQ(total->GetText(), "10");
  // The range is listed row by row, with the empty B1 included. The first name keeps the small
  // letter typed in the formula, while the others come out in capitals.
  EXPECT_EQ(total->m_refNames, "a1|B1|A2|B2|");
  EXPECT_EQ(total->m_refCells.size(), 4u);
}

TEST_F(TableValues, HideZeroLeavesAZeroResultEmpty) {
  CTableCell* cell = Cell(1, 2);
  // A1 is empty and counts as 0, so the result is 0 * 3 = 0. Hiding it changes the text but not
  // the return value, which is still 1.
  cell->SetFormula("=A1*3");
  cell->m_hideZero = 1;
  EXPECT_EQ(cell->ComputeFormula(&view, false), 1);
  EXPECT_EQ(cell->GetText(), "");
  cell->m_hideZero = 0;
  // Changing the flag leaves the text as it was computed, so the formula is run again to bring out
  // the "0".
  cell->ComputeFormula(&view, false);
  EXPECT_EQ(cell->GetText(), "0");
}

TEST_F(TableValues, CircularFormulasStopAtTheLimitWithAWarning) {
  platform::ScriptedMessageResponder responder;
  // A1 reads B1 and B1 reads A1, so computing either one leads back to itself until the counter
  // passes the limit.
  Cell(0, 0)->SetFormula("=B1+1");
  Cell(0, 1)->SetFormula("=A1+1");
  CTableCell::SetMaxFormulaNesting(20);
  Cell(0, 0)->ComputeFormula(&view, true);
  ASSERT_FALSE(responder.Messages().empty());
  // The text says that the table calculation produced a circular reference and exceeded the
  // maximum number of iterations, with the limit in brackets.
  EXPECT_EQ(responder.Messages().front().text,
            QString::fromUtf8("警告:表格计算产生了循环引用,超过了最大迭代次数(20)!"));
  EXPECT_GT(CTableCell::GetFormulaNesting(), 20);
}

TEST_F(TableValues, AnImageResultDeletesOnlyPicturesInsideTheTemporaryFolder) {
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string temp = platform::TempFolder();
  // Cutting at the last slash gives the parent folder, which relies on the temporary folder's path
  // having no slash at its end.
  const std::string parent = temp.substr(0, temp.rfind('/'));
  QTemporaryDir outside(QString::fromStdString(parent + "/outside-XXXXXX"));  // beside the temporary folder
  ASSERT_TRUE(outside.isValid());
  const std::string inside = temp + "/formula-picture.bmp";
  const std::string victim = outside.path().toStdString() + "/victim.bmp";
  ASSERT_TRUE(picture.save(QString::fromStdString(inside), "BMP"));
  ASSERT_TRUE(picture.save(QString::fromStdString(victim), "BMP"));
  // A path that merely contains the temporary folder's path but leads out of it with "..".
  const std::string escaping = temp + "/.." + victim.substr(victim.rfind('/', victim.rfind('/') - 1));
  // The two rfind calls keep the last two parts of the victim's path, so with a temporary folder
  // /tmp/x the path becomes /tmp/x/../outside-abc/victim.bmp. Checking that both paths name one
  // file makes sure the case tests a real way out of the folder and not a missing file.
  ASSERT_TRUE(std::filesystem::equivalent(escaping, victim));
  struct Case {
    std::string path;
    bool deleted;
  } cases[] = {{escaping, false}, {victim, false}, {inside, true}};
  // Without this setting the pictures outside the folder would not be shown, and the check on the
  // fill picture would fail for them.
  test::ContentSecuritySettings security;
  security.Allow("OpenLocalFiles");
  platform::ScriptedMessageResponder messages;
  for (const Case& c : cases) {
    if (!c.deleted) messages.QueueAnswer(platform::IDYES);  // a file outside: the question, answered yes
    Cell(1, 1)->SetFormula("=\"Image:\"+\"" + c.path + "\"");
    EXPECT_EQ(Cell(1, 1)->ComputeFormula(&view, false), 1) << c.path;
    EXPECT_NE(Cell(1, 1)->GetFillPicture(), nullptr) << c.path;
    EXPECT_EQ(!std::filesystem::exists(c.path), c.deleted) << c.path;
  }
}

// A formula naming a picture outside the temporary folder reads it only when the setting allows opening local
// files and the question naming the file is answered yes; each answer holds for that file afterwards.
TEST_F(TableValues, AnImageResultOutsideTheTemporaryFolderFollowsTheLocalFileSetting) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const struct {
    const char* name;
    bool allowed;
    // 0 means that no answer is queued, for the case where the setting is off.
    int answer;
    bool shown;
  } cases[] = {{"off.bmp", false, 0, false},
               {"no.bmp", true, platform::IDNO, false},
               {"yes.bmp", true, platform::IDYES, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An answer is remembered for its file, so the cases use different names; with a shared name
    // the "no" would also decide the "yes" case.
    const std::string path = folder.path().toStdString() + "/" + c.name;
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    test::ContentSecuritySettings security;
    if (c.allowed) security.Allow("OpenLocalFiles");
    platform::ScriptedMessageResponder messages;
    if (c.answer != 0) messages.QueueAnswer(c.answer);
    Cell(1, 1)->SetFormula("=\"Image:\"+\"" + path + "\"");
    EXPECT_EQ(Cell(1, 1)->ComputeFormula(&view, false), 1);
    EXPECT_EQ(Cell(1, 1)->GetFillPicture() != nullptr, c.shown);
    // One message naming the path appears in the three cases, also when the setting is off.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Last().text.contains(QString::fromStdString(path)));
    // Computed again: the same answer, no second question.
    EXPECT_EQ(Cell(1, 1)->ComputeFormula(&view, false), 1);
    EXPECT_EQ(Cell(1, 1)->GetFillPicture() != nullptr, c.shown);
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

TEST_F(TableValues, AFormulaThatDoesNotEvaluateClearsTheCell) {
  platform::ScriptedMessageResponder responder;
  Type(1, 1, "old");
  Cell(1, 1)->SetFormula("=1/0");
  // The result 0 is also given past the nesting limit, but there the old text stays, while here
  // "old" is removed.
  EXPECT_EQ(Cell(1, 1)->ComputeFormula(&view, false), 0);
  EXPECT_EQ(Cell(1, 1)->GetText(), "");
}

TEST_F(TableValues, CellReferencesByLevel) {
  struct Case {
    int level;
    bool withCell;
    const char* ref;
  };
  // Level 0 gives the cell alone, 1 adds the table and 2 the sheet; 5 gives the same as 2. Names
  // come out in capitals, so "Scores" becomes SCORES, and leaving out the cell keeps the "@" at
  // the end.
  for (const Case& c : {Case{0, true, "B2"}, Case{1, true, "SCORES@B2"}, Case{1, false, "SCORES@"},
                        Case{2, true, "SHEET1@SCORES@B2"}, Case{5, true, "SHEET1@SCORES@B2"}}) {
    EXPECT_EQ(Cell(1, 1)->GetCellRef(&view, c.level, c.withCell), c.ref) << c.level;
  }
}

TEST_F(TableValues, TextValuesAndComparisons) {
  CTableCell* a = Cell(0, 0);
  CTableCell* b = Cell(0, 1);
  a->SetCellText(&view, "10");
  b->SetCellText(&view, "9");
  // Setting an empty text this way changes nothing, so a cell has to be emptied with ClearCell.
  a->SetCellText(&view, "");
  EXPECT_EQ(a->GetText(), "10");
  // The second argument chooses numbers or text: as numbers 10 is above 9, but as text "10" sorts
  // before "9" because '1' comes before '9'. The third argument makes the comparison ignore case.
  EXPECT_EQ(a->CompareCells(b, true, false), 1);
  EXPECT_LT(a->CompareCells(b, false, false), 0);
  b->SetCellText(&view, "ABC");
  a->SetCellText(&view, "abc");
  EXPECT_EQ(a->CompareCells(b, false, true), 0);
  EXPECT_NE(a->CompareCells(b, false, false), 0);
}

TEST_F(TableValues, ValueMap) {
  CTableCell* cell = Cell(0, 0);
  EXPECT_EQ(cell->MapTrueData("1"), "1");
  // The element names are matched without regard to case, so "name" finds both Name and NAME. A
  // code with no entry, such as "3", is returned unchanged.
  EXPECT_TRUE(cell->LoadTrueDataMap(
      "<Table><Rows><Row><Name>male</Name><Code>1</Code></Row><Row><NAME>female</NAME><Code>2</Code></Row></Rows>"
      "</Table>",
      "name", "code"));
  EXPECT_EQ(cell->MapTrueData("1"), "male");
  EXPECT_EQ(cell->MapTrueData("2"), "female");
  EXPECT_EQ(cell->MapTrueData("3"), "3");
  // The broken XML is refused and the earlier map stays in force, so "1" still gives "male".
  EXPECT_FALSE(cell->LoadTrueDataMap("<Table><Rows>", "name", "code"));
  EXPECT_EQ(cell->MapTrueData("1"), "male");
}

TEST_F(TableValues, NumberFormatShowsTheFormattedValueAndKeepsTheNumber) {
  CTableCell* cell = Cell(0, 0);
  cell->SetCellText(&view, "1234.5");
  cell->SetAmountFormat(&view);
  ASSERT_NE(cell->GetNumberFormat(), nullptr);
  EXPECT_EQ(cell->GetText(), "1,234.50");
  EXPECT_DOUBLE_EQ(cell->GetNumberValue(), 1234.5);
  // Taking the format away brings back the plain number, not the formatted text with its comma and
  // added zero.
  cell->SetNumberFormat(&view, nullptr);
  EXPECT_EQ(cell->GetNumberFormat(), nullptr);
  EXPECT_EQ(cell->GetText(), "1234.5");
}

TEST_F(TableValues, CheckBoxCellsAnswerTheirCheckedState) {
  CTableCell* cell = Cell(1, 0);
  cell->SetObjName("agree");
  cell->m_cellKind = CTableCell::kKindCheckBox;
  cell->m_checked = 1;
  // The field is found by the cell's name without regard to case.
  EXPECT_EQ(cell->GetFieldValue("AGREE"), "1");
  cell->m_checked = 0;
  EXPECT_EQ(cell->GetFieldValue("agree"), "0");
  // The exported field values carry the state under the cell's name; a radio cell likewise.
  const auto exported = [](CTableCell* exporting) {
    CXmlDoc xml;
    // The element is added and then entered so that the exported values land inside it.
    EXPECT_TRUE(xml.AddElement("Values"));
    EXPECT_TRUE(xml.EnterElement());
    exporting->ExportFieldValues(&xml);
    return xml.GetDocText();
  };
  EXPECT_NE(exported(cell).find("<agree>0</agree>"), std::string::npos) << exported(cell);
  cell->m_cellKind = CTableCell::kKindRadio;
  cell->m_checked = 1;
  EXPECT_NE(exported(cell).find("<agree>1</agree>"), std::string::npos) << exported(cell);
}

// With the limit of 200, the 201st computation since the reset warns with "200", gives 0 and leaves the cell's text
// as it was; after a reset the same formula computes again.
TEST_F(TableValues, TheComputationPastTheLimitWarnsAndKeepsTheCellsText) {
  platform::ScriptedMessageResponder responder;
  CTableCell* cell = Cell(0, 1);
  cell->SetFormula("=A1*2");
  Type(0, 0, "7");
  // Typing "7" has already computed the formula once through the view. The reset takes that off
  // the count, so the loop below can use exactly 200 computations.
  CTableCell::ResetFormulaNesting();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(cell->ComputeFormula(&view, false), 1) << i;
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_EQ(cell->GetText(), "14");
  Cell(0, 0)->SetTextKeepAttrib(nullptr, test::CellForm("9"));  // no view: nothing recomputes
  EXPECT_EQ(cell->ComputeFormula(&view, false), 0);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QString::fromUtf8("警告:表格计算产生了循环引用,超过了最大迭代次数(200)!"));
  // A1 now holds 9, so a computation would have given 18; 14 shows that the old text was kept.
  EXPECT_EQ(cell->GetText(), "14");
  CTableCell::ResetFormulaNesting();
  EXPECT_EQ(cell->ComputeFormula(&view, false), 1);
  EXPECT_EQ(cell->GetText(), "18");
}

// Clearing a cell empties its text, its formula and its number format's value, and the formulas reading it follow.
TEST_F(TableValues, ClearingACellEmptiesItAndItsReadersFollow) {
  Type(0, 0, "5");
  CTableCell* source = Cell(0, 1);
  source->SetAmountFormat(&view);
  source->SetFormula("=A1*2");
  ASSERT_EQ(source->ComputeFormula(&view, false), 1);
  ASSERT_EQ(source->GetText(), "10.00");
  CTableCell* reader = Cell(1, 2);
  reader->SetFormula("=B1+1");
  ASSERT_EQ(reader->ComputeFormula(&view, false), 1);
  // The reader adds 1 to the number 10, not to the shown text "10.00".
  ASSERT_EQ(reader->GetText(), "11");
  CTableCell::ResetFormulaNesting();
  source->ClearCell(&view);
  EXPECT_EQ(source->GetText(), "");
  EXPECT_EQ(source->GetFormula(), "");
  // Clearing keeps the format itself and empties just its value, so the cell can still format what
  // is entered next.
  ASSERT_NE(source->GetNumberFormat(), nullptr);
  EXPECT_EQ(source->GetNumberFormat()->GetValueText(), "");
  EXPECT_EQ(source->GetNumberValue(), 0.0);
  // The emptied B1 counts as 0, so the reader shows 0 + 1 = 1 without being computed directly.
  EXPECT_EQ(reader->GetText(), "1");
}

// A formula's result in a cell with a number format: the format keeps the number and shows it formatted; formulas
// reading the cell read the number.
TEST_F(TableValues, AFormulaResultIsShownThroughTheCellsNumberFormat) {
  Type(0, 0, "1000.5");
  CTableCell* cell = Cell(0, 1);
  cell->SetAmountFormat(&view);
  cell->SetFormula("=A1*2");
  ASSERT_EQ(cell->ComputeFormula(&view, false), 1);
  EXPECT_EQ(cell->GetText(), "2,001.00");
  EXPECT_EQ(cell->GetNumberFormat()->GetValueText(), "2001");
  EXPECT_DOUBLE_EQ(cell->GetNumberValue(), 2001.0);
  CTableCell* reader = Cell(1, 0);
  reader->SetFormula("=B1/3");
  ASSERT_EQ(reader->ComputeFormula(&view, false), 1);
  // 2001 / 3 = 667, worked out from the stored number and not from "2,001.00".
  EXPECT_EQ(reader->GetText(), "667");
}

// Fewer and more decimals without a number format: an amount format with one place fewer or more, holding the
// cell's text as its value; a text that is no number gets none when fewer are asked for.
TEST_F(TableValues, DecimalsOfACellWithoutAFormat) {
  struct Case {
    const char* text;
    bool more;
    const char* shown;  // null: no format is made
    double number;
  };
  const Case cases[] = {
      {"3.14159", false, "3.1416", 3.14159}, {"2.5", true, "2.50", 2.5}, {"1,234.56", false, "1,234.6", 1234.56},
      {"42", true, "42.0", 42.0},           {"abc", false, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    // The cell is reused, so the format and text of the previous case are removed first; otherwise
    // the case would not start from a cell without a format.
    Cell(1, 1)->SetNumberFormat(&view, nullptr);
    Cell(1, 1)->ClearCell(&view);
    Cell(1, 1)->SetCellText(&view, c.text);
    c.more ? Cell(1, 1)->IncreaseDecimals(&view) : Cell(1, 1)->DecreaseDecimals(&view);
    if (c.shown == nullptr) {
      EXPECT_EQ(Cell(1, 1)->GetNumberFormat(), nullptr) << c.text;
      EXPECT_EQ(Cell(1, 1)->GetText(), c.text);
      continue;
    }
    ASSERT_NE(Cell(1, 1)->GetNumberFormat(), nullptr) << c.text;
    EXPECT_EQ(Cell(1, 1)->GetText(), c.shown) << c.text;
    // The value stays as it was typed, comma included, while only the shown text is rounded:
    // 3.14159 with one place fewer is shown as 3.1416.
    EXPECT_EQ(Cell(1, 1)->GetNumberFormat()->GetValueText(), c.text) << c.text;
    EXPECT_DOUBLE_EQ(Cell(1, 1)->GetNumberValue(), c.number) << c.text;
  }
}

}  // namespace
}  // namespace pellon
