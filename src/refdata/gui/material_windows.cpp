/*
 * Materials are edited through a number field that refuses exponents, a window for single
 * materials, and a window that handles either composites or the user's walls, chosen by a
 * constructor flag. Both windows filter the data module's one material table by group. In each,
 * m_editing locks the grid while fields are changed, and ShowCurrent reloads the fields from the
 * current row when editing ends. The materials window writes its user file when it closes after a
 * confirmed change; the composite window writes on each successful post and leaves layer editing
 * to a construction editor.
 */
#include "refdata/gui/material_windows.h"

#include "datamodule/datamodule.h"
#include "datamodule/paths.h"
#include "refdata/construction.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace calv::refgui {

namespace {

constexpr const char *MaterialsClass = "TfmMaterials";
constexpr const char *CompositeClass = "TfmMatComposite";

constexpr std::array<std::pair<const char *, const char *>, 6> MaterialTitles{{
    {"name", "Nom"},
    {"Conductivity", "Conductivité"},
    {"Mu_Min", "Mu min"},
    {"Mu_Max", "Mu max"},
    {"Emissivity", "Emissivité"},
    {"Locked", "Verrouillé"},
}};

void TitleMaterialColumns(TdmCalvane &dm, gui::TMemTableModel &model) {
    for (const auto &[field, title] : MaterialTitles) {
        // "name" is the material's name in the current language: the grids' "Nom".
        const std::string key = std::string_view(field) == "name" ? "Name" : field;
        SetColumnTitle(model, field, dm.Translate("fld_" + key, title));
    }
}

// Looks for the letter e in either case anywhere in the text, so it finds 1e5 and 2E-3 but also
// any pasted word with an e.
bool ContainsExponent(const QString &text) {
    return text.contains(u'e', Qt::CaseInsensitive);
}

// Writes one of the user's material files; a failure is shown and the program goes on.
void SaveUserFile(TdmCalvane &dm, TMaterialList::TUserFile file) {
    // Catching here lets the callers go on: done still closes the window, and Post of the
    // composite window still ends the edit, even if the file could not be written.
    try {
        dm.Materials().SaveUserFile(InFolder(dm.UserFolder(), "MCT"), file);
    } catch (const std::exception &e) {
        dm.DataModuleUi().ShowError(e.what());
    }
}

// The row of a material in the data module's material table.
std::optional<std::size_t> MaterialRow(TdmCalvane &dm, const TMaterial *material) {
    // Callers may pass the result of a failed lookup: null gives no row, and SetCurrentMaterial
    // then leaves the selection alone.
    if (material == nullptr)
        return std::nullopt;
    return dm.MaterialTable().Locate("uqId", material->uqId, true);
}

// A value field of the material window: its field, caption, unit, decimals, hint (none: "").
struct TValueField {
    const char *field;
    // Translation key of the label, kept apart from field because the two differ: AfterTranslate
    // finds the label again as lb__ plus this key, while the edit is named ed plus field.
    const char *key;
    const char *caption;
    const char *unit;
    int decimals;
    const char *hint;
};

constexpr const char *MuHint =
    "Coefficient de résistance à la diffusion de vapeur m (Mu), valeurs minimale et maximale. "
    "Une valeur de 999999 est utilisée pour un matériau non poreux et parfaitement étanche à la "
    "vapeur (métaux, verre) ";

// The position is the index into m_values, on which LoadEdit and ReadEdit rely, and it also
// decides the place on screen: entries 0 to 3 fill the left column, 4 to 7 the right one.
constexpr std::array<TValueField, 8> ValueFields{{
    {"Conductivity", "MatConductivity", "Conductivité *", "[W/m K]", 3, ""},
    {"Mu_Min", "MatMuMin", "Mu min *", "[-]", 1, MuHint},
    {"Mu_Max", "MatMuMax", "Mu max *", "[-]", 1, MuHint},
    {"Emissivity", "MatEmissivity", "Emissivité", "[-]", 2,
     "Emissivité pour le rayonnement infrarouge (bande de 3 à 40 micron). Mettre 0,9 si inconnu"},
    {"FixedThickness", "MatFixedThickness", "Epaisseur fixe", "[m]", 4,
     "Epaisseur fixe ( en mètre) si les données fournies ne sont valables que pour cette "
     "épaisseur (par exemple pour les barrières vapeur) "},
    {"Density", "MatDensity", "Densité", "[kg/m3]", 1, ""},
    {"En_Content", "MatEnContent", "Energie grise", "[MJ/kg]", 1, ""},
    {"Spec_Heat", "MatSpecHeat", "Chaleur spécifique", "[J/kg K]", 1, ""},
}};

} // namespace

// ---- material number ----------------------------------------------------------------------------

void TMaterialNumberEdit::keyPressEvent(QKeyEvent *event) {
    // A paste by shortcut carries its text on the clipboard, not in the event, so the source is
    // chosen before the check. One exponent letter refuses the whole input; the event is accepted
    // so that it does not travel on to the dialog.
    const bool pasted = event->matches(QKeySequence::Paste);
    const QString incoming = pasted ? QGuiApplication::clipboard()->text() : event->text();
    if (ContainsExponent(incoming)) {
        gui::ShowRefusal(*this);
        event->accept();
        return;
    }
    gui::TNumericEdit::keyPressEvent(event);
}

// ---- materials window ---------------------------------------------------------------------------

TfmMaterials::TfmMaterials(TdmCalvane &dm, const std::string &settingsFile, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_settingsFile(settingsFile) {
    setObjectName(QStringLiteral("fmMaterials"));
    setWindowTitle(QStringLiteral("Materiaux"));
    setModal(true);

    const TMaterialList &list = dm.Materials();
    m_model = std::make_unique<gui::TMemTableModel>(dm.MaterialTable());
    m_view = std::make_unique<TLockedShadingView>(*m_model);
    m_view->setSortCaseSensitivity(Qt::CaseInsensitive);
    // Composites and the user's walls have their own window.
    const int composites = list.CompositeGroupId();
    const int walls = list.MyWallsGroupId();
    // The lambda lives on in the view after the constructor, so the two group ids are captured by
    // value.
    m_view->SetRowFilter([composites, walls](const TMemTable &t, std::size_t row) {
        const auto group = t.AsInteger(row, "idGroup");
        return group != composites && group != walls;
    });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grMaterials"));
    SetUpGrid(*m_grid, *m_view,
              {"name", "Conductivity", "Mu_Min", "Mu_Max", "Emissivity", "Locked"});
    m_grid->setColumnWidth(static_cast<int>(dm.MaterialTable().FieldIndex("name")), 320);
    m_grid->sortByColumn(static_cast<int>(dm.MaterialTable().FieldIndex("name")),
                         Qt::AscendingOrder);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (Button("Modify")->isEnabled())
            Modify();
    });

    m_fields = new QWidget(this);
    auto *grid = new QGridLayout(m_fields);
    m_reference = new QLineEdit(m_fields);
    m_reference->setObjectName(QStringLiteral("edReference"));
    m_reference->setMaxLength(50);
    m_group = new QComboBox(m_fields);
    m_group->setObjectName(QStringLiteral("cbGroup"));
    auto *groupLabel = MakeLabel(m_fields, "MatGroup", "Groupe *");
    groupLabel->setToolTip(QStringLiteral("Choix du groupe obligatoire"));
    grid->addWidget(MakeLabel(m_fields, "MatReference", "Référence"), 0, 0);
    grid->addWidget(m_reference, 0, 1, 1, 2);
    grid->addWidget(groupLabel, 1, 0);
    grid->addWidget(m_group, 1, 1, 1, 2);
    for (std::size_t i = 0; i < ValueFields.size(); ++i) {
        const TValueField &v = ValueFields[i];
        // Two columns of fields below the reference and the group.
        const int r = 2 + static_cast<int>(i % 4);
        // Entry 5, Density, gets r = 2 + 5 % 4 = 3 and c = 3: its label, edit and unit take
        // columns 3, 4 and 5 of row 3. The names box can therefore start no further left than
        // column 6.
        const int c = i < 4 ? 0 : 3;
        auto *label = MakeLabel(m_fields, v.key, v.caption);
        if (*v.hint != '\0')
            label->setToolTip(QString::fromUtf8(v.hint));
        m_values[i] = new TMaterialNumberEdit(m_fields);
        m_values[i]->setObjectName(Q(std::string("ed") + v.field));
        m_values[i]->SetValueType(gui::TValueType::vtFloat);
        m_values[i]->SetValueRange(gui::TValueRange::vrPositiveOrNull);
        m_values[i]->SetDecimal(v.decimals);
        grid->addWidget(label, r, c);
        grid->addWidget(m_values[i], r, c + 1);
        grid->addWidget(new QLabel(QString::fromUtf8(v.unit), m_fields), r, c + 2);
        connect(m_values[i], &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    }
    grid->addWidget(
        MakeLabel(m_fields, "MatRequired", "*: Min nécessaire pour le calcul U et press. eau"), 6,
        0, 1, 6);

    // Column 1 holds the names and gets its items here; LoadEdit and ReadEdit count on item(r, 1)
    // being there for each row. The language codes in column 0 lack the editable flag.
    m_names = new QTableWidget(list.LanguageCount(), 2, m_fields);
    m_names->setObjectName(QStringLiteral("grNames"));
    m_names->horizontalHeader()->hide();
    m_names->verticalHeader()->hide();
    m_names->horizontalHeader()->setStretchLastSection(true);
    m_names->setColumnWidth(0, 40);
    const TAString &codes = list.LanguageCodes();
    for (int r = 0; r < m_names->rowCount(); ++r) {
        auto *code = new QTableWidgetItem(Q(codes[static_cast<std::size_t>(r)]));
        code->setFlags(Qt::ItemIsEnabled);
        m_names->setItem(r, 0, code);
        m_names->setItem(r, 1, new QTableWidgetItem);
    }
    auto *namesLabel = MakeLabel(m_fields, "MatNames", "Noms *");
    namesLabel->setToolTip(QStringLiteral("Possible d'écrire même nom dans toutes les langues"));
    auto *namesBox = new QVBoxLayout;
    namesBox->addWidget(namesLabel);
    namesBox->addWidget(m_names);
    grid->addLayout(namesBox, 0, 6, 7, 1);
    grid->setColumnStretch(6, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(this, "Add", "&Ajouter"));
    buttons->addWidget(MakeButton(this, "Modify", "&Modifier"));
    buttons->addStretch();
    buttons->addWidget(MakeButton(this, "Ok", "&Ok"));
    buttons->addWidget(MakeButton(this, "Cancel", "&Annuler"));
    buttons->addWidget(MakeButton(this, "Close", "&Fermer"));
    connect(Button("Add"), &QPushButton::clicked, this, [this] { Add(); });
    connect(Button("Modify"), &QPushButton::clicked, this, [this] { Modify(); });
    connect(Button("Ok"), &QPushButton::clicked, this, [this] { Post(); });
    connect(Button("Cancel"), &QPushButton::clicked, this, [this] { Cancel(); });
    connect(Button("Close"), &QPushButton::clicked, this, [this] {
        m_closed = true;
        accept();
    });
    // These signals also fire when the program fills the fields; UpdateOk ignores them while
    // m_loading is set or no edit is open.
    connect(m_names, &QTableWidget::cellChanged, this, [this] { UpdateOk(); });
    connect(m_reference, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    connect(m_group, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_fields);
    layout->addLayout(buttons);

    // AfterTranslate fills the group list and the column titles. The row signal is connected
    // afterwards, and the closing ShowState and ShowCurrent set up the fields even if the view is
    // empty and no row can be selected.
    gui::TranslateForm(dm.Translator(), *this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowCurrent(); });
    resize(1000, 700);
    RestorePlacement(*this, m_settingsFile, MaterialsClass);
    if (m_view->rowCount() > 0)
        SelectTableRow(*m_grid, *m_view, m_view->TableRow(0));
    ShowState();
    ShowCurrent();
}

TfmMaterials::~TfmMaterials() = default;

gui::TMemTableFilterModel &TfmMaterials::View() const {
    return *m_view;
}

void TfmMaterials::FillGroups() {
    // Clearing and refilling the combo box emits currentIndexChanged, and UpdateOk would then
    // judge an edit with no group. m_loading is therefore raised, and put back to its former
    // value, not to false, in case a caller had it set.
    const bool wasLoading = m_loading;
    m_loading = true;
    // The choice is kept by group id, not by position, since translated names can sort
    // differently. No former choice, or an id that is not offered, gives -1: nothing selected.
    const QVariant current = m_group->currentData();
    m_group->clear();
    const TMaterialList &list = m_dm.Materials();
    auto groups = list.GroupNamesList();
    std::stable_sort(groups.begin(), groups.end(),
                     [](const auto &a, const auto &b) { return LessText(a.first, b.first); });
    // Composite groups and the walls group are left out: their materials belong to the composite
    // window, and a material posted into them would be filtered out of this grid.
    for (const auto &[name, index] : groups)
        if (!list.IsCompositeGroup(index) && list.GroupName(index) != "_MyWalls")
            m_group->addItem(Q(name), index);
    m_group->setCurrentIndex(current.isValid() ? m_group->findData(current) : -1);
    m_loading = wasLoading;
}

void TfmMaterials::AfterTranslate(int) {
    TitleMaterialColumns(m_dm, *m_model);
    FillGroups();
    // The fields show the hints of their labels.
    for (std::size_t i = 0; i < ValueFields.size(); ++i)
        if (auto *label =
                m_fields->findChild<QLabel *>(Q(std::string("lb__") + ValueFields[i].key)))
            m_values[i]->setToolTip(label->toolTip());
    if (auto *label = m_fields->findChild<QLabel *>(QStringLiteral("lb__MatNames")))
        m_names->setToolTip(label->toolTip());
    if (auto *label = m_fields->findChild<QLabel *>(QStringLiteral("lb__MatGroup")))
        m_group->setToolTip(label->toolTip());
    // The shown material's texts (the library's reference) in the new language.
    if (isVisible())
        ShowCurrent();
}

QPushButton *TfmMaterials::Button(const char *name) const {
    return findChild<QPushButton *>(Q(std::string("bt__") + name));
}

// field is compared as text with the field column of ValueFields, not with the translation key:
// Mu_Min is found, MatMuMin gives nullptr.
gui::TNumericEdit *TfmMaterials::ValueField(const char *field) const {
    for (std::size_t i = 0; i < ValueFields.size(); ++i)
        if (std::string_view(ValueFields[i].field) == field)
            return m_values[i];
    return nullptr;
}

TMaterial *TfmMaterials::GetCurrentMaterial() const {
    const auto row = CurrentTableRow(*m_grid, *m_view);
    return row ? m_dm.Materials().MaterialOfRow(m_dm.MaterialTable(), *row) : nullptr;
}

void TfmMaterials::SetCurrentMaterial(const TMaterial *material) {
    if (const auto row = MaterialRow(m_dm, material))
        SelectTableRow(*m_grid, *m_view, *row);
}

void TfmMaterials::ShowState() {
    const auto row = CurrentTableRow(*m_grid, *m_view);
    // With no current row locked is false, but GetCurrentMaterial is then null and keeps Modify
    // disabled. A locked material can be changed only in developer mode.
    const bool locked = row && m_dm.MaterialTable().AsBoolean(*row, "Locked");
    m_fields->setEnabled(m_editing);
    m_grid->setEnabled(!m_editing);
    Button("Close")->setVisible(!m_editing);
    Button("Ok")->setVisible(m_editing);
    Button("Cancel")->setVisible(m_editing);
    Button("Modify")->setEnabled(!m_editing && GetCurrentMaterial() != nullptr &&
                                 (!locked || m_dm.DeveloperMode()));
    Button("Add")->setEnabled(!m_editing);
    UpdateOk();
}

void TfmMaterials::UpdateOk() {
    if (!m_editing || m_loading)
        return;
    // A full record is built at each change of a field; ReadEdit itself validates nothing, and
    // validation waits for Post.
    Button("Ok")->setEnabled(MaterialEditComplete(m_dm.Materials(), ReadEdit()));
}

void TfmMaterials::ShowCurrent() {
    // Signals for a changed row can also arrive while Post refreshes the model; during an edit
    // they must not overwrite the fields.
    if (m_editing)
        return;
    const TMaterial *m = GetCurrentMaterial();
    LoadEdit(m != nullptr ? MaterialEditOf(*m) : TMaterialEdit{});
    ShowState();
}

void TfmMaterials::LoadEdit(const TMaterialEdit &edit) {
    m_loading = true;
    // Same order as ValueFields. A value not given clears its field, so on screen it looks
    // different from a stored 0.
    const std::array<std::optional<long double>, 8> values{
        edit.Conductivity,   edit.Mu_Min,  edit.Mu_Max,     edit.Emissivity,
        edit.FixedThickness, edit.Density, edit.En_Content, edit.Spec_Heat};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i])
            m_values[i]->SetValue(*values[i]);
        else
            m_values[i]->clear();
    }
    // ShownReference and StoredReference form a pair: the text is converted for display here and
    // converted back in ReadEdit.
    m_reference->setText(ShownReference(edit.Reference));
    m_group->setCurrentIndex(edit.Group ? m_group->findData(*edit.Group) : -1);
    for (int r = 0; r < m_names->rowCount(); ++r)
        m_names->item(r, 1)->setText(static_cast<std::size_t>(r) < edit.Names.size()
                                         ? Q(edit.Names[static_cast<std::size_t>(r)])
                                         : QString());
    m_loading = false;
}

TMaterialEdit TfmMaterials::ReadEdit() const {
    TMaterialEdit edit = m_edit;
    // A blank Conductivity, Mu_Min or Mu_Max, the three fields marked with * as required, stays an
    // empty optional, so MaterialEditComplete can tell it from a typed 0. The other five go
    // through value_or(0): a blank Density is read as 0.
    const auto value = [this](std::size_t i) -> std::optional<long double> {
        if (m_values[i]->text().trimmed().isEmpty())
            return std::nullopt;
        return m_values[i]->Value();
    };
    edit.Conductivity = value(0);
    edit.Mu_Min = value(1);
    edit.Mu_Max = value(2);
    edit.Emissivity = value(3).value_or(0);
    edit.FixedThickness = value(4).value_or(0);
    edit.Density = value(5).value_or(0);
    edit.En_Content = value(6).value_or(0);
    edit.Spec_Heat = value(7).value_or(0);
    edit.Reference = TrimBlanks(StoredReference(m_reference->text()));
    edit.Group.reset();
    if (const QVariant group = m_group->currentData(); group.isValid())
        edit.Group = group.toInt();
    edit.Names.clear();
    for (int r = 0; r < m_names->rowCount(); ++r)
        edit.Names.push_back(TrimBlanks(S(m_names->item(r, 1)->text())));
    return edit;
}

void TfmMaterials::StartEditing(const TMaterialEdit &edit, TMaterial *material) {
    // ShowState ends in UpdateOk, which reads the fields back, so the record has to be loaded
    // first. The focus goes to the names after ShowState, because a disabled table cannot take it.
    m_edit = edit;
    m_editedMaterial = material;
    m_editing = true;
    LoadEdit(m_edit);
    ShowState();
    m_names->setFocus();
    m_names->setCurrentCell(0, 1);
}

void TfmMaterials::Add() {
    if (!m_editing)
        StartEditing(NewMaterialEdit(m_dm.Materials()), nullptr);
}

void TfmMaterials::Modify() {
    TMaterial *m = GetCurrentMaterial();
    if (m_editing || m == nullptr || !Button("Modify")->isEnabled())
        return;
    StartEditing(MaterialEditOf(*m), m);
}

bool TfmMaterials::Post() {
    if (!m_editing)
        return false;
    // Blank fields are passed over here; ReadEdit gives them their own meaning, an empty optional
    // or 0.
    for (TMaterialNumberEdit *field : m_values)
        if (!field->text().trimmed().isEmpty())
            field->Validate();
    const TMaterialEdit edit = ReadEdit();
    if (!MaterialEditComplete(m_dm.Materials(), edit))
        return false;
    try {
        // The second argument tells a change from an addition. If the call throws, the edit stays
        // open with its values and m_confirmed is left as it was.
        const TMaterial &posted = m_dm.PostMaterialEdit(edit, m_editedMaterial != nullptr);
        m_confirmed = true;
        m_model->SyncWithTable();
        m_view->invalidate();
        m_editing = false;
        m_editedMaterial = nullptr;
        SetCurrentMaterial(&posted);
        ShowCurrent();
        return true;
    } catch (const std::exception &e) {
        m_dm.DataModuleUi().ShowError(e.what());
        return false;
    }
}

void TfmMaterials::Cancel() {
    if (!m_editing)
        return;
    // The typed values went nowhere but the fields, so reloading them from the current row undoes
    // the edit.
    m_editing = false;
    m_editedMaterial = nullptr;
    ShowCurrent();
}

void TfmMaterials::keyPressEvent(QKeyEvent *event) {
    // Handled before QDialog sees it, since its own answer to Escape is to close the window.
    if (m_editing && event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmMaterials::done(int result) {
    // accept and reject both end in done, so an edit still open is dropped whichever of them
    // closes the window.
    if (m_editing)
        Cancel();
    SavePlacement(*this, m_settingsFile, MaterialsClass);
    // The pointer is taken before the table is refilled and sorted, as row numbers do not survive
    // that; SetCurrentMaterial finds the new row by uqId.
    TMaterial *current = GetCurrentMaterial();
    if (m_confirmed)
        m_dm.Materials().FillTable(m_dm.MaterialTable());
    m_dm.MaterialTable().Sort("name", true);
    // The grid follows the table before a message box may let it paint.
    m_model->SyncWithTable();
    SetCurrentMaterial(current);
    if (m_confirmed)
        SaveUserFile(m_dm, TMaterialList::TUserFile::Materials);
    // A dialog can be shown again after done; clearing the flag keeps the next closing from
    // writing the file without a new change.
    m_confirmed = false;
    QDialog::done(result);
}

// ---- composite window ---------------------------------------------------------------------------

TfmMatComposite::TfmMatComposite(TdmCalvane &dm, const std::string &settingsFile, bool composites,
                                 QWidget *parent)
    : QDialog(parent), m_dm(dm), m_settingsFile(settingsFile), m_composites(composites) {
    setObjectName(QStringLiteral("fmMatComposite"));
    setModal(true);
    const TMaterialList &list = dm.Materials();
    // This id decides which rows are listed, while the flag m_composites is what Post passes on to
    // SaveComposite and what AfterTranslate uses for the title.
    m_groupId = composites ? list.CompositeGroupId() : list.MyWallsGroupId();
    // EditConstruction wants variables for ventilated and rsiNull; their values are dropped after
    // the call, and the layers come back through info alone.
    m_layerEditor = [this](const std::string &title, TMaterialEditInfo &info) {
        int ventilated = 0;
        int rsiNull = 0;
        return m_dm.EditConstruction(title, HideMyWalls | HideComposites, SurfaceClassWall, 0,
                                     ventilated, rsiNull, info);
    };

    m_model = std::make_unique<gui::TMemTableModel>(dm.MaterialTable());
    m_view = std::make_unique<TLockedShadingView>(*m_model);
    m_view->setSortCaseSensitivity(Qt::CaseInsensitive);
    const int group = m_groupId;
    m_view->SetRowFilter([group](const TMemTable &t, std::size_t row) {
        return t.AsInteger(row, "idGroup") == group;
    });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grComposites"));
    SetUpGrid(*m_grid, *m_view, {"name", "Conductivity", "Mu_Min", "Mu_Max", "Locked"});
    m_grid->setColumnWidth(static_cast<int>(dm.MaterialTable().FieldIndex("name")), 280);
    m_grid->sortByColumn(static_cast<int>(dm.MaterialTable().FieldIndex("name")),
                         Qt::AscendingOrder);

    // m_layers is the window's own working table. It gets its fields before the model is built on
    // it, and while an edit is open it holds the layers not yet saved.
    m_layers.SetFields(CompositeLayerFields());
    m_layerModel = std::make_unique<gui::TMemTableModel>(m_layers);
    m_layerView = std::make_unique<gui::TMemTableFilterModel>(*m_layerModel);
    m_layerGrid = new QTableView(this);
    m_layerGrid->setObjectName(QStringLiteral("grLayers"));
    SetUpGrid(*m_layerGrid, *m_layerView, {"Thickness", "matName"});
    // The layers stay in their order, interior side first.
    m_layerGrid->setSortingEnabled(false);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edName"));
    m_name->setMaxLength(100);
    m_reference = new QLineEdit(this);
    m_reference->setObjectName(QStringLiteral("edReference"));
    m_reference->setMaxLength(50);
    m_note = MakeLabel(this, "CompositeUNote",
                       "La valeur U montré dans le prochain écran est indicative (mur vertical "
                       "vers extérieurs)");
    m_note->setWordWrap(true);
    auto *fields = new QGridLayout;
    fields->addWidget(MakeLabel(this, "CompositeName", "Nom"), 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(MakeLabel(this, "MatReference", "Référence"), 1, 0);
    fields->addWidget(m_reference, 1, 1);
    fields->addWidget(m_layerGrid, 2, 0, 1, 2);
    fields->addWidget(m_note, 3, 0, 1, 2);
    fields->setRowStretch(2, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(m_grid, 3);
    top->addLayout(fields, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(this, "Add", "&Ajouter"));
    buttons->addWidget(MakeButton(this, "Modify", "&Modifier"));
    buttons->addStretch();
    buttons->addWidget(MakeButton(this, "Ok", "&Ok"));
    buttons->addWidget(MakeButton(this, "EditLayers", "&Modifier couches"));
    buttons->addWidget(MakeButton(this, "Cancel", "&Annuler"));
    buttons->addWidget(MakeButton(this, "Close", "&Fermer"));
    connect(Button("Add"), &QPushButton::clicked, this, [this] { Add(); });
    connect(Button("Modify"), &QPushButton::clicked, this, [this] { Modify(); });
    connect(Button("Ok"), &QPushButton::clicked, this, [this] { Post(); });
    connect(Button("EditLayers"), &QPushButton::clicked, this, [this] { EditLayers(); });
    connect(Button("Cancel"), &QPushButton::clicked, this, [this] { Cancel(); });
    connect(Button("Close"), &QPushButton::clicked, this, [this] {
        m_closed = true;
        accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    gui::TranslateForm(dm.Translator(), *this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowCurrent(); });
    resize(900, 520);
    RestorePlacement(*this, m_settingsFile, CompositeClass);
    if (m_view->rowCount() > 0)
        SelectTableRow(*m_grid, *m_view, m_view->TableRow(0));
    ShowCurrent();
}

TfmMatComposite::~TfmMatComposite() = default;

gui::TMemTableFilterModel &TfmMatComposite::View() const {
    return *m_view;
}

void TfmMatComposite::AfterTranslate(int) {
    setWindowTitle(Q(m_composites ? m_dm.Translate("MyWallsTitleComposite", "Composites")
                                  : m_dm.Translate("MyWallsTitleWalls", "Mes murs")));
    TitleMaterialColumns(m_dm, *m_model);
    TitleLayerColumns();
    // The shown composite's layers and reference in the new language.
    if (isVisible())
        ShowCurrent();
}

void TfmMatComposite::LayersRefilled() {
    // Has to follow each change of m_layers, since the model catches up with the table in
    // SyncWithTable; the column titles are then set again.
    m_layerModel->SyncWithTable();
    TitleLayerColumns();
}

void TfmMatComposite::TitleLayerColumns() {
    SetColumnTitle(*m_layerModel, "Thickness", m_dm.Translate("fld_Thickness", "Epaisseur [cm]"));
    SetColumnTitle(*m_layerModel, "matName", m_dm.Translate("fld_matName", "Matériel"));
}

QPushButton *TfmMatComposite::Button(const char *name) const {
    return findChild<QPushButton *>(Q(std::string("bt__") + name));
}

TMaterial *TfmMatComposite::GetCurrentMaterial() const {
    const auto row = CurrentTableRow(*m_grid, *m_view);
    return row ? m_dm.Materials().MaterialOfRow(m_dm.MaterialTable(), *row) : nullptr;
}

void TfmMatComposite::SetCurrentMaterial(const TMaterial *material) {
    if (const auto row = MaterialRow(m_dm, material))
        SelectTableRow(*m_grid, *m_view, *row);
}

// Unlike in the materials window, Ok is not enabled or disabled by content; Post checks the name
// itself. The layer grid is not switched here either; layers are changed through EditLayers.
void TfmMatComposite::ShowState() {
    const auto row = CurrentTableRow(*m_grid, *m_view);
    const bool locked = row && m_dm.MaterialTable().AsBoolean(*row, "Locked");
    m_name->setEnabled(m_editing);
    m_reference->setEnabled(m_editing);
    m_grid->setEnabled(!m_editing);
    m_note->setVisible(m_editing);
    Button("Close")->setVisible(!m_editing);
    for (const char *name : {"Ok", "EditLayers", "Cancel"})
        Button(name)->setVisible(m_editing);
    Button("Modify")->setEnabled(!m_editing && GetCurrentMaterial() != nullptr &&
                                 (!locked || m_dm.DeveloperMode()));
    Button("Add")->setEnabled(!m_editing);
}

void TfmMatComposite::ShowCurrent() {
    // During an edit m_layers is the working copy, and refilling it from the current material
    // would lose the layers changed so far.
    if (m_editing)
        return;
    const TMaterial *m = GetCurrentMaterial();
    FillCompositeLayers(m, m_dm.Materials().CurrentLanguage(), m_layers);
    LayersRefilled();
    const auto row = CurrentTableRow(*m_grid, *m_view);
    // Name and reference come from the table row, the layers from the material object; with no
    // current row both texts are emptied.
    m_name->setText(row ? Q(m_dm.MaterialTable().AsString(*row, "name")) : QString());
    m_reference->setText(row ? ShownReference(m_dm.MaterialTable().AsString(*row, "Reference"))
                             : QString());
    ShowState();
}

void TfmMatComposite::Add() {
    if (m_editing)
        return;
    // The fields are set here and not through ShowCurrent, which returns during an edit. The
    // layers are filled from a null material, the texts are cleared, and m_editedComposite stays
    // null for Post.
    m_editing = true;
    m_editedComposite = nullptr;
    FillCompositeLayers(nullptr, m_dm.Materials().CurrentLanguage(), m_layers);
    LayersRefilled();
    m_name->clear();
    m_reference->clear();
    ShowState();
    m_name->setFocus();
}

void TfmMatComposite::Modify() {
    TMaterial *m = GetCurrentMaterial();
    if (m_editing || m == nullptr || !Button("Modify")->isEnabled())
        return;
    // Nothing is loaded here: ShowCurrent has already put the current composite into the fields
    // and m_layers, and the disabled grid keeps it current.
    m_editing = true;
    m_editedComposite = m;
    ShowState();
    m_name->setFocus();
}

void TfmMatComposite::EditLayers() {
    if (!m_editing)
        return;
    const TMaterialList &list = m_dm.Materials();
    TMaterialEditInfo info; // a vertical wall towards the exterior: 20 °C, 50 %; -10 °C, 70 %
    // The layers are converted to sections for the editor and converted back to rows only if it
    // returns true. A false return leaves m_layers as it was, and in either case the composite
    // itself is not saved before Post.
    info.Sections = CompositeLayersToSections(list, m_layers);
    if (!m_layerEditor(S(m_name->text()), info))
        return;
    SectionsToCompositeLayers(list, info.Sections, list.CurrentLanguage(), m_layers);
    LayersRefilled();
}

bool TfmMatComposite::Post() {
    if (!m_editing)
        return false;
    // Trimmed before the test, so a name of blanks counts as missing; the edit stays open with the
    // focus on the name.
    const std::string name = TrimBlanks(S(m_name->text()));
    if (name.empty()) {
        m_dm.DataModuleUi().ShowError(m_dm.Translate("UnableToSave", "Le nom est obbligatoire"));
        m_name->setFocus();
        return false;
    }
    const TMaterial *composite = nullptr;
    try {
        composite =
            &m_dm.SaveComposite(name, TrimBlanks(StoredReference(m_reference->text())), m_layers,
                                m_editedComposite ? m_editedComposite->uqId : "", m_composites);
    } catch (const std::exception &e) {
        m_dm.DataModuleUi().ShowError(e.what());
        return false;
    }
    // The composite is in the list now: a failed write is shown, the window goes on.
    SaveUserFile(m_dm, TMaterialList::TUserFile::Composites);
    // From here the edit has succeeded, whatever became of the file. m_editing has to be false for
    // ShowCurrent to load the saved composite and release the grid.
    m_editing = false;
    m_editedComposite = nullptr;
    m_model->SyncWithTable();
    m_view->invalidate();
    SetCurrentMaterial(composite);
    ShowCurrent();
    return true;
}

void TfmMatComposite::Cancel() {
    if (!m_editing)
        return;
    // ShowCurrent refills m_layers from the current material, which also drops layer changes
    // already accepted in the editor.
    m_editing = false;
    m_editedComposite = nullptr;
    ShowCurrent();
}

void TfmMatComposite::keyPressEvent(QKeyEvent *event) {
    if (m_editing && event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmMatComposite::done(int result) {
    if (m_editing)
        Cancel();
    // No user file is written here, as Post has seen to that for each saved composite.
    SavePlacement(*this, m_settingsFile, CompositeClass);
    QDialog::done(result);
}

} // namespace calv::refgui
