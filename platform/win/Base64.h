#pragma once
// Base64Codec: base64 text of bytes and back, with the standard alphabet
// "A–Z a–z 0–9 + /" and '=' as the pad character.
//
// Encoding writes one line (no line breaks). The lenient decoding (Decode, Base64Decode) skips white space
// (space, tab, CR, LF), so text wrapped by an export reads as well as one line; of the rest it takes whole groups
// of four characters (up to three left over at the end are ignored), counts every character outside the alphabet
// (the pad included) as 0, and drops one byte from the result for each '=' at the end of the text. It never
// fails: damaged text decodes to bytes that the reader of those bytes (the unzip step, the archive) refuses.
//
// The strict decoding (DecodeStrict, Base64DecodeStrict) is for data whose damage must be noticed (the pictures and
// plug-in data inside a structured record): it skips the same white space, stops at the first '=', keeps at most
// `limit` bytes and fails, leaving `bytes` empty, on any other character outside the alphabet.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Base64Codec {
 public:
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  static constexpr char kPad = '=';

  Base64Codec();

  // (n / 3) * 4 characters, plus 4 when n is not a multiple of 3.
  std::string Encode(std::string_view bytes) const;
  std::string Decode(std::string_view text) const;
  bool DecodeStrict(std::string_view text, std::string& bytes, std::size_t limit = std::string::npos) const;

  // The length Encode gives for n bytes.
  static std::size_t EncodedLength(std::size_t n) { return (n / 3) * 4 + (n % 3 ? 4 : 0); }

 private:
  // Marks white space among the decoding values (the alphabet's are 0..63).
  static constexpr std::uint8_t kSpaceMark = 0x80;

  // Decodes groups of four characters without white space from in[i] on into o (advanced); answers where it
  // stopped: at white space or fewer than four characters before the end.
  std::size_t DecodeWholeGroups(const unsigned char* in, std::size_t i, std::size_t size, unsigned char*& o) const;
  static unsigned char* PutGroup(unsigned char* o, std::uint32_t group);
  // The '=' characters at the end of the text, white space skipped.
  static std::size_t TrailingPads(std::string_view text);

  // Encodes the whole groups of three bytes from in[0] up to in[whole] into o; answers the end of what it wrote.
  char* EncodeWholeGroups(const unsigned char* in, std::size_t whole, char* o) const;

  // Two characters for each 12 bits: the first in the low byte, as they lie in memory on little-endian machines
  // (on others the bytes are swapped when the table is made).
  std::array<std::uint16_t, 4096> m_pairs{};
  // alphabet character -> 0..63, white space -> kSpaceMark, every other byte -> 0
  std::array<std::uint8_t, 256> m_values{};
  // the same, but every byte outside the alphabet and white space -> kOutsideMark
  static constexpr std::uint8_t kOutsideMark = 0x40;
  std::array<std::uint8_t, 256> m_strictValues{};
};

// The codec's work with one shared instance.
std::string Base64Encode(std::string_view bytes);
std::string Base64Decode(std::string_view text);
bool Base64DecodeStrict(std::string_view text, std::string& bytes, std::size_t limit = std::string::npos);

}  // namespace platform
