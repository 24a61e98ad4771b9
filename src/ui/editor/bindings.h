#pragma once
// Bindings of input widgets to stored properties. A form declares one line per input: which
// property (its typed handle), which widget, and optionally the label shown with it and the
// norms under which both are shown (by default the property's own norm set):
//
//   Bind(TElemZone::Volume_net, neVolume).Label(laVolume);
//   Bind(TElemZoneHeated::Use_Code, cbUse);          // combo: the item data is the code
//   Bind(TElemBuilding::Rotation_On, cbRotate);      // check box: 1 checked, 0 not
//   Bind(TElemBuilding::Type_Perf, rgTypePerf);      // radio group: the button ids are the codes
//   Bind(TElemBuilding::UNIRendProd, en).Unrounded(); // the full value, not the shown digits
//   BindText(TElemBuilding::Altitude, enAltitude);    // the typed text is stored as it stands
//   BindItem(TElemBuilding::MinergiePWetter, 3, 12, enMin_3); // one item, the list written whole
//   BindIndex(cbType, getter, setter);                // a combo over an index getter and setter
//   Bind(...).ShownWhen([](const TElement &e) { ... }).EnabledWhen(...);
//
// The form's base then fills every bound widget from the getters under its Updating guard,
// writes each user change back through the setter (own value, element modified, change
// notified), draws inherited values in their colour and shows each input only under its norms.
#include "core/element.h"
#include "ui/editor/numeric_field.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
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
#include <type_traits>
#include <utility>
#include <vector>

namespace calv::ui {

// How a binding reads and shows its value beyond the widget's kind.
struct TBindOptions {
    // A numeric input writes its full value, not the value rounded to its shown digits.
    bool Unrounded = false;
    // The index a combo box takes when the stored code is none of its items (-1: none).
    int Fallback = -1;
};

// A rule of the dependent display, asked with the bound element.
using TElementRule = std::function<bool(const TElement &)>;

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
    // Shown only while the rule holds (and the norm allows it).
    TBinding &ShownWhen(TElementRule rule);
    // Enabled (with its label) only while the rule holds.
    TBinding &EnabledWhen(TElementRule rule);
    TBinding &Unrounded();
    TBinding &Fallback(int index);
    const TBindOptions &Options() const { return m_options; }

    // Position in the element's storage; -1 for a text that is not a stored property.
    int PropertyIndex() const { return m_index; }
    QWidget *Input() const { return m_input; }
    std::uint8_t NormSet() const { return m_norms; }
    // The input's colour after the property's inherited state, its visibility after the norm
    // and its rule, its enabled state after its rule; returns whether it is shown.
    bool UpdateDependent(const TElement &element, int normIndex);

protected:
    TBinding(int index, std::uint8_t normSet, QWidget *input)
        : m_index(index), m_norms(normSet), m_input(input) {}
    // What a binding shows beyond its input, after the input's state; shown: the input's
    // visibility.
    virtual void UpdateOwn(const TElement &, bool /*shown*/) {}

private:
    int m_index;
    std::uint8_t m_norms;
    QWidget *m_input;
    QWidget *m_label = nullptr;
    std::function<void(bool)> m_visibility;
    TElementRule m_shownWhen;
    TElementRule m_enabledWhen;
    TBindOptions m_options;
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
// The field refuses what no building has for the property of that key (the engine's table of
// plausible ranges, the one the checks hold projects to); nothing for a key without a range.
void ApplyPlausibleRange(TNumericField &field, std::string_view key);

// ---- what each kind of widget shows and reads ---------------------------------------------------

template <class Widget, class Tag> struct TWidgetValue;

template <> struct TWidgetValue<QLineEdit, Text> {
    static void Show(QLineEdit &w, const std::string &v, const TBindOptions &) {
        w.setText(QString::fromStdString(v));
    }
    static std::string Read(const QLineEdit &w, const TBindOptions &) {
        return w.text().toStdString();
    }
    template <class F> static void OnEdit(QLineEdit &w, F f) {
        QObject::connect(&w, &QLineEdit::textEdited, &w, f);
    }
};

template <> struct TWidgetValue<TNumericField, Real> {
    static void Show(TNumericField &w, long double v, const TBindOptions &) { ShowNumber(w, v); }
    static long double Read(const TNumericField &w, const TBindOptions &o) {
        return o.Unrounded ? ReadFullNumber(w) : ReadNumber(w);
    }
    template <class F> static void OnEdit(TNumericField &w, F f) { OnNumberEdited(w, &w, f); }
};

template <> struct TWidgetValue<TNumericField, Int> {
    static void Show(TNumericField &w, std::int32_t v, const TBindOptions &) { ShowNumber(w, v); }
    static std::int32_t Read(const TNumericField &w, const TBindOptions &o) {
        const long double v = std::round(o.Unrounded ? ReadFullNumber(w) : ReadNumber(w));
        constexpr long double lo = std::numeric_limits<std::int32_t>::min();
        constexpr long double hi = std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(v < lo ? lo : v > hi ? hi : v);
    }
    template <class F> static void OnEdit(TNumericField &w, F f) { OnNumberEdited(w, &w, f); }
};

// Checked exactly when the value is 1.
template <> struct TWidgetValue<QCheckBox, Int> {
    static void Show(QCheckBox &w, std::int32_t v, const TBindOptions &) { w.setChecked(v == 1); }
    static std::int32_t Read(const QCheckBox &w, const TBindOptions &) {
        return w.isChecked() ? 1 : 0;
    }
    template <class F> static void OnEdit(QCheckBox &w, F f) {
        QObject::connect(&w, &QCheckBox::clicked, &w, f);
    }
};

// A flag stored as a real number: checked exactly when it is 1.
template <> struct TWidgetValue<QCheckBox, Real> {
    static void Show(QCheckBox &w, long double v, const TBindOptions &) { w.setChecked(v == 1); }
    static long double Read(const QCheckBox &w, const TBindOptions &) {
        return w.isChecked() ? 1 : 0;
    }
    template <class F> static void OnEdit(QCheckBox &w, F f) {
        QObject::connect(&w, &QCheckBox::clicked, &w, f);
    }
};

template <> struct TWidgetValue<QPlainTextEdit, Text> {
    static void Show(QPlainTextEdit &w, const std::string &v, const TBindOptions &) {
        // Setting the same text again would move the user's cursor.
        const QString text = QString::fromStdString(v);
        if (w.toPlainText() != text)
            w.setPlainText(text);
    }
    static std::string Read(const QPlainTextEdit &w, const TBindOptions &) {
        return w.toPlainText().toStdString();
    }
    template <class F> static void OnEdit(QPlainTextEdit &w, F f) {
        QObject::connect(&w, &QPlainTextEdit::textChanged, &w, f);
    }
};

// The item data is the code; an unknown code selects the fallback index (none by default).
template <> struct TWidgetValue<QComboBox, Int> {
    static void Show(QComboBox &w, std::int32_t v, const TBindOptions &o) {
        SelectByObject(w, v, o.Fallback);
    }
    static std::int32_t Read(const QComboBox &w, const TBindOptions &) {
        return w.currentData().toInt();
    }
    // Only the user's choice: refilling the items must not write back.
    template <class F> static void OnEdit(QComboBox &w, F f) {
        QObject::connect(&w, &QComboBox::activated, &w, f);
    }
};

// A radio group: the button ids are the codes (a group of 1-based codes numbers its buttons
// from 1); a code no button has leaves every button unchecked. The group's parent widget is
// the input that is shown, hidden and coloured.
template <> struct TWidgetValue<QButtonGroup, Int> {
    static void Show(QButtonGroup &w, std::int32_t v, const TBindOptions &) {
        if (QAbstractButton *b = w.button(v)) {
            b->setChecked(true);
            return;
        }
        if (QAbstractButton *checked = w.checkedButton()) {
            w.setExclusive(false);
            checked->setChecked(false);
            w.setExclusive(true);
        }
    }
    static std::int32_t Read(const QButtonGroup &w, const TBindOptions &) { return w.checkedId(); }
    template <class F> static void OnEdit(QButtonGroup &w, F f) {
        QObject::connect(&w, &QButtonGroup::idClicked, &w, f);
    }
};

// The widget a binding shows, hides and colours.
inline QWidget *InputWidget(QWidget &w) {
    return &w;
}
inline QWidget *InputWidget(QButtonGroup &w) {
    return qobject_cast<QWidget *>(w.parent());
}

// A widget bound to a property of its value type.
template <class Widget, class Tag> class TPropertyBinding final : public TBinding {
public:
    using Value = TWidgetValue<Widget, Tag>;
    TPropertyBinding(PropId<Tag> id, Widget &widget, const std::function<void(TBinding &)> &changed)
        : TBinding(id.Index, id.Decl->NormMask, InputWidget(widget)), m_id(id), m_widget(widget) {
        if constexpr (std::is_same_v<Widget, TNumericField>) {
            ApplyPlausibleRange(widget, id.Decl->Key);
            // A whole-number property is typed and shown whole: no decimals it would drop.
            if constexpr (std::is_same_v<Tag, Int>)
                widget.SetValueType(TValueType::vtInteger);
        }
        Value::OnEdit(widget, [this, changed] { changed(*this); });
    }
    void Load(const TElement &element) override {
        Value::Show(m_widget, element.Get(m_id), Options());
    }
    void Store(TElement &element) override {
        element.Set(m_id, Value::Read(m_widget, Options()), TSet::Modified | TSet::Notify);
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

// A numeric input whose property keeps the typed text as it stands (the getter converts it,
// giving the property's default for a text that is not a number). A real property shows its
// number; a text property shows its text.
template <class Tag> class TNumberTextBinding final : public TBinding {
public:
    TNumberTextBinding(PropId<Tag> id, TNumericField &widget,
                       const std::function<void(TBinding &)> &changed)
        : TBinding(id.Index, id.Decl->NormMask, &widget), m_id(id), m_widget(widget) {
        ApplyPlausibleRange(widget, id.Decl->Key);
        OnNumberEdited(widget, &widget, [this, changed] { changed(*this); });
    }
    void Load(const TElement &element) override {
        if constexpr (std::is_same_v<Tag, Text>)
            m_widget.setText(QString::fromStdString(element.Get(m_id)));
        else
            ShowNumber(m_widget, element.Get(m_id));
    }
    void Store(TElement &element) override {
        element.SetPropertyVariant(m_id.Index, Variant(m_widget.text().toStdString()),
                                   TSet::Modified | TSet::Notify);
    }

private:
    PropId<Tag> m_id;
    TNumericField &m_widget;
};

// One item of a real list shown in its own input; a change writes the whole list, the other
// items as stored and the list at least count items long (missing items 0).
class TListItemBinding final : public TBinding {
public:
    TListItemBinding(PropId<RealList> id, int item, int count, TNumericField &widget,
                     const std::function<void(TBinding &)> &changed);
    void Load(const TElement &element) override;
    void Store(TElement &element) override;

private:
    PropId<RealList> m_id;
    std::size_t m_item;
    std::size_t m_count;
    TNumericField &m_widget;
};

// A combo box or radio group over an index getter and setter pair (a stored identifier that
// the element converts to the index of its table). The item data (button id) is the index; a
// getter that reports the stored value unknown leaves nothing selected.
using TIndexGetter = std::function<int(const TElement &, bool &notFound)>;
using TIndexSetter = std::function<void(TElement &, int index, TSet flags)>;
template <class Widget> class TIndexBinding final : public TBinding {
public:
    TIndexBinding(int propertyIndex, Widget &widget, TIndexGetter get, TIndexSetter set,
                  const std::function<void(TBinding &)> &changed)
        : TBinding(propertyIndex, 0, InputWidget(widget)), m_widget(widget), m_get(std::move(get)),
          m_set(std::move(set)) {
        TWidgetValue<Widget, Int>::OnEdit(widget, [this, changed] { changed(*this); });
    }
    void Load(const TElement &element) override {
        bool notFound = false;
        const int index = m_get(element, notFound);
        TWidgetValue<Widget, Int>::Show(m_widget, notFound ? NoIndex : index, Options());
    }
    void Store(TElement &element) override {
        const int index = TWidgetValue<Widget, Int>::Read(m_widget, Options());
        if (index >= 0)
            m_set(element, index, TSet::Modified | TSet::Notify);
    }

private:
    static constexpr int NoIndex = std::numeric_limits<int>::min();
    Widget &m_widget;
    TIndexGetter m_get;
    TIndexSetter m_set;
};

// A user value that replaces a default while its box is checked: the box shows the choice
// (checked exactly when it is 1), the input the value. Checking the box with a value not above 0
// puts the current default into the input and stores it before the choice; both in the one
// change of the user's click. Typing stores the value alone. The input is the binding's input.
using TDefaultGetter = std::function<long double(const TElement &)>;
class TOverrideBinding final : public TBinding {
public:
    TOverrideBinding(PropId<Int> choice, PropId<Real> value, QCheckBox &box, TNumericField &edit,
                     TDefaultGetter defaultValue, const std::function<void(TBinding &)> &changed);
    void Load(const TElement &element) override;
    void Store(TElement &element) override;
    QCheckBox &Box() const { return m_box; }

private:
    PropId<Int> m_choice;
    PropId<Real> m_value;
    QCheckBox &m_box;
    TNumericField &m_edit;
    TDefaultGetter m_default;
    bool m_fromBox = false;
};

// A "known value" box: checked stores 2, unchecked 1, and it is shown checked exactly when 2 is
// stored. While it is checked the known value's input is shown, else its alternative (a list or
// another value). Declared after the bindings of both inputs, so that this swap is the last
// word on their visibility.
class TKnownValueBinding final : public TBinding {
public:
    TKnownValueBinding(PropId<Int> id, QCheckBox &box, QWidget *known, QWidget *alternative,
                       const std::function<void(TBinding &)> &changed);
    void Load(const TElement &element) override;
    void Store(TElement &element) override;

protected:
    void UpdateOwn(const TElement &element, bool shown) override;

private:
    PropId<Int> m_id;
    QCheckBox &m_box;
    QWidget *m_known;
    QWidget *m_alternative;
};

// An input showing the complement of a stored fraction: (1 - stored), in per cent when the
// field scales by 100; the typed value v stores 1 - v.
class TComplementBinding final : public TBinding {
public:
    TComplementBinding(PropId<Real> id, TNumericField &widget,
                       const std::function<void(TBinding &)> &changed);
    void Load(const TElement &element) override;
    void Store(TElement &element) override;

private:
    PropId<Real> m_id;
    TNumericField &m_widget;
};

// A combo of elements storing the chosen element's GUID, "" for none. With a "none" item (drawn
// bold, first) a stored text that names no listed element selects it; without, nothing is
// selected. The list is asked again on every load.
using TElementLister =
    std::function<std::vector<std::pair<std::string, TElement *>>(const TElement &)>;
class TElementComboBinding final : public TBinding {
public:
    TElementComboBinding(PropId<Text> id, QComboBox &combo, TElementLister list, bool noneItem,
                         const std::function<void(TBinding &)> &changed);
    void Load(const TElement &element) override;
    void Store(TElement &element) override;
    // The "none" item's text, translated; set before a load.
    void SetNoneText(const QString &text) { m_noneText = text; }

private:
    PropId<Text> m_id;
    QComboBox &m_combo;
    TElementLister m_list;
    bool m_noneItem;
    QString m_noneText = QStringLiteral("none");
};

// The bindings of one form, in declaration order.
class TBindings {
public:
    // changed: what the form does when the user changes a bound input.
    explicit TBindings(std::function<void(TBinding &)> changed) : m_changed(std::move(changed)) {}

    template <class Tag, class Widget> TBinding &Bind(PropId<Tag> id, Widget *widget) {
        return Add(std::make_unique<TPropertyBinding<Widget, Tag>>(id, *widget, m_changed));
    }
    template <class Tag> TBinding &BindText(PropId<Tag> id, TNumericField *widget) {
        return Add(std::make_unique<TNumberTextBinding<Tag>>(id, *widget, m_changed));
    }
    TBinding &BindItem(PropId<RealList> id, int item, int count, TNumericField *widget) {
        return Add(std::make_unique<TListItemBinding>(id, item, count, *widget, m_changed));
    }
    // propertyIndex: the stored property whose inherited state colours the input (-1: none).
    template <class Widget>
    TBinding &BindIndex(int propertyIndex, Widget *widget, TIndexGetter get, TIndexSetter set) {
        return Add(std::make_unique<TIndexBinding<Widget>>(propertyIndex, *widget, std::move(get),
                                                           std::move(set), m_changed));
    }
    TOverrideBinding &BindOverride(PropId<Int> choice, PropId<Real> value, QCheckBox *box,
                                   TNumericField *edit, TDefaultGetter defaultValue) {
        return AddOwn(std::make_unique<TOverrideBinding>(choice, value, *box, *edit,
                                                         std::move(defaultValue), m_changed));
    }
    TBinding &BindKnownValue(PropId<Int> id, QCheckBox *box, QWidget *known, QWidget *alternative) {
        return Add(std::make_unique<TKnownValueBinding>(id, *box, known, alternative, m_changed));
    }
    TBinding &BindComplement(PropId<Real> id, TNumericField *widget) {
        return Add(std::make_unique<TComplementBinding>(id, *widget, m_changed));
    }
    TElementComboBinding &BindElement(PropId<Text> id, QComboBox *combo, TElementLister list,
                                      bool noneItem) {
        return AddOwn(std::make_unique<TElementComboBinding>(id, *combo, std::move(list), noneItem,
                                                             m_changed));
    }
    TBinding &ShowText(std::string key, int index, QLineEdit *widget) {
        return Add(std::make_unique<TTextDisplayBinding>(std::move(key), index, *widget));
    }
    // A binding of the form's own making; it calls Changed() when the user changed its input.
    TBinding &Add(std::unique_ptr<TBinding> binding);
    template <class B> B &AddOwn(std::unique_ptr<B> binding) {
        B &b = *binding;
        Add(std::move(binding));
        return b;
    }
    const std::function<void(TBinding &)> &Changed() const { return m_changed; }

    void Load(const TElement &element);
    void UpdateDependent(const TElement &element, int normIndex);
    const std::vector<std::unique_ptr<TBinding>> &Items() const { return m_items; }

private:
    std::function<void(TBinding &)> m_changed;
    std::vector<std::unique_ptr<TBinding>> m_items;
};

} // namespace calv::ui
