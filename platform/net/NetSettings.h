#pragma once
// Settings that every network transfer reads: time limits, size bound, certificate authorities, proxy use,
// the agent name and the FTP data-connection mode.
//
// Each transfer takes a NetSettings; the overloads without one use the process-wide defaults, which a program
// sets once at start-up (SetDefaultNetSettings) and may read back (DefaultNetSettings returns a copy).
//
// Proxies: transfers use the system's proxy settings (the usual http_proxy, https_proxy, ftp_proxy and
// no_proxy variables); noProxy names hosts that bypass any proxy ("*" = never use a proxy).
// HTTPS always verifies the server's certificate and name; caFile adds a PEM file of trusted authorities to the
// system's store (for a hospital's own authority). There is no setting that turns verification off.

#include <cstdint>
#include <string>

namespace platform {

struct NetSettings {
  // The User-Agent of HTTP requests.
  std::string userAgent = "Velmora";
  // Time allowed to connect (name look-up included), in milliseconds; 0 = the library's default (300 s).
  long connectTimeoutMs = 60'000;
  // A transfer that moves less than one byte a second for this many seconds is ended; 0 = never.
  long stallTimeoutSeconds = 60;
  // Time allowed for the whole transfer, in milliseconds; 0 = no limit (large files over slow lines).
  long totalTimeoutMs = 0;
  // The largest answer a transfer accepts, in memory or into a file; a larger one fails and leaves nothing.
  std::uint64_t maxResponseBytes = std::uint64_t{256} * 1024 * 1024;
  // A PEM file of certificate authorities trusted besides the system's; empty = the system's only.
  std::string caFile;
  // Hosts reached without a proxy, comma-separated; "*" = all.
  std::string noProxy;
  // FTP: the server connects back for data (active mode) instead of the client connecting (passive mode).
  bool ftpActiveMode = false;
};

// A copy of the process-wide settings.
NetSettings DefaultNetSettings();
// Replaces the process-wide settings (thread-safe; transfers already running keep what they started with).
void SetDefaultNetSettings(const NetSettings& settings);

}  // namespace platform
