/*
 * Turns bytes into Base64 text and back, with one codec that is built on first use and shared by
 * the two free functions at the end. Encoding pads the last group. Decoding skips white space,
 * counts the remaining characters first to size the result, then fills it group by group and cuts
 * off the bytes that trailing pads stand for.
 */
#include "editor/model/Base64.h"

namespace pellon {

namespace {

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const Base64Codec& SharedCodec() {
  static const Base64Codec codec;
  return codec;
}

}  // namespace

Base64Codec::Base64Codec() {
  for (int i = 0; i < 64; ++i) m_values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
}

std::string Base64Codec::Encode(std::string_view bytes) const {
  std::string out(EncodedLength(bytes.size()), '\0');
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* o = out.data();
  std::size_t i = 0;
  const std::size_t whole = bytes.size() - bytes.size() % 3;
  for (; i < whole; i += 3) {
    const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
    *o++ = kAlphabet[(group >> 18) & 0x3F];
    *o++ = kAlphabet[(group >> 12) & 0x3F];
    *o++ = kAlphabet[(group >> 6) & 0x3F];
    *o++ = kAlphabet[group & 0x3F];
  }
  const std::size_t rest = bytes.size() - whole;
  if (rest > 0) {
    // One leftover byte gives two characters and two pads, two leftover bytes give three
    // characters and one pad; the missing low bits are zero.
    const std::uint32_t group = (std::uint32_t{in[i]} << 16) | (rest == 2 ? std::uint32_t{in[i + 1]} << 8 : 0);
    *o++ = kAlphabet[(group >> 18) & 0x3F];
    *o++ = kAlphabet[(group >> 12) & 0x3F];
    *o++ = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : kPad;
    *o++ = kPad;
  }
  return out;
}

std::string Base64Codec::Decode(std::string_view text) const {
  // Characters that count: everything but white space.
  std::size_t counted = 0;
  std::size_t trailingPads = 0;
  for (char c : text) {
    if (IsBase64Space(c)) continue;
    ++counted;
    trailingPads = c == kPad ? trailingPads + 1 : 0;
  }
  // Only whole groups of four are decoded: ten counted characters make two groups, and the last
  // two characters are dropped.
  const std::size_t groups = counted / 4;
  std::string out(groups * 3, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  std::uint32_t group = 0;
  int filled = 0;
  std::size_t done = 0;
  for (std::size_t i = 0; i < text.size() && done < groups; ++i) {
    const char c = text[i];
    if (IsBase64Space(c)) continue;
    group = (group << 6) | m_values[static_cast<unsigned char>(c)];
    if (++filled == 4) {
      *o++ = static_cast<unsigned char>(group >> 16);
      *o++ = static_cast<unsigned char>(group >> 8);
      *o++ = static_cast<unsigned char>(group);
      group = 0;
      filled = 0;
      ++done;
    }
  }
  // Pads went through the loop like other characters, so their bytes are cut here: one group
  // ending in two pads gives 3 - 2 = 1 byte. More pads than bytes give an empty result.
  out.resize(out.size() > trailingPads ? out.size() - trailingPads : 0);
  return out;
}

std::string Base64Encode(std::string_view bytes) { return SharedCodec().Encode(bytes); }
std::string Base64Decode(std::string_view text) { return SharedCodec().Decode(text); }

}  // namespace pellon
