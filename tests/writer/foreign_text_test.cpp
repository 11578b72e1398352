// Charts made elsewhere, with every shipped script: bytes the code page reads as a character it
// writes with other bytes (UTF-8 Korean, NEC and IBM second codes), undecodable bytes and a UTF-8
// byte-order mark, in every text field and in the free statements, come back byte for byte from
// a save without an edit, and the save names no field.
#include <gtest/gtest.h>

#include <filesystem>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/scriptread.h"
#include "platform/core/ansitext.h"
#include "shipped.h"
#include "temp_dir.h"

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

TEST(ForeignText, AByteOrderMarkIsNoPartOfTheFirstLine) {
  for (const testsupport::ShippedChart& names : testsupport::kShippedCharts) {
    SCOPED_TRACE(names.chart);
    const std::string sample = testsupport::ReadAll((fs::path(MIRKAN_SOURCE_DIR) / "samples" / names.chart).string());
    mk::DocData plain = Prepared(names.script);
    mk::DocData marked = Prepared(names.script);
    ASSERT_TRUE(mk::ReadChartText(plain, sample, mk::ChartCoding::Ansi, false).ok);
    ASSERT_TRUE(mk::ReadChartText(marked, std::string(kBom) + sample, mk::ChartCoding::Ansi, false).ok);
    EXPECT_EQ(marked.FreeText, plain.FreeText);
    EXPECT_EQ(marked.Title, plain.Title);
    EXPECT_TRUE(marked.Obj == plain.Obj);
    EXPECT_EQ(mk::ChartBytes(marked, 0), std::string(kBom) + mk::ChartBytes(plain, 0));
    EXPECT_EQ(mk::ChartText(marked, 0), mk::ChartText(plain, 0));
    EXPECT_EQ(mk::ChartBytes(marked, -1), mk::ChartBytes(plain, -1));
  }
  // A first line that is a header line is read as one; a mark further on is a byte like others.
  mk::DocData d = Prepared("nexal.dfn");
  ASSERT_TRUE(
      mk::ReadChartText(d, "\xEF\xBB\xBF#TITLE t\r\n\xEF\xBB\xBF#ARTIST a\r\n", mk::ChartCoding::Ansi, false).ok);
  EXPECT_EQ(d.Title, "t");
  EXPECT_TRUE(d.Artist.empty());
  EXPECT_EQ(plat::EncodeAnsi(d.FreeText), "\xEF\xBB\xBF#ARTIST a\r\n");
  // A read without the mark forgets it; a scratch read leaves it as it was.
  ASSERT_TRUE(mk::ReadChartText(d, "#TITLE t\r\n", mk::ChartCoding::Ansi, true).ok);
  EXPECT_TRUE(d.Utf8Bom);
  ASSERT_TRUE(mk::ReadChartText(d, "#TITLE t\r\n", mk::ChartCoding::Ansi, false).ok);
  EXPECT_FALSE(d.Utf8Bom);
  ASSERT_TRUE(mk::ReadChartText(d, kBom, mk::ChartCoding::Ansi, false).ok);
  EXPECT_TRUE(d.Utf8Bom);
  EXPECT_TRUE(d.FreeText.empty());
}

}  // namespace
