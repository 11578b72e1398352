// The files a move of the definitions' folder leaves behind, on real folders, and the note that
// names them.
#include <gtest/gtest.h>

#include <filesystem>

#include "deftables/deffolder.h"
#include "deftables/lump.h"
#include "deftables_fixture.h"
#include "temp_dir.h"

using namespace mk;
using deftest::MakeDoc;
using Names = std::vector<std::string>;

namespace {

// old/ holds every file the chart names but gone.wav; new/ holds only both.wav (and an empty sub/).
class DefFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"kick.wav", "snare.wav", "both.wav", "title.bmp", "stage.bmp", "preview.wav", "sub/deep.wav"})
      dir_.Write(std::string("old/") + f, "x");
    dir_.Write("new/both.wav", "x");
    std::filesystem::create_directories(dir_.Path("new/sub"));
    std::filesystem::create_directories(dir_.Path("old/folder.wav"));  // a folder, no file
    d_ = MakeDoc(1, 1);
    d_.Keys.Wav = "WAV";
    d_.Keys.Bga = "BMP";
    d_.Keys.Wall = "STAGE";
    d_.Keys.Pre = "PREVIEW";
    d_.Folder = Old();
    d_.Wav[1].File = "kick.wav";
    d_.Wav[2].File = "snare.wav";
    d_.Wav[3].File = "both.wav";  // in both folders
    d_.Wav[4].File = "gone.wav";  // in neither
    d_.Wav[5].File = "kick.wav";  // named twice
    d_.Wav[6].File = "sub/deep.wav";
    d_.Wav[7].File = "folder.wav";
    d_.Bga[0].File = "title.bmp";
    d_.Wall = "stage.bmp";
    d_.Pre = "preview.wav";
  }
  std::string Old() const { return dir_.Path("old/"); }
  std::string New() const { return dir_.Path("new/"); }

  testsupport::TempDir dir_;
  DocData d_;
};

TEST_F(DefFolderTest, FilesOnlyTheOldFolderHoldsCountOnceInTheOrderTheChartNamesThem) {
  const Names all = {"kick.wav", "snare.wav", "sub/deep.wav", "title.bmp", "stage.bmp", "preview.wav"};
  std::filesystem::create_directory_symlink(dir_.Path("old"), dir_.Path("alias"));
  const struct {
    const char* what;
    std::string folder;
    std::vector<const std::string*> replaced;
    Names left;
  } cases[] = {
      {"the same folder", Old(), {}, {}},
      {"the same folder without its slash", dir_.Path("old"), {}, {}},
      {"the same folder through a link", dir_.Path("alias/"), {}, {}},
      {"the same folder with a step back", New() + "../old/", {}, {}},
      {"another folder", New(), {}, all},
      {"another folder without its slash", dir_.Path("new"), {}, all},
      {"a folder that does not exist",
       dir_.Path("none/"),
       {},
       {"kick.wav", "snare.wav", "both.wav", "sub/deep.wav", "title.bmp", "stage.bmp", "preview.wav"}},
      {"the entry being given a file",
       New(),
       {&d_.Wav[2].File},
       {"kick.wav", "sub/deep.wav", "title.bmp", "stage.bmp", "preview.wav"}},
      // Another entry, further down, names the replaced entry's file as well.
      {"one of two entries of a file",
       New(),
       {&d_.Wav[1].File},
       {"snare.wav", "kick.wav", "sub/deep.wav", "title.bmp", "stage.bmp", "preview.wav"}},
      {"both entries of a file",
       New(),
       {&d_.Wav[1].File, &d_.Wav[5].File},
       {"snare.wav", "sub/deep.wav", "title.bmp", "stage.bmp", "preview.wav"}},
      {"the header files", New(), {&d_.Wall, &d_.Pre}, {"kick.wav", "snare.wav", "sub/deep.wav", "title.bmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FilesLeftBehind(d_, c.folder, c.replaced), c.left);
  }
}

// A chart made on Windows: its names find their files in any case and with "\" separators, in
// the old folder and in the new one alike; the note names them as the chart writes them.
TEST_F(DefFolderTest, NamesWrittenTheWindowsWayCountByTheFilesTheyFind) {
  dir_.Write("new/Kick.wav", "x");
  dir_.Write("new/SUB/deep.WAV", "x");
  d_.Wav[1].File = "KICK.WAV";       // in both folders, in other cases
  d_.Wav[2].File = "Snare.Wav";      // only in the old one
  d_.Wav[5].File = "kick.wav";       // as the file is in the old folder, and found in the new
  d_.Wav[6].File = "Sub\\Deep.wav";  // a sub-folder in both
  d_.Wav[7].File = "sub\\gone.wav";  // in neither
  d_.Wall = "STAGE.BMP";
  d_.Pre = "preview.WAV";
  EXPECT_EQ(FilesLeftBehind(d_, New()), (Names{"Snare.Wav", "title.bmp", "STAGE.BMP", "preview.WAV"}));
  EXPECT_EQ(d_.Wav[6].File, "Sub\\Deep.wav");
}

TEST_F(DefFolderTest, OnlyWhatASaveWritesCounts) {
  d_.Wav[8].File = "bgm.wav";
  dir_.Write("old/bgm.wav", "x");
  DocData d = d_;
  d.Keys.Bga.clear();  // a script without BGA and wallpaper keywords writes neither
  d.Keys.Wall.clear();
  EXPECT_EQ(FilesLeftBehind(d, New()), (Names{"kick.wav", "snare.wav", "sub/deep.wav", "bgm.wav", "preview.wav"}));
  d = d_;
  d.Fmt.WNum = 9;  // an unknown numbering mode writes no WAV definitions
  EXPECT_EQ(FilesLeftBehind(d, New()), (Names{"title.bmp", "stage.bmp", "preview.wav"}));
  d = d_;
  d.Folder.clear();  // no definitions' folder: nothing is found anywhere yet
  EXPECT_EQ(FilesLeftBehind(d, New()), Names{});
  // A record without a WAV table yet.
  d = MakeDoc();
  d.Folder = Old();
  d.Wav.clear();
  d.Keys.Wav = "WAV";
  EXPECT_EQ(FilesLeftBehind(d, New()), Names{});
}

TEST_F(DefFolderTest, ABatchLoadsFilledSlotsAreNotLeftBehind) {
  // Three files from WAV slot 1 fill 1..3; kick.wav is still named by slot 5.
  EXPECT_EQ(FilesLeftBehind(d_, New(), LumpFilledFiles(d_, DefKind::Wav, 1, 3)),
            (Names{"kick.wav", "sub/deep.wav", "title.bmp", "stage.bmp", "preview.wav"}));
  const std::vector<const std::string*> bga = LumpFilledFiles(d_, DefKind::Bga, 254, 5);
  EXPECT_EQ(bga, (std::vector<const std::string*>{&d_.Bga[254].File, &d_.Bga[255].File}));
  EXPECT_EQ(LumpFilledFiles(d_, DefKind::Bga, 0, 1), std::vector<const std::string*>{&d_.Bga[0].File});
  EXPECT_TRUE(LumpFilledFiles(d_, DefKind::Wav, 0, 3).empty());  // no WAV slot 0: nothing is loaded
  EXPECT_TRUE(LumpFilledFiles(d_, DefKind::Wav, 1, 0).empty());
}

TEST(DefFolder, TheNoteCountsTheFilesAndNamesTheFirstTwo) {
  EXPECT_EQ(
      FilesLeftBehindNote({"a.wav", "b.wav", "c.bmp"}, "/songs/out/"),
      "譜面が名前で指している定義ファイルのうち3個（a.wav、b.wav など）は、新しいフォルダ\r\n/songs/out/\r\n"
      "にありません。\r\n譜面にはファイル名だけが書かれるため、このままではこれらのファイルが見つからなくなります。"
      "\r\n続けますか？");
  const struct {
    Names files;
    const char* part;
  } cases[] = {
      {{"a.wav"}, "のうち1個（a.wav）は"},
      {{"a.wav", "b.wav"}, "のうち2個（a.wav、b.wav）は"},
      {{"a.wav", "b.wav", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, "のうち12個（a.wav、b.wav など）は"},
  };
  for (const auto& c : cases) EXPECT_NE(FilesLeftBehindNote(c.files, "/x/").find(c.part), std::string::npos) << c.part;
  // A name too long to show is cut as the lists cut it.
  const std::string note = FilesLeftBehindNote({std::string(5000, 'n') + ".wav"}, "/x/");
  EXPECT_NE(note.find("…（全5004文字）"), std::string::npos);
  EXPECT_LT(note.size(), 4500u);
}

}  // namespace
