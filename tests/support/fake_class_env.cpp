#include "fake_class_env.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace wyn::test {

namespace {

constexpr uint32_t kLocalMagic = 0x4C4F4341;  // "LOCA"
constexpr uint32_t kWeakMagic = 0x5745414B;   // "WEAK"

struct LocalRef {
  uint32_t magic = kLocalMagic;
  FakeClass* target;
  FakeEnv::State* owner;
  bool live = true;
};

// What DeleteWeakGlobalRef frees.
struct WeakCell {
  FakeClass* target;
};

// The handle of a weak reference. Handles are never freed nor reused, so a
// stale one is always recognised; the cell behind it is freed on delete.
struct WeakRecord {
  uint32_t magic = kWeakMagic;
  std::atomic<bool> deleted{false};
  WeakCell* cell;
  WeakRecord* next = nullptr;
};

// Every weak record made; pushed without ordering, walked by no test thread.
std::atomic<WeakRecord*> allRecords{nullptr};
std::atomic<long> liveWeakRefs{0};

std::mutex failureLock;
std::vector<std::string>& Failures() {
  static std::vector<std::string> failures;
  return failures;
}

void Fail(const std::string& what) {
  const std::lock_guard<std::mutex> hold(failureLock);
  Failures().push_back(what);
}

}  // namespace

struct FakeEnv::State {
  JNIEnv_ jni;  // first: the JNIEnv* handed out points here
  std::thread::id thread;
  std::vector<std::unique_ptr<LocalRef>> locals;
  std::function<void(jobject)> beforeIsSameObject;
  bool failNextNewWeak = false;
  bool pending = false;
  long isSameObjectCalls = 0;
};

namespace {

using State = FakeEnv::State;

State* Check(JNIEnv* env, const char* fn, bool allowedWhilePending = false) {
  State* s = reinterpret_cast<State*>(env);
  if (s->thread != std::this_thread::get_id()) Fail(std::string(fn) + ": a JNIEnv used on another thread");
  if (s->pending && !allowedWhilePending) Fail(std::string(fn) + ": called with an exception pending");
  return s;
}

// The class a reference stands for: null for null and for a weak reference
// whose class is unloaded. `ok` turns false (and a failure is recorded) for
// a reference that is not one the VM handed out and still valid.
FakeClass* Resolve(State* s, jobject ref, const char* fn, bool* ok) {
  if (ref == nullptr) return nullptr;
  const uint32_t magic = *reinterpret_cast<const uint32_t*>(ref);
  if (magic == kLocalMagic) {
    const LocalRef* local = reinterpret_cast<const LocalRef*>(ref);
    if (local->owner != s || !local->live) {
      Fail(std::string(fn) + ": given a local reference of another thread or call");
      *ok = false;
      return nullptr;
    }
    return local->target;
  }
  if (magic == kWeakMagic) {
    const WeakRecord* record = reinterpret_cast<const WeakRecord*>(ref);
    if (record->deleted.load(std::memory_order_relaxed)) {
      Fail(std::string(fn) + ": given a deleted weak reference");
      *ok = false;
      return nullptr;
    }
    // Reads the freed cell if the reference is deleted from here on.
    FakeClass* target = record->cell->target;
    return target->unloaded.load(std::memory_order_relaxed) ? nullptr : target;
  }
  Fail(std::string(fn) + ": given something that is not a reference");
  *ok = false;
  return nullptr;
}

jboolean JNICALL IsSameObject(JNIEnv* env, jobject a, jobject b) {
  State* s = reinterpret_cast<State*>(env);
  if (s->beforeIsSameObject) s->beforeIsSameObject(a);
  Check(env, "IsSameObject");
  ++s->isSameObjectCalls;
  bool ok = true;
  FakeClass* ca = Resolve(s, a, "IsSameObject", &ok);
  FakeClass* cb = Resolve(s, b, "IsSameObject", &ok);
  return ok && ca == cb ? JNI_TRUE : JNI_FALSE;
}

jweak JNICALL NewWeakGlobalRef(JNIEnv* env, jobject object) {
  State* s = Check(env, "NewWeakGlobalRef");
  bool ok = true;
  FakeClass* target = Resolve(s, object, "NewWeakGlobalRef", &ok);
  if (!ok || target == nullptr) return nullptr;
  if (s->failNextNewWeak) {
    s->failNextNewWeak = false;
    s->pending = true;  // OutOfMemoryError
    return nullptr;
  }
  WeakRecord* record = new WeakRecord;
  record->cell = new WeakCell{target};
  record->next = allRecords.load(std::memory_order_relaxed);
  while (!allRecords.compare_exchange_weak(record->next, record, std::memory_order_relaxed)) {
  }
  target->weakRefsMade.fetch_add(1, std::memory_order_relaxed);
  target->liveWeakRefs.fetch_add(1, std::memory_order_relaxed);
  liveWeakRefs.fetch_add(1, std::memory_order_relaxed);
  return reinterpret_cast<jweak>(record);
}

void JNICALL DeleteWeakGlobalRef(JNIEnv* env, jweak ref) {
  Check(env, "DeleteWeakGlobalRef", true);
  if (ref == nullptr) return;
  WeakRecord* record = reinterpret_cast<WeakRecord*>(ref);
  if (record->magic != kWeakMagic) {
    Fail("DeleteWeakGlobalRef: given something that is not a weak reference");
    return;
  }
  if (record->deleted.exchange(true, std::memory_order_relaxed)) {
    Fail("DeleteWeakGlobalRef: given a deleted weak reference");
    return;
  }
  record->cell->target->liveWeakRefs.fetch_sub(1, std::memory_order_relaxed);
  liveWeakRefs.fetch_sub(1, std::memory_order_relaxed);
  delete record->cell;
}

jboolean JNICALL ExceptionCheck(JNIEnv* env) {
  return Check(env, "ExceptionCheck", true)->pending ? JNI_TRUE : JNI_FALSE;
}

void JNICALL ExceptionClear(JNIEnv* env) { Check(env, "ExceptionClear", true)->pending = false; }

const JNINativeInterface_* Table() {
  static const JNINativeInterface_ table = [] {
    JNINativeInterface_ t{};
    t.IsSameObject = IsSameObject;
    t.NewWeakGlobalRef = NewWeakGlobalRef;
    t.DeleteWeakGlobalRef = DeleteWeakGlobalRef;
    t.ExceptionCheck = ExceptionCheck;
    t.ExceptionClear = ExceptionClear;
    return t;
  }();
  return &table;
}

}  // namespace

FakeClass* NewFakeClass(const std::string& name) {
  // Classes live as long as the process, as the VM's class objects may
  // outlive any test: kept here so that no leak check counts them.
  static std::mutex lock;
  static std::vector<std::unique_ptr<FakeClass>> classes;
  const std::lock_guard<std::mutex> hold(lock);
  classes.push_back(std::make_unique<FakeClass>(name));
  return classes.back().get();
}

void Unload(FakeClass* cls) { cls->unloaded.store(true, std::memory_order_relaxed); }

long LiveWeakRefs() { return liveWeakRefs.load(std::memory_order_relaxed); }

FakeClass* ClassOfWeak(jweak ref) {
  const WeakRecord* record = reinterpret_cast<const WeakRecord*>(ref);
  if (ref == nullptr || record->magic != kWeakMagic || record->deleted.load()) return nullptr;
  return record->cell->target;
}

std::vector<std::string> TakeFakeVmFailures() {
  const std::lock_guard<std::mutex> hold(failureLock);
  return std::exchange(Failures(), {});
}

FakeEnv::FakeEnv() : state_(new State) {
  state_->jni.functions = Table();
  state_->thread = std::this_thread::get_id();
}

FakeEnv::~FakeEnv() { delete state_; }

JNIEnv* FakeEnv::jni() { return &state_->jni; }

jclass FakeEnv::Local(FakeClass* cls) {
  state_->locals.push_back(std::make_unique<LocalRef>(LocalRef{kLocalMagic, cls, state_, true}));
  return reinterpret_cast<jclass>(state_->locals.back().get());
}

void FakeEnv::EndCall() {
  if (state_->pending) Fail("a call ended with an exception pending");
  for (auto& local : state_->locals) local->live = false;
  // Kept until the env goes, so that a stale one is still recognised.
}

void FakeEnv::OnIsSameObject(std::function<void(jobject)> hook) {
  state_->beforeIsSameObject = std::move(hook);
}

void FakeEnv::FailNextNewWeakRef() { state_->failNextNewWeak = true; }

bool FakeEnv::ExceptionPending() const { return state_->pending; }

long FakeEnv::isSameObjectCalls() const { return state_->isSameObjectCalls; }

}  // namespace wyn::test
