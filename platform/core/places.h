// The places a file dialog offers beside its folder list: the home folder, the folders the caller
// names (the open chart's, the recent charts'), and the mounted drives.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct Place {
  std::string label;  // UTF-8, for the list
  std::string path;   // bytes
};

// The user's home folder: $HOME, else the password database's, else "/".
std::string HomeFolder();

// The folders of files (each file's folder part), in their order, each once.
std::vector<std::string> FoldersOfFiles(const std::vector<std::string>& files);

// The mount points of mounts (the text of /proc/self/mounts, octal escapes undone) where drives
// are mounted for the user: under /media, /run/media and /mnt.
std::vector<std::string> DriveMounts(std::string_view mounts);

// home ("ホーム"), then folders (by their path), then the drives (by their name): the sub-folders
// of driveRoots and DriveMounts(mounts); each folder once and only when it exists.
std::vector<Place> DialogPlaces(const std::string& home, const std::vector<std::string>& folders,
                                const std::vector<std::string>& driveRoots, std::string_view mounts);
// DialogPlaces of this system: HomeFolder(), the drive roots /media/<user>, /media and /mnt, and
// /proc/self/mounts.
std::vector<Place> SystemPlaces(const std::vector<std::string>& folders);

}  // namespace plat
