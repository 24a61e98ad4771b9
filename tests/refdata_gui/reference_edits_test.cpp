// An edit in a reference window while a project is open and a result window shows its figures:
// the edit is a new revision of the library, the old one is freed, and nothing of it is read
// afterwards (the sanitized build checks); the figures shown stay until they are worked out
// again, which then reads the edited values.
#include "building/building.h"
#include "core/element.h"
#include "envelope/envelope.h"
#include "envelope/walls_roof_floor.h"
#include "envelope/window.h"
#include "refdata/gui/glazing_windows.h"
#include "refdata/gui/material_windows.h"
#include "refdata_gui/reference_fixture.h"
#include "reports/gui/months_graphics.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace calv::refgui::test {

namespace {

// Series of the monthly chart: 5, the heating demand.
constexpr int Heating = 5;

class ReferenceEdits : public ReferenceFixture {
protected:
    // The house open, its elements of kind E changed by change, and the monthly chart showing
    // January's heating demand.
    template <class E, class Change> std::vector<E *> OpenHouse(Change &&change) {
        EXPECT_TRUE(dm->OpenProject(calv::test::ExamplesFolder() + "/house.bld", 0));
        TElementList elements;
        dm->Building()->CollectDescendants(elements);
        std::vector<E *> changed;
        for (TElement *e : elements)
            if (auto *c = dynamic_cast<E *>(e)) {
                change(*c);
                changed.push_back(c);
            }
        EXPECT_FALSE(changed.empty());
        months.emplace(*KindCast<TElemBuilding>(dm->Building()), dm->NormIndex(),
                       &dm->Translator());
        months->FillMonths();
        months->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&*months));
        january = months->Value(Heating, 1);
        EXPECT_GT(january, 0);
        before = dm->Library();
        return changed;
    }

    // The window's current record modified to value in field and posted: the revision the
    // figures were worked out from is gone, and the chart, painted again, still shows them.
    template <class Window>
    void PostInWindow(Window &window, const char *field, long double value) {
        window.Modify();
        ASSERT_TRUE(window.Editing());
        window.ValueField(field)->SetValue(value);
        ASSERT_TRUE(window.Post());
        ASSERT_NE(dm->Library(), before);
        const std::weak_ptr<const TReferenceLibrary> old = before;
        before.reset();
        EXPECT_TRUE(old.expired());
        months->update();
        QApplication::processEvents();
        EXPECT_FALSE(months->RenderPanel().isNull());
        EXPECT_EQ(months->Value(Heating, 1), january);
    }

    // Worked out again: the edit gives more heating.
    void ExpectRecalculatedFiguresFollow() {
        months->FillMonths();
        EXPECT_GT(months->Value(Heating, 1), january);
    }

    std::optional<gui::TfmMonthsGraphics> months;
    long double january = 0;
    std::shared_ptr<const TReferenceLibrary> before;
};

} // namespace

TEST_F(ReferenceEdits, AGlazingEditKeepsTheShownFiguresUntilTheyAreWorkedOutAgain) {
    // A glazing of the user's, as the window adds one: the house's own values (U 1.1, g 0.6).
    TfmGlazings glazings(*dm, SettingsFile());
    glazings.Add();
    for (int r = 0; r < glazings.Names()->rowCount(); ++r)
        glazings.Names()->item(r, 1)->setText(QStringLiteral("Double utilisateur"));
    glazings.ValueField("U")->SetValue(1.1L);
    glazings.ValueField("Gg")->SetValue(0.6L);
    glazings.ValueField("Gp")->SetValue(0.667L);
    glazings.ValueField("TLum")->SetValue(0.8L);
    ASSERT_TRUE(glazings.Post());
    const std::string id = glazings.GetCurrentGlazing()->uqId;

    // The house with it in every window; the project holds only its identifier.
    const auto windows = OpenHouse<TElemItemWindow>(
        [&](TElemItemWindow &w) { w.SetGlazing(dm->Glazings().Find(id), false, TSet::Modified); });

    // The glazing edited in its window: U 2.8.
    glazings.SetCurrentGlazing(dm->Glazings().Find(id));
    ASSERT_NO_FATAL_FAILURE(PostInWindow(glazings, "U", 2.8L));

    // The windows read the edit.
    for (const TElemItemWindow *w : windows)
        EXPECT_EQ(w->GetGlazing()->U, 2.8L) << w->Name();
    ExpectRecalculatedFiguresFollow();
}

TEST_F(ReferenceEdits, AMaterialEditKeepsTheShownFiguresUntilTheyAreWorkedOutAgain) {
    // A material of the user's, as the window adds one: λ 0.05.
    TfmMaterials materials(*dm, SettingsFile());
    materials.Add();
    for (int r = 0; r < materials.Names()->rowCount(); ++r)
        materials.Names()->item(r, 1)->setText(QStringLiteral("Feutre utilisateur"));
    materials.Group()->setCurrentIndex(0);
    materials.ValueField("Conductivity")->SetValue(0.05L);
    materials.ValueField("Mu_Min")->SetValue(1);
    materials.ValueField("Mu_Max")->SetValue(2);
    ASSERT_TRUE(materials.Post());
    const std::string id = materials.GetCurrentMaterial()->uqId;

    // Every wall of the house made of 0.2 m of it, its U worked out from the layers; the
    // project holds only the material's identifier.
    const auto walls = OpenHouse<TElemEnvWalls>([&](TElemEnvWalls &w) {
        w.Set(TElemEnveloppe::U_Element_Type, TAString{id});
        w.Set(TElemEnveloppe::U_Element_Width, std::vector<long double>{0.2L});
        w.Set(TElemEnveloppe::U_Element_calculated, 1);
    });
    // A wall to outside air: R = 0.13 + 0.2/0.05 + 0.04 = 4.17 m²K/W, U = 0.240 → 0.24.
    std::vector<const TElemEnvWalls *> outside;
    for (const TElemEnvWalls *w : walls)
        if (w->Get(TElemEnveloppe::Against_P) == 0) {
            EXPECT_DOUBLE_EQ(w->LayersUValue(), 0.24) << w->Name();
            outside.push_back(w);
        }
    ASSERT_FALSE(outside.empty());

    // The material edited in its window: λ 0.1.
    materials.SetCurrentMaterial(dm->Materials().Find(id));
    ASSERT_NO_FATAL_FAILURE(PostInWindow(materials, "Conductivity", 0.1L));

    // The walls read the edit: R = 0.13 + 0.2/0.1 + 0.04 = 2.17 m²K/W, U = 0.461 → 0.46.
    for (const TElemEnvWalls *w : outside)
        EXPECT_DOUBLE_EQ(w->LayersUValue(), 0.46) << w->Name();
    ExpectRecalculatedFiguresFollow();
}

} // namespace calv::refgui::test
