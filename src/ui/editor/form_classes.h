#pragma once
// The form-class table: the editor window class of each form-class name that elements give
// (TElement::EditorFormClass). A name without a registered window opens the generic property
// grid, built from the element's property table; the building, zones and envelopes open the
// container editor with that grid as its second page.
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace calv {
class IEditorForm;
class TElement;
} // namespace calv

namespace calv::ui {

class TEditorContext;
class TfmElement;

// Makes an editor window (not yet bound to an element) under the given parent.
using TEditorFormFactory = std::function<TfmElement *(TEditorContext &, QWidget *parent)>;

class TFormClassTable {
public:
    // A later registration of a name replaces the earlier one; an empty factory removes it.
    void Register(const std::string &formClass, TEditorFormFactory factory);
    template <class Form> void Register(const std::string &formClass) {
        Register(formClass, [](TEditorContext &context, QWidget *parent) -> TfmElement * {
            return new Form(context, parent);
        });
    }
    // nullptr when the name has no window of its own.
    const TEditorFormFactory *Find(std::string_view formClass) const;

private:
    std::map<std::string, TEditorFormFactory, std::less<>> m_factories;
};

// Registers every editor window of the program.
void RegisterEditorForms(TFormClassTable &table);

// The editor window of the element: the registered window of the form class, else the generic
// property grid; made, translated and bound to the element, not yet shown. What the program's
// IUiServices::CreateEditorForm answers.
IEditorForm *CreateEditorForm(TEditorContext &context, const std::string &formClass,
                              TElement &element);

} // namespace calv::ui
