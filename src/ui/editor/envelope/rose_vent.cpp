/*
 * Builds and runs an eight-way compass dialog. The constructor paints the rose into a pixmap,
 * rings it with eight tool buttons and adds the letters, all placed once from the fixed form size.
 * Angles run clockwise from north, so x follows the sine and y, which grows downwards, loses the
 * cosine. An arrow click stores its direction and accepts; a press on the rose or the background
 * ends in reject and leaves m_direction alone.
 */
#include "ui/editor/envelope/rose_vent.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace calv::ui {

namespace {

// A click on the rose closes the picker like a click on the background.
class TRoseImage : public QLabel {
public:
    explicit TRoseImage(QWidget *parent) : QLabel(parent) {}

protected:
    void mousePressEvent(QMouseEvent *event) override {
        event->ignore(); // on to the form, which closes
    }
};

// Each point is a kite running from the centre over two shoulders to its tip. At size 150, r is
// 73, so the long tips reach 73 pixels, the short ones 43.8 and the shoulders 14.6.
QPixmap RosePicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(size / 2.0, size / 2.0);
    const double r = size / 2.0 - 2;
    p.setPen(QPen(QColor(102, 102, 102), 1));
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r * 0.35, r * 0.35);
    // Eight points: the four main ones long, the four between them short.
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        const double len = i % 2 == 0 ? r : r * 0.6;
        const QPointF tip(c.x() + std::sin(a) * len, c.y() - std::cos(a) * len);
        // The shoulders turn 0.35 radians to either side, just under half of the 45 degrees
        // between points (about 0.393), so neighbouring kites do not overlap.
        const QPointF left(c.x() + std::sin(a - 0.35) * r * 0.2,
                           c.y() - std::cos(a - 0.35) * r * 0.2);
        const QPointF right(c.x() + std::sin(a + 0.35) * r * 0.2,
                            c.y() - std::cos(a + 0.35) * r * 0.2);
        const QPointF points[] = {c, left, tip, right};
        p.setBrush(i % 2 == 0 ? QColor(128, 0, 0) : QColor(192, 192, 192));
        p.drawPolygon(points, 4);
    }
    return picture;
}

// Arrows lists these clockwise from north in steps of 45 degrees. The constructor takes the
// direction from the index alone, so moving an entry changes what its button returns.
struct TArrowPlace {
    const char *Name;
    const char *Glyph;
};
// im0 … Im315 as the form names them; the glyph points the way of the direction.
constexpr std::array<TArrowPlace, 8> Arrows{{{"im0", "\u2191"},
                                             {"im45", "\u2197"},
                                             {"Im90", "\u2192"},
                                             {"Im135", "\u2198"},
                                             {"Im180", "\u2193"},
                                             {"Im225", "\u2199"},
                                             {"Im270", "\u2190"},
                                             {"Im315", "\u2196"}}};

} // namespace

TfmRoseVent::TfmRoseVent(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmRoseVent"));
    setWindowTitle(QStringLiteral("Orientation"));
    setFixedSize(FormWidth, FormHeight);
    // CustomizeWindowHint switches off the default title bar hints, which leaves the ones named
    // here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // RosePicture fills its square with white, so a white form hides the edges of the picture.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    constexpr int rose = 150;
    const QPoint centre(FormWidth / 2, FormHeight / 2);
    Image1 = new TRoseImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(RosePicture(rose));
    Image1->setGeometry(centre.x() - rose / 2, centre.y() - rose / 2, rose, rose);

    constexpr int arrowSize = 26;
    // Half the rose, a gap of 10 and half a button: 75 + 10 + 13 = 98 pixels from the form's
    // centre to a button's centre.
    constexpr double arrowRadius = rose / 2.0 + 10 + arrowSize / 2.0;
    for (std::size_t i = 0; i < Arrows.size(); ++i) {
        const int direction = static_cast<int>(i) * 45;
        // Made after Image1 and so stacked above it: the diagonal buttons overlap the corners of
        // the picture's square and must get the clicks there.
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Arrows[i].Name));
        b->setText(QString::fromUtf8(Arrows[i].Glyph));
        b->setAutoRaise(true);
        QFont font = b->font();
        font.setPointSize(14);
        font.setBold(true);
        b->setFont(font);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(QString::number(direction) + QStringLiteral("°"));
        const double a = direction * std::numbers::pi / 180;
        // For 90 degrees this gives x = 132 + 98 = 230 and y = 135, so the button's corner is at
        // (217, 122).
        const int x = static_cast<int>(std::lround(centre.x() + std::sin(a) * arrowRadius));
        const int y = static_cast<int>(std::lround(centre.y() - std::cos(a) * arrowRadius));
        b->setGeometry(x - arrowSize / 2, y - arrowSize / 2, arrowSize, arrowSize);
        // The direction is stored before accept ends exec, so the caller reads the new value as
        // soon as exec returns.
        connect(b, &QToolButton::clicked, this, [this, direction] {
            m_direction = direction;
            accept();
        });
        m_arrows[i] = b;
    }
    // The letters sit between the arrows' ends and the form's corners.
    struct TLetter {
        const char *Name, *Text;
        int X, Y;
    };
    // West carries "O", for the French "Ouest".
    for (const TLetter &l : {TLetter{"la__RoseNorth", "N", centre.x() + 18, 4},
                             TLetter{"la__RoseEast", "E", FormWidth - 18, centre.y() + 14},
                             TLetter{"la__RoseSouth", "S", centre.x() + 18, FormHeight - 22},
                             TLetter{"la__RoseWest", "O", 6, centre.y() + 14}}) {
        auto *label = new QLabel(QString::fromLatin1(l.Text), this);
        label->setObjectName(QString::fromLatin1(l.Name));
        label->move(l.X, l.Y);
    }
}

// Gives null for anything that is not one of the eight directions: 90 is index 2, while 100, -45
// and 360 have no arrow. SetDirection makes no such check, so Direction may hold an angle without
// an arrow.
QToolButton *TfmRoseVent::Arrow(int direction) const {
    if (direction < 0 || direction % 45 != 0 || direction / 45 >= 8)
        return nullptr;
    return m_arrows[static_cast<std::size_t>(direction / 45)];
}

// The mouse button is not checked, so a press with any of them closes the dialog.
void TfmRoseVent::mousePressEvent(QMouseEvent *event) {
    event->accept();
    reject();
}

} // namespace calv::ui
