/*
 * Holds the table describing the main window's commands and works out, from a snapshot of the
 * program's state, which of them are enabled and visible. The table is indexed by the command's
 * enum value, and the same value is the bit position in the two result sets, so the enum, the
 * table and the sets must keep one order. ComputeMenuState has no side effects: it starts from
 * everything allowed, applies the conditions of the project, norm and model, and finally lets the
 * table's Available column overrule them. The choice of language from several check marks is a
 * separate small rule at the end.
 */
#include "ui/menu_state.h"

#include "core/kinds.h"

namespace calv::ui {

namespace {

using C = TMainCommand;
// Fills the Available column of the table. A row marked with it ends up disabled whatever the
// project state is.
constexpr bool Missing = false;

} // namespace

// In the order of TMainCommand.
const std::array<TCommandRow, MainCommandCount> MainCommands{{
    {C::FileClose, "me__FileClose", "&Fermer", "", ""},
    {C::FileNew, "me__FileNew", "&Nouveau", "Ctrl+N", "Nouveau bâtiment"},
    {C::FileOpen, "me__FileOpen", "&Ouvrir", "Ctrl+O", "Ouvrir"},
    {C::FileImport, "me__FileImport", "Importer...", "", ""},
    {C::FileSave, "me__FileSave", "&Sauver", "Ctrl+S", "Sauvegarder"},
    {C::FileSaveAs, "me__FileSaveAs", "S&auver sous...", "", ""},
    {C::ModelSave, "me__ModelSave", "Sauver un modèle", "", ""},
    {C::ModelOpen, "me__ModelOpen", "Ouvrir un modèle ", "", ""},
    {C::FileQuit, "me__FileQuit", "&Quitter", "Ctrl+Q", ""},
    {C::EnergyFlow, "me__EnergyFlow", "Graphique &synoptique", "Ctrl+B",
     "diagramme des flux d'énergie", true},
    {C::MonthlyGraph, "me__MonthlyGraph", "Graphique &mensuel", "Ctrl+G", "Bilans graphiques",
     true},
    {C::Uncertainty, "me__Uncertainty", "&Graphique incertitude", "Ctrl+I",
     "Diagramme d'incertitude", true},
    {C::CheckProject, "me__CheckProject", "Visualisation des erreurs du projet...", "", ""},
    {C::ReportPreview, "me__ReportPreview", "Formulaire", "Ctrl+F", "Visualiser les résultats"},
    {C::ModelsReport, "me__ModelsReport", "Modèles", "", ""},
    {C::ReportE1, "meOptions__RapportE1", "Ajouter rapport E1", "", "", true, true},
    {C::ReportKWh, "meOptions__RapportkWh", "Rapports comparaison en kWh", "", "", true, true},
    {C::ReportAnnexG, "meOptions__RapportECantonEst", "Ajouter annexe G (Suisse)", "", "", true,
     true},
    {C::ReportItaly, "meOptions__RapportEItalie", "Ajouter annexe E (Italie)", "", "", true, true},
    {C::ReportTicino, "meOptions__RapportETessin", "Ajouter déclaration Tessin (Suisse)", "", "",
     true, true},
    {C::ReportE2A, "meOptions__RapportE2A", "Exporter vers E2.A", "", "", true, true},
    {C::ReportE2, "meOptions__RapportE2", "Ajouter rapport E2", "", "", true, true},
    {C::ElementList, "me__ElementList", "&Liste des éléments", "Ctrl+E", "Liste des éléments",
     true},
    {C::ElementSummary, "me__ElementSummary", "&Résumé des éléments", "Ctrl+R",
     "Récapitulation des éléments créés", true},
    {C::EditGlazings, "me__EditGlazings", "Edition des types de &vitrage...", "", ""},
    {C::EditMaterials, "me__EditMaterials", "Edition des types de &matériaux...", "", ""},
    {C::EditComposites, "me__EditComposites", "Edition des types de &Composite...", "", ""},
    {C::EditMyWalls, "me__EditMyWalls", "Edition de Mes m&urs...", "", ""},
    {C::CatalogueBridges, "me__CatalogueBridges", "Catalogue des ponts thermiques (PDF)", "", ""},
    {C::CatalogueNew, "me__CatalogueNew", "Catalogue d’élém. de constr. - neuf (PDF)", "", ""},
    {C::CatalogueRenovation, "me__CatalogueRenovation",
     "Catalogue d’élém. de constr. - assain. (PDF)", "", ""},
    // The language names are shown in their own language: no key, never translated.
    {C::LanguageFrench, "meOptions_LangFr", "&Français", "", "", true, true},
    {C::LanguageGerman, "meOptions_LangDe", "&Deutsch", "", "", true, true},
    {C::LanguageEnglish, "meOptions_LangEn", "&English", "", "", true, true},
    {C::LanguageItalian, "meOptions_LangIt", "&Italiano", "", "", true, true},
    {C::EditTranslations, "me__EditTranslations", "Editer les &traductions...", "", "", true},
    {C::ReopenLastProject, "meOptions__ReopenLastProject", "Réouvrir le dernier projet", "", "",
     true, true},
    {C::WarnIfNotSaved, "meOptions__WarnIfProjectNotSaved", "Prévenir si projet non sauvé", "", "",
     true, true},
    {C::SbemEngine, "meOptions__SBEMEngine", "Moteur SBEM…", "", ""},
    {C::ViewToolbar, "me__ViewToolbar", "Barre d'&outils", "Ctrl+T", "", true, true},
    {C::ViewClimates, "me__ViewClimates", "Voir &climats...", "", ""},
    {C::ViewSource, "me__ViewSource", "Voir &source...", "", ""},
    {C::CloseEditors, "me__CloseEditors", "&Fermer les fenêtres d'éléments", "", ""},
    {C::HelpIndex, "me__HelpIndex", "&Index", "", ""},
    {C::Updater, "me__Updater", "Mise à jour de l'application...", "", ""},
    {C::Contact, "me__Contact", "&Contact ", "", ""},
    {C::About, "me__About", "&A propos de Calvane...", "", ""},
    {C::DeveloperTest, "me__DeveloperTest", "TEST (only dev version)", "", "", Missing},
}};

// Plain indexing without a search or bounds check: id must be a real command, not Count, and row n
// must describe enumerator n. A command added to the enum without its row still compiles, because
// std::array value-initialises the rows left over at the end, so both have to be edited together.
const TCommandRow &CommandRow(TMainCommand id) {
    return MainCommands[Bit(id)];
}

// The order of the steps matters: later assignments overwrite earlier ones, and the pass over the
// table must stay last.
TMenuState ComputeMenuState(const TMenuStateInput &input) {
    TMenuState state;
    state.Visible.set();
    state.Visible[Bit(C::EditTranslations)] = input.SaveDictionary;
    state.Visible[Bit(C::DeveloperTest)] = input.DeveloperMode;

    const bool open = input.ProjectOpen;
    // Row 0 is the fallback both without a project and for an index outside the norm table. With
    // NormIndex 5 and no project the selector shows row 0 and is locked. The conditions on the
    // norm family below use this corrected row, not the raw input.
    state.NormRow = open && NormInTable(input.NormIndex) ? input.NormIndex : 0;
    state.NormEnabled = open;

    state.Enabled.set();
    // Saving needs both conditions: a modified model library without an open project leaves the
    // command disabled.
    state.Enabled[Bit(C::FileSave)] = open && input.Modified;
    // These commands depend on the open project alone. A command not named here or in the single
    // assignments around the loop keeps the enabled state given by set().
    for (const C needsProject :
         {C::FileSaveAs, C::ElementList, C::FileClose, C::ReportPreview, C::ElementSummary,
          C::ViewSource, C::ModelOpen, C::CheckProject, C::EnergyFlow, C::MonthlyGraph})
        state.Enabled[Bit(needsProject)] = open;
    // The uncertainty analysis has no meaning for the external UK engine.
    state.Enabled[Bit(C::Uncertainty)] = open && NormFamilyOf(state.NormRow) != FamilySbem;
    // The models report needs the program's own filling, which the UK standard has not.
    state.Enabled[Bit(C::ModelsReport)] = open && NormFamilyOf(state.NormRow) != FamilySbem;
    // Depends on the selection alone, so it may be enabled while no project is open.
    state.Enabled[Bit(C::ModelSave)] = input.ModelSelected;

    // Runs after the other rules so that none of them can enable a command whose row is
    // unavailable. Visibility is left as it is: in developer mode DeveloperTest is shown but
    // greyed.
    for (const TCommandRow &row : MainCommands)
        if (!row.Available)
            state.Enabled[Bit(row.Id)] = false;
    return state;
}

// The array index is the language number: 0 French, 1 German, 2 English, 3 Italian, as in the
// enum. The loop does not stop at the first hit, so the last one visited wins. With German and
// Italian checked, language becomes 1 and then 3, and 3 is returned; with English checked as well,
// 2 is visited last and wins.
int LanguageFromChecks(const std::array<bool, 4> &checked) {
    int language = -1;
    for (const int i : {0, 1, 3, 2})
        if (checked[static_cast<std::size_t>(i)])
            language = i;
    return language;
}

} // namespace calv::ui
