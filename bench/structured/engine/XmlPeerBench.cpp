// The native record form beside libxml2 on the same number of bytes: a record of 2,000 paragraphs parsed into
// the engine and written back, against an XML file of the same size and a like shape parsed with xmlReadMemory
// and written with xmlDocDumpMemory, and both freed. Both run in every iteration; the ratios are printed.
// Between parsing and writing the record is laid out as opening it does (its text measured, its lines broken
// into rows); that has no counterpart in libxml2 and is reported on its own.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <chrono>
#include <string>

#include "structured/engine/DocWriters.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/EditWndBase.h"

using namespace structured;

namespace {

constexpr int kParagraphs = 2000;

std::string MakeRecord(int paragraphs) {
  std::string text = "<zav props=\"doc-type:normal\" name=\"bench\">\n<pagesize pagetype=\"A4\"/>\n<section>\n"
                     "<header>\n<p><c>h</c></p>\n</header>\n<content>\n";
  for (int i = 0; i < paragraphs; ++i) {
    text += "<p props=\"text-align:left; line-height:10\"><c props=\"text-type:fix; font-weight:bold\">\xD6\xF7\xCB\xDF"
            "</c><c props=\"text-type:normal\">patient text number " +
            std::to_string(i) + " with some words</c><field props=\"field-type:datetime\"/></p>\n";
  }
  return text + "</content>\n</section>\n</zav>";
}

// An XML document of paragraphs with runs and an empty element each, padded to `size` bytes.
std::string MakeXml(size_t size) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<record name=\"bench\"><content>\n";
  const std::string tail = "</content></record>\n";
  for (int i = 0; text.size() + tail.size() < size; ++i) {
    text += "<p align=\"left\" line-height=\"10\"><c type=\"fix\" weight=\"bold\">\xE4\xB8\xBB\xE8\xAF\x89</c>"
            "<c type=\"normal\">patient text number " +
            std::to_string(i) + " with some words</c><field type=\"datetime\"/></p>\n";
  }
  return text + tail;
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_NativeBesideLibxml2(benchmark::State& state) {
  const std::string record = MakeRecord(kParagraphs);
  const std::string xml = MakeXml(record.size());
  double parseOurs = 0, parsePeer = 0, writeOurs = 0, writePeer = 0, freeOurs = 0, freePeer = 0, layout = 0;
  size_t written = 0;
  // Each side runs a few rounds in a row, so that it pays for gathering its own freed blocks and not the
  // other side's.
  constexpr int kRounds = 5;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      auto t0 = Clock::now();
      xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr, 0);
      auto t1 = Clock::now();
      xmlChar* out = nullptr;
      int length = 0;
      xmlDocDumpMemory(doc, &out, &length);
      xmlFree(out);
      auto t2 = Clock::now();
      xmlFreeDoc(doc);
      auto t3 = Clock::now();
      parsePeer += Ms(t1 - t0);
      writePeer += Ms(t2 - t1);
      freePeer += Ms(t3 - t2);
    }
    for (int round = 0; round < kRounds; ++round) {
      auto* window = new CEditWndBase;
      auto* engine = new CEditEngine(window);
      auto t4 = Clock::now();
      engine->ParseNative(record);
      auto t5 = Clock::now();
      engine->LayOutReadDocuments();
      auto t5b = Clock::now();
      engine->SetCurrentDocumentIndex(0);
      {
        CNormalDocWriter writer(engine);
        CByteBuffer buffer;
        writer.WriteToBuffer(buffer);
        written = static_cast<size_t>(buffer.GetLength());
      }
      auto t6 = Clock::now();
      delete engine;
      delete window;
      auto t7 = Clock::now();
      parseOurs += Ms(t5 - t4);
      layout += Ms(t5b - t5);
      writeOurs += Ms(t6 - t5b);
      freeOurs += Ms(t7 - t6);
    }
  }
  const double n = static_cast<double>(state.iterations()) * kRounds;
  state.counters["bytes"] = static_cast<double>(record.size());
  state.counters["written bytes"] = static_cast<double>(written);
  state.counters["parse ms"] = parseOurs / n;
  state.counters["libxml2 parse ms"] = parsePeer / n;
  state.counters["parse ratio"] = parseOurs / parsePeer;
  state.counters["layout ms"] = layout / n;
  state.counters["write ms"] = writeOurs / n;
  state.counters["libxml2 write ms"] = writePeer / n;
  state.counters["write ratio"] = writeOurs / writePeer;
  state.counters["free ms"] = freeOurs / n;
  state.counters["libxml2 free ms"] = freePeer / n;
  state.counters["free ratio"] = freeOurs / freePeer;
}
BENCHMARK(BM_NativeBesideLibxml2)->Unit(benchmark::kMillisecond);

}  // namespace
