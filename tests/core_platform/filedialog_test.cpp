// The byte-keeping file dialog, driven by keys on a real folder whose names are not UTF-8.
#include "platform/qtui/filedialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "platform/core/pathtext.h"
#include "qtapp.h"
#include "temp_dir.h"

namespace {

const std::string kKo = "w\xb3\xeb\xb7\xa1";  // a folder named in CP949, as unpacked from an archive
const std::string kJa = "\x83\x5c\x95\x5c";   // "ソ表" in CP932 (both trail bytes are "\")
const std::string kKoFile = "\xb0\xa1.nxl";   // a CP949 file name
const std::string kSongJa = "\x8b\xc8.nxl";   // "曲.nxl" in CP932, beside its UTF-8 twin

QString Shown(const std::string& bytes) { return QString::fromStdString(plat::PathShown(bytes)); }

struct Asked {
  std::string text, title;
  plat::MsgButtons buttons;
};

class FileDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  FileDialogTest() {
    dir_.Write(kKo + "/a.nxl", "a");
    dir_.Write(kKo + "/" + kKoFile, "k");
    dir_.Write(kKo + "/b.txt", "");
    dir_.Write(kKo + "/.hidden.nxl", "");
    dir_.Write(kKo + "/sub/c.nxl", "");
    dir_.Write(kJa + "/" + kJa + ".nxl", "j");
  }
  // Shows the dialog of req (a chart filter unless one is given); its questions are recorded and
  // answered with answer_.
  void Show(plat::FileDialogRequest req, bool save) {
    if (req.filter.empty()) req.filter = "譜面 (*.nxl)|*.nxl|すべてのファイル (*.*)|*.*|";
    dlg_ = std::make_unique<plat::PathDialog>(req, save,
                                              [this](const std::string& text, const std::string& title,
                                                     plat::MsgButtons b, plat::MsgIcon) {
                                                asked_.push_back({text, title, b});
                                                return answer_;
                                              });
    dlg_->show();
  }
  plat::FileDialogRequest In(const std::string& folder) const {
    plat::FileDialogRequest req;
    req.title = "譜面を開く";
    req.initialDir = folder.empty() ? dir_.path() : dir_.Path(folder);
    return req;
  }
  template <class W>
  W* Child(const char* name) const {
    auto* w = dlg_->findChild<W*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no control " << name;
    return w;
  }
  QListWidget* List() const { return Child<QListWidget>("list"); }
  QLineEdit* Name() const { return Child<QLineEdit>("name"); }
  QStringList Items() const {
    QStringList out;
    for (int i = 0; i < List()->count(); ++i) out << List()->item(i)->text();
    return out;
  }
  // Types text into the name field as keys would (non-ASCII characters too), then Enter.
  // A key on w once the list has laid its items out (it does so from the event loop).
  static void Key(QWidget* w, Qt::Key key) {
    QCoreApplication::processEvents();
    QTest::keyClick(w, key);
  }
  void Type(const QString& text) {
    Name()->clear();
    if (!text.isEmpty()) QTest::sendKeyEvent(QTest::Click, Name(), Qt::Key_unknown, text, Qt::NoModifier);
    Key(Name(), Qt::Key_Return);  // the dialog's default button
  }
  bool Accepted() const { return dlg_->result() == QDialog::Accepted && !dlg_->Result().cancelled; }

  testsupport::TempDir dir_;
  std::unique_ptr<plat::PathDialog> dlg_;
  std::vector<Asked> asked_;
  plat::MsgAnswer answer_ = plat::MsgAnswer::Ok;
};

// The folder's bytes are where the dialog starts; it shows them as text, lists sub-folders first
// and files of the chosen type, keeps each name's bytes and gives them back.
TEST_F(FileDialogTest, StartsInAFolderNamedInCp949AndKeepsItsBytes) {
  Show(In(kKo), false);
  EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("譜面を開く"));
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo));
  EXPECT_EQ(Child<QLineEdit>("folder")->text(), Shown(dir_.Path(kKo)));
  EXPECT_EQ(Items(), (QStringList{"sub", "a.nxl", Shown(kKoFile)}));
  EXPECT_EQ(List()->item(2)->data(Qt::UserRole).toByteArray().toStdString(), kKoFile);

  // Another type lists every file (dot files stay hidden), and the choice gives its index.
  Child<QComboBox>("type")->setCurrentIndex(1);
  EXPECT_EQ(Items(), (QStringList{"sub", "a.nxl", "b.txt", Shown(kKoFile)}));
  Key(List(), Qt::Key_Home);  // (a list without a current item starts at the first at any key)
  Key(List(), Qt::Key_End);
  EXPECT_EQ(Name()->text(), Shown(kKoFile));
  Key(List(), Qt::Key_Return);
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(dlg_->Result().path, dir_.Path(kKo) + "/" + kKoFile);
  EXPECT_EQ(dlg_->Result().fileTitle, kKoFile);
  EXPECT_EQ(dlg_->Result().filterIndex, 2);
}

// A file chosen by keys in the list, by its shown name typed, or by a double click: the result
// holds its bytes, not the shown text's.
TEST_F(FileDialogTest, PicksAFileByKeyboardOrByTypingItsShownName) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    Show(In(kKo), false);
    if (way == 0) {
      Key(List(), Qt::Key_Home);
      Key(List(), Qt::Key_Down);
      Key(List(), Qt::Key_Down);
      Key(List(), Qt::Key_Return);
    } else if (way == 1) {
      Type(Shown(kKoFile));
    } else {
      QCoreApplication::processEvents();
      QListWidgetItem* item = List()->item(2);
      const QPoint at = List()->visualItemRect(item).center();
      QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    }
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dlg_->Result().path, dir_.Path(kKo) + "/" + kKoFile);
    EXPECT_EQ(dlg_->Result().fileTitle, kKoFile);
    EXPECT_EQ(dlg_->Result().filterIndex, 1);
  }
}

// Saving in the CP932 folder: the preset name that is not UTF-8 is kept as bytes while the field
// still shows it; a typed name is its UTF-8.
TEST_F(FileDialogTest, SavesANewNameInACp932Folder) {
  const struct {
    const char* typed;  // nullptr: the preset name left as it is
    std::string name;
  } cases[] = {{nullptr, kJa + "2.nxl"}, {"新しい譜面.nxl", "新しい譜面.nxl"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::FileDialogRequest req = In(kJa);
    req.title = "名前を付けて保存";
    req.initialName = kJa + "2.nxl";
    Show(req, true);
    EXPECT_EQ(Child<QPushButton>("ok")->text(), QStringLiteral("保存"));
    EXPECT_EQ(Name()->text(), Shown(kJa + "2.nxl"));
    if (c.typed)
      Type(QString::fromUtf8(c.typed));
    else
      Key(Name(), Qt::Key_Return);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dlg_->Result().path, dir_.Path(kJa) + "/" + c.name);
    EXPECT_EQ(dlg_->Result().fileTitle, c.name);
    EXPECT_TRUE(asked_.empty());
  }
}

// An existing file is asked about; "No" keeps the dialog open, "Yes" takes the file.
TEST_F(FileDialogTest, OverwriteIsAskedAndNoKeepsTheDialog) {
  plat::FileDialogRequest req = In(kJa);
  req.title = "名前を付けて保存";
  req.initialName = kJa + ".nxl";
  Show(req, true);
  EXPECT_EQ(List()->currentRow(), 0) << "the preset name's item is chosen";
  answer_ = plat::MsgAnswer::No;
  Key(Name(), Qt::Key_Return);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].text, plat::PathShown(kJa + ".nxl") + " は既に存在します。\n上書きしますか?");
  EXPECT_EQ(asked_[0].title, "名前を付けて保存");
  EXPECT_EQ(asked_[0].buttons, plat::MsgButtons::YesNoDefaultNo);
  EXPECT_TRUE(dlg_->isVisible());
  EXPECT_TRUE(dlg_->Result().cancelled);

  answer_ = plat::MsgAnswer::Yes;
  Key(List(), Qt::Key_Return);
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(asked_.size(), 2u);
  EXPECT_EQ(dlg_->Result().path, dir_.Path(kJa) + "/" + kJa + ".nxl");

  // Without the prompt nothing is asked.
  req.overwritePrompt = false;
  Show(req, true);
  Key(Name(), Qt::Key_Return);
  EXPECT_TRUE(Accepted());
  EXPECT_EQ(asked_.size(), 2u);
}

// Enter on a folder goes in (the name field untouched), Backspace comes back out to it.
TEST_F(FileDialogTest, FolderEnteredByEnterAndLeftByBackspace) {
  Show(In(""), false);
  ASSERT_EQ(Items(), (QStringList{Shown(kKo), Shown(kJa)}));
  Key(List(), Qt::Key_Home);
  Key(List(), Qt::Key_Down);
  Key(List(), Qt::Key_Return);
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kJa));
  EXPECT_EQ(Items(), (QStringList{Shown(kJa + ".nxl")}));
  EXPECT_EQ(Name()->text(), QString());
  Key(List(), Qt::Key_Backspace);
  EXPECT_EQ(dlg_->Folder(), dir_.path());
  ASSERT_NE(List()->currentItem(), nullptr);
  EXPECT_EQ(List()->currentItem()->data(Qt::UserRole).toByteArray().toStdString(), kJa);
  EXPECT_FALSE(Accepted());
}

// What a typed name does: a folder (by name or by a path) is entered, a path's folder part must
// be there, an open dialog that wants an existing file says so, an empty name does nothing.
TEST_F(FileDialogTest, TypedNames) {
  const std::string ko = dir_.Path(kKo);
  const struct {
    std::string typed;
    std::string folderAfter;
    std::string chosen;  // empty: the dialog stays
    std::string asked;
  } cases[] = {
      {"", ko, "", ""},
      {"sub", ko + "/sub", "", ""},
      {"sub/c.nxl", ko, ko + "/sub/c.nxl", ""},
      {"sub/../a.nxl", ko, ko + "/a.nxl", ""},
      {dir_.path() + "/", dir_.path(), "", ""},
      {"..", dir_.path(), "", ""},
      {"none.nxl", ko, "", "none.nxl\nファイルが見つかりません。ファイル名を確認してください。"},
      {"nodir/x.nxl", ko, "", "nodir/x.nxl\nパスが見つかりません。パスを確認してください。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    asked_.clear();
    plat::FileDialogRequest req = In(kKo);
    req.mustExist = true;
    Show(req, false);
    Type(QString::fromStdString(c.typed));
    EXPECT_EQ(dlg_->Folder(), c.folderAfter);
    EXPECT_EQ(Accepted(), !c.chosen.empty());
    if (!c.chosen.empty()) {
      EXPECT_EQ(dlg_->Result().path, c.chosen);
    }
    EXPECT_EQ(asked_.empty() ? "" : asked_[0].text, c.asked);
    if (!asked_.empty()) {
      EXPECT_EQ(asked_[0].title, "譜面を開く");
    }
  }
}

// The full path as the initial name starts in its folder; a start that is no folder is the
// working folder; Escape cancels.
TEST_F(FileDialogTest, InitialPathAndEscape) {
  plat::FileDialogRequest req;
  req.initialName = dir_.Path(kKo) + "/" + kKoFile;
  Show(req, false);
  EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("開く"));
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo));
  EXPECT_EQ(Name()->text(), Shown(kKoFile));
  ASSERT_NE(List()->currentItem(), nullptr);
  EXPECT_EQ(List()->currentItem()->text(), Shown(kKoFile));
  Key(List(), Qt::Key_Escape);
  EXPECT_FALSE(dlg_->isVisible());
  EXPECT_TRUE(dlg_->Result().cancelled);

  req = In("none");
  Show(req, false);
  EXPECT_EQ(dlg_->Folder(), plat::AbsoluteCleanPath("."));
}

// The labels' Alt keys reach their controls; Tab goes from the name to the type.
TEST_F(FileDialogTest, KeyboardReachesEveryControl) {
  Show(In(kKo), false);
  dlg_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
  EXPECT_EQ(QApplication::focusWidget(), Name());
  QTest::keyClick(dlg_.get(), Qt::Key_T, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), Child<QComboBox>("type"));
  QTest::keyClick(dlg_.get(), Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), Name());
  Key(Name(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Child<QComboBox>("type"));
  QTest::keyClick(dlg_.get(), Qt::Key_I, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>("folder"));
}

// Two rows that show alike: the name typed is its own bytes, the row chosen is the row's; a save
// over either asks first, with No the default answer.
TEST_F(FileDialogTest, TwinsByTypedBytesThenByTheChosenRow) {
  dir_.Write("twins/" + kSongJa, "ja");
  dir_.Write("twins/曲.nxl", "u8");
  ASSERT_EQ(symlink(dir_.Path("none").c_str(), dir_.Path("twins/gone.nxl").c_str()), 0);
  const std::string twins = dir_.Path("twins");
  Show(In("twins"), false);
  ASSERT_EQ(Items(), (QStringList{"gone.nxl", "曲.nxl", "曲.nxl"}));
  Type(QStringLiteral("曲.nxl"));
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(dlg_->Result().path, twins + "/曲.nxl");

  Show(In("twins"), false);
  const int jaRow = List()->item(1)->data(Qt::UserRole).toByteArray().toStdString() == kSongJa ? 1 : 2;
  Key(List(), Qt::Key_Home);
  for (int i = 0; i < jaRow; ++i) Key(List(), Qt::Key_Down);
  Child<QPushButton>("ok")->click();
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(dlg_->Result().path, twins + "/" + kSongJa);

  for (const char* name : {"曲.nxl", "gone.nxl"}) {  // a dangling link is a name taken too
    SCOPED_TRACE(name);
    asked_.clear();
    answer_ = plat::MsgAnswer::Yes;
    plat::FileDialogRequest req = In("twins");
    req.title = "名前を付けて保存";
    Show(req, true);
    Type(QString::fromUtf8(name));
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].buttons, plat::MsgButtons::YesNoDefaultNo);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dlg_->Result().path, twins + "/" + name);
  }
}

// In a save dialog a folder row chosen makes the button open it, and Enter on the folder just
// left goes back in: the chart is never written beside the folder the user pointed at.
TEST_F(FileDialogTest, SaveEntersTheChosenFolder) {
  plat::FileDialogRequest req = In(kKo);
  req.title = "名前を付けて保存";
  req.initialName = "new.nxl";
  Show(req, true);
  auto* ok = Child<QPushButton>("ok");
  EXPECT_EQ(ok->text(), QStringLiteral("保存"));
  Key(List(), Qt::Key_Home);  // "sub"
  EXPECT_EQ(ok->text(), QStringLiteral("開く"));
  ok->click();
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo) + "/sub");
  EXPECT_EQ(ok->text(), QStringLiteral("保存"));
  EXPECT_EQ(Name()->text(), QStringLiteral("new.nxl"));
  Key(List(), Qt::Key_Backspace);
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo));
  Key(List(), Qt::Key_Return);  // on the folder just left
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo) + "/sub");
  EXPECT_FALSE(Accepted());
  Key(Name(), Qt::Key_Return);
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(dlg_->Result().path, dir_.Path(kKo) + "/sub/new.nxl");
  EXPECT_TRUE(asked_.empty());
}

// Names in the order they are read; a typed pattern lists its matches until a type is picked.
TEST_F(FileDialogTest, NaturalOrderAndTypedPatterns) {
  for (const char* n : {"Song 10.nxl", "song 9.nxl", "SONG 100.nxl", "song 1.s4k", "Disc 10/x", "disc 9/x"})
    dir_.Write(std::string("mixed/") + n, "");
  Show(In("mixed"), true);
  EXPECT_EQ(Items(), (QStringList{"disc 9", "Disc 10", "song 9.nxl", "Song 10.nxl", "SONG 100.nxl"}));
  Type(QStringLiteral("*.s4k"));
  EXPECT_FALSE(Accepted());
  EXPECT_EQ(Items(), (QStringList{"disc 9", "Disc 10", "song 1.s4k"}));
  auto* type = Child<QComboBox>("type");
  type->activated(type->currentIndex());  // the user picks a type again
  EXPECT_EQ(Items().size(), 5);
}

// The location field takes a folder typed there, never a file; Ctrl+L reaches it,
// Alt+Up goes up, F5 lists again, Ctrl+H shows hidden names; places go where they say.
TEST_F(FileDialogTest, LocationKeysAndPlaces) {
  plat::FileDialogRequest req = In(kKo);
  req.places = {dir_.Path(kJa)};
  Show(req, false);
  dlg_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg_.get()));
  auto* folder = Child<QLineEdit>("folder");
  QTest::keyClick(dlg_.get(), Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(QApplication::focusWidget(), folder);
  folder->setText(Shown(dir_.Path(kKo) + "/sub"));
  Key(folder, Qt::Key_Return);
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo) + "/sub");
  EXPECT_FALSE(Accepted());
  QTest::keyClick(dlg_.get(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo));
  dir_.Write(kKo + "/late.nxl", "");
  QTest::keyClick(dlg_.get(), Qt::Key_F5);
  EXPECT_TRUE(Items().contains("late.nxl"));
  QTest::keyClick(dlg_.get(), Qt::Key_H, Qt::ControlModifier);
  EXPECT_TRUE(Items().contains(".hidden.nxl"));

  auto* places = Child<QListWidget>("places");
  ASSERT_GE(places->count(), 2);
  EXPECT_EQ(places->item(0)->text(), QStringLiteral("ホーム"));
  EXPECT_EQ(places->item(1)->text(), Shown(dir_.Path(kJa)));
  QTest::keyClick(dlg_.get(), Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), places);
  places->setCurrentRow(1);
  Key(places, Qt::Key_Return);
  EXPECT_EQ(dlg_->Folder(), dir_.Path(kJa));
  EXPECT_FALSE(Accepted());

  folder->setText(Shown(dir_.Path(kJa) + "/" + kJa + ".nxl"));  // a file is no place to go
  Key(folder, Qt::Key_Return);
  EXPECT_FALSE(Accepted());
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].text, "フォルダーではありません: " + plat::PathShown(dir_.Path(kJa) + "/" + kJa + ".nxl"));
  EXPECT_EQ(folder->text(), Shown(dir_.Path(kJa)));
}

// In the save dialog, a location that is no folder is said and nothing is written; the field
// then shows the folder listed, where the name typed next is saved.
TEST_F(FileDialogTest, ALocationThatIsNoFolderWritesNothing) {
  plat::FileDialogRequest req = In(kKo);
  req.title = "名前を付けて保存";
  Show(req, true);
  auto* folder = Child<QLineEdit>("folder");
  for (const std::string& typed : {dir_.Path(kKo) + "/Songs2", std::string("sub/none/deeper")}) {
    SCOPED_TRACE(typed);
    asked_.clear();
    folder->setText(QString::fromStdString(typed));
    Key(folder, Qt::Key_Return);
    EXPECT_FALSE(Accepted());
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_TRUE(asked_[0].text.starts_with("フォルダーが見つかりません: ")) << asked_[0].text;
    EXPECT_EQ(dlg_->Folder(), dir_.Path(kKo));
    EXPECT_EQ(folder->text(), Shown(dir_.Path(kKo)));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.Path(kKo) + "/Songs2"));
  // Typed and left without Enter: the field gives way to the folder listed.
  folder->setFocus();
  folder->setText(QString::fromStdString(dir_.Path(kJa)));
  QFocusEvent toItsMenu(QEvent::FocusOut, Qt::PopupFocusReason);  // the field's own menu keeps it
  QApplication::sendEvent(folder, &toItsMenu);
  EXPECT_EQ(folder->text(), QString::fromStdString(dir_.Path(kJa)));
  Name()->setFocus();
  EXPECT_EQ(folder->text(), Shown(dir_.Path(kKo)));
  asked_.clear();
  Type(QStringLiteral("new.nxl"));
  EXPECT_TRUE(asked_.empty());
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(dlg_->Result().path, dir_.Path(kKo) + "/new.nxl");
}

// A row chosen in a CP932 folder names its file there; once the folder is left, the name line's
// text is saved as text typed (UTF-8), as typing it would.
TEST_F(FileDialogTest, AChosenRowsBytesStayInItsFolder) {
  plat::FileDialogRequest req = In(kJa);
  req.title = "名前を付けて保存";
  Show(req, true);
  ASSERT_EQ(Items(), QStringList{Shown(kJa + ".nxl")});
  List()->setCurrentRow(0);
  EXPECT_EQ(Name()->text(), Shown(kJa + ".nxl"));
  Key(List(), Qt::Key_Backspace);
  ASSERT_EQ(dlg_->Folder(), dir_.path());
  Child<QPushButton>("ok")->click();
  EXPECT_TRUE(asked_.empty());
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(dlg_->Result().path, dir_.Path(plat::PathShown(kJa + ".nxl")));
  EXPECT_EQ(dlg_->Result().fileTitle, plat::PathShown(kJa + ".nxl"));
}

// The folder shown (and its parent) removed: up reaches the nearest folder that is left.
TEST_F(FileDialogTest, UpFromARemovedFolder) {
  dir_.Write("gone/deeper/x.nxl", "");
  Show(In("gone/deeper"), false);
  std::filesystem::remove_all(dir_.Path("gone"));
  Key(List(), Qt::Key_Backspace);
  EXPECT_EQ(dlg_->Folder(), dir_.path());
  EXPECT_TRUE(asked_.empty());
}

// A folder that may be gone through but not listed says so in the dialog, and a name typed
// there is still saved there (run as a user without the right to list it).
TEST_F(FileDialogTest, AFolderThatCannotBeListedSaysSo) {
  if (geteuid() != 0 && getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  dir_.Write("locked/a.nxl", "");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.Path("locked").c_str(), 0311), 0);
  if (seteuid(65534) != 0) GTEST_SKIP() << "no other user to act as";
  plat::FileDialogRequest req = In("locked");
  req.title = "名前を付けて保存";
  Show(req, true);
  Type(QStringLiteral("new.nxl"));
  const bool back = seteuid(0) == 0;
  ASSERT_TRUE(back);
  for (const Asked& a : asked_) ADD_FAILURE() << a.text;
  EXPECT_EQ(dlg_->Folder(), dir_.Path("locked"));
  EXPECT_TRUE(Items().isEmpty());
  auto* note = Child<QLabel>("note");
  EXPECT_FALSE(note->isHidden());
  EXPECT_TRUE(note->text().contains(QStringLiteral("アクセスが許可されていません")));
  ASSERT_TRUE(Accepted());
  EXPECT_EQ(dlg_->Result().path, dir_.Path("locked/new.nxl"));
}

// A folder that may not be gone through: going there says why, and the dialog stays where it was.
TEST_F(FileDialogTest, AFolderThatCannotBeEnteredSaysWhy) {
  if (geteuid() != 0 && getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  dir_.Write("shut/a.nxl", "");
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir_.Path("shut").c_str(), 0700), 0);
  if (seteuid(65534) != 0) GTEST_SKIP() << "no other user to act as";
  Show(In(""), false);
  Type(QStringLiteral("shut"));
  const bool back = seteuid(0) == 0;
  ASSERT_TRUE(back);
  EXPECT_EQ(dlg_->Folder(), dir_.path());
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].text, dir_.Path("shut") + "\nフォルダーを開けません: アクセスが許可されていません。");
  EXPECT_FALSE(Accepted());
}

}  // namespace
