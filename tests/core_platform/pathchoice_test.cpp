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

class PathChoiceTest : public testing::Test {
 protected:
  PathChoiceTest() {
    dir_.Write("a.nxl", "");
    dir_.Write(kSongJa, "");
    dir_.Write(kSongUtf8, "");
    dir_.Write(".hidden.nxl", "");
    dir_.Write("sub/c.nxl", "");
    dir_.Write("only/" + kSongJa, "");
    dir_.Write("home/docs/x", "");
    dir_.Write("\x83\x5c/b.nxl", "");  // a folder named in CP932
    EXPECT_EQ(symlink(dir_.Path("none").c_str(), dir_.Path("gone.nxl").c_str()), 0);
    EXPECT_EQ(symlink("loop.nxl", dir_.Path("loop.nxl").c_str()), 0);
  }
  // The step for text typed in folder (the test's folder unless named), with the listing read.
  plat::PathStep Decide(plat::PathChoiceInput in) {
    if (in.folder.empty()) in.folder = dir_.path();
    if (plat::IsFolder(in.folder)) plat::ListFolder(in.folder, rows_);
    in.rows = &rows_;
    in.home = dir_.Path("home");
    return plat::DecidePath(in);
  }
  testsupport::TempDir dir_;
  std::vector<plat::FolderEntry> rows_;
};

enum Mode { kOpen, kOpenExisting, kSave, kSaveNoQuestion };

TEST_F(PathChoiceTest, TypedNamesAndChosenRows) {
  using A = plat::PathAction;
  const std::string d = dir_.path();
  const std::string ja = plat::PathShown(kSongJa);
  ASSERT_EQ(ja, kSongUtf8) << "the twins show alike";
  const std::string no;  // no bytes of the dialog's in the field, no folder row chosen
  const struct {
    const char* what;
    std::string folder;  // "": the test's folder
    std::string text, fieldBytes, chosenFolder;
    Mode mode;
    A action;
    std::string toFolder, name, pattern, message;  // message: a part of the text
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
      {"location naming a file", "", d + "/a.nxl", no, no, kOpenExisting, A::Take, d, "a.nxl", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plat::PathChoiceInput in;
    in.folder = c.folder;
    in.text = c.text;
    if (!c.fieldBytes.empty()) in.fieldBytes = c.fieldBytes;
    if (!c.chosenFolder.empty()) {
      in.chosenRow = c.chosenFolder;
      in.chosenIsFolder = true;
    }
    in.save = c.mode == kSave || c.mode == kSaveNoQuestion;
    in.mustExist = c.mode == kOpenExisting;
    in.overwritePrompt = c.mode != kSaveNoQuestion;
    const plat::PathStep s = Decide(in);
    EXPECT_EQ(s.action, c.action);
    if (!c.toFolder.empty()) {
      EXPECT_EQ(s.folder, c.toFolder);
    }
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.pattern, c.pattern);
    EXPECT_NE(s.message.find(c.message), std::string::npos) << s.message;
  }
}

TEST_F(PathChoiceTest, UpReachesTheNearestFolderThatExists) {
  EXPECT_EQ(plat::UpFolder(dir_.Path("sub")), dir_.path());
  EXPECT_EQ(plat::UpFolder(dir_.Path("gone/deeper/still")), dir_.path());
  EXPECT_EQ(plat::UpFolder("/"), "/");
  EXPECT_EQ(plat::NearestFolder(dir_.Path("sub")), dir_.Path("sub"));
  EXPECT_EQ(plat::NearestFolder(dir_.Path("a.nxl")), dir_.path());
}

}  // namespace
