// Charts made elsewhere, with every shipped script: bytes the code page reads as a character it
// writes with other bytes (UTF-8 Korean, NEC and IBM second codes), undecodable bytes and a UTF-8
// byte-order mark, in every text field and in the free statements, come back byte for byte from
// a save without an edit, and the save names no field. A chart with the mark is UTF-8; an
// end-of-file mark or NUL padding stays at the end.
#include <gtest/gtest.h>

#include <filesystem>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/scriptread.h"
#include "chartfmt/utils.h"
#include "platform/core/ansitext.h"
#include "shipped.h"
#include "temp_dir.h"
#include "writer_fixture.h"

namespace fs = std::filesystem;

namespace {

// "한글" in UTF-8, NEC circled one with an NEC-selected IBM kanji, "≒" and "￢" by their second
// codes, a second code whose second byte is a backslash, an unassigned pair, lone bytes.
const std::string kForeign =
    "\xED\x95\x9C\xEA\xB8\x80 \x87\x40\xEE\xE0\x8B\xB4 \x87\x90\xEE\xF9\xFA\x54 \xED\x5C\x85\x40\x80\xFF";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

mk::DocData Prepared(const char* script) {
  mk::DocData d;
  std::string info;
  EXPECT_TRUE(mk::ReadScript((fs::path(MIRKAN_SOURCE_DIR) / "scripts" / script).string(), d, info).ok);
  d.MesCount = 10;  // as a new window starts
  mk::ResizeMeasures(d, d.MesCount);
  return d;
}

size_t Count(const std::string& in, const std::string& what) {
  size_t n = 0;
  for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
  return n;
}

// The sample chart of script with kForeign at the end of every text field its script writes, of
// every definition's file name and comment, and in two free statements; fields: how many.
std::string ForeignChart(const testsupport::ShippedChart& names, int& fields) {
  mk::DocData d = Prepared(names.script);
  const fs::path sample = fs::path(MIRKAN_SOURCE_DIR) / "samples" / names.chart;
  EXPECT_TRUE(mk::ReadChartFile(d, sample.string(), names.chart, false).ok);
  const std::string text = plat::DecodeAnsi(kForeign);
  fields = 0;
  for (auto [key, value] : {std::pair{&d.Keys.Title, &d.Title},
                            {&d.Keys.Artist, &d.Artist},
                            {&d.Keys.Genre, &d.Genre},
                            {&d.Keys.Pre, &d.Pre},
                            {&d.Keys.Wall, &d.Wall}})
    if (!key->empty()) {
      *value += text;
      ++fields;
    }
  for (std::vector<mk::DefEntry>* table : {&d.Wav, &d.Bga})
    for (mk::DefEntry& e : *table)
      if (!e.File.empty()) {
        e.File += text;
        e.Comment += text;
        fields += 2;
      }
  d.FreeText += "#MEMO " + text + "\r\n" + text + "\r\n";
  fields += 2;
  return mk::ChartBytes(d, 0);
}

TEST(ForeignText, EveryFieldOfEveryScriptSavesByteForByte) {
  testsupport::TempDir dir;
  for (const testsupport::ShippedChart& names : testsupport::kShippedCharts) {
    SCOPED_TRACE(names.chart);
    int fields = 0;
    const std::string bytes = ForeignChart(names, fields);
    EXPECT_GE(fields, 5);
    ASSERT_EQ(Count(bytes, kForeign), static_cast<size_t>(fields));
    for (const std::string& file : {bytes, std::string(kBom) + bytes}) {
      SCOPED_TRACE(file.starts_with(kBom) ? "with a byte-order mark" : "without a mark");
      const std::string path = dir.Write(names.chart, file);
      mk::DocData d = Prepared(names.script);
      const mk::ChartReadResult r = mk::ReadChartFile(d, path, names.chart, false);
      ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
      EXPECT_EQ(d.Utf8Bom, file.starts_with(kBom));
      EXPECT_TRUE(mk::FieldsNotReadBack(d).empty());
      std::string error;
      ASSERT_TRUE(mk::WriteChartFile(path, d, 0, error)) << error;
      EXPECT_TRUE(testsupport::ReadAll(path) == file);
      // The player's file goes without the mark.
      EXPECT_FALSE(mk::ChartBytes(d, -1).starts_with(kBom));
    }
  }
}

// A sample (CP932, with Japanese in its title and comments) in UTF-8 after the mark reads as the
// sample does and is written in UTF-8 after the mark; the player's file is the same CP932 either way.
TEST(ForeignText, AByteOrderMarkIsNoPartOfTheFirstLineAndMakesTheTextUtf8) {
  for (const testsupport::ShippedChart& names : testsupport::kShippedCharts) {
    SCOPED_TRACE(names.chart);
    const std::string sample = testsupport::ReadAll((fs::path(MIRKAN_SOURCE_DIR) / "samples" / names.chart).string());
    mk::DocData plain = Prepared(names.script);
    mk::DocData marked = Prepared(names.script);
    ASSERT_TRUE(mk::ReadChartText(plain, sample, mk::ChartCoding::Ansi, false).ok);
    ASSERT_TRUE(
        mk::ReadChartText(marked, std::string(kBom) + plat::DecodeAnsi(sample), mk::ChartCoding::Ansi, false).ok);
    EXPECT_EQ(marked.FreeText, plain.FreeText);
    EXPECT_EQ(marked.Title, plain.Title);
    EXPECT_TRUE(marked.Obj == plain.Obj);
    EXPECT_EQ(mk::ChartBytes(marked, 0), std::string(kBom) + mk::ChartText(plain, 0));
    EXPECT_EQ(mk::ChartText(marked, 0), mk::ChartText(plain, 0));
    EXPECT_EQ(mk::ChartBytes(marked, -1), mk::ChartBytes(plain, -1));
  }
  // A first line that is a header line is read as one; a mark further on is a character like others.
  mk::DocData d = Prepared("nexal.dfn");
  ASSERT_TRUE(
      mk::ReadChartText(d, "\xEF\xBB\xBF#TITLE t\r\n\xEF\xBB\xBF#ARTIST a\r\n", mk::ChartCoding::Ansi, false).ok);
  EXPECT_EQ(d.Title, "t");
  EXPECT_TRUE(d.Artist.empty());
  EXPECT_EQ(d.FreeText, "\xEF\xBB\xBF#ARTIST a\r\n");
  // A read without the mark forgets it; a scratch read leaves it as it was.
  ASSERT_TRUE(mk::ReadChartText(d, "#TITLE t\r\n", mk::ChartCoding::Ansi, true).ok);
  EXPECT_TRUE(d.Utf8Bom);
  ASSERT_TRUE(mk::ReadChartText(d, "#TITLE t\r\n", mk::ChartCoding::Ansi, false).ok);
  EXPECT_FALSE(d.Utf8Bom);
  ASSERT_TRUE(mk::ReadChartText(d, kBom, mk::ChartCoding::Ansi, false).ok);
  EXPECT_TRUE(d.Utf8Bom);
  EXPECT_TRUE(d.FreeText.empty());
}

// The nexal sample in UTF-8 after the mark, with 春の試験曲 in the title (as the sample has it), a
// definition's name and comment and a free line, and bytes that are no UTF-8 in a field and in
// the free line.
std::string Utf8Chart() {
  std::string text =
      plat::DecodeAnsi(testsupport::ReadAll((fs::path(MIRKAN_SOURCE_DIR) / "samples" / "nexal_sample.nxl").string()));
  const auto replace = [&text](const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("#WAV01 kick.wav\r\n;WAV01 バスドラム", "#WAV01 春の試験曲.wav\r\n;WAV01 春の試験曲");
  replace("#GENRE Sample", "#GENRE Sample\xE6\x98 \xFF");
  replace("#COMMENT 試験用の譜面です", "#COMMENT 春の試験曲 한 \xC0\xAF");
  return std::string(kBom) + text;
}

TEST(ForeignText, AChartWithTheUtf8MarkIsReadAndWrittenInUtf8) {
  testsupport::TempDir dir;
  const std::string file = Utf8Chart();
  const std::string path = dir.Write("utf8.nxl", file);
  mk::DocData d = Prepared("nexal.dfn");
  ASSERT_TRUE(mk::ReadChartFile(d, path, "utf8.nxl", false).ok);
  EXPECT_EQ(d.Title, "春の試験曲");
  EXPECT_EQ(d.Wav[1].File, "春の試験曲.wav");
  EXPECT_EQ(d.Wav[1].Comment, "春の試験曲");
  EXPECT_NE(d.FreeText.find("#COMMENT 春の試験曲 한 "), std::string::npos) << d.FreeText;
  EXPECT_TRUE(d.Genre.starts_with("Sample"));
  EXPECT_TRUE(mk::FieldsNotReadBack(d).empty());

  // Unedited, the file comes back byte for byte, the bytes that are no UTF-8 with it.
  std::string error;
  ASSERT_TRUE(mk::WriteChartFile(path, d, 0, error)) << error;
  EXPECT_TRUE(testsupport::ReadAll(path) == file);

  // A definition is found by its name's UTF-8 bytes before the code page's.
  dir.Write("春の試験曲.wav", "utf8");
  dir.Write(plat::EncodeAnsi("春の試験曲.wav"), "cp932");
  EXPECT_EQ(testsupport::ReadAll(mk::DefFilePath(d.Folder, d.Wav[1].File)), "utf8");

  // An edited title is written in UTF-8; nothing else changes.
  d.Title = "春の試験曲・改 한";
  EXPECT_TRUE(mk::FieldsNotReadBack(d).empty());
  ASSERT_TRUE(mk::WriteChartFile(path, d, 0, error)) << error;
  std::string expected = file;
  const std::string oldTitle = "#TITLE 春の試験曲\r\n";
  expected.replace(expected.find(oldTitle), oldTitle.size(), "#TITLE 春の試験曲・改 한\r\n");
  EXPECT_TRUE(testsupport::ReadAll(path) == expected);
  mk::DocData back = Prepared("nexal.dfn");
  ASSERT_TRUE(mk::ReadChartFile(back, path, "utf8.nxl", false).ok);
  EXPECT_EQ(back.Title, d.Title);

  // The player gets CP932 without the mark: a character CP932 lacks is "?", kept bytes are bytes.
  const std::string scratch = mk::ChartBytes(d, -1);
  EXPECT_FALSE(scratch.starts_with(kBom));
  EXPECT_NE(scratch.find("#TITLE " + plat::EncodeAnsi("春の試験曲・改") + " ?\r\n"), std::string::npos);
  EXPECT_NE(scratch.find("#GENRE Sample\xE6\x98 \xFF\r\n"), std::string::npos);
}

// The check before a save follows the file's coding: UTF-8 holds every character, CP932 does not;
// a line break is no character either can hold.
TEST(ForeignText, AUtf8ChartHoldsEveryCharacter) {
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "CP932");
    mk::DocData d = Prepared("nexal.dfn");
    d.Utf8Bom = utf8;
    d.Title = "한";
    d.Wav[1] = {"한.wav", "😀"};
    d.FreeText = "#MEMO 한\r\n";
    d.Artist = "a\nb";
    std::vector<std::pair<std::string, std::string>> named;
    for (const mk::FieldLoss& l : mk::FieldsNotReadBack(d)) named.emplace_back(l.name, l.readBack);
    using Named = decltype(named);
    const Named expected = utf8 ? Named{{"制作者", "a b"}}
                                : Named{{"曲名", "?"},
                                        {"制作者", "a b"},
                                        {"WAV 01 のファイル名", "?.wav"},
                                        {"WAV 01 のコメント", "?"},
                                        {"Free タブ 1 行目", "#MEMO ?"}};
    EXPECT_EQ(named, expected);
    EXPECT_EQ(mk::FieldNotReadBack(d, mk::ChartField::Title).has_value(), !utf8);
  }
}

// An end-of-file mark (0x1A) or NUL padding is no line of the chart: it stays after the last line
// a save writes, byte for byte. A 0x1A with a line after it is part of its line, as any byte.
TEST(ForeignText, EndOfFileMarksStayAtTheEnd) {
  const std::string sample =
      testsupport::ReadAll((fs::path(MIRKAN_SOURCE_DIR) / "samples" / "nexal_sample.nxl").string());
  ASSERT_TRUE(sample.ends_with("\r\n"));
  const std::string cut = sample.substr(0, sample.size() - 2);  // the last line without its end
  const struct {
    const char* name;
    std::string file, mark;
    bool sameBytes;  // an unedited save gives the file back
  } cases[] = {
      {"0x1A", sample + "\x1A", "\x1A", true},
      {"NUL padding", sample + std::string(300, '\0'), std::string(300, '\0'), true},
      {"0x1A, padding and line ends", sample + std::string("\x1A\r\n\0\0\n", 6), std::string("\x1A\r\n\0\0\n", 6),
       true},
      {"0x1A after the mark's UTF-8", Utf8Chart() + "\x1A", "\x1A", true},
      // The writer ends every line: the last one gets its end before the mark.
      {"0x1A right after the last line", cut + "\x1A", "\x1A", false},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("eof.nxl", c.file);
    mk::DocData d = Prepared("nexal.dfn");
    const mk::ChartReadResult r = mk::ReadChartFile(d, path, "eof.nxl", false);
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    EXPECT_EQ(d.EndMark, c.mark);
    EXPECT_EQ(d.FreeText.find_first_of(std::string("\x1A\0", 2)), std::string::npos) << d.FreeText;
    std::string error;
    ASSERT_TRUE(mk::WriteChartFile(path, d, 0, error)) << error;
    const std::string unedited = testsupport::ReadAll(path);
    if (c.sameBytes)
      EXPECT_TRUE(unedited == c.file);
    else
      EXPECT_TRUE(unedited == sample + c.mark);
    // Edited: an object in the last measure and a free line; the mark still comes last, after
    // every object line, and the file reads back as the window held it.
    wtest::Put(d, 1, d.MesCount, 0, 2);
    d.FreeText += "#MEMO edited\r\n";
    ASSERT_TRUE(mk::WriteChartFile(path, d, 0, error)) << error;
    const std::string edited = testsupport::ReadAll(path);
    ASSERT_TRUE(edited.ends_with(c.mark));
    EXPECT_EQ(edited.find_first_of(std::string("\x1A\0", 2)), edited.size() - c.mark.size());
    const std::string lastObject = "#" + mk::MeasureText(d.MesCount, 3) + "K1:";
    EXPECT_NE(edited.find(lastObject), std::string::npos);
    mk::DocData back = Prepared("nexal.dfn");
    ASSERT_TRUE(mk::ReadChartFile(back, path, "eof.nxl", false).ok);
    EXPECT_TRUE(back.Obj == d.Obj);
    EXPECT_EQ(back.FreeText, d.FreeText);
    EXPECT_EQ(back.EndMark, c.mark);
    // The player's file goes without it.
    EXPECT_EQ(mk::ChartBytes(d, -1).find_first_of(std::string("\x1A\0", 2)), std::string::npos);
  }
  // Inside the file a 0x1A is a byte of its line: kept there, and no end mark.
  mk::DocData d = Prepared("nexal.dfn");
  ASSERT_TRUE(mk::ReadChartText(d, sample + "\x1A\r\n#MEMO after\r\n", mk::ChartCoding::Ansi, false).ok);
  EXPECT_TRUE(d.EndMark.empty());
  EXPECT_NE(d.FreeText.find("\x1A\r\n#MEMO after\r\n"), std::string::npos);
}

}  // namespace
