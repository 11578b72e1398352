// What the reader calls a file it refuses: a few bytes of each signature, and texts that only
// start like one, or hold their first chart line far down.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "chartfmt/chartio.h"
#include "chartfmt/chartread.h"
#include "reader_fixture.h"
#include "temp_dir.h"

namespace {

using namespace std::string_literals;

std::string Le(uint32_t v, int bytes) {
  std::string b;
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}
std::string Be(uint32_t v, int bytes) {
  std::string b;
  for (int i = bytes - 1; i >= 0; --i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
  return b;
}

// Bytes of the kind a compressor or a sound coder writes: every value, control bytes among them.
std::string Coded(size_t n) {
  std::string out(n, '\0');
  uint32_t x = 12345;
  for (char& c : out) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  return out;
}

// A WAV file whose format chunk holds the given fields, and some data.
std::string WaveFields(uint32_t tag, uint32_t channels, uint32_t rate, uint32_t align, uint32_t bits,
                       const std::string& extra = {}) {
  const std::string fmt =
      Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) + Le(align, 2) + Le(bits, 2) + extra;
  const std::string data = Coded(400);
  return "RIFF" + Le(static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()), 4) + "WAVE" + "fmt " +
         Le(static_cast<uint32_t>(fmt.size()), 4) + fmt + "data" + Le(static_cast<uint32_t>(data.size()), 4) + data;
}

// A tar archive of one file: its header (checksum made as a writer makes it) and the contents.
std::string Tar() {
  std::string h(512, '\0');
  auto put = [&](size_t at, const std::string& s) { h.replace(at, s.size(), s); };
  put(0, "chart.cht");
  put(100, "0000644");
  put(108, "0001750");
  put(116, "0001750");
  put(124, "00000000024");
  put(136, "14712345670");
  put(156, "0");
  put(257, "ustar"s + '\0' + "00");
  h.replace(148, 8, 8, ' ');
  uint32_t sum = 0;
  for (char c : h) sum += static_cast<unsigned char>(c);
  char field[8];
  std::snprintf(field, sizeof field, "%06o", sum);
  put(148, std::string(field, 6) + '\0' + ' ');
  return h + "#TITLE in a tar\r\n" + std::string(512 - 16, '\0');
}

const std::string kChart = "#TITLE t\r\n#00111:01\r\n";

// The start of a 7z archive as its writer makes it: version 0.4, then the start header's CRC over
// the next header's offset, size and CRC.
const std::string k7zStart =
    "7z\xBC\xAF\x27\x1C\0\x04"s + Le(0x06EA2188, 4) + Le(4096, 4) + Le(0, 4) + Le(62, 4) + Le(0, 4) + Le(0x5A3C9E11, 4);
// A VOC header: its size, version 1.10 and the version's check word.
const std::string kVocStart = "Creative Voice File\x1A"s + Le(26, 2) + Le(0x010A, 2) + Le(0x1129, 2);

// Small files of the kinds whose start a chart's first line can spell, each with a header that
// holds together, and a chart where the kind carries text: a file of that kind that holds chart
// lines is still that kind.
// A JPEG picture: the start of image, first (the JFIF or Exif segment), a comment segment holding
// a chart, a quantization table, the frame, the scan and the end of image.
std::string Jpeg(const std::string& first) {
  auto segment = [](char marker, const std::string& body) {
    return "\xFF"s + marker + Be(static_cast<uint32_t>(body.size() + 2), 2) + body;
  };
  return "\xFF\xD8"s + first + segment('\xFE', kChart) + segment('\xDB', '\0' + Coded(64)) +
         segment('\xC0', "\x08\0\x10\0\x10\x01\x01\x11\0"s) + segment('\xDA', "\x01\x01\0\0\x3F\0"s) + Coded(200) +
         "\xFF\xD9"s;
}
const std::string kJfif = "\xFF\xE0\0\x10JFIF\0\1\1\0\0\1\0\1\0\0"s;
const std::string kExif = "\xFF\xE1"s + Be(22, 2) + "Exif\0\0"s + "II*\0"s + Le(8, 4) + Le(0, 2) + Le(0, 4);
// A gzip file of one member with its name and a comment that holds a chart: the header (extra
// flags 2, made on Unix), the coded data and the trailer.
std::string Gzip() {
  return "\x1F\x8B\x08\x18"s + Le(1700000000, 4) + "\x02\x03"s + "chart.cht"s + '\0' + kChart + '\0' + Coded(200) +
         Le(0x12345678, 4) + Le(1000, 4);
}
// A ZIP archive holding a chart as it stands (stored): the local header, the chart, the central
// directory's entry and its end.
std::string Zip() {
  const std::string name = "chart.cht";
  const auto size = static_cast<uint32_t>(kChart.size());
  const std::string fields = Le(0, 2) + Le(0, 2) + Le(0x6000, 2) + Le(0x5721, 2) + Le(0x1B2C3D4E, 4) + Le(size, 4) +
                             Le(size, 4) + Le(static_cast<uint32_t>(name.size()), 2) + Le(0, 2);
  const std::string local = "PK\x03\x04"s + Le(10, 2) + fields + name + kChart;
  const std::string central = "PK\x01\x02"s + Le(0x031E, 2) + Le(10, 2) + fields + Le(0, 2) + Le(0, 2) + Le(0, 2) +
                              Le(0x81A40000, 4) + Le(0, 4) + name;
  return local + central + "PK\x05\x06"s + Le(0, 4) + Le(1, 2) + Le(1, 2) +
         Le(static_cast<uint32_t>(central.size()), 4) + Le(static_cast<uint32_t>(local.size()), 4) + Le(0, 2);
}
// An MP3 sound: an ID3v2.3 tag whose comment frame holds a chart, and padding; then two MPEG-1
// layer III frames (417 bytes at 128 kbit/s and 44.1 kHz).
std::string Mp3() {
  const std::string comment = "\0eng\0"s + kChart;  // coding, language, no description
  const std::string tag =
      "COMM" + Be(static_cast<uint32_t>(comment.size()), 4) + "\0\0"s + comment + std::string(64, '\0');
  const auto n = static_cast<uint32_t>(tag.size());
  std::string size;
  for (int shift : {21, 14, 7, 0}) size += static_cast<char>(n >> shift & 0x7F);
  const std::string frame = "\xFF\xFB\x90\x64"s + Coded(413);
  return "ID3\x03\0\0"s + size + tag + frame + frame;
}

// Whole headers of the other kinds whose start is a few bytes, each as its writer makes it (and
// nothing of what a file holds behind it): a chart behind one of them is no chart.
const std::string kTiffHead = "II*\0"s + Le(8, 4) + Le(1, 2) + Le(256, 2) + Le(3, 2) + Le(1, 4) + Le(16, 4) + Le(0, 4);
const std::string kMidiHead = "MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk"s + Be(4, 4) + "\0\xFF\x2F\0"s;
// An Ogg page of a Vorbis stream's first header, with its CRC.
const std::string kOggHead = "OggS\0\x02"s + std::string(8, '\0') + Le(0x1234, 4) + Le(0, 4) + Le(0x0175CAB5, 4) +
                             "\x01\x1E\x01vorbis\0\0\0\0\x02\x44\xAC\0\0\0\0\0\0\0\xEE\x02\0\0\0\0\0\xB8\x01"s;
// FLAC: the stream information (4096 samples a block, 44.1 kHz stereo, 16 bits), then a frame.
const std::string kFlacHead = "fLaC\x80\0\0\x22\x10\0\x10\0\0\0\x0E\0\x10\0\x0A\xC4\x42\xF0\0\0\0\0"s +
                              std::string(16, '\x5A') + "\xFF\xF8\x69\x08\0"s;
const std::string kMpegPack = "\0\0\x01\xBA\x44\0\x04\0\x04\x01\x01\x89\xC3\xF8\0\0\x01\xBB"s;
const std::string kMpegSequence = "\0\0\x01\xB3\x14\0\xF0\x13\xFF\xFF\xE0\0\0\0\x01\xB8"s;
const std::string kMp4Head =
    "\0\0\0\x18"
    "ftypisom"s +
    Be(512, 4) + "isomavc1" + Be(8, 4) + "free";
const std::string kAsfHead =
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"s + Le(30, 4) + Le(0, 4) + Le(0, 4) + "\x01\x02";
const std::string kWave64Guids = "riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\0\0"s;
const std::string kRar4Head = "Rar!\x1A\x07\0\xCF\x90\x73\0\0\x0D\0\0\0\0\0\0\0"s;
const std::string kRar5Head = "Rar!\x1A\x07\x01\0"s + Le(0x32331AC5, 4) + "\x03\x01\0\0"s;
const std::string kXzHead =
    "\xFD"
    "7zXZ\0\0\x04\xE6\xD6\xB4\x46"s;
const std::string kEmptyBzip2 = "BZh9\x17\x72\x45\x38\x50\x90\0\0\0\0"s;
// Zstandard: a frame of one raw block of five bytes.
const std::string kZstdFrame = "\x28\xB5\x2F\xFD\x20\x05\x29\0\0hello"s;
const std::string kSfntDir = "\0\1\0\0"s + Be(9, 2) + Be(128, 2) + Be(3, 2) + Be(16, 2);
const std::string kTtcHead = "ttcf\0\1\0\0"s + Be(1, 4) + Be(16, 4) + kSfntDir;
// A catalogue of the header entry alone: its tables and strings.
const std::string kMoHead = Le(0x950412DE, 4) + Le(0, 4) + Le(1, 4) + Le(28, 4) + Le(36, 4) + Le(0, 4) + Le(0, 4) +
                            Le(0, 4) + Le(44, 4) + Le(9, 4) + Le(45, 4) + "\0Language:\0"s;
// A 64-bit program's header.
const std::string kElfHead =
    "\x7F"
    "ELF\x02\x01\x01\0"s +
    std::string(8, '\0') + Le(2, 2) + Le(0x3E, 2) + Le(1, 4) + Le(0x401000, 4) + Le(0, 4) + Le(64, 4) + Le(0, 4) +
    std::string(8, '\0') + Le(0, 4) + Le(64, 2) + Le(56, 2) + Le(0, 2) + Le(64, 2) + Le(0, 2) + Le(0, 2);

// Lines of a chart as a text editor with colours leaves them: comments between escape codes.
std::string ColouredComments(size_t bytes) {
  std::string out;
  for (int i = 0; out.size() < bytes; ++i)
    out += "; \x1B[3" + std::to_string(i % 8) + "mnote " + std::to_string(i) + "\x1B[0m\r\n";
  return out;
}

TEST(ReaderKinds, EachKindIsNamedAndTextsThatOnlyLookLikeOneRead) {
  const std::string gif9000 = "GIF89a" + Le(9000, 2) + Le(300, 2) + "\xF7\0\0"s + Coded(768) + "\x2C" + Coded(200);
  const std::string ico =
      "\0\0\1\0\1\0"s + "\x10\x10\0\0"s + Le(1, 2) + Le(32, 2) + Le(1128, 4) + Le(22, 4) + Coded(300);
  const std::string cur = "\0\0\2\0\1\0"s + "\x20\x20\0\0"s + Le(3, 2) + Le(5, 2) + Le(744, 4) + Le(22, 4) + Coded(300);
  const std::string tga = "\0\0\x02"s + std::string(9, '\0') + Le(2, 2) + Le(2, 2) + "\x18\x20"s + Coded(12);
  std::string pcx = "\x0A\x05\x01\x08"s + Le(0, 2) + Le(0, 2) + Le(63, 2) + Le(31, 2) + Le(72, 2) + Le(72, 2);
  pcx += std::string(48, '\0') + '\0' + '\x03' + Le(64, 2) + Le(1, 2) + std::string(58, '\0') + Coded(300);
  const std::string psd =
      "8BPS"s + Be(1, 2) + std::string(6, '\0') + Be(3, 2) + Be(480, 4) + Be(640, 4) + Be(8, 2) + Be(3, 2) + Coded(200);
  const std::string sfntDir = Be(9, 2) + Be(128, 2) + Be(3, 2) + Be(16, 2) + Coded(300);  // nine tables
  const std::string mo = Le(0x950412DE, 4) + Le(0, 4) + Le(2, 4) + Le(28, 4) + Le(44, 4) + Le(0, 4) + Le(60, 4);
  const std::string moBe = Be(0x950412DE, 4) + Be(0, 4) + Be(2, 4) + Be(28, 4) + Be(44, 4) + Be(0, 4) + Be(60, 4);
  const std::string deb =
      "!<arch>\ndebian-binary   1342943816  0     0     100644  4         `\n2.0\n"
      "control.tar.xz  1342943816  0     0     100644  1000      `\n"s +
      "\xFD"
      "7zXZ\0\0\x04"s +
      Coded(300);
  const std::string w64 = "riff\x2E\x91\xCF\x11\xA5\xD6\x28\xDB\x04\xC1\0\0"s + Le(600, 4) + Le(0, 4) +
                          "wave\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A"s +
                          "fmt \xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\xD4\x30\x8A"s + Le(40, 4) + Le(0, 4) + Le(1, 2) +
                          Le(2, 2) + Le(48000, 4) + Le(192000, 4) + Le(4, 2) + Le(16, 2) + Coded(300);
  const std::string farChart = ColouredComments(100 * 1024) + kChart;
  const std::string sample = testsupport::ReadAll(std::string(MIRKAN_SOURCE_DIR) + "/samples/simple_sample.s4k");
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;          // the whole message, or empty: the text reads
    std::string chart = kChart;  // what a text that reads holds, read as it reads alone
  } cases[] = {
      // Pictures.
      {"GIF 9000 pixels wide", gif9000, "GIF の画像ファイル（9000×300）で、譜面のテキストではありません"},
      {"ICO", ico, "ICO のアイコンファイル（16×16）で、譜面のテキストではありません"},
      {"CUR", cur, "CUR のカーソルファイル（32×32）で、譜面のテキストではありません"},
      {"TIFF, little end first", "II*\0"s + Le(8, 4) + Coded(200),
       "TIFF の画像ファイルで、譜面のテキストではありません"},
      {"TIFF, big end first", "MM\0*"s + Be(8, 4) + Coded(200), "TIFF の画像ファイルで、譜面のテキストではありません"},
      {"TGA", tga, "TGA の画像ファイル（2×2）で、譜面のテキストではありません"},
      {"PCX", pcx, "PCX の画像ファイル（64×32）で、譜面のテキストではありません"},
      {"PSD", psd, "PSD の画像ファイル（640×480）で、譜面のテキストではありません"},
      {"JPEG with a chart in its comment", Jpeg(kJfif), "JPEG の画像ファイルで、譜面のテキストではありません"},
      {"JPEG of a camera", Jpeg(kExif), "JPEG の画像ファイルで、譜面のテキストではありません"},
      {"binary PPM", "P6\n# made by hand\n2 1\n255\n" + Coded(6),
       "PPM の画像ファイル（2×1）で、譜面のテキストではありません"},
      {"binary PGM of light grey", "P5 2 2 255\n\xC8\xC8\xC8\xC8"s,
       "PGM の画像ファイル（2×2）で、譜面のテキストではありません"},
      {"binary PBM", "P4\n16 2\n\x01\xFF\x80\x00"s, "PBM の画像ファイル（16×2）で、譜面のテキストではありません"},
      // Sounds.
      {"WAV of GSM 6.10", WaveFields(0x31, 1, 8000, 65, 0, Le(2, 2) + Le(320, 2)),
       "WAV の音声ファイル（GSM 6.10 モノラル 8000 Hz）で、譜面のテキストではありません"},
      {"WAV of floats", WaveFields(3, 2, 48000, 8, 32),
       "WAV の音声ファイル（32 ビット浮動小数点 ステレオ 48000 Hz）で、譜面のテキストではありません"},
      {"WAV of 24-bit PCM, extensible",
       WaveFields(0xFFFE, 6, 96000, 18, 24, Le(22, 2) + Le(24, 2) + Le(0x3F, 4) + Le(1, 2) + Coded(14)),
       "WAV の音声ファイル（24 ビット 6 チャンネル 96000 Hz）で、譜面のテキストではありません"},
      {"WAV of 12-bit PCM, a format no player knows", WaveFields(1, 1, 22050, 2, 12),
       "WAV の音声ファイルで、譜面のテキストではありません"},
      {"WAV of an unknown codec", WaveFields(0x1234, 2, 44100, 4, 16),
       "WAV の音声ファイルで、譜面のテキストではありません"},
      {"WAV with a list chunk before its format",
       "RIFF"s + Le(200, 4) + "WAVELIST" + Le(4, 4) + "INFO" + "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(8000, 4) +
           Le(8000, 4) + Le(1, 2) + Le(8, 2) + "data" + Le(100, 4) + Coded(100),
       "WAV の音声ファイル（8 ビット モノラル 8000 Hz）で、譜面のテキストではありません"},
      {"Wave64", w64, "Wave64 の音声ファイル（16 ビット ステレオ 48000 Hz）で、譜面のテキストではありません"},
      {"AIFF", "FORM"s + Be(300, 4) + "AIFFCOMM" + Be(18, 4) + Be(1, 2) + Be(100, 4) + Be(16, 2) + Coded(210),
       "AIFF の音声ファイルで、譜面のテキストではありません"},
      {"AU", ".snd"s + Be(24, 4) + Be(0xFFFFFFFF, 4) + Be(3, 4) + Be(8000, 4) + Be(1, 4) + Coded(200),
       "AU の音声ファイルで、譜面のテキストではありません"},
      {"VOC", kVocStart + Coded(200), "VOC の音声ファイルで、譜面のテキストではありません"},
      {"MP3 with a chart in its tag", Mp3(), "MP3 の音声ファイルで、譜面のテキストではありません"},
      // Archives, fonts, documents.
      {"7z", k7zStart + Coded(200), "7z の圧縮ファイルで、譜面のテキストではありません"},
      {"an empty 7z archive", "7z\xBC\xAF\x27\x1C\0\x04\x8D\x9B\xD5\x0F"s + std::string(20, '\0'),
       "7z の圧縮ファイルで、譜面のテキストではありません"},
      {"tar", Tar(), "tar のアーカイブファイルで、譜面のテキストではありません"},
      {"ZIP holding a chart as it stands", Zip(), "ZIP の圧縮ファイルで、譜面のテキストではありません"},
      {"ZIP of a spanned archive", "PK\x07\x08" + Zip(), "ZIP の圧縮ファイルで、譜面のテキストではありません"},
      {"gzip with a chart in its comment", Gzip(), "gzip の圧縮ファイルで、譜面のテキストではありません"},
      {"xz",
       "\xFD"
       "7zXZ\0\0\x04"s +
           Coded(200),
       "xz の圧縮ファイルで、譜面のテキストではありません"},
      {"bzip2", "BZh91AY&SY\x8C\x1E\x2A\x77\x00\x01"s + Coded(200),
       "bzip2 の圧縮ファイルで、譜面のテキストではありません"},
      {"LZMA", "\x5D\0\0\x80\0"s + std::string(8, '\xFF') + '\0' + Coded(200),
       "LZMA の圧縮ファイルで、譜面のテキストではありません"},
      {"Zstandard", "\x28\xB5\x2F\xFD\x24\x10"s + Coded(200),
       "Zstandard の圧縮ファイルで、譜面のテキストではありません"},
      {"Debian package", deb, "Debian のパッケージファイルで、譜面のテキストではありません"},
      {"TrueType", "\0\1\0\0"s + sfntDir, "TrueType のフォントファイルで、譜面のテキストではありません"},
      {"OpenType", "OTTO" + sfntDir, "OpenType のフォントファイルで、譜面のテキストではありません"},
      {"TrueType collection", "ttcf"s + Be(0x10000, 4) + Be(2, 4) + Coded(100),
       "TrueType のフォントファイル（コレクション）で、譜面のテキストではありません"},
      {"WOFF", "wOFF\0\1\0\0"s + Be(600, 4) + Be(9, 2) + Be(0, 2) + Coded(300),
       "WOFF のフォントファイルで、譜面のテキストではありません"},
      {"WOFF2", "wOF2OTTO"s + Be(600, 4) + Be(9, 2) + Be(0, 2) + Coded(300),
       "WOFF2 のフォントファイルで、譜面のテキストではありません"},
      {"PDF",
       "%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n1 0 obj\r\n<< /Length 200 /Filter /FlateDecode >>\r\nstream\r\n"s + Coded(200),
       "PDF の文書ファイルで、譜面のテキストではありません"},
      {"PDF of text alone", "%PDF-1.1\n1 0 obj\n<< >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n",
       "PDF の文書ファイルで、譜面のテキストではありません"},
      {"gettext catalogue", mo + Coded(100), "gettext の翻訳ファイル（.mo）で、譜面のテキストではありません"},
      {"gettext catalogue, big end first", moBe + Coded(100),
       "gettext の翻訳ファイル（.mo）で、譜面のテキストではありません"},
      // The other starts of a few bytes, behind whole headers: a chart behind them does not outweigh them.
      {"TIFF's directory, then a chart", kTiffHead + "\r\n" + kChart,
       "TIFF の画像ファイルで、譜面のテキストではありません"},
      {"a MIDI header and track, then a chart", kMidiHead + "\r\n" + kChart,
       "MIDI の曲ファイルで、譜面のテキストではありません"},
      {"an Ogg page, then a chart", kOggHead + "\r\n" + kChart, "Ogg の音声ファイルで、譜面のテキストではありません"},
      {"FLAC's stream information and a frame, then a chart", kFlacHead + "\r\n" + kChart,
       "FLAC の音声ファイルで、譜面のテキストではありません"},
      {"an MPEG pack header, then a chart", kMpegPack + "\r\n" + kChart,
       "MPEG の動画ファイルで、譜面のテキストではありません"},
      {"an MPEG sequence header, then a chart", kMpegSequence + "\r\n" + kChart,
       "MPEG の動画ファイルで、譜面のテキストではありません"},
      {"MP4's file type box and the next, then a chart", kMp4Head + "\r\n" + kChart,
       "MP4 の動画ファイルで、譜面のテキストではありません"},
      {"an ASF header object, then a chart", kAsfHead + "\r\n" + kChart,
       "WMV/ASF の動画ファイルで、譜面のテキストではありません"},
      {"Wave64's header of the file's size, then a chart",
       kWave64Guids + Le(static_cast<uint32_t>(40 + 2 + kChart.size()), 4) + Le(0, 4) +
           "wave\xF3\xAC\xD3\x11\x8C\xD1\x00\xC0\x4F\x8E\xDB\x8A\r\n"s + kChart,
       "Wave64 の音声ファイルで、譜面のテキストではありません"},
      {"a RAR 4 main header, then a chart", kRar4Head + "\r\n" + kChart,
       "RAR の圧縮ファイルで、譜面のテキストではありません"},
      {"a RAR 5 main header, then a chart", kRar5Head + "\r\n" + kChart,
       "RAR の圧縮ファイルで、譜面のテキストではありません"},
      {"xz's stream header, then a chart", kXzHead + "\r\n" + kChart,
       "xz の圧縮ファイルで、譜面のテキストではありません"},
      {"an empty bzip2 stream, then a chart", kEmptyBzip2 + "\r\n" + kChart,
       "bzip2 の圧縮ファイルで、譜面のテキストではありません"},
      {"a Zstandard frame, then a chart", kZstdFrame + "\r\n" + kChart,
       "Zstandard の圧縮ファイルで、譜面のテキストではありません"},
      {"a font collection's header and font, then a chart", kTtcHead + "\r\n" + kChart,
       "TrueType のフォントファイル（コレクション）で、譜面のテキストではありません"},
      {"a WOFF header of the file's size, then a chart",
       "wOFF\0\1\0\0"s + Be(static_cast<uint32_t>(44 + 2 + kChart.size()), 4) + Be(1, 2) + Be(0, 2) + Be(600, 4) +
           std::string(24, '\0') + "\r\n" + kChart,
       "WOFF のフォントファイルで、譜面のテキストではありません"},
      {"a gettext catalogue, then a chart", kMoHead + "\r\n" + kChart,
       "gettext の翻訳ファイル（.mo）で、譜面のテキストではありません"},
      {"a program's header, then a chart", kElfHead + "\r\n" + kChart,
       "ELF の実行ファイル（プログラム）で、譜面のテキストではありません"},
      // No signature: not text, and called no kind.
      {"compressed bytes without a header", Coded(4000), "テキストではないファイルで、譜面のテキストではありません"},
      {"the 7z start with a CRC that does not agree", k7zStart.substr(0, 8) + "\x89" + k7zStart.substr(9) + Coded(200),
       "テキストではないファイルで、譜面のテキストではありません"},
      {"coloured comments alone, 100 KB", ColouredComments(100 * 1024),
       "テキストではないファイルで、譜面のテキストではありません"},
      // Charts that start like a signature, or whose first chart line comes late.
      {"a title line \"RIFF-2. WAVE mix notes\"", "RIFF-2. WAVE mix notes\r\n" + kChart, ""},
      {"\"RIFF\" and \"WAVEfmt \" in letters", "RIFF1234WAVEfmt 16 bytes\r\n" + kChart, ""},
      {"\"RIFF\" and \"AVI \" in letters", "RIFF1234AVI LIST of songs\r\n" + kChart, ""},
      {"\"FORM\" and \"AIFF\" in letters", "FORM1234AIFFCOMM notes\r\n" + kChart, ""},
      {"\"%PDF-1.4\" as a title", "%PDF-1.4 score sheet\r\n" + kChart, ""},
      {"\"BZh91AY&SY\" as a title", "BZh91AY&SY notes\r\n" + kChart, ""},
      {"\"P6\" and a header in letters", "P6\n2 1\n255\n" + kChart, ""},
      {"\"P5 notes\"", "P5 notes\r\n" + kChart, ""},
      {"\"8BPS\" as a title", "8BPS song\r\n" + kChart, ""},
      {"\"!<arch>\" and \"debian-binary\" in letters",
       "!<arch>\ndebian-binary   1342943816  0     0     100644  4         `\n2.0\n" + kChart, ""},
      {"\"ustar\" at 257 without a checksum",
       std::string(257, ';') + "ustar\r\n" + std::string(300, ';') + "\r\n" + kChart, ""},
      {"\".snd\" and \"Creative Voice File\"", ".snd Creative Voice File\x1A\r\n" + kChart, ""},
      {"\"wOFF\" and \"ttcf\"", "wOFF ttcf OTTO true\r\n" + kChart, ""},
      {"\"GIF89a\" and a 9000-wide size in letters", "GIF89a(#,#\r\n;\r\n" + kChart, ""},
      {"chart lines after 100 KB of coloured comments", farChart, ""},
      // A title line that spells a signature and what its check looks for, and a chart behind it.
      {"\"Creative Voice File\", blanks, half-width kana and a title whose letters are the check word",
       "Creative Voice File\x1A  \xDF\xA8Title song\r\n" + kChart, ""},
      {"the 7z start, then a title", "7z\xBC\xAF\x27\x1C song\r\n" + kChart, ""},
      {"the PNG start in two lines", "\x89PNG\r\n\x1A\n" + kChart, ""},
      {"\"%PDF-1.4\" as a title and a form feed", "%PDF-1.4 score sheet\r\n;\f\r\n" + kChart, ""},
      {"\"!<arch>\" and \"debian-binary\" in letters and a form feed",
       "!<arch>\ndebian-binary   1342943816  0     0     100644  4         `\n2.0\n;\f\r\n" + kChart, ""},
      {"a PGM header in letters and a form feed among 8 \"pixels\"", "P5 8 1 255\n;\f\r\n" + kChart, ""},
      // Whole headers of those, with a chart behind them: the chart lines outweigh them.
      {"a VOC header and a chart", kVocStart + "\r\n" + kChart, ""},
      {"a 7z start header and a chart", k7zStart + "\r\n" + kChart, ""},
      // A first line of a few bytes that start a JPEG, gzip, ZIP or ID3 tag, and a chart behind it.
      {"the JPEG start", "\xFF\xD8\xFF\xE0\r\n" + sample, "", sample},
      {"the gzip start", "\x1F\x8B\x08\r\n" + sample, "", sample},
      {"the ZIP start", "PK\x03\x04\r\n" + sample, "", sample},
      {"the start of an empty ZIP archive", "PK\x05\x06\r\n" + sample, "", sample},
      {"the start of a spanned ZIP archive", "PK\x07\x08\r\n" + sample, "", sample},
      {"the ID3 start", "ID3\x03\0\r\n"s + sample, "", sample},
      {"the ID3 start, version 2.4, and a note", "ID3\x04\0 tagged\r\n"s + sample, "", sample},
      // The same for the other starts of a few bytes.
      {"the little-endian TIFF start", "II*\0\r\n"s + sample, "", sample},
      {"the big-endian TIFF start", "MM\0*\r\n"s + sample, "", sample},
      {"the MIDI start", kMidiHead.substr(0, 14) + "\r\n" + sample, "", sample},
      {"the Ogg start", kOggHead.substr(0, 6) + "\r\n" + sample, "", sample},
      {"the FLAC start", kFlacHead.substr(0, 8) + "\r\n" + sample, "", sample},
      {"the MPEG pack start", kMpegPack.substr(0, 4) + "\r\n" + sample, "", sample},
      {"the MPEG sequence start", kMpegSequence.substr(0, 4) + "\r\n" + sample, "", sample},
      {"the MP4 start", kMp4Head.substr(0, 12) + "\r\n" + sample, "", sample},
      {"the ASF start", kAsfHead.substr(0, 16) + "\r\n" + sample, "", sample},
      {"the Wave64 start", kWave64Guids + Le(600, 4) + Le(0, 4) + w64.substr(24, 16) + "\r\n" + sample, "", sample},
      {"the RAR 4 start", kRar4Head.substr(0, 7) + "\r\n" + sample, "", sample},
      {"the RAR 5 start", kRar5Head.substr(0, 8) + "\r\n" + sample, "", sample},
      {"the xz start", kXzHead.substr(0, 8) + "\r\n" + sample, "", sample},
      {"the start of an empty bzip2 stream", kEmptyBzip2.substr(0, 10) + "\r\n" + sample, "", sample},
      {"the Zstandard start and a note", kZstdFrame.substr(0, 4) + " notes\r\n" + sample, "", sample},
      {"the start of a font collection", kTtcHead.substr(0, 12) + "\r\n" + sample, "", sample},
      {"the WOFF start", "wOFF\0\1\0\0"s + Be(600, 4) + Be(9, 2) + Be(0, 2) + "\r\n" + sample, "", sample},
      {"the gettext start", kMoHead.substr(0, 20) + "\r\n" + sample, "", sample},
      {"the ELF start", kElfHead.substr(0, 7) + "\r\n" + sample, "", sample},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mk::DocData d = readerfix::StandardScript().Build(3);
    const mk::ChartReadResult r = mk::ReadChartText(d, c.bytes, mk::ChartCoding::Ansi, false);
    if (*c.reason == '\0') {
      EXPECT_TRUE(r.ok) << mk::ChartReadMessage(r);
      mk::DocData alone = readerfix::StandardScript().Build(3);
      ASSERT_TRUE(mk::ReadChartText(alone, c.chart, mk::ChartCoding::Ansi, false).ok);
      EXPECT_FALSE(alone.Title.empty());
      EXPECT_EQ(d.Title, alone.Title);
      EXPECT_EQ(d.Bpm, alone.Bpm);
      EXPECT_EQ(d.Wav, alone.Wav);
      EXPECT_EQ(d.ObjReadCount, alone.ObjReadCount);
      continue;
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(mk::ChartReadMessage(r), c.reason);
  }
}

// A file with chart lines is read whatever else it holds (a file with chart lines is never
// refused), but bytes no text holds are told: the lines that hold a control byte or NUL, with the
// first one's line, and the kind a binary signature at the start names. Tabs, form feeds, the
// end-of-file mark and the NUL padding a file ends with are text.
TEST(ReaderKinds, AFileWithChartLinesAndBytesNoTextHoldsIsReadAndSaysSo) {
  const std::string row = "#TITLE t\n#BPM 120\n#00111:01\n";  // a text column as a database stores it
  std::string sqlite = "SQLite format 3\0"s + Be(4096, 2) + "\1\1\0\x40\x20\x20"s + Be(7, 4) + Be(2, 4) +
                       std::string(76, '\0') + "\x0D\0\0\0\1\x0F\xC0\0"s;
  sqlite += std::string(4096 - sqlite.size() - row.size() - 4, '\0') + "\x1E\x03\x17\x3D"s + row;
  sqlite += "\x0D\0\0\0\0\x10\0\0"s + std::string(4088, '\0');
  const std::string ole2 = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"s + std::string(24, '\0') + Le(0x3E, 2) + Le(3, 2) +
                           Le(0xFFFE, 2) + Le(9, 2) + std::string(470, '\0') + "\r\n" + kChart;
  const std::string random = Coded(10000) + "\r\n#TITLE t\r\n#BPM 120\r\n" + Coded(10000);
  const struct {
    const char* name;
    std::string bytes;
    int64_t lines;  // lines with such bytes (-1: many, as the bytes fall)
    int32_t first;  // the first of them (-1: one of the first few)
    const char* signature;
    int64_t chartLines = 0;  // chart lines with such bytes
    int64_t comments = 0;
  } cases[] = {
      {"an SQLite database whose row holds chart lines", sqlite, 3, 1, "SQLite のデータベース"},
      {"the OLE2 start, NULs, then chart lines", ole2, 1, 1, "OLE2 の複合ファイル"},
      {"20 KB of random bytes with one chart line", random, -1, -1, ""},
      {"a NUL in a comment, counted with the comments", "#TITLE t\r\n;a\0b\r\n#00111:01\r\n"s, 0, 0, "", 0, 1},
      {"NULs in chart lines",
       "#BPM 120\0\r\n\0\r\n#00111:0\x00"
       "1\r\n#TITLE t\r\n"s,
       1, 2, "", 2},
      {"colour codes", "#TITLE t\r\n\x1B[31mred\x1B[0m\r\n#00111:01\r\n\x1B[0m\r\n", 2, 2, ""},
      {"tabs, form feeds, 0x1A inside a line and at the end", "#TITLE t\r\n\tnote\tx\x1Ay\r\n\f\v\r\n#00111:01\r\n\x1A",
       0, 0, ""},
      {"NUL padding at the end", kChart + std::string(512, '\0'), 0, 0, ""},
      {"\"SQLite format 3\" as a title", "SQLite format 3 notes\r\n" + kChart, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mk::DocData d = readerfix::StandardScript().Build(3);
    const mk::ChartReadResult r = mk::ReadChartText(d, c.bytes, mk::ChartCoding::Ansi, false);
    ASSERT_TRUE(r.ok) << mk::ChartReadMessage(r);
    EXPECT_FALSE(d.ReadLoss.noChartLine);
    EXPECT_EQ(d.Bpm, c.bytes.find("#BPM 120") != std::string::npos ? 120 : 0);
    if (c.lines < 0)
      EXPECT_GT(d.ReadLoss.controlLines, 10);
    else
      EXPECT_EQ(d.ReadLoss.controlLines, c.lines);
    if (c.first < 0)
      EXPECT_TRUE(d.ReadLoss.controlLine >= 1 && d.ReadLoss.controlLine <= 5) << d.ReadLoss.controlLine;
    else
      EXPECT_EQ(d.ReadLoss.controlLine, c.first);
    EXPECT_EQ(d.ReadLoss.signature, c.signature);
    EXPECT_EQ(d.ReadLoss.controlChartLines, c.chartLines);
    EXPECT_EQ(d.ReadLoss.comments, c.comments);
    EXPECT_EQ(d.ReadLoss.Any(), c.first != 0 || c.chartLines != 0 || c.comments != 0);
  }
  // The free statements' apply (a scratch read) says nothing of its text.
  mk::DocData d = readerfix::StandardScript().Build(3);
  ASSERT_TRUE(mk::ReadChartText(d, "a\0b\r\n"s, mk::ChartCoding::Utf8, true).ok);
  EXPECT_FALSE(d.ReadLoss.Any());
}

}  // namespace
