#include "bridge/method_cache.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace wyn {

namespace {

// The callbacks of the report classes met so far, so that a reply costs no
// lookup by name: two GetMethodID calls cost about as much as eight
// IsSameObject calls, a large share of a short reply's whole cost.
//
// Each pair of methods (one report layout) has a group of entries, one per
// report class kept. A container may hold many classes of one layout at once
// (several web applications, or an old class loader kept alive by a leak),
// and report classes come and go with the class loaders of the applications
// that use them: a group keeps up to kWays classes, and past that the next
// class takes the entry of one not used lately (a clock: a hit marks its
// entry, the hand clears marks and takes the first entry found unmarked), so
// a class seen once never pushes a busy one out for good. The entry of an
// unloaded class is never hit again, so it is among the first taken.
//
// Only IsSameObject can tell whether the report object's class is an
// entry's class, each call costs about 14 ns, and looking the two methods up
// costs about as much as eight of them. So a lookup tries:
// - the entry its thread likely wants: the one that followed, last time, the
//   class its thread met last (the same class again for a thread that decodes
//   one application's replies, the next one for applications taking turns),
//   then that last class; only while such guesses come true for the thread;
// - then every entry, when the group has no more than kProbes.
// Otherwise the methods are looked up, and the entry of a class kept is
// found by the IDs just looked up, without IsSameObject: a thread whose
// classes come in no order pays little more than without the cache (keeping
// the hints), and its guesses are checked there too, so that they are tried
// again once they would have come true.
//
// Why readers never use a stale method ID or a deleted class reference:
// - An entry's sequence is odd while a writer changes it and grows with
//   every change, so a reader that sees the same even sequence before and
//   after copying the fields has one consistent set (a seqlock). It uses the
//   IDs only if IsSameObject says the report object's class is the entry's
//   class, which keeps that class loaded until the call returns.
// - Only the thread that holds a group's writer flag changes its entries or
//   deletes its references. The flag is taken with one compare-and-swap and
//   never waited for: a thread that finds it held leaves the IDs uncached
//   this time and looks them up again next time.
// - Readers count themselves in a reader cell while they look at entries.
//   A writer that replaces an entry's class publishes the new entry at once
//   and puts the old reference on the group's retire list. Retired references
//   are deleted only when the flag's holder, outside any section of its own,
//   sees every cell at zero after the replacement: a reader counted after
//   that reads the new entry, never the old reference. A cell found busy
//   leaves the list for the next call of any thread, which tries again
//   without waiting.
// - The retire list has kRetired places. While it is full (a reader that
//   stays in its section, or cells never all idle at once) no entry is
//   replaced, so a group never holds more than kWays + kRetired weak
//   references.
constexpr size_t kGroups = 32;  // pairs of methods: more than the decoders have
constexpr size_t kWays = 64;
constexpr size_t kProbes = 8;
constexpr size_t kRetired = 16;
constexpr size_t kReaderCells = 16;
static_assert(kWays <= 64, "a lookup marks the ways it tried in 64 bits");
// A follower hint: the entry's index + 1, and whether it came true last time.
constexpr uint32_t kFollowerIndex = 0x7FFF;
constexpr uint32_t kFollowerSure = 0x8000;
static_assert(kGroups * kWays < kFollowerIndex, "an entry's index fits a follower hint");

struct Entry {
  // 0: never filled; odd: a writer is changing it; even: the fields are one set.
  std::atomic<uint32_t> sequence{0};
  // Hints only, never trusted: the index + 1 of the entry hit after this one
  // by the same thread last time, and the clock's mark.
  std::atomic<uint16_t> follower{0};
  std::atomic<uint8_t> used{0};
  std::atomic<jweak> reportClass{nullptr};
  std::atomic<jmethodID> headerId{nullptr};
  std::atomic<jmethodID> entryId{nullptr};
};

// One consistent copy of an entry's fields.
struct EntryView {
  jweak reportClass;
  jmethodID headerId;
  jmethodID entryId;
};

struct Group {
  // 0: free; 1: being claimed for a pair; 2: its pair is set for good. The
  // names and signatures are the decoders' string constants, kept by address.
  std::atomic<uint32_t> state{0};
  // The Method constants the pair was first met with, compared by address
  // before the texts are.
  std::atomic<const Method*> headerMethod{nullptr};
  std::atomic<const Method*> entryMethod{nullptr};
  std::atomic<const char*> headerName{nullptr};
  std::atomic<const char*> headerSignature{nullptr};
  std::atomic<const char*> entryName{nullptr};  // null for a report without entries
  std::atomic<const char*> entrySignature{nullptr};
  // Entries [0, filled) have been filled at least once.
  std::atomic<uint32_t> filled{0};
  std::atomic<uint32_t> retiredCount{0};
  // Held by the one thread that changes the entries or deletes references.
  alignas(64) std::atomic<bool> writer{false};
  // Only the writer flag's holder touches these.
  uint32_t hand = 0;
  jweak retired[kRetired] = {};
  alignas(64) Entry entries[kWays];
};

struct alignas(64) ReaderCell {
  std::atomic<uint32_t> readers{0};
  // The index + 1 of the entry whose class a thread of this cell met last,
  // and how well the guesses made from it came true (0 to kTrustMost).
  std::atomic<uint32_t> lastHit{0};
  std::atomic<uint32_t> trust{0};
};
constexpr uint32_t kTrusted = 2;
constexpr uint32_t kTrustMost = 3;

Group groups[kGroups];
ReaderCell readerCells[kReaderCells];

// Threads are told apart by their JNIEnv, which the VM gives each thread, so
// two threads seldom share a cell.
ReaderCell& CellOf(JNIEnv* env) {
  const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(env));
  return readerCells[(key * 0x9E3779B97F4A7C15ull) >> 60];
}
static_assert(kReaderCells == 16, "CellOf takes the top four bits");

// Counts the calling thread as a reader of the entries while it lives.
class ReadSection {
 public:
  explicit ReadSection(ReaderCell& cell) : cell_(cell) {
    cell_.readers.fetch_add(1, std::memory_order_seq_cst);
  }
  ~ReadSection() { cell_.readers.fetch_sub(1, std::memory_order_release); }
  ReadSection(const ReadSection&) = delete;
  ReadSection& operator=(const ReadSection&) = delete;

 private:
  ReaderCell& cell_;
};

// Holds a group's writer flag, if it was free.
class WriterClaim {
 public:
  explicit WriterClaim(Group& group) : group_(group) {
    bool expected = false;
    held_ = group_.writer.compare_exchange_strong(expected, true, std::memory_order_acquire,
                                                  std::memory_order_relaxed);
  }
  ~WriterClaim() {
    if (held_) group_.writer.store(false, std::memory_order_release);
  }
  WriterClaim(const WriterClaim&) = delete;
  WriterClaim& operator=(const WriterClaim&) = delete;
  bool held() const { return held_; }

 private:
  Group& group_;
  bool held_;
};

bool ReadEntry(const Entry& entry, EntryView* view) {
  // Sequentially consistent, like the reader's count before it and the
  // writer's publication: a reader counted after a drain saw its cell idle
  // reads what the writer published before.
  const uint32_t before = entry.sequence.load(std::memory_order_seq_cst);
  if (before == 0 || (before & 1u) != 0) return false;
  // A field written after a writer's odd sequence brings that sequence with
  // it, so the second read below sees the change.
  view->reportClass = entry.reportClass.load(std::memory_order_acquire);
  view->headerId = entry.headerId.load(std::memory_order_acquire);
  view->entryId = entry.entryId.load(std::memory_order_acquire);
  return entry.sequence.load(std::memory_order_relaxed) == before && view->reportClass != nullptr;
}

// Fills an entry; the caller holds the group's writer flag.
void WriteEntry(Entry* entry, jweak reportClass, jmethodID headerId, jmethodID entryId) {
  const uint32_t sequence = entry->sequence.load(std::memory_order_relaxed);
  entry->sequence.store(sequence + 1, std::memory_order_relaxed);
  // Released: a reader that sees one of these fields sees the odd sequence.
  entry->reportClass.store(reportClass, std::memory_order_release);
  entry->headerId.store(headerId, std::memory_order_release);
  entry->entryId.store(entryId, std::memory_order_release);
  entry->used.store(0, std::memory_order_relaxed);
  entry->follower.store(0, std::memory_order_relaxed);
  entry->sequence.store(sequence + 2, std::memory_order_seq_cst);
}

bool SameText(const char* kept, const char* wanted) {
  if (kept == wanted) return true;
  return kept != nullptr && wanted != nullptr && std::strcmp(kept, wanted) == 0;
}

bool SameMethods(const Group& group, const Method& header, const Method* entry) {
  return group.headerMethod.load(std::memory_order_relaxed) == &header &&
         group.entryMethod.load(std::memory_order_relaxed) == entry;
}

bool SameTexts(const Group& group, const Method& header, const Method* entry) {
  if (!SameText(group.headerName.load(std::memory_order_relaxed), header.name) ||
      !SameText(group.headerSignature.load(std::memory_order_relaxed), header.signature)) {
    return false;
  }
  const char* entryName = group.entryName.load(std::memory_order_relaxed);
  if (entry == nullptr) return entryName == nullptr;
  return SameText(entryName, entry->name) &&
         SameText(group.entrySignature.load(std::memory_order_relaxed), entry->signature);
}

// The group of a pair of methods; with `claim`, a free group is set for it
// when it has none yet. Null when there is none, or when the group in its
// place is being set for a pair right now (the caller then goes uncached
// once rather than make a second group for the same pair).
Group* FindGroup(const Method& header, const Method* entry, bool claim) {
  // The decoders' methods are constants, so their addresses tell the pairs
  // apart cheaply; a group is still matched by names and signatures.
  const uint64_t key = reinterpret_cast<uintptr_t>(&header) ^
                       (reinterpret_cast<uintptr_t>(entry) * 0x9E3779B97F4A7C15ull);
  const size_t home = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 59) % kGroups;
  for (size_t i = 0; i < kGroups; ++i) {
    Group& group = groups[(home + i) % kGroups];
    uint32_t state = group.state.load(std::memory_order_acquire);
    if (state == 0) {
      if (!claim || !group.state.compare_exchange_strong(state, 1, std::memory_order_relaxed)) {
        return nullptr;
      }
      group.headerMethod.store(&header, std::memory_order_relaxed);
      group.entryMethod.store(entry, std::memory_order_relaxed);
      group.headerName.store(header.name, std::memory_order_relaxed);
      group.headerSignature.store(header.signature, std::memory_order_relaxed);
      group.entryName.store(entry != nullptr ? entry->name : nullptr, std::memory_order_relaxed);
      group.entrySignature.store(entry != nullptr ? entry->signature : nullptr,
                                 std::memory_order_relaxed);
      group.state.store(2, std::memory_order_release);
      return &group;
    }
    if (state == 1) return nullptr;
    if (SameMethods(group, header, entry) || SameTexts(group, header, entry)) return &group;
  }
  return nullptr;
}

uint32_t IndexOf(const Group& group, size_t way) {
  return static_cast<uint32_t>(static_cast<size_t>(&group - groups) * kWays + way);
}

Entry* EntryAt(uint32_t index) {
  return index < kGroups * kWays ? &groups[index / kWays].entries[index % kWays] : nullptr;
}

// The way of `index` when that entry belongs to `group`, else kWays.
size_t WayIn(const Group& group, uint32_t index) {
  const uint32_t first = IndexOf(group, 0);
  return index >= first && index < first + kWays ? index - first : kWays;
}

// The ways of `group` that the cell's thread likely wants next, from the
// entry `last` (index + 1) it met last; kWays where there is no guess.
struct Guess {
  size_t ways[2] = {kWays, kWays};
  bool Has(size_t way) const { return way == ways[0] || way == ways[1]; }
};

Guess GuessNext(uint32_t last, const Group& group) {
  Guess guess;
  if (const Entry* previous = last != 0 ? EntryAt(last - 1) : nullptr) {
    const uint32_t follower = previous->follower.load(std::memory_order_relaxed) & kFollowerIndex;
    if (follower != 0) guess.ways[0] = WayIn(group, follower - 1);
    guess.ways[1] = WayIn(group, last - 1);
  }
  return guess;
}

// Remembers that the cell's thread met the class of `way` after the class of
// the entry `last` (index + 1, 0 for none), and whether `guess` had it, when
// given: the hints of the next lookup. A follower confirmed once is kept
// through one other class, so that the class after a batch of replies of one
// class does not make the next batch mispredict. Written only when they
// change, so a steady pattern writes nothing.
void NoteHit(ReaderCell& cell, uint32_t last, const Guess* guess, const Group& group, size_t way) {
  const uint32_t hit = IndexOf(group, way) + 1;
  if (Entry* previous = last != 0 ? EntryAt(last - 1) : nullptr) {
    const uint32_t follower = previous->follower.load(std::memory_order_relaxed);
    uint32_t next = hit;
    if ((follower & kFollowerIndex) == hit) {
      next = hit | kFollowerSure;
    } else if ((follower & kFollowerSure) != 0) {
      next = follower & kFollowerIndex;
    }
    if (next != follower) previous->follower.store(static_cast<uint16_t>(next), std::memory_order_relaxed);
  }
  if (last != hit) cell.lastHit.store(hit, std::memory_order_relaxed);
  if (guess == nullptr) return;
  const uint32_t trust = cell.trust.load(std::memory_order_relaxed);
  uint32_t now = trust;
  if (guess->Has(way)) {
    if (trust < kTrustMost) ++now;
  } else if (trust > 0) {
    --now;
  }
  if (now != trust) cell.trust.store(now, std::memory_order_relaxed);
}

void MarkUsed(Entry& entry) {
  if (entry.used.load(std::memory_order_relaxed) == 0) entry.used.store(1, std::memory_order_relaxed);
}

// Tries the guesses, while they come true for the cell's thread, and every
// entry of a group of no more than kProbes. A lookup with nothing to try
// does not count itself as a reader.
bool Probe(JNIEnv* env, ReaderCell& cell, Group& group, jclass reportClass, jmethodID* headerId,
           jmethodID* entryId, BoundSearch* search) {
  const uint32_t last = cell.lastHit.load(std::memory_order_relaxed);
  const Guess guess = GuessNext(last, group);
  search->last = last;
  search->guess[0] = guess.ways[0];
  search->guess[1] = guess.ways[1];
  // Judged by the guess made, whether or not it is tried.
  const Guess tried = cell.trust.load(std::memory_order_relaxed) >= kTrusted ? guess : Guess();
  const size_t filled = group.filled.load(std::memory_order_acquire);
  const size_t scanned = filled <= kProbes ? filled : 0;
  if (scanned == 0 && tried.ways[0] == kWays && tried.ways[1] == kWays) return false;
  const ReadSection section(cell);
  uint64_t seen = 0;
  for (size_t i = 0; i < 2 + scanned; ++i) {
    const size_t way = i < 2 ? tried.ways[i] : i - 2;
    if (way >= kWays || (seen >> way & 1u) != 0) continue;
    seen |= uint64_t{1} << way;
    Entry& candidate = group.entries[way];
    EntryView view;
    if (!ReadEntry(candidate, &view)) continue;
    if (!env->IsSameObject(view.reportClass, reportClass)) continue;
    *headerId = view.headerId;
    *entryId = view.entryId;
    NoteHit(cell, last, &guess, group, way);
    MarkUsed(candidate);
    return true;
  }
  return false;
}

// The way of the entry with these IDs, just looked up for the class; kWays
// when there is none. No JNI call: an entry with both IDs is the class's,
// or a class's that shares them (a subclass that overrides neither method,
// which then goes uncached as if the cache were full).
size_t KeptWay(const Group& group, jmethodID headerId, jmethodID entryId) {
  const size_t filled = group.filled.load(std::memory_order_acquire);
  for (size_t way = 0; way < filled; ++way) {
    const Entry& candidate = group.entries[way];
    if (candidate.headerId.load(std::memory_order_relaxed) != headerId) continue;
    EntryView view;
    if (ReadEntry(candidate, &view) && view.headerId == headerId && view.entryId == entryId) return way;
  }
  return kWays;
}

// Deletes the retired references if no reader can hold one. The caller
// holds the group's writer flag and is in no read section.
void Drain(JNIEnv* env, Group& group) {
  const uint32_t count = group.retiredCount.load(std::memory_order_relaxed);
  if (count == 0) return;
  for (const ReaderCell& cell : readerCells) {
    if (cell.readers.load(std::memory_order_seq_cst) != 0) return;  // next time
  }
  for (uint32_t i = 0; i < count; ++i) {
    env->DeleteWeakGlobalRef(group.retired[i]);
    group.retired[i] = nullptr;
  }
  group.retiredCount.store(0, std::memory_order_relaxed);
}

// The way the clock hand gives: the first entry found unmarked, clearing
// the marks it passes. The caller holds the group's writer flag.
size_t ClockVictim(Group& group) {
  for (size_t step = 0; step < 2 * kWays; ++step) {
    const size_t way = group.hand;
    group.hand = static_cast<uint32_t>((way + 1) % kWays);
    Entry& candidate = group.entries[way];
    if (candidate.used.load(std::memory_order_relaxed) == 0) return way;
    candidate.used.store(0, std::memory_order_relaxed);
  }
  // Readers marked every entry again while the hand went round twice.
  const size_t way = group.hand;
  group.hand = static_cast<uint32_t>((way + 1) % kWays);
  return way;
}

// Keeps the class in a new entry, or in the clock's victim when the group is
// full. The caller holds the group's writer flag.
void Insert(JNIEnv* env, ReaderCell& cell, Group& group, jclass reportClass, jmethodID headerId,
            jmethodID entryId) {
  // Kept meanwhile by another thread: one entry per class.
  if (KeptWay(group, headerId, entryId) != kWays) return;
  const uint32_t filled = group.filled.load(std::memory_order_relaxed);
  size_t way = filled;
  if (filled == kWays) {
    if (group.retiredCount.load(std::memory_order_relaxed) == kRetired) {
      Drain(env, group);
      if (group.retiredCount.load(std::memory_order_relaxed) == kRetired) return;
    }
    way = ClockVictim(group);
  }
  const jweak weak = env->NewWeakGlobalRef(reportClass);
  if (weak == nullptr) {
    // Only memory is short (the VM's OutOfMemoryError is cleared): the reply
    // goes on without the cache.
    env->ExceptionClear();
    return;
  }
  Entry& target = group.entries[way];
  const jweak old = target.reportClass.load(std::memory_order_relaxed);
  WriteEntry(&target, weak, headerId, entryId);
  if (old != nullptr) {
    const uint32_t count = group.retiredCount.load(std::memory_order_relaxed);
    group.retired[count] = old;
    group.retiredCount.store(count + 1, std::memory_order_relaxed);
  }
  if (way == filled) group.filled.store(filled + 1, std::memory_order_release);
  // A class new to the group proves no guess wrong or right.
  NoteHit(cell, cell.lastHit.load(std::memory_order_relaxed), nullptr, group, way);
}

}  // namespace

bool FindBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
               jmethodID* headerId, jmethodID* entryId, BoundSearch* search) {
  Group* group = FindGroup(header, entry, false);
  *search = BoundSearch();
  search->group = group;
  search->guess[0] = search->guess[1] = kWays;
  if (group == nullptr) return false;
  ReaderCell& cell = CellOf(env);
  const bool found = Probe(env, cell, *group, reportClass, headerId, entryId, search);
  if (group->retiredCount.load(std::memory_order_relaxed) != 0) {
    const WriterClaim claim(*group);
    if (claim.held()) Drain(env, *group);
  }
  return found;
}

void RememberBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
                   jmethodID headerId, jmethodID entryId, const BoundSearch& search) {
  Group* group = static_cast<Group*>(search.group);
  if (group == nullptr) group = FindGroup(header, entry, true);
  if (group == nullptr) return;
  ReaderCell& cell = CellOf(env);
  const size_t kept = KeptWay(*group, headerId, entryId);
  if (kept != kWays) {
    // Kept, but not tried by the lookup: what the thread's guesses say next.
    Guess guess;
    guess.ways[0] = search.guess[0];
    guess.ways[1] = search.guess[1];
    NoteHit(cell, search.last, &guess, *group, kept);
    MarkUsed(group->entries[kept]);
    return;
  }
  const WriterClaim claim(*group);
  if (!claim.held()) return;  // another thread is changing this pair's entries
  Insert(env, cell, *group, reportClass, headerId, entryId);
  Drain(env, *group);
}

}  // namespace wyn
