// Reads the replies back out of a trace file (logs/WYNjni.trc) as the
// library writes it: each mapData call of each thread, with the request
// that thread composed last before it, and the reply's bytes from its hex
// dump. The lines of threads interleave between lines, so everything is
// kept per thread. A line cut short (a full disk) or lost, or a file that
// ends inside a dump, leaves that reply incomplete, never another one.
// wyn-view --trace-file decodes what is read here.
#ifndef WYNJNI_TOOLS_TRACE_FILE_H_
#define WYNJNI_TOOLS_TRACE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wyn::view {

// One buildWYNRequest call, from its Entry line on.
struct TracedRequest {
  std::string time;  // "hh:mm:ss" of its Entry line
  int32_t type = 0;
  int32_t continueIdx = 0;
  int32_t scrollAmount = 0;
  bool haveTexts = false;  // its "location ... url ... user" line was read
  std::string location, url, user;
  bool sysadmin = false;
  int32_t msgLen = -1;  // from its Exit line; -1: not composed, or the line is missing
  std::vector<std::string> errors;
};

// One mapData call, from its Entry line on.
struct TracedReply {
  int index = 0;     // 1, 2, ... in the order of the Entry lines
  std::string time;  // "hh:mm:ss" of the Entry line (the file holds no date)
  std::string thread;  // "0x1a2b"
  int32_t type = 0;    // rep_type
  int32_t buflen = -1;  // the length word, from "buflen<N>"; -1: no such line
  bool statusReply = false;
  std::string statusLine;  // "WYN Reported status=N message<...>"
  bool dumped = false;  // a "PrintDump Entry:" line was read
  int32_t dumpLength = 0;  // the bytes it announced
  std::vector<uint8_t> bytes;  // the rows read in order, up to the first gap
  bool dumpBroken = false;     // a row cut short, lost or out of order
  std::vector<std::string> errors;  // its "Error: " lines, stamps removed
  bool exited = false;  // an Exit line was read
  int32_t result = 0;   // and the status it gave
  bool haveRequest = false;
  TracedRequest request;  // what the same thread composed last before it

  // The whole reply is in the file.
  bool Complete() const {
    return dumped && !dumpBroken && bytes.size() == static_cast<size_t>(dumpLength);
  }
};

struct TraceFileContents {
  std::vector<TracedReply> replies;
  size_t lines = 0;
  // Lines that are no trace line: without a stamp where no line continues,
  // or cut inside the stamp.
  size_t unreadLines = 0;
  // The file does not end with a line end: its last line may be cut short.
  bool endsMidLine = false;
};

// Reads a trace file's text.
TraceFileContents ParseTraceFile(const std::string& text);

}  // namespace wyn::view

#endif  // WYNJNI_TOOLS_TRACE_FILE_H_
