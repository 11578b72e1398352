// Definition files from two folders: a choice, a batch load or a save that moves the definitions'
// folder away from files the chart names tells the user first, and Cancel leaves the chart and the
// disk as they were.
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "chartfmt/globals.h"
#include "chartview/formglobals.h"
#include "deftables/deffolder.h"
#include "frame/queryopen.h"
#include "frame/wavlump.h"
#include "frame_fixture.h"

using namespace mk;
using testsupport::CallKind;
using testsupport::Chosen;
using testsupport::FrameTest;
using A = plat::MsgAnswer;

namespace fs = std::filesystem;

namespace {

class DefFolderTest : public FrameTest {
 protected:
  // song/ with a copy of the Nexal sample named name in sub (song/ itself when empty), local.wav
  // beside it at the top, and sounds/ with beep.wav and pic.bmp. The chart's canonical path.
  std::string Song(const std::string& sub, const std::string& name) {
    fs::create_directories(Top() + "sounds");
    fs::create_directories(Top() + "out");
    for (const char* f : {"local.wav", "sounds/beep.wav", "sounds/pic.bmp"}) testsupport::WriteAll(Top() + f, "x");
    fs::copy_file(Sample("nexal_sample.nxl"), Top() + sub + name);
    return ChartPathCanonical(Top() + sub + name);
  }
  std::string Top() const { return Install() + "song/"; }
  // The note naming these files as missing from folder, answered.
  void ExpectNote(A answer, const std::vector<std::string>& files, const std::string& folder) {
    desk_.ExpectMessageBox(answer, {.text = FilesLeftBehindNote(files, folder),
                                    .title = "確認",
                                    .buttons = plat::MsgButtons::OkCancel,
                                    .icon = plat::MsgIcon::Exclamation});
  }
  std::string WavCell(int row) const {
    return frame_->List(DefList::Grid1)->topLevelItem(row - 1)->text(1).toStdString();
  }
  std::string Caption(int k) const { return frame_->FileButton(k)->text().toStdString(); }
  bool Modified() const { return WinAt(g_CurWin)->windowTitle().contains('*'); }
  // Takes the modified mark off, as a save would, so that a step that changes nothing shows.
  void Unmark() {
    g_Docs[g_CurWin].Dirty = 0;
    WinAt(g_CurWin)->CheckDirty();
  }
};

// WAV row 07 from sounds/ (the sample's own sounds are missing: no note); then row 08 or the
// preview sound from the top folder would leave beep.wav behind in sounds/, and once row 08 holds
// local.wav, the wallpaper from sounds/ would leave that behind.
TEST_F(DefFolderTest, AChoiceFromAnotherFolderTellsOfTheFilesLeftBehindAndCancelKeepsEverything) {
  ASSERT_TRUE(Start({Song("", "song.nxl")}));
  DocData& d = g_Docs[g_CurWin];
  const std::string top = d.Folder, sounds = top + "sounds/";
  d.CurDef = 7;
  desk_.ExpectOpenFile(Chosen(sounds + "beep.wav"));
  Frame().Grid_DblClick(DefList::Grid1);
  ASSERT_EQ(d.Folder, sounds);
  ASSERT_EQ(d.Wav[7].File, "beep.wav");
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 0u);

  Unmark();
  d.CurDef = 8;
  desk_.ExpectOpenFile(Chosen(top + "local.wav"));
  ExpectNote(A::Cancel, {"beep.wav"}, top);
  Frame().Grid_DblClick(DefList::Grid1);
  desk_.ExpectOpenFile(Chosen(top + "local.wav"));
  ExpectNote(A::Cancel, {"beep.wav"}, top);
  Frame().FileButton(4)->click();
  desk_.Verify();
  EXPECT_EQ(d.Folder, sounds);
  EXPECT_EQ(d.Wav[8].File, "");
  EXPECT_EQ(WavCell(8), "");
  EXPECT_EQ(d.Pre, "preview.wav");
  EXPECT_EQ(Caption(4), "preview.wav");
  EXPECT_EQ(d.Dirty, 0);
  EXPECT_FALSE(Modified());

  // OK: the choice takes effect as before.
  desk_.ExpectOpenFile(Chosen(top + "local.wav"));
  ExpectNote(A::Ok, {"beep.wav"}, top);
  Frame().Grid_DblClick(DefList::Grid1);
  EXPECT_EQ(d.Folder, top);
  EXPECT_EQ(d.Wav[8].File, "local.wav");
  EXPECT_EQ(WavCell(8), "local.wav");
  EXPECT_TRUE(Modified());

  // Now local.wav stays behind when the wallpaper comes from sounds/; a new file for row 08
  // itself leaves nothing behind.
  Unmark();
  desk_.ExpectOpenFile(Chosen(sounds + "pic.bmp"));
  ExpectNote(A::Cancel, {"local.wav"}, sounds);
  Frame().FileButton(3)->click();
  EXPECT_EQ(d.Wall, "stage.bmp");
  EXPECT_EQ(Caption(3), "stage.bmp");
  EXPECT_EQ(d.Folder, top);
  EXPECT_FALSE(Modified());
  desk_.ExpectOpenFile(Chosen(sounds + "beep.wav"));
  Frame().Grid_DblClick(DefList::Grid1);
  EXPECT_EQ(d.Folder, sounds);
  EXPECT_EQ(d.Wav[8].File, "beep.wav");
  // A cancelled file dialog still empties the header field, with no note.
  desk_.ExpectOpenFile(testsupport::Cancelled());
  Frame().FileButton(4)->click();
  EXPECT_EQ(d.Pre, "");
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 4u);
}

// sounds/song2.nxl beside beep.wav, saved as into out/: beep.wav is not there.
TEST_F(DefFolderTest, SaveAsIntoAFolderWithoutTheNamedFilesTellsFirstAndCancelWritesNothing) {
  const std::string chart = Song("sounds/", "song2.nxl");
  ASSERT_TRUE(Start({chart}));
  DocData& d = g_Docs[g_CurWin];
  const std::string sounds = d.Folder, out = Top() + "out/";
  d.CurDef = 7;
  desk_.ExpectOpenFile(Chosen(sounds + "beep.wav"));
  Frame().Grid_DblClick(DefList::Grid1);
  ASSERT_EQ(d.Wav[7].File, "beep.wav");

  desk_.ExpectSaveFile(Chosen(out + "song2.nxl"));
  ExpectNote(A::Cancel, {"beep.wav"}, out);
  Frame().Menu("Menu_File_SaveAs")->trigger();
  EXPECT_EQ(g_SaveCancel, -1);
  EXPECT_FALSE(fs::exists(out + "song2.nxl"));
  EXPECT_EQ(d.FilePath, chart);
  EXPECT_EQ(d.Folder, sounds);
  EXPECT_TRUE(Modified());
  g_SaveCancel = 0;

  // Another name in the chart's own folder: nothing is left behind.
  desk_.ExpectSaveFile(Chosen(sounds + "copy.nxl"));
  Frame().Menu("Menu_File_SaveAs")->trigger();
  EXPECT_EQ(g_SaveCancel, 0);
  EXPECT_NE(testsupport::ReadAll(sounds + "copy.nxl").find("#WAV07 beep.wav\r\n"), std::string::npos);

  // OK: written into out/, which becomes the definitions' folder.
  desk_.ExpectSaveFile(Chosen(out + "song2.nxl"));
  ExpectNote(A::Ok, {"beep.wav"}, out);
  Frame().Menu("Menu_File_SaveAs")->trigger();
  EXPECT_EQ(g_SaveCancel, 0);
  EXPECT_TRUE(fs::exists(out + "song2.nxl"));
  EXPECT_EQ(d.Folder, out);
  EXPECT_FALSE(Modified());
}

// The batch load from the top folder would leave beep.wav behind: Cancel keeps the dialog open
// with nothing applied; OK loads.
TEST_F(DefFolderTest, ABatchLoadFromAnotherFolderTellsFirst) {
  ASSERT_TRUE(Start({Song("sounds/", "song2.nxl")}));
  DocData& d = g_Docs[g_CurWin];
  const std::string sounds = d.Folder, top = Top();
  d.Wav[7].File = "beep.wav";
  const std::vector<DefEntry> before = d.Wav;
  Frame().SelectListRow(DefList::Grid1, 8);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = Frame().findChild<WavLump*>("WavLump");
    ASSERT_NE(dlg, nullptr);
    seen = true;
    dlg->Dir1_Change(top);
    ASSERT_EQ(dlg->File1()->count(), 1);
    dlg->File1()->setCurrentRow(0, QItemSelectionModel::Select);
    ExpectNote(A::Cancel, {"beep.wav"}, top);
    dlg->OKButton()->click();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(d.Folder, sounds);
    EXPECT_EQ(d.Wav, before);
    // Loaded over row 07 itself, beep.wav is no longer named.
    dlg->List1_Click(6);
    dlg->OKButton()->click();
    EXPECT_FALSE(dlg->isVisible());
    if (dlg->isVisible()) dlg->CancelButton_Click();  // an unasked note was cancelled: end the dialog
  });
  Frame().Menu("GridM_WavA")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(d.Folder, top);
  EXPECT_EQ(d.Wav[7], (DefEntry{"local.wav", ""}));
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 1u);
}

// The sample names sounds that are not shipped: moving away from them is no loss. Once one of
// them is there, it is named.
TEST_F(DefFolderTest, TheSamplesMissingSoundsBringNoNote) {
  ASSERT_TRUE(Start({Song("", "song.nxl")}));
  DocData& d = g_Docs[g_CurWin];
  const std::string top = d.Folder, sounds = top + "sounds/", out = top + "out/";
  desk_.ExpectSaveFile(Chosen(out + "song.nxl"));
  Frame().Menu("Menu_File_SaveAs")->trigger();
  EXPECT_TRUE(fs::exists(out + "song.nxl"));
  d.CurDef = 2;
  desk_.ExpectOpenFile(Chosen(sounds + "beep.wav"));
  Frame().Grid_DblClick(DefList::Grid1);
  ASSERT_EQ(d.Folder, sounds);
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 0u);

  testsupport::WriteAll(sounds + "kick.wav", "RIFF");
  desk_.ExpectOpenFile(Chosen(top + "local.wav"));
  ExpectNote(A::Ok, {"kick.wav", "beep.wav"}, top);
  Frame().FileButton(4)->click();
  EXPECT_EQ(d.Folder, top);
  EXPECT_EQ(d.Pre, "local.wav");
}

}  // namespace
