/*
 * Tests CDrawObj on its own and on a page: the stored record, which kinds may turn, what the kinds
 * paint, the resize and rotate handles, locking, the property sheet, and a save and reopen beside
 * a TButton. The page fixture sets one red-lined shape at the page origin, so a painted pixel is a
 * position times 96 / 254. The painting tests choose a kind or points, paint the shape to an image
 * and probe pixels whose place follows from the geometry.
 */
#include <gtest/gtest.h>

#include "editor/text/DrawObj.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "tests/editor/drawing/ShapeTestSupport.h"
#include "tests/editor/model/ArchiveBytes.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::ArchiveBytes;

// A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0x00FF00 green.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;

// A triangle shape at (0, 0)-(508, 254): 192 x 96 pixels at 96 DPI.
std::vector<FPoint> Triangle() { return {{0, 254}, {254, 0}, {508, 254}}; }

// The shape's own fields as the archive writes them after the text-object part.
ArchiveBytes ShapeTail(int style, COLORREF color, int width, int kind, int verAlign, const std::vector<FPoint>& points,
                       int wrap, CRect margins) {
  ArchiveBytes tail;
  // Kind and wrap are 16-bit and the points 32-bit floats; the other fields are 32-bit integers.
  // The point count therefore starts 18 bytes in, which the damage test below relies on.
  tail.I32(style).I32(color).I32(width).I16(kind).I32(verAlign).I32(static_cast<int>(points.size()));
  for (const FPoint& p : points) tail.F32(p.x).F32(p.y);
  tail.I16(wrap).I32(margins.left).I32(margins.top).I32(margins.right).I32(margins.bottom);
  return tail;
}

TEST(DrawObjArchive, RecordIsTheTextPartThenLineKindAlignmentPointsAndWrap) {
  CDrawObj shape(nullptr, CRect(10, 20, 518, 274));
  shape.SetShapeKind(204);
  shape.SetLineStyle(nullptr, 100, 0);
  shape.SetLineColor(nullptr, kRed, 0);
  shape.SetLineWidth(nullptr, 7, 0);
  shape.SetPoints(Triangle());
  shape.SetWrapType(1);
  shape.SetWrapMargins(CRect(1, 2, 3, 4));
  const std::string bytes = test::StoreObject(shape);
  const std::string header = ArchiveBytes().NewClass("CDrawObj", 2001).Bytes();
  const std::string tail = ShapeTail(100, kRed, 7, 204, 1, Triangle(), 1, CRect(1, 2, 3, 4)).Bytes();
  ASSERT_GT(bytes.size(), header.size() + tail.size());
  EXPECT_EQ(bytes.substr(0, header.size()), header);
  EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
  platform::Archive textArchive = platform::Archive::Storing();
  shape.CTextObj::Serialize(textArchive);
  EXPECT_EQ(bytes.size() - header.size() - tail.size(), textArchive.TakeBytes().size());

  auto back = test::LoadObject<CDrawObj>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetShapeKind(), 204);
  EXPECT_EQ(back->GetLineStyle(0), 100);
  EXPECT_EQ(back->GetLineColor(0), kRed);
  EXPECT_EQ(back->GetLineWidth(0), 7);
  EXPECT_EQ(back->GetVerAlignment(), 1);
  ASSERT_EQ(back->Points().size(), 3u);
  EXPECT_EQ(back->Points()[1].x, 254.0f);
  EXPECT_EQ(back->GetWrapMargins(), CRect(1, 2, 3, 4));
}

TEST(DrawObjArchive, AnImpossiblePointCountOrAnotherSchemaIsRefused) {
  CDrawObj shape(nullptr, CRect(0, 0, 100, 100));
  shape.SetPoints(Triangle());
  const std::string bytes = test::StoreObject(shape);
  const std::string tail = ShapeTail(0, 0, 2, 1, 1, Triangle(), 0, CRect(25, 0, 25, 0)).Bytes();
  ASSERT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
  // The point count sits before the points: make it claim far more points than the record holds.
  std::string huge = bytes;
  // Three 4-byte line fields, the 2-byte kind and the 4-byte alignment come before the count. It
  // is stored low byte first, so countAt + 3 is its top byte: 0x10 turns 3 points into 268435459,
  // and 0x80 makes the count negative.
  const size_t countAt = bytes.size() - tail.size() + 4 * 3 + 2 + 4;
  huge[countAt + 3] = 0x10;
  EXPECT_THROW(test::LoadObject<CDrawObj>(huge), platform::ArchiveError);
  std::string negative = bytes;
  negative[countAt + 3] = static_cast<char>(0x80);
  EXPECT_THROW(test::LoadObject<CDrawObj>(negative), platform::ArchiveError);
  std::string otherSchema = bytes;
  // Byte 2 is the low byte of the schema in the class header: 2001 is 0x07D1, so 0xD2 makes it
  // 2002.
  otherSchema[2] = static_cast<char>(0xD2);  // 2002
  EXPECT_THROW(test::LoadObject<CDrawObj>(otherSchema), platform::ArchiveError);
}

TEST(DrawObjKinds, RotationDependsOnTheKind) {
  CDrawObj shape(nullptr, CRect(0, 0, 100, 100));
  // Of these, 130, 132, 134, 135 and 212 are the kinds that the region test further down paints
  // without setting points; 1 and 204 are used with points, which a rotation can turn.
  for (int kind : {3, 130, 132, 134, 135, 212}) {
    shape.SetShapeKind(kind);
    EXPECT_FALSE(shape.CanRotate()) << kind;
  }
  for (int kind : {1, 2, 112, 116, 124, 204}) {
    shape.SetShapeKind(kind);
    EXPECT_TRUE(shape.CanRotate()) << kind;
  }
}

class DrawObjOnPage : public ::testing::Test, public test::DocumentFixture {
 protected:
  DrawObjOnPage() {
    shape = new CDrawObj(&doc, CRect(0, 0, 508, 254));
    shape->SetLineColor(&view, kRed, 0);
    form->GetPage(0)->AddObject(&view, shape, false);
  }
  CDrawObj* shape = nullptr;
};

// A new shape is of kind 1, which draws its points as a polygon. Pixel (96, 70) is about (254,
// 185) in units, below the apex and above the base; (5, 5) is about (13, 13), where the left edge
// is only reached at a height of 241.
TEST_F(DrawObjOnPage, PointShapesFillAndOutlineTheirPolygon) {
  shape->SetPoints(Triangle());
  shape->SetFillColor(&view, kGreen);
  shape->SetNoFill(&view, false);
  const QImage image = test::PaintObject(*shape, view);
  EXPECT_TRUE(test::IsColor(image, 96, 70, kGreen));   // inside the triangle
  EXPECT_TRUE(test::IsWhite(image, 5, 5));             // above its left edge
  EXPECT_TRUE(test::IsColor(image, 96, 96, kRed));  // the base line
}

TEST_F(DrawObjOnPage, ShapesWithoutTheirPointsOrOfTheTextKindShowNoOutline) {
  struct Case {
    int kind;
    std::vector<FPoint> points;
  };
  // Each case lacks something different: 116 is the text kind and ignores its points, kind 1 has
  // none, and 112 gets three of its nine.
  const Case cases[] = {{116, Triangle()}, {1, {}}, {112, Triangle()}};  // 112 needs 9 points
  for (const Case& c : cases) {
    shape->SetShapeKind(c.kind);
    shape->SetPoints(c.points);
    const QImage image = test::PaintObject(*shape, view);
    int coloured = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) coloured += test::IsWhite(image, x, y) ? 0 : 1;
    }
    EXPECT_EQ(coloured, 0) << c.kind;
  }
}

TEST_F(DrawObjOnPage, EllipsesAndRoundedRectanglesLoseOnlyTheirOutlineWithStyleFive) {
  shape->SetFillColor(&view, kGreen);
  shape->SetNoFill(&view, false);
  for (int kind : {CDrawObj::kRoundRect, CDrawObj::kEllipse}) {
    shape->SetShapeKind(kind);
    shape->SetLineStyle(&view, 0, 0);
    QImage outlined = test::PaintObject(*shape, view);
    EXPECT_TRUE(test::IsColor(outlined, 96, 0, kRed)) << kind;
    EXPECT_TRUE(test::IsColor(outlined, 96, 48, kGreen)) << kind;
    // Style 5 takes away the outline but not the fill. Pixel (96, 0) is the middle of the top
    // edge, where both kinds touch their rectangle.
    shape->SetLineStyle(&view, 5, 0);
    QImage bare = test::PaintObject(*shape, view);
    EXPECT_FALSE(test::IsColor(bare, 96, 0, kRed)) << kind;
    EXPECT_TRUE(test::IsColor(bare, 96, 48, kGreen)) << kind;
  }
}

TEST_F(DrawObjOnPage, RegionShapesFillTheirArea) {
  shape->SetFillColor(&view, kGreen);
  shape->SetNoFill(&view, false);
  for (int kind : {130, 132, 134, 135, 212}) {
    shape->SetShapeKind(kind);
    const QImage image = test::PaintObject(*shape, view);
    EXPECT_TRUE(test::IsColor(image, 96, 48, kGreen)) << kind;
  }
  // The stored-data symbol's right end is hollow.
  shape->SetShapeKind(212);
  const QImage hollow = test::PaintObject(*shape, view);
  EXPECT_FALSE(test::IsColor(hollow, 186, 48, kGreen));
}

TEST_F(DrawObjOnPage, PrintingInBlackAndLeavingOutNoPrintShapes) {
  shape->SetPoints(Triangle());
  view.m_printPreview = 1;
  view.m_monochromePrinting = true;
  const QImage black = test::PaintObject(*shape, view);
  bool anyRed = false;
  bool anyBlack = false;
  for (int x = 0; x < 192; ++x) {
    // The base line lies at pixel row 96; ten rows around it are searched, so the check does not
    // hang on the exact rows the line covers.
    for (int y = 90; y < 100; ++y) {
      anyRed |= test::IsColor(black, x, y, kRed);
      anyBlack |= test::IsColor(black, x, y, 0);
    }
  }
  EXPECT_FALSE(anyRed);
  EXPECT_TRUE(anyBlack);
  shape->SetNoPrint(true);
  const QImage nothing = test::PaintObject(*shape, view);
  EXPECT_TRUE(test::IsWhite(nothing, 96, 96));
  // With the preview flag off the shape shows again, and in red, though the no-print flag and
  // monochrome printing are still set: neither acts on the screen.
  view.m_printPreview = 0;
  const QImage screen = test::PaintObject(*shape, view);
  EXPECT_TRUE(test::IsColor(screen, 96, 96, kRed));
}

TEST_F(DrawObjOnPage, ResizingScalesThePointsAndKeepsTheNewCentre) {
  shape->SetPoints(Triangle());
  // Handle 6 moves the right edge alone, so y = 100 has no effect. The width goes from 508 to 254
  // and the points shrink with it: x = 254 becomes 127 and 508 becomes 254.
  shape->MoveHandleTo(6, 254, 100, &view);  // the right edge to half the width
  ASSERT_EQ(shape->Points().size(), 3u);
  EXPECT_FLOAT_EQ(shape->Points()[1].x, 127.0f);
  EXPECT_FLOAT_EQ(shape->Points()[2].x, 254.0f);
  EXPECT_EQ(shape->GetRect(), CRect(0, 0, 254, 254));
}

TEST_F(DrawObjOnPage, RotatingTurnsThePointsByWholeStepsAboutTheCentre) {
  shape->SetPoints(Triangle());
  // The pointer stands directly above the centre (254, 127). The 508 x 254 box becomes 254 x 508
  // about that centre, from (127, -127) to (381, 381). The points stay relative to the box's new
  // top left corner, hence no negative ones.
  shape->MoveHandleTo(10, 254, -500, &view);  // straight up: a quarter turn
  const CRect r = shape->GetRect();
  EXPECT_EQ(r.Width(), 254);
  EXPECT_EQ(r.Height(), 508);
  EXPECT_EQ((r.left + r.right) / 2, 254);
  EXPECT_EQ((r.top + r.bottom) / 2, 127);
  for (const FPoint& p : shape->Points()) {
    EXPECT_GE(p.x, 0.0f);
    EXPECT_GE(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.x, std::round(p.x));  // an exact quarter turn
  }
}

TEST_F(DrawObjOnPage, LockedShapesAndProtectedDocumentsDoNotReact) {
  shape->SetPoints(Triangle());
  shape->SetLock(1);
  shape->MoveHandleTo(6, 254, 100, &view);
  EXPECT_EQ(shape->GetRect(), CRect(0, 0, 508, 254));
  // The lock is taken off first, so that the refusal below comes from the document's protection
  // alone.
  shape->SetLock(CBasicObj::kClearLock);
  doc.SetProtectionType(1);
  shape->MoveHandleTo(10, 254, -500, &view);
  EXPECT_EQ(shape->GetRect(), CRect(0, 0, 508, 254));
  EXPECT_FLOAT_EQ(shape->Points()[1].x, 254.0f);
}

}  // namespace
}  // namespace pellon

#include "tests/editor/ui/ScriptedSheets.h"

namespace pellon {
namespace {

TEST_F(DrawObjOnPage, ThePropertySheetSetsPositionAndIsRefusedInProtectedDocuments) {
  test::ScriptedSheets sheets;
  sheets.OnPage(0, [](QWidget* page) { test::Type(page, "top", QStringLiteral("10")); });
  shape->ShowPropertySheet(&view);
  // Typed in millimetres, kept in tenths: 10 becomes 100.
  EXPECT_EQ(shape->GetRect().top, 100);
  EXPECT_EQ(sheets.Asked(), 1);
  doc.SetProtectionType(1);
  shape->ShowPropertySheet(&view);
  EXPECT_EQ(sheets.Asked(), 1);
}

}  // namespace
}  // namespace pellon

#include "editor/text/Button.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

TEST_F(DrawObjOnPage, ShapesAndButtonsComeBackFromAStoredDocument) {
  shape->SetShapeKind(204);
  shape->SetPoints(Triangle());
  auto* button = new TButton(&doc, 600, 600, 900, 700);
  button->SetText(&view, "Beep()");
  button->SetButtonShape(TButton::kEllipse);
  form->GetPage(0)->AddObject(&view, button, false);
  const std::string path = platform::TempFolder() + "/shapes.plq";
  ASSERT_TRUE(doc.SaveFile(path));

  CPellonData reread;
  ASSERT_TRUE(reread.LoadFile(path));
  const auto& objects = reread.GetWorkForm(0)->GetPage(0)->Objects();
  // The size is asserted before front() and back() are used, since both are undefined on an empty
  // list. The order is that of adding: the shape, then the button.
  ASSERT_EQ(objects.size(), 2u);
  auto* shapeBack = dynamic_cast<CDrawObj*>(objects.front());
  auto* buttonBack = dynamic_cast<TButton*>(objects.back());
  ASSERT_NE(shapeBack, nullptr);
  ASSERT_NE(buttonBack, nullptr);
  EXPECT_EQ(shapeBack->GetShapeKind(), 204);
  EXPECT_EQ(shapeBack->Points().size(), 3u);
  EXPECT_EQ(buttonBack->GetCommand(), "Beep()");
  EXPECT_EQ(buttonBack->GetButtonShape(), TButton::kEllipse);
  EXPECT_EQ(buttonBack->GetRect(), CRect(600, 600, 900, 700));
}

}  // namespace
}  // namespace pellon
