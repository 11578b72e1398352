// What a read cannot keep where a line puts it: objects moved off their place and objects lost
// where another one took their tick, counted with the first line of each.
#include <gtest/gtest.h>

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

// The free statements' lines are read into the chart the window shows: nothing is counted, and a
// scratch read leaves the counts of the file's read as they were. A real read starts afresh.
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
