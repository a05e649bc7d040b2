/*
 * Steps through code page 936 text by whole characters, so that case folding and comparison never
 * alter a trail byte that looks like an ASCII letter. CharLengthAt gives the step and is right
 * only at the start of a character, which is why the loops here begin at index 0.
 */
#include "platform/text/ByteString.h"

namespace platform {
namespace {

unsigned char FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
unsigned char FoldUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

template <typename Fold>
std::string MapCase(std::string_view text, Fold fold) {
  std::string result(text);
  for (size_t i = 0; i < result.size(); i += CharLengthAt(result, i))
    if (CharLengthAt(result, i) == 1) result[i] = static_cast<char>(fold(static_cast<unsigned char>(result[i])));
  return result;
}

}  // namespace

size_t CharLengthAt(std::string_view text, size_t index) {
  return (IsDBCSLeadByte(text[index]) && index + 1 < text.size()) ? 2 : 1;
}

// For the bytes 81 41 42 and index 1 the first step ends at 2, past the index, so the answer is 0.
// An index at or past the end gives text.size().
size_t CharStartAt(std::string_view text, size_t index) {
  size_t start = 0;
  while (start < text.size()) {
    size_t next = start + CharLengthAt(text, start);
    if (next > index) break;
    start = next;
  }
  return start;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  while (i < a.size() && i < b.size()) {
    bool a_double = CharLengthAt(a, i) == 2;
    bool b_double = CharLengthAt(b, i) == 2;
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (!a_double) ca = FoldLower(ca);
    if (!b_double) cb = FoldLower(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (a_double && b_double) {
      unsigned char ta = static_cast<unsigned char>(a[i + 1]);
      unsigned char tb = static_cast<unsigned char>(b[i + 1]);
      if (ta != tb) return ta < tb ? -1 : 1;
      i += 2;
    } else {
      // Equal bytes with just one side double mean a lead byte cut off at the other text's end, so
      // the loop ends and the shorter text sorts first.
      ++i;
    }
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string MakeUpper(std::string_view text) { return MapCase(text, FoldUpper); }
std::string MakeLower(std::string_view text) { return MapCase(text, FoldLower); }

}  // namespace platform
