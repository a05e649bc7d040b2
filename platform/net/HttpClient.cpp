/*
 * Sends one HTTP request per call and collects the answer in memory or in a file. Both public
 * paths, HttpPerform and HttpDownload, prepare a BodySink and hand it to Run, which checks the
 * request, opens the body, sets up a fresh CurlEasy and performs it. During the transfer the
 * library calls ReadBody, ReceiveHeader and WriteBody, which work on the source, the response's
 * headers and the sink. ConcludeResponse then decides the outcome from the sink's flags, the
 * library's code and the HTTP status, in that order. HttpDownload commits its file only after that
 * outcome and the caller's check are both good.
 */
#include "platform/net/HttpClient.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/net/Address.h"
#include "platform/net/CurlEasy.h"
#include "platform/win/AtomicFile.h"

namespace platform {
namespace {

// How much of an error page a download keeps for its caller.
constexpr std::size_t kErrorBodyBytes = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Where a request's body comes from: bytes in memory or an open file.
struct BodySource {
  // A view, not a copy: the request's body must stay alive and unchanged until the transfer ends.
  std::string_view memory;
  std::FILE* file = nullptr;
  // The position in `memory`; a file keeps its own.
  std::size_t offset = 0;
};

size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
  auto* source = static_cast<BodySource*>(user);
  const size_t room = size * count;
  if (source->file) {
    const size_t got = std::fread(buffer, 1, room, source->file);
    // fread gives 0 both at the end and on an error. Returning 0 would tell the library that the
    // body is complete, so an error has to abort instead.
    if (got == 0 && std::ferror(source->file)) return CURL_READFUNC_ABORT;
    return got;
  }
  // A 10-byte body read into a 4-byte buffer goes out as 4, 4 and 2 bytes; the next call returns
  // 0, which ends the body.
  const size_t left = source->memory.size() - source->offset;
  const size_t n = std::min(room, left);
  std::memcpy(buffer, source->memory.data() + source->offset, n);
  source->offset += n;
  return n;
}

// Where the answer's body goes: all of it into memory, or into a file (keeping its first bytes, and the error
// page of a failed status in memory). Counts every byte against the bound.
struct BodySink {
  // WriteBody asks this handle for the status; Run sets it, because the handle does not exist
  // before then.
  CURL* handle = nullptr;
  // Zero means no bound.
  std::uint64_t limit = 0;
  std::uint64_t received = 0;
  bool tooLarge = false;
  bool fileFailed = false;
  // Where the body goes when `file` is null, so one of the two must be set.
  std::string* memory = nullptr;
  AtomicFile* file = nullptr;
  std::string head;
  std::string errorBody;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  // Checked before anything is stored: with a limit of 100 and 90 received, a chunk of 20 is
  // refused whole and `received` stays 90. Returning less than the chunk's size makes the library
  // stop the transfer.
  if (sink->limit > 0 && sink->received + bytes > sink->limit) {
    sink->tooLarge = true;
    return 0;
  }
  sink->received += bytes;
  const std::string_view chunk(data, bytes);
  if (!sink->file) {
    sink->memory->append(chunk);
    return bytes;
  }
  long status = 0;
  curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
  // An error page must not end up in the file the caller asked for, so it goes to memory instead.
  if (status >= 400) {
    // The inner min keeps the subtraction from going below zero. With 60 KiB kept and a chunk of
    // 16 KiB, room is 4 KiB.
    const size_t room = kErrorBodyBytes - std::min(kErrorBodyBytes, sink->errorBody.size());
    sink->errorBody.append(chunk.substr(0, room));
    // The full count is returned even when part of the chunk was dropped; a smaller number would
    // fail the transfer and hide the HTTP status.
    return bytes;
  }
  // A chunk can be shorter than the head, so the head may fill over several calls.
  if (sink->head.size() < kDownloadHeadBytes) {
    sink->head.append(chunk.substr(0, kDownloadHeadBytes - sink->head.size()));
  }
  if (!sink->file->Write(chunk)) {
    sink->fileFailed = true;
    return 0;
  }
  return bytes;
}

// Keeps the header lines of the last answer (a status line starts a new answer: redirects, 100 Continue).
size_t ReceiveHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::vector<HttpHeader>*>(user);
  const size_t bytes = size * count;
  std::string_view line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Clearing here leaves only the final answer's headers after a redirect, so a Location from an
  // earlier step does not remain.
  if (line.substr(0, 5) == "HTTP/") {
    headers->clear();
    return bytes;
  }
  const size_t colon = line.find(':');
  // Skips the blank line that closes the header block and lines without a name. The full count is
  // still returned, since anything else would stop the transfer.
  if (colon == std::string_view::npos || colon == 0) return bytes;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  headers->push_back({std::string(line.substr(0, colon)), std::string(value)});
  return bytes;
}

// The method may be put into the request line as it stands, so only 1 to 20 upper-case letters
// pass: "PATCH" does, "get" and "GET /x" do not.
bool IsMethodToken(std::string_view method) {
  return !method.empty() && method.size() <= 20 &&
         std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool IsHeaderName(std::string_view name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Leaves printable ASCII without space and colon; a colon would end the name early and move
    // the rest into the value.
    return u > 0x20 && u < 0x7f && c != ':';
  });
}

bool IsHeaderValue(std::string_view value) {
  // A line break would start another header line, and a NUL would cut the line short when it is
  // passed on as a C string. Other bytes, such as UTF-8 text, pass.
  return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  // With equal lengths, a matching prefix is the whole text.
  return a.size() == b.size() && HasPrefixNoCase(a, b);
}

bool HasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const HttpHeader& header) { return EqualsAsciiNoCase(header.name, name); });
}

// Checks the request before anything is sent; fills *url with the address to send.
bool CheckRequest(const HttpRequest& request, std::string* url, HttpResponse* response) {
  std::string problem;
  if (!NormalizeAddress(request.url, url, &problem)) {
    SetNetFailure(response, NetFailure::BadAddress, problem);
    return false;
  }
  const std::string scheme = AddressScheme(*url);
  if (scheme.empty()) {
    SetNetFailure(response, NetFailure::BadAddress, "the address names no protocol");
    return false;
  }
  if (scheme != "http" && scheme != "https") {
    SetNetFailure(response, NetFailure::UnsupportedProtocol, "only http and https addresses are reached");
    return false;
  }
  if (!IsMethodToken(request.method)) {
    SetNetFailure(response, NetFailure::BadAddress, "the request method is not a method name");
    return false;
  }
  for (const HttpHeader& header : request.headers) {
    if (!IsHeaderName(header.name) || !IsHeaderValue(header.value)) {
      SetNetFailure(response, NetFailure::BadAddress, "a request header holds a character a header may not hold");
      return false;
    }
  }
  // The content type has its own field and is not part of the header loop, but it ends up in a
  // header line all the same.
  if (!IsHeaderValue(request.contentType)) {
    SetNetFailure(response, NetFailure::BadAddress, "the content type holds a line break");
    return false;
  }
  return true;
}

// Opens the body file; its size goes to *size.
FilePtr OpenBodyFile(const std::string& path, curl_off_t* size, HttpResponse* response) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  struct stat info {};
  // The type is checked because fopen can succeed on a folder. Taking the size from the open file
  // ties it to the file that is then read.
  if (!file || ::fstat(::fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetNetFailure(response, NetFailure::LocalFile, "cannot read the file to send: " + path);
    return nullptr;
  }
  *size = static_cast<curl_off_t>(info.st_size);
  return file;
}

std::vector<std::string> HeaderLines(const HttpRequest& request) {
  std::vector<std::string> lines;
  for (const HttpHeader& header : request.headers) lines.push_back(header.name + ": " + header.value);
  // A header name with nothing after the colon tells the library to leave that header out. This
  // one would otherwise make it announce larger bodies and wait for a 100 Continue answer. A
  // caller's own Expect header is kept.
  if (!HasHeader(request.headers, "Expect")) lines.push_back("Expect:");
  // A Content-Type among the request's headers wins over the contentType field, so the two are not
  // both sent.
  if (!HasHeader(request.headers, "Content-Type")) {
    // An empty value keeps the library from sending its own form type for a body the caller did not type.
    lines.push_back(request.contentType.empty() ? "Content-Type:" : "Content-Type: " + request.contentType);
  }
  return lines;
}

// Chooses the library's mode for the method. GET and HEAD return early, so a body given with them
// is not sent.
void SetMethodAndBody(CURL* handle, const std::string& method, BodySource* source, curl_off_t bodySize) {
  if (method == "GET") {
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    return;
  }
  if (method == "HEAD") {
    // The library then sends HEAD and does not wait for a body, even when the answer announces a
    // length.
    curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    return;
  }
  curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadBody);
  curl_easy_setopt(handle, CURLOPT_READDATA, source);
  if (method == "PUT") {
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, bodySize);
    return;
  }
  // No POSTFIELDS pointer is set, so the library fetches the body through ReadBody, and the size
  // set here becomes the Content-Length.
  curl_easy_setopt(handle, CURLOPT_POST, 1L);
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, bodySize);
  // Other methods, such as PATCH or DELETE, run as a POST with only the method word replaced; an
  // empty body is then sent with length 0.
  if (method != "POST") curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
}

// Fills in status, addresses and size even for a failed transfer, so the caller can see how far it
// came. The order of the tests matters: a callback that stopped the transfer leaves only a general
// write error in `code`, so the sink's flags are asked first.
void ConcludeResponse(CurlEasy& easy, CURLcode code, const BodySink& sink, HttpResponse* response) {
  CURL* handle = easy.Handle();
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response->statusCode);
  const char* effective = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
    // Copied, because the text belongs to the handle and goes away with it.
    response->effectiveUrl = effective;
  }
  const char* redirect = nullptr;
  // Set when the answer was a redirect that was not followed, so the caller can decide about it.
  if (curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect) {
    response->redirectUrl = redirect;
  }
  response->bodySize = sink.received;
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    SetNetFailure(response, NetFailure::TooLarge, "the answer is larger than the allowed size");
  } else if (sink.fileFailed) {
    SetNetFailure(response, NetFailure::LocalFile, "cannot write the downloaded file");
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    // The address itself was checked before sending: only a redirect can lead elsewhere.
    SetNetFailure(response, NetFailure::Redirect, AddressWithoutCredentials(easy.Describe(code)));
  } else if (code != CURLE_OK) {
    SetNetFailure(response, ClassifyCurlCode(code), AddressWithoutCredentials(easy.Describe(code)));
  } else if (response->statusCode >= 400) {
    SetNetFailure(response, NetFailure::HttpStatus,
                  "the server answered with status " + std::to_string(response->statusCode), response->statusCode);
  } else {
    response->ok = true;
    response->failure = NetFailure::None;
  }
}

// Runs the request with the answer body going to `sink`.
HttpResponse Run(const HttpRequest& request, const NetSettings& settings, BodySink* sink) {
  HttpResponse response;
  std::string url;
  // Comes first, so a faulty request neither opens the body file nor starts a transfer.
  if (!CheckRequest(request, &url, &response)) return response;

  // The source and the file are declared before `easy`, so they are destroyed after the handle
  // that points at them.
  BodySource source;
  FilePtr bodyFile;
  curl_off_t bodySize = static_cast<curl_off_t>(request.body.size());
  // A body file takes precedence: when both are given, request.body is not sent and bodySize is
  // the file's size.
  if (!request.bodyFile.empty()) {
    bodyFile = OpenBodyFile(request.bodyFile, &bodySize, &response);
    if (!bodyFile) return response;
    source.file = bodyFile.get();
  } else {
    source.memory = request.body;
  }

  CurlEasy easy;
  if (!easy.Valid()) {
    SetNetFailure(&response, NetFailure::Transfer, "the transfer library could not start a transfer");
    return response;
  }
  CURL* handle = easy.Handle();
  easy.Apply(settings, "http,https");
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_USERAGENT, settings.userAgent.c_str());
  if (request.followRedirects) {
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative count is raised to 0, because the library reads -1 as no limit. With 0 the first
    // redirect fails the request.
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, request.maxRedirects)));
  }
  SetMethodAndBody(handle, request.method, &source, bodySize);
  // `easy` keeps the list until its handle is gone; the library does not copy it.
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, easy.MakeList(HeaderLines(request)));
  sink->handle = handle;
  sink->limit = settings.maxResponseBytes;
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, sink);
  curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, ReceiveHeader);
  // The library writes into this vector during Perform, so `response` must stay in place until
  // then.
  curl_easy_setopt(handle, CURLOPT_HEADERDATA, &response.headers);

  const CURLcode code = easy.Perform();
  ConcludeResponse(easy, code, *sink, &response);
  return response;
}

}  // namespace

// Returns the first match, so later headers of the same name are seen only in `headers`. A missing
// header and an empty one give the same result.
std::string HttpResponse::Header(std::string_view name) const {
  for (const HttpHeader& header : headers) {
    if (EqualsAsciiNoCase(header.name, name)) return header.value;
  }
  return {};
}

HttpResponse HttpPerform(const HttpRequest& request, const NetSettings& settings) {
  std::string body;
  BodySink sink;
  sink.memory = &body;
  HttpResponse response = Run(request, settings, &sink);
  // A body cut off at the bound is dropped. After other failures, such as a 404, what arrived is
  // kept, so an error page can be read.
  if (response.failure != NetFailure::TooLarge) response.body = std::move(body);
  return response;
}

HttpResponse HttpPerform(const HttpRequest& request) { return HttpPerform(request, DefaultNetSettings()); }

HttpResponse HttpDownload(const HttpRequest& request, const std::string& path, const NetSettings& settings,
                          const DownloadCheck& check) {
  AtomicFile file(path);
  // Opened before the request, so a target that cannot be written fails without anything being
  // sent.
  if (!file.Open()) {
    HttpResponse response;
    SetNetFailure(&response, NetFailure::LocalFile, file.Error());
    return response;
  }
  BodySink sink;
  sink.file = &file;
  HttpResponse response = Run(request, settings, &sink);
  // The body here is only an extract: the start of the error page for a status of 400 or above,
  // else the start of the file. Without an answer the status is 0 and the head is empty.
  response.body = response.statusCode >= 400 ? std::move(sink.errorBody) : std::move(sink.head);
  if (!response.ok) return response;  // the temporary file goes with `file`
  // The check sees at most the first kDownloadHeadBytes bytes and runs before the commit, so a
  // refused download does not replace an existing file.
  if (check && !check(response.body)) {
    SetNetFailure(&response, NetFailure::Refused, "the downloaded body was refused by its check");
    return response;
  }
  // A failed commit turns a good answer into a LocalFile failure, while the status and headers
  // stay filled in.
  if (!file.Commit()) SetNetFailure(&response, NetFailure::LocalFile, file.Error());
  return response;
}

HttpResponse HttpDownload(const HttpRequest& request, const std::string& path) {
  return HttpDownload(request, path, DefaultNetSettings());
}

HttpResponse HttpGet(const std::string& url, const std::vector<HttpHeader>& headers) {
  HttpRequest request;
  request.url = url;
  request.headers = headers;
  return HttpPerform(request);
}

// `body` is taken by value and moved into the request, so a caller that passes a temporary avoids
// a copy.
HttpResponse HttpPost(const std::string& url, std::string body, const std::string& contentType) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = std::move(body);
  request.contentType = contentType;
  return HttpPerform(request);
}

}  // namespace platform
