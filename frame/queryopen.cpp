/*
 * Cuts paths into the pieces the open and save steps need, and looks up scripts and windows in the
 * shared tables g_ScriptTable, g_ScriptCount, g_SlotUsed, g_Docs and g_MaxWindows. FileExtension
 * feeds CandidateScripts, whose list of claimant scripts both ChooseScriptByExtension and
 * OtherScriptExtensionQuestion decide from. Paths that reach the windows go through
 * ChartPathCanonical, which CommandLinePath also ends in. The other functions only build the texts
 * of questions and notes.
 */
#include "frame/queryopen.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "chartfmt/globals.h"
#include "chartfmt/scriptreg.h"
#include "frame/settings.h"
#include "platform/core/ansitext.h"
#include "platform/core/filestamp.h"
#include "platform/core/pathtext.h"

namespace mk {

std::string FileExtension(const std::string& path) {
  // Searched over the whole path: "/x/song.nxl" gives "nxl", while "song." gives an empty
  // extension.
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot + 1 == path.size()) return {};
  return path.substr(dot + 1);
}

std::string FileTitle(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

// The trailing "/" is kept so a file name can be appended directly: "/a/b.nxl" gives "/a/".
std::string FileFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<int16_t> CandidateScripts(const std::string& ext) {
  std::vector<int16_t> out;

  // Script numbers start at 1; the size bound keeps the index inside the table even when
  // g_ScriptCount is larger than it.
  for (int i = 1; i <= g_ScriptCount && i < static_cast<int>(g_ScriptTable.size()); ++i) {
    const std::string& list = g_ScriptTable[i].Exts;
    size_t start = 0;
    for (;;) {
      const size_t comma = list.find(',', start);
      // An entry is the text between two commas, taken without trimming; both callers in this file
      // skip the lookup when ext is empty.
      const std::string entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (plat::EqualsNoCase(entry, ext)) {
        out.push_back(static_cast<int16_t>(i));
        // Stops at the first match, so a script whose list repeats the extension is still listed
        // once.
        break;
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

std::string OtherScriptExtensionQuestion(const std::string& path, int16_t own) {
  const std::string ext = FileExtension(path);
  if (ext.empty()) return std::string();
  const std::vector<int16_t> claim = CandidateScripts(ext);
  // No question when nobody claims the extension or own is among the claimants.
  if (claim.empty() || std::find(claim.begin(), claim.end(), own) != claim.end()) return std::string();
  std::string names;
  for (const int16_t i : claim) names += (names.empty() ? "「" : "、「") + ScriptLabel(g_ScriptTable, i) + "」";
  return "拡張子「." + plat::PathShown(ext) + "」は " + names + " のファイルです。\r\n" +
         "この名前で保存すると、次に開くときは " + names + " で読み込まれます。\r\n" + "保存しますか？";
}

ScriptByExtension ChooseScriptByExtension(const std::string& path, int16_t preferred) {
  const std::string ext = FileExtension(path);
  std::vector<int16_t> claim = ext.empty() ? std::vector<int16_t>() : CandidateScripts(ext);
  // A preference of 0 or outside the table counts as none.
  const bool known = preferred >= 1 && preferred <= g_ScriptCount && preferred < static_cast<int>(g_ScriptTable.size());
  // A single claimant wins even over a different preferred script. With claimants {2,5}: preferred
  // 5 gives {5, {}}, preferred 3 gives {0, {2,5}}.
  if (claim.size() == 1) return {claim[0], {}};
  if (claim.empty()) return {known ? preferred : int16_t{0}, {}};
  if (known && std::find(claim.begin(), claim.end(), preferred) != claim.end()) return {preferred, {}};
  return {0, std::move(claim)};
}

int16_t FirstFreeSlot() {
  // Slot i belongs to window i+1.
  for (int i = 0; i < g_MaxWindows && i < static_cast<int>(g_SlotUsed.size()); ++i)
    if (g_SlotUsed[i] == 0) return static_cast<int16_t>(i + 1);
  return 0;
}

std::string WindowLimitText() { return std::to_string(g_MaxWindows) + "個以上のウインドウを開くことはできません"; }

std::string ShortPathText(const std::string& path) {
  const std::string shown = plat::PathShown(path);
  // Counted in characters, not bytes, so a multi-byte name is not cut inside a character; 3 + 37
  // keeps the total at 40.
  if (plat::CharLen(shown) <= 40) return shown;
  return "..." + plat::CharRight(shown, 37);
}

std::string CommandLinePath(const std::string& arg, const std::string& cwd) {
  // An empty, absolute or cwd-less argument is passed on as given.
  if (arg.empty() || arg[0] == '/' || cwd.empty()) return ChartPathCanonical(arg);
  // Avoids a doubled slash: "/home/u/" and "a.nxl" give "/home/u/a.nxl".
  return ChartPathCanonical(cwd.back() == '/' ? cwd + arg : cwd + "/" + arg);
}

std::string ChartPathCanonical(const std::string& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return path;
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  // When the absolute form cannot be had, the text as given is worked on instead.
  if (ec) p = fs::path(path);
  const fs::path name = p.filename();
  // The folder as the system walks it: ".." after a linked folder leads to the link's target's
  // parent, which the text alone cannot know.
  const bool isFile = !name.empty() && name != "." && name != "..";
  const fs::path folder = isFile ? p.parent_path() : p;
  // weakly_canonical follows links through the part that exists and normalises the rest lexically;
  // on error the lexical form alone is used.
  fs::path real = fs::weakly_canonical(folder, ec);
  if (ec) real = folder.lexically_normal();
  return (isFile ? real / name : real).string();
}

int16_t WindowOfFile(const std::string& path, int16_t skip) {
  if (path.empty()) return 0;
  // g_Docs is indexed by window number from 1, g_SlotUsed from 0; the bound keeps both in range.
  for (size_t i = 0; i < g_SlotUsed.size() && i + 1 < g_Docs.size(); ++i) {
    const DocData& d = g_Docs[i + 1];
    // skip lets a window ask about its own path without finding itself.
    if (static_cast<int>(i + 1) != skip && g_SlotUsed[i] != 0 && !d.FilePath.empty() &&
        plat::SameFile(d.FilePath, path))
      return static_cast<int16_t>(i + 1);
  }
  return 0;
}

std::string ChangedOnDiskQuestion(const std::string& path) {
  return plat::PathShown(path) +
         "\r\nこのファイルは、このウインドウで読み込んだか保存したあとに変更されています。\r\n上書きしてよろしいですか"
         "？";
}

std::string DefinitionFolderNote(const std::string& chartPath, const std::string& defFolder) {
  return "譜面ファイル\r\n" + plat::PathShown(chartPath) +
         "\r\nと定義ファイル（WAV・BGA・ヘッダのファイル）のフォルダ\r\n" + plat::PathShown(defFolder) +
         "\r\nが異なります。\r\n譜面には定義ファイルの名前だけが書かれるため、譜面ファイルのフォルダのままでは"
         "定義ファイルが見つかりません。\r\n保存先を選んで下さい（定義ファイルのフォルダから始めます）。";
}

}  // namespace mk
