/*
 * Decides which parts a report has and assembles them into a document. ComposeChoiceOf and
 * ComposeTextsOf gather the program's state; the composing functions then work from that, the
 * filled tables and a registry of part builders. ReportPartNames turns the standard and the
 * options into an ordered list of names, Builders resolves them, and the builders run in that
 * order on a shared context. The full report gets its workbook after the parts. A part nobody
 * registered stops the work with an Error before any part is built.
 */
#include "reports/report_compose.h"

#include "building/building.h"
#include "core/element.h"
#include "core/services.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/error.h"
#include "core/translator.h"
#include "reports/workbook_export.h"

#include <cstdio>

namespace calv {

// The order of the names is the order of the parts in the document. A standard without a branch of
// its own falls to the last one, so the list is never empty.
std::vector<std::string> ReportPartNames(const TComposeChoice &choice) {
    std::vector<std::string> parts;
    const int norm = choice.Norm;
    const TReportOptions &o = choice.Options;
    if (NormOf(norm) == NormSiaProof) {
        parts = {"frFirstJustif2007", "frSIA3802007"};
        if (!choice.Luxembourg) {
            // The forms that list the models (E1, Ticino, annex G) share one annex and one
            // models list, after the last of them; E1's notice on the fields left to the user
            // follows the models, as with E1 alone.
            const std::pair<bool, const char *> forms[] = {{o.ReportE1, "frE12008"},
                                                           {o.DeclarationTicino, "frE1Tessin"},
                                                           {o.ReportE2, "frE22008"},
                                                           {o.AnnexG, "frE1EastCantons"}};
            // The position just behind the last form that lists models. 0 can mean none because
            // two parts are already in the list. With E1 and E2 chosen it is 3, and the annex goes
            // in ahead of E2; with annex G as well it ends at 5, and the annex follows all three
            // forms.
            std::size_t annexAt = 0;
            for (const auto &[on, name] : forms) {
                if (!on)
                    continue;
                parts.push_back(name);
                if (IsModelsForm(name))
                    annexAt = parts.size();
            }
            if (annexAt > 0) {
                std::vector<std::string> annex = {"frE1Annex", "frModels"};
                if (o.ReportE1)
                    annex.push_back("frE1Annex2");
                parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(annexAt), annex.begin(),
                             annex.end());
            }
        }
    } else if (IsMinergieNorm(norm)) {
        // Minergie has these two parts whatever the options say.
        parts = {"frFirstJustifMinergie2008", "frSIA3802007"};
    } else if (NormOf(norm) == NormCen || NormOf(norm) == NormItalian) {
        // The two standards differ in their first part and in the Italian annexes, which need the
        // AnnexItaly option and come last.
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

// An empty result means that the standard has no title; ComposeReportDocument then leaves
// GlobalJustification at its dash.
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
    // A building named Villa with the title Justification Minergie gives "Villa Justification
    // Minergie", followed by the program's name and version in brackets.
    return title + " (" + TdmCalvane::ProgramName() + " v." + TdmCalvane::VersionText() + ")";
}

// Without a building the fields read from it keep their defaults, while the norm and the options
// are still set.
TComposeChoice ComposeChoiceOf(TdmCalvane &dm, const TCalcRequest &request) {
    TComposeChoice c;
    c.Norm = request.Norm;
    c.Options = dm.ReportOptions;
    if (const auto *b = dynamic_cast<const TElemBuilding *>(dm.Building())) {
        c.Luxembourg = b->Get(TElemBuilding::bLuxembourg) == 1;
        c.SolarHeating = b->Get(TElemBuilding::Solar_Heating) == 1;
        c.Station = b->Get(TElemBuilding::Station);
        c.Altitude = static_cast<double>(b->Get(TElemBuilding::Altitude));
    }
    return c;
}

// Translator is borrowed from dm, so the texts must not be used after it is gone. Without a
// building the name is empty.
TComposeTexts ComposeTextsOf(TdmCalvane &dm) {
    TComposeTexts texts;
    texts.Translator = &dm.Translator();
    texts.BuildingName = dm.Building() ? dm.Building()->Name() : std::string();
    texts.ProgramLine = dm.SoftwareLine(-1);
    texts.FileLine = dm.ProjectFileLine(-1);
    const TDateTime now = dm.Now();
    char date[32];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.day, now.month, now.year);
    texts.DateText = date;
    texts.Certification = dm.CertificationText();
    return texts;
}

namespace {

// A message of the program (not of a report template) in the translator's language.
std::string MessageText(TTranslater *translator, const std::string &key,
                        const std::string &french) {
    return translator ? translator->TranslateManual(key, french, "") : french;
}

// The parts registered report modules build (Italian, cantonal forms, models), by what the user
// asked for.
struct TPendingPart {
    const char *Name;
    const char *Key;
    const char *French;
};
// Serves the error message alone: it gives a part a readable title and neither registers it nor
// decides whether it is printed. French is the text shown when there is no translator.
constexpr TPendingPart PendingParts[] = {
    {"frFirstCompareItaly2007", "ReportPartItaly", "Calcul DLgs 192 (Italie)"},
    {"frRelazionetecnica", "ReportPartItalyTechnical", "Relazione tecnica (Italie)"},
    {"frEItalieAnnex", "ReportPartItalyAnnexE", "Annexe E (Italie)"},
    {"frLabel", "ReportPartItalyLabel", "Certificat énergétique (Italie)"},
    {"frE1Tessin", "ReportPartTicino", "Déclaration Tessin"},
    {"frE22008", "ReportPartE2", "Formulaire E2"},
    {"frE1EastCantons", "ReportPartAnnexG", "Annexe G (Suisse)"},
};

// Sets what the full report and the models document share. The dash is a default that
// ComposeReportDocument replaces when the standard has a title. PageText keeps two %d places open
// for numbers.
TReportDocument NewDocument(const TComposeTexts &texts, TReportTextSource &text) {
    TReportDocument doc;
    doc.SetVariable("ApplicationName", TdmCalvane::ProgramName());
    doc.SetVariable("ApplicationVersion", TdmCalvane::VersionText());
    doc.SetVariable("certification", texts.Certification);
    doc.SetVariable("GlobalJustification", "-");
    doc.ProgramLine = texts.ProgramLine;
    doc.FileLine = texts.FileLine;
    doc.DateText = texts.DateText;
    doc.PageText = text("Page", "page") + " %d / %d";
    return doc;
}

// The builders of the parts, in order; Error naming the first one nobody registered.
std::vector<const TPartBuilder *> Builders(const std::vector<std::string> &names,
                                           const TReportPartRegistry &registry,
                                           TTranslater *translator) {
    // The pointers lead into the registry, which has to stay unchanged while they are in use.
    std::vector<const TPartBuilder *> builders;
    for (const std::string &name : names) {
        const TPartBuilder *builder = registry.Find(name);
        if (!builder)
            throw Error(MissingPartMessage(name, translator));
        builders.push_back(builder);
    }
    return builders;
}

} // namespace

// A name that PendingParts does not know is shown as it stands, so the message still tells which
// part is lacking.
std::string MissingPartMessage(const std::string &partName, TTranslater *translator) {
    std::string title = partName;
    for (const TPendingPart &p : PendingParts)
        if (partName == p.Name)
            title = MessageText(translator, p.Key, p.French);
    return FormatText(MessageText(translator, "ReportPartMissing",
                                  "Le rapport ne peut pas être produit : la partie « %s » n'est "
                                  "pas disponible dans cette version du programme."),
                      {Variant(title)});
}

TReportDocument ComposeReportDocument(const TReportTables &tables, const TComposeChoice &choice,
                                      const TComposeTexts &texts,
                                      const TReportPartRegistry &registry) {
    // Resolved first, so a missing part throws before any builder has run.
    const std::vector<const TPartBuilder *> builders =
        Builders(ReportPartNames(choice), registry, texts.Translator);
    TReportTextSource text(texts.Translator, "dmReport3SIA380");
    TReportDocument doc = NewDocument(texts, text);
    const std::string justification =
        JustificationText(choice.Norm, [&texts](const std::string &key, const std::string &french) {
            return MessageText(texts.Translator, key, french);
        });
    if (!justification.empty())
        doc.SetVariable("GlobalJustification", justification);
    if (IsMinergieNorm(choice.Norm))
        doc.SetVariable("minergie",
                        NormOf(choice.Norm) == NormMinergieP ? "Minergie P" : "Minergie");
    doc.Name = ReportName(texts.BuildingName, justification);
    // The builders receive the document through this context, so its variables and name are set
    // beforehand.
    TReportContext context{tables, text, doc};
    for (const TPartBuilder *builder : builders)
        doc.Parts.push_back((*builder)(context));
    // The workbook's texts are looked up under a context of their own. The switch has to follow
    // the loop, since the parts take their texts from the same source.
    text.SetContext("dmReport3SIA380.Workbook");
    doc.Workbook = ReportWorkbook(
        tables, {choice.Norm, choice.Station, choice.Altitude}, choice.Options.ExportE2A,
        [&text](const std::string &key, const std::string &french) { return text(key, french); });
    return doc;
}

// The models alone: one fixed part, without a choice of standard and without a workbook. It throws
// like the full report when the part is not registered.
TReportDocument ComposeModelsDocument(const TReportTables &tables, const TComposeTexts &texts,
                                      const TReportPartRegistry &registry) {
    const std::vector<const TPartBuilder *> builders =
        Builders({"frModels"}, registry, texts.Translator);
    TReportTextSource text(texts.Translator, "dmReport3SIA380");
    TReportDocument doc = NewDocument(texts, text);
    doc.Name = ReportName(texts.BuildingName, text("ModelsTitle", "Modèles"));
    TReportContext context{tables, text, doc};
    // The list has one entry here, because Builders returns a builder for each name or throws.
    doc.Parts.push_back((*builders.front())(context));
    return doc;
}

} // namespace calv
