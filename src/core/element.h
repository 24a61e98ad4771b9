#pragma once
// The element tree: every element of a project (building, zones, envelopes, components,
// systems) and every model of the model library is a TElement. An element owns its active
// children and its trashed children; its parent, model and reference are plain links that are
// cleared when the element they point to goes, in both directions.
#include "core/kinds.h"
#include "core/property.h"
#include "core/services.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace calv {

class TextFileWriter;
class TSBEMDataWriterCustom;
class TSBEMDataReaderCustom;
class TGlazing;
class TMaterial;
struct TLibraryRecord;

class TElement;
class IZoneEnvelope;
class IZoneItem;
class IZoneWindow;
using TElementList = std::vector<TElement *>;
using TKindCounts = std::array<int, ElementTypeCount>;
using TMessageList = std::vector<std::string>;
// A check message's argument as the value FormatText takes.
inline Variant MessageArgument(std::string_view text) {
    return Variant(std::string(text));
}
inline Variant MessageArgument(const std::string &text) {
    return Variant(text);
}
inline Variant MessageArgument(const char *text) {
    return Variant(text);
}
inline Variant MessageArgument(std::int32_t value) {
    return Variant(value);
}
inline Variant MessageArgument(long double value) {
    return Variant(value);
}
using TGlazingRefs = std::vector<std::pair<std::string, const TGlazing *>>;
using TMaterialRefs = std::vector<std::pair<std::string, const TMaterial *>>;

// Flags of FindByGuid.
inline constexpr int GuidRecursive = 1;
inline constexpr int GuidInTrash = 2;

// Results of CheckTree.
inline constexpr int CheckReady = 0;
inline constexpr int CheckSelfFails = 1;
inline constexpr int CheckChildFails = 2;

class TElement {
public:
    static constexpr PropTable Table{};

    // A plain object; the element constructors below initialise it.
    TElement() = default;
    virtual ~TElement();
    TElement(const TElement &) = delete;
    TElement &operator=(const TElement &) = delete;

    // ---- element constructors ------------------------------------------------------------------
    // The class of a kind comes from the services' registry; the overloads taking an object
    // build that object instead. Elements with a parent are owned by it.

    // Exactly the given name; notifies ElementAdded.
    static TElement &Create(TElementType kind, TElement &parent, const std::string &name);
    static TElement &Create(std::unique_ptr<TElement> object, TElement &parent,
                            const std::string &name);
    static std::unique_ptr<TElement> CreateRoot(TElementType kind, const std::string &name);
    static std::unique_ptr<TElement> CreateRoot(std::unique_ptr<TElement> object,
                                                const std::string &name);
    // Named by the translated kind name made unique over the root.
    static TElement &CreateDefault(TElementType kind, TElement &parent);
    // Every value inherited from the model; the name made unique over the root (the kind name
    // when empty).
    static TElement &CreateFromModel(TElement &parent, TElement &model,
                                     const std::string &name = {});
    // The same with exactly the given name: for an importer that keeps to the file's names.
    static TElement &CreateFromModelNamed(TElement &parent, TElement &model,
                                          const std::string &name);
    static std::unique_ptr<TElement> CreateModel(TElementType kind, const std::string &name = {});
    // A model holding the element's effective values, those of properties kept out of copies
    // included (the element linked to it shows them all).
    static std::unique_ptr<TElement> CreateModelFrom(TElement &element);

    // ---- fields --------------------------------------------------------------------------------
    const std::string &Guid() const { return m_guid; }
    void SetGuid(std::string guid) { m_guid = std::move(guid); }
    const std::string &Name() const { return m_name; }
    const std::vector<std::unique_ptr<TElement>> &Children() const { return m_children; }
    const std::vector<std::unique_ptr<TElement>> &Trash() const { return m_trash; }
    const TElementList &Referrers() const { return m_referrers; }
    const TElementList &Derived() const { return m_derived; }
    TElement *Reference() const { return m_reference; }
    TElement *Parent() const { return m_parent; }
    TElement *Model() const { return m_model; }
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    IEditorForm *EditorForm() const { return m_editorForm; }
    bool IsModel() const { return m_isModel; }
    long double CachedH() const { return m_cachedH; }
    const std::string &PendingReference() const { return m_pendingReference; }
    void SetPendingReference(std::string name) { m_pendingReference = std::move(name); }
    int LibraryHandle() const { return m_libraryHandle; }
    // Unique among the elements created while the data module lives; the identity of the
    // uncertainty override keys.
    std::uint64_t Serial() const { return m_serial; }

    // ---- tree queries --------------------------------------------------------------------------
    TElement &Root();
    const TElement &Root() const;
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    TElement *GetChild(int index) const;
    bool IsInTrash() const; // held in its parent's trash
    // The class of this element is the class of kind or derives from it.
    bool IsA(TElementType kind) const { return KindInherits(ElementType(), kind); }
    bool IsWithin(const TElement &element) const;
    bool SubtreeContains(const TElement &element) const;
    bool SubtreeExcludes(const TElement &element) const { return !SubtreeContains(element); }
    TElement *OwningZone() const;
    // The element has an owning zone and it is not the given zone.
    bool BelongsToOtherZone(const TElement &zone) const;
    int CountDescendants() const;
    void CountKindsInTree(TKindCounts &counts) const;
    void CountKindsBelow(TKindCounts &counts) const;
    bool AnyModified() const;
    void MarkModified() { m_modified = true; }
    void MarkModifiedAndNotify();
    void ClearModifiedTree();
    void ResetCachesTree() const;

    // ---- names ---------------------------------------------------------------------------------
    // ignore: an element whose own name does not count (one being renamed); its subtree does.
    static std::string UniqueName(const TElement &root, const std::string &candidate,
                                  const TElement *ignore = nullptr);
    static TElement *FindByName(TElement &root, const std::string &name, bool inTrash);
    static bool NameExists(TElement &root, const std::string &name,
                           const TElement *ignore = nullptr);
    void Rename(const std::string &name);

    // ---- identity ------------------------------------------------------------------------------
    // A child (not this element) with that GUID, ignoring case; flags GuidRecursive, GuidInTrash.
    TElement *FindByGuid(const std::string &guid, int flags) const;

    // ---- references ----------------------------------------------------------------------------
    void CutReferencesInto(const TElement &root);
    void RestoreReferences();

    // ---- trash ---------------------------------------------------------------------------------
    // Each does nothing when the element is not where the operation expects it. Delete and
    // DeleteFromTrash destroy the element: do not touch it afterwards.
    void MoveToTrash();
    void Restore();
    void Delete();
    void DeleteFromTrash();

    // ---- models --------------------------------------------------------------------------------
    // A model is accepted only when it is a model element of exactly this element's class and
    // this element is not a model itself; false (nothing changed) otherwise, nullptr included:
    // UnlinkFromModel takes an element off its model, keeping the values.
    bool SetModel(TElement *model);
    bool AcceptsModel(const TElement &model) const;

    // ---- copies --------------------------------------------------------------------------------
    void CopyTo(TElement &dest) const;
    // Deep copy of the active subtree under newParent, unlinked from any model; the name made
    // unique over the current building. The copies' references follow their sources' (to the
    // copy of a target inside the subtree), where the copy may hold them.
    TElement &Duplicate(TElement &newParent) const;

    // ---- editors -------------------------------------------------------------------------------
    void OpenEditor();
    void EditorClosed() { m_editorForm = nullptr; }
    void CloseEditors();

    // ---- texts ---------------------------------------------------------------------------------
    static std::string Translate(const std::string &key, const std::string &frenchDefault);

    // ---- stored properties ---------------------------------------------------------------------
    virtual const PropTable &Props() const { return Table; }
    int PropertyCount() const { return static_cast<int>(m_props.size()); }
    TZorvProperty &Property(int index) { return m_props.at(static_cast<std::size_t>(index)); }
    const TZorvProperty &Property(int index) const {
        return m_props.at(static_cast<std::size_t>(index));
    }
    template <class Tag> TZorvProperty &Prop(PropId<Tag> id) { return Property(Checked(id)); }
    template <class Tag> const TZorvProperty &Prop(PropId<Tag> id) const {
        return Property(Checked(id));
    }
    std::uint8_t NormMask(int index) const { return Props().At(index).NormMask; }
    // The property belongs to the norm (its mask is empty or holds the norm index).
    bool PropertyAppliesTo(int index, int normIndex) const;

    // Getter: the model's value while inherited, else the stored value converted (the
    // declaration's fallback for Null or unconvertible values); uncertain inputs go through the
    // override hook.
    template <class Tag> typename Tag::Value Get(const PropId<Tag> &id) const;
    // Item i of a list property, copying no list: Get(id)[i] for a list whose items convert
    // (every list read from a file or set through Set). Throws std::out_of_range past the end.
    template <class Tag> typename Tag::Item GetItem(PropId<Tag> id, std::size_t i) const;
    // Get(id).size() under the same condition.
    template <class Tag> std::size_t GetCount(PropId<Tag> id) const;
    // Setter: FromModel marks the property inherited (the value is ignored); Modified marks
    // the element; Notify tells the data module. Throws std::logic_error for a property declared
    // without setter.
    template <class Tag>
    void Set(PropId<Tag> id, const typename Tag::Value &value, TSet flags = TSet::None);
    void SetPropertyVariant(int index, const Variant &value, TSet flags = TSet::None);
    // Effective value of a property as a stored value of its type (the getter without the
    // override hook).
    Variant EffectiveValue(int index) const;
    // VariantToFloatDef(EffectiveValue(index), 0) without building the value (the range check
    // of every element asks it).
    long double EffectiveNumber(int index) const;
    // The effective value's file text of a key (for generic elements: the text as read); false
    // when the element has no such property.
    virtual bool PropertyTextOf(std::string_view key, std::string &text) const;
    // Key of the uncertainty overrides: property key + serial in upper-case hexadecimal.
    std::string OverrideKey(std::string_view propertyKey) const;

    void InitProperty(TZorvProperty &property, TValueType valueType, const Variant &def,
                      bool inherited);
    // As InitProperty with a default that outlives every element (kept, not copied).
    void InitSharedProperty(TZorvProperty &property, TValueType valueType, const Variant &def,
                            bool inherited);
    void SetPropertyValue(TZorvProperty &property, const Variant &value, TValueType valueType);
    void SetPropertyFromText(TZorvProperty &property, std::string_view text);
    std::string PropertyToText(const TZorvProperty &property) const;

    // Older files: "against" (18 legacy adjacency codes into two properties) and "periode"
    // ("first, last"); true when the key was theirs.
    bool ReadAgainstLegacy(TZorvProperty &propertyP, TZorvProperty &propertyS,
                           const std::string &key, const std::string &value);
    bool ReadPeriodLegacy(TZorvProperty &property1, TZorvProperty &property2,
                          const std::string &key, const std::string &value);

    // ---- checks --------------------------------------------------------------------------------
    // When condition holds: failed := true; without a list true (stop at the first failure);
    // with a list the translated "staErr" + keySuffix text (the name in place of "%s", else
    // "name : " in front) is added and the result is false.
    // The texts are views: a check that passes builds no string.
    bool AddCheckMessage(bool condition, bool &failed, TMessageList *messages,
                         std::string_view keySuffix, std::string_view frenchDefault) const;
    // The same with the text formatted by the arguments and no name added.
    bool AddCheckMessageFmt(bool condition, bool &failed, TMessageList *messages,
                            std::string_view keySuffix, std::string_view frenchDefault,
                            const std::vector<Variant> &arguments) const;
    // The same with the arguments made into values only when a message is written.
    template <class... Args>
    bool AddCheckMessageArgs(bool condition, bool &failed, TMessageList *messages,
                             std::string_view keySuffix, std::string_view frenchDefault,
                             const Args &...arguments) const {
        if (!condition)
            return false;
        if (!messages) {
            failed = true;
            return true;
        }
        return AddCheckMessageFmt(true, failed, messages, keySuffix, frenchDefault,
                                  {MessageArgument(arguments)...});
    }

    // ---- virtual operations ---------------------------------------------------------------------
    // Each kind overrides what it needs and calls the base first where the base does something.
    virtual void InitProperties(bool allInherited);
    virtual void InitExtra(bool followModel);
    virtual void Init(TElement *parent);
    // A key line of the element's block (views into the file's text, the value unescaped).
    virtual bool ReadProperty(std::string_view key, std::string_view text);
    virtual bool ReadLegacyProperty(const std::string &key, const std::string &text);
    virtual void FillLibraryRecord(TLibraryRecord &record);
    virtual void AdjustLibraryRecord(TLibraryRecord &record);
    virtual bool IsLibraryElement() const { return false; }
    virtual int AddToLibrary(int parentHandle);
    virtual bool CanReference(const TElement &element) const;
    virtual void WriteLinks(const std::string &indent, TextFileWriter &file) const;
    virtual void WriteProperties(const std::string &indent, TextFileWriter &file) const;
    // Effective values of every copied property into dest (same class); never inherited there.
    virtual void CopyValuesTo(TElement &dest) const;
    virtual void CopyExtraTo(TElement &dest) const;
    virtual TElementType CountKind(TKindCounts &counts) const;
    virtual bool AcceptsChildKind(int normIndex, TElementType kind) const;
    virtual std::string EditorFormClass() const { return "TfmElement"; }
    TElementClass ElementClass() const { return ElementType(); }
    virtual std::string DisplayName() const;
    virtual TElementType ElementType() const { return eltElement; }
    // The cache is mutable: resetting it changes no input.
    virtual void ResetCache() const { m_cachedH = -1; }
    virtual void UnlinkFromModel();
    virtual void ResetToModel();
    virtual void UnlinkAllDerived();
    virtual void AfterModelLink() {}
    virtual void AfterInsert(bool /*withDefaults*/) {}
    virtual void AfterRead(bool /*isModel*/) {}
    virtual void AfterMovedToTrash() {}
    virtual void AfterRestore() {}
    virtual bool CheckSelf(int normIndex, TMessageList *messages) const;
    virtual int CheckTree(int normIndex, TMessageList *messages);
    virtual TElement *OwningEnvelope() const;
    virtual int SurfaceClass() const { return SurfaceClassNone; }
    virtual int SurfaceClassSeenFrom(const TElement *zone) const;
    // The Italian limit U the element exceeds; -1 when it complies or no limit applies. The
    // Italian rules live with the building code (building/italian.h), as functions over the tree.
    virtual long double ItalianULimit() const { return -1; }
    virtual long double ItalianWindowULimit() const { return -1; }
    virtual void AfterLoadResolve();
    virtual TElement *SetReferenceByName(const std::string &name);
    virtual TElement *SetReference(TElement *element);
    virtual void RefreshEditor();
    virtual void RefreshEditorCaption();
    virtual void CollectDescendants(TElementList &list) const;
    virtual void CollectGlazings(TGlazingRefs &list, bool activeOnly);
    virtual void CollectMaterials(TMaterialRefs &list, bool activeOnly);
    virtual int AddTreeToLibrary(int parentHandle);
    virtual bool RelatesToZone(const TElement & /*zone*/) { return false; }
    virtual int CountZoneElements(const TElementList & /*zones*/) { return 0; }
    virtual long double RoofLoss(int /*month*/, const TElement * /*zone*/) const { return 0; }
    virtual long double WallLoss(int /*month*/, const TElement * /*zone*/) const { return 0; }
    virtual long double FloorLoss(int /*month*/, const TElement * /*zone*/) const { return 0; }
    // Whether the loss filed under a surface class (RoofLoss, FloorLoss, WallLoss) is the element's
    // HeatLoss rather than nothing, so that a month's balance need not work the loss out twice.
    virtual bool FilesLossAs(int /*surfaceClass*/) const { return false; }
    virtual bool CanAddChild(std::optional<TElementType> kind) const;
    virtual void RefreshTree();
    virtual void WriteSBEM(TElement *context, TSBEMDataWriterCustom &writer) const;
    virtual void WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom & /*writer*/,
                                 bool & /*continueWalk*/) const {}
    virtual void ReadSBEMProperty(const std::string & /*key*/, const std::string & /*value*/,
                                  TSBEMDataReaderCustom & /*reader*/) {}
    // What the building's UK export asks of the systems it orders: the hot-water generator a
    // solar collector feeds (nullptr: none), and whether an HVAC system ventilates mechanically.
    virtual const TElement *SBEMServedGenerator() const { return nullptr; }
    virtual bool SBEMHasMechVentilation() const { return false; }
    // The element as the zones' heat balance reads it (building/envelope_contract.h): an
    // envelope, a component, a window; nullptr when it is none. A virtual call where a cast
    // across the class tree would be asked for every element in every month.
    virtual const IZoneEnvelope *ZoneEnvelope() const { return nullptr; }
    virtual const IZoneItem *ZoneItem() const { return nullptr; }
    virtual const IZoneWindow *ZoneWindow() const { return nullptr; }
    // Calculation queries. They change no input: an element that caches a result keeps it in a
    // mutable member (m_cachedH), reset by the calculation entry points.
    virtual long double TransmissionCoefficient() const { return 0; }
    virtual long double VentilationRate(int /*month*/) const { return 0; }
    virtual long double MeanU() const { return 0; }
    virtual long double ReductionFactor(int /*month*/) const { return 1; }
    virtual long double MeanReductionFactor() const;
    // The mean of ReductionFactor over the months first to last (last may be before first).
    long double MeanReductionFactorOver(int first, int last) const;
    virtual long double UValue() const { return 0; }
    virtual long double HeatLoss(int /*month*/, const TElement * /*zone*/) const { return 0; }
    virtual long double OwnHeatLoss(int month) const { return HeatLoss(month, this); }
    virtual long double HeatGains(int /*month*/) const { return 0; }
    virtual long double SolarGains(int /*month*/) const { return 0; }
    virtual long double ShadedFractionDetail(int month, long double &horizon, long double &overhang,
                                             long double &fins) const;
    virtual long double ShadedFraction(int month) const;
    virtual void ConvertLegacyMaterialCodes();
    virtual std::string NormLabel() const { return {}; }
    virtual int BoundaryClass() const { return 2; }
    virtual std::string HtmlSummary() const { return {}; }

protected:
    mutable long double m_cachedH = -1;

private:
    friend class TElementReader;

    // CheckTree under the norm it asked the data module for once.
    int CheckSubtree(int norm, TMessageList *messages);
    static TElement &Adopt(std::unique_ptr<TElement> object, TElement &parent);
    static TElement &CreateChild(std::unique_ptr<TElement> object, TElement &parent,
                                 TElement *model,
                                 const std::function<std::string(TElement &)> &name);
    // Init, model link when accepted, new GUID, property values (inherited when linked).
    void Prepare(TElement *parent, TElement *model, bool isModel);
    static void FindByNameIn(TElement &element, std::string_view base, std::uint64_t number,
                             bool inTrash, const TElement *ignore, TElement *&found);
    void DetachFromModel();
    void DropReferrer(TElement *referrer);
    void AddDerived(TElement &element);
    std::unique_ptr<TElement> TakeFrom(std::vector<std::unique_ptr<TElement>> &list);
    template <class Tag> int Checked(const PropId<Tag> &id) const;
    // Get of the property p of handle id, once its handle is checked.
    template <class Tag>
    [[gnu::noinline]] typename Tag::Value Resolved(const PropId<Tag> &id,
                                                   const TZorvProperty &p) const;
    [[noreturn]] void BadHandle() const;
    [[noreturn]] void RefuseSetter(const PropDecl &decl) const;
    // Get of an uncertain input during an uncertainty run.
    long double DrawnReal(PropId<Real> id) const;
    long double DrawnReal(TDrawSource &draws, PropId<Real> id) const;

    std::string m_guid;
    std::vector<std::unique_ptr<TElement>> m_children;
    TElementList m_referrers;
    TElementList m_derived;
    TElement *m_reference = nullptr;
    std::vector<std::unique_ptr<TElement>> m_trash;
    TElement *m_parent = nullptr;
    std::string m_name;
    bool m_modified = false;
    TElement *m_model = nullptr;
    IEditorForm *m_editorForm = nullptr;
    bool m_isModel = false;
    std::string m_pendingReference;
    int m_libraryHandle = 0;
    std::uint64_t m_serial = 0;
    std::vector<TZorvProperty> m_props;
    // Props(), kept where the properties are made (InitProperties) for the handle check of every
    // read: a virtual call per read costs as much as the rest of the read.
    const PropTable *m_table = nullptr;
};

// While it lives, names looked up over its root (SetReferenceByName, RestoreReferences) come
// from one index of the tree instead of a walk each: for the many references resolved after a
// load. The index is built at the first look-up and again after any element of any tree was
// added, removed, moved to or from a trash, destroyed or renamed.
class TNameIndexScope {
public:
    explicit TNameIndexScope(TElement &root);
    ~TNameIndexScope();
    TNameIndexScope(const TNameIndexScope &) = delete;
    TNameIndexScope &operator=(const TNameIndexScope &) = delete;

    // What TElement::FindByName(root, name, false) finds, from the index of a scope over root
    // when there is one.
    static TElement *Find(TElement &root, const std::string &name);

private:
    class TIndex;
    TElement *FindHere(const std::string &name);

    TElement &m_root;
    TNameIndexScope *m_outer;
    std::unique_ptr<TIndex> m_index;
    std::uint64_t m_indexedAt = 0;
};

// While it lives, the references named in blocks read into an open project (FindPendingReference)
// are looked up in the subtrees of the elements just read before the rest of the root: imported
// zones bind to their own elements, not to the project's elements of the same names.
class TResolveFirstIn {
public:
    explicit TResolveFirstIn(TElementList elements);
    ~TResolveFirstIn();
    TResolveFirstIn(const TResolveFirstIn &) = delete;
    TResolveFirstIn &operator=(const TResolveFirstIn &) = delete;

private:
    friend TElement *FindPendingReference(TElement &root, const std::string &name);
    TElementList m_elements;
    TResolveFirstIn *m_outer;
};

// The element a reference read from a file names: in the innermost TResolveFirstIn's elements
// first, then over the root as TNameIndexScope::Find.
TElement *FindPendingReference(TElement &root, const std::string &name);

// ---- kind classes ------------------------------------------------------------------------------

// The base of a kind's class: answers the class's own property table (Derived::Table, which
// extends Base's) and its kind, so each class writes neither by hand.
//
//   class TElemZone : public TKind<TElemZone, TElement, eltElemZone> {
//   public:
//       static constexpr PropDecl Decls[] = {Real("Volume_net", "0")};
//       static constexpr PropTable Table{TElement::Table, Decls};
//   };
template <class Derived, class Base, TElementType Kind> class TKind : public Base {
public:
    using Base::Base;
    const PropTable &Props() const override {
        static_assert(TableFault(Derived::Table).empty(),
                      "the property table has a key read twice or a default not of its type; "
                      "TableFault(Table) names which");
        return Derived::Table;
    }
    TElementType ElementType() const override { return Kind; }
};

// The element as kind class T (or nullptr): a table that extends T's belongs to a class derived
// from T, as Get's handle check takes it. A downcast without a search of the class tree, for code
// asked for every element in every month of a calculation.
template <class T, class E> T *KindCast(E *element) {
    static_assert(std::is_base_of_v<TElement, std::remove_const_t<T>>);
    return element && element->Props().Extends(std::remove_const_t<T>::Table)
               ? static_cast<T *>(element)
               : nullptr;
}

// ---- property accessors -------------------------------------------------------------------------

template <class Tag> int TElement::Checked(const PropId<Tag> &id) const {
    // A handle of another class's table would read a foreign slot. Most handles are of the
    // element's own table, the rest of a base table: one compare, else one look into the chain.
    // No table is kept before the properties are made, and then there are none to read.
    const PropTable *table = m_table;
    if (!table || (table != id.Table && !table->Extends(*id.Table)) ||
        static_cast<std::size_t>(id.Index) >= m_props.size())
        BadHandle();
    return id.Index;
}

template <class Tag> typename Tag::Value TElement::Get(const PropId<Tag> &id) const {
    const TZorvProperty &p = m_props[static_cast<std::size_t>(Checked(id))];
    if constexpr (std::is_same_v<Tag, Real> || std::is_same_v<Tag, Int>) {
        // Most reads: a number of the property's type held by the element itself, and no draw
        // to consider (no uncertainty run active anywhere, or not an uncertain input). Any other
        // goes through the whole getter, out of line.
        if (!(m_model && p.Inherited) &&
            !(std::is_same_v<Tag, Real> && TOverrideStore::AnyActive() && id.Decl->Uncertain))
            if (const auto *value = std::get_if<typename Tag::Value>(&p.Value.v))
                return *value;
        return Resolved(id, p);
    } else {
        return Resolved(id, p);
    }
}

template <class Tag>
typename Tag::Value TElement::Resolved(const PropId<Tag> &id, const TZorvProperty &p) const {
    if constexpr (std::is_same_v<Tag, Real>) {
        // Outside an uncertainty run no override key is built, and while no run is active
        // anywhere the services are not asked.
        if (id.Decl->Uncertain && TOverrideStore::AnyActive()) {
            // The draws given to the calculation open on this thread come first; else those of
            // the services' run, if one is active.
            if (TDrawSource *draws = TDrawSource::Current())
                return DrawnReal(*draws, id);
            if (HasServices() && Services().OverridesActive())
                return DrawnReal(id);
        }
    }
    if (m_model && p.Inherited)
        return m_model->Get(id);
    return Tag::Load(p.Value, id.Decl->Fallback());
}

template <class Tag> typename Tag::Item TElement::GetItem(PropId<Tag> id, std::size_t i) const {
    static_assert(IsListType(Tag::Type), "GetItem reads list properties");
    const TZorvProperty &p = m_props[static_cast<std::size_t>(Checked(id))];
    if (m_model && p.Inherited)
        return m_model->GetItem(id, i);
    if (p.Value.IsArray() && i < p.Value.Items().size()) {
        typename Tag::Item item{};
        if (Tag::LoadItem(p.Value.Items()[i], item))
            return item;
    }
    return Get(id).at(i);
}

template <class Tag> std::size_t TElement::GetCount(PropId<Tag> id) const {
    static_assert(IsListType(Tag::Type), "GetCount reads list properties");
    const TZorvProperty &p = m_props[static_cast<std::size_t>(Checked(id))];
    if (m_model && p.Inherited)
        return m_model->GetCount(id);
    if (p.Value.IsArray())
        return p.Value.Items().size();
    return Get(id).size();
}

template <class Tag>
void TElement::Set(PropId<Tag> id, const typename Tag::Value &value, TSet flags) {
    if (!id.Decl->Settable())
        RefuseSetter(*id.Decl);
    SetPropertyVariant(Checked(id), HasFlag(flags, TSet::FromModel) ? Variant() : Tag::Store(value),
                       flags);
}

} // namespace calv
