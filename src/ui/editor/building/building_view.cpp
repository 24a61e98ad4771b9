/*
 * Derives the state of the building editor from the building, the norm, the norm family and the
 * report options, without touching a widget. BuildingView only reads and returns a fresh set of
 * flags, so it can be recomputed after any change. WriteAutomaticValues is the part that changes
 * the building: it replaces SBEM codes or a station that do not fit the family. Its result tells
 * the caller whether flags computed earlier may be out of date.
 */
#include "ui/editor/building/building_view.h"

#include "core/toolbox/helpers.h"
#include "refdata/meteo.h"

namespace calv::ui {

namespace {

// An absent key counts as 0, so a missing "Checked" property reads as not ticked.
int IntOf(const TElement &e, const std::string &key) {
    const int i = e.Props().IndexOfKey(key);
    return i < 0 ? 0 : static_cast<int>(VariantToFloatDef(e.EffectiveValue(i), 0));
}

} // namespace

// The cladding suffix goes in before the other endings. A stem "X" gives SBEMJNCT_X,
// SBEMJNCT_XChecked and SBEMJNCT_XMCRMA without cladding, but SBEMJNCT_X_MC, SBEMJNCT_X_MCChecked
// and SBEMJNCT_X_MCMCRMA with it.
TJunctionKeys JunctionKeys(const TJunctionRow &row, bool metalCladding) {
    const std::string psi = std::string("SBEMJNCT_") + row.Stem + (metalCladding ? "_MC" : "");
    return {psi, psi + "Checked", psi + "MCRMA"};
}

TBuildingView BuildingView(const TElemBuilding &b, int norm, int family,
                           const TReportOptions &options) {
    TBuildingView v;
    v.MinergiePPage = norm == NormMinergieP;
    v.ItalianPage = family == FamilyItalian && options.AnnexItaly;
    v.TicinoPage = norm == NormSiaProof && options.DeclarationTicino;
    v.FormGPage = norm == NormSiaProof && (options.AnnexG || options.ReportE2);
    v.JunctionPage = family == FamilySbem;
    v.SBEMOptions = family == FamilySbem;

    v.ItalianTownPanel = family == FamilyItalian;
    v.SBEMCityPanel = family == FamilySbem;
    v.ProjectAuthorGroup = family != FamilySbem;

    v.PeriodEditable = !NormUsesStandardValues(norm);
    v.PeriodGroup = !IsMinergieNorm(norm);
    v.MonthColour = norm == NormSiaProof   ? CreamColour
                    : IsMinergieNorm(norm) ? MoneyGreenColour
                                           : WindowColour;
    // Reads PeriodEditable, so it must stay below that assignment.
    v.StandardComment = !v.PeriodEditable;
    v.StorageTemperatureEnabled = b.Get(TElemBuilding::Solar_Heating) == 1;
    v.UsefulFraction = family != FamilyItalian;
    v.TypePerf = (family == FamilySia || family == FamilySbem) && !IsMinergieNorm(norm);
    const int works = b.Get(TElemBuilding::Cat_Trv);
    v.Before1990 = IsMinergieNorm(norm) && (works == 2 || works == 4);

    v.StandardSolutions = b.Get(TElemBuilding::E2_1) == 1;
    v.E2AExportEnabled = v.StandardSolutions;
    v.CalculatedValuesEnabled = !options.ExportE2A;
    v.E2_19Enabled = b.Get(TElemBuilding::E2_18) == 1;

    v.JunctionsEnabled = b.Get(TElemBuilding::SBEMGlobalPsiValuesChecked) == 1;
    // The row flags are filled even when JunctionsEnabled is false; whoever shows them has to
    // combine the two.
    for (std::size_t r = 0; r < JunctionRows.size(); ++r) {
        v.OwnValueWithCladding[r] = IntOf(b, JunctionKeys(JunctionRows[r], true).Checked) == 1;
        v.OwnValueWithout[r] = IntOf(b, JunctionKeys(JunctionRows[r], false).Checked) == 1;
    }
    return v;
}

bool IsItalianStation(const TMeteo &station) {
    return SameText(station.Country, "IT") || SameText(station.Country, "Italia") ||
           SameText(station.Region, "Italia");
}

// The first match in list order wins; an empty result means the list holds no Italian station.
std::string FirstItalianStation(const TMeteoList &stations) {
    for (std::size_t i = 0; i < stations.Count(); ++i)
        if (IsItalianStation(stations.GetMeteo(i)))
            return stations.Name(i);
    return {};
}

bool WriteAutomaticValues(TElemBuilding &b, int family, const TMeteoList *stations) {
    bool written = false;
    if (family == FamilySbem) {
        const TElemBuilding::TSBEMCodes c = b.ResolveSBEMCodes();
        // Without a resolved compliance code nothing is written, because that code decides between
        // the two branches below: 1 leads to the S6B type, any other to the stage.
        if (!c.ComplianceNotFound) {
            // Quietly: one notification for all of them below.
            if (c.WeatherReplaced) {
                b.SetSBEMWeatherIndex(c.Weather, TSet::Modified);
                written = true;
            }
            const bool scottish = c.Compliance == 1;
            if (scottish && c.S6BTypeNotFound) {
                b.SetSBEMBRS6BTypeIndex(c.S6BType, TSet::Modified);
                written = true;
            }
            if (!scottish && c.StageReplaced) {
                b.SetSBEMBRStageIndex(c.Stage, TSet::Modified);
                written = true;
            }
        }
        // The setters above pass no Notify flag, so this is their single announcement. Without
        // services the values are still written and true is returned.
        if (written && HasServices())
            Services().ElementChanged(b);
    }
    if (family == FamilyItalian && stations) {
        const TMeteo *current = stations->Find(b.Get(TElemBuilding::Station));
        // A station missing from the list is replaced just like a foreign one.
        if (!current || !IsItalianStation(*current)) {
            const std::string first = FirstItalianStation(*stations);
            // With no Italian station to offer, the current choice stays.
            if (!first.empty()) {
                b.Set(TElemBuilding::Station, first, TSet::Modified | TSet::Notify);
                written = true;
            }
        }
    }
    return written;
}

} // namespace calv::ui
