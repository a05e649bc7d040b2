// Damaged document XML kept as regression cases, read into a document shown in a view as the control's XML
// opening does.

#include <QFile>
#include <gtest/gtest.h>

#include <string>

#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/win/MessageBox.h"
#include "tests/support/TestEnvironment.h"

namespace pellon {
namespace {

// An object placed far beyond any page: its place is held within reach of the page's sums, the rest reads.
TEST(DamagedDocumentXml, AHugeObjectPositionIsHeldWithinRange) {
  platform::ScriptedMessageResponder messages;
  const std::string path = velmora::test::SourceRoot() + "/tests/fixtures/damaged/xml-object-position-overflow.xml";
  CPellonData document;
  document.NewDocument();
  CTableView view(&document);
  view.SetCurWorkForm(document.GetWorkForm(0));
  ASSERT_TRUE(document.LoadXmlFile(&view, path));
  const CTablePage* page = document.GetWorkForm(0)->GetPage(0);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->Objects().empty());
  const CRect rect = page->Objects().front()->GetRect();
  EXPECT_EQ(rect.left, CBasicObj::kMaxXmlCoordinate);
  EXPECT_GE(rect.right, rect.left);
  EXPECT_LE(rect.right, 2 * CBasicObj::kMaxXmlCoordinate);
}

}  // namespace
}  // namespace pellon
