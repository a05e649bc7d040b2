#pragma once
// Builds expected archive bytes by hand: little-endian numbers, length-prefixed strings, class and object tags.

#include <cstdint>
#include <string>
#include <string_view>

namespace pellon::test {

class ArchiveBytes {
 public:
  ArchiveBytes& I16(int value) { return Put(static_cast<std::uint16_t>(value), 2); }
  ArchiveBytes& U16(unsigned value) { return Put(value, 2); }
  ArchiveBytes& I32(std::int64_t value) { return Put(static_cast<std::uint32_t>(value), 4); }
  ArchiveBytes& F32(float value) {
    std::uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    __builtin_memcpy(&bits, &value, sizeof bits);
    return Put(bits, 4);
  }
  // A string with its one-byte length (all strings here are short).
  ArchiveBytes& Str(std::string_view text) {
    bytes_.push_back(static_cast<char>(text.size()));
    bytes_.append(text);
    return *this;
  }
  ArchiveBytes& Count(unsigned count) { return U16(count); }
  // A new class: 0xFFFF, the schema, the name's length and the name.
  ArchiveBytes& NewClass(std::string_view name, unsigned schema) {
    U16(0xFFFF).U16(schema).U16(static_cast<unsigned>(name.size()));
    bytes_.append(name);
    return *this;
  }
  // An object of a class seen before, by the class's index.
  ArchiveBytes& KnownClass(unsigned classIndex) { return U16(0x8000 | classIndex); }
  ArchiveBytes& Null() { return U16(0); }
  ArchiveBytes& Rect(int l, int t, int r, int b) { return I32(l).I32(t).I32(r).I32(b); }
  ArchiveBytes& Raw(std::string_view raw) {
    bytes_.append(raw);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  ArchiveBytes& Put(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return *this;
  }
  std::string bytes_;
};

}  // namespace pellon::test
