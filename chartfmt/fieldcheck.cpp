// Which header fields and definitions read back otherwise after a save: a round trip of those
// lines through the writer and the reader.
#include "chartfmt/fieldcheck.h"

#include <algorithm>
#include <type_traits>

#include "chartfmt/chartread.h"
#include "chartfmt/chartwrite.h"
#include "chartfmt/defcode.h"
#include "chartfmt/utils.h"
#include "platform/core/ansitext.h"
#include "platform/core/filestamp.h"
#include "platform/core/findfile.h"
#include "platform/core/textfile.h"

namespace mk {

namespace {

// doc's script and lanes with an empty grid of one measure, empty header and empty tables.
DocData Probe(const DocData& doc) {
  DocData p;
  p.Fmt = doc.Fmt;
  p.Keys = doc.Keys;
  p.PKeys = doc.PKeys;
  p.Lane = doc.Lane;
  p.LaneCount = doc.LaneCount;
  p.MaxPart = doc.MaxPart;
  p.PartCount = doc.PartCount;
  p.Obj.resize(doc.Obj.size());
  p.MesCount = 0;
  ResizeMeasures(p, 0);
  p.Wav.resize(doc.Wav.size());
  p.Bga.resize(doc.Bga.size());
  return p;
}

std::string DefName(const char* table, int n, int16_t mode, const char* what) {
  std::string code = DefNumToText(static_cast<int16_t>(n), mode);
  if (code.empty()) code = std::to_string(n);
  return std::string(table) + " " + code + " の" + what;
}

// A value that reads back as it is held, or with characters in the look-alike twin the file's
// code page reads their code as (the user meant the character the file holds; after the save the
// window shows it). Numbers read back as they are or not at all.
bool HeldAsIs(const std::string& held, const std::string& read) { return plat::SameTextOrAnsiTwins(held, read); }
template <typename V>
bool HeldAsIs(const V& held, const V& read) {
  return held == read;
}

// Where a file name's look-ups are made: folder, below which the saved chart's names are looked
// up; and from, the folder the chart's names find their files in now where the save writes into
// another (nullptr for a save beside the chart).
struct Folders {
  const std::string& folder;
  const std::string* from = nullptr;
};

// The file a name held should find below where.folder: the chosen file (a path); for a save into
// another folder, the one that goes by the name of what held finds where the chart is now; else
// (or when there is none) what held finds.
std::string FileMeant(const Folders& where, const std::string& held, const std::string* chosen) {
  if (chosen) return *chosen;
  if (where.from) {
    std::string base = *where.from;
    if (!base.empty() && base.back() != '/') base += '/';
    // The look-up gives the folder as given followed by the names on disk.
    if (const std::string here = plat::FindFile(base, held); here.starts_with(base) && here.size() > base.size())
      if (std::string meant = plat::FindFile(where.folder, here.substr(base.size())); !meant.empty()) return meant;
  }
  return plat::FindFile(where.folder, held);
}

// A file name held as held and read back as read: the loss, where read is neither held nor its
// twin, or where it finds through the look-up below where.folder another file, or none, than the
// one it should (FileMeant; the chosen file without one, or when it is gone). A name read back as
// it is held finds what it found, and no look-up is made for it, but for a save into another
// folder: there, a name the window shows as read back from an earlier save can find another file
// than the one the chart plays where it is now.
std::optional<FieldLoss> FileNameLoss(const Folders& where, ChartField field, int index, std::string name,
                                      const std::string& held, const std::string& read, const std::string* chosen) {
  if (chosen && !plat::PathExists(*chosen)) chosen = nullptr;
  const bool twins = held != read && plat::SameTextOrAnsiTwins(held, read);
  if (held != read && !twins) return FieldLoss{field, index, std::move(name), read};
  if (!twins && !chosen && !where.from) return std::nullopt;
  const std::string target = FileMeant(where, held, chosen);
  const std::string found = plat::FindFile(where.folder, read);
  if (found.empty() ? target.empty() : plat::SameFile(found, target)) return std::nullopt;
  return FieldLoss{field, index, std::move(name), read, found.empty() ? NameFinds::Nothing : NameFinds::Other};
}

void CompareTable(const Folders& where, const std::vector<DefEntry>& held, const std::vector<DefEntry>& back, int from,
                  bool bga, int16_t mode, std::vector<FieldLoss>& out) {
  const char* table = bga ? "BGA" : "WAV";
  for (int n = from; n < static_cast<int>(held.size()) && n < static_cast<int>(back.size()); ++n) {
    // Saved into another folder, a name that reads back as held is looked up too.
    if (held[n].File != back[n].File || (where.from && !held[n].File.empty())) {
      if (std::optional<FieldLoss> l =
              FileNameLoss(where, bga ? ChartField::BgaFile : ChartField::WavFile, n,
                           DefName(table, n, mode, "ファイル名"), held[n].File, back[n].File, nullptr))
        out.push_back(std::move(*l));
    }
    if (!HeldAsIs(held[n].Comment, back[n].Comment))
      out.push_back({bga ? ChartField::BgaComment : ChartField::WavComment, n, DefName(table, n, mode, "コメント"),
                     back[n].Comment});
  }
}

}  // namespace

DocData EmptyChartOf(const DocData& doc) { return Probe(doc); }

std::string HeaderValueText(double v) { return ChartNumberText(v); }
std::string HeaderValueText(int16_t v) { return std::to_string(v); }

std::string HeaderFieldName(const DocData& doc, ChartField field, int index) {
  switch (field) {
    case ChartField::Title: return "曲名";
    case ChartField::Artist: return "制作者";
    case ChartField::Genre: return "ジャンル";
    case ChartField::Bpm: return kBpmName;
    case ChartField::BaseBpm: return kBaseBpmName;
    case ChartField::Level:
      if (index < 0 || index > 2) return {};
      return doc.Fmt.Lvn[index].empty() ? "難度" + std::to_string(index + 1) : doc.Fmt.Lvn[index];
    case ChartField::Pre: return "プレビュー";
    case ChartField::Wall: return "壁紙";
    default: return {};
  }
}

namespace {

// What a read of doc's saved file gives of the header, the definitions and the free statements,
// into back. A read that fails leaves back with what the lines before the failure set.
ChartReadResult ReadBack(const DocData& doc, DocData& back) {
  DocData written = Probe(doc);
  written.Title = doc.Title;
  written.Artist = doc.Artist;
  written.Genre = doc.Genre;
  written.Bpm = doc.Bpm;
  written.BaseBpm = doc.BaseBpm;
  written.Level = doc.Level;
  written.Pre = doc.Pre;
  written.Wall = doc.Wall;
  written.Wav = doc.Wav;
  written.Bga = doc.Bga;
  written.FreeText = doc.FreeText;
  written.Utf8Bom = doc.Utf8Bom;  // the file's coding
  back = Probe(doc);
  return ReadChartText(back, ChartBytes(written, 0), ChartCoding::Ansi, false);
}

// Calls line(number from 1, text, what the file holds of it) for each line of the free
// statements, split as the writer splits them, and gives back the statements with every line
// as the file holds it and the line ends as they were. utf8: the file is UTF-8 (else CP932).
template <typename F>
std::string EachFreeLine(std::string_view free, bool utf8, F line) {
  std::string saved;
  saved.reserve(free.size());
  int number = 1;
  EachTextLine(free, [&](std::string_view text, std::string_view lineBreak) {
    // Plain ASCII is written and read as it stands.
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string held(text);
    const std::string written = ascii  ? held
                                : utf8 ? plat::DecodeUtf8Kept(plat::EncodeUtf8Kept(text))
                                       : plat::DecodeAnsi(plat::EncodeAnsi(text));
    line(number++, held, written);
    saved += written;
    saved.append(lineBreak);
  });
  return saved;
}

}  // namespace

std::vector<FieldLoss> FieldsNotReadBack(const DocData& doc, const std::optional<std::string>& from) {
  // The names are looked up where the chart is now as well only for a save into another folder.
  const bool moved = from && !from->empty() && !doc.Folder.empty() && !plat::SameFile(*from, doc.Folder);
  const Folders where{doc.Folder, moved ? &*from : nullptr};
  // A probe that does not read (the script's own head or foot cannot be read) reports every
  // field that the lines before the failure did not set.
  DocData back;
  ReadBack(doc, back);

  // A field whose keyword the script lacks is neither shown in the header panel nor written:
  // the window already shows it as the file will hold it.
  const ScrKeys& keys = doc.Keys;
  std::vector<FieldLoss> out;
  EachHeaderField(keys, doc, back,
                  [&](ChartField f, int index, const std::string& key, const auto& held, const auto& read) {
                    if (key.empty()) return;
                    if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::string>) {
                      if (f == ChartField::Wall || f == ChartField::Pre) {
                        // Saved into another folder, a name that reads back as held is looked up too.
                        if (held == read && (!where.from || held.empty())) return;
                        if (std::optional<FieldLoss> l =
                                FileNameLoss(where, f, index, HeaderFieldName(doc, f, index), held, read, nullptr))
                          out.push_back(std::move(*l));
                        return;
                      }
                    }
                    if (!HeldAsIs(held, read))
                      out.push_back({f, index, HeaderFieldName(doc, f, index), std::string(HeaderValueText(read))});
                  });
  if (!keys.Wav.empty()) CompareTable(where, doc.Wav, back.Wav, 1, false, doc.Fmt.WNum, out);
  if (!keys.Bga.empty()) CompareTable(where, doc.Bga, back.Bga, 0, true, doc.Fmt.BNum, out);
  EachFreeLine(doc.FreeText, doc.Utf8Bom, [&out](int n, const std::string& held, const std::string& written) {
    if (!HeldAsIs(held, written))
      out.push_back({ChartField::FreeLine, n, "Free タブ " + std::to_string(n) + " 行目", written});
  });
  return out;
}

bool TakeSavedFields(DocData& doc) {
  bool changed = false;
  std::string free = EachFreeLine(doc.FreeText, doc.Utf8Bom, [](int, const std::string&, const std::string&) {});
  if (free != doc.FreeText) {
    doc.FreeText = std::move(free);
    changed = true;
  }
  // A file that does not read back gives no fields to take: the held ones stay.
  DocData back;
  if (!ReadBack(doc, back)) return changed;
  auto take = [&changed](const std::string& key, auto& held, const auto& read) {
    if (key.empty() || held == read) return;
    held = read;
    changed = true;
  };
  const ScrKeys& keys = doc.Keys;
  EachHeaderField(keys, doc, back, [&take](ChartField, int, const std::string& key, auto& held, const auto& read) {
    take(key, held, read);
  });
  for (int bga = 0; bga < 2; ++bga) {
    std::vector<DefEntry>& held = bga ? doc.Bga : doc.Wav;
    const std::vector<DefEntry>& read = bga ? back.Bga : back.Wav;
    const std::string& key = bga ? keys.Bga : keys.Wav;
    for (size_t n = bga ? 0 : 1; n < held.size() && n < read.size(); ++n) take(key, held[n], read[n]);
  }
  return changed;
}

std::optional<FieldLoss> FieldNotReadBack(const DocData& doc, ChartField field, int index) {
  for (FieldLoss& l : FieldsNotReadBack(doc))
    if (l.field == field && l.index == index) return std::move(l);
  return std::nullopt;
}

std::optional<FieldLoss> ChosenFileNotFoundBack(const DocData& doc, ChartField field, int index,
                                                const std::string& chosen) {
  // The field in a record, or nullptr where its script has no line for it or its table no entry.
  auto fileOf = [field, index](const DocData& d) -> const std::string* {
    const bool bga = field == ChartField::BgaFile;
    switch (field) {
      case ChartField::Wall: return d.Keys.Wall.empty() ? nullptr : &d.Wall;
      case ChartField::Pre: return d.Keys.Pre.empty() ? nullptr : &d.Pre;
      case ChartField::WavFile:
      case ChartField::BgaFile: {
        const std::vector<DefEntry>& table = bga ? d.Bga : d.Wav;
        const bool in = index >= (bga ? 0 : 1) && index < static_cast<int>(table.size());
        return (bga ? d.Keys.Bga : d.Keys.Wav).empty() || !in ? nullptr : &table[index].File;
      }
      default: return nullptr;
    }
  };
  const std::string* held = fileOf(doc);
  if (!held) return std::nullopt;
  DocData back;
  ReadBack(doc, back);  // the script and the tables' sizes are doc's
  const std::string* read = fileOf(back);
  if (!read) return std::nullopt;
  const bool bga = field == ChartField::BgaFile;
  const std::string name = field == ChartField::Wall || field == ChartField::Pre
                               ? HeaderFieldName(doc, field)
                               : DefName(bga ? "BGA" : "WAV", index, bga ? doc.Fmt.BNum : doc.Fmt.WNum, "ファイル名");
  return FileNameLoss(Folders{doc.Folder}, field, index, name, *held, *read, &chosen);
}

std::string FieldLossMessage(const std::vector<FieldLoss>& losses) {
  std::string m = "次の項目は譜面ファイルにそのままでは保存できません。\r\n保存して開き直すと次のようになります：\r\n";
  int shown = 0;
  for (const FieldLoss& l : losses) {
    if (shown == kFieldLossLines) break;
    m += "\r\n" + l.name + "：「" + l.readBack + "」";
    if (l.finds == NameFinds::Other) m += "（フォルダの別のファイルを指します）";
    if (l.finds == NameFinds::Nothing) m += "（ファイルが見つからなくなります）";
    ++shown;
  }
  const size_t rest = losses.size() - static_cast<size_t>(shown);
  if (rest > 0) m += "\r\nほか " + std::to_string(rest) + " 項目";
  return m;
}

}  // namespace mk
