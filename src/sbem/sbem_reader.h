#pragma once
// The importer of SBEM input files: reads the blocks of a file into a building detached from
// any open project, with a model library of its own and the glazings it needs only planned, and
// collects every problem as a message line.
#include "core/sbem_io.h"
#include "datamodule/project_import.h"
#include "sbem/sbem_blocks.h"
#include "sbem/sbem_writer.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace calv {

class TElemSysHVAC;
class TElemSysHotWater;
class TGlazing;
class TGlazingList;
class TModelList;

class TSBEMDataReader : public TSBEMDataReaderCustom {
public:
    // glazings: the list the glazings of the file are found in (none: every glazing planned).
    explicit TSBEMDataReader(const TGlazingList *glazings = nullptr);
    ~TSBEMDataReader() override;

    void AddMessage(const std::string &text) override;
    int ReadBool(const std::string &key, const std::string &text, int def) override;
    int ReadInteger(const std::string &key, const std::string &text, int def) override;
    long double ReadFloat(const std::string &key, const std::string &text,
                          long double def) override;
    long double ReadOrientation(const std::string &key, const std::string &text, long double def,
                                bool &horizontal) override;
    int ReadEnum(const std::string &key, const std::string &text, int def,
                 std::span<const std::string_view> names) override;
    void ReadEnumName(const std::string &key, const std::string &text, std::string &name,
                      int defaultIndex, std::span<const std::string_view> names) override;
    void ReadRefCode(const std::string &key, const std::string &text, std::string &name,
                     int defaultIndex, std::span<const TSBEMRefName> pairs) override;
    int ReadRefIndex(const std::string &key, const std::string &text, int def,
                     std::span<const TSBEMRefName> pairs) override;
    int ReadList(const std::string &text, TAString &items, bool unquote) override;
    TElement *FindHotWaterSystem(TElement &building, const std::string &name) override;

    // The items of ReadList (unquoted), each through ReadFloat with default 0.
    std::vector<long double> ReadFloatList(const std::string &key, const std::string &value);

    // Reads the blocks of the bytes into Building, under the models of Models, planning new
    // glazings into PlannedGlazings. Throws SBEMImportError when a limit is passed or the bytes
    // are no input file; what was built so far stays.
    void ImportBytes(std::string_view bytes, const std::string &fileName);

    TElement *Building = nullptr;
    TModelList *Models = nullptr;
    std::vector<std::unique_ptr<TGlazing>> *PlannedGlazings = nullptr;

    TAString MessageLines() const { return m_messages.Lines(); }
    // The look-ups of taken names made so far: the work of naming the elements.
    std::uint64_t NameLookups() const { return m_nameLookups; }
    const std::vector<TSBEMConstruction> &Constructions() const { return m_constructions; }

private:
    void ReadCompliance(const TSBEMKeyLine &line);
    bool ReadConstruction(const TSBEMKeyLine &line, TSBEMConstruction &c);
    void ReadGlass(const TSBEMKeyLine &line, TSBEMGlass &g);
    void ReadWall(const TSBEMKeyLine &line);
    void ReadWindow(const TSBEMKeyLine &line);
    void ReadBridge(const TSBEMKeyLine &line);
    void ReadElementKeys(TSBEMBlockReader &blocks, TElement &element);

    void ImportZone(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h);
    void ImportWall(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h);
    void ImportWindow(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h);
    void ImportDoor(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h);
    void ImportBridge(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h, bool door);
    void ImportSystem(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h);
    void Skip(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h);
    void AutoSelectHVAC();

    // The element's name: the block's, or for an empty one the kind's made unique; repeats
    // among the siblings of a kind are kept and reported.
    std::string ElementName(const TSBEMBlockHeader &h, TElementType kind, const TElement &parent);
    TElement &NewElement(TElementType kind, TElement &parent, const std::string &name,
                         TElement *model);
    const TSBEMConstruction *FindConstruction(const std::string &name) const;
    const TSBEMGlass *FindGlass(const std::string &name) const;
    TElement *ConstructionModel(TElementType kind, const std::string &constructionName);
    TElement *GlassModel(const std::string &glassName);
    // Into Models under a name unique among them, found through an index.
    TElement &AddModel(std::unique_ptr<TElement> model);
    const TGlazing *FindOrPlanGlazing(const std::string &name, long double u, long double g,
                                      long double tLum);

    const TGlazingList *m_glazings;
    TSBEMMessages m_messages;
    std::vector<TSBEMConstruction> m_constructions;
    std::vector<TSBEMGlass> m_glasses;
    // Folded names to positions in the arrays above; the first of a name wins.
    std::unordered_map<std::string, std::size_t> m_constructionIndex;
    std::unordered_map<std::string, std::size_t> m_glassIndex;
    std::map<std::string, TElement *> m_constructionModels; // class name "_" construction
    std::unordered_map<std::string, TElement *> m_glassModels;
    // Folded name bases of the models made to the highest suffix given.
    std::unordered_map<std::string, std::uint64_t> m_modelSuffixes;
    std::unordered_map<std::string, TElement *> m_hotWaterSystems; // by folded name, first wins
    // Glazing names (folded) of the list and of the planned glazings, for prefix searches.
    std::multimap<std::string, const TGlazing *> m_glazingNames;
    bool m_glazingNamesBuilt = false;
    // The names taken among the siblings of one kind under one parent (folded), and per base
    // name the suffix to try next: every suffix below it is taken, so unnamed blocks cost one
    // look-up each however many came before.
    struct TTakenNames {
        std::unordered_set<std::string> Folded;
        std::unordered_map<std::string, std::uint64_t> NextSuffix;
    };
    std::map<std::pair<const TElement *, TElementType>, TTakenNames> m_names;
    std::map<TElementType, std::string> m_kindNames; // display names, one probe per kind
    std::uint64_t m_nameLookups = 0;

    TElement *m_zone = nullptr;
    TElement *m_wall = nullptr;
    TElement *m_door = nullptr;
    TElement *m_hvac = nullptr;
    TElement *m_hotWater = nullptr;
    std::size_t m_storeys = 0; // of every zone so far
};

// Imports the file into a new UK project detached from the open one: a building set to the UK
// norm, a fresh model library, the new glazings planned. Nothing reaches the change hub. Never
// throws for a bad file: Ok false with the error text and the messages so far.
TImportedProject ImportSBEMProject(const std::string &fileName, const TGlazingList &glazings);
// The same through a reader of the caller's, whose counts it may read afterwards.
TImportedProject ImportSBEMProjectWith(TSBEMDataReader &reader, const std::string &fileName);

} // namespace calv
