/*
 * Gathers the figures of HVAC systems into table rows, walking the element tree recursively and
 * computing each row afresh from its system.
 */
#include "systems/system_figures.h"

namespace calv {

namespace {

void Collect(const TElement &element, std::vector<THVACSystemRow> &rows) {
    // The row is added before the children are visited, so a parent precedes its descendants.
    if (const auto *hvac = KindCast<const TElemSysHVAC>(&element))
        rows.push_back(HVACSystemRow(*hvac));
    for (const auto &child : element.Children())
        Collect(*child, rows);
}

} // namespace

THVACSystemRow HVACSystemRow(const TElemSysHVAC &system) {
    THVACSystemRow row;
    row.System = &system;
    // The choices come first: the efficiencies, fan power, heat recovery and radiant figures below
    // all take indexes from them.
    row.Choices = system.GetSBEMChoiceIndexes();
    const THVACChoiceIndexes &c = row.Choices;
    row.Figures = system.ComputeSBEMEfficiencies(c);
    row.FanPower = system.GetEffectiveSFP(c.Type, false);
    row.HeatRecoverySEFF = system.GetEffectiveHeatRecSEFF(c.HeatRecovery, false);
    row.RadiantEfficiency = system.GetRadiantEfficiency(c.Type, c.HeatSourceECA, false);
    row.Leakage = system.GetLeakageFactor();
    row.DHWEfficiency = system.SystemEfficiencyForDHW();
    row.Multiplier = system.Get(TElemSysHVAC::Multiplier);
    return row;
}

std::vector<THVACSystemRow> HVACSystemRows(const TElement &root) {
    std::vector<THVACSystemRow> rows;
    Collect(root, rows);
    return rows;
}

} // namespace calv
