#pragma once
// Building materials and composites, the material list with its groups, and the conversions
// between an element's layer lists and the editable sections.
#include "core/toolbox/helpers.h"
#include "core/toolbox/mem_table.h"
#include "core/toolbox/text_blocks.h"
#include "core/toolbox/variant.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calv {

class TMaterialList;
class TMemIniFileEx;
class TextFileWriter;

// Where a material comes from.
enum TMaterialSource : std::int32_t {
    SrcLibrary = 1,
    SrcProject = 4,
    SrcUser = 8,
};

// Codes given to everything the user makes.
inline constexpr std::int32_t UserCode1 = 11111111;
inline constexpr std::int32_t UserCode2 = 1111111;

// A composite whose equivalent conductivity is at most this is drawn as insulation.
inline constexpr long double CompositeInsulationLimit = 0.35L;

// Brush styles of the hatch table.
enum TBrushStyle : int {
    bsClear = 1,
    bsHorizontal = 2,
    bsVertical = 3,
    bsFDiagonal = 4,
    bsBDiagonal = 5,
    bsCross = 6,
    bsDiagCross = 7,
};

// 0xBBGGRR of a palette index; indexes outside 0..15 show neutral grey (entry 7).
std::uint32_t PaletteColor(int index);
// Brush style of a hatch index -6..6 (|i| + 1); other indexes are clear.
int HatchBrushStyle(int index);

class TMaterial;

// One layer of a composite or of a construction being calculated.
class TMaterialRef {
public:
    TMaterialRef() = default;
    TMaterialRef(TMaterial *material, long double thickness)
        : Material(material), Thickness(thickness) {}

    TMaterial *Material = nullptr; // not owned
    long double Thickness = 0;     // m
    // Results of the construction calculation at the layer's exterior face.
    long double FaceTemperature = 0;        // °C
    long double FaceSaturationPressure = 0; // Pa
    long double FaceVapourPressure = 0;     // Pa
    int DrawWidth = 0;                      // pixels

    // The composite's own thickness when the material is one, else Thickness.
    long double GetLayerThickness() const;
};

class TMaterial {
public:
    explicit TMaterial(TMaterialList *owner);
    TMaterial &operator=(const TMaterial &) = delete;
    // A copy owned by owner; its layers name the same materials as this one's.
    std::unique_ptr<TMaterial> CopyFor(TMaterialList *owner) const;

    std::string uqId;
    std::string OldNumber;
    TMaterialList *Owner = nullptr;
    TAString Names; // one per language of the owner, in its language order
    int idGroup = 0;
    std::string Reference;
    bool Locked = false;
    std::int32_t Code1 = 0;
    std::int32_t Code2 = 0;
    int BackQBColor = 0;
    int FillCStyle = 0;
    long double Density = 0;
    long double Conductivity = 0;
    long double Spec_Heat = 0;
    long double Mu_Min = 0;
    long double Mu_Max = 0;
    long double Emissivity = 0;
    long double En_Content = 0;
    long double Porosity = 0;
    long double Allwd_Moisture = 0;
    long double FixedThickness = 0;
    std::string LCACode;
    std::vector<TMaterialRef> Layers; // interior side first
    std::int32_t SrcType = 0;

    std::string GetName(int language) const;
    bool HasName(std::string_view text) const;
    bool IsComposite() const { return !Layers.empty(); }
    bool IsAir() const;
    long double GetThickness() const;

    // Equivalent values of a composite: thickness-weighted harmonic means over the layers.
    long double GetConductivity() const;
    long double GetMuMin() const;
    long double GetMuMax() const;
    long double GetEmissivity() const;

    std::uint32_t GetColor() const; // 0xBBGGRR
    int GetBrushStyle() const;

    // True when this material is other or holds it somewhere in its layers; a layer list that
    // would contain its own composite is refused, so the recursive getters always end.
    bool DependsOn(const TMaterial *other) const;
    // Appends a layer unless the material is missing or would make the composite contain
    // itself; returns whether the layer was added.
    bool AddLayer(TMaterial *material, long double thickness);

    // The project block of this material (2-blank indent), between "BEGIN id" and "END".
    void WriteToProject(TextFileWriter &out, const std::string &groupName) const;

private:
    // Copies go through CopyFor, so that none keeps its original's owner by accident.
    TMaterial(const TMaterial &) = default;
};

// One layer of a section as the construction editor edits it.
struct TMatSectionLayer {
    TMaterial *Material = nullptr; // may be empty
    long double Thickness = 0;     // m
};
using TMatSection = std::vector<TMatSectionLayer>;
using TMatSections = std::vector<TMatSection>;

// What the construction editor exchanges with an element: the layers and the climate of their
// vapour profile.
struct TMaterialEditInfo {
    TMatSections Sections;
    long double HRInt = 0.5;   // fraction
    long double HRExt = 0.7;   // fraction
    long double TempInt = 20;  // °C
    long double TempExt = -10; // °C
};

// Layers of the first section with a material; both Null when none is kept.
void SectionsToArrays(const TMatSections &sections, Variant &identifiers, Variant &thicknesses);
void CopySections(const TMatSections &source, TMatSections &copy);
void ClearSections(TMatSections &sections);
// "id1,id2;0.2:0.1"; empty when either value is not an array.
std::string ConstructionKeyText(const Variant &identifiers, const Variant &thicknesses);

// Items of a comma list, each trimmed; a blank text gives none.
TAString SplitCommaList(std::string_view text);

// A function of the data module: translation key and French default to the shown text.
using TranslateFunc =
    std::function<std::string(const std::string &key, const std::string &frenchDefault)>;

// Language codes in the translator's order.
const TAString &DefaultLanguageCodes();

// Names of the 19 fixed groups, in index order.
const TAString &FixedGroupNames();
int GroupDefaultColor(std::string_view groupName);
int GroupDefaultFillStyle(std::string_view groupName);

// Library and user file names in the material folders.
inline constexpr const char *LibraryMaterialFile = "matfile.mt2";
inline constexpr const char *LibraryCompositeFile = "compfile.cmt";
inline constexpr const char *UserMaterialFile = "matcust.mt2";
inline constexpr const char *UserCompositeFile = "compcust.cmt";
inline constexpr const char *OldMaterialFile = "MatFile.mts";
inline constexpr const char *OldCompositeFile = "CompositMATFile.mts";

// Bounds of what the readers accept; a file beyond them is damaged.
inline constexpr std::size_t MaxMaterialFileSize = 64u * 1024u * 1024u;
inline constexpr std::int32_t MaxCompositeCount = 1000000;
inline constexpr std::int32_t MaxLayerCount = 10000;
inline constexpr std::int32_t MaxLanguageCount = 64;

// Columns of the material table and of the group table, in their order.
std::vector<FieldDef> MaterialTableFields();
std::vector<FieldDef> GroupTableFields();
// Reads a material table file into table; an older file's 100-character name column is
// widened to 255.
void LoadTableFile(const std::string &fileName, TMemTable &table);

// Every material and composite of the program, keyed by uqId (letter case ignored).
// A list may be an overlay on a base list: the base's entries come first, in its order, then the
// overlay's own; what is added goes to the overlay alone, and a composite of the base whose layers
// the overlay's project replaces is answered by the overlay's copy, so a project's materials
// never reach a list other projects share.
class TMaterialList {
public:
    explicit TMaterialList(TAString languageCodes = DefaultLanguageCodes(),
                           TranslateFunc translate = {});
    TMaterialList(const TMaterialList &) = delete;
    TMaterialList &operator=(const TMaterialList &) = delete;
    ~TMaterialList();

    // ---- overlays and copies ----
    // An empty overlay on base, which is a list of its own (never an overlay): languages, texts,
    // groups and the user-file settings are base's; base is not read for it.
    explicit TMaterialList(std::shared_ptr<const TMaterialList> base);
    // Null for a list of its own.
    const std::shared_ptr<const TMaterialList> &Base() const { return m_base; }
    // What the overlay holds itself: entries added and copies of base composites; all entries
    // of a list without base.
    std::size_t OwnCount() const { return m_items.size() + m_shadows.size(); }
    // A list of its own with every entry of this one in order (an overlay's copies in place of
    // the composites they replace), the materials copied and their layers naming the copies.
    std::unique_ptr<TMaterialList> Clone() const;
    // An overlay on another base with copies of this overlay's own entries, but for the added
    // ones whose identifier the new base knows; every layer names the material of that
    // identifier the new list answers, and is dropped when it answers none.
    std::unique_ptr<TMaterialList> RebasedOn(std::shared_ptr<const TMaterialList> base) const;
    // Never the same for two lists of the process, and never changing: what is worked out from
    // a list may be kept for it, since a list is not changed once it is shared.
    std::uint64_t Identity() const { return m_identity; }

    // ---- languages and texts ----
    int LanguageCount() const { return static_cast<int>(m_languageCodes.size()); }
    const TAString &LanguageCodes() const { return m_languageCodes; }
    int CurrentLanguage() const { return m_currentLanguage; }
    void SetCurrentLanguage(int language) { m_currentLanguage = language; }
    std::string Translate(const std::string &key, const std::string &frenchDefault) const;
    // Saving a user file may fail without stopping the program; the data module shows these.
    void SetWarningHandler(std::function<void(const std::string &)> handler);
    void Warn(const std::string &message) const;

    // ---- reading on first use ----
    // The entries are read by loader at the first use of the list: any call that reads or
    // changes its entries or groups. A load (LoadAll) or Clear before it takes its place. The
    // loader runs once, whichever thread first uses the list; the others wait for it.
    void LoadOnFirstUse(std::function<void()> loader);
    // Runs the loader still pending, if any (an overlay's base's too).
    void EnsureLoaded() const;
    bool LoadPending() const;

    // ---- entries ----
    int Count() const {
        EnsureLoaded();
        return BaseCount() + static_cast<int>(m_items.size());
    }
    TMaterial &Item(int index) const;
    int IndexOf(const TMaterial *material) const;
    // Adds under the material's uqId; the first of equal identifiers is the one found.
    TMaterial &Add(std::unique_ptr<TMaterial> material);
    // The list's own entries: an overlay keeps its base.
    void Clear();
    // Layers of other composites that name the deleted material are removed with it. Only an
    // entry of the list's own: nothing happens for another index.
    void Delete(int index);
    // The own entries by ascending uqId, letter case ignored.
    void Sort();
    // uqId (trimmed, case ignored), else the first material with that name.
    TMaterial *Find(std::string_view text) const;
    // By uqId alone (trimmed, case ignored).
    TMaterial *FindById(std::string_view id) const;
    TMaterial *FindByOldNumber(std::string_view text) const;
    // Find, and for an old user code (above 1550) the material that already took it over.
    TMaterial *FindExisting(const std::string &id) const;

    // ---- groups ----
    // Every group, an overlay's after its base's.
    TAString Groups() const;
    int GroupCount() const;
    int GroupId(std::string_view name); // appended when missing
    int GroupIndex(std::string_view name) const;
    std::string GroupName(int index) const;
    // Both are among the fixed groups every list starts with.
    int CompositeGroupId() const { return GroupIndex("_Composite"); }
    int MyWallsGroupId() const { return GroupIndex("_MyWalls"); }
    bool IsCompositeGroup(int idGroup) const;
    std::string TranslatedGroupName(int index) const;

    // ---- identifiers ----
    // Applies the old-code rules to a material read under id: a code above 1550 gets a new
    // GUID and keeps the code as OldNumber; lower codes stay, locked. Throws Error when a
    // short identifier is not an integer.
    static void ApplyIdentifier(TMaterial &material, const std::string &id);
    static std::string NewMaterialId();

    // ---- constructions ----
    void ArraysToSections(const Variant &identifiers, const Variant &thicknesses,
                          TMatSections &sections) const;
    // The same over the lists as an element holds them, without storing them as arrays first.
    void ListsToSections(const TAString &identifiers, const std::vector<long double> &thicknesses,
                         TMatSections &sections) const;

    // ---- material table and group table ----
    // The material of a table row, by its "uqId" (the "ObjRef" column stays empty: a row never
    // holds a material's address).
    TMaterial *MaterialOfRow(const TMemTable &table, std::size_t row) const;
    void FillGroupTable(TMemTable &groupTable) const;
    // Pairs of (translated group name, group index).
    std::vector<std::pair<std::string, int>> GroupNamesList() const;
    void FillTable(TMemTable &table) const;
    void AppendRow(TMemTable &table, const TMaterial &material) const;
    void CreateFromTable(TMemTable &table, bool library);
    void AppendFromTable(const TMemTable &table, std::size_t row, bool library);
    void RefreshNames(TMemTable &table) const;
    // Creates (when composite is null) or updates a composite from the composite window; the
    // layer table has the columns uqId (the material) and Thickness (cm).
    void SaveComposite(const std::string &name, const std::string &reference, TMemTable &table,
                       const TMemTable &layerTable, TMaterial *&composite, bool compositeGroup);

    // ---- files ----
    // Library from libraryFolder, then user files, old files and imports from userFolder.
    // A missing or damaged file gives a line in errors and loading goes on; only when every file
    // was read whole are the imports taken and the user files saved, and only then does
    // SaveUserFiles write to userFolder. False when errors got a line.
    bool LoadAll(const std::string &libraryFolder, const std::string &userFolder, TMemTable &table,
                 TAString &errors, TMemTable &groupTable);
    // The same without the group table, whose names are translated: a caller that shows no
    // groups reads no dictionary for them.
    bool LoadAll(const std::string &libraryFolder, const std::string &userFolder, TMemTable &table,
                 TAString &errors);
    void LoadCompositeFile(const std::string &fileName, bool user);
    void SaveCompositeFile(const std::string &fileName, bool user) const;
    // The composite stream of the entries chosen by SaveCompositeFile.
    std::string CompositeFileBytes(bool user) const;
    void LoadCompositeBytes(const std::string &bytes, bool user);
    void SaveMaterialFile(const TMemTable &table, const std::string &fileName, bool user) const;
    // matcust.mt2 and compcust.cmt from the list; failures go to the warning handler. Nothing
    // is written unless the last LoadAll read every file of this folder whole (said once).
    void SaveUserFiles(const std::string &userFolder) const;
    // One of the two user files, by the same rule: false, with the refusal said once, when the
    // folder may not be written; throws Error when the write fails (the file then keeps what it
    // had).
    enum class TUserFile { Materials, Composites };
    bool SaveUserFile(const std::string &userFolder, TUserFile file) const;
    // Off: the user folder is read but never written (no save, no import consumed), for a
    // program that only reads projects.
    void SetUserFilesWritable(bool writable) { m_userFilesWritable = writable; }
    bool LoadMctFiles(const std::string &folder, TAString &errors);
    bool LoadMctFile(const std::string &fileName, TAString &errors);
    void ImportOldFiles(const std::string &folder);

    // ---- project block ----
    // pos: the line after "BEGIN MATERIALS" on entry, after its "END" on return. Throws Error
    // naming the line when the block is unreadable; nothing is then added to the list. New
    // materials are appended to table when given; the user files are rewritten in userFolder
    // unless it is empty.
    void ReadFromProject(TLinesView lines, std::size_t &pos, TMemTable *table,
                         const std::string &userFolder);
    // The whole block of the given identifiers (sorted, duplicates removed, unknown skipped),
    // with the layer materials of their composites; nothing when none is known.
    void WriteToProject(TextFileWriter &out, const TAString &identifiers) const;

private:
    int BaseCount() const { return m_base ? m_base->Count() : 0; }
    int BaseGroupCount() const;
    // The material of that upper-cased identifier, no name searched.
    TMaterial *FindId(std::string_view upperId) const;
    // The overlay's copy of a base composite when there is one, else the material itself.
    TMaterial &OwnOr(TMaterial &material) const;
    // The material as this list's own: an overlay copies a base material the first time.
    TMaterial &Own(TMaterial &material);
    void Reindex();
    void TruncateTo(int count);
    std::unique_ptr<TMaterial> ReadMctSection(const TMemIniFileEx &ini, const std::string &section);
    void ReadTableRow(const TMemTable &table, std::size_t row, TMaterial &m, bool library) const;
    // columns: where each value of a row goes in the table (see material_table.cpp).
    void AppendRowAt(TMemTable &table, const std::array<std::optional<std::size_t>, 27> &columns,
                     const TMaterial &m) const;
    void SetLayersFromLists(TMaterial &composite, const std::string &ids,
                            const std::string &thicknesses,
                            const std::map<std::string, TMaterial *> &known) const;
    static void SortTableOnName(TMemTable &table);
    // Composites and walls go to the composite files, everything else to the table files.
    bool IsCompositeEntry(const TMaterial &m) const;

    TAString m_languageCodes;
    TranslateFunc m_translate;
    std::function<void(const std::string &)> m_warn;
    int m_currentLanguage = 0;
    std::string UserFilesKeptMessage(const std::string &userFolder) const;

    std::shared_ptr<const TMaterialList> m_base;
    // An overlay's: only the groups its entries add to its base's.
    TAString m_groups;
    std::vector<std::unique_ptr<TMaterial>> m_items;
    // An overlay's copies of base composites, and which base material each replaces.
    std::vector<std::unique_ptr<TMaterial>> m_shadows;
    std::unordered_map<const TMaterial *, TMaterial *> m_shadowOf;
    // The user folder whose files the last LoadAll read whole; empty: none may be rewritten.
    std::string m_completeUserFolder;
    mutable bool m_userFilesRefusalShown = false;
    bool m_userFilesWritable = true;
    // Looked up by a view of the text, without copying it.
    struct TIdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>()(s);
        }
    };
    // upper-cased uqId of the own entries (not the copies of base composites)
    std::unordered_map<std::string, TMaterial *, TIdHash, std::equal_to<>> m_index;
    // Called, and emptied, at the first use of the list: const uses too, from any thread.
    mutable std::function<void()> m_loader;
    mutable std::atomic<bool> m_loadPending{false};
    mutable std::recursive_mutex m_loadLock;
    std::uint64_t m_identity;
};

} // namespace calv
