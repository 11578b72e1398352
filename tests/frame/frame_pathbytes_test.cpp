// Charts in folders whose names are not UTF-8 (archives made on Windows, unpacked by tools that
// keep the names' bytes): opened from the command line and by drops, saved to their own file and
// by the save dialog, their sounds and pictures previewed, test-played from such an install
// folder; the recent list keeps them by their bytes.
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <filesystem>
#include <ostream>

#include "chartfmt/chartwrite.h"
#include "chartfmt/globals.h"
#include "chartview/mixedbutton.h"
#include "chartview/picturebox.h"
#include "frame/bgawin.h"
#include "frame/settings.h"
#include "frame/soundlib.h"
#include "frame_fixture.h"
#include "platform/core/pathtext.h"

using namespace mk;
using testsupport::CallKind;
using testsupport::Caption;
using testsupport::FrameTest;

namespace {

namespace fs = std::filesystem;

struct ByteName {
  const char* what;
  const char* bytes;
};
void PrintTo(const ByteName& n, std::ostream* os) { *os << n.what; }

// A folder as a CP949 archive unpacks it, and one as a CP932 archive does ("ソ表": both second
// bytes are "\", which a path must not take for a separator).
const ByteName kNames[] = {{"cp949", "w\xb3\xeb\xb7\xa1"}, {"cp932", "\x83\x5c\x95\x5c"}};

std::string Percent(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (c < 0x80 && (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Drops a file list on w as the desktop hands it over: the percent-encoded URI list.
void DropOn(QWidget* w, const std::vector<std::string>& paths) {
  QMimeData data;
  std::string list;
  for (const std::string& p : paths) list += "file://" + Percent(p) + "\r\n";
  data.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(list));
  // The drop goes where the drag entered and was taken.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
}

// A 300 x 300 picture, green at its top-left corner, written through Qt under a UTF-8 name and
// then given its place by the file system.
void WritePicture(const std::string& path) {
  const std::string plain = fs::path(path).parent_path().parent_path().string() + "/plain.bmp";
  QImage img(300, 300, QImage::Format_RGB32);
  img.fill(qRgb(0, 255, 0));
  ASSERT_TRUE(img.save(QString::fromStdString(plain), "BMP"));
  fs::rename(plain, path);
}

const std::vector<std::string> kRecent = {"/r/one.nxl", "/r/two.nxl", "/r/three.nxl", "/r/four.nxl", ""};

// The list after path was read or saved last: path at its head, the others one place down.
std::vector<std::string> RecentAfter(const std::string& path, std::vector<std::string> list = kRecent) {
  list.insert(list.begin(), path);
  list.pop_back();
  return list;
}

class PathBytesTest : public FrameTest, public ::testing::WithParamInterface<ByteName> {
 protected:
  // The folder named by the bytes, with the sample chart as song.nxl, kick.wav and title.bmp.
  std::string MakeFolder() {
    const std::string folder = dir_.path() + "/" + GetParam().bytes + "/";
    fs::create_directories(folder);
    fs::copy_file(Sample("nexal_sample.nxl"), folder + "song.nxl");
    EXPECT_TRUE(testsupport::WriteAll(folder + "kick.wav", "RIFF"));
    WritePicture(folder + "title.bmp");
    return folder;
  }
};

TEST_P(PathBytesTest, TheChartOpensSavesToItsOwnFileAndPreviewsItsFiles) {
  ASSERT_TRUE(Start());
  const std::string folder = MakeFolder();
  const std::string path = folder + "song.nxl";
  g_RecentFiles = kRecent;
  ASSERT_NE(Open(path), nullptr);
  DocData& d = g_Docs[g_CurWin];
  ASSERT_EQ(d.FilePath, fs::canonical(folder).string() + "/song.nxl");
  EXPECT_EQ(Caption(g_CurWin).substr(0, 8), "song.nxl");
  // At the head of the list, by its bytes.
  EXPECT_EQ(g_RecentFiles, RecentAfter(d.FilePath));

  // Edited and saved: no dialog, and the chart's own file gets the new text.
  d.Artist = "Edited";
  Frame().SetDirty();
  Frame().QuerySaveAs();
  desk_.Verify();
  EXPECT_EQ(desk_.CountOf(CallKind::SaveFile), 0u);
  EXPECT_NE(testsupport::ReadAll(path).find("#ARTIST Edited\r\n"), std::string::npos);
  EXPECT_EQ(d.Dirty, 0);
  EXPECT_EQ(g_RecentFiles, RecentAfter(d.FilePath));

  // The sound preview plays the file there (here, without the library, it says so) and says
  // which one it does not find, the folder shown as text.
  Frame().Tab1_Switch(1);
  d.CurDef = 1;  // kick.wav
  desk_.ExpectMessageBox(plat::MsgAnswer::Ok, {.textContains = "サウンドライブラリ"});
  Frame().DefToolButton(DefTool::TB2_Play)->click();
  desk_.Verify();
  d.CurDef = 2;  // snare.wav, not there
  Frame().DefToolButton(DefTool::TB2_Play)->click();
  const std::string note = Frame().Panel("Note")->toolTip().toStdString();
  EXPECT_EQ(note, kPreviewMissingText + plat::PathShown(folder) + "snare.wav");
  EXPECT_TRUE(plat::IsUtf8(note));

  // The BGA preview finds the picture.
  Frame().Tab1_Switch(2);
  for (size_t n = 0; n < d.Bga.size(); ++n)
    if (d.Bga[n].File == "title.bmp") d.CurDef = static_cast<int16_t>(n);
  Frame().DefToolButton(DefTool::TB2_Play)->click();
  auto* bga = static_cast<BgaPreviewWin*>(Frame().BgaWin());
  ASSERT_NE(bga, nullptr);
  EXPECT_EQ(bga->windowTitle().toStdString(), "BGAプレビュー");
  EXPECT_EQ(bga->Shown().pixel(0, 0), qRgb(0, 255, 0));
  Frame().CloseBgaWin();
  Pump();

  // Save As starts in the chart's folder, byte for byte, and writes where the dialog says: a
  // chart named in the same bytes, its caption shown as text.
  const std::string other = folder + GetParam().bytes + ".nxl";
  desk_.ExpectSaveFile(testsupport::Chosen(other), {.initialDir = folder, .initialName = "song.nxl"});
  Frame().QuerySave(-1);
  desk_.Verify();
  EXPECT_EQ(testsupport::ReadAll(other), testsupport::ReadAll(path));
  EXPECT_EQ(d.FilePath, fs::canonical(folder).string() + "/" + GetParam().bytes + ".nxl");
  const std::string caption = Caption(g_CurWin);
  EXPECT_EQ(caption.substr(0, caption.find(" - ")), plat::PathShown(GetParam().bytes) + ".nxl");
  EXPECT_EQ(g_RecentFiles, RecentAfter(d.FilePath, RecentAfter(fs::canonical(folder).string() + "/song.nxl")));

  // The save question names the file as text.
  d.Artist = "Again";
  Frame().SetDirty();
  desk_.ExpectMessageBox(plat::MsgAnswer::Cancel,
                         {.textContains = "[" + plat::PathShown(GetParam().bytes) + ".nxl]", .title = "確認"});
  WinAt(g_CurWin)->close();
  desk_.Verify();
}

TEST_P(PathBytesTest, ADroppedFileAndTheCommandLineOpenTheFileTheBytesName) {
  const std::string folder = MakeFolder();
  fs::copy_file(folder + "song.nxl", folder + GetParam().bytes + ".nxl");
  // The command line's bytes, taken against the working folder.
  const fs::path was = fs::current_path();
  fs::current_path(folder);
  const bool started = Start({"song.nxl"});
  fs::current_path(was);
  ASSERT_TRUE(started);
  ASSERT_NE(WinAt(1), nullptr);
  EXPECT_EQ(g_Docs[1].FilePath, fs::canonical(folder).string() + "/song.nxl");
  EXPECT_EQ(desk_.CountOf(CallKind::MessageBox), 0u);

  // On the frame: a window of its own.
  const std::string named = folder + GetParam().bytes + ".nxl";
  DropOn(&Frame(), {named});
  Pump();
  ASSERT_EQ(g_OpenCount, 2);
  EXPECT_EQ(g_Docs[g_CurWin].FilePath, fs::canonical(folder).string() + "/" + GetParam().bytes + ".nxl");
  EXPECT_EQ(desk_.CountOf(CallKind::Beep), 0u);

  // On a canvas: the question, then (No) a new window. A file open already comes forward.
  Form1* first = WinAt(1);
  Activate(first);
  fs::copy_file(folder + "song.nxl", folder + "third.nxl");
  desk_.ExpectMessageBox(plat::MsgAnswer::No, {.title = "確認", .buttons = plat::MsgButtons::YesNoCancel});
  DropOn(first->Picture1(), {folder + "third.nxl"});
  Pump();
  desk_.Verify();
  EXPECT_EQ(g_OpenCount, 3);
  Activate(first);
  DropOn(first->Picture1(), {named});
  Pump();
  EXPECT_EQ(g_OpenCount, 3);
  EXPECT_EQ(g_Docs[g_CurWin].FilePath, fs::canonical(folder).string() + "/" + GetParam().bytes + ".nxl");
}

// Test play from an install folder named in the bytes: the scratch chart goes there, the player
// is started from there, and the scratch file names the chart's folder by its bytes.
TEST_P(PathBytesTest, TestPlayFromAnInstallFolderNamedInTheBytes) {
  const std::string install = dir_.path() + "/" + GetParam().bytes + "/";
  fs::create_directories(install);
  for (const auto& e : fs::directory_iterator(dir_.path()))
    if (e.path().extension() == ".dfn") fs::copy_file(e.path(), install + e.path().filename().string());
  const std::string player = install + "nxview.sh";
  testsupport::WriteAll(player, "#!/bin/sh\n");
  fs::permissions(player, fs::perms::owner_all);
  const std::string chart = install + "song.nxl";
  fs::copy_file(Sample("nexal_sample.nxl"), chart);

  mk::FrameOptions o;
  o.installDir = install;
  o.args = {chart};
  o.soundLibrary = install + "no-such-library.so";
  o.quit = [this] { quit_ = true; };
  frame_ = std::make_unique<mk::FormP>(o);
  ASSERT_TRUE(frame_->MDIForm_Load());
  Pump();
  ASSERT_NE(WinAt(1), nullptr);
  const std::string scratch = ScratchFilePath("temp.tmp");
  EXPECT_EQ(scratch, fs::canonical(install).string() + "/temp.tmp");

  // The scratch file holds the folder's own bytes, so the player finds the chart's files: no question.
  Frame().Menu("Menu_Play_PlayAll")->trigger();
  desk_.Verify();
  EXPECT_TRUE(desk_.CallsOf(CallKind::MessageBox).empty());
  EXPECT_NE(testsupport::ReadAll(scratch).find(" " + g_Docs[1].Folder), std::string::npos);
  const auto starts = desk_.CallsOf(CallKind::StartProgram);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].path, player);
  EXPECT_EQ(starts[0].args, (std::vector<std::string>{"-load", scratch}));
  EXPECT_NE(testsupport::ReadAll(scratch).find("#STARTBPM "), std::string::npos);
  Frame().All_End();
  EXPECT_FALSE(fs::exists(scratch)) << "the scratch file is taken away at the end";
}

INSTANTIATE_TEST_SUITE_P(Folders, PathBytesTest, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<ByteName>& i) { return std::string(i.param.what); });

}  // namespace
