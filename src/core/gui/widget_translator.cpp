#include "core/gui/widget_translator.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolBar>
#include <QTreeView>
#include <QWidget>

#include <any>
#include <exception>

#include <algorithm>

namespace calv::gui {

namespace {

// Set on a window by its first translation pass: SwitchLanguage finds it again.
constexpr const char *TranslatedMark = "calvTranslated";

std::string ToStd(const QString &text) {
    return text.toStdString();
}

// key_cols_i: the horizontal header label i of a table or tree view.
TTextKey ColumnKey(std::string_view key, std::string_view path, int i) {
    const std::string n = std::to_string(i);
    return {std::string(key) + "_cols_" + n, std::string(path) + ".cols[" + n + "]"};
}

// A tool tip set on purpose: QAction reports its stripped text when none was set.
QString OwnToolTip(const QAction &action) {
    QAction probe;
    probe.setText(action.text());
    return action.toolTip() == probe.toolTip() ? QString() : action.toolTip();
}

template <class Get, class Set>
void Add(std::vector<TWidgetText> &texts, TTextKey key, Get get, Set set) {
    texts.push_back(
        {std::move(key), std::function<QString()>(get), std::function<void(const QString &)>(set)});
}

// A text read and written through a getter and a setter of the object.
template <class C, class Get, class Set>
void AddMember(std::vector<TWidgetText> &texts, TTextKey key, C *object, Get get, Set set) {
    Add(
        texts, std::move(key), [object, get] { return (object->*get)(); },
        [object, set](const QString &t) { (object->*set)(t); });
}

// The same for the text at an index (tab, item).
template <class C, class Get, class Set>
void AddIndexed(std::vector<TWidgetText> &texts, TTextKey key, C *object, int i, Get get, Set set) {
    Add(
        texts, std::move(key), [object, get, i] { return (object->*get)(i); },
        [object, set, i](const QString &t) { (object->*set)(i, t); });
}

// The caption when the widget is a C; false otherwise.
template <class C, class Get, class Set>
bool AddCaptionOf(std::vector<TWidgetText> &texts, QWidget &w, const TTextKey &caption, Get get,
                  Set set) {
    auto *c = qobject_cast<C *>(&w);
    if (c)
        AddMember(texts, caption, c, get, set);
    return c != nullptr;
}

// The tab that shows the page, when the widget is a page of a tab widget.
QTabWidget *TabOfPage(QWidget &page, int &index) {
    auto *stack = qobject_cast<QStackedWidget *>(page.parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(&page) : -1;
    return index >= 0 ? tabs : nullptr;
}

void AddCaptionAndHint(std::vector<TWidgetText> &texts, QWidget &w, std::string_view key,
                       std::string_view path) {
    const TTextKey hint = HintKey(key, path);
    const TTextKey caption = CaptionKey(key, path);
    int tab = -1;
    if (QTabWidget *tabs = TabOfPage(w, tab)) {
        AddIndexed(texts, hint, tabs, tab, &QTabWidget::tabToolTip, &QTabWidget::setTabToolTip);
        AddIndexed(texts, caption, tabs, tab, &QTabWidget::tabText, &QTabWidget::setTabText);
        return;
    }
    AddMember(texts, hint, &w, &QWidget::toolTip, &QWidget::setToolTip);
    AddCaptionOf<QAbstractButton>(texts, w, caption, &QAbstractButton::text,
                                  &QAbstractButton::setText) ||
        AddCaptionOf<QLabel>(texts, w, caption, &QLabel::text, &QLabel::setText) ||
        AddCaptionOf<QGroupBox>(texts, w, caption, &QGroupBox::title, &QGroupBox::setTitle) ||
        AddCaptionOf<QMenu>(texts, w, caption, &QMenu::title, &QMenu::setTitle) ||
        AddCaptionOf<QDockWidget>(texts, w, caption, &QWidget::windowTitle,
                                  &QWidget::setWindowTitle);
}

void AddItems(std::vector<TWidgetText> &texts, QWidget &w, std::string_view key,
              std::string_view path) {
    if (auto *combo = qobject_cast<QComboBox *>(&w)) {
        for (int i = 0; i < combo->count(); ++i)
            AddIndexed(texts, ItemKey(key, path, i), combo, i, &QComboBox::itemText,
                       &QComboBox::setItemText);
    } else if (auto *list = qobject_cast<QListWidget *>(&w)) {
        for (int i = 0; i < list->count(); ++i)
            Add(
                texts, ItemKey(key, path, i), [list, i] { return list->item(i)->text(); },
                [list, i](const QString &t) { list->item(i)->setText(t); });
    } else if (qobject_cast<QGroupBox *>(&w)) {
        // A radio group: its radio buttons without a key of their own are its items.
        int i = 0;
        for (QRadioButton *radio :
             w.findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!ComponentKeyOf(radio->objectName().toStdString()).empty())
                continue;
            AddMember(texts, ItemKey(key, path, i++), radio, &QAbstractButton::text,
                      &QAbstractButton::setText);
        }
    }
}

// Only labels the model holds as text: a model without its own labels numbers the sections.
void AddColumns(std::vector<TWidgetText> &texts, QWidget &w, std::string_view key,
                std::string_view path) {
    if (!qobject_cast<QTableView *>(&w) && !qobject_cast<QTreeView *>(&w))
        return;
    QAbstractItemModel *model = static_cast<QAbstractItemView &>(w).model();
    if (!model)
        return;
    for (int i = 0; i < model->columnCount(); ++i) {
        if (model->headerData(i, Qt::Horizontal).typeId() != QMetaType::QString)
            continue;
        Add(
            texts, ColumnKey(key, path, i),
            [model, i] { return model->headerData(i, Qt::Horizontal).toString(); },
            [model, i](const QString &t) { model->setHeaderData(i, Qt::Horizontal, t); });
    }
}

void AddStatusBar(std::vector<TWidgetText> &texts, QStatusBar &bar, std::string_view key,
                  std::string_view path) {
    Add(
        texts, SimpleTextKey(key, path), [&bar] { return bar.currentMessage(); },
        [&bar](const QString &t) { bar.showMessage(t); });
    int i = 0;
    for (QLabel *panel : bar.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        AddMember(texts, PanelTextKey(key, path, i), panel, &QLabel::text, &QLabel::setText);
        ++i;
    }
}

bool IsFrame(const QObject &o) {
    return dynamic_cast<const ITranslatedFrame *>(&o) != nullptr;
}

// Windows of their own (child dialogs) are translated as forms; menus open as popup windows
// and dock widgets and tool bars may float, but they belong to the form that holds them.
bool IsSeparateWindow(const QObject &o) {
    const auto *w = qobject_cast<const QWidget *>(&o);
    return w && w->isWindow() && !qobject_cast<const QMenu *>(w) &&
           !qobject_cast<const QDockWidget *>(w) && !qobject_cast<const QToolBar *>(w);
}

// Every component below owner in creation order, not entering separate windows nor, when
// enterFrames is off, frames (they are visited themselves).
void ForEachComponent(QObject &owner, bool enterFrames, const std::function<void(QObject &)> &fn) {
    for (QObject *child : owner.children()) {
        if (IsSeparateWindow(*child))
            continue;
        fn(*child);
        if (enterFrames || !IsFrame(*child))
            ForEachComponent(*child, enterFrames, fn);
    }
}

std::string NameOf(const QObject &o) {
    return ToStd(o.objectName());
}

// Hooks and setters may throw from the window's own code; the pass goes on without them.
template <class F> void Guarded(F &&f) {
    try {
        f();
    } catch (const std::exception &) {
    } catch (...) {
    }
}

void TranslateText(TTranslater &translator, const TWidgetText &t) {
    std::string text;
    bool isRtf = false;
    translator.TranslateEntry(t.key.key, ToStd(t.get()), text, isRtf, t.key.info);
    Guarded([&] { t.set(ToQ(text)); });
}

bool OfferToExtensions(TTranslater &translator, QObject &component, const std::string &key) {
    for (const auto &extension : translator.Extensions())
        if (extension->TranslateComponent(std::any(&component), key))
            return true;
    return false;
}

// The components of a form or frame; CurrentPath names each while it is translated.
void TranslateComponents(TTranslater &translator, QWidget &owner) {
    const std::string ownerName = NameOf(owner);
    ForEachComponent(owner, false, [&](QObject &component) {
        const std::string name = NameOf(component);
        const std::string key = ComponentKeyOf(name);
        translator.CurrentPath = ComponentPath(ownerName, name);
        if (OfferToExtensions(translator, component, key))
            return;
        if (key.empty())
            return;
        if (IsFrame(component)) {
            if (auto *frame = qobject_cast<QWidget *>(&component))
                TranslateFrame(translator, *frame);
        } else {
            TranslateControl(translator, component, key);
        }
    });
}

} // namespace

std::vector<TWidgetText> WidgetTexts(QObject &component, std::string_view key,
                                     std::string_view path) {
    std::vector<TWidgetText> texts;
    if (auto *action = qobject_cast<QAction *>(&component)) {
        // A menu's own action carries the menu's title: the menu translates it.
        if (action->menu())
            return texts;
        Add(
            texts, HintKey(key, path), [action] { return OwnToolTip(*action); },
            [action](const QString &t) { action->setToolTip(t); });
        AddMember(texts, CaptionKey(key, path), action, &QAction::text, &QAction::setText);
        return texts;
    }
    auto *w = qobject_cast<QWidget *>(&component);
    if (!w)
        return texts;
    if (auto *bar = qobject_cast<QStatusBar *>(w)) {
        AddMember(texts, HintKey(key, path), bar, &QWidget::toolTip, &QWidget::setToolTip);
        AddStatusBar(texts, *bar, key, path);
        return texts;
    }
    AddCaptionAndHint(texts, *w, key, path);
    AddItems(texts, *w, key, path);
    AddColumns(texts, *w, key, path);
    return texts;
}

void TranslateControl(TTranslater &translator, QObject &component, const std::string &key) {
    if (key.empty())
        return;
    for (const TWidgetText &t : WidgetTexts(component, key, translator.CurrentPath))
        TranslateText(translator, t);
}

void TranslateFrame(TTranslater &translator, QWidget &frame) {
    const std::string saved = translator.CurrentPath;
    TranslateComponents(translator, frame);
    translator.CurrentPath = saved;
}

void TranslateForm(TTranslater &translator, QWidget &form) {
    auto *hooks = dynamic_cast<ITranslatedWindow *>(&form);
    const int language = translator.Language;
    if (hooks)
        Guarded([&] { hooks->BeforeTranslate(language); });
    // An unnamed window has no key of its own for its caption.
    if (!form.objectName().isEmpty())
        TranslateText(translator,
                      {FormCaptionKey(NameOf(form)), [&form] { return form.windowTitle(); },
                       [&form](const QString &t) { form.setWindowTitle(t); }});
    translator.CurrentPath.clear();
    if (translator.Dictionary)
        TranslateComponents(translator, form);
    translator.CurrentPath.clear();
    // A combo box sized to its items keeps the sizes of its first items (Qt computes its size
    // once when first shown, and its smallest size once for good): sized again to the items of
    // the new language, before the window measures its layout and after it changed items of its
    // own. A change of style is what makes Qt forget both.
    const auto resizeCombos = [&form] {
        for (QComboBox *combo : form.findChildren<QComboBox *>()) {
            const QComboBox::SizeAdjustPolicy policy = combo->sizeAdjustPolicy();
            if (policy != QComboBox::AdjustToContentsOnFirstShow &&
                policy != QComboBox::AdjustToContents)
                continue;
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(combo, &change);
        }
    };
    resizeCombos();
    if (hooks)
        Guarded([&] { hooks->AfterTranslate(language); });
    resizeCombos();
    form.setProperty(TranslatedMark, true);
}

bool IsTranslatedWindow(const QWidget &window) {
    return window.isWindow() && window.property(TranslatedMark).toBool();
}

std::vector<QWidget *> TranslatedWindows() {
    std::vector<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (IsTranslatedWindow(*w))
            windows.push_back(w);
    return windows;
}

void TranslateAll(TTranslater &translator) {
    for (QWidget *w : TranslatedWindows())
        TranslateForm(translator, *w);
}

namespace {

// The translators installed, told of a language switch: Qt's translations are loaded then, never
// while Qt asks for a text (Qt holds its translators' lock while it asks).
std::vector<TStandardTextTranslator *> &StandardTranslators() {
    static std::vector<TStandardTextTranslator *> translators;
    return translators;
}

} // namespace

void SwitchLanguage(TTranslater &translator, int language) {
    translator.Language = language;
    for (TStandardTextTranslator *standard : StandardTranslators())
        standard->LoadQtTranslation();
    // Button boxes take their standard texts again from the installed translators.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(w, &change);
    }
    TranslateAll(translator);
}

std::vector<TShownText> ShownTexts(QWidget &window) {
    std::vector<TShownText> shown;
    auto collect = [&](QObject &o) {
        const QString where = o.objectName().isEmpty()
                                  ? QString::fromUtf8(o.metaObject()->className())
                                  : o.objectName();
        for (const TWidgetText &t : WidgetTexts(o, {}, {})) {
            const QString text = t.get();
            if (!text.isEmpty())
                shown.push_back({where, text, &o});
        }
    };
    if (!window.windowTitle().isEmpty())
        shown.push_back({window.objectName(), window.windowTitle(), &window});
    ForEachComponent(window, true, collect);
    return shown;
}

// ---- standard texts -------------------------------------------------------------------------

TStandardTextTranslator::TStandardTextTranslator(TTranslater &translator, QObject *parent,
                                                 QString qtTranslations)
    : QTranslator(parent), m_translator(translator),
      m_qtFolder(qtTranslations.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                          : std::move(qtTranslations)) {
    LoadQtTranslation();
    StandardTranslators().push_back(this);
}

TStandardTextTranslator::~TStandardTextTranslator() {
    auto &all = StandardTranslators();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::string TStandardTextTranslator::StandardName(std::string_view sourceText) {
    std::string plain;
    for (char c : sourceText)
        if (c != '&')
            plain += c;
    static const struct {
        const char *text;
        const char *name;
    } names[] = {{"OK", "OK"},
                 {"Cancel", "Cancel"},
                 {"Yes", "Yes"},
                 {"No", "No"},
                 {"Help", "Help"},
                 {"Abort", "Abort"},
                 {"Retry", "Retry"},
                 {"Ignore", "Ignore"},
                 {"Close", "Close"},
                 {"Open", "Open"},
                 {"Yes to All", "YesToAll"},
                 {"No to All", "NoToAll"},
                 {"All", "All"},
                 {"Warning", "Warning"},
                 {"Error", "Error"},
                 {"Information", "Information"}};
    for (const auto &n : names)
        if (plain == n.text)
            return n.name;
    return {};
}

void TStandardTextTranslator::LoadQtTranslation() {
    const int language = m_translator.Language;
    if (language == m_qtLanguage)
        return;
    m_qtLanguage = language;
    auto qt = std::make_unique<QTranslator>();
    const QString code = ToQ(m_translator.LanguageCode(language));
    m_qt = qt->load(QStringLiteral("qtbase_") + code, m_qtFolder) ? std::move(qt) : nullptr;
}

QString TStandardTextTranslator::QtText(const char *context, const char *sourceText,
                                        const char *disambiguation, int n) const {
    return m_qt ? m_qt->translate(context, sourceText, disambiguation, n) : QString();
}

QString TStandardTextTranslator::translate(const char *context, const char *sourceText,
                                           const char *disambiguation, int n) const {
    // Qt asks from any thread; the dictionary belongs to the user-interface thread.
    if (!context || !sourceText ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return {};
    const QString own = OwnText(context, sourceText);
    return own.isEmpty() ? QtText(context, sourceText, disambiguation, n) : own;
}

QString TStandardTextTranslator::OwnText(const char *context, const char *sourceText) const {
    const std::string_view ctx(context);
    // The file dialogs' columns and their place for the whole file system.
    if (ctx == "QFileSystemModel") {
        static const struct {
            std::string_view source;
            const char *key, *frenchDefault;
        } texts[] = {{"Name", "FileColName", "Nom"},
                     {"Size", "FileColSize", "Taille"},
                     {"Type", "FileColType", "Type"},
                     {"Kind", "FileColType", "Type"},
                     {"Date Modified", "FileColDate", "Modifié le"},
                     {"Computer", "FileComputer", "Ordinateur"},
                     {"My Computer", "FileComputer", "Ordinateur"}};
        for (const auto &t : texts)
            if (t.source == sourceText)
                return ToQ(m_translator.TranslateManual(t.key, t.frenchDefault, ""));
        return {};
    }
    if (ctx != "QPlatformTheme" && ctx != "QGnomeTheme" && ctx != "QDialogButtonBox" &&
        ctx != "QMessageBox")
        return {};
    const std::string name = StandardName(sourceText);
    if (name.empty())
        return {};
    const auto text = m_translator.StandardText(name);
    return text ? ToQ(*text) : QString();
}

} // namespace calv::gui
