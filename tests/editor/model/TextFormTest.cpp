#include <gtest/gtest.h>

#include <string>

#include "editor/model/TextForm.h"
#include "editor/model/ZipHelpers.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Base64.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

TEST(TextForm, IsBase64OfAOneEntryZipNamedTempPellon) {
  const std::string native("\x01\x00\x05header\xDA\x07 some native bytes", 30);
  const std::string text = NativeBytesToTextForm(native);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  std::string bytes;
  std::string name;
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
  for (std::size_t at = 64; at < text.size(); at += 66) text.insert(at, "\r\n");
  std::string back;
  ASSERT_EQ(TextFormToNativeBytes(text, back), TextFormStatus::kOk);
  EXPECT_EQ(back, "abc");
}

TEST(TextForm, RefusesEmptyDamagedAndOversizeTexts) {
  std::string back = "kept";
  EXPECT_EQ(TextFormToNativeBytes("", back), TextFormStatus::kEmpty);
  EXPECT_EQ(TextFormToNativeBytes("not base64 of a zip", back), TextFormStatus::kUnzipFailed);
  const std::string text = NativeBytesToTextForm(std::string(100000, 'x'));
  EXPECT_EQ(TextFormToNativeBytes(text.substr(0, text.size() / 2), back), TextFormStatus::kUnzipFailed);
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
  ASSERT_TRUE(Base64ToFile("", folder + "/empty.bin"));
  std::string bytes = "x";
  ASSERT_TRUE(platform::ReadFileBytes(folder + "/empty.bin", &bytes));
  EXPECT_EQ(bytes, "");
  ASSERT_TRUE(Base64ToFile("YWJj\r\nZA==", folder + "/abcd.bin"));
  ASSERT_TRUE(platform::ReadFileBytes(folder + "/abcd.bin", &bytes));
  EXPECT_EQ(bytes, "abcd");
  EXPECT_EQ(FileToBase64(folder + "/abcd.bin"), "YWJjZA==");
  EXPECT_EQ(FileToBase64(folder + "/missing.bin"), "");
  EXPECT_EQ(FileToBase64(folder), "");  // a folder is no file
  EXPECT_FALSE(Base64ToFile("YWJj", folder + "/no/such/folder/x.bin"));
}

}  // namespace
}  // namespace pellon
