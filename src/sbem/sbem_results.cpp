/*
 * Defines the columns of the ten in-memory result tables and computes the fields derived from
 * others. The constructor builds each table's columns through Fields and Ref, so the layout is
 * fixed before a row arrives. Clear resets the tables and the rating together. The two calculation
 * functions work on one row of the table passed in and find its cells by field name, so the row's
 * input figures must be set before they are called.
 */
#include "sbem/sbem_results.h"

#include <initializer_list>
#include <vector>

namespace calv {

namespace {

using F = FieldType;

// Columns keep the order given: the typed head first, then each name of reals as a Float. A head
// of Ref() with the reals "Heating" and "Cooling" gives ElemRef, Heating, Cooling.
std::vector<FieldDef> Fields(std::initializer_list<FieldDef> head,
                             std::initializer_list<const char *> reals) {
    std::vector<FieldDef> fields(head);
    for (const char *name : reals)
        fields.push_back(MakeField(name, F::Float));
    return fields;
}

// Leads every table except the two totals, which have no key column.
FieldDef Ref() {
    return MakeField("ElemRef", F::Integer);
}

} // namespace

// Field names are looked up as text elsewhere, "Qsunt" by the calculated fields and "ElemRef" by
// the text output, so a renamed column must be renamed there too.
TSBEMResultTables::TSBEMResultTables()
    : kbmZoneList(Fields({Ref(), MakeField("ZoneName", F::String, 50)}, {})),
      kbmHVACList(Fields({Ref(), MakeField("HVACName", F::String, 50)}, {})),
      kbmZoneHeatingLD_H(
          Fields({Ref(), MakeField("ZoneName", F::String, 50), MakeField("Months", F::String, 20),
                  MakeField("iMonths", F::Integer)},
                 {"Qi", "Qsunt", "Qsunnt", "Qtr", "Qvent", "Qinf", "Qgain", "Qdem"})),
      kbmZoneCoolingLD_C(
          Fields({Ref(), MakeField("ZoneName", F::String, 50), MakeField("Months", F::String, 20),
                  MakeField("iMonths", F::Integer)},
                 {"Qi", "Qsunt", "Qsunnt", "Qtr", "Qvent", "Qgain", "Qinf", "Qloss", "Qdem"})),
      kbmHVACEndUses(Fields({Ref(), MakeField("FakeLabel", F::String, 2),
                             MakeField("FakeX", F::Integer), MakeField("HVACName", F::String, 50),
                             MakeField("Months", F::String, 10), MakeField("iMonths", F::Integer)},
                            {"Heating", "Cooling", "AuxEnergy", "Equipment", "Lighting", "All"})),
      kbmHVACByFuelType(Fields(
          {Ref(), MakeField("FakeLabel", F::String, 2), MakeField("HVACName", F::String, 50)},
          {"NatGas", "LPG", "BioGas", "Oil", "Coal", "Anthracite", "Smokeless", "DuelFuel",
           "Biomass", "GridSupElec", "WasteHeat", "All"})),
      kbmTotalEndUses(Fields({}, {"Heating", "Cooling", "AuxEnergy", "Lighting", "DHW", "All",
                                  "Equipment", "EquipmentALL"})),
      kbmTotalFuelTypes(Fields({}, {"NatGas", "LPG", "BioGas", "Oil", "Coal", "Anthracite",
                                    "Smokeless", "DuelFuel", "Biomass", "GridSupElec", "WasteHeat",
                                    "All", "Displaced", "AllDisplaced"})),
      kbmSankeyHeating(Fields(
          {Ref(), MakeField("ZoneName", F::String, 50)},
          {"Qi", "Qsunt", "Qsunnt", "Qtr", "Qvent", "Qinf", "Qgain", "Qdem", "Qsun", "qRejets"})),
      kbmSankeyCooling(Fields({Ref(), MakeField("ZoneName", F::String, 50)},
                              {"Qi", "Qsunt", "Qsunnt", "Qtr", "Qvent", "Qinf", "Qgain", "Qloss",
                               "Qdem", "Qsun", "qRejets"})) {}

// A table added to the struct must join this list, or it keeps its rows from the reading before.
void TSBEMResultTables::Clear() {
    for (TMemTable *t : {&kbmZoneList, &kbmHVACList, &kbmZoneHeatingLD_H, &kbmZoneCoolingLD_C,
                         &kbmHVACEndUses, &kbmHVACByFuelType, &kbmTotalEndUses, &kbmTotalFuelTypes,
                         &kbmSankeyHeating, &kbmSankeyCooling})
        t->Clear();
    Rating = {};
}

// With Qsunt 3, Qsunnt 2, Qi 4, Qdem 6, Qtr 7 and Qvent 1, Qsun is 5 and qRejets is 5 + 4 + 6 - 7
// - 1 = 7.
void kbmSankeyHeatingCalcFields(TMemTable &table, std::size_t row) {
    const double sun = table.AsFloat(row, "Qsunt") + table.AsFloat(row, "Qsunnt");
    table.SetValue(row, "Qsun", sun);
    table.SetValue(row, "qRejets",
                   sun + table.AsFloat(row, "Qi") + table.AsFloat(row, "Qdem") -
                       table.AsFloat(row, "Qtr") - table.AsFloat(row, "Qvent"));
}

void kbmSankeyHeatingCoolingCalcFields(TMemTable &table, std::size_t row) {
    table.SetValue(row, "Qsun", table.AsFloat(row, "Qsunt") + table.AsFloat(row, "Qsunnt"));
    table.SetNull(row, "qRejets");
}

} // namespace calv
