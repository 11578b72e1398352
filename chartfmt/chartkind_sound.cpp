// Signatures of sound files and of the RIFF forms (WAV, AVI, WebP, MIDI), and the words for a
// WAV file's format.
#include <algorithm>

#include "chartfmt/chartkind_internal.h"
#include "zqdec/zqdec.h"

namespace mk::chartkind {

namespace {

std::string Channels(uint32_t channels) {
  return channels == 1 ? "モノラル" : channels == 2 ? "ステレオ" : std::to_string(channels) + " チャンネル";
}

std::string SoundFormat(uint32_t bits, uint32_t channels, uint32_t rate) {
  return std::to_string(bits) + " ビット " + Channels(channels) + " " + std::to_string(rate) + " Hz";
}

// The format a WAV format chunk (size bytes at at) describes, or empty when its fields do not
// make sense together: a channel count or rate out of reach, PCM of a sample size no player
// knows or with a block size that does not agree, a codec tag not known here.
std::string WaveFormat(const Bytes& b, size_t at, uint32_t size) {
  uint32_t tag = b.Le16(at);
  const uint32_t channels = b.Le16(at + 2), rate = b.Le32(at + 4), align = b.Le16(at + 12);
  const uint32_t bits = size >= 16 ? b.Le16(at + 14) : 0;
  if (tag == 0xFFFE && size >= 40) tag = b.Le16(at + 24);  // extensible: the sub-format's tag
  if (channels < 1 || channels > 64 || rate < 1000 || rate > 1000000) return {};
  const bool whole = align == channels * bits / 8 && bits % 8 == 0;
  if (tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32) && whole)
    return SoundFormat(bits, channels, rate);
  if (tag == 3 && (bits == 32 || bits == 64) && whole)
    return std::to_string(bits) + " ビット浮動小数点 " + Channels(channels) + " " + std::to_string(rate) + " Hz";
  static constexpr struct {
    uint32_t tag;
    const char* name;
  } kCodecs[] = {{0x02, "MS ADPCM"}, {0x06, "A-law"},  {0x07, "μ-law"}, {0x11, "IMA ADPCM"},
                 {0x31, "GSM 6.10"}, {0x50, "MPEG"},   {0x55, "MP3"},   {0x161, "WMA"},
                 {0x162, "WMA Pro"}, {0x2000, "AC-3"}, {0xF1AC, "FLAC"}};
  for (const auto& c : kCodecs)
    if (c.tag == tag) return std::string(c.name) + " " + Channels(channels) + " " + std::to_string(rate) + " Hz";
  return {};
}

bool Printable(std::string_view id) {
  return id.size() == 4 && std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// True when a chunk with a name of four letters starts at pos and ends within the file (its size
// big end first when be): text holds letters where a size has its high bytes, a size beyond the
// file.
bool ChunkFits(const Bytes& b, size_t pos, bool be = false) {
  const uint64_t size = be ? b.Be32(pos + 4) : b.Le32(pos + 4);
  return Printable(b.s.substr(std::min(pos, b.s.size()), 4)) && pos + 8 + size <= b.s.size();
}

std::string RiffKind(const Bytes& b) {
  if (!b.Has(0, "RIFF") || b.s.size() < 20) return {};
  const std::string_view form = b.s.substr(8, 4);
  if (form == "WAVE") {
    // A WAV file is one with a format chunk (after others, such as "JUNK" or "LIST") whose
    // fields hold a channel count, a rate and a block size.
    for (size_t pos = 12, k = 0; k < 64 && ChunkFits(b, pos); ++k) {
      const uint32_t size = b.Le32(pos + 4);
      if (b.Has(pos, "fmt ")) {
        if (size < 14 || b.Le16(pos + 10) == 0 || b.Le32(pos + 12) == 0 || b.Le16(pos + 20) == 0) return {};
        return Named("WAV の音声", WaveFormat(b, pos + 8, size));
      }
      pos += 8 + size + (size & 1);
    }
    return {};
  }
  // The other forms start with a chunk that fits in the file.
  if (form == "AVI ") return ChunkFits(b, 12) ? Named("AVI の動画") : std::string();
  if (form == "RMID") return ChunkFits(b, 12) ? Named("MIDI の曲") : std::string();
  if (form == "WEBP") return ChunkFits(b, 12) ? Named("WebP の画像") : std::string();
  // Another form: its size field must give the file's size, as text never does.
  if (b.Le32(4) + 8ull != b.s.size() || !Printable(form)) return {};
  return Named("RIFF 形式（" + std::string(form) + "）の");
}

// Wave64: RIFF's layout with GUIDs for names and 64-bit sizes; a format chunk first tells its
// format. The GUIDs are a start a line of a few dozen bytes spells; a chart behind them outweighs
// them unless the file's size (under 4 GB, at least the header's) fits in the file.
Signature Wave64Kind(const Bytes& b) {
  constexpr std::string_view kRiff("riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\x00\x00", 16);
  constexpr std::string_view kWave("wave\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A", 16);
  constexpr std::string_view kFmt("fmt \xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\xD4\x30\x8A", 16);
  if (!b.Has(0, kRiff) || !b.Has(24, kWave)) return {};
  const uint32_t fmtSize = b.Le32(56);
  const bool holds = b.Le32(20) == 0 && b.Le32(16) >= 40 && b.Le32(16) <= b.s.size();
  return {Named("Wave64 の音声", b.Has(40, kFmt) && fmtSize >= 24 + 16 ? WaveFormat(b, 64, fmtSize - 24) : ""), !holds};
}

// The CRC-32 an Ogg page carries (polynomial 0x04C11DB7, high bit first, from zero) over the n
// bytes of the page at the start, its own four bytes (at 22) taken as zeros.
uint32_t OggCrc(const Bytes& b, size_t n) {
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) {
    crc ^= (i >= 22 && i < 26 ? 0u : b.At(i)) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Ogg: the first page (its segment table and the data it tells) within the file, and the page's
// CRC.
bool OggHolds(const Bytes& b) {
  const size_t segments = b.At(26);
  size_t n = 27 + segments;
  for (size_t i = 0; i < segments; ++i) n += b.At(27 + i);
  return n <= b.s.size() && OggCrc(b, n) == b.Le32(22);
}

// FLAC: behind the stream information (34 bytes) the next block's header, of a known type (0 to
// 6), or behind the last block a frame's sync code (0xFFF8, no text byte).
bool FlacHolds(const Bytes& b) { return (b.At(4) & 0x80) ? (b.Be16(42) & 0xFFFE) == 0xFFF8 : (b.At(42) & 0x7F) <= 6; }

// The length of the MPEG audio frame whose header starts at i, or 0 when no valid header does
// (sync bits, a version, layer, bit rate and sample rate that exist). same: the header of the
// frame before, whose version, layer and sample rate this one must share.
uint32_t MpegFrame(const Bytes& b, size_t i, uint32_t same = 0) {
  if (b.At(i) != 0xFF || (b.At(i + 1) & 0xE0) != 0xE0) return 0;
  const uint32_t version = (b.At(i + 1) >> 3) & 3;  // 0: 2.5, 1: none, 2: 2, 3: 1
  const uint32_t layer = (b.At(i + 1) >> 1) & 3;    // 3: I, 2: II, 1: III, 0: none
  const uint32_t rateIndex = b.At(i + 2) >> 4, srIndex = (b.At(i + 2) >> 2) & 3;
  if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || srIndex == 3) return 0;
  if (same != 0 && ((b.At(i + 1) & 0xFE) != (same >> 8 & 0xFE) || srIndex != ((same >> 2) & 3))) return 0;
  static constexpr uint16_t kRates[5][14] = {
      {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // version 1, layer I
      {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // version 1, layer II
      {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // version 1, layer III
      {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // versions 2, 2.5, layer I
      {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // versions 2, 2.5, II and III
  };
  static constexpr uint32_t kSampleRates[3] = {44100, 48000, 32000};
  const bool v1 = version == 3;
  const uint32_t table = v1 ? 3 - layer : (layer == 3 ? 3 : 4);
  const uint32_t kbps = kRates[table][rateIndex - 1];
  const uint32_t sr = kSampleRates[srIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
  const uint32_t pad = (b.At(i + 2) >> 1) & 1;
  if (layer == 3) return (12 * kbps * 1000 / sr + pad) * 4;
  return (layer == 1 && !v1 ? 72 : 144) * kbps * 1000 / sr + pad;
}

// An ID3v2 tag that holds together: only the flags its version defines (2.2: two, 2.3: three,
// 2.4: four, the last a footer), and the tag, with its footer, within the file.
bool Id3Holds(const Bytes& b) {
  const uint32_t version = b.At(3), flags = b.At(5);
  const uint32_t defined = version == 2 ? 0xC0 : version == 3 ? 0xE0 : 0xF0;
  const uint64_t size = uint64_t{b.At(6)} << 21 | b.At(7) << 14 | b.At(8) << 7 | b.At(9);
  return (flags & ~defined) == 0 && 10 + size + (version == 4 && (flags & 0x10) ? 10 : 0) <= b.s.size();
}

}  // namespace

Signature SoundSignature(const Bytes& b) {
  if (std::string why = RiffKind(b); !why.empty()) return why;
  if (Signature w64 = Wave64Kind(b); !w64.why.empty()) return w64;
  // Ogg, FLAC and MIDI: a start a line of a few bytes spells, which a chart behind it outweighs
  // unless the header behind the start holds together.
  if (b.Has(0, std::string_view("OggS\0", 5)) && b.At(5) <= 7) return {Named("Ogg の音声"), !OggHolds(b)};
  if (b.Has(0, "fLaC") && (b.At(4) & 0x7F) == 0 && b.Has(5, std::string_view("\0\0\x22", 3)))
    return {Named("FLAC の音声"), !FlacHolds(b)};
  // MP3: an ID3 tag (version 2 to 4, its size in four 7-bit bytes) or two frames in a row. The
  // tag's start is letters and two bytes a line can spell; a chart behind it outweighs it unless
  // the tag holds together (see Id3Holds).
  if (b.Has(0, "ID3") && b.At(3) - 2 <= 2 && b.At(4) != 0xFF && b.s.size() >= 10 &&
      ((b.At(6) | b.At(7) | b.At(8) | b.At(9)) & 0x80) == 0)
    return {Named("MP3 の音声"), !Id3Holds(b)};
  if (const uint32_t len = MpegFrame(b, 0); len != 0 && MpegFrame(b, len, b.Be32(0) >> 8) != 0)
    return Named("MP3 の音声");
  // MIDI: format 0 to 2, one track or more, the first track's chunk behind the header.
  if (b.Has(0, std::string_view("MThd\0\0\0\x06", 8)))
    return {Named("MIDI の曲"), !(b.Be16(8) <= 2 && b.Be16(10) >= 1 && b.Has(14, "MTrk"))};
  // AIFF and AIFC: an IFF form whose first chunk fits in the file.
  if (b.Has(0, "FORM") && (b.Has(8, "AIFF") || b.Has(8, "AIFC")) && ChunkFits(b, 12, true)) return Named("AIFF の音声");
  // AU: the data's offset past the 24 header bytes, a known encoding, one channel or more.
  if (b.Has(0, ".snd") && b.Be32(4) >= 24 && b.Be32(4) <= (1u << 20) && b.Be32(12) - 1 < 27 && b.Be32(16) != 0 &&
      b.Be32(20) - 1 < 64)
    return Named("AU の音声");
  // VOC: the header's size (26, where the first block starts: below 256, its high byte NUL),
  // version 1.x and the version's check word, its complement plus 0x1234. A title line spells the
  // letters and a check word that agrees (blanks, half-width kana, letters), not the size and the
  // version; a chart behind a whole header still outweighs it.
  if (b.Has(0, "Creative Voice File\x1A") && b.Le16(20) >= 26 && b.Le16(20) <= 0xFF && b.At(23) == 1 &&
      b.Le16(24) == ((~b.Le16(22) + 0x1234u) & 0xFFFFu))
    return {Named("VOC の音声"), true};
  if (b.s.size() >= ZQ_FILEHEADER_SIZE && b.Le32(0) == ZQ_MAGIC) {
    ZQFILEHEADER h;
    zqReadFileHeader(reinterpret_cast<const uint8_t*>(b.s.data()), &h);
    if ((h.bBitsPerSample == 4 || h.bBitsPerSample == 6 || h.bBitsPerSample == 8) &&
        (h.bChannels == 1 || h.bChannels == 2))
      return Named("ZQ の音声", SoundFormat(h.bBitsPerSample, h.bChannels, h.wSamplesPerSec));
  }
  return {};
}

}  // namespace mk::chartkind
