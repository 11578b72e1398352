// The internal clipboard: copy, cut, delete and paste of the floating selection.
#include "editing/clipboard.h"

#include <algorithm>
#include <limits>

namespace mk {

// Entry 0 is a placeholder so the block is indexed from 1, like d.Sel.
std::vector<ClipEntry> g_Clip(1);
int32_t g_ClipCount = 0;
int16_t g_ClipLane = 0;
int32_t g_ClipTick = 0;
int16_t g_ClipMode = 0;
int16_t g_ClipBMode = 0;

namespace {

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int64_t v) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

}  // namespace

// One placeholder entry and zero counts, so ClipHoldsBlock and ClipPasteable both turn false.
void ClearClipboard() {
  g_Clip.assign(1, ClipEntry{});
  g_ClipCount = 0;
  g_ClipLane = 0;
  g_ClipTick = 0;
  g_ClipMode = 0;
  g_ClipBMode = 0;
}

bool ClipHoldsBlock() { return g_ClipCount > 0; }

bool ClipPasteable(const DocData& d) {
  // Both modes must match exactly, since values are never translated between ranges.
  return g_ClipCount > 0 && d.Fmt.WNum == g_ClipMode && d.Fmt.BNum == g_ClipBMode;
}

bool EditCopy(const DocData& d) {
  const int n = SelectedEntryCount(d);
  if (n < 1) return false;
  // Origins start at LaneCount and the last tick of measure MesCount and only move down: entries
  // at lane 3, measure 2, tick 48 and lane 5, measure 1, tick 96 give origin lane 3 and position
  // 288, stored as (0, 144) and (2, 0), with g_ClipTick 96.
  int originLane = d.LaneCount;
  int32_t originPos = static_cast<int32_t>(d.MesCount) * kTicksPerMeasure + (kTicksPerMeasure - 1);
  for (int i = 1; i <= n; ++i) {
    const SelEntry& s = d.Sel[i];
    originLane = std::min<int>(originLane, s.Lane);
    originPos = std::min(originPos, static_cast<int32_t>(s.Mes) * kTicksPerMeasure + s.Tick);
  }
  // The old block is replaced only once a selection is known to exist, so a failed copy leaves it
  // as it was.
  g_Clip.assign(static_cast<size_t>(n) + 1, ClipEntry{});
  for (int i = 1; i <= n; ++i) {
    const SelEntry& s = d.Sel[i];
    ClipEntry& c = g_Clip[i];
    c.Lane = Clamp16(s.Lane - originLane);
    c.Pos = static_cast<int32_t>(s.Mes) * kTicksPerMeasure + s.Tick - originPos;
    c.Value = s.Value;
    c.Back = s.Back;
    // The table is kept so a paste can put each entry back into the same table through SetSelLane.
    c.Table = SelEntryTable(d, s);
  }
  g_ClipLane = static_cast<int16_t>(originLane);
  g_ClipTick = originPos % kTicksPerMeasure;
  g_ClipCount = n;
  g_ClipMode = d.Fmt.WNum;
  g_ClipBMode = d.Fmt.BNum;
  return true;
}

std::string PasteRefusedText(const DocData& d) {
  // An empty clipboard is reported before a mode mismatch.
  if (g_ClipCount < 1) return "貼り付けるオブジェがありません（先にコピーしてください）";
  if (ClipPasteable(d)) return {};
  return "貼り付けられません（コピー元の譜面と定義番号の範囲が違います）";
}

bool EditCut(DocData& d, EditHost& host) {
  // When the copy fails the delete is never reached, so the status note is given once.
  if (!EditCopy(d)) {
    host.StatusNote(kNothingSelectedText);
    return false;
  }
  return EditDelete(d, host);
}

bool EditDelete(DocData& d, EditHost& host) {
  if (SelectedEntryCount(d) < 1) {
    host.StatusNote(kNothingSelectedText);
    return false;
  }
  // The snapshot comes before the clearing so Undo restores the entries as the selection.
  host.ObjBackup();
  d.Sel.assign(1, SelEntry{});
  d.SelCount = 0;
  host.ObjDraw();
  return true;
}

int32_t PasteBase(const DocData& d, PasteAt where) {
  if (where == PasteAt::Pointer) {
    // GridDiv below 1 counts as 1; with GridDiv 16, CurMes 3 and CurStep 5 the base is 3*192 +
    // 12*5 = 636.
    const int step = kTicksPerMeasure / std::max<int>(1, d.GridDiv);
    return static_cast<int32_t>(d.CurMes) * kTicksPerMeasure + step * d.CurStep;
  }
  // Start of the measure holding ScrollPos, moved on one measure unless ScrollPos is that start,
  // plus the origin tick: ScrollPos 400 with g_ClipTick 96 gives 384 + 96 + 192 = 672.
  int32_t base = d.ScrollPos / kTicksPerMeasure * kTicksPerMeasure + g_ClipTick;
  if (d.ScrollPos % kTicksPerMeasure > 0) base += kTicksPerMeasure;
  return base;
}

bool EditPaste(DocData& d, EditHost& host, PasteAt where) {
  if (!ClipPasteable(d)) {
    host.StatusNote(PasteRefusedText(d));
    return false;
  }
  host.ObjBackup();
  // The snapshot precedes the drop, so Undo returns to the state before both the landing and the
  // paste.
  host.ObjDeSel();
  const int64_t base = PasteBase(d, where);
  // Scroll puts the origin back on its recorded lane, so each object returns to the lane it was
  // copied from.
  const int laneBase = where == PasteAt::Pointer ? d.CurLane : g_ClipLane;
  // Never more entries than g_Clip stores past its placeholder.
  const int n = std::min<int>(g_ClipCount, static_cast<int>(g_Clip.size()) - 1);
  // What the drop could not land floats on: the block joins it, after it.
  const int kept = SelectedEntryCount(d);
  // Keeps the placeholder and the entries the drop left floating; the block is appended after
  // them.
  d.Sel.resize(static_cast<size_t>(kept) + 1);
  d.Sel.reserve(static_cast<size_t>(kept) + static_cast<size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    const ClipEntry& c = g_Clip[i];
    const int64_t p = base + c.Pos;
    // Floor division: a position before the chart's start lies in a negative measure, where the
    // drop leaves the entry floating.
    int64_t mes = p / kTicksPerMeasure, tick = p % kTicksPerMeasure;
    // For p = -10, C++ division gives measure 0 and tick -10, corrected here to measure -1, tick
    // 182.
    if (tick < 0) tick += kTicksPerMeasure, --mes;
    SelEntry s;
    SetSelLane(d, s, Clamp16(static_cast<int64_t>(laneBase) + c.Lane), c.Table);
    s.Mes = Clamp16(mes);
    s.Tick = static_cast<int16_t>(tick);
    s.Value = c.Value;
    s.Back = c.Back;
    d.Sel.push_back(s);
  }
  d.SelCount = kept + n;
  host.ObjDraw();
  return true;
}

}  // namespace mk
