// Chart writer: prints a window's document as its definition script prescribes (CP932, or UTF-8
// for a chart read with the UTF-8 byte-order mark; CR LF), either as a chart file or as the
// player's scratch file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chartfmt/docdata.h"

namespace mk {

// The banner line that heads every written chart; a banner of any version begins with the stem.
inline constexpr std::string_view kChartBannerStem = ";Created by Tovel Ver.";
inline constexpr const char* kChartBanner = ";Created by Tovel Ver.0.24";
static_assert(std::string_view(kChartBanner).starts_with(kChartBannerStem));
// The titles of the head's sections and of the measure-length and tempo sections.
inline constexpr const char* kHeaderTitle = ";Header";
inline constexpr const char* kLengthTitle = ";Custom Long Measure";
inline constexpr const char* kTempoTitle = ";BPM";
// The title of the section of a run of lanes with one part number (";Part 2", ";Part-1"), and of
// a lane group's section (";Pads(Part 2)": the group's name and its first lane's part).
std::string PartSectionTitle(int part);
std::string GroupSectionTitle(std::string_view group, int part);

// The comment lines (lines that begin with ";") a save of doc prints of its own, in the order of
// the file: the script's head, the banner, the head's title, the script's echo lines, the titles
// of the measure-length and tempo sections where the chart has them, the title of every object
// section and the script's foot (those of the script's own lines that begin with ";"). The
// definitions' comment lines and the free text are the chart's and not listed (a read leaves no
// comment line in the free text). anyChart: the titles of every section a chart of doc's script
// can have, whether or not doc has it (the measure-length and tempo sections).
std::vector<std::string> WrittenCommentLines(const DocData& doc, bool anyChart = false);

// The whole chart text, UTF-8 with CR LF line ends. scratch 0 prints a chart file, any other
// value the player's scratch file (player keywords and channels, the path line or folder
// prefixes taken from doc.Folder, which the caller has made end in "/").
std::string ChartText(const DocData& doc, int16_t scratch);

// The chart file's bytes: ChartText encoded as the file holds it, between what the chart's file
// held before its first line and after its last one. A chart file: CP932, or after the UTF-8
// byte-order mark UTF-8 when the chart's file began with it (doc.Utf8Bom); then doc.EndMark. The
// player's scratch file: CP932 alone, whatever the chart's file was.
std::string ChartBytes(const DocData& doc, int16_t scratch);

// A header value or comment as its one line holds it: each line break (CR LF, CR or LF) becomes
// a blank, so that no value can start a line of its own.
std::string OneLineText(std::string_view text);
// A definition's file name as its line holds it: one line, and each ";" (which would start the
// comment on reading) written as "?".
std::string DefinitionFileText(std::string_view file);

// The definitions' folder (path bytes) as the player's file holds it: a folder whose name is
// UTF-8 as that text; any other (a name unpacked from an archive in the code page's bytes) as the
// text of those bytes, so that the file holds them unchanged and the player finds the folder;
// on one line, as OneLineText.
std::string ScratchFolderText(const std::string& folder);

// The measure number padded with "0" to ml digits.
std::string MeasureText(int measure, int ml);

// False, with a message for the user, when a measure that the text would write needs more
// digits than the script's measure field holds (it would land in another measure on reading).
bool CheckMeasureDigits(const DocData& doc, std::string& error);

// False, with a message for the user, when objects still float in the selection: the caller
// has dropped it, so what is left cannot be written where it is, and a file without them would
// not be what the window shows. The message gives their count and the verdict first, then where
// they lie: FloatingPlaces with up to kFloatingPlaceLines places.
bool CheckNothingFloating(const DocData& doc, std::string& error);
inline constexpr size_t kFloatingPlaceLines = 10;
// The places of the floating entries, one line each ("　小節 500　レーン 3 (Key1)", with the count
// where several lie in one lane of one measure), by measure and then lane; past maxLines one last
// line says how many more places there are. Lines are joined by CR LF.
std::string FloatingPlaces(const DocData& doc, size_t maxLines);

// True when a save of doc (a chart file) would write exactly bytes. The bytes printed are
// compared piece by piece as the writer makes them, never held whole beside bytes.
bool ChartWritesBytes(const DocData& doc, std::string_view bytes);

// Checks, prints, encodes and writes the chart to path without touching the document. A chart
// file (scratch 0) is refused while objects float. The old
// file stays intact unless everything was written. False with a message on failure. stamp
// (when given) receives the stamp of the file written.
bool WriteChartFile(const std::string& path, const DocData& doc, int16_t scratch, std::string& error,
                    plat::FileStamp* stamp = nullptr);

// What the writer needs of the chart window and the frame; they install it when they start.
class ChartWriteHost {
 public:
  virtual ~ChartWriteHost() = default;
  // The window's ObjDeSel: drops the selection back into the grid.
  virtual void ObjDeSel(int16_t window) = 0;
  // The frame's recent-file entry for a saved chart.
  virtual void AddRecentFile(const std::string& path, int16_t script) = 0;
};
// Installs host (not owned; nullptr for none) and returns the previous one.
ChartWriteHost* SetChartWriteHost(ChartWriteHost* host);

// Writes g_Docs(window) to path (title: the file name that path ends with). scratch 0 saves the
// chart: after success only, the document takes the file as its own (path, name, stamp; the file's
// folder becomes the definitions' folder, where the names written are found) and the file enters
// the recent list; it is refused when objects still float after the drop (the grid cannot hold
// them where they are). Any other scratch writes the player's file. Returns whether the file was
// written; error (when given) receives the reason otherwise. The modified flag is not touched.
bool ChartWrite(const std::string& path, const std::string& title, int16_t window, int16_t script, int16_t scratch,
                std::string* error = nullptr);

// Where a scratch file ("temp.tmp", "ftemp.tmp") goes: the install folder when it can be
// written, otherwise a private per-user folder ($XDG_RUNTIME_DIR/mirkan, then /tmp/mirkan-<uid>),
// never one another user owns. path is the file's real path; empty when no folder can be used,
// and refusal then names each folder tried and why it was not used, one a line. shared is the
// folder of the last choice's mirkan-<uid> (tests name another).
struct ScratchPlace {
  std::string path;
  std::string refusal;
};
ScratchPlace ScratchFilePlace(const std::string& name, const std::string& shared = "/tmp");
// ScratchFilePlace(name).path.
std::string ScratchFilePath(const std::string& name);

}  // namespace mk
