// The print form's cover pictures on the registered document-editor control: the stored record is loaded
// read-only, the white and colour covers are inserted, named, sized, moved, locked and deleted, and each step is
// read back from the control's document.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>

#include "main/nursing/RecordPrinting.h"
#include "main/nursing/TForm_Prints.h"
#include "main/nursing/TForm_Zhcx.h"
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

// The combined query's clean mode on the registered control: an archived record with a revision is shown with the
// revision accepted (the control accepts nothing in a read-only document), and read-only; original mode keeps it.
// A record with a revision, saved while read-only (a time-locked record is saved as it stands): the document keeps
// its protection, and the control accepts nothing in a read-only document.
QString RevisedReadOnlyRecord(QWidget& host) {
  DocumentEditor writer(&host);
  EXPECT_TRUE(writer.Connected());
  writer.Command("InsertTextAtTail", {QString("原文")});
  writer.SetCurUser("王医生:1");
  writer.SetEmendState(true);
  writer.Command("InsertTextAtTail", {QString("修订")});
  writer.SetFileProtectType(1);
  return writer.GetMimeFileString();
}

// What clean mode shows: the stored record with every revision accepted, read-only.
QString AcceptedReadOnly(QWidget& host, const QString& stored) {
  DocumentEditor reference(&host);
  EXPECT_TRUE(reference.SetMimeFileString(stored));
  reference.SetFileProtectType(0);
  reference.Command("AcceptAllEmend");
  reference.SetFileProtectType(1);
  return reference.GetMimeFileString();
}

TEST_P(RecordPrintingControlTest, TheRecordsCleanModeShowsItsRevisionsAcceptedAlsoWhenItWasSavedReadOnly) {
  QWidget host;
  const QString stored = RevisedReadOnlyRecord(host);
  const QString accepted = AcceptedReadOnly(host, stored);
  ASSERT_NE(accepted, stored);
  fx_->Db().Execute("UPDATE KV_MedNote SET MedNote = :note", {{":note", stored}});
  TForm_Prints form(fx_->Window());
  form.FormShow();
  EXPECT_EQ(form.MyMemo().GetMimeFileString(), accepted);
  EXPECT_EQ(form.MyMemo().Command("GetFileProtectType").toInt(), 1);
  form.RadioButton2->setChecked(true);
  EXPECT_EQ(form.MyMemo().GetMimeFileString(), stored);
}

TEST_P(RecordPrintingControlTest, TheArchivedRecordsCleanModeShowsItsRevisionsAccepted) {
  QWidget host;
  const QString stored = RevisedReadOnlyRecord(host);
  const QString accepted = AcceptedReadOnly(host, stored);
  ASSERT_NE(accepted, stored);
  fx_->Db().Execute(
      "INSERT INTO KV_PatBasInfOut (PatId, PatName, InDate) VALUES ('2001', '赵六', '2023-05-01 09:00:00')");
  fx_->Db().Execute(
      "INSERT INTO KV_MedNoteOut (PatNo, PatId, PatName, InDate, MedType, MedNote, PigeonholeDT) VALUES (11, '2001', "
      "'赵六', '2023-05-01 09:00:00', '病程记录', :note, '2023-06-01 10:00:00')",
      {{":note", stored}});
  QuerySource = "出院病历查询";
  TForm_Zhcx form(fx_->Db());
  form.FormShow();
  form.ToolButton1Click();  // no condition: refused
  form.ComboBox1->setCurrentText("住 院 号");
  form.Edit1->setText("2001");
  form.ToolButton3->click();
  form.ToolButton1->click();
  ASSERT_EQ(form.ADOQuery1.RecordCount(), 1);
  form.DBGridEh1CellClick(0);
  DocumentEditor& memo = form.MyMemo();
  EXPECT_EQ(memo.GetMimeFileString(), accepted);
  EXPECT_EQ(memo.Command("GetFileProtectType").toInt(), 1);
  form.RadioButton2->setChecked(true);
  form.DBGridEh1CellClick(0);
  EXPECT_EQ(memo.GetMimeFileString(), stored);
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
