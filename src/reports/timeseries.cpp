// Not decoded yet: refused like an invalid report type.
#include "reports/decoder.h"

namespace wyn {

int ProcessReliabilityData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessReliabilityData: report type not decoded yet\n");
  return 1;
}

int ProcessAvailabilityData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessAvailabilityData: report type not decoded yet\n");
  return 1;
}

int ProcessResponseTimeData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessResponseTimeData: report type not decoded yet\n");
  return 1;
}

int ProcessServiceabilityData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessServiceabilityData: report type not decoded yet\n");
  return 1;
}

}  // namespace wyn
