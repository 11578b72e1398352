// What a save that was cut off leaves behind, and the names the writer gives those files: the
// backup of an in-place save (the content before the save) and the temporary file of a replace
// (the content being saved). The writer makes its names here and the finder matches them here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The temporary file of a replace: "." + name + ".tmp" + kLeftoverLetters letters, beside the file.
inline constexpr const char* kReplaceTempSuffix = ".tmp";
// The backup of an in-place save: name + ".bak-" + letters beside the file; where that cannot be,
// name + "." + FolderKey(folder) + ".bak-" + letters in TemporaryFolder(). A backup is written
// under "." + that name and takes the name only once it is whole and flushed.
inline constexpr const char* kBackupSuffix = ".bak-";
inline constexpr size_t kLeftoverLetters = 6;

// Eight hexadecimal digits standing for a folder (its path with links resolved), so that a backup
// in the temporary folder names which folder's file it holds.
std::string FolderKey(const std::string& resolvedFolder);
// $TMPDIR when it is an absolute path, else "/tmp".
std::string TemporaryFolder();

enum class LeftoverKind {
  ContentBeforeSave,  // a whole backup: the file as it was before a save that did not finish
  ContentBeingSaved,  // a replace's temporary file: what was being saved, whole or in part
  BackupCutOff,       // a backup still under its hidden name: part of the content before a save
                      // that stopped before the file was touched
};

struct SaveLeftover {
  std::string path;
  LeftoverKind kind = LeftoverKind::ContentBeforeSave;
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
};

// The leftovers of interrupted saves of the file at chartPath: regular files (no links) beside it
// under the names above (in a sticky folder everyone may write, only those owned by the user or
// by the file's owner) and, in the temporary folder, backups of it owned by the user or by the
// file's owner. Newest first. Half-written backups (still under their hidden name) are listed as
// such: the file was not touched while they were written, they only take room. Nothing is read,
// changed or removed.
std::vector<SaveLeftover> FindSaveLeftovers(const std::string& chartPath);

}  // namespace plat
