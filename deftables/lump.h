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

// The chart's texts for the names (the file system's bytes) of the chosen files in folder, in list
// order, as FileNameText takes them in the chart's coding (doc.Utf8Bom), for the table of k. A
// UTF-8 chart holds every name: a UTF-8 name as its text, any other as its kept bytes, which the
// save writes back unchanged. In a CP932 chart a name that is UTF-8 is taken as that text, which
// the save writes as the code page's bytes; a name that is not UTF-8 is taken as the code page's
// bytes (an archive's CP932 names: the save writes those bytes back as they are). A name is defined
// only where the chart, saved and read again, finds the chosen file by it (ChosenFileNotFoundBack):
// a name with a character the chart's coding cannot write goes to refused, one with a character
// no definition line writes as it is (";", which would start the comment, or a line break) to
// unwritable, one whose written bytes find another file first or none ("波〜.wav", written as the
// code of "～", where "波～.wav" lies beside it) to misled. A script that holds no entry of k's
// table takes every name.
struct LumpNames {
  std::vector<std::string> texts;
  std::vector<std::string> refused;     // the names as they were given
  std::vector<std::string> unwritable;  // likewise
  std::vector<std::string> misled;      // likewise
};
LumpNames LumpDefinitionNames(const DocData& doc, DefKind k, const std::string& folder,
                              const std::vector<std::string>& names);
// Whether the load left out any name.
bool LumpLeftOut(const LumpNames& names);
// The warning that names the files left out, by why (the first ten of each, and how many there
// are), and says how many others were defined.
std::string LumpRefusedMessage(const LumpNames& names);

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
