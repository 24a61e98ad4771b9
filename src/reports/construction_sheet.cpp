#include "reports/construction_sheet.h"

#include <utility>

namespace calv {

namespace {

std::string Number(long double value, int decimals) {
    return NumberText(static_cast<double>(value), decimals);
}

std::string Pair(long double first, long double second, int decimals) {
    return Number(first, decimals) + " / " + Number(second, decimals);
}

} // namespace

TReportDocument ConstructionSheetDocument(const std::string &title, const TConstructionSheet &sheet,
                                          const TConstructionConditions &conditions,
                                          const TConstructionResult &result,
                                          const TConstructionSheetPage &page,
                                          const TSheetTranslate &translate) {
    const auto tr = [&translate](const std::string &key, const std::string &french) {
        return translate ? translate(key, french) : french;
    };
    TReportDocument doc;
    doc.Name = title;
    doc.ProgramLine = page.ProgramLine;
    doc.FileLine = page.FileLine;
    doc.DateText = page.PrintedAt;

    TReportPart part{"frConstructionReport", {}};
    part.Blocks.push_back(Heading(title));
    part.Blocks.push_back(Grid({
        {tr("UCoefficient", "Coefficient U [W/m²K]"),
         result.U < 0 ? std::string("-") : Number(result.U, 2)},
        {tr("manual_ConstrSheetRsiRse", "Rsi / Rse [m²K/W]"), Pair(result.Rsi, result.Rse, 2)},
        {tr("manual_ConstrSheetSide", "Côté extérieur"), page.ExteriorSide},
        {tr("manual_ConstrSheetTemp", "Température intérieure / extérieure [°C]"),
         Pair(conditions.TempInt, conditions.TempExt, 1)},
        {tr("manual_ConstrSheetHumidity", "Humidité relative intérieure / extérieure [%]"),
         Pair(conditions.HRInt * 100, conditions.HRExt * 100, 0)},
    }));
    if (!sheet.Results.empty())
        part.Blocks.push_back(Paragraph(
            sheet.CondensationRisk
                ? tr("manual_RisksCond", "Dans l'élément il y a des risques de condensation.")
                : tr("manual_ConstrSheetNoRisk", "Pas de risque de condensation dans l'élément."),
            sheet.CondensationRisk));
    if (!page.DrawingPng.empty())
        part.Blocks.push_back(Image(page.DrawingPng, page.DrawingWidth, page.DrawingHeight, 0.7));

    part.Blocks.push_back(
        Heading(tr("manual_ConstrSheetLayers", "Couches, de l'intérieur vers l'extérieur"), 2));
    TTable table;
    table.Columns = {
        {tr("manual_fld_matName", "Matériel"), TAlign::Left, 3.2},
        {tr("manual_fld_Thickness", "Epaisseur [cm]"), TAlign::Right, 1},
        {tr("manual_ConstrSheetConductivity", "Conductivité [W/mK]"), TAlign::Right, 1.1},
        {tr("manual_ConstrSheetMu", "Mu moyen [-]"), TAlign::Right, 0.9},
        {tr("manual_ResTemp", "T [°C]"), TAlign::Right, 0.8},
        {tr("manual_ResPH2O", "P H2O [Pa]"), TAlign::Right, 0.9},
        {tr("manual_ResPSat", "PSat [Pa]"), TAlign::Right, 0.9},
    };
    const auto layerCells = [](const TSheetLayer &layer) {
        return std::vector<std::string>{layer.Name, Number(layer.Thickness * 100, 2),
                                        Number(layer.Conductivity, 3), Number(layer.MeanMu, 1)};
    };
    if (sheet.Results.empty()) {
        // Not calculable: the layers without their profile.
        for (const TSheetLayer &layer : sheet.Layers) {
            std::vector<std::string> cells = layerCells(layer);
            cells.resize(table.Columns.size());
            table.Rows.push_back({TRowKind::Data, std::move(cells)});
        }
    } else {
        // Interior, boundary layer, each layer's exterior face, exterior.
        for (std::size_t i = 0; i < sheet.Results.size(); ++i) {
            const TLayerResultRow &r = sheet.Results[i];
            const bool layerRow = i >= 2 && i - 2 < sheet.Layers.size();
            std::vector<std::string> cells = layerRow
                                                 ? layerCells(sheet.Layers[i - 2])
                                                 : std::vector<std::string>{r.Name, "", "", ""};
            cells.push_back(Number(r.Temperature, 1));
            cells.push_back(Number(r.VapourPressure, 1));
            cells.push_back(Number(r.SaturationPressure, 1));
            table.Rows.push_back({TRowKind::Data, std::move(cells)});
        }
    }
    part.Blocks.push_back(Together(TableBlock(std::move(table))));
    doc.Parts.push_back(std::move(part));
    return doc;
}

} // namespace calv
