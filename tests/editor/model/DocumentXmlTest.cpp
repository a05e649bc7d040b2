/*
 * Feeds small XML strings through a view into a document and checks the work forms, pages, text
 * and settings that come out. The strings are built in UTF-8 by two helpers and turned into the
 * editor's own encoding before the reader gets them. Other tests take the same content from files,
 * from single appended paragraphs and from report results. A scripted responder collects the
 * message boxes, so a refusal can be told apart as silent or announced. The closing group types
 * text with the text tool, writes the document as XML, reads that into a second document and
 * compares the raw cells.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <QString>

#include "editor/model/Emend.h"
#include "editor/text/Sentence.h"
#include "editor/text/TextRow.h"
#include "editor/drawing/Line.h"
#include "editor/model/FontColor.h"
#include "editor/tables/TableFrame.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/TextFrame.h"
#include "editor/text/TextTool.h"
#include "platform/win/Folders.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::RowTexts;

// The work form markup is passed in UTF-8 and converted here, so XML that the editor itself wrote
// must first go through Cp936ToUtf8 or it would be converted twice. The extra part is copied
// unconverted ahead of the work form array, so it has to be plain ASCII or already converted.
std::string Doc(std::string_view workForms, std::string_view extra = {}) {
  return Ansi("<?xml version=\"1.0\" encoding=\"gb2312\" ?>\r\n<Document>") + std::string(extra) +
         "<WorkFormArray>" + Ansi(workForms) + "</WorkFormArray></Document>";
}

// The result stays in UTF-8, and the caller converts it through Doc or Ansi. The text is not
// escaped, so an ampersand or an angle bracket in it would break the markup.
std::string Paragraph(std::string_view utf8) {
  return "<Paragraph><SentenceArray><Sentence><SenText>" + std::string(utf8) +
         "</SenText></Sentence></SentenceArray></Paragraph>";
}

class DocumentXml : public ::testing::Test, public test::DocumentFixture {
 protected:
  // Reads the work form that is current in the view, which need not be the fixture's form once a
  // read has added more. The rows of its body text objects are strung together in index order, and
  // the highest index is itself a valid one, hence the inclusive bound.
  std::vector<std::string> BodyRows() {
    std::vector<std::string> rows;
    CWorkForm* current = view.GetCurWorkForm();
    for (int i = 0; i <= current->GetMaxObjIndex(); ++i) {
      for (const std::string& row : RowTexts(*current->FindTextObjByIndex(i))) rows.push_back(row);
    }
    return rows;
  }
  // Opening for writing truncates, so a second call with the same name replaces the earlier
  // content. The file object is destroyed as the function returns, which flushes and closes the
  // file before the caller loads it.
  std::string WriteFile(const std::string& name, const QByteArray& bytes) {
    const std::string path = platform::TempFolder() + "/" + name;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // Collects messages from the start of the test, so the counts checked below are totals and not
  // counts per call.
  platform::ScriptedMessageResponder messages;
};

TEST_F(DocumentXml, TextThatIsNotWellFormedIsRefusedWithAMessage) {
  // An arbitrary marker width: finding it unchanged after the failed read shows that the refusal
  // came before the work form was touched.
  form->m_pageWidth = 1234;
  EXPECT_FALSE(doc.ReadDocumentXml(&view, "<Document><WorkFormArray>"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("XML文件格式有误！"));
  EXPECT_EQ(form->m_pageWidth, 1234);
  // This XML is well formed, so the missing view alone causes the refusal.
  EXPECT_FALSE(doc.ReadDocumentXml(nullptr, Doc("")));
}

TEST_F(DocumentXml, EveryWorkFormChildCountsAndLaterWorkFormsAreInserted) {
  // The first element fills the work form that already exists and the second adds one, while the
  // Note between them adds nothing, which gives two. A name may come as an attribute or as a child
  // element, and the entity in the password is decoded.
  const std::string xml = Doc(
      "<WorkForm WorkFormName=\"病程\"><ZoomScale>150</ZoomScale><StartPageNum>3</StartPageNum></WorkForm>"
      "<Note/>"
      "<WorkForm><WorkFormName>护理</WorkFormName><WorkFormPassword>k&amp;y</WorkFormPassword></WorkForm>");
  EXPECT_TRUE(doc.ReadDocumentXml(&view, xml));
  ASSERT_EQ(doc.GetWorkFormCount(), 2);
  EXPECT_EQ(doc.GetWorkFormName(0), Ansi("病程"));
  EXPECT_EQ(doc.GetWorkForm(0)->m_zoomScale, 150);
  EXPECT_EQ(doc.GetWorkForm(0)->m_startPageNum, 3);
  EXPECT_EQ(doc.GetWorkFormName(1), Ansi("护理"));
  EXPECT_EQ(doc.GetWorkForm(1)->m_password, "k&y");
  // The work form read last stays current in the view.
  EXPECT_EQ(view.GetCurWorkForm(), doc.GetWorkForm(1));
}

TEST_F(DocumentXml, AnInserterFromTheFrameIsUsedForLaterWorkForms) {
  int calls = 0;
  // Appends at the end with an id one above the highest in use, so neither position nor id
  // collides. It also makes the new work form current, as an inserter supplied by the frame has to
  // leave the view on the form being filled.
  auto insert = [&]() {
    ++calls;
    CWorkForm* added = doc.InsertNewWorkForm(doc.GetWorkFormCount(), doc.GetMaxFormId() + 1, "added");
    view.SetCurWorkForm(added);
    return added;
  };
  EXPECT_TRUE(doc.ReadDocumentXml(&view, Doc("<WorkForm/><WorkForm/><WorkForm/>"), insert));
  // Three elements need two calls, because the first is read into the existing work form.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(doc.GetWorkFormCount(), 3);
}

// When the frame adds no work form for a later WorkForm element, that element is left unread: it is never read
// over the work form before it.
TEST_F(DocumentXml, AWorkFormThatCouldNotBeAddedIsNotReadOverTheOneBefore) {
  // The cast gives the lambda the return type CWorkForm*; a bare nullptr would make it
  // std::nullptr_t.
  auto refuse = [] { return static_cast<CWorkForm*>(nullptr); };
  EXPECT_TRUE(doc.ReadDocumentXml(
      &view, Doc("<WorkForm WorkFormName=\"甲\"><ZoomScale>150</ZoomScale></WorkForm>"
                 "<WorkForm WorkFormName=\"乙\"><ZoomScale>75</ZoomScale><ParagraphArray>" + Paragraph("x") +
                 "</ParagraphArray></WorkForm>"),
      refuse));
  // The second element's name, its scale of 75 and its paragraph would each show up here if it had
  // been read over the first. The read as a whole still reports success.
  ASSERT_EQ(doc.GetWorkFormCount(), 1);
  EXPECT_EQ(doc.GetWorkFormName(0), Ansi("甲"));
  EXPECT_EQ(doc.GetWorkForm(0)->m_zoomScale, 150);
  EXPECT_TRUE(BodyRows().empty());
}

// The pointer to member lets one test body check whichever int field a case names; expected is the
// value after it has been brought within its bounds.
struct SetupCase {
  const char* element;
  const char* text;
  int CWorkForm::*field;
  int expected;
};

// DocumentXml already derives from ::testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class PageSetupCases : public DocumentXml, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(PageSetupCases, ValuesAreKeptWithinTheirBounds) {
  const SetupCase& c = GetParam();
  const std::string element = std::string("<") + c.element + ">" + c.text + "</" + c.element + ">";
  EXPECT_TRUE(doc.ReadDocumentXml(&view, Doc("<WorkForm><PageSetup>" + element + "</PageSetup></WorkForm>")));
  // The fixture's form can be checked directly because a single WorkForm element is read into the
  // existing work form.
  EXPECT_EQ(form->*c.field, c.expected);
}

// Values outside the range move to the nearest bound: 9 columns become 5 and 0 becomes 1, while 3
// stays. Text that is no number ends at the lower bound, so a height of "abc" gives 200, just as a
// width of 150 does.
INSTANTIATE_TEST_SUITE_P(
    Fields, PageSetupCases,
    ::testing::Values(SetupCase{"PageColNum", "9", &CWorkForm::m_columnCount, 5},
                      SetupCase{"PageColNum", "0", &CWorkForm::m_columnCount, 1},
                      SetupCase{"PageColNum", "3", &CWorkForm::m_columnCount, 3},
                      SetupCase{"PageWidth", "150", &CWorkForm::m_pageWidth, 200},
                      SetupCase{"PageHeight", "abc", &CWorkForm::m_pageHeight, 200},
                      SetupCase{"PageLeftMargin", "-40", &CWorkForm::m_leftMargin, 0},
                      SetupCase{"PageFootMargin", "95", &CWorkForm::m_footMargin, 95},
                      SetupCase{"PageOrient", "0", &CWorkForm::m_pageOrient, 1},
                      SetupCase{"PageColLineType", "3", &CWorkForm::m_columnLineType, 3},
                      SetupCase{"PageColLineType", "8", &CWorkForm::m_columnLineType, 5},
                      SetupCase{"PageColLineWidth", "12", &CWorkForm::m_columnLineWidth, 10},
                      SetupCase{"PageColInterval", "120", &CWorkForm::m_columnGap, 120},
                      SetupCase{"PageColInterval", "-5", &CWorkForm::m_columnGap, 0},
                      SetupCase{"DrawRowLine", "2", &CWorkForm::m_rowLine, 2}));

// Page sizes and margins read from the XML form or a report result stay within what a page can have: saved, the
// document opens again, with the value as read.
TEST_F(DocumentXml, ExtremePageSetupsAreKeptWithinWhatAPageCanHave) {
  // The report flag picks the reader, since the two differ in their lower bounds. A report keeps a
  // page width down to 1 and a margin of -300, whereas the XML form raises a width of 150 to 200
  // and a margin of -40 to 0.
  struct Case {
    bool report;
    const char* element;
    const char* text;
    int CWorkForm::*field;
    int expected;
  };
  const Case cases[] = {
      {false, "PageWidth", "2147483647", &CWorkForm::m_pageWidth, CWorkForm::kMaxPageExtent},
      {false, "PageHeight", "99999999", &CWorkForm::m_pageHeight, CWorkForm::kMaxPageExtent},
      {false, "PageLeftMargin", "99999999", &CWorkForm::m_leftMargin, CWorkForm::kMaxPageExtent},
      {false, "PageHeadMargin", "2147483647", &CWorkForm::m_headMargin, CWorkForm::kMaxPageExtent},
      {false, "MissiveHeaderHeight", "99999999", &CWorkForm::m_missiveHeaderHeight, CWorkForm::kMaxPageExtent},
      {true, "PageWidth", "0", &CWorkForm::m_pageWidth, 1},
      {true, "PageHeight", "-5", &CWorkForm::m_pageHeight, 1},
      {true, "PageWidth", "2147483647", &CWorkForm::m_pageWidth, CWorkForm::kMaxPageExtent},
      {true, "TopMargin", "99999999", &CWorkForm::m_topMargin, CWorkForm::kMaxPageExtent},
      {true, "LeftMargin", "-99999999", &CWorkForm::m_leftMargin, -CWorkForm::kMaxPageExtent},
      {true, "BottomMargin", "-300", &CWorkForm::m_bottomMargin, -300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.report ? "report " : "xml ") + c.element + " " + c.text);
    const std::string element = std::string("<") + c.element + ">" + c.text + "</" + c.element + ">";
    // Each case starts from a fresh document, so a value set by one case cannot satisfy the next.
    CPellonData read;
    read.NewDocument();
    CTableView readView{&read};
    readView.SetCurWorkForm(read.GetWorkForm(0));
    if (c.report) {
      ASSERT_TRUE(read.LoadReportResultData(&readView, "<ReportResultData><ReportName>r</ReportName>" + element +
                                                           "<ReportPage/><ReportPage/></ReportResultData>"));
    } else {
      // MissiveHeaderHeight is a direct child of WorkForm, while the other XML cases belong inside
      // PageSetup. The name's prefix decides where the element is placed.
      const bool setup = std::string_view(c.element).starts_with("Page");
      ASSERT_TRUE(read.ReadDocumentXml(
          &readView, Doc(setup ? "<WorkForm><PageSetup>" + element + "</PageSetup></WorkForm>"
                               : "<WorkForm>" + element + "</WorkForm>")));
    }
    EXPECT_EQ(read.GetWorkForm(0)->*c.field, c.expected);
    // The bounded value must also survive the native format: the saved bytes have to load, give
    // the same field, and come out identical when saved a second time.
    const std::string bytes = read.SaveToBytes();
    CPellonData again;
    ASSERT_TRUE(again.LoadFromBytes(bytes, {}));
    EXPECT_EQ(again.GetWorkForm(0)->*c.field, c.expected);
    EXPECT_EQ(again.SaveToBytes(), bytes);
  }
}

TEST_F(DocumentXml, ColoursByNameAndTheWatermark) {
  // A colour may be given by name or as a decimal number, as the 255 shows. The watermark's font
  // size of 8 is below what is accepted and comes back as 10.
  EXPECT_TRUE(doc.ReadDocumentXml(
      &view, Doc("<WorkForm><PageSetup><GroundColor>red</GroundColor><PageColLineColor>255</PageColLineColor>"
                 "</PageSetup><Watermark><String>样本</String><FontName>黑体</FontName><FontSize>8</FontSize>"
                 "<Color>gray</Color><HorDraw>1</HorDraw></Watermark></WorkForm>")));
  EXPECT_EQ(form->m_groundColor, ColorFromName("red"));
  EXPECT_EQ(form->m_columnLineColor, 255u);
  EXPECT_EQ(form->m_watermark, Ansi("样本"));
  EXPECT_EQ(form->m_watermarkFont, Ansi("黑体"));
  EXPECT_EQ(form->m_watermarkSize, 10);
  EXPECT_EQ(form->m_watermarkColor, ColorFromName("gray"));
  EXPECT_EQ(form->m_watermarkHorizontal, 1);
}

TEST_F(DocumentXml, DocumentLevelSettings) {
  EXPECT_TRUE(doc.ReadDocumentXml(&view, Doc("", "<CopyRight>c</CopyRight><ProtectType>2</ProtectType>"
                                                 "<OpenPassword>op</OpenPassword><ModifyPassword>mp</ModifyPassword>"
                                                 "<DocInfo><Author>x</Author></DocInfo>")));
  EXPECT_EQ(doc.m_headerText, "c");
  EXPECT_EQ(doc.GetProtectionType(), 2);
  EXPECT_EQ(doc.GetOpenPassword(), "op");
  EXPECT_EQ(doc.GetProtectionPassword(), "mp");
}

TEST_F(DocumentXml, ParagraphsFollowTheExistingText) {
  TextToolOf(&view)->OnChar(&view, test::Cells("前"), 1, 0);
  const std::string paragraphs = "<ParagraphArray>" + Paragraph("甲") + Paragraph("乙") + "</ParagraphArray>";
  EXPECT_TRUE(doc.ReadDocumentXml(&view, Doc("<WorkForm>" + paragraphs + "</WorkForm>")));
  // The first paragraph read continues the line already typed, so both share a row. The second
  // starts a new paragraph, whose mark is shown at the head of its own row.
  EXPECT_EQ(BodyRows(), (std::vector<std::string>{"前甲", "¶乙"}));
}

TEST_F(DocumentXml, PagesPutTheirObjectsOnTheLastPage) {
  CPellonData source;
  source.NewDocument();
  CTablePage* sourcePage = source.GetWorkForm(0)->GetPage(0);
  auto* frame = new CTextFrame(&source, CRect(300, 400, 900, 800));
  frame->SetObjName("note");
  sourcePage->AddObject(nullptr, frame, false);
  sourcePage->AddObject(nullptr, new CArrowLine(&source, CRect(50, 60, 700, 90), nullptr), false);
  std::string pageXml;
  sourcePage->WriteXml(pageXml, 0);
  // An ImageFrame without content is slipped in as the last object and must yield no object on the
  // page. The search text includes the tab that WriteXml puts before the closing tag; if that
  // indentation changes, find returns npos and insert throws.
  pageXml.insert(pageXml.find("\t</ObjArray>"), "<ImageFrame/>");
  EXPECT_TRUE(doc.ReadDocumentXml(&view, Doc("<WorkForm><PageArray>" + platform::Cp936ToUtf8(pageXml) +
                                             "</PageArray></WorkForm>")));
  CTablePage* last = form->GetPage(form->GetPageCount() - 1);
  // The two objects written come back in their original order, the frame first and the line last,
  // and the empty image frame adds no third.
  ASSERT_EQ(last->Objects().size(), 2u);
  const auto* readFrame = dynamic_cast<const CTextFrame*>(last->Objects().front());
  ASSERT_NE(readFrame, nullptr);
  EXPECT_EQ(readFrame->GetObjName(), "note");
  EXPECT_EQ(readFrame->GetRect(), CRect(300, 400, 900, 800));
  const auto* readLine = dynamic_cast<const CArrowLine*>(last->Objects().back());
  ASSERT_NE(readLine, nullptr);
  EXPECT_EQ(readLine->GetRect(), CRect(50, 60, 700, 90));
}

TEST_F(DocumentXml, HeaderAndFooterAreReadFromTheirTextFrames) {
  EXPECT_TRUE(doc.ReadDocumentXml(
      &view, Doc("<WorkForm><PageHead><TextFrame><SimpleText>页眉</SimpleText></TextFrame></PageHead>"
                 "<PageFoot><TextFrame><SimpleText>页脚</SimpleText></TextFrame></PageFoot></WorkForm>")));
  const auto* head = dynamic_cast<const CPageHeadFoot*>(form->GetPageHead());
  const auto* foot = dynamic_cast<const CPageHeadFoot*>(form->GetPageFoot());
  ASSERT_NE(head, nullptr);
  ASSERT_NE(foot, nullptr);
  EXPECT_EQ(head->GetKind(), CPageHeadFoot::kHeader);
  // The XML gives the frame neither a rectangle nor margins, so the sides are zero, yet the header
  // must still end up with a height above zero.
  EXPECT_EQ(head->Sides(), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(RowTexts(*head).front(), "页眉");
  EXPECT_EQ(RowTexts(*foot).front(), "页脚");
  EXPECT_GT(head->GetRect().Height(), 0);
}

TEST_F(DocumentXml, Utf16FilesNeedTheirByteOrderMark) {
  const QString text = platform::Cp936ToQString(Doc("<WorkForm WorkFormName=\"表一\"/>"));
  // The length is doubled because size counts UTF-16 units of two bytes. They are copied in the
  // machine's byte order, so the FF FE mark describes them correctly on a little-endian machine.
  QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  const std::string withMark = WriteFile("marked.xml", QByteArray("\xFF\xFE", 2) + utf16);
  const std::string withoutMark = WriteFile("unmarked.xml", utf16);
  EXPECT_FALSE(doc.LoadXmlFile(&view, withoutMark));
  // With the mark the file is read as UTF-16, although the XML declaration inside it still says
  // gb2312. The plain file further down has no mark and is read in the editor's own encoding.
  EXPECT_TRUE(doc.LoadXmlFile(&view, withMark));
  EXPECT_EQ(doc.GetWorkFormName(0), Ansi("表一"));
  EXPECT_FALSE(doc.LoadXmlFile(&view, platform::TempFolder() + "/missing.xml"));
  const std::string plain = WriteFile("plain.xml", QByteArray::fromStdString(Doc("<WorkForm WorkFormName=\"二\"/>")));
  EXPECT_TRUE(doc.LoadXmlFile(&view, plain));
  EXPECT_EQ(doc.GetWorkFormName(0), Ansi("二"));
}

TEST_F(DocumentXml, AppendedParagraphsEachEndTheirParagraph) {
  EXPECT_EQ(doc.AppendParagraphXml(&view, Ansi(Paragraph("一"))), 0);
  EXPECT_EQ(doc.AppendParagraphXml(&view, Ansi(Paragraph("二"))), 0);
  // Unlike paragraphs read with a whole document, each appended one closes with its own mark. The
  // mark after the first therefore shows at the head of the second row, and the last mark leaves
  // an empty third row.
  EXPECT_EQ(BodyRows(), (std::vector<std::string>{"一", "¶二", "¶"}));
  EXPECT_TRUE(messages.Messages().empty());
  doc.AppendParagraphXml(&view, "<Paragraph>");
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("XML格式字符串有误！"));
}

TEST_F(DocumentXml, ReportResultBuildsPagesOfReportItems) {
  // PageWidth stands both before and after the name, and the later 1500 wins. The Unknown element
  // is there to be skipped, and the line with equal top and bottom must keep its rectangle of zero
  // height.
  const std::string report = Ansi(
      "<ReportResultData><PageWidth>1000</PageWidth><ReportName>日报</ReportName><PageWidth>1500</PageWidth>"
      "<LeftMargin>-5</LeftMargin>"
      "<ReportPage><ReportLine><Left>10</Left><Top>20</Top><Right>300</Right><Bottom>20</Bottom></ReportLine>"
      "<ReportRect><Left>100</Left><Top>100</Top><Right>600</Right><Bottom>200</Bottom><Content>合计</Content>"
      "</ReportRect><Unknown/></ReportPage>"
      "<ReportPage><ReportLine><Left>1</Left><Top>2</Top><Right>3</Right><Bottom>4</Bottom></ReportLine></ReportPage>"
      "</ReportResultData>");
  // The report carries no scale, so the work form takes the zoom that the view has at the time of
  // the load.
  view.m_zoom = 120;
  EXPECT_TRUE(doc.LoadReportResultData(&view, report));
  CWorkForm* built = doc.GetWorkForm(0);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(view.GetCurWorkForm(), built);
  EXPECT_EQ(built->GetName(), Ansi("日报"));
  EXPECT_EQ(built->m_pageWidth, 1500);
  EXPECT_EQ(built->m_leftMargin, -5);
  EXPECT_EQ(built->m_zoomScale, 120);
  ASSERT_EQ(built->GetPageCount(), 2);
  const auto& first = built->GetPage(0)->Objects();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first.front()->GetRect(), CRect(10, 20, 300, 20));
  EXPECT_EQ(first.back()->GetRect(), CRect(100, 100, 600, 200));
  EXPECT_EQ(first.back()->GetPageIndex(), 0);
  ASSERT_EQ(built->GetPage(1)->Objects().size(), 1u);
  EXPECT_EQ(built->GetPage(1)->Objects().front()->GetPageIndex(), 1);

  // A malformed report is refused without a message, unlike malformed document XML, and the work
  // form built before stays in place.
  EXPECT_FALSE(doc.LoadReportResultData(&view, "<ReportResultData>"));
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(doc.GetWorkForm(0), built);  // nothing changed
}

TEST_F(DocumentXml, ReportWithoutItsNameStillLeavesADocument) {
  // Without a ReportName the load still succeeds, and the document must be left with one work form
  // that is current in the view.
  EXPECT_TRUE(doc.LoadReportResultData(&view, "<ReportResultData><ReportPage/></ReportResultData>"));
  ASSERT_EQ(doc.GetWorkFormCount(), 1);
  EXPECT_EQ(view.GetCurWorkForm(), doc.GetWorkForm(0));
}

TEST_F(DocumentXml, TablesAreReadOnPagesAndFromReportPages) {
  CTableFrame source(nullptr, &view, 0, 0, 900, 300, 3, 2);
  source.SetObjName("t1");
  std::string tableXml;
  source.WriteXml(tableXml, 0);
  // The same table XML is used twice: converted to UTF-8 here because Doc converts it back, and
  // passed as it was written to the report reader below.
  EXPECT_TRUE(doc.ReadDocumentXml(&view, Doc("<WorkForm><PageArray><Page><ObjArray>" +
                                             platform::Cp936ToUtf8(tableXml) +
                                             "</ObjArray></Page></PageArray></WorkForm>")));
  CTablePage* last = form->GetPage(form->GetPageCount() - 1);
  ASSERT_EQ(last->Objects().size(), 1u);
  const auto* table = dynamic_cast<const CTableFrame*>(last->Objects().front());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetObjName(), "t1");
  EXPECT_EQ(table->GetRowCount(), 3);
  EXPECT_EQ(table->GetColCount(), 2);

  EXPECT_TRUE(doc.LoadReportResultData(
      &view, "<ReportResultData><ReportName>r</ReportName><ReportPage>" + tableXml + "</ReportPage></ReportResultData>"));
  const auto& objects = doc.GetWorkForm(0)->GetPage(0)->Objects();
  ASSERT_EQ(objects.size(), 1u);
  const auto* reportTable = dynamic_cast<const CTableFrame*>(objects.front());
  ASSERT_NE(reportTable, nullptr);
  EXPECT_EQ(reportTable->GetRowCount(), 3);
  EXPECT_EQ(reportTable->GetOwnerPage(), doc.GetWorkForm(0)->GetPage(0));
}

// ---- text edited by the text tool, written to the XML form and read into a new document ----

class XmlReadBack : public DocumentXml {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use the tool
  // without checking it for null.
  void SetUp() override {
    tool = TextToolOf(&view);
    ASSERT_NE(tool, nullptr);
    view.SetCurTool(tool);
  }
  void Type(std::string_view utf8) { tool->OnChar(&view, test::Cells(utf8), 1, 0); }
  // The body text of a work form in the cell form, over all its body text objects.
  static std::string BodyCells(const CWorkForm& body) {
    std::string cells;
    // The loop ends at the first index for which no text object is found.
    for (int i = 0; const CTextObj* text = body.FindTextObjByIndex(i); ++i) cells += text->GetAllCells(false);
    return cells;
  }
  // The view holds the address of doc, so doc is declared first: it is built before the view and
  // destroyed after it. A Copy must not move either, which is why ReadBack hands it out through a
  // unique_ptr.
  struct Copy {
    Copy() {
      doc.NewDocument();
      view.SetCurWorkForm(doc.GetWorkForm(0));
    }
    CPellonData doc;
    CTableView view{&doc};
  };
  // A new document read from the XML form of this one.
  std::unique_ptr<Copy> ReadBack() {
    std::string xml;
    doc.WriteDocumentXml(xml, 1);
    auto copy = std::make_unique<Copy>();
    EXPECT_TRUE(copy->doc.ReadDocumentXml(&copy->view, xml));
    return copy;
  }
  CTextTool* tool = nullptr;
};

// Text typed after a page break goes into the break's run; written, the break is a sentence of its own and the
// text after it another, so the page break and the page it begins come back.
TEST_F(XmlReadBack, TextTypedAfterAPageBreakKeepsTheBreak) {
  Type("甲");
  ASSERT_TRUE(tool->InsertPageBreak(&view));
  Type("，乙");
  const std::string cells = BodyCells(*form);
  // A cell takes two bytes, so the break is a form feed followed by a zero. The zero is added as a
  // counted string because a literal would end at it.
  ASSERT_EQ(cells, test::Cells("甲") + "\x0C" + std::string(1, '\0') + test::Cells("，乙"));
  const auto copy = ReadBack();
  const CWorkForm& read = *copy->doc.GetWorkForm(0);
  EXPECT_EQ(BodyCells(read), cells);
  EXPECT_EQ(read.GetPageCount(), form->GetPageCount());
  EXPECT_EQ(read.GetPageCount(), 2);
}

// A text that starts with a paragraph mark keeps it: deleting the first line's characters leaves that line empty
// (its own mark and the break after it).
TEST_F(XmlReadBack, AParagraphMarkAtTheStartOfTheTextStays) {
  Type("ab");
  tool->OnKeyDown(&view, 13, 1, 0);
  Type("cd");
  // Offsets count bytes, so 0 to 4 covers the two cells of "ab" and leaves the paragraph mark
  // after them outside the selection.
  tool->SetSelection(tool->OffsetToPos(&view, 0), tool->OffsetToPos(&view, 4));
  tool->SetCaret(tool->OffsetToPos(&view, 4));
  tool->OnKeyDown(&view, 46, 1, 0);
  const std::string cells = BodyCells(*form);
  ASSERT_EQ(cells, std::string("\r\0\r\0", 4) + test::Cells("cd"));
  const auto copy = ReadBack();
  EXPECT_EQ(BodyCells(*copy->doc.GetWorkForm(0)), cells);
  std::string again;
  // Equal cells do not prove equal formats, so the copy is written out again and the two XML texts
  // are compared whole.
  copy->doc.WriteDocumentXml(again, 1);
  std::string written;
  doc.WriteDocumentXml(written, 1);
  EXPECT_EQ(again, written);
}

// Under revision tracking, the marks of empty paragraphs carry the writer's insertion; they keep it.
TEST_F(XmlReadBack, TheParagraphMarksOfEmptyParagraphsKeepTheirRevisions) {
  // Tracking and the user name are set before the typing so that the typed marks get a record
  // under that name.
  doc.SetEmendState(1);
  doc.SetUserName("doctorB");
  Type("ab");
  tool->OnKeyDown(&view, 13, 1, 0);
  tool->OnKeyDown(&view, 13, 1, 0);
  const auto copy = ReadBack();
  const CTextObj* body = copy->doc.GetWorkForm(0)->FindTextObjByIndex(0);
  ASSERT_EQ(body->GetRowCount(), 3);
  // Row 0 holds "ab"; rows 1 and 2 hold nothing but their paragraph marks, whose records are the
  // ones at stake.
  for (int row = 1; row < 3; ++row) {
    SCOPED_TRACE(row);
    const CSentence* mark = body->GetRow(row)->GetFirstSentence();
    ASSERT_TRUE(mark->StartsWithParaMark());
    const CEmendInfo* info = mark->Attrib().EmendInfo.get();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->GetCount(), 1);
    EXPECT_EQ(info->GetEmend(0)->m_emender, "doctorB");
    EXPECT_EQ(info->GetEmend(0)->m_mark, CEmend::kInserted);
  }
}

// Pages listed for the objects on them are made before the paragraphs are read, and the last may keep an empty
// body text for a frame it holds: the paragraphs still go on from the end of the text, with their formats.
TEST_F(XmlReadBack, ParagraphsKeepTheirFormatWhenALaterPageHoldsAnObject) {
  const std::string frame = "<TextFrame><TextObj><BasicObj Left=\"300\" Top=\"500\" Width=\"400\" Height=\"200\">"
                            "</BasicObj></TextObj></TextFrame>";
  const std::string xml =
      Doc("<WorkForm><PageArray><Page><ObjArray></ObjArray></Page><Page><ObjArray></ObjArray></Page>"
          "<Page><ObjArray>" + frame + "</ObjArray></Page></PageArray><ParagraphArray>" + Paragraph("ab") +
          "<Paragraph Alignment=\"2\" LineSpace=\"30\"><SentenceArray><Sentence><SenText>cd</SenText></Sentence>"
          "</SentenceArray></Paragraph></ParagraphArray></WorkForm>");
  ASSERT_TRUE(doc.ReadDocumentXml(&view, xml));
  const CWorkForm& read = *doc.GetWorkForm(0);
  // A new work form already has one page, so three Page elements giving three pages means the
  // first of them used it.
  ASSERT_EQ(read.GetPageCount(), 3);
  const CTextObj* first = read.FindTextObjByIndex(0);
  // Copying two bytes from this literal takes the carriage return and the terminating zero, which
  // together make one cell.
  EXPECT_EQ(BodyCells(read), test::Cells("ab") + std::string("\r", 2) + test::Cells("cd"));
  ASSERT_EQ(first->GetRowCount(), 2);
  // The first paragraph names no alignment and gets 3; the second keeps the 2 and the line space
  // of 30 given in its attributes.
  EXPECT_EQ(first->GetRow(0)->GetRowAttrib().Alignment, 3);
  EXPECT_EQ(first->GetRow(1)->GetRowAttrib().Alignment, 2);
  EXPECT_EQ(first->GetRow(1)->GetRowAttrib().LineSpace, 30);
}

}  // namespace
}  // namespace pellon
