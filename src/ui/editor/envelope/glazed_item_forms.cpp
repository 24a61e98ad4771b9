/*
 * Lays out two element editors, one for a wall behind a translucent cover and one for a window
 * with air drawn through it, and ties their inputs to element properties. The constructors create
 * the widgets and the bindings, so an ordinary input needs no further code. SetElement adds the
 * shading, which depends on the concrete element type. UpdateDependent recomputes the read-only
 * results from the element and writes nothing to it. The wall's choice between a fixed and a
 * calculated U has no binding: LoadOwnControls shows it, UValueChanged and EditMaterials store it.
 */
#include "ui/editor/envelope/glazed_item_forms.h"

#include "core/toolbox/helpers.h"
#include "envelope/air_collector.h"
#include "envelope/ti_wall.h"
#include "refdata/glazing.h"
#include "ui/editor/envelope/form_widgets.h"

#include <QGridLayout>
#include <QGroupBox>

namespace calv::ui {

namespace {

using TI = TElemItemIsolatedWall;
using WC = TElemItemWinColl;

// label and input on a row of the grid.
void Row(QGridLayout &grid, int &row, QLabel *label, QWidget *input) {
    // Wrapping keeps the long French captions from forcing column 0 wide.
    label->setWordWrap(true);
    grid.addWidget(label, row, 0);
    // The counter moves on only here, after the label has used it, so both widgets share a row and
    // the caller's row then points at the next free one.
    grid.addWidget(input, row++, 1);
}

long double UxbxArea(const TElement &e, long double itemArea) {
    return RoundTo(e.MeanU() * e.MeanReductionFactor() * itemArea, 2);
}

} // namespace

// ---- transparent-insulation wall ----------------------------------------------------------------

TfmItemIsolatedWall::TfmItemIsolatedWall(TEditorContext &context, QWidget *parent)
    : TfmShadedItem(context, parent, "fmItemIsolatedWall") {
    resize(680, 640);
    // The maker gives its widgets this page as parent, so Qt deletes them with the page and the
    // form's pointers own nothing.
    const TMake m{ts__General};
    auto *grid = new QGridLayout(ts__General);
    int row = 0;
    // The cover is the element's second glazing, hence GetGlazing2 and SetGlazing2. The casts in
    // both lambdas are unchecked and rely on this form being given a TElemItemIsolatedWall.
    const TGlazingRow cover = AddGlazingRow(
        *grid, row++, ts__General, "la__TIGlz_Type2",
        "Type d'isolation translucide:", "lcGlz_Type2", "bbSearchGlz", "bbShowGlazing",
        GlzTranslucentInsulation,
        [](const TElement &e) { return static_cast<const TI &>(e).GetGlazing2(); },
        [](TElement &e, const TGlazing *g, TSet f) {
            static_cast<TI &>(e).SetGlazing2(g, false, f);
        });
    // Kept as members under the names the combo and buttons also carry as object names.
    lcGlz_Type2 = cover.Combo;
    bbSearchGlz = cover.Search;
    bbShowGlazing = cover.Show;

    // This form writes the full values, not the shown digits.
    const auto bind = [&](auto id, TNumericField *edit, QLabel *label) {
        // Shared by the wall's real-valued inputs that have a label; enU_Value1 is bound
        // separately further down because the radio buttons serve as its caption.
        Bind(id, edit).Label(label).Unrounded();
    };
    enArea_B = m.Number("enArea_B", -2, TValueRange::vrPositiveOrNull);
    QLabel *l = m.Label("la__TIArea_B", "Surface  [m²]");
    Row(*grid, row, l, enArea_B);
    bind(TI::Area_B, enArea_B, l);
    // Percent scales by 100: a stored frame fraction of 0.3 appears as 30.
    enFrm_Fraction2 = m.Percent("enFrm_Fraction2");
    l = m.Label("la__TIFrm_Fraction2", "Fraction de cadre [%]");
    Row(*grid, row, l, enFrm_Fraction2);
    bind(TI::Frm_Fraction2, enFrm_Fraction2, l);
    enFrm_U_Value2 = m.Number("enFrm_U_Value2", -2, TValueRange::vrPositiveOrNull);
    l = m.Label("la__TIFrm_U_Value2", "Coefficient U cadre [W/m²K]");
    Row(*grid, row, l, enFrm_U_Value2);
    bind(TI::Frm_U_Value2, enFrm_U_Value2, l);

    auto *bridge = m.Make<QGroupBox>("gb__TIBridge", "Pont thermique linéaire ou ponctuel: ");
    // A second maker, so that the bridge inputs become children of the group box and not of the
    // page; the box also has its own grid and row counter.
    const TMake b{bridge};
    auto *bridgeGrid = new QGridLayout(bridge);
    int bridgeRow = 0;
    enLength2 = b.Number("enLength2", -2, TValueRange::vrPositiveOrNull);
    l = b.Label("la__TILength2", "Longueur [m] ou nombre");
    Row(*bridgeGrid, bridgeRow, l, enLength2);
    bind(TI::Length2, enLength2, l);
    enU_Value_Lin2 = b.Number("enU_Value_Lin2", -2, TValueRange::vrPositiveOrNull);
    l = b.Label("la__TIU_Value_Lin2", "Coeff. linéique Psi [W/m·K]");
    Row(*bridgeGrid, bridgeRow, l, enU_Value_Lin2);
    bind(TI::U_Value_Lin2, enU_Value_Lin2, l);
    cbType_ThermalBriges = b.Combo("cbType_ThermalBriges");
    // Each entry carries its number as item data, so index 0 holds type 1 and index 4 holds type
    // 5. Index and type must not be mixed up.
    for (int i = 1; i <= 5; ++i)
        cbType_ThermalBriges->addItem(QString::number(i), i);
    l = b.Label("la__TIType_ThermalBriges", "Type: ");
    Row(*bridgeGrid, bridgeRow, l, cbType_ThermalBriges);
    Bind(TI::Type_ThermalBriges, cbType_ThermalBriges).Label(l);
    // Placed directly because Row only handles a label and input pair; the box spans columns 0 to
    // 3, and row has to be advanced by hand.
    grid->addWidget(bridge, row++, 0, 1, 4);

    enAbsorption = m.Percent("enAbsorption");
    l = m.Label("la__TIAbsorption", "Coeff. d'absorption du mur [%]");
    Row(*grid, row, l, enAbsorption);
    bind(TI::Absorption, enAbsorption, l);

    // The helper puts both radio buttons in the same box, which is what makes them exclude each
    // other in Qt.
    const TUValueGroup wall = MakeUValueGroup(m, "gb__TIUValue", "Coeff. U du mur [W/m²K]");
    rg__Fixe__u_value = wall.Fixed;
    rg__Calculated__u_value = wall.Calculated;
    enU_Value1 = wall.U;
    enU_Value1Calc = wall.UCalc;
    bbEditMaterials = wall.EditMaterials;
    connect(bbEditMaterials, &QPushButton::clicked, this, &TfmItemIsolatedWall::EditMaterials);
    // The fixed U can be typed only while the element's flag is 0; with calculated U it stays
    // visible but locked.
    Bind(TI::U_Value, enU_Value1).Unrounded().EnabledWhen([](const TElement &e) {
        return e.Get(TI::U_Element_calculated) == 0;
    });
    // Typing a U does more than the binding's write: UValueChanged also stores the flag and
    // applies the layers again.
    OnNumberEdited(*enU_Value1, this, [this] { UValueChanged(); });
    // The signal is clicked and not toggled, because setChecked in LoadOwnControls emits toggled
    // but not clicked. Loading an element therefore doesn't write back to it.
    connect(rg__Fixe__u_value, &QRadioButton::clicked, this, &TfmItemIsolatedWall::UValueChanged);
    connect(rg__Calculated__u_value, &QRadioButton::clicked, this,
            &TfmItemIsolatedWall::UValueChanged);
    grid->addWidget(wall.Box, row++, 0, 1, 4);

    // These three have no binding; UpdateDependent fills them.
    encoeff_k_global1 = m.Display("encoeff_k_global1", -2);
    encoeff_k_global2 = m.Display("encoeff_k_global2", -2);
    enUxbxarea = m.Display("enUxbxarea", -1);
    Row(*grid, row,
        m.Label("la__TIcoeff_k_global1",
                "Coeff. U global intérieur-extérieur de l'élément [W/m²K]"),
        encoeff_k_global1);
    Row(*grid, row,
        m.Label("la__TIcoeff_k_global2", "Coeff.U global surface absorbante-extérieur [W/m²K]"),
        encoeff_k_global2);
    Row(*grid, row, m.Label("la__TIUxbxarea", "Coeff. U x b x Surf. [W/K]"), enUxbxarea);
    // After the last Row call the counter names the empty row below the inputs; giving it the
    // stretch pushes the inputs to the top of the page.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
}

// The shading is bound here and not in the constructor. The two lambdas give the shared shading
// code access to methods of the concrete wall type.
void TfmItemIsolatedWall::SetElement(TElement &element) {
    TfmShadedItem::SetElement(element);
    BindShading(
        TI::Shd, [](const TElement &e) { return static_cast<const TI &>(e).GeometricShading(); },
        [](const TElement &e) { return static_cast<const TI &>(e).IsHorizontal(); });
}

// The radio buttons are set by hand from the stored flag: 0 checks the fixed one, other values the
// calculated one.
void TfmItemIsolatedWall::LoadOwnControls() {
    TfmShadedItem::LoadOwnControls();
    if (TElement *e = Element())
        (e->Get(TI::U_Element_calculated) == 0 ? rg__Fixe__u_value : rg__Calculated__u_value)
            ->setChecked(true);
}

void TfmItemIsolatedWall::UValueChanged() {
    // One button is enough to read the pair, since they exclude each other.
    const int calculated = rg__Fixe__u_value->isChecked() ? 0 : 1;
    // The full value: this form writes what was typed.
    const long double u = enU_Value1->Value();
    // Flag and U were copied from the controls beforehand, so the three steps below store what the
    // user saw even if a control is refreshed meanwhile.
    SetProps([&](TElement &e) {
        auto &wall = static_cast<TI &>(e);
        wall.Set(TI::U_Element_calculated, calculated, UserChange);
        wall.Set(TI::U_Value, u, UserChange);
        // Setting the info just read is not a no-op: it applies the layers again. It has to come
        // last so that this happens with the new flag and U already in place.
        wall.SetMaterialEditInfo(wall.GetMaterialEditInfo());
    });
}

void TfmItemIsolatedWall::EditMaterials() {
    // The cast gives null both when no element is set and when it is of another type, and the
    // editor then does not open.
    auto *wall = dynamic_cast<TI *>(Element());
    if (!wall)
        return;
    // Tells the shared construction code how to read and write this wall's layers and which
    // properties hold its flag, ventilation, Rsi and U. The same access must serve both the editor
    // and StoreConstruction below.
    const TConstructionAccess access{
        [](const TElement &x) { return static_cast<const TI &>(x).GetMaterialEditInfo(); },
        [](TElement &x, const TMaterialEditInfo &info) {
            static_cast<TI &>(x).SetMaterialEditInfo(info);
        },
        TI::U_Element_calculated,
        TI::VentilatedWall,
        TI::RsiNull,
        TI::U_Value,
        false};
    // RunConstruction is a public member handed on as the runner, so a caller can put its own in
    // place of the form's.
    const auto result =
        RunConstructionEditor(*wall, access, wall->AdjacencyKind(), RunConstruction);
    // Without a result the element stays untouched.
    if (!result)
        return;
    // Read only once the editor has returned, so the stored flag and U are those the form shows at
    // that point.
    const int calculated = rg__Fixe__u_value->isChecked() ? 0 : 1;
    const long double u = enU_Value1->Value();
    SetProps(
        [&](TElement &x) { StoreConstruction(x, access, *result, calculated, u, UserChange); });
}

void TfmItemIsolatedWall::UpdateDependent() {
    TfmShadedItem::UpdateDependent();
    auto *wall = dynamic_cast<TI *>(Element());
    if (!wall)
        return;
    const long double layersU = wall->LayersUValue();
    // A negative layers' U means there is none to show: -1 passes false as the second argument,
    // while 0 still counts as a value.
    enU_Value1Calc->ShowComputed(layersU, layersU >= 0);
    // The layers can be edited only while U is calculated from them.
    bbEditMaterials->setEnabled(wall->Get(TI::U_Element_calculated) != 0);
    // Argument 1 gives the U from inside to outside, argument 2 the one from the absorbing surface
    // to outside, as the two captions say.
    encoeff_k_global1->SetValue(wall->CoverUValue(1));
    encoeff_k_global2->SetValue(wall->CoverUValue(2));
    enUxbxarea->SetValue(UxbxArea(*wall, wall->ItemArea()));
}

// ---- window air collector -----------------------------------------------------------------------

TfmItemWinColl::TfmItemWinColl(TEditorContext &context, QWidget *parent)
    : TfmShadedItem(context, parent, "fmItemWinColl") {
    resize(680, 640);
    const TMake m{ts__General};
    auto *grid = new QGridLayout(ts__General);
    int row = 0;
    // Unlike the wall's helper this one does not ask for Unrounded, so the two forms differ in how
    // typed digits are stored.
    const auto bind = [&](PropId<Real> id, TNumericField *edit, QLabel *label) {
        Bind(id, edit).Label(label);
    };
    // Makes, labels, places and binds one input in a single call. Maker, grid and counter are
    // parameters so that the page and both panes can use it, each with its own row count.
    const auto number = [&](const TMake &w, QGridLayout &g, int &r, PropId<Real> id,
                            const char *name, const char *label, const char *text, bool percent) {
        TNumericField *edit =
            percent ? w.Percent(name) : w.Number(name, -2, TValueRange::vrPositiveOrNull);
        QLabel *l = w.Label(label, text);
        Row(g, r, l, edit);
        bind(id, edit, l);
        return edit;
    };
    enArea_B =
        number(m, *grid, row, WC::Area_B, "enArea_B", "la__WCArea_B", "Surface  [m²]", false);
    enAir_Flow_E = number(m, *grid, row, WC::Air_Flow_E, "enAir_Flow_E", "la__WCAir_Flow_E",
                          "Débit d'air [m³/h]", false);
    enThreshold = number(m, *grid, row, WC::Threshold, "enThreshold", "la__WCThreshold",
                         "Seuil d'intensité du rayonnement solaire [W/m²]", false);
    enCrtn_Fraction = number(m, *grid, row, WC::Crtn_Fraction, "enCrtn_Fraction",
                             "la__WCCrtn_Fraction", "Facteur de voilage [%]", true);
    enCrtn_Fraction->SetMaxValue(100);
    enAbsorption = number(m, *grid, row, WC::Absorption, "enAbsorption", "la__WCAbsorption",
                          "Coeff. d'absorption du store [%]", true);
    enAbsorption->SetMaxValue(100);
    // The labels are made inside number, which returns only the field, so they are looked up by
    // object name. A misspelt name silently leaves out the tooltip.
    const auto hint = [this](const char *label, const char *text) {
        if (auto *l = ts__General->findChild<QLabel *>(QString::fromLatin1(label)))
            l->setToolTip(QString::fromUtf8(text));
    };
    // By this rule 5 m² of collector give 400 m³/h.
    hint("la__WCAir_Flow_E", "Pour obtenir le débit, multiplier la surface par 80");
    hint("la__WCCrtn_Fraction", "Rideaux ou store intérieur");

    pcGlazings = new QTabWidget(ts__General);
    pcGlazings->setObjectName(QStringLiteral("pcGlazings"));
    grid->addWidget(pcGlazings, row++, 0, 1, 4);
    // Page is a reference to the form's own pointer, so assigning through it sets
    // ta__InternalWindow or ta__ExternalWindow even though the loop variable is const.
    struct TPane {
        QWidget *&Page;
        const char *Name, *Caption;
    };
    // The order of this list is the order of the tabs, and both pages must exist before the blocks
    // below build layouts on them.
    for (const TPane &p :
         {TPane{ta__InternalWindow, "ta__InternalWindow", "Fenêtre intérieure:"},
          TPane{ta__ExternalWindow, "ta__ExternalWindow", "Fenêtre extérieure:"}}) {
        p.Page = new QWidget(pcGlazings);
        p.Page->setObjectName(QString::fromLatin1(p.Name));
        pcGlazings->addTab(p.Page, QString::fromUtf8(p.Caption));
    }
    // Both panes take glazings of the window kind only.
    {
        const TMake w{ta__InternalWindow};
        auto *pane = new QGridLayout(ta__InternalWindow);
        int r = 0;
        const TGlazingRow inner = AddGlazingRow(
            *pane, r++, ta__InternalWindow, "la__WCGlz_Type", "Type de vitrage:", "lcGlz_Type",
            "bbSearchGlz", "bbShowGlazing", GlzWindow,
            [](const TElement &e) { return static_cast<const WC &>(e).GetGlazing(); },
            [](TElement &e, const TGlazing *g, TSet f) {
                static_cast<WC &>(e).SetGlazing(g, false, f);
            });
        // The inner pane edits the element's first glazing and the properties without a 2, apart
        // from the widget name enLength1, which goes with WC::Length.
        lcGlz_Type = inner.Combo;
        bbShowGlazing = inner.Show;
        enFrm_Fraction = number(w, *pane, r, WC::Frm_Fraction, "enFrm_Fraction",
                                "la__WCFrm_Fraction", "Fraction de cadre [%]", true);
        enFrm_U_Value = number(w, *pane, r, WC::Frm_U_Value, "enFrm_U_Value", "la__WCFrm_U_Value",
                               "Coefficient U cadre [W/m²K]", false);
        enLength1 =
            number(w, *pane, r, WC::Length, "enLength1", "la__WCLength1", "Longueur [m]", false);
        enU_Value_Lin = number(w, *pane, r, WC::U_Value_Lin, "enU_Value_Lin", "la__WCU_Value_Lin",
                               "Coeff.linéique Psi [W/m·K]", false);
        pane->setRowStretch(r, 1);
    }
    {
        const TMake w{ta__ExternalWindow};
        auto *pane = new QGridLayout(ta__ExternalWindow);
        int r = 0;
        // The outer pane repeats the label names of the inner one, since a name carries the
        // dictionary key and the captions are the same. Its inputs have names ending in 2. A
        // lookup by label name from ts__General is therefore ambiguous for these labels.
        const TGlazingRow outer = AddGlazingRow(
            *pane, r++, ta__ExternalWindow, "la__WCGlz_Type", "Type de vitrage:", "lcGlz_Type2",
            "bbSearchGlz2", "bbShowGlazing2", GlzWindow,
            [](const TElement &e) { return static_cast<const WC &>(e).GetGlazing2(); },
            [](TElement &e, const TGlazing *g, TSet f) {
                static_cast<WC &>(e).SetGlazing2(g, false, f);
            });
        lcGlz_Type2 = outer.Combo;
        bbShowGlazing2 = outer.Show;
        enFrm_Fraction2 = number(w, *pane, r, WC::Frm_Fraction2, "enFrm_Fraction2",
                                 "la__WCFrm_Fraction", "Fraction de cadre [%]", true);
        enFrm_U_Value2 = number(w, *pane, r, WC::Frm_U_Value2, "enFrm_U_Value2",
                                "la__WCFrm_U_Value", "Coefficient U cadre [W/m²K]", false);
        enLength2 =
            number(w, *pane, r, WC::Length2, "enLength2", "la__WCLength1", "Longueur [m]", false);
        enU_Value_Lin2 = number(w, *pane, r, WC::U_Value_Lin2, "enU_Value_Lin2",
                                "la__WCU_Value_Lin", "Coeff.linéique Psi [W/m·K]", false);
        pane->setRowStretch(r, 1);
    }
    // The form opens on the inner window.
    pcGlazings->setCurrentIndex(0);

    encoeff_k_global = m.Display("encoeff_k_global", -2);
    enUxbxarea = m.Display("enUxbxarea", -1);
    Row(*grid, row, m.Label("la__WCcoeff_k_global", "Coef U global de la fenêtre [W/m²K]"),
        encoeff_k_global);
    Row(*grid, row, m.Label("la__WCUxbxarea", "Coeff. U x b x Surf. [W/K]"), enUxbxarea);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
}

// Same arrangement as for the wall, with the collector's own shading property and geometry.
void TfmItemWinColl::SetElement(TElement &element) {
    TfmShadedItem::SetElement(element);
    BindShading(
        WC::Shd, [](const TElement &e) { return static_cast<const WC &>(e).GeometricShading(); },
        [](const TElement &e) { return static_cast<const WC &>(e).IsHorizontal(); });
}

void TfmItemWinColl::UpdateDependent() {
    TfmShadedItem::UpdateDependent();
    // The results are left as they are when there is no collector to compute them from.
    auto *collector = dynamic_cast<WC *>(Element());
    if (!collector)
        return;
    encoeff_k_global->SetValue(collector->GlobalUValue());
    // The same product as in the wall form, taken over the collector's item area.
    enUxbxarea->SetValue(UxbxArea(*collector, collector->ItemArea()));
}

} // namespace calv::ui
