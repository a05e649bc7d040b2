/*
 * Keeps a patient's order lines in two tables, one for long-term and one for temporary orders, and
 * moves them through their states. No state is stored as such: it follows from which signature
 * columns are filled, so the lists, the update conditions and StateOf have to agree on those
 * columns. A new group is built in memory, starting with StartGroup, and Save numbers and inserts
 * it in one transaction. The later steps on a line are single conditional statements, and the
 * number of rows changed tells whether the step took place.
 */
#include "main/patients/OrderModel.h"

#include <QDateTime>
#include <QLocale>
#include <map>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace velmora::patients {
namespace {

// The order matters: Save inserts the columns up to and including gzhs, and each of those needs a
// value in InsertBindings. What stands behind gzhs, now fzbz, is read but not inserted.
const QStringList kEntryColumns = {"Patid", "InDate", "zyzh", "fyzh", "kssj", "yzlx", "yzlr", "zxpl",
                                   "yyfs",  "ycjl",   "jldw", "ytyl", "yldw", "Dm",   "JJzl", "Jg",
                                   "Jjje",  "zxks",   "kzys", "lrsj", "gzhs", "fzbz"};
const QStringList kLongTermColumns = {"zhzxsj", "tzys", "tzsjys", "tzhs", "tzsjhs", "shhs", "tzshhs"};
const QStringList kTemporaryColumns = {"zxsj", "psjg"};

// A NULL column has a NULL length, which COALESCE turns into 0, so NULL and the empty text both
// count as empty. Filled needs no such help, because NULL > 0 is not true and the row drops out.
QString Empty(const QString& column) { return "COALESCE(LENGTH(" + column + "), 0) = 0"; }
QString Filled(const QString& column) { return "LENGTH(" + column + ") > 0"; }

// Only the row that alone holds its numbers: a step on one line never changes another line's row.
QString Alone(const QString& table) {
  // The bare table name refers to the row being updated or deleted, twin to any other row with the
  // same numbers. If there is one, the condition fails for both rows and the statement changes
  // nothing.
  return "NOT EXISTS (SELECT 1 FROM " + table + " twin WHERE twin.Patid = " + table + ".Patid AND twin.zyzh = " +
         table + ".zyzh AND twin.fyzh = " + table + ".fyzh AND twin.AutoNo <> " + table + ".AutoNo)";
}

// The digits behind the point of a value as it is written shortest (a value too large or too small for plain
// digits counts as having none).
int DecimalsOf(double value) {
  // For 12.5 the text has 4 characters with the point at index 2, so the result is 4 - 2 - 1 = 1;
  // a whole number gives 0.
  const QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  if (text.contains('e')) return -1;
  const int point = text.indexOf('.');
  return point < 0 ? 0 : static_cast<int>(text.size()) - point - 1;
}

// A product of two decimal values has no more decimals than its factors together: the binary product's last bits
// (1.1 × 3 = 3.3000000000000003) are not the amount's.
double DecimalProduct(double a, double b) {
  const double product = a * b;
  const int da = DecimalsOf(a);
  const int db = DecimalsOf(b);
  // A double carries about 15 significant decimal digits, so rounding to more places would gain
  // nothing and the raw product is returned. Otherwise 12.35 × 0.5 is rounded to 2 + 1 = 3 places
  // and gives 6.175.
  if (da < 0 || db < 0 || da + db > 15) return product;
  return QString::number(product, 'f', da + db).toDouble();
}

// The time of the machine the program runs on, in 24-hour form; DatabaseNow asks the database
// instead, and the two clocks may differ.
QString ClockText() { return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"); }

QStringList ColumnsOf(OrderKind kind) {
  return kEntryColumns + (kind == OrderKind::LongTerm ? kLongTermColumns : kTemporaryColumns);
}

// The rows must come from a query over ColumnsOf for the same kind. Fields of the other kind are
// left as OrderLine creates them, since their columns are not in the result.
OrderLine LineFrom(const platform::RecordSet& rows, OrderKind kind) {
  OrderLine line;
  auto text = [&](const char* column) { return rows.Text(column); };
  line.patId = text("Patid");
  line.inDate = text("InDate");
  line.zyzh = rows.Value("zyzh").toInt();
  line.fyzh = rows.Value("fyzh").toInt();
  line.kssj = text("kssj");
  line.yzlx = text("yzlx");
  line.yzlr = text("yzlr");
  line.zxpl = text("zxpl");
  line.yyfs = text("yyfs");
  line.ycjl = rows.Value("ycjl").toDouble();
  line.jldw = text("jldw");
  line.ytyl = rows.Value("ytyl").toDouble();
  line.yldw = text("yldw");
  line.dm = text("Dm");
  line.jjzl = rows.Value("JJzl").toDouble();
  line.jg = rows.Value("Jg").toDouble();
  line.jjje = rows.Value("Jjje").toDouble();
  line.zxks = text("zxks");
  line.kzys = text("kzys");
  line.lrsj = text("lrsj");
  line.gzhs = text("gzhs");
  line.fzbz = text("fzbz");
  if (kind == OrderKind::LongTerm) {
    line.zhzxsj = text("zhzxsj");
    line.tzys = text("tzys");
    line.tzsjys = text("tzsjys");
    line.tzhs = text("tzhs");
    line.tzsjhs = text("tzsjhs");
    line.shhs = text("shhs");
    line.tzshhs = text("tzshhs");
  } else {
    line.zxsj = text("zxsj");
    line.psjg = text("psjg");
  }
  return line;
}

// The signatures are written empty whatever the line carries, so a new row starts as Entered. The
// names must match those Save forms by putting a colon before each column name. QString("") is
// empty but not null, unlike a default QString.
platform::Bindings InsertBindings(const OrderLine& line, OrderKind kind) {
  platform::Bindings values = {
      {":Patid", line.patId}, {":InDate", line.inDate}, {":zyzh", line.zyzh}, {":fyzh", line.fyzh},
      {":kssj", line.kssj},   {":yzlx", line.yzlx},     {":yzlr", line.yzlr}, {":zxpl", line.zxpl},
      {":yyfs", line.yyfs},   {":ycjl", line.ycjl},     {":jldw", line.jldw}, {":ytyl", line.ytyl},
      {":yldw", line.yldw},   {":Dm", line.dm},         {":JJzl", line.jjzl}, {":Jg", line.jg},
      {":Jjje", line.jjje},   {":zxks", line.zxks},     {":kzys", line.kzys}, {":lrsj", line.lrsj},
      {":gzhs", QString("")}};
  if (kind == OrderKind::LongTerm) {
    values.emplace_back(":tzys", QString(""));
    values.emplace_back(":tzhs", QString(""));
  } else {
    values.emplace_back(":psjg", line.psjg);
  }
  return values;
}

}  // namespace

QString OrderTable(OrderKind kind) { return kind == OrderKind::LongTerm ? "KV_cqyz" : "KV_lsyz"; }

// The latest step is tested first: a stopped line keeps its gzhs and would otherwise count as
// Executed. Filled tzys and tzhs give StopConfirmed even with an empty gzhs, as when
// StopForTransfer closes a line that was never executed.
OrderState StateOf(const OrderLine& line) {
  if (!line.tzys.isEmpty() && !line.tzhs.isEmpty()) return OrderState::StopConfirmed;
  if (!line.tzys.isEmpty()) return OrderState::DoctorStopped;
  if (!line.gzhs.isEmpty()) return OrderState::Executed;
  return OrderState::Entered;
}

// The list has exactly one mark per line, which WriteBracketMarks relies on when it indexes it.
// For 4 lines the loop runs for i = 1 and 2 and gives ┓ ┃ ┃ ┛; for 2 lines it does not run and
// gives ┓ ┛.
QStringList BracketMarks(int lines) {
  if (lines <= 0) return {};
  if (lines == 1) return {" "};
  QStringList marks = {"┓"};
  for (int i = 1; i + 1 < lines; ++i) marks << "┃";
  marks << "┛";
  return marks;
}

// ---------------------------------------------------------------------------------------------------------------
// A group being entered.

OrderGroup::OrderGroup(OrderKind kind, QString patId, QString inDate, int number, QString entryTime,
                       QString startTime)
    : kind_(kind),
      patId_(std::move(patId)),
      inDate_(std::move(inDate)),
      number_(number),
      entryTime_(std::move(entryTime)),
      startTime_(std::move(startTime)) {}

// The common end of AddLine and AddTemplateLine. Whatever patient, admission, numbers, times or
// signatures the line brings along are overwritten or cleared, so a line copied from elsewhere
// joins this group as a new one. The result refers to the stored line itself, so use it before the
// group changes again.
OrderLine& OrderGroup::Number(OrderLine line) {
  line.patId = patId_;
  line.inDate = inDate_;
  line.zyzh = number_;
  line.fyzh = nextLine_++;
  line.kssj = startTime_;
  line.lrsj = entryTime_;
  line.yzlr = line.yzlr.trimmed();
  line.gzhs.clear();
  line.tzys.clear();
  line.tzhs.clear();
  lines_.push_back(std::move(line));
  return lines_.back();
}

// Changes the group's own number too, so that lines added later carry the same number as the ones
// already pending.
void OrderGroup::Renumber(int number) {
  number_ = number;
  for (OrderLine& line : lines_) line.zyzh = number;
}

// The amounts are derived here and replace what the caller set: with jg 2.35 and ytyl 3, jjzl
// becomes 3 and jjje 7.05.
const OrderLine& OrderGroup::AddLine(OrderLine line) {
  line.jjzl = line.ytyl;
  line.jjje = DecimalProduct(line.jg, line.ytyl);
  return Number(std::move(line));
}

// Unlike AddLine, this keeps the jjzl and jjje the caller supplies.
const OrderLine& OrderGroup::AddTemplateLine(OrderLine line) { return Number(std::move(line)); }

// ---------------------------------------------------------------------------------------------------------------
// The store.

QString OrderStore::DatabaseNow() {
  return connection_.Scalar("SELECT " + connection_.SqlDialect().CurrentDateTimeText()).toString();
}

// MAX over no rows is NULL, so a patient's first group gets 1; after a largest number of 7 the
// next is 8. The admission is not part of the condition, so numbers run on across admissions.
// Without the lock of TakeGroupNumber the result is only a proposal, as another workstation may
// read the same one.
int OrderStore::NextGroupNumber(OrderKind kind, const QString& patId) {
  const QVariant largest =
      connection_.Scalar("SELECT MAX(zyzh) FROM " + OrderTable(kind) + " WHERE Patid = :id", {{":id", patId}});
  return largest.isNull() ? 1 : largest.toInt() + 1;
}

// Outside a transaction the lock would end with its own statement, and two saves could then take
// the same number.
int OrderStore::TakeGroupNumber(OrderKind kind, const QString& patId) {
  if (!connection_.InTransaction()) throw platform::DbError("a group number is taken inside the save's transaction");
  // A second save for the same patient and table waits here until the first commits or rolls back.
  // Two patients whose ids hash alike merely wait for each other; their numbers stay separate.
  if (connection_.Kind() == platform::DbKind::PostgreSQL) {
    // One lock per table and patient, held to the end of the transaction.
    connection_.Scalar("SELECT pg_advisory_xact_lock(:space, hashtext(:id))",
                       {{":space", kind == OrderKind::LongTerm ? 7301 : 7302}, {":id", patId}});
  } else {
    // A write as the transaction's first statement takes the database's write lock (waiting for another
    // writer's commit), so the largest number read next stays the largest until this transaction ends.
    connection_.Execute("UPDATE " + OrderTable(kind) + " SET zyzh = zyzh WHERE 1 = 0");
  }
  return NextGroupNumber(kind, patId);
}

OrderGroup OrderStore::StartGroup(OrderKind kind, const QString& patId, const QString& inDate) {
  const QString databaseNow = DatabaseNow();
  const QString entryTime = kind == OrderKind::LongTerm ? databaseNow : ClockText();
  // The number is provisional, since Save takes a fresh one. In a text of the form yyyy-MM-dd
  // hh:mm:ss, left(16) keeps 10 characters of date, a blank and 5 of time, which drops the
  // seconds.
  return OrderGroup(kind, patId, inDate, NextGroupNumber(kind, patId), entryTime, databaseNow.left(16));
}

void OrderStore::Save(OrderGroup& group) {
  // Besides saving work, this protects the front() call below, which needs at least one line.
  if (group.PendingLines().empty()) return;
  QStringList columns = kEntryColumns.mid(0, kEntryColumns.indexOf("gzhs") + 1);
  columns << (group.Kind() == OrderKind::LongTerm ? QStringList{"tzys", "tzhs"} : QStringList{"psjg"});
  QStringList names;
  for (const QString& column : columns) names << ":" + column;
  const QString sql =
      "INSERT INTO " + OrderTable(group.Kind()) + " (" + columns.join(", ") + ") VALUES (" + names.join(", ") + ")";
  platform::Transaction transaction(connection_);
  // This has to stay the first statement of the transaction, because the lock without PostgreSQL
  // depends on it. The lines are renumbered before any is inserted, so the whole group is stored
  // under the number just taken.
  group.Renumber(TakeGroupNumber(group.Kind(), group.PendingLines().front().patId));
  for (const OrderLine& line : group.PendingLines()) connection_.Execute(sql, InsertBindings(line, group.Kind()));
  transaction.Commit();
  // Reached only after the commit: if an insert throws, the lines are still pending and a new Save
  // takes another number for them.
  group.ClearPendingLines();
}

// The condition and the order go into the SQL as they are, so pass fixed text there and put values
// into the bindings. Binding names have no colon here, unlike those given to Scalar and Execute.
std::vector<OrderLine> OrderStore::Read(OrderKind kind, const QString& condition, const QString& order,
                                        const std::vector<std::pair<QString, QString>>& bindings) {
  platform::Query query(connection_);
  query.SetSql("SELECT " + ColumnsOf(kind).join(", ") + " FROM " + OrderTable(kind) + " WHERE " + condition +
               " ORDER BY " + order);
  for (const auto& [name, value] : bindings) query.Bind(name, value);
  query.Open();
  std::vector<OrderLine> lines;
  for (auto& rows = query.Rows(); !rows.Eof(); rows.Next()) lines.push_back(LineFrom(rows, kind));
  return lines;
}

std::vector<OrderLine> OrderStore::LinesOfAdmission(OrderKind kind, const QString& patId, const QString& inDate) {
  return Read(kind, "Patid = :id AND InDate = :inDate", "kssj, zyzh, fyzh", {{"id", patId}, {"inDate", inDate}});
}

std::vector<OrderLine> OrderStore::AllLines(OrderKind kind, const QString& patId) {
  return Read(kind, "Patid = :id", "zyzh, fyzh", {{"id", patId}});
}

// A long-term line stays in this list after execution, until tzys is filled, so it can be executed
// again and again. A temporary line leaves it as soon as gzhs is filled.
std::vector<OrderLine> OrderStore::LinesToExecute(OrderKind kind, const QString& patId) {
  const QString open = kind == OrderKind::LongTerm ? Empty("tzys") : Empty("gzhs");
  return Read(kind, "Patid = :id AND " + open, "zyzh, fyzh", {{"id", patId}});
}

std::vector<OrderLine> OrderStore::LinesToStop(const QString& patId) {
  return Read(OrderKind::LongTerm, "Patid = :id AND " + Filled("gzhs") + " AND " + Empty("tzys"), "zyzh, fyzh",
              {{"id", patId}});
}

std::vector<OrderLine> OrderStore::StopsToConfirm(const QString& patId) {
  return Read(OrderKind::LongTerm, "Patid = :id AND " + Filled("tzys") + " AND " + Empty("tzhs"), "zyzh, fyzh",
              {{"id", patId}});
}

// Gives nullopt when no row has these numbers. Where several do, it returns just one of them;
// SharesNumbers tells whether that is so.
std::optional<OrderLine> OrderStore::Line(OrderKind kind, const QString& patId, int zyzh, int fyzh) {
  platform::Query query(connection_);
  query.SetSql("SELECT " + ColumnsOf(kind).join(", ") + " FROM " + OrderTable(kind) +
               " WHERE Patid = :id AND zyzh = :group AND fyzh = :line");
  query.Bind("id", patId).Bind("group", zyzh).Bind("line", fyzh);
  query.Open();
  if (query.Eof()) return std::nullopt;
  return LineFrom(query.Rows(), kind);
}

// Helps to explain a step that changed 0 rows: Alone refuses lines with shared numbers, whatever
// their state.
bool OrderStore::SharesNumbers(OrderKind kind, const QString& patId, int zyzh, int fyzh) {
  return connection_
             .Scalar("SELECT COUNT(*) FROM " + OrderTable(kind) + " WHERE Patid = :id AND zyzh = :group AND fyzh = :line",
                     {{":id", patId}, {":group", zyzh}, {":line", fyzh}})
             .toInt() > 1;
}

// Each step writes only a line still in the state that offered it (the lists above): a line another workstation
// executed, stopped or confirmed in the meantime is left as that workstation wrote it.
int OrderStore::Execute(OrderKind kind, const QString& patId, int zyzh, int fyzh, const QString& nurse,
                        const QString& time) {
  const QString timeColumn = kind == OrderKind::LongTerm ? "zhzxsj" : "zxsj";
  // The same test as in LinesToExecute; change both together, or the list will offer lines that
  // this update refuses. Executing a long-term line again replaces the earlier nurse and time. The
  // nurse must not be empty, because a filled gzhs is what marks the line as executed.
  const QString open = kind == OrderKind::LongTerm ? Empty("tzys") : Empty("gzhs");
  return connection_.Execute("UPDATE " + OrderTable(kind) + " SET gzhs = :nurse, " + timeColumn +
                                 " = :time WHERE Patid = :id AND zyzh = :group AND fyzh = :line AND " + open +
                                 " AND " + Alone(OrderTable(kind)),
                             {{":nurse", nurse}, {":time", time}, {":id", patId}, {":group", zyzh}, {":line", fyzh}});
}

// A line not yet executed, or one already stopped, gives 0, and an earlier doctor's name and time
// stay as they are.
int OrderStore::DoctorStop(const QString& patId, int zyzh, int fyzh, const QString& doctor, const QString& time) {
  return connection_.Execute(
      "UPDATE KV_cqyz SET tzys = :doctor, tzsjys = :time WHERE Patid = :id AND zyzh = :group AND fyzh = :line AND " +
          Filled("gzhs") + " AND " + Empty("tzys") + " AND " + Alone("KV_cqyz"),
      {{":doctor", doctor}, {":time", time}, {":id", patId}, {":group", zyzh}, {":line", fyzh}});
}

// Needs the doctor's stop first: with an empty tzys the update changes 0 rows, as it does for a
// second confirmation.
int OrderStore::ConfirmStop(const QString& patId, int zyzh, int fyzh, const QString& nurse, const QString& time) {
  return connection_.Execute(
      "UPDATE KV_cqyz SET tzhs = :nurse, tzsjhs = :time WHERE Patid = :id AND zyzh = :group AND fyzh = :line AND " +
          Filled("tzys") + " AND " + Empty("tzhs") + " AND " + Alone("KV_cqyz"),
      {{":nurse", nurse}, {":time", time}, {":id", patId}, {":group", zyzh}, {":line", fyzh}});
}

// Once gzhs is filled a line can no longer be deleted here, and the result is false. The other
// lines of the group keep their fyzh and marks, so the bracket fits again only after
// WriteBracketMarks.
bool OrderStore::DeleteLine(OrderKind kind, const QString& patId, int zyzh, int fyzh) {
  return connection_.Execute("DELETE FROM " + OrderTable(kind) +
                                 " WHERE Patid = :id AND zyzh = :group AND fyzh = :line AND " + Empty("gzhs") +
                                 " AND " + Alone(OrderTable(kind)),
                             {{":id", patId}, {":group", zyzh}, {":line", fyzh}}) > 0;
}

// Works on all of the patient's unconfirmed long-term lines at once, so Alone is left out and rows
// with shared numbers are closed too. One update needs a filled tzys and the other an empty one,
// so no row is counted twice.
int OrderStore::StopForTransfer(const QString& patId) {
  // Part of the caller's transaction when there is one (the transfer writes its other rows in it).
  std::optional<platform::Transaction> transaction;
  // With a running transaction nothing is committed here; both updates then stand or fall with the
  // caller's commit.
  if (!connection_.InTransaction()) transaction.emplace(connection_);
  const QString time = ClockText();
  // Stopped by a doctor: the transfer confirms the stop.
  int stopped = connection_.Execute("UPDATE KV_cqyz SET tzhs = :name, tzsjhs = :time WHERE Patid = :id AND " +
                                        Filled("tzys") + " AND " + Empty("tzhs"),
                                    {{":name", kTransferStop}, {":time", time}, {":id", patId}});
  // Entered or executed: the transfer stops and confirms.
  stopped += connection_.Execute(
      "UPDATE KV_cqyz SET tzys = :name, tzsjys = :time, tzhs = :name2, tzsjhs = :time2 WHERE Patid = :id AND " +
          Empty("tzys") + " AND " + Empty("tzhs"),
      {{":name", kTransferStop}, {":time", time}, {":name2", kTransferStop}, {":time2", time}, {":id", patId}});
  if (transaction) transaction->Commit();
  return stopped;
}

void OrderStore::WriteBracketMarks(OrderKind kind, const QString& patId) {
  // Rows by their own key: each line gets its own mark even where an old database holds one line's numbers twice.
  std::map<int, std::vector<qlonglong>> groups;  // zyzh → rows in line order
  {
    // The inner block ends the query's life before the updates begin, so the rows are read
    // completely before any is rewritten.
    platform::Query query(connection_);
    query.SetSql("SELECT AutoNo, zyzh FROM " + OrderTable(kind) + " WHERE Patid = :id ORDER BY zyzh, fyzh, AutoNo");
    query.Bind("id", patId);
    query.Open();
    for (auto& rows = query.Rows(); !rows.Eof(); rows.Next())
      groups[rows.Value("zyzh").toInt()].push_back(rows.Value("AutoNo").toLongLong());
  }
  platform::Transaction transaction(connection_);
  for (const auto& [group, rows] : groups) {
    // Rows 11, 12 and 15 of one group get ┓, ┃ and ┛ in that order. Every row is written, even if
    // its mark is already right, which also corrects marks left over from a deleted line.
    const QStringList marks = BracketMarks(static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
      connection_.Execute("UPDATE " + OrderTable(kind) + " SET fzbz = :mark WHERE AutoNo = :no",
                          {{":mark", marks[static_cast<int>(i)]}, {":no", rows[i]}});
  }
  transaction.Commit();
}

}  // namespace velmora::patients
