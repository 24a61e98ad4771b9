#pragma once
// The result windows the data module opens, each modal over the main window.
#include "datamodule/datamodule.h"

#include <functional>

class QImage;
class QString;
class QWidget;

namespace calv::gui {

class TResultWindows final : public IResultWindows {
public:
    // owner: the window the result windows are modal over (may give nullptr).
    TResultWindows(TdmCalvane &dm, std::function<QWidget *()> owner)
        : m_dm(dm), m_owner(std::move(owner)) {}

    void ShowRecapitulation() override;
    // A calculation error is shown in a box and no window opens.
    void ShowMonthlyGraph() override;
    // A calculation error is shown in a box and no window opens.
    void ShowEnergyFlow() override;
    // Shown only when runs completed; an error of the runs is shown in a box.
    void ShowUncertainty() override;
    void ShowReportPreview(const TReportDocument &document) override;
    // The picture (PNG bytes) through the picture report in the preview.
    void PrintPicture(const std::string &png, const std::string &title) override;

private:
    // The window's picture printed through the picture report in the preview.
    std::function<void(const QImage &, const QString &)> Printer(QWidget &window);

    TdmCalvane &m_dm;
    std::function<QWidget *()> m_owner;
};

} // namespace calv::gui
