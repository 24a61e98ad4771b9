/*
 * Turns a project and a request into filled report tables. FillReport and FillReportPass differ
 * only in the modes they hand to Run, which calls one filling object once per mode, in order, and
 * collects each pass's demand and figures. The passes share that object's tables, which move into
 * the result at the end.
 */
#include "reports/report_fill.h"

#include "core/toolbox/error.h"
#include "reports/report_parts.h"
#include "reports/sia_report.h"

#include <utility>

namespace calv {

// Stations and the two lookups refer to the data module itself, so the result must not outlive it.
TReportProject ReportProjectOf(TdmCalvane &dm) {
    TReportProject project;
    project.Building = dm.Building();
    project.Stations = &dm.Stations();
    project.Options = dm.ReportOptions;
    project.Translate = [&dm](const std::string &key, const std::string &french) {
        return dm.Translate(key, french);
    };
    project.SoftwareLine = dm.SoftwareLine(-1);
    project.FileLine = dm.ProjectFileLine(-1);
    project.DataFolder = dm.DataFolder();
    project.ItalianTowns = [&dm]() -> const TMemTable * { return &dm.ItalianTowns(); };
    return project;
}

namespace {

// The SIA filling with the registered fillers that apply to the request.
TdmReport3SIA380 SiaFilling(const TReportProject &project, const TCalcRequest &request,
                            const TReportPartRegistry &registry) {
    // A maker may return null; such fillers and those that do not apply never reach the filling.
    std::vector<std::unique_ptr<IReportTableFiller>> fillers;
    for (const TReportTableFillerMaker &make : registry.TableFillers())
        if (std::unique_ptr<IReportTableFiller> filler = make();
            filler && filler->Applies(project, request))
            fillers.push_back(std::move(filler));
    return TdmReport3SIA380(project, request, std::move(fillers));
}

TReportFill Run(const TReportProject &project, const TCalcRequest &request,
                const TReportPartRegistry &registry, const std::vector<TCalcMode> &modes) {
    if (!project.Building)
        throw Error("Invalid use of udmReport3SIA380");
    // Made before the filling and, as locals go in reverse order, destroyed after it.
    const TRequestNorm norm(*project.Building, request.Norm);
    TdmReport3SIA380 sia = SiaFilling(project, request, registry);
    TReportFill fill;
    fill.Request = request;
    // Cleared once, outside the loop, so that what the Minergie pass leaves there lasts to the
    // end.
    sia.ClearMinergieTables();
    for (const TCalcMode mode : modes) {
        fill.HeatingDemands.push_back(sia.FillReportTables(mode).HeatingDemand);
        fill.Figures.Passes.push_back({mode, sia.Calculation()});
    }
    // The tables keep the proof pass; the Minergie pass's demand goes beside it.
    if (fill.Figures.MinergieDemand())
        sia.WriteMinergieComparison(fill.HeatingDemands.back(), fill.HeatingDemands.front());
    // Runs after the comparison is written and before the tables are moved out.
    sia.Tables().RefreshDerived();
    fill.Tables = std::move(sia.Tables());
    return fill;
}

} // namespace

TReportFill FillReport(const TReportProject &project, const TCalcRequest &request,
                       const TReportPartRegistry &registry) {
    return Run(project, request, registry, ReportPassModes(request));
}

TReportFill FillReportPass(const TReportProject &project, const TCalcRequest &request,
                           const TReportPartRegistry &registry) {
    return Run(project, request, registry, {request.Mode});
}

} // namespace calv
