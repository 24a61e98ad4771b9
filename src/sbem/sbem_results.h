#pragma once
// The UK engine's results as the program keeps them: ten tables filled from its result files
// (sbem/sim_reader.h) and the building's CO2 rating. The values are the engine's own,
// unconverted. "ElemRef" identifies a zone or HVAC system for one reading; "FakeLabel" and
// "FakeX" stay empty.
#include "core/toolbox/mem_table.h"

#include <string>

namespace calv {

struct TSBEMRating {
    long double BER = 0;
    long double NotionalRate = 0;
    long double ImprovementFactor = 0;
    long double LZCBenchmark = 0;
    long double TER = 0;
    bool PassCO2 = false;
    // False when the engine gave no CO2 check: the figures are then unknown, not 0.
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
