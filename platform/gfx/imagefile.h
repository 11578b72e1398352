// Pictures written to files: encoded in memory, then written through the one writer, so that a
// picture file keeps the rules of every file the program writes (links, FIFOs, other users'
// and hard-linked files).
#pragma once
#include <QByteArray>
#include <QImage>
#include <string>

namespace plat {

// The format a picture file's name asks for: its extension when the toolkit can write that
// format ("png", "bmp", "jpg" ...), else PNG.
QByteArray ImageFormatOfPath(const std::string& path);

// Encodes image in format and writes the bytes to path (the file system's bytes) through
// WriteFileAtomic. False with the reason in error, which names the path; the file at path is
// then as it was.
bool WriteImageFile(const QImage& image, const std::string& path, const QByteArray& format, std::string& error);

}  // namespace plat
