#pragma once
// The common base of every zone: the heated zone and the unheated kinds. It holds the occupancy,
// internal electricity, interior temperature, thermal capacity and outdoor-air inputs, and the
// operations the envelopes and the heated-zone balance ask of any zone.
#include "building/envelope_contract.h"
#include "core/element.h"

#include <array>
#include <span>
#include <string_view>

namespace calv {

class TMeteo;

class TElemZone : public TKind<TElemZone, TElement, eltElemZone> {
public:
    static constexpr PropDecl Decls[] = {
        Int("Air_Change", "0"),
        Real("Air_Flow_E", "0").Uncertain(),
        Real("Air_Flow_S", "0").Uncertain(),
        Real("Capa_Th", "0").Uncertain(),
        Real("El_Cons", "0").Uncertain(),
        Real("Int_Temp", "0").Uncertain(),
        Real("Occ_People", "0").Uncertain(),
        Real("People", "0").Uncertain(),
        Real("Recovery_Eff", "0").Uncertain(),
        Real("SAir_Change_Day", "0").Uncertain(),
        Real("SAir_Change_Mean", "0").Uncertain(),
        Real("SAir_Change_Min", "0").Uncertain(),
        Real("SAir_Change_Night", "0").Uncertain(),
        Real("Shielding", "0"),
        Real("Tightness", "0"),
        Real("Vent_On", "0").Uncertain(),
        Int("Ventilation", "0"),
    };
    static constexpr PropTable Table{TElement::Table, Decls};
    static constexpr auto Air_Change = Table.Id<Int>("Air_Change");
    static constexpr auto Air_Flow_E = Table.Id<Real>("Air_Flow_E");
    static constexpr auto Air_Flow_S = Table.Id<Real>("Air_Flow_S");
    static constexpr auto Capa_Th = Table.Id<Real>("Capa_Th");
    static constexpr auto El_Cons = Table.Id<Real>("El_Cons");
    static constexpr auto Int_Temp = Table.Id<Real>("Int_Temp");
    static constexpr auto Occ_People = Table.Id<Real>("Occ_People");
    static constexpr auto People = Table.Id<Real>("People");
    static constexpr auto Recovery_Eff = Table.Id<Real>("Recovery_Eff");
    static constexpr auto SAir_Change_Day = Table.Id<Real>("SAir_Change_Day");
    static constexpr auto SAir_Change_Mean = Table.Id<Real>("SAir_Change_Mean");
    static constexpr auto SAir_Change_Min = Table.Id<Real>("SAir_Change_Min");
    static constexpr auto SAir_Change_Night = Table.Id<Real>("SAir_Change_Night");
    static constexpr auto Shielding = Table.Id<Real>("Shielding");
    static constexpr auto Tightness = Table.Id<Real>("Tightness");
    static constexpr auto Vent_On = Table.Id<Real>("Vent_On");
    static constexpr auto Ventilation = Table.Id<Int>("Ventilation");

    // Air changes per hour read from older files (day, minimum, mean, night), not stored; the
    // kinds turn them into rates per floor area after loading.
    enum { LegacyDay, LegacyMin, LegacyMean, LegacyNight };
    const std::array<long double, 4> &LegacyAirChanges() const { return m_legacyAirChange; }

    // ---- zone operations -----------------------------------------------------------------------
    // Code of the zone kind as the far side of an envelope.
    virtual int AdjacencyCode() { return AdjCodeOutside; }
    // Ventilation heat transfer coefficient of the month, W/K.
    virtual long double VentilationCoefficient(int /*month*/) const { return 0; }
    // Internal gains of the month, MJ.
    virtual long double PersonGains(int /*month*/) const { return 0; }
    virtual long double ElectricityGains(int /*month*/) const { return 0; }
    // An envelope among the children or the referrers.
    virtual bool HasEnvelope() const;
    // Area-weighted means over the zone's windows (own and of referring envelopes), leaving out
    // those set directly into the excluded envelope.
    virtual long double MeanWindowG(const TElement *excluded) const;
    virtual long double MeanWindowShadedFraction(const TElement *excluded, int month) const;
    virtual long double MeanWindowFrameFraction(const TElement *excluded) const;
    virtual long double MeanWindowCurtainFraction(const TElement *excluded) const;
    // An envelope among the zone's own children.
    bool HasOwnEnvelope() const;

    // ---- element operations --------------------------------------------------------------------
    void InitExtra(bool followModel) override;
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    bool IsLibraryElement() const override { return false; }
    bool AcceptsChildKind(int normIndex, TElementType kind) const override;
    std::string EditorFormClass() const override { return "TfmZone"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    int CountZoneElements(const TElementList &zones) override;
    long double HeatGains(int month) const override {
        return ElectricityGains(month) + PersonGains(month);
    }

protected:
    // A default of a base-table property that this kind replaces.
    struct TDefault {
        int Index;
        std::string_view Text;
    };
    void ApplyDefaults(std::span<const TDefault> defaults, bool allInherited);
    // The legacy air changes above 0 into the rate properties as volume × value / area, when the
    // area is above 0; stored without marking or notifying.
    void ResolveLegacyAirChanges(long double volume, long double area);
    // Envelopes and windows among the descendants and referrers (CollectDescendants order).
    TElementList Descendants() const;

private:
    long double WindowMean(const TElement *excluded,
                           long double (*value)(TElement &, const IZoneWindow &, int),
                           int month) const;
    std::array<long double, 4> m_legacyAirChange{};
};

// What the zones read of the project's building and its standard. Each answers a neutral value
// when no building is open.
namespace zonectx {
int NormIndex();
int NormFamily();
// The building's weather station; nullptr when unknown.
const TMeteo *Station();
// The building's own altitude, m.
long double BuildingAltitude();
// The altitude used by the calculation: the station's under the standard-value norms.
long double CalcAltitude();
bool Luxembourg();
int CatTrv();
// The what-if ventilation factor while the building's variation record is active and sets one;
// 0 otherwise.
long double WhatIfVentilationFactor();
std::string BuildingSBEMBldType();
int CalcFirstMonth();
int CalcLastMonth();
} // namespace zonectx

} // namespace calv
