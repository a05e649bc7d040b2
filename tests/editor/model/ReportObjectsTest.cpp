// Report pages read into pages: report pictures become picture objects of the page, formula frames are evaluated
// on the page (against the control hosting the view) and leave nothing behind.

#include <gtest/gtest.h>

#include "editor/model/ControlOptions.h"
#include "editor/drawing/FrameImage.h"
#include "editor/drawing/Line.h"
#include "editor/model/Ansi.h"
#include "editor/model/XmlObjectKinds.h"
#include "editor/tables/FormulaHost.h"
#include "platform/win/MessageBox.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

// A control that answers formula requests and remembers the web functions asked of it.
class RecordingControl : public CControlOptions, public FormulaHost {
 public:
  // The overrides give constant answers, so whatever a formula asks of its host can only show up
  // in calls.
  std::string GetReportTableName() const override { return "report"; }
  std::string GetCurReportSQLWhere() const override { return {}; }
  void SetCurReportSQLWhere(const std::string&) override {}
  std::string GetHttpLocationDir() const override { return {}; }
  std::string FireWebFunction(const std::string& function, const std::string& input,
                              const std::string& output) override {
    // The three arguments are joined with bars so that a test compares one string:
    // WEBFUNCTION("Stamp", "in", "out") is recorded as Stamp|in|out.
    calls.push_back(function + "|" + input + "|" + output);
    return {};
  }
  std::string CheckOutFile(const std::string&, const std::string&, const std::string&) override { return {}; }
  std::string HttpGetText(const std::string&, const std::string&) override { return {}; }

  std::vector<std::string> calls;
};

// Every test starts with the recording control set as the view's host; a test that wants no host
// has to take it away before it loads.
class ReportObjects : public ::testing::Test, public test::DocumentFixture {
 protected:
  ReportObjects() { view.SetOcxCtrl(&control); }
  // Loads a report result of one page holding the items given.
  const std::list<CBasicObj*>& LoadPage(const std::string& items) {
    // EXPECT is used because an ASSERT needs a function returning void. The items are pasted in as
    // raw XML, so the caller supplies well-formed elements.
    EXPECT_TRUE(doc.LoadReportResultData(
        &view, "<ReportResultData><ReportName>r</ReportName><ReportPage>" + items + "</ReportPage></ReportResultData>"));
    // Fetched anew after each load, so the list returned is that of the page just read and not of
    // one loaded before.
    page = doc.GetWorkForm(0)->GetPage(0);
    return page->Objects();
  }
  // The formula goes in as element text: quotes may stand as they are, but a "<" or ">" in it has
  // to be passed as an entity.
  static std::string FormulaFrame(const std::string& formula) {
    return "<FormulaFrame><Left>10</Left><Top>20</Top><Right>400</Right><Bottom>80</Bottom><Formula>" + formula +
           "</Formula></FormulaFrame>";
  }

  RecordingControl control;
  // Collects the messages raised while loading, so that a failing formula can be counted instead
  // of waiting for a user.
  platform::ScriptedMessageResponder messages;
  // Set by LoadPage only; it stays null in tests that call LoadReportResultData themselves.
  CTablePage* page = nullptr;
};

TEST_F(ReportObjects, AReportImageBecomesAPictureOfThePageAtItsRectangle) {
  const auto& objects = LoadPage(
      "<ReportLine><Left>1</Left><Top>2</Top><Right>3</Right><Bottom>4</Bottom></ReportLine>"
      "<ReportImage><Left>100</Left><Top>150</Top><Right>900</Right><Bottom>650</Bottom>"
      "<TableName>pictures</TableName></ReportImage>");
  // The count is asserted first because front() and back() of an empty list are undefined. Two
  // items in give two objects, in the order of the XML.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_NE(dynamic_cast<CLine*>(objects.front()), nullptr);
  auto* picture = dynamic_cast<CFrameImage*>(objects.back());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->GetRect(), CRect(100, 150, 900, 650));
  // The picture knows its page and that page's index, and has no parent object because it lies
  // directly on the page.
  EXPECT_EQ(picture->GetOwnerPage(), page);
  EXPECT_EQ(picture->GetPageIndex(), 0);
  EXPECT_EQ(picture->GetParent(), nullptr);
}

// Each XML form has its own table of element names, so the same kind of item is called "Line" in a
// document and "ReportLine" in a report. An element of the other form is skipped without failing
// the load.
TEST_F(ReportObjects, TheDocumentFormsLineIsNoReportItemAndTheReportItemsAreNoDocumentObjects) {
  const auto& objects = LoadPage(
      "<Line><Left>1</Left><Top>2</Top><Right>3</Right><Bottom>4</Bottom></Line>"
      "<ReportLine><Left>1</Left><Top>2</Top><Right>3</Right><Bottom>4</Bottom></ReportLine>");
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(dynamic_cast<CArrowLine*>(objects.front()), nullptr);  // the report's line is a plain one
  EXPECT_NE(FindXmlObjectKind(XmlForm::kDocument, "Line"), nullptr);
  EXPECT_EQ(FindXmlObjectKind(XmlForm::kDocument, "ReportLine"), nullptr);
  EXPECT_EQ(FindXmlObjectKind(XmlForm::kReport, "Line"), nullptr);
}

TEST_F(ReportObjects, PicturesOnALaterPageCarryThatPagesIndex) {
  // The empty first page element still counts as a page, so the picture's page has index 1 and
  // page 0 stays without objects.
  EXPECT_TRUE(doc.LoadReportResultData(
      &view, "<ReportResultData><ReportName>r</ReportName><ReportPage/><ReportPage>"
             "<ReportImage><Left>5</Left><Top>6</Top><Right>7</Right><Bottom>8</Bottom></ReportImage>"
             "</ReportPage></ReportResultData>"));
  CTablePage* second = doc.GetWorkForm(0)->GetPage(1);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->Objects().size(), 1u);
  EXPECT_EQ(second->Objects().front()->GetPageIndex(), 1);
  EXPECT_EQ(second->Objects().front()->GetOwnerPage(), second);
  EXPECT_TRUE(doc.GetWorkForm(0)->GetPage(0)->Objects().empty());
}

TEST_F(ReportObjects, AFormulaFrameIsEvaluatedAgainstTheHostAndLeavesNoObject) {
  const auto& objects = LoadPage(FormulaFrame("WEBFUNCTION(\"Stamp\", \"in\", \"out\")") +
                                 "<ReportLine><Left>1</Left><Top>2</Top><Right>3</Right><Bottom>4</Bottom></ReportLine>");
  // Exactly one request: the formula runs once per load, not again for later items of the page.
  ASSERT_EQ(control.calls.size(), 1u);
  EXPECT_EQ(control.calls[0], "Stamp|in|out");
  ASSERT_EQ(objects.size(), 1u);  // only the line: the formula frame is no object
  EXPECT_NE(dynamic_cast<CLine*>(objects.front()), nullptr);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ReportObjects, FormulaFramesThatAreEmptyDoNothingAndFailingOnesShowTheirMessage) {
  // For each formula, the number of host requests and of messages expected from one load.
  struct Case {
    const char* formula;
    size_t calls;
    size_t messages;
  };
  // In the last case the web function is called before the division fails, so its request stays
  // recorded although the formula as a whole ends in a message.
  const Case cases[] = {
      {"", 0, 0},
      {"=WEBFUNCTION(\"A\", \"b\", \"c\")", 1, 0},  // a leading "=" is allowed
      {"1/0", 0, 1},
      {"WEBFUNCTION(\"A\", \"b\", \"c\")+1/0", 1, 1},
  };
  for (const Case& c : cases) {
    // The control and the responder live through all the cases, so both are emptied before each
    // load; otherwise the counts would add up.
    control.calls.clear();
    messages.Clear();
    const auto& objects = LoadPage(FormulaFrame(c.formula));
    EXPECT_TRUE(objects.empty()) << c.formula;
    EXPECT_EQ(control.calls.size(), c.calls) << c.formula;
    EXPECT_EQ(messages.Messages().size(), c.messages) << c.formula;
  }
}

TEST_F(ReportObjects, WithoutAHostingControlTheFormulaStillRunsWithoutHostRequests) {
  // Undoes what the fixture's constructor set, before anything is loaded.
  view.SetOcxCtrl(nullptr);
  const auto& objects = LoadPage(FormulaFrame("WEBFUNCTION(\"A\", \"b\", \"c\")") + FormulaFrame("1/0"));
  EXPECT_TRUE(objects.empty());
  EXPECT_TRUE(control.calls.empty());
  // The one message comes from 1/0; the web function without a host is passed over silently and
  // does not stop the second frame from being evaluated.
  EXPECT_EQ(messages.Messages().size(), 1u);
}

}  // namespace
}  // namespace pellon

#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"

namespace pellon {
namespace {

TEST_F(ReportObjects, AFormulaFrameSeesThePageAndTheTablesOfItsWorkForm) {
  // The formula stands on the third of three pages. Page index and page total are each bracketed
  // by >2 and <4, so "3" comes out only for exactly 3, which also shows that CURPAGEINDEX counts
  // from 1. The comparison signs are entities because they stand in XML text.
  EXPECT_TRUE(doc.LoadReportResultData(
      &view, "<ReportResultData><ReportName>r</ReportName><ReportPage/><ReportPage/><ReportPage>" +
                 FormulaFrame("WEBFUNCTION(\"Page\", IF(CURPAGEINDEX()&gt;2, IF(CURPAGEINDEX()&lt;4, \"3\", \"more\"), \"less\"), "
                              "IF(TOTALPAGENUM()&gt;2, IF(TOTALPAGENUM()&lt;4, \"3\", \"more\"), \"less\"))") +
                 "</ReportPage></ReportResultData>"));
  ASSERT_EQ(control.calls.size(), 1u);
  EXPECT_EQ(control.calls[0], "Page|3|3");

  // The table is built outside the document and only its XML is loaded, so the value the formula
  // finds must have come through reading.
  CTableFrame source(nullptr, &view, 0, 0, 900, 300, 3, 2);
  source.SetObjName("t1");
  source.GetCell(0, 0)->SetCellText(&view, "42");
  std::string tableXml;
  source.WriteXml(tableXml, 0);
  // Drops the request of the first half, so that the count below is that of the second load alone.
  control.calls.clear();
  // The table stands before the formula frame in the page. The reference [T1@A1] finds the table
  // named "t1", so case does not matter, and A1 is cell (0, 0).
  LoadPage(tableXml + FormulaFrame("WEBFUNCTION(\"Cell\", [T1@A1], \"\")"));
  ASSERT_EQ(control.calls.size(), 1u);
  // The empty third argument leaves the closing bar with nothing after it.
  EXPECT_EQ(control.calls[0], "Cell|42|");
}

}  // namespace
}  // namespace pellon
