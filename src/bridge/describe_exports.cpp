// The native methods of wyn.NativeDecoder, the packaged API's way through
// the core: one call per reply that writes the reply's calls down for Java
// to make (describe), and the "Error: " lines that belong after calls Java
// has made (traceError).
//
// A reply goes one of three ways, each a function below that keeps its own
// promise: DescribeTraced (tracing on: mapData's calls and lines, from a
// copy), DescribeHeld (a long reply read where the VM keeps it, held from
// the collector a bounded part at a time), DescribeCopied (a short reply
// copied whole, or one too long to hold copied a window at a time). Every
// string Java makes comes from bytes the library measured: texts copied
// into the texts array, or strings made here.
#include <jni.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bridge/hold_clock.h"
#include "bridge/jni_sink.h"
#include "bridge/reply_copy.h"
#include "reports/describe.h"
#include "reports/intake.h"
#include "reports/reply_type.h"
#include "trace/trace.h"

#define WYN_EXPORT extern "C" JNIEXPORT

namespace {

static_assert(sizeof(jint) == sizeof(int32_t), "a description is written as it is");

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

// The caller's texts array, of the length the VM gave, written a part at a
// time.
class ByteArrayOut final : public wyn::TextsOut {
 public:
  ByteArrayOut(JNIEnv* env, jbyteArray array, jsize length)
      : env_(env), array_(array), capacity_(length > 0 ? static_cast<size_t>(length) : 0) {}

  size_t capacity() const { return capacity_; }

  bool Write(size_t at, const uint8_t* bytes, size_t n) override {
    if (at > capacity_ || n > capacity_ - at) return false;
    env_->SetByteArrayRegion(array_, static_cast<jsize>(at), static_cast<jsize>(n),
                             reinterpret_cast<const jbyte*>(bytes));
    return true;
  }

 private:
  JNIEnv* env_;
  jbyteArray array_;
  size_t capacity_;
};

// The caller's int array where the VM keeps it, of the length the VM gave;
// it may lie elsewhere after each hold (Move), or be gone (null).
class CriticalIntsOut final : public wyn::DescriptionOut {
 public:
  CriticalIntsOut(void* ints, jsize length)
      : ints_(static_cast<int32_t*>(ints)),
        capacity_(length > 0 ? static_cast<size_t>(length) : 0) {}

  void Move(void* ints) { ints_ = static_cast<int32_t*>(ints); }

  bool Write(size_t at, const int32_t* ints, size_t n) override {
    if (ints_ == nullptr || at > capacity_ || n > capacity_ - at) return false;
    std::memcpy(ints_ + at, ints, n * sizeof(int32_t));
    return true;
  }

 private:
  int32_t* ints_;
  size_t capacity_;
};

// Replies of more than a window's bytes and up to this many are decoded
// where the caller keeps them: a copy of every byte cost as much as the rest
// of the decode, where the decoders read a few fields of each entry. Longer
// ones are copied a window at a time. (wyn.NativeDecoder keeps a texts
// array per thread for the replies up to this limit.)
constexpr jsize kMostInPlace = 16 << 20;

// A collector that waits for a thread holding an array makes that thread
// wait in its turn when it lets the array go or takes one again (the VM
// collects then): a turn that took longer than this is the collector's
// sign that it is short of memory. Letting go and taking again takes well
// under a microsecond otherwise.
constexpr int64_t kCollectorWaitedNanos = 250 * 1000;
// For how long after such a sign no reply is read in place, on any thread:
// a collector short of memory that finds the arrays held again and again
// gives up on allocations (an OutOfMemoryError, in JVMs whose collector
// cannot collect around a held array). A reply copied holds nothing.
constexpr int64_t kCopyAfterWaitNanos = 1000 * 1000 * 1000;

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::atomic<wyn::HoldClock> holdClock{SteadyNanos};
// Until when replies are copied, by holdClock.
std::atomic<int64_t> copyUntil{0};

int64_t Now() { return holdClock.load(std::memory_order_relaxed)(); }

bool CollectorLately() { return Now() < copyUntil.load(std::memory_order_relaxed); }

// The reply, the description and the texts array of a reply read in place,
// held from the collector together: taken in that order, released in the
// reverse, and let go and taken again between entries every kHoldBytes
// (describe.h). When taking them, or letting them go and taking them
// again, shows that the collector waited (kCollectorWaitedNanos), they are
// let go for good: the decode is given up, to be done by copying, and so
// are other threads' for a while (kCopyAfterWaitNanos).
// While they are held the thread calls no JNI function but these.
class HeldArrays final : public wyn::ReplyHold {
 public:
  HeldArrays(JNIEnv* env, jbyteArray reply, jintArray description, jbyteArray texts)
      : env_(env), reply_(reply), description_(description), texts_(texts) {
    const int64_t start = Now();
    Take();
    if (CollectorWaited(start)) Release();
  }
  HeldArrays(const HeldArrays&) = delete;
  HeldArrays& operator=(const HeldArrays&) = delete;
  ~HeldArrays() { Release(); }

  // Whether the reply and the description are held (the texts array may
  // not be, when there is none or the VM could not give it).
  bool held() const { return bytes_ != nullptr && ints_ != nullptr; }
  const uint8_t* bytes() const { return static_cast<const uint8_t*>(bytes_); }
  void* ints() const { return ints_; }
  uint8_t* textBytes() const { return static_cast<uint8_t*>(textBytes_); }
  // Whether a hold after the first could not be had: the decode was given
  // up and is to be done another way.
  bool lost() const { return lost_; }

  // Where a renewal tells the new addresses.
  void Follow(CriticalIntsOut* out, wyn::DescribingSink* sink) {
    out_ = out;
    sink_ = sink;
  }

  size_t HoldBytes() const override { return wyn::kHoldBytes; }

  const uint8_t* Renew() override {
    const bool hadTexts = textBytes_ != nullptr;
    const int64_t start = Now();
    Release();
    Take();
    if (CollectorWaited(start) || !held() || hadTexts != (textBytes_ != nullptr)) {
      Release();
      lost_ = true;
      if (out_ != nullptr) out_->Move(nullptr);
      if (sink_ != nullptr) {
        sink_->MoveTexts(nullptr);
        sink_->Abandon();
      }
      return nullptr;
    }
    if (out_ != nullptr) out_->Move(ints_);
    if (sink_ != nullptr) sink_->MoveTexts(textBytes());
    return bytes();
  }

  void Release() {
    if (textBytes_ != nullptr) env_->ReleasePrimitiveArrayCritical(texts_, textBytes_, 0);
    if (ints_ != nullptr) env_->ReleasePrimitiveArrayCritical(description_, ints_, 0);
    // Only read: a copy the VM made is dropped.
    if (bytes_ != nullptr) env_->ReleasePrimitiveArrayCritical(reply_, bytes_, JNI_ABORT);
    textBytes_ = ints_ = bytes_ = nullptr;
  }

 private:
  // Whether the collector waited for the arrays since `start`: if so,
  // other threads copy their replies for a while too.
  static bool CollectorWaited(int64_t start) {
    const int64_t now = Now();
    if (now - start < kCollectorWaitedNanos) return false;
    copyUntil.store(now + kCopyAfterWaitNanos, std::memory_order_relaxed);
    return true;
  }

  void Take() {
    bytes_ = env_->GetPrimitiveArrayCritical(reply_, nullptr);
    if (bytes_ == nullptr) return;
    ints_ = env_->GetPrimitiveArrayCritical(description_, nullptr);
    if (ints_ == nullptr || texts_ == nullptr) return;
    textBytes_ = env_->GetPrimitiveArrayCritical(texts_, nullptr);
  }

  JNIEnv* env_;
  jbyteArray reply_;
  jintArray description_;
  jbyteArray texts_;
  void* bytes_ = nullptr;
  void* ints_ = nullptr;
  void* textBytes_ = nullptr;
  bool lost_ = false;
  CriticalIntsOut* out_ = nullptr;
  wyn::DescribingSink* sink_ = nullptr;
};

// The strings of the texts that only the native side makes. Null, with the
// VM's exception pending, when one cannot be made.
jobjectArray MakeStrings(JNIEnv* env, const wyn::NativeTexts& texts) {
  const jclass stringClass = env->FindClass("java/lang/String");
  if (stringClass == nullptr) return nullptr;
  const jobjectArray strings =
      env->NewObjectArray(static_cast<jsize>(texts.Count()), stringClass, nullptr);
  env->DeleteLocalRef(stringClass);
  if (strings == nullptr) return nullptr;
  jsize i = 0;
  const bool made = texts.ForEach([&](const char* bytes, size_t size) {
    const jstring s = wyn::NewJavaString(env, bytes, size);
    if (s == nullptr) return false;
    env->SetObjectArrayElement(strings, i++, s);
    env->DeleteLocalRef(s);
    return true;
  });
  return made ? strings : nullptr;
}

// What a described decode hands back to Java: the strings the native side
// made, or an OutOfMemoryError when the memory for them could not be had.
// Null either way when there is nothing for Java to read.
jobjectArray Conclude(JNIEnv* env, const wyn::DescribingSink& sink, size_t replyLength) {
  if (sink.OutOfMemory()) {
    const jclass error = env->FindClass("java/lang/OutOfMemoryError");
    if (error == nullptr) return nullptr;  // what FindClass threw is pending
    char message[96];
    std::snprintf(message, sizeof message,
                  "no native memory for the texts of a reply of %lu bytes",
                  static_cast<unsigned long>(replyLength));
    env->ThrowNew(error, message);
    env->DeleteLocalRef(error);
    return nullptr;
  }
  if (sink.TooSmall() || sink.Strings().Count() == 0) return nullptr;
  return MakeStrings(env, sink.Strings());
}

// Tracing on: the trace lines sit between the calls, and the reply is
// dumped whole, so mapData's path decodes it, from the call's own copy, and
// makes the calls on `report` itself.
jobjectArray DescribeTraced(JNIEnv* env, jbyteArray reply, jint reportType, jobject report,
                            wyn::DescriptionOut& out) {
  using namespace wyn::description;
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
  const wyn::MapOutcome outcome = wyn::MapData(copy.data(), copy.arrayLength(), reportType, sink);
  if (!env->ExceptionCheck()) {
    wyn::DescribeWithoutCalls(out, outcome.kind, outcome.result, kCallsMade, check);
  }
  return nullptr;
}

// A long reply read where the VM keeps it, into the description and texts
// arrays where the VM keeps them: no read outside the array (its length
// from the VM; every read bounds-checked), no decision from a byte read
// twice (the header copied once, each text measured and copied in one
// pass), the arrays held from the collector for kHoldBytes of entries at a
// time and never while a decode is repeated. False, having written
// nothing of use, when the VM cannot hold the arrays: the reply is then to
// be copied.
bool DescribeHeld(JNIEnv* env, jbyteArray reply, jsize arrayLength, jint reportType,
                  jintArray description, jbyteArray texts, jobjectArray* strings) {
  if (CollectorLately()) return false;
  const jsize capacity = env->GetArrayLength(description);
  const jsize textCapacity = texts == nullptr ? 0 : env->GetArrayLength(texts);
  HeldArrays held(env, reply, description, texts);
  if (!held.held()) return false;
  CriticalIntsOut out(held.ints(), capacity);
  const size_t length = static_cast<size_t>(arrayLength);
  const wyn::SharedReply shared(held.bytes(), length, &held);
  wyn::DescribingSink sink(length, out);
  held.Follow(&out, &sink);
  if (held.textBytes() != nullptr) {
    sink.CopyTextsTo(held.textBytes(), static_cast<size_t>(textCapacity));
  }
  wyn::DescribeShared(shared, length, reportType, sink, out);
  if (held.lost()) return false;
  held.Release();
  *strings = Conclude(env, sink, length);
  return true;
}

// A reply of up to a window's bytes copied whole, by one GetByteArrayRegion
// of the length Java gives, which the VM checks; a longer one copied a
// window at a time, as its entries are decoded. Its texts go to the texts
// array a part at a time.
jobjectArray DescribeCopied(JNIEnv* env, jbyteArray reply, jsize arrayLength, jint reportType,
                            wyn::DescriptionOut& out, jbyteArray texts) {
  using namespace wyn::description;
  wyn::ReplyWindow window(env, reply, arrayLength);
  const wyn::TypeCheck check =
      wyn::CheckReplyType(window.first(), window.arrayLength(), reportType);
  if (check.Refuses()) {
    wyn::DescribeWithoutCalls(out, kNotOfType, 1, 0, check);
    return nullptr;
  }
  wyn::DescribingSink sink(window.length(), out);
  ByteArrayOut textsOut(env, texts, texts == nullptr ? 0 : env->GetArrayLength(texts));
  if (textsOut.capacity() > 0) sink.CopyTextsThrough(textsOut, textsOut.capacity());
  const wyn::MapOutcome outcome =
      window.windowed() != nullptr
          ? wyn::MapData(*window.windowed(), window.arrayLength(), reportType, sink)
          : wyn::MapData(window.first(), window.arrayLength(), reportType, sink);
  sink.Finish(outcome, check);
  return Conclude(env, sink, window.length());
}

}  // namespace

void wyn::SetHoldClock(HoldClock clock) {
  holdClock.store(clock != nullptr ? clock : SteadyNanos, std::memory_order_relaxed);
}

namespace {

// NativeDecoder.traceError's `what`.
constexpr jint kReportMethodThrew = 1;
constexpr jint kListEnded = 2;

}  // namespace

// Decodes `reply` (of `replyLength` bytes: Java's reply.length) for
// `reportType`. With tracing on, as mapData does, into `report`; else into a
// description of the calls in `description` (of `descriptionLength` ints),
// whose header says which (describe.h), with the texts Java makes copied
// into `texts` (null: none) as far as they fit. A reply that cannot be of
// the type (reply_type.h) is refused first, either way. Returns the strings
// of the texts that Java cannot make itself, or null when there are none.
// An exception of the VM or the report object is left pending, and the
// description's header is then not written; so is an OutOfMemoryError when
// the native memory for the decode could not be had.
WYN_EXPORT jobjectArray JNICALL Java_wyn_NativeDecoder_describe(JNIEnv* env, jclass /*caller*/,
                                                               jbyteArray reply,
                                                               jint replyLength, jint reportType,
                                                               jobject report,
                                                               jintArray description,
                                                               jint descriptionLength,
                                                               jbyteArray texts) {
  const wyn::TraceHandOverOnReturn traced;  // the call's lines are in the file when it returns
  if (description == nullptr) return nullptr;
  IntArrayOut out(env, description, descriptionLength);
  if (wyn::TraceWriteOn()) return DescribeTraced(env, reply, reportType, report, out);
  const bool small = replyLength >= 0 && replyLength <= wyn::ReplyWindow::kWindow;
  const jsize arrayLength =
      reply == nullptr ? 0 : small ? replyLength : env->GetArrayLength(reply);
  if (arrayLength > wyn::ReplyWindow::kWindow && arrayLength <= kMostInPlace) {
    jobjectArray strings = nullptr;
    if (DescribeHeld(env, reply, arrayLength, reportType, description, texts, &strings)) {
      return strings;
    }
    // The VM had no memory for a copy of an array: copied instead.
  }
  return DescribeCopied(env, reply, arrayLength, reportType, out, texts);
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
