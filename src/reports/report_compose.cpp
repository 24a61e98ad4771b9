#include "reports/report_compose.h"

#include "building/building.h"
#include "core/element.h"
#include "core/toolbox/domain_codes.h"

#include <cstdio>

namespace calv {

std::vector<std::string> ReportPartNames(const TComposeChoice &choice) {
    std::vector<std::string> parts;
    const int norm = choice.Norm;
    const TReportOptions &o = choice.Options;
    if (NormOf(norm) == NormSiaProof) {
        parts = {"frFirstJustif2007", "frSIA3802007"};
        if (!choice.Luxembourg) {
            if (o.ReportE1)
                parts.insert(parts.end(), {"frE12008", "frE1Annex", "frModels", "frE1Annex2"});
            if (o.DeclarationTicino)
                parts.insert(parts.end(), {"frE1Tessin", "frE1Annex", "frModels"});
            if (o.ReportE2)
                parts.push_back("frE22008");
            if (o.AnnexG)
                parts.insert(parts.end(), {"frE1EastCantons", "frE1Annex", "frModels"});
        }
    } else if (IsMinergieNorm(norm)) {
        parts = {"frFirstJustifMinergie2008", "frSIA3802007"};
    } else if (NormOf(norm) == NormCen || NormOf(norm) == NormItalian) {
        const bool italian = NormOf(norm) == NormItalian;
        parts = {italian ? "frFirstCompareItaly2007" : "frFirstCompareCen", "frSIA3802007"};
        if (choice.SolarHeating)
            parts.push_back("frActifSolar");
        parts.push_back("frIntermittent");
        if (italian && o.AnnexItaly)
            parts.insert(parts.end(),
                         {"frRelazionetecnica", "frEItalieAnnex", "frModels", "frLabel"});
    } else {
        parts = {"frFirstCompare", "frSIA3802007"};
        if (choice.SolarHeating)
            parts.push_back("frActifSolar");
    }
    return parts;
}

std::string JustificationText(
    int norm,
    const std::function<std::string(const std::string &, const std::string &)> &translate) {
    if (NormOf(norm) == NormSiaProof)
        return translate("GlobalJustification", "Justification globale");
    if (IsMinergieNorm(norm))
        return translate("GlobalMinergien", "Justification Minergie");
    return {};
}

std::string ReportName(const std::string &buildingName, const std::string &justification) {
    // A standard without a justification title adds no blank of its own.
    const std::string title =
        justification.empty() ? buildingName : buildingName + " " + justification;
    return title + " (" + TdmCalvane::ProgramName() + " v." + TdmCalvane::VersionText() + ")";
}

TComposeChoice ComposeChoiceOf(TdmCalvane &dm) {
    TComposeChoice c;
    c.Norm = dm.NormIndex();
    c.Options = dm.ReportOptions;
    if (const auto *b = dynamic_cast<const TElemBuilding *>(dm.Building())) {
        c.Luxembourg = b->Get(TElemBuilding::bLuxembourg) == 1;
        c.SolarHeating = b->Get(TElemBuilding::Solar_Heating) == 1;
    }
    return c;
}

namespace {

TReportDocument NewDocument(TdmCalvane &dm, TReportTextSource &text) {
    TReportDocument doc;
    doc.SetVariable("ApplicationName", TdmCalvane::ProgramName());
    doc.SetVariable("ApplicationVersion", TdmCalvane::VersionText());
    doc.SetVariable("certification", dm.CertificationText());
    doc.SetVariable("GlobalJustification", "-");
    doc.ProgramLine = dm.SoftwareLine(-1);
    doc.FileLine = dm.ProjectFileLine(-1);
    const TDateTime now = dm.Now();
    char date[32];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.day, now.month, now.year);
    doc.DateText = date;
    doc.PageText = text("Page", "page") + " %d / %d";
    return doc;
}

std::string BuildingName(TdmCalvane &dm) {
    return dm.Building() ? dm.Building()->Name() : std::string();
}

} // namespace

TReportDocument ComposeReportDocument(TdmCalvane &dm, const TReportTables &tables,
                                      const TReportPartRegistry &registry) {
    TdmCalvane::TBusy busy(dm);
    TReportTextSource text(&dm.Translator(), "dmReport3SIA380");
    TReportDocument doc = NewDocument(dm, text);
    const TComposeChoice choice = ComposeChoiceOf(dm);
    const std::string justification =
        JustificationText(choice.Norm, [&dm](const std::string &key, const std::string &french) {
            return dm.Translate(key, french);
        });
    if (!justification.empty())
        doc.SetVariable("GlobalJustification", justification);
    if (IsMinergieNorm(choice.Norm))
        doc.SetVariable("minergie",
                        NormOf(choice.Norm) == NormMinergieP ? "Minergie P" : "Minergie");
    doc.Name = ReportName(BuildingName(dm), justification);
    TReportContext context{tables, text, doc};
    for (const std::string &name : ReportPartNames(choice))
        if (const TPartBuilder *builder = registry.Find(name))
            doc.Parts.push_back((*builder)(context));
    return doc;
}

TReportDocument ComposeModelsDocument(TdmCalvane &dm, const TReportTables &tables,
                                      const TReportPartRegistry &registry) {
    TReportTextSource text(&dm.Translator(), "dmReport3SIA380");
    TReportDocument doc = NewDocument(dm, text);
    doc.Name = ReportName(BuildingName(dm), text("ModelsTitle", "Modèles"));
    TReportContext context{tables, text, doc};
    if (const TPartBuilder *builder = registry.Find("frModels"))
        doc.Parts.push_back((*builder)(context));
    return doc;
}

} // namespace calv
