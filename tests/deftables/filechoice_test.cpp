// Every way a file is chosen for a chart (a definition's file, the batch load, the wallpaper and
// the preview sound), round trip: the name written as the chart's coding writes it, read back and
// looked up finds the very file chosen (device and inode); where it would not, the choice says so
// before the save writes it, and the batch load leaves the name out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/utils.h"
#include "deftables/deflists.h"
#include "deftables/header.h"
#include "deftables/lump.h"
#include "deftables_fixture.h"
#include "platform/core/ansitext.h"
#include "platform/core/filestamp.h"
#include "temp_dir.h"

using namespace mk;

namespace {

// What a choice says of the name it is about to write.
enum class Said { Nothing, CannotHold, OtherFile };

const char* Text(Said s) { return s == Said::Nothing ? "nothing" : s == Said::CannotHold ? "cannot hold" : "other"; }

enum class Way { WavFile, BgaFile, Wallpaper, Preview, BatchLoad };

DocData Chart(bool utf8) {
  DocData d = deftest::MakeDoc();
  d.Keys.HSymbol = {"#"};
  d.Keys.SSymbol = {":"};
  d.Utf8Bom = utf8;
  d.CurDef = 1;
  return d;
}

// Chooses name (in folder) the given way; gives what the choice says and the field it set.
Said Choose(DocData& d, Way way, const std::string& folder, const std::string& name, const std::string*& field) {
  const std::string path = folder + "/" + name;
  std::optional<FieldLoss> said;
  switch (way) {
    case Way::WavFile:
    case Way::BgaFile: {
      const bool bga = way == Way::BgaFile;
      EXPECT_TRUE(ChooseDefFile(d, bga ? DefKind::Bga : DefKind::Wav, path, name));
      field = &(bga ? d.Bga : d.Wav)[1].File;
      said = ChosenFileNotFoundBack(d, bga ? ChartField::BgaFile : ChartField::WavFile, 1, path);
      break;
    }
    case Way::Wallpaper:
    case Way::Preview: {
      const int k = way == Way::Wallpaper ? 3 : 4;
      ApplyHeaderFile(d, k, false, path, name);
      field = k == 3 ? &d.Wall : &d.Pre;
      said = ChosenFileNotFoundBack(d, k == 3 ? ChartField::Wall : ChartField::Pre, 0, path);
      break;
    }
    case Way::BatchLoad: {
      const LumpNames names = LumpDefinitionNames(d, DefKind::Wav, folder, {name});
      EXPECT_EQ(names.texts.size() + names.refused.size() + names.unwritable.size() + names.misled.size(), 1u);
      ApplyLump(d, DefKind::Wav, 1, names.texts, folder);
      field = &d.Wav[1].File;
      return names.texts.size()                                ? Said::Nothing
             : names.refused.size() || names.unwritable.size() ? Said::CannotHold
                                                               : Said::OtherFile;
    }
  }
  if (!said) return Said::Nothing;
  EXPECT_FALSE(said->readBack.empty());
  return said->finds == NameFinds::Same ? Said::CannotHold : Said::OtherFile;
}

TEST(FileChoice, TheNameWrittenFindsTheFileChosenOrTheChoiceSaysSo) {
  const std::string cp932 = "\x83\x5C\x95\x5C.wav";  // "ソ表.wav", each second byte a backslash
  const std::string cp949 =
      "\xB3\xEB\xB7\xA1"
      "2.wav";  // "노래2.wav": its middle three bytes are UTF-8
  const std::string twins = "a‖−¢£¬—.wav", theirs = "a∥－￠￡￢―.wav";
  const struct {
    const char* what;
    bool utf8;
    std::vector<std::string> files;  // in the folder; the first is chosen
    Said said;
  } cases[] = {
      {"ASCII", false, {"kick.wav", "KICK.WAV"}, Said::Nothing},
      {"CP932 text", false, {"音.wav"}, Said::Nothing},
      {"a wave dash as Linux types it", false, {"波〜.wav"}, Said::Nothing},
      {"a wave dash beside the twin CP932 reads its code as", false, {"波〜.wav", "波～.wav"}, Said::OtherFile},
      {"that twin beside the wave dash", false, {"波～.wav", "波〜.wav"}, Said::Nothing},
      {"the other twins", false, {twins}, Said::Nothing},
      {"the other twins beside theirs", false, {twins, theirs}, Said::OtherFile},
      {"CP932 bytes", false, {cp932}, Said::Nothing},
      {"CP932 bytes beside their UTF-8 spelling", false, {cp932, "ソ表.wav"}, Said::OtherFile},
      {"CP949 bytes", false, {cp949}, Said::Nothing},
      {"a character CP932 cannot hold", false, {"한.wav", "?.wav"}, Said::CannotHold},
      {"ASCII in UTF-8", true, {"kick.wav", "KICK.WAV"}, Said::Nothing},
      {"a wave dash beside its twin in UTF-8", true, {"波〜.wav", "波～.wav"}, Said::Nothing},
      {"CP949 bytes kept", true, {cp949}, Said::Nothing},
      {"CP932 bytes kept beside their UTF-8 spelling", true, {cp932, "ソ表.wav"}, Said::Nothing},
      {"Korean in UTF-8", true, {"한.wav"}, Said::Nothing},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    for (const std::string& f : c.files) dir.Write(f, f);
    const std::string& name = c.files[0];
    const std::string chosen = dir.Path(name);
    for (const Way way : {Way::WavFile, Way::BgaFile, Way::Wallpaper, Way::Preview, Way::BatchLoad}) {
      SCOPED_TRACE(std::string(c.what) + ", way " + std::to_string(static_cast<int>(way)));
      DocData d = Chart(c.utf8);
      const std::string* field = nullptr;
      EXPECT_STREQ(Text(Choose(d, way, dir.path(), name, field)), Text(c.said));
      ASSERT_NE(field, nullptr);
      if (c.said == Said::Nothing) {  // the preview and the properties find it now
        EXPECT_TRUE(plat::SameFile(DefFilePath(d.Folder, *field), chosen));
      }
      // Saved and read again, the chart finds the chosen file exactly when nothing was said.
      DocData back = EmptyChartOf(d);
      ASSERT_TRUE(ReadChartText(back, ChartBytes(d, 0), ChartCoding::Ansi, false).ok);
      const std::string& read = way == Way::Wallpaper ? back.Wall
                                : way == Way::Preview ? back.Pre
                                : way == Way::BgaFile ? back.Bga[1].File
                                                      : back.Wav[1].File;
      EXPECT_EQ(plat::SameFile(DefFilePath(d.Folder, read), chosen), c.said == Said::Nothing);
    }
  }
}

// A ";" in a name: the header's file lines hold it, a definition line cannot (it would start the
// comment), and every way that writes one says so.
TEST(FileChoice, ASemicolonIsHeldByTheHeaderAndSaidByTheDefinitions) {
  for (const bool utf8 : {false, true}) {
    testsupport::TempDir dir;
    dir.Write("a;b.wav", "");
    dir.Write("a?b.wav", "");  // what the definition line would name
    for (const Way way : {Way::WavFile, Way::BgaFile, Way::Wallpaper, Way::Preview, Way::BatchLoad}) {
      SCOPED_TRACE("UTF-8 " + std::to_string(utf8) + ", way " + std::to_string(static_cast<int>(way)));
      DocData d = Chart(utf8);
      const std::string* field = nullptr;
      const bool header = way == Way::Wallpaper || way == Way::Preview;
      EXPECT_STREQ(Text(Choose(d, way, dir.path(), "a;b.wav", field)), Text(header ? Said::Nothing : Said::CannotHold));
    }
  }
}

// The batch load names what it left out, and why, apart from the names it defined.
TEST(FileChoice, TheBatchLoadSaysWhichNamesWouldFindAnotherFile) {
  testsupport::TempDir dir;
  const std::vector<std::string> names = {"波〜.wav", "波～.wav", "한.wav", "kick.wav", "a;b.wav"};
  for (const std::string& f : names) dir.Write(f, f);
  LumpNames got = LumpDefinitionNames(Chart(false), DefKind::Wav, dir.path(), names);
  EXPECT_EQ(got.texts, (std::vector<std::string>{"波～.wav", "kick.wav"}));
  EXPECT_EQ(got.refused, std::vector<std::string>{"한.wav"});
  EXPECT_EQ(got.unwritable, std::vector<std::string>{"a;b.wav"});
  EXPECT_EQ(got.misled, std::vector<std::string>{"波〜.wav"});
  EXPECT_TRUE(LumpLeftOut(got));
  const std::string m = LumpRefusedMessage(got);
  const size_t cannot = m.find("Shift_JIS で書けない文字があり"), semi = m.find("書けない文字（「;」や改行）"),
               other = m.find("フォルダの別のファイルを指す");
  ASSERT_NE(cannot, std::string::npos);
  ASSERT_NE(semi, std::string::npos);
  ASSERT_NE(other, std::string::npos);
  EXPECT_LT(m.find("\r\n한.wav\r\n"), semi);
  EXPECT_GT(m.find("\r\na;b.wav\r\n"), semi);
  EXPECT_LT(m.find("\r\na;b.wav\r\n"), other);
  EXPECT_GT(m.find("\r\n波〜.wav\r\n"), other);
  EXPECT_NE(m.find("ほかの2個のファイルは定義しました"), std::string::npos);
  got.unwritable.clear();
  got.misled.clear();
  EXPECT_EQ(LumpRefusedMessage(got).find("別のファイル"), std::string::npos);
  EXPECT_EQ(LumpRefusedMessage(got).find("「;」"), std::string::npos);
  EXPECT_FALSE(LumpLeftOut(LumpDefinitionNames(Chart(false), DefKind::Wav, dir.path(), {"kick.wav"})));
}

// The save asks too: a chart that holds the wave dash (typed into the free statements, or chosen
// before) names the other file once written, where both lie in the folder.
TEST(FileChoice, TheSaveCheckNamesATwinThatWouldFindAnotherFile) {
  testsupport::TempDir dir;
  dir.Write("波〜.wav", "");
  dir.Write("壁〜.bmp", "");
  DocData d = Chart(false);
  d.Folder = dir.path() + "/";
  d.Wav[1].File = "波〜.wav";
  d.Wall = "壁〜.bmp";
  EXPECT_TRUE(FieldsNotReadBack(d).empty());  // "波～.wav" finds the same file
  dir.Write("波～.wav", "");
  dir.Write("壁～.bmp", "");
  const std::vector<FieldLoss> losses = FieldsNotReadBack(d);
  ASSERT_EQ(losses.size(), 2u);
  EXPECT_EQ(losses[0].field, ChartField::Wall);
  EXPECT_EQ(losses[0].readBack, "壁～.bmp");
  EXPECT_EQ(losses[1].field, ChartField::WavFile);
  EXPECT_EQ(losses[1].finds, NameFinds::Other);
  EXPECT_NE(FieldLossMessage(losses).find("WAV 01 のファイル名：「波～.wav」（フォルダの別のファイルを指します）"),
            std::string::npos);
  // What the save takes in is what the file reopens as.
  DocData shown = d;
  TakeSavedFields(shown);
  EXPECT_EQ(shown.Wav[1].File, "波～.wav");
}

// After a save, the window holds the names as read back ("波～.wav" for the chosen "波〜.wav"). A
// save into another folder still holds each name to the file it finds where the chart is now:
// the names are looked up there also when they read back as they are held.
TEST(FileChoice, ASaveIntoAnotherFolderHoldsNamesReadBackToTheFilesTheyFindNow) {
  using Files = std::vector<std::string>;
  const Files chosen = {"波〜.wav", "壁〜.bmp"}, other = {"波～.wav", "壁～.bmp"},
              both = {"波〜.wav", "波～.wav", "壁〜.bmp", "壁～.bmp"};
  const struct {
    const char* what;
    Files now, into;                // the files where the chart is, and in the folder saved into
    bool beside;                    // the save writes where the chart is
    std::vector<ChartField> named;  // as finding another file
    const char* wave = "波～.wav";  // the wave's name as the window holds it
  } cases[] = {
      {"into a folder holding both spellings", chosen, both, false, {ChartField::Wall, ChartField::WavFile}},
      {"into a folder holding the chosen spelling", chosen, chosen, false, {}},
      {"into a folder holding the other spelling", chosen, other, false, {}},
      {"into a folder holding neither", chosen, {}, false, {}},
      {"from a folder holding both, into one holding both", both, both, false, {}},
      {"beside the chart, both spellings there", both, {}, true, {}},
      {"into a folder holding both letter cases",
       {"KICK.WAV", "壁〜.bmp"},
       {"KICK.WAV", "kick.wav", "壁〜.bmp"},
       false,
       {ChartField::WavFile},
       "kick.wav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir now, into;
    for (const std::string& f : c.now) now.Write(f, "");
    for (const std::string& f : c.into) into.Write(f, "");
    DocData d = Chart(false);
    d.Wav[1].File = c.wave;
    d.Wall = "壁～.bmp";
    d.Folder = (c.beside ? now : into).path() + "/";
    std::vector<ChartField> named;
    for (const FieldLoss& l : FieldsNotReadBack(d, now.path() + "/")) {
      named.push_back(l.field);
      EXPECT_EQ(l.finds, NameFinds::Other);
    }
    EXPECT_EQ(named, c.named);
  }
}

}  // namespace
