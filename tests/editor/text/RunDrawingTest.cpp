// Runs are drawn character by character whatever their first character is: a run of mixed Chinese and Latin
// text looks the same as its pieces drawn as runs of their own, side by side.

#include <QImage>
#include <gtest/gtest.h>

#include "editor/model/FontColor.h"
#include "editor/text/CharWidthCache.h"
#include "platform/gdi/DeviceContext.h"
#include "tests/editor/text/TextFixture.h"

namespace pellon {
namespace {

using test::Cells;

constexpr int kTop = 20;
constexpr int kHeight = 60;  // 0.1 mm

QImage WhiteImage() {
  QImage image(900, 60, QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  return image;
}

SenAttrib RunAttrib() {
  SenAttrib attrib;
  attrib.FontNum = 12;
  attrib.FontName = Ansi("宋体");
  return attrib;
}

// The pieces drawn one after the other as runs of their own; answers the total width (0.1 mm).
int DrawPieces(CTableView& view, QImage& image, const std::vector<std::string>& pieces) {
  CDC dc(image);
  int left = 50;
  for (const std::string& piece : pieces) {
    CSentence measure(nullptr, CRect(), Cells(piece), RunAttrib());
    const int width = CharWidthCache(&view, &measure).GetTextWidth(Cells(piece));
    CSentence run(nullptr, CRect(left, kTop, left + width, kTop + kHeight), Cells(piece), RunAttrib());
    run.Draw(&view, &dc);
    left += width;
  }
  return left - 50;
}

void DrawWhole(CTableView& view, QImage& image, const std::string& text, int width) {
  CDC dc(image);
  CSentence run(nullptr, CRect(50, kTop, 50 + width, kTop + kHeight), Cells(text), RunAttrib());
  run.Draw(&view, &dc);
}

bool IsInk(const QImage& image, int x, int y) {
  return x >= 0 && x < image.width() && y >= 0 && y < image.height() && qGray(image.pixel(x, y)) < 140;
}

// The share of a's ink that b has within a pixel across.
double InkCovered(const QImage& a, const QImage& b) {
  int ink = 0;
  int covered = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!IsInk(a, x, y)) continue;
      ++ink;
      if (IsInk(b, x - 1, y) || IsInk(b, x, y) || IsInk(b, x + 1, y)) ++covered;
    }
  }
  return ink == 0 ? 0.0 : static_cast<double>(covered) / ink;
}

TEST(RunDrawing, AMixedRunLooksLikeItsPiecesDrawnAlone) {
  const std::vector<std::vector<std::string>> cases = {
      {"mmHg", "，体温", "38.5", "度。"},
      {"体温", "38.5", "度", "abc"},
      {"BP", "120/80", "mmHg", "，心率"},
  };
  test::DocumentFixture fixture;
  for (const auto& pieces : cases) {
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    SCOPED_TRACE(whole);
    QImage apart = WhiteImage();
    const int width = DrawPieces(fixture.view, apart, pieces);
    QImage together = WhiteImage();
    DrawWhole(fixture.view, together, whole, width);
    EXPECT_GT(InkCovered(apart, together), 0.97);
    EXPECT_GT(InkCovered(together, apart), 0.97);
  }
}

}  // namespace
}  // namespace pellon
