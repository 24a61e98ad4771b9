/*
 * Runs a request's one or two calculation passes over the building's heated zones, in order, while
 * a guard object holds the building under the requested standard.
 */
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
    // A single pass gives nothing even when its mode is ModeMinergie; testing the size first keeps
    // front() off an empty list.
    if (Passes.size() < 2 || Passes.front().Mode != ModeMinergie)
        return std::nullopt;
    return Passes.front().Calculation.Total().HeatingDemand;
}

TReportFigures FillReportFigures(TElement &building, const TCalcRequest &request) {
    // Lives until the function is left, so a pass that throws also puts the standard back.
    const TRequestNorm norm(building, request.Norm);
    TReportFigures figures;
    for (const TCalcMode mode : ReportPassModes(request))
        figures.Passes.push_back(
            {mode, CalculateHeatedZones(building, request.Norm, mode, request.MonthNames)});
    return figures;
}

TRequestNorm::TRequestNorm(TElement &building, int norm) : m_building(building) {
    const int index = building.Props().IndexOfKey("NormForCalculus");
    // m_index stays -1 here, so the destructor writes nothing back.
    if (index < 0 || building.EffectiveNumber(index) == norm)
        return;
    m_index = index;
    // The stored property is kept, not the effective number, so that the destructor restores
    // exactly that.
    m_saved = building.Property(index);
    building.SetPropertyVariant(index, Variant(static_cast<std::int32_t>(norm)), TSet::None);
}

TRequestNorm::~TRequestNorm() {
    if (m_index >= 0)
        m_building.Property(m_index) = m_saved;
}

} // namespace calv
