/*
 * Edits the sections of a construction by layer position and builds the data sheet shown for it.
 * The editing functions check a position before using it and return the position to select next,
 * so a caller should carry on with the returned one, as earlier positions may point at another
 * layer. The sheet goes through the same filtering and calculation as the construction itself, and
 * thus may hold fewer layers than the sections.
 */
#include "refdata/construction_edit.h"

#include "core/toolbox/helpers.h"

#include <algorithm>

namespace calv {

// Includes layers that the calculation drops, such as outer air or zero thickness; only those
// without a material are left out.
std::vector<TLayerPos> ListedLayers(const TMatSections &sections) {
    std::vector<TLayerPos> listed;
    for (std::size_t s = 0; s < sections.size(); ++s)
        for (std::size_t i = 0; i < sections[s].size(); ++i)
            if (sections[s][i].Material != nullptr)
                listed.push_back({s, i});
    return listed;
}

bool ValidLayerPos(const TMatSections &sections, TLayerPos pos) {
    return pos.Section < sections.size() && pos.Index < sections[pos.Section].size();
}

// The new layer goes to the end of the first section even when there are others; with no section
// yet, one is created.
TLayerPos AppendLayer(TMatSections &sections, const TMatSectionLayer &layer) {
    if (sections.empty())
        sections.emplace_back();
    sections.front().push_back(layer);
    return {0, sections.front().size() - 1};
}

// The layer at pos and those behind it move up by one. A position just past the end is not valid,
// so the layer is then appended to the first section, whichever section pos named.
TLayerPos InsertLayer(TMatSections &sections, TLayerPos pos, const TMatSectionLayer &layer) {
    if (!ValidLayerPos(sections, pos))
        return AppendLayer(sections, layer);
    TMatSection &section = sections[pos.Section];
    section.insert(section.begin() + static_cast<std::ptrdiff_t>(pos.Index), layer);
    return pos;
}

std::optional<TLayerPos> DeleteLayer(TMatSections &sections, TLayerPos pos) {
    if (!ValidLayerPos(sections, pos))
        return std::nullopt;
    TMatSection &section = sections[pos.Section];
    section.erase(section.begin() + static_cast<std::ptrdiff_t>(pos.Index));
    // The next layer has moved into the freed index and becomes the selection; after deleting the
    // last one it is the layer before. An emptied section gives no position.
    if (pos.Index < section.size())
        return pos;
    if (pos.Index > 0)
        return TLayerPos{pos.Section, pos.Index - 1};
    return std::nullopt;
}

// Moves within one section only and wraps round at its ends: in A, B, C, moving C towards the
// exterior gives C, A, B, and the other layers keep their order. The returned position follows the
// moved layer.
TLayerPos MoveLayer(TMatSections &sections, TLayerPos pos, bool towardsExterior) {
    if (!ValidLayerPos(sections, pos))
        return pos;
    TMatSection &section = sections[pos.Section];
    const std::size_t last = section.size() - 1;
    if (section.size() < 2)
        return pos;
    if (towardsExterior && pos.Index == last) {
        std::rotate(section.begin(), section.end() - 1, section.end());
        return {pos.Section, 0};
    }
    if (!towardsExterior && pos.Index == 0) {
        std::rotate(section.begin(), section.begin() + 1, section.end());
        return {pos.Section, last};
    }
    const std::size_t to = towardsExterior ? pos.Index + 1 : pos.Index - 1;
    std::swap(section[pos.Index], section[to]);
    return {pos.Section, to};
}

// Borders belong to no layer: with positions 20, 23 and 118, x = 60 gives layer 1 and x = 23 gives
// -1.
int DrawnLayerAt(const std::vector<int> &positions, int x) {
    for (std::size_t i = 0; i + 1 < positions.size(); ++i)
        if (x > positions[i] && x < positions[i + 1])
            return static_cast<int>(i);
    return -1;
}

bool ResultRowsShowCondensation(const std::vector<TLayerResultRow> &rows, long double hrExt) {
    // Tested on its own because the rows are rounded to one decimal: 1.0001 times 260.0 Pa would
    // round back to 260.0 and go unnoticed.
    if (hrExt > 1)
        return true;
    return std::any_of(rows.begin(), rows.end(), [](const TLayerResultRow &r) {
        return r.SaturationPressure < r.VapourPressure;
    });
}

std::string TConstructionSheet::TitleField(std::string_view name) const {
    for (const auto &[field, value] : Title)
        if (field == name)
            return value;
    return {};
}

TConstructionSheet ConstructionSheet(const TMatSections &sections,
                                     const TConstructionConditions &conditions,
                                     const TMaterialList &list, const std::string &title) {
    TConstructionSheet sheet;
    TMaterialsDef def = TMaterialsDef::CreateFromSections(sections);
    // Leaves no rows when there is no layer or no positive total resistance; the sheet then
    // reports no risk but still lists the layers kept.
    def.FillResultTable(conditions, list, sheet.Results);
    sheet.CondensationRisk =
        !sheet.Results.empty() && ResultRowsShowCondensation(sheet.Results, conditions.HRExt);
    for (const TMaterialRef &layer : def.Layers()) {
        // The material belongs to the caller's sections and not to def, so its address stays good
        // after def is gone.
        const TMaterial &m = *layer.Material;
        sheet.Layers.push_back({m.GetName(list.CurrentLanguage()), layer.GetLayerThickness(),
                                m.GetConductivity(), (m.GetMuMin() + m.GetMuMax()) / 2, &m});
    }
    sheet.ReportName = SafeFileName(title);
    return sheet;
}

} // namespace calv
