#pragma once
// Synchronous HTTP and HTTPS requests.
//
//   platform::HttpRequest request;
//   request.url = "http://server/page.aspx?id=1";
//   platform::HttpResponse response = platform::HttpPerform(request);
//   if (!response.ok) report(response.error);          // a Chinese text for the user
//   use(response.statusCode, response.body);
//
// A request blocks the calling thread until it ends. Only http:// and https:// addresses are reached; HTTPS
// verifies the server's certificate. An answer with status 400 or above is a failure (the error page's text is
// still in `body`, at most 64 KB of it for downloads). Redirects are followed only when the request asks, to
// http:// and https:// addresses only. Every answer is bounded by NetSettings::maxResponseBytes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/NetResult.h"
#include "platform/net/NetSettings.h"

namespace platform {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  // "GET", "POST", "PUT", "DELETE", "HEAD" or another token of capital letters.
  std::string method = "GET";
  std::string url;
  // Extra request headers; a header of the same name as one the library sends replaces it.
  std::vector<HttpHeader> headers;
  // The body bytes (POST, PUT). With bodyFile set, the body is that file's bytes instead.
  std::string body;
  std::string bodyFile;
  // The Content-Type of the body; empty sends none.
  std::string contentType;
  // Follow 3xx answers with a Location header (to http:// and https:// only), at most maxRedirects times.
  bool followRedirects = false;
  int maxRedirects = 5;
};

struct HttpResponse : NetResult {
  long statusCode = 0;                // of the last answer; 0 when none came
  std::vector<HttpHeader> headers;    // of the last answer, in order
  std::string body;                   // see HttpPerform and HttpDownload
  std::uint64_t bodySize = 0;         // bytes of the body received
  std::string effectiveUrl;           // the address last requested (after redirects)
  std::string redirectUrl;            // the absolute address a 3xx answer names (redirects not followed)

  // The value of the first header of that name (compared without case); empty when absent.
  std::string Header(std::string_view name) const;
};

// Sends the request and keeps the whole answer body in response.body.
HttpResponse HttpPerform(const HttpRequest& request, const NetSettings& settings);
HttpResponse HttpPerform(const HttpRequest& request);

// Decides, from the first bytes of a downloaded body (at most kDownloadHeadBytes), whether the download is kept.
using DownloadCheck = std::function<bool(std::string_view head)>;
inline constexpr std::size_t kDownloadHeadBytes = 4096;

// Sends the request and saves the answer body as the file `path`: the bytes go to a temporary file beside it,
// which replaces `path` only when the transfer succeeded, the status is below 400 and `check` (when given)
// accepts the body's first bytes (else failure Refused). On any failure `path` is left as it was.
// response.body holds the body's first bytes (at most kDownloadHeadBytes), or the error page of a failed status.
HttpResponse HttpDownload(const HttpRequest& request, const std::string& path, const NetSettings& settings,
                          const DownloadCheck& check = {});
HttpResponse HttpDownload(const HttpRequest& request, const std::string& path);

// Convenience forms.
HttpResponse HttpGet(const std::string& url, const std::vector<HttpHeader>& headers = {});
HttpResponse HttpPost(const std::string& url, std::string body, const std::string& contentType = {});

}  // namespace platform
