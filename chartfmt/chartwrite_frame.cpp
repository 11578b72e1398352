// The writer as the frame calls it: selection into the grid, the write, then the chart's new name
// and the recent-file entry; and where the scratch files go.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "chartfmt/chartwrite.h"
#include "chartfmt/globals.h"
#include "platform/core/pathtext.h"
#include "platform/core/textfile.h"

namespace mk {

namespace {

// The installed host; while it is null, ChartWrite skips both the selection drop and the
// recent-file entry.
ChartWriteHost* g_writeHost = nullptr;

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty folder becomes "/".
void EnsureSlash(std::string& folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
}

// Resolves links and relative parts through realpath; on failure it returns empty and leaves errno
// for the caller to word.
std::string RealFolder(const std::string& folder) {
  char buf[PATH_MAX];
  if (!realpath(folder.c_str(), buf)) return {};
  std::string real = buf;
  EnsureSlash(real);
  return real;
}

// Empty when the program may make files in folder, else why not.
std::string UnwritableFolderWords(const std::string& folder) {
  // stat follows links. Making a file in a folder needs both write and search (execute) permission
  // on it.
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return plat::FileErrorWords(errno);
  if (!S_ISDIR(st.st_mode)) return "フォルダではありません。";
  if (access(folder.c_str(), W_OK | X_OK) != 0) return plat::FileErrorWords(errno);
  return {};
}

// Keeps the permission and setuid/setgid/sticky bits as four octal digits; a directory with mode
// 040755 gives "0755".
std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A folder of our own at path: created private, refused when someone else owns it or it is no
// folder; one others may write into is made private again. Its real path ending in "/", or empty
// with why in refusal.
std::string PrivateFolder(const std::string& path, std::string& refusal) {
  // EEXIST is accepted, so a folder that is already there goes through the checks below instead of
  // being refused.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    refusal = plat::FileErrorWords(errno);
    return {};
  }
  struct stat st {};
  // lstat, not stat, so that a link already at path is seen and refused rather than followed.
  if (lstat(path.c_str(), &st) != 0) {
    refusal = plat::FileErrorWords(errno);
    return {};
  }
  if (S_ISLNK(st.st_mode)) {
    refusal = "フォルダではなくシンボリックリンクのため、使いません。";
    return {};
  }
  if (!S_ISDIR(st.st_mode)) {
    refusal = "フォルダではありません。";
    return {};
  }
  if (st.st_uid != geteuid()) {
    refusal = "ほかのユーザー（uid " + std::to_string(st.st_uid) + "）のフォルダのため、使いません（権限 " +
              ModeText(st.st_mode) + "）。";
    return {};
  }
  // Any group or other bit clears the folder only after chmod: 0755 becomes 0700, while a failing
  // chmod refuses it.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    refusal = "ほかのユーザーも使える権限（" + ModeText(st.st_mode) + "）を自分だけのものに直せません。" +
              plat::FileErrorWords(errno);
    return {};
  }
  std::string real = RealFolder(path);
  if (real.empty()) refusal = plat::FileErrorWords(errno);
  return real;
}

}  // namespace

ChartWriteHost* SetChartWriteHost(ChartWriteHost* host) {
  ChartWriteHost* previous = g_writeHost;
  g_writeHost = host;
  return previous;
}

bool ChartWrite(const std::string& path, const std::string& title, int16_t window, int16_t script, int16_t scratch,
                std::string* error) {
  std::string message;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Window indices start at 1; slot 0 of g_Docs is never written.
  if (window < 1 || window >= static_cast<int>(g_Docs.size())) return fail("ウィンドウがありません");
  // The drop must happen before the write, so that selected objects land in the grid;
  // WriteChartFile then refuses only what still floats.
  if (g_writeHost) g_writeHost->ObjDeSel(window);
  DocData& doc = g_Docs[window];

  std::string folder;
  // path "/a/b/song.txt" with title "song.txt" gives "/a/b/". Otherwise the folder runs up to the
  // last "/", and a path without one gives "/".
  if (EndsWith(path, title)) {
    folder = path.substr(0, path.size() - title.size());
  } else {
    size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  }
  EnsureSlash(folder);
  if (scratch != 0) EnsureSlash(doc.Folder);

  plat::FileStamp stamp;
  // The document is changed only after a successful write, so a failed save leaves its name,
  // folder and stamp as they were.
  if (!WriteChartFile(path, doc, scratch, message, &stamp)) return fail(message);
  if (scratch == 0) {
    doc.Folder = folder;
    doc.FileName = title;
    doc.FilePath = path;
    doc.Stamp = stamp;
    doc.ReadLoss = TickLoss{};  // the file holds the chart as the window shows it
    if (g_writeHost) g_writeHost->AddRecentFile(path, script);
  }
  return true;
}

ScratchPlace ScratchFilePlace(const std::string& name, const std::string& shared) {
  ScratchPlace place;
  auto refused = [&place](const std::string& folder, const std::string& why) {
    if (!place.refusal.empty()) place.refusal += "\r\n";
    place.refusal += plat::PathShown(folder) + ": " + why;
  };
  // Clears the refusal, so that a folder found after earlier refusals reports none.
  auto found = [&place, &name](const std::string& folder) {
    place.path = folder + name;
    place.refusal.clear();
    return place;
  };
  std::string install = g_InstallDir;
  EnsureSlash(install);
  if (!g_InstallDir.empty()) {
    std::string why = UnwritableFolderWords(install);
    if (why.empty()) {
      const std::string real = RealFolder(install);
      if (!real.empty()) return found(real);
      // The errno left by realpath inside RealFolder.
      why = plat::FileErrorWords(errno);
    }
    refused(install, why);
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or unwritable runtime folder is skipped without a refusal line.
  if (runtime && *runtime && UnwritableFolderWords(runtime).empty()) {
    const std::string folder = std::string(runtime) + "/mirkan";
    std::string why;
    const std::string own = PrivateFolder(folder, why);
    if (!own.empty()) return found(own);
    refused(folder, why);
  }
  // The last choice: with shared "/tmp" and uid 1000 this is "/tmp/mirkan-1000".
  const std::string folder = shared + "/mirkan-" + std::to_string(geteuid());
  std::string why;
  const std::string own = PrivateFolder(folder, why);
  if (!own.empty()) return found(own);
  refused(folder, why);
  // Every folder was refused, so path stays empty and refusal holds one line per folder.
  return place;
}

std::string ScratchFilePath(const std::string& name) { return ScratchFilePlace(name).path; }

}  // namespace mk
