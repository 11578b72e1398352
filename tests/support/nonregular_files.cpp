/*
 * Builds the kinds of non-regular file that the readers' tests open, and a timer guard for a call
 * that must not block. HangGuard shares two flags of type sig_atomic_t with the SIGALRM handler.
 * The constructor resets the count and arms the guard before it starts the timer. The destructor
 * disarms the guard before it deletes the timer, and Fired reads the count. MakeNonRegularFiles
 * creates each kind in the temporary folder. It returns only the entries that could be made, and
 * each one that could not be made fails the test with the reason from errno.
 */
#include "nonregular_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace testsupport {

namespace {

// The handler acts only while this is set, from the constructor to the destructor, so a late
// SIGALRM after the guard is gone does nothing.
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_fired = 0;

void OnTimer(int) {
  if (!g_armed) return;
  // The first tick raises the count to 1 and returns; that alone interrupts the blocked call with
  // EINTR. The second tick, one period later, writes the message and ends the process with 124.
  // Only write and _exit are called here, because both may be used in a signal handler.
  const sig_atomic_t before = g_fired;
  g_fired = before + 1;
  if (before == 0) return;  // the first time only interrupts the blocked call
  static const char kText[] = "HangGuard: a call that must not wait is still blocked\n";
  if (::write(STDERR_FILENO, kText, sizeof kText - 1) < 0) {
  }
  ::_exit(124);
}

}  // namespace

HangGuard::HangGuard(int seconds) {
  g_fired = 0;
  // Without SA_RESTART, so that the blocked call returns instead of being started again. The
  // handler stays installed afterwards: a signal already on its way finds it disarmed.
  struct sigaction sa {};
  sa.sa_handler = OnTimer;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGALRM, &sa, nullptr);
  struct sigevent ev {};
  // SIGEV_THREAD_ID sends the signal to the thread that built the guard, so it is that thread's
  // blocked call that gets interrupted and not some other thread.
  ev.sigev_notify = SIGEV_THREAD_ID;
  ev.sigev_signo = SIGALRM;
  ev._sigev_un._tid = ::gettid();
  created_ = ::timer_create(CLOCK_MONOTONIC, &ev, &timer_) == 0;
  if (!created_) return;
  struct itimerspec when {};
  when.it_value.tv_sec = seconds;
  // The repeat interval equals the first delay, so the ending tick comes exactly "as long again"
  // after the interrupting one: with the default of 10, at 10 s and then at 20 s.
  when.it_interval.tv_sec = seconds;
  g_armed = 1;
  ::timer_settime(timer_, 0, &when, nullptr);
}

HangGuard::~HangGuard() {
  g_armed = 0;
  if (created_) ::timer_delete(timer_);
}

bool HangGuard::Fired() const { return g_fired != 0; }

std::vector<NonRegularFile> MakeNonRegularFiles(const TempDir& dir, const std::string& name) {
  std::vector<NonRegularFile> made;
  auto add = [&](const char* what, const char* words, bool ok) {
    if (ok)
      made.push_back({what, dir.Path(std::string(what) + "-" + name), words});
    else
      ADD_FAILURE() << "cannot make " << what << "-" << name << ": " << std::strerror(errno);
  };
  const std::string fifo = dir.Path("fifo-" + name);
  add("fifo", "名前付きパイプ（FIFO）", ::mkfifo(fifo.c_str(), 0644) == 0);
  add("linktofifo", "名前付きパイプ（FIFO）", ::symlink(fifo.c_str(), dir.Path("linktofifo-" + name).c_str()) == 0);
  add("folder", "フォルダ", ::mkdir(dir.Path("folder-" + name).c_str(), 0755) == 0);
  add("devnull", "デバイス", ::symlink("/dev/null", dir.Path("devnull-" + name).c_str()) == 0);
  add("devzero", "デバイス", ::symlink("/dev/zero", dir.Path("devzero-" + name).c_str()) == 0);
  const std::string sock = dir.Path("socket-" + name);
  sockaddr_un at{};
  at.sun_family = AF_UNIX;
  // sun_path has a fixed size, and the copy below includes the terminating NUL. A path that is too
  // long gets no socket and no failure entry.
  if (sock.size() < sizeof at.sun_path) {
    std::memcpy(at.sun_path, sock.c_str(), sock.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    if (fd >= 0) ::close(fd);  // the socket's name stays in the folder
    add("socket", "ソケット", bound);
  }
  return made;
}

}  // namespace testsupport
