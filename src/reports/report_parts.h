#pragma once
// The parts of the printed reports, one function per part, composed from the filled report
// tables. Fixed texts come from the report translator ("RPT_" keys, French defaults); numbers
// are formatted here with each column's decimals.
#include "reports/report_document.h"
#include "reports/report_fill.h"
#include "reports/report_tables.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace calv {

class TTranslater;

// The texts of the reports in the translator's language; without a translator the French
// defaults.
class TReportTextSource {
public:
    // context: where new entries were asked for ("dmReport3SIA380.frSIA3802007").
    TReportTextSource(TTranslater *translator, std::string context);

    std::string operator()(const std::string &key, const std::string &french);
    // A rich entry: its RTF as a rich paragraph, or plain text when the entry is not rich.
    TBlock Rich(const std::string &key, const std::string &frenchRtf);
    void SetContext(std::string context) { m_context = std::move(context); }

private:
    std::string Lookup(const std::string &key, const std::string &french, bool &rich);

    TTranslater *m_translator;
    std::string m_context;
};

// The unit of the energy columns, from the information sheet: "[MJ/m²]" or "[kWh/m²]".
std::string ReportEnergyUnit(const TReportTables &tables);

// A text of a table that may hold an RTF fragment (the regulation text "Fg10").
TBlock TextOrRtf(const std::string &label, const std::string &text);

struct TReportContext {
    const TReportTables &Tables;
    TReportTextSource &Text;
    const TReportDocument &Document; // its variables
};

using TPartBuilder = std::function<TReportPart(TReportContext &)>;

// What the report packages add to the report: part builders by template name and the makers
// of their own tables' fillers. The SIA report's parts and the packages' (the Ticino, annex-G,
// E2 and Italian ones, report_packages.h) are there from the start, so that the program,
// calvane-cli and the batch runs print the same report. A part the composition asks for and
// nobody registered stops the report (report_compose.h).
class TReportPartRegistry {
public:
    TReportPartRegistry();
    void Register(const std::string &name, TPartBuilder builder);
    // A part withdrawn is asked for in vain: a report that needs it stops naming it.
    void Unregister(const std::string &name) { m_builders.erase(name); }
    const TPartBuilder *Find(const std::string &name) const;
    // A package's tables: a filler is made for each report and takes part where it applies.
    void RegisterTables(TReportTableFillerMaker maker);
    const std::vector<TReportTableFillerMaker> &TableFillers() const { return m_fillers; }

private:
    std::map<std::string, TPartBuilder> m_builders;
    std::vector<TReportTableFillerMaker> m_fillers;
};

// The cantonal forms whose annex lists the project's models: E1, Ticino, annex G.
bool IsModelsForm(const std::string &partName);

TReportPart BuildFirstJustif2007(TReportContext &c);
TReportPart BuildFirstJustifMinergie2008(TReportContext &c);
TReportPart BuildFirstCompare(TReportContext &c);
TReportPart BuildFirstCompareCen(TReportContext &c);
TReportPart BuildSIA3802007(TReportContext &c);
TReportPart BuildE12008(TReportContext &c);
TReportPart BuildE1Annex(TReportContext &c);
TReportPart BuildE1Annex2(TReportContext &c);
TReportPart BuildModels(TReportContext &c);
TReportPart BuildActifSolar(TReportContext &c);
TReportPart BuildIntermittent(TReportContext &c);

// The French RTF of the notice that follows the E1 models report.
extern const char *const E1NoticeRtf;

} // namespace calv
