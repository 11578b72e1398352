// Chart reader: line splitting, line classes, header, definition and echo lines.
#include "chartfmt/chartread.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chartfmt/chartkind.h"
#include "chartfmt/chartkind_internal.h"
#include "chartfmt/chartread_internal.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/defcode.h"
#include "platform/core/ansitext.h"
#include "platform/core/textfile.h"
#include "platform/core/vbnum.h"

namespace mk {
namespace chartread {

size_t CharBytes(std::string_view s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = 1;
  if (b >= 0xF0)
    n = 4;
  else if (b >= 0xE0)
    n = 3;
  else if (b >= 0xC0)
    n = 2;
  if (i + n > s.size()) return 1;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
  return n;
}

Reader::Reader(DocData& doc, bool scratch) : doc_(doc), scratch_(scratch) {
  // Every lane the script describes gets a grid column with every measure, so that no line
  // can reach a cell that does not exist.
  lanes_ = std::max<int>(0, doc_.LaneCount);
  if (doc_.Lane.size() < static_cast<size_t>(lanes_) + 1)
    lanes_ = std::max<int>(0, static_cast<int>(doc_.Lane.size()) - 1);
  if (doc_.MesCount < 0) doc_.MesCount = 0;
  if (doc_.Obj.size() < static_cast<size_t>(lanes_) + 1) doc_.Obj.resize(lanes_ + 1);
  for (LaneMes& lane : doc_.Obj)
    if (lane.Mes.size() < static_cast<size_t>(doc_.MesCount) + 1) lane.Mes.resize(doc_.MesCount + 1);
  for (const LaneMes& lane : doc_.Obj) cells_ += static_cast<int64_t>(lane.Mes.StoredCells());
  // Each line settles the slot counts of the cells it writes from what they were: the cells
  // already there must hold theirs.
  if (cells_ > 0) RecalcLaneResolution(doc_, 0, lanes_, 0, doc_.MesCount);
  ml_ = std::max<int>(0, doc_.Fmt.Ml);
  if (!scratch_) doc_.ObjReadCount = 0;
  // What a file's read moves or loses is told to the user; the free statements' lines are the
  // user's own, read into the chart the window already shows (see WatchLine).
  if (!scratch_) {
    doc_.ReadLoss = TickLoss{};
    for (const std::string& line : WrittenCommentLines(doc_, true)) ++ownComments_[line].most;
  }
  doc_.FreeText.clear();
  BuildChannelIndex();
  const ScrKeys& k = doc_.Keys;
  for (int e = 1; e <= k.EchoCount && e < static_cast<int>(k.Echo.size()); ++e) {
    echoMin_ = std::min(echoMin_, k.Echo[e].size());
    echoMax_ = std::max(echoMax_, k.Echo[e].size());
  }
  for (const std::string* kw : {&k.Title, &k.Artist, &k.Genre, &k.Bpm, &k.BaseBpm, &k.Level[0], &k.Level[1],
                                &k.Level[2], &k.Wav, &k.Bga, &k.Pre, &k.Wall}) {
    if (kw->empty()) continue;
    const auto c = static_cast<unsigned char>((*kw)[0]);
    kwFirst_[c] = true;
    kwFirst_[static_cast<unsigned char>(Up(static_cast<char>(c)))] = true;
    if (c >= 'A' && c <= 'Z') kwFirst_[c + 32] = true;
  }
}

bool Reader::Fail(std::string text) {
  reason = std::move(text);
  return false;
}

namespace {

// Whether ch is one of the symbols of a list (ascii by byte, the others listed in syms with their
// flags in flags).
bool IsSymbol(std::string_view ch, const std::array<bool, 128>& ascii, const std::vector<std::string>& syms,
              const std::vector<uint8_t>& flags) {
  if (ch.size() == 1) {
    const auto b = static_cast<unsigned char>(ch[0]);
    return b < 128 && ascii[b];
  }
  for (size_t k = 0; k < syms.size(); ++k)
    if (flags[k] && syms[k] == ch) return true;
  return false;
}

}  // namespace

bool Reader::IsCommandSymbol(std::string_view ch) const { return IsSymbol(ch, hsym_, wideSyms_, wideH_); }

bool Reader::IsSeparatorSymbol(std::string_view ch) const { return IsSymbol(ch, ssym_, wideSyms_, wideS_); }

bool Reader::FreeLine(std::string_view line) {
  // The script's own head and foot texts and its echo lines are printed by the writer on every
  // save; kept as free text they would come back once more after each save and read.
  const ScrFormat& f = doc_.Fmt;
  if (!line.empty() && (line == f.Head || line == f.Foot)) return false;
  if (IsEcho(line)) return false;
  if (!otherText_ && !scratch_) otherText_ = line.find_first_not_of(" \t\v\f") != std::string_view::npos;
  doc_.FreeText.append(line);
  doc_.FreeText.append("\r\n");
  return true;
}

void Reader::CommentLine(std::string_view line) {
  if (scratch_) return;
  // Only the very line the save prints is its own: a banner of another version, or an echo line in
  // other letters, is replaced by the save's own text.
  if (const auto it = ownComments_.find(line); it != ownComments_.end()) {
    OwnComment& c = it->second;
    if (c.lines.size() <= static_cast<size_t>(c.most)) c.lines.push_back(lineNo);
    ++c.read;
    return;
  }
  TickLoss& loss = doc_.ReadLoss;
  CountLine(loss.comments, loss.commentLine, lineNo);
}

void Reader::SettleComments() {
  if (std::none_of(ownComments_.begin(), ownComments_.end(), [](const auto& c) { return c.second.read > 0; })) return;
  const std::vector<std::string> written = WrittenCommentLines(doc_);
  TickLoss& loss = doc_.ReadLoss;
  for (const auto& [text, c] : ownComments_) {
    const auto kept = std::count(written.begin(), written.end(), text);
    if (c.read <= kept) continue;
    // The save prints the line as often as it does: the lines past those go.
    loss.comments += c.read - kept;
    if (loss.commentLine == 0 || c.lines[kept] < loss.commentLine) loss.commentLine = c.lines[kept];
  }
}

void Reader::SetHeader(size_t field) {
  if (scratch_) return;
  int32_t& setter = headerLines_[field];
  if (setter > 0) CountLine(doc_.ReadLoss.replaced, doc_.ReadLoss.replacedLine, setter);
  setter = lineNo;
}

void Reader::SetDefinition(bool bga, int n, bool file, bool comment) {
  if (scratch_) return;
  std::vector<std::array<int32_t, 2>>& table = definitionLines_[bga ? 1 : 0];
  if (table.size() <= static_cast<size_t>(n)) table.resize((bga ? doc_.Bga : doc_.Wav).size());
  std::array<int32_t, 2>& setters = table[n];
  for (size_t i : {0, 1}) {
    if (!(i == 0 ? file : comment)) continue;
    const int32_t was = setters[i];
    if (was > 0) {
      CountLine(doc_.ReadLoss.replaced, doc_.ReadLoss.replacedLine, was);
      // A line that set both is counted once.
      if (setters[1 - i] == was) setters[1 - i] = -was;
    }
    setters[i] = lineNo;
  }
}

bool Reader::Line(std::string_view line, bool ascii) {
  if (line.empty()) return true;
  line_ = line;
  const size_t first = ascii ? 1 : CharBytes(line, 0);
  const ScrKeys& k = doc_.Keys;
  bool command = IsCommandSymbol(line.substr(0, first));
  if (!command && line[0] == ';') {
    const std::string_view after = line.substr(1);
    command = (!k.Wav.empty() && plat::StartsWithNoCase(after, k.Wav)) ||
              (!k.Bga.empty() && plat::StartsWithNoCase(after, k.Bga));
    if (!command) {
      CommentLine(line);
      return true;
    }
  }
  if (!command) {
    FreeLine(line);
    return true;
  }
  if (CommandLine(line, first)) {
    ++chartLines;
    return reason.empty();
  }
  const LineOutcome out = ChannelLine(line, first, ascii);
  if (out != LineOutcome::NoMatch) ++chartLines;
  if (out == LineOutcome::Failed) return false;
  if (out == LineOutcome::NoMatch) {
    if (line[0] == ';')
      CommentLine(line);
    else if (FreeLine(line) && !scratch_ && ChannelShaped(line, first))
      CountLine(doc_.ReadLoss.unreadChannels, doc_.ReadLoss.unreadChannelLine, lineNo);
  }
  return true;
}

// Header, definition, comment and echo lines. True when one of them took the line (reason is
// set when it could not be stored).
bool Reader::CommandLine(std::string_view line, size_t first) {
  const ScrKeys& k = doc_.Keys;
  const std::string_view rest = line.substr(first);
  // Channel lines start with a digit after the symbol: no keyword can match them.
  if (rest.empty() || !kwFirst_[static_cast<unsigned char>(rest[0])]) return IsEcho(line);
  // The value after "KW " when the line is a header line of keyword kw.
  auto value = [&](const std::string& kw, std::string_view& out) {
    if (kw.empty() || rest.size() <= kw.size() || !plat::StartsWithNoCase(rest, kw) || rest[kw.size()] != ' ')
      return false;
    out = rest.substr(kw.size() + 1);
    return true;
  };
  auto number = [&](std::string_view text, double& out) {
    const double v = plat::LeadingNumber(text);
    if (!std::isfinite(v)) return Fail("数値が大きすぎます");
    out = v;
    return true;
  };
  // Places of the header values in headerLines_.
  enum : size_t { kTitle, kArtist, kGenre, kBpm, kBaseBpm, kLevel, kPre = kLevel + 3, kWall };
  std::string_view v;
  auto text = [&](const std::string& kw, std::string& field, size_t place) {
    if (!value(kw, v)) return false;
    field.assign(v);
    SetHeader(place);
    return true;
  };
  if (text(k.Title, doc_.Title, kTitle) || text(k.Artist, doc_.Artist, kArtist) || text(k.Genre, doc_.Genre, kGenre))
    return true;
  if (value(k.Bpm, v)) {
    if (number(v, doc_.Bpm)) SetHeader(kBpm);
    return true;
  }
  if (value(k.BaseBpm, v)) {
    if (number(v, doc_.BaseBpm)) SetHeader(kBaseBpm);
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    if (!value(k.Level[i], v)) continue;
    const auto level = plat::ToInt16(plat::LeadingNumber(v));
    if (!level) return !Fail("レベルの値が範囲外です");
    doc_.Level[i] = *level;
    SetHeader(kLevel + i);
    return true;
  }
  bool matched = false;
  if (line[0] == ';') {
    if (!Definition(line, first, true, false, matched) || matched) return true;
    if (!Definition(line, first, true, true, matched) || matched) return true;
  }
  if (!Definition(line, first, false, false, matched) || matched) return true;
  if (!Definition(line, first, false, true, matched) || matched) return true;
  if (text(k.Pre, doc_.Pre, kPre) || text(k.Wall, doc_.Wall, kWall)) return true;
  return IsEcho(line);
}

bool Reader::IsEcho(std::string_view line) const {
  if (line.size() < echoMin_ || line.size() > echoMax_) return false;
  const ScrKeys& k = doc_.Keys;
  for (int e = 1; e <= k.EchoCount && e < static_cast<int>(k.Echo.size()); ++e)
    if (plat::EqualsNoCase(line, k.Echo[e])) return true;
  return false;
}

// ";KW" + code + " " + comment (commentForm), or a symbol, KW, code, " ", file [";" comment].
// matched tells whether the line had the form; false is returned when it could not be stored.
bool Reader::Definition(std::string_view line, size_t first, bool commentForm, bool bga, bool& matched) {
  matched = false;
  const std::string& kw = bga ? doc_.Keys.Bga : doc_.Keys.Wav;
  if (kw.empty()) return true;
  const std::string_view rest = line.substr(commentForm ? 1 : first);
  if (!plat::StartsWithNoCase(rest, kw)) return true;
  size_t at = kw.size();
  for (int c = 0; c < 2; ++c) {
    if (at >= rest.size()) return true;
    at += CharBytes(rest, at);
  }
  if (at >= rest.size() || rest[at] != ' ') return true;
  matched = true;
  std::string code(rest.substr(kw.size(), at - kw.size()));
  const int16_t mode = bga ? doc_.Fmt.BNum : doc_.Fmt.WNum;
  const int n = DefTextToNum(code, mode);
  std::vector<DefEntry>& table = bga ? doc_.Bga : doc_.Wav;
  // WAV number 0 is never listed nor saved: the line stays free text so a save keeps it.
  if (!bga && n == 0) {
    matched = false;
    return true;
  }
  if (n < 0 || n >= static_cast<int>(table.size()))
    return Fail(std::string(bga ? "BGA" : "WAV") + "の定義番号「" + code + "」が範囲外です");
  const std::string_view text = rest.substr(at + 1);
  DefEntry& entry = table[n];
  if (commentForm) {
    entry.Comment.assign(text);
    SetDefinition(bga, n, false, true);
    // An empty comment gets no line of its own in a save.
    if (text.empty() && !scratch_) {
      definitionLines_[bga ? 1 : 0][n][1] = -lineNo;
      CountLine(doc_.ReadLoss.comments, doc_.ReadLoss.commentLine, lineNo);
    }
    return true;
  }
  const size_t semi = text.find(';');
  if (semi == std::string_view::npos) {
    entry.File.assign(text);
  } else {
    entry.File = plat::Trim(text.substr(0, semi));
    entry.Comment = plat::Trim(text.substr(semi + 1));
  }
  SetDefinition(bga, n, true, semi != std::string_view::npos);
  return true;
}

void Reader::Finish() { RecalcLaneResolution(doc_, 0, lanes_, 0, doc_.MesCount); }

namespace {

// The end of text that is no part of any line: from the first 0x1A or NUL of the run of 0x1A, NUL
// and line-end bytes the text ends with (the line end before the mark, if any, closes the last
// line). Empty when that run holds neither. A 0x1A or NUL with other bytes after it is part of its
// line.
std::string_view EndMarkOf(std::string_view text) {
  size_t start = text.size();
  size_t mark = text.size();  // the first 0x1A or NUL of the trailing run
  while (start > 0) {
    const char c = text[start - 1];
    if (c != '\x1A' && c != '\0' && c != '\r' && c != '\n') break;
    --start;
    if (c == '\x1A' || c == '\0') mark = start;
  }
  return text.substr(mark);
}

}  // namespace

}  // namespace chartread

namespace {

bool AllAscii(const char* p, size_t n) {
  uint64_t acc = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    acc |= w;
  }
  for (; i < n; ++i) acc |= static_cast<unsigned char>(p[i]);
  return (acc & 0x8080808080808080ULL) == 0;
}

// Calls f(line, ascii) for each line of text (ended by CR LF, a lone CR or a lone LF; a last
// line without an end counts too); stops at the first false.
template <typename F>
bool ForEachLine(std::string_view text, F&& f) {
  const char* p = text.data();
  const size_t n = text.size();
  // Where the next LF and the next CR are, each searched again only once passed, so that a
  // text with one kind of line end alone is not searched to its end for the other per line.
  auto find = [&](size_t from, char c) {
    const void* at = std::memchr(p + from, c, n - from);
    return at ? static_cast<size_t>(static_cast<const char*>(at) - p) : n;
  };
  size_t nextLf = 0, nextCr = 0, i = 0;
  bool lfValid = false, crValid = false;
  while (i < n) {
    if (!lfValid || nextLf < i) {
      nextLf = find(i, '\n');
      lfValid = true;
    }
    if (!crValid || nextCr < i) {
      nextCr = find(i, '\r');
      crValid = true;
    }
    const size_t end = std::min(nextLf, nextCr);
    if (!f(std::string_view(p + i, end - i), AllAscii(p + i, end - i))) return false;
    i = end + 1;
    if (end < n && p[end] == '\r' && i < n && p[i] == '\n') ++i;
  }
  return true;
}

// True when line holds a byte no text line holds (chartkind::IsControlByte), blanks of a text
// (form feed, vertical tab) aside. Eight bytes at a time are tested for one below 0x20 (a borrow
// can mark a byte after a true one only); a line with one is looked at byte by byte, since a tab
// is below 0x20 too.
bool HoldsControlByte(std::string_view line) {
  const char* p = line.data();
  const size_t n = line.size();
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  size_t i = 0;
  bool low = false;
  for (; i + 8 <= n && !low; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    low = ((w - kOnes * 0x20) & ~w & kHigh) != 0;
  }
  if (!low) {
    for (; i < n; ++i) low = low || static_cast<unsigned char>(p[i]) < 0x20;
    if (!low) return false;
  }
  return std::any_of(line.begin(), line.end(), [](char c) {
    return c != '\f' && c != '\v' && chartkind::IsControlByte(static_cast<unsigned char>(c));
  });
}

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The lines before the failing one have taken effect; their slot counts are made right so that
// the grid stays consistent for a caller that keeps it.
ChartReadResult Failure(chartread::Reader& r) {
  r.Finish();
  return ChartReadResult{false, r.lineNo, r.reason};
}

}  // namespace

ChartReadResult ReadChartText(DocData& doc, std::string_view text, ChartCoding coding, bool scratch, int measureLimit) {
  bool utf8File = false;  // a file's bytes in UTF-8
  const std::string_view bytes = text;
  if (coding == ChartCoding::Ansi) {
    // Refused before the reader starts: the record stays as it was.
    if (std::string why = NotChartText(text, doc); !why.empty()) return ChartReadResult{false, 0, std::move(why)};
    const bool bom = text.starts_with(kUtf8Bom);
    if (bom) text.remove_prefix(kUtf8Bom.size());
    const std::string_view endMark = chartread::EndMarkOf(text);
    text.remove_suffix(endMark.size());
    if (!scratch) {
      doc.Utf8Bom = bom;
      doc.EndMark.assign(endMark);
    }
    utf8File = bom;
  }
  chartread::Reader r(doc, scratch);
  r.measureLimit = measureLimit;
  // A file's bytes that are no text are told: a file with a chart line is read whatever else it
  // holds, and a save would write chart text over the rest.
  const bool file = !scratch && coding == ChartCoding::Ansi;
  if (file) doc.ReadLoss.signature = BinaryStartKind(bytes);
  std::string decoded;
  const bool ok = ForEachLine(text, [&](std::string_view line, bool ascii) {
    ++r.lineNo;
    const bool control = file && HoldsControlByte(line);
    const size_t freeBefore = doc.FreeText.size();
    const int32_t chartBefore = r.chartLines;
    bool done;
    if (ascii || coding == ChartCoding::Utf8) {
      done = r.Line(line, ascii);
    } else {
      decoded = utf8File ? plat::DecodeUtf8Kept(line) : plat::DecodeAnsi(line);
      done = r.Line(decoded, false);
    }
    // Such a line kept as free text goes back as it stands; a chart line is printed from what was
    // read; a comment line is counted with the comments.
    if (control && r.chartLines != chartBefore)
      chartread::CountLine(doc.ReadLoss.controlChartLines, doc.ReadLoss.controlChartLine, r.lineNo);
    else if (control && doc.FreeText.size() != freeBefore)
      chartread::CountLine(doc.ReadLoss.controlLines, doc.ReadLoss.controlLine, r.lineNo);
    return done;
  });
  if (!ok) return Failure(r);
  return {};
}

ChartReadResult ReadChartLines(DocData& doc, const std::vector<std::string>& lines, bool scratch) {
  chartread::Reader r(doc, scratch);
  for (const std::string& line : lines) {
    ++r.lineNo;
    if (!r.Line(line, AllAscii(line.data(), line.size()))) return Failure(r);
  }
  return {};
}

ChartReadResult ReadChartFile(DocData& doc, const std::string& path, const std::string& title, bool scratch) {
  std::string bytes, error;
  plat::FileStamp stamp;
  if (!plat::ReadFileBytes(path, bytes, error, &stamp))
    return ChartReadResult{false, 0, "ファイルを読み込めません（" + error + "）"};
  ChartReadResult result = ReadChartText(doc, bytes, ChartCoding::Ansi, scratch);
  if (result && !scratch) {
    SettleReadLoss(doc, bytes);
    NameChartRecord(doc, path, title);
    doc.Stamp = stamp;
  }
  return result;
}

void SettleReadLoss(DocData& doc, std::string_view bytes) {
  if (doc.ReadLoss.Any() && ChartWritesBytes(doc, bytes)) doc.ReadLoss = TickLoss{};
}

void NameChartRecord(DocData& doc, const std::string& path, const std::string& title) {
  const bool named = path.size() >= title.size() && path.compare(path.size() - title.size(), title.size(), title) == 0;
  std::string folder = named ? path.substr(0, path.size() - title.size()) : path.substr(0, path.rfind('/') + 1);
  doc.Folder = std::move(folder);
  doc.FileName = named ? title : path.substr(path.rfind('/') + 1);
  doc.FilePath = path;
}

std::string ChartReadMessage(const ChartReadResult& result) {
  if (result.ok) return {};
  if (result.line <= 0) return result.reason;
  return std::to_string(result.line) + "行目: " + result.reason;
}

}  // namespace mk
