/*
 * Builds the tabbed editor form of a building and keeps it in step with the element being edited.
 * The constructor creates the pages once; most fields are tied to building properties through
 * bindings, while name, region, station and Italian town go through LoadOwnControls and handlers
 * of their own. Changes are written through SetProps or SetPropValue, and UpdateDependent then
 * writes the automatic values, asks BuildingView what the current norm shows, and sets pages,
 * panels, lists and computed labels from that. Page building must come first, since the later
 * steps use the widgets it stores in members. The climate, town and address data come from the
 * data module, and code here checks for its absence before using it.
 */
#include "ui/editor/building/building_form.h"

#include "building/italian.h"
#include "building/post_calc.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "refdata/meteo.h"
#include "refdata/ncm.h"
#include "ui/editor/building/efficiency_picker.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

namespace calv::ui {

namespace {

using B = TElemBuilding;

// Gives null when no services are registered or when they are of another type, so callers test the
// result first. They then leave their lists empty, keep what is displayed or return a default.
TdmCalvane *Dm() {
    return HasServices() ? dynamic_cast<TdmCalvane *>(&Services()) : nullptr;
}

// Captions in this file are UTF-8 literals with accents and symbols, so they have to pass through
// here; a Latin-1 conversion would garble "Bâtiment" or "ηp".
QString Q(const char *text) {
    return QString::fromUtf8(text);
}

// Returns the same pointer with its own type kept, so a widget can be created, named and stored in
// one expression. The names matter at run time: findChild looks up "la__MeteoCountry",
// "la__T_Init" and two of the SBEM check boxes by them, and a renamed widget would simply not be
// found.
template <class W> W *Named(W *w, const char *name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel *Label(QWidget *parent, const char *name, const char *text) {
    return Named(new QLabel(Q(text), parent), name);
}

// Creates a float field with the given decimals and range and nothing else: limits, scale and
// binding are left to the caller. Without a range argument negative input is allowed, as the
// temperatures and the rotation need.
TNumericField *Number(QWidget *parent, const char *name, int decimal,
                      TValueRange range = TValueRange::vrAll) {
    auto *n = Named(new TNumericField(parent), name);
    n->SetValueType(TValueType::vtFloat);
    n->SetDecimal(decimal);
    n->SetValueRange(range);
    return n;
}

// A page whose content scrolls; returns the content widget with a grid layout.
QWidget *ScrollPage(QWidget *page, const char *scrollName, QGridLayout *&grid) {
    // The page gets a margin-free layout holding the scroll area, and the content widget gets the
    // grid that is handed back through the reference. The content is the grid's parent, which is
    // why later code can reach it through grid->parentWidget() when it creates fields.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = Named(new QScrollArea(page), scrollName);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    grid = new QGridLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return content;
}

// Shortest decimal text of a value rounded half away from zero.
QString Shown(long double value, int decimals) {
    // Rounds first and converts after, so the text carries no more decimals than asked for. The
    // computed labels of the climate group and of the Italian pages go through here.
    return QString::fromStdString(FloatToText(RoundTo(value, decimals)));
}

// A radio group box: one button per caption, ids first, first + 1, …
QButtonGroup *RadioGroup(QGroupBox *box, std::initializer_list<const char *> captions, int first,
                         int columns = 1) {
    // Buttons fill the grid row by row. With four captions, first = 1 and columns = 2, the last
    // one has i = 3, so it gets id 4 and lands in row 1, column 1. The ids are what the binding
    // stores, so inserting a caption in the middle changes the meaning of saved values. columns
    // must be at least 1, because it is a divisor.
    auto *group = new QButtonGroup(box);
    auto *grid = new QGridLayout(box);
    int id = first;
    int i = 0;
    for (const char *caption : captions) {
        auto *b = new QRadioButton(Q(caption), box);
        group->addButton(b, id++);
        grid->addWidget(b, i / columns, i % columns);
        ++i;
    }
    return group;
}

// Rebuilds the buttons of a radio group box from an option list (ids: the entries' codes).
void FillRadioGroup(QGroupBox &box, QButtonGroup &group, const NCMOptionList &options,
                    int columns) {
    // buttons() returns a list by value, so taking members out of the group does not disturb the
    // loop. Deleting a button also takes it out of the box's layout, which leaves the grid empty
    // and ready to be filled again.
    for (QAbstractButton *b : group.buttons()) {
        group.removeButton(b);
        delete b;
    }
    // A widget can have one layout, so the grid of an earlier fill is used again and a new one is
    // made just for a box that has none. With an empty option list the box ends up without
    // buttons, which RebuildSBEMLists uses to clear it.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        grid = new QGridLayout(&box);
    int i = 0;
    for (const NCMOption &o : options) {
        auto *b = new QRadioButton(QString::fromStdString(o.text), &box);
        // The id is the option's code and not its position, so a stored code finds its button
        // through group.button(code) even when the list has gaps or another order.
        group.addButton(b, o.code);
        grid->addWidget(b, i / columns, i % columns);
        ++i;
    }
}

// The building stages in the language shown (the list names them in English).
void ShowStageNames(QButtonGroup &group) {
    // The id of a button is both the index into SBEMBRStageNames and the end of the translation
    // key: id 2 uses entry 2 and the key "SBEMBRStage_items_2". A button whose id lies outside the
    // table keeps the text it has. It has to run again after each refill of the group, because the
    // new buttons carry the list's own texts.
    for (QAbstractButton *b : group.buttons()) {
        const int id = group.id(b);
        if (id >= 0 && id < static_cast<int>(SBEMBRStageNames.size()))
            b->setText(QString::fromStdString(
                TElement::Translate("SBEMBRStage_items_" + std::to_string(id),
                                    std::string(SBEMBRStageNames[static_cast<std::size_t>(id)]))));
    }
}

// The one adapter from an option list to a combo box: item data = the entry's code.
void FillCombo(QComboBox &combo, const NCMOptionList &options) {
    // Clearing first makes a repeated call replace the list instead of extending it. Handlers must
    // read currentData() and not the row, since codes need not match positions.
    combo.clear();
    for (const NCMOption &o : options)
        combo.addItem(QString::fromStdString(o.text), o.code);
}

// Author block fields in block order: edit, label key, French caption, property.
struct TAuthorRow {
    // Plain literals and a property id, so the whole table can be constexpr; BuildAddressPage
    // turns each row into a label, an edit and a binding.
    const char *Edit;
    const char *Label;
    const char *Caption;
    PropId<Text> Id;
};
// The order is a contract: position i here is AuthorEdits[i], and LoadAuthorBlock and
// SaveAuthorBlock pair the same positions with the address fields, from company at 0 to postal
// code at 7. Positions 6 and 7 are also the two shown for the SBEM family alone, so a new row in
// the middle means changing all of these places.
constexpr std::array<TAuthorRow, 8> AuthorRows{{
    {"edName_Bureau", "la__Name_Bureau", "Auteur du justificatif thermique:", B::Name_bureau},
    {"edNom_Coll_Res", "la__Nom_Coll_Res", "Collaborateur en charge du dossier:", B::Nom_Coll_Res},
    {"edTel_Bureau", "la__Tel_Bureau", "Tél.:", B::Tel_bureau},
    {"edFax_Bureau", "la__Fax_Bureau", "Fax:", B::Fax_bureau},
    {"edE_Mail_Bureau", "la__E_Mail_Bureau", "E-mail:", B::E_mail_bureau},
    {"edAdresse", "la__Adresse", "Adresse:", B::Adresse},
    {"edBureauCity", "laBureau__Comune", "Commune", B::BureauCity},
    {"edBureauPostalCode", "laBureau__Postcode", "NPA", B::BureauPostalcode},
}};

// A row of the owner and project author groups. SBEMOnly marks the rows that get a visibility
// condition, where the author block above uses the position for the same purpose.
struct TTextRow {
    const char *Edit;
    const char *Label;
    const char *Caption;
    PropId<Text> Id;
    bool SBEMOnly;
};

// Calendar order is required, because the month codes are derived from the position: Janvier at 0
// gets code 1 and Décembre at 11 gets code 12.
constexpr std::array<const char *, 12> MonthNames{"Janvier",   "Février", "Mars",     "Avril",
                                                  "Mai",       "Juin",    "Juillet",  "Aout",
                                                  "Septembre", "Octobre", "Novembre", "Décembre"};

} // namespace

// The building stores its station but not its region, so the region is looked up from the station
// each time. The result is empty without a data module or with an unknown station; LoadOwnControls
// then falls back to the first region in its list.
std::string RegionOfStation(const TElemBuilding &building) {
    TdmCalvane *dm = Dm();
    if (!dm)
        return {};
    const TMeteo *station = dm->Stations().Find(building.Get(B::Station));
    return station ? TrimControls(station->Region) : std::string();
}

// ---- creation -----------------------------------------------------------------------------------

TfmBuilding::TfmBuilding(TEditorContext &context, QWidget *parent)
    : TfmElementContainer(context, parent) {
    setObjectName(QStringLiteral("fmBuilding"));
    setWindowTitle(Q("Bâtiment"));
    resize(640, 620);
    // Each of these calls appends one tab to pcInfo, so their order is the order of the tabs.
    // BuildOptionsPage must also precede FillRegions, which fills the two climate combos created
    // there.
    BuildAddressPage();
    BuildOptionsPage();
    BuildMinergiePPage();
    BuildItalianPages();
    BuildTicinoPage();
    BuildFormGPage();
    BuildJunctionPage();
    // The children's list is the third page.
    pcInfo->removeTab(pcInfo->indexOf(tsElements));
    // removeTab detaches the page without deleting it, so the same widget can be inserted again.
    // Index 2 is counted after the removal, which puts the list behind the address and options
    // pages.
    pcInfo->insertTab(2, tsElements, Q("&Inventaire"));
    pcInfo->setCurrentIndex(0);
    // Needs the data module just for its content: without one both climate combos stay empty and
    // the form still opens.
    FillRegions();
}

// Null when no element is loaded or when it is not a building. Methods that can run before
// loading, such as LoadOwnControls and UpdateDependent, test for this and return.
TElemBuilding *TfmBuilding::Building() const {
    return dynamic_cast<TElemBuilding *>(Element());
}

// Returns a copy, or default options without a data module, so changing the result does not change
// the program's options. The binding conditions of form G call it on each evaluation and so see
// the options as they are at that time.
TReportOptions TfmBuilding::Options() {
    TdmCalvane *dm = Dm();
    return dm ? dm->ReportOptions : TReportOptions{};
}

void TfmBuilding::DefineToolbars() {
    // Each toolbar description is moved out of the list, so nothing after this loop may read the
    // list's entries again.
    for (TElemToolbar &t : BuildingToolbars())
        DefineToolbar(std::move(t));
}

void TfmBuilding::ListChanged() {
    tsElements->UpdateKindButtons();
}

// Builds four groups in a scrolling column: project, owner, project author and author of the
// thermal proof. The project group is made of three panels, of which UpdateDependent shows or
// hides the Italian town panel and the SBEM city panel according to the norm.
void TfmBuilding::BuildAddressPage() {
    ts__AddressPage = Named(new QWidget(pcInfo), "ts__AddressPage");
    pcInfo->addTab(ts__AddressPage, Q("&Adresse"));
    QGridLayout *unused = nullptr;
    QWidget *content = ScrollPage(ts__AddressPage, "sbAddresses", unused);
    // ScrollPage has already given the content a grid, and a widget takes no second layout while
    // it has one. Deleting the grid frees the place for the vertical layout set next.
    delete unused;
    auto *column = new QVBoxLayout(content);

    // Project.
    gbAddr1 = Named(new QGroupBox(Q("Projet"), content), "gb__Addr1");
    auto *g1 = new QVBoxLayout(gbAddr1);
    g1->setContentsMargins(6, 0, 6, 0);
    g1->setSpacing(0);
    paAddr1Top = Named(new QWidget(gbAddr1), "paAddr1Top");
    auto *top = new QFormLayout(paAddr1Top);
    edName_Bat = Named(new QLineEdit(paAddr1Top), "edName_Bat");
    top->addRow(Label(paAddr1Top, "la__Name_Bat", "Projet:"), edName_Bat);
    auto *edLocalite = Named(new QLineEdit(paAddr1Top), "edLocalite");
    auto *laLocalite = Label(paAddr1Top, "la__Localite", "Emplacement du projet:");
    top->addRow(laLocalite, edLocalite);
    Bind(B::Localite, edLocalite).Label(laLocalite);
    auto *edN_Permis = Named(new QLineEdit(paAddr1Top), "edN_Permis");
    auto *laN = Label(paAddr1Top, "la__edN_Permis", "N° du dossier:");
    top->addRow(laN, edN_Permis);
    Bind(B::NPermis, edN_Permis).Label(laN);
    // The name is set through Rename and not through a property, so it has no binding, and
    // UpdateDependent is called by hand afterwards. textEdited is emitted for typing but not for
    // setText, so loading the name does not rename the element. Outer blanks are dropped from the
    // stored name while the edit keeps what was typed.
    connect(edName_Bat, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (Updating() || !Element())
            return;
        Element()->Rename(text.trimmed().toStdString());
        UpdateDependent();
    });
    g1->addWidget(paAddr1Top);

    paAddr1DGLS = Named(new QWidget(gbAddr1), "paAddr1DGLS");
    auto *dgls = new QFormLayout(paAddr1DGLS);
    lcComune = Named(new QComboBox(paAddr1DGLS), "lcComune");
    DBProvincia = Label(paAddr1DGLS, "DBProvincia", "");
    dgls->addRow(Label(paAddr1DGLS, "laComune", "Comune"), lcComune);
    dgls->addRow(Label(paAddr1DGLS, "laProvincia", "Provincia"), DBProvincia);
    // Stores the town's name, not its row. LoadOwnControls finds the row again by that name and
    // takes the province from it.
    connect(lcComune, &QComboBox::activated, this,
            [this] { SetPropValue(B::UNIComune, lcComune->currentText().toStdString()); });
    g1->addWidget(paAddr1DGLS);

    paAddr1SBEM = Named(new QWidget(gbAddr1), "paAddr1SBEM");
    auto *sbem = new QFormLayout(paAddr1SBEM);
    edBatCity = Named(new QLineEdit(paAddr1SBEM), "edBatCity");
    auto *edBatPostalCode = Named(new QLineEdit(paAddr1SBEM), "edBatPostalCode");
    sbem->addRow(Label(paAddr1SBEM, "laBat__Comune", "Commune"), edBatCity);
    sbem->addRow(Label(paAddr1SBEM, "laBat__Postcode", "NPA"), edBatPostalCode);
    Bind(B::batCity, edBatCity);
    Bind(B::batPostalcode, edBatPostalCode);
    g1->addWidget(paAddr1SBEM);
    column->addWidget(gbAddr1);

    // Turns a table into form rows, each with a label, an edit and a binding. The label is given
    // to the binding together with the edit, so that both can follow the same condition.
    const auto textGroup = [&](QGroupBox *box, std::span<const TTextRow> rows) {
        auto *form = new QFormLayout(box);
        for (const TTextRow &r : rows) {
            auto *edit = Named(new QLineEdit(box), r.Edit);
            auto *label = Label(box, r.Label, r.Caption);
            form->addRow(label, edit);
            TBinding &b = Bind(r.Id, edit).Label(label);
            // Rows without the flag get no condition. The predicate receives a plain TElement and
            // casts it without a check, which holds as long as this form's bindings are run with
            // buildings alone.
            if (r.SBEMOnly)
                b.ShownWhen([](const TElement &e) {
                    return static_cast<const TElemBuilding &>(e).NormFamily() == FamilySbem;
                });
        }
        column->addWidget(box);
    };
    gbAddr2 = Named(new QGroupBox(Q("Maître de l'ouvrage"), content), "gb__Addr2");
    static constexpr std::array<TTextRow, 8> owner{{
        {"edMaitre_Ouvr1", "la__Maitre_Ouvr1", "Maître de l'ouvrage:", B::Maitre_Ouvr1, false},
        {"edrep_maitre", "la__rep_maitre",
         "Event. représentant du maître de l'ouvrage:", B::Rep_Maitre, false},
        {"edMaitre_Ouvr2", "la__Maitre_Ouvr2", "Adresse:", B::Maitre_Ouvr2, false},
        {"edTel_Maitre_O", "la__Tel_Maitre_O", "Tél.:", B::Tel_Maitre_O, false},
        {"edFax_Maitre", "la__Fax_Maitre", "Fax:", B::Fax_Maitre, false},
        {"edE_mail_Maitre", "la__E_mail_Maitre", "E-mail:", B::E_mail_Maitre, false},
        {"edMaitreCity", "laMaitre__Comune", "Commune", B::MaitreCity, true},
        {"edMaitrePostalCode", "laMaitre__Postcode", "NPA", B::MaitrePostalcode, true},
    }};
    textGroup(gbAddr2, owner);
    gbAddr3 = Named(new QGroupBox(Q("Auteur du projet"), content), "gb__Addr3");
    static constexpr std::array<TTextRow, 6> author{{
        {"edAuteur_proj1", "la__Auteur_proj1", "Auteur du projet:", B::Auteur_proj1, false},
        {"edColab_Resp", "la__Colab_Resp", "Collaborateur en charge du dossier:", B::Colab_Resp,
         false},
        {"edAuteur_proj2", "la__Auteur_proj2", "Adresse:", B::Auteur_proj2, false},
        {"EdTel_auteur_p", "la__Tel_auteur_p", "Tél.:", B::Tel_Auteur_P, false},
        {"edFax_Aut", "la__Fax_Aut", "Fax:", B::Fax_aut, false},
        {"edE_mail_Aut", "la__E_mail_Aut", "E-mail:", B::E_mail_aut, false},
    }};
    textGroup(gbAddr3, author);

    gbAddr4 = Named(new QGroupBox(Q("Auteur du justificatif thermique"), content), "gb__Addr4");
    auto *form4 = new QFormLayout(gbAddr4);
    // One index runs through the table, the edits and the bindings. The edits are kept in a member
    // because the load, save and clear buttons work on them later.
    for (std::size_t i = 0; i < AuthorRows.size(); ++i) {
        const TAuthorRow &r = AuthorRows[i];
        AuthorEdits[i] = Named(new QLineEdit(gbAddr4), r.Edit);
        auto *label = Label(gbAddr4, r.Label, r.Caption);
        form4->addRow(label, AuthorEdits[i]);
        // The handler below keeps a reference to this binding, so the binding has to stay at the
        // same address for as long as the edit can emit textChanged.
        TBinding &b = Bind(r.Id, AuthorEdits[i]).Label(label);
        // Setting a text from the block writes like typing it.
        connect(AuthorEdits[i], &QLineEdit::textChanged, this, [this, &b] {
            // textChanged is emitted for setText and clear() too, and that is how the Charger and
            // Effacer buttons reach the building's properties. The price is that loading the form
            // also emits it, so the Updating() test is needed to keep a load from being written
            // back as a user change.
            if (!Updating())
                SetProps([&b](TElement &e) { b.Store(e); });
        });
        // Rows 6 and 7 are the town and the postal code, kept apart from the address line for the
        // SBEM family.
        if (i >= 6)
            b.ShownWhen([](const TElement &e) {
                return static_cast<const TElemBuilding &>(e).NormFamily() == FamilySbem;
            });
    }
    auto *buttons = new QHBoxLayout;
    bb__load = Named(new QPushButton(Q("Charger"), gbAddr4), "bb__load");
    bb__save = Named(new QPushButton(Q("Enregistrer"), gbAddr4), "bb__save");
    bb__clear = Named(new QPushButton(Q("Effacer"), gbAddr4), "bb__clear");
    for (QPushButton *b : {bb__load, bb__save, bb__clear}) {
        // In a dialog, push buttons are auto-default and Enter pressed in a line edit can click
        // one of them. Here that could load over or erase the author's details.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    form4->addRow(buttons);
    connect(bb__load, &QPushButton::clicked, this, &TfmBuilding::LoadAuthorBlock);
    connect(bb__save, &QPushButton::clicked, this, &TfmBuilding::SaveAuthorBlock);
    connect(bb__clear, &QPushButton::clicked, this, &TfmBuilding::ClearAuthorBlock);
    column->addWidget(gbAddr4);
    column->addStretch(1);
}

// The page has the comment field on top and a stack with two pages below it: the general options
// built here and the SBEM options built by BuildSBEMOptions. UpdateDependent picks the page to
// show from the norm of the building.
void TfmBuilding::BuildOptionsPage() {
    ts__CalcOptions = Named(new QWidget(pcInfo), "ts__CalcOptions");
    pcInfo->addTab(ts__CalcOptions, Q("&Options de calcul"));
    auto *column = new QVBoxLayout(ts__CalcOptions);
    column->addWidget(
        Label(ts__CalcOptions, "la__CommentText", "Commentaire (n'apparaît pas dans le rapport)"));
    meCommentText = Named(new QPlainTextEdit(ts__CalcOptions), "meCommentText");
    meCommentText->setMaximumHeight(50);
    Bind(B::CommentText, meCommentText);
    column->addWidget(meCommentText);
    pcCalcOptions = Named(new QStackedWidget(ts__CalcOptions), "pcCalcOptions");
    column->addWidget(pcCalcOptions, 1);

    tsCalcOptionsOthers = Named(new QWidget(pcCalcOptions), "tsCalcOptionsOthers");
    pcCalcOptions->addWidget(tsCalcOptionsOthers);
    auto *grid = new QGridLayout(tsCalcOptionsOthers);

    gb__Type_Periode =
        Named(new QGroupBox(Q("Période de calcul"), tsCalcOptionsOthers), "gb__Type_Periode");
    auto *period = new QGridLayout(gb__Type_Periode);
    cb_First__Months = Named(new QComboBox(gb__Type_Periode), "cb_First__Months");
    cb_Last__Months = Named(new QComboBox(gb__Type_Periode), "cb_Last__Months");
    // These two fixed texts stand in for the month combos when the norm prescribes the period;
    // UpdateDependent shows either the combos or the texts, never both.
    la__Begin = Label(gb__Type_Periode, "la__Begin", "Janvier");
    la__End = Label(gb__Type_Periode, "la__End", "Décembre");
    period->addWidget(Label(gb__Type_Periode, "la__PeriodFrom", "de"), 0, 0);
    period->addWidget(cb_First__Months, 0, 1);
    period->addWidget(la__Begin, 0, 2);
    period->addWidget(Label(gb__Type_Periode, "la__PeriodTo", "à"), 0, 3);
    period->addWidget(cb_Last__Months, 0, 4);
    period->addWidget(la__End, 0, 5);
    // The items are translated with the form (their data: the 1-based code).
    const auto fill = [](QComboBox &c, std::span<const char *const> french) {
        // Gives each entry its position plus one as data, so "Transformation", second in the
        // categories, gets code 2. Conditions elsewhere compare with these codes, so the order of
        // the arrays passed in must stay as it is.
        for (std::size_t i = 0; i < french.size(); ++i)
            c.addItem(Q(french[i]), static_cast<int>(i + 1));
    };
    fill(*cb_First__Months, MonthNames);
    fill(*cb_Last__Months, MonthNames);
    // Taken as positions in MonthNames, 0 is Janvier and 11 is Décembre, the same full year that
    // the fixed texts la__Begin and la__End name.
    Bind(B::period_First_Month, cb_First__Months).Fallback(0);
    Bind(B::period_Last_Month, cb_Last__Months).Fallback(11);
    grid->addWidget(gb__Type_Periode, 0, 0);

    auto *gbWorks =
        Named(new QGroupBox(Q("&Type de travaux:"), tsCalcOptionsOthers), "gb__Cat_Trv");
    auto *works = new QVBoxLayout(gbWorks);
    cb__Cat_Trv = Named(new QComboBox(gbWorks), "cb__Cat_Trv");
    static constexpr std::array<const char *, 4> categories{"Bâtiment neuf", "Transformation",
                                                            "Adjonction à un bâtiment existant",
                                                            "Changement d'affectation"};
    fill(*cb__Cat_Trv, categories);
    works->addWidget(cb__Cat_Trv);
    // The stored category also decides whether the check box for older constructions is shown,
    // further down on this page.
    Bind(B::Cat_Trv, cb__Cat_Trv);
    grid->addWidget(gbWorks, 0, 1);

    auto *gbClimate =
        Named(new QGroupBox(Q("Données climatiques"), tsCalcOptionsOthers), "gb__Climate");
    auto *climate = new QFormLayout(gbClimate);
    cbMeteoCountry = Named(new QComboBox(gbClimate), "cbMeteoCountry");
    cbStation = Named(new QComboBox(gbClimate), "cbStation");
    auto *laCountry = Label(gbClimate, "la__MeteoCountry", "Pays:");
    climate->addRow(laCountry, cbMeteoCountry);
    climate->addRow(Label(gbClimate, "la__Station", "Station météo:"), cbStation);
    laTe_min = Label(gbClimate, "laTe_min", "");
    laTem = Label(gbClimate, "laTem", "");
    laAltitude = Label(gbClimate, "laAltitude", "");
    climate->addRow(Label(gbClimate, "la__Te_min", "Température minimum [°C]"), laTe_min);
    climate->addRow(Label(gbClimate, "la__Tem", "Température moyenne [°C]"), laTem);
    climate->addRow(Label(gbClimate, "la__StationAltitude", "Altitude"), laAltitude);
    // activated is emitted for a choice made by the user and not for setCurrentIndex.
    // LoadOwnControls and RefillStations can therefore select entries without a station being
    // written to the building.
    connect(cbMeteoCountry, &QComboBox::activated, this, &TfmBuilding::RegionChanged);
    connect(cbStation, &QComboBox::activated, this, &TfmBuilding::StationChanged);
    grid->addWidget(gbClimate, 1, 0);

    rg__Type_Perf =
        Named(new QGroupBox(Q("Performances requise selon"), tsCalcOptionsOthers), "rg__Type_Perf");
    // First id 1 and two columns: the stored values run from 1 for "valeur limite" to 4 for "Mopec
    // 2", and 0 has no button.
    auto *perf = RadioGroup(rg__Type_Perf,
                            {"valeur limite", "valeur cible", "valeur Vaud", "Mopec 2"}, 1, 2);
    rg__Type_Perf->setToolTip(
        Q("Bâtiment nouveau:\r\n    Limite: 100%\r\n    Cible:   60%\r\n    Vaud:  80%\r\n"
          "Renovation:\r\n    Limite: 140%\r\n    Cible:   60% x 140% = 84%\r\n"
          "    Vaud:  80% x 140% = 112%"));
    Bind(B::Type_Perf, perf);
    grid->addWidget(rg__Type_Perf, 1, 1);

    auto *gbOptions = Named(new QGroupBox(Q("Options"), tsCalcOptionsOthers), "gb__Options");
    // Captions on one line beside their fields: the page is as wide as they need.
    auto *options = new QFormLayout(gbOptions);
    ck__Solar_Heating =
        Named(new QCheckBox(Q("Chauffage solaire"), gbOptions), "ck__Solar_Heating");
    options->addRow(ck__Solar_Heating);
    Bind(B::Solar_Heating, ck__Solar_Heating);
    enT_Init = Number(gbOptions, "enT_Init", -2);
    auto *laT = Label(gbOptions, "la__T_Init",
                      "Température du stock au début de la période de calcul [°C]");
    options->addRow(laT, enT_Init);
    // The starting temperature of the store has a use just with solar heating, so the field is
    // disabled until the box above is ticked. Its visibility is a separate matter, set in
    // UpdateDependent from PeriodEditable.
    Bind(B::T_Init, enT_Init).Label(laT).EnabledWhen([](const TElement &e) {
        return e.Get(B::Solar_Heating) == 1;
    });
    EnRotation = Number(gbOptions, "EnRotation", -1);
    options->addRow(Label(gbOptions, "la__Rotation", "Rotation du bâtiment [°]"), EnRotation);
    Bind(B::Rotation, EnRotation);
    grid->addWidget(gbOptions, 2, 0);

    auto *gbBuilding = Named(new QGroupBox(Q("Paramétres du bâtiment"), tsCalcOptionsOthers),
                             "gb__BuildingParameters");
    auto *params = new QFormLayout(gbBuilding);
    enF_Utile = Number(gbBuilding, "enF_Utile", -2, TValueRange::vrPositiveOrNull);
    auto *laF = Label(gbBuilding, "la__F_Utile", "Fraction utile [-]");
    laF->setToolTip(Q(
        "Valeurs indicatives de la fraction utile hh pour différents systèmes de chauffage "
        "\r\n\t\r\n"
        "chaudière à mazout ou à gaz\t\t0,85 ... 0,95\r\nchaudière à bois\t\t\t0,75 ... 0,85\r\n"
        "chauffage à distance\t\t0,93 ... 0,97\r\nchauffage électrique\t\t0,93 ... 0,97\r\n"
        "pompe à chaleur (air/eau)\t\t2,5   ... 3,0 \r\npompe à chaleur (saumure/eau) \t3,0   ... "
        "3,5 \r\npompe à chaleur (eau/eau)\t\t3,5   ... 4,5  "));
    params->addRow(laF, enF_Utile);
    // Hidden for the Italian family, whose efficiencies are entered one by one on the Relazione
    // tecnica page.
    Bind(B::F_Utile, enF_Utile).Label(laF).ShownWhen([](const TElement &e) {
        return static_cast<const TElemBuilding &>(e).NormFamily() != FamilyItalian;
    });
    enAltitude = Number(gbBuilding, "enAltitude", -2, TValueRange::vrPositiveOrNull);
    params->addRow(Label(gbBuilding, "la__Altitude", "Altitude de l'ouvrage [m]"), enAltitude);
    BindText(B::Altitude, enAltitude);
    enSoil_Cond = Number(gbBuilding, "enSoil_Cond", -2, TValueRange::vrPositiveOrNull);
    auto *laSoil = Label(gbBuilding, "la__Soil_Cond", "Conductivité thermique du sol [W/mK]");
    laSoil->setToolTip(Q("1,6 W/(m·K) pour les sols secs et légers (sable sec) et 3,5 W/(m·K) "
                         "(rocher dense)"));
    params->addRow(laSoil, enSoil_Cond);
    BindText(B::Soil_Cond, enSoil_Cond);
    cb__Before1990 =
        Named(new QCheckBox(Q("Construction avant 2000"), gbBuilding), "cb__Before1990");
    params->addRow(cb__Before1990);
    Bind(B::Before1990, cb__Before1990).ShownWhen([](const TElement &e) {
        const auto &b = static_cast<const TElemBuilding &>(e);
        // Codes 2 and 4 are the data of "Transformation" and "Changement d'affectation", at
        // positions 1 and 3 of the category list. UpdateDependent also sets the visibility of this
        // box from the building view, so the two rules have to agree.
        const int category = b.Get(B::Cat_Trv);
        return category == 2 || category == 4;
    });
    cbbLuxembourg = Named(new QCheckBox(Q("Luxembourg"), gbBuilding), "cbbLuxembourg");
    params->addRow(cbbLuxembourg);
    // The condition is constantly false, so the box is never shown through its binding, while the
    // property stays bound to it.
    Bind(B::bLuxembourg, cbbLuxembourg).ShownWhen([](const TElement &) { return false; });
    grid->addWidget(gbBuilding, 2, 1);

    laComment = Label(tsCalcOptionsOthers, "laComment", "");
    grid->addWidget(laComment, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);

    // Adds its page to pcCalcOptions, so the stack must exist before this call.
    BuildSBEMOptions();
}

// Creates the SBEM page in two ways. Lists that do not depend on other choices (building type,
// compliance, power factor) are filled and bound here once; weather, Scottish building type and
// stage depend on the compliance document, so here they get just their handlers, and
// RebuildSBEMLists fills them on each update.
void TfmBuilding::BuildSBEMOptions() {
    tsCalcOptionsSBEM = Named(new QWidget(pcCalcOptions), "tsCalcOptionsSBEM");
    pcCalcOptions->addWidget(tsCalcOptionsSBEM);
    auto *form = new QFormLayout(tsCalcOptionsSBEM);
    cbSBEMBatType = Named(new QComboBox(tsCalcOptionsSBEM), "cbSBEMBatType");
    cbSBEMBatType->setMaxVisibleItems(15);
    cbSBEMCompliance = Named(new QComboBox(tsCalcOptionsSBEM), "cbSBEMCompliance");
    cbSBEMBRS6BType = Named(new QComboBox(tsCalcOptionsSBEM), "cbSBEMBRS6BType");
    cbSBEMWeather = Named(new QComboBox(tsCalcOptionsSBEM), "cbSBEMWeather");
    auto *laBatType = Label(tsCalcOptionsSBEM, "la__SBEMBatType", "&Catégorie d'ouvrage:");
    laBatType->setBuddy(cbSBEMBatType);
    form->addRow(laBatType, cbSBEMBatType);
    form->addRow(Label(tsCalcOptionsSBEM, "la__SBEMCompliance", "Compliance document"),
                 cbSBEMCompliance);
    auto *laS6 = Label(tsCalcOptionsSBEM, "la__SBEMBRS6BType", "Type of building (Scot.)");
    form->addRow(laS6, cbSBEMBRS6BType);
    form->addRow(Label(tsCalcOptionsSBEM, "la__SBEMWeather", "Station météo:"), cbSBEMWeather);
    FillCombo(*cbSBEMBatType, FillNCMBuildingTypeList());
    FillCombo(*cbSBEMCompliance, FillNCMComplianceList());
    // Getter and setter work with list codes instead of the raw property. The getter reports
    // through nf that the stored value has no entry, which lets the binding tell this apart from a
    // valid code.
    BindIndex(
        B::SBEMBldType.Index, cbSBEMBatType,
        [](const TElement &e, bool &nf) {
            return static_cast<const TElemBuilding &>(e).GetSBEMBldTypeIndex(nf);
        },
        [](TElement &e, int i, TSet f) {
            static_cast<TElemBuilding &>(e).SetSBEMBldTypeIndex(i, f);
        });
    BindIndex(
        B::SBEMCompliance.Index, cbSBEMCompliance,
        [](const TElement &e, bool &nf) {
            return static_cast<const TElemBuilding &>(e).GetSBEMComplianceIndex(nf);
        },
        [](TElement &e, int i, TSet f) {
            static_cast<TElemBuilding &>(e).SetSBEMComplianceIndex(i, f);
        });
    // Filled by the rebuild; the stored value is selected there.
    connect(cbSBEMWeather, &QComboBox::activated, this, [this] {
        // Reads the code that FillCombo stored with the entry. The row would be wrong here, since
        // the list changes with the compliance document.
        const int i = cbSBEMWeather->currentData().toInt();
        SetProps([i](TElement &e) {
            static_cast<TElemBuilding &>(e).SetSBEMWeatherIndex(i, UserChange);
        });
    });
    // Has no binding for the same reason as the weather list: its entries exist just while the
    // Scottish document is chosen.
    connect(cbSBEMBRS6BType, &QComboBox::activated, this, [this] {
        const int i = cbSBEMBRS6BType->currentData().toInt();
        SetProps([i](TElement &e) {
            static_cast<TElemBuilding &>(e).SetSBEMBRS6BTypeIndex(i, UserChange);
        });
    });
    auto *enBatArea = Number(tsCalcOptionsSBEM, "enBatArea", -1, TValueRange::vrPositive);
    form->addRow(Label(tsCalcOptionsSBEM, "la__BatArea", "Surface totale de l'ouvrage [m²]"),
                 enBatArea);
    Bind(B::BatArea, enBatArea).Unrounded();
    auto *enBatOrientation =
        Number(tsCalcOptionsSBEM, "enBatOrientation", 0, TValueRange::vrPositiveOrNull);
    form->addRow(Label(tsCalcOptionsSBEM, "la__BatOrientation", "Orientation de l'ouvrage [°]"),
                 enBatOrientation);
    Bind(B::BatOrientation, enBatOrientation).Unrounded();

    rgSBEMElecPowerFactor =
        Named(new QGroupBox(Q("Building electrical power factor"), tsCalcOptionsSBEM),
              "rgSBEMElecPowerFactor");
    grSBEMElecPowerFactor = new QButtonGroup(rgSBEMElecPowerFactor);
    // The buttons are created before the binding below is made, and they stay for the life of the
    // form, unlike those of the stage box.
    FillRadioGroup(*rgSBEMElecPowerFactor, *grSBEMElecPowerFactor, FillNCMPowerFactorList(), 3);
    // An unknown power factor shows the first item.
    BindIndex(
        B::SBEMElecPowerFactor.Index, grSBEMElecPowerFactor,
        [](const TElement &e, bool &nf) {
            const int i = static_cast<const TElemBuilding &>(e).GetSBEMElecPowerFactorIndex(nf);
            // The getter sets nf for an unknown code; clearing it after the call passes the
            // returned index on as if it had been found. The two combos above leave the flag
            // alone.
            nf = false;
            return i;
        },
        [](TElement &e, int i, TSet f) {
            static_cast<TElemBuilding &>(e).SetSBEMElecPowerFactorIndex(i, f);
        });
    form->addRow(rgSBEMElecPowerFactor);
    auto *actNot = Named(new QGroupBox(Q("Building is"), tsCalcOptionsSBEM), "rg__SBEMActNot");
    Bind(B::SBEMActNot, RadioGroup(actNot, {"Actual", "Notional"}, 0, 2));
    form->addRow(actNot);
    rgSBEMBRStage = Named(
        new QGroupBox(Q("Bld. stage at which the analysis is carried out"), tsCalcOptionsSBEM),
        "rgSBEMBRStage");
    grSBEMBRStage = new QButtonGroup(rgSBEMBRStage);
    // An empty grid for now. FillRadioGroup finds it through box.layout() and puts the buttons
    // there whenever the compliance document changes.
    new QGridLayout(rgSBEMBRStage);
    // idClicked is emitted for a click and not for setChecked, so selecting the stored stage in
    // RebuildSBEMLists does not write it back.
    connect(grSBEMBRStage, &QButtonGroup::idClicked, this, [this](int id) {
        SetProps([id](TElement &e) {
            static_cast<TElemBuilding &>(e).SetSBEMBRStageIndex(id, UserChange);
        });
    });
    form->addRow(rgSBEMBRStage);
    // Returns the binding and not the box, so that a condition can be chained to the call. Callers
    // that need the widget itself look it up by name.
    const auto check = [&](const char *name, const char *caption, PropId<Int> id) {
        auto *c = Named(new QCheckBox(Q(caption), tsCalcOptionsSBEM), name);
        form->addRow(c);
        return &Bind(id, c);
    };
    check("ck__SBEMLightMeteringWarn", "The metering warns about out-of-range values.",
          B::SBEMLightMeteringWarn);
    check("ck__SBEMLightMeteringProvision", "Lighting systems have provision for metering.",
          B::SBEMLightMeteringProvision);
    // The call stands left of && on purpose: it fills nf, which is read on the right. Index 1 with
    // nf set does not count as Scottish, the same test as in RebuildSBEMLists, so the boxes and
    // the lists switch together.
    const auto scottish = [](const TElement &e) {
        bool nf = false;
        return static_cast<const TElemBuilding &>(e).GetSBEMComplianceIndex(nf) == 1 && !nf;
    };
    check("ck__SBEMBRS6NVCredit",
          "The building is fully naturally ventilated and separate calculations have confirmed "
          "that it will not overheat without the need for any mechanical ventilation.",
          B::SBEMBRS6NVCredit)
        ->ShownWhen(scottish);
    // The box was created inside check, which hands back its binding, so the member is set by
    // name. The name here must match the one passed above, or the member becomes null.
    ck__SBEMBRS6NVCredit = findChild<QCheckBox *>(QStringLiteral("ck__SBEMBRS6NVCredit"));
    check("ck__SBEMBRS6AccredConst",
          "building designed and built following Accredited Construction Details",
          B::SBEMBRS6AccredConst)
        ->ShownWhen(scottish);
    ck__SBEMBRS6AccredConst = findChild<QCheckBox *>(QStringLiteral("ck__SBEMBRS6AccredConst"));
    laS6->setBuddy(cbSBEMBRS6BType);
}

// One property holds twelve numbers: six weather values for case A followed by the same six for
// case B. The grid shows the cases side by side, with a free column after each for the station's
// own temperature.
void TfmBuilding::BuildMinergiePPage() {
    ts__MinergieP = Named(new QWidget(pcInfo), "ts__MinergieP");
    pcInfo->addTab(ts__MinergieP, Q("Minergie P"));
    auto *grid = new QGridLayout(ts__MinergieP);
    grid->addWidget(Label(ts__MinergieP, "la__MeteoA", "Météo A"), 0, 1);
    grid->addWidget(Label(ts__MinergieP, "la__MeteoB", "Météo B"), 0, 3);
    static constexpr std::array<const char *, 6> rows{"Ta min [°C]",  "I nord [W/m2]",
                                                      "I est [W/m2]", "I Ouest [W/m2]",
                                                      "I Sud [W/m2]", "I Hor. [W/m2]"};
    static constexpr std::array<const char *, 6> rowNames{
        "la__MinTa", "la__MinINord", "la__MinIEst", "la__MinIOuest", "la__MinISud", "la__MinIHor"};
    static constexpr std::array<const char *, 12> names{
        "enMin_0", "enMin_1", "enMin_2", "enMin_3", "enMin_4",  "enMin_5",
        "enMin_6", "enMin_7", "enMin_8", "enMin_9", "enMin_10", "enMin_11"};
    for (int r = 0; r < 6; ++r) {
        grid->addWidget(Label(ts__MinergieP, rowNames[static_cast<std::size_t>(r)],
                              rows[static_cast<std::size_t>(r)]),
                        r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            // Case first, then row: c = 1 and r = 2 give i = 8, which is enMin_8, the eastern
            // irradiation of Météo B, placed in grid row 3 and column 3. The 12 passed to BindItem
            // is the full count of 2 x 6 items.
            const int i = c * 6 + r;
            auto *n = Number(ts__MinergieP, names[static_cast<std::size_t>(i)], -2,
                             r == 0 ? TValueRange::vrAll : TValueRange::vrPositiveOrNull);
            // Row 0 is a temperature and may be negative, so it gets limits of its own from -100
            // to 100. The other rows are irradiations and refuse negative values through their
            // range.
            if (r == 0) {
                n->SetMinValue(-100);
                n->SetMaxValue(100);
            }
            n->setFrame(false);
            enMin[static_cast<std::size_t>(i)] = n;
            grid->addWidget(n, r + 1, 1 + 2 * c);
            BindItem(B::MinergiePWetter, i, 12, n);
        }
    }
    enExtTemp1 = Number(ts__MinergieP, "enExtTemp1", -1);
    enExtTemp2 = Number(ts__MinergieP, "enExtTemp2", -1);
    for (TNumericField *n : {enExtTemp1, enExtTemp2})
        gui::MarkComputed(*n);
    // Columns 2 and 4 lie right of the two Ta min fields, so the temperature of the chosen station
    // can be compared with the one entered. ShowClimate fills both with the same value.
    grid->addWidget(enExtTemp1, 1, 2);
    grid->addWidget(enExtTemp2, 1, 4);
    grid->setRowStretch(7, 1);
}

namespace {} // namespace

// Junctions is passed in here and read again by ShowJunctionDefaults in UpdateDependent, so the
// page has to be built before the first update.
void TfmBuilding::BuildJunctionPage() {
    tsSBEM__ThermalBridges = Named(new QWidget(pcInfo), "tsSBEM__ThermalBridges");
    pcInfo->addTab(tsSBEM__ThermalBridges, Q("Ponts thermiques"));
    auto *column = new QVBoxLayout(tsSBEM__ThermalBridges);
    ck__SBEMGlobalPsiValuesChecked =
        BuildJunctionGroups(*tsSBEM__ThermalBridges, *column, Bindings(), B::Table, Junctions);
    column->addStretch(1);
}

// The technical report is a tab holding a second tab widget, one page per chapter. Small lambdas
// add the rows; they append at the grid's current row count, so the order of the calls is the
// order on screen.
void TfmBuilding::BuildItalianPages() {
    ts__Legge10 = Named(new QWidget(pcInfo), "ts__Legge10");
    pcInfo->addTab(ts__Legge10, Q("Relazione tecnica"));
    auto *outer = new QVBoxLayout(ts__Legge10);
    auto *pages = Named(new QTabWidget(ts__Legge10), "PGRelazione");
    outer->addWidget(pages);
    const auto page = [&](const char *name, const char *caption, const char *scroll) {
        auto *p = Named(new QWidget(pages), name);
        pages->addTab(p, Q(caption));
        QGridLayout *grid = nullptr;
        // An empty scroll name asks for a plain page, used for the chapters short enough not to
        // scroll. In both cases the caller gets a grid whose parent widget is the right parent for
        // the fields.
        if (*scroll) {
            ScrollPage(p, scroll, grid);
        } else {
            grid = new QGridLayout(p);
        }
        return grid;
    };
    const auto check = [this](QGridLayout *g, const char *name, const char *caption,
                              PropId<Int> id) {
        auto *c = Named(new QCheckBox(Q(caption), g->parentWidget()), name);
        g->addWidget(c, g->rowCount(), 0, 1, 2);
        Bind(id, c);
    };
    const auto memo = [this](QGridLayout *g, const char *name, const char *caption,
                             PropId<Text> id) {
        // The row is read once, before anything is added. Adding the label makes rowCount() grow,
        // so reading it again for the edit would put the edit one row below its label.
        const int row = g->rowCount();
        if (*caption) {
            auto *l = new QLabel(Q(caption), g->parentWidget());
            l->setWordWrap(true);
            g->addWidget(l, row, 0);
        }
        auto *m = Named(new QPlainTextEdit(g->parentWidget()), name);
        m->setMaximumHeight(48);
        g->addWidget(m, row, 1);
        Bind(id, m);
    };
    const auto number = [this](QGridLayout *g, const char *name, const char *caption,
                               PropId<Int> id) {
        const int row = g->rowCount();
        auto *l = new QLabel(Q(caption), g->parentWidget());
        l->setWordWrap(true);
        g->addWidget(l, row, 0);
        auto *n = Number(g->parentWidget(), name, 0, TValueRange::vrPositiveOrNull);
        g->addWidget(n, row, 1);
        // The binding is returned as a pointer so that a single caller can add a setting to it,
        // while the others ignore it.
        return &Bind(id, n);
    };

    QGridLayout *g = page("tsDGLSInformazioniGenerali", "Informazioni Generali", "");
    check(g, "ckUNIEdificio1",
          "L'edificio (o il complesso di edifici) rientra tra quelli di proprietà pubblica o "
          "adibiti ad uso pubblico  ai fini dell'art. 5 comma  15 del  regolamento (utilizzo "
          "delle fonti rinnovabili di energia)",
          B::UNIEdificio1);
    check(g, "ckUNIEdificio2",
          "L'edificio (o il complesso di edifici) rientra nella disciplina art. 4 comma 1 "
          "(edilizia sovvenzionata e convenzionata, edilizia  pubblica e privata) della legge",
          B::UNIEdificio2);
    check(g, "ckUNIEdificio3",
          "L'edificio rientra nella disciplina art. 4 comma 2 (autorizzazioni, concessioni e "
          "contributi per la realizzazione di opere pubbliche) della legge",
          B::UNIEdificio3);
    check(g, "ckUNIPiante",
          "Piante di ciascun piano degli edifici con orientamento e indicazione d'uso prevalente "
          "dei singoli locali",
          B::UniPiante);
    check(g, "ckUNIProspetti",
          "Prospetti e sezioni degli edifici con evidenziazione di eventuali sistemi di "
          "protezione solare",
          B::UniProspetti);
    check(g, "ckUNIElaborati",
          "Elaborati grafici relativi ad eventuali sistemi solari passivi specificatamente "
          "progettati per favorire lo sfruttamento degli apporti solari",
          B::UniElaborati);
    // Gives the spare height to a row after the last one, so the check boxes stay together at the
    // top of the page instead of spreading out.
    g->setRowStretch(g->rowCount(), 1);

    g = page("tsDGLSImpiantoTermico", "Impianto Termico", "sbDGLSImpiantoTermico");
    memo(g, "meUNITipo", "Tipologia", B::UNITipo);
    memo(g, "meUNIGene", "Sistemi di generazione", B::UNIGenerazione);
    memo(g, "meUNITermo", "Sistemi di termoregolazione", B::UNITermo);
    memo(g, "meUNIConta", "Sistemi di contabilizzazione dell'energia termica", B::UNIConta);
    memo(g, "meUNIDistri", "Sistemi di distribuzione del vettore termico", B::UNIDistri);
    memo(g, "meUNIVenti", "Sistemi di ventilazione forzata: tipologie", B::UNIVenti);
    memo(g, "meUNIAccu", "Sistemi di accumulo termico: tipologie", B::UNIAccu);
    memo(g, "meUNIProdu", "Sistemi di produzione e di distribuzione dell'acqua calda sanitaria",
         B::UNIProdu);
    meUNIGradi = Number(g->parentWidget(), "meUNIGradi", -2, TValueRange::vrPositiveOrNull);
    const int gradiRow = g->rowCount();
    g->addWidget(new QLabel(Q("gradi francesi"), g->parentWidget()), gradiRow, 0);
    g->addWidget(meUNIGradi, gradiRow, 1);
    BindText(B::UNIGradi, meUNIGradi);

    g = page("tsDGLSRegolazioneImpianto", "Regolazione impianto", "sbDGLSRegolazioneImpianto");
    memo(g, "meUNITele",
         "Sistema di telegestione dell'impianto termico, se esistente. Descrizione sintetica "
         "delle funzioni",
         B::UNITele);
    memo(g, "meUNICenClimDesc", "Centralina climatica: descrizione sintetica delle funzioni",
         B::UNICenClimDesc);
    number(g, "meUNINumLive", "Numero dei livelli di programmazione della temperatura nelle 24 ore",
           B::UNINumLive);
    memo(g, "meUNIOrgAttDesc", "Organi di attuazione: descrizione sintetica delle funzioni",
         B::UNIOrgAttDesc);
    number(g, "meUNIRegClimNum", "Regolatori climatici: numero di apparecchi", B::UNIRegClimNum);
    memo(g, "meUNIRegClimDesc", "Descrizione sintetica delle funzioni", B::UNIRegClimDesc);
    memo(g, "meUNIRegAutTempDesc",
         "Dispositivi per la regolazione automatica della temperatura "
         "ambiente: descrizione sintetica dei dispositivi",
         B::UNIRegAutTempDesc);
    number(g, "meUNIRegAutTempNum", "Numero di apparecchi", B::UNIRegAutTempNum);
    number(g, "meUNIDispContNum",
           "Dispositivi per la contabilizzazione del calore: numero di "
           "apparecchi",
           B::UNIDispContNum);
    memo(g, "meUNIDispContDes", "Descrizione sintetica del dispositivo", B::UNIDispContDes);
    number(g, "meUNITermErogNum", "Terminali di erogazione: numero di apparecchi",
           B::UNITermErogNum);
    memo(g, "meUNITermErogTipo", "Tipo", B::UNITermErogTipo);
    number(g, "meUNITermErogPot", "Potenza termica nominale (quando applicabile)",
           B::UNITermErogPot)
        ->Unrounded();
    memo(g, "meUNICondDesc", "Condotti di evacuazione dei prodotti della combustione",
         B::UNICondDesc);
    memo(g, "meUNISisWater", "Sistemi di trattamento dell'acqua (tipo di trattamento)",
         B::UNISisWater);
    memo(g, "meUNIOther", "Altre apparecchiature e sistemi di rilevante importanza funzionale",
         B::UNIOther);
    // Shows the same figure as laPuissanceHeat on the generator page. ShowItalianFigures sets
    // both, so they cannot differ.
    laPuissanceHeat2 = new QLabel(g->parentWidget());
    laPuissanceHeat2->setObjectName(QStringLiteral("laPuissanceHeat2"));
    const int powerRow = g->rowCount();
    g->addWidget(new QLabel(Q("Potenza minima totale necessaria [kW]"), g->parentWidget()),
                 powerRow, 0);
    g->addWidget(laPuissanceHeat2, powerRow, 1);

    g = page("tsDGLSDeroghe", "Deroghe", "");
    check(g, "cbUNITempMaxCheck", "Temperatura massima ammessa negli ambienti", B::UNITempMaxCheck);
    memo(g, "meUNITempMaxDesc", "Motivazione", B::UNITempMaxDesc);
    check(g, "cbUNIProdCentCheck",
          "Produzione centralizzata mediante generatori di calore separati per la "
          "climatizzazione invernale e per l'acqua calda sanitaria",
          B::UNIProdCentCheck);
    memo(g, "meUNIProdCentDesc", "Motivazione", B::UNIProdCentDesc);
    check(g, "cbUNIAdoDispCheck",
          "Adozione di dispositivi di regolazione automatica della temperatura nei singoli "
          "locali o zone",
          B::UNIAdoDispCheck);
    memo(g, "meUNIAdoDispDesc", "Motivazione", B::UNIAdoDispDesc);

    g = page("tsDGLSAllegati", "Allegati", "sbDGLSAllegati");
    static constexpr std::array<PropId<Int>, 6> counts{B::UNINro1, B::UNINro2, B::UNINro3,
                                                       B::UNINro4, B::UNINro5, B::UNINro6};
    static constexpr std::array<PropId<Text>, 6> refs{B::UNIRif1, B::UNIRif2, B::UNIRif3,
                                                      B::UNIRif4, B::UNIRif5, B::UNIRif6};
    static constexpr std::array<const char *, 6> docs{
        "piante di ciascun piano degli edifici",
        "prospetti e sezioni degli edifici",
        "elaborati grafici relativi ad eventuali sistemi solari passivi",
        "schemi funzionali dell'impianto termico",
        "tabelle delle caratteristiche termiche e igrometriche dei componenti opachi",
        "tabelle delle caratteristiche termiche dei componenti finestrati"};
    // The three arrays are read in parallel, and the object names count from 1: i = 0 gives
    // enUNINro1 and edUNIRif1 with the properties UNINro1 and UNIRif1.
    for (std::size_t i = 0; i < 6; ++i) {
        const int row = g->rowCount();
        g->addWidget(new QLabel(Q(docs[i]), g->parentWidget()), row, 0);
        auto *n = Number(g->parentWidget(), "", 0, TValueRange::vrPositiveOrNull);
        n->setObjectName(QStringLiteral("enUNINro%1").arg(i + 1));
        auto *r = new QLineEdit(g->parentWidget());
        r->setObjectName(QStringLiteral("edUNIRif%1").arg(i + 1));
        g->addWidget(n, row, 1);
        g->addWidget(r, row, 2);
        Bind(counts[i], n);
        Bind(refs[i], r);
    }
    memo(g, "meUNIEvenAll", "Altri eventuali allegati", B::UNIEvenAll);

    g = page("tsDGLSGeneratoriRendimento", "Generatori e rendimento", "sbDGLSGeneratoriRendimento");
    // The three lambdas below use this widget and capture g by reference. They may be called just
    // while g is the generator page; once g points to the next chapter, their rows would land
    // there.
    QWidget *gp = g->parentWidget();
    const auto text = [&](const char *name, const char *caption, PropId<Text> id) {
        const int row = g->rowCount();
        g->addWidget(new QLabel(Q(caption), gp), row, 0);
        auto *e = Named(new QLineEdit(gp), name);
        g->addWidget(e, row, 1);
        Bind(id, e);
    };
    // The building keeps efficiencies as fractions while the captions ask for percent, hence the
    // scale of 100; ShowItalianFigures applies the same factor to its results. The upper limit is
    // a parameter, because the generator's design values stop at 100 and the seasonal efficiencies
    // at 110.
    const auto percent = [&](const char *name, const char *caption, PropId<Real> id, int max) {
        const int row = g->rowCount();
        auto *l = new QLabel(Q(caption), gp);
        l->setWordWrap(true);
        g->addWidget(l, row, 0);
        auto *n = Number(gp, name, 0, TValueRange::vrPositiveOrNull);
        n->SetScaleValue(100);
        n->SetMaxValue(max);
        g->addWidget(n, row, 1);
        Bind(id, n).Unrounded();
        return n;
    };
    // Adds a caption with an empty label beside it. The text comes later from ShowItalianFigures,
    // so the label is returned to be kept in a member.
    const auto shown = [&](const char *caption, const char *name) {
        const int row = g->rowCount();
        g->addWidget(new QLabel(Q(caption), gp), row, 0);
        auto *l = Named(new QLabel(gp), name);
        g->addWidget(l, row, 1);
        return l;
    };
    text("edUNIFluido", "Fluido termovettore", B::UNIFluido);
    const int potRow = g->rowCount();
    g->addWidget(new QLabel(Q("Valore nominale della potenza termica utile [kW]"), gp), potRow, 0);
    enUNIPotUtile = Number(gp, "enUNIPotUtile", 0, TValueRange::vrPositiveOrNull);
    g->addWidget(enUNIPotUtile, potRow, 1);
    Bind(B::UNIPotUtile, enUNIPotUtile).Unrounded();
    laPuissanceHeat = shown("Potenza minima necessaria [kW]", "laPuissanceHeat");
    percent("enUNIRendProg100", "Rendimento termico utile al 100% Pn: valore di progetto (%)",
            B::UNIRendProg100, 100);
    laUNIRend100 = shown("Valore minimo prescritto (65 + 3 log Pn) (%)", "laUNIRend100");
    percent("enUNIRendProg30", "Rendimento termico utile al 30% Pn: valore di progetto (%)",
            B::UNIRendProg30, 100);
    laUNIRend30 = shown("Valore minimo prescritto (65 + 3 log 30% Pn) (%)", "laUNIRend30");
    text("edUNICombust", "Combustibile utilizzato", B::UNICombust);
    static constexpr std::array<const char *, 4> buttons{"buProduzione", "buRegolazione",
                                                         "buDistribuzione", "buEmissione"};
    static constexpr std::array<const char *, 4> edits{"enUNIRendProd", "enUNIRendReg",
                                                       "enUNIRendDistr", "enUNIRendEmm"};
    static constexpr std::array<const char *, 4> captions{
        "Rendimento di produzione ηp (%)", "Rendimento di regolazione ηc (%)",
        "Rendimento di distribuzione ηd (%)", "Rendimento di emissione ηe (%)"};
    static constexpr std::array<PropId<Real>, 4> keys{B::UNIRendProd, B::UNIRendReg,
                                                      B::UNIRendDistr, B::UNIRendEmm};
    // The index i links four parallel arrays, and it is also the kind passed to the picker: 0
    // production, 1 regulation, 2 distribution, 3 emission. Changing the order here would open the
    // wrong list of values for a button.
    for (std::size_t i = 0; i < 4; ++i) {
        SeasonalEfficiencies[i] = percent(edits[i], captions[i], keys[i], 110);
        auto *b = Named(new QPushButton(QStringLiteral("+"), gp), buttons[i]);
        b->setAutoDefault(false);
        // percent has just appended its row, so rowCount() - 1 is that row and the button sits
        // beside its field.
        g->addWidget(b, g->rowCount() - 1, 2);
        // i is captured by value, since the loop variable is gone by the time the button is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, i] { PickEfficiency(static_cast<int>(i)); });
    }
    laUNIRendGlobal = shown("Rendimento globale ηg = ηp x ηc x ηd x ηe (%)", "laUNIRendGlobal");
    g->setRowStretch(g->rowCount(), 1);

    g = page("tsDGLSDichiarazione", "Dichiarazione", "");
    check(g, "cbUNIA1", "a1) decreto attuativo dell'art. 4 comma 1 (qualora vigente);", B::UNIA1);
    check(g, "cbUNIA2", "a2) decreto attuativo dell'art. 4 comma 2 (qualora vigente);", B::UNIA2);
    check(g, "cbUNIA3", "a3) decreto del Presidente della Repubblica 26 agosto 1993, n. 412.",
          B::UNIA3);
    g->setRowStretch(g->rowCount(), 1);
}

// Lays out the declaration as one long scrolling grid with two columns, in the order of the paper
// form. Plain rows go through boxText or labelled; items with figures get a line of their own from
// numbers, into which further fields are inserted afterwards.
void TfmBuilding::BuildTicinoPage() {
    // The cantonal form is Italian in every language of the program.
    ts__TiDeclaration = Named(new QWidget(pcInfo), "ts__TiDeclaration");
    pcInfo->addTab(ts__TiDeclaration, Q("Ticino dichiarazione"));
    QGridLayout *g = nullptr;
    QWidget *p = ScrollPage(ts__TiDeclaration, "ts__Tessin", g);
    const auto heading = [&](const char *text) {
        auto *l = new QLabel(Q(text), p);
        l->setWordWrap(true);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        g->addWidget(l, g->rowCount(), 0, 1, 2);
    };
    // The caller gives the row, because a box may share it with a text edit or take the full width
    // with span 2.
    const auto box = [&](const char *name, const char *caption, PropId<Int> flag, int row,
                         int column, int span = 1) {
        auto *c = Named(new QCheckBox(Q(caption), p), name);
        g->addWidget(c, row, column, 1, span);
        Bind(flag, c);
        return c;
    };
    const auto edit = [&](const char *name, PropId<Text> text, int row, int column) {
        auto *e = Named(new QLineEdit(p), name);
        g->addWidget(e, row, column);
        Bind(text, e);
    };
    const auto boxText = [&](const char *name, const char *caption, PropId<Int> flag,
                             const char *editName, PropId<Text> text) {
        // Read once and used for both widgets: after box() has added its check box, rowCount()
        // would already name the next row.
        const int row = g->rowCount();
        box(name, caption, flag, row, 0);
        edit(editName, text, row, 1);
    };
    const auto labelled = [&](const char *caption, const char *editName, PropId<Text> text) {
        const int row = g->rowCount();
        g->addWidget(new QLabel(Q(caption), p), row, 0);
        edit(editName, text, row, 1);
    };
    // A row of numbers under an item: (label, edit, decimals, property, unit) each.
    struct TNumberCell {
        const char *Label;
        const char *Name;
        int Decimals;
        PropId<Real> Id;
        const char *Unit;
    };
    // Builds one indented line and returns its layout, so that a caller can add fields of another
    // kind to the same line. An empty label or unit creates no widget for it.
    const auto numbers = [&](std::initializer_list<TNumberCell> cells) {
        auto *line = new QWidget(p);
        auto *h = new QHBoxLayout(line);
        h->setContentsMargins(24, 0, 0, 0);
        for (const TNumberCell &c : cells) {
            if (*c.Label)
                h->addWidget(new QLabel(Q(c.Label), line));
            auto *n = Number(line, c.Name, c.Decimals, TValueRange::vrPositiveOrNull);
            n->setMaximumWidth(90);
            h->addWidget(n);
            Bind(c.Id, n).Unrounded();
            if (*c.Unit)
                h->addWidget(new QLabel(Q(c.Unit), line));
        }
        // The stretch keeps the fields to the left and is the last item of the line. Callers that
        // insert later rely on that position.
        h->addStretch(1);
        g->addWidget(line, g->rowCount(), 0, 1, 2);
        return h;
    };

    g->addWidget(new QLabel(Q("I testi non presenti sono già completati da Calvane."), p), 0, 0, 1,
                 2);
    heading("Pagina 1");
    boxText("cbTI_MinergieBox", "È prevista la certificazione MINERGIE:", B::TI_MinergieBox,
            "edTI_MinergieText", B::TI_MinergieText);
    boxText("cbTI_Art6Box", "Deroghe richieste (Art. 6 DE): ", B::TI_Art6Box, "edTI_Art6Text",
            B::TI_Art6Text);
    boxText("cbTI_Art7Box", "Locali frigoriferi (Art. 7 DE):", B::TI_Art7Box, "edTI_Art7Text",
            B::TI_Art7Text);
    boxText("cbTI_Art8Box", "Serre (Art. 8 DE):", B::TI_Art8Box, "edTI_Art8Text", B::TI_Art8Text);
    labelled("Osservazioni:", "edTI_Osservazioni", B::TI_Osservazioni);

    heading("Pagina 2");
    heading("ESIGENZE ACCRESCIUTE A FAVORE DELLE ENERGIE RINNOVABILI (Art. da 9 a 11 DE, dal 1 "
            "gennaio ‘04): ");
    auto *esigenze =
        Named(new QGroupBox(Q("Indicare la soluzione standard secondo l’Art. 11 del DE: "), p),
              "gbTIEsigenze");
    // Ids start at 0 here, unlike the other radio groups with a stored choice from 1: "nessuna" is
    // 0, "d)  pompa di calore" is 4 and the last entry is 8.
    grTIEsigenze =
        RadioGroup(esigenze,
                   {"nessuna", "a)  isolamento termico rinforzato -30%",
                    "b)  isolamento termico rinforzato -20% e energia rinnovabile",
                    "c)  isolamento termico rinforzato e ventilazione meccanica ",
                    "d)  pompa di calore", "e)  riscaldamento a legna", "f)  collettori solari ",
                    "g)  utilizzazione calore residuo", "h)  riscaldamento a distanza "},
                   0);
    // The object names are taken from the ids, so they run from rbTIEsigenze_0 to rbTIEsigenze_8
    // and follow the order of the captions.
    for (QAbstractButton *b : grTIEsigenze->buttons())
        b->setObjectName(QStringLiteral("rbTIEsigenze_%1").arg(grTIEsigenze->id(b)));
    Bind(B::TI_Esigenze, grTIEsigenze);
    g->addWidget(esigenze, g->rowCount(), 0, 1, 2);
    labelled("Altra soluzione (allegare verifica):", "edTI_AltraSoluzione", B::TI_AltraSoluzione);

    heading("ESIGENZE PER LE INSTALLAZIONI (segnalare gli impianti nuovi o risanati, vedi "
            "articoli da 12 a 25 del DE) ");
    boxText("cbTI_E1Box", "Scaldacqua e accumulatori di calore: (ev. osservazioni)", B::TI_E1Box,
            "edTI_E1text", B::TI_E1text);
    boxText("cbTI_E2Box", "Distribuzione di calore: (ev. osservazioni) ", B::TI_E2Box,
            "edTI_E2text", B::TI_E2Text);
    boxText("cbTI_E3Box", "Installazione di ventilazione: (ev. osservazioni)", B::TI_E3Box,
            "edTI_E3text", B::TI_E3Text);
    QHBoxLayout *e3 = numbers(
        {{"Estrazione", "enTI_E3Est", 0, B::TI_E3Est, "[m³/h]"},
         {"Funzionamento", "enTI_E3funz", 1, B::TI_E3funz, " [h/a]   Recupero del calore:"}});
    auto *edE3Rec = Named(new QLineEdit(p), "edTI_E3Rec");
    // count() - 1 is the position of the closing stretch, so the edit goes right after the last
    // unit. This line has two cells of label, field and unit plus the stretch, seven items in all,
    // and the edit is inserted at index 6.
    e3->insertWidget(e3->count() - 1, edE3Rec, 1);
    Bind(B::TI_E3Rec, edE3Rec);
    box("cbTI_E4Box", "Installazione di raffreddamento e/o umidificazione: ", B::TI_E4Box,
        g->rowCount(), 0, 2);
    QHBoxLayout *e4 =
        numbers({{"Potenza", "enTI_E4Pot", 1, B::TI_E4Pot, " [kW]  Prova del bisogno: "}});
    auto *edE4 = Named(new QLineEdit(p), "edTI_E4Text");
    e4->insertWidget(e4->count() - 1, edE4, 1);
    Bind(B::TI_E4Text, edE4);
    box("cbTI_E5Box", "Riscaldamento fisso a resistenza elettrica:  ", B::TI_E5Box, g->rowCount(),
        0, 2);
    numbers({{"Potenza termica", "enTI_E5Pot1", 1, B::TI_E5Pot1, " [kW]"},
             {"Potenza termica specifica ", "enTI_E5Pot2", 1, B::TI_E5Pot2, " [W/m2 SRE] "}});
    labelled("    Deroga richiesta: ", "edTI_E5Text", B::TI_E5Text);
    box("cbTI_E6Box", "Valori limite per il fabbisogno di elettricità:", B::TI_E6Box, g->rowCount(),
        0, 2);
    numbers({{"Solo zone con una SRE > 2000 m2 adibite al terziario, all’artigianato o "
              "accessibili al pubblico",
              "enTI_E6SRE", 1, B::TI_E6SRE, ""}});
    numbers({{"Limite del fabbisogno di elettricità SIA 380/4", "enTI_E6Lim", 1, B::TI_E6Lim, ""},
             {"Fabbisogno calcolato", "enTI_E6Fabb", 1, B::TI_E6Fabb, ""}});
    boxText("cbTI_E7Box", "Riscaldamento all’aperto:", B::TI_E7Box, "edTI_E7Text", B::TI_E7Text);
    boxText("cbTI_E8Box",
            "Piscina all’aria aperta riscaldata:  se volume > 8 m3 indicare il vettore energetico",
            B::TI_E8Box, "edTI_E8Text", B::TI_E8Text);
    boxText("cbTI_E9Box", "Uso calore residuo: ", B::TI_E9Box, "edTI_E9Text", B::TI_E9Text);
    box("cbTI_E10Box", "Conteggio individuale:", B::TI_E10Box, g->rowCount(), 0, 2);
    QHBoxLayout *e10 = numbers({{"Numero di utenti ", "enTI_E10Num", 0, B::TI_E10Num, ""}});
    // The tuples decay the literals to pointers, which gives all entries one type, as a braced
    // list in a range-for needs. Inserting before the stretch on each pass keeps the two boxes in
    // the order listed.
    for (const auto &[name, caption, id] :
         {std::tuple{"cbTI_E10Box2", "Riscaldamento", B::TI_E10Box2},
          std::tuple{"cbTI_E10Box3", "Acqua calda ", B::TI_E10Box3}}) {
        auto *c = Named(new QCheckBox(Q(caption), p), name);
        e10->insertWidget(e10->count() - 1, c);
        Bind(id, c);
    }
    labelled("    Deroga richiesta:", "edTI_E10Text", B::TI_E10Text);
    box("cbTI_E11Box",
        "Impianto per la produzione di elettricità alimentato con combustibile fossile:",
        B::TI_E11Box, g->rowCount(), 0, 2);
    QHBoxLayout *e11 = numbers({{"Potenza elettrica", "enTI_E11Pot", 1, B::TI_E11Pot,
                                 " [kW]  Destinazione del calore: "}});
    auto *edE11 = Named(new QLineEdit(p), "edTI_E11Text");
    e11->insertWidget(e11->count() - 1, edE11, 1);
    Bind(B::TI_E11Text, edE11);

    heading("RICHIESTE DI DIFFERIMENTO:");
    for (const auto &[name, caption, id] :
         {std::tuple{"cbTI_ER3801", "Verifica SIA 380/1", B::TI_ER3801},
          std::tuple{"cbTI_ER3804", "Verifica SIA 380/4 ", B::TI_ER3804},
          std::tuple{"cbTI_ERRin",
                     "Verifica delle esigenze accresciute a favore delle energie rinnovabili",
                     B::TI_ERRin},
          std::tuple{"cbTI_ERProv", "Prova del bisogno di raffreddamento e/o umidificazione ",
                     B::TI_ERProv},
          std::tuple{"cbTI_ERElec",
                     "Verifica potenza specifica necessaria per il riscaldamento elettrico ",
                     B::TI_ERElec}})
        box(name, caption, id, g->rowCount(), 0, 2);
    heading("OSSERVAZIONI E ALLEGATI:");
    auto *e = Named(new QLineEdit(p), "edTI_OsserAlleg");
    g->addWidget(e, g->rowCount(), 0, 1, 2);
    Bind(B::TI_OsserAlleg, e);
}

// Builds the common head and foot of the form and, between them, a stack with two pages: the list
// of standard solutions and the figures for a calculated proof. UpdateDependent chooses the page
// from the building view.
void TfmBuilding::BuildFormGPage() {
    ts__GFormular = Named(new QWidget(pcInfo), "ts__GFormular");
    pcInfo->addTab(ts__GFormular, Q("Formulaire G"));
    QGridLayout *g = nullptr;
    QWidget *p = ScrollPage(ts__GFormular, "sbGFormular", g);
    edBatCity1 = Named(new QLineEdit(p), "edBatCity1");
    g->addWidget(Label(p, "la__GCity", "Commune"), 0, 0);
    g->addWidget(edBatCity1, 0, 1);
    // The same property as edBatCity on the address page, so the town can be entered in either
    // place.
    Bind(B::batCity, edBatCity1);
    // A label, because the number is edited on the address page. LoadOwnControls and
    // UpdateDependent copy the current text here.
    laN_Permis = Named(new QLabel(p), "laN_Permis");
    g->addWidget(Label(p, "la__GParcel", "Parc. n."), 1, 0);
    g->addWidget(laN_Permis, 1, 1);
    auto *nb = Named(new QLineEdit(p), "edBuildingNb");
    g->addWidget(Label(p, "la__GBuildingNb", "Fabbr. n.:"), 2, 0);
    g->addWidget(nb, 2, 1);
    Bind(B::BuildingNb, nb);

    rg__E2_1 = Named(new QGroupBox(Q("Choix de la procédure"), p), "rg__E2_1");
    // Ids 1 and 2, not 0 and 1: 1 stands for the standard solution and 2 for the calculated proof.
    Bind(B::E2_1, RadioGroup(rg__E2_1, {"Solution standard", "Preuve calculée"}, 1, 2));
    g->addWidget(rg__E2_1, 3, 0, 1, 2);
    ck__E2_a = Named(new QCheckBox(Q("Exportation vers E2.A, menu \"rapports\" (MsExcel)"), p),
                     "ck__E2_a");
    g->addWidget(ck__E2_a, 4, 0, 1, 2);

    pcChoiceProcedure = Named(new QStackedWidget(p), "pcChoiceProcedure");
    g->addWidget(pcChoiceProcedure, 5, 0, 1, 2);
    tsSolSTD = Named(new QWidget(pcChoiceProcedure), "tsSolSTD");
    tsSolCalc = Named(new QWidget(pcChoiceProcedure), "tsSolCalc");
    pcChoiceProcedure->addWidget(tsSolSTD);
    pcChoiceProcedure->addWidget(tsSolCalc);

    auto *sol = new QFormLayout(tsSolSTD);
    // The heading of a standard solution.
    const auto heading = [&](const char *name, const char *text) {
        auto *l = Label(tsSolSTD, name, text);
        l->setWordWrap(true);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        sol->addRow(l);
    };
    const auto ck = [&](const char *name, const char *caption, PropId<Int> id) {
        auto *c = Named(new QCheckBox(Q(caption), tsSolSTD), name);
        sol->addRow(c);
        Bind(id, c);
        return c;
    };
    const auto num = [&](const char *name, const char *label, const char *caption,
                         PropId<Real> id) {
        auto *n = Number(tsSolSTD, name, -1);
        sol->addRow(Label(tsSolSTD, label, caption), n);
        Bind(id, n).Unrounded();
        return n;
    };
    ck("ck__E2_2", "Amélioration de 30 % de la valeur U de tous les éléments d'enveloppe", B::E2_2);
    heading("la__E2Solution2", "Meilleure isolation thermique et énergies renouvelables pour "
                               "production d'eau chaude (Solution applicable uniquement en faisant "
                               "référence à des performances ponctuelles requises)");
    ck("ck__E2_3",
       "Amélioration de 20 % de la valeur U de tous les éléments d'enveloppe ainsi que:", B::E2_3);
    // The six boxes of FormGPairs form three pairs by position: 0 and 1 for hot water, 2 and 3 for
    // wood heating, 4 and 5 for waste heat. They are created without Bind, since a click on one of
    // them also has to set a flag shared by its pair.
    FormGPairs[0] = Named(new QCheckBox(Q("Pompe à chaleur pour ECS"), tsSolSTD), "ck__E2_5");
    sol->addRow(FormGPairs[0]);
    FormGPairs[1] = Named(
        new QCheckBox(Q("Installation solaire, surface nette des capteurs"), tsSolSTD), "ck__E2_6");
    sol->addRow(FormGPairs[1]);
    num("enSurfCapt", "la__SurfCapt", "m2", B::SurfCapt1);
    heading("la__E2Solution3",
            "Meilleure isolation thermique et ventilation mécanique (Solution applicable "
            "uniquement en faisant référence à des performances ponctuelles requises)");
    ck("ck__E2_7", "Amélioration de 20 % de la valeur U et ventilation mécanique", B::E2_7);
    ck("ck__E2_8", "Ventilation mécanique avec récupérateur de chaleur (RC)", B::E2_8);
    heading("la__E2Solution4", "Pompe à chaleur");
    ck("ck__E2_9", "Pompe à chaleur", B::E2_9);
    auto *e10 = Named(new QGroupBox(Q("Système"), tsSolSTD), "rg__E2_10");
    Bind(B::E2_10, RadioGroup(e10, {"Monovalent", "Bivalent"}, 1, 2));
    sol->addRow(e10);
    num("enHPCover", "la__HPCover", "Part d'énergie couverte par la pompe à chaleur = %",
        B::HPCover);
    heading("la__E2Solution5", "Chauffage au bois");
    num("enWoodStock", "la__WoodStock", "Stockage bois = m3", B::Woodstock);
    FormGPairs[2] = Named(new QCheckBox(Q("pour chauffage"), tsSolSTD), "ck__E2_12");
    FormGPairs[3] = Named(new QCheckBox(Q("pour eau chaude"), tsSolSTD), "ck__E2_13");
    sol->addRow(FormGPairs[2]);
    sol->addRow(FormGPairs[3]);
    num("enWoodCover", "la__WoodCover", "Part d'énergie = % (>20%)", B::WoodCover);
    heading("la__E2Solution6", "Capteurs solaires pour maisons d'habitation");
    enSurfCapt2 = Number(tsSolSTD, "enSurfCapt2", -1);
    sol->addRow(Label(tsSolSTD, "la__SurfCapt2", "Surface nette des capteurs: m2"), enSurfCapt2);
    heading("la__E2Solution7", "Utilisation des rejets thermiques");
    FormGPairs[4] = Named(new QCheckBox(Q("Installation frigorifique"), tsSolSTD), "ck__E2_16");
    FormGPairs[5] = Named(new QCheckBox(Q("Processus"), tsSolSTD), "ck__E2_17");
    sol->addRow(FormGPairs[4]);
    sol->addRow(FormGPairs[5]);
    num("enRejetCover", "la__RejetCover", "Part d'énergie = % (>30%)", B::RejetCover);
    heading("la__E2Solution8", "Utilisation des rejets thermiques");
    ck("ck__E2_18", "Utilisation des rejets thermiques", B::E2_18);
    rg__E2_19 = Named(new QGroupBox(tsSolSTD), "rg__E2_19");
    // The source of the waste heat can be chosen once the box above is ticked. Disabling the group
    // does not erase the choice already stored.
    Bind(B::E2_19, RadioGroup(rg__E2_19, {"Usine d'incinération des ordures", "STEP"}, 1, 2))
        .EnabledWhen([](const TElement &e) { return e.Get(B::E2_18) == 1; });
    sol->addRow(rg__E2_19);
    // Must follow the order in which FormGPairs was filled: position 2 is the box ck__E2_12 and
    // the property E2_12. PairClicked has the same table, so a change belongs in both.
    static constexpr std::array<PropId<Int>, 6> own{B::E2_5,  B::E2_6,  B::E2_12,
                                                    B::E2_13, B::E2_16, B::E2_17};
    for (std::size_t i = 0; i < FormGPairs.size(); ++i) {
        // Loaded by its binding; its click is the pair's handler.
        TBinding &b = Bindings().Add(std::make_unique<TPropertyBinding<QCheckBox, Int>>(
            own[i], *FormGPairs[i], [](TBinding &) {}));
        (void)b;
        // clicked is not emitted by setChecked, so loading a box writes nothing. The integer
        // division finds the pair: boxes 2 and 3 both give 1, box 5 gives 2.
        connect(FormGPairs[i], &QCheckBox::clicked, this,
                [this, i] { PairClicked(static_cast<int>(i / 2)); });
    }
    connect(enSurfCapt2, &TNumericField::OnChange, this, [this] {
        const long double v = enSurfCapt2->Value();
        // The area and the flag that goes with it are written in one SetProps, so they change
        // together. The flag is derived: 12.5 m2 sets it to 1, and an area of 0 sets it to 0.
        SetProps([v](TElement &e) {
            e.Set(B::SurfCapt2, v, UserChange);
            e.Set(B::E2_14, v != 0 ? 1 : 0, UserChange);
        });
    });

    auto *calc = new QFormLayout(tsSolCalc);
    const auto calcNum = [&](const char *name, const char *label, const char *caption,
                             PropId<Real> id) {
        auto *n = Number(tsSolCalc, name, 1, TValueRange::vrPositiveOrNull);
        calc->addRow(Label(tsSolCalc, label, caption), n);
        // The condition depends on a program option and not on the element, so the field follows
        // the option when its state is next evaluated. While the E2.A export is on, these figures
        // cannot be edited here.
        Bind(id, n).Unrounded().EnabledWhen([](const TElement &) { return !Options().ExportE2A; });
        return n;
    };
    enElectricHeatingPourc =
        calcNum("enElectricHeatingPourc", "la__ElectricHeatingPourc",
                "Quota di riscaldamento elettrico diretto di Qh [%]", B::ElectricHeatingPourc);
    // The same percent scale as on the Italian pages, set after binding and just for this field;
    // the two others are energies in MJ/m².
    enElectricHeatingPourc->SetScaleValue(100);
    enElectricHeatingPourc->SetMaxValue(100);
    enVentilationElectricNeeds =
        calcNum("enVentilationElectricNeeds", "la__VentilationElectricNeeds",
                "Fabbisogno di elettricità per il ricambio d'aria meccanico [MJ/m²]",
                B::VentilationElectricNeeds);
    enRenewableContribution =
        calcNum("enRenewableContribution", "la__RenewableContribution",
                "Contributo netto energie rinnovabili: (allegare il calcolo) [MJ/m²]",
                B::RenewableContribution);
    ck__E2_21 =
        Named(new QCheckBox(Q("70% de part max. d'énergies non renouvelables acceptée"), tsSolCalc),
              "ck__E2_21");
    calc->addRow(ck__E2_21);
    Bind(B::E2_21, ck__E2_21).ShownWhen([](const TElement &) { return !Options().ExportE2A; });

    auto *obs = Named(new QPlainTextEdit(p), "meBuildingObservations");
    auto *expl = Named(new QPlainTextEdit(p), "meBuildingExplanations");
    g->addWidget(Label(p, "la__BuildingObservations", "Osservazioni:"), 6, 0);
    g->addWidget(obs, 6, 1);
    g->addWidget(Label(p, "la__BuildingExplanations", "Allegati / Spiegazioni:"), 7, 0);
    g->addWidget(expl, 7, 1);
    Bind(B::BuildingObservations, obs);
    Bind(B::BuildingExplanations, expl);
}

// Writes the state of both boxes of a pair and the flag that says whether at least one is ticked.
// For pair 1 with "pour chauffage" ticked and "pour eau chaude" not, it sets E2_12 = 1, E2_13 = 0
// and E2_11 = 1. pair must be 0, 1 or 2, as it indexes the tables without a check.
void TfmBuilding::PairClicked(int pair) {
    static constexpr std::array<PropId<Int>, 6> own{B::E2_5,  B::E2_6,  B::E2_12,
                                                    B::E2_13, B::E2_16, B::E2_17};
    static constexpr std::array<PropId<Int>, 3> combined{B::E2_4, B::E2_11, B::E2_15};
    const auto p = static_cast<std::size_t>(pair);
    // Both boxes are read, not just the one clicked, because the combined flag depends on the two
    // of them: unticking one must leave it at 1 while the other is still ticked.
    const int a = FormGPairs[2 * p]->isChecked() ? 1 : 0;
    const int b = FormGPairs[2 * p + 1]->isChecked() ? 1 : 0;
    // Three writes in one SetProps, so that no update runs while the boxes and their combined flag
    // disagree.
    SetProps([&](TElement &e) {
        e.Set(own[2 * p], a, UserChange);
        e.Set(own[2 * p + 1], b, UserChange);
        e.Set(combined[p], a == 1 || b == 1 ? 1 : 0, UserChange);
    });
}

// ---- loading and the dependent display
// ------------------------------------------------------------

void TfmBuilding::AfterTranslate(int language) {
    // The base class goes first; the texts set after it are those with keys of their own, and they
    // would otherwise be overwritten.
    TfmElementContainer::AfterTranslate(language);
    rgSBEMElecPowerFactor->setTitle(QString::fromStdString(
        TElement::Translate("SBEMElecPowerFactor", rgSBEMElecPowerFactor->title().toStdString())));
    rgSBEMBRStage->setTitle(QString::fromStdString(
        TElement::Translate("SBEMBRStage", rgSBEMBRStage->title().toStdString())));
    // The stage buttons are rebuilt with the lists and have no fixed names, so their texts are
    // translated by id here and again after each refill.
    ShowStageNames(*grSBEMBRStage);
    // The comment is the form's own text: in the new language too.
    if (const TElemBuilding *b = Building())
        ShowComment(BuildingView(*b, b->Norm(), b->NormFamily(), Options()).StandardComment);
}

// Sets an empty text instead of hiding the label, so its place in the grid remains.
void TfmBuilding::ShowComment(bool shown) {
    laComment->setText(shown ? QString::fromStdString(TElement::Translate(
                                   "TagStandard", "Les cases colorées sont fixées par la norme"))
                             : QString());
}

void TfmBuilding::FillRegions() {
    cbMeteoCountry->clear();
    if (TdmCalvane *dm = Dm())
        for (const std::string &r : dm->Regions())
            cbMeteoCountry->addItem(QString::fromStdString(r));
    // An explicit choice for both cases: the first region, or -1 for a list without entries. The
    // stations are then filled for whatever region is current.
    cbMeteoCountry->setCurrentIndex(cbMeteoCountry->count() > 0 ? 0 : -1);
    RefillStations(cbMeteoCountry->currentText());
}

// Replaces the list without storing anything. Callers choose the station themselves, because
// loading wants the building's own and a change of region wants the first.
void TfmBuilding::RefillStations(const QString &region) {
    cbStation->clear();
    if (TdmCalvane *dm = Dm())
        for (const std::string &s : dm->StationsOfRegion(region.toStdString()))
            cbStation->addItem(QString::fromStdString(s));
}

// The region is not stored, so choosing another one has to change the station: the first of the
// new region is selected and written to the building. Had it been left unwritten, the next load
// would derive the region from the old station and jump back.
void TfmBuilding::RegionChanged() {
    if (Updating())
        return;
    RefillStations(cbMeteoCountry->currentText());
    cbStation->setCurrentIndex(cbStation->count() > 0 ? 0 : -1);
    // For a region without stations the combo has no current entry, and the text written is empty.
    SetPropValue(B::Station, cbStation->currentText().toStdString());
}

void TfmBuilding::StationChanged() {
    SetPropValue(B::Station, cbStation->currentText().toStdString());
}

// Loads the controls that have no binding, and stores nothing in the building. The order matters:
// the region comes first, because refilling its stations clears the list in which the station is
// then looked up.
void TfmBuilding::LoadOwnControls() {
    TElemBuilding *b = Building();
    if (!b)
        return;
    edName_Bat->setText(QString::fromStdString(b->Name()));
    // The region is not stored: it is the one of the building's station.
    const QString region = QString::fromStdString(RegionOfStation(*b));
    // MatchFixedString compares the whole text without regard to case. If the region is unknown or
    // empty, the first one is displayed.
    int r = cbMeteoCountry->findText(region, Qt::MatchFixedString);
    if (r < 0 && cbMeteoCountry->count() > 0)
        r = 0;
    // The stations are refilled when the region differs from the one displayed, or when the list
    // is still empty. Loading another building of the same region thus keeps the list.
    if (r != cbMeteoCountry->currentIndex() || cbStation->count() == 0) {
        cbMeteoCountry->setCurrentIndex(r);
        RefillStations(cbMeteoCountry->currentText());
    }
    const int s =
        cbStation->findText(QString::fromStdString(b->Get(B::Station)), Qt::MatchFixedString);
    // A station that is not in the list shows the first entry, or none in an empty list. This is a
    // display choice; the building's property is left as it is.
    cbStation->setCurrentIndex(s >= 0 ? s : (cbStation->count() > 0 ? 0 : -1));
    // Italian municipality.
    if (TdmCalvane *dm = Dm()) {
        const TMemTable &towns = dm->ItalianTowns();
        // The town list is filled once and kept as long as its size equals that of the table.
        // Entries are added in table order, so combo index and table row are the same number;
        // sorting the combo would break the selection below.
        if (lcComune->count() != static_cast<int>(towns.RowCount()) && towns.HasField("comune")) {
            lcComune->clear();
            for (std::size_t i = 0; i < towns.RowCount(); ++i)
                lcComune->addItem(
                    QString::fromStdString(TMemTable::ValueToText(towns.Value(i, "comune"))));
        }
        std::optional<std::size_t> row;
        if (towns.HasField("comune")) {
            // The stored town is tried first. If it is not in the table, the row of "Agrigento" is
            // displayed, and if that is not found either, both the combo and the province stay as
            // they are.
            row = towns.Locate("comune", FieldValue(b->Get(B::UNIComune)), true);
            if (!row)
                row = towns.Locate("comune", FieldValue(std::string("Agrigento")));
        }
        if (row) {
            lcComune->setCurrentIndex(static_cast<int>(*row));
            // The province is read from the table row each time and is empty when the table has no
            // such column.
            DBProvincia->setText(QString::fromStdString(
                towns.HasField("Provincia") ? TMemTable::ValueToText(towns.Value(*row, "Provincia"))
                                            : std::string()));
        }
    }
    laN_Permis->setText(QString::fromStdString(b->Get(B::NPermis)));
}

// Hides the tab but keeps the page in the widget, so indexOf still finds it when it has to be
// shown again. Removing the tab would lose its position among the others.
void TfmBuilding::SetPageShown(QWidget *page, bool shown) {
    pcInfo->setTabVisible(pcInfo->indexOf(page), shown);
}

// Fills the labels of the options page and the comparison fields of the Minergie P page from the
// station stored in the building. When the station is unknown, or there is no data module or
// building, it returns before touching them.
void TfmBuilding::ShowClimate() {
    TdmCalvane *dm = Dm();
    TElemBuilding *b = Building();
    const TMeteo *station = dm && b ? dm->Stations().Find(b->Get(B::Station)) : nullptr;
    if (!station)
        return;
    laTe_min->setText(Shown(station->Te_min, 1));
    laTem->setText(Shown(station->AnnualMeanTemperature(), 1));
    laAltitude->setText(Shown(station->Altitude, 1));
    enExtTemp1->SetValue(station->Te_min);
    enExtTemp2->SetValue(station->Te_min);
}

// Recomputes the derived figures of the Relazione tecnica page from the current properties. The
// efficiencies come back as fractions and are multiplied by 100 for the display.
void TfmBuilding::ShowItalianFigures() {
    TElemBuilding *b = Building();
    if (!b)
        return;
    const long double power = b->Get(B::UNIPotUtile);
    laUNIRend100->setText(Shown(100 * ItalianMinGeneratorEfficiency(power), 1));
    laUNIRend30->setText(Shown(100 * ItalianMinGeneratorEfficiency30(power), 1));
    laUNIRendGlobal->setText(
        Shown(100 * ItalianSystemEfficiency(b->Get(B::UNIRendProd), b->Get(B::UNIRendReg),
                                            b->Get(B::UNIRendDistr), b->Get(B::UNIRendEmm)),
              1));
    // The heating power is a full calculation: only while its page can be seen.
    if (pcInfo->isTabVisible(pcInfo->indexOf(ts__Legge10))) {
        // The power is divided by 1000 for captions in kW: 12340 is shown as 12.34. The condition
        // reads the tab's visibility, so the pages have to be switched before this method runs.
        const QString kw = Shown(b->TotalHeatingPower(TFigureContext(*b, b->Norm(), *b)) / 1000, 2);
        laPuissanceHeat->setText(kw);
        laPuissanceHeat2->setText(kw);
    }
}

// Refills the three lists that depend on the compliance document and selects the stored codes in
// them. With code 1 the Scottish building types are offered and the stages are hidden; with
// another known code it is the reverse; with an unknown one all three lists stay empty. The caller
// must have checked that a building is loaded.
void TfmBuilding::RebuildSBEMLists() {
    TElemBuilding *b = Building();
    // All codes are resolved once and before the lists are cleared, so the selections below come
    // from the building and not from the controls being refilled.
    const TElemBuilding::TSBEMCodes c = b->ResolveSBEMCodes();
    const bool scottish = !c.ComplianceNotFound && c.Compliance == 1;
    {
        // Clearing, filling and selecting make these controls emit change signals that no user
        // caused. The blockers hold them back until the end of this inner block.
        const QSignalBlocker w(cbSBEMWeather), t(cbSBEMBRS6BType), s(grSBEMBRStage);
        cbSBEMWeather->clear();
        cbSBEMBRS6BType->clear();
        // Passing no options removes the old buttons. Without it the stages of the previous
        // document would remain when the branch that refills them is not taken.
        FillRadioGroup(*rgSBEMBRStage, *grSBEMBRStage, {}, 2);
        if (!c.ComplianceNotFound) {
            FillCombo(*cbSBEMWeather, FillWeatherLocationList(c.Compliance));
            SelectByObject(*cbSBEMWeather, c.Weather, -1);
            if (scottish) {
                FillCombo(*cbSBEMBRS6BType, FillNCMS6BuildingTypeList());
                SelectByObject(*cbSBEMBRS6BType, c.S6BType, -1);
            } else {
                FillRadioGroup(*rgSBEMBRStage, *grSBEMBRStage, FillBuildingStageList(c.Compliance),
                               2);
                ShowStageNames(*grSBEMBRStage);
                // button() gives null for a stage that the chosen document does not offer; then no
                // button is checked.
                if (QAbstractButton *button = grSBEMBRStage->button(c.Stage))
                    button->setChecked(true);
            }
        }
    }
    rgSBEMBRStage->setVisible(!scottish);
    // A list with one entry or none leaves nothing to choose, so the control is disabled while
    // still showing what it has.
    cbSBEMWeather->setEnabled(cbSBEMWeather->count() > 1);
    cbSBEMBRS6BType->setEnabled(cbSBEMBRS6BType->count() > 1);
    rgSBEMBRStage->setEnabled(grSBEMBRStage->buttons().size() > 1);
    cbSBEMBRS6BType->setVisible(scottish);
    // Hiding a field does not hide its label in the form, so the label is looked up and hidden as
    // well. The cast relies on BuildSBEMOptions having given the page a QFormLayout.
    if (QWidget *label = qobject_cast<QFormLayout *>(tsCalcOptionsSBEM->layout())
                             ->labelForField(cbSBEMBRS6BType))
        label->setVisible(scottish);
}

// Brings everything that depends on other values up to date. The steps have an order: automatic
// values are written first, the view is computed from the result, then pages and panels are
// switched, and the Italian figures come last because they look at which page is visible.
void TfmBuilding::UpdateDependent() {
    TfmElementContainer::UpdateDependent();
    TElemBuilding *b = Building();
    if (!b)
        return;
    const int norm = b->Norm();
    const int family = b->NormFamily();
    // The editor's own writes first, so that what follows shows their result.
    TdmCalvane *dm = Dm();
    // The write stands left of && so that it runs for each family; with the family test first, it
    // would be skipped for the others. Without a data module the station list is passed as null.
    if (WriteAutomaticValues(*b, family, dm ? &dm->Stations() : nullptr) &&
        family == FamilyItalian) {
        // Reloading sets controls that the user did not touch. The guard is there so that handlers
        // testing Updating() do not take this for input.
        const TUpdatingGuard guard(*this);
        LoadOwnControls();
    }
    // One result holds the display decisions for this update. It is computed after the automatic
    // writes, since an earlier one could describe values that have just been replaced.
    const TBuildingView v = BuildingView(*b, norm, family, Options());

    ShowClimate();
    pcCalcOptions->setCurrentWidget(v.SBEMOptions ? tsCalcOptionsSBEM : tsCalcOptionsOthers);
    // The lists are rebuilt just while their page is on top; for other norms the work is skipped.
    if (v.SBEMOptions)
        RebuildSBEMLists();
    // The combo and its caption are separate widgets, and the caption has no member, so it is
    // found by its object name and switched by the same flag.
    cbMeteoCountry->setVisible(v.UsefulFraction);
    if (QWidget *l = findChild<QWidget *>(QStringLiteral("la__MeteoCountry")))
        l->setVisible(v.UsefulFraction);

    // The project group holds its visible panels: its layout sizes it (a height computed from
    // the panels alone left no room for the group's title and squashed the fields).
    paAddr1DGLS->setVisible(v.ItalianTownPanel);
    paAddr1SBEM->setVisible(v.SBEMCityPanel);
    gbAddr3->setVisible(v.ProjectAuthorGroup);

    // Calculation period.
    const QColor colour(static_cast<int>(v.MonthColour >> 16),
                        static_cast<int>((v.MonthColour >> 8) & 0xFF),
                        static_cast<int>(v.MonthColour & 0xFF));
    // The colour is packed as one number with red from bit 16 up, green in the middle byte and
    // blue in the lowest: 0xFFE0C0 gives 255, 224, 192. Red is not masked, so the number must fit
    // in 24 bits. Base and Button are both set, because the role a combo is painted with depends
    // on the style.
    for (QComboBox *c : {cb_First__Months, cb_Last__Months}) {
        QPalette p = c->palette();
        p.setColor(QPalette::Base, colour);
        p.setColor(QPalette::Button, colour);
        c->setPalette(p);
        c->setEnabled(v.PeriodEditable);
        c->setVisible(v.PeriodEditable);
    }
    la__Begin->setVisible(!v.PeriodEditable);
    la__End->setVisible(!v.PeriodEditable);
    ck__Solar_Heating->setEnabled(v.PeriodEditable);
    // The caption of the temperature field has no member and comes from findChild, which can give
    // null, hence the test in the loop.
    for (QWidget *w : {static_cast<QWidget *>(ck__Solar_Heating), static_cast<QWidget *>(enT_Init),
                       findChild<QWidget *>(QStringLiteral("la__T_Init"))})
        if (w)
            w->setVisible(v.PeriodEditable);
    gb__Type_Periode->setVisible(v.PeriodGroup);
    ShowComment(v.StandardComment);
    rg__Type_Perf->setVisible(v.TypePerf);
    cb__Before1990->setVisible(v.Before1990);

    // The tabs that belong to particular norms are switched together here, and all of this happens
    // before ShowFirstVisiblePage, which needs their final state.
    SetPageShown(ts__MinergieP, v.MinergiePPage);
    SetPageShown(ts__Legge10, v.ItalianPage);
    SetPageShown(ts__TiDeclaration, v.TicinoPage);
    SetPageShown(ts__GFormular, v.FormGPage);
    SetPageShown(tsSBEM__ThermalBridges, v.JunctionPage);
    ShowFirstVisiblePage(*pcInfo, true);

    ck__E2_a->setEnabled(v.E2AExportEnabled);
    pcChoiceProcedure->setCurrentWidget(v.StandardSolutions ? tsSolSTD : tsSolCalc);
    // Set here as well as on loading, so the label follows while the number is being typed on the
    // address page.
    laN_Permis->setText(QString::fromStdString(b->Get(B::NPermis)));

    // The default values are fetched through a callback by kind, since they depend on the building
    // and not on the page.
    ShowJunctionDefaults(Junctions, *b, B::Table,
                         [b](int kind) { return b->DefaultJunctionPsiText(kind); });
    // Must follow the SetPageShown calls: it tests whether the Relazione tecnica tab is visible
    // before it starts the power calculation. Run earlier, it would use the state of the previous
    // norm.
    ShowItalianFigures();
}

// ---- actions ------------------------------------------------------------------------------------

void TfmBuilding::LoadAuthorBlock() {
    // Copies the saved author's details into the eight edits. The properties are written by the
    // textChanged handler of each edit, so this must not run while Updating() is true, or the
    // texts would appear without being stored.
    TdmCalvane *dm = Dm();
    if (!dm)
        return;
    const TAdresseBlock a = dm->ReadAddress("ThermalJustAuthor", false);
    // In the order of AuthorRows: company goes to edit 0, postal code to edit 7. Pointers avoid
    // copying the strings, which live in the local block until the loop ends.
    const std::array<const std::string *, 8> texts{
        &a.Company, &a.FirstLastName, &a.Tel, &a.Fax, &a.EMail, &a.Adresse, &a.City, &a.PostalCode};
    // An edit that already has the same text emits nothing, so each changed field is one write of
    // its own and the unchanged ones cause none.
    for (std::size_t i = 0; i < texts.size(); ++i)
        AuthorEdits[i]->setText(QString::fromStdString(*texts[i]));
}

// Saves the texts of the edits under the key that LoadAuthorBlock reads, so they can be used again
// in another building. The edits for town and postal code are included even when the norm hides
// them.
void TfmBuilding::SaveAuthorBlock() {
    TdmCalvane *dm = Dm();
    if (!dm)
        return;
    // The eight positions repeat the order of AuthorRows and must match the order of the fields in
    // the address block, because the braces assign by position.
    const auto t = [this](std::size_t i) { return AuthorEdits[i]->text().toStdString(); };
    dm->WriteAddress("ThermalJustAuthor", false, {t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7)});
}

// Empties the edits and, through their textChanged handlers, the building's properties. The saved
// address is not touched; just SaveAuthorBlock writes that.
void TfmBuilding::ClearAuthorBlock() {
    for (QLineEdit *e : AuthorEdits)
        e->clear();
}

// Opens the picker for one of the four seasonal efficiencies and takes over its result. which is
// the index given to the "+" buttons in BuildItalianPages.
void TfmBuilding::PickEfficiency(int which) {
    // at() checks the index and throws for anything outside the array, where operator[] would read
    // past it.
    TNumericField *edit = SeasonalEfficiencies.at(static_cast<std::size_t>(which));
    // The qualified name is necessary: inside the class the plain name finds this member first and
    // hides the free function of the same name. The field's present value is passed so that the
    // picker can start from it.
    const long double picked =
        calv::ui::PickEfficiency(static_cast<TEfficiencyKind>(which), edit->Value(), this);
    // If the result equals the value already there, neither the field nor the building is changed
    // and no update is started.
    if (picked != edit->Value()) {
        edit->SetValue(picked);
        // Like the user's change of the edit.
        emit edit->OnChange();
    }
}

} // namespace calv::ui
