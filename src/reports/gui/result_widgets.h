#pragma once
// Pieces the result windows share: the unit buttons, the navigator, the print and close
// buttons, and the picture of a panel for printing.
#include "core/gui/layout_minimum.h"
#include "reports/result_units.h"

#include <QImage>
#include <QString>

#include <array>
#include <functional>

class QBoxLayout;
class QDialog;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;

namespace calv::gui {

// "[MJ/m2]", "[kWh/m2]", "[MJ]" or "[kWh]".
QString UnitText(TResultUnit unit);

// The four unit buttons in a group without key (their texts are the same in every language),
// the first checked; chosen(unit) on a click.
QGroupBox *UnitButtons(QWidget *parent, Qt::Orientation orientation,
                       std::array<QRadioButton *, 4> &buttons,
                       std::function<void(TResultUnit)> chosen);

// First, prior, next and last, in that order, added to layout.
std::array<QPushButton *, 4> NavigatorButtons(QWidget *parent, QBoxLayout &layout);

// "&Imprimer" (disabled with the hint that the picture report is not in this version) and
// "&Fermer" (accepts the dialog), keyed prefix + "Print" and prefix + "Close", added to layout.
void PrintAndCloseButtons(QDialog &dialog, QBoxLayout &layout, const char *prefix);

// What prints a window's picture under its title (the picture report in the preview).
using TPicturePrinter = std::function<void(const QImage &picture, const QString &title)>;

// Enables the print button made by PrintAndCloseButtons (prefix as given there), its hint
// cleared; a click prints picture() under the dialog's title.
void ConnectPrint(QDialog &dialog, const char *prefix, TPicturePrinter printer,
                  std::function<QImage()> picture);

// The panel and its children painted on white into a picture of the panel's size.
QImage RenderOnWhite(QWidget &panel);

} // namespace calv::gui
