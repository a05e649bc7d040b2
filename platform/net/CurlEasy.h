#pragma once
// The transfer library's easy handle with what every transfer of this module sets on it. Used inside the
// module only; callers use HttpClient.h and FtpClient.h.

#include <curl/curl.h>

#include <string>
#include <vector>

#include "platform/net/NetResult.h"
#include "platform/net/NetSettings.h"

namespace platform {

class CurlEasy {
 public:
  CurlEasy();  // initialises the library once per process
  ~CurlEasy();
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  CURL* Handle() const { return handle_; }
  bool Valid() const { return handle_ != nullptr; }

  // Time limits, size bound, proxy bypass, certificate authorities, signal-free operation and the protocols
  // allowed for the address and for redirects ("http,https" or "ftp").
  void Apply(const NetSettings& settings, const char* protocols);

  // A header or command list that lives as long as the handle.
  curl_slist* MakeList(const std::vector<std::string>& lines);

  CURLcode Perform();
  // The library's text of the last failure (the error buffer, or the code's general text).
  std::string Describe(CURLcode code) const;

 private:
  CURL* handle_ = nullptr;
  char errorBuffer_[CURL_ERROR_SIZE] = {};
  std::vector<curl_slist*> lists_;
};

// The failure kind of a library result code (CURLE_OK gives None).
NetFailure ClassifyCurlCode(CURLcode code);

}  // namespace platform
