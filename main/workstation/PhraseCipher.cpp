/*
 * Enciphers text as a chain of hex pairs and reverses it. The text forms convert to code page 936
 * and call the byte forms, where the previous cipher byte and the key position run along with the
 * data. Both directions start from the leading byte and the key's first byte and take one key byte
 * per data byte; if either side skipped one, everything after it would decipher wrongly. The line
 * break helpers are separate and have to be applied to the plain text.
 */
#include "main/workstation/PhraseCipher.h"

#include <QDateTime>
#include <random>

#include "platform/text/Cp936.h"

namespace velmora {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

std::uint8_t PairAt(std::string_view hex, size_t index) {
  const int high = HexValue(hex[index]);
  const int low = HexValue(hex[index + 1]);
  if (high < 0 || low < 0)
    throw PhraseCipherError(QString("'%1' 不是有效的十六进制数值").arg(QString::fromLatin1(hex.substr(index, 2))));
  return static_cast<std::uint8_t>(high * 16 + low);
}

// The key position runs 1, 2, ..., n, 1, 2, ...; the byte at position k (counted from 1).
class KeyWalk {
 public:
  explicit KeyWalk(std::string_view key) : key_(key) {}
  std::uint8_t Next() {
    if (key_.empty()) return 0;
    position_ = position_ < key_.size() ? position_ + 1 : 1;
    return static_cast<std::uint8_t>(key_[position_ - 1]);
  }

 private:
  std::string_view key_;
  size_t position_ = 0;
};

std::uint8_t RandomLeadingByte() {
  std::mt19937 generator(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()) ^ std::random_device{}());
  return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 255)(generator));
}

}  // namespace

// The message is kept twice: as UTF-8 for what() and as a QString for display without converting
// back.
PhraseCipherError::PhraseCipherError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

std::string EncryptPhraseText(std::string_view plain, std::string_view key, std::uint8_t leading) {
  std::string hex;
  hex.reserve(2 + 2 * plain.size());
  AppendHex(hex, leading);
  KeyWalk walk(key);
  unsigned previous = leading;
  for (const char c : plain) {
    const unsigned byte = static_cast<unsigned char>(c);
    // With leading byte 10, plain byte 65 and key byte 49: (10 + 65) % 255 = 75, and 75 ^ 49 =
    // 122, so the hex text is "0A7A".
    const unsigned cipher = ((previous + byte) % 255) ^ walk.Next();
    AppendHex(hex, static_cast<std::uint8_t>(cipher));
    previous = cipher;
  }
  return hex;
}

std::string EncryptPhraseText(std::string_view plain, std::string_view key) {
  return EncryptPhraseText(plain, key, RandomLeadingByte());
}

std::string DecryptPhraseText(std::string_view hex, std::string_view key) {
  if (hex.size() < 2) throw PhraseCipherError(QString("'%1' 不是有效的十六进制数值").arg(QString::fromLatin1(hex)));
  unsigned previous = PairAt(hex, 0);
  KeyWalk walk(key);
  std::string plain;
  plain.reserve(hex.size() / 2);
  for (size_t i = 2; i + 1 < hex.size(); i += 2) {
    const unsigned cipher = PairAt(hex, i);
    const unsigned mixed = cipher ^ walk.Next();
    // Undoes the sum modulo 255. If 200 + 100 wrapped to 45, then 200 is not below 45 and 45 + 255
    // - 200 gives 100 again; without a wrap, 75 - 10 gives 65.
    const unsigned byte = previous < mixed ? mixed - previous : mixed + 255 - previous;
    plain += static_cast<char>(byte);
    previous = cipher;
  }
  return plain;
}

QString EncryptPhraseText(const QString& plain, const QString& key) {
  return QString::fromLatin1(EncryptPhraseText(platform::QStringToCp936(plain), platform::QStringToCp936(key)));
}

QString DecryptPhraseText(const QString& hex, const QString& key) {
  return platform::Cp936ToQString(DecryptPhraseText(hex.toLatin1().toStdString(), platform::QStringToCp936(key)));
}

QString ToStoredLineBreaks(const QString& text) {
  QString stored = text;
  // All breaks are brought to a single line feed first. Replacing line feeds directly would turn
  // an existing "\r\n" into "\r\r\n".
  stored.replace("\r\n", "\n");
  stored.replace('\r', '\n');
  stored.replace("\n", "\r\n");
  return stored;
}

QString FromStoredLineBreaks(const QString& text) {
  QString shown = text;
  shown.replace("\r\n", "\n");
  shown.replace('\r', '\n');
  return shown;
}

}  // namespace velmora
