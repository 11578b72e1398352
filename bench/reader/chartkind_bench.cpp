// The check a chart file goes through before its lines are read, on texts of 256 MB where it
// has to look through everything: coloured comment lines with the one chart line at the end,
// and the same lines with none. Reports MB/s; the check should cost no more than a read of the
// same bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "chartfmt/chartkind.h"
#include "reader_fixture.h"

namespace {

constexpr size_t kBytes = 256u << 20;

const std::string& Comments() {
  static const std::string text = [] {
    std::string out;
    out.reserve(kBytes + 64);
    for (int i = 0; out.size() < kBytes; ++i)
      out += "; \x1B[3" + std::to_string(i % 8) + "mnote " + std::to_string(i) + " \x82\xA0\x82\xA2\x1B[0m\r\n";
    return out;
  }();
  return text;
}

void Check(benchmark::State& state, bool chartLineAtEnd) {
  const mk::DocData script = readerfix::StandardScript().Build(3);
  const std::string text = Comments() + (chartLineAtEnd ? "#00111:01\r\n" : "");
  for (auto _ : state) {
    std::string why = mk::NotChartText(text, script);
    if (why.empty() != chartLineAtEnd) state.SkipWithError("the check decided otherwise");
    benchmark::DoNotOptimize(why);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ChartLineAfter256MB(benchmark::State& state) { Check(state, true); }
BENCHMARK(BM_ChartLineAfter256MB)->Unit(benchmark::kMillisecond);
void BM_NoChartLineIn256MB(benchmark::State& state) { Check(state, false); }
BENCHMARK(BM_NoChartLineIn256MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
