// The stored properties of an element, generic over its class's property table.
#include "core/element.h"
#include "core/element_io.h"
#include "core/overrides.h"
#include "core/table_cache.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace calv {

void TElement::BadHandle() const {
    throw std::logic_error("property handle of another element class used on " +
                           std::string(KindInfo(ElementType()).ClassName));
}

void TElement::RefuseSetter(const PropDecl &decl) const {
    throw std::logic_error("property " + std::string(decl.Key) + " of " +
                           std::string(KindInfo(ElementType()).ClassName) + " has no setter");
}

long double TElement::DrawnReal(PropId<Real> id) const {
    IElementServices &services = Services();
    const std::string key = OverrideKey(id.Decl->OverrideStem());
    long double value = 0;
    bool missing = false;
    if (services.GetOverride(key, value, missing))
        return value;
    // The model is drawn before the elements that follow it.
    const TZorvProperty &p = m_props[static_cast<std::size_t>(id.Index)];
    value = (m_model && p.Inherited) ? m_model->Get(id) : Real::Load(p.Value, id.Decl->Fallback());
    if (!missing)
        return value;
    if (const auto row = FindUncertainInput(ElementType(), id.Decl->OverrideStem()))
        services.SetOverride(key, value, row->Spread, row->Kind);
    return value;
}

long double TElement::DrawnReal(TDrawSource &draws, PropId<Real> id) const {
    if (const std::optional<long double> drawn = draws.Find(*this, id.Index))
        return *drawn;
    // The model is drawn before the elements that follow it.
    const TZorvProperty &p = m_props[static_cast<std::size_t>(id.Index)];
    long double value =
        (m_model && p.Inherited) ? m_model->Get(id) : Real::Load(p.Value, id.Decl->Fallback());
    draws.Draw(*this, id.Index, *id.Decl, value);
    return value;
}

std::string TElement::OverrideKey(std::string_view propertyKey) const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08llX", static_cast<unsigned long long>(m_serial));
    return std::string(propertyKey) + buf;
}

bool TElement::PropertyAppliesTo(int index, int normIndex) const {
    const std::uint8_t mask = NormMask(index);
    return mask == 0 || (NormInTable(normIndex) && (mask & (1u << normIndex)) != 0);
}

// ---- operations on one record --------------------------------------------------------------

void TElement::InitProperty(TZorvProperty &property, TValueType valueType, const Variant &def,
                            bool inherited) {
    if (IsListType(valueType) && !def.IsArray()) {
        Variant parsed;
        ParseValueText(valueType, VariantToText(def), parsed);
        InitSharedProperty(property, valueType, SharedDefault(parsed), inherited);
        return;
    }
    InitSharedProperty(property, valueType, SharedDefault(def), inherited);
}

void TElement::InitSharedProperty(TZorvProperty &property, TValueType valueType, const Variant &def,
                                  bool inherited) {
    property.ValueType = valueType;
    property.Inherited = inherited;
    property.Value = def;
    property.Default = &def;
}

void TElement::SetPropertyValue(TZorvProperty &property, const Variant &value,
                                TValueType valueType) {
    property.Inherited = false;
    property.ValueType = valueType;
    property.Value = value;
}

namespace {

// A value of the alternative T stored over the one held: assigned in place when it holds a T
// already (the default copied into a new element is mostly of the property's type).
template <class T, class V> void StoreAs(Variant &stored, V &&value) {
    if (T *held = std::get_if<T>(&stored.v))
        *held = std::forward<V>(value);
    else
        stored.v.emplace<T>(std::forward<V>(value));
}

// A list text as files write it (no blank, control character or quote; not empty), its items
// the texts between commas: built in place, the items' room reserved once. That is what the
// list conversions of ParseValueText give for such a text (they trim the text and each item of
// blanks and controls, and unquote quoted items). False for any other text, and for one beyond
// MaxListItems, which ParseValueText refuses.
bool ParsePlainList(TValueType type, std::string_view text, Variant::Array &items) {
    if (text.empty())
        return false;
    std::size_t n = 1;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 32 || c == '"')
            return false;
        n += c == ',';
    }
    if (n > MaxListItems)
        return false;
    items.reserve(n);
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        switch (type) {
        case TValueType::RealList: {
            // A "+" sign or an exponent the quick way leaves to the full conversion.
            long double r = 0;
            if (!TryFastDecimalToFloat(item, r))
                r = TextToFloatDef(item, 0.0L);
            items.emplace_back(r);
            break;
        }
        case TValueType::IntList:
            items.emplace_back(TextToIntDef(item, 0));
            break;
        default:
            items.emplace_back(std::string(item));
            break;
        }
        if (comma == std::string_view::npos)
            return true;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

void TElement::SetPropertyFromText(TZorvProperty &property, std::string_view text) {
    const TValueType type = property.ValueType;
    if (m_model && text == ".") {
        property.Inherited = true;
        property.Value = Variant();
        return;
    }
    property.Inherited = false;
    // A number as files write it (no blank, "+" or exponent), most of the key lines, takes the
    // quick way, which answers as the full one would, straight into the stored value. Every
    // other value is left to a call of its own, so that the frequent way keeps a light frame.
    if (type == TValueType::Real) {
        long double r = 0;
        if (TryFastDecimalToFloat(text, r)) {
            StoreAs<long double>(property.Value, r);
            return;
        }
    } else if (type == TValueType::Int) {
        std::int32_t i = 0;
        if (TryPlainInt(text, i)) {
            StoreAs<std::int32_t>(property.Value, i);
            return;
        }
    }
    const auto setOther = [&]() __attribute__((noinline)) {
        // Texts, lists and the full conversions of numbers, without a value in between.
        switch (type) {
        case TValueType::Text:
            StoreAs<std::string>(property.Value,
                                 m_model && text == ".." ? std::string_view(".") : text);
            return;
        case TValueType::Int: {
            std::int32_t i = 0;
            if (TryPlainInt(text, i) || TryTextToInt(TrimBlanksView(text), i)) {
                StoreAs<std::int32_t>(property.Value, i);
                return;
            }
            break;
        }
        case TValueType::Real: {
            long double r = 0;
            if (TryFastDecimalToFloat(text, r) ||
                (TryTextToFloat(TrimBlanksView(text), r) && std::isfinite(r))) {
                StoreAs<long double>(property.Value, r);
                return;
            }
            break;
        }
        default: {
            if (Variant::Array items; ParsePlainList(type, text, items)) {
                StoreAs<Variant::Array>(property.Value, std::move(items));
                return;
            }
            Variant v;
            if (ParseValueText(type, text, v)) {
                property.Value = std::move(v);
                return;
            }
            break;
        }
        }
        // Not a value of its type.
        if (!m_model && type == TValueType::Int)
            property.Value = Variant(ToInt(*property.Default, "0"));
        else if (!m_model && type == TValueType::Real)
            property.Value = Variant(ToReal(*property.Default, "0"));
        else
            property.Value = *property.Default;
    };
    setOther();
}

std::string TElement::PropertyToText(const TZorvProperty &property) const {
    if (m_model) {
        if (property.Inherited)
            return ".";
        // In the file of a linked element "." marks inheritance: a text "." is doubled.
        if (property.ValueType == TValueType::Text && property.Value.IsText() &&
            property.Value.Text() == ".")
            return "..";
    }
    return ValueToText(property.ValueType, property.Value);
}

void TElement::SetPropertyVariant(int index, const Variant &value, TSet flags) {
    TZorvProperty &p = Property(index);
    if (HasFlag(flags, TSet::FromModel)) {
        p.Value = Variant();
        p.Inherited = true;
    } else {
        p.Value = value;
        p.Inherited = false;
    }
    if (HasFlag(flags, TSet::Modified))
        m_modified = true;
    if (HasFlag(flags, TSet::Notify))
        Services().ElementChanged(*this);
}

Variant TElement::EffectiveValue(int index) const {
    const TZorvProperty &p = Property(index);
    if (m_model && p.Inherited && index < m_model->PropertyCount())
        return m_model->EffectiveValue(index);
    return EffectiveStored(Props().At(index), p.Value);
}

long double TElement::EffectiveNumber(int index) const {
    const TZorvProperty &p = Property(index);
    if (m_model && p.Inherited && index < m_model->PropertyCount())
        return m_model->EffectiveNumber(index);
    const PropDecl &decl = Props().At(index);
    // A real is stored as it is loaded: its value is the number.
    if (decl.Type == TValueType::Real)
        return Real::Load(p.Value, decl.Fallback());
    return VariantToFloatDef(EffectiveStored(decl, p.Value), 0);
}

bool TElement::PropertyTextOf(std::string_view key, std::string &text) const {
    const int i = Props().IndexOfKey(key);
    if (i < 0 || i >= PropertyCount())
        return false;
    text = ValueToText(Props().At(i).Type, EffectiveValue(i));
    return true;
}

// ---- operations over the table ---------------------------------------------------------------

namespace {

// The properties of a fresh element of a table's class, each its declared default, built once
// per table: a new element copies them in one go rather than walking the table chain property
// by property.
using TFreshProperties = std::vector<TZorvProperty>;

} // namespace

void TElement::InitProperties(bool allInherited) {
    const auto make = [this](const PropTable &table) {
        static const Variant &none = SharedDefault(Variant());
        TFreshProperties props;
        props.reserve(static_cast<std::size_t>(table.Count()));
        for (int i = 0; i < table.Count(); ++i) {
            const PropDecl &d = table.At(i);
            const Variant &declared = table.DeclaredValue(i);
            // The kind's parsed declarations live as long as the program: shared as they are,
            // each value built as a copy of its default.
            if (IsListType(d.Type) && !declared.IsArray())
                InitProperty(props.emplace_back(TZorvProperty{Variant(), &none}), d.Type, declared,
                             false);
            else
                props.push_back(TZorvProperty{declared, &declared, false, d.Type});
        }
        return props;
    };
    const TFreshProperties *fresh = &TPerTable<TFreshProperties>::Get(Props(), make);
    m_props = *fresh;
    m_table = &Props();
    if (allInherited)
        for (TZorvProperty &p : m_props)
            p.Inherited = true;
}

namespace {

// The four bytes at p, each with its 0x20 bit set: equal to a lower-case word of letters only
// when the bytes are that word in any case (the bit tells the two cases of an ASCII letter
// apart and maps no other byte onto a lower-case letter).
std::uint32_t FoldedWord(const char *p) {
    std::uint32_t w = 0;
    std::memcpy(&w, p, 4);
    return w | 0x20202020u;
}

bool IsKey4(std::string_view key, const char (&lower)[5]) {
    return key.size() == 4 && FoldedWord(key.data()) == FoldedWord(lower);
}

bool IsStatusKey(std::string_view key) {
    return key.size() == 6 && FoldedWord(key.data()) == FoldedWord("stat") &&
           FoldedWord(key.data() + 2) == FoldedWord("atus");
}

// Eleven bytes as three words (the last two overlap).
bool IsWindowStateKey(std::string_view key) {
    return key.size() == 11 && FoldedWord(key.data()) == FoldedWord("wind") &&
           FoldedWord(key.data() + 4) == FoldedWord("owst") &&
           FoldedWord(key.data() + 7) == FoldedWord("tate");
}

} // namespace

bool IsBlockHeaderKey(std::string_view key) {
    return IsKey4(key, "name") || IsKey4(key, "guid") || IsStatusKey(key) || IsWindowStateKey(key);
}

bool TElement::ReadProperty(std::string_view key, std::string_view text) {
    // The keys of a block's header, looked at as words, only for keys of their lengths: name,
    // GUID, status, and the editor's state, which is not read (no legacy reader takes it:
    // ElementIo.LegacyKeysAreNoDeclaredKeys). Their stores, and the copies for the legacy
    // readers, are calls of their own (made only on their way), so that the frequent way keeps
    // a light frame. -1: not a header key; else whether the key was read.
    if (key.size() == 4 || key.size() == 6 || key.size() == 11) {
        const auto readHeaderKey = [&]() __attribute__((noinline)) {
            if (IsKey4(key, "name")) {
                m_name = std::string(text);
                return 1;
            }
            if (IsKey4(key, "guid")) {
                m_guid = std::string(text);
                return 1;
            }
            if (IsStatusKey(key)) {
                if (TrimBlanksView(text) != "0")
                    MoveToTrash();
                return 1;
            }
            if (IsWindowStateKey(key))
                return 0;
            return -1;
        };
        if (const int read = readHeaderKey(); read >= 0)
            return read == 1;
    }
    // No kind reads a key of its table as a legacy key (ElementIo.LegacyKeysAreNoDeclaredKeys):
    // the table first, and only the few other keys are copied for the legacy readers.
    const int i = Props().IndexOfKey(key);
    if (i >= 0 && i < PropertyCount()) {
        SetPropertyFromText(m_props[static_cast<std::size_t>(i)], text);
        return true;
    }
    const auto readLegacy = [&]() __attribute__((noinline)) {
        return ReadLegacyProperty(std::string(key), std::string(text));
    };
    return readLegacy();
}

bool TElement::ReadLegacyProperty(const std::string & /*key*/, const std::string & /*text*/) {
    return false;
}

void TElement::WriteProperties(const std::string &indent, TextFileWriter &file) const {
    const PropTable &table = Props();
    const int n = std::min(table.Count(), PropertyCount());
    for (int i = 0; i < n; ++i)
        WriteKeyLine(file, table.At(i).Key, PropertyToText(Property(i)), indent);
}

void TElement::CopyValuesTo(TElement &dest) const {
    // The deepest table both classes share; normally the whole table, dest being of this class.
    const PropTable *common = &Props();
    while (!dest.Props().Extends(*common)) {
        if (common->IsRoot)
            return;
        common = common->Base;
    }
    const int n = std::min({common->Count(), PropertyCount(), dest.PropertyCount()});
    for (int i = 0; i < n; ++i) {
        const PropDecl &d = common->At(i);
        if (!d.Copied())
            continue;
        const Variant value = EffectiveValue(i);
        dest.SetPropertyValue(dest.Property(i), value, d.Type);
    }
}

// ---- keys of older files -----------------------------------------------------------------------

namespace {

struct TZQ4AgainstValue {
    std::string_view Text;
    int Code;
};

// Old adjacency codes: tens the adjacency, units its sub-kind.
constexpr std::array<TZQ4AgainstValue, 18> AgainstLegacyCodes{{
    {"_ext", 0},
    {"_Ter", 10},
    {"_Ter_m2", 10},
    {"_ Ter_p2", 10},
    {"_ter_pl", 10},
    {"_Nch", 20},
    {"_Cbl", 21},
    {"_Cbl_ni", 22},
    {"_Cbl_pi", 23},
    {"_Cbl_is", 24},
    {"_Ser", 0},
    {"_Cav", 25},
    {"_Chf", 0},
    {"_Zne", 30},
    {"_Z_serre", 30},
    {"_Z_dbl_p", 30},
    {"_Z_nch", 30},
    {"_Bat", 40},
}};

} // namespace

bool TElement::ReadAgainstLegacy(TZorvProperty &propertyP, TZorvProperty &propertyS,
                                 const std::string &key, const std::string &value) {
    if (!SameText(key, "against"))
        return false;
    const std::string v = LowerCase(TrimBlanks(value));
    int code = 0;
    for (const auto &row : AgainstLegacyCodes)
        if (LowerCase(TrimBlanks(row.Text)) == v) {
            code = row.Code;
            break;
        }
    SetPropertyFromText(propertyP, std::to_string(code / 10));
    SetPropertyFromText(propertyS, std::to_string(code % 10));
    return true;
}

bool TElement::ReadPeriodLegacy(TZorvProperty &property1, TZorvProperty &property2,
                                const std::string &key, const std::string &value) {
    if (!SameText(key, "periode"))
        return false;
    const std::string v = TrimBlanks(value);
    if (v.empty())
        return true;
    const auto comma = v.find(',');
    if (comma == std::string::npos) {
        SetPropertyFromText(property1, v);
        return true;
    }
    SetPropertyFromText(property1, TrimBlanks(v.substr(0, comma)));
    const std::string rest = TrimBlanks(v.substr(comma + 1));
    if (!rest.empty())
        SetPropertyFromText(property2, rest);
    return true;
}

} // namespace calv
