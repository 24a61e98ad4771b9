#include "datamodule/report_figures.h"

#include "core/kinds.h"
#include "datamodule/datamodule.h"

namespace calv {

TCalcRequest ReportRequestOf(const TdmCalvane &dm) {
    TCalcRequest request;
    request.Norm = NormOf(dm.NormIndex());
    request.Mode = CalcModeOf(request.Norm);
    return request;
}

std::vector<TCalcMode> ReportPassModes(const TCalcRequest &request) {
    if (IsMinergieNorm(request.Norm))
        return {ModeMinergie, ModeProof};
    return {request.Mode};
}

std::optional<long double> TReportFigures::MinergieDemand() const {
    if (Passes.size() < 2 || Passes.front().Mode != ModeMinergie)
        return std::nullopt;
    return Passes.front().Calculation.Total().HeatingDemand;
}

TReportFigures FillReportFigures(const TProjectView &project, const TCalcRequest &request) {
    TReportFigures figures;
    for (const TCalcMode mode : ReportPassModes(request)) {
        TCalcRequest pass = request;
        pass.Mode = mode;
        figures.Passes.push_back({mode, CalculateHeatedZones(project, pass)});
    }
    return figures;
}

} // namespace calv
