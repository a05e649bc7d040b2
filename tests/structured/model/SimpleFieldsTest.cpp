/*
 * Checks the fields that take up a single position in a line: the text they write in the various
 * output types, reading back, cloning, selection and undo. Most tests put fields on a line of a
 * record, write them through a collecting writer and compare the result byte for byte. Reading
 * back adds a second field to the same line, built from nothing but the tag. The last test needs
 * an engine with a window, because there the changes come from dialogs.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"
#include "structured/model/Cp936Texts.h"

using namespace structured;
using namespace structured::test;

namespace {

// The font name is spelled out in bytes, so the comparison does not depend on the encoding of the
// source file.
const std::string kSong = "\xCB\xCE\xCC\xE5";
// The font part that fields write when no font was set on them. Of the tags below, the page
// break's is the one without it.
const std::string kFont = "font-family:" + kSong + "; font-size:14";

struct TagCase {
  const char* name;
  // A function rather than a finished field, so that the field is made in the loop next to the
  // record whose line takes it.
  std::function<CFieldElement*()> make;
  int type;
  std::string expected;
};

}  // namespace

TEST(SimpleFields, NativeTagsOfEveryKind) {
  // An insert revision of 2 is written as "+2" and a delete revision of 4 as "-4", but the templet
  // type leaves the mark out. Name, code and codeSystem are written even when empty, except by the
  // line and the page break, which have none. Turning Arabic digits off adds chinese-format, while
  // the default adds nothing. Quotes in a date format are escaped to keep the attribute whole, and
  // the two blanks before dayspans belong to the expected bytes.
  const TagCase cases[] = {
      {"line", [] { auto* f = new CLineField(); f->insertRevision = 2; return f; }, OUTPUT_NATIVE,
       "<field props=\"field-type:line; " + kFont + "\" revisal=\"+2\"/>"},
      {"line templet", [] { auto* f = new CLineField(); f->insertRevision = 2; return f; }, OUTPUT_TEMPLET,
       "<field props=\"field-type:line; " + kFont + "\"/>"},
      {"page break", [] { return new CPageBreakField(); }, OUTPUT_NATIVE, "<field props=\"field-type:pagebreaker\"/>"},
      {"page count", [] { auto* f = new CPageCountField(); f->SetName("n"); return f; }, OUTPUT_NATIVE,
       "<field props=\"field-type:pagecount; " + kFont + "\" name=\"n\" code=\"\" codeSystem=\"\"/>"},
      {"page number", [] { auto* f = new CPageNumberField(); f->SetArabicDigits(false); f->printable = false;
                           return f; }, OUTPUT_NATIVE,
       "<field props=\"field-type:pagenumber; " + kFont +
           "\" name=\"\" code=\"\" codeSystem=\"\" chinese-format=\"true\" elem-printabled=\"false\"/>"},
      {"inner page number", [] { return new CInnerPageNumberField(); }, OUTPUT_NATIVE,
       "<field props=\"field-type:pagenumberinternal; " + kFont + "\" name=\"\" code=\"\" codeSystem=\"\"/>"},
      {"date-time", [] { auto* f = new CDateTimeField(); f->SetFormat("%Y \"q\""); return f; }, OUTPUT_NATIVE,
       "<field props=\"field-type:datetime; " + kFont +
           "\" name=\"\" code=\"\" codeSystem=\"\" format=\"%Y &quot;q&quot;\"/>"},
      {"menses", [] { auto* f = new CMensesField(); f->SetValues("5", "30"); f->deleteRevision = 4; return f; },
       OUTPUT_NATIVE,
       "<field props=\"field-type:menses; " + kFont +
           "\" name=\"\" code=\"\" codeSystem=\"\" days=\"5\"  dayspans=\"30\" revisal=\"-4\"/>"},
  };
  for (const TagCase& c : cases) {
    Record record;
    CFieldElement* field = c.make();
    CLineObj* line = record.AddLine({field});
    const std::string tag = record.Write(*field, c.type);
    EXPECT_EQ(tag, c.expected) << c.name;
    // read back, written again: the same tag
    CFieldElement* back = ReadBack(*line, tag);
    // An assertion, because the lines after it use the pointer.
    ASSERT_NE(back, nullptr) << c.name;
    EXPECT_EQ(back->GetKind(), field->GetKind()) << c.name;
    EXPECT_EQ(record.Write(*back, c.type), tag) << c.name;
  }
}

TEST(SimpleFields, ChineseNumerals) {
  // Ten and eleven drop the leading "one", but 110 keeps it after the hundred. A gap between
  // digits gives a single zero sign, as in 105 and 1050, and trailing zeros give none, as in 1000.
  // Zero yields an empty text, and 12345 comes back in plain digits.
  const std::pair<int, std::string> cases[] = {
      {0, ""},
      {10, "\xCA\xAE"},                                                  // 十
      {11, "\xCA\xAE\xD2\xBB"},                                          // 十一
      {20, "\xB6\xFE\xCA\xAE"},                                          // 二十
      {105, "\xD2\xBB\xB0\xD9\xC1\xE3\xCE\xE5"},                         // 一百零五
      {110, "\xD2\xBB\xB0\xD9\xD2\xBB\xCA\xAE"},                         // 一百一十
      {1000, "\xD2\xBB\xC7\xA7"},                                        // 一千
      {1050, "\xD2\xBB\xC7\xA7\xC1\xE3\xCE\xE5\xCA\xAE"},               // 一千零五十
      {9999, "\xBE\xC5\xC7\xA7\xBE\xC5\xB0\xD9\xBE\xC5\xCA\xAE\xBE\xC5"},  // 九千九百九十九
      {12345, "12345"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(ChineseNumeral(number), text) << number;
}

TEST(SimpleFields, PageNumbersInTheExportForms) {
  Record record;
  auto* number = new CPageNumberField();
  auto* inner = new CInnerPageNumberField();
  auto* count = new CPageCountField();
  record.AddLine({number, inner, count});
  number->SetArabicDigits(false);
  // The setters get no device context, as this test looks at the written text and not at widths.
  number->SetNumber(nullptr, 12);
  inner->SetNumber(nullptr, 3);
  count->SetCount(nullptr, 20);
  // HTML writes Arabic digits although they were turned off, and ends them with a line break. Body
  // text follows the setting and writes 12 as ten and two.
  EXPECT_EQ(record.Write(*number, OUTPUT_HTML), "12\r\n");
  EXPECT_EQ(record.Write(*number, OUTPUT_BODY_TEXT), "\xCA\xAE\xB6\xFE");
  EXPECT_EQ(record.Write(*inner, OUTPUT_CDR), "3");
  EXPECT_EQ(record.Write(*count, OUTPUT_PLAIN_TEXT), "20");
  // The casts give the list one element type, since the three pointers belong to different
  // classes.
  for (CFieldElement* field : {static_cast<CFieldElement*>(number), static_cast<CFieldElement*>(inner),
                               static_cast<CFieldElement*>(count)}) {
    EXPECT_EQ(record.Write(*field, OUTPUT_XML), "");
    EXPECT_EQ(record.Write(*field, OUTPUT_XML_CRLF), "");
  }
}

TEST(SimpleFields, DateTimeWritesItsDisplayTextInThePlainForms) {
  Record record;
  auto* field = new CDateTimeField();
  record.AddLine({field});
  // The angle brackets show which form escapes: HTML must, body text must not. With a four-digit
  // year the text has 1 + 4 + 1 = 6 characters, and the size check guards the substr(1, 4) below.
  field->SetFormat("<%Y>");
  const std::string shown = field->GetDisplayValue();
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(record.Write(*field, OUTPUT_BODY_TEXT), shown);
  EXPECT_EQ(record.Write(*field, OUTPUT_HTML), "&lt;" + shown.substr(1, 4) + "&gt;");
  EXPECT_EQ(record.Write(*field, OUTPUT_XML), "");
}

TEST(SimpleFields, DateTimeReadBackRecomputesFromItsFormat) {
  Record record;
  auto* field = new CDateTimeField();
  CLineObj* line = record.AddLine({field});
  field->SetName("admitted");
  field->SetFormat("%Y");
  // The tag carries the name and the format but not the date shown, so the copy has to work out
  // its display text itself. A format with just the year lets the two texts agree although they
  // are computed at different moments.
  CFieldElement* back = ReadBack(*line, record.Write(*field, OUTPUT_NATIVE));
  auto* copy = static_cast<CDateTimeField*>(back);
  EXPECT_EQ(copy->GetName(), "admitted");
  EXPECT_EQ(copy->GetFormat(), "%Y");
  EXPECT_EQ(copy->GetDisplayValue(), field->GetDisplayValue());
}

TEST(SimpleFields, MensesFormsAndSelections) {
  Record record;
  auto* field = new CMensesField();
  record.AddLine({field});
  field->SetValues("5", "28<30");
  // Body text joins the two values with a slash and leaves the "<" as it is. The XML form puts
  // them in separate elements and must escape it.
  EXPECT_EQ(record.Write(*field, OUTPUT_BODY_TEXT), "5/28<30");
  EXPECT_EQ(record.Write(*field, OUTPUT_XML),
            std::string("<") + texts::kMenses + "><" + texts::kMensesDays + ">5</" + texts::kMensesDays + "><" +
                texts::kMensesCycle + ">28&lt;30</" + texts::kMensesCycle + "></" + texts::kMenses + ">");
  EXPECT_EQ(record.Write(*field, OUTPUT_XML_CRLF), "");
  CByteBuffer buffer;
  // Nothing is selected yet, so nothing is written and the same buffer can be used again. The
  // range 0 to 1 then covers the field's one position, which brings out both values.
  field->WriteSelected(buffer, 2);
  EXPECT_EQ(buffer.GetLength(), 0);
  field->SetSelRange(0, 1);
  field->WriteSelected(buffer, 2);
  EXPECT_EQ(buffer.ToString(), "5/28<30");
}

TEST(SimpleFields, LineBreakClipboardForms) {
  // The mode chooses the form: 1 ends a paragraph, 2 writes a plain line break, 4 closes the open
  // text element and starts a new one for the text that follows, 3 writes nothing. Unlike the
  // menses field, the break writes without having been selected.
  const std::pair<int, std::string> cases[] = {
      {1, "</p>\n"}, {2, "\r\n"}, {4, "</c></p>\n<c props=\"text-type:text\">"}, {3, ""}};
  for (const auto& [mode, text] : cases) {
    CLineBreakField field;
    CByteBuffer buffer;
    field.WriteSelected(buffer, mode);
    EXPECT_EQ(buffer.ToString(), text) << mode;
  }
}

TEST(SimpleFields, CloningCopiesEachKindsOwnData) {
  // The values are set away from a new field's own, so a clone that merely constructed the right
  // class would fail. The locator flag checks the part common to the kinds.
  CPageNumberField number;
  number.SetArabicDigits(false);
  CDateTimeField dateTime;
  dateTime.SetFormat("%m");
  CMensesField menses;
  menses.SetValues("4", "29");
  menses.SetLocatorFlag(true);
  CFieldElement* copies[3] = {};
  ASSERT_TRUE(number.Clone(copies[0]));
  ASSERT_TRUE(dateTime.Clone(copies[1]));
  ASSERT_TRUE(menses.Clone(copies[2]));
  EXPECT_FALSE(static_cast<CPageNumberField*>(copies[0])->UsesArabicDigits());
  EXPECT_EQ(static_cast<CDateTimeField*>(copies[1])->GetFormat(), "%m");
  EXPECT_EQ(static_cast<CMensesField*>(copies[2])->GetDaySpans(), "29");
  EXPECT_TRUE(copies[2]->GetLocatorFlag());
  // The copies were never put on a line, so the test owns them and has to delete them.
  for (CFieldElement* copy : copies) delete copy;
}

TEST(SimpleFields, OnePositionFieldsStepAndMeasureTheirRange) {
  CLineField line;
  line.SetWidth(100);
  int next = 0;
  EXPECT_TRUE(line.StepChar(0, 1, next));
  EXPECT_EQ(next, 1);
  // At position 1 the step has nowhere to go, yet it reports success and leaves the position at 1.
  EXPECT_TRUE(line.StepChar(1, 1, next));
  EXPECT_EQ(next, 1);
  // An end of -1 takes in everything from the start position on, here the full width of 100. From
  // position 1 nothing is left to measure.
  EXPECT_EQ(line.GetRangeWidth(nullptr, 0, -1), 100);
  EXPECT_EQ(line.GetRangeWidth(nullptr, 1, 1), 0);
  CMensesField menses;
  menses.SetWidth(30);
  int rest = 0;
  // The field is 30 wide and is offered 10, yet its one position is returned with no rest. With 0
  // on offer it returns none.
  EXPECT_EQ(menses.FitChars(nullptr, 0, 10, rest, true, 0), 1);
  EXPECT_EQ(rest, 0);
  EXPECT_EQ(menses.FitChars(nullptr, 0, 0, rest, true, 0), 0);
}

TEST(SimpleFields, FieldsRemovedAndBroughtBackByUndoKeepTheirOwnData) {
  Record record;
  auto* number = new CPageNumberField();
  auto* inner = new CInnerPageNumberField();
  auto* date = new CDateTimeField();
  auto* menses = new CMensesField();
  CLineObj* line = record.AddLine({number, inner, date, menses});
  number->ReadAttrs({{"chinese-format", "true"}, {"elem-printabled", "false"}, {"name", "n"}});
  inner->ReadAttrs({{"chinese-format", "true"}});
  date->SetFormat("%Y");
  menses->SetValues("5", "28");
  const std::string before = record.Write(*line, OUTPUT_NATIVE);
  record.engine.StartUserAction();
  // The line has five elements, so the loop starts at index 3, before the line break, and runs
  // down to 0. Going backwards keeps the remaining indexes valid. The four removals belong to one
  // action, so one Undo restores them.
  for (int i = line->GetElementCount() - 2; i >= 0; --i) line->RemoveElement(line->GetElementAt(i), true, true);
  ASSERT_EQ(line->GetElementCount(), 1);
  record.engine.Undo();
  EXPECT_EQ(record.Write(*line, OUTPUT_NATIVE), before);
  // The fields are fetched from the line again, since the objects that Undo puts back need not be
  // the ones the earlier pointers named.
  auto* back = dynamic_cast<CPageNumberField*>(line->GetElementAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->UsesArabicDigits());
  EXPECT_FALSE(back->printable);
  auto* backInner = dynamic_cast<CPageNumberField*>(line->GetElementAt(1));
  // The cast succeeds because an inner page number is also a page number, which is how its digit
  // setting can be asked for.
  ASSERT_NE(backInner, nullptr);
  EXPECT_FALSE(backInner->UsesArabicDigits());
}

namespace {

// A window whose formula and date-format dialogs answer with the values the test gives them.
class DialogWindow : public CEditWndBase {
 public:
  // Returning true stands for a confirmed dialog, and the answer goes out through the reference.
  bool ChooseDateTimeFormat(std::string& chosen) override {
    chosen = format;
    return true;
  }
  // The values passed in are overwritten unseen, so a test must fill days and spans before it
  // opens the dialog.
  bool EditFormula(std::string& d, std::string& s) override {
    d = days;
    s = spans;
    return true;
  }
  std::string format, days, spans;
};

}  // namespace

TEST(SimpleFields, FormulaAndDateFormatChangedInTheirDialogsAreUndoneAndRedone) {
  // Declared before the engine, so that it outlives the engine and the body, which both receive
  // its address.
  DialogWindow window;
  CEditEngine engine(&window);
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  CContentSection* content = body->CreateContentSection();
  engine.AddDocument(body);
  auto* line = new CLineObj(body);
  content->AppendLine(line);
  auto* text = new CTextElement();
  auto* date = new CDateTimeField();
  auto* menses = new CMensesField();
  line->AppendElement(text);
  line->AppendElement(date);
  line->AppendElement(menses);
  line->AppendElement(new CLineBreakField());
  date->SetFormat("%Y");
  menses->SetValues("5", "28");
  auto write = [&]() {
    test::SinkWriter writer(OUTPUT_NATIVE);
    line->Write(writer);
    return writer.Text();
  };
  const std::string before = write();
  // This opens the step for the typing alone. The two dialogs get steps of their own without
  // another call here, which is why three Undos are needed below.
  engine.StartUserAction();
  int at = 0;
  // The third argument asks for an undo record; without it the last Undo would have no typing to
  // take back.
  text->InsertText("ab", at, true, false);
  const std::string typed = write();
  window.days = "7";
  window.spans = "30";
  menses->Activate(0, 0, 0);
  window.format = "%m";
  date->EditValue();
  const std::string edited = write();
  ASSERT_NE(edited.find("days=\"7\""), std::string::npos) << edited;
  ASSERT_NE(edited.find("format=\"%m\""), std::string::npos) << edited;
  // Each dialog is one step: the date format goes back first, then the formula, then the typing.
  engine.Undo();
  // After the first Undo the date format is old again while the formula still shows 7, so the
  // dialogs were not merged into one step.
  EXPECT_NE(write().find("format=\"%Y\""), std::string::npos);
  EXPECT_NE(write().find("days=\"7\""), std::string::npos);
  engine.Undo();
  EXPECT_EQ(write(), typed);
  engine.Undo();
  EXPECT_EQ(write(), before);
  engine.Redo();
  engine.Redo();
  engine.Redo();
  EXPECT_EQ(write(), edited);
  EXPECT_EQ(date->GetFormat(), "%m");
}
