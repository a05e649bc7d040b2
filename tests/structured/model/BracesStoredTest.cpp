// The braces that the input kinds show around their value while the record is edited never reach the stored
// record, also where revision words stand outside them (a whole value marked as inserted or deleted), and
// leaving and re-entering an editing area keeps those words in place.

#include <gtest/gtest.h>

#include <filesystem>
#include <cctype>
#include <fstream>
#include <random>

#include "platform/win/Folders.h"
#include "structured/engine/DocWriters.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TextElement.h"
#include "tests/structured/engine/StorageFixture.h"
#include "tests/structured/model/SinkWriter.h"

using namespace structured;

namespace {

namespace fs = std::filesystem;

// One value in its two forms, which differ only in the first and last characters shown. In the
// format case the closing brace lies inside the deleted span, so removing it must leave \revisal-1
// and \revisal0 around the 3.
struct BracedCase {
  int kind;
  const char* source;  // as the element holds it while edited
  const char* stored;  // as the record stores it
};

// The index of a case is also its line number in the content section: the test of re-entering
// pairs line i with entry i, so Build must give each case exactly one line.
const BracedCase kCases[] = {
    {E_TEXT_COMMENT, "\\revisal-1 {abc}\\revisal0 ", "\\revisal-1 abc\\revisal0 "},
    {E_TEXT_SINGLE, "\\revisal+1 {\xD6\xB5}\\revisal0 ", "\\revisal+1 \xD6\xB5\\revisal0 "},
    {E_TEXT_FORMAT, "{12\\revisal-1 3}\\revisal0 ", "12\\revisal-1 3\\revisal0 "},
    {E_TEXT_MULTY, "\\mark1 {a}\\mark0 ", "\\mark1 a\\mark0 "},
    {E_TEXT_COMMENT, "{x}", "x"},
};

// A record holding each case in the content and in the header.
void Build(CEditEngine& engine, CEditWndBase& window) {
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  engine.AddDocument(body);
  // The revision words in the cases name revision 1, so the record has to hold it.
  body->AddRevision(1, 1, "Doctor", "D01", "2024-05-06 07:08:09", "ward-pc", 0);
  CContentSection* content = body->CreateContentSection();
  // The casts give both sections one base type; a braced list of two different pointer types would
  // not compile in this loop.
  for (CSectionObj* section : {static_cast<CSectionObj*>(body->GetHeader()), static_cast<CSectionObj*>(content)}) {
    for (const BracedCase& c : kCases) {
      auto* line = new CLineObj(body);
      section->AppendLine(line);
      CFieldElement* element = CreateFieldElement(FET_TEXT, c.kind);
      line->AppendElement(element);
      line->AppendElement(new CLineBreakField());
      static_cast<CTextElement*>(element)->SetSourceText(c.source);
    }
  }
}

// Collects the shown text of the first element of each line, header before content. The fixed
// order lets two results be compared as whole vectors; a line that does not begin with a text
// element is skipped.
std::vector<std::string> Displays(CEditEngine& engine) {
  std::vector<std::string> out;
  CDocBody* body = engine.GetCurrentDocument();
  for (CSectionObj* section : {static_cast<CSectionObj*>(body->GetHeader()),
                               static_cast<CSectionObj*>(body->GetContent())}) {
    for (int i = 0; i < section->GetLineCount(); ++i) {
      auto* text = dynamic_cast<CTextElement*>(section->GetLineAt(i)->GetElementAt(0));
      if (text != nullptr) out.push_back(text->GetText());
    }
  }
  return out;
}

}  // namespace

TEST(BracesStored, RevisionWordsOutsideTheBracesLeaveNoBracesInTheRecord) {
  CEditWndBase window;
  CEditEngine engine(&window);
  Build(engine, window);
  const std::string text = test::WriteNativeText(engine);
  for (const BracedCase& c : kCases) {
    // The match is anchored on the end of the opening tag and on the closing tag, so a brace left
    // at either end of the value would make it fail.
    EXPECT_NE(text.find(std::string(">") + c.stored + "</c>"), std::string::npos) << c.stored;
  }
  // Nothing else in this record contains a brace, so the whole text can be searched.
  EXPECT_EQ(text.find("{"), std::string::npos) << text;
  const std::vector<std::string> shown = Displays(engine);
  for (const std::string& display : shown) {
    EXPECT_EQ(display.front(), '{');
    // The search starts behind the first character, so it finds a second opening brace and not the
    // expected one.
    EXPECT_EQ(display.find('{', 1), std::string::npos) << display;
  }

  // Reopened, each value shows what it showed before; saved again, the bytes are the same.
  const std::string path = (fs::path(platform::TempFolder()) / "braces-stored.zuz").string();
  ASSERT_TRUE(engine.SaveDocument(path, OUTPUT_NATIVE, 0));
  std::string previous = test::ReadFileBytes(path);
  // Two rounds show that nothing builds up: each one loads what the round before saved and writes
  // it over the same file.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    CEditWndBase again;
    CEditEngine reopened(&again);
    ASSERT_TRUE(reopened.LoadDocument(path, OUTPUT_NATIVE));
    EXPECT_EQ(Displays(reopened), shown);
    EXPECT_EQ(test::WriteNativeText(reopened), text);
    ASSERT_TRUE(reopened.SaveDocument(path, OUTPUT_NATIVE, 0));
    EXPECT_EQ(test::ReadFileBytes(path), previous);
    previous = test::ReadFileBytes(path);
  }
  fs::remove(path);
}

TEST(BracesStored, LeavingAndReenteringTheEditingAreaKeepsTheWords) {
  CEditWndBase window;
  CEditEngine engine(&window);
  Build(engine, window);
  CDocBody* body = engine.GetCurrentDocument();
  CContentSection* content = body->GetContent();
  for (int i = 0; i < content->GetLineCount(); ++i) {
    auto* text = static_cast<CTextElement*>(content->GetLineAt(i)->GetElementAt(0));
    const BracedCase& c = kCases[i];
    // This call stands for leaving the area: the braces go from the source, and the revision and
    // mark words stay in place.
    text->UpdateText(false, false, true, false);
    EXPECT_EQ(text->Source(), c.stored);
    text->UpdateText(false, true, false, false);
    // The braces come back around all that is shown; the display text carries one pair.
    const std::string display = text->GetText();
    ASSERT_GE(display.size(), 2u);
    EXPECT_EQ(display.front(), '{') << display;
    EXPECT_EQ(display.back(), '}') << display;
    EXPECT_EQ(display.find('{', 1), std::string::npos) << display;
    // The source is set again because re-entering may place the braces differently around the
    // words; the second removal then starts from the same form as the first.
    text->SetSourceText(c.source);
    text->UpdateText(false, false, true, true);
    EXPECT_EQ(text->Source(), c.stored);
    // The marked plain text shows a prompt's value in one pair of braces.
    text->SetSourceText(c.source);
    if (c.kind == E_TEXT_COMMENT) {
      test::SinkWriter writer(OUTPUT_MARKUP);
      text->Write(writer);
      std::string marked = writer.Text();
      // The collected output may end in a zero byte, which is not part of the value.
      if (!marked.empty() && marked.back() == '\0') marked.pop_back();
      // In the marked text the braces stand outside the words: the first case, whose source has
      // \revisal-1 before the brace, is written with the brace first.
      EXPECT_EQ(marked, std::string("{") + c.stored + "}");
    }
  }
}

namespace {

// The source without the bytes of its first and last character shown, when these are the braces: a
// reference written plainly, character by character.
std::string ReferenceStripped(const std::string& source) {
  // Lists the characters that are shown, leaving out control words, so the first and last entries
  // are the places where braces may be removed.
  std::vector<std::pair<size_t, size_t>> shown;  // start, length
  for (size_t i = 0; i < source.size();) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    if (c == '\\') {
      // A doubled backslash shows as one character; its second byte is taken as the place shown.
      if (i + 1 < source.size() && source[i + 1] == '\\') {
        shown.emplace_back(i + 1, 1);
        i += 2;
        continue;
      }
      // A control word is the backslash, its letters, then digits and signs. Stepping over the
      // backslash first makes sure the loop moves on even if no letter follows.
      ++i;
      while (i < source.size() && std::isalpha(static_cast<unsigned char>(source[i]))) ++i;
      while (i < source.size() && (std::isdigit(static_cast<unsigned char>(source[i])) || source[i] == '+' ||
                                   source[i] == '-')) {
        ++i;
      }
      // Only one blank belongs to the control word; a second one is a shown character and can be
      // the first or last of the value.
      if (i < source.size() && source[i] == ' ') ++i;
      continue;
    }
    // A double-byte character is taken whole, so that its second byte is not mistaken for a brace
    // or backslash. A lead byte at the very end counts as a single character.
    const size_t length = c >= 0x81 && c <= 0xFE && i + 1 < source.size() ? 2 : 1;
    shown.emplace_back(i, length);
    i += length;
  }
  // A lone brace is no pair and stays in the value.
  if (shown.size() < 2) return source;
  const auto [first, firstLength] = shown.front();
  const auto [last, lastLength] = shown.back();
  if (firstLength != 1 || lastLength != 1 || source[first] != '{' || source[last] != '}') return source;
  // For "\mark1 {a}\mark0 " the braces are at 7 and 9, so bytes 0 to 6, byte 8 and everything from
  // 10 on are kept, which gives "\mark1 a\mark0 ".
  return source.substr(0, first) + source.substr(first + 1, last - first - 1) + source.substr(last + 1);
}

}  // namespace

TEST(BracesStored, TheStoredValueIsTheSourceWithoutTheBracesShownOnRandomSources) {
  CEditWndBase window;
  CEditEngine engine(&window);
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  engine.AddDocument(body);
  CContentSection* content = body->CreateContentSection();
  auto* line = new CLineObj(body);
  content->AppendLine(line);
  auto* prompt = static_cast<CTextElement*>(CreateFieldElement(FET_TEXT, E_TEXT_COMMENT));
  line->AppendElement(prompt);
  line->AppendElement(new CLineBreakField());
  // Each control word carries its closing blank, so a letter or blank from the next piece cannot
  // become part of it. The double-byte characters are whole pieces and are never cut.
  const char* const pieces[] = {"{", "}", "a", "\xD6\xB5", "\xB0\xA1", "\\revisal-1 ", "\\revisal0 ", "\\mark1 ",
                                "\\script0 ", "\\\\", " "};
  // A fixed seed gives the same 400 sources on every run, so a failure can be repeated.
  std::mt19937 random(20261228);
  for (int round = 0; round < 400; ++round) {
    std::string source;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) source += pieces[random() % std::size(pieces)];
    prompt->SetSourceText(source);
    test::SinkWriter writer(OUTPUT_NATIVE);
    prompt->Write(writer);
    std::string tag = writer.Text();
    if (!tag.empty() && tag.back() == '\0') tag.pop_back();
    const size_t open = tag.find('>');
    ASSERT_NE(open, std::string::npos);
    // The value lies between the first closing angle bracket and the end tag, which is four
    // characters long. With 9 characters in all and the bracket at 2, the length is 9 - 2 - 1 - 4
    // = 2.
    const std::string stored = UnescapeText(tag.substr(open + 1, tag.size() - open - 1 - 4));
    EXPECT_EQ(stored, ReferenceStripped(source)) << source;
  }
}
