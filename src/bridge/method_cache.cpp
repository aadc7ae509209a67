#include "bridge/method_cache.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace wyn {

namespace {

// The callbacks of the report classes met so far, so that a reply costs no
// lookup by name: two GetMethodID calls cost a few hundred nanoseconds, a
// large share of a short reply's whole cost. Report classes come and go with
// the class loaders of the web applications that use them, so a slot whose
// class has been unloaded is taken again by the next class that needs one.
//
// Why readers never use a stale method ID or a deleted class reference:
// - A slot's sequence is odd while a writer holds it and grows with every
//   change, so a reader that sees the same even sequence before and after
//   copying the fields has one consistent set (a seqlock). It then uses the
//   IDs only if IsSameObject says the report object's class is the slot's
//   class, which keeps that class loaded until the call returns.
// - A writer takes a slot only when its class reference is cleared (the
//   class is gone), by moving the sequence it read to odd.
// - Readers count themselves in a reader cell while they look at slots. The
//   writer deletes the old class reference only after it has seen every cell
//   at zero once since it took the slot: a reader counted after that reads
//   the new sequence and never the old reference. If a cell stays busy, the
//   writer gives the slot back unchanged instead.
constexpr size_t kBoundSlots = 64;
constexpr size_t kBoundProbes = 8;
constexpr size_t kReaderCells = 16;
constexpr int kAwaitYields = 1000;

struct BoundSlot {
  // 0: never filled; odd: held by a writer; even: the fields are one set.
  std::atomic<uint32_t> sequence{0};
  // String constants of the decoders; the entry's are null for a report
  // without an add-entry method, the header's for a slot left empty.
  std::atomic<const char*> headerName{nullptr};
  std::atomic<const char*> headerSignature{nullptr};
  std::atomic<const char*> entryName{nullptr};
  std::atomic<const char*> entrySignature{nullptr};
  std::atomic<jweak> reportClass{nullptr};
  std::atomic<jmethodID> headerId{nullptr};
  std::atomic<jmethodID> entryId{nullptr};
};

// One consistent copy of a slot's fields.
struct SlotView {
  uint32_t sequence;
  const char* headerName;
  const char* headerSignature;
  const char* entryName;
  const char* entrySignature;
  jweak reportClass;
  jmethodID headerId;
  jmethodID entryId;
};

struct alignas(64) ReaderCell {
  std::atomic<uint32_t> readers{0};
};

BoundSlot boundSlots[kBoundSlots];
ReaderCell readerCells[kReaderCells];

// Counts the calling thread as a reader of the slots while it lives. Threads
// are told apart by their JNIEnv, which the VM gives each thread, so two
// threads seldom share a cell.
class ReadSection {
 public:
  explicit ReadSection(JNIEnv* env) : cell_(CellOf(env)) {
    cell_.readers.fetch_add(1, std::memory_order_seq_cst);
  }
  ~ReadSection() { cell_.readers.fetch_sub(1, std::memory_order_release); }
  ReadSection(const ReadSection&) = delete;
  ReadSection& operator=(const ReadSection&) = delete;

 private:
  static ReaderCell& CellOf(JNIEnv* env) {
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(env));
    return readerCells[(key * 0x9E3779B97F4A7C15ull) >> 60];
  }

  ReaderCell& cell_;
};
static_assert(kReaderCells == 16, "ReadSection::CellOf takes the top four bits");

void YieldThread() {
#ifdef _WIN32
  SwitchToThread();
#else
  sched_yield();
#endif
}

// Whether every reader cell has been seen at zero since the caller took its
// slot. False when a cell stayed busy (a reader's thread descheduled, or
// stopped by the VM, inside its section).
bool AwaitReaders() {
  int yields = 0;
  for (ReaderCell& cell : readerCells) {
    while (cell.readers.load(std::memory_order_seq_cst) != 0) {
      if (++yields > kAwaitYields) return false;
      YieldThread();
    }
  }
  return true;
}

enum class SlotRead { kNeverFilled, kBusy, kRead };

SlotRead ReadSlot(const BoundSlot& slot, SlotView* view) {
  const uint32_t before = slot.sequence.load(std::memory_order_seq_cst);
  if (before == 0) return SlotRead::kNeverFilled;
  if ((before & 1u) != 0) return SlotRead::kBusy;
  view->headerName = slot.headerName.load(std::memory_order_relaxed);
  view->headerSignature = slot.headerSignature.load(std::memory_order_relaxed);
  view->entryName = slot.entryName.load(std::memory_order_relaxed);
  view->entrySignature = slot.entrySignature.load(std::memory_order_relaxed);
  view->reportClass = slot.reportClass.load(std::memory_order_relaxed);
  view->headerId = slot.headerId.load(std::memory_order_relaxed);
  view->entryId = slot.entryId.load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (slot.sequence.load(std::memory_order_relaxed) != before) return SlotRead::kBusy;
  view->sequence = before;
  return SlotRead::kRead;
}

// Fills a slot the caller holds (odd sequence) and publishes it.
void WriteSlot(BoundSlot* slot, uint32_t held, const Method* header, const Method* entry,
               jweak reportClass, jmethodID headerId, jmethodID entryId) {
  slot->headerName.store(header != nullptr ? header->name : nullptr, std::memory_order_relaxed);
  slot->headerSignature.store(header != nullptr ? header->signature : nullptr,
                              std::memory_order_relaxed);
  slot->entryName.store(entry != nullptr ? entry->name : nullptr, std::memory_order_relaxed);
  slot->entrySignature.store(entry != nullptr ? entry->signature : nullptr,
                             std::memory_order_relaxed);
  slot->reportClass.store(reportClass, std::memory_order_relaxed);
  slot->headerId.store(headerId, std::memory_order_relaxed);
  slot->entryId.store(entryId, std::memory_order_relaxed);
  slot->sequence.store(held + 1, std::memory_order_release);
}

bool SameText(const char* kept, const char* wanted) {
  if (kept == wanted) return true;
  return kept != nullptr && wanted != nullptr && std::strcmp(kept, wanted) == 0;
}

bool Keeps(const SlotView& view, const Method& header, const Method* entry) {
  if (view.headerName == nullptr) return false;  // left empty
  if (!SameText(view.headerName, header.name) ||
      !SameText(view.headerSignature, header.signature)) {
    return false;
  }
  if (entry == nullptr) return view.entryName == nullptr;
  return SameText(view.entryName, entry->name) && SameText(view.entrySignature, entry->signature);
}

// Where the probes for a pair of methods begin. The decoders' methods are
// constants, so their addresses tell the pairs apart cheaply; a slot is
// still matched by names and signatures, so this only decides where the
// search starts.
size_t FirstSlot(const Method& header, const Method* entry) {
  const uint64_t key = reinterpret_cast<uintptr_t>(&header) ^
                       (reinterpret_cast<uintptr_t>(entry) * 0x9E3779B97F4A7C15ull);
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 58) % kBoundSlots;
}

}  // namespace

bool FindBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
               jmethodID* headerId, jmethodID* entryId) {
  const ReadSection section(env);
  const size_t first = FirstSlot(header, entry);
  for (size_t i = 0; i < kBoundProbes; ++i) {
    SlotView view;
    const SlotRead read = ReadSlot(boundSlots[(first + i) % kBoundSlots], &view);
    if (read == SlotRead::kNeverFilled) return false;  // slots fill in probe order
    if (read == SlotRead::kBusy || !Keeps(view, header, entry)) continue;
    if (env->IsSameObject(view.reportClass, reportClass)) {
      *headerId = view.headerId;
      *entryId = view.entryId;
      return true;
    }
  }
  return false;
}

// Takes the first slot within the probes that was never filled or whose
// class is gone; when there is none (every slot's class still loaded), the
// IDs are not kept and the next reply of this class tries again.
void RememberBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
                   jmethodID headerId, jmethodID entryId) {
  BoundSlot* slot = nullptr;
  uint32_t sequence = 0;
  {
    const ReadSection section(env);
    const size_t first = FirstSlot(header, entry);
    for (size_t i = 0; i < kBoundProbes; ++i) {
      BoundSlot& probe = boundSlots[(first + i) % kBoundSlots];
      SlotView view;
      const SlotRead read = ReadSlot(probe, &view);
      if (read == SlotRead::kNeverFilled) {
        if (slot == nullptr) {
          slot = &probe;
          sequence = 0;
        }
        break;
      }
      if (read == SlotRead::kBusy) continue;
      if (Keeps(view, header, entry) && env->IsSameObject(view.reportClass, reportClass)) {
        return;  // kept meanwhile by another thread
      }
      if (slot == nullptr && env->IsSameObject(view.reportClass, nullptr)) {
        slot = &probe;
        sequence = view.sequence;
      }
    }
    if (slot == nullptr) return;
    // Unchanged since it was read, or another writer came first.
    if (!slot->sequence.compare_exchange_strong(sequence, sequence + 1,
                                                std::memory_order_seq_cst)) {
      return;
    }
  }
  const uint32_t held = sequence + 1;
  // No field written from here on is seen by a reader before the odd sequence.
  std::atomic_thread_fence(std::memory_order_release);
  const jweak old = slot->reportClass.load(std::memory_order_relaxed);
  if (old != nullptr) {
    if (!AwaitReaders()) {
      slot->sequence.store(held + 1, std::memory_order_release);  // as it was; taken later
      return;
    }
    env->DeleteWeakGlobalRef(old);
  }
  const jweak weak = env->NewWeakGlobalRef(reportClass);
  if (weak == nullptr) {
    // Only memory is short (the VM's OutOfMemoryError is cleared): the reply
    // goes on without the cache, and the slot is left empty for another.
    env->ExceptionClear();
    WriteSlot(slot, held, nullptr, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  WriteSlot(slot, held, &header, entry, weak, headerId, entryId);
}

}  // namespace wyn
