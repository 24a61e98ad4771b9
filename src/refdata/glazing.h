#pragma once
// Glazings: the glazing record, the glazing list, the glazing files (".GL3"), the user file
// "customs.GL3", the rows of the glazing table and the GLAZINGS block of a project file.
#include "core/toolbox/helpers.h"
#include "core/toolbox/mem_table.h"
#include "core/toolbox/text_blocks.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace calv {

class TextFileWriter;
class TGlazingList;

// Use flags of GlzType.
inline constexpr int GlzWindow = 1;
inline constexpr int GlzTranslucentInsulation = 2;
inline constexpr int GlzCollectorCover = 4;
inline constexpr int GlzAllTypes = 255;

// Origins of SrcType.
inline constexpr int GlzSrcLibrary = 1;
inline constexpr int GlzSrcProject = 4;
inline constexpr int GlzSrcUser = 8;

// Taken by the glazing-holding elements when their stored identifier is unknown.
inline constexpr std::string_view DefaultGlazingId = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";

inline constexpr std::string_view LibraryGlazingFile = "glazings.GL3";
inline constexpr std::string_view UserGlazingFile = "customs.GL3";

class TGlazing {
public:
    // An empty record with one empty name per language of the owner.
    explicit TGlazing(const TGlazingList &owner);

    long double Gg = 0;   // total solar energy transmittance g
    long double Gp = 0;   // the same at normal incidence
    long double U = 0;    // W/m²K; project key "Kie"
    long double TLum = 0; // light transmittance
    int GlzType = 0;      // GlzWindow | GlzTranslucentInsulation | GlzCollectorCover
    std::string uqId;     // "{" + 36 characters + "}"
    const TGlazingList *Owner = nullptr;
    TAString Names; // one per language of the owner, in its order
    int SrcType = 0;
    int idNorme = 0; // 0 other, 1 "EN673/EN410", 2 "EN673/DIN67507", more from the files
    std::string Supplier;
    std::string Gas;
    int NbGlz = 0;

    // Reads one glazing block body, pos on the line after "BEGIN <identifier>", through its
    // "END". When the list knows the identifier (or it is no braced identifier) the identifier
    // is cleared and the caller drops the record; otherwise the glazing, with SrcType 4, is
    // written into the user file. Throws Error when "END" is missing.
    static std::unique_ptr<TGlazing> CreateFromProject(TGlazingList &owner, TLinesView lines,
                                                       std::size_t &pos, std::string &identifier);
    // Fills the record from one row of a glazing file (the list extends its standards).
    void LoadFromRow(const TMemTable &table, std::size_t row);
    void WriteToProject(TextFileWriter &out) const;

    // Empty for a language outside the list.
    std::string GetName(int language) const;
    // The name in the owner's current language.
    std::string Name() const;
    // One of the names equals the trimmed text, ASCII case ignored; false for an empty text.
    bool HasName(std::string_view text) const;
    // One of the names begins with the text, ASCII case ignored; false for an empty text.
    bool NameStartsWith(std::string_view text) const;

    static std::string NewId();
};

// The glazing database: entries keyed by uqId (ASCII case ignored), records owned by the list.
// A list may be an overlay on a base list: the base's entries come first, in its order, then the
// overlay's own, and whatever is added goes to the overlay alone, so a project's glazings never
// reach a list other projects share.
class TGlazingList {
public:
    // libraryFolder: the read-only folder of "glazings.GL3"; userFolder: the writable folder of
    // "customs.GL3" (created on the first write).
    TGlazingList(std::string libraryFolder, std::string userFolder,
                 TAString languageCodes = {"fr", "de", "en", "it"});
    ~TGlazingList();
    TGlazingList(const TGlazingList &) = delete;
    TGlazingList &operator=(const TGlazingList &) = delete;

    // ---- overlays and copies ----
    // An empty overlay on base, which is a list of its own (never an overlay): folders,
    // languages, standards and the user-file switch are base's.
    explicit TGlazingList(std::shared_ptr<const TGlazingList> base);
    // Null for a list of its own.
    const std::shared_ptr<const TGlazingList> &Base() const { return m_base; }
    // The entries the list holds itself: an overlay's own, or all of a list without base.
    std::size_t OwnCount() const { return m_items.size(); }
    // A list of its own with every entry of this one in order, the records copied.
    std::unique_ptr<TGlazingList> Clone() const;
    // An overlay on another base with copies of this overlay's own entries, but for those whose
    // identifier the new base knows.
    std::unique_ptr<TGlazingList> RebasedOn(std::shared_ptr<const TGlazingList> base) const;

    // ---- languages ----
    int LanguageCount() const { return static_cast<int>(m_languageCodes.size()); }
    const TAString &LanguageCodes() const { return m_languageCodes; }
    int CurrentLanguage() const { return m_currentLanguage; }
    void SetCurrentLanguage(int language) { m_currentLanguage = language; }

    // ---- folders ----
    const std::string &LibraryFolder() const { return m_libraryFolder; }
    const std::string &UserFolder() const { return m_userFolder; }
    std::string LibraryFileName() const;
    std::string UserFileName() const;

    // ---- entries ----
    std::size_t Count() const { return BaseCount() + m_items.size(); }
    // Throws Error for an index outside the list.
    TGlazing &Item(std::size_t index) const;
    int IndexOf(std::string_view id) const;
    // By identifier, else the first glazing with that name; nullptr when neither.
    TGlazing *Find(std::string_view text) const;
    // Appends under the record's uqId; false (record dropped) when the identifier is known.
    bool Add(std::unique_ptr<TGlazing> glazing);
    // The list's own entries: an overlay keeps its base.
    void Clear();
    // Throws Error for an index outside the own entries.
    void Delete(std::size_t index);
    // The own entries by identifier, ASCII case ignored.
    void Sort();

    // ---- standards ----
    // The standard's name, "unk" when its id is not listed.
    std::string NormName(int id) const;
    void AddStandard(int id, const std::string &name);
    const std::vector<std::pair<int, std::string>> &Standards() const { return m_standards; }

    // ---- files ----
    // One glazing file; false when a row was skipped because its identifier was known. Throws
    // Error naming the file when it cannot be read; nothing is added then.
    bool LoadGl3File(const std::string &fileName, TAString &log);
    // Start-up load: clears the list, reads the ".GL3" files of the library folder, then those
    // of the user folder, each in file-name order, and sorts the list. A file that cannot be
    // read puts its error into log and the others still load.
    bool LoadGlazings(TAString &log);
    // Writes the glazing into the user file, keeping the previous file as ".bak". Throws Error
    // when neither the user file nor the library file gives the columns or the write fails.
    void SaveCustom(const TGlazing &glazing);
    // Off: glazings a project brings stay in the list and are not written to the user file, for
    // a program that only reads projects.
    void SetUserFileWritable(bool writable) { m_userFileWritable = writable; }

    // ---- glazing table ----
    // Name, U, Gg, Gp, TLum, Type_GLZ1, Type_GLZ2, Type_GLZ4, SrcType, uqId, Locked, idNorme,
    // TGLZ1, TGLZ2, TGLZ4, Supplier, Norme, NbGlz, Gas.
    static std::vector<FieldDef> TableFields();
    // One row unless GlzType and mask share no flag.
    void AppendRow(TMemTable &table, int mask, const TGlazing &glazing) const;
    // All rows again, for the glazings matching mask, sorted by "Name".
    void FillTable(TMemTable &table, int mask) const;
    // Rewrites "Name" in the current language where it differs.
    void RefreshNames(TMemTable &table) const;
    // The record of a table row, by its "uqId"; nullptr when the row names no known glazing.
    TGlazing *RowGlazing(const TMemTable &table, std::size_t row) const;

    // ---- project block ----
    // One GLAZINGS section, pos on the line after "BEGIN GLAZINGS", left after its "END".
    // Unknown glazings are written into the user file in one write, then added (and appended to
    // table, when given, which is then sorted by "Name"); known ones never change. Throws Error
    // naming the BEGIN line when the section or a glazing lacks its "END"; the section is
    // checked before anything is applied.
    void ReadFromProject(TLinesView lines, std::size_t &pos, TMemTable *table = nullptr);
    // The whole GLAZINGS section for the identifiers used by the project (sorted and without
    // duplicates here); nothing when usedIds is empty; identifiers not in the list are skipped.
    void WriteToProject(TextFileWriter &out, const TAString &usedIds) const;

    // ---- SBEM import ----
    // The glazing of that name prefix and these values rounded to 3 decimals, else a new
    // project glazing (suffixed " n" when the name is taken) written into the user file.
    // nullptr for an empty name.
    TGlazing *FindOrCreate(std::string_view name, const std::string &supplier, long double u,
                           long double g, long double tLum, TMemTable *table = nullptr);
    // The glazing FindOrCreate would add under exactly that name, not yet in the list: an
    // import plans its glazings and commits them only once it succeeded.
    std::unique_ptr<TGlazing> NewProjectGlazing(const std::string &name,
                                                const std::string &supplier, long double u,
                                                long double g, long double tLum) const;
    // Adds planned glazings to the list and the table, and to the user file with one write
    // when writeUserFile.
    void CommitPlanned(std::vector<std::unique_ptr<TGlazing>> glazings, TMemTable *table,
                       bool writeUserFile);

private:
    // SaveCustom for several glazings, with one read and one write of the user file.
    void SaveCustoms(const std::vector<const TGlazing *> &glazings);
    std::size_t BaseCount() const { return m_base ? m_base->Count() : 0; }
    // IndexOf and the record of an identifier already trimmed.
    int IndexOfKey(std::string_view key) const;
    TGlazing *FindById(std::string_view key) const;
    // Takes the record as an own entry; its identifier is known to be new.
    TGlazing &Append(std::unique_ptr<TGlazing> glazing);
    void Reindex();
    // A copy of the record owned by this list.
    std::unique_ptr<TGlazing> CopyOf(const TGlazing &glazing) const;

    std::shared_ptr<const TGlazingList> m_base;
    std::string m_libraryFolder;
    std::string m_userFolder;
    bool m_userFileWritable = true;
    TAString m_languageCodes;
    int m_currentLanguage = 0;
    std::vector<std::unique_ptr<TGlazing>> m_items;
    // The hash of an identifier with ASCII letter case ignored to the places among the own
    // entries of the identifiers that have it.
    std::unordered_multimap<std::size_t, std::size_t> m_index;
    std::vector<std::pair<int, std::string>> m_standards;
};

} // namespace calv
