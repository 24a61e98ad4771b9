// The envelope's inputs, file keys, adjacency, construction, net area and checks.
#include "envelope_fixture.h"

#include <algorithm>
#include <array>
#include <tuple>

using namespace calv;
using namespace calv::test;

namespace {

// Adds nothing to the fixture: a test starts from one heated zone without any envelope and makes
// the walls, roofs, floors and further zones it needs.
class Envelope : public EnvelopeFixture {};

// ---- file keys -------------------------------------------------------------------------------

TEST_F(Envelope, WritesItsThirtyNineKeysInTableOrderWithTheirDefaults) {
    // Keys are padded to 17 characters before the equals sign, so SAir_Change_Night touches it and
    // longer keys push it to the right. The order is that of the table, not strictly alphabetical:
    // U_Value_Lin comes before U_Value. A wall without a reference writes no link line, so these
    // 39 lines are all there is.
    const std::vector<std::string> expected{
        "Absorption       = 0.9", "Afg              = 0",   "Against_P        = 0",
        "Against_S        = 0",   "Air_Change       = 1",   "Area_B           = 0",
        "B_Radiatif       = 0",   "BValue           = 0",   "BValueFixed      = 0",
        "Cm               = 50",  "Cm2              = 50",  "Depth            = 0",
        "Emissivity       = 0.9", "Fact_sol         = 0",   "GroundCalc       = 0",
        "Incline          = 90",  "Length           = 0",   "Orientation      = 180",
        "Perimeter        = 0",   "Pfg              = 0",   "RsiNull          = 0",
        "SAir_Change_Day  = 0",   "SAir_Change_Mean = 0",   "SAir_Change_Min  = 0",
        "SAir_Change_Night= 0",   "SBEMMETAL_CLADDING= 0",  "Temp_Adj         = 20",
        "Thickness        = 0",   "Type_ThermalBriges= 1",  "U_Element_calculated= 0",
        "U_Element_HRExt  = 0.7", "U_Element_HRInt  = 0.5", "U_Element_TempExt= -10",
        "U_Element_TempInt= 20",  "U_Element_Type   = ",    "U_Element_Width  = 0",
        "U_Value_Lin      = 0",   "U_Value          = 0.3", "VentilatedWall   = 0",
    };
    EXPECT_EQ(PropertyLines(AddWall(*zone)), expected);

    // Only the wall stands upright by default.
    EXPECT_EQ(AddRoof(*zone).Get(TElemEnveloppe::Incline), 0);
    EXPECT_EQ(AddFloor(*zone).Get(TElemEnveloppe::Incline), 0);
}

TEST_F(Envelope, KeysOfOlderFilesAreRead) {
    TElemEnvWalls &w = AddWall(*zone);
    // The old key held both adjacency fields in one code: of 23, the 2 goes to Against_P and the 3
    // to Against_S.
    EXPECT_TRUE(w.ReadProperty("against", "_Cbl_pi")); // code 23
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_P), 2);
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_S), 3);
    EXPECT_TRUE(w.ReadProperty("G_AREA", "12.5"));
    EXPECT_EQ(w.Get(TElemEnveloppe::Area_B), 12.5L);
    // An old air change is not put into the SAir field at once. It waits in LegacyAirChange,
    // because turning it into a flow takes the area and volume of the zone.
    EXPECT_TRUE(w.ReadProperty("Air_Change_Night", "0.3"));
    EXPECT_EQ(w.LegacyAirChange()[TElemEnveloppe::LegacyNight], 0.3L);
    EXPECT_TRUE(w.ReadProperty("type_thermalbriges", "4")); // keys ignore case
    EXPECT_EQ(w.Get(TElemEnveloppe::Type_ThermalBriges), 4);
    EXPECT_FALSE(w.ReadProperty("NoSuchKey", "1"));

    // The first link key read names the reference.
    EXPECT_TRUE(w.ReadProperty("elem_adj", "Cave"));
    EXPECT_TRUE(w.ReadProperty("floor_adj", "Dalle"));
    EXPECT_TRUE(w.ReadProperty("zone_adj", "Autre"));
    EXPECT_EQ(w.PendingReference(), "Cave");
}

// The conversion is left to AfterLoadResolve, when the zone's own keys have been read. A converted
// value replaces what the new key gave; where nothing can be converted, the new key's value
// stands.
TEST_F(Envelope, OldAirChangesBecomeFlowsPerFloorAreaOfAnUnheatedZone) {
    TElement &cave = AddGeneric(eltElemZoneBassment, *building, "Cave",
                                {{"Area_B", "100"}, {"Volume_net", "250"}});
    TElemEnvWalls &w = AddWall(cave);
    w.ReadProperty("air_change_day", "0.5");
    w.ReadProperty("air_change_min", "0");
    // The old minimum above is 0, so this 0.7 has to survive the conversion.
    w.ReadProperty("SAir_Change_Min", "0.7");
    w.AfterLoadResolve();
    // 0.5 1/h × 250 m³ / 100 m² = 1.25 m³/(h·m²); a value of 0 converts nothing.
    EXPECT_DOUBLE_EQ(w.Get(TElemEnveloppe::SAir_Change_Day), 1.25);
    EXPECT_DOUBLE_EQ(w.Get(TElemEnveloppe::SAir_Change_Min), 0.7);

    // With a volume but no area the flow per floor area would need a division by zero, so the old
    // 0.5 is dropped and the 0.9 read below stays.
    TElement &empty = AddGeneric(eltElemZoneBassment, *building, "Vide", {{"Volume_net", "250"}});
    TElemEnvWalls &w2 = AddWall(empty, "Mur 2");
    w2.ReadProperty("air_change_day", "0.5");
    w2.ReadProperty("SAir_Change_Day", "0.9");
    w2.AfterLoadResolve();
    EXPECT_DOUBLE_EQ(w2.Get(TElemEnveloppe::SAir_Change_Day), 0.9); // no area: as read
}

// ---- references and adjacency ----------------------------------------------------------------

TEST_F(Envelope, LinksAreResolvedAfterLoadingByAdjacency) {
    TElement &cave = TElement::Create(eltElemZoneBassment, *building, "Cave");
    TElemEnvFloor &slab = AddFloor(*zone, "Dalle");

    TElemEnvWalls &againstZone = AddWall(*zone, "Contre cave");
    againstZone.ReadProperty("Against_P", "3");
    againstZone.ReadProperty("elem_adj", "Cave");
    // Against_P decides what the pending name is looked up among: 3 means the zones, 1 the floors.
    // The name is cleared once resolved, and the link is written again from the name of the
    // element found.
    againstZone.AfterLoadResolve();
    EXPECT_EQ(againstZone.Reference(), &cave);
    EXPECT_EQ(againstZone.Get(TElemEnveloppe::Against_P), 3);
    EXPECT_EQ(againstZone.PendingReference(), "");
    EXPECT_EQ(PropertyLines(againstZone)[0], "elem_adj         = Cave");

    // A zone that is gone: outside air.
    TElemEnvWalls &lost = AddWall(*zone, "Perdu");
    lost.ReadProperty("Against_P", "3");
    // Set to a value other than 0 so that the fallback to outside air is seen to clear both
    // fields, not Against_P alone.
    lost.ReadProperty("Against_S", "4");
    lost.ReadProperty("elem_adj", "Disparue");
    lost.AfterLoadResolve();
    EXPECT_EQ(lost.Reference(), nullptr);
    EXPECT_EQ(lost.Get(TElemEnveloppe::Against_P), 0);
    EXPECT_EQ(lost.Get(TElemEnveloppe::Against_S), 0);

    // A wall on the ground keeps the ground without its floor, and takes it when found.
    TElemEnvWalls &ground = AddWall(*zone, "Enterré");
    ground.ReadProperty("Against_P", "1");
    ground.ReadProperty("floor_adj", "Disparue");
    ground.AfterLoadResolve();
    EXPECT_EQ(ground.Reference(), nullptr);
    EXPECT_EQ(ground.Get(TElemEnveloppe::Against_P), 1);
    TElemEnvWalls &onSlab = AddWall(*zone, "Sur dalle");
    onSlab.ReadProperty("Against_P", "1");
    // The floor is called "Dalle": the lookup by name ignores case.
    onSlab.ReadProperty("floor_adj", "dalle");
    onSlab.AfterLoadResolve();
    EXPECT_EQ(onSlab.Reference(), &slab);

    // Against outside air a link is not followed.
    TElemEnvWalls &outside = AddWall(*zone, "Dehors");
    outside.ReadProperty("elem_adj", "Cave");
    outside.AfterLoadResolve();
    EXPECT_EQ(outside.Reference(), nullptr);
    // Reading keys and resolving links does not mark the element as modified, so a project that
    // was only loaded does not look changed.
    EXPECT_FALSE(outside.Modified());
}

TEST_F(Envelope, ChoosingOrClearingAReferenceMovesTheAdjacency) {
    TElement &cave = TElement::Create(eltElemZoneBassment, *building, "Cave");
    TElemEnvFloor &slab = AddFloor(*zone, "Dalle");
    TElemEnvWalls &w = AddWall(*zone);
    // A leftover secondary code, there to show that choosing a zone resets it along with the move
    // to Against_P 3.
    w.Set(TElemEnveloppe::Against_S, 5);

    w.SetReference(&cave);
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_P), 3);
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_S), 0);
    EXPECT_TRUE(w.Modified());
    // What is lost decides where the adjacency goes: a zone leaves outside air, 0, while a floor,
    // further down, leaves the ground, 1. The same null reference thus has two outcomes, depending
    // on the one held before.
    w.SetReference(nullptr);
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_P), 0); // losing the zone: outside air

    w.SetReference(&slab);
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_P), 1);
    w.Set(TElemEnveloppe::Against_S, 2);
    // An empty name clears the reference as a null pointer does, and resets Against_S from 2 to 0
    // with it.
    w.SetReferenceByName("");
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_P), 1); // losing the floor: still the ground
    EXPECT_EQ(w.Get(TElemEnveloppe::Against_S), 0);
}

TEST_F(Envelope, CandidatesAreTheOtherZonesAndTheSiblingFloors) {
    TElement &cave = TElement::Create(eltElemZoneBassment, *building, "Cave");
    TElement &other = TElement::Create(eltElemZoneHeated, *building, "Bureaux");
    TElemEnvFloor &slab1 = AddFloor(*zone, "Dalle 1");
    AddWall(*zone, "Mur");
    TElemEnvFloor &slab2 = AddFloor(*zone, "Dalle 2");
    TElemEnvWalls &w = AddWall(*zone, "Mur 2");

    // Zones are offered in the order of the building, without the wall's own. Floors come from the
    // same parent only, and a floor never offers itself, as slab1 shows below.
    EXPECT_EQ(w.ListZoneCandidates(), (TElementList{&cave, &other}));
    EXPECT_EQ(w.ListFloorCandidates(), (TElementList{&slab1, &slab2}));
    EXPECT_EQ(slab1.ListFloorCandidates(), (TElementList{&slab2}));
    EXPECT_TRUE(w.CanReference(cave));
    EXPECT_FALSE(w.CanReference(*zone)); // its own zone
    // Only envelopes of heated zones look at other zones.
    EXPECT_TRUE(AddWall(cave, "Mur cave").ListZoneCandidates().empty());
}

TEST_F(Envelope, CanReferenceIsALookInTheCandidateLists) {
    // Answered without building the lists: it must agree with them for every pair, a trashed
    // floor, a floor of another zone, the envelope itself and a non-zone among them.
    TElement &cave = TElement::Create(eltElemZoneBassment, *building, "Cave");
    TElement &other = TElement::Create(eltElemZoneHeated, *building, "Bureaux");
    TElemEnvFloor &slab = AddFloor(*zone, "Dalle");
    TElemEnvFloor &gone = AddFloor(*zone, "Dalle jetée");
    // The trashed floor still exists as an object and can be passed to CanReference, yet neither
    // list may hold it.
    gone.MoveToTrash();
    TElemEnvFloor &otherSlab = AddFloor(other, "Dalle bureaux");
    TElemEnvWalls &w = AddWall(*zone, "Mur");
    TElemEnvWalls &caveWall = AddWall(cave, "Mur cave");
    const std::vector<TElement *> targets{&cave,      &other, zone,      &slab,         &gone,
                                          &otherSlab, &w,     &caveWall, building.get()};
    // Four envelopes against nine targets make 36 pairs. An element counts as listed when either
    // list holds it, since CanReference does not ask which of the two it would come from.
    for (TElemEnveloppe *e : std::vector<TElemEnveloppe *>{&w, &slab, &otherSlab, &caveWall})
        for (TElement *t : targets) {
            const TElementList zones = e->ListZoneCandidates();
            const TElementList floors = e->ListFloorCandidates();
            const bool listed = std::find(zones.begin(), zones.end(), t) != zones.end() ||
                                std::find(floors.begin(), floors.end(), t) != floors.end();
            EXPECT_EQ(e->CanReference(*t), listed) << e->Name() << " → " << t->Name();
        }
    // Fixed answers beside the comparison: two functions that were wrong in the same way would
    // agree in the loop above.
    EXPECT_TRUE(w.CanReference(slab));
    EXPECT_FALSE(w.CanReference(gone));
    EXPECT_TRUE(w.CanReference(other));
    EXPECT_FALSE(caveWall.CanReference(other));
}

TEST_F(Envelope, AdjacencyCodeAndBoundaryClassFollowWhatLiesBehind) {
    TElement &dbl = TElement::Create(eltElemZoneDblSkin, *building, "Double peau");
    TElement &serre = TElement::Create(eltElemZoneSerre, *building, "Serre");
    TElement &attic = TElement::Create(eltElemZoneRoof, *building, "Comble");
    TElement &heated = TElement::Create(eltElemZoneHeated, *building, "Bureaux");
    TElemEnvWalls &w = AddWall(*zone);
    // Puts the wall into one state and returns its code and class together. The reference goes
    // through the base class because the envelope's own SetReference would move Against_P:
    // clearing a zone there gives 0, and the case of 3 without a reference could not be set up.
    const auto code = [&](int p, int s, TElement *ref) {
        w.Set(TElemEnveloppe::Against_P, p);
        w.Set(TElemEnveloppe::Against_S, s);
        static_cast<TElement &>(w).TElement::SetReference(ref); // without the adjustment
        return std::tuple{w.AdjacencyCode(), w.BoundaryClass()};
    };
    using R = std::tuple<int, int>;
    EXPECT_EQ(code(0, 0, nullptr), (R{1, 1}));
    EXPECT_EQ(code(1, 0, nullptr), (R{2, 1}));
    // Indexed by Against_S, 0 to 8, for a wall with Against_P 2: 3 gives code 42 and 5 gives 6.
    // The codes are not in rising order, so they cannot be computed from the index. The boundary
    // class stays 2 throughout.
    const std::array<int, 9> unheated{3, 4, 41, 42, 43, 6, 44, 45, 46};
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ(code(2, s, nullptr), (R{unheated[static_cast<std::size_t>(s)], 2})) << s;
    // One past the table: the code falls back to 1, as for outside air, but the class still
    // follows Against_P and stays 2.
    EXPECT_EQ(code(2, 9, nullptr), (R{1, 2}));
    // With Against_P 3 the kind of the zone behind decides. A heated one gives code 9 and class 3,
    // the unheated ones a code of their own and class 2, and a missing one code 1 with class 2.
    EXPECT_EQ(code(3, 0, &heated), (R{9, 3}));
    EXPECT_EQ(code(3, 0, &dbl), (R{82, 2}));
    EXPECT_EQ(code(3, 0, &serre), (R{81, 2}));
    EXPECT_EQ(code(3, 0, &attic), (R{83, 2}));
    EXPECT_EQ(code(3, 0, nullptr), (R{1, 2}));
    EXPECT_EQ(code(4, 0, nullptr), (R{9, 2}));
    EXPECT_EQ(code(5, 0, nullptr), (R{3, 2}));
    EXPECT_EQ(code(6, 0, nullptr), (R{1, 3}));

    // Below 2 m a wall against the ground still counts as exposed.
    code(1, 0, nullptr);
    // The limit itself belongs to the deeper side: 2.0 gives class 2 and 1.99 gives class 1. The
    // label joins a letter for the kind, A for a roof, B for a wall and C for a floor, with this
    // class.
    w.Set(TElemEnveloppe::Depth, 2.0L);
    EXPECT_EQ(w.BoundaryClass(), 2);
    EXPECT_EQ(w.NormLabel(), "B2");
    w.Set(TElemEnveloppe::Depth, 1.99L);
    EXPECT_EQ(w.BoundaryClass(), 1);
    EXPECT_EQ(w.NormLabel(), "B1");
    EXPECT_EQ(AddRoof(*zone).NormLabel(), "A1");
    EXPECT_EQ(AddFloor(*zone).NormLabel(), "C1");
    code(3, 0, &heated);
    // Towards another heated zone the class is 3, for which there is no label.
    EXPECT_EQ(w.NormLabel(), "");
}

// ---- area and construction -------------------------------------------------------------------

TEST_F(Envelope, NetAreaTakesOffEveryComponent) {
    TElemEnvWalls &w = AddWall(*zone);
    w.Set(TElemEnveloppe::Area_B, 10.0L);
    AddGeneric(eltElemItemWindow, w, "Fenêtre", {{"Area_B", "1"}, {"NbObjects", "2"}});
    AddGeneric(eltElemItemStoreBox, w, "Caisson", {{"Area_B", "0.5"}, {"NbObjects", "3"}});
    // 10 − 1 × 2 (every window) − 0.5 × 3 (every box, as the box's own H counts them) = 6.5
    EXPECT_DOUBLE_EQ(w.NetArea(), 6.5);

    TElemEnvWalls &full = AddWall(*zone, "Plein");
    full.Set(TElemEnveloppe::Area_B, 10.0L);
    AddGeneric(eltElemItemDoor, full, "Porte", {{"Area_B", "4.999975"}, {"NbObjects", "2"}});
    // Remainder 0.00005 is below 0.00001 × 10: nothing is left.
    EXPECT_EQ(full.NetArea(), 0);
}

TEST_F(Envelope, LayeredConstructionComesFromTheMaterialList) {
    AddMaterial("{B}", 0.8L, 1000, 1000);
    AddMaterial("{I}", 0.04L);
    TElemEnvWalls &w = AddWall(*zone);
    // -1 marks a construction without layers, which keeps it apart from a computed value. The
    // checks further down rely on it: a capacity of -1 is reported as Cm <= 0.
    EXPECT_EQ(w.LayersUValue(), -1); // one empty entry: no layer
    EXPECT_EQ(w.LayersCm(), -1);
    // Identifiers and widths belong together by position. The third is not in the material list,
    // so its 0.3 m adds nothing to the resistance or the capacity.
    w.Set(TElemEnveloppe::U_Element_Type, TAString{"{B}", "{I}", "{unknown}"});
    w.Set(TElemEnveloppe::U_Element_Width, std::vector<long double>{0.2L, 0.1L, 0.3L});
    // R = 0.13 + 0.2/0.8 + 0.1/0.04 + 0.04 = 2.92; U = 1/2.92 = 0.342 → 0.34
    EXPECT_DOUBLE_EQ(w.LayersUValue(), 0.34);
    // The active depth of 0.1 m lies in the brick: 1000 × 1000 × 0.1 / 1000 = 100 kJ/(m²K).
    EXPECT_DOUBLE_EQ(w.LayersCm(), 100);
    EXPECT_DOUBLE_EQ(w.EffectiveUValue(), 0.3); // fixed until asked for the layers
    w.Set(TElemEnveloppe::U_Element_calculated, 1);
    EXPECT_DOUBLE_EQ(w.EffectiveUValue(), 0.34);
    EXPECT_DOUBLE_EQ(w.EffectiveCm2(), 100);
    // Against the ground there is no outer resistance: 1/2.88 = 0.347 → 0.35.
    w.Set(TElemEnveloppe::Against_P, 1);
    EXPECT_DOUBLE_EQ(w.LayersUValue(), 0.35);

    // The wall hands out one section with the two layers it could resolve; the unknown third is
    // left out. The copy is edited freely and changes nothing in the wall until it is set back.
    TMaterialEditInfo info = w.GetMaterialEditInfo();
    ASSERT_EQ(info.Sections.size(), 1u);
    EXPECT_EQ(info.Sections[0].size(), 2u);
    EXPECT_EQ(info.TempExt, -10);
    info.Sections[0].pop_back();
    info.TempExt = -12;
    // The notifications and the modified flag are cleared after the inputs set above, so that what
    // is seen below comes from SetMaterialEditInfo alone.
    services.Notifications.clear();
    w.SetModified(false);
    w.SetMaterialEditInfo(info);
    // Setting the info replaces the whole list: the layer removed from the copy is gone, and so is
    // the unknown one, which the copy never held.
    EXPECT_EQ(w.Get(TElemEnveloppe::U_Element_Type), (TAString{"{B}"}));
    EXPECT_EQ(w.Get(TElemEnveloppe::U_Element_TempExt), -12);
    EXPECT_TRUE(w.Modified());
    EXPECT_EQ(services.Notified(TNotification::Changed).size(), 1u); // once, at the end

    // What a save needs: every identifier named, known to the list or not.
    w.Set(TElemEnveloppe::U_Element_Type, TAString{"{B}", "{lost}"});
    TMaterialRefs used;
    w.CollectMaterials(used, true);
    ASSERT_GE(used.size(), 2u);
    EXPECT_EQ(used[0].first, "{B}");
    EXPECT_EQ(used[0].second, materials.Find("{B}"));
    EXPECT_EQ(used[1].first, "{lost}");
    // An identifier missing from the list comes with a null pointer, so users of the pairs must
    // test it before following it.
    EXPECT_EQ(used[1].second, nullptr);
}

TEST_F(Envelope, OldMaterialNumbersOfLayerListsBecomeIdentifiers) {
    AddMaterial("{NEW-1551}", 1).OldNumber = "1551";
    AddMaterial("{NEW-1200}", 1).OldNumber = "1200";
    TElemEnvWalls &w = AddWall(*zone);
    const auto convert = [&](TAString list) {
        w.Set(TElemEnveloppe::U_Element_Type, list);
        w.ConvertLegacyMaterialCodes();
        return w.Get(TElemEnveloppe::U_Element_Type);
    };
    // 1200 stays although a material carries that old number. Its place at the end is not the
    // reason: in the third list below the last entry is converted.
    EXPECT_EQ(convert({"1551", "1200"}), (TAString{"{NEW-1551}", "1200"}));
    EXPECT_EQ(convert({"1551"}), (TAString{"1551"})); // a single entry stays
    // A trailing blank does not hinder the match, while an entry that merely contains the number,
    // in braces, is left alone.
    EXPECT_EQ(convert({"{1551-long}", "1551 "}), (TAString{"{1551-long}", "{NEW-1551}"}));
    // Text, an empty entry and a number no material carries pass through unchanged, and the list
    // keeps its length, so the widths still fit by position.
    EXPECT_EQ(convert({"abc", "", "1552"}), (TAString{"abc", "", "1552"}));
    EXPECT_FALSE(w.Modified());
}

// ---- checks ----------------------------------------------------------------------------------

struct CheckCase {
    const char *What;
    TElementType Kind;
    int Norm;
    std::vector<std::pair<std::string, std::string>> Lines;
    std::vector<std::string> Messages;
};

TEST_F(Envelope, ChecksCollectTheirMessagesInOrder) {
    building->ReadProperty("NormForCalculus", "4"); // EN 13790 family for check 10
    // Inputs not named keep their defaults, such as U 0.3, Cm 50 and absorption 0.9, so a row
    // lists just what makes its checks fail or pass. The expected texts end in E, the name given
    // to every element in the loop.
    const std::vector<CheckCase> cases{
        {"a sound wall", eltElemEnvWalls, 0, {{"Area_B", "10"}}, {}},
        {"UK SBEM: no layer gives a capacity of -1",
         eltElemEnvWalls,
         6,
         {{"Area_B", "10"}, {"Absorption", "0"}, {"U_Element_calculated", "1"}},
         {"Cm <= 0 dans E", "Absorption <= 0 dans E", "Coefficient U calculé <= 0 dans E"}},
        {"no area", eltElemEnvRoof, 0, {{"Area_B", "0"}}, {"Surface <= 0 dans E"}},
        {"radiative balance without emissivity, fixed U of 0",
         eltElemEnvWalls,
         0,
         {{"Area_B", "10"}, {"B_Radiatif", "1"}, {"Emissivity", "0"}, {"U_Value", "0"}},
         {"\"Bilan radiatif\" et \"Emissivité\" ou \"Coeff d'absorption\" <= 0 E",
          "Coefficient U fixe <= 0 dans E"}},
        {"floor on the ground without ground data",
         eltElemEnvFloor,
         0,
         {{"Area_B", "10"}, {"Against_P", "1"}},
         {"Pertes par le sol à compléter dans E",
          "Avec CEN : \"Contre Terre\" et \"périmètre\" <= 0 dans E"}},
        {"floor with the ground table but no perimeter",
         eltElemEnvFloor,
         1,
         {{"Area_B", "10"}, {"Against_P", "1"}, {"GroundCalc", "1"}},
         {"Pertes par le sol à compléter dans E"}},
        {"the ground checks are not made under UK SBEM",
         eltElemEnvFloor,
         6,
         {{"Area_B", "10"}, {"Against_P", "1"}, {"GroundCalc", "1"}},
         {}},
        {"roof on the ground without perimeter",
         eltElemEnvRoof,
         0,
         {{"Area_B", "10"}, {"Against_P", "1"}},
         {"Avec CEN : \"Contre Terre\" et \"périmètre\" <= 0 dans E"}},
        {"a wall has no ground checks",
         eltElemEnvWalls,
         0,
         {{"Area_B", "10"}, {"Against_P", "1"}},
         {}},
    };
    for (const auto &c : cases) {
        auto &e = static_cast<TElemEnveloppe &>(TElement::Create(c.Kind, *zone, "E"));
        for (const auto &[key, value] : c.Lines)
            e.ReadProperty(key, value);
        TMessageList messages;
        // CheckSelf returns true when something is wrong, hence the comparison with a message list
        // that is not empty.
        EXPECT_EQ(e.CheckSelf(c.Norm, &messages), !c.Messages.empty()) << c.What;
        EXPECT_EQ(messages, c.Messages) << c.What;
        // Without a list the check stops at the first failure with the same answer.
        EXPECT_EQ(e.CheckSelf(c.Norm, nullptr), !c.Messages.empty()) << c.What;
        // Removed before the next row, so that the zone never holds two elements named E.
        e.Delete();
    }
}

TEST_F(Envelope, RemainingAreaBelowZeroIsReported) {
    TElemEnvWalls &w = AddWall(*zone, "E");
    w.Set(TElemEnveloppe::Area_B, 2.0L);
    // 2 − 1.5 × 2 = −1 m². The gross area is above 0, so the check on the area itself stays silent
    // and the remainder alone is reported.
    AddGeneric(eltElemItemWindow, w, "Fenêtre", {{"Area_B", "1.5"}, {"NbObjects", "2"}});
    TMessageList messages;
    EXPECT_TRUE(w.CheckSelf(0, &messages));
    EXPECT_EQ(messages, (TMessageList{"Surface restante < 0 dans E"}));
}

TEST_F(Envelope, UncertainInputsRegisterUnderTheirOverrideKeys) {
    TElemEnvWalls &w = AddWall(*zone);
    // Must come before the reads: an input registers when it is read through Get, whose results
    // are dropped here for that reason.
    services.Overrides.Start(true);
    w.Get(TElemEnveloppe::U_Value);
    w.Get(TElemEnveloppe::Length);
    w.Get(TElemEnveloppe::Area_B);
    // The override key is not always the field's name: U_Value and Length carry a 1 at the end,
    // Area_B does not. A lookup under the plain U_Value finds nothing.
    EXPECT_TRUE(services.Overrides.Find(w.OverrideKey("U_Value1")));
    EXPECT_TRUE(services.Overrides.Find(w.OverrideKey("Length1")));
    EXPECT_TRUE(services.Overrides.Find(w.OverrideKey("Area_B")));
    EXPECT_FALSE(services.Overrides.Find(w.OverrideKey("U_Value")));
}

} // namespace
