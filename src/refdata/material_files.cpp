// Composite files, import files, the older user files and the loading of the material folders.
#include "refdata/material.h"

#include "core/toolbox/error.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/table_file.h"
#include "core/toolbox/text_file.h"
#include "refdata/material_stream.h"
#include "refdata/ref_files.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace calv {

namespace fs = std::filesystem;

namespace {

// The reader compares the first text of a file with this mark. Data that starts otherwise is
// passed over without an error and adds nothing to the list.
constexpr const char *CompositeMark = "CompositMATFile";
// The version written. LoadCompositeBytes also reads version 1, which holds an integer where
// version 2 holds the group name and the source.
constexpr std::int32_t CompositeVersion = 2;

// The error_code form makes an unreachable or malformed path answer false instead of throwing.
bool IsFile(const fs::path &p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string ReadBinaryFile(const std::string &fileName) {
    if (!IsFile(fileName))
        throw Error("Cannot open file \"" + fileName + "\"");
    // One byte more than the limit is asked for, so a file of exactly MaxMaterialFileSize bytes
    // passes while a longer one is recognised without being read whole.
    std::string bytes = ReadFileHead(fileName, MaxMaterialFileSize + 1);
    if (bytes.size() > MaxMaterialFileSize)
        throw Error("File \"" + fileName + "\" is too large");
    return bytes;
}

std::string Slash(const std::string &folder, const std::string &name) {
    return (fs::path(folder) / name).string();
}

// Consumed files are put aside under their name with ".old" appended.
std::string RenameToOld(const std::string &fileName) {
    // Only one put-aside copy is kept per name: an earlier one is removed first. The rename sets
    // ec anew, so the returned text tells of the rename alone and is empty on success.
    const std::string old = fileName + ".old";
    std::error_code ec;
    fs::remove(old, ec);
    fs::rename(fileName, old, ec);
    return ec ? ec.message() : std::string();
}

// Reads a count and refuses it when negative or above max, before the caller loops on it. The
// position is taken before the read, so the message points at the count itself and not at the byte
// after it.
std::int32_t CheckedCount(TTypedStreamReader &r, std::int32_t max, const char *what) {
    const std::size_t at = r.Position();
    const std::int32_t n = r.ReadInteger();
    if (n < 0 || n > max)
        throw Error(std::string("Invalid ") + what + " " + std::to_string(n) + " at byte " +
                    std::to_string(at));
    return n;
}

} // namespace

// ---- composite files ---------------------------------------------------------------------------

void TMaterialList::LoadCompositeFile(const std::string &fileName, bool user) {
    EnsureLoaded();
    const std::string bytes = ReadBinaryFile(fileName);
    try {
        LoadCompositeBytes(bytes, user);
    } catch (const Error &e) {
        // The stream reader knows only byte positions, so the file name is put in front here.
        throw Error("File \"" + fileName + "\": " + e.what());
    }
}

// Adds the composites of one stream, all or nothing: an exception takes back what this call added.
// Entries with an empty or already known identifier are read through and dropped. Layers are
// looked up in the list as it stands, so the materials they name must have been loaded before.
void TMaterialList::LoadCompositeBytes(const std::string &bytes, bool user) {
    EnsureLoaded();
    TTypedStreamReader r(bytes);
    if (r.AtEnd())
        return;
    // ReadString would throw on a value that is not text. Looking at the tag first lets such data
    // count as "not a composite file" rather than as a damaged one.
    const StreamTag first = r.PeekTag();
    if (first != StreamTag::ShortText && first != StreamTag::LongText &&
        first != StreamTag::Utf8Text && first != StreamTag::WideText)
        return;
    if (r.ReadString() != CompositeMark)
        return;
    const std::size_t versionAt = r.Position();
    const std::int32_t version = r.ReadInteger();
    if (version != 1 && version != 2)
        throw Error("Unknown composite file version " + std::to_string(version) + " at byte " +
                    std::to_string(versionAt));
    // Every composite takes well over 8 bytes, so a count beyond that is damage.
    const std::int32_t count = CheckedCount(
        r, static_cast<std::int32_t>(std::min<std::size_t>(MaxCompositeCount, r.Remaining() / 8)),
        "composite count");
    // The mark for undoing: the catch below cuts the list back to this length.
    const int before = Count();
    try {
        for (std::int32_t c = 0; c < count; ++c) {
            auto m = std::make_unique<TMaterial>(this);
            m->uqId = r.ReadString();
            m->OldNumber = r.ReadString();
            const std::int32_t languages = CheckedCount(r, MaxLanguageCount, "language count");
            for (std::int32_t i = 0; i < languages; ++i) {
                r.ReadString(); // language code: names are stored by position
                std::string name = r.ReadString();
                // Names beyond the languages of this list must still be read, or the next field
                // would start in the wrong place. With 2 languages here and 3 in the file, the
                // third name is read and dropped.
                if (i < LanguageCount())
                    m->Names[static_cast<std::size_t>(i)] = std::move(name);
            }
            if (version >= 2) {
                m->idGroup = GroupIndex(r.ReadString());
                r.ReadInteger(); // the source is decided by the file, not by what it says
            } else {
                // Version 1 has an integer for the group: 11 gives "_Composite", every other
                // number "_MyWalls".
                m->idGroup = GroupIndex(r.ReadInteger() == 11 ? "_Composite" : "_MyWalls");
            }
            m->Reference = r.ReadString();
            const std::int32_t layers = CheckedCount(r, MaxLayerCount, "layer count");
            long double sum = 0;
            for (std::int32_t i = 0; i < layers; ++i) {
                const std::string id = r.ReadString();
                const long double d = r.ReadFloat();
                // The thickness counts in the total even when Find(id) knows no such material.
                sum += d;
                m->AddLayer(Find(id), d);
            }
            // The total of the layers becomes the thickness of the composite; layers of 0.1 and
            // 0.2 give 0.3. A negative total fails the comparison, and so does NaN, and both are
            // stored as 0.
            m->FixedThickness = sum > 0 ? sum : 0;
            m->Code1 = r.ReadInteger();
            m->Code2 = r.ReadInteger();
            m->Locked = r.ReadBoolean();
            m->SrcType = user ? SrcUser : SrcLibrary;
            // Decided only after the last field is read, so the stream stands at the next
            // composite whether this one is kept or not. The first entry with an identifier wins,
            // whatever the letter case or the blanks around it.
            if (!m->uqId.empty() && FindId(UpperCase(TrimBlanks(m->uqId))) == nullptr)
                Add(std::move(m));
        }
    } catch (...) {
        // Catches everything, not just Error, so running out of memory halfway leaves no partial
        // file in the list either.
        TruncateTo(before);
        throw;
    }
}

// Writes the fields in exactly the order LoadCompositeBytes reads them. The stream carries no
// field names, so a change on one side needs the same change on the other and a new version.
std::string TMaterialList::CompositeFileBytes(bool user) const {
    EnsureLoaded();
    std::vector<const TMaterial *> candidates;
    // With user true this takes every composite whose source is not SrcLibrary, those that came
    // from a project included; with user false, only the library's.
    for (int i = 0; i < Count(); ++i)
        if (const TMaterial &m = Item(i); IsCompositeEntry(m) && (m.SrcType == SrcLibrary) != user)
            candidates.push_back(&m);
    // The reader finds layers only among the materials read before, so a composite made of
    // composites of the same file follows them; otherwise list order.
    const std::unordered_set<const TMaterial *> inFile(candidates.begin(), candidates.end());
    // A composite is marked when it is entered, not when it is finished. That writes a shared
    // layer once and ends the recursion when composites contain each other.
    std::unordered_set<const TMaterial *> placed;
    std::vector<const TMaterial *> chosen;
    // Goes depth first. If A comes before B in the list and has B as a layer, place(A) first
    // places B, then A; the later place(B) returns at once, and the file holds B, A.
    const auto place = [&](const TMaterial *m, auto &self, int depth) -> void {
        if (!placed.insert(m).second)
            return;
        // Bounds the recursion. Deeper down the composite itself is still written, but its layers
        // are no longer moved ahead of it.
        if (depth < 64)
            for (const auto &l : m->Layers)
                if (l.Material != nullptr && inFile.count(l.Material) != 0)
                    self(l.Material, self, depth + 1);
        // After the loop over the layers, so they stand before the composite that uses them.
        chosen.push_back(m);
    };
    for (const TMaterial *m : candidates)
        place(m, place, 0);
    TTypedStreamWriter w;
    w.WriteString(CompositeMark);
    w.WriteInteger(CompositeVersion);
    w.WriteInteger(static_cast<std::int32_t>(chosen.size()));
    for (const TMaterial *m : chosen) {
        w.WriteString(m->uqId);
        w.WriteString(m->OldNumber);
        // The number of languages is stored, so a reader with more or fewer languages still finds
        // the field that follows the names.
        w.WriteInteger(LanguageCount());
        for (int i = 0; i < LanguageCount(); ++i) {
            w.WriteString(m_languageCodes[static_cast<std::size_t>(i)]);
            w.WriteString(m->GetName(i));
        }
        w.WriteString(GroupName(m->idGroup));
        w.WriteInteger(m->SrcType);
        w.WriteString(m->Reference);
        // The count stands before the entries, so layers without a material are left out of it by
        // the same test as in the writing loop below. Three layers with one null give a count of 2
        // and two entries.
        std::int32_t layers = 0;
        for (const auto &l : m->Layers)
            layers += l.Material != nullptr ? 1 : 0;
        w.WriteInteger(layers);
        for (const auto &l : m->Layers)
            if (l.Material != nullptr) {
                w.WriteString(l.Material->uqId);
                w.WriteFloat(l.Thickness);
            }
        w.WriteInteger(m->Code1);
        w.WriteInteger(m->Code2);
        w.WriteBoolean(m->Locked);
    }
    return w.Bytes();
}

// The bytes are complete before the write starts, so an exception while they are built leaves the
// existing file as it was.
void TMaterialList::SaveCompositeFile(const std::string &fileName, bool user) const {
    EnsureLoaded();
    WriteFileAtomicIfChanged(fileName, CompositeFileBytes(user), true);
}

// A refusal holds for the whole folder, so it ends the loop. A failed write is only warned about,
// and the composites are still tried when the materials could not be saved.
void TMaterialList::SaveUserFiles(const std::string &userFolder) const {
    EnsureLoaded();
    for (const TUserFile file : {TUserFile::Materials, TUserFile::Composites}) {
        try {
            if (!SaveUserFile(userFolder, file))
                return;
        } catch (const Error &e) {
            Warn(e.what());
        }
    }
}

// Returns false when writing is refused and true when the file was handled; a failed write comes
// out as an exception. SaveUserFiles treats the two differently.
bool TMaterialList::SaveUserFile(const std::string &userFolder, TUserFile file) const {
    EnsureLoaded();
    if (!m_userFilesWritable)
        return false;
    // m_completeUserFolder names the folder whose files were all read whole. Any other folder is
    // refused, since the list may lack entries which its files still hold, and writing would drop
    // them.
    if (userFolder != m_completeUserFolder) {
        // Said once per load: the start-up messages already told when the reading failed.
        if (!m_userFilesRefusalShown)
            Warn(UserFilesKeptMessage(userFolder));
        m_userFilesRefusalShown = true;
        return false;
    }
    std::error_code ec;
    fs::create_directories(userFolder, ec);
    if (file == TUserFile::Materials) {
        // A table of its own, filled from the whole list, so the table shown by the program plays
        // no part in saving.
        TMemTable table(MaterialTableFields());
        FillTable(table);
        SaveMaterialFile(table, Slash(userFolder, UserMaterialFile), true);
    } else {
        SaveCompositeFile(Slash(userFolder, UserCompositeFile), true);
    }
    return true;
}

// ---- import files ------------------------------------------------------------------------------

std::unique_ptr<TMaterial> TMaterialList::ReadMctSection(const TMemIniFileEx &ini,
                                                         const std::string &section) {
    auto m = std::make_unique<TMaterial>(this);
    // A name of up to five characters, such as "1600", is an old code and goes through
    // ApplyIdentifier. A longer one is taken as the uqId as it stands.
    if (section.size() <= 5) {
        ApplyIdentifier(*m, section);
    } else {
        m->uqId = section;
        // The comparison is exact: "TRUE" locks the material, "true" or "1" does not.
        m->Locked = TrimBlanks(ini.ReadString(section, "Locked", "")) == "TRUE";
    }
    // For values a plain material cannot do without. The Error reaches LoadMctFile, which reports
    // it and leaves out this section only; the fields read with ReadFloat fall back to 0 instead.
    const auto required = [&](const char *key) -> long double {
        long double v = 0;
        if (!IniTryReadFloat(ini, section, key, v, false))
            throw Error(std::string("\"") + key + "\" is missing or not a number");
        return v;
    };
    const auto requiredInt = [&](const char *key) -> std::int32_t {
        std::int32_t v = 0;
        if (!IniTryReadInteger(ini, section, key, v, false))
            throw Error(std::string("\"") + key + "\" is missing or not a number");
        return v;
    };
    // The presence of "MNumber" alone makes the section a composite. Its physical values are then
    // not asked for, so their absence is no error.
    const bool composite = ini.ValueExists(section, "MNumber");
    if (!composite) {
        m->Conductivity = required("Conductivity");
        m->Mu_Min = required("Mu_Min");
        m->Mu_Max = required("Mu_Max");
        m->Emissivity = required("Emissivity");
        m->BackQBColor = requiredInt("BackQBColor");
        m->FillCStyle = requiredInt("FillCStyle");
        m->FixedThickness = ini.ReadFloat(section, "Thickness", 0);
        m->Density = ini.ReadFloat(section, "Density", 0);
        m->Spec_Heat = ini.ReadFloat(section, "Spec_Heat", 0);
        m->En_Content = ini.ReadFloat(section, "En_Content", 0);
        m->Porosity = ini.ReadFloat(section, "Porosity", 0);
        m->Allwd_Moisture = ini.ReadFloat(section, "Allwd_Moisture", 0);
    }
    for (int i = 0; i < LanguageCount(); ++i) {
        const std::string &code = m_languageCodes[static_cast<std::size_t>(i)];
        // Only the first letter of the language code is part of the key: a code "FR" reads
        // "Name_F".
        m->Names[static_cast<std::size_t>(i)] =
            ini.ReadString(section, "Name_" + code.substr(0, 1), "No translation");
    }
    m->idGroup = GroupId(ini.ReadString(section, "Group", "_unknown"));
    m->Reference = ini.ReadString(section, "Reference", "");
    m->Code1 = ini.ReadInteger(section, "Code1", 0);
    m->Code2 = ini.ReadInteger(section, "Code2", 0);
    m->SrcType = ini.ReadInteger(section, "srcType", 0);
    if (composite) {
        const TAString ids = SplitCommaList(ini.ReadString(section, "MNumber", "1"));
        const TAString ths = SplitCommaList(ini.ReadString(section, "MThickness", "0"));
        // Numbers and thicknesses are paired by position up to the shorter list. "MNumber" 12,40,7
        // with two thicknesses gives two layers, and 7 is dropped.
        const std::size_t n =
            std::min({ids.size(), ths.size(), static_cast<std::size_t>(MaxLayerCount)});
        for (std::size_t i = 0; i < n; ++i)
            m->AddLayer(FindExisting(ids[i]), TextToFloatDef(ths[i], 0));
    }
    return m;
}

// Returns true only when every section was added and the file was put aside. A section already
// known gives false without a message, so false does not mean that errors has grown.
bool TMaterialList::LoadMctFile(const std::string &fileName, TAString &errors) {
    EnsureLoaded();
    bool ok = true;
    try {
        const TMemIniFileEx ini(fileName);
        const TAString sections = ini.ReadSections();
        if (sections.empty()) {
            errors.push_back(FormatPercentS(
                Translate("MaterialReadEmpty", "Le fichier \"%s\" est vide ou incompréhensible"),
                {fileName}));
            ok = false;
        }
        for (const auto &section : sections) {
            // Each section has its own try, so one bad section does not keep the following ones
            // from being added.
            std::unique_ptr<TMaterial> m;
            try {
                m = ReadMctSection(ini, section);
            } catch (const Error &e) {
                errors.push_back(
                    FormatPercentS(
                        Translate("MaterialDataError",
                                  "Erreur de donnée sur le fichier \"%s\" pour l'élément %s\r\n"),
                        {fileName, QuoteForMessage(section)}) +
                    e.what());
                ok = false;
                continue;
            }
            if (FindExisting(section) != nullptr) {
                ok = false; // already known: the list keeps its own
                continue;
            }
            Add(std::move(m));
        }
    } catch (const std::exception &e) {
        errors.push_back(
            Translate("MaterialReadException", "Erreur grave de lecture sur le fichier \"") +
            fileName + "\" : " + e.what());
        ok = false;
    }
    // Done whatever happened above, read errors included, so the same file is not imported again
    // and the same messages do not return at each start.
    if (const std::string failure = RenameToOld(fileName); !failure.empty()) {
        errors.push_back("Cannot rename \"" + fileName + "\": " + failure);
        ok = false;
    }
    return ok;
}

bool TMaterialList::LoadMctFiles(const std::string &folder, TAString &errors) {
    EnsureLoaded();
    bool ok = true;
    // The call stands left of "&&" on purpose: with ok first, one failed file would keep the
    // remaining ones from being read.
    for (const auto &f : ListFilesWithExtension(folder, "MCT"))
        ok = LoadMctFile(f, errors) && ok;
    return ok;
}

void TMaterialList::ImportOldFiles(const std::string &folder) {
    EnsureLoaded();
    const std::string matFile = Slash(folder, OldMaterialFile);
    const std::string compFile = Slash(folder, OldCompositeFile);
    // Both files are read before either is put aside, so a damaged one leaves the pair for a
    // later start and nothing of it in the list.
    const int before = Count();
    try {
        TMemTable table(MaterialTableFields());
        LoadTableFile(matFile, table);
        // Rows already known by identifier are passed over. Without a "uqId" column there is
        // nothing to compare, and every row is appended.
        for (std::size_t row = 0; row < table.RowCount(); ++row)
            if (!table.HasField("uqId") ||
                FindId(UpperCase(TrimBlanks(table.AsString(row, "uqId")))) == nullptr)
                AppendFromTable(table, row, false);
        // After the materials, because the layers are looked up in the list. It undoes only its
        // own additions on failure; the catch below also takes back the material rows.
        LoadCompositeFile(compFile, true);
    } catch (...) {
        TruncateTo(before);
        throw;
    }
    RenameToOld(matFile);
    RenameToOld(compFile);
}

// ---- loading -----------------------------------------------------------------------------------

bool TMaterialList::LoadAll(const std::string &libraryFolder, const std::string &userFolder,
                            TMemTable &table, TAString &errors, TMemTable &groupTable) {
    m_loader = nullptr; // this load takes the place of one on first use
    FillGroupTable(groupTable);
    const bool whole = LoadAll(libraryFolder, userFolder, table, errors);
    if (groupTable.HasField("Name"))
        groupTable.Sort("Name", true);
    return whole;
}

// The order matters: library before user, and materials before the composites made of them. A user
// entry whose identifier the library already has is skipped. Returns true when this call added
// nothing to errors.
bool TMaterialList::LoadAll(const std::string &libraryFolder, const std::string &userFolder,
                            TMemTable &table, TAString &errors) {
    Clear(); // a load on first use included
    // A new load may be refused again, and is then told once again.
    m_userFilesRefusalShown = false;
    table.SetFields(MaterialTableFields());

    // Each file is read on its own, so one damaged file costs only its own entries; but the user
    // files are rewritten from the list only when every file was read whole. Otherwise the
    // user's entries, or the library materials their composites are made of, would be missing
    // from what is written and lost from the files with their backup.
    const std::size_t errorsBefore = errors.size();
    bool complete = true;
    // Turns an exception into a message and clears complete, so the following files are still read
    // but the user files are left alone.
    const auto attempt = [&](auto &&read) {
        try {
            read();
        } catch (const std::exception &e) {
            errors.push_back(e.what());
            complete = false;
        }
    };
    const std::string libMat = Slash(libraryFolder, LibraryMaterialFile);
    const std::string libComp = Slash(libraryFolder, LibraryCompositeFile);
    if (!IsFile(libMat) || !IsFile(libComp)) {
        errors.push_back(Translate("MatFileNotExits", "Les fichiers des matériaux n'existent pas"));
        complete = false;
    }
    if (IsFile(libMat))
        attempt([&] {
            // The library file may define its own columns; it is read aside so the material
            // table keeps the program's columns.
            TMemTable library(MaterialTableFields());
            LoadTableFile(libMat, library);
            CreateFromTable(library, true);
        });
    if (IsFile(libComp))
        attempt([&] { LoadCompositeFile(libComp, false); });

    if (!userFolder.empty()) {
        const std::string userMat = Slash(userFolder, UserMaterialFile);
        const std::string userComp = Slash(userFolder, UserCompositeFile);
        if (IsFile(userMat))
            attempt([&] {
                TMemTable user(MaterialTableFields());
                LoadTableFile(userMat, user);
                // The user rows go in together or not at all: an exception in a later row takes
                // the earlier ones back out.
                const int before = Count();
                try {
                    for (std::size_t row = 0; row < user.RowCount(); ++row)
                        if (FindId(UpperCase(TrimBlanks(user.AsString(row, "uqId")))) == nullptr)
                            AppendFromTable(user, row, false);
                } catch (...) {
                    TruncateTo(before);
                    throw;
                }
            });
        if (IsFile(userComp))
            attempt([&] { LoadCompositeFile(userComp, true); });
        if (complete) {
            // Imports consume their files: only when what they bring can be kept.
            if (m_userFilesWritable && IsFile(Slash(userFolder, OldMaterialFile)) &&
                IsFile(Slash(userFolder, OldCompositeFile))) {
                // A failure is reported but leaves complete true: ImportOldFiles has then restored
                // the list and left both files in place, so the user files can still be written.
                try {
                    ImportOldFiles(userFolder);
                } catch (const std::exception &e) {
                    errors.push_back(e.what());
                }
            }
            if (m_userFilesWritable)
                LoadMctFiles(userFolder, errors);
            // This is what permits SaveUserFile to write to the folder. It is set only here, after
            // every file was read.
            m_completeUserFolder = userFolder;
        } else {
            errors.push_back(UserFilesKeptMessage(userFolder));
            // The message is already in errors, so the first refused save need not repeat it.
            m_userFilesRefusalShown = true;
        }
    }

    FillTable(table);
    // Saving comes before Sort, so the files keep the order in which the entries were read and
    // imported.
    if (!m_completeUserFolder.empty())
        SaveUserFiles(m_completeUserFolder);
    Sort();
    SortTableOnName(table);
    return errors.size() == errorsBefore;
}

// Shared by LoadAll, which puts it among the errors, and SaveUserFile, which shows it as a
// warning.
std::string TMaterialList::UserFilesKeptMessage(const std::string &userFolder) const {
    return FormatPercentS(
        Translate("MaterialUserFilesKept",
                  "Les fichiers des matériaux n'ont pas tous été lus : les matériaux personnels "
                  "de \"%s\" ne sont pas réécrits et les nouveaux matériaux ne sont pas "
                  "enregistrés"),
        {userFolder});
}

} // namespace calv
