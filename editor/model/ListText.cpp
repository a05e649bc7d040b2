/*
 * Plain byte-string helpers without shared state. Both item readers first add missing outer pipes
 * and then walk from pipe to pipe, so they agree on unfinished lists. The XML functions change
 * their argument in place and build on ReplaceAll, where the order of the replacements matters.
 */
#include "editor/model/ListText.h"

#include <algorithm>

namespace pellon {

std::string GetPipeItem(std::string_view list, int n) {
  // Also catches the empty text, so front() and back() below have a character to read.
  if (list.find('|') == std::string_view::npos) return std::string(list);
  std::string normal(list);
  if (normal.front() != '|') normal.insert(0, 1, '|');
  if (normal.back() != '|') normal.push_back('|');
  if (n < 1) return {};
  size_t start = 0;
  // Moves start to the pipe that opens item n. For "a|b", made "|a|b|", and n = 2 it moves from 0
  // to 2, and the next pipe at 4 ends the item "b".
  for (int item = 1; item < n; ++item) {
    start = normal.find('|', start + 1);
    if (start == std::string::npos || start + 1 >= normal.size()) return {};
  }
  const size_t end = normal.find('|', start + 1);
  if (end == std::string::npos) return {};
  return normal.substr(start + 1, end - start - 1);
}

std::vector<std::string> FirstPipeItems(std::string_view list, int count) {
  std::vector<std::string> items;
  if (count < 1) return items;
  items.reserve(static_cast<size_t>(count));
  if (list.find('|') == std::string_view::npos) {
    items.assign(static_cast<size_t>(count), std::string(list));
    return items;
  }
  std::string normal(list);
  if (normal.front() != '|') normal.insert(0, 1, '|');
  if (normal.back() != '|') normal.push_back('|');
  size_t start = 0;
  while (static_cast<int>(items.size()) < count) {
    const size_t end = start + 1 < normal.size() ? normal.find('|', start + 1) : std::string::npos;
    if (end == std::string::npos) break;
    items.push_back(normal.substr(start + 1, end - start - 1));
    // The pipe closing one item opens the next.
    start = end;
  }
  items.resize(static_cast<size_t>(count));  // past the last item: empty, as GetPipeItem gives
  return items;
}

// Outer pipes are not added here: "a|b" gives 1, "|a|b|" gives 3.
int CountPipeItems(std::string_view list) { return static_cast<int>(std::count(list.begin(), list.end(), '|')); }

// Items are not escaped, so one containing '|' reads back as several.
std::string JoinPipeItems(const std::vector<std::string>& items) {
  if (items.empty()) return {};
  std::string list = "|";
  for (const auto& item : items) list += item + "|";
  return list;
}

int FindTextFrom(int start, std::string_view text, std::string_view sub) {
  if (start < 0) start = 0;
  // A start equal to the size is allowed; an empty sub is found there.
  if (static_cast<size_t>(start) > text.size()) return -1;
  const size_t at = text.find(sub, static_cast<size_t>(start));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  // Continues behind the inserted text, so a replacement containing `what`, as "&amp;" contains
  // "&", is not replaced again.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

void EscapeXml(std::string& text) {
  // Must come first, or the & of "&lt;" would be escaped again.
  ReplaceAll(text, "&", "&amp;");
  ReplaceAll(text, "<", "&lt;");
  ReplaceAll(text, ">", "&gt;");
}

void DropXmlControlChars(std::string& text) {
  std::erase_if(text, [](char c) {
    // As signed chars, bytes from 0x80 up would be negative and be removed too.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
  });
}

bool IsXmlName(std::string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
    const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

void UnescapeXml(std::string& text) {
  ReplaceAll(text, "&lt;", "<");
  ReplaceAll(text, "&gt;", ">");
  // Must come last: "&amp;lt;" has to become "&lt;", not "<".
  ReplaceAll(text, "&amp;", "&");
}

std::string MakeTabs(int n) { return n > 0 ? std::string(static_cast<size_t>(n), '\t') : std::string(); }

}  // namespace pellon
