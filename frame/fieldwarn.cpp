// Warnings for what a chart file cannot hold as the window shows it.
#include "frame/fieldwarn.h"

#include "deftables/deffolder.h"
#include "platform/core/desktop.h"

namespace mk {

namespace {

void Warn(const std::vector<FieldLoss>& losses) {
  if (losses.empty()) return;
  plat::TheDesktop().MessageBox(FieldLossMessage(losses), "警告", plat::MsgButtons::Ok, plat::MsgIcon::Exclamation);
}

}  // namespace

bool ConfirmSave(SaveCheck& check, const std::vector<FieldLoss>& shown, int measureLimit) {
  std::vector<FieldLoss>& losses = check.losses;
  for (const FieldLoss& s : shown) {
    bool named = false;
    for (const FieldLoss& l : losses) named = named || (l.field == s.field && l.index == s.index);
    if (!named) losses.push_back(s);
  }
  if (check.Clean()) return true;
  // A file the reader refuses is never written: the user is told why and goes back to the chart.
  if (!check.reopen) {
    plat::TheDesktop().MessageBox(SaveWarningMessage(check, measureLimit), "エラー", plat::MsgButtons::Ok,
                                  plat::MsgIcon::Critical);
    return false;
  }
  // Enter keeps the file where OK writes over it what the user did not make in the program, or
  // the user's own text as something else ("?" for a letter CP932 lacks, a name that finds
  // another file, a line typed in the Free tab that the file does not hold as typed).
  const bool keepsByDefault = check.ReplacesOthersText() || !losses.empty() || check.ChangesTypedLines();
  const plat::MsgButtons buttons =
      keepsByDefault ? plat::MsgButtons::OkCancelDefaultCancel : plat::MsgButtons::OkCancel;
  return plat::TheDesktop().MessageBox(SaveWarningMessage(check, measureLimit), "警告", buttons,
                                       plat::MsgIcon::Exclamation) == plat::MsgAnswer::Ok;
}

void WarnFieldLoss(const DocData& doc, ChartField field, int index) {
  if (std::optional<FieldLoss> l = FieldNotReadBack(doc, field, index)) Warn({*l});
}

void WarnChosenFile(const DocData& doc, ChartField field, int index, const std::string& chosen) {
  if (std::optional<FieldLoss> l = ChosenFileNotFoundBack(doc, field, index, chosen)) Warn({*l});
}

bool ConfirmDefinitionFolder(const DocData& doc, const std::string& folder,
                             const std::vector<const std::string*>& replaced) {
  const std::vector<std::string> left = FilesLeftBehind(doc, folder, replaced);
  return left.empty() ||
         plat::TheDesktop().MessageBox(FilesLeftBehindNote(left, folder), "確認", plat::MsgButtons::OkCancel,
                                       plat::MsgIcon::Exclamation) == plat::MsgAnswer::Ok;
}

}  // namespace mk
