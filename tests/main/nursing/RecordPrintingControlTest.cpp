// The print form's cover pictures on the registered document-editor control: the stored record is loaded
// read-only, the white and colour covers are inserted, named, sized, moved, locked and deleted, and each step is
// read back from the control's document.

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>

#include "main/nursing/RecordPrinting.h"
#include "main/nursing/TForm_Prints.h"
#include "main/workstation/DocumentEditor.h"
#include "main/workstation/TPellonOCX.h"
#include "platform/win/Folders.h"
#include "tests/main/nursing/NursingTestSupport.h"
#include "tests/support/ComponentRegistration.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::Admission;
using test::NursingFixture;

class RecordPrintingControlTest : public ::testing::TestWithParam<DbKind> {
 protected:
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    test::RegisterComponentLibrary(PELLONOCX2_LIBRARY);
    previous_ = SetEditorControlFactory(PellonEditorControlFactory());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    fx_->SelectPatient(admission_);
    fx_->SetOperator("王医生");
    TForm_Zck& w = fx_->Window();
    w.SetShownMedType("病程记录");
    w.SetSelectedNodeText("病程记录");
    w.SetTraceMode("2");
    w.SetTraceNumber("1");
    w.SetMainDoctor("王医生");
    // The cover pictures live in the data folder.
    QDir().mkpath(QString::fromStdString(platform::KVDataFolder()));
    for (const MaskPicture& mask : {kUpperWhiteMask, kUpperColourMask}) {
      QImage picture(16, 16, QImage::Format_RGB32);
      picture.fill(Qt::white);
      ASSERT_TRUE(picture.save(MaskPicturePath(mask), "BMP")) << mask.picture;
    }
    StoreRecord();
  }
  void TearDown() override {
    fx_.reset();
    SetEditorControlFactory(std::move(previous_));
  }

  // A record document of one line made by a control of its own, stored as the patient's 病程记录.
  void StoreRecord() {
    QWidget host;
    DocumentEditor writer(&host);
    ASSERT_TRUE(writer.Connected());
    writer.Command("InsertTextAtTail", {QString("第一次病程记录")});
    const QString mime = writer.GetMimeFileString();
    ASSERT_FALSE(mime.isEmpty());
    fx_->Db().Execute(
        "INSERT INTO KV_MedNote (PatId, MedType, MedNote, MarkState, InDate) VALUES (:id, '病程记录', :note, '1', "
        ":indate)",
        {{":id", admission_.patId}, {":note", mime}, {":indate", admission_.inDate}});
  }

  static bool Has(DocumentEditor& memo, const char* name) {
    return memo.Command("SelectObject", {QString(name)}).toBool();
  }

  EditorControlFactory previous_;
  Admission admission_;
  std::unique_ptr<NursingFixture> fx_;
};

TEST_P(RecordPrintingControlTest, TheStoredRecordIsShownReadOnly) {
  TForm_Prints form(fx_->Window());
  form.FormShow();
  DocumentEditor& memo = form.MyMemo();
  ASSERT_TRUE(memo.Connected());
  EXPECT_TRUE(memo.GetDocText().contains("第一次病程记录")) << memo.GetDocText().toStdString();
  EXPECT_EQ(memo.Command("GetFileProtectType").toInt(), 1);
  memo.InsertTextAtCurCaret("改动");
  EXPECT_FALSE(memo.GetDocText().contains("改动"));
}

TEST_P(RecordPrintingControlTest, WhiteCoversAreInsertedLockedAndDeleted) {
  TForm_Prints form(fx_->Window());
  form.FormShow();
  DocumentEditor& memo = form.MyMemo();
  form.SpinEdit1->setValue(500);
  form.Button4->click();
  for (const char* cover : {"Vosk", "xVosk"}) {
    EXPECT_TRUE(Has(memo, cover)) << cover;
    EXPECT_EQ(memo.Command("GetObjectProtectType", {QString(cover)}).toInt(), 0) << cover;
  }
  EXPECT_EQ(memo.Command("GetObjectTop", {QString("Vosk")}).toInt(), 0);
  EXPECT_EQ(memo.Command("GetObjectHeight", {QString("Vosk")}).toInt(), 500);
  EXPECT_EQ(memo.Command("GetObjectTop", {QString("xVosk")}).toInt(), form.SpinEdit2->value());
  form.Button5->click();
  for (const char* cover : {"Vosk", "xVosk"})
    EXPECT_EQ(memo.Command("GetObjectProtectType", {QString(cover)}).toInt(), 1) << cover;
  form.Button6->click();
  for (const char* cover : {"Vosk", "xVosk"}) EXPECT_FALSE(Has(memo, cover)) << cover;
}

TEST_P(RecordPrintingControlTest, ColourCoversFollowTheBandPositions) {
  TForm_Prints form(fx_->Window());
  form.FormShow();
  DocumentEditor& memo = form.MyMemo();
  form.Button1->click();
  form.Button2->click();
  ASSERT_TRUE(Has(memo, "lurm"));
  ASSERT_TRUE(Has(memo, "xlurm"));
  form.SpinEdit1->setValue(700);
  EXPECT_EQ(memo.Command("GetObjectHeight", {QString("lurm")}).toInt(), 700);
  EXPECT_EQ(memo.Command("GetObjectTop", {QString("lurm")}).toInt(), 0);
  form.SpinEdit2->setValue(1500);
  EXPECT_EQ(memo.Command("GetObjectTop", {QString("xlurm")}).toInt(), 1500);
  form.Button3->click();
  EXPECT_FALSE(Has(memo, "lurm"));
  EXPECT_FALSE(Has(memo, "xlurm"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordPrintingControlTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
