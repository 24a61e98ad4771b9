#pragma once
// The SIA report module: computes the heated zones of the current building and fills the report
// tables from which the proof, comparison and Minergie reports are printed.
#include "building/post_calc.h"
#include "datamodule/report_modules.h"
#include "reports/report_tables.h"

#include <array>
#include <string>
#include <vector>

namespace calv {

class TdmCalvane;
class TElemBuilding;
class TReportPartRegistry;
class TElemZoneHeated;

// Building totals handed from the filling to the information sheet.
struct TWeightedTotals {
    long double EnvelopeRatio = 0;   // ASRE weighted, 2 decimals
    long double Limit = 0;           // CH weighted, 0 decimals
    long double GrossFloorArea = 0;  // ΣSRE0
    long double ReferenceArea = 0;   // ΣSRE of the balance table
    long double HeatingDemand = 0;   // Qh weighted
    long double HotWaterDemand = 0;  // Qww weighted
    long double HeatingDemandMJ = 0; // Qh weighted from the unconverted zone demands
};

class TdmReport3SIA380 : public ISiaReportModule, public IBalanceReport {
public:
    // Throws Error when the data module has no current building.
    explicit TdmReport3SIA380(TdmCalvane &dm);

    // ---- ISiaReportModule ----------------------------------------------------------------------
    void Translate(TTranslater &translator) override;
    void ClearMinergieTables() override { m_tables.ClearMinergie(); }
    TReportFigures FillReportTables(int calculationMode) override;
    void WriteMinergieComparison(long double proofFigure, long double minergieFigure) override;
    void ComposeReport() override;
    void SaveCalculusXml(const std::string &normKey) override;
    void ShowModelsReport() override;

    // ---- IBalanceReport: the row writers of the zone post-calculation -------------------------
    void AddThermalBalanceRow(const TThermalBalanceRow &row) override;
    void AddMinergieThermalBalanceRow(const TThermalBalanceRow &row) override;
    void AddMonthBalanceRow(const TMonthBalanceRow &row) override;

    // The part builders of the composition; unset: the standard parts only.
    void SetPartRegistry(const TReportPartRegistry *parts) { m_parts = parts; }

    // ---- the optional sections ----------------------------------------------------------------
    // Under Minergie and Minergie P, after the zone's rows: in the Minergie pass (mode 2) a new
    // row, in the other pass the same zone's row completed. utilisation: the usable-gains value
    // the zone's post-calculation handed back.
    void AddMinergiePRow(const TElemZoneHeated &zone, int zoneNumber, long double heatingDemand,
                         long double utilisation, int calculationMode);
    // The two monthly tables of the active solar heating and one row per storage, from a copy of
    // the building's monthly sums; the collector gains of the probable pass (MJ).
    long double FillActiveSolarTables(const TMonthlySums &sums);
    // The intermittent-heating row of a zone (European and Italian families).
    void AddIntermittentRow(const TElemZoneHeated &zone);

    TReportTables &Tables() { return m_tables; }
    const TElementList &Elements() const { return m_elements; }
    int CurrentZone() const { return m_zoneNumber; }

private:
    void AddEnvelopeAreaRows(const TElemZoneHeated &zone);
    void AddZoneRow(const TElemZoneHeated &zone, int calculationMode);
    void FillEnvelopeElements(const TElemZoneHeated &zone);
    void AddSpecialEntryRow(const TElemZoneHeated &zone);
    void FillOrientationTable(const TElemZoneHeated &zone);
    void AddComparisonRow(const TElemZoneHeated &zone);
    void CompleteEmptyTables();
    TWeightedTotals ComputeWeightedTotals() const;
    void FillInformationSheet(const TWeightedTotals &totals);
    void FillE1Table();
    void AddBalanceRow(TReportTable target, const TThermalBalanceRow &row);
    // The unrounded energies of the zone's last balance row, from its post-calculation.
    void KeepExactBalance(TReportTable table, long double limit);
    // MJ to kWh under the comparison norms with the kWh option, else 1.
    long double EnergyFactor() const;
    std::string Tr(const std::string &key, const std::string &frenchDefault) const;

    TdmCalvane &m_dm;
    TElement &m_building;
    const TReportPartRegistry *m_parts = nullptr;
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
    TMonthlySums m_sums{};            // the building's absolute monthly sums, MJ
    TZoneReportFigures m_zoneFigures; // of the zone being filled
    long double m_collectorGains = 0; // of the active solar heating, MJ
};

// One monthly row of the active-solar tables from the building's sums, series 10 to 13 holding
// the storage's month. The utilisation factor is (losses − demand) ÷ gains, the gains being
// the internal and solar gains shown beside it; 0 without gains.
TRowValues ActiveSolarRow(const TMonthlySums &sums, int month);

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
