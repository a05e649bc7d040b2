/*
 * Pins the text that record elements produce in the plain, marked, CDR, HTML, XML, native and
 * clipboard forms. A test builds a small Record, puts elements on its lines and compares what
 * record.Write, WriteSelected or a related writer gives back with a literal string. The outline
 * and CDR forms carry state: the body holds the open titles in OutlineNames and their levels in
 * OutlineLevels, so the output of a title depends on the titles written before it. Reordering the
 * writes in those tests therefore changes the strings to expect.
 */
#include <gtest/gtest.h>

#include "RecordFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

// A text element that keeps a layer number, as the fixed-text and title-locator kinds do.
class TitleElement : public CTextElement {
 public:
  // The level comes in as a number but is kept as decimal text, the type GetLayerNo hands out. A
  // level of -1 becomes "-1", which the nesting test combines with an empty name to close the
  // titles still open.
  TitleElement(int kind, const std::string& name, const std::string& code, int level) {
    SetTextKind(kind);
    SetName(name);
    SetCode(code);
    layer_ = std::to_string(level);
  }
  std::string GetLayerNo() const override { return layer_; }
  void SetLayerNo(const std::string& layer) override { layer_ = layer; }

 private:
  std::string layer_;
};

// Joins the output of separate writes, one per element in list order. Pass the elements in the
// order they stand on the line: titles nest by what the body remembers from one write to the next.
std::string WriteAll(Record& record, std::initializer_list<CFieldElement*> elements, int type) {
  std::string text;
  for (CFieldElement* element : elements) text += record.Write(*element, type);
  return text;
}

}  // namespace

TEST(OutputForms, NormalTextInThePlainCdrAndHtmlForms) {
  Record record;
  CTextElement* text = record.AddText("a&b c");
  text->SetFace("F");
  // The same five characters come out three ways: untouched as plain text, with the ampersand
  // escaped for CDR, and for HTML with the blank turned into a non-breaking one as well.
  EXPECT_EQ(record.Write(*text, OUTPUT_BODY_TEXT), "a&b c");
  EXPECT_EQ(record.Write(*text, OUTPUT_CDR), "a&amp;b c");
  EXPECT_EQ(record.Write(*text, OUTPUT_HTML),
            "<span style=\"font-family: F; font-size: 14px;\">a&amp;b&nbsp;c</span>");
  text->bold = true;
  // Text that is not printable still gives a span with its full style, but a single non-breaking
  // blank stands in for the content, so the words do not reach the HTML.
  text->printable = false;
  EXPECT_EQ(record.Write(*text, OUTPUT_HTML),
            "<span style=\"font-family: F; font-size: 14px;font-weight: bold;\">&nbsp;</span>");
  CTextElement* empty = record.AddText("");
  EXPECT_EQ(record.Write(*empty, OUTPUT_BODY_TEXT), "");
  EXPECT_EQ(record.Write(*empty, OUTPUT_MARKUP), "");
}

TEST(OutputForms, PromptValueWithAndWithoutItsBraces) {
  Record record;
  CTextElement* prompt = record.AddText("", E_TEXT_COMMENT);
  // The value is set without braces; the marked form adds them, giving {x}, while the plain form
  // gives the bare x.
  prompt->SetText("x");
  EXPECT_EQ(record.Write(*prompt, OUTPUT_BODY_TEXT), "x");
  EXPECT_EQ(record.Write(*prompt, OUTPUT_MARKUP), "{x}");
  // The mode is switched before the second prompt is created, so that element is built and filled
  // under read-only mode too. Its plain form must not differ from the one in edit mode.
  record.engine.SetDocMode(DOCMODE_READONLY);
  CTextElement* readOnly = record.AddText("", E_TEXT_COMMENT);
  readOnly->SetText("x");
  EXPECT_EQ(record.Write(*readOnly, OUTPUT_BODY_TEXT), "x");
}

TEST(OutputForms, MarkedTextKeepsControlWordsOfNormalText) {
  Record record;
  CTextElement* text = record.AddText("\\keyword1 fever\\keyword0 ");
  EXPECT_EQ(record.Write(*text, OUTPUT_MARKUP), "\\keyword1 fever\\keyword0 ");
  // In a prompt the control words are translated instead of kept: keyword1 becomes "|-", keyword0
  // becomes "|", and the mark pair becomes two double-byte signs around the b. The expected
  // literal is split before that b because b is a hex digit and would otherwise be read as part of
  // the \xBA escape.
  CTextElement* prompt = record.AddText("{\\keyword1 a\\mark1 b\\mark0 \\keyword0 }", E_TEXT_COMMENT);
  EXPECT_EQ(record.Write(*prompt, OUTPUT_MARKUP), "{|-a\xA1\xBA" "b\xA1\xBB|}");
}

TEST(OutputForms, OutlineXmlNestsTitles) {
  Record record;
  auto* a = new TitleElement(E_TEXT_BLOCK, "A", "", 1);
  auto* n = new CTextElement();
  auto* b = new TitleElement(E_TEXT_BLOCK, "B", "", 2);
  auto* close = new TitleElement(E_TEXT_BLOCK, "", "", -1);
  record.AddLine({a, n, b, close});
  n->SetName("n");
  // Name and code are joined to form the tag, so "n" and "c" give <nc>. An element without a code
  // uses its name alone.
  n->SetCode("c");
  int at = 0;
  n->InsertText("t<", at, false, false);
  EXPECT_EQ(WriteAll(record, {a, n, b, close}, OUTPUT_XML), "<A><nc>t&lt;</nc><B></B></A>");
  // The last title, with no name and level -1, leaves nothing open: both A at level 1 and B at
  // level 2 are closed, innermost first, and their names are gone from the body.
  EXPECT_TRUE(record.body->OutlineNames().empty());
}

TEST(OutputForms, OutlineFormsSkipUnnamedOrEmptyElements) {
  Record record;
  // An element needs both a name and text to appear in the outline forms. This one has the name
  // only and the next has the text only, so both give an empty string; streaming the type tells
  // which of the three forms failed.
  CTextElement* named = record.AddText("");
  named->SetName("n");
  CTextElement* unnamed = record.AddText("t");
  for (int type : {OUTPUT_XML, OUTPUT_UTF8_XML, OUTPUT_XML_CRLF}) {
    EXPECT_EQ(record.Write(*named, type), "") << type;
    EXPECT_EQ(record.Write(*unnamed, type), "") << type;
  }
  CTextElement* both = record.AddText("t");
  both->SetName("n");
  EXPECT_EQ(record.Write(*both, OUTPUT_XML_CRLF), "\r\n<n>\r\n\r\n</n>\r\n");
  // a name that is no XML name is written as one
  both->SetName("bad name<");
  // The blank and the "<" are replaced by one underscore apiece, in the opening and the closing
  // tag alike, so the two still match.
  EXPECT_EQ(record.Write(*both, OUTPUT_XML), "<bad_name_>t</bad_name_>");
}

TEST(OutputForms, CdrSectionsOpenAndCloseAtLevelOne) {
  Record record;
  auto* first = new TitleElement(E_TEXT_FIX, "N", "C", 1);
  auto* second = new TitleElement(E_TEXT_FIX, "M", "D", 1);
  // A title without a code opens no section, yet at level 1 it still closes the one before it.
  auto* uncoded = new TitleElement(E_TEXT_FIX, "U", "", 1);
  record.AddLine({first, second, uncoded});
  const std::string stars(56, '*');
  const std::string opening = "<!--\n" + stars + " \nN\xA3\xBAsection\n" + stars +
                              " \n-->\n<section>\n<code code=\"C\"/>\n<title>N</title>\n<text>\n<paragraph>\n";
  // This write has to come first: with no title open there is nothing to close, so the output
  // starts straight with the comment block. The second title then finds N open and closes it
  // before opening its own.
  EXPECT_EQ(record.Write(*first, OUTPUT_CDR), opening);
  const std::string next = record.Write(*second, OUTPUT_CDR);
  // Written on their own, without the line that ends each paragraph, the paragraph a section opened closes
  // with it.
  EXPECT_EQ(next.rfind("</paragraph>\n</text>\n</section>\n<!--\n", 0), 0u);
  EXPECT_EQ(record.Write(*uncoded, OUTPUT_CDR), "</paragraph>\n</text>\n</section>\n");
  ASSERT_EQ(record.body->OutlineNames().size(), 1u);
  // U replaces M as the open title although no section was written for it.
  EXPECT_EQ(record.body->OutlineNames()[0], "U");
}

TEST(OutputForms, CollectTextGathersTheTextUnderATitle) {
  Record record;
  auto* sub = new TitleElement(E_TEXT_FIX, "S", "k", 3);
  auto* text = new CTextElement();
  auto* next = new TitleElement(E_TEXT_BLOCK, "T", "", 2);
  record.AddLine({text, sub, next});
  int at = 0;
  text->InsertText("abc", at, false, false);
  // Plays the part of a title at level 2 already open, which gives CollectText a level to compare
  // with. Names and levels are parallel lists, so both get an entry.
  record.body->OutlineNames().push_back("seed");
  record.body->OutlineLevels().push_back(2);
  std::string collected;
  EXPECT_TRUE(text->CollectText(collected));
  // Level 3 lies below the open level 2, so the title belongs to the gathered text and adds its
  // name, its code and a two-byte sign. The title at level 2 is not deeper, and its false return
  // marks the end of the gathering.
  EXPECT_TRUE(sub->CollectText(collected));
  EXPECT_EQ(collected, "abcSk\xA3\xBA");
  EXPECT_FALSE(next->CollectText(collected));
}

TEST(OutputForms, OutlineOpeningLinesFollowTheLevels) {
  Record record;
  auto* a = new TitleElement(E_TEXT_BLOCK, "A", "", 1);
  auto* b = new TitleElement(E_TEXT_BLOCK, "B", "", 2);
  auto* c = new TitleElement(E_TEXT_BLOCK, "C", "", 2);
  auto* d = new TitleElement(E_TEXT_BLOCK, "D", "", 1);
  record.AddLine({a, b, c, d});
  CByteBuffer buffer;
  for (CFieldElement* title : {static_cast<CFieldElement*>(a), static_cast<CFieldElement*>(b)}) {
    title->WriteOutlineOpen(buffer);
  }
  EXPECT_EQ(buffer.ToString(), "\n<A>\n\n<B>\n");
  // Only the buffer is emptied; the body still has A and B open. C at level 2 therefore closes B
  // but not A, and D at level 1 closes C and then A before it opens.
  buffer.Empty();
  c->WriteOutlineOpen(buffer);
  EXPECT_EQ(buffer.ToString(), "\n</B>\n\n<C>\n");
  buffer.Empty();
  d->WriteOutlineOpen(buffer);
  EXPECT_EQ(buffer.ToString(), "\n</C>\n\n</A>\n\n<D>\n");
  EXPECT_EQ(record.body->OutlineNames(), std::vector<std::string>{"D"});
}

TEST(OutputForms, ASmallRecordInEveryLineForm) {
  Record record;
  CTextElement* text = record.AddText("T<1>");
  auto* menses = new CMensesField();
  menses->SetValues("5", "30");
  CLineObj* second = record.AddLine({menses});
  // Alignment 1 is written as center and paragraphBegin adds its attribute, while the first line
  // keeps the defaults. That makes the two lines differ in the native and HTML forms.
  second->alignment = 1;
  second->paragraphBegin = 1;
  // The elements' own output is taken from record.Write instead of being spelled out, so this
  // comparison fails only when the content and paragraph wrapping changes, not when an element's
  // native form does.
  EXPECT_EQ(record.Write(*record.content, OUTPUT_NATIVE),
            "<content>\n"
            "<p props=\"text-align:left; line-height:10; margin-left:0; margin-right:0; margin-indent:0\">" +
                record.Write(*text, OUTPUT_NATIVE) +
                "</p>\n"
                "<p props=\"text-align:center; line-height:10; margin-left:0; margin-right:0; margin-indent:0\" "
                "paragraphbegin=\"true\">" +
                record.Write(*menses, OUTPUT_NATIVE) + "</p>\n</content>\n");
  EXPECT_EQ(record.Write(*record.content, OUTPUT_BODY_TEXT), "T<1>\r\n5/30\r\n");
  EXPECT_EQ(record.Write(*record.content, OUTPUT_MARKUP), "T<1>\r\n\xA8\x8B" "5/30\r\n");
  EXPECT_EQ(record.Write(*record.content, OUTPUT_CDR), "<paragraph>\nT&lt;1&gt;</paragraph>\n<paragraph>\n" +
                                                            record.Write(*menses, OUTPUT_CDR) + "</paragraph>\n");
  const std::string html = record.Write(*record.content, OUTPUT_HTML);
  EXPECT_EQ(html.rfind("<p><span", 0), 0u);
  EXPECT_NE(html.find("</p>\r\n<p align=\"center\">5/30</p>\r\n"), std::string::npos);
}

TEST(OutputForms, ClipboardFormsOfATextElement) {
  Record record;
  CTextElement* text = record.AddText("a\\textcolor255 b\\script1 c\\\\d\\script0 ");
  text->SetName("n");
  text->SetSelRange(0, text->GetLength());
  CByteBuffer whole;
  text->WriteSelected(whole, 1);
  EXPECT_EQ(whole.ToString(), "<c props=\"text-type:normal; font-family:\xCB\xCE\xCC\xE5; font-size:14\" "
                              "name=\"n\" code=\"\" >a\\textcolor255 b\\script1 c\\\\d\\script0 </c>");
  // Positions count characters, not control words: a, b, c, the backslash and d are 0 to 4, so the
  // range 2 to 5 takes "c\d". A partial selection loses the element's name and font, unlike the
  // whole one above.
  text->SetSelRange(2, 5);
  CByteBuffer part;
  text->WriteSelected(part, 1);
  // only script words survive; the literal backslash stays a literal one
  EXPECT_EQ(part.ToString(), "<c props=\"text-type:text\">\\script1 c\\\\d</c>");
  CByteBuffer plain;
  // Mode 2 gives plain text where mode 1 gives the tagged form: control words vanish and the
  // doubled backslash becomes one.
  text->WriteSelected(plain, 2);
  EXPECT_EQ(plain.ToString(), "c\\d");

  CTextElement* single = record.AddText("{v}", E_TEXT_SINGLE);
  single->SetSelRange(0, 3);
  CByteBuffer value;
  single->WriteSelected(value, 2);
  EXPECT_EQ(value.ToString(), "v");
}

TEST(OutputForms, CleanCopyDropsRevisionWords) {
  Record record;
  CTextElement* text = record.AddText("a\\revisal+3 b\\revisal0 ");
  // The selection runs from position 0 to 2, which covers both letters, since the revisal words
  // take up no position.
  record.content->SetSelection(CCursorPos(0, -1, 0, 0, 0, -1), CCursorPos(0, -1, 0, 0, 2, -1));
  record.engine.cleanCopySwitch = 1;
  CByteBuffer copy;
  text->WriteSelected(copy, 1);
  EXPECT_EQ(copy.ToString(), "<c props=\"text-type:text\">ab</c>");
  text->SetTextKind(E_TEXT_FIX);
  CByteBuffer whole;
  text->WriteSelected(whole, 1);
  // Only what follows the first ">" is compared, because the opening tag changes with the text
  // kind while the cleaned text must not.
  EXPECT_EQ(whole.ToString().substr(whole.ToString().find('>') + 1), "ab</c>");
}
