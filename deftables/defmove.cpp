// Definition moves with renumbering.
#include "deftables/defmove.h"

#include <algorithm>
#include <utility>

#include "chartfmt/defcode.h"
#include "deftables/remap.h"

namespace mk {

namespace {

// Only the two BGA moves are BGA; every other move works on the WAV table.
bool IsBga(DefMove m) { return m == DefMove::BGAUp || m == DefMove::BGADown; }

}  // namespace

int DefMoveNeighbour(const DocData& doc, DefMove move) {
  const bool bga = IsBga(move);
  const std::vector<DefEntry>& table = bga ? doc.Bga : doc.Wav;
  const int last = std::min<int>(DefNumMax(bga ? doc.Fmt.BNum : doc.Fmt.WNum), static_cast<int>(table.size()) - 1);
  const int s = doc.CurDef;
  const bool up = move == DefMove::WAVUp || move == DefMove::BGAUp;
  // s < 1 also refuses BGA number 0, which never trades places.
  if (s < 1 || s > last) return -1;  // no row, or BGA number 0
  // For example, WAV CurDef 5 up gives 4 and CurDef 1 up gives -1. Down at last 255 gives -1.
  if (up) return s >= 2 ? s - 1 : -1;
  return s < last ? s + 1 : -1;
}

std::string DefMoveRefusedText(const DocData& doc, DefMove move) {
  const bool bga = IsBga(move);
  const std::vector<DefEntry>& table = bga ? doc.Bga : doc.Wav;
  const int16_t mode = bga ? doc.Fmt.BNum : doc.Fmt.WNum;
  const int last = std::min<int>(DefNumMax(mode), static_cast<int>(table.size()) - 1);
  const int s = doc.CurDef;
  // BGA accepts 0 here, so number 0 reaches the text that says it cannot be moved rather than
  // "none chosen".
  if (s < (bga ? 0 : 1) || s > last) return "移動する定義が選ばれていません";
  const std::string name = std::string(bga ? "BGA " : "WAV ") + DefNumToText(static_cast<int16_t>(s), mode);
  if (s == 0) return name + " は移動できません";
  const bool up = move == DefMove::WAVUp || move == DefMove::BGAUp;
  return name + (up ? " はこれ以上上へ移動できません" : " はこれ以上下へ移動できません");
}

bool MoveDefinition(DocData& doc, DefMove move) {
  const int n = DefMoveNeighbour(doc, move);
  if (n < 0) return false;
  const bool bga = IsBga(move);
  const int s = doc.CurDef;
  std::vector<DefEntry>& table = bga ? doc.Bga : doc.Wav;
  // The entries are swapped first and the object values renumbered afterwards, so each number
  // keeps naming the same file.
  std::swap(table[s], table[n]);
  const int16_t a = static_cast<int16_t>(s), b = static_cast<int16_t>(n);
  // With a = 3 and b = 4, value 3 becomes 4 and 4 becomes 3. Open objects, stored as number +
  // kOpenObjectBase, swap the same way, but only when back is false, since the back layer holds no
  // open objects.
  const ValueMap swap = ValueMap::From([a, b](int16_t v, bool back) -> int16_t {
    if (v == a) return b;
    if (v == b) return a;
    if (back) return v;
    if (v == a + kOpenObjectBase) return static_cast<int16_t>(b + kOpenObjectBase);
    if (v == b + kOpenObjectBase) return static_cast<int16_t>(a + kOpenObjectBase);
    return v;
  });
  RemapEverywhere(doc, bga, swap);
  // The undo levels now go with the moved table, which is not the one on disk.
  doc.UndoDirty = doc.UndoDirty2 = -1;
  // CurDef follows the moved definition to its new number.
  doc.CurDef = b;
  return true;
}

}  // namespace mk
