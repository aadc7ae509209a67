/*
 * Turns a raw reply into a result: the leading little-endian length word is checked against the
 * array's length, and only then is anything behind it looked at. A reply of the status length is
 * answered here from its code; any other goes through the table of report types to one decoder,
 * which makes its calls on the sink. Both MapData overloads share MapReply and differ only in
 * whether a windowed Reply comes along. No state is kept between calls.
 */
#include "reports/intake.h"

#include <cstring>

#include "trace/hex_dump.h"
#include "trace/trace.h"

namespace wyn {

int32_t GetBufLength(const uint8_t* data, size_t arrayLength) {
  TraceWrite("\nJava_WYNconnect_getBufLength Entry:\n");
  if (data == nullptr) {
    TraceError("getBufLength: reply array is null\n");
    return -1;
  }
  if (arrayLength < 4) {
    TraceErrorF("getBufLength: reply array of %zu bytes holds no length word\n", arrayLength);
    return -1;
  }
  // Returned as it stands, zero or negative included; unlike MapReply, nothing here compares it
  // with arrayLength.
  const int32_t buflen = LoadInt32LE(data);
  TraceWriteF("\nJava_WYNconnect_getBufLength Exit: buflen=%d\n", buflen);
  return buflen;
}

int StatusOfCode(const uint8_t* code15) {
  static const struct {
    const char* code;
    int status;
  } kCodes[] = {
      {"URL_NOT_FOUND  ", 2},
      {"FAIL_BAD_CONTIX", 3},
      {"LOC_NOT_FOUND  ", 4},
      {"USER_NOT_FOUND ", 5},
  };
  // Exactly 15 bytes are compared, so shorter codes are padded in the table: "URL_NOT_FOUND" is 13
  // characters plus two spaces. The code needs no NUL after it, but 15 bytes must be readable.
  for (const auto& entry : kCodes) {
    if (std::memcmp(code15, entry.code, 15) == 0) return entry.status;
  }
  return 1;
}

Decoder FindDecoder(int32_t reportType) {
  // Index is the report type; type 19 is no report.
  static const Decoder kDecoders[] = {
      nullptr,                    // 0
      ProcessPopPageData,         // 1
      AcceptAudioData,            // 2
      ProcessVideoData,           // 3
      ProcessReliabilityData,     // 4
      ProcessAvailabilityData,    // 5
      ProcessResponseTimeData,    // 6
      ProcessServiceabilityData,  // 7
      ProcessLocationData,        // 8
      ProcessLocationURLsData,    // 9
      CheckURLManageStatus,       // 10
      CheckURLManageStatus,       // 11
      ProcessAvailabilityAlerts,  // 12
      ProcessAvailabilityByLocs,  // 13
      ProcessAvailabilityByLocs,  // 14
      ProcessSegmentByLocs,       // 15
      ProcessSegmentData,         // 16
      ProcessOverviewData,        // 17
      ProcessByURLData,           // 18
      nullptr,                    // 19
      ProcessCollectorInfo,       // 20
      ProcessConsensusAlertData,  // 21
  };
  // The bound follows the table's size (22 entries, types 0 to 21), so a type appended to the
  // table needs no change here.
  if (reportType < 0 || reportType >= static_cast<int32_t>(sizeof kDecoders / sizeof kDecoders[0])) {
    return nullptr;
  }
  return kDecoders[reportType];
}

namespace {

MapOutcome ExitMapData(MapOutcome outcome) {
  if (TraceWriteOn()) TraceWriteF("\nJava_WYNreport_mapData Exit: status=%d\n", outcome.result);
  return outcome;
}

// `windowed` is null when `data` holds the whole reply; otherwise `data` is that reply's own
// pointer, and the length word and status code are read directly through it.
MapOutcome MapReply(const uint8_t* data, size_t arrayLength, int32_t reportType,
                    ReportSink& sink, const Reply* windowed) {
  if (TraceWriteOn()) TraceWriteF("\nJava_WYNreport_mapData Entry: rep_type<%d>\n", reportType);
  if (data == nullptr) {
    TraceError("mapData: reply array is null\n");
    return ExitMapData(Refused());
  }
  if (arrayLength < 4) {
    TraceErrorF("mapData: reply array of %zu bytes holds no length word\n", arrayLength);
    return ExitMapData(Refused());
  }
  const int32_t reportLen = LoadInt32LE(data);
  if (TraceWriteOn()) TraceWriteF("buflen<%d>\n", reportLen);
  if (reportLen == 0) {
    TraceError("zero buflen\n");
    return Refused();
  }
  // The length word is the server's word; the array's length is the VM's.
  // Nothing past the smaller of the two is ever read.
  if (reportLen < 0 || static_cast<uint64_t>(reportLen) > arrayLength) {
    TraceErrorF("mapData: reportLen=%d does not fit the reply array of %zu bytes\n", reportLen,
                arrayLength);
    return ExitMapData(Refused());
  }
  // Tested before the type is looked up, so a status reply gives its status even for an invalid
  // reportType. The length check above guarantees 28 bytes, which covers the code and message at
  // bytes 4 to 19.
  if (reportLen == kStatusReplyLen) {
    const int status = StatusOfCode(data + 4);
    if (TraceWriteOn()) {
      TraceWriteF("WYN Reported status=%d message<%-*.*s>\n", status, 16, 16,
                  StatusMessageOf(data).c_str());
    }
    return {MapOutcome::kStatusReply, status};
  }
  if (windowed == nullptr || windowed->Whole()) PrintDump(data, 0, reportLen);
  const Decoder decoder = FindDecoder(reportType);
  if (decoder == nullptr) {
    TraceErrorF("rep_type=%d invalid\n", reportType);
    return ExitMapData(Refused());
  }
  // reportLen is positive by now, so the cast keeps its value. A word of 80 in a 100-byte array
  // gives a length of 80.
  const size_t length = static_cast<size_t>(reportLen);
  return ExitMapData(
      decoder(windowed != nullptr ? windowed->Cut(length) : Reply(data, length), sink));
}

}  // namespace

MapOutcome MapData(const uint8_t* data, size_t arrayLength, int32_t reportType,
                   ReportSink& sink) {
  return MapReply(data, arrayLength, reportType, sink, nullptr);
}

MapOutcome MapData(const Reply& reply, size_t arrayLength, int32_t reportType,
                   ReportSink& sink) {
  return MapReply(reply.data(), arrayLength, reportType, sink, &reply);
}

}  // namespace wyn
