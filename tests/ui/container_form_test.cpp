// The container editor: the element editor with the children page, in the four languages.
#include "container_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "core/model_list.h"
#include "ui/editor/container_form.h"
#include "ui/editor/editor_context.h"
#include "ui/editor/trash_window.h"

#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace calv::test {
namespace {

using namespace calv::ui;

// A zone's editor as the zone forms declare it.
class TfmTestZone : public TfmElementContainer {
public:
    using TfmElementContainer::TfmElementContainer;

protected:
    // DefineToolbar takes each toolbar by move, so the toolbar in the list is not to be used again
    // after its turn.
    void DefineToolbars() override {
        for (TElemToolbar &t : ZoneToolbars())
            DefineToolbar(std::move(t));
    }
    // Counts the hook's calls, so that a test can tell a reported change from a mere reload.
    void ListChanged() override { ++Changes; }

public:
    int Changes = 0;
};

// Housing gets two more children than the base fixture gives it: "Mur", "Toit", "Mur Nord" and
// "Dalle sur cave" are its own, and "Dalle" of the offices refers to it, which makes five rows.
class ContainerForm : public ContainerFixture {
protected:
    ContainerForm() {
        context.UseTranslator(dm->Translator());
        TElement::Create(eltElemEnvWalls, *housing, "Mur Nord");
        TElement::Create(eltElemEnvFloor, *housing, "Dalle sur cave");
    }
    // Runs while the context and the data module still exist, so the form goes before what it
    // uses. Deleting null is harmless for a test that opened nothing.
    ~ContainerForm() override { delete form; }
    // Open one form per test: the destructor deletes just the last one stored here.
    TfmTestZone &Open(TElement &element) {
        form = new TfmTestZone(context);
        form->Translate();
        form->SetElement(element);
        form->Show();
        return *form;
    }

    TEditorContext context;
    TfmTestZone *form = nullptr;
};

TEST_F(ContainerForm, ZoneEditorListsItsChildrenAndOffersItsKinds) {
    TfmTestZone &f = Open(*housing);
    TfrContainerPage &page = *f.ElementsPage();
    EXPECT_EQ(f.PageControl()->currentWidget(), &page);
    EXPECT_TRUE(f.PageControl()->isTabVisible(0));
    EXPECT_EQ(page.KindButtons().size(), 3u);
    EXPECT_EQ(page.Model().rowCount(), 5); // four children and the referring floor
    // The data module's library is offered without being set.
    dm->Models().NewModel(eltElemEnvRoof, "Toit type");
    EXPECT_EQ(page.FillModelMenu(eltElemEnvRoof)->actions().size(), 1);

    // A child made elsewhere appears at the next reload (what the change hub runs).
    TElement::Create(eltElemEnvRoof, *housing, "Toit Sud");
    f.LoadControls();
    EXPECT_EQ(page.Model().rowCount(), 6);
    page.KindButtons()[0].first->click();
    // One in total since the form was made, so neither opening it nor LoadControls may count; the
    // click alone does.
    EXPECT_EQ(f.Changes, 1);
}

TEST_F(ContainerForm, ModelHasNoChildrenPage) {
    auto model = TElement::CreateModel(eltElemZoneHeated, "Zone type");
    TfmTestZone &f = Open(*model);
    EXPECT_FALSE(f.PageControl()->isTabVisible(0));
    f.close();
    // The fixture's destructor runs after the test body, when the local model is out of scope, so
    // the form is deleted here. The null keeps that destructor from deleting it twice.
    delete form;
    form = nullptr;
}

TEST_F(ContainerForm, UndeleteButtonFollowsTheTrashAfterTheTrashWindow) {
    TfmTestZone &f = Open(*housing);
    TfrContainerPage &page = *f.ElementsPage();
    page.Select(*roof);
    page.DeleteButton()->click();
    EXPECT_TRUE(page.UndeleteButton()->isEnabled());
    // Replaces the window's run by a direct restore, so the click returns without waiting for a
    // user.
    page.RunTrashWindow = [](TElement &container) { TfmTrash(container).RestoreAll(); };
    page.UndeleteButton()->click();
    EXPECT_FALSE(page.UndeleteButton()->isEnabled());
    EXPECT_EQ(roof->Parent(), housing);
    EXPECT_FALSE(roof->IsInTrash());
}

TEST_F(ContainerForm, ZoneEditorAndTrashWindowInFourLanguages) {
    TfmTestZone &f = Open(*housing);
    f.resize(470, 400);
    EXPECT_TRUE(TranslatesInEveryLanguage(f, dm->Translator()));
    TElement::Create(eltElemEnvWalls, *housing, "Mur Ouest").MoveToTrash();
    TElement::Create(eltElemEnvRoof, *housing, "Toit Nord").MoveToTrash();
    TfmTrash trash(*housing);
    EXPECT_TRUE(TranslatesInEveryLanguage(trash, dm->Translator()));

    // The index is the language number given to Translate, and the code ends the picture's name.
    const char *codes[] = {"fr", "de", "en", "it"};
    for (int language = 0; language < 4; ++language) {
        Translate(f, language);
        Translate(trash, language);
        f.LoadControls();
        for (const auto &[button, kind] : f.ElementsPage()->KindButtons())
            EXPECT_FALSE(button->toolTip().contains(QLatin1Char('['))) << int(kind);
        QCoreApplication::processEvents();
        const std::string code = codes[language];
        EXPECT_TRUE(SaveShot(f, "zone_children_" + code));
        trash.show();
        // The layouts take the new texts' sizes when their events run.
        QCoreApplication::processEvents();
        EXPECT_TRUE(SaveShot(trash, "trash_" + code));
    }
    // The loop leaves language 3 in force, hence the "it" in the name.
    f.ElementsPage()->SetViewStyle(TViewStyle::Details);
    EXPECT_TRUE(SaveShot(f, "zone_children_details_it"));
}

} // namespace
} // namespace calv::test
