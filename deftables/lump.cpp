// Batch load rules.
#include "deftables/lump.h"

#include <algorithm>

#include "chartfmt/defcode.h"
#include "chartfmt/utils.h"
#include "platform/core/ansitext.h"
#include "platform/core/pathtext.h"

namespace mk {

int LumpFirstSlot(DefKind k) { return k == DefKind::Wav ? 1 : 0; }

int LumpLastSlot(const DocData& doc, DefKind k) {
  const auto& table = k == DefKind::Wav ? doc.Wav : doc.Bga;
  const int last = k == DefKind::Wav ? DefNumMax(doc.Fmt.WNum) : 255;
  return std::min(last, static_cast<int>(table.size()) - 1);
}

std::vector<std::string> LumpSlotRows(const DocData& doc, DefKind k) {
  std::vector<std::string> rows;
  const auto& table = k == DefKind::Wav ? doc.Wav : doc.Bga;
  const int16_t mode = k == DefKind::Wav ? doc.Fmt.WNum : 1;
  for (int n = LumpFirstSlot(k); n <= LumpLastSlot(doc, k); ++n)
    rows.push_back(DefNumToText(static_cast<int16_t>(n), mode) + (table[n].File.empty() ? "" : "*"));
  return rows;
}

int LumpSlotOfRow(DefKind k, int row) { return row + LumpFirstSlot(k); }
int LumpRowOfSlot(DefKind k, int slot) { return slot - LumpFirstSlot(k); }

int LumpInitialSlot(const DocData& doc, DefKind k, int number) {
  const int last = LumpLastSlot(doc, k);
  return std::max(LumpFirstSlot(k), std::min(number, last));
}

std::string LumpFilePattern(const DocData& doc, DefKind k) {
  return k == DefKind::Wav ? "*.wav;*.zq" : BgaFilePattern(doc);
}

std::string LumpFolder(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

LumpNames LumpDefinitionNames(const std::vector<std::string>& names, bool utf8Chart) {
  LumpNames out;
  for (const std::string& n : names) {
    if (utf8Chart || !plat::IsUtf8(n))
      out.texts.push_back(FileNameText(n, utf8Chart));
    else if (plat::DecodeAnsi(plat::EncodeAnsi(n)) == n)
      out.texts.push_back(n);
    else
      out.refused.push_back(n);
  }
  return out;
}

std::string LumpRefusedMessage(const std::vector<std::string>& refused, size_t defined) {
  constexpr size_t kListed = 10;
  std::string m = "次の" + std::to_string(refused.size()) +
                  "個のファイルは、名前に Shift_JIS で書けない文字があり、譜面に書くとそのファイルを指せないため、"
                  "定義しませんでした：\r\n";
  for (size_t i = 0; i < refused.size() && i < kListed; ++i) m += "\r\n" + plat::PathShown(refused[i]);
  if (refused.size() > kListed) m += "\r\nほか " + std::to_string(refused.size() - kListed) + " 個";
  m += "\r\n\r\n";
  if (defined > 0) m += "ほかの" + std::to_string(defined) + "個のファイルは定義しました。";
  return m + "名前を Shift_JIS で書ける文字に変えれば読み込めます。";
}

bool ApplyLump(DocData& doc, DefKind k, int startSlot, const std::vector<std::string>& files,
               const std::string& folder) {
  if (DefListRefusal(doc, k)) return false;
  bool changed = false;
  const std::string f = LumpFolder(folder);
  if (doc.Folder != f) {
    doc.Folder = f;
    changed = true;
  }
  auto& table = k == DefKind::Wav ? doc.Wav : doc.Bga;
  const int last = LumpLastSlot(doc, k);
  if (startSlot < LumpFirstSlot(k)) return changed;
  for (size_t j = 0; j < files.size() && startSlot + static_cast<int>(j) <= last; ++j) {
    DefEntry e{files[j], ""};
    DefEntry& slot = table[startSlot + j];
    if (!(slot == e)) {
      slot = std::move(e);
      changed = true;
    }
  }
  return changed;
}

std::vector<const std::string*> LumpFilledFiles(const DocData& doc, DefKind k, int startSlot, size_t fileCount) {
  std::vector<const std::string*> filled;
  const auto& table = k == DefKind::Wav ? doc.Wav : doc.Bga;
  if (startSlot < LumpFirstSlot(k)) return filled;
  const int last = LumpLastSlot(doc, k);
  for (size_t j = 0; j < fileCount && startSlot + static_cast<int>(j) <= last; ++j)
    filled.push_back(&table[startSlot + j].File);
  return filled;
}

}  // namespace mk
