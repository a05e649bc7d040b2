/*
 * Checks how a work form fills its fields from a database beside the document. The path is derived
 * from the document's path and the form's name, a record is chosen by index, and its column values
 * go to the objects whose names match the columns. The fixture sets up the document and its
 * folder; a test that needs a database writes it before it opens a record.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "editor/model/Ansi.h"
#include "editor/model/RecordFile.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextFrame.h"
#include "platform/db/Connection.h"
#include "platform/win/Folders.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

TEST(WorkFormRecordPath, TheDatabaseLiesInTheDocumentsFilesFolder) {
  struct Case {
    const char* document;
    const char* workForm;
    const char* path;
  };
  // The extension is cut off, then ".files/", the form's name and ".db" are added. Without a
  // usable extension, or with a name that holds separators or "..", the path is empty and there is
  // no database.
  const Case cases[] = {
      {"/rec/a1.plq", "sheet1", "/rec/a1.files/sheet1.db"},
      {"/rec/x.y/a1.plq", "form", "/rec/x.y/a1.files/form.db"},
      {"", "sheet1", ""},                   // never saved
      {"/rec/a1", "sheet1", ""},            // no extension
      {"/rec/a.b/doc", "sheet1", ""},       // the last dot lies before the last slash
      {"/rec/a1.plq", "../../etc/x", ""},   // a name that would leave the folder
      {"/rec/a1.plq", "..", ""},
      {"/rec/a1.plq", "a\\b", ""},
      {"/病历/第1份.plq", "体温单", "/病历/第1份.files/体温单.db"},  // file-system paths in UTF-8
  };
  for (const Case& c : cases) {
    CPellonData document;
    document.NewDocument();
    document.SetPathName(c.document);
    CWorkForm* form = document.GetWorkForm(0);
    // The form's name is held in the ANSI encoding, while the path comes back in UTF-8.
    form->SetWorkFormName(Ansi(c.workForm));
    EXPECT_EQ(form->GetFormDatabasePath(&document), c.path) << c.document << " " << c.workForm;
  }
}

class WorkFormRecords : public ::testing::Test, public test::DocumentFixture {
 protected:
  WorkFormRecords() {
    // The test's own name is part of the folder, so no test finds a database another one wrote.
    folder = platform::TempFolder() + "/records-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Only the ".files" folder is created; the document itself is never saved, its path alone is
    // needed.
    QDir().mkpath(QString::fromStdString(folder + "/ward.files"));
    doc.SetPathName(folder + "/ward.plq");
    name = new CTextFrame(&doc, CRect(100, 100, 900, 200));
    name->SetObjName(Ansi("姓名"));
    form->GetPage(0)->AddObject(&view, name, false);
    // The second field lies on another page, so that filling only the first page would be noticed.
    CTablePage* second = view.AppendPage();
    age = new CTextFrame(&doc, CRect(100, 100, 900, 200));
    age->SetObjName("Age");
    second->AddObject(&view, age, false);
  }
  // Writes the database of the work form: a first table with the rows given, and a later table that is ignored.
  void WriteDatabase(int rows) {
    // The connection is local, so it is gone before the form opens the file.
    platform::Connection connection(QStringLiteral("RecordsTest"));
    connection.SetConnectionString(QStringLiteral("Driver=SQLite;Database=") +
                                   QString::fromStdString(folder + "/ward.files/sheet1.db"));
    connection.Execute(QStringLiteral("CREATE TABLE \"病人\" (\"姓名\" TEXT, Age INTEGER, Photo BLOB)"));
    connection.Execute(QStringLiteral("CREATE TABLE Later (\"姓名\" TEXT)"));
    connection.Execute(QStringLiteral("INSERT INTO Later VALUES ('wrong table')"));
    for (int i = 0; i < rows; ++i) {
      // Row i holds the name 病人i and the age 40 + i, so record 2 reads 42. No object is called
      // Photo; that column must do no harm.
      connection.Execute(QStringLiteral("INSERT INTO \"病人\" VALUES (:name, :age, :photo)"),
                         {{QStringLiteral("name"), QStringLiteral("病人%1").arg(i)},
                          {QStringLiteral("age"), 40 + i},
                          {QStringLiteral("photo"), QByteArray("\x89PNG", 4)}});
    }
  }
  std::string Text(const CTextFrame* frame) const { return frame->GetPlainText(); }

  std::string folder;
  CTextFrame* name = nullptr;
  CTextFrame* age = nullptr;
};

TEST_F(WorkFormRecords, WithoutADatabaseNothingHappens) {
  form->SetCurRecord(3);
  EXPECT_EQ(form->GetRecordCount(&view), 0);
  form->OpenRecordDatabase(&view, 1);
  // The current record stays at 3: without a file it is not clamped or reset.
  EXPECT_EQ(form->GetCurRecord(), 3);
  EXPECT_EQ(Text(name), "");
}

TEST_F(WorkFormRecords, TheChosenRecordsValuesReachEveryPage) {
  WriteDatabase(5);
  // Five rows come from the first table; the one row of the later table is not counted.
  EXPECT_EQ(form->GetRecordCount(&view), 5);
  form->OpenRecordDatabase(&view, 2);
  EXPECT_EQ(form->GetCurRecord(), 2);
  EXPECT_EQ(Text(name), Ansi("病人2"));
  EXPECT_EQ(Text(age), "42");
}

TEST_F(WorkFormRecords, IndexesOutsideTheRecordsFollowTheClampingRules) {
  WriteDatabase(5);
  struct Case {
    int current;
    int index;
    int expected;
  };
  // With five records an index from 0 to 4 is taken as it is, and kLastRecord gives 4. Any other
  // index falls back to the current record, itself clamped: current 9 with index -1 gives 4, and
  // current -3 gives 0.
  const Case cases[] = {
      {0, CWorkForm::kLastRecord, 4}, {2, 7, 2}, {9, -1, 4}, {-3, -1, 0}, {1, 0, 0}, {1, 4, 4},
  };
  for (const Case& c : cases) {
    form->SetCurRecord(c.current);
    form->OpenRecordDatabase(&view, c.index);
    EXPECT_EQ(form->GetCurRecord(), c.expected) << c.current << " " << c.index;
    EXPECT_EQ(Text(name), Ansi("病人") + std::to_string(c.expected));
  }
}

TEST_F(WorkFormRecords, AnEmptyTableEmptiesTheFields) {
  // Filled while there is no database yet, so the empty text at the end must come from opening the
  // empty table.
  form->SetFieldValue(&view, Ansi("姓名"), "old");
  ASSERT_EQ(Text(name), "old");
  WriteDatabase(0);
  form->SetCurRecord(2);
  form->OpenRecordDatabase(&view, 0);
  // A table without rows leaves no current record, shown as -1. A file that cannot be read leaves
  // the old one in place.
  EXPECT_EQ(form->GetCurRecord(), -1);
  EXPECT_EQ(Text(name), "");
}

TEST_F(WorkFormRecords, AFileThatIsNoDatabaseCountsNoRecords) {
  QFile file(QString::fromStdString(folder + "/ward.files/sheet1.db"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("this is not a database file at all, only text that pretends to be one");
  file.close();
  form->SetCurRecord(1);
  EXPECT_EQ(form->GetRecordCount(&view), 0);
  form->OpenRecordDatabase(&view, 0);
  // Index 0 was asked for, yet record 1 stays current because nothing could be opened.
  EXPECT_EQ(form->GetCurRecord(), 1);
}

// The file is reached by its path whatever characters the folder or the work form's name hold: a ";" or a
// "key=value" in them neither opens another file (or another database) nor leaves a stray file behind.
TEST_F(WorkFormRecords, APathWithSeparatorsOfTheConnectionTextStillReachesTheFile) {
  WriteDatabase(3);
  struct Case {
    const char* folder;    // the document's folder, beside the test's own
    const char* workForm;  // the work form's name
  };
  const Case cases[] = {
      {"/病区;2号", "sheet1"},
      {"/ward", "x;Data Source=y"},
      {"/a;Database=stray", "sheet1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.workForm);
    const std::string other = folder + c.folder;
    // Clears what an earlier run left behind; QFile::copy refuses to overwrite an existing file.
    QDir(QString::fromStdString(other)).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other + "/ward.files")));
    const std::string file = other + "/ward.files/" + c.workForm + ".db";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(folder + "/ward.files/sheet1.db"), QString::fromStdString(file)));
    // Taken after the case's own folder exists and before anything is opened, so that a stray file
    // or folder shows up as a difference at the end.
    const QStringList before = QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    doc.SetPathName(other + "/ward.plq");
    form->SetWorkFormName(Ansi(c.workForm));
    // Three records prove that the copied file was reached; a newly created database would hold
    // none.
    EXPECT_EQ(form->GetRecordCount(&view), 3);
    form->OpenRecordDatabase(&view, 1);
    EXPECT_EQ(Text(name), Ansi("病人1"));
    // Written back into that same file.
    EXPECT_TRUE(WriteRecordField(form->GetFormDatabasePath(&doc), 1, "Age", "77"));
    // The record is opened again because the field still shows the old value: record 1 was written
    // with the age 41.
    form->OpenRecordDatabase(&view, 1);
    EXPECT_EQ(Text(age), "77");
    EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  }
}

}  // namespace
}  // namespace pellon
