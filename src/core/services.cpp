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
// The one accessor of the element model; set only by TServicesInstaller.
IElementServices *g_services = nullptr;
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
    m_guids.insert(UpperCase(guid));
}

void TGuidRegistry::Remove(const std::string &guid) {
    m_guids.erase(UpperCase(guid));
}

// ---- headless editor windows ---------------------------------------------------------------

THeadlessEditorForm::THeadlessEditorForm(std::string formClass, TElement &element,
                                         std::vector<std::string> &log)
    : m_formClass(std::move(formClass)), m_element(&element), m_name(element.Name()), m_log(log) {}

void THeadlessEditorForm::Log(const std::string &what) {
    m_log.push_back(what + " " + m_name);
}

void THeadlessEditorForm::Show() {
    Log("Show");
}

void THeadlessEditorForm::BringToFront() {
    Log("BringToFront");
}

void THeadlessEditorForm::Close() {
    Log("Close");
    if (TElement *e = m_element) {
        m_element = nullptr;
        e->EditorClosed();
    }
}

void THeadlessEditorForm::Release() {
    Log("Release");
    m_element = nullptr;
}

void THeadlessEditorForm::LoadControls() {
    Log("LoadControls");
}

void THeadlessEditorForm::UpdateCaption() {
    Log("UpdateCaption");
}

void THeadlessEditorForm::UpdateDependent() {
    Log("UpdateDependent");
}

void THeadlessEditorForm::ChildRestored(TElement &child) {
    Log("ChildRestored " + child.Name() + " in");
}

IEditorForm *THeadlessUi::CreateEditorForm(const std::string &formClass, TElement &element) {
    if (!CanCreateForms)
        return nullptr;
    m_forms.push_back(std::make_unique<THeadlessEditorForm>(formClass, element, Log));
    return m_forms.back().get();
}

// ---- headless services ---------------------------------------------------------------------

THeadlessServices::THeadlessServices() {
    RegisterCoreKinds(Registry);
}

THeadlessServices::~THeadlessServices() {
    // Models may have windows open: they must go while the windows still exist.
    Models.clear();
}

std::string THeadlessServices::Translate(const std::string &key, const std::string &frenchDefault) {
    return TranslateKey("manual_" + key, frenchDefault);
}

std::string THeadlessServices::TranslateKey(const std::string &key,
                                            const std::string &frenchDefault) {
    const auto it = Dictionary.find(key);
    return it == Dictionary.end() ? frenchDefault : it->second;
}

void THeadlessServices::ElementAdded(TElement *parent, TElement &element) {
    Notifications.push_back({TNotification::Added, &element, parent, element.Name()});
}

void THeadlessServices::ElementChanged(TElement &element) {
    Notifications.push_back({TNotification::Changed, &element, element.Parent(), element.Name()});
}

void THeadlessServices::ElementRemoved(TElement &element) {
    Notifications.push_back({TNotification::Removed, &element, element.Parent(), element.Name()});
}

std::vector<const TElement *> THeadlessServices::Notified(TNotification kind) const {
    std::vector<const TElement *> out;
    for (const auto &n : Notifications)
        if (n.Kind == kind)
            out.push_back(n.Element);
    return out;
}

TElement *THeadlessServices::FindModelByName(const std::string &name, TElementType kind) {
    for (const auto &m : Models)
        if (m->ElementType() == kind && SameText(m->Name(), name))
            return m.get();
    return nullptr;
}

TElement *THeadlessServices::FindModelByGuid(const std::string &guid) {
    for (const auto &m : Models)
        if (!guid.empty() && SameText(m->Guid(), guid))
            return m.get();
    return nullptr;
}

bool THeadlessServices::GetOverride(const std::string &key, long double &value, bool &missing) {
    return Overrides.Get(key, value, missing);
}

void THeadlessServices::SetOverride(const std::string &key, long double &value, long double spread,
                                    int kind) {
    Overrides.Set(key, value, spread, kind);
}

std::optional<TStationIrradiation> THeadlessServices::FindStation(const std::string &name) {
    for (const auto &[n, s] : Stations)
        if (SameText(n, name))
            return s;
    return std::nullopt;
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
