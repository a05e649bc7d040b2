#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <functional>
#include <vector>
#include <iterator>
#include <string>
#include <utility>

#include "editor/model/UndoManager.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/text/UndoText.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/tables/TableFixture.h"

namespace pellon {
namespace {

using test::TableFixture;

class TableInput : public ::testing::Test, public TableFixture {
 protected:
  void SetUp() override {
    auto grid = Grid(2, 2);
    table = grid.get();
    ASSERT_TRUE(form->GetPage(0)->AddObject(&view, grid.release(), true));
  }
  // Edits a cell: activates it, puts the text in and ends the editing.
  void TypeAndLeave(CTableCell* cell, const std::string& text) {
    cell->SetActive(&view, true);
    cell->SetPlainText(&view, test::CellForm(text));
    cell->SetActive(&view, false);
  }
  // The centre of a cell in page coordinates.
  CPoint Centre(const CTableCell* cell) {
    return CPoint(cell->GetRect().CenterPoint().x, cell->GetRect().CenterPoint().y);
  }
  CTableFrame* table = nullptr;
};

TEST_F(TableInput, TypedFormulaBecomesTheCellsFormula) {
  CTableCell* cell = table->GetCell(0, 0);
  TypeAndLeave(cell, "=1+2 ");
  EXPECT_FALSE(cell->IsActive());
  EXPECT_EQ(cell->GetFormula(), "=1+2");
  EXPECT_EQ(cell->GetText(), "3");
}

TEST_F(TableInput, TypedFormulaThatDoesNotParseStaysText) {
  platform::ScriptedMessageResponder responder;
  CTableCell* cell = table->GetCell(0, 1);
  cell->SetFormula("=9");
  TypeAndLeave(cell, "=1+");
  EXPECT_FALSE(responder.Messages().empty());
  EXPECT_TRUE(cell->GetFormula().empty());
  EXPECT_EQ(cell->GetText(), "=1+");
}

TEST_F(TableInput, TypedValueRecomputesDependentCells) {
  CTableCell* source = table->GetCell(0, 0);
  CTableCell* twice = table->GetCell(1, 1);
  TypeAndLeave(twice, "=A1*2");
  TypeAndLeave(source, "21");
  EXPECT_TRUE(source->GetFormula().empty());
  EXPECT_EQ(twice->GetText(), "42");
}

// Bold on the whole text of a cell being edited, undone: what is typed next at the end is not bold either.
TEST_F(TableInput, TypingAfterAnUndoneFormatTakesTheFormatOfBefore) {
  CTableCell* cell = table->GetCell(0, 0);
  cell->SetActive(&view, true);
  cell->SetPlainText(&view, test::CellForm("ab"));
  ASSERT_TRUE(cell->SetCaretPos(cell->GetEndPos()));
  cell->SetSelAnchor(TextPos(0, 0, 0));
  ASSERT_TRUE(cell->HasTextSel());
  AddTextObjUndo(view.UndoManager(), 2, cell);
  cell->SetWeight(&view, 700);
  ASSERT_EQ(cell->GetFirstRow()->GetFirstSentence()->Attrib().Weight, 700);
  view.UndoManager().Undo();
  ASSERT_TRUE(cell->IsActive());
  EXPECT_EQ(cell->GetFirstRow()->GetFirstSentence()->Attrib().Weight, 400);
  cell->SetSelAnchor(TextPos::Unset());
  cell->InsertText(&view, test::CellForm("c"), 1, 0);
  ASSERT_EQ(test::CellForm("abc"), cell->GetAllCells(false));
  for (const CTextRow* row : cell->Rows()) {
    for (int i = 0; i < row->GetSentenceCount(); ++i) EXPECT_EQ(row->GetSentence(i)->Attrib().Weight, 400) << i;
  }
}

// The menu of a cell being edited: font and paragraph, then the character formats in a pop-up of their own.
TEST_F(TableInput, TheMenuOfTheEditedCellOffersItsFormats) {
  CTableCell* cell = table->GetCell(0, 0);
  table->OnLButtonDown(&view, 1, table->GetLeft() + Centre(cell).x, table->GetTop() + Centre(cell).y);
  ASSERT_TRUE(cell->IsActive());
  QMenu menu;
  table->AppendContextMenu(&view, &menu);
  std::vector<std::pair<std::string, int>> items;
  std::function<void(QMenu*, const std::string&)> walk = [&](QMenu* m, const std::string& path) {
    for (QAction* action : m->actions()) {
      if (action->isSeparator()) continue;
      const std::string text = path + action->text().toStdString();
      if (action->menu() != nullptr) {
        walk(action->menu(), text + "/");
      } else {
        items.emplace_back(text, action->data().toInt());
      }
    }
  };
  walk(&menu, "");
  auto find = [&](const std::string& text) {
    int found = 0, id = -1;
    for (const auto& item : items) {
      if (item.first == text) ++found, id = item.second;
    }
    return found == 1 ? id : -found;
  };
  EXPECT_EQ(find("字体(&F)..."), 57696);
  EXPECT_EQ(find("段落(&P)..."), 2995);
  EXPECT_EQ(find("修饰(&S)/加粗(&B)"), 181);
  EXPECT_EQ(find("修饰(&S)/全匀齐(&F)"), 2952);
  EXPECT_EQ(find("修饰(&S)/其它修饰(&O)/阴文2(&G)"), 33304);
  EXPECT_EQ(find("设置自动指令(&M)..."), 33059);  // the table's, once
  EXPECT_EQ(find("设置自动指令(&M)"), 0);
}

// A cell holding an embedded object: a click on it selects it, the arrows move it by the move step, Delete
// removes it, each one undo step; typing then adds a row of text as an object of its own.
TEST_F(TableInput, EmbeddedObjectsOfACellAreSelectedMovedAndDeleted) {
  CTableCell* cell = table->GetCell(0, 0);
  auto* line = new CBasicObj(CRect(0, 0, 200, 80), cell);  // in the cell's coordinates
  ASSERT_TRUE(cell->AddChild(line));
  const CPoint middle(table->GetLeft() + 100, table->GetTop() + 40);
  table->OnLButtonDown(&view, 1, middle.x, middle.y);
  table->OnLButtonUp(&view, 0, middle.x, middle.y);
  ASSERT_TRUE(cell->IsActive());
  ASSERT_EQ(cell->SubSelection().size(), 1u);
  EXPECT_EQ(cell->SubSelection().front(), line);
  EXPECT_EQ(cell->GetRowCount(), 0);  // the click went to the object, not into the text
  {
    QMenu menu;
    table->AppendContextMenu(&view, &menu);
    bool properties = false, font = false;
    for (QAction* action : menu.actions()) {
      properties |= action->text() == QString::fromUtf8("对象属性(&O)...") && action->data().toInt() == 33158;
      font |= action->text() == QString::fromUtf8("字体(&F)...");
    }
    EXPECT_TRUE(properties);
    EXPECT_FALSE(font);
  }

  table->OnKeyDown(&view, 39, 1, 0);  // Right
  table->OnKeyDown(&view, 40, 1, 0);  // Down
  EXPECT_EQ(line->GetRect(), CRect(2, 2, 202, 82));
  EXPECT_EQ(table->GetCurCell(), cell);  // the keys moved the line, not the current cell
  view.UndoManager().Undo();
  EXPECT_EQ(line->GetRect(), CRect(2, 0, 202, 80));
  view.UndoManager().Undo();
  EXPECT_EQ(line->GetRect(), CRect(0, 0, 200, 80));

  table->OnKeyDown(&view, 46, 1, 0);  // Delete
  EXPECT_EQ(cell->GetChildCount(), 0);
  view.UndoManager().Undo();
  ASSERT_EQ(cell->GetChildCount(), 1);
  EXPECT_EQ(cell->GetChild(0)->GetRect(), CRect(0, 0, 200, 80));

  // Cut and paste through the clipboard: the object goes and comes back as an object of the cell.
  cell->SelectChild(&view, cell->GetChild(0), false);
  table->CutText(&view);
  EXPECT_EQ(cell->GetChildCount(), 0);
  table->PasteText(&view, 0);
  ASSERT_EQ(cell->GetChildCount(), 1);
  EXPECT_EQ(cell->GetChild(0)->GetRect(), CRect(0, 0, 200, 80));
  EXPECT_EQ(cell->GetRowCount(), 0);
  view.UndoManager().Undo();
  EXPECT_EQ(cell->GetChildCount(), 0);
  view.UndoManager().Undo();
  ASSERT_EQ(cell->GetChildCount(), 1);

  cell->SelectChild(&view, nullptr, false);
  table->InsertText(&view, test::CellForm("甲"), 1, 0);
  ASSERT_EQ(cell->GetChildCount(), 2);
  EXPECT_EQ(cell->GetRowCount(), 0);
  const auto* typed = dynamic_cast<const CTextObj*>(cell->GetChild(1));
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->GetPlainText(), Ansi("甲"));
  // The new object is selected: bold goes to it, not into the cell's text, and is undone on its own.
  ASSERT_EQ(cell->GetFirstSelChild(), typed);
  table->SetWeight(&view, 700);
  EXPECT_EQ(typed->GetWeight(), 700);
  EXPECT_EQ(table->GetWeight(), 700);
  EXPECT_EQ(cell->GetRowCount(), 0);
  view.UndoManager().Undo();
  EXPECT_EQ(typed->GetWeight(), 400);
  view.UndoManager().Undo();
  EXPECT_EQ(cell->GetChildCount(), 1);
}

TEST_F(TableInput, CheckBoxTogglesAndRadioStaysChecked) {
  CTableCell* box = table->GetCell(0, 0);
  box->m_cellKind = CTableCell::kKindCheckBox;
  // Cells are table-relative: the click point is given the same way.
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 1);
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 0);
  box->OnLButtonDown(&view, 0, box->GetLeft() + 2, box->GetTop() + 2);  // outside the box
  EXPECT_EQ(box->m_checked, 0);

  CTableCell* a = table->GetCell(1, 0);
  CTableCell* b = table->GetCell(1, 1);
  for (CTableCell* radio : {a, b}) {
    radio->m_cellKind = CTableCell::kKindRadio;
    radio->m_radioGroup = 4;
  }
  a->OnLButtonDown(&view, 0, Centre(a).x, Centre(a).y);
  a->OnLButtonDown(&view, 0, Centre(a).x, Centre(a).y);
  EXPECT_EQ(a->m_checked, 1);
  b->OnLButtonDown(&view, 0, Centre(b).x, Centre(b).y);
  EXPECT_EQ(b->m_checked, 1);
  EXPECT_EQ(a->m_checked, 0);
}

TEST_F(TableInput, ReadOnlyDocumentAndLockedCellsDoNotToggle) {
  CTableCell* box = table->GetCell(0, 0);
  box->m_cellKind = CTableCell::kKindCheckBox;
  doc.SetProtectionType(1);
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 0);
  doc.SetProtectionType(0);
  box->SetLock(CBasicObj::kLocked);
  box->OnLButtonDown(&view, 0, Centre(box).x, Centre(box).y);
  EXPECT_EQ(box->m_checked, 0);
}

TEST_F(TableInput, FormulaCellsOfAFormFillingDocumentRefuseTyping) {
  CTableCell* cell = table->GetCell(0, 0);
  TypeAndLeave(cell, "=5");
  doc.SetProtectionType(2);
  cell->SetActive(&view, true);
  cell->InsertText(&view, test::CellForm("7"), 1, 0);
  EXPECT_EQ(cell->GetPlainText(), "5");
  doc.SetProtectionType(0);
  cell->InsertText(&view, test::CellForm("7"), 1, 0);
  EXPECT_NE(cell->GetPlainText(), "5");
}

// Aggregates inside aggregates, typed into a cell of a table whose first column holds 1, 2 and 3: the cell shows
// the value; the document saved with those formulas opens again and recomputes them to the same values.
TEST(TableInputFormulas, NestedAggregatesTypedIntoACellShowTheirValueAndSurviveTheFile) {
  std::string sixty;
  for (int i = 1; i <= 60; ++i) sixty += "," + std::to_string(i);
  const std::pair<std::string, std::string> cases[] = {
      {"=SUM(MAX(2,3),MIN(4,5))", "7"},
      {"=AVERAGE(1,SUM(2,3))", "3"},
      {"=MIN(5,SUM(1,2))", "3"},
      {"=PRODUCT(2,SUM(1,2))", "6"},
      {"=AVERAGE(AVERAGE(2,4),6)", "4.5"},
      {"=SUM(A1:A3,SUM(A1:A3,1))", "13"},
      {"=SUM(0,SUM(" + sixty.substr(1) + "))", "1830"},
      {"=AVERAGE(AVERAGE(AVERAGE(AVERAGE(2,4),6),8),10)", "8.125"},
      {"=MAX(SUM(A1:A3),PRODUCT(A1:A3,MIN(A3:A1,4)),AVERAGE(A1,A2,A3,SUM(1" + sixty + ")))", "459.25"},
  };
  const std::filesystem::path path = std::filesystem::path(platform::TempFolder()) / "nested-aggregates.plq";
  {
    TableFixture f;
    auto grid = f.Grid(static_cast<int>(std::size(cases)), 2);
    CTableFrame* table = grid.get();
    ASSERT_TRUE(f.form->GetPage(0)->AddObject(&f.view, grid.release(), true));
    const auto type = [&f](CTableCell* cell, const std::string& text) {
      cell->SetActive(&f.view, true);
      cell->SetPlainText(&f.view, test::CellForm(text));
      cell->SetActive(&f.view, false);
    };
    for (int row = 0; row < 3; ++row) type(table->GetCell(row, 0), std::to_string(row + 1));
    for (size_t i = 0; i < std::size(cases); ++i) {
      CTableCell* cell = table->GetCell(static_cast<int>(i), 1);
      type(cell, cases[i].first);
      EXPECT_EQ(cell->GetFormula(), cases[i].first);
      EXPECT_EQ(cell->GetPlainText(), cases[i].second) << cases[i].first;
    }
    ASSERT_TRUE(f.doc.SaveFile(path.string()));
  }
  CPellonData loaded;
  ASSERT_TRUE(loaded.LoadFile(path.string()));
  CTableView view{&loaded};
  view.SetCurWorkForm(loaded.GetWorkForm(0));
  CTableFrame* table = nullptr;
  for (CBasicObj* object : loaded.GetWorkForm(0)->GetPage(0)->Objects()) {
    if (auto* found = dynamic_cast<CTableFrame*>(object)) table = found;
  }
  ASSERT_NE(table, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) table->GetCell(static_cast<int>(i), 1)->ClearText(&view);
  table->RecomputeAllFormulas(&view);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(table->GetCell(static_cast<int>(i), 1)->GetPlainText(), cases[i].second) << cases[i].first;
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace pellon
