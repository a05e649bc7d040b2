#pragma once
// What the statement runners share.

#include <QVariant>
#include <atomic>

namespace platform::detail {

// Counts every statement run (Connection::StatementsRun).
extern std::atomic<quint64> g_statementsRun;
// Counts the length of every value bound to a statement run (Connection::CharactersBound).
extern std::atomic<quint64> g_charactersBound;

// A value as the callers read it: a database NULL of any type becomes the invalid QVariant, so that it reads as
// an empty text (a typed null would read as "0" or "false" on some drivers).
inline QVariant Normalized(const QVariant& value) { return value.isNull() ? QVariant() : value; }

}  // namespace platform::detail
