#include <gtest/gtest.h>

#include <QImage>

#include "editor/model/Ansi.h"
#include "editor/model/PellonData.h"
#include "editor/model/TablePage.h"
#include "editor/model/WorkForm.h"
#include "editor/text/TextObj.h"
#include "editor/view/TableView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/win/MessageBox.h"

namespace pellon {
namespace {

bool IsDark(const QImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128;
}

int CountDark(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += IsDark(image, x, y) ? 1 : 0;
  }
  return count;
}

class PagePrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.NewDocument();
    form = doc.GetWorkForm(0);
    view.SetCurWorkForm(form);
    page = form->GetPage(0);
  }
  // Prints the page onto a white sheet of the given pixel size.
  QImage Print(int width, int height) {
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    platform::DeviceContext dc(sheet);
    dc.SetPrinting(true);
    page->Draw(&view, &dc);
    return sheet;
  }
  CSize PagePixels() {
    CSize size(form->m_pageWidth, form->m_pageHeight);
    view.MMToPixelPt(size);
    return size;
  }
  int GapPixels(int millimetres) {
    int gap = 10 * millimetres;
    view.MMToPixel(gap);
    return gap;
  }

  CPellonData doc;
  CTableView view{&doc};
  CWorkForm* form = nullptr;
  CTablePage* page = nullptr;
};

struct TileCase {
  double sheetColumns;  // sheet width in copies of (page + gap)
  double sheetRows;
  int gapMm;
  int columns;  // copies printed across and down
  int rows;
  bool centred;
};

class TiledPrinting : public PagePrinting, public ::testing::WithParamInterface<TileCase> {};

TEST_P(TiledPrinting, CopiesStartWithTheirCropMarks) {
  const TileCase& c = GetParam();
  view.m_tiledPrinting = true;
  view.m_tileGapX = view.m_tileGapY = c.gapMm;
  const CSize size = PagePixels();
  const int gap = GapPixels(c.gapMm);
  const int e = size.cx + gap;
  const int f = size.cy + gap;
  const int width = static_cast<int>(c.sheetColumns * e);
  const int height = static_cast<int>(c.sheetRows * f);
  const QImage sheet = Print(width, height);
  const int x0 = c.centred ? (width - c.columns * e - gap) / 2 : 0;
  const int y0 = c.centred ? (height - c.rows * f - gap) / 2 : 0;
  int marksSeen = 0;
  for (int col = 0; col <= c.columns; ++col) {
    for (int row = 0; row <= c.rows; ++row) {
      const int x = x0 + col * e;
      const int y = y0 + row * f;
      if (x < 0 || y < 0 || x + 4 >= width || y + 4 >= height) continue;
      const bool copy = col < c.columns && row < c.rows;
      // The top-left mark: a vertical and a horizontal stroke from the copy's corner.
      EXPECT_EQ(IsDark(sheet, x, y + 3) && IsDark(sheet, x + 3, y), copy) << col << "," << row;
      marksSeen += copy ? 1 : 0;
    }
  }
  EXPECT_GT(marksSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(Sheets, TiledPrinting,
                         ::testing::Values(TileCase{2.3, 2.2, 5, 2, 2, true},    // two by two, centred
                                           TileCase{2.95, 1.5, 5, 3, 1, true},   // 0.95 of a copy counts as one
                                           TileCase{0.7, 2.5, 0, 1, 2, false},   // page wider than the sheet
                                           TileCase{3.2, 1.2, 0, 3, 1, true}));  // copies touching, no gap

TEST_F(PagePrinting, TiledPrintWithoutCropMarksDrawsNoMarks) {
  view.m_tiledPrinting = true;
  view.m_cropMarks = false;
  const CSize size = PagePixels();
  const QImage sheet = Print(size.cx * 2 + 40, size.cy + 40);
  EXPECT_EQ(CountDark(sheet, sheet.rect()), 0);
}

TEST_F(PagePrinting, MirrorPrintTurnsThePageLeftToRight) {
  form->FindTextObjByIndex(0)->AppendText(&view, Ansi("病历病历病历病历"), nullptr, nullptr);
  form->FindTextObjByIndex(0)->Relayout(&view, 0, false);
  const CSize size = PagePixels();
  const int mirrorZoom = CTablePage::MirrorZoom(view.m_zoom);
  EXPECT_EQ(mirrorZoom, 150);
  const int width = size.cx * 2;
  const int height = size.cy * 2;
  const QRect leftTop(0, 0, width / 4, height / 6);

  const QImage plain = Print(width, height);
  const int plainLeft = CountDark(plain, leftTop);
  EXPECT_GT(plainLeft, 20);

  view.m_mirrorPrinting = true;
  const QImage mirrored = Print(width, height);
  EXPECT_EQ(CountDark(mirrored, leftTop), 0);
  // The page rendered at 1.5 times the zoom, turned and stretched back onto the page's printed size: its text
  // ends up at the page's far right, and nothing lies beyond the page.
  EXPECT_GT(CountDark(mirrored, QRect(size.cx * 3 / 4, 0, size.cx / 4, height / 6)), 20);
  EXPECT_EQ(CountDark(mirrored, QRect(size.cx + 2, 0, width - size.cx - 2, height)), 0);
  EXPECT_EQ(view.m_zoom, 100);  // restored after rendering
}

TEST_F(PagePrinting, MirrorPrintThatCannotRenderSaysSo) {
  view.m_mirrorPrinting = true;
  view.m_zoom = 200000;  // a bitmap far beyond what can be made
  platform::ScriptedMessageResponder messages;
  const QImage sheet = Print(200, 200);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Last().text, QStringLiteral("反片打印失败!"));
  EXPECT_EQ(messages.Last().Icon(), platform::MB_ICONSTOP);
  EXPECT_EQ(CountDark(sheet, sheet.rect()), 0);
}

}  // namespace
}  // namespace pellon
