/*
 * Runs native code against a simulated Java VM and records how it misuses JNI. A test makes an Env
 * on the calling thread, calls Begin, builds the arguments, passes jni() to the native method and
 * calls End, which returns the exception left pending. A jobject here is the address of a Ref,
 * which points at an Object; a JNIEnv is the address of an Env's State. The addresses handed out
 * are kept in sets shared by all threads, so the JNI functions can refuse a foreign pointer before
 * reading through it. Misuse goes to Fail, while errors that Java defines become a pending
 * exception.
 */
#include "fake_jvm.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace wyntest {

// What a reference points at. Objects live as long as the program: a test
// run makes few enough of them.
struct Object {
  // The kind decides which of the fields below carry meaning; Resolve compares it before a
  // function touches them, as the struct itself does not keep a string from being read as an
  // array.
  enum Kind { kArray, kString, kClass, kReport, kThrowable, kIntArray, kObjectArray };
  explicit Object(Kind k) : kind(k) {}
  Kind kind;
  Bytes bytes;                         // kArray
  std::vector<int32_t> ints;           // kIntArray
  std::vector<Object*> elements;       // kObjectArray
  const ClassDef* elementClass = nullptr;  // kObjectArray
  std::u16string units;                // kString
  const ClassDef* def = nullptr;       // kClass
  Object* cls = nullptr;               // kReport: its class
  std::atomic<bool> unloaded{false};   // kClass: weak references to it are cleared
  std::atomic<int> lookups{0};         // kClass: GetMethodID calls on it
  std::vector<std::string> calls;      // kReport: what it received
  int throwAt = 0;                     // kReport: the call (from 1) that throws
  const void* thrown = nullptr;        // kReport: what it threw
  std::string className, message;      // kThrowable
};

namespace {

// Methods of a class as the library sees them: a jmethodID points at one.
struct MethodId {
  // The class object the ID was looked up on. CallVoidMethodA compares it with the class of the
  // receiver, so an ID cached from one class and used on an object of another is caught even if
  // both have the same methods.
  Object* cls;
  // Position in cls->def->methods, so that list must not change once an ID has been handed out.
  size_t index;
};

// What a JNI handle points at. No code here frees a Ref: a handle kept too long still finds its
// entry, with live false or an old frame number, and gets an exact message instead of a read of
// freed memory.
struct Ref {
  Object* target;
  bool weak;
  std::atomic<bool> live;  // a weak one is deleted on one thread while others look
  bool argument;  // handed to the native method by the caller
  // Null for a weak reference, which may be used from any thread; a local one belongs to the State
  // it was made for.
  Env::State* owner;
  // The State's frame number when the reference was made. Begin raises that number, which makes
  // older local references stale.
  int frame;
};

// The JNI types as a 64-bit Windows VM passes them (and a 32-bit one, but
// for the pointers).
static_assert(sizeof(jint) == 4 && sizeof(jlong) == 8 && sizeof(jchar) == 2, "JNI integer sizes");
// Handles are made by casting Ref and MethodId pointers, so they must be able to hold a pointer.
static_assert(sizeof(jobject) == sizeof(void*) && sizeof(jmethodID) == sizeof(void*), "JNI handles");
static_assert(sizeof(jvalue) == 8, "a jvalue holds a jlong or a pointer");

// JNI guarantees a native method 16 local references.
constexpr int kLocalCapacity = 16;

// Guards the three address sets and the class map below. It is held just for the lookup or
// insertion, and nothing done under it takes another lock.
SRWLOCK registryLock = SRWLOCK_INIT;
std::set<const void*> refs;
std::set<const void*> methodIds;
std::set<const void*> states;
// One class object for each ClassDef address. The ClassDef has to outlive its use here, as the
// class object keeps a pointer to it and reads the method list through it.
std::map<const ClassDef*, Object*> classes;
std::atomic<long> liveWeakRefs{0};

// Tells whether p was handed out. It compares the address alone and reads nothing behind it, so a
// wild or freed pointer may be passed.
template <class T>
bool Registered(const std::set<const void*>& set, const T* p) {
  AcquireSRWLockShared(&registryLock);
  const bool found = set.count(p) != 0;
  ReleaseSRWLockShared(&registryLock);
  return found;
}

// Has to run before the pointer reaches the code under test, or its first use would be reported as
// foreign.
template <class T>
void Register(std::set<const void*>* set, const T* p) {
  AcquireSRWLockExclusive(&registryLock);
  set->insert(p);
  ReleaseSRWLockExclusive(&registryLock);
}

// Finds or makes the class object of a definition. Identity goes by the address of the ClassDef:
// two definitions with the same name and methods are two classes, as if loaded by different class
// loaders.
Object* ClassObject(const ClassDef* def) {
  AcquireSRWLockExclusive(&registryLock);
  // A reference into the map, so the assignment below fills the new entry. The pointer is copied
  // to out while the lock is still held.
  Object*& cls = classes[def];
  if (cls == nullptr) {
    cls = new Object(Object::kClass);
    cls->def = def;
  }
  Object* out = cls;
  ReleaseSRWLockExclusive(&registryLock);
  return out;
}

// Has no methods, so a GetMethodID on it ends in a NoSuchMethodError.
const ClassDef kCallerClass = {"WYNreport", {}};
// The one class the library finds by name.
const ClassDef kStringClass = {"java/lang/String", {}};

}  // namespace

// What one thread's environment remembers between JNI calls. Since jni is the first member, a
// JNIEnv* is cast straight back to its State.
struct Env::State {
  JNIEnv_ jni;  // first: the JNIEnv* the library gets points here
  DWORD thread = 0;
  bool inCall = false;
  std::string what;  // the call under way, for messages
  int frame = 0;
  std::vector<Ref*> locals;
  int liveLocals = 0;  // made by the library, not yet deleted
  bool overCapacity = false;
  // The exception waiting to be thrown, or null. Setting it does not interrupt the native code,
  // which goes on running until it returns, as under a real VM.
  Object* pending = nullptr;
  // Buffers given out by GetStringUTFChars and not yet released, with the string each came from.
  // Keys compare by address, so two buffers with equal text are separate entries.
  std::map<const char*, Object*> utfChars;
  // Arrays held between GetPrimitiveArrayCritical and its release, each as
  // a copy of exactly its bytes (a read past them stops a sanitizer build).
  struct Held {
    Object* array;
    std::vector<uint8_t> bytes;
  };
  // Used as a stack: the last array obtained is the first to be released.
  std::vector<Held> held;
};

namespace {

using State = Env::State;

// The common entry test of the JNI functions outside the critical pair. Null comes back just for
// an unknown JNIEnv, whose State can't be read; the other breaches are recorded and the call goes
// on, so one mistake does not hide later ones.
State* Check(JNIEnv* env, const char* fn) {
  State* s = reinterpret_cast<State*>(env);
  // Has to come first, since s->thread and the rest may be read only if s is a State that still
  // exists.
  if (!Registered(states, s)) {
    Fail("%s: called with a JNIEnv the VM never handed out", fn);
    return nullptr;
  }
  if (s->thread != GetCurrentThreadId()) {
    Fail("%s: the JNIEnv of thread %lu used on thread %lu", fn, s->thread, GetCurrentThreadId());
  }
  if (!s->inCall) Fail("%s: called outside a native method call", fn);
  // The critical pair does not pass through here, which is why a held array can be reported for
  // any function that does.
  if (!s->held.empty()) Fail("%s: %s called while an array is held", s->what.c_str(), fn);
  return s;
}

// True (and a failure) when an exception is pending. JNI allows
// only these then: ExceptionOccurred, ExceptionDescribe,
// ExceptionClear, ExceptionCheck, ReleaseStringChars, ReleaseStringUTFChars,
// ReleaseStringCritical, Release<Type>ArrayElements,
// ReleasePrimitiveArrayCritical, DeleteLocalRef, DeleteGlobalRef,
// DeleteWeakGlobalRef, MonitorExit, PushLocalFrame and PopLocalFrame. Those
// of them implemented here skip this check; the others are unexpected.
bool Pending(State* s, const char* fn) {
  if (s->pending == nullptr) return false;
  Fail("%s: %s called with an exception pending (%s)", s->what.c_str(), fn, s->pending->className.c_str());
  return true;
}

// Makes the exception pending in place of any earlier one. The Object stays in memory after
// ExceptionClear, so its address can still be compared later.
void Throw(State* s, const char* className, std::string message) {
  Object* t = new Object(Object::kThrowable);
  t->className = className;
  t->message = std::move(message);
  s->pending = t;
}

// Makes a handle to target. References to the same Object are distinct handles, so code that
// compares handles instead of calling IsSameObject gets a wrong answer here as it may in a VM.
jobject NewRef(State* s, Object* target, bool weak, bool argument) {
  Ref* r = new Ref{target, weak, true, argument, weak ? nullptr : s, s->frame};
  Register(&refs, r);
  if (!weak) {
    s->locals.push_back(r);
    // Arguments are not counted, as the caller made them. With a capacity of 16, the 17th
    // reference alive at once is reported, and overCapacity keeps the report to one for each
    // native call. Code that deletes each reference inside its loop stays below the limit.
    if (!argument && ++s->liveLocals > kLocalCapacity && !s->overCapacity) {
      s->overCapacity = true;
      Fail("%s: more than %d local references live at once", s->what.c_str(), kLocalCapacity);
    }
  }
  return reinterpret_cast<jobject>(r);
}

// Turns a handle into its Ref, or records why it may not be used and returns null. The
// registration test must stay first, because the later ones read the Ref's fields.
Ref* RefOf(State* s, jobject handle, const char* fn) {
  Ref* r = reinterpret_cast<Ref*>(handle);
  if (!Registered(refs, r)) {
    Fail("%s: %s given %p, not a reference the VM handed out", s->what.c_str(), fn, static_cast<void*>(handle));
    return nullptr;
  }
  if (!r->live) {
    Fail("%s: %s given a deleted reference", s->what.c_str(), fn);
    return nullptr;
  }
  // Owner and frame matter for local references alone; a weak one may be kept across calls and
  // shared by threads.
  if (!r->weak && r->owner != s) {
    Fail("%s: %s given a local reference of another thread", s->what.c_str(), fn);
    return nullptr;
  }
  // End marks its references dead, so this catches the ones made before Begin: they are still live
  // but carry the previous frame number.
  if (!r->weak && r->frame != s->frame) {
    Fail("%s: %s given a local reference of an earlier native call", s->what.c_str(), fn);
    return nullptr;
  }
  return r;
}

// The object of a strong reference; null (a failure unless allowed) for null.
Object* Resolve(State* s, jobject handle, const char* fn, Object::Kind kind, bool allowNull = false) {
  if (handle == nullptr) {
    if (!allowNull) Fail("%s: %s given a null reference", s->what.c_str(), fn);
    return nullptr;
  }
  Ref* r = RefOf(s, handle, fn);
  if (r == nullptr) return nullptr;
  // A weak reference can be cleared at any moment, so JNI code has to turn it into a strong one
  // before using the object.
  if (r->weak) {
    Fail("%s: %s given a weak global reference where an object is needed", s->what.c_str(), fn);
    return nullptr;
  }
  if (r->target->kind != kind) {
    Fail("%s: %s given an object of the wrong kind", s->what.c_str(), fn);
    return nullptr;
  }
  return r->target;
}

// Decodes modified UTF-8 into UTF-16 units and returns false at the first bad sequence, leaving
// the units decoded so far. Halves of a surrogate pair are accepted as separate 3-byte forms: ED
// A0 80 gives D800.
bool ValidModifiedUtf8(const char* bytes, std::u16string* units) {
  const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes);
  auto cont = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  units->clear();
  for (size_t i = 0; b[i] != 0;) {
    const unsigned c = b[i];
    if (c < 0x80) {
      *units += static_cast<char16_t>(c);
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      // The terminating NUL is no continuation byte, so a sequence cut short by the end of the
      // text fails here without reading past it.
      if (!cont(b[i + 1])) return false;
      const unsigned u = (c & 0x1F) << 6 | (b[i + 1] & 0x3F);
      // C3 A9 gives E9 and passes, C1 81 gives 41 and is refused, and C0 80 gives 0, the one short
      // value allowed in two bytes.
      if (u < 0x80 && u != 0) return false;  // overlong; only NUL is written so
      *units += static_cast<char16_t>(u);
      i += 2;
    } else if ((c & 0xF0) == 0xE0) {
      // The second byte is tested first, and || stops there if it is the terminator, so the third
      // is not read beyond the end.
      if (!cont(b[i + 1]) || !cont(b[i + 2])) return false;
      const unsigned u = (c & 0x0F) << 12 | (b[i + 1] & 0x3F) << 6 | (b[i + 2] & 0x3F);
      if (u < 0x800) return false;
      *units += static_cast<char16_t>(u);
      i += 3;
    } else {
      return false;  // a 4-byte form, or a stray continuation byte
    }
  }
  return true;
}

// The reverse of ValidModifiedUtf8, one unit at a time. Characters beyond U+FFFF therefore take
// six bytes: U+1F600, held as D83D DE00, becomes ED A0 BD ED B8 80.
std::string ModifiedUtf8(const std::u16string& units) {
  std::string out;
  for (char16_t u : units) {
    // NUL is sent on to the two-byte branch, where it becomes C0 80, so the result has no zero
    // byte that would end the C string early.
    if (u != 0 && u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | u >> 6);
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | u >> 12);
      out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// "Sun May 05 14:03:22 2024\n": the shape of the page report's time text.
bool LooksLikeTime(const std::u16string& t) {
  const std::string s = Utf8(t);
  static const char* const kDays = "Sun Mon Tue Wed Thu Fri Sat ";
  static const char* const kMonths = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
  // Four characters of day, four of month, sixteen matched against the shape below and the newline
  // make 25. The test also keeps the indexing below inside the string.
  if (s.size() != 25 || s[24] != '\n') return false;
  if (std::strstr(kDays, s.substr(0, 4).c_str()) == nullptr) return false;
  if (std::strstr(kMonths, s.substr(4, 4).c_str()) == nullptr) return false;
  // A '0' stands for any digit and the other characters for themselves, compared with s[8] to
  // s[23]. The day of the month needs two digits: "05" passes, a space and "5" do not.
  const char* shape = "00 00:00:00 0000";
  for (size_t i = 0; i < 16; ++i) {
    const char c = s[8 + i];
    if (shape[i] == '0' ? (c < '0' || c > '9') : c != shape[i]) return false;
  }
  return true;
}

// --- The JNI functions the library calls ---

jsize JNICALL GetArrayLength(JNIEnv* env, jarray array) {
  State* s = Check(env, "GetArrayLength");
  if (s == nullptr || Pending(s, "GetArrayLength")) return 0;
  Ref* r = array == nullptr ? nullptr : RefOf(s, array, "GetArrayLength");
  // Resolve accepts a single kind, so int arrays are answered here and the rest goes to the byte
  // array path, which reports any other kind.
  if (r != nullptr && r->target->kind == Object::kIntArray) {
    return static_cast<jsize>(r->target->ints.size());
  }
  Object* a = Resolve(s, array, "GetArrayLength", Object::kArray);
  return a == nullptr ? 0 : static_cast<jsize>(a->bytes.size());
}

// Only the critical pair may be called while an array is held; nested
// regions are released in the reverse order of their gets.
void* JNICALL GetPrimitiveArrayCritical(JNIEnv* env, jarray array, jboolean* isCopy) {
  // Check is bypassed because it would report an array already held, and nested gets are allowed.
  State* s = reinterpret_cast<State*>(env);
  if (!Registered(states, s) || !s->inCall || Pending(s, "GetPrimitiveArrayCritical")) {
    Fail("GetPrimitiveArrayCritical: called outside a native method call");
    return nullptr;
  }
  Ref* r = array == nullptr ? nullptr : RefOf(s, array, "GetPrimitiveArrayCritical");
  if (r == nullptr) return nullptr;
  Object* a = r->target;
  // The caller gets a copy, so what it writes reaches the array only through the release.
  State::Held h{a, {}};
  if (a->kind == Object::kArray) {
    h.bytes = a->bytes;
  } else if (a->kind == Object::kIntArray) {
    h.bytes.resize(a->ints.size() * sizeof(int32_t));
    if (!h.bytes.empty()) std::memcpy(h.bytes.data(), a->ints.data(), h.bytes.size());
  } else {
    Fail("%s: GetPrimitiveArrayCritical given an object of the wrong kind", s->what.c_str());
    return nullptr;
  }
  if (isCopy != nullptr) *isCopy = JNI_TRUE;
  // If the stack grows, the Held entries are moved and their byte buffers stay where they are, so
  // pointers given out for outer arrays remain valid.
  s->held.push_back(std::move(h));
  return s->held.back().bytes.data();
}

void JNICALL ReleasePrimitiveArrayCritical(JNIEnv* env, jarray array, void* data, jint mode) {
  State* s = reinterpret_cast<State*>(env);
  if (!Registered(states, s) || s->held.empty()) {
    Fail("ReleasePrimitiveArrayCritical: no array is held");
    return;
  }
  State::Held& h = s->held.back();
  Ref* r = array == nullptr ? nullptr : RefOf(s, array, "ReleasePrimitiveArrayCritical");
  // Both the array and the pointer must match the top of the stack. The array is compared by its
  // Object, so another live reference to the same array will do.
  if (r == nullptr || r->target != h.array || data != h.bytes.data()) {
    Fail("%s: ReleasePrimitiveArrayCritical of an array not held last", s->what.c_str());
    return;
  }
  // JNI_ABORT drops the copy and with it whatever was written there; other modes store it back
  // over the whole array.
  if (mode != JNI_ABORT) {
    if (h.array->kind == Object::kArray) {
      h.array->bytes = h.bytes;
    } else if (!h.bytes.empty()) {
      std::memcpy(h.array->ints.data(), h.bytes.data(), h.bytes.size());
    }
  }
  s->held.pop_back();
}

// Tests a region of a byte array and leaves an exception pending if it does not fit. For 10 bytes,
// start 10 with length 0 is fine, and start 8 with length 3 reaches 11 and throws. Negative values
// are sorted out first because the casts would turn them into huge ones; the sum of two
// non-negative jsize values fits in 32 unsigned bits.
bool InBounds(State* s, Object* a, jsize start, jsize len, const char* fn) {
  if (start < 0 || len < 0 || static_cast<size_t>(start) + static_cast<size_t>(len) > a->bytes.size()) {
    Throw(s, "java/lang/ArrayIndexOutOfBoundsException", fn);
    return false;
  }
  return true;
}

void JNICALL GetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start, jsize len, jbyte* buf) {
  State* s = Check(env, "GetByteArrayRegion");
  if (s == nullptr || Pending(s, "GetByteArrayRegion")) return;
  Object* a = Resolve(s, array, "GetByteArrayRegion", Object::kArray);
  if (a == nullptr || !InBounds(s, a, start, len, "GetByteArrayRegion")) return;
  // An empty region is skipped, since data() of an empty vector may be null and memcpy must not be
  // given a null pointer even for no bytes.
  if (len > 0) std::memcpy(buf, a->bytes.data() + start, static_cast<size_t>(len));
}

void JNICALL SetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start, jsize len, const jbyte* buf) {
  State* s = Check(env, "SetByteArrayRegion");
  if (s == nullptr || Pending(s, "SetByteArrayRegion")) return;
  Object* a = Resolve(s, array, "SetByteArrayRegion", Object::kArray);
  if (a == nullptr || !InBounds(s, a, start, len, "SetByteArrayRegion")) return;
  if (len > 0) std::memcpy(a->bytes.data() + start, buf, static_cast<size_t>(len));
}

void JNICALL SetIntArrayRegion(JNIEnv* env, jintArray array, jsize start, jsize len,
                               const jint* buf) {
  State* s = Check(env, "SetIntArrayRegion");
  if (s == nullptr || Pending(s, "SetIntArrayRegion")) return;
  Object* a = Resolve(s, array, "SetIntArrayRegion", Object::kIntArray);
  if (a == nullptr) return;
  // The same rule as InBounds, but counted in ints, not bytes. The test comes before the copy, so
  // a region that does not fit changes nothing.
  if (start < 0 || len < 0 ||
      static_cast<size_t>(start) + static_cast<size_t>(len) > a->ints.size()) {
    Throw(s, "java/lang/ArrayIndexOutOfBoundsException", "SetIntArrayRegion");
    return;
  }
  for (jsize i = 0; i < len; ++i)
    a->ints[static_cast<size_t>(start + i)] = static_cast<int32_t>(buf[i]);
}

jclass JNICALL FindClass(JNIEnv* env, const char* name) {
  State* s = Check(env, "FindClass");
  if (s == nullptr || Pending(s, "FindClass")) return nullptr;
  // An unknown name is an exception and not a recorded failure: the caller gets null and has to
  // clear the exception or return with it pending.
  if (name == nullptr || std::strcmp(name, kStringClass.name.c_str()) != 0) {
    Throw(s, "java/lang/NoClassDefFoundError", name == nullptr ? "(null)" : name);
    return nullptr;
  }
  return static_cast<jclass>(NewRef(s, ClassObject(&kStringClass), false, false));
}

jobjectArray JNICALL NewObjectArray(JNIEnv* env, jsize len, jclass cls, jobject init) {
  State* s = Check(env, "NewObjectArray");
  if (s == nullptr || Pending(s, "NewObjectArray")) return nullptr;
  Object* c = Resolve(s, cls, "NewObjectArray", Object::kClass);
  if (c == nullptr) return nullptr;
  if (len < 0) {
    Throw(s, "java/lang/NegativeArraySizeException", std::to_string(len));
    return nullptr;
  }
  Object* a = new Object(Object::kObjectArray);
  // Kept so that SetObjectArrayElement can refuse a string in an array made for another class.
  a->elementClass = c->def;
  a->elements.assign(
      static_cast<size_t>(len),
      init == nullptr ? nullptr : Resolve(s, init, "NewObjectArray", Object::kString));
  return static_cast<jobjectArray>(NewRef(s, a, false, false));
}

void JNICALL SetObjectArrayElement(JNIEnv* env, jobjectArray array, jsize index, jobject value) {
  State* s = Check(env, "SetObjectArrayElement");
  if (s == nullptr || Pending(s, "SetObjectArrayElement")) return;
  Object* a = Resolve(s, array, "SetObjectArrayElement", Object::kObjectArray);
  if (a == nullptr) return;
  // Null is a legal element, hence the last argument. A null value skips the store check below, as
  // it fits an array of any class.
  Object* v = Resolve(s, value, "SetObjectArrayElement", Object::kString, true);
  // Comparing addresses is enough: FindClass makes its class object from this very definition.
  if (v != nullptr && a->elementClass != &kStringClass) {
    Throw(s, "java/lang/ArrayStoreException", "a string into an array of " + a->elementClass->name);
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= a->elements.size()) {
    Throw(s, "java/lang/ArrayIndexOutOfBoundsException", "SetObjectArrayElement");
    return;
  }
  a->elements[static_cast<size_t>(index)] = v;
}

jbyteArray JNICALL NewByteArray(JNIEnv* env, jsize len) {
  State* s = Check(env, "NewByteArray");
  if (s == nullptr || Pending(s, "NewByteArray")) return nullptr;
  if (len < 0) {
    Throw(s, "java/lang/NegativeArraySizeException", std::to_string(len));
    return nullptr;
  }
  Object* a = new Object(Object::kArray);
  a->bytes.assign(static_cast<size_t>(len), 0);
  return static_cast<jbyteArray>(NewRef(s, a, false, false));
}

const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring string, jboolean* isCopy) {
  State* s = Check(env, "GetStringUTFChars");
  if (s == nullptr || Pending(s, "GetStringUTFChars")) return nullptr;
  Object* str = Resolve(s, string, "GetStringUTFChars", Object::kString);
  if (str == nullptr) return nullptr;
  const std::string utf = ModifiedUtf8(str->units);
  // Each call makes a buffer of its own, even for the same string, so each needs its own release.
  // The extra byte holds the terminator.
  char* chars = new char[utf.size() + 1];
  std::memcpy(chars, utf.c_str(), utf.size() + 1);
  s->utfChars[chars] = str;
  if (isCopy != nullptr) *isCopy = JNI_TRUE;
  return chars;
}

// Allowed with an exception pending.
void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring string, const char* chars) {
  State* s = Check(env, "ReleaseStringUTFChars");
  if (s == nullptr) return;
  Object* str = Resolve(s, string, "ReleaseStringUTFChars", Object::kString);
  // The pointer is looked up before it is freed, so one that did not come from GetStringUTFChars,
  // or was already released, is reported and left alone.
  const auto c = s->utfChars.find(chars);
  if (c == s->utfChars.end()) {
    Fail("%s: ReleaseStringUTFChars of chars never obtained", s->what.c_str());
    return;
  }
  if (c->second != str) Fail("%s: ReleaseStringUTFChars against another string", s->what.c_str());
  delete[] chars;
  s->utfChars.erase(c);
}

jstring JNICALL NewStringUTF(JNIEnv* env, const char* bytes) {
  State* s = Check(env, "NewStringUTF");
  if (s == nullptr || Pending(s, "NewStringUTF")) return nullptr;
  if (bytes == nullptr) {
    Fail("%s: NewStringUTF(NULL)", s->what.c_str());
    return nullptr;
  }
  Object* str = new Object(Object::kString);
  // Bad bytes are recorded with their hex form, and the call still returns a string so that the
  // test can go on and show the result.
  if (!ValidModifiedUtf8(bytes, &str->units)) {
    std::string hex;
    // Each byte adds three characters, so the dump stops after 40 bytes.
    for (const char* p = bytes; *p != '\0' && hex.size() < 120; ++p) {
      char h[4];
      std::snprintf(h, sizeof h, "%02X ", static_cast<unsigned char>(*p));
      hex += h;
    }
    Fail("%s: NewStringUTF given bytes that are not modified UTF-8: %s", s->what.c_str(), hex.c_str());
    str->units = Latin1(bytes);
  }
  return static_cast<jstring>(NewRef(s, str, false, false));
}

jstring JNICALL NewString(JNIEnv* env, const jchar* units, jsize len) {
  State* s = Check(env, "NewString");
  if (s == nullptr || Pending(s, "NewString")) return nullptr;
  // A null pointer is accepted for length 0 alone. The units are not examined, so unpaired
  // surrogates are kept as they are.
  if (len < 0 || (units == nullptr && len > 0)) {
    Fail("%s: NewString given %d units at %p", s->what.c_str(), len, static_cast<const void*>(units));
    return nullptr;
  }
  Object* str = new Object(Object::kString);
  str->units.assign(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(len));
  return static_cast<jstring>(NewRef(s, str, false, false));
}

jclass JNICALL GetObjectClass(JNIEnv* env, jobject object) {
  State* s = Check(env, "GetObjectClass");
  if (s == nullptr || Pending(s, "GetObjectClass")) return nullptr;
  Object* o = Resolve(s, object, "GetObjectClass", Object::kReport);
  if (o == nullptr) return nullptr;
  if (o->cls->unloaded) Fail("%s: the test used a report object of a class it unloaded", s->what.c_str());
  return static_cast<jclass>(NewRef(s, o->cls, false, false));
}

jmethodID JNICALL GetMethodID(JNIEnv* env, jclass cls, const char* name, const char* signature) {
  State* s = Check(env, "GetMethodID");
  if (s == nullptr || Pending(s, "GetMethodID")) return nullptr;
  Object* c = Resolve(s, cls, "GetMethodID", Object::kClass);
  if (c == nullptr || name == nullptr || signature == nullptr) return nullptr;
  // Counted before the search, so failed lookups count as well; a test can see through Lookups
  // whether method IDs are cached.
  ++c->lookups;
  for (size_t i = 0; i < c->def->methods.size(); ++i) {
    const MethodDef& m = c->def->methods[i];
    if (m.name == name && m.signature == signature) {
      // One ID per method, as a VM gives.
      static SRWLOCK idLock = SRWLOCK_INIT;
      static std::map<std::pair<Object*, size_t>, MethodId*> ids;
      // Held across the search and the insertion, so two threads asking for the same method get
      // the same ID. Register takes registryLock inside it; no code takes the two in the opposite
      // order.
      AcquireSRWLockExclusive(&idLock);
      MethodId*& id = ids[{c, i}];
      if (id == nullptr) {
        id = new MethodId{c, i};
        Register(&methodIds, id);
      }
      MethodId* out = id;
      ReleaseSRWLockExclusive(&idLock);
      return reinterpret_cast<jmethodID>(out);
    }
  }
  Throw(s, "java/lang/NoSuchMethodError", name);
  return nullptr;
}

// Plays the Java side of a callback: it turns the arguments into text according to the method's
// signature and appends the call to the report's list.
void JNICALL CallVoidMethodA(JNIEnv* env, jobject object, jmethodID methodID, const jvalue* args) {
  State* s = Check(env, "CallVoidMethodA");
  if (s == nullptr || Pending(s, "CallVoidMethodA")) return;
  Object* o = Resolve(s, object, "CallVoidMethodA", Object::kReport);
  const MethodId* id = reinterpret_cast<const MethodId*>(methodID);
  if (o == nullptr) return;
  // Must precede the read of id->cls, as a made-up ID may point anywhere.
  if (!Registered(methodIds, id)) {
    Fail("%s: CallVoidMethodA given a method ID the VM never handed out", s->what.c_str());
    return;
  }
  if (id->cls != o->cls) {
    Fail("%s: CallVoidMethodA given a method of another class", s->what.c_str());
    return;
  }
  const MethodDef& m = o->cls->def->methods[id->index];
  std::string call = m.name + "(";
  size_t arg = 0;
  for (size_t i = 1; i < m.signature.size() && m.signature[i] != ')'; ++arg) {
    if (arg > 0) call += ",";
    if (m.signature[i] == 'I') {
      call += std::to_string(args[arg].i);
      ++i;
    } else if (m.signature.compare(i, 18, "Ljava/lang/String;") == 0) {
      Object* str = Resolve(s, args[arg].l, "CallVoidMethodA", Object::kString, true);
      if (str == nullptr) {
        call += "null";
      } else {
        // Time text differs from run to run, so a fixed word replaces it and expected calls can be
        // compared exactly. Text in the wrong form is not replaced and shows up in the comparison.
        const bool time = arg < m.timeArgs.size() && m.timeArgs[arg] && LooksLikeTime(str->units);
        call += time ? "\"<time>\"" : Quote(str->units);
      }
      i += 18;
    } else {
      Fail("%s: a signature these tests do not model: %s", s->what.c_str(), m.signature.c_str());
      return;
    }
  }
  o->calls.push_back(call + ")");
  // The call is added first and counted from 1: with throwAt 2 the second call is recorded and
  // then throws. Zero turns this off.
  if (o->throwAt > 0 && static_cast<int>(o->calls.size()) == o->throwAt) {
    Throw(s, "CallbackFailure", m.name + " told to fail");
    // Kept so that a test can compare ThrownBy with the identity End returns and see that this
    // very exception came through, not a new one with the same text.
    o->thrown = s->pending;
  }
}

jboolean JNICALL ExceptionCheck(JNIEnv* env) {
  State* s = Check(env, "ExceptionCheck");
  return s != nullptr && s->pending != nullptr ? JNI_TRUE : JNI_FALSE;
}

jthrowable JNICALL ExceptionOccurred(JNIEnv* env) {
  State* s = Check(env, "ExceptionOccurred");
  if (s == nullptr || s->pending == nullptr) return nullptr;
  // A new local reference, which counts towards the capacity until it is deleted. The exception
  // stays pending.
  return static_cast<jthrowable>(NewRef(s, s->pending, false, false));
}

void JNICALL ExceptionClear(JNIEnv* env) {
  State* s = Check(env, "ExceptionClear");
  if (s != nullptr) s->pending = nullptr;
}

// Allowed with an exception pending.
void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref) {
  State* s = Check(env, "DeleteLocalRef");
  if (s == nullptr || ref == nullptr) return;
  Ref* r = RefOf(s, ref, "DeleteLocalRef");
  if (r == nullptr) return;
  if (r->weak) {
    Fail("%s: DeleteLocalRef of a weak global reference", s->what.c_str());
    return;
  }
  // The Ref is just marked, so a second delete or a later use is reported by RefOf.
  r->live = false;
  // NewRef did not count arguments, so taking them off here would let the library hold more
  // references than the limit.
  if (!r->argument) --s->liveLocals;
}

// Compares the objects behind the handles. With a weak reference and null it answers whether the
// class is gone.
jboolean JNICALL IsSameObject(JNIEnv* env, jobject a, jobject b) {
  State* s = Check(env, "IsSameObject");
  if (s == nullptr || Pending(s, "IsSameObject")) return JNI_FALSE;
  Ref* ra = a == nullptr ? nullptr : RefOf(s, a, "IsSameObject");
  Ref* rb = b == nullptr ? nullptr : RefOf(s, b, "IsSameObject");
  // A weak reference is cleared once its class has been unloaded.
  auto object = [](const Ref* r) -> const Object* {
    if (r == nullptr || (r->weak && r->target->kind == Object::kClass && r->target->unloaded)) return nullptr;
    return r->target;
  };
  const Object* oa = object(ra);
  const Object* ob = object(rb);
  return oa == ob ? JNI_TRUE : JNI_FALSE;
}

jweak JNICALL NewWeakGlobalRef(JNIEnv* env, jobject object) {
  State* s = Check(env, "NewWeakGlobalRef");
  if (s == nullptr || Pending(s, "NewWeakGlobalRef") || object == nullptr) return nullptr;
  Ref* r = RefOf(s, object, "NewWeakGlobalRef");
  if (r == nullptr) return nullptr;
  ++liveWeakRefs;
  // Takes the target from the Ref without asking its kind, so a weak reference can serve as the
  // source too. The new one is not among the locals and outlives End.
  return static_cast<jweak>(NewRef(s, r->target, true, false));
}

// Allowed with an exception pending.
void JNICALL DeleteWeakGlobalRef(JNIEnv* env, jweak ref) {
  State* s = Check(env, "DeleteWeakGlobalRef");
  if (s == nullptr || ref == nullptr) return;
  Ref* r = RefOf(s, ref, "DeleteWeakGlobalRef");
  if (r != nullptr && !r->weak) Fail("%s: DeleteWeakGlobalRef of a local reference", s->what.c_str());
  // Two threads may both find the reference live in RefOf; the exchange lets just one of them
  // lower the count.
  if (r != nullptr && r->weak && r->live.exchange(false)) --liveWeakRefs;
}

// --- Every other slot ---

void UnexpectedCall(size_t index) {
  Fail("the library called unexpected JNI function %zu (its index in the JNI function table)", index);
#ifndef _WIN64
  // A stdcall stub cannot pop arguments it does not know: stop here.
  std::fflush(stdout);
  // Ends the process without running exit handlers, so the buffered output has to be flushed
  // before it.
  TerminateProcess(GetCurrentProcess(), 3);
#endif
}

// One function for each slot, as the index is the only way to tell which JNI function was called.
// The zero it returns reads as null, false or 0 to the caller.
template <size_t N>
intptr_t JNICALL Unexpected(JNIEnv*) {
  UnexpectedCall(N);
  return 0;
}

// Copies the stubs over the whole table as plain pointers, because its members have different
// function types and can't be assigned in a loop.
template <size_t... I>
void FillUnexpected(JNINativeInterface_* table, std::index_sequence<I...>) {
  void* slots[] = {reinterpret_cast<void*>(&Unexpected<I>)...};
  std::memcpy(table, slots, sizeof slots);
}

const JNINativeInterface_* Table() {
  static const JNINativeInterface_ table = [] {
    static_assert(sizeof(JNINativeInterface_) % sizeof(void*) == 0, "a table of pointers");
    JNINativeInterface_ t;
    // Has to come before the assignments, as it overwrites each slot, theirs included. A JNI
    // function added here needs its own line below, or calls to it still end in UnexpectedCall.
    FillUnexpected(&t, std::make_index_sequence<sizeof(JNINativeInterface_) / sizeof(void*)>());
    t.GetArrayLength = GetArrayLength;
    t.GetByteArrayRegion = GetByteArrayRegion;
    t.GetPrimitiveArrayCritical = GetPrimitiveArrayCritical;
    t.ReleasePrimitiveArrayCritical = ReleasePrimitiveArrayCritical;
    t.SetByteArrayRegion = SetByteArrayRegion;
    t.NewByteArray = NewByteArray;
    t.SetIntArrayRegion = SetIntArrayRegion;
    t.FindClass = FindClass;
    t.NewObjectArray = NewObjectArray;
    t.SetObjectArrayElement = SetObjectArrayElement;
    t.GetStringUTFChars = GetStringUTFChars;
    t.ReleaseStringUTFChars = ReleaseStringUTFChars;
    t.NewStringUTF = NewStringUTF;
    t.NewString = NewString;
    t.GetObjectClass = GetObjectClass;
    t.GetMethodID = GetMethodID;
    t.CallVoidMethodA = CallVoidMethodA;
    t.ExceptionCheck = ExceptionCheck;
    t.ExceptionOccurred = ExceptionOccurred;
    t.ExceptionClear = ExceptionClear;
    t.DeleteLocalRef = DeleteLocalRef;
    t.IsSameObject = IsSameObject;
    t.NewWeakGlobalRef = NewWeakGlobalRef;
    t.DeleteWeakGlobalRef = DeleteWeakGlobalRef;
    return t;
  }();
  return &table;
}

}  // namespace

// Must run on the thread that will use the JNIEnv, since Check compares later calls with the
// thread recorded here.
Env::Env() : state_(new State) {
  state_->jni.functions = Table();
  state_->thread = GetCurrentThreadId();
  Register(&states, state_);
}

Env::~Env() {
  AcquireSRWLockExclusive(&registryLock);
  // Taken out before the delete, so that a JNIEnv used after its Env is gone is recognised by its
  // address and its memory is not read.
  states.erase(state_);
  ReleaseSRWLockExclusive(&registryLock);
  delete state_;
}

JNIEnv* Env::jni() { return &state_->jni; }

// Opens a native call. The arguments have to be made after it, because raising the frame number
// turns local references made earlier into stale ones.
void Env::Begin(const std::string& what) {
  if (state_->inCall) Fail("%s: begun inside %s", what.c_str(), state_->what.c_str());
  state_->inCall = true;
  state_->what = what;
  ++state_->frame;
  state_->locals.clear();
  state_->liveLocals = 0;
  state_->overCapacity = false;
  state_->pending = nullptr;
}

// Closes the call, reports string chars and arrays that were not given back, and kills its local
// references. A pending exception is no failure here, as this is how a native method throws; it is
// handed to the test.
Thrown Env::End() {
  State* s = state_;
  for (const auto& c : s->utfChars) {
    Fail("%s: returned without releasing a string's chars", s->what.c_str());
    delete[] c.first;
  }
  s->utfChars.clear();
  if (!s->held.empty()) Fail("%s: returned with an array held", s->what.c_str());
  s->held.clear();
  for (Ref* r : s->locals) r->live = false;
  s->inCall = false;
  Thrown t;
  if (s->pending != nullptr) {
    t.className = s->pending->className;
    t.message = s->pending->message;
    // An address to compare with ThrownBy, valid for that purpose because exception objects are
    // not freed.
    t.identity = s->pending;
  }
  s->pending = nullptr;
  return t;
}

jbyteArray Env::ByteArray(const Bytes& bytes) {
  Object* a = new Object(Object::kArray);
  a->bytes = bytes;
  // The last argument marks it as made by the caller, so it does not use up the library's local
  // references.
  return static_cast<jbyteArray>(NewRef(state_, a, false, true));
}

jintArray Env::IntArray(size_t length) {
  Object* a = new Object(Object::kIntArray);
  a->ints.assign(length, 0);
  return static_cast<jintArray>(NewRef(state_, a, false, true));
}

// Goes through the Ref without the checks of RefOf, so a test can read the array after End has
// marked the reference dead. Strings, Calls, ThrownBy and ArrayBytes do the same and need a handle
// made by this VM.
std::vector<int32_t> Env::Ints(jintArray array) const {
  return array == nullptr ? std::vector<int32_t>() : reinterpret_cast<Ref*>(array)->target->ints;
}

bool Env::Strings(jobjectArray array, std::vector<std::u16string>* out) const {
  out->clear();
  if (array == nullptr) return false;
  for (const Object* o : reinterpret_cast<Ref*>(array)->target->elements) {
    // Null elements become a visible text, so the result keeps its length and positions.
    out->push_back(o == nullptr ? u"<null>" : o->units);
  }
  return true;
}

jstring Env::String(const Text& text) {
  // A null Text becomes a null reference, which differs from an empty string.
  if (text.isNull) return nullptr;
  Object* str = new Object(Object::kString);
  str->units = text.units;
  return static_cast<jstring>(NewRef(state_, str, false, true));
}

// Makes the object that receives callbacks. A positive throwAt picks the call that throws.
jobject Env::Report(const ClassDef* cls, int throwAt) {
  Object* o = new Object(Object::kReport);
  o->cls = ClassObject(cls);
  o->throwAt = throwAt;
  return NewRef(state_, o, false, true);
}

jclass Env::CallerClass() {
  return static_cast<jclass>(NewRef(state_, ClassObject(&kCallerClass), false, true));
}

std::vector<std::string> Env::Calls(jobject report) const {
  if (report == nullptr) return {};
  return reinterpret_cast<Ref*>(report)->target->calls;
}

const void* Env::ThrownBy(jobject report) const {
  return report == nullptr ? nullptr : reinterpret_cast<Ref*>(report)->target->thrown;
}

bool Env::ArrayBytes(jobject array, Bytes* out) const {
  // Leaves out as it was, so the caller has to look at the result first.
  if (array == nullptr) return false;
  *out = reinterpret_cast<Ref*>(array)->target->bytes;
  return true;
}

// Clears the weak references to the class as IsSameObject sees them. Nothing sets the flag back:
// to act out a reload, a test needs another ClassDef.
void UnloadClass(const ClassDef* cls) { ClassObject(cls)->unloaded = true; }

int Lookups(const ClassDef* cls) { return ClassObject(cls)->lookups; }

// Counted over all environments and threads of the process.
long LiveWeakRefs() { return liveWeakRefs; }

// Builds a class with the callbacks of a layout, or with no methods for a null one. Classes are
// told apart by the address of their ClassDef, so each copy of the result is a class of its own.
ClassDef ReportClass(const std::string& name, const Layout* layout) {
  ClassDef def{name, {}};
  if (layout == nullptr) return def;
  auto add = [&](const std::string& method, const std::vector<Field>& args) {
    // An unnamed method is left out, and a lookup of it then throws NoSuchMethodError.
    if (method.empty()) return;
    MethodDef m{method, Signature(args), {}};
    // One flag for each argument, in signature order, which CallVoidMethodA reads by argument
    // index.
    for (const Field& f : args) m.timeArgs.push_back(f.kind == 'N');
    def.methods.push_back(m);
  };
  add(layout->header, layout->headerArgs);
  add(layout->entry, layout->entryArgs);
  return def;
}

}  // namespace wyntest
