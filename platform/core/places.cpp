// The places of the file dialog.
#include "platform/core/places.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/folderlist.h"
#include "platform/core/pathtext.h"

namespace plat {

namespace {

// A field of /proc/self/mounts: blanks, tabs, newlines and backslashes are written "\ooo".
std::string Unescape(std::string_view f) {
  std::string out;
  for (size_t i = 0; i < f.size(); ++i) {
    // A field needs a backslash and three octal digits, the first 0 to 3, so the value fits in a
    // byte; "\040" gives 0*64 + 4*8 + 0 = 32, a blank, while a backslash too near the end is
    // copied as it is.
    if (f[i] == '\\' && i + 3 < f.size() && f[i + 1] >= '0' && f[i + 1] <= '3' && f[i + 2] >= '0' && f[i + 2] <= '7' &&
        f[i + 3] >= '0' && f[i + 3] <= '7') {
      out += static_cast<char>((f[i + 1] - '0') * 64 + (f[i + 2] - '0') * 8 + (f[i + 3] - '0'));
      // This skips the three digits, and the loop's own step passes the backslash's slot, so all
      // four bytes are consumed.
      i += 3;
    } else {
      out += f[i];
    }
  }
  return out;
}

bool Under(std::string_view path, std::string_view root) {
  // The path must be longer than root plus "/": "/media/usb" is under "/media", but "/media",
  // "/media/" and "/mediax" are not.
  return path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == '/';
}

}  // namespace

std::string HomeFolder() {
  // A relative or empty $HOME is passed over in favour of the password database's entry.
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return AbsoluteCleanPath(h);
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return AbsoluteCleanPath(pw->pw_dir);
  return "/";
}

std::vector<std::string> FoldersOfFiles(const std::vector<std::string>& files) {
  std::vector<std::string> out;
  for (const std::string& f : files) {
    // Relative names are skipped. The linear search keeps each folder at its first position, so
    // two files in one folder yield it once.
    if (f.empty() || f[0] != '/') continue;
    std::string dir = ParentFolder(AbsoluteCleanPath(f));
    if (std::find(out.begin(), out.end(), dir) == out.end()) out.push_back(std::move(dir));
  }
  return out;
}

std::vector<std::string> DriveMounts(std::string_view mounts) {
  std::vector<std::string> out;
  std::istringstream in{std::string(mounts)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, point;
    // A line with fewer than two fields is skipped; the second field is the mount point.
    if (!(fields >> device >> point)) continue;
    point = Unescape(point);
    if (Under(point, "/media") || Under(point, "/run/media") || Under(point, "/mnt")) out.push_back(point);
  }
  return out;
}

std::vector<Place> DialogPlaces(const std::string& home, const std::vector<std::string>& folders,
                                const std::vector<std::string>& driveRoots, std::string_view mounts) {
  std::vector<Place> out;
  auto add = [&](const std::string& path, std::string label) {
    // A missing or non-folder path is not added, and neither is one already present, so the first
    // label given to a folder wins: home before the caller's folders, and those before drives.
    if (path.empty() || !IsFolder(path)) return;
    for (const Place& p : out)
      if (p.path == path) return;
    out.push_back({std::move(label), path});
  };
  add(home, "ホーム");
  for (const std::string& f : folders) add(f, PathShown(f));
  std::vector<std::string> drives;
  for (const std::string& root : driveRoots) {
    std::vector<FolderEntry> entries;
    // A drive root that cannot be listed adds no drives.
    if (!ListFolder(root, entries)) continue;
    for (const FolderEntry& e : entries)
      if (e.isFolder) drives.push_back(JoinPath(root, e.name));
  }
  // The mount points are appended after the listed sub-folders, and add drops any that repeat one.
  for (std::string& m : DriveMounts(mounts)) drives.push_back(std::move(m));
  for (const std::string& d : drives) {
    // A root that is itself a drive root (/media/<user> under /media) is no drive.
    if (std::find(driveRoots.begin(), driveRoots.end(), d) != driveRoots.end()) continue;
    add(d, PathShown(LastPart(d)));
  }
  return out;
}

std::vector<Place> SystemPlaces(const std::vector<std::string>& folders) {
  std::vector<std::string> roots;
  // The user's own root is tried first and only when the name is non-empty; its sub-folders are
  // then turned away as drive roots by the check in DialogPlaces.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && pw->pw_name[0])
    roots.push_back(std::string("/media/") + pw->pw_name);
  roots.push_back("/media");
  roots.push_back("/mnt");
  // When the mounts file cannot be read, the text comes out empty and only the listed roots give
  // drives.
  std::ifstream in("/proc/self/mounts");
  std::ostringstream text;
  text << in.rdbuf();
  return DialogPlaces(HomeFolder(), folders, roots, text.str());
}

}  // namespace plat
