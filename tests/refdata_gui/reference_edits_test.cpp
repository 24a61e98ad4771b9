// An edit in a reference window while a project is open and a result window shows its figures:
// the edit is a new revision of the library, the old one is freed, and nothing of it is read
// afterwards (the sanitized build checks); the figures shown stay until they are worked out
// again, which then reads the edited values.
#include "building/building.h"
#include "core/element.h"
#include "envelope/window.h"
#include "refdata/gui/glazing_windows.h"
#include "refdata_gui/reference_fixture.h"
#include "reports/gui/months_graphics.h"

#include <QTest>

#include <memory>
#include <vector>

namespace calv::refgui::test {

namespace {

using ReferenceEdits = ReferenceFixture;

// Series of the monthly chart: 5, the heating demand.
constexpr int Heating = 5;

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

    // The house with it in every window.
    ASSERT_TRUE(dm->OpenProject(calv::test::ExamplesFolder() + "/house.bld", 0));
    TElementList elements;
    dm->Building()->CollectDescendants(elements);
    std::vector<TElemItemWindow *> windows;
    for (TElement *e : elements)
        if (auto *w = dynamic_cast<TElemItemWindow *>(e)) {
            w->SetGlazing(dm->Glazings().Find(id), false, TSet::Modified);
            windows.push_back(w);
        }
    ASSERT_FALSE(windows.empty());
    const auto &building = *KindCast<TElemBuilding>(dm->Building());
    gui::TfmMonthsGraphics months(building, dm->NormIndex(), &dm->Translator());
    months.FillMonths();
    months.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&months));
    const long double january = months.Value(Heating, 1);
    ASSERT_GT(january, 0);

    // The glazing edited in its window: U 2.8. The revision the figures were worked out from
    // goes; the project holds only the glazing's identifier.
    std::shared_ptr<const TReferenceLibrary> before = dm->Library();
    glazings.SetCurrentGlazing(dm->Glazings().Find(id));
    glazings.Modify();
    ASSERT_TRUE(glazings.Editing());
    glazings.ValueField("U")->SetValue(2.8L);
    ASSERT_TRUE(glazings.Post());
    ASSERT_NE(dm->Library(), before);
    const std::weak_ptr<const TReferenceLibrary> old = before;
    before.reset();
    EXPECT_TRUE(old.expired());

    // The chart shows what it showed, painted again.
    months.update();
    QApplication::processEvents();
    EXPECT_FALSE(months.RenderPanel().isNull());
    EXPECT_EQ(months.Value(Heating, 1), january);
    // The windows read the edit, and the figures worked out again follow it: more heating.
    for (const TElemItemWindow *w : windows)
        EXPECT_EQ(w->GetGlazing()->U, 2.8L) << w->Name();
    months.FillMonths();
    EXPECT_GT(months.Value(Heating, 1), january);
}

} // namespace calv::refgui::test
