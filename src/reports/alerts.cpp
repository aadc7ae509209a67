// Not decoded yet: refused like an invalid report type.
#include "reports/decoder.h"

namespace wyn {

int ProcessAvailabilityAlerts(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessAvailabilityAlerts: report type not decoded yet\n");
  return 1;
}

int ProcessConsensusAlertData(const Reply& /*reply*/, ReportSink& /*sink*/) {
  TraceError("ProcessConsensusAlertData: report type not decoded yet\n");
  return 1;
}

}  // namespace wyn
