/*
 * Opens the result windows over the main window and sends their pictures to the report preview. A
 * window with a print button is built on the stack, tied to Printer through ConnectPrint, and then
 * run with exec, which blocks until it closes. Windows that calculate on opening pass through
 * ExecFilled first, so a failed calculation leaves them unopened. The data module m_dm supplies
 * the building, the translator and the error box.
 */
#include "reports/gui/result_windows.h"

#include "building/building.h"
#include "core/element.h"
#include "reports/gui/house_graphic.h"
#include "reports/gui/incertitude.h"
#include "reports/gui/months_graphics.h"
#include "reports/gui/recapitulation.h"
#include "reports/gui/report_preview.h"
#include "reports/gui/result_widgets.h"

#include <QImage>

#include <exception>

namespace calv::gui {

// The returned function holds window by reference, so it must not outlive the dialog; the callers
// keep the dialog on the stack until exec returns. Errors are caught here because the function
// runs from a button click, and Qt does not support exceptions passing through its event loop.
TPicturePrinter TResultWindows::Printer(QWidget &window) {
    return [this, &window](const QImage &picture, const QString &title) {
        try {
            PrintBitmapReport(m_dm, picture, title, &window);
        } catch (const std::exception &e) {
            m_dm.DataModuleUi().ShowError(e.what());
        }
    };
}

void TResultWindows::ShowRecapitulation() {
    // m_owner is tested before the call because calling an empty std::function throws.
    TfmRecapitulation window(m_dm.Building(), &m_dm.Translator(), m_owner ? m_owner() : nullptr);
    ConnectPrint(window, "Recap", Printer(window), [&window] { return window.RenderPanel(); });
    window.exec();
}

namespace {

// Shows the window modally when fill (its calculation) succeeded and returned true; an error of
// the calculation is shown in a box instead.
template <class Fill> void ExecFilled(TdmCalvane &dm, QDialog &window, Fill fill) {
    try {
        // A false result ends quietly, with neither window nor message; an exception gets the
        // error box.
        if (!fill())
            return;
    } catch (const std::exception &e) {
        dm.DataModuleUi().ShowError(e.what());
        return;
    }
    // Kept outside the try block so that only errors of fill are caught here.
    window.exec();
}

} // namespace

void TResultWindows::ShowMonthlyGraph() {
    const auto *building = KindCast<const TElemBuilding>(m_dm.Building());
    if (!building)
        return;
    TfmMonthsGraphics window(*building, m_dm.NormIndex(), &m_dm.Translator(),
                             m_owner ? m_owner() : nullptr);
    ConnectPrint(window, "Month", Printer(window), [&window] { return window.RenderPanel(); });
    ExecFilled(m_dm, window, [&window] {
        window.FillMonths();
        return true;
    });
}

void TResultWindows::ShowEnergyFlow() {
    auto *building = KindCast<TElemBuilding>(m_dm.Building());
    if (!building)
        return;
    TfmHouseGraphic window(*building, m_dm.NormIndex(), &m_dm.Translator(),
                           m_owner ? m_owner() : nullptr);
    ConnectPrint(window, "House", Printer(window), [&window] { return window.RenderPanel(); });
    ExecFilled(m_dm, window, [&window] {
        window.FillResults();
        return true;
    });
}

void TResultWindows::ShowUncertainty() {
    if (!m_dm.Building())
        return;
    TfmIncertitude window(m_dm, &m_dm.Translator(), m_owner ? m_owner() : nullptr);
    ConnectPrint(window, "Incert", Printer(window), [&window] { return window.RenderPanel(); });
    ExecFilled(m_dm, window, [&window] { return window.RunUncertainty(); });
}

void TResultWindows::PrintPicture(const std::string &png, const std::string &title) {
    QImage picture;
    picture.loadFromData(reinterpret_cast<const uchar *>(png.data()), static_cast<int>(png.size()),
                         "PNG");
    PrintBitmapReport(m_dm, picture, QString::fromStdString(title), m_owner ? m_owner() : nullptr);
}

void TResultWindows::ShowReportPreview(const TReportDocument &document) {
    // The gui:: prefix is needed: inside the member function the plain name would find the member
    // itself.
    gui::ShowReportPreview(m_dm, document, m_owner ? m_owner() : nullptr);
}

} // namespace calv::gui
