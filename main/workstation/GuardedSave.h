#pragma once
// Saving over rows that other workstations may change as well. A batch is written only over rows that still hold
// what this workstation read; when another workstation changed or deleted one since, the operator is told and
// chooses: save over it, read the data again, or keep the changes unsaved for now.

#include <QString>
#include <functional>

#include "platform/db/Query.h"

class QWidget;

namespace velmora {

// The operator's answer when a save finds its data changed at another workstation.
enum class OtherChangeChoice { SaveOver, Reload, Keep };

// Asks the operator (title "系统提示"; 是 save over, 否 reload, 取消 keep). `what` says what was changed and, where
// the data records it, by whom and when ("此病历在您打开后已由 王五 于 … 保存！").
OtherChangeChoice AskAboutOtherChange(const QString& what, QWidget* parent);

enum class BatchSaveResult { Written, Reloaded, NotWritten };

// Writes the query's pending batch. A row changed or deleted at another workstation since it was read brings the
// question: 是 writes over it, 否 runs `reload` (this editing is dropped), 取消 keeps the changes pending. Any
// other failure shows its message; the changes stay pending. `explainRefusal`, when given, is asked after any
// other failure what the operator is to be told instead of the database's message (a row another workstation
// entered under the same key first, with who and when); an empty answer leaves the database's message.
[[nodiscard]] BatchSaveResult SaveBatchGuarded(platform::Query& query, QWidget* parent, const std::function<void()>& reload,
                                               const std::function<QString()>& explainRefusal = {});

}  // namespace velmora
