#include "platform/core/pathtext.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, Utf8Check) {
  EXPECT_TRUE(plat::IsUtf8(""));
  EXPECT_TRUE(plat::IsUtf8("/home/u/曲/a.nxl"));
  EXPECT_FALSE(plat::IsUtf8("w\xb3\xeb\xb7\xa1"));  // CP949
  EXPECT_FALSE(plat::IsUtf8("\x83\x5c\x95\x5c"));   // CP932 "ソ表"
  EXPECT_FALSE(plat::IsUtf8("\xc0\xaf"));           // overlong "/"
  EXPECT_FALSE(plat::IsUtf8("\xed\xa0\x80"));       // a surrogate
  EXPECT_FALSE(plat::IsUtf8("\xf4\x90\x80\x80"));   // past U+10FFFF
  EXPECT_FALSE(plat::IsUtf8("\xe3\x81"));           // cut short
}

TEST(PathText, ShownPartByPart) {
  struct Case {
    const char* path;
    const char* shown;
  } cases[] = {
      {"/home/u/曲/a.nxl", "/home/u/曲/a.nxl"},
      // A CP932 name is shown as the code page reads it; the UTF-8 parts stay.
      {"/home/曲/\x83\x5c\x95\x5c.wav", "/home/曲/ソ表.wav"},
      // A byte the code page cannot read either is U+FFFD.
      {"/t/a\xfd", "/t/a\xEF\xBF\xBD"},
      {"/t/\x80x", "/t/\xEF\xBF\xBDx"},
  };
  for (const Case& c : cases) {
    const std::string shown = plat::PathShown(c.path);
    EXPECT_EQ(shown, c.shown) << c.path;
    EXPECT_TRUE(plat::IsUtf8(shown)) << c.path;
  }
  // Whatever the bytes, the shown text is UTF-8 and keeps the separators.
  const std::string cp949 = plat::PathShown("/tmp/w\xb3\xeb\xb7\xa1/song.nxl");
  EXPECT_TRUE(plat::IsUtf8(cp949));
  EXPECT_EQ(cp949.rfind("/song.nxl"), cp949.size() - 9);
  EXPECT_EQ(cp949.substr(0, 6), "/tmp/w");
}

}  // namespace
