// The batch load rules: slot rows, the start slot, the pattern and what OK writes.
#include <gtest/gtest.h>

#include "deftables/lump.h"
#include "deftables_fixture.h"
#include "platform/core/ansitext.h"

using namespace mk;
using deftest::MakeDoc;

namespace {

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
      "〜.wav",                // UTF-8 whose code page bytes read back as its twin "～"
      "e\xCC\x81.wav",         // UTF-8 with a combining accent
  };
  const LumpNames got = LumpDefinitionNames(names);
  ASSERT_EQ(got.texts.size(), 5u);
  EXPECT_EQ(got.texts[0], "kick.wav");
  EXPECT_EQ(got.texts[1], "音.wav");
  EXPECT_EQ(got.texts[2], "ソ表.wav");
  for (size_t i : {0, 2, 3, 4}) EXPECT_EQ(plat::EncodeAnsi(got.texts[i]), names[i]) << i;  // what a save writes
  EXPECT_EQ(got.refused, (std::vector<std::string>{"한.wav", "〜.wav", "e\xCC\x81.wav"}));

  const std::string m = LumpRefusedMessage(got.refused, got.texts.size());
  EXPECT_NE(m.find("3個のファイル"), std::string::npos);
  EXPECT_NE(m.find("\r\n한.wav\r\n〜.wav\r\n"), std::string::npos);
  EXPECT_NE(m.find("ほかの5個のファイルは定義しました"), std::string::npos);
  std::vector<std::string> many;
  for (int i = 0; i < 12; ++i) many.push_back("한" + std::to_string(i) + ".wav");
  const std::string all = LumpRefusedMessage(many, 0);
  EXPECT_NE(all.find("한9.wav"), std::string::npos);
  EXPECT_EQ(all.find("한10.wav"), std::string::npos);
  EXPECT_NE(all.find("ほか 2 個"), std::string::npos);
  EXPECT_EQ(all.find("定義しました"), std::string::npos);
}

}  // namespace
