#pragma once
// The widgets the envelope and component editors make: named (a name with "__" carries its
// dictionary key) and holding their French text.
#include "ui/editor/numeric_field.h"

#include <QComboBox>
#include <QLabel>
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
    // A read-only display.
    TNumericField *Display(const char *name, int decimal) const {
        TNumericField *n = Number(name, decimal);
        n->setReadOnly(true);
        n->setFocusPolicy(Qt::NoFocus);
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

} // namespace calv::ui
