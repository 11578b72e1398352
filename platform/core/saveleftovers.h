// What a save that was cut off leaves behind, and the names the writer gives those files: the
// backup of an in-place save (the content before the save) and the temporary file of a replace
// (the content being saved). The writer makes its names here and the finder matches them here.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// The temporary file of a replace: "." + name + ".tmp" + kLeftoverLetters letters, beside the file.
inline constexpr const char* kReplaceTempSuffix = ".tmp";
// The backup of an in-place save: name + ".bak-" + letters beside the file; where that cannot be,
// name + "." + FolderKey(folder) + ".bak-" + letters in TemporaryFolder() or, for a file others
// may read or write where they could not reach TemporaryFolder(), in SharedTemporaryFolder(). A
// backup is written under "." + that name and takes the name only once it is whole and flushed.
inline constexpr const char* kBackupSuffix = ".bak-";
inline constexpr size_t kLeftoverLetters = 6;

// Where a name above would not fit the file system's limit, the file's name (and folder) in it
// gives way to this stem: "mk-", the file's device and inode in hexadecimal, "-" between them. It
// ties the leftover to the file wherever it lies; a new file (no status) has plain "mk".
std::string ShortLeftoverStem(const struct stat& file);

// Eight hexadecimal digits standing for a folder (its path with links resolved), so that a backup
// in the temporary folder names which folder's file it holds.
std::string FolderKey(const std::string& resolvedFolder);
// $TMPDIR when it is an absolute path, else "/tmp".
std::string TemporaryFolder();
// The system's temporary folder that every user may reach and every user's open looks in
// ("/tmp"), whatever $TMPDIR says.
std::string SharedTemporaryFolder();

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
// (and where a link to it leads) and, in TemporaryFolder() and SharedTemporaryFolder(), backups of
// it. A leftover is the chart's when its name is made from the chart's name, from another name of
// the same file in that folder (a hard link saved by that name), or from the chart's short stem.
// Where anyone may plant a name (a sticky folder everyone may write, the temporary folder) only a
// file of a user who may write the chart counts: the opener, the chart's owner, or anyone the
// chart's mode or ACL lets write it (such a user could change the chart anyway). Newest first.
// Half-written backups (still under their hidden name) are listed as such: the file was not touched
// while they were written, they only take room. Nothing is read, changed or removed.
std::vector<SaveLeftover> FindSaveLeftovers(const std::string& chartPath);

// Whether the files at a and b hold the same bytes, read a piece at a time through the one door;
// false when either cannot be read.
bool SameContent(const std::string& a, const std::string& b);

}  // namespace plat
