// The layers' U is kept from one calculation to the next: what it is worked out from changing
// between two asks must give the new U, never the kept one.
#include "envelope/door.h"
#include "envelope_fixture.h"
#include "refdata/material_view.h"

namespace calv::test {
namespace {

// A wall of 0.2 m of brick (λ 0.8) and 0.1 m of insulation (λ 0.04) to outside air:
// R = 0.13 + 0.2/0.8 + 0.1/0.04 + 0.04 = 2.92 m²K/W, U = 1/2.92 = 0.342 → 0.34.
class LayersU : public EnvelopeFixture {
protected:
    LayersU() {
        AddMaterial("{B}", 0.8L, 1000, 1000);
        AddMaterial("{I}", 0.04L);
        AddMaterial("{J}", 0.035L);
        Layer(wall);
    }
    template <class E> static void Layer(E &e) {
        e.Set(E::U_Element_Type, TAString{"{B}", "{I}"});
        e.Set(E::U_Element_Width, std::vector<long double>{0.2L, 0.1L});
    }

    TElemEnvWalls &wall = AddWall(*zone);
};

TEST_F(LayersU, ChangedLayersBetweenTwoAsksGiveTheNewU) {
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.34);
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.34); // asked again: the same
    // 0.2 m of insulation: R = 0.13 + 0.25 + 5 + 0.04 = 5.42, U = 0.1845 → 0.18.
    wall.Set(TElemEnveloppe::U_Element_Width, std::vector<long double>{0.2L, 0.2L});
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.18);
    // Back to 0.1 m of another insulation (λ 0.035): R = 0.13 + 0.25 + 2.857 + 0.04 = 3.277,
    // U = 0.305 → 0.31.
    wall.Set(TElemEnveloppe::U_Element_Width, std::vector<long double>{0.2L, 0.1L});
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.34);
    wall.Set(TElemEnveloppe::U_Element_Type, TAString{"{B}", "{J}"});
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.31);
    // No inner surface resistance: R = 3.277 − 0.13 = 3.147, U = 0.318 → 0.32.
    wall.Set(TElemEnveloppe::RsiNull, 1);
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.32);
    // The inner resistance back, against the ground (no outer one): R = 3.277 − 0.04 = 3.237,
    // U = 0.309 → 0.31.
    wall.Set(TElemEnveloppe::RsiNull, 0);
    wall.Set(TElemEnveloppe::Against_P, 1);
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.31);
}

// A list is not changed once shared: an edit makes a new one (as the data module's copy on
// write does), and whatever was kept for the old one is not taken for it.
TEST_F(LayersU, AnEditedCopyOfTheMaterialsGivesTheNewU) {
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.34);
    const auto asked = [&](const TMaterialList &list) {
        const TReferenceView view{&stations, nullptr, &list};
        const TRefDataInstaller installed(view);
        return wall.LayersUValue();
    };

    // The insulation at λ 0.02: R = 0.13 + 0.25 + 5 + 0.04 = 5.42, U → 0.18.
    std::unique_ptr<TMaterialList> edited = materials.Clone();
    edited->Find("{I}")->Conductivity = 0.02L;
    EXPECT_DOUBLE_EQ(asked(*edited), 0.18);
    // The list it was copied from still gives its own.
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.34);

    // Posted as the material window posts it, into another copy: back to λ 0.04.
    std::unique_ptr<TMaterialList> posted = edited->Clone();
    TMemTable table;
    posted->FillTable(table);
    TMaterialEdit edit = MaterialEditOf(*posted->Find("{I}"));
    edit.Conductivity = 0.04L;
    PostMaterialEdit(*posted, table, edit, posted->Find("{I}"));
    EXPECT_DOUBLE_EQ(asked(*posted), 0.34);
    EXPECT_DOUBLE_EQ(asked(*edited), 0.18);

    // The insulation deleted from a copy: its layer is no layer. R = 0.13 + 0.25 + 0.04 = 0.42,
    // U = 2.38.
    std::unique_ptr<TMaterialList> without = materials.Clone();
    without->Delete(without->IndexOf(without->Find("{I}")));
    EXPECT_DOUBLE_EQ(asked(*without), 2.38);
}

TEST_F(LayersU, AnotherMaterialListGivesItsOwnU) {
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.34);
    // The same identifiers with λ 0.02 for the insulation: U 0.18 (as above).
    TMaterialList other;
    for (const auto &[id, lambda] : {std::pair{"{B}", 0.8L}, std::pair{"{I}", 0.02L}}) {
        auto m = std::make_unique<TMaterial>(&other);
        m->uqId = id;
        m->Conductivity = lambda;
        m->idGroup = other.GroupIndex("_Masonry");
        other.Add(std::move(m));
    }
    {
        TReferenceView otherRefs{&stations, nullptr, &other};
        TRefDataInstaller installed(otherRefs);
        EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.18);
    }
    EXPECT_DOUBLE_EQ(wall.LayersUValue(), 0.34);
}

TEST_F(LayersU, LayersFollowingAModelGiveTheModelsNewU) {
    services.Models.push_back(TElement::CreateModel(eltElemEnvWalls, "Mur type"));
    auto &model = static_cast<TElemEnvWalls &>(*services.Models.back());
    Layer(model);
    auto &copy = static_cast<TElemEnvWalls &>(TElement::CreateFromModel(*zone, model, "Copie"));
    EXPECT_DOUBLE_EQ(copy.LayersUValue(), 0.34);
    model.Set(TElemEnveloppe::U_Element_Width, std::vector<long double>{0.2L, 0.2L});
    EXPECT_DOUBLE_EQ(copy.LayersUValue(), 0.18);
    model.Set(TElemEnveloppe::U_Element_Type, TAString{"{B}", "{J}"});
    // 0.2 m at λ 0.035: R = 0.13 + 0.25 + 5.714 + 0.04 = 6.134, U = 0.163 → 0.16.
    EXPECT_DOUBLE_EQ(copy.LayersUValue(), 0.16);
}

TEST_F(LayersU, ComponentLayersGiveTheNewU) {
    // A door in the wall, outside air behind: the same resistances as the wall.
    auto &door = static_cast<TElemItemDoor &>(TElement::Create(eltElemItemDoor, wall, "Porte"));
    Layer(door);
    EXPECT_DOUBLE_EQ(door.LayersUValue(), 0.34);
    door.Set(TElemItemDoor::U_Element_Width, std::vector<long double>{0.2L, 0.2L});
    EXPECT_DOUBLE_EQ(door.LayersUValue(), 0.18);
    // 0.2 m at λ 0.02 in an edited copy: R = 0.13 + 0.25 + 10 + 0.04 = 10.42, U → 0.1.
    std::unique_ptr<TMaterialList> edited = materials.Clone();
    edited->Find("{I}")->Conductivity = 0.02L;
    const TReferenceView view{&stations, nullptr, edited.get()};
    const TRefDataInstaller installed(view);
    EXPECT_DOUBLE_EQ(door.LayersUValue(), 0.1);
}

} // namespace
} // namespace calv::test
