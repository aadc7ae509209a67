#include "reports/describe.h"

#include <cstring>

#include "reports/intake.h"
#include "reports/java_text.h"
#include "trace/trace.h"

namespace wyn {

namespace {

using namespace description;

void FillHeader(int32_t* header, int32_t outcome, int32_t result, size_t end, int32_t flags,
                const TypeCheck& check, int32_t listEndAt, int32_t listEndUrlLen) {
  header[kOutcome] = outcome;
  header[kResult] = result;
  header[kEnd] = static_cast<int32_t>(end);
  header[kFlags] = flags | (TraceErrorOn() ? kErrorLinesOn : 0);
  header[kTypeFit] = static_cast<int32_t>(check.fit);
  header[kTypeDetail] = check.fit == TypeFit::kOtherTypesName ? check.otherType : check.size;
  header[kTypeEntrySize] = check.entrySize;
  header[kListEndAt] = listEndAt;
  header[kListEndUrlLen] = listEndUrlLen;
}

constexpr size_t kNotLatin1 = static_cast<size_t>(-1);

// The Latin-1 bytes of the characters of standard UTF-8 `bytes`, written to
// `out` (room for `length` bytes), and how many; kNotLatin1, with `out`
// partly written, when a character is above U+00FF.
size_t Latin1OfUtf8(const char* bytes, size_t length, uint8_t* out) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes);
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    const uint8_t c = p[i];
    if (c < 0x80) {
      out[n++] = c;
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < length) {
      out[n++] = static_cast<uint8_t>((c & 0x03) << 6 | (p[i + 1] & 0x3F));
      ++i;
    } else {
      return kNotLatin1;
    }
  }
  return n;
}

}  // namespace

NativeTexts::~NativeTexts() {
  while (first_ != nullptr) {
    Block* next = first_->next;
    std::free(first_);
    first_ = next;
  }
}

bool NativeTexts::Add(const char* text, size_t size) {
  const size_t need = sizeof(uint32_t) + size + 1;
  static_assert(kRoom >= 2 * (sizeof(uint32_t) + kMaxTextWidth + 1), "a block holds long texts");
  if (size > kMaxTextWidth) return false;  // no text is longer
  if (last_ == nullptr || kRoom - last_->used < need) {
    Block* block = static_cast<Block*>(allocate_(kBlock));
    if (block == nullptr) return false;
    block->next = nullptr;
    block->used = 0;
    (last_ == nullptr ? first_ : last_->next) = block;
    last_ = block;
  }
  char* at = last_->bytes + last_->used;
  const uint32_t size32 = static_cast<uint32_t>(size);
  std::memcpy(at, &size32, sizeof size32);
  std::memcpy(at + sizeof size32, text, size);
  at[sizeof size32 + size] = '\0';
  last_->used += need;
  ++count_;
  return true;
}

bool DescribingSink::Call(Slot slot, std::initializer_list<Arg> args) {
  if (args.size() > kMaxArgs || abandoned_ || outOfMemory_) return false;
  if (used_ + kMaxCall > kChunk) Flush();
  int32_t* call = chunk_ + used_;
  call[0] = (slot == Slot::kHeader ? kHeaderCall : kEntryCall) |
            static_cast<int32_t>(args.size()) << kArgCountShift;
  int32_t* at = call + 1;
  for (const Arg& arg : args) {
    if (arg.is_text()) {
      if (!PutText(arg.text(), at)) {
        // The decoder stops here, as after a call that threw.
        outOfMemory_ = true;
        return false;
      }
      at += 2;
    } else {
      *at++ = arg.value();
    }
  }
  used_ = static_cast<size_t>(at - chunk_);
  return true;
}

bool DescribingSink::PutText(const Text& text, int32_t* at) {
  const size_t offset = text.offset();
  const bool inReply = offset != Text::kNotInReply && text.size() <= length_ &&
                       offset <= length_ - text.size();
  const JavaTextKind kind =
      inReply
          ? text.ascii() ? JavaTextKind::kLatin1 : JavaTextKindOfNonAscii(text.c_str(), text.size())
      : text.size() == 0 ? JavaTextKind::kLatin1
                         : JavaTextKind::kNative;
  if (kind != JavaTextKind::kNative && PutInTexts(text, kind, at)) return true;
  // Kept with its NUL: the text may be gone, or its field unterminated,
  // when the string is made.
  if (!strings_.Add(text.c_str(), text.size())) return false;
  at[0] = static_cast<int32_t>(strings_.Count() - 1);
  at[1] = static_cast<int32_t>(JavaTextKind::kNative) << kKindShift;
  return true;
}

bool DescribingSink::PutInTexts(const Text& text, JavaTextKind kind, int32_t* at) {
  if (textBytes_ == nullptr) return false;
  const size_t size = text.size();
  // A text's own copy is copied eight bytes at a time (zeros past its end),
  // into room that has them: the bytes past the text are written over by
  // the next one. A text read where it lies, only its own bytes.
  const size_t words = (size + 7) / 8;
  const size_t room = text.Owned() ? 8 * words : size;
  if (room > textCapacity_ - textUsed_) return false;
  if (room > textAreaEnd_ - textUsed_ && (!FlushTexts() || room > textAreaEnd_ - textUsed_)) {
    return false;
  }
  uint8_t* to = textBytes_ + (textUsed_ - textAreaStart_);
  at[0] = static_cast<int32_t>(textUsed_);
  at[1] = static_cast<int32_t>(size) | static_cast<int32_t>(kind) << kKindShift;
  // Standard UTF-8 of characters up to U+00FF (accented Latin letters)
  // goes as the Latin-1 bytes of those characters: the same string, made
  // by Java's plain copy instead of its UTF-8 decoder.
  if (kind == JavaTextKind::kUtf8) {
    const size_t n = Latin1OfUtf8(text.c_str(), size, to);
    if (n != kNotLatin1) {
      at[1] = static_cast<int32_t>(n) | static_cast<int32_t>(JavaTextKind::kLatin1) << kKindShift;
      textUsed_ += n;
      return true;
    }
  }
  if (text.Owned()) {
    for (size_t i = 0; i < words; ++i) {
      uint64_t word;
      std::memcpy(&word, text.c_str() + 8 * i, 8);
      std::memcpy(to + 8 * i, &word, 8);
    }
  } else {
    std::memcpy(to, text.c_str(), size);
  }
  textUsed_ += size;
  return true;
}

// Hands the texts gathered in the chunk to their buffer and starts the
// chunk again at the first byte not yet used.
bool DescribingSink::FlushTexts() {
  if (textOut_ == nullptr) return false;
  if (textUsed_ > textAreaStart_ &&
      !textOut_->Write(textAreaStart_, textChunk_, textUsed_ - textAreaStart_)) {
    // Texts already described are not where they were said to be: the
    // description is of no use (it cannot happen with a buffer of the
    // capacity given).
    tooSmall_ = true;
    textBytes_ = nullptr;
    return false;
  }
  textAreaStart_ = textUsed_;
  const size_t left = textCapacity_ - textUsed_;
  textAreaEnd_ = textUsed_ + (left < kTextChunk ? left : kTextChunk);
  return true;
}

void DescribingSink::EndList(int32_t k, int32_t urlLen) {
  listEndAt_ = k;
  listEndUrlLen_ = urlLen;
}

void DescribingSink::Flush() {
  if (!tooSmall_ && !out_.Write(flushed_, chunk_, used_)) tooSmall_ = true;
  flushed_ += used_;
  used_ = 0;
}

size_t DescribingSink::Finish(const MapOutcome& outcome, const TypeCheck& check) {
  if (textOut_ != nullptr) FlushTexts();
  // A description that fits one chunk goes out in one write, its header
  // first; a longer one has its header written over the room left for it.
  const size_t end = flushed_ + used_;
  if (flushed_ == 0 && !tooSmall_) {
    FillHeader(chunk_, outcome.kind, outcome.result, end, 0, check, listEndAt_, listEndUrlLen_);
    if (out_.Write(0, chunk_, used_)) return end;
    tooSmall_ = true;
  } else {
    Flush();
  }
  int32_t header[kFirstCall];
  FillHeader(header, outcome.kind, outcome.result, end, tooSmall_ ? kTooSmall : 0, check,
             listEndAt_, listEndUrlLen_);
  out_.Write(0, header, kFirstCall);
  return end;
}

void DescribeWithoutCalls(DescriptionOut& out, int32_t outcome, int32_t result, int32_t flags,
                          const TypeCheck& check) {
  int32_t header[kFirstCall];
  FillHeader(header, outcome, result, kFirstCall, flags, check, 0, 0);
  out.Write(0, header, kFirstCall);
}

void DescribeShared(const SharedReply& shared, size_t length, int32_t reportType,
                    DescribingSink& sink, DescriptionOut& out) {
  const TypeCheck check = CheckReplyType(shared.head(), length, reportType);
  if (check.Refuses()) {
    DescribeWithoutCalls(out, kNotOfType, 1, 0, check);
    return;
  }
  sink.Finish(MapData(shared.reply(), length, reportType, sink), check);
}

}  // namespace wyn
