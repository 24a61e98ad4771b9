#pragma once
// The door: a number of identical doors with a fixed or layered U and an optional bridge; behind
// a sunspace its outer face absorbs sun. Under the UK method it writes a DOOR object and takes
// the keys of an imported one.
#include "envelope/opaque_item.h"

#include <array>
#include <string_view>

namespace calv {

// UK door types, by the index the editor's list and the importer use.
struct TSBEMDoorType {
    std::string_view Id;
    std::string_view Name; // written into the SBEM file
};
inline constexpr std::array<TSBEMDoorType, 3> SBEMDoorTypes{{
    {"6C4F5194-4701-43E9-8D6B-BE9CB4480CE3", "Personnel Doors"},
    {"54C831BD-9A1F-4540-8BAA-AB3380047609", "Vehicle Access Doors"},
    {"DD2A46A2-0678-4C53-9A13-665DB04F2EEA", "High Usage Entrance Doors"},
}};

// What an imported DOOR object holds, gathered key by key before the door is built from it.
struct TDoorImportRecord {
    int TypeIndex = 0;
    long double Area = 0;
    int Count = 0;
    std::string Construction;
};

class TElemItemDoor : public TKind<TElemItemDoor, TElemItemOpaque, eltElemItemDoor> {
public:
    static constexpr std::uint8_t ItalianNorm = 0b0100000;
    static constexpr std::uint8_t SbemNorm = 0b1000000;

    static constexpr auto Decls =
        JoinDecls(std::to_array<PropDecl>({
                      Real("Absorption", "0.7").Uncertain(),
                      Int("B_Radiatif", "0"),
                      Real("Cm", "50"),
                      Real("Cm2", "50").Norms(SbemNorm),
                      Int("DoorPlus", "0"),
                      Real("Emissivity", "0.9").Uncertain(),
                      Real("Length", "0").Uncertain("Length1"),
                      Int("NbObjects", "1"),
                      Int("SBEMMETAL_CLADDING", "0").Norms(SbemNorm),
                      Text("SBEMTypeDoor", SBEMDoorTypes[0].Id).Norms(SbemNorm),
                      Int("Type_ThermalBriges", "5"),
                  }),
                  LayerDecls(),
                  std::to_array<PropDecl>({
                      Real("U_Value_Lin", "0").Uncertain(),
                      Int("UNIPermSerr", "1").Norms(ItalianNorm),
                      Int("VentilatedWall", "0"),
                  }));
    static constexpr PropTable Table{TElemItem::Table, Decls};
    static constexpr auto Absorption = Table.Id<Real>("Absorption");
    static constexpr auto B_Radiatif = Table.Id<Int>("B_Radiatif");
    static constexpr auto Cm = Table.Id<Real>("Cm");
    static constexpr auto Cm2 = Table.Id<Real>("Cm2");
    static constexpr auto DoorPlus = Table.Id<Int>("DoorPlus");
    static constexpr auto Emissivity = Table.Id<Real>("Emissivity");
    static constexpr auto Length = Table.Id<Real>("Length");
    static constexpr auto NbObjects = Table.Id<Int>("NbObjects");
    static constexpr auto SBEMMETAL_CLADDING = Table.Id<Int>("SBEMMETAL_CLADDING");
    static constexpr auto SBEMTypeDoor = Table.Id<Text>("SBEMTypeDoor");
    static constexpr auto Type_ThermalBriges = Table.Id<Int>("Type_ThermalBriges");
    static constexpr auto U_Element_calculated = Table.Id<Int>("U_Element_calculated");
    static constexpr auto U_Element_Type = Table.Id<TextList>("U_Element_Type");
    static constexpr auto U_Element_Width = Table.Id<RealList>("U_Element_Width");
    static constexpr auto U_Value_Lin = Table.Id<Real>("U_Value_Lin");
    static constexpr auto UNIPermSerr = Table.Id<Int>("UNIPermSerr");
    static constexpr auto VentilatedWall = Table.Id<Int>("VentilatedWall");
    static constexpr TOpaqueHandles Handles = OpaqueHandlesOf(Table);

    // Index of "SBEMTypeDoor" among the door types (case ignored); 0 with notFound when none.
    int GetSBEMTypeDoorIndex(bool &notFound) const;
    // Another index than 0 to 2 changes nothing.
    void SetSBEMTypeDoorIndex(int index, TSet flags = TSet::None);
    // The record an import fills through ReadSBEMProperty.
    const TDoorImportRecord &ImportRecord() const { return m_import; }

    void InitProperties(bool allInherited) override;
    std::string EditorFormClass() const override { return "TfmItemDoor"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;
    // "E1"/"E2" by the envelope's boundary class; "F1"/"F2" for a door over 4 m².
    std::string NormLabel() const override;
    std::string HtmlSummary() const override { return SummaryWithCount(); }

    int Count() const override { return Get(NbObjects); }
    long double HeatGains(int month) const override;
    TFlatBalance FlatBalance() const override {
        return FlatEnvelopeLoss(TFlatBalance::LossComponent, Get(B_Radiatif) == 0
                                                                 ? TFlatBalance::GainsNone
                                                                 : TFlatBalance::GainsAsked);
    }
    // H over the total area.
    long double GlobalUValue() const override { return MeanU(); }

protected:
    const TOpaqueHandles &Opaque() const override { return Handles; }

private:
    TDoorImportRecord m_import;
};

} // namespace calv
