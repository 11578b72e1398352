// What Enter or the open/save button does in the file dialog, decided without widgets on a real
// folder: twins of one name in CP932 and UTF-8 bytes, a dangling link, a link loop, a hidden file.
#include "platform/core/pathchoice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/pathtext.h"
#include "temp_dir.h"

namespace {

const std::string kSongJa = "\x8b\xc8.nxl";  // "曲.nxl" in CP932
const std::string kSongUtf8 = "曲.nxl";
const std::string kDrumJa = "\x83\x68\x83\x89\x83\x80.zq";  // "ドラム.zq" in CP932
const std::string kSoJa = "\x83\x5c";                       // "ソ" in CP932, a folder

class PathChoiceTest : public testing::Test {
 protected:
  // Each test gets a fresh fixture; a failed symlink is recorded with EXPECT but does not stop
  // construction.
  PathChoiceTest() {
    dir_.Write("a.nxl", "");
    dir_.Write(kSongJa, "");
    dir_.Write(kSongUtf8, "");
    dir_.Write(".hidden.nxl", "");
    dir_.Write("sub/c.nxl", "");
    dir_.Write("only/" + kSongJa, "");
    dir_.Write("home/docs/x", "");
    dir_.Write(kSoJa + "/b.nxl", "");  // a folder named in CP932
    dir_.Write("sounds/" + kDrumJa, "");
    dir_.Write("twin/" + kSoJa + "/x.nxl", "");  // folders that show alike
    dir_.Write("twin/ソ/x.nxl", "");
    // "gone.nxl" points at a name that does not exist, and "loop.nxl" points at itself.
    EXPECT_EQ(symlink(dir_.Path("none").c_str(), dir_.Path("gone.nxl").c_str()), 0);
    EXPECT_EQ(symlink("loop.nxl", dir_.Path("loop.nxl").c_str()), 0);
  }
  // The step for text typed in folder (the test's folder unless named), with the listing read.
  plat::PathStep Decide(plat::PathChoiceInput in) {
    // An empty folder in a case means the fixture's folder, so most table rows can leave the field
    // blank.
    if (in.folder.empty()) in.folder = dir_.path();
    // The folder is listed only if it exists, because "up from a removed folder" passes a path
    // that is not there.
    if (plat::IsFolder(in.folder)) plat::ListFolder(in.folder, rows_);
    // The input points at the member rows_, which outlives the DecidePath call.
    in.rows = &rows_;
    // Home is fixed inside the temporary folder, so "~" cases resolve to d + "/home" rather than
    // to the real home.
    in.home = dir_.Path("home");
    return plat::DecidePath(in);
  }
  testsupport::TempDir dir_;
  std::vector<plat::FolderEntry> rows_;
};

// Each mode is turned into the save, location, mustExist and overwritePrompt flags in the loop
// below.
enum Mode { kOpen, kOpenExisting, kSave, kSaveNoQuestion, kOpenLocation, kSaveLocation };

TEST_F(PathChoiceTest, TypedNamesAndChosenRows) {
  using A = plat::PathAction;
  const std::string d = dir_.path();
  // The twin cases below only make sense if the CP932 name shows exactly as its UTF-8 twin; this
  // assertion checks that first.
  const std::string ja = plat::PathShown(kSongJa);
  ASSERT_EQ(ja, kSongUtf8) << "the twins show alike";
  const std::string no;  // no bytes of the dialog's in the field, no folder row chosen
  // One row per case. Empty strings stand for "not given", and fieldFolder defaults to empty so
  // most rows can omit it.
  const struct {
    const char* what;
    std::string folder;  // "": the test's folder
    std::string text, fieldBytes, chosenFolder;
    Mode mode;
    A action;
    std::string toFolder, name, pattern, message;  // message: a part of the text
    std::string fieldFolder = {};                  // where fieldBytes were chosen ("": here)
  } cases[] = {
      {"empty", "", "", no, no, kSave, A::Stay, "", "", "", ""},
      {"blanks", "", "   ", no, no, kSave, A::Tell, "", "", "", "この名前は使えません"},
      {"full-width blank", "", "\u3000", no, no, kSave, A::Tell, "", "", "", "この名前は使えません"},
      {"home", "", "~", no, no, kSave, A::EnterFolder, d + "/home", "", "", ""},
      {"under home", "", "~/docs", no, no, kSave, A::EnterFolder, d + "/home/docs", "", "", ""},
      {"a name under home", "", "~/new.nxl", no, no, kSave, A::Take, d + "/home", "new.nxl", "", ""},
      {"pattern", "", "*.nxl", no, no, kSave, A::Filter, d, "", "*.nxl", ""},
      {"pattern in a folder", "", "sub/*.s4k", no, no, kOpenExisting, A::Filter, d + "/sub", "", "*.s4k", ""},
      {"pattern in no folder", "", "none/?.s4k", no, no, kOpen, A::Tell, "", "", "", "パスが見つかりません"},
      {"typed bytes first", "", kSongUtf8, no, no, kSave, A::AskReplace, d, kSongUtf8, "", "上書きしますか"},
      {"the row's bytes", "", ja, kSongJa, no, kSave, A::AskReplace, d, kSongJa, "", ""},
      {"shown text when no bytes match", d + "/only", kSongUtf8, no, no, kOpenExisting, A::Take, d + "/only", kSongJa,
       "", ""},
      {"the dialog's bytes are no pattern", "", "x*.nxl", "x*.nxl", no, kSave, A::Take, d, "x*.nxl", "", ""},
      {"dangling link", "", "gone.nxl", no, no, kSave, A::AskReplace, d, "gone.nxl", "", ""},
      {"link loop", "", "loop.nxl", no, no, kSave, A::AskReplace, d, "loop.nxl", "", ""},
      {"no question wanted", "", "a.nxl", no, no, kSaveNoQuestion, A::Take, d, "a.nxl", "", ""},
      {"new name", "", "new.nxl", no, no, kSave, A::Take, d, "new.nxl", "", ""},
      {"folder by name", "", "sub", no, no, kSave, A::EnterFolder, d + "/sub", "", "", ""},
      {"folder row chosen", "", "a.nxl", "a.nxl", "sub", kSave, A::EnterFolder, d + "/sub", "", "", ""},
      {"hidden name typed", "", ".hidden.nxl", no, no, kOpenExisting, A::Take, d, ".hidden.nxl", "", ""},
      {"not found", "", "none.nxl", no, no, kOpenExisting, A::Tell, "", "", "", "ファイルが見つかりません"},
      {"path", "", "sub/c.nxl", no, no, kOpenExisting, A::Take, d + "/sub", "c.nxl", "", ""},
      {"path without its folder", "", "nodir/x.nxl", no, no, kSave, A::Tell, "", "", "", "パスが見つかりません"},
      {"up", "", "..", no, no, kOpen, A::EnterFolder, plat::ParentFolder(d), "", "", ""},
      {"up from a removed folder", d + "/gone/deeper", "..", no, no, kOpen, A::EnterFolder, d, "", "", ""},
      {"location unchanged", "", plat::PathShown(d), d, no, kSave, A::EnterFolder, d, "", "", ""},
      {"a path through the folder as it shows", d + "/\x83\x5c", plat::PathShown(d + "/\x83\x5c") + "/b.nxl", no, no,
       kOpenExisting, A::Take, d + "/\x83\x5c", "b.nxl", "", ""},
      {"a full path in the name line", "", d + "/a.nxl", no, no, kOpenExisting, A::Take, d, "a.nxl", "", ""},
      // Each folder step of a typed path is found as the list shows it; the bytes typed win.
      {"a path through a folder shown alike", "", "sounds/ドラム.zq", no, no, kOpenExisting, A::Take, d + "/sounds",
       kDrumJa, "", ""},
      {"a path through a CP932 folder", "", "ソ/b.nxl", no, no, kOpenExisting, A::Take, d + "/" + kSoJa, "b.nxl", "",
       ""},
      {"an absolute path so", "", d + "/ソ/b.nxl", no, no, kSave, A::AskReplace, d + "/" + kSoJa, "b.nxl", "", ""},
      {"a pattern in a folder shown alike", "", "ソ/*.nxl", no, no, kOpen, A::Filter, d + "/" + kSoJa, "", "*.nxl", ""},
      {"a folder typed with a slash", "", "ソ/", no, no, kSave, A::EnterFolder, d + "/" + kSoJa, "", "", ""},
      {"twin folders: the typed bytes", "", "twin/ソ/x.nxl", no, no, kOpenExisting, A::Take, d + "/twin/ソ", "x.nxl",
       "", ""},
      // A row's bytes stand for the name in their folder only; elsewhere the text is typed text.
      {"a row chosen in another folder", d + "/sub", ja, kSongJa, no, kSave, A::Take, d + "/sub", kSongUtf8, "", "",
       d + "/only"},
      {"it finds its twin there by its text", d + "/only", ja, kSongJa, no, kSave, A::AskReplace, d + "/only", kSongJa,
       "", "", d + "/sub"},
      // The replace question names a name outside the folder shown with its folder.
      {"replace in the folder shown", "", "a.nxl", no, no, kSave, A::AskReplace, d, "a.nxl", "",
       "a.nxl は既に存在します"},
      {"replace elsewhere", "", "sub/c.nxl", no, no, kSave, A::AskReplace, d + "/sub", "c.nxl", "",
       d + "/sub/c.nxl は既に存在します"},
      // Open: a name that cannot be reached says why.
      {"open a link loop", "", "loop.nxl", no, no, kOpenExisting, A::Tell, "", "", "",
       "シンボリックリンクが循環しています"},
      {"open a dangling link", "", "gone.nxl", no, no, kOpenExisting, A::Tell, "", "", "", "ファイルが見つかりません"},
      // The location field enters folders (and lists patterns); it never takes a name.
      {"location: no such folder", "", d + "/Songs2", no, no, kSaveLocation, A::Tell, "", "", "",
       "フォルダーが見つかりません: " + d + "/Songs2"},
      {"location: none under home", "", "~/newsongs", no, no, kSaveLocation, A::Tell, "", "", "",
       "フォルダーが見つかりません: " + d + "/home/newsongs"},
      {"location: a relative name", "", "newsongs", no, no, kSaveLocation, A::Tell, "", "", "",
       "フォルダーが見つかりません: " + d + "/newsongs"},
      {"location: none in open", "", "sub/曲B", no, no, kOpenLocation, A::Tell, "", "", "",
       "フォルダーが見つかりません: " + d + "/sub/曲B"},
      {"location: a path without its folder", "", "x/y/z", no, no, kSaveLocation, A::Tell, "", "", "",
       "フォルダーが見つかりません: " + d + "/x/y/z"},
      {"location: a file", "", d + "/a.nxl", no, no, kSaveLocation, A::Tell, "", "", "", "フォルダーではありません"},
      {"location: a file in open", "", "sub/c.nxl", no, no, kOpenLocation, A::Tell, "", "", "",
       "フォルダーではありません"},
      {"location: a link loop", "", "loop.nxl", no, no, kSaveLocation, A::Tell, "", "", "",
       "シンボリックリンクが循環しています"},
      {"location: a folder", "", "sub", no, no, kSaveLocation, A::EnterFolder, d + "/sub", "", "", ""},
      {"location: a folder shown alike", "", d + "/ソ", no, no, kSaveLocation, A::EnterFolder, d + "/" + kSoJa, "", "",
       ""},
      {"location: a pattern", "", "sub/*.nxl", no, no, kSaveLocation, A::Filter, d + "/sub", "", "*.nxl", ""},
      {"location: a pattern in no folder", "", "nodir/*.nxl", no, no, kSaveLocation, A::Tell, "", "", "",
       "フォルダーが見つかりません"},
      {"location: blanks", "", "  ", no, no, kSaveLocation, A::Stay, "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plat::PathChoiceInput in;
    in.folder = c.folder;
    in.text = c.text;
    // fieldBytes and fieldFolder are set only when the case gives them, so the input keeps its own
    // defaults otherwise.
    if (!c.fieldBytes.empty()) in.fieldBytes = c.fieldBytes;
    // A chosen folder row sets both the name and the folder flag.
    if (!c.chosenFolder.empty()) {
      in.chosenRow = c.chosenFolder;
      in.chosenIsFolder = true;
    }
    if (!c.fieldFolder.empty()) in.fieldFolder = c.fieldFolder;
    // kSaveLocation counts as both save and location; only kSaveNoQuestion turns off the overwrite
    // prompt.
    in.save = c.mode == kSave || c.mode == kSaveNoQuestion || c.mode == kSaveLocation;
    in.location = c.mode == kOpenLocation || c.mode == kSaveLocation;
    in.mustExist = c.mode == kOpenExisting;
    in.overwritePrompt = c.mode != kSaveNoQuestion;
    const plat::PathStep s = Decide(in);
    EXPECT_EQ(s.action, c.action);
    // Tell and Stay cases give no folder, so the folder is compared only when one is expected.
    if (!c.toFolder.empty()) {
      EXPECT_EQ(s.folder, c.toFolder);
    }
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.pattern, c.pattern);
    // The message is checked as a substring; an empty expectation always passes, because find("")
    // returns 0.
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  }
}

// The replace question says when another window holds the file, as the caller's test tells.
TEST_F(PathChoiceTest, TheReplaceQuestionSaysAnotherWindowHoldsTheFile) {
  std::vector<std::string> asked;
  plat::PathChoiceInput in;
  in.save = true;
  // Records each path it is asked about and reports only a.nxl as held by another window.
  in.heldElsewhere = [&](const std::string& path) {
    asked.push_back(path);
    return path == dir_.Path("a.nxl");
  };
  for (const char* name : {"a.nxl", "sub/c.nxl"}) {
    in.text = name;
    const plat::PathStep s = Decide(in);
    ASSERT_EQ(s.action, plat::PathAction::AskReplace) << name;
    // The "held elsewhere" wording must appear for a.nxl and be absent for sub/c.nxl.
    EXPECT_EQ(s.message.find("別のウインドウで開いています") != std::string::npos, in.text == "a.nxl") << s.message;
    EXPECT_TRUE(s.message.ends_with("上書きしますか?")) << s.message;
  }
  // The callback receives the full path, once for each existing file and in the order asked.
  EXPECT_EQ(asked, (std::vector<std::string>{dir_.Path("a.nxl"), dir_.Path("sub/c.nxl")}));
  // A name that does not exist needs no replace question, so the callback is not called and the
  // count stays at 2.
  in.text = "new.nxl";  // nothing to replace: nothing asked
  EXPECT_EQ(Decide(in).action, plat::PathAction::Take);
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(PathChoiceTest, UpReachesTheNearestFolderThatExists) {
  EXPECT_EQ(plat::UpFolder(dir_.Path("sub")), dir_.path());
  // Every missing level ("gone", "deeper", "still") is climbed past until an existing folder is
  // reached.
  EXPECT_EQ(plat::UpFolder(dir_.Path("gone/deeper/still")), dir_.path());
  EXPECT_EQ(plat::UpFolder("/"), "/");
  EXPECT_EQ(plat::NearestFolder(dir_.Path("sub")), dir_.Path("sub"));
  // A file is not a folder, so the nearest folder is the one that holds it.
  EXPECT_EQ(plat::NearestFolder(dir_.Path("a.nxl")), dir_.path());
}

}  // namespace
