// The definitions' folder and the files a move of it leaves behind.
#include "deftables/deffolder.h"

#include <algorithm>

#include "chartfmt/defcode.h"
#include "chartfmt/utils.h"
#include "platform/core/filestamp.h"
#include "platform/core/findfile.h"
#include "platform/core/pathtext.h"
#include "platform/core/textfile.h"

namespace mk {

// The title is cut from the end by length alone: path "/songs/a/kick.wav" with title "kick.wav" (8
// characters) gives "/songs/a/". A title longer than the path gives substr(0, 0), the empty
// string.
std::string ChosenFileFolder(const std::string& path, const std::string& fileTitle) {
  return path.substr(0, path.size() >= fileTitle.size() ? path.size() - fileTitle.size() : 0);
}

std::vector<std::string> FilesLeftBehind(const DocData& doc, const std::string& folder,
                                         const std::vector<const std::string*>& replaced) {
  std::vector<std::string> left;
  // The plain text comparison comes first, so plat::SameFile is asked only when the two spellings
  // differ.
  if (doc.Folder.empty() || folder == doc.Folder || plat::SameFile(folder, doc.Folder)) return left;
  std::string to = folder;
  // The closing '/' makes the new folder the same form of folder that ChosenFileFolder gives.
  if (!to.empty() && to.back() != '/') to += '/';
  auto named = [&](const std::string& file) {
    // Replaced fields are matched by address, not by name, so another field naming the same file
    // still counts. The second find keeps a name shared by several entries to one mention.
    if (file.empty() || std::find(replaced.begin(), replaced.end(), &file) != replaced.end()) return;
    if (std::find(left.begin(), left.end(), file) != left.end()) return;
    if (plat::IsRegularFile(plat::FindFile(doc.Folder, file)) && !plat::IsRegularFile(plat::FindFile(to, file)))
      left.push_back(file);
  };
  auto table = [&](const std::vector<DefEntry>& entries, const std::string& key, int16_t mode, int from) {
    if (key.empty()) return;
    // The last number is capped by both the numbering mode and the table's size: mode maximum 1295
    // with a table of 256 entries stops at 255. WAV starts from 1 because number 0 is no WAV
    // definition.
    const int last = std::min<int>(DefNumMax(mode), static_cast<int>(entries.size()) - 1);
    for (int n = from; n <= last; ++n) named(entries[n].File);
  };
  table(doc.Wav, doc.Keys.Wav, doc.Fmt.WNum, 1);
  table(doc.Bga, doc.Keys.Bga, doc.Fmt.BNum, 0);
  if (!doc.Keys.Wall.empty()) named(doc.Wall);
  if (!doc.Keys.Pre.empty()) named(doc.Pre);
  return left;
}

std::string FilesLeftBehindNote(const std::vector<std::string>& files, const std::string& folder) {
  std::string names;
  // At most two names are shown, joined with "、", and " など" is added when there are more: three
  // files give "a.wav、b.wav など".
  for (size_t i = 0; i < files.size() && i < 2; ++i) names += (i ? "、" : "") + ShownValueOf(files[i]).text;
  if (files.size() > 2) names += " など";
  return "譜面が名前で指している定義ファイルのうち" + std::to_string(files.size()) + "個（" + names +
         "）は、新しいフォルダ\r\n" + plat::PathShown(folder) + "\r\nにありません。\r\n" +
         "譜面にはファイル名だけが書かれるため、このままではこれらのファイルが見つからなくなります。\r\n" +
         "続けますか？";
}

}  // namespace mk
