// The numeric fields of a small form in each language, read through the shipped dictionary;
// the form's picture is numedit_<language>.
#include "core/gui/numeric_edit.h"

#include "shots.h"

#include "core/translator.h"
#include "support/headless_services.h"

#include <QFormLayout>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace calv;
using calv::gui::TNumericEdit;
using calv::gui::TValueRange;
using calv::gui::TValueType;

// Element services whose texts come from the translator, as in the program.
class TTranslatingServices : public TForwardingServices {
public:
    // Keeps references only: the inner services and the translator must both outlive this object.
    TTranslatingServices(IElementServices &inner, TTranslater &translator)
        : TForwardingServices(inner), m_translator(translator) {}
    // Only this call is answered here, with the key and its French default handed on to the
    // translator.
    std::string Translate(const std::string &key, const std::string &frenchDefault) override {
        return m_translator.TranslateManual(key, frenchDefault);
    }

private:
    TTranslater &m_translator;
};

// One language to test: its number for the translator, the short code that ends the picture's
// name, and the expected formula error in UTF-8.
struct ShotCase {
    int language;
    const char *code;
    const char *error;
};
// Found by the test framework through the parameter's type; failures then name the language code
// instead of dumping the raw bytes of the struct.
void PrintTo(const ShotCase &c, std::ostream *os) {
    *os << c.code;
}

class NumericEditShot : public testing::TestWithParam<ShotCase> {};

TEST_P(NumericEditShot, FormShowsPlainPerCentAndFailedFormulaFields) {
    TMemTable dictionary = NewDictionaryTable();
    ASSERT_TRUE(LoadDictionary(std::string(CALV_SOURCE_DIR) + "/data/dico.kbm", dictionary));
    // Holds a pointer to the dictionary, which is therefore loaded first and destroyed later.
    TTranslater translator(&dictionary, false, GetParam().language);
    THeadlessServices headless;
    TTranslatingServices services(headless, translator);
    // Installed before any field is created, and still in place when the form, declared after it,
    // is destroyed.
    TServicesInstaller installed(services);

    QWidget form;
    // The form owns the layout, the fields and the label through Qt's parent links, so nothing is
    // deleted by hand.
    auto *layout = new QFormLayout(&form);
    auto *area = new TNumericEdit(&form);
    area->setObjectName(QStringLiteral("neArea"));
    area->SetValueType(TValueType::vtFloat);
    area->SetValueRange(TValueRange::vrPositiveOrNull);
    area->setAlignment(Qt::AlignRight);
    area->SetValue(124.5L);
    auto *share = new TNumericEdit(&form);
    share->setObjectName(QStringLiteral("neShare"));
    share->SetValueType(TValueType::vtFloat);
    // The field shows its value times 100: 0.455 is set, 45.50 is displayed, and asFloat still
    // gives 0.455.
    share->SetScaleValue(100);
    share->SetMaxValue(100);
    share->setAlignment(Qt::AlignRight);
    share->SetValue(0.455L);
    auto *formula = new TNumericEdit(&form);
    formula->setObjectName(QStringLiteral("neFormula"));
    formula->SetValueType(TValueType::vtFloat);
    formula->SetAcceptFormula(true);
    formula->setAlignment(Qt::AlignRight);
    // The parenthesis is left open on purpose, so evaluation fails: the field shows 0.00 and
    // carries an error text.
    formula->SetFormula(QStringLiteral("2*(3"));
    // The label takes the text as it is now, so it has to be created after the formula is set.
    auto *message = new QLabel(formula->FormulaError(), &form);
    layout->addRow(QStringLiteral("A [m²]"), area);
    layout->addRow(QStringLiteral("g [%]"), share);
    layout->addRow(QStringLiteral("=2*(3"), formula);
    layout->addRow(QString(), message);
    // The height comes from the size hint and is right only once all rows have been added.
    form.resize(320, form.sizeHint().height());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_EQ(area->text(), QStringLiteral("124.50"));
    EXPECT_EQ(share->text(), QStringLiteral("45.50"));
    EXPECT_DOUBLE_EQ(static_cast<double>(share->asFloat()), 0.455);
    EXPECT_EQ(formula->text(), QStringLiteral("0.00"));
    EXPECT_EQ(formula->FormulaError(), QString::fromUtf8(GetParam().error));
    // The same message must be reachable from the field itself, as its tooltip.
    EXPECT_EQ(formula->toolTip(), formula->FormulaError());
    // A field lower than one line of its font would cut off the digits.
    EXPECT_GE(area->height(), area->fontMetrics().height());

    EXPECT_TRUE(calv::test::SaveShot(form, std::string("numedit_") + GetParam().code));
}

// Runs the test once per language; the messages must match the shipped dictionary word for word.
INSTANTIATE_TEST_SUITE_P(Languages, NumericEditShot,
                         testing::Values(ShotCase{LanguageFrench, "fr", "Erreur dans la formule."},
                                         ShotCase{LanguageGerman, "de", "Fehler in der Formel."},
                                         ShotCase{LanguageEnglish, "en", "Error in formula."},
                                         ShotCase{LanguageItalian, "it", "Errore nella formula."}));

} // namespace
