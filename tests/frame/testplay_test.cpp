// The test player's starts: option texts split into arguments, the measure to play from.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "chartfmt/chartwrite.h"
#include "chartview/form1_publish.h"
#include "frame/testplay.h"
#include "platform/core/ansitext.h"

using namespace mk;

namespace {

using Args = std::vector<std::string>;

TEST(TestPlayStarts, OptionTextsSplitLikeACommandLine) {
  const struct {
    const char* text;
    Args args;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"-load", {"-load"}},
      {"  -a\t-b  c ", {"-a", "-b", "c"}},
      {"--skin \"My Skin\" -x", {"--skin", "My Skin", "-x"}},
      {"-o\"a b\"c", {"-oa bc"}},  // quotes group inside a word
      {"\"\"", {""}},              // an empty quoted argument stays
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"C:\\player\\x.exe", {"C:\\player\\x.exe"}},  // a "\" is an ordinary character
      {"\"open", {"open"}},                          // an unclosed quote runs to the end
  };
  for (const auto& c : cases) EXPECT_EQ(SplitOptions(c.text), c.args) << c.text;
}

TEST(TestPlayStarts, TheMeasureIsTheScrollPositionIn192ndsTowardZero) {
  const struct {
    int32_t pos;
    int16_t measure;
  } cases[] = {{0, 0}, {191, 0}, {192, 1}, {383, 1}, {192 * 999 + 5, 999}, {-1, 0}, {-192, -1}, {INT32_MAX, INT16_MAX}};
  for (const auto& c : cases) EXPECT_EQ(PlayMeasure(c.pos), c.measure) << c.pos;
}

TEST(TestPlayStarts, EachCommandStartsTheScriptsPlayerWithItsOptions) {
  ScrFormat f;
  f.Viewer = "players\\nx view.sh";  // a "\" from a script written elsewhere reads as "/"
  f.VStart = "-load -q";
  f.VPlay = "-play";
  f.VPlayH = "-measure";
  f.VStop = "-stop now";
  const std::string install = "/opt/my tools/";
  const std::string program = "/opt/my tools/players/nx view.sh";
  EXPECT_EQ(PlayerProgram(f, install), program);
  EXPECT_EQ(LoadStart(f, install, "/opt/my tools/temp.tmp"),
            (PlayerStart{program, {"-load", "-q", "/opt/my tools/temp.tmp"}}));
  EXPECT_EQ(PlayAllStart(f, install), (PlayerStart{program, {"-play"}}));
  EXPECT_EQ(PlayHereStart(f, install, 12), (PlayerStart{program, {"-measure12"}}));
  EXPECT_EQ(StopStart(f, install), (PlayerStart{program, {"-stop", "now"}}));

  // The measure is appended before the split: after a blank it is an argument of its own.
  f.VPlayH = "-m ";
  EXPECT_EQ(PlayHereStart(f, install, 3).args, (Args{"-m", "3"}));
  // Empty option texts: the measure alone, the scratch path alone, no arguments at all.
  f = ScrFormat{};
  f.Viewer = "p";
  EXPECT_EQ(PlayHereStart(f, install, 0).args, (Args{"0"}));
  EXPECT_EQ(LoadStart(f, install, "/t/temp.tmp").args, (Args{"/t/temp.tmp"}));
  EXPECT_EQ(PlayAllStart(f, install).args, Args{});
  EXPECT_EQ(StopStart(f, install).args, Args{});
}

// The scratch file names the folder in its code page on one line; a folder it cannot name is
// only worth a word when the player would look there for a file the chart names.
TEST(TestPlayStarts, AFolderTheScratchFileCannotNameCountsOnlyWhereThePlayerLooksForAFile) {
  const std::string lost = "/c/곡 🎵/", written = "/c/? ?/";
  const struct {
    const char* name;
    std::string folder;
    bool pathKey;  // the script names the folder on a line of its own
    std::function<void(DocData&)> define;
    std::optional<std::string> misnamed;
  } cases[] = {
      {"a sound", lost, false, [](DocData& d) { d.Wav[1].File = "a.wav"; }, written},
      {"a picture numbered 0", lost, false, [](DocData& d) { d.Bga[0].File = "a.bmp"; }, written},
      {"a sound without the slash", "/c/곡 🎵", true, [](DocData& d) { d.Wav[5].File = "a.wav"; }, written},
      {"no file named", lost, true, [](DocData& d) { d.Wav[1].Comment = "kick"; }, std::nullopt},
      {"a preview with the folder line", lost, true, [](DocData& d) { d.Pre = "p.wav"; }, written},
      {"a preview without it", lost, false, [](DocData& d) { d.Pre = "p.wav"; }, std::nullopt},
      {"a folder of the code page", "/c/曲/", true, [](DocData& d) { d.Wav[1].File = "a.wav"; }, std::nullopt},
      {"a line break", "/c/a\nb/", true, [](DocData& d) { d.Wall = "w.bmp"; }, "/c/a b/"},
      // A folder named in other bytes (as archives unpack) is written as those bytes.
      {"a folder of code-page bytes", "/c/\x83\x5c\x95\x5c/", true, [](DocData& d) { d.Wav[1].File = "a.wav"; },
       std::nullopt},
      {"a folder of CP949 bytes", "/c/w\xb3\xeb\xb7\xa1/", false, [](DocData& d) { d.Wav[1].File = "a.wav"; },
       std::nullopt},
      {"code-page bytes and a line break", "/c/\x83\x5c\n/", true, [](DocData& d) { d.Wall = "w.bmp"; }, "/c/ソ /"},
  };
  for (const auto& c : cases) {
    DocData d;
    d.Keys.Wav = "WAV";
    d.Keys.Bga = "BMP";
    d.Keys.Pre = "PREVIEW";
    d.Keys.Wall = "BACKBMP";
    if (c.pathKey) d.Keys.Path = "FOLDER";
    d.Fmt.WNum = d.Fmt.BNum = 1;
    d.Wav.resize(256);
    d.Bga.resize(256);
    d.Folder = c.folder;
    c.define(d);
    EXPECT_EQ(ScratchFolderMisnamed(d), c.misnamed) << c.name;
  }
  EXPECT_NE(ScratchFolderQuestion(lost, written).find(lost + "\r\n"), std::string::npos);
  EXPECT_NE(ScratchFolderQuestion(lost, written).find(written + "\r\n"), std::string::npos);
}

// The scratch file is CP932 whatever the chart's coding: in a UTF-8 chart a file name CP932 does
// not hold names another file there (a line the scratch file does not write does not count); one
// it holds, and one of bytes that are not UTF-8, reach the player as its file's name.
TEST(TestPlayStarts, AUtf8ChartsNamesTheScratchFileCannotNameAreListed) {
  const std::string cp949 = plat::DecodeUtf8Kept("\xC7\xD1.wav");  // "한.wav" in CP949 bytes, kept
  const struct {
    const char* name;
    std::function<void(DocData&)> define;
    std::vector<std::string> missed;  // in a UTF-8 chart
  } cases[] = {
      {"Korean", [](DocData& d) { d.Wav[1].File = "한.wav"; }, {"WAV 01　한.wav"}},
      {"a wave dash CP932 writes as its twin", [](DocData& d) { d.Bga[0].File = "〜.bmp"; }, {"BGA 00　〜.bmp"}},
      {"a combining accent", [](DocData& d) { d.Wav[2].File = "e\xCC\x81.wav"; }, {"WAV 02　e\xCC\x81.wav"}},
      {"CP932 characters", [](DocData& d) { d.Wav[1].File = "曲～.wav"; }, {}},
      {"kept bytes", [&](DocData& d) { d.Wav[1].File = cp949; }, {}},
      {"kept bytes and Korean", [&](DocData& d) { d.Wav[1].File = cp949 + "한"; }, {"WAV 01　" + cp949 + "한"}},
      {"ASCII", [](DocData& d) { d.Wav[1].File = "kick.wav"; }, {}},
      {"header files in file order",
       [](DocData& d) {
         d.Wav[3].File = "한.wav";
         d.Pre = "곡.wav";
         d.Wall = "벽.bmp";
       },
       {"プレビュー　곡.wav", "壁紙　벽.bmp", "WAV 03　한.wav"}},
      {"a wallpaper the script has no line for",
       [](DocData& d) {
         d.Keys.Wall.clear();
         d.Wall = "벽.bmp";
       },
       {}},
      {"a number past the mode's last",
       [](DocData& d) {
         d.Fmt.WNum = 0;
         d.Wav[200].File = "한.wav";
       },
       {}},
  };
  for (const auto& c : cases) {
    for (const bool utf8 : {false, true}) {
      DocData d;
      d.Utf8Bom = utf8;
      d.Keys.Wav = "WAV";
      d.Keys.Bga = "BMP";
      d.Keys.Pre = "PREVIEW";
      d.Keys.Wall = "BACKBMP";
      d.Fmt.WNum = d.Fmt.BNum = 1;
      d.Wav.resize(256);
      d.Bga.resize(256);
      c.define(d);
      EXPECT_EQ(ScratchNamesMissed(d), utf8 ? c.missed : std::vector<std::string>{}) << c.name << " " << utf8;
    }
  }
  // What reaches the player: the scratch file holds kept bytes as they are, a CP932 name as its code.
  DocData d;
  d.Utf8Bom = true;
  d.Keys.Wav = d.PKeys.Wav = "WAV";
  d.Fmt.WNum = 1;
  d.Wav.resize(256);
  d.Wav[1].File = cp949;
  d.Wav[2].File = "曲.wav";
  const std::string scratch = ChartBytes(d, -1);
  EXPECT_NE(scratch.find("#WAV01 \xC7\xD1.wav\r\n"), std::string::npos);
  EXPECT_NE(scratch.find("#WAV02 " + plat::EncodeAnsi("曲.wav") + "\r\n"), std::string::npos);

  std::vector<std::string> many;
  for (int i = 1; i <= 7; ++i) many.push_back("WAV 0" + std::to_string(i) + "　한" + std::to_string(i) + ".wav");
  const std::string q = ScratchNamesQuestion(many);
  EXPECT_NE(q.find("7個のファイル名"), std::string::npos);
  EXPECT_NE(q.find("\r\nWAV 05　한5.wav\r\n"), std::string::npos);
  EXPECT_EQ(q.find("한6.wav"), std::string::npos);
  EXPECT_NE(q.find("ほか 2 個"), std::string::npos);
}

}  // namespace
