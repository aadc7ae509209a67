#include "bridge/reply_copy.h"

#include <cstring>
#include <new>

#include "trace/trace.h"
#include "wire/little_endian.h"

namespace wyn {

namespace {

const uint8_t kNoWord[4] = {0, 0, 0, 0};

// How many bytes of an array of `length` (at least 4) bytes the intake may
// read: all of them up to `whole` bytes; of a longer array, the reply that
// its length word announces, or only the word when the array cannot hold
// that reply. A word read to decide is left in `word`.
jsize BytesToRead(JNIEnv* env, jbyteArray array, jsize length, jsize whole, uint8_t word[4]) {
  if (length <= whole) return length;
  env->GetByteArrayRegion(array, 0, 4, reinterpret_cast<jbyte*>(word));
  const int32_t reportLen = LoadInt32LE(word);
  return reportLen >= 4 && reportLen <= length ? reportLen : 4;
}

}  // namespace

ReplyCopy::ReplyCopy(JNIEnv* env, jbyteArray reply, int32_t reportType) {
  if (reply == nullptr) return;
  const jsize length = env->GetArrayLength(reply);
  arrayLength_ = static_cast<size_t>(length);
  if (length < 4) {
    data_ = kNoWord;
    return;
  }
  if (length <= kSmallReply) {
    env->GetByteArrayRegion(reply, 0, length, reinterpret_cast<jbyte*>(small_));
    data_ = small_;
    return;
  }
  uint8_t word[4];
  const jsize copied = BytesToRead(env, reply, length, kSmallReply, word);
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
  // The copy begins with the word that sized it; the rest is copied after it.
  std::memcpy(bytes, word, sizeof word);
  env->GetByteArrayRegion(reply, 4, copied - 4, reinterpret_cast<jbyte*>(bytes + 4));
  data_ = bytes;
}

ReplyWindow::ReplyWindow(JNIEnv* env, jbyteArray reply, jsize length)
    : env_(env), array_(reply), reply_(nullptr, 0) {
  if (reply == nullptr) return;
  arrayLength_ = static_cast<size_t>(length);
  if (length < 4) {
    first_ = kNoWord;
    return;
  }
  const jsize read = BytesToRead(env, reply, length, kWindow, word_);
  length_ = static_cast<size_t>(read);
  const jsize first = read < kWindow ? read : kWindow;
  if (length <= kWindow) {
    // Should the VM refuse the copy (a length that is not the array's), the
    // reply reads as one of zero bytes, with its exception pending.
    std::memset(window_, 0, sizeof word_);
    env->GetByteArrayRegion(reply, 0, first, reinterpret_cast<jbyte*>(window_));
  } else {
    // As ReplyCopy: the word that sized the reply, then the bytes after it.
    std::memcpy(window_, word_, sizeof word_);
    env->GetByteArrayRegion(reply, 4, first - 4, reinterpret_cast<jbyte*>(window_ + 4));
  }
  first_ = window_;
  if (read > kWindow) {
    static_assert(kWindow >= Reply::kMinWindow, "the window holds any header and any entry");
    reply_ = Reply(window_, sizeof window_, length_, *this);
    windowed_ = true;
  }
}

void ReplyWindow::CopyOut(size_t offset, size_t size, uint8_t* out) {
  env_->GetByteArrayRegion(array_, static_cast<jsize>(offset), static_cast<jsize>(size),
                           reinterpret_cast<jbyte*>(out));
  // The length word stays the one that sized the reply.
  for (size_t i = offset; i < 4 && i < offset + size; ++i) out[i - offset] = word_[i];
}

}  // namespace wyn
