// Not decoded yet: refused like an invalid report type.
#include "reports/decoder.h"

namespace wyn {

int ProcessAvailabilityByLocs(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessAvailabilityByLocs: report type not decoded yet\n");
  return 1;
}

int ProcessByURLData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessByURLData: report type not decoded yet\n");
  return 1;
}

}  // namespace wyn
