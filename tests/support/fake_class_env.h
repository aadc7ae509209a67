// A JNI environment of the tests' own for the code that keeps report classes
// across calls: classes that a test loads and unloads, local references to
// them, and weak global references that are checked at every use.
//
//   - A weak reference lives in memory of its own that DeleteWeakGlobalRef
//     frees: a use after the delete is a use of freed memory (ASan reports
//     it; ThreadSanitizer reports a delete not ordered after another
//     thread's use). Its handle is never handed out again, so a deleted one
//     given to IsSameObject, NewWeakGlobalRef or DeleteWeakGlobalRef is
//     recorded as a failure in every build.
//   - A weak reference to an unloaded class reads as null.
//   - A JNIEnv is used only on its own thread, and no function but
//     ExceptionCheck, ExceptionClear and DeleteWeakGlobalRef with an
//     exception pending.
//   - Only IsSameObject, NewWeakGlobalRef, DeleteWeakGlobalRef,
//     ExceptionCheck and ExceptionClear are on offer; the other slots of the
//     function table are empty.
//
// The checks on a weak reference take no lock, so that they add no ordering
// between threads that the code under test does not make itself.
#ifndef WYNJNI_TESTS_SUPPORT_FAKE_CLASS_ENV_H_
#define WYNJNI_TESTS_SUPPORT_FAKE_CLASS_ENV_H_

#include <jni.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace wyn::test {

// A class of the fake VM. It lives as long as the process; Unload() clears
// the weak references to it. A class also gives the method IDs that a
// lookup on it would return, so a test can tell whose IDs it was handed.
struct FakeClass {
  explicit FakeClass(std::string n) : name(std::move(n)) {}
  std::string name;
  std::atomic<bool> unloaded{false};
  std::atomic<long> weakRefsMade{0};
  std::atomic<long> liveWeakRefs{0};  // made and not deleted
  char headerMethod = 0;
  char entryMethod = 0;
  jmethodID HeaderId() { return reinterpret_cast<jmethodID>(&headerMethod); }
  jmethodID EntryId() { return reinterpret_cast<jmethodID>(&entryMethod); }
};

// A new class, loaded until Unload().
FakeClass* NewFakeClass(const std::string& name);
void Unload(FakeClass* cls);
// Weak global references made and not deleted, of every class.
long LiveWeakRefs();
// The class a live weak reference was made for; null for anything else.
FakeClass* ClassOfWeak(jweak ref);
// What the code under test did wrong so far (and forgets it).
std::vector<std::string> TakeFakeVmFailures();

// One thread's JNI environment; make it on the thread that uses it.
class FakeEnv {
 public:
  FakeEnv();
  ~FakeEnv();
  FakeEnv(const FakeEnv&) = delete;
  FakeEnv& operator=(const FakeEnv&) = delete;

  JNIEnv* jni();
  // A local reference to the class, as GetObjectClass gives; valid until
  // EndCall().
  jclass Local(FakeClass* cls);
  // The native method returns: its local references are gone.
  void EndCall();

  // Called at the start of every IsSameObject with its first argument,
  // before the arguments are checked: a test parks the thread there, as the
  // VM may stop a thread inside a JNI function.
  void OnIsSameObject(std::function<void(jobject)> hook);
  // NewWeakGlobalRef fails once, with an OutOfMemoryError pending.
  void FailNextNewWeakRef();

  bool ExceptionPending() const;
  long isSameObjectCalls() const;

  struct State;

 private:
  State* state_;
};

}  // namespace wyn::test

#endif  // WYNJNI_TESTS_SUPPORT_FAKE_CLASS_ENV_H_
