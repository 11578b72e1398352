// Converting a long dense chart into another script's record.
//
// The source: 48 lanes in 999 measures, each lane-measure holding 16 front and 8 back objects of
// numbers 1..255, every fourth measure with a length of its own. The target has as many lanes, no
// length line, and the map sends lane 2 onto lane 1 as well, so the copy counts the lengths and
// the objects that meet besides carrying the rest (aim: under 200 ms).
#include <benchmark/benchmark.h>

#include "chartfmt/defcode.h"
#include "convert/convertchart.h"

namespace {

constexpr int kLanes = 48;
constexpr int kMeasures = 999;

mk::DocData Record(bool lengths) {
  mk::DocData d;
  d.Fmt.WNum = 1;
  d.Fmt.BNum = 1;
  d.Keys.Tmpc = "T0";
  d.Keys.Mesc = lengths ? "M0" : "";
  d.Keys.Wav = "W";
  d.Keys.Bga = "B";
  d.Wav.assign(256, {});
  d.Bga.assign(256, {});
  d.LaneCount = kLanes;
  d.Lane.assign(kLanes + 1, {});
  for (int l = 1; l <= kLanes; ++l) {
    d.Lane[l].Part = 1;
    d.Lane[l].BackChannel = "B";
  }
  d.MesCount = 1;
  d.Obj.assign(kLanes + 1, {});
  for (auto& l : d.Obj) l.Mes.resize(2);
  d.Sel.assign(1, {});
  return d;
}

mk::DocData Source() {
  mk::DocData d = Record(true);
  for (int i = 1; i <= 255; ++i) d.Wav[i].File = "s" + std::to_string(i) + ".wav";
  d.MesCount = kMeasures;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int l = 0; l <= kLanes; ++l) {
    d.Obj[l].Mes.resize(kMeasures + 1);
    for (int m = 0; m <= kMeasures; ++m) {
      mk::MesData& c = d.Obj[l].Mes.Write(m);
      if (l == 0) {
        if (m % 4 == 0) c.Length = 0.75;
        continue;
      }
      for (int k = 0; k < 16; ++k) c.Obj[k * 12] = static_cast<int16_t>(1 + (next() >> 8) % 255);
      for (int k = 0; k < 8; ++k) c.BackObj[k * 24] = static_cast<int16_t>(1 + (next() >> 8) % 255);
    }
  }
  mk::RecalcLaneResolution(d, 0, kLanes, 0, kMeasures);
  return d;
}

void BM_ConvertChartCopy(benchmark::State& state) {
  const mk::DocData src = Source();
  std::vector<int16_t> map(kLanes + 1);
  for (int l = 0; l <= kLanes; ++l) map[l] = static_cast<int16_t>(l);
  map[2] = 1;
  for (auto _ : state) {
    state.PauseTiming();
    mk::DocData dst = Record(false);
    state.ResumeTiming();
    const mk::ConvertResult r = mk::ConvertChartCopy(src, dst, map, kMeasures);
    benchmark::DoNotOptimize(r.overlapped);
    state.PauseTiming();
    dst = mk::DocData{};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConvertChartCopy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
