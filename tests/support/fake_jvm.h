// A JNI environment of the test's own: a JNINativeInterface_ table whose
// functions stand in for a Java VM, so that the DLL's native methods
// can be called as a VM calls them and everything they do through JNI is
// checked as the VM would see it:
//   - only the functions the library is known to call are implemented; any
//     other slot of the table records "unexpected JNI function N" (N the
//     slot's index in the table, as jni.h numbers them);
//   - no function is called with an exception pending, except those the JNI
//     rules allow then;
//   - every reference is one the VM handed out and still valid (a local one
//     only in its own thread and native call; a weak one not deleted), never
//     more than 16 local references live at once, every string's chars
//     released before the call returns;
//   - a reply array is read only by copying its bytes out
//     (GetByteArrayRegion): its elements are not on offer;
//   - NewStringUTF gets valid modified UTF-8 only.
#ifndef WYNJNI_TESTS_SUPPORT_FAKE_JVM_H_
#define WYNJNI_TESTS_SUPPORT_FAKE_JVM_H_

#include <jni.h>
#include <windows.h>

#include <string>
#include <vector>

#include "test_data.h"

namespace wyntest {

struct Object;

// A method of a fake class: name, JNI signature, and per argument whether
// it is the page report's time text (recorded as "<time>" when it has the
// shape of one).
struct MethodDef {
  std::string name;
  std::string signature;
  std::vector<bool> timeArgs;
};

// A report object's class: its name and exactly these methods.
struct ClassDef {
  std::string name;
  std::vector<MethodDef> methods;
};

// What the VM side sees of a pending exception.
struct Thrown {
  std::string className;  // empty: none pending
  std::string message;
  const void* identity = nullptr;
};

// One thread's JNI environment. Calls into the library go through Call(),
// which opens a native frame, hands over the arguments as local references
// and checks what is left when the library returns.
class Env {
 public:
  Env();
  ~Env();
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  JNIEnv* jni();

  // Argument objects, made in the open frame (between Begin and End).
  jbyteArray ByteArray(const Bytes& bytes);
  jintArray IntArray(size_t length);
  jstring String(const Text& text);
  jobject Report(const ClassDef* cls, int throwAt = 0);
  jclass CallerClass();

  // A native call: Begin, the library call, End. End checks that every
  // array and string obtained was released, and takes the pending exception
  // (a VM would throw it in the caller).
  void Begin(const std::string& what);
  Thrown End();

  // What a report object (an argument of this frame) received.
  std::vector<std::string> Calls(jobject report) const;
  const void* ThrownBy(jobject report) const;  // the exception its callback threw
  // The bytes of an array returned by the library; false for null.
  bool ArrayBytes(jobject array, Bytes* out) const;
  // What the library wrote into an int array argument.
  std::vector<int32_t> Ints(jintArray array) const;
  // The strings of an array of them that the library returned; false for null.
  bool Strings(jobjectArray array, std::vector<std::u16string>* out) const;

  struct State;
  State* state() { return state_; }

 private:
  State* state_;
};

// A class the VM unloads: weak references to it read as null from now on.
// The test makes no report object of it afterwards.
void UnloadClass(const ClassDef* cls);
// How many times GetMethodID was called on a class.
int Lookups(const ClassDef* cls);
// Weak global references made and not deleted.
long LiveWeakRefs();

// The classes a report object of a layout needs: its header and entry
// methods, with their signatures from the layout's fields.
ClassDef ReportClass(const std::string& name, const Layout* layout);

}  // namespace wyntest

#endif  // WYNJNI_TESTS_SUPPORT_FAKE_JVM_H_
