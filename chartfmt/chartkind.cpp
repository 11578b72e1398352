// What a chart file's bytes are: signatures of the files a chart folder holds, the codings a
// chart is not in, binary content, and the chart lines that outweigh a guess.
#include "chartfmt/chartkind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "chartfmt/chartkind_internal.h"
#include "chartfmt/chartread_internal.h"
#include "platform/core/ansitext.h"

namespace mk {

namespace chartkind {

bool HasControlByte(std::string_view text, size_t from, size_t to) {
  to = std::min(to, text.size());
  for (size_t i = from; i < to; ++i)
    if (IsControlByte(static_cast<unsigned char>(text[i]))) return true;
  return false;
}

std::string Named(const std::string& kind, const std::string& detail) {
  return kind + "ファイル" + (detail.empty() ? "" : "（" + detail + "）") + "で、譜面のテキストではありません";
}

std::string Size(uint32_t w, uint32_t h) { return std::to_string(w) + "×" + std::to_string(h); }

}  // namespace chartkind

namespace {

using chartkind::IsControlByte;

constexpr size_t kLook = 64 * 1024;  // how far the guesses of coding and content look
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Shift_JIS loses the letters it lacks (Hangul, Chinese), a UTF-8 file with its mark keeps them.
constexpr const char* kUtf16Reason =
    "UTF-16 のテキストファイルは読み込めません。Shift_JIS で保存したファイルを開いてください。"
    "Shift_JIS にない文字（韓国語や中国語の文字など）があるときは、UTF-8（BOM 付き）で保存すると"
    "その文字も失われずに開けます";
constexpr const char* kUtf32Reason =
    "UTF-32 のテキストファイルは読み込めません。Shift_JIS で保存したファイルを開いてください。"
    "Shift_JIS にない文字（韓国語や中国語の文字など）があるときは、UTF-8（BOM 付き）で保存すると"
    "その文字も失われずに開けます";
constexpr const char* kBinaryReason = "テキストではないファイルで、譜面のテキストではありません";

// The kind of file the start of text names by its signature, or an empty reason. TGA, the one
// told by its header's fields alone, comes last among the pictures.
chartkind::Signature SignatureKind(std::string_view text) {
  const chartkind::Bytes b{text};
  for (auto kind : {chartkind::SoundSignature, chartkind::PictureSignature, chartkind::FileSignature})
    if (chartkind::Signature found = kind(b); !found.why.empty()) return found;
  return {};
}

// ---- Codings and binary content --------------------------------------------------------------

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

// Which lines of raw CP932 bytes can be chart lines, as the reader tells them apart by their
// start: a line that starts with a command symbol, or with ";" and a definition keyword (a
// definition in comment form). To the reader any other line is a comment or free text, whatever
// follows, so the search need not decode it. A symbol of a wide character, or a keyword that is
// not ASCII, lets through every line it could start.
class ChartLineFilter {
 public:
  explicit ChartLineFilter(const ScrKeys& keys) {
    for (const std::string& symbol : keys.HSymbol) {
      if (symbol.empty()) continue;
      const auto first = static_cast<unsigned char>(symbol[0]);
      if (first < 0x80)
        symbol_[first] = true;
      else
        std::fill(symbol_.begin() + 0x80, symbol_.end(), true);
    }
    for (const std::string* kw : {&keys.Wav, &keys.Bga})
      if (!kw->empty()) {
        keywords_.push_back(*kw);
        if (!std::all_of(kw->begin(), kw->end(), [](char c) { return (c & 0x80) == 0; })) anyComment_ = true;
      }
  }
  bool MayBeChartLine(std::string_view line) const {
    if (line.empty()) return false;
    if (symbol_[static_cast<unsigned char>(line[0])]) return true;
    if (line[0] != ';') return false;
    if (anyComment_) return true;
    return std::any_of(keywords_.begin(), keywords_.end(),
                       [&](const std::string& kw) { return plat::StartsWithNoCase(line.substr(1), kw); });
  }

 private:
  std::array<bool, 256> symbol_{};
  std::vector<std::string> keywords_;
  bool anyComment_ = false;
};

// True when a line of text (split at CR and LF) reads as a chart line of script's script. The
// lines are given to a reader of a record that holds the script alone, as ReadChartText gives
// them to the window's, and the first line it takes decides. The search runs to the end of the
// text when no line is taken, in one pass, holding no more than a line and a window of the free
// text the reader collects.
bool HasChartLine(std::string_view text, const DocData& script) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  DocData probe;
  probe.Keys = script.Keys;
  probe.Fmt = script.Fmt;
  probe.Lane = script.Lane;
  probe.LaneCount = script.LaneCount;
  chartread::Reader reader(probe, true);
  const ChartLineFilter filter(script.Keys);
  std::string decoded;
  for (size_t i = 0; i < text.size();) {
    size_t end = i;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = text.substr(i, end - i);
    i = end + 1;
    if (!filter.MayBeChartLine(line)) continue;
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii) decoded = plat::DecodeAnsi(line);
    reader.Line(ascii ? line : std::string_view(decoded), ascii);
    if (reader.chartLines > 0) return true;
    reader.reason.clear();
    if (probe.FreeText.size() > kLook) probe.FreeText.clear();  // nothing looks at it
  }
  return false;
}

}  // namespace

std::string BinaryStartKind(std::string_view text) {
  static constexpr struct {
    std::string_view signature;
    const char* kind;
  } kKinds[] = {
      {std::string_view("SQLite format 3\0", 16), "SQLite のデータベース"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", "OLE2 の複合ファイル"},
  };
  for (const auto& k : kKinds)
    if (text.starts_with(k.signature)) return k.kind;
  return {};
}

std::string NotChartText(std::string_view text, const DocData& script) {
  if (text.starts_with(std::string_view("\0\0\xFE\xFF", 4)) || text.starts_with(std::string_view("\xFF\xFE\0\0", 4)))
    return kUtf32Reason;
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return kUtf16Reason;
  if (text.find_first_not_of('\0') == std::string_view::npos && !text.empty())
    return "NUL バイトだけのファイルで、譜面のテキストがありません";
  if (chartkind::Signature kind = SignatureKind(text); !kind.why.empty())
    return kind.chartLinesOutweigh && HasChartLine(text, script) ? std::string() : std::move(kind.why);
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
