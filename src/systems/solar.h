#pragma once
// Active solar heating: the collector fields and the one storage tank of the building, with the
// tank's heat-loss coefficient and the monthly balance of collector gains, tank losses and the
// share of the heating demand that solar heat covers.
#include "building/calc_request.h"
#include "envelope/glazing_link.h"
#include "envelope/shading.h"
#include "envelope/ti_wall.h"
#include "systems/system.h"

#include <array>
#include <vector>

namespace calv {

class TElemBuilding;
class TMeteo;

class TElemSolarCaptor : public TKind<TElemSolarCaptor, TElemSystem, eltElemSolarCaptor> {
public:
    static constexpr auto Decls = JoinDecls(std::to_array<PropDecl>({
                                                Real("Area_B", "0").Uncertain(),
                                                Real("Frm_Fraction", "0.3").Uncertain(),
                                                Real("Incline", "45").Uncertain(),
                                                Int("Multiplier", "1"),
                                                Real("Orientation", "180").Uncertain(),
                                                Text("SBEMSESDHW", "").Norms(SbemNorms),
                                            }),
                                            ShadingDecls(PlainShadingDefaults));
    static constexpr PropTable Table{TElemSystem::Table, Decls};
    static constexpr auto Area_B = Table.Id<Real>("Area_B");
    static constexpr auto Frm_Fraction = Table.Id<Real>("Frm_Fraction");
    static constexpr auto Incline = Table.Id<Real>("Incline");
    static constexpr auto Multiplier = Table.Id<Int>("Multiplier");
    static constexpr auto Orientation = Table.Id<Real>("Orientation");
    static constexpr auto SBEMSESDHW = Table.Id<Text>("SBEMSESDHW");
    static constexpr TShadingProps Shd = ShadingPropsOf(Table);

    // ---- cover glazing ---------------------------------------------------------------------
    const TGlazing *GetGlazing() const;
    void SetGlazing(const TGlazing *glazing, bool followModel, TSet flags = TSet::None);
    // The glazing identifier read that the list did not know (replaced by the default one).
    std::string ReplacedGlazingId() const { return m_glazing.ReplacedId(); }
    // The cover is the model's ("same as model").
    bool GlazingFollowsModel() const { return m_glazing.FollowsModel(); }

    // The hot-water generator it feeds: the building's direct child (trash excluded) of that
    // GUID; nullptr when there is none.
    TElement *GetDHWGenerator() const;
    const TElement *SBEMServedGenerator() const override { return GetDHWGenerator(); }

    // ---- shading -----------------------------------------------------------------------------
    bool IsHorizontal() const { return Get(Incline) == 0; }
    // The geometric shaded fraction at the building's station.
    long double ShadingReduction() const;
    // The month's shaded fraction at that station (none: neutral irradiation and latitude 0).
    // The collector's own orientation: the building's rotation does not turn it.
    long double ShadedFractionAt(const TMeteo *station, int family, int month) const;
    // Global irradiation of the month on the collector's plane, MJ/m²; 0 without a station.
    long double PlaneIrradiationAt(const TMeteo *station, int month) const;

    // ---- element operations ----------------------------------------------------------------
    void InitExtra(bool followModel) override;
    void Init(TElement *parent) override;
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    bool IsLibraryElement() const override { return false; }
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override;
    void CopyExtraTo(TElement &dest) const override;
    std::string EditorFormClass() const override { return "TfmItemSolarCaptor"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void CollectGlazings(TGlazingRefs &list, bool activeOnly) override;
    bool RelatesToZone(const TElement &zone) override;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;
    long double ShadedFraction(int month) const override;

private:
    TGlazingLink m_glazing;
};

class TElemSolarStock : public TKind<TElemSolarStock, TElemSystem, eltElemSolarStock> {
public:
    static constexpr PropDecl Decls[] = {
        Int("Against_P", "0"),
        Int("Against_S", "0"),
        Real("Conductivity", "0.05").Uncertain(),
        Real("Conv_Augm", "0").Uncertain(),
        Real("Depth", "0").Uncertain(),
        Real("Recovery_Eff", "0").Uncertain(),
        Real("T_Max", "60").Uncertain(),
        Real("T_Min", "20").Uncertain(),
        Real("Temp_Adj", "20").Uncertain().NoSetter(),
        Real("Thickness", "0").Uncertain(),
        Real("Volume_net", "0").Uncertain(),
    };
    static constexpr PropTable Table{TElemSystem::Table, Decls};
    static constexpr auto Against_P = Table.Id<Int>("Against_P");
    static constexpr auto Against_S = Table.Id<Int>("Against_S");
    static constexpr auto Conductivity = Table.Id<Real>("Conductivity");
    static constexpr auto Conv_Augm = Table.Id<Real>("Conv_Augm");
    static constexpr auto Depth = Table.Id<Real>("Depth");
    static constexpr auto Recovery_Eff = Table.Id<Real>("Recovery_Eff");
    static constexpr auto T_Max = Table.Id<Real>("T_Max");
    static constexpr auto T_Min = Table.Id<Real>("T_Min");
    static constexpr auto Temp_Adj = Table.Id<Real>("Temp_Adj");
    static constexpr auto Thickness = Table.Id<Real>("Thickness");
    static constexpr auto Volume_net = Table.Id<Real>("Volume_net");

    // The placement code of a tank standing in its zone.
    static constexpr int PlacedInZone = 3;

    // The zones the tank may stand in: every zone among the building's direct children.
    TElementList FillZoneList() const;
    // Outer diameter of the insulated tank, m; 0 without a height.
    long double OuterDiameter() const;
    // Heat capacity of the water, MJ/K.
    long double Capacity() const;
    // T_Min, T_Max, Volume_net and the collectors' areas summed (multipliers not applied).
    void SolarSystemSummary(long double &tMin, long double &tMax, long double &volume,
                            long double &collectorArea) const;

    // Sets or clears the placement codes after a change of placement zone; refreshes the zone's
    // editor and then the tank's.
    virtual void PlacementZoneChanged(TElement *zone);

    // ---- element operations ----------------------------------------------------------------
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    bool IsLibraryElement() const override { return false; }
    bool CanReference(const TElement &element) const override;
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override;
    std::string EditorFormClass() const override { return "TfmItemSolarStock"; }
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void AfterLoadResolve() override;
    TElement *SetReferenceByName(const std::string &name) override;
    TElement *SetReference(TElement *element) override;
    bool RelatesToZone(const TElement &zone) override;
    // UA of the tank in W/K, computed on every call.
    long double TransmissionCoefficient() const override;
};

// The temperature lift of the collectors above the mean storage temperature, by mode.
inline constexpr int SolarModeOptimal = 1;  // 5 K
inline constexpr int SolarModeProbable = 2; // 15 K

// One month of the solar balance. Energies in MJ, temperatures in °C.
struct TSolarMonth {
    long double StartEnergy = 0;    // stored energy handed in
    long double Losses = 0;         // tank losses (negative when the zone is warmer)
    long double StorageChange = 0;  // into the tank positive, losses not included
    long double CollectorGains = 0; // the sum of CollectorShares
    long double SolarUsed = 0;      // part of the demand covered by solar heat
    long double Demand = 0;
    long double EndTemperature = 0; // mean storage temperature at the month's end
    long double StoredEnergy = 0;   // handed to the next month, 0 to Qmax
    // Each collector's gains, in the building's child order.
    std::vector<std::pair<const TElemSolarCaptor *, long double>> CollectorShares;
};

// One month's balance of the tank with every collector of the building, at the building's
// station; changes nothing. mode: SolarModeOptimal or SolarModeProbable. A collector without a
// cover glazing delivers nothing; a tank without a placement zone sees the outdoor temperature.
// The zone around the tank and the shading are those of the calculation open on the thread.
TSolarMonth MonthlySolarBalance(const TElemSolarStock &tank, const TElemBuilding &building,
                                int month, int mode, long double stored, long double demand);

struct TSolarYear {
    int Mode = 0;
    long double Qmax = 0;        // C × (T_Max − T_Min)
    long double StartEnergy = 0; // C × (T_Init − T_Min)
    std::array<TSolarMonth, 12> Months{};
    // Sums over the year; Auxiliary = demand − solar used.
    long double Demand = 0, CollectorGains = 0, SolarUsed = 0, Auxiliary = 0, Losses = 0,
                StorageChange = 0;
    long double EndTemperature = 0; // December's
};

// January to December from C × (T_Init − T_Min), the stored energy carried month to month, in a
// calculation of its own under the request: the zone around the tank stands as the request's
// standard has it, whatever standard the project stores, and the station is the project's
// reference data's.
TSolarYear RunSolarBalance(const TProjectView &project, const TCalcRequest &request,
                           const TElemSolarStock &tank, const std::array<long double, 12> &demand,
                           int mode);

// The order in which the building's UK export writes hot-water generators and collectors: the
// collectors by the name of the generator they feed (those feeding none first), then by their
// own name, each generator just before its first collector, the generators feeding none after
// them. The file order is the only link between a collector and its generator. A collector
// feeding an element that is no hot-water system counts as feeding none.
std::vector<TElement *> SesExportOrder(const TElement &building);

// The weather station the building names; nullptr when unknown.
const TMeteo *BuildingStation(const TElement &building);
// The building's solar storage among its direct children (trash excluded); nullptr when none.
const TElemSolarStock *SolarStorageOf(const TElement &building);
// Whether the reports run the balance: "Solar_Heating" 1 under norm 0, 4 or 5.
bool SolarBalanceRuns(const TElemBuilding &building, int normIndex);

} // namespace calv
