// Formulas brought up to date after a change: each dependent computed once, after what it reads; ranges far
// beyond the table; circles found before anything is computed; the limit read from the profile.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/tables/FormulaRecompute.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

const QString kCircular = QString::fromUtf8("警告:表格计算产生了循环引用,超过了最大迭代次数(%1)!");

// A table of three rows and four columns on the first page of a fresh document.
class FormulaRecompute : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(3, 4);
    table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
    CTableCell::ResetFormulaNesting();
    CTableCell::SetMaxFormulaNesting(200);
  }
  CTableCell* Cell(int row, int column) { return table->GetCell(row, column); }
  void Type(int row, int column, const std::string& text) {
    CTableCell::ResetFormulaNesting();
    Cell(row, column)->SetTextKeepAttrib(&view, test::CellForm(text));
  }
  std::string Text(int row, int column) { return Cell(row, column)->GetText(); }
  void Formula(int row, int column, const std::string& formula) { Cell(row, column)->SetFormula(formula); }

  CTableFrame* table = nullptr;
};

TEST_F(FormulaRecompute, DependentsFollowInOrderEachOnce) {
  // D1 feeds C1, which feeds B1 and A1; A1 also reads B1. The cells come before what they read in the table.
  Formula(0, 0, "=B1+C1");  // A1
  Formula(0, 1, "=C1*2");   // B1
  Formula(0, 2, "=D1+1");   // C1
  Formula(1, 0, "=A3+1");   // A2 reads nothing that changes
  Cell(1, 0)->SetTextKeepAttrib(nullptr, test::CellForm("untouched"));
  Type(0, 3, "4");
  EXPECT_EQ(Text(0, 2), "5");
  EXPECT_EQ(Text(0, 1), "10");
  EXPECT_EQ(Text(0, 0), "15");
  EXPECT_EQ(Text(1, 0), "untouched");
  // The longest chain from D1 is C1, B1, A1: the nesting counts that chain, not every computation.
  EXPECT_EQ(CTableCell::GetFormulaNesting(), 3);
  Type(0, 3, "-1");
  EXPECT_EQ(Text(0, 0), "0");
}

TEST_F(FormulaRecompute, AFormulaIsParsedAgainWhenItsTextChanges) {
  Type(0, 0, "2");
  Formula(1, 1, "=A1*2");
  EXPECT_EQ(Cell(1, 1)->ComputeFormula(&view, false), 1);
  EXPECT_EQ(Text(1, 1), "4");
  Formula(1, 1, "=A1*3");
  EXPECT_EQ(Cell(1, 1)->ComputeFormula(&view, false), 1);
  EXPECT_EQ(Text(1, 1), "6");
  EXPECT_EQ(Cell(1, 1)->m_refNames, "A1|");
}

TEST_F(FormulaRecompute, RangesFarBeyondTheTableReadOnlyItsCells) {
  Type(0, 0, "1");
  Type(1, 1, "2");
  Type(2, 2, "3");
  struct Case {
    const char* formula;
    const char* shown;
  } cases[] = {{"=SUM(A1:ZZ65535)", "6"}, {"=SUM(A4:ZZ65535)", "0"}, {"=AVERAGE(A1:B65535)", "0.000023"},
               {"=MAX(ZZ65535:A1)", "3"}};
  for (const Case& c : cases) {
    Formula(2, 3, c.formula);
    EXPECT_EQ(Cell(2, 3)->ComputeFormula(&view, false), 1) << c.formula;
    EXPECT_EQ(Text(2, 3), c.shown) << c.formula;
  }
  Formula(2, 3, "=SUM(B1:ZZ65535)");
  Cell(2, 3)->CollectReferences();
  EXPECT_EQ(Cell(2, 3)->m_refCells.size(), 9u);  // B1 and the eight cells of the table after it in the range
  EXPECT_EQ(Cell(2, 3)->m_refNames.substr(0, 12), "B1|C1|D1|B2|");
}

TEST_F(FormulaRecompute, ACircleThroughAHugeRangeWarnsOnce) {
  platform::ScriptedMessageResponder responder;
  Type(0, 0, "1");
  Type(0, 1, "2");
  Formula(2, 2, "=SUM(A1:ZZ65535)");  // C3 lies inside its own range
  CTableCell::ResetFormulaNesting();
  EXPECT_EQ(Cell(2, 2)->ComputeFormula(&view, true), 1);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages().front().text, kCircular.arg(200));
  EXPECT_EQ(Text(2, 2), "3");  // computed once; the circle is not walked
  EXPECT_GT(CTableCell::GetFormulaNesting(), 200);
  // Typing into the range meets the circle again: one warning, and the circle keeps its value.
  Type(0, 0, "5");
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(Text(2, 2), "3");
}

TEST_F(FormulaRecompute, ACircleKeepsItsValuesWhileOtherDependentsFollow) {
  platform::ScriptedMessageResponder responder;
  Formula(0, 0, "=B1+D1");  // A1 and B1 read each other, and D1
  Formula(0, 1, "=A1+1");
  Formula(1, 0, "=D1*10");  // A2 reads D1 only
  Cell(0, 0)->SetTextKeepAttrib(nullptr, test::CellForm("a"));
  Cell(0, 1)->SetTextKeepAttrib(nullptr, test::CellForm("b"));
  Type(0, 3, "7");
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages().front().text, kCircular.arg(200));
  EXPECT_EQ(Text(1, 0), "70");
  EXPECT_EQ(Text(0, 0), "a");
  EXPECT_EQ(Text(0, 1), "b");
}

TEST_F(FormulaRecompute, AChainLongerThanTheLimitStopsThere) {
  platform::ScriptedMessageResponder responder;
  CTableCell::SetMaxFormulaNesting(3);
  // A2 = A1+1, B2 = A2+1, C2 = B2+1, D2 = C2+1, A3 = D2+1: a chain of five from A1.
  const char* formulas[] = {"=A1+1", "=A2+1", "=B2+1", "=C2+1", "=D2+1"};
  const int cells[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}};
  for (int i = 0; i < 5; ++i) Formula(cells[i][0], cells[i][1], formulas[i]);
  Type(0, 0, "1");
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages().front().text, kCircular.arg(3));
  EXPECT_EQ(Text(1, 0), "2");
  EXPECT_EQ(Text(1, 1), "3");
  EXPECT_EQ(Text(1, 2), "4");
  EXPECT_EQ(Text(1, 3), "");  // the fourth in the chain is past the limit
  EXPECT_EQ(Text(2, 0), "");
}

TEST_F(FormulaRecompute, TheWholeTableInOneRecomputation) {
  platform::ScriptedMessageResponder responder;
  Cell(0, 3)->SetTextKeepAttrib(nullptr, test::CellForm("3"));
  Formula(0, 0, "=B1*2");             // A1
  Formula(0, 1, "=C1+1");             // B1
  Formula(0, 2, "=D1+1");             // C1
  Formula(1, 0, "=SUM(A1:C1)");       // A2
  Formula(1, 1, "=IF(A2>10,A2,0)");   // B2
  table->RecomputeAllFormulas(&view);
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_EQ(Text(0, 2), "4");
  EXPECT_EQ(Text(0, 1), "5");
  EXPECT_EQ(Text(0, 0), "10");
  EXPECT_EQ(Text(1, 0), "19");
  EXPECT_EQ(Text(1, 1), "19");
  // A circle anywhere: one warning; the rest is still computed.
  Formula(2, 0, "=B3");
  Formula(2, 1, "=A3");
  Cell(0, 3)->SetTextKeepAttrib(nullptr, test::CellForm("0"));
  table->RecomputeAllFormulas(&view);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Messages().front().text, kCircular.arg(200));
  EXPECT_EQ(Text(0, 0), "4");
  EXPECT_EQ(Text(1, 1), "0");
}

TEST_F(FormulaRecompute, CellsAreFoundByPositionAfterTheGridChanges) {
  Type(1, 2, "x");
  EXPECT_EQ(table->GetCell(1, 2)->GetText(), "x");
  table->InsertRow(&view, 0, false);  // a new row after the first
  table->RebuildGrid();
  ASSERT_EQ(table->GetRowCount(), 4);
  EXPECT_EQ(table->GetCell(2, 2)->GetText(), "x");
  EXPECT_EQ(table->GetCell(1, 2)->GetText(), "");
  CTableCell* moved = table->GetCell(2, 2);
  table->RemoveCell(moved, true);
  EXPECT_EQ(table->GetCell(2, 2), nullptr);
  EXPECT_EQ(table->GetCell(4, 0), nullptr);
  EXPECT_EQ(table->GetCell(-1, 0), nullptr);
}

// A formula computed before a row is inserted reads the cells at its references' new places: typing into one of
// them recomputes it (as in the same table opened from its file).
TEST_F(FormulaRecompute, AFormulaFollowsTheCellsAtItsReferencesAfterARowIsInserted) {
  Formula(2, 3, "=SUM(A1:B2)");  // D3
  Type(0, 0, "1");
  Type(1, 1, "2");
  ASSERT_EQ(Text(2, 3), "3");
  table->InsertRow(&view, 0, false);  // a new row after the first: B2 is a new, empty cell
  table->RebuildGrid();
  Type(1, 1, "5");
  EXPECT_EQ(table->GetCell(3, 3)->GetText(), "6");  // D4 now: A1 + B2
}

// Random sheets: formulas read cells anywhere in the table (before or after them, single cells and ranges), never
// in a circle. After each typed number, and after a formula is changed, what the change recomputed equals a
// recomputation of everything in a sheet built anew from the same texts, in dependency order and also without any
// order (every formula again and again until nothing changes).
class RandomSheet {
 public:
  RandomSheet(TableFixture& fixture, int rows, int columns) : m_fixture(fixture), m_rows(rows), m_columns(columns) {
    auto grid = fixture.Grid(rows, columns);
    table = grid.get();
    EXPECT_TRUE(fixture.form->GetPage(0)->AddObject(&fixture.view, grid.release(), true));
  }
  void Set(int row, int column, const std::string& text) {
    CTableCell* cell = table->GetCell(row, column);
    if (text.front() == '=') {
      cell->SetFormula(text);
    } else {
      cell->SetFormula("");
      cell->SetTextKeepAttrib(nullptr, test::CellForm(text));
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int r = 0; r < m_rows; ++r) {
      for (int c = 0; c < m_columns; ++c) texts.push_back(table->GetCell(r, c)->GetText());
    }
    return texts;
  }
  CTableFrame* table = nullptr;

 private:
  TableFixture& m_fixture;
  int m_rows, m_columns;
};

TEST(FormulaRecomputeRandom, DependentsEqualAFullRecomputation) {
  constexpr int kRows = 8, kColumns = 7;
  std::mt19937 random(20261219);
  for (int round = 0; round < 12; ++round) {
    TableFixture fixture;
    RandomSheet sheet(fixture, kRows, kColumns);
    // Every cell gets a rank; a formula reads only cells of lower rank, so no circle forms.
    std::vector<int> rank(kRows * kColumns);
    std::iota(rank.begin(), rank.end(), 0);
    std::shuffle(rank.begin(), rank.end(), random);
    std::vector<std::string> texts(rank.size());
    std::vector<int> inputs;
    auto lower = [&](int cell, int r, int c) { return rank[r * kColumns + c] < rank[cell]; };
    auto formulaFor = [&](int cell) {
      std::vector<int> readable;
      for (int other = 0; other < kRows * kColumns; ++other) {
        if (lower(cell, other / kColumns, other % kColumns)) readable.push_back(other);
      }
      if (readable.size() < 2 || random() % 4 == 0) return std::to_string(random() % 50);
      auto pick = [&] {
        const int other = readable[random() % readable.size()];
        return MakeCellName(other / kColumns, other % kColumns);
      };
      switch (random() % 5) {
        case 0: return "=" + pick() + "*2+" + pick();
        case 3: return "=AVERAGE(" + pick() + ",SUM(" + pick() + "," + pick() + "),MAX(" + pick() + ",MIN(" + pick() +
                       ",3)))";
        case 1: return "=IF(" + pick() + ">20," + pick() + "-3," + pick() + "+1)";
        case 2: return "=MOD(" + pick() + "+" + pick() + "*3,97)";
        default: {
          // A range whose every cell ranks lower, when one starts at a readable cell.
          const int at = readable[random() % readable.size()];
          int r = at / kColumns, c = at % kColumns;
          int bottom = r, right = c;
          while (bottom + 1 < kRows && lower(cell, bottom + 1, c) && random() % 2 == 0) ++bottom;
          bool fits = true;
          if (right + 1 < kColumns) {
            for (int row = r; row <= bottom; ++row) fits = fits && lower(cell, row, right + 1);
            if (fits) ++right;
          }
          return "=SUM(" + MakeCellName(r, c) + ":" + MakeCellName(bottom, right) + ")+" + pick();
        }
      }
    };
    for (int cell = 0; cell < kRows * kColumns; ++cell) {
      texts[cell] = formulaFor(cell);
      if (texts[cell].front() != '=') inputs.push_back(cell);
      sheet.Set(cell / kColumns, cell % kColumns, texts[cell]);
    }
    if (inputs.empty()) continue;
    // What each step showed, beside the texts it showed them for; the sheets built anew to compare come last, so
    // that nothing but the steps themselves happens between them.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> steps;
    sheet.table->RecomputeAllFormulas(&fixture.view);
    steps.emplace_back(texts, sheet.Texts());
    auto type = [&](int input, const std::string& value) {
      texts[input] = value;
      CTableCell::ResetFormulaNesting();
      sheet.table->GetCell(input / kColumns, input % kColumns)->SetTextKeepAttrib(&fixture.view, test::CellForm(value));
      steps.emplace_back(texts, sheet.Texts());
    };
    for (int change = 0; change < 6; ++change) type(inputs[random() % inputs.size()], std::to_string(random() % 60));
    // A formula changed in place: its new references take part in the next change.
    for (int cell = 0; cell < kRows * kColumns; ++cell) {
      if (texts[cell].front() != '=' || rank[cell] < 4) continue;
      const std::string changed = formulaFor(cell);
      if (changed.front() != '=') continue;
      texts[cell] = changed;
      sheet.Set(cell / kColumns, cell % kColumns, texts[cell]);
      CTableCell::ResetFormulaNesting();
      sheet.table->GetCell(cell / kColumns, cell % kColumns)->ComputeFormula(&fixture.view, true);
      break;
    }
    for (int change = 0; change < 3; ++change) type(inputs[random() % inputs.size()], std::to_string(random() % 60));
    for (size_t step = 0; step < steps.size(); ++step) {
      TableFixture other;
      RandomSheet rebuilt(other, kRows, kColumns);
      for (int cell = 0; cell < kRows * kColumns; ++cell) {
        rebuilt.Set(cell / kColumns, cell % kColumns, steps[step].first[cell]);
      }
      rebuilt.table->RecomputeAllFormulas(&other.view);
      ASSERT_EQ(steps[step].second, rebuilt.Texts()) << "round " << round << ", step " << step;
      // Without any order: every formula computed row by row, again and again until none changes.
      TableFixture plain;
      RandomSheet naive(plain, kRows, kColumns);
      for (int cell = 0; cell < kRows * kColumns; ++cell) {
        naive.Set(cell / kColumns, cell % kColumns, steps[step].first[cell]);
      }
      bool changed = true;
      for (int pass = 0; changed && pass <= kRows * kColumns; ++pass) {
        changed = false;
        for (int cell = 0; cell < kRows * kColumns; ++cell) {
          CTableCell* at = naive.table->GetCell(cell / kColumns, cell % kColumns);
          if (at->GetFormula().empty()) continue;
          const std::string before = at->GetText();
          CTableCell::ResetFormulaNesting();
          at->ComputeFormula(&plain.view, false);
          changed = changed || at->GetText() != before;
        }
      }
      ASSERT_FALSE(changed);
      ASSERT_EQ(steps[step].second, naive.Texts()) << "round " << round << ", step " << step;
    }
  }
}

TEST(FormulaNestingLimit, ReadFromTheProfileWhenAViewIsMade) {
  auto& profile = platform::ApplicationProfile();
  profile.WriteProfileInt("Settings", "MaxIterriveCount", 7);
  { CTableView view; }
  EXPECT_EQ(CTableCell::GetMaxFormulaNesting(), 7);
  profile.WriteProfileString("Settings", "MaxIterriveCount", std::nullopt);
  { CTableView view; }
  EXPECT_EQ(CTableCell::GetMaxFormulaNesting(), 200);
}

}  // namespace
}  // namespace pellon
