#pragma once
// The widgets the envelope and component editors make: named (a name with "__" carries its
// dictionary key) and holding their French text.
#include "ui/editor/bindings.h"
#include "ui/editor/numeric_field.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

namespace calv::ui {

struct TMake {
    // The widgets' parent.
    QWidget *Parent;
    QLabel *Label(const char *name, const char *text) const {
        auto *l = new QLabel(QString::fromUtf8(text), Parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    }
    TNumericField *Number(const char *name, int decimal,
                          TValueRange range = TValueRange::vrAll) const {
        auto *n = new TNumericField(Parent);
        n->setObjectName(QString::fromLatin1(name));
        n->SetValueType(TValueType::vtFloat);
        n->SetDecimal(decimal);
        n->SetValueRange(range);
        return n;
    }
    // A fraction shown and typed in percent.
    TNumericField *Percent(const char *name, int decimal = -2) const {
        TNumericField *n = Number(name, decimal, TValueRange::vrPositiveOrNull);
        n->SetScaleValue(100);
        return n;
    }
    // A computed value (the one rule of computed fields).
    TNumericField *Display(const char *name, int decimal) const {
        TNumericField *n = Number(name, decimal);
        gui::MarkComputed(*n);
        return n;
    }
    template <class W> W *Make(const char *name, const char *text = "") const {
        auto *w = new W(QString::fromUtf8(text), Parent);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    QComboBox *Combo(const char *name) const {
        auto *c = new QComboBox(Parent);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    }
};

// The warning picture of a comfort icon.
inline QLabel *Icon(const TMake &m, const char *name, const char *hint) {
    QLabel *icon = m.Label(name, "");
    icon->setPixmap(m.Parent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(20, 20));
    icon->setToolTip(QString::fromUtf8(hint));
    icon->hide();
    return icon;
}

// The U of a layered component: "Fixé" with the fixed U, "Calculé" with the layers' U and the
// construction editor's button.
struct TUValueGroup {
    QGroupBox *Box;
    QGridLayout *Grid;
    QRadioButton *Fixed, *Calculated;
    TNumericField *U, *UCalc;
    QPushButton *EditMaterials;
};
inline TUValueGroup MakeUValueGroup(const TMake &m, const char *name, const char *title) {
    auto *box = m.Make<QGroupBox>(name, title);
    const TMake u{box};
    TUValueGroup g{box,
                   new QGridLayout(box),
                   u.Make<QRadioButton>("rg__Fixe__u_value", "Fixé"),
                   u.Make<QRadioButton>("rg__Calculated__u_value", "Calculé"),
                   u.Number("enU_Value1", -2, TValueRange::vrPositiveOrNull),
                   u.Display("enU_Value1Calc", -2),
                   u.Make<QPushButton>("bbEditMaterials", "+")};
    g.EditMaterials->setAutoDefault(false);
    g.EditMaterials->setFixedWidth(24);
    g.Grid->addWidget(g.Fixed, 0, 0);
    g.Grid->addWidget(g.U, 0, 1);
    g.Grid->addWidget(g.Calculated, 1, 0);
    g.Grid->addWidget(g.UCalc, 1, 1);
    g.Grid->addWidget(g.EditMaterials, 1, 2);
    return g;
}

// The inputs of a heating element along a component: its transmission to the room and power
// gradient (CEN), the highest flow temperature (SIA).
struct THeatingPanel {
    QWidget *Panel;
    QGridLayout *Grid;
    TNumericField *ElemInt, *RelPwr, *MaxTemp;
    QLabel *LaElemInt, *LaRelPwr, *LaMaxTemp;
};
// The label names (their keys) and the temperature's text.
struct THeatingLabels {
    const char *ElemInt, *RelPwr, *MaxTemp, *MaxTempText;
};
inline THeatingPanel MakeHeatingPanel(QWidget *parent, const THeatingLabels &l) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("paHeating"));
    const TMake h{panel};
    THeatingPanel p{
        panel,
        new QGridLayout(panel),
        h.Number("enU_Value_ElemInt", -2, TValueRange::vrPositiveOrNull),
        h.Number("enElemHtg_RelPWr", -2, TValueRange::vrPositiveOrNull),
        h.Number("enHeat_Max_Temp", -2, TValueRange::vrPositiveOrNull),
        h.Label(l.ElemInt, "Transmission de chaleur de l'élément à l'intérieur (CEN) [W/m²K]"),
        h.Label(l.RelPwr, "Gradient de puissance (CEN) [W/K]"),
        h.Label(l.MaxTemp, l.MaxTempText)};
    p.Grid->setContentsMargins(16, 0, 0, 0);
    p.LaElemInt->setWordWrap(true);
    p.Grid->addWidget(p.LaElemInt, 0, 0);
    p.Grid->addWidget(p.ElemInt, 0, 1);
    p.Grid->addWidget(p.LaRelPwr, 1, 0);
    p.Grid->addWidget(p.RelPwr, 1, 1);
    p.Grid->addWidget(p.LaMaxTemp, 2, 0);
    p.Grid->addWidget(p.MaxTemp, 2, 1);
    return p;
}
// The panel's inputs bound to the class's keys: the CEN ones shown under cen, the temperature
// under sia, all enabled while the element has its heating element.
template <class T>
void BindHeatingPanel(TBindings &b, const THeatingPanel &p, const TElementRule &sia,
                      const TElementRule &cen) {
    const auto heated = [](const TElement &e) { return e.Get(T::Heating_Elem) != 0; };
    b.Bind(T::U_Value_ElemInt, p.ElemInt)
        .Label(p.LaElemInt)
        .Unrounded()
        .ShownWhen(cen)
        .EnabledWhen(heated);
    b.Bind(T::ElemHtg_RelPWr, p.RelPwr)
        .Label(p.LaRelPwr)
        .Unrounded()
        .ShownWhen(cen)
        .EnabledWhen(heated);
    b.Bind(T::Heat_Max_Temp, p.MaxTemp)
        .Label(p.LaMaxTemp)
        .Unrounded()
        .ShownWhen(sia)
        .EnabledWhen(heated);
}

} // namespace calv::ui
