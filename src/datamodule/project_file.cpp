#include "datamodule/project_file.h"

#include "building/building.h"
#include "core/element.h"
#include "core/element_io.h"
#include "core/model_list.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/meteo.h"
#include "refdata/ref_files.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <unordered_set>

namespace calv {

namespace fs = std::filesystem;

namespace {

enum class TRefBlock { Glazings, Materials, Meteo };

// A reference block met while reading: merged into its list once the whole file was read.
struct TPendingRef {
    TRefBlock Block;
    std::size_t Pos; // index of the line after its BEGIN line
};

// The reference readers name the line but not the file.
template <class F> void NamingFile(const std::string &fileName, F &&read) {
    try {
        read();
    } catch (const SilentAbort &) {
        throw;
    } catch (const Error &e) {
        throw Error(std::string(e.what()) + " (" + fileName + ")");
    }
}

// The index after the END of the element block begun at index begin, found by the tokenizer:
// its nested BEGIN and END lines balance. Checked before reading, so a cut block is reported by
// its BEGIN line instead of swallowing the rest of the file.
std::size_t ElementBlockEnd(const TBlockText &text, std::size_t begin, const std::string &fileName,
                            const std::string &keyword) {
    const std::uint32_t end = text.EndOf(begin);
    if (end == TBlockText::NoEnd)
        ThrowBlockWithoutEnd(fileName, keyword, begin + 1);
    return std::size_t{end} + 1;
}

// The end of a reference or models section from pos, checked before anything is read.
std::size_t SectionEnd(const TBlockText &text, std::size_t pos, const std::string &fileName,
                       const std::string &section, bool beginInsideIsFault) {
    const auto end = CheckFlatBlocks(text, pos, fileName, beginInsideIsFault);
    if (!end)
        ThrowBlockWithoutEnd(fileName, section, pos);
    return *end;
}

void MarkedElements(TElement &e, std::vector<TElement *> &marked) {
    if (e.Modified())
        marked.push_back(&e);
    for (const auto &c : e.Children())
        MarkedElements(*c, marked);
    for (const auto &c : e.Trash())
        MarkedElements(*c, marked);
}

std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string WrittenDateText(const TDateTime &t) {
    char year[16];
    std::snprintf(year, sizeof year, "%04d", t.year);
    return std::string(year) + "." + TwoDigits(t.month) + "." + TwoDigits(t.day) + " " +
           TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

// The services while imported elements are read: a model GUID that was taken in the library
// names the model read under its new GUID.
class TRenewedModelGuids final : public TForwardingServices {
public:
    TRenewedModelGuids(IElementServices &inner, const TGuidRenames &renewed)
        : TForwardingServices(inner), m_renewed(renewed) {}

    TElement *FindModelByGuid(const std::string &guid) override {
        const auto it = m_renewed.find(UpperCase(TrimBlanks(guid)));
        return Inner().FindModelByGuid(it == m_renewed.end() ? guid : it->second);
    }

private:
    const TGuidRenames &m_renewed;
    TServicesInstaller m_installer{*this}; // last: installs a fully built object
};

} // namespace

std::optional<int> FileVersionOfLine(std::string_view trimmedLine) {
    constexpr std::string_view id = "FILE_VERSION";
    if (trimmedLine.size() <= id.size() || !StartsWithText(trimmedLine, id))
        return std::nullopt;
    const char next = trimmedLine[id.size()];
    // A longer identifier (FILE_VERSION2) is another key.
    if (std::isalnum(static_cast<unsigned char>(next)) || next == '_')
        return std::nullopt;
    std::int32_t version = 0;
    if (!TryTextToInt(TrimLeftBlanks(trimmedLine.substr(id.size() + 1)), version))
        return -1;
    return version;
}

void ReadProject(const std::string &fileName, TProjectParts &parts) {
    ReadProjectText(TBlockText::FromFile(fileName), fileName, parts);
}

void ReadProjectLines(const std::vector<std::string> &lines, const std::string &fileName,
                      TProjectParts &parts) {
    ReadProjectText(TBlockText::FromLines(lines), fileName, parts);
}

void ReadProjectText(const TBlockText &lines, const std::string &fileName, TProjectParts &parts) {

    TModelList models;
    std::unique_ptr<TElement> building;
    TGuidRegistry guids;
    int version = -1;
    std::vector<TPendingRef> refs;
    std::optional<std::size_t> buildingPos; // the line after the building's BEGIN line
    {
        TReadScope scope(models, version);
        scope.SetBuilding(nullptr);
        TLineSource source = TLineSource::Over(lines, fileName);
        std::size_t pos = 0;
        while (pos < lines.size()) {
            const TLineToken line = lines.Token(pos++);
            if (line.Kind != TLineKind::Begin) {
                if (const auto v = FileVersionOfLine(line.Line)) {
                    version = *v;
                    scope.SetFileVersion(version);
                }
                continue;
            }
            const std::string name = UpperCase(line.Rest());
            if (name == "GLAZINGS") {
                refs.push_back({TRefBlock::Glazings, pos});
                // A BEGIN inside a glazing is one of its lines to the glazing reader.
                pos = SectionEnd(lines, pos, fileName, name, false);
            } else if (name == "MATERIALS") {
                refs.push_back({TRefBlock::Materials, pos});
                // A dry run on an empty list finds every fault without touching the real one.
                TMaterialList scratch(parts.Materials.LanguageCodes());
                NamingFile(fileName, [&] { scratch.ReadFromProject(lines, pos, nullptr, {}); });
            } else if (name == "METEO") {
                refs.push_back({TRefBlock::Meteo, pos});
                NamingFile(fileName, [&] { TMeteo::SkipProjectBlock(lines, pos); });
            } else if (name == "MODELS") {
                const std::size_t end = SectionEnd(lines, pos, fileName, name, true);
                source.SkipTo(pos);
                models.ReadFromText(source, version);
                pos = end;
            } else if (name == "BUILDING") {
                // One building per project: a second block is a damaged or spliced file.
                if (buildingPos)
                    throw Error(TElement::Translate("twoBuildingsInFile",
                                                    "Le fichier contient plus d'un bâtiment") +
                                " (" + fileName + ", " + std::to_string(pos) + ")");
                buildingPos = pos;
                // Skipped for now: the building is read once the models are, wherever they
                // stand, so that its elements find their models.
                pos = ElementBlockEnd(lines, pos - 1, fileName, name);
            }
        }
        if (buildingPos) {
            // The version the whole file declares, wherever its line stands.
            scope.SetFileVersion(version);
            TLineSource buildingSource = TLineSource::Over(lines, fileName);
            buildingSource.SkipTo(*buildingPos);
            auto read = CreateRootFromText(eltElemBuilding, buildingSource, nullptr, version);
            scope.SetBuilding(read.get());
            {
                // The references named in the file resolve from one index of the building.
                TNameIndexScope names(*read);
                read->AfterLoadResolve();
            }
            building = std::move(read);
        }
        if (!building)
            throw Error(
                TElement::Translate("noBuildingInFile", "Le fichier ne contient pas de bâtiment") +
                " (" + fileName + ")");
        guids = std::move(scope.Guids());
    }

    // The whole file was read: only now does anything reach the open project.
    for (const TPendingRef &ref : refs) {
        std::size_t pos = ref.Pos;
        NamingFile(fileName, [&] {
            switch (ref.Block) {
            case TRefBlock::Glazings:
                parts.Glazings.ReadFromProject(lines, pos, parts.GlazingTable);
                break;
            case TRefBlock::Materials:
                parts.Materials.ReadFromProject(lines, pos, parts.MaterialTable,
                                                parts.MaterialUserFolder);
                break;
            case TRefBlock::Meteo:
                parts.Stations.ReadFromProject(lines, pos);
                break;
            }
        });
    }
    parts.Models.SwapContents(models);
    parts.Building.swap(building);
    parts.FileVersion = version;
    if (parts.Guids)
        *parts.Guids = std::move(guids);
    parts.Building->ClearModifiedTree();
    parts.Models.ClearModified();
    // After the marks were cleared: a project that needed converting shows as modified.
    parts.Building->ConvertLegacyMaterialCodes();
    parts.Models.AfterLoadFixups();
}

void ImportZones(const std::string &fileName, TProjectParts &parts) {
    auto *building = dynamic_cast<TElemBuilding *>(parts.Building.get());
    if (!building) {
        ReadProject(fileName, parts);
        return;
    }
    {
        // The dry run: every fault is found before the open project is touched.
        TModelList models;
        std::unique_ptr<TElement> read;
        int version = -1;
        TProjectParts scratch{parts.Glazings, parts.Materials, parts.Stations, models,
                              read,           version};
        scratch.GlazingTable = parts.GlazingTable;
        scratch.MaterialTable = parts.MaterialTable;
        scratch.MaterialUserFolder = parts.MaterialUserFolder;
        ReadProject(fileName, scratch);
        parts.FileVersion = version;
    }
    const TBlockText lines = TBlockText::FromFile(fileName);
    const std::size_t before = building->Children().size();
    // The models first, wherever they stand, so that the elements find them; then the building's
    // elements, following every model whose GUID was taken in the library to its new GUID.
    TGuidRenames renewed;
    for (const std::string_view section : {"MODELS", "BUILDING"}) {
        TLineSource source = TLineSource::Over(lines, fileName);
        while (!source.AtEnd()) {
            const TLineToken line = source.NextToken();
            if (line.Kind != TLineKind::Begin || UpperCase(line.Rest()) != section)
                continue;
            if (section == "MODELS") {
                parts.Models.ReadFromText(source, parts.FileVersion, &renewed);
            } else {
                TRenewedModelGuids follow(Services(), renewed);
                LoadChildElements(*building, source);
            }
        }
    }
    // Only what was read is resolved: the open project's elements, links and results stay as
    // they were, and the imported ones find their own elements before the project's namesakes.
    TElementList imported;
    for (std::size_t i = before; i < building->Children().size(); ++i)
        imported.push_back(building->Children()[i].get());
    {
        TNameIndexScope names(*building);
        TResolveFirstIn first(imported);
        for (TElement *element : imported)
            element->AfterLoadResolve();
    }
    for (TElement *element : imported)
        element->ConvertLegacyMaterialCodes();
    parts.Models.AfterLoadFixups();
}

void WriteProjectText(TextFileWriter &out, TProjectParts &parts, const TProjectWriteInfo &info) {
    if (!parts.Building)
        throw Error("No open project to write");
    TElement &building = *parts.Building;
    out.WriteLine("# HEADING " + info.ProgramName + " " + info.VersionText);
    out.WriteLine("PRG_VERSION=" + info.VersionText);
    out.WriteLine("WRITEN_DATE=" + WrittenDateText(info.Clock ? info.Clock() : NowDateTime()));
    out.WriteLine("FILE_VERSION=3");

    TGlazingRefs glazingRefs;
    building.CollectGlazings(glazingRefs, false);
    parts.Models.CollectGlazings(glazingRefs);
    // One identifier per window, and windows share a few glazings: each is looked up once.
    std::unordered_set<std::string_view, TextHash, TextEqual> seen;
    TAString glazingIds;
    for (const auto &[id, glazing] : glazingRefs)
        if (seen.insert(id).second && parts.Glazings.Find(id))
            glazingIds.push_back(id);
    // Sorted, without duplicates and written by the list.
    parts.Glazings.WriteToProject(out, glazingIds);

    TMaterialRefs materialRefs;
    building.CollectMaterials(materialRefs, false);
    parts.Models.CollectMaterials(materialRefs);
    TAString materialIds;
    for (const auto &[id, material] : materialRefs)
        materialIds.push_back(id);
    parts.Materials.WriteToProject(out, materialIds);

    std::string station;
    building.PropertyTextOf("Station", station);
    parts.Stations.WriteToProject(out, TrimBlanks(station));

    parts.Models.WriteSection(out);
    WriteElement(building, out, 0, false);
}

std::string ProjectSnapshot(TProjectParts &parts, const TProjectWriteInfo &info) {
    if (!parts.Building)
        throw Error("No open project to write");
    std::vector<TElement *> marked;
    MarkedElements(*parts.Building, marked);
    for (int i = 0; i < parts.Models.Count(); ++i)
        MarkedElements(parts.Models.GetEntry(i)->Model(), marked);
    // Writing clears the marks; a copy in memory is no save, so they come back in every case.
    struct TRestore {
        std::vector<TElement *> &Marked;
        ~TRestore() {
            for (TElement *e : Marked)
                e->SetModified(true);
        }
    } restore{marked};
    TextFileWriter out;
    WriteProjectText(out, parts, info);
    return out.Text();
}

std::string BackupFileName(const std::string &fileName) {
    return fs::path(fileName).replace_extension(".bak").string();
}

bool WriteProject(const std::string &fileName, TProjectParts &parts,
                  const TProjectWriteInfo &info) {
    if (!parts.Building)
        return false;
    std::vector<TElement *> marked;
    MarkedElements(*parts.Building, marked);
    for (int i = 0; i < parts.Models.Count(); ++i)
        MarkedElements(parts.Models.GetEntry(i)->Model(), marked);
    try {
        TextFileWriter out;
        WriteProjectText(out, parts, info);
        const std::string backup = BackupFileName(fileName);
        std::error_code ec;
        // A file already named ".bak" is its own backup: removing it first would lose it.
        if (backup != fileName && !fs::equivalent(backup, fileName, ec)) {
            fs::remove(backup, ec);
            fs::copy_file(fileName, backup, ec);
        }
        out.Commit(fileName);
    } catch (...) {
        for (TElement *e : marked)
            e->SetModified(true);
        throw;
    }
    parts.Building->ClearModifiedTree();
    parts.Models.ClearModified();
    return true;
}

} // namespace calv
