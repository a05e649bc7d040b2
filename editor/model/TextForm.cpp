/*
 * Turns a document's native bytes into base64 text of a one-entry zip and back, and moves base64
 * text to and from files. The two directions mirror each other: zip then encode, decode then
 * unzip.
 */
#include "editor/model/TextForm.h"

#include "editor/model/Ansi.h"
#include "editor/model/ZipHelpers.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Base64.h"

namespace pellon {

namespace {

// Files larger than this are not turned into text.
constexpr std::size_t kMaxBase64File = std::size_t{1} << 30;

}  // namespace

std::string NativeBytesToTextForm(std::string_view nativeBytes) {
  std::string zip;
  if (!ZipBytes(kTextFormEntryName, nativeBytes, zip)) return {};
  return platform::Base64Encode(zip);
}

TextFormStatus TextFormToNativeBytes(std::string_view text, std::string& nativeBytes) {
  if (text.empty()) return TextFormStatus::kEmpty;
  const std::string zip = platform::Base64Decode(text);
  std::string bytes;
  // Unzipping goes into a local string, so nativeBytes keeps its former content on failure.
  if (UnzipFirstEntry(zip, bytes) != UnzipStatus::kOk) return TextFormStatus::kUnzipFailed;
  nativeBytes = std::move(bytes);
  return TextFormStatus::kOk;
}

std::string TextFormUnzipFailedMessage() { return Ansi("文件格式有误，解压文件失败！"); }

bool Base64ToFile(std::string_view text, const std::string& path) {
  if (path.empty()) return false;
  return platform::SaveFileAtomically(path, platform::Base64Decode(text));
}

std::string FileToBase64(const std::string& path) {
  std::string bytes;
  // A file above the cap gives the same empty text as an unreadable one.
  if (path.empty() || !platform::ReadFileBytes(path, &bytes, nullptr, kMaxBase64File)) return {};
  return platform::Base64Encode(bytes);
}

}  // namespace pellon
