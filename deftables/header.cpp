// Header panel, tab and preview rules.
#include "deftables/header.h"

#include <algorithm>
#include <cmath>

#include "chartfmt/defcode.h"
#include "chartfmt/utils.h"
#include "deftables/deffolder.h"
#include "platform/core/textfile.h"
#include "platform/core/vbnum.h"

namespace mk {

std::string MesCountPrompt(int mesCount) {
  return "変更後の最大小節数を入力してください\r\n(現在：" + std::to_string(mesCount) + "小節)";
}

// Cancel, empty text and an unchanged count all return the default decision, which changes
// nothing. The typed value is floored, so "12.7" reads as 12. With mesCount 20, "15" asks to cut
// to 15, while "30" with maxMeasure 999 changes to 30.
MesCountDecision DecideMesCount(bool cancelled, const std::string& text, int mesCount, int maxMeasure) {
  if (cancelled || text.empty()) return {};
  const double v = std::floor(plat::FieldNumber(text));
  if (v == mesCount) return {};
  if (v < 0 || v > maxMeasure || v > INT16_MAX) return {MesCountDecision::Invalid, 0};
  const int n = static_cast<int>(v);
  return {n < mesCount ? MesCountDecision::AskCut : MesCountDecision::Change, n};
}

double HeaderNumberValue(std::string_view typed) {
  const double v = plat::FieldNumber(typed);
  // The text the field shows of a value read from a file (17 digits, say) stands for that very
  // value, also once edited back to it. Any other text is rounded to FormatNumberShort's digits,
  // unless that would carry it past the largest double.
  if (typed == ChartNumberText(v)) return v;
  // Other text is rounded by formatting it the short way and reading it back. An infinite result
  // keeps the parsed value.
  const double rounded = plat::LeadingNumber(FormatNumberShort(v));
  return std::isfinite(rounded) ? rounded : v;
}

std::vector<FieldLoss> HeaderNumberLosses(const DocData& doc, const std::string& bpmText,
                                          const std::string& baseBpmText) {
  std::vector<FieldLoss> out;
  auto field = [&out](const std::string& key, ChartField f, const char* name, const std::string& shown, double held) {
    // A field counts only when the script has its keyword. The loss carries the text the file
    // would hold in place of what the box shows.
    std::string written = ChartNumberText(held);
    if (!key.empty() && shown != written) out.push_back({f, 0, name, std::move(written)});
  };
  field(doc.Keys.Bpm, ChartField::Bpm, kBpmName, bpmText, doc.Bpm);
  field(doc.Keys.BaseBpm, ChartField::BaseBpm, kBaseBpmName, baseBpmText, doc.BaseBpm);
  return out;
}

HeaderWidths HeaderWidthsFor(int w, int labelText) {
  HeaderWidths r;
  // The label column is as wide as the label text plus one, but never more than w - 55. It also
  // never falls below the column's default.
  r.labelColumn = std::max(r.labelColumn, std::min(labelText + 1, w - 55));
  r.controlLeft = r.labelColumn - 1;
  const int room = w - r.controlLeft - 8;
  r.text = room;
  // Two BPM boxes share the room left after a 7-pixel gap: with w 300 and controlLeft 60, room is
  // 232, bpm is floor(225 / 2) = 112 and bpm2Left is 112 + 60 + 7 = 179.
  r.bpm = static_cast<int>(std::floor((room - 7) / 2.0));
  r.bpm2Left = r.bpm + r.controlLeft + 7;
  r.label = w;
  return r;
}

std::string LevelPanelText(const std::string& name, int value) { return name + "：" + std::to_string(value); }

// k 3 selects the picture filter; any other k selects the sound filter.
std::string HeaderFileFilter(int k) {
  return k == 3 ? "画像ファイル(*.bmp;*.jpg)|*.bmp;*.jpg|" : "音声ファイル(*.wav;*.zq)|*.wav;*.zq|";
}

const char* HeaderFileRefusal(const DocData& doc, int k) {
  if (k == 3) return doc.Keys.Wall.empty() ? kWallRefusedText : nullptr;
  return doc.Keys.Pre.empty() ? kPreRefusedText : nullptr;
}

std::string ApplyHeaderFile(DocData& doc, int k, bool cancelled, const std::string& path,
                            const std::string& fileTitle) {
  std::string& field = k == 3 ? doc.Wall : doc.Pre;
  // A refused field is left as it stands and only shown, with "None" for empty.
  if (HeaderFileRefusal(doc, k)) return field.empty() ? "None" : field;
  // Cancelling the dialog clears the field, so cancel removes the file rather than keeping it.
  if (cancelled) {
    field.clear();
    return "None";
  }
  doc.Folder = ChosenFileFolder(path, fileTitle);
  field = FileNameText(fileTitle, doc.Utf8Bom);
  return field.empty() ? "None" : field;
}

int TabHoverFor(const std::vector<int>& tabLefts, int x, int previous) {
  // The last tab whose left edge minus 8 lies before x wins. When none does, previous stays: lefts
  // {10, 80, 150} with x 100 give tab 2.
  int hover = previous;
  for (size_t i = 0; i < tabLefts.size(); ++i)
    if (tabLefts[i] - 8 < x) hover = static_cast<int>(i) + 1;
  return hover;
}

bool SwitchDefTab(DocData& doc, int tab) {
  switch (tab) {
    case 1: {
      doc.DefTab = 0;
      const int last = std::min<int>(static_cast<int>(doc.Wav.size()) - 1, DefNumMax(doc.Fmt.WNum));
      // The WAV tab moves CurDef back to 1 when it has no WAV row. The BGA tab is refused without
      // a BGA keyword and resets only numbers past 255. Tab 3 leaves CurDef alone.
      if (doc.CurDef < 1 || doc.CurDef > last) doc.CurDef = 1;
      return true;
    }
    case 2:
      if (doc.Keys.Bga.empty()) return false;
      doc.DefTab = 1;
      if (doc.CurDef > 255) doc.CurDef = 1;
      return true;
    case 3: doc.DefTab = 2; return true;
    default: return false;
  }
}

BgaPreviewFile BgaPreviewPath(const DocData& doc) {
  BgaPreviewFile shown;
  // A CurDef outside the BGA table gives an empty path and the default black state.
  if (doc.CurDef < 0 || doc.CurDef >= static_cast<int>(doc.Bga.size())) return shown;
  const std::string& file = doc.Bga[doc.CurDef].File;
  if (file.empty()) return shown;
  shown.path = DefFilePath(doc.Folder, file);
  // What is there but is no file (a folder, a FIFO) is for the picture read to refuse by name.
  if (!plat::PathExists(shown.path)) {
    shown.black = BgaBlack::Missing;
    return shown;
  }
  // Only the last three characters are compared, in upper case, so "a.jpeg" gives "PEG" and counts
  // as another kind.
  std::string ext = file.size() > 3 ? file.substr(file.size() - 3) : file;
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  shown.black = ext == "JPG" || ext == "BMP" || ext == "GIF" ? BgaBlack::None : BgaBlack::OtherKind;
  return shown;
}

std::string FreeTextForBox(std::string_view record) {
  std::string s;
  s.reserve(record.size());
  for (size_t i = 0; i < record.size(); ++i) {
    // A '\r' directly before '\n' is dropped, so the box sees "\n" line ends. A lone '\r' is kept.
    if (record[i] == '\r' && i + 1 < record.size() && record[i + 1] == '\n') continue;
    s.push_back(record[i]);
  }
  return s;
}

std::string FreeTextFromBox(std::string_view box) {
  std::string s;
  s.reserve(box.size() + box.size() / 16);
  for (size_t i = 0; i < box.size(); ++i) {
    // A '\r' is put before each '\n' that lacks one, so "a\nb\r\nc" becomes "a\r\nb\r\nc". The
    // reserve guesses one such line end per 16 characters.
    if (box[i] == '\n' && (i == 0 || box[i - 1] != '\r')) s.push_back('\r');
    s.push_back(box[i]);
  }
  return s;
}

}  // namespace mk
