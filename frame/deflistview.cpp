// Definition list widget: handlers after the base handling.
#include "frame/deflistview.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace mk {

// Tracking on the viewport makes mouseMove fire without a button held.
DefListView::DefListView(QWidget* parent) : QTreeWidget(parent) { viewport()->setMouseTracking(true); }

int DefListView::SelectedRow() const {
  const QList<QTreeWidgetItem*> sel = selectedItems();
  return sel.isEmpty() ? 0 : indexOfTopLevelItem(sel.first()) + 1;
}

void DefListView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    // No drag, rubber band or editing starts from a right press: only the row changes.
    QTreeWidgetItem* it = itemAt(e->position().toPoint());
    // Remembered for the release, which asks for a menu only after a press on a row.
    rightOnRow_ = it != nullptr;
    if (it) setCurrentItem(it);
    e->accept();
    return;
  }
  QTreeWidget::mousePressEvent(e);
}

void DefListView::mouseReleaseEvent(QMouseEvent* e) {
  QTreeWidget::mouseReleaseEvent(e);  // emits the item click first
  // Classic button codes; any other button gives 0 and is still passed to mouseUp.
  const int button = e->button() == Qt::LeftButton     ? 1
                     : e->button() == Qt::RightButton  ? 2
                     : e->button() == Qt::MiddleButton ? 4
                                                       : 0;
  if (mouseUp) mouseUp(button, e->globalPosition().toPoint());
  if (button == 2 && rightOnRow_ && menuRequest) menuRequest(e->globalPosition().toPoint());
  // Cleared after every right release, so a later right click below the rows opens no menu.
  if (button == 2) rightOnRow_ = false;
}

void DefListView::keyPressEvent(QKeyEvent* e) {
  // Shift+F10 counts only with Shift alone; Ctrl+Shift gives ClassicShift 3.
  const bool menuKey = e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && ClassicShift(e->modifiers()) == 1);
  if (!menuKey) {
    QTreeWidget::keyPressEvent(e);
    return;
  }
  // Accepted even without a handler, so the list itself never acts on these keys.
  e->accept();
  if (!menuRequest) return;
  // Under the selected row, or at the list's corner when no row is selected.
  QPoint at(0, 0);
  if (QTreeWidgetItem* it = currentItem()) {
    // Scrolled into view first, so that the point under the row lies inside the viewport.
    scrollToItem(it);
    at = visualItemRect(it).bottomLeft();
  }
  menuRequest(viewport()->mapToGlobal(at));
}

// Accepted and ignored: the menu comes only through menuRequest.
void DefListView::contextMenuEvent(QContextMenuEvent* e) { e->accept(); }

void DefListView::keyReleaseEvent(QKeyEvent* e) {
  QTreeWidget::keyReleaseEvent(e);
  // A held key reports once, on its real release.
  if (e->isAutoRepeat()) return;
  if (keyUp) keyUp(ClassicKeyCode(e->key()), ClassicShift(e->modifiers()));
}

void DefListView::mouseMoveEvent(QMouseEvent* e) {
  QTreeWidget::mouseMoveEvent(e);
  if (mouseMove) mouseMove();
}

int ClassicKeyCode(int qtKey) {
  // Qt's codes for letters and digits equal their ASCII upper-case codes (Key_A is 65), so they
  // pass through unchanged.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  switch (qtKey) {
    case Qt::Key_Delete: return 46;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    default: return 0;
  }
}

int ClassicShift(Qt::KeyboardModifiers m) {
  // For example, Ctrl+Shift gives 1 | 2 = 3, and Shift+Alt gives 5.
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace mk
