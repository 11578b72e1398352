// Picture files (the screenshot, saved pictures): the format the name asks for, and the writer's
// rules for what is at the name.
#include "platform/gfx/imagefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

QImage Sample() {
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 30));
  image.setPixel(5, 3, qRgb(255, 0, 0));
  return image;
}

TEST(ImageFile, WrittenInTheFormatItsNameAsksForAndReadBack) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString() + "/";
  const struct {
    const char* name;
    const char* start;  // the format's signature
  } cases[] = {
      {"shot.png", "\x89PNG"}, {"shot.BMP", "BM"}, {"shot", "\x89PNG"}, {"shot.nxl", "\x89PNG"}, {".bmp", "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = base + c.name;
    std::string error;
    ASSERT_TRUE(plat::WriteImageFile(Sample(), path, plat::ImageFormatOfPath(path), error)) << error;
    EXPECT_EQ(Bytes(path).rfind(c.start, 0), 0u);
    const QImage back(QString::fromStdString(path));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), Sample());
  }
}

// A FIFO at the name is refused at once (nothing waits for a reader), and so is a link another
// user planted in a folder others may write; what they lead to is left as it was.
TEST(ImageFile, WhatTheWriterRefusesIsNotWrittenThrough) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString() + "/";
  const std::string fifo = base + "shot.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string error;
  EXPECT_FALSE(plat::WriteImageFile(Sample(), fifo, "png", error));
  EXPECT_NE(error.find(fifo), std::string::npos) << error;
  EXPECT_NE(error.find("名前付きパイプ（FIFO）"), std::string::npos) << error;
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  if (::geteuid() != 0) GTEST_SKIP() << "making a link another user owns needs root";
  const std::string notes = base + "notes.txt";
  std::ofstream(notes) << "private";
  const std::string shared = base + "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string link = shared + "/shot.png";
  ASSERT_EQ(::symlink(notes.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), 54321, 54321), 0);
  error.clear();
  EXPECT_FALSE(plat::WriteImageFile(Sample(), link, "png", error));
  EXPECT_NE(error.find(link), std::string::npos) << error;
  EXPECT_EQ(Bytes(notes), "private");
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
