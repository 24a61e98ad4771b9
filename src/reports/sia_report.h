#pragma once
// The SIA report's tables: the heated zones of the project calculated in one pass and the
// report tables filled from them, from which the proof, comparison and Minergie reports are
// printed, the batch result file written and the other report modules' tables filled.
#include "building/post_calc.h"
#include "reports/report_fill.h"
#include "reports/report_models.h"
#include "reports/report_tables.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace calv {

class TElemBuilding;
class TElemZoneHeated;

// What one filling of the report tables gives back: the building's heating demand
// (area-weighted, whole MJ/m²) and hot-water demand (area-weighted, MJ/m²).
struct TPassDemands {
    long double HeatingDemand = 0;
    long double HotWaterDemand = 0;
};

class TdmReport3SIA380 : public IBalanceReport {
public:
    // Throws Error when the project has no building. fillers: the other report modules' tables
    // that take part, their tables added here.
    TdmReport3SIA380(TReportProject project, const TCalcRequest &request,
                     std::vector<std::unique_ptr<IReportTableFiller>> fillers = {});

    // Empties the Minergie pass's own tables: once per report, before the first pass.
    void ClearMinergieTables() { m_tables.ClearMinergie(); }
    // One pass: every table but the Minergie pass's emptied and filled with every heated zone in
    // the calculation mode (0 comparison, 1 proof, 2 Minergie, 3 Minergie P).
    TPassDemands FillReportTables(int calculationMode);
    void WriteMinergieComparison(long double proofFigure, long double minergieFigure);

    // ---- IBalanceReport: the row writers of the zone post-calculation -------------------------
    void AddThermalBalanceRow(const TThermalBalanceRow &row) override;
    void AddMinergieThermalBalanceRow(const TThermalBalanceRow &row) override;
    void AddMonthBalanceRow(const TMonthBalanceRow &row) override;

    // ---- the optional sections ----------------------------------------------------------------
    // Under Minergie and Minergie P, after the zone's rows: in the Minergie pass (mode 2) a new
    // row, in the other pass the same zone's row completed. utilisation: the usable-gains value
    // the zone's post-calculation handed back.
    void AddMinergiePRow(const TCalcPass &context, const TElemZoneHeated &zone, int zoneNumber,
                         long double heatingDemand, long double utilisation, int calculationMode);
    // The two monthly tables of the active solar heating and one row per storage, from a copy of
    // the building's monthly sums; the collector gains of the probable pass (MJ).
    long double FillActiveSolarTables(const TMonthlySums &sums);
    // The intermittent-heating row of a zone (European and Italian families).
    void AddIntermittentRow(const TCalcPass &context, const TElemZoneHeated &zone);

    TReportTables &Tables() { return m_tables; }
    const TElementList &Elements() const { return m_elements; }
    int CurrentZone() const { return m_zoneNumber; }
    // The heated zones of the last pass as calculated, with the building's monthly sums.
    const TBuildingCalculation &Calculation() const { return m_calculation; }

private:
    void AddEnvelopeAreaRows(const TCalcPass &context, const TElemZoneHeated &zone);
    void AddZoneRow(const TCalcPass &context, const TElemZoneHeated &zone, int calculationMode);
    void FillEnvelopeElements(const TElemZoneHeated &zone);
    void AddSpecialEntryRow(const TElemZoneHeated &zone);
    void FillOrientationTable(const TElemZoneHeated &zone);
    void AddComparisonRow(const TCalcPass &context, const TElemZoneHeated &zone);
    void CompleteEmptyTables();
    TWeightedTotals ComputeWeightedTotals() const;
    void FillInformationSheet(const TWeightedTotals &totals);
    void FillE1Table();
    void AddBalanceRow(TReportTable target, const TThermalBalanceRow &row);
    // The unrounded energies of the zone's last balance row, from its post-calculation.
    void KeepExactBalance(TReportTable table, long double limit);
    // Calls the fillers that take part at a point of the pass.
    void CallFillers(TFillPoint point, TFillContext context);
    // MJ to kWh under the comparison norms with the kWh option, else 1.
    long double EnergyFactor() const;
    // One of the options whose forms list the models is on: the elements get their codes.
    bool ModelsWanted() const;
    // The translated boundary label, asked of the dictionary once per report.
    const std::string &BoundaryLabel(int adjacencyCode, long double depth);
    // The month's name as MonthName gives it, asked once per pass.
    const std::string &FillMonthName(int month);
    std::string Tr(const std::string &key, const std::string &frenchDefault) const;

    TReportProject m_project;
    TCalcRequest m_request;
    TElement &m_building;
    std::vector<std::unique_ptr<IReportTableFiller>> m_fillers;
    TReportTables m_tables;
    TElementList m_elements;
    int m_zoneNumber = 0;
    int m_norm = 0;
    int m_family = 0;
    long double m_designTemperature = 0;
    long double m_envelopeArea = 0;     // Σ of the zones' envelope areas with reduction factor
    long double m_limitCorrection = 1;  // of the last zone
    long double m_translucentRatio = 0; // of the last zone, percent
    long double m_zoneAsre = 0;         // of the zone being filled
    std::array<long double, 6> m_bridgeTypeSums{}; // ψ·l·b·n by type 1 to 5
    long double m_areaTimesDemandMJ = 0;
    long double m_areaForDemandMJ = 0;
    TZoneReportFigures m_zoneFigures;         // of the zone being filled
    long double m_collectorGains = 0;         // of the active solar heating, MJ
    TBuildingCalculation m_calculation;       // of the pass, its monthly sums included
    TModelLists m_models;                     // of the pass
    std::array<std::string, 13> m_monthNames; // translated once per pass, by month 1 to 12
    std::map<std::pair<int, long double>, std::string> m_boundaryLabels;
};

// The rows of the building's monthly sums that carry the solar storage's month into the
// active-solar tables.
enum TSolarSumRow : std::size_t {
    SumCollectorGains = SumCallerFirst,
    SumSolarUsed = SumCallerFirst + 1,
    SumTankTemperature = SumCallerFirst + 2,
    SumStorageSupplied = SumCallerFirst + 3, // by the storage positive, into it negative
};
static_assert(std::size_t{SumStorageSupplied} == std::size_t{SumCallerLast});

// One monthly row of the active-solar tables from the building's sums, the storage's month in
// the rows above. The utilisation factor is (losses − demand) ÷ gains, the gains being
// the internal and solar gains shown beside it; 0 without gains.
TRowValues ActiveSolarRow(const TMonthlySums &sums, int month);

// The building's figures of the zone-area and thermal-balance tables as stored: area-weighted
// limit, envelope ratio and demands; the unconverted heating demand is left to the filling.
TWeightedTotals WeightedTotals(const TReportTables &tables);

// The inertia figure of an "IntHics" class 0..4: 16, 20, 24, 28, 36; 0 for any other.
long double IntermittentHics(int inertiaClass);

// The column of an orientation in degrees: 1 N, 2 NE ... 8 NW.
int OrientationColumn(long double degrees);

// The verdict "28": respected unless a non-zero limit lies below the demand.
bool RequirementRespected(long double limit, long double demand);

// The regulation supplement (K) and the dictionary key and French default of its text, by the
// regulation kind of the first zone and the mean floor-heating temperature; kind outside 1..3:
// no supplement and no text.
struct TRegulationText {
    long double Supplement = 0;
    std::string Key;
    std::string French;
};
TRegulationText RegulationText(int kind, long double floorTemperature);

} // namespace calv
