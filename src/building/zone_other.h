#pragma once
// Unheated zones: spaces without heating of their own between heated zones and the outside
// (sunspace, double-skin facade, roof space, basement, any other unheated room). The envelopes
// of heated zones facing one point to it and ask it for the monthly reduction factor b.
#include "building/balance_pass.h"
#include "building/zone.h"

#include <cstdint>
#include <vector>

namespace calv {

// The translated caption of a norm row: standard name and variant.
std::string NormCaption(int normIndex);
// The check every kind unknown to the UK method makes under its norm row: the message
// "UnknownElementForNorm" with the norm's caption and the kind's name; true when the checking
// is to stop.
bool CheckKindUnknownToUK(const TElement &element, int normIndex, TMessageList *messages,
                          bool &failed);

class TElemZoneOther : public TKind<TElemZoneOther, TElemZone, eltElemZoneOther> {
public:
    static constexpr PropDecl Decls[] = {
        Real("Area_B", "0").Uncertain().ReadAlso("g_area"),
        // Kept in the file only.
        Real("Area_E", "0").NoCopy().ReadAlso("area"),
        Real("Volume_net", "0").Uncertain(),
    };
    static constexpr PropTable Table{TElemZone::Table, Decls};
    static constexpr auto Area_B = Table.Id<Real>("Area_B");
    static constexpr auto Area_E = Table.Id<Real>("Area_E");
    static constexpr auto Volume_net = Table.Id<Real>("Volume_net");

    // Reduction factor b of the month for the envelopes facing the zone.
    virtual long double BFactor(int month) const;
    // Mean temperature of the month, °C (steady-state balance of the space).
    long double MonthTemperature(int month) const;

    void InitProperties(bool allInherited) override;
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void AfterLoadResolve() override;
    std::string EditorFormClass() const override { return "TfmZoneOther"; }
    bool RelatesToZone(const TElement &zone) override;
    int AdjacencyCode() override { return AdjCodeUnheatedZone; }
    long double VentilationRate(int month) const override;
    long double VentilationCoefficient(int month) const override;
    long double PersonGains(int month) const override;
    long double ElectricityGains(int month) const override;
    std::string HtmlSummary() const override;

protected:
    // The sunspace's ventilation: the rate is a flow that ignores the mode, at the calculation's
    // altitude.
    virtual bool SunspaceVentilation() const { return false; }
    // The check every unheated kind makes first: the kinds do not exist under the UK standard.
    // True when it failed (no other check runs then).
    bool CheckNorm(int normIndex, TMessageList *messages, bool &failed) const;

private:
    // max(minimum, mean − (annual mean − month) / 28); 0 without a mean rate or a station.
    long double TemperatureFollowingRate(int month) const;
    // b of the month as worked out from the envelopes; the pass's figures keep the envelopes
    // when given.
    long double WorkedOutBFactor(int month, TCalcPass::TMemo::TUnheatedZoneFigures *figures) const;
};

class TElemZoneNotHeated : public TKind<TElemZoneNotHeated, TElemZoneOther, eltElemZoneNotHeated> {
public:
    static constexpr PropTable Table{TElemZoneOther::Table, {}};
    bool IsLibraryElement() const override { return true; }

protected:
    bool SunspaceVentilation() const override { return true; }
};

class TElemZoneSerre : public TKind<TElemZoneSerre, TElemZoneOther, eltElemZoneSerre> {
public:
    static constexpr PropTable Table{TElemZoneOther::Table, {}};
    int AdjacencyCode() override { return AdjCodeSunspace; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;

protected:
    bool SunspaceVentilation() const override { return true; }
};

class TElemZoneDblSkin : public TKind<TElemZoneDblSkin, TElemZoneSerre, eltElemZoneDblSkin> {
public:
    static constexpr PropTable Table{TElemZoneSerre::Table, {}};
    int AdjacencyCode() override { return AdjCodeDoubleSkin; }
};

class TElemZoneRoof : public TKind<TElemZoneRoof, TElemZoneOther, eltElemZoneRoof> {
public:
    static constexpr PropTable Table{TElemZoneOther::Table, {}};
};

class TElemZoneBassment : public TKind<TElemZoneBassment, TElemZoneOther, eltElemZoneBassment> {
public:
    static constexpr PropTable Table{TElemZoneOther::Table, {}};
};

} // namespace calv
