#pragma once
// Recording test doubles of the data module as elements see it: services with French texts,
// recorded notifications and configurable project state; editor windows and an element list
// window that log what they were asked.
#include "core/element.h"
#include "core/override_store.h"
#include "core/refresh_plan.h"
#include "core/services.h"
#include "core/translator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace calv {

// ---- editor windows ----------------------------------------------------------------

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
// Texts are looked up through a translator without a dictionary, so the keys asked for are
// seen as the program's own translator would see them.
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
    bool OverridesActive() const override { return Overrides.Active(); }
    bool GetOverride(const std::string &key, long double &value, bool &missing) override;
    void SetOverride(const std::string &key, long double &value, long double spread,
                     TDistribution kind) override;
    std::uint64_t NextElementSerial() override { return ++m_serial; }
    TDateTime CurrentDate() override { return Clock(); }
    IUiServices &Ui() override { return UiServices; }
    void RefreshElementForms() override { ++FormsRefreshed; }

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
    std::function<TDateTime()> Clock = NowDateTime;
    THeadlessUi UiServices;
    int FormsRefreshed = 0;

private:
    std::uint64_t m_serial = 0;
    TTranslater m_translator{nullptr};
};

// ---- list window -------------------------------------------------------------------------------

// A list window that only records what it was asked ("UpdateNode Mur select", ...).
class THeadlessElementListView : public IElementListView {
public:
    explicit THeadlessElementListView(std::vector<std::string> &log, int family = 0)
        : m_log(log), m_family(family) {}
    void AddElementNode(TElement &parent, TElement &element) override;
    void UpdateElementNode(TElement &element, bool select) override;
    void DeleteElementNode(TElement &element) override;
    void SuspendTree() override;
    void ResumeTree() override;
    int NormFamily() const override { return m_family; }
    void SetNormFamily(int family) override;
    void RebuildLibraryTree() override;
    void RefreshStateImages() override;
    void AddModelNode(TElement &model) override;
    void RemoveModelNode(TElement &model) override;
    TElement *SelectedModel() const override { return Selected; }
    void Show() override;
    void BringToFront() override;

    TElement *Selected = nullptr;

private:
    void Log(const std::string &what);
    std::vector<std::string> &m_log;
    int m_family;
};

} // namespace calv
