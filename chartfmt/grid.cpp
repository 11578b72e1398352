// Copy-on-write measure cells of one lane.
#include "chartfmt/grid.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <stdexcept>

#include "chartfmt/cellpool.h"

namespace mk {

namespace {

using Entry = CellLayer::Entry;

// Takes room for cap entries from the cell pool; GiveEntries must be handed the same cap, which is
// why cap_ always records the exact size taken.
Entry* TakeEntries(size_t cap) { return static_cast<Entry*>(cellpool::Take(cap * sizeof(Entry), alignof(Entry))); }

void GiveEntries(Entry* p, size_t cap) noexcept { cellpool::Give(p, cap * sizeof(Entry), alignof(Entry)); }

// Binary search over entries kept in rising tick order: the first entry whose tick is at least t,
// or e when every tick is below t.
const Entry* FirstAtOrAfter(const Entry* b, const Entry* e, size_t t) {
  return std::lower_bound(b, e, t, [](const Entry& x, size_t y) { return x.Tick < y; });
}

}  // namespace

// The new layer starts empty and inline, so the assignment takes a pool record only when o holds
// more than kInline entries.
CellLayer::CellLayer(const CellLayer& o) { *this = o; }

CellLayer::CellLayer(CellLayer&& o) noexcept { Steal(o); }

// Reuses the room this layer already has whenever it fits o's entries; otherwise takes room for
// exactly o.n_. For example, a layer with heap room for 8 copying 5 entries keeps its 8.
CellLayer& CellLayer::operator=(const CellLayer& o) {
  if (this == &o) return *this;
  if (cap_ < o.n_) {
    Release();
    heap_ = TakeEntries(o.n_);
    cap_ = o.n_;
  }
  std::memcpy(Data(), o.Data(), o.n_ * sizeof(Entry));
  n_ = o.n_;
  return *this;
}

CellLayer& CellLayer::operator=(CellLayer&& o) noexcept {
  if (this == &o) return *this;
  Release();
  Steal(o);
  return *this;
}

// The caller must have released this layer's record first. o's heap pointer is taken and o set
// back to inline, so o's destructor gives nothing back to the pool.
void CellLayer::Steal(CellLayer& o) noexcept {
  n_ = o.n_;
  cap_ = o.cap_;
  if (o.Inline()) {
    std::memcpy(in_, o.in_, sizeof(in_));
  } else {
    heap_ = o.heap_;
    o.cap_ = kInline;
  }
  o.n_ = 0;
}

void CellLayer::Release() noexcept {
  if (!Inline()) GiveEntries(heap_, cap_);
  cap_ = kInline;
  n_ = 0;
}

// in_ and heap_ share storage, so the old pointer is saved before the entries are copied over it,
// and given back only afterwards.
void CellLayer::Regrow(size_t cap) {
  assert(cap >= n_ && cap <= kCellSlots);
  if (cap <= kInline) {
    if (Inline()) return;
    Entry* old = heap_;
    const size_t oldCap = cap_;
    std::memcpy(in_, old, n_ * sizeof(Entry));
    cap_ = kInline;
    GiveEntries(old, oldCap);
    return;
  }
  // The new room is exactly cap entries. The largest cap, kCellSlots (193), still fits cap_'s
  // uint8_t.
  Entry* room = TakeEntries(cap);
  std::memcpy(room, Data(), n_ * sizeof(Entry));
  if (!Inline()) GiveEntries(heap_, cap_);
  heap_ = room;
  cap_ = static_cast<uint8_t>(cap);
}

// Clamped to kCellSlots because a layer holds at most one entry per tick. It never shrinks the
// room.
void CellLayer::Reserve(size_t n) {
  n = std::min<size_t>(n, kCellSlots);
  if (n > cap_) Regrow(n);
}

// Up to 8 entries are scanned in order, stopping at the first tick at or past t; more are binary
// searched. A tick with no entry reads 0.
int16_t CellLayer::Get(size_t t) const {
  assert(t < kCellSlots);
  const Entry* b = Data();
  const Entry* e = b + n_;
  if (n_ <= 8) {
    for (; b != e; ++b)
      if (b->Tick >= t) return b->Tick == t ? b->Value : int16_t{0};
    return 0;
  }
  const Entry* it = FirstAtOrAfter(b, e, t);
  return it != e && it->Tick == t ? it->Value : int16_t{0};
}

// Empty layers and ticks past the last held one skip the search and append at the end. An existing
// tick is overwritten, or, when v is 0, removed by shifting the later entries left. A new tick
// written with 0 stores nothing.
int16_t CellLayer::Set(size_t t, int16_t v) {
  assert(t < kCellSlots);
  const auto tick = static_cast<uint8_t>(t);
  Entry* b = Data();
  Entry* it = b + n_;
  if (n_ != 0 && b[n_ - 1].Tick >= tick) {
    it = const_cast<Entry*>(FirstAtOrAfter(b, b + n_, t));
    if (it->Tick == tick) {
      const int16_t was = it->Value;
      if (v != 0) {
        it->Value = v;
      } else {
        std::memmove(it, it + 1, static_cast<size_t>(b + n_ - it - 1) * sizeof(Entry));
        --n_;
      }
      return was;
    }
  }
  if (v == 0) return 0;
  // Kept as an offset because Regrow moves the entries and leaves it pointing into the old room.
  const size_t at = static_cast<size_t>(it - b);
  if (n_ == cap_) {
    // Growth doubles with a floor of 8: 3 inline, then 8, 16, 32, 64, 128, then the cap of 193.
    Regrow(std::min<size_t>(kCellSlots, std::max<size_t>(2 * cap_, 8)));
    b = Data();
  }
  std::memmove(b + at + 1, b + at, (n_ - at) * sizeof(Entry));
  b[at] = Entry{tick, v};
  ++n_;
  return 0;
}

// When the first new tick lies past the last held tick, the entries are appended. Otherwise both
// rising lists are merged into a stack buffer of kCellSlots, which always fits their union. For
// example, held {4:1, 10:2} merged with {10:3, 20:5} gives {4:1, 10:3, 20:5} and returns 1.
size_t CellLayer::Merge(const Entry* in, size_t n) {
  if (n == 0) return 0;
  if (n_ == 0 || Data()[n_ - 1].Tick < in[0].Tick) {  // after every tick held: appended
    Reserve(n_ + n);
    std::memcpy(Data() + n_, in, n * sizeof(Entry));
    n_ = static_cast<uint8_t>(n_ + n);
    return 0;
  }
  Entry out[kCellSlots];
  const Entry* e = Data();
  size_t i = 0, j = 0, k = 0, replaced = 0;
  while (i < n_ && j < n) {
    if (e[i].Tick < in[j].Tick) {
      out[k++] = e[i++];
    } else {
      if (e[i].Tick == in[j].Tick) {  // the new value replaces the old one
        replaced += e[i].Value != in[j].Value;
        ++i;
      }
      out[k++] = in[j++];
    }
  }
  while (i < n_) out[k++] = e[i++];
  while (j < n) out[k++] = in[j++];
  // With n_ at 0, a Regrow inside Reserve copies nothing, since out already holds every entry.
  n_ = 0;  // nothing of the old entries needs keeping now
  Reserve(k);
  std::memcpy(Data(), out, k * sizeof(Entry));
  n_ = static_cast<uint8_t>(k);
  return replaced;
}

// The record starts with a count of 1. If copying the cell throws, the pool room is given back
// before the exception goes on.
MesList::CellRef MesList::CellRef::Make(const MesData& cell) {
  void* p = cellpool::Take(sizeof(Record), alignof(Record));
  CellRef ref;
  try {
    ref.r_ = new (p) Record{cell};
  } catch (...) {
    cellpool::Give(p, sizeof(Record), alignof(Record));
    throw;
  }
  return ref;
}

// Only the holder whose decrement takes the count from 1 to 0 destroys the record and returns it
// to the pool.
void MesList::CellRef::reset() noexcept {
  Record* r = r_;
  r_ = nullptr;
  if (!r || r->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  r->~Record();
  cellpool::Give(r, sizeof(Record), alignof(Record));
}

const MesData& MesList::Empty() {
  static const MesData empty{};
  return empty;
}

// Unshares three levels in order: the block list, then the block, then the cell. Copying a shared
// list leaves its blocks shared, and copying a block leaves its cells shared, so each copy forces
// the next. For example, Write(70) on a shared list copies the list, block 1 and the cell at slot
// 6; the block's other 63 cells stay shared.
MesData& MesList::Write(size_t m) {
  assert(m < size_);
  const size_t bi = m / kBlock;
  if (!blocks_)
    blocks_ = std::make_shared<Blocks>();
  else if (blocks_.use_count() > 1)
    blocks_ = std::make_shared<Blocks>(*blocks_);
  Blocks& blocks = *blocks_;
  if (blocks.size() <= bi) blocks.resize(bi + 1);
  std::shared_ptr<Block>& block = blocks[bi];
  if (!block)
    block = std::make_shared<Block>();
  else if (block.use_count() > 1)
    block = std::make_shared<Block>(*block);
  CellRef& cell = (*block)[m % kBlock];
  if (!cell)
    cell = CellRef::Make(Empty());
  else if (cell.Shared())
    cell = CellRef::Make(*cell);
  return *cell;
}

// The record itself is freed only if no other list still references it.
void MesList::Clear(size_t m) {
  if (!Stored(m)) return;
  if (blocks_.use_count() > 1) blocks_ = std::make_shared<Blocks>(*blocks_);
  std::shared_ptr<Block>& block = (*blocks_)[m / kBlock];
  if (block.use_count() > 1) block = std::make_shared<Block>(*block);
  (*block)[m % kBlock].reset();
}

// Growing needs no work, because shrinking already dropped every cell past the end.
void MesList::resize(size_t n) {
  if (n >= size_ || !blocks_) {
    size_ = n;
    if (n == 0) blocks_.reset();
    return;
  }
  // Shrinking: drop whole blocks past the end and the cells past the end in the last block, so
  // that growing again brings back empty measures.
  size_ = n;
  if (n == 0) {
    blocks_.reset();
    return;
  }
  // For n = 70, keep is 2 and cut is 6: blocks from index 2 on are dropped and cells 6..63 of
  // block 1 are reset. For n = 128, cut is 0 and only whole blocks are dropped.
  const size_t keep = (n + kBlock - 1) / kBlock;
  const size_t cut = n % kBlock;
  const bool tail = cut != 0 && keep <= blocks_->size() && (*blocks_)[keep - 1];
  // When nothing is stored past the new end, the shared block list is left unshared.
  if (blocks_->size() <= keep && !tail) return;
  if (blocks_.use_count() > 1) blocks_ = std::make_shared<Blocks>(*blocks_);
  if (blocks_->size() > keep) blocks_->resize(keep);
  if (tail) {
    std::shared_ptr<Block>& block = (*blocks_)[keep - 1];
    if (block.use_count() > 1) block = std::make_shared<Block>(*block);
    for (size_t i = cut; i < kBlock; ++i) (*block)[i].reset();
  }
}

const MesData& MesList::at(size_t m) const {
  if (m >= size_) throw std::out_of_range("MesList::at");
  return (*this)[m];
}

// Measures at or past this index have no block, so Insert and Erase need not move them.
size_t MesList::StoredEnd() const {
  if (!blocks_) return 0;
  return std::min(size_, blocks_->size() * kBlock);
}

MesList::CellRef MesList::Ref(size_t m) const {
  if (!blocks_ || m / kBlock >= blocks_->size()) return {};
  const Block* b = (*blocks_)[m / kBlock].get();
  return b ? (*b)[m % kBlock] : CellRef();
}

// Storing an empty reference where none is stored would only allocate and unshare for nothing.
void MesList::SetRef(size_t m, CellRef cell) {
  if (!cell && !Stored(m)) return;
  if (!blocks_)
    blocks_ = std::make_shared<Blocks>();
  else if (blocks_.use_count() > 1)
    blocks_ = std::make_shared<Blocks>(*blocks_);
  Blocks& blocks = *blocks_;
  const size_t bi = m / kBlock;
  if (blocks.size() <= bi) blocks.resize(bi + 1);
  std::shared_ptr<Block>& block = blocks[bi];
  if (!block)
    block = std::make_shared<Block>();
  else if (block.use_count() > 1)
    block = std::make_shared<Block>(*block);
  (*block)[m % kBlock] = std::move(cell);
}

// References move back to front, so each one is read before its slot is overwritten.
void MesList::Insert(size_t m) {
  assert(m <= size_);
  const size_t end = StoredEnd();
  ++size_;
  for (size_t i = end; i > m; --i) SetRef(i, Ref(i - 1));
  SetRef(m, CellRef());
}

// For example, with size 3, Erase(1) moves cell 2 to 1, clears 2, and the list shrinks to 2.
void MesList::Erase(size_t m) {
  assert(m < size_);
  const size_t end = StoredEnd();
  for (size_t i = m; i + 1 < end; ++i) SetRef(i, Ref(i + 1));
  if (m < end) SetRef(end - 1, CellRef());
  resize(size_ - 1);
}

bool MesList::Stored(size_t m) const {
  if (!blocks_ || m >= size_ || m / kBlock >= blocks_->size()) return false;
  const Block* b = (*blocks_)[m / kBlock].get();
  return b && static_cast<bool>((*b)[m % kBlock]);
}

size_t MesList::StoredCells() const {
  if (!blocks_) return 0;
  size_t n = 0;
  for (const auto& b : *blocks_)
    if (b)
      for (const auto& c : *b) n += c ? 1 : 0;
  return n;
}

// Each block list, block and record is counted once by address. A list whose block list was
// already seen adds nothing, because its blocks were counted with it.
size_t MesList::HeldBytes(std::unordered_set<const void*>& seen) const {
  if (!blocks_ || !seen.insert(blocks_.get()).second) return 0;
  size_t n = sizeof(Blocks) + blocks_->capacity() * sizeof(std::shared_ptr<Block>);
  for (const auto& b : *blocks_) {
    if (!b || !seen.insert(b.get()).second) continue;
    n += sizeof(Block);
    for (const CellRef& c : *b)
      if (c && seen.insert(c.get()).second)
        n += sizeof(Record) + c.get()->Obj.HeapBytes() + c.get()->BackObj.HeapBytes();
  }
  return n;
}

// Cells that are the same record, including every empty measure, are equal without comparing their
// contents.
bool MesList::operator==(const MesList& o) const {
  if (size_ != o.size_) return false;
  for (size_t m = 0; m < size_; ++m) {
    const MesData& a = (*this)[m];
    const MesData& b = o[m];
    if (&a != &b && !(a == b)) return false;
  }
  return true;
}

}  // namespace mk
