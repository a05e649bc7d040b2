#pragma once
// The application profile's "Security" section for a test: every key off on construction and removed again on
// destruction; Allow turns one on.

#include <string>

#include "platform/win/Profile.h"

namespace pellon::test {

class ContentSecuritySettings {
 public:
  ContentSecuritySettings() { platform::ApplicationProfile().WriteProfileString("Security", std::nullopt, std::nullopt); }
  ~ContentSecuritySettings() { platform::ApplicationProfile().WriteProfileString("Security", std::nullopt, std::nullopt); }
  ContentSecuritySettings(const ContentSecuritySettings&) = delete;
  ContentSecuritySettings& operator=(const ContentSecuritySettings&) = delete;

  void Allow(const std::string& key) { platform::ApplicationProfile().WriteProfileString("Security", key, "1"); }
};

}  // namespace pellon::test
