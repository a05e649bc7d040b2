/*
 * Replaces a file's contents in one step, and reads whole files back under a size cap. Bytes
 * gather in a temporary beside the target, and a rename puts them in place once they are on disk.
 * The calls run Open, Write as often as needed, then Commit; they share a descriptor, the
 * temporary's path and a failure flag, so one error blocks the rename, and the destructor drops
 * what is left. Temporary names carry host and process id, which lets a later Open clear away
 * those of dead processes.
 */
#include "platform/win/AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Describe(const std::string& what, int errorNumber) {
  return errorNumber ? what + ": " + std::strerror(errorNumber) : what;
}

// Makes a directory entry change (the rename) durable; failure here does not undo a completed rename.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The longest part of the target's name a temporary's name repeats (names are limited to 255 bytes).
constexpr size_t kMaxNamePart = 180;

// This host's name as it stands in temporary names: letters, digits, '-' and '_' only.
std::string HostTag() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "host";
  std::string tag;
  // Dropping dots keeps the tag a single field of the dot-separated tail. With 32 characters here,
  // a full 180-byte name part and a ten-digit process id, a temporary's name takes 1 + 180 + 2 +
  // 32 + 1 + 10 + 1 + 6 = 233 bytes.
  for (const char* c = name; *c != '\0' && tag.size() < 32; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (std::isalnum(u) || u == '-' || u == '_') tag += *c;
  }
  return tag.empty() ? "host" : tag;
}

// ".<name>.~" : what every temporary of the target begins with.
std::string TemporaryStem(std::string_view baseName) {
  return "." + std::string(baseName.substr(0, kMaxNamePart)) + ".~";
}

// The process that made a temporary of this host, from its name's tail "~<host>.<pid>.XXXXXX"; 0 when the name
// is not one of ours or names another host.
pid_t OwnerOfTemporary(std::string_view name, const std::string& host) {
  const size_t tilde = name.rfind(".~");
  if (name.empty() || name[0] != '.' || tilde == std::string_view::npos || tilde == 0) return 0;
  std::string_view tail = name.substr(tilde + 2);  // <host>.<pid>.XXXXXX
  // The 9 is the least that can follow the host: a dot, one digit, a dot and six characters. For
  // host "pc", the tail "pc.123.AbCdEf" has 13 characters where 11 are needed; below, "123.AbCdEf"
  // has its dot at 3 and six characters after it, giving 123.
  if (tail.size() < host.size() + 9 || tail.substr(0, host.size()) != host || tail[host.size()] != '.') return 0;
  tail.remove_prefix(host.size() + 1);
  const size_t dot = tail.find('.');
  // At most nine digits, so the sum below cannot overflow a 32-bit pid_t.
  if (dot == std::string_view::npos || dot == 0 || dot > 9 || tail.size() - dot - 1 != 6) return 0;
  pid_t pid = 0;
  for (char c : tail.substr(0, dot)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Signal 0 only probes. Failing with EPERM means a live process of another user, so ESRCH alone
// counts as gone.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// umask() reports the mask only by setting a new one, hence the change to 0 and back.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile() { Discard(); }

// Only the first failure since Open() sets the text; the flag then makes Write() and Commit()
// fail.
void AtomicFile::Fail(std::string what, int errorNumber) {
  if (!failed_) error_ = Describe(what, errorNumber);
  failed_ = true;
}

bool AtomicFile::Open() {
  if (fd_ >= 0) return !failed_;
  failed_ = false;
  error_.clear();
  if (target_.empty() || target_.back() == '/') {
    Fail("no file name given", 0);
    return false;
  }
  struct stat targetInfo {};
  // fchmod() below ignores the umask, so it is applied here: 0666 with a umask of 022 gives 0644.
  mode_t mode = 0666 & ~CurrentUmask();
  if (::stat(target_.c_str(), &targetInfo) == 0) {
    if (!S_ISREG(targetInfo.st_mode)) {
      Fail("cannot save over " + target_ + ": not a regular file", 0);
      return false;
    }
    mode = targetInfo.st_mode & 07777;
  }
  RemoveStaleSaveTemporaries(FolderOf(target_), BaseNameOf(target_));
  std::string pattern = FolderOf(target_) + "/" + TemporaryStem(BaseNameOf(target_)) + HostTag() + "." +
                        std::to_string(::getpid()) + ".XXXXXX";
  // Fills in the X's within pattern itself, so pattern is the real path afterwards. The file
  // starts as 0600, hence the fchmod().
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail("cannot create a temporary file beside " + target_, errno);
    return false;
  }
  fd_ = fd;
  temporary_ = pattern;
  if (::fchmod(fd_, mode) != 0) {
    Fail("cannot set the permissions of " + temporary_, errno);
    return false;
  }
  return true;
}

bool AtomicFile::Write(std::string_view bytes) {
  if (fd_ < 0) {
    Fail("the file is not open for saving", 0);
    return false;
  }
  if (failed_) return false;
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    // One call may take fewer bytes than asked, so the loop moves on by what was written.
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write " + temporary_, errno);
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

bool AtomicFile::Commit() {
  if (fd_ < 0) {
    Fail("the file is not open for saving", 0);
    return false;
  }
  // The contents must be on disk before the rename; otherwise a crash could leave the target's
  // name on a file with missing data.
  if (!failed_ && ::fsync(fd_) != 0) Fail("cannot flush " + temporary_, errno);
  // Clearing fd_ first keeps Discard() from closing the same number again, even when close()
  // fails.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail("cannot close " + temporary_, errno);
  if (!failed_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("cannot replace " + target_, errno);
  if (failed_) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  SyncFolder(FolderOf(target_));
  return true;
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void RemoveStaleSaveTemporaries(const std::string& folder, std::string_view baseName) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return;
  const std::string host = HostTag();
  const std::string stem = baseName.empty() ? std::string() : TemporaryStem(baseName);
  const pid_t self = ::getpid();
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (!stem.empty() && name.substr(0, stem.size()) != stem) continue;
    const pid_t owner = OwnerOfTemporary(name, host);
    // This process's own temporaries are passed over because another AtomicFile may still be
    // writing one.
    if (owner <= 0 || owner == self || !ProcessIsGone(owner)) continue;
    const std::string path = folder + "/" + std::string(name);
    struct stat info {};
    // lstat() does not follow links, so a symbolic link bearing such a name stays.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(directory);
}

bool SaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  AtomicFile file(path);
  // The first failing step stops the chain; the destructor discards any temporary left, after
  // Error() has been copied.
  const bool saved = file.Open() && file.Write(bytes) && file.Commit();
  if (!saved && error) *error = file.Error();
  return saved;
}

bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* error, size_t maxBytes) {
  bytes->clear();
  // O_NONBLOCK: opening a FIFO or device placed where a file should be must not hang; such a file is refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (error) *error = Describe("cannot open " + path, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (error) *error = "cannot read " + path + ": not a regular file";
    ::close(fd);
    return false;
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    if (error) *error = "cannot read " + path + ": the file is too large";
    ::close(fd);
    return false;
  }
  bytes->reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    // Reads to the end of the file, not to st_size, which may be out of date by now; hence the
    // second size check below.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (error) *error = Describe("cannot read " + path, errno);
      ::close(fd);
      bytes->clear();
      return false;
    }
    if (got == 0) break;
    if (bytes->size() + static_cast<size_t>(got) > maxBytes) {  // the file grew while being read
      if (error) *error = "cannot read " + path + ": the file is too large";
      ::close(fd);
      bytes->clear();
      return false;
    }
    bytes->append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace platform
