// Test play: splitting the option texts, building the player's starts and checking the folder the
// scratch chart names.
#include "frame/testplay.h"

#include <algorithm>

#include "chartfmt/chartwrite.h"
#include "chartfmt/defcode.h"
#include "chartfmt/utils.h"
#include "chartview/form1_publish.h"
#include "platform/core/ansitext.h"
#include "platform/core/pathtext.h"

namespace mk {

std::vector<std::string> SplitOptions(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  bool inArg = false, quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
        cur += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      inArg = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) out.push_back(std::move(cur));
      cur.clear();
      inArg = false;
    } else {
      cur += c;
      inArg = true;
    }
  }
  if (inArg) out.push_back(std::move(cur));
  return out;
}

int16_t PlayMeasure(int32_t scrollPos) {
  const int32_t m = scrollPos / 192;  // toward zero
  return static_cast<int16_t>(std::clamp<int32_t>(m, INT16_MIN, INT16_MAX));
}

namespace {
PlayerStart With(const ScrFormat& fmt, const std::string& installDir, const std::string& options) {
  return {PlayerProgram(fmt, installDir), SplitOptions(options)};
}
}  // namespace

PlayerStart LoadStart(const ScrFormat& fmt, const std::string& installDir, const std::string& scratchPath) {
  PlayerStart s = With(fmt, installDir, fmt.VStart);
  s.args.push_back(scratchPath);
  return s;
}

PlayerStart PlayAllStart(const ScrFormat& fmt, const std::string& installDir) {
  return With(fmt, installDir, fmt.VPlay);
}

PlayerStart PlayHereStart(const ScrFormat& fmt, const std::string& installDir, int16_t measure) {
  return With(fmt, installDir, fmt.VPlayH + std::to_string(measure));
}

PlayerStart StopStart(const ScrFormat& fmt, const std::string& installDir) { return With(fmt, installDir, fmt.VStop); }

namespace {
// A definition of table, from..the mode's highest, that names a file.
bool NamesAFile(const std::vector<DefEntry>& table, int from, int16_t mode) {
  const int last = std::min<int>(DefNumMax(mode), static_cast<int>(table.size()) - 1);
  for (int n = from; n <= last; ++n)
    if (!table[n].File.empty()) return true;
  return false;
}
}  // namespace

std::optional<std::string> ScratchFolderMisnamed(const DocData& doc) {
  const ScrKeys& k = doc.Keys;
  const bool looks =
      (!k.Wav.empty() && NamesAFile(doc.Wav, 1, doc.Fmt.WNum)) ||
      (!k.Bga.empty() && NamesAFile(doc.Bga, 0, doc.Fmt.BNum)) ||
      (!k.Path.empty() && ((!k.Pre.empty() && !doc.Pre.empty()) || (!k.Wall.empty() && !doc.Wall.empty())));
  if (!looks) return std::nullopt;
  std::string folder = doc.Folder;  // as the scratch write leaves it
  if (folder.empty() || folder.back() != '/') folder += '/';
  const std::string bytes = plat::EncodeAnsi(ScratchFolderText(folder));
  // A folder named in UTF-8 is found by its text as the file reads back; one named in other bytes
  // (an archive's code-page names) by those bytes.
  const bool found = plat::IsUtf8(folder) ? plat::DecodeAnsi(bytes) == folder : bytes == folder;
  if (found) return std::nullopt;
  return plat::DecodeAnsi(bytes);
}

std::string ScratchFolderQuestion(const std::string& folder, const std::string& written) {
  return "定義ファイル（WAV・BGA・ヘッダのファイル）のフォルダ\r\n" + plat::PathShown(folder) +
         "\r\nの名前には、テストプレイ用の一時ファイルに書けない文字があります。一時ファイルには\r\n" + written +
         "\r\nと書かれるため、プレイヤーは定義ファイルを見つけられません。\r\nこのままテストプレイしますか？";
}

namespace {
// A name as its line holds it reaches the player through the CP932 scratch file: its code page
// bytes read back as the same text (found by its text, as in a CP932 chart), or they are the
// bytes the chart's own file writes for it (kept bytes of a name that is not UTF-8).
bool ReachesThePlayer(const std::string& written) {
  const std::string bytes = plat::EncodeAnsi(written);
  return plat::DecodeAnsi(bytes) == written || bytes == plat::EncodeUtf8Kept(written);
}
}  // namespace

std::vector<std::string> ScratchNamesMissed(const DocData& doc) {
  std::vector<std::string> missed;
  if (!doc.Utf8Bom) return missed;
  const ScrKeys& k = doc.Keys;
  const auto check = [&missed](const std::string& label, const std::string& written) {
    if (!ReachesThePlayer(written)) missed.push_back(label + "　" + ShownValueOf(written).text);
  };
  // As the scratch file's lines come: the header's files, then the WAV and BGA definitions.
  if (!k.Pre.empty() && !doc.Pre.empty()) check("プレビュー", OneLineText(doc.Pre));
  if (!k.Wall.empty() && !doc.Wall.empty()) check("壁紙", OneLineText(doc.Wall));
  const auto table = [&check](const char* name, const std::vector<DefEntry>& t, int from, int16_t mode) {
    const int last = std::min<int>(DefNumMax(mode), static_cast<int>(t.size()) - 1);
    for (int n = from; n <= last; ++n)
      if (!t[n].File.empty())
        check(std::string(name) + " " + DefNumToText(static_cast<int16_t>(n), mode), DefinitionFileText(t[n].File));
  };
  if (!k.Wav.empty()) table("WAV", doc.Wav, 1, doc.Fmt.WNum);
  if (!k.Bga.empty()) table("BGA", doc.Bga, 0, doc.Fmt.BNum);
  return missed;
}

std::string ScratchNamesQuestion(const std::vector<std::string>& missed) {
  constexpr size_t kListed = 5;
  std::string m = "次の" + std::to_string(missed.size()) +
                  "個のファイル名には、テストプレイ用の一時ファイル（Shift_JIS）に書けない文字があるため、"
                  "プレイヤーはそのファイルを見つけられません：\r\n";
  for (size_t i = 0; i < missed.size() && i < kListed; ++i) m += "\r\n" + missed[i];
  if (missed.size() > kListed) m += "\r\nほか " + std::to_string(missed.size() - kListed) + " 個";
  return m + "\r\n\r\n譜面ファイルにはそのまま保存されます。このままテストプレイしますか？";
}

std::string PlayerStartFailure(const std::string& program) {
  return "テストプレイ用のプレイヤー " + plat::PathShown(program) + " を起動できませんでした";
}

std::string ScratchWriteFailure(const std::string& path, const std::string& why) {
  return "テストプレイ用の一時ファイル " + plat::PathShown(path) + " を書き込めませんでした\r\n" + why;
}

std::string ScratchPlaceFailure(const std::string& name, const std::string& refusal) {
  return "テストプレイ用の一時ファイル " + plat::PathShown(name) + " を置けるフォルダがありません\r\n" + refusal;
}

}  // namespace mk
