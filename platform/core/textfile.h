// Reading and writing text files line by line, CP932 on disk, UTF-8 in memory.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filestamp.h"

namespace plat {

// Splits raw bytes into lines. A line ends at CR LF, at a lone CR, or at a lone LF;
// the terminator is not part of the line. A final line without terminator is kept;
// an empty input gives no lines, and a text ending in a terminator gives no extra empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

// A file error number in the user's words ("同じ名前のフォルダがあります。"): the system's own text
// is English where no translation is installed, so the common causes have words of their own,
// and any other gives the system's text in brackets. The errors the functions below report are
// the path, ": " and these words.
std::string FileErrorWords(int err);

// A message about the file at path: the path as shown, a line break and reason; the reason alone
// when it names the path already (the read and write doors' reasons do), so the path shows once.
std::string FileMessage(const std::string& path, const std::string& reason);

// Whole file into memory, through the one door (openread.h). False with a reason ("ファイルを
//開けません" style texts are the caller's) when the file cannot be opened or read, is not a
// regular file or is past kTextReadLimit. stamp (when given) receives the file's status as it was
// before the bytes were read, with the hash of the bytes read; errnum (when given) receives the
// system's error number of a failure, for a caller that words it itself (EISDIR for a folder, 0
// for what is refused as no file or as too large: only the reason says what it is).
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error, FileStamp* stamp = nullptr,
                   int* errnum = nullptr);

// Reads a CP932 text file as UTF-8 lines.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error);

// What the writer may do with what it finds at the target's name.
enum class WriteKind {
  // A file the user named (a chart, the settings, a picture): the rules of AtomicFileWriter below.
  UserFile,
  // The program's own scratch file: nothing at the name is followed or kept. A link, a FIFO or
  // any other file there (a folder aside) is replaced by a fresh regular file of the user's,
  // with the mode a new file gets.
  Scratch,
};

// Writes bytes to a temporary file in the target's folder and renames it over the target only
// when everything was written and flushed (or writes in place, as AtomicFileWriter says). On
// failure the old file is as it was; errnum (when given) receives the system's error number of
// the failure, 0 for a refusal of the writer's own (a link, a file that is not a regular file).
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error, int* errnum = nullptr,
                     WriteKind kind = WriteKind::UserFile);

// Puts the content of backup, what a save of path that was cut off kept of path, back as path's
// content, by the rules of AtomicFileWriter, with one difference: where the file is written in
// place, no backup of its present bytes (what the cut-off save left) is made. The backup put back
// is the way back should this write be cut off too, and no newer file can then be taken for the
// content before the save. A backup tied to the file by its device and inode (the short names of
// saveleftovers.h, which a long name takes) is put back in place, so that the file keeps that
// inode and the backup stays the file's for the finder. The backup stays; it is read a piece at
// a time.
bool RestoreFromBackup(const std::string& path, const std::string& backup, std::string& error);

// The steps of a write, in the order they happen, for the test seam below.
enum class WriteStep {
  BackupBeingWritten,    // in place: the backup holds the old bytes under its hidden name, unflushed
  BackupWhole,           // in place: the backup is whole under its name; the file is untouched
  NewBytesBeingWritten,  // the first new bytes reached the temporary file (in place: the file)
  NewBytesWhole,         // all new bytes written; not yet flushed and renamed (cut to length)
  Committed,             // the new content is the file's; the backup is not yet removed
};

// Tests only: called at each step. When it returns true the writer stops there as a killed
// process would: the call returns false and nothing is cleaned up or written back, then or later.
using WriteStopHook = bool (*)(WriteStep);
void SetWriteStopHookForTests(WriteStopHook hook);

// The one way a file is written, for a text that is made piece by piece.
//
// Links. A symbolic link at the name is followed only where no one the user need not trust can
// have put it: the link is the user's own (or root's), or the folder holding it belongs to the
// user (or root) and no one else may write into it (no write bit for its group or others). Each
// link of a chain is judged so in its own folder. Any other link is refused, with a message that
// names the link and where it points, and nothing is written. This is the kernel's guard for
// sticky world-writable folders (fs.protected_symlinks), taken to every folder others may write.
//
// What is replaced. Only a regular file, or nothing: a folder, FIFO, device or socket at the
// name (or where a followed link leads) is refused with a message naming what it is. Nothing is
// opened in a way that could wait on a FIFO or wake a device.
//
// What is kept. A new file is made as any program makes one (mode 0666 asked for, the umask or
// the folder's default ACL applied by the kernel). An old file is replaced by a temporary file in
// its folder that takes its mode, group (and owner, for root), ACL and extended attributes (those
// the user may not set, such as trusted.* or some security.*, are left out). Where the new file
// could not carry them - the old file is another user's, its group is one the user may not give,
// it has other hard links, its attributes cannot be copied, or its folder is one the user may not
// write - the file is written in place instead, and only after a whole backup of its old bytes is
// on disk: beside it or, where that cannot be, in the temporary folder (saveleftovers.h names
// both). A file others may read or write has its backup where they can reach it and their open
// looks: where $TMPDIR is out of their reach (a per-user folder), in the system's shared one, and
// where that cannot take it either, the save is refused. While it is written the backup is the
// user's alone, no one else may read or write it; once whole, whoever may read the file may read
// the backup and no one may write it: the file's owner (an ACL entry where the backup is the
// user's), its ACL's readers, and its group where the user may give it (else the backup's group
// reads as others read the file). It is copied in bounded memory and takes its name only when
// whole and flushed. Where no backup can be made the save is refused and the file left as it was,
// the advice following the cause. Should the in-place write fail, the backup's bytes are written
// back where they differ; the message says whether the file is unchanged, holds its old bytes
// again, or where they are. The backup is removed once it is no longer needed.
//
// Until Commit succeeds the old file holds its old bytes (in place: holds them again); a writer
// that is destroyed or aborted without a successful Commit removes its temporary file or writes
// the old bytes back. Messages name the path as the caller gave it and, where the user may not
// write, whether the file or its folder is the cause.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter() { Abort(); }
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Checks the target and makes the temporary file (or opens the old file to write in place).
  // False with a reason when it cannot; the reason then says that a file at the name is unchanged.
  bool Open(const std::string& path, std::string& error, WriteKind kind = WriteKind::UserFile);
  // As Open, to put back backup, the content a save of path that was cut off kept (see
  // RestoreFromBackup): where the file is written in place no backup of it is made.
  bool OpenForRestore(const std::string& path, const std::string& backup, std::string& error);
  // Appends bytes. After a failure every later call does nothing and returns false; Commit
  // then reports the reason.
  bool Write(std::string_view bytes);
  // Flushes, closes and renames (in place: cuts the file to what was written and flushes). False
  // with a reason on failure, the temporary file removed or the old bytes written back.
  bool Commit(std::string& error);
  // After a successful Commit: the new file's status with the hash of the bytes written.
  const FileStamp& Stamp() const { return stamp_; }
  // After Open or Commit returned false: the system's error number of that failure, 0 for a
  // refusal of the writer's own.
  int ErrorNumber() const { return failed_; }
  // True after Open chose to write the old file in place.
  bool InPlace() const { return inPlace_; }
  // Drops the temporary file, or writes the old bytes back into a file written in place.
  void Abort();

 private:
  enum class Cause { Other, File, Folder };
  bool Fail(Cause cause, int err, std::string& error);
  bool Refuse(std::string words, std::string& error);
  bool FailUnchanged(Cause cause, int err, std::string& error);
  bool OpenAny(const std::string& path, std::string& error, WriteKind kind);
  bool OpenChecked(const std::string& path, std::string& error, WriteKind kind);
  bool OpenInPlace(std::string& error);
  bool CommitInPlace(std::string& error);
  bool MakeBackup(const struct stat& old, std::string& error);
  bool PutBackOldBytes(bool& changed);
  std::string OldContentWords();
  void DropBackup();
  bool Stopped(WriteStep step);
  bool StoppedHere(std::string& error);

  WriteKind kind_ = WriteKind::UserFile;
  std::string path_;     // as the caller named it (for messages)
  int dirFd_ = -1;       // the folder of the file written (a followed link's), O_PATH
  std::string dirText_;  // that folder as a path, for messages
  std::string name_;     // the file's name in that folder
  std::string temp_;     // the temporary file's name in that folder
  unsigned mode_ = 0;    // the mode the new file gets (a replaced file's)
  bool keep_ = false;    // the name held a file of the user's that is kept or replaced
  int fd_ = -1;
  bool inPlace_ = false;
  bool touched_ = false;  // in place: a write has reached the old file
  bool stopped_ = false;  // stopped by the test seam: nothing more is done
  uint64_t oldSize_ = 0;  // in place: the file's size before the write
  int backupDirFd_ = -1;  // in place: the backup's folder and name
  std::string backupName_;
  std::string backupPath_;   // for messages
  std::string restoreFrom_;  // the backup being put back (OpenForRestore)
  int err_ = 0;              // errno of the first failed write
  int failed_ = 0;           // errno of the failure Open or Commit reported last
  uint64_t written_ = 0;     // bytes written
  uint64_t sentToDisk_ = 0;  // bytes whose writing out has been started
  BytesHash hash_;
  FileStamp stamp_;
};

// What a file that is not a regular file is, in the user's words, and that it is not written
// ("名前付きパイプ（FIFO）です。通常のファイルではないため、書き込みません。"); the status is
// that of what path leads to, links followed.
std::string NotRegularFileWords(const std::string& path);

// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, to be reported, instead of
// ending the process with SIGXFSZ. Called once at start-up, before anything is written.
void IgnoreFileSizeSignal();

bool PathExists(const std::string& path);  // file or folder
bool IsRegularFile(const std::string& path);

}  // namespace plat
