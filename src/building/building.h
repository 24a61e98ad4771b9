/*
 * Describes the building as one compile-time table of named properties with a typed id for each,
 * through which other code reads the values with Get. On top of the stored values stand answers
 * that depend on the standard in force: Norm decides it, and family, altitude and period build on
 * that. A second group translates stored SBEM identifiers to table indexes and back and writes the
 * tree for the UK export, in the sequence given by SBEMExportSteps. A new property takes an entry
 * in Decls, whose position fixes its place in the file, and an id below Table.
 */
#pragma once
// The building: the root element of every project. It holds the project's identification and
// addresses, the standard in force, the weather station, the altitude, the calculation period
// and the inputs of the cantonal, Ticino, Italian and UK SBEM documents, and it decides which
// element kinds may stand below it under the standard.
#include "building/calc_request.h"
#include "building/results.h"
#include "core/element.h"

#include <cstdint>
#include <optional>
#include <string>

namespace calv {

// Forward declarations are enough, as both classes appear below only as reference parameters; a
// source that uses their members needs the full definition, as building.cpp does for TCalcPass.
class TCalcPass;
class TLineSource;

// Holds nearly everything in properties; the plain members are the two legacy values and
// Variation, which do not belong to the stored project. The zones and systems of the project are
// its children.
class TElemBuilding : public TKind<TElemBuilding, TElement, eltElemBuilding> {
public:
    // Written, read and copied in this order (not a sorted one). Norm masks: bit i is norm
    // index i; the file keeps every property whatever the standard.
    static constexpr PropDecl Decls[] = {
        Text("Adresse").NoCopy(),
        Real("Altitude", "500"),
        Text("Auteur_proj1"),
        Text("Auteur_proj2"),
        Real("BatArea").Norms(0b1000000),
        Text("batCity"),
        Real("BatOrientation").Norms(0b1000000),
        Text("batPostalcode"),
        Int("Before1990").Norms(0b0001100),
        Int("bLuxembourg").Norms(0b0011111),
        Text("BuildingExplanations").Norms(0b0001111),
        Text("BuildingNb").Norms(0b0001111),
        Text("BuildingObservations").Norms(0b0001111),
        Text("BureauCity"),
        Text("BureauPostalcode"),
        Int("C_Inc"),
        Text("Canton", "VD"),
        Int("Cat_Trv", "1"),
        Text("Colab_Resp"),
        Text("CommentText").NoCopy(),
        Int("DLLCalcType").Norms(0b0001111),
        Text("E_mail_aut"),
        Text("E_mail_bureau"),
        Text("E_mail_Maitre"),
        Int("E2_1", "1").Norms(0b0001111),
        Int("E2_10", "1").Norms(0b0001111),
        Int("E2_11").Norms(0b0001111),
        Int("E2_12").Norms(0b0001111),
        Int("E2_13").Norms(0b0001111),
        Int("E2_14").Norms(0b0001111),
        Int("E2_15").Norms(0b0001111),
        Int("E2_16").Norms(0b0001111),
        Int("E2_17").Norms(0b0001111),
        Int("E2_18").Norms(0b0001111),
        Int("E2_19", "1").Norms(0b0001111),
        Int("E2_2").Norms(0b0001111),
        Int("E2_20").Norms(0b0001111),
        Int("E2_21").Norms(0b0001111),
        Int("E2_3").Norms(0b0001111),
        Int("E2_4").Norms(0b0001111),
        Int("E2_5").Norms(0b0001111),
        Int("E2_6").Norms(0b0001111),
        Int("E2_7").Norms(0b0001111),
        Int("E2_8").Norms(0b0001111),
        Int("E2_9").Norms(0b0001111),
        Real("ElectricHeatingPourc").Norms(0b0001111),
        Real("F_Utile", "0.8"),
        Text("Fax_aut"),
        Text("Fax_bureau"),
        Text("Fax_Maitre"),
        Int("Round", "1"),
        Real("HPCover").Norms(0b0001111),
        Text("Localité"),
        Text("Maitre_Ouvr1"),
        Text("Maitre_Ouvr2"),
        Text("MaitreCity"),
        Text("MaitrePostalcode"),
        RealList("MinergiePWetter", "0,0,0,0,0,0,0,0,0,0,0,0").NoCopy(),
        Text("N° Permis").Norms(0b0111111),
        Text("Name_bureau"),
        Text("Nom_Coll_Res").Norms(0b0111111),
        Int("NormForCalculus"),
        Int("period_First_Month", "1"),
        Int("period_Last_Month", "12"),
        Real("RejetCover").Norms(0b0001111),
        Real("RenewableContribution").Norms(0b0001111),
        Text("Rep_Maitre").Norms(0b0111111),
        Real("Rotation").NoCopy(),
        Int("SBEMActNot").Norms(0b1000000),
        Text("SBEMBldType", "B034EAC3-C774-48DD-86E4-2DFEF8D2B7B2").Norms(0b1000000),
        Int("SBEMBRS6AccredConst").Norms(0b1000000),
        Text("SBEMBRS6BType", "0").Norms(0b1000000),
        Int("SBEMBRS6NVCredit").Norms(0b1000000),
        Text("SBEMBRStage", "B61DE73A-A67A-4528-817A-CA97DADADA34").Norms(0b1000000),
        Text("SBEMCompliance", "BF57434A-CA73-414F-BA0E-3D95756A6F9B").Norms(0b1000000),
        Int("SBEMDataVersion", "1").Norms(0b1000000),
        Text("SBEMElecPowerFactor", "0").Norms(0b1000000),
        Int("SBEMGlobalPsiValuesChecked").Norms(0b1000000),
        Real("SBEMJNCT_JAMB").Norms(0b1000000),
        Real("SBEMJNCT_JAMB_MC").Norms(0b1000000),
        Int("SBEMJNCT_JAMB_MCChecked").Norms(0b1000000),
        Int("SBEMJNCT_JAMB_MCMCRMA").Norms(0b1000000),
        Int("SBEMJNCT_JAMBChecked").Norms(0b1000000),
        Int("SBEMJNCT_JAMBMCRMA").Norms(0b1000000),
        Real("SBEMJNCT_LINTEL").Norms(0b1000000),
        Real("SBEMJNCT_LINTEL_MC").Norms(0b1000000),
        Int("SBEMJNCT_LINTEL_MCChecked").Norms(0b1000000),
        Int("SBEMJNCT_LINTEL_MCMCRMA").Norms(0b1000000),
        Int("SBEMJNCT_LINTELChecked").Norms(0b1000000),
        Int("SBEMJNCT_LINTELMCRMA").Norms(0b1000000),
        Real("SBEMJNCT_ROOF_WALL").Norms(0b1000000),
        Real("SBEMJNCT_ROOF_WALL_MC").Norms(0b1000000),
        Int("SBEMJNCT_ROOF_WALL_MCChecked").Norms(0b1000000),
        Int("SBEMJNCT_ROOF_WALL_MCMCRMA").Norms(0b1000000),
        Int("SBEMJNCT_ROOF_WALLChecked").Norms(0b1000000),
        Int("SBEMJNCT_ROOF_WALLMCRMA").Norms(0b1000000),
        Real("SBEMJNCT_SILL").Norms(0b1000000),
        Real("SBEMJNCT_SILL_MC").Norms(0b1000000),
        Int("SBEMJNCT_SILL_MCChecked").Norms(0b1000000),
        Int("SBEMJNCT_SILL_MCMCRMA").Norms(0b1000000),
        Int("SBEMJNCT_SILLChecked").Norms(0b1000000),
        Int("SBEMJNCT_SILLMCRMA").Norms(0b1000000),
        Real("SBEMJNCT_WALL_FLR").Norms(0b1000000),
        Real("SBEMJNCT_WALL_FLR_MC").Norms(0b1000000),
        Int("SBEMJNCT_WALL_FLR_MCChecked").Norms(0b1000000),
        Int("SBEMJNCT_WALL_FLR_MCMCRMA").Norms(0b1000000),
        Int("SBEMJNCT_WALL_FLRChecked").Norms(0b1000000),
        Int("SBEMJNCT_WALL_FLRMCRMA").Norms(0b1000000),
        Real("SBEMJNCT_WALL_GRND").Norms(0b1000000),
        Real("SBEMJNCT_WALL_GRND_MC").Norms(0b1000000),
        Int("SBEMJNCT_WALL_GRND_MCChecked").Norms(0b1000000),
        Int("SBEMJNCT_WALL_GRND_MCMCRMA").Norms(0b1000000),
        Int("SBEMJNCT_WALL_GRNDChecked").Norms(0b1000000),
        Int("SBEMJNCT_WALL_GRNDMCRMA").Norms(0b1000000),
        Real("SBEMJNCT_WALL_WALL").Norms(0b1000000),
        Real("SBEMJNCT_WALL_WALL_MC").Norms(0b1000000),
        Int("SBEMJNCT_WALL_WALL_MCChecked").Norms(0b1000000),
        Int("SBEMJNCT_WALL_WALL_MCMCRMA").Norms(0b1000000),
        Int("SBEMJNCT_WALL_WALLChecked").Norms(0b1000000),
        Real("SBEMJNCT_WALL_WALLMCRMA").Norms(0b1000000),
        Int("SBEMLightMeteringProvision").Norms(0b1000000),
        Int("SBEMLightMeteringWarn").Norms(0b1000000),
        Text("SBEMWeather", "5C96A16A-4C9B-493C-8427-6C5D5D9E0E71").Norms(0b1000000),
        Real("Soil_Cond", "2"),
        Int("Solar_Heating"),
        Text("Station", "Lausanne"),
        Real("SurfCapt1").Norms(0b0001111),
        Real("SurfCapt2").Norms(0b0001111),
        Real("T_Init", "20"),
        Text("Tel_Auteur_P"),
        Text("Tel_bureau"),
        Text("Tel_Maitre_O"),
        Int("TI_a").Norms(0b0000010).NoCopy(),
        Text("TI_AltraSoluzione").Norms(0b0000010).NoCopy(),
        Int("TI_Art6Box").Norms(0b0000010).NoCopy(),
        Text("TI_Art6Text").Norms(0b0000010).NoCopy(),
        Int("TI_Art7Box").Norms(0b0000010).NoCopy(),
        Text("TI_Art7Text").Norms(0b0000010),
        Int("TI_Art8Box").Norms(0b0000010).NoCopy(),
        Text("TI_Art8Text").Norms(0b0000010).NoCopy(),
        Int("TI_b").Norms(0b0000010).NoCopy(),
        Int("TI_c").Norms(0b0000010).NoCopy(),
        Int("TI_d").Norms(0b0000010).NoCopy(),
        Int("TI_e").Norms(0b0000010),
        Int("TI_E10Box").Norms(0b0000010).NoCopy(),
        Int("TI_E10Box2").Norms(0b0000010).NoCopy(),
        Int("TI_E10Box3").Norms(0b0000010).NoCopy(),
        Real("TI_E10Num").Norms(0b0000010).NoCopy(),
        Text("TI_E10Text").Norms(0b0000010).NoCopy(),
        Int("TI_E11Box").Norms(0b0000010).NoCopy(),
        Real("TI_E11Pot").Norms(0b0000010).NoCopy(),
        Text("TI_E11Text").Norms(0b0000010).NoCopy(),
        Int("TI_E1Box").Norms(0b0000010).NoCopy(),
        Text("TI_E1text").Norms(0b0000010).NoCopy(),
        Int("TI_E2Box").Norms(0b0000010).NoCopy(),
        Text("TI_E2Text").Norms(0b0000010).NoCopy(),
        Int("TI_E3Box").Norms(0b0000010).NoCopy(),
        Real("TI_E3Est").Norms(0b0000010).NoCopy(),
        Real("TI_E3funz").Norms(0b0000010).NoCopy(),
        Text("TI_E3Rec").Norms(0b0000010).NoCopy(),
        Text("TI_E3Text").Norms(0b0000010).NoCopy(),
        Int("TI_E4Box").Norms(0b0000010).NoCopy(),
        Real("TI_E4Pot").Norms(0b0000010).NoCopy(),
        Text("TI_E4Text").Norms(0b0000010).NoCopy(),
        Int("TI_E5Box").Norms(0b0000010).NoCopy(),
        Real("TI_E5Pot1").Norms(0b0000010).NoCopy(),
        Real("TI_E5Pot2").Norms(0b0000010).NoCopy(),
        Text("TI_E5Text").Norms(0b0000010).NoCopy(),
        Int("TI_E6Box").Norms(0b0000010).NoCopy(),
        Real("TI_E6Fabb").Norms(0b0000010).NoCopy(),
        Real("TI_E6Lim").Norms(0b0000010).NoCopy(),
        Real("TI_E6SRE").Norms(0b0000010).NoCopy(),
        Int("TI_E7Box").Norms(0b0000010).NoCopy(),
        Text("TI_E7Text").Norms(0b0000010).NoCopy(),
        Int("TI_E8Box").Norms(0b0000010).NoCopy(),
        Text("TI_E8Text").Norms(0b0000010).NoCopy(),
        Int("TI_E9Box").Norms(0b0000010).NoCopy(),
        Text("TI_E9Text").Norms(0b0000010).NoCopy(),
        Int("TI_ER3801").Norms(0b0000010).NoCopy(),
        Int("TI_ER3804").Norms(0b0000010).NoCopy(),
        Int("TI_ERElec").Norms(0b0000010).NoCopy(),
        Int("TI_ERProv").Norms(0b0000010).NoCopy(),
        Int("TI_ERRin").Norms(0b0000010).NoCopy(),
        Int("TI_Esigenze").Norms(0b0000010).NoCopy(),
        Int("TI_f").Norms(0b0000010),
        Int("TI_g").Norms(0b0000010).NoCopy(),
        Int("TI_h").Norms(0b0000010).NoCopy(),
        Int("TI_MinergieBox").Norms(0b0000010).NoCopy(),
        Text("TI_MinergieText").Norms(0b0000010).NoCopy(),
        Text("TI_OsserAlleg").Norms(0b0000010).NoCopy(),
        Text("TI_Osservazioni").Norms(0b0000010).NoCopy(),
        Int("Type_Perf", "1"),
        Int("Type_Periode", "2"),
        Int("UNIA1").Norms(0b0100000).NoCopy(),
        Int("UNIA2").Norms(0b0100000).NoCopy(),
        Int("UNIA3").Norms(0b0100000).NoCopy(),
        Text("UNIAccu").Norms(0b0100000).NoCopy(),
        Int("UNIAdoDispCheck").Norms(0b0100000).NoCopy(),
        Text("UNIAdoDispDesc").Norms(0b0100000).NoCopy(),
        Text("UNICenClimDesc").Norms(0b0100000).NoCopy(),
        Text("UNICombust").Norms(0b0100000).NoCopy(),
        Text("UNIComune", "Roma").Norms(0b0100000).NoCopy(),
        Text("UNICondDesc").Norms(0b0100000).NoCopy(),
        Text("UNIConta").Norms(0b0100000).NoCopy(),
        Text("UNIDispContDes").Norms(0b0100000).NoCopy(),
        Int("UNIDispContNum").Norms(0b0100000).NoCopy(),
        Text("UNIDistri").Norms(0b0100000).NoCopy(),
        Int("UNIEdificio1").Norms(0b0100000).NoCopy(),
        Int("UNIEdificio2").Norms(0b0100000).NoCopy(),
        Int("UNIEdificio3").Norms(0b0100000).NoCopy(),
        Int("UniElaborati").Norms(0b0100000).NoCopy(),
        Text("UNIEvenAll").Norms(0b0100000).NoCopy(),
        Text("UNIFluido").Norms(0b0100000).NoCopy(),
        Text("UNIGenerazione").Norms(0b0100000).NoCopy(),
        Text("UNIGradi").Norms(0b0100000).NoCopy(),
        Int("UNINro1").Norms(0b0100000).NoCopy(),
        Int("UNINro2").Norms(0b0100000).NoCopy(),
        Int("UNINro3").Norms(0b0100000).NoCopy(),
        Int("UNINro4").Norms(0b0100000).NoCopy(),
        Int("UNINro5").Norms(0b0100000).NoCopy(),
        Int("UNINro6").Norms(0b0100000).NoCopy(),
        Int("UNINumLive").Norms(0b0100000).NoCopy(),
        Text("UNIOrgAttDesc").Norms(0b0100000).NoCopy(),
        Text("UNIOther").Norms(0b0100000).NoCopy(),
        Int("UniPiante").Norms(0b0100000).NoCopy(),
        Real("UNIPotUtile").Norms(0b0100000).NoCopy(),
        Int("UNIProdCentCheck").Norms(0b0100000).NoCopy(),
        Text("UNIProdCentDesc").Norms(0b0100000).NoCopy(),
        Text("UNIProdu").Norms(0b0100000).NoCopy(),
        Int("UniProspetti").Norms(0b0100000).NoCopy(),
        Text("UNIRegAutTempDesc").Norms(0b0100000).NoCopy(),
        Int("UNIRegAutTempNum").Norms(0b0100000).NoCopy(),
        Text("UNIRegClimDesc").Norms(0b0100000).NoCopy(),
        Text("UNIRegClimLiv").Norms(0b0100000).NoCopy(),
        Int("UNIRegClimNum").Norms(0b0100000).NoCopy(),
        Real("UNIRendDistr").Norms(0b0100000).NoCopy(),
        Real("UNIRendEmm").Norms(0b0100000).NoCopy(),
        Real("UNIRendProd").Norms(0b0100000).NoCopy(),
        Real("UNIRendProg100").Norms(0b0100000).NoCopy(),
        Real("UNIRendProg30").Norms(0b0100000).NoCopy(),
        Real("UNIRendReg").Norms(0b0100000).NoCopy(),
        Text("UNIRif1").Norms(0b0100000).NoCopy(),
        Text("UNIRif2").Norms(0b0100000).NoCopy(),
        Text("UNIRif3").Norms(0b0100000).NoCopy(),
        Text("UNIRif4").Norms(0b0100000).NoCopy(),
        Text("UNIRif5").Norms(0b0100000).NoCopy(),
        Text("UNIRif6").Norms(0b0100000).NoCopy(),
        Text("UNISisWater").Norms(0b0100000).NoCopy(),
        Text("UNITele").Norms(0b0100000).NoCopy(),
        Int("UNITempMaxCheck").Norms(0b0100000).NoCopy(),
        Text("UNITempMaxDesc").Norms(0b0100000).NoCopy(),
        Int("UNITermErogNum").Norms(0b0100000).NoCopy(),
        Int("UNITermErogPot").Norms(0b0100000).NoCopy(),
        Text("UNITermErogTipo").Norms(0b0100000).NoCopy(),
        Text("UNITermo").Norms(0b0100000).NoCopy(),
        Text("UNITipo").Norms(0b0100000).NoCopy(),
        Text("UNIVenti").Norms(0b0100000).NoCopy(),
        Real("VentilationElectricNeeds").Norms(0b0001111),
        Real("WoodCover").Norms(0b0001111),
        Real("Woodstock").Norms(0b0001111),
    };
    // Joins the building's own entries to those of TElement. It has to stand after Decls and
    // before the ids, because each id is resolved from it at compile time. The type given to Id
    // should be the one used in the entry, and the text is the key as spelled there, which is not
    // always the C++ name.
    static constexpr PropTable Table{TElement::Table, Decls};

    // Not taken along when a building is copied. Among the entries open to all standards, this
    // holds for four: Adresse, CommentText, MinergiePWetter and Rotation.
    static constexpr auto Adresse = Table.Id<Text>("Adresse");
    // In metres, 500 unless given. CalcAltitude returns it only under standards without standard
    // values; under the others the station's altitude replaces it, so reading this id directly can
    // give another height than the calculation uses.
    static constexpr auto Altitude = Table.Id<Real>("Altitude");
    static constexpr auto Auteur_proj1 = Table.Id<Text>("Auteur_proj1");
    static constexpr auto Auteur_proj2 = Table.Id<Text>("Auteur_proj2");
    // The mask 0b1000000 has only bit 6 set, so this entry and BatOrientation belong to norm index
    // 6 alone.
    static constexpr auto BatArea = Table.Id<Real>("BatArea");
    static constexpr auto batCity = Table.Id<Text>("batCity");
    static constexpr auto BatOrientation = Table.Id<Real>("BatOrientation");
    static constexpr auto batPostalcode = Table.Id<Text>("batPostalcode");
    // The mask 0b0001100 sets bits 2 and 3, counted from the right, and so stands for norm indexes
    // 2 and 3; no other entry of the table uses it.
    static constexpr auto Before1990 = Table.Id<Int>("Before1990");
    // Applies to norm indexes 0 to 4, one more than the common mask 0b0001111.
    static constexpr auto bLuxembourg = Table.Id<Int>("bLuxembourg");
    // The three Building texts share the mask 0b0001111, norm indexes 0 to 3, and are copied with
    // the building.
    static constexpr auto BuildingExplanations = Table.Id<Text>("BuildingExplanations");
    static constexpr auto BuildingNb = Table.Id<Text>("BuildingNb");
    static constexpr auto BuildingObservations = Table.Id<Text>("BuildingObservations");
    static constexpr auto BureauCity = Table.Id<Text>("BureauCity");
    static constexpr auto BureauPostalcode = Table.Id<Text>("BureauPostalcode");
    static constexpr auto C_Inc = Table.Id<Int>("C_Inc");
    // Starts as "VD" in a new project. No mask limits it, so it is present under every standard.
    static constexpr auto Canton = Table.Id<Text>("Canton");
    // A code starting at 1, not 0. It has no mask either, so changing the standard does not affect
    // it.
    static constexpr auto Cat_Trv = Table.Id<Int>("Cat_Trv");
    static constexpr auto Colab_Resp = Table.Id<Text>("Colab_Resp");
    // Remains with the building it was written for: the entry is marked NoCopy.
    static constexpr auto CommentText = Table.Id<Text>("CommentText");
    static constexpr auto DLLCalcType = Table.Id<Int>("DLLCalcType");
    static constexpr auto E_mail_aut = Table.Id<Text>("E_mail_aut");
    static constexpr auto E_mail_bureau = Table.Id<Text>("E_mail_bureau");
    static constexpr auto E_mail_Maitre = Table.Id<Text>("E_mail_Maitre");
    // The 21 E2 entries follow the order of their names as text, so E2_10 comes right after E2_1
    // and E2_2 after E2_19. This is also their order in the file, and sorting them by number would
    // change it. E2_1, E2_10 and E2_19 start at 1; the other eighteen state no default. All belong
    // to norm indexes 0 to 3.
    static constexpr auto E2_1 = Table.Id<Int>("E2_1");
    static constexpr auto E2_10 = Table.Id<Int>("E2_10");
    static constexpr auto E2_11 = Table.Id<Int>("E2_11");
    static constexpr auto E2_12 = Table.Id<Int>("E2_12");
    static constexpr auto E2_13 = Table.Id<Int>("E2_13");
    static constexpr auto E2_14 = Table.Id<Int>("E2_14");
    static constexpr auto E2_15 = Table.Id<Int>("E2_15");
    static constexpr auto E2_16 = Table.Id<Int>("E2_16");
    static constexpr auto E2_17 = Table.Id<Int>("E2_17");
    static constexpr auto E2_18 = Table.Id<Int>("E2_18");
    static constexpr auto E2_19 = Table.Id<Int>("E2_19");
    static constexpr auto E2_2 = Table.Id<Int>("E2_2");
    static constexpr auto E2_20 = Table.Id<Int>("E2_20");
    static constexpr auto E2_21 = Table.Id<Int>("E2_21");
    static constexpr auto E2_3 = Table.Id<Int>("E2_3");
    static constexpr auto E2_4 = Table.Id<Int>("E2_4");
    static constexpr auto E2_5 = Table.Id<Int>("E2_5");
    static constexpr auto E2_6 = Table.Id<Int>("E2_6");
    static constexpr auto E2_7 = Table.Id<Int>("E2_7");
    static constexpr auto E2_8 = Table.Id<Int>("E2_8");
    static constexpr auto E2_9 = Table.Id<Int>("E2_9");
    // Like HPCover, RejetCover, RenewableContribution, WoodCover and Woodstock, a Real limited to
    // norm indexes 0 to 3.
    static constexpr auto ElectricHeatingPourc = Table.Id<Real>("ElectricHeatingPourc");
    // Starts at 0.8 in a new building and has no mask, unlike ElectricHeatingPourc just before it.
    static constexpr auto F_Utile = Table.Id<Real>("F_Utile");
    static constexpr auto Fax_aut = Table.Id<Text>("Fax_aut");
    static constexpr auto Fax_bureau = Table.Id<Text>("Fax_bureau");
    static constexpr auto Fax_Maitre = Table.Id<Text>("Fax_Maitre");
    // On by default (1). Its place between the fax entries and HPCover does not follow the
    // alphabet; since the order of the entries is the order in the file, it should stay where it
    // is.
    static constexpr auto Round = Table.Id<Int>("Round");
    static constexpr auto HPCover = Table.Id<Real>("HPCover");
    // The id is written without the accent, the key with it. The key must keep the accent, and the
    // source file its encoding, or the value in existing projects would no longer be matched.
    static constexpr auto Localite = Table.Id<Text>("Localité");
    static constexpr auto Maitre_Ouvr1 = Table.Id<Text>("Maitre_Ouvr1");
    static constexpr auto Maitre_Ouvr2 = Table.Id<Text>("Maitre_Ouvr2");
    static constexpr auto MaitreCity = Table.Id<Text>("MaitreCity");
    static constexpr auto MaitrePostalcode = Table.Id<Text>("MaitrePostalcode");
    // A list in a single property, with twelve zeros as default. MinergiePWetterValue reads it by
    // position from 0 and gives 0 past the end, so a shorter list from a file does no harm there.
    // Not copied with the building.
    static constexpr auto MinergiePWetter = Table.Id<RealList>("MinergiePWetter");
    // The key contains a degree sign and a blank, which a C++ name cannot, hence the shortened id.
    // With Nom_Coll_Res and Rep_Maitre it has the mask 0b0111111, so it applies to every norm
    // index from 0 to 5 and not to 6.
    static constexpr auto NPermis = Table.Id<Text>("N° Permis");
    static constexpr auto Name_bureau = Table.Id<Text>("Name_bureau");
    static constexpr auto Nom_Coll_Res = Table.Id<Text>("Nom_Coll_Res");
    // The stored index of the standard. Get on this id returns the project's own choice even while
    // a calculation runs under another one; code that calculates should ask Norm instead.
    // CheckSelf refuses an index the table of standards does not have, before it checks anything
    // else.
    static constexpr auto NormForCalculus = Table.Id<Int>("NormForCalculus");
    // Together with period_Last_Month the stored heating period, 1 to 12 by default. PeriodUnder
    // ignores both under standards with standard values, and CheckSelf refuses a period in force
    // with a month outside 1 to 12, because the months index monthly tables. Older files give the
    // two as the single key "periode".
    static constexpr auto period_First_Month = Table.Id<Int>("period_First_Month");
    static constexpr auto period_Last_Month = Table.Id<Int>("period_Last_Month");
    static constexpr auto RejetCover = Table.Id<Real>("RejetCover");
    static constexpr auto RenewableContribution = Table.Id<Real>("RenewableContribution");
    static constexpr auto Rep_Maitre = Table.Id<Text>("Rep_Maitre");
    // Stays behind when the building is copied, although it applies under every standard.
    static constexpr auto Rotation = Table.Id<Real>("Rotation");
    // From here to SBEMWeather the entries have the mask 0b1000000 and so apply to norm index 6
    // only. They carry no NoCopy mark, so a copy of the building takes them along, unlike nearly
    // all TI entries and all UNI ones.
    static constexpr auto SBEMActNot = Table.Id<Int>("SBEMActNot");
    // Holds an identifier as text, not a position in the list. The position is found with
    // GetSBEMBldTypeIndex and stored back with SetSBEMBldTypeIndex, so a change in the order of
    // the table does not alter the meaning of saved projects. An identifier the table does not
    // know makes CheckSelf fail under SBEM.
    static constexpr auto SBEMBldType = Table.Id<Text>("SBEMBldType");
    static constexpr auto SBEMBRS6AccredConst = Table.Id<Int>("SBEMBRS6AccredConst");
    // Text although its default is "0": it is matched against a table like the longer identifiers,
    // not read as a number.
    static constexpr auto SBEMBRS6BType = Table.Id<Text>("SBEMBRS6BType");
    static constexpr auto SBEMBRS6NVCredit = Table.Id<Int>("SBEMBRS6NVCredit");
    // The stage as stored. It may be one that the compliance document does not allow;
    // ResolveSBEMCodes then works with the document's default and leaves this value alone.
    static constexpr auto SBEMBRStage = Table.Id<Text>("SBEMBRStage");
    // Governs two others, as the document decides which weather locations and stages are allowed.
    // An unknown identifier is an error in CheckSelf.
    static constexpr auto SBEMCompliance = Table.Id<Text>("SBEMCompliance");
    static constexpr auto SBEMDataVersion = Table.Id<Int>("SBEMDataVersion");
    // Text with the default "0", turned into a table index by GetSBEMElecPowerFactorIndex.
    static constexpr auto SBEMElecPowerFactor = Table.Id<Text>("SBEMElecPowerFactor");
    static constexpr auto SBEMGlobalPsiValuesChecked = Table.Id<Int>("SBEMGlobalPsiValuesChecked");
    // Starts a block built on one pattern for seven junctions: JAMB, LINTEL, ROOF_WALL, SILL,
    // WALL_FLR, WALL_GRND and WALL_WALL. Each has a plain value and an _MC value, and for either
    // of them a Checked and an MCRMA entry, so 7 × 6 = 42 entries. The suffixes are simply joined:
    // _MCMCRMA is the MCRMA entry of the _MC value. An MCRMA flag of 1 halves the default psi
    // given by DefaultJunctionPsi.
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
    // With SBEMLightMeteringWarn this follows the junction block but is not part of its pattern;
    // both are whole numbers without a stated default.
    static constexpr auto SBEMLightMeteringProvision = Table.Id<Int>("SBEMLightMeteringProvision");
    static constexpr auto SBEMLightMeteringWarn = Table.Id<Int>("SBEMLightMeteringWarn");
    // The location as an identifier. This is separate from Station: SBEM uses this entry, and
    // CheckSelf asks for a known Station only under the other standards.
    static constexpr auto SBEMWeather = Table.Id<Text>("SBEMWeather");
    // Starts at 2 and has no mask, so it is kept and shown whatever the standard.
    static constexpr auto Soil_Cond = Table.Id<Real>("Soil_Cond");
    static constexpr auto Solar_Heating = Table.Id<Int>("Solar_Heating");
    // The weather station by name, looked up each time with FindCalcStation rather than held as a
    // pointer. A name that is not found gives an altitude of 0 in CalcAltitude, an empty
    // StationText and an error in CheckSelf outside SBEM.
    static constexpr auto Station = Table.Id<Text>("Station");
    // SurfCapt1 and SurfCapt2 are two separate Real entries for norm indexes 0 to 3, not a list
    // like MinergiePWetter.
    static constexpr auto SurfCapt1 = Table.Id<Real>("SurfCapt1");
    static constexpr auto SurfCapt2 = Table.Id<Real>("SurfCapt2");
    // Has 20 as its default. It belongs to the building as a whole; the room temperature in the
    // balance starts from the zone's own Int_Temp or the standard table instead.
    static constexpr auto T_Init = Table.Id<Real>("T_Init");
    static constexpr auto Tel_Auteur_P = Table.Id<Text>("Tel_Auteur_P");
    static constexpr auto Tel_bureau = Table.Id<Text>("Tel_bureau");
    static constexpr auto Tel_Maitre_O = Table.Id<Text>("Tel_Maitre_O");
    // The TI entries have the mask 0b0000010, bit 1, so they belong to norm index 1 alone. They
    // are left out of a copy except for three: TI_Art7Text, TI_e and TI_f.
    static constexpr auto TI_a = Table.Id<Int>("TI_a");
    static constexpr auto TI_AltraSoluzione = Table.Id<Text>("TI_AltraSoluzione");
    static constexpr auto TI_Art6Box = Table.Id<Int>("TI_Art6Box");
    static constexpr auto TI_Art6Text = Table.Id<Text>("TI_Art6Text");
    static constexpr auto TI_Art7Box = Table.Id<Int>("TI_Art7Box");
    static constexpr auto TI_Art7Text = Table.Id<Text>("TI_Art7Text");
    static constexpr auto TI_Art8Box = Table.Id<Int>("TI_Art8Box");
    static constexpr auto TI_Art8Text = Table.Id<Text>("TI_Art8Text");
    static constexpr auto TI_b = Table.Id<Int>("TI_b");
    static constexpr auto TI_c = Table.Id<Int>("TI_c");
    static constexpr auto TI_d = Table.Id<Int>("TI_d");
    static constexpr auto TI_e = Table.Id<Int>("TI_e");
    // The E10 and E11 entries come before those of E1 because a digit sorts before a letter. As
    // elsewhere, the ids follow the order of Decls, which makes it easy to compare the two lists
    // when an entry is added.
    static constexpr auto TI_E10Box = Table.Id<Int>("TI_E10Box");
    static constexpr auto TI_E10Box2 = Table.Id<Int>("TI_E10Box2");
    static constexpr auto TI_E10Box3 = Table.Id<Int>("TI_E10Box3");
    static constexpr auto TI_E10Num = Table.Id<Real>("TI_E10Num");
    static constexpr auto TI_E10Text = Table.Id<Text>("TI_E10Text");
    static constexpr auto TI_E11Box = Table.Id<Int>("TI_E11Box");
    static constexpr auto TI_E11Pot = Table.Id<Real>("TI_E11Pot");
    static constexpr auto TI_E11Text = Table.Id<Text>("TI_E11Text");
    static constexpr auto TI_E1Box = Table.Id<Int>("TI_E1Box");
    // The key ends in "text" with a small t, whereas TI_E2Text and the later ones have a capital.
    // The spelling is part of the file format, so both the entry and this id keep it.
    static constexpr auto TI_E1text = Table.Id<Text>("TI_E1text");
    static constexpr auto TI_E2Box = Table.Id<Int>("TI_E2Box");
    static constexpr auto TI_E2Text = Table.Id<Text>("TI_E2Text");
    static constexpr auto TI_E3Box = Table.Id<Int>("TI_E3Box");
    static constexpr auto TI_E3Est = Table.Id<Real>("TI_E3Est");
    static constexpr auto TI_E3funz = Table.Id<Real>("TI_E3funz");
    static constexpr auto TI_E3Rec = Table.Id<Text>("TI_E3Rec");
    static constexpr auto TI_E3Text = Table.Id<Text>("TI_E3Text");
    static constexpr auto TI_E4Box = Table.Id<Int>("TI_E4Box");
    static constexpr auto TI_E4Pot = Table.Id<Real>("TI_E4Pot");
    static constexpr auto TI_E4Text = Table.Id<Text>("TI_E4Text");
    static constexpr auto TI_E5Box = Table.Id<Int>("TI_E5Box");
    static constexpr auto TI_E5Pot1 = Table.Id<Real>("TI_E5Pot1");
    static constexpr auto TI_E5Pot2 = Table.Id<Real>("TI_E5Pot2");
    static constexpr auto TI_E5Text = Table.Id<Text>("TI_E5Text");
    // The E6 group has three Real values beside its box and no text, which differs from most of
    // the other E groups.
    static constexpr auto TI_E6Box = Table.Id<Int>("TI_E6Box");
    static constexpr auto TI_E6Fabb = Table.Id<Real>("TI_E6Fabb");
    static constexpr auto TI_E6Lim = Table.Id<Real>("TI_E6Lim");
    static constexpr auto TI_E6SRE = Table.Id<Real>("TI_E6SRE");
    static constexpr auto TI_E7Box = Table.Id<Int>("TI_E7Box");
    static constexpr auto TI_E7Text = Table.Id<Text>("TI_E7Text");
    static constexpr auto TI_E8Box = Table.Id<Int>("TI_E8Box");
    static constexpr auto TI_E8Text = Table.Id<Text>("TI_E8Text");
    static constexpr auto TI_E9Box = Table.Id<Int>("TI_E9Box");
    static constexpr auto TI_E9Text = Table.Id<Text>("TI_E9Text");
    static constexpr auto TI_ER3801 = Table.Id<Int>("TI_ER3801");
    static constexpr auto TI_ER3804 = Table.Id<Int>("TI_ER3804");
    static constexpr auto TI_ERElec = Table.Id<Int>("TI_ERElec");
    static constexpr auto TI_ERProv = Table.Id<Int>("TI_ERProv");
    static constexpr auto TI_ERRin = Table.Id<Int>("TI_ERRin");
    static constexpr auto TI_Esigenze = Table.Id<Int>("TI_Esigenze");
    static constexpr auto TI_f = Table.Id<Int>("TI_f");
    static constexpr auto TI_g = Table.Id<Int>("TI_g");
    static constexpr auto TI_h = Table.Id<Int>("TI_h");
    static constexpr auto TI_MinergieBox = Table.Id<Int>("TI_MinergieBox");
    static constexpr auto TI_MinergieText = Table.Id<Text>("TI_MinergieText");
    static constexpr auto TI_OsserAlleg = Table.Id<Text>("TI_OsserAlleg");
    static constexpr auto TI_Osservazioni = Table.Id<Text>("TI_Osservazioni");
    // Read by the heating limit of every zone through the current building, so one setting applies
    // to all zones. The default is 1; when there is no current building, the limit uses
    // PerformanceLimit instead.
    static constexpr auto Type_Perf = Table.Id<Int>("Type_Perf");
    // Starts at 2. PeriodUnder does not look at it: the months come from the standard and the two
    // period entries alone.
    static constexpr auto Type_Periode = Table.Id<Int>("Type_Periode");
    // The entries from here to UNIVenti have the mask 0b0100000, bit 5, and so belong to norm
    // index 5. All are marked NoCopy, so a copied building starts with their defaults.
    static constexpr auto UNIA1 = Table.Id<Int>("UNIA1");
    static constexpr auto UNIA2 = Table.Id<Int>("UNIA2");
    static constexpr auto UNIA3 = Table.Id<Int>("UNIA3");
    static constexpr auto UNIAccu = Table.Id<Text>("UNIAccu");
    static constexpr auto UNIAdoDispCheck = Table.Id<Int>("UNIAdoDispCheck");
    static constexpr auto UNIAdoDispDesc = Table.Id<Text>("UNIAdoDispDesc");
    static constexpr auto UNICenClimDesc = Table.Id<Text>("UNICenClimDesc");
    static constexpr auto UNICombust = Table.Id<Text>("UNICombust");
    // The one UNI entry that starts with a text, "Roma"; the others state no default.
    static constexpr auto UNIComune = Table.Id<Text>("UNIComune");
    static constexpr auto UNICondDesc = Table.Id<Text>("UNICondDesc");
    static constexpr auto UNIConta = Table.Id<Text>("UNIConta");
    static constexpr auto UNIDispContDes = Table.Id<Text>("UNIDispContDes");
    static constexpr auto UNIDispContNum = Table.Id<Int>("UNIDispContNum");
    static constexpr auto UNIDistri = Table.Id<Text>("UNIDistri");
    static constexpr auto UNIEdificio1 = Table.Id<Int>("UNIEdificio1");
    static constexpr auto UNIEdificio2 = Table.Id<Int>("UNIEdificio2");
    static constexpr auto UNIEdificio3 = Table.Id<Int>("UNIEdificio3");
    // Written Uni and not UNI, as are UniPiante and UniProspetti; the key has the same spelling.
    static constexpr auto UniElaborati = Table.Id<Int>("UniElaborati");
    static constexpr auto UNIEvenAll = Table.Id<Text>("UNIEvenAll");
    static constexpr auto UNIFluido = Table.Id<Text>("UNIFluido");
    static constexpr auto UNIGenerazione = Table.Id<Text>("UNIGenerazione");
    static constexpr auto UNIGradi = Table.Id<Text>("UNIGradi");
    static constexpr auto UNINro1 = Table.Id<Int>("UNINro1");
    static constexpr auto UNINro2 = Table.Id<Int>("UNINro2");
    static constexpr auto UNINro3 = Table.Id<Int>("UNINro3");
    static constexpr auto UNINro4 = Table.Id<Int>("UNINro4");
    static constexpr auto UNINro5 = Table.Id<Int>("UNINro5");
    static constexpr auto UNINro6 = Table.Id<Int>("UNINro6");
    static constexpr auto UNINumLive = Table.Id<Int>("UNINumLive");
    static constexpr auto UNIOrgAttDesc = Table.Id<Text>("UNIOrgAttDesc");
    static constexpr auto UNIOther = Table.Id<Text>("UNIOther");
    static constexpr auto UniPiante = Table.Id<Int>("UniPiante");
    static constexpr auto UNIPotUtile = Table.Id<Real>("UNIPotUtile");
    static constexpr auto UNIProdCentCheck = Table.Id<Int>("UNIProdCentCheck");
    static constexpr auto UNIProdCentDesc = Table.Id<Text>("UNIProdCentDesc");
    static constexpr auto UNIProdu = Table.Id<Text>("UNIProdu");
    static constexpr auto UniProspetti = Table.Id<Int>("UniProspetti");
    static constexpr auto UNIRegAutTempDesc = Table.Id<Text>("UNIRegAutTempDesc");
    static constexpr auto UNIRegAutTempNum = Table.Id<Int>("UNIRegAutTempNum");
    static constexpr auto UNIRegClimDesc = Table.Id<Text>("UNIRegClimDesc");
    static constexpr auto UNIRegClimLiv = Table.Id<Text>("UNIRegClimLiv");
    static constexpr auto UNIRegClimNum = Table.Id<Int>("UNIRegClimNum");
    // The six UNIRend entries are independent Real values without a default, and nothing in the
    // table ties them to one another or limits their range.
    static constexpr auto UNIRendDistr = Table.Id<Real>("UNIRendDistr");
    static constexpr auto UNIRendEmm = Table.Id<Real>("UNIRendEmm");
    static constexpr auto UNIRendProd = Table.Id<Real>("UNIRendProd");
    static constexpr auto UNIRendProg100 = Table.Id<Real>("UNIRendProg100");
    static constexpr auto UNIRendProg30 = Table.Id<Real>("UNIRendProg30");
    static constexpr auto UNIRendReg = Table.Id<Real>("UNIRendReg");
    // Six numbered texts, each an entry of its own, so code that needs them all has to name the
    // six ids.
    static constexpr auto UNIRif1 = Table.Id<Text>("UNIRif1");
    static constexpr auto UNIRif2 = Table.Id<Text>("UNIRif2");
    static constexpr auto UNIRif3 = Table.Id<Text>("UNIRif3");
    static constexpr auto UNIRif4 = Table.Id<Text>("UNIRif4");
    static constexpr auto UNIRif5 = Table.Id<Text>("UNIRif5");
    static constexpr auto UNIRif6 = Table.Id<Text>("UNIRif6");
    static constexpr auto UNISisWater = Table.Id<Text>("UNISisWater");
    static constexpr auto UNITele = Table.Id<Text>("UNITele");
    static constexpr auto UNITempMaxCheck = Table.Id<Int>("UNITempMaxCheck");
    static constexpr auto UNITempMaxDesc = Table.Id<Text>("UNITempMaxDesc");
    static constexpr auto UNITermErogNum = Table.Id<Int>("UNITermErogNum");
    static constexpr auto UNITermErogPot = Table.Id<Int>("UNITermErogPot");
    static constexpr auto UNITermErogTipo = Table.Id<Text>("UNITermErogTipo");
    static constexpr auto UNITermo = Table.Id<Text>("UNITermo");
    static constexpr auto UNITipo = Table.Id<Text>("UNITipo");
    static constexpr auto UNIVenti = Table.Id<Text>("UNIVenti");
    // Back to the mask 0b0001111 with this and the two Wood entries, which are copied with the
    // building.
    static constexpr auto VentilationElectricNeeds = Table.Id<Real>("VentilationElectricNeeds");
    static constexpr auto WoodCover = Table.Id<Real>("WoodCover");
    static constexpr auto Woodstock = Table.Id<Real>("Woodstock");

    // Values of the legacy keys "default_norm" and "type_ctrl" while an older file is read;
    // -1: not read. Neither written nor copied.
    std::int32_t LegacyDefaultNorm = -1;
    // The value -1 marks "not read" because 0 could be a real value in an old file. Init sets both
    // legacy fields back to it, so what one file left does not reach the next.
    std::int32_t LegacyControlType = -1;
    // Neither stored nor copied.
    TSankeyOveride Variation;

    // ---- element operations --------------------------------------------------------------------
    void Init(TElement *parent) override;
    // "periode" ("first, last"), "default_norm" and "type_ctrl".
    bool ReadLegacyProperty(const std::string &key, const std::string &text) override;
    // The single line "File" with the data module's project path; it is not read back.
    void WriteLinks(const std::string &indent, TextFileWriter &file) const override;
    // The counts of a tree start from zero at its root.
    TElementType CountKind(TKindCounts &counts) const override;
    // The standard is an argument and not taken from Norm, so a child can be tested against a
    // standard that is not in force. SBEM has a list of seven kinds, the other families share one
    // of nine, and an index outside the table is treated like the SIA family.
    bool AcceptsChildKind(int normIndex, TElementType kind) const override;
    // At most one solar storage and one CHP system, trashed children counted.
    bool CanAddChild(std::optional<TElementType> kind) const override;
    // The editor form is given by its class name as text, so renaming that form means changing the
    // text here as well; the compiler cannot notice a difference.
    std::string EditorFormClass() const override { return "TfmBuilding"; }
    // Returns true if the building is not ready. The standard and the months are tested before the
    // rest, and the search ends with the first error, so a corrected building has to be checked
    // again to find the next one.
    bool CheckSelf(int normIndex, TMessageList *messages) const override;

    // ---- standard and period -------------------------------------------------------------------
    // The standard of the calculation open on this building, else the stored "NormForCalculus".
    int Norm() const;
    // The standard of the calculation opened from a request on this building; none outside one.
    std::optional<int> RequestedNorm() const;
    // 0 SIA 380/1, 1 EN 13790, 2 Italian, 3 UK SBEM.
    int NormFamily() const;
    // Hands out both numbers from one reading of Norm, narrowed to eight bits. The family always
    // belongs to the standard returned with it.
    void NormAndFamily(std::uint8_t &norm, std::uint8_t &family) const;
    // Under the proof, Minergie and Minergie P the station's altitude, else the building's own
    // (m); 0 when the station is unknown (the readiness check reports it).
    long double CalcAltitude() const;
    // 1..12; a first month after the last one describes a period over the turn of the year.
    int CalcFirstMonth() const;
    // May be smaller than the first month: 10 and 4 mean October to April, seven months. Code that
    // goes through the period must pass from 12 to 1 and cannot simply count from first to last.
    int CalcLastMonth() const;
    // The calculation period under that standard: the whole year under the proof and the
    // Minergie labels, else the building's heating period as stored.
    TCalcPeriod PeriodUnder(int norm) const;

    // ---- lookups -------------------------------------------------------------------------------
    // The country of the station named by the current building of the data module (not
    // necessarily this one); empty when that station is unknown.
    static std::string StationText();
    // One value of MinergiePWetter (index from 0); 0 past its end.
    long double MinergiePWetterValue(int index) const;
    // Sum of the heated zones' heating powers [W].
    long double TotalHeatingPower(const TCalcPass &context) const;
    // The heated zones among the active direct children, in child order.
    TElementList HeatedZones() const;
    // A child of that kind, or of a kind derived from it, active or in the trash.
    bool HasChildOfClass(TElementType kind) const;

    // ---- UK SBEM -------------------------------------------------------------------------------
    // Default psi [W/(mK)] of junction position 0..14 (0..6 with metal cladding, 7 none, 8..14
    // without), halved when the position's MCRMA flag is 1; 0 for 7 and outside 0..14.
    long double DefaultJunctionPsi(int position) const;
    // Takes the same positions 0 to 14 as DefaultJunctionPsi, for places that need the value as
    // text.
    std::string DefaultJunctionPsiText(int position) const;
    // Index of the stored identifier in its NCM table; notFound set (index 0) when unknown.
    int GetSBEMBldTypeIndex(bool &notFound) const;
    // The index alone does not reveal an unknown identifier, since 0 is also the first valid
    // entry; notFound has to be looked at. CheckSelf does so for this index and the building type.
    int GetSBEMComplianceIndex(bool &notFound) const;
    // Reports the location as stored, even if the compliance document does not allow it; the
    // replacement is made in ResolveSBEMCodes.
    int GetSBEMWeatherIndex(bool &notFound) const;
    // As with the weather, this is the stored stage before any replacement.
    int GetSBEMBRStageIndex(bool &notFound) const;
    int GetSBEMBRS6BTypeIndex(bool &notFound) const;
    // Looks up a property that holds text, so an unusual stored value shows up as notFound rather
    // than as a wrong number.
    int GetSBEMElecPowerFactorIndex(bool &notFound) const;
    // The stored SBEM codes as indexes of their tables, a weather location or stage that the
    // compliance document does not allow replaced by the document's default (and flagged);
    // the properties are not changed.
    struct TSBEMCodes {
        // The five indexes count from 0 and start at 0, so they have to be read together with the
        // flags below to tell the first table entry from an unknown code.
        int Compliance = 0;
        int Weather = 0;
        int Stage = 0;
        int S6BType = 0;
        int PowerFactor = 0;
        // There are two sorts of flag. NotFound means the stored code is not in its table;
        // Replaced means that the document's default stands in the index instead of what the
        // project stores.
        bool ComplianceNotFound = false;
        bool WeatherReplaced = false;
        bool StageReplaced = false;
        bool S6BTypeNotFound = false;
        bool PowerFactorNotFound = false;
    };
    // The compliance document has to be settled first, because the weather location and the stage
    // are judged against it. As the method is const, the replacement lives only in the returned
    // struct and the stored properties still show the user's choice.
    TSBEMCodes ResolveSBEMCodes() const;
    // Store the identifier of entry index of the table.
    void SetSBEMBldTypeIndex(int index, TSet flags = TSet::None);
    // A new document can make the stored weather location or stage one that it does not allow;
    // ResolveSBEMCodes deals with that when the codes are read.
    void SetSBEMComplianceIndex(int index, TSet flags = TSet::None);
    void SetSBEMWeatherIndex(int index, TSet flags = TSet::None);
    void SetSBEMBRS6BTypeIndex(int index, TSet flags = TSet::None);
    void SetSBEMBRStageIndex(int index, TSet flags = TSet::None);
    void SetSBEMElecPowerFactorIndex(int index, TSet flags = TSet::None);

    // The whole tree into the UK input file: the building's project properties, then its
    // systems and heated zones in the order of SBEMExportSteps.
    void WriteSBEM(TElement *context, TSBEMDataWriterCustom &writer) const override;
    // Writes the object of the building itself, which comes ahead of the steps listed by
    // SBEMExportSteps. The flag continueWalk is a reference, so the caller has to look at it after
    // the call.
    void WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                         bool &continueWalk) const override;
    // Receives one key and its value as text from the reader. Unlike the writing methods it is not
    // const, as it changes the building.
    void ReadSBEMProperty(const std::string &key, const std::string &value,
                          TSBEMDataReaderCustom &reader) override;
};

// The table default psi [W/(mK)] of junction position 0..14 (0..6 with metal cladding, 7 none,
// 8..14 without); 0 for 7 and outside.
long double SBEMJunctionDefaultPsi(int position);

// One step of the UK export after the building's own object: Element writes itself (and its
// subtree) with Context; a null Element stands for the object of the zones without HVAC system.
struct TSBEMExportStep {
    // Both pointers are borrowed from the element tree and own nothing; a list of steps is good
    // only as long as the elements it names exist. A null value here is meaningful and must be
    // tested before use.
    TElement *Element = nullptr;
    // For an HVAC system this is the first zone it serves, in whose context the system is written.
    TElement *Context = nullptr;
    // Compares the two pointers, so steps are equal when they name the same objects, not when two
    // elements merely have equal contents.
    bool operator==(const TSBEMExportStep &) const = default;
};
// PV, wind and CHP systems in child order; the solar collectors by the name of the hot-water
// system they feed (none first), then by their own name, each hot-water system just before its
// first collector; the other hot-water systems in child order; the heated zones by the name of
// their HVAC system (none first, after the no-HVAC object), then by their own name, each HVAC
// system just before its first zone with that zone as context. Names compare with ASCII case
// folded. A collector feeding an element that is not one of the building's hot-water systems
// counts as feeding none.
std::vector<TSBEMExportStep> SBEMExportSteps(const TElement &building);
// The hot-water systems and collectors of those steps, in their order.
std::vector<TElement *> SBEMHotWaterOrder(const TElement &building);

// The building a calculation reads: in a calculation pass, the pass's own; outside one, the data
// module's current building. nullptr when there is none (or its root is not of the building
// class).
const TElemBuilding *CurrentBuilding();

// The building category 1..6 of a legacy building-category code; 0 for any other code.
int ConvertLegacyBuildingCategory(int code);

// Reads the element blocks of another project's building block into the building, up to the
// block's END; throws Error on an unknown element keyword (what was read so far stays).
void LoadChildElements(TElemBuilding &building, TLineSource &file);

} // namespace calv
