// Numbers at the edges of what a double holds, in every number field of the shipped scripts: a
// chart that opens saves a file that opens again as the same window, and the save has nothing
// to warn of.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/scriptread.h"
#include "chartfmt/utils.h"
#include "chartgen.h"
#include "platform/core/vbnum.h"
#include "shipped.h"

namespace fs = std::filesystem;

namespace {

using Sample = testsupport::ShippedChart;
constexpr const auto& kSamples = testsupport::kShippedCharts;

// A new window of the script, before its chart is read.
mk::DocData Fresh(const Sample& s) {
  mk::DocData d;
  std::string info;
  EXPECT_TRUE(mk::ReadScript((fs::path(MIRKAN_SOURCE_DIR) / "scripts" / s.script).string(), d, info).ok);
  d.Sel.resize(1);
  d.MesCount = 10;
  mk::ResizeMeasures(d, d.MesCount);
  return d;
}

std::string SampleBytes(const Sample& s) {
  std::ifstream in(fs::path(MIRKAN_SOURCE_DIR) / "samples" / s.chart, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

enum class Field { Bpm, BaseBpm, Level1, Level2, Level3, Length };

// The line that sets the field to text in doc's script; empty when the script has no such line.
std::string FieldLine(const mk::DocData& d, Field f, const std::string& text) {
  const mk::ScrKeys& k = d.Keys;
  const std::string& h = k.HSymbol[0];
  auto header = [&](const std::string& key) { return key.empty() ? std::string() : h + key + " " + text; };
  switch (f) {
    case Field::Bpm: return header(k.Bpm);
    case Field::BaseBpm: return header(k.BaseBpm);
    case Field::Level1: return header(k.Level[0]);
    case Field::Level2: return header(k.Level[1]);
    case Field::Level3: return header(k.Level[2]);
    case Field::Length:
      return k.Mesc.empty() ? std::string() : h + mk::MeasureText(3, d.Fmt.Ml) + k.Mesc + k.SSymbol[0] + text;
  }
  return {};
}

double Held(const mk::DocData& d, Field f) {
  switch (f) {
    case Field::Bpm: return d.Bpm;
    case Field::BaseBpm: return d.BaseBpm;
    case Field::Level1: return d.Level[0];
    case Field::Level2: return d.Level[1];
    case Field::Level3: return d.Level[2];
    case Field::Length: return d.Obj[0].Mes[3].Length;
  }
  return 0;
}

TEST(ChartNumbers, ExtremeValuesOpenSaveAndOpenAgainAsTheSameWindow) {
  const double kMax = std::numeric_limits<double>::max();
  const struct {
    std::string text;
    double value;
  } kValues[] = {
      {"1.7976931348623157e308", kMax},
      {"17976931348623157" + std::string(292, '0'), kMax},
      {"2.2250738585072014E-308", std::numeric_limits<double>::min()},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1e-310", 1e-310},
      {"0." + std::string(309, '0') + "1", 1e-310},
      {"-0", 0},
      {"33.333333333333336", 100.0 / 3},
      {"0.12345678901234567890", 0.12345678901234568},
      {"123456789012345678", 123456789012345680.0},
      {"9007199254740993", 9007199254740992.0},
      {"1e-400", 0},
      {"32767.5", 32767.5},
      {"150", 150},
  };
  int saved = 0, refused = 0;
  for (const Sample& s : kSamples) {
    const mk::DocData fresh = Fresh(s);
    const std::string sample = SampleBytes(s);
    ASSERT_FALSE(sample.empty()) << s.chart;
    // Tempo values ride along at their two ends, on every script that has a tempo line.
    const mk::ScrKeys& k = fresh.Keys;
    const std::string tempo =
        k.Tmpc.empty() ? "" : k.HSymbol[0] + mk::MeasureText(4, fresh.Fmt.Ml) + k.Tmpc + k.SSymbol[0] + "FF01";
    for (Field f : {Field::Bpm, Field::BaseBpm, Field::Level1, Field::Level2, Field::Level3, Field::Length}) {
      for (const auto& v : kValues) {
        const std::string line = FieldLine(fresh, f, v.text);
        if (line.empty()) continue;
        SCOPED_TRACE(std::string(s.chart) + ": " + line.substr(0, 60));
        mk::DocData opened = fresh;
        const mk::ChartReadResult r =
            mk::ReadChartText(opened, sample + "\r\n" + line + "\r\n" + tempo + "\r\n", mk::ChartCoding::Ansi, false);
        const bool level = f != Field::Bpm && f != Field::BaseBpm && f != Field::Length;
        const std::optional<int16_t> asLevel = plat::ToInt16(v.value);
        if (level && !asLevel) {
          // A level past 16 bits is refused, and says so.
          EXPECT_FALSE(r.ok);
          EXPECT_NE(mk::ChartReadMessage(r).find("レベルの値が範囲外です"), std::string::npos);
          ++refused;
          continue;
        }
        ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
        const double held = Held(opened, f);
        EXPECT_EQ(held, level ? *asLevel : v.value);
        EXPECT_FALSE(std::signbit(held));
        if (!tempo.empty()) {
          EXPECT_EQ(opened.Obj[0].Mes[4].Obj[0], 255);
          EXPECT_EQ(opened.Obj[0].Mes[4].Obj[96], 1);
        }
        // The save warns of nothing, writes what the window holds, and the next save writes the
        // same file again.
        EXPECT_TRUE(mk::FieldsNotReadBack(opened).empty());
        const std::string file = mk::ChartBytes(opened, 0);
        mk::DocData reopened = fresh;
        const mk::ChartReadResult again = mk::ReadChartText(reopened, file, mk::ChartCoding::Ansi, false);
        ASSERT_TRUE(again.ok) << mk::ChartReadMessage(again);
        EXPECT_EQ(chartgen::ChartDifference(opened, reopened), "");
        EXPECT_EQ(mk::ChartBytes(reopened, 0), file);
        ++saved;
      }
    }
  }
  EXPECT_GT(saved, 150);
  // Eight level fields, each refusing the five values past 16 bits (32767.5 rounds to 32768).
  EXPECT_EQ(refused, 8 * 5);
}

// The test-play file carries the same plain decimals: players are given no exponent to read.
TEST(ChartNumbers, ExtremeValuesAreWrittenInPlainDecimals) {
  mk::DocData d = Fresh(kSamples[0]);
  d.Bpm = std::numeric_limits<double>::max();
  d.BaseBpm = std::numeric_limits<double>::denorm_min();
  d.Obj[0].Mes.Write(2).Length = 1e-310;
  for (int16_t scratch : {0, -1}) {
    const std::string text = mk::ChartText(d, scratch);
    const std::string bpm = scratch ? "#STARTBPM " : "#BPM ";
    const std::string base = scratch ? "#NORMBPM " : "#BASEBPM ";
    const std::string length = scratch ? "#002LC:" : "#002LN:";
    EXPECT_NE(text.find(bpm + mk::ChartNumberText(d.Bpm) + "\r\n"), std::string::npos);
    EXPECT_NE(text.find(base + "0." + std::string(323, '0') + "5\r\n"), std::string::npos);
    EXPECT_NE(text.find(length + "0." + std::string(309, '0') + "1\r\n"), std::string::npos);
    EXPECT_EQ(text.find("e-"), std::string::npos);
    EXPECT_EQ(text.find("e+"), std::string::npos);
  }
}

}  // namespace
