// The page performance report: its time text, and the decoder with the URL
// formatter's memory supplied from outside (for tests).
#ifndef WYNJNI_REPORTS_PAGE_H_
#define WYNJNI_REPORTS_PAGE_H_

#include <cstddef>
#include <ctime>

#include "format/url_breaks.h"
#include "reports/reply.h"
#include "reports/report_sink.h"

namespace wyn {

// "Www Mmm DD HH:MM:SS YYYY\n" and its NUL.
constexpr size_t kTimeTextSize = 26;

// Writes `when` as UTC in the form "Thu Jan 01 00:00:00 1970\n": English
// names whatever the locale, the day always two digits. False (and an empty
// text) when the time cannot be converted. `out` holds kTimeTextSize bytes.
bool FormatTimeText(std::time_t when, char* out, size_t size);

// ProcessPopPageData with the display texts' memory from `allocator`.
int ProcessPopPageDataWith(const Reply& reply, ReportSink& sink,
                           const UrlBreaksAllocator& allocator);

}  // namespace wyn

#endif  // WYNJNI_REPORTS_PAGE_H_
