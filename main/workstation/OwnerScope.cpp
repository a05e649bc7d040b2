/*
 * Maps owner scopes to their captions and stored holder names, and makes row numbers and time
 * texts from moments. WorkstationNow reads a replaceable clock shared by the whole process, while
 * the formatting functions work on the moment they are handed.
 */
#include "main/workstation/OwnerScope.h"

#include "platform/db/Connection.h"

namespace velmora {
namespace {

// A static inside the function is built on first use, so the clock is ready even for callers that
// run during static initialisation.
WorkstationClock& Clock() {
  static WorkstationClock clock;
  return clock;
}

}  // namespace

QString ScopeCaption(OwnerScope scope) {
  switch (scope) {
    case OwnerScope::Own: return "自己";
    case OwnerScope::Department: return "本科";
    case OwnerScope::WholeHospital: return "全院";
    case OwnerScope::System: return "系统";
  }
  return QString();
}

QString ScopeHolder(OwnerScope scope, const QString& operatorName, const QString& department) {
  switch (scope) {
    case OwnerScope::Own: return operatorName.trimmed();
    case OwnerScope::Department: return department.trimmed();
    case OwnerScope::WholeHospital: return kWholeHospitalScope;
    case OwnerScope::System: return kSystemScope;
  }
  return QString();
}

QStringList ScopeHolders(const QString& operatorName, const QString& department, bool withSystem) {
  QStringList holders{operatorName.trimmed(), department.trimmed(), kWholeHospitalScope};
  if (withSystem) holders << kSystemScope;
  return holders;
}

// Letter case counts, and two blank names are equal.
bool IsCreator(const QString& creator, const QString& operatorName) {
  return creator.trimmed() == operatorName.trimmed();
}

QDateTime WorkstationNow() { return Clock() ? Clock()() : QDateTime::currentDateTime(); }

// Hands back the replaced clock, so a caller can restore it afterwards.
WorkstationClock SetWorkstationClock(WorkstationClock clock) {
  WorkstationClock previous = std::move(Clock());
  Clock() = std::move(clock);
  return previous;
}

QString ClockRowNumber(const QDateTime& moment) { return moment.toString("yyyyMMddhhmmss"); }

QString ClockDateTimeText(const QDateTime& moment) { return moment.toString("yyyy-MM-dd hh:mm:ss"); }

QString FreeClockRowNumber(platform::Connection& connection, const QString& table, const QString& column,
                           const QDateTime& moment) {
  // Table and column become part of the statement's text, while the number is bound as a
  // parameter.
  const QString sql = "SELECT COUNT(*) FROM " + table + " WHERE " + column + " = :number";
  QDateTime candidate = moment;
  // Adding seconds to the moment, not 1 to the number, keeps it a real time: after one ending in
  // 235959 comes 000000 of the next day.
  while (connection.Scalar(sql, {{":number", ClockRowNumber(candidate)}}).toInt() > 0)
    candidate = candidate.addSecs(1);
  return ClockRowNumber(candidate);
}

}  // namespace velmora
