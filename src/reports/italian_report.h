#pragma once
// The Italian report: one row per heated zone with its primary-energy indicator EPi, its limit
// and its hot-water figures, the elements tested against their limit U, and the technical
// report's information row; the parts that print them.
#include "reports/report_fill.h"
#include "reports/report_parts.h"

#include <memory>
#include <string>
#include <vector>

namespace calv {

class TElement;
class TElemZoneHeated;

inline constexpr const char *ItalianTestTableName = "kbmItalieTestElement";
inline constexpr const char *ItalianZoneTableName = "kbmItalie";
inline constexpr const char *ItalianInfoTableName = "kbmItalieInfo";

std::vector<FieldDef> ItalianTestFields();
std::vector<FieldDef> ItalianZoneFields();
std::vector<FieldDef> ItalianInfoFields();

// The generator efficiency in %: 75 + 3 log10 Pn with Pn in kW; 100 for a power that is not
// positive or so small that the formula would not give a positive efficiency.
long double ItalianGeneratorEfficiencyPercent(long double powerKW);

// What a zone row gives back to the building sums of the information sheet.
struct TItalianZoneFigures {
    long double Indicator = 0;     // FEP as the row holds it (per m², or per m³)
    long double Limit = 0;         // FEPLimite as the row holds it
    bool PerVolume = false;        // the zone's limits are per m³
    long double ReferenceArea = 0; // m²
    long double GrossVolume = 0;   // m³
};

// Appends the zone's row. heatingDemand and hotWater in MJ/m², heatingPowerKW in kW; kwh: the
// figures in kWh (÷ 3.6). hotWater comes back in the report's unit.
TItalianZoneFigures AddItalianZoneRow(const TCalcPass &context, TMemTable &table,
                                      const TElemZoneHeated &zone, bool kwh,
                                      long double heatingDemand, long double heatingPowerKW,
                                      long double &hotWater);
// Appends the zone's elements tested against their limit U: the envelopes and components that
// lie against no other heated space, whose limit applies.
void AddItalianTestElements(TMemTable &table, const TElemZoneHeated &zone,
                            const TElementList &descendants);
// Appends the information row of the building. towns: the Italian municipalities (may be
// nullptr).
void AddItalianInfoRow(const TCalcPass &context, TMemTable &table, const TElement &building,
                       const TMemTable *towns);

// Takes part under the Italian standard; its tables go into the batch file.
std::unique_ptr<IReportTableFiller> MakeItalianFiller();

TReportPart BuildFirstCompareItaly2007(TReportContext &c);
TReportPart BuildRelazioneTecnica(TReportContext &c);
TReportPart BuildEItalieAnnex(TReportContext &c);
TReportPart BuildLabel(TReportContext &c);

} // namespace calv
