/*
 * Sets up what the editor windows share and tracks the open ones: the constructor fills the
 * form-class table, UseDataModule connects translation and the change hub, and Opened and Gone
 * maintain the window list.
 */
#include "ui/editor/editor_context.h"

#include "core/gui/widget_translator.h"
#include "datamodule/datamodule.h"
#include "ui/editor/element_form.h"

#include <algorithm>

namespace calv::ui {

std::vector<IEditorForm *> TEditorContext::OpenEditorForms() const {
    return {m_open.begin(), m_open.end()};
}

TEditorContext::TEditorContext() {
    RegisterEditorForms(FormClasses);
}

void TEditorContext::UseDataModule(TdmCalvane &dm) {
    UseTranslator(dm.Translator());
    ChangeHub = &dm.ChangeHub();
}

void TEditorContext::UseTranslator(TTranslater &translator) {
    // The lambda keeps a reference, so the translator must outlive its use here.
    TranslateWindow = [&translator](QWidget &window) { gui::TranslateForm(translator, window); };
}

void TEditorContext::Opened(TfmElement &form) {
    m_open.push_back(&form);
}

void TEditorContext::Gone(TfmElement &form) {
    m_open.erase(std::remove(m_open.begin(), m_open.end(), &form), m_open.end());
}

} // namespace calv::ui
