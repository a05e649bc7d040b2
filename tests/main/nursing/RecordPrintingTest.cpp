/*
 * Checks what printing a medical record does to the editor, to the record's database row and to
 * the main window's state. A pure function first maps the trace mode to the changes a print makes;
 * the fixture then opens the print form on a stored record, with a recording editor that logs its
 * calls as text. Tests click the form's buttons and compare that log, the KV_MedNote columns and
 * the window's values. The log is shared by all editors of a test, so it is cleared before the
 * step under examination. The later tests go through the window's menu command, which decides
 * whether the form opens at all.
 */
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include "main/nursing/NursingSupport.h"
#include "main/nursing/RecordPrinting.h"
#include "main/nursing/TForm_Prints.h"
#include "main/workstation/FormRegistry.h"
#include "main/workstation/PatientTreeNodes.h"
#include "platform/db/Query.h"
#include "platform/win/Folders.h"
#include "tests/main/nursing/NursingTestSupport.h"
#include "tests/main/nursing/RecordingEditor.h"

namespace velmora {
namespace {

using platform::DbKind;
using test::Admission;
using test::NursingFixture;

// Starts each mode from trace number "4", so a mode that raises it must give 5. The ASSERT on
// has_value stops the test before an empty result could be dereferenced.
TEST(PrintState, EachTraceModeRecordsItsChange) {
  struct Case {
    const char* mode;
    bool raises;
    bool setsPrinter;
    const char* revision;
  };
  // An empty revision text, as in modes 5 to 7, stands for a print that brings no new revision
  // state.
  const Case cases[] = {{"1", true, true, "修订中"},  {"2", false, false, "未修订中"}, {"3", false, false, "未修订中"},
                        {"4", true, false, "修订中"}, {"5", true, true, ""},          {"6", true, true, ""},
                        {"7", true, true, ""}};
  for (const Case& c : cases) {
    const auto change = PrintStateFor(QString::fromUtf8(c.mode), "4");
    ASSERT_TRUE(change.has_value()) << c.mode;
    EXPECT_EQ(change->raisesTraceNumber, c.raises) << c.mode;
    if (c.raises) {
      EXPECT_EQ(change->newTraceNumber, 5) << c.mode;
    }
    EXPECT_EQ(change->setsLastPrinter, c.setsPrinter) << c.mode;
    EXPECT_EQ(change->revisionState, QString::fromUtf8(c.revision)) << c.mode;
  }
  // Modes are matched exactly: a leading space as in " 1", or a number outside 1 to 7, gives no
  // change at all rather than an error.
  for (const char* other : {"", "0", "8", " 1", "全部留痕"}) EXPECT_FALSE(PrintStateFor(other, "4").has_value()) << other;
  // Modes 1 and 6 raise the number, so they have to convert it, and text that is not a number
  // throws.
  EXPECT_THROW(PrintStateFor("1", "四"), ConversionError);
  EXPECT_THROW(PrintStateFor("6", ""), ConversionError);
  EXPECT_TRUE(PrintStateFor("2", "四").has_value());  // the number is not read
}

class RecordPrintingTest : public ::testing::TestWithParam<DbKind> {
 protected:
  // The window's trace number and the stored MarkState of 病程记录 both start at 4, while 入院记录 has 2.
  // The differing marks let a test tell which record was updated and whether the new number came
  // from the window or from the row.
  void SetUp() override {
    VELMORA_REQUIRE_ENGINE(GetParam());
    fx_ = std::make_unique<NursingFixture>(GetParam());
    fx_->SelectPatient(admission_);
    fx_->SetOperator("王医生");
    TForm_Zck& w = fx_->Window();
    w.SetShownMedType("病程记录");
    w.SetSelectedNodeText("病程记录");
    w.SetTraceMode("1");
    w.SetTraceNumber("4");
    w.SetLastPrnName("");
    w.SetRevisionState("未修订中");
    AddRecord("病程记录", "MIME-病程", "4");
    AddRecord("入院记录", "MIME-入院", "2");
    w.SetMainDoctor("王医生");  // the operator is the record's main doctor, whom 设置修订状态 lets keep revising
  }
  // An empty `inDate` means the current admission; a given one stores a record of the same patient
  // under another admission.
  void AddRecord(const QString& type, const QString& note, const QString& mark, const QString& inDate = {}) {
    fx_->Db().Execute(
        "INSERT INTO KV_MedNote (PatId, MedType, MedNote, MarkState, InDate) VALUES (:id, :type, :note, :mark, "
        ":indate)",
        {{":id", admission_.patId},
         {":type", type},
         {":note", note},
         {":mark", mark},
         {":indate", inDate.isEmpty() ? admission_.inDate : inDate}});
  }
  // A column of the record row of the current admission, or of the admission at `inDate`.
  QString Column(const QString& type, const QString& column, const QString& inDate = {}) {
    // `column` is one of the test's fixed names.
    return fx_->Db()
        .Scalar("SELECT " + column + " FROM KV_MedNote WHERE PatId = :id AND MedType = :type AND InDate = :indate",
                {{":id", admission_.patId},
                 {":type", type},
                 {":indate", inDate.isEmpty() ? admission_.inDate : inDate}})
        .toString();
  }
  // The log is cleared after FormShow, so the calls made while loading the record do not appear in
  // what a test compares.
  std::unique_ptr<TForm_Prints> OpenForm() {
    auto form = std::make_unique<TForm_Prints>(fx_->Window());
    form->FormShow();
    editors_.Log().calls.clear();
    return form;
  }

  // The editor calls of the print itself, without those of the main window's 设置修订状态 that the form runs with
  // it (from its SetCurUser to its GetEmendState); `revisionUser` receives the user that command set.
  QStringList PrintCalls(QString* revisionUser = nullptr) {
    // Works on a copy, so the log itself stays complete and the function can be called again.
    QStringList calls = editors_.Log().calls;
    int from = -1;
    for (int i = 0; i < calls.size() && from < 0; ++i)
      if (calls[i].startsWith("SetCurUser(")) from = i;
    // When no GetEmendState() is logged, indexOf gives -1, which is below any valid `from`, and
    // the whole list is returned with `revisionUser` untouched.
    const int to = calls.indexOf("GetEmendState()");
    if (from < 0 || to < from) return calls;
    // "SetCurUser(" is 11 characters long, so "SetCurUser(王医生:5)" loses its start and its closing
    // bracket and leaves "王医生:5".
    if (revisionUser) *revisionUser = calls[from].mid(11).chopped(1);
    // The end of an erase range is exclusive; the + 1 takes GetEmendState() out as well.
    calls.erase(calls.begin() + from, calls.begin() + to + 1);
    return calls;
  }

  test::RecordingEditors editors_;  // made before the main window, so its editors are connected too
  Admission admission_;
  std::unique_ptr<NursingFixture> fx_;
};

TEST_P(RecordPrintingTest, ShowingLoadsTheStoredRecordInCleanModeReadOnly) {
  TForm_Prints form(fx_->Window());
  editors_.Log().calls.clear();
  form.FormShow();
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_TRUE(form.DocumentShown());
  // The order matters: protection is lifted before AcceptAllEmend and restored after it, because a
  // read-only document accepts no revisions. The last call protects the document again once the
  // menu and rulers are switched off.
  EXPECT_EQ(editors_.Log().calls,
            QStringList({"SetMimeFileString(MIME-病程)", "SetFileProtectType(0)", "AcceptAllEmend()",
                         "SetFileProtectType(1)",
                         "set ContextMenuType=0", "set bShowWorkFormMenu=0", "ShowVerRuler(0)", "ShowHorRuler(0)",
                         "SetFileProtectType(1)"}));
  EXPECT_FALSE(form.ToolButton1->isHidden());
  EXPECT_TRUE(form.ToolButton1->isEnabled());
  EXPECT_TRUE(form.ToolButton10->isHidden());
  EXPECT_TRUE(form.Panel2->isHidden());
  EXPECT_TRUE(form.Panel3->isHidden());

  // Original mode keeps the revisions; a mode change resets continued printing; the chosen mode does not reload.
  form.CheckBox1->setChecked(true);
  editors_.Log().calls.clear();
  form.RadioButton2->setChecked(true);
  // Original mode loads the stored text afresh, since clean mode has already accepted the
  // revisions in the shown document, and goes straight to read-only without AcceptAllEmend.
  EXPECT_EQ(editors_.Log().calls, QStringList({"SetMimeFileString(MIME-病程)", "SetFileProtectType(1)"}));
  EXPECT_FALSE(form.CheckBox1->isChecked());
  editors_.Log().calls.clear();
  // Checking a button that is already checked changes no state, so Qt emits no toggled signal and
  // nothing is loaded.
  form.RadioButton2->setChecked(true);
  EXPECT_TRUE(editors_.Log().calls.isEmpty());
}

TEST_P(RecordPrintingTest, ALoadThatFailsHidesTheDocument) {
  // Set before the form is shown, because the load happens in FormShow. The failure shows only in
  // DocumentShown(); no message appears.
  editors_.Log().failLoads = true;
  TForm_Prints form(fx_->Window());
  form.FormShow();
  EXPECT_FALSE(form.DocumentShown());
  EXPECT_TRUE(fx_->MessageTexts().isEmpty());
}

TEST_P(RecordPrintingTest, PrintInModeOneRaisesTheTraceNumberAndRecordsThePrinter) {
  auto form = OpenForm();
  // The print time is bracketed between two readings of the clock, compared as text, instead of
  // being tested against one exact value.
  const QString before = NowText();
  form->ToolButton1->click();
  EXPECT_EQ(Column("病程记录", "MarkState"), "5");
  EXPECT_EQ(Column("病程记录", "LastPrnName"), "王医生");
  const QString printed = Column("病程记录", "LastPrnDataTime");
  EXPECT_GE(printed, before);
  EXPECT_LE(printed, NowText());
  EXPECT_TRUE(ParseDateTime(printed).isValid());
  EXPECT_EQ(Column("入院记录", "MarkState"), "2");  // only the selected record
  TForm_Zck& w = fx_->Window();
  EXPECT_EQ(w.TraceNumber(), "5");
  EXPECT_EQ(w.LastPrnName(), "王医生");
  EXPECT_EQ(w.RevisionState(), "修订中");
  QString revisionUser;
  EXPECT_EQ(PrintCalls(&revisionUser), QStringList({"OnPrint()"}));
  EXPECT_EQ(revisionUser, "王医生:5");  // the revision user of the new trace number
  EXPECT_TRUE(form->ToolButton1->isEnabled());
}

// The record deleted at another workstation after the print form opened: the print cannot be recorded in its row,
// so nothing is printed and the trace number stays; the operator is told.
TEST_P(RecordPrintingTest, ARecordDeletedMeanwhileIsNeitherPrintedNorMarked) {
  auto form = OpenForm();
  // Deletes the row behind the open form, so the form still shows the text while its record is
  // gone.
  fx_->Db().Execute("DELETE FROM KV_MedNote WHERE MedType = '病程记录'");
  form->ToolButton1->click();
  EXPECT_EQ(fx_->MessageTexts().value(0), "此病历已在其他工作站被删除，不能打印！");
  EXPECT_FALSE(PrintCalls().contains("OnPrint()")) << PrintCalls().join("|").toStdString();
  TForm_Zck& w = fx_->Window();
  EXPECT_EQ(w.TraceNumber(), "4");
  EXPECT_EQ(w.LastPrnName(), "");
  EXPECT_EQ(w.RevisionState(), "未修订中");
  EXPECT_TRUE(form->ToolButton1->isEnabled());
}

// The printer's name reaches the row but not the window: LastPrnName() stays empty because these
// modes do not set it there. The revision user therefore still carries the old number, "王医生:4".
TEST_P(RecordPrintingTest, ModesTwoAndThreeKeepTheTraceNumberButRecordThePrinter) {
  for (const char* mode : {"2", "3"}) {
    fx_->Window().SetTraceMode(mode);
    fx_->Window().SetLastPrnName("");
    auto form = OpenForm();
    form->ToolButton1->click();
    EXPECT_EQ(Column("病程记录", "MarkState"), "4") << mode;
    EXPECT_EQ(Column("病程记录", "LastPrnName"), "王医生") << mode;
    EXPECT_EQ(fx_->Window().TraceNumber(), "4") << mode;
    EXPECT_EQ(fx_->Window().LastPrnName(), "") << mode;
    EXPECT_EQ(fx_->Window().RevisionState(), "未修订中") << mode;
    QString revisionUser;
    EXPECT_EQ(PrintCalls(&revisionUser), QStringList({"OnPrint()"})) << mode;
    EXPECT_EQ(revisionUser, "王医生:4") << mode;
  }
}

// The shown type stays 病程记录 while the selected node says 入院记录, which proves that the update
// follows the node.
TEST_P(RecordPrintingTest, TheUpdateAddressesTheSelectedNodesRecordType) {
  fx_->Window().SetSelectedNodeText("入院记录");
  fx_->Window().SetTraceMode("5");
  auto form = OpenForm();
  form->ToolButton1->click();
  EXPECT_EQ(Column("入院记录", "MarkState"), "5");  // the main window's number plus one, not the stored 2 plus one
  EXPECT_EQ(Column("病程记录", "MarkState"), "4");
  EXPECT_EQ(fx_->Window().LastPrnName(), "王医生");
  // Mode 5 has an empty revision text, so the window keeps the state it had.
  EXPECT_EQ(fx_->Window().RevisionState(), "未修订中");
}

TEST_P(RecordPrintingTest, OnlyTheCurrentAdmissionsRecordIsShownAndMarked) {
  const QString earlier = "2023-05-01 08:00:00";
  // Same patient and same type, differing only in the admission date; an update that left InDate
  // out of its condition would change this row too.
  AddRecord("病程记录", "MIME-上次住院", "9", earlier);
  for (const char* mode : {"1", "2"}) {
    fx_->Window().SetTraceMode(mode);
    auto form = OpenForm();
    // OpenForm has emptied the log, so switching to original mode forces another load whose text
    // can be checked.
    form->RadioButton2->setChecked(true);
    EXPECT_TRUE(editors_.Log().calls.contains("SetMimeFileString(MIME-病程)")) << mode;
    form->ToolButton1->click();
    EXPECT_EQ(Column("病程记录", "LastPrnName"), "王医生") << mode;
    EXPECT_EQ(Column("病程记录", "MarkState", earlier), "9") << mode;
    EXPECT_EQ(Column("病程记录", "LastPrnName", earlier), "") << mode;
    EXPECT_EQ(Column("病程记录", "LastPrnDataTime", earlier), "") << mode;
  }
  // Mode 1 raised the mark from 4 to 5 and the following pass in mode 2 left it there.
  EXPECT_EQ(Column("病程记录", "MarkState"), "5");
}

// An unknown mode and an unreadable number both end before the first editor call, and the print
// button is enabled again afterwards. Only the bad number gives a message: the count of 1 covers
// the two unknown modes as well.
TEST_P(RecordPrintingTest, AnotherTraceModeOrABadTraceNumberPrintsNothing) {
  for (const char* mode : {"", "8"}) {
    fx_->Window().SetTraceMode(mode);
    auto form = OpenForm();
    form->ToolButton1->click();
    EXPECT_TRUE(editors_.Log().calls.isEmpty()) << mode;
    EXPECT_TRUE(form->ToolButton1->isEnabled()) << mode;
  }
  fx_->Window().SetTraceMode("1");
  fx_->Window().SetTraceNumber("x");
  auto form = OpenForm();
  form->ToolButton1->click();
  EXPECT_TRUE(editors_.Log().calls.isEmpty());
  EXPECT_EQ(fx_->MessageTexts().size(), 1);  // the conversion error
  EXPECT_EQ(Column("病程记录", "LastPrnName"), "");
  EXPECT_TRUE(form->ToolButton1->isEnabled());
}

// Setting the upper position to 1200 also moves the lower one to 1800. Both colour covers follow
// at once, the upper by its height and the lower by its top edge.
TEST_P(RecordPrintingTest, ContinuedPrintingMasksAboveAndBelowTheBand) {
  auto form = OpenForm();
  form->SpinEdit1->setValue(1200);
  EXPECT_EQ(form->SpinEdit2->value(), 1800);
  EXPECT_EQ(editors_.Log().calls.first(), "SetObjectHeight(lurm|1200)");
  EXPECT_EQ(editors_.Log().calls.last(), "SetObjectTop(xlurm|1800)");
  form->CheckBox1->setChecked(true);
  editors_.Log().calls.clear();
  form->ToolButton1->click();
  const QString white = MaskPicturePath(kUpperWhiteMask);
  EXPECT_TRUE(white.endsWith("/kb.bmp"));
  // The colour covers are removed before the white ones are put in. The upper white cover starts
  // at 0 and is 1200 high, the lower starts at 1800, so the band from 1200 to 1800 stays visible.
  // Each insertion needs protection lifted and restored around it, and both covers are locked
  // before OnPrint().
  EXPECT_EQ(PrintCalls(),
            QStringList({"DelectObject(lurm)", "DelectObject(xlurm)", "SetFileProtectType(0)",
                         "NewImage(0|0|2500|1200|" + white + ")", "SetCurObjName(Vosk)", "SetFileProtectType(1)",
                         "SetFileProtectType(0)", "NewImage(0|1800|2500|3000|" + white + ")",
                         "SetCurObjName(xVosk)", "SetFileProtectType(1)", "LockObject(Vosk|1)", "LockObject(xVosk|1)",
                         "OnPrint()"}));
  // The lower position moves freely afterwards.
  editors_.Log().calls.clear();
  form->SpinEdit2->setValue(2000);
  EXPECT_EQ(editors_.Log().calls, QStringList({"SetObjectTop(xlurm|2000)"}));
  EXPECT_EQ(form->SpinEdit2->singleStep(), 20);
}

// The first pass has a page in the folder: leaving empties the folder but keeps it. The second
// starts without the folder and shows that leaving does not create it. Each form lives in its own
// block, so it is gone before the folder is looked at.
TEST_P(RecordPrintingTest, ExitEmptiesAnExistingExportFolderOnly) {
  const QString folder = TForm_Prints::ExportFolder();
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile page(folder + "/0.JPG");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  {
    auto form = OpenForm();
    form->ToolButton2->click();
  }
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_TRUE(QDir(folder).isEmpty());
  ASSERT_TRUE(QDir(folder).removeRecursively());
  {
    auto form = OpenForm();
    form->ToolButton2->click();
  }
  EXPECT_FALSE(QDir(folder).exists());
}

TEST_P(RecordPrintingTest, ThePrintCommandChecksTypeRightAndSaveBeforeOpeningTheForm) {
  TForm_Zck& w = fx_->Window();
  QAction* item = w.MenuItem("文件/打印文件");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());  // the main window hosts an editor here
  EXPECT_TRUE(HasFormOpener("TForm_Prints"));
  QStringList opened;
  // Takes the place of the modal loop: it notes which form was about to open and returns at once,
  // so the test does not wait for a user.
  fx_->Workstation().onModal = [&](QDialog& form) {
    opened << form.objectName() + ":" + form.windowTitle();
    return 0;
  };
  w.SetIDNumber("110101199003071234");
  w.SetShownMedType(kNoRecordTypeText);
  item->trigger();
  EXPECT_EQ(CurrentUploadFields.idCard, "110101199003071234");  // filled before any check
  w.SetShownMedType("病程记录");
  w.SetMainDoctor("张医生");
  // The operator is 王医生 and the main doctor now 张医生, so the right to print rests on the levels and
  // the mode: 3 against 5 is refused in mode 1.
  fx_->SetLevels("3", "5");
  w.SetTraceMode("1");
  item->trigger();                 // a junior in mode 1
  w.SetTraceMode("4");
  w.SetSaveFlag("未保存");
  item->trigger();                 // mode 4 allows it, but the record is not saved
  w.SetSaveFlag("已保存");
  item->trigger();
  fx_->SetLevels("6", "5");        // a senior in any mode
  w.SetTraceMode("1");
  item->trigger();
  // The handler captures the local `opened` by reference and must not stay installed after the
  // test returns.
  fx_->Workstation().onModal = nullptr;
  // Five triggers give three refusals, in the order type, right, save, and two openings.
  EXPECT_EQ(fx_->MessageTexts(), QStringList({"没有选择病历类型,没有文书需要打印", "您无权打印此病历!",
                                             "请保存后再进行打印操作"}));
  EXPECT_EQ(opened, QStringList({"Form_Prints:打印文件", "Form_Prints:打印文件"}));
  // The global pointer to the form is null again once the command has finished.
  EXPECT_EQ(Form_Prints, nullptr);
}

// The main doctor is no user of the department: his level is empty and no operator is his superior. Another
// operator prints only in the modes that let everyone print; the refusal is the command's own message.
TEST_P(RecordPrintingTest, AMainDoctorWithoutALevelHasNoSuperiorWhoPrints) {
  TForm_Zck& w = fx_->Window();
  QAction* item = w.MenuItem("文件/打印文件");
  ASSERT_NE(item, nullptr);
  QStringList opened;
  fx_->Workstation().onModal = [&](QDialog& form) {
    opened << form.objectName();
    return 0;
  };
  w.SetShownMedType("病程记录");
  w.SetMainDoctor("进修医生");
  w.SetSaveFlag("已保存");
  const struct {
    const char* operatorLevel;
    const char* doctorLevel;
    const char* mode;
    // A level that is empty or not a number, such as "九", gives no superior, so even operator
    // level 9 is refused in mode 1. Modes 2 and 4 print whatever the levels are, and the last row,
    // 9 over 8, shows that a real superior still prints in mode 1.
    bool prints;
  } cases[] = {{"1", "", "1", false}, {"9", "", "5", false}, {"9", "九", "1", false}, {"", "", "6", false},
               {"1", "", "2", true},  {"1", "", "4", true},  {"9", "8", "1", true}};
  for (const auto& c : cases) {
    fx_->SetLevels(c.operatorLevel, c.doctorLevel);
    w.SetTraceMode(c.mode);
    // Messages and openings are emptied for each case, so every comparison covers one trigger.
    fx_->Workstation().Messages().Clear();
    opened.clear();
    item->trigger();
    EXPECT_EQ(opened, c.prints ? QStringList{"Form_Prints"} : QStringList())
        << c.operatorLevel << " / " << c.doctorLevel << " mode " << c.mode;
    EXPECT_EQ(fx_->MessageTexts(), c.prints ? QStringList() : QStringList{"您无权打印此病历!"})
        << c.operatorLevel << " / " << c.doctorLevel << " mode " << c.mode;
  }
  fx_->Workstation().onModal = nullptr;
}

TEST_P(RecordPrintingTest, WithoutAnEditorControlNothingPrints) {
  // An empty factory yields editors without a control. The old factory is kept and put back at the
  // end because the setting is global and would reach later tests.
  const EditorControlFactory previous = SetEditorControlFactory({});
  {
    // The inner block destroys the form before the previous factory is restored.
    TForm_Prints form(fx_->Window());
    form.FormShow();
    EXPECT_FALSE(form.MyMemo().Connected());
    EXPECT_FALSE(form.ToolButton1->isEnabled());
    EXPECT_FALSE(form.ToolButton4->isEnabled());
  }
  SetEditorControlFactory(previous);
}

// Runs every TEST_P above once for each database engine, with the engine's name as the suffix of
// the test name.
INSTANTIATE_TEST_SUITE_P(Engines, RecordPrintingTest, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL),
                         [](const auto& info) { return test::EngineName(info.param); });

}  // namespace
}  // namespace velmora
