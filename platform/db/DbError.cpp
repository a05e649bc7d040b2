/*
 * Gives std::runtime_error the message as UTF-8 and keeps the QString unchanged.
 */
#include "platform/db/DbError.h"

namespace platform {

DbError::DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

}  // namespace platform
