// The program's hidden forms made when first asked for, not at start.

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "main/nursing/CodePicker.h"
#include "main/nursing/NursingAttach.h"
#include "main/nursing/TForm_Basy.h"
#include "main/nursing/TForm_MessagePage.h"
#include "tests/main/nursing/NursingTestSupport.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::NursingFixture;

class DeferredFormsTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
  }
  std::unique_ptr<NursingFixture> fx_;
};

TEST_P(DeferredFormsTest, MadeOnFirstUseAndFreedAtTheEnd) {
  {
    DeferredNursingForms deferred;
    EXPECT_FALSE(deferred.Made());
    EXPECT_EQ(Form_Basy, nullptr);
    EXPECT_EQ(Form_Jbbm, nullptr);
    EXPECT_EQ(Form_MessagePage, nullptr);

    TForm_Basy* page = FrontPageForm();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(deferred.Made());
    EXPECT_EQ(page, Form_Basy);
    EXPECT_EQ(FrontPageForm(), page);  // made once
    EXPECT_EQ(DiseaseCodeForm(), Form_Jbbm);
    EXPECT_EQ(SurgeryCodeForm(), Form_Ssbm);
    EXPECT_EQ(MessagePageForm(), Form_MessagePage);
    EXPECT_NE(Form_MessagePage, nullptr);

    // The front page made late still opens the disease picker from a diagnosis field.
    QDialog* shown = nullptr;
    fx_->Workstation().onModal = [&](QDialog& form) {
      shown = &form;
      return 0;
    };
    page->EditField(43)->setText("感");
    QTest::keyClick(page->EditField(43), Qt::Key_Return);
    EXPECT_EQ(shown, Form_Jbbm);
  }
  EXPECT_EQ(Form_Basy, nullptr);
  EXPECT_EQ(Form_Jbbm, nullptr);
  EXPECT_EQ(Form_Ssbm, nullptr);
  EXPECT_EQ(Form_MessagePage, nullptr);
  // Without the program's deferral nothing is made.
  EXPECT_EQ(FrontPageForm(), nullptr);
  EXPECT_EQ(MessagePageForm(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, DeferredFormsTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
