/*
 * Checks how a document reaches its dialogs through an installed service pointer that can be
 * exchanged. The cases run with the service the UI installed, with none, and with a test double
 * whose answers are fixed. Scripted dialogs and sheets record what was shown, so a case can also
 * prove that nothing appeared.
 */
#include <gtest/gtest.h>

#include "editor/model/Ansi.h"
#include "editor/model/DocInfo.h"
#include "editor/model/PasswordDialogService.h"
#include "editor/model/PellonData.h"
#include "editor/model/PropertySheetService.h"
#include "editor/ui/ProtectDialogs.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "tests/editor/ui/ScriptedSheets.h"

namespace pellon {
namespace {

// Takes a service out for the test's length (the stand-in answers meanwhile) or puts another one in.
template <class Service>
class ServiceSwap {
 public:
  // Install hands back the service it replaces, which the destructor puts in again. The swap does
  // not own the new service, so that object must outlive it: declare it before the swap.
  explicit ServiceSwap(Service* service) : m_previous(InstalledService<Service>::Install(service)) {}
  ~ServiceSwap() { InstalledService<Service>::Install(m_previous); }
  ServiceSwap(const ServiceSwap&) = delete;
  ServiceSwap& operator=(const ServiceSwap&) = delete;

 private:
  Service* m_previous;
};

// Answers the password dialogs as a person would, and notes what each showed.
class TypedPasswords : public PasswordDialogService {
 public:
  bool AskProtection(int type, const std::string& password, ProtectionChoice& answer) override {
    shown.push_back("protection " + std::to_string(type) + " " + password);
    answer = choice;
    return true;
  }
  // The password goes in as the current value and comes out as the answer, so it is noted before
  // it is overwritten.
  bool SetPassword(const std::string& caption, std::string& password, QWidget*) override {
    shown.push_back(caption + " " + password);
    password = typed;
    return true;
  }
  ProtectionChoice choice;
  std::string typed;
  std::vector<std::string> shown;
};

class DialogServices : public ::testing::Test {
 protected:
  // The modified flag is cleared so that a later value of 0 proves the dialog call changed
  // nothing.
  void SetUp() override {
    doc.NewDocument();
    doc.SetModified(0);
  }
  CPellonData doc;
  test::ScriptedDialogs dialogs;
};

TEST_F(DialogServices, TheUiHasInstalledItsDialogsAtStart) {
  doc.SetOpenPassword("old");
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kCancel);
  doc.EditOpenPassword(nullptr);
  EXPECT_EQ(dialogs.Shown(), std::vector<int>{CPasswordSetDlg::kId});
  EXPECT_EQ(doc.GetOpenPassword(), "old");
}

TEST_F(DialogServices, WithoutAnInstalledServiceThePasswordDialogsAnswerCancelled) {
  ServiceSwap<PasswordDialogService> none(nullptr);
  // This answer would set the password to "open" if the dialog were shown; it stays unused.
  dialogs.Queue<CPasswordSetDlg>(CFormDialog::kOk, [](CPasswordSetDlg& d) { d.m_password = "open"; });
  doc.EditOpenPassword(nullptr);
  doc.SetProtectionType(1);
  doc.SetProtectionPassword("pw");
  EXPECT_FALSE(doc.ProtectDocument(nullptr));  // the protection password is not given
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_EQ(doc.GetProtectionType(), 1);
  EXPECT_EQ(doc.IsModified(), 0);
}

TEST_F(DialogServices, WithoutAnInstalledServiceTheDocumentInformationIsLeft) {
  ServiceSwap<PropertySheetService> none(nullptr);
  test::ScriptedSheets sheets;
  // The title would be typed here if the sheet opened, so an empty title afterwards shows it did
  // not.
  sheets.OnPage(0, [](QWidget* page) { test::Type(page, "title", QStringLiteral("入院记录")); });
  doc.ShowDocInfo();
  EXPECT_EQ(sheets.Asked(), 0);
  EXPECT_EQ(doc.GetDocInfo()->m_title, "");
}

TEST_F(DialogServices, AnInstalledServiceShowsTheCurrentValuesAndItsAnswerIsApplied) {
  TypedPasswords passwords;
  ServiceSwap<PasswordDialogService> swap(&passwords);
  passwords.typed = "new";
  doc.SetOpenPassword("old");
  doc.EditOpenPassword(nullptr);
  EXPECT_EQ(doc.GetOpenPassword(), "new");

  doc.SetProtectionType(2);
  passwords.choice.remove = true;
  EXPECT_TRUE(doc.ProtectDocument(nullptr));  // no protection password: asked for none
  EXPECT_EQ(doc.GetProtectionType(), 0);
  // The second entry ends in a space because the protection password noted after it is empty.
  EXPECT_EQ(passwords.shown, (std::vector<std::string>{Ansi("文件密码") + " old", "protection 2 "}));
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace
}  // namespace pellon
