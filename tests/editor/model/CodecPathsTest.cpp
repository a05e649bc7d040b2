// Every processor path libdeflate can pick on x86-64 for the CRC-32 and for inflate, run. The library reads the
// processor (CPUID) once and picks the fastest form it has; this machine gives one path only. So the codec tests
// of this program (Crc32.*, Deflate.*, the archive tests below and CodecProcessor.*) run again under QEMU's user
// emulator with processor models that make the library pick each of its paths. Each run shows which path it took:
// the codec process prints the processor features it sees (and checks them against those the model must give),
// and the emulator's log of the code it translated holds the instructions that ran inside the library. Deflate
// itself has a single form; every run writes the same streams and archives as this process does.

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/Folders.h"
#include "tests/editor/model/CodecSamples.h"

namespace pellon::test {
namespace {

enum class CrcPath { kTable, kCarrylessMultiply, kCarrylessMultiplyWithAvx };
enum class InflatePath { kPlain, kBmi2 };

struct PathCase {
  const char* name;
  const char* model;     // QEMU's -cpu
  const char* features;  // what the model gives, as the codec process must see it
  CrcPath crc;
  InflatePath inflate;
};

// The paths of libdeflate 1.14 on x86-64, as its own selection reads the processor: CRC-32 with PCLMULQDQ and
// AVX when both are there and the system saves the AVX registers, with PCLMULQDQ alone when it has it, else by
// table; inflate with BMI2 when the processor has it, else plain.
const PathCase kPathCases[] = {
    {"TableAndPlainInflate", "qemu64", "pclmulqdq=0 avx=0 avx-state=0 avx2=0 bmi2=0", CrcPath::kTable,
     InflatePath::kPlain},
    {"CarrylessMultiply", "Westmere", "pclmulqdq=1 avx=0 avx-state=0 avx2=0 bmi2=0", CrcPath::kCarrylessMultiply,
     InflatePath::kPlain},
    // AVX in CPUID, but the system does not save the AVX registers: the library must not use AVX.
    {"CarrylessMultiplyWithUnsavedAvx", "SandyBridge,-xsave", "pclmulqdq=1 avx=1 avx-state=0 avx2=0 bmi2=0",
     CrcPath::kCarrylessMultiply, InflatePath::kPlain},
    {"CarrylessMultiplyWithAvx", "SandyBridge", "pclmulqdq=1 avx=1 avx-state=1 avx2=0 bmi2=0",
     CrcPath::kCarrylessMultiplyWithAvx, InflatePath::kPlain},
    {"CarrylessMultiplyWithAvxAndBmi2Inflate", "Haswell-noTSX",
     "pclmulqdq=1 avx=1 avx-state=1 avx2=1 bmi2=1 vpclmulqdq=0 avx512bw=0", CrcPath::kCarrylessMultiplyWithAvx,
     InflatePath::kBmi2},
    {"TableAndBmi2Inflate", "Haswell-noTSX,-pclmulqdq", "pclmulqdq=0 avx=1 avx-state=1 avx2=1 bmi2=1",
     CrcPath::kTable, InflatePath::kBmi2},
};

// The tests the codec process runs: whole suites and single archive tests.
const char* const kCodecSuites[] = {"Crc32", "Deflate", "CodecProcessor"};
const char* const kCodecTests[] = {
    "ZipHelpers.MakesAStandardOneEntryArchive", "ZipHelpers.LaysTheArchiveOutAsMinizipDoes",
    "ZipHelpers.ChecksTheCrcOfALargeEntry", "ZipHelpers.ReadsAndChecksAStoredEntry"};

QString CodecFilter() {
  QStringList parts;
  for (const char* suite : kCodecSuites) parts << QString::fromLatin1(suite) + QStringLiteral(".*");
  for (const char* name : kCodecTests) parts << QString::fromLatin1(name);
  return parts.join(QLatin1Char(':'));
}

// The full names of the tests in this program that the filter selects.
std::vector<std::string> CodecTestNames() {
  const std::set<std::string> suites(std::begin(kCodecSuites), std::end(kCodecSuites));
  const std::set<std::string> single(std::begin(kCodecTests), std::end(kCodecTests));
  std::vector<std::string> names;
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const testing::TestSuite& suite = *unit.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      if (suites.count(suite.name()) == 1 || single.count(name) == 1) names.push_back(name);
    }
  }
  return names;
}

// The text after `label` on the first line of `output` that starts with it.
std::string LineAfter(const std::string& output, const std::string& label) {
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(label, 0) == 0) return line.substr(label.size());
  }
  return {};
}

// The instructions the emulator translated inside [start, end), from its in_asm log ("0x<address>:  <bytes>
// <mnemonic> <operands>"): each mnemonic with the operands it was seen with.
std::map<std::string, std::set<std::string>> InstructionsRun(const std::string& logPath, std::uintptr_t start,
                                                             std::uintptr_t end) {
  std::map<std::string, std::set<std::string>> run;
  std::ifstream in(logPath);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("0x", 0) != 0) continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::uintptr_t address = std::strtoull(line.c_str() + 2, nullptr, 16);
    if (address < start || address >= end) continue;
    std::istringstream words(line.substr(colon + 1));
    std::string word;
    // The instruction's bytes are pairs of hex digits; no mnemonic is. A long instruction's last bytes come on
    // a line of their own, with no mnemonic.
    bool mnemonic = false;
    while (!mnemonic && words >> word) {
      mnemonic = word.size() != 2 || !std::isxdigit(static_cast<unsigned char>(word[0])) ||
                 !std::isxdigit(static_cast<unsigned char>(word[1]));
    }
    if (!mnemonic) continue;
    std::string operands;
    std::getline(words, operands);
    run[word].insert(operands);
  }
  return run;
}

bool RanAny(const std::map<std::string, std::set<std::string>>& run, std::initializer_list<const char*> prefixes) {
  for (const auto& [mnemonic, operands] : run) {
    for (const char* prefix : prefixes) {
      if (mnemonic.rfind(prefix, 0) == 0) return true;
    }
  }
  return false;
}

std::string Mnemonics(const std::map<std::string, std::set<std::string>>& run) {
  std::string text;
  for (const auto& [mnemonic, operands] : run) text += " " + mnemonic;
  return text;
}

void PrintTo(const PathCase& path, std::ostream* out) { *out << path.name << " (" << path.model << ")"; }

class CodecPaths : public testing::TestWithParam<PathCase> {};

TEST_P(CodecPaths, TheCodecTestsPassOnThePathTheLibraryPicks) {
  const PathCase& path = GetParam();
  const QString qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-x86_64"));
  ASSERT_FALSE(qemu.isEmpty()) << "qemu-x86_64 is not installed: scripts/install-deps installs it (qemu-user)";
  const std::string logPath = platform::MakeTempFile("qemu", ".log");
  ASSERT_FALSE(logPath.empty());

  QProcess codec;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kEmulatedProcessorVariable), QString::fromLatin1(path.model));
  environment.insert(QString::fromLatin1(kExpectedFeaturesVariable), QString::fromLatin1(path.features));
  codec.setProcessEnvironment(environment);
  codec.start(qemu, {QStringLiteral("-cpu"), QString::fromLatin1(path.model), QStringLiteral("-d"),
                     QStringLiteral("in_asm"), QStringLiteral("-D"), QString::fromStdString(logPath),
                     QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + CodecFilter()});
  ASSERT_TRUE(codec.waitForStarted()) << codec.errorString().toStdString();
  if (!codec.waitForFinished(300000)) {
    codec.kill();
    codec.waitForFinished();
  }
  const std::string output = codec.readAllStandardOutput().toStdString();
  const std::string errors = codec.readAllStandardError().toStdString();
  const std::string shown = "\n--- output on " + std::string(path.model) + ":\n" + output + errors;

  // Every codec test ran there and passed.
  ASSERT_EQ(codec.exitStatus(), QProcess::NormalExit) << shown;
  EXPECT_EQ(codec.exitCode(), 0) << shown;
  const std::vector<std::string> names = CodecTestNames();
  ASSERT_GT(names.size(), std::size(kCodecSuites) + std::size(kCodecTests));
  for (const std::string& name : names) {
    EXPECT_NE(output.find("[       OK ] " + name + " ("), std::string::npos) << name << " did not pass" << shown;
  }
  EXPECT_NE(output.find("[  PASSED  ] " + std::to_string(names.size()) + " tests."), std::string::npos) << shown;

  // The processor it saw, and the bytes it wrote: the same streams and archives as here.
  EXPECT_NE(LineAfter(output, kFeaturesLine), "") << shown;
  EXPECT_EQ(LineAfter(output, kWrittenLine), Summary(WriteSamples())) << shown;

  // The instructions that ran inside the library show the path it took.
  const std::string code = LineAfter(output, kCodeLine);
  const std::size_t dash = code.find('-');
  ASSERT_NE(dash, std::string::npos) << shown;
  const std::uintptr_t start = std::strtoull(code.c_str(), nullptr, 16);
  const std::uintptr_t end = std::strtoull(code.c_str() + dash + 1, nullptr, 16);
  const auto run = InstructionsRun(logPath, start, end);
  std::remove(logPath.c_str());
  ASSERT_GT(run.size(), 20u) << "the emulator's log holds no code of the library" << shown;
  const std::string seen = "\ninstructions run in the library:" + Mnemonics(run);
  const bool legacyMultiply = RanAny(run, {"pclmul"});
  const bool avxMultiply = RanAny(run, {"vpclmul"});
  switch (path.crc) {
    case CrcPath::kTable:
      EXPECT_FALSE(legacyMultiply || avxMultiply) << seen;
      break;
    case CrcPath::kCarrylessMultiply:
      EXPECT_TRUE(legacyMultiply) << seen;
      EXPECT_FALSE(avxMultiply) << seen;
      break;
    case CrcPath::kCarrylessMultiplyWithAvx:
      EXPECT_TRUE(avxMultiply) << seen;
      EXPECT_FALSE(legacyMultiply) << seen;
      break;
  }
  // None of the carry-less multiplications is wider than 128 bits.
  for (const auto& [mnemonic, operands] : run) {
    if (mnemonic.find("pclmul") == std::string::npos) continue;
    for (const std::string& those : operands) {
      EXPECT_EQ(those.find("%ymm"), std::string::npos) << mnemonic << those;
      EXPECT_EQ(those.find("%zmm"), std::string::npos) << mnemonic << those;
    }
  }
  const bool bmi2 = RanAny(run, {"bzhi", "shrx", "shlx", "sarx", "pdep", "pext", "rorx", "mulx"});
  if (path.inflate == InflatePath::kBmi2) {
    EXPECT_TRUE(RanAny(run, {"bzhi"})) << seen;
  } else {
    EXPECT_FALSE(bmi2) << seen;
  }
}

INSTANTIATE_TEST_SUITE_P(Processors, CodecPaths, testing::ValuesIn(kPathCases),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(CodecPathsCases, AreThePathsOfTheLibraryLinked) {
  // The cases above follow libdeflate 1.14's own selection on x86-64, read from the library's code: three
  // CRC-32 paths (table, PCLMULQDQ, PCLMULQDQ with AVX) and two inflate paths (plain, BMI2). Later versions add
  // CRC-32 paths with VPCLMULQDQ (with AVX2, and with AVX-512 at 256 and 512 bits); QEMU 7.2 cannot run those
  // (it offers neither VPCLMULQDQ nor AVX-512), so another library needs its own cases and another way to run them.
  EXPECT_STREQ(LIBDEFLATE_VERSION_STRING, "1.14")
      << "the cases were made for the paths of libdeflate 1.14; this one may pick others (later versions add CRC-32 "
         "with VPCLMULQDQ, with AVX2 and with AVX-512, which QEMU 7.2 cannot run)";
}

}  // namespace
}  // namespace pellon::test
