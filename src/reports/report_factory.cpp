/*
 * Builds the SIA report module on the factory's data module and gives it the factory's part
 * registry.
 */
#include "reports/report_factory.h"

#include "reports/sia_report.h"

namespace calv {

std::unique_ptr<ISiaReportModule> TReportModuleFactory::CreateSiaReport() {
    auto module = std::make_unique<TdmReport3SIA380>(m_dm);
    module->SetPartRegistry(&Parts);
    return module;
}

} // namespace calv
