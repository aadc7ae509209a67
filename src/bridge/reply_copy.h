// The reply as an exported method copies it, so as not to read the Java
// array itself, which another Java thread may change while the call runs
// (the packaged API reads a reply longer than a window where it lies,
// through SharedReply, which is written for that). Of an array that is not
// copied whole, the length word is read once and the copy begins with it,
// the rest copied after it: the word that
// sizes what is copied is the word the intake then reads, so nothing past
// the copy is ever read.
#ifndef WYNJNI_BRIDGE_REPLY_COPY_H_
#define WYNJNI_BRIDGE_REPLY_COPY_H_

#include <jni.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "reports/reply.h"

namespace wyn {

// The whole reply in one copy of the call's own, for mapData.
class ReplyCopy {
 public:
  // Copies what the intake may read of `reply` (null: nothing). An array of
  // up to kSmallReply bytes is copied whole onto the stack. Of a larger one,
  // only the reply its length word announces is copied, into one heap
  // buffer, or only the word when the array cannot hold that reply. When
  // there is no memory for the copy, ok() is false after an "Error: " line.
  ReplyCopy(JNIEnv* env, jbyteArray reply, int32_t reportType);
  ReplyCopy(const ReplyCopy&) = delete;
  ReplyCopy& operator=(const ReplyCopy&) = delete;

  bool ok() const { return ok_; }
  // The bytes for MapData: null for a null array; four zero bytes for an
  // array shorter than a length word.
  const uint8_t* data() const { return data_; }
  // The Java array's length, as MapData takes it.
  size_t arrayLength() const { return arrayLength_; }

 private:
  static constexpr jsize kSmallReply = 4096;

  bool ok_ = true;
  const uint8_t* data_ = nullptr;
  size_t arrayLength_ = 0;
  uint8_t small_[kSmallReply];
  std::unique_ptr<uint8_t[]> large_;
};

// The reply read a window at a time, for the packaged API's decode of one
// that it does not read in place: a reply that fits the window is copied
// whole; a longer one is copied a part at a time as its entries are
// decoded, so that what is read was just copied and no buffer of the
// reply's size is needed.
class ReplyWindow final : public ReplySource {
 public:
  // The window's size: a reply up to it is copied whole.
  static constexpr jsize kWindow = 16384;

  // `arrayLength`: the array's. One of up to kWindow bytes may be the
  // length Java gave: the VM checks it as it copies the array.
  ReplyWindow(JNIEnv* env, jbyteArray reply, jsize arrayLength);
  ReplyWindow(const ReplyWindow&) = delete;
  ReplyWindow& operator=(const ReplyWindow&) = delete;

  // The array's first bytes (as ReplyCopy::data()), and its length.
  const uint8_t* first() const { return first_; }
  size_t arrayLength() const { return arrayLength_; }
  // The reply the length word announces, when it is read a window at a
  // time; null when first() holds all that the intake reads.
  const Reply* windowed() const { return windowed_ ? &reply_ : nullptr; }
  // How many bytes of the reply are to be read.
  size_t length() const { return length_; }

  void CopyOut(size_t offset, size_t size, uint8_t* out) override;

 private:
  JNIEnv* env_;
  jbyteArray array_;
  const uint8_t* first_ = nullptr;
  size_t arrayLength_ = 0;
  size_t length_ = 0;
  uint8_t word_[4] = {0, 0, 0, 0};
  uint8_t window_[kWindow];
  Reply reply_;
  bool windowed_ = false;
};

}  // namespace wyn

#endif  // WYNJNI_BRIDGE_REPLY_COPY_H_
