#include "qt_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/core/folderlist.h"
#include "platform/core/pathtext.h"
#include "platform/qtui/filedialog.h"

namespace plat {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// The process has ended: gone, or a zombie that nobody has reaped yet.
bool ProcessEnded(qint64 pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return true;
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' || text[close + 2] == 'X';
}

// Waits up to waitMs for a process that is not our child (a detached start) to end.
void AwaitEnd(qint64 pid, int waitMs) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (fd >= 0) {
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, waitMs) < 0 && errno == EINTR) {
    }
    close(fd);
    return;
  }
  if (errno == ESRCH) return;
  // No process handles here: look at the process now and then.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!ProcessEnded(pid) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// What the start tells the caller through its pipe: the program's pid, or the errno of a step
// that failed.
struct StartNote {
  int kind;  // 0: pid, 1: error
  int value;
};

void Tell(int fd, StartNote n) {
  while (write(fd, &n, sizeof n) < 0 && errno == EINTR) {
  }
}

// Starts program with args as they are in bytes (looked up on PATH when its name has no "/"),
// detached: in its own session, and a child of init once the middle process has ended, so that no
// zombie is left. The pid, or -1 when it could not be started: the pipe closes on a successful
// exec, and a failed one writes its errno first.
pid_t StartDetached(const std::string& program, const std::vector<std::string>& args) {
  // Everything the children need is made before the fork: after it only plain system calls.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const pid_t middle = fork();
  if (middle < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (middle == 0) {
    close(fds[0]);
    setsid();
    const pid_t child = fork();
    if (child == 0) {
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      signal(SIGPIPE, SIG_DFL);
      execvp(argv[0], argv.data());
      Tell(fds[1], {1, errno});
      _exit(127);
    }
    Tell(fds[1], child < 0 ? StartNote{1, errno} : StartNote{0, static_cast<int>(child)});
    _exit(0);
  }
  close(fds[1]);
  pid_t pid = -1;
  bool failed = false;
  for (;;) {
    StartNote n{};
    const ssize_t got = read(fds[0], &n, sizeof n);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof n)) break;
    if (n.kind == 0)
      pid = static_cast<pid_t>(n.value);
    else
      failed = true;
  }
  close(fds[0]);
  while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  return failed ? -1 : pid;
}

QString Shown(std::string_view bytes) { return Q(PathShown(bytes)); }

struct ButtonSpec {
  QMessageBox::StandardButton button;
  MsgAnswer answer;
};

std::vector<ButtonSpec> ButtonsOf(MsgButtons b) {
  using SB = QMessageBox::StandardButton;
  switch (b) {
    case MsgButtons::Ok: return {{SB::Ok, MsgAnswer::Ok}};
    case MsgButtons::OkCancel:
    case MsgButtons::OkCancelDefaultCancel: return {{SB::Ok, MsgAnswer::Ok}, {SB::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
      return {{SB::Abort, MsgAnswer::Abort}, {SB::Retry, MsgAnswer::Retry}, {SB::Ignore, MsgAnswer::Ignore}};
    case MsgButtons::YesNoCancel:
      return {{SB::Yes, MsgAnswer::Yes}, {SB::No, MsgAnswer::No}, {SB::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return {{SB::Yes, MsgAnswer::Yes}, {SB::No, MsgAnswer::No}};
    case MsgButtons::RetryCancel: return {{SB::Retry, MsgAnswer::Retry}, {SB::Cancel, MsgAnswer::Cancel}};
  }
  return {{SB::Ok, MsgAnswer::Ok}};
}

QMessageBox::Icon IconOf(MsgIcon i) {
  switch (i) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}

// Japanese labels for the buttons, as the rest of the program's texts.
QString LabelOf(QMessageBox::StandardButton b) {
  switch (b) {
    case QMessageBox::Ok: return QStringLiteral("OK");
    case QMessageBox::Cancel: return QStringLiteral("キャンセル");
    case QMessageBox::Abort: return QStringLiteral("中止(&A)");
    case QMessageBox::Retry: return QStringLiteral("再試行(&R)");
    case QMessageBox::Ignore: return QStringLiteral("無視(&I)");
    case QMessageBox::Yes: return QStringLiteral("はい(&Y)");
    case QMessageBox::No: return QStringLiteral("いいえ(&N)");
    default: return QString();
  }
}

}  // namespace

QtDesktop::~QtDesktop() {
  if (waitCursor_) QApplication::restoreOverrideCursor();
}

QWidget* QtDesktop::Parent() const {
  QWidget* w = QApplication::activeWindow();
  return w ? w : fallbackParent_;
}

MsgAnswer QtDesktop::MessageBox(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
  QMessageBox box(Parent());
  box.setWindowTitle(Q(title));
  box.setText(Q(text));
  box.setTextFormat(Qt::PlainText);
  box.setIcon(IconOf(icon));
  std::vector<ButtonSpec> specs = ButtonsOf(buttons);
  QPushButton* preset = nullptr;
  for (const ButtonSpec& s : specs) {
    QPushButton* b = box.addButton(s.button);
    b->setText(LabelOf(s.button));
    // The first button is the default one, as the classic box; No or Cancel where the set says so.
    if (!preset || (buttons == MsgButtons::YesNoDefaultNo && s.answer == MsgAnswer::No) ||
        (buttons == MsgButtons::OkCancelDefaultCancel && s.answer == MsgAnswer::Cancel))
      preset = b;
  }
  box.setDefaultButton(preset);
  // Escape and the close box cancel where the set has a cancelling button; Ok alone closes as Ok.
  for (const ButtonSpec& s : specs)
    if (s.answer == MsgAnswer::Cancel) box.setEscapeButton(s.button);
  if (buttons == MsgButtons::Ok) box.setEscapeButton(QMessageBox::Ok);
  // A wait cursor must not hide the arrow over a question.
  bool waiting = waitCursor_;
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  QAbstractButton* clicked = box.clickedButton();
  for (const ButtonSpec& s : specs)
    if (clicked && box.standardButton(clicked) == s.button) return s.answer;
  // Closed without a button (no escape button in the set): the cancelling answer of the set.
  switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo: return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    default: return MsgAnswer::Cancel;
  }
}

InputResult QtDesktop::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  QInputDialog dlg(Parent());
  dlg.setWindowTitle(Q(title));
  dlg.setLabelText(Q(prompt));
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setTextValue(Q(defaultText));
  dlg.setOkButtonText(QStringLiteral("OK"));
  dlg.setCancelButtonText(QStringLiteral("キャンセル"));
  InputResult r;
  bool waiting = waitCursor_;
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  int rc = dlg.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  if (rc == QDialog::Accepted) {
    r.cancelled = false;
    r.text = S(dlg.textValue());
  }
  return r;
}

FileDialogResult QtDesktop::FileDialog(const FileDialogRequest& req, bool save) {
  PathDialog dlg(
      req, save,
      [this](const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) {
        return MessageBox(text, title, buttons, icon);
      },
      Parent());
  bool waiting = waitCursor_;
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  dlg.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  return dlg.Result();
}

FileDialogResult QtDesktop::OpenFileDialog(const FileDialogRequest& req) { return FileDialog(req, false); }

FileDialogResult QtDesktop::SaveFileDialog(const FileDialogRequest& req) { return FileDialog(req, true); }

void QtDesktop::Beep() { QApplication::beep(); }

void QtDesktop::SetWaitCursor(bool on) {
  if (on == waitCursor_) return;  // one override at most, so on/off pairs always balance
  waitCursor_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

QUrl LocalFileUrl(const std::string& path) {
  const std::string full = !path.empty() && path[0] == '/' ? path : AbsoluteCleanPath(path);
  QByteArray url("file://");
  static const char kHex[] = "0123456789ABCDEF";
  for (const char ch : full) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '/') {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return QUrl::fromEncoded(url, QUrl::StrictMode);
}

bool QtDesktop::OpenDocument(const std::string& path) { return QDesktopServices::openUrl(LocalFileUrl(path)); }

bool QtDesktop::ShowFileProperties(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  const std::string full = AbsoluteCleanPath(path);
  const QString name = Shown(LastPart(full));
  const bool isDir = S_ISDIR(st.st_mode);
  QLocale loc(QLocale::Japanese, QLocale::Japan);
  QString kind = isDir ? QStringLiteral("フォルダー") : QStringLiteral("ファイル");
  QString text = QStringLiteral("名前: %1\n場所: %2\n種類: %3\n").arg(name, Shown(ParentFolder(full)), kind);
  if (!isDir) text += QStringLiteral("サイズ: %1 バイト\n").arg(loc.toString(static_cast<qlonglong>(st.st_size)));
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec));
  text += QStringLiteral("更新日時: %1\n").arg(modified.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
  const bool writable = access(path.c_str(), W_OK) == 0;
  text += QStringLiteral("読み取り専用: %1").arg(writable ? QStringLiteral("いいえ") : QStringLiteral("はい"));
  QMessageBox box(QMessageBox::Information, name + QStringLiteral("のプロパティ"), text, QMessageBox::Ok, Parent());
  box.setTextFormat(Qt::PlainText);
  box.exec();
  return true;
}

bool QtDesktop::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  return StartProgramAndWait(program, args, 0);
}

// The wait blocks the window for at most waitMs; the caller keeps that short.
bool QtDesktop::StartProgramAndWait(const std::string& program, const std::vector<std::string>& args, int waitMs) {
  const pid_t pid = StartDetached(program, args);
  if (pid < 0) return false;
  if (pid > 0 && waitMs > 0) AwaitEnd(pid, waitMs);
  return true;
}

}  // namespace plat
