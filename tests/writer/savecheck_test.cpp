// The check before a save: free statement lines that the next open reads as chart content are
// taken into the chart first and named, so that the saved file reopens as the window then
// shows it; a file that would not open again is named with the reader's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "chartfmt/chartio.h"
#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/defcode.h"
#include "chartfmt/globals.h"
#include "chartfmt/savecheck.h"
#include "chartfmt/scriptread.h"
#include "chartgen.h"
#include "platform/core/textfile.h"
#include "temp_dir.h"

namespace fs = std::filesystem;
using mk::DocData;
using namespace std::string_literals;

namespace {

const fs::path kSource = MIRKAN_SOURCE_DIR;

// A small script: one lane, sounds and nothing else.
const std::vector<std::string> kMinimalScript = {"#dfn",     "Minimal", "#ext MIN",
                                                 "#wav WAV", "#lane",   "One,1,X1,__,202020,FFFFFF,808080,0",
                                                 "#EOL"};

struct Chart {
  const char* script;  // in scripts/, or "" for the minimal script
  const char* sample;  // in samples/, or "" for an empty chart
};

DocData Open(const Chart& c) {
  DocData d;
  std::string info;
  if (*c.script)
    EXPECT_TRUE(mk::ReadScript((kSource / "scripts" / c.script).string(), d, info).ok);
  else
    EXPECT_TRUE(mk::ReadScriptLines(kMinimalScript, "min.dfn", d, info).ok);
  d.Sel.resize(1);
  d.MesCount = 10;  // as a new window starts
  mk::ResizeMeasures(d, d.MesCount);
  if (*c.sample) {
    const mk::ChartReadResult r = mk::ReadChartFile(d, (kSource / "samples" / c.sample).string(), c.sample, false);
    EXPECT_TRUE(r.ok) << mk::ChartReadMessage(r);
  }
  return d;
}

// What a window shows after opening the file that a save of doc writes.
DocData Reopen(const DocData& doc) {
  DocData back = mk::EmptyChartOf(doc);
  back.MesCount = 10;
  mk::ResizeMeasures(back, back.MesCount);
  const mk::ChartReadResult r = mk::ReadChartText(back, mk::ChartBytes(doc, 0), mk::ChartCoding::Ansi, false);
  EXPECT_TRUE(r.ok) << mk::ChartReadMessage(r);
  return back;
}

// The window's chart and the reopened file's, free statements included; empty when equal.
std::string Difference(const DocData& window, const DocData& file) {
  std::string diff = chartgen::ChartDifference(window, file);
  if (diff.empty() && window.FreeText != file.FreeText)
    diff = "free statements: " + window.FreeText + " / " + file.FreeText;
  return diff;
}

std::string H(const DocData& d) { return d.Keys.HSymbol.empty() ? "#" : d.Keys.HSymbol[0]; }
std::string S(const DocData& d) { return d.Keys.SSymbol.empty() ? ":" : d.Keys.SSymbol[0]; }

int FirstOwnLane(const DocData& d) {
  for (int l = 1; l <= d.LaneCount; ++l)
    if (d.Lane[l].Channel != "__" && d.Lane[l].Part != mk::kPartBga && d.Lane[l].Part != mk::kPartStacked) return l;
  return 0;
}

TEST(SaveCheck, FreeLinesTheFileReadsAsChartContentAreTakenInAndNamedOnEveryScript) {
  const Chart charts[] = {{"simple.dfn", "simple_sample.s4k"},
                          {"nexal.dfn", "nexal_sample.nxl"},
                          {"dual.dfn", "dual_sample.scd"},
                          {"tapline.dfn", "tapline_sample.tpl"},
                          {"", ""}};
  constexpr int kLimit = 40;
  for (const Chart& c : charts) {
    SCOPED_TRACE(*c.script ? c.script : "minimal script");
    DocData d = Open(c);
    const int lane = FirstOwnLane(d);
    ASSERT_GT(lane, 0);
    const std::string h = H(d), s = S(d);
    const std::string code = mk::DefNumToText(3, d.Fmt.WNum);
    const int ml = d.Fmt.Ml;
    // Each kind of line the script has a keyword or channel for, the kept ones between them.
    std::vector<std::string> lines = {h + mk::MeasureText(1, ml) + d.Lane[lane].Channel + s + code + code,
                                      h + "NOSUCHKEY kept"};
    if (!d.Keys.Mesc.empty()) lines.push_back(h + mk::MeasureText(2, ml) + d.Keys.Mesc + s + "0.75");
    if (!d.Keys.Tmpc.empty()) lines.push_back(h + mk::MeasureText(2, ml) + d.Keys.Tmpc + s + "9600");
    lines.push_back(h + d.Keys.Wav + mk::DefNumToText(5, d.Fmt.WNum) + " typed.wav");
    if (!d.Keys.Title.empty()) lines.push_back(h + d.Keys.Title + " Typed title");
    lines.push_back(";a remark");
    lines.push_back("");
    lines.push_back(h + mk::MeasureText(kLimit + 5, ml) + d.Lane[lane].Channel + s + code);  // past the limit
    lines.push_back("kept too");
    // Typed below the lines the sample's file left there.
    const int before = static_cast<int>(std::count(d.FreeText.begin(), d.FreeText.end(), '\n'));
    for (const std::string& l : lines) d.FreeText += l + "\r\n";

    // Saved as the window held it, the file reopens with more than the window showed.
    EXPECT_NE(Difference(d, Reopen(d)), "");

    const mk::SaveCheck check = mk::CheckSave(d);
    EXPECT_TRUE(check.reopen.ok);
    EXPECT_TRUE(check.freeTextChanges);
    std::vector<int> named, expected;
    for (const mk::FreeLineTaken& t : check.lines) {
      named.push_back(t.line);
      EXPECT_EQ(t.text, lines[t.line - before - 1]);
    }
    for (size_t i = 0; i < lines.size(); ++i)
      if (!lines[i].empty() && lines[i].find("kept") == std::string::npos)
        expected.push_back(before + static_cast<int>(i) + 1);
    EXPECT_EQ(named, expected);

    // Taken in, the chart is what the file then reopens as: the free text keeps only the lines
    // no reader takes, and the line past the limit grows the chart as the file would.
    const DocData& taken = check.taken;
    EXPECT_EQ(Difference(taken, Reopen(taken)), "");
    EXPECT_NE(taken.FreeText.find(h + "NOSUCHKEY kept\r\nkept too\r\n"), std::string::npos) << taken.FreeText;
    EXPECT_EQ(taken.MesCount, kLimit + 5);
    EXPECT_NE(taken.Obj[lane].Mes[1].Obj[0], 0);
    EXPECT_EQ(taken.Wav[5].File, "typed.wav");
    if (!d.Keys.Title.empty()) {
      EXPECT_EQ(taken.Title, "Typed title");
    }
    EXPECT_TRUE(check.losses.empty());  // the header line is named as a line, not as a field

    // The same as TakeFreeStatements gives, and a second check finds nothing more.
    DocData again = d;
    ASSERT_TRUE(mk::TakeFreeStatements(again).ok);
    EXPECT_EQ(Difference(again, taken), "");
    EXPECT_TRUE(mk::CheckSave(taken).Clean());
    EXPECT_FALSE(mk::CheckSave(taken).freeTextChanges);

    const std::string m = mk::SaveWarningMessage(check, kLimit);
    EXPECT_NE(m.find("Free タブ " + std::to_string(expected[0]) + " 行目：「" + lines[0] + "」"), std::string::npos)
        << m;
    EXPECT_NE(m.find("小節 " + std::to_string(kLimit + 5) + " まで増え"), std::string::npos) << m;
    EXPECT_EQ(m.find("kept"), std::string::npos) << m;
  }
}

// The apply of the Free tab keeps a line past the measure limit as text; the save, like the next
// open of the file, takes it.
TEST(SaveCheck, OneReaderForTheApplyAndTheSave) {
  DocData d = Open({"simple.dfn", "simple_sample.s4k"});
  const int mes = d.MesCount;
  d.FreeText = "#001D:0303\r\n#045A:01\r\n";
  mk::g_Docs.assign(2, DocData{});
  mk::g_Docs[1] = d;
  ASSERT_TRUE(mk::ChartReadStatements(1, d.FreeText, 40).ok);
  EXPECT_EQ(mk::g_Docs[1].FreeText, "#045A:01\r\n");
  EXPECT_EQ(mk::g_Docs[1].MesCount, mes);
  ASSERT_TRUE(mk::TakeFreeStatements(d).ok);
  EXPECT_EQ(d.FreeText, "");
  EXPECT_EQ(d.MesCount, 45);
  EXPECT_EQ(d.Obj[3].Mes[1].Obj[96], 3);  // lane D
  EXPECT_EQ(mk::g_Docs[1].Obj[3].Mes[1].Obj[96], 3);
  mk::g_Docs.clear();
}

TEST(SaveCheck, AFileThatWouldNotOpenAgainIsNamedWithTheReadersWordsAndNothingIsTaken) {
  DocData d = Open({"nexal.dfn", "nexal_sample.nxl"});
  d.Artist = "김철수";
  d.FreeText = "#001K1:01\r\n#BPM 1e999\r\n";
  const mk::SaveCheck check = mk::CheckSave(d);
  ASSERT_FALSE(check.reopen.ok);
  EXPECT_EQ(check.failedLine, "#BPM 1e999");
  EXPECT_TRUE(check.lines.empty());
  EXPECT_FALSE(check.freeTextChanges);
  EXPECT_EQ(check.taken.FreeText, d.FreeText);
  EXPECT_FALSE(check.Clean());
  const std::string m = mk::SaveWarningMessage(check);
  EXPECT_EQ(m.rfind("保存したファイルはこのままでは開き直せません。\r\n" + mk::ChartReadMessage(check.reopen) +
                        "\r\n「#BPM 1e999」",
                    0),
            0u)
      << m;
  EXPECT_NE(m.find("数値が大きすぎます"), std::string::npos);
  // Not every field as empty: the fields are not listed at all.
  EXPECT_EQ(m.find("曲名"), std::string::npos) << m;
  EXPECT_EQ(m.find("制作者"), std::string::npos) << m;
  // Such a file is never written: no OK to save it anyway.
  EXPECT_NE(m.find("保存しませんでした。"), std::string::npos) << m;
  EXPECT_EQ(m.find("OK で保存します"), std::string::npos) << m;
  EXPECT_TRUE(mk::TakeFreeStatements(d).reason == "数値が大きすぎます");
}

TEST(SaveCheck, TheWarningListsTwentyLinesAndFieldsAndCountsTheRest) {
  DocData d = Open({"simple.dfn", ""});
  for (int i = 0; i < 25; ++i) d.FreeText += "#001A:0" + std::to_string(i % 10) + "\r\n";
  d.Title = "café";
  const mk::SaveCheck check = mk::CheckSave(d);
  ASSERT_EQ(check.lines.size(), 25u);
  const std::string m = mk::SaveWarningMessage(check, 499);
  EXPECT_EQ(m.find("次の項目は譜面ファイルにそのままでは保存できません。"), 0u) << m;
  EXPECT_NE(m.find("曲名：「caf?」"), std::string::npos);
  EXPECT_NE(m.find("Free タブ 20 行目"), std::string::npos);
  EXPECT_EQ(m.find("Free タブ 21 行目"), std::string::npos);
  EXPECT_NE(m.find("ほか 5 行"), std::string::npos);
  EXPECT_EQ(m.find("まで増え"), std::string::npos);  // within the limit

  // A long line is cut in the message.
  DocData longLine = Open({"simple.dfn", ""});
  longLine.FreeText = "#001A:" + std::string(400, '1') + "\r\n";
  const std::string cut = mk::SaveWarningMessage(mk::CheckSave(longLine));
  EXPECT_NE(cut.find("…」"), std::string::npos);
  EXPECT_EQ(cut.find(std::string(100, '1')), std::string::npos);
}

TEST(SaveCheck, AChartWithNothingToTellIsClean) {
  for (const Chart& c : {Chart{"nexal.dfn", "nexal_sample.nxl"}, Chart{"", ""}}) {
    const DocData d = Open(c);
    const mk::SaveCheck check = mk::CheckSave(d);
    EXPECT_TRUE(check.Clean());
    EXPECT_FALSE(check.freeTextChanges);
  }
  // Empty lines alone go without a word.
  DocData blank = Open({"simple.dfn", ""});
  blank.FreeText = "\r\n#MEMO\r\n\r\n";
  const mk::SaveCheck check = mk::CheckSave(blank);
  EXPECT_TRUE(check.Clean());
  EXPECT_TRUE(check.freeTextChanges);
  EXPECT_EQ(check.taken.FreeText, "#MEMO\r\n");
}

// What the read of the file moved and lost is told before a save over that file only, with both
// counts and the first line of each; the file the save writes then reads back as the window
// shows the chart, with nothing more to tell.
TEST(SaveCheck, WhatTheReadMovedAndLostIsToldBeforeASaveOverTheFile) {
  DocData d = Open({"nexal.dfn", ""});
  std::string bytes;
  std::string error;
  ASSERT_TRUE(plat::ReadFileBytes((kSource / "samples" / "nexal_sample.nxl").string(), bytes, error)) << error;
  std::string lost = "#002K3:";
  for (int i = 0; i < 200; ++i) lost += "01";
  bytes += "#002K2:0102030405\r\n" + lost + "\r\n";
  ASSERT_TRUE(mk::ReadChartText(d, bytes, mk::ChartCoding::Ansi, false).ok);
  const int first = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) - 1;
  ASSERT_EQ(d.ReadLoss.moved, 4 + 184);
  ASSERT_EQ(d.ReadLoss.lost, 8);
  ASSERT_EQ(d.ReadLoss.movedLine, first);
  ASSERT_EQ(d.ReadLoss.lostLine, first + 1);

  // Save As to another file: nothing new to tell.
  EXPECT_TRUE(mk::CheckSave(d).Clean());
  EXPECT_FALSE(mk::CheckSave(d, false).readLoss.Any());

  const mk::SaveCheck over = mk::CheckSave(d, true);
  EXPECT_FALSE(over.Clean());
  EXPECT_FALSE(over.ReplacesOthersText());  // the objects were the user's to see: OK stays the default
  EXPECT_EQ(over.readLoss, d.ReadLoss);
  const std::string m = mk::SaveWarningMessage(over);
  for (const std::string& part :
       {"書かれた位置からずらして置いたオブジェ：188 個（ずれは最大 0.48/192 小節、最初は " + std::to_string(first) +
            " 行目「#002K2:0102030405」）",
        "8 個（最初は " + std::to_string(first + 1) + " 行目「#002K3:0101", std::string("上書き保存すると"),
        std::string("OK で保存します。キャンセルで保存せずに戻ります。")})
    EXPECT_NE(m.find(part), std::string::npos) << part << "\n" << m;
  EXPECT_NE(m.find("…」"), std::string::npos) << m;  // the long line is cut

  const std::string open = mk::ReadLossMessage("/charts/a.nxl", d.ReadLoss);
  EXPECT_EQ(open.find("/charts/a.nxl\r\n"), 0u) << open;
  EXPECT_NE(open.find("188 個（ずれは最大 0.48/192 小節、最初は " + std::to_string(first) + " 行目"), std::string::npos)
      << open;
  EXPECT_NE(open.find("8 個（最初は " + std::to_string(first + 1) + " 行目"), std::string::npos) << open;
  // A save over the file writes the chart as the window shows it, in plain words.
  EXPECT_NE(open.find("このファイルに上書き保存すると、ウインドウに表示されているとおりの譜面が書き込まれます。"),
            std::string::npos)
      << open;
  EXPECT_EQ(open.find("なし）"), std::string::npos) << open;

  // A count of 0 names no line.
  mk::TickLoss movedOnly = d.ReadLoss;
  movedOnly.lost = 0;
  EXPECT_NE(mk::ReadLossMessage("a", movedOnly).find("失われたオブジェ：0 個\r\n"), std::string::npos);
  // The farthest move: two decimals, one significant digit below 0.01.
  for (const auto& [most, shown] :
       std::vector<std::pair<double, std::string>>{{91.08000000000001, "91.08"}, {0.4, "0.4"}, {0.0026, "0.003"}}) {
    movedOnly.movedMost = most;
    const std::string m = mk::ReadLossMessage("a", movedOnly);
    EXPECT_NE(m.find("（ずれは最大 " + shown + "/192 小節、最初は"), std::string::npos) << m;
  }

  // The saved file holds the grid as the window shows it.
  const DocData back = Reopen(d);
  EXPECT_FALSE(back.ReadLoss.Any());
  for (int lane : {2, 3}) EXPECT_TRUE(back.Obj[lane].Mes[2] == d.Obj[lane].Mes[2]) << lane;
}

// The author's comment lines and a file without a chart line are told at the open and before a
// save over the file, each with what the save does to it; the file the save writes reopens
// with nothing to tell, the free text of a file that held no chart kept. The open calls a file
// with no chart line a file, not a chart; the question before the save keeps the file by default.
TEST(SaveCheck, CommentLinesAndAFileWithoutAChartLineAreToldBeforeASaveOverTheFile) {
  const struct {
    const char* name;
    std::string bytes;
    const char* opening;            // how the open's message begins, after the path
    std::vector<std::string> told;  // in the open's message and in the warning
    bool again = false;             // the saved file holds them still (they stay in the free text)
  } cases[] = {
      {"comments in a sample",
       testsupport::ReadAll((kSource / "samples" / "nexal_sample.nxl").string()) +
           ";chorus starts at 005 - keep the hats quiet\r\n#002K2:01\r\n;and another\r\n",
       "この譜面を読み込むとき、",
       {"次のことがありました。\r\n・書き戻されないコメント行: 2 行（最初は ",
        "書き戻されないコメント行はファイルからなくなります。"}},
      {"a Python script",
       "#!/usr/bin/env python3\n; not a comment in Python\nprint('hello')\n",
       "このファイルを読み込むとき、",
       {"・書き戻されないコメント行: 1 行（最初は 2 行目）\r\n・譜面の行がありません",
        "譜面の行のないこのファイルの中身は、譜面の形に書き換えられます。"}},
      {"objects lost and a comment",
       "#TITLE t\r\n;a note\r\n#001K3:" + std::string(400, '1') + "\r\n",
       "この譜面を読み込むとき、",
       {"失われたオブジェ：", "\r\nまた、次のことがありました。\r\n・書き戻されないコメント行: 1 行（最初は 2 行目）",
        "失われたオブジェはファイルからもなくなります。書き戻されないコメント行はファイルからなくなります。"}},
      {"a chart of another script",
       testsupport::ReadAll((kSource / "samples" / "simple_sample.s4k").string()),
       "この譜面を読み込むとき、",
       {"・このスクリプトが読まないチャンネルの行: 5 行（最初は 12 行目）。ほかのスクリプトの譜面かもしれません。"
        "これらの行は Free タブに残り、そのまま書き戻されます\r\n",
        "・書き戻されないコメント行: 2 行（最初は 11 行目）",
        "ファイルはこのスクリプトの譜面の形に書き換えられ、読まれないチャンネルの行は Free タブの文として書かれます。"},
       true},
      {"values that later lines replace",
       "#TITLE First\r\n#WAV01 a.wav\r\n#TITLE Second\r\n#WAV01 b.wav\r\n#002K2:01\r\n",
       "この譜面を読み込むとき、",
       {"次のことがありました。\r\n・後の行で値が置き換えられたヘッダーと定義の行: 2 行（最初は 1 行目）",
        "後の行で値が置き換えられた行はファイルからなくなります。"}},
      {"a database with chart lines",
       "SQLite format 3\0\x10\0\1\1\0\x40\x20\x20"s + std::string(200, '\0') + "\n#TITLE t\n#BPM 120\n" +
           std::string(200, '\0'),
       "このファイルを読み込むとき、",
       {"次のことがありました。\r\n・ファイルの先頭は SQLite のデータベースの形です\r\n"
        "・テキストにはない制御文字や NUL を含む行: 1 行（最初は 1 行目）",
        "ファイルの先頭は譜面の最初の行になります。制御文字や NUL を含むほかの行は Free タブの文として、"
        "ヘッダーと定義の後ろにバイトを変えずに書き戻されます。"},
       true},
      {"chart lines with NUL bytes",
       "#TITLE t\0\r\n#BPM 120\r\n#002K2:01\0\r\n\x01\x02 bytes\r\n"s,
       "この譜面を読み込むとき、",
       {"次のことがありました。\r\n・テキストにはない制御文字や NUL を含む行: 1 行（最初は 4 行目）\r\n"
        "・テキストにはない制御文字や NUL を含む譜面の行: 2 行（最初は 1 行目）",
        "制御文字や NUL を含む譜面の行は、読み取った内容から書き直されます。"},
       true},
      {"measure lengths that later lines replace (an equal one replaces nothing)",
       "#BPM 120\r\n#002LN:0.75\r\n#002LN:0.5\r\n#003LN:1.5\r\n#003LN:1.5\r\n#002K2:01\r\n",
       "この譜面を読み込むとき、",
       {"次のことがありました。\r\n・後の行で長さが置き換えられた小節の長さの行: 1 行（最初は 2 行目）",
        "後の行で値が置き換えられた行はファイルからなくなります。"}},
      {"objects that later lines replace",
       "#BPM 120\r\n#002K2:0101\r\n#002K2:02\r\n#002K2:0003\r\n",
       "この譜面を読み込むとき、",
       {"次のことがありました。\r\n・同じ位置に後の行が置いたオブジェに置き換えられたオブジェ: 2 "
        "個（最初に置き換えた行は "
        "3 行目）",
        "置き換えられたオブジェはファイルからなくなります。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocData d = Open({"nexal.dfn", ""});
    ASSERT_TRUE(mk::ReadChartText(d, c.bytes, mk::ChartCoding::Ansi, false).ok);
    ASSERT_TRUE(d.ReadLoss.Any());
    EXPECT_TRUE(mk::CheckSave(d).Clean());  // a save to another file
    const mk::SaveCheck over = mk::CheckSave(d, true);
    ASSERT_FALSE(over.Clean());
    EXPECT_TRUE(over.ReplacesOthersText());
    const std::string warning = mk::SaveWarningMessage(over);
    const std::string open = mk::ReadLossMessage("/charts/a.nxl", d.ReadLoss);
    EXPECT_EQ(open.find("/charts/a.nxl\r\n" + std::string(c.opening)), 0u) << open;
    for (const std::string& part : c.told) {
      EXPECT_NE(warning.find(part), std::string::npos) << part << "\n" << warning;
      EXPECT_NE(open.find(part), std::string::npos) << part << "\n" << open;
    }
    EXPECT_NE(warning.find("OK で保存します。キャンセルで保存せずに戻ります。"), std::string::npos) << warning;
    EXPECT_NE(open.find("このファイルに上書き保存すると、ウインドウに表示されているとおりの譜面が書き込まれます。"),
              std::string::npos)
        << open;
    // The saved file counts the free lines again, but a save of it writes it back as it is: its
    // open has nothing to say.
    DocData back = Reopen(d);
    EXPECT_EQ(back.ReadLoss.Any(), c.again);
    EXPECT_EQ(back.FreeText, d.FreeText);
    mk::SettleReadLoss(back, mk::ChartBytes(d, 0));
    EXPECT_FALSE(back.ReadLoss.Any());
    // The file as it was differs from what a save writes: the counts stand.
    DocData read = Open({"nexal.dfn", ""});
    ASSERT_TRUE(mk::ReadChartText(read, c.bytes, mk::ChartCoding::Ansi, false).ok);
    mk::SettleReadLoss(read, c.bytes);
    EXPECT_EQ(read.ReadLoss, d.ReadLoss);
  }
}

}  // namespace
