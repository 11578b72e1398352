/*
 * Table-driven and sweeping tests pin down the chart-file helpers: two number-to-text formatters,
 * a command-line splitter, a truncating value preview, a line splitter that reports each line's
 * break, a code-page byte counter, a file-existence check and a call to the desktop's properties
 * action. Each test stands alone; the file test writes into a TempDir that lives only for its
 * scope, and the desktop test records calls through a ScopedDesktop. ChartNumberText is checked
 * against FormatNumberShort, so changing the short form's rounding changes which values keep the
 * short text.
 */
#include "chartfmt/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/vbnum.h"
#include "scripted_desktop.h"
#include "temp_dir.h"

namespace mk {
namespace {

// The expected texts show 15 significant digits, trailing zeros dropped and no exponent: 100/3
// gives 33.3333333333333, and 123456789012345678 keeps 123456789012346 followed by three zeros.
TEST(FormatNumberShort, Table) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {120, "120"},
      {0, "0"},
      {-0.0, "0"},
      {150.5, "150.5"},
      {-0.25, "-0.25"},
      {100.0 / 3, "33.3333333333333"},
      {100, "100"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},  // 15 significant digits hide the binary error
      {1e15, "1000000000000000"},
      {123456789012345678.0, "123456789012346000"},
      {1e-15, "0.000000000000001"},
      {4e-16, "0"},   // below the 15th place
      {-4e-16, "0"},  // and no "-0"
      {6e-16, "0.000000000000001"},
      {0.9999999999999999, "1"},
      {-99.99999999999999, "-100"},
      {1.23456789012345e-5, "0.000012345678901"},
      {32767, "32767"},
      {-1e-3, "-0.001"},
  };
  // The streamed value names the failing input, since the table rows carry no label.
  for (const Case& c : cases) EXPECT_EQ(FormatNumberShort(c.x), c.text) << c.x;
}

TEST(FormatNumberShort, NeverEndsInPointOrFractionZero) {
  // The step 0.0625 is exact in binary, so the loop reaches 50 exactly and visits 1601 values;
  // multiplying by 1.1 then makes most of them inexact.
  for (double x = -50; x <= 50; x += 0.0625) {
    const std::string t = FormatNumberShort(x * 1.1);
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t.back(), '.') << t;
    if (t.find('.') != std::string::npos) {
      EXPECT_NE(t.back(), '0') << t;
    }
    // No comma may appear, neither as a group separator nor as a decimal mark.
    EXPECT_EQ(t.find(','), std::string::npos) << t;
  }
}

// What a chart file carries: FormatNumberShort's text wherever that reads back as the value,
// else the shortest digits that do, in plain decimal notation.
TEST(ChartNumberText, Table) {
  // These extremes must still come out in plain notation: kMax is 17 digits plus 292 zeros, and
  // denorm_min is 0. with 323 zeros before its single digit 5.
  const double kMax = std::numeric_limits<double>::max();
  const double kMin = std::numeric_limits<double>::min();
  const double kTiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    double x;
    std::string text;
  } cases[] = {
      {120, "120"},
      {0, "0"},
      {-0.0, "0"},
      {150.5, "150.5"},
      {-0.25, "-0.25"},
      {1e15, "1000000000000000"},
      {0.1234567, "0.1234567"},
      {100.0 / 3, "33.333333333333336"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456789012345678.0, "123456789012345680"},
      {9007199254740993.0, "9007199254740992"},
      {4e-16, "0.0000000000000004"},
      {1.23456789012345e-5, "0.0000123456789012345"},
      {kMax, "17976931348623157" + std::string(292, '0')},
      {-kMax, "-17976931348623157" + std::string(292, '0')},
      {kMin, "0." + std::string(307, '0') + "22250738585072014"},
      {kTiny, "0." + std::string(323, '0') + "5"},
      {-1e-310, "-0." + std::string(309, '0') + "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChartNumberText(c.x), c.text) << c.x;
}

TEST(ChartNumberText, ReadsBackAsTheValueAndKeepsOrdinaryTexts) {
  std::vector<double> values = {std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                1e-310,
                                5e-300,
                                1e300,
                                2.0 / 3,
                                0.1,
                                1e22,
                                1e23,
                                4.35,
                                999.125};
  // Multiplying by 7.3 walks from subnormals up to just below 1e308; the additive sweep on the
  // next line piles up rounding error.
  for (double x = 1e-320; x < 1e308; x *= 7.3) values.push_back(x);
  for (double x = 0.001; x < 1000; x += 0.37) values.push_back(x);
  for (double x : values) {
    for (double v : {x, -x}) {
      const std::string t = ChartNumberText(v);
      // The text must read back to exactly v, sign included.
      EXPECT_EQ(plat::LeadingNumber(t), v) << t;
      EXPECT_EQ(t.find_first_not_of("-0123456789."), std::string::npos) << t;  // no exponent
      EXPECT_NE(t.back(), '.') << t;
      if (t.find('.') != std::string::npos) {
        EXPECT_NE(t.back(), '0') << t;
      }
      const std::string shortText = FormatNumberShort(v);
      // Wherever the 15-digit text already reads back as v, the chart text must be that same text.
      if (plat::LeadingNumber(shortText) == v) {
        EXPECT_EQ(t, shortText);
      }
    }
  }
}

TEST(SplitCommandLine, Table) {
  struct Case {
    const char* cmd;
    // Minus one means the command names no file and the list is left as it was.
    int16_t count;
    std::vector<std::string> files;
  } cases[] = {
      {"-x", -1, {"untouched"}},
      {"", -1, {"untouched"}},
      {"a.nxl b.nxl", -1, {"untouched"}},  // no folder separator: names no file
      {"C:\\a.nxl", -1, {"untouched"}},    // a backslash is a file name character here
      {"/c/a.nxl", 1, {"/c/a.nxl"}},
      {"/c/a.nxl /c/b.nxl", 2, {"/c/a.nxl", "/c/b.nxl"}},
      {"/c/a.nxl ", 2, {"/c/a.nxl", ""}},
      {"/c/My Charts/a.nxl", 2, {"/c/My", "Charts/a.nxl"}},
      {"/a  b", 3, {"/a", "", "b"}},
      {"\"/c/x y\"", 2, {"\"/c/x", "y\""}},  // quotes are not special
      {" /a", 2, {"", "/a"}},
  };
  for (const Case& c : cases) {
    // Prefilled with "untouched" so a call that returns -1 can be seen not to have replaced the
    // list.
    std::vector<std::string> files{"untouched"};
    EXPECT_EQ(SplitCommandLine(c.cmd, files), c.count) << c.cmd;
    EXPECT_EQ(files, c.files) << c.cmd;
  }
}

TEST(ShownValueOf, ALongValueShowsWholeCharactersOfItsStartAndItsLength) {
  // Exactly kShownChars characters show whole; one more gives the suffix with the full count 4097,
  // so kShownChars is 4096.
  std::string a(kShownChars, 'a');
  EXPECT_EQ(ShownValueOf("").text, "");
  EXPECT_FALSE(ShownValueOf(a).cut);
  EXPECT_EQ(ShownValueOf(a).text, a);
  EXPECT_EQ(ShownValueOf(a + "b").text, a + "…（全4097文字）");
  EXPECT_TRUE(ShownValueOf(a + "b").cut);
  // Counted in characters: as many three-byte characters show whole, one more is cut between
  // characters, never inside one.
  std::string kana;
  for (size_t i = 0; i < kShownChars; ++i) kana += "あ";
  EXPECT_EQ(ShownValueOf(kana).text, kana);
  EXPECT_FALSE(ShownValueOf(kana).cut);
  const ShownValue cut = ShownValueOf(kana + "い");
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.text, kana + "…（全4097文字）");
  // With "x" in front, the shown start holds x plus kShownChars - 1 kana, so one three-byte kana
  // is dropped.
  EXPECT_EQ(ShownValueOf("x" + kana).text, "x" + kana.substr(0, kana.size() - 3) + "…（全4097文字）");
}

TEST(EachTextLine, EveryKindOfLineBreakAndNoEmptyLineAfterTheLast) {
  struct Case {
    std::string text;
    // For example "a\r\nb" gives "[a|\r\n][b|]": a break of "\r\n" counts as one break, not two.
    std::string lines;  // each line and its break, as "[text|break]"
  };
  const Case cases[] = {
      {"", ""},
      {"a", "[a|]"},
      {"a\r\nb", "[a|\r\n][b|]"},
      {"a\rb\nc", "[a|\r][b|\n][c|]"},
      {"a\n\r\nb\r\n", "[a|\n][|\r\n][b|\r\n]"},
      {"\r\r\n\n", "[|\r][|\r\n][|\n]"},
      {"a\r", "[a|\r]"},
  };
  for (const Case& c : cases) {
    std::string got;
    mk::EachTextLine(c.text, [&got](std::string_view line, std::string_view lineBreak) {
      got += "[" + std::string(line) + "|" + std::string(lineBreak) + "]";
    });
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

TEST(AnsiByteLen, CountsCodePageBytes) {
  // Each of the three kanji takes two code-page bytes, giving 6.
  EXPECT_EQ(AnsiByteLen("譜面表"), 6);
  EXPECT_EQ(AnsiByteLen("abc"), 3);
  EXPECT_EQ(AnsiByteLen(""), 0);
  EXPECT_EQ(AnsiByteLen("ｱｲ"), 2);  // half-width katakana are single bytes
  EXPECT_EQ(AnsiByteLen("a\\b"), 3);
}

TEST(FileExists, FilesAndFolders) {
  testsupport::TempDir dir;
  const std::string file = dir.Write("chart one.nxl", "x");
  // An existing file or folder gives -1 and anything else 0; the file name holds a space to show
  // it is taken whole.
  EXPECT_EQ(FileExists(file), -1);
  EXPECT_EQ(FileExists(dir.path()), -1);
  EXPECT_EQ(FileExists(dir.Path("missing.nxl")), 0);
  EXPECT_EQ(FileExists(""), 0);
}

TEST(ShowFileProperties, AsksTheDesktopAndIgnoresItsAnswer) {
  testsupport::ScopedDesktop desk;
  // The desktop is set to report failure, yet the call must still be made exactly once and nothing
  // else asked of it.
  desk.SetActionResult(testsupport::CallKind::FileProperties, false);
  ShowFileProperties("/no/such/file.wav");
  const auto calls = desk.CallsOf(testsupport::CallKind::FileProperties);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].path, "/no/such/file.wav");
  EXPECT_EQ(desk.Calls().size(), 1u);
}

}  // namespace
}  // namespace mk
