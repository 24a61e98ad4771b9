// A project built, changed and saved through the windows alone: the container editors of the
// building, the zones and the envelopes with their children page and property grid, the grid of
// the other kinds, the main window's commands from any window, and the file the command-line tool
// calculates.
#include "cli_calc.h"
#include "core/element.h"
#include "core/gui/numeric_edit.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "main_window_fixture.h"
#include "shots.h"
#include "translation_check.h"
#include "ui/editor/building/building_form.h"
#include "ui/editor/container_page.h"
#include "ui/editor/editor_context.h"
#include "ui/editor/envelope/envelope_form.h"
#include "ui/editor/envelope/window_form.h"
#include "ui/editor/property_grid_form.h"
#include "ui/editor/trash_window.h"
#include "ui/editor/zone/heated_zone_form.h"
#include "ui/element_list/drag_object.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>

namespace calv::ui::test {
namespace {

namespace fs = std::filesystem;
using C = TMainCommand;

// The standard double glazing of the shipped list.
constexpr const char *DoubleGlazing = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";

// The project file holds the line "key = value" (the writer pads the key with blanks).
bool HasLine(const std::string &file, const std::string &key, const std::string &value) {
    for (const std::string &line : ReadTextFileLines(file)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && TrimBlanks(line.substr(0, eq)) == key &&
            TrimBlanks(line.substr(eq + 1)) == value)
            return true;
    }
    return false;
}

class ProjectFromWindows : public MainWindowFixture {
protected:
    // As the start-up leaves it: the reference data loaded, the main window shown.
    void SetUp() override {
        MainWindowFixture::SetUp();
        dm->LoadReferenceData();
        window->show();
    }
    template <class Form> static Form *EditorOf(const TElement &element) {
        auto *form = dynamic_cast<Form *>(element.EditorForm());
        EXPECT_NE(form, nullptr) << element.Name();
        return form;
    }
    // The container editor of the element, opened as a double click in a list opens it.
    static TfmElementContainer &Container(TElement &element) {
        element.OpenEditor();
        return *EditorOf<TfmElementContainer>(element);
    }
    static TfrPropertyGrid &Grid(TElement &element) {
        element.OpenEditor();
        if (auto *container = dynamic_cast<TfmContainerGrid *>(element.EditorForm()))
            return *container->Page();
        return *EditorOf<TfmPropertyGrid>(element)->Page();
    }
    // A click on the kind's button of the container's children page; the child made.
    static TElement *AddFromToolbar(TElement &container, TElementType kind) {
        container.OpenEditor();
        TfrContainerPage &page = *EditorOf<TfmElementContainer>(container)->ElementsPage();
        for (const auto &[button, buttonKind] : page.KindButtons())
            if (buttonKind == kind) {
                const int before = container.ChildCount();
                button->click();
                return container.ChildCount() == before + 1
                           ? container.GetChild(container.ChildCount() - 1)
                           : nullptr;
            }
        ADD_FAILURE() << "no button for kind " << int(kind);
        return nullptr;
    }
    // Key by key, letters beyond ASCII too.
    static void Keys(QWidget *widget, const char *keys) {
        for (const QChar c : QString::fromUtf8(keys)) {
            if (c.unicode() < 128)
                QTest::keyClick(widget, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    // Types into the row's field as a person does, then leaves it with Enter.
    static void Type(TfrPropertyGrid &grid, const char *key, const char *keys) {
        auto *edit = qobject_cast<QLineEdit *>(grid.Input(key));
        ASSERT_NE(edit, nullptr) << key;
        edit->setFocus();
        edit->selectAll();
        Keys(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Picks the item of that text as the user does.
    static void Choose(QComboBox &combo, const char *text) {
        const int index = combo.findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << text;
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }
    // The window's own editor, opened as a double click in a list opens it.
    static TfmItemWindow &WindowForm(TElement &element) {
        element.OpenEditor();
        return *EditorOf<TfmItemWindow>(element);
    }
    // Types into a number field as a person does, then leaves it with Enter.
    static void TypeNumber(QWidget *field, const char *keys) {
        field->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->selectAll();
        Keys(field, keys);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // What calvane-cli prints for "calc FILE"; its exit status in code.
    std::string Calc(const std::string &file, int &code) {
        return calv::test::CliCalc(file, tmp.File("cli-user"), code);
    }
};

TEST_F(ProjectFromWindows, NewZoneWallAndWindowMadeInTheEditorsAreCalculated) {
    window->Action(C::FileNew)->trigger();
    TElement &building = *dm->Building();
    TfmBuilding &buildingForm = *EditorOf<TfmBuilding>(building);
    // The address first; the children on the third page.
    EXPECT_EQ(buildingForm.PageControl()->currentWidget(), buildingForm.ts__AddressPage);
    EXPECT_EQ(buildingForm.PageControl()->indexOf(buildingForm.ElementsPage()), 2);

    TElement *zone = AddFromToolbar(building, eltElemZoneHeated);
    ASSERT_NE(zone, nullptr);
    TElement *wall = AddFromToolbar(*zone, eltElemEnvWalls);
    ASSERT_NE(wall, nullptr);
    TElement *pane = AddFromToolbar(*wall, eltElemItemWindow);
    ASSERT_NE(pane, nullptr);

    // The region first, then its station; the name as typed.
    Choose(*buildingForm.cbMeteoCountry, "Plateau");
    Choose(*buildingForm.cbStation, "Lausanne");
    buildingForm.edName_Bat->setFocus();
    buildingForm.edName_Bat->selectAll();
    Keys(buildingForm.edName_Bat, "Villa Test");
    // The zone renamed in the building's list, its storey typed in its own editor.
    RenameFromList(building, *zone, "Séjour");
    zone->OpenEditor();
    TLevelsModel &levels = *EditorOf<TfmZoneHeated>(*zone)->ta__Levels;
    if (levels.rowCount() == 0) {
        levels.InsertLevel(0);
        levels.Post();
    }
    ASSERT_TRUE(levels.setData(levels.index(0, 1), QStringLiteral("100"), Qt::EditRole));
    ASSERT_TRUE(levels.setData(levels.index(0, 0), QStringLiteral("2.5"), Qt::EditRole));
    wall->OpenEditor();
    TfmEnveloppe &wallForm = *EditorOf<TfmEnveloppe>(*wall);
    wallForm.enArea_B->setFocus();
    wallForm.enArea_B->selectAll();
    Keys(wallForm.enArea_B, "30");
    TfmItemWindow &paneForm = WindowForm(*pane);
    TypeNumber(paneForm.enArea_B, "2,5");  // a decimal comma
    TypeNumber(paneForm.enLength1, "6,4"); // the glass edge with its linear coefficient
    ASSERT_TRUE(paneForm.SelectGlazing(dm->Glazings().Find(DoubleGlazing)));

    EXPECT_EQ(building.Name(), "Villa Test");
    EXPECT_EQ(zone->Name(), "Séjour");
    EXPECT_EQ(dm->CheckMessages(), TAString{});
    const std::string file = tmp.File("villa.bld");
    services.FileToSave = file;
    window->Action(C::FileSave)->trigger(); // never saved: "Save as"
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_FALSE(dm->ProjectModified());
    EXPECT_TRUE(HasLine(file, "Area_B", "2.5"));

    int code = -1;
    const std::string printed = Calc(file, code);
    EXPECT_EQ(code, 0) << printed;
    EXPECT_NE(printed.find("\nSéjour\t100.000\t"), std::string::npos) << printed;
}

TEST_F(ProjectFromWindows, ChildrenAreRenamedTrashedRestoredAndCopiedFromTheList) {
    services.FileToOpen = CopyExample("two_zones.bld", "two.bld");
    window->Action(C::FileOpen)->trigger();
    TElement &building = *dm->Building();
    TElement &lower = *building.GetChild(0);
    TElement &upper = *building.GetChild(1);
    TfrContainerPage &page = *Container(lower).ElementsPage();
    TElement *south = TElement::FindByName(lower, "Façade sud", false);
    ASSERT_NE(south, nullptr);

    // Renamed in place to a name other walls hold: made unique.
    const QModelIndex item = page.Model().index(page.Model().RowOf(south));
    EXPECT_TRUE(page.Model().setData(item, QString::fromUtf8("Façade est"), Qt::EditRole));
    EXPECT_EQ(south->Name(), "Façade est.1");

    page.Select(*south);
    ASSERT_TRUE(page.DeleteButton()->isEnabled());
    page.DeleteButton()->click();
    EXPECT_TRUE(south->IsInTrash());
    EXPECT_EQ(page.Model().RowOf(south), -1);
    EXPECT_TRUE(page.UndeleteButton()->isEnabled());
    page.RunTrashWindow = [](TElement &container) {
        TfmTrash trash(container);
        trash.List()->setCurrentRow(0);
        trash.RestoreSelected();
    };
    page.UndeleteButton()->click();
    EXPECT_FALSE(south->IsInTrash());
    EXPECT_GE(page.Model().RowOf(south), 0);

    // Dragged onto the other zone's list: a copy with its window.
    TfrContainerPage &upperPage = *Container(upper).ElementsPage();
    const int before = upper.ChildCount();
    std::unique_ptr<TZQDragObject> drag(TZQDragObject::CreateForElement(*south, TDragMode::Copy));
    EXPECT_TRUE(upperPage.Model().dropMimeData(drag.get(), Qt::CopyAction, -1, 0, {}));
    ASSERT_EQ(upper.ChildCount(), before + 1);
    TElement &copy = *upper.GetChild(upper.ChildCount() - 1);
    EXPECT_NE(&copy, south);
    EXPECT_EQ(copy.ChildCount(), south->ChildCount());
    EXPECT_GE(upperPage.Model().RowOf(&copy), 0);
    EXPECT_TRUE(dm->ProjectModified());
}

TEST_F(ProjectFromWindows, AWindowsAreaChangedInItsEditorGivesTheWallTheUOfAFreshOpen) {
    services.FileToOpen = CopyExample("house.bld", "house.bld");
    window->Action(C::FileOpen)->trigger();
    TElement *south = TElement::FindByName(*dm->Building(), "Façade sud", false);
    TElement *bay = TElement::FindByName(*dm->Building(), "Baie séjour", false);
    ASSERT_TRUE(south && bay);
    // What the element list shows under the mouse; computed now, so that a cache holds it.
    const std::string before = south->HtmlSummary();
    TypeNumber(WindowForm(*bay).enArea_B, "12");
    const std::string after = south->HtmlSummary();
    EXPECT_NE(after, before);

    const std::string file = tmp.File("changed.bld");
    services.FileToSave = file;
    window->Action(C::FileSaveAs)->trigger();
    services.FileToOpen = file;
    window->Action(C::FileOpen)->trigger();
    TElement *fresh = TElement::FindByName(*dm->Building(), "Façade sud", false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(after, fresh->HtmlSummary());
}

TEST_F(ProjectFromWindows, TheGridTakesOnlyTheValuesTheKindAllows) {
    services.FileToOpen = CopyExample("house.bld", "house.bld");
    window->Action(C::FileOpen)->trigger();
    TElement *bay = TElement::FindByName(*dm->Building(), "Baie séjour", false);
    ASSERT_NE(bay, nullptr);
    // The window has an editor of its own: the grid of its keys, made for the test.
    TEditorContext gridContext;
    TfmPropertyGrid gridForm(gridContext);
    gridForm.SetElement(*bay);
    gridForm.LoadControls();
    TfrPropertyGrid &grid = *gridForm.Page();
    const struct {
        const char *key, *keys, *shown, *stored;
        bool refused;
    } cases[] = {
        {"Area_B", "-5", "5", "5", true}, // no negative area
        // No building is 1e9 m² large: the digit that makes it so is refused (1 000 000 m² at
        // most), "1e" stands as typed and the area keeps the last number typed.
        {"Area_B", "1e999", "1e", "1", true},
        {"Area_B", "1,25", "1.25", "1.25", false},
        {"NbObjects", "-2", "2", "2", true},
        {"Heat_Max_Temp", "-5", "-5", "-5", false}, // no range declared: any sign
    };
    for (const auto &c : cases) {
        auto *field = qobject_cast<TNumericEdit *>(grid.Input(c.key));
        ASSERT_NE(field, nullptr) << c.key;
        EndRefusal(*field);
        field->setFocus();
        field->selectAll();
        Keys(field, c.keys);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.keys;
        EXPECT_EQ(RefusalShown(*field), c.refused) << c.keys;
        std::string stored;
        ASSERT_TRUE(bay->PropertyTextOf(c.key, stored));
        EXPECT_EQ(stored, c.stored) << c.keys;
    }
}

TEST_F(ProjectFromWindows, CtrlSInAnEditorSavesWhatWasJustTyped) {
    const std::string file = CopyExample("house.bld", "house.bld");
    services.FileToOpen = file;
    window->Action(C::FileOpen)->trigger();
    TElement *south = TElement::FindByName(*dm->Building(), "Façade sud", false);
    ASSERT_NE(south, nullptr);
    // Each field in its editor, the only one open.
    const struct {
        std::function<QLineEdit *()> open;
        const char *key, *keys, *value;
    } cases[] = {
        {[&] {
             south->OpenEditor();
             return static_cast<QLineEdit *>(EditorOf<TfmEnveloppe>(*south)->enArea_B);
         },
         "Area_B", "7,5", "7.5"},
        // A name is taken when the field is left: the command leaves it first.
        {[&] {
             dm->Building()->OpenEditor();
             return EditorOf<TfmBuilding>(*dm->Building())->edName_Bat;
         },
         "Name", "Villa Test", "Villa Test"},
    };
    for (const auto &c : cases) {
        dm->CloseAllEditors();
        QLineEdit *field = c.open();
        QWidget *editor = field->window();
        editor->show();
        // The list window the project opened is activated late: let it, then go to the editor.
        QTest::qWait(20);
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor)) << c.key;
        // Into the field as the user goes: a click.
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        ASSERT_EQ(QApplication::focusWidget(), field) << c.key;
        Keys(field, c.keys);
        QTest::keyClick(field, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(HasLine(file, c.key, c.value)) << c.key;
        EXPECT_FALSE(dm->ProjectModified()) << c.key;
        EXPECT_EQ(QApplication::focusWidget(), field)
            << "typing goes on where it was: " << c.key << " focus on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("none"));
    }
}

TEST_F(ProjectFromWindows, ContainerEditorsInEveryLanguage) {
    services.FileToOpen = CopyExample("house.bld", "house.bld");
    window->Action(C::FileOpen)->trigger();
    TElement *south = TElement::FindByName(*dm->Building(), "Façade sud", false);
    TElement *bay = TElement::FindByName(*dm->Building(), "Baie séjour", false);
    ASSERT_TRUE(south && bay);
    TfmElementContainer &wallForm = Container(*south);
    bay->OpenEditor();
    auto *bayForm = dynamic_cast<QWidget *>(bay->EditorForm());
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(wallForm, dm->Translator()));
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*bayForm, dm->Translator()));
    const char *codes[] = {"fr", "de", "en", "it"};
    for (int language = 0; language < 4; ++language) {
        window->SetLanguage(language);
        wallForm.resize(620, 520);
        bayForm->resize(520, 560);
        for (int page = 0; page < 2; ++page) {
            wallForm.PageControl()->setCurrentIndex(page);
            QCoreApplication::processEvents();
            EXPECT_TRUE(calv::test::SaveShot(wallForm, std::string("wall_page") +
                                                           std::to_string(page + 1) + "_" +
                                                           codes[language]));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(calv::test::SaveShot(*bayForm, std::string("window_form_") + codes[language]));
    }
    window->SetLanguage(0);
}

} // namespace
} // namespace calv::ui::test
