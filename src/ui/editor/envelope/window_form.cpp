/*
 * Edits a window: its glazing, frame, spacer, heating element, national inputs and shading, with
 * the resulting U-values and limit warnings, and prints it as a sheet. The constructor lays out
 * the general page and binds its inputs before there is an element, so whatever depends on the
 * norm or the element is passed as a condition to be evaluated later. SetElement then supplies the
 * element and the queries the shading frame needs. UpdateDependent recomputes what follows from
 * the inputs: spacer texts, warning icons and results. PrintSheet gathers the stored values and
 * two shading drawings into a document for the preview.
 */
#include "ui/editor/envelope/window_form.h"

#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "envelope/envelope.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "refdata/ncm.h"
#include "reports/printed_sheet.h"
#include "ui/editor/envelope/form_widgets.h"
#include "ui/editor/envelope/shading_drawing.h"
#include "ui/editor/envelope/shading_frame.h"
#include "ui/editor/envelope/window_logic.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

using W = TElemItemWindow;

// Without services the family is 0. The norm is looked up on each call, so conditions built on it
// follow a change of norm.
int Family() {
    return HasServices() ? NormFamilyOf(Services().NormIndex()) : 0;
}

// Null when the parent is missing or is not an envelope element; UpdateDependent then shows no
// warning icon.
const TElemEnveloppe *EnvelopeOf(const TElement &window) {
    return dynamic_cast<const TElemEnveloppe *>(window.Parent());
}

// The Italian hint: the key's text, " U < ", the limit and its unit.
QString LimitHint(const char *key, const char *french, long double limit) {
    // The key is translated when services exist; otherwise the French text stands in. A limit of
    // 1.8 gives the text, a line break and "U < 1.8  [W/m²K]".
    const std::string text = HasServices() ? Services().TranslateKey(key, french) : french;
    return QString::fromStdString(text + "\nU < " + FloatToText(limit) + "  [W/m²K]");
}

} // namespace

TfmItemWindow::TfmItemWindow(TEditorContext &context, QWidget *parent)
    : TfmShadedItem(context, parent, "fmItemWindow") {
    resize(680, 640);
    // Runs once, before SetElement, so nothing in it may read a window directly.
    BuildGeneralPage();
}

TfmItemWindow::~TfmItemWindow() = default;

TElemItemWindow *TfmItemWindow::Window() const {
    // Null without an element or when the element is of another class, so callers test the result
    // before using it.
    return dynamic_cast<TElemItemWindow *>(Element());
}

void TfmItemWindow::BuildGeneralPage() {
    const TMake m{ts__General};
    auto *grid = new QGridLayout(ts__General);
    // Counts the grid rows as they are filled; each block takes the next one, so a new input can
    // be inserted without renumbering those below.
    int row = 0;
    m_glazing = AddGlazingRow(
        *grid, row++, ts__General, "la__WinGlz_Type", "Type de vitrage:", "lcGlz_Type",
        "bbSearchGlz", "bbShowGlazing", GlzWindow,
        [](const TElement &e) { return static_cast<const W &>(e).GetGlazing(); },
        [](TElement &e, const TGlazing *g, TSet f) {
            // The static casts here and in the other callbacks of this form rely on the edited
            // element being a window; nothing checks it at this point.
            static_cast<W &>(e).SetGlazing(g, false, f);
        });
    // These members are aliases for the widgets in m_glazing, not further widgets.
    lcGlz_Type = m_glazing.Combo;
    bbSearchGlz = m_glazing.Search;
    bbShowGlazing = m_glazing.Show;

    // Captures row by reference and advances it, so it can be mixed with blocks that place their
    // widgets themselves and use row++.
    const auto row2 = [&](QLabel *label, QWidget *input, QWidget *extra = nullptr) {
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    // Lambdas rather than plain flags, because the answer is needed at each refresh and not at the
    // time the page is built.
    const auto uk = [](const TElement &) { return Family() == FamilySbem; };
    const auto notUk = [](const TElement &) { return Family() != FamilySbem; };
    // Type 0 means that the frame fraction and the edge length are typed in; the other types bring
    // their own values, which are shown as text.
    const auto userSpacer = [](const TElement &e) { return e.Get(W::TypeIntercalaire) == 0; };

    auto *laArea = m.Label("la__WinArea_B", "Surface  [m²]");
    enArea_B = m.Number("enArea_B", -2, TValueRange::vrPositiveOrNull);
    row2(laArea, enArea_B);
    Bind(W::Area_B, enArea_B).Label(laArea);
    auto *laNb = m.Label("la__WinNbObjects", "Nb d'éléments (min 1):");
    laNb->setToolTip(QString::fromUtf8("Dans les calculs la surface et la longueur de fenêtre "
                                       "introduite sont multipliés par cette valeur"));
    enNbObjects = m.Number("enNbObjects", -2, TValueRange::vrPositive);
    row2(laNb, enNbObjects);
    Bind(W::NbObjects, enNbObjects).Label(laNb);

    auto *laFrame = m.Label("la__WinFrm_Fraction", "Fraction de cadre [%]");
    enFrm_Fraction = m.Number("enFrm_Fraction", -2, TValueRange::vrPositiveOrNull);
    // The fraction is stored as a part of one and typed in percent: 0.25 shows as 25.
    enFrm_Fraction->SetScaleValue(100);
    // Starts empty and shares a cell with the input. The binding shows the input for typed values,
    // UpdateDependent shows this text for a standard spacer.
    laFrm_Fraction = m.Label("laFrm_Fraction", "");
    auto *frame = new QHBoxLayout;
    frame->addWidget(enFrm_Fraction);
    frame->addWidget(laFrm_Fraction);
    grid->addWidget(laFrame, row, 0);
    grid->addLayout(frame, row++, 1);
    Bind(W::Frm_Fraction, enFrm_Fraction).Unrounded().ShownWhen(userSpacer);
    laCrtn_Fraction = m.Label("la__WinCrtn_Fraction", "Facteur de voilage [%]");
    laCrtn_Fraction->setToolTip(QString::fromUtf8(
        "Store vénitien blanc: absorption 0.1, transmission 0.05, facteur 0.25 intérieur, "
        "0.10 extérieur\nRideau blanc: absorption 0.1, transmission 0.5, facteur 0.65 "
        "intérieur, 0.55 extérieur\nTissu coloré: absorption 0.3, transmission 0.1, facteur "
        "0.42 intérieur, 0.17 extérieur"));
    enCrtn_Fraction = m.Number("enCrtn_Fraction", -2, TValueRange::vrPositiveOrNull);
    // Percent on screen, a part of one in the element, as for the frame fraction.
    enCrtn_Fraction->SetScaleValue(100);
    row2(laCrtn_Fraction, enCrtn_Fraction);
    Bind(W::Crtn_Fraction, enCrtn_Fraction).Label(laCrtn_Fraction).Unrounded().ShownWhen(notUk);
    auto *laFrmU = m.Label("la__WinFrm_U_Value", "Coeff. U cadre [W/m²K]");
    enFrm_U_Value = m.Number("enFrm_U_Value", -2, TValueRange::vrPositiveOrNull);
    row2(laFrmU, enFrm_U_Value);
    Bind(W::Frm_U_Value, enFrm_U_Value).Label(laFrmU).Unrounded();

    // Glazing spacer.
    auto *spacer = m.Make<QGroupBox>("gb__WinSpacer", "Intercalaire du vitrage: ");
    const TMake s{spacer};
    auto *spacerGrid = new QGridLayout(spacer);
    // The ids 0 to 3 are the stored spacer types, and id 0 is the one userSpacer tests for, so the
    // order of the table below must stay as it is.
    grIntercalaire = new QButtonGroup(spacer);
    const char *spacers[][2] = {{"rb__WinSpacer0", "Valeurs saisies"},
                                {"rb__WinSpacer1", "Cadre 25 %, 2.5 m par m²"},
                                {"rb__WinSpacer2", "Cadre 30 %, 4 m par m²"},
                                {"rb__WinSpacer3", "Cadre 35 %, 6 m par m²"}};
    for (int i = 0; i < 4; ++i) {
        auto *b = s.Make<QRadioButton>(spacers[i][0], spacers[i][1]);
        grIntercalaire->addButton(b, i);
        // Fills two columns row by row: button 3 lands in row 1, column 1. The inputs that follow
        // therefore start at row 2.
        spacerGrid->addWidget(b, i / 2, i % 2);
    }
    Bind(W::TypeIntercalaire, grIntercalaire);
    auto *laLength = s.Label("la__WinLength1", "Longueur [m]");
    enLength1 = s.Number("enLength1", -2, TValueRange::vrPositiveOrNull);
    // The same pairing as for the frame fraction: either the length input or this text is visible.
    laLength1 = s.Label("laLength1", "");
    spacerGrid->addWidget(laLength, 2, 0);
    auto *length = new QHBoxLayout;
    length->addWidget(enLength1);
    length->addWidget(laLength1);
    spacerGrid->addLayout(length, 2, 1);
    Bind(W::Length, enLength1).Unrounded().ShownWhen(userSpacer);
    auto *laPsi = s.Label("la__WinU_Value_Lin", "Coeff. linéique Psi [W/m·K]");
    enU_Value_Lin = s.Number("enU_Value_Lin", -2, TValueRange::vrPositiveOrNull);
    spacerGrid->addWidget(laPsi, 3, 0);
    spacerGrid->addWidget(enU_Value_Lin, 3, 1);
    Bind(W::U_Value_Lin, enU_Value_Lin).Label(laPsi).Unrounded();
    // The numbers 1 to 5 serve both as the text and as the data of the entries.
    cbType_ThermalBriges = s.Combo("cbType_ThermalBriges");
    for (int i = 1; i <= 5; ++i)
        cbType_ThermalBriges->addItem(QString::number(i), i);
    spacerGrid->addWidget(cbType_ThermalBriges, 3, 2);
    // Kept and stored, never shown.
    Bind(W::Type_ThermalBriges, cbType_ThermalBriges).ShownWhen([](const TElement &) {
        return false;
    });
    grid->addWidget(spacer, row++, 0, 1, 4);

    // Heating element.
    ck__Heating_Elem_win = m.Make<QCheckBox>("ck__Heating_Elem_win", "&Element chauffant");
    ck__Heating_Elem_win->setToolTip(
        QString::fromUtf8("Une fenêtre est considérée comme 'chauffante' lorsqu'un\n"
                          "élément chauffant est placé le long de la fenêtre"));
    grid->addWidget(ck__Heating_Elem_win, row++, 0, 1, 2);
    Bind(W::Heating_Elem, ck__Heating_Elem_win).ShownWhen(notUk);
    const THeatingPanel heating = MakeHeatingPanel(
        ts__General, {"la__WinU_Value_ElemInt", "la__WinElemHtg_RelPWr", "la__WinHeat_Max_Temp",
                      "Température de départ maximale (SIA) [°C]"});
    heating.LaElemInt->setToolTip(QString::fromUtf8("Qui correspond à 1/Ri"));
    paHeating = heating.Panel;
    enU_Value_ElemInt = heating.ElemInt;
    enElemHtg_RelPWr = heating.RelPwr;
    enHeat_Max_Temp = heating.MaxTemp;
    // The two conditions separate the SIA family from the remaining ones. Both are false for SBEM,
    // where UpdateDependent hides the panel as a whole.
    BindHeatingPanel<W>(
        Bindings(), heating, [](const TElement &) { return Family() == FamilySia; },
        [](const TElement &) { return Family() != FamilySia && Family() != FamilySbem; });
    grid->addWidget(paHeating, row++, 0, 1, 4);

    // Italian and UK inputs.
    auto *laPerm = m.Label("la__UNIPermSerr", "Permeabilita serrature");
    cb__UNIPermSerr = m.Combo("cb__UNIPermSerr");
    const char *permeabilities[] = {"Non classificato", "Bassa permeabilità", "Media permeabilità",
                                    "Alta permeabilità"};
    // The entry's data is its position plus one, so "Non classificato" stands for 1 and "Alta
    // permeabilità" for 4.
    for (int i = 0; i < 4; ++i)
        cb__UNIPermSerr->addItem(QString::fromUtf8(permeabilities[i]), i + 1);
    row2(laPerm, cb__UNIPermSerr);
    Bind(W::UNIPermSerr, cb__UNIPermSerr).Label(laPerm).ShownWhen([](const TElement &) {
        return Family() == FamilyItalian;
    });
    auto *laShadSys = m.Label("la__SBEMWindShadSys", "Shading system");
    cbSBEMWindShadSys = m.Combo("cbSBEMWindShadSys");
    // The entries come from the reference list, each with its code as data, so the texts are not
    // repeated here.
    for (const NCMOption &o : FillNCMSolarProtectionList())
        cbSBEMWindShadSys->addItem(QString::fromStdString(o.text), o.code);
    row2(laShadSys, cbSBEMWindShadSys);
    // Bound through the window's own getter and setter instead of a typed property, as the choice
    // is exchanged as an index.
    BindIndex(
        W::SBEMWindShadSys.Index, cbSBEMWindShadSys,
        [](const TElement &e, bool &nf) {
            return static_cast<const W &>(e).GetSBEMWindShadSysIndex(nf);
        },
        [](TElement &e, int i, TSet f) { static_cast<W &>(e).SetSBEMWindShadSysIndex(i, f); })
        .Label(laShadSys)
        .ShownWhen(uk);
    ck__SBEMDisplayWindow = m.Make<QCheckBox>("ck__SBEMDisplayWindow", "Display window");
    grid->addWidget(ck__SBEMDisplayWindow, row++, 0, 1, 2);
    Bind(W::SBEMDisplayWindow, ck__SBEMDisplayWindow).ShownWhen(uk);
    auto *laRatio = m.Label("la__SBEMWindowRatio", "Ratio between area");
    enSBEMWindowRatio = m.Number("enSBEMWindowRatio", 1, TValueRange::vrPositiveOrNull);
    // The ratio is at least 1, a tighter bound than the zero or more that the value range names.
    enSBEMWindowRatio->SetMinValue(1);
    row2(laRatio, enSBEMWindowRatio);
    Bind(W::SBEMWindowRatio, enSBEMWindowRatio).Label(laRatio).ShownWhen(uk);

    // Results and icons.
    paInformation = new QWidget(ts__General);
    paInformation->setObjectName(QStringLiteral("paInformation"));
    const TMake r{paInformation};
    auto *info = new QGridLayout(paInformation);
    info->setContentsMargins(0, 0, 0, 0);
    encoeff_k_global = r.Display("encoeff_k_global", -2);
    enUxbxarea = r.Display("enUxbxarea", -1);
    imSIA180 = Icon(r, "im__WinSIA180", "U trop grand, comfort pas garanti selon SIA180!");
    // The two Italian icons get no hint here, because theirs contains the limit and is written in
    // UpdateDependent. The SIA 180 hint is fixed.
    imUNICheck = Icon(r, "imUNICheck", "");
    imUNICheckGLZ = Icon(r, "imUNICheckGLZ", "");
    info->addWidget(r.Label("la__Wincoeff_k_global", "Coef U global de la fenêtre [W/m²K]"), 0, 0);
    info->addWidget(encoeff_k_global, 0, 1);
    info->addWidget(imSIA180, 0, 2);
    info->addWidget(imUNICheck, 0, 3);
    info->addWidget(imUNICheckGLZ, 0, 4);
    info->addWidget(r.Label("la__WinUxbxarea", "Coeff. U x b x Surf. [W/K]"), 1, 0);
    info->addWidget(enUxbxarea, 1, 1);
    grid->addWidget(paInformation, row++, 0, 1, 4);

    bb__Print = m.Make<QPushButton>("bb__Print", "&Imprimer");
    // Keeps the Enter key in one of the inputs from pressing this button when the form is shown as
    // a dialog.
    bb__Print->setAutoDefault(false);
    connect(bb__Print, &QPushButton::clicked, this, &TfmItemWindow::PrintSheet);
    grid->addWidget(bb__Print, row++, 0);
    // By now row is the first one after the last widget; stretching it keeps the inputs together
    // at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
}

void TfmItemWindow::SetElement(TElement &element) {
    // The base class takes the element first, so that the shading is bound on a form that already
    // has it.
    TfmShadedItem::SetElement(element);
    // The first query gives the shaded fraction calculated from the geometry; the second decides
    // between the page with fins and overhang and the one with four horizon angles.
    BindShading(
        W::Shd,
        [](const TElement &e) { return static_cast<const W &>(e).GeometricShadedFraction(); },
        [](const TElement &e) { return static_cast<const W &>(e).IsHorizontal(); });
}

void TfmItemWindow::LoadOwnControls() {
    TfmShadedItem::LoadOwnControls();
    // A model has no results of its own to show, so the panel is visible only for a window that is
    // not one.
    if (TElemItemWindow *w = Window())
        paInformation->setVisible(!w->IsModel());
}

// A model offers the variable mode regardless of what the base class would answer; for other
// windows, or without an element, the base class decides.
bool TfmItemWindow::ShowVariableShading() const {
    const TElement *e = Element();
    return (e && e->IsModel()) || TfmShadedItem::ShowVariableShading();
}

bool TfmItemWindow::SelectGlazing(const TGlazing *glazing) {
    // The list has to accept the glazing before it is stored. If there is no list or it refuses,
    // the window keeps its glazing and the caller gets false.
    if (!m_glazing.List || !m_glazing.List->Select(glazing))
        return false;
    StoreGlazing(m_glazing, glazing);
    return true;
}

// Runs after edits as well as after loading, so it sets each visibility both ways and does not
// count on the state left by the previous call.
void TfmItemWindow::UpdateDependent() {
    TfmShadedItem::UpdateDependent();
    TElemItemWindow *w = Window();
    if (!w)
        return;
    const int family = Family();
    // Standard spacers show the values they stand for in place of the inputs.
    const TSpacerShown spacer = SpacerShown(w->Get(W::TypeIntercalaire), w->Get(W::Area_B));
    laLength1->setVisible(spacer.Standard);
    laFrm_Fraction->setVisible(spacer.Standard);
    laLength1->setText(QString::fromStdString(FloatToText(RoundTo(spacer.EdgeLength, 2))));
    laFrm_Fraction->setText(QString::fromStdString(FloatToText(spacer.FramePercent)));
    ck__Heating_Elem_win->setVisible(family != FamilySbem);
    paHeating->setVisible(family != FamilySbem);

    // All three icons are hidden first, because the branches below only ever show the ones that
    // apply; otherwise a warning could remain after the value, the norm or the parent has changed.
    imSIA180->hide();
    imUNICheck->hide();
    imUNICheckGLZ->hide();
    if (const TElemEnveloppe *envelope = EnvelopeOf(*w)) {
        if (family == FamilyItalian) {
            const long double limit = w->ItalianULimit();
            // -1 means that there is nothing to report. Other values are the limit itself, which
            // goes into the hint before the icon is shown.
            if (limit != -1) {
                imUNICheck->setToolTip(
                    LimitHint("CheckLimiteItalie", "Valeur limite dépassé!", limit));
                imUNICheck->show();
            }
            const long double glazingLimit = w->ItalianWindowULimit();
            // A separate check with its own icon, so the window and its glazing can be flagged
            // independently of each other.
            if (glazingLimit != -1) {
                imUNICheckGLZ->setToolTip(LimitHint(
                    "CheckLimiteItalieGLZ", "Valeur limite vitrage dépassé!", glazingLimit));
                imUNICheckGLZ->show();
            }
        } else {
            // Outside the Italian family one icon is left, decided by the norm family, what the
            // envelope stands against and the window's mean U-value.
            imSIA180->setVisible(
                WindowComfortIcon(family, envelope->Get(TElemEnveloppe::Against_P), w->MeanU()));
        }
    }
    // Transmission coefficient times the mean reduction factor, rounded to two decimals: 0.8 ×
    // 3.456 = 2.7648 is passed on as 2.76.
    enUxbxarea->SetValue(RoundTo(w->MeanReductionFactor() * w->TransmissionCoefficient(), 2));
    encoeff_k_global->SetValue(w->MeanU());
}

namespace {

// Encodes the image in memory, without a temporary file. PNG data contains zero bytes; toStdString
// copies by length, so they do not cut the result short.
std::string Png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

void TfmItemWindow::PrintSheet() {
    const W *w = Window();
    // Printing needs the application's data module, not just any services, for the glazing names,
    // the header lines and the preview. Without it or without a window the click does nothing.
    auto *dm = HasServices() ? dynamic_cast<TdmCalvane *>(&Services()) : nullptr;
    if (!w || !dm)
        return;
    const TGlazing *glazing = w->GetGlazing();
    // A window may have no glazing; the norm name is then empty and the glazing is not
    // dereferenced.
    const TWindowSheet sheet =
        GatherWindowSheet(*w, glazing ? dm->Glazings().NormName(glazing->idNorme) : "");
    // The drawings of the shading page at the sheet's size: the plan plain, the profile with the
    // dimension being typed marked as on screen.
    const TShadingGeometry geometry = fr__Shadow->Geometry();
    TWindowSheetPage page;
    page.ProgramLine = dm->SoftwareLine(-1);
    page.FileLine = dm->ProjectFileLine(-1);
    page.PrintedAt =
        PrintedAtLine(TElement::Translate("WinSheetPrinted", "imprimé le:"), dm->Now());
    // The size is given twice and must agree: the drawing is laid out in pixels for 500 × 300, and
    // Picture paints it unscaled onto an image of the size it is told.
    page.PlanPng =
        Png(TfrShadow::Picture(PlanDrawing(geometry, 500, 300, TShadingInput::None), 500, 300));
    page.ProfilePng = Png(TfrShadow::Picture(
        ProfileDrawing(geometry, 500, 300, fr__Shadow->Highlighted()), 500, 300));
    // The form's part ends with the finished document; the data module's interface shows the
    // preview.
    dm->DataModuleUi().ShowReportPreview(WindowSheetDocument(sheet, page));
}

} // namespace calv::ui
