/*
 * Turns calls on windows and services into data a test can read back. Editor forms and list
 * windows add text lines to a string log they hold by reference, so that vector must outlive them.
 * The services append notification records and look models up among those they own. A form keeps a
 * pointer to its element until it is closed or released, and closing is the one call here that
 * reports back to the element.
 */
#include "support/headless_services.h"

#include "core/element_stubs.h"
#include "core/toolbox/helpers.h"

namespace calv {

// ---- headless editor windows ---------------------------------------------------------------

THeadlessEditorForm::THeadlessEditorForm(std::string formClass, TElement &element,
                                         std::vector<std::string> &log)
    : m_formClass(std::move(formClass)), m_element(&element), m_name(element.Name()), m_log(log) {}

// The name was copied when the form was made, so a line can still be logged after the element is
// let go, and a later rename does not show.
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
        // Cleared before the element is told, so a nested or second Close is logged but does not
        // notify the element again.
        m_element = nullptr;
        e->EditorClosed();
    }
}

// Unlike Close, this lets go of the element without calling EditorClosed.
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
    // Log appends the form's own name: child Porte in the form of Mur gives "ChildRestored Porte
    // in Mur".
    Log("ChildRestored " + child.Name() + " in");
}

IEditorForm *THeadlessUi::CreateEditorForm(const std::string &formClass, TElement &element) {
    if (!CanCreateForms)
        return nullptr;
    // Forms stay owned here after closing, so a test can still ask IsGone; growing the vector does
    // not move them.
    m_forms.push_back(std::make_unique<THeadlessEditorForm>(formClass, element, Log));
    return m_forms.back().get();
}

// ---- headless services ---------------------------------------------------------------------

THeadlessServices::THeadlessServices() {
    RegisterCoreKinds(Registry);
}

// Members are destroyed in reverse order of declaration, which would take UiServices before Models
// without this explicit clear.
THeadlessServices::~THeadlessServices() {
    // Models may have windows open: they must go while the windows still exist.
    Models.clear();
}

std::string THeadlessServices::Translate(const std::string &key, const std::string &frenchDefault) {
    // A test replaces this text under the prefixed key: "manual_x" for Translate("x").
    return TranslateKey("manual_" + key, frenchDefault);
}

std::string THeadlessServices::TranslateKey(const std::string &key,
                                            const std::string &frenchDefault) {
    // The translator is asked even when Dictionary holds the key; just an empty key bypasses it. A
    // Dictionary entry then wins, even with an empty text.
    const std::string french =
        key.empty() ? frenchDefault : m_translator.TranslateKey(key, frenchDefault);
    const auto it = Dictionary.find(key);
    return it == Dictionary.end() ? french : it->second;
}

void THeadlessServices::ElementAdded(TElement *parent, TElement &element) {
    // The name is stored beside the raw pointers because the record may outlive the element.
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
    // An empty guid finds nothing, even if a model has an empty guid itself.
    for (const auto &m : Models)
        if (!guid.empty() && SameText(m->Guid(), guid))
            return m.get();
    return nullptr;
}

bool THeadlessServices::GetOverride(const std::string &key, long double &value, bool &missing) {
    return Overrides.Get(key, value, missing);
}

void THeadlessServices::SetOverride(const std::string &key, long double &value, long double spread,
                                    TDistribution kind) {
    Overrides.Set(key, value, spread, kind);
}

// ---- headless list window -----------------------------------------------------------------------

void THeadlessElementListView::Log(const std::string &what) {
    m_log.push_back(what);
}

void THeadlessElementListView::AddElementNode(TElement &parent, TElement &element) {
    Log("AddNode " + element.Name() + " under " + parent.Name());
}

void THeadlessElementListView::UpdateElementNode(TElement &element, bool select) {
    Log("UpdateNode " + element.Name() + (select ? " select" : ""));
}

void THeadlessElementListView::DeleteElementNode(TElement &element) {
    Log("DeleteNode " + element.Name());
}

void THeadlessElementListView::SuspendTree() {
    Log("SuspendTree");
}

void THeadlessElementListView::ResumeTree() {
    Log("ResumeTree");
}

void THeadlessElementListView::SetNormFamily(int family) {
    // Kept as well as logged, so NormFamily returns the new value.
    m_family = family;
    Log("SetNormFamily " + std::to_string(family));
}

void THeadlessElementListView::RebuildLibraryTree() {
    Log("RebuildLibraryTree");
}

void THeadlessElementListView::RefreshStateImages() {
    Log("RefreshStateImages");
}

void THeadlessElementListView::AddModelNode(TElement &model) {
    Log("AddModelNode " + model.Name());
}

void THeadlessElementListView::RemoveModelNode(TElement &model) {
    Log("RemoveModelNode " + model.Name());
}

void THeadlessElementListView::Show() {
    // Worded differently from a form's "Show Mur", so both can share a log.
    Log("ShowList");
}

void THeadlessElementListView::BringToFront() {
    Log("BringListToFront");
}

} // namespace calv
