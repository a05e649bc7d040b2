/*
 * Checks the text form of a document, which is base64 around a zip archive with one entry, and the
 * helpers that move base64 text to and from files. The bytes are followed in both directions, with
 * refused input in between, and random data is compared with Qt's base64 as an independent
 * reference.
 */
#include <gtest/gtest.h>

#include <QByteArray>

#include <iterator>
#include <random>
#include <string>

#include "editor/model/TextForm.h"
#include "editor/model/ZipHelpers.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Base64.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

TEST(TextForm, IsBase64OfAOneEntryZipNamedTempPellon) {
  // The length is given because the zero in second place would end a plain C string; the 30 bytes
  // take in the literal's closing zero too.
  const std::string native("\x01\x00\x05header\xDA\x07 some native bytes", 30);
  const std::string text = NativeBytesToTextForm(native);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  std::string bytes;
  std::string name;
  // Unpacks by hand with the lower-level helpers, so that the entry's name can be seen as well.
  ASSERT_EQ(UnzipFirstEntry(platform::Base64Decode(text), bytes, &name), UnzipStatus::kOk);
  EXPECT_EQ(name, "TempPellon.plq");
  EXPECT_EQ(bytes, native);

  std::string back;
  ASSERT_EQ(TextFormToNativeBytes(text, back), TextFormStatus::kOk);
  EXPECT_EQ(back, native);
}

TEST(TextForm, AcceptsAnyEntryNameAndWrappedText) {
  std::string zip;
  ASSERT_TRUE(ZipBytes("other name.plq", "abc", zip));
  std::string text = platform::Base64Encode(zip);
  // Breaks the text into lines of 64 characters. The step is 66 because each inserted break adds
  // two: the first goes in at 64, the next at 130.
  for (std::size_t at = 64; at < text.size(); at += 66) text.insert(at, "\r\n");
  std::string back;
  ASSERT_EQ(TextFormToNativeBytes(text, back), TextFormStatus::kOk);
  EXPECT_EQ(back, "abc");
}

TEST(TextForm, RefusesEmptyDamagedAndOversizeTexts) {
  // None of the refusals below may touch the output; the last check on it looks for this value.
  std::string back = "kept";
  EXPECT_EQ(TextFormToNativeBytes("", back), TextFormStatus::kEmpty);
  EXPECT_EQ(TextFormToNativeBytes("not base64 of a zip", back), TextFormStatus::kUnzipFailed);
  const std::string text = NativeBytesToTextForm(std::string(100000, 'x'));
  // Half of the text is still base64, but the archive inside is cut off.
  EXPECT_EQ(TextFormToNativeBytes(text.substr(0, text.size() / 2), back), TextFormStatus::kUnzipFailed);
  // One byte below the 100000 the text unpacks to. The limit is shared by the whole program, so it
  // is put back before other tests run.
  SetMaxUnzipSize(99999);
  EXPECT_EQ(TextFormToNativeBytes(text, back), TextFormStatus::kUnzipFailed);
  SetMaxUnzipSize(kDefaultMaxUnzipSize);
  EXPECT_EQ(back, "kept");
  EXPECT_EQ(TextFormUnzipFailedMessage(), "\xCE\xC4\xBC\xFE\xB8\xF1\xCA\xBD\xD3\xD0\xCE\xF3\xA3\xAC\xBD\xE2\xD1\xB9"
                                          "\xCE\xC4\xBC\xFE\xCA\xA7\xB0\xDC\xA3\xA1");
}

TEST(TextForm, Base64FileHelpers) {
  const std::string folder = platform::MakeTempSubfolder("b64");
  EXPECT_FALSE(Base64ToFile("YWJj", ""));
  // Empty text is valid and writes an empty file, while an empty path is refused.
  ASSERT_TRUE(Base64ToFile("", folder + "/empty.bin"));
  std::string bytes = "x";
  ASSERT_TRUE(platform::ReadFileBytes(folder + "/empty.bin", &bytes));
  EXPECT_EQ(bytes, "");
  // A line break inside the text is skipped, even just before the padded group.
  ASSERT_TRUE(Base64ToFile("YWJj\r\nZA==", folder + "/abcd.bin"));
  ASSERT_TRUE(platform::ReadFileBytes(folder + "/abcd.bin", &bytes));
  EXPECT_EQ(bytes, "abcd");
  EXPECT_EQ(FileToBase64(folder + "/abcd.bin"), "YWJjZA==");
  // A missing file gives the same empty text as an empty one, so the caller cannot tell them apart
  // by the result.
  EXPECT_EQ(FileToBase64(folder + "/missing.bin"), "");
  EXPECT_EQ(FileToBase64(folder), "");  // a folder is no file
  EXPECT_FALSE(Base64ToFile("YWJj", folder + "/no/such/folder/x.bin"));
}

// Random native bytes and files of every length up to a few thousand bytes: the text form and the base64 file
// helpers write what Qt's own base64 writes, and read back, also wrapped in lines and with blanks, what Qt reads.
TEST(TextForm, RandomBytesGiveTheBase64QtGivesAndReadBack) {
  std::mt19937 random(20261228);
  const std::string folder = platform::MakeTempSubfolder("b64random");
  const std::string path = folder + "/bytes.bin";
  const char blanks[] = {' ', '\t', '\r', '\n'};
  for (int run = 0; run < 80; ++run) {
    // The first 40 runs take the lengths 0 to 39 in turn, which covers the empty file and each
    // kind of padding several times; the rest are random, below 4000.
    const std::size_t size = run < 40 ? static_cast<std::size_t>(run) : random() % 4000;
    std::string bytes(size, '\0');
    const bool text = random() % 2 == 0;  // record-like bytes or noise
    // Single bytes are picked, so the Chinese characters are torn apart and the text is not valid
    // in any encoding.
    for (char& b : bytes) b = text ? "ab 病历\r\n"[random() % 10] : static_cast<char>(random());
    const QByteArray library = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64();
    const std::string expected(library.constData(), static_cast<std::size_t>(library.size()));
    ASSERT_TRUE(platform::SaveFileAtomically(path, bytes));
    ASSERT_EQ(FileToBase64(path), expected) << size;
    ASSERT_EQ(platform::Base64Encode(bytes), expected) << size;
    // The old content must be replaced, also when the result is empty.
    std::string strict = "old";
    ASSERT_TRUE(platform::Base64DecodeStrict(expected, strict)) << size;
    ASSERT_EQ(strict, bytes) << size;
    std::string wrapped = expected;
    for (int i = static_cast<int>(random() % 8); i > 0; --i) {
      // Up to seven blanks go in anywhere, also at either end or between padding signs.
      wrapped.insert(random() % (wrapped.size() + 1), 1, blanks[random() % std::size(blanks)]);
    }
    const QByteArray read = QByteArray::fromBase64(QByteArray(wrapped.data(), static_cast<qsizetype>(wrapped.size())));
    // Makes sure that the text with blanks still stands for the same bytes before the helper is
    // tried on it.
    ASSERT_EQ(std::string(read.constData(), static_cast<std::size_t>(read.size())), bytes) << size;
    ASSERT_TRUE(Base64ToFile(wrapped, path)) << size;
    std::string back = "old";
    ASSERT_TRUE(platform::ReadFileBytes(path, &back));
    ASSERT_EQ(back, bytes) << size;
    // The text form of the bytes: base64 of a one-entry archive, read back whole.
    std::string native = "old";
    ASSERT_EQ(TextFormToNativeBytes(NativeBytesToTextForm(bytes), native), TextFormStatus::kOk) << size;
    ASSERT_EQ(native, bytes) << size;
  }
}

}  // namespace
}  // namespace pellon
