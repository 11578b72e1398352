/*
 * Keeps the recent-file list as three parallel vectors (paths, script titles, script file names),
 * newest at index 0, and decides from it and from the frame's state whether a chart can be picked
 * and which window it goes to. AddRecentEntry and CanonicalRecentList first pad the two script
 * vectors to the paths' length so all three move in step. When an entry's own script cannot be
 * told, RecentEntryScript yields 0 and RecentEntryUsable falls back to ChooseScriptByExtension.
 * RecentChartPaths and ChartFolderPlaces read g_RecentFiles directly.
 */
#include "frame/recent.h"

#include <algorithm>
#include <cerrno>

#include "chartfmt/scriptreg.h"
#include "chartfmt/utils.h"
#include "frame/queryopen.h"
#include "frame/settings.h"
#include "platform/core/openread.h"
#include "platform/core/pathtext.h"
#include "platform/core/places.h"
#include "platform/core/textfile.h"

namespace mk {

std::string LastChartFolder(const std::vector<std::string>& files) {
  return files.empty() ? std::string() : FileFolder(files[0]);
}

void AddRecentEntry(std::vector<std::string>& files, std::vector<std::string>& scripts,
                    std::vector<std::string>& scriptFiles, const std::string& path, const std::string& scriptTitle,
                    const std::string& scriptFile) {
  // An empty list has no slot to take the path: the list's length is set elsewhere and never grown
  // here.
  if (path.empty() || files.empty() || !RecentValueHoldable(path)) return;
  if (scripts.size() < files.size()) scripts.resize(files.size());
  if (scriptFiles.size() < files.size()) scriptFiles.resize(files.size());
  // A path not yet listed takes the last slot's place, so the oldest entry drops out: [A,B,C] plus
  // B gives [B,A,C]; plus D gives [D,A,B].
  size_t p = files.size() - 1;
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i] == path) {
      p = i;
      break;
    }
  // Moving from p toward the head copies each entry before the one above overwrites it.
  for (size_t i = p; i > 0; --i) {
    files[i] = std::move(files[i - 1]);
    scripts[i] = std::move(scripts[i - 1]);
    scriptFiles[i] = std::move(scriptFiles[i - 1]);
  }
  files[0] = path;
  // A title or file name that cannot be kept is blanked alone; the path is still listed.
  scripts[0] = RecentValueHoldable(scriptTitle) ? scriptTitle : std::string();
  scriptFiles[0] = RecentValueHoldable(scriptFile) ? scriptFile : std::string();
}

void CanonicalRecentList(std::vector<std::string>& files, std::vector<std::string>& scripts,
                         std::vector<std::string>& scriptFiles) {
  if (scripts.size() < files.size()) scripts.resize(files.size());
  if (scriptFiles.size() < files.size()) scriptFiles.resize(files.size());
  size_t kept = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    // The first empty entry ends the list; anything after it is cleared below.
    if (files[i].empty()) break;
    const std::string path = ChartPathCanonical(files[i]);
    if (!RecentValueHoldable(path)) continue;
    // Only the entries already kept are compared, so the newest copy of a path wins; since kept
    // never passes i, compaction in place reads each entry before it is overwritten.
    if (std::find(files.begin(), files.begin() + kept, path) != files.begin() + kept) continue;
    files[kept] = path;
    scripts[kept] = scripts[i];
    scriptFiles[kept] = scriptFiles[i];
    ++kept;
  }
  for (size_t i = kept; i < files.size(); ++i) {
    files[i].clear();
    scripts[i].clear();
    scriptFiles[i].clear();
  }
}

std::vector<std::string> RecentChartPaths() {
  std::vector<std::string> paths;
  for (const std::string& p : g_RecentFiles)
    if (!p.empty()) paths.push_back(p);
  return paths;
}

std::vector<std::string> ChartFolderPlaces(const std::string& chartPath) {
  std::vector<std::string> charts;
  if (!chartPath.empty()) charts.push_back(chartPath);
  for (std::string& p : RecentChartPaths()) charts.push_back(std::move(p));
  return plat::FoldersOfFiles(charts);
}

std::string RecentCaption(int index, const std::string& path) {
  // Only the low four bits pick the digit; settings cap g_RecentNum at 15, so indices 0 to 15 each
  // get their own.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "&";
  out += kHex[index & 15];
  out += ' ';
  for (char c : plat::PathShown(path)) {
    // A single "&" in a Qt menu text marks the shortcut letter; doubling it shows it as written.
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

int16_t RecentEntryScript(const std::string& scriptFile, const std::string& title) {
  // Once a script file is recorded, the title is not consulted.
  if (!scriptFile.empty()) return ScriptByFileName(scriptFile);
  int16_t found = 0;
  for (int i = 1; i <= g_ScriptCount && i < static_cast<int>(g_ScriptTable.size()); ++i) {
    if (g_ScriptTable[i].Title != title) continue;
    // Two scripts of one title leave the entry to its extension.
    if (found != 0) return 0;  // which of them read it is not known
    found = static_cast<int16_t>(i);
  }
  return found;
}

bool RecentEntryUsable(const std::string& path, const std::string& scriptFile, const std::string& scriptTitle) {
  if (FileExists(path) == 0) return false;
  if (RecentEntryScript(scriptFile, scriptTitle) != 0) return true;
  const ScriptByExtension pick = ChooseScriptByExtension(path);
  // Several claimants still make the entry usable: the user chooses among them.
  return pick.script != 0 || !pick.candidates.empty();
}

OpenTarget FileOpenTarget(bool anyOpen, int16_t firstOpen, bool untitledCaption, bool dirty) {
  if (!anyOpen) return OpenTarget::NewWindow;
  // With firstOpen 0 the current window is reused whenever one is open; otherwise only a "新規"
  // window with no changes is reused.
  if (firstOpen != 0 && (!untitledCaption || dirty)) return OpenTarget::NewWindow;
  return OpenTarget::Current;
}

OpenTarget RecentOpenTarget(int16_t openCount, bool currentOpen, bool dirty) {
  return openCount == 1 && currentOpen && !dirty ? OpenTarget::Current : OpenTarget::NewWindow;
}

bool ChartFileReadable(const std::string& path, std::string& reason) {
  // Opened as the read opens it (without waiting on a FIFO): only an early word before the
  // script is read, the read itself refuses whatever the path has become by then.
  const plat::ReadOpen file = plat::OpenForRead(path);
  if (file) return true;
  // ENOTDIR (a step of the path is a file) is reported as not found too.
  if (file.Error() == ENOENT || file.Error() == ENOTDIR)
    reason = "ファイルが見つかりません";
  else if (file.Error() != 0)
    reason = "ファイルを開けません（" + plat::FileErrorWords(file.Error()) + "）";
  else
    reason = file.RefusalWords();
  return false;
}

}  // namespace mk
