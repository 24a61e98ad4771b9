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
#include "core/gui/widget_translator.h"
#include "core/translator.h"

#include <QCoreApplication>
#include <QRegularExpression>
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

// Switches the window through every language (French first, so that a row the dictionary
// lacks is created and then shows as missing in the others) and back to French; fails with
// the list of untranslated texts per language.
inline ::testing::AssertionResult TranslatesInEveryLanguage(QWidget &window,
                                                            TTranslater &translator) {
    QStringList failures;
    if (!gui::IsTranslatedWindow(window))
        gui::TranslateForm(translator, window);
    const int count = static_cast<int>(translator.Languages.size());
    for (int language = 0; language <= count; ++language) {
        const int l = language % count;
        gui::SwitchLanguage(translator, l);
        if (!gui::IsTranslatedWindow(window))
            gui::TranslateForm(translator, window);
        for (const QString &text : UntranslatedTexts(window, translator))
            failures << QString::fromStdString(translator.LanguageCode(l)) + QStringLiteral(" ") +
                            text;
    }
    if (failures.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << window.objectName().toStdString() << " shows untranslated texts:\n  "
           << failures.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace calv::test
