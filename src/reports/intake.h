// Reply intake: the length word, empty and status replies, the dump, and
// dispatch to the decoder of the report type.
#ifndef WYNJNI_REPORTS_INTAKE_H_
#define WYNJNI_REPORTS_INTAKE_H_

#include <cstddef>
#include <cstdint>

#include "reports/decoder.h"
#include "reports/report_sink.h"

namespace wyn {

// Length of a status reply.
constexpr int32_t kStatusReplyLen = 28;

// The message of a status reply: its 15-byte code and one byte more.
inline Text StatusMessageOf(const uint8_t* statusReply) { return Text(statusReply + 4, 16); }

// The reply's length word, or -1 (with an "Error: " line) when the array is
// null (`data` null) or shorter than 4 bytes.
int32_t GetBufLength(const uint8_t* data, size_t arrayLength);

// Decodes one reply into calls on `sink`. `data` is null for a null array;
// `arrayLength` is the Java array's length, and nothing beyond it is read.
// Only the reply that the length word announces is read, and only the word
// when the array cannot hold that reply, so `data` needs to hold no more.
MapOutcome MapData(const uint8_t* data, size_t arrayLength, int32_t reportType,
                   ReportSink& sink);
// The same for a reply read a window at a time (`reply`: the reply that
// the length word announces, of an array of `arrayLength` bytes). Its hex
// dump is written only when the window holds the whole reply.
MapOutcome MapData(const Reply& reply, size_t arrayLength, int32_t reportType,
                   ReportSink& sink);

// Status of a 28-byte reply from the 15 bytes of its code: 2 to 5 for the
// four known codes, 1 for anything else.
int StatusOfCode(const uint8_t* code15);

// The decoder of a report type, or null for a type that has no reply (19)
// and invalid types.
Decoder FindDecoder(int32_t reportType);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_INTAKE_H_
