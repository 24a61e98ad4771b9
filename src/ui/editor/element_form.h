#pragma once
// The editor window of one element, base of every element editor. It shows the element's place
// in the tree in its caption, offers the model buttons (open, reset to, unlink from the model)
// and the parent and close buttons, and runs the load / write-back / dependent-display cycle:
//
// - LoadControls fills every control from the element under the Updating guard, so filling
//   never writes back; it ends with UpdateDependent.
// - A user change of a bound input goes through the property's setter (own value, element
//   modified, change notified); the change hub then reloads the editors of the ancestors (and
//   of the elements derived from a model), each once, and refreshes this window's caption.
// - UpdateDependent recomputes what follows from the values: colours of inherited values,
//   inputs shown under the current norm, and the form's own results.
//
// A derived form builds its controls in Body() in its constructor and binds them there
// (bindings.h); it overrides LoadOwnControls for controls that are not bound, and
// UpdateDependent (calling the base first) for its own results.
#include "core/change_hub.h"
#include "core/element.h"
#include "core/gui/widget_translator.h"
#include "ui/editor/bindings.h"

#include <QPushButton>
#include <QRect>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;

namespace calv::ui {

class TEditorContext;

// After an input of the element changed: the cached heat-loss coefficients of its tree and of
// the current building (elements derived from a changed model are there) are reset, so that no
// summary, editor or result shows a value computed from the old inputs.
void ResetCachesAfterChange(const TElement &changed);

class TfmElement : public QWidget, public IEditorForm, public gui::ITranslatedWindow {
    Q_OBJECT
public:
    explicit TfmElement(TEditorContext &context, QWidget *parent = nullptr);
    ~TfmElement() override;

    // ---- the editor as the element sees it
    // ------------------------------------------------------- Loads the controls, places the window
    // and shows it.
    void Show() override;
    void BringToFront() override;
    void Close() override;
    void Release() override;
    void LoadControls() override;
    void UpdateCaption() override;
    void UpdateDependent() override;
    void ChildRestored(TElement &) override {}

    // Binds the window to the element; once.
    virtual void SetElement(TElement &element);
    TElement *Element() const { return m_element; }
    // True while controls are being filled from the element.
    bool Updating() const { return m_updating > 0; }
    // Runs the widget translation pass of the context (which ends with AfterTranslate); without
    // one, AfterTranslate alone.
    void Translate();
    // The pass would take the element's caption as the default text of the form's caption
    // key: it is cleared first and set again after the pass.
    void BeforeTranslate(int language) override;
    // After every translation pass: the caption again.
    void AfterTranslate(int language) override;

    // The area between the model panel and the bottom buttons, for the derived form's controls.
    QWidget *Body() const { return m_body; }
    TBindings &Bindings() { return m_bindings; }

    // Sets Updating while it lives; nests.
    class TUpdatingGuard {
    public:
        explicit TUpdatingGuard(TfmElement &form) : m_form(form) { ++m_form.m_updating; }
        ~TUpdatingGuard() { --m_form.m_updating; }
        TUpdatingGuard(const TUpdatingGuard &) = delete;
        TUpdatingGuard &operator=(const TUpdatingGuard &) = delete;

    private:
        TfmElement &m_form;
    };

    // The minimum size of every editor window.
    static constexpr int MinWidth = 391;
    static constexpr int MinHeight = 389;
    // Money green: the background of a model's editor.
    static QColor ModelColor() { return {192, 220, 192}; }

protected:
    // Fills the controls that are not bound; runs under Updating, after the bindings.
    virtual void LoadOwnControls() {}
    // The window lets go of its element (closed, or the element is going): a derived form drops
    // whatever else refers to the element or the project, since its delete may come later.
    virtual void LetGo() {}

    template <class Tag, class Widget> TBinding &Bind(PropId<Tag> id, Widget *widget) {
        return m_bindings.Bind(id, widget);
    }
    template <class Tag> TBinding &BindText(PropId<Tag> id, TNumericField *widget) {
        return m_bindings.BindText(id, widget);
    }
    TBinding &BindItem(PropId<RealList> id, int item, int count, TNumericField *widget) {
        return m_bindings.BindItem(id, item, count, widget);
    }
    template <class Widget>
    TBinding &BindIndex(int propertyIndex, Widget *widget, TIndexGetter get, TIndexSetter set) {
        return m_bindings.BindIndex(propertyIndex, widget, std::move(get), std::move(set));
    }
    // For a handler that sets a property itself: unless Updating, the setter with (own value,
    // modified, notify), then UpdateDependent.
    template <class Tag> void SetPropValue(PropId<Tag> id, const typename Tag::Value &value) {
        SetProps([&](TElement &e) { e.Set(id, value, UserChange); });
    }
    // For a handler that sets several properties in one action: unless Updating, runs the
    // setters (each with own value, modified, notify) so that the change is told once, at the
    // end, then UpdateDependent once.
    //   SetProps([&](TElement &e) { e.Set(A, a, f); e.Set(B, b, f); });
    template <class F> void SetProps(F setters) {
        if (Updating() || !m_element)
            return;
        Guarded([&] {
            std::optional<TChangeBatch> batch;
            if (TChangeHub *hub = ChangeHub())
                batch.emplace(*hub);
            setters(*m_element);
            // Before anyone is told: what is shown afterwards comes from the new inputs.
            ResetCachesAfterChange(*m_element);
            if (batch)
                batch->Commit();
        });
        if (m_element)
            UpdateDependent();
    }
    // The flags of a user's change: own value, element modified, change notified.
    static constexpr TSet UserChange = TSet::Modified | TSet::Notify;
    // The current norm index of the project.
    static int NormIndex();

    void closeEvent(QCloseEvent *event) override;

    QFrame *paModel;
    QPushButton *bbModel;
    QPushButton *bbResetModel;
    QPushButton *bbUnlink;
    QWidget *paBot;
    QPushButton *bbParent;
    QPushButton *bbClose;
    QStatusBar *StatusBar;

private:
    // The window grows to what its layout needs (after the controls shown changed, or a
    // translation), once the pending events ran; never below the size the form declared.
    void HoldLayoutMinimumLater();
    // Runs a write-back; an error it raises is shown to the user instead of escaping into the
    // window system's event handling.
    void Guarded(const std::function<void()> &write);
    TChangeHub *ChangeHub() const;
    void WriteBack(TBinding &binding);
    void Place();
    void ShowModelPanel(bool shown);
    void Detach();

    TEditorContext &m_context;
    TElement *m_element = nullptr;
    int m_updating = 0;
    QWidget *m_body;
    TBindings m_bindings;
    QSize m_declaredMinimum;
    bool m_holdPending = false;
};

// ---- rules of the window, without a window
// --------------------------------------------------------

// The caption of an element's editor: "-> name" for a model of the library, the name for the
// current building, else the names from the top below the building down to the element, each
// after "\", and " <- " with the model's name for an element linked to a model.
std::string EditorCaption(const TElement &element, const TElement *building);

// Where an editor window goes: below the main window's frame by r1 pixels, right of its left
// edge by r2 plus the list window's width (200 when that window is closed); then moved into the
// available screen area so that no window opens out of sight.
QPoint EditorPlacement(const QRect &mainFrame, std::optional<int> listWidth, int r1, int r2,
                       const QSize &formSize, const QRect &available);

} // namespace calv::ui
