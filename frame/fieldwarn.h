// Telling the user which header fields and definitions a save will not carry as they stand, and
// which definition files the chart would no longer find.
#pragma once
#include <string>
#include <vector>

#include "chartfmt/docdata.h"
#include "chartfmt/fieldcheck.h"

namespace mk {

// Before a save: one warning ("警告") naming every field that will read back otherwise, with
// what it will read back as, and every field of shown (fields the window shows otherwise than
// the file will hold them) that the first kind does not name already. Nothing is shown when
// every field reads back as held and shown is empty.
void WarnFieldLosses(const DocData& doc, const std::vector<FieldLoss>& shown = {});

// After one field was set (a chosen file, a typed comment): the same warning for that field.
void WarnFieldLoss(const DocData& doc, ChartField field, int index = 0);

// Before the definitions' folder becomes folder (a file chosen there, a batch load from there, a
// save into it): when files the chart names lie in the present folder and not in folder, the
// note of FilesLeftBehindNote. True when the move may go on: nothing is left behind, or OK.
// replaced as for FilesLeftBehind.
bool ConfirmDefinitionFolder(const DocData& doc, const std::string& folder,
                             const std::vector<const std::string*>& replaced = {});

}  // namespace mk
