// Lines made in place, in the buffer where they wait to be handed over: how
// the writers and the hex dump put their lines together. Used only inside
// src/trace.
#ifndef WYNJNI_TRACE_TRACE_LINES_H_
#define WYNJNI_TRACE_TRACE_LINES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "trace/trace.h"

namespace wyn {

// "Error: ", which follows the stamp in an error line.
constexpr size_t kErrorLabelLength = 7;

// A thread's stamp, "[hh:mm:ss 0xtid] " with "Error: " after it, made again
// when the second changes.
struct TraceStamp {
  std::time_t second;
  uint32_t threadId;  // taken once per thread
  bool haveThreadId;
  bool haveStamp;
  size_t length;  // without "Error: "
  char text[32];
};

// One thread's lines on their way to the file, allocated on the thread's
// first line. `bytes` has one byte in front of it that a write may take for
// the line end that a write cut short left out (see AppendTo).
struct ThreadTrace {
  size_t used = 0;  // bytes gathered in `bytes`
  TraceStamp stamp = {};
  char space[1 + kTraceBufferSize];
  char* bytes() { return space + 1; }
};

// Brings the stamp to the current second.
void Restamp(TraceStamp& stamp);

// A thread between taking the file and the end of its write. The detach
// waits for such threads (up to 0.1 s) and closes the file only when there
// are none.
class TraceWriterInside {
 public:
  TraceWriterInside();
  ~TraceWriterInside();
  TraceWriterInside(const TraceWriterInside&) = delete;
  TraceWriterInside& operator=(const TraceWriterInside&) = delete;
};

// Hands `size` bytes of whole lines over in one append; bytes[-1] is the
// caller's and may be overwritten.
void HandOver(char* bytes, size_t size);

// This thread's lines, for the span of one line or one dump. They gather in
// the thread's buffer. A thread whose buffer cannot be had (no memory for
// it) gathers them on the stack instead, and they go out when the span ends
// or when the stack's room is full.
class TraceLines {
 public:
  TraceLines();
  // Lines on the stack go out now; so do all lines while tracing is off,
  // since no boundary would hand them over.
  ~TraceLines();
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;

  // Where a line of up to `room` bytes of text goes: its stamp (with
  // "Error: " when `error`) is in place, and the text follows at the
  // pointer returned. Hands the gathered lines over first when they leave
  // too little room. `room` is at most MostText().
  char* Begin(bool error, size_t room) {
    Restamp(*stamp_);
    stampLength_ = stamp_->length + (error ? kErrorLabelLength : 0);
    if (*used_ + sizeof stamp_->text + room > size_) Flush();
    char* at = bytes_ + *used_;
    // The whole stamp buffer, a copy of fixed size; the line's text then
    // overwrites what lies past the stamp.
    std::memcpy(at, stamp_->text, sizeof stamp_->text);
    return at + stampLength_;
  }
  // Ends the line begun last, with `length` bytes of text.
  void End(size_t length) { *used_ += stampLength_ + length; }
  // The most text that one line can hold.
  size_t MostText() const { return size_ - sizeof stamp_->text; }

 private:
  void Flush();

  TraceStamp* stamp_;
  char* bytes_;
  size_t size_;
  size_t* used_;
  size_t stampLength_ = 0;  // the stamp's length in the line begun last
  bool onStack_;
  // The lines of a thread without a buffer: room for one line of the
  // longest kind.
  struct OnStack {
    TraceStamp stamp;
    size_t used;
    char space[1 + sizeof(TraceStamp::text) + kLongTraceLineSize];
  };
  OnStack stack_;
};

}  // namespace wyn

#endif  // WYNJNI_TRACE_TRACE_LINES_H_
