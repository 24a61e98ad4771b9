/*
 * Holds the open project, the translation dictionary, the reference data and the link to the
 * windows, which are reached through an abstract interface. Reference data lies in two layers: a
 * shared library, replaced by a new revision when it changes, and an overlay with what the open
 * project brought; m_view pairs the two and is rebuilt whenever either is replaced. Opening a
 * project closes the old one, takes a fresh overlay, reads the file into it and then carries the
 * new entries into the tables and the library. The dictionary and the display tables are filled on
 * first use. Changes of elements and models go out through m_hub, whose events come back to
 * ApplyChange to refresh the windows.
 */
#include "datamodule/datamodule.h"

#include "building/building.h"
#include "building/building_kinds.h"
#include "calv_version.h"
#include "core/element.h"
#include "core/element_stubs.h"
#include "core/overrides.h"
#include "core/property.h"
#include "core/report_translator.h"
#include "core/toolbox/error.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/text_file.h"
#include "datamodule/import_messages.h"
#include "datamodule/paths.h"
#include "envelope/envelope_kinds.h"
#include "refdata/comuni.h"
#include "refdata/glazing_view.h"
#include "refdata/material_view.h"
#include "systems/system_kinds.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <type_traits>

namespace calv {

namespace fs = std::filesystem;

namespace {

constexpr const char *ReqInfoName = "reqInfo.ini";
constexpr const char *DevIniName = "dev.ini";
constexpr const char *DictionaryName = "dico.kbm";
// Keys of the address in the personal ini file, in the order of AddressFields. ReadAddress and
// WriteAddress pair the two by index, so an entry added or moved here must be added or moved there
// as well.
constexpr const char *AddressKeys[] = {"company", "firstlastname", "tel",  "fax",
                                       "EMail",   "Adresse",       "city", "PostalCode"};

// The error_code form makes a missing or unreachable path count as no file instead of throwing. A
// folder of that name gives false too.
bool IsFile(const std::string &path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The pointers lead into the given block, so they are good only as long as it lives.
std::array<std::string *, 8> AddressFields(TAdresseBlock &b) {
    return {&b.Company, &b.FirstLastName, &b.Tel,  &b.Fax,
            &b.EMail,   &b.Adresse,       &b.City, &b.PostalCode};
}

} // namespace

// ---- free routines ------------------------------------------------------------------------------

void RequireSoundKinds(const TKindRegistry &kinds) {
    // Gathers the problems of both checks before throwing, so that a single run lists them
    // together. The text has one problem per line under its heading.
    std::vector<std::string> problems = kinds.Check();
    for (auto &p : CheckUncertainDeclarations(kinds))
        problems.push_back(std::move(p));
    if (problems.empty())
        return;
    std::string text = "The element classes are registered inconsistently:";
    for (const auto &p : problems)
        text += "\n" + p;
    throw Error(text);
}

void RegisterProgramKinds(TKindRegistry &kinds) {
    RegisterCoreKinds(kinds);
    RegisterBuildingKinds(kinds);
    RegisterEnvelopeKinds(kinds);
    RegisterSystemKinds(kinds);
}

long double RoundDecimals(int decimals, long double value) {
    return RoundTo(value, decimals);
}

// Zero is tested before rounding, so only an exact zero becomes dashes; 0.0004 at 3 decimals still
// goes through RoundDecimals. With decimals at 0 or below the value is written unrounded.
std::string FormatRounded(int decimals, long double value) {
    if (value == 0)
        return "---";
    return FloatToText(decimals > 0 ? RoundDecimals(decimals, value) : value);
}

// Green for an inherited value, black for one of its own. Only the middle byte is set, so the
// colour is the same whether the caller reads the number as RGB or BGR.
std::uint32_t InheritedValueColor(bool inherited) {
    return inherited ? 0x008000u : 0x000000u;
}

std::uint32_t PropertyColor(const TZorvProperty &property) {
    return InheritedValueColor(property.Inherited);
}

// ---- settings -----------------------------------------------------------------------------------

TDataModuleSettings TDataModuleSettings::FromSystem() {
    // Fills in the folders and the program file only. The user name, the clock and the library
    // stay at their defaults, which the constructor completes when they are not set.
    const TFolderSources sources = SystemFolderSources();
    TDataModuleSettings s;
    s.DataFolder = ResolveDataFolder(sources);
    s.UserFolder = ResolveUserFolder(sources);
    s.ProgramFile = sources.ProgramFile;
    return s;
}

// ---- creation and destruction -------------------------------------------------------------------

// The lists this module makes call it back for translations, warnings and the messages of a
// reading on first use. A library may outlive its module (another module shares it): the
// callbacks then give the French text and drop what they would have told.
struct TdmCalvane::TListCallbacks {
    // Held during the whole call into Module, so the destructor, which takes it to clear the
    // pointer, waits for a callback running on another thread. It is recursive because a callback
    // that translates or warns may lead to another one on the same thread.
    std::recursive_mutex Lock;
    TdmCalvane *Module = nullptr;
};

TdmCalvane::TdmCalvane(TDataModuleSettings settings, IDataModuleUi &ui)
    : m_settings(std::move(settings)), m_ui(ui) {
    m_userName = m_settings.UserName ? *m_settings.UserName : SystemUserName();
    if (!m_settings.Clock)
        m_settings.Clock = NowDateTime;

    // Neither of these two readings throws for an ini file that cannot be read: the failure
    // becomes a startup message and the defaults stay.
    ReadStartLanguage();
    ReadDeveloperSettings();

    m_certificationText = "Calculation made with " + ProgramTitle() + ".";

    if (m_settings.OverrideSeed)
        m_overrides.Seed(*m_settings.OverrideSeed);

    // Whether the program's kinds are registered soundly is a property of the build, checked
    // by its tests (RequireSoundKinds over RegisterProgramKinds), not at every start.
    RegisterProgramKinds(m_kinds);
    // Must exist before the library and the overlay are made: the callbacks given to their lists
    // copy this pointer, and a copy taken earlier would be null when the callback locks it.
    m_listCallbacks = std::make_shared<TListCallbacks>();
    m_listCallbacks->Module = this;
    m_glazingTable.SetFields(TGlazingList::TableFields());
    m_materialTable.SetFields(MaterialTableFields());
    m_groupTable.SetFields(GroupTableFields());
    // A library given from outside is used as it is, and m_sharedLibrary later keeps
    // LoadReferenceData from reading the files again. Otherwise the module starts with lists of
    // its own, which that method replaces.
    if (m_settings.Library) {
        m_library = m_settings.Library;
        m_sharedLibrary = true;
    } else {
        m_library = std::make_shared<TReferenceLibrary>(
            std::make_shared<TMeteoList>(ListTranslate()), NewGlazingList(),
            NewMaterialList(LanguageFrench), nullptr, InFolder(DataFolder(), ItalianTownsFile));
    }
    m_settings.Library = m_library;
    m_overlay = NewOverlay(false);
    SetView();
    m_models = std::make_unique<TModelList>();
    m_models->OnModelAdded = [this](TModelElement &entry) { ModelAdded(entry.Model()); };
    m_models->OnModelRemoved = [this](TModelElement &entry) { ModelRemoved(entry.Model()); };

    m_association.IconPath = m_settings.ProgramFile;
    m_association.ProgramPath = m_settings.ProgramFile;

    // Changes announced through the hub return here as events, so the module's own methods only
    // announce and leave the refreshing of windows to ApplyChange.
    m_ownConnection = m_hub.Subscribe([this](const TChangeEvent &e) { ApplyChange(e); });
}

// The order matters: windows first, while elements and services still exist, then the building and
// the models, then the dictionary, and last the link by which a surviving library calls back.
TdmCalvane::~TdmCalvane() {
    // The closing editors may call back into the element services: they must reach this module
    // even when its creator has uninstalled it already.
    TServicesInstaller self(*this);
    try {
        CloseProject(false);
    } catch (...) {
        // Windows failing to close must not stop the program from ending.
    }
    // Needed for the case where CloseProject threw half way; after a normal close the pointer is
    // already empty.
    m_building.reset();
    m_models.reset();
    // Written after the closing, which may still ask for translations.
    WriteDictionaryBack();
    const std::lock_guard lock(m_listCallbacks->Lock);
    m_listCallbacks->Module = nullptr;
}

void TdmCalvane::ReadStartLanguage() {
    // Set first so that the early returns and a failed reading leave a valid language. When the
    // file is missing and user files may be written, the code below creates one holding this same
    // default.
    m_startLanguage = LanguageFrench;
    const std::string fileName = ReqInfoFileName();
    try {
        if (IsFile(fileName)) {
            TMemIniFileEx ini(fileName);
            m_startLanguage = ini.ReadInteger("defaults", "langId", LanguageFrench);
            // An index no language has would show every text as a missing key.
            if (m_startLanguage < 0 ||
                m_startLanguage >= static_cast<int>(StandardLanguages().size()))
                m_startLanguage = LanguageFrench;
            return;
        }
        if (!m_settings.WriteUserFiles)
            return;
        fs::create_directories(UserFolder());
        TMemIniFileEx ini(fileName);
        ini.WriteInteger("defaults", "langId", LanguageFrench);
        ini.UpdateFile();
    } catch (const std::exception &e) {
        m_startupMessages.push_back(fileName + ": " + e.what());
    }
}

// The mere presence of the file turns the developer mode on, even if its content cannot be read
// afterwards. Saving the dictionary stays off unless the file asks for it.
void TdmCalvane::ReadDeveloperSettings() {
    const std::string fileName = DevIniFileName();
    m_developerMode = IsFile(fileName);
    if (!m_developerMode)
        return;
    try {
        TMemIniFileEx ini(fileName);
        m_saveDictionary = ini.ReadBool("dev", "saveDico", false);
        m_upgradePath = ini.ReadString("dev", "upgradePath", "");
    } catch (const std::exception &e) {
        m_startupMessages.push_back(fileName + ": " + e.what());
    }
}

// Loads the dictionary once. The translator serves as the mark that this was done, and it is made
// even after a failed load, so a bad file is reported a single time and the texts fall back on
// what the callers supply.
void TdmCalvane::LoadDictionaryTable() const {
    if (m_translator)
        return;
    std::string message;
    m_dictionaryLoaded = calv::LoadDictionary(DictionaryFileName(), m_dictionary, &message);
    if (!m_dictionaryLoaded)
        m_startupMessages.push_back(message);
    m_translator = std::make_unique<TTranslater>(&m_dictionary, false, LanguageFrench);
    // ApplyLanguage only records the language while there is no translator, so it is handed over
    // here.
    m_translator->Language = m_language;
    m_translator->Clock = m_settings.Clock;
    m_translator->TranslateAllDatasets = false;
    m_translator->AddExtension(
        std::make_unique<TTranslaterForFastReport>(m_translator.get(), "RPT_"));
}

TTranslater &TdmCalvane::Translator() {
    LoadDictionaryTable();
    return *m_translator;
}

TMemTable &TdmCalvane::Dictionary() {
    LoadDictionaryTable();
    return m_dictionary;
}

bool TdmCalvane::DictionaryLoaded() const {
    LoadDictionaryTable();
    return m_dictionaryLoaded;
}

// Loads first because m_dictionaryLoaded says nothing before that. DictionaryWriteAllowed below
// does not load, so that the destructor can ask it without reading a dictionary nobody used.
bool TdmCalvane::DictionaryMayBeSaved() const {
    LoadDictionaryTable();
    return DictionaryWriteAllowed();
}

bool TdmCalvane::DictionaryWriteAllowed() const {
    // A dictionary that failed to load holds only this run's entries: writing it would lose
    // every translation.
    return m_saveDictionary && m_dictionaryLoaded &&
           !IsReadOnlyDictionaryFile(DictionaryWriteFileName());
}

// Called by the destructor, hence noexcept with failures swallowed. All conditions must hold: the
// dictionary was used, it loaded properly, saving was asked for, the target is not read-only and
// user files may be written.
void TdmCalvane::WriteDictionaryBack() noexcept {
    // A dictionary never needed was never changed.
    if (!m_translator || !DictionaryWriteAllowed() || !m_settings.WriteUserFiles)
        return;
    try {
        const std::string target = DictionaryWriteFileName();
        const std::string source = DictionaryFileName();
        if (!IsFile(target) && IsFile(source) && source != target) {
            // The first write-back starts the user's copy from the shipped file, so a failed
            // write leaves a complete dictionary behind.
            fs::create_directories(UserFolder());
            fs::copy_file(source, target);
            // The copy takes over the permissions of the shipped file, which may be read-only, so
            // writing is allowed for the owner before the dictionary is saved over it.
            fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write,
                            fs::perm_options::add);
        }
        calv::SaveDictionary(target, m_dictionary, true);
    } catch (...) {
        // Writing the dictionary at the end is best effort.
    }
}

// The clock can be called without a test, since the constructor puts NowDateTime where none was
// given.
TDateTime TdmCalvane::Now() const {
    return m_settings.Clock();
}

// ---- folders and names --------------------------------------------------------------------------

std::string TdmCalvane::ReqInfoFileName() const {
    return InFolder(UserFolder(), ReqInfoName);
}

std::string TdmCalvane::DevIniFileName() const {
    return InFolder(UserFolder(), DevIniName);
}

// The user's copy goes before the shipped file as soon as it exists. After the first write-back,
// later runs therefore read the copy and no longer the one in the data folder.
std::string TdmCalvane::DictionaryFileName() const {
    const std::string user = DictionaryWriteFileName();
    return IsFile(user) ? user : InFolder(DataFolder(), DictionaryName);
}

std::string TdmCalvane::DictionaryWriteFileName() const {
    return InFolder(UserFolder(), DictionaryName);
}

// The file name itself is a translated text, so each language can lead to its own page. The result
// is taken relative to the data folder.
std::string TdmCalvane::HelpFileName() {
    return InFolder(DataFolder(), Translate("HelpFileName", "help/calvane-fr.html"));
}

// The shared file has a fixed name; the other carries the user name, passed through SafeFileName
// because a user name may hold characters a file name cannot.
std::string TdmCalvane::PersonalFileName(bool shared) const {
    return InFolder(UserFolder(),
                    shared ? "perso.ini" : "perso." + SafeFileName(m_userName) + ".ini");
}

std::string TdmCalvane::ModelFolder() const {
    return InFolder(UserFolder(), "mdl");
}

std::string TdmCalvane::ModelFolderMade() const {
    std::error_code ec;
    fs::create_directories(ModelFolder(), ec); // a dialog over a missing folder starts elsewhere
    return ModelFolder();
}

std::string TdmCalvane::ProgramName() {
    return ProgramNameText;
}

std::string TdmCalvane::ProgramTitle() {
    return ProgramName() + " " + std::to_string(version::Major) + "." +
           std::to_string(version::Minor);
}

std::string TdmCalvane::VersionText() {
    return ProgramVersionText();
}

// ---- translation --------------------------------------------------------------------------------

std::string TdmCalvane::Translate(const std::string &key, const std::string &frenchDefault) {
    return Translator().TranslateManual(key, frenchDefault, "");
}

// With CommandMessagesTranslated off the English text is returned directly, without going through
// Translate and so without loading the dictionary.
std::string TdmCalvane::CommandMessage(const std::string &key, const std::string &frenchDefault,
                                       const std::string &english) {
    return CommandMessagesTranslated ? Translate(key, frenchDefault) : english;
}

std::string TdmCalvane::NotReadyMessage() {
    return CommandMessage("NotReadyForCalculus", "Le projet n'est pas prêt pour les calculs",
                          "Not ready for calculus");
}

std::string TdmCalvane::TranslateKey(const std::string &key, const std::string &frenchDefault) {
    return Translator().TranslateKey(key, frenchDefault);
}

// The translator changes language before AfterTranslate, so that names fetched again there come
// out in the new one. Without a translator yet, m_language is enough: LoadDictionaryTable picks it
// up.
void TdmCalvane::ApplyLanguage(int language) {
    m_language = language;
    if (m_translator)
        m_translator->Language = language;
    AfterTranslate(language);
}

void TdmCalvane::AfterTranslate(int language) {
    // The lists name their entries in their language: a revision named in the new one. A list
    // still to be read is made again, to be read in it.
    std::shared_ptr<TGlazingList> glazings;
    // A list is copied only when its language differs. The present one may be held by views handed
    // out earlier or by another module, so it is not renamed in place.
    if (m_library->Glazings().CurrentLanguage() != language) {
        glazings = m_library->Glazings().Clone();
        glazings->SetCurrentLanguage(language);
    }
    std::shared_ptr<TMaterialList> materials;
    std::shared_ptr<TMemTable> rows;
    if (m_library->Materials().CurrentLanguage() != language) {
        // Cloning a list that has not been read would gain nothing. A new one with its own loader
        // and rows replaces it, and the reading stays postponed.
        if (m_library->Materials().LoadPending()) {
            rows = std::make_shared<TMemTable>();
            materials = MaterialsOnFirstUse(language, rows);
        } else {
            materials = m_library->Materials().Clone();
            materials->SetCurrentLanguage(language);
        }
    }
    // One new revision takes both lists, so the overlay is moved to a new base once instead of
    // twice. An empty argument keeps the list of the present revision.
    if (glazings || materials)
        SetLibrary(m_library->With({}, std::move(glazings), std::move(materials), std::move(rows)));
    m_groupTableFilled = false; // filled again in the new language when next shown
    // Tables still to be filled take the names of the language they are filled in.
    if (!m_materialTablePending)
        Materials().RefreshNames(m_materialTable);
    if (!m_glazingTablePending)
        Glazings().RefreshNames(m_glazingTable);
}

// Pairs each translated text with its position, so the third name gets the value 2. Names beyond
// the defaults are ignored; too few throw before the list is cleared, so the caller's list is then
// unchanged.
void TdmCalvane::FillEnumNames(TEnumNames &list, std::span<const std::string_view> names,
                               std::span<const std::string_view> defaults) {
    if (names.size() < defaults.size())
        throw Error("FillEnumNames: " + std::to_string(defaults.size()) + " texts for " +
                    std::to_string(names.size()) + " names");
    list.clear();
    for (std::size_t i = 0; i < defaults.size(); ++i)
        list.emplace_back(TranslateKey(std::string(names[i]), std::string(defaults[i])),
                          static_cast<int>(i));
}

// ---- messages and windows -----------------------------------------------------------------------

int TdmCalvane::ShowBigMessage(const std::string &caption, const std::string &text, int cancelIndex,
                               int defaultIndex, const TAString &buttons) {
    return m_ui.ShowBigMessage(caption, text, cancelIndex, defaultIndex, buttons);
}

void TdmCalvane::ShowAbout(bool nonModal) {
    m_ui.ProcessMessages();
    m_ui.ShowAbout(nonModal);
}

void TdmCalvane::ShowContact() {
    m_ui.ShowContact(GetContactRecord());
}

// Gathers the files for a new package, then asks whether an update is possible, then closes the
// project, then runs the wizard. Refusing to close the project cancels the update.
bool TdmCalvane::RunUpdater() {
    TUpdaterRequest request;
    request.UpgradePath = m_upgradePath;
    request.Language = m_language;
    // A new package starts with the shipped data and the programs beside this one.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(DataFolder(), ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec))
            request.ExtraFiles.push_back(it->path().string());
    // Takes only regular files whose names start with "calvane" from the folder of this program,
    // and leaves out the running program itself.
    if (!m_settings.ProgramFile.empty()) {
        const fs::path program(m_settings.ProgramFile);
        for (const auto &entry : fs::directory_iterator(program.parent_path(), ec))
            if (entry.path() != program &&
                entry.path().filename().string().starts_with("calvane") &&
                entry.is_regular_file(ec))
                request.ExtraFiles.push_back(entry.path().string());
    }
    // Folders are listed in no defined order; sorting makes the package list the same from run to
    // run.
    std::sort(request.ExtraFiles.begin(), request.ExtraFiles.end());
    // Told there is nothing to update from before the project is closed, not after.
    if (!m_ui.CanRunUpdateWizard(request) || !CloseProject(true))
        return false;
    return m_ui.RunUpdateWizard(request);
}

TContactRecord TdmCalvane::GetContactRecord() {
    TContactRecord c;
    c.Company = "Calvane";
    c.Contact = "Calvane support";
    c.Address = {"Calvane project"};
    c.Web = "https://calvane.invalid/";
    c.EMail = "support@calvane.invalid";
    return c;
}

bool TdmCalvane::ApplicationHelp() {
    return m_ui.OpenHelp(HelpFileName());
}

// Guards may be nested: only the outermost one touches the cursor. With two of them the depth goes
// 0, 1, 2, 1, 0, and SetBusy is called at the first step up and the last step down.
TdmCalvane::TBusy::TBusy(TdmCalvane &dm) : m_dm(dm) {
    if (m_dm.m_busyDepth++ == 0)
        m_dm.m_ui.SetBusy(true);
}

TdmCalvane::TBusy::~TBusy() {
    if (--m_dm.m_busyDepth == 0) {
        try {
            m_dm.m_ui.SetBusy(false);
        } catch (...) {
            // The cursor is cosmetic; a destructor must not throw.
        }
    }
}

// ---- author's address ---------------------------------------------------------------------------

TAdresseBlock TdmCalvane::ReadAddress(const std::string &section, bool shared) const {
    // A missing key leaves an empty text in its field. The block may be partly filled when the
    // reading throws, which is why the handler returns a new one.
    TAdresseBlock block;
    try {
        const TMemIniFileEx ini(PersonalFileName(shared));
        const auto fields = AddressFields(block);
        for (std::size_t i = 0; i < fields.size(); ++i)
            *fields[i] = ini.ReadString(section, AddressKeys[i], "");
    } catch (const std::exception &) {
        return TAdresseBlock{}; // an unreadable file is no address
    }
    return block;
}

void TdmCalvane::WriteAddress(const std::string &section, bool shared,
                              const TAdresseBlock &block) const {
    // AddressFields needs a block it may hand out writable pointers to, so the constant argument
    // is copied. Unlike in ReadAddress, errors of the ini file are passed on to the caller.
    TAdresseBlock copy = block;
    const auto fields = AddressFields(copy);
    std::error_code ec;
    fs::create_directories(UserFolder(), ec);
    TMemIniFileEx ini(PersonalFileName(shared));
    for (std::size_t i = 0; i < fields.size(); ++i)
        ini.WriteString(section, AddressKeys[i], *fields[i]);
    ini.UpdateFile();
}

// ---- reference data -----------------------------------------------------------------------------

TranslateFunc TdmCalvane::ListTranslate() const {
    return [callbacks = m_listCallbacks](const std::string &key, const std::string &fr) {
        const std::lock_guard lock(callbacks->Lock);
        return callbacks->Module ? callbacks->Module->Translate(key, fr) : fr;
    };
}

std::function<void(const std::string &)> TdmCalvane::ListWarning() const {
    return [callbacks = m_listCallbacks](const std::string &message) {
        const std::lock_guard lock(callbacks->Lock);
        if (callbacks->Module)
            callbacks->Module->MaterialWarning(message);
    };
}

std::shared_ptr<TGlazingList> TdmCalvane::NewGlazingList() const {
    auto list = std::make_shared<TGlazingList>(InFolder(DataFolder(), "GLZ"),
                                               InFolder(UserFolder(), "GLZ"));
    list->SetUserFileWritable(m_settings.WriteUserFiles);
    return list;
}

// The handlers, the write permission and the language are set before anything is read, because
// loading may itself translate, warn and write user files.
std::shared_ptr<TMaterialList> TdmCalvane::NewMaterialList(int language) const {
    auto list = std::make_shared<TMaterialList>(DefaultLanguageCodes(), ListTranslate());
    list->SetWarningHandler(ListWarning());
    list->SetUserFilesWritable(m_settings.WriteUserFiles);
    list->SetCurrentLanguage(language);
    return list;
}

// Makes a list that reads its files when first needed. The loader fills the given rows, so the
// caller must give the same table to the library: FillPendingMaterialTable copies it from there.
std::shared_ptr<TMaterialList> TdmCalvane::MaterialsOnFirstUse(int language,
                                                               std::shared_ptr<TMemTable> rows) {
    std::shared_ptr<TMaterialList> list = NewMaterialList(language);
    // The loader holds no module: it may run on whichever thread first uses the library.
    list->LoadOnFirstUse([list = list.get(), rows = std::move(rows), callbacks = m_listCallbacks,
                          warn = ListWarning(), library = InFolder(DataFolder(), "MCT"),
                          user = InFolder(UserFolder(), "MCT")] {
        TAString late;
        // What the user files' writing warns of is told with the rest.
        list->SetWarningHandler([&late](const std::string &m) { late.push_back(m); });
        try {
            list->LoadAll(library, user, *rows, late);
        } catch (const std::exception &e) {
            late.push_back(e.what());
        }
        // The temporary handler refers to the local late, so the lasting one must be back before
        // this function ends. The catch above makes sure this line is reached after a failed load.
        list->SetWarningHandler(warn);
        const std::lock_guard lock(callbacks->Lock);
        if (callbacks->Module)
            for (const auto &m : late)
                callbacks->Module->LateLoadMessage(m);
    });
    return list;
}

// With keepEntries the present overlay's entries are carried over to m_library, otherwise the
// overlay starts empty. In both cases m_library must already be the revision wanted. The caller
// installs the result and calls SetView.
std::shared_ptr<TReferenceOverlay> TdmCalvane::NewOverlay(bool keepEntries) const {
    std::shared_ptr<TReferenceOverlay> overlay =
        keepEntries ? m_overlay->RebasedOn(m_library)
                    : std::make_shared<TReferenceOverlay>(m_library);
    // What a project brings reaches the user files only from a module that writes them, even
    // over a library another module read.
    overlay->Glazings().SetUserFileWritable(m_settings.WriteUserFiles);
    overlay->Materials().SetUserFilesWritable(m_settings.WriteUserFiles);
    overlay->Materials().SetWarningHandler(ListWarning());
    return overlay;
}

// Must follow each change of m_library or m_overlay, or readers would go on with the former pair.
void TdmCalvane::SetView() {
    m_view = TReferenceView(m_library, m_overlay);
}

void TdmCalvane::FreshOverlay() {
    // A view handed out before holds the overlay it was given: that one is never changed. An
    // empty one only this module and its view hold may take the project.
    if (m_overlay->Empty() && m_overlay.use_count() == 2 && m_view.Overlay() == m_overlay &&
        m_overlay->Library() == m_library)
        return;
    m_overlay = NewOverlay(false);
    SetView();
}

// The single way to publish a new revision. The overlay is built on the new library, so the
// pointer changes first and the view last. Display tables are not touched: callers update them or
// set their pending flags.
void TdmCalvane::SetLibrary(std::shared_ptr<const TReferenceLibrary> library) {
    m_library = std::move(library);
    m_settings.Library = m_library;
    m_overlay = NewOverlay(true);
    SetView();
}

// Ends a successful reading. New entries get rows in the tables already filled; pending tables
// will include them when they are filled. If user files may be written, the entries then move from
// the overlay into the library.
void TdmCalvane::KeepProjectEntries() {
    const TReferenceOverlay &overlay = *m_overlay;
    if (overlay.Empty())
        return;
    // Rows for what is new to the tables: a project that adds to an open one brings the
    // entries of the open one again.
    if (!m_glazingTablePending) {
        bool added = false;
        const TGlazingList &glazings = overlay.Glazings();
        // The overlay numbers the entries of its base first and its own after them. With 120 in
        // the base and 123 in all, only 120 to 122 are looked at.
        for (std::size_t i = glazings.Base()->Count(); i < glazings.Count(); ++i)
            if (!GlazingTableRow(m_glazingTable, glazings.Item(i))) {
                glazings.AppendRow(m_glazingTable, GlzAllTypes, glazings.Item(i));
                added = true;
            }
        if (added)
            m_glazingTable.Sort("Name", true);
    }
    if (!m_materialTablePending) {
        bool added = false;
        const TMaterialList &materials = overlay.Materials();
        for (int i = materials.Base()->Count(); i < materials.Count(); ++i)
            if (!m_materialTable.Locate("uqId", materials.Item(i).uqId, true)) {
                materials.AppendRow(m_materialTable, materials.Item(i));
                added = true;
            }
        if (added && m_materialTable.HasField("name"))
            m_materialTable.Sort("name", true);
    }
    // Without permission to write, the entries stay in the overlay and leave with the project,
    // when CloseProject calls DropOverlay.
    if (!m_settings.WriteUserFiles)
        return;
    // The user files hold what the project brought: it stays, as they do, until the program
    // ends, in a revision of the library.
    const auto flat = [](const auto &list) {
        using TList = std::remove_cvref_t<decltype(list)>;
        // An empty pointer tells With to keep the list it has, so kinds to which the project added
        // nothing are not copied.
        return list.OwnCount() == 0 ? std::shared_ptr<const TList>()
                                    : std::shared_ptr<const TList>(list.Clone());
    };
    // The local overlay refers to the object that SetLibrary replaces, so it must not be used
    // after this call.
    SetLibrary(m_library->With(flat(overlay.Stations()), flat(overlay.Glazings()),
                               flat(overlay.Materials())));
    // SetLibrary has carried the entries over to the new overlay, but the library now holds them
    // itself. An empty overlay keeps them from being there twice.
    FreshOverlay();
}

// Takes the project's own entries out again. Their rows are deleted first, because the overlay is
// what tells which rows those are. Entries already moved into the library by KeepProjectEntries
// are not concerned.
void TdmCalvane::DropOverlay() {
    if (m_overlay->Empty())
        return;
    const TGlazingList &glazings = m_overlay->Glazings();
    if (!m_glazingTablePending)
        for (std::size_t i = glazings.Base()->Count(); i < glazings.Count(); ++i)
            if (const auto row = GlazingTableRow(m_glazingTable, glazings.Item(i)))
                m_glazingTable.Delete(*row);
    const TMaterialList &materials = m_overlay->Materials();
    if (!m_materialTablePending)
        for (int i = materials.Base()->Count(); i < materials.Count(); ++i)
            if (const auto row = m_materialTable.Locate("uqId", materials.Item(i).uqId, true))
                m_materialTable.Delete(*row);
    FreshOverlay();
}

TMemTable &TdmCalvane::GlazingTable() {
    FillPendingGlazingTable();
    return m_glazingTable;
}

void TdmCalvane::FillPendingGlazingTable() const {
    if (!m_glazingTablePending)
        return;
    // Cleared before the filling, so that a call coming back during it does not start another. A
    // filling that throws is therefore not repeated.
    m_glazingTablePending = false;
    Glazings().FillTable(m_glazingTable, GlzAllTypes);
}

TMemTable &TdmCalvane::MaterialTable() {
    FillPendingMaterialTable();
    return m_materialTable;
}

void TdmCalvane::FillPendingMaterialTable() {
    if (!m_materialTablePending)
        return;
    m_materialTablePending = false;
    const TMaterialList &library = m_library->Materials();
    // Must come before MaterialRows is looked at: with a postponed reading it is this call that
    // fills those rows.
    library.EnsureLoaded();
    // The rows as the load left them, else as the list gives them.
    if (const auto &rows = m_library->MaterialRows(); rows && rows->FieldCount() > 0) {
        m_materialTable = *rows;
    } else {
        m_materialTable.SetFields(MaterialTableFields());
        library.FillTable(m_materialTable);
        if (m_materialTable.HasField("name"))
            m_materialTable.Sort("name", true);
    }
    const TMaterialList &materials = Materials();
    // The rows above cover the library only. Entries of the open project follow, starting at the
    // library's count, and the table is sorted again below only if there were some.
    for (int i = library.Count(); i < materials.Count(); ++i)
        materials.AppendRow(m_materialTable, materials.Item(i));
    if (library.Count() < materials.Count() && m_materialTable.HasField("name"))
        m_materialTable.Sort("name", true);
}

// Finds the rows whose column for this use is not zero; use 2 reads "Type_GLZ2". A use without a
// column gives an empty result. The row numbers hold until the table is next sorted or changed.
std::vector<std::size_t> TdmCalvane::GlazingRows(int use) const {
    FillPendingGlazingTable();
    const std::string field = "Type_GLZ" + std::to_string(use);
    if (!m_glazingTable.HasField(field))
        return {};
    const std::size_t f = m_glazingTable.FieldIndex(field);
    return m_glazingTable.Filter(
        [f](const TMemTable &t, std::size_t row) { return t.AsInteger(row, f) != 0; });
}

const TAString &TdmCalvane::Regions() const {
    if (m_regionsPending) {
        // Only marked by the loading; the names are gathered here at the first request and added
        // to those already known, skipping any that SameText finds there.
        m_regionsPending = false;
        for (const auto &region : Stations().FileRegions())
            if (std::none_of(m_regions.begin(), m_regions.end(),
                             [&](const std::string &r) { return SameText(r, region); }))
                m_regions.push_back(region);
    }
    return m_regions;
}

void TdmCalvane::SetLateLoadHandler(std::function<void(const std::string &)> handler) {
    m_lateLoadHandler = std::move(handler);
}

// Without a handler the message waits among the startup messages. Setting a handler later does not
// deliver those again.
void TdmCalvane::LateLoadMessage(const std::string &message) const {
    if (m_lateLoadHandler)
        m_lateLoadHandler(message);
    else
        m_startupMessages.push_back(message);
}

TAString TdmCalvane::StationsOfRegion(std::string_view region) const {
    return Stations().StationsOfRegion(region);
}

bool TdmCalvane::LoadItalianTowns() {
    return m_library->ItalianTownsLoaded();
}

const TMemTable &TdmCalvane::ItalianTowns() {
    return m_library->ItalianTowns(); // optional: no message
}

TMemTable &TdmCalvane::GroupTable() {
    // The flag is set after the filling, so one that throws is tried again next time.
    // AfterTranslate clears it because the group names depend on the language.
    if (!m_groupTableFilled) {
        Materials().FillGroupTable(m_groupTable);
        if (m_groupTable.HasField("Name"))
            m_groupTable.Sort("Name", true);
        m_groupTableFilled = true;
    }
    return m_groupTable;
}

// Installs m_view on the first call and does nothing on later ones, so the loading and opening
// methods can all start with it.
void TdmCalvane::UseReferenceData() {
    if (!m_refInstaller)
        m_refInstaller.emplace(m_view);
}

bool TdmCalvane::LoadGlazings(TAString &errors) {
    UseReferenceData();
    std::shared_ptr<TGlazingList> list = NewGlazingList();
    // The new list must speak the language of the one it replaces, which ApplyLanguage may have
    // changed since the start.
    list->SetCurrentLanguage(m_library->Glazings().CurrentLanguage());
    bool ok = true;
    try {
        ok = list->LoadGlazings(errors);
    } catch (const std::exception &e) {
        errors.push_back(e.what());
        ok = false;
    }
    // Done even after a failure: what could be read is used, while errors and the return value
    // tell that something is missing.
    SetLibrary(m_library->With({}, std::move(list), {}));
    // The table serves the windows: a command that shows none never fills it.
    m_glazingTablePending = true;
    return ok;
}

// Works in two ways. On first use it only indexes the station files and leaves the regions to
// Regions(); otherwise it reads everything now and fills m_regions directly.
bool TdmCalvane::LoadClimates(TAString &errors) {
    UseReferenceData();
    auto list = std::make_shared<TMeteoList>(ListTranslate());
    bool ok = false;
    try {
        if (m_settings.ReferenceDataOnFirstUse) {
            const std::size_t before = errors.size();
            list->IndexClimates(InFolder(DataFolder(), "CLM"), errors,
                                [callbacks = m_listCallbacks](const std::string &m) {
                                    const std::lock_guard lock(callbacks->Lock);
                                    if (callbacks->Module)
                                        callbacks->Module->LateLoadMessage(m);
                                });
            m_regionsPending = true;
            // Success is judged by whether the indexing added messages. The count from before is
            // needed because errors may already hold those of the glazings.
            ok = errors.size() == before;
        } else {
            ok = list->LoadClimates(InFolder(DataFolder(), "CLM"), errors, m_regions);
        }
    } catch (const std::exception &e) {
        errors.push_back(e.what());
        ok = false;
    }
    SetLibrary(m_library->With(std::move(list), {}, {}));
    return ok;
}

bool TdmCalvane::LoadMaterials(TAString &errors) {
    UseReferenceData();
    m_ui.ProcessMessages();
    // Warnings of the user files written while loading belong to this list.
    m_loadErrors = &errors;
    bool ok = false;
    // The group names are translated: the group table is filled when first shown, so that a
    // command that shows nothing never loads the dictionary for it.
    m_groupTableFilled = false;
    std::shared_ptr<TMaterialList> list = NewMaterialList(m_library->Materials().CurrentLanguage());
    auto rows = std::make_shared<TMemTable>();
    try {
        ok = list->LoadAll(InFolder(DataFolder(), "MCT"), InFolder(UserFolder(), "MCT"), *rows,
                           errors);
    } catch (const std::exception &e) {
        errors.push_back(e.what());
    }
    // The pointer leads to the caller's list, so it must not outlive this call. The catch above
    // ensures that this line is reached; from here on MaterialWarning shows its messages again.
    m_loadErrors = nullptr;
    SetLibrary(m_library->With({}, {}, std::move(list), std::move(rows)));
    m_materialTablePending = true;
    return ok;
}

// During LoadMaterials a warning joins the errors of that loading, which are shown together. At
// other times it opens a message window at once.
void TdmCalvane::MaterialWarning(const std::string &message) {
    if (m_loadErrors) {
        m_loadErrors->push_back(message);
        return;
    }
    ShowBigMessage(Translate("warning", "Attention"), message, 0, 0, {Translate("ok", "ok")});
}

// Returns the messages for ConfirmStartupErrors. A shared library needs no reading, only its
// tables marked for filling. Otherwise glazings and climates are handled here, and materials
// either now or when first used.
TAString TdmCalvane::LoadReferenceData() {
    TAString errors;
    if (m_sharedLibrary) {
        // Read by the module that gave it; its tables are filled from it when first shown.
        UseReferenceData();
        m_glazingTablePending = true;
        m_materialTablePending = true;
        m_regionsPending = true;
        return errors;
    }
    // The Italian municipalities are read when first asked for (ItalianTowns()).
    m_ui.ProcessMessages();
    LoadGlazings(errors);
    m_ui.ProcessMessages();
    LoadClimates(errors);
    m_ui.ProcessMessages();
    if (!m_settings.ReferenceDataOnFirstUse) {
        LoadMaterials(errors);
        return errors;
    }
    // Read when first used: a project without constructions of layers needs none.
    m_groupTableFilled = false;
    auto rows = std::make_shared<TMemTable>();
    // The same rows go to the loader and to the library, so that what the loader writes is found
    // by FillPendingMaterialTable.
    SetLibrary(m_library->With(
        {}, {}, MaterialsOnFirstUse(m_library->Materials().CurrentLanguage(), rows), rows));
    m_materialTablePending = true;
    return errors;
}

bool TdmCalvane::ConfirmStartupErrors(const TAString &errors) {
    if (errors.empty())
        return true;
    std::string text;
    for (const auto &line : errors)
        text += line + "\n";
    // Button 1 closes the program and is also the cancel choice, so leaving the window without an
    // answer counts as closing; button 0 is the default and continues.
    const int answer =
        ShowBigMessage(Translate("warning", "Attention"), text, 1, 0,
                       {Translate("ok", "ok"), Translate("CloseProgram", "Fermer l'application")});
    return answer != 1;
}

// ---- edits of the reference data ----------------------------------------------------------------

const TGlazing &TdmCalvane::PostGlazingEdit(const TGlazingEdit &edit, bool existing) {
    // The table is filled before the edit, which works on it together with the list. Asked for
    // later, it would be filled from a library that does not have the edit yet.
    TMemTable &table = GlazingTable();
    // The edit is made on a copy that becomes the library only at the end. An unknown identifier
    // throws before that and leaves the library as it was.
    std::shared_ptr<TGlazingList> draft = m_library->Glazings().Clone();
    TGlazing *glazing = nullptr;
    if (existing) {
        const int i = draft->IndexOf(edit.uqId);
        if (i < 0)
            throw Error("The glazing " + edit.uqId + " is not in the library");
        glazing = &draft->Item(static_cast<std::size_t>(i));
    }
    const TGlazing &posted = calv::PostGlazingEdit(*draft, table, edit, glazing);
    SetLibrary(m_library->With({}, std::move(draft), {}));
    return posted;
}

const TMaterial &TdmCalvane::PostMaterialEdit(const TMaterialEdit &edit, bool existing) {
    TMemTable &table = MaterialTable();
    // As for glazings, the edited entry is looked up in the copy: a pointer from the present
    // library would change a list that others may be reading.
    std::shared_ptr<TMaterialList> draft = m_library->Materials().Clone();
    TMaterial *material = nullptr;
    if (existing) {
        material = draft->FindById(edit.uqId);
        if (material == nullptr)
            throw Error("The material " + edit.uqId + " is not in the library");
    }
    const TMaterial &posted = calv::PostMaterialEdit(*draft, table, edit, material);
    SetLibrary(m_library->With({}, {}, std::move(draft)));
    return posted;
}

const TMaterial &TdmCalvane::SaveComposite(const std::string &name, const std::string &reference,
                                           const TMemTable &layerTable,
                                           const std::string &compositeId, bool compositeGroup) {
    TMemTable &table = MaterialTable();
    std::shared_ptr<TMaterialList> draft = m_library->Materials().Clone();
    TMaterial *composite = nullptr;
    // An identifier means that a composite is replaced, and it must be in the library. An empty
    // one passes no existing composite on.
    if (!compositeId.empty()) {
        composite = draft->FindById(compositeId);
        if (composite == nullptr)
            throw Error("The composite " + compositeId + " is not in the library");
    }
    draft->SaveComposite(name, reference, table, layerTable, composite, compositeGroup);
    SetLibrary(m_library->With({}, {}, std::move(draft)));
    return *composite;
}

TGlazing *TdmCalvane::PickGlazing(const TGlazing *current, int mask) {
    return m_ui.PickGlazing(current, mask);
}

TGlazing *TdmCalvane::SearchGlazing(const TGlazing *current, int mask) {
    return m_ui.SearchGlazing(current, mask);
}

TMaterial *TdmCalvane::PickMaterial(const TMaterial *current) {
    return m_ui.PickMaterial(current);
}

TMaterial *TdmCalvane::PickComposite(const TMaterial *current, bool composites) {
    return m_ui.PickComposite(current, composites);
}

void TdmCalvane::ShowRecapitulation() {
    m_ui.ShowRecapitulation();
}

// Tells why a window cannot open and returns false: the project is not ready, or its standard
// belongs to the SBEM family. The monthly graph and the energy flow do not use this, as they have
// an SBEM form of their own.
bool TdmCalvane::ResultWindowMayOpen() {
    if (!IsReadyForCalculus(true))
        return false;
    if (NormFamily() == FamilySbem) {
        m_ui.ShowMessage(Translate("ResultNeedsEngineLink",
                                   "Ce graphique demande le lien avec le moteur de calcul SBEM"));
        return false;
    }
    return true;
}

// The mode selects the window: ShowMonthlyGraph passes 2 and ShowEnergyFlow 3. Report steps must
// have been set, otherwise this throws.
void TdmCalvane::RunSBEMWindow(int mode) {
    if (!m_reportSteps)
        throw Error(Translate("NoReportModule", "Aucun rapport pour cette norme"));
    std::string errorText;
    m_reportSteps->ExportAndRunSBEM(*this, mode, false, errorText);
}

void TdmCalvane::ShowMonthlyGraph() {
    if (!IsReadyForCalculus(true))
        return;
    if (NormFamily() == FamilySbem)
        RunSBEMWindow(2);
    else
        m_ui.ShowMonthlyGraph();
}

void TdmCalvane::ShowEnergyFlow() {
    if (!IsReadyForCalculus(true))
        return;
    if (NormFamily() == FamilySbem)
        RunSBEMWindow(3);
    else
        m_ui.ShowEnergyFlow();
}

void TdmCalvane::ShowUncertainty() {
    if (ResultWindowMayOpen())
        m_ui.ShowUncertainty();
}

void TdmCalvane::ShowClimates() {
    m_ui.ShowClimates();
}

bool TdmCalvane::EditConstruction(const std::string &title, int searchFlags, int surfaceClass,
                                  int exteriorKind, int &ventilated, int &rsiNull,
                                  TMaterialEditInfo &info) {
    return m_ui.EditConstruction(title, searchFlags, surfaceClass, exteriorKind, ventilated,
                                 rsiNull, info);
}

// ---- project ------------------------------------------------------------------------------------

bool TdmCalvane::ProjectModified() const {
    // Changed models count as well, even when no building is open.
    return (m_building && m_building->AnyModified()) || m_models->AnyModified();
}

// Returns false only when the user cancels or the save did not happen; with ask false it does not
// refuse. Without a building it returns at once and clears nothing, which callers cleaning up
// after a failed reading must take into account.
bool TdmCalvane::CloseProject(bool ask) {
    if (!m_building)
        return true;
    if (ask && m_ui.WarnUnsavedProject() && ProjectModified()) {
        switch (
            m_ui.AskToSave(Translate("WouldYouLikeToSave", "Voulez-vous sauver votre projet ?"))) {
        case TSaveAnswer::Yes:
            m_ui.RunSaveCommand();
            // The save command may have been cancelled or have failed. A project still modified
            // after it stays open, or its edits would be lost.
            if (ProjectModified())
                return false;
            break;
        case TSaveAnswer::No:
            break;
        case TSaveAnswer::Cancel:
            return false;
        }
    }
    // The list window and the editors show elements of the building, so they go before it does.
    CloseElementList();
    m_building->CloseEditors();
    m_building.reset();
    m_guids.Clear();
    m_models->CloseEditors();
    m_models->Clear();
    m_projectPath.clear();
    m_fileVersion = -1;
    // Override keys name elements of the project that went.
    m_overrides.Start(false);
    DropOverlay();
    return true;
}

// Ties the reader and the writer to the module's own project and to the lists of the present
// overlay. It must therefore be called after the overlay is in place and not be kept beyond its
// replacement.
TProjectParts TdmCalvane::Parts() {
    TReferenceOverlay &overlay = *m_overlay;
    TProjectParts parts{overlay.Glazings(), overlay.Materials(), overlay.Stations(),
                        *m_models,          m_building,          m_fileVersion};
    parts.Guids = &m_guids;
    // The tables get their rows once the whole file was read (KeepProjectEntries).
    if (m_settings.WriteUserFiles)
        parts.MaterialUserFolder = InFolder(UserFolder(), "MCT");
    return parts;
}

// Returns false when the user keeps the former project. That one is closed before the reading
// starts, so a file that fails leaves no project open and the error goes on to the caller.
bool TdmCalvane::OpenProject(const std::string &fileName, int flags) {
    if (!CloseProject(true))
        return false;
    // The project's reference blocks go into an overlay of its own, which the calculation
    // reads.
    UseReferenceData();
    FreshOverlay();
    TProjectParts parts = Parts();
    try {
        ReadProject(fileName, parts);
    } catch (...) {
        CloseProject(false);
        // CloseProject does nothing if the reading failed before there was a building, so the
        // entries read so far are dropped here.
        DropOverlay();
        throw;
    }
    // Only after the whole file was read: a broken file must not leave rows in the tables or
    // entries in the library.
    KeepProjectEntries();
    m_projectPath = fileName;
    if (flags & OpenEditBuilding)
        m_building->OpenEditor();
    if (flags & OpenShowList)
        ShowElementList();
    return true;
}

bool TdmCalvane::NewProject() {
    if (!CloseProject(true))
        return false;
    auto building = TElement::CreateRoot(eltElemBuilding, {});
    building->Rename(building->DisplayName());
    const TAdresseBlock a = ReadAddress("ThermalJustAuthor", false);
    // Pairs the property keys of the building with the fields of the author's address, so a new
    // project starts with the address saved for this user.
    const std::pair<const char *, const std::string *> address[] = {
        {"Name_bureau", &a.Company}, {"Nom_Coll_Res", &a.FirstLastName}, {"Tel_bureau", &a.Tel},
        {"Fax_bureau", &a.Fax},      {"E_mail_bureau", &a.EMail},        {"Adresse", &a.Adresse},
        {"BureauCity", &a.City},     {"BureauPostalcode", &a.PostalCode}};
    for (const auto &[key, value] : address)
        building->ReadProperty(key, *value);
    m_building = std::move(building);
    // Filling in the address counts as a change. Clearing the marks lets an untouched new project
    // be closed without the question about saving.
    m_building->ClearModifiedTree();
    m_building->OpenEditor();
    ShowElementList();
    return true;
}

bool TdmCalvane::ImportProject(const std::string &fileName, int flags) {
    // Refused before the open project is closed or the save question asked: "No" to it must not
    // lose edits for a command that then does nothing.
    const std::string ext = LowerCase(fs::path(fileName).extension().string());
    // Without an importer installed, an .inp file falls through to the error for unknown types
    // below. The extension was put in lower case, so ".INP" is accepted.
    if (ext == ".inp" && SBEMImporter) {
        // Read whole before anything is asked: a file that fails leaves the open project.
        UseReferenceData();
        TImportedProject imported = SBEMImporter(fileName, Glazings());
        // In the user's language, and the glazings the import adds to the user's list named.
        std::string messages;
        const auto translate = [this](const std::string &key, const std::string &french) {
            return Translate(key, french);
        };
        for (const std::string &line : imported.Messages)
            messages += TranslateImportMessage(line, translate) + "\n";
        for (const auto &glazing : imported.NewGlazings)
            messages += FormatText(Translate("SbemImportGlazingAdded",
                                             "Vitrage ajouté à votre base de vitrages : %s"),
                                   {Variant(glazing->Name())}) +
                        "\n";
        // A failed import throws before the open project is closed, with the messages gathered so
        // far under the error.
        if (!imported.Ok)
            throw Error(imported.ErrorText + (messages.empty() ? "" : "\n\n" + messages));
        if (!CloseProject(true))
            return false;
        // The project is named after the imported file: "house.inp" gives "house.bld", or no name
        // at all if that file exists.
        fs::path bld(fileName);
        bld.replace_extension(".bld");
        std::error_code ec;
        // An existing project of that name is not overwritten unasked: the first save asks.
        InstallImportedProject(imported, fs::exists(bld, ec) ? std::string() : bld.string());
        if (flags & OpenEditBuilding)
            m_building->OpenEditor();
        if (flags & OpenShowList)
            ShowElementList();
        if (!messages.empty())
            m_ui.ShowMessage(messages);
        return true;
    }
    if (ext != ".bld")
        throw Error(Translate("unkFileType", "Type de fichier inconnu") + " (" + fileName + ")");
    // The flags passed in are not used for a .bld file: it opens with both its list and its
    // editor.
    return OpenProject(fileName, OpenShowList | OpenEditBuilding);
}

void TdmCalvane::InstallImportedProject(TImportedProject &imported, std::string path) {
    // The import found its glazings among those the module knew, the open project's included:
    // they stay for the imported project.
    std::shared_ptr<TReferenceOverlay> known = NewOverlay(true);
    // Closing drops the module's overlay, which is why the copy above is made first and put in
    // place afterwards.
    CloseProject(false);
    UseReferenceData();
    m_overlay = std::move(known);
    SetView();
    m_overlay->Glazings().CommitPlanned(std::move(imported.NewGlazings), nullptr,
                                        m_settings.WriteUserFiles);
    KeepProjectEntries();
    m_models->SwapContents(*imported.Models);
    m_guids = std::move(imported.Guids);
    m_building = std::move(imported.Building);
    m_projectPath = m_building ? std::move(path) : std::string();
    if (!m_building)
        return;
    // Must come before SetNorm, which marks the building as modified; cleared afterwards, the
    // import would look like a saved project.
    m_building->ClearModifiedTree();
    m_models->ClearModified();
    m_models->AfterLoadFixups();
    ModelsReloaded();
    // Not in any file yet: modified, announced once through the norm.
    SetNorm(NormSbem);
}

void TdmCalvane::ImportZones(const std::string &fileName) {
    // Windows are closed before the zones are read, because the reading changes the tree they
    // show.
    CloseAllEditors();
    CloseElementList();
    // Noted before the reading, which may create the building when none was open. In that case the
    // file counts as the project itself and gives it its path.
    const bool wasOpen = m_building != nullptr;
    UseReferenceData();
    // The zones' file adds to a copy of the overlay: one that fails leaves the open one.
    std::shared_ptr<TReferenceOverlay> before = m_overlay;
    m_overlay = NewOverlay(true);
    SetView();
    // Made after the new overlay is in place; made earlier, the zones would be read into the one
    // kept for the way back.
    TProjectParts parts = Parts();
    try {
        calv::ImportZones(fileName, parts);
    } catch (...) {
        m_overlay = std::move(before);
        SetView();
        throw;
    }
    KeepProjectEntries();
    if (!wasOpen)
        m_projectPath = fileName;
    if (!m_building)
        return;
    // The zones are not in the project's file yet.
    if (wasOpen)
        m_building->SetModified(true);
    ModelsReloaded();
    m_building->OpenEditor();
    ShowElementList();
}

void TdmCalvane::OpenModels() {
    const auto file = m_ui.AskModelFileToOpen(ModelFolderMade());
    if (!file)
        return;
    try {
        m_models->ReadModelFile(*file);
    } catch (const std::exception &) {
        return; // an unreadable model file adds nothing and says nothing
    }
    ModelsReloaded();
}

// Saves the model selected in the element list, so with the list closed there is none and the
// message appears. Cancelling the file dialog does nothing.
void TdmCalvane::SaveModel() {
    if (!m_building)
        return;
    TElement *model = SelectedModel();
    if (!model) {
        m_ui.ShowMessage(Translate("MsgSaveModel", "Il faut choisir un modèle avant de sauver"));
        return;
    }
    if (const auto file = m_ui.AskModelFileToSave(ModelFolderMade())) {
        try {
            m_models->SaveModelFile(*file, *model);
        } catch (const FileWriteError &e) {
            throw Error(WriteErrorText(e));
        }
    }
}

TProjectWriteInfo TdmCalvane::WriteInfo() const {
    TProjectWriteInfo info;
    if (!m_settings.ProgramFile.empty())
        info.ProgramName = fs::path(m_settings.ProgramFile).filename().string();
    info.VersionText = VersionText();
    info.Clock = m_settings.Clock;
    return info;
}

// Gives the project as text, in the form OpenProjectSnapshot reads back, without changing its
// path.
std::string TdmCalvane::ProjectSnapshot() {
    TProjectParts parts = Parts();
    return calv::ProjectSnapshot(parts, WriteInfo());
}

// Replaces the open project without asking to save it and opens no window. The given name takes
// the place of the path. A failed reading cleans up as in OpenProject.
void TdmCalvane::OpenProjectSnapshot(const std::string &text, const std::string &name) {
    CloseProject(false);
    UseReferenceData();
    FreshOverlay();
    TProjectParts parts = Parts();
    try {
        ReadProjectLines(SplitLines(text), name, parts);
    } catch (...) {
        CloseProject(false);
        DropOverlay();
        throw;
    }
    KeepProjectEntries();
    m_projectPath = name;
}

// Returns false when there is nothing to write or WriteProject declines. The path changes only
// after a successful writing, so a failed save under a new name leaves the project with its old
// one.
bool TdmCalvane::SaveProject(const std::string &fileName) {
    if (!m_building)
        return false;
    const TProjectWriteInfo info = WriteInfo();
    TProjectParts parts = Parts();
    try {
        if (!WriteProject(fileName, parts, info))
            return false;
    } catch (const FileWriteError &e) {
        throw Error(WriteErrorText(e));
    }
    m_projectPath = fileName;
    return true;
}

// Puts a system error code into the user's language: the common causes have texts of their own,
// and an error without a code uses its own message.
std::string TdmCalvane::WriteErrorText(const FileWriteError &error) {
    std::string reason;
    switch (error.Code) {
    case EACCES:
    case EPERM:
        reason = Translate("ErrWriteAccess", "l'accès est refusé");
        break;
    case ENOSPC:
    case EDQUOT:
        reason = Translate("ErrWriteFull", "le disque est plein");
        break;
    case EROFS:
        reason = Translate("ErrWriteReadOnly", "le support est en lecture seule");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = Translate("ErrWriteFolder", "le dossier n'existe pas");
        break;
    default:
        // A rarer failure in the system's words.
        reason = error.Code ? std::strerror(error.Code) : error.what();
        break;
    }
    return FormatText(Translate("ErrWriteFile", "Le fichier %s n'a pas pu être écrit : %s."),
                      {Variant(error.Path), Variant(reason)});
}

void TdmCalvane::CloseAllEditors() {
    if (m_building)
        m_building->CloseEditors();
    m_models->CloseEditors();
}

// Takes over a building made elsewhere, without asking about the former one. An empty pointer
// leaves no project and no path.
void TdmCalvane::InstallProject(std::unique_ptr<TElement> building, std::string path) {
    CloseProject(false);
    m_building = std::move(building);
    m_projectPath = m_building ? std::move(path) : std::string();
}

// An unknown key and a missing building both give an empty text, which callers cannot tell from an
// empty property.
std::string TdmCalvane::PropertyText(const std::string &key) const {
    std::string text;
    if (m_building && m_building->PropertyTextOf(key, text))
        return text;
    return {};
}

// A standard requested on the building goes before the stored property. No project, or a property
// that is not a number, gives 0.
int TdmCalvane::NormIndex() const {
    if (!m_building)
        return 0;
    if (const auto *building = dynamic_cast<const TElemBuilding *>(m_building.get()))
        if (const std::optional<int> requested = building->RequestedNorm())
            return *requested;
    return TextToIntDef(PropertyText("NormForCalculus"), 0);
}

// Standards with standard values always cover the whole year. Otherwise the stored month is forced
// into 1 to 12: "15" gives 12, and a text that is no number gives 1.
int TdmCalvane::CalcFirstMonth() {
    if (NormUsesStandardValues(NormIndex()))
        return 1;
    return std::clamp(TextToIntDef(PropertyText("period_First_Month"), 1), 1, 12);
}

int TdmCalvane::CalcLastMonth() {
    if (NormUsesStandardValues(NormIndex()))
        return 12;
    return std::clamp(TextToIntDef(PropertyText("period_Last_Month"), 12), 1, 12);
}

// ---- change mediator ----------------------------------------------------------------------------

void TdmCalvane::ApplyChange(const TChangeEvent &event) {
    std::optional<int> shownFamily;
    if (m_listWindow)
        shownFamily = m_listWindow->NormFamily();
    TRefreshTargets targets;
    targets.ListView = m_listWindow;
    targets.UpdateMenus = [this] { m_ui.UpdateMenuState(); };
    targets.UpdateAllEditors = [this] {
        for (IEditorForm *form : m_ui.OpenEditorForms())
            form->UpdateDependent();
    };
    ApplyRefreshPlan(PlanRefresh(event, shownFamily), targets);
}

void TdmCalvane::ElementAdded(TElement *parent, TElement &element) {
    m_hub.ElementAdded(parent, element);
}

void TdmCalvane::ElementChanged(TElement &element) {
    m_hub.ElementChanged(element);
}

void TdmCalvane::ElementRemoved(TElement &element) {
    m_hub.ElementRemoved(element);
}

// Stores the standard as a modification of the project, then tells the hub. The hub is told even
// when there is no building or the property is missing.
void TdmCalvane::SetNorm(int normIndex) {
    if (m_building) {
        const int index = m_building->Props().IndexOfKey("NormForCalculus");
        if (index >= 0)
            m_building->SetPropertyVariant(index, Variant(static_cast<std::int32_t>(normIndex)),
                                           TSet::Modified | TSet::Notify);
    }
    m_hub.SetNorm(normIndex);
}

void TdmCalvane::ModelAdded(TElement &model) {
    m_hub.ModelAdded(model);
}

void TdmCalvane::ModelRemoved(TElement &model) {
    m_hub.ModelRemoved(model);
}

void TdmCalvane::ModelsReloaded() {
    m_hub.ModelsReloaded();
}

void TdmCalvane::RefreshElementForms() {
    m_hub.RefreshElementForms();
}

// There is one list window at most: a second request brings it to the front. The interface may
// return none, so the pointer is tested before use.
void TdmCalvane::ShowElementList() {
    if (!m_building)
        return;
    if (m_listWindow) {
        m_listWindow->BringToFront();
        return;
    }
    m_listWindow = m_ui.CreateElementListWindow();
    if (m_listWindow)
        m_listWindow->Show();
}

void TdmCalvane::CloseElementList() {
    // The pointer is emptied before the window is destroyed, so that calls arriving during the
    // destruction find no window instead of a dying one.
    if (IElementListView *window = std::exchange(m_listWindow, nullptr))
        m_ui.DestroyElementListWindow(*window);
}

TElement *TdmCalvane::SelectedModel() const {
    return m_listWindow ? m_listWindow->SelectedModel() : nullptr;
}

// ---- uncertainty overrides ----------------------------------------------------------------------

void TdmCalvane::BeginUncertaintyAnalysis(std::optional<std::uint64_t> seed) {
    if (seed)
        m_overrides.Seed(*seed);
    else
        m_overrides.SeedFromSystem();
}

void TdmCalvane::StartOverrides(bool active) {
    m_overrides.Start(active);
    // No coefficient computed from unperturbed values may survive into the run.
    if (active && m_building)
        m_building->ResetCachesTree();
}

bool TdmCalvane::GetOverride(const std::string &key, long double &value, bool &missing) {
    return m_overrides.Get(key, value, missing);
}

void TdmCalvane::SetOverride(const std::string &key, long double &value, long double spread,
                             TDistribution kind) {
    m_overrides.Set(key, value, spread, kind);
}

// ---- the rest of the elements' services ---------------------------------------------------------

TElement *TdmCalvane::FindModelByName(const std::string &name, TElementType kind) {
    return m_models->FindModelByName(name, kind);
}

TElement *TdmCalvane::FindModelByGuid(const std::string &guid) {
    return m_models->FindModelByGuid(guid);
}

} // namespace calv
