// The data module's calculation driving: which standard is in force, whether the project can be
// calculated, and the order of the report's steps.
#include "core/element.h"
#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "datamodule/report_figures.h"

#include <cstddef>
#include <optional>

namespace calv {

namespace {

// The norm's row; the first for an index outside the table.
const TNormText &NormRow(int norm) {
    return NormTable[NormOf(norm)];
}

std::string JoinLines(const TAString &lines) {
    std::string text;
    for (const auto &line : lines) {
        if (!text.empty())
            text += "\n";
        text += line;
    }
    return text;
}

} // namespace

std::string TdmCalvane::NormCaption() {
    if (!m_ui.MainWindowExists())
        return {};
    const TNormText &row = NormRow(NormIndex());
    const std::string key(row.Key);
    return Translate("NormName" + key, std::string(row.NormName)) + " " +
           Translate("NormPerf" + key, std::string(row.PerfName));
}

TAString TdmCalvane::CheckMessages() {
    TMessageList messages;
    if (m_building)
        m_building->CheckTree(NormIndex(), &messages);
    return messages;
}

bool TdmCalvane::IsReadyForCalculus(bool report) {
    bool ready = false;
    if (m_building) {
        m_building->ResetCachesTree();
        ready = m_building->CheckTree(NormIndex(), nullptr) == CheckReady;
    }
    if (!ready && report && CheckProject(false))
        m_ui.ShowError(
            Translate("NotReadyForCalculus", "Le projet n'est pas prêt pour les calculs"));
    return ready;
}

bool TdmCalvane::CheckProject(bool showReady) {
    const std::string text = JoinLines(CheckMessages());
    if (!TrimBlanks(text).empty()) {
        m_ui.ShowMessage(text);
        return false;
    }
    if (showReady)
        m_ui.ShowMessage(
            Translate("ReadyForCalculus", "Le projet est maintenant prêt pour les calculs"));
    return true;
}

void IReportSteps::ExportAndRunSBEM(TdmCalvane &dm, int, bool, std::string &) {
    throw Error(dm.Translate("NoReportModule", "Aucun rapport pour cette norme"));
}

void TdmCalvane::PreviewReport(bool batch, std::string &errorText) {
    std::optional<TBusy> busy(std::in_place, *this);
    errorText.clear();
    if (!IsReadyForCalculus(!batch)) {
        errorText = NotReadyMessage();
        return;
    }
    const int norm = NormIndex();
    if (!batch && TextToFloatDef(PropertyText("Rotation"), 0) != 0 &&
        !m_ui.AskYesNo(
            Translate("RotationQuest", "Le bâtiment subit une rotation, voulez vous continuer?")))
        return;
    try {
        if (!m_reportSteps)
            throw Error(Translate("NoReportModule", "Aucun rapport pour cette norme"));
        if (NormFamilyOf(norm) == FamilySbem) {
            // The engine's dialog is a window of its own, no busy cursor over it.
            busy.reset();
            m_reportSteps->ExportAndRunSBEM(*this, 1, batch, errorText);
            return;
        }
        const std::unique_ptr<const TFilledReport> report =
            m_reportSteps->FillReport(*this, ReportRequestOf(*this));
        if (batch)
            BatchOutput.Written =
                m_reportSteps->SaveCalculusXml(*this, *report, std::string(NormRow(norm).Key));
        else
            m_reportSteps->PreviewReport(*this, *report);
    } catch (const Error &e) {
        if (!batch)
            throw;
        errorText = e.what();
    }
}

void TdmCalvane::AnnexReport() {
    TBusy busy(*this);
    // The models report is the E1 annex's: the check and the filling see that option on.
    const bool reportE1 = ReportOptions.ReportE1;
    ReportOptions.ReportE1 = true;
    try {
        if (!m_reportSteps)
            throw Error(Translate("NoReportModule", "Aucun rapport pour cette norme"));
        // The models come with a filling, which needs a sound project.
        if (IsReadyForCalculus(true))
            m_reportSteps->PreviewModelsReport(*this, ReportRequestOf(*this));
    } catch (...) {
        ReportOptions.ReportE1 = reportE1;
        throw;
    }
    ReportOptions.ReportE1 = reportE1;
}

void TdmCalvane::LuxembourgWarning() {
    const TMeteo *station = Stations().Find(PropertyText("Station"));
    if (station && station->Region == "Luxembourg")
        m_ui.ShowMessage(Translate("LuxCalc", "Luxembourg: calcul officiel utilisez Calvane 5.6"));
}

} // namespace calv
