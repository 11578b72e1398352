/*
 * Shows a picture on a black widget: whatever picture the source returns at paint time is drawn at
 * the top-left. File drops on the widget become the FilesDropped signal.
 */
#include "chartview/picturebox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

#include "platform/gfx/pathsource.h"

namespace mk {

PictureBox::PictureBox(Source source, QWidget* parent) : QWidget(parent), source_(std::move(source)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  setAutoFillBackground(true);
}

void PictureBox::SetAcceptFiles(bool on) { setAcceptDrops(on); }

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  // With no source, or a source returning null, only the black fill is painted.
  if (const plat::Picture* pic = source_ ? source_() : nullptr) p.drawImage(0, 0, pic->Image());
}

// The drag is accepted only when the data yields at least one path, so other drags are refused.
void PictureBox::dragEnterEvent(QDragEnterEvent* e) {
  if (!plat::DroppedPaths(e->mimeData()).empty()) e->acceptProposedAction();
}

void PictureBox::dropEvent(QDropEvent* e) {
  const std::vector<std::string> files = plat::DroppedPaths(e->mimeData());
  if (files.empty()) return;
  e->acceptProposedAction();
  emit FilesDropped(files);
}

}  // namespace mk
