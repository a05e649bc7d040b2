#pragma once
// Profile files as last parsed, kept for the readers in Profile.cpp: a file is read and parsed again only when it
// is not what it was, so a change by any process, this one or another, is seen at the next call.
//
// A file counts as unchanged while its device, inode, size, and modification and change times (with their
// nanoseconds) are those it had when it was read. File times come from a clock that ticks more coarsely than
// they show, so two writes within one tick could leave the same times: a file whose times are less than
// kSettledSeconds old when it is read is therefore not kept, and is read again at every call until it is older.
// Only regular files up to kMaxCachedBytes are kept; anything else (a missing file, a folder, a FIFO) is read as
// IniDocument::Load reads it, every time.

#include <memory>
#include <string>

#include "platform/win/IniDocument.h"

namespace platform {

inline constexpr long kSettledSeconds = 2;
inline constexpr size_t kMaxCachedBytes = 1024 * 1024;

// The profile file at `path` as it stands now (an empty document for a file that cannot be read).
std::shared_ptr<const IniDocument> LoadProfileDocument(const std::string& path);
// Drops what is kept of `path` (after this process wrote it).
void ForgetProfileDocument(const std::string& path);

}  // namespace platform
