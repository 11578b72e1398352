// Finding what an interrupted save left beside a file or in the temporary folder.
#include "saveleftovers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "filestamp.h"

namespace plat {

namespace {

bool IsLetters(const std::string& s) {
  if (s.size() != kLeftoverLetters) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

// Whether entry is stem followed by the writer's random letters.
bool Matches(const std::string& entry, const std::string& stem) {
  return entry.size() == stem.size() + kLeftoverLetters && entry.compare(0, stem.size(), stem) == 0 &&
         IsLetters(entry.substr(stem.size()));
}

struct Wanted {
  std::string stem;
  LeftoverKind kind;
};

// Whether anyone may make files in the folder with status st while the kernel keeps them from
// replacing others' (a sticky folder everyone may write, as /tmp).
bool SharedSticky(const struct stat& st) { return (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH); }

// The files of folder that wanted names. ownersOnly: only those the user or the chart's owner
// made (the chart's status, when known) count, as in a folder where anyone may plant a name.
void Scan(const std::string& folder, const std::vector<Wanted>& wanted, const struct stat* chart, bool ownersOnly,
          std::vector<SaveLeftover>& out) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    for (const Wanted& w : wanted) {
      if (!Matches(name, w.stem)) continue;
      struct stat st {};
      const std::string path = prefix + name;
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) break;
      if (ownersOnly && st.st_uid != ::geteuid() && (!chart || st.st_uid != chart->st_uid)) break;
      out.push_back({path, w.kind, static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec)});
      break;
    }
  }
}

}  // namespace

std::string FolderKey(const std::string& resolvedFolder) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(HashOfBytes(resolvedFolder) & 0xFFFFFFFFu));
  return hex;
}

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp == '/' ? tmp : "/tmp";
}

std::vector<SaveLeftover> FindSaveLeftovers(const std::string& chartPath) {
  std::vector<SaveLeftover> out;
  auto split = [](const std::string& path) {
    const size_t slash = path.rfind('/');
    return std::pair{slash == std::string::npos ? std::string(".")
                     : slash == 0               ? std::string("/")
                                                : path.substr(0, slash),
                     slash == std::string::npos ? path : path.substr(slash + 1)};
  };
  const auto [folder, name] = split(chartPath);
  if (name.empty()) return out;
  struct stat chart {};
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(chartPath.c_str(), nullptr), std::free);
  // A chart reached through a link is written where the link leads: its leftovers are there.
  std::vector<std::pair<std::string, std::string>> places{{folder, name}};
  if (resolved && ::stat(resolved.get(), &chart) == 0) {
    const auto real = split(resolved.get());
    std::unique_ptr<char, void (*)(void*)> realFolder(::realpath(folder.c_str(), nullptr), std::free);
    if (!realFolder || real.first != realFolder.get() || real.second != name) places.push_back(real);
  }
  const struct stat* known = resolved && chart.st_ino != 0 ? &chart : nullptr;
  for (const auto& [f, n] : places) {
    // Beside the chart, a team's members leave them too; in a sticky folder everyone may write,
    // a name someone else planted there is none of this chart's.
    struct stat folderStatus {};
    const bool shared = ::stat(f.c_str(), &folderStatus) == 0 && SharedSticky(folderStatus);
    Scan(f,
         {{n + kBackupSuffix, LeftoverKind::ContentBeforeSave},
          {"." + n + kReplaceTempSuffix, LeftoverKind::ContentBeingSaved},
          {"." + n + kBackupSuffix, LeftoverKind::BackupCutOff}},
         known, shared, out);
  }
  if (known) {
    const auto& [f, n] = places.back();
    std::unique_ptr<char, void (*)(void*)> realFolder(::realpath(f.c_str(), nullptr), std::free);
    const std::string tmp = TemporaryFolder();
    std::unique_ptr<char, void (*)(void*)> tmpResolved(::realpath(tmp.c_str(), nullptr), std::free);
    // A chart in the temporary folder itself has its backups found above already.
    if (realFolder && (!tmpResolved || std::string(tmpResolved.get()) != realFolder.get())) {
      const std::string stem = n + "." + FolderKey(realFolder.get()) + kBackupSuffix;
      Scan(tmp, {{stem, LeftoverKind::ContentBeforeSave}, {"." + stem, LeftoverKind::BackupCutOff}}, known, true, out);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const SaveLeftover& a, const SaveLeftover& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
  });
  return out;
}

}  // namespace plat
