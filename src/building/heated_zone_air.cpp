// Outdoor-air flows of a heated zone and its ventilation heat transfer coefficients: the usage
// rates (own or standard), a mechanical ventilation with heat recovery during its operating hours,
// and the infiltration through the envelope (EN 832 / EN ISO 13790 with the wind-shielding and
// tightness classes).
#include "building/heated_zone.h"
#include "building/standard_values.h"

#include "core/toolbox/physics.h"
#include "refdata/meteo.h"

#include <algorithm>

namespace calv {

// ---- usage rates -----------------------------------------------------------------------------

long double TElemZoneHeated::LuxembourgAirChange() const {
    const long double area = GrossFloorArea();
    const long double volume = NetVolume();
    return area != 0 && volume != 0 ? 0.45L * volume / area : 0;
}

long double TElemZoneHeated::CalcAirChangeDay() const {
    if (StandardValuesMode() != ModeProof)
        return Get(SAir_Change_Day);
    if (zonectx::Luxembourg())
        return LuxembourgAirChange();
    return StdAirChange.At(1, Get(Cat_Building));
}

long double TElemZoneHeated::CalcAirChangeNight() const {
    // In the Minergie modes the zone's own day rate stands for every rate.
    return StandardSet() == 0 ? Get(SAir_Change_Night) : CalcAirChangeDay();
}

long double TElemZoneHeated::CalcAirChangeMin() const {
    return StandardSet() == 0 ? Get(SAir_Change_Min) : CalcAirChangeDay();
}

long double TElemZoneHeated::CalcAirChangeMean() const {
    return StandardSet() == 0 ? Get(SAir_Change_Mean) : CalcAirChangeDay();
}

namespace {
// Fixed rates (1) in the standard-values modes, else the zone's own choice.
int RateKind(int set, int airChange) {
    return set != 0 ? 1 : airChange;
}
} // namespace

long double TElemZoneHeated::VentilationRate(int month) const {
    if (zonectx::Luxembourg() && zonectx::NormIndex() == NormSiaProof)
        return CalcAirChangeDay();
    if (RateKind(StandardSet(), Get(Air_Change)) == 1) {
        const long double t = Get(Occ_People);
        return (CalcAirChangeDay() * t + CalcAirChangeNight() * (24 - t)) / 24;
    }
    // Lower in months colder than the year's mean, never below the minimum.
    const long double mean = CalcAirChangeMean();
    const TMeteo *station = zonectx::Station();
    if (mean <= 0.00005L || !station || month < 1 || month > 12)
        return 0;
    const long double colder =
        station->AnnualMeanTemperature() - station->Te_Mth[static_cast<std::size_t>(month)];
    return std::max(CalcAirChangeMin(), mean - colder / 28);
}

// ---- infiltration ----------------------------------------------------------------------------

TElemZoneHeated::TInfiltration TElemZoneHeated::InfiltrationParams() const {
    TInfiltration p;
    const long double shielding = Get(Shielding);
    p.e = shielding == 1 ? 0.04L : shielding == 2 ? 0.07L : shielding == 3 ? 0.10L : 0;
    p.f = 15;
    const long double tightness = Get(Tightness);
    switch (zonectx::NormFamily()) {
    case FamilySia: {
        long double outsideArea = 0;
        TElementList scratch;
        for (TElement *e : TCalcPass::ZoneDescendants(*this, scratch))
            if (const IZoneEnvelope *envelope = AsEnvelope(e);
                envelope && (envelope->GetAgainst_P() & AdjacencyMask) == adjOutside)
                outsideArea += envelope->GetArea_B();
        const long double volume = NetVolume();
        const long double aOverV = volume != 0 ? outsideArea / volume : 0;
        const int works = zonectx::CatTrv();
        p.q = (works == 1 || works == 3) ? 0.5L : (works == 2 || works == 4) ? 1.0L : 0;
        p.n50 = p.q * 5 * aOverV * (tightness == 1 ? 5 : tightness == 2 ? 2 : 1);
        break;
    }
    case FamilyCen:
    case FamilyItalian:
        p.n50 = tightness == 1 ? 7.5L : tightness == 2 ? 3.5L : tightness == 3 ? 1.5L : 0;
        if (Get(Cat_Building) == 2)
            p.n50 *= 2;
        break;
    case FamilySbem:
        p = TInfiltration{};
        break;
    default:
        break;
    }
    return p;
}

long double TElemZoneHeated::InfiltrationFlow() const {
    // The same in every month: the zone keeps it for the pass with its floor areas.
    return KeptFigure(FigureInfiltrationFlow, [this] { return WorkedOutInfiltrationFlow(); });
}

long double TElemZoneHeated::WorkedOutInfiltrationFlow() const {
    const TInfiltration p = InfiltrationParams();
    const long double volume = NetVolume();
    // Without a shielding class (e = 0) there is no wind-driven infiltration; the formula's f / e
    // would divide by zero.
    if (!(volume > 0) || p.n50 == 0 || p.e == 0)
        return 0;
    const long double x = (Get(Air_Flow_S) - Get(Air_Flow_E)) / (volume * p.n50);
    return volume * p.n50 * p.e / (1 + (p.f / p.e) * x * x);
}

// ---- flows and coefficients ------------------------------------------------------------------

static_assert(ModeMinergieP - ModeProjectValues + 1 == 4, "one kept set of day volumes per mode");

TElemZoneHeated::TDayVolumes TElemZoneHeated::DayVolumes(int month, bool forPower) const {
    const long double area = GrossFloorArea();
    const long double volume = NetVolume();
    // The volumes depend on the zone's mode, which may be set within a pass, and on the pass's
    // standard and station; the power's Luxembourg rate is worked out each time.
    TCalcPass::TMemo::TDayVolumesKept *kept = nullptr;
    std::uint16_t bit = 0;
    bool found = false;
    TCalcPass::TMemo::THeatedZoneFigures *figures =
        month >= 1 && month <= 12 ? TCalcPass::HeatedZoneFiguresOf(*this) : nullptr;
    if (const int mode = figures ? StandardValuesMode() : -1;
        mode >= ModeProjectValues && mode <= ModeMinergieP) {
        kept = &figures->DayVolumes[static_cast<std::size_t>(mode - ModeProjectValues)];
        bit = static_cast<std::uint16_t>(1U << static_cast<unsigned>(month - 1));
        found = (kept->Known & bit) != 0 &&
                !(forPower && zonectx::Luxembourg() && zonectx::NormIndex() == NormSiaProof);
        if (found && !MemoCheck)
            return kept->Values[static_cast<std::size_t>(month - 1)];
    }
    long double day = 0;
    long double night = 0;
    if (RateKind(StandardSet(), Get(Air_Change)) == 1) {
        day = CalcAirChangeDay() * area;
        night = CalcAirChangeNight() * area;
    } else {
        day = night = VentilationRate(month) * area;
    }
    const bool luxembourgPower =
        forPower && zonectx::Luxembourg() && zonectx::NormIndex() == NormSiaProof;
    if (luxembourgPower)
        day = night = 0.45L * volume;

    const long double occupancy = Get(Occ_People);
    long double together = 0; // mechanical hours within the hours of use
    long double mechOff = 0;  // mechanical hours outside them
    long double mech = 0;
    if (Get(Ventilation) == 1 && volume > 0 && UsesOwnUseValues(StandardValuesMode())) {
        const long double ventOn = Get(Vent_On);
        together = std::min(ventOn, occupancy);
        mechOff = ventOn - together;
        mech = std::max(Get(Air_Flow_S), Get(Air_Flow_E)) * (1 - Get(Recovery_Eff)) +
               InfiltrationFlow();
    }
    const long double use = occupancy - together;
    const long double off = 24 - occupancy - mechOff;
    const TDayVolumes volumes{mech * together + day * use, mech * mechOff + night * off};
    if (found) {
        // Worked out again under MemoCheck: what was kept must be what the inputs give.
        const TDayVolumes &k = kept->Values[static_cast<std::size_t>(month - 1)];
        TCalcPass::Check(std::array<long double, 2>{k.Day, k.Night}, [&] {
            return std::array<long double, 2>{volumes.Day, volumes.Night};
        });
        return k;
    }
    if (kept && !luxembourgPower) {
        kept->Values[static_cast<std::size_t>(month - 1)] = volumes;
        kept->Known = static_cast<std::uint16_t>(kept->Known | bit);
    }
    return volumes;
}

long double TElemZoneHeated::VentilationFlow(int month) const {
    TDayVolumes v;
    if (StandardValuesMode() == ModeProof && zonectx::Luxembourg()) {
        v.Day = v.Night = CalcAirChangeDay() * GrossFloorArea() * 12;
    } else {
        v = DayVolumes(month, false);
    }
    long double factor = 1;
    if (UsesOwnUseValues(StandardValuesMode()))
        if (const long double whatIf = zonectx::WhatIfVentilationFactor(); whatIf != 0)
            factor = whatIf;
    return factor * (v.Day + v.Night) / 24;
}

long double TElemZoneHeated::VentilationCoefficient(int month) const {
    return AirHeatCapacity(zonectx::CalcAltitude()) * VentilationFlow(month);
}

long double TElemZoneHeated::VentilationFlowForPower(int month) const {
    const TDayVolumes v = DayVolumes(month, true);
    long double flow = (v.Day + v.Night) / 24;
    // Natural ventilation is never taken below the standard rate of the category.
    const long double floor = GrossFloorArea() * StdAirChange.At(1, Get(Cat_Building));
    if (flow < floor && Get(Ventilation) != 1 && UsesOwnUseValues(StandardValuesMode()))
        flow = floor;
    return AirHeatCapacity(zonectx::CalcAltitude()) * flow;
}

} // namespace calv
