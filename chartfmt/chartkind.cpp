// What a chart file's bytes are: signatures of the files a chart folder holds, the codings a
// chart is not in, binary content, and the chart lines that outweigh a guess.
#include "chartfmt/chartkind.h"

#include <algorithm>
#include <cstdint>

#include "chartfmt/chartread_internal.h"
#include "platform/core/ansitext.h"
#include "zqdec/zqdec.h"

namespace mk {

namespace {

constexpr size_t kLook = 64 * 1024;  // how far the guesses and the chart lines are looked for
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr const char* kUtf16Reason =
    "UTF-16 のテキストファイルは読み込めません。Shift_JIS で保存したファイルを開いてください";
constexpr const char* kUtf32Reason =
    "UTF-32 のテキストファイルは読み込めません。Shift_JIS で保存したファイルを開いてください";
constexpr const char* kBinaryReason = "バイナリファイル（プログラムや音声など）で、譜面のテキストではありません";

// ---- Signatures ------------------------------------------------------------------------------

// The byte at i, or 0 past the end: every field test below fails on missing bytes as on zeros,
// and none of them accepts a field of zeros alone.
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

std::string Named(const std::string& kind, const std::string& detail = {}) {
  return kind + "ファイル" + (detail.empty() ? "" : "（" + detail + "）") + "で、譜面のテキストではありません";
}

std::string Size(uint32_t w, uint32_t h) { return std::to_string(w) + "×" + std::to_string(h); }

std::string SoundFormat(uint32_t bits, uint32_t channels, uint32_t rate) {
  const std::string ch = channels == 1   ? "モノラル"
                         : channels == 2 ? "ステレオ"
                                         : std::to_string(channels) + " チャンネル";
  return std::to_string(bits) + " ビット " + ch + " " + std::to_string(rate) + " Hz";
}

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

std::string RiffKind(const Bytes& b) {
  if (!b.Has(0, "RIFF") || b.s.size() < 12) return {};
  const std::string_view form = b.s.substr(8, 4);
  if (form == "WAVE") {
    // The format chunk a WAV file starts with tells what it holds.
    if (!b.Has(12, "fmt ")) return Named("WAV の音声");
    return Named("WAV の音声", SoundFormat(b.Le16(34), b.Le16(22), b.Le32(24)));
  }
  if (form == "AVI ") return Named("AVI の動画");
  if (form == "RMID") return Named("MIDI の曲");
  if (form == "WEBP") return Named("WebP の画像");
  // Another form: its size field must give the file's size, as text never does.
  if (b.Le32(4) + 8ull != b.s.size()) return {};
  for (char c : form)
    if (c < 0x20 || c > 0x7E) return {};
  return Named("RIFF 形式（" + std::string(form) + "）の");
}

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

// The kind of file the start of text names by its signature, as the reason of its refusal, or
// empty.
std::string SignatureKind(std::string_view text) {
  const Bytes b{text};
  if (std::string why = RiffKind(b); !why.empty()) return why;
  if (std::string why = BmpKind(b); !why.empty()) return why;
  if (b.Has(0, "\x89PNG\r\n\x1A\n")) return Named("PNG の画像", b.Has(12, "IHDR") ? Size(b.Be32(16), b.Be32(20)) : "");
  if (b.Has(0, "\xFF\xD8\xFF")) return Named("JPEG の画像");
  // GIF: a width and a height of 1 to 8191, whose high bytes are control bytes.
  if ((b.Has(0, "GIF87a") || b.Has(0, "GIF89a")) && b.Le16(6) - 1 < 8191 && b.Le16(8) - 1 < 8191)
    return Named("GIF の画像", Size(b.Le16(6), b.Le16(8)));
  if (b.Has(0, std::string_view("OggS\0", 5)) && b.At(5) <= 7) return Named("Ogg の音声");
  if (b.Has(0, "fLaC") && (b.At(4) & 0x7F) == 0 && b.Has(5, std::string_view("\0\0\x22", 3)))
    return Named("FLAC の音声");
  // MP3: an ID3 tag (version 2 to 4, its size in four 7-bit bytes) or two frames in a row.
  if (b.Has(0, "ID3") && b.At(3) - 2 <= 2 && b.At(4) != 0xFF && b.s.size() >= 10 &&
      ((b.At(6) | b.At(7) | b.At(8) | b.At(9)) & 0x80) == 0)
    return Named("MP3 の音声");
  if (const uint32_t len = MpegFrame(b, 0); len != 0 && MpegFrame(b, len, b.Be32(0) >> 8) != 0)
    return Named("MP3 の音声");
  if (b.Has(0, std::string_view("MThd\0\0\0\x06", 8))) return Named("MIDI の曲");
  if (b.Has(4, "ftyp") && b.Be32(0) >= 8 && b.Be32(0) <= 4096) return Named("MP4 の動画");
  if (b.Has(0, std::string_view("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16)))
    return Named("WMV/ASF の動画");
  if (b.Has(0, std::string_view("\0\0\x01\xBA", 4)) || b.Has(0, std::string_view("\0\0\x01\xB3", 4)))
    return Named("MPEG の動画");
  if (b.Has(0, "PK\x03\x04") || b.Has(0, "PK\x05\x06") || b.Has(0, "PK\x07\x08")) return Named("ZIP の圧縮");
  if (b.Has(0, "7z\xBC\xAF\x27\x1C")) return Named("7z の圧縮");
  if (b.Has(0, std::string_view("Rar!\x1A\x07\x00", 7)) || b.Has(0, std::string_view("Rar!\x1A\x07\x01\x00", 8)))
    return Named("RAR の圧縮");
  if (b.Has(0, "\x1F\x8B\x08")) return Named("gzip の圧縮");
  if (b.Has(0, "\x7F\x45LF") && b.At(4) - 1 <= 1 && b.At(5) - 1 <= 1)  // ELF: 32 or 64 bits, either byte order
    return Named("ELF の実行", "プログラム");
  if (text.size() >= ZQ_FILEHEADER_SIZE && b.Le32(0) == ZQ_MAGIC) {
    ZQFILEHEADER h;
    zqReadFileHeader(reinterpret_cast<const uint8_t*>(text.data()), &h);
    if ((h.bBitsPerSample == 4 || h.bBitsPerSample == 6 || h.bBitsPerSample == 8) &&
        (h.bChannels == 1 || h.bChannels == 2))
      return Named("ZQ の音声", SoundFormat(h.bBitsPerSample, h.bChannels, h.wSamplesPerSec));
  }
  return {};
}

// ---- Codings and binary content --------------------------------------------------------------

// A byte no text line holds: a control character other than tab, line feed, carriage return and
// the end-of-file mark 0x1A that files made on Windows may end with. NUL is one.
bool IsControlByte(unsigned char b) { return b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != 0x1A; }
// A code point below U+0100 that no text line holds: a control character other than tab, line
// feed and carriage return, or U+0000.
bool IsControlCode(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }
// A unit of Japanese text: CJK punctuation, kana, kanji, full- and half-width forms.
bool IsJapanese(uint32_t u) {
  return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
         (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
}

// True when the first code units of text (up to 4 KB) read as UTF-16 text, low byte first
// (little) or high byte first. A unit with a NUL high byte (ASCII, line ends) must not be a
// control character or U+0000, and one of two holds:
//  - at least one unit in eight is ASCII (four of them, or half the units of a shorter text), and
//    units with a NUL low byte (U+4E00 "一" and the like) are at most a quarter as many: a text of
//    chart lines, or one that starts with a few kanji;
//  - at least four units are ASCII and seven units in eight are ASCII or Japanese (kana, kanji,
//    CJK punctuation, full-width forms): a text whose first hundreds of characters are Japanese.
// A binary file has its NUL bytes in both places and control characters among them (a sound
// file's header does); random bytes hold Japanese units less than half the time; a CP932 text
// has no NUL bytes at all but a stray one, so no ASCII units, although read high byte first its
// double-byte characters fall in the kanji range.
bool LooksUtf16(std::string_view text, bool little) {
  const size_t units = std::min<size_t>(text.size(), 4096) / 2;
  if (units < 2) return false;
  size_t ascii = 0, lowNul = 0, japanese = 0;
  for (size_t k = 0; k < units; ++k) {
    auto lo = static_cast<unsigned char>(text[2 * k + (little ? 0 : 1)]);
    auto hi = static_cast<unsigned char>(text[2 * k + (little ? 1 : 0)]);
    if (hi == 0) {
      if (IsControlCode(lo)) return false;
      ++ascii;
    } else {
      if (lo == 0) ++lowNul;
      if (IsJapanese(static_cast<uint32_t>(hi) << 8 | lo)) ++japanese;
    }
  }
  const bool chartText = ascii * 8 >= units && ascii >= std::min<size_t>(4, units / 2) && lowNul * 4 <= ascii;
  const bool japaneseText = ascii >= 4 && (ascii + japanese) * 8 >= units * 7;
  return chartText || japaneseText;
}

// True when the first code units of text read as UTF-32 text: every unit a code point up to
// U+10FFFF (its high byte NUL, the next at most 0x10), none of them a control character or U+0000.
// Text in CP932 or UTF-16 never has NUL bytes three in four.
bool LooksUtf32(std::string_view text, bool little) {
  const size_t units = std::min<size_t>(text.size(), 1024) / 4;
  if (units < 2) return false;
  for (size_t k = 0; k < units; ++k) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(text[4 * k + (little ? i : 3 - i)]);
    if (b[3] != 0 || b[2] > 0x10) return false;
    if (b[2] == 0 && b[1] == 0 && IsControlCode(b[0])) return false;
  }
  return true;
}

// True when the start of text holds control bytes throughout, as a program, a sound file or any
// compressed data does: separate runs of control bytes (see IsControlByte), at least four and
// more than one for each 64 bytes of the rest. 1 KB of random bytes holds some hundred such runs
// (a tenth of all byte values are control bytes), NUL or not. A block of NUL bytes where a file
// was cut or padded is one run, however long.
bool LooksBinary(std::string_view text) {
  const size_t n = std::min(text.size(), kLook);
  size_t runs = 0, inRuns = 0;
  bool inRun = false;
  for (size_t i = 0; i < n; ++i) {
    const bool control = IsControlByte(static_cast<unsigned char>(text[i]));
    if (control) {
      ++inRuns;
      if (!inRun) ++runs;
    }
    inRun = control;
  }
  return runs >= 4 && runs * 64 > n - inRuns;
}

// True when a line of the first 64 KB of text (split at CR and LF) reads as a chart line of
// script's script. The lines are given to a reader of a record that holds the script alone, as
// ReadChartText gives them to the window's, and the first line it takes decides.
bool HasChartLine(std::string_view text, const DocData& script) {
  text = text.substr(0, kLook);
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  DocData probe;
  probe.Keys = script.Keys;
  probe.Fmt = script.Fmt;
  probe.Lane = script.Lane;
  probe.LaneCount = script.LaneCount;
  chartread::Reader reader(probe, true);
  std::string decoded;
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", i), text.size());
    const std::string_view line = text.substr(i, end - i);
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) decoded = plat::DecodeAnsi(line);
    reader.Line(ascii ? line : std::string_view(decoded), ascii);
    if (reader.chartLines > 0) return true;
    reader.reason.clear();
    i = end + 1;
  }
  return false;
}

}  // namespace

std::string NotChartText(std::string_view text, const DocData& script) {
  if (text.starts_with(std::string_view("\0\0\xFE\xFF", 4)) || text.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
    return kUtf32Reason;
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return kUtf16Reason;
  if (text.find_first_not_of('\0') == std::string_view::npos && !text.empty())
    return "NUL バイトだけのファイルで、譜面のテキストがありません";
  if (std::string kind = SignatureKind(text); !kind.empty()) return kind;
  const char* guess = nullptr;
  if (LooksUtf32(text, true) || LooksUtf32(text, false))
    guess = kUtf32Reason;
  else if (LooksUtf16(text, true) || LooksUtf16(text, false))
    guess = kUtf16Reason;
  else if (LooksBinary(text))
    guess = kBinaryReason;
  if (guess == nullptr || HasChartLine(text, script)) return {};
  return guess;
}

}  // namespace mk
