#pragma once
// The program's own text cipher for phrases, treatment plans and record exports. A text (its bytes in the system
// code page, a Chinese character being two bytes) becomes uppercase hexadecimal, two digits per byte, led by a
// random byte; each byte is chained to the previous cipher byte (sum modulo 255) and mixed with the key's bytes
// in turn. The same text enciphered twice gives different hex texts that both decipher to it. Texts whose bytes
// lie between 1 and 254 (everything typed in the system code page) come back unchanged.

#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

// A hex text that cannot be deciphered: empty, shorter than the leading pair, or holding a pair that is not
// hexadecimal. The message says which pair.
class PhraseCipherError : public std::runtime_error {
 public:
  explicit PhraseCipherError(const QString& message);
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// Byte forms (code-page text in, code-page text out). The key must not be empty (an empty key leaves the bytes
// unmixed). `leading` is the random lead byte; the overload without it draws one from a clock-seeded generator.
std::string EncryptPhraseText(std::string_view plain, std::string_view key, std::uint8_t leading);
std::string EncryptPhraseText(std::string_view plain, std::string_view key);
// Throws PhraseCipherError. A single trailing character is ignored; the enciphered empty text (two digits)
// gives the empty text.
std::string DecryptPhraseText(std::string_view hex, std::string_view key);

// The program's text forms: the plain text and the key go to the system code page first.
QString EncryptPhraseText(const QString& plain, const QString& key);
QString DecryptPhraseText(const QString& hex, const QString& key);

// Stored texts keep the Windows line breaks (carriage return and line feed); the text boxes use line feeds.
QString ToStoredLineBreaks(const QString& text);
QString FromStoredLineBreaks(const QString& text);

}  // namespace velmora
