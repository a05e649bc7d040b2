/*
 * Decides from texts and flags alone who may save a record and in what way. RoleOf() ranks the
 * operator against the main doctor by name and level, SaveRuleFor() turns trace mode and role into
 * a rule, and TimeQuestionSkipped() reads that rule.
 */
#include "main/workstation/TraceRules.h"

namespace velmora {

std::optional<int> LevelValue(const QString& level) {
  bool ok = false;
  const int value = level.trimmed().toInt(&ok);
  // toInt() also returns 0 on failure, so only ok tells a real level "0" from "" or "2.5".
  if (!ok) return std::nullopt;
  return value;
}

bool LevelAbove(const QString& level, const QString& other) {
  const std::optional<int> mine = LevelValue(level);
  const std::optional<int> theirs = LevelValue(other);
  return mine && theirs && *mine > *theirs;
}

bool LevelBelow(const QString& level, const QString& other) {
  const std::optional<int> mine = LevelValue(level);
  const std::optional<int> theirs = LevelValue(other);
  return mine && theirs && *mine < *theirs;
}

Role RoleOf(const QString& operatorName, const QString& mainDoctor, const QString& operatorLevel,
            const QString& mainDoctorLevel) {
  // The name is compared first, so the main doctor stays Writer whatever the levels say. For
  // others, "3" against "2" is Superior, while "" against "2" fails both comparisons and ends as
  // Peer.
  if (operatorName.trimmed() == mainDoctor.trimmed()) return Role::Writer;
  if (LevelAbove(operatorLevel, mainDoctorLevel)) return Role::Superior;
  if (LevelBelow(operatorLevel, mainDoctorLevel)) return Role::Junior;
  return Role::Peer;
}

SaveRule SaveRuleFor(const QString& traceMode, const QString& submitFlag, Role role, bool isMainDoctor) {
  const QString noRight = QStringLiteral("您无权保存此病历!");
  const QString mode = traceMode.trimmed();
  if (mode == "1" || mode == "5" || mode == "6") {
    if (role == Role::Writer) return {SaveKind::Writer, {}, true, false};
    if (role == Role::Superior) return {SaveKind::Superior, {}, false, false};
    return {SaveKind::Refused, noRight};
  }
  // Nobody is refused here, and the role is not used: isMainDoctor alone picks the kind.
  if (mode == "2" || mode == "4")
    return {isMainDoctor ? SaveKind::Writer : SaveKind::Superior, {}, true, false};
  if (mode == "3") {
    if (role == Role::Writer) return {SaveKind::Writer, {}, true, false};
    return {SaveKind::Refused, QStringLiteral("私有状态,您无权保存此病历!")};
  }
  if (mode == "7") {
    if (submitFlag.trimmed() != "1")
      return {role == Role::Writer ? SaveKind::Writer : SaveKind::Superior, {}, true, true};
    // Once submitted, only a superior may save; even the writer is refused.
    if (role == Role::Superior) return {SaveKind::Superior, {}, true, true};
    return {SaveKind::Refused, noRight};
  }
  return {};
}

bool TimeQuestionSkipped(const SaveRule& rule, const QString& timeLimitFlag, int documentTextLength) {
  // The limit is exclusive: 100 characters still bring the question, 101 skip it.
  return !rule.questionAlways && timeLimitFlag.trimmed() == "1" && documentTextLength > 100;
}

}  // namespace velmora
