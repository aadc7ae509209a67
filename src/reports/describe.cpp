#include "reports/describe.h"

#include <cstring>

#include "reports/java_text.h"
#include "trace/trace.h"

namespace wyn {

namespace {

using namespace description;

void WriteHeader(DescriptionOut& out, int32_t outcome, int32_t result, size_t end, int32_t flags,
                 const TypeCheck& check, int32_t listEndAt, int32_t listEndUrlLen) {
  int32_t header[kFirstCall] = {};
  header[kOutcome] = outcome;
  header[kResult] = result;
  header[kEnd] = static_cast<int32_t>(end);
  header[kFlags] = flags | (TraceErrorOn() ? kErrorLinesOn : 0);
  header[kTypeFit] = static_cast<int32_t>(check.fit);
  header[kTypeDetail] = check.fit == TypeFit::kOtherTypesName ? check.otherType : check.size;
  header[kTypeEntrySize] = check.entrySize;
  header[kListEndAt] = listEndAt;
  header[kListEndUrlLen] = listEndUrlLen;
  out.Write(0, header, kFirstCall);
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
  const uintptr_t field = reinterpret_cast<uintptr_t>(text.field());
  const uintptr_t start = reinterpret_cast<uintptr_t>(reply_);
  const bool inReply = text.field() != nullptr && field >= start &&
                       text.size() <= length_ && field - start <= length_ - text.size();
  const JavaTextKind kind = inReply ? JavaTextKindOf(text.c_str(), text.size())
                            : text.size() == 0 ? JavaTextKind::kLatin1
                                               : JavaTextKind::kNative;
  if (kind != JavaTextKind::kNative) {
    at[0] = inReply ? static_cast<int32_t>(field - start) : 0;
    at[1] = static_cast<int32_t>(text.size()) | static_cast<int32_t>(kind) << kKindShift;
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
  if (used_ == 0) return;
  if (!tooSmall_ && !out_.Write(flushed_, chunk_, used_)) tooSmall_ = true;
  flushed_ += used_;
  used_ = 0;
}

size_t DescribingSink::Finish(const MapOutcome& outcome, const TypeCheck& check) {
  Flush();
  WriteHeader(out_, outcome.kind, outcome.result, flushed_, tooSmall_ ? kTooSmall : 0, check,
              listEndAt_, listEndUrlLen_);
  return flushed_;
}

void DescribeWithoutCalls(DescriptionOut& out, int32_t outcome, int32_t result, int32_t flags,
                          const TypeCheck& check) {
  WriteHeader(out, outcome, result, kFirstCall, flags, check, 0, 0);
}

}  // namespace wyn
