// plat::Desktop on Qt Widgets. Install it once the QApplication exists:
//   plat::QtDesktop desktop;  plat::SetDesktop(&desktop);
#pragma once
#include <QUrl>

#include "platform/core/desktop.h"

class QWidget;

namespace plat {

class QtDesktop : public Desktop {
 public:
  // Dialogs are centred on the active window, or on this one when no window is active.
  explicit QtDesktop(QWidget* fallbackParent = nullptr) : fallbackParent_(fallbackParent) {}
  ~QtDesktop() override;

  MsgAnswer MessageBox(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
  InputResult InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
  FileDialogResult OpenFileDialog(const FileDialogRequest& req) override;
  FileDialogResult SaveFileDialog(const FileDialogRequest& req) override;
  void Beep() override;
  void SetWaitCursor(bool on) override;
  bool OpenDocument(const std::string& path) override;
  bool ShowFileProperties(const std::string& path) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& args) override;
  bool StartProgramAndWait(const std::string& program, const std::vector<std::string>& args, int waitMs) override;

 private:
  QWidget* Parent() const;
  FileDialogResult FileDialog(const FileDialogRequest& req, bool save);

  QWidget* fallbackParent_;
  bool waitCursor_ = false;
};

// Installs the toolkit's Japanese translations (Debian's qt6-translations-l10n) in the running
// application, so that its standard dialogs speak the program's language; false when they are
// not installed (the dialogs then stay in English).
bool LoadToolkitTranslations();

// The file URL of a local path given as bytes (made absolute against the working folder): every
// byte but the unreserved ones and "/" percent-encoded, so that a name that is not UTF-8 survives.
QUrl LocalFileUrl(const std::string& path);

}  // namespace plat
