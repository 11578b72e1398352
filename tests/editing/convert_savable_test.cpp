// A converted chart holds only what its own file keeps: every shipped sample converted into every
// other shipped script, with the default lane map and with maps that send several lanes to one,
// saves and reads back as the new window holds it, and whatever of the source the result lacks is
// counted or named in the message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartfmt/fieldcheck.h"
#include "chartfmt/scriptread.h"
#include "chartgen.h"
#include "convert/convertchart.h"
#include "edit_fixture.h"
#include "editing/mescount.h"

namespace {

// An empty chart of the script, as the wizard creates the target window.
mk::DocData NewChart(const std::string& script, int mesCount) {
  mk::DocData d;
  std::string info;
  EXPECT_TRUE(mk::ReadScript(std::string(MIRKAN_SOURCE_DIR) + "/scripts/" + script, d, info).ok) << script;
  d.Sel.resize(1);
  mk::ResizeMeasures(d, 0);
  mk::Mes_Change(d, mesCount, 499);
  return d;
}

int32_t Objects(const mk::DocData& d) {
  int32_t n = 0;
  for (int l = 0; l <= d.LaneCount; ++l)
    for (int m = 0; m <= d.MesCount; ++m)
      for (const mk::CellLayer* layer : {&d.Obj[l].Mes[m].Obj, &d.Obj[l].Mes[m].BackObj})
        for (const mk::CellLayer::Entry& e : layer->Entries()) n += e.Value > 0;
  return n;
}

int Lengths(const mk::DocData& d) {
  int n = 0;
  for (int m = 0; m <= d.MesCount; ++m) n += d.Obj[0].Mes[m].Length != 0;
  return n;
}

size_t Definitions(const std::vector<mk::DefEntry>& table) {
  size_t n = 0;
  for (const mk::DefEntry& e : table) n += !e.File.empty() || !e.Comment.empty();
  return n;
}

struct Map {
  const char* name;
  std::vector<int16_t> (*make)(const mk::DocData& src, const mk::DocData& dst);
};

const Map kMaps[] = {
    {"default", [](const mk::DocData& s, const mk::DocData& d) { return mk::LaneMapDefaults(s, d).map; }},
    {"two lanes to one",
     [](const mk::DocData& s, const mk::DocData& d) {
       std::vector<int16_t> m = mk::LaneMapDefaults(s, d).map;
       if (m.size() > 2) m[2] = 1;
       return m;
     }},
    {"every lane to one, the first onto the tempo lane",
     [](const mk::DocData& s, const mk::DocData&) {
       std::vector<int16_t> m(static_cast<size_t>(s.LaneCount) + 1, 1);
       m[1] = 0;
       return m;
     }},
};

TEST(ConvertedChart, SavesAsTheWindowHoldsItAndNamesWhatItLacks) {
  int lengthsNamed = 0, overlapped = 0, dropped = 0;
  for (const edittest::ShippedPair& from : edittest::ShippedPairs()) {
    for (const edittest::ShippedPair& to : edittest::ShippedPairs()) {
      if (from.script == to.script) continue;
      for (const Map& map : kMaps) {
        SCOPED_TRACE(from.sample + " -> " + to.script + ", " + map.name);
        const mk::DocData src = edittest::LoadShipped(from);
        mk::DocData dst = NewChart(to.script, 10);
        const mk::ConvertResult r = mk::ConvertChartCopy(src, dst, map.make(src, dst), 499);

        // What the window holds is what its file keeps.
        const mk::DocData back = edittest::ReadBack(dst, {}, to.script);
        EXPECT_EQ(chartgen::ChartDifference(dst, back), "");
        EXPECT_EQ(back.FreeText, dst.FreeText);
        EXPECT_TRUE(mk::FieldsNotReadBack(dst).empty());

        // Every object, length, definition and header value of the source is in the result or
        // counted in the message.
        EXPECT_EQ(Objects(src), Objects(dst) + r.leftOut + r.droppedLane + r.overlapped + r.noFile);
        EXPECT_EQ(Lengths(src), Lengths(dst) + r.lengthsLeftOut);
        for (int m = 0; m <= dst.MesCount; ++m) {
          const double l = dst.Obj[0].Mes[m].Length;
          if (l != 0) {
            EXPECT_EQ(l, src.Obj[0].Mes[m].Length) << "measure " << m;
          }
          for (int lane = 1; lane <= dst.LaneCount; ++lane) EXPECT_EQ(dst.Obj[lane].Mes[m].Length, 0);
        }
        EXPECT_EQ(Definitions(src.Wav), Definitions(dst.Wav) + r.wavLeftOut.size());
        EXPECT_EQ(Definitions(src.Bga), Definitions(dst.Bga) + r.bgaLeftOut.size());
        size_t headerLost = 0;
        mk::EachHeaderField(dst.Keys, src, dst, [&](mk::ChartField, int, const std::string&, auto& a, auto& b) {
          headerLost += !(a == b);
        });
        EXPECT_EQ(headerLost, r.headerLeftOut.size());

        const std::string message = mk::ConvertLeftOutMessage(r);
        const bool lacks = r.leftOut + r.droppedLane + r.overlapped + r.lengthsLeftOut + r.noFile > 0 ||
                           !r.wavLeftOut.empty() || !r.bgaLeftOut.empty() || !r.headerLeftOut.empty();
        EXPECT_EQ(message.empty(), !lacks);
        if (r.lengthsLeftOut > 0) {
          EXPECT_NE(message.find("小節長 " + std::to_string(r.lengthsLeftOut) + " 個"), std::string::npos) << message;
        }
        lengthsNamed += r.lengthsLeftOut > 0;
        overlapped += r.overlapped > 0;
        dropped += r.droppedLane > 0;
      }
    }
  }
  // The samples do reach each kind of loss.
  EXPECT_GT(lengthsNamed, 0);
  EXPECT_GT(overlapped, 0);
  EXPECT_GT(dropped, 0);
}

}  // namespace
