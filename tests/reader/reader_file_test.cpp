// Reading whole files: names, measure counts, counts, slot counts, scratch reads, line ends,
// the frame-side wrapper, the limits and every failure.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "chartfmt/chartio.h"
#include "chartfmt/chartread.h"
#include "chartfmt/chartread_internal.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/defcode.h"
#include "chartfmt/globals.h"
#include "chartfmt/scriptread.h"
#include "nonregular_files.h"
#include "platform/core/ansitext.h"
#include "reader_fixture.h"
#include "shipped.h"
#include "temp_dir.h"

namespace {

using mk::ChartReadResult;
using mk::DocData;

TEST(ReaderFile, NamesCountsAndSlotCounts) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("song one.cht",
                                     std::string("#TITLE t\r\n"
                                                 "#012TM:78\r\n"        // 1 counted
                                                 "#00111:01000200\r\n"  // 2 counted
                                                 "#00121:00000003\r\n"  // back: not counted
                                                 "#00237:01\r\n"        // group digit: not counted
                                                 "#0013W:0001\r\n"      // W: 1 counted
                                                 "#00311:") +
                                         std::string(382, '0') + "01\r\n");
  DocData d = readerfix::StandardScript().Build(10);
  d.ObjReadCount = 99;
  const ChartReadResult r = mk::ReadChartFile(d, path, "song one.cht", false);
  ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
  EXPECT_EQ(d.Folder, dir.path() + "/");
  EXPECT_EQ(d.FileName, "song one.cht");
  EXPECT_EQ(d.FilePath, path);
  EXPECT_EQ(d.MesCount, 12);
  for (const auto& lane : d.Obj) EXPECT_EQ(lane.Mes.size(), 13u);
  EXPECT_EQ(d.ObjReadCount, 5);
  EXPECT_EQ(d.Obj[0].Mes[12].Division, 1);
  EXPECT_EQ(d.Obj[1].Mes[1].Division, 4);  // front 0 and 96, back 144
  EXPECT_EQ(d.Obj[5].Mes[2].Division, 1);
  EXPECT_EQ(d.Obj[8].Mes[1].Division, 2);
  EXPECT_EQ(d.Obj[1].Mes[3].Division, 192);  // tick 191 of 192 slots
  EXPECT_EQ(d.Obj[2].Mes[1].Division, 0);
}

TEST(ReaderFile, DefaultMeasureCountIsKeptWhenTheChartIsShorter) {
  DocData d = readerfix::StandardScript().Build(10);
  ASSERT_TRUE(mk::ReadChartLines(d, {"#00311:01"}, false).ok);
  EXPECT_EQ(d.MesCount, 10);
  for (const auto& lane : d.Obj) EXPECT_EQ(lane.Mes.size(), 11u);
}

TEST(ReaderFile, ScratchReadAddsToTheOpenChart) {
  DocData d = readerfix::StandardScript().Build(3);
  d.Folder = "/charts/";
  d.FileName = "a.cht";
  d.Title = "old";
  d.Artist = "kept";
  d.ObjReadCount = 5;
  d.FreeText = "stale\r\n";
  d.Obj[1].Mes.Write(1).Obj[0] = 7;
  d.Obj[10].Mes.Write(1).Obj[0] = 9;  // first stacked lane already holds an object
  const ChartReadResult r =
      mk::ReadChartText(d, "#TITLE new\r\nunknown line\r\n;comment\r\n#00111:0002\r\n#00111:00\r\n#00101:04\r\n",
                        mk::ChartCoding::Utf8, true);
  ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
  EXPECT_EQ(d.Title, "new");
  EXPECT_EQ(d.Artist, "kept");
  EXPECT_EQ(d.FreeText, "unknown line\r\n");
  EXPECT_EQ(d.Obj[1].Mes[1].Obj[0], 7);  // an empty slot never clears
  EXPECT_EQ(d.Obj[1].Mes[1].Obj[96], 2);
  EXPECT_EQ(d.Obj[10].Mes[1].Obj[0], 9);
  EXPECT_EQ(d.Obj[11].Mes[1].Obj[0], 4);
  EXPECT_EQ(d.ObjReadCount, 7);
  EXPECT_EQ(d.Folder, "/charts/");
  EXPECT_EQ(d.FileName, "a.cht");
}

TEST(ReaderFile, LfCrAndCrLfLineEndsReadAlike) {
  const std::string lines[] = {"#TITLE x", "free", "#00111:01", "#00211:0203", "#001LN:0.5", ""};
  std::vector<DocData> docs;
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (const std::string& l : lines) text += l + eol;
    text += "#00311:05";  // last line without a line end
    DocData d = readerfix::StandardScript().Build();
    ASSERT_TRUE(mk::ReadChartText(d, text, mk::ChartCoding::Ansi, false).ok);
    docs.push_back(std::move(d));
  }
  for (const DocData& d : docs) {
    EXPECT_EQ(d.Title, "x");
    EXPECT_EQ(d.FreeText, "free\r\n");
    EXPECT_EQ(d.Obj[1].Mes[1].Obj[0], 1);
    EXPECT_EQ(d.Obj[1].Mes[2].Obj[96], 3);
    EXPECT_EQ(d.Obj[1].Mes[3].Obj[0], 5);
    EXPECT_EQ(d.Obj[0].Mes[1].Length, 0.5);
    EXPECT_EQ(d.ObjReadCount, 4);
  }
}

TEST(ReaderMends, HeadAndFootTextsAreNotKeptAsFreeText) {
  DocData d = readerfix::StandardScript().HeadFoot("NEXAL FILE 2", "END OF FILE").Build();
  ASSERT_TRUE(mk::ReadChartLines(d, {"NEXAL FILE 2", "mine", "END OF FILE", "END OF FILE 2"}, false).ok);
  EXPECT_EQ(d.FreeText, "mine\r\nEND OF FILE 2\r\n");
}

TEST(ReaderMends, EchoLineWithoutCommandSymbolIsNotKeptAsFreeText) {
  readerfix::DocBuilder b = readerfix::StandardScript();
  b.Keys().Echo = {"", "PLAYER READY"};
  DocData d = b.Build();
  ASSERT_TRUE(mk::ReadChartLines(d, {"player ready", "other"}, false).ok);
  EXPECT_EQ(d.FreeText, "other\r\n");
}

TEST(ReaderMends, GroupLinesUseTheWavModeEvenWhenLaneOneIsAPictureLane) {
  readerfix::DocBuilder b;
  b.Lane("04", "__", 88).Lane("15", "__", 88).Lane("16", "__", 88).Lane("__", "__", 88).Group("G", 1, "3");
  DocData d = b.Modes(3, 1).Build();
  ASSERT_TRUE(mk::ReadChartLines(d, {"#00134:1F", "#0013W:1F", "#00104:001F"}, false).ok);
  EXPECT_EQ(d.Obj[1].Mes[1].Obj[0], 51);  // base 36, as the writer codes group lines
  EXPECT_EQ(d.Obj[4].Mes[1].Obj[0], 51);
  EXPECT_EQ(d.Obj[1].Mes[1].Obj[96], 31);  // the lane's own line: BGA mode (base 16)
}

TEST(ReaderMends, VeryLongLinesRead) {
  DocData d = readerfix::StandardScript().Build();
  std::string free(100000, 'x');
  std::string codes = "#00111:" + std::string(2 * 40000 - 2, '0') + "01";  // 40000 codes
  ASSERT_TRUE(mk::ReadChartLines(d, {free, codes}, false).ok);
  EXPECT_EQ(d.FreeText, free + "\r\n");
  EXPECT_EQ(d.Obj[1].Mes[1].Obj[191], 1);  // the last code on the last tick, which a save writes
  EXPECT_EQ(d.Obj[1].Mes[1].Obj[192], 0);
}

TEST(ReaderMends, LargeChartsReadAndOversizedOnesFailClearly) {
  readerfix::DocBuilder b;
  for (int l = 1; l <= 128; ++l) b.Lane("L" + std::to_string(l % 10) + std::string(1, 'A' + l / 10));
  DocData d = b.Build(0);
  std::string text;
  for (int m = 1; m <= 999; ++m)
    text += "#" +
            std::string(m < 10    ? "00"
                        : m < 100 ? "0"
                                  : "") +
            std::to_string(m) + d.Lane[1 + m % 128].Channel + ":01\r\n";
  const ChartReadResult r = mk::ReadChartText(d, text, mk::ChartCoding::Ansi, false);
  ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
  EXPECT_EQ(d.MesCount, 999);
  EXPECT_EQ(d.Obj[128].Mes.size(), 1000u);
  EXPECT_EQ(d.ObjReadCount, 999);

  // Measures without objects cost no cell.
  int64_t stored = 0;
  for (const mk::LaneMes& lane : d.Obj) stored += static_cast<int64_t>(lane.Mes.StoredCells());
  EXPECT_EQ(stored, 999);

  // A long chart with few objects opens: its size is what its objects need.
  DocData big = b.Ml(5).Build(0);
  const ChartReadResult f = mk::ReadChartLines(big, {"#00001L1A:01", "#30000L1A:01"}, false);
  ASSERT_TRUE(f.ok) << mk::ChartReadMessage(f);
  EXPECT_EQ(big.MesCount, 30000);
  EXPECT_EQ(big.Obj[128].Mes.size(), 30001u);
  EXPECT_EQ(big.Obj[1].Mes[30000].Obj[0], 1);

  // A measure number past what the count can hold fails with the line and a reason.
  DocData far = b.Ml(5).Build(0);
  const ChartReadResult g = mk::ReadChartLines(far, {"#00001L1A:01", "#40000L1A:01"}, false);
  ASSERT_FALSE(g.ok);
  EXPECT_EQ(g.line, 2);
  EXPECT_EQ(far.MesCount, 1);
}

TEST(ReaderMends, ChartsNeedingTooManyCellsFailClearly) {
  readerfix::DocBuilder b;
  for (int l = 1; l <= 128; ++l) b.Lane("L" + std::to_string(l % 10) + std::string(1, 'A' + l / 10));
  DocData d = b.Ml(5).Build(0);
  // A grid already one cell short of the bound (as lines before would have filled it).
  const int measures = mk::kMaxChartCells / 128;
  mk::ResizeMeasures(d, static_cast<int16_t>(measures));
  d.MesCount = static_cast<int16_t>(measures);
  for (int l = 1; l <= 128; ++l)
    for (int m = 0; m < measures; ++m) d.Obj[l].Mes.Write(m).Obj[0] = 1;
  d.Obj[1].Mes.Clear(0);
  // A line into a cell already held costs nothing; the last free cell is taken; one more fails.
  const ChartReadResult r = mk::ReadChartLines(d, {"#00005L1A:02", "#00000L1A:03", "#02048L2A:04"}, false);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.line, 3);
  EXPECT_NE(r.reason.find("多すぎます"), std::string::npos) << r.reason;
}

struct FailCase {
  const char* name;
  std::vector<std::string> lines;
  int16_t wnum;
  int16_t ml;
  int line;
};

TEST(ReaderErrors, EachFailureNamesItsLineAndReason) {
  const std::vector<FailCase> cases = {
      {"WAV code beyond a mode-2 table", {"#TITLE ok", "#WAVG0 x.wav"}, 2, 3, 2},
      {"WAV comment code beyond the table", {";WAV~~ c"}, 3, 3, 1},
      {"BGA code that is not base 16 beyond mode 1", {"", "#BMP1 x.bmp", "#BMPZZ y"}, 3, 3, 0},
      {"level beyond 16 bits", {"#PLAYLEVEL 40000"}, 3, 3, 1},
      {"BPM too large for a number", {"#BPM 1E999"}, 3, 3, 1},
      {"measure length too large", {"#001LN:9E999"}, 3, 3, 1},
      {"measure field beyond 16 bits", {"#0000111:01", "#4000011:01"}, 3, 5, 2},
      {"part 99 stack overflows the last lane", {"#00101:01", "#00101:01", "#00101:01", "#00101:01"}, 3, 3, 4},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = readerfix::StandardScript().Modes(c.wnum, 1).Ml(c.ml).Build();
    const ChartReadResult r = mk::ReadChartLines(d, c.lines, false);
    if (c.line == 0) {  // mode 1 reads "ZZ" as no number at all: entry 0, no failure
      EXPECT_TRUE(r.ok);
      EXPECT_EQ(d.Bga[0].File, "y");
      continue;
    }
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.line, c.line);
    EXPECT_FALSE(r.reason.empty());
    for (const auto& lane : d.Obj)  // what was read stays a consistent grid
      for (const mk::MesData& cell : lane.Mes) EXPECT_EQ(cell.Division, mk::CellDivision(cell));
    EXPECT_EQ(mk::ChartReadMessage(r).rfind(std::to_string(c.line) + "行目: ", 0), 0u);
  }
}

TEST(ReaderErrors, MissingFileFailsWithoutALine) {
  DocData d = readerfix::StandardScript().Build();
  const ChartReadResult r = mk::ReadChartFile(d, "/nonexistent/x.cht", "x.cht", false);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.line, 0);
  EXPECT_NE(r.reason.find("/nonexistent/x.cht"), std::string::npos);
  EXPECT_EQ(d.FileName, "");
}

// A chart's name that is a FIFO, a device, a folder or a socket (also one that became so after
// an earlier check): the read itself refuses it at once, naming what it is, and keeps nothing.
TEST(ReaderErrors, WhatIsNotAFileIsRefusedAtOnceAsWhatItIs) {
  testsupport::TempDir dir;
  for (const testsupport::NonRegularFile& f : testsupport::MakeNonRegularFiles(dir, "x.cht")) {
    SCOPED_TRACE(f.what);
    testsupport::HangGuard guard;
    DocData d = readerfix::StandardScript().Build();
    const ChartReadResult r = mk::ReadChartFile(d, f.path, "x.cht", false);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.line, 0);
    EXPECT_EQ(r.reason.rfind("ファイルを読み込めません（" + f.path + ": ファイルではなく", 0), 0u) << r.reason;
    EXPECT_NE(r.reason.find(f.words), std::string::npos) << r.reason;
    EXPECT_EQ(d.FileName, "");

    mk::ChartReadAhead ahead;
    const ChartReadResult a = mk::ReadChartAhead(f.path, "x.cht", readerfix::StandardScript().Build(), ahead);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.reason, r.reason);
    EXPECT_FALSE(ahead.ok);
    EXPECT_FALSE(guard.Fired());
  }
}

// s (ASCII) in UTF-16 or UTF-32, little or big end first, without a mark.
std::string Wide(std::string_view s, size_t width, bool big) {
  std::string out;
  for (char c : s) {
    if (big) out.append(width - 1, '\0');
    out += c;
    if (!big) out.append(width - 1, '\0');
  }
  return out;
}

// v in its bytes bytes, low byte first.
std::string Le(uint32_t v, int bytes) {
  std::string b;
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// A RIFF WAVE file of channels channels of bits-bit samples at rate Hz around the PCM data.
std::string WaveOf(const std::string& data, int channels, int bits, uint32_t rate) {
  const int block = channels * bits / 8;
  return "RIFF" + Le(static_cast<uint32_t>(36 + data.size()), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(channels, 2) +
         Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2) + "data" +
         Le(static_cast<uint32_t>(data.size()), 4) + data;
}

// A WAV file of 16-bit stereo samples at 44.1 kHz, each channel's sample given by sample(i).
template <typename F>
std::string Wave(size_t frames, F&& sample) {
  std::string data;
  for (size_t i = 0; i < frames; ++i)
    data += Le(static_cast<uint16_t>(sample(i)), 2) + Le(static_cast<uint16_t>(sample(i)), 2);
  return WaveOf(data, 2, 16, 44100);
}

// What a sound tool writes for half a second of a 440 Hz sine at half volume: 8-bit mono at
// 22050 Hz (unsigned samples around 128, few of them control bytes).
std::string Wave8Sine() {
  std::string data;
  for (int i = 0; i < 11025; ++i)
    data += static_cast<char>(128 + std::lround(63.5 * std::sin(2 * std::numbers::pi * 440 * i / 22050.0)));
  return WaveOf(data, 1, 8, 22050);
}

// A BMP3 picture of w x h pixels of one light grey (24 bits, bottom-up rows padded to 4 bytes).
std::string GreyBmp(uint32_t w, uint32_t h) {
  const uint32_t row = (w * 3 + 3) / 4 * 4;
  return "BM" + Le(54 + row * h, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(w, 4) + Le(h, 4) + Le(1, 2) + Le(24, 2) +
         Le(0, 4) + Le(row * h, 4) + Le(2835, 4) + Le(2835, 4) + Le(0, 4) + Le(0, 4) + std::string(row * h, '\x80');
}

std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

// Files that are no CP932 chart text are refused whole, before any line, with a reason that says
// what they are; their neighbours read.
TEST(ReaderErrors, TextsThatAreNoCp932AreRefusedWithTheirReason) {
  const std::string chart = "#TITLE t\r\n#00111:01\r\n";
  // Charts whose other lines hold control bytes; and the same lines without a chart line.
  std::string formFeeds;  // a form feed before each of 30 measures
  for (int m = 1; m <= 30; ++m) formFeeds += "\f\r\n#0" + std::to_string(10 + m) + "11:01\r\n";
  std::string colours, colouredOnly;  // comments in terminal colours
  for (int i = 0; i < 20; ++i) colouredOnly += "; \x1B[31mred\x1B[0m " + std::to_string(i) + "\r\n";
  colours = colouredOnly + chart;
  std::string nulComments;  // a NUL in five comment lines
  for (int i = 0; i < 5; ++i) nulComments += std::string(";note\0 ", 7) + std::to_string(i) + "\r\n";
  nulComments += "#TITLE nul\r\n#ARTIST a\r\n#BPM 150\r\n#00111:0101\r\n#00212:01\r\n#00313:01010101\r\n";
  // Japanese first: 450 kana and kanji, then a chart, in UTF-16 without a mark.
  std::string japanese16le, japanese16be;
  for (uint32_t i = 0; i < 450; ++i) {
    const uint32_t u = i % 3 == 0 ? 0x3042 + i % 80 : i % 3 == 1 ? 0x4E00 + i * 37 % 20000 : 0x30A2 + i % 80;
    japanese16le += Le(u, 2);
    japanese16be += Le((u >> 8) | (u & 0xFF) << 8, 2);
  }
  japanese16le += Wide("\r\n" + chart, 2, false);
  japanese16be += Wide("\r\n" + chart, 2, true);
  // Two MPEG-1 layer III frames of 128 kbit/s at 44.1 kHz (417 bytes each).
  const std::string frame = "\xFF\xFB\x90\x64" + RandomBytes(413, 9);
  std::string soundWithChartLine = Wave8Sine() + "\r\n" + chart;  // the signature decides
  const std::string png(
      "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x01\0\0\0\x01\x08\x04\0\0\0\xB5\x1C\x0C\x02\0\0\0\x0BIDAT\x78\xDA\x63"
      "\x64\x60\0\0\0\x06\0\x02\x30\x81\xD0\x2F\0\0\0\0IEND\xAE\x42\x60\x82",
      68);
  const std::string gif(
      "GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0!\xF9\x04\x01\0\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02"
      "D\x01\0;",
      43);
  const std::string zq =
      "ZQS1" + Le(512, 4) + Le(1024, 4) + Le(22050, 2) + "\x04\x01" + std::string(16, '\0') + RandomBytes(512, 11);
  const std::string utf16Chart = Wide(chart, 2, false);
  std::string noNul = RandomBytes(1024, 56);
  for (char& c : noNul)
    if (c == '\0') c = '\x01';
  // A comment with every second byte of the code page, tabs and the end-of-file mark.
  std::string cp932 = ";\t";
  for (int b = 0x40; b <= 0xFC; ++b)
    if (b != 0x7F) cp932 += std::string("\x88") + static_cast<char>(b);
  cp932 += "\t\r\n" + chart + "\x1A";
  const std::string program = testsupport::ReadAll("/bin/true");
  const std::string elf = std::string(
                              "\x7F"
                              "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0\x01\0\0\0",
                              24) +
                          RandomBytes(4000, 7) + std::string(512, '\0');
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // empty: the text reads
  } cases[] = {
      {"UTF-16 with its mark, little end first", "\xFF\xFE" + utf16Chart, "UTF-16"},
      {"UTF-16 with its mark, big end first", "\xFE\xFF" + Wide(chart, 2, true), "UTF-16"},
      {"UTF-16 without a mark", utf16Chart, "UTF-16"},
      {"UTF-16 without a mark, big end first", Wide(chart, 2, true), "UTF-16"},
      {"UTF-16 with a kanji after the first characters", Wide("#TIT", 2, false) + "\xF2\x66", "UTF-16"},
      {"UTF-16 \";譜面\" alone", std::string(";\0\x5C\x8B\x62\x97", 6), "UTF-16"},
      {"UTF-16 \";譜面\" and a chart", std::string(";\0\x5C\x8B\x62\x97", 6) + Wide("\r\n", 2, false) + utf16Chart,
       "UTF-16"},
      {"UTF-16 \";譜面\" big end first", std::string("\0;\x8B\x5C\x97\x62\0\r\0\n", 10) + Wide(chart, 2, true),
       "UTF-16"},
      {"UTF-16 \"；\" and a chart", "\x1B\xFF" + Wide("\r\n", 2, false) + utf16Chart, "UTF-16"},
      {"UTF-16 \"一一\" (NUL low bytes) and a chart",
       std::string("\0\x4E\0\x4E", 4) + Wide("\r\n", 2, false) + utf16Chart, "UTF-16"},
      {"the mark alone", "\xFF\xFE", "UTF-16"},
      {"UTF-32 with its mark, big end first", std::string("\0\0\xFE\xFF", 4) + Wide(chart, 4, true), "UTF-32"},
      {"UTF-32 with its mark, little end first", std::string("\xFF\xFE\0\0", 4) + Wide(chart, 4, false), "UTF-32"},
      {"UTF-32 without a mark", Wide(chart, 4, false), "UTF-32"},
      {"UTF-32 without a mark, big end first", Wide(chart, 4, true), "UTF-32"},
      {"UTF-32 \";譜面\"", std::string(";\0\0\0\x5C\x8B\0\0\x62\x97\0\0", 12) + Wide(chart, 4, false), "UTF-32"},
      {"NUL bytes alone", std::string(4096, '\0'), "NUL"},
      {"one NUL byte", std::string(1, '\0'), "NUL"},
      {"UTF-16 of 450 Japanese characters first", japanese16le, "UTF-16"},
      {"UTF-16 of 450 Japanese characters first, big end first", japanese16be, "UTF-16"},
      {"a program", program, "ELF の実行ファイル（プログラム）で、譜面のテキストではありません"},
      {"a program's header and code", elf, "ELF の実行ファイル"},
      {"a sound file of silence", Wave(2000, [](size_t) { return 0; }),
       "WAV の音声ファイル（16 ビット ステレオ 44100 Hz）"},
      {"a sound file of a tone",
       Wave(2000, [](size_t i) { return static_cast<int>(8000 * std::sin(static_cast<double>(i) * 0.0627)); }),
       "WAV の音声ファイル"},
      {"a quiet sound file (NUL high bytes)", Wave(2000, [](size_t i) { return static_cast<int>(i * 37 % 200); }),
       "WAV の音声ファイル"},
      {"an 8-bit sound file of a sine", Wave8Sine(), "WAV の音声ファイル（8 ビット モノラル 22050 Hz）"},
      {"a sound file with a chart line after it", soundWithChartLine, "WAV の音声ファイル"},
      {"a light grey picture", GreyBmp(320, 240), "BMP の画像ファイル（320×240、24 ビット）"},
      {"a PNG picture", png, "PNG の画像ファイル（1×1）"},
      {"a JPEG picture", "\xFF\xD8\xFF\xE0" + Le(16 << 8, 2) + "JFIF" + RandomBytes(300, 3), "JPEG の画像ファイル"},
      {"a GIF picture", gif, "GIF の画像ファイル（1×1）"},
      {"an Ogg sound", std::string("OggS\0\x02", 6) + RandomBytes(400, 4), "Ogg の音声ファイル"},
      {"a FLAC sound", std::string("fLaC\x80\0\0\x22", 8) + RandomBytes(400, 5), "FLAC の音声ファイル"},
      {"an MP3 sound with a tag", std::string("ID3\x03\0\0\0\0\x01\x00", 10) + RandomBytes(128, 6) + frame + frame,
       "MP3 の音声ファイル"},
      {"an MP3 sound of bare frames", frame + frame, "MP3 の音声ファイル"},
      {"a MIDI song", std::string("MThd\0\0\0\x06\0\x01\0\x02\x01\xE0MTrk", 18) + RandomBytes(200, 8),
       "MIDI の曲ファイル"},
      {"a ZIP archive", "PK\x03\x04" + RandomBytes(300, 10), "ZIP の圧縮ファイル"},
      {"an empty ZIP archive", "PK\x05\x06" + std::string(18, '\0'), "ZIP の圧縮ファイル"},
      {"a gzip archive", "\x1F\x8B\x08" + RandomBytes(300, 12), "gzip の圧縮ファイル"},
      {"a 7z archive",
       std::string("7z\xBC\xAF\x27\x1C\0\x04\x8D\x9B\xD5\x0F", 12) + std::string(20, '\0') + RandomBytes(300, 13),
       "7z の圧縮ファイル"},
      {"a RAR archive", std::string("Rar!\x1A\x07\x01\0", 8) + RandomBytes(300, 14), "RAR の圧縮ファイル"},
      {"a ZQ sound", zq, "ZQ の音声ファイル（4 ビット モノラル 22050 Hz）"},
      {"1 KB of random bytes", RandomBytes(1024, 56), "テキストではないファイル"},
      {"1 KB of random bytes without a NUL", noNul, "テキストではないファイル"},
      {"coloured comments without a chart line", colouredOnly, "テキストではないファイル"},
      {"one MPEG frame header, then no second", "\xFF\xFB\x90\x64" + RandomBytes(200, 15), "テキストではないファイル"},
      {"form-feed lines in a small chart", "#TITLE ff\r\n\f\r\n#00111:01\r\n\f\r\n#00211:01\r\n\f\r\n\f\r\n#BPM 9\r\n",
       ""},
      {"a NUL in five comment lines", nulComments, ""},
      {"a form feed before each of 30 measures", formFeeds, ""},
      {"20 comments in terminal colours", colours, ""},
      {"a chart starting with \"BM\"", "BMS t\r\n" + chart, ""},
      {"a chart starting with \"BM\" and four digits", "BM1234\r\n" + chart, ""},
      {"a chart starting with \"PK\"", "PK pack\r\n" + chart, ""},
      {"a chart starting with \"ID3\"", "ID3 tag\r\n" + chart, ""},
      {"a chart starting with \"RIFF\"", "RIFF riff WAVE\r\n" + chart, ""},
      {"a chart starting with \"GIF89a\"", "GIF89a\r\n" + chart, ""},
      {"NUL bytes inside lines", std::string("#TITLE a\0b\r\n#001K1:0\0\r\n", 23), ""},
      {"NUL bytes after a chart", chart + std::string(64, '\0'), ""},
      {"NUL bytes before a chart", std::string(64, '\0') + chart, ""},
      {"one character beside a NUL byte", std::string("#\0", 2), ""},
      {"a NUL byte in a comment", std::string(";a comment\0 with a NUL\r\n", 23) + chart + chart + chart, ""},
      {"control characters in three lines", ";\x1B[1m\r\n;\x0C\r\n#TITLE \x07t\r\n" + chart + chart, ""},
      {"second bytes of every value, tabs and the end-of-file mark", cp932, ""},
      {"a chart of Hangul in UTF-8", "#TITLE \xED\x95\x9C\xEA\xB8\x80\r\n", ""},
      {"a UTF-8 mark", "\xEF\xBB\xBF" + chart, ""},
      {"empty", "", ""},
  };
  ASSERT_GT(program.size(), 1000u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = readerfix::StandardScript().Build(3);
    d.Title = "kept";
    d.FreeText = "kept\r\n";
    const ChartReadResult r = mk::ReadChartText(d, c.bytes, mk::ChartCoding::Ansi, false);
    if (*c.reason == '\0') {
      EXPECT_TRUE(r.ok) << mk::ChartReadMessage(r);
      continue;
    }
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.line, 0);
    EXPECT_NE(mk::ChartReadMessage(r).find(c.reason), std::string::npos) << r.reason;
    EXPECT_EQ(d.Title, "kept");
    EXPECT_EQ(d.FreeText, "kept\r\n");
  }
}

// A chart with a stray NUL byte in a line the reader keeps (a free statement) opens and is saved
// back byte for byte; so does each shipped sample.
// A UTF-16 or UTF-32 chart is told the two codings the reader takes: Shift_JIS, and UTF-8 with
// its mark, which keeps the letters Shift_JIS lacks. The same chart in UTF-8 with the mark reads
// whole and is written back as it was.
TEST(ReaderErrors, AUtf16ChartIsToldOfUtf8WithItsMarkWhichKeepsItsHangul) {
  const std::u16string text = u"#TITLE 한국어 노래\r\n#00111:01\r\n";
  std::string utf16 = "\xFF\xFE", utf32("\xFF\xFE\0\0", 4);
  for (char16_t c : text) {
    utf16 += Le(c, 2);
    utf32 += Le(c, 4);
  }
  for (const std::string& bytes : {utf16, utf32}) {
    DocData d = readerfix::StandardScript().Build(3);
    const ChartReadResult r = mk::ReadChartText(d, bytes, mk::ChartCoding::Ansi, false);
    ASSERT_FALSE(r.ok);
    const std::string m = mk::ChartReadMessage(r);
    for (const char* part :
         {"Shift_JIS で保存したファイルを開いてください。",
          "Shift_JIS にない文字（韓国語や中国語の文字など）があるときは、UTF-8（BOM 付き）で保存すると"
          "その文字も失われずに開けます"})
      EXPECT_NE(m.find(part), std::string::npos) << m;
  }
  const std::string utf8 = "\xEF\xBB\xBF#TITLE 한국어 노래\r\n#00111:01\r\n";
  DocData d = readerfix::StandardScript().Build(3);
  ASSERT_TRUE(mk::ReadChartText(d, utf8, mk::ChartCoding::Ansi, false).ok);
  EXPECT_EQ(d.Title, "한국어 노래");
  const std::string saved = mk::ChartBytes(d, 0);
  EXPECT_TRUE(saved.starts_with("\xEF\xBB\xBF"));
  EXPECT_NE(saved.find(" 한국어 노래\r\n"), std::string::npos);
}

TEST(ReaderFile, AStrayNulAndTheShippedSamplesOpenAndSaveUnchanged) {
  testsupport::TempDir dir;
  for (const testsupport::ShippedChart& names : testsupport::kShippedCharts) {
    SCOPED_TRACE(names.chart);
    const std::string script = std::string(MIRKAN_SOURCE_DIR) + "/scripts/" + names.script;
    DocData d;
    std::string info;
    ASSERT_TRUE(mk::ReadScript(script, d, info).ok);
    const DocData empty = d;
    ASSERT_TRUE(mk::ReadChartFile(d, std::string(MIRKAN_SOURCE_DIR) + "/samples/" + names.chart, names.chart, false));
    d.FreeText += plat::DecodeAnsi(std::string("a note\0 with a NUL\r\n", 20));
    const std::string path = dir.Write(names.chart, mk::ChartBytes(d, 0));
    DocData back = empty;
    const ChartReadResult r = mk::ReadChartFile(back, path, names.chart, false);
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    EXPECT_NE(back.FreeText.find(std::string("note\0 with", 10)), std::string::npos);
    std::string error;
    ASSERT_TRUE(mk::WriteChartFile(path, back, 0, error)) << error;
    EXPECT_TRUE(testsupport::ReadAll(path) == mk::ChartBytes(d, 0));
  }
}

// The frame and the chart window as the wrapper sees them.
class RecordingHost : public mk::ChartReadHost {
 public:
  std::vector<std::string> calls;
  void SetThisWin(int16_t w) override { calls.push_back("SetThisWin " + std::to_string(w)); }
  void MesChange(int16_t w, int16_t delta) override {
    calls.push_back("Mes_Change " + std::to_string(w) + " " + std::to_string(delta));
  }
  void SetCaption(int16_t w, const std::string& c) override {
    calls.push_back("caption " + std::to_string(w) + " " + c);
  }
  std::string ScriptTitle(int16_t s) override { return "Script" + std::to_string(s); }
  void AddRecentFile(const std::string& path, int16_t script) override {
    calls.push_back("recent " + path + " " + std::to_string(script));
  }
};

class ReaderWrapper : public ::testing::Test {
 protected:
  void SetUp() override {
    mk::ResetWindowTable();
    mk::SizeWindowTable(3);
    mk::g_Docs[2] = readerfix::StandardScript().Build();
    mk::g_Docs[2].ScriptNo = 4;
    previous_ = mk::SetChartReadHost(&host_);
  }
  void TearDown() override {
    mk::SetChartReadHost(previous_);
    mk::ResetWindowTable();
  }
  RecordingHost host_;
  mk::ChartReadHost* previous_ = nullptr;
  testsupport::TempDir dir_;
};

TEST_F(ReaderWrapper, ReadsTheFileThenRunsTheWindowSteps) {
  const std::string path = dir_.Write("a.cht", "#TITLE x\r\n#00511:01\r\n");
  ASSERT_TRUE(mk::ChartRead(path, "a.cht", 2, 7, 0).ok);
  EXPECT_EQ(mk::g_Docs[2].Title, "x");
  EXPECT_EQ(mk::g_Docs[2].MesCount, 5);
  EXPECT_EQ(mk::g_Docs[2].FileName, "a.cht");
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"SetThisWin 2", "Mes_Change 2 0", "caption 2 a.cht - Script4",
                                                   "recent " + path + " 7"}));
}

TEST_F(ReaderWrapper, EmptyFileStillPublishesTheWindow) {
  const std::string path = dir_.Write("e.cht", "");
  ASSERT_TRUE(mk::ChartRead(path, "e.cht", 2, 1, 0).ok);
  EXPECT_EQ(mk::g_Docs[2].MesCount, 3);
  EXPECT_EQ(host_.calls.size(), 4u);
}

TEST_F(ReaderWrapper, FailedReadLeavesTheWindowUntouched) {
  mk::g_Docs[2].FreeText = "mine\r\n";
  mk::g_Docs[2].Title = "before";
  const std::string path = dir_.Write("bad.cht", "#TITLE half\r\n#00911:01\r\n#WAVZZZ\r\n#PLAYLEVEL 99999\r\n");
  const ChartReadResult r = mk::ChartRead(path, "bad.cht", 2, 1, 0);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.line, 4);
  EXPECT_EQ(mk::g_Docs[2].Title, "before");
  EXPECT_EQ(mk::g_Docs[2].FreeText, "mine\r\n");
  EXPECT_EQ(mk::g_Docs[2].MesCount, 3);
  EXPECT_EQ(mk::g_Docs[2].FileName, "");
  EXPECT_TRUE(host_.calls.empty());

  // The free-statement tab's read is all or nothing too, and never runs the window steps.
  EXPECT_FALSE(mk::ChartReadStatements(2, "#TITLE half\n#PLAYLEVEL 99999").ok);
  EXPECT_EQ(mk::g_Docs[2].Title, "before");
  ASSERT_TRUE(mk::ChartReadStatements(2, "#TITLE whole\nkept").ok);
  EXPECT_EQ(mk::g_Docs[2].Title, "whole");
  EXPECT_EQ(mk::g_Docs[2].FreeText, "kept\r\n");
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_FALSE(mk::ChartRead(path, "bad.cht", 9, 1, 0).ok);  // no such window
}

}  // namespace
