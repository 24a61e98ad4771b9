#pragma once
// The UK engine's results as the program keeps them: ten tables filled from its result files
// (sbem/sim_reader.h) and the building's CO2 rating. The values are the engine's own,
// unconverted. "ElemRef" identifies a zone or HVAC system for one reading; "FakeLabel" and
// "FakeX" stay empty.
#include "core/toolbox/mem_table.h"

#include <optional>
#include <string>

namespace calv {

// Each figure unknown (none) when the engine's cell held no number: a missing rating is not 0,
// and a pass the engine did not say is neither passed nor failed.
struct TSBEMRating {
    std::optional<long double> BER;
    std::optional<long double> NotionalRate;
    std::optional<long double> ImprovementFactor;
    std::optional<long double> LZCBenchmark;
    std::optional<long double> TER;
    std::optional<bool> PassCO2;
    // False when the engine gave no CO2 check: every figure is then unknown.
    bool Present = false;
};

struct TSBEMResultTables {
    TSBEMResultTables();

    TMemTable kbmZoneList;
    TMemTable kbmHVACList;
    TMemTable kbmZoneHeatingLD_H;
    TMemTable kbmZoneCoolingLD_C;
    TMemTable kbmHVACEndUses;
    TMemTable kbmHVACByFuelType;
    TMemTable kbmTotalEndUses;
    TMemTable kbmTotalFuelTypes;
    TMemTable kbmSankeyHeating;
    TMemTable kbmSankeyCooling;
    TSBEMRating Rating;

    // Every table emptied and the rating unknown.
    void Clear();
};

// The calculated fields of one row: "Qsun" = "Qsunt" + "Qsunnt" in both tables, and for heating
// "qRejets" = "Qsun" + "Qi" + "Qdem" − "Qtr" − "Qvent" (what the gains leave unused); cooling
// leaves "qRejets" empty.
void kbmSankeyHeatingCalcFields(TMemTable &table, std::size_t row);
void kbmSankeyHeatingCoolingCalcFields(TMemTable &table, std::size_t row);

} // namespace calv
