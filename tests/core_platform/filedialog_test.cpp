// The byte-keeping file dialog, driven by keys on a real folder whose names are not UTF-8.
#include "platform/qtui/filedialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "platform/core/pathtext.h"
#include "qtapp.h"
#include "temp_dir.h"

namespace {

const std::string kKo = "w\xb3\xeb\xb7\xa1";  // a folder named in CP949, as unpacked from an archive
const std::string kJa = "\x83\x5c\x95\x5c";   // "ソ表" in CP932 (both trail bytes are "\")
const std::string kKoFile = "\xb0\xa1.nxl";   // a CP949 file name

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

}  // namespace
