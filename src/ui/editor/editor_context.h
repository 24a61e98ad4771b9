#pragma once
// What the editor windows share with the program around them: the form-class table, the
// widget translation pass, the windows they are placed against, and the list of the editors
// that are open. The program owns one; it outlives every editor window (the project's editors
// are closed before it goes).
#include "ui/editor/form_classes.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace calv {
class IEditorForm;
class TChangeHub;
class TTranslater;
class TdmCalvane;
} // namespace calv

namespace calv::ui {

class TfmElement;

class TEditorContext {
public:
    // The form-class table starts with every editor window of the program.
    TEditorContext();
    TEditorContext(const TEditorContext &) = delete;
    TEditorContext &operator=(const TEditorContext &) = delete;

    TFormClassTable FormClasses;
    // Translates a window's texts into the current language; unset: the French source texts
    // stay.
    std::function<void(QWidget &)> TranslateWindow;
    // Translates the windows through the translator's widget pass (and its language switches).
    void UseTranslator(TTranslater &translator);
    // The data module's translator and change hub.
    void UseDataModule(TdmCalvane &dm);
    // The parent of the editor windows and the anchor of their placement; null: none.
    QPointer<QWidget> MainWindow;
    // The data module's change hub: a form setting several properties in one action tells the
    // change once. Null: each setter tells its own.
    TChangeHub *ChangeHub = nullptr;
    // The element list window while it is open; unset or null: closed.
    std::function<QWidget *()> ListWindow;

    // The open editor windows, oldest first.
    const std::vector<TfmElement *> &OpenForms() const { return m_open; }
    std::vector<IEditorForm *> OpenEditorForms() const;

private:
    friend class TfmElement;
    void Opened(TfmElement &form);
    void Gone(TfmElement &form);

    std::vector<TfmElement *> m_open;
};

} // namespace calv::ui
