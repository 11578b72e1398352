// Batch load rules.
#include "deftables/lump.h"

#include <algorithm>

#include "chartfmt/chartwrite.h"
#include "chartfmt/defcode.h"
#include "chartfmt/fieldcheck.h"
#include "chartfmt/utils.h"
#include "platform/core/pathtext.h"

namespace mk {

// WAV number 0 is never filled, so the WAV list starts at 1 and its row 0 is number 1; BGA rows
// and numbers coincide.
int LumpFirstSlot(DefKind k) { return k == DefKind::Wav ? 1 : 0; }

// The smaller of the kind's top number and the table's last index, so no slot past the table's end
// is reached; an empty table gives -1, and every loop from the first slot then runs zero times.
int LumpLastSlot(const DocData& doc, DefKind k) {
  const auto& table = k == DefKind::Wav ? doc.Wav : doc.Bga;
  const int last = k == DefKind::Wav ? DefNumMax(doc.Fmt.WNum) : 255;
  return std::min(last, static_cast<int>(table.size()) - 1);
}

// Row i holds number i plus LumpFirstSlot, matching LumpSlotOfRow; BGA numbers are coded with mode
// 1, not doc's BGA mode, so a filled BGA slot 16 reads "10*".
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

// Clamps into first..last: with a last WAV slot of 5, number 9 opens on 5 and 0 on 1; when the
// table has no fillable slot, max wins and the first slot comes back anyway.
int LumpInitialSlot(const DocData& doc, DefKind k, int number) {
  const int last = LumpLastSlot(doc, k);
  return std::max(LumpFirstSlot(k), std::min(number, last));
}

std::string LumpFilePattern(const DocData& doc, DefKind k) {
  return k == DefKind::Wav ? "*.wav;*.zq" : BgaFilePattern(doc);
}

// An empty folder becomes "/".
std::string LumpFolder(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + "/";
}

LumpNames LumpDefinitionNames(const DocData& doc, DefKind k, const std::string& folder,
                              const std::vector<std::string>& names) {
  LumpNames out;
  const int slot = LumpFirstSlot(k);
  // When the list is refused or has no fillable slot, no name is checked and every one goes to
  // texts.
  const bool fills = !DefListRefusal(doc, k) && LumpLastSlot(doc, k) >= slot;
  // Each name in the first slot of a record of doc's script and coding, as OK would set it.
  DocData probe = EmptyChartOf(doc);
  // Starting from an empty chart, each name is tested alone, against none of doc's own entries,
  // and the probe looks in the browsed folder that ApplyLump will make the chart's.
  probe.Utf8Bom = doc.Utf8Bom;
  probe.Folder = LumpFolder(folder);
  const ChartField field = k == DefKind::Wav ? ChartField::WavFile : ChartField::BgaFile;
  for (const std::string& n : names) {
    std::string text = FileNameText(n, doc.Utf8Bom);
    if (fills) {
      (k == DefKind::Wav ? probe.Wav : probe.Bga)[slot].File = text;
      // The file is sought by the raw name bytes; a name that finds another file or none is
      // misled, one that finds its own file but whose text DefinitionFileText alters is
      // unwritable, and any other loss is refused.
      if (const std::optional<FieldLoss> l = ChosenFileNotFoundBack(probe, field, slot, probe.Folder + n)) {
        (l->finds != NameFinds::Same        ? out.misled
         : DefinitionFileText(text) != text ? out.unwritable
                                            : out.refused)
            .push_back(n);
        continue;
      }
    }
    // Accepted names keep their list order, which ApplyLump uses for consecutive slots.
    out.texts.push_back(std::move(text));
  }
  return out;
}

bool LumpLeftOut(const LumpNames& names) {
  return !names.refused.empty() || !names.unwritable.empty() || !names.misled.empty();
}

std::string LumpRefusedMessage(const LumpNames& names) {
  // At most ten names per reason are listed: 13 refused names show ten and "ほか 3 個".
  constexpr size_t kListed = 10;
  std::string m;
  auto list = [&m](const std::vector<std::string>& files, const char* why) {
    if (files.empty()) return;
    m += "次の" + std::to_string(files.size()) + "個のファイルは、" + why + "、定義しませんでした：\r\n";
    for (size_t i = 0; i < files.size() && i < kListed; ++i) m += "\r\n" + plat::PathShown(files[i]);
    if (files.size() > kListed) m += "\r\nほか " + std::to_string(files.size() - kListed) + " 個";
    m += "\r\n\r\n";
  };
  // Sections come in the order refused, unwritable, misled, each only when non-empty; then the
  // count of defined files and one hint per non-empty group.
  list(names.refused, "名前に Shift_JIS で書けない文字があり、譜面に書くとそのファイルを指せないため");
  list(names.unwritable, "名前に譜面の定義に書けない文字（「;」や改行）があり、譜面に書くとそのファイルを指せないため");
  list(names.misled, "譜面に書いた名前がフォルダの別のファイルを指すため");
  if (!names.texts.empty()) m += "ほかの" + std::to_string(names.texts.size()) + "個のファイルは定義しました。";
  if (!names.refused.empty()) m += "名前を Shift_JIS で書ける文字に変えれば読み込めます。";
  if (!names.unwritable.empty()) m += "名前から「;」や改行を除けば読み込めます。";
  if (!names.misled.empty()) m += "名前をほかのファイルと紛れない名前に変えれば読み込めます。";
  return m;
}

bool ApplyLump(DocData& doc, DefKind k, int startSlot, const std::vector<std::string>& files,
               const std::string& folder) {
  // The refusal is checked first, so a refused list leaves even the folder unchanged.
  if (DefListRefusal(doc, k)) return false;
  bool changed = false;
  const std::string f = LumpFolder(folder);
  // The folder is set even when files is empty, and that alone counts as a change.
  if (doc.Folder != f) {
    doc.Folder = f;
    changed = true;
  }
  auto& table = k == DefKind::Wav ? doc.Wav : doc.Bga;
  const int last = LumpLastSlot(doc, k);
  // A start below the first slot fills nothing but keeps the folder change.
  if (startSlot < LumpFirstSlot(k)) return changed;
  // Filling stops at the last slot: 10 BGA files from 250 fill 250..255 with the first six and
  // drop four.
  for (size_t j = 0; j < files.size() && startSlot + static_cast<int>(j) <= last; ++j) {
    DefEntry e{files[j], ""};
    DefEntry& slot = table[startSlot + j];
    // Comparing first means reloading the same files into the same slots, in the same folder,
    // reports no change.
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
  // Uses the same bounds as ApplyLump, so the pointers cover exactly the slots it fills.
  if (startSlot < LumpFirstSlot(k)) return filled;
  const int last = LumpLastSlot(doc, k);
  for (size_t j = 0; j < fileCount && startSlot + static_cast<int>(j) <= last; ++j)
    filled.push_back(&table[startSlot + j].File);
  return filled;
}

}  // namespace mk
