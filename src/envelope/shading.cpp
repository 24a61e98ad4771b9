/*
 * Works out which fraction of a glazed component is shaded, from a fixed value, from the
 * irradiance per kelvin or from the geometry around it. ShadedFractionByKind picks the method and
 * calls back for the inputs that method needs. The geometric result is kept in the memo of the
 * open calculation pass, keyed by its inputs, and is worked out directly when no pass is open. The
 * two mean functions go the other way: they ask the element for each month and average the
 * answers.
 */
#include "envelope/shading.h"

#include "building/balance_pass.h"

#include "core/toolbox/helpers.h"
#include "core/toolbox/physics_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace calv {

namespace {

// What the geometric shading is worked out from: the place and the thirteen stored inputs.
struct TGeometricInputs {
    int Family = 0;
    bool Horizontal = false;
    // Two values of the place followed by the thirteen stored inputs, indexed by the Geo constants
    // below.
    std::array<long double, 15> Values{};
};

// The order must match the list that fills Values in GeometricShading. All entries are long
// double, so a swapped pair would still compile and give wrong factors.
enum : std::size_t {
    GeoLatitude,
    GeoAzimuth,
    GeoHorizonAngle,
    GeoHorS,
    GeoHorE,
    GeoHorW,
    GeoHorN,
    GeoWinHeight,
    GeoDeltaH,
    GeoOverhang,
    GeoWinWidth,
    GeoLFin,
    GeoDeltaLFin,
    GeoRFin,
    GeoDeltaRFin
};

long double WorkOutGeometricShading(const TGeometricInputs &in, TShadingParts &parts) {
    const auto &v = in.Values;
    const long double fh =
        HorizonShadingFactor(in.Family, in.Horizontal, v[GeoLatitude], v[GeoAzimuth],
                             v[GeoHorizonAngle], v[GeoHorS], v[GeoHorE], v[GeoHorW], v[GeoHorN]);
    const long double fo =
        OverhangShadingFactor(in.Family, in.Horizontal, v[GeoLatitude], v[GeoAzimuth],
                              v[GeoWinHeight], v[GeoDeltaH], v[GeoOverhang]);
    const long double fl = FinShadingFactor(in.Family, in.Horizontal, v[GeoLatitude], v[GeoAzimuth],
                                            v[GeoWinWidth], v[GeoLFin], v[GeoDeltaLFin]);
    const long double fr = FinShadingFactor(in.Family, in.Horizontal, v[GeoLatitude], v[GeoAzimuth],
                                            v[GeoWinWidth], v[GeoRFin], v[GeoDeltaRFin]);
    // The parts stay unrounded; just the returned fraction is rounded. With fh 0.9, fo 0.8, fl 1
    // and fr 0.9, Fins is 0.95 and the result is 1 - 0.684 = 0.316.
    parts = {fh, fo, (fl + fr) / 2};
    return RoundTo(1 - fh * fo * parts.Fins, 3);
}

} // namespace

long double GeometricShading(const TElement &e, const TShadingProps &p, const TShadingPlace &place,
                             TShadingParts &parts) {
    TGeometricInputs in;
    in.Family = place.Family;
    in.Horizontal = place.Horizontal;
    in.Values = {place.Latitude,          place.Azimuth,       e.Get(p.HorizonAngle),
                 e.Get(p.HorS),           e.Get(p.HorE),       e.Get(p.HorW),
                 e.Get(p.HorN),           e.Get(p.WinHeight),  e.Get(p.DeltaH),
                 e.Get(p.OverhangLength), e.Get(p.WinWidth),   e.Get(p.LFinLength),
                 e.Get(p.DeltaLFin),      e.Get(p.RFinLength), e.Get(p.DeltaRFin)};
    TCalcPass::TMemo *memo = TCalcPass::Current();
    if (!memo)
        return WorkOutGeometricShading(in, parts);
    // A pure function of its inputs, which the components of a project mostly share (the same
    // place and the default geometry): the pass keeps the last few.
    std::array<long double, 17> key;
    // Family and orientation are stored as numbers too, so one loop compares the whole key: 2 + 15
    // = 17 entries. An input left out of the key would let two different cases share a result.
    key[0] = in.Family;
    key[1] = in.Horizontal ? 1 : 0;
    std::copy(in.Values.begin(), in.Values.end(), key.begin() + 2);
    // The same bits but for NaN, which never matches; -0 and 0 apart.
    const auto same = [&key](const std::array<long double, 17> &other) {
        for (std::size_t i = 0; i < key.size(); ++i)
            if (!(key[i] == other[i]) || std::signbit(key[i]) != std::signbit(other[i]))
                return false;
        return true;
    };
    // Packs the fraction and its three parts together, because a hit must restore the parts as
    // well as the fraction.
    const auto workedOut = [&] {
        TShadingParts worked;
        const long double fraction = WorkOutGeometricShading(in, worked);
        return std::array<long double, 4>{fraction, worked.Horizon, worked.Overhang, worked.Fins};
    };
    // The one found last first: neighbouring components mostly share their geometry.
    for (std::size_t k = 0; k < memo->ShadingsUsed; ++k) {
        // Starts at the last hit and wraps round: with three entries used and the last hit at 2,
        // the order is 2, 0, 1. With none used the loop body is not entered, so there is no
        // division by zero.
        const std::size_t i = (memo->ShadingsLastFound + k) % memo->ShadingsUsed;
        if (same(memo->Shadings[i].Inputs)) {
            memo->ShadingsLastFound = i;
            const std::array<long double, 4> &r = memo->Shadings[i].Result;
            TCalcPass::Check(r, workedOut);
            parts = {r[1], r[2], r[3]};
            return r[0];
        }
    }
    // A miss overwrites the slot at ShadingsNext, which moves round the array; once the array is
    // full, that is the entry written longest ago.
    TCalcPass::TMemo::TShadingKept &slot = memo->Shadings[memo->ShadingsNext];
    slot.Inputs = key;
    slot.Result = workedOut();
    memo->ShadingsNext = (memo->ShadingsNext + 1) % memo->Shadings.size();
    memo->ShadingsUsed = std::min(memo->ShadingsUsed + 1, memo->Shadings.size());
    parts = {slot.Result[1], slot.Result[2], slot.Result[3]};
    return slot.Result[0];
}

long double IrradiancePerKelvin(long double irradiation, long double deltaT, long double days) {
    // The large value lies above the upper limit of 16 in VariableShading, which then returns the
    // maximum factor.
    if (deltaT <= 0 || days <= 0)
        return 999999;
    // 1 W/m² over one day is 86400 J/m², or 0.0864 MJ/m². For example, 259.2 MJ/m² at 10 K over 30
    // days gives 10 W/(m²K).
    return irradiation / deltaT / days / 0.0864L;
}

long double VariableShading(const TElement &e, const TShadingProps &p,
                            long double irradiancePerKelvin) {
    const long double x = irradiancePerKelvin;
    if (x <= 4)
        return e.Get(p.FactorMin);
    if (x >= 16)
        return e.Get(p.FactorMax);
    // At 10, halfway between 4 and 16, factors of 0.2 and 0.6 give 0.4.
    return InterpolateLinear(x, 4, 16, e.Get(p.FactorMin), e.Get(p.FactorMax));
}

long double ShadedFractionByKind(const TElement &e, const TShadingProps &p,
                                 const std::function<long double(TShadingParts &)> &geometric,
                                 const std::function<long double()> &irradiancePerKelvin,
                                 TShadingParts &parts) {
    // Cleared first, so a caller's old values do not survive the kinds without geometry. Zeros
    // here mean "no parts", not full shading.
    parts = {};
    switch (e.Get(p.Shading)) {
    case ShadingVariable:
        return VariableShading(e, p, irradiancePerKelvin());
    case ShadingGeometric:
        return geometric(parts);
    default:
        return e.Get(p.Factor);
    }
}

long double MeanShadedFraction(const TElement &element, TShadingParts &parts) {
    long double sum = 0;
    TShadingParts total;
    for (int month = 1; month <= 12; ++month) {
        // Fresh for each month, so no part is carried over from the month before.
        TShadingParts m;
        sum += element.ShadedFractionDetail(month, m.Horizon, m.Overhang, m.Fins);
        total.Horizon += m.Horizon;
        total.Overhang += m.Overhang;
        total.Fins += m.Fins;
    }
    parts = {total.Horizon / 12, total.Overhang / 12, total.Fins / 12};
    // A plain mean: each month weighs the same, whatever its length or sunshine.
    return sum / 12;
}

long double AnnualShadedFraction(const TElement &element) {
    long double sum = 0;
    for (int month = 1; month <= 12; ++month)
        sum += element.ShadedFraction(month);
    return sum / 12;
}

} // namespace calv
