// ReportSink over a JNIEnv and a Java report object.
#ifndef WYNJNI_BRIDGE_JNI_SINK_H_
#define WYNJNI_BRIDGE_JNI_SINK_H_

#include <jni.h>

#include "reports/report_sink.h"

namespace wyn {

class JniReportSink final : public ReportSink {
 public:
  JniReportSink(JNIEnv* env, jobject report) : env_(env), report_(report) {}
  ~JniReportSink() override;
  JniReportSink(const JniReportSink&) = delete;
  JniReportSink& operator=(const JniReportSink&) = delete;

  // Leaves the VM's exception pending (NoSuchMethodError, or whatever
  // GetObjectClass raised) when it returns false.
  bool Bind(const Method& header, const Method* entry) override;
  // Leaves the VM's exception pending (OutOfMemoryError from a string, or
  // what the method threw) when it returns false.
  bool Call(Slot slot, std::initializer_list<Arg> args) override;

 private:
  JNIEnv* env_;
  jobject report_;
  jclass class_ = nullptr;
  jmethodID header_ = nullptr;
  jmethodID entry_ = nullptr;
  const char* headerName_ = "";
  const char* entryName_ = "";
};

// Makes a Java string of a reply text: NewStringUTF when the bytes are
// valid modified UTF-8, else NewString of their conversion. Null, with the
// VM's exception pending, when the string cannot be made.
jstring NewJavaString(JNIEnv* env, const char* bytes, size_t length);

// The "Error: " line of a report method that threw.
void TraceThrew(const char* method);

}  // namespace wyn

#endif  // WYNJNI_BRIDGE_JNI_SINK_H_
