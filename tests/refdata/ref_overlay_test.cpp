// A library shared read-only, a project's overlay on it and the view of both: what a project's
// blocks bring stays in its overlay, a new revision leaves the old one whole, and the lists read
// on first use are read once by whichever thread comes first.
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace calv::test {
namespace {

const std::string G1 = "{11111111-0000-4000-8000-000000000001}";
const std::string G2 = "{11111111-0000-4000-8000-000000000002}";

TMaterial &AddMaterial(TMaterialList &list, const std::string &id, long double conductivity) {
    auto m = std::make_unique<TMaterial>(&list);
    m->uqId = id;
    m->Names.assign(4, id + " name");
    m->Conductivity = conductivity;
    m->idGroup = list.GroupIndex("_Masonry");
    return list.Add(std::move(m));
}

// Stations Lausanne (Te_min -6) and Sion; glazings G1 (U 1.1); materials M1 (λ 0.5) and the
// composite C1 of 0.2 m of M1.
std::shared_ptr<const TReferenceLibrary> SmallLibrary() {
    auto stations = std::make_shared<TMeteoList>();
    for (const auto &[name, teMin] : {std::pair{"Lausanne", -6.0L}, std::pair{"Sion", -8.0L}}) {
        auto m = std::make_unique<TMeteo>();
        m->Te_min = teMin;
        stations->Add(name, std::move(m));
    }
    auto glazings = std::make_shared<TGlazingList>("", "");
    glazings->SetUserFileWritable(false);
    auto g = std::make_unique<TGlazing>(*glazings);
    g->uqId = G1;
    g->U = 1.1L;
    g->Names.assign(4, "Double");
    glazings->Add(std::move(g));
    auto materials = std::make_shared<TMaterialList>();
    TMaterial &m1 = AddMaterial(*materials, "{MAT-1}", 0.5L);
    TMaterial &c1 = AddMaterial(*materials, "{COMP-1}", 0);
    c1.AddLayer(&m1, 0.2L);
    return std::make_shared<TReferenceLibrary>(stations, glazings, materials);
}

// The blocks of a project that brings the station Testville, its own glazing G2 and material
// M2, G1 and M1 again with other values, and C1 made of M2.
const std::vector<std::string> ProjectBlocks = {"BEGIN METEO",
                                                "  station=Testville",
                                                "  Te_min=-3",
                                                "END",
                                                "BEGIN GLAZINGS",
                                                "  BEGIN " + G1,
                                                "    display-fr=Autre",
                                                "    Kie=2.5",
                                                "  END",
                                                "  BEGIN " + G2,
                                                "    display-fr=Triple",
                                                "    Kie=0.6",
                                                "  END",
                                                "END",
                                                "BEGIN MATERIALS",
                                                "  BEGIN {MAT-1}",
                                                "    display-fr=MAT-1 name",
                                                "    IsComposite=0",
                                                "    Conductivity=9",
                                                "  END",
                                                "  BEGIN {MAT-2}",
                                                "    display-fr=MAT-2 name",
                                                "    IsComposite=0",
                                                "    Conductivity=0.04",
                                                "  END",
                                                "  BEGIN {COMP-1}",
                                                "    display-fr=COMP-1 name",
                                                "    IsComposite=1",
                                                "    UqNameList={MAT-2}",
                                                "    Thickness=0.1",
                                                "  END",
                                                "END"};

// Reads the project's three blocks into the overlay.
void ReadBlocks(TReferenceOverlay &overlay) {
    std::size_t pos = 1;
    overlay.Stations().ReadFromProject(ProjectBlocks, pos);
    ASSERT_EQ(pos, 4u);
    pos = 5;
    overlay.Glazings().ReadFromProject(ProjectBlocks, pos);
    ASSERT_EQ(pos, 14u);
    pos = 15;
    overlay.Materials().ReadFromProject(ProjectBlocks, pos, nullptr, {});
    ASSERT_EQ(pos, ProjectBlocks.size());
}

TEST(ReferenceOverlay, WhatAProjectBringsStaysInItsOverlay) {
    const auto library = SmallLibrary();
    TReferenceOverlay overlay(library);
    ReadBlocks(overlay);

    // The overlay answers for both: the library's entries first, as they are, then its own.
    const TMeteoList &stations = overlay.Stations();
    ASSERT_EQ(stations.Count(), 3u);
    EXPECT_EQ(stations.Name(2), "Testville");
    EXPECT_EQ(stations.Find("testville")->Te_min, -3);
    EXPECT_EQ(stations.Find("Lausanne"), library->Stations().Find("Lausanne"));
    EXPECT_EQ(stations.IndexOf("Testville"), 2);
    const TGlazingList &glazings = overlay.Glazings();
    ASSERT_EQ(glazings.Count(), 2u);
    EXPECT_EQ(glazings.Find(G1), library->Glazings().Find(G1));
    EXPECT_EQ(glazings.Find(G1)->U, 1.1L); // a known glazing never changes
    EXPECT_EQ(glazings.Find("Triple")->U, 0.6L);
    EXPECT_EQ(&glazings.Item(1), glazings.Find(G2));
    const TMaterialList &materials = overlay.Materials();
    ASSERT_EQ(materials.Count(), 3);
    EXPECT_EQ(materials.Find("{MAT-1}"), library->Materials().Find("{MAT-1}"));
    EXPECT_EQ(materials.Find("{MAT-1}")->Conductivity, 0.5L);
    // The project's layers replace the known composite's, for the overlay alone, in its place.
    const TMaterial *c1 = materials.Find("{COMP-1}");
    ASSERT_NE(c1, nullptr);
    EXPECT_NE(c1, library->Materials().Find("{COMP-1}"));
    EXPECT_EQ(&materials.Item(1), c1);
    ASSERT_EQ(c1->Layers.size(), 1u);
    EXPECT_EQ(c1->Layers[0].Material, materials.Find("{MAT-2}"));
    EXPECT_EQ(c1->GetThickness(), 0.1L);
    EXPECT_EQ(materials.Find("{COMP-1} name"), c1); // its names are the library's

    // The library is as it was.
    EXPECT_EQ(library->Stations().Count(), 2u);
    EXPECT_EQ(library->Stations().Find("Testville"), nullptr);
    EXPECT_EQ(library->Glazings().Count(), 1u);
    EXPECT_EQ(library->Glazings().Find(G2), nullptr);
    EXPECT_EQ(library->Materials().Count(), 2);
    const TMaterial *libraryC1 = library->Materials().Find("{COMP-1}");
    ASSERT_EQ(libraryC1->Layers.size(), 1u);
    EXPECT_EQ(libraryC1->Layers[0].Material, library->Materials().Find("{MAT-1}"));
    EXPECT_EQ(libraryC1->GetThickness(), 0.2L);

    // Emptied, the overlay answers as the library does.
    overlay.Stations().Clear();
    overlay.Glazings().Clear();
    overlay.Materials().Clear();
    EXPECT_TRUE(overlay.Empty());
    EXPECT_EQ(overlay.Stations().Find("Testville"), nullptr);
    EXPECT_EQ(overlay.Glazings().Count(), 1u);
    EXPECT_EQ(overlay.Materials().Find("{COMP-1}"), libraryC1);
}

TEST(ReferenceOverlay, OnANewRevisionItKeepsWhatTheRevisionLacks) {
    const auto first = SmallLibrary();
    TReferenceOverlay overlay(first);
    ReadBlocks(overlay);

    // The next revision: G2 with a U of its own, M1 at λ 0.7, without Sion.
    auto glazings = std::shared_ptr<TGlazingList>(first->Glazings().Clone());
    auto g2 = std::make_unique<TGlazing>(*glazings);
    g2->uqId = G2;
    g2->U = 0.9L;
    glazings->Add(std::move(g2));
    auto materials = std::shared_ptr<TMaterialList>(first->Materials().Clone());
    materials->Find("{MAT-1}")->Conductivity = 0.7L;
    auto stations = std::make_shared<TMeteoList>();
    stations->Add("Lausanne", std::make_unique<TMeteo>(*first->Stations().Find("Lausanne")));
    const auto second = first->With(stations, glazings, materials);

    const auto moved = overlay.RebasedOn(second);
    EXPECT_EQ(moved->Library(), second);
    // G2 is the revision's now; Testville and M2 stay the project's.
    EXPECT_EQ(moved->Glazings().Find(G2)->U, 0.9L);
    EXPECT_EQ(moved->Glazings().Count(), 2u);
    ASSERT_NE(moved->Stations().Find("Testville"), nullptr);
    EXPECT_EQ(moved->Stations().Find("Sion"), nullptr);
    EXPECT_EQ(moved->Materials().Find("{MAT-1}")->Conductivity, 0.7L);
    const TMaterial *m2 = moved->Materials().Find("{MAT-2}");
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(m2->Owner, &moved->Materials());
    // C1 still has the project's layers, naming the moved overlay's M2.
    const TMaterial *c1 = moved->Materials().Find("{COMP-1}");
    ASSERT_EQ(c1->Layers.size(), 1u);
    EXPECT_EQ(c1->Layers[0].Material, m2);
    EXPECT_NE(c1, second->Materials().Find("{COMP-1}"));
    // The overlay it came from is untouched.
    EXPECT_EQ(overlay.Glazings().Find(G2)->U, 0.6L);
    EXPECT_EQ(overlay.Materials().Find("{COMP-1}")->Layers[0].Material,
              overlay.Materials().Find("{MAT-2}"));
}

TEST(ReferenceOverlay, AFlatCopyHoldsEveryEntryAndNamesItsOwnLayers) {
    const auto library = SmallLibrary();
    TReferenceOverlay overlay(library);
    ReadBlocks(overlay);
    const std::unique_ptr<TMaterialList> materials = overlay.Materials().Clone();
    ASSERT_EQ(materials->Count(), 3);
    EXPECT_EQ(materials->Base(), nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(materials->Item(i).uqId, overlay.Materials().Item(i).uqId) << i;
        EXPECT_EQ(materials->Item(i).Owner, materials.get()) << i;
    }
    const TMaterial *c1 = materials->Find("{COMP-1}");
    ASSERT_EQ(c1->Layers.size(), 1u);
    EXPECT_EQ(c1->Layers[0].Material, materials->Find("{MAT-2}"));
    // Changing the copy changes nothing it was made from.
    materials->Find("{MAT-2}")->Conductivity = 1;
    EXPECT_EQ(overlay.Materials().Find("{MAT-2}")->Conductivity, 0.04L);

    const std::unique_ptr<TGlazingList> glazings = overlay.Glazings().Clone();
    ASSERT_EQ(glazings->Count(), 2u);
    EXPECT_EQ(glazings->Find(G2)->Owner, glazings.get());
    const std::unique_ptr<TMeteoList> stations = overlay.Stations().Clone();
    ASSERT_EQ(stations->Count(), 3u);
    EXPECT_EQ(stations->Name(2), "Testville");
    EXPECT_NE(stations->Find("Testville"), overlay.Stations().Find("Testville"));
}

TEST(ReferenceView, KeepsItsRevisionWholeWhateverItsGiverDoesNext) {
    auto library = SmallLibrary();
    const TMeteo *before = library->Stations().Find("Lausanne");
    const TReferenceView view(library);
    // The giver moves on to a revision with another Lausanne and lets go of the first.
    auto stations = std::make_shared<TMeteoList>();
    auto other = std::make_unique<TMeteo>();
    other->Te_min = -12;
    stations->Add("Lausanne", std::move(other));
    library = library->With(stations, {}, {});
    EXPECT_EQ(library->Stations().Find("Lausanne")->Te_min, -12);
    // The view still reads the revision it was given, every record of it alive.
    EXPECT_EQ(view.FindStation("Lausanne"), before);
    EXPECT_EQ(view.FindStation("Lausanne")->Te_min, -6);
    EXPECT_EQ(view.FindGlazing(G1)->U, 1.1L);
    EXPECT_EQ(view.FindMaterial("{COMP-1}")->Layers[0].Material, view.FindMaterial("{MAT-1}"));
    // A view without lists finds nothing.
    const TReferenceView none;
    EXPECT_EQ(none.FindStation("Lausanne"), nullptr);
    EXPECT_EQ(none.FindGlazing(G1), nullptr);
    EXPECT_EQ(none.FindMaterial("{MAT-1}"), nullptr);
}

// Every thread that first needs what a library reads on first use gets what one reading gave.
TEST(ReferenceLibrary, WhatIsReadOnFirstUseIsReadOnceWhateverTheThreads) {
    auto stations = std::make_shared<TMeteoList>();
    TAString log;
    stations->IndexClimates(ShippedDataFolder() + "/CLM", log, {});
    ASSERT_TRUE(log.empty());
    ASSERT_TRUE(stations->HasPending());
    auto materials = std::make_shared<TMaterialList>();
    std::atomic<int> loads{0};
    materials->LoadOnFirstUse([&loads, list = materials.get()] {
        ++loads;
        AddMaterial(*list, "{MAT-1}", 0.5L);
    });
    const auto library = std::make_shared<TReferenceLibrary>(stations, nullptr, materials, nullptr,
                                                             ShippedDataFolder() + "/comuni.csv");

    constexpr int threads = 8;
    std::vector<const TMeteo *> found(threads), other(threads);
    std::vector<const TMaterial *> material(threads);
    std::vector<const TMemTable *> towns(threads);
    {
        std::vector<std::jthread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                found[static_cast<std::size_t>(t)] = library->Stations().Find("Lausanne");
                other[static_cast<std::size_t>(t)] = library->Stations().Find(
                    library->Stations().Name(static_cast<std::size_t>(t) % 3));
                material[static_cast<std::size_t>(t)] = library->Materials().Find("{MAT-1}");
                towns[static_cast<std::size_t>(t)] = &library->ItalianTowns();
            });
    }
    ASSERT_NE(found[0], nullptr);
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(found[static_cast<std::size_t>(t)], found[0]) << t;
        EXPECT_NE(other[static_cast<std::size_t>(t)], nullptr) << t;
        EXPECT_EQ(material[static_cast<std::size_t>(t)], material[0]) << t;
        EXPECT_EQ(towns[static_cast<std::size_t>(t)], towns[0]) << t;
    }
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(stations->HasPending());
    EXPECT_GT(library->ItalianTowns().RowCount(), 0u);
    // The stations are what a whole reading of the folder gives.
    TMeteoList whole;
    TAString regions;
    ASSERT_TRUE(whole.LoadClimates(ShippedDataFolder() + "/CLM", log, regions));
    ASSERT_EQ(stations->Count(), whole.Count());
    for (std::size_t i = 0; i < whole.Count(); ++i)
        EXPECT_EQ(stations->Name(i), whole.Name(i)) << i;
    EXPECT_EQ(stations->FileRegions(), regions);
    // A revision made from it shares the municipalities already read.
    EXPECT_EQ(&library->With({}, {}, {})->ItalianTowns(), towns[0]);
}

} // namespace
} // namespace calv::test
