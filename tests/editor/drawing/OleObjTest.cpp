/*
 * Covers an embedded object and the item it owns: sizing from the item's extent, storing, cloning,
 * moving and the context menu. The item reaches its object through Owner, so a new extent reported
 * to the item can resize the object's rectangle. Loading and cloning both have to set up that link
 * again.
 */
#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "editor/drawing/OleObj.h"
#include "editor/model/PellonData.h"
#include "editor/view/TableView.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

TEST(OleObj, ExtentSizesAndScalesTheObject) {
  COleObj object(nullptr, CRect(100, 100, 100, 100));
  object.SetItem(std::make_unique<COleItem>());
  EXPECT_TRUE(object.Item()->UpdateExtent(10000, 5000, false));
  // The object starts with an empty rectangle, so the first extent gives it a size: 10000 becomes
  // 984 units and 5000 becomes 492. Repeating the same extent returns false and changes nothing.
  EXPECT_EQ(object.GetRect(), CRect(100, 100, 1084, 592));
  EXPECT_FALSE(object.Item()->UpdateExtent(10000, 5000, false));
  EXPECT_TRUE(object.Item()->UpdateExtent(20000, 5000, false));
  // A later extent scales the existing size by new over old: the width 984 doubles to 1968, so the
  // right edge is 2068, while the height stays.
  EXPECT_EQ(object.GetRect(), CRect(100, 100, 2068, 592));
  EXPECT_TRUE(object.Item()->UpdateExtent(10000, 5000, true));  // active in place: only the cache changes
  EXPECT_EQ(object.GetRect(), CRect(100, 100, 2068, 592));
  EXPECT_EQ(object.m_extentX, 10000);
}

TEST(OleObj, StoredItemRoundTripsAndDrawsItsPicture) {
  COleObj object(nullptr, CRect(100, 100, 600, 400));
  auto item = std::make_unique<COleItem>();
  // The explicit length keeps the zero byte and what follows it.
  item->m_data = std::string("\x01\x02\x03\x00\xFF", 5);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(item->m_picture.SetImage(picture));
  object.SetItem(std::move(item));
  object.m_extentX = 5000;
  object.m_extentY = 3000;
  const std::string bytes = test::StoreObject(object);
  ArchiveBytes start;
  start.NewClass("COleObj", 2001).Rect(100, 100, 600, 400).I32(0).I32(0).I32(5000).I32(3000);
  start.NewClass("COleItem", 2000).I32(5).Raw(std::string("\x01\x02\x03\x00\xFF", 5));
  // Only the start is compared with a written-out record, as the picture's bytes follow. Storing
  // the loaded object again covers the rest.
  EXPECT_EQ(bytes.substr(0, start.Bytes().size()), start.Bytes());
  auto back = test::LoadObject<COleObj>(bytes);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->Item(), nullptr);
  EXPECT_EQ(back->Item()->Owner(), back.get());
  EXPECT_EQ(test::StoreObject(*back), bytes);

  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  const QImage image = test::PaintObject(*back, view);
  // Colours here have red in the low byte, so 0xFF0000 is the blue of the picture.
  EXPECT_TRUE(test::IsColor(image, 130, 90, 0xFF0000));

  std::unique_ptr<CBasicObj> clone(back->Clone());
  auto* copy = dynamic_cast<COleObj*>(clone.get());
  ASSERT_NE(copy, nullptr);
  // The clone needs an item of its own with equal data, owned by the copy; a shared item would
  // report its extent to only one of the two objects.
  ASSERT_NE(copy->Item(), back->Item());
  EXPECT_EQ(copy->Item()->m_data, back->Item()->m_data);
  EXPECT_EQ(copy->Item()->Owner(), copy);
}

// An embedded object does not move while it is locked or in a read-only document; a form-fill document lets it.
TEST(OleObj, MovesUnlessLockedOrReadOnly) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  view.SetCurWorkForm(doc.GetWorkForm(0));
  struct Case {
    int lock;
    int protection;
    bool moves;
  };
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{0, 2, true}}) {
    // Makes the failing case readable: 10 is the locked object, 2 the form-fill document.
    SCOPED_TRACE(c.lock * 10 + c.protection);
    COleObj object(nullptr, CRect(100, 100, 300, 200));
    object.SetLock(c.lock);
    doc.SetProtectionType(c.protection);
    object.MoveBy(&view, 50, 20);
    EXPECT_EQ(object.GetRect(), c.moves ? CRect(150, 120, 350, 220) : CRect(100, 100, 300, 200));
  }
  doc.SetProtectionType(0);
}

// Without object servers the links and verb items cannot act: they are shown disabled, and the properties item
// stays.
TEST(OleObj, ContextMenuOffersNoDeadItems) {
  COleObj object(nullptr, CRect(0, 0, 100, 100));
  QMenu menu;
  object.AppendContextMenu(nullptr, &menu);
  std::vector<std::tuple<int, QString, bool>> items;
  for (QAction* action : menu.actions())
    if (!action->isSeparator()) items.emplace_back(action->data().toInt(), action->text(), action->isEnabled());
  EXPECT_EQ(items, (std::vector<std::tuple<int, QString, bool>>{{57857, QStringLiteral("链接(&K)..."), false},
                                                                {57872, QStringLiteral("对象(&O)"), false},
                                                                {33158, QStringLiteral("对象属性(&O)..."), true}}));
}

}  // namespace
}  // namespace pellon
