#pragma once
// Rules that the shared texts of the workstation (whole-document templates, phrases, writing-assistant texts)
// have in common:
// - the owner scope kept in HoldOperator: an operator's user name (自己), a department (本科), "全院" or, for
//   texts that come with the installation, "系统";
// - the creator kept in Operator, who alone changes, renames or deletes the row;
// - row numbers made from the workstation's clock as 14 digits, year to second.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class Connection;
}

namespace velmora {

inline const QString kWholeHospitalScope = QStringLiteral("全院");
inline const QString kSystemScope = QStringLiteral("系统");

enum class OwnerScope { Own, Department, WholeHospital, System };

// "自己", "本科", "全院", "系统".
QString ScopeCaption(OwnerScope scope);
// The HoldOperator value of a scope for this operator (user name and department with outer blanks cut).
QString ScopeHolder(OwnerScope scope, const QString& operatorName, const QString& department);
// The holders an owner list offers, in order: user name, department, "全院" and, when asked, "系统".
QStringList ScopeHolders(const QString& operatorName, const QString& department, bool withSystem);

// Whether `operatorName` created the row whose Operator is `creator` (both with outer blanks cut).
bool IsCreator(const QString& creator, const QString& operatorName);

// The workstation's clock; tests may set another (an empty function restores the real clock).
QDateTime WorkstationNow();
using WorkstationClock = std::function<QDateTime()>;
WorkstationClock SetWorkstationClock(WorkstationClock clock);

// "yyyymmddhhmmss" of a moment, and the stored date-time text "yyyy-mm-dd hh:mm:ss".
QString ClockRowNumber(const QDateTime& moment);
QString ClockDateTimeText(const QDateTime& moment);

// A row number for a new row of `table` (a fixed name of the program) numbered in `column`: the number of
// `moment`, or when a row already has it (a second text added within the same second) the next free second, so
// that every update and deletion by number reaches one row only.
QString FreeClockRowNumber(platform::Connection& connection, const QString& table, const QString& column,
                           const QDateTime& moment);

}  // namespace velmora
