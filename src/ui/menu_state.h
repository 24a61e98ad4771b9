#pragma once
// The main window's commands and the rule that decides which of them are enabled and visible in
// a given project state. The rule is a plain function so that it can be checked without a
// window; the window only applies its result.
#include <array>
#include <bitset>
#include <cstddef>
#include <string_view>

namespace calv::ui {

enum class TMainCommand : std::size_t {
    // "&Fichier"
    FileClose,
    FileNew,
    FileOpen,
    FileImport,
    FileSave,
    FileSaveAs,
    ModelSave,
    ModelOpen,
    FileQuit,
    // "Ré&sultats"
    EnergyFlow,
    MonthlyGraph,
    Uncertainty,
    CheckProject,
    // "&Rapports"
    ReportPreview,
    ModelsReport,
    ReportE1,
    ReportKWh,
    ReportAnnexG,
    ReportItaly,
    ReportTicino,
    ReportE2A,
    ReportE2,
    // "&Outils"
    ElementList,
    ElementSummary,
    EditGlazings,
    EditMaterials,
    EditComposites,
    EditMyWalls,
    CatalogueBridges,
    CatalogueNew,
    CatalogueRenovation,
    // "O&ptions"
    LanguageFrench,
    LanguageGerman,
    LanguageEnglish,
    LanguageItalian,
    EditTranslations,
    ReopenLastProject,
    WarnIfNotSaved,
    SbemEngine,
    // "&Affichage"
    ViewToolbar,
    ViewClimates,
    ViewSource,
    CloseEditors,
    // "&?"
    HelpIndex,
    Updater,
    Contact,
    About,
    DeveloperTest,
    Count
};

inline constexpr std::size_t MainCommandCount = static_cast<std::size_t>(TMainCommand::Count);
using TCommandSet = std::bitset<MainCommandCount>;

// One command as the menus and the toolbar show it. Name is the component name (the translator
// finds the key between "__"), Text the French caption, Hint the toolbar's French hint (empty
// for commands without a button).
struct TCommandRow {
    TMainCommand Id;
    std::string_view Name;
    std::string_view Text;
    std::string_view Shortcut;
    std::string_view Hint;
    // False where the window behind the command is not part of this version: the command is
    // shown, disabled, with a hint saying so.
    bool Available = true;
    bool Checkable = false;
};

extern const std::array<TCommandRow, MainCommandCount> MainCommands;
const TCommandRow &CommandRow(TMainCommand id);

inline constexpr std::size_t Bit(TMainCommand id) {
    return static_cast<std::size_t>(id);
}

// What the menu state depends on.
struct TMenuStateInput {
    bool ProjectOpen = false;
    // The building tree or the model library is modified.
    bool Modified = false;
    // The building's norm row (ignored without a project).
    int NormIndex = 0;
    // A model is selected in the element list window's library.
    bool ModelSelected = false;
    // The developer settings file exists.
    bool DeveloperMode = false;
    // The dictionary editor can write its edits back.
    bool SaveDictionary = false;
};

struct TMenuState {
    TCommandSet Enabled;
    TCommandSet Visible;
    // The norm row the selector shows and whether it may be changed.
    int NormRow = 0;
    bool NormEnabled = false;
};

TMenuState ComputeMenuState(const TMenuStateInput &input);

// Of the language items checked in the settings, the one that counts: the last in the order
// French, German, Italian, English; -1 when none is checked.
int LanguageFromChecks(const std::array<bool, 4> &checked);

} // namespace calv::ui
