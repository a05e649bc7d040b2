#pragma once
// The outcome of a network transfer: success, or a kind of failure with a text for the user and a technical
// detail for diagnostics. Neither text ever holds a password.

#include <string>
#include <string_view>

namespace platform {

enum class NetFailure {
  None,
  BadAddress,           // the address is malformed or holds characters an address may not hold
  UnsupportedProtocol,  // not http:// or https:// (ftp:// for FTP transfers)
  ResolveHost,          // the server's name could not be looked up
  Connect,              // no connection to the server (refused, unreachable, proxy failed)
  Timeout,              // a time limit of the settings ran out
  Certificate,          // the server's certificate is not trusted or does not name the server
  SecureChannel,        // the TLS handshake failed for another reason
  HttpStatus,           // the server answered with status 400 or above
  Redirect,             // too many redirects, or a redirect to an address that is not allowed
  TooLarge,             // the answer exceeds NetSettings::maxResponseBytes
  LocalFile,            // a local file could not be read, created or written
  Login,                // the FTP server refused the user name or password
  RemoteFile,           // the FTP server has no such file, or refused to read or store it
  Refused,              // the caller's check refused the answer (see HttpDownload)
  Transfer,             // the connection broke or the server's answer could not be understood
};

struct NetResult {
  bool ok = false;
  NetFailure failure = NetFailure::None;
  // A short Chinese text for the user (empty on success).
  std::string error;
  // A technical description (English, from the transfer library or our checks), for logs and tests.
  std::string detail;

  explicit operator bool() const { return ok; }
};

// The user's text of a failure kind (an HTTP status failure names its code: "HTTP 错误 404。").
std::string NetFailureText(NetFailure failure, long httpStatus = 0);

// Marks *result as failed with `failure`, its standard text and `detail`.
void SetNetFailure(NetResult* result, NetFailure failure, std::string detail, long httpStatus = 0);

}  // namespace platform
