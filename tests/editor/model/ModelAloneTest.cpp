// The model library linked on its own, without the layers above it: the services they install answer with their
// stand-ins, and a document without text objects, tables or pictures is made, laid out, written and read back.

#include <gtest/gtest.h>

#include "editor/model/BodyTextService.h"
#include "editor/model/PageTableService.h"
#include "editor/model/PellonData.h"
#include "editor/model/PictureFile.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "platform/archive/RuntimeClass.h"

namespace pellon {
namespace {

class ModelAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(doc.NewDocument());
    form = doc.GetWorkForm(0);
    ASSERT_NE(form, nullptr);
  }
  CPellonData doc;
  CWorkForm* form = nullptr;
};

TEST_F(ModelAlone, TheUpperLayersClassesAreUnknown) {
  for (const char* name : {"CTextObj", "CTextFrame", "CPageHeadFoot", "CImage", "CTableFrame", "CTableRC"}) {
    EXPECT_EQ(platform::RuntimeClass::FromName(name), nullptr) << name;
  }
  EXPECT_NE(platform::RuntimeClass::FromName("CTablePage"), nullptr);
}

TEST_F(ModelAlone, PagesHaveNoBodyText) {
  ASSERT_EQ(form->GetPageCount(), 1);
  CTablePage* page = form->GetPage(0);
  EXPECT_TRUE(page->BodyObjs().empty());
  EXPECT_EQ(form->GetMaxObjIndex(), -1);
  EXPECT_EQ(form->FindTextObjByIndex(0), nullptr);
  EXPECT_EQ(page->RowAtMargin(nullptr, 10, 10), nullptr);
  EXPECT_EQ(page->GetPageNumberFrame(), nullptr);
}

TEST_F(ModelAlone, ALayoutTakesTheEmptyPagesAtTheEndAway) {
  form->AppendNumberedPage(&doc);
  form->AppendNumberedPage(&doc);
  ASSERT_EQ(form->GetPageCount(), 3);
  EXPECT_TRUE(form->GetPage(2)->BodyObjs().empty());
  form->RelayoutPages(nullptr);
  EXPECT_EQ(form->GetPageCount(), 1);
  EXPECT_EQ(form->GetPage(0)->GetWorkForm(), form);
}

TEST_F(ModelAlone, TheXmlFormHasNoParagraphs) {
  std::string xml;
  form->WriteWorkFormXml(xml, 0);
  const size_t array = xml.find("<ParagraphArray>");
  ASSERT_NE(array, std::string::npos);
  EXPECT_EQ(xml.find("<Paragraph>"), std::string::npos);
  EXPECT_EQ(xml.find("DrawRowLine"), std::string::npos);
  EXPECT_NE(xml.find("</ParagraphArray>", array), std::string::npos);
  EXPECT_EQ(form->GetEmendCount(), 0);
}

TEST_F(ModelAlone, TheNativeFileReadsBackToTheSameBytes) {
  form->m_leftMargin = 321;
  form->AppendNumberedPage(&doc);
  const std::string bytes = doc.SaveToBytes();
  ASSERT_FALSE(bytes.empty());
  CPellonData copy;
  ASSERT_TRUE(copy.LoadFromBytes(bytes));
  ASSERT_NE(copy.GetWorkForm(0), nullptr);
  EXPECT_EQ(copy.GetWorkForm(0)->m_leftMargin, 321);
  EXPECT_EQ(copy.GetWorkForm(0)->GetPageCount(), 2);
  EXPECT_EQ(copy.SaveToBytes(), bytes);
}

TEST_F(ModelAlone, TheStandInsKnowNoObjectsOfTheLayersAbove) {
  CTablePage* page = form->GetPage(0);
  EXPECT_EQ(BodyText().AsTextObj(page), nullptr);
  EXPECT_EQ(BodyText().MakeBodyText(&doc, CRect(0, 0, 100, 100), page), nullptr);
  EXPECT_EQ(BodyText().TakeCaretOffsets(nullptr).caret, -1);
  EXPECT_FALSE(BodyText().CanAppendParagraph(nullptr, *form));
  EXPECT_FALSE(InstalledService<PictureObjectService>::Get().HasBitmap(*page));
  InstalledService<PageTableService>::Get().DeleteBandCells(*page);
  EXPECT_EQ(page->GetWorkForm(), form);
}

}  // namespace
}  // namespace pellon
