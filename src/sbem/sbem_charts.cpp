/*
 * Turns rows of the result tables into plain values for the month charts, the pie charts and the
 * energy-flow diagrams, without drawing anything. The pies are driven by constant lists that tie a
 * translation key and a default name to a column; the month chart takes its columns from the
 * caller, and the diagrams use fixed positions in an array.
 */
#include "sbem/sbem_charts.h"

namespace calv {

namespace {

// Field is the column read from the table and is independent of the shown Name: "Dual Fuel" is
// read from "Duelfuel". The order of the entries is the order of the slices.
struct TSliceField {
    const char *Key;
    const char *Name;
    const char *Field;
};

constexpr TSliceField Fuels[] = {
    {"SBEMFuelNatGas", "Natural Gas", "natgas"},
    {"SBEMFuelLPG", "LPG", "LPG"},
    {"SBEMFuelBiogas", "Biogas", "Biogas"},
    {"SBEMFuelOil", "Oil", "Oil"},
    {"SBEMFuelCoal", "Coal", "Coal"},
    {"SBEMFuelAnthracite", "Anthracite", "Anthracite"},
    {"SBEMFuelSmokeless", "Smokeless", "Smokeless"},
    {"SBEMFuelDual", "Dual Fuel", "Duelfuel"},
    {"SBEMFuelBiomass", "Biomass", "Biomass"},
    {"SBEMFuelGrid", "Grid electr.", "gridsupelec"},
    {"SBEMFuelWaste", "Waste heat", "wasteheat"},
};

constexpr TSliceField EndUses[] = {
    {"SBEMEquip", "Equipment", "Equipment"},  {"SBEMHeati", "Heating", "Heating"},
    {"SBEMCool", "Cooling", "Cooling"},       {"SBEMAux", "Aux Energy", "AuxEnergy"},
    {"SBEMLighting", "Lighting", "Lighting"},
};

// N is deduced from the list, so entries can be added without touching this function. A row past
// the end gives no slices, but an amount of zero still gives one.
template <std::size_t N>
std::vector<TPieSlice> Slices(const TMemTable &table, std::size_t row,
                              const TSliceField (&fields)[N]) {
    std::vector<TPieSlice> slices;
    if (row >= table.RowCount())
        return slices;
    for (const TSliceField &f : fields)
        slices.push_back({f.Key, f.Name, table.AsFloat(row, f.Field)});
    return slices;
}

} // namespace

TMonthChart SBEMMonthChart(const TMemTable &table, std::int64_t ref,
                           const std::vector<std::string_view> &fields) {
    TMonthChart chart;
    // The series are created before any row is read, so a ref without rows still gives them, named
    // but empty. Each row then adds one month and one value per series, which keeps all lengths
    // equal: 2 fields over 12 rows give 12 months and 2 series of 12 values.
    for (const std::string_view field : fields)
        chart.Series.push_back({std::string(field), {}});
    for (const std::size_t row : table.DetailRows("ElemRef", ref)) {
        chart.Months.push_back(table.AsString(row, "Months"));
        for (TChartSeries &s : chart.Series)
            s.Values.push_back(table.AsFloat(row, s.Field));
    }
    return chart;
}

std::vector<TPieSlice> SBEMFuelSlices(const TMemTable &table, std::size_t row) {
    return Slices(table, row, Fuels);
}

std::vector<TPieSlice> SBEMEndUseSlices(const TMemTable &table, std::size_t row) {
    return Slices(table, row, EndUses);
}

std::array<double, 11> SBEMSankeyHeatingValues(const TMemTable &table, std::size_t row) {
    // The positions must match what the diagram expects; those not assigned here, 3, 4, 6, 7 and
    // 10, stay zero.
    std::array<double, 11> v{};
    v[0] = table.AsFloat(row, "Qi");
    v[1] = table.AsFloat(row, "Qsun");
    v[2] = table.AsFloat(row, "Qdem");
    v[5] = table.AsFloat(row, "qRejets");
    v[8] = table.AsFloat(row, "Qtr");
    v[9] = table.AsFloat(row, "Qvent");
    return v;
}

std::array<double, 11> SBEMSankeyCoolingValues(const TMemTable &table, std::size_t row) {
    std::array<double, 11> v{};
    v[0] = table.AsFloat(row, "Qi");
    v[1] = table.AsFloat(row, "Qsun");
    // Qdem goes to position 5 here, where the heating values hold qRejets, and position 2 stays
    // zero.
    v[5] = table.AsFloat(row, "Qdem");
    v[8] = table.AsFloat(row, "Qtr");
    v[9] = table.AsFloat(row, "Qvent");
    return v;
}

} // namespace calv
