// The save's warning through the frame: free statements the file would read as chart content are
// taken in and the window then shows what the file reopens as; every path to a save can be
// declined at the warning, leaving window, mark and file as they were.
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/globals.h"
#include "chartview/form1_calc.h"
#include "chartview/formglobals.h"
#include "frame/queryopen.h"
#include "frame_fixture.h"
#include "platform/core/findfile.h"

using namespace mk;
using testsupport::CallKind;
using testsupport::Caption;
using testsupport::Chosen;
using testsupport::FrameTest;

namespace fs = std::filesystem;

namespace {

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The chart a window shows after opening path with doc's script.
DocData Reopened(const DocData& doc, const std::string& path) {
  DocData back = EmptyChartOf(doc);
  const ChartReadResult r = ReadChartFile(back, path, FileTitle(path), false);
  EXPECT_TRUE(r.ok) << ChartReadMessage(r);
  return back;
}

const plat::MsgButtons kOkCancel = plat::MsgButtons::OkCancel;
const plat::MsgButtons kKeeping = plat::MsgButtons::OkCancelDefaultCancel;

TEST_F(FrameTest, TypedFreeLinesThatTheFileReadsAsObjectsAreTakenInAndTheWindowShowsWhatTheFileReopensAs) {
  const struct {
    const char* sample;
    const char* line;
    int lane, measure, tick, value;
  } cases[] = {
      {"simple_sample.s4k", "#001D:0303", 3, 1, 96, 3},
      {"nexal_sample.nxl", "#000K4:0A", 4, 0, 0, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    Fresh();
    const std::string path = Install() + "copy_" + c.sample;
    fs::copy_file(Sample(c.sample), path);
    ASSERT_TRUE(Start({path}));
    DocData& d = g_Docs[g_CurWin];
    Frame().Tab1_Switch(3);
    QPlainTextEdit* free = Frame().Text6();
    const int line = LineCount(d.FreeText) + 1;
    free->setPlainText(free->toPlainText() + QString::fromStdString(std::string(c.line) + "\n#MEMO kept\n"));
    ASSERT_EQ(d.Obj[c.lane].Mes[c.measure].Obj[c.tick], 0);

    desk_.ExpectMessageBox(plat::MsgAnswer::Ok,
                           {.textContains = "Free タブ " + std::to_string(line) + " 行目：「" + c.line + "」",
                            .title = "警告",
                            .buttons = kOkCancel,
                            .icon = plat::MsgIcon::Exclamation});
    Frame().QuerySaveAs();  // Ctrl+S
    Pump();
    desk_.Verify();

    // The window holds the objects, the box only the line no reader takes, and no mark.
    EXPECT_EQ(d.Obj[c.lane].Mes[c.measure].Obj[c.tick], c.value);
    EXPECT_EQ(d.FreeText.find(c.line), std::string::npos);
    EXPECT_NE(d.FreeText.find("#MEMO kept\r\n"), std::string::npos);
    EXPECT_EQ(free->toPlainText().toStdString().find(c.line), std::string::npos);
    EXPECT_EQ(d.Dirty, 0);
    EXPECT_EQ(Caption(g_CurWin).find('*'), std::string::npos);
    // The file reopens as the window shows it, and holds what the window writes.
    const DocData back = Reopened(d, path);
    EXPECT_EQ(back.FreeText, d.FreeText);
    EXPECT_EQ(ChartText(back, 0), ChartText(d, 0));
    EXPECT_EQ(testsupport::ReadAll(path), ChartBytes(d, 0));

    // Saved again: nothing to tell.
    Frame().SetDirty();
    Frame().QuerySaveAs();
    EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 1u);
  }
}

// A typed Free-tab line that the file would not hold as typed (a comment the save drops, a line it
// prints otherwise) is marked in the warning, whose Enter then keeps the file and the line in the
// tab; a line the file holds as typed leaves OK the default.
TEST_F(FrameTest, EnterAtTheSaveWarningKeepsATypedLineTheFileWouldNotHold) {
  const struct {
    const char* line;
    bool held;  // the saved file holds it as typed
  } cases[] = {
      {"; my memo", false},
      {"#wav0A lower.wav", false},
      {"#WAV0B typed.wav", true},
      {";WAV05 note", true},  // a definition's comment, printed as typed
  };
  const std::string mark = "（このままの形ではファイルに書かれません）";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Fresh();
    const std::string path = Install() + "memo.nxl";
    fs::copy_file(Sample("nexal_sample.nxl"), path, fs::copy_options::overwrite_existing);
    const std::string bytes = testsupport::ReadAll(path);
    ASSERT_TRUE(Start({path}));
    DocData& d = g_Docs[g_CurWin];
    Frame().Tab1_Switch(3);
    QPlainTextEdit* free = Frame().Text6();
    free->setPlainText(free->toPlainText() + QString::fromStdString(std::string(c.line) + "\n"));
    const std::string typed = d.FreeText;
    const std::string listed = std::string("「") + c.line + "」";

    // Enter gives the default answer.
    const plat::MsgAnswer enter = c.held ? plat::MsgAnswer::Ok : plat::MsgAnswer::Cancel;
    desk_.ExpectMessageBox(enter, {.textContains = c.held ? listed + "\r\n" : listed + mark,
                                   .title = "警告",
                                   .buttons = c.held ? kOkCancel : kKeeping});
    Frame().QuerySaveAs();  // Ctrl+S
    Pump();
    desk_.Verify();
    if (c.held) {
      EXPECT_NE(testsupport::ReadAll(path).find(std::string(c.line) + "\r\n"), std::string::npos);
      EXPECT_EQ(d.Dirty, 0);
      continue;
    }
    EXPECT_EQ(testsupport::ReadAll(path), bytes);
    EXPECT_EQ(d.FreeText, typed);
    EXPECT_NE(free->toPlainText().toStdString().find(c.line), std::string::npos);
    EXPECT_NE(d.Dirty, 0);
  }
}

// Every way to a save stops at the warning's Cancel: nothing is written, and the window, its mark
// and its text stay as they were, ready to be edited; the close or the quit that asked for the
// save does not go on.
TEST_F(FrameTest, CancelAtTheSaveWarningWritesNothingOnEveryPathToASave) {
  // ask: the dialogs before the warning; save: the command.
  const struct {
    const char* what;
    std::function<void(const std::string& path)> ask;
    std::function<void()> save;
  } cases[] = {
      {"File > Save", [](const std::string&) {}, [this] { Frame().QuerySaveAs(); }},
      {"File > Save As", [this](const std::string& path) { desk_.ExpectSaveFile(Chosen(path)); },
       [this] {
         Frame().QuerySave(-1);
         EXPECT_EQ(g_SaveCancel, -1);
         g_SaveCancel = 0;
       }},
      {"closing the window",
       [this](const std::string& path) {
         desk_.ExpectMessageBox(plat::MsgAnswer::Yes, {.text = ModifiedQuestion(FileTitle(path))});
         desk_.ExpectSaveFile(Chosen(path));
       },
       [] { WinAt(1)->close(); }},
      {"quitting",
       [this](const std::string& path) {
         desk_.ExpectMessageBox(plat::MsgAnswer::Yes, {.text = ModifiedQuestion(FileTitle(path))});
         desk_.ExpectSaveFile(Chosen(path));
       },
       [this] {
         EXPECT_FALSE(Frame().close());
         EXPECT_FALSE(Frame().Ended());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const std::string path = Install() + "cancel.s4k";
    fs::copy_file(Sample("simple_sample.s4k"), path);
    ASSERT_TRUE(Start({path}));
    const std::string bytes = testsupport::ReadAll(path);
    DocData& d = g_Docs[1];
    ASSERT_FALSE(d.Keys.Title.empty());
    Frame().Field(HeaderText::Text1)->setText(QString::fromStdString("김철수"));
    Frame().Tab1_Switch(3);
    Frame().Text6()->setPlainText(QStringLiteral("#MEMO café\n#001D:0303\n"));
    const std::string free = d.FreeText, text = ChartText(d, 0);
    ASSERT_EQ(d.Dirty, -1);

    // OK would write "?" for what the user typed: Enter and Escape keep the file.
    c.ask(path);
    desk_.ExpectMessageBox(plat::MsgAnswer::Cancel,
                           {.textContains = "次の項目は譜面ファイルにそのままでは保存できません",
                            .title = "警告",
                            .buttons = kKeeping});
    c.save();
    Pump();
    desk_.Verify();
    ASSERT_NE(WinAt(1), nullptr);
    EXPECT_EQ(g_SaveCancel, 0);  // read and cleared by whoever asked for the save
    EXPECT_EQ(testsupport::ReadAll(path), bytes);
    EXPECT_EQ(d.Dirty, -1);
    EXPECT_NE(Caption(1).find('*'), std::string::npos);
    EXPECT_EQ(d.Title, "김철수");
    EXPECT_EQ(Frame().Field(HeaderText::Text1)->text().toStdString(), "김철수");
    EXPECT_EQ(d.FreeText, free);
    EXPECT_EQ(Frame().Text6()->toPlainText().toStdString(), "#MEMO café\n#001D:0303\n");
    EXPECT_EQ(ChartText(d, 0), text);

    // OK then saves as before: the text the file cannot hold becomes what it holds.
    desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "曲名：「???」", .buttons = kKeeping});
    Frame().QuerySaveAs();
    Pump();
    desk_.Verify();
    EXPECT_EQ(d.Dirty, 0);
    EXPECT_EQ(d.Title, "???");
    EXPECT_EQ(d.FreeText, "#MEMO caf?\r\n");
    EXPECT_NE(testsupport::ReadAll(path), bytes);
  }
}

// A definition's name that the file holds in its CP932 twin (the wave dash "〜" as "～") is
// checked in the folder the save writes into: the warning names it exactly where, after the file
// is reopened, the name it holds finds through the look-up another file there than the name the
// window holds, or none. Round trip: the name is set, the chart saved (Save As into another
// folder, or Ctrl+S), read again, and its name looked up beside the file.
TEST_F(FrameTest, TheSaveChecksTheNamesInTheFolderItWritesInto) {
  const std::string dash = "波〜.zq", twin = "波～.zq";
  const struct {
    const char* what;
    std::vector<std::string> home, into;  // files beside the chart, and in the folder saved into
    bool saveAs;
    bool said;        // the warning names the definition
    bool leftBehind;  // the files the chart would no longer find are asked about first
    // Saved into a folder holding the dash alone first (Save As, nothing to say): the window then
    // shows the name as the file reads it back, and the chart lies there.
    bool savedBefore = false;
  } cases[] = {
      {"Save As into a folder holding both, from one holding the dash alone", {dash}, {dash, twin}, true, true, false},
      {"Save As into a folder holding neither, from one holding both", {dash, twin}, {}, true, false, true},
      {"Save As into a folder holding the dash alone, from one holding both", {dash, twin}, {dash}, true, false, false},
      {"Ctrl+S in a folder holding both", {dash, twin}, {}, false, true, false},
      {"A second Save As, into a folder holding both", {dash}, {dash, twin}, true, true, false, true},
      {"A second Save As, into a folder holding the dash alone", {dash}, {dash}, true, false, false, true},
      {"A second Save As, into a folder holding the twin alone", {dash}, {twin}, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    for (const std::string& f : c.home) dir_.Write("home/" + f, "ZQS1");
    for (const std::string& f : c.into) dir_.Write("into/" + f, "ZQS1");
    const std::string home = Install() + "home/", into = c.saveAs ? Install() + "into/" : home;
    fs::create_directories(into);
    const std::string chart = home + "dash.nxl", saved = into + "dash.nxl";
    fs::copy_file(Sample("nexal_sample.nxl"), chart);
    ASSERT_TRUE(Start({chart}));
    DocData& d = g_Docs[g_CurWin];
    ASSERT_FALSE(d.Utf8Bom);
    d.Wav[7].File = dash;
    Frame().SetDirty();

    if (c.savedBefore) {
      // Nothing to say there: the name the file holds finds the chosen file's copy.
      dir_.Write("before/" + dash, "ZQS1");
      desk_.ExpectSaveFile(Chosen(Install() + "before/dash.nxl"));
      Frame().QuerySave(-1);
      Pump();
      desk_.Verify();
      ASSERT_EQ(d.Dirty, 0);
      EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 0u);
      ASSERT_EQ(d.Wav[7].File, twin);  // as read back, so that a look-up by the name held finds nothing new
      desk_.ClearCalls();
    }
    if (c.saveAs) desk_.ExpectSaveFile(Chosen(saved));
    if (c.leftBehind) desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = dash, .title = "確認"});
    if (c.said)
      desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "WAV 07 のファイル名：「" + twin +
                                                                   "」（フォルダの別のファイルを指します）",
                                                   .title = "警告",
                                                   .buttons = kKeeping});
    if (c.saveAs)
      Frame().QuerySave(-1);
    else
      Frame().QuerySaveAs();
    Pump();
    desk_.Verify();
    ASSERT_EQ(d.Dirty, 0);
    EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), (c.said ? 1u : 0u) + (c.leftBehind ? 1u : 0u));

    // Reopened, the file's name finds another file than the one first chosen exactly where it was
    // said.
    const DocData back = Reopened(d, saved);
    ASSERT_EQ(back.Wav[7].File, twin);
    const std::string found = plat::FindFile(into, back.Wav[7].File), meant = plat::FindFile(into, dash);
    EXPECT_EQ(found != meant, c.said) << found << " / " << meant;
  }
}

// A free statement the reader refuses: the save says the file would not open again, in the
// reader's words, instead of naming every field as empty, and writes nothing.
TEST_F(FrameTest, ASaveThatWouldNotOpenAgainSaysWhyAndWritesNothing) {
  const std::string path = Install() + "refused.nxl";
  fs::copy_file(Sample("nexal_sample.nxl"), path);
  ASSERT_TRUE(Start({path}));
  const std::string bytes = testsupport::ReadAll(path);
  DocData& d = g_Docs[1];
  Frame().Tab1_Switch(3);
  Frame().Text6()->setPlainText(QStringLiteral("#001K1:01\n#BPM 1e999\n"));
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "保存したファイルはこのままでは開き直せません。",
                                               .title = "エラー",
                                               .buttons = plat::MsgButtons::Ok});
  Frame().QuerySaveAs();
  Pump();
  desk_.Verify();
  const std::vector<testsupport::DesktopCall> calls = desk_.CallsOf(CallKind::MessageBox);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].text.find("行目: 数値が大きすぎます\r\n「#BPM 1e999」"), std::string::npos) << calls[0].text;
  EXPECT_EQ(calls[0].text.find("曲名"), std::string::npos) << calls[0].text;
  EXPECT_EQ(testsupport::ReadAll(path), bytes);
  EXPECT_EQ(d.Dirty, -1);
  EXPECT_EQ(d.FreeText, "#001K1:01\r\n#BPM 1e999\r\n");  // nothing taken
}

// A chart file that puts objects where the grid cannot hold them: the open says what was moved
// and lost, and a save over that file asks first (Cancel keeps the file's bytes) until a save
// has written the chart; test play and a save to another file ask nothing, and the saved file
// reopens without a word.
TEST_F(FrameTest, WhatTheReadMovedOrLostIsSaidAtTheOpenAndBeforeASaveOverTheFile) {
  const std::string lost = "#002H3:" + std::string(400, '1');  // 200 codes on a back lane: one tick
  auto chart = [&](const std::string& name) {
    const std::string path = Install() + name;
    testsupport::WriteAll(path,
                          testsupport::ReadAll(Sample("nexal_sample.nxl")) + "#002K2:0102030405\r\n" + lost + "\r\n");
    return path;
  };
  const plat::MsgIcon warn = plat::MsgIcon::Exclamation;
  // The back lane's whole slot width puts the last of 200 codes (191.04) on tick 0.
  const std::string said = "書かれた位置からずらして置いたオブジェ：5 個（ずれは最大 191.04/192 小節、";

  {
    SCOPED_TRACE("a save over the file");
    const std::string path = chart("ticks.nxl");
    const std::string bytes = testsupport::ReadAll(path);
    desk_.ExpectMessageBox(plat::MsgAnswer::Ok,
                           {.textContains = said, .title = "警告", .buttons = plat::MsgButtons::Ok, .icon = warn});
    ASSERT_TRUE(Start({path}));
    Pump();
    desk_.Verify();
    DocData& d = g_Docs[g_CurWin];
    EXPECT_EQ(d.ReadLoss.lost, 199);
    // The window already differs from the file.
    EXPECT_EQ(d.Dirty, -1);
    EXPECT_NE(Caption(g_CurWin).find('*'), std::string::npos);
    const std::string opened = desk_.CallsOf(CallKind::MessageBox).back().text;
    EXPECT_NE(opened.find("失われたオブジェ：199 個"), std::string::npos) << opened;
    EXPECT_NE(opened.find("このファイルに上書き保存すると、ウインドウに表示されているとおりの譜面が書き込まれます。"),
              std::string::npos)
        << opened;

    desk_.ExpectMessageBox(plat::MsgAnswer::Cancel,
                           {.textContains = said, .title = "警告", .buttons = kOkCancel, .icon = warn});
    Frame().QuerySaveAs();
    Pump();
    desk_.Verify();
    EXPECT_EQ(testsupport::ReadAll(path), bytes);

    // The player's file is no save of the chart.
    ASSERT_TRUE(ChartWrite(ScratchFilePath("temp.tmp"), "temp.tmp", g_CurWin, d.ScriptNo, -1));
    EXPECT_TRUE(d.ReadLoss.Any());

    // Save As onto the same file is a save over it.
    desk_.ExpectSaveFile(Chosen(path));
    desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = said, .title = "警告", .buttons = kOkCancel});
    Frame().QuerySave(-1);
    Pump();
    desk_.Verify();
    EXPECT_EQ(g_SaveCancel, 0);
    EXPECT_NE(testsupport::ReadAll(path), bytes);
    EXPECT_FALSE(d.ReadLoss.Any());
    EXPECT_EQ(d.Dirty, 0);
    Frame().QuerySaveAs();  // nothing more to tell
    Pump();

    // The file holds what the window showed: it reopens without a word.
    const DocData shown = d;
    WinAt(g_CurWin)->close();
    Pump();
    ASSERT_EQ(Frame().QueryScriptOpen(path, -1), 1);
    Pump();
    desk_.Verify();
    for (int lane : {2, 3}) EXPECT_TRUE(g_Docs[g_CurWin].Obj[lane].Mes[2] == shown.Obj[lane].Mes[2]) << lane;
    EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 3u);
  }
  {
    SCOPED_TRACE("a save to another file");
    Fresh();
    const std::string path = chart("ticks.nxl"), other = Install() + "other.nxl";
    const std::string bytes = testsupport::ReadAll(path);
    desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = said, .title = "警告"});
    ASSERT_TRUE(Start({path}));
    Pump();
    desk_.ExpectSaveFile(Chosen(other));
    Frame().QuerySave(-1);
    Pump();
    desk_.Verify();
    EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 1u);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(testsupport::ReadAll(path), bytes);
    EXPECT_FALSE(g_Docs[g_CurWin].ReadLoss.Any());
  }
}

// The author's comment lines, a file without a chart line, a chart of another script, a database
// that holds chart lines, bytes no text holds, lines whose values later lines replace and objects
// later lines replace are said at the open, which marks the chart, and the first save over the
// file asks with Cancel the default (Cancel keeps its bytes). The saved file, which a save writes
// back as it is, reopens without a word and unmarked, and saves again without a question.
// An empty file, or one of blank lines, opens as a new chart with nothing to say.
TEST_F(FrameTest, CommentsAndAFileWithoutAChartLineAreSaidAtTheOpenAndAskedBeforeASaveOverIt) {
  const plat::MsgIcon warn = plat::MsgIcon::Exclamation;
  const std::string sample = testsupport::ReadAll(Sample("nexal_sample.nxl"));
  const std::string database = std::string("SQLite format 3\0\x10\0\1\1\0\x40\x20\x20", 24) + std::string(200, '\0') +
                               "\n#TITLE t\n#BPM 120\n#001K1:01\n" + std::string(200, '\0');
  std::string noise;
  for (int i = 0; i < 300; ++i) noise += static_cast<char>(i % 5 == 0 ? 1 + i % 8 : 0x80 + (i * 37) % 64);
  const struct {
    const char* name;
    std::string bytes;
    std::string said;
  } cases[] = {
      {"comments.nxl", sample + ";chorus starts at 005 - keep the hats quiet\r\n",
       "書き戻されないコメント行: 1 行（最初は " + std::to_string(LineCount(sample) + 1) + " 行目）"},
      {"script.nxl", "#!/usr/bin/env python3\nprint('hello')\n", "・譜面の行がありません"},
      {"simple.nxl", testsupport::ReadAll(Sample("simple_sample.s4k")),
       "このスクリプトが読まないチャンネルの行: 5 行（最初は 12 行目）"},
      {"database.nxl", database, "ファイルの先頭は SQLite のデータベースの形です"},
      {"nuls.nxl", std::string(7917, '\0') + "\r\n" + sample,
       "テキストにはない制御文字や NUL を含む行: 1 行（最初は 1 行目）"},
      {"noise.nxl", noise + "\r\n#BPM 120\r\n" + noise, "Free タブの文として、ヘッダーと定義の後ろにバイトを変えずに"},
      {"twice.nxl", "#TITLE First\r\n#TITLE Second\r\n#001K1:01\r\n",
       "後の行で値が置き換えられたヘッダーと定義の行: 1 行（最初は 1 行目）"},
      {"objects.nxl", "#BPM 120\r\n#001K1:01\r\n#001K1:02\r\n",
       "同じ位置に後の行が置いたオブジェに置き換えられたオブジェ: 1 個（最初に置き換えた行は 3 行目）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const std::string path = Install() + c.name;
    testsupport::WriteAll(path, c.bytes);
    desk_.ExpectMessageBox(plat::MsgAnswer::Ok,
                           {.textContains = c.said, .title = "警告", .buttons = plat::MsgButtons::Ok, .icon = warn});
    ASSERT_TRUE(Start({path}));
    Pump();
    desk_.Verify();
    DocData& d = g_Docs[g_CurWin];
    EXPECT_EQ(d.Dirty, -1);

    const plat::MsgButtons keeping = plat::MsgButtons::OkCancelDefaultCancel;
    desk_.ExpectMessageBox(plat::MsgAnswer::Cancel,
                           {.textContains = c.said, .title = "警告", .buttons = keeping, .icon = warn});
    Frame().QuerySaveAs();
    Pump();
    desk_.Verify();
    EXPECT_EQ(testsupport::ReadAll(path), c.bytes);

    desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = c.said, .title = "警告", .buttons = keeping});
    Frame().QuerySaveAs();
    Pump();
    desk_.Verify();
    const std::string saved = testsupport::ReadAll(path);
    EXPECT_NE(saved, c.bytes);
    EXPECT_FALSE(d.ReadLoss.Any());
    EXPECT_EQ(d.Dirty, 0);

    WinAt(g_CurWin)->close();
    Pump();
    ASSERT_EQ(Frame().QueryScriptOpen(path, -1), 1);
    Pump();
    EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 3u);
    EXPECT_EQ(g_Docs[g_CurWin].Dirty, 0);
    Frame().QuerySaveAs();
    Pump();
    EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 3u);
    EXPECT_EQ(testsupport::ReadAll(path), saved);
  }
  for (const std::string bytes : {"", "\r\n\r\n", " \t\r\n\x1A"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    Fresh();
    const std::string path = Install() + "new.nxl";
    testsupport::WriteAll(path, bytes);
    ASSERT_TRUE(Start({path}));
    Pump();
    EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 0u);
    EXPECT_EQ(g_Docs[g_CurWin].Dirty, 0);
    EXPECT_FALSE(g_Docs[g_CurWin].ReadLoss.Any());
  }
}

}  // namespace
