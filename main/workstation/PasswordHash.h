#pragma once
// Stored passwords: the salted one-way form (Argon2id) that KV_User.PassWord holds, and the check of a typed
// password against a stored value.
//
// The hashed form is the self-describing text "$argon2id$v=19$m=…,t=…,p=…$<salt>$<digest>": the marker
// "$argon2id$" tells it from a plain value, the salt and the digest follow as base64 text. Any other stored value
// is a plain password as an installation may have put it there; it is compared as plain text and replaced by
// its hashed form at the first successful login or change. Typed and stored values are used without their
// outer blanks.

#include <QString>

namespace velmora {

// The hashed form of `typed` (outer blanks removed), with a fresh random salt. Throws std::runtime_error when the
// system cannot supply the memory the hash needs.
QString HashPassword(const QString& typed);
// True when `stored` is in the hashed form (starts with the marker).
bool IsHashedPassword(const QString& stored);
// Checks `typed` against a stored value, hashed or plain, outer blanks of both removed.
bool CheckPassword(const QString& typed, const QString& stored);

}  // namespace velmora
