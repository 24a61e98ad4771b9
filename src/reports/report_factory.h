#pragma once
// The report modules that exist so far: the SIA module. The program and calvane-cli install the
// factory in the data module.
#include "datamodule/report_modules.h"
#include "reports/report_parts.h"

namespace calv {

class TdmCalvane;

class TReportModuleFactory : public IReportModuleFactory {
public:
    explicit TReportModuleFactory(TdmCalvane &dm) : m_dm(dm) {}
    std::unique_ptr<ISiaReportModule> CreateSiaReport() override;
    std::unique_ptr<IReportModule> CreateItalianReport() override { return nullptr; }
    std::unique_ptr<IReportModule> CreateTicinoReport() override { return nullptr; }
    std::unique_ptr<IReportModule> CreateAnnexGReport() override { return nullptr; }
    std::unique_ptr<ISbemReportModule> CreateSbemReport() override { return nullptr; }

    // The part builders of the composed reports; other report modules add theirs.
    TReportPartRegistry Parts;

protected:
    TdmCalvane &m_dm;
};

} // namespace calv
