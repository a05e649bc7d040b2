// The template manager's editor commands and pop-up menu on the registered document-editor control: each case
// triggers the manager's menu item and reads the template document back through the control's methods.

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "main/workstation/TForm_Mb.h"
#include "main/workstation/TForm_SaveToMb.h"
#include "platform/win/Folders.h"
#include "tests/main/workstation/RecordControlFixture.h"

namespace velmora {
namespace {

using platform::DbKind;

// Results are judged by counting this exact text in the document, so it must not occur in an empty
// document.
constexpr char kBody[] = "入院记录模板正文";

class TemplateEditorControlTest : public test::RecordControlFixture {
 protected:
  // Opens the template manager from the main window and runs `act` while it is shown.
  void WithManager(const std::function<void(TForm_Mb&, DocumentEditor&)>& act) {
    // Counts how often the manager opened. Without the check at the end, a menu item that opened
    // nothing would skip `act` and the case would still pass.
    int shown = 0;
    // The handler captures `act` and `shown` by reference, so it must not outlive this call.
    // Dialogs other than the manager are turned away with Rejected.
    onForm = [&](QDialog& dialog) {
      if (dialog.objectName() != "Form_Mb") return int(QDialog::Rejected);
      auto& form = static_cast<TForm_Mb&>(dialog);
      dialog.show();
      ++shown;
      // ADD_FAILURE does not leave the function, so the explicit return is what keeps `act` from
      // driving an editor without a control.
      if (!form.Editor().Connected()) {
        ADD_FAILURE() << "the template editor holds no control";
        return int(QDialog::Rejected);
      }
      act(form, form.Editor());
      dialog.hide();
      return int(QDialog::Rejected);
    };
    WithMainWindow([](TForm_Zck& window) { window.MenuItem("病历/模板管理")->trigger(); });
    // Cleared before the captured locals go out of scope; a dialog opened later would otherwise
    // call into dead references.
    onForm = nullptr;
    EXPECT_EQ(shown, 1);
  }
  // Leaves the whole document selected, not just the inserted text. The format, cut, copy and
  // delete commands that follow all depend on this selection.
  static void SelectBody(TForm_Mb& form, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString(kBody)});
    form.MenuItem("编辑/全选")->trigger();
  }
  static int Count(DocumentEditor& memo) { return memo.GetDocText().count(kBody); }
  // Looks for an exact caption among the menu's direct actions and gives nullptr when there is
  // none. Callers that dereference the result at once need the caption to be spelled exactly as in
  // the menu.
  static QAction* PopupItem(TForm_Mb& form, const QString& caption) {
    for (QAction* item : form.PopupMenu1->actions())
      if (item->text() == caption) return item;
    return nullptr;
  }
};

struct TemplateCase {
  const char* item;    // menu path of the manager
  const char* getter;  // the control's method reading the result
  int expected;
};

// The order of the rows matters because state carries over from one to the next. Left alignment
// (0) comes after right (2), and table mode (0) after form-filling mode (2), so an expected 0
// proves a change and not just the starting value.
const TemplateCase kTemplateCases[] = {
    {"格式/上标", "GetSelSentenceType", 1},        {"格式/下标", "GetSelSentenceType", 2},
    {"格式/中对齐", "GetSelParagraphLocateType", 1}, {"格式/右对齐", "GetSelParagraphLocateType", 2},
    {"格式/左对齐", "GetSelParagraphLocateType", 0}, {"工具/填表模式", "GetFileProtectType", 2},
    {"工具/表格模式", "GetFileProtectType", 0},
};

TEST_P(TemplateEditorControlTest, FormatAndProtectionCommandsChangeTheTemplate) {
  WithManager([&](TForm_Mb& form, DocumentEditor& memo) {
    SelectBody(form, memo);
    // The one selection made before the loop serves all rows: the commands act on it and the
    // GetSel... methods read it back.
    for (const TemplateCase& c : kTemplateCases) {
      form.MenuItem(c.item)->trigger();
      EXPECT_EQ(memo.Command(c.getter).toInt(), c.expected) << c.item;
    }
  });
}

TEST_P(TemplateEditorControlTest, EditCommandsCutPasteUndoRedoAndDelete) {
  WithManager([&](TForm_Mb& form, DocumentEditor& memo) {
    SelectBody(form, memo);
    form.MenuItem("编辑/剪切")->trigger();
    EXPECT_EQ(Count(memo), 0);
    form.MenuItem("编辑/粘贴")->trigger();
    EXPECT_EQ(Count(memo), 1);
    // Undo takes back the paste, not the cut, so the count goes from 1 to 0, and redo brings it to
    // 1 again.
    form.MenuItem("编辑/撤销")->trigger();
    EXPECT_EQ(Count(memo), 0);
    form.MenuItem("编辑/恢复")->trigger();
    EXPECT_EQ(Count(memo), 1);
    // Selects again because copy and delete need a selection, and the steps before are not relied
    // on to leave one.
    form.MenuItem("编辑/全选")->trigger();
    form.MenuItem("编辑/复制")->trigger();
    form.MenuItem("编辑/删除")->trigger();
    EXPECT_EQ(Count(memo), 0);
    form.MenuItem("编辑/粘贴")->trigger();
    EXPECT_EQ(Count(memo), 1);
  });
}

TEST_P(TemplateEditorControlTest, PopupMenuCopiesThroughTheMainWindowsBuffer) {
  WithManager([&](TForm_Mb& form, DocumentEditor& memo) {
    SelectBody(form, memo);
    ASSERT_NE(PopupItem(form, "复制"), nullptr);
    PopupItem(form, "复制")->trigger();
    // Trimmed because only the text matters here, not blanks or line ends around it in the buffer.
    EXPECT_EQ(form.Window().Memo3->toPlainText().trimmed(), kBody);
    // Copying has to leave the selection in place: nothing is selected again before this delete,
    // which must empty the document of the text.
    PopupItem(form, "删除")->trigger();
    EXPECT_EQ(Count(memo), 0);
    PopupItem(form, "粘贴(按现格式粘贴)")->trigger();
    EXPECT_EQ(Count(memo), 1);
  });
}

TEST_P(TemplateEditorControlTest, LockCommandsLockTheSelectedObject) {
  // In the test's own temporary folder: the two engines' runs of this test may run at the same time.
  const QString picture = QString::fromStdString(platform::JoinPath(platform::TempFolder(), "template-seal.bmp"));
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(picture, "BMP"));
  WithManager([&](TForm_Mb& form, DocumentEditor& memo) {
    memo.Command("NewImage", {100, 100, 400, 400, picture});
    // The object is found by this name in the selection and in the protection query below, so the
    // three strings must stay the same.
    memo.Command("SetCurObjName", {QString("印章")});
    ASSERT_TRUE(memo.SelectObject("印章"));
    // Checked before the command as well, so that the true afterwards can only come from the menu
    // item.
    EXPECT_FALSE(memo.Command("IsLockSelObj").toBool());
    form.MenuItem("工具/锁定对象")->trigger();
    EXPECT_TRUE(memo.Command("IsLockSelObj").toBool());
    EXPECT_NE(memo.Command("GetObjectProtectType", {QString("印章")}).toInt(), 0);
  });
  // A failed ASSERT inside the lambda leaves only the lambda, so the picture is still removed
  // here.
  QFile::remove(picture);
}

// The record's writing saved as a template comes back with its text when the template is opened in the manager.
TEST_P(TemplateEditorControlTest, ARecordSavedAsTemplateReopensWithItsText) {
  AddPatientRecord("无内容");
  // Plays the user in the save dialog. It returns Rejected whatever happens, so the save is proved
  // by the message and the stored row, not by the dialog's result.
  onForm = [&](QDialog& dialog) {
    if (dialog.objectName() != "Form_SaveToMb") return int(QDialog::Rejected);
    auto& form = static_cast<TForm_SaveToMb&>(dialog);
    dialog.show();
    form.Edit2->setText("病程模板");
    form.ComboBox1->setCurrentText("全院");
    form.AdvTb1->trigger();
    dialog.hide();
    return int(QDialog::Rejected);
  };
  WithRecord([&](TForm_Zck& window, DocumentEditor& memo) {
    memo.Command("InsertTextAtTail", {QString(kBody)});
    window.ToolButton("存为模板")->trigger();
    EXPECT_EQ(Ws().MessageTexts().last(), "保存成功！");
  });
  onForm = nullptr;
  const QString stored = Db().Scalar("SELECT TempletNote FROM KV_Templet").toString();
  // Stops here if nothing was stored, since reopening the template would then fail for a less
  // obvious reason.
  ASSERT_FALSE(stored.trimmed().isEmpty());
  WithManager([&](TForm_Mb& form, DocumentEditor& memo) {
    QTableView* grid = form.DBGridEh2;
    ASSERT_EQ(grid->model()->rowCount(), 1);
    const QModelIndex cell = grid->model()->index(0, 0);
    // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
    // table itself; the template opens through the same path as a user's click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    EXPECT_EQ(Count(memo), 1) << memo.GetDocText().toStdString();
  });
}

// Each case runs once per engine, with the engine's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, TemplateEditorControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
