#pragma once
// The property grid: one row for the element's name, then one row per stored property of the
// kind's table, in table order, each input bound like those of any form. Numbers take the range
// their kind declares; list values are edited as their file text ("75,75") and taken when the
// text reads as a list of the type; a window also has a row for its glazing. Rows of properties
// that do not apply to the current norm are hidden. A kind without a class of its own shows the
// key lines it keeps, read-only. It is the body of the generic editor window and a page of the
// container editors until each kind has its own form.
#include "core/element.h"
#include "ui/editor/bindings.h"

#include <QWidget>

#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace calv {
class TModelList;
}

namespace calv::ui {

class TfrPropertyGrid : public QWidget {
    Q_OBJECT
public:
    explicit TfrPropertyGrid(QWidget *parent = nullptr);

    // The rows of the element, bound through the form's bindings; once.
    void Build(TBindings &bindings, TElement &element);
    // The kind's name and the texts made in code, in the current language.
    void AfterTranslate(const TElement *element);

    QTableWidget *Grid() const { return m_grid; }
    // The row of a property key, of "Name" or of the glazing ("glz_type"); -1 when none.
    int RowOf(std::string_view key) const;
    // The input of that row; nullptr when none.
    QWidget *Input(std::string_view key) const;

private:
    void AddRow(const std::string &key, QWidget *input);
    void BindProperty(TBindings &bindings, const PropTable &table, int index);

    QLabel *m_kind;
    QTableWidget *m_grid;
};

// Renames the element to the name a person typed in its editor (blanks around it dropped), as
// its container's list does: an empty text gives the translated kind name, another element's
// name is made unique in the tree. A model keeps its name for an empty text and is made unique
// among the library's models. Nothing when the name stays the same.
void RenameFromEditor(TElement &element, const std::string &wanted, TModelList *models);

} // namespace calv::ui
