// Whole-file reading and line splitting (the writer is in filewrite.cpp).
#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ansitext.h"
#include "pathtext.h"

namespace plat {

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  const char* p = bytes.data();
  const size_t n = bytes.size();
  size_t start = 0;
  size_t i = 0;
  size_t lfAt = 0;  // next LF at or after i (n when none); found again only once passed
  bool lfKnown = false;
  while (i < n) {
    // memchr for LF is the fast path of LF-only and CR LF texts; the CR search stops there.
    if (!lfKnown || lfAt < i) {
      const void* lf = std::memchr(p + i, '\n', n - i);
      lfAt = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : n;
      lfKnown = true;
    }
    const void* cr = std::memchr(p + i, '\r', lfAt - i);
    size_t at = cr ? static_cast<size_t>(static_cast<const char*>(cr) - p) : lfAt;
    if (at >= n) break;
    lines.emplace_back(p + start, at - start);
    i = at + 1;
    if (p[at] == '\r' && i < n && p[i] == '\n') ++i;
    start = i;
  }
  if (start < n) lines.emplace_back(p + start, n - start);
  return lines;
}

std::string FileErrorWords(int err) {
  switch (err) {
    case EISDIR: return "同じ名前のフォルダがあります。";
    case ENOTDIR: return "パスの途中に、フォルダではなくファイルがあります。";
    case ENOENT: return "ファイルまたはフォルダがありません。";
    case EACCES:
    case EPERM: return "アクセスが許可されていません。";
    case EROFS: return "読み取り専用の場所です。";
    case ENOSPC:
    case EDQUOT: return "ディスクの空き容量が足りません。";
    case EFBIG: return "ファイルの大きさの上限を超えました。";
    case EIO: return "ディスクの読み書きでエラーが発生しました。";
    default: return "エラーが発生しました（" + std::string(std::strerror(err)) + "）。";
  }
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error, FileStamp* stamp, int* errnum) {
  bytes.clear();
  if (stamp) *stamp = FileStamp{};
  auto fail = [&](int err) {
    bytes.clear();
    error = PathShown(path) + ": " + FileErrorWords(err);
    if (errnum) *errnum = err;
    return false;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      return fail(EISDIR);
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  }
  // The status before the read: should the file change while it is read, a later check sees
  // another status and compares the bytes.
  const FileStamp before = stamp ? StampOfOpenFile(fd, 0) : FileStamp{};
  char buf[65536];
  for (;;) {
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(err);
    }
    if (got == 0) break;
    bytes.append(buf, static_cast<size_t>(got));
  }
  ::close(fd);
  if (stamp) {
    *stamp = before;
    stamp->hash = HashOfBytes(bytes);
  }
  return true;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  lines.clear();
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  // CP932 trail bytes are never CR or LF, so decoding first and splitting after is the same
  // as splitting the bytes; decoding once keeps the ASCII fast path to one scan.
  lines = SplitLines(DecodeAnsi(bytes));
  return true;
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace plat
