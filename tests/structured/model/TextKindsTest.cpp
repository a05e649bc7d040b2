/*
 * Exercises the element classes behind the text kinds: choices, prompts, micro-fields, keywords,
 * fixed titles, blocks and formatted input. KindsRecord builds a document with one content
 * section, and its Add puts a factory-made element on a line of its own, reads its attributes and
 * settles its text. Where a kind opens a dialog, the element calls the window, and ScriptedWindow
 * answers from fields the test has set beforehand and records what it was asked. The tests then
 * compare the stored source, the written attributes and the undo buffer, which holds the recorded
 * changes.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "RecordFixture.h"
#include "platform/gdi/DeviceContext.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementDialogs.h"
#include "structured/model/FormatElement.h"
#include "structured/model/PromptElements.h"
#include "structured/model/SelectElements.h"
#include "structured/model/TitleElements.h"

using namespace structured;
using namespace structured::test;

namespace {

const std::string kA = "A", kB = "B", kC = "C";
// The literal is split because a hex escape swallows the hex digits behind it, and A is one.
const std::string kHaveA = "\xD3\xD0" "A";        // 有A
const std::string kNoPrefix = "\xCE\xDE";         // 无
const std::string kEnum = "\xA1\xA2";             // 、
const std::string kComma = "\xA3\xAC";            // ，

// A window whose dialogs answer as the test scripts them.
class ScriptedWindow : public CEditWndBase {
 public:
  // Counts the call even when no handler is set, so a test can tell that no list was opened. With
  // a handler, the test edits the data in place and the result is 1.
  int RunListSelect(CListSelectData& data) override {
    ++lists;
    if (!onList) return 2;
    onList(data);
    return 1;
  }
  // Keeps the question so that a test can see it was asked; the answer is No unless the test sets
  // it.
  bool AskYesNo(const std::string& question) override {
    asked = question;
    return answer;
  }
  // Records the offered value before anything else, so it is known even when the dialog is
  // cancelled, which an empty entry stands for. Otherwise the entry passes through the data's own
  // Accept, so length, range and format rules apply as they would to typed input.
  bool RunFormatInput(CFormatInputData& data) override {
    offered = data.value;
    if (entered.empty()) return false;
    std::string message;
    return data.Accept(entered, data.value, message);
  }
  // Answers with newName and reports a cancelled dialog while that is empty.
  bool EditBlockProps(CBlockPropData& data) override {
    data.name = newName;
    return !newName.empty();
  }
  void FireControlEvent(int) override { ++events; }

  std::function<void(CListSelectData&)> onList;
  int lists = 0;
  bool answer = false;
  std::string asked;
  std::string entered;
  std::string offered;
  std::string newName;
  int events = 0;
};

// Holds the window, engine, document and content section that the tests share. The body is made
// here and registered with the engine through AddDocument, and the tests reach the undo buffer
// through it.
class KindsRecord {
 public:
  KindsRecord() : engine(&window) {
    body = new CDocBody(&engine, &window, CPageSetting("A4"));
    content = body->CreateContentSection();
    engine.AddDocument(body);
  }

  // An element of a kind alone on a new line; attributes read, then its stored text inserted and re-braced as
  // the reader does.
  template <typename T = CTextElement>
  T* Add(int kind, const StringMap& attrs = {}, const std::string& stored = {}) {
    auto* line = new CLineObj(body);
    content->AppendLine(line);
    CFieldElement* element = CreateFieldElement(FET_TEXT, kind);
    // The element joins its line before its text is settled, because UpdateText takes the line's
    // read-only state into account.
    line->AppendElement(element);
    // The closing line break makes two elements on the line, which tests that count elements rely
    // on.
    line->AppendElement(new CLineBreakField());
    element->ReadAttrs(attrs);
    auto* text = static_cast<CTextElement*>(element);
    int at = 0;
    // Without stored text nothing is inserted, and UpdateText alone decides what the element
    // shows, such as the chosen item of a list.
    if (!stored.empty()) text->InsertText(stored, at, false, true);
    text->UpdateText(false, true, false, false);
    line->CalcLayout(engine.GetMeasureDC());
    // Gives null when the factory made a class other than T.
    return dynamic_cast<T*>(element);
  }

  CUndoBuffer& Undo() { return *body->GetActiveUndoBuffer(); }

  // Declared before the engine, which holds its address, so it is destroyed after the engine.
  ScriptedWindow window;
  CEditEngine engine;
  CDocBody* body;
  CContentSection* content;
};

// Returns what Write puts out in native form, the content as well as the opening tag.
std::string Head(const CTextElement& element) {
  SinkWriter writer(OUTPUT_NATIVE);
  const_cast<CTextElement&>(element).Write(writer);
  return writer.Text();
}

}  // namespace

TEST(TextKinds, TheFactoryMakesEveryKindsOwnClass) {
  // The loop counts through the kinds and so relies on the enumerators from E_TEXT_TEXT to
  // E_TEXT_FORMAT having no gaps.
  for (int kind = E_TEXT_TEXT; kind <= E_TEXT_FORMAT; ++kind) {
    std::unique_ptr<CFieldElement> element(CreateFieldElement(FET_TEXT, kind));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetTextKind(), kind);
  }
  std::unique_ptr<CFieldElement> keyword(CreateFieldElement(FET_TEXT, E_TEXT_HYPERLINK));
  EXPECT_EQ(keyword->GetTypeName(), "text-keyword");
  EXPECT_NE(dynamic_cast<CHaveNoSelectElement*>(std::unique_ptr<CFieldElement>(CreateFieldElement(FET_TEXT, 4)).get()),
            nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Selection elements

TEST(SelectionElements, DisplayValuesOfTheThreeKinds) {
  KindsRecord record;
  // With no item chosen, a single choice shows its first item. With no items, the next one shows
  // its label.
  auto* single = record.Add<CChoiceElement>(E_TEXT_SINGLE, {{"items", "A|B"}, {"values", "0|0"}});
  EXPECT_EQ(single->Source(), "{A}");
  auto* empty = record.Add<CChoiceElement>(E_TEXT_SINGLE);
  EXPECT_EQ(empty->Source(), "{\xB5\xA5\xD1\xA1}");  // {单选}
  // Chosen items follow the have prefix and the others the no prefix. With 1|0|0 the two parts are
  // joined by a comma, and the items inside a part by the enumeration mark. A part without items
  // disappears together with its prefix, as the next two cases show.
  auto* haveNo = record.Add<CChoiceElement>(E_TEXT_HAVENO, {{"items", "A|B|C"}, {"values", "1|0|0"}});
  EXPECT_EQ(haveNo->ChoiceText(), kHaveA + kComma + kNoPrefix + kB + kEnum + kC);
  haveNo->chosenFlags = {0, 0, 0};
  EXPECT_EQ(haveNo->ChoiceText(), kNoPrefix + kA + kEnum + kB + kEnum + kC);
  haveNo->chosenFlags = {1, 1, 1};
  EXPECT_EQ(haveNo->ChoiceText(), "\xD3\xD0" + kA + kEnum + kB + kEnum + kC);
  // The status left puts the fixed part in front of the chosen items, so A and C give X:A, the
  // enumeration mark and C. Codes are joined with bars instead.
  auto* multi = record.Add<CChoiceElement>(E_TEXT_MULTY, {{"items", "A|B|C"}, {"values", "1|0|1"}, {"codes", "a|b|c"},
                                                          {"name-show-status", "left"}, {"fixpart", "X:"}});
  EXPECT_EQ(multi->Source(), "{X:A" + kEnum + "C}");
  EXPECT_EQ(multi->GetChosenCodes(), "a|c");
  EXPECT_EQ(multi->GetAllItemsText(), kA + kEnum + kB + kEnum + kC);
  record.engine.SetDocMode(DOCMODE_READONLY);
  EXPECT_EQ(multi->GetDisplayValue(), "X:A" + kEnum + "C");
}

TEST(SelectionElements, AttributesWriteAndReadBack) {
  KindsRecord record;
  // Three items meet two groups and no values, so both lists are filled up with 0 to one entry per
  // item. No fixed part is given, and the name is written in its place.
  auto* multi = record.Add<CChoiceElement>(E_TEXT_MULTY, {{"items", "a|b|c"}, {"groups", "1|2"}});
  multi->SetName("sym");
  multi->nameShowStatus = 2;
  multi->selectOnly = 1;
  EXPECT_EQ(multi->GetKindAttrs(), " name-show-status=\"right\" fixpart=\"sym\" select-only=\"true\" items=\"a|b|c\" "
                                   "values=\"0|0|0\" groups=\"1|2|0\"");
  // Lists split at every bar; values that are no number count 0.
  EXPECT_EQ(CChoiceElement::SplitList("a||b"), (std::vector<std::string>{"a", "", "b"}));
  // A bar at the end adds no empty entry, while two bars in the middle do.
  EXPECT_EQ(CChoiceElement::SplitList("a|"), (std::vector<std::string>{"a"}));
  auto* single = record.Add<CChoiceElement>(E_TEXT_SINGLE, {{"items", "x|y"}, {"values", "z|1"}, {"fire-even", ""}});
  EXPECT_EQ(single->chosenFlags, (std::vector<unsigned>{0, 1}));
  EXPECT_TRUE(single->GetFireEven());
  // A quote in an item survives writing and reading.
  single->items = {"say \"a\"", "b"};
  StringMap props, attrs;
  SplitTagHead(single->GetPropsText(), props, attrs);
  EXPECT_EQ(MapValue(attrs, "items"), "say \"a\"|b");
  auto* haveNo = record.Add<CChoiceElement>(E_TEXT_HAVENO);
  EXPECT_NE(haveNo->GetKindAttrs().find(" have-prefix=\"\xD3\xD0\" no-prefix=\"\xCE\xDE\""), std::string::npos);
  CFieldElement* copy = nullptr;
  // Clone hands over an element that the caller owns, hence the unique_ptr right after it.
  ASSERT_TRUE(multi->Clone(copy));
  std::unique_ptr<CFieldElement> owned(copy);
  auto* choice = dynamic_cast<CChoiceElement*>(copy);
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->items, multi->items);
  EXPECT_EQ(choice->groups, (std::vector<unsigned>{1, 2, 0}));
  EXPECT_EQ(choice->Source(), multi->Source());
}

TEST(SelectionElements, BracesComeAndGoWithTheEditingState) {
  KindsRecord record;
  // UpdateText's second argument adds braces and its third takes them off. When both are set, the
  // third wins, and on a read-only line the second adds none.
  auto* single = record.Add<CChoiceElement>(E_TEXT_SINGLE);
  single->SetSourceText("x");
  single->UpdateText(false, true, false, false);
  EXPECT_EQ(single->Source(), "{x}");
  single->UpdateText(false, false, true, false);
  EXPECT_EQ(single->Source(), "x");
  single->SetSourceText("{x}");
  single->UpdateText(false, false, true, true);
  EXPECT_EQ(single->Source(), "x");
  single->UpdateText(false, true, true, false);
  EXPECT_EQ(single->Source(), "x");
  single->GetLine()->readOnly = 1;
  single->UpdateText(false, true, false, false);
  EXPECT_EQ(single->Source(), "x");
}

TEST(SelectionElements, AChoiceIsRecordedAndUndone) {
  KindsRecord record;
  auto* single = record.Add<CChoiceElement>(E_TEXT_SINGLE, {{"items", "A|B"}, {"values", "1|0"}, {"fire-even", ""}});
  record.window.onList = [](CListSelectData& data) {
    EXPECT_FALSE(data.multiple);
    data.SetChecked(1, true);
  };
  // Opens the user action that the single Undo further down takes back as a whole, both the text
  // and the chosen flags.
  record.engine.StartUserAction();
  single->Activate(1, 10, 20);
  EXPECT_EQ(single->Source(), "{B}");
  EXPECT_EQ(single->chosen, 1);
  EXPECT_EQ(record.window.events, 1);
  std::vector<int> kinds;
  for (int i = 0; i < record.Undo().GetCount(); ++i) kinds.push_back(record.Undo().GetAt(i)->GetKind());
  // The order matters for undo: the props change comes first, then the old text is removed and the
  // new one inserted.
  EXPECT_EQ(kinds, (std::vector<int>{CE_ACTION_ChangeProps, CE_ACTION_DeleteSpan, CE_ACTION_InsertSpan}));
  record.engine.Undo();
  EXPECT_EQ(single->Source(), "{A}");
  EXPECT_EQ(single->chosenFlags, (std::vector<unsigned>{1, 0}));
  // A text changed by hand asks first; No changes nothing.
  single->SetSourceText("{typed}");
  const int lists = record.window.lists;
  single->Activate(1, 10, 20);
  EXPECT_EQ(record.window.lists, lists);
  EXPECT_EQ(single->Source(), "{typed}");
  EXPECT_FALSE(record.window.asked.empty());
}

TEST(SelectionElements, TheListKeepsGroupsApart) {
  CListSelectData data;
  data.items = {"\\mark1 a\\mark0 ", "b", "c"};
  data.groups = {0, 0, 1};
  data.chosen = {1, 1, 0};
  data.multiple = true;
  EXPECT_EQ(data.DisplayItem(0), "a");
  // Checking an item of group 1 clears the checks in group 0, so 1,1,0 becomes 0,0,1. SetAll, by
  // contrast, checks across groups.
  data.SetChecked(2, true);
  EXPECT_EQ(data.chosen, (std::vector<unsigned>{0, 0, 1}));
  data.SetAll(true);
  EXPECT_EQ(data.chosen, (std::vector<unsigned>{1, 1, 1}));
  // Without multiple choice a check clears the others, even the one in the same group.
  data.multiple = false;
  data.SetChecked(1, true);
  EXPECT_EQ(data.chosen, (std::vector<unsigned>{0, 1, 0}));
}

// ---------------------------------------------------------------------------------------------------------
// Prompt, micro-field, keyword, fixed and block elements

TEST(PromptElements, PromptShowsUntilFilledAndCopiesShowItAgain) {
  KindsRecord record;
  auto* prompt = record.Add<CCommentElement>(E_TEXT_COMMENT, {{"data-type", "2"}});
  prompt->UpdateText(true, false, false, false);
  EXPECT_EQ(prompt->Source(), "{\xD7\xA2\xCA\xCD}");  // {注释}
  EXPECT_EQ(prompt->dataType, 2);
  // Empty braces count as not filled in, just like the label itself.
  prompt->SetSourceText("{}");
  EXPECT_TRUE(prompt->IsPlaceholder());
  prompt->SetSourceText("{37.2}");
  EXPECT_FALSE(prompt->IsPlaceholder());
  {
    // Without a prompt text of its own a copy shows the label, as a new prompt does.
    CFieldElement* labelled = nullptr;
    // The prompt holds 37.2 at this point, yet the copy starts with the label: a filled-in value
    // is not carried over.
    ASSERT_TRUE(prompt->Clone(labelled));
    std::unique_ptr<CFieldElement> owned(labelled);
    EXPECT_EQ(static_cast<CTextElement*>(labelled)->GetText(), "{\xD7\xA2\xCA\xCD}");
  }
  prompt->prompt = "t<\"x\"";
  CFieldElement* copy = nullptr;
  ASSERT_TRUE(prompt->Clone(copy));
  std::unique_ptr<CFieldElement> owned(copy);
  EXPECT_EQ(static_cast<CTextElement*>(copy)->Source(), "{t<\"x\"}");
  StringMap props, attrs;
  SplitTagHead(prompt->GetPropsText(), props, attrs);
  EXPECT_EQ(MapValue(attrs, "tip"), "t<\"x\"");
  EXPECT_EQ(MapValue(attrs, "data-type"), "2");
}

TEST(PromptElements, MicroFieldsShowTheDocumentsValue) {
  KindsRecord record;
  auto* micro = record.Add<CMicroFieldElement>(E_TEXT_MICRO_FIELD);
  micro->SetName("A");
  // The document has no value for A yet, so the field shows its own name.
  micro->UpdateText(true, false, false, false);
  EXPECT_EQ(micro->Source(), "{A}");
  record.body->SetMicroField("A", "7");
  // The new document value appears once the text is updated again; braces stay unless the third
  // argument asks to drop them.
  micro->UpdateText(false, false, false, false);
  EXPECT_EQ(micro->Source(), "{7}");
  micro->UpdateText(false, false, true, false);
  EXPECT_EQ(micro->Source(), "7");
  StringMap collected;
  micro->CollectRevisions(2, collected);
  EXPECT_EQ(collected["A"], "7");
  record.window.newName = "B";
  // The scripted window answers with the name B. No value is stored under it, so the field falls
  // back to showing the name, and a value stored as empty does the same.
  micro->EditValue();
  EXPECT_EQ(micro->GetName(), "B");
  EXPECT_EQ(micro->Source(), "{B}");
  record.body->SetMicroField("B", "");
  EXPECT_EQ(record.body->GetMicroFieldValue("B"), "B");
}

TEST(PromptElements, KeywordsSelectTheirInnerTextAndTellTheHostTheirType) {
  KindsRecord record;
  auto* keyword = record.Add<CHyperlinkElement>(E_TEXT_HYPERLINK, {{"name", "flu"}, {"content-link", "TRUE"}});
  keyword->UpdateText(true, false, false, false);
  EXPECT_EQ(keyword->Source(), "{flu}");
  EXPECT_EQ(keyword->contentLink, 1);
  // The written kind is hyperlink, although GetTypeName gives text-keyword; the two names serve
  // different readers and must not be mixed up.
  EXPECT_NE(Head(*keyword).find("text-type:hyperlink"), std::string::npos);
  EXPECT_EQ(keyword->GetTypeName(), "text-keyword");
  // The text is {flu}, so the selection from 1 to 4 covers the word without its braces. It is read
  // from the content section, which holds the selection.
  keyword->SelectKeywordAt(2);
  CCursorPos start, end;
  record.content->GetSelection(start, end);
  EXPECT_EQ(start.charpos, 1);
  EXPECT_EQ(end.charpos, 4);
  keyword->UpdateText(false, false, false, false);
  EXPECT_EQ(keyword->Source(), "flu");
}

TEST(TitleElements, FixedTitlesKeepTheLineHeadAndHideOnReadOnlyLines) {
  KindsRecord record;
  auto* fixed = record.Add<CFixElement>(E_TEXT_FIX, {{"layer-no", "2"}, {"elem-style", "button"}}, "Title");
  EXPECT_TRUE(fixed->KeepsLineHead());
  EXPECT_TRUE(fixed->IsButton());
  EXPECT_FALSE(fixed->IsEditable());
  EXPECT_EQ(fixed->GetKindAttrs(), " elem-style=\"button\"");
  fixed->SetLayerNo("0");
  EXPECT_FALSE(fixed->KeepsLineHead());
  // Clearing visible does not hide the title while its line can be edited. Once the line is
  // read-only and measured again, both width and length drop to 0.
  fixed->visible = false;
  EXPECT_GT(fixed->GetWidth(), 0);
  fixed->GetLine()->readOnly = 1;
  fixed->Measure(record.engine.GetMeasureDC());
  EXPECT_EQ(fixed->GetWidth(), 0);
  EXPECT_EQ(fixed->GetLength(), 0);
  CFieldElement* copy = nullptr;
  ASSERT_TRUE(fixed->Clone(copy));
  std::unique_ptr<CFieldElement> owned(copy);
  EXPECT_EQ(static_cast<CFixElement*>(copy)->style, "button");
  EXPECT_FALSE(copy->visible);
}

TEST(TitleElements, BlocksDrawABoxAndAreCopiedWhole) {
  KindsRecord record;
  auto* block = record.Add<CBlockElement>(E_TEXT_BLOCK, {{"layer-no", "3"}}, "Exam");
  CDC* dc = record.engine.GetMeasureDC();
  // The old font is selected back after measuring, because the engine's measuring context is
  // shared.
  const platform::Font old = dc->SelectObject(block->CreateFont(false, false, -1));
  const int widthA = dc->GetTextExtent("A").cx;
  dc->SelectObject(old);
  // A closed block is as wide as the letter A and one position long, however long its text is.
  EXPECT_EQ(block->GetWidth(), widthA);
  EXPECT_EQ(block->GetLength(), 1);
  auto paint = [&](const std::string& layer) {
    block->SetLayerNo(layer);
    QImage image(60, 40, QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dpi, set here so that drawing does not depend on the image's
    // default resolution.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    platform::DeviceContext paintDc(image);
    int x = 10;
    block->DrawContent(&paintDc, 5, x, 0, block->GetHeight(), block->GetHeight(), 0, -1);
    // DrawContent moves x on by the element's width, ready for the next element on the line.
    EXPECT_EQ(x, 10 + block->GetWidth());
    // The box is square and rests on the line's bottom. With width 10 and height 16, side is 8,
    // the box spans columns 10 to 17 and rows 13 to 20, and its middle is column 13, row 16. The
    // pixel tested is one row higher, where a plus has its vertical stroke and a minus has
    // nothing.
    const int side = std::max(block->GetWidth() - 2, 2);
    const int bottom = 5 + block->GetHeight();
    const int middleX = (10 + 10 + side - 1) / 2;
    const int middleY = (bottom - side + bottom - 1) / 2;
    return image.pixel(middleX, middleY - 1) == qRgb(165, 165, 165);
  };
  EXPECT_TRUE(paint("3"));   // plus: a vertical stroke
  EXPECT_FALSE(paint("0"));  // minus
  block->SetSelRange(0, 0);
  block->SetSelRange(1, 1);
  // The closed block has a length of 1, so 0 to 1 selects it whole, and the output below carries
  // the full text Exam rather than one letter.
  block->SetSelRange(0, 1);
  CByteBuffer buffer;
  block->WriteSelected(buffer, 1);
  EXPECT_NE(buffer.ToString().find(">Exam</c>"), std::string::npos);
  // With block texts shown, the length is that of Exam.
  record.engine.showBlockText = 1;
  EXPECT_EQ(block->GetLength(), 4);
}

// ---------------------------------------------------------------------------------------------------------
// Format element

TEST(FormatElements, AttributesAndTheInputWindowsRules) {
  KindsRecord record;
  auto* format = record.Add<CFormatElement>(E_TEXT_FORMAT, {{"format-type", "DATETIME"}, {"max-len", "0"}});
  format->UpdateText(true, false, false, false);
  EXPECT_EQ(format->Source(), "{\xB8\xF1\xCA\xBD\xBB\xAF}");  // {格式化}
  EXPECT_EQ(format->formatType, FORMAT_DATETIME);
  EXPECT_EQ(format->GetKindAttrs(), " format-type=\"datetime\"");
  // An unknown format name falls back to plain text instead of keeping the earlier type.
  format->ReadAttrs({{"format-type", "other"}});
  EXPECT_EQ(format->formatType, FORMAT_TEXT);
  CFormatInputData input;
  input.formatType = FORMAT_NUMERIC;
  input.decimals = 2;
  input.maxLength = 6;
  std::string value, message;
  // The length limit applies to the formatted value, sign and point included. 12345.678 with two
  // decimals needs eight characters and is refused at a limit of 6; -12.30 has exactly six and
  // passes, while -123.40 has seven.
  ASSERT_TRUE(input.Accept("3.14159", value, message));
  EXPECT_EQ(value, "3.14");
  // Too long for the field once formatted: refused, never cut to its last characters.
  EXPECT_FALSE(input.Accept("12345.678", value, message));
  EXPECT_EQ(message, "\xCA\xFD\xD6\xB5\xB3\xAC\xB3\xF6\xD7\xEE\xB4\xF3\xB3\xA4\xB6\xC8:6");  // 数值超出最大长度:6
  EXPECT_NE(value, "345.68");
  ASSERT_TRUE(input.Accept("-12.3", value, message));
  EXPECT_EQ(value, "-12.30");
  EXPECT_FALSE(input.Accept("-123.4", value, message));
  input.decimals = 0;
  input.minimum = "10";
  input.maximum = "20";
  EXPECT_FALSE(input.Accept("25", value, message));
  EXPECT_EQ(message, "\xD3\xD0\xD0\xA7\xD6\xB5\xB7\xB6\xCE\xA7:10 - 20");
  // Decimals beyond the setting are cut off, not rounded: 12.7 gives 12.
  ASSERT_TRUE(input.Accept("12.7", value, message));
  EXPECT_EQ(value, "12");
  input.formatType = FORMAT_TEXT;
  // Text loses its outer blanks but keeps inner ones, and the numeric range set above is not
  // applied to it.
  ASSERT_TRUE(input.Accept("  a b ", value, message));
  EXPECT_EQ(value, "a b");
  CFormatPropData props;
  props.maxLength = 0;
  EXPECT_EQ(props.Check(), "\xB3\xA4\xB6\xC8\xB2\xBB\xC4\xDC\xD0\xA1\xD3\xDA" "1");
  props.maxLength = 3;
  // Two decimals need at least one digit and the point in front of them, so a length of 3 is
  // refused and 4 is accepted.
  props.decimals = 2;
  EXPECT_FALSE(props.Check().empty());
  props.maxLength = 4;
  EXPECT_TRUE(props.Check().empty());
}

TEST(FormatElements, ConfirmingTheSameValueRecordsNothing) {
  KindsRecord record;
  auto* format = record.Add<CFormatElement>(E_TEXT_FORMAT);
  format->UpdateText(true, false, false, false);
  record.window.entered = "5";
  record.engine.StartUserAction();
  format->Activate(1, 0, 0);
  EXPECT_EQ(record.window.offered, "\xB8\xF1\xCA\xBD\xBB\xAF");
  EXPECT_EQ(format->Source(), "{5}");
  EXPECT_EQ(format->chosen, 1);
  EXPECT_EQ(record.window.events, 1);
  // The value and its answered mark: the props change and the text's removal and insertion.
  const int count = record.Undo().GetCount();
  EXPECT_EQ(count, 3);
  // The same entry again is accepted, but it neither records an action nor fires an event. One
  // Undo afterwards therefore takes back the first entry, including the answered mark.
  format->Activate(1, 0, 0);
  EXPECT_EQ(record.Undo().GetCount(), count);
  EXPECT_EQ(record.window.events, 1);
  record.engine.Undo();
  EXPECT_EQ(format->Source(), "{\xB8\xF1\xCA\xBD\xBB\xAF}");
  EXPECT_EQ(format->chosen, 0);
}

TEST(FormatElements, AValueMarkedAsInsertedIsOfferedWithoutItsBraces) {
  KindsRecord record;
  auto* format = record.Add<CFormatElement>(E_TEXT_FORMAT);
  // The braces stand inside the revision words, not at the ends of the source, and still have to
  // be found and removed for the dialog.
  format->SetSourceText("\\revisal+1 {12}\\revisal0 ");
  record.window.entered = "13";
  record.engine.StartUserAction();
  format->Activate(1, 0, 0);
  EXPECT_EQ(record.window.offered, "\\revisal+1 12\\revisal0 ");
  // The shown text is compared here, while after Undo the source is checked too, because the
  // revision words have to return unchanged.
  EXPECT_EQ(format->GetText(), "{13}");
  EXPECT_EQ(format->GetDisplayValue(), "{13}");
  record.engine.Undo();
  EXPECT_EQ(format->Source(), "\\revisal+1 {12}\\revisal0 ");
  EXPECT_EQ(format->GetText(), "{12}");
}

TEST(TextKinds, TheEngineInsertsEachKindWithItsInitialText) {
  KindsRecord record;
  CTextElement* start = record.Add(E_TEXT_NORMAL, {}, "x");
  // The caret stands behind x, so the new element lands at index 1, between the text and the line
  // break, and the caret moves to its end.
  record.engine.SetCurrentElement(start, 1);
  ASSERT_TRUE(record.engine.InsertTextElement(E_TEXT_FORMAT));
  auto* format = dynamic_cast<CFormatElement*>(record.engine.GetCurrentElement());
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->Source(), "{\xB8\xF1\xCA\xBD\xBB\xAF}");
  EXPECT_EQ(record.engine.GetCaretCharPos(), format->GetLength());
  EXPECT_EQ(format->GetLine()->IndexOfElement(format), 1);
  // A refused kind leaves the earlier insertion as the one that Undo takes back, which brings the
  // line down to two elements.
  EXPECT_FALSE(record.engine.InsertTextElement(11));
  record.engine.Undo();
  EXPECT_EQ(start->GetLine()->GetElementCount(), 2);
}
