/*
 * Builds the tab control whose first page lists the children, and forwards the editor's events to
 * that page. The first SetElement also builds the toolbars before the list is bound; LoadControls
 * then fills the page, or hides it for a model. Changes made in the list come back through
 * listChanged, which resets the caches of the element.
 */
#include "ui/editor/container_form.h"

#include "core/services.h"
#include "datamodule/datamodule.h"
#include "ui/editor/editor_context.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace calv::ui {

TfmElementContainer::TfmElementContainer(TEditorContext &context, QWidget *parent)
    : TfmElement(context, parent), m_context(context) {
    setObjectName(QStringLiteral("fmElementContainer"));
    pcInfo = new QTabWidget(Body());
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    tsElements = new TfrContainerPage(pcInfo);
    pcInfo->addTab(tsElements, QStringLiteral("&Inventaire"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcInfo);
    pcInfo->setCurrentIndex(0);
    // The trash window is translated like the editor itself.
    tsElements->TranslateWindow = [this](QWidget &window) {
        if (m_context.TranslateWindow)
            m_context.TranslateWindow(window);
    };
    connect(tsElements, &TfrContainerPage::listChanged, this, [this] {
        // A child more or less changes the sums of the container and its ancestors.
        if (TElement *element = Element())
            ResetCachesAfterChange(*element);
        // Comes after the reset, so that an override does not work with sums cached before the
        // change.
        ListChanged();
    });
    // The data module's library, when the elements' services are the data module.
    if (HasServices())
        if (auto *dm = dynamic_cast<TdmCalvane *>(&Services()))
            tsElements->SetModels(&dm->Models());
}

void TfmElementContainer::SetModels(const TModelList *models) {
    tsElements->SetModels(models);
}

void TfmElementContainer::DefineToolbar(TElemToolbar toolbar) {
    m_declared.push_back(std::move(toolbar));
}

void TfmElementContainer::SetElement(TElement &element) {
    TfmElement::SetElement(element);
    // DefineToolbars is virtual and a derived override is not reached from the base constructor,
    // so the call waits for the first element. The flag keeps later elements from declaring the
    // toolbars twice.
    if (!m_toolbarsBuilt) {
        DefineToolbars();
        tsElements->DefineToolbars(m_declared);
        m_toolbarsBuilt = true;
    }
    tsElements->SetElement(&element);
}

void TfmElementContainer::LoadControls() {
    TfmElement::LoadControls();
    TElement *element = Element();
    if (!element)
        return;
    const int page = pcInfo->indexOf(tsElements);
    pcInfo->setTabVisible(page, !element->IsModel());
    // When a model hides the page while it is current, the next tab is selected, provided there is
    // one.
    if (!element->IsModel())
        tsElements->LoadControls();
    else if (pcInfo->currentIndex() == page && pcInfo->count() > 1)
        pcInfo->setCurrentIndex(page + 1);
}

void TfmElementContainer::UpdateDependent() {
    TfmElement::UpdateDependent();
    tsElements->UpdateDependent();
}

void TfmElementContainer::AfterTranslate(int language) {
    TfmElement::AfterTranslate(language);
    tsElements->AfterTranslate();
}

void TfmElementContainer::LetGo() {
    tsElements->SetElement(nullptr);
}

void TfmElementContainer::ChildRestored(TElement & /*child*/) {
    tsElements->SyncList();
    tsElements->UpdateButtons();
}

} // namespace calv::ui
