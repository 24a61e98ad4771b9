#pragma once
// Bindings of input widgets to stored properties. A form declares one line per input: which
// property (its typed handle), which widget, and optionally the label shown with it and the
// norms under which both are shown (by default the property's own norm set):
//
//   Bind(TElemZone::Volume_net, neVolume).Label(laVolume);
//   Bind(TElemZoneHeated::Use_Code, cbUse);          // combo: the item data is the code
//   Bind(TElemBuilding::Rotation_On, cbRotate);      // check box: 1 checked, 0 not
//
// The form's base then fills every bound widget from the getters under its Updating guard,
// writes each user change back through the setter (own value, element modified, change
// notified), draws inherited values in their colour and shows each input only under its norms.
#include "core/element.h"
#include "ui/editor/numeric_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calv::ui {

// One input shown for one stored property.
class TBinding {
public:
    virtual ~TBinding() = default;
    TBinding(const TBinding &) = delete;
    TBinding &operator=(const TBinding &) = delete;

    // The widget takes the element's value (the model's while the property is inherited).
    virtual void Load(const TElement &element) = 0;
    // The widget's value goes through the setter: own value, element modified, change
    // notified. Nothing for a binding that only shows.
    virtual void Store(TElement &element) = 0;

    // Shown and hidden with the input.
    TBinding &Label(QWidget *label);
    // The norm rows under which the input is shown, in place of the property's own set
    // (bit i: norm index i; 0: every norm).
    TBinding &Norms(std::uint8_t normSet);
    // How showing and hiding is done, in place of the input's and label's visibility (a grid
    // hides its row).
    TBinding &Visibility(std::function<void(bool)> apply);

    // Position in the element's storage; -1 for a text that is not a stored property.
    int PropertyIndex() const { return m_index; }
    QWidget *Input() const { return m_input; }
    std::uint8_t NormSet() const { return m_norms; }
    // The input's colour after the property's inherited state, its visibility after the norm;
    // returns whether it is shown.
    bool UpdateDependent(const TElement &element, int normIndex);

protected:
    TBinding(int index, std::uint8_t normSet, QWidget *input)
        : m_index(index), m_norms(normSet), m_input(input) {}

private:
    int m_index;
    std::uint8_t m_norms;
    QWidget *m_input;
    QWidget *m_label = nullptr;
    std::function<void(bool)> m_visibility;
};

// ---- helpers every form uses --------------------------------------------------------------------

// Visible when the norm set is empty or holds the norm index; returns the visibility.
bool ShowForNorm(int normIndex, std::uint8_t normSet, std::initializer_list<QWidget *> controls);
// Selects the fallback index when it is below the item count (else nothing), then the item
// whose data is the code; returns the resulting index.
int SelectByObject(QComboBox &combo, int code, int fallback);
// Refills the combo with the translated names (TranslateKey of each name with its French
// default), each item holding its ordinal; the selected code stays selected.
void FillComboFromEnum(QComboBox &combo, std::span<const std::string_view> names,
                       std::span<const std::string_view> defaults, bool sorted);
// The drop-down list as wide as the widest item text plus 30 pixels, at least the combo's.
void FitComboDropWidth(QComboBox &combo);
// keepActive and the active page's tab visible: nothing; otherwise the first page whose tab is
// visible becomes active (nothing when none is).
void ShowFirstVisiblePage(QTabWidget &pages, bool keepActive);
// The text colour of an input, from the 0xBBGGRR colour of the data module.
void SetTextColor(QWidget &widget, std::uint32_t bgr);

// ---- what each kind of widget shows and reads ---------------------------------------------------

template <class Widget, class Tag> struct TWidgetValue;

template <> struct TWidgetValue<QLineEdit, Text> {
    static void Show(QLineEdit &w, const std::string &v) { w.setText(QString::fromStdString(v)); }
    static std::string Read(const QLineEdit &w) { return w.text().toStdString(); }
    template <class F> static void OnEdit(QLineEdit &w, F f) {
        QObject::connect(&w, &QLineEdit::textEdited, &w, f);
    }
};

template <> struct TWidgetValue<TNumericField, Real> {
    static void Show(TNumericField &w, long double v) { ShowNumber(w, v); }
    static long double Read(const TNumericField &w) { return ReadNumber(w); }
    template <class F> static void OnEdit(TNumericField &w, F f) { OnNumberEdited(w, &w, f); }
};

template <> struct TWidgetValue<TNumericField, Int> {
    static void Show(TNumericField &w, std::int32_t v) { ShowNumber(w, v); }
    static std::int32_t Read(const TNumericField &w) {
        const long double v = std::round(ReadNumber(w));
        constexpr long double lo = std::numeric_limits<std::int32_t>::min();
        constexpr long double hi = std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
    }
    template <class F> static void OnEdit(TNumericField &w, F f) { OnNumberEdited(w, &w, f); }
};

template <> struct TWidgetValue<QCheckBox, Int> {
    static void Show(QCheckBox &w, std::int32_t v) { w.setChecked(v != 0); }
    static std::int32_t Read(const QCheckBox &w) { return w.isChecked() ? 1 : 0; }
    template <class F> static void OnEdit(QCheckBox &w, F f) {
        QObject::connect(&w, &QCheckBox::clicked, &w, f);
    }
};

template <> struct TWidgetValue<QComboBox, Int> {
    // An unknown code leaves nothing selected.
    static void Show(QComboBox &w, std::int32_t v) { SelectByObject(w, v, -1); }
    static std::int32_t Read(const QComboBox &w) { return w.currentData().toInt(); }
    // Only the user's choice: refilling the items must not write back.
    template <class F> static void OnEdit(QComboBox &w, F f) {
        QObject::connect(&w, &QComboBox::activated, &w, f);
    }
};

// A widget bound to a property of its value type.
template <class Widget, class Tag> class TPropertyBinding final : public TBinding {
public:
    using Value = TWidgetValue<Widget, Tag>;
    TPropertyBinding(PropId<Tag> id, Widget &widget, const std::function<void(TBinding &)> &changed)
        : TBinding(id.Index, id.Decl->NormMask, &widget), m_id(id), m_widget(widget) {
        Value::OnEdit(widget, [this, changed] { changed(*this); });
    }
    void Load(const TElement &element) override { Value::Show(m_widget, element.Get(m_id)); }
    void Store(TElement &element) override {
        element.Set(m_id, Value::Read(m_widget), TSet::Modified | TSet::Notify);
    }

private:
    PropId<Tag> m_id;
    Widget &m_widget;
};

// A read-only field showing the effective file text of a key (list properties, the key lines
// of a kind without its own class).
class TTextDisplayBinding final : public TBinding {
public:
    TTextDisplayBinding(std::string key, int index, QLineEdit &widget);
    void Load(const TElement &element) override;
    void Store(TElement &) override {}

private:
    std::string m_key;
    QLineEdit &m_widget;
};

// The bindings of one form, in declaration order.
class TBindings {
public:
    // changed: what the form does when the user changes a bound input.
    explicit TBindings(std::function<void(TBinding &)> changed) : m_changed(std::move(changed)) {}

    template <class Tag, class Widget> TBinding &Bind(PropId<Tag> id, Widget *widget) {
        return Add(std::make_unique<TPropertyBinding<Widget, Tag>>(id, *widget, m_changed));
    }
    TBinding &ShowText(std::string key, int index, QLineEdit *widget) {
        return Add(std::make_unique<TTextDisplayBinding>(std::move(key), index, *widget));
    }
    // A binding of the form's own making; it calls Changed() when the user changed its input.
    TBinding &Add(std::unique_ptr<TBinding> binding);
    const std::function<void(TBinding &)> &Changed() const { return m_changed; }

    void Load(const TElement &element);
    void UpdateDependent(const TElement &element, int normIndex);
    const std::vector<std::unique_ptr<TBinding>> &Items() const { return m_items; }

private:
    std::function<void(TBinding &)> m_changed;
    std::vector<std::unique_ptr<TBinding>> m_items;
};

} // namespace calv::ui
