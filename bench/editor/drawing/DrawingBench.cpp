// Decoding pictures and painting shapes.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>

#include "editor/drawing/Circle.h"
#include "editor/drawing/DrawRect.h"
#include "editor/model/JpegDecoder.h"
#include "editor/model/PellonData.h"
#include "editor/view/TableView.h"
#include "platform/gdi/DeviceContext.h"

namespace {

// Encodes a colour gradient as JPEG at quality 90. Each channel wraps at 256, so a 1024-pixel side
// repeats the pattern four times each way.
std::string JpegOf(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 90);
  // The size is passed because JPEG data can hold zero bytes, at which a plain C string would end.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void BM_DecodeJpeg(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const std::string jpeg = JpegOf(side, side);
  for (auto _ : state) {
    // A new decoder each time, so that no pass starts from an earlier one's result.
    pellon::CJpegFile file;
    const int result = file.Decode(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    benchmark::DoNotOptimize(result);
  }
  // Items are pixels: 65,536 a pass at side 256, and 16 times as many at 1024. Bytes count the
  // compressed input.
  state.SetItemsProcessed(state.iterations() * side * side);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(jpeg.size()));
}
BENCHMARK(BM_DecodeJpeg)->Arg(256)->Arg(1024);

void BM_PaintShapes(benchmark::State& state) {
  pellon::CPellonData doc;
  doc.NewDocument();
  pellon::CTableView view(&doc);
  std::vector<std::unique_ptr<pellon::CBasicObj>> shapes;
  for (int kind = 0; kind <= 10; ++kind) {
    // Boxes 140 wide start 150 apart, leaving gaps of 10: kind 0 spans 100 to 240, kind 10 spans
    // 1600 to 1740.
    auto shape = std::make_unique<pellon::CDrawRect>(nullptr, pellon::CRect(100 + kind * 150, 100, 240 + kind * 150, 400));
    shape->m_kind = kind;
    shape->SetNoFill(nullptr, false);
    shape->SetFillColor(nullptr, 0x00FFFF);
    shapes.push_back(std::move(shape));
  }
  shapes.push_back(std::make_unique<pellon::CCircle>(nullptr, 1000, 1000, 500, nullptr));
  QImage image(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    // The device context is made anew inside the timing, while the image is kept and not cleared,
    // so later passes paint over earlier ones.
    platform::DeviceContext dc(image);
    for (auto& shape : shapes) shape->Draw(&view, &dc);
  }
  // Twelve shapes a pass: the eleven kinds and the circle.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(shapes.size()));
}
BENCHMARK(BM_PaintShapes);

}  // namespace
