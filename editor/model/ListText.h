#pragma once
// Pipe lists ("|a|b|", items counted from 1), searching, and the XML text helpers of the model's writers.

#include <string>
#include <string_view>
#include <vector>

namespace pellon {

// Item n (from 1) of a pipe list; a text without '|' is returned whole for every n; empty for n out of range.
std::string GetPipeItem(std::string_view list, int n);
// The number of '|' characters: a normalised list of k items gives k + 1.
int CountPipeItems(std::string_view list);
// Items 1 to count of a pipe list, each as GetPipeItem gives it, in one walk over the list.
std::vector<std::string> FirstPipeItems(std::string_view list, int count);
// "|a|b|" for the items a and b; empty for no items.
std::string JoinPipeItems(const std::vector<std::string>& items);

// Byte offset of the first occurrence of sub at or after start; -1 when none or start lies beyond the end.
int FindTextFrom(int start, std::string_view text, std::string_view sub);

// & < > as entities (quotation marks are left alone), and back.
void EscapeXml(std::string& text);
void UnescapeXml(std::string& text);
// Removes the control characters that XML cannot hold in any form (all below 0x20 but tab, line feed and carriage
// return). None of them can be the second byte of a code page 936 character.
void DropXmlControlChars(std::string& text);
// Whether a name can stand as an XML element or attribute name: a letter, '_' or a double-byte character first,
// then also digits, '-', '.' and ':'.
bool IsXmlName(std::string_view name);
// n tab characters (none for n <= 0).
std::string MakeTabs(int n);

// Replaces every occurrence of `what` (plain byte search, left to right, non-overlapping).
void ReplaceAll(std::string& text, std::string_view what, std::string_view with);

}  // namespace pellon
