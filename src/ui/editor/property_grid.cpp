/*
 * Fills a two-column table with the inputs of one element and ties each of them to the element
 * through a binding. Build makes the rows and registers the bindings with the form; an edit then
 * calls the form's changed handler with its binding. The bindings defined here show the element in
 * Load and write the input back in Store. Rows are found by the key kept in their first cell,
 * never by the text shown, so translation can replace that text freely. The glazing list comes
 * from the data module and stays empty without one.
 */
#include "ui/editor/property_grid.h"

#include "core/element_stubs.h"
#include "core/model_list.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "ui/editor/container_logic.h"
#include "ui/numeric_edit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

constexpr const char *NameKey = "Name";
constexpr const char *GlazingKey = "glz_type";

// Works without services as well: the French text given by the caller is then used as it is.
std::string Tr(const std::string &key, const std::string &frenchDefault) {
    return HasServices() ? Services().Translate(key, frenchDefault) : frenchDefault;
}

// Null when there are no services or when they are of another class, so callers test the result
// before they use it.
TdmCalvane *DataModule() {
    return HasServices() ? dynamic_cast<TdmCalvane *>(&Services()) : nullptr;
}

std::string Trimmed(const QString &text) {
    return text.trimmed().toStdString();
}

// The element's name, taken when the person leaves the field or presses Enter: a name made
// unique while typing would change under their fingers.
class TNameBinding final : public TBinding {
public:
    // The name is no entry of the property table, hence the index -1, and no norm mask limits it.
    TNameBinding(QLineEdit &edit, const std::function<void(TBinding &)> &changed)
        : TBinding(-1, 0, &edit), m_edit(edit) {
        // The connection ends with the line edit and not with the binding, while the handler uses
        // the binding. The binding therefore has to live as long as the edit can still send
        // signals.
        QObject::connect(&edit, &QLineEdit::editingFinished, &edit,
                         [this, changed] { changed(*this); });
    }
    void Load(const TElement &element) override {
        m_edit.setText(QString::fromStdString(element.Name()));
        // A name longer than the field shows its beginning rather than its end.
        m_edit.setCursorPosition(0);
    }
    void Store(TElement &element) override {
        TdmCalvane *dm = DataModule();
        // Without a data module there is no model list, and a model then takes the typed name
        // without being made unique.
        RenameFromEditor(element, Trimmed(m_edit.text()), dm ? &dm->Models() : nullptr);
        // A name made unique shows as given.
        Load(element);
    }

private:
    QLineEdit &m_edit;
};

// A list property as its file text ("75,75"), taken when the person leaves the field; a text
// that is no list of the type is refused visibly and the stored list shows again.
class TListTextBinding final : public TBinding {
public:
    TListTextBinding(const PropDecl &decl, int index, QLineEdit &edit,
                     const std::function<void(TBinding &)> &changed)
        : TBinding(index, decl.NormMask, &edit), m_key(decl.Key), m_type(decl.Type), m_edit(edit) {
        QObject::connect(&edit, &QLineEdit::editingFinished, &edit, [this, changed] {
            // editingFinished also comes when the field is left untouched. Comparing with the text
            // last loaded keeps a mere visit from storing the list and marking the element as
            // modified.
            if (m_edit.text() != m_shown)
                changed(*this);
        });
    }
    void Load(const TElement &element) override {
        std::string text;
        element.PropertyTextOf(m_key, text);
        m_shown = QString::fromStdString(text);
        m_edit.setText(m_shown);
        m_edit.setCursorPosition(0);
    }
    // The list is written only when each item reads by itself and the whole text parses as the
    // list type. Either way the stored list is loaded again, which also renews m_shown for the
    // next comparison.
    void Store(TElement &element) override {
        Variant value;
        const std::string text = Trimmed(m_edit.text());
        if (EveryItemReads(text) && ParseValueText(m_type, text, value))
            element.SetPropertyVariant(PropertyIndex(), value, TSet::Modified | TSet::Notify);
        else
            ShowRefusal(m_edit);
        Load(element);
    }

private:
    // A file reads an item that is no number as 0; a person is told instead.
    bool EveryItemReads(const std::string &text) const {
        // The list type decides how one item is read: reals for RealList, integers for IntList,
        // plain text for the others.
        const calv::TValueType item = m_type == calv::TValueType::RealList ? calv::TValueType::Real
                                      : m_type == calv::TValueType::IntList
                                          ? calv::TValueType::Int
                                          : calv::TValueType::Text;
        // Text items cannot fail, and an empty text stands for an empty list, so neither needs the
        // loop.
        if (item == calv::TValueType::Text || text.empty())
            return true;
        std::size_t start = 0;
        while (true) {
            // For "75,80" the first comma is at 2 and gives "75"; the next search starts at 3,
            // finds none and takes "80" up to the end. In that last round comma is npos, and
            // substr cuts the oversized length at the end of the text. After a trailing comma the
            // last item is empty and is tested like the others.
            const std::size_t comma = text.find(',', start);
            Variant value;
            if (!ParseValueText(item, TrimBlanks(text.substr(start, comma - start)), value))
                return false;
            if (comma == std::string::npos)
                return true;
            start = comma + 1;
        }
    }

    std::string m_key;
    calv::TValueType m_type;
    QLineEdit &m_edit;
    QString m_shown;
};

// The reference list's window glazings with their names in the current language, each holding
// its identifier; the one chosen stays chosen.
void FillGlazings(QComboBox &combo) {
    TdmCalvane *dm = DataModule();
    if (!dm)
        return;
    // Read before clear, which drops the current item along with its identifier.
    const QVariant chosen = combo.currentData();
    combo.clear();
    TMemTable &table = dm->GlazingTable();
    for (std::size_t row : dm->GlazingRows(GlzWindow))
        combo.addItem(QString::fromStdString(table.AsString(row, "Name")),
                      QString::fromStdString(table.AsString(row, "uqId")));
    // The chosen glazing is found again by identifier, since its name and position may differ in
    // the new list. With no earlier choice, or when it is no longer listed, the index is -1 and
    // nothing is selected.
    combo.setCurrentIndex(chosen.isValid() ? combo.findData(chosen) : -1);
    FitComboDropWidth(combo);
}

// The glazing of a window among the reference list's window glazings, by identifier.
class TGlazingBinding final : public TBinding {
public:
    TGlazingBinding(QComboBox &combo, const std::function<void(TBinding &)> &changed)
        : TBinding(-1, 0, &combo), m_combo(combo) {
        // activated comes from a choice made by the person and not from setCurrentIndex, so
        // loading does not report a change.
        QObject::connect(&combo, &QComboBox::activated, &combo,
                         [this, changed] { changed(*this); });
    }
    void Load(const TElement &element) override {
        const auto *window = dynamic_cast<const TElemItemWindow *>(&element);
        // The list has to be there before the lookup below, or the window's glazing would not be
        // found.
        if (m_combo.count() == 0)
            FillGlazings(m_combo);
        const TGlazing *glazing = window ? window->GetGlazing() : nullptr;
        // A window without glazing, or with one that is not in the list, shows no selection
        // instead of a wrong entry.
        m_combo.setCurrentIndex(glazing ? m_combo.findData(QString::fromStdString(glazing->uqId))
                                        : -1);
    }
    void Store(TElement &element) override {
        auto *window = dynamic_cast<TElemItemWindow *>(&element);
        TdmCalvane *dm = DataModule();
        if (!window || !dm)
            return;
        const std::string id = m_combo.currentData().toString().toStdString();
        // An identifier the glazings do not know, as when nothing is selected, leaves the window's
        // glazing as it is.
        if (const TGlazing *glazing = dm->Glazings().Find(id))
            window->SetGlazing(glazing, false, TSet::Modified | TSet::Notify);
    }

private:
    QComboBox &m_combo;
};

// The field's sign range and bounds after what the kind declares.
void ApplyRange(TNumericField &field, const TPropRange &range) {
    // Any sets no sign range, so the field keeps the one it was created with.
    switch (range.Sign) {
    case TPropSign::NotNegative:
        field.SetValueRange(TValueRange::vrPositiveOrNull);
        break;
    case TPropSign::Positive:
        field.SetValueRange(TValueRange::vrPositive);
        break;
    case TPropSign::Any:
        break;
    }
    // Min and Max count only for a range that declares bounds; otherwise the field keeps its own
    // limits.
    if (range.Bounded()) {
        field.SetMinValue(range.Min);
        field.SetMaxValue(range.Max);
    }
}

} // namespace

void RenameFromEditor(TElement &element, const std::string &wanted, TModelList *models) {
    // Leaving the name field without a change ends here, so the element is not renamed to the name
    // it already has.
    if (wanted == element.Name())
        return;
    if (element.IsModel()) {
        if (wanted.empty())
            return;
        // The list compares the wanted name with those of the other models; a plain Rename is the
        // fallback when no list is given.
        if (models)
            models->MakeUniqueName(element, wanted);
        else
            element.Rename(wanted);
        return;
    }
    // RenameResult gives the name the element would end up with, which can be the present one even
    // if the typed text differs. An empty text on an element that already bears its kind's name is
    // such a case, and nothing is renamed then.
    const std::string name = RenameResult(element, wanted);
    if (name != element.Name())
        element.Rename(name);
}

TfrPropertyGrid::TfrPropertyGrid(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts__Properties"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_kind = new QLabel(this);
    m_kind->setObjectName(QStringLiteral("laKind"));
    QFont bold = m_kind->font();
    bold.setBold(true);
    m_kind->setFont(bold);
    layout->addWidget(m_kind);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("sgProperties"));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The cells themselves are never opened for editing; values are entered through the widgets
    // placed in the second column.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
}

// Can be called again at each change of language. Without an element the kind label keeps its text
// while the rest is still translated.
void TfrPropertyGrid::AfterTranslate(const TElement *element) {
    if (element)
        m_kind->setText(QString::fromStdString(element->DisplayName()));
    m_grid->setHorizontalHeaderLabels({QString::fromStdString(Tr("PropGridKey", "Propriété")),
                                       QString::fromStdString(Tr("PropGridValue", "Valeur"))});
    // The rows of the name and the glazing are named in the person's language.
    const struct {
        const char *row, *key, *frenchDefault;
    } named[] = {{NameKey, "PropGridName", "Nom"}, {GlazingKey, "PropGridGlazing", "Vitrage"}};
    // Only the visible text changes. A row that does not exist, such as the glazing of an element
    // that is no window, is skipped.
    for (const auto &n : named)
        if (const int row = RowOf(n.row); row >= 0)
            m_grid->item(row, 0)->setText(QString::fromStdString(Tr(n.key, n.frenchDefault)));
    // The glazings' names follow the language.
    if (auto *glazing = qobject_cast<QComboBox *>(Input(GlazingKey)))
        FillGlazings(*glazing);
    m_grid->resizeColumnToContents(0);
}

// The first match wins and each row needs an item in its first column, which AddRow provides.
int TfrPropertyGrid::RowOf(std::string_view key) const {
    const QString wanted = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
    for (int row = 0; row < m_grid->rowCount(); ++row)
        if (m_grid->item(row, 0)->data(Qt::UserRole).toString() == wanted)
            return row;
    return -1;
}

QWidget *TfrPropertyGrid::Input(std::string_view key) const {
    const int row = RowOf(key);
    return row < 0 ? nullptr : m_grid->cellWidget(row, 1);
}

// The key is stored twice: as the first text shown and as the user data that RowOf compares. The
// inputs are created without a parent, and setCellWidget makes the table their owner.
void TfrPropertyGrid::AddRow(const std::string &key, QWidget *input) {
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto *item = new QTableWidgetItem(QString::fromStdString(key));
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, QString::fromStdString(key));
    m_grid->setItem(row, 0, item);
    if (auto *edit = qobject_cast<QLineEdit *>(input))
        edit->setFrame(false);
    m_grid->setCellWidget(row, 1, input);
}

void TfrPropertyGrid::BindProperty(TBindings &bindings, const PropTable &table, int index) {
    const PropDecl &decl = table.At(index);
    const std::string key(decl.Key);
    // The number of the row AddRow is about to append, taken beforehand for the visibility
    // handler. That handler keeps it for good, so no row may later be inserted above or removed.
    const int row = m_grid->rowCount();
    const auto hideWithNorm = [this, row](bool shown) { m_grid->setRowHidden(row, !shown); };
    // A property without setter (changed only by files, models and copies) is shown read-only.
    if (!decl.Settable()) {
        auto *edit = new QLineEdit;
        AddRow(key, edit);
        bindings.ShowText(key, index, edit).Norms(decl.NormMask).Visibility(hideWithNorm);
        return;
    }
    // Handles made at run time from the element's own table fit it as the compile-time ones do.
    TBinding *binding = nullptr;
    switch (decl.Type) {
    case calv::TValueType::Text: {
        auto *edit = new QLineEdit;
        AddRow(key, edit);
        binding = &bindings.Bind(PropId<calv::Text>{index, &table, &decl}, edit);
        break;
    }
    case calv::TValueType::Int:
    case calv::TValueType::Real: {
        auto *edit = new TNumericField;
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AddRow(key, edit);
        if (decl.Type == calv::TValueType::Int) {
            edit->SetValueType(TValueType::vtInteger);
            ApplyRange(*edit, decl.Range);
            binding = &bindings.Bind(PropId<Int>{index, &table, &decl}, edit);
        } else {
            // Every digit of the stored value shows, so that looking changes nothing.
            edit->SetValueType(TValueType::vtFloat);
            edit->SetFloatFormat(TFloatFormat::ffGeneral);
            edit->SetPrecision(15);
            ApplyRange(*edit, decl.Range);
            binding = &bindings.Bind(PropId<Real>{index, &table, &decl}, edit);
        }
        break;
    }
    // The remaining types are edited as lists. Their binding is made here and handed over to
    // bindings, together with the handler it has to call.
    default: {
        auto *edit = new QLineEdit;
        AddRow(key, edit);
        binding = &bindings.Add(
            std::make_unique<TListTextBinding>(decl, index, *edit, bindings.Changed()));
        break;
    }
    }
    binding->Visibility(hideWithNorm);
}

void TfrPropertyGrid::Build(TBindings &bindings, TElement &element) {
    m_kind->setText(QString::fromStdString(element.DisplayName()));
    // Clears the rows and their widgets but not the bindings made for them, so this does not make
    // a second call possible.
    m_grid->setRowCount(0);
    auto *name = new QLineEdit;
    name->setObjectName(QStringLiteral("edName"));
    AddRow(NameKey, name);
    bindings.Add(std::make_unique<TNameBinding>(*name, bindings.Changed()));
    // The glazing is not taken from the property table, so a window gets its row and binding here,
    // ahead of the table's rows.
    if (dynamic_cast<const TElemItemWindow *>(&element)) {
        auto *glazing = new QComboBox;
        glazing->setObjectName(QStringLiteral("cbGlazing"));
        AddRow(GlazingKey, glazing);
        bindings.Add(std::make_unique<TGlazingBinding>(*glazing, bindings.Changed()));
    }
    const PropTable &table = element.Props();
    // The smaller of the two counts ends the loop: with 12 declarations and an element holding 10
    // properties, the first 10 get a row.
    for (int i = 0; i < table.Count() && i < element.PropertyCount(); ++i)
        BindProperty(bindings, table, i);
    // These lines have no declaration in the table, so they are shown by key with the index -1 and
    // cannot be edited.
    if (const auto *generic = dynamic_cast<const TGenericElement *>(&element))
        for (const auto &[key, value] : generic->KeyLines()) {
            auto *edit = new QLineEdit;
            AddRow(key, edit);
            bindings.ShowText(key, -1, edit);
        }
    // Comes last because it looks up the rows just made, fills the glazing list and fits the first
    // column to the final texts.
    AfterTranslate(&element);
}

} // namespace calv::ui
