/*
 * Runs the document control's HTTP and FTP transfers and turns their outcomes into the texts or
 * bodies that its callers expect. Each call builds a request, hands it to HttpPerform for an
 * answer in memory or to HttpDownload for one saved as a file, and then maps the failure kind to a
 * fixed text. Error pages sent with a good status are caught by title checks that run before the
 * download replaces the local file. The overloads without settings take a copy of the process-wide
 * defaults for that one transfer.
 */
#include "platform/net/Transfers.h"

#include <algorithm>

#include <cstdint>
#include <unistd.h>

#include "platform/archive/Archive.h"
#include "platform/net/Address.h"
#include "platform/net/FtpClient.h"
#include "platform/text/Cp936.h"
#include "platform/win/AtomicFile.h"

namespace platform {
namespace {

// How much of an answer the page-title checks look at, as the control read its first block.
constexpr std::size_t kGetTitleWindow = 512;
// Both windows must stay within kDownloadHeadBytes (4096), because a download check is given no
// more than that.
constexpr std::size_t kPostTitleWindow = 1024;

// Changes only A to Z, whatever the locale, so the bytes of multi-byte UTF-8 characters stay
// intact.
std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// True when the lower-cased start of the answer holds `marker` in UTF-8 or in code page 936.
bool HeadHolds(std::string_view head, std::size_t window, std::string_view utf8Marker) {
  // Only the answer is lowered, so markers must be written in lower case. A marker that crosses
  // the end of the window is not found.
  const std::string lower = LowerAscii(head.substr(0, std::min(window, head.size())));
  if (lower.find(utf8Marker) != std::string::npos) return true;
  const std::string cp936Marker = Utf8ToCp936(utf8Marker);
  // A marker of plain ASCII is the same in both encodings, so the second search would only repeat
  // the first.
  return cp936Marker != utf8Marker && lower.find(cp936Marker) != std::string::npos;
}

// The markers leave the title open, so "<title>404 Not Found</title>" matches and so does a title
// with more text after these words.
bool IsMissingFilePage(std::string_view head) {
  return HeadHolds(head, kGetTitleWindow, "<title>文件不存在") ||
         HeadHolds(head, kGetTitleWindow, "<title>404 not found");
}

// This marker includes the closing tag, so the title must be exactly this text.
bool IsCannotDisplayPage(std::string_view head) {
  return HeadHolds(head, kPostTitleWindow, "<title>无法显示网页</title>");
}

// The failures that mean the address could not be opened at all.
bool IsOpenFailure(NetFailure failure) {
  // HttpStatus covers every status from 400 up; GetToFileError takes out 404 and 410 before it
  // asks here.
  switch (failure) {
    case NetFailure::BadAddress:
    case NetFailure::UnsupportedProtocol:
    case NetFailure::ResolveHost:
    case NetFailure::Connect:
    case NetFailure::Redirect:
    case NetFailure::HttpStatus: return true;
    default: return false;
  }
}

// The order of the tests matters, as IsOpenFailure would also claim a 404. Status 404 gives
// kTextFileMissing, status 500 gives kTextCannotOpenFile, and a time-out keeps the transfer's own
// text.
std::string GetToFileError(const HttpResponse& response) {
  if (response.ok) return {};
  if (response.failure == NetFailure::Refused) return kTextFileMissing;
  if (response.failure == NetFailure::HttpStatus && (response.statusCode == 404 || response.statusCode == 410)) {
    return kTextFileMissing;
  }
  if (IsOpenFailure(response.failure)) return kTextCannotOpenFile;
  return response.error;
}

// Statuses 307 and 308 are not in the set, so HttpGetText handles them like any other answer below
// 400.
bool IsFollowedRedirect(long status) { return status == 301 || status == 302 || status == 303; }

// The last path component of a name a server sent, so that it can only name a file inside the caller's folder.
std::string BareFileName(std::string_view name) {
  // Both separators count, whatever the server's system: in "..\..\x.doc" the last one is at index
  // 5, so six characters go and "x.doc" remains. A name ending in a separator becomes empty.
  const size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  if (name == "." || name == "..") return {};
  return std::string(name);
}

struct CheckOutAnswer {
  std::string fileName;
  std::string bytes;
};

// Reads the check-out answer; false when it is malformed.
bool ReadCheckOutAnswer(std::string answer, CheckOutAnswer* out) {
  try {
    Archive archive = Archive::Loading(std::move(answer));
    // The unused first string must still be read, because the fields follow one another and this
    // moves on to the name.
    archive.ReadString();
    // Convert first, then cut: the second byte of a code page 936 character can equal a backslash,
    // and cutting the raw bytes there would split the character.
    out->fileName = BareFileName(Cp936ToUtf8(archive.ReadString()));
    std::int32_t length = 0;
    archive >> length;
    // The length is signed. Without this test, -1 would become a huge size in the cast below.
    if (length < 1) return false;
    out->bytes = archive.ReadBytes(static_cast<std::size_t>(length));
    return true;
  } catch (const ArchiveError&) {
    // *out may already hold the name at this point, so it is meaningful only when the result is
    // true.
    return false;
  }
}

}  // namespace

std::vector<HttpHeader> ParseHeaderLines(std::string_view lines) {
  std::vector<HttpHeader> headers;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    std::string_view line = lines.substr(0, end);
    // A last line without a line feed leaves nothing to parse, which ends the loop.
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  }
  return headers;
}

std::string HttpGetToFile(const std::string& address, const std::string& localFile, const NetSettings& settings) {
  HttpRequest request;
  request.url = address;
  request.followRedirects = true;
  const HttpResponse response =
      HttpDownload(request, localFile, settings, [](std::string_view head) { return !IsMissingFilePage(head); });
  // A page rejected by the title check arrives here as Refused and gets the same text as a real
  // 404.
  return GetToFileError(response);
}

std::string HttpGetToFile(const std::string& address, const std::string& localFile) {
  return HttpGetToFile(address, localFile, DefaultNetSettings());
}

std::string HttpGetText(const std::string& address, std::string_view extraHeaders, const NetSettings& settings) {
  if (address.empty() || !IsHttpAddress(address)) return {};
  HttpRequest request;
  request.url = address;
  request.headers = ParseHeaderLines(extraHeaders);
  HttpResponse response = HttpPerform(request, settings);
  // The request leaves followRedirects off, so a 302 comes back as a success with its target in
  // redirectUrl, and the single hop is made here.
  if (response.ok && IsFollowedRedirect(response.statusCode)) {
    if (response.redirectUrl.empty() || !IsHttpAddress(response.redirectUrl)) return {};
    request.url = response.redirectUrl;
    response = HttpPerform(request, settings);
    // The second answer must be exactly 200, so another redirect ends with the empty text.
    if (response.statusCode != 200) return {};
  }
  return response.ok ? response.body : std::string();
}

std::string HttpGetText(const std::string& address, std::string_view extraHeaders) {
  return HttpGetText(address, extraHeaders, DefaultNetSettings());
}

std::string HttpPostData(const std::string& data, int kind, const std::string& address, const NetSettings& settings) {
  if (address.empty() || !IsHttpAddress(address)) return {};
  HttpRequest request;
  request.method = "POST";
  request.url = address;
  // Any kind other than 0 sends the data itself.
  if (kind == 0) {
    request.bodyFile = data;
  } else {
    request.body = data;
  }
  const HttpResponse response = HttpPerform(request, settings);
  // This is the one failure with a text of its own; the others return the empty text, which looks
  // the same as an empty answer.
  if (kind == 0 && response.failure == NetFailure::LocalFile) return kTextFileMissing;
  return response.ok ? response.body : std::string();
}

std::string HttpPostData(const std::string& data, int kind, const std::string& address) {
  return HttpPostData(data, kind, address, DefaultNetSettings());
}

std::string HttpPostToFile(const std::string& address, const std::string& localFile, const NetSettings& settings) {
  if (address.empty() || localFile.empty()) return {};
  HttpRequest request;
  request.method = "POST";
  request.url = address;
  const HttpResponse response =
      HttpDownload(request, localFile, settings, [](std::string_view head) { return !IsCannotDisplayPage(head); });
  if (response.ok) return {};
  // The texts below are shown to the user, so they use this form of the address instead of the one
  // requested.
  const std::string shownAddress = AddressWithoutCredentials(address);
  if (response.failure == NetFailure::Refused ||
      (response.failure == NetFailure::HttpStatus && response.statusCode == 404)) {
    return kTextHttp404Prefix + shownAddress;
  }
  // 404 has already returned, so this serves statuses such as 500. The text is built here because
  // response.error does not name the address.
  if (response.failure == NetFailure::HttpStatus) {
    return "HTTP 错误 " + std::to_string(response.statusCode) + " - " + shownAddress;
  }
  if (response.failure == NetFailure::LocalFile) return kTextTempFileFailed;
  return response.error;
}

std::string HttpPostToFile(const std::string& address, const std::string& localFile) {
  return HttpPostToFile(address, localFile, DefaultNetSettings());
}

bool FetchCheckOutArchive(const std::string& address, const std::string& localFile, std::string* fileName,
                          std::string* error, const NetSettings& settings) {
  // Cleared first so that every failure leaves the name empty. *error is not cleared, and an empty
  // argument or a malformed answer leaves it unchanged.
  fileName->clear();
  if (address.empty() || localFile.empty()) return false;
  ::unlink(localFile.c_str());
  // The old local file is already removed at this point, so a failed transfer does not bring it
  // back.
  HttpRequest request;
  request.method = "POST";
  request.url = address;
  HttpResponse response = HttpPerform(request, settings);
  if (!response.ok) {
    *error = response.error;
    return false;
  }
  // An empty answer is a success without a file; the caller recognises it by the empty name.
  if (response.body.empty()) return true;
  CheckOutAnswer answer;
  if (!ReadCheckOutAnswer(std::move(response.body), &answer)) return false;
  std::string problem;
  if (!SaveFileAtomically(localFile, answer.bytes, &problem)) {
    *error = NetFailureText(NetFailure::LocalFile);
    return false;
  }
  *fileName = std::move(answer.fileName);
  // The name is handed over only once the file is saved. It can still be empty then, for example
  // when the server sent "..".
  return true;
}

bool FetchCheckOutArchive(const std::string& address, const std::string& localFile, std::string* fileName,
                          std::string* error) {
  return FetchCheckOutArchive(address, localFile, fileName, error, DefaultNetSettings());
}

std::string FtpGetFile(const std::string& remote, const std::string& localFile, const std::string& server,
                       const std::string& userName, const std::string& password, const NetSettings& settings) {
  if (server.empty()) return kTextNoServerAddress;
  std::string serverAddress;
  // Only the verdict is used: the download below gets the server text as the caller gave it.
  if (!FtpServerAddress(server, &serverAddress, nullptr)) return kTextConnectFailed;
  const NetResult result =
      FtpDownload(FtpSite{server, userName, password}, remote, localFile, FtpExisting::Keep, settings);
  if (result.ok) return {};
  switch (result.failure) {
    case NetFailure::RemoteFile:
    case NetFailure::LocalFile:
    case NetFailure::BadAddress: return kTextOpenFileFailed;
    // An empty return means success, so a failure without a text of its own must fall back to a
    // fixed one.
    default: return result.error.empty() ? std::string(kTextConnectFailed) : result.error;
  }
}

std::string FtpGetFile(const std::string& remote, const std::string& localFile, const std::string& server,
                       const std::string& userName, const std::string& password) {
  return FtpGetFile(remote, localFile, server, userName, password, DefaultNetSettings());
}

}  // namespace platform
