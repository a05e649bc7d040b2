/*
 * Fills font records, either with the default font or from the classic list of arguments. Both
 * ways set the name through SetFaceName, which keeps it terminated and whole.
 */
#include "platform/gdi/GdiObjects.h"

#include "platform/text/ByteString.h"

namespace platform {

void LogFont::SetFaceName(std::string_view cp936) {
  // Records are compared with memcmp, so bytes left from a longer earlier name would make equal
  // fonts differ.
  std::memset(faceName, 0, sizeof faceName);
  size_t end = 0;
  while (end < cp936.size() && cp936[end] != '\0') {
    const size_t length = CharLengthAt(cp936, end);
    // One byte is kept for the terminator: after 30 bytes, a double-byte character would reach 32,
    // over the limit of 31, so the name ends at 30.
    if (end + length > sizeof faceName - 1) break;
    end += length;
  }
  std::memcpy(faceName, cp936.data(), end);
}

Font::Font() {
  logFont_.height = -12;
  logFont_.weight = FW_NORMAL;
  logFont_.charSet = GB2312_CHARSET;
  logFont_.SetFaceName("\xCB\xCE\xCC\xE5");  // 宋体
}

Font Font::Create(int height, int width, int escapement, int orientation, int weight, bool italic,
                  bool underline, bool strikeOut, int charSet, std::string_view faceNameCp936) {
  LogFont lf;
  lf.height = height;
  lf.width = width;
  lf.escapement = escapement;
  lf.orientation = orientation;
  lf.weight = weight;
  lf.italic = italic ? 1 : 0;
  lf.underline = underline ? 1 : 0;
  lf.strikeOut = strikeOut ? 1 : 0;
  lf.charSet = static_cast<std::uint8_t>(charSet);
  lf.SetFaceName(faceNameCp936);
  return Font(lf);
}

}  // namespace platform
