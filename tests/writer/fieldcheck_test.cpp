// Fields a chart file cannot carry as they stand: which ones the check names, what it says they
// read back as, and that no field spills into another.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "chartfmt/chartwrite.h"
#include "chartfmt/fieldcheck.h"
#include "platform/core/ansitext.h"
#include "tests/support/header_keys.h"
#include "writer_fixture.h"

using mk::DocData;

namespace {

// Builds the base document that each case starts from. It takes two measures from the fixture and
// header keys from the support helper, clears the third level's keyword, copies the keys to PKeys,
// and sets fields that CP932 holds as they are, so "the chart as built" expects no losses.
DocData Doc() {
  DocData d = wtest::MakeDoc({{"11"}, {"12"}}, 1);
  testsupport::SetHeaderKeys(d.Keys);
  // With this keyword cleared, the case that sets Level[2] = 5 names no loss.
  d.Keys.Level[2].clear();
  d.PKeys = d.Keys;
  d.Title = "title";
  d.Artist = "artist";
  d.Bpm = 150;
  d.BaseBpm = 0.5;
  d.Level = {12, 3, 0};
  d.Wav[1] = {"kick.wav", "bass drum"};
  d.Bga[0] = {"black.bmp", ""};
  return d;
}

// Keeps only the name and read-back text of a mk::FieldLoss. The defaulted == compares whole
// lists, and operator<< prints both parts when a case fails.
struct Loss {
  std::string name, readBack;
  bool operator==(const Loss&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Loss& l) { return o << l.name << "=" << l.readBack; }

// Each case applies its edit to a fresh Doc() and compares the whole list from FieldsNotReadBack,
// order included, with its expected list. An empty list means every field reads back as it was
// set.
TEST(FieldCheck, NamesEachFieldThatReadsBackOtherwise) {
  const struct Case {
    const char* what;
    std::function<void(DocData&)> set;
    std::vector<Loss> losses;
  } cases[] = {
      {"the chart as built", [](DocData&) {}, {}},
      {"CP932 text, kana, blanks at either end and tabs",
       [](DocData& d) {
         d.Title = "日本語のタイトル";
         d.Genre = "ｼﾞｬﾝﾙ";
         d.Pre = " pre.wav ";
         d.Wall = "wall\tpaper.bmp";
         d.Wav[2].File = "  snare.wav ";
       },
       {}},
      {"characters outside CP932 become ?",
       [](DocData& d) {
         // The emoji's four UTF-8 bytes read back as one "?", just as each accented letter or
         // check mark does, so a lost character becomes one "?" however many bytes it had.
         d.Title = "café ✓";
         d.Bga[0].File = "pic\xF0\x9F\x98\x80.bmp";
       },
       {{"曲名", "caf? ?"}, {"BGA 00 のファイル名", "pic?.bmp"}}},
      {"a line break cannot start a line of its own",
       [](DocData& d) {
         // The CR LF pair becomes a single space, and so does the lone LF in the comment, so
         // "#ARTIST" stays inside the title's line.
         d.Title = "x\r\n#ARTIST evil";
         d.Wav[1].Comment = "one\ntwo";
       },
       {{"曲名", "x #ARTIST evil"}, {"WAV 01 のコメント", "one two"}}},
      {"; in a file name does not become the comment",
       [](DocData& d) {
         // WAV 02 is edited before WAV 01, yet WAV 01 comes first in the expected list: losses
         // follow the table's order, not the order of the edits.
         d.Wav[2].File = "a;b.wav";
         d.Wav[1].File = "c;d.wav";
       },
       {{"WAV 01 のファイル名", "c?d.wav"}, {"WAV 02 のファイル名", "a?b.wav"}}},
      {"17 significant digits and the doubles' extremes are written whole",
       [](DocData& d) {
         d.Bpm = 120.12345678901234;
         d.BaseBpm = std::numeric_limits<double>::max();
       },
       {}},
      {"and so is a subnormal", [](DocData& d) { d.Bpm = std::numeric_limits<double>::denorm_min(); }, {}},
      {"a number the text cannot hold", [](DocData& d) { d.BaseBpm = INFINITY; }, {{"基本BPM", "0"}}},
      {"a field the script has no keyword for is neither shown nor written",
       [](DocData& d) {
         // None of these edits is named. Doc() left Level[2] without a keyword, and the Genre and
         // Wav keywords are cleared here, so even a ';' in a WAV file name gives no loss.
         d.Level[2] = 5;
         d.Keys.Genre.clear();
         d.Genre = "rock";
         d.Keys.Wav.clear();
         d.Wav[3].File = "a;b.wav";
       },
       {}},
      {"a level that a keyword writes", [](DocData& d) { d.Level[1] = -7; }, {}},
      {"free statements: each line the encoding changes, by its line in the box",
       [](DocData& d) { d.FreeText = "#MEMO café end\r\n#PLAIN 1\r\n\r\n#KANA かな\n#MARK ✓\r"; },
       {{"Free タブ 1 行目", "#MEMO caf? end"}, {"Free タブ 5 行目", "#MARK ?"}}},
      {"characters the file holds as their look-alike twins, in every field alike",
       [](DocData& d) {
         d.Title = "曲名〜ver.2";
         d.Artist = "A−B";
         d.Wav[1] = {"a〜.wav", "‖"};
         d.FreeText = "#MEMO ¢£¬—\r\n";
       },
       {}},
      {"a twin that is ASCII is named",
       [](DocData& d) {
         // These read back as an ASCII backslash and tilde, so unlike the look-alike pairs in the
         // previous case they are named.
         d.Title = "¥100";
         d.Wav[1].Comment = "‾";
       },
       {{"曲名", "\\100"}, {"WAV 01 のコメント", "~"}}},
      {"bytes read from a file come back as they were read",
       [](DocData& d) {
         // Text decoded from file bytes is written with those same bytes, so none of these three
         // fields is named.
         d.Title = plat::DecodeAnsi("\xED\x95\x9C\xEA\xB8\x80");
         d.Wav[1].File = plat::DecodeAnsi("\x87\x90\xEE\xF9\xFA\x54.wav");
         d.FreeText = plat::DecodeAnsi("\x87\x40\xEE\xE0\x8B\xB4\r\n");
       },
       {}},
      {"a script foot that sets the title wins over the field",
       [](DocData& d) { d.Fmt.Foot = "#TITLE footer"; },
       {{"曲名", "footer"}}},
  };
  for (const Case& c : cases) {
    DocData d = Doc();
    c.set(d);
    std::vector<Loss> got;
    // The field kind and index of each loss are dropped; only the name and read-back text are
    // compared.
    for (const mk::FieldLoss& l : mk::FieldsNotReadBack(d)) got.push_back({l.name, l.readBack});
    EXPECT_EQ(got, c.losses) << c.what;
  }
}

// The single-field query and the writer agree on the text. WAV 07's name, holding ';' and '\n',
// reads back as "x?y .wav", the same text the written #WAV07 line carries. WAV 01's plain name
// gives no value.
TEST(FieldCheck, OneFieldAndTheWriterAgree) {
  DocData d = Doc();
  d.Wav[7].File = "x;y\n.wav";
  const auto l = mk::FieldNotReadBack(d, mk::ChartField::WavFile, 7);
  ASSERT_TRUE(l.has_value());
  EXPECT_EQ(l->readBack, "x?y .wav");
  EXPECT_FALSE(mk::FieldNotReadBack(d, mk::ChartField::WavFile, 1).has_value());
  // The file's definition line is exactly that, on one line.
  const std::vector<std::string> lines = wtest::Lines(mk::ChartText(d, 0));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "#WAV07 x?y .wav"), lines.end());
}

TEST(FieldCheck, AfterTheSaveTheDocumentHoldsWhatWasWritten) {
  DocData d = Doc();
  d.Title = "café";
  d.Wav[2] = {"a;b.wav", "one\r\ntwo"};
  d.Bga[3].File = "pic✓.bmp";
  d.FreeText = "#MEMO café\r\n#KEEP\nこれ\r\n";
  const std::string bytes = mk::ChartBytes(d, 0);
  // The five losses are the title, WAV 02's file name and comment, BGA 03's file name and the
  // first free line. "#KEEP" and "これ" survive as they are.
  ASSERT_EQ(mk::FieldsNotReadBack(d).size(), 5u);
  // Each field now holds what the file holds, and the call returns true because something changed.
  // A second call finds nothing and returns false.
  EXPECT_TRUE(mk::TakeSavedFields(d));
  EXPECT_EQ(d.Title, "caf?");
  EXPECT_EQ(d.Wav[2], (mk::DefEntry{"a?b.wav", "one two"}));
  EXPECT_EQ(d.Bga[3].File, "pic?.bmp");
  // Only the changed line is rewritten; its CRLF and the later LF ending stay as they were.
  EXPECT_EQ(d.FreeText, "#MEMO caf?\r\n#KEEP\nこれ\r\n");  // line ends as they were
  EXPECT_EQ(d.Artist, "artist");
  // The same file, and nothing left that it would not hold.
  EXPECT_EQ(mk::ChartBytes(d, 0), bytes);
  EXPECT_TRUE(mk::FieldsNotReadBack(d).empty());
  EXPECT_FALSE(mk::TakeSavedFields(d));

  // A file that does not read back (a free statement with a number no field holds) gives no
  // fields to take: the window keeps what it holds rather than what the failed read left.
  DocData bad = Doc();
  bad.Title = "café";
  bad.FreeText = "#BPM 1e999\r\n";
  EXPECT_FALSE(mk::TakeSavedFields(bad));
  EXPECT_EQ(bad.Title, "café");
  EXPECT_EQ(bad.Wav[1].File, "kick.wav");
}

// A twin is no loss, and after the save the window shows what the file holds.
TEST(FieldCheck, AfterTheSaveATypedTwinIsShownAsTheFileHoldsIt) {
  // A look-alike twin gives no loss. After TakeSavedFields the fields hold the full-width forms
  // the file reads back as, and saving again gives the same bytes.
  DocData d = Doc();
  d.Title = "〜";
  d.Bga[0].Comment = "−";
  EXPECT_TRUE(mk::FieldsNotReadBack(d).empty());
  const std::string bytes = mk::ChartBytes(d, 0);
  EXPECT_NE(bytes.find("#TITLE \x81\x60\r\n"), std::string::npos);
  EXPECT_TRUE(mk::TakeSavedFields(d));
  EXPECT_EQ(d.Title, "～");
  EXPECT_EQ(d.Bga[0].Comment, "－");
  EXPECT_EQ(mk::ChartBytes(d, 0), bytes);
  EXPECT_FALSE(mk::TakeSavedFields(d));
}

// Of 25 losses named F0 to F24, the message spells out F0 to F19, leaves out F20 onward, and
// counts the rest as "ほか 5 項目".
TEST(FieldCheck, MessageListsTwentyAndCountsTheRest) {
  std::vector<mk::FieldLoss> losses(25);
  for (int i = 0; i < 25; ++i) losses[i] = {mk::ChartField::WavFile, i + 1, "F" + std::to_string(i), "v"};
  const std::string m = mk::FieldLossMessage(losses);
  EXPECT_NE(m.find("F0：「v」"), std::string::npos);
  EXPECT_NE(m.find("F19：「v」"), std::string::npos);
  EXPECT_EQ(m.find("F20"), std::string::npos);
  EXPECT_NE(m.find("ほか 5 項目"), std::string::npos);
}

}  // namespace
