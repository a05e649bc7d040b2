// The frame's document files as a person works them through the file menu: opening damaged, empty and
// unreadable files, saving over files that may not be written, and renaming a work form that keeps records.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "editor/model/PellonData.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/SmallDialogs.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

class FrameFiles : public ::testing::Test, public test::FrameFixture {
 protected:
  FrameFiles() : folder(platform::MakeTempSubfolder("frame-files")) {
    previous = SetModalResponder([this](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (files == nullptr) return platform::IDCANCEL;
      files->selectFile(QString::fromStdString(answer));
      return platform::IDOK;
    });
  }
  ~FrameFiles() override {
    SetModalResponder(previous);
    ::chmod(folder.c_str(), 0755);
    QDir(QString::fromStdString(folder)).removeRecursively();
  }
  // A menu command as the menu gives it, the file dialog answered with `file`.
  void Choose(int id, const std::string& file) {
    answer = file;
    frame.OnUiMessage(COFrame::kMsgCommandNumber, id, 0);
  }
  static std::string Bytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  QStringList FolderEntries() const {
    return QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  std::string folder;
  std::string answer;
  ModalResponder previous;
  platform::ScriptedMessageResponder messages;
};

// A file chosen to open that cannot be read as a document says why; the record shown stays, unsaved typing
// and all. An empty file is a new document under its name.
TEST_F(FrameFiles, AFileThatCannotBeOpenedSaysWhyAndTheShownRecordStays) {
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  const std::string saved = folder + "/record.plq";
  Choose(COFrame::kCmdSaveFileAs, saved);
  const std::string stored = Bytes(saved);
  ASSERT_FALSE(stored.empty());
  QTest::keyClicks(&frame, QStringLiteral("x"));
  struct Case {
    std::string name;
    std::string bytes;
  };
  for (const Case& c : {Case{"cut.plq", stored.substr(0, stored.size() / 2)}, Case{"text.plq", "not a record"}}) {
    Write(folder + "/" + c.name, c.bytes);
    messages.Clear();
    Choose(COFrame::kCmdOpenFile, folder + "/" + c.name);
    ASSERT_EQ(messages.Messages().size(), 1u) << c.name;
    EXPECT_EQ(messages.Last().text, QStringLiteral("非预期的文件格式。")) << c.name;
    EXPECT_EQ(BodyText().substr(0, 4), "abcx") << c.name;
    EXPECT_EQ(doc().GetPathName(), saved) << c.name;
    EXPECT_TRUE(doc().IsModified()) << c.name;
  }
  // A file whose open password is not given is refused by the person: no message about its format.
  const std::string locked = folder + "/locked.plq";
  doc().SetOpenPassword("secret");
  Choose(COFrame::kCmdSaveFileAs, locked);
  doc().SetOpenPassword({});
  QTest::keyClicks(&frame, QStringLiteral("y"));
  messages.Clear();
  messages.QueueCancel();
  Choose(COFrame::kCmdOpenFile, locked);
  ASSERT_EQ(messages.Messages().size(), 1u) << "the password is asked, nothing more is said";
  EXPECT_TRUE(messages.Last().isPrompt);
  EXPECT_EQ(doc().GetPathName(), locked);
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(BodyText().substr(0, 5), "abcxy");
  const std::string empty = folder + "/empty.plq";
  Write(empty, "");
  messages.Clear();
  Choose(COFrame::kCmdOpenFile, empty);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(doc().GetPathName(), empty);
  EXPECT_EQ(BodyText(), "");
}

// Saving over a file marked read-only is refused with its message before anything is written: the file keeps
// its bytes, no temporary is left beside it and the document stays modified. A folder that is not there says
// so too.
TEST_F(FrameFiles, ASaveThatMayNotBeWrittenSaysWhyAndLeavesTheFileAsItWas) {
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  const std::string saved = folder + "/record.plq";
  Choose(COFrame::kCmdSaveFileAs, saved);
  const std::string stored = Bytes(saved);
  QTest::keyClicks(&frame, QStringLiteral("zz"));
  ASSERT_TRUE(doc().IsModified());
  ASSERT_EQ(::chmod(saved.c_str(), 0444), 0);
  messages.Clear();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, COFrame::kCmdSaveFile, 0);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("无法对 %1 进行写操作，因为它是只读文件或已经被其他人打开。")
                                      .arg(QString::fromStdString(saved)));
  EXPECT_EQ(Bytes(saved), stored);
  EXPECT_EQ(FolderEntries(), QStringList{QStringLiteral("record.plq")});
  EXPECT_TRUE(doc().IsModified());
  EXPECT_EQ(doc().GetPathName(), saved);

  messages.Clear();
  Choose(COFrame::kCmdSaveFileAs, folder + "/nowhere/record.plq");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("无法找到该文件。\n请验证给出的路径和文件名是否正确。"));
  EXPECT_EQ(doc().GetPathName(), saved);
  EXPECT_TRUE(doc().IsModified());

  // Writable again, the same command saves.
  ASSERT_EQ(::chmod(saved.c_str(), 0644), 0);
  messages.Clear();
  frame.OnUiMessage(COFrame::kMsgCommandNumber, COFrame::kCmdSaveFile, 0);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_NE(Bytes(saved), stored);
  EXPECT_FALSE(doc().IsModified());
}

// Page bitmaps into a folder that is not there, or over a bitmap marked read-only, say why; nothing is written.
TEST_F(FrameFiles, PageBitmapsThatCannotBeWrittenSayWhy) {
  messages.Clear();
  Choose(COFrame::kCmdPageBitmaps, folder + "/nowhere/pages.bmp");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("无法找到该文件。\n请验证给出的路径和文件名是否正确。"));
  const std::string locked = folder + "/pages.bmp";
  Write(locked, "old");
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  messages.Clear();
  // What the command does with the file the dialog confirmed for overwriting.
  EXPECT_FALSE(frame.ExportPageBitmapsAsked(locked));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("无法对 %1 进行写操作，因为它是只读文件或已经被其他人打开。")
                                      .arg(QString::fromStdString(locked)));
  EXPECT_EQ(Bytes(locked), "old");
  ASSERT_EQ(::chmod(locked.c_str(), 0644), 0);
  messages.Clear();
  EXPECT_TRUE(frame.ExportPageBitmapsAsked(locked));
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(Bytes(locked).substr(0, 2), "BM");
}

}  // namespace
}  // namespace pellon
