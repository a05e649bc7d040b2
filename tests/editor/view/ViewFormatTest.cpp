// The view's character, paragraph and placement formats in text mode and on selected objects.

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "editor/model/SenAttrib.h"
#include "editor/text/TextFrame.h"
#include "editor/ui/CellPages.h"
#include "editor/ui/PropertySheets.h"
#include "tests/editor/ui/ScriptedSheets.h"
#include "tests/editor/ui/ScriptedDialogs.h"
#include "editor/ui/ParagraphDialogs.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "editor/text/TextTool.h"
#include "platform/text/Cp936.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

// The size of every cell of a text object, in order over its rows.
std::vector<int> CellSizes(const CTextObj& object) {
  // A run stores two bytes for each cell, so half its text size is its number of cells, and its
  // size goes in that many times: a run of two characters at -8 adds -8, -8.
  std::vector<int> sizes;
  for (const CTextRow* row : object.Rows()) {
    for (const CSentence* run : row->Runs()) sizes.insert(sizes.end(), run->Text().size() / 2, run->GetFontSize());
  }
  return sizes;
}

// The larger and smaller commands on a text object being edited step the selected characters only, keep them
// selected, and each is one undo step back to the stored bytes of before; on an object not being edited the
// bold command takes the whole text, and is undone the same way.
TEST(ViewFormatObjects, SizeStepsAndBoldOnAFreeTextObject) {
  test::DocumentFixture record;
  CTableView& view = record.view;
  auto* text = new CTextObj(&record.doc, 100, 100, 8000, 3000, nullptr);
  text->AppendText(&view, Ansi("甲乙丙丁"), nullptr, nullptr);
  text->Relayout(&view, 0, false);
  ASSERT_TRUE(record.form->GetPage(0)->AddObject(&view, text, false));
  view.SelectObj(text, false);
  ASSERT_FALSE(view.IsTextToolCur());
  const std::string before = record.doc.SaveToBytes();
  text->SetActive(&view, true);
  TextPos anchor;
  TextPos caret;
  // Offsets count bytes, and the four characters take two each: 2 to 6 covers the second and
  // third. That is why the sizes expected below change in the middle and stay -9 at both ends.
  text->OffsetToPos(2, anchor);
  text->OffsetToPos(6, caret);
  text->SetSelAnchor(anchor);
  ASSERT_TRUE(text->SetCaretPos(caret));
  view.OnCommand(CTableView::kCmdFontLarger);
  EXPECT_EQ(CellSizes(*text), (std::vector<int>{-9, -8, -8, -9}));
  // The second command finds its text through the selection, so anchor and caret must still stand
  // at 2 and 6 for the same two characters to go from -8 to -7.
  EXPECT_EQ(text->PosToOffset(text->GetSelAnchor()), 2);
  EXPECT_EQ(text->PosToOffset(text->GetCaret()), 6);
  view.OnCommand(CTableView::kCmdFontLarger);
  EXPECT_EQ(CellSizes(*text), (std::vector<int>{-9, -7, -7, -9}));
  text->SetActive(&view, false);
  const std::string larger = record.doc.SaveToBytes();
  view.OnEditUndo();
  view.OnEditUndo();
  text->SetActive(&view, false);
  EXPECT_EQ(CellSizes(*text), (std::vector<int>{-9, -9, -9, -9}));
  EXPECT_TRUE(record.doc.SaveToBytes() == before);

  view.SelectObj(text, false);
  ASSERT_FALSE(text->IsActive());
  view.OnCommand(CTableView::kCmdBold);
  for (const CTextRow* row : text->Rows()) {
    for (const CSentence* run : row->Runs()) EXPECT_EQ(run->GetWeight(), 700);
  }
  // This and the last check give the undo comparisons their weight: had a command changed nothing
  // in the saved bytes, they would pass without anything being undone.
  EXPECT_FALSE(record.doc.SaveToBytes() == before);
  view.OnEditUndo();
  EXPECT_TRUE(record.doc.SaveToBytes() == before);
  EXPECT_FALSE(larger == before);
}

// Starts each test with the text tool on and "ab" typed and selected, so a command sent to the
// view acts on both characters. Tests that need a caret instead call SelectObj with null, take the
// text tool again and go to the end of the body.
class ViewFormat : public ::testing::Test, public test::DocumentFixture {
 protected:
  void SetUp() override {
    view.UseTextTool();
    view.InsertString(test::Cells("ab"));
    view.SelectAllContent();
  }
  CTextTool* tool() { return dynamic_cast<CTextTool*>(view.GetTextTool()); }
};

// The command goes by the weight it finds: 400 becomes 700 and 700 becomes 400. The undo takes
// back the second switch alone, so bold returns.
TEST_F(ViewFormat, BoldSwitchesOnAndOffAndIsUndone) {
  ASSERT_TRUE(tool()->HasSelection(&view));
  view.OnCommand(CTableView::kCmdBold);
  EXPECT_EQ(view.GetCharFormat(kCodeWeight), 700);
  EXPECT_TRUE(view.GetCommandState(CTableView::kCmdBold).checked);
  view.OnCommand(CTableView::kCmdBold);
  EXPECT_EQ(view.GetCharFormat(kCodeWeight), 400);
  view.OnEditUndo();
  EXPECT_EQ(view.GetCharFormat(kCodeWeight), 700);
}

TEST_F(ViewFormat, TheLargerCommandStepsTheSelectedBodyTextOnce) {
  ASSERT_TRUE(tool()->HasSelection(&view));
  view.OnCommand(CTableView::kCmdFontLarger);
  EXPECT_EQ(CellSizes(*Body(0)), (std::vector<int>{-8, -8}));
  view.OnEditUndo();
  EXPECT_EQ(CellSizes(*Body(0)), (std::vector<int>{-9, -9}));
}

TEST_F(ViewFormat, EmbossingTurnsBlackTextWhiteButLeavesColouredText) {
  // The effect is stored as the command's distance from the first one plus one: +3 gives 4 and +4
  // gives 5, which leaves 0 for no effect. Sending the same command again sets it to 0.
  view.OnCommand(CTableView::kCmdEffectFirst + 3);  // 阳文1
  EXPECT_EQ(view.GetCharFormat(kCodeTextEffect), 4);
  EXPECT_EQ(view.GetCharFormat(kCodeFontColor), 0xFFFFFF);
  view.OnCommand(CTableView::kCmdEffectFirst + 3);
  EXPECT_EQ(view.GetCharFormat(kCodeTextEffect), 0);
  // A colour other than black is set first, because black text is turned white by the effect; this
  // one must come through unchanged.
  view.SetTextColour(0x0000FF);
  view.OnCommand(CTableView::kCmdEffectFirst + 4);  // 阳文2
  EXPECT_EQ(view.GetCharFormat(kCodeTextEffect), 5);
  EXPECT_EQ(view.GetCharFormat(kCodeFontColor), 0x0000FF);
}

TEST_F(ViewFormat, ShadingTwiceReturnsToNone) {
  view.OnCommand(CTableView::kCmdShading);
  EXPECT_EQ(view.GetCharFormat(kCodeSenGroundColor), 0xC0C0C0);
  view.OnCommand(CTableView::kCmdShading);
  EXPECT_EQ(view.GetCharFormat(kCodeSenGroundColor), 0xFFFFFF);
}

TEST_F(ViewFormat, SuperscriptAndSubscriptExcludeEachOther) {
  EXPECT_TRUE(view.GetCommandState(CTableView::kCmdSuperscript).enabled);
  // Both share one attribute, 1 for superscript and 2 for subscript, so writing one replaces the
  // other without a step that switches it off.
  view.OnCommand(CTableView::kCmdSuperscript);
  EXPECT_EQ(view.GetCharFormat(kCodeSenType), 1);
  view.OnCommand(CTableView::kCmdSubscript);
  EXPECT_EQ(view.GetCharFormat(kCodeSenType), 2);
  EXPECT_TRUE(view.GetCommandState(CTableView::kCmdSubscript).checked);
}

TEST_F(ViewFormat, ProtectedDocumentsTakeNoFormats) {
  // The text was typed and selected before the protection is set, so the command has something to
  // act on and a 0 means it was refused.
  for (int protection : {1, 2}) {
    doc.SetProtectionType(protection);
    view.OnCommand(CTableView::kCmdItalic);
    EXPECT_EQ(view.GetCharFormat(kCodeItalic), 0) << protection;
  }
}

TEST_F(ViewFormat, AlignmentAndFirstLineIndentOfTheParagraph) {
  view.OnCommand(CTableView::kCmdAlignParaCenter);
  EXPECT_EQ(view.GetParagraphAlignment(), 1);
  EXPECT_TRUE(view.GetCommandState(CTableView::kCmdAlignParaCenter).checked);
  view.OnCommand(CTableView::kCmdAlignParaFull);
  EXPECT_EQ(view.GetParagraphAlignment(), 4);
  // The command switches between an indent of 2 and none. The value is read first, so the check
  // holds whichever way the paragraph starts: 0 must become 2, anything else 0.
  const int indent = tool()->GetSelParagraphValue(&view, &RowAttrib::FirstLineIndent);
  view.OnCommand(CTableView::kCmdFirstIndent);
  EXPECT_EQ(tool()->GetSelParagraphValue(&view, &RowAttrib::FirstLineIndent), indent == 0 ? 2 : 0);
}

TEST_F(ViewFormat, SelectedTextFramesTakeTheFormatEach) {
  auto* a = new CTextFrame(&doc, CRect(100, 100, 600, 300), Ansi("甲"));
  auto* b = new CTextFrame(&doc, CRect(100, 400, 600, 600), Ansi("乙"));
  form->GetPage(0)->AddObject(&view, a, false);
  form->GetPage(0)->AddObject(&view, b, false);
  view.SelectObj(a, false);
  view.SelectObj(b, true);
  ASSERT_FALSE(view.IsTextToolCur());
  view.OnCommand(CTableView::kCmdItalic);
  EXPECT_TRUE(a->GetItalic());
  EXPECT_TRUE(b->GetItalic());
  // Here the distance from the first command is the wrap type itself, +3 for type 3, unlike the
  // text effects, which add one.
  view.OnCommand(CTableView::kCmdWrapFirst + 3);
  EXPECT_EQ(a->GetWrapType(), 3);
  EXPECT_TRUE(view.GetCommandState(CTableView::kCmdWrapFirst + 3).checked);
  view.OnEditUndo();
  EXPECT_NE(a->GetWrapType(), 3);
}

TEST_F(ViewFormat, TheBodyTextIsSavedOneLinePerParagraph) {
  view.SelectObj(nullptr, false);
  view.UseTextTool();
  tool()->GoBodyEnd(&view);
  view.HandleKey(0x0D, 1, 0, 0);
  view.InsertString(test::Cells("cd"));
  const std::string path = platform::TempFolder() + "/body.txt";
  ASSERT_TRUE(view.SaveBodyText(path));
  // Read as binary, so that the \r\n between the lines is compared as written. The last line has
  // no line end.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "ab\r\ncd") << "two paragraphs, two lines";
}

TEST_F(ViewFormat, ATextFileIsInsertedAtTheCaretWithItsLinesAsParagraphs) {
  view.SelectObj(nullptr, false);
  view.UseTextTool();
  tool()->GoBodyEnd(&view);
  const std::string path = platform::TempFolder() + "/insert.txt";
  {
    // The block closes the stream before the file is inserted; until then its text could still sit
    // in the buffer.
    std::ofstream out(path, std::ios::binary);
    // One line ends in \r\n and the next in \n alone; both must make a paragraph, and saving
    // writes both as \r\n. The first line joins "ab", where the caret stands.
    out << platform::Utf8ToCp936("病历\r\n第二行\n三");
  }
  ASSERT_TRUE(view.InsertTextFile(path));
  const std::string saved = platform::TempFolder() + "/after-insert.txt";
  ASSERT_TRUE(view.SaveBodyText(saved));
  std::ifstream in(saved, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(platform::Cp936ToUtf8(text.str()), "ab病历\r\n第二行\r\n三");

  // The responder has to exist before the call that raises the message. A file that cannot be
  // opened gives false and a single message.
  platform::ScriptedMessageResponder messages;
  EXPECT_FALSE(view.InsertTextFile(platform::TempFolder() + "/missing.txt"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("打不开文件!"));
}

TEST_F(ViewFormat, PasteSpecialOffersTheClipboardsFormsAndPastesTheChosenOne) {
  view.SelectObj(nullptr, false);
  view.UseTextTool();
  tool()->GoBodyEnd(&view);
  ASSERT_TRUE(platform::SetClipboardText(platform::Utf8ToCp936("粘贴")));
  QStringList listed;
  bool cancel = true;
  // The command does not return while its modal dialog is open, so the dialog is worked from a
  // zero timer: set before the command, it fires once the dialog's own event loop runs. Call this
  // before each showing, with cancel already set.
  auto drive = [&] {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("选择性粘贴"));
      auto* list = dialog->findChild<QListWidget*>(QStringLiteral("formats"));
      ASSERT_NE(list, nullptr);
      listed.clear();
      for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
      // End moves to the last entry, which is the one the button then pastes; with text alone on
      // the clipboard it is also the first.
      QTest::keyClick(list, Qt::Key_End);
      if (cancel) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
      }
    });
  };
  drive();
  view.OnCommand(CTableView::kCmdEditPasteSpecial);
  EXPECT_EQ(listed, QStringList({QStringLiteral("无格式文字")}));
  EXPECT_EQ(test::Utf8(tool()->GetBodyText(&view)).find("粘贴"), std::string::npos) << "cancelled: nothing pasted";
  cancel = false;
  drive();
  view.OnCommand(CTableView::kCmdEditPasteSpecial);
  EXPECT_NE(platform::Cp936ToUtf8(tool()->GetBodyText(&view)).find("ab粘贴"), std::string::npos);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class FontDialog : public ::testing::Test, public test::DocumentFixture {};

TEST_F(FontDialog, TheSheetsFontGoesToTheSelectionAsOneUndoStep) {
  view.UseTextTool();
  view.InsertString(test::Cells("ab"));
  view.SelectAllContent();
  test::ScriptedSheets sheets;
  // The script runs on page 0 when OnFontDialog shows its sheet, so it is queued beforehand; entry
  // 2 of the style list gives weight 700.
  sheets.OnPage(0, [](QWidget* page) {
    test::Find<QComboBox>(page, "style")->setCurrentIndex(2);  // 加粗
  });
  ASSERT_TRUE(view.OnFontDialog());
  EXPECT_EQ(view.GetCharFormat(kCodeWeight), 700);
  view.OnEditUndo();
  EXPECT_EQ(view.GetCharFormat(kCodeWeight), 400);
  // The same choice again, but the sheet is left by Cancel: the call answers false and the weight
  // stays 400.
  sheets.OnPage(0, [](QWidget* page) { test::Find<QComboBox>(page, "style")->setCurrentIndex(2); },
                CCellProSheet::kCancel);
  EXPECT_FALSE(view.OnFontDialog());
  EXPECT_EQ(view.GetCharFormat(kCodeWeight), 400);
  doc.SetProtectionType(1);
  sheets.OnPage(0, [](QWidget*) {});
  EXPECT_FALSE(view.OnFontDialog());
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class ParagraphDialog : public ::testing::Test, public test::DocumentFixture {};

TEST_F(ParagraphDialog, TheDialogsValuesGoToTheParagraphsOfTheSelection) {
  view.UseTextTool();
  view.InsertString(test::Cells("ab"));
  view.SelectAllContent();
  test::ScriptedDialogs dialogs;
  dialogs.Queue<CTextParagraphDlg>(CFormDialog::kOk, [](CTextParagraphDlg& d) {
    d.m_alignment = 1;
    d.m_indent = IndentEntry{15, 0};  // 15 mm
  });
  ASSERT_TRUE(view.OnParagraphDialog());
  EXPECT_EQ(dialogs.Shown(), std::vector<int>{CTextParagraphDlg::kId});
  EXPECT_EQ(view.GetParagraphAlignment(), 1);
  auto* tool = dynamic_cast<CTextTool*>(view.GetTextTool());
  // A length is stored as a negative number of tenths of a millimetre: 15 mm gives -150. The
  // first-indent command stores a plain 2 in the same field.
  EXPECT_EQ(tool->GetSelParagraphValue(&view, &RowAttrib::FirstLineIndent), -150);
  dialogs.Queue<CTextParagraphDlg>(CFormDialog::kCancel, [](CTextParagraphDlg& d) { d.m_alignment = 2; });
  EXPECT_FALSE(view.OnParagraphDialog());
  EXPECT_EQ(view.GetParagraphAlignment(), 1);
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

class RevisionReview : public ::testing::Test, public test::DocumentFixture {};

TEST_F(RevisionReview, RefusingAllMarkedInsertionsTakesThemOut) {
  view.UseTextTool();
  view.InsertString(test::Cells("ab"));
  // Taken while marking is still off: this is the text that refusing must leave.
  const std::string kept = test::Utf8(dynamic_cast<CTextTool*>(view.GetTextTool())->GetBodyText(&view));
  view.OnCommand(CTableView::kCmdMarkRevisions);
  ASSERT_TRUE(view.IsRevisionMarking());
  view.InsertString(test::Cells("cd"));
  auto* tool = dynamic_cast<CTextTool*>(view.GetTextTool());
  // The marked insertion counts as body text until it is refused; without this check the last
  // comparison would also pass if "cd" had never gone in.
  ASSERT_NE(test::Utf8(tool->GetBodyText(&view)), kept);
  ASSERT_TRUE(view.OnCommand(CTableView::kCmdReviewRevisions));
  EXPECT_NE(view.RevisionReview(), nullptr);
  // Refusing an insertion removes its text. "ab" was typed before marking began, carries no mark
  // and stays.
  view.RefuseAllEmend();
  EXPECT_EQ(test::Utf8(tool->GetBodyText(&view)), kept);
  view.CloseRevisionReview();
  EXPECT_EQ(view.RevisionReview(), nullptr);
}

}  // namespace
}  // namespace pellon
