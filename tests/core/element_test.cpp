/*
 * Pins down how a building's tree of TElement objects behaves: naming, trash and restore,
 * references, GUID search, models and copies, editor windows, calculation checks and the SBEM
 * walk. Tests build a small tree through the fixture, act on one element, then compare the tree,
 * the back lists (Referrers, Derived) and what the fake services recorded. The notification list
 * and the UI log are shared by everything a test does, so tests that count entries clear the list
 * first or expect the full log. Elements are owned by their parent, trash or model library, so the
 * references held here die with Delete, DeleteFromTrash or the clearing of that owner.
 */
#include "element_fixture.h"
#include "sbem_fakes.h"

#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace calv;
using namespace calv::test;

namespace {

// Gives a test two heated zones side by side under the building, so that one can act as the inside
// of an operation and the other as the outside.
class ElementTree : public ElementFixture {
protected:
    ElementTree()
        : zoneA(Add(eltElemZoneHeated, *building, "Zone A")),
          zoneB(Add(eltElemZoneHeated, *building, "Zone B")) {}

    // Keeps the order of the list, so comparing the result checks the position of the elements as
    // well as their presence. Both Children() and Trash() can be passed.
    std::vector<std::string> Names(const std::vector<std::unique_ptr<TElement>> &list) {
        std::vector<std::string> out;
        for (const auto &e : list)
            out.push_back(e->Name());
        return out;
    }

    // Members are initialised in declaration order, so Zone A is added before Zone B. Tests that
    // compare Children() or rely on the first match in a walk depend on this; swapping the two
    // declarations would change the tree.
    TElement &zoneA;
    TElement &zoneB;
};

// ---- names ---------------------------------------------------------------------------------

TEST_F(ElementTree, UniqueNameRaisesTheSuffixAboveEveryEqualBase) {
    // In the first case Mur, Mur.1 and the trashed MUR.4 share a base whatever their case, with
    // numbers 0, 1 and 4. The largest plus one gives 5, and the candidate keeps its own spelling:
    // mur.5. A name without a suffix counts as number 0, so Mur.0 already blocks Mur.
    struct Case {
        std::vector<std::string> names; // under zone A; a leading "~" puts it in the trash
        std::string candidate;
        std::string expected;
    } cases[] = {
        {{"Mur", "Mur.1", "~MUR.4"}, "mur", "mur.5"},
        {{"Mur", "Mur.2"}, "Mur", "Mur.3"},
        {{"Façade"}, "Mur", "Mur"},
        {{"Mur.0"}, "Mur", "Mur.1"},
        {{"Mur.7"}, "Mur.3", "Mur.8"},
        {{"Mur.x"}, "Mur.x", "Mur.x.1"},
        {{"Mur.5"}, "Mur.2.0", "Mur.6"}, // "Mur.2.0" -> "Mur.2", then raised above Mur.5
        {{"Mur.99999999999999999999999"}, "Mur", "Mur.18446744073709551615"},
    };
    // The less obvious cases: gaps are not filled (Mur.3 goes to Mur.8 above Mur.7), a suffix that
    // is no number belongs to the base (Mur.x becomes Mur.x.1), and a number too large for 64 bits
    // stops at 18446744073709551615, the largest unsigned value, instead of wrapping round to a
    // small one.
    for (const auto &c : cases) {
        // A fresh zone holds the names of one case and is deleted at the end of the round. Names
        // left behind would raise the suffixes expected by the next case, since the search covers
        // the whole building.
        TElement &zone = Add(eltElemZoneHeated, *building, "Z");
        for (const auto &n : c.names) {
            // The "~" is only a mark of this table and is cut off before the element is named. The
            // element is added as active first, then moved to the trash.
            TElement &e = Add(eltElemEnvWalls, zone, n[0] == '~' ? n.substr(1) : n);
            if (n[0] == '~')
                e.MoveToTrash();
        }
        EXPECT_EQ(TElement::UniqueName(*building, c.candidate), c.expected) << c.candidate;
        zone.Delete();
    }
}

TEST_F(ElementTree, AnIgnoredElementsOwnNameDoesNotCountItsSubtreeDoes) {
    // The element being renamed: its own "Mur.3" must not push "Mur" above it.
    TElement &renamed = Add(eltElemEnvWalls, zoneA, "Mur.3");
    // The numbers in play are 3 (the element renamed), 0 (this wall) and 1 (the window below the
    // renamed wall). Counting all gives Mur.4; leaving out the 3 makes 1 the largest and gives
    // Mur.2.
    Add(eltElemEnvWalls, zoneB, "Mur");
    Add(eltElemItemWindow, renamed, "Mur.1");
    EXPECT_EQ(TElement::UniqueName(*building, "Mur"), "Mur.4");
    EXPECT_EQ(TElement::UniqueName(*building, "Mur", &renamed), "Mur.2");
    EXPECT_TRUE(TElement::NameExists(*building, "Mur.3"));
    EXPECT_FALSE(TElement::NameExists(*building, "Mur.3", &renamed));
    // The window sits below the ignored element and is still found: ignoring covers one name, not
    // a subtree.
    EXPECT_TRUE(TElement::NameExists(*building, "mur.1", &renamed));
}

TEST_F(ElementTree, FindByNameComparesBaseAndNumber) {
    TElement &mur = Add(eltElemEnvWalls, zoneA, "Mur");
    TElement &trashed = Add(eltElemEnvWalls, zoneB, "Toit.2");
    trashed.MoveToTrash();
    // A missing suffix and ".0" are the same number, so Mur.0 finds Mur, while Mur.1 below finds
    // nothing because the number has to match too.
    EXPECT_EQ(TElement::FindByName(*building, "Mur.0", false), &mur);
    EXPECT_EQ(TElement::FindByName(*building, "MUR", false), &mur);
    EXPECT_EQ(TElement::FindByName(*building, "Mur.1", false), nullptr);
    // The last argument decides whether the trash is searched. NameExists has no such switch and
    // reports the trashed Toit.2, in line with UniqueName, which also counts trashed names.
    EXPECT_EQ(TElement::FindByName(*building, "toit.2", false), nullptr);
    EXPECT_EQ(TElement::FindByName(*building, "toit.2", true), &trashed);
    EXPECT_TRUE(TElement::NameExists(*building, "Toit.2"));
}

// ---- trash and references ------------------------------------------------------------------

TEST_F(ElementTree, TrashCutsOutsideReferencesAndRestoreBringsThemBack) {
    TTestWall &wallA = AddWall(zoneA, "Mur A");   // refers to zone B, outside A
    TTestWall &innerA = AddWall(zoneA, "Mur A2"); // refers to zone A itself, inside
    TTestWall &wallB = AddWall(zoneB, "Mur B");   // refers to zone A from outside
    wallA.SetReference(&zoneB);
    innerA.SetReference(&zoneA);
    wallB.SetReference(&zoneA);
    // Drops what building the tree recorded, so the Removed and Added lists below hold only what
    // the trash and the restore send.
    services.Notifications.clear();

    zoneA.MoveToTrash();
    EXPECT_EQ(Names(building->Children()), std::vector<std::string>{"Zone B"});
    EXPECT_EQ(Names(building->Trash()), std::vector<std::string>{"Zone A"});
    EXPECT_TRUE(building->Modified());
    // Three kinds of link behave differently. One coming in from outside (wallB) is cut, one
    // wholly inside the moved subtree (innerA) stays, and one going out (wallA) is cut but its
    // target's name is kept as a pending reference.
    EXPECT_EQ(wallB.Reference(), nullptr);
    EXPECT_EQ(innerA.Reference(), &zoneA);
    EXPECT_EQ(zoneA.Referrers(), TElementList{&innerA});
    EXPECT_EQ(wallA.Reference(), nullptr);
    EXPECT_EQ(wallA.PendingReference(), "Zone B");
    EXPECT_TRUE(zoneB.Referrers().empty());
    // One notification covers the whole move: the zone is reported, the walls that went with it
    // are not.
    EXPECT_EQ(services.Notified(TNotification::Removed), std::vector<const TElement *>{&zoneA});

    zoneA.Restore();
    // A restored element goes to the end of the list and does not get its old position back, hence
    // Zone B before Zone A.
    EXPECT_EQ(Names(building->Children()), (std::vector<std::string>{"Zone B", "Zone A"}));
    EXPECT_EQ(wallA.Reference(), &zoneB);
    EXPECT_EQ(zoneB.Referrers(), TElementList{&wallA});
    // Cut from outside, wallB forgot nothing to restore: only the moved subtree remembers.
    EXPECT_EQ(wallB.Reference(), nullptr);
    EXPECT_EQ(services.Notified(TNotification::Added), std::vector<const TElement *>{&zoneA});
}

TEST_F(ElementTree, RestoreSkipsAReferenceTheElementCannotTake) {
    TTestWall &wall = AddWall(zoneA, "Mur");
    TElement &other = Add(eltElemEnvWalls, zoneB, "Cible");
    wall.SetReference(&other); // a wall only accepts zones when restoring
    wall.MoveToTrash();
    // The name is remembered whatever the target is. Whether the wall may take it is decided only
    // at restore, where the link is dropped without an error.
    EXPECT_EQ(wall.PendingReference(), "Cible");
    wall.Restore();
    EXPECT_EQ(wall.Reference(), nullptr);
}

TEST_F(ElementTree, DeleteActsOnlyOnActiveElements) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    wall.MoveToTrash();
    wall.Delete(); // in the trash: nothing happens
    ASSERT_EQ(zoneA.Trash().size(), 1u);
    wall.Restore();
    wall.Restore(); // already active: nothing happens
    EXPECT_EQ(zoneA.Children().size(), 1u);
    wall.MoveToTrash();
    services.Notifications.clear();
    // This is the call that destroys a trashed element, as Delete left it alone above. The
    // reference named wall is dangling from here on and must not be used again.
    zoneA.Trash().front()->DeleteFromTrash();
    EXPECT_TRUE(zoneA.Trash().empty());
    // The list was cleared after the move to the trash, so this single Removed entry comes from
    // the final deletion.
    EXPECT_EQ(services.Notifications.size(), 1u);
    EXPECT_EQ(services.Notifications[0].Kind, TNotification::Removed);
}

TEST_F(ElementTree, LinksAreClearedWhenTheirTargetGoes) {
    TTestWall &wall = AddWall(zoneA, "Mur");
    wall.SetReference(&zoneB);
    // Deleting the target has to reach back to the elements that refer to it. Otherwise wall would
    // keep a pointer to a freed zone; zoneB itself must not be used after this line.
    zoneB.Delete();
    EXPECT_EQ(wall.Reference(), nullptr);

    TTestWall &model = AddWallModel("Modèle");
    TElement &linked = TElement::CreateFromModel(zoneA, model, "Lié");
    // A model lists the elements linked to it, and the list has to follow the death of a linked
    // element just as Referrers does.
    EXPECT_EQ(model.Derived(), TElementList{&linked});
    linked.Delete();
    EXPECT_TRUE(model.Derived().empty());

    TElement &linked2 = TElement::CreateFromModel(zoneA, model, "Lié");
    // Destroys the model while an element is still linked to it, the reverse of the order tested
    // above. The link has to become null, and the reference named model is dead from here on.
    services.Models.clear(); // the model library goes first
    EXPECT_EQ(linked2.Model(), nullptr);
    // The referring element going first must leave the target's list clean too.
    TTestWall &w2 = AddWall(zoneA, "Mur 2");
    w2.SetReference(&zoneA);
    w2.Delete();
    EXPECT_TRUE(zoneA.Referrers().empty());
}

TEST_F(ElementTree, ReferenceByNameUsesTheCurrentBuilding) {
    TTestWall &wall = AddWall(zoneA, "Mur");
    EXPECT_EQ(wall.SetReferenceByName("zone b"), &zoneB);
    // An unknown name does not leave the old link in place: the reference becomes null and zone B
    // loses its referrer.
    EXPECT_EQ(wall.SetReferenceByName("Inconnue"), nullptr);
    EXPECT_TRUE(zoneB.Referrers().empty());
}

TEST_F(ElementTree, NamesResolvedInAnIndexScopeFindWhatFindByNameFinds) {
    TTestWall &wall = AddWall(zoneA, "Mur");
    AddWall(zoneA, "mur"); // the same name, later in the walk: never found
    TElement &trashed = AddWall(zoneA, "Cible");
    trashed.MoveToTrash();
    TElement &target = AddWall(zoneB, "cible");
    TElement &roof = AddWall(zoneB, "Toit.2");
    TElement &dotted = AddWall(zoneB, "X.1.0"); // base "X.1", number 0
    // Expected results follow the walk: the first Mur wins over the later mur, and the trashed
    // Cible is passed over for the one in zone B. Suffixes compare as numbers, so toit.002 is
    // Toit.2. The split is at the last dot: x.1 means base x with number 1 and misses, whereas
    // x.1.0 means base x.1 with number 0 and finds X.1.0.
    const struct {
        std::string name;
        TElement *expected;
    } cases[] = {
        {"MUR.0", &wall},    {"mur", &wall},     {"Mur.1", nullptr},
        {"toit.002", &roof}, {"CIBLE", &target}, {"Bâtiment", building.get()},
        {"x.1", nullptr},    {"x.1.0", &dotted}, {"X.1.00", &dotted},
        {"", nullptr},
    };
    TNameIndexScope scope(*building);
    // Each round replaces the reference set by the one before, and for MUR.0 and mur the wall
    // finds itself. A null entry therefore also checks that a failed look-up returns null after a
    // successful one.
    for (const auto &c : cases)
        EXPECT_EQ(wall.SetReferenceByName(c.name), c.expected) << c.name;
}

TEST_F(ElementTree, AnIndexScopeSeesTheTreeAsItIsAtEachLookUp) {
    TTestWall &wall = AddWall(zoneA, "Mur");
    TNameIndexScope scope(*building);
    EXPECT_EQ(wall.SetReferenceByName("Zone B"), &zoneB); // builds the index
    // The two renames pass a name from one zone to the other. An index built by the look-up above
    // and not refreshed would still give zoneB for "zone b".
    zoneB.Rename("Zone C");
    zoneA.Rename("Zone B");
    EXPECT_EQ(wall.SetReferenceByName("zone b"), &zoneA);
    EXPECT_EQ(wall.SetReferenceByName("Zone C"), &zoneB);
    TElement &added = Add(eltElemZoneHeated, *building, "Zone D");
    EXPECT_EQ(wall.SetReferenceByName("Zone D"), &added);
    added.Delete(); // an index kept from before would hand out the freed element
    EXPECT_EQ(wall.SetReferenceByName("Zone D"), nullptr);
    // Moving to the trash and restoring must each be seen as well: the zone stops being found by
    // name, then is found again under the same name.
    zoneB.MoveToTrash();
    EXPECT_EQ(wall.SetReferenceByName("Zone C"), nullptr);
    zoneB.Restore();
    EXPECT_EQ(wall.SetReferenceByName("Zone C"), &zoneB);
}

// ---- identity ------------------------------------------------------------------------------

TEST_F(ElementTree, FindByGuidSearchesChildrenThenTheirSubtreesThenTheTrash) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    TElement &trashed = Add(eltElemEnvWalls, zoneB, "Vieux");
    trashed.MoveToTrash();
    // The lower-case form is used so that the look-ups below also show that case is ignored when
    // GUIDs are compared.
    const std::string lower = LowerCase(wall.Guid());
    // Without flags only direct children are compared. The wall is a grandchild of the building,
    // so it needs GuidRecursive, while zone A is found with 0.
    EXPECT_EQ(building->FindByGuid(lower, 0), nullptr);
    EXPECT_EQ(building->FindByGuid(lower, GuidRecursive), &wall);
    EXPECT_EQ(building->FindByGuid(zoneA.Guid(), 0), &zoneA);
    EXPECT_EQ(building->FindByGuid(building->Guid(), GuidRecursive), nullptr); // not itself
    EXPECT_EQ(building->FindByGuid(trashed.Guid(), GuidRecursive), nullptr);
    // The flags are combined bit by bit: the trashed wall lies under zone B, so the search has to
    // go down as well as look into the trash.
    EXPECT_EQ(building->FindByGuid(trashed.Guid(), GuidRecursive | GuidInTrash), &trashed);
    EXPECT_EQ(building->FindByGuid("", GuidRecursive | GuidInTrash), nullptr);
    // The usual text form of a GUID without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(wall.Guid().size(), 36u);
}

// ---- models and copies -----------------------------------------------------------------------

// The range check reads numbers through EffectiveNumber: it must give what converting the
// effective value gives, for every type, stored as text or number, inherited or own.
TEST_F(ElementTree, EffectiveNumberIsTheEffectiveValueAsANumber) {
    TTestWall &model = AddWallModel("Modèle");
    model.Set(TTestWall::U_Value, 0.2L);
    model.Set(TTestWall::Remark, std::string("12.5"));
    TElement &linked = TElement::CreateFromModel(zoneA, model, "Lié");
    TTestWall &own = AddWall(zoneA, "Mur");
    own.Set(TTestWall::Area_B, std::numeric_limits<long double>::quiet_NaN());
    own.Set(TTestWall::Against_P, 3);
    // A real held as text (as an editor may leave it) and one that is no number: its fallback.
    own.SetPropertyVariant(TTestWall::U_Value.Index, Variant(std::string("0.75")));
    linked.SetPropertyVariant(TTestWall::U_Value.Index, Variant(std::string("x")));
    // NaN compares unequal to itself, so a plain == would report a difference for the area set to
    // NaN above even when both ways agree.
    const auto same = [](long double a, long double b) {
        return (std::isnan(a) && std::isnan(b)) || a == b;
    };
    const TElement *const elements[] = {&model, &linked, &own};
    for (const TElement *e : elements)
        for (int i = 0; i < e->PropertyCount(); ++i)
            EXPECT_TRUE(same(e->EffectiveNumber(i), VariantToFloatDef(e->EffectiveValue(i), 0)))
                << e->Name() << " " << i;
    EXPECT_EQ(own.EffectiveNumber(TTestWall::U_Value.Index), 0.75L);
    // The linked wall has a value of its own, the text "x", so the model's 0.2 does not come into
    // play: a value that cannot be read gives the property's fallback, not the inherited one.
    EXPECT_EQ(linked.EffectiveNumber(TTestWall::U_Value.Index), 9.0L); // the fallback
    EXPECT_EQ(linked.EffectiveNumber(TTestWall::Area_B.Index), 10.0L); // the model's default
}

TEST_F(ElementTree, DuplicateOfLinkedElementIsAnUnlinkedCopyWithEffectiveValues) {
    TTestWall &model = AddWallModel("Modèle");
    model.Set(TTestWall::U_Value, 0.2L);
    TTestWall &wall = static_cast<TTestWall &>(TElement::CreateFromModel(zoneA, model, "Mur"));
    wall.Set(TTestWall::Area_B, 4.0L);
    Add(eltElemItemWindow, wall, "Fenêtre");
    Add(eltElemItemDoor, wall, "Porte").MoveToTrash();
    Add(eltElemEnvWalls, zoneB, "Mur.4");

    // The copy is named over the whole building: Mur.4 in zone B is the largest Mur, so it becomes
    // Mur.5. Its window becomes Fenêtre.1 because the source's Fenêtre still exists. The trashed
    // door is left behind.
    auto &copy = static_cast<TTestWall &>(wall.Duplicate(zoneB));
    EXPECT_EQ(copy.Name(), "Mur.5");
    EXPECT_EQ(copy.Parent(), &zoneB);
    EXPECT_EQ(copy.Model(), nullptr);
    EXPECT_EQ(model.Derived(), TElementList{&wall});
    // The source inherits 0.2 from the model. The copy has no model to ask, so the effective value
    // must have been written into it as its own, which the Inherited flag confirms.
    EXPECT_EQ(copy.Get(TTestWall::U_Value), 0.2L);
    EXPECT_FALSE(copy.Prop(TTestWall::U_Value).Inherited);
    EXPECT_EQ(copy.Get(TTestWall::Area_B), 4.0L);
    EXPECT_EQ(Names(copy.Children()), std::vector<std::string>{"Fenêtre.1"});
    EXPECT_TRUE(copy.Trash().empty());
    EXPECT_NE(copy.Guid(), wall.Guid());
}

TEST_F(ElementTree, DuplicateNamesEachCopyAboveEveryEqualNameEarlierCopiesIncluded) {
    // A copy takes max(its own suffix, largest suffix of an equal base + 1), over the building,
    // its trash, the source and the copies already made.
    struct Case {
        std::vector<std::string> copied;    // children of the duplicated zone
        std::vector<std::string> elsewhere; // under another zone; "~" puts one in the trash
        std::vector<std::string> expected;
    } cases[] = {
        // F: 0 and 3 in the source, 3 and 7 (trash) elsewhere: 8, then 9 above the copy F.8
        {{"F", "F.3"}, {"F.3", "~f.7"}, {"F.8", "F.9"}},
        // P: 0 and 1 -> P.2; p.1 is then below the copy P.2 -> p.3
        {{"P", "p.1"}, {}, {"P.2", "p.3"}},
        // G.07 is G with 7, the source itself the largest: G.8, written the plain way
        {{"G.07"}, {}, {"G.8"}},
        // the walk turns "Mur.2.0" into "Mur.2" at the building, then raises it above Mur.5
        {{"Mur.2.0"}, {"Mur.5"}, {"Mur.6"}},
    };
    // The three zones are deleted at the end of each round, as the next case expects suffixes
    // counted from its own names alone.
    for (const auto &c : cases) {
        TElement &source = Add(eltElemZoneHeated, *building, "S");
        for (const auto &n : c.copied)
            Add(eltElemEnvWalls, source, n);
        TElement &other = Add(eltElemZoneHeated, *building, "Autre");
        for (const auto &n : c.elsewhere) {
            TElement &e = Add(eltElemEnvWalls, other, n[0] == '~' ? n.substr(1) : n);
            if (n[0] == '~')
                e.MoveToTrash();
        }
        TElement &copy = source.Duplicate(*building);
        EXPECT_EQ(copy.Name(), "S.1");
        EXPECT_EQ(Names(copy.Children()), c.expected) << c.copied[0];
        copy.Delete();
        other.Delete();
        source.Delete();
    }

    // Copies landing outside the building are named over the building alone: they do not see
    // each other.
    TElement &source = Add(eltElemZoneHeated, *building, "S");
    Add(eltElemEnvWalls, source, "F");
    Add(eltElemEnvWalls, source, "F");
    // A second root that is not the current building. The names of copies placed in it are still
    // checked against the current building, not against their new neighbours.
    auto outside = TElement::CreateRoot(eltElemBuilding, "Ailleurs");
    TElement &copy = source.Duplicate(*outside);
    // The source S raises the copy to S.1 even though the other tree has no S. Both F walls see
    // only the originals with number 0, so both become F.1, where copies inside the building would
    // have been F.1 and F.2.
    EXPECT_EQ(copy.Name(), "S.1");
    EXPECT_EQ(Names(copy.Children()), (std::vector<std::string>{"F.1", "F.1"}));
}

TEST_F(ElementTree, DuplicateIntoItsOwnSubtreeCopiesEachChildOnce) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    Add(eltElemItemWindow, wall, "F");
    wall.Duplicate(wall);
    // Mur holds F and the copy, which holds the copy of F only.
    ASSERT_EQ(wall.ChildCount(), 2);
    // The copy is appended after F, so it is child 1. A count of 2 here would mean that the walk
    // had copied its own result.
    EXPECT_EQ(wall.GetChild(1)->ChildCount(), 1);
}

TEST_F(ElementTree, DuplicateIntoADescendantCopiesTheSubtreeAsItWas) {
    // The zone is copied into its own wall: the copy holds the wall and its window once, and
    // the walk never reaches the copy it just made (it used to recurse until the stack ran out).
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    Add(eltElemItemWindow, wall, "F");
    TElement &copy = zoneA.Duplicate(wall);
    EXPECT_EQ(copy.Parent(), &wall);
    ASSERT_EQ(copy.ChildCount(), 1);
    // The chain is copied zone, copied wall, copied window. The copied wall holds only the window;
    // the new zone, by then a child of the original wall, must not appear in it.
    EXPECT_EQ(copy.GetChild(0)->ChildCount(), 1);
    EXPECT_EQ(copy.GetChild(0)->GetChild(0)->ChildCount(), 0);
    EXPECT_EQ(wall.ChildCount(), 2); // F and the zone's copy
}

TEST_F(ElementTree, UnlinkKeepsTheModelsValueOfAPropertyThatIsNotCopied) {
    // CommentOnly is kept out of copies; unlinking must not leave it empty.
    TTestWall &model = AddWallModel("Modèle");
    model.Set(TTestWall::CommentOnly, "note du modèle");
    TTestWall &wall = static_cast<TTestWall &>(TElement::CreateFromModel(zoneA, model, "Mur"));
    // Makes sure the note really is inherited before unlinking; without this the later checks
    // could pass for the wrong reason.
    ASSERT_EQ(wall.Get(TTestWall::CommentOnly), "note du modèle");
    wall.UnlinkFromModel();
    EXPECT_FALSE(wall.Prop(TTestWall::CommentOnly).Inherited);
    EXPECT_EQ(wall.Get(TTestWall::CommentOnly), "note du modèle");
    EXPECT_EQ(wall.PropertyToText(wall.Prop(TTestWall::CommentOnly)), "note du modèle");
}

TEST_F(ElementTree, UnlinkResetAndUnlinkAll) {
    TTestWall &model = AddWallModel("Modèle");
    model.Set(TTestWall::U_Value, 0.2L);
    TTestWall &a = static_cast<TTestWall &>(TElement::CreateFromModel(zoneA, model, "A"));
    TTestWall &b = static_cast<TTestWall &>(TElement::CreateFromModel(zoneA, model, "B"));
    EXPECT_EQ(a.Name(), "A");

    // Gives the linked wall a value of its own, so the reset has something to remove. Afterwards
    // the property is inherited again and reads the model's 0.2.
    a.Set(TTestWall::U_Value, 0.9L);
    a.ResetToModel();
    EXPECT_TRUE(a.Prop(TTestWall::U_Value).Inherited);
    EXPECT_EQ(a.Get(TTestWall::U_Value), 0.2L);

    b.UnlinkFromModel();
    EXPECT_EQ(b.Model(), nullptr);
    EXPECT_EQ(b.Get(TTestWall::U_Value), 0.2L);
    EXPECT_TRUE(b.Modified());
    // Only a change made to the model after the unlink tells the two states apart: b holds a copy
    // and stays at 0.2, a is still linked and follows to 0.5.
    model.Set(TTestWall::U_Value, 0.5L);
    EXPECT_EQ(b.Get(TTestWall::U_Value), 0.2L); // its own value now
    EXPECT_EQ(a.Get(TTestWall::U_Value), 0.5L);

    model.UnlinkAllDerived();
    EXPECT_TRUE(model.Derived().empty());
    // Unlinking everything from the model's side also freezes the values: a keeps the 0.5 it was
    // showing instead of falling back to a default.
    EXPECT_EQ(a.Get(TTestWall::U_Value), 0.5L);
}

TEST_F(ElementTree, ModelsHoldNoChildren) {
    TTestWall &model = AddWallModel("Modèle");
    // The refusal must leave nothing half done: the child count checked next stays 0 after the
    // exception.
    EXPECT_THROW(Add(eltElemItemWindow, model, "F"), std::logic_error);
    EXPECT_EQ(model.ChildCount(), 0);
}

TEST_F(ElementTree, ModelsAreNamedAndCopiedFromElements) {
    TTestWall &wall = AddWall(zoneA, "Mur");
    wall.Set(TTestWall::U_Value, 0.25L);
    auto model = TElement::CreateModelFrom(wall);
    EXPECT_TRUE(model->IsModel());
    EXPECT_EQ(model->Parent(), nullptr);
    // The model does not take over the name of the wall it was made from. Without a name given, it
    // gets one for its kind, as the window model below does.
    EXPECT_EQ(model->Name(), "Façade");
    EXPECT_EQ(static_cast<TTestWall &>(*model).Get(TTestWall::U_Value), 0.25L);
    EXPECT_EQ(TElement::CreateModel(eltElemItemWindow)->Name(), "Fenêtre");
    EXPECT_EQ(TElement::CreateModel(eltElemItemWindow, "F1")->Name(), "F1");
}

// ---- tree queries ----------------------------------------------------------------------------

TEST_F(ElementTree, CollectDescendantsOfAZoneAddsItsReferrers) {
    TTestWall &wallA = AddWall(zoneA, "Mur A");
    TElement &window = Add(eltElemItemWindow, wallA, "F");
    TTestWall &wallB = AddWall(zoneB, "Mur B");
    TElement &windowB = Add(eltElemItemWindow, wallB, "FB");
    wallB.SetReference(&zoneA);
    wallA.SetReference(&zoneA); // already in the list when the referrers are visited
    TElementList list;
    zoneA.CollectDescendants(list);
    // The order is depth first: each wall is followed by its window, and the referrers with their
    // subtrees come after the zone's own children. The zone itself is not listed, and wallA
    // appears once although it is both child and referrer.
    EXPECT_EQ(list, (TElementList{&wallA, &window, &wallB, &windowB}));
}

TEST_F(ElementTree, SubtreeAndOwnerQueries) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    TElement &window = Add(eltElemItemWindow, wall, "F");
    TElement &old = Add(eltElemItemDoor, wall, "P");
    old.MoveToTrash();
    EXPECT_TRUE(zoneA.SubtreeContains(window));
    EXPECT_FALSE(zoneA.SubtreeContains(old)); // the trash is not searched
    // The trashed door still counts as within the zone, although SubtreeContains on the line above
    // does not find it. The two queries are not mirror images of each other once the trash is
    // involved.
    EXPECT_TRUE(old.IsWithin(zoneA));
    EXPECT_EQ(window.OwningZone(), &zoneA);
    EXPECT_EQ(window.OwningEnvelope(), &wall);
    EXPECT_EQ(zoneA.OwningEnvelope(), nullptr);
    EXPECT_EQ(building->OwningZone(), nullptr);
    EXPECT_EQ(&window.Root(), building.get());
    EXPECT_EQ(building->CountDescendants(), 4); // zones A and B, wall, window
    // Zeroed first, so a kind that does not occur reads as 0. Unlike CountDescendants, this count
    // includes the element it starts from, hence one building; the trashed door is in neither.
    TKindCounts counts{};
    building->CountKindsInTree(counts);
    EXPECT_EQ(counts[eltElemZoneHeated], 2);
    EXPECT_EQ(counts[eltElemItemDoor], 0);
    EXPECT_EQ(counts[eltElemBuilding], 1);
}

TEST_F(ElementTree, ModifiedMarksCoverTheTrash) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    wall.MoveToTrash();
    // Clearing has to reach the trash too, otherwise the wall's move would leave a mark and the
    // next check would fail.
    building->ClearModifiedTree();
    EXPECT_FALSE(building->AnyModified());
    wall.MarkModified();
    EXPECT_TRUE(building->AnyModified());
}

// ---- editors -------------------------------------------------------------------------------

TEST_F(ElementTree, EditorsOpenOnceAndCloseChildrenFirst) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    zoneA.OpenEditor();
    wall.OpenEditor();
    // The zone's window is already open, so this call shows up in the log as BringToFront and not
    // as a second Show.
    zoneA.OpenEditor();
    ASSERT_NE(wall.EditorForm(), nullptr);
    zoneA.CloseEditors();
    EXPECT_EQ(wall.EditorForm(), nullptr);
    EXPECT_EQ(zoneA.EditorForm(), nullptr);
    EXPECT_EQ(services.UiServices.Log,
              (std::vector<std::string>{"Show Zone A", "Show Mur", "BringToFront Zone A",
                                        "Close Mur", "Close Zone A"}));
}

TEST_F(ElementTree, DestroyedElementReleasesItsWindow) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    wall.OpenEditor();
    // Frees the whole tree with the wall's editor still open. The wall and both zone references
    // are dangling afterwards.
    building.reset();
    // The services hold a plain pointer to the building, which does not reset itself when the tree
    // is destroyed.
    services.BuildingElement = nullptr;
    EXPECT_EQ(services.UiServices.Log.back(), "Release Mur");
}

TEST_F(ElementTree, RestoredChildIsListedInTheParentsEditor) {
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    wall.MoveToTrash();
    // The editor is opened while the wall is in the trash, so there is a window to be told about
    // the wall when it comes back.
    zoneA.OpenEditor();
    wall.Restore();
    EXPECT_EQ(services.UiServices.Log.back(), "ChildRestored Mur in Zone A");
}

// ---- checks and calculation queries -----------------------------------------------------------

// A tree whose building and zones have classes of their own.
class CheckedTree : public ElementFixture {
protected:
    // The classes are registered before the new tree is made, so that the building and the zones
    // are created from them. The fixture's own building is replaced, which frees the old tree, and
    // the services have to be pointed at the new one.
    CheckedTree() {
        services.Registry.Register<TPlainBuilding>(eltElemBuilding);
        services.Registry.Register<TPlainZone>(eltElemZoneHeated);
        building = TElement::CreateRoot(eltElemBuilding, "Bâtiment");
        services.BuildingElement = building.get();
        heatedA = &Add(eltElemZoneHeated, *building, "Zone A");
        heatedB = &Add(eltElemZoneHeated, *building, "Zone B");
    }
    // Pointers and not references, because the zones can only be made in the constructor's body,
    // after the classes are registered.
    TElement *heatedA;
    TElement *heatedB;
};

TEST_F(CheckedTree, CheckTreeReportsWhereTheFailureIs) {
    TElement &zoneA = *heatedA, &zoneB = *heatedB;
    TTestWall &wall = AddWall(zoneA, "Mur");
    EXPECT_EQ(building->CheckTree(0, nullptr), CheckReady);
    // A zero U value makes the wall itself fail. Its zone and the building report a failing child,
    // and the neighbouring zone stays ready. With a null message list the result is still
    // returned.
    wall.Set(TTestWall::U_Value, 0.0L);
    EXPECT_EQ(wall.CheckTree(0, nullptr), CheckSelfFails);
    EXPECT_EQ(zoneA.CheckTree(0, nullptr), CheckChildFails);
    EXPECT_EQ(building->CheckTree(0, nullptr), CheckChildFails);
    EXPECT_EQ(zoneB.CheckTree(0, nullptr), CheckReady);
}

TEST_F(CheckedTree, CheckMessagesNameTheElement) {
    TElement &zoneA = *heatedA;
    TTestWall &wall = AddWall(zoneA, "Mur");
    wall.Set(TTestWall::Area_B, -1.0L);
    TMessageList messages;
    building->CheckTree(0, &messages);
    // The formatted message carries no name of its own: only its arguments.
    EXPECT_EQ(messages, TMessageList{"Surface Mur de -1.0"});

    // Now both faults are present and both are reported, the U value first. Its text has no place
    // for a name, so the element's name is put in front: "Mur : U nul".
    wall.Set(TTestWall::U_Value, 0.0L);
    messages.clear();
    building->CheckTree(0, &messages);
    EXPECT_EQ(messages, (TMessageList{"Mur : U nul", "Surface Mur de -1.0"}));

    // With a %s in the text the name goes in there and the prefix disappears, giving "U de Mur
    // nul" and not the name twice.
    services.Dictionary["manual_staErrUValue"] = "U de %s nul";
    messages.clear();
    wall.CheckSelf(0, &messages);
    EXPECT_EQ(messages.front(), "U de Mur nul");
}

TEST_F(CheckedTree, KindWithoutAClassOfItsOwnFailsUnderEveryNormNamingItsKind) {
    // The window is the one kind in this tree without a registered class. Building, zone and wall
    // pass, so the single message expected below can only come from it.
    Add(eltElemItemWindow, AddWall(*heatedA, "Façade sud"), "Fenêtre sud");
    for (int norm = 0; norm < NormCount; ++norm) {
        // The norm is both passed as an argument and held by the services, so the two are kept
        // equal in every round.
        services.NormIndexValue = norm;
        EXPECT_EQ(building->CheckTree(norm, nullptr), CheckChildFails) << "norm " << norm;
        TMessageList messages;
        building->CheckTree(norm, &messages);
        EXPECT_EQ(messages,
                  TMessageList{"Fenêtre sud : Fenêtre n'est pas calculé par cette version"})
            << "norm " << norm;
    }
    // The text and the kind's name come from the dictionary.
    services.Dictionary["manual_staErrNotCalculated"] = "%s: %s is not calculated by this version";
    services.Dictionary["manual_itemWindow"] = "Window";
    TMessageList messages;
    heatedA->CheckTree(0, &messages);
    EXPECT_EQ(messages, TMessageList{"Fenêtre sud: Window is not calculated by this version"});
}

TEST_F(ElementTree, MeanReductionFactorAveragesTheHeatingPeriod) {
    TTestWall &wall = AddWall(zoneA, "Mur"); // b of a month is the month's number
    // October to April: (10 + 11 + 12 + 1 + 2 + 3 + 4) / 7 = 43 / 7.
    services.FirstMonth = 10;
    // The last month is smaller than the first, so the period runs over the end of the year. A
    // plain loop from 10 to 4 would visit no month.
    services.LastMonth = 4;
    EXPECT_NEAR(static_cast<double>(wall.MeanReductionFactor()), 43.0 / 7.0, 1e-12);
    // January to December: 78 / 12 = 6.5.
    services.FirstMonth = 1;
    services.LastMonth = 12;
    EXPECT_NEAR(static_cast<double>(wall.MeanReductionFactor()), 6.5, 1e-12);
    EXPECT_EQ(zoneA.MeanReductionFactor(), 1.0L); // base b is 1 in every month
}

TEST_F(ElementTree, SurfaceClassDependsOnTheSideTheEnvelopeIsSeenFrom) {
    TElement &roof = Add(eltElemEnvRoof, zoneA, "Toit");
    TElement &window = Add(eltElemItemWindow, roof, "Lucarne");
    TElement &floor = Add(eltElemEnvFloor, zoneA, "Dalle");
    TElement &wall = Add(eltElemEnvWalls, zoneA, "Mur");
    // The window takes the class of the roof it sits in. Roof and floor swap numbers with the
    // side: the roof is 1 from its own zone and 2 from the other, the floor 2 and 1. A null viewer
    // counts as the own side, and a zone, which is no envelope, gives 0.
    EXPECT_EQ(window.SurfaceClassSeenFrom(&zoneA), 1);
    EXPECT_EQ(window.SurfaceClassSeenFrom(nullptr), 1);
    EXPECT_EQ(window.SurfaceClassSeenFrom(&zoneB), 2);
    EXPECT_EQ(floor.SurfaceClassSeenFrom(&zoneA), 2);
    EXPECT_EQ(floor.SurfaceClassSeenFrom(&zoneB), 1);
    EXPECT_EQ(wall.SurfaceClassSeenFrom(&zoneB), 3);
    EXPECT_EQ(zoneA.SurfaceClassSeenFrom(&zoneA), 0);
}

// Records the order in which the SBEM walk reaches the elements.
class TSbemWall : public TTestWall {
public:
    // Called by the walk on each element it reaches. Setting continueWalk to false for the name
    // Stop keeps the walk from going below that element.
    void WriteSBEMObject(TElement *, TSBEMDataWriterCustom &, bool &continueWalk) const override {
        Order->push_back(Name());
        continueWalk = Name() != "Stop";
    }
    // Borrowed, not owned: it has to point to a live list before the walk starts, since
    // WriteSBEMObject uses it without a check.
    std::vector<std::string> *Order = nullptr;
};

TEST_F(ElementTree, SbemWalkGoesToChildrenThenReferrers) {
    std::vector<std::string> order;
    // Hands a ready-made TSbemWall to Create instead of asking for a kind, so the cast back to
    // TSbemWall is valid for what it returns.
    auto add = [&](TElement &parent, const std::string &name) -> TSbemWall & {
        auto &w =
            static_cast<TSbemWall &>(TElement::Create(std::make_unique<TSbemWall>(), parent, name));
        w.Order = &order;
        return w;
    };
    TSbemWall &zone = add(zoneA, "Z");
    TSbemWall &child = add(zone, "Enfant");
    add(child, "Petit-enfant");
    TSbemWall &stop = add(zone, "Stop");
    add(stop, "Caché");
    // This wall lives under zone B and is reached only through its reference to the zone being
    // walked.
    add(zoneB, "Voisin").SetReference(&zone);
    // The walk itself writes nothing: only the objects do.
    TRecordingSBEMWriter writer;
    zone.WriteSBEM(nullptr, writer);
    // Caché is missing because Stop ended the walk below itself. Voisin still follows, so a stop
    // affects one branch and not the rest, and referrers come after all the children.
    EXPECT_EQ(order, (std::vector<std::string>{"Z", "Enfant", "Petit-enfant", "Stop", "Voisin"}));
    EXPECT_TRUE(writer.Log.empty());
}

} // namespace
