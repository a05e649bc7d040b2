// The structured record's elements at record scale: 20,000 elements written in their native tag form, their
// tag heads parsed back, and every text element measured on the fixed measuring device. The baseline for the
// editor's open and layout goals.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"
#include "structured/engine/EditEngine.h"
#include "structured/model/ByteBuffer.h"
#include "structured/model/DocBody.h"
#include "structured/model/DocWriter.h"
#include "structured/model/ElementFactory.h"
#include "structured/model/LineObj.h"
#include "structured/model/SectionObj.h"
#include "structured/model/SimpleFields.h"
#include "structured/model/TextElement.h"

using namespace structured;

namespace {

// Line breaks are left out of this count. At ten elements a line the record has 20,000 / 10 =
// 2,000 lines, and the write benchmark bases its item rate on this number.
constexpr int kElements = 20000;
constexpr int kPerLine = 10;

// Lets one section be written by itself: the benchmarks pass this writer to the content section's
// Write, so WriteContent has nothing to do. SetSink gets the buffer's address, so the buffer is
// declared before the writer and outlives it.
class BufferWriter : public CDocWriter {
 public:
  explicit BufferWriter(CByteBuffer& buffer) : CDocWriter(OUTPUT_NATIVE) { SetSink(&buffer); }
  int WriteContent() override { return 0; }
};

// A record of 20,000 elements: lines of nine text elements of record-like text (some with keyword, revision
// and script words) and one field, each line ending with its line break (not counted).
struct BenchRecord {
  // The body is built with the engine's address, so the engine comes first, in the initializer
  // list, and has no window.
  BenchRecord() : engine(nullptr) {
    body = new CDocBody(&engine, nullptr, CPageSetting("A4"));
    body->CreateContentSection();
    engine.AddDocument(body);
    body->AddRevision(3, 1, "Doctor", "D01", "2024-05-06 07:08:09", "ward-pc", 1);
    // Chinese text is in CP936 bytes. The first literal is cut before 45 because a hex escape
    // takes in every hex digit after it: \xAC45 would be one escape, too large for a char.
    const std::string sentences[] = {
        "\xBB\xBC\xD5\xDF\xC4\xD0\xA3\xAC" "45\xCB\xEA\xA3\xAC",                  // 患者男，45岁，
        "\\keyword1 \xBF\xC8\xCB\xD4\\keyword0 3\xCC\xEC\xA1\xA3",               // 咳嗽3天。
        "\xCC\xE5\xCE\xC2 37.5\\script1 o\\script0 C",                          // 体温 37.5°C
        "\\revisal+3 \xD1\xAA\xD1\xB9 120/80 mmHg\\revisal0 ",                   // 血压 120/80 mmHg
    };
    int count = 0;
    while (count < kElements) {
      auto* line = new CLineObj(body);
      body->GetContent()->AppendLine(line);
      for (int i = 0; i < kPerLine && count < kElements; ++i, ++count) {
        CFieldElement* element = nullptr;
        // The last of the ten places takes the field: elements 9, 19, 29 and so on, 2,000 fields
        // beside 18,000 text elements.
        if (i == kPerLine - 1) {
          auto* menses = new CMensesField();
          menses->SetValues("5", "28-30");
          element = menses;
        } else {
          auto* text = new CTextElement();
          int at = 0;
          text->InsertText(sentences[(count + i) % 4], at, false, false);
          text->SetName("item" + std::to_string(count));
          element = text;
        }
        line->AppendElement(element);
      }
      line->AppendElement(new CLineBreakField());
    }
  }

  CEditEngine engine;
  CDocBody* body;
};

// Built on the first call and kept for the whole run. The benchmarks reach it before their timing
// loops, so building is not timed; one that altered the elements would change what the later ones
// measure.
BenchRecord& Shared() {
  static BenchRecord record;
  return record;
}

void BM_WriteNativeTags(benchmark::State& state) {
  BenchRecord& record = Shared();
  size_t bytes = 0;
  for (auto _ : state) {
    CByteBuffer buffer;
    BufferWriter writer(buffer);
    record.body->GetContent()->Write(writer);
    bytes = static_cast<size_t>(buffer.GetLength());
    benchmark::DoNotOptimize(buffer.GetAt(0));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kElements);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteNativeTags)->Unit(benchmark::kMillisecond);

// Every element's tag head, as the reader meets them.
std::vector<std::pair<bool, std::string>> TagHeads() {
  BenchRecord& record = Shared();
  std::vector<std::pair<bool, std::string>> heads;
  CByteBuffer buffer;
  BufferWriter writer(buffer);
  record.body->GetContent()->Write(writer);
  const std::string text = buffer.ToString();
  for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    const bool isText = text.compare(at, 3, "<c ") == 0;
    const bool isField = text.compare(at, 7, "<field ") == 0;
    if (!isText && !isField) continue;
    const size_t space = text.find(' ', at);
    const size_t end = text.find('>', space);
    // The tag was matched together with its space, so closing tags and tags without attributes
    // never get here. The head runs from that space through the closing bracket: with the space at
    // 42 and the bracket at 60 it is 60 + 1 - 42 = 19 characters.
    heads.emplace_back(isText, text.substr(space, end + 1 - space));
  }
  return heads;
}

void BM_ParseTagHeads(benchmark::State& state) {
  const auto heads = TagHeads();
  for (auto _ : state) {
    for (const auto& [isText, head] : heads) {
      // Both maps are new for each head, so nothing carries over from the element before. They are
      // filled ahead of the factory call because text-type or field-type decides which element is
      // made.
      StringMap props, attrs;
      SplitTagHead(head, props, attrs);
      std::unique_ptr<CFieldElement> element(
          isText ? CreateFieldElement(FET_TEXT, TextKindOfTextType(MapValue(props, "text-type")))
                 : CreateFieldElement(FieldKindOfFieldType(MapValue(props, "field-type")), -1));
      element->ReadProps(props);
      element->ReadAttrs(attrs);
      benchmark::DoNotOptimize(element.get());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(heads.size()));
}
BENCHMARK(BM_ParseTagHeads)->Unit(benchmark::kMillisecond);

void BM_MeasureTextElements(benchmark::State& state) {
  BenchRecord& record = Shared();
  platform::DeviceContext dc;
  std::vector<CTextElement*> texts;
  CSectionObj* content = record.body->GetContent();
  // The walk and the casts run once, ahead of the clock, so the loop times Measure alone. The cast
  // gives null for an element that is no CTextElement, which leaves it out.
  for (int i = 0; i < content->GetLineCount(); ++i) {
    CLineObj* line = content->GetLineAt(i);
    for (int k = 0; k < line->GetElementCount(); ++k) {
      if (auto* text = dynamic_cast<CTextElement*>(line->GetElementAt(k))) texts.push_back(text);
    }
  }
  for (auto _ : state) {
    for (CTextElement* text : texts) text->Measure(&dc);
    // Using a result keeps the work from being optimized away; back() needs at least one text,
    // which the record provides.
    benchmark::DoNotOptimize(texts.back()->GetWidth());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_MeasureTextElements)->Unit(benchmark::kMillisecond);

}  // namespace
