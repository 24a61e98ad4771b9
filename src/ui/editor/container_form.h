#pragma once
// The editor of an element that has children (building, zone, envelope): the element editor
// with a page control whose first page lists the children (TfrContainerPage). A derived form
// declares its kind toolbars in DefineToolbars and adds its own pages after the first.
#include "ui/editor/container_page.h"
#include "ui/editor/element_form.h"

class QTabWidget;

namespace calv {
class TModelList;
}

namespace calv::ui {

class TfmElementContainer : public TfmElement {
    Q_OBJECT
public:
    explicit TfmElementContainer(TEditorContext &context, QWidget *parent = nullptr);

    // Declares and builds the toolbars (once), then binds the list to the element.
    void SetElement(TElement &element) override;
    // The list follows every change made elsewhere; a model of the library has no list page.
    void LoadControls() override;
    void UpdateDependent() override;
    void AfterTranslate(int language) override;
    void ChildRestored(TElement &child) override;

    // The library whose models the kind buttons offer; unset: the data module's.
    void SetModels(const TModelList *models);

    QTabWidget *PageControl() const { return pcInfo; }
    TfrContainerPage *ElementsPage() const { return tsElements; }

protected:
    // Each toolbar through DefineToolbar; none in the base.
    virtual void DefineToolbars() {}
    void DefineToolbar(TElemToolbar toolbar);
    // After an item was added, deleted or restored from the list.
    virtual void ListChanged() {}
    // The list lets go of the element and its children.
    void LetGo() override;

    QTabWidget *pcInfo;
    TfrContainerPage *tsElements;

private:
    TEditorContext &m_context;
    TElemToolbars m_declared;
    bool m_toolbarsBuilt = false;
};

} // namespace calv::ui
