// Local document files of the main window and of the template manager on the registered document-editor
// control: the editor's document saved to a ".Mxt" file comes back through the local open, and the record's row
// is not touched.

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "main/workstation/DocumentEditor.h"
#include "main/workstation/TForm_Mb.h"
#include "tests/main/workstation/RecordControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

class LocalFilesControlTest : public test::RecordControlFixture {
 protected:
  void SetUp() override {
    RecordControlFixture::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(folder_.isValid());
    previous_ = TForm_Zck::SetLocalFileChooser([this](bool save, const QString& filter) {
      asked_ << QString("%1|%2").arg(save ? "save" : "open", filter);
      return save ? saveAs_ : open_;
    });
  }
  void TearDown() override {
    TForm_Zck::SetLocalFileChooser(std::move(previous_));
    RecordControlFixture::TearDown();
  }

  QTemporaryDir folder_;
  QString saveAs_;  // what the save dialog answers (empty: cancelled)
  QString open_;    // what the open dialog answers
  QStringList asked_;
  TForm_Zck::LocalFileChooser previous_;
};

TEST_P(LocalFilesControlTest, ARecordSavedLocallyOpensAgainInTheRecordEditor) {
  AddPatientRecord("无内容");
  saveAs_ = folder_.filePath("病程");
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString("本地保存的病程")});
    window.MenuItem("文件/本地保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "保存成功！");
    ASSERT_TRUE(QFile::exists(saveAs_ + ".Mxt"));
    // The saved file replaces what the editor holds; the record's row and save flag stay as they were.
    ASSERT_TRUE(memo.OnNewFile());
    EXPECT_FALSE(memo.GetDocText().contains("本地保存的病程"));
    open_ = saveAs_ + ".Mxt";
    window.ToolButton("打开")->trigger();
    EXPECT_TRUE(memo.GetDocText().contains("本地保存的病程")) << memo.GetDocText().toStdString();
    EXPECT_EQ(window.SaveFlag(), "未保存");
  });
  EXPECT_EQ(asked_, QStringList({"save|*.Mxt", "open|*.Mxt;;*.txt"}));
  EXPECT_EQ(StoredNote(), "无内容");
}

TEST_P(LocalFilesControlTest, WithoutARecordTypeOrWhenCancelledNothingIsSaved) {
  AddPatientRecord("无内容");
  WithMainWindow([&](TForm_Zck& window) {
    window.MenuItem("文件/本地保存")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "没有选择类型,不能进行保存");
    window.MenuItem("文件/本地打开")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "请选择病历类型后再进行打开操作");
  });
  EXPECT_TRUE(asked_.isEmpty());
  WithRecord([&](TForm_Zck& window, DocumentEditor&) {
    const int messages = Ws().MessageTexts().size();
    window.MenuItem("文件/本地保存")->trigger();  // the dialog is cancelled
    EXPECT_EQ(Ws().MessageTexts().size(), messages);
  });
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList());
}

TEST_P(LocalFilesControlTest, TheTemplateManagerSavesAndOpensItsDocumentLocally) {
  const QString saved = folder_.filePath("模板");
  const TForm_Mb::FileChooser previous =
      TForm_Mb::SetFileChooser([&](const QString&, const QString&, const QString& filter) {
        return filter.startsWith("*.Mxt|") ? saved + ".Mxt" : saved;
      });
  int shown = 0;
  onForm = [&](QDialog& dialog) {
    if (dialog.objectName() != "Form_Mb") return int(QDialog::Rejected);
    auto& form = static_cast<TForm_Mb&>(dialog);
    dialog.show();
    ++shown;
    DocumentEditor& memo = form.Editor();
    memo.Command("InsertTextAtTail", {QString("本地模板")});
    form.MenuItem("文件/本地保存")->trigger();
    memo.OnNewFile();
    form.MenuItem("文件/本地打开")->trigger();
    EXPECT_TRUE(memo.GetDocText().contains("本地模板")) << memo.GetDocText().toStdString();
    dialog.hide();
    return int(QDialog::Rejected);
  };
  WithMainWindow([](TForm_Zck& window) { window.MenuItem("病历/模板管理")->trigger(); });
  onForm = nullptr;
  TForm_Mb::SetFileChooser(previous);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(QFile::exists(saved + ".Mxt"));
}

// While it lives, no file of this process may grow past `bytes` (a full disk, as far as a save can tell); a write
// past it fails instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
};

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ways a local save can fail: a folder that cannot exist (under a regular file), and a full disk.
struct FailedSave {
  const char* name;
  bool fullDisk;
};
const FailedSave kFailedSaves[] = {{"a folder under a regular file", false}, {"a full disk", true}};

TEST_P(LocalFilesControlTest, ALocalSaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
  AddPatientRecord("无内容");
  QFile blocker(folder_.filePath("普通文件"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const FailedSave& failure : kFailedSaves) {
    SCOPED_TRACE(failure.name);
    const QString target = failure.fullDisk ? folder_.filePath("病程") : blocker.fileName() + "/病程";
    WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
      memo.Command("InsertTextAtTail", {QString("第一次保存")});
      saveAs_ = target;
      if (failure.fullDisk) {
        window.MenuItem("文件/本地保存")->trigger();
        ASSERT_EQ(Ws().MessageTexts().last(), "保存成功！");
      }
      const QByteArray before = Bytes(target + ".Mxt");
      memo.Command("InsertTextAtTail", {QString("第二次保存").repeated(200)});
      {
        FileSizeLimit limit(failure.fullDisk ? 64 : RLIM_INFINITY);
        window.MenuItem("文件/本地保存")->trigger();
      }
      EXPECT_EQ(Ws().MessageTexts().last(), "保存失败！");
      EXPECT_EQ(Bytes(target + ".Mxt"), before);  // the old file, whole, or still none
      EXPECT_EQ(QFile::exists(target + ".Mxt"), failure.fullDisk);
      // Opening a file that is not there says so too; the editor keeps its document.
      open_ = blocker.fileName() + "/无此文件.Mxt";
      window.ToolButton("打开")->trigger();
      EXPECT_EQ(Ws().MessageTexts().last(), "打开文件失败！");
      EXPECT_TRUE(memo.GetDocText().contains("第二次保存"));
    });
  }
  // Nothing but the saved file and the blocker is left in the folder (no temporary file either).
  EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList({"普通文件", "病程.Mxt"}));
}

TEST_P(LocalFilesControlTest, TheTemplateManagersLocalSaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
  QFile blocker(folder_.filePath("普通文件"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const FailedSave& failure : kFailedSaves) {
    SCOPED_TRACE(failure.name);
    const QString target = failure.fullDisk ? folder_.filePath("模板") : blocker.fileName() + "/模板";
    const TForm_Mb::FileChooser previous = TForm_Mb::SetFileChooser(
        [&](const QString&, const QString&, const QString& filter) {
          return filter.startsWith("*.Mxt|") ? blocker.fileName() + "/无此文件.Mxt" : target;
        });
    int shown = 0;
    onForm = [&](QDialog& dialog) {
      if (dialog.objectName() != "Form_Mb") return int(QDialog::Rejected);
      auto& form = static_cast<TForm_Mb&>(dialog);
      dialog.show();
      ++shown;
      DocumentEditor& memo = form.Editor();
      memo.Command("InsertTextAtTail", {QString("本地模板")});
      if (failure.fullDisk) {
        form.MenuItem("文件/本地保存")->trigger();
        EXPECT_EQ(Ws().MessageTexts().last(), "保存成功！");
      }
      const QByteArray before = Bytes(target + ".Mxt");
      memo.Command("InsertTextAtTail", {QString("又一段").repeated(300)});
      {
        FileSizeLimit limit(failure.fullDisk ? 64 : RLIM_INFINITY);
        form.MenuItem("文件/本地保存")->trigger();
      }
      EXPECT_EQ(Ws().MessageTexts().last(), "保存失败！");
      EXPECT_EQ(Bytes(target + ".Mxt"), before);
      EXPECT_EQ(QFile::exists(target + ".Mxt"), failure.fullDisk);
      form.MenuItem("文件/本地打开")->trigger();
      EXPECT_EQ(Ws().MessageTexts().last(), "打开文件失败！");
      dialog.hide();
      return int(QDialog::Rejected);
    };
    WithMainWindow([](TForm_Zck& window) { window.MenuItem("病历/模板管理")->trigger(); });
    onForm = nullptr;
    TForm_Mb::SetFileChooser(previous);
    EXPECT_EQ(shown, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LocalFilesControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
