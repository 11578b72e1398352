// What the open of a chart says of a save of it that was cut off (the program killed, the
// machine gone down): the files that save left, what each holds, and the offer to put the content
// from before the save back in place of the chart.
#pragma once
#include <string>
#include <vector>

#include "platform/core/saveleftovers.h"

namespace mk {

// The backup the question offers to put back: the newest content from before a save; nullptr
// when found holds none.
const plat::SaveLeftover* BackupToOffer(const std::vector<plat::SaveLeftover>& found);

// What the chart holds beside the backup offered.
enum class ChartBeside {
  NoBackup,      // there is no backup to offer
  SameAsBackup,  // the chart holds the content from before the save: the save did not change it
  Differs,       // the chart may be the new content up to a point and the old after it
};

// Compares the chart with the backup the question would offer (a piece at a time).
ChartBeside CompareWithBackup(const std::string& chartPath, const std::vector<plat::SaveLeftover>& found);

// The message: the chart, each file on a line of its own with what it holds, its size and time,
// what the chart itself may be, then the question when there is a backup to put back (yes puts it
// back, no opens the chart as it is; the backup named with its size and time), and that no file
// is removed.
std::string InterruptedSaveMessage(const std::string& chartPath, const std::vector<plat::SaveLeftover>& found,
                                   ChartBeside chart);

// The word after the backup was put back: the chart holds its content from before the save, and
// the files found stay (each named) until the user removes them.
std::string RestoredMessage(const std::string& chartPath, const std::vector<plat::SaveLeftover>& found);

// Before a chart is read: says what interrupted saves of it left, if anything, and, where the
// chart differs from the backup, on the user's yes (the default is no) puts the backup's bytes
// back through the writer's restore (no copy of the chart's present bytes is kept under a
// backup's name; the backup stays), then says which files stay. Nothing is removed. A chart
// without leftovers is opened without a word.
void TellInterruptedSave(const std::string& chartPath);

}  // namespace mk
