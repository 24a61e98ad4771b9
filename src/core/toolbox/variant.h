/*
 * Holds one value of several kinds in a std::variant: implicit constructors store it, the Is tests
 * tell its kind and typed accessors read it back.
 */
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace calv {

// A stored value of an element property: Null, text, 32-bit integer, extended real, or an
// array of such values indexed from 0.
struct Variant {
    using Array = std::vector<Variant>;
    std::variant<std::monostate, std::string, std::int32_t, long double, Array> v;

    Variant() = default;
    Variant(std::string s) : v(std::move(s)) {}
    // Needs a zero-terminated string: building a std::string from a null pointer is undefined
    // behaviour.
    Variant(const char *s) : v(std::string(s)) {}
    Variant(std::int32_t i) : v(i) {}
    Variant(long double r) : v(r) {}
    Variant(double r) : v(static_cast<long double>(r)) {}
    Variant(Array a) : v(std::move(a)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(v); }
    bool IsText() const { return std::holds_alternative<std::string>(v); }
    bool IsInt() const { return std::holds_alternative<std::int32_t>(v); }
    bool IsReal() const { return std::holds_alternative<long double>(v); }
    bool IsArray() const { return std::holds_alternative<Array>(v); }
    // The accessors convert nothing: asking for another kind than the stored one throws
    // std::bad_variant_access, so test the kind first.
    const std::string &Text() const { return std::get<std::string>(v); }
    std::int32_t Int() const { return std::get<std::int32_t>(v); }
    long double Real() const { return std::get<long double>(v); }
    const Array &Items() const { return std::get<Array>(v); }

    // The kind counts too: integer 1 and real 1.0 differ. Arrays compare item by item.
    friend bool operator==(const Variant &a, const Variant &b) { return a.v == b.v; }
};

} // namespace calv
