/*
 * Wraps one libcurl easy handle, the options common to the HTTP and FTP clients, and the memory
 * that must outlive a transfer. A caller constructs the object, checks Valid, calls Apply, sets
 * its own options through Handle and then calls Perform. The result code goes to Describe for a
 * text and to ClassifyCurlCode for the failure kind.
 */
#include "platform/net/CurlEasy.h"

#include <mutex>

namespace platform {
namespace {

void InitialiseLibraryOnce() {
  // The global initialisation must run once before handles are used; call_once makes threads that
  // arrive together wait for it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlEasy::CurlEasy() {
  InitialiseLibraryOnce();
  handle_ = curl_easy_init();
  // The library keeps this pointer and writes failure texts through it, so the buffer has to stay
  // at one address for the handle's life; this is one reason the class cannot be copied.
  if (handle_) curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, errorBuffer_);
}

CurlEasy::~CurlEasy() {
  // The handle goes first, because it holds plain pointers to the lists and does not copy them.
  if (handle_) curl_easy_cleanup(handle_);
  for (curl_slist* list : lists_) curl_slist_free_all(list);
}

// Needs a valid handle. A limit of zero or less, or an empty text, leaves the library's default in
// place.
void CurlEasy::Apply(const NetSettings& settings, const char* protocols) {
  // Without this the library may use signals for timeouts, which does not work well in a program
  // with several threads.
  curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  if (settings.connectTimeoutMs > 0) curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  if (settings.totalTimeoutMs > 0) curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
  // A transfer is given up when it stays below 1 byte per second for this many seconds, so a slow
  // but moving transfer continues.
  if (settings.stallTimeoutSeconds > 0) {
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle_, CURLOPT_LOW_SPEED_TIME, settings.stallTimeoutSeconds);
  }
  // This bound acts on a size the server announces; the write callbacks of the clients also count
  // the bytes that really arrive.
  if (settings.maxResponseBytes > 0) {
    curl_easy_setopt(handle_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxResponseBytes));
  }
  if (!settings.noProxy.empty()) curl_easy_setopt(handle_, CURLOPT_NOPROXY, settings.noProxy.c_str());
  // Verification stays on whatever the settings say; a CA file only widens the trusted set.
  curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) {
    curl_easy_setopt(handle_, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(handle_, CURLOPT_CAPATH, "/etc/ssl/certs");
  }
}

curl_slist* CurlEasy::MakeList(const std::vector<std::string>& lines) {
  curl_slist* list = nullptr;
  for (const std::string& line : lines) {
    // Append returns the head of the list, or null on failure, in which case `list` still holds
    // the earlier entries and is kept for freeing.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (!grown) break;
    list = grown;
  }
  if (list) lists_.push_back(list);
  return list;
}

CURLcode CurlEasy::Perform() {
  // Cleared so that Describe cannot return the text of an earlier transfer.
  errorBuffer_[0] = '\0';
  return curl_easy_perform(handle_);
}

std::string CurlEasy::Describe(CURLcode code) const {
  if (errorBuffer_[0] != '\0') return errorBuffer_;
  return curl_easy_strerror(code);
}

NetFailure ClassifyCurlCode(CURLcode code) {
  switch (code) {
    case CURLE_OK: return NetFailure::None;
    case CURLE_URL_MALFORMAT: return NetFailure::BadAddress;
    case CURLE_UNSUPPORTED_PROTOCOL: return NetFailure::UnsupportedProtocol;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return NetFailure::ResolveHost;
    case CURLE_COULDNT_CONNECT:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_PROXY: return NetFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT: return NetFailure::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return NetFailure::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED: return NetFailure::SecureChannel;
    case CURLE_TOO_MANY_REDIRECTS: return NetFailure::Redirect;
    case CURLE_FILESIZE_EXCEEDED: return NetFailure::TooLarge;
    case CURLE_LOGIN_DENIED: return NetFailure::Login;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS: return NetFailure::RemoteFile;
    case CURLE_READ_ERROR:
    // A write callback that returns fewer bytes than it was given also ends in CURLE_WRITE_ERROR,
    // so callers look at their sink's flags before using this mapping.
    case CURLE_WRITE_ERROR:
    case CURLE_FILE_COULDNT_READ_FILE: return NetFailure::LocalFile;
    case CURLE_HTTP_RETURNED_ERROR: return NetFailure::HttpStatus;
    default: return NetFailure::Transfer;
  }
}

}  // namespace platform
