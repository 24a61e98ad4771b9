/*
 * Edits the layers of a construction in a window that shows the layer list, the section drawing,
 * the U value and the condensation warning, with dialogs to pick a layer's material and to show
 * results per layer. The editor works on its own copy of the sections, and EditConstruction hands
 * it back only after OK. A layer command changes that copy, refills the list, selects a position
 * and recalculates, in this order, since the selection is looked up in the refilled list. While
 * m_loading is set, list signals and Recalculate do nothing. Thicknesses are kept in metres and
 * shown in centimetres.
 */
#include "refdata/gui/construction_editor.h"

#include "core/toolbox/helpers.h"
#include "core/toolbox/numeric_text.h"
#include "datamodule/datamodule.h"
#include "refdata/gui/window_support.h"
#include "reports/construction_sheet.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace calv::refgui {

namespace {

// The name under which the window's placement is restored and saved; both calls have to use the
// same one.
constexpr const char *ConstructionClass = "TfmConstruction";

QString Fixed(long double value, int decimals) {
    return Q(numeric::FormatFloat(value, numeric::TFloatFormat::ffNumber, 15, decimals));
}

// At least `decimals`, more where the value has them (up to `most`): a conductivity of 0.036
// is not shown as 0.04.
QString FixedAtLeast(long double value, int decimals, int most) {
    // Formats with the most decimals and then cuts zeros off the end, down to the least. With 3
    // and 4, 0.036 goes from "0.0360" to "0.036", 0.0365 keeps its four decimals and 0.5 ends as
    // "0.500".
    QString text = Fixed(value, most);
    for (int d = most; d > decimals && text.endsWith(QLatin1Char('0')); --d)
        text.chop(1);
    return text;
}

// Rounds to 3 decimals before the general format, so that 0.1304 reads 0.13.
QString Plain(long double value) {
    return Q(numeric::FormatFloat(RoundTo(value, 3), numeric::TFloatFormat::ffGeneral, 15, 0));
}

// The swatch column of the layer list: colour and hatch kept in the item.
constexpr int SwatchColorRole = Qt::UserRole + 1;
constexpr int SwatchStyleRole = Qt::UserRole + 2;

// Paints a layer's swatch from the two roles of its item. The picture is drawn for the cell at
// hand, so it follows the column width and the row height.
class TSwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        const QVariant color = index.data(SwatchColorRole);
        // An item without the colour role is painted the standard way.
        if (!color.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The cell less 4 pixels left and right and 3 top and bottom, 2 pixels to the right.
        const QRect r = option.rect.adjusted(4, 3, -4, -3).translated(2, 0);
        PaintMaterialSwatch(*painter, r, color.toUInt(), index.data(SwatchStyleRole).toInt());
    }
};

// The caption of an exterior kind (its low 7 bits).
std::pair<const char *, const char *> ExteriorCaptionOf(int kind) {
    static constexpr std::array<std::pair<const char *, const char *>, 6> captions{{
        {"against_0_Enveloppe", "contre extérieur"},
        {"against_1_Enveloppe", "contre terre"},
        {"against_2_Enveloppe", "contre non chauffé"},
        {"against_3_Enveloppe", "contre zone"},
        {"against_4_Enveloppe", "contre un bâtiment voisin chauffé"},
        {"against_5_FixedB", "Valeur b fixe"},
    }};
    // The remainder drops bit 7 and above: 130 gives 2, "contre non chauffé". A remainder that is
    // negative or past the table, such as 9, takes the first caption.
    const int k = kind % 128;
    return k >= 0 && k < static_cast<int>(captions.size()) ? captions[static_cast<std::size_t>(k)]
                                                           : captions[0];
}

// The layers in their colours and hatches with the temperature (red), saturation (blue) and
// vapour pressure (green) profiles over them, as DrawGeometry placed them.
void PaintConstruction(QPainter &painter, const TConstructionDrawing &d, int height) {
    // The loop stops at the shorter of Widths and Positions; Colors and BrushStyles have to hold
    // an entry for each place it reaches.
    for (std::size_t i = 0; i < d.Widths.size() && i < d.Positions.size(); ++i)
        PaintMaterialSwatch(painter, QRect(d.Positions[i], 0, d.Widths[i], height), d.Colors[i],
                            d.BrushStyles[i]);
    const std::array<std::pair<const std::vector<TDrawPoint> *, QColor>, 3> curves{
        {{&d.Temperature, Qt::red}, {&d.Saturation, Qt::blue}, {&d.Vapour, Qt::darkGreen}}};
    // Switched on after the swatches, so that it serves the slanted lines of the curves and is not
    // yet set while the layers are painted.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto &[points, color] : curves) {
        // A line needs two points; this also keeps front() away from an empty curve.
        if (points->size() < 2)
            continue;
        QPainterPath path(QPointF(static_cast<double>(points->front().X),
                                  static_cast<double>(points->front().Y)));
        for (const TDrawPoint &p : *points)
            path.lineTo(static_cast<double>(p.X), static_cast<double>(p.Y));
        painter.setPen(QPen(color, 2));
        painter.drawPath(path);
    }
}

} // namespace

// ---- the section drawing ------------------------------------------------------------------------

class TConstructionDrawingBox : public QWidget {
public:
    // The box holds a reference to the editor and calls back into it, so it must not outlive it.
    // As a child widget it is destroyed with its parent.
    TConstructionDrawingBox(TfmConstruction &editor, QWidget *parent)
        : QWidget(parent), m_editor(editor) {
        setObjectName(QStringLiteral("pbSection"));
        setMinimumSize(300, 200);
        // Both settings are needed for the white ground: a child widget does not fill its
        // background by itself, and the palette only gives the colour.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    // Only paints the drawing that Recalculate stored. The geometry is in pixels of this box, so
    // nothing is worked out or scaled here.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        PaintConstruction(painter, m_editor.Drawing(), height());
    }
    // The stored positions and curves were made for the old size, so a new size needs the geometry
    // again and not just a repaint.
    void resizeEvent(QResizeEvent *) override { m_editor.Recalculate(); }
    void mousePressEvent(QMouseEvent *event) override {
        m_editor.SelectDrawnLayerAt(static_cast<int>(event->position().x()));
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override {
        // The result is tested so that a double click beside the layers does not open the dialog
        // for the layer that happened to be selected before.
        if (m_editor.SelectDrawnLayerAt(static_cast<int>(event->position().x())) >= 0)
            m_editor.ModifyLayer();
    }

private:
    TfmConstruction &m_editor;
};

// ---- layer material dialog ----------------------------------------------------------------------

TfmLayerMaterial::TfmLayerMaterial(TdmCalvane &dm, int searchFlags, const TMaterial *material,
                                   long double thickness, QWidget *parent)
    : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("fmLayerMaterial"));
    setWindowTitle(QStringLiteral("Recherche et édition d'une couche"));
    setModal(true);

    // The rows are filled before the models are built on the table. Column numbers used further
    // down are looked up in this table by field name.
    m_data = FillLayerMaterials(dm.Materials(), dm.MaterialTable(), searchFlags,
                                dm.Translate("noFilter", "(pas de filtre)"));
    // The table feeds a model, the model a filter that also sorts, and the filter the grid. A grid
    // row is therefore not a table row; CurrentTableRow and TableRow translate between them.
    m_model = std::make_unique<gui::TMemTableModel>(m_data.Table);
    m_view = std::make_unique<gui::TMemTableFilterModel>(*m_model);
    m_view->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grMaterials"));
    SetUpGrid(*m_grid, *m_view,
              {"Reference", "groupname", "Name", "Conductivity", "Mu_Min", "Mu_Max", "Date"});
    // Interactive mode comes before the width: a column that stretches or fits its contents would
    // not keep the 300 pixels.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->setColumnWidth(static_cast<int>(m_data.Table.FieldIndex("Name")), 300);

    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("cbGroup"));
    // The Id travels as item data, and ApplyFilter takes a negative one as no condition. Entry 0
    // is the "no filter" choice that AfterTranslate writes anew.
    for (const TFilterChoice &c : m_data.Groups)
        m_groups->addItem(Q(c.Text), c.Id);
    m_references = new QComboBox(this);
    m_references->setObjectName(QStringLiteral("cbReference"));
    for (const TFilterChoice &c : m_data.References)
        m_references->addItem(ShownReference(c.Text), c.Id);
    m_minMu = new gui::TNumericEdit(this);
    m_minMu->setObjectName(QStringLiteral("edMinMu"));
    m_minMu->SetValueType(gui::TValueType::vtFloat);
    m_minMu->SetValueRange(gui::TValueRange::vrPositiveOrNull);
    m_minMu->SetDecimal(1);
    m_maxConductivity = new gui::TNumericEdit(this);
    m_maxConductivity->setObjectName(QStringLiteral("edMaxConductivity"));
    m_maxConductivity->SetValueType(gui::TValueType::vtFloat);
    m_maxConductivity->SetValueRange(gui::TValueRange::vrPositiveOrNull);
    m_maxConductivity->SetDecimal(3);
    // The field starts at the filter's own value for no limit, since ApplyFilter passes the
    // field's number on with no special case.
    m_maxConductivity->SetValue(TLayerMaterialFilter::MaxConductivityNone);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edSearch"));
    m_thickness = new gui::TNumericEdit(this);
    m_thickness->setObjectName(QStringLiteral("edThickness"));
    m_thickness->SetValueType(gui::TValueType::vtFloat);
    m_thickness->SetValueRange(gui::TValueRange::vrPositiveOrNull);
    m_thickness->SetDecimal(2);
    m_thickness->SetMinValue(0);
    // In centimetres, so 1000 m. The starting thickness below is cut to the same bound.
    m_thickness->SetMaxValue(100000);
    // These two labels stay without text here because theirs is put together in AfterTranslate
    // from a field name and a comparison sign.
    m_minMuLabel = new QLabel(this);
    m_maxConductivityLabel = new QLabel(this);

    auto *filters = new QGridLayout;
    filters->addWidget(MakeLabel(this, "Group", "Groupe"), 0, 0);
    filters->addWidget(m_groups, 0, 1);
    filters->addWidget(MakeLabel(this, "Reference", "Référence"), 0, 2);
    filters->addWidget(m_references, 0, 3);
    filters->addWidget(m_minMuLabel, 1, 0);
    filters->addWidget(m_minMu, 1, 1);
    filters->addWidget(m_maxConductivityLabel, 1, 2);
    filters->addWidget(m_maxConductivity, 1, 3);
    filters->addWidget(MakeLabel(this, "SearchName", "Rechercher"), 2, 0);
    filters->addWidget(m_search, 2, 1, 1, 3);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lbMessage"));
    m_message->setWordWrap(true);
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_message->setPalette(red);
    filters->addWidget(m_message, 3, 1, 1, 3);
    // Enter in the search field has to be caught before the dialog sees it, as eventFilter
    // explains by its result.
    m_search->installEventFilter(this);

    m_ok = MakeButton(this, "Ok", "&Ok");
    m_ok->setDefault(true);
    auto *cancel = MakeButton(this, "Cancel", "&Annuler");
    connect(m_ok, &QPushButton::clicked, this, [this] { TryAccept(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(MakeLabel(this, "LayerThickness", "Epaisseur [cm]"));
    bottom->addWidget(m_thickness);
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);

    // AfterTranslate writes to the labels, both combo boxes and the model, so they all have to
    // exist before the form is translated.
    gui::TranslateForm(dm.Translator(), *this);
    // Connected only after the boxes were filled: the first item added to an empty combo box
    // becomes current and signals it, which would have run ApplyFilter on a half-built dialog.
    connect(m_groups, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_references, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    connect(m_minMu, &gui::TNumericEdit::OnChange, this, [this] { ApplyFilter(); });
    connect(m_maxConductivity, &gui::TNumericEdit::OnChange, this, [this] { ApplyFilter(); });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &t) { SearchName(t); });
    // Remembers only what was typed. RowChanged raises m_moving around its own writes, and a
    // disabled field shows the material's thickness, which must not replace the user's.
    connect(m_thickness, &gui::TNumericEdit::OnChange, this, [this] {
        if (!m_moving && m_thickness->isEnabled())
            m_lastTyped = m_thickness->Value();
    });
    // The selection model is asked for after the grid got its model, because setModel gives a view
    // a new one and earlier connections would stay with the old.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { RowChanged(); });
    // OK follows the selection and not the current row, since the two can change separately.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_ok->setEnabled(ChosenMaterial() != nullptr); });
    // A material that leaves the thickness open leads on to that field; one with its own thickness
    // needs nothing more and is accepted at once.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_thickness->isEnabled())
            m_thickness->setFocus();
        else
            m_ok->click();
    });
    m_grid->sortByColumn(static_cast<int>(m_data.Table.FieldIndex("Name")), Qt::AscendingOrder);
    resize(900, 560);

    // Metres become centimetres, 0.12 giving 12. A new layer has no material yet and starts at 0
    // whatever thickness was passed.
    m_lastTyped = material != nullptr ? std::min<long double>(thickness * 100, 100000) : 0;
    m_thickness->SetValue(m_lastTyped);
    // A new layer starts with no row chosen: OK, or Enter, adds nothing the user did not pick.
    if (material != nullptr)
        SetCurrentMaterial(material);
    // Called directly because without a starting material no row signal has come, and the
    // thickness field and OK still need their first state.
    RowChanged();
}

QString TfmLayerMaterial::Message() const {
    return m_message->text();
}

bool TfmLayerMaterial::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter repeats the search and, on a hit, moves to the grid. The event is taken in both
        // cases; passed on, it would press the default button and close the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (SearchName(m_search->text()))
                m_grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmLayerMaterial::TryAccept() {
    const TMaterial *m = ChosenMaterial();
    if (m == nullptr)
        return;
    // Written with negations so that a value that is not a number counts as missing too. A
    // material with its own thickness passes at once, without the typed field being looked at.
    if (!(m->GetThickness() > 0) && !(ChosenThickness() > 0)) {
        // The text stays until the next search, which clears the message first.
        m_message->setText(Q(m_dm.Translate(
            "LayerThicknessZero",
            "Donnez l'épaisseur de la couche : une couche de 0 cm n'est pas ajoutée")));
        gui::ShowRefusal(*m_thickness);
        m_thickness->setFocus();
        return;
    }
    accept();
}

TfmLayerMaterial::~TfmLayerMaterial() = default;

void TfmLayerMaterial::AfterTranslate(int) {
    // The sign is added in code so that the label and the column title can share one translation
    // key.
    m_minMuLabel->setText(Q(m_dm.Translate("fld_Mu_Min", "Mu min") + " >"));
    m_maxConductivityLabel->setText(Q(m_dm.Translate("fld_Conductivity", "Conductivité") + " <"));
    const std::array<std::pair<const char *, const char *>, 7> titles{
        {{"Reference", "Référence"},
         {"groupname", "Groupe"},
         {"Name", "Matériel"},
         {"Conductivity", "Conductivité"},
         {"Mu_Min", "Mu min"},
         {"Mu_Max", "Mu max"},
         {"Date", "Date"}}};
    for (const auto &[field, title] : titles) {
        // The material name column shares the construction editor's title.
        const std::string key = std::string_view(field) == "Name" ? "matName" : field;
        SetColumnTitle(*m_model, field, m_dm.Translate("fld_" + key, title));
    }
    // Only the first entry is rewritten in the new language. Changing its text leaves the current
    // index alone, so the filter does not run.
    if (m_groups->count() > 0)
        m_groups->setItemText(0, Q(m_dm.Translate("noFilter", "(pas de filtre)")));
    if (m_references->count() > 0)
        m_references->setItemText(0, Q(m_dm.Translate("noFilter", "(pas de filtre)")));
}

bool TfmLayerMaterial::PickLayerMaterial(TdmCalvane &dm, int searchFlags, TMaterial *&material,
                                         long double &thickness, QWidget *parent) {
    // Material and thickness are read to set up the dialog and written only after OK with a chosen
    // row; after a cancel the caller's values stand as they were.
    TfmLayerMaterial dialog(dm, searchFlags, material, thickness, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenMaterial() == nullptr)
        return false;
    material = dialog.ChosenMaterial();
    thickness = dialog.ChosenThickness();
    return true;
}

// Gives the material of the current row, which need not be one the user picked; ChosenMaterial
// adds that test.
TMaterial *TfmLayerMaterial::CurrentMaterial() const {
    const auto row = CurrentTableRow(*m_grid, *m_view);
    return row ? m_dm.Materials().MaterialOfRow(m_data.Table, *row) : nullptr;
}

void TfmLayerMaterial::SetCurrentMaterial(const TMaterial *material) {
    if (material == nullptr)
        return;
    // A material that is not in the table leaves the present selection alone.
    if (const auto row = m_data.Table.Locate("uqId", material->uqId, true))
        SelectTableRow(*m_grid, *m_view, *row);
}

TMaterial *TfmLayerMaterial::ChosenMaterial() const {
    // The grid makes its first row current when it takes the focus, without selecting it: only
    // a selected row is the user's choice.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || !m_grid->selectionModel()->isRowSelected(current.row(), {}))
        return nullptr;
    return CurrentMaterial();
}

long double TfmLayerMaterial::ChosenThickness() const {
    const TMaterial *m = CurrentMaterial();
    // A thickness belonging to the material wins over the field. Otherwise the field is validated
    // before it is read, and its centimetres become metres: 12 gives 0.12.
    if (m != nullptr && m->GetThickness() > 0)
        return m->GetThickness();
    m_thickness->Validate();
    return m_thickness->Value() / 100;
}

void TfmLayerMaterial::ApplyFilter() {
    TLayerMaterialFilter filter;
    // A negative id leaves the filter's group at its default, which means no condition; the
    // reference below works the same way.
    if (const int id = m_groups->currentData().toInt(); id >= 0)
        filter.Group = id;
    if (const int id = m_references->currentData().toInt(); id >= 0)
        filter.Reference = id;
    filter.MinMu = m_minMu->Value();
    filter.MaxConductivity = m_maxConductivity->Value();
    // Taken before the filter changes, because the rows shown afterwards are others and the grid's
    // row numbers shift. The material itself stays a valid handle to find the row again.
    const TMaterial *current = CurrentMaterial();
    m_view->SetRowFilter(filter.Predicate());
    if (current != nullptr)
        SetCurrentMaterial(current);
    // When no row is current after the filtering, the first one still shown is selected; with no
    // row left, nothing is.
    if (!m_grid->currentIndex().isValid() && m_view->rowCount() > 0)
        SelectTableRow(*m_grid, *m_view, m_view->TableRow(0));
}

namespace {

// Letters without their accents, lower case: "Armé" and "arme" read alike.
QString Folded(const QString &text) {
    // Form D splits a letter such as "é" into "e" and a combining accent. The accent is a
    // non-spacing mark and is skipped, so "Béton" becomes "beton".
    QString plain;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain += c.toLower();
    return plain;
}

} // namespace

bool TfmLayerMaterial::SearchName(const QString &text) {
    // Cleared before anything else, so that an emptied field also removes the message of an
    // earlier search or of a refused OK.
    m_message->clear();
    if (text.isEmpty())
        return false;
    const QString wanted = Folded(text);
    const int column = static_cast<int>(m_data.Table.FieldIndex("Name"));
    // Goes through the rows as the grid shows them, from the top, so a row hidden by the filters
    // is not found and the first hit depends on the sorting. "arme" finds "Béton armé".
    for (int r = 0; r < m_view->rowCount(); ++r)
        if (Folded(m_view->index(r, column).data().toString()).contains(wanted)) {
            SelectTableRow(*m_grid, *m_view, m_view->TableRow(r));
            return true;
        }
    // The search text replaces %1 after the translation, so each translation has to keep that
    // mark.
    m_message->setText(
        Q(m_dm.Translate("LayerSearchNone", "Aucun matériau ne contient « %1 »")).arg(text));
    return false;
}

void TfmLayerMaterial::RowChanged() {
    const TMaterial *m = CurrentMaterial();
    // Writing the field below can signal a change; the flag keeps that from being stored as the
    // user's own thickness.
    m_moving = true;
    // The material fixes the thickness, so the field shows it in centimetres and is locked.
    if (m != nullptr && m->GetThickness() > 0) {
        m_thickness->SetValue(m->GetThickness() * 100);
        m_thickness->setEnabled(false);
    } else {
        m_thickness->setEnabled(true);
        // Brings back what the user typed. With 12 typed, a material fixed at 20 shows 20, and the
        // next material without its own thickness shows 12 again.
        if (m_thickness->Value() != m_lastTyped)
            m_thickness->SetValue(m_lastTyped);
    }
    m_moving = false;
    // OK is set here as well, since the constructor calls this method without any selection
    // signal.
    m_ok->setEnabled(ChosenMaterial() != nullptr);
}

// ---- result window ------------------------------------------------------------------------------

TfmLayerResults::TfmLayerResults(TdmCalvane &dm, const std::vector<TLayerResultRow> &rows,
                                 QWidget *parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fmLayerResults"));
    setWindowTitle(QStringLiteral("Table des résultats pour chaque couches"));
    setModal(true);
    m_grid = new QTableWidget(static_cast<int>(rows.size()), 4, this);
    m_grid->setObjectName(QStringLiteral("grResults"));
    // The table only shows the results; there is no way back from its cells to the layers.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TLayerResultRow &r = rows[i];
        const int row = static_cast<int>(i);
        // The table takes ownership of the items put into it, so they are not deleted here.
        m_grid->setItem(row, 0, new QTableWidgetItem(Q(r.Name)));
        m_grid->setItem(row, 1, new QTableWidgetItem(Fixed(RoundTo(r.Temperature, 1), 1)));
        m_grid->setItem(row, 2, new QTableWidgetItem(Fixed(RoundTo(r.VapourPressure, 1), 1)));
        m_grid->setItem(row, 3, new QTableWidgetItem(Fixed(RoundTo(r.SaturationPressure, 1), 1)));
    }
    auto *ok = MakeButton(this, "Ok", "&Ok");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    gui::TranslateForm(dm.Translator(), *this);
    m_grid->setHorizontalHeaderLabels(
        {Q(dm.Translate("fld_Name", "Nom")), Q(dm.Translate("ResTemp", "T [°C]")),
         Q(dm.Translate("ResPH2O", "P H2O [Pa]")), Q(dm.Translate("ResPSat", "PSat [Pa]"))});
    m_grid->setColumnWidth(0, 260);
    resize(640, 420);
}

// ---- construction editor ------------------------------------------------------------------------

TfmConstruction::TfmConstruction(TdmCalvane &dm, const std::string &settingsFile,
                                 const std::string &title, int searchFlags, int surfaceClass,
                                 int exteriorKind, int ventilated, int rsiNull,
                                 const TMaterialEditInfo &info, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_settingsFile(settingsFile), m_title(title),
      m_searchFlags(searchFlags), m_surfaceClass(surfaceClass), m_exteriorKind(exteriorKind),
      m_ventilated(ventilated), m_rsiNull(rsiNull) {
    setObjectName(QStringLiteral("fmConstruction"));
    setWindowTitle(QStringLiteral("Edition du matériel"));
    setModal(true);
    // The layer commands work on this copy; the caller's record is left alone while the window is
    // open.
    CopySections(info.Sections, m_sections);
    // PickLayer reaches the material dialog through this stored function, so the layer commands do
    // not depend on the dialog itself.
    m_picker = [this](int flags, TMaterial *&material, long double &thickness) {
        return TfmLayerMaterial::PickLayerMaterial(m_dm, flags, material, thickness, this);
    };

    m_layers = new QTableWidget(0, 7, this);
    m_layers->setObjectName(QStringLiteral("grLayers"));
    m_layers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_layers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_layers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_layers->verticalHeader()->hide();
    // Column 3 is the emissivity. It still gets its cells and its heading, so the column numbers
    // of FillLayerList and AfterTranslate count it.
    m_layers->setColumnHidden(3, true);
    // A table does not take ownership of a column delegate; the parent passed to it is what gets
    // it deleted.
    m_layers->setItemDelegateForColumn(6, new TSwatchDelegate(m_layers));
    m_layers->setColumnWidth(1, 260);
    connect(m_layers, &QTableWidget::cellDoubleClicked, this, [this] { ModifyLayer(); });
    connect(m_layers, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Refilling the list and selecting from code also move the current cell. Without this test
        // those moves would overwrite m_selected.
        if (m_loading)
            return;
        const auto listed = ListedLayers(m_sections);
        // A row number is an index into ListedLayers. Row -1, meaning no current cell, leaves the
        // selected layer as it was.
        if (row >= 0 && static_cast<std::size_t>(row) < listed.size())
            m_selected = listed[static_cast<std::size_t>(row)];
    });

    auto numeric = [this](const char *name, long double value, long double low, long double high,
                          long double scale) {
        auto *field = new gui::TNumericEdit(this);
        field->setObjectName(Q(name));
        field->SetValueType(gui::TValueType::vtFloat);
        field->SetDecimal(1);
        field->SetScaleValue(scale);
        field->SetMinValue(low);
        field->SetMaxValue(high);
        // The value is set once scale and limits are in place, and before the signal is connected,
        // so that setting up a field starts no calculation.
        field->SetValue(value);
        connect(field, &gui::TNumericEdit::OnChange, this, [this] { Recalculate(); });
        return field;
    };
    // The lower limit is absolute zero in whole degrees Celsius.
    m_tempInt = numeric("edTempInt", info.TempInt, -273, 200, 1);
    m_tempExt = numeric("edTempExt", info.TempExt, -273, 200, 1);
    // The humidities use a scale of 100 where the temperatures use 1. Other methods take Value()
    // as it is, so the scaling is left to the field.
    m_hrInt = numeric("edHRInt", info.HRInt, 0, 100, 100);
    m_hrExt = numeric("edHRExt", info.HRExt, 0, 100, 100);
    m_u = new QLineEdit(this);
    m_u->setObjectName(QStringLiteral("edU"));
    gui::MarkComputed(*m_u);
    m_rsi = new QLabel(this);
    m_rsi->setObjectName(QStringLiteral("vaRsi"));
    m_rse = new QLabel(this);
    m_rse->setObjectName(QStringLiteral("vaRse"));
    m_exterior = new QLabel(this);
    m_exterior->setObjectName(QStringLiteral("vaExteriorKind"));
    m_condensation = new QLabel(this);
    m_condensation->setObjectName(QStringLiteral("vaCondensation"));
    m_condensation->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    m_condensation->setWordWrap(true);
    // Hidden until a calculation decides; Recalculate and ShowResults switch it.
    m_condensation->hide();
    m_ventilatedBox = new QCheckBox(QStringLiteral("Mur très ventilé"), this);
    m_ventilatedBox->setObjectName(QStringLiteral("cb__VeryVentilated"));
    m_rsiNullBox = new QCheckBox(QStringLiteral("Rsi = 0"), this);
    m_rsiNullBox->setObjectName(QStringLiteral("cb__RsiNull"));
    // Uses clicked and not toggled because Recalculate sets the check marks itself. Calling
    // setChecked emits toggled but not clicked, so the slot does not set off another calculation.
    connect(m_ventilatedBox, &QCheckBox::clicked, this, [this](bool on) {
        m_ventilated = on ? 1 : 0;
        Recalculate();
    });
    connect(m_rsiNullBox, &QCheckBox::clicked, this, [this](bool on) {
        m_rsiNull = on ? 1 : 0;
        Recalculate();
    });

    auto *climate = new QGridLayout;
    climate->addWidget(MakeLabel(this, "Interior", "Interieur"), 0, 1);
    climate->addWidget(MakeLabel(this, "Exterior", "Exterieur"), 0, 2);
    climate->addWidget(m_exterior, 0, 3);
    climate->addWidget(MakeLabel(this, "Temperature", "Température [°C]"), 1, 0);
    climate->addWidget(m_tempInt, 1, 1);
    climate->addWidget(m_tempExt, 1, 2);
    climate->addWidget(MakeLabel(this, "Humidity", "Humidité relative [%]"), 2, 0);
    climate->addWidget(m_hrInt, 2, 1);
    climate->addWidget(m_hrExt, 2, 2);
    climate->addWidget(MakeLabel(this, "Rsi", "Rsi:"), 3, 0);
    climate->addWidget(m_rsi, 3, 1);
    climate->addWidget(MakeLabel(this, "Rse", "Rse:"), 3, 2);
    climate->addWidget(m_rse, 3, 3);
    climate->addWidget(MakeLabel(this, "UCoefficient", "Coefficient U [W/m²K]"), 4, 0);
    climate->addWidget(m_u, 4, 1);
    climate->addWidget(m_ventilatedBox, 5, 0, 1, 2);
    climate->addWidget(m_rsiNullBox, 5, 2, 1, 2);

    auto *commands = new QVBoxLayout;
    // Button() finds these buttons again by the same keys, so a key changed here has to be changed
    // in the connections below and in Recalculate.
    for (const auto &[key, caption] :
         std::array<std::pair<const char *, const char *>, 8>{{{"AddLayer", "&Ajouter"},
                                                               {"InsertLayer", "&Inserer"},
                                                               {"ModifyLayer", "&Modifier"},
                                                               {"DeleteLayer", "&Effacer"},
                                                               {"TowardsInterior", "Vers int."},
                                                               {"TowardsExterior", "Vers ext."},
                                                               {"ResultTable", "&Tableau"},
                                                               {"Print", "&Imprimer"}}})
        commands->addWidget(MakeButton(this, key, caption));
    commands->addStretch();
    connect(Button("Print"), &QPushButton::clicked, this, [this] { PrintSheet(); });
    connect(Button("AddLayer"), &QPushButton::clicked, this, [this] { AddLayer(); });
    connect(Button("InsertLayer"), &QPushButton::clicked, this, [this] { InsertLayer(); });
    connect(Button("ModifyLayer"), &QPushButton::clicked, this, [this] { ModifyLayer(); });
    connect(Button("DeleteLayer"), &QPushButton::clicked, this, [this] { DeleteLayer(); });
    connect(Button("TowardsInterior"), &QPushButton::clicked, this, [this] { MoveLayer(false); });
    connect(Button("TowardsExterior"), &QPushButton::clicked, this, [this] { MoveLayer(true); });
    connect(Button("ResultTable"), &QPushButton::clicked, this, [this] { ShowResults(); });

    // Created before the first Recalculate, which reads the size of this box and asks it to
    // repaint.
    m_box = new TConstructionDrawingBox(*this, this);

    auto *ok = MakeButton(this, "Ok", "&Ok");
    ok->setDefault(true);
    auto *cancel = MakeButton(this, "Cancel", "&Annuler");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_condensation, 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *top = new QHBoxLayout;
    top->addWidget(m_layers, 1);
    top->addLayout(commands);
    auto *middle = new QHBoxLayout;
    middle->addLayout(climate);
    middle->addWidget(m_box, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // Translated after every widget is built, since AfterTranslate writes to the layer table and
    // to the labels.
    gui::TranslateForm(dm.Translator(), *this);
    resize(900, 640);
    // Comes after resize, which makes 900 by 640 the size to fall back on.
    RestorePlacement(*this, m_settingsFile, ConstructionClass);
    // Has to be cleared before the last call below, as Recalculate returns at once while it is
    // set. FillLayerList and Select raise it for themselves and put it back.
    m_loading = false;
    FillLayerList();
    const auto listed = ListedLayers(m_sections);
    // Starts on the first listed layer, so Insert, Modify and Delete have something to act on; an
    // empty construction starts with none.
    Select(listed.empty() ? std::nullopt : std::optional<TLayerPos>(listed.front()));
    Recalculate();
}

TfmConstruction::~TfmConstruction() = default;

void TfmConstruction::AfterTranslate(int) {
    // The order is that of the table's columns, with the hidden emissivity in fourth place.
    const std::array<std::pair<const char *, const char *>, 7> titles{
        {{"fld_Thickness", "Epaisseur [cm]"},
         {"fld_matName", "Matériel"},
         {"fld_Conductivity", "Conductivité"},
         {"fld_Emissivity", "Emissivité"},
         {"fld_Mu_Min", "Mu min"},
         {"fld_Mu_Max", "Mu max"},
         {"BrushFill", "Image"}}};
    QStringList labels;
    for (const auto &[key, title] : titles)
        labels << Q(m_dm.Translate(key, title));
    m_layers->setHorizontalHeaderLabels(labels);
    // The exterior kind does not change while the window is open, so its caption is set here and
    // not in Recalculate.
    const auto [key, caption] = ExteriorCaptionOf(m_exteriorKind);
    m_exterior->setText(Q(m_dm.Translate(key, caption)));
    m_condensation->setText(
        Q(m_dm.Translate("RisksCond", "Dans l'élément il y a des risques de condensation.")));
}

bool TfmConstruction::EditConstruction(TdmCalvane &dm, const std::string &settingsFile,
                                       const std::string &title, int searchFlags, int surfaceClass,
                                       int exteriorKind, int &ventilated, int &rsiNull,
                                       TMaterialEditInfo &info, QWidget *parent) {
    TfmConstruction window(dm, settingsFile, title, searchFlags, surfaceClass, exteriorKind,
                           ventilated, rsiNull, info, parent);
    if (window.exec() != QDialog::Accepted)
        return false;
    // Read after the dialog has closed but while its fields still exist. A cancelled window leaves
    // all three of the caller's values untouched.
    info = window.EditedInfo();
    ventilated = window.Ventilated();
    rsiNull = window.RsiNull();
    return true;
}

// Searches the child widgets by object name on each call and gives nullptr when there is none with
// that name.
QPushButton *TfmConstruction::Button(const char *name) const {
    return findChild<QPushButton *>(Q(std::string("bt__") + name));
}

// Field("TempInt") finds "edTempInt", the name the constructor gave it; an unknown name gives
// nullptr.
gui::TNumericEdit *TfmConstruction::Field(const char *name) const {
    return findChild<gui::TNumericEdit *>(Q(std::string("ed") + name));
}

TMaterialEditInfo TfmConstruction::EditedInfo() const {
    // A fresh record, so anything not set below has its default value; EditConstruction puts it in
    // place of the caller's record as a whole.
    TMaterialEditInfo info;
    CopySections(m_sections, info.Sections);
    // Each field is validated before its value is read, as the user may press OK with an entry
    // still open.
    for (gui::TNumericEdit *field : {m_tempInt, m_tempExt, m_hrInt, m_hrExt})
        field->Validate();
    info.TempInt = m_tempInt->Value();
    info.TempExt = m_tempExt->Value();
    info.HRInt = m_hrInt->Value();
    info.HRExt = m_hrExt->Value();
    return info;
}

// Gathers what the calculation, the result table and the printed sheet all work from. It runs on
// each change of a field and so reads the values without validating them.
TConstructionConditions TfmConstruction::Conditions() const {
    TConstructionConditions c;
    c.ExteriorKind = m_exteriorKind;
    c.SurfaceClass = m_surfaceClass;
    c.TempInt = m_tempInt->Value();
    c.TempExt = m_tempExt->Value();
    c.HRInt = m_hrInt->Value();
    c.HRExt = m_hrExt->Value();
    c.Ventilated = m_ventilated;
    c.RsiNull = m_rsiNull;
    return c;
}

void TfmConstruction::FillLayerList() {
    // The old state is kept and put back, so that a call made while the window is still loading
    // does not switch the signals on too early.
    const bool wasLoading = m_loading;
    m_loading = true;
    const auto listed = ListedLayers(m_sections);
    const int language = m_dm.Materials().CurrentLanguage();
    m_layers->setRowCount(static_cast<int>(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const TMatSectionLayer &layer = m_sections[listed[i].Section][listed[i].Index];
        // The material is used without a test, so ListedLayers may only name layers that have one.
        const TMaterial &m = *layer.Material;
        const bool fixed = m.GetThickness() > 0;
        // A thickness belonging to the material hides the one stored in the layer: with 0.2 in the
        // material and 0.12 in the layer the cell shows 20 cm.
        const std::array<QString, 6> cells{
            Fixed((fixed ? m.GetThickness() : layer.Thickness) * 100, 2),
            Q(m.GetName(language)),
            FixedAtLeast(m.GetConductivity(), 3, 4),
            Fixed(m.GetEmissivity(), 2),
            Fixed(m.GetMuMin(), 2),
            Fixed(m.GetMuMax(), 2)};
        const int row = static_cast<int>(i);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Italics mark a thickness that comes from the material and cannot be typed for the
            // layer.
            if (c == 0 && fixed) {
                QFont italic = item->font();
                italic.setItalic(true);
                item->setFont(italic);
            }
            m_layers->setItem(row, static_cast<int>(c), item);
        }
        auto *swatch = new QTableWidgetItem;
        // Stored as an unsigned number because the delegate reads it back with toUInt.
        swatch->setData(SwatchColorRole, static_cast<uint>(m.GetColor()));
        swatch->setData(SwatchStyleRole, m.GetBrushStyle());
        m_layers->setItem(row, 6, swatch);
    }
    m_loading = wasLoading;
}

void TfmConstruction::Select(std::optional<TLayerPos> pos) {
    // A position that does not exist in the sections becomes no selection, so callers can pass on
    // what a layer function returned.
    m_selected = pos && ValidLayerPos(m_sections, *pos) ? pos : std::nullopt;
    const bool wasLoading = m_loading;
    // Selecting a row moves the current cell; the flag keeps that from setting m_selected a second
    // time.
    m_loading = true;
    int row = -1;
    if (m_selected) {
        const auto listed = ListedLayers(m_sections);
        const auto at = std::find(listed.begin(), listed.end(), *m_selected);
        // A valid position that is not among the listed layers stays selected in m_selected, but
        // no row is marked for it.
        if (at != listed.end())
            row = static_cast<int>(at - listed.begin());
    }
    if (row >= 0)
        m_layers->selectRow(row);
    else
        m_layers->clearSelection();
    m_loading = wasLoading;
}

void TfmConstruction::Recalculate() {
    // Stops calls that arrive while the window is being set up, such as one from a resize of the
    // drawing box.
    if (m_loading)
        return;
    // Built from the sections each time, so no layer command has to keep calculated data in step.
    TMaterialsDef def = TMaterialsDef::CreateFromSections(m_sections);
    const TConstructionConditions c = Conditions();
    // Starts from an empty result so that nothing from the previous construction stays in it. The
    // drawing and the condensation test below both read it after Calculate.
    m_result = TConstructionResult{};
    const long double u = def.Calculate(c, m_result);
    m_calculated = def.Count();
    // A negative U stands for no value and leaves the field empty.
    m_u->setText(u < 0 ? QString() : Fixed(u, 2));
    // Uses the present size of the box in pixels, which is why a resize comes back to this method.
    m_drawing = def.DrawGeometry(m_box->width(), m_box->height(), c, m_result);
    m_ventilatedBox->setChecked(m_ventilated == 1);
    // Compares the low 8 bits, one more than the caption lookup, so kinds that share a caption can
    // differ here. Hiding the box does not reset m_ventilated, which still goes into the
    // conditions.
    m_ventilatedBox->setVisible((m_exteriorKind & 0xFF) == ExteriorAir);
    m_rsiNullBox->setChecked(m_rsiNull == 1);
    m_rsi->setText(Plain(m_result.Rsi));
    m_rse->setText(Plain(m_result.Rse));
    // A construction without calculated layers shows no warning; the test for it comes first, so
    // the risk is not asked for then.
    m_condensation->setVisible(!def.Empty() && def.HasCondensationRisk(c, m_result));
    // The printed sheet holds its layers on one page: no more are taken, and the buttons say so.
    const bool another = TakesAnotherLayer();
    // The tooltip gives the reason only while the buttons are off; an empty text removes it again.
    const QString full =
        another ? QString()
                : Q(FormatText(
                      m_dm.Translate("ConstrMaxLayers", "Une construction a au plus %d couches."),
                      {Variant(static_cast<std::int32_t>(ConstructionSheetMaxLayers))}));
    for (QPushButton *button : {Button("AddLayer"), Button("InsertLayer")})
        if (button) {
            button->setEnabled(another);
            button->setToolTip(full);
        }
    // Only asks for a repaint, which paints m_drawing; it must come after the drawing was replaced
    // above.
    m_box->update();
}

bool TfmConstruction::PickLayer(TMaterial *&material, long double &thickness) {
    // Without a picker nothing is picked, and the caller leaves the construction as it is.
    return m_picker && m_picker(m_searchFlags, material, thickness);
}

bool TfmConstruction::TakesAnotherLayer() const {
    // Counts the layers of the list, over the sections together, against the limit of the printed
    // sheet. One below the limit still takes a layer; at the limit none is added.
    return ListedLayers(m_sections).size() < ConstructionSheetMaxLayers;
}

void TfmConstruction::AddLayer() {
    // Tested here too, so the limit holds for a call that does not come from the button.
    if (!TakesAnotherLayer())
        return;
    TMaterial *material = nullptr;
    long double thickness = 0;
    // A null material and thickness 0 open the dialog as for a new layer. A picker that accepts
    // without giving a material counts as a cancel.
    if (!PickLayer(material, thickness) || material == nullptr)
        return;
    const TLayerPos pos = calv::AppendLayer(m_sections, {material, thickness});
    // The list is refilled before the selection, as Select marks a row by its number in the new
    // list.
    FillLayerList();
    Select(pos);
    Recalculate();
}

void TfmConstruction::InsertLayer() {
    // A new layer needs a selected one to be placed by; without a selection only AddLayer can add.
    if (!m_selected || !TakesAnotherLayer())
        return;
    TMaterial *material = nullptr;
    long double thickness = 0;
    if (!PickLayer(material, thickness) || material == nullptr)
        return;
    // The qualifier is needed: inside this class the plain name means the member, which hides the
    // free function. DeleteLayer and MoveLayer below need it for the same reason.
    const TLayerPos pos = calv::InsertLayer(m_sections, *m_selected, {material, thickness});
    FillLayerList();
    Select(pos);
    Recalculate();
}

void TfmConstruction::ModifyLayer() {
    if (!m_selected || !ValidLayerPos(m_sections, *m_selected))
        return;
    // A reference into m_sections that is held while the dialog is open, so the picker must not
    // add or remove layers.
    TMatSectionLayer &layer = m_sections[m_selected->Section][m_selected->Index];
    TMaterial *material = layer.Material;
    // The dialog starts from the thickness that counts: the material's own when it has one, else
    // that of the layer. The stored layer changes only after a pick.
    long double thickness = material != nullptr && material->GetThickness() > 0
                                ? material->GetThickness()
                                : layer.Thickness;
    if (!PickLayer(material, thickness) || material == nullptr)
        return;
    layer.Material = material;
    layer.Thickness = thickness;
    const TLayerPos pos = *m_selected;
    FillLayerList();
    Select(pos);
    Recalculate();
}

void TfmConstruction::DeleteLayer() {
    if (!m_selected)
        return;
    // Gives the position to select next, or none, which Select turns into an empty selection.
    const auto next = calv::DeleteLayer(m_sections, *m_selected);
    FillLayerList();
    Select(next);
    Recalculate();
}

void TfmConstruction::MoveLayer(bool towardsExterior) {
    if (!m_selected)
        return;
    // The layer's position may change with the move, so the returned one is selected and not the
    // old m_selected.
    const TLayerPos pos = calv::MoveLayer(m_sections, *m_selected, towardsExterior);
    FillLayerList();
    Select(pos);
    Recalculate();
}

int TfmConstruction::SelectDrawnLayerAt(int x) {
    const int drawn = DrawnLayerAt(m_drawing.Positions, x);
    if (drawn < 0)
        return -1;
    // The drawing counts the calculated layers, which need not match the rows of the list. The
    // entry found here carries the position in the sections that Select needs.
    const auto calculated = CalculatedLayers(m_sections);
    if (static_cast<std::size_t>(drawn) >= calculated.size())
        return -1;
    Select(calculated[static_cast<std::size_t>(drawn)].Pos);
    // This is the index among the drawn layers and not a list row; the box only tests that it is
    // not negative. A click that hits no layer gives -1 and keeps the selection.
    return drawn;
}

void TfmConstruction::ShowResults() {
    TMaterialsDef def = TMaterialsDef::CreateFromSections(m_sections);
    std::vector<TLayerResultRow> rows;
    def.FillResultTable(Conditions(), m_dm.Materials(), rows);
    // Here the warning follows the rows of the table about to be shown; the next Recalculate sets
    // it again from its own result.
    m_condensation->setVisible(!rows.empty() &&
                               ResultRowsShowCondensation(rows, Conditions().HRExt));
    TfmLayerResults results(m_dm, rows, this);
    results.exec();
}

TReportDocument TfmConstruction::SheetDocument() const {
    const TConstructionConditions c = Conditions();
    const TConstructionSheet sheet = ConstructionSheet(m_sections, c, m_dm.Materials(), m_title);
    TMaterialsDef def = TMaterialsDef::CreateFromSections(m_sections);
    // Calculated anew from the sections, so that the sheet depends neither on m_result nor on the
    // size of the window.
    TConstructionResult result;
    def.Calculate(c, result);
    TConstructionSheetPage page;
    page.ProgramLine = m_dm.SoftwareLine(-1);
    page.FileLine = m_dm.ProjectFileLine(-1);
    page.PrintedAt = PrintedAtLine(m_dm.Translate("WinSheetPrinted", "imprimé le:"), m_dm.Now());
    // Takes the caption as shown, already in the current language.
    page.ExteriorSide = m_exterior->text().toStdString();
    // Without layers the page gets no picture, and its drawing fields keep their defaults.
    if (!def.Empty()) {
        // The drawing as the editor shows it, at the sheet's size.
        constexpr int sheetWidth = 600, sheetHeight = 260;
        // The geometry is made for the sheet's own pixels; m_drawing was placed for the box on the
        // screen and would not fit the image.
        const TConstructionDrawing drawing = def.DrawGeometry(sheetWidth, sheetHeight, c, result);
        QImage image(sheetWidth, sheetHeight, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the ground is filled before anything is painted.
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintConstruction(painter, drawing, sheetHeight);
        // The painter is ended before the image is saved, so that it no longer works on the image
        // while that is being encoded.
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        page.DrawingPng = png.toStdString();
        page.DrawingWidth = sheetWidth;
        page.DrawingHeight = sheetHeight;
    }
    return ConstructionSheetDocument(m_title, sheet, c, result, page,
                                     [this](const std::string &key, const std::string &french) {
                                         return m_dm.TranslateKey(key, french);
                                     });
}

void TfmConstruction::PrintSheet() {
    // Opens a preview of the document; the sheet is built from the state of the window at this
    // moment, with changes not yet confirmed by OK.
    m_dm.DataModuleUi().ShowReportPreview(SheetDocument());
}

// OK, Cancel and closing the window all end here, so the placement is saved whichever way the user
// leaves.
void TfmConstruction::done(int result) {
    SavePlacement(*this, m_settingsFile, ConstructionClass);
    QDialog::done(result);
}

} // namespace calv::refgui
