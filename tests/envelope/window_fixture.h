/*
 * Sets up a building with one heated zone and a glazing list, so a window test only adds a wall, a
 * window and its values. The constructor registers the element kinds before it creates the root,
 * then the zone and the glazings. Coefficients a window has kept are dropped when Norm switches
 * the norm, but not when a plain property is set.
 */
#pragma once
// The envelope fixture with the building and zone classes, the window kind, three glazings (the
// default one among them) and the station's irradiation.
#include "envelope_fixture.h"

#include "building/building.h"
#include "building/building_kinds.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "test_glazings.h"

namespace calv::test {

class WindowTest : public EnvelopeFixture {
protected:
    WindowTest() {
        RegisterBuildingKinds(services.Registry);
        RegisterEnvelopeKinds(services.Registry);
        building = TElement::CreateRoot(eltElemBuilding, "Bâtiment");
        services.BuildingElement = building.get();
        Building().Set(TElemBuilding::Station, std::string("Testville"));
        zone = &TElement::Create(eltElemZoneHeated, *building, "Logements");
        triple =
            AddGlazing("{11111111-2222-3333-4444-555555555555}", "Triple", 0.7L, 0.5L, 0.5L, 0.7L);
        doubleGlazing =
            AddGlazing("{22222222-2222-3333-4444-555555555555}", "Double", 1.1L, 0.62L, 0.6L, 0.8L);
        // Gp is 0 here, so under SIA 380/1 a window takes Gg, 0.6, instead of 0.9 × Gp.
        fallback = AddGlazing(std::string(DefaultGlazingId), "Standard", 1.3L, 0.6L, 0, 0.8L);
    }

    TGlazing *AddGlazing(const std::string &id, const std::string &name, long double u,
                         long double gg, long double gp, long double tLum) {
        return AddTestGlazing(glazings, id, name, u, gg, gp, tLum);
    }
    TElemBuilding &Building() { return static_cast<TElemBuilding &>(*building); }
    // The index is held by the building and by the services, so both change together; without the
    // reset a window would answer with the coefficient kept under the former norm.
    void Norm(int index) {
        Building().Set(TElemBuilding::NormForCalculus, index);
        services.NormIndexValue = index;
        building->ResetCachesTree();
    }
    TElemItemWindow &AddWindow(TElement &envelope, const std::string &name = "Fenêtre") {
        return Add<TElemItemWindow>(eltElemItemWindow, envelope, name);
    }
    TElemItemWindow &AddWindowModel(const std::string &name) {
        services.Models.push_back(TElement::CreateModel(eltElemItemWindow, name));
        return static_cast<TElemItemWindow &>(*services.Models.back());
    }
    // The vertical irradiation of a month on the four facades, MJ/m².
    void SetFacades(int month, long double south, long double east, long double west,
                    long double north) {
        const auto m = static_cast<std::size_t>(month);
        station->GS_Mth[m] = south;
        station->GE_Mth[m] = east;
        station->GW_Mth[m] = west;
        station->GN_Mth[m] = north;
    }

    // Declaration order matters: the view takes this list's address and the installer takes the
    // view, all before the constructor body adds a glazing.
    TGlazingList glazings{"", ""};
    TReferenceView withGlazings{&stations, &glazings, &materials};
    TRefDataInstaller glazingInstaller{withGlazings};
    // These three point into the list, which owns the glazings.
    TGlazing *triple = nullptr;
    TGlazing *doubleGlazing = nullptr;
    TGlazing *fallback = nullptr;
};

} // namespace calv::test
