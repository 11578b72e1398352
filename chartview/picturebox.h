// A widget that shows a picture with a persistent image (a plain picture or a canvas with its
// overlay). The canvas box also takes files dropped on it.
#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"

namespace mk {

class PictureBox : public QWidget {
  Q_OBJECT

 public:
  using Source = std::function<const plat::Picture*()>;
  explicit PictureBox(Source source, QWidget* parent = nullptr);
  void SetAcceptFiles(bool on);

 signals:
  void FilesDropped(const std::vector<std::string>& paths);  // the paths' bytes

 protected:
  void paintEvent(QPaintEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  Source source_;
};

}  // namespace mk
