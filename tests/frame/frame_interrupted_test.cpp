// A chart whose last save was cut off: its open names what that save left and what each file
// holds, offers to put the content from before the save back (default no), says after a restore
// which files stay, and removes nothing.
#include <unistd.h>

#include "chartfmt/globals.h"
#include "frame/interrupted.h"
#include "frame_fixture.h"
#include "platform/core/saveleftovers.h"
#include "platform/core/textfile.h"

using namespace mk;
using testsupport::FrameTest;

namespace {

TEST_F(FrameTest, AnInterruptedSaveIsSaidAtTheOpenAndItsBackupPutBackOnlyOnYes) {
  ASSERT_TRUE(Start());
  testsupport::TempDir charts;
  const std::string old = testsupport::ReadAll(Sample("nexal_sample.nxl"));
  ASSERT_FALSE(old.empty());
  const std::string cut = old + "\r\n";  // what the cut-off save had written: still a chart
  for (const plat::MsgAnswer answer : {plat::MsgAnswer::No, plat::MsgAnswer::Yes}) {
    const std::string name = answer == plat::MsgAnswer::Yes ? "yes.nxl" : "no.nxl";
    SCOPED_TRACE(name);
    const std::string p = charts.Write(name, old);
    ASSERT_EQ(::link(p.c_str(), charts.Path(name + ".link").c_str()), 0);  // saved in place, with a backup
    plat::SetWriteStopHookForTests([](plat::WriteStep s) { return s == plat::WriteStep::Committed; });
    std::string error;
    EXPECT_FALSE(plat::WriteFileAtomic(p, cut, error));
    plat::SetWriteStopHookForTests(nullptr);
    const std::string temp = charts.Write("." + name + ".tmpAbc123", "half of a ch");
    const std::string cutOff = charts.Write("." + name + ".bak-Cut123", "half of an ol");  // never offered
    const std::vector<plat::SaveLeftover> found = plat::FindSaveLeftovers(p);
    ASSERT_EQ(found.size(), 3u);
    ASSERT_NE(mk::BackupToOffer(found), nullptr);
    const std::string backup = mk::BackupToOffer(found)->path;
    EXPECT_EQ(testsupport::ReadAll(backup), old);

    desk_.ClearCalls();
    desk_.ExpectMessageBox(answer, {.title = "確認", .buttons = plat::MsgButtons::YesNoDefaultNo});
    if (answer == plat::MsgAnswer::Yes)  // then: which files stay
      desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "保存前の内容に戻しました。", .title = "確認"});
    ASSERT_EQ(Frame().QueryScriptOpen(p, -1), 1);
    Pump();
    EXPECT_EQ(g_Docs[g_CurWin].FilePath, p);
    const std::vector<testsupport::DesktopCall> asked = desk_.CallsOf(testsupport::CallKind::MessageBox);
    ASSERT_EQ(asked.size(), answer == plat::MsgAnswer::Yes ? 2u : 1u);
    for (const std::string& part :
         std::vector<std::string>{p, backup + "\r\n　保存前の内容（" + std::to_string(old.size()) + " バイト",
                                  temp + "\r\n　保存しようとしていた内容",
                                  cutOff + "\r\n　書きかけの控え（保存前の内容、途中までのことがあります。",
                                  "このファイルは保存前の内容と一致しません。",
                                  "保存前の内容 " + backup + "（" + std::to_string(old.size()) + " バイト、",
                                  " をこのファイルに戻しますか？"})
      EXPECT_NE(asked[0].text.find(part), std::string::npos) << part << "\n" << asked[0].text;
    if (asked.size() == 2) {
      for (const std::string& part : {backup, temp, cutOff})
        EXPECT_NE(asked[1].text.find("\r\n" + part), std::string::npos) << part << "\n" << asked[1].text;
    }
    EXPECT_EQ(testsupport::ReadAll(p), answer == plat::MsgAnswer::Yes ? old : cut);
    // Nothing removed: the user decides what goes.
    EXPECT_EQ(testsupport::ReadAll(backup), old);
    EXPECT_EQ(testsupport::ReadAll(temp), "half of a ch");
    EXPECT_EQ(testsupport::ReadAll(cutOff), "half of an ol");
  }
}

// A save cut off before the chart was touched: the open says that the chart holds the content
// from before the save, that the files left may go, and offers nothing to put back.
TEST_F(FrameTest, AChartTheCutOffSaveNeverTouchedIsSaidUnchanged) {
  ASSERT_TRUE(Start());
  testsupport::TempDir charts;
  const std::string old = testsupport::ReadAll(Sample("nexal_sample.nxl"));
  const std::string p = charts.Write("same.nxl", old);
  ASSERT_EQ(::link(p.c_str(), charts.Path("same.nxl.link").c_str()), 0);
  plat::SetWriteStopHookForTests([](plat::WriteStep s) { return s == plat::WriteStep::BackupWhole; });
  std::string error;
  EXPECT_FALSE(plat::WriteFileAtomic(p, old + "\r\n", error));
  plat::SetWriteStopHookForTests(nullptr);
  const std::vector<plat::SaveLeftover> found = plat::FindSaveLeftovers(p);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(mk::CompareWithBackup(p, found), mk::ChartBeside::SameAsBackup);
  desk_.ClearCalls();
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "このファイルは保存前の内容 " + found[0].path +
                                                               " と同じです（保存で変更されていません）。",
                                               .title = "警告",
                                               .buttons = plat::MsgButtons::Ok});
  ASSERT_EQ(Frame().QueryScriptOpen(p, -1), 1);
  Pump();
  EXPECT_EQ(desk_.CallsOf(testsupport::CallKind::MessageBox).size(), 1u);
  EXPECT_EQ(testsupport::ReadAll(p), old);
  EXPECT_EQ(testsupport::ReadAll(found[0].path), old);
}

}  // namespace
