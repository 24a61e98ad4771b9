// Heat for the domestic hot water of a heated zone, per m² of energy reference area.
#include "building/balance_pass.h"
#include "building/heated_zone.h"
#include "building/standard_values.h"

#include "core/toolbox/physics_tables.h"

namespace calv {

long double TElemZoneHeated::HotWaterDemand(int month) const {
    if (month < 1 || month > 12)
        return 0;
    const long double days = DaysPerMonth[month];
    const int set = StandardSet();
    if (set != 0)
        return StdHotWater.At(set, Get(Cat_Building)) * days / 365;
    const long double ae = EnergyReferenceArea();
    if (!(ae > 0))
        return 0;
    // 4.18 kJ per litre and kelvin, /1000 for MJ.
    return Get(Water_Needs) * 4.18L / 1000 * (Get(Temp_WW) - Get(Temp_CW)) * days / ae;
}

long double TElemZoneHeated::HotWaterDemandPeriod() const {
    // Asked for the power, the limit and the results of the zone: summed once per pass and
    // standard-values mode (the period and the standard stay while a pass is open).
    const int mode = StandardValuesMode();
    if (mode >= ModeProjectValues && mode <= ModeMinergieP)
        if (TCalcPass::TMemo::THeatedZoneFigures *figures = TCalcPass::HeatedZoneFiguresOf(*this))
            return TCalcPass::InRow(figures->HotWaterDemandPeriods, mode,
                                    [this] { return WorkedOutHotWaterDemandPeriod(); });
    return WorkedOutHotWaterDemandPeriod();
}

long double TElemZoneHeated::WorkedOutHotWaterDemandPeriod() const {
    const int first = zonectx::CalcFirstMonth();
    int last = zonectx::CalcLastMonth();
    if (first < 1 || first > 12 || last < 1 || last > 12)
        return 0;
    // A period over the new year: October to April runs 10..16.
    if (last < first)
        last += 12;
    long double sum = 0;
    for (int i = first; i <= last; ++i)
        sum += HotWaterDemand(i <= 12 ? i : i - 12);
    return sum;
}

} // namespace calv
