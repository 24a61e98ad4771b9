#pragma once
// The building's editor: the container editor with the address, calculation-options, Minergie
// P, Italian report, Ticino declaration, form G and SBEM junction pages. What is shown follows
// BuildingView (building_view.h); every input is a binding; the handlers below are the few
// actions that are more than one property's write-back.
#include "ui/editor/building/building_view.h"
#include "ui/editor/container_form.h"
#include "ui/editor/junction_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <array>

namespace calv::ui {

class TfmBuilding : public TfmElementContainer {
    Q_OBJECT
public:
    explicit TfmBuilding(TEditorContext &context, QWidget *parent = nullptr);

    void UpdateDependent() override;
    void AfterTranslate(int language) override;

    TElemBuilding *Building() const;
    // The report options the pages follow (the data module's).
    static TReportOptions Options();

    // The author block of the thermal proof, in block order.
    void LoadAuthorBlock();
    void SaveAuthorBlock();
    void ClearAuthorBlock();
    // Opens the efficiency picker of the edit (0 production, 1 regulation, 2 distribution,
    // 3 emission).
    void PickEfficiency(int which);

    // Pages.
    QWidget *ts__AddressPage, *ts__CalcOptions, *ts__MinergieP, *ts__Legge10, *ts__TiDeclaration,
        *ts__GFormular, *tsSBEM__ThermalBridges;
    QStackedWidget *pcCalcOptions, *pcChoiceProcedure;
    QWidget *tsCalcOptionsOthers, *tsCalcOptionsSBEM, *tsSolSTD, *tsSolCalc;
    // Address page.
    QGroupBox *gbAddr1, *gbAddr2, *gbAddr3, *gbAddr4;
    QWidget *paAddr1Top, *paAddr1DGLS, *paAddr1SBEM;
    QLineEdit *edName_Bat, *edBatCity, *edBatCity1;
    QComboBox *lcComune;
    QLabel *DBProvincia;
    std::array<QLineEdit *, 8> AuthorEdits{};
    QPushButton *bb__load, *bb__save, *bb__clear;
    // Options.
    QPlainTextEdit *meCommentText;
    QComboBox *cb_First__Months, *cb_Last__Months, *cb__Cat_Trv, *cbMeteoCountry, *cbStation;
    QLabel *la__Begin, *la__End, *laComment, *laTe_min, *laTem, *laAltitude;
    QGroupBox *gb__Type_Periode, *rg__Type_Perf;
    QCheckBox *ck__Solar_Heating, *cb__Before1990, *cbbLuxembourg;
    TNumericField *enT_Init, *EnRotation, *enF_Utile, *enAltitude, *enSoil_Cond;
    // Minergie P.
    std::array<TNumericField *, 12> enMin{};
    TNumericField *enExtTemp1, *enExtTemp2;
    // SBEM.
    QComboBox *cbSBEMBatType, *cbSBEMCompliance, *cbSBEMBRS6BType, *cbSBEMWeather;
    QGroupBox *rgSBEMElecPowerFactor, *rgSBEMBRStage;
    QButtonGroup *grSBEMElecPowerFactor, *grSBEMBRStage;
    QCheckBox *ck__SBEMBRS6NVCredit, *ck__SBEMBRS6AccredConst, *ck__SBEMGlobalPsiValuesChecked;
    // Junctions by row: [0] with metal cladding, [1] without.
    TJunctionGrid Junctions{};
    // Italian pages.
    QLabel *laPuissanceHeat, *laPuissanceHeat2, *laUNIRend100, *laUNIRend30, *laUNIRendGlobal;
    std::array<TNumericField *, 4>
        SeasonalEfficiencies{}; // production, regulation, distribution, emission
    TNumericField *enUNIPotUtile, *meUNIGradi;
    // Ticino and form G.
    QButtonGroup *grTIEsigenze;
    QGroupBox *rg__E2_1, *rg__E2_19;
    QCheckBox *ck__E2_a, *ck__E2_21;
    std::array<QCheckBox *, 6> FormGPairs{}; // E2_5, E2_6, E2_12, E2_13, E2_16, E2_17
    TNumericField *enSurfCapt2, *enElectricHeatingPourc, *enVentilationElectricNeeds,
        *enRenewableContribution;
    QLabel *laN_Permis;

protected:
    void DefineToolbars() override;
    void ListChanged() override;
    void LoadOwnControls() override;

private:
    void BuildAddressPage();
    void BuildOptionsPage();
    void BuildMinergiePPage();
    void BuildSBEMOptions();
    void BuildJunctionPage();
    void BuildItalianPages();
    void BuildTicinoPage();
    void BuildFormGPage();
    void FillRegions();
    void RefillStations(const QString &region);
    void RegionChanged();
    void StationChanged();
    void RebuildSBEMLists();
    void ShowItalianFigures();
    void ShowClimate();
    // The note that the coloured inputs are fixed by the standard, or nothing.
    void ShowComment(bool shown);
    void SetPageShown(QWidget *page, bool shown);
    void PairClicked(int pair);
};

// The region (climatic region of the station list) of the building's station; empty when the
// station is not in the list.
std::string RegionOfStation(const TElemBuilding &building);

} // namespace calv::ui
