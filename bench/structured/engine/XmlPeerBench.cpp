// Opening and writing a structured record beside two peers, on the same text, at 1,000 and 10,000 paragraphs.
//
// The record is the stored form our writer makes of a record of paragraphs with runs of two kinds and a date
// field each (made before the clock starts). Opening it is everything the engine does before the record can be
// shown: the old record closed, the text read, every line measured and broken into rows, the page areas laid
// out, the pages made and the caret placed (`OpenNative`). Beside it:
// - libxml2 parses the same text as XML: the same markup, its code-page text turned into UTF-8 beforehand so the
//   parser reads its own encoding and converts nothing, from memory with its fastest options (a parser context
//   made once and reused, a dictionary, small text kept in the nodes, no network, no blank nodes);
// - Qt's rich-text engine opens the same record as the paragraphs of the HTML our HTML writer makes of it (made
//   beforehand, without the tables that frame the page there): `QTextDocument::setHtml` and its layout at the
//   width of our page's content, forced by asking its size.
// Writing is our native writer into a byte buffer against libxml2 writing the tree it parsed from the same text
// into memory (the faster of `xmlDocDumpMemory` and a save context into a buffer made once, large enough for
// the output, measured beside each other in the same run).
// Every side makes and frees its own result in every iteration; freeing is outside the clock and reported on its
// own. The sides take turns at running first. Counters are milliseconds per operation and the ratios ours over the
// peer's.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <QAbstractTextDocumentLayout>
#include <QString>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/text/Cp936.h"
#include "structured/engine/DocWriters.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/EditWndBase.h"

using namespace structured;

namespace {

std::string MakeRecord(int paragraphs) {
  std::string text = "<zav props=\"doc-type:normal\" name=\"bench\">\n<pagesize pagetype=\"A4\"/>\n<section>\n"
                     "<header>\n<p><c>h</c></p>\n</header>\n<content>\n";
  for (int i = 0; i < paragraphs; ++i) {
    text += "<p props=\"text-align:left; line-height:10\"><c props=\"text-type:fix; font-weight:bold\">\xD6\xF7\xCB\xDF"
            "</c><c props=\"text-type:normal\">\xBB\xBC\xD5\xDF\xD7\xD4\xCA\xF6 patient text number " +
            std::to_string(i) + " with some words \xB2\xA1\xC0\xFA\xBC\xC7\xC2\xBC</c>"
                                "<field props=\"field-type:datetime\"/></p>\n";
  }
  return text + "</content>\n</section>\n</zav>";
}

// What a writer of the type writes, without the zero that ends it in the buffer.
std::string Write(CEditEngine& engine, int type) {
  CByteBuffer buffer;
  CreateDocWriter(&engine, type)->WriteToBuffer(buffer);
  std::string text = buffer.ToString();
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

// The same markup for libxml2: the text in UTF-8 and the declaration saying so.
std::string AsUtf8Xml(const std::string& stored) {
  std::string text = platform::Cp936ToUtf8(stored);
  const std::string from = "encoding=\"GB2312\"";
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), "encoding=\"UTF-8\"");
  return text;
}

// The paragraphs of our HTML form without the tables that frame its page, which only slow Qt's layout down.
std::string ParagraphsOf(const std::string& html) {
  std::string out = "<html><body>\n";
  for (size_t at = 0; at < html.size();) {
    size_t end = html.find('\n', at);
    if (end == std::string::npos) end = html.size();
    if (html.compare(at, 3, "<p>") == 0) out.append(html, at, end + 1 - at);
    at = end + 1;
  }
  return out + "</body></html>\n";
}

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr int kXmlOptions = XML_PARSE_COMPACT | XML_PARSE_NONET | XML_PARSE_NOBLANKS;

// The three openings and two writings, each timed, each result freed untimed.
struct Sides {
  std::string stored;
  std::string xml;
  QString html;
  int pageWidth = 0;
  xmlParserCtxtPtr context = nullptr;
  xmlBufferPtr saveBuffer = nullptr;
  size_t written = 0;
  int pages = 0;
  double open = 0, parse = 0, qt = 0, write = 0, dump = 0, save = 0, freeOurs = 0, freePeer = 0;

  void OpenOurs() {
    auto* window = new CEditWndBase;
    auto* engine = new CEditEngine(window);
    const auto t0 = Clock::now();
    engine->OpenNative(stored);
    const auto t1 = Clock::now();
    pages = engine->GetCurrentDocument()->GetPageCount();
    const auto t2 = Clock::now();
    {
      CNormalDocWriter writer(engine);
      CByteBuffer buffer;
      writer.WriteToBuffer(buffer);
      written = static_cast<size_t>(buffer.GetLength());
    }
    const auto t3 = Clock::now();
    delete engine;
    delete window;
    const auto t4 = Clock::now();
    open += Ms(t1 - t0);
    write += Ms(t3 - t2);
    freeOurs += Ms(t4 - t3);
  }

  void ParsePeer() {
    const auto t0 = Clock::now();
    xmlDocPtr doc = xmlCtxtReadMemory(context, xml.data(), static_cast<int>(xml.size()), "record.xml", nullptr,
                                      kXmlOptions);
    const auto t1 = Clock::now();
    xmlChar* out = nullptr;
    int length = 0;
    xmlDocDumpMemory(doc, &out, &length);
    xmlFree(out);
    const auto t2 = Clock::now();
    xmlBufferEmpty(saveBuffer);
    xmlSaveCtxtPtr saver = xmlSaveToBuffer(saveBuffer, "UTF-8", 0);
    xmlSaveDoc(saver, doc);
    xmlSaveClose(saver);
    const auto t3 = Clock::now();
    xmlFreeDoc(doc);
    const auto t4 = Clock::now();
    parse += Ms(t1 - t0);
    dump += Ms(t2 - t1);
    save += Ms(t3 - t2);
    freePeer += Ms(t4 - t3);
  }

  void OpenQt() {
    auto* document = new QTextDocument;
    const auto t0 = Clock::now();
    document->setTextWidth(pageWidth);
    document->setHtml(html);
    benchmark::DoNotOptimize(document->documentLayout()->documentSize());
    const auto t1 = Clock::now();
    delete document;
    qt += Ms(t1 - t0);
  }
};

// The record of `paragraphs` in its stored form, the same as UTF-8 XML and as HTML, and our page's width.
Sides MakeSides(int paragraphs) {
  Sides sides;
  CEditWndBase window;
  CEditEngine engine(&window);
  engine.OpenNative(MakeRecord(paragraphs));
  sides.stored = Write(engine, OUTPUT_NATIVE);
  sides.html = QString::fromStdString(platform::Cp936ToUtf8(ParagraphsOf(Write(engine, OUTPUT_HTML))));
  sides.pageWidth = engine.GetCurrentDocument()->GetContentWidthPx();
  sides.xml = AsUtf8Xml(sides.stored);
  return sides;
}

// Both sides in every iteration, ours first in every other one.
void InTurns(benchmark::State& state, Sides& sides, void (Sides::*peer)()) {
  bool oursFirst = true;
  for (auto _ : state) {
    if (oursFirst) sides.OpenOurs();
    (sides.*peer)();
    if (!oursFirst) sides.OpenOurs();
    oursFirst = !oursFirst;
  }
}

void BM_OpenAndWriteBesideLibxml2(benchmark::State& state) {
  Sides sides = MakeSides(static_cast<int>(state.range(0)));
  sides.context = xmlNewParserCtxt();
  sides.saveBuffer = xmlBufferCreateSize(2 * sides.xml.size());
  if (sides.context == nullptr || sides.saveBuffer == nullptr) {
    state.SkipWithError("libxml2 could not make its parser context or buffer");
    return;
  }
  // Checked once: libxml2 reads the text whole.
  if (xmlDocPtr doc = xmlCtxtReadMemory(sides.context, sides.xml.data(), static_cast<int>(sides.xml.size()),
                                        "record.xml", nullptr, kXmlOptions)) {
    xmlFreeDoc(doc);
  } else {
    state.SkipWithError("libxml2 does not read the record's text as XML");
    return;
  }
  InTurns(state, sides, &Sides::ParsePeer);
  xmlBufferFree(sides.saveBuffer);
  xmlFreeParserCtxt(sides.context);
  const double n = static_cast<double>(state.iterations());
  const double peerWrite = std::min(sides.dump, sides.save);
  state.counters["stored bytes"] = static_cast<double>(sides.stored.size());
  state.counters["xml bytes"] = static_cast<double>(sides.xml.size());
  state.counters["pages"] = sides.pages;
  state.counters["open ms"] = sides.open / n;
  state.counters["libxml2 parse ms"] = sides.parse / n;
  state.counters["open/libxml2"] = sides.open / sides.parse;
  state.counters["write ms"] = sides.write / n;
  state.counters["libxml2 dump ms"] = sides.dump / n;
  state.counters["libxml2 save ms"] = sides.save / n;
  state.counters["write/libxml2"] = sides.write / peerWrite;
  state.counters["written bytes"] = static_cast<double>(sides.written);
  state.counters["free ms"] = sides.freeOurs / n;
  state.counters["libxml2 free ms"] = sides.freePeer / n;
}
BENCHMARK(BM_OpenAndWriteBesideLibxml2)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OpenBesideQtText(benchmark::State& state) {
  Sides sides = MakeSides(static_cast<int>(state.range(0)));
  InTurns(state, sides, &Sides::OpenQt);
  const double n = static_cast<double>(state.iterations());
  state.counters["html chars"] = static_cast<double>(sides.html.size());
  state.counters["open ms"] = sides.open / n;
  state.counters["qt open ms"] = sides.qt / n;
  state.counters["open/qt"] = sides.open / sides.qt;
}
BENCHMARK(BM_OpenBesideQtText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
