#include "bridge/jni_sink.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "reports/java_text.h"
#include "trace/trace.h"

namespace wyn {

namespace {

// The most arguments of any callback (the stream entry: 2 texts, 13 ints).
constexpr size_t kMaxArgs = 16;

// Deletes the local references of one call's strings on every path, so
// that a reply of many entries holds no reference per text. The header's
// few strings are left to the VM, which frees them when mapData returns:
// deleting them would only add JNI calls to every reply.
class LocalStrings {
 public:
  LocalStrings(JNIEnv* env, bool keep) : env_(env), keep_(keep) {}
  ~LocalStrings() {
    if (keep_) return;
    for (size_t i = 0; i < count_; ++i) env_->DeleteLocalRef(strings_[i]);
  }
  LocalStrings(const LocalStrings&) = delete;
  LocalStrings& operator=(const LocalStrings&) = delete;
  void Add(jstring s) { strings_[count_++] = s; }

 private:
  JNIEnv* env_;
  bool keep_;
  jstring strings_[kMaxArgs];
  size_t count_ = 0;
};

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
const BoundSlot* FindBound(JNIEnv* env, jclass reportClass, const Method& header,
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

// Keeps the IDs just looked up, when a slot is free within the probes. No
// exception is pending on entry, and none is left pending.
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

}  // namespace

jstring NewJavaString(JNIEnv* env, const char* bytes, size_t length) {
  if (IsModifiedUtf8(bytes, length)) {
    return env->NewStringUTF(bytes);
  }
  jchar units[kMaxTextWidth];
  static_assert(sizeof(jchar) == sizeof(uint16_t), "jchar is a UTF-16 unit");
  const size_t n = ConvertToUtf16(bytes, length < kMaxTextWidth ? length : kMaxTextWidth,
                                  reinterpret_cast<uint16_t*>(units));
  return env->NewString(units, static_cast<jsize>(n));
}

// The class reference, like the header's strings, is one of a fixed few
// that the VM frees when mapData returns.
JniReportSink::~JniReportSink() = default;

bool JniReportSink::Bind(const Method& header, const Method* entry) {
  if (report_ == nullptr) {
    TraceErrorF("report object is null; %s not called\n", header.name);
    return false;
  }
  class_ = env_->GetObjectClass(report_);
  if (class_ == nullptr) {
    TraceError("GetObjectClass of the report object failed\n");
    return false;
  }
  headerName_ = header.name;
  if (entry != nullptr) entryName_ = entry->name;
  if (const BoundSlot* bound = FindBound(env_, class_, header, entry)) {
    header_ = bound->headerId;
    entry_ = bound->entryId;
    return true;
  }
  header_ = env_->GetMethodID(class_, header.name, header.signature);
  if (header_ == nullptr) {
    // NoSuchMethodError stays pending and names the method for the caller.
    TraceErrorF("report object has no method %s%s\n", header.name, header.signature);
    return false;
  }
  if (entry != nullptr) {
    entry_ = env_->GetMethodID(class_, entry->name, entry->signature);
    if (entry_ == nullptr) {
      TraceErrorF("report object has no method %s%s\n", entry->name, entry->signature);
      return false;
    }
  }
  RememberBound(env_, class_, header, entry, header_, entry_);
  return true;
}

bool JniReportSink::Call(Slot slot, std::initializer_list<Arg> args) {
  const jmethodID method = slot == Slot::kHeader ? header_ : entry_;
  const char* name = slot == Slot::kHeader ? headerName_ : entryName_;
  if (method == nullptr || args.size() > kMaxArgs) return false;
  jvalue values[kMaxArgs];
  LocalStrings strings(env_, slot == Slot::kHeader);
  size_t i = 0;
  for (const Arg& arg : args) {
    if (arg.is_text()) {
      jstring s = NewJavaString(env_, arg.text().c_str(), arg.text().size());
      if (s == nullptr) {
        TraceErrorF("string for argument %zu of %s could not be made\n", i + 1, name);
        return false;
      }
      strings.Add(s);
      values[i].l = s;
    } else {
      values[i].i = arg.value();
    }
    ++i;
  }
  env_->CallVoidMethodA(report_, method, values);
  if (env_->ExceptionCheck()) {
    // The exception stays pending for the Java caller.
    TraceErrorF("%s threw an exception\n", name);
    return false;
  }
  return true;
}

}  // namespace wyn
