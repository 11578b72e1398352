// The places the file dialog offers: home, the caller's folders, the drives.
#include "platform/core/places.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace {

TEST(Places, DrivesFromTheMountTable) {
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
      "/dev/sdc1 /run/media/ann/CARD exfat rw 0 0\n"
      "/dev/sdd1 /mnt/data ext4 rw 0 0\n"
      "/dev/sde1 /mnt ext4 rw 0 0\n"  // the root of the drives is none itself
      "/dev/sdf1 /mediax/y ext4 rw 0 0\n";
  EXPECT_EQ(plat::DriveMounts(mounts),
            (std::vector<std::string>{"/media/ann/USB STICK", "/run/media/ann/CARD", "/mnt/data"}));
}

// Home first, then the caller's folders (each once, only those that exist), then the drives
// found under the drive roots, by their names.
TEST(Places, HomeFoldersThenDrives) {
  testsupport::TempDir dir;
  dir.Write("home/x", "");
  dir.Write("charts/\x83\x5c/a.nxl", "");
  dir.Write("media/ann/USB/x", "");
  dir.Write("media/CD/x", "");
  const std::vector<std::string> folders =
      plat::FoldersOfFiles({dir.Path("charts/\x83\x5c/a.nxl"), dir.Path("charts/\x83\x5c/b.nxl"),
                            dir.Path("gone/c.nxl"), dir.Path("home/d.nxl"), ""});
  EXPECT_EQ(folders, (std::vector<std::string>{dir.Path("charts/\x83\x5c"), dir.Path("gone"), dir.Path("home")}));
  const std::vector<plat::Place> places =
      plat::DialogPlaces(dir.Path("home"), folders, {dir.Path("media/ann"), dir.Path("media")}, "");
  std::vector<std::string> labels, paths;
  for (const plat::Place& p : places) {
    labels.push_back(p.label);
    paths.push_back(p.path);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"ホーム", dir.Path("charts/ソ"), "USB", "CD"}));
  EXPECT_EQ(paths, (std::vector<std::string>{dir.Path("home"), dir.Path("charts/\x83\x5c"), dir.Path("media/ann/USB"),
                                             dir.Path("media/CD")}));
}

}  // namespace
