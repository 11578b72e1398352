// What the read of a file keeps no trace of: the author's comment lines (the writer prints only
// its own), and every line of a file that holds no chart line at all.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "reader_fixture.h"

namespace {

using mk::DocData;

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// The test script with a head and a foot line of its own that begin with ";".
DocData Script() { return readerfix::StandardScript().HeadFoot(";STAND CHART", ";END OF STAND").Build(3); }

// Comment lines the writer does not print are counted, the first one's line kept; the writer's
// own (of any banner version, any part number, the script's head and foot) and the definition
// comments are not. None of it makes the chart a file without a chart line.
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
      {"the writer's own lines",
       {";STAND CHART", ";Created by Tovel Ver.0.19", ";Header", ";Custom Long Measure", ";BPM", ";Pad(Part 2)",
        ";Pad(Part-3)", ";Part 1", ";Part 88", ";Part-1", ";Part 7", ";END OF STAND"},
       0,
       0},
      {"definition comments", {";WAV01 the kick", ";BMP0A the stage"}, 0, 0},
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
      ";STAND CHART\r\n;ECHO line\r\n#TITLE t\r\n#WAV01 kick.wav\r\n;WAV01 the kick\r\n"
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

}  // namespace
