// The one door for reading a user's file: what is not a regular file is refused as what it is,
// at once, and no reader takes more than its bound.
#include "platform/core/openread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "nonregular_files.h"
#include "platform/core/profile.h"
#include "platform/core/textfile.h"
#include "temp_dir.h"

namespace {

TEST(OpenRead, WhatIsNotARegularFileIsRefusedAsWhatItIs) {
  testsupport::TempDir dir;
  for (const testsupport::NonRegularFile& f : testsupport::MakeNonRegularFiles(dir, "a.nxl")) {
    SCOPED_TRACE(f.what);
    testsupport::HangGuard guard;
    const plat::ReadOpen file = plat::OpenForRead(f.path);
    EXPECT_FALSE(file);
    EXPECT_EQ(file.Error(), 0);
    EXPECT_NE(file.RefusalWords().find(f.words), std::string::npos) << file.RefusalWords();

    std::string bytes = "stale", error;
    int err = -1;
    EXPECT_FALSE(plat::ReadFileBytes(f.path, bytes, error, nullptr, &err));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(error.rfind(f.path + ": ファイルではなく", 0), 0u) << error;
    EXPECT_NE(error.find(f.words), std::string::npos) << error;
    // A folder keeps its error number for callers that word numbers themselves; the others have none.
    EXPECT_EQ(err, f.words == std::string("フォルダ") ? EISDIR : 0);
    EXPECT_FALSE(guard.Fired());
  }
}

TEST(OpenRead, ARegularFileOpensReadsAndHandsItsDescriptorOver) {
  testsupport::TempDir dir;
  const std::string path = dir.Write("a.nxl", "#TITLE x\r\n");
  ASSERT_EQ(::symlink(path.c_str(), dir.Path("link.nxl").c_str()), 0);
  for (const std::string& p : {path, dir.Path("link.nxl")}) {
    plat::ReadOpen file = plat::OpenForRead(p);
    ASSERT_TRUE(file) << p;
    EXPECT_EQ(file.Status().st_size, 10);
    std::string bytes;
    ASSERT_TRUE(file.ReadAll(bytes));
    EXPECT_EQ(bytes, "#TITLE x\r\n");
    // Handed over, the descriptor is the caller's to close; the object no longer holds it.
    const int fd = file.Release();
    EXPECT_FALSE(file);
    EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    EXPECT_EQ(::close(fd), 0);
  }
  plat::ReadOpen missing = plat::OpenForRead(dir.Path("none.nxl"));
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.Error(), ENOENT);
  EXPECT_EQ(missing.RefusalWords(), "");
  EXPECT_EQ(plat::OpenForRead("").Error(), ENOENT);
}

// A file past the bound is refused before it is read, and one that says it is smaller than it is
// (as files of /proc do, and one that grows while it is read) is held to the bound while read.
TEST(OpenRead, NoReaderTakesMoreThanItsBound) {
  testsupport::TempDir dir;
  const std::string five = dir.Write("five", "12345");
  std::string bytes;
  EXPECT_TRUE(plat::OpenForRead(five, 5).ReadAll(bytes));
  EXPECT_EQ(bytes, "12345");
  const plat::ReadOpen over = plat::OpenForRead(five, 4);
  EXPECT_FALSE(over);
  EXPECT_TRUE(over.TooLarge());
  EXPECT_EQ(over.RefusalWords(), "ファイルが大きすぎます（読み込めるのは 4 バイト までです）。");

  plat::ReadOpen proc = plat::OpenForRead("/proc/self/status", 16);
  ASSERT_TRUE(proc);  // its size says 0
  bytes.clear();
  EXPECT_FALSE(proc.ReadAll(bytes));
  EXPECT_TRUE(proc.TooLarge());
  EXPECT_LE(bytes.size(), 16u);

  // A text past what any reader holds whole: said at once, without reading it (the file is sparse).
  const std::string huge = dir.Path("huge.nxl");
  std::FILE* f = std::fopen(huge.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(::ftruncate(::fileno(f), static_cast<off_t>(plat::kTextReadLimit + 1)), 0);
  std::fclose(f);
  std::string error;
  EXPECT_FALSE(plat::ReadFileBytes(huge, bytes, error));
  EXPECT_EQ(error, huge + ": ファイルが大きすぎます（読み込めるのは 256 MB までです）。");
}

// A settings file that is a FIFO or a device gives the defaults at once, and is not replaced.
TEST(OpenRead, ASettingsFileThatIsNoFileReadsAsEmptyAndIsNotWritten) {
  testsupport::TempDir dir;
  for (const testsupport::NonRegularFile& f : testsupport::MakeNonRegularFiles(dir, "Mirkan.ini")) {
    SCOPED_TRACE(f.what);
    testsupport::HangGuard guard;
    EXPECT_EQ(plat::ProfileSnapshot(f.path).Get("Default", "MaxWindows", "30", 256), "30");
    plat::ProfileWriteFailure why;
    EXPECT_FALSE(plat::WriteProfileStrings({{"Default", "MaxWindows", "5"}}, f.path, &why));
    EXPECT_EQ(why.step, plat::ProfileWriteFailure::Step::Read);
    EXPECT_NE(why.text.find(f.words), std::string::npos) << why.text;
    EXPECT_FALSE(plat::IsRegularFile(f.path));
    EXPECT_FALSE(guard.Fired());
  }
}

}  // namespace
