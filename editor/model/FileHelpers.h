#pragma once
// Small file helpers of the editor: whether a path exists, a file name's extension, and reading a text file.
// Paths are UTF-8.

#include <string>
#include <string_view>

namespace pellon {

// Whether a file or folder exists. An empty path and one longer than 260 characters do not; one trailing '/' or
// '\\' is ignored.
bool IsPathExist(std::string_view path);

// The text after the last '.', in its own case; empty when there is none.
std::string GetFileExt(std::string_view path);

// The whole content of a text file with CR LF read as LF (as a text-mode read gives it), read in pieces of 255
// bytes of which each ends at its first zero byte. Empty when the file does not exist; when it exists but cannot
// be read, the message "打不开文件!" is shown and the result is empty.
std::string ReadTextFile(const std::string& path);

}  // namespace pellon
