/*
 * Tests the listing of a folder, name patterns and path helpers against real files in a temporary
 * folder. The listing tests check the sort order, which entries are hidden, how links are
 * classified and what happens when a folder cannot be read. The pattern and path tests check pure
 * string functions; one of them also changes the working folder for a moment.
 */
#include "platform/core/folderlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "temp_dir.h"

namespace {

// Turns each entry into a "D:" or "F:" prefixed name, so one vector comparison checks kind and
// order together; the folder "Zed" becomes "D:Zed".
std::vector<std::string> Names(const std::vector<plat::FolderEntry>& entries) {
  std::vector<std::string> out;
  for (const plat::FolderEntry& e : entries) out.push_back((e.isFolder ? "D:" : "F:") + e.name);
  return out;
}

// Names come back as the bytes on disk, folders first, then without ASCII case; dot entries and
// "."/".." are left out; a link counts as what it points at.
TEST(FolderList, ListsBytesFoldersFirstWithoutHidden) {
  testsupport::TempDir dir;
  dir.Write("b.nxl", "");
  dir.Write("A.nxl", "");
  dir.Write("a.nxl", "");
  // A name that is not ASCII is written as raw bytes; the listing must return it unchanged, and
  // the expected list puts it after every ASCII name.
  dir.Write("\x83\x5c\x95\x5c.nxl", "");
  dir.Write(".hidden", "");
  // Writing into ".dot" creates a hidden folder, and it is absent from the expected list too.
  dir.Write(".dot/x", "");
  dir.Write("w\xb3\xeb\xb7\xa1/x.nxl", "");
  dir.Write("Zed/x", "");
  ASSERT_EQ(symlink(dir.Path("Zed").c_str(), dir.Path("link").c_str()), 0);
  ASSERT_EQ(symlink(dir.Path("none").c_str(), dir.Path("broken").c_str()), 0);
  // The relative target "loop" resolves inside its own folder, so this link points at itself.
  ASSERT_EQ(symlink("loop", dir.Path("loop").c_str()), 0);
  std::vector<plat::FolderEntry> entries;
  ASSERT_TRUE(plat::ListFolder(dir.path(), entries));
  // "A.nxl" and "a.nxl" tie once case is ignored; the bytes settle it, and 'A' (0x41) comes before
  // 'a' (0x61).
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"D:link", "D:w\xb3\xeb\xb7\xa1", "D:Zed", "F:A.nxl", "F:a.nxl",
                                                      "F:b.nxl", "F:broken", "F:loop", "F:\x83\x5c\x95\x5c.nxl"}));
  // A link that leads nowhere is listed with the reason: gone, or a loop of links.
  for (const plat::FolderEntry& e : entries)
    EXPECT_EQ(e.linkError, e.name == "broken" ? ENOENT : e.name == "loop" ? ELOOP : 0) << e.name;

  // The vector still holds nine entries from the call above, yet it must come back empty, so a
  // failed call clears it.
  EXPECT_FALSE(plat::ListFolder(dir.Path("none"), entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(plat::ListFolder(dir.Path("b.nxl"), entries));
}

// Names as they are read: case ignored, numbers by value, folders first; ties by the bytes.
TEST(FolderList, NaturalOrder) {
  testsupport::TempDir dir;
  // "track 9" sorts before "Track 10" because digit runs compare by value. "track 009" has the
  // same value as 9 but is expected after both spellings of 9.
  for (const char* n : {"Track 10.nxl", "track 9.nxl", "Track 100.nxl", "track 009.nxl", "Track 9.nxl", "b2", "B10",
                        "a", "x7y10", "x7y9", "\x8b\xc8 2.nxl", "\x8b\xc8 10.nxl"})
    dir.Write(n, "");
  dir.Write("Disc 10/x", "");
  dir.Write("disc 2/x", "");
  dir.Write(".dot", "");
  std::vector<plat::FolderEntry> entries;
  ASSERT_TRUE(plat::ListFolder(dir.path(), entries));
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"D:disc 2", "D:Disc 10", "F:a", "F:b2", "F:B10", "F:Track 9.nxl", "F:track 9.nxl",
                                      "F:track 009.nxl", "F:Track 10.nxl", "F:Track 100.nxl", "F:x7y9", "F:x7y10",
                                      "F:\x8b\xc8 2.nxl", "F:\x8b\xc8 10.nxl"}));
  // Hidden names on request ("." and ".." never).
  ASSERT_TRUE(plat::ListFolder(dir.path(), entries, true));
  // With hidden names on, ".dot" sorts right after the two folders and before "a", since '.'
  // (0x2E) is below 'a'; 14 visible names plus it make 15.
  EXPECT_EQ(Names(entries).at(2), "F:.dot");
  EXPECT_EQ(entries.size(), 15u);
}

// A folder that may not be read gives the reason (a user without the right runs the listing).
TEST(FolderList, ReasonOfAFolderThatCannotBeRead) {
  testsupport::TempDir dir;
  dir.Write("locked/a.nxl", "");
  // The temporary folder must be reachable by the unprivileged child below.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  // 0311 gives execute and write bits but no read bit, so opening the folder for listing fails
  // with EACCES.
  ASSERT_EQ(chmod(dir.Path("locked").c_str(), 0311), 0);
  int err = 0;
  std::vector<plat::FolderEntry> entries;
  EXPECT_FALSE(plat::ListFolder(dir.Path("none"), entries, false, &err));
  EXPECT_EQ(err, ENOENT);
  // The superuser ignores permission bits, so as root the denied read can only be checked in a
  // child that gives up root.
  if (geteuid() != 0) {
    EXPECT_FALSE(plat::ListFolder(dir.Path("locked"), entries, false, &err));
    EXPECT_EQ(err, EACCES);
    return;
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int e = 0;
    std::vector<plat::FolderEntry> got;
    // The group is dropped first because once setuid gives up root, setgid would no longer be
    // allowed; exit code 2 reports a failed switch and becomes a skip below.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // _exit skips atexit handlers and stdio flushing, so the child does not run the parent's test
    // teardown a second time.
    _exit(!plat::ListFolder(dir.Path("locked"), got, false, &e) && e == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no other user to switch to";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Matching ignores case ("SONG.NXL" matches "*.nxl"), covers the whole name ("song.nxl.bak" fails)
// and lets "*" backtrack ("abcabd" against "*abd"); an empty pattern list matches everything.
TEST(FolderList, Patterns) {
  const std::vector<std::string> nxl{"*.nxl", "*.NX2"};
  const struct {
    const char* name;
    std::vector<std::string> patterns;
    bool match;
  } cases[] = {
      {"song.nxl", nxl, true},      {"SONG.NXL", nxl, true},    {"song.nx2", nxl, true},
      {"song.nxl.bak", nxl, false}, {"nxl", nxl, false},        {"\x83\x5c.nxl", nxl, true},
      {"README", {"*.*"}, true},  // the classic "every file", a name without a dot too
      {"README", {}, true},         {"a.wav", {"?.wav"}, true}, {"ab.wav", {"?.wav"}, false},
      {"abcabd", {"*abd"}, true},   {"a.b.c", {"*.*.c"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::MatchesPatterns(c.name, c.patterns), c.match) << c.name;
}

TEST(FolderList, PathSteps) {
  // JoinPath adds a separator only where one is missing, so neither "/" nor "/t/" gains a doubled
  // slash.
  EXPECT_EQ(plat::JoinPath("/", "a"), "/a");
  EXPECT_EQ(plat::JoinPath("/t/w\xb3", "x"), "/t/w\xb3/x");
  EXPECT_EQ(plat::JoinPath("/t/", "x"), "/t/x");
  const struct {
    const char* path;
    const char* clean;
  } cases[] = {
      {"/", "/"},   {"//t//a/", "/t/a"},      {"/t/./a/../b", "/t/b"},
      {"/..", "/"}, {"/t/\x83\x5c/..", "/t"}, {"/t/\x83\x5c/x", "/t/\x83\x5c/x"},
  };
  // Repeated slashes, "." and ".." are removed, ".." at the root stays "/", and name bytes pass
  // through untouched.
  for (const auto& c : cases) EXPECT_EQ(plat::AbsoluteCleanPath(c.path), c.clean) << c.path;
  testsupport::TempDir dir;
  // Saves the working folder so it can be restored after the chdir; the change affects the whole
  // process.
  const std::string was = plat::AbsoluteCleanPath(".");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const std::string here = plat::AbsoluteCleanPath("sub/../x");
  ASSERT_EQ(chdir(was.c_str()), 0);
  char* real = realpath(dir.path().c_str(), nullptr);  // the working folder has its links resolved
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(here, std::string(real) + "/x");
  free(real);
  EXPECT_EQ(plat::ParentFolder("/t/a"), "/t");
  EXPECT_EQ(plat::ParentFolder("/t"), "/");
  // The root is its own parent.
  EXPECT_EQ(plat::ParentFolder("/"), "/");
  EXPECT_EQ(plat::LastPart("/t/\x83\x5c"), "\x83\x5c");
}

}  // namespace
