// The one way in for a file the user names (chart, script, settings file, sound, picture): the
// path is opened once, without waiting, and the opened file's own status decides what it is.
// Only a regular file is read. A folder, FIFO, device or socket is refused by name, never waited
// on nor read without end, and a check made before (with the file swapped since) cannot lead a
// reader past this door. Needs nothing but the C library, so the sound library links it too.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>

namespace plat {

// What a path names, as the status of the file opened (or, for a refusal, of the path) tells.
enum class FileKind { Regular, Folder, Fifo, CharDevice, BlockDevice, Socket, Link, Other };

// The kind of a file of status mode.
FileKind FileKindOf(mode_t mode);
// The kind in the user's words ("名前付きパイプ（FIFO）", "キャラクタデバイス").
const char* FileKindName(FileKind kind);

// The most a reader that holds a file whole takes of a text (chart, script, settings file): far
// past any real one, well short of running out of memory on one that grows while it is read.
inline constexpr uint64_t kTextReadLimit = uint64_t{256} << 20;
inline constexpr uint64_t kNoReadLimit = UINT64_MAX;

// One file opened for reading (closed with the object), or why it was not.
class ReadOpen {
 public:
  ReadOpen() = default;
  ~ReadOpen() { Close(); }
  ReadOpen(ReadOpen&& other) noexcept { *this = std::move(other); }
  ReadOpen& operator=(ReadOpen&& other) noexcept;
  ReadOpen(const ReadOpen&) = delete;
  ReadOpen& operator=(const ReadOpen&) = delete;

  // True while a regular file is open: fd() reads it (in blocking mode, from its start).
  explicit operator bool() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The opened file's status (as fstat gave it when opened).
  const struct stat& Status() const { return st_; }
  // Hands the descriptor to the caller, who closes it; the object is then closed.
  int Release();
  void Close();

  // Reads from the current position to the end, appending to bytes: false when a read fails
  // (Error()) or more than the open's limit comes (TooLarge(); a file that grows while it is
  // read is held to the limit too). The object stays open either way.
  bool ReadAll(std::string& bytes);

  // Why the open or the read failed. A refusal by kind or size has its words here (naming what
  // the path is, "ファイルではなく名前付きパイプ（FIFO）です。"), and Error() is 0; a failed
  // system call has Error() and empty words, for the caller's own wording of error numbers.
  FileKind Kind() const { return kind_; }
  bool TooLarge() const { return tooLarge_; }
  int Error() const { return err_; }
  std::string RefusalWords() const;

 private:
  friend ReadOpen OpenForRead(const std::string& path, uint64_t limit);
  int fd_ = -1;
  struct stat st_ {};
  FileKind kind_ = FileKind::Regular;
  bool tooLarge_ = false;
  int err_ = 0;
  uint64_t limit_ = kNoReadLimit;
};

// Opens path (links followed) for reading with O_NONBLOCK, so that a FIFO or a device never
// blocks the open, and keeps it only when fstat of the opened descriptor says it is a regular
// file of at most limit bytes. A path that already names something else is refused without
// opening it (opening a device can have effects of its own).
ReadOpen OpenForRead(const std::string& path, uint64_t limit = kNoReadLimit);

// The words for a path that is not a regular file ("ファイルではなくフォルダです。").
std::string NotAFileWords(FileKind kind);

}  // namespace plat
