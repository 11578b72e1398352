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
#include "openread.h"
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
    case ENAMETOOLONG: return "ファイル名またはパスが長すぎます。";
    case ELOOP: return "シンボリックリンクが循環しています。";
    case EEXIST: return "同じ名前のファイルがあります。";
    case EBUSY: return "ファイルまたはフォルダが使用中です。";
    case ETXTBSY: return "実行中のプログラムのファイルです。";
    case EMLINK: return "リンクの数が上限に達しています。";
    case EXDEV: return "別のディスクへは移動できません。";
    case ENOTEMPTY: return "フォルダが空ではありません。";
    case EMFILE:
    case ENFILE: return "開いているファイルが多すぎます。";
    case ENXIO:
    case ENODEV: return "装置がありません。";
    case ESTALE: return "ネットワーク上のファイルが見つからなくなりました。";
    default: return "エラーが発生しました（" + std::string(std::strerror(err)) + "）。";
  }
}

std::string FileMessage(const std::string& path, const std::string& reason) {
  const std::string shown = PathShown(path);
  if (!shown.empty() && reason.find(shown) != std::string::npos) return reason;
  return shown + "\r\n" + reason;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error, FileStamp* stamp, int* errnum) {
  bytes.clear();
  if (stamp) *stamp = FileStamp{};
  // Through the one door: a folder, FIFO, device or socket is refused as what it is, and a text
  // past what any reader holds whole is refused before memory runs out.
  ReadOpen file = OpenForRead(path, kTextReadLimit);
  auto fail = [&] {
    bytes.clear();
    const std::string words = file.RefusalWords();
    error = PathShown(path) + ": " + (words.empty() ? FileErrorWords(file.Error()) : words);
    // A folder keeps its error number: a caller that words numbers itself says it as before.
    if (errnum) *errnum = file.Kind() == FileKind::Folder ? EISDIR : file.Error();
    return false;
  };
  if (!file) return fail();
  // The status before the read: should the file change while it is read, a later check sees
  // another status and compares the bytes.
  const FileStamp before = stamp ? StampOfOpenFile(file.fd(), 0) : FileStamp{};
  if (!file.ReadAll(bytes)) return fail();
  file.Close();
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
