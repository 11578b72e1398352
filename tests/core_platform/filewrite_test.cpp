// The writer's rules on real files: which links it follows, what it refuses to replace, what of
// the old file it keeps (attributes, ACL, group, owner, hard links), folders the user may not
// write, long names and the file-size limit. Checks that need a second user run in a child that
// has become one (root only) and skip otherwise.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/filestamp.h"
#include "platform/core/saveleftovers.h"
#include "platform/core/textfile.h"
#include "temp_dir.h"

namespace {

constexpr uid_t kOther = 65534;  // the second user (nobody)
constexpr gid_t kTeam = 4242;    // a group the second user is given in its child
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The names in folder (nothing left behind by a write shows up here).
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs fn in a child process that has become user uid with group gid (the second user has the
// team group besides) when the test runs as root, as the test's own user otherwise;
// gives fn's result: 0 when all its checks held. The child says which check failed.
int AsUser(uid_t uid, gid_t gid, const std::function<int()>& fn) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t groups[] = {kTeam};
    if (::geteuid() == 0 && (::setgroups(uid == kOther ? 1 : 0, groups) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                             ::setresuid(uid, uid, uid) != 0))
      ::_exit(100);
    const int rc = fn();
    std::fflush(nullptr);
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
int AsOtherUser(const std::function<int()>& fn) { return AsUser(kOther, kOther, fn); }
#define CHILD_CHECK(cond, code)                                                    \
  do {                                                                             \
    if (!(cond)) {                                                                 \
      std::fprintf(stderr, "child check failed: %s (%s)\n", #cond, error.c_str()); \
      return code;                                                                 \
    }                                                                              \
  } while (0)

// A link that someone else put in a folder others may write is never written through; the
// user's own links, and links in folders only the user (or root) may write, are.
TEST(FileWriter, LinksAreFollowedOnlyWhereNoOneElseCouldHavePutThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a link another user owns needs root";
  testsupport::TempDir dir;
  const std::string notes = dir.Write("notes.txt", "private");
  const struct {
    const char* name;
    mode_t folderMode;
    uid_t linkOwner;
    bool followed;
  } cases[] = {
      {"another's link in a sticky shared folder", 01777, kOther, false},
      {"another's link in a shared folder", 0777, kOther, false},
      {"another's link in a folder of the user's own", 0755, kOther, true},
      {"the user's own link in a sticky shared folder", 01777, 0, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir.Path("f" + std::to_string(n++));
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const std::string link = folder + "/chart.nxl";
    ASSERT_EQ(::symlink(notes.c_str(), link.c_str()), 0);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    std::string error;
    int err = -1;
    EXPECT_EQ(plat::WriteFileAtomic(link, "chart", error, &err), c.followed) << error;
    EXPECT_EQ(dir.Read("notes.txt"), c.followed ? "chart" : "private");
    EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"chart.nxl"});
    if (!c.followed) {
      EXPECT_EQ(err, 0);
      EXPECT_TRUE(Contains(error, link)) << error;
      EXPECT_TRUE(Contains(error, "リンク先: " + notes)) << error;
    }
    testsupport::WriteAll(notes, "private");
  }
  // A chain is judged link by link: the user's own link to a planted one is refused too.
  const std::string own = dir.Path("own.nxl");
  ASSERT_EQ(::symlink((dir.Path("f0") + "/chart.nxl").c_str(), own.c_str()), 0);
  std::string error;
  EXPECT_FALSE(plat::WriteFileAtomic(own, "chart", error));
  EXPECT_EQ(dir.Read("notes.txt"), "private");
}

// The player's scratch file is the program's own: a link or a FIFO at its name is replaced by a
// fresh file, and what the link named is not touched.
TEST(FileWriter, TheScratchFileReplacesALinkOrAFifo) {
  testsupport::TempDir dir;
  const std::string notes = dir.Write("notes.txt", "private");
  const std::string scratch = dir.Path("temp.tmp");
  ASSERT_EQ(::symlink(notes.c_str(), scratch.c_str()), 0);
  std::string error;
  ASSERT_TRUE(plat::WriteFileAtomic(scratch, "scratch 1", error, nullptr, plat::WriteKind::Scratch)) << error;
  EXPECT_TRUE(S_ISREG(StatOf(scratch).st_mode));
  EXPECT_EQ(dir.Read("temp.tmp"), "scratch 1");
  EXPECT_EQ(dir.Read("notes.txt"), "private");

  ASSERT_EQ(::unlink(scratch.c_str()), 0);
  ASSERT_EQ(::mkfifo(scratch.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(scratch.c_str(), 0666), 0);
  ASSERT_TRUE(plat::WriteFileAtomic(scratch, "scratch 2", error, nullptr, plat::WriteKind::Scratch)) << error;
  const struct stat st = StatOf(scratch);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // a new file's mode, not the FIFO's
  EXPECT_EQ(dir.Read("temp.tmp"), "scratch 2");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"notes.txt", "temp.tmp"}));
}

// A FIFO, a socket or a device, at the name or where the user's own link leads, is neither
// replaced nor written into (nor waited on): the message says what it is.
TEST(FileWriter, WhatIsNoRegularFileIsRefusedAndLeftAsItWas) {
  testsupport::TempDir dir;
  const std::string fifo = dir.Path("fifo.nxl");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), dir.Path("tofifo.nxl").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", dir.Path("null.nxl").c_str()), 0);
  const std::string sock = dir.Path("sock.nxl");
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(sock.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, sock.c_str());
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  struct {
    std::string path;
    const char* words;
  } cases[] = {
      {fifo, "名前付きパイプ（FIFO）です。"},
      {dir.Path("tofifo.nxl"), "名前付きパイプ（FIFO）です。"},
      {dir.Path("null.nxl"), "キャラクタデバイスです。"},
      {sock, "ソケットです。"},
      {dir.Path("dev.nxl"), "ブロックデバイスです。"},
  };
  const bool device = ::mknod(dir.Path("dev.nxl").c_str(), S_IFBLK | 0600, ::makedev(7, 200)) == 0;
  if (!device) std::printf("no device node made here (needs root): that case is skipped\n");
  const struct stat null = StatOf("/dev/null");
  for (const auto& c : cases) {
    if (!device && c.path == dir.Path("dev.nxl")) continue;
    SCOPED_TRACE(c.path);
    const struct stat before = StatOf(c.path);
    std::string error;
    int err = -1;
    EXPECT_FALSE(plat::WriteFileAtomic(c.path, "chart", error, &err));
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(Contains(error, c.words)) << error;
    const struct stat after = StatOf(c.path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The frame's check before a save over the chart's own file tells it too.
    plat::FileStamp stamp;
    stamp.known = true;
    EXPECT_EQ(plat::CheckFileStamp(c.path, stamp), plat::FileCheck::NotRegular);
    EXPECT_EQ(plat::NotRegularFileWords(c.path).rfind(c.words, 0), 0u);
  }
  EXPECT_EQ(StatOf("/dev/null").st_ino, null.st_ino);
  EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
  ::close(s);
  EXPECT_EQ(Names(dir.path()).size(), device ? 5u : 4u);  // nothing left behind
}

// A save keeps the old file's extended attributes, its ACL and its hard links.
TEST(FileWriter, ASaveKeepsAttributesTheAclAndHardLinks) {
  testsupport::TempDir dir;
  const std::string p = dir.Write("chart.nxl", "old");
  std::string error;
  if (::setxattr(p.c_str(), "user.x", "tag", 3, 0) != 0) {
    std::printf("no user attributes on this file system: that check is skipped\n");
  } else {
    ASSERT_TRUE(plat::WriteFileAtomic(p, "new 1", error)) << error;
    char value[8] = {};
    EXPECT_EQ(::getxattr(p.c_str(), "user.x", value, sizeof value), 3);
    EXPECT_STREQ(value, "tag");
  }
  // An ACL as the access-ACL attribute holds it: owner rw, user 65534 rw, group r, mask rw, other r.
  const uint16_t acl[] = {2,      0,      1,    6, 0xFFFF, 0xFFFF, 2,    6, kOther & 0xFFFF, kOther >> 16, 4, 4,
                          0xFFFF, 0xFFFF, 0x10, 6, 0xFFFF, 0xFFFF, 0x20, 4, 0xFFFF,          0xFFFF};
  if (::setxattr(p.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0) {
    std::printf("no ACLs on this file system: that check is skipped\n");
  } else {
    const mode_t mode = StatOf(p).st_mode;
    ASSERT_TRUE(plat::WriteFileAtomic(p, "new 2", error)) << error;
    uint16_t kept[sizeof acl / 2] = {};
    EXPECT_EQ(::getxattr(p.c_str(), "system.posix_acl_access", kept, sizeof kept), static_cast<ssize_t>(sizeof acl));
    EXPECT_EQ(std::memcmp(kept, acl, sizeof acl), 0);
    EXPECT_EQ(StatOf(p).st_mode, mode);
  }
  // A file without an ACL gets none from a default ACL its folder was given since.
  const std::string plain = dir.Write("sub/plain.nxl", "old");
  if (::setxattr(dir.Path("sub").c_str(), "system.posix_acl_default", acl, sizeof acl, 0) == 0) {
    ASSERT_TRUE(plat::WriteFileAtomic(plain, "new", error)) << error;
    EXPECT_LT(::getxattr(plain.c_str(), "system.posix_acl_access", nullptr, 0), 0);
  }

  // Hard links: both names see the new text, the file stays one.
  const std::string second = dir.Path("second.nxl");
  ASSERT_EQ(::link(p.c_str(), second.c_str()), 0);
  const ino_t inode = StatOf(p).st_ino;
  ASSERT_TRUE(plat::WriteFileAtomic(p, "both", error)) << error;
  EXPECT_EQ(dir.Read("second.nxl"), "both");
  EXPECT_EQ(dir.Read("chart.nxl"), "both");
  EXPECT_EQ(StatOf(p).st_ino, inode);
  EXPECT_EQ(StatOf(p).st_nlink, 2u);
  // The stamp is that of what was written, read back.
  plat::AtomicFileWriter out;
  ASSERT_TRUE(out.Open(second, error)) << error;
  EXPECT_TRUE(out.InPlace());
  out.Write("short");
  ASSERT_TRUE(out.Commit(error)) << error;
  plat::FileStamp stamp = out.Stamp();
  EXPECT_EQ(stamp.hash, plat::HashOfBytes("short"));
  EXPECT_EQ(plat::CheckFileStamp(p, stamp), plat::FileCheck::Same);
  // A writer given up after its first piece puts the old text back.
  {
    plat::AtomicFileWriter dropped;
    ASSERT_TRUE(dropped.Open(p, error)) << error;
    dropped.Write("half of a much longer text");
  }
  EXPECT_EQ(dir.Read("second.nxl"), "short");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"chart.nxl", "second.nxl", "sub"}));
}

// Another user of a team folder: the team's chart keeps its owner, group and mode (written in
// place), the user's own chart its group (which the user may give).
TEST(FileWriter, AnotherUserKeepsTheOwnerAndTheGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as a second user needs root";
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string team = dir.Path("team");
  ASSERT_EQ(::mkdir(team.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(team.c_str(), 0777), 0);
  for (const auto& [name, uid, mode] : {std::tuple{"/theirs.nxl", uid_t{0}, 0664}, {"/mine.nxl", kOther, 0640}}) {
    ASSERT_TRUE(testsupport::WriteAll(team + name, "old"));
    ASSERT_EQ(::chown((team + name).c_str(), uid, kTeam), 0);
    ASSERT_EQ(::chmod((team + name).c_str(), mode), 0);
  }
  const struct stat theirs = StatOf(team + "/theirs.nxl"), mine = StatOf(team + "/mine.nxl");
  EXPECT_EQ(AsOtherUser([&] {
              std::string error;
              CHILD_CHECK(plat::WriteFileAtomic(team + "/theirs.nxl", "new", error), 1);
              CHILD_CHECK(plat::WriteFileAtomic(team + "/mine.nxl", "new", error), 2);
              return 0;
            }),
            0);
  const struct stat theirsNow = StatOf(team + "/theirs.nxl"), mineNow = StatOf(team + "/mine.nxl");
  EXPECT_EQ(testsupport::ReadAll(team + "/theirs.nxl"), "new");
  EXPECT_EQ(theirsNow.st_ino, theirs.st_ino);
  EXPECT_EQ(theirsNow.st_uid, 0u);
  EXPECT_EQ(theirsNow.st_gid, kTeam);
  EXPECT_EQ(theirsNow.st_mode, theirs.st_mode);
  EXPECT_EQ(testsupport::ReadAll(team + "/mine.nxl"), "new");
  EXPECT_NE(mineNow.st_ino, mine.st_ino);  // replaced, the group given to the new file
  EXPECT_EQ(mineNow.st_gid, kTeam);
  EXPECT_EQ(mineNow.st_mode, mine.st_mode);
  EXPECT_EQ(Names(team), (std::vector<std::string>{"mine.nxl", "theirs.nxl"}));
}

// In a folder the user may not write, the user's chart is saved in place; a refusal says whether
// the file or the folder is why. Root may write anywhere: as root, a second user does it.
TEST(FileWriter, AChartInAFolderTheUserMayNotWriteIsSavedInPlace) {
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string ro = dir.Path("ro");
  const uid_t user = ::geteuid() == 0 ? kOther : ::geteuid();
  const gid_t group = ::geteuid() == 0 ? kOther : ::getegid();
  ASSERT_EQ(::mkdir(ro.c_str(), 0755), 0);
  for (const auto& [name, mode] : {std::pair{"/r.nxl", 0644}, {"/locked.nxl", 0444}}) {
    ASSERT_TRUE(testsupport::WriteAll(ro + name, "old"));
    ASSERT_EQ(::chown((ro + name).c_str(), user, group), 0);
    ASSERT_EQ(::chmod((ro + name).c_str(), mode), 0);
  }
  ASSERT_EQ(::chown(ro.c_str(), user, group), 0);
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
  const struct stat r = StatOf(ro + "/r.nxl");
  EXPECT_EQ(
      AsOtherUser([&] {
        std::string error;
        CHILD_CHECK(plat::WriteFileAtomic(ro + "/r.nxl", "new", error), 1);
        CHILD_CHECK(!plat::WriteFileAtomic(ro + "/new.nxl", "new", error), 2);
        CHILD_CHECK(Contains(error, "フォルダ " + ro + " に書き込めません。アクセスが許可されていません。"), 3);
        CHILD_CHECK(!Contains(error, "ファイルは変更されていません。"), 6);  // there was none
        CHILD_CHECK(!plat::WriteFileAtomic(ro + "/locked.nxl", "new", error), 4);
        CHILD_CHECK(
            Contains(error,
                     "このファイルに書き込めません。アクセスが許可されていません。ファイルは変更されていません。"),
            5);
        return 0;
      }),
      0);
  EXPECT_EQ(testsupport::ReadAll(ro + "/r.nxl"), "new");
  EXPECT_EQ(StatOf(ro + "/r.nxl").st_ino, r.st_ino);
  EXPECT_EQ(testsupport::ReadAll(ro + "/locked.nxl"), "old");
  EXPECT_EQ(Names(ro), (std::vector<std::string>{"locked.nxl", "r.nxl"}));
}

// A name as long as the file system allows saves (the temporary file takes a short name then).
TEST(FileWriter, TheLongestNamesSave) {
  testsupport::TempDir dir;
  for (size_t length : {245u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".nxl";
    const std::string p = dir.Path(name);
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomic(p, "one", error)) << error;
    ASSERT_TRUE(plat::WriteFileAtomic(p, "two", error)) << error;
    EXPECT_EQ(dir.Read(name), "two");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{name});
    ASSERT_EQ(::unlink(p.c_str()), 0);
  }
}

// With the program's start-up setting, a write past the file-size limit fails with EFBIG and is
// said, in a replace (no temporary file left) and in place (the old text written back); without
// it the process would end. In a child, whose limit and signals are its own.
TEST(FileWriter, AWritePastTheFileSizeLimitIsSaidNotFatal) {
  testsupport::TempDir dir;
  const std::string p = dir.Write("chart.nxl", "old");
  const std::string linked = dir.Write("linked.nxl", "old too");
  ASSERT_EQ(::link(linked.c_str(), dir.Path("other.nxl").c_str()), 0);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    plat::IgnoreFileSizeSignal();
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(100);
    std::string error;
    int err = 0;
    const auto check = [&]() -> int {
      CHILD_CHECK(!plat::WriteFileAtomic(p, std::string(100000, 'x'), error, &err), 1);
      CHILD_CHECK(err == EFBIG, 2);
      CHILD_CHECK(Contains(error, "ファイルの大きさの上限を超えました。"), 3);
      CHILD_CHECK(!plat::WriteFileAtomic(linked, std::string(100000, 'x'), error, &err), 4);
      CHILD_CHECK(err == EFBIG && Contains(error, "元の内容に戻しました。"), 5);
      return 0;
    };
    const int rc = check();
    std::fflush(nullptr);
    ::_exit(rc);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.Read("chart.nxl"), "old");
  EXPECT_EQ(dir.Read("other.nxl"), "old too");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"chart.nxl", "linked.nxl", "other.nxl"}));
}

// The writer stopped between its steps as a killed program would be; what the disk then holds.
plat::WriteStep g_stopAt = plat::WriteStep::Committed;
struct StopAt {
  explicit StopAt(plat::WriteStep step) {
    g_stopAt = step;
    plat::SetWriteStopHookForTests([](plat::WriteStep s) { return s == g_stopAt; });
  }
  ~StopAt() { plat::SetWriteStopHookForTests(nullptr); }
  StopAt(const StopAt&) = delete;
  StopAt& operator=(const StopAt&) = delete;
};

// What the finder names for path: each file's kind and bytes, newest first.
std::vector<std::pair<plat::LeftoverKind, std::string>> Leftovers(const std::string& path) {
  std::vector<std::pair<plat::LeftoverKind, std::string>> out;
  for (const plat::SaveLeftover& f : plat::FindSaveLeftovers(path)) {
    EXPECT_EQ(f.size, testsupport::ReadAll(f.path).size()) << f.path;
    out.emplace_back(f.kind, testsupport::ReadAll(f.path));
  }
  return out;
}

// The second user's in-place save of path, stopped once its backup is whole.
void SaveCutOffByOtherUser(const std::string& path) {
  StopAt stop(plat::WriteStep::BackupWhole);
  EXPECT_EQ(AsOtherUser([&] {
              std::string error;
              CHILD_CHECK(!plat::WriteFileAtomic(path, "new", error), 1);
              return 0;
            }),
            0);
}

// A save killed at any step leaves the chart whole (old, or new) or, in place, a whole backup
// beside it; the finder names each file that holds a content, and a half-written backup as such.
// The next save goes through as usual.
TEST(FileWriter, AKilledSaveLeavesWhatTheFinderNames) {
  using plat::LeftoverKind;
  using plat::WriteStep;
  const std::string old = "old chart text", fresh = "NEW";
  const auto before = std::pair{LeftoverKind::ContentBeforeSave, old};
  const auto being = std::pair{LeftoverKind::ContentBeingSaved, fresh};
  const auto cutOff = std::pair{LeftoverKind::BackupCutOff, old};  // its bytes not yet flushed
  const struct {
    const char* name;
    bool inPlace;  // a hard-linked chart; else one the rename replaces
    WriteStep step;
    std::string chart;
    std::vector<std::pair<LeftoverKind, std::string>> found;
    size_t hidden;  // files beside the chart the finder does not name
  } cases[] = {
      {"in place, backup half written", true, WriteStep::BackupBeingWritten, old, {cutOff}, 0},
      {"in place, backup whole", true, WriteStep::BackupWhole, old, {before}, 0},
      {"in place, new bytes begun", true, WriteStep::NewBytesBeingWritten, fresh + old.substr(3), {before}, 0},
      {"in place, new bytes not yet cut", true, WriteStep::NewBytesWhole, fresh + old.substr(3), {before}, 0},
      {"in place, committed", true, WriteStep::Committed, fresh, {before}, 0},
      {"replace, new bytes begun", false, WriteStep::NewBytesBeingWritten, old, {being}, 0},
      {"replace, new bytes whole", false, WriteStep::NewBytesWhole, old, {being}, 0},
      {"replace, committed", false, WriteStep::Committed, fresh, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir, tmp;
    testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
    const std::string p = dir.Write("chart.nxl", old);
    if (c.inPlace) {
      ASSERT_EQ(::link(p.c_str(), dir.Path("link.nxl").c_str()), 0);
    }
    {
      StopAt stop(c.step);
      std::string error;
      EXPECT_FALSE(plat::WriteFileAtomic(p, fresh, error));
    }
    EXPECT_EQ(dir.Read("chart.nxl"), c.chart);
    EXPECT_EQ(Leftovers(p), c.found);
    EXPECT_EQ(Names(dir.path()).size(), (c.inPlace ? 2 : 1) + c.found.size() + c.hidden);
    EXPECT_TRUE(Names(tmp.path()).empty());
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomic(p, "again", error)) << error;
    EXPECT_EQ(dir.Read("chart.nxl"), "again");
  }
}

// The finder names only what the writer makes for this chart: the writer's letters after the
// chart's own name, a regular file, beside it or, named after its folder, in the temporary folder.
TEST(FileWriter, TheFinderNamesOnlyThisChartsLeftovers) {
  testsupport::TempDir dir, tmp;
  testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
  const std::string p = dir.Write("a.nxl", "chart");
  const std::string key = plat::FolderKey(std::filesystem::canonical(dir.path()).string());
  for (const char* name : {"a.nxl.bak-Old123", ".a.nxl.tmpNew456", "b.nxl.bak-Old123", "a.nxl.bak-Old12",
                           "a.nxl.bak-Old1234", ".a.nxl.bak-Hid789", "a.nxl.bak-Bad!23", ".a.nxl.tmp"})
    dir.Write(name, name);
  ASSERT_EQ(::symlink(p.c_str(), dir.Path("a.nxl.bak-Lnk123").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.Path(".a.nxl.tmpDir123").c_str(), 0700), 0);
  tmp.Write("a.nxl." + key + ".bak-Tmp123", "in tmp");
  tmp.Write("a.nxl.0000beef.bak-Tmp456", "another folder's");
  tmp.Write("a.nxl.bak-Tmp789", "no folder named");
  tmp.Write(".a.nxl." + key + ".bak-Cut123", "cut off in tmp");
  // Newest first.
  for (const auto& [path, seconds] : {std::pair{dir.Path(".a.nxl.tmpNew456"), 1000000},
                                      {tmp.Path("a.nxl." + key + ".bak-Tmp123"), 2000000},
                                      {dir.Path("a.nxl.bak-Old123"), 3000000},
                                      {tmp.Path(".a.nxl." + key + ".bak-Cut123"), 4000000},
                                      {dir.Path(".a.nxl.bak-Hid789"), 5000000}}) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  const std::vector<plat::SaveLeftover> found = plat::FindSaveLeftovers(p);
  std::vector<std::string> paths;
  for (const auto& f : found) paths.push_back(f.path);
  EXPECT_EQ(paths, (std::vector<std::string>{dir.Path(".a.nxl.bak-Hid789"), tmp.Path(".a.nxl." + key + ".bak-Cut123"),
                                             dir.Path("a.nxl.bak-Old123"), tmp.Path("a.nxl." + key + ".bak-Tmp123"),
                                             dir.Path(".a.nxl.tmpNew456")}));
  ASSERT_EQ(found.size(), 5u);
  EXPECT_EQ(found[0].kind, plat::LeftoverKind::BackupCutOff);
  EXPECT_EQ(found[1].kind, plat::LeftoverKind::BackupCutOff);
  EXPECT_EQ(found[3].kind, plat::LeftoverKind::ContentBeforeSave);
  EXPECT_EQ(found[4].kind, plat::LeftoverKind::ContentBeingSaved);
  EXPECT_EQ(found[4].modified, 1000000);
  EXPECT_TRUE(plat::FindSaveLeftovers(dir.Path("c.nxl")).empty());
  // Through a link, what the writer left where the link leads.
  testsupport::TempDir other;
  const std::string via = other.Path("via.nxl");
  ASSERT_EQ(::symlink(p.c_str(), via.c_str()), 0);
  EXPECT_EQ(plat::FindSaveLeftovers(via).size(), 5u);
}

// Where anyone may plant a name (a sticky folder everyone may write, and the temporary folder),
// only what the user or the chart's owner made counts; in a team's folder a member's backup does.
TEST(FileWriter, TheFinderPassesOverNamesOthersPlantedInASharedFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  testsupport::TempDir dir, tmp;
  testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
  const std::string p = dir.Write("a.nxl", "chart");
  const std::string key = plat::FolderKey(std::filesystem::canonical(dir.path()).string());
  const std::string mine = dir.Write("a.nxl.bak-Own123", "mine");
  const std::string planted = dir.Write("a.nxl.bak-Pla123", "planted");
  const std::string plantedTmp = tmp.Write("a.nxl." + key + ".bak-Pla456", "planted in tmp");
  for (const std::string& f : {planted, plantedTmp}) ASSERT_EQ(::chown(f.c_str(), kOther, kOther), 0);
  auto paths = [&] {
    std::vector<std::string> out;
    for (const plat::SaveLeftover& f : plat::FindSaveLeftovers(p)) out.push_back(f.path);
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
  EXPECT_EQ(paths(), std::vector<std::string>{mine});
  ASSERT_EQ(::chmod(dir.path().c_str(), 02775), 0);  // a team's folder: a member's save left it
  EXPECT_EQ(paths(), (std::vector<std::string>{mine, planted}));
}

// The access ACL of path as entries (tag, permissions, id); empty when it has none.
std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> AclOf(const std::string& path) {
  unsigned char raw[256];
  const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", raw, sizeof raw);
  std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> out;
  for (ssize_t at = 4; at + 8 <= n; at += 8) {
    uint16_t tag, perm;
    uint32_t id;
    std::memcpy(&tag, raw + at, 2);
    std::memcpy(&perm, raw + at + 2, 2);
    std::memcpy(&id, raw + at + 4, 4);
    out.emplace_back(tag, perm, id);
  }
  return out;
}
constexpr uint16_t kAclMask = 0x10;
uint16_t MaskOf(const std::string& path) {
  for (const auto& [tag, perm, id] : AclOf(path))
    if (tag == kAclMask) return perm;
  return 0xFFFF;
}

// A team member's in-place save of another's chart: the backup, whole under its name before the
// chart changes, is readable by whoever may read the chart (its group, read bits and ACL, the
// mask bounded to reading). Without root: the user's own hard-linked chart.
TEST(FileWriter, TheBackupIsReadableByWhoeverMayReadTheChart) {
  const bool root = ::geteuid() == 0;
  testsupport::TempDir dir, tmp;
  testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string p = dir.Write("team.nxl", "old");
  if (root) {
    ASSERT_EQ(::chown(p.c_str(), 0, kTeam), 0);
  } else {
    ASSERT_EQ(::link(p.c_str(), dir.Path("link.nxl").c_str()), 0);
  }
  ASSERT_EQ(::chmod(p.c_str(), 0664), 0);
  // owner rw, user 1234 rw, group rw, mask rw, other r.
  const uint16_t acl[] = {2, 0,      1,      6,    0xFFFF, 0xFFFF, 2,      6,    1234, 0,      4,
                          6, 0xFFFF, 0xFFFF, 0x10, 6,      0xFFFF, 0xFFFF, 0x20, 4,    0xFFFF, 0xFFFF};
  const bool acls = ::setxattr(p.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) == 0;
  if (!acls) std::printf("no ACLs on this file system: that check is skipped\n");
  SaveCutOffByOtherUser(p);
  const std::vector<plat::SaveLeftover> found = plat::FindSaveLeftovers(p);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(testsupport::ReadAll(found[0].path), "old");
  const struct stat b = StatOf(found[0].path);
  EXPECT_EQ(b.st_uid, root ? kOther : ::geteuid());
  EXPECT_EQ(b.st_gid, StatOf(p).st_gid);
  EXPECT_EQ(b.st_mode & 07777, 0444u);
  if (acls) {
    EXPECT_EQ(MaskOf(found[0].path), 4u);  // read only, whatever the entries grant
    const auto entries = AclOf(found[0].path);
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::tuple<uint16_t, uint16_t, uint32_t>{2, 6, 1234}),
              entries.end());
  }
}

// A chart in a folder the user may not write has its backup in the temporary folder, under a
// name that says whose it is: the finder names it there.
TEST(FileWriter, ABackupInTheTemporaryFolderIsFoundThere) {
  testsupport::TempDir dir, tmp;
  testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(tmp.path().c_str(), 01777), 0);
  const uid_t user = ::geteuid() == 0 ? kOther : ::geteuid();
  const std::string ro = dir.Path("ro");
  ASSERT_EQ(::mkdir(ro.c_str(), 0755), 0);
  const std::string p = ro + "/r.nxl";
  ASSERT_TRUE(testsupport::WriteAll(p, "old"));
  ASSERT_EQ(::chown(p.c_str(), user, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(::chown(ro.c_str(), user, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);
  StopAt stop(plat::WriteStep::NewBytesBeingWritten);
  EXPECT_EQ(AsOtherUser([&] {
              std::string error;
              CHILD_CHECK(!plat::WriteFileAtomic(p, "NEW", error), 1);
              return 0;
            }),
            0);
  EXPECT_EQ(testsupport::ReadAll(p), "NEW");
  const std::vector<plat::SaveLeftover> found = plat::FindSaveLeftovers(p);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path.rfind(tmp.path() + "/r.nxl." + plat::FolderKey(std::filesystem::canonical(ro).string()) +
                                    ".bak-",
                                0),
            0u)
      << found[0].path;
  EXPECT_EQ(testsupport::ReadAll(found[0].path), "old");
  EXPECT_EQ(Names(ro), std::vector<std::string>{"r.nxl"});
}

// Where no backup fits, neither beside the chart nor in the temporary folder, the in-place save
// is refused and the chart left as it was; where one fits, a failed write puts the old bytes
// back, the backup then gone. The limit here is the file-size limit (as a full disk would be).
TEST(FileWriter, NoInPlaceWriteWithoutAWholeBackup) {
  const struct {
    const char* name;
    size_t oldSize;
    const char* words;
  } cases[] = {
      {"no room for the backup", 8192, "元の内容の控えを作れないため、保存しませんでした"},
      {"room for the backup, none for the new bytes", 3000, "元の内容に戻しました。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir, tmp;
    testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
    ASSERT_EQ(::chmod(tmp.path().c_str(), 01777), 0);  // one others reach, as /tmp: the chart is 0644
    const std::string old(c.oldSize, 'o');
    const std::string p = dir.Write("chart.nxl", old);
    ASSERT_EQ(::link(p.c_str(), dir.Path("link.nxl").c_str()), 0);
    std::string error;
    int err = 0;
    bool saved = true;
    testsupport::WithFileSizeLimit(4096,
                                   [&] { saved = plat::WriteFileAtomic(p, std::string(100000, 'x'), error, &err); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(err, EFBIG);
    EXPECT_TRUE(Contains(error, c.words)) << error;
    EXPECT_FALSE(Contains(error, "戻せません")) << error;
    EXPECT_EQ(dir.Read("chart.nxl"), old);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"chart.nxl", "link.nxl"}));
    EXPECT_TRUE(Names(tmp.path()).empty());
    if (c.oldSize == 8192) {
      EXPECT_TRUE(Contains(error, dir.path() + ": ファイルの大きさの上限を超えました。")) << error;
      EXPECT_TRUE(Contains(error, tmp.path() + ": ")) << error;
      EXPECT_TRUE(Contains(error, "ファイルは変更されていません。")) << error;
      // The advice follows the cause: the size limit, which room elsewhere would not lift.
      EXPECT_TRUE(Contains(error, "ファイルの大きさの上限（ulimit -f）をこのファイルより大きくしてから")) << error;
      EXPECT_FALSE(Contains(error, "空きを作る")) << error;
    }
  }
}

// A full disk (root only: small memory file systems): the chart's own full, the backup goes to
// the temporary folder; both full, the save is refused and the chart left as it was.
TEST(FileWriter, AFullDiskKeepsTheBackupElsewhereOrRefuses) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // temporary folders others reach, as /tmp
  const std::string disk = dir.Path("disk"), small = dir.Path("small"), roomy = dir.Path("roomy");
  for (const std::string& d : {disk, small, roomy}) ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "no tmpfs mount here";
  ASSERT_EQ(::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k"), 0);
  const std::string old(150 * 1024, 'o');
  const std::string p = disk + "/chart.nxl";
  ASSERT_TRUE(testsupport::WriteAll(p, old));
  ASSERT_EQ(::link(p.c_str(), (disk + "/link.nxl").c_str()), 0);
  std::string error;
  int err = 0;
  {
    testsupport::ScopedEnv tmpdir("TMPDIR", small);
    EXPECT_FALSE(plat::WriteFileAtomic(p, "new", error, &err));
    EXPECT_EQ(err, ENOSPC);
    EXPECT_TRUE(Contains(error, "元の内容を残しておく場所がない")) << error;
    EXPECT_TRUE(Contains(error, "ファイルは変更されていません。")) << error;
    EXPECT_TRUE(Contains(error, "空きを作るか、別の場所に保存してください。")) << error;
  }
  EXPECT_EQ(testsupport::ReadAll(p), old);
  const std::vector<std::string> onlyTheChart{"chart.nxl", "link.nxl"};
  EXPECT_EQ(Names(disk), onlyTheChart);
  EXPECT_TRUE(Names(small).empty());
  {
    testsupport::ScopedEnv tmpdir("TMPDIR", roomy);
    StopAt stop(plat::WriteStep::BackupWhole);
    EXPECT_FALSE(plat::WriteFileAtomic(p, "new", error));
    EXPECT_EQ(Names(roomy).size(), 1u);
    EXPECT_EQ(plat::FindSaveLeftovers(p).size(), 1u);
  }
  {
    testsupport::ScopedEnv tmpdir("TMPDIR", roomy);
    EXPECT_TRUE(plat::WriteFileAtomic(p, "new", error)) << error;
  }
  EXPECT_EQ(testsupport::ReadAll(p), "new");
  EXPECT_EQ(Names(disk), onlyTheChart);
  EXPECT_EQ(Names(roomy).size(), 1u);  // the stopped save's backup, the finished one's gone
  ::umount2(small.c_str(), MNT_DETACH);
  ::umount2(disk.c_str(), MNT_DETACH);
}

// A new file in a folder with a default ACL gets what any program's new file gets: the kernel
// applies the ACL (the mask from the mode asked for, 0666), not the umask by hand.
TEST(FileWriter, ANewFileTakesTheFoldersDefaultAcl) {
  testsupport::TempDir dir;
  const std::string team = dir.Path("team");
  ASSERT_EQ(::mkdir(team.c_str(), 0775), 0);
  // user rwx, group r-x, group kTeam rwx, mask rwx, other r-x.
  const uint16_t acl[] = {2, 0,     1, 7,    0xFFFF, 0xFFFF, 4,      5,    0xFFFF, 0xFFFF, 8,
                          7, kTeam, 0, 0x10, 7,      0xFFFF, 0xFFFF, 0x20, 5,      0xFFFF, 0xFFFF};
  if (::setxattr(team.c_str(), "system.posix_acl_default", acl, sizeof acl, 0) != 0)
    GTEST_SKIP() << "no ACLs on this file system";
  const mode_t mask = ::umask(022);
  std::string error;
  const bool saved = plat::WriteFileAtomic(team + "/new.nxl", "new", error);
  ::umask(mask);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(MaskOf(team + "/new.nxl"), 6u);  // rw-, as touch gives it
  EXPECT_EQ(StatOf(team + "/new.nxl").st_mode & 0777, 0664u);
  // Saved again, it keeps that.
  ASSERT_TRUE(plat::WriteFileAtomic(team + "/new.nxl", "again", error)) << error;
  EXPECT_EQ(MaskOf(team + "/new.nxl"), 6u);
}

// The backups among what the finder names for path.
std::vector<std::string> BackupsOf(const std::string& path) {
  std::vector<std::string> out;
  for (const plat::SaveLeftover& f : plat::FindSaveLeftovers(path))
    if (f.kind == plat::LeftoverKind::ContentBeforeSave) out.push_back(f.path);
  return out;
}

// Putting back the backup of a cut-off save, itself cut off at any step, keeps no copy of the
// damaged chart under a backup's name: the backup put back stays the one offered, and putting it
// back again gives the old chart. In place (the chart still hard-linked) and by a replace (the
// other name gone since); under a short name and under one near the file system's limit, whose
// backup is tied to the file by its device and inode: that tie holds through the restore, so the
// next open still names the backup and finds the chart equal to it.
TEST(FileWriter, PuttingABackupBackLeavesItTheOneWayBack) {
  using plat::WriteStep;
  const std::string old = "old chart text, longer than the new", fresh = "NEW";
  for (const std::string& name : {std::string("chart.nxl"), std::string(248, 'n') + ".nxl"}) {
    for (const bool inPlace : {true, false}) {
      for (const WriteStep step : {WriteStep::NewBytesBeingWritten, WriteStep::NewBytesWhole, WriteStep::Committed}) {
        SCOPED_TRACE(std::to_string(name.size()) +
                     (inPlace ? "-byte name, in place, step " : "-byte name, replace, step ") +
                     std::to_string(static_cast<int>(step)));
        testsupport::TempDir dir, tmp;
        testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
        const std::string p = dir.Write(name, old);
        ASSERT_EQ(::link(p.c_str(), dir.Path("link.nxl").c_str()), 0);
        std::string error;
        {
          StopAt stop(WriteStep::NewBytesBeingWritten);
          EXPECT_FALSE(plat::WriteFileAtomic(p, fresh, error));
        }
        ASSERT_EQ(dir.Read(name), fresh + old.substr(fresh.size()));
        const std::vector<std::string> backup = BackupsOf(p);
        ASSERT_EQ(backup.size(), 1u);
        if (!inPlace) {
          ASSERT_EQ(::unlink(dir.Path("link.nxl").c_str()), 0);
        }
        {
          StopAt stop(step);
          EXPECT_FALSE(plat::RestoreFromBackup(p, backup[0], error));
        }
        EXPECT_EQ(BackupsOf(p), backup);
        EXPECT_EQ(testsupport::ReadAll(backup[0]), old);
        ASSERT_TRUE(plat::RestoreFromBackup(p, backup[0], error)) << error;
        EXPECT_EQ(dir.Read(name), old);
        EXPECT_EQ(BackupsOf(p), backup);  // stays until the user removes it
        EXPECT_TRUE(plat::SameContent(p, backup[0]));
        EXPECT_EQ(StatOf(p).st_nlink, inPlace ? 2u : 1u);
      }
    }
  }
}

// A restore that fails in place says that the backup is still there to put back.
TEST(FileWriter, AFailedRestoreNamesTheBackupStillThere) {
  testsupport::TempDir dir;
  const std::string p = dir.Write("chart.nxl", "damaged");
  ASSERT_EQ(::link(p.c_str(), dir.Path("link.nxl").c_str()), 0);
  const std::string backup = dir.Write("chart.nxl.bak-Abc123", std::string(100000, 'o'));
  std::string error;
  bool restored = true;
  testsupport::WithFileSizeLimit(4096, [&] { restored = plat::RestoreFromBackup(p, backup, error); });
  EXPECT_FALSE(restored);
  EXPECT_TRUE(Contains(error, "保存前の内容は " + backup + " に残っています")) << error;
  EXPECT_EQ(testsupport::ReadAll(backup), std::string(100000, 'o'));
  EXPECT_EQ(BackupsOf(p), std::vector<std::string>{backup});
  EXPECT_FALSE(plat::RestoreFromBackup(p, dir.Path("gone.bak-Abc123"), error));
  EXPECT_TRUE(Contains(error, dir.Path("gone.bak-Abc123"))) << error;
}

// Who may read the backup of a team member's save cut off (root only: other users): the chart's
// owner, whoever its ACL lets read it, and, where its group could not be given, those who read it
// as others; no one else.
TEST(FileWriter, TheBackupIsReadableByTheChartsOwnerAndReaders) {
  if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
  constexpr uid_t kOwner = 4343, kReader = 4344, kStranger = 4345, kMember = 4346;
  using Who = std::pair<uid_t, gid_t>;
  testsupport::TempDir probe;
  const uint16_t plain[] = {2, 0, 1, 6, 0xFFFF, 0xFFFF, 4, 4, 0xFFFF, 0xFFFF, 0x20, 4, 0xFFFF, 0xFFFF};
  const bool acls = ::setxattr(probe.Write("p", "").c_str(), "system.posix_acl_access", plain, sizeof plain, 0) == 0;
  if (!acls) std::printf("no ACLs on this file system: the cases that need them are skipped\n");
  const struct {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::vector<uint16_t> acl;  // empty: none
    bool needsAcl;              // the owner reads by an entry of the backup's ACL
    std::vector<Who> readers, others;
  } cases[] = {
      // owner rw, a reader r, the saver rw, group none, mask rw, others none.
      {"shared by an ACL",
       kOwner,
       kOwner,
       0660,
       {2,
        0,
        1,
        6,
        0xFFFF,
        0xFFFF,
        2,
        4,
        kReader & 0xFFFF,
        0,
        2,
        6,
        kOther & 0xFFFF,
        kOther >> 16,
        4,
        0,
        0xFFFF,
        0xFFFF,
        0x10,
        6,
        0xFFFF,
        0xFFFF,
        0x20,
        0,
        0xFFFF,
        0xFFFF},
       true,
       {{kOwner, kOwner}, {kReader, kReader}, {kOther, kOther}},
       {{kStranger, kStranger}}},
      // The saver's own chart of a group it is not in: its group reads the backup as others read the chart.
      {"a group the saver may not give", kOther, 0, 0644, {}, false, {{kOther, kOther}, {kMember, kOther}}, {}},
      {"private to its owner and the team",
       kOwner,
       kTeam,
       0660,
       {},
       true,
       {{kOwner, kOwner}, {kOther, kOther}, {kMember, kTeam}},
       {{kStranger, kStranger}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsAcl && !acls) continue;
    testsupport::TempDir dir, tmp;
    testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string p = dir.Write("team.nxl", "old");
    ASSERT_EQ(::link(p.c_str(), dir.Path("link.nxl").c_str()), 0);  // in place for the owner too
    ASSERT_EQ(::chown(p.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
    if (!c.acl.empty()) {
      ASSERT_EQ(::setxattr(p.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size() * 2, 0), 0);
    }
    SaveCutOffByOtherUser(p);
    const std::vector<std::string> backup = BackupsOf(p);
    ASSERT_EQ(backup.size(), 1u);
    EXPECT_EQ(StatOf(backup[0]).st_mode & 0222, 0u);  // no one writes it
    auto reads = [&](Who who) {
      return AsUser(who.first, who.second, [&] {
               const int fd = ::open(backup[0].c_str(), O_RDONLY | O_CLOEXEC);
               if (fd < 0) return 1;
               ::close(fd);
               return 0;
             }) == 0;
    };
    for (const Who& who : c.readers) EXPECT_TRUE(reads(who)) << who.first;
    for (const Who& who : c.others) EXPECT_FALSE(reads(who)) << who.first;
  }
}

// A chart others use, saved in place by a user who may not write its folder and whose $TMPDIR is
// private (0700, as per-user temporary folders are): the backup lies in the shared temporary
// folder, where the chart's owner, with a $TMPDIR of their own, is told of it, may read it and
// put it back; nothing lies in the private folder. Where the shared folder cannot take it either
// (here: the file-size limit), the save is refused before the chart is touched. Root only: other
// users and an ACL.
TEST(FileWriter, TheBackupOfAChartOthersUseLiesWhereTheyLook) {
  if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
  constexpr uid_t kOwner = 4343;
  testsupport::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string charts = dir.Path("charts"), saverTmp = dir.Path("saver-tmp"), ownerTmp = dir.Path("owner-tmp");
  for (const auto& [folder, uid, mode] :
       {std::tuple{charts, kOwner, 0755}, {saverTmp, kOther, 0700}, {ownerTmp, kOwner, 0700}}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(folder.c_str(), uid, uid), 0);
    ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
  }
  const std::string old(8192, 'o'), p = charts + "/shared.nxl";
  ASSERT_TRUE(testsupport::WriteAll(p, old));
  ASSERT_EQ(::chown(p.c_str(), kOwner, kOwner), 0);
  ASSERT_EQ(::chmod(p.c_str(), 0644), 0);
  // owner rw, the saver rw, group r, mask rw, other r.
  const uint16_t acl[] = {2,      0,      1,    6, 0xFFFF, 0xFFFF, 2,    6, kOther & 0xFFFF, kOther >> 16, 4, 4,
                          0xFFFF, 0xFFFF, 0x10, 6, 0xFFFF, 0xFFFF, 0x20, 4, 0xFFFF,          0xFFFF};
  if (::setxattr(p.c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
    GTEST_SKIP() << "no ACLs on this file system";
  const auto chartAcl = AclOf(p);
  const mode_t chartMode = StatOf(p).st_mode;  // the group bits are the ACL's mask now
  const std::string shared = plat::SharedTemporaryFolder();
  const std::string stem = "shared.nxl." + plat::FolderKey(charts) + ".bak-";
  // What this test leaves in the shared folder goes with it.
  struct Sweep {
    std::string folder, stem;
    ~Sweep() {
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (Contains(e.path().filename().string(), stem)) std::filesystem::remove(e.path(), ec);
    }
  } sweep{shared, stem};
  const auto saveAsTheSaver = [&](bool limited) {
    return AsOtherUser([&] {
      ::setenv("TMPDIR", saverTmp.c_str(), 1);
      std::string error;
      if (limited) {
        plat::IgnoreFileSizeSignal();
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;  // the backup's 8192 bytes do not fit, the new 3 would
        CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &small) == 0, 10);
      }
      CHILD_CHECK(!plat::WriteFileAtomic(p, "NEW", error), 1);
      if (limited) {
        CHILD_CHECK(Contains(error, saverTmp + ": このファイルを読み書きできる他のユーザーが入れないフォルダです。"),
                    2);
        CHILD_CHECK(Contains(error, shared + ": ファイルの大きさの上限を超えました。"), 3);
        CHILD_CHECK(Contains(error, "保存しませんでした"), 4);
        CHILD_CHECK(Contains(error, "ファイルは変更されていません。"), 5);
      }
      return 0;
    });
  };
  EXPECT_EQ(saveAsTheSaver(true), 0);
  EXPECT_EQ(testsupport::ReadAll(p), old);
  EXPECT_TRUE(Names(saverTmp).empty());
  EXPECT_TRUE(plat::FindSaveLeftovers(p).empty());

  {
    StopAt stop(plat::WriteStep::NewBytesBeingWritten);
    EXPECT_EQ(saveAsTheSaver(false), 0);
  }
  EXPECT_EQ(testsupport::ReadAll(p), "NEW" + old.substr(3));
  EXPECT_TRUE(Names(saverTmp).empty());
  EXPECT_EQ(AsUser(kOwner, kOwner,
                   [&] {
                     ::setenv("TMPDIR", ownerTmp.c_str(), 1);
                     const std::vector<plat::SaveLeftover> found = plat::FindSaveLeftovers(p);
                     std::string error;
                     CHILD_CHECK(found.size() == 1, 1);
                     CHILD_CHECK(found[0].path.rfind(shared + "/" + stem, 0) == 0, 2);
                     CHILD_CHECK(found[0].kind == plat::LeftoverKind::ContentBeforeSave, 3);
                     CHILD_CHECK(testsupport::ReadAll(found[0].path) == old, 4);
                     CHILD_CHECK(plat::RestoreFromBackup(p, found[0].path, error), 5);
                     CHILD_CHECK(testsupport::ReadAll(p) == old, 6);
                     CHILD_CHECK(plat::FindSaveLeftovers(p).size() == 1, 7);  // nothing removed
                     return 0;
                   }),
            0);
  const struct stat chart = StatOf(p);
  EXPECT_EQ(chart.st_uid, kOwner);
  EXPECT_EQ(chart.st_mode, chartMode);
  EXPECT_EQ(AclOf(p), chartAcl);
}

// While the backup is written, under its hidden name, no one but its saver may write it, in a
// setgid team folder whose default ACL lets the team write every new file: the chart has that
// ACL, which the backup does not take. Once whole it has the rights it always had (its owner's
// and readers' read, no one's write). A team member saves another's chart, and root a member's
// hard-linked chart (the backup given to the chart's owner only once it is read-only). Root only.
TEST(FileWriter, ABackupBeingWrittenIsItsSaversAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
  constexpr uid_t kMember = 4346;
  const struct {
    const char* name;
    uid_t saver, owner;
    bool linked;  // so that root writes it in place
  } cases[] = {
      {"a team member's save of another's chart", kOther, 0, false},
      {"root's save of a member's hard-linked chart", 0, kMember, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string team = dir.Path("team");
    ASSERT_EQ(::mkdir(team.c_str(), 0700), 0);
    ASSERT_EQ(::chown(team.c_str(), 0, kTeam), 0);
    ASSERT_EQ(::chmod(team.c_str(), 02775), 0);
    // user rwx, group rwx, group kTeam rwx, mask rwx, other r-x.
    const uint16_t acl[] = {2, 0,     1, 7,    0xFFFF, 0xFFFF, 4,      7,    0xFFFF, 0xFFFF, 8,
                            7, kTeam, 0, 0x10, 7,      0xFFFF, 0xFFFF, 0x20, 5,      0xFFFF, 0xFFFF};
    if (::setxattr(team.c_str(), "system.posix_acl_default", acl, sizeof acl, 0) != 0)
      GTEST_SKIP() << "no ACLs on this file system";
    const std::string p = team + "/team.nxl";
    std::string error;
    ASSERT_TRUE(plat::WriteFileAtomic(p, "old", error)) << error;
    ASSERT_EQ(::chown(p.c_str(), c.owner, kTeam), 0);
    ASSERT_EQ(MaskOf(p), 6u);  // the team may write the chart
    if (c.linked) {
      ASSERT_EQ(::link(p.c_str(), (team + "/link.nxl").c_str()), 0);
    }
    for (const plat::WriteStep step : {plat::WriteStep::BackupBeingWritten, plat::WriteStep::BackupWhole}) {
      StopAt stop(step);
      EXPECT_EQ(AsUser(c.saver, c.saver,
                       [&] {
                         CHILD_CHECK(!plat::WriteFileAtomic(p, "new", error), 1);
                         return 0;
                       }),
                0);
    }
    std::string hidden, whole;
    for (const std::string& n : Names(team)) {
      if (n.rfind(".team.nxl.bak-", 0) == 0) hidden = team + "/" + n;
      if (n.rfind("team.nxl.bak-", 0) == 0) whole = team + "/" + n;
    }
    ASSERT_FALSE(hidden.empty());
    ASSERT_FALSE(whole.empty());
    const struct stat being = StatOf(hidden), done = StatOf(whole);
    EXPECT_EQ(being.st_uid, c.saver);
    EXPECT_EQ(being.st_mode & 077, 0u);  // with an ACL, the group bits are its mask
    for (const uid_t who : {kMember, kOther}) {
      if (who == c.saver) continue;
      EXPECT_EQ(AsUser(who, kTeam,
                       [&] {
                         const int fd = ::open(hidden.c_str(), O_WRONLY | O_CLOEXEC);
                         if (fd < 0) return 0;
                         ::close(fd);
                         return 1;
                       }),
                0)
          << who;
    }
    EXPECT_EQ(testsupport::ReadAll(hidden), "old");
    EXPECT_EQ(done.st_uid, c.saver == 0 ? c.owner : c.saver);
    EXPECT_EQ(done.st_gid, kTeam);
    EXPECT_EQ(done.st_mode & 07777, 0444u);
    EXPECT_EQ(MaskOf(whole), 4u);
    EXPECT_EQ(testsupport::ReadAll(p), "old");
  }
}

// The finder ties a leftover to the chart by the file as well as by its name: a save made through
// another name of the same file (a hard link), beside it or in the temporary folder, and the short
// names of a chart whose name is near the file system's limit. Names of other files are not its.
TEST(FileWriter, TheFinderTiesLeftoversToTheFileByAnyOfItsNames) {
  testsupport::TempDir dir, tmp;
  testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
  const std::string a = dir.Write("a.nxl", "old");
  const std::string b = dir.Path("b.nxl");
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
  dir.Write("c.nxl", "another chart");
  const std::string key = plat::FolderKey(std::filesystem::canonical(dir.path()).string());
  std::string error;
  {
    StopAt stop(plat::WriteStep::BackupWhole);
    EXPECT_FALSE(plat::WriteFileAtomic(b, "new", error));
  }
  const std::string inTmp = tmp.Write("b.nxl." + key + ".bak-Tmp123", "old");
  tmp.Write("c.nxl." + key + ".bak-Tmp456", "another chart's");
  dir.Write("c.nxl.bak-Other1", "another chart's");
  const std::vector<std::string> byA = BackupsOf(a);
  ASSERT_EQ(byA.size(), 2u);
  EXPECT_EQ(byA, BackupsOf(b));
  EXPECT_NE(std::find(byA.begin(), byA.end(), inTmp), byA.end());
  EXPECT_EQ(testsupport::ReadAll(byA[0]) + testsupport::ReadAll(byA[1]), "oldold");

  // Near the limit: the backup of an in-place save and the temporary file of a replace take
  // short names that carry the file's device and inode.
  const std::string name = std::string(250, 'n') + ".nxl";
  const std::string p = dir.Write(name, "old");
  const std::string second = dir.Path(std::string(250, 'm') + ".nxl");
  ASSERT_EQ(::link(p.c_str(), second.c_str()), 0);
  {
    StopAt stop(plat::WriteStep::NewBytesBeingWritten);
    EXPECT_FALSE(plat::WriteFileAtomic(p, "NEW", error));
  }
  ASSERT_EQ(::unlink(second.c_str()), 0);
  {
    StopAt stop(plat::WriteStep::NewBytesWhole);
    EXPECT_FALSE(plat::WriteFileAtomic(p, "newer", error));
  }
  dir.Write("mk-1-2.bak-Abc123", "a file's of another device and inode");
  std::vector<std::pair<plat::LeftoverKind, std::string>> found = Leftovers(p);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (std::vector<std::pair<plat::LeftoverKind, std::string>>{
                {plat::LeftoverKind::ContentBeforeSave, "old"}, {plat::LeftoverKind::ContentBeingSaved, "newer"}}));
  const std::string stem = plat::ShortLeftoverStem(StatOf(p));
  for (const plat::SaveLeftover& f : plat::FindSaveLeftovers(p))
    EXPECT_NE(f.path.find(stem), std::string::npos) << f.path;
  EXPECT_EQ(plat::FindSaveLeftovers(dir.Path("c.nxl")).size(), 2u);
}

// Where anyone may plant a name, a file of another user counts when that user may write the
// chart (by its mode or its ACL): a save of theirs that was cut off. Root only: other users.
TEST(FileWriter, TheFinderCountsLeftoversOfWhoeverMayWriteTheChart) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user need root";
  const struct {
    const char* name;
    mode_t mode;
    std::vector<uint16_t> acl;
    bool counted;
  } cases[] = {
      {"others may not write", 0644, {}, false},
      {"everyone may write", 0666, {}, true},
      // owner rw, the second user rw, group r, mask rw, other r.
      {"an ACL lets the second user write",
       0664,
       {2,      0,      1,    6, 0xFFFF, 0xFFFF, 2,    6, kOther & 0xFFFF, kOther >> 16, 4, 4,
        0xFFFF, 0xFFFF, 0x10, 6, 0xFFFF, 0xFFFF, 0x20, 4, 0xFFFF,          0xFFFF},
       true},
      // the same, with the mask taking the write away.
      {"the ACL's mask takes it away",
       0644,
       {2,      0,      1,    6, 0xFFFF, 0xFFFF, 2,    6, kOther & 0xFFFF, kOther >> 16, 4, 4,
        0xFFFF, 0xFFFF, 0x10, 4, 0xFFFF, 0xFFFF, 0x20, 4, 0xFFFF,          0xFFFF},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir, tmp;
    testsupport::ScopedEnv tmpdir("TMPDIR", tmp.path());
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
    ASSERT_EQ(::chmod(tmp.path().c_str(), 01777), 0);
    const std::string p = dir.Write("a.nxl", "chart");
    ASSERT_EQ(::chmod(p.c_str(), c.mode), 0);
    if (!c.acl.empty() && ::setxattr(p.c_str(), "system.posix_acl_access", c.acl.data(), c.acl.size() * 2, 0) != 0) {
      std::printf("no ACLs on this file system: that case is skipped\n");
      continue;
    }
    const std::string key = plat::FolderKey(std::filesystem::canonical(dir.path()).string());
    const std::string beside = dir.Write("a.nxl.bak-The123", "theirs"),
                      inTmp = tmp.Write("a.nxl." + key + ".bak-The456", "theirs");
    for (const std::string& f : {beside, inTmp}) ASSERT_EQ(::chown(f.c_str(), kOther, kOther), 0);
    EXPECT_EQ(plat::FindSaveLeftovers(p).size(), c.counted ? 2u : 0u);
  }
}

}  // namespace
