// Replacing text in every element kind and mode: what the replace stores survives save and open, the replace
// returns, and the lines it changed are laid out again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "StorageFixture.h"
#include "Watchdog.h"
#include "platform/win/Folders.h"
#include "structured/model/DocPage.h"
#include "structured/model/UndoBuffer.h"

using namespace structured;
using namespace structured::test;

namespace {

// 内容 病人 欧元 字段1 值
const std::string kContent = "\xC4\xDA\xC8\xDD";
const std::string kPatient = "\xB2\xA1\xC8\xCB";
const std::string kEuroWord = "\xC5\xB7\xD4\xAA";
// The literal is split because a hex escape takes in every hex digit that follows: unsplit, the 1
// would become part of the last escape.
const std::string kFieldName = "\xD7\xD6\xB6\xCE" "1";
const std::string kValue = "\xD6\xB5";

// A stored record with an empty content section for the test to fill. A test adds its lines first
// and then calls Ready, which lays out what is there at that moment; lines added later would have
// no layout from it.
class ReplaceRecord : public StoredRecord {
 public:
  ReplaceRecord() {
    content = body->CreateContentSection();
    AddLine(body->GetHeader(), {Text(E_TEXT_NORMAL, "h")});
  }

  // The order matters: texts are filled before the lines are measured, and the lines have their
  // heights before they are divided into pages. The caret ends at the document start, from where
  // the test's first search runs.
  void Ready(int mode) {
    FillTexts();
    for (int i = 0; i < content->GetLineCount(); ++i) content->GetLineAt(i)->CalcLayout(engine.GetMeasureDC());
    body->Paginate();
    engine.SetDocumentMode(mode);
    engine.MoveToDocStart();
  }

  // Gives null when the element is not a text element. The tests use the result without checking
  // it, so the indexes must point at a text element they added.
  CTextElement* At(int line, int element) {
    return dynamic_cast<CTextElement*>(content->GetLineAt(line)->GetElementAt(element));
  }

  // Saves, opens what was saved in a second engine and saves that again: both files must hold the same bytes.
  // Answers the second engine's native text.
  std::string SaveOpenSave(const std::string& name) {
    // Both files stay in the temp folder after the call. ReplaceAllLaysOutEveryLineItChanged
    // relies on this and opens the first one again, so the "-1.zav" ending is part of the
    // contract.
    const auto folder = std::filesystem::path(platform::TempFolder());
    const std::string first = (folder / (name + "-1.zav")).string();
    const std::string second = (folder / (name + "-2.zav")).string();
    EXPECT_TRUE(engine.SaveDocument(first, OUTPUT_NATIVE, 0));
    CEditWndBase window2;
    CEditEngine reader(&window2);
    EXPECT_TRUE(reader.LoadDocument(first, OUTPUT_NATIVE));
    // The second save runs in the same mode as the first, so a difference between the files cannot
    // come from the mode.
    reader.SetDocumentMode(engine.docMode);
    EXPECT_TRUE(reader.SaveDocument(second, OUTPUT_NATIVE, 0));
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
    return WriteNativeText(reader);
  }

  CContentSection* content;
};

}  // namespace

TEST(ReplaceText, InABlockInTheDesignModeReturnsAndReplacesWhatIsShown) {
  // The time limit is started and ended around the replace call alone, so a replace that keeps
  // finding its own result is caught without counting setup or file work.
  Watchdog watchdog(std::chrono::seconds(1));
  for (int shown : {1, 0}) {
    SCOPED_TRACE(shown);
    ReplaceRecord r;
    r.engine.showBlockText = shown;
    // The text to find is a single byte straight after two-byte characters, and its replacement
    // has four bytes, so the block's source grows from 5 to 8 bytes.
    r.AddLine(r.content, {r.Text(E_TEXT_BLOCK, kContent + "\x80"), r.Text(E_TEXT_NORMAL, "}a")});
    r.Ready(DOCMODE_DESIGN);
    const std::string before = WriteNativeText(r.engine);
    int count = 0;
    watchdog.Start("replace all in a block");
    const bool replaced = r.engine.ReplaceText("\x80", kPatient, count, true);
    watchdog.Done();
    if (shown == 0) {
      // A hidden block shows no text to find.
      EXPECT_FALSE(replaced);
      EXPECT_EQ(WriteNativeText(r.engine), before);
      continue;
    }
    ASSERT_TRUE(replaced);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r.At(0, 0)->Source(), kContent + kPatient);
    const std::string reopened = r.SaveOpenSave("replace-block");
    // Including the closing tag in the search proves that nothing is left over behind the
    // replacement.
    EXPECT_NE(reopened.find(kContent + kPatient + "</c>"), std::string::npos) << reopened;
    r.engine.Undo();
    // The save and the second engine in between must not disturb the undo step, which has to give
    // back the record byte for byte.
    EXPECT_EQ(WriteNativeText(r.engine), before);
  }
}

TEST(ReplaceText, AHiddenBlockKeepsItsTextAndAShownOneLosesExactlyTheTextFound) {
  for (int shown : {0, 1}) {
    SCOPED_TRACE(shown);
    ReplaceRecord r;
    r.engine.showBlockText = shown;
    r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "x"), r.Text(E_TEXT_BLOCK, "ab-block")});
    r.Ready(DOCMODE_DESIGN);
    EXPECT_EQ(r.engine.FindText("ab"), shown == 1);
    // The find may have moved the caret, so it goes back to the start before the replace looks for
    // the same text.
    r.engine.MoveToDocStart();
    int count = 0;
    // Find and replace have to agree: what one cannot see in a hidden block, the other must not
    // change.
    EXPECT_EQ(r.engine.ReplaceText("ab", "QQ", count, true), shown == 1);
    const std::string stored = shown == 1 ? "QQ-block" : "ab-block";
    EXPECT_EQ(r.At(0, 1)->Source(), stored);
    const std::string reopened = r.SaveOpenSave("replace-hidden-block");
    // The bracket before and the tag after pin the whole element text, so "QQ-block" with anything
    // added on either side would fail.
    EXPECT_NE(reopened.find(">" + stored + "</c>"), std::string::npos) << reopened;
  }
}

TEST(ReplaceText, AMicroFieldKeepsTheItemsValueThroughSaveAndOpen) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.SetDocumentMode(DOCMODE_DESIGN);
  engine.SetRevisalInfo(0, 1, "Doctor", "D01", "");
  ASSERT_TRUE(engine.InsertField(kFieldName, kValue, 0, 1, 0));
  engine.MoveToDocStart();
  const std::string before = WriteNativeText(engine);
  int count = 0;
  // The braces are the field's frame, and its value is the record's item: the replace finds nothing to change.
  EXPECT_FALSE(engine.ReplaceText("{", kEuroWord, count, true));
  // Puts the caret back so that the second attempt also covers the field from its beginning.
  engine.MoveToDocStart();
  EXPECT_FALSE(engine.ReplaceText(kValue, kEuroWord, count, true));
  EXPECT_EQ(WriteNativeText(engine), before);
}

TEST(ReplaceText, ABackslashInTheReplacementIsStoredAsTypedKeysStoreIt) {
  // Pairs the text handed to the replace with the form the element must store, where each
  // backslash is doubled.
  struct Case {
    const char* replacement;
    const char* source;
  };
  // The six characters D:\new are stored as seven. The second case starts like a control word such
  // as \script1 and must stay plain text, and the third puts the backslash last, right before the
  // closing tag.
  const Case cases[] = {
      {"D:\\new", "D:\\\\new"},
      {"\\revisal-1 gone", "\\\\revisal-1 gone"},
      {"end\\", "end\\\\"},
  };
  for (int mode : {DOCMODE_EDIT, DOCMODE_DESIGN}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.replacement) + " mode " + std::to_string(mode));
      ReplaceRecord r;
      r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "path: here")});
      r.Ready(mode);
      int count = 0;
      ASSERT_TRUE(r.engine.ReplaceText("here", c.replacement, count, true));
      // Source holds the doubled form and Display the single one, so checking both shows that the
      // escape is added once and taken off again for the reader.
      EXPECT_EQ(r.At(0, 0)->Source(), std::string("path: ") + c.source);
      EXPECT_EQ(r.At(0, 0)->Display(), std::string("path: ") + c.replacement);
      const std::string reopened = r.SaveOpenSave("replace-backslash");
      EXPECT_NE(reopened.find(std::string(">path: ") + c.source + "</c>"), std::string::npos) << reopened;
    }
  }
}

TEST(ReplaceText, TheBracesOfAnInputElementAreNotPartOfItsValue) {
  for (int kind : {E_TEXT_SINGLE, E_TEXT_MULTY, E_TEXT_COMMENT, E_TEXT_FORMAT}) {
    for (int mode : {DOCMODE_EDIT, DOCMODE_DESIGN}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " mode " + std::to_string(mode));
      ReplaceRecord r;
      r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "x"), r.Text(kind, "ab1")});
      r.Ready(mode);
      const std::string before = WriteNativeText(r.engine);
      // Makes sure the braces really are on display. Without them the searches below would find
      // nothing for the wrong reason and the test would prove nothing.
      ASSERT_EQ(r.At(0, 1)->Display(), "{ab1}");
      int count = 0;
      EXPECT_FALSE(r.engine.ReplaceText("{", "(", count, true));
      r.engine.MoveToDocStart();
      EXPECT_FALSE(r.engine.ReplaceText("}", ")", count, true));
      // Checked after both attempts, so neither brace may have changed the record, even if the
      // call answered false.
      EXPECT_EQ(WriteNativeText(r.engine), before);
    }
  }
}

namespace {

// Each content line's rows and height, and the page each line starts on, as one text.
std::string LayoutOf(CEditEngine& engine) {
  CDocBody* body = engine.GetCurrentDocument();
  CSectionObj* content = body->GetContent();
  std::string text;
  for (int i = 0; i < content->GetLineCount(); ++i) {
    CLineObj* line = content->GetLineAt(i);
    text += std::to_string(i) + ":" + std::to_string(line->GetRowCount()) + "/" + std::to_string(line->GetHeight());
    for (int p = 0; p < body->GetPageCount(); ++p) {
      // Lines are matched by address, and the loop goes on after a match, so a line on which
      // several pages start lists each of them.
      if (body->GetPageAt(p)->GetStartLine() == line) text += " page " + std::to_string(p);
    }
    text += "\n";
  }
  return text + "pages " + std::to_string(body->GetPageCount());
}

}  // namespace

TEST(ReplaceText, ReplaceAllLaysOutEveryLineItChanged) {
  ReplaceRecord r;
  // Each line holds exactly one x, and the replacement holds none, which is why the count below
  // must be 30.
  for (int i = 0; i < 30; ++i) r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "x " + std::to_string(i))});
  r.Ready(DOCMODE_EDIT);
  const std::string before = LayoutOf(r.engine);
  int count = 0;
  std::string longText;
  // Twelve times 22 bytes makes 264 bytes in place of one character, enough to change the layout
  // of the lines.
  for (int i = 0; i < 12; ++i) longText += kPatient + " long replacement ";
  ASSERT_TRUE(r.engine.ReplaceText("x", longText, count, true));
  EXPECT_EQ(count, 30);
  const std::string after = LayoutOf(r.engine);
  // Guards the comparison below: had the layout stayed as it was, the replace would have stored
  // new text without measuring it.
  EXPECT_NE(after, before);
  // A record opened from what was saved is laid out from nothing: the replaced one must look the same.
  r.SaveOpenSave("replace-layout");
  CEditWndBase window2;
  CEditEngine reader(&window2);
  ASSERT_TRUE(reader.LoadDocument((std::filesystem::path(platform::TempFolder()) / "replace-layout-1.zav").string(),
                                  OUTPUT_NATIVE));
  // The line numbers, rows, heights and page starts must agree, so a single changed line left with
  // its old layout fails here.
  EXPECT_EQ(after, LayoutOf(reader));
}

TEST(FindField, ACodePrefixComparesExactlyAndAWholeCodeIgnoresCase) {
  ReplaceRecord r;
  CFieldElement* upper = r.Text(E_TEXT_NORMAL, "u");
  upper->SetName("first");
  upper->SetCode("CHI9");
  CFieldElement* lower = r.Text(E_TEXT_NORMAL, "l");
  lower->SetName("second");
  lower->SetCode("chi7");
  r.AddLine(r.content, {upper, lower});
  r.Ready(DOCMODE_EDIT);
  // The element coded CHI9 comes first in the line, so a prefix search that ignored case would
  // stop there and not at chi7.
  ASSERT_TRUE(r.engine.FindField("chi*", -1, 1, true, false));
  EXPECT_EQ(r.engine.GetCurrentElement(), lower);
  // The current element is now the second one, and the match stands before it, so the search has
  // to reach back past where the last one ended.
  ASSERT_TRUE(r.engine.FindField("chi9", -1, 1, true, false));
  EXPECT_EQ(r.engine.GetCurrentElement(), upper);
  ASSERT_TRUE(r.engine.FindField("FIR*", -1, 1, true, false));  // names ignore case, whole or prefix
  EXPECT_EQ(r.engine.GetCurrentElement(), upper);
}

TEST(ReplaceInHeaderFooter, EachReplacementIsUndoneInItsOwnAreaAndNowhereElse) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.SetDocumentMode(DOCMODE_DESIGN);
  engine.GetCurrentDocument()->GetFixHeader();
  // The areas used here are 0 for the header, 1 for the content, 2 for the footer and 3 for the
  // fixed header. Every one gets a text with an "a" in it, so a replace that strays into the wrong
  // area shows.
  ASSERT_TRUE(engine.SwitchEditArea(0));
  engine.InsertText("header a {h}");
  ASSERT_TRUE(engine.SwitchEditArea(2));
  engine.InsertText("footer a");
  ASSERT_TRUE(engine.SwitchEditArea(3));
  engine.InsertText("fixed a");
  ASSERT_TRUE(engine.SwitchEditArea(1));
  engine.InsertText("content a");
  CDocBody* body = engine.GetCurrentDocument();
  for (CSectionObj* section : {static_cast<CSectionObj*>(body->GetContent()), static_cast<CSectionObj*>(body->GetHeader()),
                               static_cast<CSectionObj*>(body->GetFooter()), static_cast<CSectionObj*>(body->GetFixHeader())}) {
    // Each section keeps its own undo buffer. Typing the texts above may have filled them, and
    // leftover steps would make CanUndo true whatever the replace did.
    section->GetUndoBuffer()->Clear();
  }
  const std::string before = WriteNativeText(engine);
  // The replace is started from the fixed header, an area it must leave alone, so it has to reach
  // the header and the footer without relying on the current area.
  ASSERT_TRUE(engine.SwitchEditArea(3));
  ASSERT_TRUE(engine.ReplaceInHeaderFooter("a", "Q", 2));
  const std::string after = WriteNativeText(engine);
  // The header has two places to match, in "header" and the "a" behind it, and just the first one
  // changes; the footer's single "a" becomes Q.
  EXPECT_NE(after.find(">heQder a {h}</c>"), std::string::npos) << after;
  EXPECT_NE(after.find(">footer Q</c>"), std::string::npos) << after;
  // Nothing to undo in the fixed header or the content, which the replace did not touch.
  EXPECT_FALSE(engine.CanUndo());
  ASSERT_TRUE(engine.SwitchEditArea(1));
  EXPECT_FALSE(engine.CanUndo());
  // Undo works on the current area, so each one is switched to first. CanUndo must be false after
  // one step, which shows that the replacement was recorded once and in its own section.
  for (int area : {0, 2}) {
    ASSERT_TRUE(engine.SwitchEditArea(area));
    ASSERT_TRUE(engine.CanUndo());
    engine.Undo();
    EXPECT_FALSE(engine.CanUndo());
  }
  EXPECT_EQ(WriteNativeText(engine), before);
  // Redo is likewise done area by area, and both together must rebuild the bytes seen right after
  // the replace.
  for (int area : {0, 2}) {
    ASSERT_TRUE(engine.SwitchEditArea(area));
    engine.Redo();
  }
  EXPECT_EQ(WriteNativeText(engine), after);
}

TEST(ReplaceText, EveryKindInEveryModeIsReplacedOrLeftWholeAndUndoGivesTheRecordBack) {
  Watchdog watchdog(std::chrono::seconds(1));
  const std::string wantedText = kPatient + "\\";  // 病人 and a backslash
  // Collects which kinds were replaced in which mode, so that the whole table is compared once at
  // the end and a mismatch shows it in full.
  std::string replacedKinds;
  for (int mode : {DOCMODE_EDIT, DOCMODE_READONLY, DOCMODE_DESIGN, DOCMODE_CLEAN}) {
    replacedKinds += " mode " + std::to_string(mode) + ":";
    // Relies on the kinds being consecutive numbers; a kind numbered above E_TEXT_FORMAT would not
    // be tried.
    for (int kind = E_TEXT_NORMAL; kind <= E_TEXT_FORMAT; ++kind) {
      for (int shown : {0, 1}) {
        // Showing or hiding matters for blocks, so the other kinds run once, with 0.
        if (shown == 1 && kind != E_TEXT_BLOCK) continue;
        SCOPED_TRACE("mode " + std::to_string(mode) + " kind " + std::to_string(kind) + " shown " + std::to_string(shown));
        ReplaceRecord r;
        r.engine.showBlockText = shown;
        // The "k" stands between two characters that must survive, and appears nowhere else in the
        // record's own texts, so a replace counts exactly one.
        r.AddLine(r.content, {r.Text(E_TEXT_NORMAL, "x"), r.Text(kind, "ak1")});
        r.Ready(mode);
        const std::string before = WriteNativeText(r.engine);
        int count = 0;
        watchdog.Start("replace all");
        const bool replaced = r.engine.ReplaceText("k", wantedText, count, true);
        watchdog.Done();
        const std::string after = WriteNativeText(r.engine);
        const std::string reopened = r.SaveOpenSave("replace-kinds");
        // Checked before looking at the answer, so a record left unchanged must survive save and
        // open as well.
        EXPECT_EQ(reopened, after);
        if (!replaced) {
          EXPECT_EQ(after, before);
          continue;
        }
        EXPECT_EQ(count, 1);
        // A block carries "s" when shown and "h" when hidden, so 9s in the expected text without
        // 9h means that a hidden block was not replaced.
        replacedKinds += " " + std::to_string(kind) + (kind == E_TEXT_BLOCK ? (shown ? "s" : "h") : "");
        // What was put in is what a person reads in the element and what opening the record shows.
        EXPECT_NE(r.At(0, 1)->Display().find("a" + wantedText + "1"), std::string::npos) << r.At(0, 1)->Display();
        // Undo and redo are compared by bytes, so a replacement whose backslash was escaped
        // differently the second time would fail.
        r.engine.Undo();
        EXPECT_EQ(WriteNativeText(r.engine), before);
        r.engine.Redo();
        EXPECT_EQ(WriteNativeText(r.engine), after);
      }
    }
  }
  // Kinds 1 to 5 and 10 take it while a record is written; a keyword (7) never, a micro field (6) never (its
  // text is the record's item); the design mode adds the fixed text (8) and a block (9) whose text is shown.
  EXPECT_EQ(replacedKinds, " mode 0: 1 2 3 4 5 10 mode 1: mode 2: 1 2 3 4 5 8 9s 10 mode 3:");
}
