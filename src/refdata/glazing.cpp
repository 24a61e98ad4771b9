/*
 * Keeps a list of glazings that is filled from GL3 table files, project text blocks and imported
 * values, and writes new entries back to one user table file. Each list owns its entries and an
 * index from hashed identifier to position, so whatever reorders or removes entries must rebuild
 * that index. A list can stand on a shared base: the base's entries come first in the numbering
 * and win every identifier search, while deleting and sorting touch only the list's own.
 * Identifiers carry braces in memory and lose them in the user file. Grids are filled from the
 * list by mask and lead back to it by identifier, not by row number.
 */
#include "refdata/glazing.h"

#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"
#include "core/toolbox/text_file.h"
#include "refdata/ref_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace calv {

namespace fs = std::filesystem;

namespace {

// Saturates instead of wrapping: a table value of 3000000000 becomes 2147483647 where int has 32
// bits.
int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Only "{...}" identifiers survive a round trip through the user file, which stores them
// without braces.
bool IsBracedId(std::string_view id) {
    // The size test refuses "{}", which would become an empty identifier once its braces are taken
    // off; "{a}" is the shortest text accepted.
    return id.size() > 2 && id.front() == '{' && id.back() == '}';
}

// "{ab}" gives "ab"; a text that is not a braced identifier is only trimmed, so "{}" stays as it
// is.
std::string IdWithoutBraces(std::string_view id) {
    return IsBracedId(id) ? TrimBlanks(id.substr(1, id.size() - 2)) : TrimBlanks(id);
}

std::string DisplayColumn(const std::string &languageCode) {
    return "display-" + languageCode;
}

// A column that already exists is left alone, even when its type or size differs from the one
// asked for.
void EnsureField(TMemTable &table, const std::string &name, FieldType type, int size) {
    if (!table.HasField(name))
        table.AddField(MakeField(name, type, size));
}

// Compares the folders themselves and not their spelling, so two different paths to one folder
// count as the same. A folder that cannot be examined sets ec and counts as different.
bool SameFolder(const std::string &a, const std::string &b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace

// ---- TGlazing -------------------------------------------------------------------------------

TGlazing::TGlazing(const TGlazingList &owner)
    : Owner(&owner), Names(static_cast<std::size_t>(owner.LanguageCount())) {}

std::string TGlazing::NewId() {
    return "{" + NewGuidText() + "}";
}

// A language outside the stored names gives an empty text, so callers may pass one that this
// glazing has no name for.
std::string TGlazing::GetName(int language) const {
    if (language < 0 || static_cast<std::size_t>(language) >= Names.size())
        return {};
    return Names[static_cast<std::size_t>(language)];
}

std::string TGlazing::Name() const {
    // Without an owner there is no current language, and the first name stands in.
    return GetName(Owner != nullptr ? Owner->CurrentLanguage() : 0);
}

// Compares the whole name in every language, not just the current one; NameStartsWith below is the
// looser test.
bool TGlazing::HasName(std::string_view text) const {
    const std::string wanted = TrimControls(text);
    // An empty text would match every glazing that lacks a name in some language.
    if (wanted.empty())
        return false;
    return std::any_of(Names.begin(), Names.end(),
                       [&](const std::string &n) { return SameText(n, wanted); });
}

// The text is used as it comes, without the trimming HasName does, so the caller trims it first,
// as FindOrCreate does.
bool TGlazing::NameStartsWith(std::string_view text) const {
    if (text.empty())
        return false;
    return std::any_of(Names.begin(), Names.end(),
                       [&](const std::string &n) { return StartsWithText(n, text); });
}

// Needs Owner, which supplies the language codes. The identifier is not read here: LoadGl3File
// sets it after this call and before the glazing is appended.
void TGlazing::LoadFromRow(const TMemTable &table, std::size_t row) {
    const TAString &codes = Owner->LanguageCodes();
    for (std::size_t i = 0; i < codes.size() && i < Names.size(); ++i) {
        const std::string column = DisplayColumn(codes[i]);
        // A language the file has no column for gets an empty name, which also clears any earlier
        // one.
        Names[i] = table.HasField(column) ? table.AsString(row, column) : std::string();
    }
    Gg = table.AsFloat(row, "Gg");
    Gp = table.AsFloat(row, "Gp");
    U = table.AsFloat(row, "U");
    TLum = table.AsFloat(row, "TLum");
    GlzType = ClampToInt(table.AsInteger(row, "GlzType"));
    SrcType = ClampToInt(table.AsInteger(row, "srcType"));
    idNorme = ClampToInt(table.AsInteger(row, "idNorme"));
    Supplier = table.AsString(row, "Supplier");
    // These two columns are optional: a table without them gives an empty gas and a pane count of
    // 0.
    Gas = table.HasField("gas") ? table.AsString(row, "gas") : std::string();
    NbGlz = table.HasField("NbGlz") ? ClampToInt(table.AsInteger(row, "NbGlz")) : 0;
}

namespace {

// One glazing block body through its "END", with SrcType 4; the identifier is left to the caller.
std::unique_ptr<TGlazing> ReadGlazingBlock(const TGlazingList &owner, TLinesView lines,
                                           std::size_t &pos, const std::string &identifier) {
    const std::size_t beginLine = pos; // 1-based number of the glazing's BEGIN line
    TBlockValues values;
    if (!ReadBlockValues(lines, pos, values))
        throw Error("The glazing " + QuoteForMessage(identifier) + " begun at line " +
                    std::to_string(std::max<std::size_t>(beginLine, 1)) + " has no END");

    auto glazing = std::make_unique<TGlazing>(owner);
    const TAString &codes = owner.LanguageCodes();
    std::string firstName;
    // Remembers the first name that is not empty in language order; the loop below gives it to the
    // languages without one. Names "", "Double", "" all end as "Double", and a block without any
    // name leaves them all empty.
    for (std::size_t i = 0; i < codes.size() && i < glazing->Names.size(); ++i) {
        glazing->Names[i] = values.Text(DisplayColumn(codes[i]));
        if (firstName.empty())
            firstName = glazing->Names[i];
    }
    for (auto &name : glazing->Names)
        if (name.empty())
            name = firstName;
    glazing->Gg = values.Number("gg");
    glazing->Gp = values.Number("Gp");
    // The project block calls this value Kie, while the table files call it U; WriteToProject uses
    // the same key.
    glazing->U = values.Number("Kie");
    glazing->TLum = values.Number("TLum");
    glazing->GlzType = values.Integer("Type");
    glazing->idNorme = values.Integer("idNorme");
    glazing->NbGlz = values.Integer("NbGlz");
    glazing->Supplier = values.Text("Supplier");
    glazing->Gas = values.Text("Gas");
    // A SrcType line in the block is not consulted: whatever source the glazing had when written,
    // it comes back as a project glazing.
    glazing->SrcType = GlzSrcProject;
    return glazing;
}

} // namespace

// Expects pos just after the BEGIN line and leaves it after the block's END. An identifier that is
// unbraced or already known is cleared to tell the caller that the glazing has no identity of its
// own; it is then neither given a uqId nor saved. A new one is saved to the user file, but the
// glazing is not put in the owner's list here.
std::unique_ptr<TGlazing> TGlazing::CreateFromProject(TGlazingList &owner, TLinesView lines,
                                                      std::size_t &pos, std::string &identifier) {
    auto glazing = ReadGlazingBlock(owner, lines, pos, identifier);
    if (!IsBracedId(identifier) || owner.IndexOf(identifier) >= 0) {
        identifier.clear();
        return glazing;
    }
    glazing->uqId = identifier;
    owner.SaveCustom(*glazing);
    return glazing;
}

void TGlazing::WriteToProject(TextFileWriter &out) const {
    auto line = [&](const std::string &key, const std::string &value) {
        // The block is read line by line, so a line break inside a value would start a line of its
        // own and could pass for another key or an END.
        out.WriteLine("    " + key + "=" + SingleLine(value));
    };
    out.WriteLine("  BEGIN " + SingleLine(uqId));
    // The display names need the owner's language codes; a glazing without an owner is written
    // without them.
    if (Owner != nullptr) {
        const TAString &codes = Owner->LanguageCodes();
        // Goes through GetName so that a language beyond the stored names is written as an empty
        // value.
        for (std::size_t i = 0; i < codes.size(); ++i)
            line(DisplayColumn(codes[i]), GetName(static_cast<int>(i)));
    }
    line("Gg", FloatToText(Gg));
    line("Gp", FloatToText(Gp));
    line("Kie", FloatToText(U));
    line("TLum", FloatToText(TLum));
    line("Type", IntToText(GlzType));
    line("SrcType", IntToText(SrcType));
    line("idNorme", IntToText(idNorme));
    line("Supplier", Supplier);
    line("NbGlz", IntToText(NbGlz));
    line("Gas", Gas);
    out.WriteLine("  END");
}

// ---- TGlazingList: entries ------------------------------------------------------------------

TGlazingList::TGlazingList(std::string libraryFolder, std::string userFolder,
                           TAString languageCodes)
    : m_libraryFolder(std::move(libraryFolder)), m_userFolder(std::move(userFolder)),
      m_languageCodes(std::move(languageCodes)), m_standards{{1, "EN673/EN410"},
                                                             {2, "EN673/DIN67507"}} {}

std::string TGlazingList::LibraryFileName() const {
    return (fs::path(m_libraryFolder) / LibraryGlazingFile).string();
}

std::string TGlazingList::UserFileName() const {
    return (fs::path(m_userFolder) / UserGlazingFile).string();
}

// The base must not be null, since the initialisers after the first read through m_base; m_base
// must therefore be declared ahead of those members. The settings are copied once, so a standard
// added to the base later is not known here.
TGlazingList::TGlazingList(std::shared_ptr<const TGlazingList> base)
    : m_base(std::move(base)), m_libraryFolder(m_base->m_libraryFolder),
      m_userFolder(m_base->m_userFolder), m_userFileWritable(m_base->m_userFileWritable),
      m_languageCodes(m_base->m_languageCodes), m_currentLanguage(m_base->m_currentLanguage),
      m_standards(m_base->m_standards) {
    // Only one level of stacking is allowed. A list made by Clone has no base and can serve as
    // one.
    if (m_base->m_base)
        throw Error("A glazing overlay cannot serve as the base of another");
}

// The copied Owner would still point to the source's list, whose current language Name() would
// follow and which may be destroyed before the copy.
std::unique_ptr<TGlazing> TGlazingList::CopyOf(const TGlazing &glazing) const {
    auto copy = std::make_unique<TGlazing>(glazing);
    copy->Owner = this;
    return copy;
}

// Flattens an overlay: Count() and Item() run over the base's entries too, and the copy owns them
// all without a base. Positions stay the same because the entries are appended in order.
std::unique_ptr<TGlazingList> TGlazingList::Clone() const {
    auto copy = std::make_unique<TGlazingList>(m_libraryFolder, m_userFolder, m_languageCodes);
    copy->m_userFileWritable = m_userFileWritable;
    copy->m_currentLanguage = m_currentLanguage;
    copy->m_standards = m_standards;
    copy->m_items.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        copy->Append(copy->CopyOf(Item(i)));
    return copy;
}

// Carries over only this list's own entries, not those of its present base. An entry whose
// identifier the new base or the overlay already holds is dropped. Folders, languages and
// standards come from the new base, not from this list.
std::unique_ptr<TGlazingList>
TGlazingList::RebasedOn(std::shared_ptr<const TGlazingList> base) const {
    auto overlay = std::make_unique<TGlazingList>(std::move(base));
    for (const auto &g : m_items)
        if (overlay->IndexOf(g->uqId) < 0)
            overlay->Append(overlay->CopyOf(*g));
    return overlay;
}

// With 10 entries in the base, index 9 is answered by the base and index 12 is m_items[2]. The
// reference is not const although the list is, so a change through it to a base entry shows in
// every list that shares the base.
TGlazing &TGlazingList::Item(std::size_t index) const {
    const std::size_t below = BaseCount();
    if (index < below)
        return m_base->Item(index);
    if (index - below >= m_items.size())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    return *m_items[index - below];
}

namespace {

// The look-up of a glazing by identifier is asked for by every glazed element of a calculation:
// both read an identifier (38 ASCII characters) eight bytes at a time.
std::uint64_t Word(std::string_view text, std::size_t at) {
    // Copied because the position need not be aligned for a 64-bit read. The caller makes sure
    // that eight characters are left from at.
    std::uint64_t w;
    std::memcpy(&w, text.data() + at, sizeof w);
    return w;
}

// Identifiers that SameId calls equal must hash alike, so any change to the case folding there has
// to be matched here. Different identifiers may share a hash, and the searches settle that with
// SameId.
std::size_t FoldedHash(std::string_view id) {
    // Bit 5 set folds the letters' case; other characters only hash differently. An
    // identifier's first and last eight characters tell it apart: those of a GUID are random.
    constexpr std::uint64_t fold = 0x2020202020202020u;
    std::uint64_t h = 1469598103934665603u ^ id.size();
    if (id.size() >= 8) {
        h = (h ^ (Word(id, 0) | fold)) * 1099511628211u;
        h ^= h >> 29;
        // For 38 characters the two words start at 0 and 30; between 8 and 15 characters they
        // overlap, which does no harm.
        h = (h ^ (Word(id, id.size() - 8) | fold)) * 1099511628211u;
        h ^= h >> 29;
        return static_cast<std::size_t>(h);
    }
    for (const char c : id)
        h = (h ^ (static_cast<unsigned char>(c) | 0x20u)) * 1099511628211u;
    return static_cast<std::size_t>(h);
}

bool SameChar(char a, char b) {
    if (a == b)
        return true;
    // Setting bit 5 turns 'A' (0x41) into 'a' (0x61), but also '[' (0x5B) into '{' (0x7B). The
    // range test keeps such pairs apart, so only ASCII letters ignore case.
    const auto lower = static_cast<unsigned char>(a) | 0x20u;
    return lower == (static_cast<unsigned char>(b) | 0x20u) && lower >= 'a' && lower <= 'z';
}

bool SameId(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    std::size_t i = 0;
    // Equal words are passed over at once, and only a word that differs is compared by character,
    // since the difference may be one of case. An identifier of 38 characters takes four words,
    // and the loop below does the last six.
    for (; i + 8 <= a.size(); i += 8)
        if (Word(a, i) != Word(b, i))
            for (std::size_t j = i; j < i + 8; ++j)
                if (!SameChar(a[j], b[j]))
                    return false;
    for (; i < a.size(); ++i)
        if (!SameChar(a[i], b[i]))
            return false;
    return true;
}

} // namespace

// Trims before searching; IndexOfKey and FindById expect a key that is already trimmed.
int TGlazingList::IndexOf(std::string_view id) const {
    return IndexOfKey(TrimControlsView(id));
}

int TGlazingList::IndexOfKey(std::string_view key) const {
    // A position found in the base needs no shift, because the base's entries come first in this
    // list's numbering too.
    if (m_base)
        if (const int i = m_base->IndexOfKey(key); i >= 0)
            return i;
    std::optional<std::size_t> first;
    // The range can hold other identifiers with the same hash as well as repeats of this one, in
    // no order to rely on. Keeping the lowest position gives the answer a scan from the front
    // would give.
    const auto [from, to] = m_index.equal_range(FoldedHash(key));
    for (auto it = from; it != to; ++it)
        if ((!first || it->second < *first) && SameId(m_items[it->second]->uqId, key))
            first = it->second;
    return first ? static_cast<int>(BaseCount() + *first) : -1;
}

// The same search as IndexOfKey, giving the glazing itself without going back through Item. Both
// must choose the same entry, so change them together.
TGlazing *TGlazingList::FindById(std::string_view key) const {
    if (m_base)
        if (TGlazing *g = m_base->FindById(key))
            return g;
    TGlazing *found = nullptr;
    std::size_t first = 0;
    const auto [from, to] = m_index.equal_range(FoldedHash(key));
    for (auto it = from; it != to; ++it)
        if ((!found || it->second < first) && SameId(m_items[it->second]->uqId, key)) {
            first = it->second;
            found = m_items[first].get();
        }
    return found;
}

// An identifier match anywhere in the list or its base comes before a name match. Only when there
// is none are the names scanned, in list order, and the first glazing bearing the name in some
// language is returned.
TGlazing *TGlazingList::Find(std::string_view text) const {
    if (TGlazing *g = FindById(TrimControlsView(text)))
        return g;
    for (std::size_t n = 0; n < Count(); ++n)
        if (TGlazing &g = Item(n); g.HasName(text))
            return &g;
    return nullptr;
}

// Makes no check for null or for a known identifier; that is left to the caller. uqId must be
// final by now, because the index keeps its hash. The returned reference survives later appends
// and sorts, as the list holds pointers to its glazings.
TGlazing &TGlazingList::Append(std::unique_ptr<TGlazing> glazing) {
    glazing->Owner = this;
    // Fits the names to this list's languages: surplus names are cut off and lacking ones are
    // empty.
    glazing->Names.resize(m_languageCodes.size());
    // Comes before push_back, while size() is still the position the glazing is about to take.
    m_index.emplace(FoldedHash(glazing->uqId), m_items.size());
    m_items.push_back(std::move(glazing));
    return *m_items.back();
}

// The index stores positions, so it is stale after any removal or reordering until this has run.
void TGlazingList::Reindex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_index.emplace(FoldedHash(m_items[i]->uqId), i);
}

// The glazing is taken by value, so a refused one is destroyed here and pointers to it must not be
// used afterwards.
bool TGlazingList::Add(std::unique_ptr<TGlazing> glazing) {
    if (!glazing || IndexOf(glazing->uqId) >= 0)
        return false;
    Append(std::move(glazing));
    return true;
}

TGlazingList::~TGlazingList() = default;

// Empties the list's own entries only; the base and the known standards stay.
void TGlazingList::Clear() {
    m_items.clear();
    m_index.clear();
}

void TGlazingList::Delete(std::size_t index) {
    const std::size_t below = BaseCount();
    // Entries of the base are refused like an index past the end: with 10 of them, index 9 throws
    // and index 10 removes the first own entry.
    if (index < below || index - below >= m_items.size())
        throw Error("List index out of bounds (" + std::to_string(index) + ")");
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index - below));
    Reindex();
}

// Orders the own entries only and changes their indexes, though pointers to the glazings stay
// good. The sort is stable, so among equal identifiers the one added first is still the one found.
void TGlazingList::Sort() {
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        return LowerCase(a->uqId) < LowerCase(b->uqId);
    });
    Reindex();
}

std::string TGlazingList::NormName(int id) const {
    for (const auto &[key, name] : m_standards)
        if (key == id)
            return name;
    return "unk";
}

// The first name given to a number stands, so a file cannot rename the built-in standards 1 and 2.
void TGlazingList::AddStandard(int id, const std::string &name) {
    if (std::none_of(m_standards.begin(), m_standards.end(),
                     [&](const auto &s) { return s.first == id; }))
        m_standards.emplace_back(id, name);
}

// ---- TGlazingList: files --------------------------------------------------------------------

bool TGlazingList::LoadGl3File(const std::string &fileName, TAString & /*log*/) {
    TMemTable table;
    ReadTableFile(fileName, table);
    if (!table.HasField("uqid"))
        throw Error(fileName + ": the glazing file has no column \"uqid\"");

    // Rows are checked whole before the list changes, so a damaged file adds nothing.
    std::vector<std::unique_ptr<TGlazing>> fresh;
    std::vector<std::pair<int, std::string>> declared;
    // Identifiers known so far, lower-cased: a scan of the list per row made long files quadratic.
    std::unordered_set<std::string> known;
    for (std::size_t i = 0; i < Count(); ++i)
        known.insert(LowerCase(Item(i).uqId));
    // Turns false when a row is skipped because its identifier is known; the remaining rows still
    // load.
    bool result = true;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        // The column holds the bare text, and the braces make it comparable with the identifiers
        // in the list.
        const std::string id = "{" + TrimBlanks(table.AsString(row, "uqid")) + "}";
        // The insertion is also the test, so it catches a repeat within this file as well as a
        // glazing already in the list or its base.
        if (!known.insert(LowerCase(id)).second) {
            result = false;
            continue;
        }
        auto glazing = std::make_unique<TGlazing>(*this);
        try {
            glazing->LoadFromRow(table, row);
        } catch (const Error &e) {
            // Leaves before anything is appended and adds the file and the glazing to the message,
            // which LoadGlazings puts in its log.
            throw Error(fileName + ", glazing " + QuoteForMessage(id) + ": " + e.what());
        }
        glazing->uqId = id;
        declared.emplace_back(glazing->idNorme,
                              table.HasField("Norme") ? table.AsString(row, "Norme") : "");
        fresh.push_back(std::move(glazing));
    }
    for (auto &g : fresh)
        Append(std::move(g));
    for (const auto &[id, name] : declared)
        AddStandard(id, name);
    return result;
}

bool TGlazingList::LoadGlazings(TAString &log) {
    Clear();
    bool result = true;
    auto loadFolder = [&](const std::string &folder) {
        for (const auto &file : ListFilesWithExtension(folder, "GL3")) {
            try {
                // The load stands before && so that an earlier failure does not keep the later
                // files from being read.
                result = LoadGl3File(file, log) && result;
            } catch (const std::exception &e) {
                log.emplace_back(e.what());
                result = false;
            }
        }
    };
    // The library goes first: an identifier present in both folders keeps the library's glazing,
    // and the user's row is skipped.
    loadFolder(m_libraryFolder);
    // Reading one folder twice would find every identifier known the second time and report a
    // failure.
    if (!m_userFolder.empty() && !SameFolder(m_libraryFolder, m_userFolder))
        loadFolder(m_userFolder);
    Sort();
    return result;
}

void TGlazingList::SaveCustom(const TGlazing &glazing) {
    SaveCustoms({&glazing});
}

void TGlazingList::SaveCustoms(const std::vector<const TGlazing *> &glazings) {
    // A list whose user file is not writable skips the save silently, so callers need not test for
    // it.
    if (!m_userFileWritable)
        return;
    const std::string fileName = UserFileName();
    TMemTable table;
    std::error_code ec;
    if (fs::exists(fileName, ec)) {
        ReadTableFile(fileName, table);
    } else {
        // A new user file takes the library's columns.
        if (!fs::exists(LibraryFileName(), ec))
            throw Error("Neither \"" + fileName + "\" nor \"" + LibraryFileName() +
                        "\" exists: the glazing cannot be saved");
        ReadTableFile(LibraryFileName(), table);
        table.Clear();
    }
    // Older layouts lack the gas and pane columns; files without definitions lack them all.
    EnsureField(table, "gas", FieldType::String, 50);
    EnsureField(table, "NbGlz", FieldType::Integer, 0);
    EnsureField(table, "uqid", FieldType::String, 38);
    for (const auto &code : m_languageCodes)
        EnsureField(table, DisplayColumn(code), FieldType::String, 100);
    for (const char *name : {"Gg", "Gp", "U", "TLum"})
        EnsureField(table, name, FieldType::Float, 0);
    for (const char *name : {"GlzType", "srcType", "idNorme"})
        EnsureField(table, name, FieldType::Integer, 0);
    EnsureField(table, "Supplier", FieldType::String, 50);
    EnsureField(table, "Norme", FieldType::String, 50);

    // Rows by identifier, lower-cased, the first row of an identifier answering.
    std::unordered_map<std::string, std::size_t> rows;
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        rows.emplace(LowerCase(table.AsString(row, "uqid")), row);
    for (const TGlazing *entry : glazings) {
        const TGlazing &glazing = *entry;
        const std::string bareId = IdWithoutBraces(glazing.uqId);
        // For an unknown identifier the map takes RowCount(), the very row that Append is about to
        // create: with 5 rows that is row 5. Either way found->second is the row to fill, and a
        // repeat later in glazings overwrites that same row.
        const auto [found, added] = rows.emplace(LowerCase(bareId), table.RowCount());
        const std::size_t row = found->second;
        // Only a new row gets its identifier written; an existing one keeps the spelling it has in
        // the file.
        if (added) {
            table.Append();
            table.SetValue(row, "uqid", FieldValue(bareId));
        }
        for (std::size_t i = 0; i < m_languageCodes.size(); ++i)
            table.SetValue(row, DisplayColumn(m_languageCodes[i]),
                           FieldValue(glazing.GetName(static_cast<int>(i))));
        table.SetValue(row, "Gg", FieldValue(static_cast<double>(glazing.Gg)));
        table.SetValue(row, "Gp", FieldValue(static_cast<double>(glazing.Gp)));
        table.SetValue(row, "U", FieldValue(static_cast<double>(glazing.U)));
        table.SetValue(row, "TLum", FieldValue(static_cast<double>(glazing.TLum)));
        table.SetValue(row, "GlzType", FieldValue(std::int64_t{glazing.GlzType}));
        table.SetValue(row, "srcType", FieldValue(std::int64_t{glazing.SrcType}));
        table.SetValue(row, "idNorme", FieldValue(std::int64_t{glazing.idNorme}));
        table.SetValue(row, "Supplier", FieldValue(glazing.Supplier));
        // The name comes from this list's standards, and a number it does not know is stored as
        // "unk".
        table.SetValue(row, "Norme", FieldValue(NormName(glazing.idNorme)));
        table.SetValue(row, "NbGlz", FieldValue(std::int64_t{glazing.NbGlz}));
        table.SetValue(row, "gas", FieldValue(glazing.Gas));
    }

    fs::create_directories(m_userFolder, ec);
    WriteTableFile(fileName, table,
                   {.definitions = true, .keepBackup = true, .onlyWhenChanged = true});
}

// ---- TGlazingList: glazing table ------------------------------------------------------------

std::vector<FieldDef> TGlazingList::TableFields() {
    // AppendRow fills the columns by these names, so a column added here stays unset until it has
    // a value there too.
    return {
        MakeField("Name", FieldType::String, 100),  MakeField("U", FieldType::Float),
        MakeField("Gg", FieldType::Float),          MakeField("Gp", FieldType::Float),
        MakeField("TLum", FieldType::Float),        MakeField("Type_GLZ1", FieldType::Integer),
        MakeField("Type_GLZ2", FieldType::Integer), MakeField("Type_GLZ4", FieldType::Integer),
        MakeField("SrcType", FieldType::Integer),   MakeField("uqId", FieldType::String, 38),
        MakeField("Locked", FieldType::Boolean),    MakeField("idNorme", FieldType::Integer),
        MakeField("TGLZ1", FieldType::Boolean),     MakeField("TGLZ2", FieldType::Boolean),
        MakeField("TGLZ4", FieldType::Boolean),     MakeField("Supplier", FieldType::String, 50),
        MakeField("Norme", FieldType::String, 50),  MakeField("NbGlz", FieldType::Integer),
        MakeField("Gas", FieldType::String, 50)};
}

void TGlazingList::AppendRow(TMemTable &table, int mask, const TGlazing &glazing) const {
    // GlzType is a set of bits: type 5 passes mask 4 or 1 but not mask 2, and type 0 passes none.
    if ((glazing.GlzType & mask) == 0)
        return;
    if (table.FieldCount() == 0)
        table.SetFields(TableFields());
    // The Type_GLZ columns keep the bit's own value and the TGLZ columns its truth: type 5 gives
    // 1, 0, 4 and true, false, true. Locked is set for every source except GlzSrcUser.
    const std::vector<std::pair<const char *, FieldValue>> values = {
        {"Name", glazing.Name()},
        {"U", static_cast<double>(glazing.U)},
        {"Gg", static_cast<double>(glazing.Gg)},
        {"Gp", static_cast<double>(glazing.Gp)},
        {"TLum", static_cast<double>(glazing.TLum)},
        {"Type_GLZ1", std::int64_t{glazing.GlzType & 1}},
        {"Type_GLZ2", std::int64_t{glazing.GlzType & 2}},
        {"Type_GLZ4", std::int64_t{glazing.GlzType & 4}},
        {"SrcType", std::int64_t{glazing.SrcType}},
        {"uqId", glazing.uqId},
        {"Locked", glazing.SrcType != GlzSrcUser},
        {"idNorme", std::int64_t{glazing.idNorme}},
        {"TGLZ1", (glazing.GlzType & 1) != 0},
        {"TGLZ2", (glazing.GlzType & 2) != 0},
        {"TGLZ4", (glazing.GlzType & 4) != 0},
        {"Supplier", glazing.Supplier},
        {"Norme", NormName(glazing.idNorme)},
        {"NbGlz", std::int64_t{glazing.NbGlz}},
        {"Gas", glazing.Gas}};
    const std::size_t row = table.Append();
    for (const auto &[name, value] : values)
        if (table.HasField(name))
            table.SetValue(row, name, value);
}

void TGlazingList::FillTable(TMemTable &table, int mask) const {
    // Done here as well as in AppendRow, because with no matching glazing AppendRow would never
    // set the fields and the sort needs Name.
    if (table.FieldCount() == 0)
        table.SetFields(TableFields());
    table.Clear();
    for (std::size_t i = 0; i < Count(); ++i)
        AppendRow(table, mask, Item(i));
    table.Sort("Name", true);
}

// Rewrites names in place, for instance after a change of language. The rows are not sorted again,
// and rows that match no glazing keep their text.
void TGlazingList::RefreshNames(TMemTable &table) const {
    if (!table.HasField("uqId") || !table.HasField("Name"))
        return;
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        const TGlazing *g = RowGlazing(table, row);
        if (g == nullptr)
            continue;
        const std::string name = g->Name();
        if (table.AsString(row, "Name") != name)
            table.SetValue(row, "Name", FieldValue(name));
    }
}

// Goes by the identifier in the row because sorting by name separates row numbers from list
// positions. Null for a row out of range, a table without uqId or an unknown identifier.
TGlazing *TGlazingList::RowGlazing(const TMemTable &table, std::size_t row) const {
    if (!table.HasField("uqId") || row >= table.RowCount())
        return nullptr;
    const int i = IndexOf(table.AsString(row, "uqId"));
    return i < 0 ? nullptr : &Item(static_cast<std::size_t>(i));
}

// ---- TGlazingList: project block ------------------------------------------------------------

void TGlazingList::ReadFromProject(TLinesView lines, std::size_t &pos, TMemTable *table) {
    // The section is checked whole first so that a cut file adds no glazing and writes nothing.
    {
        bool inGlazing = false;
        bool closed = false;
        std::size_t glazingLine = 0;
        for (std::size_t i = pos; i < lines.size() && !closed; ++i) {
            const TLineKind kind = lines.Token(i).Kind;
            if (kind == TLineKind::End) {
                // Must be set before inGlazing is reset. In BEGIN, END, END the first END closes
                // the glazing and leaves closed false; only the second finds no glazing open and
                // closes the section.
                closed = !inGlazing;
                inGlazing = false;
            } else if (kind == TLineKind::Begin && !inGlazing) {
                inGlazing = true;
                glazingLine = i + 1;
            }
        }
        if (!closed)
            throw Error(inGlazing
                            ? "The glazing begun at line " + std::to_string(glazingLine) +
                                  " has no END"
                            : "The GLAZINGS block begun at line " +
                                  std::to_string(std::max<std::size_t>(pos, 1)) + " has no END");
    }
    // The new glazings are written to the user file together: a write per glazing made the
    // reading of a long section quadratic.
    std::vector<std::unique_ptr<TGlazing>> fresh;
    // Identifiers already taken from this section. IndexOf cannot see them, as nothing is appended
    // until the whole section has been read.
    std::unordered_set<std::string> freshIds;
    while (pos < lines.size()) {
        // Advances past the line before looking at it, so at the section's END pos already stands
        // on the line after it for the caller.
        const TLineToken line = lines.Token(pos++);
        if (line.Kind == TLineKind::End)
            break;
        if (line.Kind != TLineKind::Begin)
            continue;
        const std::string id(line.Rest());
        // Read even when the glazing is then dropped, since this moves pos past the block;
        // otherwise its END would be taken for the end of the section.
        auto glazing = ReadGlazingBlock(*this, lines, pos, id);
        // A known identifier never changes the known glazing; the first block of an id wins.
        if (!IsBracedId(id) || IndexOf(id) >= 0 || !freshIds.insert(LowerCase(id)).second)
            continue;
        glazing->uqId = id;
        fresh.push_back(std::move(glazing));
    }
    if (fresh.empty())
        return;
    std::vector<const TGlazing *> toSave;
    for (const auto &g : fresh)
        toSave.push_back(g.get());
    // Saved before anything is appended, so a save that throws leaves the list and the table as
    // they were.
    SaveCustoms(toSave);
    // Checked against the list above, so appended without another search.
    for (auto &g : fresh) {
        const TGlazing &added = Append(std::move(g));
        if (table != nullptr)
            AppendRow(*table, GlzAllTypes, added);
    }
    if (table != nullptr)
        table->Sort("Name", true);
}

void TGlazingList::WriteToProject(TextFileWriter &out, const TAString &usedIds) const {
    if (usedIds.empty())
        return;
    TAString ids = usedIds;
    // std::unique drops only neighbouring repeats, so the identifiers must be sorted first; this
    // also makes the written order independent of the caller's.
    std::sort(ids.begin(), ids.end(),
              [](const std::string &a, const std::string &b) { return LessText(a, b); });
    ids.erase(
        std::unique(ids.begin(), ids.end(),
                    [](const std::string &a, const std::string &b) { return SameText(a, b); }),
        ids.end());
    std::vector<const TGlazing *> written;
    out.WriteLine("BEGIN GLAZINGS");
    for (const auto &id : ids) {
        // Find accepts names as well as identifiers, so two different texts can lead to one
        // glazing; written keeps it from appearing twice. Texts that match nothing are left out.
        const TGlazing *g = Find(id);
        if (g == nullptr || std::find(written.begin(), written.end(), g) != written.end())
            continue;
        g->WriteToProject(out);
        written.push_back(g);
    }
    out.WriteLine("END");
}

// ---- TGlazingList: SBEM import --------------------------------------------------------------

TGlazing *TGlazingList::FindOrCreate(std::string_view name, const std::string &supplier,
                                     long double u, long double g, long double tLum,
                                     TMemTable *table) {
    std::string wanted = TrimControls(name);
    if (wanted.empty())
        return nullptr;
    // Both sides are rounded alike, so that small differences in the imported figures do not make
    // a new glazing.
    const long double ru = RoundTo(u, 3);
    const long double rg = RoundTo(g, 3);
    const long double rl = RoundTo(tLum, 3);
    bool candidateSeen = false;
    for (std::size_t i = 0; i < Count(); ++i) {
        TGlazing &item = Item(i);
        // Matching by prefix also finds the numbered names made below: when "Double 1" was created
        // earlier for the same values, it is returned instead of adding "Double 2". Supplier and
        // Gp take no part in the comparison.
        if (!item.NameStartsWith(wanted))
            continue;
        candidateSeen = true;
        if (RoundTo(item.U, 3) == ru && RoundTo(item.Gg, 3) == rg && RoundTo(item.TLum, 3) == rl)
            return &item;
    }
    if (candidateSeen) {
        // At most Count() names can be taken, so a free suffix is found within Count() + 1.
        std::uint64_t n = 1;
        // Tries "Double 1", "Double 2" and so on, until no identifier or whole name in the list is
        // equal to it.
        while (Find(wanted + " " + std::to_string(n)) != nullptr)
            ++n;
        wanted += " " + std::to_string(n);
    }
    auto glazing = NewProjectGlazing(wanted, supplier, u, g, tLum);
    // Saved first, so that a failed write leaves no glazing in the list.
    SaveCustom(*glazing);
    TGlazing *added = &Append(std::move(glazing));
    if (table != nullptr) {
        AppendRow(*table, GlzAllTypes, *added);
        table->Sort("Name", true);
    }
    return added;
}

// Only builds the glazing, with a fresh identifier and the same name in every language. Adding it
// to a list and saving it are up to the caller.
std::unique_ptr<TGlazing> TGlazingList::NewProjectGlazing(const std::string &name,
                                                          const std::string &supplier,
                                                          long double u, long double g,
                                                          long double tLum) const {
    auto glazing = std::make_unique<TGlazing>(*this);
    glazing->SrcType = GlzSrcProject;
    glazing->uqId = TGlazing::NewId();
    glazing->Gg = g;
    // Derived from g by the fixed factor 0.9: g = 0.63 gives 0.7.
    glazing->Gp = RoundTo(g / 0.9L, 3);
    glazing->U = u;
    glazing->TLum = tLum;
    glazing->GlzType = GlzWindow;
    // Neither built-in standard has the number 0, so NormName gives "unk" unless a loaded file has
    // declared it.
    glazing->idNorme = 0;
    glazing->NbGlz = 0;
    glazing->Supplier = supplier;
    for (auto &n : glazing->Names)
        n = name;
    return glazing;
}

void TGlazingList::CommitPlanned(std::vector<std::unique_ptr<TGlazing>> glazings, TMemTable *table,
                                 bool writeUserFile) {
    std::vector<const TGlazing *> added;
    for (auto &glazing : glazings) {
        // Taken before the move, because glazing is empty afterwards. When Add refuses, the object
        // is gone and g dangles, so the loop must go on without touching it.
        const TGlazing *g = glazing.get();
        if (!Add(std::move(glazing)))
            continue;
        added.push_back(g);
        if (table != nullptr)
            AppendRow(*table, GlzAllTypes, *g);
    }
    if (table != nullptr && !added.empty())
        table->Sort("Name", true);
    // Written last and in one go, with only the glazings that were accepted. If the write throws,
    // they are already in the list and the table.
    if (writeUserFile && !added.empty())
        SaveCustoms(added);
}

} // namespace calv
