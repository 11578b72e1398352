// Path bytes shown as text.
#include "platform/core/pathtext.h"

#include "platform/core/ansitext.h"

namespace plat {

namespace {

// The length of the well-formed UTF-8 sequence at s[i], or 0 when none starts there.
size_t Utf8SeqLen(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

// A part that is not UTF-8, as the code page reads it; bytes it keeps unread become U+FFFD.
std::string ShownAsAnsi(std::string_view part) {
  const std::string decoded = DecodeAnsi(part);
  std::string out;
  out.reserve(decoded.size());
  for (size_t i = 0; i < decoded.size();) {
    const size_t n = Utf8SeqLen(decoded, i);
    const std::string_view seq(decoded.data() + i, n ? n : 1);
    // The kept bytes are U+F740..U+F7FF: EF 9D 80 .. EF 9F BF.
    const auto u = [&](size_t k) { return static_cast<unsigned char>(seq[k]); };
    if (n == 3 && u(0) == 0xEF && ((u(1) == 0x9D && u(2) >= 0x80) || u(1) == 0x9E || u(1) == 0x9F))
      out += "\xEF\xBF\xBD";
    else
      out += seq;
    i += seq.size();
  }
  return out;
}

}  // namespace

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8SeqLen(s, i);
    if (!n) return false;
    i += n;
  }
  return true;
}

std::string PathShown(std::string_view path) {
  if (IsUtf8(path)) return std::string(path);
  std::string out;
  out.reserve(path.size() * 2);
  size_t from = 0;
  for (;;) {
    const size_t slash = path.find('/', from);
    const std::string_view part = path.substr(from, slash == std::string_view::npos ? slash : slash - from);
    if (IsUtf8(part))
      out += part;
    else
      out += ShownAsAnsi(part);
    if (slash == std::string_view::npos) break;
    out += '/';
    from = slash + 1;
  }
  return out;
}

}  // namespace plat
