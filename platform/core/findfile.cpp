// Looking up the files a chart names: by its text and by its bytes, exact, with "\" separators,
// without regard to case, then without trailing blanks and dots.
#include "platform/core/findfile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <numeric>

#include "platform/core/ansitext.h"
#include "platform/core/filestamp.h"
#include "platform/core/pathtext.h"

namespace plat {

namespace {

// Folders listed at most at once; more clear the lot (a chart names files in a few folders).
constexpr size_t kMaxListings = 64;

// Calls f(begin, length) for each character of s: one byte, or in the code page's bytes (ansi) a
// lead byte with the byte after it.
template <typename F>
void ForEachChar(const std::string& s, bool ansi, F&& f) {
  for (size_t i = 0; i < s.size();) {
    const size_t len = ansi && i + 1 < s.size() && IsAnsiLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
    f(i, len);
    i += len;
  }
}

// The lower-case form of a letter beyond ASCII that the code page holds (full-width Latin, Greek,
// Cyrillic), written over the same number of bytes: in UTF-8 at c (n bytes, well-formed), or in
// the code page's two bytes. Other characters stay as they are.
void FoldUtf8Letter(unsigned char* c, size_t n) {
  if (n == 3 && c[0] == 0xEF && c[1] == 0xBC && c[2] >= 0xA1 && c[2] <= 0xBA) {  // U+FF21..FF3A
    c[1] = 0xBD;
    c[2] = static_cast<unsigned char>(c[2] - 0x20);
  } else if (n == 2 && c[0] == 0xCE && c[1] >= 0x91 && c[1] <= 0x9F) {  // U+0391..039F
    c[1] = static_cast<unsigned char>(c[1] + 0x20);
  } else if (n == 2 && c[0] == 0xCE && c[1] >= 0xA0 && c[1] <= 0xA9 && c[1] != 0xA2) {  // U+03A0..03A9
    c[0] = 0xCF;
    c[1] = static_cast<unsigned char>(c[1] - 0x20);
  } else if (n == 2 && c[0] == 0xD0 && c[1] == 0x81) {  // U+0401
    c[0] = 0xD1;
    c[1] = 0x91;
  } else if (n == 2 && c[0] == 0xD0 && c[1] >= 0x90 && c[1] <= 0x9F) {  // U+0410..041F
    c[1] = static_cast<unsigned char>(c[1] + 0x20);
  } else if (n == 2 && c[0] == 0xD0 && c[1] >= 0xA0 && c[1] <= 0xAF) {  // U+0420..042F
    c[0] = 0xD1;
    c[1] = static_cast<unsigned char>(c[1] - 0x20);
  }
}

void FoldAnsiLetter(unsigned char* c) {
  if (c[0] == 0x82 && c[1] >= 0x60 && c[1] <= 0x79)  // Ａ..Ｚ
    c[1] = static_cast<unsigned char>(c[1] + 0x21);
  else if (c[0] == 0x83 && c[1] >= 0x9F && c[1] <= 0xB6)  // Α..Ω
    c[1] = static_cast<unsigned char>(c[1] + 0x20);
  else if (c[0] == 0x84 && c[1] >= 0x40 && c[1] <= 0x4E)  // А..Н (0x847F is no character)
    c[1] = static_cast<unsigned char>(c[1] + 0x30);
  else if (c[0] == 0x84 && c[1] >= 0x4F && c[1] <= 0x60)  // О..Я
    c[1] = static_cast<unsigned char>(c[1] + 0x31);
}

// s with its letters in lower case: ASCII letters, and those of the code page's letters beyond
// ASCII that Windows folds too. Read as UTF-8, a name that is not well-formed UTF-8 folds ASCII
// only; in the code page's bytes, a byte of a double-byte character is no ASCII letter.
std::string FoldedCase(std::string s, bool ansi) {
  auto* bytes = reinterpret_cast<unsigned char*>(s.data());
  if (!ansi) {
    bool beyond = false;
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      beyond = beyond || static_cast<unsigned char>(c) >= 0x80;
    }
    if (!beyond || !IsUtf8(s)) return s;
    for (size_t i = 0; i < s.size();) {
      const size_t n = bytes[i] < 0x80 ? 1 : bytes[i] < 0xE0 ? 2 : bytes[i] < 0xF0 ? 3 : 4;
      if (n > 1) FoldUtf8Letter(bytes + i, n);
      i += n;
    }
    return s;
  }
  ForEachChar(s, true, [&](size_t i, size_t len) {
    if (len == 2)
      FoldAnsiLetter(bytes + i);
    else if (s[i] >= 'A' && s[i] <= 'Z')
      s[i] = static_cast<char>(s[i] - 'A' + 'a');
  });
  return s;
}

// s as a listing's index of that reading holds it: FoldedCase, and for the twins' reading each
// character of a twin pair as its CP932 twin is read (a name that is no well-formed UTF-8 has none).
std::string Folded(const std::string& s, FileFinder::Reading reading) {
  if (reading == FileFinder::Reading::Ansi) return FoldedCase(s, true);
  std::string f = FoldedCase(s, false);
  return reading == FileFinder::Reading::Twins && IsUtf8(f) ? AnsiTwinsFolded(f) : f;
}

// The end of one part (from b to e) without its trailing blanks and dots, as Windows cuts it; e
// when that would leave it empty or when it is all dots ("." and ".." are no names to cut).
size_t TrimmedEnd(const std::string& s, size_t b, size_t e) {
  size_t end = e;
  while (end > b && (s[end - 1] == ' ' || s[end - 1] == '.')) --end;  // neither is ever a second byte
  const bool allDots = s.find_first_not_of('.', b) >= e;
  return end == b || allDots ? e : end;
}

// Where the parts of a spelling begin and end: the separators are "/" and every "\" that is a
// character of its own (in the code page's bytes 0x5C may be the second byte of one).
std::vector<std::pair<size_t, size_t>> PartsOf(const std::string& s, bool ansi) {
  std::vector<std::pair<size_t, size_t>> parts;
  size_t from = 0;
  ForEachChar(s, ansi, [&](size_t i, size_t len) {
    if (len == 1 && (s[i] == '/' || s[i] == '\\')) {
      parts.emplace_back(from, i);
      from = i + 1;
    }
  });
  parts.emplace_back(from, s.size());
  return parts;
}

// The spelling with "/" for every separator.
std::string WithSlashes(const std::string& s, bool ansi) {
  std::string out = s;
  for (const auto& [b, e] : PartsOf(s, ansi))
    if (e < out.size()) out[e] = '/';
  return out;
}

// The spelling with each part without its trailing blanks and dots, the separators as they were.
// A part that would be left empty, or that is all dots, stays as written.
std::string WithoutTrailingBlanksAndDots(const std::string& s, bool ansi) {
  std::string out;
  out.reserve(s.size());
  for (const auto& [b, e] : PartsOf(s, ansi)) {
    out.append(s, b, TrimmedEnd(s, b, e) - b);
    if (e < s.size()) out += s[e];
  }
  return out;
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

FileFinder::Listing* FileFinder::ListingOf(const std::string& dir) {
  struct stat st {};
  if (!StatOf(dir, st) || !S_ISDIR(st.st_mode)) return nullptr;
  auto it = cache_.find(dir);
  if (it != cache_.end()) {
    Listing& l = it->second;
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
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    l.names.push_back(n);
    l.kinds.push_back(e->d_type);
  }
  ::closedir(d);
  ++listings_;
  if (it == cache_.end() && cache_.size() >= kMaxListings) cache_.clear();
  return &(cache_[dir] = std::move(l));
}

std::string FileFinder::MatchPart(const std::string& dir, const std::string& part, bool folderOnly, bool tryExact,
                                  Reading reading) {
  if (tryExact && (folderOnly ? IsFolder(dir + part) : Exists(dir + part))) return part;  // no listing needed
  Listing* l = ListingOf(dir);
  if (!l) return {};
  Index& idx = reading == Reading::Ansi ? l->ansi : reading == Reading::Twins ? l->twins : l->utf8;
  if (!idx.built) {
    std::vector<std::string> folded;
    folded.reserve(l->names.size());
    // A name on disk as Windows would have unpacked it: without its trailing blanks and dots.
    for (const std::string& n : l->names) folded.push_back(Folded(n.substr(0, TrimmedEnd(n, 0, n.size())), reading));
    idx.at.resize(l->names.size());
    std::iota(idx.at.begin(), idx.at.end(), uint32_t{0});
    std::sort(idx.at.begin(), idx.at.end(), [&](uint32_t a, uint32_t b) {
      return folded[a] != folded[b] ? folded[a] < folded[b] : l->names[a] < l->names[b];
    });
    idx.folded.reserve(folded.size());
    for (uint32_t i : idx.at) idx.folded.push_back(std::move(folded[i]));
    idx.built = true;
  }
  const std::string key = Folded(part, reading);
  const auto lo = std::lower_bound(idx.folded.begin(), idx.folded.end(), key);
  const auto hi = std::upper_bound(lo, idx.folded.end(), key);
  // The other spellings of part, in byte order (the exact one did not fit above).
  for (auto f = lo; f != hi; ++f) {
    const uint32_t i = idx.at[static_cast<size_t>(f - idx.folded.begin())];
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

std::string FileFinder::FindSpelling(const std::string& base, const std::string& spelling, Reading reading) {
  const bool ansi = reading == Reading::Ansi;
  const std::string rel = WithSlashes(spelling, ansi);
  // The twins' reading comes after the same bytes were looked for as written.
  if (reading != Reading::Twins) {
    if (Exists(base + spelling)) return base + spelling;
    if (rel != spelling && Exists(base + rel)) return base + rel;
  }

  const std::lock_guard<std::mutex> g(mu_);
  std::string dir = base;
  size_t from = 0;
  for (;;) {
    const size_t slash = rel.find('/', from);  // never a second byte: those are 0x40 and above
    const bool last = slash == std::string::npos;
    const std::string part = rel.substr(from, last ? std::string::npos : slash - from);
    if (part.empty() || part == "." || part == "..") {
      // Taken as written: no listing holds them.
      dir += part;
      if (last) return Exists(dir) ? dir : std::string();
    } else {
      // A name of one part was looked for as written above already.
      const std::string found = MatchPart(dir, part, !last, from > 0 || !last, reading);
      if (found.empty()) return {};
      dir += found;
    }
    if (last) return dir;  // MatchPart saw it there
    dir += '/';
    from = slash + 1;
  }
}

std::string FileFinder::Find(const std::string& folder, const std::string& name) {
  if (name.empty()) return {};
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  if (std::string found = FindSpelling(base, name, Reading::Utf8); !found.empty()) return found;
  // The chart's own bytes, unless they are the text's or stand for a character the code page
  // cannot hold (written as "?", they would name another file).
  const std::string bytes = EncodeAnsi(name);
  const bool byBytes =
      bytes != name && std::count(bytes.begin(), bytes.end(), '?') == std::count(name.begin(), name.end(), '?');
  if (byBytes) {
    if (std::string found = FindSpelling(base, bytes, Reading::Ansi); !found.empty()) return found;
  }
  const std::string trimmed = WithoutTrailingBlanksAndDots(name, false);
  if (trimmed != name) {
    if (std::string found = FindSpelling(base, trimmed, Reading::Utf8); !found.empty()) return found;
  }
  if (byBytes) {
    if (const std::string t = WithoutTrailingBlanksAndDots(bytes, true); t != bytes) {
      if (std::string found = FindSpelling(base, t, Reading::Ansi); !found.empty()) return found;
    }
  }
  // Only what none of those finds is looked for further: by the text's twins, then by the kept
  // bytes of a UTF-8 chart (those of a CP932 chart are its own bytes, tried above).
  const bool twins = HasAnsiTwins(name);
  if (twins) {
    if (std::string found = FindSpelling(base, name, Reading::Twins); !found.empty()) return found;
  }
  const std::string kept = EncodeUtf8Kept(name);
  const bool byKept = kept != name && !(byBytes && kept == bytes);
  if (byKept) {
    if (std::string found = FindSpelling(base, kept, Reading::Utf8); !found.empty()) return found;
  }
  if (twins && trimmed != name) {
    if (std::string found = FindSpelling(base, trimmed, Reading::Twins); !found.empty()) return found;
  }
  if (byKept) {
    if (const std::string t = WithoutTrailingBlanksAndDots(kept, false); t != kept) {
      if (std::string found = FindSpelling(base, t, Reading::Utf8); !found.empty()) return found;
    }
  }
  return {};
}

std::string FindFile(const std::string& folder, const std::string& name) {
  static FileFinder* finder = new FileFinder;  // shared to the end of the run
  return finder->Find(folder, name);
}

}  // namespace plat
