#pragma once
// Doctor's orders: long-term orders (KV_cqyz) stay in force until stopped, temporary orders (KV_lsyz) are
// carried out once. A line is found by the in-patient number, the group number and the line number (Patid,
// zyzh, fyzh); group numbers are counted per in-patient number over all its admissions, separately in each
// table. A line's state is read from its signature columns: gzhs (the nurse who carried it out), tzys (the
// doctor who stopped it) and tzhs (the nurse who confirmed the stop), "filled" meaning a text of any length.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {
class Connection;
}

namespace velmora::patients {

enum class OrderKind { LongTerm, Temporary };
// "KV_cqyz" or "KV_lsyz".
QString OrderTable(OrderKind kind);

enum class OrderState { Entered, Executed, DoctorStopped, StopConfirmed };

// One order line: the entry columns of both tables and the columns of one kind's execution and stop.
struct OrderLine {
  QString patId;  // Patid
  QString inDate;
  int zyzh = 0;  // group number
  int fyzh = 0;  // line number within the group
  QString kssj;  // start time "yyyy-mm-dd hh:mm"
  QString yzlx, yzlr, zxpl, yyfs;
  double ycjl = 0;  // single dose
  QString jldw;
  double ytyl = 0;  // daily amount
  QString yldw, dm;
  double jjzl = 0, jg = 0, jjje = 0;  // billed quantity, unit price, amount
  QString zxks, kzys, lrsj;
  QString gzhs, fzbz;
  // Long-term lines.
  QString zhzxsj, tzys, tzsjys, tzhs, tzsjhs, shhs, tzshhs;
  // Temporary lines.
  QString zxsj, psjg;
};
using LongTermOrder = OrderLine;
using TemporaryOrder = OrderLine;

OrderState StateOf(const OrderLine& line);

// The group bracket marks of a group of `lines` lines, by line: a blank for one line; "┓", "┃"…, "┛" for more.
QStringList BracketMarks(int lines);

// The message a refused deletion shows.
inline const QString kExecutedOrderNotDeleted = QStringLiteral("此医嘱已经执行，不能进行删除操作");
// The name the transfer writes into the stop columns.
inline const QString kTransferStop = QStringLiteral("转科停止");

// A group being entered: its number, its entry time and the lines added since it was started, not yet saved.
class OrderGroup {
 public:
  OrderGroup(OrderKind kind, QString patId, QString inDate, int number, QString entryTime, QString startTime);

  OrderKind Kind() const { return kind_; }
  int Number() const { return number_; }
  const QString& EntryTime() const { return entryTime_; }
  // The start time shown for the next line (proposed when the group starts; the operator may change it).
  const QString& StartTime() const { return startTime_; }
  void SetStartTime(const QString& time) { startTime_ = time; }
  const std::vector<OrderLine>& PendingLines() const { return lines_; }
  void ClearPendingLines() { lines_.clear(); }
  // Gives the group (and its pending lines) the number taken when it is saved.
  void Renumber(int number);

  // Adds a line entered item by item: the group's numbers, times and empty signatures; the amount is the unit
  // price times the daily amount, the billed quantity the daily amount.
  const OrderLine& AddLine(OrderLine line);
  // Adds a line copied from an order template: its billed quantity, price and amount are kept.
  const OrderLine& AddTemplateLine(OrderLine line);

 private:
  OrderLine& Number(OrderLine line);
  OrderKind kind_;
  QString patId_, inDate_;
  int number_;
  int nextLine_ = 1;
  QString entryTime_, startTime_;
  std::vector<OrderLine> lines_;
};

// The statements on the order tables; every value is bound.
class OrderStore {
 public:
  explicit OrderStore(platform::Connection& connection) : connection_(connection) {}

  // The largest group number of the patient in the table, plus 1 (1 when the patient has no line).
  int NextGroupNumber(OrderKind kind, const QString& patId);
  // The number a group being saved gets, inside the save's transaction (DbError without one). The savers of one
  // patient's groups in one table wait for each other from here to their commit: on PostgreSQL a lock of the
  // transaction on the patient's number, on SQLite the database's write lock, taken before the number is read.
  // Two workstations saving at once therefore never give two groups one number.
  int TakeGroupNumber(OrderKind kind, const QString& patId);
  // Starts a group: the next number, the entry time (long-term: the database's clock; temporary: the
  // workstation's) and the proposed start time (the database's clock to the minute).
  OrderGroup StartGroup(OrderKind kind, const QString& patId, const QString& inDate);
  // Inserts the pending lines of a group together (one transaction) under the number taken then
  // (TakeGroupNumber), and clears them.
  void Save(OrderGroup& group);

  std::vector<OrderLine> LinesOfAdmission(OrderKind kind, const QString& patId, const QString& inDate);
  std::vector<OrderLine> AllLines(OrderKind kind, const QString& patId);
  std::vector<OrderLine> LinesToExecute(OrderKind kind, const QString& patId);
  std::vector<OrderLine> LinesToStop(const QString& patId);
  std::vector<OrderLine> StopsToConfirm(const QString& patId);
  std::optional<OrderLine> Line(OrderKind kind, const QString& patId, int zyzh, int fyzh);
  // True when more than one row holds the line's numbers.
  bool SharesNumbers(OrderKind kind, const QString& patId, int zyzh, int fyzh);

  // Execution: long-term gzhs and zhzxsj, temporary gzhs and zxsj. Returns the rows changed: 0 when the line is
  // no longer in the state its list offered it in (executed, stopped or confirmed at another workstation since).
  // Each step changes one row at most: a line whose numbers another line shares as well (a database from before
  // the numbers were unique) is not written; SharesNumbers tells it.
  int Execute(OrderKind kind, const QString& patId, int zyzh, int fyzh, const QString& nurse, const QString& time);
  int DoctorStop(const QString& patId, int zyzh, int fyzh, const QString& doctor, const QString& time);
  int ConfirmStop(const QString& patId, int zyzh, int fyzh, const QString& nurse, const QString& time);
  // Deletes a line unless a nurse carried it out; false (nothing deleted) for an executed or unknown line.
  bool DeleteLine(OrderKind kind, const QString& patId, int zyzh, int fyzh);
  // A transfer stops every long-term line of the patient that is not yet stop-confirmed: "转科停止" as the
  // confirming nurse (and as the stopping doctor when no doctor stopped it), with the workstation's clock.
  // Returns the lines stopped. Runs inside the caller's transaction when one is open.
  int StopForTransfer(const QString& patId);
  // Writes the bracket marks of every group of the patient in one table, row by row in the group's line order.
  void WriteBracketMarks(OrderKind kind, const QString& patId);

 private:
  std::vector<OrderLine> Read(OrderKind kind, const QString& condition, const QString& order,
                              const std::vector<std::pair<QString, QString>>& bindings);
  QString DatabaseNow();
  platform::Connection& connection_;
};

}  // namespace velmora::patients
