// Definition list rules: rows per numbering mode, the current row, patterns and filters, file
// choice, comment, erase and the erase key.
#include <gtest/gtest.h>

#include <filesystem>

#include "chartfmt/utils.h"
#include "deftables/deflists.h"
#include "deftables/header.h"
#include "deftables/lump.h"
#include "deftables_fixture.h"
#include "platform/core/ansitext.h"
#include "temp_dir.h"

using namespace mk;
using deftest::MakeDoc;

namespace {

TEST(DefLists, RowsPerNumberingModeAndRowNumbers) {
  const struct {
    int16_t mode;
    int wavRows, bgaRows;
  } cases[] = {{1, 255, 256}, {2, 575, 576}, {3, 1295, 1296}, {0, 0, 0}, {4, 0, 0}};
  for (const auto& c : cases) {
    DocData d = MakeDoc(c.mode, c.mode);
    EXPECT_EQ(DefListRows(d, DefKind::Wav), c.wavRows) << c.mode;
    EXPECT_EQ(DefListRows(d, DefKind::Bga), c.bgaRows) << c.mode;
  }
  DocData d = MakeDoc(2, 1);
  ASSERT_TRUE(SelectDefRow(d, DefKind::Bga, 1));  // the BGA row "00"
  EXPECT_EQ(d.CurDef, 0);
  ASSERT_TRUE(SelectDefRow(d, DefKind::Wav, 1));  // the WAV row "01"
  EXPECT_EQ(d.CurDef, 1);
  EXPECT_TRUE(SelectDefRow(d, DefKind::Wav, 575));
  EXPECT_EQ(d.CurDef, 575);
  EXPECT_FALSE(SelectDefRow(d, DefKind::Wav, 0));  // no selected row: nothing changes
  EXPECT_FALSE(SelectDefRow(d, DefKind::Bga, 258));
  EXPECT_EQ(d.CurDef, 575);
  // A number without a row in the list: the commands find no entry.
  EXPECT_EQ(CurrentDefEntry(d, DefKind::Bga), nullptr);
  d.CurDef = 0;
  EXPECT_EQ(CurrentDefEntry(d, DefKind::Wav), nullptr);
  EXPECT_EQ(CurrentDefEntry(d, DefKind::Bga), &d.Bga[0]);
  EXPECT_FALSE(EraseDef(d, DefKind::Wav));
  EXPECT_FALSE(ChooseDefFile(d, DefKind::Wav, "/x/a.wav", "a.wav"));
  EXPECT_EQ(d.Folder, "/charts/");
}

TEST(DefLists, PatternsAndFilters) {
  DocData d = MakeDoc();
  d.Fmt.BExt = {"BMP", "Jpg"};
  EXPECT_EQ(BgaFilePattern(d), "*.bmp;*.jpg");
  EXPECT_EQ(DefFileFilter(d, DefKind::Bga), "BGAファイル(*.bmp;*.jpg)|*.bmp;*.jpg|");
  EXPECT_EQ(DefFileFilter(d, DefKind::Wav), "音声ファイル(*.wav;*.zq)|*.wav;*.zq|");
  d.Fmt.BExt = {"@", "BMP"};
  EXPECT_EQ(DefFileFilter(d, DefKind::Bga), "BGAファイル(*.*)|*.*|");

  const struct {
    const char* name;
    const char* patterns;
    bool match;
  } cases[] = {{"KICK.WAV", "*.wav;*.zq", true},
               {"kick.wav", "*.wav;*.zq", true},
               {"a.Zq", "*.wav;*.zq", true},
               {"a.wav.bak", "*.wav;*.zq", false},
               {"wav", "*.wav", false},
               {"x", "*.*", false},
               {"x.y", "*.*", true},
               {"a.bmp", "", false},
               {"ab.jpg", "a?.JPG", true}};
  for (const auto& c : cases) EXPECT_EQ(MatchesFilePattern(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
}

TEST(DefLists, ChoosingAFileRebasesTheChartFolder) {
  DocData d = MakeDoc();
  d.CurDef = 1;
  d.Wav[1].Comment = "keep";
  ASSERT_TRUE(ChooseDefFile(d, DefKind::Wav, "/one/a.wav", "a.wav"));
  d.CurDef = 2;
  ASSERT_TRUE(ChooseDefFile(d, DefKind::Wav, "/two/b.wav", "b.wav"));
  EXPECT_EQ(d.Folder, "/two/");
  EXPECT_EQ(d.Wav[1], (DefEntry{"a.wav", "keep"}));  // now looked up in /two/
  EXPECT_EQ(d.Wav[2].File, "b.wav");
}

// A chosen name that is not UTF-8 (an archive's code-page bytes) is kept as the text of those
// bytes, so the save writes them back; the folder stays bytes.
TEST(DefLists, AChosenNameInCodePageBytesIsWrittenBackAsThoseBytes) {
  DocData d = MakeDoc();
  d.Keys.Wall = "#BACKBMP";
  d.CurDef = 1;
  const std::string folder = "/w\xb3\xeb\xb7\xa1/", name = "\x83\x5c\x95\x5c.wav", pic = "\x83\x5c.bmp";
  ASSERT_TRUE(ChooseDefFile(d, DefKind::Wav, folder + name, name));
  EXPECT_EQ(d.Folder, folder);
  EXPECT_EQ(d.Wav[1].File, "ソ表.wav");
  EXPECT_EQ(plat::EncodeAnsi(d.Wav[1].File), name);
  EXPECT_EQ(ApplyHeaderFile(d, 3, false, folder + pic, pic), "ソ.bmp");
  EXPECT_EQ(plat::EncodeAnsi(d.Wall), pic);
  // A UTF-8 name stays as it is.
  ASSERT_TRUE(ChooseDefFile(d, DefKind::Wav, "/a/曲.wav", "曲.wav"));
  EXPECT_EQ(d.Wav[1].File, "曲.wav");
}

TEST(DefLists, FileChoicesStartInTheDefinitionsFolder) {
  DocData d = MakeDoc();
  const struct {
    const char* folder;
    const char* current;
    const char* last;
    FileChoiceStart start;
  } cases[] = {
      {"/song/sounds/", "a.wav", "/else/b.wav", {"/song/sounds/", "a.wav"}},
      {"/song/sounds/", "", "/song/sounds/b.wav", {"/song/sounds/", "b.wav"}},
      {"/song/sounds/", "", "/song/b.wav", {"/song/sounds/", ""}},  // from another folder: no name
      {"/song/sounds/", "", "/song/sounds/deeper/b.wav", {"/song/sounds/", ""}},
      {"/song/", "", "", {"/song/", ""}},
      {"", "a.wav", "/else/b.wav", {"", "a.wav"}},  // a new chart nothing was chosen for yet
      {"", "", "/else/b.wav", {"", "/else/b.wav"}},
  };
  for (const auto& c : cases) {
    d.Folder = c.folder;
    const FileChoiceStart s = DefFileChoiceStart(d, c.current, c.last);
    EXPECT_EQ(s.folder, c.start.folder) << c.folder << " " << c.current << " " << c.last;
    EXPECT_EQ(s.name, c.start.name) << c.folder << " " << c.current << " " << c.last;
  }
}

// A name written the Windows way starts the dialog at the file it finds, in that file's folder.
TEST(DefLists, FileChoiceStartsAtTheFileANameWrittenTheWindowsWayFinds) {
  testsupport::TempDir dir;
  dir.Write("kick.wav", "x");
  dir.Write("sounds/snare.wav", "x");
  std::filesystem::create_directories(dir.Path("loops.wav"));
  DocData d = MakeDoc();
  d.Folder = dir.path() + "/";
  const struct {
    const char* current;
    FileChoiceStart start;
  } cases[] = {
      {"kick.wav", {d.Folder, "kick.wav"}},
      {"KICK.WAV", {d.Folder, "kick.wav"}},
      {"Sounds\\SNARE.wav", {d.Folder + "sounds/", "snare.wav"}},
      {"sounds\\gone.wav", {d.Folder, "sounds\\gone.wav"}},  // not there: as written
      {"LOOPS.WAV", {d.Folder, "LOOPS.WAV"}},                // a folder is no file to start at
  };
  for (const auto& c : cases) {
    const FileChoiceStart s = DefFileChoiceStart(d, c.current, "");
    EXPECT_EQ(s.folder, c.start.folder) << c.current;
    EXPECT_EQ(s.name, c.start.name) << c.current;
  }
}

TEST(DefLists, CommentEraseAndTheEraseKey) {
  DocData d = MakeDoc();
  d.CurDef = 3;
  EXPECT_EQ(CommentDialogFor(d.Wav[3]).prompt, "のコメントを入力してください");
  d.Wav[3] = {"s.wav", "old"};
  EXPECT_EQ(CommentDialogFor(d.Wav[3]).prompt, "s.wavのコメントを入力してください");
  EXPECT_EQ(CommentDialogFor(d.Wav[3]).initial, "old");
  // A comment too long to show is not offered cut: the dialog starts empty and says so.
  d.Wav[3].Comment = std::string(kShownChars, 'c') + "d";
  const CommentDialog longer = CommentDialogFor(d.Wav[3]);
  EXPECT_EQ(longer.initial, "");
  EXPECT_NE(longer.prompt.find("…（全4097文字）"), std::string::npos) << longer.prompt;
  EXPECT_EQ(longer.prompt.rfind("s.wavのコメントを入力してください", 0), 0u);
  d.Wav[3].Comment.pop_back();  // as long as a field shows: offered whole
  EXPECT_EQ(CommentDialogFor(d.Wav[3]).initial, d.Wav[3].Comment);
  EXPECT_TRUE(SetDefComment(d, DefKind::Wav, ""));  // OK with an empty text clears it
  EXPECT_EQ(d.Wav[3].Comment, "");
  EXPECT_TRUE(EraseDef(d, DefKind::Wav));
  EXPECT_EQ(d.Wav[3], DefEntry{});
  EXPECT_FALSE(EraseDef(d, DefKind::Wav));  // nothing left to erase

  const struct {
    int key, shift;
    bool erase;
  } keys[] = {{46, 1, true}, {46, 0, false}, {46, 3, false}, {46, 5, false}, {45, 1, false}};
  for (const auto& k : keys) EXPECT_EQ(IsEraseKey(k.key, k.shift), k.erase) << k.key << "/" << k.shift;
}

// A script without a kind's definition line (or a header file's line) writes none of them: the
// commands that would set one are refused and change nothing, while the other kind still works.
TEST(DefLists, ListsAndFilesTheScriptCannotWriteAreRefused) {
  DocData d = MakeDoc();
  d.CurDef = 5;
  d.Keys.Wav.clear();
  d.Keys.Wall.clear();
  d.Wall = "old.bmp";  // as a conversion from a script with the line might leave it
  const DocData before = d;
  EXPECT_STREQ(DefListRefusal(d, DefKind::Wav), kWavListRefusedText);
  EXPECT_EQ(DefListRefusal(d, DefKind::Bga), nullptr);
  EXPECT_FALSE(ChooseDefFile(d, DefKind::Wav, "/else/a.wav", "a.wav"));
  EXPECT_FALSE(SetDefComment(d, DefKind::Wav, "c"));
  EXPECT_FALSE(ApplyLump(d, DefKind::Wav, 1, {"a.wav", "b.wav"}, "/else"));
  EXPECT_STREQ(HeaderFileRefusal(d, 3), kWallRefusedText);
  EXPECT_EQ(HeaderFileRefusal(d, 4), nullptr);
  EXPECT_EQ(ApplyHeaderFile(d, 3, false, "/else/w.bmp", "w.bmp"), "old.bmp");
  EXPECT_EQ(ApplyHeaderFile(d, 3, true, "", ""), "old.bmp");  // nor does a cancel clear it
  EXPECT_EQ(d.Wav, before.Wav);
  EXPECT_EQ(d.Wall, before.Wall);
  EXPECT_EQ(d.Folder, before.Folder);

  EXPECT_TRUE(ChooseDefFile(d, DefKind::Bga, "/else/b.bmp", "b.bmp"));
  EXPECT_TRUE(SetDefComment(d, DefKind::Bga, "c"));
  EXPECT_EQ(d.Bga[5], (DefEntry{"b.bmp", "c"}));
  d.Keys.Bga.clear();
  EXPECT_STREQ(DefListRefusal(d, DefKind::Bga), kBgaListRefusedText);
  EXPECT_FALSE(EraseDef(d, DefKind::Wav));  // erasing stays open: it only takes away
  EXPECT_TRUE(EraseDef(d, DefKind::Bga));
}

}  // namespace
