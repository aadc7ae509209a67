// Writes a trace file as the library writes it, through the library's own
// request composer, intake and trace writer, for the tests of
// wyn-view --trace-file; and beside it what each thread did, one line per
// mapData call in the thread's order:
//
//   THREAD TYPE REQUEST_TYPE USER VERDICT CALLS
//
// (VERDICT as wyn-view names it, with '_' for a space; CALLS the calls the
// report object got, 0 for a reply wyn-view does not decode).
//
//   write_trace threads TRACE EXPECTED
//       four threads at once, each composing a request and decoding its
//       reply for every report type, long replies among them, until the
//       rows of two threads' dumps interleave in the file; and on the
//       first thread a reply the library refuses, a reply of type 6
//       decoded as type 4 and a status reply
//   write_trace full-disk TRACE EXPECTED
//       a long reply whose dump the file cannot take (a file size limit
//       reached in the middle of a row), then room again and a reply after it
//   write_trace ends-mid-dump TRACE EXPECTED
//       a reply, then a long one whose dump the file stops in
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "reports/intake.h"
#include "reports/report_sink.h"
#include "request/request.h"
#include "sample_replies.h"
#include "trace/trace.h"

namespace {

using wyn::samples::Bytes;

class CountingSink final : public wyn::ReportSink {
 public:
  bool Bind(const wyn::Method&, const wyn::Method*) override { return true; }
  bool Call(wyn::Slot, std::initializer_list<wyn::Arg>) override {
    ++calls;
    return true;
  }
  int calls = 0;
};

class Caller final : public wyn::RequestCaller {
 public:
  Caller(std::string user, std::string location, std::string url)
      : texts_{std::move(location), std::move(url), std::move(user)} {}
  const void* Argument(TextArg arg) const override { return Text(arg).c_str(); }
  bool Obtain(TextArg arg, wyn::RequestText* text) override {
    *text = {Text(arg).c_str(), Text(arg).size()};
    return true;
  }
  bool Take(const uint8_t*, int32_t) override { return true; }

 private:
  const std::string& Text(TextArg arg) const { return texts_[static_cast<size_t>(arg)]; }
  std::string texts_[3];
};

std::string ThreadName() {
  char name[16];
  std::snprintf(name, sizeof name, "0x%03x", wyn::TraceThreadId());
  return name;
}

// One request composed and one reply decoded on this thread; its line of
// what wyn-view is to make of it.
std::string Exchange(int requestType, const Bytes& reply, int type, const char* verdict,
                     bool countCalls, const std::string& user) {
  // As each exported call does: its lines are in the file when it returns.
  const wyn::TraceHandOverOnReturn traced;
  Caller caller(user, "London, UK", "http://www.example.com/" + std::to_string(requestType));
  wyn::BuildRequest(requestType, 0, 10, 0, true, caller);
  CountingSink sink;
  wyn::MapData(reply.data(), reply.size(), type, sink);
  return ThreadName() + " " + std::to_string(type) + " " + std::to_string(requestType) + " " +
         user + " " + verdict + " " + std::to_string(countCalls ? sink.calls : 0) + "\n";
}

const Bytes& Edge(const char* file) {
  static const std::vector<wyn::samples::Sample> edge = wyn::samples::EdgeReplies();
  for (const auto& s : edge) {
    if (s.file == file) return s.bytes;
  }
  std::fprintf(stderr, "write_trace: no sample %s\n", file);
  std::exit(2);
}

std::string ReadFile(const char* path) {
  std::string text;
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

bool IsDumpRow(const std::string& line) {
  const size_t stamp = line.find("] ");
  if (stamp == std::string::npos) return false;
  const size_t bar = line.find(" |", stamp + 2);
  return bar != std::string::npos && line.size() - bar == 2 + 48 + 3 + 16 + 1 && line.back() == '|';
}

// Whether a dump row of one thread is followed by a dump row of another.
bool DumpsInterleave(const std::string& text) {
  std::string previous;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (IsDumpRow(previous) && IsDumpRow(line) &&
        previous.substr(0, previous.find(']')) != line.substr(0, line.find(']'))) {
      return true;
    }
    previous = line;
    start = end + 1;
  }
  return false;
}

// A file size limit, with SIGXFSZ ignored as the JVM ignores it.
void LimitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

void LiftFileSizeLimit() {
  rlimit limit;
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_FSIZE, &limit);
}

size_t FileSize(const char* path) { return ReadFile(path).size(); }

int Threads(const char* trace, std::string* expected) {
  constexpr int kThreads = 4;
  for (int attempt = 0; attempt < 20; ++attempt) {
    wyn::TraceOpen(trace);
    wyn::TraceEnable();
    std::vector<std::string> lines(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([t, &lines, &ready]() {
        // All at once, so that their long dumps overlap.
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        const std::string user = "user" + std::to_string(t);
        std::string& out = lines[static_cast<size_t>(t)];
        for (int type = 1; type <= 21; ++type) {
          if (type == 19) continue;
          out += Exchange(type, wyn::samples::ValidReply(type, 3), type, "decoded", true, user);
        }
        // Long replies: their dumps go out in several writes.
        for (int round = 0; round < 2; ++round) {
          out += Exchange(12, wyn::samples::ValidReply(12, 120), 12, "decoded", true, user);
          out += Exchange(1, wyn::samples::ValidReply(1, 200), 1, "decoded", true, user);
        }
        if (t == 0) {
          out += Exchange(6, Edge("bad_type06_count.bin"), 6, "refused", false, user);
          out += Exchange(6, wyn::samples::ValidReply(6, 3), 4, "not_of_the_type", false, user);
          out += Exchange(4, Edge("status_3.bin"), 4, "status_reply", false, user);
        }
      });
    }
    for (std::thread& th : threads) th.join();
    wyn::TraceFlush();
    wyn::TraceClose();
    if (DumpsInterleave(ReadFile(trace))) {
      for (const std::string& l : lines) *expected += l;
      return 0;
    }
  }
  std::fprintf(stderr, "write_trace: the threads' dumps did not interleave in 20 runs\n");
  return 1;
}

int FullDisk(const char* trace, std::string* expected, bool roomAgain) {
  wyn::TraceOpen(trace);
  wyn::TraceEnable();
  *expected += Exchange(8, wyn::samples::ValidReply(8, 3), 8, "decoded", true, "alice");
  wyn::TraceFlush();
  // The file may grow by 40000 bytes more, which ends in the middle of
  // the long reply's dump, inside a row.
  LimitFileSize(static_cast<rlim_t>(FileSize(trace) + 40000 + 37));
  *expected += Exchange(12, wyn::samples::ValidReply(12, 120), 12, "incomplete", false, "alice");
  if (roomAgain) {
    LiftFileSizeLimit();
    *expected += Exchange(6, wyn::samples::ValidReply(6, 3), 6, "decoded", true, "alice");
  }
  wyn::TraceFlush();
  wyn::TraceClose();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: write_trace threads|full-disk|ends-mid-dump TRACE EXPECTED\n");
    return 2;
  }
  std::remove(argv[2]);
  std::string expected;
  int rc = 2;
  if (std::strcmp(argv[1], "threads") == 0) {
    rc = Threads(argv[2], &expected);
  } else if (std::strcmp(argv[1], "full-disk") == 0) {
    rc = FullDisk(argv[2], &expected, true);
  } else if (std::strcmp(argv[1], "ends-mid-dump") == 0) {
    rc = FullDisk(argv[2], &expected, false);
  }
  if (rc != 0) return rc;
  std::FILE* f = std::fopen(argv[3], "wb");
  if (f == nullptr || std::fputs(expected.c_str(), f) < 0 || std::fclose(f) != 0) return 2;
  return 0;
}
