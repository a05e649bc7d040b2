// The RTF reader against real documents: text and formatting in the body text, page setup, tables, pictures,
// embedded objects, shapes and fields, the bounds of the reader, and damaged input.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <random>
#include <string>
#include <vector>

#include "editor/control/RtfByteStack.h"
#include "editor/control/RtfReader.h"
#include "editor/drawing/Image.h"
#include "editor/drawing/OleObj.h"
#include "editor/drawing/WmfFrame.h"
#include "editor/model/CellText.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/text/Cp936.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/support/EmfBuilder.h"
#include "tests/support/OfficeDrawing.h"
#include "tests/support/WmfBuilder.h"
#include "tests/support/TestEnvironment.h"

namespace pellon {
namespace {

// Feeds RTF to the reader, mostly as short literal documents, and looks at what arrives in the
// document: runs of text with their attributes, paragraph rows, table frames, images, metafiles
// and embedded objects. Import() reads bytes into the fixture's first work form; Runs(), Text(),
// Find() and Objects() then collect the result from the body text and the pages. Lengths come in
// as twips, 1440 to the inch, and are checked in tenths of a millimetre, 254 to the inch. The last
// tests read whole files and damaged copies of one, where a known result code is all that is
// asked.
std::string Utf8Of(std::string_view cellText) {
  std::string cells(cellText);
  FromCharCellText(cells, false);
  return platform::Cp936ToUtf8(cells);
}

// Text and attributes are copies, but row points into the document and is valid only while that
// paragraph exists.
struct TextRun {
  std::string text;  // UTF-8, paragraph marks as "\r"
  SenAttrib attrib;
  const CTextRow* row = nullptr;
};

// A new document with a view on its first work form for each test. Import() may be called more
// than once: later text and objects are added to what is there, and page settings stay until a
// valid new value comes, so counts after a second import include the first.
class RtfImport : public ::testing::Test {
 protected:
  RtfImport() {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
  }
  std::int16_t Import(const std::string& rtf) { return ImportRtfBytes(&view, rtf); }
  CTextObj* Body() const { return form->FindTextObjByIndex(0); }

  // Every run of every body text object, in order.
  std::vector<TextRun> Runs() const {
    std::vector<TextRun> runs;
    // The highest index is itself in use, hence the <=, and an index without a text object answers
    // null and is passed over.
    for (int i = 0; i <= form->GetMaxObjIndex(); ++i) {
      const CTextObj* body = form->FindTextObjByIndex(i);
      if (body == nullptr) continue;
      for (const CTextRow* row : body->Rows())
        for (const CSentence* run : row->Runs()) runs.push_back({Utf8Of(run->Text()), run->Attrib(), row});
    }
    return runs;
  }
  std::string Text() const {
    std::string text;
    for (const TextRun& run : Runs()) text += run.text;
    return text;
  }
  // The run holding the text, or null.
  const TextRun* Find(const std::string& text) {
    // The runs are kept in the member so that the returned pointer outlives this call. The next
    // Find() refills the vector and makes earlier pointers invalid, so a result should be used
    // before searching again. The first run that holds the text wins.
    runs_ = Runs();
    for (const TextRun& run : runs_)
      if (run.text.find(text) != std::string::npos) return &run;
    return nullptr;
  }
  // The objects of a kind: carried by sentences and placed on pages.
  template <class T>
  std::vector<T*> Objects() const {
    // An object can stand in the line of text, where a run carries it, or lie freely on a page, so
    // both places are searched. A run without an object gives null and drops out at the cast.
    // Objects of a class derived from T are counted as well.
    std::vector<T*> found;
    for (int i = 0; i <= form->GetMaxObjIndex(); ++i) {
      const CTextObj* body = form->FindTextObjByIndex(i);
      if (body == nullptr) continue;
      for (const CTextRow* row : body->Rows())
        for (const CSentence* run : row->Runs())
          if (auto* object = dynamic_cast<T*>(run->GetFollowObj())) found.push_back(object);
    }
    for (const CTablePage* page : form->Pages())
      for (CBasicObj* object : page->Objects())
        if (auto* typed = dynamic_cast<T*>(object)) found.push_back(typed);
    return found;
  }

  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
  std::vector<TextRun> runs_;
};

// ---- the byte stack and keyword rules ----

TEST(RtfByteStack, FillsExactlyAndRefusesOneMoreByteAndPopsOnlyWhatIsStored) {
  CByteStack stack;
  ASSERT_TRUE(stack.Init(4096));
  const std::vector<char> block(4096, 'x');
  // The stack takes exactly its 4096 bytes; the single byte after them is refused whole, and the
  // block popped below is unchanged by the failed push.
  EXPECT_EQ(stack.Push(block.data(), 4096), CByteStack::kOk);
  const char one = 'y';
  EXPECT_EQ(stack.Push(&one, 1), CByteStack::kFull);
  std::vector<char> back(4096);
  EXPECT_EQ(stack.Pop(back.data(), 4096), CByteStack::kOk);
  EXPECT_EQ(back, block);
  char out = 0;
  EXPECT_EQ(stack.Pop(&out, 1), CByteStack::kEmpty);
  // Once the memory is released there is no room at all, so a push answers kFull and writes
  // nothing.
  stack.Free();
  EXPECT_EQ(stack.Push(&one, 1), CByteStack::kFull);
}

TEST(RtfKeywords, MatchWhenTheNextCharacterIsNoLowercaseLetter) {
  struct Case {
    const char* token;
    const char* keyword;
    bool match;
  };
  // A keyword ends where the lowercase letters end. In "\par12" the character after "\par" is a
  // digit, so it matches; in "\pard" it is another letter, so the token is a different word. A
  // token shorter than the keyword, such as "\f" for "\fs", never matches.
  for (const Case& c : {Case{"\\par", "\\par", true}, Case{"\\par12", "\\par", true}, Case{"\\pard", "\\par", false},
                        Case{"\\b0", "\\b", true}, Case{"\\blue255", "\\b", false}, Case{"\\ulnone", "\\ul", false},
                        Case{"\\f", "\\fs", false}, Case{"\\fs24", "\\f", false}}) {
    EXPECT_EQ(rtf::MatchKeyword(c.token, c.keyword), c.match) << c.token << " " << c.keyword;
  }
  EXPECT_EQ(rtf::KeywordValue("\\li-360"), -360);
  EXPECT_EQ(rtf::KeywordValue("\\fs24"), 24);
  // A keyword without digits has its own answer, so that "\b" can be told from "\b0", which
  // switches bold off.
  EXPECT_EQ(rtf::KeywordValue("\\b"), rtf::kNoValue);
  // Too many digits for 32 bits stop at the greatest positive value, 2147483647, and do not wrap
  // round to a negative one.
  EXPECT_EQ(rtf::KeywordValue("\\fs99999999999999"), 0x7FFFFFFF);
}

// ---- text and formatting ----

TEST_F(RtfImport, ParEndsAParagraphButPardDoesNot) {
  ASSERT_EQ(Import("{\\rtf1 one\\pard two\\par three}"), rtf::kOk);
  const std::string text = Text();
  // \pard only resets the paragraph's properties, so "one" and "two" run together, and the single
  // mark comes from \par. The blank after each control word is its delimiter and no text.
  EXPECT_NE(text.find("onetwo\r"), std::string::npos) << text;
  EXPECT_NE(text.find("three"), std::string::npos);
  // Importing alone does not mark the document as modified.
  EXPECT_EQ(doc.IsModified(), 0);
}

TEST_F(RtfImport, BoldItalicUnderlineAndSizeFollowTheCharacterState) {
  // Sizes are given in half points, so \fs40 is 20 points. Leaving a group brings back the state
  // from before it, and \plain returns to the default of 12 points, which the run P shows.
  ASSERT_EQ(Import("{\\rtf1 {\\b B}\\b0 N{\\i I}{\\ul U\\ul0 X}\\fs40 S\\plain P}"), rtf::kOk);
  EXPECT_EQ(Find("B")->attrib.Weight, 700);
  EXPECT_EQ(Find("N")->attrib.Weight, 400);
  EXPECT_EQ(Find("I")->attrib.Italic, 1);
  EXPECT_EQ(Find("U")->attrib.UnderLine, 1);
  EXPECT_EQ(Find("X")->attrib.UnderLine, 0);
  EXPECT_EQ(Find("S")->attrib.FontNum, 20);
  EXPECT_EQ(Find("P")->attrib.FontNum, 12);
}

TEST_F(RtfImport, ColourTableKeepsEachColourOnceSoCf2IsTheThirdListedColour) {
  // The lone semicolon fills entry 0, so \cf1 is black and \cf2 is red. Colours are stored with
  // red in the lowest byte, which makes red 0x0000FF. There is no entry 9, and that run falls back
  // to black.
  ASSERT_EQ(Import("{\\rtf1{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}{\\cf1 K}{\\cf2 R}{\\cf9 Z}}"),
            rtf::kOk);
  EXPECT_EQ(Find("K")->attrib.FontColor, 0x000000u);
  EXPECT_EQ(Find("R")->attrib.FontColor, 0x0000FFu);
  EXPECT_EQ(Find("Z")->attrib.FontColor, 0x000000u);
}

TEST_F(RtfImport, FontTableNamesTheRunsFontAndALoneHighByteIsSymbol) {
  // The second font has a \panose group in front of its name, and its digits must not become part
  // of the name. Each table entry ends with a semicolon that is not part of the name either.
  ASSERT_EQ(Import("{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\froman{\\*\\panose 0202}Times "
                   "New Roman;}}\\f1 Latin{\\'b7}\\f0 \\'c4\\'e3}"),
            rtf::kOk);
  EXPECT_EQ(Find("Latin")->attrib.FontName, "Times New Roman");
  EXPECT_EQ(Find("你")->attrib.FontName, platform::Utf8ToCp936("宋体"));
  bool symbol = false;
  // The byte 0xB7 is alone in its group, so no second byte can complete a double-byte character;
  // it is taken as a character of the Symbol font.
  for (const TextRun& run : Runs()) symbol = symbol || run.attrib.FontName == "Symbol";
  EXPECT_TRUE(symbol);
}

TEST_F(RtfImport, DoubleByteTextKeepsTrailBytesThatLookLikeDelimiters) {
  // "\xC4\xE3" is 你, "\x95\x5C" has a backslash as its second byte.
  ASSERT_EQ(Import(std::string("{\\rtf1 \\'c4\\'e3\xC4\xE3") + "\x95\\" + "z}"), rtf::kOk);
  const std::string text = Text();
  EXPECT_NE(text.find("你你"), std::string::npos) << text;
  // Had the backslash been taken as the start of a control word, it would have read "\z" and the
  // pair would have been torn apart. A lead byte has to claim the byte after it before delimiters
  // are looked for.
  EXPECT_NE(text.find(platform::Cp936ToUtf8(std::string("\x95\\", 2))), std::string::npos);
}

TEST_F(RtfImport, UnknownIgnorableGroupsAndHeadersLeaveNoTrace) {
  ASSERT_EQ(Import("{\\rtf1{\\*\\generator Gen;}{\\*\\pgdsctbl{\\pgdsc0 Default Page Style;}}{\\header \\pard Head\\par}"
                   "{\\footerr Foot}{\\info{\\title T}}{\\unknown kept}body}"),
            rtf::kOk);
  const std::string text = Text();
  EXPECT_EQ(text.find("Gen"), std::string::npos) << text;
  EXPECT_EQ(text.find("Page Style"), std::string::npos) << text;
  EXPECT_EQ(text.find("Head"), std::string::npos);
  EXPECT_EQ(text.find("Foot"), std::string::npos);
  // This works only because no other part of the input that is kept contains a capital T.
  EXPECT_EQ(text.find("T"), std::string::npos);
  // A group that is not marked ignorable is read as it stands.
  EXPECT_NE(text.find("kept"), std::string::npos);
  EXPECT_NE(text.find("body"), std::string::npos);
}

// Characters code page 936 cannot hold become "?", and one message after the import names each of them once.
TEST(RtfUnicode, CharactersReplaceTheirFallbackAndAControlSymbolSwallowsItsLetters) {
  // text is looked for as a part of the result, in UTF-8. unheld lists the characters that the
  // message has to name, in order of first appearance; empty means that no message may come.
  struct Case {
    const char* rtf;
    const char* text;
    const char* unheld = "";
  };
  const Case cases[] = {
      {"{\\rtf1 a\\u30149\\'3fb}", "a病b"},                    // one fallback byte, escaped
      {"{\\rtf1 a\\u30149?b}", "a病b"},                        // one fallback byte as it stands
      {"{\\rtf1\\uc2 a\\u30149\\'b2\\'a1b}", "a病b"},          // two fallback bytes
      {"{\\rtf1\\uc0 a\\u30149 b}", "a病b"},                   // none
      {"{\\rtf1 {\\uc2 x}a\\u30149\\'3fb}", "xa病b"},          // \uc belongs to its group
      {"{\\rtf1 a\\u-248\\'3fb}", "a\xEF\xBC\x88" "b"},        // negative: 65536 - 248 = U+FF08
      {"{\\rtf1 a\\u8212\\'3f\\u8451\\'3fb}", "a—℃b"},         // em dash and degree Celsius exist in 936
      {"{\\rtf1 a\\u55357\\'3f\\u56832\\'3fb}", "a?b", "😀"},  // beyond the basic plane: "?"
      {"{\\rtf1 a\\u1488\\'3fb}", "a?b", "א"},                 // Hebrew has no place in 936
      {"{\\rtf1 a\\u55360\\'3f\\u56320\\'3f\\u1488\\'3f\\u-10176\\'3f\\u-9216\\'3fb}", "a???b", "𠀀א"},
      {"{\\rtf1 a\\u30149\\par b}", "a病b"},                   // a control word is one fallback character
      {"{\\rtf1 a{\\u30149}b}", "a病b"},                       // a brace ends the fallback
      {"{\\rtf1 a \\~xyz c}", "a c"},
  };
  for (const Case& c : cases) {
    // A responder and a document for each case: a message left from an earlier case would be
    // counted here, and text already there could satisfy the search.
    platform::ScriptedMessageResponder responder;
    CPellonData document;
    document.NewDocument();
    CTableView caseView{&document};
    caseView.SetCurWorkForm(document.GetWorkForm(0));
    ASSERT_EQ(ImportRtfBytes(&caseView, c.rtf), rtf::kOk) << c.rtf;
    std::string text;
    for (const CTextRow* row : document.GetWorkForm(0)->FindTextObjByIndex(0)->Rows())
      for (const CSentence* run : row->Runs()) text += Utf8Of(run->Text());
    EXPECT_NE(text.find(c.text), std::string::npos) << c.rtf << " gave " << text;
    if (*c.unheld == '\0') {
      EXPECT_TRUE(responder.Messages().empty()) << c.rtf;
      continue;
    }
    ASSERT_EQ(responder.Messages().size(), 1u) << c.rtf;
    // The line break after the characters shows that the list ends there and names nothing
    // further.
    EXPECT_TRUE(responder.Messages()[0].text.contains(QString::fromUtf8(c.unheld) + "\n")) << c.rtf;
    EXPECT_TRUE(responder.Messages()[0].text.contains(QStringLiteral("“?”"))) << c.rtf;
  }
}

TEST_F(RtfImport, AssociatedPropertiesFormatTheDoubleByteTextTheyGovern) {
  // \ab is the bold of the associated properties. After \dbch these govern double-byte text, so
  // the character is bold without a plain \b, while the generator group before it is skipped.
  ASSERT_EQ(Import("{\\rtf1\\ansi{\\*\\generator X;}{\\dbch\\ab \\u30149\\'3f}\\par}"), rtf::kOk);
  ASSERT_NE(Find("病"), nullptr) << Text();
  EXPECT_EQ(Find("病")->attrib.Weight, 700);
  EXPECT_EQ(Text().find("X"), std::string::npos);
}

TEST_F(RtfImport, AssociatedPropertiesAfterDbchOnlyReachDoubleByteCharacters) {
  // Two sets of properties are kept side by side. \f1\fs20 gives the Latin letters Western at 10
  // points; after \dbch, \af2\afs32\ai gives the Chinese character Eastern, 16 points and italic.
  // The choice is made for each character, so "cd" after the Chinese one is Western again.
  ASSERT_EQ(Import("{\\rtf1{\\fonttbl{\\f1 Western;}{\\f2 Eastern;}}"
                   "\\pard{\\rtlch\\ab\\afs40 \\ltrch\\loch\\f1\\fs20\\dbch\\af2\\afs32\\ai ab\\u20154\\'3fcd}"
                   "{\\dbch\\ab\\plain \\u20013\\'3f}\\par}"),
            rtf::kOk);
  const std::vector<TextRun> runs = Runs();
  // Returns a copy, and an empty run together with a recorded failure when nothing matches, so the
  // checks below go on without a null pointer.
  auto run = [&](const std::string& text) {
    for (const TextRun& r : runs)
      if (r.text.find(text) != std::string::npos) return r;
    ADD_FAILURE() << text << " not found";
    return TextRun{};
  };
  const TextRun latin = run("ab");
  const TextRun wide = run("人");
  EXPECT_EQ(latin.attrib.FontName, "Western");
  EXPECT_EQ(latin.attrib.FontNum, 10);
  EXPECT_EQ(latin.attrib.Weight, 400);  // \ab after \rtlch describes right-to-left text only
  EXPECT_EQ(latin.attrib.Italic, 0);
  EXPECT_EQ(wide.attrib.FontName, "Eastern");
  EXPECT_EQ(wide.attrib.FontNum, 16);
  EXPECT_EQ(wide.attrib.Italic, 1);
  EXPECT_EQ(wide.attrib.Weight, 400);
  EXPECT_EQ(run("cd").attrib.FontName, "Western");
  EXPECT_EQ(run("中").attrib.Weight, 400);  // \plain ends the associated properties too
}

TEST_F(RtfImport, PageBreakBeforeAParagraphAndExplicitPageBreaksBreakThePage) {
  ASSERT_EQ(Import("{\\rtf1 one\\par\\pard\\pagebb two\\par three\\page four\\par}"), rtf::kOk);
  int breaks = 0;
  for (int i = 0; i <= form->GetMaxObjIndex(); ++i)
    if (const CTextObj* body = form->FindTextObjByIndex(i))
      for (const CTextRow* row : body->Rows())
        for (const CSentence* run : row->Runs()) breaks += run->IsPageBreak() ? 1 : 0;
  // One break comes from \pagebb in front of "two" and one from \page in front of "four"; two
  // breaks make at least three pages.
  EXPECT_EQ(breaks, 2);
  const std::string text = Text();
  EXPECT_LT(text.find("one"), text.find("two"));
  EXPECT_LT(text.find("three"), text.find("four"));
  EXPECT_GE(form->GetPageCount(), 3);
}

// A record written by a word processor of today (made from writer-record.html): every Chinese character comes
// as \u with a "?" fallback, bold Chinese as \dbch\ab, and the second page begins with \pagebb.
TEST_F(RtfImport, RecordWrittenByAWordProcessorKeepsItsTextCellsAndBoldRuns) {
  ASSERT_TRUE(ImportRtf(&view, velmora::test::SourceRoot() + "/tests/editor/control/data/writer-record.rtf"));
  const std::string text = Text();
  EXPECT_NE(text.find("病程记录：患者发热三天，体温38.5℃，Line 1。"), std::string::npos) << text;
  EXPECT_NE(text.find("诊断：上呼吸道感染"), std::string::npos) << text;
  EXPECT_NE(text.find("第二页 ABC"), std::string::npos) << text;
  // Every Chinese character in the file has a "?" as its fallback, so a single one left in the
  // text would mean that a fallback was not skipped.
  EXPECT_EQ(text.find("?"), std::string::npos) << text;
  EXPECT_EQ(text.find("LibreOffice"), std::string::npos) << text;
  EXPECT_EQ(text.find("Default Page Style"), std::string::npos) << text;
  for (const char* bold : {"发热", "诊断"}) {
    ASSERT_NE(Find(bold), nullptr) << bold;
    EXPECT_EQ(Find(bold)->attrib.Weight, 700) << bold;
    std::string run = Find(bold)->text;
    // The paragraph mark may belong to the last run of a paragraph. Without it the run has to be
    // exactly the bold word, so no neighbouring text has become bold with it.
    std::erase(run, '\r');
    EXPECT_EQ(run, bold);
  }
  EXPECT_EQ(Find("三天")->attrib.Weight, 400);
  bool pageBreak = false;
  for (int i = 0; i <= form->GetMaxObjIndex(); ++i)
    if (const CTextObj* body = form->FindTextObjByIndex(i))
      for (const CTextRow* row : body->Rows())
        for (const CSentence* run : row->Runs()) pageBreak = pageBreak || run->IsPageBreak();
  EXPECT_TRUE(pageBreak);
  EXPECT_GE(form->GetPageCount(), 2);

  const auto tables = Objects<CTableFrame>();
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_EQ(tables[0]->GetRowCount(), 2);
  ASSERT_EQ(tables[0]->GetColCount(), 2);
  const std::string expected[2][2] = {{"体温", "脉搏"}, {"38.5", "九十"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const CTableCell* cell = tables[0]->GetCell(r, c);
      ASSERT_NE(cell, nullptr);
      // Only the beginning is compared, as the text of a cell may have a mark after it.
      EXPECT_EQ(Utf8Of(cell->GetAllCells(true)).substr(0, expected[r][c].size()), expected[r][c]) << r << c;
    }
  bool boldCell = false;
  // Empty runs are passed over, since their weight says nothing about how the cell's text looks.
  for (const CTextRow* row : tables[0]->GetCell(1, 1)->Rows())
    for (const CSentence* run : row->Runs()) boldCell = boldCell || (run->Attrib().Weight == 700 && !run->Text().empty());
  EXPECT_TRUE(boldCell);
}

TEST_F(RtfImport, HiddenTextIsDroppedAndTabsAndEscapedBracesAreText) {
  ASSERT_EQ(Import("{\\rtf1 {\\v hidden}a\\tab b\\{c\\}}"), rtf::kOk);
  const std::string text = Text();
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  // A tab becomes four blanks in the text; the blank behind \tab in the source is its delimiter
  // and adds none.
  EXPECT_NE(text.find("a    b{c}"), std::string::npos) << text;
}

TEST_F(RtfImport, FirstLineIndentOfTwoCharactersIsTwoAndAnyOtherIsItsNegativeLength) {
  // 12 points: a character is MulDiv(12, 254, 72) = 42 tenths; 480 twips = 84 tenths = 2 characters.
  ASSERT_EQ(Import("{\\rtf1\\fi480 two\\par\\pard\\fi720 wide\\par}"), rtf::kOk);
  EXPECT_EQ(Find("two")->row->GetFirstLineIndent(), 2);
  // A positive indent counts characters and a negative one is a length in tenths of a millimetre:
  // 720 twips x 254 / 1440 = 127, which is not two characters of 42.
  EXPECT_EQ(Find("wide")->row->GetFirstLineIndent(), -127);
}

TEST_F(RtfImport, AlignmentKeywordsSetTheParagraphAlignment) {
  // \pard ends the centring; the values are 1 for centred and 2 for right.
  ASSERT_EQ(Import("{\\rtf1\\qc centre\\par\\pard\\qr right\\par}"), rtf::kOk);
  EXPECT_EQ(Find("centre")->row->GetAlignment(), 1);
  EXPECT_EQ(Find("right")->row->GetAlignment(), 2);
}

TEST_F(RtfImport, PageSizeAndMarginsBecomeTenthsOfAMillimetreAndSillyValuesArePassedOver) {
  // Twips x 254 / 1440, with the fraction dropped: 11906 gives 2100 and 16838 gives 2970, an A4
  // page; 1134 gives 200 and 720 gives 127.
  ASSERT_EQ(Import("{\\rtf1\\paperw11906\\paperh16838\\margl1134\\margt720 x}"), rtf::kOk);
  EXPECT_EQ(form->GetPageSize().cx, 2100);
  EXPECT_EQ(form->GetPageSize().cy, 2970);
  EXPECT_EQ(form->GetMargins().left, 200);
  EXPECT_EQ(form->GetMargins().top, 127);
  // Zero, negative and far too large values are ignored one by one, so the page keeps the size and
  // margin from the first import.
  ASSERT_EQ(Import("{\\rtf1\\paperw0\\paperh-5\\margl99999999 y}"), rtf::kOk);
  EXPECT_EQ(form->GetPageSize().cx, 2100);
  EXPECT_EQ(form->GetPageSize().cy, 2970);
  EXPECT_EQ(form->GetMargins().left, 200);
}

// ---- groups and bounds ----

TEST_F(RtfImport, ThirtyTwoNestedGroupsReadAndThirtyThreeRunOutOfGroupStack) {
  // The outermost brace counts too: 32 open groups fit on the group stack, and the 33rd ends the
  // import with kNoMemory, although the document itself is well formed.
  const auto nested = [](int groups) { return std::string(groups, '{') + "\\rtf1 deep" + std::string(groups, '}'); };
  EXPECT_EQ(Import(nested(32)), rtf::kOk);
  EXPECT_EQ(Import(nested(33)), rtf::kNoMemory);
}

TEST_F(RtfImport, AHugeTokenIsCutAndStillImported) {
  ASSERT_EQ(Import("{\\rtf1 " + std::string(10000, 'a') + "}"), rtf::kOk);
  // The text goes in piece by piece and not one character is lost. The exact length also shows
  // that no paragraph mark is added at the end.
  EXPECT_EQ(Text().size(), 10000u);
}

TEST_F(RtfImport, PictureDataBeyondItsBoundEndsTheImportAsOutOfMemory) {
  std::string rtf = "{\\rtf1{\\pict\\dibitmap0 ";
  // Two hexadecimal digits make one byte, so these digits are one byte more than the bound allows.
  rtf.append(rtf::kMaxDataBytes * 2 + 2, '0');
  rtf += "}}";
  EXPECT_EQ(Import(rtf), rtf::kNoMemory);
}

// ---- tables ----

constexpr const char kTwoByTwo[] =
    "{\\rtf1\\trowd\\trrh300\\cellx2000\\clvertalb\\cellx4000\\intbl A1\\cell B1\\cell\\row"
    "\\trowd\\trrh300\\cellx2000\\cellx4000\\intbl A2\\par x\\cell B2\\cell\\row\\pard after\\par}";

TEST_F(RtfImport, TwoByTwoTableBecomesOneTableWithCellsFromTheCellx) {
  ASSERT_EQ(Import(kTwoByTwo), rtf::kOk);
  const auto tables = Objects<CTableFrame>();
  ASSERT_EQ(tables.size(), 1u);
  CTableFrame* table = tables[0];
  ASSERT_EQ(table->GetRowCount(), 2);
  ASSERT_EQ(table->GetColCount(), 2);
  const CTableCell* a1 = table->GetCell(0, 0);
  const CTableCell* b1 = table->GetCell(0, 1);
  const CTableCell* a2 = table->GetCell(1, 0);
  ASSERT_TRUE(a1 && b1 && a2);
  // 2000 twips = 352 tenths, 4000 = 705; 300 twips rounded up = 53 tenths.
  EXPECT_EQ(a1->GetRect().right, 352);
  EXPECT_EQ(b1->GetRect().left, 352);
  // A \cellx value is the right edge of its cell measured from the row's start, so the second cell
  // runs from 352 to 705 and is not 705 wide.
  EXPECT_EQ(b1->GetRect().right, 705);
  EXPECT_EQ(a1->GetRect().Height(), 53);
  // The second row begins where the first one's 53 tenths end.
  EXPECT_EQ(a2->GetRect().top, 53);
  EXPECT_EQ(Utf8Of(a1->GetAllCells(true)), "A1");
  const std::string a2Text = Utf8Of(a2->GetAllCells(true));
  EXPECT_NE(a2Text.find("\r"), std::string::npos) << a2Text;
  EXPECT_EQ(a1->GetVerAlignment(), 1);
  // Cell properties stand in front of the \cellx they belong to, so \clvertalb reaches B1 and not
  // A1, which keeps the default of 1.
  EXPECT_EQ(b1->GetVerAlignment(), 2);
  EXPECT_NE(Text().find("after"), std::string::npos);
  // Text between \intbl and \cell belongs to the cell and must not appear in the body a second
  // time.
  EXPECT_EQ(Text().find("A1"), std::string::npos);
}

TEST_F(RtfImport, TwoTablesSeparatedByAParagraphAreTwoObjects) {
  // Two rows that follow each other directly join into one table; the paragraph outside the table
  // closes it, and the third row then starts another.
  const std::string row = "\\trowd\\cellx1000\\intbl X\\cell\\row";
  ASSERT_EQ(Import("{\\rtf1" + row + row + "\\pard between\\par" + row + "}"), rtf::kOk);
  const auto tables = Objects<CTableFrame>();
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]->GetRowCount(), 2);
  EXPECT_EQ(tables[1]->GetRowCount(), 1);
}

TEST_F(RtfImport, CellsOutOfReachOrWithoutWidthAreLeftOut) {
  // Only the first edge makes a column: 500 lies to the left of 1000 and would give a negative
  // width, and the other two are out of reach. The row also holds five \cell texts for its four
  // edges, and the surplus must not create columns.
  ASSERT_EQ(Import("{\\rtf1\\trowd\\cellx1000\\cellx500\\cellx999999\\cellx1200000\\intbl a\\cell b\\cell c\\cell "
                   "d\\cell e\\cell\\row}"),
            rtf::kOk);
  const auto tables = Objects<CTableFrame>();
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->GetColCount(), 1);
}

// ---- pictures, objects, shapes, fields ----

// Bytes as the hexadecimal text of a \pict group.
std::string Hex(const std::string& bytes) {
  std::string hex;
  // The unsigned type matters: a byte above 0x7F held in a signed char would be negative, and the
  // shift below would give an index outside the digits.
  for (const unsigned char byte : bytes) {
    static const char* const kDigits = "0123456789abcdef";
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

// A 2 x 2 24-bit bitmap as the hexadecimal text of a \pict group.
std::string Bitmap2x2() {
  return "2800000002000000020000000100180000000000100000000000000000000000000000000000000"
         "00000ff00ff000000ffffff0000ff0000";
}

TEST_F(RtfImport, BitmapPictureIsScaledAt96DotsPerInch) {
  // 200 pixels at scale 50: 200 x 50 x 254 / 96 / 100 = 264.
  std::string header = "28000000C8000000010000000100180000000000000000000000000000000000000000000000000000";
  std::string bits(200 * 3 * 2 + 2 * 2, '0');  // one row of 600 bytes (a multiple of 4)
  bits.resize(1200);
  ASSERT_EQ(Import("{\\rtf1{\\pict\\dibitmap0\\picscalex50\\picscaley100 " + header + bits + "}}"), rtf::kOk);
  const auto images = Objects<CImage>();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->GetRect().Width(), 264);
  // One pixel at full scale is 254 / 96 = 2.6 tenths, cut to 2.
  EXPECT_EQ(images[0]->GetRect().Height(), 2);
  EXPECT_TRUE(images[0]->HasBitmap());
}

TEST_F(RtfImport, PngBlipAndBadHeadersImportNothing) {
  // A PNG picture is not imported and the two bytes of the second picture are too few for a bitmap
  // header. Neither ends the import: the text behind them still arrives.
  ASSERT_EQ(Import("{\\rtf1{\\pict\\pngblip 89504e470d0a1a0a0000000d49484452}{\\pict\\dibitmap0 2800}x}"), rtf::kOk);
  EXPECT_TRUE(Objects<CImage>().empty());
  EXPECT_NE(Text().find("x"), std::string::npos);
}

TEST_F(RtfImport, PictureInsideATableCellIsDropped) {
  ASSERT_EQ(Import("{\\rtf1\\trowd\\cellx1000\\intbl{\\pict\\dibitmap0 " + Bitmap2x2() + "}\\cell\\row}"), rtf::kOk);
  // A cell takes no image, in contrast to an embedded object, which a later test finds kept.
  EXPECT_TRUE(Objects<CImage>().empty());
}

TEST_F(RtfImport, ShapePictureIsPlacedOnThePageAtTheShapesPosition) {
  ASSERT_EQ(Import("{\\rtf1{\\shp{\\*\\shpinst\\shpleft1440\\shptop0\\shpright2880\\shpbottom1440{\\sp{\\sn pib}{\\sv "
                   "{\\pict\\dibitmap0 " +
                   Bitmap2x2() + "}}}}}}"),
            rtf::kOk);
  const auto images = Objects<CImage>();
  ASSERT_EQ(images.size(), 1u);
  // A shape's picture lies freely on the page and does not move with the line of text, and its
  // position counts from the left edge of the body: 1440 twips are 254 tenths. Its width is right
  // minus left, 2880 - 1440, which is 254 again.
  EXPECT_NE(images[0]->GetFreePlacement(), 0);
  const CRect body = Body()->GetRect();
  EXPECT_EQ(images[0]->GetRect().left, body.left + 254);
  EXPECT_EQ(images[0]->GetRect().Width(), 254);
}

TEST_F(RtfImport, OneImportPlacesAtMostItsBoundOfObjects) {
  const std::string shape = "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright144\\shpbottom144{\\sp{\\sn pib}{\\sv "
                            "{\\pict\\dibitmap0 " + Bitmap2x2() + "}}}}}";
  std::string rtf = "{\\rtf1";
  for (int i = 0; i < rtf::kMaxObjects + 5; ++i) rtf += shape;
  // Reaching the bound is no failure: the five shapes too many are dropped and the import still
  // answers kOk.
  ASSERT_EQ(Import(rtf + "}"), rtf::kOk);
  EXPECT_EQ(Objects<CImage>().size(), static_cast<std::size_t>(rtf::kMaxObjects));
}

TEST_F(RtfImport, ShppictIsSkippedAndNonshppictMetafileImportsOnce) {
  // A Windows metafile of its header and end record only.
  const std::string wmf = "010009000003" "0c000000" "0000" "00000000" "0000" "030000000000";
  // The same picture is offered twice for different readers. The \shppict form is passed over and
  // the \nonshppict one is read, so exactly one object of any kind may result.
  ASSERT_EQ(Import("{\\rtf1{\\*\\shppict{\\pict\\dibitmap0 " + Bitmap2x2() + "}}{\\nonshppict{\\pict\\wmetafile8"
                   "\\picw1000\\pich500 " + wmf + "}}}"),
            rtf::kOk);
  EXPECT_TRUE(Objects<CImage>().empty());
  EXPECT_EQ(Objects<CBasicObj>().size(), 1u);
}

TEST_F(RtfImport, EnhancedMetafilePictureImportsAndDraws) {
  velmora::test::EmfBuilder emf(100, 50);
  emf.CreateBrush(1, 0x0000FF);  // red
  emf.Select(1);
  emf.CreatePen(2, 5, 0, 0);     // no outline
  emf.Select(2);
  emf.Rectangle(0, 0, 50, 50);   // the left half
  // \picw and \pich of a metafile are in hundredths of a millimetre, so 2000 x 1000 becomes 200 x
  // 100 tenths.
  ASSERT_EQ(Import("{\\rtf1{\\pict\\emfblip\\picw2000\\pich1000 " + Hex(emf.Finish()) + "}}"), rtf::kOk);
  const auto pictures = Objects<CWMFFrame>();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->GetRect().Width(), 200);
  EXPECT_EQ(pictures[0]->GetRect().Height(), 100);
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the device context before the image's pixels are read.
    platform::DeviceContext dc(image);
    pictures[0]->Picture()->Play(&dc, CRect(0, 0, 200, 100));
  }
  // The rectangle covers 50 of the metafile's 100 units in width. Played into 200 pixels it
  // reaches to pixel 100, so 40 is inside the red and 160 outside.
  EXPECT_EQ(QColor(image.pixel(40, 50)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(160, 50)), QColor(Qt::white));
}

// A document written by an office suite with a metafile drawing of 75 x 45 mm (an enhanced metafile with a
// Windows metafile beside it for older readers), the same drawing as a Windows metafile and a bitmap of 40 x 20 mm
// (PNG, with a Windows metafile beside it): each picture takes the size the writer meant and shows whole there.
TEST_F(RtfImport, PicturesOfAnOfficeSuiteTakeTheSizeTheWriterMeant) {
  ASSERT_TRUE(ImportRtf(&view, velmora::test::OfficeFixture("record.rtf")));
  const auto pictures = Objects<CWMFFrame>();
  ASSERT_EQ(pictures.size(), 3u);
  const CSize expected[] = {{750, 450}, {750, 450}, {400, 200}};
  // One tenth of tolerance is left for rounding in the sizes that the file gives.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(pictures[i]->GetRect().Width(), expected[i].cx, 1) << i;
    EXPECT_NEAR(pictures[i]->GetRect().Height(), expected[i].cy, 1) << i;
  }
  CTablePage* page = form->GetPage(0);
  const std::unique_ptr<CDibmap> painted = page->RenderToBitmap(&view, 100, false, false);
  ASSERT_NE(painted, nullptr);
  const QImage image = painted->Image();
  const std::vector<QRect> drawings = velmora::test::OfficeDrawingsIn(image);
  ASSERT_EQ(drawings.size(), 2u);
  for (const QRect& drawing : drawings) {
    // The page is painted at 96 dots per inch, so 75 mm are 75 x 96 / 25.4 = 283 pixels.
    EXPECT_NEAR(drawing.width(), 75 * 96 / 25.4, 2);
    // The lines of text above and below lie beyond a few pixels.
    EXPECT_EQ(velmora::test::CheckOfficeDrawing(image, drawing, nullptr, 5), "") << drawing.top();
  }
  // The bitmap: orange beside teal, 40 x 20 mm together.
  const std::vector<QRect> orange = velmora::test::ColourBands(image, qRgb(255, 128, 0));
  const std::vector<QRect> teal = velmora::test::ColourBands(image, qRgb(0, 128, 128));
  ASSERT_EQ(orange.size(), 3u);  // the drawings' bitmaps first, then the picture
  ASSERT_EQ(teal.size(), 3u);
  // The picture is the union of its two colour halves. The bands before index 2 belong to the two
  // drawings, which use the same colours, so the order from top to bottom matters here.
  const QRect bitmap = orange[2] | teal[2];
  EXPECT_GT(bitmap.top(), drawings[1].bottom());
  EXPECT_NEAR(bitmap.width(), 40 * 96 / 25.4, 3);
  EXPECT_NEAR(bitmap.height(), 20 * 96 / 25.4, 3);
  // The seam between the colours may shift by some pixels when the picture is scaled, hence the
  // wider tolerance.
  EXPECT_NEAR(orange[2].width(), teal[2].width(), 8);
}

// The title of the office suite's document: bold 18-point Chinese with a blank between two runs, written as
// {\dbch\afs36\ab ... 入院 记录}: the blank belongs to the Chinese text around it.
TEST_F(RtfImport, ABlankBetweenChineseRunsKeepsTheirBoldAndSize) {
  ASSERT_TRUE(ImportRtf(&view, velmora::test::OfficeFixture("record.rtf")));
  std::string title;
  for (const TextRun& run : Runs()) {
    // The title is the first paragraph, so the walk ends at the first run with a paragraph mark.
    if (run.text.find('\r') != std::string::npos) break;
    SCOPED_TRACE(run.text);
    EXPECT_EQ(run.attrib.Weight, 700);
    // \afs36 counts half points, so 18 is expected for each run, the one with the blank included.
    // A blank is a single-byte character and would take the Latin size if its neighbours were not
    // considered.
    EXPECT_EQ(run.attrib.FontNum, 18);
    title += run.text;
  }
  EXPECT_EQ(title, "入院 记录");
  // A blank among Latin text keeps the plain properties.
  ASSERT_EQ(Import("{\\rtf1{\\dbch\\afs36\\ab\\loch\\fs20 ab cd}\\par}"), rtf::kOk);
  ASSERT_NE(Find("ab cd"), nullptr) << Text();
  EXPECT_EQ(Find("ab cd")->attrib.FontNum, 10);
  EXPECT_EQ(Find("ab cd")->attrib.Weight, 400);
}

TEST_F(RtfImport, APictureWithoutAnySizeKeepsAVisibleOne) {
  // A Windows metafile of a red rectangle, given without a goal or a metafile size.
  velmora::test::WmfBuilder wmf;
  wmf.WindowExt(100, 100);
  wmf.Brush(0x0000FF);
  wmf.Select(0);
  wmf.Rectangle(20, 20, 80, 80);
  // A goal of 0 counts as no size at all. The picture still gets 100 x 100 tenths of a millimetre,
  // because an empty rectangle would leave it in the document without being seen.
  ASSERT_EQ(Import("{\\rtf1{\\pict\\wmetafile8\\picwgoal0 " + Hex(wmf.Finish()) + "}x}"), rtf::kOk);
  const auto pictures = Objects<CWMFFrame>();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->GetRect().Width(), 100);
  EXPECT_EQ(pictures[0]->GetRect().Height(), 100);
}

TEST_F(RtfImport, DamagedEnhancedMetafileImportsNothing) {
  // Eight bytes are far less than the header of an enhanced metafile, so no picture is made, and
  // reading goes on with the text after the group.
  ASSERT_EQ(Import("{\\rtf1{\\pict\\emfblip\\picw100\\pich100 0100000058000000}x}"), rtf::kOk);
  EXPECT_TRUE(Objects<CWMFFrame>().empty());
  EXPECT_NE(Text().find("x"), std::string::npos);
}

TEST_F(RtfImport, FieldImportsTheTextOfItsResult) {
  ASSERT_EQ(Import("{\\rtf1 page {\\field{\\*\\fldinst { PAGE }}{\\fldrslt 7}} end}"), rtf::kOk);
  const std::string text = Text();
  // The instruction group leaves nothing behind, and the blanks on both sides of the field stay
  // single.
  EXPECT_NE(text.find("page 7 end"), std::string::npos) << text;
  EXPECT_EQ(text.find("PAGE"), std::string::npos);
}

TEST_F(RtfImport, EmbeddedObjectKeepsItsBytesAndSize) {
  ASSERT_EQ(Import("{\\rtf1{\\object\\objemb\\objw1440\\objh720{\\*\\objclass Paint}{\\*\\objdata 0105000002}"
                   "{\\result{\\pict\\dibitmap0 " + Bitmap2x2() + "}}}}"),
            rtf::kOk);
  const auto objects = Objects<COleObj>();
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_NE(objects[0]->Item(), nullptr);
  // The length is given because the data holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(objects[0]->Item()->m_data, std::string("\x01\x05\x00\x00\x02", 5));
  // The picture in \result becomes the object's own appearance, so it must not turn up as a
  // separate image as well.
  EXPECT_FALSE(objects[0]->Item()->m_picture.IsEmpty());
  // The bitmap brings no \picw or \pich, so \objw1440 and \objh720 decide: 254 x 127 tenths.
  EXPECT_EQ(objects[0]->GetRect().Width(), 254);
  EXPECT_EQ(objects[0]->GetRect().Height(), 127);
  EXPECT_TRUE(Objects<CImage>().empty());
}

TEST_F(RtfImport, ShapePictureRepeatedInTheShapesResultIsPlacedOnce) {
  const std::string picture = "{\\pict\\dibitmap0 " + Bitmap2x2() + "}";
  // One picture stands in the file three times: as pib, as fillBlip and in \shprslt, the copy for
  // readers that know no shapes. Only the first may be placed.
  ASSERT_EQ(Import("{\\rtf1{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1440\\shpbottom1440{\\sp{\\sn pib}{\\sv " +
                   picture + "}}{\\sp{\\sn fillBlip}{\\sv " + picture + "}}}{\\shprslt\\par\\pard " + picture +
                   "}}x}"),
            rtf::kOk);
  const auto images = Objects<CImage>();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_NE(images[0]->GetFreePlacement(), 0);
  EXPECT_EQ(images[0]->GetRect().Width(), 254);
  // A picture standing directly in the shape is its picture too.
  ASSERT_EQ(Import("{\\rtf1{\\shp\\shpleft0\\shptop0\\shpright720\\shpbottom720" + picture + "}}"), rtf::kOk);
  // The second import goes into the same document, so one image from each makes two.
  EXPECT_EQ(Objects<CImage>().size(), 2u);
}

TEST_F(RtfImport, EmbeddedObjectTakesTheSizeOfItsResultPicture) {
  const std::string wmf = "010009000003" "0c000000" "0000" "00000000" "0000" "030000000000";
  // Two sizes compete: \objw1440 would give 254 tenths, the result picture gives 500, and the
  // picture wins.
  ASSERT_EQ(Import("{\\rtf1{\\object\\objemb\\objw1440\\objh720{\\*\\objdata 0105000002}"
                   "{\\result{\\pict\\wmetafile8\\picw5000\\pich2500 " + wmf + "}}}}"),
            rtf::kOk);
  const auto objects = Objects<COleObj>();
  ASSERT_EQ(objects.size(), 1u);
  // The result's picture size is in 0.01 mm.
  EXPECT_EQ(objects[0]->GetRect().Width(), 500);
  EXPECT_EQ(objects[0]->GetRect().Height(), 250);
  EXPECT_TRUE(Objects<CWMFFrame>().empty());
}

TEST_F(RtfImport, EmbeddedObjectInATableCellIsKept) {
  ASSERT_EQ(Import("{\\rtf1\\trowd\\cellx2000\\intbl A{\\object\\objemb\\objw1440\\objh720{\\*\\objdata 0105}}\\cell"
                   "\\row\\pard after\\par}"),
            rtf::kOk);
  const auto objects = Objects<COleObj>();
  // Objects() searches the body text and the pages but not the cells, so the object was put
  // outside the cell, whose text stays a plain "A".
  ASSERT_EQ(objects.size(), 1u);
  ASSERT_NE(objects[0]->Item(), nullptr);
  EXPECT_EQ(objects[0]->Item()->m_data, std::string("\x01\x05", 2));
  const auto tables = Objects<CTableFrame>();
  ASSERT_EQ(tables.size(), 1u);
  ASSERT_NE(tables[0]->GetCell(0, 0), nullptr);
  EXPECT_EQ(Utf8Of(tables[0]->GetCell(0, 0)->GetAllCells(true)), "A");
  EXPECT_NE(Text().find("after"), std::string::npos);
}

TEST_F(RtfImport, PictureSizesAtTheirScaleAreRoundedOnce) {
  // A metafile of 10.99 x 5.01 mm at 99 % and 50 %: 99 x 1099 / 1000 = 108, 50 x 501 / 1000 = 25.
  const std::string wmf = "010009000003" "0c000000" "0000" "00000000" "0000" "030000000000";
  ASSERT_EQ(Import("{\\rtf1{\\pict\\wmetafile8\\picw1099\\pich501\\picscalex99\\picscaley50 " + wmf + "}}"),
            rtf::kOk);
  const auto metafiles = Objects<CWMFFrame>();
  ASSERT_EQ(metafiles.size(), 1u);
  // Cutting to tenths before scaling would turn 1099 into 109, and 99 % of that into 107. The
  // expected 108 comes only from a single division at the end.
  EXPECT_EQ(metafiles[0]->GetRect().Width(), 108);
  EXPECT_EQ(metafiles[0]->GetRect().Height(), 25);
  // A bitmap of 2 x 2 pixels at 333 %: 2 x 333 x 254 / 96 / 100 = 17 (not 2 x 254 / 96 = 5, times 3.33).
  ASSERT_EQ(Import("{\\rtf1{\\pict\\dibitmap0\\picscalex333\\picscaley333 " + Bitmap2x2() + "}}"), rtf::kOk);
  const auto images = Objects<CImage>();
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->GetRect().Width(), 17);
  EXPECT_EQ(images[0]->GetRect().Height(), 17);
}

// ---- files and damage ----

std::string SampleBytes() {
  QFile file(QString::fromStdString(velmora::test::SourceRoot() + "/tests/editor/control/data/sample.rtf"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  // Built from pointer and length, since the file may hold zero bytes. If it cannot be read the
  // string is empty, which the damage test checks before it divides by the size.
  return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

TEST_F(RtfImport, SampleFileImportsEveryPart) {
  const std::string path = velmora::test::SourceRoot() + "/tests/editor/control/data/sample.rtf";
  ASSERT_TRUE(ImportRtf(&view, path));
  const std::string text = Text();
  EXPECT_NE(text.find("病历记录"), std::string::npos);
  EXPECT_NE(text.find("Red bold and italic text."), std::string::npos) << text;
  EXPECT_NE(text.find("After table 7 end"), std::string::npos);
  EXPECT_EQ(text.find("Header text"), std::string::npos);
  EXPECT_EQ(Objects<CTableFrame>().size(), 1u);
  EXPECT_EQ(Objects<CImage>().size(), 2u);
  EXPECT_EQ(Objects<COleObj>().size(), 1u);
  EXPECT_EQ(form->GetPageSize().cx, 2100);
  EXPECT_EQ(Find("Red")->attrib.FontColor, 0x0000FFu);
}

TEST_F(RtfImport, MissingFileIsAFailureWithoutChange) {
  // A missing file is reported by the return value, and the new document is left without text.
  EXPECT_FALSE(ImportRtf(&view, platform::JoinPath(platform::TempFolder(), "no-such.rtf")));
  EXPECT_EQ(Text(), "");
}

TEST_F(RtfImport, NotRtfAtAllIsReadAsText) {
  // No \rtf header is demanded; bytes without any control word pass through as text.
  ASSERT_EQ(Import("plain words"), rtf::kOk);
  EXPECT_NE(Text().find("plain words"), std::string::npos);
}

TEST(RtfDamage, TruncatedAndMutatedFilesNeverCrashAndAnswerAKnownCode) {
  const std::string sample = SampleBytes();
  ASSERT_FALSE(sample.empty());
  // A fixed seed gives the same damage in every run, so the round number printed on a failure is
  // enough to repeat it.
  std::mt19937 random(20261217);
  for (int round = 0; round < 400; ++round) {
    std::string bytes = sample;
    // Even rounds cut the file at a random length, which may be 0; odd rounds replace one to eight
    // bytes, where the same place may be hit twice.
    if (round % 2 == 0) {
      bytes.resize(random() % bytes.size());
    } else {
      const int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i) {
        // Braces, backslash, semicolon and quote are what the reader decides on, so they are
        // preferred to random bytes, which would mostly change only text or picture data.
        const char pick[] = {'{', '}', '\\', ';', '\'', '0', 'f', static_cast<char>(random() & 0xFF)};
        bytes[random() % bytes.size()] = pick[random() % sizeof pick];
      }
    }
    // Each round starts with its own document, so what one damaged file leaves behind cannot
    // affect the next.
    CPellonData doc;
    doc.NewDocument();
    CTableView view{&doc};
    view.SetCurWorkForm(doc.GetWorkForm(0));
    const std::int16_t result = ImportRtfBytes(&view, bytes);
    // Damaged input may import in part or run out of a bounded resource, but no other code is an
    // acceptable answer.
    EXPECT_TRUE(result == rtf::kOk || result == rtf::kNoMemory || result == rtf::kFontMemory) << round;
  }
}

}  // namespace
}  // namespace pellon
