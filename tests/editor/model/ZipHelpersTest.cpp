/*
 * Checks the making and reading of one-entry zip archives, in memory and as files. ZipBytes builds
 * an archive, which is compared with one written by minizip; reading goes through UnzipFirstEntry,
 * whose status, bytes and name have to match those of UnzipFirstEntryThroughMinizip for sound,
 * unusual and damaged archives alike. To make the damaged ones the tests overwrite header fields
 * at fixed offsets, in the local header at the start and in the central directory record found by
 * its signature. The size cap outlasts a single call, so a test that changes it has to put it
 * back.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <QProcess>
#include <QStringList>

#include <cstring>
#include <optional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/ZipHelpers.h"
#include "editor/model/ZipLayout.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

// The seed is fixed, so a size gives the same bytes each time and a shorter sample is the start of
// a longer one. The text repeats itself and therefore deflates well; a size of 0 gives an empty
// string.
std::string SampleBytes(std::size_t size) {
  std::string bytes;
  std::mt19937 random(3);
  while (bytes.size() < size) bytes += "record text " + std::to_string(random() % 1000) + "\r\n";
  bytes.resize(size);
  return bytes;
}

// memcpy can read at unaligned offsets. The bytes are taken in the machine's own order, which
// matches the little-endian fields of a zip archive on a little-endian machine; the caller has to
// keep at + 4 within the string.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

void Write32(std::string& bytes, std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

// Restores the unzip cap after a test changed it.
struct CapGuard {
  // Runs also when an ASSERT leaves the test early. It sets the default and not the value found
  // before.
  ~CapGuard() { SetMaxUnzipSize(kDefaultMaxUnzipSize); }
};

TEST(ZipHelpers, MakesAStandardOneEntryArchive) {
  const std::string bytes = SampleBytes(20000);
  std::string zip;
  ASSERT_TRUE(ZipBytes("TempPellon.plq", bytes, zip));
  // A local file header with the entry's name, deflated, dated 1 January 1980.
  ASSERT_GT(zip.size(), 30u);
  EXPECT_EQ(zip.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(zip[8], 8);  // deflate
  EXPECT_EQ(zip.substr(30, 14), "TempPellon.plq");
  // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below: 0 +
  // 32 + 1 = 33. The bytes are read as unsigned so that a high bit would not spread over the
  // result.
  const std::uint16_t dosDate = static_cast<std::uint16_t>((1980 - 1980) << 9 | 1 << 5 | 1);
  EXPECT_EQ(static_cast<unsigned char>(zip[12]) | static_cast<unsigned char>(zip[13]) << 8, dosDate);
  EXPECT_LT(zip.size(), bytes.size());
  // The same bytes always give the same archive.
  std::string again;
  ASSERT_TRUE(ZipBytes("TempPellon.plq", bytes, again));
  EXPECT_EQ(zip, again);

  std::string back;
  std::string name;
  ASSERT_EQ(UnzipFirstEntry(zip, back, &name), UnzipStatus::kOk);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(name, "TempPellon.plq");

  std::string empty;
  ASSERT_TRUE(ZipBytes("empty.plq", "", empty));
  ASSERT_EQ(UnzipFirstEntry(empty, back), UnzipStatus::kOk);
  EXPECT_EQ(back, "");
}

TEST(ZipHelpers, LaysTheArchiveOutAsMinizipDoes) {
  // The same deflated bytes written raw by minizip, with the same name and date, give the same archive.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{20000}, std::size_t{300000}}) {
    for (const std::string name : {"TempPellon.plq", "a", "病历.plq"}) {
      const std::string bytes = SampleBytes(size);
      std::string zip;
      ASSERT_TRUE(ZipBytes(name, bytes, zip));
      const std::optional<ZipEntryLayout> entry = PlainFirstEntry(zip);
      ASSERT_TRUE(entry.has_value());
      const std::string deflated = zip.substr(entry->dataAt, entry->compressedSize);
      const std::string path = platform::MakeTempFile("raw", ".zip");
      zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
      ASSERT_NE(archive, nullptr);
      zip_fileinfo info{};
      // The month counts from 0 and stays 0 for January, while the year is given in full.
      info.tmz_date.tm_year = 1980;
      info.tmz_date.tm_mday = 1;
      // The 1 before the last argument asks for raw writing: minizip stores the bytes as they come
      // and does not deflate them again.
      ASSERT_EQ(zipOpenNewFileInZip2_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 1, 0),
                ZIP_OK);
      ASSERT_EQ(zipWriteInFileInZip(archive, deflated.data(), static_cast<unsigned>(deflated.size())), ZIP_OK);
      // In raw mode minizip has not seen the original bytes, so their size and CRC-32 have to be
      // passed in; the CRC is taken from offset 14 of the local header under test.
      ASSERT_EQ(zipCloseFileInZipRaw64(archive, bytes.size(), Read32(zip, 14)), ZIP_OK);
      ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
      std::string byMinizip;
      ASSERT_TRUE(platform::ReadFileBytes(path, &byMinizip));
      EXPECT_EQ(zip, byMinizip) << size << " " << name;
    }
  }
}

TEST(ZipHelpers, ReadsOnlyTheFirstOfSeveralEntries) {
  const std::string path = platform::MakeTempFile("two", ".zip");
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  for (const char* name : {"first.txt", "second.txt"}) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0), ZIP_OK);
    // Each entry holds its own name, so the bytes read show which entry they came from.
    ASSERT_EQ(zipWriteInFileInZip(archive, name, static_cast<unsigned>(std::strlen(name))), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
  }
  ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
  const std::string target = platform::TempFolder() + "/first-out.txt";
  ASSERT_TRUE(UnzipFile(path, target));
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(target, &bytes));
  EXPECT_EQ(bytes, "first.txt");
}

TEST(ZipHelpers, RefusesDamagedCraftedAndOversizeArchives) {
  CapGuard guard;
  const std::string bytes = SampleBytes(5000);
  std::string zip;
  ASSERT_TRUE(ZipBytes("a.plq", bytes, zip));
  std::string out = "untouched";

  EXPECT_EQ(UnzipFirstEntry("", out), UnzipStatus::kNotAZip);
  EXPECT_EQ(UnzipFirstEntry("not a zip at all", out), UnzipStatus::kNotAZip);
  // The central directory and the end record stand at the end of an archive, so the first half
  // lacks both.
  EXPECT_EQ(UnzipFirstEntry(zip.substr(0, zip.size() / 2), out), UnzipStatus::kNotAZip);

  // A wrong CRC in both headers.
  std::string badCrc = zip;
  const std::size_t central = badCrc.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  // Both copies change alike, so the headers still agree and only the check against the inflated
  // bytes can notice.
  Write32(badCrc, 14, Read32(badCrc, 14) ^ 1);
  Write32(badCrc, central + 16, Read32(badCrc, central + 16) ^ 1);
  EXPECT_EQ(UnzipFirstEntry(badCrc, out), UnzipStatus::kDamaged);

  // A damaged deflate stream.
  std::string badData = zip;
  // The local header takes 30 bytes and the name a.plq 5, so the compressed data begin at 35 and
  // the bytes 40 to 59 lie within them.
  for (std::size_t i = 40; i < 60; ++i) badData[i] = static_cast<char>(~badData[i]);
  EXPECT_EQ(UnzipFirstEntry(badData, out), UnzipStatus::kDamaged);

  // An entry that claims to be smaller than it is.
  std::string shortSize = zip;
  // The uncompressed size is at offset 22 of the local header and 24 of the central record. The
  // data go on past the 100 bytes claimed, as they inflate to 5000.
  Write32(shortSize, 22, 100);
  Write32(shortSize, central + 24, 100);
  EXPECT_EQ(UnzipFirstEntry(shortSize, out), UnzipStatus::kDamaged);

  // An entry above the cap is refused before anything is inflated.
  std::string huge = zip;
  // Stays below 0xFFFFFFFF, which in a zip header means that the size is found in a zip64 field.
  Write32(huge, 22, 0xFFFFFFF0u);
  Write32(huge, central + 24, 0xFFFFFFF0u);
  EXPECT_EQ(UnzipFirstEntry(huge, out), UnzipStatus::kTooLarge);
  // The cap is inclusive: 5000 bytes are refused at 4999 and accepted at 5000.
  SetMaxUnzipSize(4999);
  EXPECT_EQ(UnzipFirstEntry(zip, out), UnzipStatus::kTooLarge);
  SetMaxUnzipSize(5000);
  EXPECT_EQ(UnzipFirstEntry(zip, out), UnzipStatus::kOk);
  EXPECT_EQ(out, bytes);
}

// The CRC-32 stored in an archive's local and central headers (the first entry).
void SetStoredCrc(std::string& zip, std::uint32_t crc) {
  const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  Write32(zip, 14, crc);
  Write32(zip, central + 16, crc);
}

TEST(ZipHelpers, ChecksTheCrcOfALargeEntry) {
  // Larger than a compressed block and than an output buffer: the check covers every part of the entry.
  const std::string bytes = SampleBytes(300000);
  std::string zip;
  ASSERT_TRUE(ZipBytes("large.plq", bytes, zip));
  ASSERT_GT(zip.size(), 2u * 16384);
  std::string out;
  ASSERT_EQ(UnzipFirstEntry(zip, out), UnzipStatus::kOk);
  EXPECT_EQ(out, bytes);
  const std::uint32_t crc = Read32(zip, 14);
  // One bit is turned at a time, so a comparison that looked at only part of the 32 bits would let
  // some of these through.
  for (int bit = 0; bit < 32; ++bit) {
    std::string wrong = zip;
    SetStoredCrc(wrong, crc ^ (std::uint32_t{1} << bit));
    out = "untouched";
    EXPECT_EQ(UnzipFirstEntry(wrong, out), UnzipStatus::kDamaged) << "bit " << bit;
    // A refused archive must leave the caller's string alone, although the mismatch shows only
    // once the whole entry has been read.
    EXPECT_EQ(out, "untouched");
  }
  // The CRC of bytes that differ from the entry's in one byte, anywhere.
  for (std::size_t at : {std::size_t{0}, std::size_t{70000}, bytes.size() - 1}) {
    std::string other = bytes;
    other[at] = static_cast<char>(other[at] ^ 1);
    std::string otherZip;
    ASSERT_TRUE(ZipBytes("large.plq", other, otherZip));
    std::string wrong = zip;
    SetStoredCrc(wrong, Read32(otherZip, 14));
    EXPECT_EQ(UnzipFirstEntry(wrong, out), UnzipStatus::kDamaged) << "byte " << at;
  }
  // Compressed bytes said to run past the end of the archive.
  std::string pastEnd = zip;
  const std::size_t central = pastEnd.find(std::string("PK\x01\x02", 4));
  // The compressed size is at offset 18 of the local header and 20 of the central record; twice
  // the archive's length cannot fit, wherever the data start.
  Write32(pastEnd, 18, static_cast<std::uint32_t>(zip.size()) * 2);
  Write32(pastEnd, central + 20, static_cast<std::uint32_t>(zip.size()) * 2);
  EXPECT_EQ(UnzipFirstEntry(pastEnd, out), UnzipStatus::kDamaged);
}

TEST(ZipHelpers, ReadsAndChecksAStoredEntry) {
  const std::string path = platform::MakeTempFile("stored", ".zip");
  const std::string bytes = SampleBytes(70000);
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  zip_fileinfo info{};
  // Method 0 stores the bytes as they are, so ZipBytes, which deflates, cannot make this archive.
  ASSERT_EQ(zipOpenNewFileInZip64(archive, "stored.plq", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
  ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
  std::string zip;
  ASSERT_TRUE(platform::ReadFileBytes(path, &zip));
  ASSERT_EQ(zip[8], 0);  // stored
  std::string out;
  ASSERT_EQ(UnzipFirstEntry(zip, out), UnzipStatus::kOk);
  EXPECT_EQ(out, bytes);
  SetStoredCrc(zip, Read32(zip, 14) ^ 0x80000000u);
  EXPECT_EQ(UnzipFirstEntry(zip, out), UnzipStatus::kDamaged);
}

TEST(ZipHelpers, SurvivesMutatedArchives) {
  const std::string bytes = SampleBytes(3000);
  std::string zip;
  ASSERT_TRUE(ZipBytes("TempPellon.plq", bytes, zip));
  std::mt19937 random(11);
  int accepted = 0;
  for (int run = 0; run < 3000; ++run) {
    std::string mutated = zip;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % mutated.size();
      switch (random() % 3) {
        case 0: mutated[at] = static_cast<char>(random()); break;
        case 1: mutated.erase(at, 1 + random() % 16); break;
        default: mutated.insert(at, 1, static_cast<char>(random())); break;
      }
      // Ends the edits because the next one would take a remainder by size 0; the empty string is
      // still given to the reader.
      if (mutated.empty()) break;
    }
    std::string out;
    if (UnzipFirstEntry(mutated, out) == UnzipStatus::kOk) {
      ++accepted;
      EXPECT_EQ(out, bytes);  // whatever is accepted passed the CRC
    }
  }
  EXPECT_LT(accepted, 3000);
}

// Archives that are laid out otherwise than ZipBytes lays them out, each made from a plain one.
std::vector<std::pair<std::string, std::string>> OtherLayouts(const std::string& zip) {
  const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
  // The end record takes 22 bytes when no comment follows it, so it is found by counting back from
  // the end. The archive passed in must therefore have no comment.
  const std::size_t end = zip.size() - 22;
  std::vector<std::pair<std::string, std::string>> made;
  std::string commented = zip + "a comment";
  // Offset 20 of the end record gives the comment's length, 9 for the text just added.
  commented[end + 20] = 9;
  made.emplace_back("comment", commented);
  std::string locatorInComment = zip + std::string("PK\x06\x07", 4);
  locatorInComment[end + 20] = 4;
  made.emplace_back("zip64 locator signature in the comment", locatorInComment);
  made.emplace_back("bytes before the archive", "MZ self-extracting stub" + zip);
  std::string descriptor = zip;
  // Bit 3 of the flags says that the sizes and the CRC follow the data. The flags are at offset 6
  // of the local header and 8 of the central record, and the bit is set in both.
  descriptor[6] = static_cast<char>(descriptor[6] | 8);
  descriptor[central + 8] = static_cast<char>(descriptor[central + 8] | 8);
  made.emplace_back("data descriptor flag", descriptor);
  std::string encrypted = zip;
  encrypted[6] = static_cast<char>(encrypted[6] | 1);
  encrypted[central + 8] = static_cast<char>(encrypted[central + 8] | 1);
  made.emplace_back("encryption flag", encrypted);
  std::string secondEnd = zip;
  secondEnd.replace(end + 14, 4, std::string("PK\x05\x06", 4));  // inside the end record's directory offset
  made.emplace_back("end signature inside the end record", secondEnd);
  std::string extra = zip;
  // The directory grows by 4 bytes, so its size in the end record grows too. The extra field's
  // length is at offset 30 of the central record; its bytes go in behind the 46 fixed bytes and 14
  // more, the length of the name TempPellon.plq.
  Write32(extra, end + 12, Read32(extra, end + 12) + 4);
  extra[central + 30] = 4;
  extra.insert(central + 46 + 14, std::string("\x99\x99\x00\x00", 4));
  made.emplace_back("extra field", extra);
  return made;
}

void ExpectReadAsMinizipReadsIt(const std::string& zip, const std::string& what) {
  // Both sides begin with the same values, so the comparison also covers what a refused archive
  // leaves in them.
  std::string quick = "untouched";
  std::string reference = "untouched";
  std::string quickName = "none";
  std::string referenceName = "none";
  EXPECT_EQ(UnzipFirstEntry(zip, quick, &quickName), UnzipFirstEntryThroughMinizip(zip, reference, &referenceName))
      << what;
  EXPECT_EQ(quick, reference) << what;
  EXPECT_EQ(quickName, referenceName) << what;
}

// Random archives of random sizes and names, plain and laid out otherwise, then damaged at random: the quick reading
// answers what minizip's reading answers — the same status, bytes and name — for every one.
TEST(ZipHelpers, RandomDamagedArchivesReadAsMinizipReadsThem) {
  std::mt19937 random(20261228);
  const char* const names[] = {"TempPellon.plq", "a", "病历.plq", "dir/entry.bin"};
  int compared = 0;
  for (int archive = 0; archive < 40; ++archive) {
    std::string bytes = SampleBytes(random() % 6000);
    if (random() % 3 == 0) {
      for (char& c : bytes) c = static_cast<char>(random());
    }
    std::string zip;
    ASSERT_TRUE(ZipBytes(names[random() % std::size(names)], bytes, zip));
    std::vector<std::string> shapes = {zip};
    for (const auto& layout : OtherLayouts(zip)) shapes.push_back(layout.second);
    for (const std::string& shape : shapes) {
      ExpectReadAsMinizipReadsIt(shape, "archive " + std::to_string(archive));
      for (int run = 0; run < 12; ++run) {
        std::string mutated = shape;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
          const std::size_t at = random() % mutated.size();
          switch (random() % 4) {
            case 0: mutated[at] = static_cast<char>(random()); break;
            case 1: mutated.erase(at, 1 + random() % 16); break;
            case 2: mutated.insert(at, 1, static_cast<char>(random())); break;
            default: mutated[at] = static_cast<char>(mutated[at] ^ (1 << (random() % 8))); break;
          }
        }
        ExpectReadAsMinizipReadsIt(mutated, "archive " + std::to_string(archive) + " run " + std::to_string(run));
        ++compared;
        // Stops at the first difference, so that its message is not buried under those of later
        // archives.
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  // Seven other layouts and the plain one give 40 * 8 * 12 = 3840 comparisons; the bound notices
  // when many shapes or runs go missing.
  EXPECT_GT(compared, 3000);
}

TEST(ZipHelpers, OnlyPlainlyLaidOutArchivesAreReadWithoutMinizip) {
  const std::string bytes = SampleBytes(20000);
  std::string zip;
  ASSERT_TRUE(ZipBytes("TempPellon.plq", bytes, zip));
  const std::optional<ZipEntryLayout> entry = PlainFirstEntry(zip);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->name, "TempPellon.plq");
  EXPECT_EQ(entry->uncompressedSize, bytes.size());
  EXPECT_EQ(entry->dataAt, 30u + 14u);
  EXPECT_EQ(entry->crc, Read32(zip, 14));
  for (const auto& [what, other] : OtherLayouts(zip)) {
    // The quick reading declines these layouts, and UnzipFirstEntry still has to give minizip's
    // answer for them.
    EXPECT_FALSE(PlainFirstEntry(other).has_value()) << what;
    ExpectReadAsMinizipReadsIt(other, what);
  }
}

TEST(ZipHelpers, ReadsEveryArchiveAsMinizipsReadingDoes) {
  std::vector<std::string> archives;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3000}, std::size_t{100000}}) {
    std::string zip;
    ASSERT_TRUE(ZipBytes("TempPellon.plq", SampleBytes(size), zip));
    archives.push_back(zip);
  }
  for (const auto& layout : OtherLayouts(archives[2])) archives.push_back(layout.second);
  std::mt19937 random(29);
  // An archive longer than the tail minizip searches for its end records, with their signatures planted in the
  // compressed bytes before that tail and inside it.
  std::string noise(90000, '\0');
  // Random bytes hardly deflate, so the archive stays near 90000 bytes, above the 65536 + 1000 =
  // 66536 required below.
  for (char& c : noise) c = static_cast<char>(random());
  std::string large;
  ASSERT_TRUE(ZipBytes("noise.bin", noise, large));
  ASSERT_GT(large.size(), 0x10000u + 1000u);
  archives.push_back(large);
  // The first place is 66036 bytes from the end, before the tail of 65536, and the second 65036,
  // inside it. A reader that searched further or less far than minizip could take a planted
  // signature differently.
  for (std::size_t fromEnd : {std::size_t{0x10000 + 500}, std::size_t{0x10000 - 500}}) {
    for (const char* signature : {"PK\x06\x07", "PK\x05\x06"}) {
      std::string planted = large;
      planted.replace(planted.size() - fromEnd, 4, signature, 4);
      archives.push_back(planted);
    }
  }
  for (const std::string& zip : archives) {
    ExpectReadAsMinizipReadsIt(zip, "as made");
    // Every byte of the headers and the end record changed, and random changes anywhere.
    const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
    std::vector<std::size_t> places;
    // The first 50 bytes take in the 30 of the local header, the name behind it and, with the
    // names used here, the start of the data.
    for (std::size_t at = 0; at < 50 && at < zip.size(); ++at) places.push_back(at);
    for (std::size_t at = central; at < zip.size(); ++at) places.push_back(at);
    for (int i = 0; i < 200; ++i) places.push_back(random() % zip.size());
    for (std::size_t at : places) {
      // Two small values, one with all bits set, and the byte with its top bit turned, which
      // differs from the original whatever it was.
      for (const int value : {0x00, 0x01, 0xFF, static_cast<unsigned char>(zip[at]) ^ 0x80}) {
        std::string changed = zip;
        changed[at] = static_cast<char>(value);
        ExpectReadAsMinizipReadsIt(changed, "byte " + std::to_string(at) + " = " + std::to_string(value));
      }
    }
    // In a plain archive, cutting up to 63 bytes takes away the 22-byte end record step by step
    // and then reaches into the directory record before it.
    for (std::size_t cut = 1; cut < 64 && cut < zip.size(); ++cut)
      ExpectReadAsMinizipReadsIt(zip.substr(0, zip.size() - cut), "cut by " + std::to_string(cut));
  }
}

// What a standard unzip program makes of the archive at `path`: its test of the archive and the first entry's
// bytes.
struct UnzipProgram {
  bool tested = false;
  std::string bytes;
};

UnzipProgram RunUnzip(const std::string& path) {
  UnzipProgram result;
  QProcess test;
  test.start("unzip", {"-tqq", QString::fromStdString(path)});
  // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
  // returns one.
  EXPECT_TRUE(test.waitForFinished(60000)) << "unzip could not be run (scripts/install-deps installs it)";
  result.tested = test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0;
  QProcess extract;
  extract.start("unzip", {"-p", QString::fromStdString(path)});
  EXPECT_TRUE(extract.waitForFinished(60000));
  const QByteArray out = extract.readAllStandardOutput();
  result.bytes.assign(out.constData(), static_cast<std::size_t>(out.size()));
  return result;
}

TEST(ZipHelpers, ArchivesAreReadByAStandardUnzipAndOldArchivesStillRead) {
  const std::string folder = platform::MakeTempSubfolder("unzip");
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{20000}, std::size_t{2000000}}) {
    const std::string bytes = SampleBytes(size);
    std::string zip;
    ASSERT_TRUE(ZipBytes("TempPellon.plq", bytes, zip));
    const std::string path = folder + "/new-" + std::to_string(size) + ".zip";
    ASSERT_TRUE(platform::SaveFileAtomically(path, zip));
    const UnzipProgram unzip = RunUnzip(path);
    EXPECT_TRUE(unzip.tested) << size;
    EXPECT_EQ(unzip.bytes, bytes) << size;
    std::string back;
    ASSERT_EQ(UnzipFirstEntryThroughMinizip(zip, back), UnzipStatus::kOk) << size;
    EXPECT_EQ(back, bytes) << size;

    // The same entry as archives were written before, deflated by minizip itself at zlib's default level.
    const std::string oldPath = folder + "/old-" + std::to_string(size) + ".zip";
    zipFile archive = zipOpen64(oldPath.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    zip_fileinfo info{};
    info.tmz_date.tm_year = 1980;
    info.tmz_date.tm_mday = 1;
    ASSERT_EQ(zipOpenNewFileInZip64(archive, "TempPellon.plq", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(archive, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
    std::string oldZip;
    ASSERT_TRUE(platform::ReadFileBytes(oldPath, &oldZip));
    // Only the deflated bytes differ: the headers around them are laid out alike.
    EXPECT_EQ(oldZip.substr(0, 14), zip.substr(0, 14)) << size;
    // The compressed size behind it, at offset 18, is not compared, as two compressors may deflate
    // the same bytes to different lengths.
    EXPECT_EQ(oldZip.substr(14, 4), zip.substr(14, 4)) << size;  // the CRC
    EXPECT_TRUE(PlainFirstEntry(oldZip).has_value()) << size;
    for (auto read : {&UnzipFirstEntry, &UnzipFirstEntryThroughMinizip}) {
      back = "untouched";
      // Default arguments do not apply through a function pointer, so the name and the cap are
      // written out.
      ASSERT_EQ(read(oldZip, back, nullptr, GetMaxUnzipSize()), UnzipStatus::kOk) << size;
      EXPECT_EQ(back, bytes) << size;
    }
  }
}

TEST(ZipHelpers, ZipsAFileUnderItsOwnNameAndNeverOntoItself) {
  const std::string folder = platform::MakeTempSubfolder("zip");
  const std::string source = folder + "/doc.plq";
  const std::string zipPath = folder + "/doc.zip";
  ASSERT_TRUE(platform::SaveFileAtomically(source, "native bytes"));
  ASSERT_TRUE(ZipFile(zipPath, source));
  std::string zip;
  ASSERT_TRUE(platform::ReadFileBytes(zipPath, &zip));
  std::string bytes;
  std::string name;
  ASSERT_EQ(UnzipFirstEntry(zip, bytes, &name), UnzipStatus::kOk);
  EXPECT_EQ(name, "doc.plq");
  EXPECT_EQ(bytes, "native bytes");

  EXPECT_FALSE(ZipFile(source, source));
  // The same file under another spelling has to be recognised too; otherwise removing the old
  // archive first would remove the source before it is read.
  EXPECT_FALSE(ZipFile(folder + "/./doc.plq", source));
  EXPECT_FALSE(ZipFile("", source));
  EXPECT_FALSE(ZipFile(zipPath, folder + "/missing.plq"));
  EXPECT_FALSE(platform::ReadFileBytes(zipPath, &zip));  // the old archive is removed first
  std::string still;
  ASSERT_TRUE(platform::ReadFileBytes(source, &still));
  EXPECT_EQ(still, "native bytes");

  // Unzipping a file that is no archive fails and leaves no target.
  const std::string target = folder + "/out.plq";
  ASSERT_TRUE(platform::SaveFileAtomically(target, "old"));
  // The old target goes away too, so a caller cannot mistake it for the result.
  EXPECT_FALSE(UnzipFile(source, target));
  EXPECT_FALSE(platform::ReadFileBytes(target, &still));
  // The archive has to be made again, because the failed call with the missing source removed it.
  ASSERT_TRUE(ZipFile(zipPath, source));
  ASSERT_TRUE(UnzipFile(zipPath, target));
  ASSERT_TRUE(platform::ReadFileBytes(target, &still));
  EXPECT_EQ(still, "native bytes");
}

}  // namespace
}  // namespace pellon
