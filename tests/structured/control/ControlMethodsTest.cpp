// The automation methods by DISPID on a hosted control.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "tests/structured/control/ControlHost.h"
#include "tests/support/TestEnvironment.h"

namespace structured::test {
namespace {

using platform::Variant;
namespace fs = std::filesystem;

// Drives a hosted control through its automation calls, by named DISPID with Call, CallBool,
// CallInt and CallText, and by bare command number with Bool and Text. The cases that check
// content type with Bool(2, ...) or open a file, select everything and read the selection back
// with Text(13), so a selection has to be made before such a read. Files go to paths from TempPath
// or come from the fixtures folder. The clipboard, the profile and the files on disk outlive a
// control, so cases that depend on them prepare or remove them first.
TEST(ControlMethods, SavingNeedsAFileNameFirst) {
  HostedControl control;
  EXPECT_TRUE(control.CallBool(dovrel::kFileNew));
  // A new document has no file name, so a plain save has no target and answers false.
  EXPECT_FALSE(control.CallBool(dovrel::kFileSave));
  EXPECT_EQ(control.CallText(dovrel::kGetFileName), "");
}

TEST(ControlMethods, SaveAsRefusesUnknownTypesAndWritesNothing) {
  HostedControl control;
  // Type 0 is the one the other cases save with; these four are refused. The short{} braces make
  // the list, and so the Variant, hold shorts instead of ints.
  for (short type : {short{6}, short{15}, short{-1}, short{20}}) {
    SCOPED_TRACE(type);
    // The type is part of the name, so a file written in one pass could not disturb the check of
    // the next.
    const std::string path = TempPath("refused" + std::to_string(type) + ".zuz");
    EXPECT_FALSE(control.CallBool(dovrel::kFileSaveAs, {Variant(path), Variant(type), Variant(short{0})}));
    // The false answer alone is not enough: the refusal has to come before a file is created.
    EXPECT_FALSE(fs::exists(path));
  }
}

TEST(ControlMethods, SavingIntoAMissingFolderAnswersFalseAndKeepsTheRecordsName) {
  HostedControl control;
  const std::string path = TempPath("named.zuz");
  ASSERT_TRUE(control.Bool(2, "abc"));
  // This first save gives the record the name that the failed save below must leave alone.
  ASSERT_TRUE(control.CallBool(dovrel::kFileSaveAs, {Variant(path), Variant(short{0}), Variant(short{0})}));
  const std::string missing = TempPath("missing folder/elsewhere.zuz");
  EXPECT_FALSE(control.CallBool(dovrel::kFileSaveAs, {Variant(missing), Variant(short{0}), Variant(short{0})}));
  // If the failed save had moved the record to the new name, the plain save at the end would aim
  // at the missing folder and answer false.
  EXPECT_EQ(control.CallText(dovrel::kGetFileName), path);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(control.CallBool(dovrel::kFileSave));
}

TEST(ControlMethods, TypedTextIsSavedAndOpenedAgain) {
  const std::string path = TempPath("record.zuz");
  {
    // The inner block destroys the first control before the second opens the file, so the text
    // read later comes from the file and not from the first control.
    HostedControl control;
    ASSERT_TRUE(control.Bool(2, "入院记录\r\nabc"));
    ASSERT_TRUE(control.CallBool(dovrel::kFileSaveAs, {Variant(path), Variant(short{0}), Variant(short{0})}));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(control.CallText(dovrel::kGetFileName), path);
    EXPECT_TRUE(control.CallBool(dovrel::kFileSave));
  }
  HostedControl reopened;
  ASSERT_TRUE(reopened.CallBool(dovrel::kFileOpen, {Variant(path), Variant(short{0})}));
  EXPECT_EQ(reopened.CallText(dovrel::kGetFileName), path);
  reopened.Call(dovrel::kEditSelectAll);
  // The typed line break is not part of the selected text: "入院记录\r\nabc" is found as "入院记录abc".
  EXPECT_NE(reopened.Text(13).find("入院记录abc"), std::string::npos);
}

// Binary mode keeps \r\n and code page bytes exactly as given. An existing file is replaced, and
// the stream closes on return, so the control can open the file right after the call.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file << bytes;
}

TEST(ControlMethods, OpeningATextFileMakesADocumentOfItsLines) {
  HostedControl control;
  // The upper-case extension belongs to the case: the file still has to be read as text.
  const std::string path = TempPath("notes.TXT");
  // The file holds code page 936 bytes while the checks below compare UTF-8 literals, so the text
  // passes only if it was converted on the way in.
  WriteFile(path, platform::Utf8ToCp936("体温正常\r\n脉搏八十"));
  ASSERT_TRUE(control.CallBool(dovrel::kFileOpen, {Variant(path), Variant(short{0})}));
  control.Call(dovrel::kEditSelectAll);
  const std::string text = control.Text(13);
  // The two lines are looked for separately, which leaves open what stands between them in the
  // selected text.
  EXPECT_NE(text.find("体温正常"), std::string::npos);
  EXPECT_NE(text.find("脉搏八十"), std::string::npos);
}

// Text files as other programs write them; characters the code page cannot hold become what the one conversion
// into the code page makes of them.
TEST(ControlMethods, TextFilesOfOtherProgramsOpenWithTheirLines) {
  // Taking the expected text from a round trip through the code page avoids fixing a substitute
  // character here; the expectation follows the converter.
  const std::string second = platform::Cp936ToUtf8(platform::Utf8ToCp936("堃 € 䶮 𠀀"));
  // The call passes a path and a number 0 for each of these files, so the encoding has to be found
  // from the file itself, for some names without a byte order mark.
  for (const char* name : {"utf8-bom.txt", "utf8.txt", "utf16le-bom.txt", "utf16le.txt", "utf16be-bom.txt",
                           "utf16be.txt", "gb18030.txt", "cp936.txt"}) {
    // A new control for each file keeps the text of the file before from satisfying the checks.
    HostedControl control;
    const std::string path = velmora::test::SourceRoot() + "/tests/fixtures/text/" + name;
    ASSERT_TRUE(control.CallBool(dovrel::kFileOpen, {Variant(path), Variant(short{0})})) << name;
    control.Call(dovrel::kEditSelectAll);
    const std::string text = control.Text(13);
    EXPECT_NE(text.find("住院病历 Ward 3"), std::string::npos) << name << ": " << text;
    // The file in code page 936 has its own second line and is compared with a literal; the other
    // seven share one text and so one expectation.
    EXPECT_NE(text.find(std::string(name) == "cp936.txt" ? "堃 € 病历" : second), std::string::npos)
        << name << ": " << text;
  }
}

TEST(ControlMethods, AnOldFormatFileIsNotOpenedWithoutItsConverter) {
  HostedControl control;
  const std::string path = TempPath("old.ZAV");
  WriteFile(path, "ZAV old text");
  EXPECT_FALSE(control.CallBool(dovrel::kFileOpen, {Variant(path), Variant(short{0})}));
  // A refused open must not leave the refused path behind as the document's name.
  EXPECT_EQ(control.CallText(dovrel::kGetFileName), "");
  // A conversion writes its result beside the source under the .zuz extension, as the next case
  // shows, so the absence of that file means that none took place.
  EXPECT_FALSE(fs::exists(TempPath("old.zuz")));
}

// The control's profile in the config folder switches the converter on: the old file then opens as a record.
TEST(ControlMethods, AnOldFormatFileOpensWhenTheProfileAllowsTheConverter) {
  // The profile lies outside the control and would affect controls created later, which is why
  // this case removes it again.
  const std::string profile = platform::JoinPath(platform::ConfigFolder(), "DOVREL30.INI");
  // The profile is written before the control is created, so it is in place whenever the control
  // reads it. The explicit std::string lets + join the text with the macro's folder.
  WriteFile(profile, std::string("[OldFormat]\nAllowed=1\nFolder=") + STRUCTURED_TEST_CONVERTER_DIR + "\n");
  const std::string path = TempPath("older.ZAV");
  WriteFile(path, "ZAV old text");
  {
    HostedControl control;
    EXPECT_TRUE(control.CallBool(dovrel::kFileOpen, {Variant(path), Variant(short{0})}));
    // The converted record stays on disk next to the old file: older.ZAV gives older.zuz.
    EXPECT_TRUE(fs::exists(TempPath("older.zuz")));
    control.Call(dovrel::kEditSelectAll);
    EXPECT_NE(control.Text(13).find("old text"), std::string::npos) << control.Text(13);
  }
  // Removing the profile switches the converter off again, for the second half of this case and
  // for the cases that run after it.
  fs::remove(profile);
  HostedControl refused;
  // The record left by the first open has to go before the second open, or the last check would
  // find it although nothing was converted.
  fs::remove(TempPath("older.zuz"));
  EXPECT_FALSE(refused.CallBool(dovrel::kFileOpen, {Variant(path), Variant(short{0})}));
  EXPECT_FALSE(fs::exists(TempPath("older.zuz")));
}

TEST(ControlMethods, AMissingFileLeavesANewDocument) {
  HostedControl control;
  // Typing first means that the case starts from a document with content, which the failed open
  // then has to replace.
  ASSERT_TRUE(control.Bool(2, "abc"));
  EXPECT_FALSE(control.CallBool(dovrel::kFileOpen, {Variant(TempPath("none.zuz")), Variant(short{0})}));
  EXPECT_TRUE(control.Bool(10));
}

TEST(ControlMethods, UndoAndRedoOfTypedText) {
  HostedControl control;
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
  ASSERT_TRUE(control.Bool(2, "xyz"));
  EXPECT_TRUE(control.CallBool(dovrel::kEditCanUnDo));
  EXPECT_TRUE(control.Bool(1));  // changed since the last save
  control.Call(dovrel::kEditUnDo);
  EXPECT_TRUE(control.CallBool(dovrel::kEditCanReDo));
  // Text(13) reads the selection, so everything is selected anew after the undo and again after
  // the redo.
  control.Call(dovrel::kEditSelectAll);
  EXPECT_EQ(control.Text(13).find("xyz"), std::string::npos);
  control.Call(dovrel::kEditReDo);
  control.Call(dovrel::kEditSelectAll);
  EXPECT_NE(control.Text(13).find("xyz"), std::string::npos);
  // The redone text is still in the document here, so the answer below turns false because the
  // buffer was emptied and not because everything was undone.
  control.Call(dovrel::kCleanUndoBuffer);
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
}

// One step of the mode table: the mode asked for, the answer to the request and the mode read back
// afterwards.
struct ModeCase {
  short hostMode;
  bool answer;
  // For a refused mode this is the mode that was set before: 0 and 5 both leave 1.
  int modeAfter;
};

TEST(ControlMethods, DocumentModesMapBetweenHostAndEngine) {
  const std::vector<ModeCase> cases = {
      {2, true, 2}, {3, true, 3}, {1, true, 1}, {0, false, 1}, {5, false, 1},
      {4, true, 1},  // no fixed header: nothing changes
  };
  // One control runs through all the rows, so each row starts in the mode the row before left.
  // Mode 1 is set third, and the rows for 0, 5 and 4 then have to keep it; another order would
  // need other expected values.
  HostedControl control;
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.hostMode);
    EXPECT_EQ(control.CallBool(dovrel::kSetDocumentMode, {Variant(c.hostMode)}), c.answer);
    EXPECT_EQ(control.CallInt(dovrel::kGetDocumentMode), c.modeAfter);
  }
}

TEST(ControlMethods, ReadOnlyModeTakesNoTypedText) {
  HostedControl control;
  // Mode 2 is the one that refuses typing; it is set on a fresh document, so the undo buffer is
  // still empty.
  ASSERT_TRUE(control.CallBool(dovrel::kSetDocumentMode, {Variant(short{2})}));
  EXPECT_FALSE(control.Bool(2, "abc"));
  // The refused text must not leave an undo step either.
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanUnDo));
}

TEST(ControlMethods, CopyPasteAndCutThroughTheClipboard) {
  HostedControl control;
  // The clipboard belongs to the application and may still hold what an earlier case copied, so it
  // is emptied before the first paste check.
  QApplication::clipboard()->clear();
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanCopy));
  control.Call(dovrel::kEditCut);  // no selection: the clipboard stays empty
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanPaste));
  ASSERT_TRUE(control.Bool(2, "abc"));
  control.Call(dovrel::kEditSelectAll);
  ASSERT_TRUE(control.CallBool(dovrel::kEditCanCopy));
  EXPECT_TRUE(control.CallBool(dovrel::kEditCopy));
  EXPECT_TRUE(control.CallBool(dovrel::kEditCanPaste));
  // Reading through Qt shows that the text reached the application's clipboard, where other
  // programs can take it, and not just a store inside the control.
  EXPECT_NE(QApplication::clipboard()->text().toStdString().find("abc"), std::string::npos);
  control.Call(dovrel::kCleanClipboard);
  EXPECT_FALSE(control.CallBool(dovrel::kEditCanPaste));
}

TEST(ControlMethods, CopyAndPasteMasksChooseTheClipboardForms) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  control.Call(dovrel::kEditSelectAll);
  // Command 40 chooses the forms that copying offers, so it has to come before the copy. With 1
  // the native format is there and the plain text is not.
  ASSERT_TRUE(control.Bool(40, {}, {}, 1));  // no plain text
  ASSERT_TRUE(control.CallBool(dovrel::kEditCopy));
  // The data object belongs to the clipboard, so it is read here before anything else changes the
  // clipboard.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(QStringLiteral("ZAV Text Format")));
  EXPECT_FALSE(data->hasText());
  // The native text ends with one zero byte.
  const QByteArray native = data->data(QStringLiteral("ZAV Text Format"));
  // Two bytes are needed at least, because the check of the byte before the last would otherwise
  // read outside the array.
  ASSERT_GE(native.size(), 2);
  EXPECT_EQ(native.back(), '\0');
  EXPECT_NE(native.at(native.size() - 2), '\0');
  // indexOf finds the first zero, so a zero inside the text would fail here too. For the bytes
  // "abc" and one zero the size is 4 and the index must be 3.
  EXPECT_EQ(native.indexOf('\0'), native.size() - 1);
  EXPECT_NE(native.indexOf("abc"), -1);
  // Pasting with every form refused changes nothing.
  ASSERT_TRUE(control.Bool(11, {}, {}, 0));
  control.Call(dovrel::kEditSelectAll);
  const std::string before = control.Text(13);
  control.Call(dovrel::kEditPaste);
  // The paste may have moved the selection, so the whole document is selected again before the two
  // texts are compared.
  control.Call(dovrel::kEditSelectAll);
  EXPECT_EQ(control.Text(13), before);
}

TEST(ControlMethods, LinesAreInsertedCountedAndDeleted) {
  HostedControl control;
  // The starting count is read and not assumed; the later checks are relative to it.
  const int before = control.CallInt(dovrel::kGetBaseLineCount);
  ASSERT_GE(before, 1);
  // Both values of the flag add exactly one line, which makes two together.
  EXPECT_TRUE(control.CallBool(dovrel::kInsertLine, {Variant(true)}));
  EXPECT_TRUE(control.CallBool(dovrel::kInsertLine, {Variant(false)}));
  EXPECT_EQ(control.CallInt(dovrel::kGetBaseLineCount), before + 2);
  // Both ends of the range count: 0 to 1 takes away two lines, which brings the count from before
  // + 2 back to before.
  EXPECT_TRUE(control.CallBool(dovrel::kDeleteLines, {Variant(0), Variant(1)}));
  EXPECT_EQ(control.CallInt(dovrel::kGetBaseLineCount), before);
  EXPECT_FALSE(control.CallBool(dovrel::kSelectBaseLineRange, {Variant(5), Variant(1)}));
  // Outside a table the caret's container is the section itself.
  EXPECT_EQ(control.CallInt(dovrel::kGetLineCount), before);
}

TEST(ControlMethods, TheStatusBarCommandChangesNothingVisible) {
  HostedControl control;
  // Comparing pictures of the whole frame catches any visible change, which an answer from the
  // control would not.
  const QImage before = control.Box().ControlWidget()->grab().toImage();
  control.Call(dovrel::kViewStatusbar);
  EXPECT_EQ(control.Box().ControlWidget()->grab().toImage(), before);
}

TEST(ControlMethods, LineNumbersAreToggled) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abc"));
  const QImage plain = control.Viewport()->grab().toImage();
  control.Call(dovrel::kViewLineIndex);
  // The check asks for a difference and not for a certain look; the comparison after the second
  // toggle then shows that the numbers leave no trace.
  EXPECT_NE(control.Viewport()->grab().toImage(), plain);
  control.Call(dovrel::kViewLineIndex);
  EXPECT_EQ(control.Viewport()->grab().toImage(), plain);
}

TEST(ControlMethods, CursorPositionsAreSetAndRead) {
  HostedControl control;
  ASSERT_TRUE(control.Bool(2, "abcdef"));
  // The starting value 9 differs from the expected 0 and -1, so a variable that the call did not
  // fill cannot pass.
  int base = 9, cell = 9, line = 9, elem = 9, pos = 9;
  // The call writes through these references, so the five integers must live at least until it
  // returns.
  std::vector<Variant> args = {Variant::ByRef(&base), Variant::ByRef(&cell), Variant::ByRef(&line),
                               Variant::ByRef(&elem), Variant::ByRef(&pos), Variant(true)};
  ASSERT_TRUE(control.CallBool(dovrel::kGetCurCursorPos, args));
  EXPECT_EQ(base, 0);
  // No table was inserted, so the caret stands in no cell and the cell index is -1.
  EXPECT_EQ(cell, -1);
  // The element's index comes from the control and is reused below, so the case does not depend on
  // how many elements a new document holds.
  const int element = elem;
  // Two positions of five numbers follow each other: base line, cell, line, element and offset.
  // Offsets 1 to 4 in "abcdef" select "bcd", so the end offset itself is left out.
  EXPECT_TRUE(control.CallBool(dovrel::kSetSel, {Variant(0), Variant(-1), Variant(0), Variant(element), Variant(1),
                                                 Variant(0), Variant(-1), Variant(0), Variant(element), Variant(4)}));
  // Command 24 gives the five numbers of one end joined by bars: "1" answers with the start at
  // offset 1, "0" with the end at offset 4.
  EXPECT_EQ(control.Text(24, {"1"}), "0|-1|0|" + std::to_string(element) + "|1");
  EXPECT_EQ(control.Text(24, {"0"}), "0|-1|0|" + std::to_string(element) + "|4");
  EXPECT_EQ(control.Text(13), "bcd");
  // The caret stands at the selection's start: Shift+Right from there takes one character.
  EXPECT_TRUE(control.Bool(14, "shift", {}, 4));
  EXPECT_EQ(control.Text(13), "b");
  // A position that names no line changes nothing.
  EXPECT_TRUE(control.CallBool(dovrel::kSetSel, {Variant(50), Variant(-1), Variant(50), Variant(0), Variant(0),
                                                 Variant(50), Variant(-1), Variant(50), Variant(0), Variant(1)}));
  EXPECT_EQ(control.Text(13), "b");
}

}  // namespace
}  // namespace structured::test
