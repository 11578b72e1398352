// The save and the definition commands tell which field a chart file will not hold as typed;
// the modified mark after a save and Undo.
#include "chartfmt/globals.h"
#include "chartview/formglobals.h"
#include "frame_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "platform/core/ansitext.h"

using namespace mk;
using testsupport::FrameTest;

using testsupport::Caption;

namespace {

TEST_F(FrameTest, TheSaveWarnsOfAFieldItCannotHoldAndWritesTheRestAsItIs) {
  ASSERT_TRUE(Start({Sample("nexal_sample.nxl")}));
  DocData& d = g_Docs[1];
  ASSERT_FALSE(d.Keys.Title.empty());
  const std::string artist = d.Artist;
  d.Title = "café\nnight";
  Frame().SetDirty();
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok,
                         {.textContains = "曲名：「caf? night」", .title = "警告", .icon = plat::MsgIcon::Exclamation});
  Frame().QuerySaveAs();
  Pump();
  EXPECT_EQ(d.Dirty, 0);
  const std::string bytes = testsupport::ReadAll(Sample("nexal_sample.nxl"));
  EXPECT_NE(bytes.find("#" + d.Keys.Title + " caf? night\r\n"), std::string::npos);
  EXPECT_EQ(d.Artist, artist);

  // Saved again with nothing a file cannot hold: no warning.
  d.Title = "night";
  Frame().SetDirty();
  Frame().QuerySaveAs();
  Pump();
  EXPECT_EQ(d.Dirty, 0);
}

// The free statements, a definition's file name and a comment: the save names each that the file
// will not hold as shown, and the window then shows what was written.
TEST_F(FrameTest, TheSaveNamesEveryTextItCannotWriteAsShownAndThenShowsWhatItWrote) {
  ASSERT_TRUE(Start({Sample("nexal_sample.nxl")}));
  DocData& d = g_Docs[1];
  Frame().Tab1_Switch(3);
  QPlainTextEdit* free = Frame().Text6();
  free->setPlainText(free->toPlainText() + "#MEMO café end\n");
  Frame().ApplyFreeText();  // a statement the reader does not know stays free
  Pump();
  ASSERT_NE(d.FreeText.find("#MEMO café end"), std::string::npos);
  d.Wav[4].File = "snare✓.wav";
  d.Bga[2].Comment = "naïve";
  Frame().SetDirty();

  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "：「#MEMO caf? end」", .title = "警告"});
  Frame().QuerySaveAs();
  Pump();
  desk_.Verify();
  const std::vector<testsupport::DesktopCall> calls = desk_.CallsOf(testsupport::CallKind::MessageBox);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].text.find("WAV 04 のファイル名：「snare?.wav」"), std::string::npos) << calls[0].text;
  EXPECT_NE(calls[0].text.find("BGA 02 のコメント：「na?ve」"), std::string::npos) << calls[0].text;

  // Saved, and showing what the file holds: the box, the lists and the record.
  EXPECT_EQ(d.Dirty, 0);
  EXPECT_EQ(Caption(1).find('*'), std::string::npos);
  const std::string bytes = testsupport::ReadAll(Sample("nexal_sample.nxl"));
  EXPECT_NE(bytes.find("\r\n#MEMO caf? end\r\n"), std::string::npos);
  EXPECT_NE(d.FreeText.find("#MEMO caf? end"), std::string::npos);
  EXPECT_NE(free->toPlainText().toStdString().find("#MEMO caf? end"), std::string::npos);
  EXPECT_EQ(d.Wav[4].File, "snare?.wav");
  EXPECT_EQ(Frame().List(DefList::Grid1)->topLevelItem(3)->text(1).toStdString(), "snare?.wav");
  EXPECT_EQ(d.Bga[2].Comment, "na?ve");
  EXPECT_EQ(d.Dirty, 0);  // taking what was written is no edit

  // Saved again: the file stays as it is, and nothing is named.
  desk_.ClearCalls();
  Frame().SetDirty();
  Frame().QuerySaveAs();
  Pump();
  EXPECT_EQ(desk_.CountOf(testsupport::CallKind::MessageBox), 0u);
  EXPECT_EQ(testsupport::ReadAll(Sample("nexal_sample.nxl")), bytes);
}

// A chart made elsewhere (UTF-8 Hangul, NEC and IBM second codes; with a byte-order mark and
// without) saves byte for byte without an edit. Without the mark the file is CP932: a character
// typed that the file holds as its look-alike twin is no loss, and the window then shows what the
// file holds. With the mark the file is UTF-8 and holds the typed text as it is.
TEST_F(FrameTest, AChartMadeElsewhereSavesByteForByteAndATypedTwinIsNoLoss) {
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "with a byte-order mark" : "without a mark");
    Fresh();
    const std::string path = Sample("nexal_sample.nxl");
    std::string bytes = testsupport::ReadAll(path);
    auto setLine = [&bytes](const std::string& key, const std::string& value) {
      const size_t at = bytes.find("\r\n#" + key + " ") + 2;
      ASSERT_NE(at, std::string::npos + 2);
      bytes.replace(at, bytes.find("\r\n", at) - at, "#" + key + " " + value);
    };
    setLine("TITLE", "\xED\x95\x9C\xEA\xB8\x80");
    setLine("ARTIST", "\x87\x40\xEE\xE0\x8B\xB4 \x87\x90\xEE\xF9\xFA\x54");
    if (marked) bytes.insert(0, "\xEF\xBB\xBF");
    ASSERT_TRUE(testsupport::WriteAll(path, bytes));
    ASSERT_TRUE(Start({path}));
    DocData& d = g_Docs[1];
    if (marked) {
      EXPECT_EQ(d.Title, "한글");
    }
    Frame().Tab1_Switch(3);
    EXPECT_EQ(Frame().Text6()->toPlainText().toStdString().find("\xEF\xBB\xBF"), std::string::npos);
    Frame().QuerySaveAs();
    Pump();
    EXPECT_EQ(desk_.CountOf(testsupport::CallKind::MessageBox), 0u);
    EXPECT_TRUE(testsupport::ReadAll(path) == bytes);

    QLineEdit* title = Frame().Field(HeaderText::Text1);
    title->setFocus();
    Pump();
    title->selectAll();
    title->insert(QString::fromUtf8("曲名〜ver.2"));  // typed or pasted; key clicks take ASCII only
    EXPECT_EQ(d.Title, "曲名〜ver.2");
    Frame().QuerySaveAs();
    Pump();
    EXPECT_EQ(desk_.CountOf(testsupport::CallKind::MessageBox), 0u);
    const std::string held = marked ? "曲名〜ver.2" : "曲名～ver.2";
    EXPECT_NE(testsupport::ReadAll(path).find(marked ? "#TITLE 曲名〜ver.2\r\n"
                                                     : "#TITLE \x8B\xC8\x96\xBC\x81\x60ver.2\r\n"),
              std::string::npos);
    EXPECT_EQ(d.Title, held);
    EXPECT_EQ(title->text().toStdString(), held);
    EXPECT_EQ(d.Dirty, 0);
  }
}

TEST_F(FrameTest, ACommentWithALineBreakIsReportedWhenTyped) {
  ASSERT_TRUE(Start({Sample("nexal_sample.nxl")}));
  g_Docs[1].CurDef = 3;
  desk_.ExpectInputBox(std::string("two\r\nlines"));
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "WAV 03 のコメント：「two lines」", .title = "警告"});
  Frame().DefComment(DefList::Grid1);
  Pump();
  EXPECT_EQ(g_Docs[1].Wav[3].Comment, "two\r\nlines");  // kept as typed until the save
}

TEST_F(FrameTest, UndoAfterASaveBringsTheMarkBack) {
  ASSERT_TRUE(Start({Sample("nexal_sample.nxl")}));
  Form1* w = WinAt(1);
  ASSERT_NE(w, nullptr);
  w->ObjBackup();
  g_Docs[1].Obj[1].Mes.Write(0).Obj[0] = 1;
  Frame().QuerySaveAs();
  Pump();
  ASSERT_EQ(Caption(1).find('*'), std::string::npos);
  Frame().Menu_Edit_Undo_Click();
  Pump();
  EXPECT_EQ(g_Docs[1].Dirty, -1);
  EXPECT_NE(Caption(1).find('*'), std::string::npos);
}

}  // namespace
