// Charts made on Windows name their files in any letter case and with "\" separators: the sound
// preview, the BGA preview, the properties sheet and the header's file buttons find those files,
// a preview whose file is not there says so, and the chart keeps every name as written.
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <ostream>

#include "chartfmt/globals.h"
#include "chartview/mixedbutton.h"
#include "deftables/deflists.h"
#include "frame/bgawin.h"
#include "frame/soundlib.h"
#include "frame_fixture.h"

using namespace mk;
using testsupport::CallKind;
using testsupport::FrameTest;

namespace {

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A 300 x 300 picture, green at its top-left corner.
void WritePicture(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  QImage img(300, 300, QImage::Format_RGB32);
  img.fill(qRgb(0, 255, 0));
  ASSERT_TRUE(img.save(QString::fromStdString(path), "BMP"));
}

void Put(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_TRUE(testsupport::WriteAll(path, bytes)) << path;
}

int NumberOf(const std::vector<DefEntry>& table, const std::string& file) {
  for (size_t n = 0; n < table.size(); ++n)
    if (table[n].File == file) return static_cast<int>(n);
  return -1;
}

// The sound library is missing in these frames: a preview that found its file says that it
// cannot play it, one that did not find it says nothing of the library.
constexpr const char* kFoundButSilent = "サウンドライブラリ";

// Each shipped script's sample, its first WAV definition's file and, where the script has BGA
// definitions, one BGA definition's file, renamed the Windows way in a copy of the chart.
struct ScriptChart {
  const char* sample;
  const char* wavKey;  // the definition line up to the file
  const char* wavFile;
  const char* bgaKey;  // nullptr: the script has no BGA definitions
  const char* bgaFile;
};

void PrintTo(const ScriptChart& c, std::ostream* os) { *os << c.sample; }

// One frame per script, so that each case stays short.
class WinNamesTest : public FrameTest, public ::testing::WithParamInterface<ScriptChart> {};

TEST_P(WinNamesTest, TheScriptsChartFindsItsFilesNamedTheWindowsWayAndKeepsTheNames) {
  ASSERT_TRUE(Start());
  const ScriptChart& c = GetParam();
  const std::string folder = Install() + "win_" + c.sample + "/";
  std::string text = testsupport::ReadAll(Sample(c.sample));
  auto rename = [&](const std::string& key, const std::string& file, const std::string& written) {
    const size_t at = text.find(key + file + "\r\n");
    ASSERT_NE(at, std::string::npos) << key << file;
    text.replace(at + key.size(), file.size(), written);
  };
  const std::string wav = "Sounds\\" + Upper(c.wavFile);
  rename(c.wavKey, c.wavFile, wav);
  Put(folder + "sounds/" + c.wavFile, "RIFF");
  const std::string bga = c.bgaKey ? "Pics\\" + Upper(c.bgaFile) : "";
  if (c.bgaKey) {
    rename(c.bgaKey, c.bgaFile, bga);
    WritePicture(folder + "pics/" + c.bgaFile);
  }
  const std::string path = folder + c.sample;
  Put(path, text);
  ASSERT_NE(Open(path), nullptr);
  DocData& d = g_Docs[g_CurWin];
  ASSERT_EQ(d.Folder, folder);

  Frame().Tab1_Switch(1);
  d.CurDef = static_cast<int16_t>(NumberOf(d.Wav, wav));
  ASSERT_GT(d.CurDef, 0);
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = kFoundButSilent});
  Frame().DefToolButton(DefTool::TB2_Play)->click();
  desk_.Verify();

  if (c.bgaKey) {
    Frame().Tab1_Switch(2);
    d.CurDef = static_cast<int16_t>(NumberOf(d.Bga, bga));
    ASSERT_GE(d.CurDef, 0);
    Frame().DefToolButton(DefTool::TB2_Play)->click();
    auto* win = static_cast<BgaPreviewWin*>(Frame().BgaWin());
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle().toStdString(), "BGAプレビュー");
    EXPECT_EQ(win->Shown().pixel(0, 0), qRgb(0, 255, 0));
    Frame().CloseBgaWin();
    Pump();
  }

  // Nothing was changed, and a save writes the names as the chart had them.
  EXPECT_EQ(d.Dirty, 0);
  Frame().QuerySaveAs();
  const std::string saved = testsupport::ReadAll(path);
  EXPECT_NE(saved.find(c.wavKey + wav + "\r\n"), std::string::npos);
  if (c.bgaKey) {
    EXPECT_NE(saved.find(c.bgaKey + bga + "\r\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryScript, WinNamesTest,
    ::testing::Values(ScriptChart{"nexal_sample.nxl", "#WAV01 ", "kick.wav", "#BMP01 ", "title.bmp"},
                      ScriptChart{"simple_sample.s4k", "#WAV01 ", "a.wav", nullptr, nullptr},
                      ScriptChart{"dual_sample.scd", "#SND01 ", "left.wav", "#PIC00 ", "none.bmp"},
                      ScriptChart{"tapline_sample.tpl", "#SOUND01 ", "tap1.wav", "#PICTUREA0 ", "back.bmp"}),
    [](const ::testing::TestParamInfo<ScriptChart>& i) {
      const std::string s = i.param.sample;
      return s.substr(0, s.find('_'));
    });

TEST_F(FrameTest, APreviewFindsWhatTheListNamesAndSaysWhatItDoesNotFind) {
  ASSERT_TRUE(Start({Sample("nexal_sample.nxl")}));
  DocData& d = g_Docs[g_CurWin];
  const std::string folder = d.Folder;
  Put(folder + "kick.wav", "RIFF");
  Put(folder + "sounds/snare.wav", "RIFF");
  std::filesystem::create_directories(folder + "loops.wav");
  d.Wav[1].File = "Kick.WAV";
  d.Wav[2].File = "sounds\\snare.wav";
  d.Wav[3].File = "sounds\\gone.wav";
  d.Wav[4].File = "LOOPS.WAV";  // finds a folder: no sound, as before
  d.Wav[5].File = "Sounds\\Also.wav";
  QLabel* note = Frame().Panel("Note");
  const auto noted = [note] { return note->toolTip().toStdString(); };

  // The play button: a file found in another case and through "\" is played (and here, without
  // the library, that is said); one not found is said in the status bar, with no box.
  for (int n : {1, 2}) {
    d.CurDef = static_cast<int16_t>(n);
    desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = kFoundButSilent});
    Frame().DefToolButton(DefTool::TB2_Play)->click();
    desk_.Verify();
  }
  d.CurDef = 3;
  Frame().DefToolButton(DefTool::TB2_Play)->click();
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 2u);
  EXPECT_EQ(noted(), kPreviewMissingText + folder + "sounds\\gone.wav");

  // The click preview of the list does the same, and passes a folder over.
  Frame().DefToolButton(DefTool::TB2_Prev)->click();
  ASSERT_TRUE(Frame().DefToolButton(DefTool::TB2_Prev)->isChecked());
  d.CurDef = 2;
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = kFoundButSilent});
  Frame().Grid_MouseUp(DefList::Grid1, 1, {});
  desk_.Verify();
  d.CurDef = 4;
  Frame().Grid_MouseUp(DefList::Grid1, 1, {});
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 3u);
  d.CurDef = 5;
  Frame().Grid_MouseUp(DefList::Grid1, 1, {});
  EXPECT_EQ(noted(), kPreviewMissingText + folder + "Sounds\\Also.wav");
  // A row whose file is found takes that note away; another note stays.
  d.CurDef = 1;
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = kFoundButSilent});
  Frame().Grid_MouseUp(DefList::Grid1, 1, {});
  desk_.Verify();
  EXPECT_EQ(noted(), "");
  Frame().SetPanelText("Note", "another note");
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = kFoundButSilent});
  Frame().Grid_MouseUp(DefList::Grid1, 1, {});
  desk_.Verify();
  EXPECT_EQ(noted(), "another note");
  Frame().SetPanelText("Note", "");

  // The properties sheet opens on the file found.
  d.CurDef = 1;
  Frame().Menu("GridM_Prop")->trigger();
  ASSERT_EQ(desk_.CountOf(CallKind::FileProperties), 1u);
  EXPECT_EQ(desk_.CallsOf(CallKind::FileProperties)[0].path, folder + "kick.wav");

  // Choosing the file again starts at the file the name finds; cancelled, nothing changes.
  d.CurDef = 2;
  desk_.ExpectOpenFile(testsupport::Cancelled(), {.initialDir = folder + "sounds/", .initialName = "snare.wav"});
  Frame().Grid_DblClick(DefList::Grid1);
  desk_.Verify();
  EXPECT_EQ(d.Wav[1].File, "Kick.WAV");
  EXPECT_EQ(d.Wav[2].File, "sounds\\snare.wav");
  EXPECT_EQ(d.Dirty, 0);
}

TEST_F(FrameTest, TheHeaderButtonsStartAtTheFilesTheirNamesFind) {
  ASSERT_TRUE(Start({Sample("nexal_sample.nxl")}));
  DocData& d = g_Docs[g_CurWin];
  const std::string folder = d.Folder;
  WritePicture(folder + "art/stage.bmp");
  Put(folder + "Preview.wav", "RIFF");
  d.Wall = "ART\\Stage.BMP";
  d.Pre = "preview.wav";
  desk_.ExpectOpenFile(testsupport::Cancelled(), {.initialDir = folder + "art/", .initialName = "stage.bmp"});
  desk_.ExpectOpenFile(testsupport::Cancelled(), {.initialDir = folder, .initialName = "Preview.wav"});
  // A cancelled choice empties the field, as it always has; the start is what is looked at here.
  Frame().Command_Click(3);
  Frame().Command_Click(4);
  desk_.Verify();
}

}  // namespace
