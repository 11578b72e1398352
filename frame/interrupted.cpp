// The word at the open of a chart on what an interrupted save of it left behind.
#include "frame/interrupted.h"

#include <ctime>

#include "platform/core/desktop.h"
#include "platform/core/pathtext.h"
#include "platform/core/textfile.h"

namespace mk {

namespace {

// Formats a leftover's modification time, given in seconds, as local date and time. It returns "?"
// when localtime_r cannot convert the value or the text does not fit the 32-byte buffer, which is
// where strftime returns 0.
std::string TimeText(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm local{};
  char text[32] = {};
  if (!::localtime_r(&t, &local) || std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local) == 0) return "?";
  return text;
}

}  // namespace

// The comment on the loop says found is newest first, so the first ContentBeforeSave entry is the
// newest backup. The pointer points into found and is valid only while that vector lives.
const plat::SaveLeftover* BackupToOffer(const std::vector<plat::SaveLeftover>& found) {
  for (const plat::SaveLeftover& f : found)  // newest first
    if (f.kind == plat::LeftoverKind::ContentBeforeSave) return &f;
  return nullptr;
}

ChartBeside CompareWithBackup(const std::string& chartPath, const std::vector<plat::SaveLeftover>& found) {
  const plat::SaveLeftover* b = BackupToOffer(found);
  // With no backup the chart file is never read.
  if (!b) return ChartBeside::NoBackup;
  return plat::SameContent(chartPath, b->path) ? ChartBeside::SameAsBackup : ChartBeside::Differs;
}

std::string InterruptedSaveMessage(const std::string& chartPath, const std::vector<plat::SaveLeftover>& found,
                                   ChartBeside chart) {
  auto sizeAndTime = [](const plat::SaveLeftover& f) {
    return "（" + std::to_string(f.size) + " バイト、" + TimeText(f.modified) + "）";
  };
  std::string text =
      plat::PathShown(chartPath) + "\r\nこのファイルの保存が途中で終わり、次のファイルが残っています。\r\n";
  // The kind picks one of three descriptions. Any kind other than the two that are named gets the
  // wording for a partial copy.
  for (const plat::SaveLeftover& f : found) {
    text += "\r\n" + plat::PathShown(f.path) + "\r\n　";
    text += f.kind == plat::LeftoverKind::ContentBeforeSave ? "保存前の内容"
            : f.kind == plat::LeftoverKind::ContentBeingSaved
                ? "保存しようとしていた内容（途中までのことがあります）"
                : "書きかけの控え（保存前の内容、途中までのことがあります。このファイルは変更されていません）";
    text += sizeAndTime(f);
  }
  text += "\r\n\r\n";
  // The ending depends on the backup and the comparison. If the chart is the same as the backup,
  // or there is no backup, the chart opens as it is. Any other case with a backup, such as
  // Differs, ends in the restore question.
  const plat::SaveLeftover* b = BackupToOffer(found);
  if (b && chart == ChartBeside::SameAsBackup)
    return text + "このファイルは保存前の内容 " + plat::PathShown(b->path) +
           " と同じです（保存で変更されていません）。残っているファイルは、要らなければ削除してかまいません。\r\n"
           "今のファイルのまま開きます。どのファイルも削除しません。";
  if (!b) return text + "今のファイルのまま開きます。どのファイルも削除しません。";
  return text +
         "このファイルは保存前の内容と一致しません。保存が途中で止まったため、先頭から途中までが新しい内容、"
         "その後ろが保存前の内容になっているかもしれません（保存が最後まで済んでいることもあります）。\r\n\r\n"
         "保存前の内容 " +
         plat::PathShown(b->path) + sizeAndTime(*b) +
         " をこのファイルに戻しますか？\r\n（いいえ で今のファイルのまま開きます。どのファイルも削除しません。）";
}

std::string RestoredMessage(const std::string& chartPath, const std::vector<plat::SaveLeftover>& found) {
  std::string text = plat::PathShown(chartPath) +
                     "\r\n保存前の内容に戻しました。\r\n次のファイルは残してあります。要らなければ削除してください"
                     "（残っている間は、開くたびにこの確認が出ます）。\r\n";
  for (const plat::SaveLeftover& f : found) text += "\r\n" + plat::PathShown(f.path);
  return text;
}

void TellInterruptedSave(const std::string& chartPath) {
  const std::vector<plat::SaveLeftover> found = plat::FindSaveLeftovers(chartPath);
  if (found.empty()) return;
  const ChartBeside chart = CompareWithBackup(chartPath, found);
  const std::string text = InterruptedSaveMessage(chartPath, found, chart);
  // Only Differs ends in a question. NoBackup and SameAsBackup get a warning with just OK, because
  // their text asks nothing.
  if (chart != ChartBeside::Differs) {
    plat::TheDesktop().MessageBox(text, "警告", plat::MsgButtons::Ok, plat::MsgIcon::Exclamation);
    return;
  }
  // Any answer but Yes, including the default No, opens the chart unchanged.
  if (plat::TheDesktop().MessageBox(text, "確認", plat::MsgButtons::YesNoDefaultNo, plat::MsgIcon::Exclamation) !=
      plat::MsgAnswer::Yes)
    return;
  std::string error;
  // BackupToOffer is not null here, because CompareWithBackup returns Differs only after it has
  // found a backup.
  if (!plat::RestoreFromBackup(chartPath, BackupToOffer(found)->path, error)) {
    plat::TheDesktop().MessageBox(plat::PathShown(chartPath) + "\r\n保存前の内容を戻せませんでした。\r\n" + error,
                                  "エラー", plat::MsgButtons::Ok, plat::MsgIcon::Critical);
    return;
  }
  // The message names every leftover found as still in place, since the restore removes none of
  // them.
  plat::TheDesktop().MessageBox(RestoredMessage(chartPath, found), "確認", plat::MsgButtons::Ok,
                                plat::MsgIcon::Information);
}

}  // namespace mk
