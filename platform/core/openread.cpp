// Opening a user's file for reading: once, without blocking, judged by the opened file.
#include "openread.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace plat {

FileKind FileKindOf(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return FileKind::Regular;
    case S_IFDIR: return FileKind::Folder;
    case S_IFIFO: return FileKind::Fifo;
    case S_IFCHR: return FileKind::CharDevice;
    case S_IFBLK: return FileKind::BlockDevice;
    case S_IFSOCK: return FileKind::Socket;
    case S_IFLNK: return FileKind::Link;
    // Type bits outside the listed ones come out as Other.
    default: return FileKind::Other;
  }
}

const char* FileKindName(FileKind kind) {
  switch (kind) {
    case FileKind::Regular: return "ファイル";
    case FileKind::Folder: return "フォルダ";
    case FileKind::Fifo: return "名前付きパイプ（FIFO）";
    case FileKind::CharDevice: return "キャラクタデバイス";
    case FileKind::BlockDevice: return "ブロックデバイス";
    case FileKind::Socket: return "ソケット";
    case FileKind::Link: return "シンボリックリンク";
    case FileKind::Other: break;
  }
  // Other, and any value outside the enum, falls to the general words.
  return "特殊なファイル";
}

ReadOpen& ReadOpen::operator=(ReadOpen&& other) noexcept {
  if (this != &other) {
    // The self-move check matters here: Close would otherwise shut the descriptor about to be
    // taken. A moved-from object keeps -1 and closes nothing.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    st_ = other.st_;
    kind_ = other.kind_;
    tooLarge_ = other.tooLarge_;
    err_ = other.err_;
    limit_ = other.limit_;
  }
  return *this;
}

int ReadOpen::Release() { return std::exchange(fd_, -1); }

void ReadOpen::Close() {
  // fd_ is set to -1 before close, so a second Close or the destructor never closes again.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

bool ReadOpen::ReadAll(std::string& bytes) {
  if (fd_ < 0) return false;
  const uint64_t start = bytes.size();
  // The reserve is held to the limit; st_size is the size at open time, so it is only a hint.
  if (st_.st_size > 0) bytes.reserve(start + std::min<uint64_t>(static_cast<uint64_t>(st_.st_size), limit_));
  char buf[65536];
  for (;;) {
    const ssize_t got = ::read(fd_, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      err_ = errno;
      return false;
    }
    if (got == 0) return true;
    // Only bytes appended by this call count: with limit 100, 90 read and 20 more arriving, 110 >
    // 100 stops it and the 90 stay in bytes.
    if (bytes.size() - start + static_cast<uint64_t>(got) > limit_) {
      tooLarge_ = true;
      return false;
    }
    bytes.append(buf, static_cast<size_t>(got));
  }
}

std::string ReadOpen::RefusalWords() const {
  if (tooLarge_) {
    // Whole MiB, rounded down: the text limit gives "256 MB"; a limit under 1 MiB is said in
    // bytes.
    const std::string most =
        limit_ >= (1u << 20) ? std::to_string(limit_ >> 20) + " MB" : std::to_string(limit_) + " バイト";
    return "ファイルが大きすぎます（読み込めるのは " + most + " までです）。";
  }
  // A failed system call leaves kind_ Regular, so it gives empty words.
  if (kind_ != FileKind::Regular) return NotAFileWords(kind_);
  return std::string();
}

std::string NotAFileWords(FileKind kind) {
  if (kind == FileKind::Regular) return std::string();
  return std::string("ファイルではなく") + FileKindName(kind) + "です。";
}

ReadOpen OpenForRead(const std::string& path, uint64_t limit) {
  ReadOpen r;
  r.limit_ = limit;
  if (path.empty()) {
    r.err_ = ENOENT;
    return r;
  }
  // Only a shortcut for what is not a regular file now; the opened file's own status decides.
  struct stat now {};
  // When stat fails, the open below tries anyway and its errno is what is reported.
  if (::stat(path.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
    r.kind_ = FileKindOf(now.st_mode);
    return r;
  }
  int fd;
  do {
    // O_NOCTTY keeps a terminal from becoming the controlling one; the open is retried when a
    // signal interrupts it.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    r.err_ = errno;
    // A socket cannot be opened (ENXIO): said as what it is when it became one meanwhile.
    if (r.err_ == ENXIO && ::stat(path.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
      r.err_ = 0;
      r.kind_ = FileKindOf(now.st_mode);
    }
    return r;
  }
  // The descriptor's own status decides, so a path swapped after the stat above cannot pass as a
  // regular file.
  if (::fstat(fd, &r.st_) != 0) {
    r.err_ = errno;
    ::close(fd);
    return r;
  }
  r.kind_ = FileKindOf(r.st_.st_mode);
  if (r.kind_ != FileKind::Regular) {
    ::close(fd);
    return r;
  }
  if (static_cast<uint64_t>(r.st_.st_size) > limit) {
    r.tooLarge_ = true;
    ::close(fd);
    return r;
  }
  // Reads then wait for the disk as usual (a regular file never blocks otherwise).
  const int flags = ::fcntl(fd, F_GETFL);
  // If F_GETFL fails, the descriptor stays non-blocking.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  r.fd_ = fd;
  return r;
}

}  // namespace plat
