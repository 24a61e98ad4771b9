/*
 * Prepares the tests of a heated zone's balance. The constructor registers doubles for the
 * envelope and component kinds, so elements created afterwards hold areas, coefficients and losses
 * that a test assigns directly. Zone() builds a zone with neutral inputs, from which a test raises
 * just the terms it studies, and Collect() supplies the descendants the balance methods take.
 */
#pragma once
// A heated zone whose own inputs give round figures, with doubles for every envelope and
// component kind the balance tells apart.
#include "zone_fixture.h"

#include "building/balance.h"

namespace calv::test {

class BalanceFixture : public ZoneFixture {
protected:
    BalanceFixture() {
        services.Registry.Register<TRoofDouble>(eltElemEnvRoof);
        services.Registry.Register<TFloorDouble>(eltElemEnvFloor);
        services.Registry.Register<TDoorDouble>(eltElemItemDoor);
        services.Registry.Register<TBridgeDouble>(eltElemItemThermLin);
        services.Registry.Register<TPartSurfDouble>(eltElemItemPartSurf);
        services.Registry.Register<TWinCollDouble>(eltElemItemWinColl);
        SetTemperatures(0);
        station->Te_min = -10;
        SetNorm(0);
    }

    // 100 m² in one storey of 2.5 m, 20 °C, no gains, no outdoor air, category 3, heat-capacity
    // 300 kJ/(m²K), no heating-control supplement.
    TElemZoneHeated &Zone(const std::string &name = "Zone") {
        TElemZoneHeated &z = AddHeated(name);
        z.Set(TElemZoneHeated::ALevelsArea_B, {100});
        z.Set(TElemZoneHeated::AlevelsHeight, {2.5L});
        z.Set(TElemZoneHeated::Int_Temp, 20);
        z.Set(TElemZoneHeated::Htg_Reg, 1);
        z.Set(TElemZoneHeated::Cat_Building, 3);
        z.Set(TElemZoneHeated::Capa_Th, 300);
        z.Set(TElemZoneHeated::People, 0);
        z.Set(TElemZoneHeated::El_Cons, 0);
        z.Set(TElemZoneHeated::Air_Change, 1);
        // Both rates at 0 leave the zone without ventilation loss; a test raises the two together
        // to get one.
        z.Set(TElemZoneHeated::SAir_Change_Day, 0);
        z.Set(TElemZoneHeated::SAir_Change_Night, 0);
        z.Set(TElemZoneHeated::Ventilation, 0);
        z.Set(TElemZoneHeated::Shielding, 0);
        z.Set(TElemZoneHeated::InterHeating, 0);
        z.Set(TElemZoneHeated::Water_Needs, 0);
        return z;
    }

    template <class T> T &Put(TElementType kind, TElement &parent, const std::string &name) {
        return Add<T>(kind, parent, name);
    }
    // The tests use against 0 for a façade, 3 for a wall to another zone and 4 for a party wall.
    TEnvelopeDouble &Wall(TElement &zone, const std::string &name, int against, long double h) {
        TEnvelopeDouble &w = AddEnvelope(zone, name);
        w.AgainstP = against;
        w.H = h;
        return w;
    }

    // The list is built at the call, so take it after the last element was added.
    static TElementList Collect(const TElement &zone) {
        TElementList list;
        zone.CollectDescendants(list);
        return list;
    }
};

// EXPECT_NEAR compares doubles, while the balance computes in long double.
inline double D(long double v) {
    return static_cast<double>(v);
}

} // namespace calv::test
