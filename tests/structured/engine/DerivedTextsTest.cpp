// Micro fields, keywords and input prompts show texts that come from elsewhere (an item's value, the
// element's name, the prompt): what a person or a host does to them is stored so that a record saved,
// opened and saved again gives the same bytes.

#include <gtest/gtest.h>

#include <filesystem>

#include "StorageFixture.h"
#include "structured/engine/FormatRecords.h"
#include "platform/win/Folders.h"
#include "structured/model/PromptElements.h"

using namespace structured;
using namespace structured::test;

namespace {

namespace fs = std::filesystem;

// The bytes of a record saved to a file and of that file opened and saved again, and the record as it was
// reopened, in its native text.
struct Stored {
  std::string first;
  std::string second;
  std::string reopened;
  bool same() const { return !first.empty() && first == second; }
};

Stored SaveOpenSave(CEditEngine& engine, const std::string& name) {
  const std::string a = (fs::path(platform::TempFolder()) / (name + "-1.zuz")).string();
  const std::string b = (fs::path(platform::TempFolder()) / (name + "-2.zuz")).string();
  Stored stored;
  if (!engine.SaveDocument(a, 0, 0)) return stored;
  stored.first = ReadFileBytes(a);
  CEditWndBase window;
  CEditEngine reopened(&window);
  if (!reopened.LoadDocument(a, 0) || !reopened.SaveDocument(b, 0, 0)) return stored;
  stored.second = ReadFileBytes(b);
  stored.reopened = WriteNativeText(reopened);
  fs::remove(a);
  fs::remove(b);
  return stored;
}

const char kMicroLabel[] = "\xBA\xEA";              // 宏
const char kKeywordLabel[] = "\xB9\xD8\xBC\xFC\xB4\xCA";  // 关键词
const char kCommentLabel[] = "\xD7\xA2\xCA\xCD";    // 注释

}  // namespace

// A micro field shows its item's value and a keyword its name: a host's text set on either, by its address
// or by its name, changes nothing, and the stored record keeps the element as it was.
TEST(DerivedTexts, FieldTextSetOnAMicroFieldOrKeywordIsRefusedAndTheRecordStaysAsStored) {
  for (const bool byName : {false, true}) {
    for (int kind : {E_TEXT_MICRO_FIELD, E_TEXT_HYPERLINK}) {
      SCOPED_TRACE(std::to_string(kind) + (byName ? " by name" : " by address"));
      CEditWndBase window;
      CEditEngine engine(&window);
      engine.LoadBuiltInTemplate();
      ASSERT_TRUE(engine.InsertTextElement(kind));
      if (byName) {
        ASSERT_TRUE(engine.SetFieldName(-1, -1, -1, -1, "n1"));
        engine.GetCurrentDocument()->SetMicroField("n1", "v1");
        static_cast<CTextElement*>(engine.GetCurrentElement())->UpdateText(true, false, false, false);
      }
      const std::string before = WriteNativeText(engine);
      if (byName) {
        // An element was found: the answer is TRUE, as for an element that holds no text.
        EXPECT_TRUE(engine.SetElementTextByName("n1", "v3"));
      } else {
        EXPECT_FALSE(engine.SetFieldText(-1, -1, -1, -1, "v3"));
      }
      EXPECT_EQ(WriteNativeText(engine), before);
      const Stored stored = SaveOpenSave(engine, "derived-field-text");
      ASSERT_FALSE(stored.first.empty());
      EXPECT_EQ(stored.reopened, before);
      EXPECT_TRUE(stored.same());
    }
  }
}

// In the design mode Backspace and Delete inside a micro field take nothing out of its shown value.
TEST(DerivedTexts, BackspaceAndDeleteInADesignModeMicroFieldKeepItsValue) {
  for (bool backspace : {true, false}) {
    SCOPED_TRACE(backspace);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.SetDocumentMode(2);
    ASSERT_TRUE(engine.InsertTextElement(E_TEXT_MICRO_FIELD));
    // The caret before the closing brace (Backspace) or before the value (Delete).
    engine.MoveLeft(false);
    if (backspace) {
      engine.MoveUp(false);
    } else {
      engine.MoveLeft(false);
    }
    const std::string before = WriteNativeText(engine);
    if (backspace) {
      engine.OnKeyBackspace();
    } else {
      engine.OnKeyDelete();
    }
    const Stored stored = SaveOpenSave(engine, "design-micro-delete");
    ASSERT_FALSE(stored.first.empty());
    EXPECT_EQ(WriteNativeText(engine), before);
    EXPECT_EQ(stored.reopened, before);
    EXPECT_TRUE(stored.same());
  }
}

// Selected whole, with the text around it, a design-mode micro field is deleted with the selection.
TEST(DerivedTexts, ADesignModeMicroFieldSelectedWholeIsDeleted) {
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.SetDocumentMode(2);
  const std::string empty = WriteNativeText(engine);
  engine.InsertText("a");
  ASSERT_TRUE(engine.InsertTextElement(E_TEXT_MICRO_FIELD));
  engine.InsertText("b");
  ASSERT_TRUE(engine.SelectAll());
  engine.OnKeyBackspace();
  const std::string deleted = WriteNativeText(engine);
  EXPECT_EQ(deleted.find(kMicroLabel), std::string::npos) << deleted;
  EXPECT_EQ(SaveOpenSave(engine, "design-micro-whole").reopened, deleted);
}

// A text colour given to a micro field goes with its whole value, also when only a part of it is selected:
// it is stored, comes back with the record and stays when the item's value changes.
TEST(DerivedTexts, ATextColourOnAMicroFieldSurvivesSaveAndOpen) {
  const std::string bed = "\xCA\xAE\xB6\xFE\xB4\xB2";  // 十二床
  for (const int selected : {1, 3}) {  // characters selected back from the closing brace
    SCOPED_TRACE(selected);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.InsertField("m1", bed, 0, 1, 0));
    engine.MoveLeft(false);
    for (int i = 0; i < selected; ++i) engine.MoveLeft(true);
    CharFormatRec colour;
    colour.mask = 0x80;
    colour.value = 1;
    engine.ApplyFont(colour);
    const std::string coloured = WriteNativeText(engine);
    ASSERT_NE(coloured.find("\\textcolor1 " + bed + "\\textcolor0 </c>"), std::string::npos) << coloured;
    const Stored stored = SaveOpenSave(engine, "micro-colour");
    EXPECT_EQ(stored.reopened, coloured);
    EXPECT_TRUE(stored.same());
    // A new value for the item is shown in the same colour.
    auto* field = static_cast<CTextElement*>(engine.GetCurrentElement());
    engine.GetCurrentDocument()->SetMicroField("m1", "v2");
    field->UpdateText(false, true, false, false);
    EXPECT_EQ(field->Source(), "{\\textcolor1 v2\\textcolor0 }");
  }
}

// A prompt emptied by Backspace is stored empty and opens as it was saved: nothing between its braces,
// not its prompt again.
TEST(DerivedTexts, AnEmptiedPromptReopensEmpty) {
  for (const std::string tip : {std::string(), std::string("\xC7\xEB\xCA\xE4\xC8\xEB")}) {  // 请输入
    SCOPED_TRACE(tip);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.InsertText("a");
    ASSERT_TRUE(engine.InsertTextElement(E_TEXT_COMMENT));
    auto* prompt = dynamic_cast<CCommentElement*>(engine.GetCurrentElement());
    ASSERT_NE(prompt, nullptr);
    if (!tip.empty()) {
      prompt->prompt = tip;
      prompt->UpdateText(true, false, false, false);
      engine.SetCurrentElement(prompt, prompt->GetLength());
    }
    // The caret before the closing brace; Backspace takes the prompt out and then finds the opening brace.
    engine.MoveLeft(false);
    for (int i = 0; i < 6; ++i) engine.OnKeyBackspace();
    ASSERT_EQ(prompt->Source(), "{}");
    const std::string emptied = WriteNativeText(engine);
    const Stored stored = SaveOpenSave(engine, "emptied-prompt");
    EXPECT_EQ(stored.reopened, emptied);
    EXPECT_EQ(stored.reopened.find(kCommentLabel), std::string::npos) << stored.reopened;
    EXPECT_TRUE(stored.same());
    // What is typed into the reopened prompt goes between its braces.
    CEditEngine reopened(&window);
    ASSERT_TRUE(reopened.OpenNative(emptied));
    CLineObj* line = reopened.GetCurrentDocument()->GetContent()->GetLineAt(0);
    CFieldElement* opened = line->GetElementAt(1);
    ASSERT_EQ(opened->GetTextKind(), E_TEXT_COMMENT);
    reopened.SetCurrentElement(opened, 1);
    ASSERT_TRUE(reopened.InsertText("x"));
    const std::string typed = WriteNativeText(reopened);
    const size_t tag = typed.find("text-type:comment");
    ASSERT_NE(tag, std::string::npos) << typed;
    EXPECT_EQ(typed.compare(typed.find('>', tag), 6, ">x</c>"), 0) << typed;
  }
}

// A value of an input kind stored empty (a prompt, a choice or a format element emptied by editing) opens
// as it was saved in every mode, shows nothing in the read-only ones, and stays empty through every mode
// switch: neither its prompt nor its kind's label comes back to be stored at the next save.
TEST(DerivedTexts, AnInputValueStoredEmptyStaysEmptyInEveryModeAndSwitch) {
  std::string stored;
  {
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.InsertText("a");
    for (int kind : {E_TEXT_COMMENT, E_TEXT_SINGLE, E_TEXT_MULTY, E_TEXT_HAVENO, E_TEXT_FORMAT}) {
      ASSERT_TRUE(engine.InsertTextElement(kind));
    }
    stored = WriteNativeText(engine);
    for (const char* type : {"comment", "single", "multy", "haveno", "format"}) {
      const size_t tag = stored.find(std::string("text-type:") + type);
      ASSERT_NE(tag, std::string::npos) << type;
      const size_t open = stored.find('>', tag) + 1;
      stored.erase(open, stored.find("</c>", open) - open);
    }
  }
  for (int mode : {DOCMODE_EDIT, DOCMODE_READONLY, DOCMODE_DESIGN, DOCMODE_CLEAN}) {
    SCOPED_TRACE(mode);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.SetDocumentMode(mode);
    ASSERT_TRUE(engine.OpenNative(stored));
    EXPECT_EQ(WriteNativeText(engine), stored);
    CLineObj* line = engine.GetCurrentDocument()->GetContent()->GetLineAt(0);
    for (int to : {DOCMODE_READONLY, DOCMODE_EDIT, DOCMODE_CLEAN, DOCMODE_DESIGN, DOCMODE_READONLY}) {
      engine.SetDocumentMode(to);
      EXPECT_EQ(WriteNativeText(engine), stored) << "after a switch to " << to;
      // Nothing of the emptied values is shown: braces alone where they can be edited, else nothing.
      for (int k = 1; k + 1 < line->GetElementCount(); ++k) {
        EXPECT_EQ(line->GetElementAt(k)->GetText(), to == DOCMODE_READONLY || to == DOCMODE_CLEAN ? "" : "{}")
            << "element " << k << " after a switch to " << to;
      }
    }
  }
}

// A micro field pasted where its item is not in the record (the field it was copied from was undone) shows
// its name; a field of that name inserted later brings the item in, and every field of the name shows its
// value, as the record shows it when opened again. Undo gives the record of before back.
TEST(DerivedTexts, AnItemBroughtInIsShownByEveryMicroFieldOfItsName) {
  const std::string name = "\xC4\xDA\xC8\xDD";  // 内容
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  engine.InsertText("x");
  engine.StartUserAction();
  ASSERT_TRUE(engine.InsertField(name, "c", 0, 1, 1));
  engine.MoveLeft(true);
  CByteBuffer copied;
  ASSERT_TRUE(engine.WriteSelection(copied, 1));
  engine.Undo();
  engine.StartUserAction();
  ASSERT_TRUE(engine.Paste(copied, 0));
  const std::string pasted = WriteNativeText(engine);
  ASSERT_EQ(pasted.find("c</c>"), std::string::npos) << pasted;
  engine.StartUserAction();
  ASSERT_TRUE(engine.InsertField(name, "a{b}", 0, 1, 1));
  const std::string inserted = WriteNativeText(engine);
  size_t shown = 0;
  for (size_t at = inserted.find(">a{b}</c>"); at != std::string::npos; at = inserted.find(">a{b}</c>", at + 1)) ++shown;
  EXPECT_EQ(shown, 2u) << inserted;
  const Stored stored = SaveOpenSave(engine, "item-brought-in");
  EXPECT_EQ(stored.reopened, inserted);
  EXPECT_TRUE(stored.same());
  engine.Undo();
  EXPECT_EQ(WriteNativeText(engine), pasted);
  engine.Redo();
  EXPECT_EQ(WriteNativeText(engine), inserted);
}

// A script given to a selection over a micro field, a keyword and a block that hides its
// text goes with the whole of each (the first two show texts of the record's own again, the block's shown
// box is no position in its text): the stored record opens as it was, with the same HTML, no character is
// cut, and undo gives the bytes of before.
TEST(DerivedTexts, AStyleOverAMicroFieldAKeywordOrAHiddenBlockGoesWithTheWholeOfEach) {
  struct Case {
    uint32_t mask;
    int value;
    const char* word;
  };
  const Case cases[] = {{0x20, 2, "\\script2 "}, {0x20, 1, "\\script1 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.InsertText("a");
    ASSERT_TRUE(engine.InsertField("m1", "v", 0, 1, 1));
    ASSERT_TRUE(engine.InsertTextElement(E_TEXT_HYPERLINK));
    ASSERT_TRUE(engine.InsertTextElement(E_TEXT_BLOCK));
    ASSERT_EQ(engine.GetCurrentElement()->GetLength(), 1);  // the block shows its box, not its text
    engine.InsertTextElement(E_TEXT_NORMAL);
    const std::string before = WriteNativeText(engine);
    engine.SelectAll();
    CharFormatRec record;
    record.mask = c.mask;
    record.value = c.value;
    engine.StartUserAction();
    engine.ApplyFont(record);
    const std::string styled = WriteNativeText(engine);
    // The block's 标题定位符, the micro value and the keyword's name, each whole after the word.
    EXPECT_NE(styled.find(std::string(">") + c.word + "\xB1\xEA\xCC\xE2\xB6\xA8\xCE\xBB\xB7\xFB"), std::string::npos)
        << styled;
    EXPECT_NE(styled.find(std::string(">") + c.word + "v"), std::string::npos) << styled;
    EXPECT_NE(styled.find(std::string(">") + c.word + "\xB9\xD8\xBC\xFC\xB4\xCA"), std::string::npos) << styled;
    const Stored stored = SaveOpenSave(engine, "styled-derived");
    EXPECT_EQ(stored.reopened, styled);
    EXPECT_TRUE(stored.same());
    CEditEngine reopened(&window);
    ASSERT_TRUE(reopened.OpenNative(styled));
    EXPECT_EQ(WriteNativeText(reopened, OUTPUT_HTML), WriteNativeText(engine, OUTPUT_HTML));
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
  }
}
