// The page performance report (type 1): four bucket limits, then one entry
// per page whose URL reaches the report object as a display text.
#include "reports/page.h"

#include <cstdio>
#include <cstring>

#include "format/url_breaks.h"
#include "reports/decoder.h"
#include "trace/trace.h"

namespace wyn {

namespace page {
constexpr size_t kReportLen = 0;
constexpr size_t kReportName = 4;  // text[16]
constexpr size_t kReportEntryCt = 20;
constexpr size_t kPageBucket1Max = 96;
constexpr size_t kPageBucket2Max = 100;
constexpr size_t kPageBucket3Max = 104;
constexpr size_t kPageBucket4Max = 108;
constexpr size_t kFirstEntry = 116;
constexpr size_t kEntrySize = 296;
// Entry fields, from the entry's start.
constexpr size_t kUrl = 0;  // text[260]
constexpr size_t kUrlWidth = 260;
constexpr size_t kUrlLen = 260;
constexpr size_t kUseCount = 264;
constexpr size_t kTotalResponseTime = 268;
constexpr size_t kBucket1Ct = 272;
constexpr size_t kBucket2Ct = 276;
constexpr size_t kBucket3Ct = 280;
constexpr size_t kBucket4Ct = 284;
constexpr size_t kBucket5Ct = 288;
// What the entry trace line shows of a URL, padded or cut to exactly this.
constexpr int kTraceUrlWidth = 256;
// The display text: at most 256 characters of the URL, segments of 35.
constexpr int kMaxUrlLen = 256;
constexpr int kMaxRecLen = 35;
constexpr size_t kDisplayTextSize = DisplayTextSize(kMaxUrlLen, kMaxRecLen);
static_assert(kDisplayTextSize <= kMaxTextWidth + 1,
              "a display text with all its breaks reaches Java whole");

constexpr ListLayout kLayout = {"ProcessPopPageData",
                                kReportEntryCt,
                                kFirstEntry,
                                kEntrySize,
                                {"setMaxBuckets", "(Ljava/lang/String;IIII)V"},
                                {"addPopPage", "(Ljava/lang/String;IIIIIII)V"}};
}  // namespace page

namespace {

Text TextOf(const char* s) { return Text(reinterpret_cast<const uint8_t*>(s), std::strlen(s)); }

}  // namespace

bool FormatTimeText(std::time_t when, char* out, size_t size) {
  static const char kDays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (size == 0) return false;
  out[0] = '\0';
  std::tm utc;
  if (!TraceUtcTime(when, &utc)) return false;
  const int year = utc.tm_year + 1900;
  if (utc.tm_wday < 0 || utc.tm_wday > 6 || utc.tm_mon < 0 || utc.tm_mon > 11 || year < 0 ||
      year > 9999 || size < kTimeTextSize) {
    return false;
  }
  // Not asctime: it pads the day with a space and shares one static buffer
  // between threads.
  std::snprintf(out, size, "%s %s %02d %02d:%02d:%02d %04d\n", kDays[utc.tm_wday],
                kMonths[utc.tm_mon], utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, year);
  return true;
}

MapOutcome ProcessPopPageData(const Reply& reply, ReportSink& sink) {
  using namespace page;
  return DecodeList(
      kLayout, reply, sink,
      [&](ListCalls& calls, int32_t reportEntryCt) {
        const int32_t pageBucket1Max = reply.Int32At(kPageBucket1Max);
        const int32_t pageBucket2Max = reply.Int32At(kPageBucket2Max);
        const int32_t pageBucket3Max = reply.Int32At(kPageBucket3Max);
        const int32_t pageBucket4Max = reply.Int32At(kPageBucket4Max);
        if (TraceWriteOn()) {  // fields that only the trace line shows
          const int32_t reportLen = reply.Int32At(kReportLen);
          const Text reportName = reply.TextAt(kReportName, 16);
          TraceWriteF(
              "reportLen=%d reportName<%s> reportEntryCt=%d pageBucket1Max=%d pageBucket2Max=%d "
              "pageBucket3Max=%d pageBucket4Max=%d \n",
              reportLen, reportName.c_str(), reportEntryCt, pageBucket1Max, pageBucket2Max,
              pageBucket3Max, pageBucket4Max);
        }
        // The header's time is when the reply was decoded, not a field of it.
        char timeText[kTimeTextSize];
        if (!FormatTimeText(std::time(nullptr), timeText, sizeof timeText)) {
          TraceError("ProcessPopPageData: current time not available\n");
        }
        return calls.Header(
            {TextOf(timeText), pageBucket1Max, pageBucket2Max, pageBucket3Max, pageBucket4Max});
      },
      [&](ListCalls& calls, int32_t k, size_t at) {
        const int32_t urlLen = reply.Int32At(at + kUrlLen);
        if (calls.EndsAtBadUrl(k, urlLen)) return EntryStep::kEnd;
        const Text url = reply.TextAt(at + kUrl, kUrlWidth);
        const int32_t useCount = reply.Int32At(at + kUseCount);
        const int32_t totalResponseTime = reply.Int32At(at + kTotalResponseTime);
        const int32_t bucket1Ct = reply.Int32At(at + kBucket1Ct);
        const int32_t bucket2Ct = reply.Int32At(at + kBucket2Ct);
        const int32_t bucket3Ct = reply.Int32At(at + kBucket3Ct);
        const int32_t bucket4Ct = reply.Int32At(at + kBucket4Ct);
        const int32_t bucket5Ct = reply.Int32At(at + kBucket5Ct);
        if (TraceWriteOn()) {
          TraceWriteF("Page[%d] len[%d] url<%-*.*s>\n", k, urlLen, kTraceUrlWidth, kTraceUrlWidth,
                      url.c_str());
          TraceWriteF("Use Count is %d total response time is %d\n", useCount, totalResponseTime);
          TraceWriteF("Bucket1Ct is %d\n", bucket1Ct);
          TraceWriteF("Bucket2Ct is %d\n", bucket2Ct);
          TraceWriteF("Bucket3Ct is %d\n", bucket3Ct);
          TraceWriteF("Bucket4Ct is %d\n", bucket4Ct);
          TraceWriteF("Bucket5Ct is %d\n", bucket5Ct);
        }
        // The buffer holds any display text (see kDisplayTextSize); were the
        // text refused, the page would go out with its URL as the server sent it.
        char display[kDisplayTextSize];
        const bool formatted =
            FormatURLBreaks(url.c_str(), kMaxUrlLen, kMaxRecLen, display, sizeof display) == 0;
        const Text shown = formatted ? TextOf(display) : url;
        return calls.Entry({shown, useCount, totalResponseTime, bucket1Ct, bucket2Ct, bucket3Ct,
                            bucket4Ct, bucket5Ct});
      });
}

}  // namespace wyn
