// Opening by extension: drops on the frame and on a canvas, the script choice, the window limit,
// charts and scripts that fail to read.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include "chartfmt/globals.h"
#include "chartfmt/scriptreg.h"
#include "chartview/form1_calc.h"
#include "chartview/formglobals.h"
#include "chartview/picturebox.h"
#include "frame/frmscrsel.h"
#include "frame/queryopen.h"
#include "frame/settings.h"
#include "frame_fixture.h"

using namespace mk;
using testsupport::CallKind;
using testsupport::FrameTest;

namespace fs = std::filesystem;

namespace {

// Collects the title of each chart window from slot 1 up, skipping slots where WinAt gives null,
// so a position in the result is not a window number: after Start() the untitled start window is
// c[0].
std::vector<std::string> Captions() {
  std::vector<std::string> out;
  for (size_t i = 1; i < g_Wins.size(); ++i)
    if (Form1* w = WinAt(static_cast<int>(i))) out.push_back(w->windowTitle().toStdString());
  return out;
}

TEST_F(FrameTest, DroppedFilesOpenInOrderAndOnlyALastUnknownFileBeeps) {
  ASSERT_TRUE(Start());
  // The unknown file comes last here, so this drop is the one that beeps.
  Frame().MDIForm_OLEDragDrop({Sample("simple_sample.s4k"), "/x/a.unknown"});
  Pump();
  EXPECT_EQ(desk_.CountOf(CallKind::Beep), 1u);
  // The unknown file comes first here, so the beep count staying at 1 shows it is passed over
  // silently when others follow it.
  Frame().MDIForm_OLEDragDrop({"/x/a.unknown", Sample("tapline_sample.tpl"), Sample("dual_sample.scd")});
  Pump();
  EXPECT_EQ(desk_.CountOf(CallKind::Beep), 1u);
  const std::vector<std::string> c = Captions();
  // The start window plus the three known files; the frame drop opens each file in a window of its
  // own, in the order dropped.
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[1].substr(0, 17), "simple_sample.s4k");
  EXPECT_EQ(c[2].substr(0, 18), "tapline_sample.tpl");
  EXPECT_EQ(c[3].substr(0, 15), "dual_sample.scd");
  // The last file opened becomes the current window.
  EXPECT_EQ(g_CurWin, 4);
}

TEST_F(FrameTest, ADropOnACanvasAsksWhereToLoad) {
  ASSERT_TRUE(Start());
  Form1* w = WinAt(1);
  const std::vector<std::string> file{Sample("nexal_sample.nxl")};
  const std::string question = "ドロップされたウインドウに読み込みますか？\r\n(いいえ で新規に開く)";
  // Cancel leaves everything as it was: g_OpenCount stays at the one start window.
  desk_.ExpectMessageBox(plat::MsgAnswer::Cancel,
                         {.text = question, .title = "確認", .buttons = plat::MsgButtons::YesNoCancel});
  emit w->Picture1()->FilesDropped(file);
  Pump();
  EXPECT_EQ(g_OpenCount, 1);
  // No opens a new window, so w keeps its untitled chart, which the "新規" title prefix checks.
  desk_.ExpectMessageBox(plat::MsgAnswer::No);
  emit w->Picture1()->FilesDropped(file);
  Pump();
  EXPECT_EQ(g_OpenCount, 2);
  EXPECT_EQ(w->windowTitle().left(2).toStdString(), "新規");
  // The file is open in the new window now: dropped again, that window comes forward unasked.
  Activate(w);
  // No message box is expected before this drop, so a question here would fail the test; the open
  // count staying at 2 shows nothing was reread.
  emit w->Picture1()->FilesDropped(file);
  Pump();
  EXPECT_EQ(g_OpenCount, 2);
  EXPECT_NE(g_CurWin, w->WinNo());
  std::filesystem::copy_file(Sample("nexal_sample.nxl"), Install() + "other.nxl");
  // Yes reads the new file into w itself: the count stays at 2 and w's title changes.
  desk_.ExpectMessageBox(plat::MsgAnswer::Yes);
  emit w->Picture1()->FilesDropped({Install() + "other.nxl"});
  Pump();
  EXPECT_EQ(g_OpenCount, 2);
  EXPECT_EQ(w->windowTitle().toStdString().substr(0, 9), "other.nxl");
  EXPECT_EQ(desk_.CountOf(CallKind::Beep), 0u);
  desk_.ClearCalls();
  // No Pump is needed: an extension no script claims beeps at once, before any queued work.
  emit w->Picture1()->FilesDropped({"/x/readme.txt"});
  EXPECT_EQ(desk_.CountOf(CallKind::Beep), 1u);
}

TEST_F(FrameTest, ADropOnAModifiedChartWithACancelledSaveKeepsIt) {
  ASSERT_TRUE(Start({Sample("simple_sample.s4k")}));
  Form1* w = WinAt(1);
  // Dirty at -1 marks the chart modified, which brings up the save question after the drop
  // question.
  g_Docs[1].Dirty = -1;
  g_Docs[1].Title = "changed";
  desk_.ExpectMessageBox(plat::MsgAnswer::Yes);  // into this window
  desk_.ExpectMessageBox(plat::MsgAnswer::Yes, {.text = ModifiedQuestion("simple_sample.s4k")});
  // With the save dialog cancelled, the load is abandoned and the chart keeps its changed title
  // and dirty mark. g_SaveCancel and the wait cursor are also checked as reset.
  desk_.ExpectSaveFile(testsupport::Cancelled());
  EXPECT_EQ(Frame().QueryScriptOpen(Sample("nexal_sample.nxl"), 1), 0);
  EXPECT_EQ(WinAt(1), w);
  EXPECT_EQ(g_Docs[1].Title, "changed");
  EXPECT_EQ(g_Docs[1].Dirty, -1);
  EXPECT_EQ(g_SaveCancel, 0);
  EXPECT_FALSE(desk_.WaitCursorOn());
}

TEST_F(FrameTest, SeveralScriptsForOneExtensionAreChosenInTheDialog) {
  // Makes a second script for the .nxl extension by cutting the second CRLF line out of a copy of
  // nexal.dfn and putting "Other NXL" in its place. eol is the offset just past the first CRLF,
  // eol2 just past the second.
  std::string nexal = testsupport::ReadAll(Install() + "nexal.dfn");
  const size_t eol = nexal.find("\r\n") + 2;
  const size_t eol2 = nexal.find("\r\n", eol) + 2;
  nexal.replace(eol, eol2 - eol, "Other NXL\r\n");
  dir_.Write("zother.dfn", nexal);
  ASSERT_TRUE(Start());
  std::vector<int16_t> seen;
  int16_t seenWin = 0;
  ScriptChoice answer;
  // The chooser records the candidates and the window number it was given and returns whatever
  // `answer` holds at the time of the call.
  Frame().SetScriptChooser([&](const std::string&, const std::vector<int16_t>& c, int16_t win) {
    seen = c;
    seenWin = win;
    return answer;
  });
  // A skipped choice makes QueryScriptOpen return 0 and open nothing.
  answer.skipped = true;
  EXPECT_EQ(Frame().QueryScriptOpen(Sample("nexal_sample.nxl"), -1), 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seenWin, -1);
  // Choosing seen[1] opens a new window read with that script, whose title then names it.
  answer = ScriptChoice{false, seen[1], false};
  EXPECT_EQ(Frame().QueryScriptOpen(Sample("nexal_sample.nxl"), -1), 1);
  Pump();
  EXPECT_EQ(g_OpenCount, 2);
  EXPECT_EQ(g_Docs[g_CurWin].ScriptNo, seen[1]);
  EXPECT_EQ(WinAt(g_CurWin)->windowTitle().toStdString(), "nexal_sample.nxl - Other NXL");
  WinAt(g_CurWin)->CloseWithoutQuestion();
  Pump();

  // File > Open: the file type's script where it is one of them, else the same choice, which
  // leaves the window to File > Open.
  const int16_t nexalNo = seen[0], other = seen[1], dual = CandidateScripts("scd").at(0);
  seen.clear();
  for (const int16_t type : {other, nexalNo}) {
    desk_.ExpectOpenFile(testsupport::Chosen(Sample("nexal_sample.nxl"), type));
    Frame().Menu_File_Open_Click();
    Pump();
    EXPECT_EQ(g_Docs[g_CurWin].ScriptNo, type);
    // When the chosen file type is one of the extension's candidates, the chooser is not called at
    // all.
    EXPECT_TRUE(seen.empty());
    WinAt(g_CurWin)->CloseWithoutQuestion();
    Pump();
  }
  answer = ScriptChoice{false, other, false};
  desk_.ExpectOpenFile(testsupport::Chosen(Sample("nexal_sample.nxl"), dual));
  Frame().Menu_File_Open_Click();
  Pump();
  // With a foreign type the chooser is asked with both .nxl candidates and window 0. The script it
  // returns is the one used.
  EXPECT_EQ(seen, (std::vector<int16_t>{nexalNo, other}));
  EXPECT_EQ(seenWin, 0);
  EXPECT_EQ(g_Docs[g_CurWin].ScriptNo, other);
}

// File > Open reads a file with the script its extension belongs to, whatever the file type, so
// that its save writes it back as it was; only an extension no script claims goes by the type.
TEST_F(FrameTest, FileOpenReadsEachSampleWithItsOwnScriptWhateverTheFileType) {
  ASSERT_TRUE(Start());
  // Each script number from 1 to g_ScriptCount is tried as the file type against each sample, with
  // a fresh copy per pair so that no save touches the samples themselves.
  for (int type = 1; type <= g_ScriptCount; ++type) {
    for (const char* sample : {"nexal_sample.nxl", "simple_sample.s4k", "dual_sample.scd", "tapline_sample.tpl"}) {
      SCOPED_TRACE(std::string(sample) + " as type " + std::to_string(type));
      const std::string path = Install() + std::to_string(type) + "_" + sample;
      fs::copy_file(Sample(sample), path);
      desk_.ExpectOpenFile(testsupport::Chosen(path, type));
      Frame().Menu_File_Open_Click();
      Pump();
      const int16_t w = g_CurWin;
      // Whatever the chosen type, the script is the first candidate for the file's extension, and
      // the chart opens unmodified.
      EXPECT_EQ(g_Docs[w].ScriptNo, CandidateScripts(FileExtension(path)).at(0));
      EXPECT_EQ(g_Docs[w].Dirty, 0);
      Frame().SetDirty();
      Frame().QuerySaveAs();
      // Saving after SetDirty writes to the chart's own path, and the bytes must equal the
      // sample's. A script that reads the file differently would show up here.
      EXPECT_EQ(testsupport::ReadAll(path), testsupport::ReadAll(Sample(sample)));
      WinAt(w)->CloseWithoutQuestion();
      Pump();
    }
  }
  // No save dialog and no message came up in any of the runs.
  EXPECT_EQ(desk_.CountOf(CallKind::SaveFile), 0u);
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 0u);
}

TEST_F(FrameTest, TheWindowLimitIsCheckedAfterTheQuestion) {
  // The ini lowers the window limit to 2, which the two charts given to Start() already reach.
  dir_.Write("Mirkan.ini", "[Default]\r\nMaxWindows=2\r\n");
  ASSERT_TRUE(Start({Sample("nexal_sample.nxl"), Sample("simple_sample.s4k")}));
  ASSERT_EQ(g_OpenCount, 2);
  // The drop question is asked before the limit is checked: answering No asks for a new window,
  // and only then does the warning come.
  desk_.ExpectMessageBox(plat::MsgAnswer::No);
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.text = "2個以上のウインドウを開くことはできません",
                                               .title = "警告",
                                               .icon = plat::MsgIcon::Critical});
  EXPECT_EQ(Frame().QueryScriptOpen(Sample("dual_sample.scd"), 1), 0);
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "個以上のウインドウ"});
  // The toolbar's New button is checked against the same limit.
  Frame().Toolbar1_ButtonClick("TB1_New");
  EXPECT_EQ(g_OpenCount, 2);
}

TEST_F(FrameTest, AMissingChartIsReportedAndTakesNoWindow) {
  ASSERT_TRUE(Start({Sample("simple_sample.s4k")}));
  const std::string missing = Install() + "gone/lost.nxl";
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok,
                         {.textContains = missing, .title = "エラー", .icon = plat::MsgIcon::Critical});
  // The missing file is reported in an error box. QueryScriptOpen returns 0, the start window
  // stays current, and slot 1 is left unused.
  EXPECT_EQ(Frame().QueryScriptOpen(missing, -1), 0);
  Pump();
  EXPECT_EQ(g_OpenCount, 1);
  EXPECT_EQ(g_SlotUsed[1], 0);
  EXPECT_NE(WinAt(1), nullptr);
  EXPECT_EQ(g_CurWin, 1);
  EXPECT_TRUE(Frame().Label10()->isEnabled());
  EXPECT_FALSE(desk_.WaitCursorOn());
}

TEST_F(FrameTest, AScriptThatFailsWhenAWindowReadsItOnlyKeepsThatWindowFromOpening) {
  ASSERT_TRUE(Start({Sample("simple_sample.s4k")}));
  const int16_t nexal = g_DefaultScript;
  // The lane section holds a line with only a name, which the script reader rejects when a window
  // reads the script.
  dir_.Write("nexal.dfn", "#DFN\r\nNexal\r\n#EXT NXL\r\n#LANE\r\nonly a name\r\n#EOL\r\n");
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.title = "エラー"});
  Frame().Menu_File_New_N_Click(nexal);
  Pump();
  // The failure is confined to the new window: the frame neither ends nor calls its quit hook.
  EXPECT_FALSE(Frame().Ended());
  EXPECT_FALSE(quit_);
  EXPECT_EQ(g_OpenCount, 1);
  EXPECT_NE(WinAt(1), nullptr);
  EXPECT_EQ(g_SlotUsed[1], 0);
  // With the script file gone, opening a chart of that extension fails the same way, with an error
  // and no window.
  std::remove((Install() + "nexal.dfn").c_str());
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.title = "エラー"});
  EXPECT_EQ(Frame().QueryScriptOpen(Sample("nexal_sample.nxl"), -1), 0);
  EXPECT_EQ(g_OpenCount, 1);
}

// A chart file that exists but does not read is reported by every way of opening it before a
// window is taken or reused: the window that would have been reused keeps its chart and stays.
TEST_F(FrameTest, ABrokenChartIsReportedBeforeAnyWindowIsTakenOrReused) {
  // The BPM value overflows, so reading fails on the chart's second line. That is why the expected
  // message carries the path followed by "2行目: ".
  dir_.Write("broken.nxl", "#TITLE broken\r\n#BPM 1e999\r\n");
  const std::string broken = Install() + "broken.nxl";
  const testsupport::MsgMatch fault{.textContains = broken + "\r\n2行目: ",
                                    .title = "エラー",
                                    .icon = plat::MsgIcon::Critical};
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, fault);
  ASSERT_TRUE(Start({broken, Sample("simple_sample.s4k")}));  // the command line
  // Only the readable chart got a window; the broken one was reported during start-up.
  ASSERT_EQ(Captions(), std::vector<std::string>{"simple_sample.s4k - " + ScriptTitle(g_Docs[1].ScriptNo)});
  const int16_t simple = g_Docs[1].ScriptNo, nexal = g_DefaultScript;
  g_Docs[1].Title = "kept";
  Frame().SetDirty();
  g_FirstOpen = 0;  // File > Open replaces the current chart
  // Checks after each way of opening that window 1 still holds its edited chart with its script,
  // that g_SlotUsed[0] is -1, and that the wait cursor is off. desk_.Verify() confirms that every
  // expected dialog came up.
  const auto kept = [&](const char* how) {
    Pump();
    EXPECT_EQ(g_OpenCount, 1) << how;
    ASSERT_NE(WinAt(1), nullptr) << how;
    EXPECT_EQ(g_Docs[1].Title, "kept") << how;
    EXPECT_EQ(g_Docs[1].ScriptNo, simple) << how;
    EXPECT_EQ(g_SlotUsed[0], -1) << how;
    EXPECT_FALSE(desk_.WaitCursorOn()) << how;
    desk_.Verify();
  };

  desk_.ExpectOpenFile(testsupport::Chosen(broken, nexal));
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, fault);  // and no save question before it
  Frame().Menu_File_Open_Click();
  kept("File > Open");
  desk_.ExpectMessageBox(plat::MsgAnswer::Yes, {.title = "確認"});  // into the window it was dropped on
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, fault);
  EXPECT_EQ(Frame().QueryScriptOpen(broken, 1), 0);
  kept("drop on the canvas");
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, fault);
  Frame().MDIForm_OLEDragDrop({broken});
  kept("drop on the frame");
  // A recent entry reuses only an unchanged window, so the dirty mark is cleared to make this path
  // reach the reuse case.
  g_Docs[1].Dirty = 0;  // the one unchanged window: a recent entry would reuse it
  g_RecentFiles[0] = broken;
  g_RecentScripts[0] = ScriptTitle(nexal);
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, fault);
  Frame().Menu_File_Recent_Click(1);
  kept("recent entry");

  // A script that fails when read keeps the window just the same.
  dir_.Write("nexal.dfn", "#DFN\r\nNexal\r\n#EXT NXL\r\n#LANE\r\nonly a name\r\n#EOL\r\n");
  desk_.ExpectMessageBox(plat::MsgAnswer::Yes, {.title = "確認"});
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "nexal.dfn", .title = "エラー"});
  EXPECT_EQ(Frame().QueryScriptOpen(Sample("nexal_sample.nxl"), 1), 0);
  kept("failing script");
}

}  // namespace

namespace {

TEST_F(FrameTest, TheScriptChoiceDialogOffersTheCandidatesAndClosesOnlyByItsButtons) {
  ASSERT_TRUE(Start());
  FrmScrSel dlg(&Frame());
  // Builds a path longer than the label shows, so the label keeps only its last 37 characters
  // after "...".
  const std::string longPath = "/" + std::string(30, 'd') + "/" + std::string(20, 'f') + ".nxl";
  // Window -1 leaves the "into this window" box checked and disabled.
  dlg.GetData(longPath, {3, 1}, -1);
  EXPECT_EQ(dlg.List1()->count(), 2);
  EXPECT_EQ(dlg.List1()->item(0)->text().toStdString(), ScriptTitle(3));
  EXPECT_EQ(dlg.Label1()->text().toStdString(), "..." + longPath.substr(longPath.size() - 37));
  EXPECT_TRUE(dlg.Check1()->isChecked());
  EXPECT_FALSE(dlg.Check1()->isEnabled());
  dlg.show();
  EXPECT_FALSE(dlg.close());  // the close box is refused
  dlg.List1()->setCurrentRow(1);
  // Command1 accepts the selected row, so the second candidate is returned with skipped 0.
  dlg.Command1()->click();
  int16_t script = 0, skipped = 7;
  dlg.SendData(script, skipped);
  EXPECT_EQ(script, 1);
  EXPECT_EQ(skipped, 0);
  // With window 1 the box can be changed and starts unchecked.
  dlg.GetData("/a.nxl", {2, 4}, 1);
  EXPECT_FALSE(dlg.Check1()->isChecked());
  EXPECT_TRUE(dlg.Check1()->isEnabled());
  EXPECT_FALSE(dlg.Check1()->isHidden());
  dlg.GetData("/a.nxl", {2, 4}, 0);  // File > Open and the recent list place the chart themselves
  EXPECT_TRUE(dlg.Check1()->isHidden());
  dlg.GetData("/a.nxl", {2, 4}, 1);
  EXPECT_EQ(dlg.Label1()->text().toStdString(), "/a.nxl");
  // Command2 skips: SendData gives the first candidate and skipped -1.
  dlg.Command2()->click();
  dlg.SendData(script, skipped);
  EXPECT_EQ(script, 2);
  EXPECT_EQ(skipped, -1);
  // By keyboard: Down to the second candidate, Enter for "開く".
  dlg.GetData("/a.nxl", {2, 4}, 1);
  dlg.show();
  QTest::keyClick(dlg.List1(), Qt::Key_Down);
  QTest::keyClick(dlg.List1(), Qt::Key_Return);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  dlg.SendData(script, skipped);
  EXPECT_EQ(script, 4);
  EXPECT_EQ(skipped, 0);
}

}  // namespace
