#include "reports/describe.h"

#include <cstring>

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

bool DescribingSink::Call(Slot slot, std::initializer_list<Arg> args) {
  if (args.size() > kMaxArgs) return false;
  if (used_ + kMaxCall > kChunk) Flush();
  int32_t* call = chunk_ + used_;
  call[0] = (slot == Slot::kHeader ? kHeaderCall : kEntryCall) |
            static_cast<int32_t>(args.size()) << kArgCountShift;
  int32_t* at = call + 1;
  for (const Arg& arg : args) {
    if (arg.is_text()) {
      PutText(arg.text(), at);
      at += 2;
    } else {
      *at++ = arg.value();
    }
  }
  used_ = static_cast<size_t>(at - chunk_);
  return true;
}

void DescribingSink::PutText(const Text& text, int32_t* at) {
  const size_t offset = text.offset();
  const bool inReply = offset != Text::kNotInReply && text.size() <= length_ &&
                       offset <= length_ - text.size();
  const JavaTextKind kind =
      inReply
          ? text.ascii() ? JavaTextKind::kLatin1 : JavaTextKindOfNonAscii(text.c_str(), text.size())
      : text.size() == 0 ? JavaTextKind::kLatin1
                         : JavaTextKind::kNative;
  if (kind != JavaTextKind::kNative) {
    at[1] = static_cast<int32_t>(text.size()) | static_cast<int32_t>(kind) << kKindShift;
    // Eight bytes at a time, from a copy that has them, into room that has
    // them: the bytes past the text are written over by the next one.
    const size_t words = (text.size() + 7) / 8;
    const bool room =
        inReply && text.Owned() && textBytes_ != nullptr && 8 * words <= textCapacity_ - textUsed_;
    // Standard UTF-8 of characters up to U+00FF (accented Latin letters)
    // goes as the Latin-1 bytes of those characters: the same string, made
    // by Java's plain copy instead of its UTF-8 decoder.
    if (room && kind == JavaTextKind::kUtf8) {
      const size_t n = Latin1OfUtf8(text.c_str(), text.size(), textBytes_ + textUsed_);
      if (n != kNotLatin1) {
        at[0] = static_cast<int32_t>(textUsed_);
        at[1] = static_cast<int32_t>(n) |
                static_cast<int32_t>(JavaTextKind::kLatin1) << kKindShift | kInTexts;
        textUsed_ += n;
        return;
      }
    }
    if (room) {
      for (size_t i = 0; i < words; ++i) {
        uint64_t word;
        std::memcpy(&word, text.c_str() + 8 * i, 8);
        std::memcpy(textBytes_ + textUsed_ + 8 * i, &word, 8);
      }
      at[0] = static_cast<int32_t>(textUsed_);
      at[1] |= kInTexts;
      textUsed_ += text.size();
      return;
    }
    at[0] = inReply ? static_cast<int32_t>(offset) : 0;
    return;
  }
  // Kept with its NUL: the text may be gone, or its field unterminated,
  // when the string is made.
  strings_.push_back({texts_.size(), text.size()});
  texts_.append(text.c_str(), text.size());
  texts_.push_back('\0');
  at[0] = static_cast<int32_t>(strings_.size() - 1);
  at[1] = static_cast<int32_t>(JavaTextKind::kNative) << kKindShift;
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
  // A description that fits one chunk goes out in one write, its header
  // first; a longer one has its header written over the room left for it.
  const size_t end = flushed_ + used_;
  if (flushed_ == 0) {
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

}  // namespace wyn
