#pragma once
// The widget side of the translator: a window is translated as a whole by walking its widgets,
// actions and menus and deriving each dictionary key from the object name ("bt__Print__2" ->
// "Print"). The lookups themselves are the engine's (core/translator.h).
//
// A window translates itself once when it is created (TranslateForm); from then on it is
// marked, and SwitchLanguage retranslates every marked top-level window.
#include "core/translator.h"

#include <QString>
#include <QTranslator>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QWidget;

namespace calv::gui {

// Optional hooks of a translated window: called before and after its translation pass with
// the language index. Whatever they throw is ignored; the pass goes on.
class ITranslatedWindow {
public:
    virtual ~ITranslatedWindow() = default;
    virtual void BeforeTranslate(int /*language*/) {}
    virtual void AfterTranslate(int /*language*/) {}
};

// Marks a widget as a frame: a reusable part whose own widgets are translated under the
// frame's name (path "frame.widget"), only when the frame's own name carries a key. A frame
// has no caption of its own and no hooks.
class ITranslatedFrame {
public:
    virtual ~ITranslatedFrame() = default;
};

// One text of a component: its dictionary key with creation information, and how to read
// and write it on the widget.
struct TWidgetText {
    TTextKey key;
    std::function<QString()> get;
    std::function<void(const QString &)> set;
};

// The texts of one component in the order they are translated: caption and hint (tool tip)
// by class (button, label, group box, menu, dock widget, tab page: its tab's text; action:
// text and its own tool tip), items of combo boxes and list widgets, and of a group box its
// radio buttons without a key of their own (key_items_i; the current item stays current),
// horizontal header labels of table and tree views (key_cols_i), simple text and panel labels
// of a status bar. Keys are
// formed from key even when it is empty, so the list also serves to read what is shown.
std::vector<TWidgetText> WidgetTexts(QObject &component, std::string_view key,
                                     std::string_view path);

// The form pass: BeforeTranslate, caption (objectName + "_caption"), every component whose
// name carries a key (extensions first, frames recursively), AfterTranslate. Marks the window
// for SwitchLanguage.
void TranslateForm(TTranslater &translator, QWidget &form);
void TranslateFrame(TTranslater &translator, QWidget &frame);
// The component's texts by class under the key; nothing for an empty key.
void TranslateControl(TTranslater &translator, QObject &component, const std::string &key);

// Every top-level window translated before, in QApplication::topLevelWidgets() order.
std::vector<QWidget *> TranslatedWindows();
bool IsTranslatedWindow(const QWidget &window);
// TranslateForm of every translated window.
void TranslateAll(TTranslater &translator);
// The language menu's action: the translator takes the language, the standard buttons of
// open dialogs are told (QEvent::LanguageChange) and every translated window is translated
// again. The main window lets the data module follow first (TdmCalvane::ApplyLanguage).
void SwitchLanguage(TTranslater &translator, int language);

// A text the window shows and where: for checks over a whole window.
struct TShownText {
    QString where; // object name, or class name for an unnamed object
    QString text;
    QObject *object = nullptr; // the widget, action or menu showing it; the window for its title
};
// The window's title and the texts of every widget, action and menu below it (named or not,
// frames included, separate windows excluded), empty texts left out.
std::vector<TShownText> ShownTexts(QWidget &window);

// Answers Qt's requests for the standard button and message-box texts (QDialogButtonBox,
// QMessageBox) from the dictionary rows "rsc" + name in the translator's current language, and
// for the column titles of the file dialogs from rows of their own; every other text of Qt's own
// dialogs (file, print, colour) from Qt's translations of that language ("qtbase_" + code).
// Install it once with QCoreApplication::installTranslator.
// (No Q_OBJECT: it adds no signals or slots.)
class TStandardTextTranslator : public QTranslator {
public:
    // qtTranslations: the folder of Qt's ".qm" files; empty: Qt's own translations folder.
    explicit TStandardTextTranslator(TTranslater &translator, QObject *parent = nullptr,
                                     QString qtTranslations = {});
    ~TStandardTextTranslator() override;
    TStandardTextTranslator(const TStandardTextTranslator &) = delete;
    TStandardTextTranslator &operator=(const TStandardTextTranslator &) = delete;
    // Qt's translation of the translator's language, when it changed (SwitchLanguage does it).
    void LoadQtTranslation();
    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The standard text name of Qt's source text ("&Yes" -> "Yes", "Yes to &All" ->
    // "YesToAll"); empty when the text is not one of them.
    static std::string StandardName(std::string_view sourceText);

private:
    // The dictionary's text for the standard texts and the file dialogs' columns; empty else.
    QString OwnText(const char *context, const char *sourceText) const;
    QString QtText(const char *context, const char *sourceText, const char *disambiguation,
                   int n) const;

    TTranslater &m_translator;
    QString m_qtFolder;
    // Qt's translation of the language last asked for.
    std::unique_ptr<QTranslator> m_qt;
    int m_qtLanguage = -1;
};

inline QString ToQ(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace calv::gui
