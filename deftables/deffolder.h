// The definitions' one folder: where a chosen file moves it, and which of the files the chart
// names a move would leave behind.
#pragma once
#include <string>
#include <vector>

#include "chartfmt/docdata.h"

namespace mk {

// The folder of a file a dialog gave: path without its last fileTitle.size() characters (empty
// when the title is the longer).
std::string ChosenFileFolder(const std::string& path, const std::string& fileTitle);

// The chart names its definition files by name alone and looks them all up in doc.Folder (as
// plat::FindFile does: a name written the Windows way finds its file in either folder). The
// names a save writes (WAV and BGA definitions within their numbering mode, wallpaper, preview
// sound; each only when the script has its keyword) that name a file in doc.Folder and none in
// folder, each once, in that order: the files the chart would no longer find were folder to
// become its definitions' folder. Fields in replaced (the addresses of doc's fields a choice is
// about to set: an entry's File, doc.Wall or doc.Pre) do not count. Nothing when doc has no
// definitions' folder or folder is that folder (however either is spelt).
std::vector<std::string> FilesLeftBehind(const DocData& doc, const std::string& folder,
                                         const std::vector<const std::string*>& replaced = {});

// The note asking whether to move the definitions' folder anyway (title "確認", OK and Cancel):
// how many files, the first one or two of them, and the new folder. files is not empty.
std::string FilesLeftBehindNote(const std::vector<std::string>& files, const std::string& folder);

}  // namespace mk
