// The page header and footer made by the control's methods: laid out at the page's width, inside the page on
// screen, in the stored document and after reading the document's XML back, any number of times.

#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "editor/control/ControlFrame.h"
#include "editor/control/PellonOCX.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/tables/TableCell.h"
#include "editor/tables/TableFrame.h"
#include "editor/view/TableView.h"
#include "editor/text/PageHeadFoot.h"
#include "editor/text/TextRow.h"
#include "platform/text/Cp936.h"
#include "tests/editor/control/InProcessControl.h"

namespace pellon::test {
namespace {

using platform::Variant;

struct BandCase {
  const char* setter;
  const char* getter;
  bool header;
};

class PageBand : public InProcessControlTest, public ::testing::WithParamInterface<BandCase> {
 protected:
  CPageHeadFoot* Band() {
    CWorkForm* form = control->WorkForm();
    return dynamic_cast<CPageHeadFoot*>(GetParam().header ? form->GetPageHead() : form->GetPageFoot());
  }
  // The band of one row of text: the printable width, inside the page, next to its margin line.
  void ExpectInItsBand(const char* where) {
    SCOPED_TRACE(where);
    CWorkForm* form = control->WorkForm();
    CPageHeadFoot* band = Band();
    ASSERT_NE(band, nullptr);
    const CRect printable = form->GetPrintableRect();
    const CRect rect = band->GetRect();
    EXPECT_EQ(rect.left, printable.left);
    EXPECT_EQ(rect.right, printable.right);
    EXPECT_EQ(band->GetRowCount(), 1);
    EXPECT_GE(rect.top, 0);
    EXPECT_LE(rect.bottom, form->m_pageHeight);
    EXPECT_GT(rect.Height(), 20);
    EXPECT_LT(rect.Height(), 100);  // one row of 五号 text
    if (GetParam().header) {
      EXPECT_EQ(rect.bottom, form->m_headMargin + 10);
    } else {
      EXPECT_EQ(rect.top, form->m_pageHeight - form->m_footMargin);
    }
  }
  void Paint() {
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(control->ControlWindow());
    host.resize(900, 700);
    host.show();
    control->Frame()->viewport()->grab();
    QApplication::processEvents();
  }
};

TEST_P(PageBand, TakesThePageWidthAndStaysInsideThePage) {
  const BandCase& c = GetParam();
  CallByName(c.setter, {Variant("页眉文字"), Variant(short{1})});
  ExpectInItsBand("made");
  const CRect made = Band()->GetRect();
  EXPECT_EQ(Band()->GetRow(0)->GetRowAttrib().Alignment, 1);
  Paint();
  ExpectInItsBand("painted");
  EXPECT_EQ(Band()->GetRect(), made);

  // The stored document keeps the same rectangle.
  const std::string mime = CallByName("GetMimeFileString").Str();
  CallByName("OnNewFile");
  ASSERT_TRUE(CallByName("SetMimeFileString", {Variant(mime)}).ToBool());
  ExpectInItsBand("reopened");
  EXPECT_EQ(Band()->GetRect(), made);

  // Through XML, again and again.
  std::string xml = CallByName("GetPellonXML").Str();
  for (int trip = 1; trip <= 3; ++trip) {
    SCOPED_TRACE(trip);
    ASSERT_TRUE(CallByName("SetPellonXML", {Variant(xml)}).ToBool());
    ExpectInItsBand("read from XML");
    EXPECT_EQ(Band()->GetRect(), made);
    EXPECT_EQ(CallByName(c.getter).Str(), "页眉文字");
    const std::string again = CallByName("GetPellonXML").Str();
    EXPECT_TRUE(again == xml) << "the XML changed";
    xml = again;
  }
}

// A band stored at a wrong size (as older documents hold it) is placed in its band again when it is read.
TEST_P(PageBand, AWronglyStoredRectangleIsPlacedAgainOnReading) {
  const BandCase& c = GetParam();
  CallByName(c.setter, {Variant("页眉文字"), Variant(short{1})});
  const CRect made = Band()->GetRect();
  std::string xml = CallByName("GetPellonXML").Str();
  const std::string stored = "Top=\"" + std::to_string(made.top) + "\" Width=\"1700\" Height=\"" +
                             std::to_string(made.Height()) + "\"";
  const std::size_t at = xml.find(stored);
  ASSERT_NE(at, std::string::npos) << xml;
  xml.replace(at, stored.size(), "Top=\"-78\" Width=\"0\" Height=\"238\"");
  ASSERT_TRUE(CallByName("SetPellonXML", {Variant(xml)}).ToBool());
  ExpectInItsBand("read");
  EXPECT_EQ(Band()->GetRect(), made);
}

// A second call changes the text of the one band and lays it out again at its width.
TEST_P(PageBand, ASecondTextIsLaidOutAtTheSameWidth) {
  const BandCase& c = GetParam();
  CallByName(c.setter, {Variant("甲"), Variant(short{0})});
  CPageHeadFoot* first = Band();
  CallByName(c.setter, {Variant("第二人民医院住院病历"), Variant(short{2})});
  EXPECT_EQ(Band(), first);
  ExpectInItsBand("second text");
  EXPECT_EQ(Band()->GetRow(0)->GetRowAttrib().Alignment, 2);
}

// Making the band is one undo step; removing it is another.
TEST_P(PageBand, MakingAndRemovingAreUndone) {
  const BandCase& c = GetParam();
  CallByName("DiscardUndo");
  CallByName(c.setter, {Variant("页眉文字"), Variant(short{1})});
  ASSERT_NE(Band(), nullptr);
  CallByName("OnEditUndo");
  EXPECT_EQ(Band(), nullptr);
  CallByName("OnEditRedo");
  ASSERT_NE(Band(), nullptr);
  EXPECT_EQ(CallByName(c.getter).Str(), "页眉文字");
  CallByName(c.header ? "DelPageHeader" : "DelPageFooter");
  EXPECT_EQ(Band(), nullptr);
  CallByName("OnEditUndo");
  ASSERT_NE(Band(), nullptr);
  EXPECT_EQ(CallByName(c.getter).Str(), "页眉文字");
  ExpectInItsBand("back after undo");
}

INSTANTIATE_TEST_SUITE_P(HeaderAndFooter, PageBand,
                         ::testing::Values(BandCase{"SetPageHeader", "GetPageHeader", true},
                                           BandCase{"SetPageFooter", "GetPageFooter", false}),
                         [](const auto& info) { return std::string(info.param.header ? "Header" : "Footer"); });

}  // namespace
}  // namespace pellon::test

namespace pellon::test {
namespace {

class CellXml : public InProcessControlTest {
 protected:
  CTableFrame* Table() {
    for (CTablePage* page : control->WorkForm()->Pages())
      for (CBasicObj* object : page->Objects())
        if (auto* table = dynamic_cast<CTableFrame*>(object)) return table;
    return nullptr;
  }
};

// The line spacing of each cell's paragraphs comes back from the document's XML as it was, whatever it is.
TEST_F(CellXml, ACellKeepsItsLineSpacingThroughXml) {
  CTableFrame* table = control->View()->OnTableSizePicked(2, 3);
  ASSERT_NE(table, nullptr);
  const std::vector<int> spacings = {20, 10, 15, 30, 20, 10};
  std::vector<CTableCell*> cells = table->GetAllCells();
  ASSERT_EQ(cells.size(), spacings.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i]->AppendText(control->View(), platform::Utf8ToCp936("体温"), nullptr, nullptr);
    for (CTextRow* row : cells[i]->Rows()) {
      RowAttrib attrib = row->GetRowAttrib();
      attrib.LineSpace = spacings[i];
      row->SetRowAttrib(attrib);
    }
  }
  std::string xml = CallByName("GetPellonXML").Str();
  for (int trip = 1; trip <= 2; ++trip) {
    SCOPED_TRACE(trip);
    ASSERT_TRUE(CallByName("SetPellonXML", {Variant(xml)}).ToBool());
    CTableFrame* read = Table();
    ASSERT_NE(read, nullptr);
    cells = read->GetAllCells();
    ASSERT_EQ(cells.size(), spacings.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      ASSERT_FALSE(cells[i]->Rows().empty()) << i;
      EXPECT_EQ(cells[i]->Rows().front()->GetRowAttrib().LineSpace, spacings[i]) << i;
    }
    const std::string again = CallByName("GetPellonXML").Str();
    EXPECT_TRUE(again == xml) << "the XML changed";
    xml = again;
  }
}

// A cell's paragraph without a line spacing of its own in the XML takes the cells' 10.
TEST_F(CellXml, ACellParagraphWithoutSpacingTakesTen) {
  CTableFrame* table = control->View()->OnTableSizePicked(1, 1);
  ASSERT_NE(table, nullptr);
  table->GetAllCells().front()->AppendText(control->View(), platform::Utf8ToCp936("甲"), nullptr, nullptr);
  std::string xml = CallByName("GetPellonXML").Str();
  // Older documents hold the paragraph without the attribute.
  for (const std::string attribute : {" LineSpace=\"10\"", " LineSpace=\"20\""}) {
    for (std::size_t at = xml.find(attribute); at != std::string::npos; at = xml.find(attribute)) {
      xml.erase(at, attribute.size());
    }
  }
  ASSERT_TRUE(CallByName("SetPellonXML", {Variant(xml)}).ToBool());
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Table()->GetAllCells().front()->Rows().front()->GetRowAttrib().LineSpace, 10);
}

}  // namespace
}  // namespace pellon::test
