#pragma once
// The report packages beside the SIA report: the models, the cantonal forms (Ticino, annex G
// and E2) and the Italian report, their parts and their tables' fillers.
#include "reports/report_parts.h"

namespace calv {

// Registers every package's part builders and table fillers; each registry starts with them.
void RegisterReportPackages(TReportPartRegistry &registry);

} // namespace calv
