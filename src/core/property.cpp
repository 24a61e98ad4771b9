#include "core/property.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace calv {

// Every key a table chain reads (written and ReadAlso keys) in an open-addressing hash table
// over the ASCII-folded text; the keys are views of the declarations, which live as long as
// the program. Beside it, the declared default of every property, parsed once for all the
// elements of the kind.
class TKeyIndex {
public:
    explicit TKeyIndex(const PropTable &table) {
        // The declarations in the order of the properties, the chain walked once.
        std::vector<const PropDecl *> decls(static_cast<std::size_t>(table.Count()));
        std::size_t keys = 0;
        for (const PropTable *t = &table;; t = t->Base) {
            for (std::size_t i = 0; i < t->Own.size(); ++i) {
                decls[static_cast<std::size_t>(t->Offset) + i] = &t->Own[i];
                table_check::ForEachKey(t->Own[i], [&](std::string_view) { ++keys; });
            }
            if (t->IsRoot)
                break;
        }
        std::size_t size = 8;
        while (size < 2 * keys)
            size *= 2;
        m_slots.resize(size);
        m_mask = size - 1;
        m_keys.resize(decls.size());
        // Derived tables first: where a key was declared twice the derived declaration wins, as
        // in a scan of the chain. A written key is kept where its own property took its slot,
        // the one a look-up of it finds.
        for (const PropTable *t = &table;; t = t->Base) {
            for (std::size_t i = 0; i < t->Own.size(); ++i) {
                const int index = t->Offset + static_cast<int>(i);
                bool written = true;
                table_check::ForEachKey(t->Own[i], [&](std::string_view key) {
                    if (Add(key, index) && written)
                        m_keys[static_cast<std::size_t>(index)] = key;
                    written = false;
                });
            }
            if (t->IsRoot)
                break;
        }
        m_declared.reserve(decls.size());
        for (const PropDecl *d : decls)
            m_declared.push_back(DeclValue(d->Type, d->DefaultText));
    }

    const Variant &Declared(int index) const { return m_declared[static_cast<std::size_t>(index)]; }

    // The written key of every property, empty where a derived declaration hides it.
    const std::string_view *Keys() const { return m_keys.data(); }
    int KeyCount() const { return static_cast<int>(m_keys.size()); }

    int Find(std::string_view key) const {
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const TSlot &s = m_slots[i];
            if (s.Index < 0)
                return -1;
            if (s.Hash == hash && SameText(s.Key, key))
                return s.Index;
        }
    }

private:
    struct TSlot {
        std::uint32_t Hash = 0;
        int Index = -1;
        std::string_view Key;
    };

    // Eight bytes at a time, each with its 0x20 bit set: the two cases of an ASCII letter
    // differ in that bit alone, so keys equal but for their case hash alike (the look-up then
    // compares them exactly as SameText does).
    static std::uint32_t Hash(std::string_view key) {
        constexpr std::uint64_t caseBits = 0x2020202020202020ull;
        constexpr std::uint64_t mul = 0xff51afd7ed558ccdull;
        std::uint64_t h = key.size() * 0x9E3779B97F4A7C15ull;
        const char *p = key.data();
        std::size_t n = key.size();
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ (w | caseBits)) * mul;
            h ^= h >> 32;
        }
        if (n > 0) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ (w | (caseBits >> (64 - 8 * n)))) * mul;
            h ^= h >> 32;
        }
        return static_cast<std::uint32_t>(h);
    }

    // False when the key has a slot already.
    bool Add(std::string_view key, int index) {
        const std::uint32_t hash = Hash(key);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            TSlot &s = m_slots[i];
            if (s.Index < 0) {
                s = {hash, index, key};
                return true;
            }
            if (s.Hash == hash && SameText(s.Key, key))
                return false;
        }
    }

    std::vector<TSlot> m_slots;
    std::size_t m_mask = 0;
    std::vector<Variant> m_declared;
    std::vector<std::string_view> m_keys;
};

const Variant &SharedDefault(const Variant &value) {
    // Defaults come from declarations and a few constants of the code: a short list.
    static std::mutex lock;
    static std::deque<Variant> values;
    const std::lock_guard<std::mutex> guard(lock);
    for (const Variant &v : values)
        if (v == value)
            return v;
    return values.emplace_back(value);
}

const TKeyIndex &PropTable::BuildIndex() const {
    // Built at most once per thread racing here; the first one stored is kept for good.
    auto built = std::make_unique<TKeyIndex>(*this);
    const TKeyIndex *expected = nullptr;
    if (m_index.compare_exchange_strong(expected, built.get(), std::memory_order_acq_rel))
        return *built.release();
    return *expected;
}

int PropTable::FindKey(std::string_view key) const {
    const TKeyIndex &index = Index();
    const int found = index.Find(key);
    detail::KeyCursor = {this, index.Keys(), index.KeyCount(), found};
    return found;
}

const Variant &PropTable::DeclaredValue(int index) const {
    return Index().Declared(index);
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
        // Plain digits the quick way, which answers as the full conversion does.
        std::int32_t i = 0;
        if (!TryPlainInt(text, i) && !TryTextToInt(TrimBlanksView(text), i))
            return false;
        value = Variant(i);
        return true;
    }
    case TValueType::Real: {
        long double r = 0;
        if (!TryFastDecimalToFloat(text, r) &&
            (!TryTextToFloat(TrimBlanksView(text), r) || !std::isfinite(r)))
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

bool ToRealItem(const Variant &item, long double &out) {
    if (!(item.IsReal() || item.IsInt()))
        return false;
    out = VariantToFloatDef(item, 0);
    return true;
}

bool ToIntItem(const Variant &item, std::int32_t &out) {
    if (!(item.IsReal() || item.IsInt()))
        return false;
    out = VariantToIntDef(item, 0);
    return true;
}

bool ToTextItem(const Variant &item, std::string &out) {
    if (item.IsArray())
        return false;
    out = VariantToText(item);
    return true;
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
