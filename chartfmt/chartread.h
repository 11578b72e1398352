// Chart reader: interprets a chart text, line by line, into a window's document record,
// following the definition script already held in that record (keywords, symbols, lanes,
// groups, numbering modes). Qt-free; the frame-side steps after a file read are in chartio.h.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chartfmt/docdata.h"

namespace mk {

// Upper bound of the cells that hold objects or a length (a lane in a measure; empty cells cost
// nothing). A chart that needs more fails to read with a clear reason instead of exhausting
// memory (each such cell takes under 1 KB); a 999-measure chart with objects on 262 lanes in
// every measure fits. The editor keeps charts within the same bound, so whatever it saves opens
// again.
constexpr int32_t kMaxChartCells = 1 << 18;

// Outcome of one read. On failure, line is the 1-based line that could not be stored (0 when
// the failure concerns the whole file, such as a file that cannot be opened) and reason says
// why, in the program's words.
struct ChartReadResult {
  bool ok = true;
  int32_t line = 0;
  std::string reason;
  explicit operator bool() const { return ok; }
};

// How the bytes of a chart text are encoded: files are in the ANSI code page (CP932), or UTF-8
// after the UTF-8 byte-order mark; the free-statement tab holds UTF-8.
enum class ChartCoding { Ansi, Utf8 };

// Interprets text (lines ended by CR LF, a lone CR or a lone LF) into doc. A real read
// (scratch false) starts ObjReadCount from 0; a scratch read adds to the open chart. Both
// start FreeText empty and leave in it only the lines that were not interpreted. The grid,
// the definition tables and the header fields are never cleared: what no line sets keeps its
// value. Every cell's Division is recomputed at the end. On failure the lines before the
// failing one have taken effect; callers that must not keep a partial chart read into a copy.
// Folder, FileName and FilePath are not touched here (see ReadChartFile). measureLimit (-1: none) keeps a
// channel line for a measure past it (and past the measure count) as free text instead of
// growing the chart. A text in the ANSI coding that is no chart text (NotChartText in chartkind.h:
// UTF-32, UTF-16, nothing but NUL bytes, a picture, sound, archive or program, binary content
// without chart lines) is refused (line 0, with the reason) before anything is read; a UTF-8
// byte-order mark at its start is no part of its first line, and a real read records it in
// doc.Utf8Bom: the lines after it are UTF-8 (plat::DecodeUtf8Kept), the others CP932. An
// end-of-file mark (0x1A) or NUL padding the text ends with is no part of its last line either
// (see DocData::EndMark); a real read records it.
ChartReadResult ReadChartText(DocData& doc, std::string_view text, ChartCoding coding, bool scratch,
                              int measureLimit = -1);

// Same, for lines already split (UTF-8, without line ends).
ChartReadResult ReadChartLines(DocData& doc, const std::vector<std::string>& lines, bool scratch);

// Reads the file at path. For a real file (scratch false) the document takes, after success
// only, the folder (path without its last title characters, ending in "/") and title as its
// file name, and the stamp of the bytes read; what the read counted is cleared when a save of
// the chart as read gives back the file's bytes (SettleReadLoss).
ChartReadResult ReadChartFile(DocData& doc, const std::string& path, const std::string& title, bool scratch);

// After a real read of a chart file's bytes into doc: where the read counted something a save
// over the file would not write back as it stands (doc.ReadLoss.Any()), but a save of the chart
// as read writes back those very bytes, there is nothing to tell and the counts are cleared. The
// bytes are compared as the save prints them. (The free text a read without a measure limit
// leaves holds only lines the save's own reading of it keeps: the chart as read is what a save
// writes.)
void SettleReadLoss(DocData& doc, std::string_view bytes);

// Gives doc the folder, file name and own path of the chart file at path, as ReadChartFile does
// after a successful real read (the definitions' folder starts as the chart's folder).
void NameChartRecord(DocData& doc, const std::string& path, const std::string& title);

// "<n>行目: <reason>", or the reason alone for a failure without a line.
std::string ChartReadMessage(const ChartReadResult& result);

}  // namespace mk
