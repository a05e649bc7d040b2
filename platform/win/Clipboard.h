#pragma once
// Clipboard formats by number and name, over the desktop clipboard.
//
// CF_TEXT carries code page 936 text (the clipboard holds it as ordinary text, so other programs can paste it);
// a format registered by name ("Pellon Object", "Pellon FormatText", "ZAV Text Format" …) carries our own
// bytes under a MIME type of its own. Names are matched without regard to ASCII case, as format names are, and
// the same name always gives the same number within the process (numbers from 0xC000 up).
//
//   const uint32_t fragment = platform::RegisterClipboardFormat("Pellon FormatText");
//   platform::SetClipboardData({{fragment, archiveBytes}, {platform::CF_TEXT, plainCp936}});
//   if (auto bytes = platform::GetClipboardData(fragment)) ...

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

inline constexpr uint32_t CF_TEXT = 1;
inline constexpr uint32_t CF_BITMAP = 2;
inline constexpr uint32_t CF_DIB = 8;
inline constexpr uint32_t CF_UNICODETEXT = 13;

// The number of the format with this name (registered on first use); 0 for an empty name.
uint32_t RegisterClipboardFormat(std::string_view name);
// The name of a registered format; empty for the standard formats and unknown numbers.
std::string ClipboardFormatName(uint32_t format);
// The MIME type a format travels under: "text/plain" for CF_TEXT and CF_UNICODETEXT,
// "application/x-velmora-<name in lower case, other characters as '-'>" for a registered format, empty otherwise.
QString ClipboardMimeType(uint32_t format);

// Replaces the clipboard's contents with all the given formats at once. CF_TEXT data is code page 936 text,
// CF_UNICODETEXT data UTF-8 text; a registered format's data is stored as it is. False when there is no
// clipboard (no application object) or a format is unknown.
bool SetClipboardData(const std::vector<std::pair<uint32_t, std::string>>& formats);
// The clipboard's data in a format (CF_TEXT: the text in code page 936; CF_UNICODETEXT: UTF-8); nullopt when the
// clipboard does not offer it.
std::optional<std::string> GetClipboardData(uint32_t format);
bool IsClipboardFormatAvailable(uint32_t format);

// CF_TEXT shortcuts.
inline bool SetClipboardText(std::string_view cp936) { return SetClipboardData({{CF_TEXT, std::string(cp936)}}); }
inline std::optional<std::string> GetClipboardText() { return GetClipboardData(CF_TEXT); }

}  // namespace platform
