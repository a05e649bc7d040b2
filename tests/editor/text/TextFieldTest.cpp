/*
 * Drives text objects in their role as named fields: each test builds one, reads or replaces its
 * value, chooses from its menu, stores it in a profile or exports it, and compares the outcome.
 * Text goes in as CP936 through Ansi and comes back as UTF-8 through Plain, so the literals stay
 * readable. Positions are row, sentence and offset, and a Chinese character counts as two offsets.
 * Tests that work at the caret activate the object first and then set the caret.
 */
#include <gtest/gtest.h>

#include "editor/model/XmlDoc.h"
#include "editor/text/TextFrame.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Profile.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::RowTexts;
using test::Utf8;

// GoogleTest builds a new fixture object for each test, so document, form and view start fresh
// every time. Profile entries live outside the fixture and outlast it.
class TextFields : public ::testing::Test, public test::DocumentFixture {
 protected:
  // The text is appended and then laid out, because the tests look at rows and sentences that
  // layout arranges. Empty text skips both steps. The object is not on a page: the caller's
  // pointer owns it.
  std::unique_ptr<CTextObj> Make(std::string_view utf8, const std::string& name = {}) {
    auto obj = std::make_unique<CTextObj>(&doc, 0, 0, 1000, 1000, nullptr);
    obj->SetObjName(name);
    if (!utf8.empty()) {
      obj->AppendText(&view, Ansi(utf8), nullptr, nullptr);
      obj->Relayout(&view, 0, false);
    }
    return obj;
  }
  static std::string Plain(const CTextObj& obj) { return platform::Cp936ToUtf8(obj.GetPlainText()); }
};

TEST_F(TextFields, NamesIgnoreCaseButPropertiesDoNot) {
  auto obj = Make("30", "Age");
  EXPECT_EQ(obj->FindObjByName("age"), obj.get());
  EXPECT_EQ(obj->FindObjByName("AGE"), obj.get());
  EXPECT_EQ(obj->GetFieldValue("aGe"), "30");
  // This lookup compares case: "age" misses the object named "Age" and the flag stays 0. The exact
  // "Age" below is found, and GetLock then reports the lock as well.
  obj->SetObjProperty("ShowObjName", "age", "1");
  EXPECT_EQ(obj->m_showObjName, 0);
  obj->SetObjProperty("LockObjName", "Age", "1");
  EXPECT_EQ(obj->m_lockObjName, 1);
  EXPECT_EQ(obj->GetLock(), 1);
}

TEST_F(TextFields, FieldsInsideCarriedFrames) {
  auto outer = Make("甲");
  // Allocated on the heap because the text object takes the frame over once InsertFollowObj
  // returns 1.
  auto* frame = new CTextFrame(&doc, CRect(0, 0, 300, 200));
  frame->SetObjName("Inner");
  frame->AppendText(&view, Ansi("内容"), nullptr, nullptr);
  ASSERT_EQ(outer->InsertFollowObj(&view, frame, 0, 0, 2), 1);
  EXPECT_EQ(outer->FindObjByName("inner"), frame);
  EXPECT_EQ(platform::Cp936ToUtf8(outer->GetFieldValue("INNER")), "内容");
  CObArray all;
  // "AllTextObj" is nobody's name here, yet it yields the outer object, which has no name at all.
  // A real name, as below, also reaches frames carried in the text.
  outer->CollectObjsByName("AllTextObj", all);
  EXPECT_EQ(all, (CObArray{outer.get()}));  // not the frame inside
  CObArray named;
  outer->CollectObjsByName("inner", named);
  EXPECT_EQ(named, (CObArray{frame}));
  outer->SetFieldValue(&view, "Inner", Ansi("新值"));
  EXPECT_EQ(Plain(*frame), "新值");
}

TEST_F(TextFields, DropDownChoices) {
  auto obj = Make("x");
  // Items stand between the bars and are counted from 0, so index 1 is "b", which replaces the
  // "x".
  obj->m_attrib.PopMenu = "|a|b|c|";
  obj->ShowFieldMenu(&view, 1);
  EXPECT_EQ(Plain(*obj), "b");
  // With style 0 the choice is added to the text instead of replacing it: "b" becomes "bb". A list
  // without bars, as in "abc" below, offers no item, so the text stays.
  obj->m_attrib.MenuFieldNameStyle = 0;
  obj->ShowFieldMenu(&view, 1);
  EXPECT_EQ(Plain(*obj), "bb");
  obj->m_attrib.PopMenu = "abc";
  obj->ShowFieldMenu(&view, 0);
  EXPECT_EQ(Plain(*obj), "bb");
}

TEST_F(TextFields, TypedListsBecomeMenuFieldsAndBack) {
  // The list mixes an ASCII and a full-width comma; both separate items, giving three. The field
  // first shows item 0, "one".
  auto obj = Make("病人{one,two，three}。");
  obj->SetActive(&view, true);
  ASSERT_TRUE(obj->SetCaretPos(0, 1, 4));  // inside the braces
  obj->RunMacroAtCaret(&view);
  EXPECT_EQ(Plain(*obj), "病人one。");
  const CSentence* field = obj->GetRow(0)->GetSentence(obj->GetCaret().sen);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(platform::Cp936ToUtf8(field->GetSenMacro()), "MENU(one|two|three)");
  EXPECT_EQ(field->GetFontColor(), 0xFF0000u);
  obj->ShowFieldMenu(&view, 2);
  EXPECT_EQ(Plain(*obj), "病人three。");
  // Run on a field, the same macro call writes the list back. All items return in their first
  // order, whichever was showing, and with ASCII commas only. Macro and colour must go from every
  // run, or plain text would still act as a field.
  obj->RunMacroAtCaret(&view);
  EXPECT_EQ(Plain(*obj), "病人{one,two,three}。");
  for (const CSentence* run : obj->GetRow(0)->Runs()) {
    EXPECT_EQ(run->GetSenMacro(), "");
    EXPECT_EQ(run->GetFontColor(), 0u);
  }
}

// A choice in a menu field is one undo step: undo gives back the text the field showed, redo the choice.
TEST_F(TextFields, AMenuFieldChoiceIsUndoneAndRedone) {
  // Released because the page takes the object over; it must not be deleted here too.
  CTextObj* obj = Make("病人{one,two}。").release();
  ASSERT_TRUE(form->GetPage(0)->AddObject(&view, obj, true));
  obj->SetActive(&view, true);
  ASSERT_TRUE(obj->SetCaretPos(0, 1, 4));
  obj->RunMacroAtCaret(&view);
  ASSERT_EQ(Plain(*obj), "病人one。");
  // Drops the steps filed while the field was set up, so the count below measures the choice
  // alone.
  view.UndoManager().ClearUndoList();
  obj->ShowFieldMenu(&view, 1);
  ASSERT_EQ(Plain(*obj), "病人two。");
  ASSERT_EQ(view.UndoManager().GetUndoCount(), 1);
  view.UndoManager().Undo();
  EXPECT_EQ(Plain(*obj), "病人one。");
  view.UndoManager().Redo();
  EXPECT_EQ(Plain(*obj), "病人two。");
  const CSentence* field = obj->GetRow(0)->GetSentence(1);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(platform::Cp936ToUtf8(field->GetSenMacro()), "MENU(one|two)");  // still the field after redo
}

TEST_F(TextFields, ProfileValues) {
  auto obj = Make("体温正常", "Note");
  obj->SaveFieldToProfile("");
  EXPECT_EQ(platform::GetPrivateProfileString("FieldDate", "Note", "", "control.ini"), Ansi("体温正常"));
  // The shared name "Note" is the only link between the two objects, since it is the key in the
  // profile.
  auto other = Make("旧", "Note");
  other->LoadFieldFromProfile(&view);
  EXPECT_EQ(Plain(*other), "体温正常");
  // A key that was never stored reads as empty, and that empty value replaces the old text.
  auto missing = Make("旧", "Missing");
  missing->LoadFieldFromProfile(&view);
  EXPECT_EQ(Plain(*missing), "");
}

TEST_F(TextFields, ValuesOfSeveralParagraphsAndBackslashesComeBackWhole) {
  // A profile value sits on one line, so breaks need some escaping. The path holds a literal \n
  // and \r that must not turn into breaks on the way back, and the last value has an empty
  // paragraph in the middle.
  const char* values[] = {"体温正常\r\n无不适\r\n", "C:\\new\\r.txt", "甲\r\n\r\n乙"};
  for (const char* value : values) {
    auto obj = Make("x", "Note");
    obj->SetWholeText(&view, Ansi(value));
    const std::string saved = obj->GetPlainText();
    obj->SaveFieldToProfile("");
    auto other = Make("旧", "Note");
    other->LoadFieldFromProfile(&view);
    EXPECT_EQ(other->GetPlainText(), saved) << value;
    EXPECT_EQ(other->GetRowCount(), obj->GetRowCount()) << value;
  }
}

TEST_F(TextFields, ExportedFieldValues) {
  auto obj = Make("36.5", "Temp");
  CXmlDoc xml;
  ASSERT_TRUE(xml.AddElement("Values"));
  ASSERT_TRUE(xml.EnterElement());  // the values go inside Values
  obj->ExportFieldValues(&xml);
  EXPECT_NE(xml.GetDocText().find("<Temp>36.5</Temp>"), std::string::npos);
}

TEST_F(TextFields, ObjectsInTheTextFlow) {
  auto obj = Make("甲乙");
  // Has to exist before the refused insertion, whose message it records.
  platform::ScriptedMessageResponder responder;
  CBasicObj tall(CRect(0, 0, 100, 1000), nullptr);  // refused: it stays the caller's
  EXPECT_EQ(obj->InsertFollowObj(&view, &tall, 0, 0, 2), 0);
  ASSERT_EQ(responder.Messages().size(), 1u);
  EXPECT_EQ(responder.Last().text, QStringLiteral("对象高度过高，随文失败！"));
  // Inserted at offset 2, between the two characters, the object splits the sentence into three.
  // The two text halves keep equal attributes, and the object's parent is the sentence carrying
  // it, not the text object.
  auto* object = new CBasicObj(CRect(0, 0, 100, 50), nullptr);
  ASSERT_EQ(obj->InsertFollowObj(&view, object, 0, 0, 2), 1);
  ASSERT_EQ(obj->GetRow(0)->GetSentenceCount(), 3);
  EXPECT_EQ(Utf8(obj->GetRow(0)->GetSentence(0)->Text()), "甲");
  EXPECT_EQ(obj->GetRow(0)->GetSentence(1)->GetFollowObj(), object);
  EXPECT_EQ(Utf8(obj->GetRow(0)->GetSentence(2)->Text()), "乙");
  EXPECT_EQ(obj->GetRow(0)->GetSentence(0)->Attrib(), obj->GetRow(0)->GetSentence(2)->Attrib());
  EXPECT_EQ(object->GetParent(), obj->GetRow(0)->GetSentence(1));
  EXPECT_EQ(obj->InsertPageBreak(&view, 5, 0, 0), 0);
}

TEST_F(TextFields, TheSelectionsMacro) {
  auto obj = Make("甲乙丙");
  obj->SetActive(&view, true);
  // Anchor 2 and caret 4 select the middle character alone. SetText then stores its argument as
  // the macro of that part, which becomes sentence 1. The caret is checked as an offset because
  // the split renumbers sentences.
  obj->SetSelAnchor(TextPos(0, 0, 2));
  ASSERT_TRUE(obj->SetCaretPos(0, 0, 4));
  obj->SetText(&view, "Run()");
  EXPECT_EQ(obj->GetRow(0)->GetSentence(1)->GetSenMacro(), "Run()");
  EXPECT_EQ(obj->PosToOffset(obj->GetCaret()), 4);
}

}  // namespace
}  // namespace pellon
