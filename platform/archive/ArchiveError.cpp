/*
 * Hands the message to std::runtime_error and keeps the cause.
 */
#include "platform/archive/ArchiveError.h"

namespace platform {

ArchiveError::ArchiveError(Cause cause, const std::string& message) : std::runtime_error(message), cause_(cause) {}

}  // namespace platform
