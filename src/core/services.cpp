#include "core/services.h"

#include "core/element.h"
#include "core/element_stubs.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace calv {

namespace {
// The one accessor of the element model; set only by TServicesInstaller. Each thread installs
// its own, so that two threads may each calculate a project of their own.
thread_local IElementServices *g_services = nullptr;
} // namespace

IElementServices &Services() {
    if (!g_services)
        throw Error("No data module services are installed");
    return *g_services;
}

bool HasServices() {
    return g_services != nullptr;
}

TServicesInstaller::TServicesInstaller(IElementServices &services) : m_previous(g_services) {
    g_services = &services;
}

TServicesInstaller::~TServicesInstaller() {
    g_services = m_previous;
}

// ---- GUID registry -------------------------------------------------------------------------

bool TGuidRegistry::Contains(const std::string &guid) const {
    return m_guids.count(UpperCase(guid)) != 0;
}

void TGuidRegistry::Add(const std::string &guid) {
    // Files hold their GUIDs in upper case already: no copy to fold them.
    if (std::any_of(guid.begin(), guid.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        m_guids.insert(UpperCase(guid));
    else
        m_guids.insert(guid);
}

void TGuidRegistry::Remove(const std::string &guid) {
    m_guids.erase(UpperCase(guid));
}

// ---- texts ---------------------------------------------------------------------------------

namespace {
std::string FixedText(long double value, int precision) {
    char buf[128];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (res.ec != std::errc())
        return FloatToText(value);
    return std::string(buf, res.ptr);
}
} // namespace

std::string FormatText(const std::string &pattern, const std::vector<Variant> &args) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    const std::size_t n = pattern.size();
    while (i < n) {
        if (pattern[i] != '%') {
            out += pattern[i++];
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[-][width][.precision]type
        std::size_t j = i + 1;
        const bool left = j < n && pattern[j] == '-';
        if (left)
            ++j;
        int width = 0;
        while (j < n && pattern[j] >= '0' && pattern[j] <= '9' && width < 1000)
            width = width * 10 + (pattern[j++] - '0');
        int precision = -1;
        if (j < n && pattern[j] == '.') {
            precision = 0;
            ++j;
            while (j < n && pattern[j] >= '0' && pattern[j] <= '9' && precision < 100)
                precision = precision * 10 + (pattern[j++] - '0');
        }
        const char type = j < n ? LowerAscii(pattern[j]) : '\0';
        if (std::string_view("sdfgenx").find(type) == std::string_view::npos || type == '\0' ||
            next >= args.size()) {
            out += pattern[i++];
            continue;
        }
        const Variant &arg = args[next++];
        std::string text;
        switch (type) {
        case 'd':
            text = IntToText(std::llround(VariantToFloatDef(arg, 0)));
            break;
        case 'f':
        case 'n':
            text = FixedText(VariantToFloatDef(arg, 0), precision < 0 ? 2 : precision);
            break;
        case 'g':
        case 'e':
            text = FloatToText(VariantToFloatDef(arg, 0));
            break;
        case 'x': {
            char buf[32];
            const auto v = static_cast<unsigned long long>(std::llround(VariantToFloatDef(arg, 0)));
            const auto res = std::to_chars(buf, buf + sizeof buf, v, 16);
            text = UpperCase(std::string(buf, res.ptr));
            break;
        }
        default:
            text = VariantToText(arg);
            if (precision >= 0 && text.size() > static_cast<std::size_t>(precision))
                text.resize(static_cast<std::size_t>(precision));
            break;
        }
        if (static_cast<int>(text.size()) < width) {
            const std::string pad(static_cast<std::size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
        i = j + 1;
    }
    return out;
}

} // namespace calv
