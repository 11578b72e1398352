// A file dialog that works on the file system's bytes: it starts in, lists and gives back names
// that are not UTF-8 exactly as they are on disk; only what it shows is turned into text.
#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/desktop.h"
#include "platform/core/folderlist.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace plat {

// Puts a question or a note to the user on the dialog's behalf and gives the answer; the program
// passes its message box, tests a recorder.
using AskUser = std::function<MsgAnswer(const std::string& text, const std::string& title, MsgButtons, MsgIcon)>;

class PathDialog : public QDialog {
 public:
  // An open dialog, or a save dialog when save is set. Its controls are named for tests:
  // "folder", "up", "list", "name", "type", "ok" and "cancel".
  PathDialog(const FileDialogRequest& req, bool save, AskUser ask, QWidget* parent = nullptr);

  // The choice once the dialog was accepted (cancelled until then).
  const FileDialogResult& Result() const { return result_; }
  // The folder shown, as bytes.
  const std::string& Folder() const { return folder_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows folder's entries; false (and the old folder kept) when it cannot be read.
  bool EnterFolder(const std::string& folder);
  void Relist();
  void GoUp();
  void Activate(QListWidgetItem* item);
  // The open or save button: works out what the name field names.
  void TryAccept();
  // Takes folder + name as the choice once the checks of the request pass.
  void Choose(const std::string& folder, const std::string& name);
  // The bytes the name field stands for (an item's or the preset name's when it shows theirs).
  std::string NameBytes() const;
  MsgAnswer Ask(const std::string& text, MsgButtons buttons) const;

  FileDialogRequest req_;
  bool save_;
  AskUser ask_;
  std::vector<FilterEntry> filters_;
  std::string folder_;
  std::vector<FolderEntry> entries_;
  std::string preset_;  // the request's initial name, while the field still shows it
  FileDialogResult result_;

  QLineEdit* folderEdit_;
  QToolButton* upButton_;
  QListWidget* list_;
  QLineEdit* nameEdit_;
  QComboBox* typeCombo_;
  QPushButton* okButton_;
};

}  // namespace plat
