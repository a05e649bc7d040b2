#pragma once
// The rights of the trace modes (留痕类型 "1" to "7") that do not touch the editor: the operator's role towards the
// open record and what the save may do. The editor side of the modes (revision tracking, colours, protection)
// lives in the main window's handlers.

#include <QString>

namespace velmora {

// The writer is the main doctor himself (at the main doctor's level); a superior has a higher level, a peer the
// same level, a junior a lower one. Levels are whole numbers; an empty or unreadable level counts as 0.
enum class Role { Writer, Superior, Peer, Junior };
Role RoleOf(const QString& operatorName, const QString& mainDoctor, const QString& operatorLevel,
            const QString& mainDoctorLevel);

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
