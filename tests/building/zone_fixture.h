/*
 * Sets up the surroundings that a zone needs before it can calculate: registered element kinds, a
 * building as root of the tree, and a weather station that the building finds by name. Tests
 * derive from ZoneFixture, add elements below the building and then change norm, climate or
 * building inputs through its helpers.
 */
#pragma once
// Headless services with the zone classes and the envelope and window doubles registered, a
// building, and a weather station whose temperatures the test sets.
#include "envelope_double.h"

#include "building/building.h"
#include "building/building_kinds.h"
#include "building/heated_zone.h"
#include "building/zone_other.h"
#include "core/services.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace calv::test {

// c_air at altitude 0: 1220 / 3600 Wh/(m³K).
inline constexpr long double AirCapacity0 = 1220.0L / 3600;

// The order of the members matters. They are destroyed in reverse, so the building goes first,
// while the services, the stations and both installers still exist.
class ZoneFixture : public ::testing::Test {
protected:
    // The kinds must be registered before CreateRoot asks for one.
    ZoneFixture() {
        RegisterBuildingKinds(services.Registry);
        services.Registry.Register<TEnvelopeDouble>(eltElemEnvWalls);
        services.Registry.Register<TWindowDouble>(eltElemItemWindow);
        building = TElement::CreateRoot(eltElemBuilding, "Bâtiment");
        services.BuildingElement = building.get();
        auto meteo = std::make_unique<TMeteo>();
        // Taken before the move, which leaves meteo empty; the list owns the station from then on.
        station = meteo.get();
        stations.Add("Testville", std::move(meteo));
        SetBuilding("Station", "Testville");
        SetBuilding("Altitude", "0");
    }

    TElemBuilding &Bld() { return static_cast<TElemBuilding &>(*building); }
    // A building input as a file line would give it.
    void SetBuilding(const std::string &key, const std::string &value) {
        building->ReadProperty(key, value);
    }
    // The norm index is held in two places, the services and the building; setting both keeps them
    // in agreement.
    void SetNorm(int normIndex) {
        services.NormIndexValue = normIndex;
        Bld().Set(TElemBuilding::NormForCalculus, normIndex);
    }
    // Every month at the same temperature except month m.
    void SetTemperatures(long double all, int m = 0, long double inMonth = 0) {
        // Month 0, the default for m, matches no month, so all twelve get the same value.
        // SetTemperatures(10, 1, 2) gives 2 in January and 10 elsewhere.
        for (int i = 1; i <= 12; ++i)
            station->Te_Mth[static_cast<std::size_t>(i)] = i == m ? inMonth : all;
    }

    // The cast is unchecked: T must be the class registered for the kind, or a base of it.
    template <class T> T &Add(TElementType kind, TElement &parent, const std::string &name) {
        return static_cast<T &>(TElement::Create(kind, parent, name));
    }
    TElemZoneHeated &AddHeated(const std::string &name = "Zone") {
        return Add<TElemZoneHeated>(eltElemZoneHeated, *building, name);
    }
    TEnvelopeDouble &AddEnvelope(TElement &zone, const std::string &name) {
        return Add<TEnvelopeDouble>(eltElemEnvWalls, zone, name);
    }
    TWindowDouble &AddWindow(TElement &envelope, const std::string &name) {
        return Add<TWindowDouble>(eltElemItemWindow, envelope, name);
    }

    THeadlessServices services;
    TServicesInstaller installer{services};
    TMeteoList stations;
    TMeteo *station = nullptr;
    // Only the stations are supplied; the other two sources stay null.
    TReferenceView refData{&stations, nullptr, nullptr};
    TRefDataInstaller refInstaller{refData};
    std::unique_ptr<TElement> building;
};

} // namespace calv::test
