#include "ui/editor/property_grid_form.h"

#include "core/element_stubs.h"
#include "core/services.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

std::string Tr(const std::string &key, const std::string &frenchDefault) {
    return HasServices() ? Services().Translate(key, frenchDefault) : frenchDefault;
}

} // namespace

TfmPropertyGrid::TfmPropertyGrid(TEditorContext &context, QWidget *parent)
    : TfmElement(context, parent) {
    setObjectName(QStringLiteral("fmPropertyGrid"));
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(6, 6, 6, 6);
    m_kind = new QLabel(Body());
    m_kind->setObjectName(QStringLiteral("laKind"));
    QFont bold = m_kind->font();
    bold.setBold(true);
    m_kind->setFont(bold);
    layout->addWidget(m_kind);
    m_grid = new QTableWidget(0, 2, Body());
    m_grid->setObjectName(QStringLiteral("sgProperties"));
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid, 1);
}

void TfmPropertyGrid::AfterTranslate(int language) {
    TfmElement::AfterTranslate(language);
    if (Element())
        m_kind->setText(QString::fromStdString(Element()->DisplayName()));
    m_grid->setHorizontalHeaderLabels({QString::fromStdString(Tr("PropGridKey", "Propriété")),
                                       QString::fromStdString(Tr("PropGridValue", "Valeur"))});
}

void TfmPropertyGrid::AddRow(const std::string &key, QWidget *input) {
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto *item = new QTableWidgetItem(QString::fromStdString(key));
    item->setFlags(Qt::ItemIsEnabled);
    m_grid->setItem(row, 0, item);
    if (auto *edit = qobject_cast<QLineEdit *>(input))
        edit->setFrame(false);
    m_grid->setCellWidget(row, 1, input);
}

void TfmPropertyGrid::BindProperty(const PropTable &table, int index) {
    const PropDecl &decl = table.At(index);
    const int row = m_grid->rowCount();
    // Handles made at run time from the element's own table fit it as the compile-time ones do.
    TBinding *binding = nullptr;
    // Lists, and properties without setter (changed only by files, models and copies), are
    // shown read-only.
    switch (decl.Settable() ? decl.Type : calv::TValueType::TextList) {
    case calv::TValueType::Text: {
        auto *edit = new QLineEdit;
        AddRow(std::string(decl.Key), edit);
        binding = &Bind(PropId<calv::Text>{index, &table, &decl}, edit);
        break;
    }
    case calv::TValueType::Int:
    case calv::TValueType::Real: {
        auto *edit = new TNumericField;
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        AddRow(std::string(decl.Key), edit);
        if (decl.Type == calv::TValueType::Int) {
            edit->SetValueType(TValueType::vtInteger);
            binding = &Bind(PropId<Int>{index, &table, &decl}, edit);
        } else {
            // Every digit of the stored value shows, so that looking changes nothing.
            edit->SetValueType(TValueType::vtFloat);
            edit->SetFloatFormat(TFloatFormat::ffGeneral);
            edit->SetPrecision(15);
            binding = &Bind(PropId<Real>{index, &table, &decl}, edit);
        }
        break;
    }
    default: {
        auto *edit = new QLineEdit;
        AddRow(std::string(decl.Key), edit);
        binding = &Bindings().ShowText(std::string(decl.Key), index, edit).Norms(decl.NormMask);
        break;
    }
    }
    binding->Visibility([this, row](bool shown) { m_grid->setRowHidden(row, !shown); });
}

void TfmPropertyGrid::SetElement(TElement &element) {
    TfmElement::SetElement(element);
    m_kind->setText(QString::fromStdString(element.DisplayName()));
    m_grid->setRowCount(0);
    const PropTable &table = element.Props();
    for (int i = 0; i < table.Count() && i < element.PropertyCount(); ++i)
        BindProperty(table, i);
    if (const auto *generic = dynamic_cast<const TGenericElement *>(&element))
        for (const auto &[key, value] : generic->KeyLines()) {
            auto *edit = new QLineEdit;
            AddRow(key, edit);
            Bindings().ShowText(key, -1, edit);
        }
    m_grid->resizeColumnToContents(0);
}

} // namespace calv::ui
