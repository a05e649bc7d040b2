// The codec process's view of the processor, and what it writes: run here on the real processor and by
// CodecPathsTest.cpp on each emulated one, where it tells which path the library took.

#include <cpuid.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/Deflate.h"
#include "editor/model/ZipHelpers.h"
#include "tests/editor/model/CodecSamples.h"

namespace pellon::test {
namespace {

// The processor features the library's choice depends on, and those of its later versions' wider paths.
// "avx-state" is the system saving the AVX registers (OSXSAVE and XCR0's SSE and AVX bits): without it the
// library leaves AVX unused whatever CPUID says.
using Features = std::map<std::string, bool>;

Features SeenFeatures() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  __get_cpuid(1, &eax, &ebx, &ecx, &edx);
  std::uint64_t xcr0 = 0;
  if ((ecx & bit_OSXSAVE) != 0) {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    xcr0 = std::uint64_t{high} << 32 | low;
  }
  unsigned ebx7 = 0, ecx7 = 0, eax7 = 0, edx7 = 0;
  const bool leaf7 = __get_cpuid_count(7, 0, &eax7, &ebx7, &ecx7, &edx7) != 0;
  return {
      {"pclmulqdq", (ecx & bit_PCLMUL) != 0},
      {"avx", (ecx & bit_AVX) != 0},
      {"avx-state", (ecx & bit_OSXSAVE) != 0 && (xcr0 & 6) == 6},
      {"avx2", leaf7 && (ebx7 & bit_AVX2) != 0},
      {"bmi2", leaf7 && (ebx7 & bit_BMI2) != 0},
      {"vpclmulqdq", leaf7 && (ecx7 & bit_VPCLMULQDQ) != 0},
      {"avx512bw", leaf7 && (ebx7 & bit_AVX512BW) != 0},
      {"avx512vl", leaf7 && (ebx7 & bit_AVX512VL) != 0},
  };
}

std::string Describe(const Features& features) {
  std::string text;
  for (const auto& [name, on] : features) text += (text.empty() ? "" : " ") + name + (on ? "=1" : "=0");
  return text;
}

// "name=0 name=1 …" as features; a word of another form is kept under its own text with no value.
std::map<std::string, int> ParseFeatures(const std::string& words) {
  std::map<std::string, int> features;
  std::istringstream in(words);
  std::string word;
  while (in >> word) {
    const std::size_t equals = word.find('=');
    const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
    features[word.substr(0, equals)] = value == "1" ? 1 : value == "0" ? 0 : -1;
  }
  return features;
}

// The processor flags the system lists (/proc/cpuinfo).
std::set<std::string> SystemFlags() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("flags", 0) != 0) continue;
    std::set<std::string> flags;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::string flag;
    while (words >> flag) flags.insert(flag);
    return flags;
  }
  return {};
}

// Where the library's code is mapped in this process: its executable segments, lowest start to highest end.
std::pair<std::uintptr_t, std::uintptr_t> LibraryCode() {
  std::pair<std::uintptr_t, std::uintptr_t> range{UINTPTR_MAX, 0};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("/libdeflate.so") == std::string::npos) return 0;
        auto& found = *static_cast<std::pair<std::uintptr_t, std::uintptr_t>*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          found.first = std::min(found.first, start);
          found.second = std::max<std::uintptr_t>(found.second, start + segment.p_memsz);
        }
        return 1;
      },
      &range);
  return range;
}

TEST(CodecProcessor, SeesTheFeaturesItShouldSee) {
  const Features seen = SeenFeatures();
  std::cout << kFeaturesLine << " " << Describe(seen) << "\n";
  const auto [start, end] = LibraryCode();
  ASSERT_LT(start, end) << "libdeflate is not mapped in this process";
  std::cout << kCodeLine << " " << std::hex << start << "-" << end << std::dec << std::endl;

  if (const char* expected = std::getenv(kExpectedFeaturesVariable)) {
    // The emulated model must give what its case says, or two runs could take the same path unnoticed.
    const auto wanted = ParseFeatures(expected);
    ASSERT_FALSE(wanted.empty());
    for (const auto& [name, value] : wanted) {
      ASSERT_TRUE(seen.count(name) == 1 && value >= 0) << "no such feature: " << name;
      EXPECT_EQ(seen.at(name), value == 1) << name << " on " << std::getenv(kEmulatedProcessorVariable);
    }
    return;
  }
  // On the real processor: what CPUID says is what the system lists (which names AVX only when it saves the AVX
  // registers).
  const std::set<std::string> flags = SystemFlags();
  ASSERT_FALSE(flags.empty());
  for (const auto& [name, on] : seen) {
    if (name == "avx") continue;
    const std::string flag = name == "avx-state" ? "avx" : name;
    EXPECT_EQ(on, flags.count(flag) == 1) << name;
  }
}

TEST(CodecProcessor, WritesStreamsAndArchivesThatReadBack) {
  const std::vector<Written> samples = WriteSamples();
  for (const Written& sample : samples) {
    std::string read(sample.input.size(), '\0');
    EXPECT_TRUE(InflateRawExactly(sample.stream, read)) << sample.input.size();
    EXPECT_EQ(read, sample.input);
    EXPECT_TRUE(ZlibInflate(sample.stream, sample.input.size(), read)) << sample.input.size();
    EXPECT_EQ(read, sample.input);
    std::string unzipped;
    ASSERT_EQ(UnzipFirstEntry(sample.archive, unzipped), UnzipStatus::kOk) << sample.input.size();
    EXPECT_EQ(unzipped, sample.input);
    ASSERT_EQ(UnzipFirstEntryThroughMinizip(sample.archive, unzipped), UnzipStatus::kOk) << sample.input.size();
    EXPECT_EQ(unzipped, sample.input);
  }
  // The run that started this process compares the line with what it writes itself.
  std::cout << kWrittenLine << Summary(samples) << std::endl;
}

}  // namespace
}  // namespace pellon::test
