#pragma once
// What the construction editor does to its sections and shows of them, without the widgets:
// the listed layers, the layer commands, the choice of a drawn layer by its x position, the
// condensation test of the result rows and the data of the printed sheet.
#include "refdata/construction.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calv {

// Every layer with a material, over the sections in order, interior side first.
std::vector<TLayerPos> ListedLayers(const TMatSections &sections);

// Appends the layer after the last layer of the first section (made when there is none);
// returns where it went.
TLayerPos AppendLayer(TMatSections &sections, const TMatSectionLayer &layer);
// Inserts the layer before the one at pos, in pos's section.
TLayerPos InsertLayer(TMatSections &sections, TLayerPos pos, const TMatSectionLayer &layer);
// Removes the layer at pos; returns the layer that takes its place in the selection: its next
// sibling, else its previous one, none when the section is left empty.
std::optional<TLayerPos> DeleteLayer(TMatSections &sections, TLayerPos pos);
// Moves the layer one place within its section, towards the exterior (later) or the interior
// (earlier); the first layer moved inwards becomes the last, the last moved outwards the first.
TLayerPos MoveLayer(TMatSections &sections, TLayerPos pos, bool towardsExterior);
// Whether pos names a layer of the sections.
bool ValidLayerPos(const TMatSections &sections, TLayerPos pos);

// The drawn layer whose x range holds x, strictly between its left position and the next
// one's (positions as TConstructionDrawing gives them); -1 when none does.
int DrawnLayerAt(const std::vector<int> &positions, int x);

// Whether the rows of the result table show condensation: a row whose saturation pressure lies
// below its vapour pressure, or an exterior humidity above 1.
bool ResultRowsShowCondensation(const std::vector<TLayerResultRow> &rows, long double hrExt);

// One layer of the printed sheet's material band.
struct TSheetLayer {
    std::string Name;             // in the list's current language
    long double Thickness = 0;    // m, the layer's thickness as calculated
    long double Conductivity = 0; // W/(m K), the equivalent value of a composite
    long double MeanMu = 0;       // (Mu_Min + Mu_Max) / 2, equivalent values of a composite
    const TMaterial *Material = nullptr;
};

// The printed sheet of a construction: the result rows, the material band and the one title
// row, each title field under its report name ("ApplicationNameVersion", "projectfilename",
// "title", "certification", ...), in the order the caller gives them.
struct TConstructionSheet {
    std::vector<TLayerResultRow> Results;
    std::vector<TSheetLayer> Layers;
    std::vector<std::pair<std::string, std::string>> Title;
    bool CondensationRisk = false;
    // The report's name: the title with the characters a file name cannot hold replaced.
    std::string ReportName;

    // The value of a title field; empty when there is none.
    std::string TitleField(std::string_view name) const;
};

// The result rows, the material band and the risk of the sections under the conditions; the
// title row is left to the caller. The report name is made from title.
TConstructionSheet ConstructionSheet(const TMatSections &sections,
                                     const TConstructionConditions &conditions,
                                     const TMaterialList &list, const std::string &title);

} // namespace calv
