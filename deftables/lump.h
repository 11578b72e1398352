// The batch load dialog's rules: the slot list, the start slot, the file pattern and what OK
// writes into the chart.
#pragma once
#include <string>
#include <vector>

#include "chartfmt/docdata.h"
#include "deftables/deflists.h"

namespace mk {

// Fillable numbers: WAV 1..N_W (none for an unknown mode), BGA 0..255 whatever the BGA mode.
int LumpFirstSlot(DefKind k);
int LumpLastSlot(const DocData& doc, DefKind k);
// Slot list rows in ascending number: the number's code (WAV by the WAV mode, BGA always two
// base-16 digits), followed by "*" when the definition has a file.
std::vector<std::string> LumpSlotRows(const DocData& doc, DefKind k);
// Row (0-based) of the slot list and its number.
int LumpSlotOfRow(DefKind k, int row);
int LumpRowOfSlot(DefKind k, int slot);
// The start slot the dialog opens with: number (the list's selected definition), brought into
// the slot list (a number above the last slot becomes the last, one below the first the first).
int LumpInitialSlot(const DocData& doc, DefKind k, int number);
// The file list's pattern: "*.wav;*.zq" for WAV, BgaFilePattern for BGA.
std::string LumpFilePattern(const DocData& doc, DefKind k);
// A browsed folder as the chart folder: with a "/" appended unless it ends in one.
std::string LumpFolder(const std::string& folder);

// The chart's texts for the names (the file system's bytes) of the chosen files, in list order,
// as FileNameText takes them in the chart's coding (utf8Chart: doc.Utf8Bom). A UTF-8 chart holds
// every name: a UTF-8 name as its text, any other as its kept bytes, which the save writes back
// unchanged. In a CP932 chart a name that is UTF-8 is taken as that text when the code page holds
// every character of it (the save writes the name's code page bytes, which read back as the same
// text); a name that is not UTF-8 is taken as the code page's bytes (an archive's CP932 names:
// the save writes those bytes back as they are). A UTF-8 name with a character the code page
// cannot hold cannot be written by a CP932 chart: it goes to refused and is not defined.
struct LumpNames {
  std::vector<std::string> texts;
  std::vector<std::string> refused;  // the names as they were given
};
LumpNames LumpDefinitionNames(const std::vector<std::string>& names, bool utf8Chart);
// The warning that names the refused files (the first ten, and how many there are) and says how
// many others were defined.
std::string LumpRefusedMessage(const std::vector<std::string>& refused, size_t defined);

// OK: the chart folder becomes LumpFolder(folder) even when no file is given; files, in list
// order, fill startSlot and the following slots (each with an empty comment); files past the
// last slot are dropped. True when the folder or an entry changed. Nothing changes where the
// list is refused (DefListRefusal).
bool ApplyLump(DocData& doc, DefKind k, int startSlot, const std::vector<std::string>& files,
               const std::string& folder);
// The File fields of doc that ApplyLump with fileCount files from startSlot gives a new file, as
// FilesLeftBehind takes them.
std::vector<const std::string*> LumpFilledFiles(const DocData& doc, DefKind k, int startSlot, size_t fileCount);

}  // namespace mk
