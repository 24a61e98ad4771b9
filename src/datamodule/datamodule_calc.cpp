// The data module's calculation driving: which standard is in force, whether the project can be
// calculated, and the order of steps around the report modules.
#include "core/element.h"
#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"

#include <cstddef>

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

void TdmCalvane::CreateReportModules(int family) {
    m_reportModules = {};
    if (!m_reportFactory)
        return;
    TReportModules &m = m_reportModules;
    const auto translate = [this](IReportModule *module) {
        if (module && module->HasTexts())
            module->Translate(Translator());
    };
    switch (family) {
    case FamilySia:
    case FamilyCen:
        m.Sia = m_reportFactory->CreateSiaReport();
        translate(m.Sia.get());
        if (ReportOptions.DeclarationTicino)
            m.Ticino = m_reportFactory->CreateTicinoReport();
        if (ReportOptions.AnnexG || ReportOptions.ReportE2) {
            m.AnnexG = m_reportFactory->CreateAnnexGReport();
            translate(m.AnnexG.get());
        }
        break;
    case FamilyItalian:
        m.Sia = m_reportFactory->CreateSiaReport();
        translate(m.Sia.get());
        m.Italian = m_reportFactory->CreateItalianReport();
        translate(m.Italian.get());
        break;
    case FamilySbem:
        m.Sbem = m_reportFactory->CreateSbemReport();
        break;
    default:
        break;
    }
}

void TdmCalvane::FreeReportModules() noexcept {
    // Destructors do not throw: freeing one module never keeps the others alive.
    m_reportModules.Sia.reset();
    m_reportModules.Italian.reset();
    m_reportModules.Sbem.reset();
    m_reportModules.Ticino.reset();
    m_reportModules.AnnexG.reset();
}

void TdmCalvane::PreviewReport(bool batch, std::string &errorText) {
    TBusy busy(*this);
    errorText.clear();
    if (!IsReadyForCalculus(!batch)) {
        errorText = "Not ready for calculus";
        return;
    }
    const int norm = NormIndex();
    const int family = NormFamilyOf(norm);
    if (!batch && TextToFloatDef(PropertyText("Rotation"), 0) != 0 &&
        !m_ui.AskYesNo(
            Translate("RotationQuest", "Le bâtiment subit une rotation, voulez vous continuer?")))
        return;
    try {
        CreateReportModules(family);
        if (family == FamilySbem) {
            if (!m_reportModules.Sbem)
                throw Error(Translate("NoReportModule", "Aucun rapport pour cette norme"));
            m_reportModules.Sbem->ExportAndRunSBEM(1, batch, errorText);
        } else {
            ISiaReportModule *sia = m_reportModules.Sia.get();
            if (!sia)
                throw Error(Translate("NoReportModule", "Aucun rapport pour cette norme"));
            sia->ClearMinergieTables();
            if (IsMinergieNorm(norm)) {
                // The tables keep the proof pass; the Minergie figure goes beside it.
                const long double minergie = sia->FillReportTables(ModeMinergie).HeatingDemand;
                const long double proof = sia->FillReportTables(ModeProof).HeatingDemand;
                sia->WriteMinergieComparison(proof, minergie);
            } else {
                sia->FillReportTables(CalculationMode());
            }
            if (batch)
                sia->SaveCalculusXml(std::string(NormRow(norm).Key));
            else
                sia->ComposeReport();
        }
        FreeReportModules();
    } catch (const Error &e) {
        FreeReportModules();
        if (!batch)
            throw;
        errorText = e.what();
    } catch (...) {
        FreeReportModules();
        throw;
    }
}

void TdmCalvane::AnnexReport() {
    TBusy busy(*this);
    const bool reportE1 = ReportOptions.ReportE1;
    ReportOptions.ReportE1 = true;
    try {
        if (m_reportFactory)
            m_reportModules.Sia = m_reportFactory->CreateSiaReport();
        if (!m_reportModules.Sia)
            throw Error(Translate("NoReportModule", "Aucun rapport pour cette norme"));
        m_reportModules.Sia->Translate(Translator());
        m_reportModules.Sia->ShowModelsReport();
    } catch (...) {
        FreeReportModules();
        ReportOptions.ReportE1 = reportE1;
        throw;
    }
    FreeReportModules();
    ReportOptions.ReportE1 = reportE1;
}

void TdmCalvane::LuxembourgWarning() {
    const TMeteo *station = Stations().Find(PropertyText("Station"));
    if (station && station->Region == "Luxembourg")
        m_ui.ShowMessage(Translate("LuxCalc", "Luxembourg: calcul officiel utilisez Calvane 5.6"));
}

} // namespace calv
