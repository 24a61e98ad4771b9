/*
 * Implements the base node of the building tree: creation, names, references, trash, model links,
 * copies, editors and checks. A parent owns its children and its trash, while references and model
 * links are raw pointers kept in both directions and undone by the destructor. A new child is
 * attached, prepared, named and then announced through Services; an active element that leaves is
 * taken from its parent's list, cut from outside references and then reported. Changes to the tree
 * and to names bump a per-thread counter that tells the cached name index when to rebuild. Kinds
 * adapt the behaviour by overriding virtual operations whose defaults here do little or nothing.
 */
#include "core/element.h"

#include "core/plausible.h"
#include "core/table_cache.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <limits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace calv {

namespace {

// Counts the changes of which elements a tree holds and of their names: an index of names
// built before the last one is stale.
thread_local std::uint64_t t_treeChanges = 0;

void TreeChanged() {
    ++t_treeChanges;
}

// A list holds an element once. Elements go in about the order they came and a tree is freed
// last child first, so the search from the back finds each at the end, where erasing moves
// nothing: freeing many elements of one model stays linear.
void EraseLink(TElementList &list, const TElement *element) {
    const auto it = std::find(list.rbegin(), list.rend(), element);
    // The base of a reverse iterator points one past its item, hence the step first: for the last
    // item, rbegin().base() is end(), while next(rbegin()).base() is the item itself.
    if (it != list.rend())
        list.erase(std::next(it).base());
}

// From the back: a block read with status -1 is the last child when it goes to the trash, and
// a file of many such blocks must not make reading quadratic.
bool Holds(const std::vector<std::unique_ptr<TElement>> &list, const TElement *element) {
    return std::any_of(list.rbegin(), list.rend(),
                       [&](const auto &p) { return p.get() == element; });
}

// Undoes the attachment of an element that failed half-way through its construction.
void DropChild(std::vector<std::unique_ptr<TElement>> &children, TElement *child) {
    const auto it = std::find_if(children.begin(), children.end(),
                                 [&](const auto &p) { return p.get() == child; });
    if (it != children.end()) {
        // Erasing destroys the child, and its destructor takes it off the list of a model or
        // reference it had already joined.
        children.erase(it);
        TreeChanged();
    }
}

} // namespace

// ---- construction and destruction ------------------------------------------------------------

TElement::~TElement() {
    // The member is cleared before Release, so code that runs while the window goes finds no
    // editor here.
    if (IEditorForm *form = m_editorForm) {
        m_editorForm = nullptr;
        try {
            form->Release();
        } catch (...) {
            // A window that fails to go must not stop the element from going.
        }
    }
    // Links are undone from both ends. This element leaves the lists of its target and its model,
    // and those pointing here get null without being told, since raw pointers would otherwise
    // dangle.
    if (m_reference)
        EraseLink(m_reference->m_referrers, this);
    m_reference = nullptr;
    for (TElement *r : m_referrers)
        r->m_reference = nullptr;
    m_referrers.clear();
    if (m_model)
        EraseLink(m_model->m_derived, this);
    m_model = nullptr;
    for (TElement *d : m_derived)
        d->m_model = nullptr;
    m_derived.clear();
    // Last first: see EraseLink.
    while (!m_children.empty())
        m_children.pop_back();
    while (!m_trash.empty())
        m_trash.pop_back();
    // An index built earlier may hold a pointer to this element or to one of its subtree, so it
    // must count as stale.
    TreeChanged();
}

// Gives the object to the parent before it is prepared. The reference stays valid, as moving the
// unique_ptr does not move the element. From here on a failed construction has to be undone with
// DropChild.
TElement &TElement::Adopt(std::unique_ptr<TElement> object, TElement &parent) {
    if (!object)
        throw Error("No element to create");
    if (parent.m_isModel)
        throw std::logic_error("a model element holds no children");
    TElement &e = *object;
    parent.m_children.push_back(std::move(object));
    TreeChanged();
    return e;
}

// Sets up a bare object in a fixed order: parent and serial, then the model link, then the
// properties, which need to know whether they follow a model. A model refused by AcceptsModel
// raises no error; the element is just set up without a link.
void TElement::Prepare(TElement *parent, TElement *model, bool isModel) {
    Init(parent);
    m_isModel = isModel;
    const bool linked = model && AcceptsModel(*model);
    if (linked)
        model->AddDerived(*this);
    m_guid = NewGuidText();
    InitProperties(linked);
    InitExtra(linked);
}

// Common path of the creators that take a parent. Subscribers are told last, when links, values
// and name are in place. If a step inside the try throws, the half-made child is dropped and the
// error goes on to the caller. An error out of ElementAdded comes after that and leaves the child
// in the tree.
TElement &TElement::CreateChild(std::unique_ptr<TElement> object, TElement &parent, TElement *model,
                                const std::function<std::string(TElement &)> &name) {
    TElement &e = Adopt(std::move(object), parent);
    try {
        e.Prepare(&parent, model, false);
        // The name may depend on the tree the element now belongs to.
        e.m_name = name(e);
        TreeChanged();
        if (model)
            e.AfterModelLink();
    } catch (...) {
        DropChild(parent.m_children, &e);
        throw;
    }
    Services().ElementAdded(&parent, e);
    return e;
}

TElement &TElement::Create(TElementType kind, TElement &parent, const std::string &name) {
    return Create(Services().Kinds().NewObject(kind), parent, name);
}

TElement &TElement::Create(std::unique_ptr<TElement> object, TElement &parent,
                           const std::string &name) {
    return CreateChild(std::move(object), parent, nullptr, [&](TElement &) { return name; });
}

std::unique_ptr<TElement> TElement::CreateRoot(TElementType kind, const std::string &name) {
    return CreateRoot(Services().Kinds().NewObject(kind), name);
}

// The caller owns the root. Its name is taken as given, with no search for duplicates, as nothing
// else is in the tree yet.
std::unique_ptr<TElement> TElement::CreateRoot(std::unique_ptr<TElement> object,
                                               const std::string &name) {
    if (!object)
        throw Error("No element to create");
    object->Prepare(nullptr, nullptr, false);
    object->m_name = name;
    Services().ElementAdded(nullptr, *object);
    return object;
}

TElement &TElement::CreateDefault(TElementType kind, TElement &parent) {
    // The root is asked of the new element, whose parent is set by then, so the name is made
    // unique over the whole tree it joined.
    return CreateChild(Services().Kinds().NewObject(kind), parent, nullptr,
                       [](TElement &e) { return UniqueName(e.Root(), e.DisplayName()); });
}

TElement &TElement::CreateFromModel(TElement &parent, TElement &model, const std::string &name) {
    return CreateChild(
        Services().Kinds().NewObject(model.ElementType()), parent, &model,
        [&](TElement &e) { return UniqueName(e.Root(), name.empty() ? e.DisplayName() : name); });
}

// Keeps the name exactly as given, even when another element bears it, where CreateFromModel would
// raise the suffix.
TElement &TElement::CreateFromModelNamed(TElement &parent, TElement &model,
                                         const std::string &name) {
    return CreateChild(Services().Kinds().NewObject(model.ElementType()), parent, &model,
                       [&](TElement &) { return name; });
}

std::unique_ptr<TElement> TElement::CreateModel(TElementType kind, const std::string &name) {
    auto m = Services().Kinds().NewObject(kind);
    m->Prepare(nullptr, nullptr, true);
    // A model is its own root: the name stays as given.
    m->m_name = name.empty() ? m->DisplayName() : UniqueName(*m, name);
    return m;
}

// Builds a free-standing model from the element's values. The caller owns it, and the element is
// not linked to it here. The last loop reads both elements by the same index, which only makes
// sense when they share one property table.
std::unique_ptr<TElement> TElement::CreateModelFrom(TElement &element) {
    auto m = Services().Kinds().NewObject(element.ElementType());
    m->Prepare(nullptr, nullptr, true);
    m->m_name = m->DisplayName();
    element.CopyValuesTo(*m);
    element.CopyExtraTo(*m);
    // Linked to the model, the element will show all of its values, those kept out of copies
    // too.
    if (&m->Props() == &element.Props())
        for (int i = 0; i < std::min(m->PropertyCount(), element.PropertyCount()); ++i)
            if (!m->Props().At(i).Copied())
                m->SetPropertyValue(m->Property(i), element.EffectiveValue(i),
                                    m->Props().At(i).Type);
    return m;
}

void TElement::Init(TElement *parent) {
    m_parent = parent;
    // Gaining a child counts as a change of the parent.
    if (parent)
        parent->m_modified = true;
    m_serial = Services().NextElementSerial();
    ResetCache();
}

void TElement::InitExtra(bool /*followModel*/) {}

// ---- tree queries ----------------------------------------------------------------------------

TElement &TElement::Root() {
    TElement *e = this;
    while (e->m_parent)
        e = e->m_parent;
    return *e;
}

const TElement &TElement::Root() const {
    const TElement *e = this;
    while (e->m_parent)
        e = e->m_parent;
    return *e;
}

TElement *TElement::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

// Looks only at the direct parent's trash: an element deeper inside a trashed subtree answers
// false, although its ancestor lies there.
bool TElement::IsInTrash() const {
    return m_parent && Holds(m_parent->m_trash, this);
}

bool TElement::IsWithin(const TElement &element) const {
    for (const TElement *e = this; e; e = e->m_parent)
        if (e == &element)
            return true;
    return false;
}

// Differs from IsWithin in that an element lying in a trash below this one does not count. The
// match is tested before the trash, so this element may itself be in its parent's trash and still
// contain its own subtree, which CutReferencesInto relies on.
bool TElement::SubtreeContains(const TElement &element) const {
    for (const TElement *e = &element; e; e = e->m_parent) {
        if (e == this)
            return true;
        if (e->IsInTrash())
            return false;
    }
    return false;
}

// The search starts with the element itself, so a zone is its own owning zone. Null when there is
// no zone on the way up.
TElement *TElement::OwningZone() const {
    for (TElement *e = const_cast<TElement *>(this); e; e = e->m_parent)
        if (e->IsA(eltElemZone))
            return e;
    return nullptr;
}

bool TElement::BelongsToOtherZone(const TElement &zone) const {
    const TElement *own = OwningZone();
    return own && own != &zone;
}

// Leaves out the element itself and the trash. Two children, one of them with a child of its own,
// give (1 + 1) + (1 + 0) = 3.
int TElement::CountDescendants() const {
    int n = 0;
    for (const auto &c : m_children)
        n += 1 + c->CountDescendants();
    return n;
}

void TElement::CountKindsInTree(TKindCounts &counts) const {
    CountKind(counts);
    CountKindsBelow(counts);
}

void TElement::CountKindsBelow(TKindCounts &counts) const {
    for (const auto &c : m_children)
        c->CountKindsInTree(counts);
}

bool TElement::AnyModified() const {
    if (m_modified)
        return true;
    for (const auto &c : m_children)
        if (c->AnyModified())
            return true;
    // Elements in the trash belong to the document as well, so a change there counts.
    for (const auto &c : m_trash)
        if (c->AnyModified())
            return true;
    return false;
}

void TElement::MarkModifiedAndNotify() {
    m_modified = true;
    Services().ElementChanged(*this);
}

void TElement::ClearModifiedTree() {
    m_modified = false;
    for (const auto &c : m_children)
        c->ClearModifiedTree();
    for (const auto &c : m_trash)
        c->ClearModifiedTree();
}

void TElement::ResetCachesTree() const {
    ResetCache();
    for (const auto &c : m_children)
        c->ResetCachesTree();
    for (const auto &c : m_trash)
        c->ResetCachesTree();
}

// ---- names -----------------------------------------------------------------------------------

namespace {

// Stops at the largest number instead of wrapping to 0, which NameWithSuffix would write as the
// bare base.
std::uint64_t NextSuffix(std::uint64_t n) {
    return n == std::numeric_limits<std::uint64_t>::max() ? n : n + 1;
}

// "Mur", 0 -> "Mur"; "Mur", 3 -> "Mur.3".
std::string NameWithSuffix(std::string_view base, std::uint64_t n) {
    std::string name(base);
    if (n != 0) {
        name += '.';
        name += std::to_string(n);
    }
    return name;
}

// The name is already base with suffix n written the plain way ("Mur.07" is not).
bool IsNameWithSuffix(std::string_view name, std::string_view base, std::uint64_t n) {
    if (n == 0)
        return name == base;
    // A 64-bit number has at most 20 decimal digits, so to_chars cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const std::string_view suffix(digits, static_cast<std::size_t>(end - digits));
    // For "Mur.3" the length is 3 + 1 + 1. Comparing the pieces in place avoids building a string
    // at each element of the walk.
    return name.size() == base.size() + 1 + suffix.size() && name.substr(0, base.size()) == base &&
           name[base.size()] == '.' && name.substr(base.size() + 1) == suffix;
}

// The candidate is split again at every element met, as the suffix it carries may change.
void UniqueNameIn(const TElement &e, std::string &candidate, const TElement *ignore) {
    std::string_view base, baseE;
    std::uint64_t n = 0, nE = 0;
    SplitNameSuffix(candidate, base, n);
    SplitNameSuffix(e.Name(), baseE, nE);
    bool raised = false;
    // Goes one above any equal or larger suffix and does not look for gaps: "Mur" meeting "Mur.4"
    // becomes "Mur.5", even if "Mur.1" is free. For one base the number only grows, so elements
    // already passed cannot clash again and a single walk is enough.
    if (&e != ignore && nE >= n && SameText(base, baseE)) {
        n = NextSuffix(nE);
        raised = true;
    }
    // Also rewrites a suffix not in the plain form, clash or not: "Mur.2.0" splits into "Mur.2"
    // and 0 and becomes "Mur.2", so the next element is compared with a new base.
    if (raised || !IsNameWithSuffix(candidate, base, n))
        candidate = NameWithSuffix(base, n); // built before base, a view of it, goes
    for (const auto &c : e.Children())
        UniqueNameIn(*c, candidate, ignore);
    // Names in the trash count as taken, so that an element restored later does not find its name
    // given to another.
    for (const auto &c : e.Trash())
        UniqueNameIn(*c, candidate, ignore);
}

} // namespace

std::string TElement::UniqueName(const TElement &root, const std::string &candidate,
                                 const TElement *ignore) {
    std::string result = candidate;
    UniqueNameIn(root, result, ignore);
    return result;
}

// Depth first, an element before its children and active children before the trash; the first
// match ends the walk. The suffix is compared as a number and the base with SameText. The caller
// must pass found as null, since a value left in it would stop the search after the first child.
void TElement::FindByNameIn(TElement &element, std::string_view base, std::uint64_t number,
                            bool inTrash, const TElement *ignore, TElement *&found) {
    std::string_view b;
    std::uint64_t n = 0;
    SplitNameSuffix(element.m_name, b, n);
    if (&element != ignore && n == number && SameText(b, base)) {
        found = &element;
        return;
    }
    for (const auto &c : element.m_children) {
        FindByNameIn(*c, base, number, inTrash, ignore, found);
        if (found)
            return;
    }
    if (inTrash)
        for (const auto &c : element.m_trash) {
            FindByNameIn(*c, base, number, inTrash, ignore, found);
            if (found)
                return;
        }
}

TElement *TElement::FindByName(TElement &root, const std::string &name, bool inTrash) {
    std::string_view base;
    std::uint64_t number = 0;
    SplitNameSuffix(name, base, number);
    TElement *found = nullptr;
    FindByNameIn(root, base, number, inTrash, nullptr, found);
    return found;
}

// Unlike a plain search of the active elements, this looks in the trash too, in keeping with
// UniqueName. Passing the element being renamed as ignore keeps it from clashing with itself.
bool TElement::NameExists(TElement &root, const std::string &name, const TElement *ignore) {
    std::string_view base;
    std::uint64_t number = 0;
    SplitNameSuffix(name, base, number);
    TElement *found = nullptr;
    FindByNameIn(root, base, number, true, ignore, found);
    return found != nullptr;
}

// ---- name index scope ------------------------------------------------------------------------

namespace {

// The scopes of a thread form a stack linked through m_outer, so they must be destroyed in the
// reverse order of their creation.
thread_local TNameIndexScope *t_innermostScope = nullptr;

} // namespace

// The active elements by a hash of (base, number) of their names, the first of FindByName's
// walk kept for each. A hit is checked against the element's name as it is now; two names that
// share a hash leave the answer to the walk.
class TNameIndexScope::TIndex {
public:
    explicit TIndex(TElement &root) : m_root(root) {
        // An open table at most half full, sized for every element at once: no node per
        // element and no rehash while the tree is added.
        std::size_t size = 16;
        // For 20 elements the size goes 16, 32, 64 and stops, being at least 40. It stays a power
        // of two, which the mask in SlotOf needs.
        for (const std::size_t count = CountTree(root); size < 2 * count;)
            size *= 2;
        m_slots.resize(size);
        AddTree(root);
    }

    // A free slot is a sure miss, because AddTree enters the hash of each active element. A taken
    // slot proves only that the hashes agree, so the name is compared as well, and the full walk
    // decides when it differs.
    TElement *Find(const std::string &name) const {
        std::string_view base;
        std::uint64_t n = 0;
        SplitNameSuffix(name, base, n);
        const TSlot &slot = SlotOf(Hash(base, n));
        if (!slot.Element)
            return nullptr;
        if (Holds(*slot.Element, base, n))
            return slot.Element;
        return TElement::FindByName(m_root, name, false);
    }

private:
    // Bases that SameText calls equal must have equal TextHash values, or Find would miss a name
    // that the walk finds. The product with n + 1 sets "Mur.1" and "Mur.2" apart.
    static std::uint64_t Hash(std::string_view base, std::uint64_t n) {
        return TextHash{}(base) ^ ((n + 1) * 0x9E3779B97F4A7C15ull);
    }

    static bool Holds(const TElement &e, std::string_view base, std::uint64_t n) {
        std::string_view b;
        std::uint64_t en = 0;
        SplitNameSuffix(e.Name(), b, en);
        return en == n && SameText(b, base);
    }

    static std::size_t CountTree(const TElement &e) {
        std::size_t n = 1;
        for (const auto &c : e.Children())
            n += CountTree(*c);
        return n;
    }

    void AddTree(TElement &e) {
        std::string_view base;
        std::uint64_t n = 0;
        SplitNameSuffix(e.Name(), base, n);
        const std::uint64_t hash = Hash(base, n);
        TSlot &slot = SlotOf(hash);
        if (!slot.Element) // the first of the walk is kept
            slot = {hash, &e};
        for (const auto &c : e.Children())
            AddTree(*c);
    }

    struct TSlot {
        std::uint64_t Hash = 0;
        TElement *Element = nullptr; // null: free
    };

    // The slot holding the hash, else the free slot where it would go.
    const TSlot &SlotOf(std::uint64_t hash) const {
        // With a power of two as size, this mask does the work of a remainder: size 64 gives mask
        // 63 and indices 0 to 63.
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = static_cast<std::size_t>(hash ^ (hash >> 29)) & mask;
        // Steps to the next slot, round the end, past entries with another hash. The loop ends
        // because at least half of the slots stay free.
        while (m_slots[i].Element && m_slots[i].Hash != hash)
            i = (i + 1) & mask;
        return m_slots[i];
    }
    TSlot &SlotOf(std::uint64_t hash) {
        return const_cast<TSlot &>(std::as_const(*this).SlotOf(hash));
    }

    TElement &m_root;
    std::vector<TSlot> m_slots;
};

TNameIndexScope::TNameIndexScope(TElement &root) : m_root(root), m_outer(t_innermostScope) {
    t_innermostScope = this;
}

TNameIndexScope::~TNameIndexScope() {
    t_innermostScope = m_outer;
}

// The index is built at the first search, not when the scope opens, and again after any counted
// change. It pays when many searches follow one another on a tree at rest; a rename or a new
// element between two searches costs a full rebuild.
TElement *TNameIndexScope::FindHere(const std::string &name) {
    if (!m_index || m_indexedAt != t_treeChanges) {
        m_index = std::make_unique<TIndex>(m_root);
        m_indexedAt = t_treeChanges;
    }
    return m_index->Find(name);
}

TElement *TNameIndexScope::Find(TElement &root, const std::string &name) {
    // The innermost scope opened for this very root answers; scopes of other roots are passed
    // over. Without a match the plain walk does the search, so callers need not know whether a
    // scope is open.
    for (TNameIndexScope *s = t_innermostScope; s; s = s->m_outer)
        if (&s->m_root == &root)
            return s->FindHere(name);
    return TElement::FindByName(root, name, false);
}

namespace {

thread_local TResolveFirstIn *t_resolveFirst = nullptr;

} // namespace

// Holds raw pointers, so the listed elements must live as long as the scope. Nesting works as for
// TNameIndexScope, except that only the innermost list is consulted.
TResolveFirstIn::TResolveFirstIn(TElementList elements)
    : m_elements(std::move(elements)), m_outer(t_resolveFirst) {
    t_resolveFirst = this;
}

TResolveFirstIn::~TResolveFirstIn() {
    t_resolveFirst = m_outer;
}

// Gives the listed elements and their active subtrees precedence, in list order, over an element
// of the same name elsewhere under root. A name not found there is searched in the whole tree.
TElement *FindPendingReference(TElement &root, const std::string &name) {
    if (t_resolveFirst)
        for (TElement *e : t_resolveFirst->m_elements)
            if (TElement *found = TElement::FindByName(*e, name, false))
                return found;
    return TNameIndexScope::Find(root, name);
}

// Stores the name as given; a caller who needs it unique has to ask UniqueName first. The counter
// is bumped before the notice, so a subscriber that looks up the new name gets a rebuilt index.
void TElement::Rename(const std::string &name) {
    m_modified = true;
    m_name = name;
    TreeChanged();
    Services().ElementChanged(*this);
}

// ---- identity --------------------------------------------------------------------------------

TElement *TElement::FindByGuid(const std::string &guid, int flags) const {
    // An empty text would otherwise match any element whose own guid is empty.
    if (guid.empty())
        return nullptr;
    // Compares each child before its subtree; the element itself is not compared. The flags go
    // down with the recursion, so the trash of deeper levels is searched only when GuidRecursive
    // and GuidInTrash are both set.
    const auto search = [&](const std::vector<std::unique_ptr<TElement>> &list) -> TElement * {
        for (const auto &c : list) {
            if (SameText(c->m_guid, guid))
                return c.get();
            if (flags & GuidRecursive)
                if (TElement *found = c->FindByGuid(guid, flags))
                    return found;
        }
        return nullptr;
    };
    if (TElement *found = search(m_children))
        return found;
    if (flags & GuidInTrash)
        return search(m_trash);
    return nullptr;
}

// ---- references ------------------------------------------------------------------------------

void TElement::DropReferrer(TElement *referrer) {
    EraseLink(m_referrers, referrer);
}

// The one place that keeps m_reference and the target's list of referrers in step. The old link is
// gone before the old target's editor reloads, so the form no longer sees this element among the
// referrers. CanReference is not asked here: callers that need the check make it first. Null
// simply cuts the link.
TElement *TElement::SetReference(TElement *element) {
    if (TElement *old = m_reference) {
        old->DropReferrer(this);
        m_reference = nullptr;
        old->RefreshEditor();
    }
    m_reference = element;
    if (element) {
        element->m_referrers.push_back(this);
        element->RefreshEditor();
    }
    return m_reference;
}

// With no open building, or no active element of that name, null goes to SetReference and the
// present reference is cut.
TElement *TElement::SetReferenceByName(const std::string &name) {
    TElement *building = Services().Building();
    return SetReference(building ? TNameIndexScope::Find(*building, name) : nullptr);
}

// The base refuses all targets. A kind that does not override this gets no reference back from
// RestoreReferences and none from Duplicate.
bool TElement::CanReference(const TElement & /*element*/) const {
    return false;
}

// Cuts the links that cross the border of root's subtree, in both directions, and leaves those
// with both ends inside. Referrers from outside lose the link with no name kept, while an outgoing
// link leaves its target's name behind for RestoreReferences.
void TElement::CutReferencesInto(const TElement &root) {
    const TElementList referrers = m_referrers; // SetReference edits the list
    for (TElement *r : referrers)
        if (!root.SubtreeContains(*r))
            r->SetReference(nullptr);
    if (m_reference) {
        if (root.SubtreeContains(*m_reference)) {
            // The link still stands, so a name kept from an earlier cut no longer applies.
            m_pendingReference.clear();
        } else {
            m_pendingReference = m_reference->m_name;
            SetReference(nullptr);
        }
    }
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->CutReferencesInto(root);
}

// Searches by the name the target had when the link was cut: if it has been renamed or has left
// the active tree since, that element is not found. An element that already has a reference keeps
// it, and the stored name is not cleared after a success.
void TElement::RestoreReferences() {
    if (!m_reference && !m_pendingReference.empty())
        if (TElement *building = Services().Building())
            if (TElement *found = TNameIndexScope::Find(*building, m_pendingReference))
                if (CanReference(*found))
                    SetReference(found);
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->RestoreReferences();
}

// ---- trash -----------------------------------------------------------------------------------

std::unique_ptr<TElement> TElement::TakeFrom(std::vector<std::unique_ptr<TElement>> &list) {
    // Passes ownership from the list to the caller, or returns null if the element is not in it.
    // The parent pointer stays set. A caller that lets the result go destroys this element while
    // one of its own methods is running.
    const auto rit =
        std::find_if(list.rbegin(), list.rend(), [&](const auto &p) { return p.get() == this; });
    if (rit == list.rend())
        return nullptr;
    const auto it = std::next(rit).base();
    std::unique_ptr<TElement> self = std::move(*it);
    list.erase(it);
    TreeChanged();
    return self;
}

// The editors close first, while the element is still in its place. The parent pointer is kept in
// the trash, as IsInTrash, Restore and DeleteFromTrash depend on it.
void TElement::MoveToTrash() {
    if (!m_parent || !Holds(m_parent->m_children, this))
        return;
    CloseEditors();
    TElement *parent = m_parent;
    parent->m_trash.push_back(TakeFrom(parent->m_children));
    parent->m_modified = true;
    // Links inside the moved subtree survive and come back with it.
    CutReferencesInto(*this);
    AfterMovedToTrash();
    Services().ElementRemoved(*this);
}

// Puts the element back as the last child, not at its former position. The references are looked
// up once it is active again, and subscribers hear of it only after the links and AfterRestore are
// done.
void TElement::Restore() {
    if (!m_parent || !Holds(m_parent->m_trash, this))
        return;
    TElement *parent = m_parent;
    parent->m_children.push_back(TakeFrom(parent->m_trash));
    parent->m_modified = true;
    if (parent->m_editorForm)
        parent->m_editorForm->ChildRestored(*this);
    RestoreReferences();
    AfterRestore();
    Services().ElementAdded(parent, *this);
}

// Destroys the element on return, so the caller must not use it afterwards. The local self keeps
// it alive while the references are cut and the subscribers are told, and the parent pointer still
// lets the event name the parent.
void TElement::Delete() {
    if (!m_parent || !Holds(m_parent->m_children, this))
        return;
    CloseEditors();
    std::unique_ptr<TElement> self = TakeFrom(m_parent->m_children);
    m_parent->m_modified = true;
    CutReferencesInto(*this);
    Services().ElementRemoved(*this);
    // Done after the notice, so that subscribers can still read values that come from the model.
    DetachFromModel();
    // self goes here, with the subtree.
}

void TElement::DeleteFromTrash() {
    if (!m_parent || !Holds(m_parent->m_trash, this))
        return;
    CloseEditors();
    // References are not cut here: MoveToTrash did that for what passed through it, and the
    // destructor undoes links that remain.
    std::unique_ptr<TElement> self = TakeFrom(m_parent->m_trash);
    m_parent->m_modified = true;
    Services().ElementRemoved(*this);
    DetachFromModel();
}

// ---- models ----------------------------------------------------------------------------------

bool TElement::AcceptsModel(const TElement &model) const {
    // A model of another class would make the getters read a foreign property table.
    return &model != this && model.m_isModel && !m_isModel && typeid(model) == typeid(*this);
}

void TElement::DetachFromModel() {
    if (m_model)
        EraseLink(m_model->m_derived, this);
    m_model = nullptr;
}

// Expects an element without a model, as SetModel ensures by detaching first. Otherwise the old
// model would keep a pointer to an element that no longer knows it, and the destructor would not
// remove it.
void TElement::AddDerived(TElement &element) {
    element.m_model = this;
    m_derived.push_back(&element);
}

// Returns false and changes nothing when the model is null or refused. On success the properties
// are set up anew to follow the model. Unlike UnlinkFromModel and ResetToModel, it does not itself
// mark the element modified or tell the subscribers.
bool TElement::SetModel(TElement *model) {
    if (!model || !AcceptsModel(*model))
        return false;
    DetachFromModel();
    model->AddDerived(*this);
    InitProperties(true);
    InitExtra(true);
    RefreshEditor();
    return true;
}

// Turns the values shown through the model into the element's own by copying the element onto
// itself. This has to be finished before DetachFromModel, since an inherited value can be read
// only while the link exists.
void TElement::UnlinkFromModel() {
    if (!m_model)
        return;
    CopyValuesTo(*this);
    CopyExtraTo(*this);
    // Properties kept out of copies would otherwise lose the value they showed.
    for (int i = 0; i < PropertyCount(); ++i)
        if (Property(i).Inherited)
            SetPropertyValue(Property(i), EffectiveValue(i), Property(i).ValueType);
    DetachFromModel();
    MarkModifiedAndNotify();
    RefreshEditor();
}

// Keeps the link and repeats the set-up SetModel makes, so the element follows its model again.
// Without a model there is nothing to go back to.
void TElement::ResetToModel() {
    if (!m_model)
        return;
    InitProperties(true);
    InitExtra(true);
    AfterModelLink();
    MarkModifiedAndNotify();
    RefreshEditor();
}

void TElement::UnlinkAllDerived() {
    while (!m_derived.empty()) {
        // The front is taken anew each time because UnlinkFromModel removes its entry from this
        // list; an iterator would not survive that.
        TElement *d = m_derived.front();
        d->UnlinkFromModel();
        // An override that forgot to leave the list must not loop for ever.
        if (!m_derived.empty() && m_derived.front() == d)
            d->DetachFromModel();
    }
}

// ---- copies ----------------------------------------------------------------------------------

void TElement::CopyTo(TElement &dest) const {
    CopyValuesTo(dest);
    CopyExtraTo(dest);
}

void TElement::CopyExtraTo(TElement & /*dest*/) const {}

namespace {

// The largest suffix number of each base name (ASCII case folded) in a tree and its trash: the
// names UniqueName would give over that tree, without a walk per name.
class TCopyNames {
public:
    // copiesInTree: the copies land in that tree, so each name given is taken for the next.
    TCopyNames(const TElement &root, bool copiesInTree)
        : m_root(root), m_copiesInTree(copiesInTree) {
        AddTree(root);
    }

    // If the largest suffix known for "Mur" is 4, "Mur" and "Mur.4" both give "Mur.5", while
    // "Mur.9" stays as it is. When the copies land in the tree the result is recorded, so a second
    // "Mur" gives "Mur.6" after the first.
    std::string Next(const std::string &candidate) {
        std::string_view base, inner;
        std::uint64_t n = 0, innerN = 0;
        SplitNameSuffix(candidate, base, n);
        SplitNameSuffix(base, inner, innerN);
        std::string name;
        if (n == 0 && base.size() != candidate.size() && inner.size() != base.size()) {
            // "Mur.2.0" turns into "Mur.2", Mur with suffix 2, part-way through the walk: only
            // the walk itself knows which elements it compared with the first form.
            name = TElement::UniqueName(m_root, candidate);
        } else {
            // A base not met before keeps its own suffix; a smaller known suffix is no clash
            // either.
            const auto it = m_largest.find(base);
            if (it != m_largest.end() && it->second >= n)
                n = NextSuffix(it->second);
            name = NameWithSuffix(base, n);
        }
        if (m_copiesInTree)
            Add(name);
        return name;
    }

private:
    void AddTree(const TElement &e) {
        Add(e.Name());
        for (const auto &c : e.Children())
            AddTree(*c);
        for (const auto &c : e.Trash())
            AddTree(*c);
    }

    void Add(std::string_view name) {
        std::string_view base;
        std::uint64_t n = 0;
        SplitNameSuffix(name, base, n);
        const auto it = m_largest.find(base);
        if (it == m_largest.end())
            m_largest.emplace(std::string(base), n);
        else if (n > it->second)
            it->second = n;
    }

    const TElement &m_root;
    bool m_copiesInTree;
    // The transparent hash and comparison let find take a string_view, so a lookup builds no
    // string.
    std::unordered_map<std::string, std::uint64_t, TextHash, TextEqual> m_largest;
};

// The shape of a subtree taken before anything is copied: a copy may land anywhere inside the
// source (into the source itself or one of its descendants), and must not be copied again.
struct TSubtree {
    const TElement *Element;
    std::vector<TSubtree> Children;
};

// Takes only the active children, so the trash of the source is not copied. It keeps pointers, so
// the source elements must stay alive until the copy is done.
TSubtree Snapshot(const TElement &element) {
    TSubtree tree{&element, {}};
    for (const auto &c : element.Children())
        tree.Children.push_back(Snapshot(*c));
    return tree;
}

using TCopies = std::vector<std::pair<const TElement *, TElement *>>;

// Works from the top down, as each copy must exist to be the parent of the next level. Create
// announces the element before CopyTo has given it its values, hence the ElementChanged at the
// end, which comes after its children have been copied. The pairs gathered in copies serve
// CopyReferences later.
TElement &DuplicateTree(const TSubtree &source, TElement &newParent, TCopyNames &names,
                        TCopies &copies) {
    const TElement &element = *source.Element;
    const std::string name = names.Next(element.Name());
    TElement &copy = TElement::Create(element.ElementType(), newParent, name);
    copy.MarkModified();
    element.CopyTo(copy);
    copies.emplace_back(&element, &copy);
    for (const TSubtree &c : source.Children)
        DuplicateTree(c, copy, names, copies);
    Services().ElementChanged(copy);
    return copy;
}

// A copy computes as its source: a link inside the copied subtree goes to the copy of its
// target, a link out of it to the same target, where the copy may hold it.
void CopyReferences(const TCopies &copies) {
    // Runs once the whole subtree is copied, because a reference may point to an element that is
    // copied later than the one holding it. Sources without a reference are passed over.
    for (const auto &[source, copy] : copies) {
        TElement *target = source->Reference();
        if (!target)
            continue;
        const auto inside = std::find_if(copies.begin(), copies.end(), [target](const auto &pair) {
            return pair.first == target;
        });
        if (inside != copies.end())
            target = inside->second;
        if (copy->CanReference(*target))
            copy->SetReference(target);
    }
}

} // namespace

// Names are made unique over the open building or, without one, over the tree of the new parent.
// The snapshot is complete before the first copy is created, so an element duplicated into itself
// gets one copy of its former shape and no endless nesting.
TElement &TElement::Duplicate(TElement &newParent) const {
    TElement *building = Services().Building();
    const TElement &root = building ? *building : newParent.Root();
    TCopyNames names(root, &newParent.Root() == &root);
    TCopies copies;
    TElement &copy = DuplicateTree(Snapshot(*this), newParent, names, copies);
    CopyReferences(copies);
    return copy;
}

void TElement::CollectDescendants(TElementList &list) const {
    for (const auto &c : m_children) {
        list.push_back(c.get());
        c->CollectDescendants(list);
    }
    if (IsA(eltElemZone))
        for (std::size_t i = 0; i < m_referrers.size(); ++i) {
            TElement *r = m_referrers[i];
            // A referrer already listed is passed over, which also ends a circle of zones that
            // refer to one another. Entries the caller had in the list before count as well.
            if (std::find(list.begin(), list.end(), r) != list.end())
                continue;
            list.push_back(r);
            r->CollectDescendants(list);
        }
}

// ---- editors ---------------------------------------------------------------------------------

void TElement::OpenEditor() {
    // An element has one editor at most. The pointer is stored before Show, so code that runs
    // while the window appears already finds it; a null form leaves the element without an editor.
    if (m_editorForm) {
        m_editorForm->BringToFront();
        return;
    }
    IEditorForm *form = Services().Ui().CreateEditorForm(EditorFormClass(), *this);
    if (!form)
        return;
    m_editorForm = form;
    form->Show();
}

// Closes the forms from the bottom up. The pointer is cleared before the pending window events are
// processed, so a handler that runs then does not reach the closed form through this element.
void TElement::CloseEditors() {
    // By index: the window events processed below may change the list.
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->CloseEditors();
    if (IEditorForm *form = m_editorForm) {
        form->Close();
        m_editorForm = nullptr;
        Services().Ui().ProcessMessages();
    }
}

void TElement::RefreshEditor() {
    if (m_editorForm)
        m_editorForm->LoadControls();
}

void TElement::RefreshEditorCaption() {
    if (m_editorForm)
        m_editorForm->UpdateCaption();
}

// The element's own form only updates its dependent controls, while the forms of its direct
// children reload all of theirs. Deeper levels are not reached.
void TElement::RefreshTree() {
    if (m_editorForm)
        m_editorForm->UpdateDependent();
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->RefreshEditor();
}

// ---- texts and checks ------------------------------------------------------------------------

std::string TElement::Translate(const std::string &key, const std::string &frenchDefault) {
    return Services().Translate(key, frenchDefault);
}

std::string TElement::DisplayName() const {
    const TElementInfo &info = KindInfo(ElementType());
    return Translate(std::string(info.DisplayKey), std::string(info.FrenchName));
}

// True asks the caller to stop at once, which happens only when the condition holds and no message
// list is given. With a list the message is added and the answer is false, so the checks go on and
// find further faults. In both cases failed is set; it is not cleared here, so one flag can serve
// a series of checks.
bool TElement::AddCheckMessage(bool condition, bool &failed, TMessageList *messages,
                               std::string_view keySuffix, std::string_view frenchDefault) const {
    if (!condition)
        return false;
    failed = true;
    if (!messages)
        return true;
    const std::string text =
        Translate("staErr" + std::string(keySuffix), std::string(frenchDefault));
    // The name fills the "%s" of the text. A text without one gets the name in front, as in "Mur :
    // ...", so the message still tells which element is meant.
    if (text.find("%s") != std::string::npos)
        messages->push_back(FormatText(text, {Variant(m_name)}));
    else
        messages->push_back(m_name + " : " + text);
    return false;
}

// Follows the contract of AddCheckMessage, but the name is not added by itself: the caller passes
// it among the arguments if the text needs it.
bool TElement::AddCheckMessageFmt(bool condition, bool &failed, TMessageList *messages,
                                  std::string_view keySuffix, std::string_view frenchDefault,
                                  const std::vector<Variant> &arguments) const {
    if (!condition)
        return false;
    failed = true;
    if (!messages)
        return true;
    messages->push_back(FormatText(
        Translate("staErr" + std::string(keySuffix), std::string(frenchDefault)), arguments));
    return false;
}

// True means that a check failed, so the base reports no fault.
bool TElement::CheckSelf(int /*normIndex*/, TMessageList * /*messages*/) const {
    return false;
}

namespace {

// The properties of a table that a plausible range covers, in the table's order, each with its
// range: found once per table, as most elements have none or two of them.
struct TRangedProperty {
    int Index;
    const TPlausibleRange *Range;
};
using TRangedProperties = std::vector<TRangedProperty>;

// Keeps real numbers and lists of them, leaving out ranges marked OwnCheck. The indices come out
// in ascending order, which CheckInputRanges needs to stop early.
TRangedProperties MakeRangedProperties(const PropTable &table) {
    TRangedProperties ranged;
    for (int i = 0; i < table.Count(); ++i) {
        const PropDecl &decl = table.At(i);
        if (decl.Type != TValueType::Real && decl.Type != TValueType::RealList)
            continue;
        if (const TPlausibleRange *r = PlausibleRangeOf(decl.Key); r && !r->OwnCheck)
            ranged.push_back({i, r});
    }
    return ranged;
}

bool CheckInputRanges(const TElement &element, TMessageList *messages) {
    bool failed = false;
    const PropTable &table = element.Props();
    for (const TRangedProperty &p :
         TPerTable<TRangedProperties>::Get(table, MakeRangedProperties)) {
        // The indices ascend, so the entries after this one are beyond the element's properties
        // too.
        if (p.Index >= element.PropertyCount())
            break;
        const TPlausibleRange &r = *p.Range;
        bool inside = true;
        // Both bounds belong to the range. One value outside is enough to fail a whole list, and a
        // list without values passes.
        const auto hold = [&](long double v) { inside = inside && v >= r.Min && v <= r.Max; };
        if (table.At(p.Index).Type == TValueType::RealList)
            for (long double v : ToRealList(element.EffectiveValue(p.Index), {}))
                hold(v); // NaN is outside
        else
            hold(element.EffectiveNumber(p.Index));
        const bool stop = r.Size
                              ? element.AddCheckMessageArgs(
                                    !inside, failed, messages, "Extent",
                                    "Valeur de %s au-delà des dimensions d'un bâtiment dans %s",
                                    table.At(p.Index).Key, element.Name())
                              : element.AddCheckMessage(!inside, failed, messages, "FrameFraction",
                                                        "Fraction de cadre hors de 0 à 1 dans %s");
        if (stop)
            return true;
    }
    return failed;
}

} // namespace

int TElement::CheckTree(int /*normIndex*/, TMessageList *messages) {
    // The data module's norm counts, not the argument.
    return CheckSubtree(Services().NormIndex(), messages);
}

// Without a message list the check ends at the first fault; with one it goes through the whole
// active subtree to gather them all. An element's own fault outranks those of its children in the
// result, so CheckChildFails means that the element itself passed.
int TElement::CheckSubtree(int norm, TMessageList *messages) {
    bool own = CheckSelf(norm, messages);
    // The range check stands left of the || so that it runs, and adds its messages, even when
    // CheckSelf has already failed. It is skipped only when the result is settled and nobody wants
    // messages.
    if (!own || messages)
        own = CheckInputRanges(*this, messages) || own;
    if (own && !messages)
        return CheckSelfFails;
    bool childFails = false;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const TElement &child = *m_children[i];
        // A file may put any kind anywhere; the calculation would count it wrongly or not at all.
        if (!ParentHoldsKind(ElementType(), child.ElementType()))
            child.AddCheckMessageFmt(
                true, childFails, messages, "Misplaced", "%s (%s) ne peut pas se trouver dans %s",
                {Variant(child.Name()), Variant(child.DisplayName()), Variant(m_name)});
        if (m_children[i]->CheckSubtree(norm, messages) != CheckReady)
            childFails = true;
        if (childFails && !messages)
            return CheckChildFails;
    }
    return own ? CheckSelfFails : (childFails ? CheckChildFails : CheckReady);
}

// ---- base behaviour of the virtual operations ------------------------------------------------

void TElement::FillLibraryRecord(TLibraryRecord & /*record*/) {}

void TElement::AdjustLibraryRecord(TLibraryRecord & /*record*/) {}

int TElement::AddToLibrary(int /*parentHandle*/) {
    return 0;
}

// The parent goes in first, because its children need the handle it receives. A kind that is no
// library element returns 0 and its subtree is left out with it. For a library element 0 is an
// error, so such a kind must override AddToLibrary, whose base version returns 0.
int TElement::AddTreeToLibrary(int parentHandle) {
    if (!IsLibraryElement())
        return 0;
    const int handle = AddToLibrary(parentHandle);
    if (handle == 0)
        throw Error("Failed to add " + m_name + " in dll: ");
    m_libraryHandle = handle;
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->AddTreeToLibrary(handle);
    return handle;
}

void TElement::WriteLinks(const std::string & /*indent*/, TextFileWriter & /*file*/) const {}

TElementType TElement::CountKind(TKindCounts &counts) const {
    const TElementType kind = ElementType();
    ++counts[kind];
    return kind;
}

bool TElement::AcceptsChildKind(int /*normIndex*/, TElementType /*kind*/) const {
    return false;
}

bool TElement::CanAddChild(std::optional<TElementType> kind) const {
    return kind && AcceptsChildKind(Services().NormIndex(), *kind);
}

TElement *TElement::OwningEnvelope() const {
    for (TElement *e = const_cast<TElement *>(this); e; e = e->m_parent)
        if (e->IsA(eltElemEnveloppe))
            return e;
    return nullptr;
}

// A null zone means the view from the envelope's own side. The zone is compared with the
// envelope's direct parent: a roof under zone A is a roof from A and a floor from B. Walls are
// walls from both sides, and an envelope that is neither walls nor roof is treated as a floor.
int TElement::SurfaceClassSeenFrom(const TElement *zone) const {
    const TElement *envelope = OwningEnvelope();
    if (!envelope)
        return SurfaceClassNone;
    if (envelope->IsA(eltElemEnvWalls))
        return SurfaceClassWall;
    // Seen from the zone on the other side, a roof is that zone's floor and the other way round.
    const bool otherSide = zone && zone != envelope->m_parent;
    if (envelope->IsA(eltElemEnvRoof))
        return otherSide ? SurfaceClassFloor : SurfaceClassRoof;
    return otherSide ? SurfaceClassRoof : SurfaceClassFloor;
}

// The base only passes the call down. An override has to call it, or its children are not
// resolved.
void TElement::AfterLoadResolve() {
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->AfterLoadResolve();
}

// Adds nothing itself, so an override must call it for the glazings below to be found. The trash
// is searched only when activeOnly is false, at each level of the walk.
void TElement::CollectGlazings(TGlazingRefs &list, bool activeOnly) {
    for (const auto &c : m_children)
        c->CollectGlazings(list, activeOnly);
    if (!activeOnly)
        for (const auto &c : m_trash)
            c->CollectGlazings(list, activeOnly);
}

void TElement::CollectMaterials(TMaterialRefs &list, bool activeOnly) {
    for (const auto &c : m_children)
        c->CollectMaterials(list, activeOnly);
    if (!activeOnly)
        for (const auto &c : m_trash)
            c->CollectMaterials(list, activeOnly);
}

// WriteSBEMObject can clear continueWalk to end the walk below this element. Otherwise the
// children follow, then the elements that refer to this one, so an element can be reached through
// its parent and through its target.
void TElement::WriteSBEM(TElement *context, TSBEMDataWriterCustom &writer) const {
    bool continueWalk = true;
    WriteSBEMObject(context, writer, continueWalk);
    if (!continueWalk)
        return;
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->WriteSBEM(context, writer);
    for (std::size_t i = 0; i < m_referrers.size(); ++i)
        m_referrers[i]->WriteSBEM(context, writer);
}

long double TElement::MeanReductionFactor() const {
    return MeanReductionFactorOver(Services().CalcFirstMonth(), Services().CalcLastMonth());
}

// Months run from 1 to 12 and the period may pass the end of the year: from 10 to 4, last becomes
// 16 and the loop takes 10, 11, 12, 1, 2, 3, 4, a mean over seven months. Each month weighs the
// same, whatever its length.
long double TElement::MeanReductionFactorOver(int first, int last) const {
    if (last < first)
        last += 12;
    long double sum = 0;
    int count = 0;
    for (int m = first; m <= last; ++m, ++count)
        sum += ReductionFactor(m > 12 ? m - 12 : m);
    return count > 0 ? sum / count : 0;
}

// The base casts no shade. The three parts are set to 0 as well, so a caller can read them without
// setting them first.
long double TElement::ShadedFractionDetail(int /*month*/, long double &horizon,
                                           long double &overhang, long double &fins) const {
    horizon = 0;
    overhang = 0;
    fins = 0;
    return 0;
}

long double TElement::ShadedFraction(int month) const {
    long double horizon = 0, overhang = 0, fins = 0;
    return ShadedFractionDetail(month, horizon, overhang, fins);
}

void TElement::ConvertLegacyMaterialCodes() {
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->ConvertLegacyMaterialCodes();
}

} // namespace calv
