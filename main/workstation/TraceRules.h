#pragma once
// The rights of the trace modes (留痕类型 "1" to "7") that do not touch the editor: the operator's role towards the
// open record and what the save may do. The editor side of the modes (revision tracking, colours, protection)
// lives in the main window's handlers.

#include <QString>
#include <optional>

namespace velmora {

// The writer is the main doctor himself (by user name); a superior has a higher level, a peer the same level, a
// junior a lower one. Levels are whole numbers. A level that is empty or not a whole number (the main doctor is
// no user of the operator's department, or his row holds no level) ranks no one: another operator is then no
// superior and gets only what every operator gets (he counts as a peer).
enum class Role { Writer, Superior, Peer, Junior };
Role RoleOf(const QString& operatorName, const QString& mainDoctor, const QString& operatorLevel,
            const QString& mainDoctorLevel);

// A level as a whole number (outer blanks removed), or nothing when it is empty or not a whole number.
std::optional<int> LevelValue(const QString& level);
// True only when both levels are whole numbers and the first is above the second: a right that needs a higher
// level is never granted on a level that is missing.
bool LevelAbove(const QString& level, const QString& other);
// True only when both levels are whole numbers and the first is below the second.
bool LevelBelow(const QString& level, const QString& other);

// The writer's revision colour (a green) used in modes 1 and 6 for insertions and deletions.
inline constexpr int kWriterRevisionColour = 174111;

enum class SaveKind {
  Refused,   // `refusal` is the message
  Writer,    // MedNote and LastDateTime
  Superior,  // MedNote, SupSaveDataTime and SuperiorDoc
  Nothing,   // a mode outside "1" to "7": nothing written, nothing shown
};

struct SaveRule {
  SaveKind kind = SaveKind::Nothing;
  QString refusal;
  bool timeQuestion = false;      // ask when the time limit has passed
  bool questionAlways = false;    // mode 7: the question is never skipped for a long text
};

// What the save does in `traceMode` for this operator. `isMainDoctor` is the user-name comparison alone.
SaveRule SaveRuleFor(const QString& traceMode, const QString& submitFlag, Role role, bool isMainDoctor);

// Whether the time question is skipped: modes 1 to 6, a time-limited type ("1") and more than 100 characters.
bool TimeQuestionSkipped(const SaveRule& rule, const QString& timeLimitFlag, int documentTextLength);

}  // namespace velmora
