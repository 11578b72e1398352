// Telling the user what a save will not carry as the window shows it (and letting the save be
// declined), and which definition files the chart would no longer find.
#pragma once
#include <string>
#include <vector>

#include "chartfmt/docdata.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/savecheck.h"

namespace mk {

// Before a save: one warning ("警告", OK and Cancel) with what check found (SaveWarningMessage)
// and every field of shown (fields the window shows otherwise than the file will hold them)
// that check does not name already; Cancel is the default where the save replaces text the user
// did not make (SaveCheck::ReplacesOthersText) or writes a field as something else than the
// window shows (a "?" for a letter the file cannot hold). True when the save may go on: nothing
// to tell, or OK. A file that would not open again is not written: an error box says why and the result is
// false.
// measureLimit: the measure count the editor grows a chart to.
bool ConfirmSave(SaveCheck& check, const std::vector<FieldLoss>& shown, int measureLimit);

// After one field was set (a typed comment): the same warning for that field.
void WarnFieldLoss(const DocData& doc, ChartField field, int index = 0);
// After a file was chosen for a file name field (chosen: its path): the same warning where the
// chart, saved and read again, would not find that file by the name (ChosenFileNotFoundBack).
void WarnChosenFile(const DocData& doc, ChartField field, int index, const std::string& chosen);

// Before the definitions' folder becomes folder (a file chosen there, a batch load from there, a
// save into it): when files the chart names lie in the present folder and not in folder, the
// note of FilesLeftBehindNote. True when the move may go on: nothing is left behind, or OK.
// replaced as for FilesLeftBehind.
bool ConfirmDefinitionFolder(const DocData& doc, const std::string& folder,
                             const std::vector<const std::string*>& replaced = {});

}  // namespace mk
