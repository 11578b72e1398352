// The one way out for a file's bytes: the atomic writer, with its rules about links, files that
// are not regular files, owners and attributes, and folders the user may not write.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "openread.h"
#include "pathtext.h"
#include "posixacl.h"
#include "saveleftovers.h"
#include "textfile.h"

namespace plat {

namespace {

constexpr int kMaxLinkHops = 40;            // as the kernel's own limit
constexpr size_t kChunk = size_t{1} << 20;  // what a backup is copied and compared in
constexpr const char* kUnchangedWords = "ファイルは変更されていません。";

WriteStopHook g_stopHook = nullptr;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t put = ::write(fd, p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += put;
    left -= static_cast<size_t>(put);
  }
  return true;
}

// The folder part and the name part of a path: "a/b" gives "a" and "b", "/b" gives "/" and "b",
// "b" gives "." and "b".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string Joined(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string RandomLetters(size_t n) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char raw[16] = {};
  if (::getrandom(raw, sizeof raw, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof raw)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t x = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(::getpid()) << 32);
    for (unsigned char& c : raw) c = static_cast<unsigned char>((x = x * 6364136223846793005ull + 1) >> 56);
  }
  std::string out;
  for (size_t i = 0; i < n && i < sizeof raw; ++i) out += kLetters[raw[i] % (sizeof kLetters - 1)];
  return out;
}

// Makes a new file of the user's, asking for mode (the kernel applies the umask or the folder's
// default ACL), under an unused name in folder dirFd: prefix, near, suffix and random letters,
// or, where that would not fit the file system's name limit, the same with shortNear in place of
// near. Gives the descriptor, or -1 and errno.
int MakeFreshFile(int dirFd, const std::string& prefix, const std::string& near, const std::string& shortNear,
                  const std::string& suffix, mode_t mode, std::string& name) {
  long most = ::fpathconf(dirFd, _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  for (int tries = 0; tries < 100; ++tries) {
    const std::string letters = RandomLetters(kLeftoverLetters);
    name = prefix + near + suffix + letters;
    if (name.size() > static_cast<size_t>(most)) name = prefix + shortNear + suffix + letters;
    const int fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool PwriteAll(int fd, const char* p, size_t n, off_t at) {
  while (n > 0) {
    const ssize_t put = ::pwrite(fd, p, n, at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    p += put;
    at += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

// Up to n bytes of fd from at; fewer only at the end of the file. -1 on a failure.
ssize_t PreadUpTo(int fd, char* p, size_t n, off_t at) {
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, p + got, n - got, at + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return static_cast<ssize_t>(got);
}

// Copies the first size bytes of from into to (both at offset 0), a chunk at a time; size
// becomes what was there to copy, should the file have shrunk meanwhile. False with errno.
bool CopyBytes(int from, int to, uint64_t& size) {
  off_t in = 0, out = 0;
  bool plain = false;  // the kernel cannot copy between these two: through a buffer
  std::vector<char> buf;
  while (static_cast<uint64_t>(in) < size) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(size - static_cast<uint64_t>(in), kChunk));
    if (!plain) {
      const ssize_t n = ::copy_file_range(from, &in, to, &out, want, 0);
      if (n > 0) continue;
      if (n == 0) break;
      if (errno == EINTR) continue;
      if (in == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        plain = true;
        buf.resize(kChunk);
        continue;
      }
      return false;
    }
    const ssize_t n = PreadUpTo(from, buf.data(), want, in);
    if (n < 0) return false;
    if (n == 0) break;
    if (!PwriteAll(to, buf.data(), static_cast<size_t>(n), out)) return false;
    in += n;
    out += n;
  }
  size = static_cast<uint64_t>(in);
  return true;
}

// Flushes folder dirFd's entries (a rename into it); a failure loses no data, so it is not said.
void SyncFolder(int dirFd) {
  const int dfd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Renames from to to in folder dirFd unless to exists. -1 and errno on failure.
int RenameNoReplace(int dirFd, const std::string& from, const std::string& to) {
  if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without the flag: the name is checked first (it has random letters in it).
  if (::faccessat(dirFd, to.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(dirFd, from.c_str(), dirFd, to.c_str());
}

// The path of what descriptor fd names, as the kernel tells it ("" when it does not).
std::string PathOfDescriptor(int fd) {
  std::string out(PATH_MAX, '\0');
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), out.data(), out.size());
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

// Whether a link with status link, in a folder with status folder, is one to follow (the rule is
// in the header).
bool LinkFollowable(const struct stat& link, const struct stat& folder) {
  const uid_t me = ::geteuid();
  if (link.st_uid == me || link.st_uid == 0) return true;
  return (folder.st_uid == me || folder.st_uid == 0) && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string NotRegularWords(mode_t mode) {
  return std::string(FileKindName(FileKindOf(mode))) + "です。通常のファイルではないため、書き込みません。";
}

// The extended attributes of the file at source (a path to it), copied to fd, its access ACL
// among them when withAcl. Attributes the user may not read or set are left out; false for any
// other failure, the copy then being incomplete. With the ACL, a new file's ACL that the old file
// did not have (a folder's default) is removed; without it, fd keeps the ACL it has.
bool CopyAttributes(const std::string& source, int fd, bool withAcl = true) {
  std::string names;
  for (;;) {
    const ssize_t n = ::listxattr(source.c_str(), nullptr, 0);
    if (n < 0) return errno == ENOTSUP;
    names.resize(static_cast<size_t>(n));
    const ssize_t got = ::listxattr(source.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;  // grown meanwhile: ask again
  }
  auto mayNotTouch = [](int err) { return err == EPERM || err == EACCES || err == ENOTSUP || err == ENODATA; };
  bool hadAcl = false;
  std::string value;
  for (size_t at = 0; at < names.size();) {
    const std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name.empty() || (!withAcl && name == kAccessAclAttribute)) continue;
    hadAcl = hadAcl || name == kAccessAclAttribute;
    ssize_t n = ::getxattr(source.c_str(), name.c_str(), nullptr, 0);
    if (n >= 0) {
      value.resize(static_cast<size_t>(n));
      n = ::getxattr(source.c_str(), name.c_str(), value.data(), value.size());
    }
    if (n < 0) {
      if (mayNotTouch(errno)) continue;
      return false;
    }
    value.resize(static_cast<size_t>(n));
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0 && !mayNotTouch(errno)) return false;
  }
  if (withAcl && !hadAcl) ::fremovexattr(fd, kAccessAclAttribute);
  return true;
}

// Gives the new file fd the group (and, for root, the owner) and the attributes of the old file
// named name in dirFd, whose status is old. False where it cannot carry them all.
bool TakeOwnerAndAttributes(int dirFd, const std::string& name, const struct stat& old, int fd) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    const uid_t owner = now.st_uid != old.st_uid ? old.st_uid : static_cast<uid_t>(-1);
    if (::fchown(fd, owner, old.st_gid) != 0) return false;
  }
  // The old file through a descriptor that names it whatever becomes of its name meanwhile.
  const int oldFd = ::openat(dirFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (oldFd < 0) return false;
  struct stat same {};
  bool ok = ::fstat(oldFd, &same) == 0 && same.st_dev == old.st_dev && same.st_ino == old.st_ino &&
            CopyAttributes("/proc/self/fd/" + std::to_string(oldFd), fd);
  ::close(oldFd);
  return ok;
}

// Gives the backup fd (status made) of a file with status old and access ACL oldAcl the read
// rights the file gives: whoever may read the file may read the backup, and no one may write it.
// The file's owner reads it where the backup is someone else's (a named entry, as the mode bits
// cannot say it); named users and groups keep their read; the backup's group reads it as the
// file's group does where it could be given, else as others read the file (members of the user's
// group would otherwise be kept out by the group bits). False with errno.
bool GiveBackupRights(int fd, const struct stat& old, const std::vector<AclEntry>& oldAcl, const struct stat& made) {
  uint16_t mask = 7, groupObj = (old.st_mode >> 3) & 7;
  for (const AclEntry& e : oldAcl) {
    if (e.tag == kAclMask) mask = e.perm;
    if (e.tag == kAclGroupObj) groupObj = e.perm;
  }
  std::vector<AclEntry> named;
  for (const AclEntry& e : oldAcl)
    if (e.tag == kAclUser || e.tag == kAclGroup) named.push_back({e.tag, static_cast<uint16_t>(e.perm & mask), e.id});
  if (made.st_uid != old.st_uid) {
    auto it = std::find_if(named.begin(), named.end(),
                           [&](const AclEntry& e) { return e.tag == kAclUser && e.id == old.st_uid; });
    if (it == named.end())
      named.push_back({kAclUser, kAclRead, static_cast<uint32_t>(old.st_uid)});
    else
      it->perm |= kAclRead;
  }
  const uint16_t otherRead = old.st_mode & kAclRead;
  const uint16_t groupRead = made.st_gid == old.st_gid ? (groupObj & mask & kAclRead) : otherRead;
  uint16_t maskRead = groupRead;
  for (const AclEntry& e : named) maskRead |= e.perm & kAclRead;
  if (named.empty()) {
    ::fremovexattr(fd, kAccessAclAttribute);
    return ::fchmod(fd, S_IRUSR | (groupRead << 3) | otherRead) == 0;
  }
  if (::fchmod(fd, S_IRUSR | (maskRead << 3) | otherRead) != 0) return false;
  named.push_back({kAclUserObj, kAclRead});
  named.push_back({kAclGroupObj, groupRead});
  named.push_back({kAclMask, maskRead});
  named.push_back({kAclOther, otherRead});
  const std::string acl = AclBytes(named);
  // Without ACLs on its file system the backup has the mode bits alone.
  return ::fsetxattr(fd, kAccessAclAttribute, acl.data(), acl.size(), 0) == 0 || errno == ENOTSUP ||
         errno == EOPNOTSUPP;
}

// Whether users besides the saver may read or write a file of status st: it is another's, or
// its mode lets its group or others in (with an ACL the group bits are the mask of its entries).
bool OthersUse(const struct stat& st) {
  return st.st_uid != ::geteuid() || (st.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0;
}

// Whether every user (the folder's owner aside) may list the folder at resolved (a path without
// links) and reach the files in it: it and every folder above it let each class of user, and
// each user and group their ACL names, search them, and it lets them read it. A per-user
// temporary folder (mode 0700) is not such a folder, nor is one inside it.
bool OpenToEveryone(const std::string& resolved) {
  if (resolved.empty() || resolved[0] != '/') return false;
  for (std::string at = resolved;; at = FolderOf(at)) {
    struct stat st {};
    if (::stat(at.c_str(), &st) != 0) return false;
    const uint16_t want = at == resolved ? (kAclRead | kAclSearch) : kAclSearch;
    if ((st.st_mode & want) != want || ((st.st_mode >> 3) & want) != want) return false;
    for (const AclEntry& e : AccessAclOf(at))
      if ((e.tag == kAclUser || e.tag == kAclGroup || e.tag == kAclGroupObj) && (e.perm & want) != want) return false;
    if (at == "/") return true;
  }
}

// Why no backup could be made (errs: the system's error of each place tried, why: each place
// and its error), with the advice that follows from the cause.
std::string NoBackupWords(const std::vector<int>& errs, const std::string& why) {
  const auto any = [&](std::initializer_list<int> of) {
    return std::any_of(errs.begin(), errs.end(), [&](int e) { return std::find(of.begin(), of.end(), e) != of.end(); });
  };
  // The size limit holds for every place: only raising it helps.
  if (any({EFBIG}))
    return "書き込む間、元の内容の控えを作れないため、保存しませんでした" + why + "。" + kUnchangedWords +
           "ファイルの大きさの上限（ulimit -f）をこのファイルより大きくしてから保存してください。";
  if (any({ENOSPC, EDQUOT}))
    return "書き込む間、元の内容を残しておく場所がないため、保存しませんでした" + why + "。" + kUnchangedWords +
           "空きを作るか、別の場所に保存してください。";
  return "書き込む間、元の内容の控えを作れないため、保存しませんでした" + why + "。" + kUnchangedWords +
         "別の場所に保存してください。";
}

}  // namespace

bool AtomicFileWriter::Fail(Cause cause, int err, std::string& error) {
  Abort();
  std::string words = PathShown(path_) + ": ";
  const bool denied = err == EACCES || err == EPERM || err == EROFS;
  if (denied && cause == Cause::Folder)
    words += "フォルダ " + PathShown(dirText_) + " に書き込めません。";
  else if (denied && cause == Cause::File)
    words += "このファイルに書き込めません。";
  error = words + FileErrorWords(err);
  failed_ = err;
  return false;
}

bool AtomicFileWriter::Refuse(std::string words, std::string& error) {
  Abort();
  error = std::move(words);
  failed_ = 0;
  return false;
}

bool AtomicFileWriter::Open(const std::string& path, std::string& error, WriteKind kind) {
  restoreFrom_.clear();
  return OpenAny(path, error, kind);
}

bool AtomicFileWriter::OpenForRestore(const std::string& path, const std::string& backup, std::string& error) {
  restoreFrom_ = backup;
  return OpenAny(path, error, WriteKind::UserFile);
}

bool AtomicFileWriter::OpenAny(const std::string& path, std::string& error, WriteKind kind) {
  if (OpenChecked(path, error, kind)) return true;
  // Nothing of the file has been written yet: where there is one, its message says it is as it was.
  struct stat st {};
  if (!stopped_ && kind == WriteKind::UserFile && ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
      error.find(kUnchangedWords) == std::string::npos)
    error += kUnchangedWords;
  return false;
}

bool AtomicFileWriter::OpenChecked(const std::string& path, std::string& error, WriteKind kind) {
  Abort();
  kind_ = kind;
  path_ = path;
  err_ = failed_ = 0;
  written_ = sentToDisk_ = 0;
  hash_ = BytesHash{};
  stamp_ = FileStamp{};
  inPlace_ = touched_ = keep_ = stopped_ = false;
  oldSize_ = 0;
  dirText_ = FolderOf(path);
  name_ = NameOf(path);
  if (path.empty()) {
    error = "empty file name";
    failed_ = ENOENT;
    return false;
  }
  if (name_.empty() || name_ == "." || name_ == "..") {  // a folder's name
    struct stat st {};
    return Fail(Cause::Other, ::stat(path.c_str(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR, error);
  }
  dirFd_ = ::open(dirText_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return Fail(Cause::Other, errno, error);

  // Through the links there are, each judged before it is followed. The status and the text of
  // a link are taken from one open of the link itself.
  struct stat st {};
  bool exists = false;
  std::string via;  // where followed links led, for messages
  for (int hops = 0;; ++hops) {
    const int at = ::openat(dirFd_, name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (at < 0) {
      if (errno != ENOENT) return Fail(Cause::Other, errno, error);
      exists = false;
      break;
    }
    exists = ::fstat(at, &st) == 0;
    const int statErr = errno;
    if (!exists || !S_ISLNK(st.st_mode) || kind == WriteKind::Scratch) {
      ::close(at);
      if (!exists) return Fail(Cause::Other, statErr, error);
      break;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t len = ::readlinkat(at, "", to.data(), to.size());
    ::close(at);
    if (len <= 0) return Fail(Cause::Other, len < 0 ? errno : ENOENT, error);
    to.resize(static_cast<size_t>(len));
    struct stat folder {};
    if (::fstat(dirFd_, &folder) != 0) return Fail(Cause::Other, errno, error);
    const std::string link = Joined(dirText_, name_);
    if (!LinkFollowable(st, folder))
      return Refuse(PathShown(path_) + ": " + (link == path_ ? "" : PathShown(link) + " は") +
                        "他のユーザーのシンボリックリンクで、他のユーザーも書き込めるフォルダにあります（リンク先: " +
                        PathShown(to) + "）。リンク先には書き込みません。",
                    error);
    if (hops >= kMaxLinkHops) return Fail(Cause::Other, ELOOP, error);
    const std::string folderTo = FolderOf(to);
    name_ = NameOf(to);
    if (name_.empty() || name_ == "." || name_ == "..") return Fail(Cause::Other, EISDIR, error);
    const int next = ::openat(dirFd_, folderTo.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0) return Fail(Cause::Other, errno, error);
    CloseFd(dirFd_);
    dirFd_ = next;
    dirText_ = to[0] == '/' ? folderTo : folderTo == "." ? dirText_ : Joined(dirText_, folderTo);
    via = Joined(dirText_, name_);
  }

  if (exists && S_ISDIR(st.st_mode)) return Fail(Cause::Other, EISDIR, error);
  if (exists && !S_ISREG(st.st_mode) && kind == WriteKind::UserFile)
    return Refuse(PathShown(path_) + (via.empty() ? "" : "（リンク先: " + PathShown(via) + "）") + ": " +
                      NotRegularWords(st.st_mode),
                  error);
  keep_ = exists && kind == WriteKind::UserFile;
  if (keep_) {
    // A file the user may not write stays as it is, as an ordinary overwrite would fail.
    if (::faccessat(dirFd_, name_.c_str(), W_OK, AT_EACCESS) != 0) return Fail(Cause::File, errno, error);
    mode_ = st.st_mode & 07777;
    // A new file would be the user's, and the other names of the file would keep the old text.
    // A backup put back whose name is tied to the file by its device and inode (a long name's
    // short stem) is put back in place: a new file would have another inode, and the backup,
    // still there, would no longer be found as this file's.
    const std::string tie = ShortLeftoverStem(st) + kBackupSuffix;
    if (st.st_nlink > 1 || (::geteuid() != 0 && st.st_uid != ::geteuid()) ||
        (!restoreFrom_.empty() && NameOf(restoreFrom_).rfind(tie, 0) == 0))
      return OpenInPlace(error);
  }
  // A new file is asked for as any program asks (0666), so that the kernel applies the umask or
  // the folder's default ACL; a replacing one is the user's alone until it has the old one's.
  fd_ = MakeFreshFile(dirFd_, ".", name_, keep_ ? ShortLeftoverStem(st) : std::string("mk"), kReplaceTempSuffix,
                      keep_ ? 0600 : 0666, temp_);
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    if (keep_ && (err == EACCES || err == EPERM)) return OpenInPlace(error);
    return Fail(Cause::Folder, err, error);
  }
  if (keep_ && !TakeOwnerAndAttributes(dirFd_, name_, st, fd_)) {
    CloseFd(fd_);
    ::unlinkat(dirFd_, temp_.c_str(), 0);
    temp_.clear();
    return OpenInPlace(error);
  }
  return true;
}

bool AtomicFileWriter::OpenInPlace(std::string& error) {
  // No link is followed here: the name is the one the checks above settled on.
  fd_ = ::openat(dirFd_, name_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return Fail(Cause::File, errno, error);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return Fail(Cause::File, errno, error);
  if (!S_ISREG(st.st_mode)) return Refuse(PathShown(path_) + ": " + NotRegularWords(st.st_mode), error);
  oldSize_ = static_cast<uint64_t>(st.st_size);
  inPlace_ = true;
  // Putting a backup back keeps no copy of what the cut-off save left: the backup stays the way back.
  if (!restoreFrom_.empty()) return true;
  if (!MakeBackup(st, error)) return false;
  if (Stopped(WriteStep::BackupWhole)) return StoppedHere(error);
  return true;
}

bool AtomicFileWriter::MakeBackup(const struct stat& old, std::string& error) {
  std::vector<int> errs;
  std::string why;
  const std::string oldPath = "/proc/self/fd/" + std::to_string(fd_);
  const std::vector<AclEntry> oldAcl = AccessAclOf(oldPath);
  // 1: made; 0: not, the reason added to why; -1: stopped by the test seam.
  auto tryIn = [&](int dirFd, const std::string& dirText, const std::string& near) -> int {
    std::string hidden;
    // The saver's alone while it is written (0600; a folder's default ACL is masked by it): no
    // one else may open it for writing and keep that right once its own rights are given.
    const int fd = MakeFreshFile(dirFd, ".", near, ShortLeftoverStem(old), kBackupSuffix, 0600, hidden);
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
      CopyAttributes(oldPath, fd, false);  // the file's ACL would let its writers write this
      if (!CopyBytes(fd_, fd, oldSize_)) err = errno != 0 ? errno : EIO;
      if (err == 0 && Stopped(WriteStep::BackupBeingWritten)) {
        ::close(fd);
        return -1;
      }
      // Read-only before it changes hands: root gives the backup the file's owner and group,
      // anyone else its group where allowed.
      if (err == 0 && ::fchmod(fd, S_IRUSR) != 0) err = errno;
      if (err == 0 && ::geteuid() == 0)
        (void)::fchown(fd, old.st_uid, old.st_gid);
      else if (err == 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
      struct stat made {};
      if (err == 0 && (::fstat(fd, &made) != 0 || !GiveBackupRights(fd, old, oldAcl, made) || ::fsync(fd) != 0))
        err = errno;
      if (::close(fd) != 0 && err == 0) err = errno;
      const std::string name = hidden.substr(1);  // named only when whole
      if (err == 0 && RenameNoReplace(dirFd, hidden, name) != 0) err = errno;
      if (err == 0) {
        SyncFolder(dirFd);
        backupDirFd_ = ::dup(dirFd);
        backupName_ = name;
        backupPath_ = Joined(dirText, name);
        return 1;
      }
      ::unlinkat(dirFd, hidden.c_str(), 0);
    }
    errs.push_back(err);
    why += "（" + PathShown(dirText) + ": " + FileErrorWords(err) + "）";
    return 0;
  };
  int made = tryIn(dirFd_, dirText_, name_);
  if (made == 0) {
    // In a temporary folder the name tells whose backup it is: the file's name and its folder.
    // $TMPDIR, unless others use the file and could not reach it there (a per-user temporary
    // folder): then the system's shared one, where every user's open looks as well.
    const std::string near = name_ + "." + FolderKey(PathOfDescriptor(dirFd_));
    const bool othersUse = OthersUse(old);
    std::string seen;  // the folder last looked at, links resolved
    for (const std::string& tmp : {TemporaryFolder(), SharedTemporaryFolder()}) {
      const int tmpFd = ::open(tmp.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (tmpFd < 0) {
        const int err = errno;
        errs.push_back(err);
        why += "（" + PathShown(tmp) + ": " + FileErrorWords(err) + "）";
        break;
      }
      const std::string real = PathOfDescriptor(tmpFd);
      const bool again = real == seen;  // $TMPDIR is the shared folder: said already
      seen = real;
      if (!again && othersUse && !OpenToEveryone(real)) {
        why += "（" + PathShown(tmp) + ": このファイルを読み書きできる他のユーザーが入れないフォルダです。）";
        ::close(tmpFd);
        continue;
      }
      if (!again) made = tryIn(tmpFd, tmp, near);
      ::close(tmpFd);
      break;
    }
  }
  if (made < 0) return StoppedHere(error);
  if (made > 0) return true;
  Refuse(PathShown(path_) + ": " + NoBackupWords(errs, why), error);
  failed_ = errs.empty() ? 0 : errs.front();
  return false;
}

void AtomicFileWriter::DropBackup() {
  if (backupDirFd_ >= 0 && !backupName_.empty()) ::unlinkat(backupDirFd_, backupName_.c_str(), 0);
  CloseFd(backupDirFd_);
  backupName_.clear();
  backupPath_.clear();
}

bool AtomicFileWriter::PutBackOldBytes(bool& changed) {
  changed = false;
  if (fd_ < 0 || backupDirFd_ < 0 || backupName_.empty()) return false;
  const int from = ::openat(backupDirFd_, backupName_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (from < 0) return false;
  // Only what differs is written: a region the failed write never reached is left alone, so a
  // limit that stopped the write (a full disk, ulimit -f) does not stop the way back.
  std::vector<char> want(kChunk), have(kChunk);
  bool ok = true;
  for (uint64_t at = 0; ok && at < oldSize_;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(oldSize_ - at, kChunk));
    const off_t where = static_cast<off_t>(at);
    const ssize_t got = PreadUpTo(fd_, have.data(), n, where);
    if (PreadUpTo(from, want.data(), n, where) != static_cast<ssize_t>(n) || got < 0) {
      ok = false;
      break;
    }
    size_t first = 0;
    while (first < static_cast<size_t>(got) && have[first] == want[first]) ++first;
    if (first < n) {
      size_t last = n;
      if (static_cast<size_t>(got) == n)
        while (last > first && have[last - 1] == want[last - 1]) --last;
      changed = true;
      ok = PwriteAll(fd_, want.data() + first, last - first, where + static_cast<off_t>(first));
    }
    at += n;
  }
  ::close(from);
  struct stat st {};
  if (ok && ::fstat(fd_, &st) != 0) ok = false;
  if (ok && static_cast<uint64_t>(st.st_size) != oldSize_) {
    changed = true;
    ok = ::ftruncate(fd_, static_cast<off_t>(oldSize_)) == 0;
  }
  if (ok && changed) ok = ::fsync(fd_) == 0;
  return ok;
}

std::string AtomicFileWriter::OldContentWords() {
  if (!restoreFrom_.empty()) {
    touched_ = false;
    return "このファイルは途中まで戻したところです。保存前の内容は " + PathShown(restoreFrom_) +
           " に残っています（もう一度開くと、また戻せます）。";
  }
  bool changed = false;
  const bool back = PutBackOldBytes(changed);
  touched_ = false;
  if (back) {
    DropBackup();
    return changed ? "元の内容に戻しました。" : kUnchangedWords;
  }
  std::string words = "元の内容は " + PathShown(backupPath_) + " に残してあります。";
  backupName_.clear();  // still needed: it stays
  return words;
}

bool AtomicFileWriter::Stopped(WriteStep step) {
  if (!g_stopHook || !g_stopHook(step)) return false;
  // As a killed process: the descriptors go, every name stays as it is.
  CloseFd(fd_);
  CloseFd(dirFd_);
  CloseFd(backupDirFd_);
  temp_.clear();
  backupName_.clear();
  touched_ = false;
  stopped_ = true;
  return true;
}

bool AtomicFileWriter::StoppedHere(std::string& error) {
  error = PathShown(path_) + ": （試験のため途中で止めました）";
  failed_ = 0;
  return false;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (stopped_) return false;
  if (fd_ < 0 && err_ == 0) err_ = EBADF;
  if (err_ != 0) return false;
  touched_ = true;
  if (!WriteAll(fd_, bytes)) {
    err_ = errno != 0 ? errno : EIO;
    return false;
  }
  const bool first = written_ == 0 && !bytes.empty();
  written_ += bytes.size();
  hash_.Add(bytes);
  if (first && Stopped(WriteStep::NewBytesBeingWritten)) return false;
  // Start writing out what has piled up, so that the disk works while the rest is being
  // made and the flush in Commit has little left to wait for. Commit's fsync still decides.
  constexpr uint64_t kStep = uint64_t{4} << 20;
  if (written_ - sentToDisk_ >= kStep) {
    ::sync_file_range(fd_, static_cast<off_t>(sentToDisk_), static_cast<off_t>(written_ - sentToDisk_),
                      SYNC_FILE_RANGE_WRITE);
    sentToDisk_ = written_;
  }
  return true;
}

bool AtomicFileWriter::FailUnchanged(Cause cause, int err, std::string& error) {
  Fail(cause, err, error);
  if (keep_) error += kUnchangedWords;
  return false;
}

bool AtomicFileWriter::Commit(std::string& error) {
  if (stopped_) return StoppedHere(error);
  if (fd_ < 0 && err_ == 0) err_ = EBADF;
  if (inPlace_ && fd_ >= 0) return CommitInPlace(error);
  if (err_ != 0) return FailUnchanged(Cause::Other, err_, error);
  if (Stopped(WriteStep::NewBytesWhole)) return StoppedHere(error);
  // The mode last: a write by anyone but root drops the set-user and set-group bits. A new file
  // keeps the mode the kernel gave it.
  if ((keep_ && ::fchmod(fd_, mode_) != 0) || ::fsync(fd_) != 0) return FailUnchanged(Cause::Other, errno, error);
  // The file keeps its inode and modification time through the rename.
  const FileStamp written = StampOfOpenFile(fd_, hash_.Value());
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return FailUnchanged(Cause::Other, errno, error);
  if (::renameat(dirFd_, temp_.c_str(), dirFd_, name_.c_str()) != 0) return FailUnchanged(Cause::Folder, errno, error);
  temp_.clear();
  stamp_ = written;
  if (Stopped(WriteStep::Committed)) return StoppedHere(error);
  // Make the new directory entry durable too; a failure here no longer loses data.
  SyncFolder(dirFd_);
  CloseFd(dirFd_);
  return true;
}

bool AtomicFileWriter::CommitInPlace(std::string& error) {
  int err = err_;
  if (err == 0 && Stopped(WriteStep::NewBytesWhole)) return StoppedHere(error);
  touched_ = true;  // the cut to length changes the file even when nothing was written
  if (err == 0 && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) err = errno;
  if (err == 0 && ::fsync(fd_) != 0) err = errno;
  if (err == 0) {
    stamp_ = StampOfOpenFile(fd_, hash_.Value());
    if (Stopped(WriteStep::Committed)) return StoppedHere(error);
    touched_ = false;
    CloseFd(fd_);
    CloseFd(dirFd_);
    DropBackup();
    return true;
  }
  const std::string kept = OldContentWords();
  Fail(Cause::File, err, error);
  error += kept;
  return false;
}

void AtomicFileWriter::Abort() {
  if (inPlace_ && fd_ >= 0 && touched_) OldContentWords();
  CloseFd(fd_);
  if (!temp_.empty() && dirFd_ >= 0) ::unlinkat(dirFd_, temp_.c_str(), 0);
  temp_.clear();
  DropBackup();
  CloseFd(dirFd_);
}

void SetWriteStopHookForTests(WriteStopHook hook) { g_stopHook = hook; }

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error, int* errnum, WriteKind kind) {
  AtomicFileWriter out;
  if (out.Open(path, error, kind)) {
    out.Write(bytes);
    if (out.Commit(error)) return true;
  }
  if (errnum) *errnum = out.ErrorNumber();
  return false;
}

bool RestoreFromBackup(const std::string& path, const std::string& backup, std::string& error) {
  ReadOpen in = OpenForRead(backup);
  if (!in) {
    error = FileMessage(backup, in.Error() != 0 ? FileErrorWords(in.Error()) : in.RefusalWords());
    return false;
  }
  AtomicFileWriter out;
  if (!out.OpenForRestore(path, backup, error)) return false;
  std::vector<char> buf(kChunk);
  for (off_t at = 0;;) {
    const ssize_t n = PreadUpTo(in.fd(), buf.data(), kChunk, at);
    if (n < 0) {
      const int err = errno;
      out.Abort();
      error = FileMessage(backup, FileErrorWords(err));
      return false;
    }
    if (n == 0 || !out.Write(std::string_view(buf.data(), static_cast<size_t>(n)))) break;
    at += n;
  }
  return out.Commit(error);
}

std::string NotRegularFileWords(const std::string& path) {
  struct stat st {};
  return NotRegularWords(::stat(path.c_str(), &st) == 0 ? st.st_mode : 0);
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace plat
