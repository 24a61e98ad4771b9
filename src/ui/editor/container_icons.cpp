/*
 * Paints the tile of an element kind at run time: a rounded box in the family's colour with a
 * short mark on it. KindPicture draws it afresh at 16, 24 and 32 pixels, so the mark is not scaled
 * from a single picture, and Qt chooses among the sizes.
 */
#include "ui/editor/container_icons.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace calv::ui {

namespace {

// Short marks that need no translation: the tile's colour tells the family.
constexpr std::array<const char *, ElementTypeCount> KindMarks{
    "?",  "B",  "Z",  "Z",  "Zc", "Zs", "Zn", "Zd", "Zb", "Z",  "E",  "R",  "W", "F",  "S",  "SC",
    "ST", "HW", "AC", "PV", "WG", "HP", "I",  "Wi", "Ps", "Rb", "Ti", "Wc", "D", "Tb", "TL", "TP"};

// The first match wins, so a narrower kind must be tested before the broader one it inherits from,
// or its own colour is never reached.
QColor FamilyColor(TElementType kind) {
    if (KindInherits(kind, eltElemBuilding))
        return {90, 90, 160};
    if (KindInherits(kind, eltElemZoneHeated))
        return {214, 96, 60};
    if (KindInherits(kind, eltElemZone))
        return {196, 150, 70};
    if (KindInherits(kind, eltElemEnveloppe))
        return {120, 120, 120};
    if (KindInherits(kind, eltElemItemThermBridge))
        return {170, 60, 150};
    if (KindInherits(kind, eltElemItem))
        return {60, 120, 200};
    if (KindInherits(kind, eltElemSystem))
        return {60, 150, 90};
    return {150, 150, 150};
}

QPixmap Tile(TElementType kind, bool alternate, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, which would show in the corners outside the rounded
    // box.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = FamilyColor(kind);
    // The inset of one pixel leaves room for the frame's stroke, which is centred on the edge.
    const QRectF box(1, 1, size - 2, size - 2);
    if (alternate) {
        p.setPen(QPen(colour, size >= 24 ? 2 : 1, Qt::DashLine));
        p.setBrush(colour.lighter(170));
    } else {
        p.setPen(QPen(colour.darker(130), 1));
        p.setBrush(colour);
    }
    p.drawRoundedRect(box, size / 6.0, size / 6.0);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(size / 2);
    p.setFont(font);
    p.setPen(alternate ? colour.darker(150) : QColor(Qt::white));
    // The kind's number is the index, so KindMarks has to follow the order of TElementType.
    p.drawText(box, Qt::AlignCenter, QString::fromLatin1(KindMarks[kind]));
    return pixmap;
}

} // namespace

QIcon KindPicture(TElementType kind, bool alternate) {
    QIcon icon;
    icon.addPixmap(Tile(kind, alternate, SmallKindIconSize));
    icon.addPixmap(Tile(kind, alternate, 24));
    icon.addPixmap(Tile(kind, alternate, LargeKindIconSize));
    return icon;
}

} // namespace calv::ui
