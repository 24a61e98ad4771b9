#pragma once
// The UK systems that take no part in the heat balance: a combined heat and power generator, a
// photovoltaic field and a wind generator. Each holds the inputs of one object of the engine's
// input file, checks them under the UK standard, writes the object and takes an imported one.
#include "systems/system.h"

namespace calv {

class TMeteo;

class TElemSysCHP : public TKind<TElemSysCHP, TElemSystem, eltElemSysCHP> {
public:
    static constexpr PropDecl Decls[] = {
        Real("SBEMCHPDHWSupplied", "0.6").Norms(SbemNorms),
        Real("SBEMCHPEfficiency", "0.4").Norms(SbemNorms),
        Int("SBEMCHPFuel", "0").Norms(SbemNorms),
        Real("SBEMCHPHeatSupplier", "0.4").Norms(SbemNorms),
        Real("SBEMCHPHPRatio", "0.5").Norms(SbemNorms),
    };
    static constexpr PropTable Table{TElemSystem::Table, Decls};
    static constexpr auto SBEMCHPDHWSupplied = Table.Id<Real>("SBEMCHPDHWSupplied");
    static constexpr auto SBEMCHPEfficiency = Table.Id<Real>("SBEMCHPEfficiency");
    static constexpr auto SBEMCHPFuel = Table.Id<Int>("SBEMCHPFuel");
    static constexpr auto SBEMCHPHeatSupplier = Table.Id<Real>("SBEMCHPHeatSupplier");
    static constexpr auto SBEMCHPHPRatio = Table.Id<Real>("SBEMCHPHPRatio");

    // The stored fuel index when it lies in 0..11.
    bool HasValidFuel() const;

    bool IsLibraryElement() const override { return false; }
    std::string EditorFormClass() const override { return "TfmSysCHP"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    // Error for a fuel index outside the list (the check reports it first).
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;
};

class TElemSysPhotoV : public TKind<TElemSysPhotoV, TElemSystem, eltElemSysPhotoV> {
public:
    static constexpr PropDecl Decls[] = {
        Real("Area_B", "0").Uncertain(),
        Real("Incline", "45").Uncertain(),
        Int("Multiplier", "1"),
        Real("Orientation", "180").Uncertain(),
        Text("SBEMPVSType", "3F173DEA-9429-48D9-96A9-A24E0C30606A").Norms(SbemNorms),
    };
    static constexpr PropTable Table{TElemSystem::Table, Decls};
    static constexpr auto Area_B = Table.Id<Real>("Area_B");
    static constexpr auto Incline = Table.Id<Real>("Incline");
    static constexpr auto Multiplier = Table.Id<Int>("Multiplier");
    static constexpr auto Orientation = Table.Id<Real>("Orientation");
    static constexpr auto SBEMPVSType = Table.Id<Text>("SBEMPVSType");

    // Index 0..3 of the cell type; 0 with notFound when unknown.
    int GetPVTypeIndex(bool &notFound) const;
    void SetPVTypeIndex(int index, TSet flags = TSet::None);
    // The cell type's factor: 1.0 monocrystalline (and unknown), 0.9 polycrystalline, 0.6 the
    // thin films.
    long double CellFactor() const;
    // The yearly irradiation of a south-facing plane at 45° at the station, MJ/m².
    static long double SouthIrradiation45(const TMeteo &station);
    // Estimated yearly production in kWh at the building's station; 0 without one.
    long double AnnualProduction() const;
    long double AnnualProductionAt(const TMeteo *station) const;

    bool IsLibraryElement() const override { return false; }
    std::string EditorFormClass() const override { return "TfmSysPhotoV"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;
};

class TElemSysWind : public TKind<TElemSysWind, TElemSystem, eltElemSysWind> {
public:
    static constexpr PropDecl Decls[] = {
        Int("Multiplier", "1"),
        Real("SBEMWindDiameter", "0").Norms(SbemNorms),
        Real("SBEMWindHub", "0").Norms(SbemNorms),
        Real("SBEMWindPower", "0").Norms(SbemNorms),
        Text("SBEMWindTerrain", "EA4174C6-0310-47F8-87F7-57EFC1F1F1AC").Norms(SbemNorms),
    };
    static constexpr PropTable Table{TElemSystem::Table, Decls};
    static constexpr auto Multiplier = Table.Id<Int>("Multiplier");
    static constexpr auto SBEMWindDiameter = Table.Id<Real>("SBEMWindDiameter");
    static constexpr auto SBEMWindHub = Table.Id<Real>("SBEMWindHub");
    static constexpr auto SBEMWindPower = Table.Id<Real>("SBEMWindPower");
    static constexpr auto SBEMWindTerrain = Table.Id<Text>("SBEMWindTerrain");

    // Index 0..3 of the terrain type; 0 with notFound when unknown.
    int GetTerrainIndex(bool &notFound) const;
    void SetTerrainIndex(int index, TSet flags = TSet::None);

    bool IsLibraryElement() const override { return false; }
    std::string EditorFormClass() const override { return "TfmSysWind"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;
};

} // namespace calv
