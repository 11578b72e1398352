// The check before a save: the free statements taken in as the next open would take them, the
// fields that read back otherwise, and a read of the whole file the save writes.
#include "chartfmt/savecheck.h"

#include <cmath>
#include <unordered_set>

#include "chartfmt/chartwrite.h"
#include "chartfmt/utils.h"
#include "platform/core/ansitext.h"
#include "platform/core/pathtext.h"

namespace mk {

namespace {

// A line as a message shows it: long ones cut, so that the box stays readable.
constexpr size_t kMessageLineChars = 80;

std::string MessageLine(std::string_view text) {
  std::string shown = plat::CharLeft(text, kMessageLineChars);
  if (shown.size() < text.size()) shown += "…";
  return shown;
}

// The lines of before that after (the free text the reader left) no longer holds. The reader
// keeps the lines it leaves in their order, and equal lines fare alike, so the lines kept are
// found in one walk.
std::vector<FreeLineTaken> LinesGone(std::string_view before, std::string_view after) {
  std::vector<std::string_view> kept;
  EachTextLine(after, [&kept](std::string_view line, std::string_view) { kept.push_back(line); });
  std::vector<FreeLineTaken> gone;
  size_t k = 0;
  int number = 1;
  EachTextLine(before, [&](std::string_view line, std::string_view) {
    if (k < kept.size() && line == kept[k])
      ++k;
    else if (!line.empty())
      gone.push_back({number, std::string(line)});
    ++number;
  });
  return gone;
}

// Marks each line that bytes (a chart file, UTF-8 after its mark when utf8, else CP932) holds as a
// line of its own, as it was typed.
void MarkLinesWritten(std::vector<FreeLineTaken>& lines, std::string_view bytes, bool utf8) {
  if (lines.empty()) return;
  // The typed lines as the file would hold them, looked for in one walk over the file's lines.
  std::vector<std::string> encoded;
  encoded.reserve(lines.size());
  for (const FreeLineTaken& l : lines)
    encoded.push_back(utf8 ? plat::EncodeUtf8Kept(l.text) : plat::EncodeAnsi(l.text));
  std::unordered_set<std::string_view> typed(encoded.begin(), encoded.end()), found;
  EachTextLine(bytes, [&](std::string_view line, std::string_view) {
    if (typed.contains(line)) found.insert(line);
  });
  for (size_t i = 0; i < lines.size(); ++i) lines[i].writtenAsTyped = found.contains(encoded[i]);
}

// Line number (from 1) of the file's bytes (after the byte-order mark when utf8), decoded.
std::string FileLine(std::string_view bytes, int32_t number, bool utf8) {
  std::string found;
  int32_t n = 0;
  EachTextLine(bytes, [&](std::string_view line, std::string_view) {
    if (++n == number) found = utf8 ? plat::DecodeUtf8Kept(line) : plat::DecodeAnsi(line);
  });
  return found;
}

// How far a moved object stands from its place at most, in 1/192 of a measure: two decimals, or
// one significant digit below 0.01.
std::string MoveText(double ticks) {
  double shown = std::round(ticks * 100) / 100;
  if (shown == 0 && ticks > 0) {
    const double unit = std::pow(10.0, std::floor(std::log10(ticks)));
    shown = std::round(ticks / unit) * unit;
  }
  return FormatNumberShort(shown);
}

// What the read could not keep: both counts of objects, each with the first line that moved or
// lost one, and how far the moved ones stand from their places at most; the author's comment
// lines, with the first one's line; and a file without a chart line.
std::string ReadLossLines(const TickLoss& loss) {
  auto item = [](const std::string& what, int64_t count, std::string note, int32_t line, const std::string& text) {
    std::string s = "・" + what + "：" + std::to_string(count) + " 個";
    if (count <= 0) return s;
    if (line > 0)
      note += (note.empty() ? "" : "、") + ("最初は " + std::to_string(line) + " 行目「" + MessageLine(text) + "」");
    return note.empty() ? s : s + "（" + note + "）";
  };
  std::string m;
  if (loss.moved != 0 || loss.lost != 0)
    m = "1 小節を 192 に分けた位置に、行に書かれた位置のままでは置けないオブジェがありました。\r\n" +
        item("書かれた位置からずらして置いたオブジェ", loss.moved,
             "ずれは最大 " + MoveText(loss.movedMost) + "/192 小節", loss.movedLine, loss.movedText) +
        "\r\n" +
        item("ほかのオブジェと同じ位置になったか、行の終わりで切れていたため失われたオブジェ", loss.lost, "",
             loss.lostLine, loss.lostText);
  if (!loss.OthersText()) return m;
  m += m.empty() ? "次のことがありました。" : "\r\nまた、次のことがありました。";
  auto lines = [&m](const char* what, int64_t count, int32_t first) {
    if (count != 0)
      m += "\r\n・" + std::string(what) + ": " + std::to_string(count) + " 行（最初は " + std::to_string(first) +
           " 行目）";
  };
  if (!loss.signature.empty()) m += "\r\n・ファイルの先頭は " + loss.signature + "の形です";
  lines("テキストにはない制御文字や NUL を含む行", loss.controlLines, loss.controlLine);
  lines("テキストにはない制御文字や NUL を含む譜面の行", loss.controlChartLines, loss.controlChartLine);
  lines("このスクリプトが読まないチャンネルの行", loss.unreadChannels, loss.unreadChannelLine);
  if (loss.unreadChannels != 0)
    m += "。ほかのスクリプトの譜面かもしれません。これらの行は Free タブに残り、そのまま書き戻されます";
  lines("後の行で値が置き換えられたヘッダーと定義の行", loss.replaced, loss.replacedLine);
  lines("後の行で長さが置き換えられた小節の長さの行", loss.lengths, loss.lengthLine);
  if (loss.overwritten != 0)
    m += "\r\n・同じ位置に後の行が置いたオブジェに置き換えられたオブジェ: " + std::to_string(loss.overwritten) +
         " 個（最初に置き換えた行は " + std::to_string(loss.overwrittenLine) + " 行目）";
  lines("書き戻されないコメント行", loss.comments, loss.commentLine);
  if (loss.noChartLine) m += "\r\n・譜面の行がありません";
  return m;
}

// What a save over the file that was read writes.
std::string SaveOverWrites(const TickLoss& loss) {
  std::string m = "上書き保存すると、ウインドウに表示されているとおりの譜面が書き込まれます。";
  if (loss.moved != 0 || loss.lost != 0)
    m += "ずらしたオブジェはずらした位置に書かれ、失われたオブジェはファイルからもなくなります。";
  if (loss.unreadChannels != 0)
    m += "ファイルはこのスクリプトの譜面の形に書き換えられ、読まれないチャンネルの行は Free タブの文として書かれます。";
  if (loss.replaced != 0 || loss.lengths != 0) m += "後の行で値が置き換えられた行はファイルからなくなります。";
  if (loss.overwritten != 0) m += "置き換えられたオブジェはファイルからなくなります。";
  if (loss.comments != 0) m += "書き戻されないコメント行はファイルからなくなります。";
  if (loss.noChartLine) {
    m += "譜面の行のないこのファイルの中身は、譜面の形に書き換えられます。";
    return m;
  }
  // A line the reader keeps as free text goes back byte for byte, only in another place; a line it
  // reads is printed from what was read.
  if (!loss.signature.empty()) m += "ファイルの先頭は譜面の最初の行になります。";
  if (loss.controlChartLines != 0) m += "制御文字や NUL を含む譜面の行は、読み取った内容から書き直されます。";
  if (loss.controlLines != 0)
    m += "制御文字や NUL を含むほかの行は Free タブの文として、ヘッダーと定義の後ろにバイトを変えずに書き戻されます。";
  return m;
}

}  // namespace

ChartReadResult TakeFreeStatements(DocData& doc) {
  DocData work = doc;
  ChartReadResult r = ReadChartText(work, doc.FreeText, ChartCoding::Utf8, true);
  if (r) doc = std::move(work);
  return r;
}

SaveCheck CheckSave(const DocData& doc, bool overReadFile, const std::optional<std::string>& into) {
  SaveCheck c;
  if (overReadFile) c.readLoss = doc.ReadLoss;
  c.taken = doc;
  if (into) c.taken.Folder = *into;  // as the writer sets it: the names are looked up beside the file
  c.measuresBefore = doc.MesCount;
  // A statement the reader refuses is taken by no one: the read of the file below names it.
  if (!doc.FreeText.empty() && TakeFreeStatements(c.taken) && c.taken.FreeText != doc.FreeText) {
    c.freeTextChanges = true;
    c.lines = LinesGone(doc.FreeText, c.taken.FreeText);
  }
  c.losses = FieldsNotReadBack(c.taken, doc.Folder);  // beside the file, against where the chart is now
  std::string refusal;
  if (!CheckMeasureDigits(c.taken, refusal)) return c;
  const std::string bytes = ChartBytes(c.taken, 0);
  MarkLinesWritten(c.lines, bytes, c.taken.Utf8Bom);
  DocData back = EmptyChartOf(doc);
  c.reopen = ReadChartText(back, bytes, ChartCoding::Ansi, false);
  if (!c.reopen)
    c.failedLine = FileLine(std::string_view(bytes).substr(c.taken.Utf8Bom ? 3 : 0), c.reopen.line, c.taken.Utf8Bom);
  return c;
}

std::string SaveWarningMessage(const SaveCheck& check, int measureLimit) {
  std::string m;
  if (!check.reopen) {
    // The fields a failed read leaves are no guide to what the file holds: the failure is. Such a
    // file is not written at all, so the old one stays as it was.
    m = "保存したファイルはこのままでは開き直せません。\r\n" + ChartReadMessage(check.reopen);
    if (!check.failedLine.empty()) m += "\r\n「" + MessageLine(check.failedLine) + "」";
    return m + "\r\n\r\n保存しませんでした。この行を直してから保存してください。";
  }
  if (!check.losses.empty()) {
    m = FieldLossMessage(check.losses);
  }
  if (!check.lines.empty()) {
    if (!m.empty()) m += "\r\n\r\n";
    m += "Free タブの次の行は、開き直すと譜面の内容として読み込まれるか読み飛ばされるため、保存の前に"
         "「命令文を譜面に反映」と同じように譜面に反映します：\r\n";
    int shown = 0;
    for (const FreeLineTaken& l : check.lines) {
      if (shown == kFieldLossLines) break;
      m += "\r\nFree タブ " + std::to_string(l.line) + " 行目：「" + MessageLine(l.text) + "」";
      if (!l.writtenAsTyped) m += "（このままの形ではファイルに書かれません）";
      ++shown;
    }
    const size_t rest = check.lines.size() - static_cast<size_t>(shown);
    if (rest > 0) m += "\r\nほか " + std::to_string(rest) + " 行";
    if (check.ChangesTypedLines()) m += "\r\n\r\nキャンセルすると、これらの行は Free タブに入力したまま残ります。";
    const int grown = check.taken.MesCount;
    if (measureLimit >= 0 && grown > check.measuresBefore && grown > measureLimit)
      m += "\r\n\r\n譜面は小節 " + std::to_string(grown) + " まで増え、最大小節数の上限（" +
           std::to_string(measureLimit) + "）を超えます。";
  }
  if (check.readLoss.Any()) {
    if (!m.empty()) m += "\r\n\r\n";
    m += "このファイルを読み込んだとき、" + ReadLossLines(check.readLoss) + "\r\n\r\n" + SaveOverWrites(check.readLoss);
  }
  m += "\r\n\r\nOK で保存します。キャンセルで保存せずに戻ります。";
  return m;
}

std::string ReadLossMessage(const std::string& path, const TickLoss& loss) {
  // A file with no chart line is no chart to speak of: the open names it a file.
  const char* what = loss.noChartLine || !loss.signature.empty() ? "このファイル" : "この譜面";
  return plat::PathShown(path) + "\r\n" + what + "を読み込むとき、" + ReadLossLines(loss) + "\r\n\r\nこのファイルに" +
         SaveOverWrites(loss);
}

}  // namespace mk
