/*
 * Checks how a text element turns its stored source, bytes mixed with backslash control words,
 * into the text it shows and a list of runs that map positions between the two. The tests build an
 * element through AddText and then read its text, runs and positions. Later ones write the element
 * as a tag, read a tag back, or switch the engine's document mode, which decides on braces and on
 * hidden stretches.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

const std::string kZhong = "\xD6\xD0";  // 中
const std::string kComma = "\xA3\xAC";  // ，

}  // namespace

// The source is four bytes, a, two backslashes and b, and shows three. The b at display position 2
// therefore lies at source offset 3, on either side.
TEST(TextElement, EscapedBackslashShowsOneBackslash) {
  Record record;
  CTextElement* text = record.AddText("a\\\\b");
  EXPECT_EQ(text->GetText(), "a\\b");
  ASSERT_EQ(text->GetRunCount(), 1);
  EXPECT_EQ(text->GetRun(0)->type, RUN_ESCAPE);
  EXPECT_EQ(text->GetRun(0)->displayPos, 1);
  EXPECT_EQ(text->DisplayToSource(2, false), 3);
  EXPECT_EQ(text->DisplayToSource(2, true), 3);
}

TEST(TextElement, MarkRunsMapPositionsInFrontOfAndBehindTheirWords) {
  Record record;
  CTextElement* text = record.AddText("\\mark1 ab\\mark0 cd");
  EXPECT_EQ(text->GetText(), "abcd");
  ASSERT_EQ(text->GetRunCount(), 2);
  EXPECT_EQ(text->GetRun(0)->displayPos, 0);
  EXPECT_EQ(text->GetRun(1)->displayPos, 2);
  // The first word with its closing space fills source bytes 0 to 6, ab stands at 7 and 8, and the
  // second word fills 9 to 15, so sourceEnd is one past the word and its space.
  EXPECT_EQ(text->GetRun(1)->sourceStart, 9);
  EXPECT_EQ(text->GetRun(1)->sourceEnd, 16);
  // The flag picks a side of the word: false stays in front of the first word at 0, true goes
  // behind it to 7. At position 2 both give 16, behind the second word.
  EXPECT_EQ(text->DisplayToSource(0, false), 0);
  EXPECT_EQ(text->DisplayToSource(0, true), 7);
  EXPECT_EQ(text->DisplayToSource(2, false), 16);
  EXPECT_EQ(text->DisplayToSource(2, true), 16);
  EXPECT_EQ(text->GetRunState(1, RUN_MARK), 1);
  EXPECT_EQ(text->GetRunState(2, RUN_MARK), 0);
}

TEST(TextElement, UnknownWordsAndTrailingBackslashLeaveNothing) {
  Record record;
  CTextElement* text = record.AddText("a\\bold7 b\\");
  EXPECT_EQ(text->GetText(), "ab");
  EXPECT_EQ(text->GetRunCount(), 0);
  // Counted are x, one backslash for the escaped pair, y and the two bytes of the character; the
  // mark word adds nothing. A lone backslash counts 1 here, although the element's text above
  // leaves it out.
  EXPECT_EQ(CTextElement::CountDisplayBytes("x\\\\y\\mark1 " + kZhong), 5);
  EXPECT_EQ(CTextElement::CountDisplayBytes("\\"), 1);
}

TEST(TextElement, RevisalNumbersReadInEitherOrder) {
  struct Case {
    const char* word;
    int inserted, deleted, value;
  };
  // The number after + is the inserting revision, the one after - the deleting one, and a signed
  // word has the value 1. An unsigned number goes into value alone, so 7 leaves both revisions at
  // 0.
  const Case cases[] = {{"\\revisal-7+2 x", 2, 7, 1}, {"\\revisal+2-7 x", 2, 7, 1}, {"\\revisal7 x", 0, 7, 7},
                        {"\\revisal+3 x", 3, 0, 1},   {"\\revisal0 x", 0, 0, 0}};
  for (const Case& c : cases) {
    Record record;
    CTextElement* text = record.AddText(c.word);
    ASSERT_EQ(text->GetRunCount(), 1) << c.word;
    EXPECT_EQ(text->GetRun(0)->insertRevision, c.inserted) << c.word;
    EXPECT_EQ(text->GetRun(0)->deleteRevision, c.deleted) << c.word;
    EXPECT_EQ(text->GetRun(0)->value, c.value) << c.word;
  }
}

TEST(TextElement, DoubleByteCharactersAreNeverSplit) {
  Record record;
  // the trail byte of 0x95 0x5C is a backslash: it must not start a control word
  CTextElement* text = record.AddText("a\x95\\" "b" + kZhong);
  EXPECT_EQ(text->GetText(), "a\x95\\" "b" + kZhong);
  EXPECT_EQ(text->GetRunCount(), 0);
  // The bytes are a at 0, a pair at 1 and 2, b at 3 and a pair at 4 and 5. Position 2 lies inside
  // the first pair, so it snaps back to 1 with true and forward to 3 with false.
  int pos = 2;
  text->SnapToChar(pos, true);
  EXPECT_EQ(pos, 1);
  pos = 2;
  text->SnapToChar(pos, false);
  EXPECT_EQ(pos, 3);
  int next = 0;
  EXPECT_TRUE(text->StepChar(1, 1, next));
  EXPECT_EQ(next, 3);
  EXPECT_TRUE(text->StepChar(6, -1, next));
  EXPECT_EQ(next, 4);
  // The two ends differ: a step back from 0 succeeds and gives -1, while a step forward from the
  // end at 6 returns false.
  EXPECT_TRUE(text->StepChar(0, -1, next));
  EXPECT_EQ(next, -1);
  EXPECT_FALSE(text->StepChar(6, 1, next));
}

TEST(TextElement, DamagedSourcesRebuildWithinTheirBytes) {
  // The fixed start value makes the rounds the same on each run, so a failing one can be
  // reproduced.
  uint32_t state = 7;
  const std::string seed = "\\revisal+3-2 a\\mark1 " + kZhong + "\\\\\\script1 b\\textcolor255 c\\revisal0 ";
  for (int round = 0; round < 2000; ++round) {
    std::string source = seed;
    // Up to three bytes of a fresh copy are overwritten, fewer if a place is hit twice. The damage
    // can break words, numbers and double-byte pairs alike.
    for (int k = 0; k < 3; ++k) {
      state = state * 1103515245u + 12345u;
      const size_t at = (state >> 8) % source.size();
      source[at] = static_cast<char>(state >> 24);
    }
    Record record;
    CTextElement* text = record.AddText(source);
    for (int i = 0; i < text->GetRunCount(); ++i) {
      const CTextRun* run = text->GetRun(i);
      EXPECT_LE(run->displayPos, text->GetLength());
      EXPECT_LE(run->sourceEnd, static_cast<int>(source.size()));
    }
    // The position behind the last byte is included because it has to map too. The parity of p
    // switches the side flag, so both sides are tried.
    for (int p = 0; p <= text->GetLength(); ++p) {
      const int s = text->DisplayToSource(p, p % 2 == 0);
      EXPECT_GE(s, 0);
      EXPECT_LE(s, static_cast<int>(source.size()));
    }
  }
}

TEST(TextElement, NativeTagRoundTripsEveryEscapedCharacter) {
  Record record;
  // The text already holds an ampersand entity, whose own ampersand must be escaped again, or
  // reading back would give a bare ampersand. Control words are written as they stand.
  CTextElement* text = record.AddText("say \"<a&b>\" &amp; \\mark1 ok\\mark0 ");
  text->SetName("n\"1");
  text->SetCode("c<2>");
  text->bold = true;
  text->insertRevision = 3;
  const std::string tag = record.Write(*text, OUTPUT_NATIVE);
  EXPECT_EQ(tag,
            "<c props=\"text-type:normal; font-weight:bold; font-family:\xCB\xCE\xCC\xE5; font-size:14\" "
            "name=\"n&quot;1\" code=\"c&lt;2&gt;\" codeSystem=\"\"  revisal=\"+3\">"
            "say &quot;&lt;a&amp;b&gt;&quot; &amp;amp; \\mark1 ok\\mark0 </c>");
  CLineObj* line = record.AddLine({});
  CFieldElement* back = ReadBack(*line, tag);
  ASSERT_NE(back, nullptr);
  auto* copy = dynamic_cast<CTextElement*>(back);
  ASSERT_NE(copy, nullptr);
  // Source is compared rather than GetText, so that a lost or changed control word would show.
  EXPECT_EQ(copy->Source(), text->Source());
  EXPECT_EQ(copy->GetName(), "n\"1");
  EXPECT_EQ(copy->GetCode(), "c<2>");
  EXPECT_TRUE(copy->bold);
  EXPECT_EQ(copy->insertRevision, 3);
  EXPECT_EQ(copy->GetTextKind(), E_TEXT_NORMAL);
}

TEST(TextElement, PlainKindIsWrittenAsTextAndReadBackAsNormal) {
  Record record;
  CTextElement* text = record.AddText("x", E_TEXT_TEXT);
  const std::string tag = record.Write(*text, OUTPUT_NATIVE);
  // With start 0, rfind can match at the front alone, which makes this a prefix test.
  EXPECT_EQ(tag.rfind("<c props=\"text-type:text; ", 0), 0u);
  CLineObj* line = record.AddLine({});
  EXPECT_EQ(ReadBack(*line, tag)->GetTextKind(), E_TEXT_NORMAL);
}

TEST(TextElement, BracedKindsDropTheirBracesWhereverTheyStand) {
  Record record;
  CTextElement* single = record.AddText("{v}", E_TEXT_SINGLE);
  // The first > ends the opening tag, so what follows it is the content. Braces are dropped from
  // it in edit mode and kept in read-only mode.
  EXPECT_EQ(record.Write(*single, OUTPUT_NATIVE).substr(record.Write(*single, OUTPUT_NATIVE).find('>') + 1), "v</c>");
  record.engine.SetDocMode(DOCMODE_READONLY);
  const std::string readOnly = record.Write(*single, OUTPUT_NATIVE);
  EXPECT_EQ(readOnly.substr(readOnly.find('>') + 1), "{v}</c>");
  record.engine.SetDocMode(DOCMODE_EDIT);
  // in the header the braces it shows are removed as well, so that the stored value never grows; a value
  // that carries no braces there is written whole
  auto* headerLine = new CLineObj(record.body);
  record.body->GetHeader()->AppendLine(headerLine);
  auto* inHeader = new CTextElement();
  inHeader->SetTextKind(E_TEXT_SINGLE);
  headerLine->AppendElement(inHeader);
  int at = 0;
  inHeader->InsertText("{w}", at, false, false);
  const std::string header = record.Write(*inHeader, OUTPUT_NATIVE);
  EXPECT_EQ(header.substr(header.find('>') + 1), "w</c>");
  auto* bare = new CTextElement();
  bare->SetTextKind(E_TEXT_SINGLE);
  headerLine->AppendElement(bare);
  // Set back so that the second insert starts at the front, whatever the first call left in it.
  at = 0;
  bare->InsertText("w", at, false, false);
  const std::string whole = record.Write(*bare, OUTPUT_NATIVE);
  EXPECT_EQ(whole.substr(whole.find('>') + 1), "w</c>");
}

TEST(TextElement, ChangePropsTextHoldsNeitherTypeNorLayer) {
  Record record;
  CTextElement* text = record.AddText("x");
  text->SetName("n");
  text->SetLocatorFlag(true);
  EXPECT_EQ(text->GetPropsText(),
            " props=\"font-family:\xCB\xCE\xCC\xE5; font-size:14\" name=\"n\" code=\"\" codeSystem=\"\"  "
            "locator-flag=\"true\">");
}

TEST(TextElement, SetTextAddsBracesForBracedKindsInTheActiveSection) {
  struct Case {
    int kind;
    int mode;
    const char* expected;
  };
  const Case cases[] = {{E_TEXT_COMMENT, DOCMODE_EDIT, "{x}"},
                        {E_TEXT_NORMAL, DOCMODE_EDIT, "x"},
                        {E_TEXT_TEXT, DOCMODE_EDIT, "x"},
                        {E_TEXT_COMMENT, DOCMODE_READONLY, "x"},
                        {E_TEXT_FORMAT, DOCMODE_DESIGN, "{x}"}};
  for (const Case& c : cases) {
    Record record;
    // The mode is set before the text, because SetText decides on braces by kind and mode
    // together.
    record.engine.SetDocMode(c.mode);
    CTextElement* text = record.AddText("", c.kind);
    text->SetText("x");
    EXPECT_EQ(text->Source(), c.expected) << c.kind << " " << c.mode;
  }
}

TEST(TextElement, ScriptAppliesToTheWholeElementWithoutInnerRuns) {
  Record record;
  CTextElement* plain = record.AddText("abc");
  plain->script = 1;
  EXPECT_EQ(plain->GetScriptAt(1), 1);
  // Script 2 covers b alone. With these runs present, a at 0 gives 0 despite the element's own 1,
  // while position -1 asks for the element's own value.
  CTextElement* runs = record.AddText("a\\script2 b\\script0 c");
  runs->script = 1;
  EXPECT_EQ(runs->GetScriptAt(0), 0);
  EXPECT_EQ(runs->GetScriptAt(1), 2);
  EXPECT_EQ(runs->GetScriptAt(-1), 1);
}

TEST(TextElement, MarkedRangeCoversTheKeywordAround) {
  Record record;
  CTextElement* text = record.AddText("a\\keyword1 bcd\\keyword0 e");
  CCursorPos start, end;
  ASSERT_TRUE(text->GetMarkedRange(2, start, end));
  // The text is abcde and the range is half-open: 1 is in front of b, 4 behind d. Position 4
  // itself already counts as outside the keyword.
  EXPECT_EQ(start.charpos, 1);
  EXPECT_EQ(end.charpos, 4);
  EXPECT_TRUE(text->IsInKeyword(2));
  EXPECT_FALSE(text->GetMarkedRange(4, start, end));
  text->SelectKeywordAt(2);
  EXPECT_EQ(text->GetSelectedText(), "bcd");
}

TEST(TextElement, DeletedStretchesVanishInTheCleanView) {
  Record record;
  record.AddRevision(5, 1, false);
  CTextElement* text = record.AddText("a\\revisal-5 bc\\revisal0 d\\revisal-9 e\\revisal0 ");
  EXPECT_EQ(text->GetText(), "abcde");
  record.engine.SetDocMode(DOCMODE_CLEAN);
  // The text depends on the mode at the time it is built, so it is rebuilt after the switch.
  // Revision 5 then hides bc.
  text->Rebuild(false);
  EXPECT_EQ(text->GetText(), "ade");  // revision 9 is unknown: level 0, not hidden
  text->deleteRevision = 5;
  text->Rebuild(false);
  EXPECT_EQ(text->GetText(), "");
}
