#pragma once
// The element summary: how many elements of each kind the project holds, grouped into zones,
// envelope, components and systems. A snapshot taken when the window is made.
#include <QDialog>
#include <QImage>

class QWidget;

namespace calv {
class TElement;
class TTranslater;
} // namespace calv

namespace calv::gui {

class TfmRecapitulation : public QDialog {
public:
    // building: nullptr leaves every count at 0. translator: the window translates itself.
    TfmRecapitulation(const TElement *building, TTranslater *translator, QWidget *parent = nullptr);

    // The counts' panel painted on white, for printing.
    QImage RenderPanel() const;

private:
    QWidget *m_panel = nullptr;
};

} // namespace calv::gui
