// A Java primitive array used where the VM keeps it, between
// GetPrimitiveArrayCritical and ReleasePrimitiveArrayCritical. Meanwhile the
// thread may call no other JNI function but these two, and the VM may hold
// its collector back, so an array is held only for work of a bounded length
// that calls nothing. Another Java thread may still write the array: its
// bytes are read as shared memory (SharedReply), none of them twice.
#ifndef WYNJNI_BRIDGE_CRITICAL_ARRAY_H_
#define WYNJNI_BRIDGE_CRITICAL_ARRAY_H_

#include <jni.h>

namespace wyn {

class CriticalArray {
 public:
  // `mode` as ReleasePrimitiveArrayCritical takes it: JNI_ABORT for an
  // array only read (a copy the VM made is dropped), 0 for one written.
  CriticalArray(JNIEnv* env, jarray array, jint mode)
      : env_(env),
        array_(array),
        mode_(mode),
        data_(array == nullptr ? nullptr : env->GetPrimitiveArrayCritical(array, nullptr)) {}
  CriticalArray(const CriticalArray&) = delete;
  CriticalArray& operator=(const CriticalArray&) = delete;
  ~CriticalArray() { Release(); }

  // Null when the VM could not give the array (it has no memory for a copy).
  void* data() const { return data_; }

  void Release() {
    if (data_ != nullptr) env_->ReleasePrimitiveArrayCritical(array_, data_, mode_);
    data_ = nullptr;
  }

 private:
  JNIEnv* env_;
  jarray array_;
  jint mode_;
  void* data_;
};

}  // namespace wyn

#endif  // WYNJNI_BRIDGE_CRITICAL_ARRAY_H_
