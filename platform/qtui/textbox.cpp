// The multi-line text box with the guarded paste.
#include "platform/qtui/textbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>

namespace plat {

bool HasPasteData(const QMimeData* source) { return source && !source->formats().isEmpty(); }

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const {
  return HasPasteData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PlainTextBox::insertFromMimeData(const QMimeData* source) {
  if (HasPasteData(source)) QPlainTextEdit::insertFromMimeData(source);
}

// The paste keys (Ctrl+V, Shift+Insert) are taken here too: with nothing on the clipboard they
// do nothing at all, whichever way the text control would go on to paste.
void PlainTextBox::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Paste) && !HasPasteData(QGuiApplication::clipboard()->mimeData())) {
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

}  // namespace plat
