/*
 * Checks the main window in three stages. The first tests call plain functions, such as
 * ComputeMenuState, with no window at all. The next run the real file dialogs of TGuiServices: a
 * timer armed before the blocking call reads the dialog from inside its own modal loop and ends
 * it. The rest drive the window of the fixture: a test first puts its answers in the scripted
 * services, then triggers a command, then reads the outcome from the window, the data module, the
 * recorded calls or the settings file. Closing the window and calling NewWindow stands for the
 * next run of the program over the same settings.
 */
#include "core/element.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/text_file.h"
#include "layout_check.h"
#include "main_window_fixture.h"
#include "reports/report_document.h"
#include "reports/report_steps.h"
#include "shots.h"
#include "translation_check.h"
#include "ui/menu_state.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>

namespace calv::ui::test {
namespace {

namespace fs = std::filesystem;
using C = TMainCommand;

// ---- the menu-state rule ------------------------------------------------------------------------

TEST(MainMenuState, FollowsTheProjectStateTable) {
    // One row of the table. The two lists name just the commands the row is about: a command in
    // neither list is not checked for that state, so a new command has to be added to the rows
    // where it matters.
    struct Case {
        const char *what;
        TMenuStateInput in;
        std::vector<C> enabled;
        std::vector<C> disabled;
        int normRow;
    };
    // Members left out of an input keep their defaults, so {} is the state without a project and
    // each row spells out only what differs from it.
    const Case cases[] = {
        {"no project",
         {},
         {C::FileNew, C::FileOpen, C::FileImport, C::FileQuit, C::HelpIndex, C::About},
         {C::FileSave, C::FileSaveAs, C::FileClose, C::ElementList, C::ReportPreview,
          C::ModelsReport, C::ElementSummary, C::ViewSource, C::ModelOpen, C::ModelSave,
          C::CheckProject, C::EnergyFlow, C::MonthlyGraph, C::Uncertainty},
         0},
        {"a project as read",
         {.ProjectOpen = true, .NormIndex = 4},
         {C::FileSaveAs, C::FileClose, C::ViewSource, C::ModelOpen, C::CheckProject},
         {C::FileSave, C::ModelSave},
         4},
        {"a modified project with a model selected",
         {.ProjectOpen = true, .Modified = true, .NormIndex = 1, .ModelSelected = true},
         {C::FileSave, C::FileSaveAs, C::ModelSave},
         {},
         1},
        {"a modification without a project saves nothing",
         {.Modified = true, .NormIndex = 5},
         {C::FileNew},
         {C::FileSave},
         0},
        {"a UK project: its engine gives the report and draws the diagrams, no uncertainty "
         "analysis",
         {.ProjectOpen = true, .NormIndex = 6},
         {C::ReportPreview, C::EnergyFlow, C::MonthlyGraph, C::ElementSummary},
         {C::Uncertainty, C::ModelsReport},
         6},
        {"an SIA project: every result window",
         {.ProjectOpen = true, .NormIndex = 1},
         {C::EnergyFlow, C::MonthlyGraph, C::Uncertainty, C::ElementSummary, C::ReportPreview,
          C::ModelsReport},
         {},
         1},
        {"a norm row outside the table shows the first",
         {.ProjectOpen = true, .NormIndex = 9},
         {},
         {},
         0},
    };
    // The name of the row goes into each failure text, since the rows share the same expectations
    // and the line alone would not tell them apart.
    for (const Case &c : cases) {
        const TMenuState s = ComputeMenuState(c.in);
        for (const C id : c.enabled)
            EXPECT_TRUE(s.Enabled[Bit(id)]) << c.what << ": " << CommandRow(id).Name;
        for (const C id : c.disabled)
            EXPECT_FALSE(s.Enabled[Bit(id)]) << c.what << ": " << CommandRow(id).Name;
        // The norm row falls back to 0 in two cases: without a project, where index 5 gives 0, and
        // for an index outside the table, where 9 gives 0. Otherwise it is the index itself, 6
        // giving 6.
        EXPECT_EQ(s.NormRow, c.normRow) << c.what;
        // The norm selector depends on the open project alone; the last row, with its index out of
        // range, still has it enabled.
        EXPECT_EQ(s.NormEnabled, c.in.ProjectOpen) << c.what;
    }
}

// Takes the two ends of the state, nothing set and then project, modification and model together,
// so that no combination of these flags is expected to enable a command marked as not available.
TEST(MainMenuState, CommandsWithoutTheirWindowStayDisabledInEveryState) {
    const TMenuStateInput states[] = {
        {}, {.ProjectOpen = true, .Modified = true, .ModelSelected = true}};
    for (const auto &in : states) {
        const TMenuState s = ComputeMenuState(in);
        // Walks the command table itself, so a command added there is covered without touching
        // this test, and one whose Available becomes true drops out of it.
        for (const TCommandRow &row : MainCommands) {
            if (!row.Available) {
                EXPECT_FALSE(s.Enabled[Bit(row.Id)]) << row.Name;
            }
        }
    }
}

// It is the visibility that changes here, not the enabled state: the two items are absent from the
// menu for an ordinary user. Both developer flags are set together for the second state.
TEST(MainMenuState, DeveloperItemsShowOnlyForDevelopers) {
    const TMenuState plain = ComputeMenuState({});
    EXPECT_FALSE(plain.Visible[Bit(C::EditTranslations)]);
    EXPECT_FALSE(plain.Visible[Bit(C::DeveloperTest)]);
    const TMenuState dev = ComputeMenuState({.DeveloperMode = true, .SaveDictionary = true});
    EXPECT_TRUE(dev.Visible[Bit(C::EditTranslations)]);
    EXPECT_TRUE(dev.Visible[Bit(C::DeveloperTest)]);
}

TEST(MainMenuState, TheLastCheckedLanguageInMenuOrderWins) {
    // The order of precedence is French, German, Italian, English.
    EXPECT_EQ(LanguageFromChecks({false, false, false, false}), -1);
    // The checks are indexed by language number: 0 French, 1 German, 2 English, 3 Italian. No
    // check at all gives -1, which callers must not use as an index.
    EXPECT_EQ(LanguageFromChecks({true, false, false, false}), 0);
    EXPECT_EQ(LanguageFromChecks({true, true, false, false}), 1);
    EXPECT_EQ(LanguageFromChecks({false, true, false, true}), 3);
    // The winner is not the highest number, as the menu order differs from the numbering: with
    // English (2) and Italian (3) both checked the result is 2, because English comes last in the
    // menu.
    EXPECT_EQ(LanguageFromChecks({false, false, true, true}), 2);
    EXPECT_EQ(LanguageFromChecks({true, true, true, true}), 2);
}

TEST(MainDialogFilter, TurnsDescriptionPatternPairsIntoQtFilters) {
    // Descriptions and patterns alternate between the bars, and each pair becomes one Qt filter,
    // joined to the next by two semicolons. The pattern *.* turns into *, which also takes names
    // without a dot.
    EXPECT_EQ(DialogFilter("Fichier bâtiment (*.bld)|*.bld|Tous les fichiers (*.*)|*.*"),
              QStringLiteral("Fichier bâtiment (*.bld);;Tous les fichiers (*)"));
    // Several patterns of one description are separated by semicolons in the source text but by
    // spaces in a Qt filter.
    EXPECT_EQ(DialogFilter("Images|*.png;*.jpg"), QStringLiteral("Images (*.png *.jpg)"));
    EXPECT_EQ(DialogFilter(""), QString());
}

// ---- the file dialogs ---------------------------------------------------------------------------

// What a file dialog shows when its modal loop runs; then it is accepted as it stands.
struct TShownDialog {
    // The name is the text of the file name field and the folder an absolute path; accept and
    // lookIn are the dialog's labels, which depend on the program's language.
    QString title, name, folder, accept, lookIn;
};
// Must be called before the function that opens the dialog, because that one blocks until the
// dialog ends; the timer of 0 ms then fires from the dialog's own event loop. The lambda keeps a
// reference, so the caller's variable has to live until the dialog has closed.
void AcceptWhenShown(TShownDialog &shown) {
    QTimer::singleShot(0, [&shown] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown.title = dialog->windowTitle();
        // The field is found by the object name Qt gives it in its own dialog; a native dialog of
        // the platform has no such child.
        shown.name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        shown.folder = dialog->directory().absolutePath();
        shown.accept = dialog->labelText(QFileDialog::Accept);
        shown.lookIn = dialog->labelText(QFileDialog::LookIn);
        // QFileDialog declares accept() protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

TEST(FileDialogs, SaveStartsWithTheWholeSuggestedPathAndOpenInTheFolder) {
    calv::test::TempFolder tmp{"dialogs"};
    TGuiServices services; // no data module: the French texts
    const QString filter = DialogFilter("Fichier bâtiment (*.bld)|*.bld");
    // The file does not exist and its name holds a space: both must come through the dialog
    // unchanged, as the result is compared with this same path.
    const std::string suggested = (tmp.Path() / "nouveau projet.bld").string();
    TShownDialog shown;
    AcceptWhenShown(shown);
    EXPECT_EQ(services.AskFileToSave(QStringLiteral("Sauver le projet sous"), suggested, filter),
              suggested);
    EXPECT_EQ(shown.title, QStringLiteral("Sauver le projet sous"));
    EXPECT_EQ(shown.name, QStringLiteral("nouveau projet.bld"));
    EXPECT_EQ(shown.folder.toStdString(), tmp.Path().string());
    EXPECT_EQ(shown.accept, QStringLiteral("&Enregistrer"));
    EXPECT_EQ(shown.lookIn, QStringLiteral("Regarder dans :"));

    // A folder alone: an empty name; accepted so, the dialog stays open and is closed.
    std::ofstream(tmp.File("p.bld")) << "FILE_VERSION=3\n";
    // Fills name, folder and accept anew; title and lookIn still hold what the save dialog showed,
    // which is why they are not compared again below.
    QTimer::singleShot(0, [&shown] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown.name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        shown.folder = dialog->directory().absolutePath();
        shown.accept = dialog->labelText(QFileDialog::Accept);
        // Ends the modal loop, without which AskFileToOpen would not return.
        dialog->reject();
    });
    // A rejected dialog gives no value rather than an empty path, so callers can tell a cancel
    // from a choice.
    EXPECT_EQ(
        services.AskFileToOpen(QStringLiteral("Ouvrir un projet"), tmp.Path().string(), filter),
        std::nullopt);
    EXPECT_EQ(shown.name, QString());
    EXPECT_EQ(shown.folder.toStdString(), tmp.Path().string());
    EXPECT_EQ(shown.accept, QStringLiteral("&Ouvrir"));
}

// The detailed list shows its size, type and date whole, titles and contents, the name taking
// the rest.
TEST(FileDialogs, TheDetailedListShowsEveryColumnWhole) {
    calv::test::TempFolder tmp{"dialog-columns"};
    // A size of 123456 bytes and two long file names give the columns real contents to make room
    // for, beyond their titles.
    std::ofstream(tmp.File("sbem-engine-5.6.b-linux-x86_64")) << std::string(123456, 'x');
    std::ofstream(tmp.File("Maison deux zones (Calvane v.0.1).bld")) << "FILE_VERSION=3\n";
    TGuiServices services;
    // Starts as a failure and is cleared only once the dialog has been found, so a handler that
    // never ran or met another window cannot pass for a good list.
    std::string problem = "the dialog did not show";
    QTimer::singleShot(0, [&problem] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The wait below lasts at most 200 rounds of 10 ms, about two seconds. QTest::qWait runs
        // the event loop meanwhile, which is what lets the folder's rows arrive; a missing tree
        // ends the loop at once.
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        // The folder is read in the background: its two files listed first.
        for (int i = 0; i < 200 && tree && tree->model()->rowCount(tree->rootIndex()) < 2; ++i)
            QTest::qWait(10);
        // Handles the events still pending after the rows came, so that the column widths are
        // measured once they have settled.
        QCoreApplication::processEvents();
        problem.clear();
        if (!tree || tree->model()->rowCount(tree->rootIndex()) < 2)
            problem = "no list of the folder's two files";
        else
            for (int c = 0; c < tree->header()->count(); ++c) {
                // A name longer than the room left is elided, as file managers do.
                const int needed =
                    c == 0 ? tree->header()->sectionSizeHint(c)
                           : std::max(tree->header()->sectionSizeHint(c),
                                      static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(c));
                // A column fails when it is hidden or narrower than needed. With a title needing
                // 60 pixels, contents needing 90 and a width of 80, column 1 adds "column 1: 80
                // for 90; ". The cast above is there because QTreeView makes sizeHintForColumn
                // protected, while the base class offers it publicly; being virtual, the tree's
                // own version still runs.
                if (tree->header()->isSectionHidden(c) || tree->header()->sectionSize(c) < needed)
                    problem += "column " + std::to_string(c) + ": " +
                               std::to_string(tree->header()->sectionSize(c)) + " for " +
                               std::to_string(needed) + "; ";
            }
        // Reached also when the list is missing or too narrow: the modal loop has to end on each
        // of these paths, or the test would hang instead of reporting the problem.
        dialog->reject();
    });
    services.AskFileToOpen(QStringLiteral("Moteur de calcul SBEM"), tmp.Path().string(),
                           DialogFilter("Tous les fichiers (*.*)|*.*"));
    EXPECT_EQ(problem, "");
}

// ---- the window ---------------------------------------------------------------------------------

using MainWindow = MainWindowFixture;

// The fixture's SetUp builds a window and opens nothing, so this is the state at the program's
// start.
TEST_F(MainWindow, WithoutProjectOnlyTheProjectFreeCommandsAreEnabled) {
    for (const C id : {C::FileSave, C::FileSaveAs, C::FileClose, C::ElementList, C::ReportPreview,
                       C::ElementSummary, C::ViewSource})
        EXPECT_FALSE(Enabled(id)) << CommandRow(id).Name;
    EXPECT_TRUE(Enabled(C::FileNew));
    EXPECT_TRUE(Enabled(C::FileOpen));
    // The button is disabled but not blank: without a project it shows row 0 of the norm table,
    // the same fallback ComputeMenuState gives.
    EXPECT_FALSE(window->NormButton()->isEnabled());
    EXPECT_EQ(window->NormButton()->text(), QStringLiteral("SIA 380/1 (CH et LU) Comparaison"));
    EXPECT_EQ(window->windowTitle().toStdString(), "Calvane " + TdmCalvane::VersionText());
}

TEST_F(MainWindow, CommandsWithoutTheirWindowSaySoInTheirHint) {
    // A project is opened first, so that the command being disabled below cannot come from the
    // lack of one.
    services.FileToOpen = CopyExample("sample.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    for (const C id : {C::DeveloperTest}) {
        EXPECT_FALSE(Enabled(id)) << CommandRow(id).Name;
        EXPECT_EQ(window->Action(id)->toolTip(),
                  QStringLiteral("Pas disponible dans cette version du programme"));
    }
}

// The composed reports the preview command hands to the result windows.
class TRecordedPreviews final : public IResultWindows {
public:
    // The first two windows are not what these tests look at, so they do nothing; the preview
    // alone is recorded.
    void ShowRecapitulation() override {}
    void ShowMonthlyGraph() override {}
    void ShowReportPreview(const TReportDocument &document) override {
        // Name and number of parts are copied out, so the records do not depend on how long the
        // document lives after the call.
        Names.push_back(document.Name);
        Parts.push_back(document.Parts.size());
    }
    std::vector<std::string> Names;
    std::vector<std::size_t> Parts;
};

TEST_F(MainWindow, PreviewCommandComposesTheReportInTheCurrentLanguage) {
    TRecordedPreviews previews;
    // The services and the data module belong to the fixture and live on into TearDown, while
    // previews and reports are locals of this body. Both pointers are therefore set back to null
    // at the end, before the locals go.
    services.SetResultWindows(&previews);
    TReportSteps reports;
    dm->SetReportSteps(&reports);
    services.FileToOpen = CopyExample("house.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    // Norm 1 is one of the SIA rows, for which the menu table above enables the report.
    dm->SetNorm(1);
    // The options of the start, the E2 form among them: the report prints.
    ASSERT_TRUE(dm->ReportOptions.ReportE2);
    // The norm and the report steps were set on the data module directly rather than through a
    // command, so the commands' state is recomputed by hand before it is checked.
    window->UpdateMenuState();
    EXPECT_TRUE(Enabled(C::ReportPreview));
    EXPECT_EQ(window->Action(C::ReportPreview)->toolTip(),
              QStringLiteral("Visualiser les résultats"));
    // Once in French, then once in German: the title in the name of the report, compared below,
    // shows that the language is taken at the time of the command and not when the project was
    // opened.
    window->Action(C::ReportPreview)->trigger();
    window->Action(C::LanguageGerman)->trigger();
    window->Action(C::ReportPreview)->trigger();
    window->Action(C::LanguageFrench)->trigger();
    // The errors come before the count of previews, whose ASSERT ends the test: if no report was
    // composed, the reason is already in the output.
    for (const std::string &e : services.Errors)
        ADD_FAILURE() << e;
    ASSERT_EQ(previews.Names.size(), 2u);
    EXPECT_EQ(previews.Names[0], dm->Building()->Name() + " Justification globale (Calvane v." +
                                     TdmCalvane::VersionText() + ")");
    EXPECT_EQ(previews.Names[1], dm->Building()->Name() + " Gesamtnachweis (Calvane v." +
                                     TdmCalvane::VersionText() + ")");
    // The full report has several parts, unlike the models report of the next test, which has
    // exactly one.
    EXPECT_GE(previews.Parts[0], 2u);
    services.SetResultWindows(nullptr);
    dm->SetReportSteps(nullptr);
}

TEST_F(MainWindow, ModelsCommandPreviewsTheModelsReportAlone) {
    TRecordedPreviews previews;
    services.SetResultWindows(&previews);
    TReportSteps reports;
    dm->SetReportSteps(&reports);
    services.FileToOpen = CopyExample("house.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    // Without the E1 option: the command switches it on for its own filling only.
    window->Action(C::ReportE1)->trigger();
    // E1 is on at each start, so the single trigger above switched it off; a second one would
    // bring it back.
    ASSERT_FALSE(dm->ReportOptions.ReportE1);
    window->UpdateMenuState();
    ASSERT_TRUE(Enabled(C::ModelsReport));
    window->Action(C::ModelsReport)->trigger();
    for (const std::string &e : services.Errors)
        ADD_FAILURE() << e;
    ASSERT_EQ(previews.Names.size(), 1u);
    EXPECT_EQ(previews.Names[0],
              dm->Building()->Name() + " Modèles (Calvane v." + TdmCalvane::VersionText() + ")");
    // One part alone shows that the other reports, whose options were left as they were at the
    // start, did not come along.
    EXPECT_EQ(previews.Parts[0], 1u);
    // The command's temporary change of the option must be undone by the time it returns, or the
    // next full report would hold forms the user had switched off.
    EXPECT_FALSE(dm->ReportOptions.ReportE1);
    services.SetResultWindows(nullptr);
    dm->SetReportSteps(nullptr);
}

TEST_F(MainWindow, ElementListCommandOpensTheListWhoseEditorsOpen) {
    services.FileToOpen = CopyExample("house.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    ASSERT_TRUE(Enabled(C::ElementList));
    window->Action(C::ElementList)->trigger();
    // The data module hands out the list through an interface; the dynamic_cast crosses over to
    // the widget behind it and gives null if there is no window.
    auto *list = dynamic_cast<QWidget *>(dm->ElementListWindow());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());

    // The program's services give every element an editor window.
    TElement &zone = *dm->Building()->GetChild(0);
    IEditorForm *form = services.CreateEditorForm(zone.EditorFormClass(), zone);
    ASSERT_NE(form, nullptr);
    // The test owns the form it asked for. It is deleted as a QWidget, so that Qt's own destructor
    // takes it out of its parent and its children with it.
    delete dynamic_cast<QWidget *>(form);
    dm->CloseElementList();
    // A window closed with deleteLater goes only when its event is delivered, and no event loop
    // runs in the body of a test, so the pending deletions are delivered here, before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dm->ElementListWindow(), nullptr);

    // An editor still open when the main window goes is closed with it, and the services can
    // open editors again for the next main window.
    ASSERT_NE(services.CreateEditorForm(zone.EditorFormClass(), zone), nullptr);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(services.OpenEditorForms().empty());
    window = std::make_unique<TfmMain>(*dm, services, SettingsFile());
    // Creating an editor after the second main window was made shows that the services hold
    // nothing over from the first, such as a parent that no longer exists.
    IEditorForm *again = services.CreateEditorForm(zone.EditorFormClass(), zone);
    ASSERT_NE(again, nullptr);
    delete dynamic_cast<QWidget *>(again);
}

// Opening a project shows the element list below the main window, 200 pixels wide, and the
// building's editor beside it: nothing of the editor (its first tab, its Parent button) lies
// under the list.
TEST_F(MainWindow, TheListIs200PixelsWideAndTheBuildingsEditorOpensBesideIt) {
    // The positions compared below are those of window frames, so the main window has to be really
    // on the screen before the list and the editor are placed in relation to it.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    services.FileToOpen = CopyExample("house.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    QCoreApplication::processEvents();
    auto *list = dynamic_cast<QWidget *>(dm->ElementListWindow());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->width(), 200);
    // The editor was opened by the project itself: no command asked for it, and the building only
    // hands it out here.
    auto *editor = dynamic_cast<QWidget *>(dm->Building()->EditorForm());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    const QRect screen = editor->screen()->availableGeometry();
    const QRect listFrame = list->frameGeometry(), editorFrame = editor->frameGeometry();
    // Decides which rule applies on this screen. With the list ending at 199 and an editor 500
    // wide, 799 has to fit: on a screen ending at 1279 the two must not overlap, while on one
    // ending at 700 the editor's right edge must be within 8 pixels of 700.
    if (listFrame.right() + 100 + editorFrame.width() <= screen.right())
        EXPECT_FALSE(editorFrame.intersects(listFrame))
            << "editor at " << editorFrame.x() << ", list ends at " << listFrame.right();
    else // a screen too narrow for both: the editor as far right as it shows whole (its
         // frame, unknown before it is shown, aside)
        EXPECT_NEAR(editorFrame.right(), screen.right(), 8);
    // Holds on both kinds of screen: the editor may give way sideways, but it never starts above
    // the lower edge of the main window.
    EXPECT_GE(editorFrame.top(), window->frameGeometry().bottom());
}

// The main window and the element list in the four languages with a project open: every menu
// text, button and tab whole.
TEST_F(MainWindow, TheMainWindowAndTheListFitInEveryLanguage) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    services.FileToOpen = CopyExample("two_zones.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    auto *list = dynamic_cast<QWidget *>(dm->ElementListWindow());
    ASSERT_NE(list, nullptr);
    // French, the language of the start, comes last: the first step is then a real change, and
    // French itself is checked after a switch back to it.
    for (int language : {1, 2, 3, 0}) {
        window->SetLanguage(language);
        // New texts change the size hints, and Qt applies the layouts later, from events; the
        // measuring has to come after this step.
        calv::test::layout::Settle();
        const std::string code = dm->Translator().LanguageCode(language);
        EXPECT_TRUE(calv::test::LaysOutWell(*window, "main window in " + code));
        EXPECT_TRUE(calv::test::LaysOutWell(*list, "element list in " + code));
    }
}

TEST_F(MainWindow, OpeningAProjectEnablesItsCommandsAndShowsItsNorm) {
    const std::string file = CopyExample("sample.bld", "p.bld");
    services.FileToOpen = file;
    window->Action(C::FileOpen)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    EXPECT_TRUE(Enabled(C::FileSaveAs));
    EXPECT_TRUE(Enabled(C::FileClose));
    EXPECT_FALSE(Enabled(C::FileSave)); // nothing changed yet
    EXPECT_TRUE(window->NormButton()->isEnabled());
    EXPECT_EQ(window->windowTitle().toStdString(), "Calvane: " + file);
    // An ASSERT, because front() on an empty list in the next check would be undefined.
    ASSERT_FALSE(window->RecentFiles().Entries().empty());
    EXPECT_EQ(window->RecentFiles().Entries().front(), file);

    // A change of any value enables Save through the change mediator.
    dm->SetNorm(4);
    EXPECT_TRUE(Enabled(C::FileSave));
    EXPECT_EQ(window->NormButton()->text(), QStringLiteral("CEN (EN 13790) Annuel"));

    // The change of norm marked the project as modified, so closing asks; the scripted services
    // answer Cancel until a test sets something else.
    window->Action(C::FileClose)->trigger(); // the question is answered Cancel
    EXPECT_NE(dm->Building(), nullptr);
    // No gives the change up and lets the closing go on, after which the commands are back in the
    // state without a project.
    services.SaveAnswer = TSaveAnswer::No;
    window->Action(C::FileClose)->trigger();
    EXPECT_EQ(dm->Building(), nullptr);
    EXPECT_FALSE(Enabled(C::FileClose));
}

TEST_F(MainWindow, TheNormMenuHidesTheUkRowAndChangeNormSetsTheBuilding) {
    services.FileToOpen = CopyExample("sample.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    QMenu *norms = window->NormButton()->menu();
    ASSERT_NE(norms, nullptr);
    // One submenu for the four SIA rows, then the CEN and Italian rows; the UK row hidden.
    QStringList shown;
    int hidden = 0;
    // Seven norms make four entries at this level: the SIA submenu, CEN, Italy and the UK. Hidden
    // ones are counted apart, so that a row missing altogether is not taken for a hidden one.
    for (QAction *a : norms->actions()) {
        if (a->isVisible())
            shown << a->text();
        else
            ++hidden;
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("SIA 380/1 (CH et LU)"),
                                  QStringLiteral("CEN (EN 13790) Annuel"),
                                  QStringLiteral("DLGs 192 (Italie) Comparaison")}));
    EXPECT_EQ(hidden, 1);
    ASSERT_NE(norms->actions().front()->menu(), nullptr);
    EXPECT_EQ(norms->actions().front()->menu()->actions().size(), 4);

    // Inside the submenu the position equals the norm's row, so the fourth entry gives norm 3.
    // That holds only while the SIA rows are the first four of the table.
    norms->actions().front()->menu()->actions().at(3)->trigger();
    EXPECT_EQ(dm->NormIndex(), 3);
    EXPECT_EQ(window->NormButton()->text(), QStringLiteral("SIA 380/1 (CH et LU) Minergie P"));
    // The import of a UK file selects the hidden row from code.
    window->ChangeNorm(6);
    // The row is hidden, not disabled: the norm can still be set and its text shown on the button,
    // only not picked by the user.
    EXPECT_EQ(dm->NormIndex(), 6);
    EXPECT_EQ(window->NormButton()->text(), QStringLiteral("UK SBEM Comparaison"));
}

TEST_F(MainWindow, ElevenProjectsLeaveTheTenNewestInTheRecentListNewestFirst) {
    std::vector<std::string> files;
    // A name of its own for each copy: opening the same path again would move its entry to the top
    // instead of adding one.
    for (int i = 0; i < 11; ++i) {
        files.push_back(CopyExample("sample.bld", "p" + std::to_string(i) + ".bld"));
        services.FileToOpen = files.back();
        window->Action(C::FileOpen)->trigger();
    }
    // The ten last opened, read backwards: p10 down to p1. The first, p0, has been pushed out.
    const std::vector<std::string> expected(files.rbegin(), files.rbegin() + 10);
    EXPECT_EQ(window->RecentFiles().Entries(), expected);
    // The menu is compared too, as it is built from the list and would otherwise be free to keep
    // an old entry.
    EXPECT_EQ(window->RecentMenu()->actions().size(), 10);

    // Kept in the settings file for the next run.
    dm->CloseProject(false);
    window->close();
    NewWindow();
    EXPECT_EQ(window->RecentFiles().Entries(), expected);

    // Reopening one moves it to the top; a file that has gone is dropped on click.
    window->OpenRecent(files[3]);
    EXPECT_EQ(window->RecentFiles().Entries().front(), files[3]);
    // Removed from the disk while still listed. The click then drops the entry alone: the project
    // opened just before stays open, and no error is shown.
    fs::remove(files[5]);
    window->OpenRecent(files[5]);
    EXPECT_FALSE(window->RecentFiles().Contains(files[5]));
    EXPECT_EQ(dm->ProjectPath(), files[3]);
    EXPECT_TRUE(services.Errors.empty());
}

TEST_F(MainWindow, OptionsAreKeptInTheSettingsFileAsText) {
    EXPECT_TRUE(window->WarnIfNotSaved()); // on at first
    // Each trigger toggles a check item, so the outcome depends on the start value: reopening goes
    // from off to on, the warning from on to off.
    window->Action(C::ReopenLastProject)->trigger();
    window->Action(C::WarnIfNotSaved)->trigger();
    window->Action(C::ReportKWh)->trigger();
    window->Action(C::LanguageItalian)->trigger();
    EXPECT_TRUE(dm->ReportOptions.ComparisonInKWh);
    window->close();

    const TMemIniFileEx ini(SettingsFile());
    // The default given is an empty text, so a key that was never written fails the comparison,
    // also where FALSE is expected.
    EXPECT_EQ(ini.ReadString("forms\\TfmMain", "meOptions__ReopenLastProject", ""), "TRUE");
    EXPECT_EQ(ini.ReadString("forms\\TfmMain", "meOptions__WarnIfProjectNotSaved", ""), "FALSE");
    // Each language has a check of its own in the file. Italian being TRUE is not enough: French
    // must have been written as FALSE, or two languages would be checked at the next start.
    EXPECT_EQ(ini.ReadString("forms\\TfmMain", "meOptions_LangIt", ""), "TRUE");
    EXPECT_EQ(ini.ReadString("forms\\TfmMain", "meOptions_LangFr", ""), "FALSE");

    NewWindow();
    EXPECT_TRUE(window->ReopenLastProject());
    EXPECT_FALSE(window->WarnIfNotSaved());
    EXPECT_EQ(window->CheckedLanguage(), 3);
    EXPECT_TRUE(dm->ReportOptions.ComparisonInKWh);
}

TEST_F(MainWindow, TheE1AndE2ReportsAndTheE2AExportAreOnAtEveryStart) {
    using R = TReportOptions;
    // Ties a command to the option it switches by a pointer to member, so that one loop can
    // trigger the command and read the option's value in the data module.
    struct TOption {
        C Id;
        bool R::*Field;
    };
    const TOption always[] = {
        {C::ReportE1, &R::ReportE1}, {C::ReportE2, &R::ReportE2}, {C::ReportE2A, &R::ExportE2A}};
    for (const TOption &o : always) {
        window->Action(o.Id)->trigger(); // switched off for this run
        EXPECT_FALSE(dm->ReportOptions.*o.Field);
    }
    // Serves as the counterpart: an option outside the three, switched on here and expected to
    // survive the restart.
    window->Action(C::ReportTicino)->trigger();
    window->close();

    // NewWindow keeps the same data module, in which the three options are off by now, so the
    // checks below show the new window switching them on again.
    NewWindow();
    for (const TOption &o : always) {
        EXPECT_TRUE(window->Action(o.Id)->isChecked());
        EXPECT_TRUE(dm->ReportOptions.*o.Field);
    }
    // The other report options follow what was chosen.
    EXPECT_TRUE(window->Action(C::ReportTicino)->isChecked());
    EXPECT_TRUE(dm->ReportOptions.DeclarationTicino);
}

TEST_F(MainWindow, TheWindowIsAStripAcrossTheScreenWhateverWasStored) {
    const QRect screen = window->screen()->availableGeometry();
    // Checked before the window is shown: the place is set when the window is made.
    EXPECT_EQ(window->geometry().topLeft(), screen.topLeft());
    EXPECT_EQ(window->width(), screen.width());
    window->show();
    // What a user might do with the window; closing it afterwards must store neither place nor
    // size.
    window->move(40, 60);
    window->resize(800, window->height());
    window->close();
    EXPECT_FALSE(TMemIniFileEx(SettingsFile()).ValueExists("forms\\TfmMain", "Geometry"));
    {
        // What an earlier version stored is not applied, and goes with the next save.
        TMemIniFileEx ini(SettingsFile());
        // The value is a real one, taken from the window as it was just moved and resized. If it
        // were applied at the next start, the window would stand at 40, 60 and be 800 wide, and
        // the checks after NewWindow would fail.
        ini.WriteString("forms\\TfmMain", "Geometry",
                        window->saveGeometry().toBase64().toStdString());
        // Writes the value to the disk before the new window reads its settings from the same
        // file; the block ends the life of this object before then.
        ini.UpdateFile();
    }
    NewWindow();
    EXPECT_EQ(window->geometry().topLeft(), screen.topLeft());
    EXPECT_EQ(window->width(), screen.width());
    window->close();
    EXPECT_FALSE(TMemIniFileEx(SettingsFile()).ValueExists("forms\\TfmMain", "Geometry"));
}

TEST_F(MainWindow, DialogsOverTheStripAreCentredOnTheScreenNotOnTheStrip) {
    window->show();
    const QRect screen = window->screen()->availableGeometry();
    // Qt centres a dialog on its parent by default. With the strip at the top of the screen as
    // parent that would put the dialog near the upper edge, far from the centre expected here.
    QDialog over(window.get());
    over.resize(300, 200);
    over.show();
    // QRect's centre rounds each side's odd pixel down.
    EXPECT_LE((over.frameGeometry().center() - screen.center()).manhattanLength(), 4);
    // A dialog of another window stays where Qt puts it.
    QWidget other;
    // Placed well off the centre, so the two outcomes cannot be confused: on a screen of 800 by
    // 800 the middle of this window is near 110, 350 and that of the screen near 400, 400, some
    // 340 pixels apart in the measure used below against the 4 allowed.
    other.setGeometry(screen.x() + 10, screen.y() + 300, 200, 100);
    other.show();
    QDialog elsewhere(&other);
    elsewhere.resize(100, 50);
    elsewhere.show();
    EXPECT_GT((elsewhere.frameGeometry().center() - screen.center()).manhattanLength(), 4);
}

TEST_F(MainWindow, ANeverSavedProjectIsCaptionedWithTheProgramsTitle) {
    // A new project has no file yet, so there is no path to show, and the caption stays the one of
    // the program without a project.
    window->Action(C::FileNew)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Calvane " + TdmCalvane::VersionText());
    services.FileToSave = tmp.File("neuf.bld");
    window->Action(C::FileSaveAs)->trigger();
    EXPECT_EQ(window->windowTitle().toStdString(), "Calvane: " + tmp.File("neuf.bld"));
}

TEST_F(MainWindow, AnSbemImportIsRefusedBeforeTheSaveQuestionAndKeepsTheProject) {
    services.FileToOpen = CopyExample("sample.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    TElement *building = dm->Building();
    building->SetModified(true);
    // With the answer No, a question asked too early would lose the project without any error, so
    // the checks below would notice it from the building as well as from the log.
    services.SaveAnswer = TSaveAnswer::No; // would drop the edits
    // Only a name: the file is not written, and unlike the import tests this fixture sets no
    // importer on the data module.
    services.FileToOpen = tmp.File("plans.inp");
    window->Action(C::FileImport)->trigger();
    // The text after the check is evaluated only when it fails, that is when the log has an entry,
    // so front() is valid there.
    EXPECT_TRUE(services.Log.empty()) << services.Log.front();
    ASSERT_EQ(services.Errors.size(), 1u);
    EXPECT_NE(services.Errors[0].find("plans.inp"), std::string::npos);
    // The pointer is compared, not only the name: the very same project object must still be
    // installed.
    EXPECT_EQ(dm->Building(), building);
    EXPECT_TRUE(dm->ProjectModified());
    EXPECT_TRUE(Enabled(C::FileSave));
}

TEST_F(MainWindow, FileDialogsStartInTheProjectFolderMadeWhenFirstNeeded) {
    const fs::path folder = tmp.Path() / "user" / "bld";
    // Makes sure that the folder seen afterwards was created by the command and not by the setup.
    ASSERT_FALSE(fs::exists(folder));
    // No file to open was set, and the scripted services take that for a cancelled dialog; the
    // folder is made even so, as the dialog had to start somewhere.
    window->Action(C::FileOpen)->trigger(); // cancelled
    EXPECT_EQ(fs::path(services.OpenFolder), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    window->Action(C::FileNew)->trigger();
    window->Action(C::FileSaveAs)->trigger(); // cancelled
    // A whole path, accepted as it stands.
    EXPECT_EQ(fs::path(services.SuggestedSaveFile), folder / "nouveau projet.bld");
    window->Action(C::FileImport)->trigger();
    // The list also shows what did not happen: starting a new project opened no dialog, and each
    // of the other three commands opened exactly one.
    EXPECT_EQ(services.DialogTitles, (QStringList{QStringLiteral("Ouvrir un projet"),
                                                  QStringLiteral("Sauver le projet sous"),
                                                  QStringLiteral("Importer un fichier")}));
}

TEST_F(MainWindow, ClosingAModifiedProjectAsksAndFollowsTheAnswer) {
    const std::string file = CopyExample("sample.bld", "p.bld");
    services.FileToOpen = file;
    window->Action(C::FileOpen)->trigger();
    dm->Building()->SetModified(true);

    services.SaveAnswer = TSaveAnswer::Cancel;
    // QWidget::close() returns false when the window refuses to close, so the cancelled question
    // has kept both window and project.
    EXPECT_FALSE(window->close());
    EXPECT_NE(dm->Building(), nullptr);

    services.SaveAnswer = TSaveAnswer::Yes; // saved to its own file, then closed
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dm->Building(), nullptr);
    // One question for each attempt: neither is skipped, and a Yes does not ask a second time.
    EXPECT_EQ(services.Log, (std::vector<std::string>{"ask to save", "ask to save"}));
}

TEST_F(MainWindow, ANeverSavedProjectAnsweredYesOpensTheSaveDialogAndCancelKeepsItOpen) {
    window->Action(C::FileNew)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    dm->Building()->SetModified(true);
    services.SaveAnswer = TSaveAnswer::Yes;
    services.FileToSave.reset(); // the dialog is cancelled
    // Cancelling the save dialog counts as cancelling the close itself; going on would lose a
    // project the user had just asked to keep.
    EXPECT_FALSE(window->close());
    EXPECT_NE(dm->Building(), nullptr);
    EXPECT_EQ(services.SuggestedSaveFile, tmp.File("user/bld/nouveau projet.bld"));

    services.FileToSave = tmp.File("new.bld");
    // The answer is still Yes, so this second attempt runs the same way up to the dialog, which
    // now gives a file name.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(fs::is_regular_file(tmp.File("new.bld")));
}

TEST_F(MainWindow, AnUnreadableProjectIsReportedAndLeavesNoProjectOpen) {
    // Too little to be a project, but the file exists: the failure has to come from the reading,
    // not from a missing file.
    std::ofstream(tmp.File("broken.bld")) << "BEGIN nonsense\n";
    services.FileToOpen = tmp.File("broken.bld");
    window->Action(C::FileOpen)->trigger();
    EXPECT_EQ(dm->Building(), nullptr);
    EXPECT_EQ(services.Errors.size(), 1u);
    // The list takes a file only after it has opened, so a broken one is not offered again at the
    // next start.
    EXPECT_FALSE(window->RecentFiles().Contains(tmp.File("broken.bld")));
}

TEST_F(MainWindow, HelpOpensTheHelpPageInTheBrowser) {
    window->Action(C::HelpIndex)->trigger();
    ASSERT_EQ(services.OpenedUrls.size(), 1u);
    // The address is a local file: toLocalFile gives an empty text for anything else, and the
    // comparison would then fail.
    EXPECT_EQ(services.OpenedUrls[0].toLocalFile().toStdString(), dm->HelpFileName());
    EXPECT_TRUE(services.Errors.empty());
}

TEST_F(MainWindow, ViewSourceShowsTheProjectFileUnderItsPath) {
    const std::string file = CopyExample("house.bld", "house.bld");
    services.FileToOpen = file;
    window->Action(C::FileOpen)->trigger();
    window->Action(C::ViewSource)->trigger();
    ASSERT_EQ(services.BigMessages.size(), 1u);
    const auto &m = services.BigMessages[0];
    EXPECT_EQ(m.Caption, file);
    EXPECT_EQ(m.Text, ReadTextFile(file));
    // A single button, and no cancel index: the box only shows the text and has no choice to
    // report.
    EXPECT_EQ(m.Buttons, TAString{"&ok"});
    EXPECT_EQ(m.CancelIndex, -1);
}

TEST_F(MainWindow, CataloguesOpenWhereTheyShipAndSayTheyAreMissingElsewhere) {
    // A data folder like the shipped one with the thermal-bridge catalogue alone.
    const fs::path data = tmp.Path() / "data";
    // The pdf folder is a real one, while the other entries are linked to the shipped folder. The
    // program therefore finds all its data as usual, and the catalogues are the sole difference.
    fs::create_directories(data / "pdf");
    for (const auto &entry : fs::directory_iterator(calv::test::ShippedDataFolder()))
        if (entry.path().filename() != "pdf")
            fs::create_symlink(entry.path(), data / entry.path().filename());
    std::ofstream(data / "pdf" / "Warmebruckenkatalog_f.pdf") << "%PDF-1.4\n";
    // Replaces the data module and the window made by SetUp, because the data folder is given to
    // the data module when it is made.
    Build(data.string());
    // Asked of the new data module, after Build: the former one is gone by now.
    const QString missing = QString::fromStdString(
        dm->Translate("NotAvailable", "Pas disponible dans cette version du programme"));
    const struct {
        C command;
        bool ships;
    } cases[] = {
        {C::CatalogueBridges, true}, {C::CatalogueNew, false}, {C::CatalogueRenovation, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(Enabled(c.command), c.ships) << CommandRow(c.command).Name;
        // Compares two truths: the hint is the "not available" text exactly when the catalogue is
        // absent. For CatalogueNew both sides are true, for CatalogueBridges both are false, so a
        // wrong hint fails in either direction.
        EXPECT_EQ(window->Action(c.command)->toolTip() == missing, !c.ships)
            << CommandRow(c.command).Name;
    }
    window->Action(C::CatalogueBridges)->trigger();
    EXPECT_TRUE(services.Errors.empty());
    ASSERT_EQ(services.OpenedUrls.size(), 1u);
    EXPECT_EQ(fs::path(services.OpenedUrls[0].toLocalFile().toStdString()),
              data / "pdf" / "Warmebruckenkatalog_f.pdf");
}

TEST_F(MainWindow, HidingTheToolbarLeavesOnlyTheMenuBar) {
    window->show();
    // The height with the toolbar is measured after the window is shown and serves as the
    // reference for the way back.
    const int full = window->height();
    window->Action(C::ViewToolbar)->trigger();
    EXPECT_TRUE(window->Toolbar()->isHidden());
    EXPECT_LT(window->height(), full);
    // The exact height and not merely a smaller one: no empty band may stay where the toolbar was.
    EXPECT_EQ(window->height(), window->menuBar()->sizeHint().height());
    window->Action(C::ViewToolbar)->trigger();
    EXPECT_EQ(window->height(), full);
}

TEST_F(MainWindow, TheLanguageSwitchTranslatesTheMenusAndBack) {
    // Found by its object name, which stays the same when the title is translated.
    QMenu *file = window->findChild<QMenu *>(QStringLiteral("me__File"));
    ASSERT_NE(file, nullptr);
    window->Action(C::LanguageGerman)->trigger();
    EXPECT_EQ(file->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(window->Action(C::FileNew)->text(), QStringLiteral("&Neu"));
    EXPECT_EQ(window->Action(C::FileNew)->toolTip(), QStringLiteral("Neues Gebäude"));
    // The norm's text is put together from more than one part, and each of them has to change:
    // "et" becomes "und", and "Comparaison" becomes "Vergleich".
    EXPECT_EQ(window->NormButton()->text(), QStringLiteral("SIA 380/1 (CH und LU) Vergleich"));
    EXPECT_EQ(dm->Translator().Language, 1);
    // The language names stay in their own language.
    EXPECT_EQ(window->Action(C::LanguageFrench)->text(), QStringLiteral("&Français"));

    window->Action(C::LanguageFrench)->trigger();
    // Going back has to give the first texts again, which fails if a translation starts from the
    // text currently shown instead of the French one.
    EXPECT_EQ(file->title(), QStringLiteral("&Fichier"));
    EXPECT_EQ(window->Action(C::FileNew)->text(), QStringLiteral("&Nouveau"));
    EXPECT_EQ(window->NormButton()->text(), QStringLiteral("SIA 380/1 (CH et LU) Comparaison"));
}

// Every text the window shows has its row in the dictionary, also with a project open (the
// norm selector and the caption then show more).
TEST_F(MainWindow, EveryLanguageHasAllTheWindowsTexts) {
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*window, dm->Translator()));
    services.FileToOpen = CopyExample("sample.bld", "p.bld");
    window->Action(C::FileOpen)->trigger();
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(*window, dm->Translator()));
}

TEST_F(MainWindow, ScreenshotWithAProjectOpen) {
    services.FileToOpen = CopyExample("sample.bld", "sample.bld");
    window->Action(C::FileOpen)->trigger();
    // A fixed width, so that the pictures do not depend on the width of the screen the window
    // otherwise fills.
    window->resize(1280, window->height());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // In the order of the language numbers, since the loop index serves both as the language to
    // set and as the place in this list.
    const char *codes[] = {"fr", "de", "en", "it"};
    for (int i = 0; i < 4; ++i) {
        window->SetLanguage(i);
        QTest::qWait(20);
        EXPECT_TRUE(calv::test::SaveShot(*window, std::string("main_window_") + codes[i]));
        QMenu *file = window->findChild<QMenu *>(QStringLiteral("me__File"));
        // popup() returns at once, where exec() would block until the menu is closed; the wait
        // that follows gives the menu time to be painted. The point is the lower left corner of
        // the menu bar.
        file->popup(window->mapToGlobal(QPoint(0, window->menuBar()->height())));
        QTest::qWait(20);
        EXPECT_TRUE(calv::test::SaveShot(*file, std::string("file_menu_") + codes[i]));
        // Closes the menu before the next language, so that it does not stand open over the next
        // picture of the window.
        file->hide();
    }
    window->SetLanguage(0);
}

} // namespace
} // namespace calv::ui::test
