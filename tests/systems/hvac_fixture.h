#pragma once
// A building with the real building, envelope and system kinds and headless services, fresh for
// each test; HVAC systems added under it by the setters the editor and the import use.
#include "building/building.h"
#include "building/building_kinds.h"
#include "core/element.h"
#include "core/services.h"
#include "envelope/envelope_kinds.h"
#include "support/headless_services.h"
#include "systems/hvac.h"
#include "systems/system_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace calv::test {

inline constexpr int NormSbem = 6;

inline double D(long double v) {
    return static_cast<double>(v);
}

class HvacFixture : public ::testing::Test {
protected:
    HvacFixture() {
        RegisterBuildingKinds(services.Registry);
        RegisterEnvelopeKinds(services.Registry);
        RegisterSystemKinds(services.Registry);
        building = TElement::CreateRoot(eltElemBuilding, "Offices");
        services.BuildingElement = building.get();
    }

    TElemSysHVAC &AddHVAC(const std::string &name = "AHU 1") {
        return static_cast<TElemSysHVAC &>(TElement::Create(eltElemSysHVAC, *building, name));
    }

    // Type, heat source, heat-source ECA entry, date class and fuel: what the check asks for.
    static void SetHeating(TElemSysHVAC &h, int type, int heatSource, int eca, int date, int fuel) {
        h.SetHVACTypeByIndex(type);
        h.SetHeatSourceByIndex(heatSource);
        h.SetHeatSourceECAListByIndex(eca);
        h.Set(TElemSysHVAC::SBEMHVACHSBoilerDate, date);
        h.SetFuelByIndex(fuel);
    }
    // Chiller type, power class and ECA entry.
    static void SetChiller(TElemSysHVAC &h, int type, int power, int eca) {
        h.SetChillerTypeByIndex(type);
        h.SetChillerPowerByIndex(power);
        h.SetChillerECAListByIndex(eca);
    }
    // The single-duct VAV of the worked example: LTHW boiler ECA 1 before 1998 on natural gas,
    // an air-cooled chiller of 101 to 500 kW not in the ECA list.
    TElemSysHVAC &AddVAV(const std::string &name = "VAV") {
        TElemSysHVAC &h = AddHVAC(name);
        SetHeating(h, 10, 0, 1, 1, 0);
        SetChiller(h, 1, 2, 1);
        return h;
    }

    THeadlessServices services;
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> building;
};

} // namespace calv::test
