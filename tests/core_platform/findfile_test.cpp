// Finding the files a chart names the Windows way, on real folders, and when a folder's listing
// is taken again.
#include "platform/core/findfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "platform/core/ansitext.h"
#include "temp_dir.h"

namespace {

void SetMtime(const std::string& path, const timespec& t) {
  const timespec times[2] = {t, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A folder last modified long ago, as one unpacked from an archive: its listing is trusted.
void Age(const std::string& path) { SetMtime(path, {1'000'000'000, 0}); }

struct Lookup {
  const char* name;
  const char* found;  // relative to the folder; "" when nothing fits
};

TEST(FindFile, ExactThenBackslashThenEachPartWithoutCase) {
  testsupport::TempDir dir;
  for (const char* f : {"kick.wav", "sounds/snare.wav", "Dup.wav", "dup.WAV", "x\\y.wav", "x/y.wav", "Folder",
                        "folder/in.wav", "日本語/音.WAV", "É.wav", "deep/Er/Sub/hat.ogg"})
    dir.Write(f, "RIFF");
  std::filesystem::create_directory(dir.Path("empty"));
  const Lookup cases[] = {
      {"kick.wav", "kick.wav"},                   // exact
      {"Kick.WAV", "kick.wav"},                   // case
      {"sounds\\snare.wav", "sounds/snare.wav"},  // backslash
      {"SOUNDS\\Snare.Wav", "sounds/snare.wav"},  // both
      {"sounds/SNARE.wav", "sounds/snare.wav"},
      {"dup.WAV", "dup.WAV"},  // an exact spelling before any other
      {"Dup.wav", "Dup.wav"},
      {"DUP.WAV", "Dup.wav"},  // else the byte-wise smallest, every time
      {"dup.wav", "Dup.wav"},
      {"x\\y.wav", "x\\y.wav"},             // a name with a backslash that exists as written
      {"X\\Y.WAV", "x/y.wav"},              // not the file "x\y.wav": "\" is a separator here
      {"FOLDER\\IN.WAV", "folder/in.wav"},  // a part on the way must be a folder: "Folder" is a file
      {"folder", "folder"},                 // the last part may be a folder
      {"FOLDER", "Folder"},                 // or a file
      {"日本語\\音.wav", "日本語/音.WAV"},  // ASCII letters fold, the rest stays as written
      {"é.wav", ""},                        // letters outside ASCII do not fold
      {"DEEP\\er\\sub\\HAT.OGG", "deep/Er/Sub/hat.ogg"},
      {".\\sounds\\snare.wav", "./sounds/snare.wav"},
      {"sounds\\..\\KICK.wav", "sounds/../kick.wav"},
      {"sounds\\\\snare.WAV", "sounds//snare.wav"},
      {"missing.wav", ""},
      {"sounds\\missing.wav", ""},
      {"kick.wav\\x", ""},  // a file is no folder
      {"empty\\", "empty/"},
      {"", ""},
  };
  plat::FileFinder finder;
  for (const std::string& folder : {dir.path() + "/", dir.path()}) {
    for (const Lookup& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in " + folder);
      const std::string want = *c.found ? dir.path() + "/" + c.found : "";
      EXPECT_EQ(finder.Find(folder, c.name), want);
      EXPECT_EQ(plat::FindFile(folder, c.name), want);
    }
  }
}

// Archives made on Windows keep their names in the code page's bytes. The chart's text is UTF-8
// (read from those bytes without loss), so its own bytes are tried as well, with the same rules;
// a second byte of a double-byte character is neither a separator nor a letter.
TEST(FindFile, ByTheChartsOwnBytes) {
  testsupport::TempDir dir;
  const std::string so = "\x83\x5C", hyo = "\x95\x5C", a = "\x83\x41", di = "\x83\x61";  // ソ 表 ア ヂ
  const std::string song = so + "\x83\x93\x83\x4F";                                      // ソング
  for (const std::string& f : {so + hyo + ".wav", hyo + "/" + so + ".wav", song + "/kick.wav", song + "a.wav",
                               di + ".wav", std::string("\x85\x40.wav"), std::string("both.wav")})
    dir.Write(f, "RIFF");
  dir.Write("ソ.wav", "utf8");
  dir.Write(so + ".wav", "cp932");
  const Lookup cases[] = {
      {"ソ表.wav", "\x83\x5C\x95\x5C.wav"},                       // the name: 0x5C ends each character
      {"ソ表.WAV", "\x83\x5C\x95\x5C.wav"},                       // and the extension's case
      {"表\\ソ.wav", "\x95\x5C/\x83\x5C.wav"},                    // the third 0x5C is the separator
      {"ソング\\KICK.WAV", "\x83\x5C\x83\x93\x83\x4F/kick.wav"},  // グ ends in "O": the folder stays
      {"ソングA.WAV",
       "\x83\x5C\x83\x93\x83\x4F"
       "a.wav"},       // a letter of its own folds
      {"ア.wav", ""},  // 83 41 is not 83 61 ("ヂ") with a folded letter
      {"ヂ.WAV", "\x83\x61.wav"},
      {"ソ.wav", "ソ.wav"},  // the UTF-8 name before the code page's
  };
  plat::FileFinder finder;
  const std::string folder = dir.path() + "/";
  for (const Lookup& c : cases) {
    SCOPED_TRACE(plat::DecodeAnsi(c.name));
    EXPECT_EQ(finder.Find(folder, c.name), *c.found ? folder + c.found : "");
  }
  // Bytes the code page does not read are kept in the text and give the file back.
  EXPECT_EQ(finder.Find(folder, plat::DecodeAnsi("\x85\x40.WAV")), folder + "\x85\x40.wav");
  EXPECT_EQ(dir.Read(finder.Find(folder, "ソ.wav").substr(folder.size())), "utf8");
  std::filesystem::remove(dir.Path("ソ.wav"));
  EXPECT_EQ(dir.Read(finder.Find(folder, "ソ.wav").substr(folder.size())), "cp932");
}

// Windows drops the trailing blanks and dots of each part of a path; a chart may keep them.
TEST(FindFile, WithoutTrailingBlanksAndDotsWhenNotFoundAsWritten) {
  testsupport::TempDir dir;
  for (const char* f : {"trail.wav", "dot.wav", "d/x.wav", "kept.wav ", "kept.wav", "\x83\x5C\x95\x5C.wav"})
    dir.Write(f, "RIFF");
  const Lookup cases[] = {
      {"trail.wav  ", "trail.wav"},
      {"dot.wav.", "dot.wav"},
      {"TRAIL.WAV . .", "trail.wav"},
      {"d. \\x.wav.", "d/x.wav"},
      {"D..\\X.WAV ", "d/x.wav"},
      {"d\\..\\dot.wav.", "d/../dot.wav"},     // ".." stays
      {"kept.wav ", "kept.wav "},              // as written first
      {"ソ表.wav  ", "\x83\x5C\x95\x5C.wav"},  // and in the chart's bytes
      {"missing.wav ", ""},
      {"dot.wav\t", ""},  // a tab is no blank a Windows name drops
  };
  plat::FileFinder finder;
  const std::string folder = dir.path() + "/";
  for (const Lookup& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(finder.Find(folder, c.name), *c.found ? folder + c.found : "");
  }
}

// An archive keeps the names its author typed; Windows would have unpacked "ride.wav " as
// "ride.wav" and folds the case of the code page's letters beyond ASCII as well.
TEST(FindFile, NamesOnDiskAsWindowsWouldHaveUnpackedAndFoldedThem) {
  testsupport::TempDir dir;
  const std::string sjisSe = "\x82\x72\x82\x64", sjisBgm = "\x82\x82\x82\x87\x82\x8D";  // ＳＥ ｂｇｍ
  const std::string sjisYa = "\x84\x60", sjisOmega = "\x83\xB6";                        // Я Ω
  for (const std::string& f :
       {std::string("ride.wav "), std::string("tom.wav."), std::string("fx /crash.wav"), std::string("both.wav"),
        std::string("both.wav "), std::string("ｓｅ.wav"), std::string("αβ.wav"), std::string("ЁЖЯ.wav"),
        std::string("Ｘ.wav"), std::string("ｘ.wav"), std::string("ｙ.wav "), std::string("Ｙ.wav"), sjisBgm + ".wav",
        sjisYa + sjisOmega + ".wav", sjisSe + "2.wav"})
    dir.Write(f, "RIFF");
  const Lookup cases[] = {
      {"ride.wav", "ride.wav "},  // a trailing blank on disk
      {"RIDE.WAV", "ride.wav "},
      {"tom.wav", "tom.wav."},             // a trailing dot
      {"fx\\crash.wav", "fx /crash.wav"},  // a folder with a trailing blank
      {"FX\\CRASH.WAV", "fx /crash.wav"},
      {"both.wav", "both.wav"},  // exact first
      {"both.wav ", "both.wav "},
      {"ＳＥ.WAV", "ｓｅ.wav"},  // full-width Latin in UTF-8
      {"ΑΒ.wav", "αβ.wav"},      // Greek
      {"ёжя.wav", "ЁЖЯ.wav"},    // Cyrillic, Ё apart from the rest
      {"Ｘ.wav", "Ｘ.wav"},      // an exact spelling wins
      {"ｘ.wav", "ｘ.wav"},
      {"ｙ.wav", "Ｙ.wav"},                            // else the byte-wise smallest (EF BC B9 before EF BD 99)
      {"ＢＧＭ.wav", "\x82\x82\x82\x87\x82\x8D.wav"},  // in the code page's codes
      {"яω.WAV", "\x84\x60\x83\xB6.wav"},
      {"ｓｅ.wav", "ｓｅ.wav"},
      {"ｓｅ2.wav",
       "\x82\x72\x82\x64"
       "2.wav"},
      {"ride.wa", ""},
      {"ζ.wav", ""},
  };
  plat::FileFinder finder;
  const std::string folder = dir.path() + "/";
  for (const Lookup& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(finder.Find(folder, c.name), *c.found ? folder + c.found : "");
  }
}

// A CP932 chart writes "〜" (as typed on Linux) with the code it reads back as "～", and so for
// each twin pair; a chart read with the UTF-8 byte-order mark keeps a name's bytes that are no
// UTF-8. Both find their file when nothing the look-up tried before fits, and only then.
TEST(FindFile, ByTheTwinsOfTheTextAndByKeptBytesWhenNothingElseFits) {
  testsupport::TempDir dir;
  const std::string noRae = "\xB3\xEB\xB7\xA1";  // CP949 "노래": "\xEB\xB7\xA1" alone is UTF-8
  for (const std::string& f :
       {std::string("波〜.wav"), std::string("a‖−.wav"), std::string("￠￡￢―.wav"), std::string("曲〜/Kick.wav"),
        std::string("both〜.wav"), std::string("both～.wav"), std::string("X〜.WAV"), std::string("x～.wav"),
        std::string("tr〜.wav "), noRae + "2.wav", noRae + "/" + noRae + ".WAV", std::string("\x83\x5C.wav")})
    dir.Write(f, "RIFF");
  const Lookup cases[] = {
      {"波～.wav", "波〜.wav"},  // the name a CP932 chart reads back
      {"波〜.wav", "波〜.wav"},
      {"波～.WAV", "波〜.wav"},  // and the letters' case
      {"a∥－.wav", "a‖−.wav"},   // each pair, either way round
      {"¢£¬—.wav", "￠￡￢―.wav"},
      {"曲～\\KICK.WAV", "曲〜/Kick.wav"},  // a folder's name too
      {"tr～.wav.", "tr〜.wav "},           // and without trailing blanks and dots
      {"both～.wav", "both～.wav"},         // an exact spelling before its twin
      {"both〜.wav", "both〜.wav"},
      {"X～.WAV", "x～.wav"},  // so is one that differs in case alone, as before
      {"波~.wav", ""},         // ASCII has no twin
      {"曲～\\snare.wav", ""},
  };
  plat::FileFinder finder;
  const std::string folder = dir.path() + "/";
  for (const Lookup& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(finder.Find(folder, c.name), *c.found ? folder + c.found : "");
  }
  // Kept bytes: as the chart holds them, in other case, in a folder, with a trailing blank.
  for (const auto& [kept, found] : std::vector<std::pair<std::string, std::string>>{
           {noRae + "2.wav", noRae + "2.wav"},
           {noRae + "2.WAV", noRae + "2.wav"},
           {noRae + "\\" + noRae + ".wav", noRae + "/" + noRae + ".WAV"},
           {noRae + "2.wav ", noRae + "2.wav"},
           {"\x83\x5C.wav", "\x83\x5C.wav"},  // bytes the code page reads are found by those (B)
       }) {
    const std::string text = plat::DecodeUtf8Kept(kept);
    ASSERT_EQ(plat::EncodeUtf8Kept(text), kept);
    EXPECT_EQ(finder.Find(folder, text), folder + found) << plat::DecodeAnsi(kept);
  }
}

// A folder of 2,000 files, 1,295 of them named (every two-character base-36 number) in upper case.
TEST(FindFile, AFolderIsListedOnceUntilItChanges) {
  testsupport::TempDir dir;
  for (int i = 0; i < 2000; ++i) dir.Write("s" + std::to_string(i) + ".wav", "");
  Age(dir.path());
  plat::FileFinder finder;
  const std::string folder = dir.path() + "/";
  for (int round = 0; round < 3; ++round)  // as repaints would ask again
    for (int i = 0; i < 1295; ++i) {
      const std::string n = std::to_string(i);
      ASSERT_EQ(finder.Find(folder, "S" + n + ".WAV"), folder + "s" + n + ".wav");
    }
  EXPECT_EQ(finder.Listings(), 1u);
  EXPECT_EQ(finder.Find(folder, "s7.wav"), folder + "s7.wav");  // exact: no listing at all
  EXPECT_EQ(finder.Listings(), 1u);

  // A file added, one renamed away: the folder's time moves, the next lookup sees both.
  EXPECT_EQ(finder.Find(folder, "NEW.wav"), "");
  dir.Write("New.wav", "");
  ASSERT_EQ(std::rename(dir.Path("s3.wav").c_str(), dir.Path("t3.wav").c_str()), 0);
  EXPECT_EQ(finder.Find(folder, "NEW.wav"), folder + "New.wav");
  EXPECT_EQ(finder.Find(folder, "S3.WAV"), "");
  EXPECT_EQ(finder.Find(folder, "T3.WAV"), folder + "t3.wav");
}

// A listing taken while the folder's time was recent is not trusted: a file added within the
// same tick of the file system's clock leaves that time as it was.
TEST(FindFile, AListingTakenRightAfterAChangeIsTakenAgain) {
  testsupport::TempDir dir;
  dir.Write("a.wav", "");
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  SetMtime(dir.path(), now);
  plat::FileFinder finder;
  const std::string folder = dir.path() + "/";
  EXPECT_EQ(finder.Find(folder, "A.WAV"), folder + "a.wav");
  dir.Write("b.wav", "");
  SetMtime(dir.path(), now);  // the add left the time as it was
  EXPECT_EQ(finder.Find(folder, "B.WAV"), folder + "b.wav");
}

TEST(FindFile, AFolderThatCannotBeListedFindsOnlyExactNames) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  testsupport::TempDir dir;
  dir.Write("in/kick.wav", "");
  ASSERT_EQ(::chmod(dir.Path("in").c_str(), 0300), 0);  // may be entered, not listed
  plat::FileFinder finder;
  const std::string folder = dir.Path("in") + "/";
  EXPECT_EQ(finder.Find(folder, "kick.wav"), folder + "kick.wav");
  EXPECT_EQ(finder.Find(folder, "Kick.wav"), "");
  EXPECT_EQ(finder.Find(dir.path(), "IN\\kick.wav"), folder + "kick.wav");
  ::chmod(dir.Path("in").c_str(), 0700);
}

}  // namespace
