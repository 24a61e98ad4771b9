// The keys of each kind of element, read through the importer itself rather than a scripted
// reader: what reaches the element, and the messages, from one block in a small file.
#include "building/building.h"
#include "building/heated_zone.h"
#include "envelope/door.h"
#include "envelope/envelope.h"
#include "envelope/thermal_bridge.h"
#include "envelope/window.h"
#include "sbem/sbem_reader.h"
#include "support/shipped_datamodule.h"
#include "systems/hot_water.h"
#include "systems/hvac.h"
#include "systems/solar.h"
#include "systems/uk_systems.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace calv::test {
namespace {

class SBEMImportKinds : public ::testing::Test {
protected:
    SBEMImportKinds() { module.Dm->NewProject(); }
    TImportedProject Import(const std::string &text) {
        const std::string path = (module.Tmp.Path() / "kinds.inp").string();
        std::ofstream(path, std::ios::binary) << text;
        return ImportSBEMProject(path, module.Dm->Glazings());
    }
    TReferenceDataModule module{"sbem-import-kinds", false};
};

// The element of that name anywhere under e.
const TElement *Find(const TElement &e, const std::string &name) {
    for (const auto &c : e.Children()) {
        if (c->Name() == name)
            return c.get();
        if (const TElement *found = Find(*c, name))
            return found;
    }
    return nullptr;
}

// A zone and its wall, for the blocks that need a parent.
const std::string Parents = "\"P\" = GENERAL\n..\n"
                            "\"Z\" = ZONE\n..\n"
                            "\"W\" = WALL\n TYPE = Exterior\n TYPE-ENV = Wall\n"
                            " ORIENTATION = South\n AREA = 30\n..\n";

TEST_F(SBEMImportKinds, EachKindReadsItsKeysThroughTheImporter) {
    using H = TElemSysHVAC;
    using Dhw = TElemSysHotWater;
    using Z = TElemZoneHeated;
    struct Case {
        const char *name; // the element the block makes
        const char *blocks;
        std::function<bool(const TElement &)> holds;
        TAString messages;
    };
    const Case cases[] = {
        // The junction's value marks it the user's; an unknown activity is left as it was.
        {"Z2",
         "\"Z2\" = ZONE\n JNCT-SILL = 0.33\n ACTIVITY = 99999\n..\n",
         [](const TElement &e) {
             return e.Get(Z::SBEMJNCT_SILL) == 0.33L && e.Get(Z::SBEMJNCT_SILLChecked) == 1;
         },
         {"invalid value for ACTIVITY : 99999"}},
        {"H",
         "\"H\" = HVAC-SYSTEM\n TYPE = single-duct vav\n SFP = 2.5\n FUEL-TYPE = Peat\n..\n",
         [](const TElement &e) {
             const auto &h = static_cast<const H &>(e);
             return h.GetSBEMChoiceIndexes().Type == 10 && h.Get(H::SBEMSpecificFanPower) == 2.5L;
         },
         {"invalid value for FUEL-TYPE : Peat"}},
        // A post-1998 boiler's 0.7 differs from the table's 0.65: the user's value.
        {"T",
         "\"T\" = DHW-GENERATOR\n HEAT-GEN-TYPE = Dedicated DHW boiler\n"
         " DHW-GEN-SEFF = 0.7\n..\n",
         [](const TElement &e) {
             return e.Get(Dhw::SBEMDHWEfficiencyChoice) == 1 &&
                    e.Get(Dhw::SBEMDHWEfficiency) == 0.7L;
         },
         {}},
        {"S",
         "\"S\" = SES\n SES-ORIENTATION = South-West\n SES-INCLINATION = 30\n"
         " COLOUR = blue\n..\n",
         [](const TElement &e) {
             return e.Get(TElemSolarCaptor::Orientation) == 225 &&
                    e.Get(TElemSolarCaptor::Incline) == 30;
         },
         {"unknown property in element S : COLOUR = blue"}},
        {"PV",
         "\"PV\" = PVS\n AREA = 10\n WATT-PEAK-TYPE = Policrystalline silicon\n..\n",
         [](const TElement &e) {
             return e.Get(TElemSysPhotoV::Area_B) == 10 &&
                    e.Get(TElemSysPhotoV::SBEMPVSType) == "C016F9C4-DBCA-4F1F-B7D8-982911EF04FD";
         },
         {}},
        {"Wind",
         "\"Wind\" = WIND-GENERATOR\n DIAMETER = 12\n HUB-HEIGHT = 20\n..\n",
         [](const TElement &e) {
             return e.Get(TElemSysWind::SBEMWindDiameter) == 12 &&
                    e.Get(TElemSysWind::SBEMWindHub) == 20;
         },
         {}},
        {"CHP",
         "\"CHP\" = CHP-GENERATOR\n HEAT-SSEER = 0.4\n HEAT-POWER-RATIO = 1,5\n..\n",
         [](const TElement &e) {
             return e.Get(TElemSysCHP::SBEMCHPEfficiency) == 0.4L &&
                    e.Get(TElemSysCHP::SBEMCHPHPRatio) == 0;
         },
         {"invalid float value for HEAT-POWER-RATIO : 1,5, set to 0"}},
        // A wall's bridge: L and PSI and the count as a linear bridge of the wall.
        {"B",
         "\"B\" = WALL-TM-BRIDGE\n L = 4\n PSI = 0.2\n..\n",
         [](const TElement &e) {
             return e.IsA(eltElemItemThermLin) && e.Get(TElemItemThermLin::Length) == 4 &&
                    e.Get(TElemItemThermLin::U_Value_Lin) == 0.2L;
         },
         {}},
        // A door without a construction: its type and count, no model, and the missing
        // reference reported.
        {"D",
         "\"D\" = DOOR\n TYPE = Vehicle Access Doors\n AREA = 2.5\n MULTIPLIER = 4\n..\n",
         [](const TElement &e) {
             bool notFound = false;
             const auto &d = static_cast<const TElemItemDoor &>(e);
             return d.GetSBEMTypeDoorIndex(notFound) == 1 && d.Get(TElemItemDoor::NbObjects) == 4 &&
                    d.Model() == nullptr;
         },
         {"unknown construction in DOOR block \"D\" : "}},
        // A window without a glass: its count, no model.
        {"Win",
         "\"Win\" = WINDOW\n AREA = 2\n MULTIPLIER = 3\n..\n",
         [](const TElement &e) {
             return e.IsA(eltElemItemWindow) && e.Get(TElemItemWindow::NbObjects) == 3 &&
                    e.Model() == nullptr;
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TImportedProject p = Import(Parents + c.blocks);
        ASSERT_TRUE(p.Ok) << p.ErrorText;
        const TElement *e = Find(*p.Building, c.name);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(c.holds(*e));
        EXPECT_EQ(p.Messages, c.messages);
    }
}

TEST_F(SBEMImportKinds, HotWaterLinksAfterTheSystemsAreRead) {
    // Two gas boiler systems of 0.8 and 0.9 set by the file: the boiler-using hot-water system
    // takes the one of its figure, else the nearest with a warning, else none with a warning.
    const std::string systems =
        "\"P\" = GENERAL\n..\n"
        "\"Eighty\" = HVAC-SYSTEM\n TYPE = Central heating using water: radiators\n"
        " HEAT-SOURCE = LTHW boiler\n FUEL-TYPE = Natural gas\n HEAT-GEN-SEFF = 0.8\n..\n"
        "\"Ninety\" = HVAC-SYSTEM\n TYPE = Central heating using water: radiators\n"
        " HEAT-SOURCE = LTHW boiler\n FUEL-TYPE = Natural gas\n HEAT-GEN-SEFF = 0.9\n..\n";
    struct Case {
        const char *efficiency;
        const char *chp;
        const char *chosen; // none: no link
        const char *message;
    } const cases[] = {
        {"0.8", "NO", "Eighty", nullptr},
        // |0.86 - 0.9| < |0.86 - 0.8|.
        {"0.86", "NO", "Ninety", "Warning: auto select HVAC Ninety for DHW T"},
        {"0.8", "YES", nullptr, "Warning: auto select HVAC not found for DHW T"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.efficiency) + " " + c.chp);
        const TImportedProject p =
            Import(systems +
                   "\"T\" = DHW-GENERATOR\n HEAT-GEN-TYPE = Using Central Heating boiler\n"
                   " HVAC-SYSTEM-EFF = " +
                   c.efficiency + "\n FUEL-TYPE = Natural gas\n CHP = " + c.chp + "\n..\n");
        ASSERT_TRUE(p.Ok) << p.ErrorText;
        const TElement *t = Find(*p.Building, "T");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Get(TElemSysHotWater::SBEMDHWHVAC),
                  c.chosen ? Find(*p.Building, c.chosen)->Guid() : "0");
        EXPECT_EQ(p.Messages, c.message ? TAString{c.message} : TAString{});
    }
}

} // namespace
} // namespace calv::test
