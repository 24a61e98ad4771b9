/*
 * Places the property grid in two editor windows, as the whole body of one and as a tab of the
 * other. Both forward the same two calls: the base form acts first, then the page builds or
 * translates its rows for the same element.
 */
#include "ui/editor/property_grid_form.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace calv::ui {

TfmPropertyGrid::TfmPropertyGrid(TEditorContext &context, QWidget *parent)
    : TfmElement(context, parent) {
    setObjectName(QStringLiteral("fmPropertyGrid"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new TfrPropertyGrid(Body());
    layout->addWidget(m_page);
    // Room for a dozen rows.
    resize(std::max(width(), 480), std::max(height(), 560));
}

// The base form receives the element first; the page then adds its rows to the form's bindings,
// which may be done once per form.
void TfmPropertyGrid::SetElement(TElement &element) {
    TfmElement::SetElement(element);
    m_page->Build(Bindings(), element);
}

void TfmPropertyGrid::AfterTranslate(int language) {
    TfmElement::AfterTranslate(language);
    m_page->AfterTranslate(Element());
}

TfmContainerGrid::TfmContainerGrid(TEditorContext &context, QWidget *parent)
    : TfmElementContainer(context, parent) {
    setObjectName(QStringLiteral("fmContainerGrid"));
    // The translation pass gives the tab its text under the page's key ("ts__Properties").
    m_page = new TfrPropertyGrid(pcInfo);
    pcInfo->addTab(m_page, QString::fromUtf8("&Propriétés"));
    // Enlarges a small window and never shrinks one: a width of 400 becomes 560, a width of 800
    // stays.
    resize(std::max(width(), 560), std::max(height(), 480));
}

void TfmContainerGrid::DefineToolbars() {
    // The toolbars depend on the element, so none are defined before there is one.
    if (const TElement *element = Element())
        for (TElemToolbar &toolbar : ToolbarsOfElement(*element))
            DefineToolbar(std::move(toolbar));
}

void TfmContainerGrid::SetElement(TElement &element) {
    TfmElementContainer::SetElement(element);
    m_page->Build(Bindings(), element);
}

void TfmContainerGrid::AfterTranslate(int language) {
    TfmElementContainer::AfterTranslate(language);
    // Element() may be null here; the page then keeps its kind label.
    m_page->AfterTranslate(Element());
}

} // namespace calv::ui
