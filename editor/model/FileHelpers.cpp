/*
 * Checks paths and loads small texts through POSIX calls. The reader asks the existence check
 * first, so a missing file quietly gives an empty text, while one that exists but does not open as
 * a regular file also brings up a message. The bytes are then converted piece by piece, with one
 * flag carrying a final CR over to the next piece.
 */
#include "editor/model/FileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/model/Ansi.h"
#include "platform/win/MessageBox.h"

namespace pellon {

namespace {

constexpr std::size_t kMaxPathCharacters = 260;
constexpr std::size_t kPieceSize = 255;
// A text file larger than this is not read (the editor reads small configuration and data texts).
constexpr std::size_t kMaxTextFile = std::size_t{256} * 1024 * 1024;

std::size_t Utf8Characters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    // Bytes of the form 10xxxxxx continue a character, so a Chinese character of three bytes
    // counts once against the path limit.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

void ShowCannotOpen() { platform::ShowMessageCp936(Ansi("打不开文件!")); }

}  // namespace

bool IsPathExist(std::string_view path) {
  if (path.empty() || Utf8Characters(path) > kMaxPathCharacters) return false;
  std::string name(path);
  if (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0;
}

std::string GetFileExt(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string ReadTextFile(const std::string& path) {
  if (!IsPathExist(path)) return {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // Opening a folder read-only can succeed, so the file type is tested as well.
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    ShowCannotOpen();
    return {};
  }
  std::string text;
  char piece[kPieceSize];
  bool pendingCr = false;  // a CR at the end of the previous piece
  while (true) {
    ssize_t got = ::read(fd, piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || text.size() > kMaxTextFile) {
      ::close(fd);
      return {};
    }
    std::string part;
    // A zero byte drops only the rest of its own piece; reading goes on with the next one.
    for (ssize_t i = 0; i < got && piece[i] != '\0'; ++i) part += piece[i];
    // CR LF becomes LF, also across the boundary of two pieces.
    std::string converted;
    if (pendingCr) {
      if (part.empty() || part[0] != '\n') converted += '\r';
      pendingCr = false;
    }
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (part[i] == '\r' && i + 1 < part.size() && part[i + 1] == '\n') continue;
      // Whether an LF follows the last byte of a full piece is known only after the next read, so
      // the CR waits.
      if (part[i] == '\r' && i + 1 == sizeof piece) {
        pendingCr = true;
        continue;
      }
      converted += part[i];
    }
    text += converted;
    if (got < static_cast<ssize_t>(sizeof piece)) break;
  }
  if (pendingCr) text += '\r';
  ::close(fd);
  return text;
}

}  // namespace pellon
