#include "bridge/method_cache.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace wyn {

namespace {

// The callbacks of the report classes met so far, so that a reply costs no
// lookup by name: two GetMethodID calls cost a few hundred nanoseconds, a
// large share of a short reply's whole cost. A slot is claimed and filled
// once, published with a release store, and never changed or emptied while
// the library is loaded, so readers take no lock. A slot names its class by a
// weak reference: once that class is unloaded the slot matches no class
// again, and its method IDs are never used.
constexpr size_t kBoundSlots = 64;
constexpr size_t kBoundProbes = 8;
constexpr size_t kNameWidth = 48;
constexpr size_t kSignatureWidth = 160;

enum : int { kSlotFree = 0, kSlotFilling = 1, kSlotReady = 2 };

struct BoundMethod {
  char name[kNameWidth];
  char signature[kSignatureWidth];
};

struct BoundSlot {
  std::atomic<int> state;
  BoundMethod header;
  BoundMethod entry;  // empty name: the report has no add-entry method
  jweak reportClass;
  jmethodID headerId;
  jmethodID entryId;
};

BoundSlot boundSlots[kBoundSlots];

bool Fits(const Method& method) {
  return std::strlen(method.name) < kNameWidth && std::strlen(method.signature) < kSignatureWidth;
}

bool SameMethod(const BoundMethod& bound, const Method* method) {
  if (method == nullptr) return bound.name[0] == '\0';
  return std::strcmp(bound.name, method->name) == 0 &&
         std::strcmp(bound.signature, method->signature) == 0;
}

void Keep(BoundMethod* bound, const Method* method) {
  if (method == nullptr) {
    bound->name[0] = '\0';
    bound->signature[0] = '\0';
    return;
  }
  std::strcpy(bound->name, method->name);
  std::strcpy(bound->signature, method->signature);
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

// The slot for this class and these methods, or null.
const BoundSlot* FindSlot(JNIEnv* env, jclass reportClass, const Method& header,
                          const Method* entry) {
  const size_t first = FirstSlot(header, entry);
  for (size_t i = 0; i < kBoundProbes; ++i) {
    const BoundSlot& slot = boundSlots[(first + i) % kBoundSlots];
    const int state = slot.state.load(std::memory_order_acquire);
    if (state == kSlotFree) return nullptr;  // slots fill in probe order
    if (state == kSlotReady && SameMethod(slot.header, &header) &&
        SameMethod(slot.entry, entry) && env->IsSameObject(slot.reportClass, reportClass)) {
      return &slot;
    }
  }
  return nullptr;
}

}  // namespace

bool FindBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
               jmethodID* headerId, jmethodID* entryId) {
  const BoundSlot* slot = FindSlot(env, reportClass, header, entry);
  if (slot == nullptr) return false;
  *headerId = slot->headerId;
  *entryId = slot->entryId;
  return true;
}

// A slot free within the probes takes them; with none free the IDs are not kept.
void RememberBound(JNIEnv* env, jclass reportClass, const Method& header, const Method* entry,
                   jmethodID headerId, jmethodID entryId) {
  if (!Fits(header) || (entry != nullptr && !Fits(*entry))) return;
  const size_t first = FirstSlot(header, entry);
  for (size_t i = 0; i < kBoundProbes; ++i) {
    BoundSlot& slot = boundSlots[(first + i) % kBoundSlots];
    int state = kSlotFree;
    if (!slot.state.compare_exchange_strong(state, kSlotFilling, std::memory_order_acq_rel)) {
      continue;  // taken, by this pair or another
    }
    const jweak weak = env->NewWeakGlobalRef(reportClass);
    if (weak == nullptr) {
      // Only memory is short: the reply goes on without the cache, and the
      // slot stays claimed and unused.
      env->ExceptionClear();
      return;
    }
    Keep(&slot.header, &header);
    Keep(&slot.entry, entry);
    slot.reportClass = weak;
    slot.headerId = headerId;
    slot.entryId = entryId;
    slot.state.store(kSlotReady, std::memory_order_release);
    return;
  }
}

}  // namespace wyn
