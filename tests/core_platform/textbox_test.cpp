// The multi-line text box's paste: nothing to paste does nothing, text pastes as ever.
#include "platform/qtui/textbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <functional>

#include "empty_clipboard.h"
#include "qtapp.h"

namespace {

class TextBoxTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::EnsureQApplication(); }
  void TearDown() override { QGuiApplication::clipboard()->clear(); }
};

// A bare QPlainTextEdit ends the program on the second of these at the first paste key.
using testsupport::kNothingToPaste;

TEST_F(TextBoxTest, ThePasteKeysWithNothingOnTheClipboardLeaveTheTextAsItWas) {
  plat::PlainTextBox box;
  box.setPlainText(QStringLiteral("#ANY 1\n#ANY 2"));
  box.selectAll();  // a paste would replace the selection
  for (const auto& c : kNothingToPaste) {
    for (const QKeyCombination key : {Qt::ControlModifier | Qt::Key_V, Qt::ShiftModifier | Qt::Key_Insert}) {
      SCOPED_TRACE(std::string(c.name) + " " + QKeySequence(key).toString().toStdString());
      c.empty();
      QTest::keyClick(&box, key.key(), key.keyboardModifiers());
      EXPECT_EQ(box.toPlainText(), QStringLiteral("#ANY 1\n#ANY 2"));
      EXPECT_TRUE(box.textCursor().hasSelection());
    }
  }
}

// A drop or the middle button hands the data to the box directly.
TEST_F(TextBoxTest, DataWithoutAFormatOrNoneIsNeitherTakenNorInserted) {
  plat::PlainTextBox box;
  box.setPlainText(QStringLiteral("#ANY 1"));
  QMimeData none;
  EXPECT_FALSE(box.canInsertFromMimeData(nullptr));
  EXPECT_FALSE(box.canInsertFromMimeData(&none));
  box.insertFromMimeData(nullptr);
  box.insertFromMimeData(&none);
  EXPECT_EQ(box.toPlainText(), QStringLiteral("#ANY 1"));

  QMimeData text;
  text.setText(QStringLiteral("#ANY 2"));
  EXPECT_TRUE(box.canInsertFromMimeData(&text));
  box.moveCursor(QTextCursor::End);
  box.insertFromMimeData(&text);
  EXPECT_EQ(box.toPlainText(), QStringLiteral("#ANY 1#ANY 2"));
}

TEST_F(TextBoxTest, TextOnTheClipboardPastesWithEitherKeyAndNotIntoAReadOnlyBox) {
  plat::PlainTextBox box;
  QGuiApplication::clipboard()->setText(QStringLiteral("#WAV01 a.wav\n"));
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(box.toPlainText(), QStringLiteral("#WAV01 a.wav\n#WAV01 a.wav\n"));

  box.setReadOnly(true);
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(box.toPlainText(), QStringLiteral("#WAV01 a.wav\n#WAV01 a.wav\n"));
}

}  // namespace
