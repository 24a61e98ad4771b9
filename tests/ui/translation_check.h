#pragma once
// Checks that a window shows no "key[xx]" text in any of the four languages: every text it
// shows has its dictionary row, translated into German, English and Italian.
//
//   calv::test::TShippedTranslator tr;                 // copy of data/dico.kbm
//   TfmSomething window;
//   EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(window, tr.Translator()));
//
// A window that sets texts of its own in AfterTranslate (through the data module's
// translator) passes that translator instead.
#include "core/element.h"
#include "core/gui/widget_translator.h"
#include "core/translator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

QT_BEGIN_NAMESPACE
// Failures show texts, not UTF-16 code units.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace calv::test {

// A copy of the shipped dictionary with its translator, and the standard button texts taken
// from it while the object lives.
class TShippedTranslator {
public:
    TShippedTranslator() {
        std::string message;
        m_loaded =
            LoadDictionary(std::string(CALV_SOURCE_DIR) + "/data/dico.kbm", m_dictionary, &message);
        EXPECT_TRUE(m_loaded) << message;
        m_translator = std::make_unique<TTranslater>(&m_dictionary);
        m_standard = std::make_unique<gui::TStandardTextTranslator>(*m_translator);
        QCoreApplication::installTranslator(m_standard.get());
    }
    ~TShippedTranslator() { QCoreApplication::removeTranslator(m_standard.get()); }
    TShippedTranslator(const TShippedTranslator &) = delete;
    TShippedTranslator &operator=(const TShippedTranslator &) = delete;

    TTranslater &Translator() { return *m_translator; }
    TMemTable &Dictionary() { return m_dictionary; }

private:
    bool m_loaded = false;
    TMemTable m_dictionary = NewDictionaryTable();
    std::unique_ptr<TTranslater> m_translator;
    std::unique_ptr<gui::TStandardTextTranslator> m_standard;
};

// The texts of the window shown as key + "[code]" in the translator's current language.
inline QStringList UntranslatedTexts(QWidget &window, const TTranslater &translator) {
    QStringList codes;
    for (const auto &l : translator.Languages)
        codes << QRegularExpression::escape(QString::fromStdString(l.code));
    const QRegularExpression missing(QStringLiteral("\\w\\[(%1)\\]").arg(codes.join(u'|')));
    QStringList found;
    for (const auto &shown : gui::ShownTexts(window))
        if (missing.match(shown.text).hasMatch())
            found << shown.where + QStringLiteral(": ") + shown.text;
    return found;
}

// The window translated, then switched through the languages from `first` on and back to
// French; look(language) gives what is wrong in each, which the failure lists per language.
template <class TLook>
::testing::AssertionResult InEveryLanguage(QWidget &window, TTranslater &translator, int first,
                                           const char *what, TLook look) {
    QStringList failures;
    if (!gui::IsTranslatedWindow(window))
        gui::TranslateForm(translator, window);
    const int count = static_cast<int>(translator.Languages.size());
    for (int language = first; language <= count; ++language) {
        const int l = language % count;
        gui::SwitchLanguage(translator, l);
        for (const QString &text : look(l))
            failures << QString::fromStdString(translator.LanguageCode(l)) + QStringLiteral(" ") +
                            text;
    }
    if (failures.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window.objectName().toStdString() << " shows " << what << ":\n  "
           << failures.join(QStringLiteral("\n  ")).toStdString();
}

// Switches the window through every language (French first, so that a row the dictionary
// lacks is created and then shows as missing in the others) and back to French; fails with
// the list of untranslated texts per language.
inline ::testing::AssertionResult TranslatesInEveryLanguage(QWidget &window,
                                                            TTranslater &translator) {
    return InEveryLanguage(window, translator, 0, "untranslated texts", [&](int) {
        if (!gui::IsTranslatedWindow(window))
            gui::TranslateForm(translator, window);
        return UntranslatedTexts(window, translator);
    });
}

// ---- every shown text in the dictionary --------------------------------------------------------

namespace dictionary_check {

// A text as the dictionary holds it and as a window shows it, compared alike: without the
// accelerator "&", the blanks and colons around it, the line breaks as blanks.
inline QString Normal(QString text) {
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// A piece of text worth a look: with a word of four letters at least (shorter ones are the
// symbols and units of building physics, "Cm", "Agf", "[kJ/m²K]", the same in every language).
inline bool HasWord(const QString &text) {
    static const QRegularExpression word(QStringLiteral("\\p{L}{4,}"));
    return word.match(text).hasMatch();
}

// The dictionary's texts of a language column, normalised, each line of a text on its own too.
inline QSet<QString> Texts(const TMemTable &dictionary, int language) {
    QSet<QString> texts;
    const std::string field = "txt" + std::to_string(language);
    for (std::size_t r = 0; r < dictionary.RowCount(); ++r) {
        const QString text = QString::fromStdString(dictionary.AsString(r, field));
        texts.insert(Normal(text));
        for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            texts.insert(Normal(line));
    }
    return texts;
}

// Shown, or shown once its page is picked: below the window nothing is hidden but pages of a
// stack, and of a tab widget only those whose tab is visible (another standard's pages are not).
inline bool CanBeShown(const QObject *object, const QWidget &window) {
    const QObject *o = object;
    while (o && !o->isWidgetType())
        o = o->parent();
    for (auto *w = static_cast<const QWidget *>(o); w && w != &window; w = w->parentWidget()) {
        if (!w->isHidden())
            continue;
        auto *stack = qobject_cast<const QStackedWidget *>(w->parentWidget());
        if (!stack)
            return false;
        if (auto *tabs = qobject_cast<const QTabWidget *>(stack->parentWidget())) {
            const int index = tabs->indexOf(const_cast<QWidget *>(w));
            if (index < 0 || !tabs->isTabVisible(index))
                return false;
        }
    }
    return true;
}

// In an official form of its own language: the Italian technical report's pages, the Ticino
// declaration and the Italian municipality, in Italian whatever the program's language, as
// the documents they fill are.
inline bool InItalianDocument(const QObject *object) {
    for (const QObject *o = object; o; o = o->parent())
        if (o->objectName() == QLatin1String("PGRelazione") ||
            o->objectName() == QLatin1String("ts__Tessin") ||
            o->objectName() == QLatin1String("paAddr1DGLS"))
            return true;
    return false;
}

} // namespace dictionary_check

// The texts a window shows that are not the dictionary's in the language shown: each text, or
// each piece of a text composed of several (split at line breaks, " - ", ": ", double blanks,
// brackets and the backslashes of an element's path), must be a text of that language's column, or
// a data text of the project (an element's, a station's, a glazing's name), or hold no word at all.
inline QStringList TextsNotInTheDictionary(QWidget &window, const TMemTable &dictionary,
                                           int language, const QSet<QString> &data) {
    using namespace dictionary_check;
    const QSet<QString> known = Texts(dictionary, language);
    QSet<QString> normalData;
    for (const QString &d : data)
        normalData.insert(Normal(d));
    static const QRegularExpression pieces(
        QStringLiteral("[\\r\\n]+| - |: |  +|\\(|\\)|\\[|\\]|, |\\\\"));
    QStringList found;
    for (const auto &shown : gui::ShownTexts(window)) {
        if (!CanBeShown(shown.object, window) || InItalianDocument(shown.object))
            continue;
        // The items of a combo box without a key of its own are data (stations, glazings,
        // elements, the UK lists), not the program's texts.
        if (auto *combo = window.findChild<QComboBox *>(shown.where);
            combo && !shown.where.contains(QStringLiteral("__")) &&
            combo->findText(shown.text) >= 0)
            continue;
        const auto isKnown = [&](const QString &text) {
            const QString n = Normal(text);
            return !HasWord(n) || known.contains(n) || normalData.contains(n);
        };
        if (isKnown(shown.text))
            continue;
        // Each line on its own, then the pieces of a line that is no text of its own.
        QStringList missing;
        for (const QString &line : shown.text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")),
                                                    Qt::SkipEmptyParts)) {
            if (isKnown(line))
                continue;
            for (const QString &piece : line.split(pieces, Qt::SkipEmptyParts))
                if (!isKnown(piece))
                    missing << Normal(piece);
        }
        if (missing.isEmpty())
            continue;
        found << shown.where + QStringLiteral(": \"") + shown.text + QStringLiteral("\" (") +
                     missing.join(QStringLiteral(" | ")) + QStringLiteral(")");
    }
    return found;
}

// TextsNotInTheDictionary in every language, the translator switched through them and back to
// French.
inline ::testing::AssertionResult ShowsOnlyDictionaryTexts(QWidget &window, TTranslater &translator,
                                                           const QSet<QString> &data = {}) {
    return InEveryLanguage(window, translator, 1, "texts the dictionary lacks", [&](int language) {
        return TextsNotInTheDictionary(window, *translator.Dictionary, language, data);
    });
}

// The names a project shows as data: its elements' and models', its station, the glazings and
// materials of the reference lists.
inline void AddNames(const TElement &element, QSet<QString> &names) {
    names.insert(QString::fromStdString(element.Name()));
    for (const auto &child : element.Children())
        AddNames(*child, names);
}

} // namespace calv::test
