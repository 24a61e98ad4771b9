#include "envelope/shading.h"

#include "core/toolbox/helpers.h"
#include "core/toolbox/physics_tables.h"

namespace calv {

long double GeometricShading(const TElement &e, const TShadingProps &p, const TShadingPlace &place,
                             TShadingParts &parts) {
    const long double fh = HorizonShadingFactor(place.Family, place.Horizontal, place.Latitude,
                                                place.Azimuth, e.Get(p.HorizonAngle), e.Get(p.HorS),
                                                e.Get(p.HorE), e.Get(p.HorW), e.Get(p.HorN));
    const long double fo =
        OverhangShadingFactor(place.Family, place.Horizontal, place.Latitude, place.Azimuth,
                              e.Get(p.WinHeight), e.Get(p.DeltaH), e.Get(p.OverhangLength));
    const long double fl =
        FinShadingFactor(place.Family, place.Horizontal, place.Latitude, place.Azimuth,
                         e.Get(p.WinWidth), e.Get(p.LFinLength), e.Get(p.DeltaLFin));
    const long double fr =
        FinShadingFactor(place.Family, place.Horizontal, place.Latitude, place.Azimuth,
                         e.Get(p.WinWidth), e.Get(p.RFinLength), e.Get(p.DeltaRFin));
    parts = {fh, fo, (fl + fr) / 2};
    return RoundTo(1 - fh * fo * parts.Fins, 3);
}

long double IrradiancePerKelvin(long double irradiation, long double deltaT, long double days) {
    if (deltaT <= 0 || days <= 0)
        return 999999;
    return irradiation / deltaT / days / 0.0864L;
}

long double VariableShading(const TElement &e, const TShadingProps &p,
                            long double irradiancePerKelvin) {
    const long double x = irradiancePerKelvin;
    if (x <= 4)
        return e.Get(p.FactorMin);
    if (x >= 16)
        return e.Get(p.FactorMax);
    return InterpolateLinear(x, 4, 16, e.Get(p.FactorMin), e.Get(p.FactorMax));
}

long double ShadedFractionByKind(const TElement &e, const TShadingProps &p,
                                 const std::function<long double(TShadingParts &)> &geometric,
                                 const std::function<long double()> &irradiancePerKelvin,
                                 TShadingParts &parts) {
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
        TShadingParts m;
        sum += element.ShadedFractionDetail(month, m.Horizon, m.Overhang, m.Fins);
        total.Horizon += m.Horizon;
        total.Overhang += m.Overhang;
        total.Fins += m.Fins;
    }
    parts = {total.Horizon / 12, total.Overhang / 12, total.Fins / 12};
    return sum / 12;
}

long double AnnualShadedFraction(const TElement &element) {
    long double sum = 0;
    for (int month = 1; month <= 12; ++month)
        sum += element.ShadedFraction(month);
    return sum / 12;
}

} // namespace calv
