// CP932 codec and the character-counting helpers.
#include "platform/core/ansitext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using plat::DecodeAnsi;
using plat::EncodeAnsi;

struct CodecCase {
  const char* name;
  std::string cp932;
  std::string utf8;
};

// Both directions: the bytes decode to the text and the text encodes to the bytes.
TEST(AnsiText, CodecTable) {
  const CodecCase cases[] = {
      {"ascii", "#WAV01 a.wav", "#WAV01 a.wav"},
      {"backslash stays a backslash", "C:\\dir\\x", "C:\\dir\\x"},
      {"tilde stays a tilde", "~", "~"},
      {"hiragana", "\x82\xA0\x82\xA2", "あい"},
      {"wave dash as on Windows", "\x81\x60", "\xEF\xBD\x9E"},    // U+FF5E
      {"fullwidth reverse solidus", "\x81\x5F", "\xEF\xBC\xBC"},  // U+FF3C
      {"minus sign", "\x81\x7C", "\xEF\xBC\x8D"},                 // U+FF0D
      {"halfwidth katakana", "\xB1", "\xEF\xBD\xB1"},             // U+FF71
      {"NEC circled one", "\x87\x40", "\xE2\x91\xA0"},            // U+2460
      {"trail byte 0x5C", "\x95\x5C", "表"},
      {"user-defined area", "\xF0\x40", "\xEE\x80\x80"},  // U+E000
      {"kanji in text", "\x83\x65\x83\x58\x83\x67 1", "テスト 1"},
      {"NUL byte", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeAnsi(c.cp932), c.utf8);
    EXPECT_EQ(EncodeAnsi(c.utf8), c.cp932);
  }
}

TEST(AnsiText, UndecodableBytesRoundTrip) {
  const std::string cases[] = {
      "\x80",                      // no character at all
      "\xA0\xFD\xFE\xFF",          // unused single bytes
      "\x81",                      // lead byte at the end
      "\x81\x20x",                 // lead byte before a byte that cannot trail
      "\x85\x40",                  // unassigned double-byte code
      "ok\x82\xA0\xFF\x82",        // mixed with valid characters
      std::string("\x81\x00", 2),  // lead byte before NUL
      "\xEF\xBD\x9E",              // UTF-8 bytes read as if they were CP932
      "\xEE\xEE\xD9",              // unassigned pair, then what would pair as an NEC-selected code
      "\x85\x81\x40",              // unassigned pair whose second byte could lead
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    std::string text = DecodeAnsi(bytes);
    EXPECT_EQ(EncodeAnsi(text), bytes);
  }
  // Each undecodable byte is one character of its own; following ASCII is kept as such.
  EXPECT_EQ(plat::CharLen(DecodeAnsi("\x81\x20x")), 3u);
  EXPECT_EQ(DecodeAnsi("\x81\x20x").substr(3), " x");
}

// Every single byte and every two-byte sequence reads back to itself once written, also where the
// code page has two codes for one character (the NEC-selected IBM extensions under ED and EE, the
// NEC row-13 symbols JIS also has, IBM extensions in FA): the code that is not the one the
// character is written with is kept as its two bytes.
TEST(AnsiText, EveryByteAndBytePairComesBackUnchanged) {
  int changed = 0, kept = 0;
  for (int a = 0; a < 256; ++a) {
    const std::string one{static_cast<char>(a)};
    if (EncodeAnsi(DecodeAnsi(one)) != one) ++changed;
    for (int b = 0; b < 256; ++b) {
      const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      const std::string text = DecodeAnsi(bytes);
      if (EncodeAnsi(text) != bytes || plat::AnsiByteLen(text) != 2) ++changed;
      // A pair of a lead and a trail byte is one character or two kept bytes, never a byte
      // kept before an ASCII character.
      const bool pair = plat::IsAnsiLeadByte(static_cast<unsigned char>(a)) && b >= 0x40 && b <= 0xFC && b != 0x7F;
      if (pair && plat::CharLen(text) == 2) {
        ++kept;
        if (static_cast<unsigned char>(text.back()) < 0x80) ++changed;
      }
    }
  }
  EXPECT_EQ(changed, 0);
  EXPECT_GT(kept, 398);  // at least the second codes, beside the unassigned ones
}

// The same pairs among their neighbours: after a lead byte, before a trail byte, beside ASCII and
// at either end, each sequence comes back unchanged.
TEST(AnsiText, PairsAmongNeighboursComeBackUnchanged) {
  const char neighbours[] = {'a', '\\', '\x81', '\xED', '\xFA', '\x95', '\x40', '\x80', '\xA0', '\xFF'};
  int changed = 0;
  for (int a = 0x81; a <= 0xFC; ++a) {
    if (!plat::IsAnsiLeadByte(static_cast<unsigned char>(a))) continue;
    for (int b = 0x40; b <= 0xFC; ++b) {
      const std::string pair{static_cast<char>(a), static_cast<char>(b)};
      auto check = [&changed](const std::string& bytes) { changed += EncodeAnsi(DecodeAnsi(bytes)) != bytes; };
      check(pair + pair);
      for (char n : neighbours) {
        check(n + pair);
        check(pair + n);
      }
    }
  }
  EXPECT_EQ(changed, 0);
}

TEST(AnsiText, SecondCodesOfACharacterAreKeptAsTheirBytes) {
  const std::string cases[] = {
      "\xED\x95\x9C\xEA\xB8\x80",  // UTF-8 Hangul read as CP932 ("한글")
      "\x87\x40\xEE\xE0\x8B\xB4",  // NEC circled one, NEC-selected IBM kanji, kanji
      "\x87\x90\xEE\xF9\xFA\x54",  // "≒" and "￢" twice: NEC row 13, NEC-selected, IBM
      "\xED\x5C\xEE\x7E",          // NEC-selected codes whose second byte is ASCII
      "\xFA\x4A\x85\x40",          // IBM Roman numeral one; an unassigned pair
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    const std::string text = DecodeAnsi(bytes);
    EXPECT_EQ(EncodeAnsi(text), bytes);
    EXPECT_EQ(static_cast<size_t>(plat::AnsiByteLen(text)), bytes.size());  // a kept byte counts one
  }
  // The preferred codes still read as their characters; the second codes are two kept bytes each,
  // no ASCII character among them (a backslash would split a file name).
  EXPECT_EQ(DecodeAnsi("\x87\x40\x81\xE0\xFA\x5C"), "①≒纊");
  const std::string kept = DecodeAnsi("\x87\x90\xED\x5C");
  EXPECT_EQ(plat::CharLen(kept), 4u);
  EXPECT_EQ(kept.find('\\'), std::string::npos);
  EXPECT_EQ(DecodeAnsi("\xED\x95"), DecodeAnsi("\xED") + DecodeAnsi("\x95"));
  // Typed text is written in the preferred code, as before.
  EXPECT_EQ(EncodeAnsi("≒￢纊Ⅰ"), "\x81\xE0\x81\xCA\xFA\x5C\x87\x54");
}

// Characters the code page writes as the code of a look-alike: the text read back counts as the
// one typed; a character that becomes "?" or ASCII does not.
TEST(AnsiText, TwinsReadBackAsTheTypedText) {
  const struct {
    const char* typed;
    const char* read;
    bool same;
  } cases[] = {
      {"〜", "～", true},  // U+301C, U+FF5E
      {"曲名〜ver.2", "曲名～ver.2", true},
      {"−‖—¢£¬", "－∥―￠￡￢", true},
      {"～", "〜", false},  // the other way round: ～ is written as itself
      {"¥", "\\", false},
      {"‾", "~", false},
      {"€", "?", false},
      {"〜", "～x", false},
      {"〜x", "～", false},
      {"abc", "abc", true},
      {"a", "b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(plat::SameTextOrAnsiTwins(c.typed, c.read), c.same);
    if (c.same) {
      EXPECT_EQ(DecodeAnsi(EncodeAnsi(c.typed)), c.read);
      // Either spelling folds to what the code page reads back; a look-up matches them so.
      EXPECT_EQ(plat::AnsiTwinsFolded(c.typed), c.read);
      EXPECT_EQ(plat::AnsiTwinsFolded(c.read), c.read);
    }
  }
  EXPECT_EQ(plat::AnsiTwinsFolded("〜x\xB3〜"), "～x\xB3～");  // a stray byte stays
  EXPECT_EQ(plat::AnsiTwinsFolded("¥‾€"), "¥‾€");              // no twin beyond ASCII
  for (const char* t : {"〜", "～", "a‖b", "∥", "−", "－", "¢", "￠", "£", "￡", "¬", "￢", "—", "―"})
    EXPECT_TRUE(plat::HasAnsiTwins(t)) << t;
  for (const char* t : {"", "kick.wav", "波.wav", "¥", "‾", "€", "\xEF\xBD"}) EXPECT_FALSE(plat::HasAnsiTwins(t)) << t;
}

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// Random byte strings: the text is valid UTF-8, writing it gives the bytes AnsiByteLen counts,
// and it reads back to the same text.
TEST(AnsiText, RandomBytesKeepTheInvariants) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(rng() % 40, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 3 == 0 ? 0x80 + rng() % 0x80 : rng() % 256);
    const std::string text = DecodeAnsi(bytes);
    ASSERT_TRUE(IsValidUtf8(text)) << testing::PrintToString(bytes);
    const std::string again = EncodeAnsi(text);
    ASSERT_EQ(static_cast<size_t>(plat::AnsiByteLen(text)), again.size()) << testing::PrintToString(bytes);
    ASSERT_EQ(again.size(), bytes.size()) << testing::PrintToString(bytes);
    ASSERT_EQ(DecodeAnsi(again), text) << testing::PrintToString(bytes);
    const size_t cut = rng() % 50;
    ASSERT_LE(static_cast<size_t>(plat::AnsiByteLen(plat::AnsiLeft(text, cut))), cut);
  }
}

TEST(AnsiText, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(EncodeAnsi("a€b"), "a?b");           // euro sign
  EXPECT_EQ(EncodeAnsi("😀"), "?");               // outside the basic plane
  EXPECT_EQ(EncodeAnsi("한"), "?");              // Hangul
  EXPECT_EQ(EncodeAnsi("x\xFFy"), "x?y");        // a byte that is no UTF-8
  EXPECT_EQ(EncodeAnsi("\xE3\x81"), "??");       // cut-off sequence: one "?" per byte
  EXPECT_EQ(EncodeAnsi("\xED\xA0\x80"), "???");  // encoded surrogate
}

// Variants that the code page writes as its own character, though reading gives that character.
TEST(AnsiText, VariantsWrittenAsOnWindows) {
  EXPECT_EQ(EncodeAnsi("\xE3\x80\x9C"), "\x81\x60");  // U+301C wave dash
  EXPECT_EQ(EncodeAnsi("\xE2\x88\x92"), "\x81\x7C");  // U+2212 minus sign
  EXPECT_EQ(EncodeAnsi("\xE2\x80\x96"), "\x81\x61");  // U+2016 double vertical line
  EXPECT_EQ(EncodeAnsi("¥"), "\\");
  EXPECT_EQ(plat::AnsiByteLen("\xE3\x80\x9C"), 2);
}

TEST(AnsiText, ByteLength) {
  EXPECT_EQ(plat::AnsiByteLen("ＡＢＣ"), 6);
  EXPECT_EQ(plat::AnsiByteLen("abc"), 3);
  EXPECT_EQ(plat::AnsiByteLen("ｱｲ"), 2);  // half-width katakana take one byte
  EXPECT_EQ(plat::AnsiByteLen("a€"), 2);  // written as "a?"
  EXPECT_EQ(plat::AnsiByteLen(DecodeAnsi("\xFF")), 1);
  EXPECT_EQ(plat::AnsiByteLen(""), 0);
}

TEST(AnsiText, AnsiLeftKeepsWholeCharacters) {
  EXPECT_EQ(plat::AnsiLeft("あいう", 5), "あい");
  EXPECT_EQ(plat::AnsiLeft("あいう", 6), "あいう");
  EXPECT_EQ(plat::AnsiLeft("aあ", 2), "a");
  EXPECT_EQ(plat::AnsiLeft("abcdef", 3), "abc");
  EXPECT_EQ(plat::AnsiLeft("abc", 0), "");
}

TEST(AnsiText, CharacterCounting) {
  const std::string s = "aあb表c";
  EXPECT_EQ(plat::CharLen(s), 5u);
  EXPECT_EQ(plat::CharMid(s, 2, 2), "あb");
  EXPECT_EQ(plat::CharMid(s, 4), "表c");
  EXPECT_EQ(plat::CharMid(s, 6), "");
  EXPECT_EQ(plat::CharMid(s, 5, 10), "c");
  EXPECT_EQ(plat::CharLeft(s, 2), "aあ");
  EXPECT_EQ(plat::CharLeft(s, 9), s);
  EXPECT_EQ(plat::CharRight(s, 2), "表c");
  EXPECT_EQ(plat::CharRight(s, 9), s);
  EXPECT_EQ(plat::CharInStr(s, "b"), 3u);
  EXPECT_EQ(plat::CharInStr(s, "表"), 4u);
  EXPECT_EQ(plat::CharInStr("abab", "b", 3), 4u);
  EXPECT_EQ(plat::CharInStr("abab", "x"), 0u);
  EXPECT_EQ(plat::CharInStr("abc", "", 2), 2u);
  EXPECT_EQ(plat::CharInStr("abc", "a", 4), 0u);
}

TEST(AnsiText, CaseAndBlanks) {
  EXPECT_EQ(plat::AsciiUpper("#wav01あ"), "#WAV01あ");
  EXPECT_EQ(plat::AsciiLower("ÄB"), "Äb");  // only ASCII letters change
  EXPECT_TRUE(plat::EqualsNoCase("Default", "DEFAULT"));
  EXPECT_FALSE(plat::EqualsNoCase("Default", "Defaults"));
  EXPECT_EQ(plat::Trim(" \t a b \t"), "a b");
  EXPECT_EQ(plat::Trim("\t \t"), "");
  EXPECT_EQ(plat::Trim("　x"), "　x");  // a full-width blank is no blank here
}

}  // namespace

namespace {

// The text DecodeUtf8Kept gives for a byte it keeps.
std::string Kept(unsigned char b) {
  return {'\xEF', static_cast<char>(b < 0xC0 ? 0x9E : 0x9F), static_cast<char>(0x80 | (b & 0x3F))};
}

}  // namespace

// A UTF-8 file's bytes: valid characters stay as they are, every other byte is kept as its own
// code point, and writing gives back the bytes.
TEST(Utf8Kept, InvalidBytesAreKeptAndWrittenBack) {
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"valid text", "春の試験曲 한 😀 \xEF\x9D\x80", "春の試験曲 한 😀 \xEF\x9D\x80"},
      {"a stray continuation byte", "a\x80z", "a" + Kept(0x80) + "z"},
      {"a lead byte cut short", "a\xE6\x98z", "a" + Kept(0xE6) + Kept(0x98) + "z"},
      {"a lead byte at the end", "a\xE6", "a" + Kept(0xE6)},
      {"an overlong form", "\xC0\xAF\xE0\x80\xAF", Kept(0xC0) + Kept(0xAF) + Kept(0xE0) + Kept(0x80) + Kept(0xAF)},
      {"a surrogate", "\xED\xA0\x80", Kept(0xED) + Kept(0xA0) + Kept(0x80)},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Kept(0xF4) + Kept(0x90) + Kept(0x80) + Kept(0x80)},
      {"CP932 bytes", "\x8Ft\x82\xCC", Kept(0x8F) + "t" + Kept(0x82) + Kept(0xCC)},
      // A character the kept bytes are read as is itself kept as its bytes, or it would be
      // written as one byte.
      {"a character in the kept range", "\xEF\x9E\x80\xEF\x9F\xBF",
       Kept(0xEF) + Kept(0x9E) + Kept(0x80) + Kept(0xEF) + Kept(0x9F) + Kept(0xBF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::DecodeUtf8Kept(c.bytes), c.text);
    EXPECT_EQ(plat::EncodeUtf8Kept(c.text), c.bytes);
    EXPECT_TRUE(IsValidUtf8(c.text));
  }
  // The CP932 layer's kept bytes are the same code points: a byte kept by either is written back
  // as that byte by either.
  EXPECT_EQ(EncodeAnsi(plat::DecodeUtf8Kept("\xFF")), "\xFF");
  EXPECT_EQ(plat::EncodeUtf8Kept(DecodeAnsi("\xFF")), "\xFF");

  std::mt19937 rng(2468);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes(rng() % 40, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 3 == 0 ? 0x80 + rng() % 0x80 : rng() % 256);
    const std::string text = plat::DecodeUtf8Kept(bytes);
    ASSERT_TRUE(IsValidUtf8(text)) << testing::PrintToString(bytes);
    ASSERT_EQ(plat::EncodeUtf8Kept(text), bytes) << testing::PrintToString(bytes);
  }
}
