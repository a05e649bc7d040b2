// The fill of the objects with an inside: what is stored, what the setters leave, and what the fill painters
// paint into a real image.

#include <gtest/gtest.h>

#include <set>

#include "editor/model/FilledObj.h"
#include "platform/gdi/GdiConstants.h"
#include "tests/editor/drawing/ShapeTestSupport.h"

namespace pellon {
namespace {

// The fixture gives each test a fresh document whose first work form is current in the view. Tests
// pass the view where a setter should reach the document, and null where only the object's own
// fields matter.
class FilledObj : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.NewDocument();
    view.SetCurWorkForm(doc.GetWorkForm(0));
  }
  CPellonData doc;
  // Declared after doc because it takes its address: members are built in this order and destroyed
  // in reverse, so the document outlives the view.
  CTableView view{&doc};
};

TEST_F(FilledObj, WithoutFillOnlyTheFlagIsStoredAndTheOtherFieldsComeBackAtTheirDefaults) {
  const CFilledObj plain(nullptr, CRect(10, 20, 110, 220), nullptr);
  CFilledObj set(nullptr, CRect(10, 20, 110, 220), nullptr);
  set.SetFillColor(nullptr, 0x123456);
  set.SetFillPattern(nullptr, platform::HS_CROSS);
  set.SetPatternColor(nullptr, 0x00FF00);
  // The colour and pattern setters leave the flag alone, so the object still counts as unfilled
  // although all three values are set.
  ASSERT_TRUE(set.IsNoFill());
  const std::string bytes = test::StoreObject(set);
  EXPECT_EQ(bytes, test::StoreObject(plain));
  auto back = test::LoadObject<CFilledObj>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFillColor(), CFilledObj::kNoColor);
  EXPECT_EQ(back->GetFillPattern(), CFilledObj::kNoPattern);
  EXPECT_EQ(back->GetPatternColor(), 0u);
  EXPECT_EQ(back->GetFillPicture(), nullptr);

  // With fill: a null picture reference and three integers more, read back as they were.
  set.SetNoFill(nullptr, false);
  const std::string filled = test::StoreObject(set);
  // Three four-byte integers make up the 12. The null picture reference needs room too, hence
  // strictly greater.
  EXPECT_GT(filled.size(), bytes.size() + 12);
  back = test::LoadObject<CFilledObj>(filled);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->IsNoFill());
  EXPECT_EQ(back->GetFillColor(), 0x123456u);
  EXPECT_EQ(back->GetFillPattern(), platform::HS_CROSS);
  EXPECT_EQ(back->GetPatternColor(), 0x00FF00u);
}

TEST_F(FilledObj, AColourDropsThePictureAndANullPictureLeavesNoFill) {
  CFilledObj object(nullptr, CRect(0, 0, 400, 200), nullptr);
  // The picture gets the object's rectangle instead of its own (5, 5, 6, 6) and has the object as
  // parent. Setting it also clears the no-fill flag, which a new object starts with.
  object.SetFillPicture(&view, new CBasicObj(CRect(5, 5, 6, 6), nullptr));
  ASSERT_NE(object.GetFillPicture(), nullptr);
  EXPECT_FALSE(object.IsNoFill());
  EXPECT_EQ(object.GetFillPicture()->GetRect(), CRect(0, 0, 400, 200));
  EXPECT_EQ(object.GetFillPicture()->GetParent(), &object);
  object.SetFillColor(&view, 0x0000FF);
  EXPECT_EQ(object.GetFillPicture(), nullptr);
  EXPECT_FALSE(object.IsNoFill()) << "the colour leaves the flag as it was";

  object.SetFillPicture(&view, new CBasicObj(CRect(0, 0, 1, 1), nullptr));
  object.SetFillPicture(&view, nullptr);
  EXPECT_EQ(object.GetFillPicture(), nullptr);
  EXPECT_TRUE(object.IsNoFill());

  // Without a picture a null picture changes nothing but the modified mark.
  CFilledObj bare(nullptr, CRect(0, 0, 400, 200), nullptr);
  bare.SetNoFill(nullptr, false);
  // Clears the mark left by the earlier calls through the view, so that the last check sees only
  // the effect of the null picture.
  doc.SetModified(0);
  bare.SetFillPicture(&view, nullptr);
  EXPECT_FALSE(bare.IsNoFill());
  EXPECT_NE(doc.IsModified(), 0);
}

// The colours seen in the rectangle fill's area.
std::set<QRgb> ColoursIn(const QImage& image, const QRect& area) {
  std::set<QRgb> colours;
  // Both loops include the end value, since QRect's bottom and right are the last pixels inside:
  // 45 to 144 for a start of 45 and a size of 100.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
  return colours;
}

TEST_F(FilledObj, TheRectangleFillPaintsTheColourAndTheHatchOverIt) {
  const QRgb white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255), red = qRgb(255, 0, 0);
  struct Case {
    bool noFill;
    int pattern;
    std::set<QRgb> seen;
  };
  // 100 units at 96 dpi and 100 percent are 38 pixels: the object covers pixels 38 to 151 each way.
  const QRect inside(45, 45, 100, 100);
  // The flag suppresses the colour but not the hatch: in the third case red lines appear on the
  // untouched white. The sets are compared whole, so a blended shade would fail as well.
  const Case cases[] = {{false, CFilledObj::kNoPattern, {blue}}, {false, platform::HS_HORIZONTAL, {blue, red}},
                        {true, platform::HS_HORIZONTAL, {white, red}}, {true, CFilledObj::kNoPattern, {white}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    CFilledObj object(nullptr, CRect(100, 100, 400, 400), nullptr);
    object.SetNoFill(nullptr, c.noFill);
    // Object colours hold blue in the high byte and red in the low one, the reverse of qRgb, so
    // 0xFF0000 is seen as qRgb(0, 0, 255).
    object.SetFillColor(nullptr, 0xFF0000);   // blue
    object.SetPatternColor(nullptr, 0x0000FF);  // red
    object.SetFillPattern(nullptr, c.pattern);
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(white);
    platform::DeviceContext dc(image);
    object.DrawRectFill(&view, &dc);
    EXPECT_EQ(ColoursIn(image, inside), c.seen);
    EXPECT_EQ(image.pixel(20, 20), white) << "nothing outside the object";
  }
}

TEST_F(FilledObj, WithAPictureTheEllipseAndPolygonFillsPaintNothingAndKeepTheOrigin) {
  CFilledObj object(nullptr, CRect(100, 100, 400, 400), nullptr);
  object.SetNoFill(nullptr, false);
  object.SetFillColor(nullptr, 0xFF0000);
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  platform::DeviceContext dc(image);
  // An origin other than zero shows both a fill that forgets to restore it and one that resets it
  // to (0, 0).
  dc.SetViewportOrg(3, 4);
  // There is no picture yet and the colour is on, so it is the null point array alone that keeps
  // this call from painting.
  object.DrawPolygonFill(&view, &dc, nullptr, 3);
  EXPECT_EQ(ColoursIn(image, image.rect()), std::set<QRgb>{qRgb(255, 255, 255)});
  object.SetFillPicture(&view, new CBasicObj(CRect(0, 0, 1, 1), nullptr));
  object.DrawEllipseFill(&view, &dc);
  CPoint points[] = {CPoint(0, 0), CPoint(300, 0), CPoint(0, 300)};
  object.DrawPolygonFill(&view, &dc, points, 3);
  EXPECT_EQ(ColoursIn(image, image.rect()), std::set<QRgb>{qRgb(255, 255, 255)});
  EXPECT_EQ(dc.GetViewportOrg().x, 3);
  EXPECT_EQ(dc.GetViewportOrg().y, 4);
  // Without the picture the ellipse is painted in the colour.
  object.SetFillColor(&view, 0xFF0000);
  object.DrawEllipseFill(&view, &dc);
  // The centre of the object is at 250 units, 25 mm or about 95 pixels at 96 dpi. The viewport
  // origin shifts it by 3 and 4.
  EXPECT_EQ(image.pixel(95 + 3, 95 + 4), qRgb(0, 0, 255));
  EXPECT_EQ(dc.GetViewportOrg().x, 3);
}

}  // namespace
}  // namespace pellon
