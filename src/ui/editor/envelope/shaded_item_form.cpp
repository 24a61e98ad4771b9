/*
 * Gives an editor of a glazed component its two tabs and keeps its glazing rows in step with the
 * element. A derived form fills the general page, adding rows through AddGlazingRow, and connects
 * the shading page through BindShading. Each row keeps a getter and a setter in m_choices:
 * LoadOwnControls reads through the getters, and user choices go back through the setters inside
 * SetProps, marked UserChange.
 */
#include "ui/editor/envelope/shaded_item_form.h"

#include "envelope/shading.h"
#include "ui/editor/envelope/form_widgets.h"
#include "ui/editor/envelope/shading_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace calv::ui {

// ts__General is left without a layout or controls for the derived form to fill; the shading page
// is complete apart from its binding.
TfmShadedItem::TfmShadedItem(TEditorContext &context, QWidget *parent, const char *formName)
    : TfmElement(context, parent) {
    setObjectName(QString::fromLatin1(formName));
    pcInfo = new QTabWidget(Body());
    pcInfo->setObjectName(QStringLiteral("pcInfo"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcInfo);
    ts__General = new QWidget(pcInfo);
    ts__General->setObjectName(QStringLiteral("ts__General"));
    pcInfo->addTab(ts__General, QString::fromUtf8("&Données Générales"));
    ts__Shadow = new QWidget(pcInfo);
    ts__Shadow->setObjectName(QStringLiteral("ts__Shadow"));
    pcInfo->addTab(ts__Shadow, QString::fromUtf8("&Fraction ombrée"));
    auto *shadow = new QVBoxLayout(ts__Shadow);
    fr__Shadow = new TfrShadow(ts__Shadow);
    shadow->addWidget(fr__Shadow);
    pcInfo->setCurrentIndex(0);
}

TfmShadedItem::~TfmShadedItem() = default;

// The row is a small struct of pointers, so the lambdas, m_choices and the caller can each hold a
// copy. List must be set before those copies are made.
TfmShadedItem::TGlazingRow TfmShadedItem::AddGlazingRow(QGridLayout &grid, int row, QWidget *parent,
                                                        const char *label, const char *labelText,
                                                        const char *combo, const char *search,
                                                        const char *show, int use,
                                                        TGlazingGetter get, TGlazingSetter set) {
    const TMake m{parent};
    TGlazingRow r{m.Combo(combo), m.Make<QPushButton>(search, "..."),
                  m.Make<QPushButton>(show, "+"), nullptr};
    r.Combo->setMinimumWidth(240);
    for (QPushButton *b : {r.Search, r.Show}) {
        // An auto-default button in a dialog can be pressed by Enter, which would open a glazing
        // choice while the user is typing elsewhere.
        b->setAutoDefault(false);
        b->setFixedWidth(26);
    }
    // m_lists owns the object behind r.List. Growing the vector moves the unique_ptr and not the
    // object, so the raw pointers in earlier rows stay valid.
    m_lists.push_back(std::make_unique<TGlazingCombo>(*r.Combo, use));
    r.List = m_lists.back().get();
    auto *line = new QHBoxLayout;
    line->addWidget(r.Combo, 1);
    line->addWidget(r.Search);
    line->addWidget(r.Show);
    grid.addWidget(m.Label(label, labelText), row, 0);
    grid.addLayout(line, row, 1, 1, 3);
    m_choices.push_back({r, get, set});
    // The activated signal comes from a user's choice and not from a selection made in code, so
    // loading the form does not store values back through here.
    connect(r.Combo, &QComboBox::activated, this, [this, r, set](int index) {
        const TGlazing *glazing = r.List->GlazingAt(index);
        SetProps([&](TElement &e) { set(e, glazing, UserChange); });
    });
    // RunPickGlazing is read at the click, so a replacement set after construction takes effect. A
    // null result leaves the element and the combo as they were.
    connect(r.Show, &QPushButton::clicked, this, [this, r, get] {
        if (TElement *e = Element())
            if (const TGlazing *chosen = r.List->PickServing(RunPickGlazing, get(*e)))
                StoreGlazing(r, chosen);
    });
    connect(r.Search, &QPushButton::clicked, this, [this, r, get] {
        if (TElement *e = Element())
            if (const TGlazing *chosen = r.List->SearchServing(get(*e)))
                StoreGlazing(r, chosen);
    });
    return r;
}

// A row does not carry its setter, so the matching choice is found by its combo pointer. A row
// that did not come from AddGlazingRow would be shown but not stored.
void TfmShadedItem::StoreGlazing(const TGlazingRow &row, const TGlazing *glazing) {
    row.List->Select(glazing);
    for (const TGlazingChoice &c : m_choices)
        if (c.Row.Combo == row.Combo)
            SetProps([&](TElement &e) { c.Set(e, glazing, UserChange); });
}

void TfmShadedItem::BindShading(const TShadingProps &props,
                                std::function<long double(const TElement &)> calc,
                                std::function<bool(const TElement &)> horizontal) {
    fr__Shadow->Bind(*this, props, std::move(calc), std::move(horizontal));
}

// Without an element or an owning zone the answer is false, as it is for a zone that is not
// heated.
bool TfmShadedItem::ShowVariableShading() const {
    const TElement *e = Element();
    const TElement *zone = e ? e->OwningZone() : nullptr;
    return zone && zone->IsA(eltElemZoneHeated);
}

// The getters take a reference to the element, so nothing is loaded until there is one.
void TfmShadedItem::LoadOwnControls() {
    TElement *e = Element();
    if (!e)
        return;
    fr__Shadow->LoadValues();
    for (const TGlazingChoice &c : m_choices)
        c.Row.List->Select(c.Get(*e));
}

// The zone is asked again on each call, so the frame follows a change of zone at the next update.
// Without an element the frame keeps its last state.
void TfmShadedItem::UpdateDependent() {
    TfmElement::UpdateDependent();
    if (Element())
        fr__Shadow->UpdateState(ShowVariableShading());
}

} // namespace calv::ui
