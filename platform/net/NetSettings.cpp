/*
 * Keeps one process-wide settings object behind a mutex; reading and replacing both copy it under
 * the lock, so no caller sees it half changed.
 */
#include "platform/net/NetSettings.h"

#include <mutex>

namespace platform {
namespace {

std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

NetSettings& StoredSettings() {
  static NetSettings settings;
  return settings;
}

}  // namespace

NetSettings DefaultNetSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  return StoredSettings();
}

void SetDefaultNetSettings(const NetSettings& settings) {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  StoredSettings() = settings;
}

}  // namespace platform
