// The month's balance works out the loss, gains and b × H of most envelopes and components
// itself over their envelope's figures of the month. It must give the very bits the elements
// give when each is asked: every field of every month of every heated zone is compared with the
// balance that asks every element, on the examples, the test projects and a project holding
// every component kind in the cases the elements work out otherwise (a window's heating element,
// radiative surfaces, a sunspace behind, variable shading), under every standard.
#include "building/balance.h"
#include "building/balance_pass.h"
#include "building/heated_zone.h"
#include "component_fixture.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "envelope/air_collector.h"
#include "envelope/door.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "envelope/thermal_bridge.h"
#include "envelope/ti_wall.h"
#include "envelope/walls_roof_floor.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace calv;
using namespace calv::test;

namespace {

// A zone whose south wall holds every component kind, some of them in the cases the balance
// leaves to the element (heating element, radiative faces, variable shading), a roof radiating
// to the sky, a wall with a door and a window looking into a sunspace, a ceiling under an attic
// and a wall against a heated neighbouring building; and a second heated zone with a wall and a
// door against the first.
std::unique_ptr<TElement> EveryCase(const TGlazing *glazing) {
    auto [building, zone, wall, window] = HouseWithWall(glazing);
    wall.Set(TElemEnveloppe::Orientation, 170.0L);
    wall.Set(TElemEnveloppe::Incline, 90.0L);
    window.Set(TElemItemWindow::NbObjects, 3);
    auto &heated = Add<TElemItemWindow>(eltElemItemWindow, wall, "Fenêtre chauffée");
    heated.SetGlazing(glazing, false);
    heated.Set(TElemItemWindow::Area_B, 1.5L);
    heated.Set(TElemItemWindow::Heating_Elem, 1);
    heated.Set(TElemItemWindow::Heat_Max_Temp, 45.0L);
    heated.Set(TElemItemWindow::U_Value_ElemInt, 2.0L);
    heated.Set(TElemItemWindow::ElemHtg_RelPWr, 0.3L);
    auto &shaded = Add<TElemItemWindow>(eltElemItemWindow, wall, "Fenêtre à store");
    shaded.SetGlazing(glazing, false);
    shaded.Set(TElemItemWindow::Area_B, 1.2L);
    shaded.Set(TElemItemWindow::Shd.Shading, ShadingVariable);

    auto &part = Add<TElemItemPartSurf>(eltElemItemPartSurf, wall, "Allège");
    part.Set(TElemItemPartSurf::Area_B, 3.0L);
    part.Set(TElemItemPartSurf::U_Element_calculated, 1);
    part.Set(TElemItemPartSurf::U_Element_Type, TAString{std::string(Screed)});
    part.Set(TElemItemPartSurf::U_Element_Width, std::vector<long double>{0.2L});
    part.Set(TElemItemPartSurf::B_Radiatif, 1);

    AddWallComponents(wall, glazing);

    auto &roof = Add<TElemEnvRoof>(eltElemEnvRoof, zone, "Toit");
    roof.Set(TElemEnveloppe::Area_B, 40.0L);
    roof.Set(TElemEnveloppe::U_Value, 0.2L);
    roof.Set(TElemEnveloppe::Incline, 20.0L);
    roof.Set(TElemEnveloppe::B_Radiatif, 1);
    auto &skylight = Add<TElemItemWindow>(eltElemItemWindow, roof, "Tabatière");
    skylight.SetGlazing(glazing, false);
    skylight.Set(TElemItemWindow::Area_B, 1.0L);

    auto &ceiling = Add<TElemEnvRoof>(eltElemEnvRoof, zone, "Plafond");
    ceiling.Set(TElemEnveloppe::Area_B, 80.0L);
    ceiling.Set(TElemEnveloppe::U_Value, 0.2L);

    auto &floor = Add<TElemEnvFloor>(eltElemEnvFloor, zone, "Dalle");
    floor.Set(TElemEnveloppe::Area_B, 120.0L);
    floor.Set(TElemEnveloppe::U_Value, 0.3L);
    floor.Set(TElemEnveloppe::Against_P, 2);
    floor.Set(TElemEnveloppe::Against_S, 3);

    TElement &attic = TElement::Create(eltElemZoneRoof, *building, "Comble");
    attic.ReadProperty("Area_B", "60");
    attic.ReadProperty("Volume_net", "90");
    auto &gable = Add<TElemEnvWalls>(eltElemEnvWalls, attic, "Pignon");
    gable.Set(TElemEnveloppe::Area_B, 20.0L);
    gable.Set(TElemEnveloppe::U_Value, 1.0L);
    ceiling.Set(TElemEnveloppe::Against_P, 3);
    ceiling.SetReference(&attic);

    TElement &sunspace = TElement::Create(eltElemZoneSerre, *building, "Véranda");
    sunspace.ReadProperty("Area_B", "12");
    sunspace.ReadProperty("Volume_net", "30");
    auto &glass = Add<TElemEnvWalls>(eltElemEnvWalls, sunspace, "Vitrage véranda");
    glass.Set(TElemEnveloppe::Area_B, 25.0L);
    glass.Set(TElemEnveloppe::U_Value, 1.2L);
    auto &glassWindow = Add<TElemItemWindow>(eltElemItemWindow, glass, "Verrière");
    glassWindow.SetGlazing(glazing, false);
    glassWindow.Set(TElemItemWindow::Area_B, 20.0L);

    auto &back = Add<TElemEnvWalls>(eltElemEnvWalls, zone, "Mur sur véranda");
    back.Set(TElemEnveloppe::Area_B, 15.0L);
    back.Set(TElemEnveloppe::U_Value, 0.3L);
    back.Set(TElemEnveloppe::Against_P, 3);
    back.Set(TElemEnveloppe::B_Radiatif, 1);
    back.SetReference(&sunspace);
    auto &backWindow = Add<TElemItemWindow>(eltElemItemWindow, back, "Fenêtre sur véranda");
    backWindow.SetGlazing(glazing, false);
    backWindow.Set(TElemItemWindow::Area_B, 2.0L);
    auto &backDoor = Add<TElemItemDoor>(eltElemItemDoor, back, "Porte sur véranda");
    backDoor.Set(TElemItemDoor::Area_B, 2.0L);
    backDoor.Set(TElemItemDoor::B_Radiatif, 1);

    // The far side another heated zone's room (a warmer office against the dwelling), or the
    // given temperature of a heated neighbouring building.
    TElement &office = TElement::Create(eltElemZoneHeated, *building, "Bureau");
    office.ReadProperty("SRE0", "40");
    office.ReadProperty("Volume_net", "100");
    office.ReadProperty("Int_Temp", "23");
    auto &party = Add<TElemEnvWalls>(eltElemEnvWalls, office, "Mur sur logement");
    party.Set(TElemEnveloppe::Area_B, 12.0L);
    party.Set(TElemEnveloppe::U_Value, 0.8L);
    party.Set(TElemEnveloppe::Against_P, 3);
    party.SetReference(&zone);
    auto &partyDoor = Add<TElemItemDoor>(eltElemItemDoor, party, "Porte sur logement");
    partyDoor.Set(TElemItemDoor::Area_B, 2.0L);
    auto &neighbour = Add<TElemEnvWalls>(eltElemEnvWalls, zone, "Mitoyen");
    neighbour.Set(TElemEnveloppe::Area_B, 30.0L);
    neighbour.Set(TElemEnveloppe::U_Value, 0.4L);
    neighbour.Set(TElemEnveloppe::Against_P, 4);
    neighbour.Set(TElemEnveloppe::Temp_Adj, 15.0L);
    return std::move(building);
}

// Equal to the bit: the same value, or both not a number, with the same sign.
bool SameBits(long double a, long double b) {
    return (a == b || (std::isnan(a) && std::isnan(b))) && std::signbit(a) == std::signbit(b);
}

void ExpectSameBalance(const TMonthBalance &flat, const TMonthBalance &asked,
                       const std::string &where) {
    const std::pair<const char *, long double TMonthBalance::*> fields[] = {
        {"PersonGains", &TMonthBalance::PersonGains},
        {"ElectricityGains", &TMonthBalance::ElectricityGains},
        {"TotalGains", &TMonthBalance::TotalGains},
        {"VentilationLoss", &TMonthBalance::VentilationLoss},
        {"TotalLosses", &TMonthBalance::TotalLosses},
        {"TotalCoefficient", &TMonthBalance::TotalCoefficient},
        {"RoofLosses", &TMonthBalance::RoofLosses},
        {"FloorLosses", &TMonthBalance::FloorLosses},
        {"WallLosses", &TMonthBalance::WallLosses},
        {"HeatingDemand", &TMonthBalance::HeatingDemand},
    };
    for (const auto &[name, field] : fields)
        EXPECT_TRUE(SameBits(flat.*field, asked.*field))
            << where << " " << name << ": " << static_cast<double>(flat.*field) << " against "
            << static_cast<double>(asked.*field);
}

// Every heated zone of the building in every month, in one pass as the calculation runs them;
// the number of rows the balance worked out itself.
std::size_t ExpectSameWalks(const TElement &building, const std::string &name) {
    std::size_t flatRows = 0;
    const TCalcPass pass(building);
    for (const auto &child : building.Children()) {
        const auto *zone = dynamic_cast<const TElemZoneHeated *>(child.get());
        if (!zone)
            continue;
        TElementList elements;
        zone->CollectDescendants(elements);
        const int family = zonectx::NormFamily();
        const TBalanceElements flat = BalanceElements(*zone, elements, family);
        const TBalanceElements asked =
            BalanceElements(*zone, elements, family, TBalanceWalk::AskEveryElement);
        for (const TBalanceElement &row : flat.Rows)
            flatRows += row.Sides >= 0 ? 1 : 0;
        for (int month = 1; month <= 12; ++month) {
            const std::string where = name + " " + zone->Name() + " month " + std::to_string(month);
            ExpectSameBalance(zone->CalcMonthBalance(pass, month, flat),
                              zone->CalcMonthBalance(pass, month, asked), where);
            TMonthBalance a, b;
            EXPECT_TRUE(SameBits(AddElementsToBalance(a, month, flat, *zone),
                                 AddElementsToBalance(b, month, asked, *zone)))
                << where;
        }
    }
    return flatRows;
}

class FlatBalance : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings.DataFolder = ShippedDataFolder();
        m_settings.UserFolder = (m_tmp / "user").string();
        m_settings.Clock = [] { return TDateTime{2026, 12, 17, 9, 0}; };
        m_dm = std::make_unique<TdmCalvane>(m_settings, m_ui);
        m_installer = std::make_unique<TServicesInstaller>(*m_dm);
        ASSERT_TRUE(m_dm->LoadReferenceData().empty());
    }

    const TempFolder m_tmp{"flatbalance"};
    TDataModuleSettings m_settings;
    THeadlessDataModuleUi m_ui;
    std::unique_ptr<TdmCalvane> m_dm;
    std::unique_ptr<TServicesInstaller> m_installer;
};

TEST_F(FlatBalance, GivesTheBitsOfEveryElementAskedInEveryCaseAndStandard) {
    const TGlazing *glazing = m_dm->Glazings().Find(DefaultGlazing);
    ASSERT_NE(glazing, nullptr);
    m_dm->InstallProject(EveryCase(glazing), (m_tmp / "cases.bld").string());
    for (int norm = 0; norm <= 5; ++norm) {
        m_dm->SetNorm(norm);
        const std::size_t flatRows =
            ExpectSameWalks(*m_dm->Building(), "cases, standard " + std::to_string(norm));
        // Everything but the partial surface and the heating element's window, at least in
        // part: the comparison is not between two asked walks.
        EXPECT_GE(flatRows, 15u) << norm;
    }
}

TEST_F(FlatBalance, GivesTheBitsOfEveryElementAskedInTheExamplesAndTestProjects) {
    std::vector<std::filesystem::path> projects;
    for (const std::string &folder : {ExamplesFolder(), TestDataFolder() + "/projects"})
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".bld")
                projects.push_back(entry.path());
    std::sort(projects.begin(), projects.end());
    std::size_t calculated = 0;
    for (const auto &project : projects) {
        if (!m_dm->OpenProject(project.string(), 0))
            continue; // the damaged test projects
        for (int norm = 0; norm <= 5; ++norm) {
            m_dm->SetNorm(norm);
            ExpectSameWalks(*m_dm->Building(),
                            project.filename().string() + ", standard " + std::to_string(norm));
        }
        ++calculated;
        m_dm->CloseProject(false);
    }
    EXPECT_GE(calculated, 5u);
}

} // namespace
