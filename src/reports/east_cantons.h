#pragma once
// The forms of the eastern cantons: annex G and the energy form E2. Both print one row built
// from the building's E2 answers, its renewable-energy figures and the building totals of the
// proof's filling.
#include "reports/report_fill.h"
#include "reports/report_parts.h"

#include <memory>
#include <string>
#include <vector>

namespace calv {

class TElement;

inline constexpr const char *EastCantonsTableName = "kbmE1EastCantons";
std::vector<FieldDef> EastCantonsFields();

// The limit the form shows, by the kind of limit the calculation used ("Type_Perf"): 1 the
// limit, 2 the limit ÷ 0.6, 3 the limit ÷ 0.8, 4 (hot water × 0.2 + the limit) ÷ 0.8; any other
// kind the limit.
long double EastCantonsLimit(int limitKind, long double limit, long double hotWater);

// The building totals the form receives, area-weighted, in the report's unit.
struct TEastCantonsTotals {
    long double Limit = 0;
    long double ReferenceArea = 0;
    long double HotWater = 0;
    long double Heating = 0;
};

// Empties the table and appends the form's row. exportE2A: the report option "Exporter vers E2.A".
void FillEastCantonsForm(TMemTable &table, const TElement &building, bool exportE2A,
                         const TEastCantonsTotals &totals);

// Takes part under the proof with the annex-G or the E2 option; its table serves the printed
// report only.
std::unique_ptr<IReportTableFiller> MakeEastCantonsFiller();

TReportPart BuildE1EastCantons(TReportContext &c);
TReportPart BuildE22008(TReportContext &c);

} // namespace calv
