// Reading and writing whole records in the native tagged form, and packing them.

#include <benchmark/benchmark.h>

#include <string>

#include "structured/engine/DocWriters.h"
#include "structured/engine/EditEngine.h"
#include "structured/engine/LzssPacker.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/EditWndBase.h"

using namespace structured;

namespace {

// A record of n paragraphs, each with a few elements of different kinds.
std::string MakeRecord(int paragraphs) {
  // The opening tags here and the closing ones in the return line must stay in balance, with the
  // paragraphs placed inside content.
  std::string text = "<zav props=\"doc-type:normal\" name=\"bench\">\n<pagesize pagetype=\"A4\"/>\n<section>\n"
                     "<header>\n<p><c>h</c></p>\n</header>\n<content>\n";
  for (int i = 0; i < paragraphs; ++i) {
    // Each paragraph holds a fixed text given as code page 936 bytes, a normal text with the
    // paragraph's number, and a datetime field. The number makes every paragraph different.
    text += "<p props=\"text-align:left; line-height:10\"><c props=\"text-type:fix; font-weight:bold\">\xD6\xF7\xCB\xDF"
            "</c><c props=\"text-type:normal\">patient text number " +
            std::to_string(i) + " with some words</c><field props=\"field-type:datetime\"/></p>\n";
  }
  return text + "</content>\n</section>\n</zav>";
}

// Uses a new writer and an empty buffer for each call, so repeated calls do not add to earlier
// output.
std::string Write(CEditEngine& engine) {
  CNormalDocWriter writer(&engine);
  CByteBuffer buffer;
  writer.WriteToBuffer(buffer);
  return buffer.ToString();
}

void BM_ReadNative(benchmark::State& state) {
  const std::string text = MakeRecord(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The engine is given a pointer to the window, so the window is declared first and destroyed
    // last. A new pair in each pass means parsing starts from an empty engine; making and freeing
    // both is timed.
    CEditWndBase window;
    CEditEngine engine(&window);
    engine.ParseNative(text);
    benchmark::DoNotOptimize(engine.GetDocumentCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadNative)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteNative(benchmark::State& state) {
  CEditWndBase window;
  CEditEngine engine(&window);
  // Parsing happens once before the loop, which leaves only the writing to be timed.
  engine.ParseNative(MakeRecord(static_cast<int>(state.range(0))));
  engine.SetCurrentDocumentIndex(0);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = Write(engine);
    // The rate is based on the size of the text written, which need not equal that of the text
    // parsed.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_WriteNative)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PackAndUnpack(benchmark::State& state) {
  const std::string text = MakeRecord(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::string packed = PackBytes(text, 0);
    // The packed bytes start with a header that is not part of the coded data, so it is skipped.
    // The view avoids a copy and needs packed to stay alive during the call.
    const std::string back = CLzssCoder::Decode(std::string_view(packed).substr(kPackedHeaderSize));
    benchmark::DoNotOptimize(back.size());
  }
  // Counts the unpacked text once per iteration, although each pass both packs and unpacks it.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PackAndUnpack)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
