// Looking up the files a chart names: exact, with "\" separators, then without regard to case.
#include "platform/core/findfile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <numeric>

#include "platform/core/filestamp.h"

namespace plat {

namespace {

// Folders listed at most at once; more clear the lot (a chart names files in a few folders).
constexpr size_t kMaxListings = 64;

std::string Folded(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool StatOf(const std::string& path, struct stat& st) { return ::stat(path.empty() ? "." : path.c_str(), &st) == 0; }

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && StatOf(path, st);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

int64_t MtimeNs(const struct stat& st) {
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

}  // namespace

const FileFinder::Listing* FileFinder::ListingOf(const std::string& dir) {
  struct stat st {};
  if (!StatOf(dir, st) || !S_ISDIR(st.st_mode)) return nullptr;
  auto it = cache_.find(dir);
  if (it != cache_.end()) {
    const Listing& l = it->second;
    if (l.device == st.st_dev && l.inode == st.st_ino && l.mtimeNs == MtimeNs(st) &&
        l.takenNs - l.mtimeNs >= kStampTimeSlack)
      return &l;
  }
  Listing l;
  l.device = st.st_dev;
  l.inode = st.st_ino;
  l.mtimeNs = MtimeNs(st);
  l.takenNs = NowNs();
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return nullptr;
  std::vector<std::string> names;
  std::vector<unsigned char> kinds;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    names.push_back(n);
    kinds.push_back(e->d_type);
  }
  ::closedir(d);
  ++listings_;
  std::vector<std::string> folded;
  folded.reserve(names.size());
  for (const std::string& n : names) folded.push_back(Folded(n));
  std::vector<size_t> order(names.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return folded[a] != folded[b] ? folded[a] < folded[b] : names[a] < names[b]; });
  l.folded.reserve(names.size());
  l.names.reserve(names.size());
  l.kinds.reserve(names.size());
  for (size_t i : order) {
    l.folded.push_back(std::move(folded[i]));
    l.names.push_back(std::move(names[i]));
    l.kinds.push_back(kinds[i]);
  }
  if (it == cache_.end() && cache_.size() >= kMaxListings) cache_.clear();
  return &(cache_[dir] = std::move(l));
}

std::string FileFinder::MatchPart(const std::string& dir, const std::string& part, bool folderOnly, bool tryExact) {
  if (tryExact && (folderOnly ? IsFolder(dir + part) : Exists(dir + part))) return part;  // no listing needed
  const Listing* l = ListingOf(dir);
  if (!l) return {};
  const std::string key = Folded(part);
  const auto lo = std::lower_bound(l->folded.begin(), l->folded.end(), key);
  const auto hi = std::upper_bound(lo, l->folded.end(), key);
  // The other spellings of part, in byte order (the exact one did not fit above).
  for (auto f = lo; f != hi; ++f) {
    const size_t i = static_cast<size_t>(f - l->folded.begin());
    const std::string& n = l->names[i];
    if (n == part) continue;
    // The listing is as fresh as the folder's status: a plain file or folder it holds is there.
    // A link (to nothing, perhaps) or an entry of a kind the system did not say is looked at.
    const unsigned char kind = l->kinds[i];
    if (kind == DT_DIR) return n;
    if (kind == DT_REG) {
      if (!folderOnly) return n;
      continue;
    }
    if (folderOnly ? IsFolder(dir + n) : Exists(dir + n)) return n;
  }
  return {};
}

std::string FileFinder::Find(const std::string& folder, const std::string& name) {
  if (name.empty()) return {};
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  std::string path = base + name;
  if (Exists(path)) return path;
  std::string rel = name;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  if (rel != name && Exists(base + rel)) return base + rel;

  const std::lock_guard<std::mutex> g(mu_);
  std::string dir = base;
  size_t from = 0;
  for (;;) {
    const size_t slash = rel.find('/', from);
    const bool last = slash == std::string::npos;
    const std::string part = rel.substr(from, last ? std::string::npos : slash - from);
    if (part.empty() || part == "." || part == "..") {
      // Taken as written: no listing holds them.
      dir += part;
      if (last) return Exists(dir) ? dir : std::string();
    } else {
      // A name of one part was looked for as written above already.
      const std::string found = MatchPart(dir, part, !last, from > 0 || !last);
      if (found.empty()) return {};
      dir += found;
    }
    if (last) return dir;  // MatchPart saw it there
    dir += '/';
    from = slash + 1;
  }
}

std::string FindFile(const std::string& folder, const std::string& name) {
  static FileFinder* finder = new FileFinder;  // shared to the end of the run
  return finder->Find(folder, name);
}

}  // namespace plat
