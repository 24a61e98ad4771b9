#pragma once
// What elements ask of the central data module: translated texts, change notifications, the
// project's GUID registry, model-library lookups, the current file version, building and norm,
// the uncertainty overrides, the weather stations and the editor windows. Reached through one
// accessor that whoever creates the data module installs (the program, the command-line tool or
// a test), so each test runs against a fresh one.
#include "core/kinds.h"
#include "core/override_store.h"
#include "core/toolbox/mem_table.h"
#include "core/toolbox/variant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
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
class TGuidRegistry {
public:
    bool Contains(const std::string &guid) const;
    void Add(const std::string &guid);
    void Remove(const std::string &guid);
    void Clear() { m_guids.clear(); }
    std::size_t Count() const { return m_guids.size(); }

private:
    std::set<std::string> m_guids; // upper case
};

// ---- weather stations ------------------------------------------------------------------------

// What elements read of a weather station: latitude and monthly irradiation (index 1 to 12) on
// the horizontal and on the four vertical orientations.
struct TStationIrradiation {
    long double Latitude = 0;
    std::array<long double, 13> GH{}, GS{}, GE{}, GN{}, GW{};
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

    // Uncertainty overrides: GetOverride answers true with the value drawn earlier in this run;
    // false with missing set when a run is active and nothing was drawn yet for the key.
    virtual bool GetOverride(const std::string &key, long double &value, bool &missing) = 0;
    virtual void SetOverride(const std::string &key, long double &value, long double spread,
                             int kind) = 0;
    // False when no run is active, so that reading an uncertain input needs no override key.
    virtual bool OverridesActive() const { return true; }

    // The weather station of that name; nullopt when unknown.
    virtual std::optional<TStationIrradiation> FindStation(const std::string &name) = 0;

    // The Italian limit U of an element (Italian rules); -1 when none applies.
    virtual long double ItalianULimit(const TElement &element) = 0;

    // A number unique to each element created while the module lives.
    virtual std::uint64_t NextElementSerial() = 0;

    // Today's date for rules that changed on a date; tests give a fixed one.
    virtual TDateTime CurrentDate() { return NowDateTime(); }

    virtual IUiServices &Ui() = 0;
};

// The installed services; throws Error when none is installed.
IElementServices &Services();
bool HasServices();

// Installs services for its lifetime and puts back the previous ones when it goes.
class TServicesInstaller {
public:
    explicit TServicesInstaller(IElementServices &services);
    ~TServicesInstaller();
    TServicesInstaller(const TServicesInstaller &) = delete;
    TServicesInstaller &operator=(const TServicesInstaller &) = delete;

private:
    IElementServices *m_previous;
};

// ---- headless implementations ----------------------------------------------------------------

// An editor window that only records what it was asked.
class THeadlessEditorForm : public IEditorForm {
public:
    THeadlessEditorForm(std::string formClass, TElement &element, std::vector<std::string> &log);
    void Show() override;
    void BringToFront() override;
    void Close() override;
    void Release() override;
    void LoadControls() override;
    void UpdateCaption() override;
    void UpdateDependent() override;
    void ChildRestored(TElement &child) override;
    const std::string &FormClass() const { return m_formClass; }
    bool IsGone() const { return m_element == nullptr; }

private:
    void Log(const std::string &what);
    std::string m_formClass;
    TElement *m_element;
    std::string m_name;
    std::vector<std::string> &m_log;
};

// Windows that record their calls in Log ("Show Mur", "Close Mur", ...).
class THeadlessUi : public IUiServices {
public:
    IEditorForm *CreateEditorForm(const std::string &formClass, TElement &element) override;
    void ProcessMessages() override {}
    std::vector<std::string> Log;
    // When false no window can be made (as without a user interface).
    bool CanCreateForms = true;

private:
    std::vector<std::unique_ptr<THeadlessEditorForm>> m_forms;
};

enum class TNotification { Added, Changed, Removed };

struct TNotificationRecord {
    TNotification Kind;
    const TElement *Element;
    const TElement *Parent;
    std::string Name;
};

// Data-module services without a user interface: French texts (or those of Dictionary, keyed
// as looked up), recorded notifications, configurable project state, models held in Models.
class THeadlessServices : public IElementServices {
public:
    THeadlessServices();
    ~THeadlessServices() override;

    std::string Translate(const std::string &key, const std::string &frenchDefault) override;
    std::string TranslateKey(const std::string &key, const std::string &frenchDefault) override;
    void ElementAdded(TElement *parent, TElement &element) override;
    void ElementChanged(TElement &element) override;
    void ElementRemoved(TElement &element) override;
    int FileVersion() const override { return FileVersionValue; }
    TGuidRegistry &GuidRegistry() override { return Guids; }
    TElement *Building() override { return BuildingElement; }
    int NormIndex() const override { return NormIndexValue; }
    int CalcFirstMonth() override { return FirstMonth; }
    int CalcLastMonth() override { return LastMonth; }
    const std::string &ProjectPath() const override { return ProjectPathValue; }
    bool ReportE1() const override { return ReportE1Value; }
    TElement *FindModelByName(const std::string &name, TElementType kind) override;
    TElement *FindModelByGuid(const std::string &guid) override;
    const TKindRegistry &Kinds() const override { return Registry; }
    bool GetOverride(const std::string &key, long double &value, bool &missing) override;
    void SetOverride(const std::string &key, long double &value, long double spread,
                     int kind) override;
    std::optional<TStationIrradiation> FindStation(const std::string &name) override;
    long double ItalianULimit(const TElement &) override { return -1; }
    std::uint64_t NextElementSerial() override { return ++m_serial; }
    TDateTime CurrentDate() override { return Clock(); }
    IUiServices &Ui() override { return UiServices; }

    // Notifications of one kind, in order.
    std::vector<const TElement *> Notified(TNotification kind) const;

    std::map<std::string, std::string> Dictionary; // key as looked up -> text
    std::vector<TNotificationRecord> Notifications;
    int FileVersionValue = 3;
    TGuidRegistry Guids;
    TElement *BuildingElement = nullptr;
    int NormIndexValue = 0;
    int FirstMonth = 1;
    int LastMonth = 12;
    std::string ProjectPathValue;
    bool ReportE1Value = false;
    std::vector<std::unique_ptr<TElement>> Models;
    TKindRegistry Registry; // the core kinds registered
    TOverrideStore Overrides{12345};
    std::map<std::string, TStationIrradiation> Stations;
    std::function<TDateTime()> Clock = NowDateTime;
    THeadlessUi UiServices;

private:
    std::uint64_t m_serial = 0;
};

// ---- texts -----------------------------------------------------------------------------------

// Puts the arguments in place of the format specifiers of a message text: %s, %d, %f, %g with
// an optional precision (%.2f), %% for a percent sign. Numbers are written locale-free. A
// specifier without an argument stays as written.
std::string FormatText(const std::string &pattern, const std::vector<Variant> &args);

} // namespace calv
