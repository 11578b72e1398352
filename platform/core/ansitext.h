// Text in the system's ANSI code page (CP932) and the character-counting helpers.
//
// Internally every text is UTF-8. Files are CP932; convert at the file boundary with
// DecodeAnsi / EncodeAnsi. Decoding then encoding gives back every byte sequence unchanged: a
// byte sequence that CP932 cannot decode, and a code whose character CP932 writes with other
// bytes (it has two codes for some characters), are kept as private-use code points (one per
// byte, each one byte long when counted or written). A character that CP932 cannot hold is
// written as "?".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

std::string DecodeAnsi(std::string_view cp932);  // CP932 bytes -> UTF-8
std::string EncodeAnsi(std::string_view utf8);   // UTF-8 -> CP932 bytes

// UTF-8 file bytes -> text, and back. Decoding then encoding gives back every byte sequence
// unchanged: a byte that is no part of a valid character (a lone lead byte, a stray continuation
// byte, an overlong form, a surrogate) is kept as the private-use code point the CP932 layer keeps
// it as (U+F700 + byte, U+F780..U+F7FF), and a valid character in that range is kept as its three
// bytes likewise. Valid text is returned as it is; encoding writes those code points as their
// bytes and everything else as it stands, so it never lengthens a text.
std::string DecodeUtf8Kept(std::string_view bytes);
std::string EncodeUtf8Kept(std::string_view text);

// True when read is what a file gives back of typed once written: typed itself, or typed with
// some characters in the look-alike twin that CP932 reads their code as ("〜" U+301C is written
// as the code of "～" U+FF5E; likewise "−", "‖", "—", "¢", "£", "¬" and their twins). A character
// written as "?" or as an ASCII character ("¥" as the backslash) has no twin.
bool SameTextOrAnsiTwins(std::string_view typed, std::string_view read);
// text with each character that has such a twin written as the one CP932 reads its code as ("〜"
// as "～", "−" as "－"): a text and any of its twin spellings give the same result. Bytes that are
// no UTF-8 stay as they are.
std::string AnsiTwinsFolded(std::string_view text);
// True when text holds a character of a twin pair (either one of "〜" and "～", ...).
bool HasAnsiTwins(std::string_view text);

// Bytes of the text in CP932 (a double-byte character counts 2).
int32_t AnsiByteLen(std::string_view utf8);
// The longest run of whole characters from the start that takes at most maxBytes CP932 bytes
// (a fixed-size buffer never keeps half of a double-byte character).
std::string AnsiLeft(std::string_view utf8, size_t maxBytes);

// A byte that starts a double-byte character of the code page.
bool IsAnsiLeadByte(unsigned char b);

// Character-based helpers (count code points, not UTF-8 bytes), 1-based like the
// classic string functions the chart formats are described with.
size_t CharLen(std::string_view utf8);
std::string CharMid(std::string_view utf8, size_t start1, size_t count = std::string::npos);
std::string CharLeft(std::string_view utf8, size_t count);
std::string CharRight(std::string_view utf8, size_t count);
// 1-based position of the first occurrence of needle at or after character start1; 0 if none.
size_t CharInStr(std::string_view utf8, std::string_view needle, size_t start1 = 1);

// ASCII-only case mapping (what the chart formats need; other characters stay).
std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view s, std::string_view prefix);

// Leading and trailing blanks (space and tab) removed.
std::string Trim(std::string_view s);

}  // namespace plat
