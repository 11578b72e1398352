// Signatures of picture files, with the size their headers tell.
#include <algorithm>
#include <iterator>

#include "chartfmt/chartkind_internal.h"

namespace mk::chartkind {

namespace {

std::string BmpKind(const Bytes& b) {
  if (!b.Has(0, "BM")) return {};
  // The info header's size is one of the known ones, the pixels start past it, one plane.
  const uint32_t info = b.Le32(14), offset = b.Le32(10), fileSize = b.Le32(2);
  static constexpr uint32_t kInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), info) == std::end(kInfoSizes)) return {};
  if (offset < 14 + info || (fileSize != 0 && fileSize < offset)) return {};
  const bool core = info == 12;
  const uint32_t planes = b.Le16(core ? 22 : 26), bits = b.Le16(core ? 24 : 28);
  if (planes != 1 || bits == 0 || bits > 32) return {};
  const uint32_t w = core ? b.Le16(18) : b.Le32(18);
  uint32_t h = core ? b.Le16(20) : b.Le32(22);
  if (!core && (h & 0x80000000u)) h = 0u - h;  // rows from the top
  return Named("BMP の画像", Size(w, h) + "、" + std::to_string(bits) + " ビット");
}

// GIF: a width and a height of one or more, a control byte among them and the flags behind
// them (the background colour and the aspect ratio are zero in nearly every file), and an
// extension, an image or the end where the colour table ends.
std::string GifKind(const Bytes& b) {
  if (!b.Has(0, "GIF87a") && !b.Has(0, "GIF89a")) return {};
  const uint32_t w = b.Le16(6), h = b.Le16(8), flags = b.At(10);
  const size_t next = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u);
  const uint32_t block = b.At(next);
  if (w == 0 || h == 0 || !HasControlByte(b.s, 6, 13) || (block != 0x21 && block != 0x2C && block != 0x3B)) return {};
  return Named("GIF の画像", Size(w, h));
}

// ICO and CUR: a count of pictures and a directory entry with a zero byte, a size and an offset
// past the directory.
std::string IconKind(const Bytes& b) {
  const bool ico = b.Has(0, std::string_view("\0\0\1\0", 4)), cur = b.Has(0, std::string_view("\0\0\2\0", 4));
  const uint32_t count = b.Le16(4);
  if ((!ico && !cur) || count == 0 || b.At(9) != 0 || b.Le32(14) == 0 || b.Le32(18) < 6 + 16 * count) return {};
  if (ico && (b.Le16(10) > 1 || b.Le16(12) > 32)) return {};
  const uint32_t w = b.At(6) == 0 ? 256 : b.At(6), h = b.At(7) == 0 ? 256 : b.At(7);
  return Named(ico ? "ICO のアイコン" : "CUR のカーソル", Size(w, h));
}

// TIFF: the byte order's mark, 42 and the first directory's offset past the header, or BigTIFF's
// 43 and the size of its offsets, 8. A chart behind the four bytes of the first outweighs them
// unless the directory (an entry count of one or more, the entries of 12 bytes and the next
// directory's offset) lies within the file.
Signature TiffKind(const Bytes& b) {
  const bool le = b.Has(0, "II"), be = b.Has(0, "MM");
  if (!le && !be) return {};
  const uint32_t version = le ? b.Le16(2) : b.Be16(2);
  const uint32_t field = le ? b.Le32(4) : b.Be32(4);
  if (version == 43 && field == 8) return Named("TIFF の画像");
  if (version != 42 || field < 8) return {};
  const uint32_t entries = le ? b.Le16(field) : b.Be16(field);
  return {Named("TIFF の画像"), !(entries != 0 && uint64_t{field} + 2 + 12ull * entries + 4 <= b.s.size())};
}

// PSD and PSB: version 1 or 2, six zero bytes, 1 to 56 channels, a size and a depth.
std::string PsdKind(const Bytes& b) {
  if (!b.Has(0, "8BPS") || b.Be16(4) - 1 > 1 || b.Be16(6) != 0 || b.Be32(8) != 0) return {};
  const uint32_t channels = b.Be16(12), h = b.Be32(14), w = b.Be32(18), depth = b.Be16(22);
  if (channels - 1 >= 56 || w == 0 || h == 0 || (depth != 1 && depth != 8 && depth != 16 && depth != 32)) return {};
  return Named("PSD の画像", Size(w, h));
}

// PCX: the manufacturer's 0x0A, a version, run-length coding, a depth, a reserved zero byte and 1,
// 3 or 4 planes.
std::string PcxKind(const Bytes& b) {
  const uint32_t version = b.At(1), bits = b.At(3), planes = b.At(65);
  if (b.At(0) != 0x0A || b.s.size() < 128 || (version > 5 || version == 1) || b.At(2) > 1 ||
      (bits != 1 && bits != 2 && bits != 4 && bits != 8) || b.At(64) != 0 ||
      (planes != 1 && planes != 3 && planes != 4))
    return {};
  const uint32_t x0 = b.Le16(4), y0 = b.Le16(6), x1 = b.Le16(8), y1 = b.Le16(10);
  if (x1 < x0 || y1 < y0) return {};
  return Named("PCX の画像", Size(x1 - x0 + 1, y1 - y0 + 1));
}

// Binary PBM, PGM and PPM: "P4", "P5" or "P6", the width, the height and (but for P4) the
// largest value in decimal, with blanks and comments between, one blank, then the pixels. A text
// can hold all of that; what it does not hold is pixels of exactly the size the header tells, or
// a control byte among them.
Signature NetpbmKind(const Bytes& b) {
  const std::string_view s = b.s;
  if (s.size() < 3 || s[0] != 'P' || s[1] < '4' || s[1] > '6') return {};
  const int kind = s[1] - '4';  // 0: bitmap, 1: grey, 2: colour
  size_t i = 2;
  uint64_t fields[3] = {0, 0, 0};
  for (int f = 0; f < (kind == 0 ? 2 : 3); ++f) {
    const size_t start = i;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n' || s[i] == '#')) {
      if (s[i] == '#')
        i = std::min(s.find('\n', i), s.size());
      else
        ++i;
    }
    if (i == start || i >= s.size() || s[i] < '0' || s[i] > '9') return {};
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && fields[f] < 1000000; ++i)
      fields[f] = fields[f] * 10 + (s[i] - '0');
  }
  const uint64_t w = fields[0], h = fields[1], maxval = kind == 0 ? 1 : fields[2];
  if (i >= s.size() || (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n') || w == 0 || h == 0 ||
      maxval == 0 || maxval > 65535)
    return {};
  ++i;
  const uint64_t sample = maxval > 255 ? 2 : 1;
  const uint64_t pixels = kind == 0 ? (w + 7) / 8 * h : w * h * sample * (kind == 2 ? 3 : 1);
  const uint64_t rest = s.size() - i;
  if (rest < pixels || (rest != pixels && !HasControlByte(s, i, i + std::min<uint64_t>(pixels, 64 * 1024)))) return {};
  static constexpr const char* kNames[] = {"PBM の画像", "PGM の画像", "PPM の画像"};
  // The header is letters, and a form feed in a comment is a control byte among "pixels".
  return {Named(kNames[kind], Size(static_cast<uint32_t>(w), static_cast<uint32_t>(h))), true};
}

// JPEG: after the start of image (and any fill bytes 0xFF), a segment's marker, one that has a
// length, and its length (two bytes or more), at whose end the next marker's 0xFF stands. No
// chart holds 0xFF (neither CP932 nor UTF-8 has it), so a length that text spells ends elsewhere.
bool JpegHolds(const Bytes& b) {
  size_t at = 3;
  while (at < b.s.size() && b.At(at) == 0xFF) ++at;
  const uint32_t marker = b.At(at), length = b.Be16(at + 1);
  const bool standalone = marker < 0xC0 || (marker >= 0xD0 && marker <= 0xD9);
  return !standalone && length >= 2 && b.At(at + 1 + length) == 0xFF;
}

// TGA has no signature: its header is told by a colour-map type of 0 or 1 (control bytes), an
// image type and depth that go together, a colour map where the type has one and zeros where
// it has none, a size, the two high bits of the descriptor clear, and (uncompressed) the pixels.
std::string TgaKind(const Bytes& b) {
  const uint32_t mapType = b.At(1), type = b.At(2), depth = b.At(16), descriptor = b.At(17);
  const uint32_t w = b.Le16(12), h = b.Le16(14), mapLength = b.Le16(5), mapDepth = b.At(7);
  if (b.s.size() < 18 || mapType > 1 || w == 0 || h == 0 || (descriptor & 0xC0) != 0) return {};
  const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11, colour = type == 2 || type == 10;
  if (mapped != (mapType == 1)) return {};
  if (mapped &&
      (depth != 8 || mapLength == 0 || (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)))
    return {};
  if (!mapped && (b.Le16(3) != 0 || mapLength != 0 || mapDepth != 0)) return {};
  if (grey && depth != 8 && depth != 16) return {};
  if (colour && depth != 15 && depth != 16 && depth != 24 && depth != 32) return {};
  if (!mapped && !grey && !colour) return {};
  // An uncompressed picture holds its pixels whole, after its name and its colour map.
  const uint64_t head = 18ull + b.At(0) + uint64_t{mapLength} * ((mapDepth + 7) / 8);
  if (type < 8 && b.s.size() < head + uint64_t{w} * h * ((depth + 7) / 8)) return {};
  return Named("TGA の画像", Size(w, h));
}

}  // namespace

Signature PictureSignature(const Bytes& b) {
  if (std::string why = BmpKind(b); !why.empty()) return why;
  // PNG: the signature, which a line of a double-byte character and "NG" and a line of the
  // end-of-file mark spell, then the header chunk that every picture starts with (13 bytes).
  if (b.Has(0, "\x89PNG\r\n\x1A\n") && b.Be32(8) == 13 && b.Has(12, "IHDR"))
    return Named("PNG の画像", Size(b.Be32(16), b.Be32(20)));
  // JPEG: the start of image and a segment's marker, which a line of a few bytes spells; a chart
  // behind them outweighs them unless the segment holds together (see JpegHolds).
  if (b.Has(0, "\xFF\xD8\xFF")) return {Named("JPEG の画像"), !JpegHolds(b)};
  for (auto kind : {GifKind, IconKind})
    if (std::string why = kind(b); !why.empty()) return why;
  if (Signature tiff = TiffKind(b); !tiff.why.empty()) return tiff;
  for (auto kind : {PsdKind, PcxKind})
    if (std::string why = kind(b); !why.empty()) return why;
  if (Signature netpbm = NetpbmKind(b); !netpbm.why.empty()) return netpbm;
  return TgaKind(b);
}

}  // namespace mk::chartkind
