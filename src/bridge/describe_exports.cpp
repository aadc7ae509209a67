// The native methods of wyn.NativeDecoder, the packaged API's way through
// the core: one call per reply that writes the reply's calls down for Java
// to make (describe), and the "Error: " lines that belong after calls Java
// has made (traceError).
#include <jni.h>

#include <cstring>

#include "bridge/critical_array.h"
#include "bridge/jni_sink.h"
#include "bridge/reply_copy.h"
#include "reports/describe.h"
#include "reports/intake.h"
#include "reports/reply_type.h"
#include "trace/trace.h"

#define WYN_EXPORT extern "C" JNIEXPORT

namespace {

static_assert(sizeof(jint) == sizeof(int32_t), "a description is written as it is");

// The caller's int array; nothing is written past its end.
// The caller's int array, of `capacity` ints as Java gives it (asking the
// VM costs a call into it): SetIntArrayRegion checks the bounds all the
// same, so a wrong capacity can only leave an exception pending.
class IntArrayOut final : public wyn::DescriptionOut {
 public:
  IntArrayOut(JNIEnv* env, jintArray array, jint capacity)
      : env_(env), array_(array), capacity_(capacity > 0 ? static_cast<size_t>(capacity) : 0) {}

  bool Write(size_t at, const int32_t* ints, size_t n) override {
    if (at > capacity_ || n > capacity_ - at) return false;
    env_->SetIntArrayRegion(array_, static_cast<jsize>(at), static_cast<jsize>(n),
                            reinterpret_cast<const jint*>(ints));
    return true;
  }

 private:
  JNIEnv* env_;
  jintArray array_;
  size_t capacity_;
};

// The caller's int array where the VM keeps it, of the length the VM gave.
class CriticalIntsOut final : public wyn::DescriptionOut {
 public:
  CriticalIntsOut(void* ints, jsize length)
      : ints_(static_cast<int32_t*>(ints)),
        capacity_(length > 0 ? static_cast<size_t>(length) : 0) {}

  bool Write(size_t at, const int32_t* ints, size_t n) override {
    if (at > capacity_ || n > capacity_ - at) return false;
    std::memcpy(ints_ + at, ints, n * sizeof(int32_t));
    return true;
  }

 private:
  int32_t* ints_;
  size_t capacity_;
};

// Replies of more than a window's bytes and up to this many are decoded
// where the caller keeps them: a copy of every byte cost as much as the rest
// of the decode, where the decoders read a few fields of each entry. The
// collector may wait while a reply is read so, a few milliseconds for the
// largest; longer ones are copied a window at a time. (wyn.NativeDecoder
// hands over a texts array for the replies between the two limits.)
constexpr jsize kMostInPlace = 16 << 20;

// The strings of the texts that only the native side makes. Null, with the
// VM's exception pending, when one cannot be made.
jobjectArray MakeStrings(JNIEnv* env, const wyn::DescribingSink& sink) {
  const jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;
  const jobjectArray strings =
      env->NewObjectArray(static_cast<jsize>(sink.StringCount()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  if (strings == nullptr) return nullptr;
  for (size_t i = 0; i < sink.StringCount(); ++i) {
    const jstring s = wyn::NewJavaString(env, sink.StringBytes(i), sink.StringLength(i));
    if (s == nullptr) return nullptr;
    env->SetObjectArrayElement(strings, static_cast<jsize>(i), s);
    env->DeleteLocalRef(s);
  }
  return strings;
}

// NativeDecoder.traceError's `what`.
constexpr jint kReportMethodThrew = 1;
constexpr jint kListEnded = 2;

}  // namespace

// Decodes `reply` (of `replyLength` bytes: Java's reply.length) for
// `reportType`. With tracing on, as mapData does, into `report`; else into a
// description of the calls in `description` (of `descriptionLength` ints),
// whose header says which (describe.h), with the texts of a reply read in
// place copied into `texts` (null: none) as far as they fit. A reply that
// cannot be of the type (reply_type.h) is refused first, either way.
// Returns the strings of the texts that Java cannot make itself, or null
// when there are none. An exception of the VM or the report object is left
// pending, and the description's header is then not written.
WYN_EXPORT jobjectArray JNICALL Java_wyn_NativeDecoder_describe(JNIEnv* env, jclass /*caller*/,
                                                               jbyteArray reply,
                                                               jint replyLength, jint reportType,
                                                               jobject report,
                                                               jintArray description,
                                                               jint descriptionLength,
                                                               jbyteArray texts) {
  using namespace wyn::description;
  const wyn::TraceHandOverOnReturn traced;  // the call's lines are in the file when it returns
  if (description == nullptr) return nullptr;
  IntArrayOut out(env, description, descriptionLength);
  if (wyn::TraceWriteOn()) {
    // The trace lines sit between the calls, and the reply is dumped whole:
    // only mapData's path writes them so.
    const wyn::ReplyCopy copy(env, reply, reportType);
    if (!copy.ok()) {
      wyn::DescribeWithoutCalls(out, wyn::MapOutcome::kRefused, 1, kCallsMade, {});
      return nullptr;
    }
    const wyn::TypeCheck check = wyn::CheckReplyType(copy.data(), copy.arrayLength(), reportType);
    if (check.Refuses()) {
      wyn::DescribeWithoutCalls(out, kNotOfType, 1, 0, check);
      return nullptr;
    }
    wyn::JniReportSink sink(env, report);
    const wyn::MapOutcome outcome =
        wyn::MapData(copy.data(), copy.arrayLength(), reportType, sink);
    if (!env->ExceptionCheck()) {
      wyn::DescribeWithoutCalls(out, outcome.kind, outcome.result, kCallsMade, check);
    }
    return nullptr;
  }
  // A reply of up to a window's bytes is copied whole, by one
  // GetByteArrayRegion of the length Java gives, which the VM checks. A
  // longer one is read where it lies, within the length the VM gives.
  const bool small = replyLength >= 0 && replyLength <= wyn::ReplyWindow::kWindow;
  const jsize arrayLength =
      reply == nullptr ? 0 : small ? replyLength : env->GetArrayLength(reply);
  if (arrayLength > wyn::ReplyWindow::kWindow && arrayLength <= kMostInPlace) {
    const jsize capacity = env->GetArrayLength(description);
    const jsize textCapacity = texts == nullptr ? 0 : env->GetArrayLength(texts);
    wyn::CriticalArray bytes(env, reply, JNI_ABORT);
    wyn::CriticalArray ints(env, bytes.data() != nullptr ? description : nullptr, 0);
    wyn::CriticalArray textBytes(env, ints.data() != nullptr ? texts : nullptr, 0);
    if (bytes.data() != nullptr && ints.data() != nullptr) {
      // No JNI function but the releases until the arrays are released.
      CriticalIntsOut pinned(ints.data(), capacity);
      const auto* data = static_cast<const uint8_t*>(bytes.data());
      const size_t length = static_cast<size_t>(arrayLength);
      const wyn::SharedReply shared(data, length);
      const wyn::TypeCheck check = wyn::CheckReplyType(shared.head(), length, reportType);
      if (check.Refuses()) {
        wyn::DescribeWithoutCalls(pinned, kNotOfType, 1, 0, check);
        return nullptr;
      }
      wyn::DescribingSink sink(length, pinned);
      // Java makes the strings of a long reply from the texts side by side,
      // not from fields spread over megabytes (bench/RESULTS.md).
      if (textBytes.data() != nullptr) {
        sink.CopyTextsTo(static_cast<uint8_t*>(textBytes.data()),
                         static_cast<size_t>(textCapacity));
      }
      const wyn::MapOutcome outcome =
          wyn::MapData(shared.reply(), length, reportType, sink);
      sink.Finish(outcome, check);
      textBytes.Release();
      ints.Release();
      bytes.Release();
      if (sink.TooSmall() || sink.StringCount() == 0) return nullptr;
      return MakeStrings(env, sink);
    }
    // The VM had no memory for a copy of the reply or the description:
    // copied below instead.
  }
  wyn::ReplyWindow window(env, reply, arrayLength);
  const wyn::TypeCheck check =
      wyn::CheckReplyType(window.first(), window.arrayLength(), reportType);
  if (check.Refuses()) {
    wyn::DescribeWithoutCalls(out, kNotOfType, 1, 0, check);
    return nullptr;
  }
  wyn::DescribingSink sink(window.length(), out);
  const wyn::MapOutcome outcome =
      window.windowed() != nullptr
          ? wyn::MapData(*window.windowed(), window.arrayLength(), reportType, sink)
          : wyn::MapData(window.first(), window.arrayLength(), reportType, sink);
  sink.Finish(outcome, check);
  if (sink.TooSmall() || sink.StringCount() == 0) return nullptr;
  return MakeStrings(env, sink);
}

// Writes an "Error: " line of a decode whose calls Java made from a
// description, where mapData would have written it: after the report
// method `method` threw (what 1), or after the last entry of a list that
// ended at entry k with the URL length urlLen (what 2).
WYN_EXPORT void JNICALL Java_wyn_NativeDecoder_traceError(JNIEnv* env, jclass /*caller*/,
                                                          jint what, jstring method, jint k,
                                                          jint urlLen) {
  const wyn::TraceHandOverOnReturn traced;
  if (what == kListEnded) {
    wyn::TraceBadUrl(k, urlLen);
  } else if (what == kReportMethodThrew && method != nullptr) {
    const char* name = env->GetStringUTFChars(method, nullptr);
    if (name == nullptr) return;  // OutOfMemoryError pending
    wyn::TraceThrew(name);
    env->ReleaseStringUTFChars(method, name);
  }
}
