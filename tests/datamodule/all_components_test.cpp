// A project holding every component kind, built as the editors would, with the shipped
// reference data: it passes every check, its heated zone computes a finite balance in every
// month (an unheated attic with variable shading included), and a saved file saves again byte
// for byte.
#include "building/balance_pass.h"
#include "building/heated_zone.h"
#include "building/zone_other.h"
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
#include <set>

using namespace calv;
using namespace calv::test;

namespace {

// One wall of the heated zone with every component set into it; an attic with a
// transparent-insulation wall and a window air collector on variable shading.
std::unique_ptr<TElement> EveryComponent(const TGlazing *glazing) {
    auto [building, zone, wall, window] = HouseWithWall(glazing);

    auto &part = Add<TElemItemPartSurf>(eltElemItemPartSurf, wall, "Allège");
    part.Set(TElemItemPartSurf::Area_B, 3.0L);
    part.Set(TElemItemPartSurf::U_Element_calculated, 1);
    part.Set(TElemItemPartSurf::U_Element_Type, TAString{std::string(Screed)});
    part.Set(TElemItemPartSurf::U_Element_Width, std::vector<long double>{0.2L});

    AddWallComponents(wall, glazing);

    auto &roof = Add<TElemEnvRoof>(eltElemEnvRoof, zone, "Plafond");
    roof.Set(TElemEnveloppe::Area_B, 80.0L);
    roof.Set(TElemEnveloppe::U_Value, 0.2L);

    TElement &attic = TElement::Create(eltElemZoneRoof, *building, "Comble");
    attic.ReadProperty("Area_B", "60");
    attic.ReadProperty("Volume_net", "90");
    auto &gable = Add<TElemEnvWalls>(eltElemEnvWalls, attic, "Pignon");
    gable.Set(TElemEnveloppe::Area_B, 20.0L);
    gable.Set(TElemEnveloppe::U_Value, 1.0L);
    auto &atticTi = Add<TElemItemIsolatedWall>(eltElemItemIsolatedWall, gable, "TWD comble");
    atticTi.SetGlazing2(glazing, false);
    atticTi.Set(TElemItemIsolatedWall::Area_B, 3.0L);
    atticTi.Set(TElemItemIsolatedWall::Shd.Shading, ShadingVariable);
    auto &atticCollector = Add<TElemItemWinColl>(eltElemItemWinColl, gable, "Capteur comble");
    atticCollector.SetGlazing(glazing, false);
    atticCollector.SetGlazing2(glazing, false);
    atticCollector.Set(TElemItemWinColl::Area_B, 1.0L);
    atticCollector.Set(TElemItemWinColl::Air_Flow_E, 10.0L);
    atticCollector.Set(TElemItemWinColl::Shd.Shading, ShadingVariable);
    // The heated zone's ceiling lies under the attic.
    roof.Set(TElemEnveloppe::Against_P, 3);
    roof.SetReference(&attic);
    return std::move(building);
}

TEST(AllComponents, ProjectChecksComputesAndResavesUnchanged) {
    const TempFolder tmp{"allcomp"};
    TDataModuleSettings settings;
    settings.DataFolder = ShippedDataFolder();
    settings.UserFolder = (tmp / "user").string();
    settings.Clock = [] { return TDateTime{2026, 12, 16, 11, 0}; };
    THeadlessDataModuleUi ui;
    TdmCalvane dm(settings, ui);
    TServicesInstaller installer(dm);
    ASSERT_TRUE(dm.LoadReferenceData().empty());
    const TGlazing *glazing = dm.Glazings().Find(DefaultGlazing);
    ASSERT_NE(glazing, nullptr);

    const std::string file = (tmp / "maison.bld").string();
    dm.InstallProject(EveryComponent(glazing), file);
    ASSERT_TRUE(dm.SaveProject(file));
    const std::string saved = ReadBytes(file);
    ASSERT_TRUE(dm.OpenProject(file, 0));
    ASSERT_TRUE(dm.SaveProject(file));
    EXPECT_EQ(FirstDifference(saved, ReadBytes(file)), "");

    // The reopened project: every kind is its own class again, and nothing fails its check.
    TElement &building = *dm.Building();
    TElementList all;
    building.CollectDescendants(all);
    std::set<TElementType> kinds;
    for (const TElement *e : all)
        kinds.insert(e->ElementType());
    for (TElementType kind :
         {eltElemItemWindow, eltElemItemPartSurf, eltElemItemDoor, eltElemItemStoreBox,
          eltElemItemThermLin, eltElemItemThermPt, eltElemItemIsolatedWall, eltElemItemWinColl})
        EXPECT_EQ(kinds.count(kind), 1u) << KindInfo(kind).ClassName;
    TMessageList messages;
    EXPECT_EQ(building.CheckTree(0, &messages), CheckReady);
    for (const auto &m : messages)
        ADD_FAILURE() << m;

    auto &zone = static_cast<TElemZoneHeated &>(*building.GetChild(0));
    TElementList elements;
    zone.CollectDescendants(elements);
    for (int month = 1; month <= 12; ++month) {
        building.ResetCachesTree();
        const TMonthBalance b = zone.CalcMonthBalance(TCalcPass(zone), month, elements);
        EXPECT_TRUE(std::isfinite(b.TotalLosses) && std::isfinite(b.TotalGains)) << month;
        EXPECT_GT(b.TotalCoefficient, 0) << month;
        // The attic's temperature sums the gains of its components on variable shading.
        auto *attic =
            dynamic_cast<TElemZoneOther *>(TElement::FindByName(building, "Comble", false));
        ASSERT_NE(attic, nullptr);
        EXPECT_TRUE(std::isfinite(attic->MonthTemperature(month))) << month;
    }
}

} // namespace
