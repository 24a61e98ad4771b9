// The editor window base: captions, model panel, opening and the reload round trip.
#include "editor_fixture.h"

#include "envelope/item.h"
#include "ui/editor/property_grid_form.h"

#include <QFrame>
#include <QTest>
#include <map>

namespace calv::test {
namespace {

// The property grid counting its reloads.
class TCountingForm : public ui::TfmPropertyGrid {
public:
    using TfmPropertyGrid::TfmPropertyGrid;
    void LoadControls() override {
        ++Loads[Element() ? Element()->Name() : std::string()];
        TfmPropertyGrid::LoadControls();
    }
    void UpdateCaption() override {
        ++Captions[Element() ? Element()->Name() : std::string()];
        TfmPropertyGrid::UpdateCaption();
    }
    static inline std::map<std::string, int> Loads;
    static inline std::map<std::string, int> Captions;
};

class EditorFormTest : public EditorTest {
protected:
    // Building B > heated zone Z > walls W > window F, and a window model M that F follows.
    void MakeProject() {
        auto building = TElement::CreateRoot(eltElemBuilding, "B");
        zone = &TElement::Create(eltElemZoneHeated, *building, "Z");
        wall = &TElement::Create(eltElemEnvWalls, *zone, "W");
        window = &TElement::Create(eltElemItemWindow, *wall, "F");
        dm->InstallProject(std::move(building), (tmp.Path() / "p.bld").string());
        model = &dm->Models().NewModel(eltElemItemWindow, "M").Model();
        window->SetModel(model);
        dm->Building()->ClearModifiedTree();
        dm->Models().ClearModified();
        for (const char *name : {"TfmBuilding", "TfmZoneHeated", "TfmEnveloppe", "TfmItemWindow"})
            ui.Context.FormClasses.Register<TCountingForm>(name);
        TCountingForm::Loads.clear();
        TCountingForm::Captions.clear();
        ui.Log.clear();
    }
    TElement *zone = nullptr;
    TElement *wall = nullptr;
    TElement *window = nullptr;
    TElement *model = nullptr;
};

TEST_F(EditorFormTest, CaptionsNameTheWayFromTheBuildingAndTheModel) {
    MakeProject();
    TElement *b = dm->Building();
    EXPECT_EQ(ui::EditorCaption(*b, b), "B");
    EXPECT_EQ(ui::EditorCaption(*zone, b), "\\Z");
    EXPECT_EQ(ui::EditorCaption(*wall, b), "\\Z\\W");
    EXPECT_EQ(ui::EditorCaption(*window, b), "\\Z\\W\\F <- M");
    EXPECT_EQ(ui::EditorCaption(*model, b), "-> M");
    // An element of a tree that is not the current building names its way from the top.
    EXPECT_EQ(ui::EditorCaption(*wall, nullptr), "\\B\\Z\\W");

    window->OpenEditor();
    model->OpenEditor();
    dm->Building()->OpenEditor();
    EXPECT_EQ(Form(*window)->windowTitle(), QStringLiteral("\\Z\\W\\F <- M"));
    EXPECT_EQ(Form(*b)->windowTitle(), QStringLiteral("B"));
    ui::TfmElement *m = Form(*model);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("-> M"));
    EXPECT_EQ(m->palette().color(QPalette::Window), ui::TfmElement::ModelColor());
    EXPECT_TRUE(m->findChild<QWidget *>(QStringLiteral("bb__Parent"))->isHidden());
    EXPECT_FALSE(Form(*window)->findChild<QWidget *>(QStringLiteral("bb__Parent"))->isHidden());
}

TEST_F(EditorFormTest, ModelPanelOnlyForLinkedElementsAndTheFormShrinksWithoutIt) {
    MakeProject();
    window->OpenEditor();
    zone->OpenEditor();
    ui::TfmElement *linked = Form(*window);
    ui::TfmElement *plain = Form(*zone);
    auto *linkedPanel = linked->findChild<QFrame *>(QStringLiteral("paModel"));
    auto *plainPanel = plain->findChild<QFrame *>(QStringLiteral("paModel"));
    EXPECT_FALSE(linkedPanel->isHidden());
    EXPECT_TRUE(plainPanel->isHidden());
    EXPECT_LT(plain->minimumHeight(), ui::TfmElement::MinHeight);
    EXPECT_EQ(ui::TfmElement::MinHeight - plain->minimumHeight(), linkedPanel->sizeHint().height());

    // Unlinking hides the panel and keeps the values (the button's own work).
    QTest::mouseClick(linked->findChild<QPushButton *>(QStringLiteral("bb__Unlink")),
                      Qt::LeftButton);
    EXPECT_EQ(window->Model(), nullptr);
    EXPECT_TRUE(linkedPanel->isHidden());
    EXPECT_EQ(linked->windowTitle(), QStringLiteral("\\Z\\W\\F"));
    EXPECT_TRUE(window->Modified());
}

TEST_F(EditorFormTest, ReopeningAnOpenEditorBringsItForwardWithoutReloading) {
    MakeProject();
    zone->OpenEditor();
    ui::TfmElement *first = Form(*zone);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TCountingForm::Loads["Z"], 1);
    zone->OpenEditor();
    EXPECT_EQ(Form(*zone), first);
    EXPECT_EQ(TCountingForm::Loads["Z"], 1);
    EXPECT_EQ(Count("CreateEditorForm TfmZoneHeated Z"), 1);
    // The parent button opens the building's editor the same way.
    QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("bb__Parent")),
                      Qt::LeftButton);
    ASSERT_NE(Form(*dm->Building()), nullptr);
    EXPECT_EQ(ui.Context.OpenForms().size(), 2u);
}

TEST_F(EditorFormTest, EditingReloadsEachAncestorsEditorOnceAndMarksTheProjectOnce) {
    MakeProject();
    window->UnlinkFromModel();
    dm->Building()->ClearModifiedTree();
    for (TElement *e : {dm->Building(), zone, wall, window})
        e->OpenEditor();
    TCountingForm::Loads.clear();
    TCountingForm::Captions.clear();
    ui.Log.clear();

    // The user types one digit into the window's area.
    auto *grid = static_cast<ui::TfmPropertyGrid *>(Form(*window));
    ui::TNumericField *area = nullptr;
    for (const auto &b : grid->Bindings().Items())
        if (b->PropertyIndex() == TElemItem::Area_B.Index)
            area = static_cast<ui::TNumericField *>(b->Input());
    ASSERT_NE(area, nullptr);
    area->selectAll();
    QTest::keyClick(area, Qt::Key_7);

    EXPECT_EQ(window->Get(TElemItem::Area_B), 7.0L);
    EXPECT_EQ(TCountingForm::Loads["W"], 1);
    EXPECT_EQ(TCountingForm::Loads["Z"], 1);
    EXPECT_EQ(TCountingForm::Loads["B"], 1);
    EXPECT_EQ(TCountingForm::Loads["F"], 0);    // its controls already hold the value
    EXPECT_GE(TCountingForm::Captions["F"], 1); // only its caption follows
    EXPECT_EQ(Count("UpdateMenuState"), 1);
    EXPECT_TRUE(window->Modified());
    EXPECT_FALSE(wall->Modified());
    EXPECT_TRUE(dm->ProjectModified());
    EXPECT_EQ(area->text(), QStringLiteral("7"));
}

TEST_F(EditorFormTest, EditingAModelReloadsTheEditorsOfWhatFollowsIt) {
    MakeProject();
    window->OpenEditor();
    wall->OpenEditor();
    model->OpenEditor();
    TCountingForm::Loads.clear();

    auto *grid = static_cast<ui::TfmPropertyGrid *>(Form(*model));
    for (const auto &b : grid->Bindings().Items())
        if (b->PropertyIndex() == TElemItem::Area_B.Index) {
            auto *area = static_cast<ui::TNumericField *>(b->Input());
            area->selectAll();
            QTest::keyClick(area, Qt::Key_3);
        }
    EXPECT_EQ(window->Get(TElemItem::Area_B), 3.0L);
    EXPECT_EQ(TCountingForm::Loads["F"], 1);
    EXPECT_EQ(TCountingForm::Loads["W"], 1);
    EXPECT_EQ(TCountingForm::Loads["M"], 0);
    EXPECT_FALSE(window->Modified());
}

TEST_F(EditorFormTest, LoadingAnEditorNeverMarksNorNotifies) {
    MakeProject();
    for (TElement *e : {dm->Building(), zone, wall, window, model})
        e->OpenEditor();
    for (TElement *e : {dm->Building(), zone, wall, window, model})
        e->RefreshEditor();
    EXPECT_FALSE(dm->ProjectModified());
    EXPECT_EQ(Count("UpdateMenuState"), 0);
}

TEST_F(EditorFormTest, ClosingClearsTheElementsEditorAndDeletingTheElementTakesTheWindow) {
    MakeProject();
    wall->OpenEditor();
    window->OpenEditor();
    QTest::mouseClick(Form(*wall)->findChild<QPushButton *>(QStringLiteral("bb__Close")),
                      Qt::LeftButton);
    EXPECT_EQ(wall->EditorForm(), nullptr);
    ui.ProcessMessages();
    EXPECT_EQ(ui.Context.OpenForms().size(), 1u);
    window->Delete();
    ui.ProcessMessages();
    EXPECT_TRUE(ui.Context.OpenForms().empty());

    // An element destroyed with its window open takes the window along.
    auto loose = TElement::CreateRoot(eltElemZoneHeated, "Loose");
    loose->OpenEditor();
    ASSERT_EQ(ui.Context.OpenForms().size(), 1u);
    loose.reset();
    ui.ProcessMessages();
    EXPECT_TRUE(ui.Context.OpenForms().empty());
}

TEST(EditorPlacement, BelowTheMainWindowBesideTheListAndNeverOffScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize form(450, 470);
    // Main window at (100, 50), 800 x 300: top 50 + 300 + r1 10; left 100 + r2 20 + 200.
    EXPECT_EQ(ui::EditorPlacement({100, 50, 800, 300}, std::nullopt, 10, 20, form, screen),
              QPoint(320, 360));
    // The list window open, 250 wide, takes the place of the 200.
    EXPECT_EQ(ui::EditorPlacement({100, 50, 800, 300}, 250, 10, 20, form, screen),
              QPoint(370, 360));
    // The list of 200 pixels and a frame of 2 on each side: the editor begins right of it.
    EXPECT_EQ(ui::EditorPlacement({0, 0, 1920, 100}, 204, 0, 0, form, screen), QPoint(204, 100));
    // A main window filling the screen would put the editor below its bottom: it is moved up
    // to the last place where the whole window shows (1080 - 470, 1920 - 450 at most).
    EXPECT_EQ(ui::EditorPlacement({0, 0, 1920, 1080}, 1800, 99, 99, form, screen),
              QPoint(1470, 610));
}

} // namespace
} // namespace calv::test
