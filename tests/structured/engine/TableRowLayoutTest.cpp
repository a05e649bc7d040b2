// A whole table's rows settled through the index of the cells over each row give what scanning every cell
// for every cell gives: on random table sizes, texts, split cells, added rows and columns and fixed rows, the same rows
// and the same stored bytes, after inserting, after editing and after saving and opening.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StorageFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

CTableObj* FirstTable(CEditEngine& engine) {
  CSectionObj* content = engine.GetCurrentDocument()->GetContent();
  for (int i = 0; i < content->GetLineCount(); ++i) {
    if (CTableObj* table = content->GetLineAt(i)->GetTable()) return table;
  }
  return nullptr;
}

// Every row's height and lines, and every cell's height, as one text.
std::string RowsOf(CTableObj* table) {
  std::string text;
  for (int r = 0; table != nullptr && r < table->GetRowCount(); ++r) {
    text += std::to_string(table->GetRowHeight(r)) + "/" + std::to_string(table->GetRow(r)->lines) + " ";
  }
  text += "|";
  for (int i = 0; table != nullptr && i < table->GetCellCount(); ++i) {
    text += " " + std::to_string(table->GetCellAt(i)->GetHeight());
  }
  return text;
}

struct Results {
  std::vector<std::string> steps;
};

// One seeded run: a table of random size, random texts in random cells, split cells, added rows and columns,
// each whole table laid out again; the rows and the bytes after each step, and after saving and opening.
Results EditTable(unsigned seed, bool indexed) {
  CTableObj::SetIndexedRowLayout(indexed);
  std::mt19937 random(seed);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  Results results;
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  const int columns = 1 + pick(12), rows = 1 + pick(12);
  EXPECT_TRUE(engine.InsertTable(columns, rows, pick(2) == 0 ? 0 : 20 + pick(80), "t"));
  CTableObj* table = FirstTable(engine);
  EXPECT_NE(table, nullptr);
  if (table == nullptr) return results;
  CDC* dc = engine.GetMeasureDC();
  auto record = [&] {
    table->CalcLayout(dc);
    results.steps.push_back(RowsOf(table) + "\n" + WriteNativeText(engine));
  };
  record();
  for (int step = 0; step < 12; ++step) {
    const int action = pick(6);
    CCellObj* cell = table->GetCellAt(pick(table->GetCellCount()));
    if (action <= 1) {
      CLineObj* line = cell->GetLineAt(0);
      engine.SetCurrentElement(line->GetElementAt(0), 0);
      std::string text(static_cast<size_t>(1 + pick(60)), 'a' + static_cast<char>(pick(26)));
      if (pick(3) == 0) text += "\xB2\xA1\xC8\xCB\xB2\xA1\xC8\xCB";  // 病人病人
      engine.InsertText(text);
      if (pick(3) == 0) engine.OnKeyReturn();
    } else if (action == 2) {
      table->SplitCell(cell, 1 + pick(2));
    } else if (action == 3) {
      table->InsertRow(pick(table->GetRowCount()), pick(2) == 0);
    } else if (action == 4) {
      table->InsertColumn(pick(table->GetColumnCount()), pick(2) == 0);
    } else {
      table->SetRowMode(pick(table->GetRowCount()), pick(2) == 0 ? 3 : 0, static_cast<float>(1 + pick(3)));
    }
    table = FirstTable(engine);
    if (table == nullptr) break;
    record();
  }
  const std::string saved = WriteNativeText(engine);
  CEditWndBase window2;
  CEditEngine reopened(&window2);
  EXPECT_TRUE(reopened.OpenNative(saved));
  CTableObj* read = FirstTable(reopened);
  results.steps.push_back(RowsOf(read) + "\n" + WriteNativeText(reopened));
  CTableObj::SetIndexedRowLayout(true);
  return results;
}

}  // namespace

TEST(TableRowLayout, TheIndexedRowsAreThoseOfTheFullScan) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    const Results scanned = EditTable(seed, false);
    const Results indexed = EditTable(seed, true);
    ASSERT_EQ(indexed.steps.size(), scanned.steps.size());
    for (size_t i = 0; i < scanned.steps.size(); ++i) EXPECT_EQ(indexed.steps[i], scanned.steps[i]) << "step " << i;
  }
}
