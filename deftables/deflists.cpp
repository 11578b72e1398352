// Definition list rules: rows, patterns, file choice, comment and erase.
#include "deftables/deflists.h"

#include <algorithm>

#include "chartfmt/defcode.h"
#include "chartfmt/utils.h"
#include "deftables/deffolder.h"
#include "platform/core/ansitext.h"
#include "platform/core/findfile.h"
#include "platform/core/folderlist.h"
#include "platform/core/textfile.h"

namespace mk {

namespace {

// Any kind other than Wav selects the BGA table.
std::vector<DefEntry>& Table(DocData& doc, DefKind k) { return k == DefKind::Wav ? doc.Wav : doc.Bga; }

// Only ASCII letters change, so the bytes of multibyte extensions pass through untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

int DefListFirst(DefKind k) { return k == DefKind::Wav ? 1 : 0; }

int DefListLast(const DocData& doc, DefKind k) { return DefNumMax(k == DefKind::Wav ? doc.Fmt.WNum : doc.Fmt.BNum); }

int DefListRows(const DocData& doc, DefKind k) {
  const int last = DefListLast(doc, k);
  // BGA with last 1295 gives 1296 rows (0..1295) and WAV gives 1295 (1..1295). An unknown mode
  // (last <= 0) gives none.
  return last <= 0 ? 0 : last - DefListFirst(k) + 1;
}

// BGA number 0 sits in row 1, so BGA rows are shifted by one while WAV rows equal their numbers.
int DefRowOfNumber(DefKind k, int number) { return k == DefKind::Wav ? number : number + 1; }
int DefNumberOfRow(DefKind k, int row) { return k == DefKind::Wav ? row : row - 1; }

bool DefHasRow(const DocData& doc, DefKind k, int number) {
  const int last = DefListLast(doc, k);
  const auto& table = k == DefKind::Wav ? doc.Wav : doc.Bga;
  // The table's size is checked as well, so a table shorter than the mode's maximum never yields
  // an index past its end.
  return last > 0 && number >= DefListFirst(k) && number <= last && number < static_cast<int>(table.size());
}

DefEntry* CurrentDefEntry(DocData& doc, DefKind k) {
  return DefHasRow(doc, k, doc.CurDef) ? &Table(doc, k)[doc.CurDef] : nullptr;
}

std::string BgaFilePattern(const DocData& doc) {
  const auto& ext = doc.Fmt.BExt;
  if (!ext.empty() && ext[0] == "@") return "*.*";
  std::string p;
  for (const std::string& e : ext) {
    if (!p.empty()) p += ";";
    std::string lower = e;
    for (char& c : lower) c = Lower(c);
    p += "*." + lower;
  }
  return p;
}

std::string DefFileFilter(const DocData& doc, DefKind k) {
  if (k == DefKind::Wav) return "音声ファイル(*.wav;*.zq)|*.wav;*.zq|";
  const std::string p = BgaFilePattern(doc);
  return "BGAファイル(" + p + ")|" + p + "|";
}

bool MatchesFilePattern(std::string_view name, std::string_view patterns) {
  size_t start = 0;
  // The loop runs while start <= size, so the segment after the last ';' is tried too. Empty
  // segments, from ";;" or a trailing ';', are skipped: "*.wav;*.zq" tries "*.wav", then "*.zq".
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string_view::npos) end = patterns.size();
    const std::string_view p = patterns.substr(start, end - start);
    if (!p.empty() && plat::GlobMatch(name, p)) return true;
    start = end + 1;
  }
  return false;
}

FileChoiceStart DefFileChoiceStart(const DocData& doc, const std::string& current, const std::string& lastChosen) {
  if (doc.Folder.empty()) return {{}, current.empty() ? lastChosen : current};
  if (!current.empty()) {
    // At the file the name finds (in a sub-folder for "sounds\snare.wav"), so the dialog shows it.
    const std::string found = plat::FindFile(doc.Folder, current);
    // FindFile may return a path in a sub-folder. When it names no regular file, the start falls
    // back to the folder with the name as written.
    const size_t at = found.rfind('/');
    if (at != std::string::npos && plat::IsRegularFile(found)) return {found.substr(0, at + 1), found.substr(at + 1)};
    return {doc.Folder, current};
  }
  const size_t slash = lastChosen.rfind('/');
  // compare checks that the directory part equals doc.Folder exactly, so a last file in a
  // sub-folder of it does not count.
  const bool inFolder = slash != std::string::npos && lastChosen.compare(0, slash + 1, doc.Folder) == 0;
  return {doc.Folder, inFolder ? lastChosen.substr(slash + 1) : std::string()};
}

const char* DefListRefusal(const DocData& doc, DefKind k) {
  if (k == DefKind::Wav) return doc.Keys.Wav.empty() ? kWavListRefusedText : nullptr;
  return doc.Keys.Bga.empty() ? kBgaListRefusedText : nullptr;
}

bool ChooseDefFile(DocData& doc, DefKind k, const std::string& path, const std::string& fileTitle) {
  DefEntry* e = CurrentDefEntry(doc, k);
  // The refusal is checked before anything is written, so a refused list leaves doc.Folder
  // unchanged as well.
  if (!e || DefListRefusal(doc, k)) return false;
  // The one folder of every definition moves here, so the other entries are afterwards looked up
  // in it. FilesLeftBehind names what that loses.
  doc.Folder = ChosenFileFolder(path, fileTitle);
  e->File = FileNameText(fileTitle, doc.Utf8Bom);
  return true;
}

CommentDialog CommentDialogFor(const DefEntry& e) {
  CommentDialog c;
  c.prompt = ShownValueOf(e.File).text + "のコメントを入力してください";
  const ShownValue comment = ShownValueOf(e.Comment);
  if (comment.cut)
    c.prompt += "\r\n(今のコメント " + comment.text.substr(comment.text.rfind("…")) +
                " は長すぎて表示できません。OK で入力した文字に置き換えます)";
  else
    c.initial = e.Comment;
  return c;
}

bool SetDefComment(DocData& doc, DefKind k, const std::string& comment) {
  DefEntry* e = CurrentDefEntry(doc, k);
  if (!e || DefListRefusal(doc, k)) return false;
  e->Comment = comment;
  return true;
}

bool EraseDef(DocData& doc, DefKind k) {
  DefEntry* e = CurrentDefEntry(doc, k);
  // Erase needs no refusal check, unlike choose and comment. An entry already empty reports false,
  // so nothing counts as erased.
  if (!e || (e->File.empty() && e->Comment.empty())) return false;
  *e = DefEntry{};
  return true;
}

bool SelectDefRow(DocData& doc, DefKind k, int row) {
  const int n = DefNumberOfRow(k, row);
  // Row 0 is rejected first, since for BGA it would map to number -1.
  if (row < 1 || !DefHasRow(doc, k, n)) return false;
  doc.CurDef = static_cast<int16_t>(n);
  return true;
}

}  // namespace mk
