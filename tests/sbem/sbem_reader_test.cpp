// The SBEM importer: the reader's conversions, the blocks it builds elements from, and the
// detached project it hands over.
#include "building/building.h"
#include "building/heated_zone.h"
#include "core/model_list.h"
#include "envelope/door.h"
#include "envelope/envelope.h"
#include "envelope/thermal_bridge.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "sbem/sbem_reader.h"
#include "support/shipped_datamodule.h"
#include "systems/hot_water.h"
#include "systems/hvac.h"
#include "systems/solar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace calv::test {
namespace {

class SBEMReader : public ::testing::Test {
protected:
    TShippedDataModule module{"sbem-reader"};
    TSBEMDataReader reader;
    TAString Messages() const { return reader.MessageLines(); }
};

TEST_F(SBEMReader, NumbersAreLocaleFreeDecimalAndFinite) {
    struct Case {
        const char *text;
        bool ok;
        long double value;
    };
    const std::vector<Case> reals = {{"1.5", true, 1.5L}, {" -2 ", true, -2}, {"1e3", true, 1000},
                                     {"1,5", false, 0},   {"nan", false, 0},  {"inf", false, 0},
                                     {"1e999", false, 0}, {"", false, 0},     {"0x10", false, 0},
                                     {"1.5abc", false, 0}};
    // A locale with a decimal comma must change nothing.
    const std::string german = test::GermanLocale();
    ASSERT_FALSE(german.empty());
    const char *old = std::setlocale(LC_ALL, german.c_str());
    ASSERT_NE(old, nullptr);
    for (const Case &c : reals) {
        TSBEMDataReader r;
        const long double v = r.ReadFloat("AREA", c.text, 0.35L);
        EXPECT_EQ(v, c.ok ? c.value : 0.35L) << c.text;
        const TAString m = r.MessageLines();
        const TAString expected{"invalid float value for AREA : " + std::string(c.text) +
                                ", set to 0.35"};
        EXPECT_EQ(m, c.ok ? TAString{} : expected) << c.text;
    }
    if (old)
        std::setlocale(LC_ALL, "C");
    struct IntCase {
        const char *text;
        bool ok;
        int value;
    };
    const std::vector<IntCase> ints = {
        {"12", true, 12},         {"-3", true, -3},  {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"1.0", false, 0}, {"0x1", false, 0},
        {"1 2", false, 0}};
    for (const IntCase &c : ints) {
        TSBEMDataReader r;
        EXPECT_EQ(r.ReadInteger("MULTIPLIER", c.text, 7), c.ok ? c.value : 7) << c.text;
        const TAString expected{"invalid integer value for MULTIPLIER : " + std::string(c.text) +
                                ", set to 7"};
        EXPECT_EQ(r.MessageLines(), c.ok ? TAString{} : expected) << c.text;
    }
}

TEST_F(SBEMReader, NamesFoldAsciiCaseOnly) {
    static constexpr std::array<std::string_view, 3> names{"Exterior", "Underground", "Rōof"};
    EXPECT_EQ(reader.ReadEnum("TYPE", "UNDERGROUND", 0, names), 1);
    EXPECT_EQ(reader.ReadEnum("TYPE", "rŌof", 0, names), 0); // no folding beyond ASCII
    std::string name;
    reader.ReadEnumName("TYPE", "exterior", name, 1, names);
    EXPECT_EQ(name, "Exterior"); // the listed spelling
    reader.ReadEnumName("TYPE", "none", name, 1, names);
    EXPECT_EQ(name, "Underground");
    EXPECT_EQ(reader.ReadBool("FLAT-ROOF", "yes", 0), 1);
    bool horizontal = false;
    EXPECT_EQ(reader.ReadOrientation("ORIENTATION", "south-west", 0, horizontal), 225);
    EXPECT_FALSE(horizontal);
    EXPECT_EQ(reader.ReadOrientation("ORIENTATION", "HORIZONTAL", 10, horizontal), 10);
    EXPECT_TRUE(horizontal);
    EXPECT_EQ(reader.ReadOrientation("ORIENTATION", "Up", 10, horizontal), 10);
    const TSBEMRefName pairs[] = {{"A-CODE", "shown a"}, {"B-CODE", "shown b"}};
    EXPECT_EQ(reader.ReadRefIndex("K", "b-code", 0, pairs), 1);
    reader.ReadRefCode("K", "shown b", name, 0, pairs); // the shown name is no code
    EXPECT_EQ(name, "A-CODE");
    EXPECT_EQ(Messages(),
              (TAString{"invalid value for TYPE : rŌof", "invalid value for TYPE : none",
                        "invalid value for ORIENTATION : Up", "invalid value for K : shown b"}));
}

TEST_F(SBEMReader, ListsAndFloatLists) {
    struct Case {
        const char *text;
        TAString items;
    };
    const std::vector<Case> cases = {
        {"{ 1.5, 120 }", {"1.5", "120"}},
        {"{}", {}},
        {"{ }", {}},
        {"no braces", {}},
        {"{ open", {}},
        {"} before {", {}},
        {"{ \"a, b\" }", {"a", "b\""}}, // cut at every comma; an unclosed quote takes the rest
        {"{ 'x''y', \"q\" , plain }", {"x'y", "q", "plain"}},
        {"{ {1}, 2 }", {"{1}", "2"}}, // between the first { and the last }
    };
    for (const Case &c : cases) {
        TAString items;
        EXPECT_EQ(reader.ReadList(c.text, items, true), static_cast<int>(c.items.size())) << c.text;
        EXPECT_EQ(items, c.items) << c.text;
    }
    EXPECT_EQ(reader.ReadFloatList("CM", "{ 1.5, x }"), (std::vector<long double>{1.5L, 0}));
    EXPECT_EQ(Messages(), TAString{"invalid float value for CM : x, set to 0"});
}

// ---- the importer -------------------------------------------------------------------------------

class SBEMImport : public ::testing::Test {
protected:
    SBEMImport() { module.Dm->NewProject(); }
    // Imports the text (written to a file) into a detached project.
    TImportedProject Import(const std::string &text) {
        const std::string path = (module.Tmp.Path() / "in.inp").string();
        std::ofstream(path, std::ios::binary) << text;
        return ImportSBEMProject(path, module.Dm->Glazings());
    }
    static TElement *Child(const TElement &parent, const std::string &name) {
        for (const auto &c : parent.Children())
            if (c->Name() == name)
                return c.get();
        return nullptr;
    }
    static int Count(const TElement &parent, TElementType kind) {
        int n = 0;
        for (const auto &c : parent.Children())
            n += c->IsA(kind) ? 1 : 0;
        return n;
    }

    TReferenceDataModule module{"sbem-import", false};
};

const std::string Header = "\"P\" = GENERAL\n..\n";
const std::string Constructions = "\"C\" = CONSTRUCTION\n TYPE = U_VALUE\n U-VALUE = 0.3\n"
                                  " CM = { 1.5, 120 }\n METAL-CLADDING = YES\n..\n";

TEST_F(SBEMImport, ZonesWallsAndComponentsUnderTheirParents) {
    const TImportedProject p = Import(
        Header + Constructions +
        "\"G\" = GLASS\n U-VALUE = 2.0\n TOT-SOL-TRANS = 0.6\n LIG-SOL-TRANS = 0.7\n..\n"
        "\"Z1\" = ZONE\n MULTIPLIER = 3\n AREA = 83.3333333333333\n HEIGHT = 2.9\n..\n"
        "\"W1\" = WALL\n TYPE = Exterior\n TYPE-ENV = Wall\n ORIENTATION = South\n"
        " CONSTRUCTION = C\n AREA = 20\n..\n"
        "\"Win\" = WINDOW\n GLASS = G\n AREA = 2\n MULTIPLIER = 2\n SHADING-FACTOR = 0.25\n..\n"
        "\"D\" = DOOR\n TYPE = Vehicle Access Doors\n AREA = 4\n MULTIPLIER = 3\n"
        " CONSTRUCTION = C\n FRAME = 1\n..\n"
        "\"DB\" = DOOR-TM-BRIDGE\n L = 2\n PSI = 0.1\n MULTIPLIER = 3\n..\n"
        "\"DB2\" = DOOR-TM-BRIDGE\n L = 1\n..\n"
        "\"R\" = WALL\n TYPE = Unheated adjoining space\n TYPE-ENV = Roof\n"
        " ORIENTATION = Horizontal\n..\n"
        "\"Win2\" = WINDOW\n GLASS = G\n..\n"
        "\"F\" = WALL\n TYPE = Underground\n TYPE-ENV = Floor or Ceiling\n"
        " ORIENTATION = Horizontal\n FLAT-ROOF = YES\n..\n"
        "\"Bad\" = WALL\n TYPE-ENV = X\n..\n");
    ASSERT_TRUE(p.Ok) << p.ErrorText;
    const TElement &b = *p.Building;
    EXPECT_EQ(b.Get(TElemBuilding::NormForCalculus), static_cast<int>(NormSbem));
    auto *zone = KindCast<TElemZoneHeated>(Child(b, "Z1"));
    ASSERT_NE(zone, nullptr);
    // Three storeys of the zone's area and height each.
    EXPECT_EQ(zone->Get(TElemZoneHeated::AlevelsHeight),
              (std::vector<long double>{2.9L, 2.9L, 2.9L}));
    EXPECT_EQ(zone->Get(TElemZoneHeated::ALevelsArea_B).size(), 3u);
    TElement *wall = Child(*zone, "W1");
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(wall->IsA(eltElemEnvWalls));
    EXPECT_EQ(wall->Get(TElemEnveloppe::Orientation), 180);
    EXPECT_EQ(wall->Get(TElemEnveloppe::Incline), 90);
    EXPECT_EQ(wall->Get(TElemEnveloppe::GroundCalc), 1);
    ASSERT_NE(wall->Model(), nullptr);
    // CM { 1.5, 120 }: Cm then Cm2, as the writer puts them.
    EXPECT_EQ(wall->Get(TElemEnveloppe::Cm2), 120);
    EXPECT_EQ(wall->Get(TElemEnveloppe::Cm), 1.5L);
    EXPECT_EQ(wall->Get(TElemEnveloppe::U_Value), 0.3L);
    EXPECT_EQ(wall->Get(TElemEnveloppe::SBEMMETAL_CLADDING), 1);
    auto *win = KindCast<TElemItemWindow>(Child(*wall, "Win"));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Get(TElemItemWindow::NbObjects), 2);
    EXPECT_EQ(win->Get(TElemItemWindow::Shd.Factor), 0.75L);
    // The window names the glazing the import plans for it: among the lists, it is found.
    // Ug = (2.0 - 0.6) / 0.7 = 2.0 on an exterior wall.
    TGlazingList planned(module.Dm->Library()->GlazingList());
    for (const auto &g : p.NewGlazings)
        planned.Add(std::make_unique<TGlazing>(*g));
    const TReferenceView withPlanned(nullptr, &planned, nullptr);
    const TRefDataInstaller installed(withPlanned);
    ASSERT_NE(win->GetGlazing(), nullptr);
    EXPECT_NEAR(static_cast<double>(win->GetGlazing()->U), 2.0, 1e-12);
    EXPECT_EQ(win->GetGlazing()->Names[0], "SBEM G");
    auto *door = KindCast<TElemItemDoor>(Child(*wall, "D"));
    ASSERT_NE(door, nullptr);
    bool notFound = false;
    EXPECT_EQ(door->GetSBEMTypeDoorIndex(notFound), 1);
    EXPECT_EQ(door->Get(TElemItemDoor::NbObjects), 3);
    // DOOR-TM-BRIDGE L 2, PSI 0.1, MULTIPLIER 3: the door's own bridge of 6 m.
    EXPECT_EQ(door->Get(TElemItemDoor::Length), 6);
    EXPECT_EQ(door->Get(TElemItemDoor::U_Value_Lin), 0.1L);
    // The second one is a linear bridge of the wall, its PSI 0 and not the first one's.
    TElement *bridge = Child(*wall, "DB2");
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(bridge->IsA(eltElemItemThermLin));
    EXPECT_EQ(bridge->Get(TElemItemThermLin::Length), 1);
    EXPECT_EQ(bridge->Get(TElemItemThermLin::U_Value_Lin), 0);
    TElement *roof = Child(*zone, "R");
    ASSERT_NE(roof, nullptr);
    EXPECT_TRUE(roof->IsA(eltElemEnvRoof));
    EXPECT_EQ(roof->Get(TElemEnveloppe::Incline), 25);
    EXPECT_EQ(roof->Get(TElemEnveloppe::Against_P), 2);
    EXPECT_EQ(roof->Get(TElemEnveloppe::Against_S), 4);
    // The first window of glass G decided its Ug: no 2.2727 for the roof's window.
    auto *win2 = KindCast<TElemItemWindow>(Child(*roof, "Win2"));
    ASSERT_NE(win2, nullptr);
    EXPECT_EQ(win2->GetGlazing(), win->GetGlazing());
    TElement *floor = Child(*zone, "F");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->Get(TElemEnveloppe::Incline), 0);
    EXPECT_EQ(floor->Get(TElemEnveloppe::Against_P), 1);
    EXPECT_EQ(Child(*zone, "Bad"), nullptr);
    EXPECT_EQ(p.NewGlazings.size(), 1u);
    EXPECT_EQ(p.Models->Count(), 3); // wall and door of C, window of G
    EXPECT_EQ(
        p.Messages,
        (TAString{"unknown property in DOOR block : FRAME = 1", "invalid value for TYPE-ENV : X",
                  "invalid value for TYPE-ENV : X", "SKIPED WALL type for Bad : Unknown type"}));
}

TEST_F(SBEMImport, GlassUValueDecidedByTheFirstWindowsWall) {
    const std::string glass =
        "\"G\" = GLASS\n U-VALUE = 2.0\n TOT-SOL-TRANS = 0.6\n LIG-SOL-TRANS = 0.7\n..\n"
        "\"Z\" = ZONE\n..\n";
    // Towards an unheated space: 1 / (1/2 + 0.04 - 0.1) = 1 / 0.44 = 2.2727...
    const TImportedProject p =
        Import(Header + glass +
               "\"R\" = WALL\n TYPE = Unheated adjoining space\n TYPE-ENV = Wall\n..\n"
               "\"Win\" = WINDOW\n GLASS = G\n..\n");
    ASSERT_TRUE(p.Ok);
    ASSERT_EQ(p.NewGlazings.size(), 1u);
    EXPECT_NEAR(static_cast<double>(p.NewGlazings[0]->U), 1 / 0.44, 1e-12);

    // U 0.6 gives Ug 0; U 0.1 a negative one; U 0.6 + 0.7 × 20 = 14.6 gives Ug 20 whose
    // correction 1/20 + 0.04 - 0.1 = -0.01 divides by less than zero: model-less windows.
    for (const char *u : {"0.6", "0.1", "14.6"}) {
        const TImportedProject bad =
            Import(Header + "\"G\" = GLASS\n U-VALUE = " + u + "\n..\n\"Z\" = ZONE\n..\n" +
                   "\"R\" = WALL\n TYPE = Unheated adjoining space\n TYPE-ENV = Wall\n..\n"
                   "\"Win\" = WINDOW\n GLASS = G\n..\n\"Win2\" = WINDOW\n GLASS = G\n..\n");
        ASSERT_TRUE(bad.Ok) << u;
        const TElement &zone = *bad.Building->Children().back();
        const TElement &wall = *zone.Children().front();
        ASSERT_EQ(wall.ChildCount(), 2) << u;
        EXPECT_EQ(wall.GetChild(0)->Model(), nullptr) << u;
        EXPECT_EQ(wall.GetChild(1)->Model(), nullptr) << u;
        EXPECT_TRUE(bad.NewGlazings.empty()) << u;
        EXPECT_EQ(bad.Messages.size(), 1u) << u; // once for the glass
    }
}

TEST_F(SBEMImport, GlazingOfTheSameNameWithOtherValuesIsNumbered) {
    const TImportedProject p =
        Import(Header + "\"Gx\" = GLASS\n U-VALUE = 2.0\n TOT-SOL-TRANS = 0.6\n..\n"
                        "\"G\" = GLASS\n U-VALUE = 1.3\n TOT-SOL-TRANS = 0.6\n..\n"
                        "\"Z\" = ZONE\n..\n\"W\" = WALL\n TYPE-ENV = Wall\n..\n"
                        "\"A\" = WINDOW\n GLASS = Gx\n..\n\"B\" = WINDOW\n GLASS = g\n..\n");
    ASSERT_TRUE(p.Ok);
    // "SBEM Gx" starts like "SBEM G" and holds other values: another name.
    ASSERT_EQ(p.NewGlazings.size(), 2u);
    EXPECT_EQ(p.NewGlazings[0]->Names[0], "SBEM Gx");
    EXPECT_EQ(p.NewGlazings[1]->Names[0], "SBEM G 1");
}

TEST_F(SBEMImport, HeatCapacitiesOfTheConstructionReachTheWall) {
    // The writer puts "CM = { Cm, Cm2 }"; a file with one number gives it to both. Without Cm
    // the imported project could not be exported again ("Cm <= 0").
    struct Case {
        const char *cm;
        long double cm1, cm2;
    };
    for (const Case c : {Case{"{ 150, 40 }", 150, 40}, Case{"{ 75 }", 75, 75}}) {
        SCOPED_TRACE(c.cm);
        const TImportedProject p =
            Import(Header + "\"C\" = CONSTRUCTION\n TYPE = U_VALUE\n U-VALUE = 0.3\n CM = " + c.cm +
                   "\n..\n\"Z\" = ZONE\n..\n\"W\" = WALL\n TYPE-ENV = Wall\n CONSTRUCTION = C\n"
                   " AREA = 10\n..\n");
        ASSERT_TRUE(p.Ok) << p.ErrorText;
        const TElement *w = Child(*p.Building->Children().back(), "W");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Get(TElemEnveloppe::Cm), c.cm1);
        EXPECT_EQ(w->Get(TElemEnveloppe::Cm2), c.cm2);
        EXPECT_TRUE(p.Messages.empty());
    }
}

TEST_F(SBEMImport, ConstructionFaultsAndMissingReferences) {
    const TImportedProject p =
        Import(Header + "\"U\" = CONSTRUCTION\n TYPE = U-VALUES\n U-VALUE = 1\n..\n"
                        "\"C3\" = CONSTRUCTION\n TYPE = U_VALUE\n CM = { 1, 2, 3 }\n..\n"
                        "\"Z\" = ZONE\n..\n"
                        "\"W\" = WALL\n TYPE-ENV = Wall\n CONSTRUCTION = U\n AREA = 1,5\n..\n"
                        "\"W3\" = WALL\n TYPE-ENV = Wall\n CONSTRUCTION = C3\n..\n"
                        "\"Win\" = WINDOW\n GLASS = none\n..\n");
    ASSERT_TRUE(p.Ok);
    const TElement &zone = *p.Building->Children().back();
    const TElement *w = Child(zone, "W");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Model(), nullptr);
    EXPECT_EQ(w->Get(TElemEnveloppe::Area_B), 0);
    const TElement *w3 = Child(zone, "W3");
    ASSERT_NE(w3, nullptr);
    ASSERT_NE(w3->Model(), nullptr);
    EXPECT_EQ(w3->Get(TElemEnveloppe::Cm2), 0);
    EXPECT_EQ(p.Messages,
              (TAString{"INVALID type in CONSTRUCTION block : U-VALUES",
                        "Invalid List count for property in CONSTRUCTION block : CM = { 1, 2, 3 }",
                        "unknown construction in WALL block : U",
                        "invalid float value for AREA : 1,5, set to 0",
                        "unknown glass in WINDOW block : none"}));
}

TEST_F(SBEMImport, ComponentsWithoutParentAreSkipped) {
    const TImportedProject p =
        Import(Header + Constructions +
               "\"W0\" = WALL\n TYPE-ENV = Wall\n..\n"
               "\"Win0\" = WINDOW\n..\n\"D0\" = DOOR\n..\n\"B0\" = WALL-TM-BRIDGE\n..\n"
               "\"Z\" = ZONE\n..\n\"W\" = WALL\n TYPE-ENV = Wall\n..\n"
               "\"D\" = DOOR\n CONSTRUCTION = C\n..\n"
               "\"Z2\" = ZONE\n..\n"
               // The door belongs to the zone before: ZONE cleared it.
               "\"DB\" = DOOR-TM-BRIDGE\n L = 1\n PSI = 1\n..\n"
               "\"W2\" = WALL\n TYPE-ENV = Wall\n..\n\"DB2\" = DOOR-TM-BRIDGE\n..\n"
               "\"S\" = SMOKE-VENT\n..\n");
    ASSERT_TRUE(p.Ok);
    EXPECT_EQ(Count(*p.Building, eltElemZoneHeated), 2);
    const TElement &z = *Child(*p.Building, "Z");
    ASSERT_NE(Child(z, "W"), nullptr);
    EXPECT_EQ(Child(z, "W")->ChildCount(), 1); // the door only
    EXPECT_EQ(
        p.Messages,
        (TAString{"skiping block type [WALL] : W0", "skiping block type [WINDOW] : Win0",
                  "skiping block type [DOOR] : D0", "skiping block type [WALL-TM-BRIDGE] : B0",
                  "skiping block type [DOOR-TM-BRIDGE] : DB",
                  "skiping block type [DOOR-TM-BRIDGE] : DB2",
                  "skiping block type [SMOKE-VENT] : S"}));
}

TEST_F(SBEMImport, NamesEmptyAndRepeated) {
    const TImportedProject p =
        Import(Header + "\"\" = ZONE\n..\n\"\" = ZONE\n..\n\"A\" = ZONE\n..\n\"a\" = ZONE\n..\n");
    ASSERT_TRUE(p.Ok);
    ASSERT_EQ(Count(*p.Building, eltElemZoneHeated), 4);
    const std::string first = p.Building->GetChild(0)->Name();
    const std::string second = p.Building->GetChild(1)->Name();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(second, first + " 1");
    EXPECT_EQ(p.Building->GetChild(3)->Name(), "a"); // kept
    EXPECT_EQ(p.Messages, (TAString{"empty name in ZONE block, named " + first,
                                    "empty name in ZONE block, named " + second,
                                    "repeated name in ZONE block : a"}));
}

TEST_F(SBEMImport, UnnamedBlocksAreNamedWithOneLookUpEach) {
    // 20,000 unnamed walls in one zone, and after every 100th one a wall named ahead of them
    // ("base 2i + 100", above any name given so far): each unnamed wall tries one name, or one
    // more for each such name in its way.
    // Trying every suffix from the start again would take about 20,000² / 2 look-ups.
    constexpr int Walls = 20000;
    std::string text = Header + Constructions + "\"Z\" = ZONE\n..\n";
    const std::string wall = " TYPE-ENV = Wall\n CONSTRUCTION = \"C\"\n..\n";
    int named = 0;
    for (int i = 0; i < Walls; ++i) {
        text += "\"\" = WALL\n" + wall;
        if (i % 100 == 50) {
            text += "\"{base} " + std::to_string(2 * i + 100) + "\" = WALL\n" + wall;
            ++named;
        }
    }
    // The walls' base name is the kind's display name, in the language the test runs in.
    const std::string base = TElement::CreateModel(eltElemEnvWalls, {})->Name();
    for (std::size_t at; (at = text.find("{base}")) != std::string::npos;)
        text.replace(at, 6, base);
    const std::string path = (module.Tmp.Path() / "walls.inp").string();
    std::ofstream(path, std::ios::binary) << text;

    TSBEMDataReader reader(&module.Dm->Glazings());
    const TImportedProject p = ImportSBEMProjectWith(reader, path);
    ASSERT_TRUE(p.Ok) << p.ErrorText;
    const TElement *zone = Child(*p.Building, "Z");
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(Count(*zone, eltElemEnvWalls), Walls + named);
    // Every name once: the base, then "base 1" and on, passing over the names given.
    std::set<std::string> names;
    for (const auto &c : zone->Children())
        names.insert(c->Name());
    EXPECT_EQ(names.size(), static_cast<std::size_t>(Walls + named));
    EXPECT_EQ(zone->GetChild(0)->Name(), base);
    EXPECT_EQ(zone->GetChild(1)->Name(), base + " 1");
    // One look-up per block (the zone's, the walls'), one more per name given in the way.
    EXPECT_LE(reader.NameLookups(), static_cast<std::uint64_t>(1 + Walls + 2 * named));
}

TEST_F(SBEMImport, SystemsAndTheirLinks) {
    const TImportedProject p = Import(
        Header + "\"SES0\" = SES\n..\n"
                 "\"Zones without HVAC system\" = HVAC-SYSTEM\n TYPE = No Heating or Cooling\n"
                 " HEAT-GEN-SEFF = 0.1\n..\n"
                 "\"Z0\" = ZONE\n..\n"
                 "\"H\" = HVAC-SYSTEM\n TYPE = Central heating using water: radiators\n"
                 " HEAT-SOURCE = LTHW boiler\n FUEL-TYPE = Natural gas\n..\n"
                 "\"Z1\" = ZONE\n DHW-GENERATOR = Tank\n..\n"
                 "\"Tank\" = DHW-GENERATOR\n HEAT-GEN-TYPE = Using Central Heating boiler\n"
                 " FUEL-TYPE = Natural gas\n..\n"
                 "\"SES1\" = SES\n..\n"
                 "\"Z2\" = ZONE\n DHW-GENERATOR = tank\n..\n"
                 "\"Z3\" = ZONE\n DHW-GENERATOR = H\n..\n");
    ASSERT_TRUE(p.Ok) << p.ErrorText;
    const TElement &b = *p.Building;
    EXPECT_EQ(Count(b, eltElemSysHVAC), 1);
    const TElement *h = Child(b, "H");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Child(b, "Z0")->Get(TElemZoneHeated::SBEMZoneSelectedHVAC), "");
    EXPECT_EQ(Child(b, "Z1")->Get(TElemZoneHeated::SBEMZoneSelectedHVAC), h->Guid());
    // The zone before its generator finds none; one after finds it ignoring case; an HVAC
    // system of that name is no hot-water system.
    const TElement *tank = Child(b, "Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(Child(b, "Z1")->Get(TElemZoneHeated::SBEMZoneSelectedDHW), "");
    EXPECT_EQ(Child(b, "Z2")->Get(TElemZoneHeated::SBEMZoneSelectedDHW), tank->Guid());
    EXPECT_EQ(Child(b, "Z3")->Get(TElemZoneHeated::SBEMZoneSelectedDHW), "");
    EXPECT_EQ(Child(b, "SES0")->Get(TElemSolarCaptor::SBEMSESDHW), "");
    EXPECT_EQ(Child(b, "SES1")->Get(TElemSolarCaptor::SBEMSESDHW), tank->Guid());
    // The boiler-using tank is linked to the gas system.
    EXPECT_EQ(tank->Get(TElemSysHotWater::SBEMDHWHVAC), h->Guid());
    EXPECT_NE(std::find(p.Messages.begin(), p.Messages.end(),
                        "DHW-GENERATOR \"Tank\" not found for zone Z1"),
              p.Messages.end());
    EXPECT_NE(std::find(p.Messages.begin(), p.Messages.end(),
                        "DHW-GENERATOR \"H\" not found for zone Z3"),
              p.Messages.end());
}

TEST_F(SBEMImport, StoreysAtTheLimitAndOneAbove) {
    const auto zone = [&](const std::string &multiplier) {
        return Import(Header + "\"Z\" = ZONE\n MULTIPLIER = " + multiplier + "\n..\n");
    };
    const TImportedProject at = zone(std::to_string(SBEMImportLimits::MaxStoreys));
    ASSERT_TRUE(at.Ok);
    EXPECT_EQ(at.Building->GetChild(0)->Get(TElemZoneHeated::AlevelsHeight).size(),
              static_cast<std::size_t>(SBEMImportLimits::MaxStoreys));
    const TImportedProject over = zone(std::to_string(SBEMImportLimits::MaxStoreys + 1));
    EXPECT_FALSE(over.Ok);
    EXPECT_EQ(over.Building, nullptr);
    EXPECT_NE(over.ErrorText.find("in.inp, "), std::string::npos) << over.ErrorText;
    // Not a 32-bit integer: the default of one storey, with the message.
    const TImportedProject big = zone("2147483648");
    ASSERT_TRUE(big.Ok);
    EXPECT_EQ(big.Messages,
              TAString{"invalid integer value for MULTIPLIER : 2147483648, set to 1"});
    // Below one: a single storey of 0.
    const TImportedProject none = zone("0");
    ASSERT_TRUE(none.Ok);
    EXPECT_EQ(none.Building->GetChild(0)->Get(TElemZoneHeated::AlevelsHeight),
              std::vector<long double>{0});
}

TEST_F(SBEMImport, StoreysOfAllZonesAtTheLimitAndOneAbove) {
    // Zones of MaxStoreys each up to the total, then one of a single storey more: each storey
    // is held per zone, so the total is bounded apart from the count of objects.
    constexpr std::size_t per = SBEMImportLimits::MaxStoreys;
    constexpr std::size_t zones = SBEMImportLimits::MaxTotalStoreys / per;
    static_assert(zones * per == SBEMImportLimits::MaxTotalStoreys);
    std::string text = Header;
    for (std::size_t i = 0; i < zones; ++i)
        text += "\"Z\" = ZONE\n MULTIPLIER = " + std::to_string(per) + "\n..\n";
    const TImportedProject at = Import(text);
    ASSERT_TRUE(at.Ok) << at.ErrorText;
    EXPECT_EQ(Count(*at.Building, eltElemZoneHeated), static_cast<int>(zones));
    // Lines 1-2 the GENERAL block, then three lines per zone: the last zone's header is on
    // line 3 + 3 × zones, and its ".." on the next, where the count is known.
    text += "\"Last\" = ZONE\n..\n";
    const TImportedProject over = Import(text);
    EXPECT_FALSE(over.Ok);
    EXPECT_EQ(over.Building, nullptr);
    EXPECT_NE(over.ErrorText.find("in.inp, "), std::string::npos) << over.ErrorText;
    EXPECT_NE(over.ErrorText.find(" " + std::to_string(4 + 3 * zones) + ")"), std::string::npos)
        << over.ErrorText;
}

TEST_F(SBEMImport, ModelNamesFollowTheLibrarysRule) {
    // One construction per kind that uses it: "C" for the wall, then the roof's and the door's
    // take suffixes after the highest of their base, "C.3" included.
    const TImportedProject p = Import(
        Header +
        "\"C\" = CONSTRUCTION\n TYPE = U_VALUE\n..\n\"C.3\" = CONSTRUCTION\n TYPE = U_VALUE\n..\n"
        "\"Z\" = ZONE\n..\n\"W\" = WALL\n TYPE-ENV = Wall\n CONSTRUCTION = C\n..\n"
        "\"D\" = DOOR\n CONSTRUCTION = C\n..\n"
        "\"W3\" = WALL\n TYPE-ENV = Wall\n CONSTRUCTION = C.3\n..\n"
        "\"R\" = WALL\n TYPE-ENV = Roof\n CONSTRUCTION = c\n..\n"
        "\"F\" = WALL\n TYPE-ENV = Floor or Ceiling\n CONSTRUCTION = C.3\n..\n");
    ASSERT_TRUE(p.Ok);
    // By hand: C; C again takes .1; C.3 stays; c after the highest C (3) is c.4; C.3 again C.5.
    const TAString expected{"C", "C.1", "C.3", "c.4", "C.5"};
    // The library's own walk, given the names as read in the same order, agrees.
    const TAString asRead{"C", "C", "C.3", "c", "C.3"};
    TModelList library;
    ASSERT_EQ(p.Models->Count(), 5);
    for (int i = 0; i < p.Models->Count(); ++i) {
        const TElement &m = p.Models->GetEntry(i)->Model();
        library.AddModel(
            TElement::CreateModel(m.ElementType(), asRead[static_cast<std::size_t>(i)]));
        EXPECT_EQ(m.Name(), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(m.Name(), library.GetEntry(i)->Model().Name()) << i;
    }
}

TEST_F(SBEMImport, HostileFilesImportOrFailWithTheirMessage) {
    std::mt19937 random(5);
    std::string noise(1 << 16, '\0');
    for (char &c : noise)
        c = static_cast<char>(random() % 255 + 1); // no NUL: the grammar itself must cope
    std::string manyObjects;
    for (int i = 0; i < 1000000; ++i)
        manyObjects += "\"s\" = SMOKE-VENT\n..\n"; // skipped blocks count too
    std::string systems = Header;
    for (int i = 0; i < 20000; ++i)
        systems += "\"H" + std::to_string(i) +
                   "\" = HVAC-SYSTEM\n TYPE = Central heating using water: radiators\n"
                   " FUEL-TYPE = Natural gas\n..\n";
    for (int i = 0; i < 20000; ++i)
        systems += "\"D" + std::to_string(i) +
                   "\" = DHW-GENERATOR\n HEAT-GEN-TYPE = Using Central Heating boiler\n"
                   " FUEL-TYPE = Natural gas\n HVAC-SYSTEM-EFF = 0." +
                   std::to_string(i % 97) + "\n..\n";
    struct Case {
        const char *what;
        std::string bytes;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"40 MiB", std::string(40u << 20, ' '), false},
        {"random bytes", noise, true},
        {"a NUL", Header + std::string(1, '\0'), false},
        {"unclosed quotes and controls", "\"Z\x01 = ZONE\n K = \"x\n\"W\" = WALL\n", true},
        {"an unknown object without ..", Header + "\"X\" = THING\n K = 1\n\"Z\" = ZONE\n..\n",
         true},
        {"1,000,000 objects", manyObjects, false},
        {"20,000 boiler-using hot-water and 20,000 HVAC systems", systems, true},
    };
    for (const Case &c : cases) {
        const TImportedProject p = Import(c.bytes);
        if (c.ok) {
            EXPECT_TRUE(p.Ok || p.ErrorText.find("in.inp") != std::string::npos)
                << c.what << ": " << p.ErrorText;
        } else {
            EXPECT_FALSE(p.Ok) << c.what;
            EXPECT_NE(p.ErrorText.find("in.inp"), std::string::npos) << c.what;
            EXPECT_EQ(p.Building, nullptr) << c.what;
            EXPECT_TRUE(p.NewGlazings.empty()) << c.what;
        }
    }
}

} // namespace
} // namespace calv::test
