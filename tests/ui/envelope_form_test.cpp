// The wall, roof and floor editor and the compass: the boundary repair, the comfort limits and
// what each kind shows, over copies of the shipped examples, in the four languages, with
// pictures of every page.
#include "cli_calc.h"
#include "component_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "core/toolbox/text_file.h"
#include "envelope/envelope.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/envelope/envelope_form.h"
#include "ui/editor/envelope/envelope_logic.h"
#include "ui/editor/envelope/rose_vent.h"
#include "ui/editor/property_grid_form.h"

#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace calv::test {
namespace {

using E = TElemEnveloppe;
using ui::TEnvelopeKind;
using ui::TfmEnveloppe;
using ui::TfmRoseVent;

// ---- the rules without a window -----------------------------------------------------------------

TEST(EnvelopeComfort, BridgedUAndTheLimitsByKindBoundaryAndDepth) {
    // (U·A + L·ψ)/A: (0.35·10 + 2·0.05)/10 = 3.6/10 = 0.36; (0.40·10 + 0.1)/10 = 0.41.
    EXPECT_NEAR(static_cast<double>(ui::BridgedUValue(0.35L, 10, 2, 0.05L)), 0.36, 1e-12);
    // The two results lie on either side of 0.401, the limit of a wall against the outside: 0.36
    // stays below it and 0.41 exceeds it.
    EXPECT_NEAR(static_cast<double>(ui::BridgedUValue(0.40L, 10, 2, 0.05L)), 0.41, 1e-12);
    // No net area: no value, never a division by zero.
    EXPECT_EQ(ui::BridgedUValue(0.4L, 0, 2, 0.05L), 0);

    struct Row {
        TEnvelopeKind kind;
        int against;
        double depth;
        double limit; // -1: none
    };
    // For a wall against the ground the depth decides: 2.0 m still has the stricter 0.401, while
    // 2.5 m has 0.601. Roofs differ from walls against unheated rooms, with 0.501 in place of
    // 0.601. Against a zone, a neighbour or a fixed boundary there is no limit.
    const Row rows[] = {
        {TEnvelopeKind::Wall, adjOutside, 0, 0.401},   {TEnvelopeKind::Wall, adjGround, 2.0, 0.401},
        {TEnvelopeKind::Wall, adjGround, 2.5, 0.601},  {TEnvelopeKind::Wall, adjUnheated, 0, 0.601},
        {TEnvelopeKind::Floor, adjUnheated, 0, 0.601}, {TEnvelopeKind::Roof, adjUnheated, 0, 0.501},
        {TEnvelopeKind::Roof, adjGround, 3, 0.601},    {TEnvelopeKind::Roof, adjOutside, 0, 0.401},
        {TEnvelopeKind::Wall, adjZone, 0, -1},         {TEnvelopeKind::Wall, adjNeighbour, 0, -1},
        {TEnvelopeKind::Wall, adjFixedB, 0, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(r.kind)) + " against " +
                     std::to_string(r.against) + " depth " + std::to_string(r.depth));
        // An empty optional means that no limit applies, which is not the same as a limit of 0.
        // Where the table expects a number, value() throws on an empty result, so a missing limit
        // fails the test too.
        const auto limit = ui::ComfortULimit(r.kind, r.against, r.depth);
        if (r.limit < 0)
            EXPECT_FALSE(limit.has_value());
        else
            EXPECT_NEAR(static_cast<double>(limit.value()), r.limit, 1e-12);
    }
}

TEST(EnvelopeComfort, IconsByFamily) {
    struct Row {
        int family;
        TEnvelopeKind kind;
        int against;
        double u, depth, italian;
        bool comfort, italianShown;
    };
    // Net area 10 m², 2 m of ψ 0.05 in every row: U' = U + 0.01.
    const Row rows[] = {
        {0, TEnvelopeKind::Wall, adjOutside, 0.35, 0, -1, false, false},
        {0, TEnvelopeKind::Wall, adjOutside, 0.40, 0, -1, true, false},
        {1, TEnvelopeKind::Wall, adjOutside, 0.40, 0, -1, true, false},
        // 0.50 + 0.01 = 0.51: above 0.401 (2 m deep), below 0.601 (2.5 m deep).
        {0, TEnvelopeKind::Wall, adjGround, 0.50, 2.0, -1, true, false},
        {0, TEnvelopeKind::Wall, adjGround, 0.50, 2.5, -1, false, false},
        // 0.50 + 0.01 = 0.51: above a roof's 0.501, below a wall's 0.601.
        {0, TEnvelopeKind::Roof, adjUnheated, 0.50, 0, -1, true, false},
        {0, TEnvelopeKind::Wall, adjUnheated, 0.50, 0, -1, false, false},
        {0, TEnvelopeKind::Wall, adjZone, 3.0, 0, -1, false, false},
        // The Italian standard shows its own icon only; UK SBEM shows none.
        {2, TEnvelopeKind::Wall, adjOutside, 3.0, 0, 0.34, false, true},
        {2, TEnvelopeKind::Wall, adjOutside, 3.0, 0, -1, false, false},
        {3, TEnvelopeKind::Wall, adjOutside, 3.0, 0, 0.34, false, false},
    };
    // The bridge has to count: U 0.40 alone would stay below 0.401, but with the bridge it is 0.41
    // and the icon shows, while 0.35 gives 0.36 and shows none.
    for (const Row &r : rows) {
        SCOPED_TRACE("family " + std::to_string(r.family) + " U " + std::to_string(r.u));
        const ui::TComfortIcons icons = ui::EnvelopeComfortIcons(r.family, r.kind, r.against, r.u,
                                                                 10, 2, 0.05L, r.depth, r.italian);
        EXPECT_EQ(icons.Comfort, r.comfort);
        EXPECT_EQ(icons.Italian, r.italianShown);
    }
}

TEST(EnvelopeComfort, OrientationOfFlatRoofsAndFloorsIsHidden) {
    // The second argument is the tilt. It matters for roofs and floors only, where 0 hides the
    // orientation; a wall shows it at 0 as well.
    EXPECT_TRUE(ui::OrientationShown(TEnvelopeKind::Wall, 0));
    EXPECT_TRUE(ui::OrientationShown(TEnvelopeKind::Wall, 90));
    EXPECT_FALSE(ui::OrientationShown(TEnvelopeKind::Roof, 0));
    EXPECT_TRUE(ui::OrientationShown(TEnvelopeKind::Roof, 30));
    EXPECT_FALSE(ui::OrientationShown(TEnvelopeKind::Floor, 0));
    EXPECT_TRUE(ui::OrientationShown(TEnvelopeKind::Floor, 10));
}

// ---- the editor over the examples -------------------------------------------------------------

class EnvelopeEditor : public ComponentEditorTest {
protected:
    // The open project must hold an envelope of this name, since the pointer found is turned into
    // a reference.
    TElemEnveloppe &Named(const std::string &name) {
        auto *e = dynamic_cast<TElemEnveloppe *>(Find(name));
        EXPECT_NE(e, nullptr) << name;
        return *e;
    }
    TfmEnveloppe &Edit(TElement &envelope) { return EditorOf<TfmEnveloppe>(envelope); }
};

void ForEachEnvelope(TElement &root, const std::function<void(TElement &)> &f) {
    ForEachOfKind(root, eltElemEnveloppe, f);
}

constexpr const char *SouthWall = "Façade sud";

// The cellar's first wall: the envelope of an unheated zone, which has no zone to lie against.
TElemEnveloppe *CellarWallOf(TElement &building) {
    // Gives null when the building has no cellar or the cellar has no wall, so callers check the
    // result before use.
    TElement *cellar = TElement::FindByName(building, "Cave", false);
    if (!cellar)
        return nullptr;
    for (const auto &c : cellar->Children())
        if (c->IsA(eltElemEnvWalls))
            return dynamic_cast<TElemEnveloppe *>(c.get());
    return nullptr;
}

TEST_F(EnvelopeEditor, AZoneBoundaryWithoutCandidatesTurnsExteriorWhenOpened) {
    OpenCopy("house.bld");
    // The cellar wall left "against a zone" with no zone (as an older program left it): the
    // cellar is not heated, so no zone qualifies.
    TElemEnveloppe *wall = CellarWallOf(Building());
    ASSERT_NE(wall, nullptr);
    // Stored with TSet::None, which is expected to leave the project unmodified. The change flag
    // seen further down can then come only from opening the editor.
    wall->Set(E::Against_P, adjZone, TSet::None);
    wall->Set(E::Against_S, 4, TSet::None);
    // The precondition of the case: with a candidate in the list the boundary might be kept and
    // the repair would not be exercised.
    ASSERT_TRUE(wall->ListZoneCandidates().empty());
    EXPECT_FALSE(dm->ProjectModified());
    TfmEnveloppe &form = Edit(*wall);
    EXPECT_EQ(wall->Get(E::Against_P), 0);
    EXPECT_EQ(wall->Get(E::Against_S), 0);
    // The buttons are indexed by boundary code: 0 outside, 1 ground, 2 unheated, 3 zone.
    EXPECT_TRUE(form.rbAgainst[0]->isChecked());
    EXPECT_FALSE(form.rbAgainst[3]->isEnabled()) << "no zone to lie against";
    // The repair writes to the element, so opening the editor counts as a change to the project.
    EXPECT_TRUE(dm->ProjectModified());
    CloseAll();
}

TEST_F(EnvelopeEditor, AStaleFloorReferenceIsDroppedWhenOpened) {
    OpenCopy("house.bld");
    // A wall of the living zone against the ground at the foot of the cellar's floor, which is
    // no floor of its own zone.
    TElemEnveloppe &wall = Named(SouthWall);
    TElement *floor = Find("Radier de la cave");
    ASSERT_NE(floor, nullptr);
    wall.Set(E::Against_P, adjGround, TSet::None);
    // The qualified call runs the base class's version even if the envelope has one of its own.
    // The next line makes sure that the unsuitable floor was really stored.
    wall.TElement::SetReference(floor);
    ASSERT_EQ(wall.Reference(), floor);
    TfmEnveloppe &form = Edit(wall);
    // A stale floor costs the reference alone; the boundary stays. A stale zone would turn the
    // wall exterior.
    EXPECT_EQ(wall.Reference(), nullptr);
    EXPECT_EQ(wall.Get(E::Against_P), adjGround) << "the ground stays, without a floor";
    EXPECT_EQ(form.cbFloor_adj->currentIndex(), 0);
    // isHidden and not isVisible: the form is never shown here, and a child of an unshown window
    // counts as invisible even when nobody has hidden it.
    EXPECT_FALSE(form.pcAgainst->isHidden());
    EXPECT_EQ(form.pcAgainst->currentWidget(), form.tsAgainstEarth);
    CloseAll();
}

TEST_F(EnvelopeEditor, TheRepairSaysWhatToStore) {
    OpenCopy("house.bld");
    TElement *cellar = Find("Cave");
    TElement *floor = Find("Radier de la cave");
    TElement *living = Find("Logement");
    ASSERT_TRUE(cellar && floor && living);
    const TElementList zones{cellar};
    const TElementList floors{floor};
    // The inputs come first, then the expected answer: the code to show, whether to store
    // "exterior", whether to drop the reference, and the zone or floor to preselect.
    struct Row {
        const char *what;
        int against;
        TElement *reference;
        TElementList zones, floors;
        int shown;
        bool exterior, clear;
        const TElement *zone, *floor;
    };
    // A zone boundary needs its reference among the zones. The living zone is not in {cellar}, so
    // that row gives code 0 with both flags set; with no reference there is nothing to clear and
    // only the first flag is set. The ground keeps code 1 in each case and loses just a floor that
    // is not listed. An exterior wall drops its reference.
    const Row rows[] = {
        {"zone still there", 3, cellar, zones, floors, 3, false, false, cellar, nullptr},
        {"no candidate at all", 3, nullptr, {}, floors, 0, true, false, nullptr, nullptr},
        {"stale zone", 3, living, zones, floors, 0, true, true, nullptr, nullptr},
        {"zone without reference", 3, nullptr, zones, floors, 0, true, false, nullptr, nullptr},
        {"floor still there", 1, floor, zones, floors, 1, false, false, nullptr, floor},
        {"stale floor", 1, cellar, zones, {}, 1, false, true, nullptr, nullptr},
        {"ground without floor", 1, nullptr, zones, floors, 1, false, false, nullptr, nullptr},
        {"reference on an exterior wall", 0, cellar, zones, floors, 0, false, true, nullptr,
         nullptr},
        {"unheated keeps its code", 2, nullptr, {}, {}, 2, false, false, nullptr, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // The rule is called with plain lists and without a form, so combinations can be tried
        // that the example house does not contain.
        const ui::TBoundaryRepair repair =
            ui::RepairBoundary(r.against, r.reference, r.zones, r.floors);
        EXPECT_EQ(repair.Against, r.shown);
        EXPECT_EQ(repair.TurnExterior, r.exterior);
        EXPECT_EQ(repair.ClearReference, r.clear);
        EXPECT_EQ(repair.Zone, r.zone);
        EXPECT_EQ(repair.Floor, r.floor);
    }
}

TEST_F(EnvelopeEditor, ZoneBoundaryChosenAndLeft) {
    OpenCopy("house.bld");
    TElemEnveloppe &wall = Named(SouthWall);
    TfmEnveloppe &form = Edit(wall);
    ASSERT_TRUE(form.rbAgainst[3]->isEnabled()) << "the cellar lies behind the living zone";
    // click() acts like the user and sends the clicked signal. Choosing the zone boundary is
    // expected to take the cellar as reference at once, with no further choice in the list.
    form.rbAgainst[3]->click();
    EXPECT_EQ(wall.Get(E::Against_P), 3);
    EXPECT_EQ(wall.Reference(), Find("Cave"));
    EXPECT_FALSE(form.pcAgainst->isHidden());
    EXPECT_EQ(form.pcAgainst->currentWidget(), form.tsAgainstZone);
    form.rbAgainst[2]->click();
    EXPECT_EQ(wall.Get(E::Against_P), 2);
    // The reference belongs to the zone boundary, so it has to go when another boundary is chosen;
    // otherwise the wall would keep pointing to the cellar.
    EXPECT_EQ(wall.Reference(), nullptr);
    EXPECT_TRUE(form.pcAgainst->isHidden());
    EXPECT_TRUE(form.cb__AgainstNotHeated_Enveloppe->isEnabled());
    CloseAll();
}

TEST_F(EnvelopeEditor, ComfortIconFollowsTheTypedValues) {
    OpenCopy("house.bld", 0);
    TElemEnveloppe &wall = Named(SouthWall);
    TfmEnveloppe &form = Edit(wall);
    // Gross 24 m² less the windows' 8 + 6 m²: 10 m² net; 2 m of ψ 0.05.
    Type(*form.enArea_B, QStringLiteral("24"));
    Type(*form.enLength1, QStringLiteral("2"));
    Type(*form.enU_Value_Lin, QStringLiteral("0.05"));
    // 24 - (8 + 6) = 10. The U' values noted below hold for this net area only, so the test stops
    // if the windows of the example change.
    ASSERT_NEAR(static_cast<double>(wall.NetArea()), 10, 1e-9);
    Type(*form.enU_Value1, QStringLiteral("0.35")); // U' 0.36
    EXPECT_TRUE(form.im__SIA180->isHidden());
    Type(*form.enU_Value1, QStringLiteral("0.4")); // U' 0.41
    EXPECT_FALSE(form.im__SIA180->isHidden());
    // Compared exactly, with a long double literal: a value that had passed through double would
    // differ from 0.4L. Typing a U value also marks it as fixed, not calculated.
    EXPECT_EQ(wall.Get(E::U_Value), 0.4L);
    EXPECT_EQ(wall.Get(E::U_Element_calculated), 0);
    // Against a zone no limit applies.
    form.rbAgainst[3]->click();
    EXPECT_TRUE(form.im__SIA180->isHidden());
    // Against the ground, 0.41 passes 2.5 m deep (0.601), not 2.0 m deep (0.401).
    form.rbAgainst[1]->click();
    // The U value typed before, 0.40, still stands, so the depth alone moves the limit and
    // switches the icon.
    Type(*form.enDepth, QStringLiteral("2.5"));
    EXPECT_TRUE(form.im__SIA180->isHidden());
    Type(*form.enDepth, QStringLiteral("2"));
    EXPECT_FALSE(form.im__SIA180->isHidden());
    CloseAll();
}

TEST_F(EnvelopeEditor, FlatRoofsAndFloorsHideTheOrientation) {
    OpenCopy("house.bld");
    TElemEnveloppe &floor = Named("Radier de la cave");
    TfmEnveloppe &form = Edit(floor);
    EXPECT_TRUE(form.enOrientation->isHidden());
    EXPECT_TRUE(form.buRosevent->isHidden());
    // Tilting the floor makes the field and the compass button appear together, while the form is
    // open.
    Type(*form.enIncline, QStringLiteral("30"));
    EXPECT_FALSE(form.enOrientation->isHidden());
    EXPECT_FALSE(form.buRosevent->isHidden());
    CloseAll();
    // CloseAll ended the first form, so the wall gets a new one and the old reference is not used
    // again.
    TfmEnveloppe &wallForm = Edit(Named(SouthWall));
    Type(*wallForm.enIncline, QStringLiteral("0"));
    EXPECT_FALSE(wallForm.enOrientation->isHidden()) << "a wall shows it at any tilt";
    CloseAll();
}

TEST_F(EnvelopeEditor, TheCompassWritesTheRoundedOrAnArrowsDirection) {
    OpenCopy("house.bld");
    TElemEnveloppe &wall = Named(SouthWall);
    TfmEnveloppe &form = Edit(wall);
    Type(*form.enOrientation, QStringLiteral("137.4"));
    ASSERT_NEAR(static_cast<double>(wall.Get(E::Orientation)), 137.4, 1e-9);
    int given = -1;
    // The hook is handed the compass in place of a user, so the test can read the direction it was
    // opened with and then close it.
    form.RunCompass = [&given](TfmRoseVent &rose) {
        given = rose.Direction();
        rose.reject();
    };
    form.buRosevent->click();
    EXPECT_EQ(given, 137);
    // Even a rejected compass writes back its direction. It holds whole degrees, so 137.4 goes in
    // as 137 and comes back as 137.
    EXPECT_EQ(wall.Get(E::Orientation), 137.0L) << "closed without a choice: rounded";
    form.RunCompass = [](TfmRoseVent &rose) { rose.Arrow(225)->click(); };
    form.buRosevent->click();
    EXPECT_EQ(wall.Get(E::Orientation), 225.0L);
    CloseAll();
}

TEST(RoseVent, ClicksBesideTheArrowsReturnTheDirectionGiven) {
    for (const char *where : {"rose", "background"}) {
        SCOPED_TRACE(where);
        TfmRoseVent rose;
        EXPECT_EQ(rose.size(), QSize(265, 270));
        rose.SetDirection(100);
        rose.show();
        // The clicks below are sent to a window on the screen, so the test waits until it is
        // there.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&rose));
        if (std::string(where) == "rose")
            QTest::mouseClick(rose.Image1, Qt::LeftButton, {}, rose.Image1->rect().center());
        else
            QTest::mouseClick(&rose, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_FALSE(rose.isVisible());
        EXPECT_EQ(rose.result(), QDialog::Rejected);
        EXPECT_EQ(rose.Direction(), 100);
    }
    // Eight arrows, from 0 to 315 in steps of 45. A click closes the dialog, so each arrow gets a
    // new one. The direction given, 100, is no multiple of 45, so an arrow that did nothing would
    // be noticed.
    for (int direction = 0; direction < 360; direction += 45) {
        TfmRoseVent rose;
        rose.SetDirection(100);
        rose.show();
        QTest::mouseClick(rose.Arrow(direction), Qt::LeftButton);
        EXPECT_EQ(rose.Direction(), direction);
        EXPECT_FALSE(rose.isVisible());
    }
}

TEST_F(EnvelopeEditor, UkHidesTheBridgeAndShowsTheHeatCapacity) {
    OpenCopy("house.bld", 6);
    TfmEnveloppe &form = Edit(Named(SouthWall));
    EXPECT_TRUE(form.gbBridge->isHidden());
    EXPECT_FALSE(form.enCm1->isHidden());
    EXPECT_TRUE(form.ck__B_Radiatif->isHidden());
    EXPECT_TRUE(form.im__SIA180->isHidden());
    CloseAll();
    // The same wall under another standard shows the opposite, which proves that the standard
    // decides and not the example.
    OpenCopy("house.bld", 0);
    TfmEnveloppe &sia = Edit(Named(SouthWall));
    EXPECT_FALSE(sia.gbBridge->isHidden());
    EXPECT_TRUE(sia.enCm1->isHidden());
    CloseAll();
}

TEST_F(EnvelopeEditor, EveryEnvelopeTranslatesInEveryLanguageUnderEveryStandard) {
    for (const char *example : {"house.bld", "two_zones.bld"})
        for (int norm : {-1, 4, 5, 6}) {
            SCOPED_TRACE(std::string(example) + " " + std::to_string(norm));
            OpenCopy(example, norm);
            // Each editor is closed before the next element is visited, so one form at a time is
            // open.
            ForEachEnvelope(Building(), [&](TElement &e) {
                SCOPED_TRACE(e.Name());
                TfmEnveloppe &form = Edit(e);
                EXPECT_TRUE(TranslatesInEveryLanguage(form, dm->Translator()));
                CloseAll();
            });
        }
    TfmRoseVent rose;
    EXPECT_TRUE(TranslatesInEveryLanguage(rose, dm->Translator()));
}

TEST_F(EnvelopeEditor, OpeningAndClosingEveryEditorChangesNothingSaved) {
    // The line with the date of writing may differ between two saves and is left out. rfind with
    // position 0 tests the start of the line, so a line that merely contains the text further on
    // is kept.
    const auto withoutDate = [](const std::string &text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("WRITEN_DATE=", 0) != 0)
                lines.push_back(line);
        return lines;
    };
    for (const char *example : {"house.bld", "two_zones.bld", "uk_office.bld"}) {
        SCOPED_TRACE(example);
        const std::string file = OpenCopy(example);
        // Every kind of component in the first wall, as a new element would be saved.
        if (std::string(example) == "house.bld") {
            for (TElementType kind :
                 {eltElemItemPartSurf, eltElemItemDoor, eltElemItemStoreBox, eltElemItemThermPt,
                  eltElemItemIsolatedWall, eltElemItemWinColl}) {
                ASSERT_NE(ui::CreateChildOfKind(Named(SouthWall), kind), nullptr);
            }
        }
        // Both texts compared are written by the program itself, so the layout of the shipped file
        // does not matter. The changes made above are also saved by now, and the project counts as
        // unmodified before the first editor opens.
        ASSERT_TRUE(dm->SaveProject(file));
        const std::vector<std::string> before = withoutDate(ReadAll(file));
        // The envelopes and everything set into them.
        std::vector<TElement *> elements;
        // The elements are listed first and opened afterwards, so no editor runs while the tree is
        // being walked. Only the direct children of an envelope are added.
        ForEachEnvelope(Building(), [&](TElement &e) {
            elements.push_back(&e);
            for (const auto &c : e.Children())
                elements.push_back(c.get());
        });
        for (TElement *e : elements) {
            SCOPED_TRACE(e->Name());
            e->OpenEditor();
            ASSERT_NE(Form(*e), nullptr);
            // The cast gives back the same pointer when the editor is the general property grid
            // and null when it is not, so unequal pointers mean a form made for this kind.
            EXPECT_NE(dynamic_cast<ui::TfmPropertyGrid *>(Form(*e)), Form(*e))
                << "a form of its own";
            CloseAll();
        }
        // Checked before saving, as the save would wipe out a change flag set by one of the
        // editors.
        EXPECT_FALSE(dm->ProjectModified());
        ASSERT_TRUE(dm->SaveProject(file));
        const std::vector<std::string> after = withoutDate(ReadAll(file));
        // Equal lengths first, so that before[i] stays in range below.
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(after[i], before[i]) << "line " << i + 1;
    }
}

// The same change typed in the editor and written in the file calculates alike, and unlike the
// unedited project.
TEST_F(EnvelopeEditor, EditsInTheFormAndInTheFileCalculateAlike) {
    const std::string base = ExamplesFolder() + "/house.bld";
    int code = -1;
    // The result of the untouched house is the third party in the comparison: an edit ignored both
    // by the form and by the file would otherwise pass as "alike".
    const std::string unedited = CliCalc(base, tmp.File("cli"), code);
    ASSERT_EQ(code, 0) << unedited;
    struct Row {
        const char *what;
        const char *key, *value;
        std::function<void(TfmEnveloppe &)> edit;
    };
    // Each row holds one change twice: as key and value for the file, and as an action in the
    // form. The blanks after a key belong to the text, so "U_Value  " does not match a longer name
    // that starts with U_Value.
    const Row rows[] = {
        {"fixed U", "U_Value  ", "0.35",
         [](TfmEnveloppe &f) { Type(*f.enU_Value1, QStringLiteral("0.35")); }},
        {"area", "Area_B  ", "60",
         [](TfmEnveloppe &f) { Type(*f.enArea_B, QStringLiteral("60")); }},
        {"against unheated", "Against_P  ", "2", [](TfmEnveloppe &f) { f.rbAgainst[2]->click(); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const std::string byText = tmp.File(std::string("text_") + r.what + ".bld");
        // The file holds the name in Latin-1, where ç is the single byte E7, unlike the UTF-8 name
        // used in this test. The literal is split after \xe7 because "ade" are hex digits and
        // would be read into the escape. Binary mode keeps the line ends as they are, and the
        // unnamed stream is closed at the end of the statement, before the file is used.
        std::ofstream(byText, std::ios::binary)
            << WithValueOf(ReadAll(base), std::string("Name             = ") + "Fa\xe7" + "ade sud",
                           r.key, r.value);
        const std::string byForm = tmp.File(std::string("form_") + r.what + ".bld");
        std::filesystem::copy_file(base, byForm, std::filesystem::copy_options::overwrite_existing);
        OpenFile(byForm);
        r.edit(Edit(Named(SouthWall)));
        // The editor is closed before saving, so an entry that is stored only on closing would be
        // in the file as well.
        CloseAll();
        ASSERT_TRUE(dm->SaveProject(byForm));
        ExpectSameCalculation(byText, byForm, unedited, tmp.File("cli"));
    }
}

TEST_F(EnvelopeEditor, BadTextsInNumberFieldsAreRefusedOrClamped) {
    OpenCopy("house.bld", 0);
    TfmEnveloppe &form = Edit(Named(SouthWall));
    form.show();
    FeedBadTexts(form);
    // An area below the windows' is refused by the calculation: a sane one again.
    Type(*form.enArea_B, QStringLiteral("54"));
    ExpectTheProjectCalculates();
    CloseAll();
}

// envelope_<kind>_<page>_<language>.png, and the compass.
TEST_F(EnvelopeEditor, PicturesOfEveryPage) {
    OpenCopy("house.bld", 0);
    struct Shot {
        const char *kind, *name;
    };
    for (const Shot &s : {Shot{"wall", SouthWall}, Shot{"floor", "Radier de la cave"}}) {
        TfmEnveloppe &form = Edit(Named(s.name));
        // A fixed size, so that pictures of different pages and languages can be laid side by
        // side.
        form.resize(620, 560);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (int language = 0; language < 4; ++language) {
            gui::SwitchLanguage(dm->Translator(), language);
            const std::string code = dm->Translator().LanguageCode(language);
            // The page's object name goes into the file name, not its tab text, which changes with
            // the language.
            for (int i = 0; i < form.PageControl()->count(); ++i) {
                form.PageControl()->setCurrentIndex(i);
                QCoreApplication::processEvents();
                EXPECT_TRUE(
                    SaveShot(form, std::string("envelope_") + s.kind + "_" +
                                       form.PageControl()->widget(i)->objectName().toStdString() +
                                       "_" + code));
            }
        }
        // Back to language 0, so that the next form opens from the same state as the first.
        gui::SwitchLanguage(dm->Translator(), 0);
        CloseAll();
    }
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        TfmRoseVent rose;
        // The compass is made after the language was switched, so the switch could not reach it
        // and it is translated by itself.
        gui::TranslateForm(dm->Translator(), rose);
        rose.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&rose));
        EXPECT_TRUE(SaveShot(rose, "compass_" + dm->Translator().LanguageCode(language)));
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

TEST_F(EnvelopeEditor, TheConstructionEditorStoresOnlyWhenConfirmed) {
    OpenCopy("house.bld");
    TElemEnveloppe &wall = Named(SouthWall);
    TfmEnveloppe &form = Edit(wall);
    // With a fixed U value the construction does not matter, so its editor is locked until the U
    // value is set to be calculated.
    EXPECT_FALSE(form.bbEditMaterials->isEnabled()) << "a fixed U";
    form.rg__U_ValueCalc->click();
    ASSERT_TRUE(form.bbEditMaterials->isEnabled());
    // Notes what the form passed to the hook. The -1 would remain if the hook were not called.
    struct Asked {
        std::string title;
        int exterior = -1;
    } asked;
    bool confirm = false;
    // Changes both values before it answers, even when it cancels. The form must therefore not
    // take them over until the answer is true. The variable confirm is captured by reference, so
    // the same hook cancels the first click and accepts the second.
    form.RunConstruction = [&](const std::string &title, int, int exteriorKind, int &ventilated,
                               int &rsiNull, TMaterialEditInfo &) {
        asked = {title, exteriorKind};
        ventilated = 1;
        rsiNull = 1;
        return confirm;
    };
    form.bbEditMaterials->click();
    EXPECT_EQ(asked.title, "Façade sud");
    EXPECT_EQ(asked.exterior, adjOutside);
    // The hook has set both values to 1 by now, so the 0 read here shows that the form threw them
    // away.
    EXPECT_EQ(wall.Get(E::VentilatedWall), 0) << "cancelled: nothing stored";
    EXPECT_EQ(wall.Get(E::RsiNull), 0);
    confirm = true;
    form.bbEditMaterials->click();
    EXPECT_EQ(wall.Get(E::VentilatedWall), 1);
    EXPECT_EQ(wall.Get(E::RsiNull), 1);
    EXPECT_EQ(wall.Get(E::U_Element_calculated), 1);
    CloseAll();
}

// The envelope's toolbar offers its eight component kinds in order, each enabled exactly when
// the envelope takes a child of that kind.
TEST_F(EnvelopeEditor, TheToolbarOffersTheComponentKindsTheEnvelopeTakes) {
    // Two standards and two kinds of envelope, four forms in total, since the kinds allowed may
    // depend on both.
    for (int norm : {0, 6}) {
        SCOPED_TRACE(norm);
        OpenCopy("house.bld", norm);
        for (const char *name : {SouthWall, "Radier de la cave"}) {
            TElemEnveloppe &envelope = Named(name);
            TfmEnveloppe &form = Edit(envelope);
            // A reference into the open form, so it must not be used after CloseAll.
            const auto &buttons = form.ElementsPage()->KindButtons();
            // Stops on another number of buttons, because order below has exactly 8 entries and is
            // read with the same index.
            ASSERT_EQ(buttons.size(), 8u);
            const TElementType order[] = {eltElemItemWindow,   eltElemItemPartSurf,
                                          eltElemItemStoreBox, eltElemItemIsolatedWall,
                                          eltElemItemWinColl,  eltElemItemDoor,
                                          eltElemItemThermLin, eltElemItemThermPt};
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                SCOPED_TRACE(std::to_string(buttons[i].second));
                EXPECT_EQ(buttons[i].second, order[i]);
                // The expected state comes from the envelope itself, so the test needs no list of
                // its own that would have to follow each change of the rules.
                EXPECT_EQ(buttons[i].first->isEnabled(),
                          envelope.CanAddChild(ClassOfKind(buttons[i].second)));
            }
            CloseAll();
        }
    }
}

} // namespace
} // namespace calv::test
