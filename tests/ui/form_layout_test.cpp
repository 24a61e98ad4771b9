// Every page of every editor form at its default size in the four languages: the editors of
// every element of every example laid out so that nothing is cut, squashed or drawn over
// something else, and showing no text the dictionary lacks in the language shown.
#include "editor_fixture.h"
#include "layout_check.h"
#include "translation_check.h"

#include <QApplication>
#include <filesystem>

namespace calv::test {
namespace {

class FormLayout : public EditorTest {
protected:
    // What the open project shows as data: its elements' and models' names, the stations and
    // their regions, the glazings' names.
    QSet<QString> DataTexts() {
        QSet<QString> data;
        AddNames(Building(), data);
        for (int i = 0; i < dm->Models().Count(); ++i)
            AddNames(dm->Models().GetEntry(i)->Model(), data);
        for (std::size_t i = 0; i < dm->Stations().Count(); ++i)
            data.insert(QString::fromStdString(dm->Stations().Name(i)));
        for (const std::string &region : dm->Regions())
            data.insert(QString::fromStdString(region));
        for (std::size_t i = 0; i < dm->Glazings().Count(); ++i)
            for (const std::string &name : dm->Glazings().Item(i).Names)
                data.insert(QString::fromStdString(name));
        return data;
    }
    // Opens the editor of every element (and model) of the file one after the other and checks
    // each in every language.
    void CheckEveryEditor(const std::string &file, std::optional<int> norm = std::nullopt) {
        SCOPED_TRACE(file);
        Open(file);
        if (norm)
            dm->SetNorm(*norm);
        const std::vector<TElement *> all = EveryElement(true);
        for (TElement *e : all) {
            e->OpenEditor();
            ui::TfmElement *form = Form(*e);
            ASSERT_NE(form, nullptr) << e->Name();
            for (int language : {1, 2, 3, 0}) {
                gui::SwitchLanguage(dm->Translator(), language);
                QApplication::processEvents();
                EXPECT_TRUE(LaysOutWell(*form, form->objectName().toStdString() + " of " +
                                                   e->Name() + " in " +
                                                   dm->Translator().LanguageCode(language)));
            }
            // Every text it shows in every language is the dictionary's (or the project's).
            EXPECT_TRUE(ShowsOnlyDictionaryTexts(*form, dm->Translator(), DataTexts()))
                << e->Name();
            form->close();
            ui.ProcessMessages();
        }
    }
};

TEST_F(FormLayout, EveryEditorOfTheSwissExamplesFitsInEveryLanguage) {
    for (const char *name : {"house.bld", "solar_house.bld", "two_zones.bld", "sample.bld"})
        CheckEveryEditor(ExamplesFolder() + "/" + name);
}

TEST_F(FormLayout, EveryEditorOfTheExamplesFitsUnderTheOtherStandards) {
    // The European and Italian standards show inputs of their own.
    CheckEveryEditor(ExamplesFolder() + "/house.bld", NormCen);
    CheckEveryEditor(ExamplesFolder() + "/house.bld", NormItalian);
}

TEST_F(FormLayout, EveryEditorOfTheUkExampleFitsInEveryLanguage) {
    CheckEveryEditor(ExamplesFolder() + "/uk_office.bld");
}

} // namespace
} // namespace calv::test
