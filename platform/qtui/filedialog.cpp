// The file dialog on the file system's bytes.
#include "platform/qtui/filedialog.h"

#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

#include "platform/core/pathtext.h"
#include "platform/core/places.h"
#include "platform/core/textfile.h"

namespace plat {

namespace {

// These are the raw bytes of the name. The item's text is only the PathShown form, which a name
// that is not UTF-8 cannot be rebuilt from.
constexpr int kNameRole = Qt::UserRole;  // the entry's name bytes (QByteArray)
// Only list rows set this. Place items never do, so they read as false.
constexpr int kFolderRole = Qt::UserRole + 1;

// This is the display form of raw path bytes. It also serves to compare the name field with bytes
// a row put there.
QString Shown(std::string_view bytes) {
  const std::string s = PathShown(bytes);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string ItemName(const QListWidgetItem* item) { return item->data(kNameRole).toByteArray().toStdString(); }
bool ItemIsFolder(const QListWidgetItem* item) { return item->data(kFolderRole).toBool(); }

}  // namespace

// The constructor builds the widgets, picks and lists the starting folder, and selects the initial
// name when it is listed. Only then does it connect the signals.
PathDialog::PathDialog(const FileDialogRequest& req, bool save, AskUser ask, QWidget* parent)
    : QDialog(parent), req_(req), save_(save), ask_(std::move(ask)), filters_(ParseFilter(req.filter)) {
  // The title is used both for the window and for every message that Ask shows.
  if (req_.title.empty()) req_.title = save ? "名前を付けて保存" : "開く";
  setWindowTitle(Q(req_.title));
  // A dialog that never takes a path reports the request's filter index back.
  result_.filterIndex = req_.filterIndex;

  // Created in the order Tab goes through them.
  auto* folderLabel = new QLabel(QStringLiteral("場所(&I):"), this);
  folderEdit_ = new QLineEdit(this);
  folderEdit_->setObjectName(QStringLiteral("folder"));
  folderEdit_->setToolTip(QStringLiteral("フォルダーを入力して Enter (Ctrl+L)"));
  folderEdit_->installEventFilter(this);
  folderLabel->setBuddy(folderEdit_);
  upButton_ = new QToolButton(this);
  upButton_->setObjectName(QStringLiteral("up"));
  upButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  upButton_->setToolTip(QStringLiteral("1 つ上のフォルダーへ (Alt+↑, Backspace)"));
  upButton_->setText(QStringLiteral("上へ"));
  auto* placesLabel = new QLabel(QStringLiteral("よく使う場所(&P):"), this);
  places_ = new QListWidget(this);
  places_->setObjectName(QStringLiteral("places"));
  places_->installEventFilter(this);
  placesLabel->setBuddy(places_);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("list"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformItemSizes(true);
  list_->installEventFilter(this);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("note"));
  note_->setWordWrap(true);
  note_->hide();
  auto* nameLabel = new QLabel(QStringLiteral("ファイル名(&N):"), this);
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName(QStringLiteral("name"));
  nameLabel->setBuddy(nameEdit_);
  auto* typeLabel = new QLabel(QStringLiteral("ファイルの種類(&T):"), this);
  typeCombo_ = new QComboBox(this);
  typeCombo_->setObjectName(QStringLiteral("type"));
  typeLabel->setBuddy(typeCombo_);
  auto* buttons = new QDialogButtonBox(this);
  okButton_ = buttons->addButton(save ? QStringLiteral("保存") : QStringLiteral("開く"), QDialogButtonBox::AcceptRole);
  okButton_->setObjectName(QStringLiteral("ok"));
  okButton_->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel"));

  auto* grid = new QGridLayout(this);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderEdit_, 1);
  folderRow->addWidget(upButton_);
  auto* placesColumn = new QVBoxLayout;
  placesColumn->addWidget(placesLabel);
  placesColumn->addWidget(places_, 1);
  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(note_);
  listColumn->addWidget(list_, 1);
  grid->addWidget(folderLabel, 0, 0);
  grid->addLayout(folderRow, 0, 1);
  grid->addLayout(placesColumn, 1, 0);
  grid->addLayout(listColumn, 1, 1);
  grid->addWidget(nameLabel, 2, 0);
  grid->addWidget(nameEdit_, 2, 1);
  grid->addWidget(typeLabel, 3, 0);
  grid->addWidget(typeCombo_, 3, 1);
  grid->addWidget(buttons, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  places_->setMaximumWidth(180);
  resize(680, 420);

  for (const Place& p : SystemPlaces(req_.places)) {
    auto* item = new QListWidgetItem(Q(p.label), places_);
    item->setData(kNameRole, QByteArray(p.path.data(), static_cast<qsizetype>(p.path.size())));
    item->setToolTip(Shown(p.path));
  }

  for (const FilterEntry& f : filters_) typeCombo_->addItem(Q(f.description));
  // filterIndex is 1-based. With two filters, 3 or 0 falls back to the first entry.
  if (!filters_.empty())
    typeCombo_->setCurrentIndex(
        req_.filterIndex >= 1 && req_.filterIndex <= static_cast<int>(filters_.size()) ? req_.filterIndex - 1 : 0);

  // The start: the request's folder when it is one, else the working folder; an initial name with
  // a folder part starts in that folder when it exists.
  std::string start = AbsoluteCleanPath(!req_.initialDir.empty() && IsFolder(req_.initialDir) ? req_.initialDir : ".");
  std::string name = req_.initialName;
  // With start /home/u, "sub/a.txt" starts in /home/u/sub when that is a folder, and "/a.txt"
  // starts in "/". Either way only "a.txt" stays as the name, even when the folder part is not a
  // folder.
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
    const std::string part = name.substr(0, slash);
    const std::string dir = AbsoluteCleanPath(name[0] == '/' ? (part.empty() ? "/" : part) : JoinPath(start, part));
    if (IsFolder(dir)) start = dir;
    name = name.substr(slash + 1);
  }
  folder_ = start;
  Load(folder_);  // one that cannot be read shows the note
  Relist();
  // fieldBytes_ holds the exact bytes behind the shown name, so a name that is not UTF-8 survives
  // the line edit. fieldFolder_ records which folder those bytes belong to.
  if (!name.empty()) fieldBytes_ = name;
  fieldFolder_ = folder_;
  nameEdit_->setText(Shown(name));
  // Only a file row with the same bytes is selected. A folder with that name is not.
  for (int i = 0; !name.empty() && i < list_->count(); ++i)
    if (ItemName(list_->item(i)) == name && !ItemIsFolder(list_->item(i))) {
      list_->setCurrentRow(i);
      break;
    }

  connect(upButton_, &QToolButton::clicked, this, [this] { GoUp(); });
  connect(places_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { EnterFolder(ItemName(item)); });
  // A file row puts its name and bytes into the name field. A folder row changes only
  // folderChosen_ and the OK label.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> sel = list_->selectedItems();
    if (sel.size() != 1) return;
    folderChosen_ = ItemIsFolder(sel.front());
    if (!folderChosen_) {
      nameEdit_->setText(sel.front()->text());
      fieldBytes_ = ItemName(sel.front());
      fieldFolder_ = folder_;
    }
    UpdateOkText();
  });
  // textEdited fires only for the user's own typing, so the setText calls above keep fieldBytes_.
  // Typing drops the bytes, and the text's UTF-8 is used instead.
  connect(nameEdit_, &QLineEdit::textEdited, this, [this] {
    fieldBytes_.reset();
    folderChosen_ = false;
    UpdateOkText();
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { ActivateRow(item); });
  // A typed pattern overrides the combo in Relist. A pick first relists through
  // currentIndexChanged, and activated then clears the pattern, so the pick takes effect.
  connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this] { Relist(); });
  connect(typeCombo_, &QComboBox::activated, this, [this] {  // the user's pick ends a typed pattern
    if (pattern_.empty()) return;
    pattern_.clear();
    Relist();
  });
  connect(okButton_, &QPushButton::clicked, this, [this] { TryAccept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto key = [this](QKeySequence seq, auto act) {
    connect(new QShortcut(seq, this), &QShortcut::activated, this, act);
  };
  key(QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
    folderEdit_->setFocus(Qt::ShortcutFocusReason);
    folderEdit_->selectAll();
  });
  key(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { GoUp(); });
  key(QKeySequence(Qt::Key_F5), [this] { Refresh(); });
  key(QKeySequence(Qt::CTRL | Qt::Key_H), [this] {
    hidden_ = !hidden_;
    Refresh();
  });
  nameEdit_->setFocus();
  nameEdit_->selectAll();
}

// On failure the note shows the error's words and error gets the code. A later success hides the
// note again.
bool PathDialog::Load(const std::string& folder, int* error) {
  int err = 0;
  if (error) *error = 0;
  if (ListFolder(folder, entries_, hidden_, &err)) {
    note_->hide();
    return true;
  }
  note_->setText(Q("このフォルダーの中を表示できません: " + FileErrorWords(err)));
  note_->show();
  if (error) *error = err;
  return false;
}

void PathDialog::Relist() {
  folderEdit_->setText(Shown(folder_));
  // The root has no folder above it.
  upButton_->setEnabled(folder_ != "/");
  const int f = typeCombo_->currentIndex();
  const std::vector<std::string> none;
  // A typed pattern comes first, then the chosen filter. With neither, an empty list is passed.
  const std::vector<std::string>& patterns = !pattern_.empty()                                 ? pattern_
                                             : f >= 0 && f < static_cast<int>(filters_.size()) ? filters_[f].patterns
                                                                                               : none;
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  const QIcon brokenIcon = style()->standardIcon(QStyle::SP_FileLinkIcon);
  list_->setUpdatesEnabled(false);
  list_->clear();
  for (const FolderEntry& e : entries_) {
    // Folders are always listed, whatever the pattern, so the user can still move through them.
    if (!e.isFolder && !MatchesPatterns(e.name, patterns)) continue;
    auto* item = new QListWidgetItem(e.isFolder    ? folderIcon
                                     : e.linkError ? brokenIcon
                                                   : fileIcon,
                                     Shown(e.name), list_);
    item->setData(kNameRole, QByteArray(e.name.data(), static_cast<qsizetype>(e.name.size())));
    item->setData(kFolderRole, e.isFolder);
    // A link that leads nowhere says so where it is listed, as choosing it does.
    item->setToolTip(e.isFolder    ? QStringLiteral("フォルダー")
                     : e.linkError ? Q("リンクの先を開けません: " + FileErrorWords(e.linkError))
                                   : QString());
  }
  list_->setUpdatesEnabled(true);
  // Clearing the list drops any selected folder row, so the folder choice goes with it.
  folderChosen_ = false;
  UpdateOkText();
}

// entries_ and the note are saved first, because a refused folder must leave the dialog showing
// what it showed before.
bool PathDialog::EnterFolder(const std::string& folder) {
  std::vector<FolderEntry> kept = std::move(entries_);
  const QString keptNote = note_->text();
  const bool noted = !note_->isHidden();
  if (int err = 0; !Load(folder, &err)) {
    // A folder that may be gone through but not listed is entered: a name typed there is saved
    // or opened as in any other. Whether it may is the effective user's right, as for the list.
    bool enterable = IsFolder(folder);
    // AT_EACCESS checks the effective user's rights, the same ones the listing ran under.
    if (enterable && faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0) {
      enterable = false;
      err = errno;
    }
    if (!enterable) {
      entries_ = std::move(kept);
      note_->setText(keptNote);
      note_->setVisible(noted);
      folderEdit_->setText(Shown(folder_));  // the field shows the folder the list shows
      // ENOENT stands in when no error code came back, so the message always names a cause.
      Ask(PathShown(folder) + "\nフォルダーを開けません: " + FileErrorWords(err != 0 ? err : ENOENT), MsgButtons::Ok);
      return false;
    }
  }
  folder_ = folder;
  Relist();
  return true;
}

// The current row is remembered by its bytes and found again after reloading. NoUpdate makes it
// current without selecting it, so the name field is left alone.
void PathDialog::Refresh() {
  const QListWidgetItem* current = list_->currentItem();
  const std::string was = current ? ItemName(current) : std::string();
  if (!EnterFolder(NearestFolder(folder_))) return;
  for (int i = 0; !was.empty() && i < list_->count(); ++i)
    if (ItemName(list_->item(i)) == was) {
      list_->setCurrentRow(i, QItemSelectionModel::NoUpdate);
      break;
    }
}

void PathDialog::GoUp() {
  if (folder_ == "/") return;
  // The name of the folder being left is taken before folder_ changes. It is looked for only when
  // UpFolder gives the same folder as ParentFolder.
  const std::string from = LastPart(folder_);
  const std::string up = UpFolder(folder_);
  const bool parent = up == ParentFolder(folder_);
  if (!EnterFolder(up)) return;
  // The folder just left is the current item, so that going back in is one key away.
  for (int i = 0; parent && i < list_->count(); ++i)
    if (ItemIsFolder(list_->item(i)) && ItemName(list_->item(i)) == from) {
      list_->setCurrentRow(i, QItemSelectionModel::NoUpdate);
      break;
    }
}

// A folder row is entered. A file row puts its exact bytes into the field and is then tried as the
// answer.
void PathDialog::ActivateRow(QListWidgetItem* item) {
  if (!item) return;
  if (ItemIsFolder(item)) {
    EnterFolder(JoinPath(folder_, ItemName(item)));
    return;
  }
  nameEdit_->setText(item->text());
  fieldBytes_ = ItemName(item);
  fieldFolder_ = folder_;
  TryAccept();
}

// in.rows points at entries_, so the input must be decided before the list is loaded again.
PathChoiceInput PathDialog::Input(const QLineEdit* field) const {
  PathChoiceInput in;
  in.folder = folder_;
  in.rows = &entries_;
  in.text = field->text().toUtf8().toStdString();
  in.home = HomeFolder();
  in.save = save_;
  in.mustExist = req_.mustExist;
  in.overwritePrompt = req_.overwritePrompt;
  return in;
}

void PathDialog::TryAccept() {
  PathChoiceInput in = Input(nameEdit_);
  in.fieldBytes = fieldBytes_;
  in.fieldFolder = fieldFolder_;
  in.heldElsewhere = req_.heldElsewhere;
  if (const QListWidgetItem* current = list_->currentItem()) {
    in.chosenRow = ItemName(current);
    // A folder counts as chosen only while the user has it selected. A row made current by Refresh
    // or GoUp is not selected.
    in.chosenIsFolder = folderChosen_ && ItemIsFolder(current) && current->isSelected();
  }
  const PathStep step = DecidePath(in);
  // The name counts as typed unless the field still shows exactly the bytes a row put there.
  // Typing "sub" and entering it clears the field, while a name clicked from a row stays.
  Carry(step, !in.chosenIsFolder && !(fieldBytes_ && Shown(*fieldBytes_) == nameEdit_->text()));
}

void PathDialog::GoToLocation() {
  PathChoiceInput in = Input(folderEdit_);
  // The listed folder's bytes go in as the field's bytes, so an unchanged field resolves to
  // folder_ itself and not to its UTF-8 display.
  in.fieldBytes = folder_;
  in.location = true;
  const PathStep step = DecidePath(in);
  Carry(step, false);
  // Whatever was refused, the field shows the folder a name typed next goes to.
  folderEdit_->setText(Shown(folder_));
  // Focus moves to the list of the folder just entered.
  if (step.action == PathAction::EnterFolder) list_->setFocus();
}

// typed: the step came from a name the user typed, which is done with once its folder is shown.
void PathDialog::Carry(const PathStep& step, bool typed) {
  switch (step.action) {
    case PathAction::Stay: return;
    case PathAction::EnterFolder:
      if (EnterFolder(step.folder) && typed) {
        nameEdit_->clear();
        fieldBytes_.reset();
      }
      return;
    case PathAction::Filter:
      // The pattern is applied only once its folder is entered. A refusal leaves both the folder
      // and the filter as they were.
      if (step.folder != folder_ && !EnterFolder(step.folder)) return;
      pattern_ = {step.pattern};
      Relist();
      return;
    case PathAction::Tell: Ask(step.message, MsgButtons::Ok); return;
    case PathAction::AskReplace:
      // Only an explicit Yes replaces the file. No is the default button.
      if (Ask(step.message, MsgButtons::YesNoDefaultNo) != MsgAnswer::Yes) return;
      break;
    case PathAction::Take: break;
  }
  result_.cancelled = false;
  result_.path = JoinPath(step.folder, step.name);
  result_.fileTitle = step.name;
  // The index is reported 1-based, and with no filters the request's value passes through.
  result_.filterIndex = filters_.empty() ? req_.filterIndex : typeCombo_->currentIndex() + 1;
  accept();
}

void PathDialog::UpdateOkText() {
  // In save mode a chosen folder row shows Open, since OK then enters that folder.
  okButton_->setText(save_ && !folderChosen_ ? QStringLiteral("保存") : QStringLiteral("開く"));
}

MsgAnswer PathDialog::Ask(const std::string& text, MsgButtons buttons) const {
  // With no callback an Ok-only message counts as answered and any question as No, so a replace
  // prompt refuses.
  if (!ask_) return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
  return ask_(text, req_.title, buttons, MsgIcon::Exclamation);
}

bool PathDialog::eventFilter(QObject* watched, QEvent* event) {
  // A location typed and left for another control without Enter goes nowhere: the field shows the
  // folder listed, which is where the name line's file goes. Its own menu or another window
  // leaves the typing as it is.
  if (watched == folderEdit_ && event->type() == QEvent::FocusOut) {
    const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
    // Losing focus to a popup or another window keeps the typing. Any other move shows folder_
    // again.
    if (why != Qt::PopupFocusReason && why != Qt::ActiveWindowFocusReason) folderEdit_->setText(Shown(folder_));
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // Any modifier besides the keypad passes the key on, so shortcuts such as Alt+Up and Ctrl+L
  // still work.
  if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // Enter in a list or the location field does that control's work and never reaches the
  // dialog's default button.
  if (watched == list_) {
    if (enter) {
      // The row the user is on (a folder just left is entered again), else what the name says.
      if (QListWidgetItem* item = list_->currentItem())
        ActivateRow(item);
      else
        TryAccept();
      return true;
    }
    // Backspace goes up a folder only in the list. In the text fields it still edits.
    if (key->key() == Qt::Key_Backspace) {
      GoUp();
      return true;
    }
  } else if (watched == places_ && enter) {
    // Enter is consumed here even with no current item, so it never triggers OK.
    if (QListWidgetItem* item = places_->currentItem()) EnterFolder(ItemName(item));
    return true;
  } else if (watched == folderEdit_ && enter) {
    GoToLocation();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace plat
