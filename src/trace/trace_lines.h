// Lines made in place, in the buffer where they wait to be handed over: how
// the writers and the hex dump put their lines together. Used only inside
// src/trace.
#ifndef WYNJNI_TRACE_TRACE_LINES_H_
#define WYNJNI_TRACE_TRACE_LINES_H_

#include <cstddef>

namespace wyn {

struct ThreadTrace;

// This thread's lines, for the span of one line or one dump.
class TraceLines {
 public:
  TraceLines();
  // While tracing is off the lines go out now: no boundary would hand them
  // over.
  ~TraceLines();
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;

  // Where a line of up to `room` bytes of text goes: its stamp (with
  // "Error: " when `error`) is in place, and the text follows at the
  // pointer returned. Hands the gathered lines over first when they leave
  // too little room. `room` is at most MostText().
  char* Begin(bool error, size_t room);
  // Ends the line begun last, with `length` bytes of text.
  void End(size_t length);
  // The most text that one line can hold.
  size_t MostText() const;

 private:
  ThreadTrace& t_;
  size_t stamp_ = 0;  // the stamp's length in the line begun last
};

}  // namespace wyn

#endif  // WYNJNI_TRACE_TRACE_LINES_H_
