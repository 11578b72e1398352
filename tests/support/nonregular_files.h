// Things that are not regular files, for the readers' tests, and a guard against a call that waits.
#pragma once
#include <ctime>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace testsupport {

// A guard for a call that must never wait (the open of a FIFO, a device): a timer aimed at the
// test's own thread interrupts a blocked system call after the given time, so that the call fails
// (EINTR) and the test with it; should the thread still be blocked as long again, the program
// ends with a message. A regression then fails the run instead of hanging it.
class HangGuard {
 public:
  explicit HangGuard(int seconds = 10);
  ~HangGuard();
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

  // True once the time ran out while the guard was armed.
  bool Fired() const;

 private:
  timer_t timer_{};
  bool created_ = false;
};

// One path that names something other than a regular file.
struct NonRegularFile {
  const char* what;  // for the test's trace
  std::string path;
  const char* words;  // the word of a refusal that names it ("名前付きパイプ（FIFO）")
};

// In dir, each named <what>-<name> (so an extension of name stays last): a FIFO, a link to a
// FIFO, a folder, a socket and links to /dev/null and /dev/zero (devices).
std::vector<NonRegularFile> MakeNonRegularFiles(const TempDir& dir, const std::string& name);

}  // namespace testsupport
