#include "platform/win/ProfileCache.h"

#include <sys/stat.h>

#include <ctime>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

// At most this many files are kept; past it the oldest kept go first.
constexpr size_t kMaxCachedFiles = 32;

// What tells one state of a file from another without reading it.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

// The stamp of a regular file small enough to keep; false for anything else.
bool StampOf(const std::string& path, FileStamp& stamp) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<unsigned long long>(info.st_size) > kMaxCachedBytes) return false;
  stamp = {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
  return true;
}

bool OlderThan(const timespec& time, const timespec& limit) {
  return time.tv_sec < limit.tv_sec || (time.tv_sec == limit.tv_sec && time.tv_nsec < limit.tv_nsec);
}

// True when both of the file's times lie far enough in the past that a later write must change one of them.
bool Settled(const FileStamp& stamp) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec -= kSettledSeconds;
  return OlderThan(stamp.modified, now) && OlderThan(stamp.changed, now);
}

struct Kept {
  FileStamp stamp;
  std::shared_ptr<const IniDocument> document;
  unsigned long long use = 0;
};

class ProfileCache {
 public:
  std::shared_ptr<const IniDocument> Find(const std::string& path, const FileStamp& stamp) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = kept_.find(path);
    if (found == kept_.end() || !(found->second.stamp == stamp)) return nullptr;
    found->second.use = ++uses_;
    return found->second.document;
  }

  void Keep(const std::string& path, const FileStamp& stamp, std::shared_ptr<const IniDocument> document) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kept_.size() >= kMaxCachedFiles && kept_.find(path) == kept_.end()) DropOldest();
    kept_[path] = Kept{stamp, std::move(document), ++uses_};
  }

  void Forget(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    kept_.erase(path);
  }

 private:
  void DropOldest() {
    auto oldest = kept_.begin();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
      if (it->second.use < oldest->second.use) oldest = it;
    if (oldest != kept_.end()) kept_.erase(oldest);
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
  unsigned long long uses_ = 0;
};

ProfileCache& Cache() {
  static ProfileCache* cache = new ProfileCache;  // never destroyed: profiles are read until the process ends
  return *cache;
}

std::shared_ptr<const IniDocument> ReadDocument(const std::string& path) {
  auto document = std::make_shared<IniDocument>();
  document->Load(path);  // a file that cannot be read reads as empty
  return document;
}

}  // namespace

std::shared_ptr<const IniDocument> LoadProfileDocument(const std::string& path) {
  FileStamp before;
  if (!StampOf(path, before)) {
    Cache().Forget(path);
    return ReadDocument(path);
  }
  if (auto kept = Cache().Find(path, before)) return kept;
  std::shared_ptr<const IniDocument> document = ReadDocument(path);
  // Kept only when the file did not change while it was read and a later change cannot hide in its times.
  FileStamp after;
  if (StampOf(path, after) && after == before && Settled(before)) Cache().Keep(path, before, document);
  else Cache().Forget(path);
  return document;
}

void ForgetProfileDocument(const std::string& path) { Cache().Forget(path); }

}  // namespace platform
