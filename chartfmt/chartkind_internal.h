// What the parts of the chart-kind check share: header fields read as numbers (zeros past the
// end), the bytes no text line holds, and the reason that names a kind. Qt-free.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace mk::chartkind {

// The byte at i, or 0 past the end: every field test fails on missing bytes as on zeros, and
// none of them accepts a field of zeros alone.
struct Bytes {
  std::string_view s;
  uint32_t At(size_t i) const { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; }
  uint32_t Le16(size_t i) const { return At(i) | At(i + 1) << 8; }
  uint32_t Le32(size_t i) const { return Le16(i) | Le16(i + 2) << 16; }
  uint32_t Be16(size_t i) const { return At(i) << 8 | At(i + 1); }
  uint32_t Be32(size_t i) const { return Be16(i) << 16 | Be16(i + 2); }
  bool Has(size_t at, std::string_view sig) const {
    return s.size() >= at + sig.size() && s.substr(at, sig.size()) == sig;
  }
};

// A byte no text line holds: a control character other than tab, line feed, carriage return and
// the end-of-file mark 0x1A that files made on Windows may end with. NUL is one.
inline bool IsControlByte(unsigned char b) { return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != 0x1A; }

// True when bytes [from, to) of text (as far as it goes) hold a control byte.
bool HasControlByte(std::string_view text, size_t from, size_t to);

// The reason of a refusal naming kind ("WAV の音声" and the like), with detail in brackets.
std::string Named(const std::string& kind, const std::string& detail = {});
std::string Size(uint32_t w, uint32_t h);  // "320×240"

// The kind a signature names (the reason of the refusal, or empty), and whether a chart line
// outweighs it. A signature whose header a chart's first line can hold as well, or whose check
// is met by a control byte somewhere behind letters (a form feed or a colour code in a chart's
// comments), refuses only where no line of the text is a chart line; so does a start of a few
// bytes whose header behind it does not hold together. The others hold fields at fixed places
// that no chart line holds (sizes with NUL high bytes, versions, checksums), and decide alone.
struct Signature {
  std::string why;
  bool chartLinesOutweigh = false;
  Signature() = default;
  Signature(std::string reason, bool outweighed = false) : why(std::move(reason)), chartLinesOutweigh(outweighed) {}
};

// The kind of file whose signature text starts with, or an empty reason. Each part holds its
// signatures to fields text cannot hold, so a text that merely starts with the same letters
// gives empty.
Signature SoundSignature(const Bytes& b);    // chartkind_sound.cpp
Signature PictureSignature(const Bytes& b);  // chartkind_picture.cpp
Signature FileSignature(const Bytes& b);     // chartkind_files.cpp: video, archives, fonts, documents, programs

}  // namespace mk::chartkind
