// The state of one chart read, shared by the line reader (chartread.cpp) and the channel-line
// reader (chartread_channels.cpp). Internal to the chart reader.
#pragma once
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "chartfmt/chartread.h"
#include "chartfmt/docdata.h"

namespace mk::chartread {

// ASCII letters upper-cased; every other byte unchanged.
inline char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Byte length of the UTF-8 character that starts at s[i] (1 for ASCII and for a stray byte).
size_t CharBytes(std::string_view s, size_t i);

// One more line of a kind a read counts (see TickLoss), and the first line of that kind.
inline void CountLine(int64_t& count, int32_t& firstLine, int32_t line) {
  ++count;
  if (firstLine == 0 || line < firstLine) firstLine = line;
}

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {  // FNV-1a: channel names are short
    uint64_t h = 1469598103934665603ULL;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return static_cast<size_t>(h);
  }
};

// Names looked up by their bytes, many times per line: a name of up to 7 bytes is packed with
// its length into one word and found in an open-addressed table; longer names are kept in a
// hash map beside it. Lookups may upper-case the ASCII letters of the text on the way.
template <typename V>
class NameIndex {
 public:
  // Adds name with value v unless it is there already (the first one stays); false then.
  bool Insert(std::string_view name, const V& v) {
    if (Find(name, false)) return false;
    uint64_t key;
    if (!Pack(name, false, key)) {
      long_.emplace(std::string(name), v);
      return true;
    }
    if ((count_ + 1) * 2 > keys_.size()) Rehash(keys_.empty() ? 64 : 2 * keys_.size());
    Place(key, v);
    ++count_;
    return true;
  }
  const V* Find(std::string_view name, bool upper) const {
    uint64_t key;
    if (Pack(name, upper, key)) {
      if (keys_.empty()) return nullptr;
      for (size_t i = Home(key);; i = (i + 1) & (keys_.size() - 1)) {
        if (keys_[i] == key) return &vals_[i];
        if (keys_[i] == 0) return nullptr;
      }
    }
    if (long_.empty()) return nullptr;
    std::string text(name);
    if (upper)
      for (char& c : text) c = Up(c);
    const auto it = long_.find(text);
    return it == long_.end() ? nullptr : &it->second;
  }

 private:
  static bool Pack(std::string_view s, bool upper, uint64_t& key) {
    if (s.empty() || s.size() > 7) return false;
    uint64_t k = static_cast<uint64_t>(s.size()) << 56;
    for (size_t i = 0; i < s.size(); ++i)
      k |= static_cast<uint64_t>(static_cast<unsigned char>(upper ? Up(s[i]) : s[i])) << (8 * i);
    key = k;
    return true;
  }
  size_t Home(uint64_t key) const {
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 32) & (keys_.size() - 1);
  }
  void Place(uint64_t key, const V& v) {
    size_t i = Home(key);
    while (keys_[i] != 0) i = (i + 1) & (keys_.size() - 1);
    keys_[i] = key;
    vals_[i] = v;
  }
  void Rehash(size_t size) {
    std::vector<uint64_t> keys = std::move(keys_);
    std::vector<V> vals = std::move(vals_);
    keys_.assign(size, 0);
    vals_.assign(size, V{});
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != 0) Place(keys[i], vals[i]);
  }

  std::vector<uint64_t> keys_;  // 0: a free place (a packed key holds a length of at least 1)
  std::vector<V> vals_;
  size_t count_ = 0;
  std::unordered_map<std::string, V, StringHash, std::equal_to<>> long_;
};

// What a recognised channel name stands for.
enum class ChannelKind : uint8_t { Tempo, Length, GroupDigit, GroupW, LaneFront, LaneBack };

struct ChannelEntry {
  int order = 0;  // place in the order of trial; the lowest matching one decides
  ChannelKind kind = ChannelKind::Tempo;
  int16_t index = 0;  // group index or lane number
  int8_t digit = 0;   // group digit 0..7
  uint8_t pad = 0;
};

enum class LineOutcome { NoMatch, Done, Failed };

// Where a code belongs in its measure: num / den of it (before the tick rules round it).
struct Place {
  uint64_t num, den;
};
// A tick whose object stands off its place, and that place (a place key, see PlaceKey).
// unlisted: the read had listed too many places to list this one (see Reader::List).
struct OffTick {
  uint64_t place;
  uint8_t tick;
  bool unlisted = false;
};

// The places of one layer whose latest object is not held on its own tick (it went to another
// tick, or lost its tick, or no tick took it), each with the tick it went to. Looked up by place
// key in an open-addressed table; a place taken off the list keeps its slot.
class PlaceTicks {
 public:
  static constexpr uint8_t kNoTick = 192;  // no tick took the object (a code cut short)
  // The tick listed for place, or -1 when the place is not listed.
  int Find(uint64_t place) const;
  // Lists place with tick, or takes it off the list when tick is -1.
  void Set(uint64_t place, int tick);

 private:
  static constexpr uint8_t kFree = 254, kOff = 253;  // a free slot; a slot of a place taken off
  // The places of a line step evenly: their bits are mixed well before the top ones are taken.
  static uint64_t Mix(uint64_t place) {
    place = (place ^ (place >> 30)) * 0xBF58476D1CE4E5B9ULL;
    place = (place ^ (place >> 27)) * 0x94D049BB133111EBULL;
    return place ^ (place >> 31);
  }
  size_t Home(uint64_t place) const { return static_cast<size_t>(Mix(place) >> shift_); }
  // Eight filter bits per slot, one set by the hash of every place in the table: most places not
  // listed are told so without reaching the table (a large table is slow to reach).
  size_t FilterBit(uint64_t place) const { return static_cast<size_t>(Mix(place) & (filter_.size() * 64 - 1)); }
  bool MayHold(uint64_t place) const {
    const size_t b = FilterBit(place);
    return (filter_[b / 64] >> (b % 64)) & 1;
  }
  void Grow();
  std::vector<uint64_t> places_;
  std::vector<uint8_t> ticks_;  // kFree, kOff, or the tick
  std::vector<uint64_t> filter_;
  size_t used_ = 0;
  int shift_ = 64;
};

// What the read knows of a layer once some object of it is not held at its own place: the ticks
// held off their place and the places not held on their own tick. A layer without one holds every
// object of the file on its own place.
struct LayerBook {
  std::vector<OffTick> off;  // by tick
  PlaceTicks places;
};

class Reader {
 public:
  Reader(DocData& doc, bool scratch);
  // A read of a file ends with the farthest move among the objects it holds off their places,
  // and with whether a file that holds other lines held a chart line.
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Channel lines for a measure past both this limit and the measure count stay free text
  // (-1: no limit).
  int measureLimit = -1;

  // Interprets one line (UTF-8, no line end). ascii: the line has no byte above 0x7F.
  bool Line(std::string_view line, bool ascii);
  // Recomputes the slot counts of every cell. Each line settles the cells it writes; this is
  // for a read stopped part way through a line.
  void Finish();

  int32_t lineNo = 0;
  int32_t chartLines = 0;  // lines taken as header, definition, echo or channel lines
  std::string reason;

 private:
  // chartread.cpp
  bool IsCommandSymbol(std::string_view ch) const;
  bool IsSeparatorSymbol(std::string_view ch) const;
  bool CommandLine(std::string_view line, size_t firstBytes);
  bool Definition(std::string_view line, size_t firstBytes, bool commentForm, bool bga, bool& matched);
  // Keeps line as free text, unless it is a line the writer prints anyway (false then).
  bool FreeLine(std::string_view line);
  // A comment line the chart does not keep: counted, or for a line the writer may print itself
  // kept aside until the end of the read tells whether this chart's save prints it.
  void CommentLine(std::string_view line);
  // At the end of a read of a file: the comment lines kept aside that the save does not print,
  // as often as the file holds them more than the save prints them, are counted.
  void SettleComments();
  // A header value (by its place in headerLines_) or a definition's file or comment (or both) set
  // by the current line: the line that had set it before is counted as replaced.
  void SetHeader(size_t field);
  void SetDefinition(bool bga, int n, bool file, bool comment);
  bool IsEcho(std::string_view line) const;
  bool Fail(std::string text);

  // chartread_channels.cpp
  void BuildChannelIndex();
  int AddSymbol(std::string_view ch);  // cleaned byte of a non-ASCII symbol, or -1
  bool MapName(std::string_view name, std::string& out) const;
  void AddChannel(std::string_view name, ChannelEntry e);
  LineOutcome ChannelLine(std::string_view line, size_t firstBytes, bool ascii);
  // A line in the shape of a channel line of some script: after the command symbol a digit, then
  // letters or digits, then a separator symbol.
  bool ChannelShaped(std::string_view line, size_t firstBytes) const;
  void Clean(std::string_view line, size_t firstBytes, bool ascii);
  // 0 when text (letter case ignored) makes no separator acceptable, 2 for the measure-length
  // channel, 1 for any other known channel text.
  uint8_t KnownChannel(std::string_view text) const;
  void AddKnown(std::string_view upperName, uint8_t kind);
  bool GrowTo(int m);
  int CodeValue(std::string_view data, size_t i, int16_t mode, const int16_t* table) const;
  int OtherCodeValue(char a, char b, int16_t mode) const;
  int16_t LaneMode(int lane) const;
  bool StoreTempo(std::string_view data, int m);
  bool StoreLane(const ChannelEntry& e, std::string_view data, int m);
  int64_t StoreCodes(uint64_t key, CellLayer& layer, std::string_view data, int16_t mode, bool rounded, uint16_t& bits);
  bool StoreGroup(const ChannelEntry& e, std::string_view data, int m);
  // The writable cell of lane and measure; counts the cells the chart stores.
  MesData& Cell(int lane, int m);
  // After a line wrote cell (of lane and measure m): its slot count takes in the ticks of the
  // ORed slot bits (is counted afresh when recount), and a cell left with nothing is cleared.
  void Settle(int lane, int m, MesData& cell, uint16_t bits, bool recount = false);
  bool LayerFree(int lane, int m, bool back);
  void Mark(int lane, int m, bool back);
  void Count(int64_t stored) {
    doc_.ObjReadCount = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, doc_.ObjReadCount + stored));
  }

  // What the read moved and lost (a real read counts them into doc_.ReadLoss). Each layer whose
  // objects are not all held at their own places has a book (by LayerKey); lost = the places of
  // the file (a later code at the same place replacing the earlier one) that no tick holds.
  static uint64_t LayerKey(int lane, int m, bool back) {
    return (static_cast<uint64_t>(lane) << 20) | (static_cast<uint64_t>(m) << 1) | (back ? 1u : 0u);
  }
  // Whether a line needs its places looked at: only in the read of a file, and there when it puts
  // some code off its place (it is not exact) or some layer has a book.
  bool WatchLine(bool exact) const;
  LayerBook* BookOf(uint64_t key);
  // Before an object of place p is stored on tick t of the layer key (stores: with a value that
  // is not 0; held: t holds an object already; t is PlaceTicks::kNoTick for a code that no tick
  // takes), in that layer's book (nullptr: none yet): counts the object it takes the tick from,
  // the earlier object of its place that had lost its tick, and itself when it stands off its
  // place or is not stored; an earlier line's object of the same place that it replaces, unless
  // sameValue (the tick holds the very number it stores). justStored: the object t holds came
  // from the same line just before.
  void Land(uint64_t key, LayerBook*& book, int t, bool held, Place p, bool stores, bool justStored = false,
            bool sameValue = false);
  // Lists place on tick t in book, unless the read has listed kMaxListedPlaces already (false).
  // Beyond that bound, which only a chart with hundreds of thousands of codes that lose their
  // ticks reaches, a place listed no more is not told apart: written again, it counts once more.
  bool List(LayerBook& book, uint64_t place, int t);
  // Adds delta to count; the first line that adds to it is kept (number and text).
  void Count(int64_t delta, int64_t& count, int32_t& firstLine, std::string& firstText);
  void CountLost(int64_t n);
  void CountMoved(int64_t delta);
  // n objects of earlier lines replaced by objects of the current line at their places.
  void CountOverwritten(int64_t n) {
    if (n <= 0 || scratch_) return;
    CountLine(doc_.ReadLoss.overwritten, doc_.ReadLoss.overwrittenLine, lineNo);
    doc_.ReadLoss.overwritten += n - 1;
  }

  // The comment lines a save of a chart of the script may print, by text: how often a save
  // prints it at most, how often the file holds it, and the lines of the first of those (one more
  // than a save prints at most, so that the first one the save drops is among them).
  struct OwnComment {
    int most = 0;
    int64_t read = 0;
    std::vector<int32_t> lines;
  };
  std::unordered_map<std::string, OwnComment, StringHash, std::equal_to<>> ownComments_;
  // The line that set each header value last (title, artist, genre, BPM, base BPM, the three
  // levels, preview, wallpaper), and per definition table (WAV, BGA) and number the lines that
  // set its file and its comment last; negative where that line was counted already. 0: none.
  std::array<int32_t, 10> headerLines_{};
  std::array<std::vector<std::array<int32_t, 2>>, 2> definitionLines_;
  // Per measure, the line that set its length last (0: none).
  std::vector<int32_t> lengthLines_;

  std::unordered_map<uint64_t, LayerBook> books_;
  static constexpr size_t kMaxListedPlaces = size_t{1} << 18;
  size_t listed_ = 0;       // places listed in the books
  std::string_view line_;   // the line being read
  bool otherText_ = false;  // a line that is not blank and no chart line was kept as free text

  DocData& doc_;
  bool scratch_;
  int lanes_ = 0;  // last lane number that exists in both the lane table and the grid
  int ml_ = 3;     // digits of the measure field

  // Command symbols, separators and kept symbols. ASCII ones by byte; the others are listed
  // and stand in the cleaned line as byte 0x80 + their place in wideSyms_.
  size_t echoMin_ = SIZE_MAX, echoMax_ = 0;  // lengths of the echo lines
  std::array<bool, 256> kwFirst_{};          // first characters of the header and definition keywords
  std::array<bool, 128> hsym_{};
  std::array<bool, 128> ssym_{};
  std::array<bool, 128> osym_{};
  std::vector<std::string> wideSyms_;
  std::vector<uint8_t> wideH_, wideS_, wideO_;  // flags by place in wideSyms_

  // Upper-cased texts that make a separator acceptable, and the channel index of the cleaned
  // line: entries by cleaned name, and the distinct name lengths.
  // known_: 1 for a known channel text, 2 for the measure-length channel.
  NameIndex<uint8_t> known_;
  NameIndex<ChannelEntry> channels_;
  std::vector<size_t> nameLengths_;

  // Part-stacked lanes: per lane and measure, bit 0 front and bit 1 back reached by a line.
  bool stacked_ = false;
  std::vector<std::vector<uint8_t>> marks_;
  int64_t cells_ = 0;  // cells holding a record of their own

  std::array<uint8_t, 256> keep_{};     // byte -> cleaned byte, 0 when dropped
  std::array<uint8_t, 256> keepDot_{};  // the same, keeping "." (data of length lines)
  size_t maxKnown_ = 0;                 // longest text that makes a separator acceptable
  std::string cleanBuf_;
  std::string_view clean_;  // the cleaned line, one byte per character, in cleanBuf_
  bool lengthLine_ = false;
};

}  // namespace mk::chartread
