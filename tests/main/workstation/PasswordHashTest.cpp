/*
 * Checks that passwords are hashed with a salt after trimming, that a stored value may be such a
 * hash or plain text, and that a damaged hash refuses the password it was made from.
 */
#include <gtest/gtest.h>

#include "main/workstation/PasswordHash.h"

namespace velmora {
namespace {

TEST(PasswordHash, HashesAreSaltedAndCheckAgainstTheTrimmedPassword) {
  const QString first = HashPassword(" 口令123 ");
  const QString second = HashPassword("口令123");
  EXPECT_TRUE(IsHashedPassword(first));
  EXPECT_TRUE(first.startsWith("$argon2id$"));
  EXPECT_NE(first, second);
  EXPECT_FALSE(first.contains("口令123"));
  for (const QString& hash : {first, second}) {
    EXPECT_TRUE(CheckPassword("口令123", hash));
    EXPECT_TRUE(CheckPassword("  口令123\t", hash));
    EXPECT_FALSE(CheckPassword("口令124", hash));
    EXPECT_FALSE(CheckPassword("", hash));
  }
}

TEST(PasswordHash, PlainStoredValuesCompareAsTrimmedText) {
  struct Case {
    QString typed, stored;
    bool matches;
  };
  // Outer blanks are dropped on both the typed and the stored side, while case and inner blanks
  // count: "ab" does not match "a b".
  const Case cases[] = {
      {"abc", "abc", true},    {" abc ", "abc", true}, {"abc", "  abc  ", true}, {"abc", "ABC", false},
      {"", "", true},          {"", "x", false},       {"a b", "a b", true},     {"ab", "a b", false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(IsHashedPassword(c.stored));
    EXPECT_EQ(CheckPassword(c.typed, c.stored), c.matches) << c.typed.toStdString() << "|" << c.stored.toStdString();
  }
}

TEST(PasswordHash, AnEmptyPasswordHashesAndDamagedHashesNeverMatch) {
  const QString empty = HashPassword("   ");
  EXPECT_TRUE(CheckPassword("", empty));
  EXPECT_FALSE(CheckPassword("x", empty));
  QString damaged = empty;
  // An 'A' becomes 'B' and anything else becomes 'A', so the hash is certain to differ from the
  // one that was made.
  damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(CheckPassword("", damaged));
  EXPECT_FALSE(CheckPassword("", "$argon2id$garbage"));
  EXPECT_FALSE(CheckPassword("", "$argon2id$" + QString(500, 'x')));
}

}  // namespace
}  // namespace velmora
