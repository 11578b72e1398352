// Picture files written through the one writer.
#include "imagefile.h"

#include <QBuffer>
#include <QImageWriter>

#include "platform/core/pathtext.h"
#include "platform/core/textfile.h"

namespace plat {

// The extension counts only when its dot lies in the last name and is not that name's first
// character, so "/x/Shot.JPG" asks for "jpg" while "/x/.png" and "/a.b/pic" fall back to PNG; it
// is lowercased before it is sought among the writable formats.
QByteArray ImageFormatOfPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    const QByteArray ext = QByteArray::fromStdString(path.substr(dot + 1)).toLower();
    if (!ext.isEmpty() && QImageWriter::supportedImageFormats().contains(ext)) return ext;
  }
  return "png";
}

// The picture is encoded whole in memory first, so a null image or a format the toolkit cannot
// write fails before the file is touched; on success WriteFileAtomic fills error itself.
bool WriteImageFile(const QImage& image, const std::string& path, const QByteArray& format, std::string& error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format.constData())) {
    error = PathShown(path) + ": 画像を " + format.toUpper().toStdString() + " 形式にできませんでした。";
    return false;
  }
  return WriteFileAtomic(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), error);
}

}  // namespace plat
