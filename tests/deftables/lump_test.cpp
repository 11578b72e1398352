// The batch load rules: slot rows, the start slot, the pattern and what OK writes.
#include <gtest/gtest.h>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/utils.h"
#include "deftables/deflists.h"
#include "deftables/header.h"
#include "deftables/lump.h"
#include "deftables_fixture.h"
#include "platform/core/ansitext.h"
#include "platform/core/pathtext.h"
#include "temp_dir.h"

using namespace mk;
using deftest::MakeDoc;

namespace {

// MakeDoc with the header and channel symbols a script gives, so that its file reads back.
DocData ReadableDoc() {
  DocData d = MakeDoc();
  d.Keys.HSymbol = {"#"};
  d.Keys.SSymbol = {":"};
  return d;
}

TEST(Lump, SlotRowsMarkUsedSlots) {
  DocData d = MakeDoc(1, 2);
  d.Wav[1].File = "a.wav";
  d.Bga[0].File = "z.bmp";
  const auto wav = LumpSlotRows(d, DefKind::Wav);
  ASSERT_EQ(wav.size(), 255u);
  EXPECT_EQ(wav[0], "01*");
  EXPECT_EQ(wav[1], "02");
  const auto bga = LumpSlotRows(d, DefKind::Bga);  // 0..255 in base 16 whatever the BGA mode
  ASSERT_EQ(bga.size(), 256u);
  EXPECT_EQ(bga[0], "00*");
  EXPECT_EQ(bga[255], "FF");
  EXPECT_EQ(LumpSlotOfRow(DefKind::Wav, 0), 1);
  EXPECT_EQ(LumpSlotOfRow(DefKind::Bga, 0), 0);
  EXPECT_EQ(LumpFilePattern(d, DefKind::Wav), "*.wav;*.zq");
  d.Fmt.BExt = {"@"};
  EXPECT_EQ(LumpFilePattern(d, DefKind::Bga), "*.*");
}

TEST(Lump, StartSlotIsClampedIntoTheList) {
  const DocData d = MakeDoc(1, 3);
  EXPECT_EQ(LumpInitialSlot(d, DefKind::Bga, 300), 255);
  EXPECT_EQ(LumpInitialSlot(d, DefKind::Wav, 300), 255);
  EXPECT_EQ(LumpInitialSlot(d, DefKind::Wav, 0), 1);
  EXPECT_EQ(LumpInitialSlot(d, DefKind::Bga, 0), 0);
  EXPECT_EQ(LumpInitialSlot(d, DefKind::Bga, 17), 17);
}

TEST(Lump, TenFilesFromSlot250FillTheLastSixInListOrder) {
  DocData d = MakeDoc();
  d.Wav[251] = {"old.wav", "old comment"};
  std::vector<std::string> files;
  for (int i = 0; i < 10; ++i) files.push_back("f" + std::to_string(i) + ".wav");
  ASSERT_TRUE(ApplyLump(d, DefKind::Wav, 250, files, "/samples"));
  EXPECT_EQ(d.Folder, "/samples/");
  for (int j = 0; j < 6; ++j) EXPECT_EQ(d.Wav[250 + j], (DefEntry{files[j], ""})) << j;
  EXPECT_TRUE(d.Wav[249].File.empty());
}

TEST(Lump, NoFilesStillRebasesTheFolder) {
  DocData d = MakeDoc();
  EXPECT_TRUE(ApplyLump(d, DefKind::Bga, 0, {}, "/"));
  EXPECT_EQ(d.Folder, "/");  // a root already ends in "/"
  EXPECT_FALSE(ApplyLump(d, DefKind::Bga, 0, {}, "/"));
  ASSERT_TRUE(ApplyLump(d, DefKind::Bga, 0, {"x.bmp"}, "/"));
  EXPECT_EQ(d.Bga[0].File, "x.bmp");
}

// The chart's text for each chosen file's name: a UTF-8 name the code page holds as it is, a name
// in other bytes (an archive's CP932) as those bytes, so that the save writes the name back.
TEST(Lump, FileNamesBecomeTheChartsTextOrAreRefused) {
  const std::vector<std::string> names = {
      "kick.wav",
      "音.wav",                // UTF-8 the code page holds
      "\x83\x5C\x95\x5C.wav",  // CP932 "ソ表.wav"
      "\xC7\xD1.wav",          // CP949 "한.wav": not UTF-8, kept as bytes
      "\x85\x40.wav",          // bytes the code page has no character for
      "한.wav",                // UTF-8 the code page cannot hold
      "〜.wav",                // UTF-8 whose code page bytes read back as its twin "～", found by it
      "e\xCC\x81.wav",         // UTF-8 with a combining accent
  };
  testsupport::TempDir dir;
  for (const std::string& n : names) dir.Write(n, n);
  const LumpNames got = LumpDefinitionNames(ReadableDoc(), DefKind::Wav, dir.path(), names);
  ASSERT_EQ(got.texts.size(), 6u);
  EXPECT_EQ(got.texts[0], "kick.wav");
  EXPECT_EQ(got.texts[1], "音.wav");
  EXPECT_EQ(got.texts[2], "ソ表.wav");
  EXPECT_EQ(got.texts[5], "〜.wav");
  for (size_t i : {0, 2, 3, 4}) EXPECT_EQ(plat::EncodeAnsi(got.texts[i]), names[i]) << i;  // what a save writes
  EXPECT_EQ(got.refused, (std::vector<std::string>{"한.wav", "e\xCC\x81.wav"}));
  EXPECT_TRUE(got.misled.empty());

  const std::string m = LumpRefusedMessage(got);
  EXPECT_NE(m.find("2個のファイル"), std::string::npos);
  EXPECT_NE(m.find("\r\n한.wav\r\ne"), std::string::npos);
  EXPECT_NE(m.find("ほかの6個のファイルは定義しました"), std::string::npos);
  LumpNames many;
  for (int i = 0; i < 12; ++i) many.refused.push_back("한" + std::to_string(i) + ".wav");
  const std::string all = LumpRefusedMessage(many);
  EXPECT_NE(all.find("한9.wav"), std::string::npos);
  EXPECT_EQ(all.find("한10.wav"), std::string::npos);
  EXPECT_NE(all.find("ほか 2 個"), std::string::npos);
  EXPECT_EQ(all.find("定義しました"), std::string::npos);
}

// A chart read with the UTF-8 byte-order mark holds every name: a UTF-8 name as its text, one in
// other bytes as those bytes kept; a CP932 chart refuses what its code page cannot hold. An
// unedited save writes each defined name's bytes as the folder lists them, the reopened chart
// shows what the window showed, and the look-up finds each file by what the chart says.
TEST(Lump, TheChartsCodingDecidesWhichNamesItHolds) {
  const std::string cp932 = "\x83\x5C\x95\x5C.wav";  // "ソ表.wav", second byte a backslash
  const std::string cp949 = "\xC7\xD1.wav";          // "한.wav"
  const std::vector<std::string> names = {"kick.wav", "한.wav", "〜.wav", cp932, cp949};
  testsupport::TempDir dir;
  for (const std::string& n : names) dir.Write(n, n);
  const std::string folder = dir.path() + "/";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 chart" : "CP932 chart");
    DocData d = ReadableDoc();
    d.Utf8Bom = utf8;
    const LumpNames got = LumpDefinitionNames(d, DefKind::Wav, dir.path(), names);
    const std::vector<std::string> defined =
        utf8 ? names : std::vector<std::string>{"kick.wav", "〜.wav", cp932, cp949};
    const std::vector<std::string> refused = utf8 ? std::vector<std::string>{} : std::vector<std::string>{"한.wav"};
    EXPECT_EQ(got.refused, refused);
    ASSERT_EQ(got.texts.size(), defined.size());
    EXPECT_EQ(got.texts[0], "kick.wav");
    EXPECT_EQ(got.texts[1], utf8 ? "한.wav" : "〜.wav");
    ASSERT_TRUE(ApplyLump(d, DefKind::Wav, 1, got.texts, dir.path()));

    const std::string file = ChartBytes(d, 0);
    EXPECT_EQ(file.starts_with("\xEF\xBB\xBF"), utf8);
    DocData back = ReadableDoc();
    ASSERT_TRUE(ReadChartText(back, file, ChartCoding::Ansi, false).ok);
    EXPECT_EQ(back.Utf8Bom, utf8);
    for (size_t i = 0; i < defined.size(); ++i) {
      // A CP932 chart writes "〜" as the code it reads back as "～": the look-up finds the file by that.
      const std::string written = !utf8 && plat::IsUtf8(defined[i]) ? plat::EncodeAnsi(defined[i]) : defined[i];
      EXPECT_NE(file.find("#WAV0" + std::to_string(i + 1) + " " + written + "\r\n"), std::string::npos) << i;
      EXPECT_EQ(testsupport::ReadAll(DefFilePath(d.Folder, d.Wav[i + 1].File)), defined[i]) << i;
      EXPECT_EQ(testsupport::ReadAll(DefFilePath(d.Folder, back.Wav[i + 1].File)), defined[i]) << i;
    }
    DocData shown = d;  // as the window shows it after the save
    TakeSavedFields(shown);
    EXPECT_EQ(back.Wav, shown.Wav);
  }
}

// The single-file choices take a name as the batch load does: in a UTF-8 chart a name of other
// bytes is kept as those bytes, where a CP932 chart reads them as its code page.
TEST(Lump, SingleFileChoicesFollowTheChartsCoding) {
  const std::string cp932 = "\x83\x5C.bmp", cp949 = "\xC7\xD1.wav";
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8 chart" : "CP932 chart");
    DocData d = MakeDoc();
    d.Utf8Bom = utf8;
    d.CurDef = 1;
    ASSERT_TRUE(ChooseDefFile(d, DefKind::Wav, "/a/" + cp949, cp949));
    ApplyHeaderFile(d, 3, false, "/a/" + cp932, cp932);
    EXPECT_EQ(d.Wall == "ソ.bmp", !utf8);
    const std::string file = ChartBytes(d, 0);
    EXPECT_NE(file.find("#WAV01 " + cp949 + "\r\n"), std::string::npos);
    EXPECT_NE(file.find("#BACKBMP " + cp932 + "\r\n"), std::string::npos);
  }
}

}  // namespace
