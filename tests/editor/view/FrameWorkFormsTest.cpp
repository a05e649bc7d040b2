// The frame's work forms: naming by the sheet counter, switching by name, index and keys, copying and pasting,
// and page bitmaps.

#include <QFileDialog>
#include <QFileInfo>
#include "editor/ui/FormDialog.h"
#include "editor/ui/ModalRun.h"
#include "editor/ui/PropertySheets.h"
#include <gtest/gtest.h>

#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/view/FrameFixture.h"

namespace pellon {
namespace {

// Each test gets a new frame, whose document starts with one work form named sheet1. The names and
// indices expected below count from there.
class FrameWorkForms : public ::testing::Test, public test::FrameFixture {
 protected:
  std::string CurrentName() { return form()->GetName(); }
};

TEST_F(FrameWorkForms, InsertedWorkFormsTakeTheNextSheetNumberWhichNeverGoesBack) {
  EXPECT_EQ(frame.InsertWorkForm(1, nullptr), "sheet2");
  EXPECT_EQ(CurrentName(), "sheet2");
  EXPECT_TRUE(frame.DeleteCurWorkForm());
  // The counter stands at 2 although sheet2 is gone, so the next name is sheet3. Only sheet1 is
  // left at index 0, which puts the new form at index 1.
  EXPECT_EQ(frame.InsertWorkForm(2, nullptr), "sheet3");
  EXPECT_EQ(doc().GetWorkFormIndex(form()), 1);
  // Position 0 inserts in front of the current form. With sheet3 current at index 1, sheet4 takes
  // index 1 and the order becomes sheet1, sheet4, sheet3.
  EXPECT_EQ(frame.InsertWorkForm(0, nullptr), "sheet4");
  EXPECT_EQ(doc().GetWorkFormIndex(form()), 1) << "before the current one";
}

TEST_F(FrameWorkForms, AProtectedDocumentTakesNoNewWorkForm) {
  doc().SetProtectionType(2);
  // A refused insert is reported by an empty name, and the count shows that no unnamed form was
  // added either.
  EXPECT_EQ(frame.InsertWorkForm(1, nullptr), "");
  EXPECT_EQ(doc().GetWorkFormCount(), 1);
}

TEST_F(FrameWorkForms, WorkFormsAreFoundByTrimmedNameWithoutRegardToCase) {
  platform::ScriptedMessageResponder messages;
  frame.InsertWorkForm(1, nullptr);
  // The insert left sheet2 current, so this lookup has to switch forms to pass.
  ASSERT_TRUE(frame.SetCurWorkForm(" SHEET1 "));
  EXPECT_EQ(CurrentName(), "sheet1");
  EXPECT_FALSE(frame.SetCurWorkForm("sheet9"));
  EXPECT_EQ(CurrentName(), "sheet1");
  // The count covers the whole test: only the failed lookup may speak, not the insert or the
  // successful switch.
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("工作表不存在!"));
}

TEST_F(FrameWorkForms, F5AndF6StepThroughTheWorkForms) {
  frame.InsertWorkForm(2, nullptr);
  frame.InsertWorkForm(2, nullptr);
  // An inserted form becomes current, so after two inserts sheet3 is shown. The walk has to be set
  // back to sheet1 first.
  frame.SetCurWorkFormByIndex(0);
  QTest::keyClick(&frame, Qt::Key_F6);
  EXPECT_EQ(CurrentName(), "sheet2");
  QTest::keyClick(&frame, Qt::Key_F6);
  // The second F6 reaches sheet3 and the third finds no form behind it. Stepping stops there and
  // does not wrap round to sheet1.
  QTest::keyClick(&frame, Qt::Key_F6);
  EXPECT_EQ(CurrentName(), "sheet3") << "the last stays";
  QTest::keyClick(&frame, Qt::Key_F5);
  EXPECT_EQ(CurrentName(), "sheet2");
}

TEST_F(FrameWorkForms, ACopiedWorkFormIsPastedAtTheEndUnderTheNextName) {
  // The object gives the copied page content of its own, so a paste that dropped it would fail the
  // object count below.
  CBasicObj* box = AddObject(CRect(100, 100, 300, 200));
  (void)box;
  ASSERT_TRUE(frame.CopyWorkForm());
  ASSERT_TRUE(frame.CanPasteWorkForm());
  frame.InsertWorkForm(1, nullptr);  // sheet2
  frame.SetCurWorkFormByIndex(0);
  // Position 2 appends: sheet1 is current at index 0, yet the copy lands at index 2 behind sheet2,
  // not at index 1. It is named by the counter, not after the form it was copied from.
  ASSERT_TRUE(frame.PasteWorkForm(2));
  EXPECT_EQ(doc().GetWorkFormCount(), 3);
  EXPECT_EQ(doc().GetWorkFormIndex(form()), 2);
  EXPECT_EQ(CurrentName(), "sheet3");
  EXPECT_EQ(form()->GetPage(0)->Objects().size(), doc().GetWorkForm(0)->GetPage(0)->Objects().size());
  // Under protection the query and the command must agree: a paste called without asking first is
  // refused as well.
  doc().SetProtectionType(1);
  EXPECT_FALSE(frame.CanPasteWorkForm());
  EXPECT_FALSE(frame.PasteWorkForm(1));
}

// Work forms inserted before and after the current one and pasted: the file saved, read again and saved once
// more has the same bytes, whichever work form was shown.
TEST_F(FrameWorkForms, ADocumentOfInsertedAndPastedWorkFormsIsSavedReadAndSavedToTheSameBytes) {
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  // The new form becomes current, so the typing that follows goes into it, and it is this form,
  // not the one holding abc, that is copied and pasted.
  frame.OnCommand(COFrame::kCmdInsertWorkFormBefore);
  QTest::keyClicks(&frame, QStringLiteral("before"));
  frame.OnCommand(COFrame::kCmdCopyWorkForm);
  frame.OnCommand(COFrame::kCmdPasteWorkFormAfter);
  frame.OnCommand(COFrame::kCmdInsertWorkFormAfter);
  // One original form, one inserted before it, one pasted and one inserted after make four.
  ASSERT_EQ(doc().GetWorkFormCount(), 4);
  const std::string path = platform::MakeTempSubfolder("forms-round") + "/forms.plq";
  ASSERT_TRUE(frame.SaveFile(path));
  const std::string saved = doc().SaveToBytes();
  ASSERT_TRUE(frame.OpenDocumentFile(path, {}));
  QApplication::processEvents();
  EXPECT_EQ(doc().SaveToBytes(), saved);
  // Showing a form must not change the record. Events are run after each switch so that work it
  // posted is done before the bytes are compared.
  for (int i = 0; i < doc().GetWorkFormCount(); ++i) {
    frame.SetCurWorkFormByIndex(i);
    QApplication::processEvents();
    EXPECT_EQ(doc().SaveToBytes(), saved) << i;
  }
}

TEST_F(FrameWorkForms, PageBitmapsAreOneFileOrOneFilePerPage) {
  const std::string folder = platform::MakeTempSubfolder("bitmaps");
  ASSERT_FALSE(folder.empty());
  const std::string single = folder + "/pages.bmp";
  ASSERT_TRUE(frame.ExportPageBitmaps(single));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(single)));
  // Two more pages make three, which changes the naming: the page number goes between the stem and
  // the extension, so all.bmp becomes all1.bmp, all2.bmp and all3.bmp, and all.bmp itself is not
  // written.
  view().AppendPage();
  view().AppendPage();
  const std::string several = folder + "/all.bmp";
  ASSERT_TRUE(frame.ExportPageBitmaps(several));
  for (int n = 1; n <= 3; ++n)
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/all" + std::to_string(n) + ".bmp"))) << n;
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(several)));
}

TEST_F(FrameWorkForms, EveryWorkFormKeepsItsOwnUndoHistory) {
  CBasicObj* box = AddObject(CRect(100, 100, 300, 200));
  // The arrow key moves the selected object, and that move is the step the undo checks rely on.
  view().SelectObj(box, false);
  QTest::keyClick(&frame, Qt::Key_Right);
  ASSERT_TRUE(view().UndoManager().CanUndo());
  frame.InsertWorkForm(1, nullptr);
  EXPECT_FALSE(view().UndoManager().CanUndo()) << "the new work form has a history of its own";
  // The frame's command state has to follow the history of the current form, not that of the form
  // just left.
  EXPECT_FALSE(frame.GetCommandState(CTableView::kCmdEditUndo).enabled);
  frame.SetCurWorkFormByIndex(0);
  ASSERT_TRUE(view().UndoManager().CanUndo());
  view().OnEditUndo();
  // The rectangle is compared before NewFile replaces the document that box points into.
  EXPECT_EQ(box->GetRect(), CRect(100, 100, 300, 200));
  frame.NewFile();
  EXPECT_FALSE(view().UndoManager().CanUndo());
}

TEST_F(FrameWorkForms, ANewDocumentStartsTheSheetNumbersAgain) {
  frame.InsertWorkForm(1, nullptr);
  frame.NewFile();
  // The earlier insert brought the counter to 2, so a counter carried over into the new document
  // would give sheet3 here.
  EXPECT_EQ(frame.InsertWorkForm(1, nullptr), "sheet2");
}


}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class WorkFormPasswords : public ::testing::Test, public test::FrameFixture {};

TEST_F(WorkFormPasswords, APasswordIsAskedTheFirstTimeOnlyAndARefusalKeepsTheCurrentWorkForm) {
  platform::ScriptedMessageResponder messages;
  // A document of two work forms, the second with a password, opened afresh: only the first has been shown.
  frame.InsertWorkForm(2, nullptr);
  doc().GetWorkForm(1)->m_password = "pw";
  frame.SetCurWorkFormByIndex(0);
  frame.OpenDocumentBytes(doc().SaveToBytes());
  ASSERT_EQ(doc().GetWorkFormCount(), 2);
  // The password has to survive saving and reading, or the switches below would have nothing to
  // ask for.
  ASSERT_EQ(doc().GetWorkForm(1)->m_password, "pw");
  // Answers are queued before the call that asks, because the prompt is answered while
  // SetCurWorkFormByIndex runs.
  messages.QueueCancel();
  frame.SetCurWorkFormByIndex(1);
  EXPECT_EQ(doc().GetWorkFormIndex(form()), 0) << "refused";
  messages.QueueText(QStringLiteral("pw"));
  frame.SetCurWorkFormByIndex(1);
  EXPECT_EQ(doc().GetWorkFormIndex(form()), 1);
  frame.SetCurWorkFormByIndex(0);
  // The count is taken after the switch back to the first form, so the comparison below covers
  // just the second visit to the protected one.
  const size_t asked = messages.Messages().size();
  frame.SetCurWorkFormByIndex(1);
  EXPECT_EQ(doc().GetWorkFormIndex(form()), 1);
  EXPECT_EQ(messages.Messages().size(), asked) << "asked only the first time";
}


// Opening from memory: the record shown before is deleted after the call, when the event loop runs, or at the next
// open at the latest; the record shown is the one opened.
class FrameOpening : public ::testing::Test, public test::FrameFixture {
 protected:
  // The native bytes of a record of `forms` work forms whose first page holds `boxes` objects.
  std::string Record(int forms, int boxes) {
    frame.NewFile();
    // The boxes go in before further forms are inserted, because AddObject uses the current page
    // and an insert changes the current form. Each box is 40 wide at a step of 50, so the third
    // spans 200 to 240.
    for (int i = 0; i < boxes; ++i) AddObject(CRect(100 + 50 * i, 100, 140 + 50 * i, 200));
    // Counting starts at 1 because NewFile already brings one form: a record of three forms takes
    // two inserts.
    for (int i = 1; i < forms; ++i) frame.InsertWorkForm(2, nullptr);
    return doc().SaveToBytes();
  }
  // The two records used differ in both counts, so showing the wrong one is noticed. The assertion
  // guards the dereference after it, but a failure leaves only this helper and the calling test
  // runs on.
  void ExpectShown(int forms, int boxes) {
    EXPECT_EQ(doc().GetWorkFormCount(), forms);
    ASSERT_NE(doc().GetWorkForm(0), nullptr);
    EXPECT_EQ(doc().GetWorkForm(0)->GetPage(0)->Objects().size(), static_cast<size_t>(boxes));
    EXPECT_EQ(form(), doc().GetCurWorkForm());
  }
};

TEST_F(FrameOpening, TheReplacedRecordIsDeletedWhenTheEventLoopRunsNext) {
  const std::string first = Record(1, 3);
  const std::string second = Record(3, 1);
  frame.NewFile();
  ASSERT_TRUE(frame.OpenDocumentBytes(first));
  // Checked before any events run, this shows that the deletion is deferred and not done inside
  // the open.
  EXPECT_TRUE(frame.HasReplacedContents());
  ExpectShown(1, 3);
  QApplication::processEvents();
  EXPECT_FALSE(frame.HasReplacedContents());
  ExpectShown(1, 3);

  // Two opens without the event loop between them: the first one's replaced record goes at the second.
  ASSERT_TRUE(frame.OpenDocumentBytes(second));
  ASSERT_TRUE(frame.OpenDocumentBytes(first));
  // What waits now is the record of three forms that the second open replaced.
  EXPECT_TRUE(frame.HasReplacedContents());
  ExpectShown(1, 3);
  QApplication::processEvents();
  EXPECT_FALSE(frame.HasReplacedContents());
  ASSERT_TRUE(frame.OpenDocumentBytes(second));
  // Running the events clears the replaced record, so a true answer after the failed open below
  // could come only from that open.
  QApplication::processEvents();
  ExpectShown(3, 1);

  // Bytes that cannot be read replace nothing.
  EXPECT_FALSE(frame.OpenDocumentBytes("not a record"));
  EXPECT_FALSE(frame.HasReplacedContents());
  ExpectShown(3, 1);
}

TEST_F(FrameOpening, TheShownRecordIsEditedAndUndoneWhileTheReplacedOneWaits) {
  const std::string first = Record(1, 2);
  frame.NewFile();
  ASSERT_TRUE(frame.OpenDocumentBytes(first));
  ASSERT_TRUE(frame.HasReplacedContents());
  CBasicObj* box = doc().GetWorkForm(0)->GetPage(0)->Objects().front();
  const CRect before = box->GetRect();
  // The undo step is recorded before the move because it must hold the rectangle that Undo brings
  // back.
  view().UndoManager().AddObjPropUndo({box}, 2);
  box->OffsetRect(10, 0);
  view().UndoManager().Undo();
  EXPECT_EQ(box->GetRect(), before);
  QApplication::processEvents();
  EXPECT_FALSE(frame.HasReplacedContents());
  // Deleting the old record must leave the shown one's objects in place: the same pointer is still
  // first on the page, with its restored rectangle.
  EXPECT_EQ(doc().GetWorkForm(0)->GetPage(0)->Objects().front(), box);
  EXPECT_EQ(box->GetRect(), before);
}

// The file menu's own items through the frame's command routing: the file dialogs answered as a person would.
TEST_F(FrameWorkForms, SaveAsOpenAndPageBitmapsAskForTheirFileAndDoTheirWork) {
  const std::string folder = platform::MakeTempSubfolder("file-menu");
  for (int id : {COFrame::kCmdOpenFile, COFrame::kCmdSaveFileAs, COFrame::kCmdPageBitmaps, COFrame::kCmdFilePassword,
                 COFrame::kCmdDocInfo, COFrame::kCmdProtectDocument})
    EXPECT_TRUE(frame.GetCommandState(id).enabled) << id;
  QTest::keyClicks(&frame, QStringLiteral("abc"));
  std::vector<QFileDialog::AcceptMode> modes;
  std::string answer;
  // The responder stands in for the person: it notes whether the dialog opens or saves, selects
  // the current answer and confirms. Any dialog that is not a file dialog is cancelled.
  const ModalResponder previous = SetModalResponder([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    if (files == nullptr) return platform::IDCANCEL;
    modes.push_back(files->acceptMode());
    files->selectFile(QString::fromStdString(answer));
    return platform::IDOK;
  });
  // The answer is set first because the responder reads it by reference while the command is
  // running its dialog.
  auto choose = [&](int id, const std::string& file) {
    answer = file;
    frame.OnUiMessage(COFrame::kMsgCommandNumber, id, 0);
  };
  const std::string saved = folder + "/record.plq";
  choose(COFrame::kCmdSaveFileAs, saved);
  ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(saved)));
  EXPECT_EQ(doc().GetPathName(), saved);
  EXPECT_FALSE(doc().IsModified());
  // These bytes are the reference for the reopened file and for each cancelled window further
  // down.
  const std::string stored = doc().SaveToBytes();

  // The new document clears the text, so the abc found after opening must come from the file.
  frame.NewFile();
  ASSERT_NE(BodyText(), "abc");
  choose(COFrame::kCmdOpenFile, saved);
  EXPECT_EQ(BodyText().substr(0, 3), "abc");
  EXPECT_EQ(doc().SaveToBytes(), stored);

  const std::string picture = folder + "/pages.bmp";
  choose(COFrame::kCmdPageBitmaps, picture);
  QFile bmp(QString::fromStdString(picture));
  ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
  EXPECT_EQ(bmp.read(2), QByteArray("BM"));
  EXPECT_EQ(modes, (std::vector<QFileDialog::AcceptMode>{QFileDialog::AcceptSave, QFileDialog::AcceptOpen,
                                                           QFileDialog::AcceptSave}));
  // The password, information and protection items each open their window; cancelled, nothing changes.
  for (int id : {COFrame::kCmdFilePassword, COFrame::kCmdDocInfo, COFrame::kCmdProtectDocument}) {
    // The three items use different kinds of window, each with its own responder. All of them
    // raise one counter, so exactly one window must open per item, whichever kind it is.
    int windows = 0;
    SetModalResponder([&](QDialog&) {
      ++windows;
      return platform::IDCANCEL;
    });
    const DialogResponder dialogs = SetDialogResponder([&](CFormDialog&) {
      ++windows;
      return CFormDialog::kCancel;
    });
    const SheetResponder sheets = SetSheetResponder([&](CCellProSheet&) {
      ++windows;
      return CCellProSheet::kCancel;
    });
    frame.OnUiMessage(COFrame::kMsgCommandNumber, id, 0);
    SetSheetResponder(sheets);
    SetDialogResponder(dialogs);
    EXPECT_EQ(windows, 1) << id;
    EXPECT_EQ(doc().SaveToBytes(), stored) << id;
  }
  // This puts back the responder from before the test, not one of those set in the loop, so later
  // tests do not call lambdas that refer to this test's locals.
  SetModalResponder(previous);
}

}  // namespace
}  // namespace pellon
