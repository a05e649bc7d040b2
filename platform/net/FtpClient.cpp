/*
 * Runs one FTP operation per call, each on a fresh CurlEasy. Every operation checks the remote
 * name, has PrepareFtp build the address and set the login, adds its own options, performs the
 * transfer and turns the library's code into a NetResult through Conclude. A download streams into
 * an AtomicFile that is committed only after success, and an upload reads from an open file. The
 * remote name travels in two forms: percent-encoded in the address, and raw in DELE commands.
 */
#include "platform/net/FtpClient.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/net/Address.h"
#include "platform/net/CurlEasy.h"
#include "platform/win/AtomicFile.h"

namespace platform {
namespace {

struct FileCloser {
  // unique_ptr does not call this for a null pointer, so a failed fopen needs no special case.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Counts the fetched bytes against the bound and writes them to the temporary file.
struct DownloadSink {
  AtomicFile* file = nullptr;
  // Zero means no bound.
  std::uint64_t limit = 0;
  std::uint64_t received = 0;
  // The two flags record why the callback stopped the transfer, since the library reports the same
  // write error for both.
  bool tooLarge = false;
  bool fileFailed = false;
};

size_t WriteDownload(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<DownloadSink*>(user);
  const size_t bytes = size * count;
  // The test comes before writing, so the file does not grow past the limit: with a limit of 100
  // and 90 received, a chunk of 20 is refused whole, while one of 10 still fits.
  if (sink->limit > 0 && sink->received + bytes > sink->limit) {
    sink->tooLarge = true;
    return 0;
  }
  sink->received += bytes;
  if (!sink->file->Write(std::string_view(data, bytes))) {
    sink->fileFailed = true;
    return 0;
  }
  return bytes;
}

bool PathExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link whose target is missing still counts as
  // existing.
  return ::lstat(path.c_str(), &info) == 0;
}

// Sets the address, the login and the connection mode on `easy`. `remote` may be empty (the login folder).
bool PrepareFtp(CurlEasy& easy, const FtpSite& site, const std::string& remote, const NetSettings& settings,
                NetResult* result) {
  // This check comes first because the steps below use the handle.
  if (!easy.Valid()) {
    SetNetFailure(result, NetFailure::Transfer, "the transfer library could not start a transfer");
    return false;
  }
  std::string base;
  std::string problem;
  if (!FtpServerAddress(site.server, &base, &problem)) {
    SetNetFailure(result, NetFailure::BadAddress, problem);
    return false;
  }
  std::string path;
  if (!EncodeFtpPath(remote, &path)) {
    SetNetFailure(result, NetFailure::BadAddress, "the remote file name holds a line break");
    return false;
  }
  CURL* handle = easy.Handle();
  easy.Apply(settings, "ftp");
  const std::string url = base + path;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  // Keeps "." and ".." segments in the remote name from being folded away.
  curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L);
  // The full path goes into the file command itself, without changing folders first.
  curl_easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
  // Binary mode, so line ends are not converted.
  curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
  if (!site.userName.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, site.userName.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, site.password.c_str());
  }
  // Active mode; "-" lets the library pick the local address for the server to connect back to.
  if (settings.ftpActiveMode) curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
  return true;
}

bool CheckRemoteName(const std::string& remote, NetResult* result) {
  // A name that ends in '/' stands for a folder, which the library would list instead of fetching
  // a file.
  if (remote.empty() || remote.back() == '/') {
    SetNetFailure(result, NetFailure::BadAddress, "no remote file name given");
    return false;
  }
  return true;
}

void Conclude(CurlEasy& easy, CURLcode code, NetResult* result) {
  if (code == CURLE_OK) {
    result->ok = true;
    result->failure = NetFailure::None;
    return;
  }
  SetNetFailure(result, ClassifyCurlCode(code), easy.Describe(code));
}

}  // namespace

NetResult FtpDownload(const FtpSite& site, const std::string& remote, const std::string& localPath,
                      FtpExisting existing, const NetSettings& settings) {
  NetResult result;
  if (!CheckRemoteName(remote, &result)) return result;
  // This early test spares a transfer whose result could not be kept; the test is repeated before
  // the commit.
  if (existing == FtpExisting::Keep && PathExists(localPath)) {
    SetNetFailure(&result, NetFailure::LocalFile, "the local file exists already");
    return result;
  }
  CurlEasy easy;
  if (!PrepareFtp(easy, site, remote, settings, &result)) return result;
  // Opened only after the request has been prepared, so a bad address creates no temporary file.
  AtomicFile file(localPath);
  if (!file.Open()) {
    SetNetFailure(&result, NetFailure::LocalFile, file.Error());
    return result;
  }
  DownloadSink sink;
  sink.file = &file;
  sink.limit = settings.maxResponseBytes;
  curl_easy_setopt(easy.Handle(), CURLOPT_WRITEFUNCTION, WriteDownload);
  curl_easy_setopt(easy.Handle(), CURLOPT_WRITEDATA, &sink);
  const CURLcode code = easy.Perform();
  // The sink's flags are read before the code, which would otherwise show only a general write
  // error.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    SetNetFailure(&result, NetFailure::TooLarge, "the remote file is larger than the allowed size");
  } else if (sink.fileFailed) {
    SetNetFailure(&result, NetFailure::LocalFile, file.Error());
  } else {
    Conclude(easy, code, &result);
  }
  // Leaving without Commit keeps the target as it was.
  if (!result.ok) return result;
  if (existing == FtpExisting::Keep && PathExists(localPath)) {
    SetNetFailure(&result, NetFailure::LocalFile, "the local file appeared during the transfer");
  } else if (!file.Commit()) {
    SetNetFailure(&result, NetFailure::LocalFile, file.Error());
  }
  return result;
}

NetResult FtpDownload(const FtpSite& site, const std::string& remote, const std::string& localPath,
                      FtpExisting existing) {
  return FtpDownload(site, remote, localPath, existing, DefaultNetSettings());
}

NetResult FtpUpload(const FtpSite& site, const std::string& localPath, const std::string& remote,
                    bool deleteFirst, const NetSettings& settings) {
  NetResult result;
  if (!CheckRemoteName(remote, &result)) return result;
  FilePtr source(std::fopen(localPath.c_str(), "rb"));
  struct stat info {};
  // fopen can succeed on a folder in read mode, so the file type is checked too. The size comes
  // from the open file, not from a second look at the path.
  if (!source || ::fstat(::fileno(source.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetNetFailure(&result, NetFailure::LocalFile, "cannot read the file to store: " + localPath);
    return result;
  }
  CurlEasy easy;
  if (!PrepareFtp(easy, site, remote, settings, &result)) return result;
  CURL* handle = easy.Handle();
  curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  // No read callback is set, so the library reads this FILE with its default, fread.
  curl_easy_setopt(handle, CURLOPT_READDATA, source.get());
  curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
  // The command carries the raw name, since the server does not decode percent signs here.
  // PrepareFtp has already refused CR, LF and NUL, so the name cannot break into a second command.
  if (deleteFirst) {
    // A leading '*' lets the transfer go on when the server refuses the delete.
    curl_easy_setopt(handle, CURLOPT_QUOTE, easy.MakeList({"*DELE " + remote}));
  }
  Conclude(easy, easy.Perform(), &result);
  return result;
}

NetResult FtpUpload(const FtpSite& site, const std::string& localPath, const std::string& remote,
                    bool deleteFirst) {
  return FtpUpload(site, localPath, remote, deleteFirst, DefaultNetSettings());
}

NetResult FtpDelete(const FtpSite& site, const std::string& remote, const NetSettings& settings) {
  NetResult result;
  if (!CheckRemoteName(remote, &result)) return result;
  std::string encoded;
  // PrepareFtp gets an empty path below and so does not see this name; the check has to happen
  // here, before the name goes into a command line.
  if (!EncodeFtpPath(remote, &encoded)) {
    SetNetFailure(&result, NetFailure::BadAddress, "the remote file name holds a line break");
    return result;
  }
  CurlEasy easy;
  if (!PrepareFtp(easy, site, std::string(), settings, &result)) return result;
  // Without this the library would list the login folder, which is what the address names.
  curl_easy_setopt(easy.Handle(), CURLOPT_NOBODY, 1L);
  // There is no leading '*', so a refused delete fails the whole operation and is reported as
  // RemoteFile.
  curl_easy_setopt(easy.Handle(), CURLOPT_QUOTE, easy.MakeList({"DELE " + remote}));
  Conclude(easy, easy.Perform(), &result);
  return result;
}

NetResult FtpDelete(const FtpSite& site, const std::string& remote) {
  return FtpDelete(site, remote, DefaultNetSettings());
}

}  // namespace platform
