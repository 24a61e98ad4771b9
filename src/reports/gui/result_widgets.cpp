/*
 * Builds small dialog controls (unit radio buttons, navigation arrows, print and close buttons)
 * and renders a panel to an image. The widgets are handed to Qt parents, which delete them, so the
 * returned pointers are not owned. PrintAndCloseButtons has to run before ConnectPrint with the
 * same prefix, because the print button is found again by its object name.
 */
#include "reports/gui/result_widgets.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace calv::gui {

// The label's bytes are read as Latin-1, one character per byte, and its length is passed because
// a string_view need not end in a null.
QString UnitText(TResultUnit unit) {
    const std::string_view label = ResultUnitLabel(unit);
    return QString::fromLatin1(label.data(), static_cast<qsizetype>(label.size()));
}

QGroupBox *UnitButtons(QWidget *parent, Qt::Orientation orientation,
                       std::array<QRadioButton *, 4> &buttons,
                       std::function<void(TResultUnit)> chosen) {
    auto *group = new QGroupBox(parent);
    group->setObjectName(QStringLiteral("gbUnit"));
    auto *layout = new QBoxLayout(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, group);
    if (orientation == Qt::Horizontal)
        layout->setContentsMargins(6, 2, 6, 2);
    for (int u = 0; u < 4; ++u) {
        // The button's index is the enum value itself, so the order on screen and in the array
        // follows TResultUnit's values 0 to 3.
        const auto unit = static_cast<TResultUnit>(u);
        auto *r = new QRadioButton(UnitText(unit), group);
        r->setObjectName(QStringLiteral("rbUnit%1").arg(u));
        // Checking a button in code does not emit clicked, so chosen is not called for this
        // initial choice; the caller has to start from unit 0 itself.
        r->setChecked(u == 0);
        QObject::connect(r, &QRadioButton::clicked, group, [chosen, unit] { chosen(unit); });
        layout->addWidget(r);
        buttons[static_cast<std::size_t>(u)] = r;
    }
    return group;
}

// Nothing is connected here: the caller wires the clicks by index, 0 to 3 from left to right.
std::array<QPushButton *, 4> NavigatorButtons(QWidget *parent, QBoxLayout &layout) {
    const std::array<QString, 4> arrows{QStringLiteral("|<"), QStringLiteral("<"),
                                        QStringLiteral(">"), QStringLiteral(">|")};
    std::array<QPushButton *, 4> buttons{};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i] = new QPushButton(arrows[i], parent);
        buttons[i]->setObjectName(QStringLiteral("btNavigator%1").arg(i));
        buttons[i]->setFixedWidth(32);
        layout.addWidget(buttons[i]);
    }
    return buttons;
}

void PrintAndCloseButtons(QDialog &dialog, QBoxLayout &layout, const char *prefix) {
    // With prefix "Res" the buttons are named bb__ResPrint and bb__ResClose.
    const QString key = QStringLiteral("bb__") + QString::fromLatin1(prefix);
    auto *print = new QPushButton(QStringLiteral("&Imprimer"), &dialog);
    print->setObjectName(key + QStringLiteral("Print"));
    // The picture report is not there yet.
    print->setEnabled(false);
    print->setToolTip(QStringLiteral("Pas disponible dans cette version du programme"));
    auto *close = new QPushButton(QStringLiteral("&Fermer"), &dialog);
    close->setObjectName(key + QStringLiteral("Close"));
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout.addWidget(print);
    layout.addWidget(close);
}

void ConnectPrint(QDialog &dialog, const char *prefix, TPicturePrinter printer,
                  std::function<QImage()> picture) {
    auto *print = dialog.findChild<QPushButton *>(
        QStringLiteral("bb__") + QString::fromLatin1(prefix) + QStringLiteral("Print"));
    // If the button, the printer or the picture source is missing, the print button stays as it
    // was.
    if (!print || !printer || !picture)
        return;
    print->setEnabled(true);
    print->setToolTip(QString());
    // Each call adds another connection, so a second call for the same button would print twice
    // per click.
    QObject::connect(print, &QPushButton::clicked, &dialog,
                     [&dialog, printer = std::move(printer), picture = std::move(picture)] {
                         // The picture and title are taken at the click, so the print shows the
                         // dialog's state at that moment.
                         printer(picture(), dialog.windowTitle());
                     });
}

QImage RenderOnWhite(QWidget &panel) {
    QImage image(panel.size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and DrawChildren alone leaves out the panel's own
    // background, so this white is what shows between the children.
    image.fill(Qt::white);
    QPainter painter(&image);
    panel.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace calv::gui
