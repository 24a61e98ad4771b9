// The editors over whole projects: every kind opens its window, loaded and bound to the element,
// and looking at it and closing it changes nothing in the file; the windows are translated in
// every language.
#include "editor_fixture.h"
#include "editor_test_form.h"
#include "shots.h"
#include "translation_check.h"

#include <QDir>
#include <QTest>
#include <filesystem>
#include <set>
#include <sstream>

namespace calv::test {
namespace {

// The project file without its date line (the save writes the time of the save).
std::string WithoutDate(const std::string &text) {
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("WRITEN_DATE=", 0) != 0)
            out += line + "\n";
    return out;
}

// Concrete kinds: a file keyword and at least one norm family.
std::vector<TElementType> ConcreteKinds() {
    std::vector<TElementType> kinds;
    for (int k = 0; k < ElementTypeCount; ++k) {
        const auto kind = static_cast<TElementType>(k);
        if (!KindInfo(kind).Keyword.empty() && KindInfo(kind).NormFamilies != 0)
            kinds.push_back(kind);
    }
    return kinds;
}

class EditorProjectTest : public EditorTest {
protected:
    // The sample house with one element of every kind it lacks, under the first element that
    // accepts it under some norm; saved and opened again.
    std::string ProjectOfEveryKind() {
        Open(ExamplesFolder() + "/house.bld");
        for (TElementType kind : ConcreteKinds()) {
            const std::vector<TElement *> all = EveryElement();
            if (std::any_of(all.begin(), all.end(),
                            [&](TElement *e) { return e->ElementType() == kind; }))
                continue;
            for (TElement *parent : all) {
                bool accepts = false;
                for (int norm = 0; norm < NormCount && !accepts; ++norm)
                    accepts = parent->AcceptsChildKind(norm, kind);
                if (accepts) {
                    TElement::CreateDefault(kind, *parent);
                    break;
                }
            }
        }
        const std::string file = tmp.File("every_kind.bld");
        EXPECT_TRUE(dm->SaveProject(file));
        return file;
    }

    // Opens the file, opens and closes the editor of every element and model, and checks that
    // the project saved afterwards is the project saved before.
    void LookAtEverything(const std::string &file, std::set<TElementType> *kindsSeen = nullptr) {
        SCOPED_TRACE(file);
        // Opened and saved twice under one name: the file names its own path.
        const std::string saved = tmp.File("look.bld");
        std::filesystem::copy_file(file, saved, std::filesystem::copy_options::overwrite_existing);
        Open(saved);
        ASSERT_TRUE(dm->SaveProject(saved));
        const std::string before = ReadBytes(saved);
        ui.Log.clear();
        const std::vector<TElement *> all = EveryElement(true);
        for (TElement *e : all) {
            e->OpenEditor();
            // Whatever window the kind has: it is shown, bound to the element and loaded.
            ui::TfmElement *form = Form(*e);
            ASSERT_NE(form, nullptr) << e->Name();
            EXPECT_EQ(form->Element(), e) << e->Name();
            EXPECT_TRUE(form->isVisible()) << e->Name();
            EXPECT_EQ(form->windowTitle().toStdString(), ui::EditorCaption(*e, dm->Building()));
            if (kindsSeen)
                kindsSeen->insert(e->ElementType());
        }
        dm->RefreshElementForms();
        dm->CloseAllEditors();
        ui.ProcessMessages();
        EXPECT_TRUE(ui.Context.OpenForms().empty());
        EXPECT_FALSE(dm->ProjectModified());
        EXPECT_EQ(Count("UpdateMenuState"), 0);
        ASSERT_TRUE(dm->SaveProject(saved));
        EXPECT_EQ(FirstDifference(WithoutDate(before), WithoutDate(ReadBytes(saved))), "");
    }
};

TEST_F(EditorProjectTest, EveryKindOpensAndClosingLeavesTheProjectUnchanged) {
    std::set<TElementType> seen;
    LookAtEverything(ProjectOfEveryKind(), &seen);
    for (TElementType kind : ConcreteKinds())
        EXPECT_TRUE(seen.count(kind)) << KindInfo(kind).ClassName;
}

TEST_F(EditorProjectTest, ProjectsWithModelsAndKeptKeyLinesStayUnchanged) {
    for (const std::string &file :
         {TestDataFolder() + "/projects/roundtrip.bld",
          TestDataFolder() + "/projects/generic_envelopes.bld", ExamplesFolder() + "/sample.bld",
          ExamplesFolder() + "/two_zones.bld"})
        LookAtEverything(file);
}

// Opening and closing every editor of every example changes nothing: no code is repaired on
// the way (the examples store what their editors would store).
TEST_F(EditorProjectTest, EveryExampleIsLeftAsItWasByItsEditors) {
    for (const char *name :
         {"house.bld", "solar_house.bld", "two_zones.bld", "sample.bld", "uk_office.bld"})
        LookAtEverything(ExamplesFolder() + "/" + name);
}

TEST_F(EditorProjectTest, EditorWindowsAreTranslatedInEveryLanguage) {
    Open(ProjectOfEveryKind());
    const std::vector<TElement *> all = EveryElement();
    for (TElement *e : all) {
        e->OpenEditor();
        EXPECT_TRUE(TranslatesInEveryLanguage(*Form(*e), dm->Translator())) << e->Name();
        // A language switch translates every open window: one at a time.
        Form(*e)->close();
        ui.ProcessMessages();
    }
}

// ---- screenshots ----------------------------------------------------------------------------

// The grid editor of a window of the sample house and a bound form in each language
// (editor_grid_<code>, editor_form_<code>), with the form of the door's model
// (editor_model_<code>).
TEST_F(EditorProjectTest, ScreenshotsInEveryLanguage) {
    Open(ExamplesFolder() + "/house.bld");
    dm->KindRegistry().Register<TTestDoor>(eltElemItemDoor);
    ui.Context.FormClasses.Register<TfmTestDoor>("TfmTestDoor");
    // The test form's own texts, as a form's rows would be.
    TMemTable &dico = dm->Dictionary();
    const char *rows[][5] = {
        {"TestDescription", "Description", "Beschreibung", "Description", "Descrizione"},
        {"TestWidth", "Largeur [m]", "Breite [m]", "Width [m]", "Larghezza [m]"},
        {"TestLeaves", "Vantaux", "Flügel", "Leaves", "Ante"},
        {"TestFrame", "Cadre", "Rahmen", "Frame", "Telaio"},
        {"TestSbemFactor", "Facteur SBEM", "SBEM-Faktor", "SBEM factor", "Fattore SBEM"},
        {"TestInsulated", "Isolée", "Gedämmt", "Insulated", "Isolata"},
        {"FrameWood", "Bois", "Holz", "Wood", "Legno"},
        {"FrameMetal", "Métal", "Metall", "Metal", "Metallo"},
        {"FramePlastic", "Plastique", "Kunststoff", "Plastic", "Plastica"},
    };
    for (const auto &r : rows) {
        const std::size_t row = dico.Append();
        dico.SetValue(row, "ident", std::string(r[0]));
        for (int l = 0; l < 4; ++l)
            dico.SetValue(row, "txt" + std::to_string(l), std::string(r[l + 1]));
    }
    const std::vector<TElement *> all = EveryElement();
    TElement *window = *std::find_if(
        all.begin(), all.end(), [](TElement *e) { return e->ElementType() == eltElemItemWindow; });
    TElement &door = TElement::Create(std::make_unique<TTestDoor>(), *window->Parent(), "Porte");
    // Linked to a model with one value of its own: the model panel and both colours show.
    TElement &model = dm->Models().NewModel(eltElemItemDoor, "Porte standard").Model();
    ASSERT_TRUE(door.SetModel(&model));
    door.Set(TTestDoor::Width, 1.1L);
    window->OpenEditor();
    door.OpenEditor();
    model.OpenEditor();
    ui::TfmElement *grid = Form(*window);
    ui::TfmElement *form = Form(door);
    ui::TfmElement *modelForm = Form(model);
    EXPECT_TRUE(TranslatesInEveryLanguage(*form, dm->Translator()));

    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        const std::string code = dm->Translator().LanguageCode(language);
        for (auto [w, name] :
             {std::pair{grid, "grid"}, std::pair{form, "form"}, std::pair{modelForm, "model"}}) {
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            // The layouts follow the new texts.
            QCoreApplication::processEvents();
            EXPECT_TRUE(SaveShot(*w, std::string("editor_") + name + "_" + code));
        }
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

} // namespace
} // namespace calv::test
