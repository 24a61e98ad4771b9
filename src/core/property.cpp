#include "core/property.h"

#include "core/toolbox/helpers.h"

#include <cmath>
#include <string>
#include <unordered_map>

namespace calv {

namespace {

int ScanForKey(const PropTable *t, std::string_view key) {
    for (;; t = t->Base) {
        for (std::size_t i = 0; i < t->Own.size(); ++i) {
            const PropDecl &d = t->Own[i];
            if (SameText(d.Key, key))
                return t->Offset + static_cast<int>(i);
            std::string_view also = d.ReadAlso;
            while (!also.empty()) {
                const auto bar = also.find('|');
                if (SameText(also.substr(0, bar), key))
                    return t->Offset + static_cast<int>(i);
                also = bar == std::string_view::npos ? std::string_view() : also.substr(bar + 1);
            }
        }
        if (t->IsRoot)
            return -1;
    }
}

} // namespace

int PropTable::IndexOfKey(std::string_view key) const {
    // The tables never change: a key found once is remembered per table. Keys not found are
    // not kept, so a file full of unknown keys cannot grow the memo.
    thread_local std::unordered_map<const PropTable *, std::unordered_map<std::string, int>> memo;
    auto &known = memo[this];
    std::string upper = UpperCase(key);
    if (const auto it = known.find(upper); it != known.end())
        return it->second;
    const int index = ScanForKey(this, key);
    if (index >= 0)
        known.emplace(std::move(upper), index);
    return index;
}

std::string ValueToText(TValueType type, const Variant &value) {
    switch (type) {
    case TValueType::Text:
        return value.IsArray() ? std::string() : VariantToText(value);
    case TValueType::Int:
        return VariantIntToText(value);
    case TValueType::Real:
        return VariantFloatToText(value);
    case TValueType::RealList:
        return FloatVarArrayToText(value);
    case TValueType::IntList:
        return IntVarArrayToText(value);
    case TValueType::TextList:
        return StringArrayToText(value);
    }
    return {};
}

namespace {
// Items a list text can hold at most: one more than its separators.
std::size_t ListItemBound(std::string_view text) {
    std::size_t n = 1;
    for (char c : text)
        if (c == ',' || static_cast<unsigned char>(c) <= 32)
            ++n;
    return n;
}
} // namespace

bool ParseValueText(TValueType type, std::string_view text, Variant &value) {
    if (IsListType(type) && ListItemBound(text) > MaxListItems)
        return false;
    switch (type) {
    case TValueType::Text:
        value = Variant(std::string(text));
        return true;
    case TValueType::Int: {
        std::int32_t i = 0;
        if (!TryTextToInt(TrimBlanks(text), i))
            return false;
        value = Variant(i);
        return true;
    }
    case TValueType::Real: {
        long double r = 0;
        if (!TryTextToFloat(TrimBlanks(text), r) || !std::isfinite(r))
            return false;
        value = Variant(r);
        return true;
    }
    case TValueType::RealList:
        value = TextToFloatArray(text);
        return true;
    case TValueType::IntList:
        value = TextToIntArray(text);
        return true;
    case TValueType::TextList:
        value = TextToStringArray(text);
        return true;
    }
    return false;
}

Variant DeclValue(TValueType type, std::string_view text) {
    Variant v;
    if (ParseValueText(type, text, v))
        return v;
    // A declaration whose default is not of its type: the neutral value of the type.
    if (type == TValueType::Int)
        return Variant(std::int32_t{0});
    return Variant(0.0L);
}

long double ToReal(const Variant &v, std::string_view fallback) {
    if (v.IsReal())
        return v.Real();
    return VariantToFloatDef(v, TextToFloatDef(fallback, 0));
}

std::int32_t ToInt(const Variant &v, std::string_view fallback) {
    if (v.IsInt())
        return v.Int();
    return VariantToIntDef(v, TextToIntDef(fallback, 0));
}

std::string ToText(const Variant &v, std::string_view fallback) {
    if (v.IsText())
        return v.Text();
    return VariantToStrDef(v, std::string(fallback));
}

namespace {

// The list when every item converts, else the fallback text's list.
template <class T, class Convert>
std::vector<T> ToList(const Variant &v, std::string_view fallback,
                      Variant (*parse)(std::string_view), Convert convert) {
    std::vector<T> out;
    if (v.IsArray() && convert(v, out))
        return out;
    out.clear();
    convert(parse(fallback), out);
    return out;
}

bool NumberItems(const Variant &v, std::vector<long double> &out) {
    out = NumberListOrDefault(v, {});
    return out.size() == v.Items().size();
}

bool IntItems(const Variant &v, std::vector<std::int32_t> &out) {
    out = IntListOrDefault(v, {});
    return out.size() == v.Items().size();
}

bool TextItems(const Variant &v, TAString &out) {
    out = StringListOrDefault(v, {});
    return out.size() == v.Items().size();
}

template <class T> Variant ListToStored(const std::vector<T> &value) {
    Variant::Array a;
    a.reserve(value.size());
    for (const T &x : value)
        a.emplace_back(x);
    return Variant(std::move(a));
}

} // namespace

std::vector<long double> ToRealList(const Variant &v, std::string_view fallback) {
    return ToList<long double>(v, fallback, &TextToFloatArray, NumberItems);
}

std::vector<std::int32_t> ToIntList(const Variant &v, std::string_view fallback) {
    return ToList<std::int32_t>(v, fallback, &TextToIntArray, IntItems);
}

TAString ToTextList(const Variant &v, std::string_view fallback) {
    return ToList<std::string>(v, fallback, &TextToStringArray, TextItems);
}

Variant RealListToStored(const std::vector<long double> &value) {
    return ListToStored(value);
}

Variant IntListToStored(const std::vector<std::int32_t> &value) {
    return ListToStored(value);
}

Variant TextListToStored(const TAString &value) {
    return ListToStored(value);
}

Variant EffectiveStored(const PropDecl &decl, const Variant &stored) {
    const std::string_view fb = decl.Fallback();
    switch (decl.Type) {
    case TValueType::Text:
        return Text::Store(Text::Load(stored, fb));
    case TValueType::Int:
        return Int::Store(Int::Load(stored, fb));
    case TValueType::Real:
        return Real::Store(Real::Load(stored, fb));
    case TValueType::RealList:
        return RealList::Store(RealList::Load(stored, fb));
    case TValueType::IntList:
        return IntList::Store(IntList::Load(stored, fb));
    case TValueType::TextList:
        return TextList::Store(TextList::Load(stored, fb));
    }
    return stored;
}

} // namespace calv
