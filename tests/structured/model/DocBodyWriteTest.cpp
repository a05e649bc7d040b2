/*
 * Compares the text a document body writes in its output forms, character by character where the
 * order matters. A SinkWriter is made for one form, the body writes itself into it, and the
 * collected text is checked. The native form carries page attributes, micro fields, revisions,
 * section items and content in that order, while the other forms leave parts out or reshape them.
 * Further tests cover changing section items, deleting a header after a question, and which source
 * wins for a micro field.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"

using namespace structured;
using namespace structured::test;

namespace {

// The attributes are compared as one string, so a change in their order or number format fails
// each test that uses it.
const std::string kA4Attributes =
    " pagetype=\"A4\" orientation=\"portrait\" width=\"210\" height=\"297\" margin-top=\"28\" margin-bottom=\"28\" "
    "margin-left=\"28\" margin-right=\"28\" margin-header=\"0.0\" margin-footer=\"0.0\" margin-bind=\"0.0\" "
    "header-style=\"0\" draw-shading-type=\"0\" page-scale=\"1.000000\" units=\"mm\" page-start-number=\"1\"";

// An editor window whose questions are answered as told.
class AnsweringWindow : public CEditWndBase {
 public:
  bool AskYesNo(const std::string& question) override {
    // The question is kept so that a test can check its wording; the answer comes from the field
    // below, which stands at No until a test changes it.
    asked = question;
    return answer;
  }
  void ShowRevisionList(const std::vector<std::string>& rows) override { shown = rows; }
  bool answer = false;
  std::string asked;
  std::vector<std::string> shown;
};

}  // namespace

TEST(DocBodyWrite, NativeFormWithItsBlocksInOrder) {
  Record record;
  record.AddText("t");
  record.body->SetSectionName("s1");
  // The content is written by itself first, so the expected text below covers only what the body
  // puts around it.
  const std::string content = record.Write(*record.content, OUTPUT_NATIVE);
  SinkWriter writer(OUTPUT_NATIVE);
  record.body->Write(writer);
  EXPECT_EQ(writer.Text(), "<pagesize" + kA4Attributes + "/>\n<section name=\"s1\">\n<sectionversions>\n"
                           "</sectionversions>\n<sectionauthors>\n</sectionauthors>\n" + content + "</section>\n");
  // Type 1 writes no revisions and no section items.
  record.AddRevision(3, 1, true);
  SinkWriter templet(OUTPUT_TEMPLET);
  record.body->Write(templet);
  EXPECT_EQ(templet.Text().find("sectionversions"), std::string::npos);
  EXPECT_EQ(templet.Text().find("<revisions>"), std::string::npos);
}

TEST(DocBodyWrite, RevisionsMicroFieldsAndSectionItems) {
  Record record;
  record.AddText("t");
  record.AddRevision(3, 1, true);
  // The quote in the value has to come out as &quot;, since the value is written inside a quoted
  // attribute.
  record.body->SetMicroField("age", "4\"2");
  // The first argument picks the list: 0 is written under sectionversions and 1 under
  // sectionauthors.
  record.body->SetSectionItem(0, "sub", "ver", "v", "1");
  record.body->SetSectionItem(1, "sub", "doc", "who", "A&B");
  SinkWriter writer(OUTPUT_NATIVE);
  record.body->Write(writer);
  const std::string text = writer.Text();
  EXPECT_NE(text.find("\">\n<micro age=\"4&quot;2\"/>\n<revisions>\n<r ID=\"3\" authorization=\"1\" FragmentID=\"0\" "
                      "name=\"Doctor\" code=\"D01\" time=\"2024-05-06 07:08:09\" terminal=\"ward-pc\"/>\n"
                      "</revisions>\n<sectionversions>\n<sectionversion itemname=\"ver\" subclassname=\"sub\" "
                      "v=\"1\"/>\n</sectionversions>\n<sectionauthors>\n<sectionauthor itemname=\"doc\" "
                      "subclassname=\"sub\" who=\"A&amp;B\"/>\n</sectionauthors>\n"),
            std::string::npos)
      << text;
  SinkWriter cdr(OUTPUT_CDR);
  record.body->Write(cdr);
  // In this form the item name becomes an element and its values become child elements. The
  // subclass name, the micro field and the revision do not appear.
  EXPECT_EQ(cdr.Text(), "<body>\n<structureBody>\n<component>\n<ver><v>1</v>\n</ver><author>\n<doc><who>A&amp;B</who>\n"
                        "</doc></author>\n" + record.Write(*record.content, OUTPUT_CDR) +
                            "</component>\n</structureBody>\n</body>\n");
}

TEST(DocBodyWrite, PageAttributesAcrossOrientationScaleAndOptions) {
  Record record;
  CPageSetting& page = record.body->GetPageSetting();
  // Only the orientation attribute changes. Width and height are still written as 210 and 297, so
  // a reader has to apply the orientation itself.
  page.SetLandscape();
  page.doubleFaced = 1;
  page.drawShading = 1;
  page.shadingType = 2;
  record.body->SetFirstPageShowsHeader(0);
  const std::string text = record.body->GetPageAttributesText();
  EXPECT_NE(text.find(" orientation=\"landscape\" width=\"210\" height=\"297\""), std::string::npos);
  EXPECT_NE(text.find(" double-face=\"true\""), std::string::npos);
  EXPECT_NE(text.find(" draw-shading=\"true\" draw-shading-type=\"2\""), std::string::npos);
  EXPECT_TRUE(text.ends_with(" first-page-show-header=\"false\""));
  WindowRecord grid(18);
  EXPECT_NE(grid.body->GetPageAttributesText().find(" fix-line-height=\"18\""), std::string::npos);
}

TEST(DocBodyWrite, HeaderAndFooterTempletsAndHtmlPage) {
  Record record;
  record.AddText("t");
  // The sections exist only once they are asked for. Without these two calls the templets below
  // would have no header or footer to write.
  record.body->GetHeader();
  record.body->GetFooter();
  SinkWriter header(OUTPUT_HEADER_TEMPLET);
  record.body->Write(header);
  EXPECT_EQ(header.Text(), "<pagesize" + kA4Attributes + "/>\n<header>\n</header>\n");
  SinkWriter footer(OUTPUT_FOOTER_TEMPLET);
  record.body->Write(footer);
  // Unlike the header templet, this one starts without the page size tag.
  EXPECT_EQ(footer.Text(), "<footer>\n</footer>\n");
  SinkWriter plain(OUTPUT_PLAIN_TEXT);
  record.body->Write(plain);
  EXPECT_EQ(plain.Text(), "t\r\n");
  SinkWriter html(OUTPUT_HTML);
  record.body->Write(html);
  // The spacer row fills what the header leaves of the top margin, so the text begins at the same
  // height as on the page.
  const int spacer = record.body->GetTopMarginPx() - record.body->GetHeaderHeightPx();
  EXPECT_TRUE(html.Text().starts_with(
            "<table width=\"" + std::to_string(record.body->GetPageWidthPx(true)) +
                "\" align=\"center\"  border=\"1\" cellspacing=\"0\" bordercolor=black  rules=none bgcolor=\"#FFFFFF\">"
                "\r\n<tr><td>\r\n<table width=\"" +
                std::to_string(record.body->GetContentWidthPx()) + "\" align=\"center\">\r\n<tr><td>\r\n<table  "
                "height=\"" + std::to_string(spacer) + "\" align"))
      << html.Text();
  EXPECT_TRUE(html.Text().ends_with("<table  height=\"40\" align=\"center\">\r\n<tr><td>\r\n</td></tr>\r\n</table>\r\n"
                                    "</td></tr>\r\n</table>\r\n</td></tr>\r\n</table>\r\n"));
}

TEST(DocBodyWrite, SectionItemsMatchNamesWithoutCase) {
  Record record;
  EXPECT_TRUE(record.body->SetSectionItem(1, "Sub", "Item", "k", "1"));
  // Both names match the first item apart from case, so the value of k is replaced and the list
  // keeps one entry.
  EXPECT_TRUE(record.body->SetSectionItem(1, "sub", "ITEM", "k", "2"));
  ASSERT_EQ(record.body->GetSectionItems(1)->size(), 1u);
  EXPECT_EQ(MapValue(record.body->GetSectionItems(1)->front(), "k"), "2");
  // Kinds other than 0 and 1 have no list and are refused.
  EXPECT_FALSE(record.body->SetSectionItem(2, "a", "b", "k", "v"));
  EXPECT_FALSE(record.body->AddSectionItem(5, {}));
  // Removing something that is not there still answers true, so the result does not tell whether
  // an item was removed.
  EXPECT_TRUE(record.body->RemoveSectionItem(1, "nothing", "here"));
  EXPECT_TRUE(record.body->RemoveSectionItems(1, "SUB"));
  EXPECT_TRUE(record.body->GetSectionItems(1)->empty());
  // The subclass name is left out of the child elements, and the closing tag of the item is not
  // part of this text.
  EXPECT_EQ(CDocBody::SectionItemCdrText({{"subclassname", "s"}, {"x", "1"}}), "<><x>1</x>\n");
}

TEST(DocBodyWrite, HeaderOrFooterIsDeletedOnlyWhenAllowed) {
  // The window is declared before the engine that points to it, so it is destroyed after the
  // engine.
  AnsweringWindow window;
  CEditEngine engine(&window);
  auto* body = new CDocBody(&engine, &window, CPageSetting("A4"));
  body->CreateContentSection();
  engine.AddDocument(body);
  body->GetHeader();
  body->SetEditArea(NODE_HEADER);
  EXPECT_FALSE(body->DeleteHeaderOrFooter(true, false));  // being edited
  // The edit area has to leave the header first; while the header is edited, deletion is refused
  // before any question matters.
  body->SetEditArea(NODE_CONTENT);
  EXPECT_FALSE(body->DeleteHeaderOrFooter(true, true));  // answered No
  EXPECT_EQ(window.asked, "\xCA\xC7\xB7\xF1\xC9\xBE\xB3\xFD\xD2\xB3\xC3\xBC?");
  EXPECT_TRUE(body->HasHeader());
  window.answer = true;
  EXPECT_TRUE(body->DeleteHeaderOrFooter(true, true));
  EXPECT_FALSE(body->HasHeader());
  EXPECT_FALSE(body->DeleteHeaderOrFooter(false, false));  // no footer
  // The last argument, 7, appears in the list row in parentheses behind the revision number, as
  // 4(7).
  body->AddRevision(4, 2, "Li", "L1", "2024-01-02 03:04:05", "pc", 7);
  body->ShowRevisionList();
  EXPECT_EQ(window.shown, (std::vector<std::string>{"4(7);2;Li;L1;2024-01-02 03:04:05;pc"}));
}

TEST(DocBodyWrite, MicroFieldsPreferTheEnginesValues) {
  Record record;
  EXPECT_EQ(record.body->WriteMicroFields(), "");
  record.engine.ItemMap()["name"] = "Wang";
  // With the map marked as filled, its "Wang" wins over the document's own "x". The bed is not in
  // the map and keeps the document's value.
  record.engine.SetItemMapFilled(true);
  record.body->SetMicroFields({{"name", "x"}, {"bed", "12"}, {"bad name", "no"}});
  EXPECT_EQ(record.body->GetMicroFieldValue("name"), "Wang");
  // "bad name" is dropped, because a name with a space cannot be an attribute name. The rest comes
  // out in alphabetical order, not in the order given.
  EXPECT_EQ(record.body->WriteMicroFields(), "<micro bed=\"12\" name=\"Wang\"/>");
}
