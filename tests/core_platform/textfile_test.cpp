// Line splitting, reading text files and the atomic replace.
#include "platform/core/textfile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "platform/core/ansitext.h"
#include "temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// CR, LF and CR LF each end a line. A final terminator adds no empty line, and empty input gives
// no lines.
TEST(TextFile, SplitLinesTable) {
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"lone LF", "a\nb\n", {"a", "b"}},
      {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"no final terminator", "a\r\nb", {"a", "b"}},
      {"empty", "", {}},
      {"only a terminator", "\r\n", {""}},
      {"empty lines kept", "a\r\n\r\n\nb", {"a", "", "", "b"}},
      {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"trailing lone CR after text", "x\r", {"x"}},
      {"NUL inside a line", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}},
      {"CP932 bytes", "\x82\xA0\r\n\x95\x5C", {"\x82\xA0", "\x95\x5C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::SplitLines(c.bytes), c.lines);
  }
}

TEST(TextFile, ReadTextLinesDecodes) {
  testsupport::TempDir dir;
  // The last byte 0x81 is a lead byte with no trail byte. It must survive decoding so that
  // EncodeAnsi gives it back.
  std::string p = dir.Write("a.txt", "#TITLE \x83\x65\x83\x58\x83\x67\r\n#PATH C:\\x\n\x81");
  Lines lines;
  std::string error;
  ASSERT_TRUE(plat::ReadTextLines(p, lines, error)) << error;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "#TITLE テスト");
  EXPECT_EQ(lines[1], "#PATH C:\\x");
  EXPECT_EQ(plat::EncodeAnsi(lines[2]), "\x81");  // a cut-off character survives
}

TEST(TextFile, ReadErrors) {
  testsupport::TempDir dir;
  std::string bytes = "stale", error;
  // bytes starts as "stale" to show that a failed read clears it. The error is the path, ": ",
  // then the cause in Japanese.
  EXPECT_FALSE(plat::ReadFileBytes(dir.Path("missing.txt"), bytes, error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(error, dir.Path("missing.txt") + ": ファイルまたはフォルダがありません。");
  error.clear();
  EXPECT_FALSE(plat::ReadFileBytes(dir.path(), bytes, error));  // a folder
  EXPECT_EQ(error, dir.path() + ": ファイルではなくフォルダです。");
  Lines lines{"stale"};
  // A failed ReadTextLines empties lines as well.
  EXPECT_FALSE(plat::ReadTextLines(dir.Path("missing.txt"), lines, error));
  EXPECT_TRUE(lines.empty());
}

TEST(TextFile, ReadsLargeFileWhole) {
  testsupport::TempDir dir;
  std::string big;
  // 20000 lines of 25 bytes make 500000 bytes.
  for (int i = 0; i < 20000; ++i) big += "#00111:0101010101010101\r\n";
  std::string p = dir.Write("big.txt", big), bytes, error;
  ASSERT_TRUE(plat::ReadFileBytes(p, bytes, error));
  // EXPECT_TRUE on == avoids printing half a megabyte when it fails.
  EXPECT_TRUE(bytes == big);
  EXPECT_EQ(plat::SplitLines(bytes).size(), 20000u);
}

TEST(TextFile, WriteAtomicCreatesAndReplaces) {
  testsupport::TempDir dir;
  std::string p = dir.Path("out.txt"), error;
  ASSERT_TRUE(plat::WriteFileAtomic(p, "one\r\n", error)) << error;
  EXPECT_EQ(dir.Read("out.txt"), "one\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  // The umask can only be read by setting it, so it is put back at once. With umask 022 the
  // expected mode is 0644.
  mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // as an ordinary new file

  // A replace must keep the 0640 set here rather than use the default mode.
  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  ASSERT_TRUE(plat::WriteFileAtomic(p, "two", error)) << error;
  EXPECT_EQ(dir.Read("out.txt"), "two");
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // permissions kept
  // Empty content is allowed and makes an empty file.
  ASSERT_TRUE(plat::WriteFileAtomic(p, "", error));
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(TextFile, WriteAtomicFollowsSymlink) {
  testsupport::TempDir dir;
  std::string real = dir.Write("real.txt", "old"), error;
  ASSERT_EQ(::symlink(real.c_str(), dir.Path("link.txt").c_str()), 0);
  ASSERT_TRUE(plat::WriteFileAtomic(dir.Path("link.txt"), "new", error)) << error;
  EXPECT_EQ(dir.Read("real.txt"), "new");
  struct stat st {};
  ASSERT_EQ(::lstat(dir.Path("link.txt").c_str(), &st), 0);
  // The link stays a link and the file it points to gets the content.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(TextFile, FailedWriteLeavesOldFileAndNoLeftovers) {
  testsupport::TempDir dir;
  std::string error;
  // Target is a folder.
  dir.Write("sub/x", "");
  EXPECT_FALSE(plat::WriteFileAtomic(dir.Path("sub"), "data", error));
  EXPECT_EQ(error, dir.Path("sub") + ": 同じ名前のフォルダがあります。");
  // Missing folder.
  EXPECT_FALSE(plat::WriteFileAtomic(dir.Path("nowhere/a.txt"), "data", error));
  EXPECT_EQ(error, dir.Path("nowhere/a.txt") + ": ファイルまたはフォルダがありません。");
  // Any other cause keeps the system's own text, in the user's sentence.
  EXPECT_EQ(plat::FileErrorWords(EDOM), "エラーが発生しました（" + std::string(std::strerror(EDOM)) + "）。");
  // An empty path fails; its message is not checked.
  EXPECT_FALSE(plat::WriteFileAtomic("", "data", error));
  if (::geteuid() != 0) {  // root may write anywhere
    // Read-only file: refused, content kept.
    std::string ro = dir.Write("ro.txt", "keep");
    ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
    EXPECT_FALSE(plat::WriteFileAtomic(ro, "lost", error));
    EXPECT_EQ(dir.Read("ro.txt"), "keep");
    // Read-only folder: no new file can be made there, the old file stays.
    dir.Write("rodir/f.txt", "old");
    ASSERT_EQ(::chmod(dir.Path("rodir").c_str(), 0555), 0);
    EXPECT_FALSE(plat::WriteFileAtomic(dir.Path("rodir/new.txt"), "new", error));
    EXPECT_FALSE(dir.Exists("rodir/new.txt"));
  }
  // Nothing but what the test made is left in the folder.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    // A leftover file would show as a name starting with '.'.
    EXPECT_EQ(e.path().filename().string().rfind(".", 0), std::string::npos) << e.path();
    ++entries;
  }
  EXPECT_GE(entries, 1);
}

// A write that fails half-way (here: the file-size limit) leaves the old file as it was.
TEST(TextFile, WriteFailingMidwayKeepsOldFile) {
  testsupport::TempDir dir;
  std::string p = dir.Write("chart.nxl", "old content"), error;
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
  // killing the test. The 4096-byte limit is far below the 100000 bytes written.
  auto prevHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool ok = plat::WriteFileAtomic(p, std::string(100000, 'x'), error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, prevHandler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Read("chart.nxl"), "old content");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);  // the temporary file is gone
}

// The piecewise replace: many pieces make the file; a writer given up before Commit, or one
// whose pieces stop fitting, leaves the old file and no temporary file.
TEST(TextFile, AtomicWriterInPieces) {
  testsupport::TempDir dir;
  std::string p = dir.Write("chart.nxl", "old content"), error;
  const std::string piece(1 << 20, 'p');
  {
    plat::AtomicFileWriter out;
    ASSERT_TRUE(out.Open(p, error)) << error;
    EXPECT_TRUE(out.Write(piece));
  }  // dropped without Commit
  EXPECT_EQ(dir.Read("chart.nxl"), "old content");

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto prevHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Six 1 MiB pieces pass the 3 MiB limit at the fourth. Write is called first in each step, so it
  // runs every time, and one failure makes wrote false.
  small.rlim_cur = 3 << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  plat::AtomicFileWriter failing;
  bool opened = failing.Open(p, error);
  bool wrote = true;
  for (int i = 0; i < 6; ++i) wrote = failing.Write(piece) && wrote;
  // Commit after a failed Write must fail and leave the old file.
  bool committed = failing.Commit(error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, prevHandler);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(committed);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Read("chart.nxl"), "old content");

  plat::AtomicFileWriter out;
  ASSERT_TRUE(out.Open(p, error)) << error;
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(out.Write(piece));  // past the early write-out step
  ASSERT_TRUE(out.Write("end"));
  ASSERT_TRUE(out.Commit(error)) << error;
  const std::string bytes = dir.Read("chart.nxl");
  EXPECT_EQ(bytes.size(), 6 * piece.size() + 3);
  // The last four bytes are the final 'p' of the pieces and "end".
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "pend");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

// The causes a file dialog, a read or a save meet are said in the program's words, and a message
// names the path once however its reason was made.
TEST(TextFile, CommonCausesInOwnWordsAndThePathOnce) {
  // Each listed errno must get its own words, not the generic sentence with strerror that EDOM
  // gets.
  for (const int err :
       {EISDIR, ENOTDIR, ENOENT,  EACCES, EPERM, EROFS,     ENOSPC, EDQUOT, EFBIG, EIO,    ENAMETOOLONG, ELOOP,
        EEXIST, EBUSY,   ETXTBSY, EMLINK, EXDEV, ENOTEMPTY, EMFILE, ENFILE, ENXIO, ENODEV, ESTALE}) {
    const std::string words = plat::FileErrorWords(err);
    EXPECT_EQ(words.find("エラーが発生しました（"), std::string::npos) << words;
    EXPECT_EQ(words.find(std::strerror(err)), std::string::npos) << words;
  }
  testsupport::TempDir dir;
  // A 300-byte file name is longer than the usual 255-byte limit for one name.
  const std::string longName = dir.Path(std::string(300, 'a') + ".nxl");
  // A link pointing to itself makes any open of it fail with ELOOP.
  ASSERT_EQ(::symlink("loop.nxl", dir.Path("loop.nxl").c_str()), 0);
  std::string error, bytes;
  EXPECT_FALSE(plat::WriteFileAtomic(longName, "x", error));
  EXPECT_EQ(error, longName + ": ファイル名またはパスが長すぎます。");
  EXPECT_FALSE(plat::ReadFileBytes(dir.Path("loop.nxl"), bytes, error));
  EXPECT_EQ(error, dir.Path("loop.nxl") + ": シンボリックリンクが循環しています。");
  // A text that already holds the path is left as it is. Otherwise the path and CR LF are put in
  // front.
  EXPECT_EQ(plat::FileMessage(dir.Path("loop.nxl"), "ファイルを読み込めません（" + error + "）"),
            "ファイルを読み込めません（" + error + "）");
  EXPECT_EQ(plat::FileMessage(dir.Path("loop.nxl"), "ファイルが見つかりません"),
            dir.Path("loop.nxl") + "\r\nファイルが見つかりません");
}

TEST(TextFile, PathQueries) {
  testsupport::TempDir dir;
  std::string f = dir.Write("f.txt", "x");
  EXPECT_TRUE(plat::PathExists(f));
  EXPECT_TRUE(plat::IsRegularFile(f));
  EXPECT_TRUE(plat::PathExists(dir.path()));
  EXPECT_FALSE(plat::IsRegularFile(dir.path()));
  EXPECT_FALSE(plat::PathExists(dir.Path("none")));
  // An empty path does not count as existing.
  EXPECT_FALSE(plat::PathExists(""));
}

}  // namespace
