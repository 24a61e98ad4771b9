#pragma once
// What the calculation driver asks of the report modules. The report packages implement these
// interfaces and hand the data module a factory; the driver makes the modules a standard needs
// for one calculation and frees them after it.
#include <memory>
#include <string>

namespace calv {

class TTranslater;

class IReportModule {
public:
    virtual ~IReportModule() = default;
    // Takes the texts of the translator's current language.
    virtual void Translate(TTranslater &translator) = 0;
    // False for a module that shows no translated text (the command line's tables): it is then
    // not given the translator, and the dictionary need not be read for it.
    virtual bool HasTexts() const { return true; }
};

// The SIA report: it computes the heated zones and fills the report tables (also those of the
// Italian, Ticino and annex G modules when they exist).
// What one filling of the report tables gives back: the building's heating demand (area-weighted,
// whole MJ/m²) and hot-water demand (area-weighted, MJ/m²).
struct TReportFigures {
    long double HeatingDemand = 0;
    long double HotWaterDemand = 0;
};

class ISiaReportModule : public IReportModule {
public:
    virtual void ClearMinergieTables() = 0;
    // Calculation mode 0 comparison, 1 proof, 2 Minergie, 3 Minergie P.
    virtual TReportFigures FillReportTables(int calculationMode) = 0;
    virtual void WriteMinergieComparison(long double proofFigure, long double minergieFigure) = 0;
    // Interactive: assembles the report and shows it in the preview.
    virtual void ComposeReport() = 0;
    // Batch: writes the report tables as one result file named with the norm's key.
    virtual void SaveCalculusXml(const std::string &normKey) = 0;
    // The report of the project's wall and window models only.
    virtual void ShowModelsReport() = 0;
};

// The UK SBEM report: exports the building, runs the engine and shows its pages (mode 1 the
// report, 2 the graphs, 3 the energy-flow diagrams).
class ISbemReportModule : public IReportModule {
public:
    virtual void ExportAndRunSBEM(int mode, bool batch, std::string &errorText) = 0;
};

class IReportModuleFactory {
public:
    virtual ~IReportModuleFactory() = default;
    virtual std::unique_ptr<ISiaReportModule> CreateSiaReport() = 0;
    virtual std::unique_ptr<IReportModule> CreateItalianReport() = 0;
    virtual std::unique_ptr<IReportModule> CreateTicinoReport() = 0;
    virtual std::unique_ptr<IReportModule> CreateAnnexGReport() = 0;
    virtual std::unique_ptr<ISbemReportModule> CreateSbemReport() = 0;
};

// The modules of one calculation; empty outside it.
struct TReportModules {
    std::unique_ptr<ISiaReportModule> Sia;
    std::unique_ptr<IReportModule> Italian;
    std::unique_ptr<IReportModule> Ticino;
    std::unique_ptr<IReportModule> AnnexG;
    std::unique_ptr<ISbemReportModule> Sbem;
};

} // namespace calv
