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
#include "openread.h"
#include "posixacl.h"

namespace plat {

namespace {

bool IsLetters(std::string_view s) {
  return s.size() == kLeftoverLetters && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// One way a name can be a leftover's: the stem it was made from and what it holds.
struct Reading {
  std::string stem;
  LeftoverKind kind;
};

// The ways entry can be the name of a leftover: ".x.bak-LETTERS" is x's half-written backup or
// .x's whole one, and so on. None when it does not end in the writer's letters.
std::vector<Reading> Readings(std::string_view entry) {
  std::vector<Reading> out;
  if (entry.size() <= kLeftoverLetters || !IsLetters(entry.substr(entry.size() - kLeftoverLetters))) return out;
  const std::string_view head = entry.substr(0, entry.size() - kLeftoverLetters);
  const std::string_view bak = kBackupSuffix, tmp = kReplaceTempSuffix;
  if (EndsWith(head, bak)) {
    const std::string_view stem = head.substr(0, head.size() - bak.size());
    if (stem.size() > 1 && stem[0] == '.') out.push_back({std::string(stem.substr(1)), LeftoverKind::BackupCutOff});
    if (!stem.empty()) out.push_back({std::string(stem), LeftoverKind::ContentBeforeSave});
  } else if (EndsWith(head, tmp) && head.size() > tmp.size() + 1 && head[0] == '.') {
    out.push_back({std::string(head.substr(1, head.size() - 1 - tmp.size())), LeftoverKind::ContentBeingSaved});
  }
  return out;
}

// Whether anyone may make files in the folder with status st while the kernel keeps them from
// replacing others' (a sticky folder everyone may write, as /tmp).
bool SharedSticky(const struct stat& st) { return (st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH); }

std::pair<std::string, std::string> Split(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Resolved(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> r(::realpath(path.c_str(), nullptr), std::free);
  return r ? std::string(r.get()) : std::string();
}

// The chart the leftovers are sought for.
struct Chart {
  bool known = false;  // its status could be read
  struct stat st {};
  std::vector<AclEntry> acl;
  std::string shortStem;

  // Whether name in folder is another name of the chart's file.
  bool SameFile(const std::string& folder, const std::string& name) const {
    struct stat other {};
    return known && name.find('/') == std::string::npos &&
           ::lstat((folder == "/" ? "/" + name : folder + "/" + name).c_str(), &other) == 0 && S_ISREG(other.st_mode) &&
           other.st_dev == st.st_dev && other.st_ino == st.st_ino;
  }
  // Whether a file owned by uid, found where anyone may plant a name, may be a save's of the chart.
  bool MayHaveSaved(uid_t uid) const {
    return uid == ::geteuid() || (known && (uid == st.st_uid || UserMay(uid, kAclWrite, st, acl)));
  }
};

// The files of folder that are leftovers of chart: tied(stem) says whether a stem names it.
// ownersOnly: only files of users who may have saved it count (see the header).
template <typename Tied>
void Scan(const std::string& folder, const Chart& chart, bool ownersOnly, Tied tied, std::vector<SaveLeftover>& out) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  const std::string prefix = folder.back() == '/' ? folder : folder + "/";
  while (const dirent* e = ::readdir(dir.get())) {
    for (const Reading& r : Readings(e->d_name)) {
      if (!tied(r.stem)) continue;
      struct stat st {};
      const std::string path = prefix + e->d_name;
      if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) break;
      if (ownersOnly && !chart.MayHaveSaved(st.st_uid)) break;
      out.push_back({path, r.kind, static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec)});
      break;
    }
  }
}

}  // namespace

std::string ShortLeftoverStem(const struct stat& file) {
  char text[48];
  std::snprintf(text, sizeof text, "mk-%llx-%llx", static_cast<unsigned long long>(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  return text;
}

std::string FolderKey(const std::string& resolvedFolder) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(HashOfBytes(resolvedFolder) & 0xFFFFFFFFu));
  return hex;
}

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp == '/' ? tmp : "/tmp";
}

std::string SharedTemporaryFolder() { return "/tmp"; }

std::vector<SaveLeftover> FindSaveLeftovers(const std::string& chartPath) {
  std::vector<SaveLeftover> out;
  const auto [folder, name] = Split(chartPath);
  if (name.empty()) return out;
  Chart chart;
  const std::string resolved = Resolved(chartPath);
  // A chart reached through a link is written where the link leads: its leftovers are there.
  std::vector<std::pair<std::string, std::string>> places{{folder, name}};
  if (!resolved.empty() && ::stat(resolved.c_str(), &chart.st) == 0) {
    chart.known = true;
    chart.acl = AccessAclOf(resolved);
    chart.shortStem = ShortLeftoverStem(chart.st);
    const auto real = Split(resolved);
    if (real.first != Resolved(folder) || real.second != name) places.push_back(real);
  }
  for (const auto& place : places) {
    const std::string &f = place.first, &n = place.second;
    // Beside the chart, a team's members leave them too; in a sticky folder everyone may write,
    // only a user who may write the chart can have saved it.
    struct stat folderStatus {};
    const bool shared = ::stat(f.c_str(), &folderStatus) == 0 && SharedSticky(folderStatus);
    Scan(
        f, chart, shared,
        [&](const std::string& stem) {
          return stem == n || (chart.known && stem == chart.shortStem) || chart.SameFile(f, stem);
        },
        out);
  }
  if (chart.known) {
    const std::string& n = places.back().second;
    const std::string realFolder = Resolved(places.back().first), key = "." + FolderKey(realFolder);
    // The opener's temporary folder, and the shared one, where the backup of a chart others use
    // lies when its saver's temporary folder was out of their reach. A chart in one of them has
    // its backups found above already.
    std::vector<std::string> seen{realFolder};
    for (const std::string& tmp : {TemporaryFolder(), SharedTemporaryFolder()}) {
      const std::string real = Resolved(tmp);
      if (realFolder.empty() || real.empty() || std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
      seen.push_back(real);
      Scan(
          tmp, chart, true,
          [&](const std::string& stem) {
            if (stem == chart.shortStem) return true;
            if (!EndsWith(stem, key)) return false;
            const std::string of = stem.substr(0, stem.size() - key.size());
            return of == n || chart.SameFile(realFolder, of);
          },
          out);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const SaveLeftover& a, const SaveLeftover& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
  });
  return out;
}

bool SameContent(const std::string& a, const std::string& b) {
  ReadOpen one = OpenForRead(a), two = OpenForRead(b);
  if (!one || !two) return false;
  if (one.Status().st_size != two.Status().st_size) return false;
  constexpr size_t kPiece = size_t{1} << 20;
  std::vector<char> x(kPiece), y(kPiece);
  for (;;) {
    const ssize_t n = ::read(one.fd(), x.data(), kPiece);
    if (n < 0) return false;
    size_t got = 0;
    while (got < static_cast<size_t>(n)) {
      const ssize_t m = ::read(two.fd(), y.data() + got, static_cast<size_t>(n) - got);
      if (m <= 0) return false;
      got += static_cast<size_t>(m);
    }
    if (!std::equal(x.begin(), x.begin() + n, y.begin())) return false;
    if (n == 0) {
      char extra;
      return ::read(two.fd(), &extra, 1) == 0;
    }
  }
}

}  // namespace plat
