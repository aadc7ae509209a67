// The three native methods of the Java front end. They move values between
// Java and the core and nothing else.
#include <jni.h>

#include <cstring>

#include "bridge/jni_sink.h"
#include "reports/intake.h"
#include "request/request.h"
#include "trace/trace.h"

#define WYN_EXPORT extern "C" JNIEXPORT

namespace {

// Holds a reply array's elements and gives them back without copying
// anything back: the library never writes into a reply.
class ByteElements {
 public:
  ByteElements(JNIEnv* env, jbyteArray array) : env_(env), array_(array) {
    if (array_ != nullptr) elements_ = env_->GetByteArrayElements(array_, nullptr);
  }
  ~ByteElements() {
    if (elements_ != nullptr) env_->ReleaseByteArrayElements(array_, elements_, JNI_ABORT);
  }
  ByteElements(const ByteElements&) = delete;
  ByteElements& operator=(const ByteElements&) = delete;
  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(elements_); }

 private:
  JNIEnv* env_;
  jbyteArray array_;
  jbyte* elements_ = nullptr;
};

// Holds a string's modified UTF-8 text; released against the same string.
class StringChars {
 public:
  StringChars(JNIEnv* env, jstring string) : env_(env), string_(string) {
    chars_ = env_->GetStringUTFChars(string_, nullptr);
    // Modified UTF-8 holds no zero byte, so this is GetStringUTFLength
    // without a second pass through the VM.
    if (chars_ != nullptr) length_ = std::strlen(chars_);
  }
  ~StringChars() {
    if (chars_ != nullptr) env_->ReleaseStringUTFChars(string_, chars_);
  }
  StringChars(const StringChars&) = delete;
  StringChars& operator=(const StringChars&) = delete;
  const char* chars() const { return chars_; }
  wyn::RequestText text() const { return {chars_, length_}; }

 private:
  JNIEnv* env_;
  jstring string_;
  const char* chars_ = nullptr;
  size_t length_ = 0;
};

// Replies up to this size are copied onto the stack rather than obtained as
// the array's elements.
constexpr jsize kSmallReply = 4096;

}  // namespace

WYN_EXPORT jint JNICALL Java_WYNconnect_getBufLength(JNIEnv* env, jobject /*caller*/,
                                                     jbyteArray reply) {
  if (reply == nullptr) return wyn::GetBufLength(nullptr, 0);
  const jsize length = env->GetArrayLength(reply);
  jbyte word[4] = {0, 0, 0, 0};
  // Only the length word is needed: copy those bytes, not the reply.
  if (length >= 4) env->GetByteArrayRegion(reply, 0, 4, word);
  return wyn::GetBufLength(reinterpret_cast<const uint8_t*>(word), static_cast<size_t>(length));
}

WYN_EXPORT jint JNICALL Java_WYNreport_mapData(JNIEnv* env, jobject /*caller*/, jbyteArray reply,
                                               jobject report, jint reportType) {
  wyn::JniReportSink sink(env, report);
  if (reply == nullptr) return wyn::MapData(nullptr, 0, reportType, sink).result;
  const jsize length = env->GetArrayLength(reply);
  if (length < 4) {
    static const uint8_t kNone[4] = {0, 0, 0, 0};
    return wyn::MapData(kNone, static_cast<size_t>(length), reportType, sink).result;
  }
  if (length <= kSmallReply) {
    // A short reply is copied onto the stack: one copy, as with the
    // elements, without the VM's allocation and release of a buffer.
    uint8_t small[kSmallReply];
    env->GetByteArrayRegion(reply, 0, length, reinterpret_cast<jbyte*>(small));
    return wyn::MapData(small, static_cast<size_t>(length), reportType, sink).result;
  }
  ByteElements bytes(env, reply);
  if (bytes.data() == nullptr) {
    wyn::TraceError("mapData: the reply's bytes could not be obtained\n");
    return 1;  // OutOfMemoryError is pending for the caller
  }
  return wyn::MapData(bytes.data(), static_cast<size_t>(length), reportType, sink).result;
}

WYN_EXPORT jbyteArray JNICALL Java_WYNservlet_buildWYNRequest(
    JNIEnv* env, jobject /*caller*/, jint type, jint continueIdx, jint scrollAmount,
    jint reportParam, jstring location, jstring url, jstring user, jboolean trace) {
  if (trace) {
    wyn::TraceEnable();
    wyn::TraceWriteF(
        "\nJava_WYNservlet_buildWYNRequest Entry: type<%d> continueIdx<%d> scrollAmount<%d>\n",
        type, continueIdx, scrollAmount);
  }
  if (url == nullptr || user == nullptr) {
    wyn::TraceErrorF("invalid argument, url<@%p> user<@%p>\n", static_cast<void*>(url),
                     static_cast<void*>(user));
    return nullptr;
  }
  if (location == nullptr) {
    wyn::TraceErrorF("invalid argument, location<@%p>\n", static_cast<void*>(location));
    return nullptr;
  }
  // Each text is taken only while no exception is pending; the guards
  // release what was obtained on every return.
  StringChars locationChars(env, location);
  if (locationChars.chars() == nullptr) {
    wyn::TraceErrorF("invalid argument, location<@%p> url<@%p> user<@%p>\n",
                     static_cast<const void*>(nullptr), static_cast<const void*>(nullptr),
                     static_cast<const void*>(nullptr));
    return nullptr;
  }
  StringChars urlChars(env, url);
  if (urlChars.chars() == nullptr) {
    wyn::TraceErrorF("invalid argument, location<@%p> url<@%p> user<@%p>\n",
                     static_cast<const void*>(locationChars.chars()),
                     static_cast<const void*>(nullptr), static_cast<const void*>(nullptr));
    return nullptr;
  }
  StringChars userChars(env, user);
  if (userChars.chars() == nullptr) {
    wyn::TraceErrorF("invalid argument, location<@%p> url<@%p> user<@%p>\n",
                     static_cast<const void*>(locationChars.chars()),
                     static_cast<const void*>(urlChars.chars()),
                     static_cast<const void*>(nullptr));
    return nullptr;
  }
  const wyn::RequestArgs args = {type,
                                 continueIdx,
                                 scrollAmount,
                                 reportParam,
                                 locationChars.text(),
                                 urlChars.text(),
                                 userChars.text()};
  wyn::RequestRecord record;
  if (wyn::ComposeRequest(args, &record) != 0) return nullptr;
  const jint msgLen = record.MsgLen();
  jbyteArray message = env->NewByteArray(msgLen);
  if (message == nullptr) {
    wyn::TraceErrorF("NewByteArray of %d bytes failed\n", msgLen);
    return nullptr;  // OutOfMemoryError is pending for the caller
  }
  env->SetByteArrayRegion(message, 0, msgLen, reinterpret_cast<const jbyte*>(record.bytes));
  wyn::TraceWriteF("\nJava_WYNservlet_buildWYNRequest Exit: msgLen=%d\n", msgLen);
  return message;
}
