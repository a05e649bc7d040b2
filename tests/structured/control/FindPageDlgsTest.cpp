// The find and replace dialogs over a real document, and the page-setup sheet with the paper table.

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "platform/win/MessageBox.h"
#include "structured/control/FindReplaceDlgs.h"
#include "structured/control/PageSetupDlg.h"
#include "structured/model/LineObj.h"
#include "structured/model/TextElement.h"
#include "structured/model/PageSetting.h"
#include "structured/model/SectionObj.h"
#include "tests/structured/control/DialogTestSupport.h"

namespace structured::test {
namespace {

// Checks the find, replace and page-setup dialogs by working their child widgets, looked up by
// object name, against a live engine. FindReplaceDialogs starts from a single typed run with the
// caret before its first character; the outcome of a search is read from the document text, the
// selection and the message boxes that a scripted responder records. PageSetupSheet either builds
// the sheet directly to read its boxes, or queues an answer first and then calls RunPageSetup,
// which shows the dialog and writes accepted values into the page setting that Page() exposes.
class FindReplaceDialogs : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    engine->SetDocMode(DOCMODE_EDIT);
    ASSERT_TRUE(engine->InsertTextAtCaret("pain, pain and pain"));
    // The position is read back and only its charpos changed, so its other fields keep describing
    // the run just typed. From charpos 0 a forward search meets "pain" at offsets 0, 6 and 15.
    CCursorPos start;
    engine->GetCaretPos(start);
    start.charpos = 0;
    ASSERT_TRUE(engine->PlaceCaretAt(start));
  }
  // Reads the element that holds the caret, not the whole document, so a test that moves the caret
  // into another element gets that element's text instead.
  std::string DocumentText() { return engine->GetCurrentElement()->GetText(); }
};

TEST_F(FindReplaceDialogs, TypingAFindTextEnablesTheButtonsAndDeletingItDisablesThem) {
  CReplaceTextDlg dialog(engine);
  auto* find = Child<QLineEdit>(dialog, "findText");
  EXPECT_FALSE(Child<QPushButton>(dialog, "replaceAll")->isEnabled());
  find->setText(QStringLiteral("p"));
  for (const char* name : {"replaceAll", "replace", "findNext"}) EXPECT_TRUE(Child<QPushButton>(dialog, name)->isEnabled());
  find->clear();
  for (const char* name : {"replaceAll", "replace", "findNext"}) EXPECT_FALSE(Child<QPushButton>(dialog, name)->isEnabled());
  CFindTextDlg findDialog(engine);
  Child<QLineEdit>(findDialog, "findText")->setText(QStringLiteral("x"));
  EXPECT_TRUE(Child<QPushButton>(findDialog, "findNext")->isEnabled());
}

TEST_F(FindReplaceDialogs, ReplaceAllReportsTheCountAndThenNotFound) {
  platform::ScriptedMessageResponder responder;
  CReplaceTextDlg dialog(engine);
  Child<QLineEdit>(dialog, "findText")->setText(QStringLiteral("pain"));
  Child<QLineEdit>(dialog, "replaceText")->setText(QStringLiteral("ache"));
  Child<QPushButton>(dialog, "replaceAll")->click();
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, U("共替换 3 个"));
  EXPECT_NE(DocumentText().find("ache, ache and ache"), std::string::npos);
  // "ache" does not contain "pain", so the second run has nothing left to replace and must say so
  // in a second box instead of reporting a count of 0.
  Child<QPushButton>(dialog, "replaceAll")->click();
  ASSERT_EQ(responder.Messages().size(), 2u);
  EXPECT_EQ(responder.Last().text, U("找不到字符串\" pain\""));
}

TEST_F(FindReplaceDialogs, ReplacingATextByItselfReportsNotFoundAndChangesNothing) {
  platform::ScriptedMessageResponder responder;
  CReplaceTextDlg dialog(engine);
  Child<QLineEdit>(dialog, "findText")->setText(QStringLiteral("pain"));
  Child<QLineEdit>(dialog, "replaceText")->setText(QStringLiteral("pain"));
  // The search text is present three times, yet equal find and replace texts are answered like a
  // missing string.
  Child<QPushButton>(dialog, "replace")->click();
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, U("找不到字符串\" pain\""));
  EXPECT_NE(DocumentText().find("pain, pain and pain"), std::string::npos);
}

TEST_F(FindReplaceDialogs, FindNextSelectsTheTextOrReportsItMissing) {
  platform::ScriptedMessageResponder responder;
  CFindTextDlg dialog(engine);
  Child<QLineEdit>(dialog, "findText")->setText(QStringLiteral("and"));
  dialog.show();
  Child<QPushButton>(dialog, "findNext")->click();
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_TRUE(dialog.isVisible());  // it stays open for another search
  Child<QLineEdit>(dialog, "findText")->setText(QStringLiteral("fever"));
  Child<QPushButton>(dialog, "findNext")->click();
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, U("找不到字符串\" fever\""));
}

TEST_F(FindReplaceDialogs, CtrlFOpensTheFindDialogWhoseSearchSelectsTheText) {
  window.shortcutsAndMenu = 1;
  window.show();
  QString title;
  // The answer has to be queued before the key is sent: the dialog runs inside keyClick, so
  // control comes back here after it has closed. Rejecting the dialog must leave the found
  // selection in place.
  AnswerNextDialog(
      [&title](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* find = Child<QLineEdit>(dialog, "findText");
        QTest::keyClicks(find, QStringLiteral("and"));
        QTest::mouseClick(Child<QPushButton>(dialog, "findNext"), Qt::LeftButton);
      },
      Close::kReject);
  QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(title, U("查找"));
  ASSERT_TRUE(engine->HasSelection());
  CCursorPos start, end;
  engine->GetActiveSection()->GetSelection(start, end);
  // In "pain, pain and pain" the word starts at offset 11 and ends before 14, so substr(11, 3)
  // must give "and". The end position is therefore exclusive.
  EXPECT_EQ(DocumentText().substr(start.charpos, end.charpos - start.charpos), "and");
  // Without the shortcut switch the key opens nothing and types nothing.
  window.shortcutsAndMenu = 0;
  int seen = 0;
  // If a dialog did open, its own event loop would run this timer, which counts the dialog and
  // closes it so that the test cannot hang. With no dialog, seen stays 0.
  QTimer::singleShot(0, [&seen] {
    if (QApplication::activeModalWidget() != nullptr) {
      ++seen;
      QApplication::activeModalWidget()->close();
    }
  });
  // The key as the desktop delivers it: Ctrl+F carries the control character 6.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QString(QChar(6)));
  QApplication::sendEvent(&window, &press);
  QApplication::processEvents();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(DocumentText(), "pain, pain and pain");
}

TEST_F(FindReplaceDialogs, EnterInTheFindBoxSearchesAndEscapeClosesWithoutTouchingTheRecord) {
  platform::ScriptedMessageResponder responder;
  CReplaceTextDlg dialog(engine);
  dialog.show();
  auto* find = Child<QLineEdit>(dialog, "findText");
  QTest::keyClicks(find, QStringLiteral("and"));
  // A replacement is filled in so that a wrong action on Enter would show up as "pain, pain or
  // pain".
  QTest::keyClicks(Child<QLineEdit>(dialog, "replaceText"), QStringLiteral("or"));
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_TRUE(responder.Messages().empty());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(DocumentText(), "pain, pain and pain");  // Enter finds; it replaces nothing
  ASSERT_TRUE(engine->HasSelection());
  QTest::keyClick(find, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(DocumentText(), "pain, pain and pain");
}

TEST_F(FindReplaceDialogs, ReplaceAllInTheDesignModeReturnsAndCountsWhatItReplacedInEveryKind) {
  platform::ScriptedMessageResponder responder;
  engine->SetDocumentMode(DOCMODE_DESIGN);
  engine->showBlockText = 1;
  // A block, a select list, a fixed text and a plain run each hold the text once; the select list's braces
  // are its frame.
  for (int kind : {E_TEXT_BLOCK, E_TEXT_SINGLE, E_TEXT_FIX}) {
    // The new field must exist before SetFieldText fills it with "x" and the single byte 0x80, the
    // euro sign in code page 936.
    ASSERT_NE(InsertText(kind), nullptr);
    ASSERT_TRUE(engine->SetFieldText(-1, -1, -1, -1, "x\x80"));
  }
  engine->MoveToDocStart();
  CReplaceTextDlg dialog(engine);
  // The boxes hold Unicode and the document holds code-page bytes, so the search works across the
  // conversion: U+20AC becomes 0x80, and U+75C5 in the replacement becomes B2 A1. One byte is thus
  // replaced by five.
  Child<QLineEdit>(dialog, "findText")->setText(QString::fromUtf8("\xE2\x82\xAC"));
  Child<QLineEdit>(dialog, "replaceText")->setText(QString::fromUtf8("D:\\\xE7\x97\x85"));
  QTest::mouseClick(Child<QPushButton>(dialog, "replaceAll"), Qt::LeftButton);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, U("共替换 3 个"));
  CLineObj* line = engine->GetCurrentDocument()->GetContent()->GetLineAt(0);
  std::string shown;
  for (int k = 0; k < line->GetElementCount(); ++k) shown += line->GetElementAt(k)->GetText() + "|";
  // A bar follows the text of each element, so the closing "||" is an empty last element. When
  // editing the literal, mind that a hex escape takes in the hex digits after it: a digit or a
  // letter a to f right behind \xA1 would become part of it.
  EXPECT_EQ(shown, "pain, pain and pain|xD:\\\xB2\xA1|{xD:\\\xB2\xA1}|xD:\\\xB2\xA1||");
}

// ---- paper table and page setup ----

TEST(PaperTable, KnownNamesAndSizesInMillimetres) {
  EXPECT_TRUE(IsKnownPaperName("A10"));
  EXPECT_FALSE(IsKnownPaperName("a4"));
  double width = 1, height = 2;
  GetPaperSize("Letter", width, height);
  EXPECT_NEAR(width, 215.9, 1e-9);
  EXPECT_NEAR(height, 279.4, 1e-9);
  // "Custom" leaves the outputs alone, so the width is still Letter's 8.5 inches x 25.4 = 215.9.
  // The check depends on the call just before it.
  GetPaperSize("Custom", width, height);
  EXPECT_NEAR(width, 215.9, 1e-9);
}

class PageSetupSheet : public EditorFixture {
 protected:
  CPageSetting& Page() { return engine->GetCurrentDocument()->GetPageSetting(); }
};

TEST_F(PageSetupSheet, ALetterDocumentShowsItsSizeAndA1IsNotTakenForA10) {
  ASSERT_TRUE(engine->SetPaperByName("Letter"));
  CPageSetupSheet sheet(engine->GetCurrentDocument());
  EXPECT_EQ(Child<QLineEdit>(sheet, "paperWidth")->text(), QStringLiteral("215.9"));
  EXPECT_EQ(Child<QLineEdit>(sheet, "paperHeight")->text(), QStringLiteral("279.4"));
  ASSERT_TRUE(engine->SetPaperByName("A1"));
  CPageSetupSheet second(engine->GetCurrentDocument());
  // "A1" is also the beginning of "A10", so the entry has to be chosen by the whole name.
  EXPECT_EQ(Child<QComboBox>(second, "paper")->currentIndex(), 4);
}

TEST_F(PageSetupSheet, ChoosingB4ShowsItsSizeAndCustomKeepsIt) {
  CPageSetupSheet sheet(engine->GetCurrentDocument());
  auto* paper = Child<QComboBox>(sheet, "paper");
  paper->setCurrentIndex(17);
  // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the handler is
  // called by hand.
  sheet.PaperPage()->OnPaperChanged();
  EXPECT_EQ(Child<QLineEdit>(sheet, "paperWidth")->text(), QStringLiteral("250.0"));
  EXPECT_EQ(Child<QLineEdit>(sheet, "paperHeight")->text(), QStringLiteral("353.0"));
  // Entry 46 is the custom size, which must leave the boxes as B4 filled them.
  paper->setCurrentIndex(46);
  sheet.PaperPage()->OnPaperChanged();
  EXPECT_EQ(Child<QLineEdit>(sheet, "paperWidth")->text(), QStringLiteral("250.0"));
  EXPECT_EQ(Child<QLineEdit>(sheet, "paperHeight")->text(), QStringLiteral("353.0"));
}

TEST_F(PageSetupSheet, ConfirmingALandscapeA4UnchangedKeepsSizeOrientationAndMargins) {
  Page().SetLandscape();
  Page().top = 30;
  AnswerNextDialog({});
  ASSERT_TRUE(RunPageSetup(*engine, &window));
  EXPECT_FALSE(Page().IsPortrait());
  // Width and height stay those of the upright sheet, 210 x 297; landscape is kept apart from them
  // and does not swap them.
  EXPECT_DOUBLE_EQ(Page().width, 210);
  EXPECT_DOUBLE_EQ(Page().height, 297);
  EXPECT_DOUBLE_EQ(Page().top, 30);
  EXPECT_EQ(Page().GetPaperName(), "A4");
}

TEST_F(PageSetupSheet, TheChosenPaperOrientationAndMarginsAreApplied) {
  AnswerNextDialog([](QDialog& dialog) {
    auto* paper = Child<QComboBox>(dialog, "paper");
    paper->setCurrentIndex(17);
    emit paper->activated(17);
    Child<QRadioButton>(dialog, "landscape")->setChecked(true);
    Child<QTabWidget>(dialog, "pages")->setCurrentIndex(1);
    Child<QLineEdit>(dialog, "top")->setText(QStringLiteral("12.5"));
    Child<QLineEdit>(dialog, "left")->setText(QStringLiteral("abc"));  // no number: 0
  });
  ASSERT_TRUE(RunPageSetup(*engine, &window));
  EXPECT_EQ(Page().GetPaperName(), "B4");
  EXPECT_DOUBLE_EQ(Page().width, 250);
  EXPECT_DOUBLE_EQ(Page().height, 353);
  EXPECT_FALSE(Page().IsPortrait());
  EXPECT_DOUBLE_EQ(Page().top, 12.5);
  EXPECT_DOUBLE_EQ(Page().left, 0);
  EXPECT_GE(engine->GetCurrentDocument()->GetPageCount(), 1);
}

TEST_F(PageSetupSheet, AWidthThatGivesNoPageKeepsTheOldOneAndReadOnlyModesOpenNothing) {
  AnswerNextDialog([](QDialog& dialog) { Child<QLineEdit>(dialog, "paperWidth")->setText(QStringLiteral("0")); });
  // The call still succeeds: the width of 0 is dropped and the old 210 stays, unlike the margins
  // that do not fit, where the call returns false.
  ASSERT_TRUE(RunPageSetup(*engine, &window));
  EXPECT_DOUBLE_EQ(Page().width, 210);
  engine->SetDocMode(DOCMODE_READONLY);
  EXPECT_FALSE(RunPageSetup(*engine, &window));
}

// Margins typed into the sheet that leave no room on the sheet are not taken: the page keeps its margins, as the
// record that is stored and opened again does.
TEST_F(PageSetupSheet, MarginsThatLeaveNoPageAreNotTaken) {
  AnswerNextDialog([](QDialog& dialog) {
    Child<QTabWidget>(dialog, "pages")->setCurrentIndex(1);
    // 120 + 120 = 240 is more than the sheet's 210 mm, so no text width is left. selectAll makes
    // the typed digits replace the old margin instead of joining it.
    for (const char* box : {"left", "right"}) {
      auto* edit = Child<QLineEdit>(dialog, box);
      edit->selectAll();
      QTest::keyClicks(edit, QStringLiteral("120"));
    }
  });
  EXPECT_FALSE(RunPageSetup(*engine, &window));
  EXPECT_DOUBLE_EQ(Page().left, 28);
  EXPECT_DOUBLE_EQ(Page().right, 28);
  AnswerNextDialog([](QDialog& dialog) {
    Child<QTabWidget>(dialog, "pages")->setCurrentIndex(1);
    auto* edit = Child<QLineEdit>(dialog, "left");
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("40"));
  });
  // 40 + 28 leaves 142 of the 210 mm, so the same way of typing is accepted once the margins fit.
  EXPECT_TRUE(RunPageSetup(*engine, &window));
  EXPECT_DOUBLE_EQ(Page().left, 40);
}

}  // namespace
}  // namespace structured::test
