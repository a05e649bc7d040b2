/*
 * Tests how a text object is written as XML and read again, and how it is exported to HTML. The
 * XML comes from Write or is given as a literal, and ReadBack fills a new object from it whose
 * rows, runs and attributes are compared. It is CP936 text, so expected Chinese goes through Ansi.
 * Paragraph marks are not written as characters: each Paragraph element after the first stands for
 * one. Runs need not come back as they were, since the text is laid out again on reading, which
 * can join or split them.
 */
#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "editor/model/XmlDoc.h"
#include "editor/text/TextFrame.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;
using test::RowTexts;
using test::Utf8;

// Reads the TextObj element of a text into a new object.
std::unique_ptr<CTextObj> ReadBack(const std::string& xml, CTableView* view) {
  // EXPECT is used because the ASSERT macros return without a value, which a function with a
  // result does not allow. The new object's rectangle differs from that of the fixture's obj, so
  // an equal one after reading must have come from the XML.
  CXmlDoc doc;
  EXPECT_TRUE(doc.SetDocText(xml)) << xml;
  EXPECT_TRUE(doc.FindElement("TextObj"));
  auto obj = std::make_unique<CTextObj>(nullptr, 0, 0, 1000, 1000, nullptr);
  obj->ReadTextObjXml(view, &doc);
  return obj;
}

std::string Write(CTextObj& obj) {
  std::string out;
  obj.WriteXml(out, 0);
  return out;
}

class TextXml : public ::testing::Test, public test::DocumentFixture {
 protected:
  CTextObj obj{nullptr, 100, 200, 1100, 500, nullptr};
};

TEST_F(TextXml, AnObjectWithoutRows) {
  // The rectangle 100, 200, 1100, 500 is written as position and size: 1100 - 100 = 1000 wide and
  // 500 - 200 = 300 high. Without rows the ParagraphArray is still written, but empty.
  EXPECT_EQ(Write(obj),
            "<TextObj LeftInMargin=\"15\" TopInMargin=\"15\" RightInMargin=\"15\">\r\n"
            "<BasicObj Left=\"100\" Top=\"200\" Width=\"1000\" Height=\"300\">\r\n"
            "</BasicObj>\r\n"
            "\t<ParagraphArray>\r\n"
            "\t</ParagraphArray>\r\n"
            "</TextObj>\r\n");
  const auto read = ReadBack(Write(obj), &view);
  EXPECT_EQ(read->GetRowCount(), 0);
  EXPECT_EQ(read->GetRect(), CRect(100, 200, 1100, 500));
}

TEST_F(TextXml, ParagraphsAndMergedRuns) {
  RowAttrib centred;
  centred.Alignment = 1;
  centred.FirstLineIndent = 2;
  SenAttrib bold;
  bold.Weight = 700;
  // Text without a \r continues the last paragraph, so the first two calls build one row and the
  // third starts another.
  obj.AppendText(nullptr, Ansi("甲"), &centred, nullptr);
  obj.AppendText(nullptr, Ansi("乙<&"), &centred, nullptr);  // a run of equal attributes: one Sentence
  obj.AppendText(nullptr, Ansi("\r丙"), &centred, &bold);
  obj.GetLastRow()->GetFirstSentence()->MutableText() = Cells("\r");  // the mark keeps bold ...
  obj.GetLastRow()->AppendSentence(new CSentence(obj.GetLastRow(), CRect(), Cells("丙"), SenAttrib()));  // ... 丙 not
  // An empty SenText stands for a paragraph mark whose run holds nothing else: Weight 700 belongs
  // to the mark, and 丙 follows in a plain Sentence. The two leading tabs match the 2 passed to
  // WriteParagraphsXml.
  const std::string expected =
      "\t\t<Paragraph Alignment=\"1\" FirstLineIndent=\"2\">\r\n"
      "\t\t\t<SentenceArray>\r\n"
      "\t\t\t\t<Sentence>\r\n"
      "\t\t\t\t\t<SenText>" + Ansi("甲乙") + "&lt;&amp;</SenText>\r\n"
      "\t\t\t\t</Sentence>\r\n"
      "\t\t\t</SentenceArray>\r\n"
      "\t\t</Paragraph>\r\n"
      "\t\t<Paragraph Alignment=\"1\" FirstLineIndent=\"2\">\r\n"
      "\t\t\t<SentenceArray>\r\n"
      "\t\t\t\t<Sentence Weight=\"700\">\r\n"
      "\t\t\t\t\t<SenText></SenText>\r\n"
      "\t\t\t\t</Sentence>\r\n"
      "\t\t\t\t<Sentence>\r\n"
      "\t\t\t\t\t<SenText>" + Ansi("丙") + "</SenText>\r\n"
      "\t\t\t\t</Sentence>\r\n"
      "\t\t\t</SentenceArray>\r\n"
      "\t\t</Paragraph>\r\n";
  EXPECT_EQ(obj.WriteParagraphsXml(2), expected);

  const auto read = ReadBack(Write(obj), &view);
  EXPECT_EQ(RowTexts(*read), (std::vector<std::string>{"甲乙<&", "¶丙"}));
  // 甲 and 乙 come back as one run (the western "<&" is a run of its own kind).
  EXPECT_EQ(read->GetRow(0)->GetFirstSentence()->Text(), Cells("甲乙"));
  EXPECT_EQ(read->GetRow(0)->GetRowAttrib(), centred);
  // Laid out again, the mark joins the text after it and takes its attributes.
  EXPECT_EQ(read->GetRow(1)->GetFirstSentence()->Text(), Cells("\r丙"));
}

TEST_F(TextXml, AnEmptySenTextGivesTheParagraphMarkItsAttributes) {
  // The second paragraph has no text, so its attributes can land only on the mark. The first
  // paragraph gets no mark, and its missing Weight reads as 400.
  const std::string xml =
      "<TextObj><ParagraphArray>"
      "<Paragraph><SentenceArray><Sentence><SenText>a</SenText></Sentence></SentenceArray></Paragraph>"
      "<Paragraph><SentenceArray><Sentence Weight=\"700\" FontNum=\"12\"><SenText></SenText></Sentence>"
      "</SentenceArray></Paragraph>"
      "</ParagraphArray></TextObj>";
  const auto read = ReadBack(xml, &view);
  ASSERT_EQ(RowTexts(*read), (std::vector<std::string>{"a", "¶"}));
  const CSentence* mark = read->GetRow(1)->GetFirstSentence();
  EXPECT_EQ(mark->GetWeight(), 700);
  EXPECT_EQ(mark->GetFontSize(), 12);
  EXPECT_EQ(read->GetRow(0)->GetFirstSentence()->GetWeight(), 400);
}

TEST_F(TextXml, RecordAttributesAreEscapedAndDefaultsLeftOut) {
  // Replaces the margins set by the constructor with the record's defaults, so that the start tag
  // shows just the two attributes set next.
  obj.m_attrib = TextObjAttrib();
  obj.m_attrib.PopMenu = "|a\"b|";
  obj.m_attrib.FieldName = "x<y";
  const std::string xml = Write(obj);
  EXPECT_EQ(xml.substr(0, xml.find("\r\n")), "<TextObj FieldName=\"x&lt;y\" PopMenu=\"|a&quot;b|\">");
  const auto read = ReadBack(xml, &view);
  EXPECT_EQ(read->m_attrib.PopMenu, "|a\"b|");
  EXPECT_EQ(read->m_attrib.FieldName, "x<y");
  EXPECT_EQ(read->m_attrib.LeftInMargin, 15);  // absent: as constructed
}

TEST_F(TextXml, RunAttributesAreLimitedWhenRead) {
  // The limits apply to values given as attributes: Weight 300 becomes 400 and 900 becomes 700,
  // AspectX 10 rises to 30 and TextEffect 2 falls to 0. AspectX given as a child element is taken
  // as it stands, so run b keeps 10.
  const std::string xml =
      "<TextObj><ParagraphArray><Paragraph><SentenceArray>"
      "<Sentence Weight=\"300\" AspectX=\"10\" TextEffect=\"2\"><SenText>a</SenText></Sentence>"
      "<Sentence Weight=\"900\"><AspectX>10</AspectX><SenText>b</SenText></Sentence>"
      "</SentenceArray></Paragraph></ParagraphArray></TextObj>";
  const auto read = ReadBack(xml, &view);
  ASSERT_EQ(read->GetRowCount(), 1);
  ASSERT_EQ(read->GetRow(0)->GetSentenceCount(), 2);
  const CSentence* a = read->GetRow(0)->GetSentence(0);
  const CSentence* b = read->GetRow(0)->GetSentence(1);
  EXPECT_EQ(a->GetWeight(), 400);
  EXPECT_EQ(a->GetAspectX(), 30);
  EXPECT_EQ(a->GetTextEffect(), 0);
  EXPECT_EQ(b->GetWeight(), 700);
  EXPECT_EQ(b->GetAspectX(), 10);
}

TEST_F(TextXml, CarriedFramesTravelWithTheirRun) {
  auto* frame = new CTextFrame(&doc, CRect(0, 0, 300, 200));
  frame->SetObjName("inner");
  frame->AppendText(nullptr, Ansi("框"), nullptr, nullptr);
  auto* row = new CTextRow(&obj, CRect());
  // The run that carries a frame has the character 0x16 as its text. The length 2 is needed
  // because the second cell is a zero, at which a plain C string would end.
  auto* run = new CSentence(row, CRect(), std::string("\x16\0", 2), SenAttrib());
  run->SetFollowObj(frame);
  row->AppendSentence(run);
  obj.AppendRow(row);
  const std::string xml = Write(obj);
  // The frame is written inside the Sentence of its run, which ties it to its place in the text.
  EXPECT_NE(xml.find("<Sentence ObjSen=\"1\">\r\n\t\t\t\t\t<FollowTextObj>\t\t\t\t\t\t<TextFrame ObjName=\"inner\">"),
            std::string::npos);
  const auto read = ReadBack(xml, &view);
  ASSERT_EQ(read->GetRowCount(), 1);
  ASSERT_EQ(read->GetRow(0)->GetSentenceCount(), 1);
  const CSentence* readRun = read->GetRow(0)->GetFirstSentence();
  ASSERT_NE(readRun->GetFollowObj(), nullptr);
  // The cast checks that the carried object comes back as a frame, not just as some text object.
  const auto* readFrame = dynamic_cast<const CTextFrame*>(readRun->GetFollowObj());
  ASSERT_NE(readFrame, nullptr);
  EXPECT_EQ(readFrame->GetObjName(), "inner");
  EXPECT_EQ(RowTexts(*readFrame), (std::vector<std::string>{"框"}));
}

// The characters of a page break and of other controls have no form in XML: the text stays well-formed, the page
// break comes back from its attribute and the other controls are left out.
TEST_F(TextXml, PageBreaksAndControlCharactersKeepTheXmlWellFormed) {
  // The literals are kept apart because a hex escape takes in every hex digit that follows: joined
  // to the "a", the second escape would read as 1FA.
  obj.AppendText(nullptr, Ansi("前") + "\x01\x1F" + "a", nullptr, nullptr);
  auto* row = obj.GetLastRow();
  row->AppendSentence(new CSentence(row, CRect(), std::string("\x0C\0", 2), SenAttrib()));
  row->AppendSentence(new CSentence(row, CRect(), Cells("后"), SenAttrib()));
  const std::string xml = Write(obj);
  // A parser other than CXmlDoc judges the form. It reports an error on reaching it, so the loop
  // has to run to the end. The text is converted first because fromStdString expects UTF-8.
  QXmlStreamReader reader(QString::fromStdString(platform::Cp936ToUtf8(xml)));
  while (!reader.atEnd()) reader.readNext();
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml;
  EXPECT_NE(xml.find("PageBreak=\"1\""), std::string::npos) << xml;

  const auto read = ReadBack(xml, &view);
  std::string text;
  bool pageBreak = false;
  for (const CTextRow* readRow : read->Rows())
    for (const CSentence* run : readRow->Runs()) {
      // The break may come back as a property of a run or as the character 0x0C in its text;
      // either will do.
      pageBreak = pageBreak || run->IsPageBreak() || run->Text().find('\x0C') != std::string::npos;
      text += Utf8(run->Text());
    }
  EXPECT_TRUE(pageBreak);
  EXPECT_NE(text.find("前a"), std::string::npos) << text;
  EXPECT_NE(text.find("后"), std::string::npos) << text;
}

TEST_F(TextXml, BodyTextRevisionsAreReadFromEmendArrays) {
  // Bob's later date stands before Ann's earlier one and the order is kept, so reading does not
  // sort by date. Dates are written with six decimals: 2.5 comes out as 2.500000.
  const std::string xml =
      "<TextObj><ParagraphArray><Paragraph><SentenceArray><Sentence>"
      "<EmendArray><Emend><Emender>Bob</Emender><EmendMark>1</EmendMark><EmendDate>2.5</EmendDate></Emend>"
      "<Emend><Emender>Ann</Emender><EmendMark>2</EmendMark><EmendDate>1.5</EmendDate></Emend></EmendArray>"
      "<SenText>x</SenText></Sentence></SentenceArray></Paragraph></ParagraphArray></TextObj>";
  const auto read = ReadBack(xml, &view);
  const CSentence* run = read->GetRow(0)->GetFirstSentence();
  EXPECT_EQ(run->GetEmendXml(),
            "<EmendArray><Emend><Emender>Bob</Emender><EmendMark>1</EmendMark><EmendDate>2.500000</EmendDate></Emend>"
            "<Emend><Emender>Ann</Emender><EmendMark>2</EmendMark><EmendDate>1.500000</EmendDate></Emend>"
            "</EmendArray>");
}

TEST_F(TextXml, Html) {
  RowAttrib indented;
  indented.FirstLineIndent = 2;
  indented.Alignment = 0;
  RowAttrib right;
  right.Alignment = 2;
  right.FirstLineIndent = 2;
  obj.AppendText(nullptr, "a", &indented, nullptr);
  obj.AppendText(nullptr, "\rb", &right, nullptr);
  // The expected numbers match the rectangle scaled by 96/254 and rounded: left 100 gives 38,
  // width 1000 gives 378 and height 300 gives 113. Top 200 gives 76, and the 10 passed here is
  // added to make 86.
  const std::string html = obj.GetHtml(0, 10, 0);
  const std::string q = "\"";
  EXPECT_EQ(html.substr(0, html.find('>') + 1),
            "<DIV style=" + q + "left: 38; width: 378; position: absolute; top: 86; height: 113" + q +
                " ms_positioning=" + q + "FlowLayout" + q + ">");
  // Each unit of FirstLineIndent gives two non-breaking spaces, so 2 gives the four before the a.
  EXPECT_NE(html.find("<p style=" + q + "margin-top: 0; margin-bottom: 0" + q + "><font style=" + q +
                      "font-size:11pt" + q + ">&nbsp;&nbsp;&nbsp;&nbsp;a</font>"),
            std::string::npos);
  // The right-aligned paragraph gets an align attribute and no indent, although its
  // FirstLineIndent is 2 as well. The \r splits the paragraphs and does not show up itself.
  EXPECT_NE(html.find("</p><p style=" + q + "margin-top: 0; margin-bottom: 0" + q + " align=" + q + "right" + q +
                      "><font style=" + q + "font-size:11pt" + q + ">b</font></p></DIV>\r\n"),
            std::string::npos);
  // A body object adds a line height to the style of its paragraphs, which those of the
  // free-standing obj above do not have.
  Body(0)->AppendText(nullptr, "c", nullptr, nullptr);
  EXPECT_NE(Body(0)->GetHtml(0, 0, 0).find("line-height: 145%;  margin-top: 0"), std::string::npos);
}

// A first-line indent of any size read from a damaged record exports to HTML with no more indent than the text is
// wide (it took all memory before); the paragraph's text follows it.
TEST_F(TextXml, AHugeFirstLineIndentExportsToHtmlWithinTheTextWidth) {
  // The indent is the largest 32-bit int, so doubling it for two spaces a unit would already
  // overflow. Alignment 0 matters: as the Html test shows, a right-aligned paragraph exports no
  // indent and would prove nothing here.
  const std::string xml =
      "<TextObj><ParagraphArray><Paragraph FirstLineIndent=\"2147483647\" Alignment=\"0\"><SentenceArray>"
      "<Sentence><SenText>abc</SenText></Sentence></SentenceArray></Paragraph></ParagraphArray></TextObj>";
  const auto read = ReadBack(xml, &view);
  ASSERT_GE(read->GetRowCount(), 1);
  const std::string html = read->GetHtml(0, 0, 0);
  const std::string indent = "&nbsp;&nbsp;";
  size_t count = 0;
  // Steps over each pair it finds, so count is the number of indent units written, not of single
  // spaces.
  for (size_t at = html.find(indent); at != std::string::npos; at = html.find(indent, at + indent.size())) ++count;
  EXPECT_GT(count, 0u);
  EXPECT_LE(count, static_cast<size_t>(read->GetTextWidth()));
  // The last pair must stand directly before the text, which shows that cutting the indent short
  // did not lose what follows.
  EXPECT_NE(html.find(indent + "a"), std::string::npos);
  EXPECT_NE(html.find("</p></DIV>"), std::string::npos);
}

}  // namespace
}  // namespace pellon

namespace pellon::test {
namespace {

// The Euro sign beside Chinese and ASCII in the body text goes through the record's XML form as itself.
TEST(TextXmlEuro, TheEuroSignReadsBackFromTheXmlForm) {
  // The strings put the sign between Chinese characters, before ASCII, and twice in a row, so that
  // a wrong split of bytes would also show in the characters beside it.
  for (const char* utf8 : {"价格€中文字", "€5 mg", "a€€中"}) {
    SCOPED_TRACE(utf8);
    // Writing and reading use a fixture each, so the document that is read cannot hold text left
    // over from the writing.
    DocumentFixture written;
    written.Body(0)->AppendText(&written.view, Ansi(utf8), nullptr, nullptr);
    std::string xml;
    written.doc.WriteDocumentXml(xml, 0);
    DocumentFixture read;
    ASSERT_TRUE(read.doc.ReadDocumentXml(&read.view, xml));
    CWorkForm* form = read.doc.GetWorkForm(0);
    ASSERT_NE(form, nullptr);
    std::string cells;
    // Joins the text of the form's body objects; the null returned past the last one ends the
    // loop.
    for (int i = 0; CTextObj* body = form->FindTextObjByIndex(i); ++i) cells += body->GetAllCells(true);
    EXPECT_EQ(Utf8(cells), utf8);
  }
}

}  // namespace
}  // namespace pellon::test
