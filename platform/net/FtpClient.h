#pragma once
// Synchronous FTP transfers: fetching a file, storing a file, deleting a file.
//
//   platform::FtpSite site{"192.168.1.20", "ward", password};
//   platform::NetResult result = platform::FtpUpload(site, "/home/u/doc.plq", "records/doc.plq");
//   if (!result.ok) report(result.error);
//
// The server is "host", "host:port" or "ftp://host[:port]". The user name and password go to the server's
// login only: they never appear in an address, an error text or a detail text. An empty user name logs in
// anonymously. Remote names are sent as given: "dir/a.plq" is relative to the login folder, "/dir/a.plq" is
// absolute. Transfers are binary; the data connection is passive unless NetSettings::ftpActiveMode is set.

#include <string>

#include "platform/net/NetResult.h"
#include "platform/net/NetSettings.h"

namespace platform {

struct FtpSite {
  std::string server;
  std::string userName;
  std::string password;
};

enum class FtpExisting { Keep, Replace };

// Fetches `remote` into the local file `localPath` through a temporary file beside it. With FtpExisting::Keep
// an existing local file is not touched and the fetch fails (LocalFile). The file is bounded by
// NetSettings::maxResponseBytes. On failure the local file is left as it was.
NetResult FtpDownload(const FtpSite& site, const std::string& remote, const std::string& localPath,
                      FtpExisting existing, const NetSettings& settings);
NetResult FtpDownload(const FtpSite& site, const std::string& remote, const std::string& localPath,
                      FtpExisting existing = FtpExisting::Keep);

// Stores the local file under `remote`. With deleteFirst the remote file is deleted before it is stored (a
// failed delete, such as of a file that is not there, is ignored).
NetResult FtpUpload(const FtpSite& site, const std::string& localPath, const std::string& remote,
                    bool deleteFirst, const NetSettings& settings);
NetResult FtpUpload(const FtpSite& site, const std::string& localPath, const std::string& remote,
                    bool deleteFirst = false);

// Deletes `remote` on the server.
NetResult FtpDelete(const FtpSite& site, const std::string& remote, const NetSettings& settings);
NetResult FtpDelete(const FtpSite& site, const std::string& remote);

}  // namespace platform
