// The shipped scripts: their sample charts written byte for byte (chart and player forms), and
// documents filled at random written and read back equal.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/defcode.h"
#include "chartfmt/scriptread.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Ties a shipped script to its sample chart and to the base name of its golden files; each test
// below runs over every entry of kShipped.
struct Shipped {
  const char* script;
  const char* sample;
  const char* golden;  // base name of the golden files
};
const Shipped kShipped[] = {
    {"nexal.dfn", "nexal_sample.nxl", "nexal"},
    {"dual.dfn", "dual_sample.scd", "dual"},
    {"tapline.dfn", "tapline_sample.tpl", "tapline"},
    {"simple.dfn", "simple_sample.s4k", "simple"},
};

using testsupport::ReadAll;

fs::path ScriptDir() { return fs::path(MIRKAN_SOURCE_DIR) / "scripts"; }

// Reads the script into an empty document and sizes it to mesCount measures. A failed read is only
// recorded, and the document is still returned, so the caller's later asserts show what went
// wrong.
mk::DocData LoadScript(const std::string& script, int16_t mesCount) {
  mk::DocData d;
  std::string info;
  mk::ScriptReadResult r = mk::ReadScript((ScriptDir() / script).string(), d, info);
  EXPECT_TRUE(r.ok) << script;
  d.MesCount = mesCount;
  mk::ResizeMeasures(d, mesCount);
  return d;
}

// The process id keeps test runs that share the temporary directory from writing over each other's
// files; the name separates the files of the individual tests.
fs::path TempFile(const std::string& name) {
  return fs::temp_directory_path() / ("writer_scripts_" + std::to_string(getpid()) + "_" + name);
}

// Compares what the writer puts on disk with a golden file; a mismatch leaves the written
// file beside the test's temporary files for inspection.
void ExpectGolden(const mk::DocData& d, int16_t scratch, const std::string& golden) {
  // The chart is written through WriteChartFile rather than ChartText, so the comparison covers
  // the bytes that actually reach the disk.
  const fs::path out = TempFile(golden);
  std::string error;
  ASSERT_TRUE(mk::WriteChartFile(out.string(), d, scratch, error)) << error;
  const std::string written = ReadAll(out);
  const std::string expected = ReadAll(fs::path(MIRKAN_TEST_DATA) / "writer" / golden);
  // Requiring a non-empty golden file keeps a missing or unreadable golden from passing against an
  // empty write.
  ASSERT_FALSE(expected.empty()) << golden;
  if (written == expected) {
    fs::remove(out);
  } else {
    ADD_FAILURE() << golden << " differs; written: " << out;
  }
}

// The document read from each sample is written twice: in chart form (scratch 0), then in player
// form (scratch -1) once Folder is set, since the player form uses the folder for its path line or
// as a prefix to file names.
TEST(ChartGolden, ShippedSamplesByteForByte) {
  for (const Shipped& s : kShipped) {
    SCOPED_TRACE(s.script);
    mk::DocData d = LoadScript(s.script, 0);
    const fs::path sample = fs::path(MIRKAN_SOURCE_DIR) / "samples" / s.sample;
    mk::ChartReadResult r = mk::ReadChartFile(d, sample.string(), s.sample, false);
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    ExpectGolden(d, 0, std::string(s.golden) + ".chart.golden");
    d.Folder = "/songs/sample/";
    ExpectGolden(d, -1, std::string(s.golden) + ".scratch.golden");
  }
}

// ---- round trip ----

bool InGroup(const mk::DocData& d, int lane, int& first) {
  // The loop runs to GtCount inclusive, so GtCount is the last group index and -1 means no groups.
  // A group covers four lanes from Gt[i].Lane: with Lane 5, lanes 5 to 8 match, and lane 7 sets
  // first to 5.
  for (int i = 0; i <= d.Fmt.GtCount; ++i) {
    if (lane >= d.Fmt.Gt[i].Lane && lane <= d.Fmt.Gt[i].Lane + 3) {
      first = d.Fmt.Gt[i].Lane;
      return true;
    }
  }
  return false;
}

// Counts what FillRandom placed, so the test can check that the chosen seeds really produced
// objects and open objects.
struct Filled {
  int objects = 0;
  int open = 0;
};

// Fills every layer that the script's chart form can carry.
Filled FillRandom(mk::DocData& d, std::mt19937& rng) {
  Filled filled;
  // Both bounds of uniform_int_distribution are inclusive, so pick(0, 4) is 0 about one time in
  // five.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const char* jp[] = {"春", "夏の曲", "テスト　全角", "ｶﾀｶﾅ", "記号～①", "abc"};
  // Joins a stem, a Japanese or half-width sample word and a number from 0 to 99, for example
  // "題春42", so the file's text encoding gets exercised.
  auto text = [&](const std::string& stem) { return stem + jp[pick(0, 5)] + std::to_string(pick(0, 99)); };
  if (!d.Keys.Title.empty()) d.Title = pick(0, 4) == 0 ? "" : text("題");
  if (!d.Keys.Artist.empty()) d.Artist = text("作者");
  // The genre starts with a space, so a leading space in a header value must survive the round
  // trip.
  if (!d.Keys.Genre.empty()) d.Genre = text(" ");
  // Every tempo here is exact in binary, and 0 is included, so a plain equality check of the value
  // read back holds.
  const double bpms[] = {120, 150.5, 87.25, 0, 999.125};
  if (!d.Keys.Bpm.empty()) d.Bpm = bpms[pick(0, 4)];
  if (!d.Keys.BaseBpm.empty()) d.BaseBpm = bpms[pick(0, 4)];
  for (int k = 0; k < 3; ++k) {
    if (!d.Keys.Level[k].empty()) d.Level[k] = static_cast<int16_t>(pick(-5, 30));
  }
  if (!d.Keys.Pre.empty()) d.Pre = pick(0, 1) ? text("pre") + ".wav" : "";
  if (!d.Keys.Wall.empty()) d.Wall = pick(0, 1) ? text("wall") + ".bmp" : "";

  // About one entry in four is touched, up to DefNumMax(mode) or the end of the table. A touched
  // entry may get only a comment, which is written as a lone comment line. Wav starts at 1 and Bga
  // at 0, matching the definitions the writer prints.
  auto fillDefs = [&](std::vector<mk::DefEntry>& table, int from, int16_t mode) {
    for (int n = from; n <= mk::DefNumMax(mode) && n < static_cast<int>(table.size()); ++n) {
      if (pick(0, 3) != 0) continue;
      if (pick(0, 4) != 0) table[n].File = text("音") + ".wav";
      if (pick(0, 1) != 0) table[n].Comment = text("コメント ");
    }
  };
  if (!d.Keys.Wav.empty()) fillDefs(d.Wav, 1, d.Fmt.WNum);
  if (!d.Keys.Bga.empty()) fillDefs(d.Bga, 0, d.Fmt.BNum);

  const double lengths[] = {0.5, 0.75, 1, 1.5, 2, 0.125};
  // Lane 0 holds the measure lengths and tempo objects; measures run from 0 to MesCount inclusive.
  for (int m = 0; m <= d.MesCount; ++m) {
    mk::MesData& tempo = d.Obj[0].Mes.Write(m);
    if (!d.Keys.Mesc.empty() && pick(0, 3) == 0) tempo.Length = lengths[pick(0, 5)];
    if (!d.Keys.Tmpc.empty() && pick(0, 2) == 0) {
      // Up to four tempo values from 1 to 255 at random positions out of 192; repeated positions
      // overwrite each other, so fewer may remain.
      for (int i = pick(1, 4); i > 0; --i) tempo.Obj[pick(0, 191)] = static_cast<int16_t>(pick(1, 255));
    }
  }

  const int wmax = mk::DefNumMax(d.Fmt.WNum);
  const int bmax = mk::DefNumMax(d.Fmt.BNum);
  // A lane's front layer is filled when it belongs to a group or has a channel other than "__";
  // its back layer only when BackChannel is not "__".
  for (int l = 1; l <= d.LaneCount; ++l) {
    const mk::LaneInfo& li = d.Lane[l];
    int g = 0;
    const bool grouped = InGroup(d, l, g);
    const bool front = grouped || li.Channel != "__";
    const bool back = li.BackChannel != "__";
    // BGA lanes outside groups take numbers up to the BGA definition limit; every other lane takes
    // numbers up to the WAV limit.
    const int vmax = !grouped && li.Part == mk::kPartBga ? bmax : wmax;
    for (int m = 0; m <= d.MesCount; ++m) {
      mk::MesData& cell = d.Obj[l].Mes.Write(m);
      for (int layer = 0; layer < 2; ++layer) {
        if (!(layer == 0 ? front : back) || pick(0, 2) == 0) continue;
        // Every grid divides 192, so positions fall on multiples of 192/grid: grid 12 gives 0, 16,
        // ..., 176.
        const int grid = std::vector<int>{1, 2, 3, 4, 8, 12, 16, 48, 64, 192}[pick(0, 9)];
        for (int i = pick(1, 6); i > 0; --i) {
          int16_t v = static_cast<int16_t>(pick(1, vmax));
          // Open objects are carried by the group's first lane.
          if (layer == 0 && grouped && l == g && pick(0, 3) == 0) {
            // An open object is a value shifted by kOpenObjectBase, placed only on the front layer
            // of the group's first lane.
            v = static_cast<int16_t>(v + mk::kOpenObjectBase);
            ++filled.open;
          }
          ++filled.objects;
          (layer == 0 ? cell.Obj : cell.BackObj)[pick(0, grid - 1) * (192 / grid)] = v;
        }
      }
    }
  }
  // Recomputes lane resolution for all lanes and measures, so the Division fields compared by
  // ExpectSameChart reflect the objects just placed.
  mk::RecalcLaneResolution(d, 0, d.LaneCount, 0, d.MesCount);
  return filled;
}

// b is the document read back. Its FreeText must be empty because every line the writer prints is
// one the reader recognises. Lane 0 is included so lengths and tempo are compared; only the first
// five differing cells are reported, and the total must be zero.
void ExpectSameChart(const mk::DocData& a, const mk::DocData& b) {
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_EQ(a.Artist, b.Artist);
  EXPECT_EQ(a.Genre, b.Genre);
  EXPECT_EQ(a.Bpm, b.Bpm);
  EXPECT_EQ(a.BaseBpm, b.BaseBpm);
  EXPECT_EQ(a.Level, b.Level);
  EXPECT_EQ(a.Pre, b.Pre);
  EXPECT_EQ(a.Wall, b.Wall);
  EXPECT_EQ(a.Wav, b.Wav);
  EXPECT_EQ(a.Bga, b.Bga);
  EXPECT_EQ(b.FreeText, "");
  ASSERT_EQ(a.MesCount, b.MesCount);
  int differences = 0;
  for (int l = 0; l <= a.LaneCount; ++l) {
    for (int m = 0; m <= a.MesCount; ++m) {
      const mk::MesData& x = a.Obj[l].Mes[m];
      const mk::MesData& y = b.Obj[l].Mes[m];
      if (x.Obj != y.Obj || x.BackObj != y.BackObj || x.Length != y.Length || x.Division != y.Division) {
        if (++differences <= 5) ADD_FAILURE() << "lane " << l << " measure " << m << " differs";
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(ChartRoundTrip, RandomDocumentsReadBackEqual) {
  for (const Shipped& s : kShipped) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(s.script) + " seed " + std::to_string(seed));
      // Seeds 1 to 6 give 7 to 42 measures, and mt19937 makes every run fill the same way.
      const int16_t mesCount = static_cast<int16_t>(seed * 7);
      mk::DocData d = LoadScript(s.script, mesCount);
      std::mt19937 rng(seed);
      const Filled filled = FillRandom(d, rng);
      EXPECT_GT(filled.objects, 4 * mesCount);
      // Any script with groups must have received at least one open object, so that encoding gets
      // exercised.
      if (d.Fmt.GtCount >= 0) {
        EXPECT_GT(filled.open, 0);
      }

      const fs::path file = TempFile(std::string("rt_") + s.golden);
      std::string error;
      ASSERT_TRUE(mk::WriteChartFile(file.string(), d, 0, error)) << error;
      mk::DocData back = LoadScript(s.script, mesCount);
      mk::ChartReadResult r = mk::ReadChartFile(back, file.string(), file.filename().string(), false);
      ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
      fs::remove(file);
      ExpectSameChart(d, back);
      EXPECT_FALSE(back.ReadLoss.Any());  // the file holds the chart as the writer prints it: nothing to tell
    }
  }
}

// The comment lines the writer names as the ones it prints (the open counts a file's others) are
// the ";" lines it prints, in their order: with a chart's tempo and length sections and without
// them; the titles any chart of the script can have include them.
TEST(ChartRoundTrip, TheCommentLinesTheWriterNamesAreTheOnesItPrints) {
  // Seed 0 leaves the document empty, which covers a chart without tempo and length sections;
  // seeds 1 and 2 fill it.
  for (const Shipped& s : kShipped) {
    for (unsigned seed = 0; seed <= 2; ++seed) {
      SCOPED_TRACE(std::string(s.script) + " seed " + std::to_string(seed));
      mk::DocData d = LoadScript(s.script, 8);
      if (seed > 0) {
        std::mt19937 rng(seed);
        FillRandom(d, rng);
      }
      for (std::vector<mk::DefEntry>* table : {&d.Wav, &d.Bga})
        for (mk::DefEntry& e : *table) e.Comment.clear();  // the chart's own comment lines
      std::vector<std::string> printed;
      std::istringstream text(mk::ChartText(d, 0));
      // getline splits at LF only, so each line still ends in the CR of its CR LF break.
      for (std::string line; std::getline(text, line);)
        if (line.starts_with(';')) printed.push_back(line.substr(0, line.size() - 1));  // without its CR
      // Compared in order, not as a set.
      EXPECT_EQ(mk::WrittenCommentLines(d), printed);
      // With true, the list covers every title any chart of the script can print, so it must
      // contain each line printed here.
      const std::vector<std::string> any = mk::WrittenCommentLines(d, true);
      for (const std::string& line : printed) EXPECT_NE(std::find(any.begin(), any.end(), line), any.end()) << line;
    }
  }
}

// Stacked lanes with a back channel too: random layers cleared so that stacks have gaps, lanes
// with only back objects and back objects below front ones; written and read back equal.
void GiveStackedLanesBackChannels(mk::DocData& d) {
  // Gives every stacked lane the back channel "ZB" in both chart and player keywords. The reading
  // document gets the same call, so its script matches the one the chart was written with.
  for (int l = 1; l <= d.LaneCount; ++l) {
    if (d.Lane[l].Part != mk::kPartStacked) continue;
    d.Lane[l].BackChannel = "ZB";
    d.Lane[l].PBackChannel = "ZB";
  }
}

// stacks counts script and seed pairs that have stacked lanes. backBeforeFront counts stacked
// lanes holding front objects after an earlier stacked lane in the same measure held only back
// objects.
TEST(ChartRoundTrip, StackedLanesWithBothLayersReadBackEqual) {
  int stacks = 0, backBeforeFront = 0;
  for (const Shipped& s : kShipped) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(s.script) + " seed " + std::to_string(seed));
      const int16_t mesCount = static_cast<int16_t>(seed * 7);
      mk::DocData d = LoadScript(s.script, mesCount);
      GiveStackedLanesBackChannels(d);
      std::mt19937 rng(seed);
      FillRandom(d, rng);
      std::vector<int> stacked;
      for (int l = 1; l <= d.LaneCount; ++l)
        if (d.Lane[l].Part == mk::kPartStacked) stacked.push_back(l);
      if (stacked.empty()) continue;
      ++stacks;
      for (int m = 0; m <= d.MesCount; ++m) {
        bool backOnly = false;
        for (int l : stacked) {
          mk::MesData& cell = d.Obj[l].Mes.Write(m);
          // Each layer is cleared with even odds, drawing on the same generator after FillRandom,
          // so the gaps are also fixed by the seed.
          if (rng() % 2) cell.Obj.Clear();
          if (rng() % 2) cell.BackObj.Clear();
          const bool front = cell.Obj != decltype(cell.Obj){};
          const bool back = cell.BackObj != decltype(cell.BackObj){};
          if (backOnly && front) ++backBeforeFront;
          backOnly = backOnly || (back && !front);
        }
      }
      // Clearing layers changes what each cell holds, so resolution is recomputed before the
      // write.
      mk::RecalcLaneResolution(d, 0, d.LaneCount, 0, d.MesCount);

      const fs::path file = TempFile(std::string("rt99_") + s.golden);
      std::string error;
      ASSERT_TRUE(mk::WriteChartFile(file.string(), d, 0, error)) << error;
      mk::DocData back = LoadScript(s.script, mesCount);
      GiveStackedLanesBackChannels(back);
      mk::ChartReadResult r = mk::ReadChartFile(back, file.string(), file.filename().string(), false);
      ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
      fs::remove(file);
      ExpectSameChart(d, back);
    }
  }
  EXPECT_GT(stacks, 0);
  EXPECT_GT(backBeforeFront, 3);  // the layouts that need the extra placeholders did occur
}

}  // namespace
