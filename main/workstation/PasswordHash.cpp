/*
 * Turns a typed password into its stored Argon2id text and checks a typed password against a
 * stored value. The check looks for the marker first: without it the two texts are compared as
 * they are, with it libsodium recomputes the hash from the salt and cost written in the stored
 * text.
 */
#include "main/workstation/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace velmora {
namespace {

const char kMarker[] = "$argon2id$";

void EnsureSodium() {
  // A function-local static runs sodium_init once per process, even when several threads arrive
  // together. Zero and one (already started) both count as ready.
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("the password library could not start");
}

}  // namespace

QString HashPassword(const QString& typed) {
  EnsureSodium();
  const QByteArray plain = typed.trimmed().toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("not enough memory to hash the password");
  return QString::fromLatin1(out);
}

bool IsHashedPassword(const QString& stored) { return stored.trimmed().startsWith(QLatin1String(kMarker)); }

bool CheckPassword(const QString& typed, const QString& stored) {
  const QString plainTyped = typed.trimmed();
  if (!IsHashedPassword(stored)) return plainTyped == stored.trimmed();
  EnsureSodium();
  const QByteArray hash = stored.trimmed().toLatin1();
  // STRBYTES includes the terminating zero, so a longer text cannot be a hash.
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  const QByteArray plain = plainTyped.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                  static_cast<unsigned long long>(plain.size())) == 0;
}

}  // namespace velmora
