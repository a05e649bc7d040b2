/*
 * Runs one set of checks on queries, batch edits, the catalogue, scripts and time zones against
 * both SQLite and PostgreSQL, so a difference between the engines fails under one engine's name.
 * Each EngineTest case starts with a new scratch database and a table of three rows. Edits collect
 * in the RecordSet behind a Query until UpdateBatch writes them, and Count then asks the table
 * itself with separate SQL, so a wrong record set cannot confirm itself. A second Connection to
 * the same database plays another user. The tests after the instantiation cover PostgreSQL
 * partitions and the script splitter, which needs no database.
 */
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/RecordSetModel.h"
#include "platform/db/RowReader.h"
#include "platform/db/SqlScript.h"
#include "tests/platform/db/DbTestSupport.h"

namespace platform {
namespace {

using velmora::test::ScratchDatabase;

class EngineTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    // When PostgreSQL is not configured this returns from SetUp, and GoogleTest then skips the
    // test body, so C() is not reached without a database.
    VELMORA_REQUIRE_ENGINE(GetParam());
    db_ = std::make_unique<ScratchDatabase>(GetParam());
    Connection& c = db_->Connection();
    // The dialect supplies the engine's own form of a self-numbering key, so inserts can leave
    // SampleNo out. The column with a Chinese name checks such identifiers, and Amount stays NULL
    // in the starting rows, which several tests count on.
    c.Execute("CREATE TABLE KV_Sample (SampleNo " + c.SqlDialect().AutoNumberKeyType() +
              ", Name TEXT, Office TEXT, 编号 TEXT, Amount INTEGER)");
    // Gives the failing batch test a constraint to violate.
    c.Execute("CREATE UNIQUE INDEX KV_Sample_Name ON KV_Sample (Name)");
    // The order matters: SampleNo rises with each insert, so tests that sort by it find 张三 first,
    // then 李四, then 王五. Two of the three rows belong to 内科.
    for (auto [name, office] : {std::pair{"张三", "内科"}, {"李四", "外科"}, {"王五", "内科"}})
      c.Execute("INSERT INTO KV_Sample (Name, Office) VALUES (:n, :o)", {{":n", name}, {":o", office}});
  }
  Connection& C() { return db_->Connection(); }
  // The condition becomes part of the SQL text, while values can go through the bindings. Without
  // arguments it counts the whole table.
  int Count(const QString& where = "1 = 1", const Bindings& b = {}) {
    return C().Scalar("SELECT COUNT(*) FROM KV_Sample WHERE " + where, b).toInt();
  }
  std::unique_ptr<ScratchDatabase> db_;
};

TEST_P(EngineTest, QuotesAndChineseTextAreStoredAndFoundUnchanged) {
  const QStringList values = {"O'Brien", "say \"hi\"; DROP TABLE KV_Sample; --", "病历：张三’s 记录", "a\\b\tc",
                              "  两端空格  "};
  // All values are stored before any is looked up, so a comparison that trimmed blanks or confused
  // quotes would have other rows to find by mistake.
  for (const QString& value : values)
    C().Execute("INSERT INTO KV_Sample (Name, Office) VALUES (:name, '测试')", {{":name", value}});
  for (const QString& value : values) {
    Query query(C());
    query.SetSql("SELECT Name FROM KV_Sample WHERE Name = :name");
    query.Bind("name", value);
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1) << value.toStdString();
    EXPECT_EQ(query.Text("Name"), value);
  }
  // The second value contains a DROP TABLE; the table still being there shows that it was stored
  // as text and not run.
  EXPECT_TRUE(C().HasTable("KV_Sample"));
}

// A backslash in the value stands for itself on both engines.
TEST_P(EngineTest, AContainsSearchTreatsWildcardsInTheValueAsWildcards) {
  for (const char* name : {"abc", "a%c", "axyc", "a_c", "bcd", "a\\c", "z%"})
    C().Execute("INSERT INTO KV_Sample (Name) VALUES (:n)", {{":n", name}});
  struct Case {
    QString value;
    QStringList expected;
  };
  // An underscore stands for exactly one character, so a_c finds abc, a%c, a_c and a\c but not
  // axyc, which has two characters in between; a%c finds that one as well. The search for bc finds
  // abc and bcd, since the value may stand anywhere in the name.
  const Case cases[] = {
      {"a%c", {"a%c", "a_c", "abc", "axyc", "a\\c"}},
      {"a_c", {"a%c", "a_c", "abc", "a\\c"}},
      {"bc", {"abc", "bcd"}},
      {"张", {"张三"}},
      {"a\\c", {"a\\c"}},
      {"\\", {"a\\c"}},
  };
  for (const Case& c : cases) {
    Query query(C());
    // The escape clause and the pattern belong together: PostgreSQL's LIKE treats a backslash as
    // the escape character by default and SQLite's has none, so a value with a backslash would
    // otherwise match differently.
    query.SetSql("SELECT Name FROM KV_Sample WHERE Name LIKE :pattern" + Dialect::LikeEscape() + " ORDER BY Name");
    query.Bind("pattern", Dialect::ContainsPattern(c.value));
    query.Open();
    QStringList found;
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) found << rows.Text("Name");
    // Both lists are sorted here because the engines may order punctuation differently under ORDER
    // BY; only the set of names is compared.
    found.sort();
    QStringList expected = c.expected;
    expected.sort();
    EXPECT_EQ(found, expected) << c.value.toStdString();
  }
}

// Here wildcards in the value are literal, the opposite of the contains search. The name 河A北XY' is
// the trap: read as a pattern, 河_北%' would match it, with A for the underscore and XY for the
// percent sign.
TEST_P(EngineTest, AStartsWithSearchFindsTheValueItselfWhateverWildcardsOrQuotesItHolds) {
  for (const char* name : {"河_北%'", "河A北XY'", "河_北%'省", "河\\北", "河X北"})
    C().Execute("INSERT INTO KV_Sample (Name, Office) VALUES (:n, '省')", {{":n", QString::fromUtf8(name)}});
  const auto starting = [&](const QString& value) {
    QStringList names;
    RowReader rows(C(), "SELECT Name FROM KV_Sample WHERE Name LIKE :p" + Dialect::LikeEscape() + " ORDER BY Name",
                   {{":p", Dialect::StartsWithPattern(value)}});
    while (rows.Next()) names << rows.Text(0);
    return names;
  };
  EXPECT_EQ(starting("河_北%'"), QStringList({"河_北%'", "河_北%'省"}));
  EXPECT_EQ(starting("河\\"), QStringList({"河\\北"}));
  // No stored name begins with a percent sign, so the result is empty; taken as a wildcard it
  // would return every row.
  EXPECT_EQ(starting("%"), QStringList());
  EXPECT_EQ(starting("河A"), QStringList({"河A北XY'"}));
}

TEST_P(EngineTest, FieldsAreFoundInAnyLetterCaseAndUnknownFieldsThrow) {
  Query query(C());
  query.SetSql("SELECT Name, 编号 FROM KV_Sample WHERE Office = :office ORDER BY SampleNo");
  query.Bind("office", "内科");
  query.Open();
  ASSERT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(query.Text("NAME"), "张三");
  EXPECT_TRUE(query.Rows().HasField("编号"));
  EXPECT_THROW(query.Text("Missing"), DbError);
  // Two rows were read, so the first step reaches the second row and the next one passes the end.
  // Reading a field there must throw instead of repeating the last row.
  query.Next();
  query.Next();
  EXPECT_TRUE(query.Eof());
  EXPECT_THROW(query.Text("Name"), DbError);
}

TEST_P(EngineTest, BatchChangesStayPendingUntilUpdateBatchWritesThemAll) {
  Query query(C());
  query.SetSql("SELECT SampleNo, Name, Office FROM KV_Sample ORDER BY SampleNo");
  // Written in lower case on purpose: the table name is matched against the catalogue without
  // regard to case.
  query.SetBatchTable("kv_sample");
  query.Open();
  RecordSet& rows = query.Rows();
  rows.First();
  rows.SetValue("Office", "儿科");  // 张三
  rows.Next();
  rows.Delete();  // 李四
  // Append makes the new row the current one, so the values set next go into it and not into a
  // neighbour of the deleted row.
  rows.Append();
  rows.SetValue("Name", "赵六");
  rows.SetValue("Office", "外科");
  EXPECT_TRUE(rows.HasPendingChanges());
  // Count goes to the database, which must still show the original three rows and none of the
  // edits.
  EXPECT_EQ(Count("Office = '儿科'"), 0);
  EXPECT_EQ(Count(), 3);

  query.UpdateBatch();
  EXPECT_FALSE(rows.HasPendingChanges());
  EXPECT_EQ(Count("Name = :n AND Office = :o", {{":n", "张三"}, {":o", "儿科"}}), 1);
  EXPECT_EQ(Count("Name = :n", {{":n", "李四"}}), 0);
  EXPECT_EQ(Count("Name = :n", {{":n", "赵六"}}), 1);
  rows.Last();
  EXPECT_EQ(rows.Text("Name"), "赵六");
  // The new row has to carry the key the database gave it, although the SELECT was not run again;
  // without it a later edit of that row could not be addressed.
  EXPECT_EQ(rows.Value("SampleNo").toInt(),
            C().Scalar("SELECT SampleNo FROM KV_Sample WHERE Name = :n", {{":n", "赵六"}}).toInt());
}

TEST_P(EngineTest, ABatchOfManyLikeChangesGivesEachNewRowItsOwnKey) {
  Query query(C());
  query.SetSql("SELECT SampleNo, Name, Office FROM KV_Sample ORDER BY SampleNo");
  query.SetBatchTable("KV_Sample");
  query.Open();
  RecordSet& rows = query.Rows();
  // Each row gets a different value in the same column, so updates of the same shape must still
  // keep their values apart.
  for (rows.First(); !rows.Eof(); rows.Next()) rows.SetValue("Office", "改" + rows.Text("Name"));
  for (int i = 0; i < 5; ++i) {
    rows.Append();
    rows.SetValue("Name", QString("新%1").arg(i));
    rows.SetValue("Office", "新科");
  }
  query.UpdateBatch();
  EXPECT_EQ(Count("Office LIKE '改%'"), 3);
  EXPECT_EQ(Count("Office = '新科'"), 5);
  QSet<int> keys;
  for (rows.First(); !rows.Eof(); rows.Next()) keys.insert(rows.Value("SampleNo").toInt());
  // Three old rows and five new ones make eight keys. A set drops duplicates, so two rows given
  // the same key would leave fewer.
  EXPECT_EQ(keys.size(), 8);
  EXPECT_EQ(C().Scalar("SELECT COUNT(DISTINCT SampleNo) FROM KV_Sample").toInt(), 8);
}

TEST_P(EngineTest, CancelBatchDropsEveryPendingChange) {
  Query query(C());
  query.SetSql("SELECT SampleNo, Name, Office FROM KV_Sample ORDER BY SampleNo");
  query.SetBatchTable("KV_Sample");
  query.Open();
  RecordSet& rows = query.Rows();
  // Opening leaves the cursor on the first row, so this edits 张三 without a call to First.
  rows.SetValue("Name", "改名");
  rows.Next();
  rows.Delete();
  rows.Append();
  rows.SetValue("Name", "新行");
  query.CancelBatch();
  EXPECT_FALSE(rows.HasPendingChanges());
  // The deleted row is back and the appended one gone: 3 - 1 + 1 pending rows become the 3 that
  // were read.
  EXPECT_EQ(rows.RecordCount(), 3);
  QStringList names;
  for (rows.First(); !rows.Eof(); rows.Next()) names << rows.Text("Name");
  names.sort();
  QStringList expected{"张三", "李四", "王五"};
  expected.sort();
  EXPECT_EQ(names, expected);
  // With nothing pending any more, a further UpdateBatch must leave the table untouched.
  query.UpdateBatch();
  EXPECT_EQ(Count(), 3);
}

TEST_P(EngineTest, AFailedBatchWritesNothingAndKeepsItsChangesPending) {
  Query query(C());
  query.SetSql("SELECT SampleNo, Name, Office FROM KV_Sample ORDER BY SampleNo");
  query.SetBatchTable("KV_Sample");
  query.Open();
  RecordSet& rows = query.Rows();
  // This change is valid by itself. It is there to show that it is undone together with the insert
  // that fails.
  rows.SetValue("Office", "眼科");
  rows.Append();
  rows.SetValue("Name", "李四");  // violates the unique name
  EXPECT_THROW(query.UpdateBatch(), DbError);
  EXPECT_TRUE(rows.HasPendingChanges());
  EXPECT_EQ(Count("Office = '眼科'"), 0);
  // The failed batch must end its own transaction; one left open would swallow the statements that
  // follow.
  EXPECT_FALSE(C().InTransaction());

  // The cursor still stands on the appended row, so correcting its name is all that is needed to
  // save both changes.
  rows.SetValue("Name", "孙七");
  query.UpdateBatch();
  EXPECT_EQ(Count("Office = '眼科'"), 1);
  EXPECT_EQ(Count("Name = '孙七'"), 1);
}

TEST_P(EngineTest, ARowChangedAwayByAnotherUserStopsTheBatch) {
  Query query(C());
  query.SetSql("SELECT SampleNo, Name FROM KV_Sample ORDER BY SampleNo");
  query.SetBatchTable("KV_Sample");
  query.Open();
  query.Rows().SetValue("Name", "改名");
  Connection other("other");
  other.SetConnectionString(db_->ConnectionString());
  other.Execute("DELETE FROM KV_Sample WHERE Name = :n", {{":n", "张三"}});
  // An update whose row has gone affects no rows, which SQL does not treat as an error; the batch
  // has to notice it and throw.
  EXPECT_THROW(query.UpdateBatch(), DbError);
  EXPECT_TRUE(query.Rows().HasPendingChanges());
}

TEST_P(EngineTest, ABatchNeverWritesOverWhatAnotherUserChangedSinceItWasRead) {
  // Gives a second row a known amount, checked again at the end to show that no case touched a row
  // other than its own.
  C().Execute("UPDATE KV_Sample SET Amount = 5 WHERE Name = '李四'");
  Connection other("other");
  other.SetConnectionString(db_->ConnectionString());
  struct Case {
    const char* name;
    std::function<void(RecordSet&)> edit;  // on the row of 张三 (the first)
    const char* otherChange;               // by the other user, on the same row
    bool refused;
  };
  // An update is refused when a column it writes was changed meanwhile: Office went from 内科 to 外科,
  // or Amount from the NULL that was read to 7. Changing Amount does not disturb an update of
  // Office. A deletion is refused even though only Amount changed, since it would discard that
  // change. It must stay the last case, because its row is gone afterwards.
  const Case cases[] = {
      {"same column", [](RecordSet& r) { r.SetValue("Office", "儿科"); }, "UPDATE KV_Sample SET Office = '外科'", true},
      {"another column", [](RecordSet& r) { r.SetValue("Office", "儿科"); }, "UPDATE KV_Sample SET Amount = 9", false},
      {"a NULL read", [](RecordSet& r) { r.SetValue("Amount", 3); }, "UPDATE KV_Sample SET Amount = 7", true},
      {"deletion", [](RecordSet& r) { r.Delete(); }, "UPDATE KV_Sample SET Amount = 8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the row back to the same state before each case, with Amount NULL, so the third case
    // really reads a NULL.
    C().Execute("UPDATE KV_Sample SET Office = '内科', Amount = NULL WHERE Name = '张三'");
    Query query(C());
    query.SetSql("SELECT SampleNo, Name, Office, Amount FROM KV_Sample ORDER BY SampleNo");
    query.SetBatchTable("KV_Sample");
    query.Open();
    c.edit(query.Rows());
    // The statements in the table of cases have no condition; it is added here and limits them to
    // the row being edited.
    other.Execute(QString(c.otherChange) + " WHERE Name = '张三'");
    if (c.refused) {
      EXPECT_THROW(query.UpdateBatch(), RowChangedError);
      EXPECT_TRUE(query.Rows().HasPendingChanges());
      EXPECT_EQ(Count("Name = '张三'"), 1);
      // Saving over it is the user's explicit choice.
      query.UpdateBatch(RecordSet::Criteria::KeyOnly);
      EXPECT_FALSE(query.Rows().HasPendingChanges());
    } else {
      query.UpdateBatch();
      EXPECT_EQ(Count("Name = '张三' AND Office = '儿科' AND Amount = 9"), 1);  // both changes kept
    }
  }
  EXPECT_EQ(Count("Name = '张三'"), 0);  // the deletion, written over the change at last
  EXPECT_EQ(Count("Name = '李四' AND Amount = 5"), 1);
}

TEST_P(EngineTest, BatchModeNeedsAKnownTableWithAKey) {
  C().Execute("CREATE TABLE NoKey (A TEXT)");
  Query query(C());
  query.SetSql("SELECT A FROM NoKey");
  query.SetBatchTable("NoKey");
  // The missing key is reported when the query opens, before anyone has made edits that could not
  // be saved.
  EXPECT_THROW(query.Open(), DbError);
  query.SetSql("SELECT Name FROM KV_Sample");
  // The name must match a table in the catalogue as a whole, so text with a second statement in it
  // is refused.
  query.SetBatchTable("KV_Sample; DROP TABLE KV_Sample");
  EXPECT_THROW(query.Open(), DbError);
  query.SetSql("SELECT A FROM NoKey");
  // Key columns named by the caller stand in for the missing primary key.
  query.SetBatchTable("NoKey", {"A"});
  query.Open();
  EXPECT_TRUE(query.Rows().IsUpdatable());
}

TEST_P(EngineTest, AliasedFieldsAreWrittenToTheirMappedColumns) {
  Query query(C());
  // SampleNo is selected under its own name: the batch needs the key to find the row, and only the
  // two renamed fields need a mapping.
  query.SetSql("SELECT SampleNo, Name AS 姓名, Office AS 科室 FROM KV_Sample WHERE Name = :n");
  query.Bind("n", "王五");
  query.SetBatchTable("KV_Sample");
  query.MapField("姓名", "Name");
  query.MapField("科室", "Office");
  query.Open();
  query.Rows().SetValue("科室", "妇科");
  query.UpdateBatch();
  EXPECT_EQ(Count("Name = '王五' AND Office = '妇科'"), 1);
}

TEST_P(EngineTest, CatalogueChecksReturnTheStoredSpellingOrRefuse) {
  // Compared in lower case because PostgreSQL folds unquoted names to lower case, while SQLite
  // keeps them as they were written in CREATE TABLE.
  EXPECT_EQ(C().CheckedTableName("kv_SAMPLE").toLower(), "kv_sample");
  EXPECT_THROW(C().CheckedTableName("KV_Sample WHERE 1=1"), DbError);
  EXPECT_THROW(C().CheckedTableName("Missing"), DbError);
  // Blanks around the name are ignored, while anything more than a name is refused just below.
  EXPECT_EQ(C().CheckedColumnName("KV_Sample", " name ").toLower(), "name");
  EXPECT_THROW(C().CheckedColumnName("KV_Sample", "Name; --"), DbError);
  const QStringList key = C().PrimaryKey("KV_Sample");
  ASSERT_EQ(key.size(), 1);
  EXPECT_EQ(key.front().toLower(), "sampleno");
}

TEST_P(EngineTest, TheCatalogueIsReadOncePerConnectionAndAgainAfterAReconnect) {
  // The counter is shared by all connections of the process, so only differences from a starting
  // value mean anything.
  const quint64 before = Connection::CatalogueReads();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(C().CheckedTableName("KV_SAMPLE").toLower(), "kv_sample");
    EXPECT_EQ(C().CheckedColumnName("KV_Sample", "office").toLower(), "office");
    EXPECT_EQ(C().PrimaryKey("kv_sample").size(), 1);
  }
  // Twenty rounds of three checks, in varying letter case, are answered from a single reading.
  EXPECT_EQ(Connection::CatalogueReads() - before, 1u);

  // A table another connection made since is found: the name the kept list lacks makes it read again.
  Connection other("Other");
  other.SetConnectionString(db_->ConnectionString());
  other.Execute("CREATE TABLE KV_Later (Id INTEGER)");
  EXPECT_EQ(C().CheckedTableName("kv_later").toLower(), "kv_later");
  EXPECT_EQ(Connection::CatalogueReads() - before, 2u);
  EXPECT_EQ(C().CheckedTableName("KV_Sample").toLower(), "kv_sample");
  EXPECT_EQ(Connection::CatalogueReads() - before, 2u);

  // One made or dropped on this connection is known at once; a missing name still fails.
  C().Execute("DROP TABLE KV_Later");
  EXPECT_FALSE(C().HasTable("KV_Later"));
  EXPECT_THROW(C().CheckedTableName("KV_Later"), DbError);

  // A reconnect reads the catalogue again.
  C().Close();
  // Taken while the connection is closed, so the one reading after it opens again falls into the
  // difference.
  const quint64 reopened = Connection::CatalogueReads();
  EXPECT_EQ(C().CheckedTableName("kv_sample").toLower(), "kv_sample");
  EXPECT_EQ(C().CheckedTableName("kv_sample").toLower(), "kv_sample");
  EXPECT_EQ(Connection::CatalogueReads() - reopened, 1u);

  // Switched off for a measurement, every check lists it again; switched on, the list is kept again.
  Connection::SetCatalogueKept(false);
  const quint64 unkept = Connection::CatalogueReads();
  EXPECT_EQ(C().CheckedTableName("kv_sample").toLower(), "kv_sample");
  EXPECT_EQ(C().CheckedTableName("kv_sample").toLower(), "kv_sample");
  EXPECT_EQ(Connection::CatalogueReads() - unkept, 2u);
  // The switch applies to every connection in the process, so it must be on again before other
  // tests run. The list from the last reading then serves at once, and the count stays at 2.
  Connection::SetCatalogueKept(true);
  EXPECT_EQ(C().CheckedTableName("kv_sample").toLower(), "kv_sample");
  EXPECT_EQ(Connection::CatalogueReads() - unkept, 2u);
}

TEST_P(EngineTest, ATransactionGuardRollsBackUnlessCommitted) {
  {
    Transaction transaction(C());
    C().Execute("DELETE FROM KV_Sample");
    // The transaction sees its own deletion; leaving the block without Commit then brings the
    // three rows back.
    EXPECT_EQ(Count(), 0);
  }
  EXPECT_EQ(Count(), 3);
  {
    Transaction transaction(C());
    // A second BeginTrans is refused, and the refusal must leave the open transaction usable,
    // since it goes on to delete and commit.
    EXPECT_THROW(C().BeginTrans(), DbError);
    C().Execute("DELETE FROM KV_Sample WHERE Name = '张三'");
    transaction.Commit();
  }
  EXPECT_EQ(Count(), 2);
}

TEST_P(EngineTest, DialectFormsGiveTheSameResultsOnBothEngines) {
  const Dialect d = C().SqlDialect();
  const QString now = C().Scalar("SELECT " + d.CurrentDateTimeText()).toString();
  EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(now).hasMatch()) << now.toStdString();
  EXPECT_EQ(C().Scalar("SELECT " + d.CurrentDateText()).toString(), now.left(10));
  const double hours = C().Scalar("SELECT " + d.HoursBetween(":a", ":b"),
                                  {{":a", "2024-02-28 20:00:00"}, {":b", "2024-03-01 08:30:00"}})
                           .toDouble();
  // 2024 is a leap year: 4 hours to midnight on 28 February, 24 on the 29th and 8.5 on 1 March
  // make 36.5.
  EXPECT_NEAR(hours, 36.5, 1e-6);
  // The blanks around the number must not matter: 12 + 1 gives 13. 李四 has no value in this column,
  // and that must come out as NULL rather than 0.
  C().Execute("UPDATE KV_Sample SET 编号 = :v WHERE Name = '张三'", {{":v", " 12 "}});
  EXPECT_EQ(C().Scalar("SELECT " + d.TextAsInteger("编号") + " + 1 FROM KV_Sample WHERE Name = '张三'").toInt(), 13);
  EXPECT_TRUE(C().Scalar("SELECT " + d.TextAsInteger("编号") + " FROM KV_Sample WHERE Name = '李四'").isNull());
}

TEST_P(EngineTest, AScriptInstallsCompletelyOrNotAtAll) {
  // Semicolons in the comment and in the quoted value must not split the script; the value read
  // back shows that it arrived whole.
  RunSqlScript(C(), "-- two tables; one comment\nCREATE TABLE T1 (A TEXT);\nINSERT INTO T1 (A) VALUES ('x;y');\n"
                    "CREATE TABLE T2 (B TEXT);");
  EXPECT_EQ(C().Scalar("SELECT A FROM T1").toString(), "x;y");
  // The first statement succeeds and the second fails. Both engines can undo a CREATE TABLE inside
  // a transaction, so T3 must be gone afterwards.
  EXPECT_THROW(RunSqlScript(C(), "CREATE TABLE T3 (A TEXT); INSERT INTO Nowhere VALUES (1);"), DbError);
  EXPECT_FALSE(C().HasTable("T3"));
  EXPECT_FALSE(C().InTransaction());
}

TEST_P(EngineTest, TheGridModelEditsTheRecordSetsPendingBatch) {
  Query query(C());
  query.SetSql("SELECT SampleNo, Name, Office FROM KV_Sample ORDER BY SampleNo");
  query.SetBatchTable("KV_Sample");
  query.Open();
  RecordSetModel model(query);
  model.SetCaption("Name", "用户名称");
  model.SetReadOnly("SampleNo");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "用户名称");
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.setData(model.index(0, 2), "急诊科"));
  // The new row goes in at the end as row 3; removing row 1, which is 李四, then brings the count
  // back to 3.
  ASSERT_TRUE(model.insertRows(model.rowCount(), 1));
  EXPECT_TRUE(model.setData(model.index(3, 1), "新用户"));
  ASSERT_TRUE(model.removeRows(1, 1));
  EXPECT_EQ(model.rowCount(), 3);
  query.UpdateBatch();
  EXPECT_EQ(Count("Office = '急诊科'"), 1);
  EXPECT_EQ(Count("Name = '新用户'"), 1);
  EXPECT_EQ(Count(), 3);
}

TEST_P(EngineTest, NullsOfEveryTypeReadAsEmptyText) {
  C().Execute(
      "CREATE TABLE KV_Nulls (Id INTEGER PRIMARY KEY, WholeNumber INTEGER, BigNumber BIGINT, Small SMALLINT, "
      "Amount NUMERIC(10,2), Real DOUBLE PRECISION, Flag BOOLEAN, Day DATE, Moment TIMESTAMP, Label VARCHAR(20), "
      "Body TEXT)");
  // Only the key is given, so the remaining columns hold NULLs of their various types.
  C().Execute("INSERT INTO KV_Nulls (Id) VALUES (1)");
  const QStringList columns = {"WholeNumber", "BigNumber", "Small", "Amount", "Real",
                               "Flag",        "Day",       "Moment", "Label", "Body"};
  Query query(C());
  query.SetSql("SELECT " + columns.join(", ") + " FROM KV_Nulls");
  query.Open();
  ASSERT_EQ(query.RecordCount(), 1);
  RecordSetModel model(query);
  // Every column is read as text through the query, the record set, the grid model and Scalar, so
  // a type whose NULL turned into 0 or false on one of these ways would show.
  for (int i = 0; i < columns.size(); ++i) {
    const QString& column = columns[i];
    SCOPED_TRACE(column.toStdString());
    EXPECT_EQ(query.Text(column), "");
    EXPECT_FALSE(query.Value(column).isValid());
    EXPECT_EQ(query.Rows().TextAt(0, column), "");
    EXPECT_EQ(model.data(model.index(0, i)).toString(), "");
    EXPECT_EQ(C().Scalar("SELECT " + column + " FROM KV_Nulls").toString(), "");
  }
  // A value that is there still reads as itself, zero included.
  C().Execute("UPDATE KV_Nulls SET WholeNumber = 0, Label = ''");
  query.Open();
  EXPECT_EQ(query.Text("WholeNumber"), "0");
  // An empty string and a NULL both read as empty text; only the validity of the value tells them
  // apart.
  EXPECT_TRUE(query.Value("Label").isValid());
  EXPECT_EQ(query.Text("Label"), "");
}

TEST_P(EngineTest, ARowReaderGivesEachRowOnceInTheStatementsOrder) {
  // The added row has an amount of 0, so the reader must tell zero from NULL.
  C().Execute("INSERT INTO KV_Sample (Name, Office, Amount) VALUES (:n, :o, 0)", {{":n", "赵六"}, {":o", "内科"}});
  RowReader rows(C(), "SELECT Name, Office, Amount FROM KV_Sample WHERE Office = :office ORDER BY SampleNo",
                 {{":office", "内科"}});
  // Positions are looked up once before the loop. FieldIndex answers -1 for an unknown field where
  // RequireField throws, so the first suits optional columns.
  const int name = rows.RequireField("NAME"), amount = rows.FieldIndex("amount");
  EXPECT_EQ(rows.FieldIndex("Missing"), -1);
  EXPECT_THROW(rows.RequireField("Missing"), DbError);
  QStringList names, amounts;
  while (rows.Next()) {
    names << rows.Text(name);
    amounts << (rows.IsNull(amount) ? "NULL" : rows.Text(amount));
    EXPECT_EQ(rows.Value(amount).isValid(), !rows.IsNull(amount));
  }
  EXPECT_EQ(names, QStringList({"张三", "王五", "赵六"}));
  EXPECT_EQ(amounts, QStringList({"NULL", "NULL", "0"}));
  EXPECT_FALSE(rows.Next());
  // A faulty statement must fail when the reader is made, not at the first Next.
  EXPECT_THROW(RowReader(C(), "SELECT Missing FROM KV_Sample"), DbError);
}

TEST_P(EngineTest, ARecordSetSortsByOneFieldEitherWay) {
  // With the update below, the amounts in SampleNo order are 100, NULL, NULL, 10 and 9. Sorted as
  // text, 10 and 100 would come before 9.
  C().Execute("INSERT INTO KV_Sample (Name, Office, Amount) VALUES ('赵六', '内科', 10), ('钱七', '儿科', 9)");
  C().Execute("UPDATE KV_Sample SET Amount = 100 WHERE Name = :n", {{":n", "张三"}});
  Query query(C());
  query.SetSql("SELECT Name, Office, Amount FROM KV_Sample ORDER BY SampleNo");
  query.Open();
  const auto column = [&](const QString& field) {
    QStringList values;
    for (int r = 0; r < query.RecordCount(); ++r) values << query.Rows().TextAt(r, field);
    return values;
  };
  // Moves off the first row, so the check for RecNo 0 after sorting shows that Sort returns to the
  // start.
  query.Rows().Next();
  query.Rows().Sort("amount", Qt::AscendingOrder);  // numbers as numbers, NULLs first in the order read
  EXPECT_EQ(column("Name"), QStringList({"李四", "王五", "钱七", "赵六", "张三"}));
  EXPECT_EQ(query.Rows().RecNo(), 0);
  query.Rows().Sort("Amount", Qt::DescendingOrder);
  EXPECT_EQ(column("Amount"), QStringList({"100", "10", "9", "", ""}));
  query.Rows().Sort("Office", Qt::AscendingOrder);  // equal values keep their order
  EXPECT_EQ(column("Office"), QStringList({"儿科", "内科", "内科", "内科", "外科"}));
  // The three 内科 rows keep the order of the descending sort before it, by amounts 100, 10 and
  // NULL; in the order first read, 王五 would come before 赵六.
  EXPECT_EQ(column("Name").mid(1, 3), QStringList({"张三", "赵六", "王五"}));
  EXPECT_THROW(query.Rows().Sort("Missing", Qt::AscendingOrder), DbError);
}

TEST_P(EngineTest, APostgreSQLSessionTakesTheGivenTimeZoneAndRefusesAnUnknownOne) {
  Connection other("Other");
  other.SetConnectionString(db_->ConnectionString());
  // Set before the connection opens, so it has to be applied while the session is being set up.
  other.SetSessionTimeZone("Asia/Kathmandu");
  other.Open();
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  const QString now = other.Scalar("SELECT " + other.SqlDialect().CurrentDateTimeText()).toString();
  const QDateTime read = QDateTime::fromString(now, "yyyy-MM-dd hh:mm:ss");
  if (GetParam() == DbKind::PostgreSQL) {
    EXPECT_EQ(other.Scalar("SELECT current_setting('TimeZone')").toString(), "Asia/Kathmandu");
    // Kathmandu is 5 hours 45 minutes ahead of UTC, so 12:00 there reads 17:45. Both times are
    // built as plain clock readings without their zones, which lets their difference be taken
    // directly; two minutes allow for a slow statement.
    EXPECT_LE(std::abs(QDateTime(utc.date(), utc.time()).addSecs(5 * 3600 + 45 * 60).secsTo(read)), 120);
    other.SetSessionTimeZone("UTC");  // an open session changes at once
    EXPECT_EQ(other.Scalar("SELECT current_setting('TimeZone')").toString(), "UTC");
    EXPECT_THROW(other.SetSessionTimeZone("Mars/Olympus_Mons"), DbError);
    Connection refused("Refused");
    refused.SetConnectionString(db_->ConnectionString());
    refused.SetSessionTimeZone("Mars/Olympus_Mons");
    // A zone the server does not know must fail the opening and leave the connection closed,
    // rather than run on in another zone.
    EXPECT_THROW(refused.Open(), DbError);
    EXPECT_FALSE(refused.Connected());
  } else {  // SQLite's local time is the process's
    const QString format = "yyyy-MM-dd hh:mm:ss";
    // Formatting and parsing the current time drops the milliseconds and gives it the same form as
    // the text read from the database.
    const QDateTime local = QDateTime::fromString(QDateTime::currentDateTime().toString(format), format);
    EXPECT_LE(std::abs(read.secsTo(local)), 120);
  }
}

// Runs each case once per engine, with the engine's name at the end of the test name, so one
// engine can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Engines, EngineTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return velmora::test::EngineName(info.param); });

// A partitioned table is one table to the catalogue: listed (its partitions are not), with its columns and its key,
// and its grid rows written back by that key; tables of other schemas keep the schema in their name.
TEST(PostgresCatalogue, ListsAPartitionedTableAndNoneOfItsPartitions) {
  VELMORA_REQUIRE_ENGINE(DbKind::PostgreSQL);
  ScratchDatabase db(DbKind::PostgreSQL);
  Connection& c = db.Connection();
  // PostgreSQL requires the key of a partitioned table to contain the partitioning column, hence a
  // key of two columns.
  c.Execute("CREATE TABLE KV_Spread (No integer GENERATED BY DEFAULT AS IDENTITY, Owner text, Note text, "
            "PRIMARY KEY (No, Owner)) PARTITION BY HASH (Owner)");
  // Remainders 0 to 3 of modulus 4 cover every hash value, so any Owner finds a partition.
  for (int i = 0; i < 4; ++i)
    c.Execute(QString("CREATE TABLE KV_Spread_p%1 PARTITION OF KV_Spread FOR VALUES WITH (MODULUS 4, REMAINDER %1)")
                  .arg(i));
  c.Execute("CREATE SCHEMA elsewhere");
  c.Execute("CREATE TABLE elsewhere.KV_Other (Id integer)");
  c.Execute("CREATE VIEW KV_SpreadView AS SELECT Owner FROM KV_Spread");
  for (const char* owner : {"a", "b", "c", "d", "e"})
    c.Execute("INSERT INTO KV_Spread (Owner, Note) VALUES (:o, 'x')", {{":o", owner}});

  // A new connection has no list of its own yet, so it reads the catalogue after all these tables
  // exist.
  Connection fresh("Fresh");
  fresh.SetConnectionString(db.ConnectionString());
  const QStringList tables = fresh.Tables();
  EXPECT_TRUE(tables.contains("kv_spread"));
  EXPECT_TRUE(tables.contains("kv_spreadview"));
  EXPECT_TRUE(tables.contains("elsewhere.kv_other"));
  // The filter looks for the text anywhere in a name, so it would catch each partition but not
  // kv_spread or kv_spreadview.
  EXPECT_TRUE(tables.filter("kv_spread_p").isEmpty()) << tables.join(' ').toStdString();
  EXPECT_LT(tables.indexOf("kv_spread"), tables.indexOf("kv_spreadview"));  // tables before views
  EXPECT_EQ(fresh.CheckedTableName("KV_SPREAD"), "kv_spread");
  EXPECT_EQ(fresh.ColumnNames("KV_Spread"), QStringList({"no", "owner", "note"}));
  EXPECT_EQ(fresh.PrimaryKey("KV_Spread"), QStringList({"no", "owner"}));

  Query grid(fresh);
  grid.SetSql("SELECT No, Owner, Note FROM KV_Spread WHERE Owner = 'c'");
  // No key columns are named, so the key comes from the catalogue: No and Owner together.
  grid.SetBatchTable("KV_Spread", {});
  grid.Open();
  ASSERT_EQ(grid.RecordCount(), 1);
  grid.Rows().SetValue("Note", "y");
  grid.UpdateBatch();
  // Read through the other connection; the single letter shows that the change was saved and that
  // only the row with that key was written.
  EXPECT_EQ(c.Scalar("SELECT string_agg(Owner, ',' ORDER BY Owner) FROM KV_Spread WHERE Note = 'y'").toString(), "c");
}

TEST(SqlScript, SplitsOnSemicolonsOutsideQuotesAndComments) {
  // Semicolons stand in a quoted name, in a comment and in a string, and none of them may split.
  // The doubled one and the blanks at the end must not add empty statements, and the comment is
  // dropped.
  const QStringList parts =
      SplitSqlScript("CREATE TABLE \"a;b\" (x TEXT); -- note; here\nINSERT INTO t VALUES ('1;2');;\n  ");
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[0], "CREATE TABLE \"a;b\" (x TEXT)");
  EXPECT_EQ(parts[1], "INSERT INTO t VALUES ('1;2')");
}

TEST(SqlScript, ATriggerBodyStaysOneStatementUpToItsEnd) {
  // The body has semicolons of its own and a CASE whose END must not be taken for the trigger's.
  // Only the last end, in lower case here, closes the statement.
  const QString trigger =
      "CREATE TRIGGER IF NOT EXISTS t_stamp AFTER UPDATE OF x ON t FOR EACH ROW\nBEGIN\n"
      "  UPDATE t SET n = CASE WHEN n > 9 THEN 0 ELSE n + 1 END WHERE id = NEW.id;\n  DELETE FROM u;\nend";
  const QStringList parts = SplitSqlScript(
      "CREATE TABLE t (id INTEGER, x TEXT, n INTEGER);\n" + trigger +
      ";\nCREATE OR REPLACE TRIGGER p BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION f();\nSELECT 1;");
  // The second trigger has no BEGIN block, so it ends at its first semicolon; otherwise it would
  // swallow the SELECT and leave three parts.
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[1], trigger);
  EXPECT_EQ(parts[2], "CREATE OR REPLACE TRIGGER p BEFORE UPDATE ON t FOR EACH ROW EXECUTE FUNCTION f()");
  EXPECT_EQ(parts[3], "SELECT 1");
}

}  // namespace
}  // namespace platform
