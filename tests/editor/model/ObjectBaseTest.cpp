/*
 * Exercises the behaviour CBasicObj gives to objects on a page: rectangle, locks, handles,
 * children, wrapping, and its XML and archive forms. Tests that move or edit through a view build
 * a document first, because the document's protection and the view's control also decide whether a
 * change is let through. Coordinates are tenths of a millimetre with y growing downward. Expected
 * XML texts and archive bytes are compared exactly, so a changed default, attribute order or field
 * size shows up here.
 */
#include <gtest/gtest.h>

#include "editor/model/ControlOptions.h"
#include "editor/model/XmlDoc.h"
#include "editor/model/Ansi.h"
#include "editor/model/BasicObj.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/text/TextRow.h"
#include "editor/view/TableView.h"
#include "platform/archive/Archive.h"
#include "tests/editor/model/ArchiveBytes.h"

namespace pellon {
namespace {

// Says that it can rotate, which is what makes handle 10 exist; the plain object in the same test
// has none. The angle is public so that a test can set it directly.
class TurningObj : public CBasicObj {
 public:
  using CBasicObj::CBasicObj;
  bool CanRotate() const override { return true; }
  void SetAngle(int angle) override { m_angle = angle; }
  int GetAngle() const override { return m_angle; }
  int m_angle = 0;
};

// Stands in for a table cell, whose XML leaves out place and size.
class CellObj : public CBasicObj {
 public:
  using CBasicObj::CBasicObj;
  bool IsCell() const override { return true; }
};

TEST(ObjectBase, SetRectNormalisesAndSetRectRawDoesNot) {
  CBasicObj object;
  object.SetRect(10, 20, 5, 8);
  EXPECT_EQ(object.GetRect(), CRect(5, 8, 10, 20));
  object.SetRectRaw(10, 20, 5, 8);
  EXPECT_EQ(object.GetRect(), CRect(10, 20, 5, 8));
  object.SetRect(0, 0, 100, 50);
  // A left edge of 200 passes the right edge at 100, so the two change places.
  object.SetLeft(200);  // goes through SetRect: normalised
  EXPECT_EQ(object.GetRect(), CRect(100, 0, 200, 50));
  object.ShiftRect(5, -5);
  EXPECT_EQ(object.GetRect(), CRect(105, -5, 205, 45));
  EXPECT_EQ(object.GetCenter(), CPoint(155, 20));
}

TEST(ObjectBase, LockRule) {
  const struct {
    // Calls to SetLock in order. Once the lock is 2, neither 0 nor 1 lowers it; -2 is what
    // releases it. A lock of 1 gives way to a plain 0.
    std::vector<int> calls;
    int expected;
  } cases[] = {
      {{2, 0}, 2}, {{2, 0, -2}, 0}, {{1, 0}, 0}, {{2, 1}, 2}, {{-2}, 0},
  };
  for (const auto& c : cases) {
    CBasicObj object;
    for (int call : c.calls) object.SetLock(call);
    EXPECT_EQ(object.GetLock(), c.expected);
  }
}

TEST(ObjectBase, MovingAndLocks) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  CBasicObj forGood(CRect(0, 0, 100, 100), nullptr);
  forGood.SetLock(2);
  forGood.MoveBy(&view, 10, 10);
  EXPECT_EQ(forGood.GetRect(), CRect(0, 0, 100, 100));
  // Lock 2 holds the object in place but still lets a handle size it; lock 1, tested next, refuses
  // both. Handle 5 is the bottom right corner.
  forGood.MoveHandleTo(5, 150, 160, &view);
  EXPECT_EQ(forGood.GetRect(), CRect(0, 0, 150, 160));
  EXPECT_EQ(doc.IsModified(), 1);

  CBasicObj locked(CRect(0, 0, 100, 100), nullptr);
  locked.SetLock(1);
  locked.MoveBy(&view, 10, 10);
  locked.MoveHandleTo(5, 150, 160, &view);
  EXPECT_EQ(locked.GetRect(), CRect(0, 0, 100, 100));

  CBasicObj free(CRect(0, 0, 100, 100), nullptr);
  // Handle 2 is the middle of the left edge, so only x counts and the 40 is ignored.
  free.MoveHandleTo(2, 300, 40, &view);  // dragged past the opposite edge: inverted until normalised
  EXPECT_EQ(free.GetRect(), CRect(300, 0, 100, 100));
  free.OnRectChanged(&view, 0, 0, 100, 100);
  EXPECT_EQ(free.GetRect(), CRect(100, 0, 300, 100));

  // A control in run state and a document of protection type 1 each block a move on their own.
  // Both are undone before the last move, which shows that nothing else held the object back.
  CControlOptions control;
  control.SetRunState(true);
  view.SetOcxCtrl(&control);
  free.MoveBy(&view, 5, 5);
  EXPECT_EQ(free.GetRect(), CRect(100, 0, 300, 100));
  view.SetOcxCtrl(nullptr);
  doc.SetProtectionType(1);
  free.MoveBy(&view, 5, 5);
  EXPECT_EQ(free.GetRect(), CRect(100, 0, 300, 100));
  doc.SetProtectionType(0);
  free.MoveBy(&view, 5, 5);
  EXPECT_EQ(free.GetRect(), CRect(105, 5, 305, 105));
}

// An object that the body text flows around takes the text with it when it is moved or sized on its page; a
// locked one stays and so does the text.
TEST(ObjectBase, MovingAWrappedObjectLaysTheBodyTextOutAgain) {
  CPellonData doc;
  doc.NewDocument();
  CWorkForm* form = doc.GetWorkForm(0);
  CTableView view(&doc);
  view.SetCurWorkForm(form);
  CTablePage* page = form->GetPage(0);
  CTextObj* body = page->GetBodyObj(0);
  ASSERT_NE(body, nullptr);
  body->AppendText(&view, Ansi("一二三四五六七八九十"), nullptr, nullptr);
  body->Relayout(&view, 0, false);
  // Row positions are relative to the body object, so body->GetTop() is added below wherever they
  // are compared with page coordinates.
  const int top = body->GetRow(0)->GetTop();
  auto* shape = new CBasicObj(CRect(200, 150, 2000, 600), nullptr);
  shape->SetWrapType(2);
  ASSERT_TRUE(page->AddObject(&view, shape, false));
  const int below = body->GetRow(0)->GetTop() + body->GetTop();
  EXPECT_GE(below, 600);
  // The shape now spans 1650 to 2100, clear of the first row.
  shape->MoveBy(&view, 0, 1500);  // out of the way: the text goes back up
  EXPECT_EQ(body->GetRow(0)->GetTop(), top);
  // Handle 8 moves the top edge alone: the shape grows to 150 to 2100, and the text has to start
  // below 2100.
  shape->MoveHandleTo(8, 200, 150, &view);  // its top edge dragged back up over the text
  EXPECT_GE(body->GetRow(0)->GetTop() + body->GetTop(), 2100);
  shape->MoveHandleTo(8, 1900, 1900, &view);
  EXPECT_EQ(body->GetRow(0)->GetTop(), top);
  shape->SetLock(1);
  // Without the lock this would bring the top edge to 200, over the text again.
  shape->MoveBy(&view, 0, -1700);
  EXPECT_EQ(shape->GetRect().top, 1900);
  EXPECT_EQ(body->GetRow(0)->GetTop(), top);
}

TEST(ObjectBase, HandlesAndHitTests) {
  CTableView view;
  CBasicObj object(CRect(0, 0, 100, 60), nullptr);
  // Handles run from the top left corner down the left side and on around the rectangle, corners
  // and edge middles in turn. Handles 9 to 11 do not exist for a plain object.
  const struct {
    int n;
    bool exists;
    CPoint point;
  } handles[] = {
      {1, true, {0, 0}},  {2, true, {0, 30}},   {3, true, {0, 60}},  {4, true, {50, 60}},  {5, true, {100, 60}},
      {6, true, {100, 30}}, {7, true, {100, 0}}, {8, true, {50, 0}}, {9, false, {0, 0}},   {10, false, {0, 0}},
      {11, false, {0, 0}},
  };
  for (const auto& h : handles) {
    // Starts as the opposite of the expected answer, so GetHandle must really write the flag.
    bool exists = !h.exists;
    EXPECT_EQ(object.GetHandle(&view, h.n, &exists), h.point) << h.n;
    EXPECT_EQ(exists, h.exists) << h.n;
  }
  TurningObj turning(CRect(0, 0, 100, 60), nullptr);
  bool exists = false;
  const CPoint rotation = turning.GetHandle(&view, 10, &exists);
  EXPECT_TRUE(exists);
  // At angle 0 the rotation handle stands at 89 degrees (sin 89 x 37 = 36), level with the centre.
  EXPECT_EQ(rotation, CPoint(50 + 36, 30));
  turning.m_angle = 90;  // a quarter further: m = 360 - ((90 - 179 + 450) % 360) = 359
  // The handle has gone from the right of the centre to above it, outside the object's own
  // rectangle.
  EXPECT_EQ(turning.GetHandle(&view, 10, &exists), CPoint(50, 30 - 36));

  // Without the selected flag the right and bottom edges are outside.
  EXPECT_EQ(object.HitTest(&view, 99, 59, false), 1);
  EXPECT_EQ(object.HitTest(&view, 100, 30, false), 0);
  // Selected: handle squares (3 pixels = 8 units at 100 % and 96 dpi); 9 and 11 never.
  EXPECT_EQ(object.HitTest(&view, 2, 2, true), 1);
  EXPECT_EQ(object.HitTest(&view, 100, 30, true), 6);
  // Once selected, the inside is no hit: the nearest handles, 4 and 8, are 30 units away, far
  // beyond their squares.
  EXPECT_EQ(object.HitTest(&view, 50, 30, true), 0);
  // A tiny object: overlapping squares give the lower handle number.
  CBasicObj tiny(CRect(0, 0, 4, 4), nullptr);
  EXPECT_EQ(tiny.HitTest(&view, 2, 2, true), 1);
  EXPECT_EQ(tiny.GetHandleCursor(10), kCursorRotate);
  EXPECT_EQ(tiny.GetHandleCursor(11), kCursorBorder);
  EXPECT_EQ(tiny.GetHandleCursor(4), kCursorSizeNS);
}

TEST(ObjectBase, ChildrenAndSubSelection) {
  CBasicObj container(CRect(0, 0, 400, 300), nullptr);
  // Lies below the container's bottom edge at 300. AddChild brings it to the top at 0 and keeps
  // its left edge and its size of 50 by 40.
  auto* child = new CBasicObj(CRect(10, 500, 60, 540), nullptr);
  EXPECT_FALSE(container.AddChild(nullptr));
  EXPECT_TRUE(container.AddChild(child));
  EXPECT_EQ(child->GetRect(), CRect(10, 0, 60, 40));
  EXPECT_EQ(child->GetParent(), &container);
  // Adding a child a second time succeeds but does not list it twice.
  EXPECT_TRUE(container.AddChild(child));
  EXPECT_EQ(container.GetChildCount(), 1);
  EXPECT_EQ(container.GetChild(1), nullptr);
  EXPECT_EQ(container.GetChild(-1), nullptr);
  CBasicObj stranger;
  // -1 reports that the object is not a child of this container.
  EXPECT_EQ(container.RemoveChild(nullptr, &stranger, true), -1);

  auto* locked = new CBasicObj(CRect(100, 100, 150, 150), nullptr);
  locked->SetLock(1);
  container.AddChild(locked);
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  // Locked children can be selected too; the lock takes effect when the selection is removed.
  container.SelectChildrenInRect(&view, 0, 0, 400, 300, false);
  EXPECT_EQ(container.SubSelection().size(), 2u);
  // Protection type 2 does not keep the unlocked child from being removed.
  doc.SetProtectionType(2);
  container.RemoveSelChildren(&view);
  EXPECT_TRUE(container.SubSelection().empty());
  ASSERT_EQ(container.GetChildCount(), 1);  // the locked child stays; the other one is handed to undo
  EXPECT_EQ(container.GetChild(0), locked);
  // The removal took the child out of the container without destroying it, so the test frees it
  // here.
  delete child;

  doc.SetProtectionType(0);
  container.SelectChild(&view, locked, false);
  // A locked child may be duplicated. The copy is appended without the lock and takes over the
  // selection, whereas Clone keeps the lock.
  container.DuplicateSelChildren(&view);
  ASSERT_EQ(container.GetChildCount(), 2);
  EXPECT_EQ(container.GetChild(1)->GetLock(), 0);
  EXPECT_EQ(container.GetFirstSelChild(), container.GetChild(1));
}

TEST(ObjectBase, BasicObjXmlElement) {
  CBasicObj object(CRect(100, 200, 350, 260), nullptr);
  std::string out;
  object.WriteXml(out, 1);
  EXPECT_EQ(out, "\t<BasicObj Left=\"100\" Top=\"200\" Width=\"250\" Height=\"60\">\r\n\t</BasicObj>\r\n");

  object.SetLock(1);
  object.SetNoPrint(true);
  object.FloatBelowText();
  object.SetWrapType(2);
  // The left margin of 25 and the bottom margin of 0 are the defaults, so the expected text names
  // just the top and right ones. ReadXml looks for the same attribute spellings, so changing them
  // would make stored documents lose these values.
  object.SetWrapMargins(CRect(25, 3, 7, 0));
  out.clear();
  object.WriteXml(out, 0);
  EXPECT_EQ(out,
            "<BasicObj Left=\"100\" Top=\"200\" Width=\"250\" Height=\"60\" AboveText=\"0\" RoundType=\"2\" "
            "TopRoungMargin=\"3\" RightRoungMargin=\"7\" Lock=\"1\" NoPrinte=\"1\">\r\n</BasicObj>\r\n");

  CellObj cell(CRect(0, 0, 10, 10), nullptr);
  out.clear();
  cell.WriteXml(out, 2);
  // A cell with nothing but defaults writes no element at all, not even an empty one.
  EXPECT_EQ(out, "");
  cell.SetLock(1);
  cell.WriteXml(out, 0);
  EXPECT_EQ(out, "<BasicObj Lock=\"1\">\r\n</BasicObj>\r\n");
}

TEST(ObjectBase, ArchiveRecordIs24Bytes) {
  CBasicObj object(CRect(-1, 2, 300, 400), nullptr);
  object.SetLock(2);
  object.SetNoPrint(true);
  platform::Archive ar = platform::Archive::Storing();
  ar.WriteObject(&object);
  test::ArchiveBytes expected;
  // The record holds four rectangle values, the lock and the no-print flag, six of 4 bytes each,
  // after the class header. A further field would shift whatever is read after it.
  expected.NewClass("CBasicObj", 2000).Rect(-1, 2, 300, 400).I32(2).I32(1);
  EXPECT_EQ(ar.Bytes(), expected.Bytes());

  platform::Archive in = platform::Archive::Loading(ar.TakeBytes());
  std::unique_ptr<CBasicObj> back = in.ReadOwnedObject<CBasicObj>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetRect(), CRect(-1, 2, 300, 400));
  EXPECT_EQ(back->GetLock(), 2);
  EXPECT_TRUE(back->IsNoPrint());
}

TEST(ObjectBase, CopyAndClone) {
  CBasicObj object(CRect(1, 2, 3, 4), nullptr);
  object.SetLock(1);
  object.SetWrapType(3);
  object.FloatBelowText();
  // Clone hands back an object the caller owns. Lock, wrapping and layer are copied, and the copy
  // has no parent.
  std::unique_ptr<CBasicObj> copy(object.Clone());
  EXPECT_EQ(copy->GetRect(), object.GetRect());
  EXPECT_EQ(copy->GetLock(), 1);
  EXPECT_EQ(copy->GetWrapType(), 3);
  EXPECT_FALSE(copy->IsAboveText());
  EXPECT_EQ(copy->GetParent(), nullptr);
}

TEST(ObjectBase, PositionTextAndDefaults) {
  CBasicObj object(CRect(105, 20, 305, 520), nullptr);
  // Tenths of a millimetre are shown with one decimal: left 105 reads 10.5, and the width 305 -
  // 105 = 200 reads 20.0.
  EXPECT_EQ(object.GetPosSizeText(), Ansi("左上角:(10.5,2.0), 宽度: 20.0, 高度: 50.0 毫米"));
  EXPECT_EQ(object.GetFontSize(), -9);
  EXPECT_EQ(object.GetFontHeight(), 370);
  EXPECT_EQ(object.GetLineStyle(0), 5);
  EXPECT_EQ(object.GetFillPattern(), 99);
  EXPECT_EQ(object.Reserved77(), -1);
  // The default wrap margins are 25 on the left and right and none above or below, so 105 becomes
  // 80 and 305 becomes 330.
  EXPECT_EQ(object.GetOuterRect(), CRect(80, 20, 330, 520));
}

TEST(ObjectBase, RepaintsAreCollectedByTheView) {
  CPellonData doc;
  doc.NewDocument();
  CTableView view(&doc);
  view.SetCurWorkForm(doc.GetWorkForm(0));
  CBasicObj object(CRect(0, 0, 254, 254), nullptr);  // one inch
  view.InvalidateObj(&object, false);
  EXPECT_TRUE(view.PendingRepaints().empty());  // no live window yet
  // Set by hand, as the test has no window; until then InvalidateObj collects nothing.
  view.m_initialised = true;
  view.InvalidateObj(&object, false);
  ASSERT_EQ(view.PendingRepaints().size(), 1u);
  const CRect page = view.GetCurPage()->GetRect();
  // 254 units are one inch, 96 pixels at 96 dpi, offset by the page's corner in the view.
  EXPECT_EQ(view.PendingRepaints()[0], CRect(page.left, page.top, page.left + 96, page.top + 96));
  view.ClearPendingRepaints();
  view.InvalidateObj(&object, true);  // with the handles: grown by max(5 mm in pixels, 10) = 19
  // 5 mm is 50 units, 50 x 96 / 254 = 18.9 pixels, rounded to 19; the far edges land at 96 + 19 =
  // 115.
  EXPECT_EQ(view.PendingRepaints()[0], CRect(page.left - 19, page.top - 19, page.left + 115, page.top + 115));
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST(ObjectBase, ReadsTheBasicObjElement) {
  // Each object starts as 0, 0, 30, 30, and an attribute that is absent or empty keeps the old
  // value. Left and Top move the rectangle, so Top 7 with an empty Height gives 7 to 37. A
  // negative height is held at the limit and then normalised, which puts the top at minus the
  // limit and the bottom at 0.
  const struct {
    const char* attributes;
    CRect rect;
    int lock;
  } cases[] = {
      {"Left=\"100\" Width=\"50\"", {100, 0, 150, 30}, 0},
      {"Top=\"7\" Height=\"\"", {0, 7, 30, 37}, 0},
      {"Lock=\"2\" NoPrinte=\"1\"", {0, 0, 30, 30}, 2},
      {"", {0, 0, 30, 30}, 0},
      // Places and sizes far beyond any page are held at the limit.
      {"Left=\"7777777773\" Top=\"-7777777773\"",
       {CBasicObj::kMaxXmlCoordinate, -CBasicObj::kMaxXmlCoordinate, CBasicObj::kMaxXmlCoordinate + 30,
        -CBasicObj::kMaxXmlCoordinate + 30},
       0},
      {"Width=\"2147483647\" Height=\"-2147483648\"",
       {0, -CBasicObj::kMaxXmlCoordinate, CBasicObj::kMaxXmlCoordinate, 0},
       0},
  };
  for (const auto& c : cases) {
    CXmlDoc xml;
    ASSERT_TRUE(xml.SetDocText(std::string("<Obj><BasicObj ") + c.attributes + "></BasicObj></Obj>"));
    // ReadXml takes its attributes from the element the document stands on, so the test steps into
    // Obj and then BasicObj first.
    ASSERT_TRUE(xml.FindElement("Obj"));
    ASSERT_TRUE(xml.FindChildElement("BasicObj"));
    CBasicObj object(CRect(0, 0, 30, 30), nullptr);
    object.ReadXml(nullptr, &xml);
    EXPECT_EQ(object.GetRect(), c.rect) << c.attributes;
    EXPECT_EQ(object.GetLock(), c.lock) << c.attributes;
  }
  // Each wrap margin sets only its own member; all four come back.
  CXmlDoc xml;
  ASSERT_TRUE(xml.SetDocText("<Obj><BasicObj LeftRoungMargin=\"1\" TopRoungMargin=\"2\" RightRoungMargin=\"3\" "
                             "BottomRoungMargin=\"4\" RoundType=\"1\" AboveText=\"0\"/></Obj>"));
  ASSERT_TRUE(xml.FindElement("Obj"));
  ASSERT_TRUE(xml.FindChildElement("BasicObj"));
  CBasicObj object;
  object.ReadXml(nullptr, &xml);
  EXPECT_EQ(object.GetWrapMargins(), CRect(1, 2, 3, 4));
  EXPECT_EQ(object.GetWrapType(), 1);
  EXPECT_FALSE(object.IsAboveText());
  std::string out;
  object.WriteXml(out, 0);
  // Four different values that are all non-default, so a swapped or dropped margin shows in the
  // written text.
  EXPECT_NE(out.find("LeftRoungMargin=\"1\" TopRoungMargin=\"2\" RightRoungMargin=\"3\" BottomRoungMargin=\"4\""),
            std::string::npos);
}

}  // namespace
}  // namespace pellon
