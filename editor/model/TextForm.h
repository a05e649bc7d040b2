#pragma once
// The host's text form of a record document, and the base64 file helpers of the automation methods.
//
// The text form is the base64 text (standard alphabet, '=' padding, one line) of a standard zip archive whose
// first entry is the document's native file. This editor names the entry "TempPellon.plq"; a reader accepts any
// name. Both directions work in memory: no file is written, so two conversions at the same time (in one process
// or in several) can never mix documents.

#include <string>
#include <string_view>

namespace pellon {

inline constexpr char kTextFormEntryName[] = "TempPellon.plq";

// The text form of a native file's bytes; empty when the archive cannot be made.
std::string NativeBytesToTextForm(std::string_view nativeBytes);

enum class TextFormStatus {
  kOk,
  kEmpty,        // an empty text: the caller starts a new, empty document
  kUnzipFailed,  // not base64 of a zip archive, damaged, or larger than the unzip cap
};

// The native file's bytes held in a text form. The text may be wrapped (white space is skipped).
TextFormStatus TextFormToNativeBytes(std::string_view text, std::string& nativeBytes);

// The message shown when a text form cannot be unzipped (code page 936): "文件格式有误，解压文件失败！".
std::string TextFormUnzipFailedMessage();

// Decodes base64 text and writes the bytes as the new content of path (through a temporary file and a rename).
// False for an empty path or when the file cannot be written; an empty text gives an empty file.
bool Base64ToFile(std::string_view text, const std::string& path);
// The base64 text of a file's bytes; empty when it cannot be read.
std::string FileToBase64(const std::string& path);

}  // namespace pellon
