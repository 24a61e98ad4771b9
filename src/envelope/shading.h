#pragma once
// The shading of the glazed components (window, transparent-insulation wall, window air
// collector): their seventeen stored shading inputs, declared once and placed into each
// component's table, and the shaded fraction they give: fixed, variable with the climate, or
// from the geometry of horizon, overhang and side fins.
#include "core/element.h"
#include "core/property.h"
#include "core/toolbox/physics.h"

#include <array>
#include <functional>
#include <string_view>

namespace calv {

// The shading kinds of "Shading".
inline constexpr int ShadingFixed = 1;
inline constexpr int ShadingVariable = 2;
inline constexpr int ShadingGeometric = 3;

// The defaults that differ between the components (the window's here).
struct TShadingDefaults {
    std::string_view Shading = "3";
    std::string_view HorizonAngle = "25.5";
    std::string_view FinLength = "0.45";
    std::string_view OverhangLength = "0.45";
    std::string_view WinHeight = "1";
    std::string_view WinWidth = "1.2";
};

inline constexpr std::size_t ShadingDeclCount = 17;

// The seventeen declarations in file order, "Shading" to "Shd_WinWidth".
constexpr std::array<PropDecl, ShadingDeclCount> ShadingDecls(const TShadingDefaults &d = {}) {
    return {
        Int("Shading", d.Shading),
        Real("shd_DeltaH"),
        Real("Shd_DeltaLFin"),
        Real("Shd_DeltaRFin"),
        Real("Shd_Factor", "0.2").Uncertain(),
        Real("Shd_Factor_Max").Uncertain(),
        Real("Shd_Factor_Min").Uncertain(),
        Real("Shd_Hor_e", "10"),
        Real("Shd_Hor_n", "10"),
        Real("Shd_Hor_s", "10"),
        Real("Shd_Hor_w", "10"),
        Real("Shd_horizonAngle", d.HorizonAngle),
        Real("Shd_LFinLength", d.FinLength),
        Real("Shd_OverhangLength", d.OverhangLength),
        Real("Shd_RFinLength", d.FinLength),
        Real("Shd_WinHeight", d.WinHeight),
        Real("Shd_WinWidth", d.WinWidth),
    };
}

// The handles of the seventeen inputs in one component's table.
struct TShadingProps {
    PropId<Int> Shading;
    PropId<Real> DeltaH, DeltaLFin, DeltaRFin;
    PropId<Real> Factor, FactorMax, FactorMin;
    PropId<Real> HorE, HorN, HorS, HorW, HorizonAngle;
    PropId<Real> LFinLength, OverhangLength, RFinLength, WinHeight, WinWidth;
};

consteval TShadingProps ShadingPropsOf(const PropTable &t) {
    return {t.Id<Int>("Shading"),         t.Id<Real>("shd_DeltaH"),
            t.Id<Real>("Shd_DeltaLFin"),  t.Id<Real>("Shd_DeltaRFin"),
            t.Id<Real>("Shd_Factor"),     t.Id<Real>("Shd_Factor_Max"),
            t.Id<Real>("Shd_Factor_Min"), t.Id<Real>("Shd_Hor_e"),
            t.Id<Real>("Shd_Hor_n"),      t.Id<Real>("Shd_Hor_s"),
            t.Id<Real>("Shd_Hor_w"),      t.Id<Real>("Shd_horizonAngle"),
            t.Id<Real>("Shd_LFinLength"), t.Id<Real>("Shd_OverhangLength"),
            t.Id<Real>("Shd_RFinLength"), t.Id<Real>("Shd_WinHeight"),
            t.Id<Real>("Shd_WinWidth")};
}

// Where the shaded surface lies, for the geometric shading.
struct TShadingPlace {
    int Family = 0; // norm family of the building
    bool Horizontal = false;
    long double Latitude = 0;
    long double Azimuth = 0;
};

// The three partial factors of the geometric shading (1 = no shading).
struct TShadingParts {
    long double Horizon = 0;
    long double Overhang = 0;
    long double Fins = 0;
};

// 1 − Fh × Fo × (Fl + Fr) / 2 to 3 decimals; parts: Fh, Fo and (Fl + Fr) / 2.
long double GeometricShading(const TElement &element, const TShadingProps &p,
                             const TShadingPlace &place, TShadingParts &parts);

// Mean irradiance per kelvin of temperature difference in W/(m²K) for an irradiation in MJ/m²
// over a month of that many days; 999999 when the room is not warmer than the far side.
long double IrradiancePerKelvin(long double irradiation, long double deltaT, long double days);

// "Shd_Factor_Min" up to 4 W/(m²K), "Shd_Factor_Max" from 16, linear in between.
long double VariableShading(const TElement &element, const TShadingProps &p,
                            long double irradiancePerKelvin);

// The month's shaded fraction by "Shading" (any kind but 2 and 3 is fixed); the geometric
// shading (GeometricShading at the element's place, filling its parts) and the irradiance are
// asked only for the kinds that need them. parts: 0, or the geometric factors.
long double ShadedFractionByKind(const TElement &element, const TShadingProps &p,
                                 const std::function<long double(TShadingParts &)> &geometric,
                                 const std::function<long double()> &irradiancePerKelvin,
                                 TShadingParts &parts);

// Means over the twelve months of the element's ShadedFractionDetail (and of its parts).
long double MeanShadedFraction(const TElement &element, TShadingParts &parts);
long double AnnualShadedFraction(const TElement &element);

} // namespace calv
