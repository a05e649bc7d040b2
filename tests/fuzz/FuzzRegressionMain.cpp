// Runs a reader harness over every file of the folders (or files) given: the regression cases of the fuzzed
// reader (hidden files left out). A file that crashes or hangs the reader fails the run; each file is named
// before it is read.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "tests/fuzz/FuzzSupport.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (fs::is_directory(argv[i], error)) {
      for (const auto& entry : fs::directory_iterator(argv[i], error)) {
        // Hidden files (.gitattributes) are the folder's own, not cases.
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.') {
          files.push_back(entry.path().string());
        }
      }
    } else if (fs::is_regular_file(argv[i], error)) {
      files.push_back(argv[i]);
    } else {
      std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "the corpus is empty\n");
    return 2;
  }
  velmora::fuzz::PrepareReaderEnvironment();
  for (const std::string& file : files) {
    std::string bytes;
    if (!platform::ReadFileBytes(file, &bytes)) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return 2;
    }
    std::fprintf(stderr, "reading %s\n", file.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::fprintf(stderr, "%zu files read\n", files.size());
  return 0;
}
