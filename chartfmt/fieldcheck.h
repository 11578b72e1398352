// Header fields, definition file names and comments that a chart file cannot carry as they
// stand (characters outside CP932 in a CP932 file, line breaks, ";" in a file name; a UTF-8 file,
// one with the byte-order mark, holds every character): which ones would read back
// otherwise after a save, and as what. Numbers are written so that they read back as held.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "chartfmt/docdata.h"

namespace mk {

enum class ChartField {
  Title,
  Artist,
  Genre,
  Bpm,
  BaseBpm,
  Level,
  Pre,
  Wall,
  WavFile,
  WavComment,
  BgaFile,
  BgaComment,
  FreeLine  // one line of the free statements
};

// What a file name read back from the saved file finds through the look-up (plat::FindFile)
// where it is not the file the field names now: another file, or none. Same for every other loss.
enum class NameFinds { Same, Other, Nothing };

// A field whose saved text reads back as something else, or a file name whose saved text finds
// another file than the one it names now. index: the level (0..2), the definition number or the
// free statement's line (from 1); 0 for the others.
struct FieldLoss {
  ChartField field = ChartField::Title;
  int index = 0;
  std::string name;      // the field as the user knows it: "曲名", "WAV 01 のファイル名", ...
  std::string readBack;  // what a read of the saved file gives
  NameFinds finds = NameFinds::Same;
};

// The names the warning gives the two header number fields.
inline constexpr const char* kBpmName = "BPM";
inline constexpr const char* kBaseBpmName = "基本BPM";

// Calls f(field, index, keyword, value of a, value of b) for each header field in the order the
// header panel shows them (index: the level, else 0), with the keyword keys gives it; a and b
// are two records (either may be const), the values std::string, double or int16_t.
template <typename A, typename B, typename F>
void EachHeaderField(const ScrKeys& keys, A& a, B& b, F&& f) {
  f(ChartField::Title, 0, keys.Title, a.Title, b.Title);
  f(ChartField::Artist, 0, keys.Artist, a.Artist, b.Artist);
  f(ChartField::Genre, 0, keys.Genre, a.Genre, b.Genre);
  f(ChartField::Bpm, 0, keys.Bpm, a.Bpm, b.Bpm);
  f(ChartField::BaseBpm, 0, keys.BaseBpm, a.BaseBpm, b.BaseBpm);
  for (int k = 0; k < 3; ++k) f(ChartField::Level, k, keys.Level[k], a.Level[k], b.Level[k]);
  f(ChartField::Wall, 0, keys.Wall, a.Wall, b.Wall);
  f(ChartField::Pre, 0, keys.Pre, a.Pre, b.Pre);
}

// A header value as the user reads it: a text as it stands, a number as the header writes it.
inline const std::string& HeaderValueText(const std::string& v) { return v; }
std::string HeaderValueText(double v);
std::string HeaderValueText(int16_t v);

// The name the user knows a header field by ("曲名", "BPM", a level by its name in doc's script,
// else "難度1" to "難度3"; index: the level). Empty for the fields that are no header field.
std::string HeaderFieldName(const DocData& doc, ChartField field, int index = 0);

// Every field of doc that a save followed by a read would not give back as it is held (fields
// whose keyword the script lacks are not shown and not written, and are left out). Found by
// printing the header and definitions with the writer, encoding them as the file is encoded and
// reading them with the reader, script head, foot, echo lines and free statements included, so
// the answer follows whatever the writer and reader do. Beside them every free statement line
// whose characters the file's encoding does not hold, with the line the file holds instead.
// A file name (a definition's, the wallpaper's, the preview sound's) that reads back with
// characters in their CP932 twins is named only when the look-up below doc.Folder finds by it
// another file than by the name held (or none): "波〜.wav", read back as "波～.wav", finds its file
// alone in the folder, and "波～.wav" where both lie there. from: the folder the chart's names
// find their files in now, for a save into another folder (doc.Folder then being the one written
// into). Every file name, also one that reads back as it is held, is then named when it finds
// another file below doc.Folder (or none) than the one there that goes by the name of the file
// it finds in from (or, finding none in from, than the name held finds), so that a name the
// window shows as an earlier save read it back is held to the file first chosen.
std::vector<FieldLoss> FieldsNotReadBack(const DocData& doc, const std::optional<std::string>& from = {});

// After a save: doc takes what its file now holds of every field FieldsNotReadBack would name,
// so that the window shows what was written. Should the file not read back, only the free
// statements are taken (as encoded). True when a field changed.
bool TakeSavedFields(DocData& doc);

// doc's script and lanes with an empty grid of one measure, an empty header and empty tables: a
// record as a window's stands before a chart file is read into it.
DocData EmptyChartOf(const DocData& doc);

// The same for one field (index as in FieldLoss); nothing when it reads back as held.
std::optional<FieldLoss> FieldNotReadBack(const DocData& doc, ChartField field, int index = 0);

// A file just chosen for a file name field (WavFile or BgaFile at the definition number index,
// Wall, Pre), which doc holds: the field holds the chart's text for its name and doc.Folder its
// folder; chosen is its path. The field as FieldNotReadBack names it, also when what a save and a
// read give of the field is the text held or its twin and finds through the look-up below
// doc.Folder another file first, or none (an archive's CP932 "ソ表.wav" found by the UTF-8
// "ソ表.wav" beside it). Nothing when the chosen file is found again, or the field is not written.
// Every place a file is chosen for a chart asks this, so a name that would not find its file is
// said, or refused, the one way.
std::optional<FieldLoss> ChosenFileNotFoundBack(const DocData& doc, ChartField field, int index,
                                                const std::string& chosen);

// The warning for the user: each field by name with what it will read back as (and, for a file
// name, whether that finds another file or none); at most kFieldLossLines fields are listed, the
// rest counted.
inline constexpr int kFieldLossLines = 20;
std::string FieldLossMessage(const std::vector<FieldLoss>& losses);

}  // namespace mk
