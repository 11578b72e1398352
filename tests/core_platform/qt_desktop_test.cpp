// The Qt desktop driven headless: dialogs are answered by a timer that works the modal widget.
#include "platform/qtui/qt_desktop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/core/folderlist.h"
#include "platform/core/pathtext.h"
#include "platform/qtui/filedialog.h"
#include "qtapp.h"
#include "temp_dir.h"

namespace {

// Each test gets a fresh QtDesktop in desk_. A test answers a dialog by calling WhenModal before
// the desktop call that blocks on that dialog, because the answer can only run from the dialog's
// own event loop.
class QtDesktopTest : public testing::Test {
 protected:
  // EnsureQApplication returns at once if an application already exists, so every widget test in
  // the program shares one instance.
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  // Runs act on the modal dialog as soon as it is shown; the test fails if none comes.
  static void WhenModal(std::function<void(QWidget*)> act) {
    // The timer has no parent. The lambda deletes it with deleteLater once it has acted or given
    // up, so nothing else owns it.
    auto* timer = new QTimer;  // deleted by itself once done
    timer->setInterval(10);
    // tries is captured by value in a mutable lambda, so each timer keeps its own count. 500 tries
    // at 10 ms give about five seconds for a dialog to appear.
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries = 0]() mutable {
      QWidget* w = QApplication::activeModalWidget();
      if (!w && ++tries <= 500) return;
      // Without the stop, the next tick would run act again on whatever modal widget is active
      // then, such as a box that act itself opened.
      timer->stop();
      timer->deleteLater();
      // w is null here only after the tries ran out. ADD_FAILURE records the failure without
      // ending the test.
      if (w)
        act(w);
      else
        ADD_FAILURE() << "no modal dialog appeared";
    });
    timer->start();
  }
  // The whole button text is compared, mnemonic included, so labels are given as the dialog sets
  // them, e.g. "いいえ(&N)". Only the first matching button is clicked.
  static void ClickButton(QWidget* w, const QString& label) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == label) {
        b->click();
        return;
      }
    ADD_FAILURE() << "no button " << label.toStdString();
  }
  plat::QtDesktop desk_;
};

// The box is inspected from inside the timer callback while MessageBox blocks. The values are
// copied out so they can be checked after the call returns and the box is gone.
TEST_F(QtDesktopTest, MessageBoxShowsJapaneseAndMapsTheAnswer) {
  QString seenTitle, seenText;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  int buttons = 0;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    seenTitle = box->windowTitle();
    seenText = box->text();
    seenIcon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    // Clicking No out of Yes/No/Cancel must come back as MsgAnswer::No.
    ClickButton(w, QStringLiteral("いいえ(&N)"));
  });
  plat::MsgAnswer a =
      desk_.MessageBox("変更を保存しますか?", "確認", plat::MsgButtons::YesNoCancel, plat::MsgIcon::Question);
  EXPECT_EQ(a, plat::MsgAnswer::No);
  EXPECT_EQ(seenTitle, QStringLiteral("確認"));
  EXPECT_EQ(seenText, QStringLiteral("変更を保存しますか?"));
  EXPECT_EQ(seenIcon, QMessageBox::Question);
  EXPECT_EQ(buttons, 3);
}

// reject() stands for the Escape key. A set with a Cancel button gives Cancel, and the set with
// only Ok gives Ok.
TEST_F(QtDesktopTest, MessageBoxEscapeGivesTheCancellingAnswer) {
  const struct {
    plat::MsgButtons buttons;
    plat::MsgAnswer onEscape;
  } cases[] = {
      {plat::MsgButtons::OkCancel, plat::MsgAnswer::Cancel},
      {plat::MsgButtons::OkCancelDefaultCancel, plat::MsgAnswer::Cancel},
      {plat::MsgButtons::YesNoCancel, plat::MsgAnswer::Cancel},
      {plat::MsgButtons::Ok, plat::MsgAnswer::Ok},
      {plat::MsgButtons::RetryCancel, plat::MsgAnswer::Cancel},
  };
  for (const auto& c : cases) {
    // The trace shows the set's numeric value.
    SCOPED_TRACE(static_cast<int>(c.buttons));
    // A new WhenModal is queued for each case. The previous timer has already stopped itself.
    WhenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->reject(); });
    EXPECT_EQ(desk_.MessageBox("m", "t", c.buttons, plat::MsgIcon::None), c.onEscape);
  }
}

// Enter answers with the default button: the first one, or No or Cancel where the set says so.
TEST_F(QtDesktopTest, MessageBoxEnterTakesTheDefaultButton) {
  const struct {
    plat::MsgButtons buttons;
    plat::MsgAnswer onEnter;
  } cases[] = {
      {plat::MsgButtons::YesNo, plat::MsgAnswer::Yes},
      {plat::MsgButtons::YesNoDefaultNo, plat::MsgAnswer::No},
      {plat::MsgButtons::OkCancel, plat::MsgAnswer::Ok},
      {plat::MsgButtons::OkCancelDefaultCancel, plat::MsgAnswer::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    // Enter is imitated by clicking defaultButton(). This needs the desktop to set a default
    // button for every set in the table.
    WhenModal([](QWidget* w) { static_cast<QMessageBox*>(w)->defaultButton()->click(); });
    EXPECT_EQ(desk_.MessageBox("m", "t", c.buttons, plat::MsgIcon::None), c.onEnter);
  }
}

// Accepting returns the edited text with cancelled false. Rejecting returns cancelled true.
TEST_F(QtDesktopTest, InputBoxAcceptAndCancel) {
  QString seenDefault;
  WhenModal([&](QWidget* w) {
    auto* dlg = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(dlg, nullptr);
    seenDefault = dlg->textValue();
    // Full-width digits and kanji must come back as the same text in the std::string.
    dlg->setTextValue(QStringLiteral("１２ 小節"));
    dlg->accept();
  });
  plat::InputResult r = desk_.InputBox("小節数", "入力", "10");
  EXPECT_EQ(seenDefault, QStringLiteral("10"));
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.text, "１２ 小節");

  // The second call is checked for cancelled only.
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_TRUE(desk_.InputBox("p", "t", "x").cancelled);
}

// With the toolkit's Japanese translations the standard dialogs speak the program's language.
TEST_F(QtDesktopTest, StandardDialogsAreInJapanese) {
  // The translations are loaded before either dialog in this test is shown. The message names the
  // package that supplies them.
  ASSERT_TRUE(plat::LoadToolkitTranslations()) << "qt6-translations-l10n is not installed";
  QStringList inputButtons, fileTexts;
  WhenModal([&](QWidget* w) {
    for (QPushButton* b : w->findChildren<QPushButton*>()) inputButtons << b->text();
    static_cast<QDialog*>(w)->reject();
  });
  desk_.InputBox("小節数", "入力", "10");
  EXPECT_TRUE(inputButtons.contains(QStringLiteral("キャンセル"))) << inputButtons.join('|').toStdString();

  // Labels and buttons are both collected, so the English "Cancel" and "File &name:" can be ruled
  // out as well as "キャンセル" found.
  WhenModal([&](QWidget* w) {
    for (QLabel* l : w->findChildren<QLabel*>()) fileTexts << l->text();
    for (QPushButton* b : w->findChildren<QPushButton*>()) fileTexts << b->text();
    static_cast<QDialog*>(w)->reject();
  });
  plat::FileDialogRequest req;
  req.title = "開く";
  req.filter = "すべてのファイル (*.*)|*.*";
  desk_.OpenFileDialog(req);
  const std::string all = fileTexts.join('|').toStdString();
  EXPECT_TRUE(fileTexts.contains(QStringLiteral("キャンセル"))) << all;
  EXPECT_FALSE(fileTexts.contains(QStringLiteral("Cancel"))) << all;
  EXPECT_FALSE(fileTexts.contains(QStringLiteral("File &name:"))) << all;
}

// The file dialogs are the byte-keeping ones; their questions are the desktop's message boxes.
TEST_F(QtDesktopTest, FileDialogAsksThroughTheMessageBox) {
  testsupport::TempDir dir;
  // These bytes are not valid UTF-8, so the dialog has to keep the folder name as bytes to find
  // the file.
  const std::string folder = "\x83\x5c\x95\x5c";  // "ソ表" in CP932
  dir.Write(folder + "/" + folder + ".nxl", "x");
  plat::FileDialogRequest req;
  req.title = "開く";
  // The filter is "description|pattern" pairs joined by '|' with a trailing '|'. filterIndex 2
  // picks "譜面|*.nxl", and the same index must come back in the result.
  req.filter = "A形式|*.a|譜面|*.nxl|";
  req.filterIndex = 2;
  req.initialDir = dir.Path(folder);
  req.mustExist = true;
  QString asked, askedTitle;
  WhenModal([&](QWidget* w) {
    auto* dlg = dynamic_cast<plat::PathDialog*>(w);
    ASSERT_NE(dlg, nullptr);
    auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("name"));
    name->setText(QStringLiteral("none.nxl"));
    // The second WhenModal is queued before the click, because the click is what shows the message
    // box.
    WhenModal([&](QWidget* box) {
      auto* m = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(m, nullptr);
      asked = m->text();
      askedTitle = m->windowTitle();
      m->accept();
    });
    ClickButton(dlg, QStringLiteral("開く"));
    // With mustExist, a name that is not there leaves the dialog open after the box, so a second
    // try can follow in the same dialog.
    ASSERT_TRUE(dlg->isVisible()) << "a missing file keeps the dialog";
    // PathShown gives the text the field shows for the CP932 name. The dialog must turn it back
    // into the original bytes, as r.path and r.fileTitle check.
    name->setText(QString::fromStdString(plat::PathShown(folder + ".nxl")));
    ClickButton(dlg, QStringLiteral("開く"));
  });
  const plat::FileDialogResult r = desk_.OpenFileDialog(req);
  // The question is the typed name, a newline and the fixed sentence, and its title is the
  // dialog's title.
  EXPECT_EQ(asked, QStringLiteral("none.nxl\nファイルが見つかりません。ファイル名を確認してください。"));
  EXPECT_EQ(askedTitle, QStringLiteral("開く"));
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.path, dir.Path(folder) + "/" + folder + ".nxl");
  EXPECT_EQ(r.fileTitle, folder + ".nxl");
  EXPECT_EQ(r.filterIndex, 2);

  // On a cancelled save, the request's filterIndex still comes back.
  WhenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  const plat::FileDialogResult none = desk_.SaveFileDialog(req);
  EXPECT_TRUE(none.cancelled);
  EXPECT_EQ(none.filterIndex, 2);
}

// Two true calls then one false clear the override cursor, so the desktop keeps at most one
// override. A further false leaves it cleared.
TEST_F(QtDesktopTest, WaitCursorCallsBalance) {
  desk_.SetWaitCursor(true);
  desk_.SetWaitCursor(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  desk_.SetWaitCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  desk_.SetWaitCursor(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtDesktopTest, FilePropertiesAndStartProgram) {
  testsupport::TempDir dir;
  // No WhenModal is queued here, so for a missing path the call must return false without showing
  // a box.
  EXPECT_FALSE(desk_.ShowFileProperties(dir.Path("none")));
  std::string f = dir.Write("譜面.nxl", "abc");
  QString shown;
  WhenModal([&](QWidget* w) {
    shown = static_cast<QMessageBox*>(w)->text();
    static_cast<QMessageBox*>(w)->accept();
  });
  EXPECT_TRUE(desk_.ShowFileProperties(f));
  EXPECT_TRUE(shown.contains(QStringLiteral("譜面.nxl")));
  EXPECT_TRUE(shown.contains(QStringLiteral("3 バイト")));

  std::string marker = dir.Path("started");
  // The command writes "ok" to the marker, which the shell gets as $0. StartProgram does not wait,
  // so the test polls for the marker for up to two seconds.
  ASSERT_TRUE(desk_.StartProgram("/bin/sh", {"-c", "echo ok > \"$0\"", marker}));
  for (int i = 0; i < 200 && !dir.Exists("started"); ++i) QThread::msleep(10);
  EXPECT_TRUE(dir.Exists("started"));
  EXPECT_FALSE(desk_.StartProgram(dir.Path("no-such-program"), {}));
}

// The program and its arguments reach the started program as the bytes they are, in a folder
// whose name is not UTF-8; a program without "/" is looked up on PATH; one that is not there fails.
TEST_F(QtDesktopTest, StartProgramKeepsTheBytesOfProgramAndArguments) {
  testsupport::TempDir dir;
  const std::string folder = "w\xb3\xeb\xb7\xa1";  // CP949
  const std::string script =
      dir.Write(folder + "/play.sh", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$0\" > \"$2.part\"\nmv \"$2.part\" \"$2\"\n");
  ASSERT_EQ(chmod(script.c_str(), 0755), 0);
  const std::string arg = dir.Path(folder) + "/\x83\x5c\x95\x5c.nxl";  // CP932
  const std::string out = dir.Path(folder) + "/out";
  ASSERT_TRUE(desk_.StartProgram(script, {arg, out}));
  std::string got;
  // The script wrote its own path as $0 and its first argument, so the exact bytes of the program
  // and the argument must both arrive.
  for (int i = 0; i < 2000 && (got = testsupport::ReadAll(out)).empty(); ++i) QThread::msleep(10);
  EXPECT_EQ(got, arg + "|" + script);

  // "sh" has no slash, so it is looked up on PATH. The call returns after the program ends, so out
  // can be read at once.
  ASSERT_TRUE(desk_.StartProgramAndWait("sh", {"-c", "printf ok > \"$0\"", out}, 60000));
  EXPECT_EQ(testsupport::ReadAll(out), "ok");
  EXPECT_FALSE(desk_.StartProgram("no-such-program-of-mirkan", {}));
  EXPECT_FALSE(desk_.StartProgram(dir.Path(folder) + "/none", {}));
}

// A local path becomes a file URL byte for byte: the names that are not UTF-8 stay percent-encoded.
TEST_F(QtDesktopTest, LocalFileUrlKeepsTheBytes) {
  // The space, '#' and '%' are percent-encoded too; an unencoded '#' would start a fragment.
  const QUrl url = plat::LocalFileUrl("/tmp/\x83\x5c\x95\x5c/a b#%.chm");
  EXPECT_TRUE(url.isValid());
  EXPECT_TRUE(url.isLocalFile());
  EXPECT_EQ(url.toEncoded().toStdString(), "file:///tmp/%83%5C%95%5C/a%20b%23%25.chm");
  // A relative name is made absolute. AbsoluteCleanPath starts with '/', which gives the three
  // slashes after "file:".
  EXPECT_EQ(plat::LocalFileUrl("x.chm").toEncoded().toStdString(), "file://" + plat::AbsoluteCleanPath("x.chm"));
}

// The properties of a file in a folder whose name is not UTF-8 are read from its bytes and shown
// as text.
TEST_F(QtDesktopTest, FilePropertiesOfAFolderNotInUtf8) {
  testsupport::TempDir dir;
  const std::string folder = "\x83\x5c\x95\x5c";
  // The file name bytes are not valid UTF-8 either, so both the folder and the name must be shown
  // from bytes.
  const std::string f = dir.Write(folder + "/\xb0\xa1.nxl", "abcd");
  QString shown, title;
  WhenModal([&](QWidget* w) {
    shown = static_cast<QMessageBox*>(w)->text();
    title = w->windowTitle();
    static_cast<QMessageBox*>(w)->accept();
  });
  EXPECT_TRUE(desk_.ShowFileProperties(f));
  // The expected name is built with PathShown as well, so the test does not depend on how
  // undecodable bytes are displayed.
  const QString name = QString::fromStdString(plat::PathShown("\xb0\xa1.nxl"));
  EXPECT_TRUE(shown.contains(QStringLiteral("名前: ") + name)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("場所: ") + QString::fromStdString(plat::PathShown(dir.Path(folder)))))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("4 バイト")));
  EXPECT_EQ(title, name + QStringLiteral("のプロパティ"));
}

// A start that waits: it returns once the program has ended, or after the wait with the program
// still running; a program that cannot start is said so at once.
TEST_F(QtDesktopTest, StartProgramAndWaitReturnsWhenTheProgramHasEndedOrTheWaitIsOver) {
  testsupport::TempDir dir;
  const std::string marker = dir.Path("done");
  // The program writes only after sleeping 0.2 s, so finding "ok" right after the call shows the
  // call waited for the end.
  ASSERT_TRUE(desk_.StartProgramAndWait("/bin/sh", {"-c", "sleep 0.2; echo ok > \"$0\"", marker}, 60000));
  EXPECT_EQ(dir.Read("done"), "ok\n") << "the program had ended";

  // One that runs on is left running once the wait is over.
  const std::string pidFile = dir.Path("pid");
  const auto before = std::chrono::steady_clock::now();
  // exec keeps the pid that echo $$ wrote, so the pid file names the sleeping process. The call
  // returns true after about 300 ms while that process runs on.
  ASSERT_TRUE(desk_.StartProgramAndWait("/bin/sh", {"-c", "echo $$ > \"$0\"; exec sleep 600", pidFile}, 300));
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(300));
  std::string pid;
  for (int i = 0; i < 2000 && (pid = dir.Read("pid")).empty(); ++i) QThread::msleep(10);
  ASSERT_FALSE(pid.empty());
  // kill succeeding shows the process was still alive, and it also stops it.
  EXPECT_EQ(kill(std::stoi(pid), SIGKILL), 0) << "still running";

  // A program that cannot start returns false without waiting out the 60 seconds.
  EXPECT_FALSE(desk_.StartProgramAndWait(dir.Path("no-such-program"), {}, 60000));
}

}  // namespace
