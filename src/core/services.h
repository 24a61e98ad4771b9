#pragma once
// What elements ask of the central data module: translated texts, change notifications, the
// project's GUID registry, model-library lookups, the current file version, building and norm,
// the uncertainty overrides and the editor windows. Reached through one
// accessor that whoever creates the data module installs (the program, the command-line tool or
// a test), so each test runs against a fresh one.
#include "core/kinds.h"
#include "core/override_store.h"
#include "core/toolbox/mem_table.h"
#include "core/toolbox/variant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace calv {

class TElement;

// ---- editor windows --------------------------------------------------------------------------

// An element's open editor window, owned by the user interface.
class IEditorForm {
public:
    virtual ~IEditorForm() = default;
    virtual void Show() = 0;
    virtual void BringToFront() = 0;
    // Closes the window; the window calls TElement::EditorClosed and frees itself.
    virtual void Close() = 0;
    // The element is being destroyed with its window open: the window goes without calling back.
    virtual void Release() = 0;
    virtual void LoadControls() = 0;
    virtual void UpdateCaption() = 0;
    virtual void UpdateDependent() = 0;
    // Container editors list a restored child; others ignore it.
    virtual void ChildRestored(TElement &child) = 0;
};

class IUiServices {
public:
    virtual ~IUiServices() = default;
    // A new window of the named form class bound to the element (TfmElement::SetElement), not
    // yet shown; nullptr when no window can be made.
    virtual IEditorForm *CreateEditorForm(const std::string &formClass, TElement &element) = 0;
    // Lets pending window events run (after an editor closed).
    virtual void ProcessMessages() = 0;
};

// ---- GUID registry ---------------------------------------------------------------------------

// GUIDs met while the element blocks of a project are read, compared ignoring case. It only
// detects duplicates in a file and is never used to find elements, so it keeps no pointers.
// A GUID in the usual form (8-4-4-4-12 hexadecimal digits) is kept as its 128 bits in an open
// table, no node nor string for each; any other text is kept upper-cased beside them.
class TGuidRegistry {
public:
    // The bits of a GUID in the usual form.
    struct TBits {
        std::uint64_t High = 0;
        std::uint64_t Low = 0;
        friend bool operator==(const TBits &, const TBits &) = default;
    };
    // False when the text is not a GUID in the usual form.
    static bool ParseBits(std::string_view guid, TBits &bits);

    // The GUIDs one read added, so that a failed read takes them back.
    class TAdded {
        friend class TGuidRegistry;
        std::vector<TBits> m_bits;
        std::vector<std::string> m_other;
    };

    TGuidRegistry() = default;
    TGuidRegistry(TGuidRegistry &&other) noexcept { *this = std::move(other); }
    TGuidRegistry &operator=(TGuidRegistry &&other) noexcept;
    TGuidRegistry(const TGuidRegistry &) = default;
    TGuidRegistry &operator=(const TGuidRegistry &) = default;

    bool Contains(std::string_view guid) const;
    // True when the GUID was not there yet; then noted in added when given.
    bool Insert(std::string_view guid, TAdded *added = nullptr);
    void Add(std::string_view guid) { Insert(guid); }
    void Remove(std::string_view guid);
    // Removes what was noted in added and empties it.
    void Remove(TAdded &added);
    void Clear();
    std::size_t Count() const { return m_count + (m_hasZero ? 1 : 0) + m_other.size(); }

private:
    std::size_t SlotOf(const TBits &bits) const;
    bool InsertBits(const TBits &bits);
    void RemoveBits(const TBits &bits);
    void Grow();

    std::vector<TBits> m_slots; // all zero: free; the zero GUID is kept in m_hasZero
    std::size_t m_count = 0;    // slots in use
    bool m_hasZero = false;
    std::unordered_set<std::string> m_other; // upper case
};

// ---- the data module as elements see it ------------------------------------------------------

class IElementServices {
public:
    virtual ~IElementServices() = default;

    // Texts: Translate looks up "manual_" + key, TranslateKey the key as given; the French
    // default when the dictionary has no text.
    virtual std::string Translate(const std::string &key, const std::string &frenchDefault) = 0;
    virtual std::string TranslateKey(const std::string &key, const std::string &frenchDefault) = 0;

    // Change notifications.
    virtual void ElementAdded(TElement *parent, TElement &element) = 0;
    virtual void ElementChanged(TElement &element) = 0;
    virtual void ElementRemoved(TElement &element) = 0;

    // Project state.
    virtual int FileVersion() const = 0;
    virtual TGuidRegistry &GuidRegistry() = 0;
    virtual TElement *Building() = 0;
    virtual int NormIndex() const = 0;
    // The calculation period of the current building (months 1 to 12).
    virtual int CalcFirstMonth() = 0;
    virtual int CalcLastMonth() = 0;
    // The open project's file path; empty for a new project.
    virtual const std::string &ProjectPath() const = 0;
    // The report option "Ajouter rapport E1" (the building checks its zone count for it).
    virtual bool ReportE1() const = 0;

    // Model library: by name (or former name) and class; by GUID.
    virtual TElement *FindModelByName(const std::string &name, TElementType kind) = 0;
    virtual TElement *FindModelByGuid(const std::string &guid) = 0;

    // The classes standing behind the element kinds.
    virtual const TKindRegistry &Kinds() const = 0;

    // Uncertainty overrides: asked first, so that outside a run no key is built; GetOverride
    // answers true with the value drawn earlier in this run; false with missing set when a run
    // is active and nothing was drawn yet for the key. OverridesActive is a TOverrideStore's
    // Active: element reads ask it only while TOverrideStore::AnyActive().
    virtual bool OverridesActive() const = 0;
    virtual bool GetOverride(const std::string &key, long double &value, bool &missing) = 0;
    virtual void SetOverride(const std::string &key, long double &value, long double spread,
                             TDistribution kind) = 0;

    // A number unique to each element created while the module lives.
    virtual std::uint64_t NextElementSerial() = 0;

    // Today's date for rules that changed on a date; tests give a fixed one.
    virtual TDateTime CurrentDate() { return NowDateTime(); }

    virtual IUiServices &Ui() = 0;

    // Every open editor re-evaluates what it shows of other elements (a list of the building's
    // systems, say); nothing without windows.
    virtual void RefreshElementForms() {}
};

// Services that pass every call on to others: a decorator derives from it and overrides only
// what it changes.
class TForwardingServices : public IElementServices {
public:
    explicit TForwardingServices(IElementServices &inner) : m_inner(inner) {}
    IElementServices &Inner() const { return m_inner; }

    std::string Translate(const std::string &key, const std::string &frenchDefault) override {
        return m_inner.Translate(key, frenchDefault);
    }
    std::string TranslateKey(const std::string &key, const std::string &frenchDefault) override {
        return m_inner.TranslateKey(key, frenchDefault);
    }
    void ElementAdded(TElement *parent, TElement &element) override {
        m_inner.ElementAdded(parent, element);
    }
    void ElementChanged(TElement &element) override { m_inner.ElementChanged(element); }
    void ElementRemoved(TElement &element) override { m_inner.ElementRemoved(element); }
    int FileVersion() const override { return m_inner.FileVersion(); }
    TGuidRegistry &GuidRegistry() override { return m_inner.GuidRegistry(); }
    TElement *Building() override { return m_inner.Building(); }
    int NormIndex() const override { return m_inner.NormIndex(); }
    int CalcFirstMonth() override { return m_inner.CalcFirstMonth(); }
    int CalcLastMonth() override { return m_inner.CalcLastMonth(); }
    const std::string &ProjectPath() const override { return m_inner.ProjectPath(); }
    bool ReportE1() const override { return m_inner.ReportE1(); }
    TElement *FindModelByName(const std::string &name, TElementType kind) override {
        return m_inner.FindModelByName(name, kind);
    }
    TElement *FindModelByGuid(const std::string &guid) override {
        return m_inner.FindModelByGuid(guid);
    }
    const TKindRegistry &Kinds() const override { return m_inner.Kinds(); }
    bool OverridesActive() const override { return m_inner.OverridesActive(); }
    bool GetOverride(const std::string &key, long double &value, bool &missing) override {
        return m_inner.GetOverride(key, value, missing);
    }
    void SetOverride(const std::string &key, long double &value, long double spread,
                     TDistribution kind) override {
        m_inner.SetOverride(key, value, spread, kind);
    }
    std::uint64_t NextElementSerial() override { return m_inner.NextElementSerial(); }
    TDateTime CurrentDate() override { return m_inner.CurrentDate(); }
    IUiServices &Ui() override { return m_inner.Ui(); }
    void RefreshElementForms() override { m_inner.RefreshElementForms(); }

private:
    IElementServices &m_inner;
};

// The services installed on this thread; throws Error when none is installed.
IElementServices &Services();
bool HasServices();

// Installs services on the calling thread for its lifetime and puts back the previous ones when
// it goes.
class TServicesInstaller {
public:
    explicit TServicesInstaller(IElementServices &services);
    ~TServicesInstaller();
    TServicesInstaller(const TServicesInstaller &) = delete;
    TServicesInstaller &operator=(const TServicesInstaller &) = delete;

private:
    IElementServices *m_previous;
};

// ---- texts -----------------------------------------------------------------------------------

// Puts the arguments in place of the format specifiers of a message text: %s, %d, %f, %g with
// an optional precision (%.2f), %% for a percent sign. Numbers are written locale-free. A
// specifier without an argument stays as written.
std::string FormatText(const std::string &pattern, const std::vector<Variant> &args);

} // namespace calv
