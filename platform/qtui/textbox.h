// The program's multi-line text box: a plain text edit that a paste without data leaves alone.
#pragma once
#include <QPlainTextEdit>

class QKeyEvent;
class QMimeData;

namespace plat {

// A QPlainTextEdit whose paste does nothing when there is no data to paste. Qt 6.4's text
// control reads the first format of the pasted data without looking whether there is one, so a
// paste from a clipboard that no program owns (under X11 the data then holds no format) ended
// the program. Pasting, dropping and the middle-button paste of text work as in the base class.
class PlainTextBox : public QPlainTextEdit {
 public:
  explicit PlainTextBox(QWidget* parent = nullptr);

  // Public so that a paste of any data can be tried on the box as the key, the menu, a drop or
  // the middle button would make it.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// True when source holds at least one format (a null source holds none).
bool HasPasteData(const QMimeData* source);

}  // namespace plat
