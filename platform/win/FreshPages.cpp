#include "platform/win/FreshPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// Below this, a buffer's pages are few and fetching them one at a time costs little.
constexpr std::size_t kFewPages = 4;

std::size_t PageSize() {
  static const std::size_t size = [] {
    const long reported = sysconf(_SC_PAGESIZE);
    return reported > 0 ? static_cast<std::size_t>(reported) : std::size_t{4096};
  }();
  return size;
}

}  // namespace

bool FetchPagesForWriting(void* data, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  const std::size_t page = PageSize();
  if (data == nullptr || size < kFewPages * page) return false;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + size) & ~(page - 1);
  // Only whole pages of the buffer: a page it shares with other memory is left alone. Older systems refuse the
  // request (EINVAL), which changes nothing.
  return end > first && madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
#else
  (void)data;
  (void)size;
  return false;
#endif
}

std::string StringToOverwrite(std::size_t size) {
  std::string bytes;
  bytes.reserve(size);
  FetchPagesForWriting(bytes.data(), size);
  bytes.resize(size);
  return bytes;
}

}  // namespace platform
