/*
 * Paints the kind and check-status pictures with QPainter and keeps the results in Qt's
 * application-wide pixmap cache. A drawing routine works in 16 x 16 grid units; Drawn scales it to
 * the pixel size, looks in the cache first and stores what it had to paint. Icons are bundles of
 * such pixmaps in several sizes, and the paired picture of the element tree is put together from
 * two icons. The cache key has to name everything a drawing depends on, or one picture would be
 * shown for another.
 */
#include "ui/element_list/element_images.h"

#include "core/element.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPolygonF>
#include <algorithm>

namespace calv::ui {

namespace {

// Every picture is drawn on a 16 x 16 grid and scaled to the size asked.
constexpr int Grid = 16;

const QColor Outline(60, 60, 60);

// Leaves its pen and brush set on the painter; a caller that draws on with other colours must set
// its own.
void Box(QPainter &p, const QRectF &r, const QColor &fill) {
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(fill);
    p.drawRect(r);
}

// The last point is joined to the first by drawPolygon, so the list need not repeat it.
void Poly(QPainter &p, std::initializer_list<QPointF> points, const QColor &fill) {
    p.setPen(QPen(Outline, 0.8));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// The round caps reach half the width beyond both end points.
void Line(QPainter &p, QPointF a, QPointF b, const QColor &color, qreal width) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(a, b);
}

void WindowPane(QPainter &p, const QRectF &r) {
    Box(p, r, QColor(150, 200, 240));
    Line(p, {r.center().x(), r.top()}, {r.center().x(), r.bottom()}, Outline, 0.8);
    Line(p, {r.left(), r.center().y()}, {r.right(), r.center().y()}, Outline, 0.8);
}

void Bricks(QPainter &p, const QRectF &r) {
    Box(p, r, QColor(200, 110, 80));
    p.setPen(QPen(QColor(240, 220, 200), 0.6));
    // Horizontal joints every 3 units, the edges left out: a 12 x 12 square at (2, 2) gets them at
    // y = 5, 8 and 11.
    for (qreal y = r.top() + 3; y < r.bottom(); y += 3)
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    int row = 0;
    // Vertical joints, shifted by 2 on odd rows to make the bond. In the same square, rows 0 and 2
    // have them at x = 6 and 10, rows 1 and 3 at x = 4, 8 and 12. The 0.5 keeps a remainder of
    // half a unit or less from counting as a row, and the min stops a last, lower row at the edge.
    for (qreal y = r.top(); y < r.bottom() - 0.5; y += 3, ++row)
        for (qreal x = r.left() + (row % 2 ? 2 : 4); x < r.right(); x += 4)
            p.drawLine(QPointF(x, y), QPointF(x, std::min(y + 3, r.bottom())));
}

// The thicker line over the top edge marks the ceiling; callers may paint a symbol on top
// afterwards.
void Zone(QPainter &p, const QColor &fill) {
    Box(p, QRectF(2, 5, 12, 9), fill);
    Line(p, {2, 5}, {14, 5}, Outline, 1.6);
}

void Sun(QPainter &p, QPointF c) {
    p.setPen(QPen(QColor(230, 170, 0), 0.8));
    p.setBrush(QColor(255, 210, 40));
    p.drawEllipse(c, 2.2, 2.2);
}

// The picture of one image index of the kinds table.
void DrawKind(QPainter &p, int index) {
    switch (index) {
    case 0: // the model library
        Box(p, QRectF(2, 3, 3.5, 11), QColor(70, 120, 190));
        Box(p, QRectF(5.5, 2, 3.5, 12), QColor(190, 70, 60));
        Poly(p, {{9.5, 3.6}, {12.6, 2.8}, {15, 13.2}, {11.9, 14}}, QColor(90, 160, 90));
        break;
    case 1: // building
        Box(p, QRectF(3, 7, 10, 8), QColor(240, 225, 190));
        Poly(p, {{1, 8}, {8, 1.5}, {15, 8}}, QColor(180, 60, 40));
        Box(p, QRectF(7, 10, 2.5, 5), QColor(120, 80, 40));
        break;
    case 2: // heated zone
        Zone(p, QColor(250, 150, 90));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 40, 20));
        p.drawEllipse(QPointF(8, 10), 2.2, 2.6);
        break;
    case 3: // unheated roof space
        Poly(p, {{1, 13}, {8, 4}, {15, 13}}, QColor(190, 200, 215));
        break;
    case 4: // sunspace
        Poly(p, {{2, 14}, {2, 6}, {14, 2}, {14, 14}}, QColor(190, 235, 190));
        Line(p, {8, 4}, {8, 14}, Outline, 0.6);
        break;
    case 5: // unheated zone
        Zone(p, QColor(180, 210, 240));
        break;
    case 6: // double skin
        Box(p, QRectF(1.5, 3, 13, 11), QColor(200, 230, 245));
        Box(p, QRectF(4.5, 5.5, 7, 6), QColor(250, 150, 90));
        break;
    case 7: // basement
        Line(p, {0.5, 6}, {15.5, 6}, QColor(110, 80, 40), 1.4);
        Box(p, QRectF(3, 7, 10, 7), QColor(170, 170, 170));
        break;
    case 8: // solar collector
        Poly(p, {{2, 14}, {7, 6}, {15, 6}, {10, 14}}, QColor(40, 70, 140));
        Sun(p, {4, 3.5});
        break;
    case 9: // solar storage
    case 10:
        Box(p, QRectF(4.5, 3, 7, 11), QColor(210, 210, 220));
        // Only the brush changes: the lid is outlined with the pen that Box has left. It is
        // centred on the body's top edge, y = 3.
        p.setBrush(QColor(230, 230, 240));
        p.drawEllipse(QRectF(4.5, 1.8, 7, 2.4));
        Box(p, QRectF(4.5, 9, 7, 5), QColor(230, 120, 70));
        break;
    case 11: // roof
    case 12:
        Poly(p, {{1, 12}, {8, 3}, {15, 12}, {13, 12}, {8, 6}, {3, 12}}, QColor(180, 60, 40));
        break;
    case 13: // floor
    case 14:
        Box(p, QRectF(1, 9, 14, 4), QColor(190, 190, 190));
        p.setPen(QPen(Outline, 0.5));
        for (qreal x = 2; x < 15; x += 2.5)
            p.drawLine(QPointF(x, 13), QPointF(x + 2, 9));
        break;
    case 15: // walls
    case 16:
        Bricks(p, QRectF(2, 2, 12, 12));
        break;
    case 17: // window
        WindowPane(p, QRectF(3, 2, 10, 12));
        break;
    case 18: // partial surface
        Bricks(p, QRectF(2, 2, 12, 12));
        Box(p, QRectF(6, 6, 6, 6), QColor(250, 230, 120));
        break;
    case 19: // roller-blind box
        Box(p, QRectF(2, 2, 12, 4), QColor(120, 120, 120));
        WindowPane(p, QRectF(3, 6, 10, 8));
        break;
    case 20: // transparent-insulation wall
        Bricks(p, QRectF(2, 2, 12, 12));
        p.setPen(QPen(QColor(255, 230, 60), 1.6));
        for (qreal x = 4; x < 14; x += 3)
            p.drawLine(QPointF(x, 3), QPointF(x, 13));
        break;
    case 21: // window air collector
        WindowPane(p, QRectF(2, 2, 9, 12));
        Line(p, {10, 8}, {15, 8}, QColor(200, 30, 30), 1.4);
        Poly(p, {{15.5, 8}, {12.5, 6}, {12.5, 10}}, QColor(200, 30, 30));
        break;
    case 22: // door
        Box(p, QRectF(4, 1.5, 8, 13), QColor(150, 95, 50));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 200, 60));
        p.drawEllipse(QPointF(10, 8.5), 0.9, 0.9);
        break;
    case 23: // linear thermal bridge
        Box(p, QRectF(1, 6, 14, 4), QColor(220, 220, 220));
        Line(p, {1.5, 8}, {14.5, 8}, QColor(220, 30, 30), 2.2);
        break;
    case 24: // point thermal bridge
        Box(p, QRectF(2, 2, 12, 12), QColor(220, 220, 220));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 30, 30));
        p.drawEllipse(QPointF(8, 8), 3, 3);
        break;
    case 25: // hot water
    case 26: {
        QPainterPath drop;
        // Starts at the tip and runs down the right side. The arc's rectangle is centred on (8,
        // 10.5), so angle 0 lies at (13, 10.5), where the first curve ends. The negative sweep
        // goes clockwise through the bottom to (3, 10.5), from where the last curve returns to the
        // tip.
        drop.moveTo(8, 1.5);
        drop.cubicTo(12, 7, 13, 9, 13, 10.5);
        drop.arcTo(QRectF(3, 6, 10, 9), 0, -180);
        drop.cubicTo(3, 9, 4, 7, 8, 1.5);
        p.setPen(QPen(Outline, 0.8));
        p.setBrush(QColor(80, 150, 230));
        p.drawPath(drop);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 60, 40));
        p.drawEllipse(QPointF(8, 10.5), 1.8, 1.8);
        break;
    }
    case 27: // HVAC
    case 28:
        p.setPen(QPen(Outline, 0.8));
        p.setBrush(QColor(210, 225, 235));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        for (int i = 0; i < 3; ++i) {
            // Each blade is drawn pointing up from the origin and turned by 0, 120 or 240 degrees
            // about the centre. Without save and restore the shifts and turns would add up from
            // blade to blade.
            p.save();
            p.translate(8, 8);
            p.rotate(120.0 * i);
            p.setBrush(QColor(60, 110, 170));
            p.drawEllipse(QRectF(-1.5, -5.5, 3, 5));
            p.restore();
        }
        break;
    case 29: // photovoltaics
        Box(p, QRectF(1.5, 4, 13, 9), QColor(40, 70, 140));
        p.setPen(QPen(QColor(170, 190, 230), 0.5));
        // Lines at x = 4.75, 8 and 11.25 cut the width of 13 into four cells of 3.25; the next one
        // would fall on the right edge, 14.5, and the loop ends before it.
        for (qreal x = 4.75; x < 14; x += 3.25)
            p.drawLine(QPointF(x, 4), QPointF(x, 13));
        p.drawLine(QPointF(1.5, 8.5), QPointF(14.5, 8.5));
        break;
    case 30: // wind
        Line(p, {8, 7}, {8, 15}, Outline, 1.2);
        for (int i = 0; i < 3; ++i) {
            p.save();
            p.translate(8, 7);
            p.rotate(120.0 * i);
            // Minus 6 points upwards, since y grows downwards; the rotation then spreads the three
            // blades around the hub at (8, 7).
            Line(p, {0, 0}, {0, -6}, QColor(60, 110, 170), 1.6);
            p.restore();
        }
        break;
    case 31: // combined heat and power
        Box(p, QRectF(2, 4, 12, 10), QColor(200, 200, 200));
        Poly(p, {{9, 5}, {5, 10}, {8, 10}, {7, 13}, {11, 8}, {8, 8}}, QColor(250, 210, 40));
        break;
    // An index without a drawing of its own still gives a visible picture, a plain grey square.
    default:
        Box(p, QRectF(3, 3, 10, 10), QColor(230, 230, 230));
        break;
    }
}

// The alternate pictures show the kind with a return arrow: the element belongs elsewhere.
bool IsAlternate(int index) {
    // Each of these shares its case in DrawKind with the index just before it: 12 paints the roof
    // of 11 and differs by the arrow alone. A new alternate index must be entered both here and
    // there.
    return index == 10 || index == 12 || index == 14 || index == 16 || index == 26 || index == 28;
}

// The shaft runs from the lower right corner to (10.5, 10.5), where two short strokes form the
// head pointing up and left. It has to be painted after the kind, which would cover it otherwise.
void DrawReferrerArrow(QPainter &p) {
    p.setPen(QPen(QColor(20, 90, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 15), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 10.5), QPointF(10.5, 13));
    p.drawLine(QPointF(10.5, 10.5), QPointF(13, 10.5));
}

// The statuses differ in sign as well as in colour: a tick, a cross, an exclamation mark, and a
// grey disc with a dot for any other value.
void DrawState(QPainter &p, int status) {
    const QColor fill = status == CheckReady        ? QColor(60, 170, 70)
                        : status == CheckSelfFails  ? QColor(210, 40, 40)
                        : status == CheckChildFails ? QColor(240, 160, 30)
                                                    : QColor(150, 150, 150);
    p.setPen(QPen(fill.darker(130), 0.8));
    p.setBrush(fill);
    p.drawEllipse(QPointF(8, 8), 6, 6);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (status == CheckReady) {
        p.drawPolyline(QPolygonF(QList<QPointF>{{5, 8.3}, {7.3, 10.5}, {11, 5.8}}));
    } else if (status == CheckSelfFails) {
        p.drawLine(QPointF(5.6, 5.6), QPointF(10.4, 10.4));
        p.drawLine(QPointF(10.4, 5.6), QPointF(5.6, 10.4));
    } else if (status == CheckChildFails) {
        p.drawLine(QPointF(8, 4.6), QPointF(8, 8.8));
        // The round cap turns the single point into a dot as wide as the pen.
        p.drawPoint(QPointF(8, 11.2));
    } else {
        p.drawPoint(QPointF(8, 8));
    }
}

// Gives the cached pixmap or paints and stores it. The draw callable gets a painter already scaled
// to the grid and is not called at all on a cache hit, so it must do nothing but paint.
template <class Draw> QPixmap Drawn(const QString &key, int size, Draw draw) {
    // The size is part of the key: image 2 at 24 pixels is kept as "calv-kind-2@24".
    const QString cacheKey = key + QLatin1Char('@') + QString::number(size);
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap))
        return pixmap;
    pixmap = QPixmap(size, size);
    // A new pixmap has undefined content, so it must be cleared before a drawing that leaves parts
    // of it bare.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 24 the factor is 1.5, which puts the grid's centre (8, 8) at pixel (12, 12).
    p.scale(qreal(size) / Grid, qreal(size) / Grid);
    draw(p);
    // Painting must be finished before the pixmap is copied into the cache.
    p.end();
    QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}

constexpr int IconSizes[] = {16, 24, 32, 48};

// Paints the picture anew at each size instead of enlarging one, so that lines stay sharp.
template <class Draw> QIcon DrawnIcon(const QString &key, Draw draw) {
    QIcon icon;
    for (int size : IconSizes)
        icon.addPixmap(Drawn(key, size, draw));
    return icon;
}

// The index is captured by value, as the callable is used after this function has returned.
auto KindDrawing(int imageIndex) {
    return [imageIndex](QPainter &p) {
        DrawKind(p, imageIndex);
        if (IsAlternate(imageIndex))
            DrawReferrerArrow(p);
    };
}

// Shared by ElementImage and KindPixmap, which therefore use the same cache entries. The alternate
// needs no mark in the key, having an index of its own.
QString KindKey(int imageIndex) {
    return QStringLiteral("calv-kind-%1").arg(imageIndex);
}

} // namespace

QIcon ElementImage(int imageIndex) {
    if (imageIndex < 0)
        return {};
    return DrawnIcon(KindKey(imageIndex), KindDrawing(imageIndex));
}

QIcon KindIcon(TElementClass elementClass, bool alternate) {
    return ElementImage(ImageIndexOfClass(elementClass, alternate));
}

// The status is in the key as given, so unknown values share a drawing but not a cache entry.
QIcon CheckStateIcon(int status) {
    return DrawnIcon(QStringLiteral("calv-state-%1").arg(status),
                     [status](QPainter &p) { DrawState(p, status); });
}

// At size 16 the pixmap is 34 x 16: the status at x = 0, a gap of 2, the kind at x = 18. The
// element list sets its tree's icon size to these same measures.
QPixmap StateAndKindPixmap(int status, int imageIndex, int size) {
    const QString key =
        QStringLiteral("calv-stated-%1-%2@%3").arg(status).arg(imageIndex).arg(size);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(2 * size + 2, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.drawPixmap(0, 0, CheckStateIcon(status).pixmap(size, size));
    // A negative index leaves the right square transparent; the width stays the same, so node
    // texts still line up.
    if (imageIndex >= 0)
        p.drawPixmap(size + 2, 0, ElementImage(imageIndex).pixmap(size, size));
    p.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap KindPixmap(TElementClass elementClass, int size) {
    const int index = ImageIndexOfClass(elementClass, false);
    // A kind without a picture gives a null pixmap, which the drag code tests for before setting
    // it.
    if (index < 0)
        return {};
    return Drawn(KindKey(index), size, KindDrawing(index));
}

} // namespace calv::ui
