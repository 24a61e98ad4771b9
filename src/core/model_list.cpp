/*
 * Keeps the library of model elements: it owns them in order, finds them by name or GUID, keeps
 * new names unique, and reads and writes them as text blocks. Beside the entries it holds aliases,
 * the former names of models renamed while being read, which point at entries and must go when
 * those go. Reading gathers a whole text in a pending list, settles GUIDs and names there, and
 * only then appends to the library. While a models file is read, a TReadScope directs model
 * lookups to this list.
 */
#include "core/model_list.h"

#include "core/element_io.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"

#include <algorithm>

namespace calv {

namespace {

// The class name is part of the text, so equal names of different kinds stay apart: a door called
// "A" gives "\MODEL\TElemItemDoor\A".
std::string AliasText(TElementClass elementClass, const std::string &name) {
    return "\\MODEL\\" + std::string(KindInfo(elementClass).ClassName) + "\\" + name;
}

} // namespace

TModelElement::TModelElement(std::unique_ptr<TElement> model) : m_model(std::move(model)) {}

TModelList::~TModelList() {
    Clear();
}

// ---- entries -----------------------------------------------------------------------------

TModelElement *TModelList::GetEntry(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

// Compares addresses, not names or GUIDs: a copy of a model is not an entry.
TModelElement *TModelList::EntryOf(const TElement &model) const {
    for (const auto &e : m_entries)
        if (&e->Model() == &model)
            return e.get();
    return nullptr;
}

void TModelList::Clear() {
    // Aliases hold plain pointers to the entries, so they are dropped before their targets.
    m_aliases.clear();
    m_entries.clear();
}

// Both lists must change hands together. The entries are separate heap objects, so the alias
// pointers stay valid after the swap.
void TModelList::SwapContents(TModelList &other) noexcept {
    m_entries.swap(other.m_entries);
    m_aliases.swap(other.m_aliases);
}

// ---- lookups -----------------------------------------------------------------------------

TModelElement *TModelList::FindByName(const std::string &name, TElementClass elementClass) const {
    const std::string wanted = TrimBlanks(name);
    for (const auto &e : m_entries)
        if (e->Model().ElementType() == elementClass &&
            SameText(TrimBlanks(e->Model().Name()), wanted))
            return e.get();
    // Reached only when no entry of this kind bears the name now, so a current name wins over a
    // former one. Among equal aliases the oldest answers.
    const std::string alias = AliasText(elementClass, wanted);
    for (const auto &a : m_aliases)
        if (SameText(a.Text, alias))
            return a.Entry;
    return nullptr;
}

TModelElement *TModelList::FindByGuid(const std::string &guid) const {
    const std::string wanted = TrimBlanks(guid);
    // Without this, a blank GUID would match the first model that has none.
    if (wanted.empty())
        return nullptr;
    for (const auto &e : m_entries)
        if (SameText(TrimBlanks(e->Model().Guid()), wanted))
            return e.get();
    return nullptr;
}

TElement *TModelList::FindModelByName(const std::string &name, TElementType kind) const {
    TModelElement *e = FindByName(name, kind);
    return e ? &e->Model() : nullptr;
}

TElement *TModelList::FindModelByGuid(const std::string &guid) const {
    TModelElement *e = FindByGuid(guid);
    return e ? &e->Model() : nullptr;
}

// Refuses the general base kinds, the building and the solar stock. Since the default accepts, a
// kind added to the enumeration is allowed here unless it is listed.
bool TModelList::AcceptsKind(TElementType kind) {
    switch (kind) {
    case eltElement:
    case eltElemBuilding:
    case eltElemZone:
    case eltElemZoneOther:
    case eltElemEnveloppe:
    case eltElemSystem:
    case eltElemSolarStock:
    case eltElemItem:
    case eltElemItemThermBridge:
        return false;
    default:
        return true;
    }
}

bool TModelList::AcceptsClass(std::optional<TElementClass> elementClass) {
    return elementClass && AcceptsKind(*elementClass);
}

// ---- changes -----------------------------------------------------------------------------

std::string TModelList::UniqueAmongModels(const std::string &name, const TElement *skip) const {
    std::string candidate = name;
    for (const auto &e : m_entries)
        if (&e->Model() != skip)
            candidate = TElement::UniqueName(e->Model(), candidate);
    return candidate;
}

TModelElement &TModelList::Append(std::unique_ptr<TElement> model) {
    m_entries.push_back(std::make_unique<TModelElement>(std::move(model)));
    return *m_entries.back();
}

// Takes ownership even when it throws: a refused model is destroyed with the parameter. The model
// is renamed before it is appended, so OnModelAdded sees the final name and an entry that lookups
// already find.
TModelElement &TModelList::AddModel(std::unique_ptr<TElement> model) {
    if (!model || !model->IsModel() || model->Parent() || EntryOf(*model))
        throw Error("Only a free model element can join the model library");
    model->MarkModified();
    model->Rename(UniqueAmongModels(model->Name(), model.get()));
    TModelElement &entry = Append(std::move(model));
    if (OnModelAdded)
        OnModelAdded(entry);
    return entry;
}

// For callers that have already settled the name: neither the name nor an earlier membership is
// looked up, so both must be ensured beforehand.
TModelElement &TModelList::AddUniquelyNamedModel(std::unique_ptr<TElement> model) {
    if (!model || !model->IsModel() || model->Parent())
        throw Error("Only a free model element can join the model library");
    model->MarkModified();
    TModelElement &entry = Append(std::move(model));
    if (OnModelAdded)
        OnModelAdded(entry);
    return entry;
}

TModelElement &TModelList::NewModel(TElementClass elementClass, const std::string &name) {
    return AddModel(TElement::CreateModel(elementClass, name));
}

// The element is linked only after its model has joined the library; if AddModel throws, the
// element's link is not touched here.
TModelElement &TModelList::AddModelFrom(TElement &element) {
    TModelElement &entry = AddModel(TElement::CreateModelFrom(element));
    element.SetModel(&entry.Model());
    return entry;
}

void TModelList::MakeUniqueName(TElement &model, const std::string &name) {
    model.Rename(UniqueAmongModels(name, &model));
}

void TModelList::DeleteModel(TElement &model) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const auto &e) { return &e->Model() == &model; });
    if (it == m_entries.end())
        return;
    // Derived elements are released while the model is still complete and listed.
    model.UnlinkAllDerived();
    // The handler still sees the entry in the list. It must not add or remove entries, because the
    // iterator found above is used again below.
    if (OnModelRemoved)
        OnModelRemoved(**it);
    const TModelElement *entry = it->get();
    // An alias left behind would make FindByName return a pointer to a destroyed entry.
    std::erase_if(m_aliases, [&](const TModelAlias &a) { return a.Entry == entry; });
    // Taken out first: the model's destruction must not meet a list that still names it.
    std::unique_ptr<TModelElement> gone = std::move(*it);
    m_entries.erase(it);
}

// ---- state -------------------------------------------------------------------------------

bool TModelList::AnyModified() const {
    // Asks for changes anywhere in a model's tree, not just on the model itself; ClearModified
    // resets to the same depth.
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const auto &e) { return e->Model().AnyModified(); });
}

void TModelList::ClearModified() {
    for (const auto &e : m_entries)
        e->Model().ClearModifiedTree();
}

void TModelList::CloseEditors() {
    // By index: closing a window lets other window events run.
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i]->Model().CloseEditors();
}

void TModelList::AfterLoadFixups() {
    for (const auto &e : m_entries)
        e->Model().ConvertLegacyMaterialCodes();
}

void TModelList::CollectGlazings(TGlazingRefs &list) {
    for (const auto &e : m_entries)
        e->Model().CollectGlazings(list, false);
}

void TModelList::CollectMaterials(TMaterialRefs &list) {
    for (const auto &e : m_entries)
        e->Model().CollectMaterials(list, false);
}

// ---- text --------------------------------------------------------------------------------

bool TModelList::ReadFromText(TLineSource &file, std::optional<int> fileVersion,
                              TGuidRenames *renewed) {
    struct TPending {
        std::unique_ptr<TElement> Model;
        std::string FormerName;
    };
    std::vector<TPending> pending;
    bool ended = false;
    while (!file.AtEnd()) {
        const TLineToken line = file.NextToken();
        if (line.Kind == TLineKind::End) {
            ended = true;
            break;
        }
        if (line.Kind != TLineKind::Begin)
            continue;
        // Tested before the block is parsed, so the model beyond the limit is not built.
        if (pending.size() >= static_cast<std::size_t>(MaxModelsPerRead))
            throw Error(FormatText(TElement::Translate("tooManyElements",
                                                       "Plus de %s éléments dans le fichier"),
                                   {Variant(static_cast<std::int32_t>(MaxModelsPerRead))}) +
                        file.Location());
        const TElementType kind = KindOfKeyword(line.Rest(), file);
        TPending p;
        p.Model = CreateModelFromText(kind, file, fileVersion);
        // Begin lines name models by GUID: a model met twice (a models file saved from this
        // library and read back) must not answer for the one already there.
        const auto sameGuid = [&](const TPending &q) {
            return SameText(q.Model->Guid(), p.Model->Guid());
        };
        // Two sources of clashes: the library, and models read earlier from this text, which
        // FindByGuid cannot see yet.
        const bool takenInLibrary = FindByGuid(p.Model->Guid()) != nullptr;
        const bool takenInText = std::any_of(pending.begin(), pending.end(), sameGuid);
        if (takenInLibrary || takenInText) {
            const std::string former = UpperCase(TrimBlanks(p.Model->Guid()));
            p.Model->SetGuid(NewGuidText());
            // A GUID met twice in the text names the first model of it.
            if (renewed && !takenInText)
                renewed->try_emplace(former, p.Model->Guid());
        }
        pending.push_back(std::move(p));
    }
    // Named once every block was read, so that a refused text costs no naming.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        TPending &p = pending[i];
        p.FormerName = p.Model->Name();
        // Unique against the library and the models read before it from this text.
        std::string name = UniqueAmongModels(p.FormerName, nullptr);
        // The earlier pending models already carry their final names here, so the comparison is
        // with what will be in the library.
        for (std::size_t j = 0; j < i; ++j)
            name = TElement::UniqueName(*pending[j].Model, name);
        p.Model->Rename(name);
    }
    // Nothing is applied before the whole text was read.
    m_entries.reserve(m_entries.size() + pending.size());
    for (auto &p : pending) {
        const TElementClass elementClass = p.Model->ElementType();
        // Compared before the move below, which leaves p.Model empty.
        const bool renamed = p.Model->Name() != p.FormerName;
        TModelElement &entry = Append(std::move(p.Model));
        // References in the text may still use the former name; the alias leads them to the
        // renamed model.
        if (renamed)
            m_aliases.push_back({AliasText(elementClass, p.FormerName), &entry});
    }
    return ended;
}

void TModelList::ReadModelFile(const std::string &fileName) {
    const TBlockText text = TBlockText::FromFile(fileName);
    // Goes through the whole file for unclosed blocks before any model is built. The parsed text
    // is then reused for the reading.
    CheckFlatBlocks(text, 0, fileName, true);
    TLineSource file = TLineSource::Over(text, fileName);
    // Nothing is announced for models that a later fault may still discard.
    TReadScope scope(*this, 3);
    ReadFromText(file, 3);
}

void TModelList::WriteAll(TextFileWriter &file) {
    for (const auto &e : m_entries)
        WriteElement(e->Model(), file, 1, false);
}

// An empty library writes no section at all. The closing END is the one that makes ReadFromText
// return true.
void TModelList::WriteSection(TextFileWriter &file) {
    if (m_entries.empty())
        return;
    file.WriteLine("BEGIN MODELS");
    WriteAll(file);
    file.WriteLine("END");
}

bool TModelList::WriteModel(TextFileWriter &file, TElement &model) {
    if (!EntryOf(model))
        return false;
    // The flag is put back after writing, so exporting a single model does not alter whether it
    // counts as modified.
    const bool modified = model.Modified();
    WriteElement(model, file, 1, false);
    model.SetModified(modified);
    return true;
}

void TModelList::SaveModelFile(const std::string &fileName, TElement &model) {
    TextFileWriter file;
    // The file name is used only in Commit, so a model outside the library throws before the
    // target is named.
    if (!WriteModel(file, model))
        throw Error("The model " + model.Name() + " is not in the model library");
    file.Commit(fileName);
}

// ---- checks ------------------------------------------------------------------------------

void ThrowBlockWithoutEnd(const std::string &fileName, const std::string &block,
                          std::size_t beginLineNumber) {
    throw Error(FormatText(TElement::Translate("blockNoEnd", "Bloc \"%s\" sans END"),
                           {Variant(QuoteForMessage(block))}) +
                " (" + fileName + ", " + TElement::Translate("line", "ligne") + " " +
                std::to_string(beginLineNumber) + ")");
}

// Starts at pos outside any block and returns the index after the END that closes the enclosing
// section, or nullopt when the lines run out first. With BEGIN, END, END at indexes 0 to 2 and pos
// 0, the second END is surplus and the result is 3.
std::optional<std::size_t> CheckFlatBlocks(TLinesView lines, std::size_t pos,
                                           const std::string &fileName, bool beginInsideIsFault) {
    bool inBlock = false;
    std::size_t blockBegin = 0;
    const auto keyword = [&] { return std::string(lines.Token(blockBegin).Rest()); };
    for (std::size_t i = pos; i < lines.size(); ++i) {
        const TLineKind kind = lines.Token(i).Kind;
        if (kind == TLineKind::End) {
            if (!inBlock)
                return i + 1;
            inBlock = false;
        } else if (kind == TLineKind::Begin && (!inBlock || beginInsideIsFault)) {
            if (inBlock)
                ThrowBlockWithoutEnd(fileName, keyword(), blockBegin + 1);
            inBlock = true;
            blockBegin = i;
        }
    }
    if (inBlock)
        ThrowBlockWithoutEnd(fileName, keyword(), blockBegin + 1);
    return std::nullopt;
}

// ---- read scope --------------------------------------------------------------------------

TReadScope::TReadScope(TModelList &models, int fileVersion)
    : TForwardingServices(Services()), m_models(models), m_fileVersion(fileVersion) {}

// The separate flag lets nullptr count as an answer: after SetBuilding(nullptr), Building returns
// nullptr instead of asking the inner services.
void TReadScope::SetBuilding(TElement *building) {
    m_ownBuilding = true;
    m_building = building;
}

TElement *TReadScope::Building() {
    return m_ownBuilding ? m_building : Inner().Building();
}

// Answered from the list given to the scope, without falling back on the inner services when
// nothing is found.
TElement *TReadScope::FindModelByName(const std::string &name, TElementType kind) {
    return m_models.FindModelByName(name, kind);
}

TElement *TReadScope::FindModelByGuid(const std::string &guid) {
    return m_models.FindModelByGuid(guid);
}

} // namespace calv
