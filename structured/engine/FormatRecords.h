#pragma once
// The character and paragraph format records that the format toolbar, the view, the automation methods and
// the engine pass by value: size (44), mask, value and (characters) a face name of 32 bytes.

#include <cstdint>

namespace structured {

struct CharFormatRec {
  uint32_t size = 44;
  uint32_t mask = 0;
  int32_t value = 0;
  char faceName[32] = {};
};
static_assert(sizeof(CharFormatRec) == 44);

struct ParaFormatRec {
  uint32_t size = 44;
  uint32_t mask = 0;
  int32_t value = 0;
  uint32_t reserved[8] = {};
};
static_assert(sizeof(ParaFormatRec) == 44);

}  // namespace structured
