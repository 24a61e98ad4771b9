#pragma once
// The central data module: the one object that owns the open project, the reference lists, the
// model library, the translator with its dictionary, the developer settings, the report options
// and the uncertainty overrides, and through which elements report their changes. It is a plain
// engine object: everything that shows a window goes through IDataModuleUi, which the GUI
// implements and tests and the command-line tool replace by a headless one. Whoever creates it
// installs it as the elements' services (TServicesInstaller).
#include "core/change_hub.h"
#include "core/model_list.h"
#include "core/overrides.h"
#include "core/refresh_plan.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/mem_table.h"
#include "core/translator.h"
#include "datamodule/batch_run.h"
#include "datamodule/project_file.h"
#include "datamodule/project_import.h"
#include "datamodule/report_steps.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calv {

class FileWriteError;
struct TGlazingEdit;
struct TMaterialEdit;
struct TReportDocument;
struct TZorvProperty;

// ---- records ------------------------------------------------------------------------------------

// The author of the thermal proof; keys "company", "firstlastname", "tel", "fax", "EMail",
// "Adresse", "city", "PostalCode".
struct TAdresseBlock {
    std::string Company;
    std::string FirstLastName;
    std::string Tel;
    std::string Fax;
    std::string EMail;
    std::string Adresse;
    std::string City;
    std::string PostalCode;
    friend bool operator==(const TAdresseBlock &, const TAdresseBlock &) = default;
};

// The program's support contact, as the contact window shows it.
struct TContactRecord {
    std::string Company;
    std::string Contact;
    TAString Address;
    std::string Web;
    std::string EMail;
    std::string Other;
    std::string Telephone;
};

// Set by the main window from its option items; read by the calculation and report code.
struct TReportOptions {
    bool ReportE1 = false;
    bool ReportE2 = false;
    bool ExportE2A = false;
    bool AnnexItaly = false;
    bool DeclarationTicino = false;
    bool AnnexG = false;
    bool ComparisonInKWh = false;

    // What every start of the program has, whatever was chosen before: the E1 and E2 reports
    // and the E2.A export on, the others off.
    static constexpr TReportOptions AtStart() {
        TReportOptions o;
        o.ReportE1 = o.ReportE2 = o.ExportE2A = true;
        return o;
    }
};

// How project files are to be associated with the program; the desktop side registers it.
struct TFileAssociation {
    std::string Extension = ".bld";
    std::string IconPath;
    std::string ProgramPath;
    std::string TypeName = "Calvane files";
    std::string KeyName = "calvane";
    std::string ParameterPosition = "before";
};

// What the updater command hands the update wizard: the files a developer's new package starts
// with besides the program, the developer's folder for packages ("upgradePath"), the number of
// info texts a package gets and the translator's language.
struct TUpdaterRequest {
    std::vector<std::string> ExtraFiles;
    std::string UpgradePath;
    int LanguageCount = 4;
    int Language = 0;
};

// Flags of OpenProject.
inline constexpr int OpenShowList = 1;
inline constexpr int OpenEditBuilding = 2;

// Translated texts of an enumeration with their ordinals.
using TEnumNames = std::vector<std::pair<std::string, int>>;

// ---- what the data module asks of the windows ---------------------------------------------------

enum class TSaveAnswer { Yes, No, Cancel };

// The reference-data windows: the pickers of glazings, materials and composites, the weather
// stations and the construction editor. The windows read the data module's lists and post
// their edits through it; a program without them answers "nothing chosen". A record returned is
// one of the module's lists at the time of the return.
class IReferenceDataUi {
public:
    virtual ~IReferenceDataUi() = default;
    // The glazing database, on current when given, listing the kinds of mask (GlzWindow,
    // GlzTranslucentInsulation, GlzCollectorCover; 0: every kind). The glazing of the current row
    // when the user closes it with its close button; nullptr when it is dismissed otherwise or no
    // row is current. The caller still checks the kind of what it gets.
    virtual TGlazing *PickGlazing(const TGlazing *current, int mask) = 0;
    // The glazing search dialog, on current when given, showing the kinds of mask (0: every
    // kind); the glazing taken with OK, nullptr when cancelled.
    virtual TGlazing *SearchGlazing(const TGlazing *current, int mask) = 0;
    // The materials window and the composite window (composites, or else the user's own walls),
    // with the same rule as PickGlazing.
    virtual TMaterial *PickMaterial(const TMaterial *current) = 0;
    virtual TMaterial *PickComposite(const TMaterial *current, bool composites) = 0;
    // The weather stations, read only.
    virtual void ShowClimates() = 0;
    // The construction editor on a copy of info. searchFlags: 1 hides the user's walls, 2 the
    // composites among the layer materials; surfaceClass and exteriorKind as
    // TConstructionConditions takes them; ventilated and rsiNull are 1 when set. True when the user
    // confirmed: only then do info, ventilated and rsiNull receive the edited values.
    virtual bool EditConstruction(const std::string &title, int searchFlags, int surfaceClass,
                                  int exteriorKind, int &ventilated, int &rsiNull,
                                  TMaterialEditInfo &info) = 0;
};

class IDataModuleUi : public IUiServices, public IReferenceDataUi {
public:
    // The scrollable message window: one button per caption (the first rightmost); the index
    // of the pressed button, -1 when closed otherwise.
    virtual int ShowBigMessage(const std::string &caption, const std::string &text, int cancelIndex,
                               int defaultIndex, const TAString &buttons) = 0;
    // Nothing when the program has no about window.
    virtual void ShowAbout(bool nonModal) = 0;
    virtual void ShowContact(const TContactRecord &contact) = 0;
    // Opens the help file; false when nothing could show it.
    virtual bool OpenHelp(const std::string &helpFile) = 0;
    virtual void SetBusy(bool busy) = 0;
    // The main window re-evaluates its menus, tool buttons and standard selector.
    virtual void UpdateMenuState() = 0;
    // Every open element editor, in the screen's order.
    virtual std::vector<IEditorForm *> OpenEditorForms() = 0;
    // A new element list window, not yet shown; nullptr when none can be made.
    virtual IElementListView *CreateElementListWindow() = 0;
    virtual void DestroyElementListWindow(IElementListView &window) = 0;
    // The main window's option "Prévenir si projet non sauvé".
    virtual bool WarnUnsavedProject() = 0;
    // The save question, with the buttons Yes, No and Cancel.
    virtual TSaveAnswer AskToSave(const std::string &text) = 0;
    // The main window's save command: to the project's file, or to one the user names; false
    // when cancelled or failed.
    virtual bool RunSaveCommand() = 0;
    // The model file dialogs ("*.mdl", starting in the given folder); nullopt when cancelled.
    virtual std::optional<std::string> AskModelFileToOpen(const std::string &folder) = 0;
    virtual std::optional<std::string> AskModelFileToSave(const std::string &folder) = 0;
    // A plain message box with the button OK.
    virtual void ShowMessage(const std::string &text) = 0;
    // An error box with the single button Cancel.
    virtual void ShowError(const std::string &text) = 0;
    // A warning question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string &text) = 0;
    virtual bool MainWindowExists() = 0;
    // The element summary window, modal; nothing where the program has no such window.
    virtual void ShowRecapitulation() {}
    // The monthly balance chart of the open project, modal.
    virtual void ShowMonthlyGraph() {}
    // The energy-balance window of the open project, modal.
    virtual void ShowEnergyFlow() {}
    // The uncertainty analysis of the open project, shown modally when it has results.
    virtual void ShowUncertainty() {}
    // The preview of a composed report, modal; nothing where the program has no windows.
    virtual void ShowReportPreview(const TReportDocument & /*document*/) {}
    // The UK engine's run dialog on its input file, modal: mode 1 the engine's reports, 2 its
    // graphs, 3 its energy-flow diagrams; with run the engine runs first. True when the engine
    // gave its results; false where the program has no such window.
    virtual bool RunSBEMDialog(const std::string & /*inputFile*/, int /*mode*/, bool /*run*/) {
        return false;
    }
    // A window's picture (PNG bytes) printed under its title through the picture report in the
    // preview; nothing where the program has no preview.
    virtual void PrintPicture(const std::string & /*png*/, const std::string & /*title*/) {}
    // Whether the update wizard can run for this request; when it cannot (no update server),
    // the user is told so here, before the updater closes anything. False where the program
    // has no such window.
    virtual bool CanRunUpdateWizard(const TUpdaterRequest & /*request*/) { return false; }
    // The update wizard, modal; true when it prepared the hand-over to the update program and
    // the program is to close.
    virtual bool RunUpdateWizard(const TUpdaterRequest & /*request*/) { return false; }
};

// The result windows as the program's window layer makes them.
class IResultWindows {
public:
    virtual ~IResultWindows() = default;
    virtual void ShowRecapitulation() = 0;
    virtual void ShowMonthlyGraph() = 0;
    virtual void ShowEnergyFlow() {}
    virtual void ShowUncertainty() {}
    virtual void ShowReportPreview(const TReportDocument & /*document*/) {}
    virtual void PrintPicture(const std::string & /*png*/, const std::string & /*title*/) {}
};

// The UK engine's run dialog as the program's window layer makes it.
class ISBEMWindows {
public:
    virtual ~ISBEMWindows() = default;
    virtual bool RunSBEMDialog(const std::string &inputFile, int mode, bool run) = 0;
};

// ---- creation settings --------------------------------------------------------------------------

struct TDataModuleSettings {
    std::string DataFolder; // read-only shipped data
    std::string UserFolder; // writable; created when missing
    // Off: the user folder is read and never written, not even created (a tool that only reads
    // projects): no start-up settings file, no user material or glazing file, no dictionary.
    bool WriteUserFiles = true;
    std::string ProgramFile;
    // The logged-on user; unset: asked of the system.
    std::optional<std::string> UserName;
    std::function<TDateTime()> Clock = NowDateTime;
    // Seed of the uncertainty draws; unset: the system's random source, once.
    std::optional<std::uint64_t> OverrideSeed;
    // On: the reference lists are read when first used (a station parsed at its first look-up,
    // the materials at their first use), for a program that needs only what its project names;
    // what they cannot read is told then (SetLateLoadHandler). Off, the desktop program: every
    // list read and checked by LoadReferenceData.
    bool ReferenceDataOnFirstUse = false;
    // A library another module read: LoadReferenceData takes it, reading no file and telling
    // nothing. The settings a module gives (Settings()) carry its current library, so that the
    // modules made from them share it.
    std::shared_ptr<const TReferenceLibrary> Library;

    // Folders of the running program (environment, program location, home).
    static TDataModuleSettings FromSystem();
};

// ---- free routines ------------------------------------------------------------------------------

// Throws Error listing, one line per kind, what TKindRegistry::Check and
// CheckUncertainDeclarations find: the data module refuses to start over a half-registered
// hierarchy rather than fail in the middle of a balance.
void RequireSoundKinds(const TKindRegistry &kinds);
// Every kind of the program, as the data module registers them.
void RegisterProgramKinds(TKindRegistry &kinds);
// Half away from zero to the given number of decimals.
long double RoundDecimals(int decimals, long double value);
// "---" for exactly 0; else the value (rounded when decimals > 0) in the locale-free format.
std::string FormatRounded(int decimals, long double value);
// 0xBBGGRR: the standard green for inherited values, black otherwise.
std::uint32_t InheritedValueColor(bool inherited);
std::uint32_t PropertyColor(const TZorvProperty &property);

// ---- the data module ----------------------------------------------------------------------------

class TdmCalvane final : public IElementServices {
public:
    // The creation steps: start language, developer settings, dictionary and translator, empty
    // project, empty reference lists. A dictionary that cannot be loaded leaves an empty one
    // and a line in StartupMessages; creation goes on.
    TdmCalvane(TDataModuleSettings settings, IDataModuleUi &ui);
    // Closes the project and, for a developer who asked for it, writes the dictionary back.
    ~TdmCalvane() override;
    TdmCalvane(const TdmCalvane &) = delete;
    TdmCalvane &operator=(const TdmCalvane &) = delete;

    // ---- settings -------------------------------------------------------------------------------
    int StartLanguage() const { return m_startLanguage; }
    bool DeveloperMode() const { return m_developerMode; }
    bool SaveDictionary() const { return m_saveDictionary; }
    const std::string &UpgradePath() const { return m_upgradePath; }
    const std::string &CertificationText() const { return m_certificationText; }
    TReportOptions ReportOptions;
    // Where the batch step of the report driver writes its result file.
    TBatchOutput BatchOutput;
    const TFileAssociation &FileAssociation() const { return m_association; }
    // What went wrong while the module was created (the program shows them at start-up).
    const TAString &StartupMessages() const { return m_startupMessages; }
    // Where a reference list read on first use tells what it could not read (a damaged station
    // at its first look-up); unset: appended to StartupMessages.
    void SetLateLoadHandler(std::function<void(const std::string &)> handler);
    // What the module was created with, its current library given: copies of it open the same
    // reference data, read by no one again.
    const TDataModuleSettings &Settings() const { return m_settings; }
    // The dictionary is read when first needed (a translation, the translator, these); a
    // dictionary that cannot be loaded then adds its line to StartupMessages.
    bool DictionaryLoaded() const;
    // Edits of the dictionary reach its file: the developer asked for the write-back, the
    // dictionary loaded completely and the file written back is not read-only.
    bool DictionaryMayBeSaved() const;
    TDateTime Now() const;

    // ---- folders and names ----------------------------------------------------------------------
    const std::string &DataFolder() const { return m_settings.DataFolder; }
    const std::string &UserFolder() const { return m_settings.UserFolder; }
    // The clock of dates written into files ("now" unless the settings gave another).
    const std::function<TDateTime()> &Clock() const { return m_settings.Clock; }
    std::string ReqInfoFileName() const;
    std::string DevIniFileName() const;
    // The dictionary read at start: the user's copy when there is one, else the shipped one.
    std::string DictionaryFileName() const;
    // Where a developer's dictionary is written back: always the user's copy.
    std::string DictionaryWriteFileName() const;
    std::string HelpFileName();
    // "perso.ini" when shared, else "perso." + user name + ".ini", in the user folder.
    std::string PersonalFileName(bool shared) const;
    std::string ModelFolder() const;
    // The same, created when missing (the model file dialogs start there).
    std::string ModelFolderMade() const;
    // The name as the system gave it (the file name takes it through SafeFileName).
    const std::string &WindowsUserName() const { return m_userName; }
    static std::string ProgramName();
    // The name and the build's own version, as every printed report's certification line and
    // the about window show it. The version is written once, as the project version in the
    // top CMakeLists.txt: a report must name the version that computed it.
    static std::string ProgramTitle();
    // "major.minor (build n)" of the same version, as project files carry it.
    static std::string VersionText();

    // ---- translation ----------------------------------------------------------------------------
    std::string Translate(const std::string &key, const std::string &frenchDefault) override;
    std::string TranslateKey(const std::string &key, const std::string &frenchDefault) override;
    TTranslater &Translator();
    TMemTable &Dictionary();
    // The messages of the headless commands and the batch run: English, which scripts read,
    // unless the command was asked for a language (then the translator's, as the check messages).
    bool CommandMessagesTranslated = false;
    std::string CommandMessage(const std::string &key, const std::string &frenchDefault,
                               const std::string &english);
    // "Not ready for calculus", in the command language.
    std::string NotReadyMessage();
    // The main window's language choice: translator, reference lists and their tables follow;
    // nothing is written to the start-up settings.
    void ApplyLanguage(int language);
    // After the module was translated: group table, material and glazing names again.
    void AfterTranslate(int language);
    // Clears list; entry i: TranslateKey(names[i], defaults[i]) with ordinal i, for every
    // default. Throws Error when a default has no name.
    void FillEnumNames(TEnumNames &list, std::span<const std::string_view> names,
                       std::span<const std::string_view> defaults);

    // ---- messages and windows -------------------------------------------------------------------
    IDataModuleUi &DataModuleUi() { return m_ui; }
    int ShowBigMessage(const std::string &caption, const std::string &text, int cancelIndex,
                       int defaultIndex, const TAString &buttons);
    void ShowAbout(bool nonModal);
    void ShowContact();
    // Closes the project (asking to save; false when the user keeps it), then the update
    // wizard; true when the program is to close so that the update program can take over.
    bool RunUpdater();
    static TContactRecord GetContactRecord();
    bool ApplicationHelp();
    // The busy cursor while the guard lives; guards nest.
    class TBusy {
    public:
        explicit TBusy(TdmCalvane &dm);
        ~TBusy();
        TBusy(const TBusy &) = delete;
        TBusy &operator=(const TBusy &) = delete;

    private:
        TdmCalvane &m_dm;
    };
    // Records nothing: loading and calculation code may call it freely.
    void Trace(const std::string & /*unit*/, const std::string & /*message*/) {}
    bool IsTraceActive() const { return false; }

    // ---- author's address -----------------------------------------------------------------------
    // A missing file reads as eight empty texts.
    TAdresseBlock ReadAddress(const std::string &section, bool shared) const;
    // Throws Error when the file cannot be written.
    void WriteAddress(const std::string &section, bool shared, const TAdresseBlock &block) const;

    // ---- reference data -------------------------------------------------------------------------
    // The library shared read-only, the open project's overlay on it (what its file brought that
    // the library lacks) and the lists of both as look-ups see them. A module that writes the
    // user files keeps what a project brings as those files do: it joins the library (a new
    // revision) once read. One that only reads projects keeps it in the project's overlay,
    // which goes with the project, so that no project sees what another brought.
    const TGlazingList &Glazings() const { return m_overlay->Glazings(); }
    const TMeteoList &Stations() const { return m_overlay->Stations(); }
    const TAString &Regions() const;
    const TMaterialList &Materials() const { return m_overlay->Materials(); }
    const std::shared_ptr<const TReferenceLibrary> &Library() const { return m_library; }
    // The library and the overlay as the calculation reads them. Loading reference data or a
    // project installs the view for the calculation (RefData()) until the module goes; it
    // follows every new revision.
    const TReferenceView &ReferenceData() const { return m_view; }
    TModelList &Models() { return *m_models; }
    // The tables the windows show, filled when first asked for and kept in step with the lists.
    TMemTable &GlazingTable();
    TMemTable &MaterialTable();
    // Filled when first asked for: its names are translated.
    TMemTable &GroupTable();
    // Read when first asked for.
    const TMemTable &ItalianTowns();
    // Rows of the glazing table whose glazing serves the use (GlzWindow, GlzCollectorCover,
    // GlzTranslucentInsulation), in the table's name order.
    std::vector<std::size_t> GlazingRows(int use) const;
    TAString StationsOfRegion(std::string_view region) const;

    bool LoadItalianTowns();
    // Each reads its files into a new list of the library (a new revision) and appends its
    // readers' error lines to errors; true when every file loaded cleanly.
    bool LoadGlazings(TAString &errors);
    bool LoadClimates(TAString &errors);
    bool LoadMaterials(TAString &errors);
    // The start-up load: glazings, stations, materials; every error line in one list. With a
    // library in the settings: that one, nothing read.
    TAString LoadReferenceData();
    // ---- edits of the reference data: each makes a new library revision; the tables follow ----
    // The glazing window's post (PostGlazingEdit's rules): into the library's glazing of the
    // edit's identifier when existing, else a new one. Throws Error, changing nothing, when the
    // user file cannot be written. Returns the posted glazing.
    const TGlazing &PostGlazingEdit(const TGlazingEdit &edit, bool existing);
    // The material window's post (PostMaterialEdit's rules), the same way.
    const TMaterial &PostMaterialEdit(const TMaterialEdit &edit, bool existing);
    // The composite window's save (TMaterialList::SaveComposite's rules): compositeId names
    // the composite edited, empty for a new one. Returns the saved composite.
    const TMaterial &SaveComposite(const std::string &name, const std::string &reference,
                                   const TMemTable &layerTable, const std::string &compositeId,
                                   bool compositeGroup);
    // Shows the start-up errors, when there are any, with the choice to go on or close the
    // program; false when the user chose to close it.
    bool ConfirmStartupErrors(const TAString &errors);
    // The reference-data windows (IReferenceDataUi has the rules).
    TGlazing *PickGlazing(const TGlazing *current, int mask);
    TGlazing *SearchGlazing(const TGlazing *current, int mask);
    TMaterial *PickMaterial(const TMaterial *current);
    TMaterial *PickComposite(const TMaterial *current, bool composites);
    void ShowClimates();
    // The element summary of the open project.
    void ShowRecapitulation();
    // After the readiness check (a project that is not ready shows its messages and no
    // window): the monthly balance chart; under the UK family the external engine's graphs
    // (ExportAndRunSBEM, mode 2).
    void ShowMonthlyGraph();
    // The same for the energy-balance window; under the UK family the engine's energy-flow
    // diagrams (mode 3).
    void ShowEnergyFlow();
    // The uncertainty analysis; under the UK family a message instead, since the engine's
    // figures cannot be perturbed.
    void ShowUncertainty();
    bool EditConstruction(const std::string &title, int searchFlags, int surfaceClass,
                          int exteriorKind, int &ventilated, int &rsiNull, TMaterialEditInfo &info);

    // ---- project --------------------------------------------------------------------------------
    TElement *Building() override { return m_building.get(); }
    const std::string &ProjectPath() const override { return m_projectPath; }
    bool ReportE1() const override { return ReportOptions.ReportE1; }
    // The building tree or a model is modified.
    bool ProjectModified() const;
    // True when no project is open afterwards. With ask, a modified project is first offered
    // for saving (when the main window's option asks for it); Cancel, or a save that left it
    // modified, keeps it open.
    bool CloseProject(bool ask);
    // Closes the project (asking), then reads the file; flags OpenShowList, OpenEditBuilding.
    // False when the user kept the project open. Errors of the file go to the caller with no
    // project open.
    bool OpenProject(const std::string &fileName, int flags);
    // Closes the project (asking), then starts a new building with the author's address;
    // false when the user kept the project open.
    bool NewProject();
    // ".bld": opens the project with its editor and element list, whatever the flags, after
    // closing the open one (asking); false when the user kept it open. ".inp" (UK SBEM input):
    // read first through SBEMImporter; a failure shows its error with the messages so far and
    // keeps the open project; otherwise the open project is closed (asking) and the imported one
    // installed, the editor and list opened by the flags, the messages shown once. Any other
    // extension is refused before anything is closed or asked.
    bool ImportProject(const std::string &fileName, int flags);
    // The reader of UK SBEM input files, set by the program and the command-line tool.
    TProjectImporter SBEMImporter;
    // Makes an imported project the open one, closing the open one unasked: its models, its
    // glazings added to the list (the user file written once), the UK norm, the path, marked
    // modified.
    void InstallImportedProject(TImportedProject &imported, std::string path);
    // Adds the zones of another project file to the open project (editors and list window
    // closed first, then shown again); errors go to the caller with nothing added.
    void ImportZones(const std::string &fileName);
    // Appends the models of a file the user chooses to the library; an unreadable file is
    // ignored.
    void OpenModels();
    // Writes the model selected in the element list to a file the user chooses.
    void SaveModel();
    // Writes the open project (the previous file kept as ".bak"); false when none is open.
    // ProjectPath names the file once it holds the project. A file that cannot be written
    // raises Error with WriteErrorText.
    bool SaveProject(const std::string &fileName);
    // "Le fichier … n'a pas pu être écrit : …" with the reason, in the user's language.
    std::string WriteErrorText(const FileWriteError &error);
    void CloseAllEditors();
    // Makes a building made elsewhere the open project, closing the one before unasked.
    void InstallProject(std::unique_ptr<TElement> building, std::string path);
    // The open project as its file would hold it, written to memory (unsaved edits included);
    // the modified marks stay as they were. Throws Error when no project is open.
    std::string ProjectSnapshot();
    // Makes the project of such a text the open one, closing the one before unasked; name
    // stands for the file in messages. Errors as OpenProject.
    void OpenProjectSnapshot(const std::string &text, const std::string &name);
    // The standard the open project is calculated under: that of the calculation open on it
    // (a command given --norm runs in one), else its own.
    int NormIndex() const override;
    int NormFamily() const { return NormFamilyOf(NormIndex()); }
    int CalculationMode() const { return CalcModeOf(NormIndex()); }
    static constexpr int DefaultNormIndex() { return 0; }
    // "NormName" + key and "NormPerf" + key translated, joined by a blank, as the main window's
    // standard selector shows them; empty without a main window.
    std::string NormCaption();
    int CalcFirstMonth() override;
    int CalcLastMonth() override;
    int FileVersion() const override { return m_fileVersion; }
    void SetFileVersion(int version) { m_fileVersion = version; }
    TGuidRegistry &GuidRegistry() override { return m_guids; }

    // ---- change mediator ------------------------------------------------------------------------
    TChangeHub &ChangeHub() { return m_hub; }
    void ElementAdded(TElement *parent, TElement &element) override;
    void ElementChanged(TElement &element) override;
    void ElementRemoved(TElement &element) override;
    // The main window's standard selector: the building's "NormForCalculus", then the list
    // window's family and state images.
    void SetNorm(int normIndex);
    void ModelAdded(TElement &model);
    void ModelRemoved(TElement &model);
    void ModelsReloaded();
    void RefreshElementForms() override;
    void ShowElementList();
    void CloseElementList();
    IElementListView *ElementListWindow() const { return m_listWindow; }
    // Called by the list window when it closes itself.
    void ElementListWindowClosed() { m_listWindow = nullptr; }
    TElement *SelectedModel() const;

    // ---- calculation driving --------------------------------------------------------------------
    // The tree check under the project's standard, every cached coefficient reset first. With
    // report, a failing project shows its check messages, or the "not ready" box when it has
    // none.
    bool IsReadyForCalculus(bool report);
    // The check messages in one box; true when there are none (then, with showReady, the
    // "ready" message).
    bool CheckProject(bool showReady);
    // The check messages of the open project under its standard; empty when none is open.
    TAString CheckMessages();
    // The report steps of the report library; nullptr: none (a report then fails with a
    // message).
    void SetReportSteps(IReportSteps *steps) { m_reportSteps = steps; }
    IReportSteps *ReportSteps() const { return m_reportSteps; }
    // The report of the open project: readiness, then fill, compose and the preview or, in
    // batch, the result file. Batch: nothing is asked or shown, and a project that is not ready
    // or a calculation error comes back as the error text; interactive: errors go to the caller.
    void PreviewReport(bool batch, std::string &errorText);
    // The report of the project's wall and window models.
    void AnnexReport();
    // The notice shown before a report of a building whose station lies in Luxembourg.
    void LuxembourgWarning();

    // ---- report helpers -------------------------------------------------------------------------
    // "Janvier" .. "Décembre" translated; empty outside 1..12.
    std::string MonthName(int month);
    // The program line of printed pages; a language below 0 is the translator's.
    std::string SoftwareLine(int language);
    std::string ProjectFileLine(int language);
    // The label of the heating demand in reports under the project's standard.
    std::string QhTitle();
    // What lies behind an envelope of the adjacency code (depth in m for the ground).
    std::string BoundaryLabel(int adjacencyCode, long double depth);
    // The PDF catalogue of the kind (0 thermal bridges, 1 new, 2 renovated constructions) in
    // the translator's language.
    std::string CatalogueFileName(int kind) const;

    // ---- uncertainty overrides ------------------------------------------------------------------
    // Once per analysis, before its first run; unset: the system's random source.
    void BeginUncertaintyAnalysis(std::optional<std::uint64_t> seed);
    // Empties the table; active: a fresh run, every cached coefficient of the building reset.
    void StartOverrides(bool active);
    bool OverridesActive() const override { return m_overrides.Active(); }
    TOverrideStore &Overrides() { return m_overrides; }
    bool GetOverride(const std::string &key, long double &value, bool &missing) override;
    void SetOverride(const std::string &key, long double &value, long double spread,
                     TDistribution kind) override;

    // ---- the rest of the elements' services -----------------------------------------------------
    TElement *FindModelByName(const std::string &name, TElementType kind) override;
    TElement *FindModelByGuid(const std::string &guid) override;
    const TKindRegistry &Kinds() const override { return m_kinds; }
    TKindRegistry &KindRegistry() { return m_kinds; }
    std::uint64_t NextElementSerial() override { return ++m_serial; }
    TDateTime CurrentDate() override { return Now(); }
    IUiServices &Ui() override { return m_ui; }

private:
    void ReadStartLanguage();
    void ReadDeveloperSettings();
    // Reads the dictionary and makes the translator, once.
    void LoadDictionaryTable() const;
    bool DictionaryWriteAllowed() const;
    void WriteDictionaryBack() noexcept;
    void ApplyChange(const TChangeEvent &event);
    // The open project with the overlay's lists.
    TProjectParts Parts();
    // Makes the module's view the one the calculation reads, once.
    void UseReferenceData();
    // The library from now on: the overlay moves onto it and the view follows.
    void SetLibrary(std::shared_ptr<const TReferenceLibrary> library);
    void SetView();
    // An empty overlay on the library; with keepEntries a copy of the open one moved onto it.
    std::shared_ptr<TReferenceOverlay> NewOverlay(bool keepEntries) const;
    // After a project was read into the overlay: the tables get rows for its entries, and a
    // module writing the user files takes them into the library.
    void KeepProjectEntries();
    // The open project's entries leave the tables and the overlay.
    void DropOverlay();
    // An empty overlay for a project about to be read.
    void FreshOverlay();
    // Empty lists with this module's folders, settings and callbacks.
    std::shared_ptr<TGlazingList> NewGlazingList() const;
    std::shared_ptr<TMaterialList> NewMaterialList(int language) const;
    // Materials read at their first use, named in the language, the material table's rows
    // into rows.
    std::shared_ptr<TMaterialList> MaterialsOnFirstUse(int language,
                                                       std::shared_ptr<TMemTable> rows);
    // Lists made by this module reach it through their callbacks; see TListCallbacks.
    TranslateFunc ListTranslate() const;
    std::function<void(const std::string &)> ListWarning() const;
    void FillPendingMaterialTable();
    // A result window's command may open: the project is ready and not of the UK family (its
    // figures come from the external engine), else the messages are shown.
    bool ResultWindowMayOpen();
    // Exports the UK project and runs the engine in its dialog (mode 2 graphs, 3 diagrams).
    void RunSBEMWindow(int mode);
    TProjectWriteInfo WriteInfo() const;
    void MaterialWarning(const std::string &message);
    void LateLoadMessage(const std::string &message) const;
    void FillPendingGlazingTable() const;
    std::string PropertyText(const std::string &key) const;

    TDataModuleSettings m_settings;
    IDataModuleUi &m_ui;
    std::string m_userName;
    int m_startLanguage = 0;
    bool m_developerMode = false;
    bool m_saveDictionary = false;
    std::string m_upgradePath;
    std::string m_certificationText;
    TFileAssociation m_association;
    // The dictionary and its translator are made when first needed, from const members too.
    mutable TAString m_startupMessages;
    mutable bool m_dictionaryLoaded = false;
    int m_busyDepth = 0;

    mutable TMemTable m_dictionary;
    mutable std::unique_ptr<TTranslater> m_translator;
    int m_language = LanguageFrench; // the translator's once it is made
    TKindRegistry m_kinds;
    TGuidRegistry m_guids;
    int m_fileVersion = 0; // -1 once a project was closed
    std::uint64_t m_serial = 0;

    // What the lists this module made ask of it (translations, warnings, late messages): they
    // may outlive it in a library another module shares, so it detaches them when it goes.
    struct TListCallbacks;
    std::shared_ptr<TListCallbacks> m_listCallbacks;
    std::shared_ptr<const TReferenceLibrary> m_library;
    // The library came with the settings: another module read it.
    bool m_sharedLibrary = false;
    // Never null: an empty overlay while no project brought anything.
    std::shared_ptr<TReferenceOverlay> m_overlay;
    TReferenceView m_view;
    // The regions of stations read on first use are gathered when first asked for.
    mutable TAString m_regions;
    mutable bool m_regionsPending = false;
    std::function<void(const std::string &)> m_lateLoadHandler;
    std::optional<TRefDataInstaller> m_refInstaller;
    TAString *m_loadErrors = nullptr; // the list of the load in progress
    // The glazing table of a module reading on first use is filled when first asked for.
    mutable TMemTable m_glazingTable;
    mutable bool m_glazingTablePending = false;
    TMemTable m_materialTable;
    bool m_materialTablePending = false;
    TMemTable m_groupTable;
    bool m_groupTableFilled = false;

    TChangeHub m_hub;
    TChangeConnection m_ownConnection;
    IElementListView *m_listWindow = nullptr;
    TOverrideStore m_overrides;
    IReportSteps *m_reportSteps = nullptr;

    // Last: the models and the building go first, while everything they may call still exists.
    std::unique_ptr<TModelList> m_models;
    std::unique_ptr<TElement> m_building;
    std::string m_projectPath;
};

} // namespace calv
