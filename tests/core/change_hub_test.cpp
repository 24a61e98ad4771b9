/*
 * Tests how a change to an element becomes refresh work on screen. The Plan functions turn a
 * change into an ordered list of steps without touching any window, and StepsOf renders such a
 * list as short strings to compare. ApplyRefreshPlan then carries a plan out on the targets it is
 * given. The fixture joins the two: elements notify the services, these pass the news to the hub,
 * and the fixture's subscriber records the event, plans it and applies the plan. Editors, list and
 * menus write to one shared log, so the order across them can be checked.
 */
#include "core/change_hub.h"

#include "core/element.h"
#include "core/element_stubs.h"
#include "core/refresh_plan.h"
#include "core/services.h"
#include "element_fixture.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace calv::test {
namespace {

// Headless services whose notifications go through a hub; a subscriber carries each plan out
// on a recording list window (when shown) and the headless editors, all in one log.
class HubServices : public THeadlessServices {
public:
    void ElementAdded(TElement *parent, TElement &element) override {
        Hub.ElementAdded(parent, element);
    }
    void ElementChanged(TElement &element) override { Hub.ElementChanged(element); }
    void ElementRemoved(TElement &element) override { Hub.ElementRemoved(element); }
    TChangeHub Hub;
};

// The tree is building B, heated zone Z, envelope E and, under E, the windows W1 and W2. Tests
// choose with listShown whether the subscriber sees a list window; the list object exists either
// way.
class ChangeHubTest : public ::testing::Test {
protected:
    ChangeHubTest() {
        // Registered before E is created, so that E is a TTestWall; the batch test casts it to
        // that type.
        services.Registry.Register<TTestWall>(eltElemEnvWalls);
        building = TElement::CreateRoot(eltElemBuilding, "B");
        services.BuildingElement = building.get();
        zone = &TElement::Create(eltElemZoneHeated, *building, "Z");
        envelope = &TElement::Create(eltElemEnvWalls, *zone, "E");
        window1 = &TElement::Create(eltElemItemWindow, *envelope, "W1");
        window2 = &TElement::Create(eltElemItemWindow, *envelope, "W2");
        // Subscribing comes last in the constructor, so nothing that building the tree may report
        // ends up in events.
        connection = services.Hub.Subscribe([this](const TChangeEvent &e) {
            events.push_back(e);
            TRefreshTargets t;
            // A null ListView stands for a closed list window. The family handed to the planner
            // below follows the same flag, so plan and targets agree on whether a list is there.
            t.ListView = listShown ? &list : nullptr;
            t.UpdateMenus = [this] { Log().push_back("UpdateMenus"); };
            ApplyRefreshPlan(
                PlanRefresh(e, listShown ? std::optional<int>(list.NormFamily()) : std::nullopt),
                t);
        });
    }

    std::vector<std::string> &Log() { return services.UiServices.Log; }
    // Opens the editors in the order given, then clears the log so that expectations hold just
    // what the change under test causes.
    void OpenEditors(std::initializer_list<TElement *> elements) {
        for (TElement *e : elements)
            e->OpenEditor();
        Log().clear();
    }

    // Members are destroyed in reverse order: the connection goes first, so the subscriber is gone
    // before the list, events and tree it uses, and the services go last, after the tree and the
    // list that was given their log. Keep that order when adding members.
    HubServices services;
    TServicesInstaller installer{services};
    std::unique_ptr<TElement> building;
    TElement *zone, *envelope, *window1, *window2;
    THeadlessElementListView list{services.UiServices.Log};
    bool listShown = false;
    std::vector<TChangeEvent> events;
    TChangeConnection connection;
};

// Turns a plan into strings such as "UpdateNode+ W1", where "+" marks a step that also selects the
// node. Parent is not rendered, so a test that cares about it must look at the step itself.
std::vector<std::string> StepsOf(const TRefreshPlan &plan) {
    std::vector<std::string> out;
    for (const auto &a : plan) {
        std::string name;
        switch (a.Step) {
        case TRefreshStep::UpdateNode:
            name = a.Select ? "UpdateNode+" : "UpdateNode";
            break;
        case TRefreshStep::RefreshCaption:
            name = "Caption";
            break;
        case TRefreshStep::ReloadEditor:
            name = "Reload";
            break;
        case TRefreshStep::SuspendTree:
            name = "Suspend";
            break;
        case TRefreshStep::ResumeTree:
            name = "Resume";
            break;
        case TRefreshStep::UpdateMenus:
            name = "Menus";
            break;
        case TRefreshStep::SetNormFamily:
            name = "Family " + std::to_string(a.Family);
            break;
        case TRefreshStep::RebuildLibraryTree:
            name = "Rebuild";
            break;
        case TRefreshStep::RefreshStateImages:
            name = "StateImages";
            break;
        // A step without a name above still yields an entry, so an unexpected one breaks the
        // comparison instead of vanishing from it.
        default:
            name = "Other";
        }
        if (a.Element)
            name += " " + a.Element->Name();
        out.push_back(name);
    }
    return out;
}

using Steps = std::vector<std::string>;

// ---- the pure decision --------------------------------------------------------------------------

TEST_F(ChangeHubTest, ChangedWindowRefreshesCaptionThenAncestorsUpward) {
    // The window has its caption refreshed rather than its controls reloaded; reloading starts at
    // the parent and climbs to the root. W2, a sibling, does not appear.
    EXPECT_EQ(StepsOf(PlanElementChanged(*window1)),
              (Steps{"UpdateNode+ W1", "Caption W1", "Reload E", "Reload Z", "Reload B", "Menus"}));
}

// The edited model gets a selecting node update and a caption. The elements derived from it get
// plain node updates and reloads, bracketed by one Suspend and Resume, and the menus are updated
// once after that.
TEST_F(ChangeHubTest, ChangedModelRefreshesEachDerivedElementAndAncestorOnce) {
    services.Models.push_back(TElement::CreateModel(eltElemItemWindow, "M"));
    TElement &model = *services.Models.back();
    ASSERT_TRUE(window1->SetModel(&model));
    ASSERT_TRUE(window2->SetModel(&model));

    // W1 then its ancestors, then W2 whose ancestors were already taken.
    EXPECT_EQ(StepsOf(PlanElementChanged(model)),
              (Steps{"UpdateNode+ M", "Caption M", "Suspend", "UpdateNode W1", "Reload W1",
                     "UpdateNode E", "Reload E", "UpdateNode Z", "Reload Z", "UpdateNode B",
                     "Reload B", "UpdateNode W2", "Reload W2", "Resume", "Menus"}));
}

TEST_F(ChangeHubTest, NormChangeRebuildsLibraryOnlyWhenFamilyChanges) {
    // Norm 1 and 3 are both SIA 380/1 (family 0); norm 5 is Italian (family 2).
    EXPECT_EQ(StepsOf(PlanNormChanged(3, 0)), (Steps{"Family 0", "StateImages"}));
    // The second argument is the family the list shows now: norm 5 gives family 2 against 0, hence
    // the rebuild between setting the family and refreshing the images.
    EXPECT_EQ(StepsOf(PlanNormChanged(5, 0)), (Steps{"Family 2", "Rebuild", "StateImages"}));
    // No family means no list is shown, and then there is nothing to do, even for a norm of
    // another family.
    EXPECT_TRUE(PlanNormChanged(5, std::nullopt).empty());
}

TEST_F(ChangeHubTest, RootElementGetsNoNodeButMenusUpdate) {
    EXPECT_EQ(StepsOf(PlanElementAdded(nullptr, *building)), (Steps{"Menus"}));
    // The size is asserted first because the next line indexes the plan.
    ASSERT_EQ(PlanElementAdded(zone, *envelope).size(), 2u);
    EXPECT_EQ(PlanElementAdded(zone, *envelope)[0].Parent, zone);
}

// ---- carried out --------------------------------------------------------------------------------

TEST_F(ChangeHubTest, EditingWindowReloadsOpenEditorsInOrderWithListClosed) {
    // With the list closed, the plan's UpdateNode step for W1 leaves no entry in the log. W2's
    // editor is not open and is not part of the plan either.
    OpenEditors({building.get(), zone, envelope, window1});
    window1->MarkModifiedAndNotify();
    EXPECT_EQ(Log(), (Steps{"UpdateCaption W1", "LoadControls E", "LoadControls Z",
                            "LoadControls B", "UpdateMenus"}));
}

TEST_F(ChangeHubTest, EditingWindowUpdatesItsNodeFirstWhenListShown) {
    // E and B have no open editor, so their reload steps pass without a log entry; just Z's shows.
    OpenEditors({zone, window1});
    listShown = true;
    window1->MarkModifiedAndNotify();
    EXPECT_EQ(Log(),
              (Steps{"UpdateNode W1 select", "UpdateCaption W1", "LoadControls Z", "UpdateMenus"}));
}

TEST_F(ChangeHubTest, SameFamilyNormChangeKeepsLibraryTree) {
    listShown = true;
    // The list starts at family 0, so norm 1 brings no rebuild. Norm 4 is then compared with the
    // family the list holds after the first call, 0 against 1, and the tree is rebuilt.
    services.Hub.SetNorm(1);
    services.Hub.SetNorm(4); // CEN: family 1
    EXPECT_EQ(Log(), (Steps{"SetNormFamily 0", "RefreshStateImages", "SetNormFamily 1",
                            "RebuildLibraryTree", "RefreshStateImages"}));
}

// Resuming must happen on the error path too, or the tree would stay suspended after a failed
// refresh.
TEST_F(ChangeHubTest, TreeResumesWhenAnEditorFails) {
    class FailingList : public THeadlessElementListView {
    public:
        using THeadlessElementListView::THeadlessElementListView;
        void UpdateElementNode(TElement &e, bool select) override {
            THeadlessElementListView::UpdateElementNode(e, select);
            // The model's own node is updated with select set and passes. The first plain update
            // is W1's, which comes after Suspend, so the throw falls inside the suspended stretch.
            if (!select)
                throw std::runtime_error("editor failed");
        }
    };
    services.Models.push_back(TElement::CreateModel(eltElemItemWindow, "M"));
    ASSERT_TRUE(window1->SetModel(services.Models.back().get()));
    FailingList failing(Log());
    TRefreshTargets t;
    // UpdateMenus stays unset: the menus are the plan's last step and the throw comes before it.
    t.ListView = &failing;
    EXPECT_THROW(ApplyRefreshPlan(PlanElementChanged(*services.Models.back()), t),
                 std::runtime_error);
    EXPECT_EQ(Log().back(), "ResumeTree");
}

// ---- batches and connections --------------------------------------------------------------------

TEST_F(ChangeHubTest, BatchNotifiesEachChangedElementOnceAtTheEnd) {
    // The cast holds because the fixture registered TTestWall for the envelope kind.
    auto &wall = static_cast<TTestWall &>(*envelope);
    {
        TChangeBatch batch(services.Hub);
        wall.Set(TTestWall::U_Value, 0.2L, TSet::Modified | TSet::Notify);
        wall.Set(TTestWall::Area_B, 12.0L, TSet::Modified | TSet::Notify);
        {
            TChangeBatch inner(services.Hub);
            window1->MarkModifiedAndNotify();
            wall.Set(TTestWall::Remark, std::string("x"), TSet::Modified | TSet::Notify);
        }
        EXPECT_TRUE(events.empty()); // the inner batch does not deliver
    }
    // Four notifications, three from the wall and one from W1, shrink to two events. They stand in
    // order of first notification: the wall comes first although its Remark was set after the
    // window changed.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Element, envelope);
    EXPECT_EQ(events[1].Element, window1);
}

// Deleting the envelope drops the pending changes of both windows, so the removal of the envelope
// is the one event left. Delivering the dropped ones would hand subscribers elements that are no
// longer in the tree.
TEST_F(ChangeHubTest, ElementRemovedInBatchIsNotToldAboutLater) {
    {
        TChangeBatch batch(services.Hub);
        window1->MarkModifiedAndNotify();
        window2->MarkModifiedAndNotify();
        envelope->Delete(); // takes both windows with it
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Kind, TChangeKind::ElementRemoved);
}

TEST_F(ChangeHubTest, ConnectionEndsSubscriptionWhenItGoes) {
    int heard = 0;
    {
        // The connection lives in this inner block. The second refresh comes after its end, so
        // heard stays at 1.
        TChangeConnection c = services.Hub.Subscribe([&](const TChangeEvent &) { ++heard; });
        services.Hub.RefreshElementForms();
        EXPECT_TRUE(c.Connected());
    }
    services.Hub.RefreshElementForms();
    EXPECT_EQ(heard, 1);

    // A connection outliving its hub is harmless.
    auto hub = std::make_unique<TChangeHub>();
    TChangeConnection late = hub->Subscribe([&](const TChangeEvent &) { ++heard; });
    // The hub goes while the connection is still in scope, so the connection must notice this
    // itself and its destructor must cope with a hub that no longer exists.
    hub.reset();
    EXPECT_FALSE(late.Connected());
}

TEST_F(ChangeHubTest, HandlerMayDisconnectItselfWhileTold) {
    int heard = 0;
    // Declared before it is assigned so that the handler can capture it by reference and
    // disconnect through it.
    TChangeConnection self;
    self = services.Hub.Subscribe([&](const TChangeEvent &) {
        ++heard;
        // This runs while the hub is still delivering the event, so the hub must tolerate its
        // subscriptions changing under it. The second ModelsReloaded no longer reaches this
        // handler.
        self.Disconnect();
    });
    services.Hub.ModelsReloaded();
    services.Hub.ModelsReloaded();
    EXPECT_EQ(heard, 1);
}

// The result tells whether the item was appended: 2 is already there and gives false, while 3 goes
// to the end and gives true.
TEST(AddOnce, AppendsOnlyMissingItems) {
    std::vector<int> list{1, 2};
    EXPECT_FALSE(AddOnce(list, 2));
    EXPECT_TRUE(AddOnce(list, 3));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace calv::test
