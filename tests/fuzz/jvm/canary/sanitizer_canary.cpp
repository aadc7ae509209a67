// Deliberate faults in native code called from Java: run.sh makes each of
// them once and fails unless its log scan reports it, so that a fuzz run
// that reports nothing has really been watched by AddressSanitizer,
// UndefinedBehaviorSanitizer and the JNI checker.
#include <jni.h>

#include <climits>
#include <cstdlib>
#include <cstring>

extern "C" JNIEXPORT jint JNICALL Java_SanitizerCanary_readPastBlock(JNIEnv*, jclass, jint size) {
  char* block = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  std::memset(block, 1, static_cast<size_t>(size));
  const volatile char past = block[size];
  std::free(block);
  return past;
}

extern "C" JNIEXPORT jint JNICALL Java_SanitizerCanary_overflowInt(JNIEnv*, jclass, jint value) {
  return value + INT_MAX;
}

extern "C" JNIEXPORT void JNICALL Java_SanitizerCanary_callWithExceptionPending(JNIEnv* env, jclass self) {
  env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), "left pending");
  env->GetStaticMethodID(self, "main", "([Ljava/lang/String;)V");
}
