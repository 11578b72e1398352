// A file dialog that works on the file system's bytes: it starts in, lists and gives back names
// that are not UTF-8 exactly as they are on disk; only what it shows is turned into text.
#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/desktop.h"
#include "platform/core/folderlist.h"
#include "platform/core/pathchoice.h"

class QComboBox;
class QLabel;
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
  // "folder" (the location field), "up", "places", "list", "note" (why a folder shows nothing),
  // "name", "type", "ok" and "cancel". What Enter and the ok button do is DecidePath's.
  PathDialog(const FileDialogRequest& req, bool save, AskUser ask, QWidget* parent = nullptr);

  // The choice once the dialog was accepted (cancelled until then).
  const FileDialogResult& Result() const { return result_; }
  // The folder shown, as bytes.
  const std::string& Folder() const { return folder_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reads folder's entries into entries_; false (entries_ empty) when it cannot be read, with the
  // note telling why and error (when given) set to the reason's errno.
  bool Load(const std::string& folder, int* error = nullptr);
  // Shows folder's entries; false (and the old folder kept, the user told) when it cannot be
  // entered. A folder that may not be listed is entered and shows the note.
  bool EnterFolder(const std::string& folder);
  void Relist();
  void Refresh();
  void GoUp();
  // Enter on the list's current row: a folder is entered, a file taken.
  void ActivateRow(QListWidgetItem* item);
  // The open or save button, or Enter in the name field: what the name field names.
  void TryAccept();
  // Enter in the location field: a folder typed there is shown (a pattern lists its matches); any
  // other text is said, and the field shows the folder listed again. It never names the file.
  void GoToLocation();
  // What DecidePath needs of the dialog, with field's text.
  PathChoiceInput Input(const QLineEdit* field) const;
  void Carry(const PathStep& step, bool typed);
  void UpdateOkText();
  MsgAnswer Ask(const std::string& text, MsgButtons buttons) const;

  FileDialogRequest req_;
  bool save_;
  AskUser ask_;
  std::vector<FilterEntry> filters_;
  std::string folder_;
  std::vector<FolderEntry> entries_;
  std::vector<std::string> pattern_;       // a typed pattern that stands in for the type's
  std::optional<std::string> fieldBytes_;  // what the name field shows, while the dialog's own
  std::string fieldFolder_;                // the folder fieldBytes_ were put there in
  bool folderChosen_ = false;              // a folder row chosen since the name was last edited
  bool hidden_ = false;                    // dot names listed (Ctrl+H)
  FileDialogResult result_;

  QLineEdit* folderEdit_;
  QToolButton* upButton_;
  QListWidget* places_;
  QListWidget* list_;
  QLabel* note_;
  QLineEdit* nameEdit_;
  QComboBox* typeCombo_;
  QPushButton* okButton_;
};

}  // namespace plat
