/*
 * Moves values between an element's stored properties and the widgets of a form, and keeps each
 * input's colour, enabled state and visibility in step with the element. Loading runs from the
 * element through a binding into its widget. A user edit runs the other way: the widget's signal
 * calls the form's change callback with the binding, and Store then writes the property.
 * UpdateDependent is a separate pass that reads the element and, for some bindings, the widget's
 * loaded state, so it belongs after Load. Both passes follow declaration order, so where two
 * bindings touch one widget the later one decides.
 */
#include "ui/editor/bindings.h"

#include "core/plausible.h"
#include "datamodule/datamodule.h"

#include <QAbstractItemView>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QSignalBlocker>
#include <algorithm>

namespace calv::ui {

// ---- one binding --------------------------------------------------------------------------------

TBinding &TBinding::Label(QWidget *label) {
    m_label = label;
    return *this;
}

TBinding &TBinding::Norms(std::uint8_t normSet) {
    m_norms = normSet;
    return *this;
}

TBinding &TBinding::Visibility(std::function<void(bool)> apply) {
    m_visibility = std::move(apply);
    return *this;
}

// A second call replaces the earlier rule; the two are not combined.
TBinding &TBinding::ShownWhen(TElementRule rule) {
    m_shownWhen = std::move(rule);
    return *this;
}

TBinding &TBinding::EnabledWhen(TElementRule rule) {
    m_enabledWhen = std::move(rule);
    return *this;
}

TBinding &TBinding::Unrounded() {
    m_options.Unrounded = true;
    return *this;
}

TBinding &TBinding::Fallback(int index) {
    m_options.Fallback = index;
    return *this;
}

// An index of -1, or one past the element's properties, leaves the text colour as it is. The steps
// end with UpdateOwn, so an override works on top of the finished visibility of input and label.
bool TBinding::UpdateDependent(const TElement &element, int normIndex) {
    if (m_index >= 0 && m_index < element.PropertyCount())
        SetTextColor(*m_input, PropertyColor(element.Property(m_index)));
    if (m_enabledWhen) {
        const bool enabled = m_enabledWhen(element);
        for (QWidget *w : {m_input, m_label})
            if (w)
                w->setEnabled(enabled);
    }
    const bool shown =
        ShowForNorm(normIndex, m_norms, {}) && (!m_shownWhen || m_shownWhen(element));
    // With a callback set, the input and label are not touched here; the callback also has to
    // handle being told false.
    if (m_visibility)
        m_visibility(shown);
    else
        for (QWidget *w : {m_input, m_label})
            if (w)
                w->setVisible(shown);
    UpdateOwn(element, shown);
    return shown;
}

// m_count is raised to at least item + 1, so that the slot Store writes exists after its resize:
// item 3 with count 2 gives a list of 4, with count 12 a list of 12.
TListItemBinding::TListItemBinding(PropId<RealList> id, int item, int count, TNumericField &widget,
                                   const std::function<void(TBinding &)> &changed)
    : TBinding(id.Index, id.Decl->NormMask, &widget), m_id(id),
      m_item(static_cast<std::size_t>(std::max(item, 0))),
      m_count(static_cast<std::size_t>(std::max(count, item + 1))), m_widget(widget) {
    ApplyPlausibleRange(widget, id.Decl->Key);
    // The lambda keeps its own copy of the callback but a bare pointer to this binding, so the
    // binding must exist for as long as the widget can report edits.
    OnNumberEdited(widget, &widget, [this, changed] { changed(*this); });
}

void TListItemBinding::Load(const TElement &element) {
    const std::vector<long double> values = element.Get(m_id);
    ShowNumber(m_widget, m_item < values.size() ? values[m_item] : 0);
}

void TListItemBinding::Store(TElement &element) {
    std::vector<long double> values = element.Get(m_id);
    // The list only grows here; one already longer than m_count keeps its extra items.
    if (values.size() < m_count)
        values.resize(m_count, 0);
    values[m_item] = ReadFullNumber(m_widget);
    element.Set(m_id, values, TSet::Modified | TSet::Notify);
}

TTextDisplayBinding::TTextDisplayBinding(std::string key, int index, QLineEdit &widget)
    : TBinding(index, 0, &widget), m_key(std::move(key)), m_widget(widget) {
    gui::MarkComputed(widget);
}

void TTextDisplayBinding::Load(const TElement &element) {
    std::string text;
    element.PropertyTextOf(m_key, text);
    m_widget.setText(QString::fromStdString(text));
    // Setting the text leaves the cursor at its end; moving it back makes a long text show its
    // beginning.
    m_widget.setCursorPosition(0);
}

TOverrideBinding::TOverrideBinding(PropId<Int> choice, PropId<Real> value, QCheckBox &box,
                                   TNumericField &edit, TDefaultGetter defaultValue,
                                   const std::function<void(TBinding &)> &changed)
    : TBinding(value.Index, value.Decl->NormMask, &edit), m_choice(choice), m_value(value),
      m_box(box), m_edit(edit), m_default(std::move(defaultValue)) {
    ApplyPlausibleRange(edit, value.Decl->Key);
    QObject::connect(&box, &QCheckBox::clicked, &box, [this, changed] {
        // Box and input share one callback, and this flag tells Store which of them changed. It
        // holds only during the call, so the callback has to run Store before returning.
        m_fromBox = true;
        changed(*this);
        m_fromBox = false;
    });
    OnNumberEdited(edit, &edit, [this, changed] { changed(*this); });
}

void TOverrideBinding::Load(const TElement &element) {
    m_box.setChecked(element.Get(m_choice) == 1);
    ShowNumber(m_edit, element.Get(m_value));
}

void TOverrideBinding::Store(TElement &element) {
    if (!m_fromBox) {
        element.Set(m_value, ReadNumber(m_edit), TSet::Modified | TSet::Notify);
        return;
    }
    // Example: the box is checked while the input shows 0 and the default is 0.75. The input then
    // shows 0.75, 0.75 is stored as the value and 1 as the choice. With 2.5 in the input only the
    // choice is written. Unchecking stores 0 and keeps the value for the next time.
    if (m_box.isChecked() && ReadNumber(m_edit) <= 0) {
        const long double value = m_default ? m_default(element) : 0;
        {
            // The input takes the default as if loaded: its change is not the user's.
            const QSignalBlocker quiet(&m_edit);
            ShowNumber(m_edit, value);
        }
        // Notify is left out because the choice below sends it, when value and choice are both in
        // place.
        element.Set(m_value, value, TSet::Modified);
    }
    element.Set(m_choice, m_box.isChecked() ? 1 : 0, TSet::Modified | TSet::Notify);
}

TKnownValueBinding::TKnownValueBinding(PropId<Int> id, QCheckBox &box, QWidget *known,
                                       QWidget *alternative,
                                       const std::function<void(TBinding &)> &changed)
    : TBinding(id.Index, id.Decl->NormMask, &box), m_id(id), m_box(box), m_known(known),
      m_alternative(alternative) {
    QObject::connect(&box, &QCheckBox::clicked, &box, [this, changed] { changed(*this); });
}

void TKnownValueBinding::Load(const TElement &element) {
    m_box.setChecked(element.Get(m_id) == 2);
}

// A stored value other than 1 or 2 loads as unchecked and is not restored by clicking twice: 0
// becomes 2, then 1.
void TKnownValueBinding::Store(TElement &element) {
    element.Set(m_id, m_box.isChecked() ? 2 : 1, TSet::Modified | TSet::Notify);
}

// Goes by the box, not the element, so the box must be loaded first. When the binding is hidden,
// both widgets are hidden whatever the box says.
void TKnownValueBinding::UpdateOwn(const TElement &, bool shown) {
    const bool known = m_box.isChecked();
    if (m_known)
        m_known->setVisible(shown && known);
    if (m_alternative)
        m_alternative->setVisible(shown && !known);
}

// No plausible range is set here: the range of the key describes the stored fraction, while the
// field holds its complement.
TComplementBinding::TComplementBinding(PropId<Real> id, TNumericField &widget,
                                       const std::function<void(TBinding &)> &changed)
    : TBinding(id.Index, id.Decl->NormMask, &widget), m_id(id), m_widget(widget) {
    OnNumberEdited(widget, &widget, [this, changed] { changed(*this); });
}

// A stored 0.25 is shown as 0.75; typing 0.9 stores 0.1.
void TComplementBinding::Load(const TElement &element) {
    ShowNumber(m_widget, 1 - element.Get(m_id));
}

void TComplementBinding::Store(TElement &element) {
    element.Set(m_id, 1 - ReadNumber(m_widget), TSet::Modified | TSet::Notify);
}

TElementComboBinding::TElementComboBinding(PropId<Text> id, QComboBox &combo, TElementLister list,
                                           bool noneItem,
                                           const std::function<void(TBinding &)> &changed)
    : TBinding(id.Index, id.Decl->NormMask, &combo), m_id(id), m_combo(combo),
      m_list(std::move(list)), m_noneItem(noneItem) {
    QObject::connect(&combo, &QComboBox::activated, &combo, [this, changed] { changed(*this); });
}

void TElementComboBinding::Load(const TElement &element) {
    const std::string stored = element.Get(m_id);
    m_combo.clear();
    int selected = -1;
    if (m_noneItem) {
        // The empty item data is what Store writes as "" when this item is chosen.
        m_combo.addItem(m_noneText, QString());
        QFont bold = m_combo.font();
        bold.setBold(true);
        m_combo.setItemData(0, bold, Qt::FontRole);
        selected = 0;
    }
    for (const auto &[name, e] : m_list(element)) {
        if (!e)
            continue;
        // The count before adding is the index the new item will get. A loop counter would be off
        // by the "none" item and by skipped null elements. If a GUID is listed twice, the last one
        // is selected.
        if (e->Guid() == stored)
            selected = m_combo.count();
        m_combo.addItem(QString::fromStdString(name), QString::fromStdString(e->Guid()));
    }
    // Needed even for -1, since a combo selects its first item by itself when it is filled from
    // empty.
    m_combo.setCurrentIndex(selected);
}

void TElementComboBinding::Store(TElement &element) {
    const std::string guid =
        m_combo.currentIndex() < 0 ? std::string() : m_combo.currentData().toString().toStdString();
    element.Set(m_id, guid, TSet::Modified | TSet::Notify);
}

// ---- the bindings of a form ---------------------------------------------------------------------

TBinding &TBindings::Add(std::unique_ptr<TBinding> binding) {
    // Each binding lives on the heap, so the returned reference and the pointers held by signal
    // handlers stay valid when the vector grows.
    m_items.push_back(std::move(binding));
    return *m_items.back();
}

void TBindings::Load(const TElement &element) {
    for (const auto &b : m_items)
        b->Load(element);
}

void TBindings::UpdateDependent(const TElement &element, int normIndex) {
    for (const auto &b : m_items)
        b->UpdateDependent(element, normIndex);
}

// ---- helpers ------------------------------------------------------------------------------------

bool ShowForNorm(int normIndex, std::uint8_t normSet, std::initializer_list<QWidget *> controls) {
    // A set of 6 (binary 110) shows the controls for norm indexes 1 and 2 and hides them for 0.
    // The table check comes before the shift, so an index outside the table is hidden unless the
    // set is 0.
    const bool shown =
        normSet == 0 || (NormInTable(normIndex) && (normSet & (1u << normIndex)) != 0);
    for (QWidget *c : controls)
        if (c)
            c->setVisible(shown);
    return shown;
}

int SelectByObject(QComboBox &combo, int code, int fallback) {
    int index = fallback >= 0 && fallback < combo.count() ? fallback : -1;
    // The validity test matters for code 0: an item without data also converts to 0 and would
    // match. The first match wins.
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemData(i).isValid() && combo.itemData(i).toInt() == code) {
            index = i;
            break;
        }
    combo.setCurrentIndex(index);
    return index;
}

void FillComboFromEnum(QComboBox &combo, std::span<const std::string_view> names,
                       std::span<const std::string_view> defaults, bool sorted) {
    // Must be read before clear(), which drops the selection along with its code.
    const QVariant selected = combo.currentData();
    combo.clear();
    struct Item {
        QString text;
        int code;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        const std::string name = i < names.size() ? std::string(names[i]) : std::string();
        const std::string text = HasServices()
                                     ? Services().TranslateKey(name, std::string(defaults[i]))
                                     : std::string(defaults[i]);
        // The code is the position in defaults, fixed before sorting. Defaults "b", "a" sorted
        // give "a" with code 1 and "b" with code 0, so stored codes do not depend on language or
        // order.
        items.push_back({QString::fromStdString(text), static_cast<int>(i)});
    }
    if (sorted)
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            return QString::localeAwareCompare(a.text, b.text) < 0;
        });
    for (const Item &item : items)
        combo.addItem(item.text, item.code);
    // The selection is found again by code because sorting may have moved it. Without an earlier
    // selection, -1 undoes the combo's own choice of the first item.
    combo.setCurrentIndex(selected.isValid() ? combo.findData(selected) : -1);
    FitComboDropWidth(combo);
}

void FitComboDropWidth(QComboBox &combo) {
    const QFontMetrics metrics(combo.font());
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo.itemText(i)));
    // With a widest text of 180 pixels, a combo 150 wide gets a list of at least 210, one 250 wide
    // a list of at least 250.
    if (combo.view())
        combo.view()->setMinimumWidth(std::max(combo.width(), widest + 30));
}

void ShowFirstVisiblePage(QTabWidget &pages, bool keepActive) {
    const int active = pages.currentIndex();
    if (keepActive && active >= 0 && pages.isTabVisible(active))
        return;
    for (int i = 0; i < pages.count(); ++i)
        if (pages.isTabVisible(i)) {
            pages.setCurrentIndex(i);
            return;
        }
}

// For a key without a range the field keeps whatever range it already had.
void ApplyPlausibleRange(TNumericField &field, std::string_view key) {
    if (const TPlausibleRange *r = PlausibleRangeOf(key))
        field.SetPlausibleRange(r->Min, r->Max);
}

// The lowest byte is red: 0x204080 gives red 0x80, green 0x40, blue 0x20.
void SetTextColor(QWidget &widget, std::uint32_t bgr) {
    const QColor color(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                       static_cast<int>((bgr >> 16) & 0xFF));
    QPalette palette = widget.palette();
    // This runs for each bound input on every update; returning early spares the widget a palette
    // change and repaint.
    if (palette.color(QPalette::Text) == color && palette.color(QPalette::WindowText) == color)
        return;
    // Widgets draw their text with different roles: line edits use Text, labels WindowText, push
    // buttons ButtonText.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, color);
    widget.setPalette(palette);
}

} // namespace calv::ui
