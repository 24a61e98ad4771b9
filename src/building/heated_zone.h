#pragma once
// The heated zone: the element on which the heat balance rests. Its storeys give the reference
// area and the volumes, its usage data the internal gains and the hot-water demand; it also keeps
// the ventilation, intermittent-heating, Italian and UK SBEM data of the zone.
#include "building/balance_pass.h"
#include "building/intermittent.h"
#include "building/results.h"
#include "building/zone.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace calv {

struct TBalanceElements;
class TCalcPass;

class TElemZoneHeated : public TKind<TElemZoneHeated, TElemZone, eltElemZoneHeated> {
public:
    static constexpr std::uint8_t Italian = 1u << 5; // norm "DGLSComp"
    static constexpr std::uint8_t Sbem = 1u << 6;    // norm "SBEMComp"

    // Stored only: a0, PuitCanadien, Volume_Lux, CHci, CHli0, Corr_dT, dCHli, the Min* keys,
    // T_avg_ref and tao0 are kept for the file; no calculation reads them.
    static constexpr PropDecl Decls[] = {
        Real("a0", "1"),
        Real("fze", "1").NoCopy(),
        Real("PuitCanadien", "0").NoCopy(),
        Real("Volume_Lux", "0").Fallback("1"),
        RealList("ALevelsArea_B", "0"),
        RealList("AlevelsHeight", "0"),
        Int("Cat_Building", "1"),
        Real("CHci", "0.6"),
        Real("CHli0", "80"),
        Real("Corr_dT", "0.04"),
        Real("dCHli", "90"),
        Int("DLGTypeBat", "0").Norms(Italian).NoCopy(),
        Real("Fact_Elect", "0.7"),
        Real("Heat_People", "70").Uncertain(),
        Int("Htg_Reg", "3"),
        Int("IntElectHeat", "0").NoCopy(),
        Int("InterHeating", "0").NoCopy(),
        Int("IntHics", "2").NoCopy(),
        Int("IntOptHeat", "0").NoCopy(),
        Int("IntREHours", "0").NoCopy(),
        Real("IntToDay", "8").NoCopy(),
        Real("IntToWE", "62").NoCopy(),
        Real("IntTRedDay", "0").NoCopy(),
        Real("IntTRedWE", "0").NoCopy(),
        Real("MinDebit", "0").NoCopy(),
        Int("MinEntra", "0").NoCopy(),
        Text("MinMarque", "0").NoCopy(),
        Int("Minmode", "0").NoCopy(),
        Int("MinNombrepiece", "0").NoCopy(),
        Int("MinNumberpoint", "0").NoCopy(),
        Real("MinPuissance", "0").NoCopy(),
        Int("MinPuits", "0").NoCopy(),
        Int("Minrecup", "0").NoCopy(),
        Real("MinRendement", "0").NoCopy(),
        Int("MinVent", "1").NoCopy(),
        Text("SBEMActivity", "288F405A-7483-4FF3-86D4-8DB8373604E3").Norms(Sbem),
        Text("SBEMBldType", "B034EAC3-C774-48DD-86E4-2DFEF8D2B7B2").Norms(Sbem),
        Int("SBEMDestratFan", "0").Norms(Sbem),
        Real("SBEMDHWPipeLen", "0").Norms(Sbem),
        Int("SBEMGlobalPsiValuesChecked", "0").Norms(Sbem),
        Text("SBEMHeatRecovery", "").Norms(Sbem),
        Real("SBEMHeatRecSEFF", "0").Norms(Sbem),
        Int("SBEMHeatRecSEFFChecked", "0").Norms(Sbem),
        Int("SBEMHEPAFilter", "0").Norms(Sbem),
        Real("SBEMJNCT_JAMB", "0").Norms(Sbem),
        Real("SBEMJNCT_JAMB_MC", "0").Norms(Sbem),
        Int("SBEMJNCT_JAMB_MCChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_JAMB_MCMCRMA", "0").Norms(Sbem),
        Int("SBEMJNCT_JAMBChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_JAMBMCRMA", "0").Norms(Sbem),
        Real("SBEMJNCT_LINTEL", "0").Norms(Sbem),
        Real("SBEMJNCT_LINTEL_MC", "0").Norms(Sbem),
        Int("SBEMJNCT_LINTEL_MCChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_LINTEL_MCMCRMA", "0").Norms(Sbem),
        Int("SBEMJNCT_LINTELChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_LINTELMCRMA", "0").Norms(Sbem),
        Real("SBEMJNCT_ROOF_WALL", "0").Norms(Sbem),
        Real("SBEMJNCT_ROOF_WALL_MC", "0").Norms(Sbem),
        Int("SBEMJNCT_ROOF_WALL_MCChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_ROOF_WALL_MCMCRMA", "0").Norms(Sbem),
        Int("SBEMJNCT_ROOF_WALLChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_ROOF_WALLMCRMA", "0").Norms(Sbem),
        Real("SBEMJNCT_SILL", "0").Norms(Sbem),
        Real("SBEMJNCT_SILL_MC", "0").Norms(Sbem),
        Int("SBEMJNCT_SILL_MCChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_SILL_MCMCRMA", "0").Norms(Sbem),
        Int("SBEMJNCT_SILLChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_SILLMCRMA", "0").Norms(Sbem),
        Real("SBEMJNCT_WALL_FLR", "0").Norms(Sbem),
        Real("SBEMJNCT_WALL_FLR_MC", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_FLR_MCChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_FLR_MCMCRMA", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_FLRChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_FLRMCRMA", "0").Norms(Sbem),
        Real("SBEMJNCT_WALL_GRND", "0").Norms(Sbem),
        Real("SBEMJNCT_WALL_GRND_MC", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_GRND_MCChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_GRND_MCMCRMA", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_GRNDChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_GRNDMCRMA", "0").Norms(Sbem),
        Real("SBEMJNCT_WALL_WALL", "0").Norms(Sbem),
        Real("SBEMJNCT_WALL_WALL_MC", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_WALL_MCChecked", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_WALL_MCMCRMA", "0").Norms(Sbem),
        Int("SBEMJNCT_WALL_WALLChecked", "0").Norms(Sbem),
        Real("SBEMJNCT_WALL_WALLMCRMA", "0").Norms(Sbem),
        Real("SBEMLampBallastEff", "0").Norms(Sbem),
        Real("SBEMLampEffDl", "50").Norms(Sbem),
        Real("SBEMLightActWatt", "22500").Norms(Sbem),
        Int("SBEMLightCase", "0").Norms(Sbem),
        Int("SBEMLightControl", "0").Norms(Sbem),
        Real("SBEMLightDF", "1").Norms(Sbem),
        Int("SBEMLightDFChoice", "0").Norms(Sbem),
        Real("SBEMLightDispF", "1").Norms(Sbem),
        Real("SBEMLightDispHoff", "0").Norms(Sbem),
        Int("SBEMLightDisplayEff", "0").Norms(Sbem),
        Real("SBEMLightGainF", "1").Norms(Sbem),
        Real("SBEMLightLuxDesign", "0").Norms(Sbem),
        Text("SBEMLightOccSensT", "99F71DDE-7950-4EDC-BCE3-6E4E75C1153E").Norms(Sbem),
        Real("SBEMLightParasPw", "0").Norms(Sbem),
        Int("SBEMLightPhBack", "0").Norms(Sbem),
        Int("SBEMLightPhotoType", "0").Norms(Sbem),
        Int("SBEMLightTimeSwitch", "0").Norms(Sbem),
        Text("SBEMLightType", "7B36B488-E195-4002-B880-ACD788A87C6E").Norms(Sbem),
        Int("SBEMN_CORNERS", "0").Norms(Sbem),
        Real("SBEMQ50Inf", "10").Norms(Sbem),
        Real("SBEMQVMExh", "5").Norms(Sbem),
        Int("SBEMQVType", "1").Norms(Sbem),
        Real("SBEMSpecificExhaustFanPower", "1.5").Norms(Sbem),
        Int("SBEMSpecificExhaustFanPowerChoice", "0").Norms(Sbem),
        Real("SBEMSpecificFanPower", "1.5").Norms(Sbem),
        Int("SBEMSpecificFanPowerChoice", "0").Norms(Sbem),
        Int("SBEMVentMechExh", "0").Norms(Sbem),
        Text("SBEMVentMechExhNCM", "D07F2321-347F-4B3C-A9D3-B0003B66F641").Norms(Sbem),
        Text("SBEMZoneSelectedDHW", "").Norms(Sbem),
        Text("SBEMZoneSelectedHVAC", "").Norms(Sbem),
        Real("T_avg_ref", "8.5").Uncertain(),
        Real("tao0", "16"),
        Real("Temp_CW", "15").Uncertain(),
        Real("Temp_WW", "55").Uncertain(),
        Real("UNIRendMedioEau", "0.85").Norms(Italian).NoCopy(),
        Real("UNIRendProd", "0.85").Norms(Italian).NoCopy(),
        Real("UNIRenewableEau", "0").Norms(Italian).NoCopy(),
        Real("UNIVolumeEau", "0").Norms(Italian).NoCopy(),
        Real("Water_Needs", "0").Uncertain(),
    };
    static constexpr PropTable Table{TElemZone::Table, Decls};
    static constexpr auto a0 = Table.Id<Real>("a0");
    static constexpr auto fze = Table.Id<Real>("fze");
    static constexpr auto PuitCanadien = Table.Id<Real>("PuitCanadien");
    static constexpr auto Volume_Lux = Table.Id<Real>("Volume_Lux");
    static constexpr auto ALevelsArea_B = Table.Id<RealList>("ALevelsArea_B");
    static constexpr auto AlevelsHeight = Table.Id<RealList>("AlevelsHeight");
    static constexpr auto Cat_Building = Table.Id<Int>("Cat_Building");
    static constexpr auto CHci = Table.Id<Real>("CHci");
    static constexpr auto CHli0 = Table.Id<Real>("CHli0");
    static constexpr auto Corr_dT = Table.Id<Real>("Corr_dT");
    static constexpr auto dCHli = Table.Id<Real>("dCHli");
    static constexpr auto DLGTypeBat = Table.Id<Int>("DLGTypeBat");
    static constexpr auto Fact_Elect = Table.Id<Real>("Fact_Elect");
    static constexpr auto Heat_People = Table.Id<Real>("Heat_People");
    static constexpr auto Htg_Reg = Table.Id<Int>("Htg_Reg");
    static constexpr auto IntElectHeat = Table.Id<Int>("IntElectHeat");
    static constexpr auto InterHeating = Table.Id<Int>("InterHeating");
    static constexpr auto IntHics = Table.Id<Int>("IntHics");
    static constexpr auto IntOptHeat = Table.Id<Int>("IntOptHeat");
    static constexpr auto IntREHours = Table.Id<Int>("IntREHours");
    static constexpr auto IntToDay = Table.Id<Real>("IntToDay");
    static constexpr auto IntToWE = Table.Id<Real>("IntToWE");
    static constexpr auto IntTRedDay = Table.Id<Real>("IntTRedDay");
    static constexpr auto IntTRedWE = Table.Id<Real>("IntTRedWE");
    static constexpr auto MinDebit = Table.Id<Real>("MinDebit");
    static constexpr auto MinEntra = Table.Id<Int>("MinEntra");
    static constexpr auto MinMarque = Table.Id<Text>("MinMarque");
    static constexpr auto Minmode = Table.Id<Int>("Minmode");
    static constexpr auto MinNombrepiece = Table.Id<Int>("MinNombrepiece");
    static constexpr auto MinNumberpoint = Table.Id<Int>("MinNumberpoint");
    static constexpr auto MinPuissance = Table.Id<Real>("MinPuissance");
    static constexpr auto MinPuits = Table.Id<Int>("MinPuits");
    static constexpr auto Minrecup = Table.Id<Int>("Minrecup");
    static constexpr auto MinRendement = Table.Id<Real>("MinRendement");
    static constexpr auto MinVent = Table.Id<Int>("MinVent");
    static constexpr auto SBEMActivity = Table.Id<Text>("SBEMActivity");
    static constexpr auto SBEMBldType = Table.Id<Text>("SBEMBldType");
    static constexpr auto SBEMDestratFan = Table.Id<Int>("SBEMDestratFan");
    static constexpr auto SBEMDHWPipeLen = Table.Id<Real>("SBEMDHWPipeLen");
    static constexpr auto SBEMGlobalPsiValuesChecked = Table.Id<Int>("SBEMGlobalPsiValuesChecked");
    static constexpr auto SBEMHeatRecovery = Table.Id<Text>("SBEMHeatRecovery");
    static constexpr auto SBEMHeatRecSEFF = Table.Id<Real>("SBEMHeatRecSEFF");
    static constexpr auto SBEMHeatRecSEFFChecked = Table.Id<Int>("SBEMHeatRecSEFFChecked");
    static constexpr auto SBEMHEPAFilter = Table.Id<Int>("SBEMHEPAFilter");
    static constexpr auto SBEMJNCT_JAMB = Table.Id<Real>("SBEMJNCT_JAMB");
    static constexpr auto SBEMJNCT_JAMB_MC = Table.Id<Real>("SBEMJNCT_JAMB_MC");
    static constexpr auto SBEMJNCT_JAMB_MCChecked = Table.Id<Int>("SBEMJNCT_JAMB_MCChecked");
    static constexpr auto SBEMJNCT_JAMB_MCMCRMA = Table.Id<Int>("SBEMJNCT_JAMB_MCMCRMA");
    static constexpr auto SBEMJNCT_JAMBChecked = Table.Id<Int>("SBEMJNCT_JAMBChecked");
    static constexpr auto SBEMJNCT_JAMBMCRMA = Table.Id<Int>("SBEMJNCT_JAMBMCRMA");
    static constexpr auto SBEMJNCT_LINTEL = Table.Id<Real>("SBEMJNCT_LINTEL");
    static constexpr auto SBEMJNCT_LINTEL_MC = Table.Id<Real>("SBEMJNCT_LINTEL_MC");
    static constexpr auto SBEMJNCT_LINTEL_MCChecked = Table.Id<Int>("SBEMJNCT_LINTEL_MCChecked");
    static constexpr auto SBEMJNCT_LINTEL_MCMCRMA = Table.Id<Int>("SBEMJNCT_LINTEL_MCMCRMA");
    static constexpr auto SBEMJNCT_LINTELChecked = Table.Id<Int>("SBEMJNCT_LINTELChecked");
    static constexpr auto SBEMJNCT_LINTELMCRMA = Table.Id<Int>("SBEMJNCT_LINTELMCRMA");
    static constexpr auto SBEMJNCT_ROOF_WALL = Table.Id<Real>("SBEMJNCT_ROOF_WALL");
    static constexpr auto SBEMJNCT_ROOF_WALL_MC = Table.Id<Real>("SBEMJNCT_ROOF_WALL_MC");
    static constexpr auto SBEMJNCT_ROOF_WALL_MCChecked =
        Table.Id<Int>("SBEMJNCT_ROOF_WALL_MCChecked");
    static constexpr auto SBEMJNCT_ROOF_WALL_MCMCRMA = Table.Id<Int>("SBEMJNCT_ROOF_WALL_MCMCRMA");
    static constexpr auto SBEMJNCT_ROOF_WALLChecked = Table.Id<Int>("SBEMJNCT_ROOF_WALLChecked");
    static constexpr auto SBEMJNCT_ROOF_WALLMCRMA = Table.Id<Int>("SBEMJNCT_ROOF_WALLMCRMA");
    static constexpr auto SBEMJNCT_SILL = Table.Id<Real>("SBEMJNCT_SILL");
    static constexpr auto SBEMJNCT_SILL_MC = Table.Id<Real>("SBEMJNCT_SILL_MC");
    static constexpr auto SBEMJNCT_SILL_MCChecked = Table.Id<Int>("SBEMJNCT_SILL_MCChecked");
    static constexpr auto SBEMJNCT_SILL_MCMCRMA = Table.Id<Int>("SBEMJNCT_SILL_MCMCRMA");
    static constexpr auto SBEMJNCT_SILLChecked = Table.Id<Int>("SBEMJNCT_SILLChecked");
    static constexpr auto SBEMJNCT_SILLMCRMA = Table.Id<Int>("SBEMJNCT_SILLMCRMA");
    static constexpr auto SBEMJNCT_WALL_FLR = Table.Id<Real>("SBEMJNCT_WALL_FLR");
    static constexpr auto SBEMJNCT_WALL_FLR_MC = Table.Id<Real>("SBEMJNCT_WALL_FLR_MC");
    static constexpr auto SBEMJNCT_WALL_FLR_MCChecked =
        Table.Id<Int>("SBEMJNCT_WALL_FLR_MCChecked");
    static constexpr auto SBEMJNCT_WALL_FLR_MCMCRMA = Table.Id<Int>("SBEMJNCT_WALL_FLR_MCMCRMA");
    static constexpr auto SBEMJNCT_WALL_FLRChecked = Table.Id<Int>("SBEMJNCT_WALL_FLRChecked");
    static constexpr auto SBEMJNCT_WALL_FLRMCRMA = Table.Id<Int>("SBEMJNCT_WALL_FLRMCRMA");
    static constexpr auto SBEMJNCT_WALL_GRND = Table.Id<Real>("SBEMJNCT_WALL_GRND");
    static constexpr auto SBEMJNCT_WALL_GRND_MC = Table.Id<Real>("SBEMJNCT_WALL_GRND_MC");
    static constexpr auto SBEMJNCT_WALL_GRND_MCChecked =
        Table.Id<Int>("SBEMJNCT_WALL_GRND_MCChecked");
    static constexpr auto SBEMJNCT_WALL_GRND_MCMCRMA = Table.Id<Int>("SBEMJNCT_WALL_GRND_MCMCRMA");
    static constexpr auto SBEMJNCT_WALL_GRNDChecked = Table.Id<Int>("SBEMJNCT_WALL_GRNDChecked");
    static constexpr auto SBEMJNCT_WALL_GRNDMCRMA = Table.Id<Int>("SBEMJNCT_WALL_GRNDMCRMA");
    static constexpr auto SBEMJNCT_WALL_WALL = Table.Id<Real>("SBEMJNCT_WALL_WALL");
    static constexpr auto SBEMJNCT_WALL_WALL_MC = Table.Id<Real>("SBEMJNCT_WALL_WALL_MC");
    static constexpr auto SBEMJNCT_WALL_WALL_MCChecked =
        Table.Id<Int>("SBEMJNCT_WALL_WALL_MCChecked");
    static constexpr auto SBEMJNCT_WALL_WALL_MCMCRMA = Table.Id<Int>("SBEMJNCT_WALL_WALL_MCMCRMA");
    static constexpr auto SBEMJNCT_WALL_WALLChecked = Table.Id<Int>("SBEMJNCT_WALL_WALLChecked");
    static constexpr auto SBEMJNCT_WALL_WALLMCRMA = Table.Id<Real>("SBEMJNCT_WALL_WALLMCRMA");
    static constexpr auto SBEMLampBallastEff = Table.Id<Real>("SBEMLampBallastEff");
    static constexpr auto SBEMLampEffDl = Table.Id<Real>("SBEMLampEffDl");
    static constexpr auto SBEMLightActWatt = Table.Id<Real>("SBEMLightActWatt");
    static constexpr auto SBEMLightCase = Table.Id<Int>("SBEMLightCase");
    static constexpr auto SBEMLightControl = Table.Id<Int>("SBEMLightControl");
    static constexpr auto SBEMLightDF = Table.Id<Real>("SBEMLightDF");
    static constexpr auto SBEMLightDFChoice = Table.Id<Int>("SBEMLightDFChoice");
    static constexpr auto SBEMLightDispF = Table.Id<Real>("SBEMLightDispF");
    static constexpr auto SBEMLightDispHoff = Table.Id<Real>("SBEMLightDispHoff");
    static constexpr auto SBEMLightDisplayEff = Table.Id<Int>("SBEMLightDisplayEff");
    static constexpr auto SBEMLightGainF = Table.Id<Real>("SBEMLightGainF");
    static constexpr auto SBEMLightLuxDesign = Table.Id<Real>("SBEMLightLuxDesign");
    static constexpr auto SBEMLightOccSensT = Table.Id<Text>("SBEMLightOccSensT");
    static constexpr auto SBEMLightParasPw = Table.Id<Real>("SBEMLightParasPw");
    static constexpr auto SBEMLightPhBack = Table.Id<Int>("SBEMLightPhBack");
    static constexpr auto SBEMLightPhotoType = Table.Id<Int>("SBEMLightPhotoType");
    static constexpr auto SBEMLightTimeSwitch = Table.Id<Int>("SBEMLightTimeSwitch");
    static constexpr auto SBEMLightType = Table.Id<Text>("SBEMLightType");
    static constexpr auto SBEMN_CORNERS = Table.Id<Int>("SBEMN_CORNERS");
    static constexpr auto SBEMQ50Inf = Table.Id<Real>("SBEMQ50Inf");
    static constexpr auto SBEMQVMExh = Table.Id<Real>("SBEMQVMExh");
    static constexpr auto SBEMQVType = Table.Id<Int>("SBEMQVType");
    static constexpr auto SBEMSpecificExhaustFanPower =
        Table.Id<Real>("SBEMSpecificExhaustFanPower");
    static constexpr auto SBEMSpecificExhaustFanPowerChoice =
        Table.Id<Int>("SBEMSpecificExhaustFanPowerChoice");
    static constexpr auto SBEMSpecificFanPower = Table.Id<Real>("SBEMSpecificFanPower");
    static constexpr auto SBEMSpecificFanPowerChoice = Table.Id<Int>("SBEMSpecificFanPowerChoice");
    static constexpr auto SBEMVentMechExh = Table.Id<Int>("SBEMVentMechExh");
    static constexpr auto SBEMVentMechExhNCM = Table.Id<Text>("SBEMVentMechExhNCM");
    static constexpr auto SBEMZoneSelectedDHW = Table.Id<Text>("SBEMZoneSelectedDHW");
    static constexpr auto SBEMZoneSelectedHVAC = Table.Id<Text>("SBEMZoneSelectedHVAC");
    static constexpr auto T_avg_ref = Table.Id<Real>("T_avg_ref");
    static constexpr auto tao0 = Table.Id<Real>("tao0");
    static constexpr auto Temp_CW = Table.Id<Real>("Temp_CW");
    static constexpr auto Temp_WW = Table.Id<Real>("Temp_WW");
    static constexpr auto UNIRendMedioEau = Table.Id<Real>("UNIRendMedioEau");
    static constexpr auto UNIRendProd = Table.Id<Real>("UNIRendProd");
    static constexpr auto UNIRenewableEau = Table.Id<Real>("UNIRenewableEau");
    static constexpr auto UNIVolumeEau = Table.Id<Real>("UNIVolumeEau");
    static constexpr auto Water_Needs = Table.Id<Real>("Water_Needs");

    // ---- run-time state, never stored --------------------------------------------------------
    // Which usage values the calculation takes: 0 the zone's own properties, 1 the standard
    // values of set 1 (proof), 2 or 3 those of set 2 (Minergie, Minergie P). In a calculation
    // pass, the mode its entry point gave the zone; otherwise the mode set here, if any, else
    // the mode of the standard of the zone's own building.
    int StandardValuesMode() const;
    // A mode for readings outside a calculation (what a window shows, a test).
    void SetStandardValuesMode(int mode);

    // The intermittent-heating choice of the typology page, 1 to 3 (stored as a real).
    int Getfze() const;

    // ---- UK NCM identifiers as list positions ------------------------------------------------
    // The position of the stored identifier (any letter case) in its list; 0 with notFound set
    // when the list lacks it. A setter given a position outside its list stores an empty
    // identifier, which no list holds.
    int GetSBEMActivityIndex(bool &notFound) const;
    int GetSBEMBldTypeIndex(bool &notFound) const;
    int GetSBEMHeatRecoveryIndex(bool &notFound) const;
    int GetSBEMLightOccSensTIndex(bool &notFound) const;
    int GetSBEMLightTypeIndex(bool &notFound) const;
    int GetSBEMVentMechExhNCMIndex(bool &notFound) const;
    void SetSBEMActivityIndex(int index, TSet flags = TSet::None);
    void SetSBEMBldTypeIndex(int index, TSet flags = TSet::None);
    void SetSBEMHeatRecoveryIndex(int index, TSet flags = TSet::None);
    void SetSBEMLightOccSensTIndex(int index, TSet flags = TSet::None);
    void SetSBEMLightTypeIndex(int index, TSet flags = TSet::None);
    void SetSBEMVentMechExhNCMIndex(int index, TSet flags = TSet::None);

    // The zone's UK SBEM codes resolved to table positions, with the fallbacks taken.
    struct TSBEMCodes {
        int BldType = 0;  // 0 to 28
        int Activity = 0; // 0 to 66
        int LightCase = 0;
        int LampType = 0; // 0 to 9
        bool BldTypeNotFound = false;
        bool ActivityReplaced = false;
        bool LightCaseInvalid = false;
        bool LampTypeReplaced = false;
        std::uint8_t LightingFlags = 0; // of the resolved activity
    };
    TSBEMCodes ResolveSBEMCodes() const;

    // ---- UK SBEM object (zone_sbem.cpp) ------------------------------------------------------
    // The HVAC / hot-water system the zone names, among the building's direct active children
    // of that kind; nullptr when none.
    TElement *SelectedHVACSystem() const;
    TElement *SelectedHotWaterSystem() const;
    // Default psi [W/(mK)] of junction kind 0..15 for this zone (0..6 with metal cladding, 8..14
    // without), halved when the kind's MCRMA flag is 1; 0 for 7, 15 and any other value.
    long double DefaultJunctionPsi(int kind) const;
    // The same in the file's number form; the editor shows the value in the user's language.
    std::string DefaultJunctionPsiText(int kind) const;
    // The default efficiency of the heat-recovery position when asked for or when no value is
    // given, else SBEMHeatRecSEFF; 0 for a position outside the list.
    long double HeatRecoverySEFF(int position, bool askDefault) const;
    // SBEMSpecificFanPower when given, else the stored default 1.5.
    long double SpecificFanPowerSBEM() const;
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;

    // ---- geometry ----------------------------------------------------------------------------
    // SRE0, m²: the sum of the storey areas.
    long double GrossFloorArea() const;
    // Σ storey area × storey height, m³.
    long double GrossVolume() const;
    // Heated air volume, m³: the gross volume reduced by the norm's factor.
    long double NetVolume() const;
    // AE, m²: SRE0, reduced by heat capacity under the Italian norm.
    long double EnergyReferenceArea() const;
    // The same three worked out from the storeys (the three above remember them in a pass).
    long double ComputedGrossFloorArea() const;
    long double ComputedNetVolume() const;
    long double ComputedEnergyReferenceArea() const;
    int LevelCount() const;
    // SRE0, AE and the net volume for the element list, each to one decimal.
    std::string HtmlSummary() const override;

    // ---- usage values by standard-values mode --------------------------------------------------
    long double CalcPersons() const;
    long double CalcOccupancyHours() const;
    long double CalcHeatPerPerson() const;
    long double CalcElectricity() const;
    long double CalcElectricityFactor() const;
    long double CalcLimitBase() const;
    long double CalcLimitIncrement() const;
    long double CalcRenovationFactor() const;
    long double CalcTemperatureCorrection() const;
    long double CalcReferenceTemperature() const;

    // ---- hot water ---------------------------------------------------------------------------
    // Heat for the domestic hot water of the month, MJ per m² of AE.
    long double HotWaterDemand(int month) const;
    // Its sum over the building's calculation period.
    long double HotWaterDemandPeriod() const;

    // ---- air flows and ventilation -----------------------------------------------------------
    // The usage outdoor-air rates the calculation takes, m³/(h·m²).
    long double CalcAirChangeDay() const;
    long double CalcAirChangeNight() const;
    long double CalcAirChangeMin() const;
    long double CalcAirChangeMean() const;
    struct TInfiltration {
        long double q = 0;   // tightness per envelope area (SIA), builds n50
        long double n50 = 0; // air change rate at 50 Pa, 1/h
        long double e = 0;   // wind-shielding coefficient
        long double f = 0;   // shielding factor
    };
    TInfiltration InfiltrationParams() const;
    // Infiltration flow Vx, m³/h.
    long double InfiltrationFlow() const;
    // Mean outdoor-air flow of the month, m³/h.
    long double VentilationFlow(int month) const;
    // The ventilation heat transfer coefficient of the heating power, W/K.
    long double VentilationFlowForPower(int month) const;
    // The rate of the Luxembourg rules, 0.45 × V / SRE0 (0 without floor area), m³/(h·m²).
    long double LuxembourgAirChange() const;
    // Mean outdoor-air rate per floor area of the month, m³/(h·m²).
    long double VentilationRate(int month) const override;
    // H_V of the month for the balance, W/K.
    long double VentilationCoefficient(int month) const override;

    // ---- heat balance (balance_zone.cpp) -------------------------------------------------------
    // Each is given the context of the calculation it belongs to (TCalcPass), in which room
    // temperatures and heating powers are computed once; the envelopes and components they ask
    // still find that context open on the thread. Throws Error when the building's weather
    // station is unknown.
    // Room temperature of month 1..12 or −1, °C; under CEN and Italian rules reduced to its
    // weekly mean under intermittent heating for a month unless skipIntermittent. Opens a
    // calculation pass when none is open: the envelopes ask for it.
    long double RoomTemperature(int month, bool skipIntermittent) const;
    // T replaced by its weekly mean under intermittent heating in the month.
    long double IntermittentTemperature(const TCalcPass &context, long double temperature,
                                        int month) const;
    // Mean air temperature over one reduced period of the month (set-back °C, length h).
    TIntermittentResult IntermittentPeriodTemperature(const TCalcPass &context, int month,
                                                      long double setBack,
                                                      long double length) const;
    long double PersonGains(int month) const override;
    long double ElectricityGains(int month) const override;
    // The zone's own loss by ventilation in the month, MJ; the zone argument is not used.
    long double HeatLoss(int month, const TElement *zone) const override;
    // The month's ventilation loss [MJ] for the ventilation coefficient of the month [W/K].
    long double VentilationLoss(int month, long double coefficient) const;
    TMonthBalance CalcMonthBalance(const TCalcPass &context, int month,
                                   const TElementList &elements) const;
    // The same with the elements' rows read once for every month (BalanceElements).
    TMonthBalance CalcMonthBalance(const TCalcPass &context, int month,
                                   const TBalanceElements &rows) const;
    long double HeatLossCoefficient(int month) const;
    long double TimeConstant(int month) const;
    // The regulation value is not used.
    long double UtilisationFactor(long double gamma, long double regulation, long double tau) const;
    THeatingLimit HeatingLimit(long double envelopeRatio) const;
    TEnvelopeAreas EnvelopeAreaBreakdown(const TCalcPass &context,
                                         const TElementList &elements) const;
    TAHeatingPower CalcHeatingPower(const TCalcPass &context) const;

    // ---- element operations --------------------------------------------------------------------
    void InitProperties(bool allInherited) override;
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    std::string EditorFormClass() const override { return "TfmZoneHeated"; }
    void AfterInsert(bool withDefaults) override;
    void AfterRead(bool isModel) override;
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    void AfterLoadResolve() override;
    bool RelatesToZone(const TElement &zone) override { return &zone == this; }
    int AdjacencyCode() override { return AdjCodeHeatedZone; }

private:
    // The standard set of the current mode: 0 (own values), 1 or 2.
    int StandardSet() const;
    // Test 5 of the check.
    bool IntermittentIncomplete() const;
    // Mean daily outdoor-air volumes of the month, m³ per day.
    using TDayVolumes = TCalcPass::TMemo::TDayVolumes;
    TDayVolumes DayVolumes(int month, bool forPower) const;

    std::optional<std::uint8_t> m_standardValuesMode;
    // The floor areas, the volume and the infiltration flow: each at its place in the figures
    // the pass keeps for the zone (the figure's number - 1).
    enum : int {
        FigureGrossFloorArea,
        FigureNetVolume,
        FigureEnergyReferenceArea,
        FigureInfiltrationFlow
    };
    // The figure, worked out once per pass; every time outside one.
    template <class Compute> long double KeptFigure(int figure, Compute &&compute) const;
    long double WorkedOutInfiltrationFlow() const;
    long double WorkedOutHotWaterDemandPeriod() const;
};

template <class Compute>
long double TElemZoneHeated::KeptFigure(int figure, Compute &&compute) const {
    TCalcPass::TMemo::THeatedZoneFigures *kept = TCalcPass::HeatedZoneFiguresOf(*this);
    if (!kept)
        return compute();
    return TCalcPass::InRow(kept->Figures, figure - 1, std::forward<Compute>(compute));
}

} // namespace calv
