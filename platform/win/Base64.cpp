/*
 * Turns bytes into base64 text and back through lookup tables filled in the constructor. Encoding
 * looks up two characters per 12 bits, in steps of 12, 6 and then 3 bytes, and leaves one or two
 * last bytes to a padded tail. The lenient decoder alternates between a quick loop over unbroken
 * groups of four and a slow path that gathers a group across white space. The strict one has its
 * own table, which tells foreign characters apart, and keeps a running bit count.
 */
#include "platform/win/Base64.h"

#include <bit>
#include <cstring>

#include "platform/win/FreshPages.h"

namespace platform {

namespace {

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Built on first use, which the language guards against races; the codec's methods change no
// member, so threads can share it.
const Base64Codec& SharedCodec() {
  static const Base64Codec codec;
  return codec;
}

}  // namespace

Base64Codec::Base64Codec() {
  // For i = 1238 (0x4D6, the first 12 bits of "Man") the halves are 19 and 22, 'T' and 'W'.
  for (std::size_t i = 0; i < m_pairs.size(); ++i) {
    const auto first = static_cast<std::uint8_t>(kAlphabet[i >> 6]);
    const auto second = static_cast<std::uint8_t>(kAlphabet[i & 0x3F]);
    m_pairs[i] = std::endian::native == std::endian::little ? static_cast<std::uint16_t>(first | (second << 8))
                                                            : static_cast<std::uint16_t>((first << 8) | second);
  }
  for (int i = 0; i < 64; ++i) m_values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  for (char space : {' ', '\t', '\r', '\n'}) m_values[static_cast<unsigned char>(space)] = kSpaceMark;
  for (std::size_t i = 0; i < m_values.size(); ++i) m_strictValues[i] = kOutsideMark;
  for (int i = 0; i < 64; ++i) m_strictValues[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  for (char space : {' ', '\t', '\r', '\n'}) m_strictValues[static_cast<unsigned char>(space)] = kSpaceMark;
}

std::string Base64Codec::Encode(std::string_view bytes) const {
  std::string out = platform::StringToOverwrite(EncodedLength(bytes.size()));
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t whole = bytes.size() - bytes.size() % 3;
  char* o = EncodeWholeGroups(in, whole, out.data());
  const std::size_t rest = bytes.size() - whole;
  if (rest > 0) {
    const std::size_t i = whole;
    // A missing second byte counts as zero bits: "M" gives 0x4D0000, so 19 and 16, "TQ", then two
    // pads; "Ma" gives "TWE=".
    const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
    *o++ = kAlphabet[(group >> 18) & 0x3F];
    *o++ = kAlphabet[(group >> 12) & 0x3F];
    *o++ = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : kPad;
    *o++ = kPad;
  }
  return out;
}

// Six bytes at a time from one 8-byte load (the two bytes past them are not used), as four pairs of characters
// put out in one 8-byte store; while 8 bytes are left to load. The last groups go three bytes at a time.
char* Base64Codec::EncodeWholeGroups(const unsigned char* in, std::size_t whole, char* o) const {
  std::size_t i = 0;
  const auto load = [in](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, in + at, sizeof word);
    return std::endian::native == std::endian::little ? __builtin_bswap64(word) : word;
  };
  const auto put = [this, &o](std::uint64_t word) {  // the 48 bits from bit 63 down
    const std::uint64_t p0 = m_pairs[(word >> 52) & 0xFFF];
    const std::uint64_t p1 = m_pairs[(word >> 40) & 0xFFF];
    const std::uint64_t p2 = m_pairs[(word >> 28) & 0xFFF];
    const std::uint64_t p3 = m_pairs[(word >> 16) & 0xFFF];
    const std::uint64_t chars = std::endian::native == std::endian::little ? p0 | (p1 << 16) | (p2 << 32) | (p3 << 48)
                                                                           : (p0 << 48) | (p1 << 32) | (p2 << 16) | p3;
    std::memcpy(o, &chars, sizeof chars);
    o += sizeof chars;
  };
  // The second load reads in[i + 6] to in[i + 13], so 14 bytes must remain although 12 are used.
  // With whole = 15 this runs once and the last loop takes the other 3.
  for (; i + 14 <= whole; i += 12) {
    const std::uint64_t a = load(i);
    const std::uint64_t b = load(i + 6);
    put(a);
    put(b);
  }
  for (; i + 8 <= whole; i += 6) put(load(i));
  for (; i < whole; i += 3) {
    const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    std::memcpy(o, &m_pairs[group >> 12], 2);
    std::memcpy(o + 2, &m_pairs[group & 0xFFF], 2);
    o += 4;
  }
  return o;
}

std::string Base64Codec::Decode(std::string_view text) const {
  // Room for the most that can come out: three bytes cost four characters, and white space or pads
  // only lower the count.
  std::string out = platform::StringToOverwrite(text.size() / 4 * 3);
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  std::uint32_t group = 0;
  int filled = 0;
  while (i < size) {
    if (filled == 0) {
      // Entered only between groups, since the quick loop knows nothing of characters already
      // gathered. In "TW Fu" it stops at once and the slow path joins the four.
      i = DecodeWholeGroups(in, i, size, o);
      if (i >= size) break;
    }
    const std::uint8_t value = m_values[in[i++]];
    if (value == kSpaceMark) continue;
    group = (group << 6) | value;
    if (++filled == 4) {
      o = PutGroup(o, group);
      group = 0;
      filled = 0;
    }
  }
  // Up to three characters left over make no group; each '=' at the end drops one byte.
  const std::size_t decoded = static_cast<std::size_t>(o - reinterpret_cast<unsigned char*>(out.data()));
  const std::size_t pads = TrailingPads(text);
  // A pad was decoded as 0, so "TWE=" made 4D 61 00 and loses its last byte. The comparison keeps
  // "==", which decodes to no bytes, from wrapping below zero.
  out.resize(decoded > pads ? decoded - pads : 0);
  return out;
}

bool Base64Codec::DecodeStrict(std::string_view text, std::string& bytes, std::size_t limit) const {
  bytes.clear();
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == kPad) break;
    const std::uint8_t value = m_strictValues[static_cast<unsigned char>(c)];
    if (value == kSpaceMark) continue;
    if (value == kOutsideMark) {
      bytes.clear();
      return false;
    }
    // Old bits fall off the top of the buffer; at most 12 are pending after this step, so none
    // still needed is lost.
    buffer = (buffer << 6) | value;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Past the limit bytes are dropped but the scan goes on, so a foreign character before the
      // first '=' still fails the call.
      if (bytes.size() < limit) bytes += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return true;
}

std::size_t Base64Codec::DecodeWholeGroups(const unsigned char* in, std::size_t i, std::size_t size,
                                           unsigned char*& o) const {
  for (; size - i >= 4; i += 4) {
    const std::uint8_t a = m_values[in[i]];
    const std::uint8_t b = m_values[in[i + 1]];
    const std::uint8_t c = m_values[in[i + 2]];
    const std::uint8_t d = m_values[in[i + 3]];
    // Alphabet values stay below 64, so bit 7 of the OR is set only if one of the four is white
    // space.
    if (((a | b | c | d) & kSpaceMark) != 0) break;
    o = PutGroup(o, (std::uint32_t{a} << 18) | (std::uint32_t{b} << 12) | (std::uint32_t{c} << 6) | d);
  }
  return i;
}

unsigned char* Base64Codec::PutGroup(unsigned char* o, std::uint32_t group) {
  o[0] = static_cast<unsigned char>(group >> 16);
  o[1] = static_cast<unsigned char>(group >> 8);
  o[2] = static_cast<unsigned char>(group);
  return o + 3;
}

std::size_t Base64Codec::TrailingPads(std::string_view text) {
  std::size_t pads = 0;
  // White space between pads is passed over too: "TQ= =" has two.
  for (std::size_t i = text.size(); i > 0; --i) {
    const char c = text[i - 1];
    if (IsBase64Space(c)) continue;
    if (c != kPad) break;
    ++pads;
  }
  return pads;
}

std::string Base64Encode(std::string_view bytes) { return SharedCodec().Encode(bytes); }
std::string Base64Decode(std::string_view text) { return SharedCodec().Decode(text); }
bool Base64DecodeStrict(std::string_view text, std::string& bytes, std::size_t limit) {
  return SharedCodec().DecodeStrict(text, bytes, limit);
}

}  // namespace platform
