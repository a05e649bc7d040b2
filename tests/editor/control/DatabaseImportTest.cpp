// Database import and the record-database dialogs against real SQLite files, a named data source, a real
// document and view, and the dialogs offscreen.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QUuid>

#include "editor/control/DataImport.h"
#include "editor/control/DatabaseDialogs.h"
#include "editor/control/RecordDatabase.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/ui/ModalRun.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

// Exercises the import of database tables into a document and the editing, writing and searching
// of a document's record database. The fixture builds a small SQLite file in a folder with a
// random name, registers it as a named source, and gives each test a new document with a view on
// its first work form. Data runs from a connection through ReadTable() into a record set and from
// there into a table frame, or between a RecordGrid and the file. Messages and prompts go to a
// scripted responder, so an answer has to be queued before the call that asks for it.
QString NewFolder() {
  const QString folder = QString::fromStdString(platform::TempFolder()) + QStringLiteral("/db-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(folder);
  return folder;
}

// An SQLite file with the given statements run on it.
QString MakeDatabase(const QString& path, const QStringList& statements) {
  // The random suffix gives every setup connection a name of its own, so two of them in one test
  // do not share one.
  platform::Connection connection(QStringLiteral("setup-") + QUuid::createUuid().toString());
  connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") + path);
  for (const QString& statement : statements) connection.Execute(statement);
  connection.Close();
  return path;
}

// Takes the cell's stored text, turns it into plain code page 936 in place, and decodes that for
// comparison with the Unicode literals of the tests. A null cell yields a visible marker, so a
// comparison fails with readable output where a dereference would end the whole run.
QString CellUtf8(const CTableCell* cell) {
  if (cell == nullptr) return QStringLiteral("<none>");
  std::string cells = cell->GetAllCells(true);
  FromCharCellText(cells, false);
  return platform::Cp936ToQString(cells);
}

// A table's texts row by row.
std::vector<QStringList> TableTexts(const CTableFrame* table) {
  std::vector<QStringList> rows;
  for (int r = 0; r < table->GetRowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < table->GetColCount(); ++c) row << CellUtf8(table->GetCell(r, c));
    rows.push_back(row);
  }
  return rows;
}

// Each test gets its own document, folder, source file and registry. The view is built from the
// address of doc, so doc has to be declared before it; form is a plain pointer into the document
// and is valid only as long as doc lives. The responder is a member, so it is already there when
// the constructor body runs and collects what the dialogs say throughout the test.
class DatabaseImport : public ::testing::Test {
 protected:
  DatabaseImport() {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
    folder = NewFolder();
    // A named data source of its own, holding a table of 3 columns and 4 records.
    source = MakeDatabase(folder + QStringLiteral("/ward.db"),
                          {QStringLiteral("CREATE TABLE Patients (Name TEXT, Bed INTEGER, Note TEXT)"),
                           QStringLiteral("INSERT INTO Patients VALUES ('张三', 1, 'a\nb\rc')"),
                           QStringLiteral("INSERT INTO Patients VALUES ('李四', 2, NULL)"),
                           QStringLiteral("INSERT INTO Patients VALUES ('王五', 3, 'x')"),
                           QStringLiteral("INSERT INTO Patients VALUES ('赵六', 4, 'y')"),
                           QStringLiteral("CREATE TABLE Empty (Only TEXT)")});
    registry = (folder + QStringLiteral("/DataSources.ini")).toStdString();
    platform::DataSource entry;
    entry.name = QStringLiteral("WardData");
    entry.kind = platform::DbKind::SQLite;
    entry.database = source;
    EXPECT_TRUE(platform::DataSourceRegistry(registry).Register(entry));
  }

  // Reads the table under a lower-case name although it was created as Patients, so every test
  // that uses the result also relies on names being matched without regard to case. The connection
  // ends with this function, and the record set has to stand without it.
  platform::RecordSet Patients() {
    platform::Connection connection(QStringLiteral("read-") + QUuid::createUuid().toString());
    connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") + source);
    platform::RecordSet rows;
    ReadTable(connection, QStringLiteral("patients"), &rows);
    return rows;
  }

  // Walks all pages of the work form, since an import may put its table on any of them; the count
  // also shows whether an existing table was filled or a second one was made.
  std::vector<CTableFrame*> Tables() const {
    std::vector<CTableFrame*> tables;
    for (CTablePage* page : form->Pages())
      for (CBasicObj* object : page->Objects())
        if (auto* table = dynamic_cast<CTableFrame*>(object)) tables.push_back(table);
    return tables;
  }

  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
  QString folder;
  QString source;
  std::string registry;
  platform::ScriptedMessageResponder responder;
};

TEST(StripControlChars, KeepsTabsReturnsPrintableAndDoubleByteCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The third input is built with an explicit length because it holds a zero byte, which would
  // otherwise end the string; both that byte and 0x7F go. In the last one 0x95 is the lead byte of
  // a double-byte character, so the 0x0A after it belongs to the pair and stays, while a 0x0A
  // standing alone is removed.
  for (const Case& c : {Case{"a\nb", "ab"}, Case{"a\rb\tc", "a\rb\tc"}, Case{std::string("x\0y\x7f", 4), "xy"},
                        Case{platform::Utf8ToCp936("病\n历"), platform::Utf8ToCp936("病历")},
                        Case{"\x95\x0a", "\x95\x0a"}}) {
    EXPECT_EQ(StripControlChars(c.in), c.out);
  }
}

TEST_F(DatabaseImport, DataSourcesAreTheNamedEntriesAndTheirTablesAreListed) {
  EXPECT_EQ(DataSourceNames(registry), QStringList{QStringLiteral("WardData")});
  platform::Connection connection(QStringLiteral("list"));
  connection.SetRegistryPath(registry);
  connection.SetConnectionString(QStringLiteral("Data Source=WardData"));
  EXPECT_EQ(ListTables(connection), (QStringList{QStringLiteral("Empty"), QStringLiteral("Patients")}));
  platform::RecordSet rows;
  // The name is not one of the connection's tables, so ReadTable() throws before its second
  // statement can do harm; the check after it shows that the table still exists.
  EXPECT_THROW(ReadTable(connection, QStringLiteral("Patients; DROP TABLE Patients"), &rows), platform::DbError);
  EXPECT_TRUE(connection.HasTable(QStringLiteral("Patients")));
}

TEST_F(DatabaseImport, WithNothingSelectedANewTableHoldsTheNamesTheRecordsAndOneEmptyRow) {
  CTableFrame* table = PourRecordsetIntoTable(&view, Patients());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Tables().size(), 1u);
  EXPECT_EQ(view.GetFirstSelObj(), table);
  const auto texts = TableTexts(table);
  // Six rows are one of column names, four of records and the empty one at the end, so record i is
  // in row i + 1.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], (QStringList{"Name", "Bed", "Note"}));
  // The number arrives as text, and the note 'a\nb\rc' loses its line feed but keeps its carriage
  // return, as StripControlChars() does. The NULL note of the next record becomes an empty cell.
  EXPECT_EQ(texts[1], (QStringList{"张三", "1", "ab\rc"}));
  EXPECT_EQ(texts[2], (QStringList{"李四", "2", ""}));
  EXPECT_EQ(texts[4], (QStringList{"赵六", "4", "y"}));
  EXPECT_EQ(texts[5], (QStringList{"", "", ""}));
  EXPECT_NE(doc.IsModified(), 0);
}

TEST_F(DatabaseImport, ASelectedNarrowTableGetsColumnsAtItsRightAndLosesItsUndoHistory) {
  auto* table = new CTableFrame(nullptr, &view, 100, 100, 300, 180, 2, 1);
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, table, false));
  view.SelectObj(table, false);
  // Clearing the list here means that CanUndo() at the end speaks of the import alone: filling an
  // existing table must leave no step that could be taken back.
  view.UndoManager().ClearUndoList();
  // The returned pointer is the selected table itself, so its one column has grown to the three of
  // the record set and no second table was made.
  ASSERT_EQ(PourRecordsetIntoTable(&view, Patients()), table);
  EXPECT_EQ(table->GetColCount(), 3);
  EXPECT_EQ(TableTexts(table)[0], (QStringList{"Name", "Bed", "Note"}));
  EXPECT_EQ(Tables().size(), 1u);
  EXPECT_FALSE(view.UndoManager().CanUndo());
}

// Characters the record cannot hold go in as '?', and the person importing is told once which ones they were.
TEST_F(DatabaseImport, CharactersTheRecordCannotHoldAreNamedOnceAfterTheImport) {
  // The Ł stands in two records and the emoji in one, so a message with "Ł😀" in it shows that a
  // repeated character is not listed again between them.
  const QString path = MakeDatabase(folder + QStringLiteral("/odd.db"),
                                    {QStringLiteral("CREATE TABLE Odd (Name TEXT, Note TEXT)"),
                                     QString::fromUtf8("INSERT INTO Odd VALUES ('Łukasz', '发热😀')"),
                                     QString::fromUtf8("INSERT INTO Odd VALUES ('Łaszlo', '正常')")});
  platform::Connection connection(QStringLiteral("odd-") + QUuid::createUuid().toString());
  connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") + path);
  platform::RecordSet rows;
  ReadTable(connection, QStringLiteral("Odd"), &rows);
  CTableFrame* table = PourRecordsetIntoTable(&view, rows);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CellUtf8(table->GetCell(1, 0)), QStringLiteral("?ukasz"));
  EXPECT_EQ(CellUtf8(table->GetCell(1, 1)), QStringLiteral("发热?"));
  EXPECT_EQ(CellUtf8(table->GetCell(2, 1)), QStringLiteral("正常"));
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_TRUE(responder.Last().text.contains(QString::fromUtf8("Ł😀"))) << responder.Last().text.toStdString();
  // Text the record can hold says nothing.
  responder.Clear();
  // An import leaves its table selected, and a selected table is the one filled next. Without this
  // line the second import would pour into the first table and not make a new one.
  view.SelectObj(nullptr, false);
  PourRecordsetIntoTable(&view, Patients());
  EXPECT_TRUE(responder.Messages().empty());
}

TEST_F(DatabaseImport, TheImportDialogListsTheSourcesTablesPreviewsAndPoursTheChosenOne) {
  CImportDataDlg dialog(&view, 0);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("灌入数据"));
  EXPECT_FALSE(dialog.OkButton()->isEnabled());
  dialog.Source().SetRegistryPath(registry);
  // A name that is not a listed data source is refused.
  dialog.Source().SetChooser([](const QStringList&) { return QStringLiteral("Driver=SQLite;Database=/tmp/x.db"); });
  // The chooser answered with a whole connection string. Only names from the registry are
  // accepted, so no connection is opened and the table list stays empty and disabled.
  dialog.OnChooseDataSource();
  EXPECT_FALSE(dialog.Tables()->isEnabled());
  EXPECT_EQ(dialog.Tables()->count(), 0);
  // The answer is queued before AskDataSource asks for it, and it is written in lower case to show
  // that WardData is found whatever the case of the typed name.
  responder.QueueText(QStringLiteral("warddata"));
  dialog.Source().SetChooser(AskDataSource);
  dialog.OnChooseDataSource();
  ASSERT_TRUE(dialog.OkButton()->isEnabled());
  EXPECT_EQ(dialog.Tables()->count(), 2);
  // Selecting the entry is what loads the preview; the grid shows the four records only, with the
  // column names in its header and not in a row.
  dialog.Tables()->setCurrentIndex(dialog.Tables()->findText(QStringLiteral("Patients")));
  EXPECT_EQ(dialog.Grid()->rowCount(), 4);
  EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
  EXPECT_EQ(dialog.Grid()->item(3, 0)->text(), QStringLiteral("赵六"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(Tables().size(), 1u);
  EXPECT_EQ(Tables()[0]->GetRowCount(), 6);
}

// A data source's name goes into the connection as one value: a ";" or "=" in it names no other source.
TEST_F(DatabaseImport, ADataSourceNameWithSeparatorsOpensThatSourceOnly) {
  const QString other = MakeDatabase(folder + QStringLiteral("/other.db"),
                                     {QStringLiteral("CREATE TABLE Other (Only TEXT)")});
  platform::DataSource entry;
  // Pasted unquoted into a connection string, this name would bring a second "Data Source" entry
  // that points to WardData with its two tables. One listed table named Other shows that the name
  // was passed on as a single value.
  entry.name = QStringLiteral("Ward;Data Source=WardData");
  entry.kind = platform::DbKind::SQLite;
  entry.database = other;
  ASSERT_TRUE(platform::DataSourceRegistry(registry).Register(entry));
  CImportDataDlg dialog(&view, 0);
  dialog.Source().SetRegistryPath(registry);
  // No chooser is set on this dialog, so the queued text answers the prompt that it shows by
  // itself.
  responder.QueueText(entry.name);
  dialog.OnChooseDataSource();
  ASSERT_TRUE(dialog.OkButton()->isEnabled());
  ASSERT_EQ(dialog.Tables()->count(), 1);
  EXPECT_EQ(dialog.Tables()->itemText(0), QStringLiteral("Other"));
}

TEST_F(DatabaseImport, TheImportDialogWithoutATableSaysSoAndImportsNothing) {
  CImportDataDlg dialog(&view, 1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打开数据库文件"));
  // No source was chosen, so there is no table to pour: accepting gives the message and leaves the
  // document without a table.
  dialog.accept();
  ASSERT_FALSE(responder.Messages().empty());
  EXPECT_EQ(responder.Last().text, QStringLiteral("数据库中没有数据表！"));
  EXPECT_TRUE(Tables().empty());
}

// ---- the record database ----

QStringList FirstTableColumns(const QString& path) {
  platform::Connection connection(QStringLiteral("cols-") + QUuid::createUuid().toString());
  connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") + path);
  return connection.ColumnNames(QStringLiteral("FirstTable"));
}

TEST_F(DatabaseImport, ANewRecordDatabaseHoldsFirstTableWithWeek) {
  const QString path = folder + QStringLiteral("/new.db");
  // The record-database functions answer with an error text, so an empty string means success here
  // and in the tests below.
  ASSERT_EQ(CreateRecordDatabase(path), QString());
  EXPECT_EQ(FirstTableColumns(path), QStringList{QStringLiteral("Week")});
}

TEST_F(DatabaseImport, WritingTheGridReplacesTheFirstTableNamesEmptyHeadersAndStoresEmptyCellsAsNull) {
  const QString path = MakeDatabase(folder + QStringLiteral("/records.db"),
                                    {QStringLiteral("CREATE TABLE Old (A TEXT)"),
                                     QStringLiteral("INSERT INTO Old VALUES ('gone')")});
  RecordGrid grid;
  // The second header is empty and gets the name Col1 from its position counted from 0. The quote
  // in the third has to be escaped in the CREATE TABLE statement and come back unchanged.
  grid.header = {QStringLiteral("姓名"), QString(), QStringLiteral("a\"b")};
  grid.rows = {{QStringLiteral("张三"), QString(), QStringLiteral("x")}, {QStringLiteral("O'Brien"), "2", ""}};
  ASSERT_EQ(WriteRecordDatabase(path, grid), QString());
  EXPECT_EQ(FirstTableColumns(path), (QStringList{"姓名", "Col1", "a\"b"}));
  platform::Connection connection(QStringLiteral("check"));
  connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") + path);
  EXPECT_FALSE(connection.HasTable(QStringLiteral("Old")));
  // Of the two cells in Col1, the first record's is empty and the second's is "2", so exactly one
  // NULL is expected. Reading the grid back turns a NULL into an empty string again.
  EXPECT_EQ(connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM FirstTable WHERE Col1 IS NULL")).toInt(), 1);
  connection.Close();
  RecordGrid back;
  ASSERT_EQ(ReadRecordDatabase(path, &back), QString());
  EXPECT_EQ(back.header, (QStringList{"姓名", "Col1", "a\"b"}));
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(back.rows[1], (QStringList{"O'Brien", "2", ""}));
}

TEST_F(DatabaseImport, AFileThatIsNoDatabaseCannotBeShown) {
  const QString path = folder + QStringLiteral("/broken.db");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // SQLite looks at the content of a file only when it first reads from it, so opening alone would
  // not tell. Both the reader and the finder have to notice it and report failure.
  file.write("this is not a database file at all, only text that fills the first page of one.....");
  file.close();
  RecordGrid grid;
  EXPECT_FALSE(ReadRecordDatabase(path, &grid).isEmpty());
  RecordFinder finder;
  EXPECT_FALSE(finder.Open(path));
}

TEST_F(DatabaseImport, TheGridDialogAddsColumnsOnceAndAnEmptyGridLeavesTheFileAlone) {
  const QString path = folder + QStringLiteral("/dlg.db");
  CCreateDatabaseDlg dialog(path);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("建立新数据库"));
  // No file exists at this path yet. After Load() and an accept with an empty grid it holds the
  // FirstTable with its Week column that a new record database starts with, so an empty grid
  // writes nothing over it.
  ASSERT_TRUE(dialog.Load());
  EXPECT_FALSE(dialog.Tables()->isEnabled());
  dialog.accept();  // nothing in the grid
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(FirstTableColumns(path), QStringList{QStringLiteral("Week")});

  // A table without records shows an empty grid; the first column makes a header and one empty row.
  CCreateDatabaseDlg second(path);
  ASSERT_TRUE(second.Load());
  EXPECT_EQ(second.Grid()->columnCount(), 0);
  // Stands in for the field name dialog, so OnAddColumn() gets its answer without a modal window.
  second.askFieldName = [] { return QStringLiteral("日期"); };
  second.OnAddColumn();
  EXPECT_EQ(second.Grid()->columnCount(), 1);
  EXPECT_EQ(second.Grid()->rowCount(), 1);
  // A name already in the header is refused with a message and adds no column; the header read
  // back below has each name once.
  EXPECT_FALSE(second.AddColumn(QStringLiteral("日期")));
  EXPECT_EQ(responder.Last().text, QStringLiteral("字段名称已存在！"));
  // With no current cell there is no column to insert beside, and the new one goes to the end: 日期
  // first, then 班次, as the stored header shows.
  second.Grid()->setCurrentCell(-1, -1);
  EXPECT_TRUE(second.AddColumn(QStringLiteral("班次")));
  second.Grid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("周一")));
  // The added row stays blank, yet it is written as a record of its own: two rows come back, the
  // second with empty cells.
  second.OnAddRow();
  second.accept();
  RecordGrid grid;
  ASSERT_EQ(ReadRecordDatabase(path, &grid), QString());
  EXPECT_EQ(grid.header, (QStringList{"日期", "班次"}));
  ASSERT_EQ(grid.rows.size(), 2u);
  EXPECT_EQ(grid.rows[0][0], QStringLiteral("周一"));
  EXPECT_EQ(grid.rows[1][0], QString());

  // Shown again: the records and their columns.
  CCreateDatabaseDlg third(path);
  ASSERT_TRUE(third.Load());
  EXPECT_EQ(third.GridContents().header, (QStringList{"日期", "班次"}));
  EXPECT_EQ(third.Grid()->rowCount(), 2);
}

TEST_F(DatabaseImport, TheGridDialogImportsATableOfADataSourceIntoTheGrid) {
  CCreateDatabaseDlg dialog(folder + QStringLiteral("/imp.db"));
  ASSERT_TRUE(dialog.Load());
  dialog.Source().SetRegistryPath(registry);
  dialog.Source().SetChooser([](const QStringList& names) { return names.value(0); });
  dialog.OnImportOtherDatabase();
  ASSERT_TRUE(dialog.Tables()->isEnabled());
  dialog.Tables()->setCurrentIndex(dialog.Tables()->findText(QStringLiteral("Patients")));
  EXPECT_EQ(dialog.GridContents().header, (QStringList{"Name", "Bed", "Note"}));
  EXPECT_EQ(dialog.GridContents().rows.size(), 4u);
  // Choosing another table replaces what the grid held: the four patients give way to a table
  // without records, and none of them may remain.
  dialog.Tables()->setCurrentIndex(dialog.Tables()->findText(QStringLiteral("Empty")));
  EXPECT_EQ(dialog.GridContents().rows.size(), 0u);
}

TEST_F(DatabaseImport, ADataSourceWithoutTablesListsNothingAndSaysSo) {
  // With an empty list no statement runs, so this source can be opened but has no table to offer.
  const QString empty = MakeDatabase(folder + QStringLiteral("/empty.db"), {});
  platform::DataSource entry;
  entry.name = QStringLiteral("EmptyData");
  entry.database = empty;
  ASSERT_TRUE(platform::DataSourceRegistry(registry).Register(entry));
  CImportDataDlg dialog(&view, 0);
  dialog.Source().SetRegistryPath(registry);
  dialog.Source().SetChooser([](const QStringList&) { return QStringLiteral("EmptyData"); });
  dialog.OnChooseDataSource();
  EXPECT_EQ(dialog.Tables()->count(), 0);
  ASSERT_FALSE(responder.Messages().empty());
  EXPECT_EQ(responder.Last().text, QStringLiteral("数据库中没有数据表！"));
}

TEST_F(DatabaseImport, OutputOptionsStartWithAllRecordsAndTheRange) {
  // Records are counted from 0, so the range 0 to 9 covers ten of them. All records is the initial
  // choice, and checking the range button is what switches it off.
  COutputOptionsDlg dialog(0, 9);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("输出选项"));
  EXPECT_TRUE(dialog.AllRecords());
  EXPECT_EQ(dialog.LastRecord(), 9);
  dialog.RangeButton()->setChecked(true);
  dialog.FirstBox()->setValue(3);
  EXPECT_FALSE(dialog.AllRecords());
  EXPECT_EQ(dialog.FirstRecord(), 3);
}

TEST_F(DatabaseImport, FindingARecordWithAQuoteShowsItInTheWorkFormAndOffersToStartAgain) {
  const QString docPath = folder + QStringLiteral("/note.plq");
  // The path of the record database depends on where the document is stored, so it has to be saved
  // before GetFormDatabasePath() is asked.
  ASSERT_TRUE(doc.SaveFile(docPath.toStdString()));
  const QString dbPath = platform::Cp936ToQString(form->GetFormDatabasePath(&doc));
  ASSERT_FALSE(dbPath.isEmpty());
  // The folder of the database may not exist yet, and SQLite creates a file but not the folders
  // above it.
  QDir().mkpath(QFileInfo(dbPath).absolutePath());
  RecordGrid grid;
  grid.header = {QStringLiteral("Name")};
  // Record 0 and record 2 both hold "A", with the quoted name between them, so a search that moves
  // on can be told from one that always answers with the first match.
  grid.rows = {{QStringLiteral("A")}, {QStringLiteral("O'Brien")}, {QStringLiteral("A")}};
  ASSERT_EQ(WriteRecordDatabase(dbPath, grid), QString());

  CFindInDatabaseDlg dialog(&view);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("在数据库里查找"));
  ASSERT_TRUE(dialog.Finder().IsOpen());
  EXPECT_EQ(dialog.FieldBox()->currentText(), QStringLiteral("Name"));
  dialog.TextEdit()->setText(QStringLiteral("O'Brien"));
  // The quote in O'Brien would end an SQL string literal early if it went in as it stands; finding
  // record 1 shows that it is treated as part of the value.
  dialog.OnFindNext();
  EXPECT_EQ(form->GetCurRecord(), 1);
  // "A" after record 1 is record 2; then nothing after it: asked, and from the first record it is record 0.
  dialog.TextEdit()->setText(QStringLiteral("A"));
  dialog.OnFindNext();
  EXPECT_EQ(form->GetCurRecord(), 2);
  responder.QueueAnswer(platform::IDYES);
  dialog.OnFindNext();
  EXPECT_EQ(responder.Last().text, QStringLiteral("找不到或达到数据库结尾，是否从头开始？"));
  EXPECT_EQ(form->GetCurRecord(), 0);
  // A value that no record holds is asked about once and then reported; the search ends.
  dialog.TextEdit()->setText(QStringLiteral("none"));
  responder.QueueAnswer(platform::IDYES);
  const size_t before = responder.Messages().size();
  dialog.OnFindNext();
  // Two more messages are the question whether to start again and the report that nothing was
  // found. The second pass must not ask again, or the search would never end, and the current
  // record stays at 0.
  EXPECT_EQ(responder.Messages().size(), before + 2);
  EXPECT_EQ(form->GetCurRecord(), 0);
}

// Matches the whole caption including its "&" mnemonic mark, and gives null when no button has it,
// which the caller turns into a cancelled dialog.
QPushButton* ButtonOf(QDialog& dialog, const QString& text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == text) return button;
  return nullptr;
}

// The record-database command as a person meets it: the grid of the new file, a column added through the field
// name dialog, a value typed, OK; the file then holds the grid.
TEST_F(DatabaseImport, TheRecordDatabaseCommandShowsTheGridAndItsOkWritesTheFile) {
  const QString docPath = folder + QStringLiteral("/grid.plq");
  ASSERT_TRUE(doc.SaveFile(docPath.toStdString()));
  const QString dbPath = platform::Cp936ToQString(form->GetFormDatabasePath(&doc));
  std::vector<QString> shown;
  // The responder is entered twice, once inside the other: it gets the grid dialog, clicks its add
  // button, and that click opens the field name dialog, which comes back here before click()
  // returns. This gives the order of titles checked below. Anything unexpected answers IDCANCEL,
  // so the stored grid then fails the test.
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    shown.push_back(dialog.windowTitle());
    if (auto* names = dynamic_cast<CFieldNameDlg*>(&dialog)) {
      names->Edit()->setText(QStringLiteral("Name"));
      return platform::IDOK;
    }
    auto* grid = dynamic_cast<CCreateDatabaseDlg*>(&dialog);
    if (grid == nullptr) return platform::IDCANCEL;
    QPushButton* add = ButtonOf(dialog, QStringLiteral("&A.增加列"));
    QPushButton* ok = ButtonOf(dialog, QStringLiteral("确定"));
    if (add == nullptr || ok == nullptr) return platform::IDCANCEL;
    add->click();
    // The first column brings one empty row with it; without that row there would be no cell for
    // the value.
    if (grid->Grid()->rowCount() != 1) return platform::IDCANCEL;
    grid->Grid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("张三")));
    ok->click();
    return dialog.result() == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
  });
  EXPECT_TRUE(RunDatabaseCommand(&view, 33242));
  // The responder refers to local variables of this test, so the previous one has to be back
  // before they go out of scope.
  SetModalResponder(previous);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("建立新数据库"), QStringLiteral("字段名称")}));
  RecordGrid stored;
  ASSERT_EQ(ReadRecordDatabase(dbPath, &stored), QString());
  EXPECT_EQ(stored.header, QStringList{QStringLiteral("Name")});
  ASSERT_EQ(stored.rows.size(), 1u);
  EXPECT_EQ(stored.rows[0], QStringList{QStringLiteral("张三")});
}

TEST_F(DatabaseImport, TheRecordDatabaseCommandAsksForASavedDocumentFirst) {
  EXPECT_FALSE(RunDatabaseCommand(&view, 33009));
  // True means only that the identifier belongs to this command group: the unsaved document stops
  // the command with a message, yet the answer is true, whereas 33009 is passed back as not
  // handled.
  EXPECT_TRUE(RunDatabaseCommand(&view, 33242));
  ASSERT_FALSE(responder.Messages().empty());
  EXPECT_EQ(responder.Last().text, QStringLiteral("请先保存文件！"));
  // On a document with this protection both commands return without doing anything, not even
  // showing a message, so the count taken before them has to stay the same.
  doc.SetProtectionType(1);
  const size_t before = responder.Messages().size();
  RunCreateDatabaseCommand(&view);
  RunImportDataCommand(&view);
  EXPECT_EQ(responder.Messages().size(), before);
}

}  // namespace
}  // namespace pellon
