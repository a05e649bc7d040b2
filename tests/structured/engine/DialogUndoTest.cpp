// A change made in an element's property dialog, or picked in its pop-up, is one undo step: undo brings back the
// stored bytes of before, redo those of after, also when the steps before it are undone and redone with it.

#include <gtest/gtest.h>

#include "StorageFixture.h"
#include "platform/text/Cp936.h"

using namespace structured;
using namespace structured::test;

namespace {

std::string Gb(const char* utf8) { return platform::Utf8ToCp936(utf8); }

// A window whose dialogs answer OK with changed values.
class AnsweringWindow : public CEditWndBase {
 public:
  bool EditOptions(COptionsData& data) override {
    data.items = {Gb("甲项"), Gb("乙项")};
    data.codes = {"A", "B"};
    data.chosen = {0, 1};
    data.name = Gb("选项");
    return true;
  }
  bool EditCommentProps(CCommentPropData& data) override {
    data.name = "p";
    data.prompt = Gb("请输入内容");
    return true;
  }
  bool EditBlockProps(CBlockPropData& data) override {
    data.name = Gb("名称");
    data.code = "C9";
    data.layerNo = "2";
    if (!data.content.empty()) data.content = Gb("不可删除的固定内容");
    return true;
  }
  bool EditFormatProps(CFormatPropData& data) override {
    data.name = "f";
    data.content = "12";
    data.minimum = "0";
    data.maximum = "999";
    data.maxLength = 6;
    return true;
  }
  int RunListSelect(CListSelectData& data) override {
    data.chosen.assign(data.items.size(), 0);
    if (!data.chosen.empty()) data.chosen.back() = 1;
    return 1;
  }
  bool RunFormatInput(CFormatInputData& data) override {
    data.value = "37";
    return true;
  }
};

struct Steps {
  std::vector<std::string> bytes;  // the stored record after each step, from the start
};

}  // namespace

TEST(DialogUndo, APropertyDialogsChangeIsOneUndoStep) {
  const int kinds[] = {E_TEXT_SINGLE, E_TEXT_MULTY,   E_TEXT_COMMENT, E_TEXT_MICRO_FIELD,
                       E_TEXT_HYPERLINK, E_TEXT_FIX, E_TEXT_BLOCK,   E_TEXT_FORMAT};
  for (const int mode : {DOCMODE_EDIT, DOCMODE_DESIGN}) {
    for (const int kind : kinds) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " kind " + std::to_string(kind));
      AnsweringWindow window;
      CEditEngine engine(&window);
      engine.LoadBuiltInTemplate();
      engine.SetDocMode(mode);
      // The item a micro field names is the host's: the field shows the host's value.
      engine.GetCurrentDocument()->SetMicroField(Gb("名称"), Gb("十二床"));
      std::vector<std::string> bytes{WriteNativeText(engine)};
      ASSERT_TRUE(engine.OnChar("a"));
      ASSERT_TRUE(engine.OnChar("b"));
      bytes.push_back(WriteNativeText(engine));
      ASSERT_TRUE(engine.InsertTextElement(kind));
      bytes.push_back(WriteNativeText(engine));
      ASSERT_EQ(engine.EditElementProperties(), 0);
      bytes.push_back(WriteNativeText(engine));
      ASSERT_NE(bytes[3], bytes[2]);
      // Back one step, then all the way, then forward again.
      engine.Undo();
      EXPECT_EQ(WriteNativeText(engine), bytes[2]);
      engine.Undo();
      engine.Undo();
      EXPECT_EQ(WriteNativeText(engine), bytes[0]);
      for (int step = 1; step <= 3; ++step) {
        engine.Redo();
        EXPECT_EQ(WriteNativeText(engine), bytes[static_cast<size_t>(step)]) << "redo " << step;
      }
      CEditWndBase other;
      CEditEngine reopened(&other);
      ASSERT_TRUE(reopened.OpenNative(bytes[3]));
      reopened.SetDocMode(mode);
      EXPECT_EQ(WriteNativeText(reopened), bytes[3]);
    }
  }
}

// A micro field given a new name in its property dialog brings an empty item of that name into the record:
// undo takes the item back with the name, redo brings both again.
TEST(DialogUndo, TheItemANewMicroFieldNameBringsGoesWithItsUndo) {
  for (const int mode : {DOCMODE_EDIT, DOCMODE_DESIGN}) {
    SCOPED_TRACE(mode);
    AnsweringWindow window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    engine.SetDocMode(mode);
    ASSERT_TRUE(engine.OnChar("a"));
    ASSERT_TRUE(engine.InsertTextElement(E_TEXT_MICRO_FIELD));
    const std::string before = WriteNativeText(engine);
    ASSERT_EQ(engine.EditElementProperties(), 0);
    const std::string after = WriteNativeText(engine);
    ASSERT_NE(after.find("<micro " + Gb("名称") + "=\"\"/>"), std::string::npos) << after;
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), after);
    engine.Undo();
    engine.Undo();
    engine.Redo();
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), after);
  }
}

// A choice picked in the drop-down list and a value typed into a format element's input window: undo takes back
// the value and its answered mark (select-oper), redo brings both.
TEST(DialogUndo, APickedValueAndItsAnsweredMarkAreOneStep) {
  for (const int kind : {E_TEXT_SINGLE, E_TEXT_FORMAT}) {
    SCOPED_TRACE(kind);
    AnsweringWindow window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.InsertTextElement(kind));
    ASSERT_EQ(engine.EditElementProperties(), 0);  // items for the list
    const std::string before = WriteNativeText(engine);
    ASSERT_EQ(before.find("select-oper"), std::string::npos);
    ASSERT_TRUE(engine.OpenValuePopup(0, 0));
    const std::string after = WriteNativeText(engine);
    ASSERT_NE(after.find("select-oper"), std::string::npos) << after;
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), after);
  }
}

// Undo of a whole element's deletion mark takes back only the mark: the options a dialog gave the element, its
// answered mark and a format element's limits and mask stay.
TEST(DialogUndo, UndoOfADeletionMarkKeepsTheElementsOptions) {
  for (const int kind : {E_TEXT_SINGLE, E_TEXT_MULTY, E_TEXT_FORMAT}) {
    SCOPED_TRACE(kind);
    AnsweringWindow window;
    CEditEngine engine(&window);
    engine.LoadBuiltInTemplate();
    ASSERT_TRUE(engine.OnChar("a"));
    ASSERT_TRUE(engine.InsertTextElement(kind));
    ASSERT_EQ(engine.EditElementProperties(), 0);
    ASSERT_TRUE(engine.OpenValuePopup(0, 0));
    ASSERT_NE(WriteNativeText(engine).find("select-oper"), std::string::npos);
    engine.SetRevisalInfo(0, 1, "Doctor", "D01", "");
    CFieldElement* element = engine.GetCurrentElement();
    ASSERT_EQ(element->GetTextKind(), kind);
    const std::string before = WriteNativeText(engine);
    ASSERT_NE(before.find(kind == E_TEXT_FORMAT ? "select-oper" : "items="), std::string::npos) << before;
    engine.StartUserAction();
    element->MarkRevisalDeleted(1);
    const std::string marked = WriteNativeText(engine);
    ASSERT_NE(marked.find("revisal=\"-1\""), std::string::npos) << marked;
    engine.Undo();
    EXPECT_EQ(WriteNativeText(engine), before);
    engine.Redo();
    EXPECT_EQ(WriteNativeText(engine), marked);
  }
}

// After a property dialog gave an element a text of other characters, the caret stands after the element for
// the section too: a selection made from it with Shift takes whole characters, and what is copied and pasted
// from it opens as saved.
TEST(DialogUndo, ASelectionAfterAPropertyChangeTakesWholeCharacters) {
  AnsweringWindow window;
  CEditEngine engine(&window);
  engine.LoadBuiltInTemplate();
  ASSERT_TRUE(engine.OnChar("a"));
  engine.StartUserAction();
  ASSERT_TRUE(engine.InsertField("f1", "v", 0, 2, 1));  // a fixed element holding "v"
  ASSERT_EQ(engine.GetCurrentElement()->GetTextKind(), E_TEXT_FIX);
  engine.StartUserAction();
  ASSERT_EQ(engine.EditElementProperties(), 0);
  engine.MoveLeft(true);
  CByteBuffer copied;
  ASSERT_TRUE(engine.WriteSelection(copied, 1));
  const std::string text = copied.ToString();
  EXPECT_NE(text.find(Gb("容</c>")), std::string::npos) << text;
  engine.MoveEnd(false);
  engine.StartUserAction();
  ASSERT_TRUE(engine.Paste(copied, 0));
  const std::string pasted = WriteNativeText(engine);
  CEditWndBase other;
  CEditEngine reopened(&other);
  ASSERT_TRUE(reopened.OpenNative(pasted));
  EXPECT_EQ(WriteNativeText(reopened), pasted);
  EXPECT_EQ(WriteNativeText(reopened, OUTPUT_HTML), WriteNativeText(engine, OUTPUT_HTML));
}
