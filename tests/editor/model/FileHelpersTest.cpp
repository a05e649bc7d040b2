/*
 * Tests path checks, file extensions and text reading, with real files written to temporary
 * subfolders where a file is needed. Message boxes are caught by a scripted responder, so a test
 * can count what a user would have been shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/model/FileHelpers.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

TEST(FileHelpers, TellsWhetherAPathExists) {
  const std::string folder = platform::MakeTempSubfolder("paths");
  ASSERT_TRUE(platform::SaveFileAtomically(folder + "/a.txt", "x"));
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {folder, true},
      {folder + "/", true},
      {folder + "\\", true},
      {folder + "/a.txt", true},
      {folder + "/b.txt", false},
      {"", false},
      {"/", true},
      {"/" + std::string(260, 'x'), false},  // 261 characters
  };
  for (const auto& c : cases) EXPECT_EQ(IsPathExist(c.path), c.exists) << c.path;
}

TEST(FileHelpers, TakesTheTextAfterTheLastDot) {
  const struct {
    const char* path;
    const char* ext;
  } cases[] = {
      {"photo.JPG", "JPG"}, {"a.b.jpeg", "jpeg"}, {"noext", ""}, {"dot.", ""}, {"/x.y/z", "y/z"}, {"", ""},
  };
  // The search does not stop at a slash: in "/x.y/z" the last dot belongs to the folder name, so
  // the result is "y/z".
  for (const auto& c : cases) EXPECT_EQ(GetFileExt(c.path), c.ext) << c.path;
}

TEST(FileHelpers, ReadsTextFilesInTextMode) {
  const std::string folder = platform::MakeTempSubfolder("text");
  // CR LF pairs become LF, also where a pair straddles the 255-byte pieces; a lone CR stays.
  std::string content = std::string(254, 'a') + "\r\n" + "b\rc\r\n";
  // The 254 letters make the CR byte 255, the last of the first piece, and its LF the first byte
  // of the next.
  ASSERT_TRUE(platform::SaveFileAtomically(folder + "/t.txt", content));
  EXPECT_EQ(ReadTextFile(folder + "/t.txt"), std::string(254, 'a') + "\nb\rc\n");

  // Each piece ends at its first zero byte.
  ASSERT_TRUE(platform::SaveFileAtomically(folder + "/z.txt", std::string("ab\0cd", 5)));
  // All five bytes fit into one piece, so "cd" after the zero is dropped.
  EXPECT_EQ(ReadTextFile(folder + "/z.txt"), "ab");

  platform::ScriptedMessageResponder responder;
  EXPECT_EQ(ReadTextFile(folder + "/missing.txt"), "");
  // A missing file gives empty text silently; a path that exists but cannot be read also brings a
  // message.
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_EQ(ReadTextFile(folder), "");  // exists but cannot be read as a file
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QStringLiteral("打不开文件!"));
}

}  // namespace
}  // namespace pellon
