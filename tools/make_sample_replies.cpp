// make_sample_replies: writes server replies for trying out wyn-view, for
// the tests of wyn-view, as fuzz seeds and for the benchmarks.
//
//   make_sample_replies [--entries N] OUTDIR
//       OUTDIR/type01.bin ... OUTDIR/type21.bin, one valid reply each, laid
//       out as the monitoring server sends it (little-endian, fixed offsets).
//       Type 19 has no reply layout and gets no file. Every list reply holds
//       N entries (default 3); the page reply has URLs long enough to need
//       breaks.
//
//   make_sample_replies --edge OUTDIR
//       edge cases, named for the report type they are meant for:
//         bad_type06_count.bin     announces more entries than it holds
//         bad_type20_short.bin     shorter than the collector record
//         bad_type08_overlong.bin  reportLen beyond the end of the file
//         bad_type04_zero.bin      reportLen 0
//       which the library must refuse; the status replies status_1.bin to
//       status_5.bin (28 bytes; mapData gives the number in the name, 1 for
//       an unknown code); and rc7_type11.bin, a URL removal reply whose
//       server return code is 7.
//
// OUTDIR is created, with its parents, when it does not exist. Exit status 0
// on success, 1 when a file cannot be written, 2 on a usage error.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "sample_replies.h"

namespace {

// The most entries a list reply gets: far more than a server sends in one
// page, and still far below the largest reply an int32 length word allows.
constexpr long kMaxEntries = 100000;

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: make_sample_replies [--entries N] OUTDIR\n"
               "       make_sample_replies --edge OUTDIR\n"
               "Writes OUTDIR/type01.bin ... type21.bin (valid replies, none for type 19;\n"
               "list replies with N entries, default 3), or with --edge replies that must\n"
               "be refused (bad_typeNN_*.bin), status replies (status_N.bin) and a URL\n"
               "removal reply with reportrc 7. OUTDIR is created when it does not exist.\n");
  return 2;
}

bool ParseEntries(const char* text, int* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 0 || value > kMaxEntries) return false;
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool edge = false;
  int entries = 3;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--edge") {
      edge = true;
    } else if (arg == "--entries") {
      if (!ParseEntries(i + 1 < argc ? argv[++i] : nullptr, &entries)) return Usage();
    } else if (arg == "-h" || arg == "--help") {
      Usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage();
    } else if (dir.empty()) {
      dir = arg;
    } else {
      return Usage();
    }
  }
  if (dir.empty()) return Usage();

  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) {
    std::fprintf(stderr, "make_sample_replies: cannot create %s: %s\n", dir.c_str(),
                 error.message().c_str());
    return 1;
  }
  const std::vector<wyn::samples::Sample> samples =
      edge ? wyn::samples::EdgeReplies() : wyn::samples::ValidReplies(entries);
  for (const wyn::samples::Sample& sample : samples) {
    const std::filesystem::path path = std::filesystem::path(dir) / sample.file;
    if (!WriteFile(path, sample.bytes)) {
      std::fprintf(stderr, "make_sample_replies: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
