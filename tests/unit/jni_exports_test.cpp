// The exported methods as a VM calls them, through a JNI environment of the
// test's own: a function table with only the calls the exports make, over
// objects that the test controls. Its reply array can change between two
// reads, as a Java thread writing into the array would change it.
#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/hold_clock.h"
#include "reports/intake.h"
#include "reports/java_text.h"
#include "support/jni_signature.h"
#include "test_support.h"

extern "C" {
jint JNICALL Java_WYNconnect_getBufLength(JNIEnv* env, jobject caller, jbyteArray reply);
jint JNICALL Java_WYNreport_mapData(JNIEnv* env, jobject caller, jbyteArray reply, jobject report,
                                    jint reportType);
jobjectArray JNICALL Java_wyn_NativeDecoder_describe(JNIEnv* env, jclass caller, jbyteArray reply,
                                                     jint replyLength, jint reportType,
                                                     jobject report, jintArray description,
                                                     jint descriptionLength, jbyteArray texts);
}

namespace wyn::test {
namespace {

// What a jobject of the fake VM points to.
struct Object {
  enum Kind { kArray, kClass, kReport, kString, kWeak, kInts, kStrings } kind;
  explicit Object(Kind k) : kind(k) {}
};

// A byte array whose length word reads as `words` says, one after the other
// (the last one from then on), each time a read takes bytes 0 to 3: as if
// another thread wrote them between the reads.
struct Array : Object {
  Array() : Object(kArray) {}
  std::vector<uint8_t> bytes;
  std::vector<int32_t> words;
  size_t wordReads = 0;
  bool written = false;  // an array the library writes (the texts), not a reply
};

// The int array a description is written into.
struct Ints : Object {
  explicit Ints(size_t n) : Object(kInts), ints(n, 0) {}
  std::vector<int32_t> ints;
};

struct Method {
  std::string name;
  std::string signature;
};

// Every report class offers whatever method is looked up.
struct Class : Object {
  Class() : Object(kClass) {}
  std::map<std::pair<std::string, std::string>, std::unique_ptr<Method>> methods;
};

struct Report : Object {
  explicit Report(Class* c) : Object(kReport), cls(c) {}
  Class* cls;
  std::vector<std::string> calls;  // as RecordingSink writes them
};

struct String : Object {
  explicit String(std::string t) : Object(kString), text(std::move(t)) {}
  std::string text;
  bool deleted = false;
};

// An array of strings the library made.
struct Strings : Object {
  explicit Strings(size_t n) : Object(kStrings), items(n, nullptr) {}
  std::vector<String*> items;
};

struct Weak : Object {
  explicit Weak(Object* t) : Object(kWeak), target(t) {}
  Object* target;
  bool deleted = false;
};

// Classes and weak references outlive every test: the exports keep weak
// references to report classes from one call to the next.
Class* ReportClass() {
  static Class* const kClass = new Class;
  return kClass;
}
std::deque<Weak>& WeakReferences() {
  static auto* const kWeak = new std::deque<Weak>;
  return *kWeak;
}

// The clock the exports time their holds by: it moves only when a test
// says, so that no hold seems long because the machine is busy.
std::atomic<int64_t> clockNanos{0};
int64_t TestClock() { return clockNanos.load(); }
void AdvanceClock(int64_t nanos) { clockNanos.fetch_add(nanos); }

// An array held between GetPrimitiveArrayCritical and its release: the
// library gets a copy of exactly the array's bytes, so that the sanitizer
// build stops on any read past them.
struct Held {
  Object* array;
  std::unique_ptr<uint8_t[]> bytes;
  size_t size;
};

// The objects of one test.
struct Heap {
  std::deque<String> strings;
  std::deque<Strings> arrays;
  std::vector<Held> held;
  // How many critical gets are granted before the VM refuses them, as one
  // without memory for a copy; -1: all.
  int criticalGranted = -1;
  int criticalGets = 0;
  // The get (counted from 0) that takes a millisecond, as one does when the
  // collector waited for the thread; -1: none.
  int slowGet = -1;
  std::string thrown;  // the message of an exception the library threw
};
Heap* heap = nullptr;

// No JNI function but the critical pair while an array is held.
void NotHolding(const char* function) {
  if (heap != nullptr) {
    EXPECT_TRUE(heap->held.empty()) << function << " called while an array is held";
  }
}

template <typename T>
T* As(jobject object, Object::Kind kind) {
  Object* o = reinterpret_cast<Object*>(object);
  if (o != nullptr && o->kind == Object::kWeak) {
    Weak* weak = static_cast<Weak*>(o);
    EXPECT_FALSE(weak->deleted) << "a deleted weak reference used";
    o = weak->target;
  }
  EXPECT_TRUE(o != nullptr && o->kind == kind) << "an object of another kind";
  return static_cast<T*>(o);
}

Object* Resolve(jobject object) {
  Object* o = reinterpret_cast<Object*>(object);
  if (o != nullptr && o->kind == Object::kWeak) {
    EXPECT_FALSE(static_cast<Weak*>(o)->deleted) << "a deleted weak reference used";
    o = static_cast<Weak*>(o)->target;
  }
  return o;
}

jsize JNICALL GetArrayLength(JNIEnv*, jarray array) {
  NotHolding("GetArrayLength");
  Object* o = Resolve(array);
  if (o != nullptr && o->kind == Object::kInts) {
    return static_cast<jsize>(static_cast<Ints*>(o)->ints.size());
  }
  return static_cast<jsize>(As<Array>(array, Object::kArray)->bytes.size());
}

void* JNICALL GetPrimitiveArrayCritical(JNIEnv*, jarray array, jboolean* isCopy) {
  if (isCopy != nullptr) *isCopy = JNI_TRUE;
  if (heap->criticalGets == heap->slowGet) AdvanceClock(1000 * 1000);
  if (heap->criticalGranted >= 0 && heap->criticalGets >= heap->criticalGranted) {
    ++heap->criticalGets;
    return nullptr;
  }
  ++heap->criticalGets;
  Object* o = Resolve(array);
  Held h{o, nullptr, 0};
  if (o->kind == Object::kInts) {
    const std::vector<int32_t>& ints = static_cast<Ints*>(o)->ints;
    h.size = ints.size() * sizeof(int32_t);
    h.bytes.reset(new uint8_t[h.size]);
    if (h.size > 0) std::memcpy(h.bytes.get(), ints.data(), h.size);
  } else {
    Array* a = As<Array>(array, Object::kArray);
    h.size = a->bytes.size();
    h.bytes.reset(new uint8_t[h.size]);
    if (h.size > 0) std::memcpy(h.bytes.get(), a->bytes.data(), h.size);
    // The length word as the thread that writes it has left it by now.
    if (h.size >= 4 && !a->words.empty() && !a->written) {
      const size_t i = a->wordReads < a->words.size() ? a->wordReads : a->words.size() - 1;
      StoreInt32LE(h.bytes.get(), a->words[i]);
      ++a->wordReads;
    }
  }
  void* data = h.bytes.get();
  heap->held.push_back(std::move(h));
  return data;
}

void JNICALL ReleasePrimitiveArrayCritical(JNIEnv*, jarray array, void* data, jint mode) {
  std::vector<Held>& held = heap->held;
  ASSERT_FALSE(held.empty()) << "a release without a get";
  // Released in the reverse order of the gets, as nested regions are.
  Held& h = held.back();
  ASSERT_EQ(Resolve(array), h.array) << "released out of order";
  ASSERT_EQ(data, h.bytes.get());
  if (h.array->kind == Object::kInts) {
    EXPECT_EQ(0, mode) << "a description's ints released without being written back";
    std::vector<int32_t>& ints = static_cast<Ints*>(h.array)->ints;
    if (h.size > 0) std::memcpy(ints.data(), h.bytes.get(), h.size);
  } else if (static_cast<Array*>(h.array)->written) {
    EXPECT_EQ(0, mode) << "the texts released without being written back";
    if (h.size > 0) std::memcpy(static_cast<Array*>(h.array)->bytes.data(), h.bytes.get(), h.size);
  } else {
    EXPECT_EQ(JNI_ABORT, mode) << "a reply, only read, written back";
  }
  held.pop_back();
}

void JNICALL GetByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize len, jbyte* buf) {
  NotHolding("GetByteArrayRegion");
  Array* a = As<Array>(array, Object::kArray);
  ASSERT_TRUE(start >= 0 && len >= 0 && static_cast<size_t>(start) + len <= a->bytes.size())
      << "a region outside the array";
  std::memcpy(buf, a->bytes.data() + start, static_cast<size_t>(len));
  if (start == 0 && len >= 4 && !a->words.empty()) {
    const size_t i = a->wordReads < a->words.size() ? a->wordReads : a->words.size() - 1;
    StoreInt32LE(reinterpret_cast<uint8_t*>(buf), a->words[i]);
    ++a->wordReads;
  }
}

void JNICALL SetByteArrayRegion(JNIEnv*, jbyteArray array, jsize start, jsize len,
                                const jbyte* buf) {
  NotHolding("SetByteArrayRegion");
  Array* a = As<Array>(array, Object::kArray);
  EXPECT_TRUE(a->written) << "a reply written";
  ASSERT_TRUE(start >= 0 && len >= 0 && static_cast<size_t>(start) + len <= a->bytes.size())
      << "a region outside the array";
  std::memcpy(a->bytes.data() + start, buf, static_cast<size_t>(len));
}

// java/lang/String and java/lang/OutOfMemoryError, the classes the library
// finds.
Class* StringClass() {
  static Class* const kClass = new Class;
  return kClass;
}
Class* ErrorClass() {
  static Class* const kClass = new Class;
  return kClass;
}

jclass JNICALL FindClass(JNIEnv*, const char* name) {
  NotHolding("FindClass");
  const std::string n = name;
  EXPECT_TRUE(n == "java/lang/String" || n == "java/lang/OutOfMemoryError") << n;
  return reinterpret_cast<jclass>(n == "java/lang/String" ? StringClass() : ErrorClass());
}

jobjectArray JNICALL NewObjectArray(JNIEnv*, jsize length, jclass cls, jobject init) {
  NotHolding("NewObjectArray");
  EXPECT_EQ(reinterpret_cast<Object*>(cls), StringClass());
  EXPECT_EQ(nullptr, init);
  heap->arrays.emplace_back(static_cast<size_t>(length));
  return reinterpret_cast<jobjectArray>(&heap->arrays.back());
}

void JNICALL SetObjectArrayElement(JNIEnv*, jobjectArray array, jsize i, jobject value) {
  NotHolding("SetObjectArrayElement");
  Strings* a = As<Strings>(array, Object::kStrings);
  ASSERT_TRUE(i >= 0 && static_cast<size_t>(i) < a->items.size()) << "an element outside";
  a->items[static_cast<size_t>(i)] = As<String>(value, Object::kString);
}

jint JNICALL ThrowNew(JNIEnv*, jclass cls, const char* message) {
  NotHolding("ThrowNew");
  EXPECT_EQ(reinterpret_cast<Object*>(cls), ErrorClass());
  EXPECT_TRUE(heap->thrown.empty()) << "a second exception thrown";
  heap->thrown = message;
  return 0;
}

void JNICALL SetIntArrayRegion(JNIEnv*, jintArray array, jsize start, jsize len, const jint* buf) {
  NotHolding("SetIntArrayRegion");
  Ints* a = As<Ints>(array, Object::kInts);
  ASSERT_TRUE(start >= 0 && len >= 0 && static_cast<size_t>(start) + len <= a->ints.size())
      << "a region outside the array";
  std::copy(buf, buf + len, a->ints.begin() + start);
}

jclass JNICALL GetObjectClass(JNIEnv*, jobject object) {
  NotHolding("GetObjectClass");
  return reinterpret_cast<jclass>(As<Report>(object, Object::kReport)->cls);
}

jmethodID JNICALL GetMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
  std::unique_ptr<Method>& m = As<Class>(cls, Object::kClass)->methods[{name, signature}];
  if (m == nullptr) m.reset(new Method{name, signature});
  return reinterpret_cast<jmethodID>(m.get());
}

jboolean JNICALL IsSameObject(JNIEnv*, jobject a, jobject b) {
  return Resolve(a) == Resolve(b) ? JNI_TRUE : JNI_FALSE;
}

jweak JNICALL NewWeakGlobalRef(JNIEnv*, jobject object) {
  WeakReferences().emplace_back(Resolve(object));
  return reinterpret_cast<jweak>(&WeakReferences().back());
}

void JNICALL DeleteWeakGlobalRef(JNIEnv*, jweak weak) {
  Weak* w = reinterpret_cast<Weak*>(weak);
  ASSERT_EQ(Object::kWeak, w->kind);
  EXPECT_FALSE(w->deleted) << "a weak reference deleted twice";
  w->deleted = true;
}

jstring JNICALL NewStringUTF(JNIEnv*, const char* utf) {
  NotHolding("NewStringUTF");
  heap->strings.emplace_back(utf);
  return reinterpret_cast<jstring>(&heap->strings.back());
}

jstring JNICALL NewString(JNIEnv*, const jchar* units, jsize length) {
  NotHolding("NewString");
  std::string text;
  for (jsize i = 0; i < length; ++i) text += units[i] < 0x80 ? static_cast<char>(units[i]) : '?';
  heap->strings.emplace_back(text);
  return reinterpret_cast<jstring>(&heap->strings.back());
}

void JNICALL DeleteLocalRef(JNIEnv*, jobject object) {
  if (Resolve(object)->kind == Object::kClass) return;
  String* s = As<String>(object, Object::kString);
  EXPECT_FALSE(s->deleted) << "a local reference deleted twice";
  s->deleted = true;
}

void JNICALL CallVoidMethodA(JNIEnv*, jobject object, jmethodID id, const jvalue* args) {
  NotHolding("CallVoidMethodA");
  Report* report = As<Report>(object, Object::kReport);
  const Method* m = reinterpret_cast<const Method*>(id);
  std::vector<bool> texts;
  ASSERT_TRUE(ParseCallbackSignature(m->signature.c_str(), &texts)) << m->signature;
  std::string line = m->name + "(";
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line += ",";
    if (texts[i]) {
      const String* s = As<String>(args[i].l, Object::kString);
      EXPECT_FALSE(s->deleted) << "a deleted string passed";
      line += "\"" + s->text + "\"";
    } else {
      line += std::to_string(args[i].i);
    }
  }
  report->calls.push_back(line + ")");
}

jboolean JNICALL ExceptionCheck(JNIEnv*) {
  NotHolding("ExceptionCheck");
  return JNI_FALSE;
}
void JNICALL ExceptionClear(JNIEnv*) {}

// Any other function of the table: the test stops and names its slot.
template <size_t kSlot>
[[noreturn]] void Unexpected() {
  std::fprintf(stderr, "unexpected JNI function %zu\n", kSlot);
  std::abort();
}

template <size_t... kSlots>
void FillUnexpected(void** slots, std::index_sequence<kSlots...>) {
  ((slots[kSlots] = reinterpret_cast<void*>(&Unexpected<kSlots>)), ...);
}

JNINativeInterface_ MakeTable() {
  JNINativeInterface_ t;
  constexpr size_t kSlots = sizeof t / sizeof(void*);
  FillUnexpected(reinterpret_cast<void**>(&t), std::make_index_sequence<kSlots>());
  t.GetArrayLength = GetArrayLength;
  t.GetByteArrayRegion = GetByteArrayRegion;
  t.GetPrimitiveArrayCritical = GetPrimitiveArrayCritical;
  t.ReleasePrimitiveArrayCritical = ReleasePrimitiveArrayCritical;
  t.SetIntArrayRegion = SetIntArrayRegion;
  t.SetByteArrayRegion = SetByteArrayRegion;
  t.FindClass = FindClass;
  t.NewObjectArray = NewObjectArray;
  t.SetObjectArrayElement = SetObjectArrayElement;
  t.ThrowNew = ThrowNew;
  t.GetObjectClass = GetObjectClass;
  t.GetMethodID = GetMethodID;
  t.IsSameObject = IsSameObject;
  t.NewWeakGlobalRef = NewWeakGlobalRef;
  t.DeleteWeakGlobalRef = DeleteWeakGlobalRef;
  t.NewStringUTF = NewStringUTF;
  t.NewString = NewString;
  t.DeleteLocalRef = DeleteLocalRef;
  t.CallVoidMethodA = CallVoidMethodA;
  t.ExceptionCheck = ExceptionCheck;
  t.ExceptionClear = ExceptionClear;
  return t;
}

// One thread's environment and the objects of one test.
class FakeVm {
 public:
  FakeVm() : table_(MakeTable()) {
    env_.functions = &table_;
    heap = &heap_;
    SetHoldClock(TestClock);
  }
  ~FakeVm() {
    heap = nullptr;
    SetHoldClock(nullptr);
  }
  FakeVm(const FakeVm&) = delete;
  FakeVm& operator=(const FakeVm&) = delete;

  JNIEnv* env() { return &env_; }

 private:
  JNINativeInterface_ table_;
  JNIEnv env_;
  Heap heap_;
};

// What mapData made of a reply.
struct Outcome {
  int result;
  std::vector<std::string> calls;
  std::string thrown;  // what the library threw
};

Outcome MapReply(const std::vector<uint8_t>& bytes, const std::vector<int32_t>& words,
                 int reportType) {
  FakeVm vm;
  Array array;
  array.bytes = bytes;
  array.words = words;
  Report report(ReportClass());
  const jint result =
      Java_WYNreport_mapData(vm.env(), nullptr, reinterpret_cast<jbyteArray>(&array),
                             reinterpret_cast<jobject>(&report), reportType);
  return {result, report.calls, heap->thrown};
}

// What the packaged API's export made of a reply: the calls it wrote down,
// read as Java reads them (type 8: setData(int), addLocationsEntry(text));
// with tracing on, the calls it made on the report object.
Outcome DescribeReply(const std::vector<uint8_t>& bytes, const std::vector<int32_t>& words,
                      int criticalGranted = -1, int* criticalGets = nullptr,
                      size_t textRoom = SIZE_MAX, int slowGet = -1) {
  FakeVm vm;
  heap->criticalGranted = criticalGranted;
  heap->slowGet = slowGet;
  Array array;
  array.bytes = bytes;
  array.words = words;
  Report report(ReportClass());
  Ints description(1 << 16);
  Array texts;  // as Java gives it for a long reply
  texts.bytes.assign(textRoom == SIZE_MAX ? bytes.size() / 2 : textRoom, 0);
  texts.written = true;
  const jobjectArray made = Java_wyn_NativeDecoder_describe(
      vm.env(), nullptr, reinterpret_cast<jbyteArray>(&array), static_cast<jint>(bytes.size()), 8,
      reinterpret_cast<jobject>(&report), reinterpret_cast<jintArray>(&description), 1 << 16,
      reinterpret_cast<jbyteArray>(&texts));
  EXPECT_TRUE(heap->held.empty()) << "an array left held";
  if (criticalGets != nullptr) *criticalGets = heap->criticalGets;
  const std::vector<int32_t>& d = description.ints;
  Outcome out{d[1], report.calls, heap->thrown};
  if (!out.thrown.empty()) return out;
  if ((d[3] & 1) != 0 || d[0] != 0) return out;  // calls made, or nothing decoded
  for (size_t p = 9; p < static_cast<size_t>(d[2]);) {
    if ((d[p++] & 0xFF) == 0) {
      out.calls.push_back("setData(" + std::to_string(d[p++]) + ")");
      continue;
    }
    // A span of the texts the library copied, or a string it made.
    std::string text;
    if ((d[p + 1] >> 16) == static_cast<int32_t>(JavaTextKind::kNative)) {
      const Strings* strings = As<Strings>(made, Object::kStrings);
      text = strings->items.at(static_cast<size_t>(d[p]))->text;
    } else {
      const auto at = texts.bytes.begin() + d[p];
      text.assign(at, at + (d[p + 1] & 0xFFFF));
    }
    out.calls.push_back("addLocationsEntry(\"" + text + "\")");
    p += 2;
  }
  return out;
}

// A location list (type 8) of `entries` entries of 260 bytes after a
// 32-byte header, each entry's text its own, in an array of `arraySize`
// bytes (zero-filled past the reply).
std::vector<uint8_t> Locations(int entries, size_t arraySize) {
  ReplyBuilder b(32 + 260 * static_cast<size_t>(entries));
  b.Str(4, "WYNH_GETALLLOCS").Int(20, entries).Int(24, 3);
  for (int k = 1; k <= entries; ++k) {
    b.Str(32 + 260 * static_cast<size_t>(k - 1), "loc" + std::to_string(k));
  }
  return b.Resize(arraySize).bytes();
}

// The calls the core makes of the reply as it stands.
std::vector<std::string> CallsOf(const std::vector<uint8_t>& bytes, int reportType) {
  RecordingSink sink;
  MapData(bytes.data(), bytes.size(), reportType, sink);
  return sink.calls;
}

// The reply decoded is the bytes copied, whatever another thread writes into
// the length word between the export's reads: a call either delivers
// exactly the reply's callbacks with 0, or refuses it whole with 1. Every
// pair of words the two reads may see, with tracing on and off; the
// sanitizer build stops on any read past the copy.
TEST(MapDataExport, TheLengthWordThatSizedTheCopyIsTheOneDecoded) {
  const int entries = 384;  // 99,872 bytes
  const size_t arraySize = 100000;
  const std::vector<uint8_t> bytes = Locations(entries, arraySize);
  const int32_t whole = 32 + 260 * entries;
  const std::vector<std::string> wholeCalls = CallsOf(bytes, 8);
  ASSERT_EQ(static_cast<size_t>(entries) + 1, wholeCalls.size());
  struct Word {
    const char* what;
    int32_t value;
  } const words[] = {
      {"the reply's", whole},
      {"smaller, above the stack copy", 5000},
      {"smaller, within the stack copy", 300},
      {"negative", -1},
      {"one more than the array", static_cast<int32_t>(arraySize) + 1},
      {"the array's", static_cast<int32_t>(arraySize)},
  };
  for (bool traced : {true, false}) {
    std::unique_ptr<TracingOff> off(traced ? nullptr : new TracingOff);
    for (const Word& first : words) {
      for (const Word& second : words) {
        SCOPED_TRACE(std::string(traced ? "traced" : "untraced") + ", first read " + first.what +
                     ", second " + second.what);
        const Outcome got = MapReply(bytes, {first.value, second.value}, 8);
        if (first.value == whole || first.value == static_cast<int32_t>(arraySize)) {
          EXPECT_EQ(0, got.result);
          EXPECT_EQ(wholeCalls, got.calls);
        } else {
          EXPECT_EQ(1, got.result);
          EXPECT_TRUE(got.calls.empty());
        }
      }
    }
  }
}

// The same for the packaged API's export: read in place, or a window at a
// time when the VM cannot hold the array, with tracing off, and copied
// whole on mapData's path with tracing on.
TEST(DescribeExport, TheLengthWordThatSizedTheCopyIsTheOneDecoded) {
  const int entries = 384;
  const size_t arraySize = 100000;
  const std::vector<uint8_t> bytes = Locations(entries, arraySize);
  const int32_t whole = 32 + 260 * entries;
  const std::vector<std::string> wholeCalls = CallsOf(bytes, 8);
  const int32_t words[] = {whole, 5000, 300, -1, static_cast<int32_t>(arraySize) + 1,
                           static_cast<int32_t>(arraySize)};
  for (const char* way : {"traced", "read in place", "copied a window at a time"}) {
    const bool traced = std::strcmp(way, "traced") == 0;
    std::unique_ptr<TracingOff> off(traced ? nullptr : new TracingOff);
    const int granted = std::strcmp(way, "copied a window at a time") == 0 ? 0 : -1;
    for (const int32_t first : words) {
      for (const int32_t second : words) {
        SCOPED_TRACE(std::string(way) + ", first read " + std::to_string(first) + ", second " +
                     std::to_string(second));
        const Outcome got = DescribeReply(bytes, {first, second}, granted);
        if (first == whole || first == static_cast<int32_t>(arraySize)) {
          EXPECT_EQ(0, got.result);
          EXPECT_EQ(wholeCalls, got.calls);
        } else {
          EXPECT_EQ(1, got.result);
          EXPECT_TRUE(got.calls.empty());
        }
      }
    }
  }
}

// A reply up to the window's 16 KiB is copied whole; a longer one is read
// where the VM keeps it, or, when the VM cannot give it so, copied a window
// at a time. Every way delivers the reply's calls; the fake VM hands out
// copies of exactly the arrays' sizes and fails any other JNI call while
// an array is held.
TEST(DescribeExport, EveryWayOfReadingAReplyDeliversItsCalls) {
  // Entries of 260 bytes: 504 fill a hold of 128 KiB.
  struct Case {
    const char* what;
    int entries;
    size_t arraySize;
    int criticalGranted;  // how many gets the VM grants; -1: all
    size_t textRoom;      // the texts array's bytes
    int criticalGets;     // the reply's, the description's and the texts', each hold
  } const cases[] = {
      {"filling the window", 62, 16384, -1, 8192, 0},
      {"filling the window, no room for texts", 62, 16384, -1, 0, 0},
      {"one byte past the window", 62, 16385, -1, 8192, 3},
      {"long", 384, 100000, -1, 50000, 3},
      {"long, room for the texts of 100 entries", 384, 100000, -1, 100 * 6, 3},
      {"long, no room for texts", 384, 100000, -1, 0, 3},
      {"long, the VM refusing to hold it", 384, 100000, 0, 50000, 1},
      {"ending at the array's end", 384, 32 + 260 * 384, -1, 50000, 3},
      {"held four times", 2000, 32 + 260 * 2000, -1, 300000, 3 * 4},
      {"held four times, no room for texts", 2000, 32 + 260 * 2000, -1, 0, 3 * 4},
      // Given up at the first hold the VM refuses, and copied instead.
      {"the VM refusing the second hold", 2000, 32 + 260 * 2000, 3, 300000, 3 + 1},
      {"the VM refusing the texts at the second hold", 2000, 32 + 260 * 2000, 5, 300000, 3 + 3},
      {"the VM refusing the last hold", 2000, 32 + 260 * 2000, 9, 300000, 9 + 1},
  };
  const std::unique_ptr<TracingOff> off(new TracingOff);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> bytes = Locations(c.entries, c.arraySize);
    const std::vector<std::string> calls = CallsOf(bytes, 8);
    ASSERT_EQ(static_cast<size_t>(c.entries) + 1, calls.size());
    int gets = -1;
    const Outcome got = DescribeReply(bytes, {}, c.criticalGranted, &gets, c.textRoom);
    EXPECT_EQ(0, got.result);
    EXPECT_EQ(calls, got.calls);
    EXPECT_EQ(c.criticalGets, gets);
  }
}

// A hold that took long to let go and take again is the collector's sign
// that it waited for this thread: the decode is given up and done by
// copying, and for a while no thread reads a reply in place. Every reply
// still delivers its calls.
TEST(DescribeExport, AfterTheCollectorWaitedRepliesAreCopiedForAWhile) {
  const std::unique_ptr<TracingOff> off(new TracingOff);
  const std::vector<uint8_t> bytes = Locations(2000, 32 + 260 * 2000);
  const std::vector<std::string> calls = CallsOf(bytes, 8);
  struct Case {
    const char* what;
    int slowGet;       // the get that takes long
    int criticalGets;  // as many as were asked for
  } const cases[] = {
      {"taking the arrays the first time", 0, 3},
      {"taking them again after the first hold", 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int gets = -1;
    const Outcome slow = DescribeReply(bytes, {}, -1, &gets, 300000, c.slowGet);
    EXPECT_EQ(0, slow.result);
    EXPECT_EQ(calls, slow.calls);
    EXPECT_EQ(c.criticalGets, gets);
    // The next long reply, on any thread, is copied.
    const Outcome next = DescribeReply(bytes, {}, -1, &gets, 300000);
    EXPECT_EQ(calls, next.calls);
    EXPECT_EQ(0, gets);
    // A second later it is read in place again.
    AdvanceClock(1000 * 1000 * 1000);
    DescribeReply(bytes, {}, -1, &gets, 300000);
    EXPECT_EQ(3 * 4, gets);
  }
}

// The lines of a refused reply name the word that sized the copy, in the
// intake's and the decoder's own words.
TEST(MapDataExport, ARefusedReplyIsNamedByItsFirstWord) {
  const std::vector<uint8_t> bytes = Locations(384, 100000);
  struct Case {
    int32_t first;
    std::string error;
  } const cases[] = {
      {100001, "Error: mapData: reportLen=100001 does not fit the reply array of 100000 bytes"},
      {-1, "Error: mapData: reportLen=-1 does not fit the reply array of 100000 bytes"},
      {5000,
       "Error: ProcessLocationData: reply of reportLen=5000 cannot hold reportEntryCt=384 "
       "entries of 260 bytes"},
  };
  for (const Case& c : cases) {
    TraceCapture capture;
    EXPECT_EQ(1, MapReply(bytes, {c.first, 99872}, 8).result);
    const std::vector<std::string> lines = capture.Lines();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), c.error)) << capture.Text();
  }
}

// An array up to the stack copy's size is read once, whole; the length
// word is one more than the array or fits.
TEST(MapDataExport, SmallArraysAreReadOnce) {
  const std::vector<uint8_t> bytes = Locations(3, 812);
  const std::vector<std::string> calls = CallsOf(bytes, 8);
  ASSERT_EQ(4u, calls.size());
  const Outcome read = MapReply(bytes, {812, 100000}, 8);
  EXPECT_EQ(0, read.result);
  EXPECT_EQ(calls, read.calls);
  EXPECT_EQ(1, MapReply(bytes, {813, 812}, 8).result);
  std::vector<uint8_t> status(28, 0);
  StoreInt32LE(status.data(), 28);
  std::memcpy(status.data() + 4, "LOC_NOT_FOUND  ", 15);
  EXPECT_EQ(4, MapReply(status, {}, 99).result);
}

TEST(GetBufLengthExport, ReadsTheWordOnce) {
  FakeVm vm;
  Array array;
  array.bytes = std::vector<uint8_t>(5000, 0);
  array.words = {5000, 100000};
  EXPECT_EQ(5000, Java_WYNconnect_getBufLength(vm.env(), nullptr,
                                               reinterpret_cast<jbyteArray>(&array)));
  EXPECT_EQ(1u, array.wordReads);
  Array three;
  three.bytes = {28, 0, 0};
  EXPECT_EQ(-1, Java_WYNconnect_getBufLength(vm.env(), nullptr,
                                             reinterpret_cast<jbyteArray>(&three)));
  EXPECT_EQ(-1, Java_WYNconnect_getBufLength(vm.env(), nullptr, nullptr));
}

}  // namespace
}  // namespace wyn::test
