// What layout and painting wait for: measuring lines of mixed Chinese and western text, and drawing a
// page of text at screen and printer resolutions.

#include <QImage>
#include <benchmark/benchmark.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/text/ByteString.h"
#include "platform/text/Cp936.h"

namespace {

using namespace platform;

// Returns about characters * 2 bytes, counting a Chinese character as two bytes in code page 936.
// Western letters take one byte, so the text holds more characters than asked for.
std::string SampleText(int characters) {
  const std::string unit = Utf8ToCp936("患者于十年前受凉后出现咳嗽 cough, 体温38.5℃。");
  std::string text;
  while (static_cast<int>(text.size()) < characters * 2) text += unit;
  // A cut at the plain byte offset could split a two-byte character, so the end goes through
  // CharStartAt.
  return text.substr(0, CharStartAt(text, static_cast<size_t>(characters) * 2));
}

Font SongTi(int height) {
  return Font::Create(height, 0, 0, 0, FW_NORMAL, false, false, false, GB2312_CHARSET, Utf8ToCp936("宋体"));
}

void MeasureText(benchmark::State& state) {
  const std::string text = SampleText(static_cast<int>(state.range(0)));
  DeviceContext dc;
  dc.SetMapMode(MM_LOMETRIC);
  // MM_LOMETRIC counts in tenths of a millimetre, so -42 asks for a character height of 4.2 mm.
  dc.SelectObject(SongTi(-42));
  for (auto _ : state) benchmark::DoNotOptimize(dc.GetTextExtent(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(MeasureText)->Arg(16)->Arg(256)->Arg(4096);

void DrawTextPage(benchmark::State& state) {
  const int dpi = static_cast<int>(state.range(0));
  // An A4 page in tenths of a millimetre, with 254 of them to the inch: at 96 dpi the image is 793
  // by 1122 pixels.
  QImage image(2100 * dpi / 254, 2970 * dpi / 254, QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
  image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
  const std::string text = SampleText(2000);
  for (auto _ : state) {
    image.fill(Qt::white);
    DeviceContext dc(image);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(SongTi(-42));
    // The y axis points up in this mapping mode, so positions down the page are negative. The body
    // is 170 mm wide and 260 mm high.
    Rect body(200, -200, 1900, -2800);
    dc.DrawText(text, &body, DT_WORDBREAK);
  }
}
BENCHMARK(DrawTextPage)->Arg(96)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
