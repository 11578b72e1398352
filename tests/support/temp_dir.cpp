/*
 * File helpers for tests. TempDir creates a unique folder under TMPDIR, or under /tmp, and removes
 * it with everything in it; Path, Write, Read and Exists join names onto that folder. ReadAll and
 * WriteAll move raw bytes. ScopedEnv saves and restores an environment variable. WithFileSizeLimit
 * lowers RLIMIT_FSIZE around a callback, so that writes fail as they would on a full disk.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace testsupport {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six trailing X characters with a unique
  // suffix.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/mirkan-test-XXXXXX";
  // mkdtemp rewrites its argument in place, so it needs a writable copy ending in NUL.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary folder from " << tmpl;
    // path_ stays empty, so the destructor removes nothing and Path gives "/" followed by the
    // name.
    return;
  }
  // Its real path: code that puts paths into their canonical form gives back the same text.
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(buf.data(), ec);
  // When canonical fails, the text returned by mkdtemp is kept as it is.
  path_ = ec ? std::string(buf.data()) : real.string();
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // The old value is copied before setenv can replace it. Only the pointer name_ is kept, so the
  // name must outlive the object, as a string literal does.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_, old_->c_str(), 1);
  else
    unsetenv(name_);
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // Folders made read-only by a test are opened up again so that they can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // owner_all is added to each entry's permissions rather than replacing them. A failure sets
    // ec, which ends the walk; the errors are not reported.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  // The top folder is opened up as well, since it may have been made read-only and remove_all must
  // delete entries inside it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Path(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string p = Path(name);
  std::error_code ec;
  // A failure here is ignored; it surfaces when WriteAll cannot open the file.
  std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
  if (!WriteAll(p, bytes)) ADD_FAILURE() << "cannot write " << p;
  return p;
}

std::string TempDir::Read(std::string_view name) const { return ReadAll(Path(name)); }

bool TempDir::Exists(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::exists(Path(name), ec);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file and an unreadable file both give "", just as an empty file does.
  if (!in) return std::string();
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteAll(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state after the write, so a write cut short, for example by the size limit, returns
  // false.
  return static_cast<bool>(out);
}

void WithFileSizeLimit(uint64_t bytes, const std::function<void()>& fn) {
  struct rlimit old {};
  if (::getrlimit(RLIMIT_FSIZE, &old) != 0) {
    ADD_FAILURE() << "cannot read the file size limit";
    return;
  }
  // The previous handler is restored on every way out below, including a failed setrlimit.
  auto prevHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays as it was, which lets the later setrlimit
  // raise the soft limit back.
  small.rlim_cur = bytes;
  if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
    std::signal(SIGXFSZ, prevHandler);
    ADD_FAILURE() << "cannot set the file size limit";
    return;
  }
  fn();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, prevHandler);
}

}  // namespace testsupport
