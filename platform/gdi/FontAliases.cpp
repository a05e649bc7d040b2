#include "platform/gdi/FontAliases.h"

#include <cstdlib>
#include <filesystem>

#include "platform/win/Folders.h"

namespace platform {

std::string UseShippedFontAliases() {
  if (const char* chosen = std::getenv("FONTCONFIG_FILE"); chosen && *chosen) return chosen;
  const std::string candidates[] = {JoinPath(ProgramFolder(), "fonts/fonts.conf"), VELMORA_SHIPPED_FONTCONFIG};
  for (const std::string& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      setenv("FONTCONFIG_FILE", candidate.c_str(), 1);
      return candidate;
    }
  }
  return {};
}

}  // namespace platform
