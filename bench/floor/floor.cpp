// The floor: a JNI decoder that does only what any JNI decoder of these
// replies must do, so that the library's figures can be read against it.
//
// Per reply: one copy of the bytes (GetByteArrayElements, released with
// JNI_ABORT); per text one NewStringUTF; per callback one CallVoidMethod;
// per entry string one DeleteLocalRef. Method IDs are looked up once by
// WynFloor.bind and kept. No bounds checks, no text checks, no trace calls,
// no exception checks: it trusts the replies that the harness builds, and it
// exists only for the benchmark.
#include <jni.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#define FLOOR_EXPORT extern "C" JNIEXPORT

namespace {

jmethodID setData6, addRsptimeEntry;        // type 6
jmethodID setData13, addUrlByLocationEntry;  // types 13 and 14
jmethodID setMaxBuckets, addPopPage;        // type 1

inline int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

inline void PutI32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

inline jstring S(JNIEnv* env, const uint8_t* p) {
  return env->NewStringUTF(reinterpret_cast<const char*>(p));
}

}  // namespace

FLOOR_EXPORT void JNICALL Java_WynFloor_bind(JNIEnv* env, jclass, jclass report) {
  setData6 = env->GetMethodID(
      report, "setData",
      "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  addRsptimeEntry = env->GetMethodID(report, "addRsptimeEntry", "(Ljava/lang/String;IIIII)V");
  setData13 = env->GetMethodID(report, "setData",
                               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;III)V");
  addUrlByLocationEntry = env->GetMethodID(report, "addUrlByLocationEntry",
                                           "(Ljava/lang/String;Ljava/lang/String;IIIII)V");
  setMaxBuckets = env->GetMethodID(report, "setMaxBuckets", "(Ljava/lang/String;IIII)V");
  addPopPage = env->GetMethodID(report, "addPopPage", "(Ljava/lang/String;IIIIIII)V");
}

// Response time (type 6): header at 0, entries of 92 bytes from 908.
FLOOR_EXPORT jint JNICALL Java_WynFloor_decode6(JNIEnv* env, jclass, jbyteArray reply,
                                                jobject report) {
  jbyte* elements = env->GetByteArrayElements(reply, nullptr);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(elements);
  const int32_t count = I32(b + 308);
  jstring url = S(env, b + 388), location = S(env, b + 52);
  jstring start = S(env, b + 316), end = S(env, b + 349);
  env->CallVoidMethod(report, setData6, I32(b + 384), I32(b + 312), url, location, start, end);
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* e = b + 908 + 92 * k;
    jstring stamp = S(env, e);
    env->CallVoidMethod(report, addRsptimeEntry, stamp, I32(e + 68), I32(e + 72), I32(e + 76),
                        I32(e + 80), I32(e + 84));
    env->DeleteLocalRef(stamp);
  }
  env->ReleaseByteArrayElements(reply, elements, JNI_ABORT);
  return 0;
}

// Availability by locations (types 13 and 14): header at 0, entries of 536
// bytes from 400.
FLOOR_EXPORT jint JNICALL Java_WynFloor_decode13(JNIEnv* env, jclass, jbyteArray reply,
                                                 jobject report) {
  jbyte* elements = env->GetByteArrayElements(reply, nullptr);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(elements);
  const int32_t count = I32(b + 52);
  jstring start = S(env, b + 64), end = S(env, b + 97), url = S(env, b + 136);
  env->CallVoidMethod(report, setData13, start, end, url, I32(b + 132), I32(b + 56),
                      I32(b + 60));
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* e = b + 400 + 536 * k;
    jstring location = S(env, e), isp = S(env, e + 256);
    env->CallVoidMethod(report, addUrlByLocationEntry, location, isp, I32(e + 520), I32(e + 512),
                        I32(e + 516), I32(e + 524), I32(e + 528));
    env->DeleteLocalRef(location);
    env->DeleteLocalRef(isp);
  }
  env->ReleaseByteArrayElements(reply, elements, JNI_ABORT);
  return 0;
}

// Page performance (type 1) without the URL display formatting: the raw URL
// goes to addPopPage. The header's time text is made, as it must be.
FLOOR_EXPORT jint JNICALL Java_WynFloor_decode1(JNIEnv* env, jclass, jbyteArray reply,
                                                jobject report) {
  jbyte* elements = env->GetByteArrayElements(reply, nullptr);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(elements);
  const int32_t count = I32(b + 20);
  char when[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc;
  gmtime_r(&now, &utc);
  std::strftime(when, sizeof when, "%a %b %d %H:%M:%S %Y\n", &utc);
  jstring time = env->NewStringUTF(when);
  env->CallVoidMethod(report, setMaxBuckets, time, I32(b + 96), I32(b + 100), I32(b + 104),
                      I32(b + 108));
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* e = b + 116 + 296 * k;
    if (I32(e + 260) < 10) break;
    jstring url = S(env, e);
    env->CallVoidMethod(report, addPopPage, url, I32(e + 264), I32(e + 268), I32(e + 272),
                        I32(e + 276), I32(e + 280), I32(e + 284), I32(e + 288));
    env->DeleteLocalRef(url);
  }
  env->ReleaseByteArrayElements(reply, elements, JNI_ABORT);
  return 0;
}

// The floor of taking in a reply that is not decoded: one copy of its bytes.
FLOOR_EXPORT jint JNICALL Java_WynFloor_copy(JNIEnv* env, jclass, jbyteArray reply) {
  jbyte* elements = env->GetByteArrayElements(reply, nullptr);
  const int32_t reportLen = I32(reinterpret_cast<const uint8_t*>(elements));
  env->ReleaseByteArrayElements(reply, elements, JNI_ABORT);
  return reportLen;
}

// The floor of composing a request of type 1, 4 or 9 (the ones the harness
// asks for): the three texts, the record, one new array.
FLOOR_EXPORT jbyteArray JNICALL Java_WynFloor_build(JNIEnv* env, jclass, jint type,
                                                    jint continueIdx, jint scrollAmount,
                                                    jint reportParam, jstring location,
                                                    jstring url, jstring user) {
  const char* loc = env->GetStringUTFChars(location, nullptr);
  const char* u = env->GetStringUTFChars(url, nullptr);
  const char* usr = env->GetStringUTFChars(user, nullptr);
  uint8_t record[580];
  jint msgLen;
  if (type == 9) {
    msgLen = 368;
    std::memset(record, 0, 368);
    PutI32(record, msgLen);
    std::memcpy(record + 4, "WYNH_GETALLURLS", 15);
    std::memcpy(record + 20, usr, strnlen(usr, 32));
    PutI32(record + 52, 1);
    PutI32(record + 64, std::strcmp(usr, "sysadmin") == 0 ? 1 : 2);
  } else if (type == 1) {
    msgLen = 32;
    std::memset(record, 0, 32);
    PutI32(record, msgLen);
    std::memcpy(record + 4, "POP_PAGE_REPORT", 15);
    PutI32(record + 20, scrollAmount);
    PutI32(record + 24, continueIdx);
  } else {
    msgLen = 580;
    std::memset(record, 0, 580);
    PutI32(record, msgLen);
    std::memcpy(record + 4, "RELABL_REPORT  ", 15);
    PutI32(record + 20, scrollAmount);
    PutI32(record + 24, continueIdx);
    std::memcpy(record + 28, usr, strnlen(usr, 32));
    std::memcpy(record + 60, loc, strnlen(loc, 256));
    std::memcpy(record + 316, u, strnlen(u, 260));
    PutI32(record + 576, reportParam);
  }
  jbyteArray message = env->NewByteArray(msgLen);
  env->SetByteArrayRegion(message, 0, msgLen, reinterpret_cast<const jbyte*>(record));
  env->ReleaseStringUTFChars(location, loc);
  env->ReleaseStringUTFChars(url, u);
  env->ReleaseStringUTFChars(user, usr);
  return message;
}

// What finding the two callbacks by name costs when it is done per reply:
// the class, then both method IDs, as a decoder without a cache does.
FLOOR_EXPORT jint JNICALL Java_WynFloor_lookup(JNIEnv* env, jclass, jobject report) {
  jclass cls = env->GetObjectClass(report);
  jmethodID header = env->GetMethodID(
      cls, "setData",
      "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
  jmethodID entry = env->GetMethodID(cls, "addRsptimeEntry", "(Ljava/lang/String;IIIII)V");
  env->DeleteLocalRef(cls);
  return (header != nullptr) + (entry != nullptr);
}

// What the exception check after each callback costs: `times` ExceptionCheck
// calls in a row. The floor leaves it out; a careful decoder cannot, since
// no further JNI call may follow a callback that threw.
FLOOR_EXPORT jint JNICALL Java_WynFloor_exceptionChecks(JNIEnv* env, jclass, jint times) {
  jint pending = 0;
  for (jint i = 0; i < times; ++i) pending += env->ExceptionCheck();
  return pending;
}
