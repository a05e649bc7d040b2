/*
 * Drives the engine's table commands through two numbers, a target and a kind, and checks the
 * table, the caret, the undo steps, the stored text and the window's scroll extent. A command
 * works on the cell at the caret, so tests place the caret before they call it. Commands that need
 * a dialog call back into the window, which fills in the data object it is given and returns
 * whether the choice was confirmed; the test windows answer at once with fixed values. The last
 * test also stores a document and opens it in a second engine to see that the dialog's choices
 * survive.
 */
#include <gtest/gtest.h>

#include "../model/TableFixture.h"
#include "structured/engine/DocWriters.h"

using namespace structured;
using namespace structured::test;

namespace {

// A window whose table dialogs answer with prepared values.
class DialogWindow : public CEditWndBase {
 public:
  bool EditTableProps(CTablePropData& data) override {
    // A cancelled dialog returns before it touches the data, so the engine gets its own values
    // back with the refusal.
    if (!confirm) return false;
    data.name = "vitals";
    data.alignment = 1;
    return true;
  }
  bool ChooseCellSplit(CSplitCellData& data) override {
    // The option is written even when the answer is a refusal, so a cancelled split shows that the
    // engine goes by the return value and not by the data.
    data.option = splitOption;
    return confirm;
  }
  bool EditColumnWidths(CColumnWidthData& data) override {
    for (unsigned& width : data.widths) width = 50;
    return confirm;
  }
  // Keeps the last extent the engine reported, for comparison with the engine's own total.
  void SetScrollSizes(int width, int height) override {
    scrollWidth = width;
    scrollHeight = height;
  }
  bool confirm = true;
  int splitOption = 1;
  int scrollWidth = 0, scrollHeight = 0;
};

class TableCommandRecord {
 public:
  explicit TableCommandRecord(int rows = 2, int columns = 3) : engine(&window) {
    body = new CDocBody(&engine, &window, CPageSetting("A4"));
    engine.AddDocument(body);
    content = body->CreateContentSection();
    auto* before = new CLineObj(body);
    content->AppendLine(before);
    before->AppendElement(new CTextElement());
    before->AppendElement(new CLineBreakField());
    table = AddTable(body, content, rows, columns, 100);
    // Cells are numbered along the rows, so the default table reads "abc" over "def" and cell 3 is
    // the first one of row 1.
    for (int i = 0; i < table->GetCellCount(); ++i) SetCellText(table->GetCellAt(i), std::string(1, 'a' + i));
    engine.RelayoutTable(table);
    CaretInCell(0);
  }

  void CaretInCell(int index) { engine.SetCurrentElement(CellText(table->GetCellAt(index)), 0); }
  // Looks the table up through its line instead of using the stored pointer, because a deletion
  // takes the table out of the record. A single remaining line means that the table's line has
  // gone too, which gives null.
  CTableObj* TableNow() const {
    return content->GetLineCount() > 1 ? content->GetLineAt(1)->GetTable() : nullptr;
  }

  // Declared before the engine, which keeps its address: members are built in this order and
  // destroyed in reverse, so the window outlives the engine.
  DialogWindow window;
  CEditEngine engine;
  CDocBody* body;
  CContentSection* content;
  CTableObj* table;
};

}  // namespace

TEST(TableCommand, ColumnsAndRowsAreInsertedDeletedAndUndone) {
  TableCommandRecord r;
  const std::string original = Describe(*r.table);
  r.CaretInCell(1);
  ASSERT_TRUE(r.engine.TableCommand(2, 1));
  EXPECT_EQ(r.table->GetColumnCount(), 4);
  ASSERT_TRUE(r.engine.TableCommand(3, 4));
  EXPECT_EQ(r.table->GetRowCount(), 3);
  // Two commands were run, so two undos are needed: the first takes back the row, the second the
  // column.
  r.engine.Undo();
  r.engine.Undo();
  EXPECT_EQ(Describe(*r.table), original);
  r.CaretInCell(0);
  ASSERT_TRUE(r.engine.TableCommand(2, 5));
  EXPECT_EQ(r.table->GetColumnCount(), 2);
  ASSERT_TRUE(r.engine.TableCommand(3, 5));
  EXPECT_EQ(r.table->GetRowCount(), 1);
}

TEST(TableCommand, DeletingTheLastColumnDeletesTheTable) {
  // With a single column, deleting the caret's column leaves no cells, so the table and its line
  // are removed and the content falls from two lines to one.
  TableCommandRecord r(2, 1);
  ASSERT_TRUE(r.engine.TableCommand(2, 5));
  EXPECT_EQ(r.content->GetLineCount(), 1);
  EXPECT_EQ(r.TableNow(), nullptr);
  ASSERT_NE(r.engine.GetCurrentElement(), nullptr);
  EXPECT_EQ(r.engine.GetCurrentElement()->GetLine(), r.content->GetLineAt(0));
}

TEST(TableCommand, AProtectedTableIsNotDeleted) {
  TableCommandRecord r;
  r.table->SetLayerNo("2");
  EXPECT_FALSE(r.engine.TableCommand(0, 5));
  EXPECT_EQ(r.TableNow(), r.table);
  // The same command goes through once the layer number is "0" instead of "2", so the refusal came
  // from the layer and not from the caret or the mode.
  r.table->SetLayerNo("0");
  EXPECT_TRUE(r.engine.TableCommand(0, 5));
  EXPECT_EQ(r.TableNow(), nullptr);
}

TEST(TableCommand, UndoingATableDeletionBringsBackItsNameCodesAndFlags) {
  TableCommandRecord r;
  r.table->SetName("vitals");
  r.table->SetCode("C9");
  r.table->SetCodeSystem("LOINC");
  r.table->SetLayerNo("0");
  r.table->databaseRecord = 1;
  r.table->SetLocatorFlag(true);
  r.table->GetLine()->alignment = 2;
  // Taken after the fields above are set, so the comparison at the end covers their values as they
  // stood just before the deletion.
  const std::string snapshot = r.table->GetSnapshotText();
  ASSERT_TRUE(r.engine.TableCommand(0, 5));
  ASSERT_EQ(r.TableNow(), nullptr);
  r.engine.Undo();
  CTableObj* back = r.TableNow();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "vitals");
  EXPECT_EQ(back->GetCode(), "C9");
  EXPECT_EQ(back->GetCodeSystem(), "LOINC");
  EXPECT_EQ(back->databaseRecord, 1);
  EXPECT_TRUE(back->GetLocatorFlag());
  EXPECT_EQ(back->GetSnapshotText(), snapshot);
}

TEST(TableCommand, HyperlinksInCellsAreClearedAndAnEmptiedLineKeepsAnEmptyText) {
  TableCommandRecord r;
  CLineObj* kept = r.table->GetCellAt(0)->GetLineAt(0);
  // The link goes in front of "a", so this line still has a text of its own once the link is
  // cleared.
  kept->InsertElementAtHead(CreateFieldElement(FET_TEXT, E_TEXT_HYPERLINK));
  CLineObj* emptied = r.table->GetCellAt(1)->GetLineAt(0);
  CFieldElement* only = emptied->GetElementAt(0);
  // The cell's own text is removed first, which leaves the link as the line's one text. Clearing
  // it must put an empty normal text in its place, or the caret could not enter the cell.
  emptied->RemoveElement(only, true, false);
  emptied->InsertElementAtHead(CreateFieldElement(FET_TEXT, E_TEXT_HYPERLINK));
  EXPECT_TRUE(r.engine.HasUnusedFields());
  r.engine.SetDocMode(DOCMODE_READONLY);
  // The links are still there, but the answer in read-only mode is false; it is true again in edit
  // mode, where the clearing below finds them.
  EXPECT_FALSE(r.engine.HasUnusedFields());
  r.engine.SetDocMode(DOCMODE_EDIT);
  r.engine.ClearUnusedFields();
  EXPECT_FALSE(r.engine.HasUnusedFields());
  ASSERT_EQ(kept->GetElementCount(), 2);
  EXPECT_EQ(kept->GetElementAt(0)->GetText(), "a");
  ASSERT_EQ(emptied->GetElementCount(), 2);
  EXPECT_EQ(emptied->GetElementAt(0)->GetTextKind(), E_TEXT_NORMAL);
  EXPECT_EQ(emptied->GetElementAt(0)->GetLength(), 0);
  EXPECT_NE(r.engine.GetCurrentElement(), nullptr);
}

TEST(TableCommand, ReadOnlyModesOnlySelect) {
  TableCommandRecord r;
  r.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(r.engine.TableCommand(3, 3));
  EXPECT_EQ(r.table->GetRowCount(), 2);
  // Kind 6 selects and changes no structure, so it still works in a mode where the row insertion
  // above is refused.
  EXPECT_TRUE(r.engine.TableCommand(2, 6));
  EXPECT_TRUE(r.table->HasCellSelection());
  r.engine.SetDocMode(DOCMODE_EDIT);
  r.table->fixStyle = 1;  // a locked table refuses structure changes
  EXPECT_FALSE(r.engine.TableCommand(3, 3));
  EXPECT_EQ(r.table->GetRowCount(), 2);
}

TEST(TableCommand, PropertiesBordersSplitAndWidthsGoThroughTheirDialogs) {
  TableCommandRecord r;
  ASSERT_TRUE(r.engine.TableCommand(0, 7));
  EXPECT_EQ(r.table->GetName(), "vitals");
  EXPECT_EQ(r.table->GetLine()->alignment, 1);
  const int hidden = r.table->hideBorder;
  ASSERT_TRUE(r.engine.TableCommand(0, 9));
  EXPECT_NE(r.table->hideBorder, hidden);
  r.engine.Undo();
  EXPECT_EQ(r.table->hideBorder, hidden);
  const int cells = r.table->GetCellCount();
  r.CaretInCell(0);
  ASSERT_TRUE(r.engine.TableCommand(1, 8));
  // Option 1 splits the cell in two, so the count rises by one, from 6 to 7.
  EXPECT_EQ(r.table->GetCellCount(), cells + 1);
  ASSERT_TRUE(r.engine.TableCommand(2, 7));
  EXPECT_EQ(r.table->GetColumnWidth(0), 50);
  r.window.confirm = false;
  EXPECT_FALSE(r.engine.TableCommand(0, 7));
  // The count stays at 7, although the dialog has written its split option before refusing.
  EXPECT_FALSE(r.engine.TableCommand(1, 8));
  EXPECT_EQ(r.table->GetCellCount(), cells + 1);
}

TEST(TableCommand, NothingOutsideATable) {
  TableCommandRecord r;
  r.engine.SetCurrentElement(r.content->GetLineAt(0)->GetElementAt(0), 0);
  EXPECT_FALSE(r.engine.TableCommand(2, 1));
  EXPECT_FALSE(r.engine.TableCommand(0, 6));
}

// A column or row inserted "after" the caret's cell comes after its last column or row, one inserted "before"
// before its first; the cells' texts show where the new empty ones went.
TEST(TableCommand, InsertedColumnsAndRowsGoBeforeOrAfterTheCaretsCell) {
  // Writes the table as rows of one character per cell, with a dot for an empty cell. FindCellAt
  // is asked for each row and column, which gives one character each as long as no cell spans
  // several.
  auto grid = [](CTableObj* table) {
    std::string out;
    for (int row = 0; row < table->GetRowCount(); ++row) {
      if (row > 0) out += "/";
      for (int column = 0; column < table->GetColumnCount(); ++column) {
        const std::string text = CellText(table->FindCellAt(row, column))->GetText();
        out += text.empty() ? "." : text;
      }
    }
    return out;
  };
  // Target 2 is columns and 3 is rows; kinds 1 and 3 insert before the caret's cell, 2 and 4 after
  // it. After cell 0 and before cell 1 are the same place, so both give "a.bc/d.ef"; before cell
  // 3, which starts row 1, gives "abc/.../def".
  const struct {
    int target, kind, cell;
    const char* want;
  } cases[] = {
      {2, 2, 0, "a.bc/d.ef"}, {2, 1, 1, "a.bc/d.ef"}, {2, 2, 2, "abc./def."}, {2, 1, 0, ".abc/.def"},
      {3, 4, 0, "abc/.../def"}, {3, 3, 3, "abc/.../def"}, {3, 3, 0, ".../abc/def"}, {3, 4, 3, "abc/def/..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "target " << c.target << " kind " << c.kind << " cell " << c.cell);
    // A new record for each case, since an inserted column or row would shift the cell numbers of
    // the next one.
    TableCommandRecord r;
    r.CaretInCell(c.cell);
    ASSERT_TRUE(r.engine.TableCommand(c.target, c.kind));
    EXPECT_EQ(grid(r.table), c.want);
  }
}

// Rows inserted until the table runs onto a second page: the pages, the caret's page and the window's scroll
// extent follow each command.
TEST(TableCommand, TheScrollExtentAndTheCaretsPageFollowTheTable) {
  TableCommandRecord r;
  r.body->Paginate();
  ASSERT_EQ(r.body->GetPageCount(), 1);
  // The limit of 80 ends the loop even if the page count never grows; the check after it then
  // reports the failure.
  for (int i = 0; i < 80 && r.body->GetPageCount() == 1; ++i) {
    r.CaretInCell(r.table->GetCellCount() - 1);
    ASSERT_TRUE(r.engine.TableCommand(3, 4));
  }
  ASSERT_GT(r.body->GetPageCount(), 1);
  int width = 0, height = 0;
  r.engine.GetTotalExtent(width, height);
  EXPECT_EQ(r.window.scrollHeight, height);
  EXPECT_EQ(r.window.scrollWidth, width);
  // The caret, in the last row, is on the last page.
  r.CaretInCell(r.table->GetCellCount() - 1);
  ASSERT_TRUE(r.engine.TableCommand(2, 6));
  EXPECT_EQ(r.engine.GetCurrentPage(), r.body->GetPageCount() - 1);
}

namespace {

// A window whose cell-properties dialog answers with prepared values and keeps what it was shown.
class CellDialogWindow : public CEditWndBase {
 public:
  bool EditCellProps(CCellPropData& data) override {
    // Copied before the answers are written, so it holds what the engine offered and not what the
    // dialog chose.
    shown = data;
    data.left = false;
    data.fill = 1;        // 填充标准格线
    data.diagonal = 2;    // 反斜线
    return true;
  }
  CCellPropData shown;
};

std::string Stored(CEditEngine& engine) {
  auto writer = CreateDocWriter(&engine, OUTPUT_NATIVE);
  CByteBuffer buffer;
  writer->WriteToBuffer(buffer);
  return buffer.ToString();
}

}  // namespace

// The cell-properties dialog's change is an undo step of its own (the table inserted before it stays), and the
// diagonal kind and the grid lines it chose are stored, reopen as chosen and are shown again by the dialog.
TEST(TableCommand, CellPropertiesAreOneUndoStepAndKeepTheirKind) {
  CellDialogWindow window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  const std::string empty = Stored(engine);
  ASSERT_TRUE(engine.InsertTable(2, 2, 100, "t"));
  const std::string inserted = Stored(engine);
  ASSERT_TRUE(engine.TableCommand(1, 7));
  const std::string changed = Stored(engine);
  // The dialog's answers 2 and 1 are looked for as numbers in the stored text, before undo and
  // redo are compared with it as a whole.
  EXPECT_NE(changed.find("fill-style=\"2\""), std::string::npos);
  EXPECT_NE(changed.find("draw-shading=\"1\""), std::string::npos);
  // Walks back through the three stored states, changed to inserted to empty, and then forward
  // again; one step that covered both commands would skip the middle state.
  engine.Undo();
  EXPECT_EQ(Stored(engine), inserted);
  engine.Undo();
  EXPECT_EQ(Stored(engine), empty);
  engine.Redo();
  EXPECT_EQ(Stored(engine), inserted);
  engine.Redo();
  EXPECT_EQ(Stored(engine), changed);

  CellDialogWindow other;
  CEditEngine reopened(&other);
  ASSERT_TRUE(reopened.OpenNative(changed));
  EXPECT_EQ(Stored(reopened), changed);
  CTableObj* table = nullptr;
  CSectionObj* content = reopened.GetCurrentDocument()->GetContent();
  for (int i = 0; i < content->GetLineCount() && table == nullptr; ++i) table = content->GetLineAt(i)->GetTable();
  ASSERT_NE(table, nullptr);
  reopened.SetCurrentElement(CellText(table->GetCellAt(0)), 0);
  ASSERT_TRUE(reopened.TableCommand(1, 7));
  // These values come from the reopened document, because the window copies the data before it
  // writes its own answers.
  EXPECT_EQ(other.shown.diagonal, 2);
  EXPECT_EQ(other.shown.fill, 1);
  EXPECT_FALSE(other.shown.left);
}
