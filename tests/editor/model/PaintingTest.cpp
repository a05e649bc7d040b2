#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "editor/model/Ansi.h"
#include "editor/model/DrawPrimitives.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/view/TableView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/Folders.h"

namespace pellon {
namespace {

QImage MakeImage(int width, int height, int dpi, QRgb fill) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254 + 0.5));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254 + 0.5));
  image.fill(fill);
  return image;
}

bool IsColor(const QImage& image, int x, int y, COLORREF color) {
  return image.pixel(x, y) == platform::ToQColor(color).rgb();
}

int CountColor(const QImage& image, const QRect& area, COLORREF color) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += IsColor(image, x, y, color) ? 1 : 0;
  }
  return count;
}

int CountDark(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return count;
}

class PagePainting : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
    page = form->GetPage(0);
  }
  QImage Paint() {
    const CRect r = page->GetRect();
    QImage image = MakeImage(r.right + 20, r.bottom + 20, 96, qRgb(128, 128, 128));
    platform::DeviceContext dc(image);
    page->DrawPaper(&view, &dc);
    page->Draw(&view, &dc);
    return image;
  }

  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
  CTablePage* page = nullptr;
};

TEST_F(PagePainting, A4PageAt96DpiHasItsPixelSize) {
  EXPECT_EQ(page->GetRect().Width(), 794);
  EXPECT_EQ(page->GetRect().Height(), 1123);
}

TEST_F(PagePainting, PaperShadowAndCornerMarks) {
  form->m_groundColor = 0xE0FFFF;  // light yellow
  const QImage image = Paint();
  const CRect r = page->GetRect();
  EXPECT_TRUE(IsColor(image, r.left + 400, r.top + 300, 0xE0FFFF));
  // The one-pixel shadow right of and below the paper; beyond it the view's background.
  EXPECT_TRUE(IsColor(image, r.right, r.top + 500, 0));
  EXPECT_TRUE(IsColor(image, r.left + 500, r.bottom, 0));
  EXPECT_TRUE(IsColor(image, r.right + 1, r.top + 500, 0x808080));
  EXPECT_FALSE(IsColor(image, r.right, r.top, 0));  // the shadow starts one pixel down
  // The top-left corner mark of the printable area (200, 200) = 76 pixels: a stroke from 60 units left of it
  // and one from 60 units above it, in silver.
  EXPECT_TRUE(IsColor(image, r.left + 60, r.top + 76, 0xC0C0C0));
  EXPECT_TRUE(IsColor(image, r.left + 76, r.top + 60, 0xC0C0C0));
  EXPECT_FALSE(IsColor(image, r.left + 60, r.top + 60, 0xC0C0C0));
  // The bottom-right mark: (1900, 2770) -> (718, 1047).
  EXPECT_TRUE(IsColor(image, r.left + 730, r.top + 1047, 0xC0C0C0));
  EXPECT_TRUE(IsColor(image, r.left + 718, r.top + 1060, 0xC0C0C0));
}

TEST_F(PagePainting, NoCornerMarksWhenTheyAreHidden) {
  form->m_showPageMargin = 0;
  const QImage image = Paint();
  EXPECT_EQ(CountColor(image, QRect(page->GetRect().left, page->GetRect().top, 200, 200), 0xC0C0C0), 0);
}

TEST_F(PagePainting, WatermarkAcrossThePage) {
  form->m_watermark = Ansi("病历");
  form->m_watermarkColor = 0x0000FF;
  form->m_watermarkHorizontal = 1;
  QImage image = Paint();
  const CRect r = page->GetRect();
  const QRect middle(r.left + 250, r.top + 450, 300, 220);
  const int horizontal = CountColor(image, middle, 0x0000FF);
  EXPECT_GT(horizontal, 500);
  // Nothing of it near the top of the page.
  EXPECT_EQ(CountColor(image, QRect(r.left + 100, r.top + 100, 600, 200), 0x0000FF), 0);

  form->m_watermarkHorizontal = 0;  // slanted at 45 degrees
  image = Paint();
  EXPECT_GT(CountColor(image, QRect(r.left + 150, r.top + 300, 500, 500), 0x0000FF), 500);
}

TEST_F(PagePainting, PageNumberAtTheBottomCentre) {
  form->m_pageNumStyle = 2;
  form->m_pageNumLocate = 4;
  form->UpdatePageNumbers(&view);
  const PageNumberLabel* label = page->GetPageNumberLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "- 1 -");
  EXPECT_EQ(label->rect, CRect(1050 - 450, 2800, 1050 + 450, 3100));
  EXPECT_EQ(label->alignment, 1);
  const QImage image = Paint();
  const CRect r = page->GetRect();
  // 2800..3100 -> rows 1058..1172, beyond the paper's bottom at 1123: look at 1058..1122.
  EXPECT_GT(CountDark(image, QRect(r.left + 370, r.top + 1058, 54, 64)), 5);
  EXPECT_EQ(CountDark(image, QRect(r.left + 100, r.top + 1058, 200, 64)), 0);
}

TEST_F(PagePainting, DefaultWatermarkBehindAChinesePageNumber) {
  form->m_watermark = Ansi("样张");
  form->m_pageNumStyle = 5;
  form->m_pageNumLocate = 4;
  form->UpdatePageNumbers(&view);
  const PageNumberLabel* label = page->GetPageNumberLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->text.find(Ansi("第")), std::string::npos);
  EXPECT_NE(label->text.find('1'), std::string::npos);
  const QImage image = Paint();
  const CRect r = page->GetRect();
  // The slanted watermark in its default light grey across the middle of the page, and none of it at the top.
  EXPECT_GT(CountColor(image, QRect(r.left + 150, r.top + 300, 500, 500), 0xE1E1E1), 500);
  EXPECT_EQ(CountColor(image, QRect(r.left + 100, r.top + 100, 600, 150), 0xE1E1E1), 0);
  // The page number's glyphs in the band below the text area (rows 1058..1122 of the paper), about its centre.
  EXPECT_GT(CountDark(image, QRect(r.left + 300, r.top + 1058, 200, 64)), 20);
  EXPECT_EQ(CountDark(image, QRect(r.left + 20, r.top + 1058, 150, 64)), 0);
  // Set PELLON_PICTURE_DIR to keep the picture for a person to look at.
  if (const char* folder = std::getenv("PELLON_PICTURE_DIR")) {
    image.save(QString::fromStdString(platform::JoinPath(folder, "page.png")));
  }
}

class Primitives : public ::testing::Test {
 protected:
  QImage image = MakeImage(200, 200, 96, qRgb(255, 255, 255));
  platform::DeviceContext dc{image};
  // Dark pixels of row y between x0 and x1 (inclusive).
  int DarkInRow(int y, int x0, int x1) const {
    int count = 0;
    for (int x = x0; x <= x1; ++x) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
  }
  int DarkInColumn(int x, int y0, int y1) const {
    int count = 0;
    for (int y = y0; y <= y1; ++y) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
  }
};

TEST_F(Primitives, LineStyleWidths) {
  CTableView view;
  const struct {
    int style, width;
    bool withView;
    int expectedWidth;
  } cases[] = {
      {0, 3, false, 3},    // solid, pixels
      {100, 7, false, 2},  // thick: the given width is ignored
      {101, 1, false, 3},
      {102, 1, false, 4},
      {101, 1, true, 3},   // 8 tenths of a millimetre at 96 dpi
      {1, 8, true, 1},     // dashed with a view: one pixel
      {0, 8, true, 3},
      {5, 3, false, 0},    // no line
  };
  for (const auto& c : cases) {
    image.fill(qRgb(255, 255, 255));
    DrawStyledLine(c.withView ? &view : nullptr, &dc, 100, 20, 100, 180, c.style, c.width, 0);
    int best = 0;
    for (int y = 40; y < 160; ++y) best = std::max(best, DarkInRow(y, 90, 110));
    EXPECT_EQ(best, c.expectedWidth) << "style " << c.style << " width " << c.width << " view " << c.withView;
  }
}

TEST_F(Primitives, StyledEllipseDoubleAndTripleStrokes) {
  DrawStyledEllipse(nullptr, &dc, 10, 10, 110, 110, 103, 1, 0);
  const int doubleThin = DarkInRow(60, 5, 20);
  image.fill(qRgb(255, 255, 255));
  DrawStyledEllipse(nullptr, &dc, 10, 10, 110, 110, 107, 1, 0);
  const int triple = DarkInRow(60, 5, 20);
  EXPECT_EQ(doubleThin, 2);
  EXPECT_EQ(triple, 4);
  // Nothing inside the innermost stroke.
  EXPECT_EQ(DarkInRow(60, 20, 100), 0);
}

TEST_F(Primitives, BorderPainter) {
  CBorderPainter painter(&dc);
  painter.m_style = 100;
  painter.DrawBorder(CRect(50, 50, 150, 150), true, true, true, true, nullptr);
  EXPECT_EQ(DarkInRow(100, 0, 199), 0);  // styles below 103 are drawn as lines elsewhere

  painter.m_style = 103;
  painter.DrawBorder(CRect(50, 50, 150, 150), true, true, true, true, nullptr);
  EXPECT_EQ(DarkInRow(100, 40, 60), 2);  // two thin strokes on the left side
  EXPECT_EQ(painter.m_style, 103);

  image.fill(qRgb(255, 255, 255));
  painter.m_style = 0;
  painter.DrawFrame(50, 50, 150, 150, false, true, false, false, 4, false);
  // One stroke at y = 48..51, stopping half a width short of both corners.
  EXPECT_EQ(DarkInColumn(100, 40, 60), 4);
  EXPECT_EQ(DarkInColumn(49, 40, 60), 0);
  EXPECT_EQ(DarkInColumn(150, 40, 60), 0);
  const int stroke = DarkInRow(49, 0, 199);
  EXPECT_GE(stroke, 100 - 4);
  EXPECT_LE(stroke, 100);
}

TEST_F(Primitives, MarkersArrowsPolygonsAndCurves) {
  DrawLineEndMarker(nullptr, &dc, 100, 100, 3, 0, 2, true);
  const int side = DarkInRow(100, 80, 120);  // the 16-pixel square and its 2-pixel outline
  EXPECT_GE(side, 16);
  EXPECT_LE(side, 18);

  image.fill(qRgb(255, 255, 255));
  DrawArrowHead(nullptr, &dc, 100, 100, 0.0, 4, true, 0, 1);
  EXPECT_EQ(DarkInRow(100, 0, 199), 0);

  image.fill(qRgb(255, 255, 255));
  dc.SelectObject(platform::Brush::Solid(0));
  EXPECT_TRUE(DrawRegularPolygon(&dc, 100, 100, 50, 3, 90.0f));
  EXPECT_GT(DarkInColumn(100, 51, 60), 0);   // the corner above the centre
  EXPECT_EQ(DarkInColumn(100, 150, 160), 0);
  EXPECT_FALSE(DrawRegularPolygon(&dc, 100, 100, 50, 2, 0.0f));

  image.fill(qRgb(255, 255, 255));
  const CPoint points[3] = {{20, 20}, {100, 20}, {100, 100}};
  DrawSmoothPolyline(&dc, points, 3, 1, true);
  EXPECT_EQ(DarkInRow(20, 20, 99), 80);      // straight pieces with one step
  EXPECT_GT(DarkInColumn(100, 21, 99), 70);
}

TEST_F(Primitives, ShadowEdgeAnd3DRect) {
  DrawShadowEdge(&dc, CRect(50, 50, 100, 100), 0);
  EXPECT_EQ(DarkInColumn(100, 0, 199), 50);  // x = 100, rows 51..100
  EXPECT_EQ(DarkInRow(100, 0, 199), 50);
  EXPECT_EQ(DarkInRow(99, 0, 99), 0);
  image.fill(qRgb(255, 255, 255));
  Draw3DRectXY(&dc, 20, 20, 100, 50, 0, 0x808080, 2);
  EXPECT_TRUE(IsColor(image, 25, 20, 0));
  EXPECT_TRUE(IsColor(image, 118, 40, 0x808080));
}

}  // namespace
}  // namespace pellon

namespace pellon {
namespace {

TEST_F(Primitives, SolidFigures) {
  const platform::Brush black = platform::Brush::Solid(0);
  // Box 100 x 60 with a depth of 50 % of 60 = 30: the front face is (20, 50)-(90, 100).
  DrawCuboid(&dc, 20, 20, 120, 80, &black, 50);
  EXPECT_TRUE(qGray(image.pixel(50, 70)) < 128);    // front face
  EXPECT_TRUE(qGray(image.pixel(110, 40)) < 128);   // right face
  EXPECT_FALSE(qGray(image.pixel(25, 25)) < 128);   // left of the top face's slant
  image.fill(qRgb(255, 255, 255));
  DrawPyramid(&dc, 20, 20, 120, 120, &black, 20);
  EXPECT_TRUE(qGray(image.pixel(70, 110)) < 128);   // inside the front triangle
  EXPECT_FALSE(qGray(image.pixel(25, 30)) < 128);   // outside, near the top-left corner
  image.fill(qRgb(255, 255, 255));
  DrawCylinder(&dc, 20, 20, 120, 120, &black, 20);
  EXPECT_TRUE(qGray(image.pixel(70, 70)) < 128);
  EXPECT_FALSE(qGray(image.pixel(21, 21)) < 128);
  image.fill(qRgb(255, 255, 255));
  DrawCone(&dc, 20, 20, 120, 120, &black, 20);
  EXPECT_TRUE(qGray(image.pixel(70, 100)) < 128);
  EXPECT_FALSE(qGray(image.pixel(25, 40)) < 128);
  EXPECT_EQ(GetStyleLineWidth(101), 8);
  EXPECT_EQ(GetStyleLineWidth(3), 2);
  EXPECT_EQ(ArrowHeadSize(1, 4), CSize(16, 40));
  EXPECT_EQ(ArrowHeadSize(2, 1), CSize(8, 10));
}

}  // namespace
}  // namespace pellon
