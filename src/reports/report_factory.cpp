#include "reports/report_factory.h"

#include "reports/sia_report.h"

namespace calv {

std::unique_ptr<ISiaReportModule> TReportModuleFactory::CreateSiaReport() {
    return std::make_unique<TdmReport3SIA380>(m_dm);
}

} // namespace calv
