#pragma once
// What the material windows show and take, without the widgets: the rows, choices and filter
// of the layer material dialog, the record the material window edits and posts, and the layer
// table of the composite window.
#include "core/toolbox/helpers.h"
#include "core/toolbox/mem_table.h"
#include "refdata/material.h"

#include <optional>
#include <string>
#include <vector>

namespace calv {

// ---- layer material dialog ----------------------------------------------------------------------

// Search flags of the layer material dialog.
inline constexpr int HideMyWalls = 1;
inline constexpr int HideComposites = 2;

// Name, Conductivity, Mu_Min, Mu_Max, Emissivity, SrcType, uqId, Locked, idGroup,
// FixedThickness, groupname, Reference, Date, idReference.
std::vector<FieldDef> LayerMaterialFields();

// A choice of a filter list: its text and its id (-1: no filter).
struct TFilterChoice {
    std::string Text;
    int Id = -1;
};

struct TLayerMaterialData {
    TMemTable Table;
    // "(pas de filtre)" first, then the sorted names.
    std::vector<TFilterChoice> Groups;
    std::vector<TFilterChoice> References;
};

// The reference of materials without one: the program's own library.
inline constexpr const char *OwnLibraryReference = "Calvane";

// The year a material's data stand for: 2003 for the codes of user materials, 1998 for codes
// outside 999..9999, else the code itself.
int MaterialDate(std::int32_t code2);
// The name in the language, trimmed, followed by " (x cm)" with its fixed thickness in
// centimetres (two decimals) when it has one.
std::string LayerMaterialName(const TMaterial &material, int language);

// The rows of the material table that name a material of the list, less the hidden groups
// (searchFlags), completed for the dialog and sorted by name; noFilter is the text of the
// first choice of each filter.
TLayerMaterialData FillLayerMaterials(const TMaterialList &list, const TMemTable &materialTable,
                                      int searchFlags, const std::string &noFilter);

// The filters of the layer material dialog, joined by "and"; never assembled as text.
struct TLayerMaterialFilter {
    std::optional<int> Group;     // idGroup
    std::optional<int> Reference; // idReference
    long double MinMu = 0;        // applies above 0: Mu_Min greater than it
    // Applies below MaxConductivityNone: Conductivity less than it.
    long double MaxConductivity = MaxConductivityNone;
    static constexpr long double MaxConductivityNone = 10000;

    // Empty when no condition applies.
    RowPredicate Predicate() const;
};

// ---- material window ----------------------------------------------------------------------------

// The values of one plain material as the material window edits them.
struct TMaterialEdit {
    std::string uqId;
    std::int32_t SrcType = SrcUser;
    TAString Names; // one per language of the list
    std::optional<int> Group;
    std::string Reference;
    // Empty while the field is empty.
    std::optional<long double> Conductivity, Mu_Min, Mu_Max;
    long double Emissivity = 0;
    long double FixedThickness = 0; // m
    long double Density = 0;
    long double En_Content = 0;
    long double Spec_Heat = 0;
    // Not shown: kept from the material.
    long double Porosity = 0;
    long double Allwd_Moisture = 0;
};

TMaterialEdit NewMaterialEdit(const TMaterialList &list);
TMaterialEdit MaterialEditOf(const TMaterial &material);

// What the OK button needs: conductivity and both vapour factors given and not 0, a group,
// and a name without surrounding blanks in every language.
bool MaterialEditComplete(const TMaterialList &list, const TMaterialEdit &edit);

// Posts a complete edit into material, or into a new material appended to the list when it is
// null; the material takes the user codes and its group's colour and hatch. Its row of the
// material table is written (appended for a new one). Returns the posted material.
TMaterial &PostMaterialEdit(TMaterialList &list, TMemTable &table, const TMaterialEdit &edit,
                            TMaterial *material);

// ---- composite window ---------------------------------------------------------------------------

// uqId (the material), Thickness (cm), isFixedThickness, idMyMat (automatic), matName.
std::vector<FieldDef> CompositeLayerFields();

// The layers of a composite (none for null), named in the language.
void FillCompositeLayers(const TMaterial *composite, int language, TMemTable &layers);
// The layer table as the construction editor's sections, thicknesses in metres.
TMatSections CompositeLayersToSections(const TMaterialList &list, const TMemTable &layers);
// The edited sections back into the layer table: per layer its material and its thickness in
// centimetres, the material's own thickness when it has one.
void SectionsToCompositeLayers(const TMaterialList &list, const TMatSections &sections,
                               int language, TMemTable &layers);

} // namespace calv
