// Code page 936 conversion throughput on record-like text (mostly Chinese with some ASCII).
#include <benchmark/benchmark.h>

#include "platform/text/Cp936.h"

namespace {

// Adds whole sentences until the text has at least `bytes` bytes, so it may run over by part of a
// sentence but never ends inside a UTF-8 character.
std::string RecordTextUtf8(size_t bytes) {
  const std::string sentence = "患者男，45岁，因反复咳嗽3天入院。体温 37.5℃，血压 120/80 mmHg。\r\n";
  std::string text;
  while (text.size() < bytes) text += sentence;
  return text;
}

void BM_Cp936ToUtf8(benchmark::State& state) {
  // The converted text is smaller than the 1 MiB it is made from, because a Chinese character
  // takes three bytes in UTF-8 and two here. The rate counts input bytes.
  const std::string cp936 = platform::Utf8ToCp936(RecordTextUtf8(1 << 20));
  for (auto _ : state) benchmark::DoNotOptimize(platform::Cp936ToUtf8(cp936));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cp936.size()));
}
BENCHMARK(BM_Cp936ToUtf8);

void BM_Utf8ToCp936(benchmark::State& state) {
  const std::string utf8 = RecordTextUtf8(1 << 20);
  for (auto _ : state) benchmark::DoNotOptimize(platform::Utf8ToCp936(utf8));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(utf8.size()));
}
BENCHMARK(BM_Utf8ToCp936);

void BM_Cp936ToUtf8ShortStrings(benchmark::State& state) {
  // Four characters, eight bytes: the fixed cost of a call weighs far more here than in the long
  // texts.
  const std::string cp936 = platform::Utf8ToCp936("入院记录");
  for (auto _ : state) benchmark::DoNotOptimize(platform::Cp936ToUtf8(cp936));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cp936.size()));
}
BENCHMARK(BM_Cp936ToUtf8ShortStrings);

}  // namespace
