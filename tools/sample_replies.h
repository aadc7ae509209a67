// Sample server replies, laid out as the monitoring server sends them
// (little-endian, fixed offsets): the input of make_sample_replies, the fuzz
// seeds and the benchmarks. The unit and JVM tests write their own replies,
// so that a fault here cannot hide one in the decoders.
#ifndef WYNJNI_TOOLS_SAMPLE_REPLIES_H_
#define WYNJNI_TOOLS_SAMPLE_REPLIES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace wyn::samples {

using Bytes = std::vector<uint8_t>;

struct Sample {
  std::string file;  // e.g. "type06.bin"
  Bytes bytes;
};

// A valid reply of a report type (1 to 21, not 19), whose list, where it
// has one, holds `entries` entries. The first three entries are the same
// whatever the count; later ones repeat them with numbered texts.
Bytes ValidReply(int type, int entries);

// ValidReply of every report type but 19, as typeNN.bin.
std::vector<Sample> ValidReplies(int entries);

// Replies that must be refused (bad_typeNN_*.bin), the status replies
// (status_N.bin: mapData gives N) and a URL removal reply with reportrc 7
// (rc7_type11.bin).
std::vector<Sample> EdgeReplies();

}  // namespace wyn::samples

#endif  // WYNJNI_TOOLS_SAMPLE_REPLIES_H_
