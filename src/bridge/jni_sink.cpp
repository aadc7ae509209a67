#include "bridge/jni_sink.h"

#include <cstdint>

#include "bridge/method_cache.h"
#include "reports/java_text.h"
#include "trace/trace.h"

namespace wyn {

namespace {

// The most arguments of any callback (the stream entry: 2 texts, 13 ints).
constexpr size_t kMaxArgs = 16;

// Deletes the local references of one call's strings on every path, so
// that a reply of many entries holds no reference per text. The header's
// few strings are left to the VM, which frees them when mapData returns:
// deleting them would only add JNI calls to every reply.
class LocalStrings {
 public:
  LocalStrings(JNIEnv* env, bool keep) : env_(env), keep_(keep) {}
  ~LocalStrings() {
    if (keep_) return;
    for (size_t i = 0; i < count_; ++i) env_->DeleteLocalRef(strings_[i]);
  }
  LocalStrings(const LocalStrings&) = delete;
  LocalStrings& operator=(const LocalStrings&) = delete;
  void Add(jstring s) { strings_[count_++] = s; }

 private:
  JNIEnv* env_;
  bool keep_;
  jstring strings_[kMaxArgs];
  size_t count_ = 0;
};

}  // namespace

jstring NewJavaString(JNIEnv* env, const char* bytes, size_t length) {
  if (IsModifiedUtf8(bytes, length)) {
    return env->NewStringUTF(bytes);
  }
  jchar units[kMaxTextWidth];
  static_assert(sizeof(jchar) == sizeof(uint16_t), "jchar is a UTF-16 unit");
  const size_t n = ConvertToUtf16(bytes, length < kMaxTextWidth ? length : kMaxTextWidth,
                                  reinterpret_cast<uint16_t*>(units));
  return env->NewString(units, static_cast<jsize>(n));
}

void TraceThrew(const char* method) { TraceErrorF("%s threw an exception\n", method); }

// The class reference, like the header's strings, is one of a fixed few
// that the VM frees when mapData returns.
JniReportSink::~JniReportSink() = default;

bool JniReportSink::Bind(const Method& header, const Method* entry) {
  if (report_ == nullptr) {
    TraceErrorF("report object is null; %s not called\n", header.name);
    return false;
  }
  class_ = env_->GetObjectClass(report_);
  if (class_ == nullptr) {
    TraceError("GetObjectClass of the report object failed\n");
    return false;
  }
  headerName_ = header.name;
  if (entry != nullptr) entryName_ = entry->name;
  BoundSearch search;
  if (FindBound(env_, class_, header, entry, &header_, &entry_, &search)) return true;
  header_ = env_->GetMethodID(class_, header.name, header.signature);
  if (header_ == nullptr) {
    // NoSuchMethodError stays pending and names the method for the caller.
    TraceErrorF("report object has no method %s%s\n", header.name, header.signature);
    return false;
  }
  if (entry != nullptr) {
    entry_ = env_->GetMethodID(class_, entry->name, entry->signature);
    if (entry_ == nullptr) {
      TraceErrorF("report object has no method %s%s\n", entry->name, entry->signature);
      return false;
    }
  }
  RememberBound(env_, class_, header, entry, header_, entry_, search);
  return true;
}

bool JniReportSink::Call(Slot slot, std::initializer_list<Arg> args) {
  const jmethodID method = slot == Slot::kHeader ? header_ : entry_;
  const char* name = slot == Slot::kHeader ? headerName_ : entryName_;
  if (method == nullptr || args.size() > kMaxArgs) return false;
  jvalue values[kMaxArgs];
  LocalStrings strings(env_, slot == Slot::kHeader);
  size_t i = 0;
  for (const Arg& arg : args) {
    if (arg.is_text()) {
      jstring s = NewJavaString(env_, arg.text().c_str(), arg.text().size());
      if (s == nullptr) {
        TraceErrorF("string for argument %zu of %s could not be made\n", i + 1, name);
        return false;
      }
      strings.Add(s);
      values[i].l = s;
    } else {
      values[i].i = arg.value();
    }
    ++i;
  }
  env_->CallVoidMethodA(report_, method, values);
  if (env_->ExceptionCheck()) {
    // The exception stays pending for the Java caller.
    TraceThrew(name);
    return false;
  }
  return true;
}

}  // namespace wyn
