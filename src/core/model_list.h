#pragma once
// The model library of the open project: element templates kept outside the building's tree,
// from which project elements inherit the values they mark inherited. Saved in the models
// section of the project file; one model can be written to and read from a models file (".mdl").
#include "core/element.h"
#include "core/services.h"
#include "core/toolbox/text_blocks.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calv {

class TLineSource;
class TextFileWriter;

// Models one text may hold: naming each model read checks it against every model before it,
// libraries hold a few dozen, and a crafted file must not stall the reading.
inline constexpr int MaxModelsPerRead = 2000;

// One entry of the library; it owns its model element (IsModel set, no parent, no children).
class TModelElement {
public:
    explicit TModelElement(std::unique_ptr<TElement> model);
    TElement &Model() const { return *m_model; }

private:
    std::unique_ptr<TElement> m_model;
};

// A former name of a renamed model: "\MODEL\" + class name + "\" + former name.
struct TModelAlias {
    std::string Text;
    TModelElement *Entry;
};

// Former GUID (trimmed, upper case) to the new GUID of the same model.
using TGuidRenames = std::map<std::string, std::string>;

class TModelList {
public:
    TModelList() = default;
    ~TModelList();
    TModelList(const TModelList &) = delete;
    TModelList &operator=(const TModelList &) = delete;

    // ---- entries ---------------------------------------------------------------------------
    int Count() const { return static_cast<int>(m_entries.size()); }
    // nullptr outside the list.
    TModelElement *GetEntry(int index) const;
    // The entry holding that model element; nullptr when the model is not in the library.
    TModelElement *EntryOf(const TElement &model) const;
    const std::vector<TModelAlias> &ModelAliases() const { return m_aliases; }
    // Frees every model (their derived elements lose the link) and forgets the aliases.
    void Clear();
    // Exchanges entries and aliases, not the observers: a library read into a fresh list is
    // swapped in whole.
    void SwapContents(TModelList &other) noexcept;

    // ---- lookups ---------------------------------------------------------------------------
    // A model of exactly that class whose trimmed name equals the trimmed name ignoring case,
    // else the entry of a renamed model registered under that former name.
    TModelElement *FindByName(const std::string &name, TElementClass elementClass) const;
    // Trimmed GUIDs compared ignoring case; an empty text finds nothing.
    TModelElement *FindByGuid(const std::string &guid) const;
    // The same answering the model element, as the element reader asks through its services.
    TElement *FindModelByName(const std::string &name, TElementType kind) const;
    TElement *FindModelByGuid(const std::string &guid) const;

    // False for the building, the solar storage and the abstract kinds.
    static bool AcceptsKind(TElementType kind);
    // False for no class.
    static bool AcceptsClass(std::optional<TElementClass> elementClass);

    // ---- changes ---------------------------------------------------------------------------
    // Marks the model modified, renames it unique among the models, appends it and announces
    // it. Throws Error for an element that is not a free model element.
    TModelElement &AddModel(std::unique_ptr<TElement> model);
    TModelElement &NewModel(TElementClass elementClass, const std::string &name);
    // AddModel for a model whose name the caller already made unique among the models (an
    // importer that indexes the names it gave): no walk over the library.
    TModelElement &AddUniquelyNamedModel(std::unique_ptr<TElement> model);
    // A new model holding the element's effective values; the element is then linked to it
    // (leaving any model it had) so that all its values are inherited.
    TModelElement &AddModelFrom(TElement &element);
    // The name made unique against every other model, then Rename.
    void MakeUniqueName(TElement &model, const std::string &name);
    // Derived elements keep the model's values as their own (and are marked modified); the
    // entry is announced, removed with its aliases and the model destroyed. Nothing happens
    // for a model that is not in the library.
    void DeleteModel(TElement &model);

    // Announcements for the change mediator; unset means nobody listens.
    std::function<void(TModelElement &)> OnModelAdded;
    std::function<void(TModelElement &)> OnModelRemoved;

    // ---- state -----------------------------------------------------------------------------
    bool AnyModified() const;
    void ClearModified();
    void CloseEditors();
    void AfterLoadFixups();
    void CollectGlazings(TGlazingRefs &list);
    void CollectMaterials(TMaterialRefs &list);

    // ---- text ------------------------------------------------------------------------------
    // Model blocks up to a line whose first token is END or the end of the file; true when an
    // END line ended the reading. A model whose name clashes with one already in the library
    // is renamed with a ".N" suffix and its former name kept as an alias; one whose GUID is
    // already taken gets a new GUID. More than MaxModelsPerRead blocks are refused. On error
    // nothing is added. No announcement: the caller refreshes the repository. The values are
    // read in the given file version, else in the data module's. With renewed, each GUID that
    // was taken in the library is mapped to the new GUID of the model read under it, so that
    // elements read from the same text can follow their model.
    bool ReadFromText(TLineSource &file, std::optional<int> fileVersion = std::nullopt,
                      TGuidRenames *renewed = nullptr);
    // A models file, always read as file version 3 (values unescaped), whatever project was
    // read before. Throws Error naming the file and line; nothing is added then. Nothing is
    // announced: the caller reloads the repository.
    void ReadModelFile(const std::string &fileName);
    // Every model's block at level 1; clears their modified marks.
    void WriteAll(TextFileWriter &file);
    // The models section: "BEGIN MODELS", the blocks, "END"; nothing for an empty library.
    void WriteSection(TextFileWriter &file);
    // The block of one model of the library at level 1; false when it is not in the library.
    // The model keeps its modified mark: it still has to be saved with the project.
    bool WriteModel(TextFileWriter &file, TElement &model);
    // A models file holding that one model, replaced in one step.
    void SaveModelFile(const std::string &fileName, TElement &model);

private:
    TModelElement &Append(std::unique_ptr<TElement> model);
    std::string UniqueAmongModels(const std::string &name, const TElement *skip) const;

    std::vector<std::unique_ptr<TModelElement>> m_entries;
    std::vector<TModelAlias> m_aliases;
};

// Error for a block whose END is missing: its keyword, the file and the line of its BEGIN.
[[noreturn]] void ThrowBlockWithoutEnd(const std::string &fileName, const std::string &block,
                                       std::size_t beginLineNumber);

// Checks the flat blocks of a section or file from index pos before they are read, so that a
// cut block is reported by its BEGIN line: an END outside a block closes the section, one inside
// closes the block. With beginInsideIsFault (model blocks, which do not nest) a BEGIN inside a
// block means its END is missing; otherwise such a line is the block's own. A block without END
// gives ThrowBlockWithoutEnd. Returns the index after the END that closes the section; nullopt
// when the lines ran out outside a block.
std::optional<std::size_t> CheckFlatBlocks(TLinesView lines, std::size_t pos,
                                           const std::string &fileName, bool beginInsideIsFault);

// The services elements see while a project or models file is read into fresh objects: the
// file's version, a fresh GUID registry, the models and building being read, and no change
// notifications (nothing read belongs to the open project yet). Everything else goes to the
// services installed before. Installs itself for its lifetime.
class TReadScope final : public TForwardingServices {
public:
    TReadScope(TModelList &models, int fileVersion);
    ~TReadScope() override = default;
    TReadScope(const TReadScope &) = delete;
    TReadScope &operator=(const TReadScope &) = delete;

    void SetFileVersion(int version) { m_fileVersion = version; }
    // From now on the current building is this one (nullptr: none), not the outer one.
    void SetBuilding(TElement *building);
    TGuidRegistry &Guids() { return m_guids; }

    void ElementAdded(TElement *, TElement &) override {}
    void ElementChanged(TElement &) override {}
    void ElementRemoved(TElement &) override {}
    int FileVersion() const override { return m_fileVersion; }
    TGuidRegistry &GuidRegistry() override { return m_guids; }
    TElement *Building() override;
    TElement *FindModelByName(const std::string &name, TElementType kind) override;
    TElement *FindModelByGuid(const std::string &guid) override;

private:
    TModelList &m_models;
    int m_fileVersion;
    TGuidRegistry m_guids;
    bool m_ownBuilding = false;
    TElement *m_building = nullptr;
    TServicesInstaller m_installer{*this}; // last: installs a fully built object
};

} // namespace calv
