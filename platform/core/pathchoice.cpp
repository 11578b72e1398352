// The file dialog's decision on Enter: which folder to show, or which name to take.
#include "platform/core/pathchoice.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/core/pathtext.h"
#include "platform/core/textfile.h"

namespace plat {

namespace {

// A name that is there in any form: a file, a folder, a dangling link or a link loop.
bool NameTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// 0 when path leads to something (links followed), else the system's reason.
int ReachError(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? 0 : errno;
}

bool OnlyBlanks(std::string_view s) {
  while (!s.empty()) {
    if (s[0] == ' ' || s[0] == '\t') {
      s.remove_prefix(1);
    } else if (s.starts_with("\u3000")) {  // the full-width blank
      s.remove_prefix(3);
    } else {
      return false;
    }
  }
  return true;
}

// Every part of path is ".." (or "." or empty): a way up and nothing else.
bool OnlyUp(std::string_view path) {
  bool up = false;
  for (size_t from = 0; from <= path.size();) {
    size_t slash = path.find('/', from);
    if (slash == std::string_view::npos) slash = path.size();
    const std::string_view part = path.substr(from, slash - from);
    if (part == "..")
      up = true;
    else if (!part.empty() && part != ".")
      return false;
    from = slash + 1;
  }
  return up;
}

PathStep Step(PathAction a, std::string folder = {}, std::string name = {}) {
  PathStep s;
  s.action = a;
  s.folder = std::move(folder);
  s.name = std::move(name);
  return s;
}

PathStep Tell(std::string message) {
  PathStep s = Step(PathAction::Tell);
  s.message = std::move(message);
  return s;
}

PathStep PathNotFound(const std::string& typed) {
  return Tell(PathShown(typed) + "\nパスが見つかりません。パスを確認してください。");
}

// The location field's word for a path that is no folder to enter.
PathStep NoFolder(const std::string& path) {
  const int err = ReachError(path);
  if (err == 0) return Tell("フォルダーではありません: " + PathShown(path));
  if (err == ENOENT || err == ENOTDIR) return Tell("フォルダーが見つかりません: " + PathShown(path));
  return Tell(PathShown(path) + "\nフォルダーを開けません: " + FileErrorWords(err));
}

// folder + name as the choice, after the checks of the request.
PathStep Pick(const PathChoiceInput& in, const std::string& folder, const std::string& name) {
  const std::string path = JoinPath(folder, name);
  if (IsFolder(path)) return Step(PathAction::EnterFolder, path);
  if (in.location) return NoFolder(path);
  // A name outside the folder shown is said with its folder, so that the user knows which it is.
  const std::string shown = PathShown(folder == in.folder ? name : path);
  if (!in.save && in.mustExist) {
    if (const int err = ReachError(path); err == ENOENT || err == ENOTDIR)
      return Tell(shown + "\nファイルが見つかりません。ファイル名を確認してください。");
    else if (err != 0)
      return Tell(shown + "\n" + FileErrorWords(err));
  }
  if (in.save && in.overwritePrompt && NameTaken(path)) {
    PathStep s = Step(PathAction::AskReplace, folder, name);
    s.message = shown + " は既に存在します。\n";
    if (in.heldElsewhere && in.heldElsewhere(path)) s.message += "このファイルは別のウインドウで開いています。\n";
    s.message += "上書きしますか?";
    return s;
  }
  return Step(PathAction::Take, folder, name);
}

// The bytes a plain name (no "/") typed in folder stands for: its own bytes when a row or a file
// on disk has them, else the chosen row's or another row's whose shown text it is, else its own.
// The folder shown is matched against the dialog's rows and chosen row, any other against its
// listing, hidden names too.
std::string NameBytes(const PathChoiceInput& in, const std::string& folder, const std::string& typed) {
  const bool here = folder == in.folder;
  const std::vector<FolderEntry>* rows = here ? in.rows : nullptr;
  if (rows)
    for (const FolderEntry& e : *rows)
      if (e.name == typed) return typed;
  if (NameTaken(JoinPath(folder, typed))) return typed;
  if (here && in.chosenRow && PathShown(*in.chosenRow) == typed) return *in.chosenRow;
  std::vector<FolderEntry> listed;
  if (!rows) {
    ListFolder(folder, listed, true);
    rows = &listed;
  }
  for (const FolderEntry& e : *rows)
    if (PathShown(e.name) == typed) return e.name;
  return typed;
}

// A clean absolute path as typed, each step looked up as a name in the folder before it (NameBytes),
// so that a path through folders finds what the list shows; a folder there by the typed bytes
// wins over one that only shows alike.
std::string FolderBytes(const PathChoiceInput& in, const std::string& typed) {
  std::string out = "/";
  for (size_t from = 1; from < typed.size();) {
    size_t slash = typed.find('/', from);
    if (slash == std::string::npos) slash = typed.size();
    const std::string part = typed.substr(from, slash - from);
    out = JoinPath(out, IsFolder(JoinPath(out, part)) ? part : NameBytes(in, out, part));
    from = slash + 1;
  }
  return out;
}

// What the bytes t name, relative to the folder shown; literal: the dialog's own bytes, never a
// pattern, a home folder or another row's name.
PathStep Resolve(const PathChoiceInput& in, const std::string& t, bool literal) {
  if (t.find('/') == std::string::npos) {
    if (t == "." || t == "..")
      return Step(PathAction::EnterFolder, NearestFolder(AbsoluteCleanPath(JoinPath(in.folder, t))));
    return Pick(in, in.folder, literal ? t : NameBytes(in, in.folder, t));
  }
  const std::string typed = t[0] == '/' ? AbsoluteCleanPath(t) : AbsoluteCleanPath(JoinPath(in.folder, t));
  const std::string target = literal ? typed : FolderBytes(in, typed);
  if (IsFolder(target)) return Step(PathAction::EnterFolder, target);
  if (OnlyUp(t)) return Step(PathAction::EnterFolder, NearestFolder(typed));
  const std::string last = LastPart(t);
  const std::string dir = ParentFolder(target);
  if (last.empty() || last == "." || last == ".." || !IsFolder(dir))
    return in.location ? NoFolder(target) : PathNotFound(t);
  return Pick(in, dir, LastPart(target));
}

}  // namespace

bool IsWildcardName(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  return last.find_first_of("*?") != std::string_view::npos;
}

std::string NearestFolder(const std::string& folder) {
  std::string f = folder.empty() ? std::string("/") : folder;
  while (f != "/" && !IsFolder(f)) f = ParentFolder(f);
  return f;
}

std::string UpFolder(const std::string& folder) {
  if (folder == "/") return folder;
  return NearestFolder(ParentFolder(folder));
}

PathStep DecidePath(const PathChoiceInput& in) {
  if (in.chosenRow && in.chosenIsFolder) return Step(PathAction::EnterFolder, JoinPath(in.folder, *in.chosenRow));
  // Bytes chosen in another folder stand for their name there only: here they are typed text.
  const bool bytesHere = in.fieldFolder.empty() || in.fieldFolder == in.folder;
  if (bytesHere && in.fieldBytes && !in.fieldBytes->empty() && PathShown(*in.fieldBytes) == in.text)
    return Resolve(in, *in.fieldBytes, true);
  if (in.text.empty() || (in.location && OnlyBlanks(in.text))) return Step(PathAction::Stay);
  if (OnlyBlanks(in.text)) return Tell("「" + in.text + "」\nこの名前は使えません。ファイル名を確認してください。");
  std::string t = in.text;
  if (t == "~" || t.starts_with("~/")) t = in.home + t.substr(1);
  // A path through the folder shown, as it shows, goes through its bytes.
  if (const std::string shown = PathShown(in.folder); in.folder != "/" && shown != in.folder) {
    if (t == shown)
      t = in.folder;
    else if (t.starts_with(shown + "/"))
      t = in.folder + t.substr(shown.size());
  }
  if (IsWildcardName(t)) {
    const size_t slash = t.rfind('/');
    if (slash == std::string::npos) {
      PathStep s = Step(PathAction::Filter, in.folder);
      s.pattern = t;
      return s;
    }
    const std::string part = t.substr(0, slash);
    const std::string dir =
        FolderBytes(in, AbsoluteCleanPath(t[0] == '/' ? (part.empty() ? "/" : part) : JoinPath(in.folder, part)));
    if (!IsFolder(dir)) return in.location ? NoFolder(dir) : PathNotFound(t);
    PathStep s = Step(PathAction::Filter, dir);
    s.pattern = t.substr(slash + 1);
    return s;
  }
  return Resolve(in, t, false);
}

}  // namespace plat
