/*
 * Converts identifiers to and from registry text; Parse shares guid_detail::ParseText with
 * MakeGuid, so both accept the same forms.
 */
#include "platform/com/Guid.h"

#include <cstdio>

namespace platform {

std::string Guid::ToString() const {
  // The text takes 38 characters and a terminator.
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return text;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
  Guid guid;
  if (!guid_detail::ParseText(text, &guid)) return std::nullopt;
  return guid;
}

}  // namespace platform
