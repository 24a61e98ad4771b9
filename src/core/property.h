#pragma once
// Stored properties of elements. Each element class declares its properties once, in one table
// (key, value type, default in file-text form, norm mask, getter fallback, uncertainty), and a
// subclass's table extends its base class's table (base properties first). Storage, reading,
// writing, copying and model inheritance are generic over the tables; typed handles found at
// compile time give type-checked access.
//
// Declaring a kind:
//
//   class TElemZone : public TKind<TElemZone, TElement, eltElemZone> {
//   public:
//       static constexpr PropDecl Decls[] = {
//           Real("Volume_net", "0"),
//           Int("Air_Change", "1").Norms(15),
//           Real("El_Cons").Uncertain(),
//           RealList("MonthTemps", "0,0,0").NoCopy(),
//       };
//       static constexpr PropTable Table{TElement::Table, Decls};
//       static constexpr auto Volume_net = Table.Id<Real>("Volume_net");
//   };
//
//   zone.Get(TElemZone::Volume_net);                         // long double
//   zone.Set(TElemZone::Volume_net, 120.0L, TSet::Modified | TSet::Notify);
#include "core/toolbox/helpers.h"
#include "core/toolbox/variant.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

// The codes are those of the file format's value types.
enum class TValueType : std::uint8_t {
    Text = 0,
    Int = 1,
    Real = 2,
    RealList = 3,
    IntList = 4,
    TextList = 5,
};

constexpr bool IsListType(TValueType type) {
    return type == TValueType::RealList || type == TValueType::IntList ||
           type == TValueType::TextList;
}

// The stored copy of a default value, made once for every element that shares it: the same
// object for equal values, kept as long as the program runs.
const Variant &SharedDefault(const Variant &value);

// One stored input of an element.
struct TZorvProperty {
    Variant Value; // Null while inherited after a "." or a setter with fromModel
    // Shared by every element of the kind (the kind's parsed declarations or SharedDefault): a
    // copy per element would double the memory of a project.
    const Variant *Default = &SharedDefault(Variant());
    bool Inherited = false;
    TValueType ValueType = TValueType::Text;
};

// Flags of a setter.
enum class TSet : std::uint8_t {
    None = 0,
    FromModel = 1, // the property becomes inherited; the value is ignored
    Modified = 2,  // the element is marked modified
    Notify = 4,    // the data module is told
};
constexpr TSet operator|(TSet a, TSet b) {
    return static_cast<TSet>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool HasFlag(TSet flags, TSet flag) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(flag)) != 0;
}

// Flags of a declaration.
inline constexpr std::uint8_t PropNoCopy = 1;   // kept by CopyValuesTo's destination
inline constexpr std::uint8_t PropNoSetter = 2; // changed only by reading, inheritance and copies

// The values a person may give a number property: any (none declared), not below zero, above
// zero; and, when Max > Min, not below Min nor above Max. Files and the calculation are not
// held to it: it says what an editor takes.
enum class TPropSign : std::uint8_t { Any, NotNegative, Positive };
struct TPropRange {
    TPropSign Sign = TPropSign::Any;
    double Min = 0;
    double Max = 0;
    constexpr bool Bounded() const { return Max > Min; }
    constexpr bool Declared() const { return Sign != TPropSign::Any || Bounded(); }
};

struct PropDecl {
    std::string_view Key; // written key; read ignoring the case of ASCII letters
    TValueType Type = TValueType::Text;
    std::string_view DefaultText;
    std::uint8_t NormMask = 0; // bit i: norm index i; 0: every norm
    std::uint8_t Flags = 0;
    // The getter's value for a Null or unconvertible stored value; a null view: the default.
    std::string_view FallbackText{};
    // Drawn in an uncertainty run, with the spread and distribution of its row in the table of
    // uncertain inputs (core/overrides.h).
    bool Uncertain = false;
    // Further keys accepted when reading, separated by "|".
    std::string_view ReadAlso{};
    // The override key's stem when it is not the key itself (older drafts of some inputs
    // registered under a variant, and stored uncertainty runs keep those keys).
    std::string_view UncertainKey{};
    TPropRange Range{};

    constexpr std::string_view Fallback() const {
        return FallbackText.data() ? FallbackText : DefaultText;
    }
    constexpr std::string_view OverrideStem() const {
        return UncertainKey.empty() ? Key : UncertainKey;
    }
    constexpr bool Copied() const { return (Flags & PropNoCopy) == 0; }
    constexpr bool Settable() const { return (Flags & PropNoSetter) == 0; }
};

// ---- value texts -----------------------------------------------------------------------------

// The file text of a stored value of that type; empty for Null or an unconvertible value.
std::string ValueToText(TValueType type, const Variant &value);
// Longer list texts are refused as values: no stored list comes near, and a crafted file must
// not make millions of items.
inline constexpr std::size_t MaxListItems = 100000;

// Parses a file text by type; false (value untouched) when it is not a value of the type or is
// a list text beyond MaxListItems. Items of lists that are not numbers become 0.
bool ParseValueText(TValueType type, std::string_view text, Variant &value);
// A declaration's default (or fallback) text as a stored value.
Variant DeclValue(TValueType type, std::string_view text);

// Stored value to a C++ value, the fallback text parsed only when needed.
long double ToReal(const Variant &v, std::string_view fallback);
std::int32_t ToInt(const Variant &v, std::string_view fallback);
std::string ToText(const Variant &v, std::string_view fallback);
std::vector<long double> ToRealList(const Variant &v, std::string_view fallback);
std::vector<std::int32_t> ToIntList(const Variant &v, std::string_view fallback);
TAString ToTextList(const Variant &v, std::string_view fallback);
// One item of a stored list as the list getters convert it; false when it does not convert.
bool ToRealItem(const Variant &item, long double &out);
bool ToIntItem(const Variant &item, std::int32_t &out);
bool ToTextItem(const Variant &item, std::string &out);
Variant RealListToStored(const std::vector<long double> &value);
Variant IntListToStored(const std::vector<std::int32_t> &value);
Variant TextListToStored(const TAString &value);

// The effective value of a declaration's type as a stored value (getter semantics: fallback for
// Null or unconvertible values).
Variant EffectiveStored(const PropDecl &decl, const Variant &stored);

// Builds a declaration in a table; each value-type tag below derives from it.
template <class Tag> struct PropDeclBuilder {
    PropDecl D;
    constexpr PropDeclBuilder(std::string_view key, std::string_view def = Tag::DefaultDefault)
        : D{key, Tag::Type, def} {}
    constexpr Tag Norms(std::uint8_t mask) const {
        return With([&](PropDecl &d) { d.NormMask = mask; });
    }
    constexpr Tag NoCopy() const {
        return With([](PropDecl &d) { d.Flags |= PropNoCopy; });
    }
    // Set refuses it; editors show it read-only.
    constexpr Tag NoSetter() const {
        return With([](PropDecl &d) { d.Flags |= PropNoSetter; });
    }
    constexpr Tag Fallback(std::string_view text) const {
        return With([&](PropDecl &d) { d.FallbackText = text; });
    }
    // The override key's stem, when it is not the key itself.
    constexpr Tag Uncertain(std::string_view overrideStem = {}) const {
        return With([&](PropDecl &d) {
            d.Uncertain = true;
            d.UncertainKey = overrideStem;
        });
    }
    constexpr Tag ReadAlso(std::string_view keys) const {
        return With([&](PropDecl &d) { d.ReadAlso = keys; });
    }
    // What a person may enter (TPropRange).
    constexpr Tag NotNegative() const {
        return With([](PropDecl &d) { d.Range.Sign = TPropSign::NotNegative; });
    }
    constexpr Tag Positive() const {
        return With([](PropDecl &d) { d.Range.Sign = TPropSign::Positive; });
    }
    constexpr Tag Between(double min, double max) const {
        return With([&](PropDecl &d) {
            d.Range.Min = min;
            d.Range.Max = max;
        });
    }
    constexpr operator PropDecl() const { return D; }

private:
    template <class F> constexpr Tag With(F f) const {
        Tag t = static_cast<const Tag &>(*this);
        f(t.D);
        return t;
    }
};

// Value-type tags: declaration builders in tables, type parameters of handles. Load converts a
// stored value (fallback for Null or unconvertible), Store makes the stored value.
struct Text : PropDeclBuilder<Text> {
    using PropDeclBuilder::PropDeclBuilder;
    using Value = std::string;
    static constexpr TValueType Type = TValueType::Text;
    static constexpr std::string_view DefaultDefault = "";
    static Value Load(const Variant &v, std::string_view fb) { return ToText(v, fb); }
    static Variant Store(const Value &v) { return Variant(v); }
};
struct Int : PropDeclBuilder<Int> {
    using PropDeclBuilder::PropDeclBuilder;
    using Value = std::int32_t;
    static constexpr TValueType Type = TValueType::Int;
    static constexpr std::string_view DefaultDefault = "0";
    // A stored integer is read here; anything else is converted by ToInt.
    static Value Load(const Variant &v, std::string_view fb) {
        if (const std::int32_t *i = std::get_if<std::int32_t>(&v.v))
            return *i;
        return ToInt(v, fb);
    }
    static Variant Store(Value v) { return Variant(v); }
};
struct Real : PropDeclBuilder<Real> {
    using PropDeclBuilder::PropDeclBuilder;
    using Value = long double;
    static constexpr TValueType Type = TValueType::Real;
    static constexpr std::string_view DefaultDefault = "0";
    // A stored real is read here; anything else is converted by ToReal.
    static Value Load(const Variant &v, std::string_view fb) {
        if (const long double *r = std::get_if<long double>(&v.v))
            return *r;
        return ToReal(v, fb);
    }
    static Variant Store(Value v) { return Variant(v); }
};
struct RealList : PropDeclBuilder<RealList> {
    using PropDeclBuilder::PropDeclBuilder;
    using Value = std::vector<long double>;
    using Item = long double;
    // One stored item; false when it is no number.
    static bool LoadItem(const Variant &v, Item &out) { return ToRealItem(v, out); }
    static constexpr TValueType Type = TValueType::RealList;
    static constexpr std::string_view DefaultDefault = "";
    static Value Load(const Variant &v, std::string_view fb) { return ToRealList(v, fb); }
    static Variant Store(const Value &v) { return RealListToStored(v); }
};
struct IntList : PropDeclBuilder<IntList> {
    using PropDeclBuilder::PropDeclBuilder;
    using Value = std::vector<std::int32_t>;
    using Item = std::int32_t;
    static bool LoadItem(const Variant &v, Item &out) { return ToIntItem(v, out); }
    static constexpr TValueType Type = TValueType::IntList;
    static constexpr std::string_view DefaultDefault = "";
    static Value Load(const Variant &v, std::string_view fb) { return ToIntList(v, fb); }
    static Variant Store(const Value &v) { return IntListToStored(v); }
};
struct TextList : PropDeclBuilder<TextList> {
    using PropDeclBuilder::PropDeclBuilder;
    using Value = TAString;
    using Item = std::string;
    static bool LoadItem(const Variant &v, Item &out) { return ToTextItem(v, out); }
    static constexpr TValueType Type = TValueType::TextList;
    static constexpr std::string_view DefaultDefault = "";
    static Value Load(const Variant &v, std::string_view fb) { return ToTextList(v, fb); }
    static Variant Store(const Value &v) { return TextListToStored(v); }
};

// One table of declarations from several parts, for a block declared once and placed into
// several classes' tables (each keeps its own order around it).
template <std::size_t... N>
constexpr std::array<PropDecl, (N + ...)> JoinDecls(const std::array<PropDecl, N> &...parts) {
    std::array<PropDecl, (N + ...)> all{};
    std::size_t next = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + static_cast<std::ptrdiff_t>(next)),
      next += N),
     ...);
    return all;
}

struct PropTable;
class TKeyIndex;

namespace detail {

// n bytes at a and b alike, n > 0: keys are a few bytes long, compared in words that may
// overlap (the first and the last word cover the rest) rather than through a call.
inline bool SameKeyBytes(const char *a, const char *b, std::size_t n) {
    const auto word = [](const char *p, auto w) {
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (word(a + i, std::uint64_t{}) != word(b + i, std::uint64_t{}))
                return false;
        return word(a + n - 8, std::uint64_t{}) == word(b + n - 8, std::uint64_t{});
    }
    if (n >= 4)
        return word(a, std::uint32_t{}) == word(b, std::uint32_t{}) &&
               word(a + n - 4, std::uint32_t{}) == word(b + n - 4, std::uint32_t{});
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The table of the key last looked up on this thread, its written keys (empty where a derived
// declaration hides one) and the property found.
struct TKeyCursor {
    const PropTable *Table = nullptr;
    const std::string_view *Keys = nullptr;
    int Count = 0;
    int Last = -1;
};
inline constinit thread_local TKeyCursor KeyCursor{};

} // namespace detail

// A property of a class's table, with its value type checked at compile time.
template <class Tag> struct PropId {
    int Index;              // position in the element's storage
    const PropTable *Table; // the table it was found in
    const PropDecl *Decl;
};

// The deepest chain of tables, the root's included: a deeper one stops the compilation.
inline constexpr int MaxTableDepth = 16;

// The properties of one class, after those of its base class. The root table (TElement's) is
// its own base.
struct PropTable {
    const PropTable *Base;
    std::span<const PropDecl> Own;
    int Offset; // number of base properties
    bool IsRoot;
    // The number of base tables, and the chain from the root (Chain[0]) to this table
    // (Chain[Depth]): Extends reads one entry, for the handle check of every property read.
    int Depth;
    std::array<const PropTable *, MaxTableDepth> Chain;

    constexpr explicit PropTable(std::span<const PropDecl> own = {})
        : Base(this), Own(own), Offset(0), IsRoot(true), Depth(0), Chain{this}, m_index(nullptr) {}
    constexpr PropTable(const PropTable &base, std::span<const PropDecl> own)
        : Base(&base), Own(own), Offset(base.Count()), IsRoot(false), Depth(base.Depth + 1),
          Chain(base.Chain), m_index(nullptr) {
        if (Depth >= MaxTableDepth)
            throw "the chain of property tables is deeper than MaxTableDepth";
        Chain[static_cast<std::size_t>(Depth)] = this;
    }
    PropTable(const PropTable &) = delete;
    PropTable &operator=(const PropTable &) = delete;

    constexpr int Count() const { return Offset + static_cast<int>(Own.size()); }

    constexpr const PropDecl &At(int index) const {
        const PropTable *t = this;
        while (index < t->Offset)
            t = t->Base;
        return t->Own[static_cast<std::size_t>(index - t->Offset)];
    }

    // The handle of a key of this table or of a base table; an unknown key or a value type
    // other than Tag's stops the compilation.
    template <class Tag> consteval PropId<Tag> Id(std::string_view key) const {
        for (const PropTable *t = this;; t = t->Base) {
            for (std::size_t i = 0; i < t->Own.size(); ++i)
                if (t->Own[i].Key == key) {
                    if (t->Own[i].Type != Tag::Type)
                        throw "property declared with another value type";
                    return PropId<Tag>{t->Offset + static_cast<int>(i), t, &t->Own[i]};
                }
            if (t->IsRoot)
                break;
        }
        throw "property not declared";
    }

    // True when this table is other or extends it: other stands in this table's chain at its
    // own depth.
    constexpr bool Extends(const PropTable &other) const {
        return other.Depth <= Depth && Chain[static_cast<std::size_t>(other.Depth)] == &other;
    }

    // Position of a key as read from a file (written key or a ReadAlso key, ignoring the case
    // of ASCII letters); -1 when none. A hash look-up: the index of the chain's keys is built at
    // the first call and kept for the program's life.
    int IndexOfKey(std::string_view key) const {
        // Files list an element's keys in the order of its table, as written: the property after
        // the last one found in the same table is tried before the hash.
        detail::TKeyCursor &c = detail::KeyCursor;
        if (c.Table == this && c.Last + 1 < c.Count) {
            const std::string_view k = c.Keys[c.Last + 1];
            if (k.size() == key.size() && !k.empty() &&
                detail::SameKeyBytes(k.data(), key.data(), k.size()))
                return ++c.Last;
        }
        return FindKey(key);
    }
    // DeclValue of the property at index (0 <= index < Count()), parsed once per table.
    const Variant &DeclaredValue(int index) const;

private:
    const TKeyIndex &Index() const {
        if (const TKeyIndex *index = m_index.load(std::memory_order_acquire))
            return *index;
        return BuildIndex();
    }
    const TKeyIndex &BuildIndex() const;
    // IndexOfKey through the hash; the cursor then follows the property found.
    int FindKey(std::string_view key) const;
    mutable std::atomic<const TKeyIndex *> m_index;
};

// ---- checks of a table at compile time ------------------------------------------------------

namespace table_check {

constexpr char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}
constexpr std::string_view Trim(std::string_view t) {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= 32)
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
        t.remove_suffix(1);
    return t;
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool IsIntText(std::string_view t) {
    t = Trim(t);
    if (!t.empty() && (t.front() == '+' || t.front() == '-'))
        t.remove_prefix(1);
    if (t.empty())
        return false;
    long long v = 0;
    for (char c : t) {
        if (!IsDigit(c))
            return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL)
            return false;
    }
    return true;
}
constexpr bool IsRealText(std::string_view t) {
    t = Trim(t);
    if (!t.empty() && (t.front() == '+' || t.front() == '-'))
        t.remove_prefix(1);
    std::size_t i = 0, digits = 0;
    while (i < t.size() && IsDigit(t[i]))
        ++i, ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && IsDigit(t[i]); ++i)
            ++digits;
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const std::size_t start = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        if (i == start)
            return false;
    }
    return i == t.size();
}
// Comma-separated numbers; an empty text is the empty list.
constexpr bool IsNumberListText(std::string_view t, bool integers) {
    if (Trim(t).empty())
        return true;
    while (true) {
        const std::size_t comma = t.find(',');
        const std::string_view item = t.substr(0, comma);
        if (!(integers ? IsIntText(item) : IsRealText(item)))
            return false;
        if (comma == std::string_view::npos)
            return true;
        t.remove_prefix(comma + 1);
    }
}
constexpr bool ParsesAs(TValueType type, std::string_view text) {
    switch (type) {
    case TValueType::Int:
        return IsIntText(text);
    case TValueType::Real:
        return IsRealText(text);
    case TValueType::RealList:
        return IsNumberListText(text, false);
    case TValueType::IntList:
        return IsNumberListText(text, true);
    default:
        return true;
    }
}

// Calls f(key) for the written key and each ReadAlso key of a declaration.
template <class F> constexpr void ForEachKey(const PropDecl &d, F f) {
    f(d.Key);
    std::string_view also = d.ReadAlso;
    while (!also.empty()) {
        const std::size_t bar = also.find('|');
        f(also.substr(0, bar));
        also = bar == std::string_view::npos ? std::string_view() : also.substr(bar + 1);
    }
}

} // namespace table_check

// What is wrong with a table and its chain: a key read for two properties (written and ReadAlso
// keys, ASCII case ignored), an empty key, or a default or fallback that is not a value of its
// type; empty when the table is sound. TKind checks every kind's table with it at compile time.
constexpr std::string_view TableFault(const PropTable &table) {
    using namespace table_check;
    for (int i = 0; i < table.Count(); ++i) {
        const PropDecl &d = table.At(i);
        if (!ParsesAs(d.Type, d.DefaultText))
            return "a default is not a value of its type";
        if (d.FallbackText.data() && !ParsesAs(d.Type, d.FallbackText))
            return "a fallback is not a value of its type";
        std::string_view fault;
        int k = 0;
        ForEachKey(d, [&](std::string_view key) {
            if (key.empty())
                fault = "an empty key";
            // Each key against every key after it: the declaration's own later keys, then
            // those of the declarations after it.
            for (int j = i; j < table.Count(); ++j) {
                int m = 0;
                ForEachKey(table.At(j), [&](std::string_view other) {
                    if ((j > i || m > k) && SameFolded(key, other))
                        fault = "a key is read for two properties (ASCII case ignored)";
                    ++m;
                });
            }
            ++k;
        });
        if (!fault.empty())
            return fault;
    }
    return {};
}

} // namespace calv
