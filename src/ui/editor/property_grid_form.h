#pragma once
// The generic editor of a kind without a form of its own: one row per stored property of the
// kind's table, in table order, each input bound like those of any form (numbers, texts; list
// values shown read-only); rows of properties that do not apply to the current norm are
// hidden. A kind without a class of its own shows the key lines it keeps, read-only.
#include "ui/editor/element_form.h"

class QLabel;
class QTableWidget;

namespace calv::ui {

class TfmPropertyGrid : public TfmElement {
    Q_OBJECT
public:
    explicit TfmPropertyGrid(TEditorContext &context, QWidget *parent = nullptr);
    void SetElement(TElement &element) override;
    void AfterTranslate(int language) override;

    QTableWidget *Grid() const { return m_grid; }

private:
    void AddRow(const std::string &key, QWidget *input);
    void BindProperty(const PropTable &table, int index);

    QLabel *m_kind;
    QTableWidget *m_grid;
};

} // namespace calv::ui
