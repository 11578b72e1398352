// What the file dialog does when the user presses Enter or its open/save button: a plain function
// of the folder shown, its listing and what the name (or location) field holds. The widget only
// carries the step out, so every rule about a typed name is tested here without widgets.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/folderlist.h"

namespace plat {

struct PathChoiceInput {
  std::string folder;                     // the folder shown (clean, absolute, bytes)
  const std::vector<FolderEntry>* rows;   // its listing as the dialog holds it (may be null)
  std::string text;                       // the field's text (UTF-8)
  std::optional<std::string> fieldBytes;  // the bytes the dialog put in the field (a row's name, the
                                          // preset name, the shown folder) while the field still shows them
  std::string fieldFolder;                // the folder fieldBytes were put there in ("": folder); in another folder
                                          // they are the text they show, as if typed
  std::optional<std::string> chosenRow;   // the list's current row (its name's bytes)
  bool chosenIsFolder = false;            // it is a folder, chosen since the field was last edited
  std::string home;                       // the home folder ("~")
  bool save = false;
  bool mustExist = false;       // open: only an existing file is taken
  bool overwritePrompt = true;  // save: an existing name is asked about first
  bool location = false;        // the text is the location field's: it only moves between folders
  // True for a file that another of the program's windows holds; the replace question says so.
  std::function<bool(const std::string& path)> heldElsewhere;
};

enum class PathAction {
  Stay,         // nothing to do (an empty field)
  EnterFolder,  // show folder
  Filter,       // show folder's entries matching pattern (the type list's patterns stand aside)
  Tell,         // say message, the dialog stays
  AskReplace,   // ask message (Yes / No, No the default); Yes takes folder + name
  Take,         // folder + name is the choice
};

struct PathStep {
  PathAction action = PathAction::Stay;
  std::string folder;   // EnterFolder, Filter, AskReplace, Take
  std::string name;     // AskReplace, Take: the name's bytes
  std::string pattern;  // Filter
  std::string message;  // Tell, AskReplace
};

// The step Enter or the button takes. A folder row chosen after the last edit is entered. A file
// row chosen, or other bytes the dialog put in the field, are taken as they are while the folder
// they were chosen in is shown. Otherwise the text: blanks only are refused; "~" and "~/..." start
// at home; a last part with "*" or "?" lists its matches; a name made of ".." parts goes up to the
// nearest folder that still exists; a folder is entered; a name is looked up by its own bytes
// first (in the listing, then on disk, hidden names too), then by the text the rows show (the
// chosen row's first), so that of two names that show alike the one whose bytes were typed wins.
// Each folder step of a typed path is looked up the same way in its folder. A path's folder part
// must exist. An existing name (a dangling link or a link loop too) is asked about before a save
// replaces it; the question names the whole path when it is not in the folder shown, and says
// when another window holds the file. Open: a name that cannot be reached says why (a loop of
// links as such). The location field's text only ever enters a folder or lists a pattern: any
// other text is said and nothing is taken.
PathStep DecidePath(const PathChoiceInput& in);

// The folder that "up" from folder reaches: its parent, or where that is gone the nearest folder
// above it that still exists ("/" at the end).
std::string UpFolder(const std::string& folder);
// folder itself when it still exists, else the nearest folder above it that does.
std::string NearestFolder(const std::string& folder);

// True when a name (its last part) asks for a listing: it holds "*" or "?".
bool IsWildcardName(std::string_view name);

}  // namespace plat
