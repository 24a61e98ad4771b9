#pragma once
// Small makers of the editor forms' controls: named (the name gives the translation key), with
// their French caption.
#include "ui/editor/numeric_field.h"

#include <QLabel>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace calv::ui::forms {

inline QString Q(const char *text) {
    return QString::fromUtf8(text);
}

template <class W> W *Named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QLabel *MakeLabel(QWidget *parent, const char *name, const char *text) {
    return Named(new QLabel(Q(text), parent), name);
}

inline TNumericField *MakeNumber(QWidget *parent, const char *name, int decimal,
                                 TValueRange range = TValueRange::vrAll) {
    auto *n = Named(new TNumericField(parent), name);
    n->SetValueType(TValueType::vtFloat);
    n->SetDecimal(decimal);
    n->SetPrecision(15);
    n->SetValueRange(range);
    return n;
}

// A computed value: shown, never typed (the one rule of computed fields).
inline TNumericField *MakeDisplay(QWidget *parent, const char *name, int decimal) {
    TNumericField *n = MakeNumber(parent, name, decimal);
    gui::MarkComputed(*n);
    return n;
}

// The background of an input (0xRRGGBB).
void SetBackground(QWidget &widget, std::uint32_t rgb);

} // namespace calv::ui::forms
