// What a save makes of a chart, found before anything is written: the free statement lines that
// the next open of the file reads as chart content (or passes over), the fields the file cannot
// hold as they stand, and whether the file would open again at all; and the warning that tells
// the user so before the save.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chartfmt/chartread.h"
#include "chartfmt/docdata.h"
#include "chartfmt/fieldcheck.h"

namespace mk {

// Reads doc's free statements into doc as the Free tab's apply does (a scratch read, all or
// nothing), but with no measure limit, as the next open of the saved file reads them: every line
// the reader takes leaves the free text for the header, the tables or the grid; empty lines,
// comments and the lines the writer prints anyway go; the rest stays. On failure doc is as it
// was and the result names the line of the free statements and the reason.
ChartReadResult TakeFreeStatements(DocData& doc);

// One line of the free statements that does not stay free text once the saved file is read.
struct FreeLineTaken {
  int line = 0;      // its line in the Free tab, from 1
  std::string text;  // as it stands there
  // The saved file holds the line as typed (a definition or header line the save prints the same);
  // false for a line the save drops (a comment) or prints otherwise.
  bool writtenAsTyped = false;
};

struct SaveCheck {
  // The chart as the save writes it: doc with its free statements taken in (TakeFreeStatements);
  // doc itself when the reader refuses one of them.
  DocData taken;
  // The free statements change by the taking (at least an empty line goes).
  bool freeTextChanges = false;
  // The lines that go, in order, empty lines left out.
  std::vector<FreeLineTaken> lines;
  int measuresBefore = 0;  // doc's measure count (taken's may be higher)
  // taken's fields that the file will read back otherwise (FieldsNotReadBack).
  std::vector<FieldLoss> losses;
  // The read of the whole file that taken writes; on failure, the line it stopped at (decoded).
  ChartReadResult reopen;
  std::string failedLine;
  // For a save over the file the chart was read from: what that read moved, lost and did not
  // keep, which the save writes into the file (empty for any other save, and once the chart was
  // saved).
  TickLoss readLoss;

  // Nothing to tell the user before the save.
  bool Clean() const { return lines.empty() && losses.empty() && reopen.ok && !readLoss.Any(); }
  // The save replaces text the user did not make in the program (the author's comment lines,
  // lines whose values, lengths or objects later lines replaced, the layout of another script,
  // bytes that are no text, a file with no chart line: TickLoss::OthersText): its question keeps
  // the file unless the user says otherwise.
  bool ReplacesOthersText() const { return readLoss.OthersText(); }
  // The save drops or changes a line the user typed in the Free tab: its question keeps the file
  // and the tab unless the user says otherwise.
  bool ChangesTypedLines() const {
    for (const FreeLineTaken& l : lines)
      if (!l.writtenAsTyped) return true;
    return false;
  }
};

// Checks the save of doc (its selection as it stands). A chart that the writer refuses for its
// measure numbers is not read back: the refusal says why. overReadFile: the save writes over the
// chart's own file (doc.FilePath), so what its read moved and lost is told. into: the folder the
// file is written into (ending in "/"), below which the saved chart's file names are looked up
// once it is reopened, each against what it finds in doc.Folder (FieldsNotReadBack's from);
// doc.Folder when not given.
SaveCheck CheckSave(const DocData& doc, bool overReadFile = false, const std::optional<std::string>& into = {});

// The warning before the save: the file would not open again (with the reader's words and the
// line) or else every field that will read back otherwise; the free statement lines that are
// taken into the chart first, and how far the chart then grows when it passes measureLimit
// (-1: none); and what OK and Cancel do. At most kFieldLossLines lines of each kind are listed,
// the rest counted.
std::string SaveWarningMessage(const SaveCheck& check, int measureLimit = -1);

// After a chart file was read (path): what the read moved and lost, and what else a save over the
// file does not write back as the file holds it (loss.Any()): a binary file's start, lines with
// bytes no text holds, lines of channels the script does not read, lines whose values later
// lines replaced, the author's comment lines and a file without a chart line, each count with
// its first line; and what a save over the file writes.
std::string ReadLossMessage(const std::string& path, const TickLoss& loss);

}  // namespace mk
