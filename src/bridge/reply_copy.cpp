#include "bridge/reply_copy.h"

#include <cstring>
#include <new>

#include "trace/trace.h"
#include "wire/little_endian.h"

namespace wyn {

ReplyCopy::ReplyCopy(JNIEnv* env, jbyteArray reply, int32_t reportType) {
  static const uint8_t kNone[4] = {0, 0, 0, 0};
  if (reply == nullptr) return;
  const jsize length = env->GetArrayLength(reply);
  arrayLength_ = static_cast<size_t>(length);
  if (length < 4) {
    data_ = kNone;
    return;
  }
  jsize copied = length;
  uint8_t word[4] = {0, 0, 0, 0};
  if (length > kSmallReply) {
    env->GetByteArrayRegion(reply, 0, 4, reinterpret_cast<jbyte*>(word));
    const int32_t reportLen = LoadInt32LE(word);
    copied = reportLen >= 4 && reportLen <= length ? reportLen : 4;
  }
  uint8_t* bytes = small_;
  if (copied > kSmallReply) {
    large_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(copied)]);
    if (large_ == nullptr) {
      // Refused like a reply that cannot be read, without an exception: the
      // caller may try again.
      TraceErrorF("mapData: rep_type=%d: no memory for a copy of the reply's %d bytes\n",
                  reportType, copied);
      ok_ = false;
      return;
    }
    bytes = large_.get();
  }
  env->GetByteArrayRegion(reply, 0, copied, reinterpret_cast<jbyte*>(bytes));
  // Another thread may have changed the word since it was read.
  if (length > kSmallReply) std::memcpy(bytes, word, sizeof word);
  data_ = bytes;
  copied_ = static_cast<size_t>(copied);
}

}  // namespace wyn
