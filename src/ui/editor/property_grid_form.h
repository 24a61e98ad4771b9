#pragma once
// The editors of kinds without a form of their own: the generic editor window, whose body is
// the property grid, and the container editor of the building, the zones and the envelopes,
// whose children page comes first and the property grid second.
#include "ui/editor/container_form.h"
#include "ui/editor/element_form.h"
#include "ui/editor/property_grid.h"

class QTableWidget;

namespace calv::ui {

class TfmPropertyGrid : public TfmElement {
    Q_OBJECT
public:
    explicit TfmPropertyGrid(TEditorContext &context, QWidget *parent = nullptr);
    void SetElement(TElement &element) override;
    void AfterTranslate(int language) override;

    TfrPropertyGrid *Page() const { return m_page; }
    QTableWidget *Grid() const { return m_page->Grid(); }

private:
    TfrPropertyGrid *m_page;
};

class TfmContainerGrid : public TfmElementContainer {
    Q_OBJECT
public:
    explicit TfmContainerGrid(TEditorContext &context, QWidget *parent = nullptr);
    void SetElement(TElement &element) override;
    void AfterTranslate(int language) override;

    TfrPropertyGrid *Page() const { return m_page; }

protected:
    // Those of the form class the element names.
    void DefineToolbars() override;

private:
    TfrPropertyGrid *m_page;
};

} // namespace calv::ui
