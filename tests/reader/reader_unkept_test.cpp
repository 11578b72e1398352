// What the read of a file keeps no trace of: the author's comment lines (the writer prints only
// its own), lines whose value a later line replaces, and every line of a file that holds no chart
// line at all; and what a save writes otherwise than the file holds it: the lines of another
// script's channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/scriptread.h"
#include "chartfmt/utils.h"
#include "platform/core/ansitext.h"
#include "platform/core/textfile.h"
#include "reader_fixture.h"
#include "shipped.h"
#include "temp_dir.h"

namespace {

using mk::DocData;

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The test script with a head and a foot line of its own that begin with ";".
DocData Script() { return readerfix::StandardScript().HeadFoot(";STAND CHART", ";END OF STAND").Build(3); }

// Comment lines this chart's save does not print are counted, the first one's line kept; the
// writer's own (the banner, the titles of the sections it prints, the script's head and foot), as
// often as it prints them, and the definition comments are not. None of it makes the chart a file
// without a chart line.
TEST(ReaderUnkept, TheAuthorsCommentLinesAreCountedWithTheFirstOnesLine) {
  std::vector<std::string> forty;
  for (int i = 0; i < 40; ++i) forty.push_back(";note " + std::to_string(i));
  const struct {
    const char* name;
    std::vector<std::string> lines;  // after "#TITLE t" (line 1)
    int64_t comments;
    int32_t first;
  } cases[] = {
      {"a note between channel lines", {"#00111:01", ";chorus starts at 005 - keep the hats quiet", "#00511:01"}, 1, 3},
      {"forty notes", forty, 40, 2},
      {"a note of 100,000 characters", {"#00111:01", ";" + std::string(100000, 'x')}, 1, 3},
      {"a lone \";\"", {";"}, 1, 2},
      {"a comment of WAV 00, which no table keeps", {";WAV00 the zero sound"}, 1, 2},
      {"the writer's own lines for this chart",
       {";STAND CHART", ";Created by Tovel Ver.0.24", ";Header", ";Pad(Part 2)", ";Part 1", ";Part 88", ";Part 99",
        ";END OF STAND"},
       0,
       0},
      // The save of a chart without a tempo or a measure length prints no section for them, and
      // none for a part or group title the script does not have.
      {"titles of sections this chart's save does not print",
       {";Custom Long Measure", ";BPM", ";Pad(Part-3)", ";Part-1", ";Part 7", ";Part 2"},
       6,
       2},
      {"the writer's own lines more often than it prints them",
       {";Header", ";Part 1", ";Header", ";Created by Tovel Ver.0.24", ";Created by Tovel Ver.0.24"},
       2,
       4},
      // The save prints its own banner and the script's echo line in the script's letters.
      {"a banner of another version, the script's head in other letters",
       {";Created by Tovel Ver.0.19", ";stand chart"},
       2,
       2},
      {"the titles of the chart's tempo and length sections",
       {";Custom Long Measure", "#002LN:1.5", ";BPM", "#001TM:78"},
       0,
       0},
      {"definition comments", {";WAV01 the kick", ";BMP0A the stage"}, 0, 0},
      {"an empty definition comment, which a save does not print", {";WAV01 ", ";WAV02 two"}, 1, 2},
      {"titles with more or less than the writer's",
       {";Part 1 intro", ";Part1", ";Pad(Part 2) chorus", ";Drums(Part 2)", ";Part", ";Part 1x", ";Header "},
       7,
       2},
      {"a \";\" after blanks is free text", {"  ;kept as it stands"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = Script();
    std::vector<std::string> lines = {"#TITLE t"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    const mk::ChartReadResult r = mk::ReadChartText(d, Join(lines), mk::ChartCoding::Ansi, false);
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    EXPECT_EQ(d.ReadLoss.comments, c.comments);
    EXPECT_EQ(d.ReadLoss.commentLine, c.first);
    EXPECT_FALSE(d.ReadLoss.noChartLine);
    EXPECT_EQ(d.ReadLoss.Any(), c.comments != 0);
  }

  // The free statements' apply reads lines into the chart the window shows: nothing is counted.
  DocData d = Script();
  ASSERT_TRUE(mk::ReadChartText(d, ";a note\r\n", mk::ChartCoding::Ansi, false).ok);
  ASSERT_EQ(d.ReadLoss.comments, 1);
  ASSERT_TRUE(mk::ReadChartText(d, "#00111:01\r\n;another\r\nplain\r\n", mk::ChartCoding::Utf8, true).ok);
  EXPECT_EQ(d.ReadLoss.comments, 1);
  EXPECT_TRUE(d.ReadLoss.noChartLine);
}

// A chart the writer wrote, with every kind of section and definition comments, counts nothing.
TEST(ReaderUnkept, AChartInTheWritersLayoutCountsNothing) {
  DocData d = Script();
  d.Keys.Echo = {"", ";ECHO LINE"};
  const std::string text =
      ";STAND CHART\r\n;ECHO LINE\r\n#TITLE t\r\n#WAV01 kick.wav\r\n;WAV01 the kick\r\n"
      "#BMP00 stage.bmp\r\n;BMP00 the stage\r\n#002LN:1.5\r\n#001TM:78\r\n#00131:01\r\n"
      "#00137:01\r\n#00111:0101\r\n#00104:01\r\n#00101:01\r\n#00101:01\r\n#001A1:01\r\n";
  ASSERT_TRUE(mk::ReadChartText(d, text, mk::ChartCoding::Ansi, false).ok);
  ASSERT_FALSE(d.ReadLoss.Any());
  const std::string written = mk::ChartBytes(d, 0);
  for (const char* title : {";Pad(Part 2)", ";Part 1", ";Part 88", ";Part 99", ";BPM", ";Custom Long Measure"})
    ASSERT_NE(written.find(std::string(title) + "\r\n"), std::string::npos) << title << "\n" << written;
  DocData back = Script();
  back.Keys.Echo = d.Keys.Echo;
  ASSERT_TRUE(mk::ReadChartText(back, written, mk::ChartCoding::Ansi, false).ok);
  EXPECT_FALSE(back.ReadLoss.Any()) << back.ReadLoss.comments << " from line " << back.ReadLoss.commentLine;
  EXPECT_EQ(mk::ChartBytes(back, 0), written);

  // The echo line in other letters is read as the echo line, but the save prints the script's.
  DocData other = Script();
  other.Keys.Echo = d.Keys.Echo;
  ASSERT_TRUE(mk::ReadChartText(other, "#TITLE t\r\n;Echo Line\r\n", mk::ChartCoding::Ansi, false).ok);
  EXPECT_EQ(other.ReadLoss.comments, 1);
  EXPECT_EQ(other.ReadLoss.commentLine, 2);
}

std::string Bytes(size_t n, uint32_t seed, int low, int high) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(low, high);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(byte(rng));
  return out;
}

// A file that holds something but no chart line of the script is said; an empty one, or one of
// blank lines, the writer's banner and end marks, is a new chart and says nothing. A file of
// bytes may be refused outright instead; it never opens as an empty chart without a word.
TEST(ReaderUnkept, AFileWithoutAChartLineIsSaid) {
  std::string tar(512, '\0');
  tar.replace(0, 9, "notes.txt");
  tar.replace(100, 8, "0000644");
  tar.replace(124, 12, "00000000012");
  tar.replace(257, 8, std::string("ustar\0\x30\x30", 8));  // "ustar", NUL, version "00"
  tar += "hello tar\n" + std::string(502, '\0') + std::string(1024, '\0');
  const std::string bmp = std::string("BM\x36\x10\x0E\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x40\x01", 20);
  const struct {
    const char* name;
    std::string bytes;
    bool said;    // the read says the file holds no chart line
    bool binary;  // the read may refuse the file instead
  } cases[] = {
      {"a Python script", "#!/usr/bin/env python3\n# say hello\nimport sys\n\nprint('hello', sys.argv)\n", true, false},
      {"JSON", "{\n  \"name\": \"mirkan\",\n  \"lanes\": [1, 2, 3]\n}\n", true, false},
      {"HTML", "<!DOCTYPE html>\r\n<html><body><p>#00111:01 is a chart line</p></body></html>\r\n", true, false},
      {"a man page source", ".TH MIRKAN 1\n.SH NAME\nmirkan \\- chart editor\n", true, false},
      {"a config file with comments", "; settings\r\n[window]\r\nwidth=640\r\n", true, false},
      {"only an author's comment", ";to do: the chorus\r\n", true, false},
      {"one character", "x", true, false},
      {"a tar archive", tar, true, true},
      {"400 bytes of 8-bit PCM", Bytes(400, 3, 0x70, 0x90), true, true},
      {"100 bytes of 0xFF", std::string(100, '\xFF'), true, true},
      {"10 random bytes", Bytes(10, 5, 0, 255), true, true},
      {"a BMP cut to 20 bytes", bmp, true, true},
      {"empty", "", false, false},
      {"blank lines", "\r\n\r\n\n\r", false, false},
      {"blanks and tabs", "  \t\r\n\t\r\n \f\v\r\n", false, false},
      {"the end-of-file mark", "\r\n\x1A", false, false},
      {"the UTF-8 mark", "\xEF\xBB\xBF\r\n", false, false},
      {"the writer's banner and head titles", std::string(mk::kChartBanner) + "\r\n\r\n;Header\r\n\r\n\r\n", false,
       false},
      {"one header line", "#TITLE t\r\n", false, false},
      {"one channel line", "#00111:01", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = Script();
    const mk::ChartReadResult r = mk::ReadChartText(d, c.bytes, mk::ChartCoding::Ansi, false);
    if (c.binary && !r.ok) {
      EXPECT_FALSE(r.reason.empty());
      continue;
    }
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    EXPECT_EQ(d.ReadLoss.noChartLine, c.said);
    EXPECT_EQ(d.ReadLoss.Any(), c.said);
  }
}

// Each shipped sample under each shipped script: the comment lines the open counts are the ";"
// lines the save drops, the first of them where the file holds it (the save prints each of its
// own lines as often as it does); under its own
// script a sample opens with nothing to say and saves back byte for byte.
TEST(ReaderUnkept, TheCommentLinesCountedAreTheOnesTheSaveDrops) {
  const std::string source = MIRKAN_SOURCE_DIR;
  std::map<std::pair<std::string, std::string>, int64_t> counted;
  for (const testsupport::ShippedChart& script : testsupport::kShippedCharts) {
    for (const testsupport::ShippedChart& sample : testsupport::kShippedCharts) {
      SCOPED_TRACE(std::string(sample.chart) + " under " + script.script);
      DocData d;
      std::string info;
      ASSERT_TRUE(mk::ReadScript(source + "/scripts/" + script.script, d, info).ok);
      const std::string bytes = testsupport::ReadAll(source + "/samples/" + sample.chart);
      // Extra lines: the writer's banner twice, a section title twice, an author's note.
      for (const std::string& extra :
           {std::string(), std::string(";Created by Tovel Ver.0.1\r\n;BPM\r\n;BPM\r\n;x\r\n")}) {
        DocData read = d;
        const std::string file = bytes + extra;
        ASSERT_TRUE(mk::ReadChartText(read, file, mk::ChartCoding::Ansi, false).ok);
        // What the save prints, ";" lines by text; the file's lines the save does not print.
        std::map<std::string, int> printed;
        mk::EachTextLine(mk::ChartText(read, 0), [&](std::string_view line, std::string_view) {
          if (line.starts_with(';')) ++printed[std::string(line)];
        });
        int64_t dropped = 0;
        int32_t first = 0, number = 0;
        mk::EachTextLine(file, [&](std::string_view line, std::string_view) {
          ++number;
          if (!line.starts_with(';')) return;
          if (printed[plat::DecodeAnsi(line)]-- > 0) return;
          ++dropped;
          if (first == 0) first = number;
        });
        EXPECT_EQ(read.ReadLoss.comments, dropped) << extra;
        EXPECT_EQ(read.ReadLoss.commentLine, first) << extra;
        if (extra.empty()) counted[{sample.chart, script.script}] = dropped;
        if (script.chart == sample.chart && extra.empty()) {
          EXPECT_FALSE(read.ReadLoss.Any());
          EXPECT_EQ(mk::ChartBytes(read, 0), bytes);
        }
      }
    }
  }
  // The pairs a user tried: what the open says is what the save drops.
  EXPECT_EQ((counted[{"dual_sample.scd", "nexal.dfn"}]), 7);
  EXPECT_EQ((counted[{"nexal_sample.nxl", "dual.dfn"}]), 9);
  for (const char* other : {"nexal.dfn", "dual.dfn", "tapline.dfn"})
    EXPECT_GE((counted[{"simple_sample.s4k", other}]), 2) << other;  // ";BPM" and ";Part 0" at least
}

// Lines in the shape of a channel line whose channel the script does not read are counted with
// the first one's line; they stay free text. Lines the script reads, other free text and comments
// are not counted.
TEST(ReaderUnkept, LinesOfChannelsTheScriptDoesNotReadAreCounted) {
  const struct {
    const char* name;
    std::vector<std::string> lines;  // after "#TITLE t" (line 1)
    int64_t count;
    int32_t first;
  } cases[] = {
      {"the script's own channels", {"#00111:01", "#001TM:78", "#00131:01", "%00111:02", "#001LN:0.5"}, 0, 0},
      {"another script's channels", {"#00111:01", "#000T:78", "#001B1:0101", "#0000TT:80", "#001GL1:0002"}, 4, 3},
      {"a group's digits 8 and 9, no channel of this script", {"#00138:01", "#00139:01"}, 2, 2},
      {"lower-case letters and a second command symbol", {"%001zz:01"}, 1, 2},
      {"other free text",
       {"#COMMENT 001:01", "#1:01", "#001", "#00199 01", "  #00199:01", "#TITLE", "plain", "#PATH x:y"},
       0,
       0},
      {"a commented-out line is a comment", {";00199:01"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = Script();
    std::vector<std::string> lines = {"#TITLE t"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    ASSERT_TRUE(mk::ReadChartText(d, Join(lines), mk::ChartCoding::Ansi, false).ok);
    EXPECT_EQ(d.ReadLoss.unreadChannels, c.count);
    EXPECT_EQ(d.ReadLoss.unreadChannelLine, c.first);
    if (c.count != 0) {
      EXPECT_TRUE(d.ReadLoss.OthersText());
    }
    // They stay in the free text, which the save writes.
    for (size_t i = 1; i < lines.size(); ++i)
      if (!lines[i].starts_with(';') && (lines[i].find("99:") != std::string::npos || lines[i].starts_with("#000"))) {
        EXPECT_NE(d.FreeText.find(lines[i] + "\r\n"), std::string::npos) << lines[i];
      }
  }
  // The free statements' apply counts nothing.
  DocData d = Script();
  ASSERT_TRUE(mk::ReadChartText(d, "#00199:01\r\n", mk::ChartCoding::Utf8, true).ok);
  EXPECT_EQ(d.ReadLoss.unreadChannels, 0);
}

// A header or definition line whose value a later line sets again is counted once, with the first
// such line; the save writes the later value alone.
TEST(ReaderUnkept, LinesWhoseValueALaterLineReplacesAreCounted) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    int64_t count;
    int32_t first;
  } cases[] = {
      {"a title twice", {"#TITLE First", "#TITLE Second"}, 1, 1},
      {"a WAV twice", {"#WAV01 a.wav", "#00111:01", "#WAV01 b.wav"}, 1, 1},
      {"the same value twice", {"#BPM 120", "#BPM 120"}, 1, 1},
      {"every header keyword twice, by either symbol",
       {"#TITLE a",   "#ARTIST a",    "#GENRE a", "#BPM 1",   "#BASEBPM 1", "#PLAYLEVEL 1", "#DIFF 1",
        "#RANK 1",    "#PREVIEW a",   "#STAGE a", "%TITLE b", "%ARTIST b",  "%GENRE b",     "%BPM 2",
        "%BASEBPM 2", "%PLAYLEVEL 2", "%DIFF 2",  "%RANK 2",  "%PREVIEW b", "%STAGE b"},
       10,
       1},
      {"a file and its comment, then the file alone", {"#WAV01 a.wav;kick", "#WAV01 b.wav"}, 1, 1},
      {"a file and its comment replaced one by one", {"#WAV01 a.wav;kick", "#WAV01 b.wav", ";WAV01 snare"}, 1, 1},
      {"a comment, then a file with a comment", {";BMP01 stage", "#BMP01 a.bmp", "#BMP01 b.bmp;back"}, 2, 1},
      {"a comment line twice", {";WAV0A one", ";WAV0A two"}, 1, 1},
      {"different numbers, levels and tables",
       {"#WAV01 a.wav", "#WAV02 a.wav", "#BMP01 a.wav", "#PLAYLEVEL 1", "#DIFF 1", ";WAV01 c"},
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = Script();
    ASSERT_TRUE(mk::ReadChartText(d, Join(c.lines), mk::ChartCoding::Ansi, false).ok);
    EXPECT_EQ(d.ReadLoss.replaced, c.count);
    EXPECT_EQ(d.ReadLoss.replacedLine, c.first);
    EXPECT_EQ(d.ReadLoss.OthersText(), c.count != 0);
  }
  DocData d = Script();
  ASSERT_TRUE(mk::ReadChartText(d, "#TITLE First\r\n#WAV01 a.wav\r\n#TITLE Second\r\n#WAV01 b.wav\r\n",
                                mk::ChartCoding::Ansi, false)
                  .ok);
  const std::string saved = mk::ChartText(d, 0);
  EXPECT_NE(saved.find("#TITLE Second\r\n"), std::string::npos);
  EXPECT_NE(saved.find("#WAV01 b.wav\r\n"), std::string::npos);
  EXPECT_EQ(saved.find("First"), std::string::npos);
  EXPECT_EQ(saved.find("a.wav"), std::string::npos);
  // The free statements' apply sets values the user typed: nothing is counted.
  ASSERT_TRUE(mk::ReadChartText(d, "#TITLE Third\r\n", mk::ChartCoding::Utf8, true).ok);
  EXPECT_EQ(d.ReadLoss.replaced, 2);
}

}  // namespace
