/*
 * Two modal dialogs work on the data module's glazings: one picks a glazing by kind, supplier and
 * name, the other browses the glazing table and adds or changes entries. Both show a memory table
 * through a model and a filter view, so a grid row is mapped back to a table row before it yields
 * a glazing. The search dialog refilters when a criterion changes and returns the glazing of the
 * current row. The database window switches between browsing and editing with m_editing: an edit
 * record is loaded into the fields, read back and posted through the data module.
 */
#include "refdata/gui/glazing_windows.h"

#include "datamodule/datamodule.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace calv::refgui {

namespace {

// The order is shared: index i here is also the index of the check box in m_types and of its
// caption in the boxes arrays of both dialogs, so the three have to be reordered together.
constexpr std::array<int, 3> Kinds{GlzWindow, GlzTranslucentInsulation, GlzCollectorCover};

int KindIndex(int kind) {
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        if (Kinds[i] == kind)
            return static_cast<int>(i);
    return -1;
}

constexpr std::array<std::pair<const char *, const char *>, 11> GlazingTitles{{
    {"Name", "Nom"},
    {"U", "U"},
    {"Gg", "Gg"},
    {"Gp", "Gp"},
    {"TLum", "TLum"},
    {"Norme", "Norme"},
    {"Supplier", "Producteur"},
    {"Locked", "Verrouillé"},
    {"TGLZ1", "Vitrage"},
    {"TGLZ2", "Isol. Trans."},
    {"TGLZ4", "Capteur"},
}};

void TitleGlazingColumns(TdmCalvane &dm, gui::TMemTableModel &model) {
    for (const auto &[field, title] : GlazingTitles)
        SetColumnTitle(model, field, dm.Translate(std::string("fld_") + field, title));
}

} // namespace

// ---- search dialog ------------------------------------------------------------------------------

TfmSearchGlazing::TfmSearchGlazing(TdmCalvane &dm, const TGlazing *current, int mask,
                                   QWidget *parent)
    : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("fmSearchGlazing"));
    setWindowTitle(QStringLiteral("Recherche d'un vitrage ou capteur"));
    setModal(true);

    const std::array<std::pair<const char *, const char *>, 3> boxes{
        {{"TGLZ1", "Vitrage"}, {"TGLZ2", "Isol. Trans."}, {"TGLZ4", "Capteur"}}};
    auto *types = new QHBoxLayout;
    const int checked = SearchTypesOfMask(mask);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        m_types[i] = new QCheckBox(QString::fromUtf8(boxes[i].second), this);
        m_types[i]->setObjectName(Q(std::string("cb__") + boxes[i].first));
        m_types[i]->setChecked((checked & Kinds[i]) != 0);
        m_types[i]->setEnabled(mask == 0);
        types->addWidget(m_types[i]);
        connect(m_types[i], &QCheckBox::toggled, this, [this] { ApplyFilter(); });
    }
    types->addStretch();

    m_suppliers = new QComboBox(this);
    m_suppliers->setObjectName(QStringLiteral("cbSupplier"));
    m_filterText = new QLineEdit(this);
    m_filterText->setObjectName(QStringLiteral("edFilter"));
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(MakeLabel(this, "Supplier", "Producteur"));
    filterRow->addWidget(m_suppliers, 1);
    filterRow->addWidget(MakeLabel(this, "FilterName", "Filtre sur le nom"));
    filterRow->addWidget(m_filterText, 1);

    // m_model is built on m_data.Table, so the table is filled first. In the class, m_data is also
    // declared before the model and the view and therefore outlives them on destruction.
    m_data = FillGlazingSearch(dm.Glazings(), mask);
    m_model = std::make_unique<gui::TMemTableModel>(m_data.Table);
    m_view = std::make_unique<gui::TMemTableFilterModel>(*m_model);
    m_view->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grGlazings"));
    SetUpGrid(*m_grid, *m_view,
              {"Supplier", "Name", "U", "Gp", "Gg", "TLum", "TGLZ1", "TGLZ2", "TGLZ4", "Norme"});
    m_grid->setColumnWidth(static_cast<int>(m_data.Table.FieldIndex("Name")), 280);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { Take(); });

    m_ok = MakeButton(this, "Ok", "&Ok");
    m_cancel = MakeButton(this, "Cancel", "&Annuler");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { Take(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(types);
    layout->addLayout(filterRow);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // The supplier list gets its entries in AfterTranslate, not in this constructor. The supplier
    // and name criteria are connected after the translation and m_ready is raised last, so
    // ApplyFilter runs with the whole state in place before the preselected glazing is looked for.
    gui::TranslateForm(dm.Translator(), *this);
    connect(m_suppliers, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_filterText, &QLineEdit::textChanged, this, [this] { ApplyFilter(); });
    m_ready = true;
    ApplyFilter();
    if (current != nullptr)
        if (const auto row = m_data.Table.Locate("uqId", current->uqId, true))
            SelectTableRow(*m_grid, *m_view, *row);
    resize(860, 520);
}

TfmSearchGlazing::~TfmSearchGlazing() = default;

void TfmSearchGlazing::AfterTranslate(int) {
    // Refilling the combo box emits currentIndexChanged, which would filter with a half filled
    // list. m_ready is lowered for that time and then put back to its former value, because the
    // constructor may not have raised it yet.
    const bool wasReady = m_ready;
    m_ready = false;
    // The choice is kept by position: only the first one or two texts depend on the language, and
    // the names come from m_data in the same order as before. On the first fill currentIndex is
    // -1, which becomes 0, the entry for all suppliers.
    const int index = m_suppliers->currentIndex();
    m_suppliers->clear();
    m_suppliers->addItem(Q(m_dm.Translate("AllSuppliers", "Tous les fournisseurs")));
    if (m_data.HasUnknownSupplier)
        m_suppliers->addItem(Q(m_dm.Translate("UnknownSupplier", "Fournisseur inconnu")));
    for (const std::string &name : m_data.Suppliers)
        m_suppliers->addItem(Q(name));
    m_suppliers->setCurrentIndex(index >= 0 ? index : 0);
    TitleGlazingColumns(m_dm, *m_model);
    m_ready = wasReady;
}

TGlazing *TfmSearchGlazing::Execute(TdmCalvane &dm, const TGlazing *current, int mask,
                                    QWidget *parent) {
    // The dialog is local, but the pointer returned is one that CurrentGlazing got from the data
    // module's list, so it does not die with the dialog.
    TfmSearchGlazing dialog(dm, current, mask, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : nullptr;
}

QCheckBox *TfmSearchGlazing::TypeBox(int kind) const {
    const int i = KindIndex(kind);
    return i >= 0 ? m_types[i] : nullptr;
}

TGlazing *TfmSearchGlazing::CurrentGlazing() const {
    const auto row = CurrentTableRow(*m_grid, *m_view);
    return row ? m_dm.Glazings().Find(m_data.Table.AsString(*row, "uqId")) : nullptr;
}

void TfmSearchGlazing::ApplyFilter() {
    if (!m_ready)
        return;
    TGlazingSearchFilter filter;
    filter.Types = 0;
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        if (m_types[i]->isChecked())
            filter.Types |= Kinds[i];
    const int supplier = m_suppliers->currentIndex();
    // Entry 0 stands for all suppliers, and entry 1 for the unknown one if there is any, so the
    // names begin at 2 or 1. With HasUnknownSupplier set, entry 3 is Suppliers[3 - 2], the second
    // name; without it, entry 3 is Suppliers[3 - 1], the third.
    const int firstName = m_data.HasUnknownSupplier ? 2 : 1;
    if (supplier <= 0) {
        filter.Supplier = TSupplierChoice::All;
    } else if (supplier < firstName) {
        filter.Supplier = TSupplierChoice::Unknown;
    } else {
        filter.Supplier = TSupplierChoice::Named;
        filter.SupplierName = m_data.Suppliers[static_cast<std::size_t>(supplier - firstName)];
    }
    filter.NameContains = S(m_filterText->text());
    // Read before the filter changes, because the new filter can hide or move the current row. The
    // glazing is then located by its uqId in the unfiltered table and selected again.
    const TGlazing *current = CurrentGlazing();
    m_view->SetRowFilter(filter.Predicate());
    if (current != nullptr)
        if (const auto row = m_data.Table.Locate("uqId", current->uqId, true))
            SelectTableRow(*m_grid, *m_view, *row);
}

// Both the double click and the Ok button end here. m_chosen is set before accept, so that Execute
// can read it; with no current row the dialog stays open.
void TfmSearchGlazing::Take() {
    m_chosen = CurrentGlazing();
    if (m_chosen != nullptr)
        accept();
}

// ---- database window ----------------------------------------------------------------------------

namespace {

constexpr const char *GlazingsClass = "TfmGlazings";

struct TValueField {
    const char *field;
    const char *caption;
    const char *unit;
    const char *hint;
    long double max;
};
// The position in this list is the index into m_values, and LoadEdit and ReadEdit rely on it: 0 is
// U, 1 is Gg, 2 is Gp, 3 is TLum. An entry moved here has to be moved there too.
constexpr std::array<TValueField, 4> ValueFields{{
    {"U", "U : Coeff. de transmission thermique", "[W/m²K]", "", 100},
    {"Gg", "Gg : Transmission énergétique globale", "[-]",
     "Is the total global solar energy transmittance", 1},
    {"Gp", "Gp : Transmission énergétique perpendiculaire", "[-]",
     "Is the perpendicular total solar energy transmittance", 1},
    {"TLum", "TLum : Coeff. de transmission lumineuse", "[-]",
     "This is the visible solar energy transmittance that passes through a glazing system", 1},
}};

} // namespace

TfmGlazings::TfmGlazings(TdmCalvane &dm, const std::string &settingsFile, int mask, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_settingsFile(settingsFile), m_mask(mask) {
    setObjectName(QStringLiteral("fmGlazings"));
    setWindowTitle(QStringLiteral("Vitrages, isolations translucides, capteurs"));
    setModal(true);

    // Unlike the search dialog with its own m_data.Table, this window works on the data module's
    // table, which is why Post and done call SyncWithTable after changing it.
    m_model = std::make_unique<gui::TMemTableModel>(dm.GlazingTable());
    m_view = std::make_unique<TLockedShadingView>(*m_model);
    m_view->setSortCaseSensitivity(Qt::CaseInsensitive);
    // The three flags of a row are put together as bits and compared with the mask; one common bit
    // is enough. With a mask of GlzWindow | GlzCollectorCover, a row with only TGLZ2 gives 0 and
    // is hidden, while a row with TGLZ1 and TGLZ2 stays. With mask 0 no filter is set.
    if (mask != 0)
        m_view->SetRowFilter([mask](const TMemTable &t, std::size_t row) {
            return ((t.AsBoolean(row, "TGLZ1") ? GlzWindow : 0) |
                    (t.AsBoolean(row, "TGLZ2") ? GlzTranslucentInsulation : 0) |
                    (t.AsBoolean(row, "TGLZ4") ? GlzCollectorCover : 0)) &
                   mask;
        });
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grGlazings"));
    SetUpGrid(*m_grid, *m_view,
              {"Supplier", "Name", "U", "Gg", "Gp", "Locked", "TGLZ1", "TGLZ2", "TGLZ4", "Norme"});
    m_grid->setColumnWidth(static_cast<int>(dm.GlazingTable().FieldIndex("Name")), 280);
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (Button("Modify")->isEnabled())
            Modify();
    });

    m_fields = new QWidget(this);
    auto *grid = new QGridLayout(m_fields);
    // The index in ValueFields is also the layout row: the four values take rows 0 to 3, and the
    // fields below use the fixed rows 4 to 6. A fifth value would run into row 4.
    for (std::size_t i = 0; i < ValueFields.size(); ++i) {
        const TValueField &v = ValueFields[i];
        const int r = static_cast<int>(i);
        auto *label = MakeLabel(m_fields, v.field, v.caption);
        m_values[i] = new gui::TNumericEdit(m_fields);
        m_values[i]->setObjectName(Q(std::string("ed") + v.field));
        m_values[i]->SetValueType(gui::TValueType::vtFloat);
        m_values[i]->SetDecimal(3);
        auto *unit = new QLabel(QString::fromUtf8(v.unit), m_fields);
        if (*v.hint != '\0') {
            label->setToolTip(QString::fromUtf8(v.hint));
            m_values[i]->setToolTip(QString::fromUtf8(v.hint));
        }
        grid->addWidget(label, r, 0);
        grid->addWidget(m_values[i], r, 1);
        grid->addWidget(unit, r, 2);
    }
    m_supplier = new QLineEdit(m_fields);
    m_supplier->setObjectName(QStringLiteral("edSupplier"));
    m_supplier->setMaxLength(50);
    m_nbGlz = new gui::TNumericEdit(m_fields);
    m_nbGlz->setObjectName(QStringLiteral("edNbGlz"));
    m_nbGlz->SetValueType(gui::TValueType::vtInteger);
    m_nbGlz->SetValueRange(gui::TValueRange::vrPositiveOrNull);
    m_gas = new QLineEdit(m_fields);
    m_gas->setObjectName(QStringLiteral("edGas"));
    m_gas->setMaxLength(50);
    grid->addWidget(MakeLabel(m_fields, "Producer", "Producteur"), 4, 0);
    grid->addWidget(m_supplier, 4, 1, 1, 2);
    grid->addWidget(MakeLabel(m_fields, "NbGlz", "Nombre de verres"), 5, 0);
    grid->addWidget(m_nbGlz, 5, 1);
    grid->addWidget(MakeLabel(m_fields, "Gas", "Gaz entre les verres"), 6, 0);
    grid->addWidget(m_gas, 6, 1, 1, 2);

    auto *typeGroup = new QGroupBox(QStringLiteral("Types de vitrage"), m_fields);
    typeGroup->setObjectName(QStringLiteral("gb__GlazingTypes"));
    auto *typeLayout = new QVBoxLayout(typeGroup);
    const std::array<std::pair<const char *, const char *>, 3> boxes{
        {{"Type_GLZ1", "Vitrages"},
         {"Type_GLZ2", "Isolations translucides"},
         {"Type_GLZ4", "Capteurs"}}};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        m_types[i] = new QCheckBox(QString::fromUtf8(boxes[i].second), typeGroup);
        m_types[i]->setObjectName(Q(std::string("cb__") + boxes[i].first));
        typeLayout->addWidget(m_types[i]);
    }
    auto *normGroup = new QGroupBox(QStringLiteral("Normes de vitrage"), m_fields);
    normGroup->setObjectName(QStringLiteral("gb__GlazingNorms"));
    auto *normLayout = new QVBoxLayout(normGroup);
    // The button ids are the positions in norms and serve as idNorme of a glazing: LoadEdit finds
    // the button by that id and ReadEdit stores checkedId. Changing the order of the texts would
    // change what stored ids mean.
    m_norms = new QButtonGroup(this);
    const std::array<const char *, 3> norms{"Autre normes", "EN673/EN410", "EN673/DIN67507"};
    for (std::size_t i = 0; i < norms.size(); ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(norms[i]), normGroup);
        normLayout->addWidget(radio);
        m_norms->addButton(radio, static_cast<int>(i));
    }
    m_names = new QTableWidget(dm.Glazings().LanguageCount(), 2, m_fields);
    m_names->setObjectName(QStringLiteral("grNames"));
    m_names->horizontalHeader()->hide();
    m_names->verticalHeader()->hide();
    m_names->horizontalHeader()->setStretchLastSection(true);
    m_names->setColumnWidth(0, 40);
    const TAString &codes = dm.Glazings().LanguageCodes();
    for (int r = 0; r < m_names->rowCount(); ++r) {
        auto *code = new QTableWidgetItem(Q(codes[static_cast<std::size_t>(r)]));
        code->setFlags(Qt::ItemIsEnabled);
        m_names->setItem(r, 0, code);
        m_names->setItem(r, 1, new QTableWidgetItem);
    }
    auto *namesBox = new QVBoxLayout;
    namesBox->addWidget(MakeLabel(m_fields, "GlazingNames", "Traductions"));
    namesBox->addWidget(m_names);
    grid->addWidget(typeGroup, 0, 3, 3, 1);
    grid->addWidget(normGroup, 3, 3, 4, 1);
    grid->addLayout(namesBox, 0, 4, 7, 1);
    grid->setColumnStretch(4, 1);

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
    connect(m_names, &QTableWidget::cellChanged, this, [this] { UpdateOk(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_fields);
    layout->addLayout(buttons);

    gui::TranslateForm(dm.Translator(), *this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ShowCurrent(); });
    resize(980, 680);
    RestorePlacement(*this, m_settingsFile, GlazingsClass);
    // Selecting the first row can already run ShowCurrent through the signal; the calls below also
    // cover an empty view, where no row change comes and the fields have to show a default record.
    if (m_view->rowCount() > 0)
        SelectTableRow(*m_grid, *m_view, m_view->TableRow(0));
    ShowState();
    ShowCurrent();
}

TfmGlazings::~TfmGlazings() = default;

void TfmGlazings::AfterTranslate(int) {
    TitleGlazingColumns(m_dm, *m_model);
}

QPushButton *TfmGlazings::Button(const char *name) const {
    return findChild<QPushButton *>(Q(std::string("bt__") + name));
}

gui::TNumericEdit *TfmGlazings::ValueField(const char *field) const {
    for (std::size_t i = 0; i < ValueFields.size(); ++i)
        if (std::string_view(ValueFields[i].field) == field)
            return m_values[i];
    return nullptr;
}

QCheckBox *TfmGlazings::TypeBox(int kind) const {
    const int i = KindIndex(kind);
    return i >= 0 ? m_types[i] : nullptr;
}

TGlazing *TfmGlazings::GetCurrentGlazing() const {
    const auto row = CurrentTableRow(*m_grid, *m_view);
    return row ? m_dm.Glazings().RowGlazing(m_dm.GlazingTable(), *row) : nullptr;
}

void TfmGlazings::SetCurrentGlazing(const TGlazing *glazing) {
    if (glazing == nullptr)
        return;
    if (const auto row = GlazingTableRow(m_dm.GlazingTable(), *glazing))
        SelectTableRow(*m_grid, *m_view, *row);
}

void TfmGlazings::ShowState() {
    const bool rows = m_view->rowCount() > 0;
    const TGlazing *current = GetCurrentGlazing();
    m_fields->setEnabled(m_editing);
    m_grid->setEnabled(!m_editing);
    Button("Close")->setVisible(!m_editing);
    Button("Ok")->setVisible(m_editing);
    Button("Cancel")->setVisible(m_editing);
    // The order of the conditions matters: current is non-null only if there is a current row, and
    // just then is CurrentTableRow dereferenced to read Locked. Modify stays disabled for glazings
    // from the library and for locked rows.
    Button("Modify")->setEnabled(
        !m_editing && rows && current != nullptr && current->SrcType != GlzSrcLibrary &&
        !m_dm.GlazingTable().AsBoolean(*CurrentTableRow(*m_grid, *m_view), "Locked"));
    Button("Add")->setEnabled(!m_editing);
    UpdateOk();
}

// Runs on each change of a name cell. While LoadEdit fills the cells m_loading holds it back, and
// ShowState calls it once loading is done.
void TfmGlazings::UpdateOk() {
    if (!m_editing || m_loading)
        return;
    TAString names;
    for (int r = 0; r < m_names->rowCount(); ++r)
        names.push_back(S(m_names->item(r, 1)->text()));
    Button("Ok")->setEnabled(GlazingNamesComplete(m_dm.Glazings(), names));
}

// Returns while editing, as a row change or a refresh of the table would otherwise overwrite what
// the user typed. With no current row the fields show a default TGlazingEdit.
void TfmGlazings::ShowCurrent() {
    if (m_editing)
        return;
    const TGlazing *g = GetCurrentGlazing();
    LoadEdit(g != nullptr ? GlazingEditOf(*g) : TGlazingEdit{});
    ShowState();
}

void TfmGlazings::LoadEdit(const TGlazingEdit &edit) {
    m_loading = true;
    const std::array<long double, 4> values{edit.U, edit.Gg, edit.Gp, edit.TLum};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_values[i]->SetValue(values[i]);
    m_supplier->setText(Q(edit.Supplier));
    m_nbGlz->SetValue(edit.NbGlz);
    m_gas->setText(Q(edit.Gas));
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        m_types[i]->setChecked((edit.Types & Kinds[i]) != 0);
    // An exclusive button group does not let its checked button be unchecked, so exclusivity is
    // lifted for a moment when idNorme has no button. An id of 5, for example, leaves all three
    // radio buttons clear.
    if (QAbstractButton *norm = m_norms->button(edit.idNorme))
        norm->setChecked(true);
    else if (QAbstractButton *checked = m_norms->checkedButton()) {
        m_norms->setExclusive(false);
        checked->setChecked(false);
        m_norms->setExclusive(true);
    }
    for (int r = 0; r < m_names->rowCount(); ++r)
        m_names->item(r, 1)->setText(static_cast<std::size_t>(r) < edit.Names.size()
                                         ? Q(edit.Names[static_cast<std::size_t>(r)])
                                         : QString());
    m_loading = false;
}

// Starts from m_edit, so what the record holds beyond the fields on screen passes through
// unchanged. Each number field is validated before its value is read.
TGlazingEdit TfmGlazings::ReadEdit() const {
    TGlazingEdit edit = m_edit;
    for (gui::TNumericEdit *field : m_values)
        field->Validate();
    edit.U = m_values[0]->Value();
    edit.Gg = m_values[1]->Value();
    edit.Gp = m_values[2]->Value();
    edit.TLum = m_values[3]->Value();
    edit.Supplier = TrimBlanks(S(m_supplier->text()));
    m_nbGlz->Validate();
    edit.NbGlz = static_cast<int>(m_nbGlz->RoundedValue());
    edit.Gas = TrimBlanks(S(m_gas->text()));
    edit.Types = 0;
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        if (m_types[i]->isChecked())
            edit.Types |= Kinds[i];
    // With no norm checked checkedId gives -1, which is stored as 0, the id of the first norm
    // button.
    edit.idNorme = std::max(0, m_norms->checkedId());
    edit.Names.clear();
    for (int r = 0; r < m_names->rowCount(); ++r)
        edit.Names.push_back(TrimBlanks(S(m_names->item(r, 1)->text())));
    return edit;
}

void TfmGlazings::Add() {
    if (m_editing)
        return;
    StartEditing(NewGlazingEdit(m_dm.Glazings(), m_mask != 0 ? m_mask : GlzWindow), nullptr);
}

void TfmGlazings::StartEditing(const TGlazingEdit &edit, TGlazing *glazing) {
    // The record is loaded before ShowState, which judges the names for the Ok button. The focus
    // comes last, since m_names cannot take it until ShowState has enabled m_fields. A null
    // glazing marks an addition, as Post reads it.
    m_edit = edit;
    m_editedGlazing = glazing;
    m_editing = true;
    LoadEdit(m_edit);
    ShowState();
    m_names->setFocus();
    m_names->setCurrentCell(0, 1);
}

void TfmGlazings::Modify() {
    TGlazing *g = GetCurrentGlazing();
    if (m_editing || g == nullptr || !Button("Modify")->isEnabled())
        return;
    StartEditing(GlazingEditOf(*g), g);
}

// Checks names, then ranges, then lets the data module store the record. Until that has succeeded
// m_editing stays true and the typed values stay in the fields, so the user can correct them and
// post again.
bool TfmGlazings::Post() {
    if (!m_editing)
        return false;
    const TGlazingEdit edit = ReadEdit();
    if (!GlazingNamesComplete(m_dm.Glazings(), edit.Names))
        return false;
    const std::string refused =
        GlazingEditRangeError(edit, [this](const std::string &key, const std::string &def) {
            return m_dm.Translate(key, def);
        });
    if (!refused.empty()) {
        m_dm.DataModuleUi().ShowError(refused);
        return false;
    }
    try {
        const TGlazing &posted = m_dm.PostGlazingEdit(edit, m_editedGlazing != nullptr);
        // Row changes caused by the refresh find m_editing still set, so ShowCurrent ignores them.
        // The flag is cleared before the posted glazing is selected, or the final ShowCurrent
        // would return without loading it.
        m_model->SyncWithTable();
        m_view->invalidate();
        m_editing = false;
        m_editedGlazing = nullptr;
        SetCurrentGlazing(&posted);
        ShowCurrent();
        return true;
    } catch (const std::exception &e) {
        m_dm.DataModuleUi().ShowError(e.what());
        return false;
    }
}

void TfmGlazings::Cancel() {
    if (!m_editing)
        return;
    // The typed values went nowhere but the fields, so reloading the current row drops them. The
    // grid was disabled meanwhile, so that is the row shown before Add or Modify.
    m_editing = false;
    m_editedGlazing = nullptr;
    ShowCurrent();
}

void TfmGlazings::keyPressEvent(QKeyEvent *event) {
    // QDialog would take Escape as a rejection and close the window; while editing it only ends
    // the edit.
    if (m_editing && event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept and reject both pass through here, so the closing work sits in one place; an open edit is
// dropped, not posted.
void TfmGlazings::done(int result) {
    if (m_editing)
        Cancel();
    SavePlacement(*this, m_settingsFile, GlazingsClass);
    // The table goes back to its order by name; the current glazing stays current.
    TGlazing *current = GetCurrentGlazing();
    // The sort moves rows, so the current glazing is held by pointer and its row is looked up
    // again once the model has followed the table.
    m_dm.GlazingTable().Sort("Name", true);
    m_model->SyncWithTable();
    SetCurrentGlazing(current);
    QDialog::done(result);
}

} // namespace calv::refgui
