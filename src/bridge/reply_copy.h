// The reply as an exported method reads it: a copy the call owns, never the
// Java array itself, which another Java thread may change while the call
// runs.
#ifndef WYNJNI_BRIDGE_REPLY_COPY_H_
#define WYNJNI_BRIDGE_REPLY_COPY_H_

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace wyn {

class ReplyCopy {
 public:
  // Copies what the intake may read of `reply` (null: nothing). An array of
  // up to kSmallReply bytes is copied whole onto the stack. Of a larger one,
  // only the reply its length word announces is copied, into one heap
  // buffer, or only the word when the array cannot hold that reply; the
  // copy's word is the word that sized the copy, so the intake reads nothing
  // past it. When there is no memory for the copy, ok() is false after an
  // "Error: " line.
  ReplyCopy(JNIEnv* env, jbyteArray reply, int32_t reportType);
  ReplyCopy(const ReplyCopy&) = delete;
  ReplyCopy& operator=(const ReplyCopy&) = delete;

  bool ok() const { return ok_; }
  // The bytes for MapData: null for a null array; four zero bytes for an
  // array shorter than a length word.
  const uint8_t* data() const { return data_; }
  // The Java array's length, as MapData takes it.
  size_t arrayLength() const { return arrayLength_; }
  // How many bytes of data() are the reply's.
  size_t copied() const { return copied_; }

 private:
  static constexpr jsize kSmallReply = 4096;

  bool ok_ = true;
  const uint8_t* data_ = nullptr;
  size_t arrayLength_ = 0;
  size_t copied_ = 0;
  uint8_t small_[kSmallReply];
  std::unique_ptr<uint8_t[]> large_;
};

}  // namespace wyn

#endif  // WYNJNI_BRIDGE_REPLY_COPY_H_
