#pragma once
// The HVAC fixture with a heated zone held at 20 °C, a weather station whose months the tests
// set, a glazing list holding the default glazing, and helpers adding a tank and collectors.
#include "building/heated_zone.h"
#include "envelope/test_glazings.h"
#include "hvac_fixture.h"
#include "refdata/glazing.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"
#include "systems/solar.h"

namespace calv::test {

class SolarFixture : public HvacFixture {
protected:
    SolarFixture() {
        Building().Set(TElemBuilding::Station, std::string("Testville"));
        auto meteo = std::make_unique<TMeteo>();
        station = meteo.get();
        stations.Add("Testville", std::move(meteo));
        zone = &static_cast<TElemZoneHeated &>(
            TElement::Create(eltElemZoneHeated, *building, "Living"));
        // 20 °C without the supplement of a heating control.
        zone->Set(TElemZone::Int_Temp, 20.0L);
        zone->Set(TElemZoneHeated::Htg_Reg, 1);
        defaultGlazing = AddTestGlazing(glazings, std::string(DefaultGlazingId), "Standard");
    }

    TElemBuilding &Building() { return static_cast<TElemBuilding &>(*building); }

    // The tank of the worked case: 0.5 m³, 1.5 m high, 0.1 m of insulation at 0.05 W/(m K),
    // 20 to 60 °C, standing in the zone.
    TElemSolarStock &AddTank(bool placed = true) {
        auto &t =
            static_cast<TElemSolarStock &>(TElement::Create(eltElemSolarStock, *building, "Tank"));
        t.Set(TElemSolarStock::Volume_net, 0.5L);
        t.Set(TElemSolarStock::Depth, 1.5L);
        t.Set(TElemSolarStock::Thickness, 0.1L);
        t.Set(TElemSolarStock::Conductivity, 0.05L);
        if (placed)
            t.SetReference(zone);
        return t;
    }

    // A horizontal field of 10 m² (frame 0.3 and fixed shading 0.2 by default) under a cover of
    // the given U and g; no cover when both are negative.
    TElemSolarCaptor &AddCollector(const std::string &name, long double u = 0.8L,
                                   long double g = 0) {
        auto &c =
            static_cast<TElemSolarCaptor &>(TElement::Create(eltElemSolarCaptor, *building, name));
        c.Set(TElemSolarCaptor::Area_B, 10.0L);
        c.Set(TElemSolarCaptor::Incline, 0.0L);
        if (u >= 0) {
            const std::string id =
                "{00000000-0000-0000-0000-0000000000" + std::to_string(10 + glazings.Count()) + "}";
            c.SetGlazing(AddTestGlazing(glazings, id, name, u, g), false);
        }
        return c;
    }

    // Every month's outdoor temperature.
    void OutdoorTemperature(long double te) {
        for (std::size_t m = 1; m <= 12; ++m)
            station->Te_Mth[m] = te;
    }
    // The same daily horizontal irradiation in every month: perJanuary over January's 31 days.
    void DailyHorizontal(long double perJanuary) {
        for (int m = 1; m <= 12; ++m)
            station->GH_Mth[static_cast<std::size_t>(m)] =
                perJanuary / 31 * DaysPerMonth[static_cast<std::size_t>(m)];
    }

    TMeteoList stations;
    TGlazingList glazings{"", ""};
    TReferenceView refs{&stations, &glazings, nullptr};
    TRefDataInstaller refInstaller{refs};
    TMeteo *station = nullptr;
    TElemZoneHeated *zone = nullptr;
    TGlazing *defaultGlazing = nullptr;
};

} // namespace calv::test
