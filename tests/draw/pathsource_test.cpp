// Paths from dropped data keep the bytes their percent-escapes stand for.
#include "platform/gfx/pathsource.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include <filesystem>

namespace {

// Escapes become raw bytes even when they are not UTF-8; a bad or cut escape stays literal;
// another host, a NUL, another scheme or a relative path give an empty path.
TEST(DroppedPaths, FileUrisGiveTheBytesOfTheirEscapes) {
  const struct {
    const char* uri;
    const char* path;  // "" when the URI names no local file
  } cases[] = {
      {"file:///tmp/w%B3%EB%B7%A1/song.nxl", "/tmp/w\xb3\xeb\xb7\xa1/song.nxl"},  // CP949 bytes
      {"file:///tmp/%83%5C%95%5C/a.nxl", "/tmp/\x83\x5c\x95\x5c/a.nxl"},          // CP932 "ソ表"
      {"file://localhost/tmp/%e6%9b%b2.nxl", "/tmp/曲.nxl"},
      {"FILE:/tmp/a%20b.nxl", "/tmp/a b.nxl"},
      {"file:///tmp/50%25.nxl#frag", "/tmp/50%.nxl"},
      {"file:///tmp/bad%zz.nxl", "/tmp/bad%zz.nxl"},  // no escape: kept as written
      {"file:///tmp/cut%4", "/tmp/cut%4"},
      {"file://otherhost/tmp/a.nxl", ""},
      {"file:///tmp/a%00b.nxl", ""},  // no path holds a NUL
      {"http://example.com/a.nxl", ""},
      {"file:relative.nxl", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::FileUriPath(c.uri), c.path) << c.uri;
}

TEST(DroppedPaths, TheListKeepsItsOrderAndPassesOverWhatIsNoLocalFile) {
  QMimeData sent;
  // A comment line and the http entry are skipped, and the file entries keep their order across
  // the CRLF-separated list.
  sent.setData(QStringLiteral("text/uri-list"),
               "# a comment\r\nfile:///a/w%B3%EB.nxl\r\nhttp://x/y\r\nfile:///b/%83%5C.nxl\r\n");
  EXPECT_EQ(plat::DroppedPaths(&sent), (std::vector<std::string>{"/a/w\xb3\xeb.nxl", "/b/\x83\x5c.nxl"}));
  // The same given as URLs.
  QMimeData urls;
  // Set as URLs, the same escapes decode to the same bytes.
  urls.setUrls({QUrl::fromEncoded("file:///a/w%B3%EB.nxl"), QUrl::fromEncoded("file:///b/%83%5C.nxl")});
  EXPECT_EQ(plat::DroppedPaths(&urls), (std::vector<std::string>{"/a/w\xb3\xeb.nxl", "/b/\x83\x5c.nxl"}));
  QMimeData text;
  // Plain text, even text that looks like a path, gives no paths, and neither does a null pointer.
  text.setText(QStringLiteral("/a/b.nxl"));
  EXPECT_TRUE(plat::DroppedPaths(&text).empty());
  EXPECT_TRUE(plat::DroppedPaths(nullptr).empty());
}

TEST(DroppedPaths, TheProgramFolderHoldsTheProgram) {
  const std::string folder = plat::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  // The trailing slash lets callers append a file name, and equivalent compares file identity, so
  // the folder must hold this test binary.
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::equivalent(folder + "draw_tests", "/proc/self/exe"));
}

}  // namespace
