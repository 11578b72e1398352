// Folder listing by bytes, name patterns and path steps.
#include "platform/core/folderlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace plat {

namespace {

// Only ASCII letters are lowered; every byte of 0x80 or above passes unchanged, so letters outside
// ASCII compare by their bytes here and in GlobMatch.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Natural order without the byte tie-break: <0, 0 or >0.
int CompareNatural(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Two numbers: by value (fewer significant digits is smaller), then by their zeros.
      size_t ei = i, ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      // Leading zeros are skipped but the last digit is kept, so "000" is read as "0"; for "007"
      // against "7" both reach the single "7", tie on value, and the longer run, 3 against 1,
      // makes "007" the later.
      size_t si = i, sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      // Fewer significant digits means a smaller number: "9" against "10" is 1 digit against 2, so
      // -1.
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      // Runs of equal length compare by their digit bytes, which for equal lengths is the same as
      // by value.
      if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0) return c;
      if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    // Compared as unsigned bytes, so a byte of 0x80 or above (any UTF-8 character past ASCII)
    // sorts after every ASCII one.
    const auto x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  // When one name runs out first it is the smaller: "abc" against "abcd" ends with i at its end
  // and j not, giving 0 - 1 = -1.
  return (i < a.size()) - (j < b.size());
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  const int c = CompareNatural(a, b);
  // The byte tie-break keeps the sort a strict order: "A" and "a" compare as 0 above, then "A" <
  // "a" by bytes.
  return c != 0 ? c < 0 : a < b;
}

// Glob match of name against pattern; "*" by backtracking to the last star only, which is enough
// for a pattern without character classes.
bool GlobMatch(std::string_view name, std::string_view pat) {
  // starP is npos until a star is seen; starN is where in name the last star's match currently
  // ends.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && (pat[p] == '?' || Lower(pat[p]) == Lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pat.size() && pat[p] == '*') {
      // The star first matches nothing; the pattern goes on after it.
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch after a star, the star takes one more byte of name and the rest of the
      // pattern is tried again: "a*c" against "abbc" lets the star take "b", then "bb", then "c"
      // matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& out, bool hidden, int* error) {
  out.clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    if (error) *error = errno;
    return false;
  }
  const int fd = dirfd(dir);
  while (const dirent* e = readdir(dir)) {
    // "." and ".." are always skipped; any other name starting with "." only when hidden is false.
    if (e->d_name[0] == '.' && (!hidden || !e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
    FolderEntry entry;
    entry.name = e->d_name;
    if (e->d_type == DT_DIR) {
      entry.isFolder = true;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (fstatat(fd, e->d_name, &st, 0) == 0) {
        entry.isFolder = S_ISDIR(st.st_mode);
      } else {
        // errno is saved before the second fstatat can change it; linkError is set only when the
        // entry is itself a link, so other failures leave a plain file with linkError 0.
        const int err = errno;
        if (e->d_type == DT_LNK || (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)))
          entry.linkError = err;
      }
    }
    out.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    return NaturalLess(a.name, b.name);
  });
  return true;
}

bool MatchesPatterns(std::string_view name, const std::vector<std::string>& patterns) {
  // No patterns at all lets every name through.
  if (patterns.empty()) return true;
  for (const std::string& p : patterns)
    if (p == "*.*" || GlobMatch(name, p)) return true;
  return false;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // An empty folder gives "/" + name, a path from the root.
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string AbsoluteCleanPath(std::string_view path) {
  std::string full;
  if (path.empty() || path[0] != '/') {
    std::string cwd(4096, '\0');
    // The buffer doubles while getcwd says it is too small; any other failure falls back to the
    // root.
    while (!getcwd(cwd.data(), cwd.size())) {
      if (errno != ERANGE) {
        cwd = "/";
        break;
      }
      cwd.resize(cwd.size() * 2);
    }
    // Taking c_str() cuts the text at getcwd's terminating NUL, leaving the buffer's unused tail
    // out.
    full = cwd.c_str();
    full += '/';
  }
  full += path;
  std::vector<std::string_view> parts;
  const std::string_view v(full);
  // "<=" visits a last part after a trailing "/" too; "/a/./b/../c//" keeps "a" and "c" and
  // becomes "/a/c", and ".." at the root stays at the root.
  for (size_t from = 0; from <= v.size();) {
    size_t slash = v.find('/', from);
    if (slash == std::string_view::npos) slash = v.size();
    const std::string_view part = v.substr(from, slash - from);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = slash + 1;
  }
  std::string out;
  for (std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

std::string ParentFolder(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path with no "/" at all, such as "a", also gives "/".
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string LastPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path ending in "/" gives an empty last part.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  // Any failing stat, a dangling link included, counts as no folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
