// Signatures of videos, archives and compressed files, fonts, documents and programs.
#include <algorithm>

#include "chartfmt/chartkind_internal.h"

namespace mk::chartkind {

namespace {

constexpr size_t kLook = 64 * 1024;  // how far a control byte is looked for behind a signature of letters

// The CRC-32 (as zip and 7z sum) of bytes [from, from + n).
uint32_t Crc32(const Bytes& b, size_t from, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < from + n; ++i) {
    crc ^= b.At(i);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// MP4: the file type box (16 bytes or more, in fours) within the file, its brands printable, and
// behind it the file's end or a box with a printable name that fits in the file (or whose size
// is 0, to the end, or 1, a 64-bit size). Text spells a size of four letters (over 500 MB).
bool Mp4Holds(const Bytes& b) {
  const uint32_t size = b.Be32(0);
  if (size < 16 || size % 4 != 0 || size > b.s.size()) return false;
  for (size_t i = 8; i < size; i = i == 11 ? 16 : i + 1)  // the minor version (12 to 15) is a number
    if (b.At(i) < 0x20 || b.At(i) > 0x7E) return false;
  if (size == b.s.size()) return true;
  const uint64_t next = b.Be32(size);
  return size + 8 <= b.s.size() && (next <= 1 || (next >= 8 && size + next <= b.s.size())) &&
         std::all_of(b.s.begin() + size + 4, b.s.begin() + size + 8, [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// MPEG: behind a pack header (MPEG-2: '01', marker bits and its stuffing; MPEG-1: '0010' and a
// marker bit) or a sequence header (a picture rate, a marker bit and the matrices its flags
// tell), the next start code, whose NUL bytes no text holds.
bool MpegHolds(const Bytes& b) {
  size_t next = 0;
  if (b.At(3) == 0xBA) {
    if ((b.At(4) & 0xC4) == 0x44)
      next = 14 + (b.At(13) & 7);
    else if ((b.At(4) & 0xF1) == 0x21)
      next = 12;
    else
      return false;
  } else {
    const uint32_t rate = b.At(7) & 0x0F;
    if (rate == 0 || rate > 8 || (b.At(10) & 0x20) == 0) return false;
    const bool intra = (b.At(11) & 2) != 0, nonIntra = ((intra ? b.At(11 + 64) : b.At(11)) & 1) != 0;
    next = 12 + (intra ? 64 : 0) + (nonIntra ? 64 : 0);
  }
  return b.Has(next, std::string_view("\0\0\x01", 3));
}

// Each is a start a line of a few bytes spells; a chart behind it outweighs it unless the header
// behind the start holds together.
Signature VideoKind(const Bytes& b) {
  if (b.Has(4, "ftyp") && b.Be32(0) >= 8 && b.Be32(0) <= 4096) return {Named("MP4 の動画"), !Mp4Holds(b)};
  // ASF: the header object's GUID, its size (under 4 GB, its fixed fields at least) and the two
  // reserved bytes 1 and 2.
  if (b.Has(0, std::string_view("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16)))
    return {Named("WMV/ASF の動画"), !(b.Le32(16) >= 30 && b.Le32(20) == 0 && b.At(28) == 1 && b.At(29) == 2)};
  if (b.Has(0, std::string_view("\0\0\x01\xBA", 4)) || b.Has(0, std::string_view("\0\0\x01\xB3", 4)))
    return {Named("MPEG の動画"), !MpegHolds(b)};
  return {};
}

// tar: "ustar" at 257 and a header checksum (octal, at 148) that agrees with the header's bytes,
// the checksum's own eight counted as blanks.
bool IsTar(const Bytes& b) {
  if (b.s.size() < 512 || !b.Has(257, "ustar")) return false;
  uint32_t stored = 0;
  size_t i = 148;
  while (i < 156 && b.At(i) == ' ') ++i;
  const size_t digits = i;
  for (; i < 156 && b.At(i) >= '0' && b.At(i) <= '7'; ++i) stored = stored * 8 + (b.At(i) - '0');
  if (i == digits || (i < 156 && b.At(i) != 0 && b.At(i) != ' ')) return false;
  uint32_t sum = 0;
  int32_t signedSum = 0;
  for (size_t k = 0; k < 512; ++k) {
    const bool field = k >= 148 && k < 156;
    sum += field ? ' ' : b.At(k);
    signedSum += field ? ' ' : static_cast<signed char>(b.At(k));  // as some old writers sum
  }
  return stored == sum || static_cast<int32_t>(stored) == signedSum;
}

// A ZIP local file header at at: the version needed to extract (up to 6.3), a known method (a
// high byte of zero), and the header with its name (one byte or more) and extra field within the
// file.
bool ZipEntryHolds(const Bytes& b, size_t at) {
  const uint32_t method = b.Le16(at + 8), name = b.Le16(at + 26), extra = b.Le16(at + 28);
  return b.Has(at, "PK\x03\x04") && b.At(at + 4) <= 63 && (method <= 20 || (method >= 93 && method <= 99)) &&
         name != 0 && at + 30 + name + extra <= b.s.size();
}

// ZIP: a local file header, also behind the marker of a spanned archive; or the end of the central
// directory of an empty archive, which ends the file (its comment's length tells where).
bool ZipHolds(const Bytes& b) {
  if (b.Has(0, "PK\x05\x06"))
    return b.Le16(8) == 0 && b.Le16(10) == 0 && b.Le32(12) == 0 && 22 + b.Le16(20) == b.s.size();
  return ZipEntryHolds(b, b.Has(0, "PK\x07\x08") ? 4 : 0);
}

// gzip: method 8 (deflate), then flags with the reserved bits clear, the time and the extra flags
// (0, 2 or 4: a control byte where text has a letter), and room for the 8-byte trailer.
bool GzipHolds(const Bytes& b) {
  const uint32_t extra = b.At(8);
  return (b.At(3) & 0xE0) == 0 && (extra == 0 || extra == 2 || extra == 4) && b.s.size() >= 18;
}

// RAR: behind the marker, the archive's main header and its CRC: RAR 4's (type 0x73, 13 bytes or
// more, the CRC's low half over the header from its type on) or RAR 5's (a CRC-32 over the
// header from its size, a number of up to three 7-bit bytes, on; type 1).
bool RarHolds(const Bytes& b) {
  if (b.At(6) == 0) {
    const uint32_t size = b.Le16(12);
    return b.At(9) == 0x73 && size >= 13 && size <= b.s.size() - 7 && (Crc32(b, 9, size - 2) & 0xFFFF) == b.Le16(7);
  }
  size_t at = 12;
  uint32_t size = 0;
  for (int k = 0;; ++k) {
    const uint32_t byte = b.At(at++);
    size |= (byte & 0x7F) << (7 * k);
    if ((byte & 0x80) == 0) break;
    if (k == 2) return false;
  }
  return b.At(at) == 1 && at + size <= b.s.size() && Crc32(b, 12, at - 12 + size) == b.Le32(8);
}

// Zstandard: behind the frame header (as long as its descriptor tells), the first block's header:
// not of the reserved type, and a block of at most 128 KB (text spells sizes of many MB).
bool ZstdHolds(const Bytes& b) {
  static constexpr size_t kDictionary[] = {0, 1, 2, 4}, kContentSize[] = {0, 2, 4, 8};
  const uint32_t descriptor = b.At(4);
  const bool single = (descriptor & 0x20) != 0;
  const size_t contentSize = (descriptor >> 6) == 0 ? (single ? 1 : 0) : kContentSize[descriptor >> 6];
  const size_t at = 5 + (single ? 0 : 1) + kDictionary[descriptor & 3] + contentSize;
  const uint32_t block = b.At(at) | b.At(at + 1) << 8 | b.At(at + 2) << 16;
  return at + 3 <= b.s.size() && ((block >> 1) & 3) != 3 && (block >> 3) <= 128 * 1024;
}

Signature ArchiveKind(const Bytes& b) {
  // ZIP and gzip: a start of letters and control bytes that a line of a few bytes spells; a chart
  // behind it outweighs it unless the header holds together.
  if (b.Has(0, "PK\x03\x04") || b.Has(0, "PK\x05\x06") || b.Has(0, "PK\x07\x08"))
    return {Named("ZIP の圧縮"), !ZipHolds(b)};
  if (b.Has(0, "\x1F\x8B\x08")) return {Named("gzip の圧縮"), !GzipHolds(b)};
  // 7z: the signature (letters, half-width kana and one control byte: a title line can spell
  // it), version 0.x and the start header's CRC over the 20 bytes behind it; a chart behind a
  // whole header still outweighs it.
  if (b.Has(0, "7z\xBC\xAF\x27\x1C") && b.s.size() >= 32 && b.At(6) == 0 && b.At(7) <= 9 &&
      b.Le32(8) == Crc32(b, 12, 20))
    return {Named("7z の圧縮"), true};
  // RAR, xz, the bzip2 of an empty stream and Zstandard: as ZIP and gzip.
  if (b.Has(0, std::string_view("Rar!\x1A\x07\x00", 7)) || b.Has(0, std::string_view("Rar!\x1A\x07\x01\x00", 8)))
    return {Named("RAR の圧縮"), !RarHolds(b)};
  // xz: the magic with its NUL, then the stream flags (a zero byte and a check type) and their CRC.
  if (b.Has(0, std::string_view("\xFD"
                                "7zXZ\0\0",
                                7)) &&
      b.At(7) <= 0x0F)
    return {Named("xz の圧縮"), b.Le32(8) != Crc32(b, 6, 2)};
  // bzip2: "BZh", the block size, then the first block's magic (letters too) and behind its CRC
  // the top bits of the block's origin pointer (under 900000), which make a control byte; or the
  // end-of-stream magic of an empty stream and its CRC, zero.
  if (b.Has(0, "BZh") && b.At(3) >= '1' && b.At(3) <= '9') {
    if (b.Has(4, "1AY&SY") && b.s.size() > 14 && b.At(14) < 7) return Named("bzip2 の圧縮");
    if (b.Has(4, "\x17\x72\x45\x38\x50\x90")) return {Named("bzip2 の圧縮"), b.s.size() < 14 || b.Be32(10) != 0};
  }
  // LZMA (.lzma): a properties byte, a dictionary of 2^n or 3 * 2^(n-1) bytes from 4 KB up, the
  // uncompressed size, unknown (all ones) or under 2^48, and the coded data's first byte, a zero.
  if (const uint32_t dict = b.Le32(1); b.At(0) < 225 && b.s.size() > 13 && b.At(13) == 0 && dict >= 4096) {
    const uint32_t low = dict & (0u - dict);
    const bool unknown = b.Le32(5) == 0xFFFFFFFFu && b.Le32(9) == 0xFFFFFFFFu;
    if ((dict == low || dict == 3 * low) && (unknown || b.Le16(11) == 0)) return Named("LZMA の圧縮");
  }
  // Zstandard: the magic (0xFD is no CP932 byte), then a frame header whose reserved bit is clear.
  if (b.Has(0, "\x28\xB5\x2F\xFD") && (b.At(4) & 0x08) == 0 && b.s.size() > 5)
    return {Named("Zstandard の圧縮"), !ZstdHolds(b)};
  if (IsTar(b)) return Named("tar のアーカイブ");
  // A Debian package: an ar archive whose first member is "debian-binary"; its other members are
  // compressed, so a control byte follows. A chart's lines can hold the letters and one too.
  if (b.Has(0, "!<arch>\ndebian-binary") && b.Has(66, "`\n") && HasControlByte(b.s, 68, kLook))
    return {Named("Debian のパッケージ"), true};
  return {};
}

// TrueType and OpenType: a version, a table count of 1 or more and the binary-search fields
// that follow from it; a collection's version; WOFF's table count and reserved zeros.
Signature FontKind(const Bytes& b) {
  const bool sfnt = b.Has(0, std::string_view("\0\1\0\0", 4)) || b.Has(0, "OTTO") || b.Has(0, "true");
  if (sfnt) {
    const uint32_t tables = b.Be16(4);
    uint32_t power = 1, log2 = 0;
    while (power * 2 <= tables) power *= 2, ++log2;
    if (tables != 0 && b.Be16(6) == power * 16 && b.Be16(8) == log2 && b.Be16(10) == tables * 16 - power * 16)
      return Named(b.Has(0, "OTTO") ? "OpenType のフォント" : "TrueType のフォント");
  }
  // A collection and WOFF: a start a line of a few bytes spells, which a chart behind it outweighs
  // unless the first font lies in the file (an sfnt version where the first offset points) or the
  // WOFF header's size is the file's.
  if (b.Has(0, "ttcf") && (b.Be32(4) == 0x10000 || b.Be32(4) == 0x20000) && b.Be32(8) != 0 && b.Be32(8) < 0x10000) {
    const uint32_t first = b.Be32(12);
    const bool holds = first >= 12 + 4 * b.Be32(8) && uint64_t{first} + 12 <= b.s.size() &&
                       (b.Has(first, std::string_view("\0\1\0\0", 4)) || b.Has(first, "OTTO") || b.Has(first, "true"));
    return {Named("TrueType のフォント", "コレクション"), !holds};
  }
  if ((b.Has(0, "wOFF") || b.Has(0, "wOF2")) && b.Be16(12) != 0 && b.Be16(14) == 0)
    return {Named(b.Has(0, "wOFF") ? "WOFF のフォント" : "WOFF2 のフォント"), b.Be32(8) != b.s.size()};
  return {};
}

Signature DocumentKind(const Bytes& b) {
  // PDF: the version, then a control byte in the compressed streams, or the end mark at the end;
  // a chart's lines can hold all of that.
  const std::string_view s = b.s;
  if (b.Has(0, "%PDF-") && b.At(5) - '0' <= 9 && b.At(6) == '.' && b.At(7) - '0' <= 9 &&
      (HasControlByte(s, 8, kLook) || s.substr(s.size() - std::min<size_t>(s.size(), 1024)).find("%%EOF") != s.npos))
    return {Named("PDF の文書"), true};
  // A gettext catalogue (.mo): the magic either way round, revision 0 or 1, and its string
  // tables past the 28-byte header; a chart behind those outweighs them unless both tables, and
  // the first string of each (its length and offset are the table's first entry), lie within
  // the file.
  const bool le = b.Le32(0) == 0x950412DEu, be = b.Be32(0) == 0x950412DEu;
  if (le || be) {
    auto at = [&](size_t i) { return le ? b.Le32(i) : b.Be32(i); };
    auto within = [&](uint64_t from, uint64_t n) { return from + n <= b.s.size(); };
    const uint64_t strings = at(8), original = at(12), translated = at(16);
    if ((at(4) >> 16) <= 1 && original >= 28 && translated >= 28) {
      const bool holds =
          within(original, 8 * strings) && within(translated, 8 * strings) &&
          (strings == 0 || (within(at(original + 4), at(original)) && within(at(translated + 4), at(translated))));
      return {Named("gettext の翻訳", ".mo"), !holds};
    }
  }
  return {};
}

// ELF: 32 or 64 bits, either byte order. A chart behind those outweighs them unless the header
// holds together: version 1 and the header's own size (52 or 64 bytes) where it tells it.
Signature ProgramKind(const Bytes& b) {
  if (!b.Has(0, "\x7F\x45LF") || b.At(4) - 1 > 1 || b.At(5) - 1 > 1) return {};
  const bool wide = b.At(4) == 2;
  const uint32_t headerSize = b.At(5) == 1 ? b.Le16(wide ? 52 : 40) : b.Be16(wide ? 52 : 40);
  return {Named("ELF の実行", "プログラム"), !(b.At(6) == 1 && headerSize == (wide ? 64u : 52u))};
}

}  // namespace

Signature FileSignature(const Bytes& b) {
  for (auto kind : {VideoKind, ArchiveKind, FontKind, DocumentKind, ProgramKind})
    if (Signature found = kind(b); !found.why.empty()) return found;
  return {};
}

}  // namespace mk::chartkind
