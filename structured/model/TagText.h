#pragma once
// Small text helpers of the native tagged format: escaping of text and attribute values, the string maps that
// a node's tag head is split into, and the check of element names used as tag names in the outline forms.

#include <string>
#include <string_view>

#include "structured/model/StringMap.h"

namespace structured {

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;", '"' -> "&quot;", and a line end (LF, CR) -> "&#10;", "&#13;".
// None of these bytes can be the trail byte of a double-byte character, so the text is never cut inside one.
std::string EscapeText(std::string_view text);
// The same, appended to `out`.
void AppendEscaped(std::string& out, std::string_view text);
// The reverse: "&lt;", "&gt;", "&quot;", "&amp;", "&#10;" and "&#13;"; anything else stays as it is.
std::string UnescapeText(std::string_view text);
// The same into `out`, replacing what it held.
void AssignUnescaped(std::string& out, std::string_view text);

// ` name="value"` with the value escaped (the leading blank included).
std::string AttrText(std::string_view name, std::string_view value);
// The same, appended to `out`.
void AppendAttr(std::string& out, std::string_view name, std::string_view value);

// A whole number in decimal, appended to `out`.
void AppendInt(std::string& out, long long value);
// A real number rounded to a whole one as "%.0f" prints it (halves to even, "-0" for a small negative one).
void AppendRounded(std::string& out, double value);

// A props value may hold neither a double quote nor the item separator: both are dropped from the text.
std::string CleanPropsValue(std::string_view value);

// A tag name for the outline forms: the text itself when it is a well-formed name (a letter, "_" or a
// double-byte character first; then also digits, "-" and "."), else the text with every other character
// replaced by "_" (and "_" put in front of a leading digit, "-" or "."). Empty stays empty.
std::string OutlineTagName(std::string_view name);

// Splits a tag head (" name=\"value\" props=\"k:v; k2:v2\">") into its attribute map and props map.
// Returns false for an empty text (nothing was parsed). Malformed items are dropped; nothing is read beyond the
// text. Names and props keys over 31 bytes and props values over 511 bytes are dropped, except a table's grid
// texts (its column widths and row heights, one number for each), which may run to kMaxGridValueLength.
// Attribute values are unescaped.
bool SplitTagHead(std::string_view text, StringMap& props, StringMap& attrs);

inline constexpr size_t kMaxTagNameLength = 31;
// Whether a name can stand as an attribute name of the stored text and be read back: 1 to 31 bytes, none of
// them a blank, a line end, "=", a quote, "<", ">", "/" or "&".
bool IsStorableName(std::string_view name);
inline constexpr size_t kMaxPropsValueLength = 511;
inline constexpr size_t kMaxGridValueLength = 4 * 1024 * 1024;

// Map lookups: the value or `fallback`; presence.
std::string MapValue(const StringMap& map, std::string_view key, std::string_view fallback = {});
inline bool MapHas(const StringMap& map, std::string_view key) { return map.contains(key); }
// The value of `key` without a copy; empty when there is none. Valid while the map is unchanged.
std::string_view MapView(const StringMap& map, std::string_view key);

// Decimal value of a text as the originals read numbers: optional blanks and sign, then digits up to the first
// other character; 0 when there are none. Saturates instead of overflowing.
int ParseInt(std::string_view text);

}  // namespace structured
