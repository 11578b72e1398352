// The file dialog on the file system's bytes.
#include "platform/qtui/filedialog.h"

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
#include <QStyle>
#include <QToolButton>

#include "platform/core/pathtext.h"
#include "platform/core/textfile.h"

namespace plat {

namespace {

constexpr int kNameRole = Qt::UserRole;  // the entry's name bytes (QByteArray)
constexpr int kFolderRole = Qt::UserRole + 1;

QString Shown(std::string_view bytes) {
  const std::string s = PathShown(bytes);
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string ItemName(const QListWidgetItem* item) { return item->data(kNameRole).toByteArray().toStdString(); }
bool ItemIsFolder(const QListWidgetItem* item) { return item->data(kFolderRole).toBool(); }

}  // namespace

PathDialog::PathDialog(const FileDialogRequest& req, bool save, AskUser ask, QWidget* parent)
    : QDialog(parent), req_(req), save_(save), ask_(std::move(ask)), filters_(ParseFilter(req.filter)) {
  if (req_.title.empty()) req_.title = save ? "名前を付けて保存" : "開く";
  setWindowTitle(Q(req_.title));
  result_.filterIndex = req_.filterIndex;

  // Created in the order Tab goes through them.
  auto* folderLabel = new QLabel(QStringLiteral("場所(&I):"), this);
  folderEdit_ = new QLineEdit(this);
  folderEdit_->setObjectName(QStringLiteral("folder"));
  folderEdit_->setReadOnly(true);
  folderLabel->setBuddy(folderEdit_);
  upButton_ = new QToolButton(this);
  upButton_->setObjectName(QStringLiteral("up"));
  upButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
  upButton_->setToolTip(QStringLiteral("1 つ上のフォルダーへ (Backspace)"));
  upButton_->setText(QStringLiteral("上へ"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("list"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->installEventFilter(this);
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
  grid->addWidget(folderLabel, 0, 0);
  grid->addLayout(folderRow, 0, 1);
  grid->addWidget(list_, 1, 0, 1, 2);
  grid->addWidget(nameLabel, 2, 0);
  grid->addWidget(nameEdit_, 2, 1);
  grid->addWidget(typeLabel, 3, 0);
  grid->addWidget(typeCombo_, 3, 1);
  grid->addWidget(buttons, 4, 0, 1, 2);
  resize(560, 400);

  for (const FilterEntry& f : filters_) typeCombo_->addItem(Q(f.description));
  if (!filters_.empty())
    typeCombo_->setCurrentIndex(
        req_.filterIndex >= 1 && req_.filterIndex <= static_cast<int>(filters_.size()) ? req_.filterIndex - 1 : 0);

  // The start: the request's folder when it is one, else the working folder; an initial name with
  // a folder part starts in that folder when it exists.
  std::string start = AbsoluteCleanPath(!req_.initialDir.empty() && IsFolder(req_.initialDir) ? req_.initialDir : ".");
  std::string name = req_.initialName;
  if (const size_t slash = name.rfind('/'); slash != std::string::npos) {
    const std::string part = name.substr(0, slash);
    const std::string dir = AbsoluteCleanPath(name[0] == '/' ? (part.empty() ? "/" : part) : JoinPath(start, part));
    if (IsFolder(dir)) start = dir;
    name = name.substr(slash + 1);
  }
  folder_ = start;
  ListFolder(folder_, entries_);  // one that cannot be read shows empty
  Relist();
  preset_ = name;
  nameEdit_->setText(Shown(name));
  for (int i = 0; !name.empty() && i < list_->count(); ++i)
    if (ItemName(list_->item(i)) == name && !ItemIsFolder(list_->item(i))) {
      list_->setCurrentRow(i);
      break;
    }

  connect(upButton_, &QToolButton::clicked, this, [this] { GoUp(); });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> sel = list_->selectedItems();
    if (sel.size() == 1 && !ItemIsFolder(sel.front())) nameEdit_->setText(sel.front()->text());
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Activate(item); });
  connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this] { Relist(); });
  connect(okButton_, &QPushButton::clicked, this, [this] { TryAccept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  nameEdit_->setFocus();
  nameEdit_->selectAll();
}

void PathDialog::Relist() {
  folderEdit_->setText(Shown(folder_));
  upButton_->setEnabled(folder_ != "/");
  const int f = typeCombo_->currentIndex();
  const std::vector<std::string> none;
  const std::vector<std::string>& patterns =
      f >= 0 && f < static_cast<int>(filters_.size()) ? filters_[f].patterns : none;
  const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
  list_->clear();
  for (const FolderEntry& e : entries_) {
    if (!e.isFolder && !MatchesPatterns(e.name, patterns)) continue;
    auto* item = new QListWidgetItem(e.isFolder ? folderIcon : fileIcon, Shown(e.name), list_);
    item->setData(kNameRole, QByteArray(e.name.data(), static_cast<qsizetype>(e.name.size())));
    item->setData(kFolderRole, e.isFolder);
    item->setToolTip(e.isFolder ? QStringLiteral("フォルダー") : QString());
  }
}

bool PathDialog::EnterFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  if (!ListFolder(folder, entries)) {
    Ask(PathShown(folder) + "\nフォルダーを開けません。", MsgButtons::Ok);
    return false;
  }
  folder_ = folder;
  entries_ = std::move(entries);
  Relist();
  return true;
}

void PathDialog::GoUp() {
  if (folder_ == "/") return;
  const std::string from = LastPart(folder_);
  if (!EnterFolder(ParentFolder(folder_))) return;
  // The folder just left is the current item, so that going back in is one key away.
  for (int i = 0; i < list_->count(); ++i)
    if (ItemIsFolder(list_->item(i)) && ItemName(list_->item(i)) == from) {
      list_->setCurrentRow(i, QItemSelectionModel::NoUpdate);
      break;
    }
}

void PathDialog::Activate(QListWidgetItem* item) {
  if (!item) return;
  if (ItemIsFolder(item)) {
    EnterFolder(JoinPath(folder_, ItemName(item)));
    return;
  }
  nameEdit_->setText(item->text());
  Choose(folder_, ItemName(item));
}

std::string PathDialog::NameBytes() const {
  const QString text = nameEdit_->text();
  const QListWidgetItem* current = list_->currentItem();
  if (current && current->text() == text) return ItemName(current);
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->text() == text) return ItemName(list_->item(i));
  if (!preset_.empty() && Shown(preset_) == text) return preset_;
  return text.toUtf8().toStdString();
}

void PathDialog::TryAccept() {
  const std::string name = NameBytes();
  if (name.empty()) return;
  const std::string target = name[0] == '/' ? AbsoluteCleanPath(name) : AbsoluteCleanPath(JoinPath(folder_, name));
  if (IsFolder(target)) {
    if (EnterFolder(target)) nameEdit_->clear();
    return;
  }
  if (name.find('/') == std::string::npos) {
    Choose(folder_, name);
    return;
  }
  // A path: its folder part must be there; the name is its last part.
  const std::string last = LastPart(name);
  const std::string dir = ParentFolder(target);
  if (last.empty() || last == "." || last == ".." || !IsFolder(dir)) {
    Ask(PathShown(name) + "\nパスが見つかりません。パスを確認してください。", MsgButtons::Ok);
    return;
  }
  Choose(dir, last);
}

void PathDialog::Choose(const std::string& folder, const std::string& name) {
  const std::string path = JoinPath(folder, name);
  if (!save_ && req_.mustExist && !PathExists(path)) {
    Ask(PathShown(name) + "\nファイルが見つかりません。ファイル名を確認してください。", MsgButtons::Ok);
    return;
  }
  if (save_ && req_.overwritePrompt && PathExists(path) &&
      Ask(PathShown(name) + " は既に存在します。\n上書きしますか?", MsgButtons::YesNo) != MsgAnswer::Yes)
    return;
  result_.cancelled = false;
  result_.path = path;
  result_.fileTitle = name;
  result_.filterIndex = filters_.empty() ? req_.filterIndex : typeCombo_->currentIndex() + 1;
  accept();
}

MsgAnswer PathDialog::Ask(const std::string& text, MsgButtons buttons) const {
  if (!ask_) return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
  return ask_(text, req_.title, buttons, MsgIcon::Exclamation);
}

bool PathDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return QDialog::eventFilter(watched, event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // The item the user chose, else what the name field says.
        QListWidgetItem* item = list_->currentItem();
        if (item && item->isSelected())
          Activate(item);
        else
          TryAccept();
        return true;
      }
      case Qt::Key_Backspace: GoUp(); return true;
      default: break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace plat
