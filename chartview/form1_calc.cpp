/*
 * Pure calculations for the chart window, with no widget touched. They cover the control layout
 * from the toolbar height and client size, caption and save-question text, and the vertical scroll
 * range and its mapping to tick positions (both scaled by g_ScrollSpeed). They also cover grid
 * divisions, toolbar image numbers, the horizontal lane scroll range, and a measure-count change
 * that keeps the scroll position.
 */
#include "chartview/form1_calc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chartview/viewsettings.h"
#include "editing/mescount.h"
#include "platform/core/pathtext.h"
#include "platform/core/vbnum.h"

namespace mk {

Form1Layout ComputeForm1Layout(int tb, int sw, int sh) {
  Form1Layout l;
  l.frame1Top = tb;
  l.canvasTop = tb + kForm1StripHeight;
  l.canvasWidth = sw - kForm1VScrollWidth;
  l.canvasHeight = sh - kForm1HScrollHeight - kForm1StripHeight - tb;
  l.stripWidth = sw - kForm1VScrollWidth;
  l.hscrollTop = l.canvasHeight + kForm1StripHeight + tb;
  l.hscrollWidth = sw - kForm1VScrollWidth;
  l.frame1Width = l.canvasWidth;
  // The vertical bar is the strip plus canvas height less two button heights, so Command1 above,
  // the bar and Command2 below span exactly the strip and canvas, with Check1 under Command2.
  l.vscrollHeight = l.canvasHeight + kForm1StripHeight - 2 * kForm1ButtonHeight;
  l.vscrollLeft = l.canvasWidth;
  l.command1Top = tb;
  l.vscrollTop = tb + kForm1ButtonHeight;
  l.command2Top = tb + kForm1ButtonHeight + l.vscrollHeight;
  l.check1Top = l.command2Top + kForm1ButtonHeight;
  return l;
}

std::string CaptionText(const DocData& doc, const std::string& scriptTitle) {
  const std::string name = doc.FileName.empty() ? "新規" : plat::PathShown(doc.FileName);
  return name + (doc.Dirty != 0 ? "*" : "") + " - " + scriptTitle;
}

std::string ModifiedQuestion(const std::string& fileName) {
  return "ファイル [" + (fileName.empty() ? std::string("新規") : plat::PathShown(fileName)) +
         "] は変更されています\r\n保存しますか？";
}

// 192 divided by g_ScrollSpeed gives scroll units per measure: speed 4 and 10 measures give 480.
int VScrollMaxFor(int mesCount) { return static_cast<int>(plat::RoundHalfEven(192.0 / g_ScrollSpeed * mesCount)); }

int VScrollPageStep() { return static_cast<int>(plat::RoundHalfEven(192.0 / g_ScrollSpeed)); }

// Measure 0 is at the bottom when scrlUp is set, so the value counts down from the maximum: max
// 480, value 100 and speed 4 give tick 1520, or 400 without scrlUp.
int32_t ScrollPosFor(int value, int maximum, bool scrlUp) {
  return static_cast<int32_t>((scrlUp ? maximum - value : value) * g_ScrollSpeed);
}

// Integer division: speed 4 gives 48/8 = 6 units per wheel notch times g_Wheel; speed 32 gives 6/8
// = 0, raised to 1.
int WheelStep() { return std::max(1, g_Wheel * ((192 / g_ScrollSpeed) / 8)); }

bool SkipScrollRedraw(int last, int v, bool skipOn, bool thumbDragged, bool wheel) {
  return std::abs(last - v) > g_ScrollSkip && skipOn && thumbDragged && !wheel;
}

int16_t GridDivForIndex(int index) {
  static constexpr int16_t kGridDivs[] = {4, 8, 12, 16, 24, 32, 48, 64, 192};
  return index >= 0 && index <= 8 ? kGridDivs[index] : 0;
}

// The leading number is floored; anything outside 1..192 becomes 4. For "7.9" the result is 7, and
// warn is set since 192 % 7 != 0.
int16_t CustomGridDiv(const std::string& answer, bool& warn) {
  const double x = std::floor(plat::LeadingNumber(answer));
  const int n = (x >= 1 && x <= 192) ? static_cast<int>(x) : 4;
  warn = 192 % n != 0;
  return static_cast<int16_t>(n);
}

int ScrollButtonImage(int16_t scrlUp) { return scrlUp != 0 ? 3 : 2; }
int WallButtonImage(int16_t mode) { return mode == 2 ? 6 : mode == 3 ? 7 : 5; }

HScrollRange ScrChgRange(int laneCount, int canvasWidth) {
  HScrollRange r;
  // 30 pixels per lane, counted in 5-pixel units: 20 lanes on a 400-pixel canvas give (630 - 400)
  // / 5 = 46; a negative result disables the bar with maximum 0.
  int m = static_cast<int>(plat::RoundHalfEven(((laneCount + 1) * 30 - canvasWidth) / 5.0));
  r.enabled = m >= 0;
  if (m < 0) m = 0;
  r.maximum = m;
  r.pageStep = canvasWidth / 5;
  return r;
}

int ViewLastMeasure(const DocData& doc) {
  int last = doc.MesCount;
  const int n = SelectedEntryCount(doc);
  for (int i = 1; i <= n; ++i) {
    const SelEntry& s = doc.Sel[i];
    if (s.Lane >= 0 && s.Lane <= doc.LaneCount) last = std::max<int>(last, s.Mes);
  }
  // Only a floating selection past MesCount extends the view; the reach below caps it so the
  // scroll maximum stays within INT16_MAX, never below MesCount.
  if (last == doc.MesCount) return last;
  int reach = static_cast<int>(INT16_MAX * static_cast<int64_t>(std::max(1, g_ScrollSpeed)) / kTicksPerMeasure);
  while (reach > 0 && VScrollMaxFor(reach) > INT16_MAX) --reach;
  return std::max<int>(doc.MesCount, std::min(last, reach));
}

int KeptScrollValue(int oldMaximum, int oldValue, int newMaximum, bool scrlUp) {
  int value = oldValue;
  // With measure 0 at the bottom the distance from the maximum is kept: old max 480, value 400,
  // new max 576 give 496.
  if (scrlUp) value = std::max(0, newMaximum - (oldMaximum - oldValue));
  return std::min(value, newMaximum);
}

bool ApplyMesChange(DocData& doc, int delta, int oldMaximum, int oldValue, MesChangeScroll& out) {
  // When Mes_Change refuses, out is left untouched.
  if (!Mes_Change(doc, delta, g_MaxMeasure)) return false;
  out.maximum = VScrollMaxFor(ViewLastMeasure(doc));
  out.value = KeptScrollValue(oldMaximum, oldValue, out.maximum, doc.ScrlUp != 0);
  return true;
}

std::string MesLabelText(int mesCount) { return "最大小節数： " + std::to_string(mesCount); }

}  // namespace mk
