// What a read cannot keep where a line puts it: objects moved off their place and objects lost
// where another one took their tick, counted with the first line of each.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <random>

#include "chartfmt/chartread.h"
#include "reader_fixture.h"

namespace {

using mk::DocData;

// A line of n codes on channel ch of measure 1: code at every slot given by set, "00" elsewhere.
std::string Line(const std::string& ch, int n, std::initializer_list<int> set) {
  std::string codes;
  for (int i = 0; i < n; ++i) codes += std::find(set.begin(), set.end(), i) != set.end() ? "0A" : "00";
  return "#001" + ch + ":" + codes;
}

// n codes on channel ch of measure 1, every one an object.
std::string Full(const std::string& ch, int n) {
  std::string codes;
  for (int i = 0; i < n; ++i) codes += "0B";
  return "#001" + ch + ":" + codes;
}

struct LossCase {
  const char* name;
  std::vector<std::string> lines;
  int64_t moved, lost;
  int32_t movedLine, lostLine;
};

TEST(ReaderTickLoss, MovedAndLostObjectsAreCountedWithTheirFirstLines) {
  const std::string five = "#00111:0102030405";
  const std::vector<LossCase> cases = {
      // Exact lines: every code on a tick of its own, at its place.
      {"192 slots", {Full("11", 192)}, 0, 0, 0, 0},
      {"3 slots", {"#00111:010203"}, 0, 0, 0, 0},
      {"3 characters: 2 codes at 0 and 2/3", {"#00111:01Z"}, 0, 0, 0, 0},
      {"every shape of exact line on every kind of channel",
       {"#00111:01020304", "#00121:0102", "#00137:010203", "#0013W:01", "#001TM:78FF", "#00101:0102"},
       0,
       0,
       0,
       0},
      // Five codes: 38.4, 76.8, 115.2 and 153.6 are no ticks.
      {"5 codes, front lane (rounded)", {five}, 4, 0, 1, 0},
      {"5 codes, back lane (truncated)", {"#00121:0102030405"}, 4, 0, 1, 0},
      {"5 codes, stacked lane", {"#00101:01", "#00101:0102030405"}, 4, 0, 2, 0},
      {"5 codes, tempo lane", {"#001TM:0102030405"}, 4, 0, 1, 0},
      {"5 codes, group digit 7: three lanes", {"#00137:0102030405"}, 12, 0, 1, 0},
      {"5 codes, W line", {"#0013W:0102030405"}, 4, 0, 1, 0},
      // More codes than ticks: two land on one tick and the later stands.
      {"200 codes, front lane: 8 lost, the rest but 8 exact ones moved", {Full("11", 200)}, 184, 8, 1, 1},
      {"200 codes, back lane: all on tick 0", {Full("21", 200)}, 1, 199, 1, 1},
      {"384 codes: every other one lost, the last on tick 191", {Full("11", 384)}, 97, 192, 1, 1},
      {"200 empty codes are no objects", {Line("11", 200, {})}, 0, 0, 0, 0},
      {"200 codes, two objects on ticks of their own", {Line("11", 200, {0, 1})}, 1, 0, 1, 0},
      // Lines of one channel and measure: the same place keeps its meaning, another one loses.
      {"a later line at the same places replaces, as players do", {five, "#00111:0607080900"}, 4, 0, 1, 0},
      {"the same place in a line of another length", {five, Line("11", 10, {2})}, 4, 0, 1, 0},
      {"an exact code on the tick of a moved one", {five, Line("11", 192, {38})}, 3, 1, 1, 2},
      {"a moved code on the tick of an exact one", {Line("11", 192, {38}), five}, 4, 1, 2, 2},
      {"a moved code on an exact one's tick, the code empty", {Line("11", 192, {38}), "#00111:0100030405"}, 3, 0, 2, 0},
      {"back and front layers apart", {five, "#00121:0102030405"}, 8, 0, 1, 0},
      {"first lines", {"#00211:01", five, Full("12", 200)}, 4 + 184, 8, 2, 3},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = readerfix::StandardScript().Build();
    const mk::ChartReadResult r = mk::ReadChartLines(d, c.lines, false);
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    EXPECT_EQ(d.ReadLoss.moved, c.moved);
    EXPECT_EQ(d.ReadLoss.lost, c.lost);
    EXPECT_EQ(d.ReadLoss.movedLine, c.movedLine);
    EXPECT_EQ(d.ReadLoss.lostLine, c.lostLine);
    EXPECT_EQ(d.ReadLoss.Any(), c.moved != 0 || c.lost != 0);
    // The first lines' texts, cut for a message.
    auto text = [&c](int32_t line) { return line > 0 ? c.lines[line - 1].substr(0, 81) : std::string(); };
    EXPECT_EQ(d.ReadLoss.movedText, text(c.movedLine));
    EXPECT_EQ(d.ReadLoss.lostText, text(c.lostLine));
  }
}

// What the read keeps of lines of measure 1 on the test script, counted the simple way: every code
// that is not "00" (a last character left over and not read counts as "0" and that character) is
// an object at its place 2i / d of its layer; the latest code at a place replaces the earlier one;
// a tick holds the last code that went to it. lost: the places whose latest code is not the one
// its tick holds; moved: the held codes off their places; most: the farthest of those, in ticks.
struct Kept {
  int64_t moved = 0, lost = 0;
  double most = 0;
};

Kept CountByPlaces(const std::vector<std::string>& lines) {
  using Place = std::pair<uint64_t, uint64_t>;  // in lowest terms
  struct Code {
    Place place;
    int64_t seq;
  };
  struct Layer {
    std::map<int, Code> ticks;                        // what each tick holds
    std::map<Place, std::pair<int, int64_t>> latest;  // tick (-1: none) and seq of each place's latest code
  };
  std::map<std::string, Layer> layers;
  int64_t seq = 0;
  for (const std::string& line : lines) {
    const std::string ch = line.substr(4, 2), data = line.substr(7);
    // The layers a channel's codes go to, and the tick rule: rounded on front lanes, W and tempo
    // lines; truncated slot width on back lanes and group digit lines.
    std::vector<std::string> to;
    bool rounded = true;
    if (ch == "TM" || ch[0] == '1') {
      to = {ch};
    } else if (ch[0] == '2') {
      to = {ch};
      rounded = false;
    } else if (ch == "3W") {
      to = {"18"};
    } else {
      rounded = false;
      const int digit = ch[1] - '0';
      if (digit == 0) to = {"15"};
      if (digit & 4) to.push_back("15");
      if (digit & 2) to.push_back("16");
      if (digit & 1) to.push_back("17");
    }
    const size_t d = data.size();
    const auto n = static_cast<size_t>(std::nearbyint(static_cast<double>(d) / 2.0));
    const double width = 192.0 / (static_cast<double>(d) / 2.0);
    for (size_t i = 0; 2 * i < d; ++i) {
      const std::string code = 2 * i + 1 < d ? data.substr(2 * i, 2) : "0" + data.substr(2 * i);
      if (code == "00") continue;
      int tick = -1;
      if (i < n)
        tick = std::min(191, static_cast<int>(rounded ? std::nearbyint(width * static_cast<double>(i))
                                                      : static_cast<int>(width) * static_cast<double>(i)));
      const uint64_t g = std::gcd<uint64_t>(2 * i, d);
      const Place place{2 * i / g, d / g};
      ++seq;
      for (const std::string& l : to) {
        if (tick >= 0) layers[l].ticks[tick] = {place, seq};
        layers[l].latest[place] = {tick, seq};
      }
    }
  }
  Kept k;
  for (const auto& [name, layer] : layers) {
    for (const auto& [place, latest] : layer.latest) {
      const auto held = layer.ticks.find(latest.first);
      if (held == layer.ticks.end() || held->second.place != place || held->second.seq != latest.second) ++k.lost;
    }
    for (const auto& [tick, code] : layer.ticks) {
      const double off =
          std::abs(192.0 * static_cast<double>(code.place.first) / static_cast<double>(code.place.second) - tick);
      if (off == 0) continue;
      ++k.moved;
      k.most = std::max(k.most, off);
    }
  }
  return k;
}

struct PlaceCase {
  const char* name;
  std::vector<std::string> lines;
  int64_t moved, lost;
  int32_t lostLine;
};

// lost counts places: a place lost again is not counted twice, a place written again where its
// tick holds it is no longer lost, and a code cut short at a line's end is lost on its line.
// Every case agrees with the simple count, and so does a set of generated charts.
TEST(ReaderTickLoss, TheLostCountCountsPlaces) {
  const std::string five = "#00111:0102030405";
  const std::vector<PlaceCase> cases = {
      {"200 codes twice, front lane: 192 of 200 places held", {Full("11", 200), Full("11", 200)}, 184, 8, 1},
      {"200 codes twice, back lane", {Full("21", 200), Full("21", 200)}, 1, 199, 1},
      {"200 codes twice, group digit 7", {Full("37", 200), Full("37", 200)}, 3, 597, 1},
      {"a lost place written again on its tick comes back", {five, Line("11", 192, {38}), five}, 4, 1, 2},
      {"two places taking one tick in turn", {Line("11", 192, {38}), five, Line("11", 192, {38})}, 3, 1, 2},
      {"a place cut short, then written", {"#00111:1", "#00111:01"}, 0, 0, 1},
      // Denominators: 100 codes fall on ticks of their own on a front lane (4 at their places),
      // on ticks 0..99 on a back lane and a group's lanes; 7 and 384 codes.
      {"100 codes, front lane", {Full("11", 100)}, 96, 0, 0},
      {"100 codes, back lane", {Full("21", 100)}, 99, 0, 0},
      {"100 codes, group digit 7", {Full("37", 100)}, 297, 0, 0},
      {"7 codes, front lane", {Full("11", 7)}, 6, 0, 0},
      {"7 codes, back lane", {Full("21", 7)}, 6, 0, 0},
      {"7 codes, group digit 3", {Full("33", 7)}, 12, 0, 0},
      {"384 codes, back lane: 0.5 slots truncate to tick 0", {Full("21", 384)}, 1, 383, 1},
      {"384 codes, group digit 1", {Full("31", 384)}, 1, 383, 1},
      {"384 codes, W line", {Full("3W", 384)}, 97, 192, 1},
      // Cut short: the last character alone (an odd count that rounds down).
      {"one character", {"#00111:1"}, 0, 1, 1},
      {"five characters", {"#00211:01", "#00111:01021"}, 1, 1, 2},
      {"five characters, the last 0", {"#00111:01020"}, 1, 0, 0},
      {"five characters, back lane", {"#00121:01021"}, 1, 1, 1},
      {"five characters, group digit 7: lost in three lanes", {"#00137:01021"}, 3, 3, 1},
      {"five characters, group digit 0", {"#00130:01021"}, 1, 1, 1},
      {"five characters, tempo", {"#001TM:01021"}, 1, 1, 1},
      {"three characters: the last one is read", {"#00111:011"}, 0, 0, 0},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = readerfix::StandardScript().Build();
    ASSERT_TRUE(mk::ReadChartLines(d, c.lines, false).ok);
    EXPECT_EQ(d.ReadLoss.moved, c.moved);
    EXPECT_EQ(d.ReadLoss.lost, c.lost);
    EXPECT_EQ(d.ReadLoss.lostLine, c.lostLine);
    std::vector<std::string> measure1;
    for (const std::string& l : c.lines)
      if (l.starts_with("#001")) measure1.push_back(l);
    const Kept k = CountByPlaces(measure1);
    EXPECT_EQ(k.moved, c.moved);
    EXPECT_EQ(k.lost, c.lost);
    EXPECT_NEAR(d.ReadLoss.movedMost, k.most, 1e-9);
  }

  // The back lane's whole slot width moves a code of 100 by up to 91.08 ticks (190.08 to 99).
  DocData back = readerfix::StandardScript().Build();
  ASSERT_TRUE(mk::ReadChartLines(back, {Full("21", 100)}, false).ok);
  EXPECT_NEAR(back.ReadLoss.movedMost, 91.08, 1e-9);

  // More lost places than the read lists one by one (a hostile line): still counted exactly.
  {
    const std::vector<std::string> lines = {Full("11", 300000)};
    DocData d = readerfix::StandardScript().Build();
    ASSERT_TRUE(mk::ReadChartLines(d, lines, false).ok);
    const Kept k = CountByPlaces(lines);
    EXPECT_EQ(d.ReadLoss.lost, 300000 - 192);
    EXPECT_EQ(d.ReadLoss.lost, k.lost);
    EXPECT_EQ(d.ReadLoss.moved, k.moved);
  }

  std::mt19937 random(62);
  const std::vector<std::string> channels = {"11", "11", "21", "15", "37", "33", "31", "30", "3W", "TM"};
  const std::vector<int> counts = {1, 2, 3, 4, 5, 7, 8, 12, 24, 25, 48, 64, 96, 100, 128, 191, 192, 193, 200, 384, 400};
  const std::vector<std::string> codes = {"00", "00", "01", "0A", "11", "2F"};
  for (int chart = 0; chart < 300; ++chart) {
    std::vector<std::string> lines;
    const int nLines = 1 + static_cast<int>(random() % 10);
    for (int l = 0; l < nLines; ++l) {
      std::string line = "#001" + channels[random() % channels.size()] + ":";
      const int n = counts[random() % counts.size()];
      for (int i = 0; i < n; ++i) line += codes[random() % codes.size()];
      if (random() % 4 == 0) line += codes[random() % codes.size()][1];  // one character left over
      lines.push_back(line);
    }
    SCOPED_TRACE(::testing::PrintToString(lines));
    DocData d = readerfix::StandardScript().Build();
    ASSERT_TRUE(mk::ReadChartLines(d, lines, false).ok);
    const Kept k = CountByPlaces(lines);
    ASSERT_EQ(d.ReadLoss.moved, k.moved);
    ASSERT_EQ(d.ReadLoss.lost, k.lost);
    ASSERT_NEAR(d.ReadLoss.movedMost, k.most, 1e-9);
  }
}

// The free statements' lines are read into the chart the window shows: nothing is counted, and a
// scratch read leaves the counts of the file's read as they were. A real read starts afresh.
// An object that a later line puts where an earlier line placed one replaces it: counted, with the
// first line that replaced one. Lines whose objects fall on other ticks merge, and lanes that share
// one channel take such lines in turn.
TEST(ReaderTickLoss, ObjectsALaterLineReplacesAreCountedWithTheFirstLineThatReplacedOne) {
  const std::string five = "#00111:0102030405";
  const struct {
    const char* name;
    std::vector<std::string> lines;
    int64_t overwritten;
    int32_t line;
  } cases[] = {
      {"one object twice", {"#000TM:78", "#00111:01", "#00111:02"}, 1, 3},
      {"two of four places", {"#00111:01020304", "#00111:05000600"}, 2, 2},
      {"three lines, one place", {"#00111:01", "#00111:02", "#00111:03"}, 2, 2},
      {"the same number again loses nothing", {"#00111:0102", "#00111:01", "#00137:01", "#00131:01"}, 0, 0},
      {"other ticks merge", {"#00111:0100", "#00111:0002", "#00111:00000003"}, 0, 0},
      {"other measures and lanes", {"#00111:01", "#00211:01", "#00112:01", "#00121:01"}, 0, 0},
      {"lines of five codes at the same places", {five, "#00111:0607080900"}, 4, 2},
      {"the same place in a line of another length", {five, Line("11", 10, {2})}, 1, 2},
      {"back layer", {"#00121:0100", "#00121:02"}, 1, 2},
      {"tempo lane", {"#001TM:78", "#001TM:80"}, 1, 2},
      {"group digit 7 on three lanes", {"#00137:01", "#00137:02"}, 3, 2},
      {"group digits sharing a lane", {"#00131:01", "#00133:02", "#00132:03"}, 2, 2},
      {"a lane's channel and its group digit", {"#00115:01", "#00134:02"}, 1, 2},
      {"W line", {"#0013W:01", "#0013W:02"}, 1, 2},
      {"lanes sharing one channel take the lines in turn", {"#00101:01", "#00101:02", "#00101:03"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = readerfix::StandardScript().Build();
    const mk::ChartReadResult r = mk::ReadChartLines(d, c.lines, false);
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    EXPECT_EQ(d.ReadLoss.overwritten, c.overwritten);
    EXPECT_EQ(d.ReadLoss.overwrittenLine, c.line);
    EXPECT_EQ(d.ReadLoss.OthersText(), c.overwritten != 0);
    // The free statements are the user's own, read into the chart the window shows.
    DocData scratch = readerfix::StandardScript().Build();
    ASSERT_TRUE(mk::ReadChartLines(scratch, c.lines, true).ok);
    EXPECT_EQ(scratch.ReadLoss.overwritten, 0);
  }
}

TEST(ReaderTickLoss, OnlyTheReadOfAFileCounts) {
  DocData d = readerfix::StandardScript().Build();
  ASSERT_TRUE(mk::ReadChartLines(d, {"#00111:0102030405"}, false).ok);
  ASSERT_EQ(d.ReadLoss.moved, 4);
  ASSERT_TRUE(mk::ReadChartLines(d, {"#00212:0102030405", Full("13", 200)}, true).ok);
  EXPECT_EQ(d.ReadLoss.moved, 4);
  EXPECT_EQ(d.ReadLoss.lost, 0);
  EXPECT_EQ(d.Obj[2].Mes[2].Obj[38], 2);  // placed all the same

  DocData fresh = readerfix::StandardScript().Build();
  ASSERT_TRUE(mk::ReadChartLines(fresh, {"#00111:01020304"}, false).ok);
  EXPECT_FALSE(fresh.ReadLoss.Any());
}

}  // namespace
