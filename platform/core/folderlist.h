// A folder's entries by their bytes, the name patterns of the file dialogs and the path steps
// the file dialog takes; names are never turned into text here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct FolderEntry {
  std::string name;  // the file system's bytes
  bool isFolder = false;
  int linkError = 0;  // a link that leads nowhere: why (ENOENT dangling, ELOOP a loop of links)
};

// The entries of folder (bytes), "." and ".." left out, and every other hidden (dot) entry unless
// hidden is set; a link counts as what it points at (one that leads nowhere as a file, with its
// linkError). Folders come first, then files, each in NaturalLess order. False, with out empty,
// when the folder cannot be read; error (when given) then receives the system's error number.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& out, bool hidden = false, int* error = nullptr);

// The order names are read in: ASCII letter case ignored, a run of digits by its value (9, 10,
// 100; "007" after "7"), ties by the bytes, so that no two different names are equal.
bool NaturalLess(std::string_view a, std::string_view b);

// True when name matches pattern, a glob with "*" and "?" compared without ASCII case.
bool GlobMatch(std::string_view name, std::string_view pattern);
// True when name matches one of the patterns, globs with "*" and "?" compared without ASCII
// case. No patterns, "*" or "*.*" match every name (a name without a dot too).
bool MatchesPatterns(std::string_view name, const std::vector<std::string>& patterns);

// folder + "/" + name without a doubled "/" (the root folder is "/").
std::string JoinPath(std::string_view folder, std::string_view name);
// path made absolute against the working folder and cleaned by its text alone: no "//", no "."
// part, ".." takes the part before it away, no "/" at the end except for the root. Links are not
// followed, so the path keeps the names the user went through.
std::string AbsoluteCleanPath(std::string_view path);
// The folder part of a clean absolute path ("/" for an entry of the root; the root's own is "/").
std::string ParentFolder(std::string_view path);
// The last part of a path (after its last "/").
std::string LastPart(std::string_view path);
// True when path names a folder (a link to one too).
bool IsFolder(const std::string& path);

}  // namespace plat
