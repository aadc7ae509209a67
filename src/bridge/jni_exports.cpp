// The three native methods of the Java front end. They move values between
// Java and the core and nothing else.
#include <jni.h>

#include <cstring>
#include <optional>

#include "bridge/jni_sink.h"
#include "bridge/reply_copy.h"
#include "reports/intake.h"
#include "request/request.h"
#include "trace/trace.h"

#define WYN_EXPORT extern "C" JNIEXPORT

namespace {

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

// buildWYNRequest's strings and its byte array. The texts obtained are held
// until the call returns; each is released on every path.
class JniRequestCaller final : public wyn::RequestCaller {
 public:
  JniRequestCaller(JNIEnv* env, jstring location, jstring url, jstring user)
      : env_(env), strings_{location, url, user} {}

  const void* Argument(TextArg arg) const override { return strings_[Index(arg)]; }

  // Leaves the VM's OutOfMemoryError pending when it returns false.
  bool Obtain(TextArg arg, wyn::RequestText* text) override {
    std::optional<StringChars>& chars = chars_[Index(arg)];
    chars.emplace(env_, strings_[Index(arg)]);
    if (chars->chars() == nullptr) return false;
    *text = chars->text();
    return true;
  }

  // Leaves the VM's OutOfMemoryError pending when it returns false.
  bool Take(const uint8_t* message, int32_t msgLen) override {
    message_ = env_->NewByteArray(msgLen);
    if (message_ == nullptr) {
      wyn::TraceErrorF("NewByteArray of %d bytes failed\n", msgLen);
      return false;
    }
    env_->SetByteArrayRegion(message_, 0, msgLen, reinterpret_cast<const jbyte*>(message));
    return true;
  }

  jbyteArray message() const { return message_; }

 private:
  static size_t Index(TextArg arg) { return static_cast<size_t>(arg); }

  JNIEnv* env_;
  const jstring strings_[3];
  std::optional<StringChars> chars_[3];
  jbyteArray message_ = nullptr;
};

}  // namespace

WYN_EXPORT jint JNICALL Java_WYNconnect_getBufLength(JNIEnv* env, jobject /*caller*/,
                                                     jbyteArray reply) {
  const wyn::TraceHandOverOnReturn traced;  // the call's lines are in the file when it returns
  if (reply == nullptr) return wyn::GetBufLength(nullptr, 0);
  const jsize length = env->GetArrayLength(reply);
  jbyte word[4] = {0, 0, 0, 0};
  // Only the length word is needed: copy those bytes, not the reply.
  if (length >= 4) env->GetByteArrayRegion(reply, 0, 4, word);
  return wyn::GetBufLength(reinterpret_cast<const uint8_t*>(word), static_cast<size_t>(length));
}

WYN_EXPORT jint JNICALL Java_WYNreport_mapData(JNIEnv* env, jobject /*caller*/, jbyteArray reply,
                                               jobject report, jint reportType) {
  const wyn::TraceHandOverOnReturn traced;  // the call's lines are in the file when it returns
  wyn::JniReportSink sink(env, report);
  const wyn::ReplyCopy copy(env, reply, reportType);
  if (!copy.ok()) return 1;
  return wyn::MapData(copy.data(), copy.arrayLength(), reportType, sink).result;
}

WYN_EXPORT jbyteArray JNICALL Java_WYNservlet_buildWYNRequest(
    JNIEnv* env, jobject /*caller*/, jint type, jint continueIdx, jint scrollAmount,
    jint reportParam, jstring location, jstring url, jstring user, jboolean trace) {
  const wyn::TraceHandOverOnReturn traced;  // the call's lines are in the file when it returns
  JniRequestCaller caller(env, location, url, user);
  if (wyn::BuildRequest(type, continueIdx, scrollAmount, reportParam, trace != JNI_FALSE,
                        caller) != 0) {
    return nullptr;
  }
  return caller.message();
}
