// Measure count changes.
#include "editing/mescount.h"

#include <algorithm>
#include <string>

namespace mk {

bool MesChangeAllowed(const DocData& d, int delta, int maxMeasure) {
  const int count = d.MesCount + delta;
  // Only growth is checked against maxMeasure, so a chart read with 1200 measures under a limit of
  // 999 may still shrink (delta -1 gives 1199); the count must stay within 0..INT16_MAX because
  // MesCount is an int16_t.
  return count >= 0 && count <= INT16_MAX && !(delta > 0 && count > maxMeasure);
}

bool Mes_Change(DocData& d, int delta, int maxMeasure) {
  if (!MesChangeAllowed(d, delta, maxMeasure)) return false;
  d.MesCount = static_cast<int16_t>(d.MesCount + delta);
  ResizeMeasures(d, d.MesCount);
  return true;
}

bool MesCutTakesSomething(const DocData& d, int newCount) {
  // The first measure the cut removes: MesCount 10 cut to newCount 7 checks measures 8..10.
  const int first = std::max(newCount + 1, 0);
  for (const LaneMes& lane : d.Obj) {
    // A lane may hold fewer measures than MesCount + 1, so the scan stops at its own last one.
    const int last = std::min<int>(d.MesCount, static_cast<int>(lane.Mes.size()) - 1);
    for (int m = first; m <= last; ++m) {
      if (!lane.Mes.Stored(static_cast<size_t>(m))) continue;
      const MesData& c = lane.Mes[static_cast<size_t>(m)];
      if (c.Obj.Any() || c.BackObj.Any() || c.Length != 0) return true;
    }
  }
  const int n = SelectedEntryCount(d);
  // Selection entries are read from index 1 up to the count.
  for (int i = 1; i <= n; ++i) {
    const SelEntry& s = d.Sel[i];
    if (s.Lane >= 0 && s.Lane <= d.LaneCount && s.Mes >= first && s.Mes <= d.MesCount) return true;
  }
  return false;
}

bool MesButtonChange(DocData& d, EditHost& host, int delta, int maxMeasure, const std::function<bool()>& confirm) {
  if (!MesChangeAllowed(d, delta, maxMeasure)) {
    // The header shows the count as the last measure's number: the note speaks of it alike.
    const std::string n = std::to_string(delta > 0 ? delta : -delta);
    host.StatusNote(
        delta > 0 ? "小節を " + n + " 個増やせません（最大小節数の上限は " + std::to_string(maxMeasure) + " です）"
                  : "小節を " + n + " 個減らせません（最大小節数は " + std::to_string(d.MesCount) + " です）");
    return false;
  }
  // Only a cut that removes something asks and takes a snapshot.
  if (delta < 0 && MesCutTakesSomething(d, d.MesCount + delta)) {
    if (!confirm()) return false;
    host.ObjBackup();
  }
  // Cannot fail here, since the same check passed above.
  Mes_Change(d, delta, maxMeasure);
  host.MesCountChanged();
  host.ObjDraw();
  return true;
}

}  // namespace mk
